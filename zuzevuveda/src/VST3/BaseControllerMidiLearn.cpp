// MIDI learn and assignment changes: arming learning, the parameter a click selects, the
// controller that then moves, and what every assignment change publishes.
#include "CLog.h"
#include "VST3/BaseController.h"
#include "VST3/HostDetection.h"

#include <cstddef>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// The record is published as raw bytes and read back with memcpy, so its layout is fixed here: the
// 4-byte fields come first, up to offset 19, then the flags at 20 and 21, in 24 bytes altogether.
// Moving or widening a field stops the build instead of changing what a reader gets.
static_assert(sizeof(BaseController::AssignmentChangeRecord) == 24);
static_assert(offsetof(BaseController::AssignmentChangeRecord, mController) == 4);
static_assert(offsetof(BaseController::AssignmentChangeRecord, mChannel) == 8);
static_assert(offsetof(BaseController::AssignmentChangeRecord, mMinimum) == 12);
static_assert(offsetof(BaseController::AssignmentChangeRecord, mMaximum) == 16);
static_assert(offsetof(BaseController::AssignmentChangeRecord, mRelative) == 20);
static_assert(offsetof(BaseController::AssignmentChangeRecord, mSet) == 21);
} // namespace

// Learn mode is held in an internal parameter, so switching it is an ordinary parameter change to
// 1.0 or 0.0. Without that parameter the call does nothing.
void BaseController::SetMidiLearnModeActive(bool active)
{
    if (const auto id = GetReservedInternalParamId(N::kSystemMidiAssign, 0))
    {
        SetParamValue(ChangeSource::kController, *id, ParamValue(active ? 1.0f : 0.0f));
    }
}

int32_t BaseController::GetSelectedParameterId() const
{
    return static_cast<int32_t>(MIDICCAssignmentParamChanged());
}

void BaseController::SetSelectedParameterId(int32_t paramId, bool fallbackSet)
{
    if (const auto id = GetReservedInternalParamId(N::kSystemSelectedForMidiLearn, 0))
    {
        SetParamValue(ChangeSource::kController, *id,
                      ParamValue(paramId == -1 ? -1.0f : static_cast<float>(paramId)));
    }
    // Listeners are told even when the selection parameter does not exist, and also when the
    // selection is cleared with -1.
    ForEachListener([&](IListener& listener)
                    { listener.OnSelectedParameterChanged(paramId, fallbackSet); });
}

int32_t BaseController::GetMidiLearnModeParameterId() const
{
    const auto id = GetReservedInternalParamId(N::kSystemMidiAssign, 0);
    return id ? static_cast<int32_t>(*id) : -1;
}

int32_t BaseController::GetMidiAssignmentParameterId() const
{
    const auto id = GetReservedInternalParamId(N::kSystemMidiAssignmentChanged, 0);
    return id ? static_cast<int32_t>(*id) : -1;
}

void BaseController::ClearMidiLearnSelection(bool fallbackSet)
{
    SetSelectedParameterId(-1, fallbackSet);
}

// Reads back the selection that SetSelectedParameterId stored as a float, and turns everything
// that can't be an id into kNoParam. Example: 1200.0 gives parameter 1200, -1.0 gives kNoParam.
ParamId BaseController::MIDICCAssignmentParamChanged() const
{
    const ParamInterface& selection =
        GetReservedInternalParamInterface(N::kSystemSelectedForMidiLearn, 0);
    const ParamValue& value = selection.GetValue();
    if (value.IsData() && value.GetSize() != 4)
    {
        CLog::Log("midi", LogLevel::Debug,
                  "MIDICCAssignmentParamChanged - current id selected has a size which is "
                  "different of 4");
        return kNoParam;
    }
    const float selected = value.GetFloat();
    // The negated comparison also rejects NaN, which a plain test for less than 0 would let
    // through to the cast.
    if (selected == -1.0f || !(selected >= 0.0f) || selected > 4294967295.0f)
    {
        return kNoParam;
    }
    return static_cast<ParamId>(static_cast<int64_t>(selected));
}

