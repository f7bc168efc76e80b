/*
 * Checks how the browser's controller chooses a preset and hands it to the preset manager. A
 * recording manager replaces the real one: it stores each request instead of loading, and
 * SetLoaded followed by NotifyPresetLoaded plays the end of a load. Steps move the model's pending
 * row, a load makes that row current and clears the pending one, and a finished load looks its row
 * up again. In playlist mode the same calls act on the playlist's entries instead of the result
 * rows. The remaining tests cover path checks, result list modes, search text and preferences.
 */
#include "BrowserTestCatalogue.h"
#include "Preset/PresetLoadRequest.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <stdexcept>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
/** A preset manager that records what the browser asks of it and holds a current preset. */
class LoadRecordingManager : public UsageRecordingPresetManager
{
public:
    const PresetData* GetCurrentPreset() const override { return &mCurrent; }

    std::string GetCurrentPresetFilePath() const override { return mCurrentPath; }

    bool IsInfoEditLocked() const override { return mInfoEditLock; }

    void RequestPresetLoad(const PresetLoadRequest& request) override
    {
        // Stored before the throw, so a request that fails is still counted.
        mRequests.push_back(request);
        if (mThrowOnRequest)
            throw std::runtime_error("disk on fire");
    }

    void SetBrowseStateValue(float value) override { mBrowseStates.push_back(value); }

    /** Recorded with the number of requests made before it. */
    void BeginPresetChange(bool flag) override
    {
        // Text such as "0 before 2" means the flag was false and two requests had already been
        // made. This fixes the order of the announcement and the request, which two separate lists
        // could not show.
        mChanges.push_back(std::to_string(flag) + " before " + std::to_string(mRequests.size()));
    }

    void SetPresetLoading(bool loading, std::int32_t slot) override
    {
        // Written as loading/slot, so "0/0" is the loading state being lowered for slot 0.
        mLoadingCalls.push_back(std::to_string(loading) + "/" + std::to_string(slot));
    }

    IOutputHWManager* GetOutputHWManager() const override
    {
        // Null by default, so most tests run as if no device were attached. The function is const
        // but hands out a changeable object, which is why mHardware is mutable.
        return mWithHardware ? &mHardware : nullptr;
    }

    bool GetPreferenceValue(const std::string& name, std::string& value,
                            std::int32_t /*slot*/) const override
    {
        const auto found = mPreferences.find(name);
        // A preference that is not set answers false and leaves the caller's value untouched, so
        // the controller's own default applies.
        if (found == mPreferences.end())
            return false;
        value = found->second;
        return true;
    }

    void LogUsageEvent(const std::string& category, const std::string& event,
                       const nlohmann::json& content, std::int32_t rev) override
    {
        // The content is dumped as JSON, so a text value appears in quotes and with its inner
        // quotes escaped.
        mUsage.push_back(category + "/" + event + "/" + content.dump() + "/" + std::to_string(rev));
    }

    /** The loaded preset becomes current, as the loader's end does it. */
    void SetLoaded(const PresetDataId& identity, const std::string& path)
    {
        // Sets the two things the controller can ask about the current preset, its identity and
        // its path. It sends no notification; a test calls NotifyPresetLoaded afterwards.
        mCurrent.id = identity;
        mCurrentPath = path;
    }

    PresetData mCurrent;
    std::string mCurrentPath;
    bool mInfoEditLock = false;

    std::vector<PresetLoadRequest> mRequests;
    std::vector<std::string> mChanges;
    std::vector<float> mBrowseStates;
    std::vector<std::string> mLoadingCalls;
    std::vector<std::string> mUsage;
    std::map<std::string, std::string> mPreferences;
    bool mThrowOnRequest = false;
    bool mWithHardware = false;
    mutable RecordingOutputHWManager mHardware;
};

class BrowserLoadingTest : public BrowserCatalogueTest
{
protected:
    BrowserLoadingTest()
    {
        // The controller gets a plain pointer to this fixture's own recorder, so the requests of a
        // test land in mLoads.
        mController->mPresetManager = &mLoads;
        mController->SetToolbar(&mToolbar);
    }

