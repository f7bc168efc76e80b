/*
 * Checks a store of named floats, GUI values, strings and byte blocks, and its XML file. Most
 * tests point the store at a temporary folder, then save, load or damage the file and compare what
 * is in memory afterwards. The folder has to be set before Save or Load, since the file path is
 * derived from it. A failed load leaves the store empty, whereas a failed save leaves it as it
 * was.
 */
#include "Params/Preferences.h"

#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <locale>

using Kestavo::LogLevel;
using Kestavo::Preferences;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** Switches the process to a locale with a decimal comma for the scope, as hosts may. */
class GermanLocale
{
public:
    // setlocale with a null name only queries. The result is copied into a string because a later
    // setlocale call may overwrite the returned text.
    GermanLocale()
        : mPrevious(std::setlocale(LC_ALL, nullptr))
    {
        // A locale that is not installed gives null and leaves the current one in place, so a test
        // must check IsActive before relying on the comma.
        mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }

    ~GermanLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }

    bool IsActive() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive = false;
};

// Setting a known name keeps its position, so Volume stays first with its new value; an unknown
// name is appended.
TEST(PreferencesTest, SettersReplaceOrAppendByName)
{
    Preferences preferences;
    preferences.SetFloatValue("Volume", 0.5f);
    preferences.SetFloatValue("Tune", 0.25f);
    preferences.SetFloatValue("Volume", 0.75f);
    ASSERT_EQ(preferences.GetFloatValues().size(), 2u);
    EXPECT_EQ(preferences.GetFloatValues()[0].first, "Volume");
    EXPECT_EQ(preferences.GetFloatValue("Volume"), 0.75f);
    EXPECT_FALSE(preferences.GetFloatValue("Missing").has_value());

    const uint8_t bytes[3] = {1, 2, 3};
    preferences.SetDataValue("Blob", bytes, 3);
    // A null pointer with a size stores that many zero bytes, replacing the three bytes set
    // before.
    preferences.SetDataValue("Blob", nullptr, 2);
    ASSERT_EQ(preferences.GetDataValues().size(), 1u);
    EXPECT_EQ(*preferences.GetDataValue("Blob"), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(preferences.GetDataValue("None"), nullptr);
}

TEST(PreferencesTest, FilePathIsInTheTmpFolderBesideTheBasePath)
{
    Preferences preferences;
    preferences.SetFilePath("/home/user/.local/share/Kestavo/Veltrane/plugin.xml");
    EXPECT_EQ(preferences.GetFilePath(),
              "/home/user/.local/share/Kestavo/Veltrane/tmp/plugin.pref.xml");
    // The user folder replaces the folder part taken from the base path, while the file name stays
    // plugin.pref.xml.
    preferences.SetUserFolder("/data/Kestavo/Veltrane/");
    EXPECT_EQ(preferences.GetFilePath(), "/data/Kestavo/Veltrane/tmp/plugin.pref.xml");
}

TEST(PreferencesTest, TheFileLivesInThePerUserDataFolder)
{
    TempFolder folder;
    const std::string root = folder.File("data");
    setenv(Kestavo::kDataRootVariable, root.c_str(), 1);
    // The shared Resources instance is released so that the next use creates one that sees the
    // variable. It is released again below, once the product name has been read, so that later
    // tests do not inherit the temporary root.
    Kestavo::Resources::ReleaseInstance();
    Preferences preferences;
    const bool found = preferences.UseUserDataFolder();
    const std::string product = Kestavo::Resources::GetInstance().GetProductName();
    Kestavo::Resources::ReleaseInstance();
    unsetenv(Kestavo::kDataRootVariable);

    ASSERT_TRUE(found);
    EXPECT_EQ(preferences.GetFilePath(), root + "/Kestavo/" + product + "/tmp/plugin.pref.xml");
    preferences.SetGuiValue("StartTutoOnLaunch", 0.0f);
    ASSERT_TRUE(preferences.Save()) << "the tmp folder is made when saving";
    EXPECT_TRUE(std::filesystem::is_regular_file(preferences.GetFilePath()));
}

// Compares the saved file byte for byte while the process uses a decimal comma, under which plain
// number formatting would give 1,000000. Floats and data keep the order in which they were set;
// GUI values are sorted by character code, so B comes before a and b.
TEST(PreferencesTest, GoldenFileIsWrittenInTheCLocale)
{
    GermanLocale german;
    if (!german.IsActive())
    {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    }
    TempFolder folder;
    Preferences preferences;
    preferences.SetUserFolder(folder.Path().string());
    preferences.SetFloatValue("MIDITakeOverMode", 1.0f);
    preferences.SetFloatValue("Tune", -1.0f);
    preferences.SetFloatValue("Half", 0.5f);
    preferences.SetGuiValue("b", 2.5f);
    preferences.SetGuiValue("a", 0.25f);
    preferences.SetGuiValue("B", 1.0f);
    preferences.SetGuiString("__SKIN__", "Dark & <light>");
    // Holds both kinds of quote: the file then delimits the attribute with single quotes and
    // escapes only the apostrophe.
    preferences.SetGuiString("quote", "say \"hi\" it's");
    const uint8_t three[3] = {1, 2, 3};
    const uint8_t one[1] = {0xFF};
    preferences.SetDataValue("Curve", three, 3);
    preferences.SetDataValue("One", one, 1);
    preferences.SetDataValue("None", nullptr, 0);
    ASSERT_TRUE(preferences.Save());

    EXPECT_EQ(TempFolder::Read(preferences.GetFilePath()),
              R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<param name="MIDITakeOverMode" value="1.000000"/>
	<param name="Tune" value="-1.000000"/>
	<param name="Half" value="0.500000"/>
	<gui name="B" value="1.000000"/>
	<gui name="a" value="0.250000"/>
	<gui name="b" value="2.500000"/>
	<guiStr name="__SKIN__" value="Dark &amp; &lt;light&gt;"/>
	<guiStr name="quote" value='say "hi" it&apos;s'/>
	<param name="Curve" data="AQID"/>
	<param name="One" data="/w=="/>
	<param name="None" data=""/>
</rootnode>

)");

    // The German locale is still active, so this also checks that numbers with a decimal point are
    // read back in full.
    Preferences loaded;
    loaded.SetUserFolder(folder.Path().string());
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetFloatValues(), preferences.GetFloatValues());
    EXPECT_EQ(loaded.GetGuiValues(), preferences.GetGuiValues());
    EXPECT_EQ(loaded.GetGuiStrings(), preferences.GetGuiStrings());
    EXPECT_EQ(loaded.GetDataValues(), preferences.GetDataValues());
}

