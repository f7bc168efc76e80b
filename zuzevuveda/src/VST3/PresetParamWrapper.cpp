/*
 * Carries values between a preset's two maps, floats in `parameters` and raw bytes in
 * `stringParameters`, and the controller's parameters. The Select methods set two members the rest
 * depends on: mFilter, which decides the parameters that take part, and mChangeSource, which
 * decides how SetValue writes, so one of them has to run before ids are listed or a preset is
 * applied. Saving goes from GetParameterIds to StoreParameter. Loading goes through
 * ApplyPresetToParameters, which first converts the old values inside the preset and then writes
 * the selected ones slot by slot. A useAlternateSet of 1 addresses the controller's alternate set
 * of slots, any other value the current one.
 */
#include "VST3/PresetParamWrapper.h"

#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParameterDescriptors.h"
#include "Preset/PresetData.h"
#include "VST3/BaseController.h"
#include "VST3/MultiCapableInstruments.h"
#include "VST3/VersionnedPresetConverter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
using JuceKestavoLib::PresetData;

namespace
{
/** The first three dot-separated numbers of a version text; missing ones read 0. */
ParamVersion ParseVersion(const std::string& text)
{
    // "2.10" gives {2, 10, 0} and "1..3" gives {1, 0, 3}. from_chars stops at the first character
    // that is no digit and leaves the number at 0 when it finds none or the number overflows, so a
    // damaged text never fails.
    ParamVersion version = {0, 0, 0};
    size_t start = 0;
    for (size_t part = 0; part < 3 && start <= text.size(); ++part)
    {
        // After the last number find returns npos, which min turns into the text's end; start then
        // lies one past the size and ends the loop.
        const size_t end = std::min(text.find('.', start), text.size());
        int32_t number = 0;
        std::from_chars(text.data() + start, text.data() + end, number);
        version[part] = number;
        start = end + 1;
    }
    return version;
}

// Part 0 is the preset itself and part n its child n - 1, which is why a part equal to the number
// of children is still valid.
ParamVersion VersionOfPart(const PresetData& preset, std::int32_t part)
{
    if (part < 0 || static_cast<size_t>(part) > preset.children.size())
    {
        // As the lowest version this matches only versioned records that are themselves 0.0.0 or
        // lower, so an unknown part usually finds no record to convert from.
        return {0, 0, 0};
    }
    return ParseVersion(preset.GetInstrumentVersionOfPart(part));
}

std::string VersionText(const ParamVersion& version)
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]);
}

/**
 * A stored value as the parameter may take it: normalized parameters (those whose default lies in
 * 0 to 1) are clamped to 0 to 1, so a damaged or foreign preset cannot drive the engine beyond
 * what the host is shown. A parameter that keeps a plain number (a default outside 0 to 1, a
 * parameter id) keeps the stored number, and so do the two ends of a mapping's range: the mapping
 * manager derives them beyond 0 to 1 itself (base + amount x 2 - 1), never sends them to the
 * engine, and repairs a range it finds outside 0 to 1 once the preset is loaded, which it could
 * not if the load had already cut it.
 */
float ClampStoredValue(const ParameterDescriptors& descriptor, float stored)
{
    // The default decides the kind of parameter. For a normalized one a stored 1.3 becomes 1.0,
    // while a finite 1.3 in a mapping's range end stays 1.3.
    const float fallback = descriptor.mDefaultValue.GetFloat();
    if (fallback < 0.0f || fallback > 1.0f)
    {
        return stored;
    }
    // An infinite range end would reach the mapping manager's arithmetic: it is cut as before.
    if ((descriptor.HasRole(MappingRole::is_mapping_minvalue_param) ||
         descriptor.HasRole(MappingRole::is_mapping_maxvalue_param)) &&
        std::isfinite(stored))
    {
        return stored;
    }
    // std::clamp hands a NaN through unchanged, so the caller has to sort NaN out before it comes
    // here.
    return std::clamp(stored, 0.0f, 1.0f);
}

// An empty filter is contained in any set of flags, so this answers true for it.
bool HasAllBits(const std::bitset<32>& flags, const std::bitset<32>& filter)
{
    return (flags & filter) == filter;
}

