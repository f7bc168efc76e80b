// Engine feedback: values the engines report, applied to the parameters every timer tick; the
// engines' display streams handed to the parameters that name them; and the binding of a slot's
// parameters to its engine after an engine change.
#include "CException.h"
#include "CLog.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "VST3/BaseController.h"

#include <cstring>
#include <set>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Carries data from the engines to the controller's parameters by two routes. Polled values pass
// from the plug-ins manager through a callback to ApplyEngineValue, which writes them as parameter
// changes tagged with source 3. Display streams are published by address: the slot's buffer
// address is stored as bytes in the parameter whose descriptor names the stream, and a later
// lookup accepts it only while it still matches the buffer at that position. Rebinding a slot
// works under that slot's lock and does not itself store or clear stream addresses.
constexpr int32_t kEngineSource = 3;
}

// The range check comes first, so an out-of-range slot reads as hidden instead of indexing past
// the array.
bool BaseController::IsSlotShownForPolling(std::uint32_t slot) const noexcept
{
    return slot < kSlotCount && mSlotGuiVisible[slot].load();
}

void BaseController::ApplyEngineValues()
{
    // Leaving here during a preset load does not take the update mark, so it is not used up by a
    // tick that applies nothing.
    if (IsPresetLoading() || mPlugInsManager == nullptr)
    {
        return;
    }
    // The audio thread marks new values; without the mark nothing changed since the last tick.
    if (!mPlugInsManager->TakePollUpdated())
    {
        return;
    }
    const uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        if (!SlotHasProcessor(slot))
        {
            continue;
        }
        mPlugInsManager->ReadPolledValues(
            slot,
            [this](const PlugInsManager::PollEntry& entry)
            {
                if (entry.mIsData)
                {
                    // A negative size becomes 0 before the cast, which would otherwise turn -1
                    // into a huge length; the min below then keeps the read inside the entry's own
                    // buffer.
                    const auto size = static_cast<size_t>(std::max(entry.mSize, 0));
                    ApplyEngineValue(
                        entry.mParameterId,
                        ParamValue(entry.mData.data(), std::min(size, entry.mData.size())),
                        entry.mStepCount);
                }
                else
                {
                    ApplyEngineValue(entry.mParameterId, ParamValue(entry.mFloat),
                                     entry.mStepCount);
                }
            },
            IsSlotGuiVisible(slot));
    }
}

// Data values are written as they come, with no mapping or comparison. Floats are first mapped to
// the parameter's range, and one that cannot be mapped is logged and dropped.
void BaseController::ApplyEngineValue(ParamId id, const ParamValue& value, int32_t valueCount)
{
    if (!value.IsFloat())
    {
        SetParamValue(kEngineSource, id, value);
        return;
    }
    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    const auto normalized =
        PlugInHandler::MapEngineValueToParam(descriptor, value.GetFloat(), valueCount);
    if (!normalized)
    {
        CLog::Log("parameters", LogLevel::Error, "wrong value to map ", descriptor.name);
        return;
    }
    const auto current = GetParamFloatValue(id);
    // The comparison is exact: an engine repeating the same value causes no parameter change,
    // while the smallest difference does.
    if (current && *current == *normalized)
    {
        return;
    }
    SetParamValue(kEngineSource, id, ParamValue(*normalized));
}

void BaseController::BindSlotStreams(int32_t processorId, uint32_t slot)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(processorId);
    if (set == nullptr || slot >= kSlotCount || mProcessDataManager == nullptr)
    {
        return;
    }
    const auto& streams = mProcessDataManager->GetFeedbackStreams(slot);
    const SlotData slotData = GetSlotData(slot);
    // Shared by both passes below, so an id used once in the internal list and once in the VST
    // list also counts as a duplicate.
    std::set<uint32_t> seen;
    const auto bind = [&](const std::deque<ParameterDescriptors>& list, bool internal)
    {
        for (size_t index = 0; index < list.size(); ++index)
        {
            const ParameterDescriptors& descriptor = list[index];
            if (!descriptor.stream)
            {
                continue;
            }
            const auto stream = static_cast<uint32_t>(*descriptor.stream);
            if (!seen.insert(stream).second)
            {
                throw CException(
                    "Multiple streams define the same id for their \"stream\" attribute.",
                    __FILE_NAME__, __LINE__);
            }
            // The descriptor's position in its list is the index within the slot, so the order of
            // the list decides which parameter receives the address.
            const ParamId id = internal ? MakeInternalParamId(slot, static_cast<uint32_t>(index))
                                        : MakeVstParamId(slot, static_cast<uint32_t>(index));
            if (LookUp(id, slotData) == nullptr)
            {
                CLog::Log("parameters", LogLevel::Error,
                          "Can't send engine value to controller: param ", id,
                          " doesn't exist in slot ", slot);
                return false;
            }
            // A stream past the engine's list gets 0, so no old address survives a smaller list.
            const uint64_t address =
                stream < streams.size() ? reinterpret_cast<uint64_t>(streams[stream].get()) : 0;
            SetParamValue(kEngineSource, id, ParamValue(&address, sizeof(address)));
        }
        return true;
    };
    // A missing internal parameter ends the binding: the VST list is skipped, and addresses
    // written before the failure stay in place.
    if (bind(set->GetInternalDescriptors(), true))
    {
        bind(set->GetVstDescriptors(), false);
    }
}

