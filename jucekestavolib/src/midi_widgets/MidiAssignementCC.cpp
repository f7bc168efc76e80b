/*
 * Turns the number typed into a row's controller cell into a move of that row's MIDI assignment.
 * Return, focus loss and a validated click elsewhere all converge on one commit, which records the
 * text, parses it and has the manager move the parameter with its range to the new slot. The
 * manager's notifications can destroy the cell while a call is still running, so members are
 * touched afterwards only when a SafePointer shows that the cell survived.
 */
#include "midi_widgets/MidiAssignementCC.h"

#include "Midi/IMidiAssignmentManager.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
MidiAssignementCC::MidiAssignementCC(const std::string& name, IMidiAssignmentManager* manager,
                                     int32_t cc, int32_t channel, bool fallbackSet)
    : MidiAssignementWidgetBase(manager, cc, channel, fallbackSet)
    , TextBox(name, TextBoxAttributes())
{
    // Tab and a click elsewhere end an edit as Return does.
    SetEndEditOnFocusLoss(true);
}

MidiAssignementCC::~MidiAssignementCC()
{
    // The editor outlives this part of the box: its focus loss must not reach a commit here.
    GetEditor().removeListener(this);
}

int32_t MidiAssignementCC::ParseController(const std::string& text)
{
    int32_t value = 0;
    int32_t digits = 0;
    for (const char c : text)
    {
        // Stops at the first non-digit or after kMaxDigits digits: "12a4" gives 12, "1234" gives
        // 123, and "999" is clamped to 127 below. Three digits also keep the product far from
        // overflow.
        if (c < '0' || c > '9' || digits == kMaxDigits)
        {
            break;
        }
        value = value * 10 + (c - '0');
        ++digits;
    }
    return std::clamp(value, 0, kMaxController);
}

void MidiAssignementCC::ShowController(int32_t cc)
{
    const std::string text = std::to_string(cc);
    mCommittedText = text;
    GetEditor().setText(ToJuceString(text), false);
    ApplyText(text);
}

void MidiAssignementCC::CommitNumber()
{
    // A commit reached again while ChangeController is still running is dropped, and so is one
    // from a disabled editor, which is the state the list gives the field in the fallback set.
    if (mCommitting || !GetEditor().isEnabled())
    {
        return;
    }
    mCommitting = true;
    mCommittedText = EditorText();
    const int32_t cc = ParseController(mCommittedText);
    const juce::Component::SafePointer<juce::Component> self(this);
    ChangeController(cc);
    if (self != nullptr)
    {
        mCommitting = false;
    }
}

void MidiAssignementCC::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const juce::Component::SafePointer<juce::Component> self(this);
    TextBox::textEditorReturnKeyPressed(editor);
    if (self != nullptr)
    {
        CommitNumber();
    }
}

void MidiAssignementCC::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    const juce::Component::SafePointer<juce::Component> self(this);
    TextBox::textEditorEscapeKeyPressed(editor);
    if (self != nullptr)
    {
        GetEditor().setText(ToJuceString(mCommittedText), false);
        ApplyText(mCommittedText);
    }
}

void MidiAssignementCC::textEditorFocusLost(juce::TextEditor& editor)
{
    const juce::Component::SafePointer<juce::Component> self(this);
    TextBox::textEditorFocusLost(editor);
    if (self != nullptr)
    {
        CommitNumber();
    }
}

void MidiAssignementCC::NotifyTextValidated(bool validated)
{
    const juce::Component::SafePointer<juce::Component> self(this);
    TextBox::NotifyTextValidated(validated);
    if (self != nullptr && validated)
    {
        CommitNumber();
    }
}

void MidiAssignementCC::ChangeController(int32_t newCc)
{
    const int32_t old = mCC;
    const int32_t channel = mChannel;
    if (newCc == old || mManager == nullptr)
    {
        return;
    }
    // Kept in locals because a notification from the calls below may destroy this cell, and the
    // remaining calls must still run without reading its members.
    IMidiAssignmentManager& manager = *mManager;
    const bool fallbackSet = mFallbackSet;
    int32_t moved = -1;
    float lo = 0.0f;
    float hi = 1.0f;
    int32_t held = -1;
    if (fallbackSet)
    {
        const MidiAssignmentConfig& config = manager.GetCurrentConfig(true);
        if (config.HasCCAssignment(old, channel))
        {
            moved = config.GetParamIdForCC(old, channel);
            lo = config.GetCCMin(old, channel);
            hi = config.GetCCMax(old, channel);
        }
        held = config.HasCCAssignment(newCc, channel) ? config.GetParamIdForCC(newCc, channel) : -1;
    }
    else
    {
        const MidiAssignmentInfo from = manager.GetAssignment(old, channel, false);
        moved = from.found ? from.paramId : -1;
        lo = from.min;
        hi = from.max;
        const MidiAssignmentInfo to = manager.GetAssignment(newCc, channel, false);
        held = to.found ? to.paramId : -1;
    }
    const juce::Component::SafePointer<juce::Component> self(this);
    // While this is set, the list keeps the cell alive when the old slot is reported empty,
    // instead of deleting it in the middle of this method.
    mChanging = true;
    if (held != -1)
    {
        // With parameter 7 on controller 10 and parameter 9 on 20, a move to 20 clears 9, then
        // clears 7, then puts 7 on 20. The range is addressed by slot, so it follows last.
        manager.SetMIDICCAssigned(held, -1, -1, fallbackSet, true);
    }
    manager.SetMIDICCAssigned(moved, -1, -1, fallbackSet, true);
    manager.SetMIDICCAssigned(moved, newCc, channel, fallbackSet, true);
    manager.SetMIDICCMinMax(lo, hi, newCc, channel, fallbackSet);
    if (self == nullptr)
    {
        return;
    }
    // Overwrites the -1 that the list may have put here while the row was detached.
    mCC = newCc;
    mChanging = false;
}
} // namespace Kestavo::JuceKestavoLib