ParamId BaseController::GetParamIdForController(int32_t cc, int32_t channel, int32_t set) const
{
    // Set 1 means the fallback configuration; any other number reads the main one.
    const JuceKestavoLib::MidiAssignmentConfig& config =
        set == 1 ? mCurrentFallbackConfig : mCurrentConfig;
    return static_cast<ParamId>(config.GetParamIdForCC(cc, channel));
}

// Second half of learning: the click has selected a parameter, and the controller that moves now
// is bound to it. Nothing happens unless learning is armed, the controller may be learned and a
// parameter is selected. Neither the selection nor learn mode is changed here, so a different
// controller moved afterwards replaces this one.
void BaseController::LearnMidiController(int32_t cc, int32_t channel)
{
    if (!mEvents.IsMidiAssignArmed() || !CanLearnController(cc, channel))
    {
        return;
    }
    const ParamId selected = MIDICCAssignmentParamChanged();
    if (selected == kNoParam)
    {
        return;
    }
    const std::vector<JuceKestavoLib::MidiControllerChannel> current =
        GetControllersForParameter(static_cast<int32_t>(selected), false, false);
    // A turned knob sends many events. Once the parameter has exactly this controller, the later
    // ones end here; otherwise each would write the assignment again and make the host ask for all
    // of them. A parameter with several controllers goes on to the assignment.
    if (current.size() == 1 &&
        current.front() == JuceKestavoLib::MidiControllerChannel{cc, channel})
    {
        return;
    }
    const ParamId previous = GetParamIdForController(cc, channel, 0);
    if (previous != kNoParam && previous != selected)
    {
        // The controller is taken from its old parameter first, without telling the host, because
        // the assignment below notifies it for both steps. Example: if CC 20 drives A and B is
        // selected, A loses CC 20, B gets it, and the host hears of it once.
        SetMIDICCAssigned(static_cast<int32_t>(previous), -1, -1, false, false);
    }
    SetMIDICCAssigned(static_cast<int32_t>(selected), cc, channel, false, true);
}

bool BaseController::SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel,
                                       bool fallbackSet, bool notifyHost)
{
    // A cc of -1 asks for removal and skips the range check, whatever the channel is. Otherwise cc
    // runs from 0 to kPitchBendController inclusive and channel from 0 to kNbChannels - 1. The
    // check comes before the configuration is made editable, so a refused call leaves it as it
    // was.
    if (cc != -1 && (cc < 0 || cc > JuceKestavoLib::MidiAssignmentConfig::kPitchBendController ||
                     channel < 0 || channel >= JuceKestavoLib::MidiAssignmentConfig::kNbChannels))
    {
        return false;
    }
    MakeCurrentConfigEditable(fallbackSet);
    if (!BasicMidiAssignmentManager::SetMIDICCAssigned(paramId, cc, channel, fallbackSet,
                                                       notifyHost))
    {
        return false;
    }
    AssignmentChangeRecord record;
    record.mSet = fallbackSet ? 1 : 0;
    if (cc == -1)
    {
        // A removal names only the parameter and the set; the controller fields keep the record's
        // defaults.
        record.mParamId = paramId;
    }
    else
    {
        const JuceKestavoLib::MidiAssignmentConfig& config = GetCurrentConfig(fallbackSet);
        // The fields are read back from the configuration after the change, so the record shows
        // what was stored and not only what was asked for.
        record.mParamId = config.GetParamIdForCC(cc, channel);
        record.mController = cc;
        record.mChannel = channel;
        record.mMinimum = config.GetCCMin(cc, channel);
        record.mMaximum = config.GetCCMax(cc, channel);
        record.mRelative = config.IsCCRelative(cc, channel) ? 1 : 0;
    }
    if (const auto id = GetReservedInternalParamId(N::kSystemMidiAssignmentChanged, 0))
    {
        SetParamValue(ChangeSource::kController, *id, ParamValue(&record, sizeof(record)));
    }
    // The host is told only if the caller wants it, the plug-in does not run directly in Ableton
    // Live, and the host has supplied a component handler. The assignment itself is complete by
    // then, so the result is true in either case.
    const bool abletonDirect = mHostKind == HostKind::kAbletonLive && IsDirectHost();
    if (notifyHost && !abletonDirect && componentHandler != nullptr)
    {
        componentHandler->restartComponent(Steinberg::Vst::kMidiCCAssignmentChanged);
    }
    return true;
}

