#pragma once

#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessorContract.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
// The id of no parameter: what a parameter change list holds where it has no change.
inline constexpr std::uint32_t kNoParameter = static_cast<std::uint32_t>(-1);

/**
 * A process record that owns fixed storage for every list it points at, allocated once at
 * construction, so that it can be filled and processed on the audio thread without allocation.
 * Producers test the room and drop what does not fit. Channel pointers stay the owner's.
 * Not copyable or movable: the record points into its own storage.
 */
class ProcessDataWithBuffers : public Processor::KestavoProcessData
{
public:
    static constexpr std::uint32_t kInputDataCapacity = 4096;
    static constexpr std::uint32_t kEventCapacity = 1024; // input, output and each slot list
    static constexpr std::uint32_t kMaxSlotMidiOutputs = 4;
    static constexpr std::uint32_t kInputParameterChangeCapacity = 16384;
    static constexpr std::uint32_t kOutputParameterChangeCapacity = 4096;

    /** A slot event list, its capacity and whether the record has it. */
    struct SlotMidiOutputAccess
    {
        Processor::SlotMidiOutput* mList = nullptr;
        std::uint32_t mCapacity = 0;
        bool mFound = false;
    };

    /**
     * The record's lists, as a set. A list is written (zeros, ids -1) before a producer that must
     * take no page faults (the audio thread) may fill it; a list nothing fills is never written
     * and costs no memory. The owner says which lists it fills: at construction, or once it
     * knows (the engine's Info), through WriteLists.
     */
    enum class Lists : std::uint8_t
    {
        None = 0,
        InputEvents = 1u << 0,
        InputChanges = 1u << 1,
        InputData = 1u << 2,
        OutputEvents = 1u << 3,
        SlotEvents = 1u << 4, // the four slot event lists
        OutputChanges = 1u << 5,
        Inputs = InputEvents | InputChanges | InputData,
        Outputs = OutputEvents | SlotEvents | OutputChanges,
        All = Inputs | Outputs,
    };

    /** Counts 0, channel lists null, rates 44100, tempi 120, lists at their storage; the lists
        in `written` are written now, the others are left until WriteLists. */
    explicit ProcessDataWithBuffers(Lists written = Lists::All);
    ~ProcessDataWithBuffers();

    /**
     * Writes the storage of the lists in `lists` that are not written yet, so that filling them
     * takes no page faults; a list already written is left as it is. @thread message, while no
     * audio thread uses the record
     */
    void WriteLists(Lists lists) noexcept;

    /** Writes every list. @thread message, while no audio thread uses the record */
    void TouchPages() noexcept { WriteLists(Lists::All); }

    /** The lists written so far. */
    Lists GetWrittenLists() const noexcept { return mWritten; }

    ProcessDataWithBuffers(const ProcessDataWithBuffers&) = delete;
    ProcessDataWithBuffers& operator=(const ProcessDataWithBuffers&) = delete;

    /**
     * Empties the slot lists the record serves and the output events, for the slot output count
     * set beforehand; a count above 4 is logged and served as 4 (the record's count too, so an
     * engine never reads past the four lists). Returns the number served. @thread audio
     */
    std::uint32_t SetUpSlotMidiOutputs() noexcept;

    /** Room left in the input parameter changes. @thread audio */
    std::uint32_t GetFreeParameterChangeRoom() const noexcept;

    /** The slot's list when the record serves that slot, else logged and not found. @thread audio
     */
    SlotMidiOutputAccess GetSlotMidiOutput(std::uint64_t slot) noexcept;

    /** Appends while there is room; false when full. @thread audio */
    bool AppendInputEvent(const Processor::MidiEvent& event) noexcept;
    bool AppendInputParameterChange(const Processor::ParameterChange& change) noexcept;
    bool AppendInputData(const Processor::ParameterDataRecord& record) noexcept;

    /** Writable views of the storage behind the record's lists. */
    Processor::MidiEvent* InputEventStorage() noexcept { return mInputEventStorage; }

    Processor::ParameterChange* InputParameterChangeStorage() noexcept
    {
        return mInputParameterChangeStorage;
    }

    Processor::ParameterDataRecord* InputDataStorage() noexcept { return mInputDataStorage; }

    /** Channel pointers the per-block set-up points the record at (the host's buffers). */
    std::array<float*, 2> mOutputPointers{};
    std::array<float*, 4> mInputPointers{};
    std::array<float*, 2> mSideChainPointers{};

    /** The record as the engine sees it. */
    Processor::KestavoProcessData& Record() noexcept { return *this; }

private:
    struct Storage;

    std::unique_ptr<Storage> mStorage;
    Processor::MidiEvent* mInputEventStorage = nullptr;
    Processor::ParameterChange* mInputParameterChangeStorage = nullptr;
    Processor::ParameterDataRecord* mInputDataStorage = nullptr;
    RealtimeLogLimiter mSlotLimiter;
    RealtimeLogLimiter mCountLimiter;
    Lists mWritten = Lists::None;
};

constexpr ProcessDataWithBuffers::Lists operator|(ProcessDataWithBuffers::Lists a,
                                                  ProcessDataWithBuffers::Lists b) noexcept
{
    return static_cast<ProcessDataWithBuffers::Lists>(static_cast<std::uint8_t>(a) |
                                                      static_cast<std::uint8_t>(b));
}

constexpr ProcessDataWithBuffers::Lists operator&(ProcessDataWithBuffers::Lists a,
                                                  ProcessDataWithBuffers::Lists b) noexcept
{
    return static_cast<ProcessDataWithBuffers::Lists>(static_cast<std::uint8_t>(a) &
                                                      static_cast<std::uint8_t>(b));
}

/** Whether every list of `lists` is in `set`. */
constexpr bool Contains(ProcessDataWithBuffers::Lists set,
                        ProcessDataWithBuffers::Lists lists) noexcept
{
    return (set & lists) == lists;
}
} // namespace Kestavo::ZuzevuvEda
