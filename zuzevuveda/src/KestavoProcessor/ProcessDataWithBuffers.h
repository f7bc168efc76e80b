#pragma once

#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessorContract.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Kestavo::ZuzevuvEda
{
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

    /** Whether the record writes its storage when it is made. */
    enum class Pages
    {
        Touched,   // written now: the record can be filled on the audio thread at once
        Untouched, // left unwritten (no memory) until TouchPages; for records that may go unused
        Outputs,   // only the output lists written now, the input lists left until TouchPages:
                   // for a record that only carries what an engine reported
    };

    /** Counts 0, channel lists null, rates 44100, tempi 120, lists at their storage; the storage
        written as `pages` says. */
    explicit ProcessDataWithBuffers(Pages pages = Pages::Touched);
    ~ProcessDataWithBuffers();

    /**
     * Writes the storage as the constructor of a touched record does (zeros, ids -1), so that
     * filling the record takes no page faults; once only, later calls do nothing. @thread
     * message, while no audio thread uses the record
     */
    void TouchPages() noexcept;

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

    void TouchOutputPages() noexcept;

    std::unique_ptr<Storage> mStorage;
    Processor::MidiEvent* mInputEventStorage = nullptr;
    Processor::ParameterChange* mInputParameterChangeStorage = nullptr;
    Processor::ParameterDataRecord* mInputDataStorage = nullptr;
    RealtimeLogLimiter mSlotLimiter;
    RealtimeLogLimiter mCountLimiter;
    bool mTouched = false;
    bool mOutputsTouched = false;
};
} // namespace Kestavo::ZuzevuvEda
