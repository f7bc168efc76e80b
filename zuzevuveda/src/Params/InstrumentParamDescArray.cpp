#include "InstrumentParamDescArray.h"

#include "InstrumentParamDescProxy.h"
#include "ParamLog.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <stdexcept>

namespace Kestavo
{
namespace
{
// Creation may come from several controllers; lookups afterwards are lock-free.
std::mutex& CreationMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr std::string_view kSlotPrefix = "_Slot";
} // namespace

void InstrumentParamDescArray::Create(int32_t instrumentId)
{
    auto& array = GetInstance();
    std::lock_guard<std::mutex> lock(CreationMutex());
    if (array.mSets.count(instrumentId) == 0)
    {
        array.mSets.emplace(instrumentId, std::make_unique<InstrumentParamDesc>());
    }
}

std::pair<size_t, size_t> InstrumentParamDescArray::GetLargestParamCounts()
{
    std::lock_guard<std::mutex> lock(CreationMutex());
    std::pair<size_t, size_t> largest{0, 0};
    for (const auto& entry : GetInstance().mSets)
    {
        largest.first = std::max(largest.first, entry.second->GetVstParamCount());
        largest.second = std::max(largest.second, entry.second->GetInternalParamCount());
    }
    return largest;
}

bool InstrumentParamDescArray::Contains(int32_t instrumentId)
{
    return GetInstance().mSets.count(instrumentId) != 0;
}

InstrumentParamDesc& InstrumentParamDescArray::Find(int32_t instrumentId)
{
    auto& sets = GetInstance().mSets;
    const auto found = sets.find(instrumentId);
    if (found == sets.end())
    {
        throw std::out_of_range("invalid unordered_map<K, T> key");
    }
    return *found->second;
}

InstrumentParamDesc* FindInstrumentParamDesc(int32_t instrumentId)
{
    if (instrumentId == 0)
    {
        return nullptr;
    }
    auto& sets = InstrumentParamDescArray::GetInstance().mSets;
    const auto found = sets.find(instrumentId);
    return found != sets.end() ? found->second.get() : nullptr;
}

size_t GetInstrumentParamCount(int32_t instrumentId)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    return set != nullptr ? set->GetVstParamCount() : 0;
}

size_t GetParamDescriptorCount(int32_t instrumentId)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    return set != nullptr ? set->GetInternalParamCount() : 0;
}

int64_t GetFirstMIDICCHelperVstIndexForInstrument(int32_t instrumentId)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    return set != nullptr ? static_cast<int64_t>(set->GetFirstMIDICCHelperVstIndex()) : -1;
}

bool IsMIDICCHelperIndex(uint32_t first, uint32_t index)
{
    return first <= index && static_cast<uint64_t>(index) < uint64_t{first} + kMidiHelperCount;
}

std::optional<uint32_t> GetParamValueIndexByName(int32_t instrumentId, std::string_view name)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    return set != nullptr ? set->GetValueIndexByName(name) : std::nullopt;
}

std::optional<ParamId> GetParamIdByName(int32_t instrumentId, uint32_t slot, std::string_view name)
{
    const auto localId = GetParamValueIndexByName(instrumentId, name);
    if (!localId)
    {
        return std::nullopt;
    }
    // Slots read from names are not trusted: an id that would overflow into the internal bit
    // (or wrap around) names no parameter.
    const uint64_t composed =
        uint64_t{GetParamListIndex(*localId)} + uint64_t{slot} * kParamSlotStride;
    if (composed >= kInternalParamBit)
    {
        return std::nullopt;
    }
    return *localId + slot * kParamSlotStride;
}

std::optional<ParamId> GetParamIdByQualifiedName(int32_t instrumentId, std::string_view name)
{
    if (name.substr(0, kSlotPrefix.size()) == kSlotPrefix)
    {
        const std::string_view rest = name.substr(kSlotPrefix.size());
        uint32_t slot = 0;
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), slot);
        if (result.ec == std::errc() && result.ptr != rest.data() &&
            result.ptr < rest.data() + rest.size() && *result.ptr == '_')
        {
            const std::string_view plain(result.ptr + 1,
                                         rest.data() + rest.size() - result.ptr - 1);
            return GetParamIdByName(instrumentId, slot, plain);
        }
    }
    return GetParamIdByName(instrumentId, 0, name);
}

std::string MakeSlotQualifiedName(uint32_t slot, std::string_view name)
{
    if (slot == 0)
    {
        return std::string(name);
    }
    return std::string(kSlotPrefix) + std::to_string(slot) + "_" + std::string(name);
}

ParamIdLookup GetParamIdFromEngineIndex(int32_t instrumentId, uint32_t slot, int32_t engineIndex)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return {};
    }
    const auto& engineMap = set->GetEngineMap();
    const auto found = engineMap.find(engineIndex);
    if (found == engineMap.end())
    {
        return {};
    }
    const uint32_t localId = found->second;
    if (IsParamIndexOutOfRange(instrumentId, GetParamListIndex(localId),
                               !IsInternalParamId(localId)))
    {
        return {static_cast<ParamId>(-1), false};
    }
    return {localId + slot * kParamSlotStride, true};
}

bool IsParamIndexOutOfRange(int32_t instrumentId, uint32_t index, bool isVst)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return true;
    }
    const size_t count = isVst ? set->GetVstParamCount() : set->GetInternalParamCount();
    if (index < count)
    {
        return false;
    }
    KESTAVO_PARAM_LOG("parameters", LogLevel::Error,
                      isVst ? "InstrumentParamDescProxy: out of range vst param index "
                            : "InstrumentParamDescProxy: out of range internal param index ",
                      DumpLine("inSlotParamIdx", index), DumpLine("inInstrumentId", instrumentId));
    return true;
}

std::optional<uint32_t> GetMidiControllerParam(int32_t instrumentId, int32_t controller,
                                               int32_t channel)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return std::nullopt;
    }
    const auto& table = set->GetControllerTable();
    const auto found = table.find(controller);
    if (found == table.end() || found->second.empty())
    {
        return std::nullopt;
    }
    const auto& entries = found->second;
    size_t entry = 0;
    if (channel != 17 && channel >= 0 && static_cast<size_t>(channel) + 1 < entries.size())
    {
        entry = static_cast<size_t>(channel) + 1;
    }
    return entries[entry];
}

int GetChannelControllerParam(int32_t instrumentId, int32_t channel, int32_t controller,
                              uint32_t& localId)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return 1;
    }
    const auto& table = set->GetChannelControllerTable();
    const auto found = table.find({channel, controller});
    if (found == table.end())
    {
        return 1;
    }
    localId = found->second;
    return 0;
}

const ParameterDescriptors& GetInstrumentParamDescriptor(const InstrumentParamDescProxy& proxy,
                                                         int32_t instrumentId, uint32_t localId)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    return set != nullptr ? set->GetDescriptor(localId) : proxy.GetDefaultDescriptor();
}
} // namespace Kestavo
