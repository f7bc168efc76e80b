/*
 * Checks the rules that decide whether preset names, versions, variation indices and file heads
 * are acceptable. Name and version rules are plain functions tested with tables of inputs and
 * expected codes. The variation tests install a small table of their own and then follow a
 * parameter value to its index and into the preset's fields. The checks for pack validation and
 * file heads append to a list of issues that the caller owns, so those tests also depend on the
 * order of the entries and on clearing the list between calls.
 */
#include "LogCapture.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetNameRules.h"
#include "Preset/PresetVersions.h"
#include "TempFolder.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

struct NameValidityCase
{
    std::string name;
    // 0 stands for a usable name; the other values are the codes that GetNameValidityMessage turns
    // into text.
    std::int32_t code;
};

std::ostream& operator<<(std::ostream& stream, const NameValidityCase& entry)
{
    return stream << '"' << entry.name << "\" -> " << entry.code;
}

class NameValidityTest : public ::testing::TestWithParam<NameValidityCase>
{
};

// Reserved names match in any mix of cases, but as a whole: "lPt9" gives 4, while "COM10" and
// "CON.txt" pass. "CON " is no exact match and falls through to the space check, giving 2. " a."
// breaks two rules and reports the earlier one, the space. The name with a zero byte is built with
// an explicit length, since a plain literal would end after "a" and be valid. Bytes above 0x7f, as
// in UTF-8 text, are accepted.
TEST_P(NameValidityTest, GivesTheCodeOfTheFirstFailedCheck)
{
    EXPECT_EQ(CheckNameValidity(GetParam().name), GetParam().code);
}

// The checks run in order: empty, reserved (the whole name only), space, dot, forbidden bytes.
INSTANTIATE_TEST_SUITE_P(PresetRulesTest, NameValidityTest,
                         ::testing::ValuesIn(std::vector<NameValidityCase>{
                             {"", 1},
                             {"com1", 4},
                             {"lPt9", 4},
                             {" a", 2},
                             {"Pad ", 2},
                             {"a.", 3},
                             {".a", 3},
                             {".", 3},
                             {"..", 3},
                             {"two words", 0},
                             {"CON.txt", 0},
                             {"NUL.txt", 0},
                             {"COM10", 0},
                             {"Console", 0},
                             {"CON ", 2},
                             {" a.", 2},
                             {"a/b", 6},
                             {"a\\b", 6},
                             {std::string("a\0b", 3), 6},
                             {"tab\there", 6},
                             {"del\x7f", 6},
                             {"/", 6},
                             {"Caf\xc3\xa9", 0},
                             {"Warm Pad (2)", 0}}));

TEST(PresetRulesTest, NameValidityMessages)
{
    EXPECT_EQ(GetNameValidityMessage("preset", 1), "This preset name cannot be empty.");
    // An empty kind is inserted as it is, which leaves two spaces in the sentence. An unknown code
    // such as 9 gets the general text of code 6, and 0 gives no text.
    EXPECT_EQ(GetNameValidityMessage("", 2), "This  name cannot start or end with a space.");
    EXPECT_EQ(GetNameValidityMessage("bank", 3), "This bank name cannot start or end with a dot.");
    EXPECT_EQ(GetNameValidityMessage("pack", 4),
              "This pack name cannot be used because it's reserved by the system.");
    EXPECT_EQ(GetNameValidityMessage("pack", 5), "This pack already exists.");
    EXPECT_EQ(GetNameValidityMessage("pack", 6), "This pack name is not allowed.");
    EXPECT_EQ(GetNameValidityMessage("bank", 9), "This bank name is not allowed.");
    EXPECT_EQ(GetNameValidityMessage("bank", 0), "");
}

TEST(PresetRulesTest, SafePathComponents)
{
    EXPECT_TRUE(IsSafePathComponent("Warm Pad (2)"));
    // This check is looser than the name rules: it refuses the two special folder names,
    // separators, zero bytes and empty text, but "..." is an ordinary component here although its
    // dots would fail CheckNameValidity.
    EXPECT_TRUE(IsSafePathComponent("..."));
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "/", "a/b", "\\", "a\\b", std::string(1, '\0')})
        EXPECT_FALSE(IsSafePathComponent(bad)) << bad;
}

