// The stepping keys while the store is open: each step makes a row of the pack's preset list
// current and shows its comment, and timer 5 (stepped here by calling the timer callback) loads
// the row the steps rest on.

#include "Orvanta/controller/OrvantaControllerTestAccess.h"
#include "OrvantaStoreFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Peer = OrvantaControllerTestAccess;
namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using Kestavo::StoreTests::Matching;

namespace
{
// Drives the controller's step calls against a fake view holding four preset rows and checks which
// row becomes current, which comment is shown and what gets loaded. A step only changes the
// current row, shows its comment and starts the timer; the load happens in the timer callback,
// which the tests call directly so that no message loop is needed. The view's current row and
// selection are the shared state: a step starts from the current row, or from the selection when
// the current row is -1.
class OrvantaSteppingTest : public Kestavo::StoreTests::StoreFixture
{
protected:
    // Row 2 is the one row not allowed, so a step can land on it but the timer must not load it.
    // The files really exist on disk, so a missing load is not due to a missing file.
    void SetUp() override
    {
        const fs::path folder = mData.Path() / "pack-presets";
        fs::create_directories(folder);
        std::vector<StoreResultListRow> rows;
        for (int i = 0; i < 4; ++i)
        {
            StoreResultListRow row;
            row.mName = "Preset " + std::to_string(i);
            row.mPath = (folder / ("p" + std::to_string(i) + ".vltp")).string();
            std::ofstream(row.mPath) << "preset " << i;
            row.mAllowed = i != 2;
            rows.push_back(row);
        }
        mView.mRows = rows;
        // Set directly instead of through SetStoreOpen, so none of the work of opening mixes into
        // the recorded calls.
        Peer(*mController).mStoreOpen = true;
        mView.mCalls.clear();
    }

    bool TimerRunning() const
    {
        return mController->isTimerRunning(OrvantaController::kStepLoadTimerId);
    }

    void FireTimer() { mController->timerCallback(OrvantaController::kStepLoadTimerId); }

