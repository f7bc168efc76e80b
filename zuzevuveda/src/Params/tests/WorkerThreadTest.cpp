#include "Params/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <system_error>
#include <thread>

using Kestavo::WorkerThread;

namespace
{
using namespace std::chrono_literals;

// An owner that counts its runs; a run may be held open until the test releases it.
class CountingOwner : public WorkerThread<CountingOwner>
{
public:
    CountingOwner()
        : WorkerThread(*this, &CountingOwner::Work)
    {
    }

    ~CountingOwner() override { Stop(); }

    void Work()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mRuns;
        mStoppedWhenRun = IsStopRequested();
        mRunStarted.notify_all();
        mRelease.wait(lock, [this] { return !mHold; });
    }

    bool WaitForRuns(int runs)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mRunStarted.wait_for(lock, 5s, [&] { return mRuns >= runs; });
    }

    void Hold(bool hold)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mHold = hold;
        }
        mRelease.notify_all();
    }

    int Runs()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRuns;
    }

    std::mutex mMutex;
    std::condition_variable mRunStarted;
    std::condition_variable mRelease;
    int mRuns = 0;
    bool mHold = false;
    bool mStoppedWhenRun = false;
};

TEST(WorkerThreadTest, StoppingAWorkerNeverStartedDoesNothing)
{
    CountingOwner owner;
    EXPECT_FALSE(owner.IsRunning());
    owner.Stop();
    EXPECT_EQ(owner.Runs(), 0);
}

TEST(WorkerThreadTest, WakeRunsTheWorkOnce)
{
    CountingOwner owner;
    owner.Start("WorkerTest");
    owner.Wake();
    ASSERT_TRUE(owner.WaitForRuns(1));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(owner.Runs(), 1);
    owner.Stop();
}

TEST(WorkerThreadTest, StoppingASleepingWorkerRunsTheWorkOnceMore)
{
    CountingOwner owner;
    owner.Start("WorkerTest");
    std::this_thread::sleep_for(50ms); // lets the thread reach its sleep
    owner.Stop();
    EXPECT_EQ(owner.Runs(), 1);
    EXPECT_TRUE(owner.mStoppedWhenRun) << "the owner can see the stop request and return";
    EXPECT_FALSE(owner.IsRunning());
}

TEST(WorkerThreadTest, WakesDuringARunFoldIntoOneMoreRun)
{
    CountingOwner owner;
    owner.Hold(true);
    owner.Start("WorkerTest");
    owner.Wake();
    ASSERT_TRUE(owner.WaitForRuns(1));
    owner.Wake();
    owner.Wake();
    owner.Wake();
    owner.Hold(false);
    ASSERT_TRUE(owner.WaitForRuns(2));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(owner.Runs(), 2);
    owner.Stop();
}

TEST(WorkerThreadTest, ALongRunStoppedMeanwhileFinishesWithoutAnotherRun)
{
    CountingOwner owner;
    owner.Hold(true);
    owner.Start("WorkerTest");
    owner.Wake();
    ASSERT_TRUE(owner.WaitForRuns(1));
    std::thread stopper([&] { owner.Stop(); });
    std::this_thread::sleep_for(20ms);
    owner.Hold(false);
    stopper.join();
    EXPECT_EQ(owner.Runs(), 1);
    EXPECT_FALSE(owner.IsRunning());
}

TEST(WorkerThreadTest, RestartAfterStop)
{
    CountingOwner owner;
    owner.Start("WorkerTest");
    owner.Wake();
    ASSERT_TRUE(owner.WaitForRuns(1));
    owner.Start("WorkerTest"); // stops the running thread first
    const int runsBefore = owner.Runs();
    owner.Wake();
    ASSERT_TRUE(owner.WaitForRuns(runsBefore + 1));
    owner.Stop();
}

class SelfStopper : public WorkerThread<SelfStopper>
{
public:
    SelfStopper()
        : WorkerThread(*this, &SelfStopper::Work)
    {
    }

    ~SelfStopper() override { Stop(); }

    void Work()
    {
        if (IsStopRequested())
        {
            return;
        }
        try
        {
            Stop();
        }
        catch (const std::system_error& error)
        {
            mError = error.code();
        }
        mDone = true;
    }

    std::error_code mError;
    std::atomic<bool> mDone{false};
};

TEST(WorkerThreadTest, StopFromTheWorkerItselfRaisesTheSystemError)
{
    SelfStopper owner;
    owner.Start("SelfStopper");
    owner.Wake();
    for (int i = 0; i < 500 && !owner.mDone; ++i)
    {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(owner.mDone);
    EXPECT_EQ(owner.mError, std::errc::resource_deadlock_would_occur);
}
} // namespace
