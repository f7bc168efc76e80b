// Tag files on a real catalogue file and real preset files in a temp folder; rows read back
// through the fixture's second connection.
#include "Json/TagFile.h"

#include "CException.h"
#include "Catalogue/BuiltinTags.h"
#include "LogCapture.h"
#include "PresetFileCatalogue.h"
#include "TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::PresetFileCatalogue;
using Kestavo::TestSupport::TempFolder;
using Rows = CatalogueFixture::Rows;

namespace
{
// GoogleTest builds a new fixture object for each test, so every test starts with its own
// catalogue and files. Rows or tag files left by one test are not there for the next.
class TagFileTest : public ::testing::Test
{
protected:
    CatalogueFixture& Catalogue() { return mFiles.mCatalogue; }

    // Only works out the path; the file need not exist. Tests use it to read what a save wrote or
    // to check that nothing was written beside it.
    std::string TagPath(const std::string& name) const
    {
        return mFiles.mCatalogue.PresetPath("Shared/Tags/" + name + ".json");
    }

    // The "preset/" prefix is relative to the temp folder, while TagPath starts from the presets
    // root. Both must lead to the same file, or TagFile would not find the text a test prepared.
    std::string WriteTagFile(const std::string& name, const std::string& text)
    {
        return Catalogue().Folder().Write("preset/Shared/Tags/" + name + ".json", text);
    }

    std::string TagRows(const std::string& name)
    {
        return Catalogue().Scalar("SELECT key_id FROM Tags_V2 WHERE name = '" + name + "'");
    }

    // Gives preset name, tag name and date for each link. The joins are inner ones, so a link
    // whose preset or tag row is missing does not appear here; tests that must see such leftovers
    // count Preset_Tags_V2 directly. The ORDER BY makes whole-result comparisons stable.
    Rows PresetTagRows()
    {
        return Catalogue().Query("SELECT p.name, t.name, pt.date_added FROM Preset_Tags_V2 pt "
                                 "JOIN Preset_Id p ON p.key_id = pt.preset_key JOIN Tags_V2 t ON "
                                 "t.key_id = pt.tag_key ORDER BY p.name, t.name");
    }

    // Tag files get a pointer to this member. They are locals of the test body, so they are
    // destroyed before it.
    PresetFileCatalogue mFiles;
};

// The exact text expected for a built-in tag saved with no presets: keys in alphabetical order, no
// spaces, and the name doubling as display name. `idx` is the tag's position in kBuiltinTags, so
// Yellow is written with "idx":2. Nothing is escaped here, so it only suits names without quotes
// or backslashes.
std::string BuiltinText(const BuiltinTag& tag, std::size_t idx)
{
    return std::string(R"({"color":")") + std::string(tag.colour) + R"(","display_name":")" +
           std::string(tag.name) + R"(","idx":)" + std::to_string(idx) + R"(,"name":")" +
           std::string(tag.name) + R"(","presets":[],"show_in_menu":)" +
           (tag.showInMenu ? "true" : "false") + R"(,"version":1})";
}
} // namespace

TEST_F(TagFileTest, TheSevenBuiltInTagsMakeSevenFilesAndRowsInTheirOrder)
{
    for (const BuiltinTag& tag : kBuiltinTags)
    {
        TagFile file(std::string(tag.name), &mFiles);
        // With no file on disk the document stays null, and the values that get saved come from
        // the built-in table.
        EXPECT_TRUE(file.GetDocument().is_null());
        file.Save(true);
    }
    for (std::size_t idx = 0; idx < kBuiltinTags.size(); ++idx)
        EXPECT_EQ(TempFolder::Read(TagPath(std::string(kBuiltinTags[idx].name))),
                  BuiltinText(kBuiltinTags[idx], idx));
    EXPECT_EQ(Catalogue().Query("SELECT name, display_name, idx, show_in_menu, color FROM Tags_V2 "
                                "ORDER BY idx"),
              (Rows{{"Red", "Red", "0", "1", "E41D1D"},
                    {"Orange", "Orange", "1", "1", "CE6300"},
                    {"Yellow", "Yellow", "2", "1", "FFB628"},
                    {"Green", "Green", "3", "0", "2C8F06"},
                    {"Blue", "Blue", "4", "0", "0087CC"},
                    {"Purple", "Purple", "5", "0", "A751FF"},
                    {"Gray", "Gray", "6", "0", "888888"}}));

    // A second start-up finds the files and keeps the one row per tag.
    TagFile again("Blue", &mFiles);
    // The document is an object this time because the saved file was read, unlike the null one of
    // the first pass.
    EXPECT_TRUE(again.GetDocument().is_object());
    EXPECT_EQ(Catalogue().Count("Tags_V2"), 7);
}

