// The X events that a round trip on JUCE's connection reads into Xlib's queue, where the
// connection's socket no longer shows them: the message thread serves them all the same, as it
// serves those that wake it.

#include "TestXDisplay.h"
#include "VST3/JuceMessageThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <thread>
// After gtest and JUCE: Xlib's macros (None, Bool, KeyPress) would break their names.
#include <X11/Xlib.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** A window on the desktop that notes the width the server gives it. */
class ResizedWindow : public juce::Component
{
public:
    void resized() override { mWidth.store(getWidth()); }

    std::atomic<int32_t> mWidth{0};
};

/** Waits until the condition holds, up to ten seconds on a loaded machine. */
bool WaitFor(const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 2000; ++attempt)
    {
        if (condition())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

/** Runs the body on the private message thread and waits until it has run. */
bool OnMessageThread(const std::function<void()>& body)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync(
        [body, done]
        {
            body();
            done->store(true);
        });
    return WaitFor([done] { return done->load(); });
}
} // namespace

TEST(X11QueuedEventsTest, AnEventARoundTripReadIntoXlibsQueueReachesItsWindow)
{
    ASSERT_TRUE(Kestavo::TestSupport::PrepareTestDisplay());
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr) << "no X display";
    JuceMessageThread::AddUser();
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());

    // Never shown: no exposure or mapping of its own comes later to wake the loop by chance.
    std::unique_ptr<ResizedWindow> window;
    unsigned long id = 0;
    ASSERT_TRUE(OnMessageThread(
        [&window, &id]
        {
            window = std::make_unique<ResizedWindow>();
            window->setSize(200, 100);
            window->addToDesktop(0);
            if (juce::ComponentPeer* peer = window->getPeer())
            {
                id = reinterpret_cast<unsigned long>(peer->getNativeHandle());
            }
        }));
    ASSERT_NE(id, 0u);

    // In one message: another client resizes the window, the server's notice of it reaches JUCE's
    // socket, then a pointer query on JUCE's connection reads it, on the way to its own reply,
    // into Xlib's queue.
    ASSERT_TRUE(OnMessageThread(
        [own, id]
        {
            XResizeWindow(own, id, 300, 100);
            XSync(own, False);
            static_cast<void>(juce::Desktop::getMousePosition());
        }));
    EXPECT_TRUE(WaitFor([&window] { return window->mWidth.load() == 300; }))
        << "the server's new size stayed in Xlib's queue";

    ASSERT_TRUE(OnMessageThread([&window] { window.reset(); }));
    JuceMessageThread::RemoveUser();
    XCloseDisplay(own);
}

TEST(X11QueuedEventsTest, AnEventARoundTripReadDuringAModalLoopReachesItsWindow)
{
    ASSERT_TRUE(Kestavo::TestSupport::PrepareTestDisplay());
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr) << "no X display";
    JuceMessageThread::AddUser();
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());

    std::unique_ptr<ResizedWindow> window;
    unsigned long id = 0;
    ASSERT_TRUE(OnMessageThread(
        [&window, &id]
        {
            window = std::make_unique<ResizedWindow>();
            window->setSize(200, 100);
            window->addToDesktop(0);
            if (juce::ComponentPeer* peer = window->getPeer())
            {
                id = reinterpret_cast<unsigned long>(peer->getNativeHandle());
            }
        }));
    ASSERT_NE(id, 0u);

    // A menu shown from a message runs its own loop inside it, as long as it is open: the
    // server's notice lands in Xlib's queue while that loop runs, as the OpenGL render thread's
    // round trips put it there, and the loop must serve it without any other event to wake it.
    auto served = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync(
        [own, id, &window, served, finished]
        {
            XResizeWindow(own, id, 300, 100);
            XSync(own, False);
            static_cast<void>(juce::Desktop::getMousePosition());
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (window->mWidth.load() != 300 && std::chrono::steady_clock::now() < end)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            }
            served->store(window->mWidth.load() == 300);
            finished->store(true);
        });
    ASSERT_TRUE(WaitFor([finished] { return finished->load(); }));
    EXPECT_TRUE(served->load()) << "the server's new size stayed in Xlib's queue during the loop";

    ASSERT_TRUE(OnMessageThread([&window] { window.reset(); }));
    JuceMessageThread::RemoveUser();
    XCloseDisplay(own);
}
} // namespace Kestavo::ZuzevuvEda