// The comparison is exact, without a tolerance, because a match makes the load skip the write. A
// value that holds data never matches.
bool SameFloat(const ParamValue& present, float value)
{
    return present.IsFloat() && present.GetFloat() == value;
}
} // namespace

// The controller may be null. The public methods test for that themselves or through Descriptor;
// SetValue and SetParameterFromPreset use it untested and rely on their callers having done so.
PresetParamWrapper::PresetParamWrapper(JuceKestavoLib::IPresetManager* manager,
                                       BaseController* controller)
    : IPresetParamWrapper(manager)
    , mController(controller)
{
}

void PresetParamWrapper::PrepareCollect()
{
    SelectPresetParametersForSave();
}

void PresetParamWrapper::PrepareApply()
{
    SelectPresetParametersForLoad();
}

// With no bit set, IsSelected accepts every parameter, RemoveUnselectedParameters removes nothing
// and ApplyPresetToParameters converts the preset without writing a parameter. The change source
// stays what the last selection made it.
void PresetParamWrapper::ClearParameterFilter()
{
    mFilter.reset();
}

// The filter is replaced, not extended: each selection starts from an empty one, so the last call
// wins.
void PresetParamWrapper::SelectStateParameters()
{
    mFilter.reset();
    mFilter.set(static_cast<size_t>(ParamFlag::savedinstate));
    mChangeSource = 1;
}

// Source 4 makes SetValue write straight into the parameter objects.
void PresetParamWrapper::SelectPresetParametersForLoad()
{
    mFilter.reset();
    mFilter.set(static_cast<size_t>(ParamFlag::savedinpreset));
    mChangeSource = 4;
}

// A save selects by the same flag as a load, so what is collected is what a load will look for.
// The change source it sets plays no part in StoreParameter.
void PresetParamWrapper::SelectPresetParametersForSave()
{
    SelectPresetParametersForLoad();
}

// The same parameters as for a load, but source 2 sends each value through the controller's
// SetParamValue instead of into the parameter object.
void PresetParamWrapper::SelectPresetParametersForEdit()
{
    mFilter.reset();
    mFilter.set(static_cast<size_t>(ParamFlag::savedinpreset));
    mChangeSource = 2;
}

void PresetParamWrapper::SelectMidiAssignableParameters()
{
    mFilter.reset();
    mFilter.set(static_cast<size_t>(ParamFlag::midiassignable));
    mChangeSource = 2;
}

// Slot 0 keeps the bare name and the other slots get a prefix: "Volume" in slot 2 becomes
// "_Slot2_Volume". Storing, removing, converting and applying must all build their keys here, or
// they miss each other's values.
std::string PresetParamWrapper::MakeSlotParameterKey(std::uint32_t slot, const std::string& name)
{
    return slot == 0 ? name : "_Slot" + std::to_string(slot) + "_" + name;
}

// Parameters with resetonload take part whatever the filter says, so that a load puts them back
// even though presets do not carry them.
bool PresetParamWrapper::IsSelected(const ParameterDescriptors& descriptor) const
{
    return mFilter.none() || HasAllBits(descriptor.mFlags, mFilter) ||
           descriptor.HasFlag(ParamFlag::resetonload);
}

// 0 stands for no instrument: without a controller, for a slot out of range or for an empty slot.
// Callers test for it before they look up a description.
std::int32_t PresetParamWrapper::InstrumentOfSlot(std::uint32_t slot, bool alternate) const
{
    if (mController == nullptr || slot >= BaseController::kSlotCount)
    {
        return 0;
    }
    const SlotData data = mController->GetSlotDataOfSet(slot, alternate);
    return data.mSlot != nullptr ? data.mSlot->mInstrumentId : 0;
}

// Slot 0 means the whole preset and gives every slot that holds an instrument. Any other valid
// slot is returned even when it is empty, so callers still have to skip slots without a
// description.
std::vector<std::uint32_t> PresetParamWrapper::SlotsOf(std::int32_t slot, bool alternate) const
{
    if (slot != 0)
    {
        if (slot < 0 || slot >= static_cast<std::int32_t>(BaseController::kSlotCount))
        {
            return {};
        }
        return {static_cast<std::uint32_t>(slot)};
    }
    std::vector<std::uint32_t> slots;
    for (std::uint32_t s = 0; s < BaseController::kSlotCount; ++s)
    {
        if (InstrumentOfSlot(s, alternate) != 0)
        {
            slots.push_back(s);
        }
    }
    return slots;
}

