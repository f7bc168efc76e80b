/*
 * Fills one id-to-float map from the instrument description and answers the host's parameter
 * queries from it. ResetToDefaults empties the map, so it has to come before ApplyPreset,
 * SetEngineValue and the single-value setters, whose writes replace entries one by one. The bulk
 * writers run one lambda over the VST list and then the internal list, where a parameter's
 * position in its list gives its id. They look the description up by instrument id on each call
 * and change no entry by name when there is none.
 */
#include "HostRendererController.h"

#include "KestavoProcessor/PlugInHandler.h"
#include "Params/InstrumentParamDescArray.h"

#include <cmath>
#include <limits>

namespace Veltrane::Render
{

using namespace Kestavo;

HostRendererController::HostRendererController(std::int32_t instrumentId)
    : mInstrumentId(instrumentId)
{
}

const ParameterDescriptors* HostRendererController::Find(ParamId id) const
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(mInstrumentId);
    if (set == nullptr || GetSlotOfParamId(id) != 0)
    {
        return nullptr;
    }
    const std::uint32_t local = GetLocalParamId(id);
    // VST and internal parameters are indexed separately, so the bound comes from the list the id
    // belongs to. With 10 VST parameters, index 9 is the last that resolves and index 10 gives
    // null.
    const std::size_t count =
        IsInternalParamId(local) ? set->GetInternalParamCount() : set->GetVstParamCount();
    return GetParamListIndex(local) < count ? &set->GetDescriptor(local) : nullptr;
}

void HostRendererController::ResetToDefaults()
{
    // Cleared before the lookup: without a description the map ends up empty rather than keeping
    // old values.
    mValues.clear();
    const InstrumentParamDesc* set = FindInstrumentParamDesc(mInstrumentId);
    if (set == nullptr)
    {
        return;
    }
    const auto fill = [this](const auto& list, bool internal)
    {
        for (std::uint32_t i = 0; i < list.size(); ++i)
        {
            // A parameter whose default is not a float gets no entry, so GetParamFloatValue
            // returns nullopt for it.
            if (list[i].mDefaultValue.IsFloat())
            {
                mValues[internal ? MakeInternalParamId(0, i) : MakeVstParamId(0, i)] =
                    list[i].mDefaultValue.GetFloat();
            }
        }
    };
    fill(set->GetVstDescriptors(), false);
    fill(set->GetInternalDescriptors(), true);
}

void HostRendererController::ApplyPreset(const std::map<std::string, float>& values)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(mInstrumentId);
    if (set == nullptr)
    {
        return;
    }
    const auto apply = [&](const auto& list, bool internal)
    {
        for (std::uint32_t i = 0; i < list.size(); ++i)
        {
            const ParameterDescriptors& descriptor = list[i];
            const auto found = values.find(descriptor.name);
            // Either saved flag is enough. Parameters the preset does not name keep their present
            // value, and preset names the description lacks are ignored.
            if (found == values.end() || !descriptor.mDefaultValue.IsFloat() ||
                (!descriptor.HasFlag(ParamFlag::savedinstate) &&
                 !descriptor.HasFlag(ParamFlag::savedinpreset)))
            {
                continue;
            }
            mValues[internal ? MakeInternalParamId(0, i) : MakeVstParamId(0, i)] = found->second;
        }
    };
    apply(set->GetVstDescriptors(), false);
    apply(set->GetInternalDescriptors(), true);
}