    /** Ten plain rows "Row 0" .. "Row 9" of instrument 12 (or of the given ids). */
    void MakeRows(const std::vector<std::int32_t>& instruments = std::vector<std::int32_t>(10, 12))
    {
        auto& rows = mController->mModel.mResultRows;
        // The rows go straight into the model without a query, so the tests know each index and
        // name. No files are written for them, and the pending and current rows are not reset
        // here.
        rows.clear();
        for (std::size_t i = 0; i < instruments.size(); ++i)
        {
            PresetResultRow row;
            row.id.name = "Row " + std::to_string(i);
            row.id.pack = "Strings Vol'1";
            row.id.instrumentId = instruments[i];
            row.path = mCatalogue.PresetPath("Strings Vol'1/Row " + std::to_string(i));
            rows.push_back(row);
        }
    }

    /** Makes row `index` current in the model, as a completed load does. */
    void MakeCurrent(std::int32_t index)
    {
        // The row is copied first, so the call does not depend on a reference into the vector it
        // may work on. The index must name an existing row, since it is used unchecked.
        const PresetResultRow row =
            mController->mModel.mResultRows[static_cast<std::size_t>(index)];
        mController->mModel.SetCurrentPreset(row, row.path, index);
    }

    /** Writes an empty file at the path, with its folders. */
    static void Touch(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the next call looks for it.
        std::ofstream(path) << "preset";
    }

    std::string CanonicalRoot() const
    {
        // Loads below the root are submitted with links resolved, so expected paths need the same
        // form; a temporary folder may itself be reached through a link. The root must exist, or
        // canonical throws.
        return std::filesystem::canonical(mCatalogue.PresetsRoot()).generic_string();
    }

    LoadRecordingManager mLoads;
    RecordingToolbarView mToolbar;
};

TEST_F(BrowserLoadingTest, PathLoadsCarryTheSlotInstrumentFlagsAndOption)
{
    // An empty path is refused for the whole preset (part 0), while the call below with part 2 is
    // accepted with an empty path.
    EXPECT_FALSE(mController->LoadPresetFromPath(0, 0, "", 1));
    EXPECT_TRUE(mLoads.mRequests.empty());

    ASSERT_TRUE(mController->LoadPresetFromPath(1, 2, "", 3));
    ASSERT_EQ(mLoads.mRequests.size(), 1u);
    const PresetLoadRequest& request = mLoads.mRequests[0];
    EXPECT_EQ(request.mPath, "");
    EXPECT_EQ(request.mPart, 2);
    // The value 12 is none of the arguments, so the controller adds it from its own state.
    EXPECT_EQ(request.mOption, 12);
    EXPECT_EQ(request.mReadMode, 1);
    EXPECT_FALSE(request.mNotify);
    EXPECT_EQ(request.mAsync, 1);

    const std::string file = mCatalogue.PresetPath("Veltrane V2/Factory/Strings Vol'1/Alpha");
    Touch(file);
    ASSERT_TRUE(mController->LoadPresetFromPath(0, 0, file, 6));
    EXPECT_EQ(mLoads.mRequests.back().mPath, file);
    // The fourth argument arrives changed: 3 gave read mode 1 above, and 6 gives 4 here.
    EXPECT_EQ(mLoads.mRequests.back().mReadMode, 4);
    EXPECT_EQ(mLoads.mRequests.back().mAsync, 0);
}

// The lock is checked before the path, which does not exist here, and the user's reason appears as
// a warning and not as an error.
TEST_F(BrowserLoadingTest, NoLoadWhileThePresetsInformationIsEdited)
{
    LogCapture log;
    mLoads.mInfoEditLock = true;
    EXPECT_FALSE(mController->LoadPresetFromPath(0, 1, "/Veltrane V2/Factory/Any", 1));
    EXPECT_TRUE(mLoads.mRequests.empty());
    EXPECT_TRUE(log.Contains("preset", LogLevel::Warning,
                             "Do not load the preset when we changed its info through the info "
                             "panel"));
}

struct RootCase
{
    // A plain pointer and not a string, because null has a meaning of its own here.
    const char* path;
    /** Expected request path below the canonical root; nullptr when refused. */
    const char* underRoot;
};

