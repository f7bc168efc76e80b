// The featured presets of an instrument, read from "presets.featured.xml" in its folder of a real
// presets root into a real catalogue.
#include "CException.h"
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "CatalogueTestPresets.h"
#include "LogCapture.h"
#include "Preset/PresetData.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::MakeCataloguePreset;
using Rows = CatalogueFixture::Rows;
namespace fs = std::filesystem;

namespace
{
// Relative to the fixture's own folder, in which "preset" is the presets root; paths inside a list
// begin below that root instead.
constexpr const char* kFeaturedFile = "preset/Veltrane V2/presets.featured.xml";

/** A featured list of items, each given as its attributes' text. */
std::string FeaturedList(const std::vector<std::string>& items)
{
    // Each item's text goes in verbatim, with no escaping, so a caller can pass several
    // attributes, leave out the path or use odd characters, but must bring its own quotes.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode>\n";
    for (const std::string& item : items)
        text += "  <item " + item + "/>\n";
    return text + "</rootnode>\n";
}

class CatalogueFeaturedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts with these three rows, and the lists are resolved against them. A is
        // added first, which gives it key 1; AnEmptyListClearsTheInstrumentsRowsOnly relies on
        // that when it inserts a row by hand.
        for (const char* name : {"A", "B", "C"})
            AddPreset(name);
    }

    PresetBrowserModel& Model() { return mCatalogue.Model(); }

    void AddPreset(const std::string& name)
    {
        // The path must follow the same folder layout as Item(), because a list entry finds its
        // preset by path and not by name.
        Model().AddOrUpdatePreset(MakeCataloguePreset(name, "Bank"),
                                  mCatalogue.PresetPath("Veltrane V2/User/Bank/" + name), 1);
    }

    void WriteList(const std::string& text) { mCatalogue.Folder().Write(kFeaturedFile, text); }

    /** (preset name, featured_idx) of an instrument, in display order. */
    Rows Featured(std::int32_t instrument = 12)
    {
        // The inner join leaves out a row whose preset no longer exists. Values come back as text,
        // hence the quoted numbers in the expectations, and the descending order puts the first
        // item of a list first.
        return mCatalogue.Query("SELECT pi.name, f.featured_idx FROM Featured f INNER JOIN "
                                "Preset_Id pi ON pi.key_id = f.preset_key WHERE "
                                "f.instrument_key = " +
                                std::to_string(instrument) + " ORDER BY f.featured_idx DESC");
    }

    CatalogueFixture mCatalogue;
};

// The leading slash is part of the format: the path starts at the presets root, and the same path
// without the slash yields no row in PathsNameFilesBelowThePresetsRootOnly.
std::string Item(const std::string& name)
{
    return "path=\"/Veltrane V2/User/Bank/" + name + "\"";
}
} // namespace

TEST_F(CatalogueFeaturedTest, ItemsAreNumberedFromTheLast)
{
    // With three items the first gets 3 and the last gets 1, so sorting by falling number restores
    // the order of the list.
    WriteList(FeaturedList({Item("A"), Item("B"), Item("C")}));
    EXPECT_TRUE(Model().LoadFeaturedPresets(12));
    EXPECT_EQ(Featured(), (Rows{{"A", "3"}, {"B", "2"}, {"C", "1"}}));
    // Loading again replaces the rows.
    WriteList(FeaturedList({Item("C"), Item("A")}));
    EXPECT_TRUE(Model().LoadFeaturedPresets(12));
    // B was in the first list only, so its row must be gone, and A moves from 3 to 1 because it is
    // now the last of two.
    EXPECT_EQ(Featured(), (Rows{{"C", "2"}, {"A", "1"}}));
}

TEST_F(CatalogueFeaturedTest, AnInstrumentWithoutAListReadsNothingAndLogsNoError)
{
    // A first successful load leaves a row behind; without it the final check could not tell kept
    // rows from rows that never existed.
    WriteList(FeaturedList({Item("A")}));
    ASSERT_TRUE(Model().LoadFeaturedPresets(12));
    std::filesystem::remove(mCatalogue.Folder().File(kFeaturedFile));
    LogCapture capture;
    EXPECT_FALSE(Model().LoadFeaturedPresets(12));
    EXPECT_FALSE(capture.Contains("gui", LogLevel::Error, "")) << capture.Dump();
    EXPECT_FALSE(capture.Contains("database", LogLevel::Error, "")) << capture.Dump();
    EXPECT_EQ(Featured(), (Rows{{"A", "1"}})) << "the rows stay as they were";
}

