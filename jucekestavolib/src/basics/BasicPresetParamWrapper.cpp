/*
 * Carries parameter values between presets and the descriptor table, matching them by descriptor
 * name while callers address them by id. A preset has one map for texts and one for numbers;
 * storing picks the map by whether data was set, and applying looks in the text map first. Writes
 * go through the table with notification off, so widgets are not told.
 */
#include "basics/BasicPresetParamWrapper.h"

#include "Preset/PresetData.h"
#include "PresetBrowser/presetui/BasicPresetManager.h"
#include "basics/BasicParametersDescriptors.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
BasicPresetParamWrapper::BasicPresetParamWrapper(BasicPresetManager* manager)
    : IPresetParamWrapper(manager)
    , mOwner(manager)
{
}

BasicPresetParamWrapper& BasicPresetParamWrapper::Install(BasicPresetManager& manager)
{
    auto wrapper = std::make_unique<BasicPresetParamWrapper>(&manager);
    // The reference is taken before the move, which leaves the local pointer null. It stays valid
    // as long as the manager keeps this wrapper.
    BasicPresetParamWrapper& installed = *wrapper;
    manager.SetPresetParamWrapper(std::move(wrapper));
    return installed;
}

void BasicPresetParamWrapper::ApplyParameter(const PresetData& preset, std::uint32_t id,
                                             std::int32_t /*useAlternateSet*/)
{
    BasicParametersDescriptors& table = BasicParametersDescriptors::GetInstance();
    BasicParameterDescriptor* descriptor = table.Find(id);
    if (descriptor == nullptr)
    {
        return;
    }
    // A text entry wins: when the preset holds both kinds under this name, the number is not read.
    const auto text = preset.stringParameters.find(descriptor->mName);
    if (text != preset.stringParameters.end())
    {
        table.SetData(id, reinterpret_cast<const std::uint8_t*>(text->second.data()),
                      text->second.size(), false);
        return;
    }
    const auto number = preset.parameters.find(descriptor->mName);
    if (number != preset.parameters.end())
    {
        table.SetValue(id, number->second, false);
    }
}

void BasicPresetParamWrapper::StoreParameter(PresetData& preset, std::uint32_t id,
                                             std::int32_t /*useAlternateSet*/)
{
    const BasicParameterDescriptor* descriptor = BasicParametersDescriptors::GetInstance().Find(id);
    if (descriptor == nullptr)
    {
        return;
    }
    // The flag decides, not the byte count: data that was set and then cleared is stored as an
    // empty text. SetData never resets the flag, so the number is stored only for a parameter that
    // has had no data.
    if (descriptor->mDataSet)
    {
        preset.stringParameters[descriptor->mName] =
            std::string(descriptor->mData.begin(), descriptor->mData.end());
    }
    else
    {
        preset.parameters[descriptor->mName] = descriptor->mValue;
    }
}

std::string BasicPresetParamWrapper::GetParameterDisplayName(std::uint32_t id) const
{
    return BasicParametersDescriptors::GetInstance().Get(id).mSecondName;
}

std::string BasicPresetParamWrapper::GetParameterName(std::uint32_t id) const
{
    return BasicParametersDescriptors::GetInstance().Get(id).mName;
}

std::int32_t BasicPresetParamWrapper::GetParameterSingleId(std::uint32_t id) const
{
    // An id without a descriptor reads the default descriptor, which gives -1.
    return BasicParametersDescriptors::GetInstance().Get(id).mSecondInteger;
}

std::vector<std::uint32_t>
BasicPresetParamWrapper::GetParameterIds(std::int32_t /*slot*/,
                                         std::int32_t /*useAlternateSet*/) const
{
    std::vector<std::uint32_t> ids;
    // The map iterates by ascending key, so ids added as 20 and then 10 come out as 10, 20.
    for (const auto& [id, descriptor] : BasicParametersDescriptors::GetInstance().GetDescriptors())
    {
        ids.push_back(id);
    }
    return ids;
}

std::string BasicPresetParamWrapper::GetInstrumentVersion(std::int32_t instrumentId) const
{
    switch (instrumentId)
    {
        case 3:
            return "2.2";
        case 6:
            return "3.3";
        case 60:
            return "1.1.1.1";
        default:
            return {};
    }
}
} // namespace Kestavo::JuceKestavoLib