// A path that does not exist as given is taken as relative to the presets root, with or without a
// leading slash. The result is judged after links are resolved, so a link can lead out of the root
// and back in.
TEST_F(BrowserLoadingTest, PathsThatDoNotExistAreFoundBelowThePresetsRootOnly)
{
    // A link inside the root to the folder holding the root leads outside.
    std::filesystem::create_directory_symlink(mCatalogue.PresetsRoot().parent_path(),
                                              mCatalogue.PresetsRoot() / "escape");
    // A single dot is dropped, but ".." is refused even where it would end inside the root, as in
    // "/Veltrane V2/../Veltrane V2/x". "escape" is the folder above the root and is refused, while
    // "escape/preset" is the root again, so the path behind it is accepted.
    const RootCase kCases[] = {
        {"/Veltrane V2/Factory/Strings Vol'1/Alpha", "/Veltrane V2/Factory/Strings Vol'1/Alpha"},
        {"Veltrane V2/User/My Bank/Delta", "/Veltrane V2/User/My Bank/Delta"},
        {"/Veltrane V2/./User/x", "/Veltrane V2/User/x"},
        {"../outside", nullptr},
        {"Veltrane V2/../../outside", nullptr},
        {"/Veltrane V2/../Veltrane V2/x", nullptr},
        {"escape/outside", nullptr},
        {"escape/preset/Veltrane V2/x", "/Veltrane V2/x"},
        {"escape", nullptr},
    };
    for (const RootCase& current : kCases)
    {
        SCOPED_TRACE(current.path);
        LogCapture log;
        // Emptied for each case so that the size and index checks below see this case's request
        // alone.
        mLoads.mRequests.clear();
        const bool submitted = mController->LoadPresetFromPath(0, 0, current.path, 1);
        if (current.underRoot == nullptr)
        {
            EXPECT_FALSE(submitted);
            EXPECT_TRUE(mLoads.mRequests.empty());
            EXPECT_TRUE(log.Contains("preset", LogLevel::Error, "leaves the presets root"));
            continue;
        }
        ASSERT_TRUE(submitted);
        ASSERT_EQ(mLoads.mRequests.size(), 1u);
        EXPECT_EQ(mLoads.mRequests[0].mPath, CanonicalRoot() + current.underRoot);
    }
}

struct LoadingStepCase
{
    std::int32_t start;
    std::int32_t count;
    std::int32_t expected;
};

// The target is the start plus the count, modulo the ten rows and never negative: 1 - 3 = -2
// becomes 8.
TEST_F(BrowserLoadingTest, StepsWrapAroundTheRows)
{
    MakeRows();
    // The extreme counts need more than 32 bits. For the largest, 3 + 2147483647 = 2147483650 ends
    // on row 0; for the smallest, 3 - 2147483648 = -2147483645 leaves -5, which wraps to 5.
    const LoadingStepCase kCases[] = {
        {9, 1, 0},
        {0, -1, 9},
        {1, -3, 8},
        {4, 0, 4},
        {3, 20, 3},
        {3, 1000000007, 0},
        {3, std::numeric_limits<std::int32_t>::min(), 5},
        {3, std::numeric_limits<std::int32_t>::max(), 0},
    };
    for (const LoadingStepCase& current : kCases)
    {
        SCOPED_TRACE(std::to_string(current.start) + " " + std::to_string(current.count));
        // A fraction left by an earlier step would be added to the next one, so each case starts
        // from zero.
        mController->mStepFraction = 0.0f;
        // Making a row current also drops the pending row. Otherwise the next step would start
        // from the previous case's result and not from this start.
        MakeCurrent(current.start);
        const PresetDataId selected = mController->SelectPresetAtStep({current.count, 0.0f});
        EXPECT_EQ(mController->mModel.mPendingRow, current.expected);
        EXPECT_EQ(selected.name, "Row " + std::to_string(current.expected));
        EXPECT_EQ(mController->GetSelectedPresetId().name, selected.name);
    }
    EXPECT_EQ(mLoads.mBrowseStates.back(), 1.0f);
    EXPECT_GT(mToolbar.mPresetDisplayRefreshes, 0);
}

