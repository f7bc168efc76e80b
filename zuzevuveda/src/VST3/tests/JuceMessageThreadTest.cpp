#include "VST3/JuceMessageThread.h"

#include "VST3/BaseControllerInitFirst.h"

#include <atomic>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <pluginterfaces/gui/iplugview.h>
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
} // namespace Kestavo::ZuzevuvEda
