#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
class KestavoDialog;

/**
 * The native window that holds a KestavoDialog while it is shown: a title bar with a close
 * button only and no icon, on the desktop from its creation at scale 1.0; Escape hides it. The
 * close button closes the dialog (KestavoDialog::CloseComponent).
 * @thread message
 */
class TempDialog : public juce::DialogWindow
{
public:
    TempDialog(KestavoDialog& dialog, juce::Colour background);

    /** The window's own painting, then the title bar: title space from 6 pixels in, the title
        on the left. */
    void paint(juce::Graphics& g) override;
    void closeButtonPressed() override;

    KestavoDialog& GetDialog() const { return mDialog; }

private:
    KestavoDialog& mDialog;
};
} // namespace Kestavo::JuceKestavoLib