// Fractions add up in mStepFraction. Once the sum passes half a step the row moves by one and a
// whole step is subtracted, so the remainder changes sign and a little jitter does not move the
// row back at once.
TEST_F(BrowserLoadingTest, EncoderFractionsMakeAStepOnceTheyReachMoreThanHalf)
{
    MakeRows();
    MakeCurrent(4);
    mController->SelectPresetAtStep({0, 0.3f});
    EXPECT_EQ(mController->mModel.mPendingRow, 4);
    mController->SelectPresetAtStep({0, 0.3f});
    // 0.3 + 0.3 = 0.6 passes the half, so the row goes to 5 and 0.6 - 1 = -0.4 remains.
    EXPECT_EQ(mController->mModel.mPendingRow, 5);
    EXPECT_NEAR(mController->mStepFraction, -0.4f, 1e-5f);

    mController->SelectPresetAtStep({0, -0.2f});
    // -0.4 - 0.2 = -0.6 passes the half downwards: one row back, and -0.6 + 1 = 0.4 remains.
    EXPECT_EQ(mController->mModel.mPendingRow, 4);
    EXPECT_NEAR(mController->mStepFraction, 0.4f, 1e-5f);

    // Not-a-number and huge fractions: at most one step, the fraction stays within a step.
    mController->SelectPresetAtStep({0, std::nanf("")});
    EXPECT_EQ(mController->mModel.mPendingRow, 4);
    EXPECT_NEAR(mController->mStepFraction, 0.4f, 1e-5f);
    mController->SelectPresetAtStep({0, 1e30f});
    EXPECT_EQ(mController->mModel.mPendingRow, 5);
    mController->SelectPresetAtStep({0, 0.0f});
    EXPECT_EQ(mController->mModel.mPendingRow, 5);
    // The huge fraction must not be stored: a step of zero right after it moves nothing, and the
    // remainder stays near half a step at most.
    EXPECT_LE(std::abs(mController->mStepFraction), 0.55f);
    mController->SelectPresetAtStep({0, -std::numeric_limits<float>::infinity()});
    EXPECT_EQ(mController->mModel.mPendingRow, 5);

    // A whole step that also loads starts afresh and throws the collected fraction away.
    mController->StepAndLoad(1);
    EXPECT_EQ(mController->mStepFraction, 0.0f);
}

TEST_F(BrowserLoadingTest, RowsOfInstrumentZeroAreSkipped)
{
    // From row 0 a step forward meets rows 1 and 2 with instrument 0 and goes on in the same
    // direction to row 3. The step back passes them again and reaches row 0.
    MakeRows({12, 0, 0, 12, 12});
    MakeCurrent(0);
    EXPECT_EQ(mController->SelectPresetAtStep({1, 0.0f}).name, "Row 3");
    EXPECT_EQ(mController->SelectPresetAtStep({-1, 0.0f}).name, "Row 0");

    MakeRows({0, 0, 0});
    // With no row to accept, the search must end after as many tries as there are rows: from 1 it
    // visits 2, 0 and 1.
    mController->mModel.mPendingRow = 1;
    mController->SelectPresetAtStep({1, 0.0f});
    // Every candidate was tried; the last one (the start itself) stays selected.
    EXPECT_EQ(mController->mModel.mPendingRow, 1);

    mController->mModel.mResultRows.clear();
    // With no rows there is nothing to take the modulo of; the step must return an empty identity
    // and leave the pending row at -1.
    mController->mModel.mPendingRow = -1;
    EXPECT_EQ(mController->SelectPresetAtStep({3, 0.0f}).name, "");
    EXPECT_EQ(mController->mModel.mPendingRow, -1);
    EXPECT_EQ(mController->GetSelectedPresetId().name, "");
}

// Selecting only moves the pending row (1 + 2 = 3). The load then submits that row's path, makes
// it current and clears the pending row, so the next step starts from the row that was loaded.
TEST_F(BrowserLoadingTest, LoadingTheSelectedResultMakesItCurrentAndSubmitsIt)
{
    MakeRows();
    MakeCurrent(1);
    mController->SelectPresetAtStep({2, 0.0f});
    mController->LoadSelectedPreset();
    ASSERT_EQ(mLoads.mRequests.size(), 1u);
    EXPECT_EQ(mLoads.mRequests[0].mPath, mController->mModel.mResultRows[3].path);
    EXPECT_EQ(mLoads.mRequests[0].mPart, 0);
    EXPECT_EQ(mLoads.mRequests[0].mReadMode, 1);
    EXPECT_EQ(mLoads.mRequests[0].mAsync, 1);
    EXPECT_EQ(mController->mModel.mCurrentRow, 3);
    EXPECT_EQ(mController->mModel.mPendingRow, -1);
    // The preset manager hears of the change of the current preset before the request.
    EXPECT_EQ(mLoads.mChanges, std::vector<std::string>{"0 before 0"});

    // With ten rows the valid indices are 0 to 9. These indices and a row without a path are
    // refused before the manager hears anything, so neither requests nor changes grow.
    EXPECT_FALSE(mController->LoadResult(-1));
    EXPECT_FALSE(mController->LoadResult(10));
    mController->mModel.mResultRows[5].path.clear();
    EXPECT_FALSE(mController->LoadResult(5));
    EXPECT_EQ(mLoads.mRequests.size(), 1u);
    EXPECT_EQ(mLoads.mChanges.size(), 1u);
    // A path load is no change the browser announces: the loader brackets it.
    ASSERT_TRUE(mController->LoadPresetFromPath(1, 0, mController->mModel.mResultRows[1].path, 1));
    EXPECT_EQ(mLoads.mChanges.size(), 1u);

    // The path load of row 1 did not move the current row, which is still 3, so Next gives 4 and
    // Previous then gives 3.
    mController->SelectNext(false);
    EXPECT_EQ(mLoads.mRequests.back().mPath, mController->mModel.mResultRows[4].path);
    mController->SelectPrevious(true);
    EXPECT_EQ(mLoads.mRequests.back().mPath, mController->mModel.mResultRows[3].path);
}

