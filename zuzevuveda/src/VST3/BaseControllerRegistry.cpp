#include "CLog.h"
#include "CTiming.h"
#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/JuceMessageThread.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

std::string IdText(ParamId id)
{
    return std::to_string(static_cast<int64_t>(static_cast<int32_t>(id)));
}

bool IsGenericMidiController(const std::string& name)
{
    return name == "Generic MIDI Controller" || name == "Generic 9 Knobs" ||
           name == "Generic 9 Knobs + 9 Faders";
}
} // namespace

SlotData BaseController::MakeSlotData(uint32_t slot, bool shadow) const
{
    auto* self = const_cast<BaseController*>(this);
    SlotData data;
    if (slot >= kSlotCount)
    {
        data.mSlotId = slot;
        return data;
    }
    data.mSlot = &self->Record(slot, shadow);
    data.mNotifier = &self->mNotifier;
    data.mSlotId = slot;
    data.mShadow = shadow;
    return data;
}

std::unique_lock<std::shared_mutex> BaseController::ExcludeHostReads(bool shadow) const
{
    if (shadow)
    {
        return {};
    }
    return std::unique_lock<std::shared_mutex>(mHostReadsMutex);
}

void BaseController::RemoveHostParameters()
{
    const auto exclusion = ExcludeHostReads();
    Record(0, false).mVstParameters.clear();
}

SlotData BaseController::GetSlotData(uint32_t slot) const
{
    return MakeSlotData(slot, IsShadowSetSelected());
}

BaseParameter* BaseController::LookUp(ParamId id, const SlotData& slotData) const
{
    if (id == kNoParam || slotData.mSlot == nullptr)
    {
        return nullptr;
    }
    const uint32_t slot = GetSlotOfParamId(id);
    if (slot != slotData.mSlotId)
    {
        return nullptr;
    }
    const uint32_t index = GetParamListIndex(GetLocalParamId(id));
    if (IsInternalParamId(id))
    {
        const auto& internal = slotData.mSlot->mInternalParameters;
        return index < internal.size() ? internal[index].get() : nullptr;
    }
    return slotData.GetVstParameter(index);
}

void BaseController::LogParamNotFound(ParamId id, const SlotData& slotData) const
{
    CLog::Log("internal", LogLevel::Error, "Param not found (wrong id) ",
              "\n[LOG] ## inParamId = ", IdText(id),
              "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", id & ~kInternalParamBit,
              "\n[LOG] ## inSlotData.mSlot->mInternalParameters.size() = ",
              slotData.mSlot != nullptr ? slotData.mSlot->mInternalParameters.size() : 0,
              "\n[LOG] ## inSlotData.mVstParameters->getParameterCount() = ",
              slotData.GetVstParameterCount(), "\n[LOG] ## inSlotData.mSlot->mInstrumentUI = ",
              slotData.mSlot != nullptr ? slotData.mSlot->mInstrumentUI : std::string(),
              "\n[LOG] ## inSlotData.mSlotId = ", slotData.mSlotId);
}

ParamInterface* BaseController::FindParam(ParamId id, const SlotData& slotData) const
{
    BaseParameter* parameter = LookUp(id, slotData);
    if (parameter == nullptr)
    {
        LogParamNotFound(id, slotData);
    }
    return parameter;
}

VstParam* BaseController::FindVstParam(ParamId id, const SlotData& slotData) const
{
    if (id == kNoParam || IsInternalParamId(id) || GetSlotOfParamId(id) != slotData.mSlotId)
    {
        return nullptr;
    }
    return slotData.GetVstParameter(GetParamListIndex(GetLocalParamId(id)));
}

ParamInterface* BaseController::FindParamOrNull(ParamId id) const
{
    if (id == kNoParam)
    {
        return nullptr;
    }
    return FindParam(id, GetSlotData(GetSlotOfParamId(id)));
}

BaseParameter* BaseController::LookUpForEdit(ParamId id) const
{
    if (id == kNoParam)
    {
        return nullptr;
    }
    const SlotData slotData = GetSlotData(GetSlotOfParamId(id));
    BaseParameter* parameter = LookUp(id, slotData);
    if (parameter == nullptr)
    {
        LogParamNotFound(id, slotData);
    }
    return parameter;
}

