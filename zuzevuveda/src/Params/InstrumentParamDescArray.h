#pragma once

#include "CSingleton.h"
#include "Params/InstrumentParamDesc.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo
{
class InstrumentParamDescProxy;

// The process-wide descriptor sets, one per instrument id. Sets are created when a description
// starts loading and live until the process ends (there is no removal). Creation may run on
// several threads (each controller loads its own description) while other threads look sets up:
// lookups never lock, so the audio thread may make them too.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    // Instruments a process can hold.
    static constexpr size_t kCapacity = 512;

    // Creates an empty set for the id unless one exists. False (logged) when kCapacity sets exist
    // already. @thread any
    static bool Create(int32_t instrumentId);
    // @thread any
    static bool Contains(int32_t instrumentId);
    // Throws std::out_of_range("invalid unordered_map<K, T> key") for an unknown id. @thread any
    static InstrumentParamDesc& Find(int32_t instrumentId);
    // The most host-exposed and the most internal parameters any instrument loaded so far has.
    // @thread message
    static std::pair<size_t, size_t> GetLargestParamCounts();

private:
    friend class CSingleton<InstrumentParamDescArray>;
    friend InstrumentParamDesc* FindInstrumentParamDesc(int32_t instrumentId);
    InstrumentParamDescArray() = default;

    // The set of an id, or null; lock-free.
    InstrumentParamDesc* Lookup(int32_t instrumentId) const;

    // An open-addressing table that only grows: a slot's set is stored before its key is
    // published (release), and a reader that sees the key (acquire) sees the whole set.
    static constexpr size_t kSlots = 2 * kCapacity;
    static constexpr int64_t kEmpty = INT64_MIN;

    struct Slot
    {
        std::atomic<int64_t> mKey{kEmpty};
        std::atomic<InstrumentParamDesc*> mSet{nullptr};
    };

    std::array<Slot, kSlots> mSlots;
    std::mutex mCreationMutex;                                // serialises Create
    std::vector<std::unique_ptr<InstrumentParamDesc>> mOwned; // under mCreationMutex
};

// Number of MIDI CC helper parameters: 16 channels x 130 controller numbers (0 to 127
// controllers, 128 aftertouch, 129 pitch bend).
inline constexpr uint32_t kMidiHelperChannelStride = 130;
inline constexpr uint32_t kMidiHelperCount = 16 * kMidiHelperChannelStride;

// Free lookups over the array; none throws for an unknown instrument. @thread any

// The set, or null for id 0 and for unknown ids.
InstrumentParamDesc* FindInstrumentParamDesc(int32_t instrumentId);

size_t GetInstrumentParamCount(int32_t instrumentId); // host-exposed descriptors
size_t GetParamDescriptorCount(int32_t instrumentId); // internal descriptors

// mFirstMIDIHelper, or -1 for an unknown instrument.
int64_t GetFirstMIDICCHelperVstIndexForInstrument(int32_t instrumentId);

// first <= index < first + 2080. The helper of channel c (0 to 15) and controller number n has
// the index first + c * 130 + n.
bool IsMIDICCHelperIndex(uint32_t first, uint32_t index);

std::optional<uint32_t> GetParamValueIndexByName(int32_t instrumentId, std::string_view name);

// Local id + slot * 1000000.
std::optional<ParamId> GetParamIdByName(int32_t instrumentId, uint32_t slot, std::string_view name);

// "_Slot<digits>_<name>" addresses a slot; any other name is looked up whole in slot 0.
std::optional<ParamId> GetParamIdByQualifiedName(int32_t instrumentId, std::string_view name);

// "_Slot<slot>_<name>" for slot > 0, the name unchanged for slot 0.
std::string MakeSlotQualifiedName(uint32_t slot, std::string_view name);

// The parameter bound to an engine index; an out-of-range stored id gives id -1 (logged).
struct ParamIdLookup
{
    ParamId mId = static_cast<ParamId>(-1);
    bool mOk = false;
};

ParamIdLookup GetParamIdFromEngineIndex(int32_t instrumentId, uint32_t slot, int32_t engineIndex);

// True (logged) when index is beyond its list; true without a log for an unknown instrument.
bool IsParamIndexOutOfRange(int32_t instrumentId, uint32_t index, bool isVst);

// The controller parameter for a MIDI channel (17 selects the channel-independent entry).
std::optional<uint32_t> GetMidiControllerParam(int32_t instrumentId, int32_t controller,
                                               int32_t channel);

// 0 when found (localId written), 1 when not found or the instrument is unknown.
int GetChannelControllerParam(int32_t instrumentId, int32_t channel, int32_t controller,
                              uint32_t& localId);

// The set's descriptor, or the proxy's default descriptor for an unknown instrument.
const ParameterDescriptors& GetInstrumentParamDescriptor(const InstrumentParamDescProxy& proxy,
                                                         int32_t instrumentId, uint32_t localId);
} // namespace Kestavo
