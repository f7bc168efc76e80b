// How a parameter presents itself (title, unit, range, default) and the slot preferences that
// keep installation settings out of presets.
#include "CLog.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "VST3/BaseController.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// A stored value of any size is accepted, and "save only when not the default".
constexpr ParamFlag kAnySize = ParamFlag::variablesize;
constexpr ParamFlag kSaveWhenChanged = ParamFlag::optimizesave;
} // namespace

// The first change to a parameter copies its descriptor into the override map, and later calls
// return that same copy. Edits therefore add up there and leave the descriptor they started from
// unchanged. Calling this creates the override even if nothing is then modified, so read through
// GetParamDescriptor instead.
ParameterDescriptors& BaseController::MutableDescriptor(ParamId id)
{
    const auto found = mDescriptorOverrides.find(id);
    if (found != mDescriptorOverrides.end())
    {
        return found->second;
    }
    ParameterDescriptors copy = GetParamDescriptor(id);
    return mDescriptorOverrides.emplace(id, std::move(copy)).first->second;
}

// Without a preset manager nothing counts as loading.
bool BaseController::IsPresetLoading() const
{
    return mPresetManager != nullptr && mPresetManager->IsLoadingPreset();
}

bool BaseController::IsAnySlotBuildingEditor() const
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (Record(slot, false).mGuiBuilding)
        {
            return true;
        }
    }
    return false;
}

// Any one of three states is enough: an editor being built in some slot, a preset loading, or a
// slot marked busy.
bool BaseController::IsBusy() const
{
    if (IsAnySlotBuildingEditor() || IsPresetLoading())
    {
        return true;
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (Record(slot, false).mBusy)
        {
            return true;
        }
    }
    return false;
}

// An empty title brings back the descriptor's display name, or its plain name if there is no
// display name. An unknown id is ignored.
void BaseController::SetParamTitle(ParamId id, const std::string& title)
{
    ParamInterface* parameter = FindParamOrNull(id);
    if (parameter == nullptr)
    {
        return;
    }
    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    const std::string& restored =
        descriptor.display_name.empty() ? descriptor.name : descriptor.display_name;
    const std::string& next = title.empty() ? restored : title;
    // An unchanged title ends here, which spares the host a needless rescan of its parameter
    // titles.
    if (parameter->GetName() == next)
    {
        return;
    }
    {
        // A host thread may be reading the title (getParameterInfo).
        const auto exclusion = ExcludeHostReads(IsShadowSetSelected());
        // The exclusion ends with this block, before restartComponent is called. A host may answer
        // that call by reading the titles back at once.
        parameter->SetName(next);
    }
    // IsBusy is not used here because it also counts an editor being built, and that does not hold
    // the title notice back.
    bool busy = false;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        busy = busy || Record(slot, false).mBusy;
    }
    // While a preset loads the titles go with the next request.
    if (componentHandler && mInitialized.load() && !IsInternalParamId(id) && !IsPresetLoading() &&
        !busy)
    {
        componentHandler->restartComponent(Steinberg::Vst::kParamTitlesChanged);
    }
}

// Updates the live parameter first and then the descriptor. The comparison below keeps a unit the
// descriptor already has from creating an override.
void BaseController::SetParamUnit(ParamId id, const std::string& unit)
{
    auto* parameter = dynamic_cast<BaseParameter*>(FindParamOrNull(id));
    if (parameter == nullptr)
    {
        return;
    }
    {
        // A host thread may be reading the unit (getParameterInfo).
        const auto exclusion = ExcludeHostReads(IsShadowSetSelected());
        parameter->SetUnit(unit);
    }
    if (GetParamDescriptor(id).unit != unit)
    {
        MutableDescriptor(id).unit = unit;
    }
}

void BaseController::SetParamValueRange(ParamId id, const MappingTools::ValueRange& range)
{
    ParamInterface* parameter = FindParamOrNull(id);
    if (parameter == nullptr)
    {
        return;
    }
    // Only a host parameter carries the range itself. For other parameters the change goes into
    // the descriptor alone.
    if (auto* host = dynamic_cast<VstParam*>(parameter))
    {
        host->SetValueRange(range);
    }
    MutableDescriptor(id).mapping = range;
}

