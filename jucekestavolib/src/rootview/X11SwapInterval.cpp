#include "rootview/X11SwapInterval.h"

// JUCE's own declarations of its X connection (XWindowSystem, its lock and the Xlib it loads).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void SetSwapIntervalAndSync(juce::OpenGLContext& context, int frames)
{
    if (context.getSwapInterval() == frames)
    {
        return; // JUCE sends nothing for an interval the context already has
    }
    juce::XWindowSystem* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    // Xlib's display lock counts its holder's nesting: JUCE's own lock inside the call is taken
    // again by this thread.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    context.setSwapInterval(frames);
    if (display != nullptr)
    {
        juce::X11Symbols::getInstance()->xSync(display, False);
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
