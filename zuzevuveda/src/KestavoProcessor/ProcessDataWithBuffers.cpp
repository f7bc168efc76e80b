/*
 * Backs a process record with one heap block that holds the lists it points at, so that filling
 * them later needs no allocation. The constructor wires the list pointers once, while WriteLists
 * initialises the list storage in stages and keeps in mWritten which lists are done, so that a
 * later call leaves filled lists alone. SetUpSlotMidiOutputs clamps the slot count set beforehand
 * and empties the slot lists that GetSlotMidiOutput then hands out. The append methods put one
 * entry at the end of an input list and refuse when its count is out of range.
 */
#include "KestavoProcessor/ProcessDataWithBuffers.h"

#include "KestavoProcessor/ProcessLog.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

struct ProcessDataWithBuffers::Storage
{
    ParameterDataRecord mInputData[kInputDataCapacity];
    MidiEvent mInputEvents[kEventCapacity];
    MidiEvent mOutputEvents[kEventCapacity];
    MidiEvent mSlotEvents[kMaxSlotMidiOutputs][kEventCapacity];
    SlotMidiOutput mSlotLists[kMaxSlotMidiOutputs];
    SlotMidiOutput* mSlotListPointers[kMaxSlotMidiOutputs];
    ParameterChange mInputChanges[kInputParameterChangeCapacity];
    ParameterChange mOutputChanges[kOutputParameterChangeCapacity];
};

ProcessDataWithBuffers::ProcessDataWithBuffers(Lists written)
    : KestavoProcessData{}
    , mStorage(std::make_unique_for_overwrite<Storage>()) // nothing written: WriteLists writes it
{
    Storage& storage = *mStorage;
    WriteLists(written);
    // The slot heads are set whatever `written` says, because SetUpSlotMidiOutputs and
    // GetSlotMidiOutput use them even when the slot events themselves were not written.
    for (std::uint32_t slot = 0; slot < kMaxSlotMidiOutputs; ++slot)
    {
        storage.mSlotLists[slot] = SlotMidiOutput{};
        storage.mSlotLists[slot].mEvents = storage.mSlotEvents[slot];
        storage.mSlotListPointers[slot] = &storage.mSlotLists[slot];
    }

    mSampleRate = 44100.0f;
    mTransportSampleRate = 44100.0f;
    mHostTempo = 120.0f;
    mTempo = 120.0f;
    mInputEvents = storage.mInputEvents;
    mInputParameterChanges = storage.mInputChanges;
    mInputData = storage.mInputData;
    mOutputParameterChanges = storage.mOutputChanges;
    mOutputEvents = storage.mOutputEvents;
    mSlotMidiOutputs = storage.mSlotListPointers;

    // The append methods and the storage views go through these private copies, so they still
    // reach the own storage if the record's list pointers are pointed elsewhere.
    mInputEventStorage = storage.mInputEvents;
    mInputParameterChangeStorage = storage.mInputChanges;
    mInputDataStorage = storage.mInputData;
}

ProcessDataWithBuffers::~ProcessDataWithBuffers() = default;

void ProcessDataWithBuffers::WriteLists(Lists lists) noexcept
{
    // Due means asked for and not yet written: with InputEvents (1) written and Inputs (7) asked
    // for, just the changes and the data are filled.
    const auto due = [&](Lists list) { return Contains(lists, list) && !Contains(mWritten, list); };
    Storage& storage = *mStorage;
    const ParameterChange noChange{static_cast<std::uint32_t>(-1), 0, 0.0f};
    if (due(Lists::InputEvents))
    {
        std::fill(std::begin(storage.mInputEvents), std::end(storage.mInputEvents), MidiEvent{});
    }
    if (due(Lists::InputChanges))
    {
        std::fill(std::begin(storage.mInputChanges), std::end(storage.mInputChanges), noChange);
    }
    if (due(Lists::InputData))
    {
        ParameterDataRecord noData{};
        noData.mParameterId = static_cast<std::uint32_t>(-1);
        std::fill(std::begin(storage.mInputData), std::end(storage.mInputData), noData);
    }
    if (due(Lists::OutputEvents))
    {
        std::fill(std::begin(storage.mOutputEvents), std::end(storage.mOutputEvents), MidiEvent{});
    }
    if (due(Lists::SlotEvents))
    {
        // The slot lists' heads stay as the constructor set them.
        for (MidiEvent(&events)[kEventCapacity] : storage.mSlotEvents)
        {
            std::fill(std::begin(events), std::end(events), MidiEvent{});
        }
    }
    if (due(Lists::OutputChanges))
    {
        std::fill(std::begin(storage.mOutputChanges), std::end(storage.mOutputChanges), noChange);
    }
    // The sets add up and no bit is cleared again, so a list is initialised at most once.
    mWritten = mWritten | lists;
}