// Applies to parameters with a float value; others, and unknown ids, are left alone.
void BaseController::SetParamDefaultValue(ParamId id, float value)
{
    ParamInterface* parameter = FindParamOrNull(id);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
    {
        return;
    }
    parameter->SetDefaultValue(value);
    if (auto* host = dynamic_cast<VstParam*>(parameter))
    {
        // The host expects a normalized default, so it gets a limited one: for a value of 3.0 the
        // host sees 1.0, while the parameter and the descriptor are given 3.0.
        host->SetDefaultNormalized(std::clamp(value, 0.0f, 1.0f));
    }
    MutableDescriptor(id).mDefaultValue.SetFloat(value);
}

// Records the link only if `id` names an existing parameter; `masterId` is not checked. A second
// call for the same id replaces the master.
void BaseController::SetLinkedMasterParamId(ParamId id, ParamId masterId)
{
    if (FindParamOrNull(id) != nullptr)
    {
        mLinkedMasters[id] = masterId;
    }
}

std::optional<ParamId> BaseController::GetLinkedMasterParamId(ParamId id) const
{
    const auto found = mLinkedMasters.find(id);
    if (found == mLinkedMasters.end())
    {
        return std::nullopt;
    }
    return found->second;
}

// Applies the stored floats, then the stored data values, to the parameters of the slot. An entry
// that does not fit is skipped without affecting the rest, and the result is true on every path,
// so it does not tell whether anything was restored.
bool BaseController::RestoreSlotPreferences(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return true;
    }
    const SlotData slotData = GetSlotData(slot);
    const int32_t instrumentId = slotData.mSlot->mInstrumentId;
    // Slot 0 is restored even with instrument id 0, whereas another slot with that id has nothing
    // to restore.
    if (slot != 0 && instrumentId == 0)
    {
        return true;
    }
    const Preferences& preferences = slotData.mSlot->mPreferences;
    // Until initialisation is complete, values for slot 0 are also pushed straight to the engine.
    const bool direct = slot == 0 && !mInitialized.load();

    for (const auto& [name, stored] : preferences.GetFloatValues())
    {
        const auto id = GetParamIdByName(instrumentId, slot, name);
        if (!id)
        {
            continue;
        }
        const ParameterDescriptors& descriptor = GetParamDescriptor(*id);
        if (!descriptor.HasFlag(ParamFlag::savedinpreffile) || !descriptor.mDefaultValue.IsFloat())
        {
            continue;
        }
        // Unless any size is allowed, the default must hold at least the four bytes of a float.
        if (!descriptor.HasFlag(kAnySize) && descriptor.mDefaultValue.GetSize() <= 3)
        {
            continue;
        }
        auto* parameter = dynamic_cast<BaseParameter*>(LookUp(*id, slotData));
        if (parameter == nullptr)
        {
            continue;
        }
        // The file is the user's: a value that is not a number, or outside 0..1 for a parameter
        // whose values lie there, is none the parameter takes. Its default stands (for the
        // editor's size, the screen fit then chooses).
        const float defaultValue = descriptor.mDefaultValue.GetFloat();
        // The default decides which rule applies. With a default of 0.5 a stored 1.7 is refused;
        // with a default of 120 a stored 300 is accepted. NaN and infinity are refused in both
        // cases.
        const bool normalized = defaultValue >= 0.0f && defaultValue <= 1.0f;
        if (!std::isfinite(stored) || (normalized && (stored < 0.0f || stored > 1.0f)))
        {
            CLog::Log("parameters", LogLevel::Error, "Stored preference ", name,
                      " ignored: it is not a value between 0 and 1.");
            continue;
        }
        const ParamValue value(stored);
        // The value is stored without notifying, and the listeners are then called explicitly once
        // it is in place.
        parameter->SetValue(value, ChangeSource::kStoreQuietPreset, BaseParameter::kDoNotNotify);
        parameter->NotifyListeners(value, ChangeSource::kStoreQuietPreset);
        if (direct && descriptor.mEngineParamIndex >= 0)
        {
            PushParamToEngine(*id, value);
        }
        // The MPE settings follow slot 0's playing set, not a set being prepared.
        if (slot == 0 && !IsShadowSetSelected())
        {
            UpdateMpeSettings(*id);
        }
        // Turns the stored value into a list index for the event code: with 17 names, 0.5 gives
        // index 8, and 1.0 gives 17, which is limited to 16. The check for an empty list keeps the
        // upper limit from falling below the lower one.
        const auto midiChannel = GetReservedInternalParamId(N::kSystemMidiChannel, 0);
        const size_t names = descriptor.GetItemList().GetCount();
        if (slot == 0 && midiChannel && *midiChannel == *id && names > 0)
        {
            const auto count = static_cast<int32_t>(names);
            mEvents.SetMidiChannelIndex(
                std::clamp(static_cast<int32_t>(static_cast<float>(count) * stored), 0, count - 1));
        }
    }

    for (const auto& [name, bytes] : preferences.GetDataValues())
    {
        const auto id = GetParamIdByName(instrumentId, slot, name);
        if (!id)
        {
            continue;
        }
        const ParameterDescriptors& descriptor = GetParamDescriptor(*id);
        if (!descriptor.HasFlag(ParamFlag::savedinpreffile) || !descriptor.mDefaultValue.IsData())
        {
            continue;
        }
        // The default's size is the upper limit for data: with a default of 16 bytes, 20 stored
        // bytes are skipped unless the parameter allows any size. Shorter data is accepted.
        if (!descriptor.HasFlag(kAnySize) && descriptor.mDefaultValue.GetSize() < bytes.size())
        {
            continue;
        }
        auto* parameter = dynamic_cast<BaseParameter*>(LookUp(*id, slotData));
        if (parameter == nullptr)
        {
            continue;
        }
        const ParamValue value(bytes.data(), bytes.size());
        parameter->SetValue(value, ChangeSource::kStoreQuietPreset, BaseParameter::kDoNotNotify);
        parameter->NotifyListeners(value, ChangeSource::kStoreQuietPreset);
        if (direct && descriptor.mEngineParamIndex >= 0)
        {
            PushParamToEngine(*id, value);
        }
    }
    return true;
}