// The exception must not leave the call. It becomes a log line, and the loading state is lowered
// because no finished load will follow to do it.
TEST_F(BrowserLoadingTest, AFailingLoadIsLoggedAndLowersTheLoadingState)
{
    MakeRows();
    MakeCurrent(2);
    mLoads.mThrowOnRequest = true;
    LogCapture log;
    mController->LoadSelectedResult();
    EXPECT_TRUE(
        log.Contains("preset", LogLevel::Error, "Error during preset loading ! disk on fire"));
    EXPECT_EQ(mLoads.mLoadingCalls, std::vector<std::string>{"0/0"});
}

// A finished load is matched to a result row by what the manager reports, and the row counts only
// while its file exists. When nothing matches, the old marks have to go, or the list would show a
// preset that is not loaded.
TEST_F(BrowserLoadingTest, ACompletedLoadSelectsItsRowOrClearsTheMarks)
{
    Results();
    auto& model = mController->mModel;
    ASSERT_GT(model.mResultRows.size(), 3u);
    const PresetResultRow row = model.mResultRows[2];
    // The file has to exist for the row to be accepted, as the case with the removed file further
    // down shows.
    Touch(row.path);
    model.mPathEntries = {{"Other", "/nowhere"}, {"Mine", row.path}};
    const int marks = mView.mResultMarkRefreshes;

    mLoads.SetLoaded(row.id, row.path);
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(model.mCurrentRow, 2);
    EXPECT_EQ(model.mCurrentPresetPath, row.path);
    EXPECT_EQ(model.mCurrentPreset.name, row.id.name);
    // The path entries are matched separately by path; the loaded file is the second of the two,
    // so the index is 1.
    EXPECT_EQ(model.mCurrentPathEntry, 1);
    EXPECT_EQ(mView.mResultMarkRefreshes, marks + 1);
    EXPECT_GT(mToolbar.mPresetDisplayRefreshes, 0);

    // A preset outside the results.
    const std::string outside = mCatalogue.PresetPath("Elsewhere/Lost");
    Touch(outside);
    PresetDataId lost = row.id;
    lost.name = "Lost";
    mLoads.SetLoaded(lost, outside);
    // Cleared so that the list below holds just what this load told the view.
    mView.mCalls.clear();
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(model.mCurrentRow, -1);
    EXPECT_EQ(model.mCurrentPathEntry, -1);
    EXPECT_EQ(mView.mCalls, std::vector<std::string>{"Select -1"});

    // A row whose file is gone is none of the rows either.
    std::filesystem::remove(row.path);
    mLoads.SetLoaded(row.id, row.path);
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(model.mCurrentRow, -1);

    // A hidden preset.
    Touch(row.path);
    // The file is back and the path belongs to a row, so the playlistPreset value alone keeps the
    // load from selecting it.
    PresetDataId hidden = row.id;
    hidden.playlistPreset = 1;
    mLoads.SetLoaded(hidden, row.path);
    // Set by hand, because the earlier loads left it at -1 and the clearing could not be seen.
    model.mCurrentPathEntry = 1;
    mController->NotifyPresetLoaded(0);
    EXPECT_EQ(model.mCurrentRow, -1);
    EXPECT_EQ(model.mCurrentPathEntry, -1);

    // A part load changes no selection but refreshes the marks.
    mLoads.SetLoaded(row.id, row.path);
    // The identity and path would fit row 2 again, yet for slot 1 the current row stays at -1.
    const int before = mView.mResultMarkRefreshes;
    mController->NotifyPresetLoaded(1);
    EXPECT_EQ(model.mCurrentRow, -1);
    EXPECT_EQ(mView.mResultMarkRefreshes, before + 1);
}

