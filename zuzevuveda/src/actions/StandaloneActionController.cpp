/*
 * Keeps a small parameter store in which an id is split into a slot and a local id and checked
 * against the descriptor set that slot holds. FindDescriptor makes this check, and value reads,
 * writes and descriptor changes rest on it, so ids of an empty slot behave as unknown. Values,
 * titles, defaults and changed descriptors lie in maps that hold only what was set; a miss falls
 * back to the descriptor. SetSlotInstrument has to come first, since without a set no id is known.
 */
#include "actions/StandaloneActionController.h"

#include "CLog.h"

#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The reserved internal parameters by index; the two hardware filter entries of this plug-in.
constexpr const char* kReservedNames[] = {"__Mapped__0",
                                          "__HW_Mapped__0",
                                          "MIDI Assign",
                                          "CurrentParamIdSelectedForMidiCCAssignment",
                                          "ParamIdMidiAssignmentChanged",
                                          "MIDI Channel",
                                          "CPU",
                                          "MIDI Controller",
                                          "MidiControllerName",
                                          "Hardware Display",
                                          "Preview Mode",
                                          "Hardware TessaroMk2 Filter Display",
                                          "Hardware TessaroMk2 Filter Mode",
                                          "MIDITakeOverMode",
                                          "GUI Visible",
                                          "PluginHostType",
                                          "PolyLimiter",
                                          "PolyBudget",
                                          "PolyMaxAllowedCPU",
                                          "HardwareMappingChanged",
                                          "EnableAccessibility",
                                          "HardwareReceiveSoftConnect",
                                          "HardwareSendSoftConnect",
                                          "WarnSafetyClip",
                                          "GlobalInputMidiChannel"};
} // namespace

StandaloneActionController::StandaloneActionController()
    : mMessageThread(std::this_thread::get_id())
{
    // GetParamDescriptor hands this descriptor out for unknown ids, so it must not carry flags
    // that a caller could take for those of a real parameter.
    mDefaultDescriptor.mFlags.reset();
}

StandaloneActionController::~StandaloneActionController() = default;

// Slots past the last one are ignored without an error. Emptying a slot stores product id 0
// whatever the caller passed, so GetSlotInstrumentId answers the same for an emptied slot as for
// one out of range.
void StandaloneActionController::SetSlotInstrument(uint32_t slot,
                                                   const InstrumentParamDesc* descriptors,
                                                   uint32_t productId)
{
    if (slot < mSlots.size())
    {
        mSlots[slot] = descriptors;
        mProductIds[slot] = descriptors != nullptr ? productId : 0;
    }
}

// Gives null for a slot out of range, an empty slot or a list index past the end. Otherwise the
// result points into the instrument's set or into mChangedDescriptors, so the set has to outlive
// its use.
const ParameterDescriptors* StandaloneActionController::FindDescriptor(ParamId id) const
{
    const uint32_t slot = GetSlotOfParamId(id);
    if (slot >= mSlots.size() || mSlots[slot] == nullptr)
    {
        return nullptr;
    }
    const InstrumentParamDesc& set = *mSlots[slot];
    const uint32_t local = GetLocalParamId(id);
    const uint32_t index = GetParamListIndex(local);
    // Internal and VST parameters are counted separately, so the same list index can exist for one
    // kind and be missing for the other.
    const size_t count =
        IsInternalParamId(id) ? set.GetInternalParamCount() : set.GetVstParamCount();
    if (index >= count)
    {
        return nullptr;
    }
    // Looked up after the range check: a changed copy takes precedence over the set's descriptor,
    // but cannot make an id known that the slot's present set lacks.
    if (const auto changed = mChangedDescriptors.find(id); changed != mChangedDescriptors.end())
    {
        return &changed->second;
    }
    return &set.GetDescriptor(local);
}

bool StandaloneActionController::HasParam(ParamId id) const
{
    return FindDescriptor(id) != nullptr;
}

// Requires a known id: without a stored value the descriptor is dereferenced unchecked, so callers
// test HasParam first. The reference may point into mValues, where a later write to the same id
// changes what it shows.
const ParamValue& StandaloneActionController::CurrentValue(ParamId id) const
{
    const auto found = mValues.find(id);
    return found != mValues.end() ? found->second : FindDescriptor(id)->mDefaultValue;
}

