#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * A window of the developer tools: a document window with the three title-bar buttons and the
 * native title bar, on the desktop, not always on top. Its close button calls the close callback
 * (which may delete the window); without one it does nothing.
 * @thread message
 */
class ToolWindow : public juce::DocumentWindow
{
public:
    ToolWindow(const std::string& title, juce::Colour background);
    ~ToolWindow() override;

    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }

    void closeButtonPressed() override;

private:
    std::function<void()> mCloseCallback;
};
} // namespace Kestavo::JuceKestavoLib::Debug
