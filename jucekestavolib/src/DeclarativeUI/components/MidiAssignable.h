#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class IParameterController;
class SmartComponent;
} // namespace DeclarativeUI

/**
 * The MIDI-learn state of one parameter binding of a widget: whether the parameter takes part in
 * MIDI learn, macros and mapping, its controller assignment, and the overlay the widget paints
 * while one of the learn modes is on. Each entry of an IViewControlled holds one; the entry's
 * controller keeps a pointer to it and forwards its learn notifications.
 * @thread message
 */
class MidiAssignable
{
public:
    /** Overlay colours (ARGB). */
    static constexpr uint32_t kNoOverlay = 0x00FFFFFFu;
    static constexpr uint32_t kAssignedOverlay = 0x80FF0000u;
    static constexpr uint32_t kUnassignedOverlay = 0x808A2BE2u;
    static constexpr uint32_t kFrameColour = 0xFF000000u;

    MidiAssignable() = default;
    virtual ~MidiAssignable();

    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;

    /**
     * Connects the object: a null parent throws CException "Cannot have a parent null";
     * otherwise stores manager (may be null) and parent, then SetController(controller).
     */
    void Init(IMidiAssignmentManager* manager, DeclarativeUI::SmartComponent* parent,
              DeclarativeUI::IParameterController* controller);

    /**
     * Binds the object to the controller of its entry (null unbinds): the binding flags follow
     * the controller, the controller's MIDI-learn partner becomes this object, and with a manager
     * the controller number and channel of the parameter's assignment in the main configuration
     * are read (a parameter whose every assignment is shared keeps the numbers it had). Repaints
     * the parent when the parameter can be MIDI-learned.
     */
    void SetController(DeclarativeUI::IParameterController* controller);

    /**
     * False without manager or parent, for a disabled parent (unless it reacts to the mouse when
     * disabled) and while no learn mode is on. Otherwise draws the selection frame when the
     * parameter is selected, sets the graphics colour to GetLearnOverlayColour() and answers true:
     * the caller fills its area or shape with it.
     */
    bool PaintLearnOverlay(juce::Graphics& g) const;

    /** The overlay colour of the current state; transparent white when none applies. */
    juce::Colour GetLearnOverlayColour() const;

    /** Whether the widget shows the black selection frame that PaintLearnOverlay draws: a
        manager, an enabled parent (or one reacting when disabled), a learn mode on and the
        parameter selected. Widgets drawn through OpenGL draw that frame themselves. */
    bool ShowsLearnFrame() const;

    IMidiAssignmentManager* GetManager() const { return mManager; }

    DeclarativeUI::SmartComponent* GetParent() const { return mOwner; }

    DeclarativeUI::IParameterController* GetController() const { return mController; }

    int32_t GetAssignedController() const { return mCc; }

    int32_t GetAssignedChannel() const { return mChannel; }

    bool IsMidiLearnable() const { return mMidiLearnable; }

    bool IsMacroSelectable() const { return mMacroSelectable; }

    bool IsMacroAssignable() const { return mMacroAssignable; }

    bool IsMappable() const { return mMappable; }

    bool IsLearnSelected() const { return mLearnSelected; }

    bool IsMacroSelected() const { return mMacroSelected; }

    // The highlight states the entry's controller keeps up to date as the learn, mapping and
    // transfer modes change; each repaints the parent when the state changed.

    /** Which highlights the widget shows, from its controller's flags. */
    bool ShowsMidiHighlights() const { return mMidiLearnable; }

    bool ShowsMappingHighlights() const { return mMappable || mMacroAssignable; }

    bool ShowsTransferHighlights() const { return mTransferAssignable; }

    void SetMidiLearnMode(bool on);
    void SetLearnSelected(bool selected);
    /** The controller number and channel of the parameter's last assignment (-1: none). */
    void SetMidiAssignment(int32_t cc, int32_t channel);
    void SetMacroAssigned(bool assigned);
    void SetMacroAssignMode(bool on);
    void SetMappingTarget(bool target);
    void SetMappingHighlight(bool on);
    void SetTransferState(bool modeOn, bool target);

    bool IsMidiLearnModeOn() const { return mMidiLearnMode; }

    bool IsMacroAssigned() const { return mMacroAssigned; }

    bool IsMacroAssignModeOn() const { return mMacroAssignMode; }

    bool IsMappingTarget() const { return mMappingSelected; }

    bool IsMappingHighlight() const { return mMappingMode; }

    bool IsTransferModeOn() const { return mTransferMode; }

    bool IsTransferTarget() const { return mTransferTarget; }

    /** Whether an assignment mode takes a press on the widget for this parameter: MIDI learn of a
        learnable parameter, macro assignment of an assignable one, or mapping of a mappable
        one. The widget then leaves the parameter's value alone. */
    bool IsAssigning() const
    {
        return (mMidiLearnMode && mMidiLearnable) || (mMacroAssignMode && mMacroAssignable) ||
               (mMappingMode && mMappable);
    }

    /** Whether any learn mode (MIDI learn, macro selection or assignment, mapping) is on. */
    bool IsAnyModeOn() const
    {
        return mMidiLearnMode || mMacroSelectMode || mMacroAssignMode || mMappingMode;
    }

private:
    bool IsOwnerDisabled() const;

    bool mMidiLearnable = false;
    bool mMacroSelectable = false;
    bool mMacroAssignable = false;
    bool mMacroSelected = false;
    bool mMacroAssigned = false;
    bool mMappable = false;
    bool mMappingSelected = false;
    IMidiAssignmentManager* mManager = nullptr;
    DeclarativeUI::SmartComponent* mOwner = nullptr;
    bool mLearnSelected = false;
    bool mMidiLearnMode = false;
    bool mMacroSelectMode = false;
    bool mMacroAssignMode = false;
    bool mMappingMode = false;
    int32_t mCc = -1;
    int32_t mChannel = -1;
    DeclarativeUI::IParameterController* mController = nullptr;
    bool mTransferAssignable = false;
    bool mTransferMode = false;
    bool mTransferTarget = false;

    template <class T> void Change(T& field, T value);
};
} // namespace Kestavo::JuceKestavoLib