// Null comes back only without a controller. An id whose slot is out of range gets the default
// descriptor, so a non-null result does not prove that the id belongs to a real slot.
const ParameterDescriptors* PresetParamWrapper::Descriptor(ParamId id, bool alternate) const
{
    if (mController == nullptr)
    {
        return nullptr;
    }
    const std::uint32_t slot = GetSlotOfParamId(id);
    if (slot >= BaseController::kSlotCount)
    {
        return &mController->GetDescProxy().GetDefaultDescriptor();
    }
    return &mController->GetDescriptorInSet(id, alternate);
}

// Writes one parameter into the preset, or erases its key when the value need not be kept. The
// filter is not consulted here; it has done its work when the ids come from GetParameterIds.
void PresetParamWrapper::StoreParameter(PresetData& preset, std::uint32_t id,
                                        std::int32_t useAlternateSet)
{
    const bool alternate = useAlternateSet == 1;
    const ParameterDescriptors* descriptor = Descriptor(id, alternate);
    if (descriptor == nullptr)
    {
        return;
    }
    const std::uint32_t slot = GetSlotOfParamId(id);
    const std::string key = MakeSlotParameterKey(slot, descriptor->name);
    const SlotData context = mController->GetSlotDataOfSet(slot, alternate);
    const ParamInterface* parameter = mController->FindParam(id, context);
    if (parameter == nullptr)
    {
        return;
    }
    const ParamValue& value = parameter->GetValue();
    const bool macroChanged = mController->IsUserMacroChanged();
    // Only internal parameters with a default that is not a float are kept as bytes; the others go
    // to the float map below.
    if (IsInternalParamId(id) && !descriptor->mDefaultValue.IsFloat())
    {
        // A value equal to the default is left out, since a load gives a missing key the default
        // anyway. The size is compared first so that memcmp never reads beyond the shorter block.
        if (descriptor->HasFlag(ParamFlag::optimizesave) && value.IsData() &&
            value.GetSize() == descriptor->mDefaultValue.GetSize() &&
            (value.GetSize() == 0 ||
             std::memcmp(value.GetData(), descriptor->mDefaultValue.GetData(), value.GetSize()) ==
                 0))
        {
            // Erasing rather than just skipping also removes a value left in the preset by an
            // earlier save.
            preset.stringParameters.erase(key);
            return;
        }
        // A parameter that is reset on load would have its stored value ignored, and one tied to
        // the user's macro changes is kept only once such a change was made.
        if (descriptor->HasFlag(ParamFlag::resetonload) ||
            (descriptor->HasFlag(ParamFlag::savedinpresetifuserchangemacro) && !macroChanged))
        {
            preset.stringParameters.erase(key);
            return;
        }
        // A float held by a parameter of this kind is stored as its four raw bytes, so the entry
        // then has that size and not the default's.
        const size_t size = value.IsData() ? value.GetSize() : sizeof(float);
        std::string bytes(size, '\0');
        if (value.IsData())
        {
            if (size > 0)
            {
                std::memcpy(bytes.data(), value.GetData(), size);
            }
        }
        else
        {
            const float number = value.GetFloat();
            std::memcpy(bytes.data(), &number, sizeof(float));
        }
        preset.stringParameters[key] = std::move(bytes);
        return;
    }
    // Stays 0 when the value is data of a size other than a float's; four bytes of data are read
    // as a float.
    float x = 0.0f;
    if (value.IsFloat())
    {
        x = value.GetFloat();
    }
    else if (value.GetSize() == sizeof(float))
    {
        std::memcpy(&x, value.GetData(), sizeof(float));
    }
    // With a default of 0.5, a value of exactly 0.5 is erased and a load brings 0.5 back. The
    // preset thus follows the descriptor's default: if that changes later, the loaded value
    // changes with it.
    if (descriptor->HasFlag(ParamFlag::optimizesave) && descriptor->mDefaultValue.IsFloat() &&
        x == descriptor->mDefaultValue.GetFloat())
    {
        preset.parameters.erase(key);
    }
    else if (descriptor->HasFlag(ParamFlag::resetonload))
    {
        preset.parameters.erase(key);
    }
    else if (descriptor->HasFlag(ParamFlag::savedinpresetifuserchangemacro))
    {
        if (macroChanged)
        {
            preset.parameters[key] = x;
        }
        else
        {
            preset.parameters.erase(key);
        }
    }
    else
    {
        preset.parameters[key] = x;
    }
}