std::optional<BaseController::AssignmentChangeRecord>
BaseController::ReadAssignmentChangeRecord() const
{
    const auto id = GetReservedInternalParamId(N::kSystemMidiAssignmentChanged, 0);
    if (!id)
    {
        return std::nullopt;
    }
    const ParamData data = GetParamDataView(*id);
    // A value shorter than the record is refused, since the copy below would read past its end; of
    // a longer one only the first 24 bytes are used. Copying also avoids reading the bytes in
    // place, where they need not be aligned for the record.
    if (!data.mFound || data.mSize < sizeof(AssignmentChangeRecord))
    {
        return std::nullopt;
    }
    AssignmentChangeRecord record;
    std::memcpy(&record, data.mData, sizeof(record));
    return record;
}

void BaseController::DeleteMidiConfig(const JuceKestavoLib::MidiConfigKey& key)
{
    // The selection goes first: with none, LearnMidiController ignores a moving controller, so
    // nothing is learned for a parameter that was picked under the deleted configuration.
    ClearMidiLearnSelection(false);
    BasicMidiAssignmentManager::DeleteMidiConfig(key);
}

// Handles a click on a parameter, in a fixed order: the learn switch itself, then macro
// assignment, then MIDI learn. A macro assignment does not end the method, so the same click still
// goes through the MIDI checks below.
void BaseController::SetLastSelectedParameterId(ParamId id, bool unassign, bool toggleLearn)
{
    const auto midiAssign = GetReservedInternalParamId(N::kSystemMidiAssign, 0);
    if (midiAssign && *midiAssign == id && mEvents.IsMidiAssignArmed())
    {
        ClearMidiLearnSelection(false);
        return;
    }
    if (IsMacroAssignModeOn())
    {
        const auto assignMode = GetMandatoryParamId(N::kMapAssignModeOn, 0);
        // A click on the switch of the assign mode must not assign the switch itself to a macro.
        if (assignMode && *assignMode == id)
        {
            return;
        }
        AssignClickedParameterToMacro(id);
    }

    if (id == kNoParam || !GetParamDescriptor(id).HasFlag(ParamFlag::midiassignable))
    {
        return;
    }
    if (IsInternalParamId(id))
    {
        CLog::Log("midi", LogLevel::Error,
                  "SetLastSelectedParameterId::Framework does not allow to perform MIDI "
                  "assignment on a internal parameter ",
                  GetParamName(id));
        return;
    }
    // With toggleLearn the click itself switches the mode: an assigning click arms learning if it
    // is off, an unassigning click ends it if it is on. The armed state is read anew afterwards,
    // so the next step follows what is in force then.
    if (toggleLearn)
    {
        if (!unassign && !mEvents.IsMidiAssignArmed())
        {
            SetMidiLearnModeActive(true);
        }
        else if (unassign && mEvents.IsMidiAssignArmed())
        {
            SetMidiLearnModeActive(false);
        }
    }
    if (mEvents.IsMidiAssignArmed())
    {
        // Unassigning takes effect at once and notifies the host. Assigning only selects the
        // parameter; the assignment follows in LearnMidiController when a controller moves.
        if (unassign)
        {
            SetMIDICCAssigned(static_cast<int32_t>(id), -1, -1, false, true);
        }
        else
        {
            SetSelectedParameterId(static_cast<int32_t>(id), false);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