TEST_F(CatalogueFeaturedTest, AMissingPresetKeepsItsNumberAndIsLoggedUnlessIgnored)
{
    // B's row is removed while the lists below go on naming it, which makes it the missing preset.
    Model().DeletePresetRows(
        Model().GetPresetKeyFromPath(mCatalogue.PresetPath("Veltrane V2/User/Bank/B")), false);
    // The message names the full path below the presets root, not the shorter text that stands in
    // the list.
    const std::string missing = "Preset " + mCatalogue.PresetPath("Veltrane V2/User/Bank/B") +
                                " from presets.featured.xml not found in db.";
    {
        LogCapture capture;
        WriteList(FeaturedList({Item("A"), Item("B"), Item("C")}));
        EXPECT_TRUE(Model().LoadFeaturedPresets(12));
        // Numbers follow the position in the list, not the count of presets found: B uses up 2
        // although it gets no row, so A stays at 3 and C at 1.
        EXPECT_EQ(Featured(), (Rows{{"A", "3"}, {"C", "1"}}));
        EXPECT_TRUE(capture.Contains("database", LogLevel::Error, missing)) << capture.Dump();
    }
    // Both spellings switch the message off; the numbering with its gap stays the same as without
    // the attribute.
    for (const char* ignore : {"1", "true"})
    {
        LogCapture capture;
        WriteList(FeaturedList(
            {Item("A"), Item("B") + " ignore-not-existing=\"" + ignore + "\"", Item("C")}));
        EXPECT_TRUE(Model().LoadFeaturedPresets(12));
        EXPECT_EQ(Featured(), (Rows{{"A", "3"}, {"C", "1"}}));
        EXPECT_FALSE(capture.Contains("not found in db.")) << ignore;
    }
}

TEST_F(CatalogueFeaturedTest, AnEmptyListClearsTheInstrumentsRowsOnly)
{
    Kestavo::TestSupport::RawConnection raw(mCatalogue.CataloguePath());
    // The row is written past the model for another instrument, 40, and refers to A by key 1.
    // Loading the list of instrument 12 must leave it alone.
    raw.Exec("INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (1, 40, 1)");
    WriteList(FeaturedList({Item("A")}));
    ASSERT_TRUE(Model().LoadFeaturedPresets(12));
    ASSERT_EQ(Featured().size(), 1u);

    // This text is well formed and has the right root, but no item element. It counts as a list
    // that was read, so the load succeeds and clears the rows, unlike the unreadable texts in the
    // next test.
    WriteList("<rootnode><other path=\"/Veltrane V2/User/Bank/A\"/></rootnode>");
    EXPECT_TRUE(Model().LoadFeaturedPresets(12));
    EXPECT_TRUE(Featured().empty());
    EXPECT_EQ(Featured(40), (Rows{{"A", "1"}}));
}

TEST_F(CatalogueFeaturedTest, AnUnreadableListKeepsTheRows)
{
    WriteList(FeaturedList({Item("A"), Item("B")}));
    ASSERT_TRUE(Model().LoadFeaturedPresets(12));
    const Rows before = Featured();

    // The three texts fail in different ways: a wrong root element, an item that is never closed,
    // and no text at all. The first two name C, which is not in the earlier list, so a partial
    // read would show up as a changed row.
    for (const std::string& text :
         {std::string("<featured><item path=\"/Veltrane V2/User/Bank/C\"/></featured>"),
          std::string("<rootnode><item path=\"/Veltrane V2/User/Bank/C\"></rootnode>"),
          std::string()})
    {
        WriteList(text);
        EXPECT_FALSE(Model().LoadFeaturedPresets(12)) << text;
        EXPECT_EQ(Featured(), before) << text;
    }
    fs::remove(mCatalogue.Folder().File(kFeaturedFile));
    EXPECT_FALSE(Model().LoadFeaturedPresets(12));
    // An instrument without a folder name has no list.
    EXPECT_FALSE(Model().LoadFeaturedPresets(0));
    EXPECT_FALSE(Model().LoadFeaturedPresets(999));
    // One comparison covers the three calls above it: the removed file and the two instruments
    // without a list.
    EXPECT_EQ(Featured(), before);
}