// Strips the preset of the slot's parameters that lack a flag of the filter. Slot 0 means slot 0
// alone here, not the whole preset as in SlotsOf.
void PresetParamWrapper::RemoveUnselectedParameters(PresetData& preset, std::int32_t slot,
                                                    std::int32_t useAlternateSet)
{
    const bool alternate = useAlternateSet == 1;
    if (mFilter.none() || slot < 0 || slot >= static_cast<std::int32_t>(BaseController::kSlotCount))
    {
        return;
    }
    const std::int32_t instrumentId = InstrumentOfSlot(static_cast<std::uint32_t>(slot), alternate);
    InstrumentParamDesc* set = instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
    if (set == nullptr)
    {
        return;
    }
    // A part's values live under its slot keys, so those are the ones removed there.
    const auto remove = [&](const ParameterDescriptors& descriptor)
    {
        // The flags are tested directly and not through IsSelected, so a resetonload parameter
        // without the filter's flag is removed too.
        if (HasAllBits(descriptor.mFlags, mFilter))
        {
            return;
        }
        const std::string key =
            MakeSlotParameterKey(static_cast<std::uint32_t>(slot), descriptor.name);
        if (descriptor.mDefaultValue.IsFloat())
        {
            preset.parameters.erase(key);
        }
        else
        {
            preset.stringParameters.erase(key);
        }
    };
    for (const ParameterDescriptors& descriptor : set->GetInternalDescriptors())
    {
        remove(descriptor);
    }
    for (const ParameterDescriptors& descriptor : set->GetVstDescriptors())
    {
        remove(descriptor);
    }
}

// Ids come slot by slot, the internal parameters before the VST ones, each group in the order of
// its table.
std::vector<std::uint32_t> PresetParamWrapper::GetParameterIds(std::int32_t slot,
                                                               std::int32_t useAlternateSet) const
{
    const bool alternate = useAlternateSet == 1;
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t s : SlotsOf(slot, alternate))
    {
        const std::int32_t instrumentId = InstrumentOfSlot(s, alternate);
        InstrumentParamDesc* set =
            instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
        if (set == nullptr)
        {
            continue;
        }
        std::uint32_t index = 0;
        for (const ParameterDescriptors& descriptor : set->GetInternalDescriptors())
        {
            if (IsSelected(descriptor))
            {
                ids.push_back(MakeInternalParamId(s, index));
            }
            // The index is the position in the table and goes into the id, so it must advance for
            // unselected parameters as well. If only the third entry is selected, its index is
            // still 2.
            ++index;
        }
        index = 0;
        for (const ParameterDescriptors& descriptor : set->GetVstDescriptors())
        {
            if (IsSelected(descriptor))
            {
                ids.push_back(MakeVstParamId(s, index));
            }
            ++index;
        }
    }
    return ids;
}

// Takes one of two roads by change source. Source 2 hands the value to the controller without the
// checks below; any other source writes the parameter object directly, after checking kind and
// size.
void PresetParamWrapper::SetValue(const SlotData& context, const ParameterDescriptors& descriptor,
                                  ParamId id, ParamValue value)
{
    if (mChangeSource == 2)
    {
        mController->SetParamValue(2, id, value);
        return;
    }
    // A float for a data parameter, or the reverse, is dropped without a log entry and the
    // parameter keeps its present value.
    if (descriptor.mDefaultValue.IsFloat() != value.IsFloat())
    {
        return;
    }
    // Data longer than the default is refused unless the parameter allows a variable size; shorter
    // data passes, so filling it up is the caller's task.
    if (value.IsData() && !descriptor.HasFlag(ParamFlag::variablesize) &&
        value.GetSize() > descriptor.mDefaultValue.GetSize())
    {
        return;
    }
    // The cast gives null for a missing parameter as well as for one that is not a BaseParameter;
    // both are skipped.
    auto* parameter = dynamic_cast<BaseParameter*>(mController->FindParam(id, context));
    if (parameter == nullptr)
    {
        return;
    }
    // The write asks for no notification, so whoever needs to hear of the new values has to be
    // told by other means.
    parameter->SetValue(std::move(value), mChangeSource, BaseParameter::kDoNotNotify);
}

