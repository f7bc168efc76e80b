#include "LibraryTestCatalogue.h"
#include "LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace fs = std::filesystem;

namespace
{
class FavoritesAndDeletionTest : public LibraryCatalogueTest
{
protected:
    // Gives the stored flag as text, so callers compare with "1" and "0". It asks the catalogue
    // and never opens the preset file, which makes it independent of FileLiked.
    std::string Favorite(const std::string& path)
    {
        return mCatalogue.Scalar("SELECT favorite FROM Preset_Id WHERE file_path = '" + path + "'");
    }

    // Reads the flag from disk, not from the catalogue. The read is checked with EXPECT_TRUE
    // because the ASSERT macros return without a value and so cannot be used in a function that
    // returns bool; after a failed read the test carries on.
    bool FileLiked(const std::string& path)
    {
        PresetDataId identity;
        EXPECT_TRUE(
            PresetData::ReadPresetId(path, identity, PresetData::eRead_CheckAgainstFileSystem));
        return identity.isFavorite;
    }
};

TEST_F(FavoritesAndDeletionTest, LikingAFactoryPresetWritesOnlyItsSideFile)
{
    const std::string bytes = Bytes(mWarm);
    const std::string key = KeyOf(mWarm);
    // The arguments after the key are the new state, whether to notify the manager, the row to
    // mark (-1 to find it by key) and whether to update the catalogue.
    ASSERT_TRUE(mController->SetFavorite(key, true, true, -1, true));

    EXPECT_EQ(Bytes(mWarm), bytes);
    EXPECT_TRUE(Exists(PresetData::GetFactoryEditInfoPath(mWarm).string()));
    EXPECT_TRUE(FileLiked(mWarm)) << "read back through the side file";
    EXPECT_EQ(Favorite(mWarm), "1");
    ASSERT_EQ(mHwManager.mEvents.size(), 1u);
    EXPECT_EQ(mHwManager.mEvents[0].category, "Preset");
    EXPECT_EQ(mHwManager.mEvents[0].event, "Liked");
    EXPECT_EQ(mHwManager.mEvents[0].content["path"], "Veltrane V2/Factory/Pads/Warm");
    EXPECT_EQ(mController->mAnnouncements, (std::vector<std::string>{"Warm : Liked"}));
    // The view is told the key as a number while the controller takes it as text, hence the stoll.
    EXPECT_EQ(mView.mLikedEntries,
              (std::vector<std::pair<std::int64_t, bool>>{{std::stoll(key), true}}));
    EXPECT_EQ(mHwManager.mFavorites, (std::vector<bool>{true}));
    EXPECT_EQ(mToolbar.mLikeStates, (std::vector<bool>{true}));
    EXPECT_EQ(mHwManager.mHardware.mCalls, (std::vector<std::string>{"OnCurrentPresetChanged 0"}));
}

TEST_F(FavoritesAndDeletionTest, LikingAUserPresetRewritesItsFile)
{
    const std::string bytes = Bytes(mSketch);
    ASSERT_TRUE(mController->SetFavorite(KeyOf(mSketch), true, false, -1, true));
    // The opposite of the factory case: the preset's own bytes change and no side file appears
    // beside it.
    EXPECT_NE(Bytes(mSketch), bytes);
    EXPECT_TRUE(FileLiked(mSketch));
    EXPECT_FALSE(Exists(PresetData::GetFactoryEditInfoPath(mSketch).string()));
    EXPECT_TRUE(mHwManager.mFavorites.empty()) << "without notify the manager keeps its state";
    EXPECT_TRUE(mToolbar.mLikeStates.empty());
    EXPECT_TRUE(mHwManager.mHardware.mCalls.empty());

    ASSERT_TRUE(mController->SetFavorite(KeyOf(mSketch), false, false, -1, true));
    EXPECT_FALSE(FileLiked(mSketch));
    EXPECT_EQ(Favorite(mSketch), "0");
    EXPECT_EQ(mHwManager.mEvents.back().event, "Unliked");
    EXPECT_EQ(mController->mAnnouncements.back(), "Sketch : Unliked");
}

TEST_F(FavoritesAndDeletionTest, TheRowIndexOrElseTheFirstRowOfTheKeyIsMarked)
{
    // The result rows must exist before the like, since marking works on the rows already held by
    // the model.
    Results();
    const std::int32_t draft = RowOf("Draft");
    ASSERT_GE(draft, 0);
    ASSERT_TRUE(mController->SetFavorite(KeyOf(mDraft), true, false, -1, true));
    for (const auto& row : Model().mResultRows)
        EXPECT_EQ(row.id.isFavorite, row.id.name == "Draft") << row.id.name;

    // With the last argument false the row is marked and the catalogue keeps "0", so row and
    // catalogue can differ after such a call.
    ASSERT_TRUE(mController->SetFavorite(KeyOf(mSketch), true, false, RowOf("Sketch"), false));
    EXPECT_TRUE(Model().mResultRows[static_cast<std::size_t>(RowOf("Sketch"))].id.isFavorite);
    EXPECT_EQ(Favorite(mSketch), "0") << "the catalogue was not asked";

    // A key no row holds: file and catalogue only.
    Model().mResultRows.clear();
    ASSERT_TRUE(mController->SetFavorite(KeyOf(mCold), true, false, -1, true));
    EXPECT_TRUE(FileLiked(mCold));
    EXPECT_EQ(Favorite(mCold), "1");
}

TEST_F(FavoritesAndDeletionTest, UnlikingInTheLikedListTakesThePresetOut)
{
    ASSERT_TRUE(mController->SetFavorite(KeyOf(mSketch), true, false, -1, true));
    ASSERT_TRUE(mController->SetFavorite(KeyOf(mCold), true, false, -1, true));
    // Mode 1 lists the liked presets, so both likes have to reach the catalogue before the query.
    Model().mResultsMode = 1;
    EXPECT_EQ(Results(), (std::vector<std::string>{"Cold", "Sketch"}));

    ASSERT_TRUE(mController->SetFavorite(KeyOf(mSketch), false, false, RowOf("Sketch"), true));
    std::vector<std::string> names;
    // The rows are read straight from the model, without a new Results() call, which shows that
    // SetFavorite itself took the entry out: {"Cold", "Sketch"} becomes {"Cold"}.
    for (const auto& row : Model().mResultRows)
        names.push_back(row.id.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cold"}));
}

TEST_F(FavoritesAndDeletionTest, AFileThatCannotBeReadChangesNothing)
{
    const std::string key = KeyOf(mSketch);
    fs::remove(mSketch);
    LogCapture capture;
    EXPECT_FALSE(mController->SetFavorite(key, true, true, -1, true));
    EXPECT_TRUE(
        capture.Contains("preset", LogLevel::Error,
                         "[PresetBrowserController::SetFavorite] Cannot read preset " + mSketch));
    // The file is read before anything else is touched, so a failure leaves the catalogue at "0"
    // and sends no event.
    EXPECT_EQ(Favorite(mSketch), "0");
    EXPECT_TRUE(mHwManager.mEvents.empty());
    // An empty key and one that is not a number are refused with false as well.
    EXPECT_FALSE(mController->SetFavorite("", true, true, -1, true));
    EXPECT_FALSE(mController->SetFavorite("abc", true, true, -1, true));
}

TEST_F(FavoritesAndDeletionTest, TheCurrentPresetIsLikedThroughItsCataloguePath)
{
    // The playing preset is described by its values and carries no catalogue key here, so the
    // controller has to find the matching row itself.
    mHwManager.mCurrent = PresetsRootBuilder::MakePreset("Draft", "Mine", false, "Bass");
    mController->LikeCurrentPreset(true);
    EXPECT_EQ(Favorite(mDraft), "1");
    EXPECT_EQ(mHwManager.mFavorites, (std::vector<bool>{true}));

    // A single preset of a multi host plays its first part.
    PresetData host = PresetsRootBuilder::MakePreset("Host", "Mine", false, "Pad", "Anna", 60);
    host.children.push_back(PresetsRootBuilder::MakePreset("Sketch", "Mine", false).id);
    mHwManager.mCurrent = host;
    mController->LikeCurrentPreset(true);
    EXPECT_EQ(Favorite(mSketch), "1");
}

TEST_F(FavoritesAndDeletionTest, TogglingTheSelectedPresetGivesItsNewState)
{
    // False has two meanings for the caller: nothing could be toggled, as here, or the preset is
    // now unliked, as at the end of this test.
    EXPECT_FALSE(mController->ToggleSelectedFavorite()) << "no current preset";
    Results();
    Model().mPendingRow = RowOf("Draft");
    mHwManager.mCurrent = PresetsRootBuilder::MakePreset("Draft", "Mine", false, "Bass");
    EXPECT_TRUE(mController->ToggleSelectedFavorite());
    EXPECT_EQ(Favorite(mDraft), "1");
    EXPECT_EQ(mHwManager.mFavorites, (std::vector<bool>{true})) << "the manager's preset";

    // The pending row still points at Draft while Cold plays. The toggle follows the row, so Draft
    // goes from "1" to "0" and the manager, whose preset is another one, hears nothing.
    mHwManager.mCurrent = PresetsRootBuilder::MakePreset("Cold", "Pads", true, "Lead");
    EXPECT_FALSE(mController->ToggleSelectedFavorite());
    EXPECT_EQ(Favorite(mDraft), "0");
    EXPECT_EQ(mHwManager.mFavorites.size(), 1u) << "another preset plays: no notification";
}

TEST_F(FavoritesAndDeletionTest, APresetWhoseFileIsGoneLosesItsRows)
{
    const std::string key = KeyOf(mSketch);
    fs::remove(mSketch);
    // A missing file counts as success, otherwise its row could never be removed from the browser.
    EXPECT_TRUE(mController->DeletePreset(key, mSketch));
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE key_id = " + key), "0");

    EXPECT_TRUE(mController->DeletePreset(KeyOf(mDraft), mDraft));
    EXPECT_FALSE(Exists(mDraft));
    // The fixture starts with four presets; Sketch and Draft are gone, which leaves two.
    EXPECT_EQ(mController->CountAllPresets(), 2);
}

TEST_F(FavoritesAndDeletionTest, ARowOutsideTheLibraryIsNeverDeleted)
{
    TempFolder outside;
    PresetsRootBuilder elsewhere(outside.Path());
    const std::string foreign = elsewhere.WriteBankPreset("User", "Mine", "Sketch", false);
    const std::string key = KeyOf(mSketch);
    // The row keeps its key but now points at a real file in another folder, so a refusal can come
    // from the location alone and not from a missing file.
    Model().UpdatePresetFilePath(mSketch, foreign);
    LogCapture capture;
    EXPECT_FALSE(mController->DeletePreset(key, foreign));
    EXPECT_FALSE(mController->SetFavorite(key, true, false, -1, true));
    EXPECT_TRUE(Exists(foreign));
    EXPECT_EQ(mCatalogue.Scalar("SELECT COUNT(*) FROM Preset_Id WHERE key_id = " + key), "1");
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "Refused outside the preset library"));
}

