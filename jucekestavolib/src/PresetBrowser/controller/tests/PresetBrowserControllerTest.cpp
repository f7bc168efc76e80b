/*
 * Drives a browser controller on a catalogue file to check when it fills the catalogue, when it
 * waits for another instance, and how it sets up and releases its filters. Instances agree through
 * the DBUpdate row, which the tests write beforehand or share between two controllers: "1" during
 * a fill, "0" after a finished one, kPopulationIncomplete after one that stopped short. A probe
 * that loops until mStopRequested is set holds a background fill still for as long as a test
 * needs. Timer ticks are mostly called by hand, and destroying the controller is itself a tested
 * step, because it stops the task and waits for it.
 */
#include "PresetBrowser/controller/PresetBrowserController.h"

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "RecordingBrowserViews.h"
#include "RecordingFilledComponent.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
// Adds nothing to its bases; GoogleTest builds a new fixture object for each test, so no
// controller or catalogue object is carried from one test to the next.
class PresetBrowserControllerTest : public ::testing::Test, public ControllerTestBase
{
};

/** One start-up against a "DBUpdate" row written by another instance. */
struct StartUpCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    /** Row value; nullptr for no row. */
    const char* value;
    /** Seconds since the row was written (negative: in the future); ignored with a time text. */
    std::int64_t age;
    /** A time text written instead of a number, when not null. */
    const char* timeText;
    // Passed to Init: true runs the population as a task, false runs it inside the call.
    bool inBackground;
    bool populates;
};

// The ages lie on both sides of the limits: a "1" is respected at 60 seconds and abandoned at 121,
// a "0" holds off a new fill at 5 seconds and no longer at 11. The idle limit counts only for a
// background start, since the same 5-second row populates when Init is synchronous. A time that is
// no number counts as zero, which is long past either limit.
constexpr StartUpCase kStartUpCases[] = {
    {"NoRowPopulatesInTheBackground", nullptr, 0, nullptr, true, true},
    {"MarkOf60SecondsWaits", "1", 60, nullptr, true, false},
    {"MarkOf121SecondsIsAbandoned", "1", 121, nullptr, true, true},
    {"IdleFor5SecondsSkips", "0", 5, nullptr, true, false},
    {"IdleFor11SecondsPopulates", "0", 11, nullptr, true, true},
    {"SynchronousIdleFor5SecondsPopulates", "0", 5, nullptr, false, true},
    {"MarkFarInTheFutureIsAbandoned", "1", -1000000, nullptr, true, true},
    {"UnreadableMarkTimeReadsAsZero", "1", 0, "soon", true, true},
    {"UnreadableIdleTimeReadsAsZero", "0", 0, "later", true, true},
    {"IncompleteMarkOf1SecondPopulates", "", 1, nullptr, true, true},
    {"SynchronousIncompleteMarkPopulates", "", 1, nullptr, false, true},
};

// TEST_P needs a fixture derived from TestWithParam, so the start-up cases cannot share the plain
// fixture above.
class PresetBrowserControllerStartUpTest : public ::testing::TestWithParam<StartUpCase>,
                                           public ControllerTestBase
{
};
} // namespace