// Settles the value one parameter gets from a preset: its reset value, the stored value brought
// into shape, or the default when nothing usable is stored.
void PresetParamWrapper::SetParameterFromPreset(const SlotData& context, const std::string& key,
                                                const ParameterDescriptors& descriptor,
                                                const PresetData& preset, ParamId id)
{
    // The shortcut for unchanged values holds only outside a shadow set; in a shadow set every
    // value is written, even an equal one.
    const bool current = !context.mShadow;
    const auto presentValue = [&]() -> const ParamValue*
    {
        const ParamInterface* parameter = mController->FindParam(id, context);
        return parameter != nullptr ? &parameter->GetValue() : nullptr;
    };
    // The present value is compared only for float parameters with optimizeload; a data default is
    // written each time.
    const auto applyDefault = [&]
    {
        if (current && descriptor.mDefaultValue.IsFloat() &&
            descriptor.HasFlag(ParamFlag::optimizeload))
        {
            const ParamValue* present = presentValue();
            if (present != nullptr && SameFloat(*present, descriptor.mDefaultValue.GetFloat()))
            {
                return;
            }
        }
        SetValue(context, descriptor, id, descriptor.mDefaultValue);
    };

    if (descriptor.mDefaultValue.IsFloat())
    {
        // This comes before the lookup, so a value the preset does carry for such a parameter is
        // ignored.
        if (descriptor.HasFlag(ParamFlag::resetonload))
        {
            SetValue(context, descriptor, id, ParamValue(descriptor.resetvalnorm));
            return;
        }
        const auto found = preset.parameters.find(key);
        // NaN counts as missing. The test has to stand before the clamp, which would let NaN
        // through to the parameter.
        if (found == preset.parameters.end() || std::isnan(found->second))
        {
            applyDefault();
            return;
        }
        const float value = ClampStoredValue(descriptor, found->second);
        // The clamped value is what gets compared: a stored 1.2 for a parameter already at 1.0
        // causes no write.
        if (current && descriptor.HasFlag(ParamFlag::optimizeload))
        {
            const ParamValue* present = presentValue();
            if (present != nullptr && SameFloat(*present, value))
            {
                return;
            }
        }
        SetValue(context, descriptor, id, ParamValue(value));
        return;
    }

    if (descriptor.HasFlag(ParamFlag::resetonload))
    {
        SetValue(context, descriptor, id, descriptor.mDefaultValue);
        return;
    }
    const auto found = preset.stringParameters.find(key);
    if (found == preset.stringParameters.end())
    {
        applyDefault();
        return;
    }
    const std::string& stored = found->second;
    const size_t expected = descriptor.mDefaultValue.GetSize();
    const size_t received = stored.size();
    std::string bytes;
    // An empty entry becomes zero bytes of the default's size, also for a parameter of variable
    // size. It is not the same as a missing entry, which gives the default.
    if (received == 0)
    {
        bytes.assign(expected, '\0');
    }
    else if (received == expected || descriptor.HasFlag(ParamFlag::variablesize))
    {
        bytes = stored;
    }
    else if (received > expected)
    {
        CLog::Log("preset", LogLevel::Error, "Data size too big for parameter ", key,
                  " in preset: ", preset.id.name, ", in bank: ", preset.id.pack,
                  ", expected:", expected, ", received: ", received);
        // With 8 bytes expected and 12 stored, the first 8 are kept. Without the cut SetValue
        // would refuse the whole value.
        bytes = stored.substr(0, expected);
    }
    else
    {
        CLog::Log("preset", LogLevel::Warning, "Unexpected data size for parameter ", key,
                  " in preset: ", preset.id.name, ", in bank: ", preset.id.pack,
                  ", expected:", expected, ", received: ", received);
        bytes = stored;
        // With 8 bytes expected and 5 stored, three zero bytes are added at the end.
        bytes.resize(expected, '\0');
    }
    SetValue(context, descriptor, id, ParamValue(bytes.data(), bytes.size()));
}