bool HostRendererController::SetEngineValue(const std::string& engineName, float engineValue,
                                            std::int32_t stepCount, std::vector<ParamId>* changed)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(mInstrumentId);
    if (set == nullptr)
    {
        return false;
    }
    const auto apply = [&](const auto& list, bool internal)
    {
        bool found = false;
        for (std::uint32_t i = 0; i < list.size(); ++i)
        {
            const ParameterDescriptors& descriptor = list[i];
            // The loop goes on after a match, because several parameters may drive the same engine
            // parameter.
            if (descriptor.processor_paramname != engineName ||
                descriptor.mTransmission == ParamTransmission::NotTransmitted)
            {
                continue;
            }
            // Parameters that are not lists take the engine value unchanged, as does a list with
            // no items.
            float normalized = engineValue;
            if (descriptor.mIsList)
            {
                // The item whose engine value is nearest: what the host's scaling sends.
                const ParamItemList& items = descriptor.GetItemList();
                const std::size_t count = items.GetCount();
                ZuzevuvEda::PlugInHandler scaler("scaling", mInstrumentId, nullptr, nullptr);
                float best = std::numeric_limits<float>::max();
                for (std::size_t item = 0; item < count; ++item)
                {
                    // The middle of each item's equal share of 0..1: four items give 0.125, 0.375,
                    // 0.625 and 0.875.
                    const float candidate =
                        (static_cast<float>(item) + 0.5f) / static_cast<float>(count);
                    float sent = candidate;
                    scaler.ScaleParamValueToIProcessor(descriptor, candidate, stepCount, &sent);
                    // Strictly nearer wins, so a tie keeps the earlier item: if two items send
                    // 0.25 and 0.75, a target of 0.5 selects the first.
                    if (std::fabs(sent - engineValue) < best)
                    {
                        best = std::fabs(sent - engineValue);
                        normalized = candidate;
                    }
                }
            }
            const ParamId id = internal ? MakeInternalParamId(0, i) : MakeVstParamId(0, i);
            mValues[id] = normalized;
            if (changed != nullptr)
            {
                changed->push_back(id);
            }
            found = true;
        }
        return found;
    };
    const bool vst = apply(set->GetVstDescriptors(), false);
    // The internal list is applied first in this expression; with the operands swapped, a VST
    // match would short-circuit and leave internal parameters unset.
    return apply(set->GetInternalDescriptors(), true) || vst;
}

std::optional<float> HostRendererController::GetParamFloatValue(ParamId id) const
{
    const auto found = mValues.find(id);
    if (found == mValues.end())
    {
        return std::nullopt;
    }
    return found->second;
}

std::int32_t HostRendererController::GetSlotInstrumentId(std::uint32_t slot) const
{
    return slot == 0 ? mInstrumentId : 0;
}

const ParameterDescriptors& HostRendererController::GetParamDescriptor(ParamId id) const
{
    const ParameterDescriptors* descriptor = Find(id);
    // The fallback is a member, so the returned reference stays valid as long as the controller.
    return descriptor != nullptr ? *descriptor : mNone;
}

std::optional<ParamId> HostRendererController::GetMandatoryParamId(std::uint32_t index,
                                                                   std::uint32_t slot) const
{
    if (index != 0)
    {
        return std::nullopt;
    }
    return GetParamIdByName(mInstrumentId, slot, "KeyboardNote1");
}

std::optional<ParamId> HostRendererController::GetReservedInternalParamId(std::uint32_t index,
                                                                          std::uint32_t slot) const
{
    if (index != 5)
    {
        return std::nullopt;
    }
    return GetParamIdByName(mInstrumentId, slot, "MIDI Channel");
}

void HostRendererController::SetParamValue(ParamId id, const Kestavo::ParamValue& value,
                                           std::int32_t)
{
    // Values of other types are dropped and the old entry stays.
    if (value.IsFloat())
    {
        mValues[id] = value.GetFloat();
    }
}

float HostRendererController::GetParamValueAndModified(ParamId id, bool& modified) const
{
    const auto value = GetParamFloatValue(id);
    if (!value.has_value())
    {
        // Without a value, `modified` keeps what the caller put in it; with one it becomes true on
        // each read, whether or not the value changed.
        return -1.0f;
    }
    modified = true;
    return *value;
}

bool HostRendererController::GetParamData(ParamId id, std::int32_t& size, const void*& data,
                                          bool& modified) const
{
    const ParameterDescriptors* descriptor = Find(id);
    if (descriptor == nullptr)
    {
        size = 0;
        data = nullptr;
        modified = false;
        return false;
    }
    // Size and pointer come from the description's default, not from mValues, so values set later
    // do not show here and `modified` stays false.
    size = static_cast<std::int32_t>(descriptor->mDefaultValue.GetSize());
    data = descriptor->mDefaultValue.GetData();
    modified = false;
    return true;
}

} // namespace Veltrane::Render