TEST_F(FavoritesAndDeletionTest, DeletingTheLastRowMakesTheNewLastRowCurrent)
{
    EXPECT_EQ(Results(), (std::vector<std::string>{"Cold", "Draft", "Sketch", "Warm"}));
    // Row 3 is Warm, the last of four. After its deletion index 3 no longer exists, so the
    // selection moves to 3 - 1 = 2, which is Sketch, and that preset is loaded.
    ASSERT_TRUE(mController->LoadResult(3));
    mHwManager.mLoads.clear();
    Model().mSelectedRows = {3};

    mController->DeleteSelectedPresets();
    EXPECT_FALSE(Exists(mWarm));
    EXPECT_EQ(Model().mResultRows.size(), 3u);
    EXPECT_EQ(mView.mCalls.back(), "Select 2");
    EXPECT_EQ(mHwManager.mLoads, (std::vector<std::string>{mSketch}));
    EXPECT_EQ(Model().mCurrentPresetPath, mSketch);
}

TEST_F(FavoritesAndDeletionTest, DeletingEveryRowLoadsNothing)
{
    Results();
    ASSERT_TRUE(mController->LoadResult(0));
    mHwManager.mLoads.clear();
    // With no row left there is no neighbour to move to, so the step that loads a replacement must
    // be skipped.
    Model().mSelectedRows = {0, 1, 2, 3};
    mController->DeleteSelectedPresets();
    EXPECT_TRUE(Model().mResultRows.empty());
    EXPECT_TRUE(mHwManager.mLoads.empty());
    EXPECT_EQ(mController->CountAllPresets(), 0);
    for (const std::string& path : {mWarm, mCold, mSketch, mDraft})
        EXPECT_FALSE(Exists(path)) << path;
}
} // namespace