// The file differs from the table in colour, display name, idx and menu flag. Only the colour is
// overruled; the other three are accepted as the user's own, even idx 4, which is Blue's position
// in the table.
TEST_F(TagFileTest, AnEditedColourComesBackFromTheTable)
{
    WriteTagFile(
        "Red",
        R"({"color":"00FF00","display_name":"Mine","idx":4,"name":"Red","presets":[],"show_in_menu":false,"version":1})");
    TagFile file("Red", &mFiles);
    EXPECT_EQ(file.GetData().color, "E41D1D");
    EXPECT_EQ(file.GetData().display_name, "Mine");
    EXPECT_EQ(file.GetData().idx, 4);
    // The row is already there before Save, so constructing the TagFile is enough to bring the
    // catalogue up to date.
    EXPECT_EQ(Catalogue().Query("SELECT display_name, idx, show_in_menu, color FROM Tags_V2"),
              (Rows{{"Mine", "4", "0", "E41D1D"}}));
    // The file still holds 00FF00 until this save writes the table's colour back to it.
    file.Save(true);
    EXPECT_EQ(
        TempFolder::Read(TagPath("Red")),
        R"({"color":"E41D1D","display_name":"Mine","idx":4,"name":"Red","presets":[],"show_in_menu":false,"version":1})");
}

TEST_F(TagFileTest, ANameOutsideTheTableIsLoggedAndThrown)
{
    LogCapture capture;
    try
    {
        TagFile file("Pink", &mFiles);
        FAIL() << "no exception";
    }
    catch (const CException& exception)
    {
        // `rfind` with position 0 can only match at the start, so this is a prefix test; the
        // exception may add more text after it.
        EXPECT_EQ(std::string(exception.what()).rfind("Tag Pink not defined.", 0), 0u)
            << exception.what();
    }
    EXPECT_TRUE(
        capture.Contains("init", LogLevel::Error, " [TagFile::Init] Failed to init tag Pink"))
        << capture.Dump();
    // The name is refused before a row is inserted, so a failed construction leaves the table
    // empty.
    EXPECT_EQ(Catalogue().Count("Tags_V2"), 0);
    // The lookup is an exact match: a different case is refused, and so is a name that would lead
    // to a path outside the tags folder.
    EXPECT_THROW(TagFile("red", &mFiles), CException);
    EXPECT_THROW(TagFile("../Red", &mFiles), CException);
}

// The identity is replaced as a whole, not field by field. With an empty display name and idx 9,
// even the readable show_in_menu false gives way to the table's true, and idx becomes 1. The
// preset list is separate from the identity and survives with its date of 5.
TEST_F(TagFileTest, AnUnusableIdentityTakesTheTableRowAndKeepsThePresets)
{
    const std::string pad = mFiles.WritePreset(Kestavo::TestSupport::kFixturePresets[0]);
    WriteTagFile(
        "Orange",
        R"({"color":"CE6300","display_name":"","idx":9,"name":"Orange","presets":[{"date_added":5,"name":"Pad","path":"/Veltrane V2/User/Strings/Pad"}],"show_in_menu":false,"version":1})");
    TagFile file("Orange", &mFiles);
    EXPECT_EQ(file.GetData().display_name, "Orange");
    EXPECT_EQ(file.GetData().idx, 1);
    EXPECT_TRUE(file.GetData().show_in_menu);
    ASSERT_EQ(file.GetData().presets.size(), 1u);
    EXPECT_EQ(file.GetData().presets[0].date_added, 5u);

    // A file naming another tag is no identity of this one either.
    WriteTagFile(
        "Blue",
        R"({"color":"0087CC","display_name":"Sky","idx":2,"name":"Red","presets":[],"show_in_menu":true,"version":1})");
    // The name inside the file must agree with the name asked for. Here it says Red, so "Sky", idx
    // 2 and the shown flag are all dropped for Blue's table values.
    TagFile blue("Blue", &mFiles);
    EXPECT_EQ(blue.GetData().name, "Blue");
    EXPECT_EQ(blue.GetData().display_name, "Blue");
    EXPECT_EQ(blue.GetData().idx, 4);
    EXPECT_FALSE(blue.GetData().show_in_menu);
}