void StandaloneActionController::AddParamListener(ParamId id, IParamListener* listener)
{
    if (!HasParam(id))
    {
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }
    mNotifier.AddListener(id, listener, false);
}

// Does not ask whether the id is still known, so a listener can be taken off after its slot was
// emptied. Ids it is not registered for are skipped without an error.
void StandaloneActionController::UnregisterController(ParamId id, IParamListener* listener)
{
    if (id != kNoParamId && listener != nullptr && listener->IsRegisteredFor(id))
    {
        mNotifier.RemoveListener(id, listener);
    }
}

bool StandaloneActionController::SetValue(ParamId id, float value, int32_t source)
{
    return SetParamValue(source, id, ParamValue(value));
}

// True means accepted: on the message thread the value is stored and its listeners told before the
// return, on another thread it is only queued.
bool StandaloneActionController::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    if (!HasParam(id))
    {
        CLog::Log("internal", LogLevel::Error, "ParamInterface ", id, " not found");
        return false;
    }
    if (std::this_thread::get_id() != mMessageThread)
    {
        const std::lock_guard<std::mutex> lock(mPostedMutex);
        mPosted.push_back({source, id, value});
        return true;
    }
    // Stored before the listeners run, so one that reads the parameter back sees the new value.
    // The record is made before them too, so a write made by a listener is listed after the write
    // that caused it.
    mValues[id] = value;
    mWrites.push_back({source, id, value});
    mNotifier.NotifyListeners(id, value, source);
    return true;
}

bool StandaloneActionController::SetParamValueIfChanged(int32_t source, ParamId id,
                                                        const ParamValue& value)
{
    if (!HasParam(id))
    {
        return false;
    }
    const ParamValue& current = CurrentValue(id);
    // A value of another kind than the current one, such as data for a float parameter, is refused
    // here, although SetParamValue would store it. An equal value ends here as well, so no
    // listener runs and nothing is recorded.
    if (current.IsData() != value.IsData() || current == value)
    {
        return false;
    }
    return SetParamValue(source, id, value);
}

// Has to run on the message thread; elsewhere SetParamValue would put the writes straight back
// into the queue.
size_t StandaloneActionController::RunPostedWrites()
{
    std::vector<Write> posted;
    {
        // The lock covers only the swap, so other threads can go on posting while listeners run
        // below. What they post meanwhile waits for the next call.
        const std::lock_guard<std::mutex> lock(mPostedMutex);
        posted.swap(mPosted);
    }
    for (const Write& write : posted)
    {
        SetParamValue(write.mSource, write.mId, write.mValue);
    }
    // Counts what was taken from the queue, including a write that SetParamValue refused because
    // its id has become unknown since it was posted.
    return posted.size();
}

float StandaloneActionController::GetParamValue(ParamId id) const
{
    if (!HasParam(id))
    {
        return -1.0f;
    }
    const ParamValue& value = CurrentValue(id);
    // -1 stands for two cases, an unknown id and a parameter holding data; HasParam tells them
    // apart.
    return value.IsFloat() ? value.GetFloat() : -1.0f;
}

std::optional<std::vector<uint8_t>> StandaloneActionController::GetParamDataValue(ParamId id) const
{
    if (!HasParam(id))
    {
        return std::nullopt;
    }
    const ParamValue& value = CurrentValue(id);
    if (!value.IsData())
    {
        return std::nullopt;
    }
    // Copies the bytes, so the result stays valid when the parameter is written again.
    return std::vector<uint8_t>(value.GetData(), value.GetData() + value.GetSize());
}

const ParameterDescriptors& StandaloneActionController::GetParamDescriptor(ParamId id) const
{
    const ParameterDescriptors* descriptor = FindDescriptor(id);
    return descriptor != nullptr ? *descriptor : mDefaultDescriptor;
}

