/*
 * Shows one validation issue as a row: a label carries the message, and an optional button hands
 * the issue to the row's group for repair. The constructor wires the button only when fixing is
 * allowed, and a click goes through buttonClicked to the group's FixIssue. SetIssue swaps the
 * stored issue and the label together, so a click acts on the issue on display.
 */
#include "sounddesign/LinePresetToValidate.h"

#include "lookandfeel/JuceText.h"
#include "sounddesign/GroupPresetToValidate.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
LinePresetToValidate::LinePresetToValidate(const PresetIssue& issue, GroupPresetToValidate* group,
                                           bool canFix, int row)
    : mIssue(issue)
    , mGroup(group)
    , mCanFix(canFix)
    , mLabel(group, issue.displayPath, row)
{
    mLabel.setText(ToJuceString(issue.text), juce::dontSendNotification);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    mLabel.setEditable(false, false, false);
    addAndMakeVisible(mLabel);
    if (mCanFix)
    {
        mFixButton.setButtonText("Fix");
        mFixButton.setColour(juce::TextButton::buttonColourId, juce::Colour(kFixColour));
        mFixButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFixButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        mFixButton.setLookAndFeel(&mLookAndFeel);
        mFixButton.addListener(this);
        addAndMakeVisible(mFixButton);
    }
}

LinePresetToValidate::~LinePresetToValidate()
{
    // Both calls also run when no fix was offered; removing a listener that was not added has no
    // effect. The button must let go of the look-and-feel before that member is destroyed.
    mFixButton.removeListener(this);
    mFixButton.setLookAndFeel(nullptr);
}

void LinePresetToValidate::SetIssue(const PresetIssue& issue, int row)
{
    mIssue = issue;
    mLabel.SetIssue(issue.displayPath, row);
    mLabel.setText(ToJuceString(issue.text), juce::dontSendNotification);
}

void LinePresetToValidate::SetSelected(bool selected)
{
    mLabel.setColour(juce::Label::textColourId,
                     selected ? juce::Colours::black : juce::Colours::white);
}

void LinePresetToValidate::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    mLabel.setBounds(0, 0, width, height);
    // The button overlaps the label's right end. At height 32 it starts at y 2 and is 28 tall,
    // leaving 2 below.
    mFixButton.setBounds(width - kFixWidth, height / 16, kFixWidth, height - height / 8);
}

void LinePresetToValidate::buttonClicked(juce::Button* button)
{
    if (button != &mFixButton || mGroup == nullptr)
    {
        return;
    }
    // The fix rebuilds the lists, this line with them: nothing of it is read afterwards.
    GroupPresetToValidate* group = mGroup;
    group->FixIssue(mIssue);
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