TEST(PresetRulesTest, AllowedNameCharacters)
{
    // Fixes the size of the character set, so adding or dropping a character fails here. The set
    // is narrower than CheckNameValidity: the accented name accepted there is refused here.
    EXPECT_EQ(PresetConstants::kAllowedNameCharacters.size(), 74u);
    EXPECT_TRUE(PresetConstants::HasOnlyAllowedNameCharacters("Big (Brass) [A]&{B}'s_x-1.2"));
    EXPECT_FALSE(PresetConstants::HasOnlyAllowedNameCharacters("a/b"));
    EXPECT_FALSE(PresetConstants::HasOnlyAllowedNameCharacters("a:b"));
    EXPECT_FALSE(PresetConstants::HasOnlyAllowedNameCharacters("Caf\xc3\xa9"));
    EXPECT_TRUE(PresetConstants::KnownSoundDesigners().count("Kestavo"));
    // The lookup distinguishes upper and lower case.
    EXPECT_FALSE(PresetConstants::KnownSoundDesigners().count("kestavo"));
    EXPECT_EQ(PresetConstants::LoaderModeFromText("multi"), 1);
    // An unknown mode text falls back to 2 and is not reported as an error.
    EXPECT_EQ(PresetConstants::LoaderModeFromText("bogus"), 2);
}

struct TwoPartVersionCase
{
    const char* a;
    const char* b;
    bool greater;
    // How many warnings about an invalid version text the comparison must log.
    std::size_t warnings;
};

// The case as ctest and failure messages name it.
void PrintTo(const TwoPartVersionCase& c, std::ostream* os)
{
    *os << c.a << " over " << c.b;
}

class TwoPartVersionTest : public ::testing::TestWithParam<TwoPartVersionCase>
{
};

TEST_P(TwoPartVersionTest, StrictlyGreater)
{
    LogCapture capture;
    EXPECT_EQ(VersionAStrictlyGreaterThanVersionB(GetParam().a, GetParam().b), GetParam().greater);
    EXPECT_EQ(capture.Count("Invalid version string : "), GetParam().warnings) << capture.Dump();
}

// Parts are compared as numbers: 1.10 is above 1.9 because 10 > 9, and 2.0 is below 10.0, although
// text order would say otherwise in both cases. Input that cannot be compared gives false. Of
// these, "x.y" logs a warning, while text without a dot and a number too large for an int stay
// silent. Negative parts count too: -1 is above -2.
INSTANTIATE_TEST_SUITE_P(Cases, TwoPartVersionTest,
                         ::testing::Values(TwoPartVersionCase{"1.10", "1.9", true, 0},
                                           TwoPartVersionCase{"2.0", "10.0", false, 0},
                                           TwoPartVersionCase{"1.2.3", "1.2", false, 0},
                                           TwoPartVersionCase{"abc", "1.0", false, 0},
                                           TwoPartVersionCase{"x.y", "1.0", false, 1},
                                           TwoPartVersionCase{"", "", false, 0},
                                           TwoPartVersionCase{"3.-1", "3.-2", true, 0},
                                           TwoPartVersionCase{"99999999999.1", "0.5", false, 0}));

TEST(PresetRulesTest, InvalidVersionWarningNamesTheText)
{
    LogCapture capture;
    VersionAStrictlyGreaterThanVersionB("x.y", "1.0");
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Warning, "Invalid version string : x.y"));
}

TEST(PresetRulesTest, ThreePartVersions)
{
    EXPECT_TRUE(VersionALowerThanVersionB("0.90.1.B", "4.90.0"));
    // A missing part counts as zero, so 4.90 equals 4.90.0: lower-or-equal holds and strictly
    // lower does not.
    EXPECT_TRUE(VersionALowerOrEqualToVersionB("4.90.0", "4.90"));
    EXPECT_FALSE(VersionALowerThanVersionB("4.90.0", "4.90"));
    // Compared as numbers, 3 < 10; as text, "3" would come after "10".
    EXPECT_TRUE(VersionALowerThanVersionB("1.2.3", "1.2.10"));
    EXPECT_FALSE(VersionALowerThanVersionB("2", "1.9.9"));
    EXPECT_TRUE(VersionALowerThanVersionB(" -1.0.0", "0"));
}