// With an id it stores that one parameter; without one it stores all preference-file parameters of
// the slot's instrument. Both write into the slot's own preferences and then save them.
bool BaseController::SaveSlotPreferences(uint32_t slot, std::optional<ParamId> id)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    SlotRecord& record = Record(slot, false);
    if (slot != 0 && record.mInstrumentId == 0)
    {
        return true;
    }
    const SlotData slotData = MakeSlotData(slot, false);
    const auto write = [&](ParamId paramId, const ParameterDescriptors& descriptor, bool all)
    {
        const BaseParameter* parameter = LookUp(paramId, slotData);
        if (parameter == nullptr)
        {
            return;
        }
        const ParamValue& value = parameter->GetValue();
        if (value.IsFloat())
        {
            const bool isDefault = descriptor.mDefaultValue.IsFloat() &&
                                   descriptor.mDefaultValue.GetFloat() == value.GetFloat();
            // Defaults are left out only in the full pass. A single parameter is written even at
            // its default, so that it replaces a different value stored earlier.
            if (all && descriptor.HasFlag(kSaveWhenChanged) && isDefault)
            {
                return;
            }
            record.mPreferences.SetFloatValue(descriptor.name, value.GetFloat());
        }
        else
        {
            record.mPreferences.SetDataValue(descriptor.name, value.GetData(), value.GetSize());
        }
    };
    if (id)
    {
        write(*id, GetParamDescriptor(*id), false);
    }
    else if (const InstrumentParamDesc* set = FindInstrumentParamDesc(record.mInstrumentId))
    {
        for (const ParamRef& ref : set->GetPrefFileParams())
        {
            // The instrument's list is shared by the slots, so each id is moved up by the slot's
            // stride: in slot 2 it becomes mId plus twice kParamSlotStride.
            write(ref.mId + slot * kParamSlotStride, *ref.mDescriptor, true);
        }
    }
    return record.mPreferences.Save();
}

// `value` changes only when the key is found. False covers both a missing key and a slot out of
// range.
bool BaseController::GetSlotSetting(const std::string& key, std::string& value, uint32_t slot) const
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    const std::optional<std::string> found = Record(slot, false).mPreferences.GetGuiString(key);
    if (!found)
    {
        return false;
    }
    value = *found;
    return true;
}

// Saves on every call, and the result is that of the save. The new value is already in the slot's
// preferences by then, so GetSlotSetting looks it up there.
bool BaseController::SetSlotSetting(const std::string& key, const std::string& value, uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    Preferences& preferences = Record(slot, false).mPreferences;
    preferences.SetGuiString(key, value);
    return preferences.Save();
}

// Marks slot 0 only, which is enough for IsAnySlotBuildingEditor and so for IsBusy. The mark stays
// until this is called with false, so each start needs its matching end.
void BaseController::SetGuiBuilding(bool building)
{
    // The mapping manager's hold and re-apply join here once it exists.
    Record(0, false).mGuiBuilding = building;
}
} // namespace Kestavo::ZuzevuvEda
