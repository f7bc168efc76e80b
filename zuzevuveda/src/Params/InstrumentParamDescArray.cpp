/*
 * Keeps one descriptor set per instrument id in a fixed hash table and answers parameter questions
 * on top of it. Create takes the mutex, stores the set in mOwned and publishes it in mSlots;
 * Lookup walks the same probe sequence using atomics alone. The free functions go through
 * FindInstrumentParamDesc, directly or by way of another one, and turn an unknown instrument into
 * a neutral result such as 0, -1, 1 or nullopt. An id must have been through Create before they
 * find anything for it.
 */
#include "Params/InstrumentParamDescArray.h"

#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParamLog.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace Kestavo
{
namespace
{
constexpr std::string_view kSlotPrefix = "_Slot";

// The cast to unsigned gives negative ids a defined product that wraps at 32 bits. With 1024
// slots, id 1 starts at 441, id 2 at 882 and id 3 at 299.
size_t FirstSlot(int32_t instrumentId, size_t slotCount)
{
    // Fibonacci hashing spreads neighbouring ids.
    return static_cast<size_t>((static_cast<uint32_t>(instrumentId) * 2654435769u) %
                               static_cast<uint32_t>(slotCount));
}
} // namespace

bool InstrumentParamDescArray::Create(int32_t instrumentId)
{
    auto& array = GetInstance();
    // Held from the duplicate check to the publication, so two threads creating the same id cannot
    // both insert a set.
    std::lock_guard<std::mutex> lock(array.mCreationMutex);
    if (array.Lookup(instrumentId) != nullptr)
    {
        return true;
    }
    if (array.mOwned.size() >= kCapacity)
    {
        KESTAVO_PARAM_LOG("parameters", LogLevel::Error,
                          "InstrumentParamDescArray: no room for another instrument ",
                          DumpLine("inInstrumentId", instrumentId));
        return false;
    }
    // Ownership is settled before the table changes: if an allocation throws, no slot refers to a
    // missing set. The table keeps the raw pointer, which stays valid when the vector grows
    // because only the unique_ptr objects move.
    array.mOwned.push_back(std::make_unique<InstrumentParamDesc>());
    InstrumentParamDesc* set = array.mOwned.back().get();
    for (size_t probe = 0, at = FirstSlot(instrumentId, kSlots); probe < kSlots;
         ++probe, at = (at + 1) % kSlots)
    {
        Slot& slot = array.mSlots[at];
        // Relaxed is enough here, as keys are written only under the mutex this thread holds.
        if (slot.mKey.load(std::memory_order_relaxed) == kEmpty)
        {
            slot.mSet.store(set, std::memory_order_relaxed);
            // Must stay the last store. If the key became visible first, a concurrent Lookup could
            // match the id and still return null.
            slot.mKey.store(instrumentId, std::memory_order_release);
            return true;
        }
    }
    return false; // not reached: the table is never more than half full
}

InstrumentParamDesc* InstrumentParamDescArray::Lookup(int32_t instrumentId) const
{
    for (size_t probe = 0, at = FirstSlot(instrumentId, kSlots); probe < kSlots;
         ++probe, at = (at + 1) % kSlots)
    {
        const Slot& slot = mSlots[at];
        const int64_t key = slot.mKey.load(std::memory_order_acquire);
        // The id is widened to 64 bits for the comparison, so no 32-bit id, not even INT32_MIN,
        // can equal kEmpty.
        if (key == instrumentId)
        {
            return slot.mSet.load(std::memory_order_relaxed);
        }
        // An empty slot ends the search: Create takes the first empty slot on this same path and
        // keys are never cleared, so the id cannot lie further on.
        if (key == kEmpty)
        {
            return nullptr;
        }
    }
    return nullptr;
}

// The two maxima are independent and may come from different instruments: sets with counts (10,
// 50) and (30, 5) give (30, 50). Without any set the result is (0, 0). The lock keeps Create from
// growing mOwned during the loop.
std::pair<size_t, size_t> InstrumentParamDescArray::GetLargestParamCounts()
{
    auto& array = GetInstance();
    std::lock_guard<std::mutex> lock(array.mCreationMutex);
    std::pair<size_t, size_t> largest{0, 0};
    for (const auto& set : array.mOwned)
    {
        largest.first = std::max(largest.first, set->GetVstParamCount());
        largest.second = std::max(largest.second, set->GetInternalParamCount());
    }
    return largest;
}

bool InstrumentParamDescArray::Contains(int32_t instrumentId)
{
    return GetInstance().Lookup(instrumentId) != nullptr;
}

InstrumentParamDesc& InstrumentParamDescArray::Find(int32_t instrumentId)
{
    InstrumentParamDesc* set = GetInstance().Lookup(instrumentId);
    if (set == nullptr)
    {
        throw std::out_of_range("invalid unordered_map<K, T> key");
    }
    return *set;
}

InstrumentParamDesc* FindInstrumentParamDesc(int32_t instrumentId)
{
    // Id 0 stands for "no instrument" in the free functions. Contains and Find call Lookup
    // directly and do not make this exception.
    if (instrumentId == 0)
    {
        return nullptr;
    }
    return InstrumentParamDescArray::GetInstance().Lookup(instrumentId);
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
    // The sum is formed in 64 bits so that a first close to the 32-bit limit cannot wrap. With
    // first 100, indexes 100 to 2179 match.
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
    // The limit is 2147483648: slot 2147 still fits with list index 483647 but not with 483648,
    // and from slot 2148 on nothing fits.
    if (composed >= kInternalParamBit)
    {
        return std::nullopt;
    }
    // Adding to the local id rather than to its list index keeps the internal bit. The check above
    // guarantees that this 32-bit sum neither wraps nor disturbs that bit.
    return *localId + slot * kParamSlotStride;
}

std::optional<ParamId> GetParamIdByQualifiedName(int32_t instrumentId, std::string_view name)
{
    if (name.substr(0, kSlotPrefix.size()) == kSlotPrefix)
    {
        const std::string_view rest = name.substr(kSlotPrefix.size());
        uint32_t slot = 0;
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), slot);
        // The end check must precede the dereference, since "_Slot2" leaves ptr at the end of the
        // text. Such a name, or one whose digits are missing or overflow 32 bits, falls through to
        // the whole-name lookup.
        if (result.ec == std::errc() && result.ptr != rest.data() &&
            result.ptr < rest.data() + rest.size() && *result.ptr == '_')
        {
            // Only the underscore right after the digits is dropped: "_Slot2_Env_Time" gives slot
            // 2 and "Env_Time".
            const std::string_view plain(result.ptr + 1,
                                         rest.data() + rest.size() - result.ptr - 1);
            return GetParamIdByName(instrumentId, slot, plain);
        }
    }
    return GetParamIdByName(instrumentId, 0, name);
}