TEST(PresetRulesTest, HostVersionStamps)
{
    PresetDataId id;
    id.isFactory = true;
    // Instrument 12 is not the host, so neither stamp is written.
    StampCalvenorVersions(12, id, true);
    EXPECT_TRUE(id.calvenorVersionFirst.empty() && id.calvenorVersionLast.empty());
    StampCalvenorVersions(60, id, false);
    EXPECT_EQ(id.calvenorVersionFirst, "2.13.4.6366");
    EXPECT_TRUE(id.calvenorVersionLast.empty());
    // The first version is replaced by a different text to show that stamping the last version
    // leaves an existing first version alone.
    id.calvenorVersionFirst = "1.0";
    StampCalvenorVersions(60, id, true);
    EXPECT_EQ(id.calvenorVersionFirst, "1.0");
    EXPECT_EQ(id.calvenorVersionLast, "2.13.4.6366");
}

class VariationTest : public ::testing::Test
{
protected:
    // Declared before mInstalled, which is built from it. Instrument 30 has four variations read
    // from "Model", instrument 26 has two read from "Bank".
    const InstrumentVariationTable::Map mTable = {{30, {"Model", {"A", "B", "C", "D"}, false}},
                                                  {26, {"Bank", {"X", "Y"}, false}}};
    InstrumentVariationTable::ScopedOverride mInstalled{mTable};
};

TEST_F(VariationTest, IndexFromValue)
{
    // The value is multiplied by the count and cut to a whole number: 0.5 * 4 = 2. The value 1.0
    // would give 4, one past the end, and is held at 3. Negative values, a count of zero and NaN
    // end at 0.
    EXPECT_EQ(InstrumentVariationTable::IndexFromValue(4, 0.5f), 2);
    EXPECT_EQ(InstrumentVariationTable::IndexFromValue(4, 1.0f), 3);
    EXPECT_EQ(InstrumentVariationTable::IndexFromValue(4, 0.0f), 0);
    EXPECT_EQ(InstrumentVariationTable::IndexFromValue(4, -3.0f), 0);
    EXPECT_EQ(InstrumentVariationTable::IndexFromValue(0, 0.7f), 0);
    EXPECT_EQ(InstrumentVariationTable::IndexFromValue(4, std::nanf("")), 0);
}

TEST_F(VariationTest, UpdateAndCheckTheOwnInstrument)
{
    PresetData preset;
    // Instrument 12 has no row in the table, so there is nothing to derive: the update succeeds,
    // the index 7 stays and the check accepts it.
    preset.id.instrumentId = 12;
    preset.id.variationIndex = 7;
    EXPECT_TRUE(preset.CheckVariationIndex(0));
    EXPECT_TRUE(preset.UpdatePartVariationIndex(0));
    EXPECT_EQ(preset.id.variationIndex, 7);

    preset.id.instrumentId = 30;
    // Instrument 30 does have variations, but its "Model" parameter is not in the preset yet, so
    // no index can be worked out and the update fails.
    EXPECT_FALSE(preset.UpdatePartVariationIndex(0));
    preset.parameters["Model"] = 0.5f;
    preset.id.variationIndex = -1;
    EXPECT_FALSE(preset.CheckVariationIndex(0));
    EXPECT_TRUE(preset.UpdatePartVariationIndex(0));
    EXPECT_EQ(preset.id.variationIndex, 2);
    EXPECT_TRUE(preset.CheckVariationIndex(0));
    // Four variations allow indices 0 to 3. Instruments without a row accept whatever index they
    // are given, even a negative one.
    EXPECT_TRUE(IsVariationIndexValid(30, 3));
    EXPECT_FALSE(IsVariationIndexValid(30, 4));
    EXPECT_TRUE(IsVariationIndexValid(12, 99));
    EXPECT_TRUE(IsVariationIndexValid(0, -5));
}

