#include "VST3/X11QueuedEvents.h"

// JUCE's own declarations of its X connection (XWindowSystem, its lock and the Xlib it loads).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// clang-format off: JUCE's internal header needs the module's declarations before it.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

// clang-format on

namespace Kestavo::ZuzevuvEda
{
bool ServeQueuedX11Events()
{
    juce::XWindowSystem* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
    {
        return false;
    }
    int queued = 0;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what Xlib holds: this neither reads the socket nor waits for the server.
        queued = juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready);
    }
    if (queued <= 0)
    {
        return false;
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
        juce::X11Symbols::getInstance()->xConnectionNumber(display));
    return true;
}

bool HasWindowsOnTheDesktop()
{
    return juce::XWindowSystem::getInstanceWithoutCreating() != nullptr &&
           juce::Desktop::getInstance().getNumComponents() > 0;
}
} // namespace Kestavo::ZuzevuvEda
