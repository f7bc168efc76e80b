// The editor view's tie to its frame's run loop under host calls in any order.

#include "VST3/HostRunLoopLink.h"

#include "RunLoopFrame.h"
#include "VST3/BaseControllerInitFirst.h"
#include "VST3/JuceMessageThread.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using TestSupport::RunLoopFrame;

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