TEST_F(VariationTest, PartsOfAHostPreset)
{
    PresetData preset;
    preset.id.instrumentId = 60;
    preset.id.mode = PresetDataId::eMode_Multi;
    preset.id.instrumentPart1 = 30;
    preset.id.instrumentPart2 = 26;
    preset.children.resize(2);
    // Parameters of a part carry a slot prefix. 0.8 * 4 = 3.2 gives index 3, which is written to
    // the id and to the matching child alike.
    preset.parameters["_Slot1_Model"] = 0.8f;
    EXPECT_TRUE(preset.UpdatePartVariationIndex(1));
    EXPECT_EQ(preset.id.variationIndexPart1, 3);
    EXPECT_EQ(preset.children[0].variationIndex, 3);
    EXPECT_TRUE(preset.CheckVariationIndex(1));
    // The id still holds 3, so a child that disagrees is enough to fail the check.
    preset.children[0].variationIndex = 1;
    EXPECT_FALSE(preset.CheckVariationIndex(1));
    // Instrument 26 without its parameter is accepted only outside complete host presets.
    EXPECT_FALSE(preset.CheckVariationIndex(2));
    // Without an instrument in part 1 the host preset is no longer complete, so the missing "Bank"
    // parameter of part 2 is tolerated.
    preset.id.instrumentPart1 = 0;
    EXPECT_TRUE(preset.CheckVariationIndex(2));
    EXPECT_TRUE(preset.CheckVariationIndex(5));

    // Without children the update still works and sets the field in the id: 0.3 * 4 = 1.2 gives 1.
    PresetData childless;
    childless.id.instrumentPart2 = 30;
    childless.parameters["_Slot2_Model"] = 0.3f;
    EXPECT_TRUE(childless.UpdatePartVariationIndex(2));
    EXPECT_EQ(childless.id.variationIndexPart2, 1);
}

TEST(PresetRulesTest, NameChecksOfThePackValidation)
{
    PresetData preset;
    preset.id.instrumentId = 12;
    // One character over the limit of 32. The stored name and the disk name are both too long, yet
    // a single issue is expected.
    preset.id.name = std::string(33, 'a');
    std::vector<PresetFileIssue> errors;
    preset.CheckNameForValidation(errors, std::string(33, 'a'));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, 32);
    EXPECT_EQ(errors[0].text,
              std::string(33, 'a') + " (32 characters max for instrument Veltrane V2)");

    // Instrument 66 has a shorter limit: 13 characters pass and 14 give an issue.
    for (const auto& [length, issues] :
         std::vector<std::pair<std::size_t, std::size_t>>{{13, 0}, {14, 1}})
    {
        PresetData short66;
        short66.id.instrumentId = 66;
        short66.id.name = std::string(length, 'b');
        std::vector<PresetFileIssue> found;
        short66.CheckNameForValidation(found, "ok");
        EXPECT_EQ(found.size(), issues) << length;
    }

    PresetData slashed;
    // Breaks two rules at once, and the disk name breaks another. The issues come in a fixed
    // order: the name rule first, then forbidden characters in the stored name, then those in the
    // disk name. The tags [PDATA] and [DISK] tell the last two apart.
    slashed.id.name = "A/B ";
    std::vector<PresetFileIssue> found;
    slashed.CheckNameForValidation(found, "Disk\xc3\xa9");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (PresetFileIssue{31, "This  name cannot start or end with a space."}));
    EXPECT_EQ(found[1], (PresetFileIssue{30, "A/B  - [PDATA]"}));
    EXPECT_EQ(found[2], (PresetFileIssue{30, "Disk\xc3\xa9 - [DISK]"}));
}

TEST(PresetRulesTest, FileHeadVersion)
{
    TempFolder temp;
    std::vector<PresetFileIssue> errors;
    const std::string good = temp.Write("good", "22 serialization::archive 10 0 7 0 7 0  0\n");
    EXPECT_EQ(GetPresetFileVersion(errors, good), 7);
    EXPECT_TRUE(errors.empty());

    // With 11 where the first file has 10, the version is still returned, but an issue quoting the
    // start of the head is added. A returned version therefore does not mean that no issue was
    // found.
    const std::string newer = temp.Write("newer", "22 serialization::archive 11 0 7 0 7\n");
    EXPECT_EQ(GetPresetFileVersion(errors, newer), 7);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (PresetFileIssue{38, newer + " : 22 serialization::archive 11 0 7"}));

    errors.clear();
    // The head ends before the version, so there is no value to return and the result is empty.
    const std::string shortFile = temp.Write("short", "22 serialization::archive 10 0\n");
    EXPECT_FALSE(GetPresetFileVersion(errors, shortFile).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, 38);

    errors.clear();
    const std::string missing = temp.File("missing");
    EXPECT_FALSE(GetPresetFileVersion(errors, missing).has_value());
    // A missing file gives two issues: the file itself, then its unreadable head, which is why
    // nothing follows the colon.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (PresetFileIssue{34, missing}));
    EXPECT_EQ(errors[1], (PresetFileIssue{38, missing + " : "}));
}