InternalParam* BaseController::FindInternalParamRecord(ParamId id) const
{
    if (id == kNoParam)
    {
        return nullptr;
    }
    const uint32_t slot = GetSlotOfParamId(id);
    if (slot >= kSlotCount)
    {
        return nullptr;
    }
    const SlotData slotData = GetSlotData(slot);
    const uint32_t index = GetParamListIndex(GetLocalParamId(id));
    const auto& internal = slotData.mSlot->mInternalParameters;
    return index < internal.size() ? internal[index].get() : nullptr;
}

bool BaseController::RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    SlotRecord& record = Record(slot, shadow);
    if (instrumentId != 0 && instrumentId == record.mInstrumentId &&
        !record.mInternalParameters.empty())
    {
        return true;
    }
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (instrumentId != 0 && set == nullptr)
    {
        CLog::Log("internal", LogLevel::Error, "No parameter descriptors for instrument ",
                  instrumentId);
        return false;
    }
    if (slot != 0)
    {
        mNotifier.ClearSlot(slot, shadow);
    }
    record.mInternalParameters.clear();
    if (set != nullptr)
    {
        CTiming timing("Add internal params", "timing", LogLevel::Notice);
        const auto& descriptors = set->GetInternalDescriptors();
        record.mInternalParameters.reserve(descriptors.size());
        for (size_t i = 0; i < descriptors.size(); ++i)
        {
            record.mInternalParameters.push_back(std::make_unique<InternalParam>(
                descriptors[i], MakeInternalParamId(slot, static_cast<uint32_t>(i)), &mNotifier));
        }
    }

    const auto exclusion = ExcludeHostReads(shadow);
    record.mVstParameters.clear();
    if (set != nullptr)
    {
        CTiming timing("Add vst params", "timing", LogLevel::Notice);
        const auto& descriptors = set->GetVstDescriptors();
        record.mVstParameters.reserve(descriptors.size());
        for (size_t i = 0; i < descriptors.size(); ++i)
        {
            const ParameterDescriptors& descriptor = descriptors[i];
            // The list index is the id's: the host reads slot 0's parameter i as id i.
            record.mVstParameters.emplace_back(
                new VstParam(descriptor, MakeVstParamId(slot, static_cast<uint32_t>(i)),
                             descriptor.mVstFlags, &mNotifier),
                false);
        }
    }

    FillInternalParamIds(instrumentId, GetTable(shadow ? 1 : 0), slot);
    record.mInstrumentId = instrumentId;
    record.mInstrumentUI =
        instrumentId != 0
            ? JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), true)
            : std::string();
    return true;
}

float BaseController::GetParamValue(ParamId id) const
{
    const ParamInterface* parameter = FindParamOrNull(id);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
    {
        return -1.0f;
    }
    return parameter->GetValue().GetFloat();
}

BaseController::ParamData BaseController::GetParamDataView(ParamId id) const
{
    const ParamInterface* parameter = FindParamOrNull(id);
    if (parameter == nullptr || !parameter->GetValue().IsData())
    {
        return {};
    }
    const ParamValue& value = parameter->GetValue();
    return {value.GetData(), value.GetSize(), true};
}

std::optional<std::vector<uint8_t>> BaseController::GetParamDataCopy(ParamId id) const
{
    const ParamData data = GetParamDataView(id);
    if (!data.mFound)
    {
        return std::nullopt;
    }
    return std::vector<uint8_t>(data.mData, data.mData + data.mSize);
}

bool BaseController::GetHostParamDisplayInfo(ParamId id, uint8_t& flags, size_t& valueNameCount,
                                             std::string& name) const
{
    if (id == kNoParam)
    {
        return false;
    }
    const VstParam* parameter = FindVstParam(id, GetSlotData(GetSlotOfParamId(id)));
    if (parameter == nullptr)
    {
        return false;
    }
    flags = static_cast<uint8_t>(parameter->GetFlags() & 0xFF);
    valueNameCount = parameter->GetItemCount();
    name = parameter->GetName();
    return true;
}

std::optional<float> BaseController::GetParamFloatValue(ParamId id, const SlotData& slotData) const
{
    const BaseParameter* parameter = LookUp(id, slotData);
    if (parameter == nullptr || !parameter->GetValue().IsFloat())
    {
        return std::nullopt;
    }
    return parameter->GetValue().GetFloat();
}

std::optional<float> BaseController::GetParamFloatValue(ParamId id) const
{
    if (id == kNoParam)
    {
        return std::nullopt;
    }
    return GetParamFloatValue(id, GetSlotData(GetSlotOfParamId(id)));
}