std::optional<ParamId> StandaloneActionController::GetReservedInternalParamId(uint32_t index,
                                                                              uint32_t slot) const
{
    if (index >= std::size(kReservedNames) || slot >= mSlots.size())
    {
        return std::nullopt;
    }
    // The table position is the reserved index, so the order of kReservedNames matters: index 6
    // looks up "CPU" in the slot's set. A set without that name, or an empty slot, gives an empty
    // optional.
    const ParamId id = ResolveParamName(slot, kReservedNames[index]);
    return id != kNoParamId ? std::optional<ParamId>(id) : std::nullopt;
}

void StandaloneActionController::BeginEdit(int32_t source, ParamId id)
{
    mGestures.push_back({true, source, id});
}

void StandaloneActionController::EndEdit(int32_t source, ParamId id)
{
    mGestures.push_back({false, source, id});
}

void StandaloneActionController::SetParamTitle(ParamId id, const std::string& title)
{
    if (HasParam(id))
    {
        mTitles[id] = title;
    }
}

std::string StandaloneActionController::GetParamTitle(ParamId id) const
{
    const auto found = mTitles.find(id);
    // An empty title counts as none, so setting one brings the descriptor's name back.
    if (found != mTitles.end() && !found->second.empty())
    {
        return found->second;
    }
    return GetParamDescriptor(id).name;
}

void StandaloneActionController::SetParamDefaultValue(ParamId id, float value)
{
    if (HasParam(id))
    {
        mDefaults[id] = value;
    }
}

float StandaloneActionController::GetParamDefaultValue(ParamId id) const
{
    const auto found = mDefaults.find(id);
    if (found != mDefaults.end())
    {
        return found->second;
    }
    const ParamValue& value = GetParamDescriptor(id).mDefaultValue;
    // A data parameter has no float default, so it reports 0 unless SetParamDefaultValue gave it
    // one.
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

void StandaloneActionController::SetParamUnit(ParamId id, const std::string& unit)
{
    if (const ParameterDescriptors* descriptor = FindDescriptor(id))
    {
        // The instrument's set is const and not owned, so the change goes into a copy.
        // FindDescriptor returns an earlier changed copy if there is one, which lets changes add
        // up: a range set after a unit keeps the unit.
        ParameterDescriptors copy = *descriptor;
        copy.unit = unit;
        mChangedDescriptors.insert_or_assign(id, std::move(copy));
    }
}

void StandaloneActionController::SetParamValueRange(ParamId id,
                                                    const MappingTools::ValueRange& range)
{
    if (const ParameterDescriptors* descriptor = FindDescriptor(id))
    {
        // The descriptor may be the very map entry replaced below, so the copy is completed before
        // the assignment.
        ParameterDescriptors copy = *descriptor;
        copy.mapping = range;
        mChangedDescriptors.insert_or_assign(id, std::move(copy));
    }
}

void StandaloneActionController::SetLinkedMasterParamId(ParamId id, ParamId masterId)
{
    mLinkedMasters[id] = masterId;
}

std::optional<ParamId> StandaloneActionController::GetLinkedMasterParamId(ParamId id) const
{
    const auto found = mLinkedMasters.find(id);
    return found != mLinkedMasters.end() ? std::optional<ParamId>(found->second) : std::nullopt;
}

ParamId StandaloneActionController::ResolveParamName(uint32_t slot, std::string_view name) const
{
    if (slot >= mSlots.size() || mSlots[slot] == nullptr)
    {
        return kNoParamId;
    }
    const std::optional<uint32_t> local = mSlots[slot]->GetValueIndexByName(name);
    // Ids in slot 0 equal the local ids; a name with local id 12 gives 12 + 2 * kParamSlotStride
    // in slot 2.
    return local ? *local + slot * kParamSlotStride : kNoParamId;
}

uint32_t StandaloneActionController::GetSlotInstrumentId(uint32_t slot) const
{
    return slot < mProductIds.size() ? mProductIds[slot] : 0;
}

int32_t StandaloneActionController::TakeNextSourceId()
{
    // Counts up from kFirstActionSourceId, so each call gives a new number by which the writes of
    // its taker can be told from others.
    return mNextSourceId++;
}
} // namespace Kestavo::ZuzevuvEda
