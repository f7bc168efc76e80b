// The editor view's tie to its frame's run loop under host calls in any order.

#include "VST3/HostRunLoopLink.h"

#include "VST3/BaseControllerInitFirst.h"
#include "VST3/JuceMessageThread.h"

#include <gtest/gtest.h>
#include <pluginterfaces/gui/iplugview.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** A frame that offers a run loop and counts registrations and references. */
class RunLoopFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect*) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*,
                                                       Steinberg::Linux::FileDescriptor) override
    {
        ++mRegistered;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override
    {
        ++mUnregistered;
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

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override
    {
        return static_cast<Steinberg::uint32>(++mRefs);
    }

    Steinberg::uint32 PLUGIN_API release() override
    {
        return static_cast<Steinberg::uint32>(--mRefs);
    }

    int mRefs = 0;
    int mRegistered = 0;
    int mUnregistered = 0;
};

TEST(HostRunLoopLinkTest, RegisteredWhileAttachedAndGivenBackOnce)
{
    BaseControllerInitFirst user; // the module's JUCE message thread
    RunLoopFrame frame;
    {
        HostRunLoopLink link;
        link.Unregister(); // removed before attached: nothing
        link.Register();   // attached before setFrame: no loop yet
        EXPECT_FALSE(link.IsRegistered());

        link.SetFrame(&frame);
        EXPECT_TRUE(link.HasRunLoop());
        link.Register();
        link.Register(); // attached twice
        EXPECT_TRUE(link.IsRegistered());
        EXPECT_GT(frame.mRegistered, 0);
        EXPECT_FALSE(JuceMessageThread::IsPrivateThreadRunning());

        link.SetFrame(nullptr); // the frame goes while attached: the loop stays registered
        EXPECT_TRUE(link.IsRegistered());
        link.Unregister();
        link.Unregister();
        EXPECT_EQ(frame.mUnregistered, 1);
        EXPECT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
        EXPECT_EQ(frame.mRefs, 0);

        link.SetFrame(&frame);
        link.Register(); // released without removed: the destructor gives the loop back
    }
    EXPECT_EQ(frame.mUnregistered, 2);
    EXPECT_EQ(frame.mRefs, 0);
    EXPECT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