// Returns a pointer the process data manager still owns, or null. The address stored in the
// parameter is only compared, never followed, so one left from a replaced buffer yields null
// unless it equals the current buffer's address.
JuceKestavoLib::FeedbackStreamBuffer* BaseController::FindFeedbackStream(ParamId id) const
{
    if (id == kNoParam || mProcessDataManager == nullptr)
    {
        return nullptr;
    }
    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    const uint32_t slot = GetSlotOfParamId(id);
    if (!descriptor.stream || *descriptor.stream < 0 || slot >= kSlotCount)
    {
        return nullptr;
    }
    const auto& streams = mProcessDataManager->GetFeedbackStreams(slot);
    const auto index = static_cast<size_t>(*descriptor.stream);
    if (index >= streams.size())
    {
        return nullptr;
    }
    const ParamData data = GetParamDataView(id);
    uint64_t address = 0;
    if (!data.mFound || data.mSize < sizeof(address))
    {
        return nullptr;
    }
    // Copied bytewise because the parameter's data is raw bytes, with no promise of alignment for
    // a 64-bit read.
    std::memcpy(&address, data.mData, sizeof(address));
    JuceKestavoLib::FeedbackStreamBuffer* stream = streams[index].get();
    return address == reinterpret_cast<uint64_t>(stream) ? stream : nullptr;
}

// Stores address 0 in the slot's internal stream parameters, so FindFeedbackStream no longer
// matches a live buffer for them. Unlike in binding, a missing parameter is passed over and the
// loop goes on.
void BaseController::UnbindSlotStreams(int32_t processorId, uint32_t slot)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(processorId);
    if (set == nullptr || slot >= kSlotCount)
    {
        return;
    }
    const SlotData slotData = GetSlotData(slot);
    const auto& list = set->GetInternalDescriptors();
    for (size_t index = 0; index < list.size(); ++index)
    {
        if (!list[index].stream)
        {
            continue;
        }
        const ParamId id = MakeInternalParamId(slot, static_cast<uint32_t>(index));
        if (LookUp(id, slotData) != nullptr)
        {
            const uint64_t none = 0;
            SetParamValue(kEngineSource, id, ParamValue(&none, sizeof(none)));
        }
    }
}

// Slot 0 stands for all slots; another valid number rebinds that slot alone, and one past the end
// does nothing and returns true. False means that at least one slot with a processor has no engine
// or failed to bind.
bool BaseController::RebindSlotParameters(uint32_t slot)
{
    if (mPlugInsManager == nullptr)
    {
        return true;
    }
    const bool multiSlot = SlotHasProcessor(1) && SlotHasProcessor(2);
    // Every slot's limiter is refreshed even when one slot is rebound, because multiSlot depends
    // on slots 1 and 2 together and a change in either affects the others.
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        if (PolyLimiter* limiter = GetPolyLimiter(s))
        {
            limiter->SetPolyphony(static_cast<uint32_t>(GetSlotProcessorId(s)), multiSlot);
        }
    }
    const uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    const auto rebind = [this, slots](uint32_t s)
    {
        // A slot without a processor has nothing to bind and counts as success, yet OnSlotRebound
        // still runs for it.
        bool bound = true;
        if (s < slots && SlotHasProcessor(s))
        {
            // Held over both the binding and SetUpSlot, and released at the end of this block,
            // before OnSlotRebound is called.
            ScopedSlotLock lock(mPlugInsManager->GetSlotLock(s));
            PluginSlot& place = mPlugInsManager->GetPlugInSlot(s);
            bound = place.HasEngine() && mPlugInsManager->BindVst3AndEngineParameters(
                                             place, false, s, GetSlotInstrumentId(s));
            if (mProcessDataManager != nullptr)
            {
                mProcessDataManager->SetUpSlot(s);
            }
        }
        OnSlotRebound(s);
        return bound;
    };
    if (slot != 0)
    {
        return slot < kSlotCount ? rebind(slot) : true;
    }
    bool all = true;
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        // The call stands left of the && so that a failed slot does not keep the remaining ones
        // from being rebound.
        all = rebind(s) && all;
    }
    return all;
}
} // namespace Kestavo::ZuzevuvEda