TEST_F(BrowserLoadingTest, ResultListModesRequeryAndTellTheLikedIndicator)
{
    mLoads.mWithHardware = true;
    Results();
    const auto all = mController->mModel.mResultRows.size();
    mView.mCalls.clear();
    mLoads.mHardware.mCalls.clear();
    // The mode is already 0, so nothing is queried and the device is not told.
    mController->SetResultListMode(0, true);
    EXPECT_TRUE(mView.mCalls.empty());
    EXPECT_TRUE(mLoads.mHardware.mCalls.empty());

    mController->SetResultListMode(1, false);
    EXPECT_EQ(mController->mModel.mResultsMode, 1);
    EXPECT_LT(mController->mModel.mResultRows.size(), all);
    for (const auto& row : mController->mModel.mResultRows)
        EXPECT_TRUE(row.id.isFavorite) << row.id.name;
    // The liked indicator, then the browse display for the device's screen.
    const auto& calls = mLoads.mHardware.mCalls;
    ASSERT_GE(calls.size(), 2u);
    // Counted from the end, because other calls may come first; what matters is that the indicator
    // is set before the browser line is shown.
    EXPECT_EQ(calls[calls.size() - 2], "SetLikedMode 1");
    EXPECT_EQ(calls.back(), "ShowBrowserLine ");

    mController->SetResultListMode(0, false);
    EXPECT_EQ(mController->mModel.mResultRows.size(), all);
    EXPECT_EQ(calls[calls.size() - 2], "SetLikedMode 0");
}

/** The file names of the loads asked of the preset manager since `from`. */
std::vector<std::string> LoadedNames(const std::vector<PresetLoadRequest>& requests,
                                     std::size_t from = 0)
{
    std::vector<std::string> names;
    // Passing the earlier number of requests as the start leaves out loads already checked. stem()
    // drops what follows the last dot, so a name with a dot in it would come back shortened.
    for (std::size_t i = from; i < requests.size(); ++i)
        names.push_back(std::filesystem::path(requests[i].mPath).stem().string());
    return names;
}

TEST_F(BrowserLoadingTest, PlaylistKeysMoveOnlyInPlaylistMode)
{
    PlaylistController& playlists = InstallPlaylistController(*mController);
    RecordingPlaylistsMenu menu;
    // Entries: 0 Song 1, 1 S1P1, 2 S1P2, 3 Song 2, 4 S2P1, 5 S2P2.
    FillPlaylistInMemory(playlists, {2, 2}, &menu, false);
    // The menu does not show the current playlist yet, so the key is left to others and no entry
    // becomes current.
    EXPECT_FALSE(mController->HandlePlaylistKey(65576));
    EXPECT_EQ(playlists.current, -1);

    playlists.menuShowsCurrent = true;
    // From no entry, three steps forward load entries 1, 2 and 4, passing the song title at 3. The
    // last key steps back over that title to entry 2.
    for (const std::int32_t key : {65576, 65576, 65576, 65574})
        EXPECT_TRUE(mController->HandlePlaylistKey(key));
    // A key that is no playlist key is reported as not handled even in playlist mode.
    EXPECT_FALSE(mController->HandlePlaylistKey(13));
    EXPECT_EQ(LoadedNames(mLoads.mRequests),
              (std::vector<std::string>{"S1P1", "S1P2", "S2P1", "S1P2"}));
    EXPECT_EQ(playlists.current, 2);
    EXPECT_EQ(playlists.currentUuid, "u1-2");

    const std::size_t before = mLoads.mRequests.size();
    mController->SelectPresetAtStep({1, 0.0f});
    // Only the sign counts in playlist mode: -4 from entry 4 goes back a single preset, over the
    // title at 3, to entry 2.
    mController->SelectPresetAtStep({-4, 0.0f});
    EXPECT_EQ(LoadedNames(mLoads.mRequests, before), (std::vector<std::string>{"S2P1", "S1P2"}));
    // Entry 0 is a song's title and no preset. A step of zero then only moves the focus to entry
    // 1.
    playlists.current = 0;
    mController->SelectPresetAtStep({0, 0.0f});
    EXPECT_EQ(playlists.focused, 1) << "no valid current preset: the focus goes to the first";
    EXPECT_FALSE(mController->OpenPlaylistAt(-1));
    EXPECT_FALSE(mController->OpenPlaylistAt(2));
    EXPECT_TRUE(mController->OpenPlaylistAt(1));
    EXPECT_EQ(playlists.currentPlaylist, "Rehearsal");

    // A whole-preset load drops the playlist's entry selection.
    FillPlaylistInMemory(playlists, {2, 2}, &menu, false);
    playlists.current = 2;
    playlists.currentUuid = "u1-2";
    // Loading part 1 leaves the rest of the preset in place, so the playlist entry still describes
    // what is playing; the load of part 0 below replaces the whole preset and clears it.
    ASSERT_TRUE(mController->LoadPresetFromPath(0, 1, "", 1));
    EXPECT_EQ(playlists.current, 2);
    ASSERT_TRUE(mController->LoadPresetFromPath(0, 0, "/x", 1));
    EXPECT_EQ(playlists.current, -1);
    EXPECT_EQ(playlists.currentUuid, "");
}

