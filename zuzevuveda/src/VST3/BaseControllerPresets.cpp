// The controller's side of preset loads: the alternate parameter set, the commit of a loaded
// preset into the live parameters and the engines, the host notice, and the preview address.
#include "CLog.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"
#include "VST3/PreviewStreamPlayer.h"
#include "VST3/VersionnedPresetConverter.h"

namespace Kestavo::ZuzevuvEda
{
const ParameterDescriptors& BaseController::GetDescriptorInSet(ParamId id, bool alternate) const
{
    const uint32_t slot = GetSlotOfParamId(id);
    if (id == kNoParam || slot >= kSlotCount)
    {
        return mDescProxy.GetDefaultDescriptor();
    }
    const int32_t instrumentId = Record(slot, alternate).mInstrumentId;
    if (instrumentId == GetSlotData(slot).mSlot->mInstrumentId)
    {
        return GetParamDescriptor(id);
    }
    return GetInstrumentParamDescriptor(mDescProxy, instrumentId, GetLocalParamId(id));
}

const VersionnedPresetConverter& BaseController::GetVersionnedPresetConverter() const
{
    static const VersionnedPresetConverter converter;
    return converter;
}

bool BaseController::RebindSlotEngine(uint32_t slot)
{
    if (mPlugInsManager == nullptr || slot >= mPlugInsManager->GetSlotCount())
    {
        return true;
    }
    const int32_t instrumentId = Record(slot, false).mInstrumentId;
    bool bound = true;
    PluginSlot& place = mPlugInsManager->GetPlugInSlot(slot);
    if (place.HasEngine() && instrumentId != 0)
    {
        bound = mPlugInsManager->BindVst3AndEngineParameters(place, false, slot, instrumentId);
        mPlugInsManager->PushSlotParameterValues(slot, instrumentId, *place.handler,
                                                 place.processorId, false, {});
    }
    if (mProcessDataManager != nullptr)
    {
        mProcessDataManager->SetUpSlot(slot);
    }
    return bound;
}

bool BaseController::CommitPresetToSlots(int32_t part, bool fromAlternateSet)
{
    std::vector<uint32_t> slots;
    if (part == 0)
    {
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        {
            if (Record(slot, false).mInstrumentId != 0)
            {
                slots.push_back(slot);
            }
        }
    }
    else if (part > 0 && part < static_cast<int32_t>(kSlotCount))
    {
        slots.push_back(static_cast<uint32_t>(part));
    }
    bool result = true;
    for (const uint32_t slot : slots)
    {
        if (fromAlternateSet)
        {
            // The loader filled the slot's shadow set: the values the instrument keeps across
            // presets join it here, where the playing set is written, then it takes the playing
            // set's place, its engine gets the values, listeners and the host hear them.
            CarryOverSlotValues(slot);
            CommitSlotParameterSet(slot, true);
            continue;
        }
        const bool lockable = mPlugInsManager != nullptr && slot < mPlugInsManager->GetSlotCount();
        if (lockable)
        {
            mPlugInsManager->LockSlotFromUI(true, slot);
        }
        result = RebindSlotEngine(slot) && result;
        if (lockable)
        {
            mPlugInsManager->LockSlotFromUI(false, slot);
        }
        NotifyAllParametersOfSlot(slot, ChangeSource::kStoreQuietPreset);
    }
    return result;
}

void BaseController::NotifyHostPresetChanged()
{
    if (componentHandler && mInitialized.load())
    {
        componentHandler->restartComponent(Steinberg::Vst::kParamValuesChanged);
    }
}

std::unique_ptr<IPreviewStreamSource> BaseController::CreatePreviewStreamSource()
{
    return nullptr;
}

void BaseController::SetPreviewUrl(const std::string& url)
{
    if (mPreviewPlayer != nullptr)
    {
        mPreviewPlayer->SetUrl(url);
    }
}
} // namespace Kestavo::ZuzevuvEda