const ParameterDescriptors& BaseController::GetParamDescriptor(ParamId id) const
{
    const uint32_t slot = GetSlotOfParamId(id);
    if (id == kNoParam || slot >= kSlotCount)
    {
        return mDescProxy.GetDefaultDescriptor();
    }
    const int32_t instrumentId = GetSlotData(slot).mSlot->mInstrumentId;
    return GetInstrumentParamDescriptor(mDescProxy, instrumentId, GetLocalParamId(id));
}

std::string BaseController::GetParamName(ParamId id) const
{
    return GetParamDescriptor(id).name;
}

int32_t BaseController::GetSlotInstrumentId(uint32_t slot) const
{
    return slot < kSlotCount ? GetSlotData(slot).mSlot->mInstrumentId : 0;
}

int32_t BaseController::RegisterController(ParamId id, IParamListener* controller)
{
    if (id != kNoParam)
    {
        mNotifier.AddListener(id, controller, false);
    }
    return mRegistrationCounter++;
}

void BaseController::UnregisterController(ParamId id, IParamListener* controller)
{
    if (id == kNoParam)
    {
        return;
    }
    if (LookUp(id, MakeSlotData(GetSlotOfParamId(id), false)) != nullptr)
    {
        mNotifier.RemoveListener(id, controller);
        return;
    }
    CLog::Log("internal", LogLevel::Error, "\n[LOG] ## inParamId = ", IdText(id),
              "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", id & ~kInternalParamBit,
              " ", __FILE_NAME__, ":", __LINE__,
              " [ Kestavo::ZuzevuvEda::BaseController::UnregisterController ] ");
}

void BaseController::ChangeRegisteredController(IParamListener* controller, ParamId oldId,
                                                ParamId newId)
{
    if (oldId != kNoParam)
    {
        if (LookUp(oldId, MakeSlotData(GetSlotOfParamId(oldId), false)) != nullptr)
        {
            mNotifier.RemoveListener(oldId, controller);
        }
        else
        {
            CLog::Log("internal", LogLevel::Error, "\n[LOG] ## inOldParamId = ", IdText(oldId),
                      "\n[LOG] ## InternalParamIds::GetParamIndex(inOldParamId) = ",
                      oldId & ~kInternalParamBit, " ", __FILE_NAME__, ":", __LINE__,
                      " [ Kestavo::ZuzevuvEda::BaseController::ChangeRegisteredController ] ");
        }
    }
    if (newId != kNoParam)
    {
        mNotifier.AddListener(newId, controller, false);
    }
}

const ParamInterface& BaseController::GetParamInterface(ParamId id) const
{
    const ParamInterface* parameter = FindParamOrNull(id);
    if (parameter == nullptr)
    {
        CLog::Log("internal", LogLevel::Error, "paraminterface is null ", "\n[LOG] ## ",
                  "inParamId", " = ", IdText(id), "\n[LOG] ## ",
                  "InternalParamIds::IsInternalParam(inParamId)", " = ",
                  IsInternalParamId(id) ? 1 : 0);
        throw std::out_of_range("ParamInterface " + IdText(id) + " not found");
    }
    return *parameter;
}

ParamInterface& BaseController::GetParamInterface(ParamId id)
{
    return const_cast<ParamInterface&>(std::as_const(*this).GetParamInterface(id));
}

void BaseController::AddParamListener(ParamId id, IParamListener* listener)
{
    const bool shadow = IsShadowSetSelected();
    const SlotData slotData = MakeSlotData(GetSlotOfParamId(id), shadow);
    if (LookUp(id, slotData) == nullptr)
    {
        LogParamNotFound(id, slotData);
        throw std::out_of_range("ParamInterface " + IdText(id) + " not found");
    }
    mNotifier.AddListener(id, listener, shadow);
}

void BaseController::RemoveParamListener(ParamId id, IParamListener* listener)
{
    // Only a registration the listener holds is removed: nothing is logged otherwise.
    if (listener != nullptr && listener->IsRegisteredFor(id))
    {
        mNotifier.RemoveListener(id, listener);
    }
}

bool BaseController::AddReservedInternalParamListener(uint32_t index, uint32_t slot,
                                                      IParamListener* listener)
{
    const auto id = GetReservedInternalParamId(index, slot);
    if (!id)
    {
        return false;
    }
    AddParamListener(*id, listener);
    return true;
}