// Rewrites a stored value in place from the scale or list of the version the part was saved with
// to the current one. It must run only once per preset: as long as the part still reports the old
// version, a second pass would convert the converted value again. A missing key stays missing.
void PresetParamWrapper::ApplyVersionedParameterValue(PresetData& preset,
                                                      const ParameterDescriptors& descriptor,
                                                      const std::string& key, std::int32_t part)
{
    const auto found = preset.parameters.find(key);
    if (found == preset.parameters.end() || descriptor.mVersionedEntries.empty())
    {
        return;
    }
    if (descriptor.HasFlag(ParamFlag::resetonload))
    {
        found->second = descriptor.resetvalnorm;
    }
    if (std::isnan(found->second))
    {
        return; // nothing to convert: the parameter keeps its default when applied
    }
    const float stored = found->second;
    const ParamVersion version = VersionOfPart(preset, part);
    // The last record is taken as the current one, and the loops below let the last match win, so
    // the records have to be ordered from oldest to newest.
    const VersionedEntry& currentRecord = descriptor.mVersionedEntries.back();

    // A list value is carried over by its text, not its position, so entries may be added or moved
    // between versions.
    if (descriptor.mIsList)
    {
        std::string oldName;
        bool haveName = false;
        for (const VersionedEntry& record : descriptor.mVersionedEntries)
        {
            if (record.mVersion > version)
            {
                continue;
            }
            const size_t count = record.mItemList != nullptr ? record.mItemList->GetCount() : 0;
            // Set anew for each matching record: if the newest match has no list, an older list's
            // name is not used and the value stays as stored.
            haveName = count > 0;
            if (haveName)
            {
                // The range 0 to 1 is cut into equal steps: with 4 entries, 0.5 gives index 2,
                // while 1.0 gives 4 and is held at 3.
                const auto index = static_cast<size_t>(
                    std::clamp(static_cast<long>(std::trunc(static_cast<double>(count) *
                                                            std::clamp(stored, 0.0f, 1.0f))),
                               0L, static_cast<long>(count) - 1));
                oldName = record.mItemList->mTexts[index];
            }
        }
        if (!haveName)
        {
            return;
        }
        const std::vector<std::string> empty;
        const std::vector<std::string>& currentNames =
            currentRecord.mItemList != nullptr ? currentRecord.mItemList->mTexts : empty;
        const auto match = std::find(currentNames.begin(), currentNames.end(), oldName);
        if (match != currentNames.end())
        {
            // Writing spreads the entries from 0 to 1 inclusive: index 2 of 5 becomes 2 / 4 = 0.5.
            // A list of one entry takes 0, which avoids dividing by zero.
            const size_t m = descriptor.GetItemList().GetCount();
            const auto i = static_cast<float>(match - currentNames.begin());
            found->second = m > 1 ? i / static_cast<float>(m - 1) : 0.0f;
            return;
        }
        CLog::Log("preset", LogLevel::Error, "This preset [", preset.id.name, "] Had value [",
                  oldName, "] for parameter [", descriptor.name, "] which does not exist anymore.");
        // The old text is gone from the current list, so no position would be right and the
        // default takes its place.
        found->second = descriptor.mDefaultValue.GetFloat();
        return;
    }

    bool applied = false;
    float plain = 0.0f;
    for (const VersionedEntry& record : descriptor.mVersionedEntries)
    {
        if (record.mVersion > version)
        {
            continue;
        }
        // There is no early exit: each newer matching record overwrites the result, and the last
        // one not newer than the preset counts.
        plain = record.mMapping.FromNormalized(stored);
        applied = true;
    }
    // The preset is older than every record. Its value is left as stored and read on the current
    // scale.
    if (!applied)
    {
        CLog::Log("preset", LogLevel::Error, "Preset [", preset.id.name,
                  "] was saved with version '", VersionText(version),
                  "', which is not found in versionned descriptor for param ", descriptor.name);
        return;
    }
    // std::clamp needs its bounds in order, and a mapping may run from high to low.
    const float low = std::min(currentRecord.mMapping.GetMin(), currentRecord.mMapping.GetMax());
    const float high = std::max(currentRecord.mMapping.GetMin(), currentRecord.mMapping.GetMax());
    // With linear mappings, an old range of 0 to 100 and a current one of 0 to 50, a stored 0.4
    // means 40 and becomes 0.8, while 0.8 means 80, is held at 50 and becomes 1.0.
    found->second = currentRecord.mMapping.ToNormalized(std::clamp(plain, low, high));
}

