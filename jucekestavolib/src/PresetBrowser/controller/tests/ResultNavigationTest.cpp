/*
 * Drives a preset browser controller by hand and checks how it steps through the result rows, what
 * it announces and what one timer tick does. NavigationController replaces refiltering,
 * refreshing, loading and announcing with recorders, so the tests read counts and lists where the
 * real steps would run. A tick is a direct call of timerCallback, and the tests that start a
 * population wait for its task first, so that the tick finds it finished. Controllers made over
 * the same catalogue path share its stored status values, which is how one instance learns what
 * another has done.
 */
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetsRootBuilder.h"
#include "RecordingBrowserViews.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
/** A preset manager that counts the catalogue-changed notices. */
class CatalogueWatchingPresetManager : public UsageRecordingPresetManager
{
public:
    void OnCatalogueChanged() override { ++mCatalogueChanges; }

    // Separates the end of another instance's population, which raises it to 1, from a mere change
    // of the update counter, which leaves it at 0.
    int mCatalogueChanges = 0;
};

/** A browser controller whose later parts record their calls. */
class NavigationController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    // Does not call the base, so a test sees that a refilter was asked for but gets no rows from
    // it.
    void Refilter(bool refilterResults) override
    {
        ++mRefilters;
        mLastRefilterResults = refilterResults;
    }

    void RefreshAll() override { ++mRefreshes; }

    void LoadSelectedPreset() override
    {
        // The pending row is read during the call, so the list tells which row the controller
        // meant to load at that moment.
        mLoads.push_back(mModel.mPendingRow);
        // LoadFirstResult has dropped the flag again by the time it returns, so its value has to
        // be copied while the load is running.
        mLoadingWhileLoaded = mLoadingFirstResult;
    }

    void PostAnnouncement(const std::string& text) override { mAnnouncements.push_back(text); }

    int mRefilters = 0;
    // Starts as true, so that the false expected after a refresh request can only come from a
    // recorded call.
    bool mLastRefilterResults = true;
    int mRefreshes = 0;
    std::vector<std::int32_t> mLoads;
    bool mLoadingWhileLoaded = false;
    std::vector<std::string> mAnnouncements;
};

class ResultNavigationTest : public ::testing::Test, public ControllerTestBase
{
protected:
    // The controller keeps company with the fixture's watcher by address; tests hold the
    // controller as a local, so it goes before the watcher does.
    std::unique_ptr<NavigationController> MakeNavigationController()
    {
        return std::make_unique<NavigationController>(mCatalogue.CataloguePath(), &mWatcher,
                                                      std::vector<std::string>{"Veltrane V2"});
    }

    /** Three result rows "A", "B", "C" of pack "Mine". */
    static void FillRows(PresetBrowserController& controller, int count = 3)
    {
        for (int index = 0; index < count; ++index)
        {
            PresetResultRow row;
            // Index 0 gives "A" with key 1 and index 2 gives "C" with key 3: keys run one ahead of
            // the row numbers, so a mix-up of the two shows.
            row.id.name = std::string(1, static_cast<char>('A' + index));
            row.id.pack = "Mine";
            row.id.instrumentId = 12;
            row.key = index + 1;
            // The path ends in the row's name and is thus different for each row, which the
            // selection by path relies on.
            row.path = "/presets/Veltrane V2/User/Mine/" + row.id.name;
            controller.mModel.mResultRows.push_back(row);
        }
    }

    CatalogueWatchingPresetManager mWatcher;
};

TEST_F(ResultNavigationTest, AnEmptyListMovesNowhere)
{
    auto controller = MakeNavigationController();
    // Even with wrapping allowed there is no row to wrap to, so the answer is -1 as at an end of
    // the list without wrapping.
    EXPECT_EQ(controller->SelectNextResult(true), -1);
    EXPECT_EQ(controller->SelectPreviousResult(true), -1);
}

// One step from a known row. The returned row and the current row are kept apart because they
// differ when a step is refused: the return value is -1 while the current row stays where it was.
struct ResultStepCase
{
    const char* label;
    /** Row current before the step; -1: a preset none of the rows holds. */
    int from;
    bool next;
    bool wrap;
    int expected;
    /** The current row afterwards. */
    int current;
};