TEST_F(BrowserLoadingTest, SearchInfoLineAndResultListPreferences)
{
    // The text is empty already, so there is no change to log as a usage event.
    mController->SetSearchText("");
    EXPECT_TRUE(mLoads.mUsage.empty());
    mController->SetSearchText("o'hara \"pad\"");
    EXPECT_EQ(mController->mModel.mSearchText, "o'hara \"pad\"");
    EXPECT_EQ(mLoads.mUsage, std::vector<std::string>{"Filter/Search/\"o'hara \\\"pad\\\"\"/1"});

    mView.mCalls.clear();
    mController->mInfoHighlight = true;
    mController->ShowInfoMessage("Loaded");
    mController->SetInfoState(2);
    EXPECT_EQ(mController->mInfoText, "Loaded");
    EXPECT_EQ(mController->mInfoState, 2);

    // With no preferences set, just the featured column is set, to its default of 1. The second
    // call passes on all three values.
    mController->ApplyResultListPreferences();
    mLoads.mPreferences = {{"Pref_presetbrowserresultlist_column2_type", "3"},
                           {"Pref_presetbrowserresultlist_favorites", "1"},
                           {"Pref_presetbrowserresultlist_featured", "0"}};
    mController->ApplyResultListPreferences();
    mLoads.mPreferences = {{"Pref_presetbrowserresultlist_column2_type", "-7"},
                           {"Pref_presetbrowserresultlist_favorites", "nonsense"}};
    mController->ApplyResultListPreferences();
    // The last three calls come from the faulty preferences: the column type -7 becomes 0, the
    // text that is no number turns the liked column off, and the missing featured value falls back
    // to 1.
    EXPECT_EQ(mView.mCalls, (std::vector<std::string>{"Info Loaded 1", "InfoState 2", "Featured 1",
                                                      "Column2 3", "Liked 1", "Featured 0",
                                                      "Column2 0", "Liked 0", "Featured 1"}));
}
} // namespace

namespace
{
// The flag tells whether the step comes from the hardware. With one song both kinds of step move
// by entry, since there is no other song to go to; with more songs a step on screen moves to the
// first preset of the next or previous song.
TEST_F(BrowserLoadingTest, PreviousAndNextInPlaylistModeStepEntriesOrSongs)
{
    PlaylistController& playlists = InstallPlaylistController(*mController);
    RecordingPlaylistsMenu menu;
    // A single song: entries 0 Song 1, 1 S1P1, 2 S1P2, 3 S1P3.
    FillPlaylistInMemory(playlists, {3}, &menu);
    playlists.current = 2;

    mController->SelectPrevious(false);
    mController->SelectNext(false);
    // Browsing the filters with a single song: still entries.
    mController->mBrowsingFilters = true;
    mController->SelectNext(false);
    mController->SelectPrevious(true);
    EXPECT_EQ(LoadedNames(mLoads.mRequests),
              (std::vector<std::string>{"S1P1", "S1P2", "S1P3", "S1P2"}));

    // Two songs or more: whole songs on screen, entries from the hardware.
    FillPlaylistInMemory(playlists, {2, 2, 1}, &menu);
    // The entries are 0 Song 1, 1 S1P1, 2 S1P2, 3 Song 2, 4 S2P1, 5 S2P2, 6 Song 3 and 7 S3P1.
    // Three steps by song from entry 1 load 4, 7 and, wrapping round, 1; the step back wraps to 7.
    playlists.current = 1;
    std::size_t before = mLoads.mRequests.size();
    mController->SelectNext(false);
    mController->SelectNext(false);
    mController->SelectNext(false);
    mController->SelectPrevious(false);
    // Entry steps do not wrap: after entry 7 there is none, so no fifth load is made.
    mController->SelectNext(true);
    EXPECT_EQ(LoadedNames(mLoads.mRequests, before),
              (std::vector<std::string>{"S2P1", "S3P1", "S1P1", "S3P1"}))
        << "the last hardware step finds no preset after the last one";

    // Nothing is current: Previous finds no entry before it.
    before = mLoads.mRequests.size();
    playlists.current = -1;
    mController->SelectPrevious(true);
    EXPECT_EQ(mLoads.mRequests.size(), before);
}
} // namespace

