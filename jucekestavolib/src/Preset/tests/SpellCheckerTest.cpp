// The spell checker of the preset and tutorial texts: the dictionaries the build ships in its
// resources, looked up through Resources, and missing, empty, truncated or foreign files.
#include "Preset/SpellChecker.h"

#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <string>
#include <sys/stat.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;
using TestSupport::TempFolder;

// Ends in a slash because file names are appended to it directly.
const std::string kShipped = std::string(VELTRANE_BINARY_DIR) + "/resources/";

/** The resources folder pointed at another one for the scope, then put back. */
class ScopedResourcesFolder
{
public:
    explicit ScopedResourcesFolder(const std::string& folder)
        : mPrevious(Resources::GetInstance().GetResourcesFolder())
    {
        // The previous folder is already saved by the initialiser above; saving it after this call
        // would lose it.
        Resources::GetInstance().SetResourcesFolder(folder);
    }

    // Resources is one shared instance, so a folder left behind would leak into later tests.
    // Declare this object after the DictionaryFolder it points at: it is then destroyed first, and
    // the setting is back before the folder object goes.
    ~ScopedResourcesFolder() { Resources::GetInstance().SetResourcesFolder(mPrevious); }

private:
    std::string mPrevious;
};

/** A resources folder of the test's own holding the chosen shipped dictionary files. */
class DictionaryFolder
{
public:
    DictionaryFolder(bool affix, bool dictionary, bool extra)
    {
        // copy_file creates no folders, so the subfolder has to exist before the copies below.
        fs::create_directories(mFolder.Path() / "dictionary");
        const auto copy = [&](bool wanted, const char* name)
        {
            if (wanted)
                fs::copy_file(kShipped + name, mFolder.Path() / name);
        };
        copy(affix, kSpellAffixFile);
        copy(dictionary, kSpellDictionaryFile);
        copy(extra, kSpellExtraDictionaryFile);
    }

    // Carries the trailing slash, in the same form as kShipped.
    std::string Path() const { return mFolder.Path().string() + "/"; }

    std::string File(const char* name) const { return mFolder.File(name); }

    TempFolder mFolder;
};

TEST(SpellCheckerTest, TheBuiltResourcesHoldTheDictionariesAndTheirCopyright)
{
    for (const char* name : {kSpellAffixFile, kSpellDictionaryFile, kSpellExtraDictionaryFile,
                             "dictionary/hunspell-en-us.copyright"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(kShipped + name));
        EXPECT_GT(fs::file_size(kShipped + name), 0u);
    }
}

// Runs the same lookup twice, without and then with the extra word list. "Veltrane" is rejected in
// the first round and accepted in the second, which shows both that the extra list is optional and
// that it is the source of that word.
TEST(SpellCheckerTest, TheShippedDictionaryFoundInTheResourcesChecksWords)
{
    {
        // The affix and dictionary files alone.
        const DictionaryFolder folder(true, true, false);
        const ScopedResourcesFolder resources(folder.Path());
        std::unique_ptr<Hunspell> checker = CreateSpellChecker();
        // An ASSERT, not an EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(checker, nullptr);
        EXPECT_TRUE(checker->spell(std::string("strings")));
        EXPECT_FALSE(checker->spell(std::string("strnigs")));
        EXPECT_FALSE(checker->spell(std::string("Veltrane"))) << "our words come with our list";
        EXPECT_FALSE(checker->suggest(std::string("strnigs")).empty());
    }
    // The block above has closed, so its folder setting is undone before this round installs its
    // own.
    const DictionaryFolder folder(true, true, true);
    const ScopedResourcesFolder resources(folder.Path());
    std::unique_ptr<Hunspell> checker = CreateSpellChecker();
    ASSERT_NE(checker, nullptr);
    for (const char* word : {"Veltrane", "Humana", "phasers", "arpeggiator", "strings", "cello"})
        EXPECT_TRUE(checker->spell(std::string(word))) << word;
    EXPECT_FALSE(checker->spell(std::string("strnigs")));
}

TEST(SpellCheckerTest, WithoutTheAffixOrTheDictionaryThereIsNoChecker)
{
    TestSupport::LogCapture capture;
    // The three pairs cover each way of lacking a required file. The extra list is present every
    // time, so it cannot stand in for either of them.
    for (const auto& [affix, dictionary] :
         {std::pair(false, true), std::pair(true, false), std::pair(false, false)})
    {
        // Names the failing pair in the output as two digits: "01" means no affix file but a
        // dictionary.
        SCOPED_TRACE(std::to_string(affix) + std::to_string(dictionary));
        const DictionaryFolder folder(affix, dictionary, true);
        const ScopedResourcesFolder resources(folder.Path());
        EXPECT_EQ(CreateSpellChecker(), nullptr);
    }
}

TEST(SpellCheckerTest, EmptyTruncatedOrForeignFilesNeverCrash)
{
    TestSupport::LogCapture capture;
    TempFolder folder;
    const std::string aff = folder.Write("tiny.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
    // The first line of a .dic file is its word count, here 3, followed by one word per line.
    const std::string dic = folder.Write("tiny.dic", "3\nwarm\npad\nstrings\n");
    const std::string empty = folder.Write("empty", "");
    // A count of 100000 words and a last word cut off in the middle of a UTF-8 sequence.
    const std::string truncated = folder.Write("cut.dic", "100000\nwarm\npad\nstr\xc3");
    // The length is given because the text contains zero bytes, which would otherwise end it after
    // 8 of its 10 bytes.
    const std::string foreign = folder.Write("foreign", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    // A plain open of a FIFO for reading waits for a writer, and this test has none, so a checker
    // that opened it would hang instead of failing.
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);

    // From here to the empty paths, each call has a required file that is empty, missing or not a
    // regular file, and each must give null.
    EXPECT_EQ(CreateSpellCheckerFromFiles(empty, dic, ""), nullptr);
    EXPECT_EQ(CreateSpellCheckerFromFiles(aff, empty, ""), nullptr);
    EXPECT_EQ(CreateSpellCheckerFromFiles(folder.File("fifo"), dic, ""), nullptr)
        << "a FIFO would block the reader";
    EXPECT_EQ(CreateSpellCheckerFromFiles(aff, folder.File("missing"), ""), nullptr);
    EXPECT_EQ(CreateSpellCheckerFromFiles("", "", ""), nullptr);

    // Hunspell reads what it can of the others.
    std::unique_ptr<Hunspell> cut = CreateSpellCheckerFromFiles(aff, truncated, empty);
    // The empty file passed as the extra list does not prevent a checker, unlike an empty affix or
    // dictionary file.
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->spell(std::string("warm")));
    // The third entry was cut to "str" and half a character, so "strings" is unknown while the
    // whole entries before it still work.
    EXPECT_FALSE(cut->spell(std::string("strings")));
    std::unique_ptr<Hunspell> odd = CreateSpellCheckerFromFiles(foreign, foreign, foreign);
    // Content that is no dictionary still yields a checker, just one that does not know "warm";
    // null is not the sign of bad content.
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(odd->spell(std::string("warm")));
    std::unique_ptr<Hunspell> plain = CreateSpellCheckerFromFiles(aff, dic, truncated);
    ASSERT_NE(plain, nullptr);
    // A damaged extra list must not cost the words of the main dictionary, where "strings" comes
    // from.
    EXPECT_TRUE(plain->spell(std::string("strings")));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