bool BaseController::RemoveReservedInternalParamListener(uint32_t index, uint32_t slot,
                                                         IParamListener* listener)
{
    const auto id = GetReservedInternalParamId(index, slot);
    if (!id)
    {
        return false;
    }
    RemoveParamListener(*id, listener);
    return true;
}

bool BaseController::AddMandatoryParamListener(uint32_t index, uint32_t slot,
                                               IParamListener* listener)
{
    const auto id = GetMandatoryParamId(index, slot);
    if (!id)
    {
        return false;
    }
    AddParamListener(*id, listener);
    return true;
}

bool BaseController::RemoveMandatoryParamListener(uint32_t index, uint32_t slot,
                                                  IParamListener* listener)
{
    const auto id = GetMandatoryParamId(index, slot);
    if (!id)
    {
        return false;
    }
    RemoveParamListener(*id, listener);
    return true;
}

const ParamInterface* BaseController::GetMandatoryParamInterface(uint32_t index,
                                                                 uint32_t slot) const
{
    const auto id = GetMandatoryParamId(index, slot);
    return id ? FindParamOrNull(*id) : nullptr;
}

ParamInterface* BaseController::GetMandatoryParamInterface(uint32_t index, uint32_t slot)
{
    return const_cast<ParamInterface*>(
        std::as_const(*this).GetMandatoryParamInterface(index, slot));
}

const ParamInterface& BaseController::GetReservedVstParamInterface(uint32_t index,
                                                                   uint32_t slot) const
{
    const auto id = GetReservedVstParamId(index, slot);
    const ParamInterface* parameter = id ? FindParamOrNull(*id) : nullptr;
    if (parameter == nullptr)
    {
        const std::string name =
            index < N::kControllerCount ? std::string(N::kController[index]) : std::string();
        throw std::out_of_range("ParamInterface for reserved vst " + name + " not found");
    }
    return *parameter;
}

ParamInterface& BaseController::GetReservedVstParamInterface(uint32_t index, uint32_t slot)
{
    return const_cast<ParamInterface&>(
        std::as_const(*this).GetReservedVstParamInterface(index, slot));
}

const ParamInterface& BaseController::GetReservedInternalParamInterface(uint32_t index,
                                                                        uint32_t slot) const
{
    const auto id = GetReservedInternalParamId(index, slot);
    const ParamInterface* parameter = id ? FindParamOrNull(*id) : nullptr;
    if (parameter == nullptr)
    {
        const std::string name =
            index < N::kSystemCount ? std::string(N::kSystem[index]) : std::string();
        throw std::out_of_range("ParamInterface for reserved internal " + name + " not found");
    }
    return *parameter;
}

ParamInterface& BaseController::GetReservedInternalParamInterface(uint32_t index, uint32_t slot)
{
    return const_cast<ParamInterface&>(
        std::as_const(*this).GetReservedInternalParamInterface(index, slot));
}

std::optional<ParamId> BaseController::GetMandatoryParamId(uint32_t index, uint32_t slot) const
{
    return GetInternalParamId(index, slot);
}

std::optional<ParamId> BaseController::GetReservedInternalParamId(uint32_t index,
                                                                  uint32_t slot) const
{
    return GetSystemParamId(index, slot);
}

std::optional<ParamId> BaseController::GetReservedVstParamId(uint32_t index, uint32_t slot) const
{
    return GetControllerParamId(index, slot);
}

bool BaseController::HasReservedVstParam(uint32_t index, uint32_t slot) const
{
    return GetReservedVstParamId(index, slot).has_value();
}

bool BaseController::HasReservedInternalParam(uint32_t index, uint32_t slot) const
{
    return GetReservedInternalParamId(index, slot).has_value();
}