    // The text the fake manager records for a load of this row: its path followed by "|1".
    std::string Load(int row) const { return mView.mRows[static_cast<size_t>(row)].mPath + "|1"; }
};

struct StepCase
{
    const char* mName;
    int mCurrent;
    // Matters when mCurrent is -1: {0} and a forward step give row 1.
    std::vector<std::int32_t> mSelected;
    bool mForward;
    int mSteps;
    /** The current row after the steps; -2: no step happened. */
    int mExpectedCurrent;
    // Whether the timer callback loads the row; false for a row that is not allowed or is past the
    // end.
    bool mLoads;
};

// Each case sets the row, the selection and the number of steps, then fires the timer once. Two
// steps from row 0 end on row 2, which is not allowed, so nothing loads, and row 1 passed on the
// way is not loaded either.
TEST_F(OrvantaSteppingTest, StepsAndTheDelayedLoad)
{
    const std::vector<StepCase> cases = {
        {"forward from nothing", -1, {}, true, 1, 0, true},
        {"forward from the selection", -1, {0}, true, 1, 1, true},
        {"forward on the last row", 3, {}, true, 1, -2, false},
        {"back on row 0", -1, {0}, false, 1, -2, false},
        {"back from nothing", -1, {}, false, 1, -2, false},
        {"two quick steps", 0, {}, true, 2, 2, false},
        {"two steps onto an allowed row", -1, {}, true, 2, 1, true},
        {"back onto a row not allowed", 3, {}, false, 1, 2, false},
        {"back from the selection", -1, {3}, false, 1, 2, false},
        {"back twice", -1, {3}, false, 2, 1, true},
        {"stale row far past the end", 20000, {}, true, 1, -2, false},
        {"stale selection far past the end", -1, {20000}, false, 1, 19999, false},
    };
    for (const StepCase& step : cases)
    {
        SCOPED_TRACE(step.mName);
        // A timer left over from a failed case would otherwise spoil the check that a refused step
        // starts none.
        mController->stopTimer(OrvantaController::kStepLoadTimerId);
        mView.mCurrentRow = step.mCurrent;
        mView.mSelectedRows = step.mSelected;
        mView.mCalls.clear();
        mManager.mLoads.clear();
        // The step calls return -1 whether or not the row moved, so the outcome has to be read
        // from the view.
        for (int i = 0; i < step.mSteps; ++i)
            EXPECT_EQ(step.mForward ? mController->SelectNextResult(false)
                                    : mController->SelectPreviousResult(false),
                      -1);
        if (step.mExpectedCurrent == -2)
        {
            EXPECT_EQ(mView.mCurrentRow, step.mCurrent);
            EXPECT_TRUE(Matching(mView.mCalls, "ShowPresetCommentForRow").empty());
            EXPECT_FALSE(TimerRunning());
            continue;
        }
        EXPECT_EQ(mView.mCurrentRow, step.mExpectedCurrent);
        // Each step shows a comment, also for rows passed quickly; two steps give two calls, the
        // last for the final row.
        EXPECT_EQ(Matching(mView.mCalls, "ShowPresetCommentForRow").size(),
                  static_cast<size_t>(step.mSteps));
        EXPECT_EQ(Matching(mView.mCalls, "ShowPresetCommentForRow").back(),
                  "ShowPresetCommentForRow(" + std::to_string(step.mExpectedCurrent) + ")");
        EXPECT_TRUE(mManager.mLoads.empty()) << "nothing loads before the timer";
        EXPECT_TRUE(TimerRunning());
        FireTimer();
        EXPECT_FALSE(TimerRunning());
        if (step.mLoads)
        {
            EXPECT_EQ(mManager.mLoads, Calls{Load(step.mExpectedCurrent)});
            EXPECT_EQ(Matching(mView.mCalls, "SelectPresetRow"),
                      Calls{"SelectPresetRow(" + std::to_string(step.mExpectedCurrent) + ")"});
            EXPECT_EQ(mView.mCurrentRow, -1) << "the next step starts from the selection";
        }
        else
        {
            EXPECT_TRUE(mManager.mLoads.empty());
            EXPECT_TRUE(Matching(mView.mCalls, "SelectPresetRow").empty());
        }
    }
}

// SelectNext and SelectPrevious move through the same rows whatever their flag: from -1 to 0, to 1
// and back to 0, with one comment shown for each move.
TEST_F(OrvantaSteppingTest, LoadStepsAreTheSameSteps)
{
    mController->SelectNext(false);
    EXPECT_EQ(mView.mCurrentRow, 0);
    mController->SelectNext(true);
    EXPECT_EQ(mView.mCurrentRow, 1);
    mController->SelectPrevious(false);
    EXPECT_EQ(mView.mCurrentRow, 0);
    EXPECT_EQ(Matching(mView.mCalls, "ShowPresetCommentForRow").size(), 3u);
}

// Row 0 is allowed and becomes current, but with an empty path the timer callback neither loads
// nor selects it.
TEST_F(OrvantaSteppingTest, ARowWithoutPathIsNotLoaded)
{
    mView.mRows[0].mPath.clear();
    mController->SelectNextResult(false);
    FireTimer();
    EXPECT_TRUE(mManager.mLoads.empty());
    EXPECT_TRUE(Matching(mView.mCalls, "SelectPresetRow").empty());
}

// With the store closed, all four step calls must leave the pack's list, its comments and the load
// timer alone, also when repeated.
TEST_F(OrvantaSteppingTest, ClosedStoreStepsTheBrowser)
{
    Peer(*mController).mStoreOpen = false;
    for (int i = 0; i < 2; ++i)
    {
        mController->SelectNextResult(false);
        mController->SelectPreviousResult(false);
        mController->SelectNext(false);
        mController->SelectPrevious(false);
    }
    EXPECT_EQ(mView.mCurrentRow, -1);
    EXPECT_TRUE(Matching(mView.mCalls, "ShowPresetCommentForRow").empty());
    EXPECT_FALSE(TimerRunning());
}

// The timer callback is called although no step started the timer, because it too has to cope with
// a view that has no preset list.
TEST_F(OrvantaSteppingTest, NothingWithoutAPresetList)
{
    mView.mHasPresetList = false;
    EXPECT_EQ(mController->SelectNextResult(false), -1);
    FireTimer();
    EXPECT_EQ(mView.mCurrentRow, -1);
    EXPECT_TRUE(mView.mCalls.empty());
}
} // namespace