TEST_F(CatalogueFeaturedTest, PathsNameFilesBelowThePresetsRootOnly)
{
    // The four items would be numbered 4 to 1. The missing leading slash, the ".." segment and the
    // quote with SQL text each yield no row, while backslashes are accepted as separators, so only
    // the last item remains, with number 1.
    WriteList(FeaturedList(
        {"path=\"Veltrane V2/User/Bank/A\"", "path=\"/Veltrane V2/User/Bank/../Bank/B\"",
         "path=\"/Veltrane V2/User/Bank/C' OR '1'='1\"", "path=\"\\Veltrane V2\\User\\Bank\\C\""}));
    EXPECT_TRUE(Model().LoadFeaturedPresets(12));
    EXPECT_EQ(Featured(), (Rows{{"C", "1"}}));
}

TEST_F(CatalogueFeaturedTest, BadListsEndWithoutACrash)
{
    // Thousands of items, every third one present.
    std::vector<std::string> items;
    // Indexes 0, 3, 6 up to 2997 name A, which makes 1000 items; the others name presets that do
    // not exist.
    for (int index = 0; index < 3000; ++index)
        items.push_back(Item(index % 3 == 0 ? "A" : "Z" + std::to_string(index)) +
                        " ignore-not-existing=\"1\"");
    WriteList(FeaturedList(items));
    EXPECT_TRUE(Model().LoadFeaturedPresets(12));
    // The same preset may be featured repeatedly: each of the 1000 items gets its own row. The
    // highest number is 3000 because index 0, the first item, is present.
    EXPECT_EQ(mCatalogue.Count("Featured"), 1000);
    EXPECT_EQ(mCatalogue.Scalar("SELECT MAX(featured_idx) FROM Featured"), "3000");

    // An item without a path: the error leaves after the rows were deleted, none inserted.
    WriteList(FeaturedList({Item("A"), "name=\"B\"", Item("C")}));
    EXPECT_THROW(Model().LoadFeaturedPresets(12), Kestavo::CException);
    EXPECT_EQ(mCatalogue.Count("Featured"), 0);
    // A value that is neither "1" nor "true" is an error and not read as false, even though A
    // exists and the attribute would not be needed.
    WriteList(FeaturedList({Item("A") + " ignore-not-existing=\"maybe\""}));
    EXPECT_THROW(Model().LoadFeaturedPresets(12), Kestavo::CException);
}

TEST(CatalogueShippedFeaturedTest, TheShippedListFeaturesTheDefaultPreset)
{
    // The opening is deferred so that the presets can be copied into the root before Model() is
    // first called.
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    fs::copy(fs::path(VELTRANE_SOURCE_DIR) / "data/presets", catalogue.PresetsRoot(),
             fs::copy_options::recursive);
    PresetBrowserModel& model = catalogue.Model();
    const fs::path bank = catalogue.PresetsRoot() / "Veltrane V2/Factory/Factory";
    int presets = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(bank))
    {
        PresetDataId identity;
        // Every entry of the bank folder must read as a preset, so a stray file there ends the
        // test with its path in the message.
        ASSERT_TRUE(PresetData::ReadPresetId(entry.path(), identity,
                                             PresetData::eRead_CheckAgainstFileSystem))
            << entry.path();
        model.AddOrUpdatePreset(identity, entry.path().string(), 1);
        ++presets;
    }
    // With a single preset in the bank, the one row expected below would say nothing about which
    // preset the list selects.
    ASSERT_GT(presets, 1);
    EXPECT_TRUE(model.LoadFeaturedPresets(12));
    // The query filters by no instrument, so it also shows that the whole table holds just this
    // row.
    EXPECT_EQ(
        catalogue.Query("SELECT pi.name, pi.file_path, f.featured_idx FROM Featured f INNER "
                        "JOIN Preset_Id pi ON pi.key_id = f.preset_key"),
        (Rows{{"Default", catalogue.PresetPath("Veltrane V2/Factory/Factory/Default"), "1"}}));
}