// FillRows gives rows 0 to 2. Next from row 2 returns -1 without wrap and 0 with it; previous from
// row 0 returns -1 or 2. If the current preset is in none of the rows, both directions land on row
// 0, even without wrap.
constexpr ResultStepCase kStepCases[] = {
    {"NextInTheMiddle", 0, true, false, 1, 1},
    {"NextAtTheLastRowWithoutWrap", 2, true, false, -1, 2},
    {"NextAtTheLastRowWraps", 2, true, true, 0, 0},
    {"PreviousInTheMiddle", 2, false, false, 1, 1},
    {"PreviousAtTheFirstRowWithoutWrap", 0, false, false, -1, 0},
    {"PreviousAtTheFirstRowWraps", 0, false, true, 2, 2},
    {"NextFromAPresetNotAmongTheRows", -1, true, false, 0, 0},
    {"PreviousFromAPresetNotAmongTheRows", -1, false, false, 0, 0},
};

class ResultStepTest : public ResultNavigationTest,
                       public ::testing::WithParamInterface<ResultStepCase>
{
};

TEST_P(ResultStepTest, StepsThroughTheRows)
{
    const ResultStepCase& param = GetParam();
    auto controller = MakeNavigationController();
    RecordingBrowserView view;
    controller->mBrowserView = &view;
    FillRows(*controller);
    if (param.from >= 0)
    {
        const PresetResultRow row = controller->mModel.mResultRows[param.from];
        controller->SelectResultRow(row, row.path);
    }
    else
    {
        // Changes the identity of the current preset only; no row carries the name "Elsewhere", so
        // the step has no starting row.
        controller->mModel.mCurrentPreset.name = "Elsewhere";
        controller->mModel.mCurrentPreset.pack = "Other";
    }
    // Forgets what the set-up may have recorded, so the checks below see the step alone.
    view.mSelectedResults.clear();

    const std::int32_t result = param.next ? controller->SelectNextResult(param.wrap)
                                           : controller->SelectPreviousResult(param.wrap);

    EXPECT_EQ(result, param.expected);
    EXPECT_EQ(controller->mModel.mCurrentRow, param.current);
    // Checked for refused steps too: "Next" at row 2 without wrap must leave "C" as the current
    // preset.
    EXPECT_EQ(controller->mModel.mCurrentPreset.name,
              controller->mModel.mResultRows[param.current].id.name);
    // A refused step must not tell the view to select anything, not even the row that is already
    // current.
    if (param.expected >= 0)
        EXPECT_EQ(view.mSelectedResults, std::vector<std::int32_t>{param.expected});
    else
        EXPECT_TRUE(view.mSelectedResults.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

TEST_F(ResultNavigationTest, APathSelectsItsRowOrClearsTheCurrentPreset)
{
    auto controller = MakeNavigationController();
    RecordingBrowserView view;
    controller->mBrowserView = &view;
    FillRows(*controller);
    EXPECT_TRUE(controller->SelectResultByPath("/presets/Veltrane V2/User/Mine/B"));
    EXPECT_EQ(controller->mModel.mCurrentRow, 1);
    EXPECT_EQ(controller->mModel.mCurrentPreset.name, "B");
    // No row has this path, so the call fails, empties the current preset's name and passes -1 to
    // the view, the second entry in the list below.
    EXPECT_FALSE(controller->SelectResultByPath("/presets/Veltrane V2/User/Mine/Z"));
    EXPECT_TRUE(controller->mModel.mCurrentPreset.name.empty());
    EXPECT_EQ(view.mSelectedResults, (std::vector<std::int32_t>{1, -1}));
}

TEST_F(ResultNavigationTest, TheFirstResultIsLoadedOnlyWhenThereIsOne)
{
    auto controller = MakeNavigationController();
    // With no rows the load must not be reached and the loading flag must not be left set.
    controller->LoadFirstResult();
    EXPECT_TRUE(controller->mLoads.empty());
    EXPECT_FALSE(controller->mLoadingFirstResult);

    FillRows(*controller);
    controller->LoadFirstResult();
    EXPECT_EQ(controller->mLoads, std::vector<std::int32_t>{0});
    EXPECT_TRUE(controller->mLoadingWhileLoaded);
    EXPECT_FALSE(controller->mLoadingFirstResult);
}

TEST_F(ResultNavigationTest, AtMostOneSelectedResult)
{
    auto controller = MakeNavigationController();
    // Without a view there is no selection to ask for, which counts as at most one.
    EXPECT_TRUE(controller->HasAtMostOneSelectedResult()) << "no view";
    RecordingBrowserView view;
    controller->mBrowserView = &view;
    // The entries are row numbers, so {2} is one selected row and not two.
    view.mSelectedRows = {2};
    EXPECT_TRUE(controller->HasAtMostOneSelectedResult());
    view.mSelectedRows = {0, 2};
    EXPECT_FALSE(controller->HasAtMostOneSelectedResult());
    // Two selected rows do not by themselves turn the playlist mode on.
    EXPECT_FALSE(controller->IsPlaylistModeActive());
}

TEST_F(ResultNavigationTest, BrowsingAnnouncesTheCategoryOnceAndTheCountOnPresetNodes)
{
    auto controller = MakeNavigationController();
    FillRows(*controller);
    // The first text is the chosen entry and the second its category. The category is spoken only
    // when it differs from the one before: "Pad" brings "Browsing Types, Pad", then "Lead" comes
    // alone, and "Types" is named again once "Banks" has come between.
    controller->AnnounceBrowsing({"Pad", "Types"});
    controller->AnnounceBrowsing({"Lead", "Types"});
    // While this node is current the text also carries the number of result rows, 3 from FillRows;
    // with the types node further down it does not.
    Subvisitable banks("Banks", 5, nullptr, nullptr, nullptr);
    controller->mCurrentNode = &banks;
    controller->AnnounceBrowsing({"Mine", "Banks"});
    Subvisitable types("Types", 6, nullptr, nullptr, nullptr);
    controller->mCurrentNode = &types;
    controller->AnnounceBrowsing({"Bass", "Types"});
    // The nodes are locals declared after the controller and so are destroyed before it; clearing
    // the pointer keeps it from outliving them.
    controller->mCurrentNode = nullptr;
    EXPECT_EQ(controller->mAnnouncements,
              (std::vector<std::string>{"Browsing Types, Pad", "Lead",
                                        "Browsing Banks, 3presets, Mine", "Browsing Types, Bass"}));
    // The hardware browse texts take the same road to the screen reader.
    controller->AnnounceToScreenReader("Select Pad");
    EXPECT_EQ(controller->mAnnouncements.back(), "Select Pad");
}

TEST_F(ResultNavigationTest, AFinishedPopulationIsCompletedAtTheNextTick)
{
    auto controller = MakeController();
    controller->Init(true);
    ASSERT_TRUE(controller->mPopulationTask.valid());
    // Without the wait the tick could come while the task is still running and would then have
    // nothing to complete.
    controller->mPopulationTask.wait();
    controller->timerCallback(0);
    EXPECT_EQ(controller->mCompletions, 1);
    EXPECT_EQ(controller->getTimerInterval(0), PresetBrowserController::kPollingTimerMs);
}

TEST_F(ResultNavigationTest, AnExceptionOfThePopulationIsLoggedAndTheTimerKeepsRunning)
{
    auto controller = MakeNavigationController();
    // Thrown on the population's task, the exception is held there; waiting does not raise it, and
    // it surfaces only when the tick takes the result.
    controller->mPopulationProbe = [] { throw std::runtime_error("the disk is gone"); };
    controller->Init(true);
    ASSERT_TRUE(controller->mPopulationTask.valid());
    controller->mPopulationTask.wait();
    LogCapture capture;
    controller->timerCallback(0);
    EXPECT_TRUE(capture.Contains(
        "database", LogLevel::Error,
        "Exception caught in PresetBrowserController::timerCallback: the disk is gone"))
        << capture.Dump();
    EXPECT_TRUE(controller->isTimerRunning(0));
    // Taking the result leaves the future invalid, so a later tick does not ask for it a second
    // time.
    EXPECT_FALSE(controller->mPopulationTask.valid()) << "not taken again";
}

TEST_F(ResultNavigationTest, ARefreshRequestRefiltersAndRefreshesTheResults)
{
    PresetsRootBuilder(mCatalogue.PresetsRoot()).WriteBankPreset("User", "Mine", "Warm", false);
    auto controller = MakeNavigationController();
    controller->populateDatabase();
    controller->mRefreshRequested = true;
    controller->timerCallback(0);
    EXPECT_GE(controller->mRefilters, 1);
    EXPECT_FALSE(controller->mLastRefilterResults);
    EXPECT_FALSE(controller->mRefreshRequested.load());
    // Refilter only records in this controller, so the row cannot have come from that call.
    ASSERT_EQ(controller->mModel.mResultRows.size(), 1u) << "the result query ran";
    EXPECT_EQ(controller->mModel.mResultRows[0].id.name, "Warm");
}

TEST_F(ResultNavigationTest, AnotherInstancesCounterMakesThisOneRefilterOnce)
{
    auto controller = MakeNavigationController();
    auto other = MakeNavigationController();
    other->mModel.SetStatus("UpdateCounter", "4");
    // The remembered value equals the stored one, so the first tick sees no change.
    controller->mLastUpdateCounter = "4";
    controller->timerCallback(0);
    EXPECT_EQ(controller->mRefilters, 0) << "an unchanged counter does nothing";

    // Raises the stored counter from 4 to 5. The next tick sees 5 against the remembered 4,
    // refilters and remembers 5, so the tick after that is quiet again.
    other->IncrementUpdateCounter();
    controller->timerCallback(0);
    EXPECT_EQ(controller->mRefilters, 1);
    EXPECT_EQ(controller->mLastUpdateCounter, "5");
    controller->timerCallback(0);
    EXPECT_EQ(controller->mRefilters, 1);
    EXPECT_EQ(mWatcher.mCatalogueChanges, 0);
}

TEST_F(ResultNavigationTest, TheOtherPopulationsEndEndsTheWait)
{
    auto controller = MakeNavigationController();
    controller->mModel.SetStatus("UpdateCounter", "0");
    controller->mModel.SetStatus("DBUpdate", "1");
    // The waiting state is set by hand together with the stored "DBUpdate" value, so no second
    // population has to run.
    controller->mWaitingForOtherPopulation = true;
    controller->mPopulating = true;
    controller->timerCallback(0);
    EXPECT_TRUE(controller->mWaitingForOtherPopulation.load()) << "still populating";

    // Once the stored value is "0", one tick drops both flags and notifies the preset manager
    // once, with no refilter of its own.
    controller->mModel.SetStatus("DBUpdate", "0");
    controller->timerCallback(0);
    EXPECT_FALSE(controller->mWaitingForOtherPopulation.load());
    EXPECT_FALSE(controller->mPopulating.load());
    EXPECT_EQ(mWatcher.mCatalogueChanges, 1);
    EXPECT_EQ(controller->mRefilters, 0);
}

TEST_F(ResultNavigationTest, OtherTimersAreIgnored)
{
    auto controller = MakeNavigationController();
    controller->mRefreshRequested = true;
    // The pending request is the probe: a tick of timer 0 would have consumed it, while timer 1
    // must leave it set.
    controller->timerCallback(1);
    EXPECT_TRUE(controller->mRefreshRequested.load());
    EXPECT_FALSE(controller->isTimerRunning(0));
}
} // namespace

TEST(AccessibilityAnnouncementTest, TextsGoToTheScreenReaderOnlyWhenSwitchedOn)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The switch belongs to no object and outlasts this test, so it is set explicitly at the start
    // and turned off again at the end.
    SetAccessibilityAnnouncementsEnabled(false);
    EXPECT_FALSE(PostAccessibilityAnnouncement("Browsing Types, Pad"));
    SetAccessibilityAnnouncementsEnabled(true);
    EXPECT_TRUE(AreAccessibilityAnnouncementsEnabled());
    EXPECT_TRUE(PostAccessibilityAnnouncement("Browsing Types, Pad"));
    EXPECT_FALSE(PostAccessibilityAnnouncement("")) << "nothing to say";
    SetAccessibilityAnnouncementsEnabled(false);
}
