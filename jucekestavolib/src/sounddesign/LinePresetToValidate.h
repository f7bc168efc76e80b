#pragma once

#include "Preset/PresetIssue.h"
#include "sounddesign/CustomLabelListener.h"
#include "sounddesign/SDLookAndFeel.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class GroupPresetToValidate;

/**
 * One issue of a group's list: its message on a label that covers the line (white, black on
 * the selected row) and, when the group offers fixes, "Fix" at its right end, which repairs and
 * stores that preset. Made and reused by the group's list box, which owns it. @thread message
 */
class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int kFixWidth = 30;
    static constexpr std::uint32_t kFixColour = 0xFF47464D;

    LinePresetToValidate(const PresetIssue& issue, GroupPresetToValidate* group, bool canFix,
                         int row);
    ~LinePresetToValidate() override;

    /** The line shows another issue (a row the list reuses it for). */
    void SetIssue(const PresetIssue& issue, int row);

    /** The label's text turns black on the selected row, white otherwise. */
    void SetSelected(bool selected);

    const PresetIssue& GetIssue() const { return mIssue; }

    CustomLabelListener& GetLabel() { return mLabel; }

    juce::TextButton& GetFixButton() { return mFixButton; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    SDLookAndFeel mLookAndFeel;
    PresetIssue mIssue;
    GroupPresetToValidate* mGroup;
    bool mCanFix;
    CustomLabelListener mLabel;
    juce::TextButton mFixButton;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
