// Parameter reads for the preset code, the processor host and the parameter actions: values with
// their modified flag, data bytes, and descriptor options looked up by parameter name.
#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Gives GetParamDataText something to point at for an unknown id, so that its caller gets a
// terminated empty text and no null pointer.
constexpr uint8_t kEmptyText[1] = {0};
} // namespace

// Returns -1 for kNoParam and for an id without a BaseParameter. On those paths `modified` is left
// as it was, so the caller has to initialise it.
float BaseController::GetParamValueAndModified(ParamId id, bool& modified) const
{
    if (id == kNoParam)
    {
        return -1.0f;
    }
    const ParamInterface* parameter = FindParam(id, GetSlotData(GetSlotOfParamId(id)));
    const auto* base = dynamic_cast<const BaseParameter*>(parameter);
    if (base == nullptr)
    {
        return -1.0f;
    }
    modified = base->IsChanged();
    return base->GetValue().GetFloat();
}

// Sets all three outputs on both paths: an unknown id gives size 0, a null pointer and an
// unmodified flag along with false.
bool BaseController::GetParamData(ParamId id, std::int32_t& size, const void*& data,
                                  bool& modified) const
{
    const InternalParam* parameter = FindInternalParamRecord(id);
    if (parameter == nullptr)
    {
        size = 0;
        data = nullptr;
        modified = false;
        return false;
    }
    const ParamValue& value = parameter->GetValue();
    data = value.GetData();
    // A float is reported with the fixed size of a float, while a data value reports its own
    // length.
    size = value.IsFloat() ? static_cast<std::int32_t>(sizeof(float))
                           : static_cast<std::int32_t>(value.GetSize());
    modified = parameter->IsChanged();
    return true;
}

// The last member tells whether the parameter exists. This separates a parameter with an empty
// value from an unknown id, as both have size 0.
BaseController::ParamData BaseController::GetParamDataText(ParamId id) const
{
    const InternalParam* parameter = FindInternalParamRecord(id);
    if (parameter == nullptr)
    {
        return {kEmptyText, 0, false};
    }
    const ParamValue& value = parameter->GetValue();
    return {value.GetData(), value.GetSize(), true};
}

// The name is resolved for the instrument loaded in the slot, so the same name can lead to another
// parameter, or to none, after the instrument changes. The slot is checked first because the slot
// data is read by that number.
const ParameterDescriptors* BaseController::FindDescriptorByName(const std::string& name,
                                                                 uint32_t slot) const
{
    if (slot >= kSlotCount)
    {
        return nullptr;
    }
    const int32_t instrumentId = GetSlotData(slot).mSlot->mInstrumentId;
    const auto id = GetParamIdByName(instrumentId, slot, name);
    if (!id)
    {
        return nullptr;
    }
    return &GetParamDescriptor(*id);
}

// False means either that the parameter is unknown or that it lacks the option; HasParameterNamed
// tells the two apart. `defaultValue` is filled whenever a parameter with a float default is
// found, even if the answer is false, and otherwise keeps what the caller put there.
bool BaseController::DescriptorOptionByName(ParamFlag option, const std::string& name,
                                            float& defaultValue, uint32_t slot) const
{
    const ParameterDescriptors* descriptor = FindDescriptorByName(name, slot);
    if (descriptor == nullptr)
    {
        return false;
    }
    if (descriptor->mDefaultValue.IsFloat())
    {
        defaultValue = descriptor->mDefaultValue.GetFloat();
    }
    return descriptor->HasFlag(option);
}

bool BaseController::HasParameterNamed(const std::string& name, uint32_t slot) const
{
    return FindDescriptorByName(name, slot) != nullptr;
}

bool BaseController::IsOptimizeSaveParameter(const std::string& name, float& defaultValue,
                                             uint32_t slot) const
{
    return DescriptorOptionByName(ParamFlag::optimizesave, name, defaultValue, slot);
}

bool BaseController::IsSavedInStateParameter(const std::string& name, float& defaultValue,
                                             uint32_t slot) const
{
    return DescriptorOptionByName(ParamFlag::savedinstate, name, defaultValue, slot);
}

// The macro option is asked for first because it overrules the plain preset option when a
// parameter carries both. `defaultValue` may have been filled by then, so it can change even on
// the early false.
bool BaseController::IsSavedInPresetParameter(const std::string& name, float& defaultValue,
                                              uint32_t slot) const
{
    // A parameter that presets keep only after a macro edit is not saved in presets as such.
    if (DescriptorOptionByName(ParamFlag::savedinpresetifuserchangemacro, name, defaultValue, slot))
    {
        return false;
    }
    return DescriptorOptionByName(ParamFlag::savedinpreset, name, defaultValue, slot);
}

bool BaseController::IsResetOnLoadParameter(const std::string& name, uint32_t slot) const
{
    // The shared lookup needs somewhere to put the default, which this query does not return.
    float ignored = 0.0f;
    return DescriptorOptionByName(ParamFlag::resetonload, name, ignored, slot);
}
} // namespace Kestavo::ZuzevuvEda
