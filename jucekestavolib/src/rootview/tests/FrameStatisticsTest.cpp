// The root's frame statistics on the suite's Xvfb with Mesa: the root in a view on the desktop
// with its own OpenGL context, an OpenGL background that keeps frames coming, and a receiver that
// records every delivery. Times are lower bounds only: speed is measured by benchmarks.

#include "LogCapture.h"
#include "RootViewTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::RootViewTest;
using JuceKestavoLib::Performance::FrameStatistics;

namespace
{
int64_t Ms(int64_t ms)
{
    return ms * 1000000;
}

struct WakeCase
{
    int64_t mPrevious;
    int64_t mNow;
    int32_t mRate;
    int64_t mWake;
};

const WakeCase kWakeCases[] = {
    {Ms(100), Ms(105), 50, Ms(120)},      // 1000 / 50: 20 ms after the previous start
    {Ms(100), Ms(105), 30, Ms(133)},      // 1000 / 30 in whole milliseconds: 33
    {Ms(100), Ms(105), 0, Ms(105)},       // no cap
    {Ms(100), Ms(105), -7, Ms(105)},      // below 0 is no cap
    {Ms(100), Ms(125), 50, Ms(125)},      // already later than the interval: no wait
    {Ms(100), Ms(120), 50, Ms(120)},      // exactly at it
    {Ms(100), Ms(100), 1000, Ms(101)},    // the highest rate
    {Ms(100), Ms(100), 1000000, Ms(101)}, // beyond it: held at 1000
    {0, Ms(5000000), 50, Ms(5000000)},    // the first frame: the previous start is 0
    {Ms(100), Ms(100) + 1, 3, Ms(433)},   // 1000 / 3: 333 ms
};

/** Records every delivered frame, with whether it came inside the components' repaint and
    whether its frame held the message-manager lock. */
class FrameRecorder : public JuceKestavoLib::Performance::GLFrameStatisticsReceiver
{
public:
    struct Record
    {
        FrameStatistics mStatistics;
        bool mInRepaint = false;
        bool mLocked = false;
    };

    explicit FrameRecorder(const ViewComp& root)
        : mRoot(root)
    {
    }

    void ReceiveFrameStatistics(const FrameStatistics& statistics) noexcept override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mRecords.push_back(
            {statistics, mRoot.IsDeliveringRepaintedFrame(), mRoot.IsDeliveringLockedFrame()});
    }

    size_t Count() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mRecords.size();
    }

    std::vector<Record> Records() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mRecords;
    }

private:
    const ViewComp& mRoot;
    mutable std::mutex mMutex;
    std::vector<Record> mRecords;
};

/** Clears the frame buffer each frame: as the root's background it keeps the frames coming. */
class ClearingBackground : public SmartComponent, public juce::OpenGLRenderer
{
public:
    ClearingBackground()
        : SmartComponent("Background")
    {
    }

    void newOpenGLContextCreated() override {}

    void renderOpenGL() override
    {
        using namespace juce::gl;
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void openGLContextClosing() override {}
};

class FrameStatisticsTest : public RootViewFixture
{
protected:
    void TearDown() override
    {
        mRoot.ReleaseGLContext();
        mRoot.SetOpenGLBackground(nullptr);
        RootViewFixture::TearDown();
    }

    /** The root with its context and the background, frames going. */
    void Start(int32_t rate, bool timerQueries = true)
    {
        mRoot.SetOpenGLBackground(&mBackground);
        mRoot.SetFrameStatisticsReceiver(&mRecorder);
        mRoot.SetMaximumFrameRate(rate);
        mRoot.SetTimerQueriesAllowed(timerQueries);
        OpenView(true);
        mStartNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
        mRoot.AttachToGLContext();
        ASSERT_NE(mRoot.GetOpenGLContext(), nullptr);
    }

    /** Dispatches until `count` frames were delivered. */
    bool WaitForFrames(size_t count)
    {
        return DispatchUntil([&] { return mRecorder.Count() >= count; }, 30000);
    }

    ClearingBackground mBackground;
    FrameRecorder mRecorder{mRoot};
    int64_t mStartNs = 0;
};
} // namespace

TEST(FrameCapTest, TheWakeTimeIsThePreviousStartPlusTheIntervalUnlessThatIsPast)
{
    for (const WakeCase& row : kWakeCases)
    {
        EXPECT_EQ(ViewComp::FrameCapWakeTime(row.mPrevious, row.mNow, row.mRate), row.mWake)
            << "previous " << row.mPrevious << ", now " << row.mNow << ", rate " << row.mRate;
    }
}

TEST_F(RootViewFixture, TheFrameRateIsFiftyByDefaultAndHeldBetweenNoCapAndAThousand)
{
    EXPECT_EQ(mRoot.GetMaximumFrameRate(), 50);
    mRoot.SetMaximumFrameRate(30);
    EXPECT_EQ(mRoot.GetMaximumFrameRate(), 30);
    mRoot.SetMaximumFrameRate(-4);
    EXPECT_EQ(mRoot.GetMaximumFrameRate(), 0);
    mRoot.SetMaximumFrameRate(1 << 30);
    EXPECT_EQ(mRoot.GetMaximumFrameRate(), 1000);
}