TEST_P(PresetBrowserControllerStartUpTest, StatusExchangeDecidesThePopulation)
{
    const StartUpCase& param = GetParam();
    if (param.value != nullptr)
    {
        // The age is subtracted from the present: 60 gives a mark one minute old, and -1000000
        // gives one that lies in the future.
        const std::string time = param.timeText != nullptr
                                     ? std::string(param.timeText)
                                     : std::to_string(NowSeconds() - param.age);
        WritePopulationStatus(param.value, time);
    }
    auto controller = MakeController();
    // Atomic because a background population calls the probe from the task while the test reads
    // the count.
    std::atomic<int> populations{0};
    // Has to be set before Init, because a synchronous start has already run its population when
    // Init returns.
    controller->mPopulationProbe = [&populations] { ++populations; };
    controller->Init(param.inBackground);

    // A skipped fill and a fill left to another instance both arm the waiting timer; only the
    // status row and mPopulating tell them apart.
    if (!param.populates)
    {
        EXPECT_FALSE(controller->mPopulationTask.valid());
        EXPECT_TRUE(controller->mWaitingForOtherPopulation.load());
        EXPECT_TRUE(controller->isTimerRunning(0));
        EXPECT_EQ(controller->getTimerInterval(0), PresetBrowserController::kWaitingTimerMs);
        // Building a string from a null value would be undefined. The one row with a null value
        // populates and so never gets here; a new case with no row and no population would need
        // its own branch.
        if (std::string(param.value) == "0")
        {
            EXPECT_EQ(StatusValue("DBUpdate"), "0") << "the lock is not left at 1";
            EXPECT_FALSE(controller->mPopulating.load()) << "nothing to wait for";
        }
        else
        {
            EXPECT_EQ(StatusValue("DBUpdate"), "1");
            EXPECT_TRUE(controller->mPopulating.load());
        }
        return;
    }
    if (param.inBackground)
    {
        ASSERT_TRUE(controller->mPopulationTask.valid());
        EXPECT_TRUE(controller->isTimerRunning(0));
        EXPECT_EQ(controller->getTimerInterval(0), PresetBrowserController::kPopulatingTimerMs);
        // Waits for the task and rethrows anything it threw, so the status checks below see the
        // state after the fill.
        controller->mPopulationTask.get();
        EXPECT_EQ(populations.load(), 1);
    }
    else
    {
        EXPECT_FALSE(controller->mPopulationTask.valid()) << "the population ran inside Init";
        EXPECT_FALSE(controller->isTimerRunning(0));
    }
    // Both ways of populating end in the same state: nothing pending, and the row back at "0" for
    // the next instance.
    EXPECT_FALSE(controller->mPopulating.load());
    EXPECT_FALSE(controller->mWaitingForOtherPopulation.load());
    EXPECT_EQ(StatusValue("DBUpdate"), "0");
    EXPECT_EQ(StatusValue("UpdateCounter"), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetBrowserControllerStartUpTest,
                         ::testing::ValuesIn(kStartUpCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

TEST_F(PresetBrowserControllerTest, SecondInstanceWaitsWhileTheFirstPopulates)
{
    auto first = MakeController();
    std::atomic<bool> entered{false};
    PresetBrowserController* firstPointer = first.get();
    // Keeps the first fill running until its controller is told to stop. The raw pointer stays
    // valid because the destructor waits for the task before the object goes.
    first->mPopulationProbe = [&entered, firstPointer]
    {
        entered = true;
        while (!firstPointer->mStopRequested.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    first->Init(true);
    // Only once the probe has been entered is the first instance sure to be in the middle of its
    // fill when the second one starts.
    while (!entered.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto second = MakeController();
    second->Init(true);
    EXPECT_FALSE(second->mPopulationTask.valid());
    EXPECT_TRUE(second->mWaitingForOtherPopulation.load());
    EXPECT_TRUE(second->mPopulating.load());
    EXPECT_EQ(second->getTimerInterval(0), PresetBrowserController::kWaitingTimerMs);

    // Destruction sets the stop flag, which lets the probe return, and the fill ends unfinished.
    first.reset();
    EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete)
        << "a stopped population never marks the catalogue complete";

    // The waiting instance sees the mark on its next tick and goes on with the fill itself.
    second->timerCallback(0);
    ASSERT_TRUE(second->mPopulationTask.valid()) << "the waiting instance took the fill over";
    EXPECT_EQ(StatusValue("DBUpdate"), "1");
    second->mPopulationTask.wait();
    // The first tick started the fill; this one finds the task ended, takes its result and reports
    // the completion.
    second->timerCallback(0);
    EXPECT_EQ(second->mCompletions, 1);
    EXPECT_FALSE(second->mWaitingForOtherPopulation.load());
    EXPECT_FALSE(second->mPopulating.load());
    EXPECT_EQ(StatusValue("DBUpdate"), "0");
}

TEST_F(PresetBrowserControllerTest, AWaitingInstanceLeavesAFillAnotherOneClaimedFirst)
{
    // A fresh "1" written by hand stands for another instance in the middle of its fill, so no
    // second controller is needed.
    WritePopulationStatus("1", std::to_string(NowSeconds()));
    auto waiting = MakeController();
    waiting->Init(true);
    ASSERT_TRUE(waiting->mWaitingForOtherPopulation.load());
    // The other instance stopped, and a third one claimed the fill before this one's tick.
    WritePopulationStatus(PresetBrowserController::kPopulationIncomplete,
                          std::to_string(NowSeconds()));
    // Called directly in place of a timer tick. The incomplete mark is free to claim, so this
    // instance starts the fill.
    waiting->TakeOverPopulation();
    ASSERT_TRUE(waiting->mPopulationTask.valid());
    waiting->mPopulationTask.wait();

    WritePopulationStatus("1", std::to_string(NowSeconds()));
    auto late = MakeController();
    late->Init(true);
    // The mark still reads "1" at this call, so the claim has to fail and the controller has to go
    // on waiting.
    late->TakeOverPopulation();
    EXPECT_FALSE(late->mPopulationTask.valid()) << "the mark reads 1: someone else fills";
    EXPECT_TRUE(late->mWaitingForOtherPopulation.load());
}

TEST_F(PresetBrowserControllerTest, AnEndedPopulationCompletesAtOnceNotAtTheTimersNextTick)
{
    auto controller = MakeController();
    controller->Init(true);
    ASSERT_TRUE(controller->mPopulationTask.valid());
    // wait() leaves the result in the future, whereas get() would take it and leave nothing for
    // the completion to collect.
    controller->mPopulationTask.wait();
    // The timer first ticks after a second; the task's own message comes before.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    // The loop ran for 300 ms, short of the timer's first tick at one second, so this completion
    // can only come from the task's message.
    EXPECT_EQ(controller->mCompletions, 1);
    EXPECT_FALSE(controller->mPopulationTask.valid()) << "the result was taken";
    // A controller gone before the message is delivered is not touched.
    controller.reset();
    // The fill above has just left a fresh "0", which would make the next background start skip. A
    // very old time makes it populate again.
    WritePopulationStatus("0", "1");
    auto gone = MakeController();
    gone->Init(true);
    ASSERT_TRUE(gone->mPopulationTask.valid());
    gone->mPopulationTask.wait();
    // The task has ended but the message loop has not run since, so its message can still be
    // queued when the controller goes. The loop below then delivers it; the check is that nothing
    // crashes.
    gone.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
}

TEST_F(PresetBrowserControllerTest, FailingStatusExchangeStillSetsUpTheFilters)
{
    // The folder in this path does not exist, so the catalogue cannot open. The fixture's own
    // folder name keeps the path distinct from that of other runs.
    const std::string relative =
        "veltrane-unloaded-" + mCatalogue.Folder().Path().filename().string();
    LogCapture capture;
    CountingBrowserController controller(relative + "/db.db3", &mManager, {"Veltrane V2"});
    ASSERT_FALSE(controller.mModel.mCatalogue.IsLoaded());
    controller.Init(true);
    EXPECT_FALSE(controller.mPopulationTask.valid());
    // A status exchange that fails is handled like a fill by someone else: no task, the waiting
    // timer, and mPopulating set.
    EXPECT_EQ(controller.getTimerInterval(0), PresetBrowserController::kWaitingTimerMs);
    EXPECT_TRUE(controller.mPopulating.load());
    EXPECT_EQ(controller.mPacksController.mTableName, "Packs");
    EXPECT_EQ(controller.mPacksController.mBrowserController, &controller);
    EXPECT_EQ(controller.mBrowserBanksController.mDisplayName, "Banks");
    // The failed start must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists(relative));
}

TEST_F(PresetBrowserControllerTest, DestructionWaitsForABlockedPopulation)
{
    auto controller = MakeController();
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};
    PresetBrowserController* pointer = controller.get();
    controller->mPopulationProbe = [&entered, &left, pointer]
    {
        entered = true;
        while (!pointer->mStopRequested.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Set as the probe's last step, so a destructor that returned without waiting would most
        // likely find it still false.
        left = true;
    };
    controller->Init(true);
    while (!entered.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(left.load());

    // The explicit reset matters beyond the check: both flags are declared after the controller
    // and would be destroyed before it, while the probe still writes to one of them.
    controller.reset();
    EXPECT_TRUE(left.load()) << "the destructor waited for the task";
    EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete);
}

TEST_F(PresetBrowserControllerTest, ExceptionOfTheTaskDoesNotEndDestruction)
{
    LogCapture capture;
    auto controller = MakeController();
    controller->mPopulationProbe = [] { throw std::runtime_error("scan failed"); };
    controller->Init(true);
    // wait() does not rethrow; get() would raise the task's exception here in the test.
    controller->mPopulationTask.wait();
    EXPECT_EQ(StatusValue("DBUpdate"), PresetBrowserController::kPopulationIncomplete)
        << "a task that failed before its fill leaves no mark that others wait for";
    EXPECT_FALSE(controller->mPopulating.load());
    // The exception is still stored in the future at this point. It has to end as a logged
    // warning, because one that left the destructor would terminate the program.
    EXPECT_NO_THROW(controller.reset());
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Warning, "scan failed"))
        << capture.Dump();
}

TEST_F(PresetBrowserControllerTest, MembersStartWithTheirValues)
{
    // Init is not called, so these are the values that construction alone gives.
    auto controller = MakeController();
    EXPECT_EQ(controller->mInstrumentKey, 12);
    EXPECT_FALSE(controller->mVariationFolders);
    EXPECT_EQ(controller->mLastUpdateCounter, "0");
    EXPECT_TRUE(controller->mCatalogueExisted);
    EXPECT_EQ(controller->mRootNode.mName, "Root");
    EXPECT_EQ(controller->mRootNode.mKind, 5);
    EXPECT_EQ(controller->mRootNode.mSelectedIndex, 0);
    EXPECT_EQ(controller->mCurrentNode, nullptr);
    EXPECT_EQ(controller->mDatabasePath, mCatalogue.CataloguePath());
    EXPECT_FALSE(controller->mSubtypesController.mEmptyNameCounts);
    EXPECT_TRUE(controller->mVariationsController.mUseDisplayName);
    EXPECT_NE(controller->mTagMenu, nullptr);
    EXPECT_EQ(controller->mPlaylistController, nullptr) << "made by Init";
}

TEST_F(PresetBrowserControllerTest, InitGivesEveryFilterItsSettings)
{
    auto controller = MakeController();
    controller->Init(false);

    struct Expected
    {
        SmartFilledController* filter;
        const char* table;
        const char* column;
        const char* display;
        const char* alias;
        bool sorted;
        bool multi;
    };

    // Two filters list the banks with the same settings. Characteristics is the only one that
    // allows several selections, and it has no preset column, because a preset can have several
    // characteristics and they are linked through a table of their own.
    const Expected expected[] = {
        {&controller->mPacksController, "Packs", "pack", "Banks", "p", false, false},
        {&controller->mTypesController, "Types_V2", "type_v2", "Types", "t", true, false},
        {&controller->mSubtypesController, "Subtypes_V2", "subtype_v2", "Subtypes", "st", true,
         false},
        {&controller->mCharacteristicsController, "Characteristics", "", "Styles", "c", true, true},
        {&controller->mVariationsController, "Variations", "instrument_variation_key_id",
         "Instruments", "v", true, false},
        {&controller->mArtistsController, "Artists", "artist", "Artists", "a", true, false},
        {&controller->mDesignersController, "Sound_Designers", "sound_designer", "Sound Designers",
         "sd", false, false},
        {&controller->mBrowserBanksController, "Packs", "pack", "Banks", "p", false, false},
    };
    for (const Expected& filter : expected)
    {
        // Adds the filter's name to a failure message, since the checks in this loop share the
        // same lines for all the filters.
        SCOPED_TRACE(filter.display);
        EXPECT_EQ(filter.filter->mBrowserController, controller.get());
        EXPECT_EQ(filter.filter->mTableName, filter.table);
        EXPECT_EQ(filter.filter->mPresetColumn, filter.column);
        EXPECT_EQ(filter.filter->mDisplayName, filter.display);
        EXPECT_EQ(filter.filter->mAlias, filter.alias);
        EXPECT_EQ(filter.filter->mSorted, filter.sorted);
        EXPECT_EQ(filter.filter->mMultiSelect, filter.multi);
        EXPECT_TRUE(filter.filter->mConditionColumn.empty());
    }
    ASSERT_NE(controller->mPlaylistController, nullptr);
    EXPECT_EQ(controller->mPlaylistController->browser, controller.get());
    EXPECT_FALSE(controller->mPlaylistController->menuShowsCurrent);
}

TEST_F(PresetBrowserControllerTest, VariationsFilterFollowsTheInstrumentsVariationTable)
{
    {
        auto controller = MakeController();
        controller->Init(false);
        EXPECT_FALSE(controller->mVariationsController.mEnabled)
            << "this instrument has no variations entry";
    }
    // Starts from the built-in table so that the other instruments keep their entries; only key
    // 12, the controller's mInstrumentKey, is added.
    InstrumentVariationTable::Map table = InstrumentVariationTable::Builtin();
    table[12] = InstrumentVariation{"Ensemble", {"Strings", "Choir"}, true};
    // Must be in place before Init, which decides whether the filter is enabled, and it stays
    // until the test ends.
    InstrumentVariationTable::ScopedOverride shown(table);
    auto controller = MakeController();
    controller->Init(false);
    EXPECT_TRUE(controller->mVariationsController.mEnabled);
}

TEST_F(PresetBrowserControllerTest, FirstBrowseRunsOnce)
{
    // A fresh mark keeps this controller waiting without a task of its own, so the first browse
    // has no result to take and refilters instead.
    WritePopulationStatus("1", std::to_string(NowSeconds()));
    auto controller = MakeController();
    controller->Init(true);
    ASSERT_FALSE(controller->mPopulationTask.valid());
    controller->OnFirstBrowse();
    controller->OnFirstBrowse();
    EXPECT_EQ(controller->mRefilters, 1);
    EXPECT_TRUE(controller->mLastRefilterResults);
    EXPECT_EQ(controller->mCompletions, 0);
}

TEST_F(PresetBrowserControllerTest, FirstBrowseCompletesAFinishedPopulation)
{
    auto controller = MakeController();
    controller->Init(true);
    ASSERT_TRUE(controller->mPopulationTask.valid());
    controller->mPopulationTask.wait();
    // Showing the browser counts as the first browse. With a finished task at hand it completes
    // the population, and no separate refilter is made.
    controller->SetBrowserShown(true);
    EXPECT_TRUE(controller->mBrowserShown);
    EXPECT_EQ(controller->mCompletions, 1);
    EXPECT_EQ(controller->mRefilters, 0);
    EXPECT_FALSE(controller->mPopulationTask.valid()) << "the result was taken";
}

TEST_F(PresetBrowserControllerTest, HidingTheBrowserEmptiesEveryFilter)
{
    auto controller = MakeController();
    controller->Init(false);
    RecordingBrowserView view;
    RecordingUserPresetView secondList;
    controller->mBrowserView = &view;
    controller->mUserPresetViews.mSecondListView = &secondList;
    // Each widget lives in its own allocation, so the raw pointers given to the filters stay valid
    // while the vector grows.
    std::vector<std::unique_ptr<RecordingFilledComponent>> widgets;
    SmartFilledController* filters[] = {
        &controller->mPacksController,      &controller->mTypesController,
        &controller->mSubtypesController,   &controller->mCharacteristicsController,
        &controller->mVariationsController, &controller->mArtistsController,
        &controller->mDesignersController,  &controller->mBrowserBanksController};
    // Gives each filter one widget in its list and one in the secondary slot, since hiding has to
    // clear both.
    for (SmartFilledController* filter : filters)
    {
        widgets.push_back(std::make_unique<RecordingFilledComponent>());
        filter->AddFilledComponent(widgets.back().get());
        widgets.push_back(std::make_unique<RecordingFilledComponent>());
        filter->SetSecondaryComponentPointer(widgets.back().get());
    }
    widgets.push_back(std::make_unique<RecordingFilledComponent>());
    // Widgets registered for a type are kept in a separate list, which clearing the two places
    // above would not reach.
    controller->mSubtypesController.RegisterTypeComponent({"Pad", widgets.back().get()});
    widgets.push_back(std::make_unique<RecordingFilledComponent>());
    controller->mCharacteristicsController.RegisterTypeComponent({"Genres", widgets.back().get()});

    controller->SetBrowserShown(false);
    EXPECT_FALSE(controller->mBrowserShown);
    EXPECT_EQ(controller->mBrowserView, nullptr);
    EXPECT_EQ(controller->mUserPresetViews.mSecondListView, nullptr);
    for (SmartFilledController* filter : filters)
    {
        SCOPED_TRACE(filter->mTableName);
        EXPECT_TRUE(filter->mFilledComponents.empty());
        EXPECT_EQ(filter->mSecondaryComponent, nullptr);
    }
    EXPECT_TRUE(controller->mSubtypesController.mTypeComponents.empty());
    EXPECT_TRUE(controller->mCharacteristicsController.mTypeComponents.empty());
    EXPECT_EQ(controller->mRefilters, 0) << "hiding is not a first browse";

    // The widgets may go now: nothing calls them any more.
    widgets.clear();
    // A filter that still held a pointer would now call a destroyed widget. There is nothing to
    // assert; the calls only have to return.
    controller->mPacksController.RefreshComponents();
    controller->mTypesController.SetHoveredIndex(0, 0);
}

TEST_F(PresetBrowserControllerTest, TagMenuReadsTheTagsShownInMenus)
{
    auto controller = MakeController();
    controller->Init(false);
    auto& model = controller->mModel;
    // The two tags differ in the flag that shows a tag in menus, so only "night" may be found
    // later.
    model.InsertTag("night", "Night", 90, true, "112233");
    model.InsertTag("hidden", "Hidden", 91, false, "445566");
    TagsController& tags = *controller->mTagMenu;
    // The rows went straight into the model, so the menu has to read the table again to see them.
    tags.ReloadTags();
    const std::optional<std::size_t> night = tags.FindTag("night");
    ASSERT_TRUE(night.has_value());
    EXPECT_EQ(tags.GetMenuTags()[*night], (TagMenuEntry{"night", "Night", "112233", true}));
    EXPECT_FALSE(tags.FindTag("hidden").has_value());
    // A name with a quote and a semicolon is treated as plain text and simply matches no tag.
    EXPECT_FALSE(tags.FindTag("O'Brien'); DROP TABLE Tags_V2;--").has_value());
    tags.SetSelectedTagName("night");
    EXPECT_EQ(tags.GetSelectedTagName(), "night");
}

TEST_F(PresetBrowserControllerTest, FirstBrowseWhilePopulatingRefiltersWithoutWaiting)
{
    auto controller = MakeController();
    std::atomic<bool> entered{false};
    PresetBrowserController* pointer = controller.get();
    // When the test ends, the flag is destroyed before the controller, so the probe may write it
    // only here at the start and not after its loop.
    controller->mPopulationProbe = [&entered, pointer]
    {
        entered = true;
        while (!pointer->mStopRequested.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    controller->Init(true);
    while (!entered.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The probe ends only on a stop request, so a first browse that waited for the task would hang
    // the test here.
    controller->OnFirstBrowse();
    EXPECT_EQ(controller->mRefilters, 1);
    EXPECT_EQ(controller->mCompletions, 0);
    EXPECT_TRUE(controller->mPopulationTask.valid()) << "still running";
    EXPECT_TRUE(controller->mPopulating.load());
}

TEST_F(PresetBrowserControllerTest, HiddenVariationsFilterHidesItsWidgets)
{
    auto controller = MakeController();
    RecordingFilledComponent list("Instruments List");
    RecordingFilledComponent home("Home Instruments");
    // Both widgets are made visible first, so finding them hidden afterwards shows that Init did
    // it.
    list.mSmart->setVisible(true);
    home.mSmart->setVisible(true);
    // Attached before Init, which hides the widgets of this filter because the instrument has no
    // variations entry.
    controller->mVariationsController.AddFilledComponent(&list);
    controller->mVariationsController.SetSecondaryComponentPointer(&home);
    controller->Init(false);
    EXPECT_FALSE(list.mSmart->isVisible());
    EXPECT_FALSE(home.mSmart->isVisible());
    // The widgets are declared after the controller and so are destroyed before it; hiding the
    // browser makes the filters let go of them first.
    controller->SetBrowserShown(false);
}

TEST_F(PresetBrowserControllerTest, TypeWidgetRegisteredAgainLeavesItsParent)
{
    auto controller = MakeController();
    controller->Init(false);
    auto& subtypes = controller->mSubtypesController;
    // Filled by hand, so the names a widget receives do not depend on the catalogue.
    subtypes.mSubtypesByType = {{"Pad", {"Warm"}}};
    juce::Component panel;
    RecordingFilledComponent first("First Pad");
    RecordingFilledComponent second("Second Pad");
    panel.addAndMakeVisible(first.mSmart.get());
    subtypes.RegisterTypeComponent({"Pad", &first});
    EXPECT_EQ(first.LastFill(), std::vector<std::string>{"Warm"});
    // A second widget for the same type replaces the first: the old one is taken out of its panel
    // and the list keeps a single entry for "Pad".
    subtypes.RegisterTypeComponent({"Pad", &second});
    EXPECT_EQ(first.mSmart->getParentComponent(), nullptr);
    ASSERT_EQ(subtypes.mTypeComponents.size(), 1u);
    EXPECT_EQ(subtypes.mTypeComponents[0].component, &second);
    subtypes.SetAllItem(true, false);
    // The "All" item goes in front of the names of a known type. A type without subtypes stays
    // empty and does not get a lone "All".
    EXPECT_EQ(subtypes.GetSubtypesOfType("Pad"), (std::vector<std::string>{"All", "Warm"}));
    EXPECT_TRUE(subtypes.GetSubtypesOfType("Lead").empty());
    controller.reset(); // before the widgets it still holds
}
