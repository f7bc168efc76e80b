#pragma once

#include "sounddesign/ComboBoxSoundDesigner.h"
#include "sounddesign/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The sound-design window's toolbar: the bank box on the left half and the refresh button on
 * the right. Choosing a bank selects it (SelectPack) and, on the Validation tab, validates it in
 * the background; the refresh button validates the choice again there and does nothing on the
 * other tabs, which hide it. Paints nothing of its own. @thread message
 */
class ToolbarSoundDesigner : public juce::Component,
                             public juce::Button::Listener,
                             public juce::ComboBox::Listener
{
public:
    static constexpr std::uint32_t kRefreshColour = 0xFF008000;
    static constexpr std::uint32_t kRefreshOnColour = 0xFF0000FF;

    explicit ToolbarSoundDesigner(SoundDesignerModeController* controller);
    ~ToolbarSoundDesigner() override;

    ComboBoxSoundDesigner& GetBankBox() { return mBankBox; }

    juce::TextButton& GetRefreshButton() { return mRefreshButton; }

    /** The Validation tab shows the refresh button with this text (repainted only when it
        changes); the other tabs hide it. */
    void ShowRefreshButton(const juce::String& text);
    void HideRefreshButton();

    // juce::Component, juce::Button::Listener, juce::ComboBox::Listener.
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    /** The validation in the background, when the Validation tab shows. */
    void ValidateOnValidationTab();

    SDLookAndFeel mLookAndFeel;
    SoundDesignerModeController* mController;
    ComboBoxSoundDesigner mBankBox;
    juce::TextButton mRefreshButton;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