std::uint32_t ProcessDataWithBuffers::SetUpSlotMidiOutputs() noexcept
{
    mOutputEventCount = 0;
    if (mSlotMidiOutputCount > static_cast<std::int32_t>(kMaxSlotMidiOutputs))
    {
        KESTAVO_REALTIME_LOG_PLAIN(mCountLimiter, "midi", LogLevel::Error, "The engine requires ",
                                   mSlotMidiOutputCount,
                                   " slot midi outputs, but ProcessDataWithBuffers supports a "
                                   "maximum of ",
                                   kMaxSlotMidiOutputs);
    }
    // A count of 6 becomes 4 after the log line above; a negative count becomes 0 without one.
    mSlotMidiOutputCount =
        std::clamp(mSlotMidiOutputCount, 0, static_cast<std::int32_t>(kMaxSlotMidiOutputs));
    mSlotMidiOutputs = mStorage->mSlotListPointers;
    // Setting the count to 0 is enough to empty a list; the old events stay behind it and are
    // overwritten.
    for (std::int32_t slot = 0; slot < mSlotMidiOutputCount; ++slot)
    {
        mStorage->mSlotLists[slot].mCount = 0;
    }
    return static_cast<std::uint32_t>(mSlotMidiOutputCount);
}

std::uint32_t ProcessDataWithBuffers::GetFreeParameterChangeRoom() const noexcept
{
    // A negative count reads as empty, and a count at or past the capacity gives 0 instead of
    // wrapping the unsigned subtraction. With 16380 changes there is room for 4.
    const auto count = static_cast<std::uint32_t>(std::max(mInputParameterChangeCount, 0));
    return count >= kInputParameterChangeCapacity ? 0 : kInputParameterChangeCapacity - count;
}

ProcessDataWithBuffers::SlotMidiOutputAccess
ProcessDataWithBuffers::GetSlotMidiOutput(std::uint64_t slot) noexcept
{
    // The count is raised to 0 before the unsigned comparison, since a negative one would turn
    // into a huge number and let any slot pass. The second test guards the four lists when the
    // count was set without SetUpSlotMidiOutputs.
    if (slot < static_cast<std::uint64_t>(std::max(mSlotMidiOutputCount, 0)) &&
        slot < kMaxSlotMidiOutputs)
    {
        return {&mStorage->mSlotLists[slot], kEventCapacity, true};
    }
    KESTAVO_REALTIME_LOG_PLAIN(mSlotLimiter, "midi", LogLevel::Error,
                               "Trying to access a midi output buffer for an unknown slot");
    return {};
}

bool ProcessDataWithBuffers::AppendInputEvent(const MidiEvent& event) noexcept
{
    // The count is a field of the record that others can set, so a negative value is refused too:
    // it would index in front of the storage.
    if (mInputEventCount < 0 || mInputEventCount >= static_cast<std::int32_t>(kEventCapacity))
    {
        return false;
    }
    mInputEventStorage[mInputEventCount++] = event;
    return true;
}

bool ProcessDataWithBuffers::AppendInputParameterChange(const ParameterChange& change) noexcept
{
    if (mInputParameterChangeCount < 0 ||
        mInputParameterChangeCount >= static_cast<std::int32_t>(kInputParameterChangeCapacity))
    {
        return false;
    }
    mInputParameterChangeStorage[mInputParameterChangeCount++] = change;
    return true;
}

bool ProcessDataWithBuffers::AppendInputData(const ParameterDataRecord& record) noexcept
{
    if (mInputDataCount < 0 || mInputDataCount >= static_cast<std::int32_t>(kInputDataCapacity))
    {
        return false;
    }
    mInputDataStorage[mInputDataCount++] = record;
    return true;
}
} // namespace Kestavo::ZuzevuvEda