// Builds the form that GetParamIdByQualifiedName splits: slot 2 and "Cutoff" give "_Slot2_Cutoff".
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
    // The stored id is checked against the list that its internal bit selects, so a stale or wrong
    // map entry does not become a valid-looking id.
    if (IsParamIndexOutOfRange(instrumentId, GetParamListIndex(localId),
                               !IsInternalParamId(localId)))
    {
        return {static_cast<ParamId>(-1), false};
    }
    // Local id 7 in slot 2 becomes 2000007; an internal local id keeps its top bit.
    return {localId + slot * kParamSlotStride, true};
}

bool IsParamIndexOutOfRange(int32_t instrumentId, uint32_t index, bool isVst)
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return true;
    }
    // The two lists are counted separately, so the same index can be valid in one and out of range
    // in the other.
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
    // Entry 0 is the channel-independent one and channel c uses entry c + 1. With 17 entries,
    // channel 0 reads entry 1 and channel 15 entry 16, while 17, negative channels and channels
    // without an entry of their own fall back to entry 0.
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
    // The key order is channel first, then controller. On a miss localId keeps the caller's value.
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
    // The fallback refers into the proxy, so that reference must not outlive it.
    return set != nullptr ? set->GetDescriptor(localId) : proxy.GetDefaultDescriptor();
}
} // namespace Kestavo
