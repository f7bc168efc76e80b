/*
 * Links a widget to its parameter's controller for MIDI learn, macro and mapping modes, and works
 * out the overlay drawn over the widget in those modes. Init stores the manager and owner, then
 * SetController connects both directions, looks up the assigned MIDI controller and caches what
 * the parameter allows. The setters change single states and repaint the owner on a real change;
 * the paint methods only read that state.
 */
#include "DeclarativeUI/components/MidiAssignable.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "Midi/IMidiAssignmentManager.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
MidiAssignable::~MidiAssignable()
{
    // The controller may meanwhile point to another object, so its back pointer is cleared only if
    // it still names this one. The controller must still be alive here.
    if (mController != nullptr && mController->GetMidiAssignable() == this)
    {
        mController->SetMidiAssignable(nullptr);
    }
}

void MidiAssignable::Init(IMidiAssignmentManager* manager, DeclarativeUI::SmartComponent* parent,
                          DeclarativeUI::IParameterController* controller)
{
    if (parent == nullptr)
    {
        KESTAVO_THROW("Cannot have a parent null");
    }
    // Manager and owner have to be stored before SetController, which uses both for the lookup and
    // for the learnable flag.
    mManager = manager;
    mOwner = parent;
    SetController(controller);
}

void MidiAssignable::SetController(DeclarativeUI::IParameterController* controller)
{
    // Setting the same controller again skips the detach; a different one, or null, releases the
    // old controller's back pointer first.
    if (mController != nullptr && mController != controller &&
        mController->GetMidiAssignable() == this)
    {
        mController->SetMidiAssignable(nullptr);
    }
    mController = controller;
    mMidiLearnable = mOwner != nullptr && controller != nullptr && controller->IsMidiAssignable();
    if (controller != nullptr)
    {
        controller->SetMidiAssignable(this);
    }
    if (mManager != nullptr && controller != nullptr)
    {
        const int32_t paramId = controller->GetParamId();
        const std::vector<MidiControllerChannel> pairs =
            mManager->GetControllersForParameter(paramId, false, false);
        if (pairs.empty())
        {
            // GetLearnOverlayColour reads a cc of -1 as unassigned.
            mCc = -1;
            mChannel = -1;
        }
        else
        {
            const std::vector<MidiControllerChannel> shared =
                mManager->GetControllersForParameter(paramId, false, true);
            // Picks the first pair that is absent from the shared list. With pairs (7, 1) and (10,
            // 1) and (7, 1) shared, the result is (10, 1).
            const auto chosen =
                shared.empty() ? pairs.begin()
                               : std::find_if(pairs.begin(), pairs.end(),
                                              [&shared](const MidiControllerChannel& pair) {
                                                  return std::find(shared.begin(), shared.end(),
                                                                   pair) == shared.end();
                                              });
            if (chosen != pairs.end())
            {
                mCc = chosen->cc;
                mChannel = chosen->channel;
            }
        }
    }
    if (mMidiLearnable)
    {
        mOwner->repaint();
    }
    mMacroSelectable = controller != nullptr && controller->IsMacroSelectable();
    mMacroAssignable = controller != nullptr && controller->IsMacroAssignable();
    mMappable = controller != nullptr && controller->IsMappable();
    mTransferAssignable = controller != nullptr && controller->IsTransferAssignable();
    // A selection belongs to the previous parameter, so it is dropped, while the modes that are on
    // stay on.
    mMacroSelected = false;
    mLearnSelected = false;
}

bool MidiAssignable::IsOwnerDisabled() const
{
    return mOwner != nullptr && mOwner->IsDisabledForEvents() &&
           !mOwner->GetReactToMouseWhenDisabled();
}

juce::Colour MidiAssignable::GetLearnOverlayColour() const
{
    juce::Colour result(kNoOverlay);
    if (IsOwnerDisabled() || !IsAnyModeOn())
    {
        return result;
    }
    // The three checks run in rising priority, since each may overwrite the result of the one
    // before: mapping wins over MIDI learn, and MIDI learn over macro.
    if (mMacroAssignable && (mMacroSelectMode || mMacroAssignMode))
    {
        result =
            juce::Colour(mMacroAssigned || mMacroSelected ? kAssignedOverlay : kUnassignedOverlay);
    }
    if (mMidiLearnable && mMidiLearnMode)
    {
        result = juce::Colour(mCc == -1 ? kUnassignedOverlay : kAssignedOverlay);
    }
    if (mMappable && mMappingMode)
    {
        result = juce::Colour(mMappingSelected ? kAssignedOverlay : kUnassignedOverlay);
    }
    return result;
}

bool MidiAssignable::ShowsLearnFrame() const
{
    return mManager != nullptr && mOwner != nullptr && !IsOwnerDisabled() && IsAnyModeOn() &&
           (mLearnSelected || mMacroSelected);
}

bool MidiAssignable::PaintLearnOverlay(juce::Graphics& g) const
{
    if (mManager == nullptr || mOwner == nullptr || IsOwnerDisabled() || !IsAnyModeOn())
    {
        return false;
    }
    if (ShowsLearnFrame())
    {
        g.setColour(juce::Colour(kFrameColour));
        // The two-pixel frame is inset by one pixel on each side: a 100 by 40 owner gets a 98 by
        // 38 rectangle at (1, 1).
        g.drawRect(1, 1, mOwner->getWidth() - 2, mOwner->getHeight() - 2, 2);
    }
    // Set after the frame, so the graphics context is left with the overlay colour when true is
    // returned; nothing is filled here.
    g.setColour(GetLearnOverlayColour());
    return true;
}

// Shared path of the setters: an equal value costs no repaint, and without an owner the value is
// still stored.
template <class T> void MidiAssignable::Change(T& field, T value)
{
    if (field == value)
    {
        return;
    }
    field = value;
    if (mOwner != nullptr)
    {
        mOwner->repaint();
    }
}

void MidiAssignable::SetMidiLearnMode(bool on)
{
    Change(mMidiLearnMode, on);
}

void MidiAssignable::SetLearnSelected(bool selected)
{
    Change(mLearnSelected, selected);
}

void MidiAssignable::SetMidiAssignment(int32_t cc, int32_t channel)
{
    // Each half is compared on its own, so going from cc 7 to cc 10 on the same channel requests
    // one repaint.
    Change(mChannel, channel);
    Change(mCc, cc);
}

void MidiAssignable::SetMacroAssigned(bool assigned)
{
    Change(mMacroAssigned, assigned);
}

void MidiAssignable::SetMacroAssignMode(bool on)
{
    Change(mMacroAssignMode, on);
}

void MidiAssignable::SetMappingTarget(bool target)
{
    Change(mMappingSelected, target);
}

void MidiAssignable::SetMappingHighlight(bool on)
{
    Change(mMappingMode, on);
}

void MidiAssignable::SetTransferState(bool modeOn, bool target)
{
    Change(mTransferMode, modeOn);
    Change(mTransferTarget, target);
}
} // namespace Kestavo::JuceKestavoLib
