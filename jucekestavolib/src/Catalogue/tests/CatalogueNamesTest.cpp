/*
 * Checks how path texts and key texts are turned into the forms the catalogue compares and stores.
 * The path tests put several spellings through GetNormalizedPathKey and compare the results with
 * one reference key or a literal; the canonical test needs real files and a link in a temporary
 * folder. The key texts run as a parameterised suite, in which each case pairs a text with the
 * integer ParseKeyText must return, or with nullopt when it must refuse.
 */
#include "Catalogue/CatalogueNames.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::TempFolder;
namespace fs = std::filesystem;

TEST(CatalogueNamesTest, CanonicalKeysOfOneExistingFileAgreeWhateverTheSpelling)
{
    TempFolder folder;
    folder.Write("r/y/p", "preset");
    // The folder x has to exist so that "x/.." in the spellings below leads through a real folder.
    fs::create_directories(folder.Path() / "r/x");
    const std::string root = folder.Path().generic_string() + "/r";
    const std::string key = GetNormalizedPathKey(root + "/y/p", PathKeyForm::Canonical);

    EXPECT_EQ(GetNormalizedPathKey(root + "/x/../y/./p", PathKeyForm::Canonical), key);
    // Backslashes of a stored path are separators before anything is resolved.
    EXPECT_EQ(GetNormalizedPathKey(root + "\\x\\..\\y\\.\\p", PathKeyForm::Canonical), key);
    // A symbolic link to the folder resolves to the same key.
    fs::create_directory_symlink(folder.Path() / "r/y", folder.Path() / "link");
    EXPECT_EQ(
        GetNormalizedPathKey(folder.Path().generic_string() + "/link/p", PathKeyForm::Canonical),
        key);
}

TEST(CatalogueNamesTest, AbsoluteKeysKeepTheSegmentsAsWritten)
{
    EXPECT_EQ(GetNormalizedPathKey("/r/x/../y/./p", PathKeyForm::Absolute), "/r/x/../y/./p");
    EXPECT_EQ(GetNormalizedPathKey("\\r\\Bank\\Pad", PathKeyForm::Absolute), "/r/Bank/Pad");
    // A relative text is placed below the current folder, after its backslashes have become
    // slashes.
    EXPECT_EQ(GetNormalizedPathKey("Bank\\Pad", PathKeyForm::Absolute),
              (fs::current_path() / "Bank/Pad").generic_string());
}

TEST(CatalogueNamesTest, OnlyATextWithADriveLetterGetsItUpperCased)
{
    for (const PathKeyForm form : {PathKeyForm::Absolute, PathKeyForm::Canonical})
    {
        // Only the drive letter changes case; "bank" and "pad" stay as written, and no current
        // folder is put in front. A "c:" further inside a path is an ordinary segment.
        EXPECT_EQ(GetNormalizedPathKey("c:\\Presets\\bank\\pad", form), "C:/Presets/bank/pad");
        EXPECT_EQ(GetNormalizedPathKey("d:/x", form), "D:/x");
        EXPECT_EQ(GetNormalizedPathKey("/srv/c:/lower/Case", form), "/srv/c:/lower/Case");
    }
}

struct KeyTextCase
{
    std::string text;
    std::optional<std::int64_t> key;
};

std::ostream& operator<<(std::ostream& stream, const KeyTextCase& entry)
{
    // The quotes make the blank in cases such as " 3" and "3 " visible in a failure message.
    return stream << '"' << entry.text << '"';
}

class KeyTextTest : public ::testing::TestWithParam<KeyTextCase>
{
};

TEST_P(KeyTextTest, OnlyDecimalIntegersAreKeys)
{
    EXPECT_EQ(ParseKeyText(GetParam().text), GetParam().key);
}

// The whole text must be a number, without blanks, plus sign, prefix or exponent. The largest
// 64-bit value is accepted, and one more gives no key instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(CatalogueNamesTest, KeyTextTest,
                         ::testing::ValuesIn(std::vector<KeyTextCase>{
                             {"12", 12},
                             {"0", 0},
                             {"-3", -3},
                             {"9223372036854775807", INT64_MAX},
                             {"", std::nullopt},
                             {"-", std::nullopt},
                             {"3 OR 1=1", std::nullopt},
                             {"3)", std::nullopt},
                             {" 3", std::nullopt},
                             {"3 ", std::nullopt},
                             {"+3", std::nullopt},
                             {"0x10", std::nullopt},
                             {"9223372036854775808", std::nullopt},
                             {"1e3", std::nullopt},
                         }));