void BaseController::NotifyAllParametersOfSlot(uint32_t slot, int32_t source,
                                               const std::function<void()>& completion)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    std::optional<ParamId> presetLoading;
    if (slot != 0 && !mRestoringState)
    {
        presetLoading = GetMandatoryParamId(N::kPresetLoading, slot);
        if (presetLoading)
        {
            CLog::Log("gui", LogLevel::Notice, "[Controller] set param PresetLoading to 1");
            SetParamValue(ChangeSource::kPresetLoading, *presetLoading, ParamValue(1.0f));
        }
    }
    SlotRecord& record = Record(slot, false);
    record.mResendMark.store(false);
    const InstrumentParamDesc* set = FindInstrumentParamDesc(record.mInstrumentId);
    if (record.mInstrumentId != 0 && set != nullptr)
    {
        const auto& internal = set->GetInternalDescriptors();
        for (size_t i = 0; i < internal.size() && i < record.mInternalParameters.size(); ++i)
        {
            const ParameterDescriptors& descriptor = internal[i];
            InternalParam& parameter = *record.mInternalParameters[i];
            if (descriptor.HasFlag(ParamFlag::ignoreonload) ||
                (descriptor.HasFlag(ParamFlag::optimizeload) && !parameter.IsChanged()))
            {
                continue;
            }
            if (source != ChangeSource::kStoreQuietPreset ||
                descriptor.HasFlag(ParamFlag::savedinpreset) ||
                (mInitialized && mRestoringState && descriptor.HasFlag(ParamFlag::savedinstate)))
            {
                parameter.NotifyListeners(parameter.GetValue(), source);
            }
        }
        if (completion)
        {
            completion();
        }
        const SlotData slotData = MakeSlotData(slot, false);
        const auto& host = set->GetVstDescriptors();
        for (size_t j = 0; j < host.size(); ++j)
        {
            const ParameterDescriptors& descriptor = host[j];
            VstParam* parameter = slotData.GetVstParameter(j);
            if (parameter == nullptr || descriptor.HasFlag(ParamFlag::ignoreonload))
            {
                continue;
            }
            const bool optimized = descriptor.HasFlag(ParamFlag::optimizeload);
            if (source == ChangeSource::kStoreQuietPreset &&
                (!descriptor.HasFlag(ParamFlag::savedinpreset) ||
                 (optimized && !parameter->IsChanged())))
            {
                continue;
            }
            if (source == ChangeSource::kStoreQuiet && optimized && !parameter->IsChanged())
            {
                continue;
            }
            parameter->NotifyListeners(parameter->GetValue(), source);
        }
    }
    if (presetLoading)
    {
        CLog::Log("gui", LogLevel::Notice, "[Controller] set param PresetLoading to 0");
        SetParamValue(ChangeSource::kPresetLoading, *presetLoading, ParamValue(0.0f));
    }
}

void BaseController::ResendSlotParameters(int32_t slot, int32_t source,
                                          const std::function<void()>& completion)
{
    if (slot == 0)
    {
        for (uint32_t i = 0; i < kSlotCount; ++i)
        {
            Record(i, false).mResendMark.store(true);
        }
    }
    else if (slot > 0 && static_cast<uint32_t>(slot) < kSlotCount)
    {
        Record(static_cast<uint32_t>(slot), false).mResendMark.store(true);
    }
    RunSlotResend(slot, source, completion);
}

void BaseController::RunSlotResend(int32_t slot, int32_t source,
                                   const std::function<void()>& completion)
{
    if (slot == 0 || slot == -1)
    {
        for (uint32_t i = 0; i < kSlotCount; ++i)
        {
            const SlotRecord& record = Record(i, false);
            if (record.mResendMark.load() && record.mInstrumentId != 0)
            {
                NotifyAllParametersOfSlot(i, source);
                if (completion)
                {
                    completion();
                }
            }
        }
        return;
    }
    if (slot > 0 && static_cast<uint32_t>(slot) < kSlotCount &&
        Record(static_cast<uint32_t>(slot), false).mResendMark.load())
    {
        NotifyAllParametersOfSlot(static_cast<uint32_t>(slot), source);
        if (completion)
        {
            completion();
        }
    }
}

bool BaseController::PostIfNotOnMessageThread(int32_t kind, int32_t first, int32_t second,
                                              const ParamValue& value)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
        JuceMessageThread::IsMessageThreadOrLocked())
    {
        return false;
    }
    if (mMessageListener != nullptr)
    {
        mMessageListener->Post(kind, first, second, value);
    }
    else
    {
        CLog::Log("internal", LogLevel::Warning, "message ", kind,
                  " dropped: the controller is not initialized");
    }
    return true;
}