namespace
{
// A pending song narrows the slots to that song's presets. Once a playlist is opened no song is
// pending, and the slots run through the presets of the whole playlist.
TEST_F(BrowserLoadingTest, PlaylistSlotsFollowThePendingSongAndTheSelectedEntry)
{
    PlaylistController& playlists = InstallPlaylistController(*mController);
    RecordingPlaylistsMenu menu;
    // Entries: 0 Song 1, 1-3 its presets, 4 Song 2, 5-7 its presets.
    FillPlaylistInMemory(playlists, {3, 3}, &menu);

    // A playlist without entries offers none, whatever song is pending.
    playlists.entries.clear();
    EXPECT_TRUE(mController->SetPendingPlaylistIndex(1));
    EXPECT_FALSE(mController->IsPlaylistEntryAvailable(0));

    FillPlaylistInMemory(playlists, {3, 3}, &menu);
    for (const std::int32_t song : {-1, 2, 1000})
        EXPECT_FALSE(mController->SetPendingPlaylistIndex(song)) << song;
    // The value comes from the accepted call above; neither the three refused indices nor filling
    // the playlist again touched it.
    EXPECT_EQ(playlists.startSong, 1) << "a refused index keeps the pending song";
    EXPECT_TRUE(mController->IsPlaylistEntryAvailable(2));
    // The pending song has three presets, so its slots are 0 to 2.
    EXPECT_FALSE(mController->IsPlaylistEntryAvailable(3));
    EXPECT_FALSE(mController->IsPlaylistEntryAvailable(-1));
    ASSERT_TRUE(mController->OpenPlaylistAt(0));
    EXPECT_EQ(playlists.startSong, -1);
    // Two songs of three presets give slots 0 to 5. The song titles are not counted, although they
    // take up entries 0 and 4.
    EXPECT_TRUE(mController->IsPlaylistEntryAvailable(5)) << "positions count from the first song";
    EXPECT_FALSE(mController->IsPlaylistEntryAvailable(6));

    // In playlist mode the selection is the playlist's entry, and so is what loads.
    MakeRows();
    MakeCurrent(4);
    playlists.current = 2;
    EXPECT_EQ(mController->GetSelectedPresetId().name, "S1P2");
    // Before the first entry, on a song's title, one past the last entry (7) and far beyond it:
    // none of these is a preset, so the selected identity is empty.
    for (const std::int32_t entry : {-1, 0, 8, 99})
    {
        playlists.current = entry;
        EXPECT_EQ(mController->GetSelectedPresetId().name, "") << entry;
    }
    playlists.current = 3;
    // From entry 3 the step passes the title at 4 and loads entry 5, S2P1. StepAndLoad then loads
    // the selected entry, which is the same one, so the name appears twice.
    mController->StepAndLoad(1);
    EXPECT_EQ(LoadedNames(mLoads.mRequests), (std::vector<std::string>{"S2P1", "S2P1"}));
    // The result rows keep their own current row while the playlist is in charge, which is why row
    // 4 is selected again as soon as that mode ends.
    EXPECT_EQ(mController->mModel.mCurrentRow, 4);

    // Outside playlist mode the result rows are back.
    playlists.menuShowsCurrent = false;
    EXPECT_EQ(mController->GetSelectedPresetId().name, "Row 4");
    mController->LoadSelectedPreset();
    EXPECT_EQ(mLoads.mRequests.size(), 3u);
}
} // namespace