// Odd entries do not make the load fail. Repeated params are both kept, a repeated gui value takes
// the later one, an unknown tag is skipped, text that is no number reads as 0, and bad data leaves
// an empty entry plus a logged error.
TEST(PreferencesTest, WhatTheReaderKeepsOfUnusualEntries)
{
    TempFolder folder;
    folder.Write("tmp/plugin.pref.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<param name="Twice" value="1"/>
	<param name="Twice" value="2"/>
	<gui name="Again" value="1"/>
	<gui name="Again" value="3"/>
	<gui name="Packed" data="AQID"/>
	<other name="Skipped" value="1"/>
	<param name="Exponent" value="1e3"/>
	<param name="Text" value="abc"/>
	<param name="Broken" data="AQ=x"/>
</rootnode>
)");
    Preferences preferences;
    preferences.SetUserFolder(folder.Path().string());
    LogCapture log;
    ASSERT_TRUE(preferences.Load());
    EXPECT_EQ(preferences.GetFloatValues(),
              (std::vector<std::pair<std::string, float>>{
                  {"Twice", 1.0f}, {"Twice", 2.0f}, {"Exponent", 1000.0f}, {"Text", 0.0f}}));
    // With two entries of the same name the setter changes the first and leaves the second at 2.
    preferences.SetFloatValue("Twice", 5.0f);
    EXPECT_EQ(preferences.GetFloatValues()[0].second, 5.0f);
    EXPECT_EQ(preferences.GetFloatValues()[1].second, 2.0f);
    EXPECT_EQ(preferences.GetGuiValue("Again"), 3.0f);
    EXPECT_FALSE(preferences.GetGuiValue("Skipped").has_value());
    // Packed and Broken: an entry with a data attribute lands here even under a gui tag.
    ASSERT_EQ(preferences.GetDataValues().size(), 2u);
    EXPECT_EQ(preferences.GetDataValues()[0].second, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(preferences.GetDataValues()[1].second.empty());
    EXPECT_TRUE(log.Contains("Preferences ", LogLevel::Error,
                             " Error while reading preference (bad data for data pref Broken)"));
}

struct DamagedPreferences
{
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const DamagedPreferences& row, std::ostream* out)
{
    *out << row.name;
}

// All rows except noRootnode hold a good entry A before the damage, so they also show that a
// partly read file leaves nothing behind. In missingValue even an unknown tag must have a value,
// although a complete one would be skipped.
const DamagedPreferences kDamagedPreferences[] = {
    {"truncated", "<rootnode><param name=\"A\" value=\"1\"/><param name=", "[XML] Error on parse"},
    {"noRootnode", "<prefs><param name=\"A\" value=\"1\"/></prefs>",
     "Error on opening preferences"},
    {"missingName", "<rootnode><param name=\"A\" value=\"1\"/><gui value=\"1\"/></rootnode>",
     "Attribute (name) required not defined"},
    {"missingValue", "<rootnode><param name=\"A\" value=\"1\"/><other name=\"B\"/></rootnode>",
     "Attribute (value) required not defined"},
};

class PreferencesDamagedFileTest : public ::testing::TestWithParam<DamagedPreferences>
{
};

TEST_P(PreferencesDamagedFileTest, GivesTheDefaultsAndIsKept)
{
    TempFolder folder;
    const std::string path = folder.Write("tmp/plugin.pref.xml", GetParam().text);
    Preferences preferences;
    preferences.SetUserFolder(folder.Path().string());
    // Set before loading to show that a failed load also clears what was already in memory.
    preferences.SetFloatValue("Before", 1.0f);
    LogCapture log;
    EXPECT_FALSE(preferences.Load());
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().message)) << log.Dump();
    EXPECT_TRUE(preferences.GetFloatValues().empty());

    preferences.SetFloatValue("After", 2.0f);
    ASSERT_TRUE(preferences.Save());
    // The damaged text survives beside the new file with .bad appended, so saving after a failed
    // load does not destroy what the user had.
    EXPECT_EQ(TempFolder::Read(path + ".bad"), GetParam().text);
    ASSERT_TRUE(preferences.Load());
    EXPECT_EQ(preferences.GetFloatValue("After"), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreferencesDamagedFileTest, ::testing::ValuesIn(kDamagedPreferences),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(PreferencesTest, MissingFileGivesTheDefaults)
{
    TempFolder folder;
    Preferences preferences;
    preferences.SetUserFolder(folder.Path().string());
    preferences.SetGuiString("__SKIN__", "Dark");
    LogCapture log;
    // A missing file also returns false and clears the values, but is logged as a notice rather
    // than an error.
    EXPECT_FALSE(preferences.Load());
    EXPECT_TRUE(log.Contains("gui", LogLevel::Notice, " xml pref file not found : "));
    EXPECT_TRUE(preferences.GetGuiStrings().empty());

    // A save that cannot be written (the folder is a file) leaves the values in memory.
    folder.Write("blocked", "x");
    preferences.SetUserFolder(folder.File("blocked"));
    preferences.SetGuiValue("StartNewsTuto", 2.0f);
    EXPECT_FALSE(preferences.Save());
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, " Failed to save preferences on file "));
    EXPECT_EQ(preferences.GetGuiValue("StartNewsTuto"), 2.0f);
}
} // namespace