TEST_F(FrameStatisticsTest, FramesAtFiftyFollowTheCapAndEachEntryItsPhase)
{
    ASSERT_NO_FATAL_FAILURE(Start(50));
    ASSERT_TRUE(WaitForFrames(60)) << mRecorder.Count() << " frames";
    const std::vector<FrameRecorder::Record> records = mRecorder.Records();

    // The first frame's interval is the clock's reading itself (the previous start is 0).
    const float first = records.front().mStatistics.values[FrameStatistics::kInterval];
    EXPECT_GE(first, static_cast<float>(mStartNs * 1e-6) - 1.0f);
    EXPECT_LE(first, static_cast<float>(mStartNs * 1e-6) + 30000.0f);

    size_t repainted = 0;
    size_t background = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        const auto& values = records[i].mStatistics.values;
        EXPECT_EQ(values[FrameStatistics::kLockWait], 0.0f);
        EXPECT_EQ(values[FrameStatistics::kSwapBuffers], 0.0f);
        EXPECT_GE(values[FrameStatistics::kRenderOpenGL], 0.0f);
        if (i < 4)
        {
            EXPECT_EQ(values[FrameStatistics::kGpu], 0.0f) << "no result four frames back yet";
        }
        else
        {
            EXPECT_GT(values[FrameStatistics::kGpu], 0.0f) << "llvmpipe times its queries";
        }
        EXPECT_TRUE(records[i].mLocked || !records[i].mInRepaint) << "only under the lock";
        if (records[i].mInRepaint)
        {
            ++repainted;
            EXPECT_GT(values[FrameStatistics::kRepaint], 0.0f);
            EXPECT_GE(values[FrameStatistics::kFrame] + 1e-3f,
                      values[FrameStatistics::kRepaint] + values[FrameStatistics::kRenderOpenGL]);
        }
        else
        {
            ++background;
            EXPECT_EQ(values[FrameStatistics::kRepaint], 0.0f) << "fresh for every frame";
            EXPECT_GE(values[FrameStatistics::kFrame] + 1e-3f,
                      values[FrameStatistics::kRenderOpenGL]);
            // A frame without the lock waited for the cap.
            if (i > 0 && !records[i].mLocked)
            {
                EXPECT_GE(values[FrameStatistics::kInterval], 20.0f);
            }
        }
    }
    EXPECT_GT(repainted, 0u);
    EXPECT_GT(background, 0u);
}

TEST_F(FrameStatisticsTest, AtThirtyFramesWaitThirtyThreeMilliseconds)
{
    ASSERT_NO_FATAL_FAILURE(Start(30));
    ASSERT_TRUE(WaitForFrames(20));
    const std::vector<FrameRecorder::Record> records = mRecorder.Records();
    size_t checked = 0;
    for (size_t i = 1; i < records.size(); ++i)
    {
        if (!records[i].mLocked)
        {
            ++checked;
            EXPECT_GE(records[i].mStatistics.values[FrameStatistics::kInterval], 33.0f) << i;
        }
    }
    EXPECT_GT(checked, 0u);
}

TEST_F(FrameStatisticsTest, WithoutTimerQueriesTheGpuTimeStaysZero)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, false));
    ASSERT_TRUE(WaitForFrames(20));
    for (const FrameRecorder::Record& record : mRecorder.Records())
    {
        EXPECT_EQ(record.mStatistics.values[FrameStatistics::kGpu], 0.0f);
    }
}

TEST_F(FrameStatisticsTest, AHiddenRootDeliversNothingAndItsFramesStillTakeTheirStart)
{
    ASSERT_NO_FATAL_FAILURE(Start(50));
    ASSERT_TRUE(WaitForFrames(10));
    mRoot.setVisible(false);
    // A frame already on its way may still end.
    DispatchUntil([] { return false; }, 100);
    const size_t hidden = mRecorder.Count();
    const double hiddenAt = juce::Time::getMillisecondCounterHiRes();
    DispatchUntil([] { return false; }, 400);
    EXPECT_EQ(mRecorder.Count(), hidden) << "no frame of a hidden root is delivered";
    const double shownAt = juce::Time::getMillisecondCounterHiRes();
    mRoot.setVisible(true);
    ASSERT_TRUE(WaitForFrames(hidden + 1));
    const float interval =
        mRecorder.Records()[hidden].mStatistics.values[FrameStatistics::kInterval];
    // From the last hidden frame's start, not from the last delivered frame's, 400 ms before.
    EXPECT_LT(interval, static_cast<float>(shownAt - hiddenAt) - 100.0f) << interval;
}

TEST_F(FrameStatisticsTest, AContextReleasedWhileFramesRunDeliversNothingAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(WaitForFrames(mRecorder.Count() + 3));
        // The render thread is stopped before the context goes: its last frame ends first.
        mRoot.ReleaseGLContext();
        const size_t released = mRecorder.Count();
        DispatchUntil([] { return false; }, 50);
        EXPECT_EQ(mRecorder.Count(), released);
        mRoot.AttachToGLContext();
        ASSERT_NE(mRoot.GetOpenGLContext(), nullptr);
    }
}
