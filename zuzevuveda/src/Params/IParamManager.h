#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
class FeedbackStreamBuffer;
class IPresetManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo
{
class IParamListener;
class ParamInterface;

// Indexes of the controller's reserved parameter tables that editor code follows: the reserved
// internal table (25 entries from "__Mapped__0") and the mandatory table (69 entries from
// "KeyboardNote1").
namespace ReservedParamIndex
{
inline constexpr uint32_t kMidiAssign = 2;                   // "MIDI Assign"
inline constexpr uint32_t kSelectedForMidiCCAssignment = 3;  // "CurrentParamIdSelected..."
inline constexpr uint32_t kMidiAssignmentChanged = 4;        // "ParamIdMidiAssignmentChanged"
inline constexpr uint32_t kMapAssignModeOn = 12;             // "MapAssignModeOn"
inline constexpr uint32_t kCurrentMapAssignTarget = 15;      // "CurrentMapAssignTargetParamId"
inline constexpr uint32_t kMacroAssignedParamIdChanged = 16; // "MacroAssignedParamIdChanged"
inline constexpr uint32_t kParamTransferAssignModeOn = 43;   // "ParamTransferAssignModeOn"
} // namespace ReservedParamIndex

// The controller's parameter manager, as the parameter model and the editor's parameter
// controllers use it. Below the first two operations every member has a neutral answer, so a
// manager that serves only the parameter model overrides those two. @thread message
class IParamManager
{
public:
    static constexpr ParamId kNoParam = 0xFFFFFFFFu;

    virtual ~IParamManager() = default;

    // Registers listener for the parameter of id (throws std::out_of_range for an unknown id).
    virtual void AddParamListener(ParamId id, IParamListener* listener) = 0;

    // Removes listener from the parameter of id; id -1 does nothing.
    virtual void UnregisterController(ParamId id, IParamListener* listener) = 0;

    // Editor controllers ---------------------------------------------------------------------

    // Registers a controller for id (-1: none) and gives its token: the change source of the
    // controller's own edits (13 and up, never reused). -1 here.
    virtual int32_t RegisterController(ParamId /*id*/, IParamListener* /*controller*/)
    {
        return -1;
    }

    // Moves a controller's registration from one id to another.
    virtual void ChangeRegisteredController(IParamListener* /*controller*/, ParamId /*oldId*/,
                                            ParamId /*newId*/)
    {
    }

    // The edit gesture of a controller (token) around a user's drag of id.
    virtual void BeginParamEdit(int32_t /*token*/, ParamId /*id*/, int32_t /*argument*/) {}

    virtual void EndParamEdit(int32_t /*token*/, ParamId /*id*/, int32_t /*argument*/) {}

    // Sets id with a change source or a controller's token; false when refused.
    virtual bool SetParamValue(int32_t /*source*/, ParamId /*id*/, const ParamValue& /*value*/)
    {
        return false;
    }

    // A controller's notifications for the controller's edit observer: a value it set and told
    // its widget about, and the two ends of its gesture. data is the controller's opaque pointer.
    virtual void NotifyParamValueChanged(ParamId /*id*/, void* /*data*/) {}

    virtual void NotifyParamGestureBegin(ParamId /*id*/, void* /*data*/) {}

    virtual void NotifyParamGestureEnd(ParamId /*id*/, void* /*data*/) {}

    // The live parameter of id; null (logged) when there is none.
    virtual ParamInterface* FindParamOrNull(ParamId /*id*/) const { return nullptr; }

    // The descriptor of id in the instrument its slot holds; a default descriptor otherwise.
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId /*id*/) const
    {
        static const ParameterDescriptors kDefault;
        return kDefault;
    }

    // MIDI learn: whether it is armed, the parameter selected for learning (-1 when none), a
    // widget's touch of a parameter, and clearing the selection.
    virtual bool IsMidiLearnModeActive() const { return false; }

    virtual ParamId MIDICCAssignmentParamChanged() const { return kNoParam; }

    virtual void SetLastSelectedParameterId(ParamId /*id*/, bool /*unassign*/, bool /*toggleLearn*/)
    {
    }

    // Whether a touch of the parameter while the macros' assign mode waits makes it a
    // destination (an automatable parameter that is no macro).
    virtual bool CanAssignToMacro(ParamId /*id*/) const { return false; }

    virtual void ClearMidiLearnSelection(bool /*fallbackSet*/) {}

    // The parameter the transfer mode points at; -1 when none.
    virtual ParamId GetCurrentTransferParamId() const { return kNoParam; }

    // Reserved parameters by table index (ReservedParamIndex) and slot; none when the slot's
    // instrument lacks it. Listeners may be added to and removed from them.
    virtual std::optional<ParamId> GetReservedInternalParamId(uint32_t /*index*/,
                                                              uint32_t /*slot*/) const
    {
        return std::nullopt;
    }

    virtual std::optional<ParamId> GetMandatoryParamId(uint32_t /*index*/, uint32_t /*slot*/) const
    {
        return std::nullopt;
    }

    virtual bool AddReservedInternalParamListener(uint32_t /*index*/, uint32_t /*slot*/,
                                                  IParamListener* /*listener*/)
    {
        return false;
    }

    virtual bool RemoveReservedInternalParamListener(uint32_t /*index*/, uint32_t /*slot*/,
                                                     IParamListener* /*listener*/)
    {
        return false;
    }

    virtual bool AddMandatoryParamListener(uint32_t /*index*/, uint32_t /*slot*/,
                                           IParamListener* /*listener*/)
    {
        return false;
    }

    virtual bool RemoveMandatoryParamListener(uint32_t /*index*/, uint32_t /*slot*/,
                                              IParamListener* /*listener*/)
    {
        return false;
    }

    // The live feedback stream of a stream parameter: the stream its description's "stream"
    // index names in its slot, while the parameter holds that stream's address; null otherwise
    // (no stream index, a stream list too short, or bytes that name anything else). Not owned;
    // valid until the slot's streams change.
    virtual JuceKestavoLib::FeedbackStreamBuffer* FindFeedbackStream(ParamId /*id*/) const
    {
        return nullptr;
    }

    // While a processor slot is busy or the controller loads.
    virtual bool IsBusy() const { return false; }

    virtual JuceKestavoLib::IPresetManager* GetPresetManager() const { return nullptr; }
};
} // namespace Kestavo
