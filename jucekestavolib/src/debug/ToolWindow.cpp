#include "debug/ToolWindow.h"

#include "lookandfeel/JuceText.h"

namespace Kestavo::JuceKestavoLib::Debug
{
ToolWindow::ToolWindow(const std::string& title, juce::Colour background)
    : juce::DocumentWindow(ToJuceString(title), background, juce::DocumentWindow::allButtons, true)
{
    setAlwaysOnTop(false);
    setUsingNativeTitleBar(true);
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::closeButtonPressed()
{
    if (mCloseCallback)
    {
        // The callback may delete this window: nothing of it is used afterwards.
        std::function<void()> callback = mCloseCallback;
        callback();
    }
}
} // namespace Kestavo::JuceKestavoLib::Debug
