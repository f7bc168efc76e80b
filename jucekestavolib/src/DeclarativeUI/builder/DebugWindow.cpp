#include "DeclarativeUI/builder/DebugWindow.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
DebugWindow::DebugWindow(IPresetManager* presetManager, bool advanced)
    : juce::DocumentWindow(kTitle, juce::Colour::fromString(kBackgroundArgb),
                           juce::DocumentWindow::allButtons, true)
    , mPresetManager(presetManager)
    , mAdvanced(advanced)
{
    setContentOwned(new juce::Component("DebugController"), false);
}

DebugWindow::~DebugWindow() = default;

void DebugWindow::closeButtonPressed()
{
    if (mCloseCallback)
    {
        // The callback may delete this window: nothing of it is used afterwards.
        std::function<void()> callback = mCloseCallback;
        callback();
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