void BaseController::PostEngineEvent(int32_t kind, int32_t first, float value)
{
    if (kind == PostMessageToMessageQueue::kResendSlotParameters)
    {
        for (uint32_t i = 0; i < kSlotCount; ++i)
        {
            Record(i, false).mResendMark.store(true);
        }
        if (!PostIfNotOnMessageThread(kind, first, 0, ParamValue(value)))
        {
            RunSlotResend(0, first);
        }
        return;
    }
    if (PostIfNotOnMessageThread(kind, first, -1, ParamValue(value)) || mMessageListener == nullptr)
    {
        return;
    }
    mMessageListener->handleMessage(PostMessageToMessageQueue(kind, first, -1, ParamValue(value)));
}

BaseController::RelativeStep BaseController::GetRelativeStep(ParamId id, float value)
{
    if (IsGenericMidiController(GetCurrentMidiControllerName()))
    {
        static std::mutex lastValuesMutex;
        static std::unordered_map<ParamId, float> lastValues;
        std::lock_guard<std::mutex> lock(lastValuesMutex);
        const auto found = lastValues.find(id);
        if (found == lastValues.end())
        {
            lastValues.emplace(id, value);
            return {};
        }
        const float previous = found->second;
        found->second = value;
        if (value > previous)
        {
            return {1, 0.0f};
        }
        if (value < previous)
        {
            return {-1, 0.0f};
        }
        return {value > 0.5f ? 1 : -1, 0.0f};
    }
    constexpr float kCentre = 64.0f / 127.0f;
    if (value == kCentre || value == 0.0f)
    {
        return {};
    }
    const auto steps = static_cast<int32_t>(std::lround(value * 127.0f));
    SetParamValue(ChangeSource::kController, id, ParamValue(kCentre));
    return {ScaleEncoderStep(steps - 64), 0.0f};
}

int32_t BaseController::ScaleEncoderStep(int32_t delta)
{
    delta = std::clamp(delta, -1, 1);
    if (GetCurrentMidiControllerName() != "Pellino mkII")
    {
        return delta;
    }
    // This keyboard's encoders step too fast: five detents make one step.
    if ((mEncoderAccumulator > 0.0f && delta < 0) || (mEncoderAccumulator < 0.0f && delta > 0))
    {
        mEncoderAccumulator = 0.0f;
    }
    mEncoderAccumulator += 0.2f * static_cast<float>(delta);
    if (std::fabs(mEncoderAccumulator) >= 1.0f - 1e-6f)
    {
        const auto step = static_cast<int32_t>(std::lround(mEncoderAccumulator));
        mEncoderAccumulator = 0.0f;
        return step;
    }
    return 0;
}

float BaseController::GetButtonValue(ParamId id, float value)
{
    constexpr int32_t kBitwigDetectionCode = 10;
    if (GetCurrentMidiControllerName() != "Ruvelo" || mHostDetectionCode != kBitwigDetectionCode)
    {
        return value;
    }
    static std::mutex statesMutex;
    static std::unordered_map<ParamId, int32_t> states;
    std::lock_guard<std::mutex> lock(statesMutex);
    int32_t& state = states[id];
    if (state == 0)
    {
        state = 1;
        return 1.0f;
    }
    state = 0;
    return 0.0f;
}

void BaseController::StepParameter(ParamId id, RelativeStep step)
{
    if (id == kNoParam)
    {
        return;
    }
    float delta = (static_cast<float>(step.mSteps) + step.mFraction) / 127.0f;
    const size_t names = GetParamDescriptor(id).GetItemList().GetCount();
    if (names > 0)
    {
        const float item = 1.0f / static_cast<float>(names);
        delta = step.mSteps > 0 ? std::max(delta, item) : std::min(delta, -item);
    }
    const float current = std::max(GetParamValue(id), 0.0f);
    SetParamValue(ChangeSource::kController, id,
                  ParamValue(std::clamp(current + delta, 0.0f, 1.0f)));
}

int32_t BaseController::GetGlobalInputMidiChannel() const
{
    const auto id = GetReservedInternalParamId(N::kSystemGlobalInputMidiChannel, 0);
    if (!id)
    {
        return 0;
    }
    const float value = std::max(GetParamValue(*id), 0.0f);
    const size_t items = GetParamDescriptor(*id).GetItemList().GetCount();
    if (items > 1)
    {
        return static_cast<int32_t>(std::lround(value * static_cast<float>(items - 1)));
    }
    return static_cast<int32_t>(std::lround(value * 16.0f));
}
} // namespace Kestavo::ZuzevuvEda
