#include "VST3/JuceMessageThread.h"

#include "VST3/BaseControllerInitFirst.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <pluginterfaces/gui/iplugview.h>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** A host run loop the test drives by hand. */
class ManualRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        mHandler = handler;
        mFds.push_back(fd);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        if (handler == mHandler)
        {
            mHandler = nullptr;
            mFds.clear();
        }
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kNotImplemented;
    }

    /** Serves every registered descriptor once, as a host does when they are readable. */
    void Serve()
    {
        const std::vector<Steinberg::Linux::FileDescriptor> fds = mFds;
        for (const auto fd : fds)
        {
            if (mHandler != nullptr)
            {
                mHandler->onFDIsSet(fd);
            }
        }
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::Linux::IEventHandler* mHandler = nullptr;
    std::vector<Steinberg::Linux::FileDescriptor> mFds;
};
} // namespace

TEST(JuceMessageThreadTest, HostRunLoopReplacesThePrivateThreadWhileAttached)
{
    BaseControllerInitFirst user;
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
    EXPECT_FALSE(JuceMessageThread::IsMessageThreadOrLocked());

    ManualRunLoop loop;
    JuceMessageThread::AttachHostRunLoop(&loop);
    EXPECT_FALSE(JuceMessageThread::IsPrivateThreadRunning());
    EXPECT_TRUE(JuceMessageThread::IsMessageThreadOrLocked());
    ASSERT_FALSE(loop.mFds.empty());

    std::atomic<bool> ran{false};
    juce::MessageManager::callAsync([&ran] { ran = true; });
    EXPECT_FALSE(ran.load());
    loop.Serve();
    EXPECT_TRUE(ran.load());

    JuceMessageThread::DetachHostRunLoop(&loop);
    EXPECT_TRUE(loop.mFds.empty());
    EXPECT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
    EXPECT_FALSE(JuceMessageThread::IsMessageThreadOrLocked());
    juce::WaitableEvent done;
    juce::MessageManager::callAsync([&done] { done.signal(); });
    EXPECT_TRUE(done.wait(10000));
}

TEST(JuceMessageThreadTest, TwoHostThreadsTakeTheAccessInTurnThousandsOfTimes)
{
    // As two hosts' threads opening instances at once do (every parameter's value is read under
    // the access): each thread holds the message manager's lock in turn, never both at once, and
    // the private thread goes on dispatching afterwards.
    BaseControllerInitFirst user;
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
    constexpr int kRounds = 3000;
    int inside = 0;  // guarded by the access alone
    int entries = 0; // the same
    std::atomic<int> overlaps{0};
    auto host = [&]
    {
        for (int i = 0; i < kRounds; ++i)
        {
            ScopedMessageThreadAccess access;
            if (!JuceMessageThread::IsMessageThreadOrLocked() || ++inside != 1)
            {
                overlaps.fetch_add(1);
            }
            ++entries;
            --inside;
        }
    };
    std::thread first(host);
    std::thread second(host);
    first.join();
    second.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(entries, 2 * kRounds);
    EXPECT_FALSE(JuceMessageThread::IsMessageThreadOrLocked());

    // The private thread still serves messages, and a timer's pauses too.
    juce::WaitableEvent done;
    juce::MessageManager::callAsync([&done] { done.signal(); });
    EXPECT_TRUE(done.wait(10000));

    struct OneShot : juce::Timer
    {
        juce::WaitableEvent fired;

        void timerCallback() override
        {
            stopTimer();
            fired.signal();
        }
    };

    OneShot timer;
    juce::MessageManager::callAsync([&timer] { timer.startTimer(5); });
    EXPECT_TRUE(timer.fired.wait(10000));
    juce::WaitableEvent stopped;
    juce::MessageManager::callAsync(
        [&]
        {
            timer.stopTimer();
            stopped.signal();
        });
    EXPECT_TRUE(stopped.wait(10000));
}

TEST(JuceMessageThreadTest, TheAccessOnTheHostThreadWaitsForARunningMessage)
{
    // A message that runs on the private thread when the host thread asks: the access is given
    // only once the message has returned, so the two never run together.
    BaseControllerInitFirst user;
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
    std::atomic<bool> messageRunning{false};
    std::atomic<bool> messageDone{false};
    juce::WaitableEvent started;
    juce::MessageManager::callAsync(
        [&]
        {
            messageRunning = true;
            started.signal();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            messageRunning = false;
            messageDone = true;
        });
    ASSERT_TRUE(started.wait(10000));
    {
        ScopedMessageThreadAccess access;
        EXPECT_FALSE(messageRunning.load());
        EXPECT_TRUE(messageDone.load());
        EXPECT_TRUE(JuceMessageThread::IsMessageThreadOrLocked());
    }
}
} // namespace Kestavo::ZuzevuvEda