// The text is well-formed JSON, but an array instead of an object, so parsing alone does not make
// a file valid.
TEST_F(TagFileTest, AnInvalidFileStartsFromTheTableAndIsKeptBeforeItIsReplaced)
{
    const std::string path = WriteTagFile("Yellow", "[\"not a tag\"]");
    // The capture has to exist before the TagFile, because the message is logged during
    // construction.
    LogCapture capture;
    TagFile file("Yellow", &mFiles);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The json file is not valid " + file.GetPath()));
    EXPECT_EQ(file.GetData().display_name, "Yellow");
    file.Save(true);
    // After the save both files exist: the rejected content under ".bad" and the fresh table
    // values under the normal name.
    EXPECT_EQ(TempFolder::Read(path + ".bad"), "[\"not a tag\"]");
    EXPECT_EQ(TempFolder::Read(path), BuiltinText(kBuiltinTags[2], 2));
}

TEST_F(TagFileTest, TheFirstPresetShowsAHiddenTagAndUntaggingKeepsItShown)
{
    const std::string pad = mFiles.WritePreset(Kestavo::TestSupport::kFixturePresets[0]);
    TagFile green("Green", &mFiles);
    EXPECT_FALSE(green.GetData().show_in_menu);
    // Green is hidden by default. Adding its first preset changes the flag in the data and in the
    // row at once, while the preset link itself is checked only after Save.
    green.AddPreset(pad);
    EXPECT_TRUE(green.GetData().show_in_menu);
    EXPECT_EQ(Catalogue().Scalar("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), "1");
    ASSERT_EQ(green.GetData().presets.size(), 1u);
    EXPECT_EQ(green.GetData().presets[0].name, "Pad");
    EXPECT_EQ(green.GetData().presets[0].path, "/Veltrane V2/User/Strings/Pad");
    green.Save(true);
    EXPECT_EQ(PresetTagRows().size(), 1u);

    // Showing the tag is one-way: removing the last preset clears the list and the link row, but
    // does not restore the hidden default.
    green.RemovePreset(pad);
    EXPECT_TRUE(green.GetData().presets.empty());
    EXPECT_TRUE(green.GetData().show_in_menu);
    green.Save(true);
    EXPECT_EQ(Catalogue().Scalar("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), "1");
    EXPECT_EQ(Catalogue().Count("Preset_Tags_V2"), 0);
    EXPECT_NE(TempFolder::Read(TagPath("Green")).find(R"("presets":[],"show_in_menu":true)"),
              std::string::npos);
}

TEST_F(TagFileTest, TaggingOneFileTwiceListsItOnceWithTheFirstDate)
{
    const std::string pad = mFiles.WritePreset(Kestavo::TestSupport::kFixturePresets[0]);
    WriteTagFile(
        "Red",
        R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[{"date_added":1700000000,"name":"Pad","path":"/Veltrane V2/User/Strings/Pad"}],"show_in_menu":true,"version":1})");
    TagFile red("Red", &mFiles);
    red.AddPreset(pad);
    // This spelling goes through ".." but ends at the same file. Paths are therefore compared
    // after being normalised, and the existing entry wins with its date of 1700000000 instead of
    // the current time.
    red.AddPreset(Catalogue().PresetPath("Veltrane V2/User/Strings/../Strings/Pad"));
    ASSERT_EQ(red.GetData().presets.size(), 1u);
    EXPECT_EQ(red.GetData().presets[0].date_added, 1700000000u);
    red.Save(true);
    EXPECT_EQ(PresetTagRows(), (Rows{{"Pad", "Red", "1700000000"}}));
}

TEST_F(TagFileTest, ANewTaggingIsDatedNow)
{
    const std::string pad = mFiles.WritePreset(Kestavo::TestSupport::kFixturePresets[0]);
    // Taken before the tagging and cut to whole seconds like the stored date, so both may be
    // equal. The 600 seconds of slack keep a slow run from failing.
    const auto before =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    TagFile red("Red", &mFiles);
    red.AddPreset(pad);
    ASSERT_EQ(red.GetData().presets.size(), 1u);
    EXPECT_GE(red.GetData().presets[0].date_added, before);
    EXPECT_LE(red.GetData().presets[0].date_added, before + 600);
}

TEST_F(TagFileTest, MovingOntoATaggedPathLeavesOnlyTheNewPath)
{
    const std::vector<std::string> paths = mFiles.WriteFixturePresets();
    TagFile red("Red", &mFiles);
    red.AddPreset(paths[0]);
    red.AddPreset(paths[1]);
    // Pad's entry moves onto Lead's path, which is already tagged. Keeping both would list one
    // file twice, so two entries become one.
    red.ReplacePresetPath(paths[0], paths[1]);
    ASSERT_EQ(red.GetData().presets.size(), 1u);
    EXPECT_EQ(red.GetData().presets[0].path, "/Veltrane V2/User/Strings/Lead");

    // Onto an untagged path the entry follows with the file's new name, keeping its date.
    const std::uint64_t date = red.GetData().presets[0].date_added;
    red.ReplacePresetPath(paths[1], paths[2]);
    ASSERT_EQ(red.GetData().presets.size(), 1u);
    EXPECT_EQ(red.GetData().presets[0].path, "/Veltrane V2/User/Low/Bass");
    EXPECT_EQ(red.GetData().presets[0].name, "Bass");
    EXPECT_EQ(red.GetData().presets[0].date_added, date);
}

TEST_F(TagFileTest, AFileWithoutACatalogueRowStaysWithoutATagRow)
{
    const std::vector<std::string> paths = mFiles.WriteFixturePresets();
    const std::string loose = Catalogue().PresetPath("Veltrane V2/User/Strings/Loose");
    // Copying puts the file on disk without registering it, so it has no row in Preset_Id that a
    // tag link could point to.
    std::filesystem::copy_file(paths[0], loose);
    TagFile red("Red", &mFiles);
    red.AddPreset(loose);
    red.AddPreset(paths[0]);
    red.Save(true);
    // Both entries stay in the data and in the file, but only the registered one gets a link row.
    // As the loose file exists, it is not treated as gone, and DeletePreset is not called.
    EXPECT_EQ(red.GetData().presets.size(), 2u);
    EXPECT_EQ(PresetTagRows().size(), 1u);
    EXPECT_EQ(PresetTagRows()[0][0], "Pad");
    EXPECT_NE(TempFolder::Read(TagPath("Red")).find("/Veltrane V2/User/Strings/Loose"),
              std::string::npos);
    EXPECT_TRUE(mFiles.mDeleted.empty());
}

TEST_F(TagFileTest, AnEntryWhoseFileIsGoneIsLoggedDroppedAndItsRowsRemoved)
{
    const std::vector<std::string> paths = mFiles.WriteFixturePresets();
    TagFile red("Red", &mFiles);
    red.AddPreset(paths[0]);
    red.AddPreset(paths[1]);
    red.Save(true);
    ASSERT_EQ(PresetTagRows().size(), 2u);
    // The key has to be read now, because dropping the entry later deletes this row.
    const std::string padKey =
        Catalogue().Scalar("SELECT key_id FROM Preset_Id WHERE name = 'Pad'");

    std::filesystem::remove(paths[0]);
    LogCapture capture;
    // A second object reads the saved list after the file has been removed, as a new start would.
    TagFile again("Red", &mFiles);
    again.Save(true);
    EXPECT_TRUE(capture.Contains(
        "GUI", LogLevel::Error,
        "[TagFile::CheckPresets] Couldn't find preset key or file : /Veltrane V2/User/Strings/Pad"))
        << capture.Dump();
    ASSERT_EQ(again.GetData().presets.size(), 1u);
    EXPECT_EQ(again.GetData().presets[0].name, "Lead");
    ASSERT_EQ(mFiles.mDeleted.size(), 1u);
    EXPECT_EQ(mFiles.mDeleted[0].first, padKey);
    EXPECT_EQ(mFiles.mDeleted[0].second,
              Catalogue().PresetsRoot().generic_string() + "/Veltrane V2/User/Strings/Pad");
    EXPECT_EQ(Catalogue().Scalar("SELECT count(*) FROM Preset_Id WHERE name = 'Pad'"), "0");
    // The date is the time of tagging and not known beforehand, so it is compared with itself;
    // what this checks is the names and that one row remains.
    EXPECT_EQ(PresetTagRows(), (Rows{{"Lead", "Red", PresetTagRows()[0][2]}}));
    EXPECT_EQ(TempFolder::Read(TagPath("Red")).find("Strings/Pad"), std::string::npos);
}

// In the raw string each double backslash is a JSON escape for one, so the second path is the
// first with backslashes as separators. Both name the same preset.
TEST_F(TagFileTest, TwoEntriesOfOnePresetKeepTheFirstAndStaySavable)
{
    mFiles.WritePreset(Kestavo::TestSupport::kFixturePresets[0]);
    WriteTagFile(
        "Red",
        R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[{"date_added":1,"name":"Pad","path":"/Veltrane V2/User/Strings/Pad"},{"date_added":2,"name":"Pad","path":"/Veltrane V2\\User\\Strings\\Pad"}],"show_in_menu":true,"version":1})");
    LogCapture capture;
    TagFile red("Red", &mFiles);
    // The duplicate is logged and dropped but does not make the update fail. Of the dates 1 and 2,
    // the first entry's is kept.
    EXPECT_TRUE(red.UpdateDatabase());
    EXPECT_TRUE(capture.Contains("Preset already tagged"));
    ASSERT_EQ(red.GetData().presets.size(), 1u);
    EXPECT_EQ(red.GetData().presets[0].date_added, 1u);
    EXPECT_EQ(PresetTagRows(), (Rows{{"Pad", "Red", "1"}}));
}

TEST_F(TagFileTest, SetDisplayNameUpdatesTheRowAndTheData)
{
    TagFile red("Red", &mFiles);
    red.SetDisplayName("Rouge");
    EXPECT_EQ(red.GetData().display_name, "Rouge");
    EXPECT_EQ(Catalogue().Scalar("SELECT display_name FROM Tags_V2 WHERE name = 'Red'"), "Rouge");
    // Writes the data straight to the tag's file, without going through Save.
    red.SerializeJsonFile(red.GetPath(), red.GetData());
    TagFile again("Red", &mFiles);
    EXPECT_EQ(again.GetData().display_name, "Rouge");
}

TEST_F(TagFileTest, ShowingInMenusAndWhetherTheDataChanged)
{
    TagFile blue("Blue", &mFiles);
    // A tag built from the table counts as unchanged, although it has no file yet.
    EXPECT_FALSE(blue.HasChanged());
    blue.SetShownInMenu(true);
    EXPECT_TRUE(blue.GetData().show_in_menu);
    EXPECT_EQ(Catalogue().Scalar("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Blue'"), "1");
    EXPECT_TRUE(blue.HasChanged());
    blue.Save(false);
    EXPECT_FALSE(blue.HasChanged()) << "what is saved is the data read again";
    TagFile again("Blue", &mFiles);
    EXPECT_TRUE(again.GetData().show_in_menu);
    // Change is judged by value, not by whether a setter was called: setting true over true leaves
    // HasChanged false.
    again.SetShownInMenu(true);
    EXPECT_FALSE(again.HasChanged()) << "the same flag again";
    again.SetShownInMenu(false);
    EXPECT_EQ(Catalogue().Scalar("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Blue'"), "0");
    EXPECT_TRUE(again.HasChanged());
}

TEST_F(TagFileTest, DisplayNamesWithQuotesAndWildcardsAreBound)
{
    // The apostrophe would end an SQL literal if the name were pasted into the statement. The
    // quotes and the line break also have to survive JSON escaping on the way to the file and
    // back.
    const std::string name = "It's 100% \"my\"_tag\n'); DROP TABLE Tags_V2; --";
    TagFile red("Red", &mFiles);
    red.SetDisplayName(name);
    EXPECT_EQ(Catalogue().Scalar("SELECT display_name FROM Tags_V2 WHERE name = 'Red'"), name);
    red.Save(true);
    TagFile again("Red", &mFiles);
    EXPECT_EQ(again.GetData().display_name, name);
    EXPECT_EQ(Catalogue().Count("Tags_V2"), 1);
}

TEST_F(TagFileTest, APresetOutsideThePresetsRootIsNotTagged)
{
    TempFolder elsewhere;
    const std::string outside = elsewhere.Write("Pad", "x");
    LogCapture capture;
    TagFile red("Red", &mFiles);
    // Entries store their path relative to the presets root, such as "/Veltrane
    // V2/User/Strings/Pad". A file elsewhere has no such form, so it is logged and left out.
    red.AddPreset(outside);
    EXPECT_TRUE(red.GetData().presets.empty());
    EXPECT_TRUE(capture.Contains("is outside the presets folder"));
}

TEST_F(TagFileTest, ManyTaggedPresetsAreWrittenInOneSave)
{
    TagFile red("Red", &mFiles);
    const Kestavo::TestSupport::FixturePreset& row = Kestavo::TestSupport::kFixturePresets[0];
    for (int index = 0; index < 40; ++index)
    {
        // All forty share one identity and differ only in their path, P0 to P39. Expecting 40
        // links means that presets are told apart by path, not by name and bank.
        const std::string path =
            mFiles.WritePreset(PresetFileCatalogue::MakePreset(row),
                               "Veltrane V2/User/Many/P" + std::to_string(index));
        red.AddPreset(path);
    }
    red.Save(true);
    EXPECT_EQ(Catalogue().Count("Preset_Tags_V2"), 40);
}

TEST_F(TagFileTest, ATagNeverHoldsMorePresetsThanItsReaderTakes)
{
    // A tag at the cap: its presets' files exist (the save keeps only entries with a file).
    const std::filesystem::path folder =
        Catalogue().PresetsRoot() / "Veltrane V2" / "User" / "Many";
    // An ofstream does not create missing folders, so without this no preset file would be made.
    std::filesystem::create_directories(folder);
    TagFile red("Red", &mFiles);
    // A reference into the tag's own data, so the entries pushed below bypass AddPreset and its
    // checks.
    std::vector<JsonData::TagPreset>& presets = red.GetData().presets;
    for (std::size_t index = 0; index < kMaxJsonFileEntries; ++index)
    {
        const std::string name = "P" + std::to_string(index);
        // The temporary stream closes at the end of the statement. The content is no real preset;
        // it is enough that the file exists.
        std::ofstream(folder / name) << "x";
        presets.push_back({name, "/Veltrane V2/User/Many/" + name, 1700000000});
    }
    const std::string extra = (folder / "One more").string();
    std::ofstream(extra) << "x";

    LogCapture capture;
    EXPECT_FALSE(red.AddPreset(extra)) << "the 20001st preset is refused";
    EXPECT_EQ(red.GetData().presets.size(), kMaxJsonFileEntries);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "holds 20000 presets")) << "the cap";
    // A path already in the list adds nothing, so it succeeds even when the tag is full.
    EXPECT_TRUE(red.AddPreset((folder / "P7").string())) << "a preset already tagged is fine";
    red.Save(true);

    // The file it wrote reads back whole: nothing is renamed to ".bad" or lost.
    LogCapture reading;
    TagFile again("Red", &mFiles);
    EXPECT_EQ(again.GetData().presets.size(), kMaxJsonFileEntries);
    EXPECT_FALSE(reading.Contains("[INVALID JSON]")) << reading.Dump();
    EXPECT_FALSE(std::filesystem::exists(TagPath("Red") + ".bad"));

    // Data past the cap is never written: the file on disk stays as it was.
    const std::string before = TempFolder::Read(TagPath("Red"));
    // Pushing directly gets past the limit in AddPreset and makes 20001 entries, which leaves the
    // writer's own check to stop them.
    again.GetData().presets.push_back({"One more", "/Veltrane V2/User/Many/One more", 1});
    LogCapture writing;
    again.Save(false);
    EXPECT_FALSE(again.SerializeJsonFile(again.GetPath(), again.GetData()));
    // The refusal comes before the file is touched: it is neither emptied nor cut to the first
    // 20000 entries.
    EXPECT_EQ(TempFolder::Read(TagPath("Red")), before);
    EXPECT_TRUE(writing.Contains("preset", LogLevel::Error, "more than 20000 entries"))
        << writing.Dump();
}

TEST_F(TagFileTest, AFileOfMoreEntriesThanTheCapIsRefusedNamingTheCap)
{
    std::string text = R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[)";
    // The `<=` is deliberate: indexes 0 to 20000 make 20001 entries, one more than the cap.
    for (std::size_t index = 0; index <= kMaxJsonFileEntries; ++index)
        text += std::string(index > 0 ? "," : "") + R"({"date_added":1,"name":"P","path":"/P)" +
                std::to_string(index) + R"("})";
    text += R"(],"show_in_menu":true,"version":1})";
    const std::string path = WriteTagFile("Red", text);
    LogCapture capture;
    TagFile red("Red", &mFiles);
    // The list is refused whole, not shortened to the entries that would fit.
    EXPECT_TRUE(red.GetData().presets.empty());
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The json file is not valid " + red.GetPath() +
                                     " : more than 20000 entries in one file"))
        << capture.Dump();
}