// Converts a single parameter and leaves the preset's versions as they are, so a caller must not
// convert the same id twice.
void PresetParamWrapper::ConvertVersionedParameter(PresetData& preset, std::uint32_t id,
                                                   std::int32_t useAlternateSet)
{
    const ParameterDescriptors* descriptor = Descriptor(id, useAlternateSet == 1);
    if (descriptor == nullptr || descriptor->mVersionedEntries.empty())
    {
        return;
    }
    const std::uint32_t slot = GetSlotOfParamId(id);
    ApplyVersionedParameterValue(preset, *descriptor, MakeSlotParameterKey(slot, descriptor->name),
                                 static_cast<std::int32_t>(slot));
}

// Runs the controller's converter for one part and returns its answer; false also stands for a
// missing controller or a part out of range.
bool PresetParamWrapper::RunVersionedPresetConverter(PresetData& preset, std::int32_t part,
                                                     std::int32_t useAlternateSet)
{
    if (mController == nullptr || part < 0 ||
        part >= static_cast<std::int32_t>(BaseController::kSlotCount))
    {
        return false;
    }
    const std::int32_t instrumentId =
        InstrumentOfSlot(static_cast<std::uint32_t>(part), useAlternateSet == 1);
    // Part 0 works with bare keys and the preset's own id. Part 2 gets the prefix "_Slot2_", the
    // label "Part 2" and the id of the second child, or the preset's id when there is no such
    // child.
    PresetConversionContext context{
        mController->GetDescProxy(),
        instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr,
        part == 0 ? std::string() : "_Slot" + std::to_string(part) + "_",
        part == 0 ? std::string() : "Part " + std::to_string(part),
        part,
        preset,
        part == 0 || static_cast<size_t>(part) > preset.children.size()
            ? preset.id
            : preset.children[static_cast<size_t>(part) - 1]};
    return mController->GetVersionnedPresetConverter().Convert(context);
}

// Writes one parameter as the preset holds it, with neither version conversion nor filter; the
// change source still decides the road in SetValue.
void PresetParamWrapper::ApplyParameter(const PresetData& preset, std::uint32_t id,
                                        std::int32_t useAlternateSet)
{
    const bool alternate = useAlternateSet == 1;
    const ParameterDescriptors* descriptor = Descriptor(id, alternate);
    const std::uint32_t slot = GetSlotOfParamId(id);
    // The slot is tested again because Descriptor answers an out-of-range slot with the default
    // descriptor instead of null.
    if (descriptor == nullptr || slot >= BaseController::kSlotCount)
    {
        return;
    }
    SetParameterFromPreset(mController->GetSlotDataOfSet(slot, alternate),
                           MakeSlotParameterKey(slot, descriptor->name), *descriptor, preset, id);
}

std::string PresetParamWrapper::GetParameterDisplayName(std::uint32_t id) const
{
    const ParameterDescriptors* descriptor = Descriptor(id, false);
    return descriptor != nullptr ? descriptor->display_name : std::string();
}

std::string PresetParamWrapper::GetParameterName(std::uint32_t id) const
{
    const ParameterDescriptors* descriptor = Descriptor(id, false);
    return descriptor != nullptr ? descriptor->name : std::string();
}

std::int32_t PresetParamWrapper::GetParameterPart(std::uint32_t id) const
{
    return static_cast<std::int32_t>(GetSlotOfParamId(id));
}

// -1 stands for no controller. Like the name queries above, this reads the current set only.
std::int32_t PresetParamWrapper::GetParameterSingleId(std::uint32_t id) const
{
    const ParameterDescriptors* descriptor = Descriptor(id, false);
    return descriptor != nullptr ? descriptor->singleid : -1;
}

