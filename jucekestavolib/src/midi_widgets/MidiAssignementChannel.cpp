/*
 * Offers the sixteen channels in a menu when the cell is clicked and moves the row's MIDI
 * assignment to the chosen one. The parameter and range are read from the old slot before anything
 * is cleared, since they are written back to the new slot at the end. Both the click handling and
 * the manager's notifications can destroy the cell, so each such step is followed by a SafePointer
 * check before members are used.
 */
#include "midi_widgets/MidiAssignementChannel.h"

#include "Midi/IMidiAssignmentManager.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int32_t kMenuChannelCount = 16;

/** The parameter and range that (cc, channel) has in the set: {id or -1, lo, hi}. */
struct HeldAssignment
{
    int32_t mParamId = -1;
    float mLo = 0.0f;
    float mHi = 1.0f;
};

// Takes a snapshot of a slot by value, so it stays valid after the slot is emptied. An unassigned
// slot gives the id -1.
HeldAssignment ReadHeld(IMidiAssignmentManager& manager, int32_t cc, int32_t channel,
                        bool fallbackSet)
{
    HeldAssignment held;
    if (fallbackSet)
    {
        const MidiAssignmentConfig& config = manager.GetCurrentConfig(true);
        if (config.HasCCAssignment(cc, channel))
        {
            held.mParamId = config.GetParamIdForCC(cc, channel);
            held.mLo = config.GetCCMin(cc, channel);
            held.mHi = config.GetCCMax(cc, channel);
        }
        return held;
    }
    const MidiAssignmentInfo info = manager.GetAssignment(cc, channel, false);
    held.mParamId = info.found ? info.paramId : -1;
    held.mLo = info.min;
    held.mHi = info.max;
    return held;
}
} // namespace

MidiAssignementChannel::MidiAssignementChannel(const std::string& name,
                                               IMidiAssignmentManager* manager, int32_t cc,
                                               int32_t channel, bool fallbackSet,
                                               const DeclarativeUI::MenuChooser* chooser)
    : MidiAssignementWidgetBase(manager, cc, channel, fallbackSet)
    , SmartComponent(name)
    , mChooser(chooser)
{
}

void MidiAssignementChannel::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<MidiAssignementChannel> self(this);
    SmartComponent::mouseUp(event);
    if (self == nullptr || (IsDisabledForEvents() && !GetReactToMouseWhenDisabled()))
    {
        return;
    }
    juce::PopupMenu menu;
    for (int item = 1; item <= kMenuChannelCount; ++item)
    {
        // Item ids equal the displayed numbers and start at 1, because JUCE returns 0 for a menu
        // closed without a choice. Picking "10" therefore yields channel 9 below.
        menu.addItem(item, juce::String(item));
    }
    // A copy of the list's step: the editor may close, and the list go, while the menu is open.
    const DeclarativeUI::MenuChooser chooser =
        mChooser != nullptr ? *mChooser : DeclarativeUI::MenuChooser();
    const int chosen = chooser ? chooser(menu) : DeclarativeUI::ShowMenuModally(menu, this);
    // The editor may have closed while the menu was open.
    if (self == nullptr || chosen < 1 || chosen > kMenuChannelCount)
    {
        return;
    }
    ChangeChannel(chosen - 1);
}

void MidiAssignementChannel::ChangeChannel(int32_t newChannel)
{
    const int32_t old = mChannel;
    const int32_t cc = mCC;
    if (newChannel == old || mManager == nullptr)
    {
        return;
    }
    const HeldAssignment moved = ReadHeld(*mManager, cc, old, mFallbackSet);
    const MidiAssignmentInfo target = mManager->GetAssignment(cc, newChannel, mFallbackSet);
    const juce::Component::SafePointer<MidiAssignementChannel> self(this);
    IMidiAssignmentManager& manager = *mManager;
    const bool fallbackSet = mFallbackSet;
    // Tells the list to keep this cell while the calls below empty the old slot and report it.
    mChanging = true;
    if (target.found && target.paramId != -1)
    {
        manager.SetMIDICCAssigned(target.paramId, -1, -1, fallbackSet, false);
    }
    // The parameter leaves its old slot before it takes the new one, and its range follows because
    // SetMIDICCMinMax addresses the new slot.
    manager.SetMIDICCAssigned(moved.mParamId, -1, -1, fallbackSet, false);
    manager.SetMIDICCAssigned(moved.mParamId, cc, newChannel, fallbackSet, true);
    manager.SetMIDICCMinMax(moved.mLo, moved.mHi, cc, newChannel, fallbackSet);
    if (self == nullptr)
    {
        return;
    }
    mChannel = newChannel;
    // The list sets mCC to -1 in a cell it keeps through a change, so the controller is restored
    // along with the new channel.
    mCC = cc;
    mChanging = false;
}
} // namespace Kestavo::JuceKestavoLib