// The result is true on every path, including the one without a controller, so it does not tell
// whether anything was written.
bool PresetParamWrapper::ApplyPresetToParameters(PresetData& preset, std::int32_t slot,
                                                 std::int32_t useAlternateSet)
{
    if (mController == nullptr)
    {
        return true;
    }
    const bool alternate = useAlternateSet == 1;
    // A preset of a multi-capable instrument that is not in multi mode has no parts to pick from,
    // so a request for a part is widened to the whole preset.
    if (IsMultiCapable(preset.id.instrumentId) &&
        preset.id.mode != JuceKestavoLib::PresetDataId::eMode_Multi)
    {
        slot = 0;
    }
    const std::vector<std::uint32_t> slots = SlotsOf(slot, alternate);

    // A child without a name or pack is not converted, but its values are still applied further
    // down. A whole load, slot 0, is always converted.
    bool convert = true;
    if (slot > 0 && static_cast<size_t>(slot - 1) < preset.children.size())
    {
        const auto& part = preset.children[static_cast<size_t>(slot - 1)];
        convert = !part.name.empty() && !part.pack.empty();
    }
    if (convert)
    {
        for (const std::uint32_t s : slots)
        {
            const std::int32_t instrumentId = InstrumentOfSlot(s, alternate);
            InstrumentParamDesc* set =
                instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
            if (set == nullptr)
            {
                continue;
            }
            for (const ParameterDescriptors* descriptor : set->GetVersionedParams())
            {
                ApplyVersionedParameterValue(preset, *descriptor,
                                             MakeSlotParameterKey(s, descriptor->name),
                                             static_cast<std::int32_t>(s));
            }
        }
        // Both conversions come before the stamping, since ApplyVersionedParameterValue picks its
        // record by the version the preset still carries. The converter runs once, for the
        // requested slot, and sees values already on the current scales.
        RunVersionedPresetConverter(preset, slot, useAlternateSet);
        StampInstrumentVersions(preset);
    }

    if (mFilter.none())
    {
        return true;
    }
    for (const std::uint32_t s : slots)
    {
        const std::int32_t instrumentId = InstrumentOfSlot(s, alternate);
        InstrumentParamDesc* set =
            instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
        if (set == nullptr)
        {
            continue;
        }
        // Slot 0 is registered before its slot data is fetched, so the data used for writing is
        // taken after the registration.
        if (s == 0)
        {
            mController->RegisterSlotParameters(0, instrumentId, alternate);
        }
        const SlotData context = mController->GetSlotDataOfSet(s, alternate);
        std::uint32_t index = 0;
        for (const ParameterDescriptors& descriptor : set->GetInternalDescriptors())
        {
            // The index advances before the selection test, so skipped parameters keep their place
            // and the ids agree with those of GetParameterIds.
            const ParamId id = MakeInternalParamId(s, index++);
            if (IsSelected(descriptor))
            {
                // The key uses the name from the instrument's table, while default, flags and
                // reset value come from the controller's descriptor for the chosen set.
                SetParameterFromPreset(context, MakeSlotParameterKey(s, descriptor.name),
                                       mController->GetDescriptorInSet(id, alternate), preset, id);
            }
        }
        index = 0;
        for (const ParameterDescriptors& descriptor : set->GetVstDescriptors())
        {
            const ParamId id = MakeVstParamId(s, index++);
            if (IsSelected(descriptor))
            {
                SetParameterFromPreset(context, MakeSlotParameterKey(s, descriptor.name),
                                       mController->GetDescriptorInSet(id, alternate), preset, id);
            }
        }
    }
    return true;
}

// The plug-in's own instrument answers with a built-in constant; others answer from their
// description, and an unknown instrument or id 0 gives an empty text.
std::string PresetParamWrapper::GetInstrumentVersion(std::int32_t instrumentId) const
{
    if (instrumentId == BaseController::kOwnInstrumentId)
    {
        return kOwnVersion;
    }
    const InstrumentParamDesc* set =
        instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
    return set != nullptr ? set->GetGeneratedVersion() : std::string();
}
} // namespace Kestavo::ZuzevuvEda
