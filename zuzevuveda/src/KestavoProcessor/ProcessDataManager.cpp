/*
 * Carries parameter values, notes and data blocks between the controller and the engines through a
 * set of rings for each slot. SetUp stores the controller and has to come first; SetUpSlot then
 * fills a slot's value mirrors and note base. PushParamDataToProcessorFromUIThread checks a value
 * and queues it or, while processing is stopped, sets it on the engine directly. In the other
 * direction, timerCallback drains the output rings into the controller and adapts its period to
 * the traffic. Data blocks are queued as heap copies, which this class frees when they come back
 * or when the queues are cleared.
 */
#include "KestavoProcessor/ProcessDataManager.h"

#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/ProcessLog.h"
#include "Params/InstrumentParamDescArray.h"

#include <algorithm>
#include <cmath>
#include <juce_events/juce_events.h>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

namespace
{
// Managers that drive a JUCE timer share the message manager: when none exists, the first makes
// it and the last shuts JUCE's GUI support down; one that the plug-in controller owns stays its.
std::mutex gJuceUsersMutex;
// Number of living managers with a JUCE timer. This count and the flag below are read and changed
// only under gJuceUsersMutex.
int gJuceUsers = 0;
bool gMadeMessageManager = false;

constexpr const char* kPushFunction =
    "Kestavo::ZuzevuvEda::ProcessDataManager::PushParamDataToProcessorFromUIThread";
} // namespace

// Forwards JUCE's ticks to the owner. It holds a plain reference, so it must be gone before the
// owner's queues are; the owner's destructor sees to that.
class ProcessDataManager::JuceTimer : public juce::Timer
{
public:
    explicit JuceTimer(ProcessDataManager& owner)
        : mOwner(owner)
    {
    }

    void timerCallback() override { mOwner.timerCallback(); }

private:
    ProcessDataManager& mOwner;
};

ProcessDataManager::ProcessDataManager(TimerMode timerMode)
    // Default-initialized: value-initializing would zero the untouched rings' cells too.
    : mRings(std::make_unique_for_overwrite<RingBlock>())
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        mScratchPairs[i].reserve(100);
        mScratchTables[i].max_load_factor(0.8f);
        mScratchTables[i].reserve(100);
    }
    for (NoteEchoEntry& entry : mNoteEcho)
    {
        entry.mParameterId = -1;
    }
    // Slot 0's rings are written at construction; those of the other slots wait for
    // WriteSlotRings. The flag keeps that call from writing these again.
    mRings->mSlots[0].WriteCells();
    mRingsWritten[0] = true;
    if (timerMode == TimerMode::Juce)
    {
        {
            std::lock_guard<std::mutex> lock(gJuceUsersMutex);
            if (gJuceUsers++ == 0)
            {
                // The test for an existing message manager must precede getInstance, which creates
                // one; afterwards it could no longer be told who made it.
                gMadeMessageManager = juce::MessageManager::getInstanceWithoutCreating() == nullptr;
                juce::MessageManager::getInstance();
            }
        }
        mTimer = std::make_unique<JuceTimer>(*this);
        mTimer->startTimer(kTimerPeriodMs);
    }
}

void ProcessDataManager::SlotQueues::WriteCells() noexcept
{
    mDeferredMidiQueue.WriteCells();
    mMessageOutputQueue.WriteCells();
    mParamOutputQueue.WriteCells();
    mMessageReturnQueue.WriteCells();
}

// Prepares the rings of the first slotCount slots, at most kSlotCount. The two flags per slot make
// a repeated call skip what is already written, so rings in use are not rewritten. With a count of
// 1 the loop does not run at all.
void ProcessDataManager::WriteSlotRings(std::uint32_t slotCount) noexcept
{
    // One slot's block sends values to the other slots only: with one slot nothing fills a
    // cross-slot ring.
    const std::uint32_t count = std::min(slotCount, kSlotCount);
    for (std::uint32_t slot = 0; count > 1 && slot < count; ++slot)
    {
        SlotQueues& queues = mRings->mSlots[slot];
        if (!mRingsWritten[slot])
        {
            queues.WriteCells();
            mRingsWritten[slot] = true;
        }
        if (!mCrossSlotRingsWritten[slot])
        {
            queues.mCrossSlotParamQueue.WriteCells();
            mCrossSlotRingsWritten[slot] = true;
        }
    }
}

ProcessDataManager::~ProcessDataManager()
{
    CLog::Log("exit", LogLevel::Debug, "In : ", __FILE_NAME__, " ",
              "Kestavo::ZuzevuvEda::ProcessDataManager::~ProcessDataManager ", __LINE__);
    // Remembered before the timer is reset, because the user count below must drop only for
    // managers that raised it.
    const bool usedJuce = mTimer != nullptr;
    if (mTimer != nullptr)
    {
        // The timer goes first, so that no tick can drain the queues or call the controller while
        // they are being cleared.
        mTimer->stopTimer();
        mTimer.reset();
    }
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Frees the heap copies still waiting in the rings, which hold bare pointers and would not
        // release them on their own.
        ClearQueues(slot, true);
    }
    if (usedJuce)
    {
        std::lock_guard<std::mutex> lock(gJuceUsersMutex);
        // Only the last user shuts JUCE down, and only if a manager here made the message manager.
        // With two users, the first destructor lowers the count to 1 and leaves JUCE running for
        // the other.
        if (--gJuceUsers == 0 && gMadeMessageManager)
        {
            gMadeMessageManager = false;
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
        }
    }
    CLog::Log("exit", LogLevel::Debug, "Out : ", __FILE_NAME__, " ",
              "Kestavo::ZuzevuvEda::ProcessDataManager::~ProcessDataManager ", __LINE__);
}

// Stores the controller, the slot host and the hardware queues, then looks up the reserved ids. A
// null controller changes nothing. A second call is logged, yet its pointers replace the former
// ones.
void ProcessDataManager::SetUp(IProcessDataController* controller, IProcessorSlotHost* slots,
                               IHardwareOutputQueues* hardwareQueues)
{
    if (controller == nullptr)
    {
        return;
    }
    if (mController != nullptr)
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error,
                            "second call to this function processDataManager::SetUp should not "
                            "happen");
    }
    mController = controller;
    mSlotHost = slots;
    // The release store pairs with the acquire load in SetUpSlot, so whoever sees the pointer also
    // sees what was written before it.
    mHardwareQueues.store(hardwareQueues, std::memory_order_release);
    mSetUp.exchange(true);
    mMidiChannelId.Store(controller->GetReservedInternalParamId(5, 0));
    if (!mMidiChannelId.Load().has_value())
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error,
                            "Couldn't find \"MIDI Channel\" reserved param.");
    }
    mSlot0NoteBase.Store(controller->GetMandatoryParamId(0, 0));
}

// Reads a slot's instrument from the controller and refreshes what depends on it: the two value
// mirrors, the note base and, for slot 0, the MIDI controller ids. It needs SetUp to have stored a
// controller. An instrument id of 0 is stored, but the mirrors and the note base then keep their
// earlier contents.
void ProcessDataManager::SetUpSlot(std::uint32_t slot)
{
    if (mController == nullptr || slot >= kParameterSlots)
    {
        return;
    }
    IHardwareOutputQueues* hardware = mHardwareQueues.load(std::memory_order_acquire);
    if (slot == 0 && hardware != nullptr && hardware->GetAudioNoteForwarding() == 2)
    {
        // The parts' channels start silent on the hardware.
        static_cast<void>(hardware->SendAllNotesOffOnAudioMidiOutputQueue(0));
        static_cast<void>(hardware->SendAllNotesOffOnAudioMidiOutputQueue(1));
        hardware->WakeOutputWorkerIfQueued();
    }
    const std::int32_t instrumentId = mController->GetSlotInstrumentId(slot);
    mSlotInstrumentIds[slot].store(instrumentId);
    if (instrumentId == 0)
    {
        return;
    }
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    const std::size_t vstCount = set != nullptr ? set->GetVstParamCount() : 0;
    const std::size_t internalCount = set != nullptr ? set->GetInternalParamCount() : 0;
    const auto [largestVst, largestInternal] = InstrumentParamDescArray::GetLargestParamCounts();
    // Fills one mirror from the controller's current values, reusing the present block when it is
    // large enough.
    const auto fillMirror =
        [&](std::atomic<Mirror*>& current, std::size_t count, std::size_t largest, bool internal)
    {
        Mirror* mirror = current.load();
        if (mirror == nullptr || mirror->mCapacity < count)
        {
            auto made = std::make_unique<Mirror>();
            // Sized for the larger of this instrument's count and the largest known one, so later
            // instruments seldom need a new block: with 300 needed and 500 as the largest, 500
            // cells are made.
            made->mCapacity = std::max(count, largest);
            made->mValues = std::make_unique<std::atomic<float>[]>(made->mCapacity);
            mirror = made.get();
            // The store keeps each block, including one that gets replaced, because the audio
            // thread may still be reading through the old pointer.
            mMirrorStore.push_back(std::move(made));
        }
        // The size shrinks before the values change and grows after: the audio thread never
        // reads past what is filled.
        mirror->mSize.store(std::min(mirror->mSize.load(), count));
        for (std::size_t i = 0; i < count; ++i)
        {
            const ParamId id = internal ? MakeInternalParamId(slot, static_cast<std::uint32_t>(i))
                                        : MakeVstParamId(slot, static_cast<std::uint32_t>(i));
            mirror->mValues[i].store(mController->GetParamFloatValue(id).value_or(0.0f));
        }
        mirror->mSize.store(count);
        // A new block is published last, when its values and its size are already in place.
        current.store(mirror);
    };
    fillMirror(mMirrors[slot].mVst, vstCount, largestVst, false);
    fillMirror(mMirrors[slot].mInternal, internalCount, largestInternal, true);

    if (slot == 0)
    {
        // The host's MIDI controllers arrive as parameters of slot 0's instrument.
        mFirstMidiControllerIndex.store(set != nullptr && set->HasFirstMIDICCHelperVstIndex()
                                            ? set->GetFirstMIDICCHelperVstIndex()
                                            : -1);
        if (const auto index = GetParamValueIndexByName(instrumentId, "VST3_CtrlAllSoundsOff"))
        {
            mAllSoundsOffId.Store(MakeVstParamId(0, *index));
        }
        if (const auto index = GetParamValueIndexByName(instrumentId, "VST3_CtrlAllNotesOff"))
        {
            mAllNotesOffId.Store(MakeVstParamId(0, *index));
        }
    }
    // IsNoteParameter compares ids with this base, so pushes for the slot are recognised as notes
    // only once it is stored.
    mNoteBases[slot].Store(mController->GetMandatoryParamId(0, slot));
}

// Gives the last known value of a parameter without a lock. An unknown slot, a slot not yet filled
// or an index past the mirror's size gives 0.
float ProcessDataManager::GetMirror(ParamId id) const noexcept
{
    const std::uint32_t slot = GetSlotOfParamId(id);
    if (slot >= kParameterSlots)
    {
        return 0.0f;
    }
    const std::uint32_t index = GetParamListIndex(GetLocalParamId(id));
    const Mirror* mirror =
        IsInternalParamId(id) ? mMirrors[slot].mInternal.load() : mMirrors[slot].mVst.load();
    // The acquire load pairs with the store of the size in SetUpSlot: an index below the size seen
    // here has a filled value. The values can then be read relaxed, as each stands alone.
    if (mirror == nullptr || index >= mirror->mSize.load(std::memory_order_acquire))
    {
        return 0.0f;
    }
    return mirror->mValues[index].load(std::memory_order_relaxed);
}

void ProcessDataManager::SetMirror(ParamId id, float value) noexcept
{
    const std::uint32_t slot = GetSlotOfParamId(id);
    if (slot >= kParameterSlots)
    {
        return;
    }
    const std::uint32_t index = GetParamListIndex(GetLocalParamId(id));
    Mirror* mirror =
        IsInternalParamId(id) ? mMirrors[slot].mInternal.load() : mMirrors[slot].mVst.load();
    // A value for an index outside the mirror is dropped silently.
    if (mirror != nullptr && index < mirror->mSize.load(std::memory_order_acquire))
    {
        mirror->mValues[index].store(value, std::memory_order_relaxed);
    }
}

// Sends one value towards the engine. After the checks it goes one of three ways: notes become
// MIDI records, float values become parameter messages, and other data is copied to the heap and
// queued. While processing is stopped, floats and data go straight to the playing handler instead.
// True can also mean that nothing had to be sent.
bool ProcessDataManager::PushParamDataToProcessorFromUIThread(ParamId id, const void* value,
                                                              std::size_t size)
{
    if (!mSetUp.load())
    {
        KESTAVO_PROCESS_LOG("message", LogLevel::Error,
                            "you need to call setup first to use the base processor ptr");
    }
    if (mController == nullptr)
    {
        return false;
    }
    // What the engine answers comes back at the working pace (the timer is the message
    // thread's; the preset loader's pushes leave it alone).
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        FollowDeliveries(true);
    }
    const std::uint32_t slot = GetSlotOfParamId(id);
    // The id -1 stands for no parameter, and without a descriptor set for the slot's instrument
    // there is nothing to look the id up in.
    if (id == static_cast<ParamId>(-1) || slot >= kParameterSlots ||
        FindInstrumentParamDesc(mController->GetSlotInstrumentId(slot)) == nullptr)
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error, "out of range param id ", id,
                            "\n[LOG] ## slot_id = ", slot);
        return false;
    }
    const ParameterDescriptors& descriptor = mController->GetParamDescriptor(id);
    if (descriptor.name.empty())
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error,
                            "message could not be delivered because descriptor does not exist "
                            "for param ",
                            descriptor.name);
        return false;
    }
    // A parameter the engine does not have (the binding marked it not sent: the editor's "GUI
    // Visible", the host type) has nowhere to go; the audio side would drop it too. A driving
    // parameter still goes through: the audio side applies what it drives.
    if (!IsNoteParameter(id) && descriptor.mTransmission == ParamTransmission::NotTransmitted &&
        !descriptor.HasRole(MappingRole::mappable))
    {
        return true;
    }
    // The message thread and the preset loader's thread both push, and a note of slot 0 goes to
    // every slot's ring: one lock keeps each ring to one producer at a time.
    const std::lock_guard<std::mutex> lock(mPushMutex);
    SlotQueues& queues = GetSlotQueues(slot);

    if (IsNoteParameter(id))
    {
        // The base is present here, since IsNoteParameter has just compared the id with it.
        const ParamId base = *mNoteBases[slot].Load();
        const float velocityValue =
            value != nullptr && size >= sizeof(float) ? *static_cast<const float*>(value) : 0.0f;
        // Truncates to the MIDI range: 1.0 gives 127 and 0.5 gives 63, while 0.005 gives 0 and
        // therefore a note-off below.
        const auto velocity =
            static_cast<std::uint8_t>(static_cast<std::int32_t>(velocityValue * 127.0f) & 0xFF);
        // Status 0x90 is note-on and 0x80 note-off, both on the first channel. The note number is
        // the distance from the base, 0 to 127.
        const MidiEventRecord note{static_cast<std::uint8_t>(velocity != 0 ? 0x90 : 0x80),
                                   static_cast<std::uint8_t>(id - base),
                                   static_cast<std::uint8_t>(velocity & 0x7F),
                                   0,
                                   0,
                                   kMidiEventKindChannel};
        if (slot == 0)
        {
            // Notes of slot 0 reach every slot.
            for (std::uint32_t target = 0; target < kSlotCount; ++target)
            {
                GetSlotQueues(target).mMidiInputQueue.Push(note);
            }
        }
        else
        {
            queues.mMidiInputQueue.Push(note);
        }
        return true;
    }
    // A data parameter's default value gives its size unless the size may vary.
    const std::size_t maximumSize = descriptor.mDefaultValue.GetSize();
    // Only data longer than the default is refused: with a 16-byte default, 20 bytes fail and 12
    // pass. An empty default sets no limit.
    if (!descriptor.mDefaultValue.IsFloat() && maximumSize > 0 && size > maximumSize &&
        !descriptor.HasFlag(ParamFlag::variablesize))
    {
        KESTAVO_PROCESS_LOG("internal", LogLevel::Error,
                            "message and data size are not coherent for param ", descriptor.name);
        return false;
    }

    if (descriptor.mDefaultValue.IsFloat())
    {
        // A missing value, or one shorter than a float, counts as 0 instead of being read out of
        // bounds.
        const float normalized =
            value != nullptr && size >= sizeof(float) ? *static_cast<const float*>(value) : 0.0f;
        // The rings are meant for a running process call; while processing is stopped the value is
        // applied on this thread.
        if (!mController->IsProcessingStarted())
        {
            // Set straight on the engine: a driving parameter the engine does not have (a
            // macro) has no value of its own there, and what it drives is set on its own.
            if (descriptor.mTransmission == ParamTransmission::NotTransmitted ||
                descriptor.mEngineParamIndex < 0)
            {
                return true;
            }
            PlugInHandler* handler =
                mSlotHost != nullptr ? mSlotHost->GetPlayingHandler(slot) : nullptr;
            if (handler == nullptr)
            {
                CLog::Log("process", LogLevel::Error, "invalid processor slot id");
                return false;
            }
            ParameterChange packet{};
            // Converts the normalized value into what the engine expects; the handler below gets
            // the packet's value, not the normalized one.
            if (!handler->CreateParameterPacket(descriptor, normalized, &packet))
            {
                CLog::Log("message", LogLevel::Error, kPushFunction,
                          " CreateParamPacket failed for param ", descriptor.name);
                return false;
            }
            return handler->SetParameter(descriptor, packet.mValue);
        }
        const UiParameterMessage message{mController->GetSlotInstrumentId(slot), id, normalized};
        if (!queues.mParamInputQueue.Push(message))
        {
            CLog::Log("message", LogLevel::Error, kPushFunction,
                      " Push failed in mParamInputQueue for param ", descriptor.name);
            return false;
        }
        return true;
    }

    CLog::Log("parameters", LogLevel::Info, "Controller::pushToProcessQueue Data (",
              descriptor.name, ")");
    // A data block needs an engine index to go to, so unlike the float path a negative one is a
    // failure here.
    if (descriptor.mEngineParamIndex < 0)
    {
        return false;
    }
    const auto engineIndex = static_cast<std::uint32_t>(descriptor.mEngineParamIndex);
    if (!mController->IsProcessingStarted())
    {
        PlugInHandler* handler =
            mSlotHost != nullptr ? mSlotHost->GetPlayingHandler(slot) : nullptr;
        // The handler takes the size as a 32-bit signed number, so a larger block is refused
        // before the cast below could change it.
        if (handler == nullptr || size > static_cast<std::size_t>(INT32_MAX))
        {
            CLog::Log("process", LogLevel::Error, "invalid processor slot id");
            return false;
        }
        const auto dataSize = static_cast<std::int32_t>(size);
        return handler->SetParameterData(engineIndex, value, &dataSize);
    }
    // The caller's memory need not outlive this call, so the ring carries a copy. A successful
    // push hands the copy over with the record.
    void* copy = AllocateHeapCopy(value, size);
    KESTAVO_PROCESS_LOG("message", LogLevel::Debug, " Push on message queue ", descriptor.name,
                        " : data ");
    const ParameterDataRecord record{engineIndex, 0, {0, 0, 0}, size, copy};
    if (!queues.mMessageInputQueue.Push(record))
    {
        // A refused record leaves the copy with this function, which has to free it or it would
        // leak.
        FreeHeapCopy(copy);
        CLog::Log("message", LogLevel::Error, kPushFunction,
                  " Push failed in mMessageInputQueue for param ", descriptor.name);
        return false;
    }
    return true;
}

bool ProcessDataManager::AddParameterPacketOnOutputQueue(const ParameterChange& change,
                                                         std::uint32_t slot) noexcept
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    // A change that finds the ring full is dropped, and false tells the caller so.
    if (!GetSlotQueues(slot).mParamOutputQueue.Push(change))
    {
        KESTAVO_REALTIME_LOG(mOutputLimiter, "parameters", LogLevel::Error,
                             "No more space available in the parameter output queue");
        return false;
    }
    return true;
}

// Empties a slot's rings in both directions. With clearMidi false, notes that are still waiting
// survive.
void ProcessDataManager::ClearQueues(std::uint32_t slot, bool clearMidi)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    SlotQueues& queues = GetSlotQueues(slot);
    ParameterDataRecord record{};
    // Data records own heap memory, so these two rings are popped one by one and freed; the rings
    // of plain values can be dropped as a whole.
    while (queues.mMessageInputQueue.Pop(record))
    {
        FreeHeapCopy(record.mData);
    }
    while (queues.mMessageReturnQueue.Pop(record))
    {
        FreeHeapCopy(record.mData);
    }
    queues.mParamInputQueue.ConsumeAll();
    queues.mCrossSlotParamQueue.ConsumeAll();
    if (clearMidi)
    {
        queues.mMidiInputQueue.ConsumeAll();
        queues.mDeferredMidiQueue.ConsumeAll();
    }
    // A failure here must not leave this function: the parameter output ring still has to be
    // emptied, and the destructor calls it too.
    try
    {
        queues.mMessageOutputQueue.Clear();
    }
    catch (const std::exception& error)
    {
        KESTAVO_PROCESS_LOG("message", LogLevel::Error,
                            "output messages could not be released: ", error.what());
    }
    queues.mParamOutputQueue.ConsumeAll();
}

// Hands a slot's waiting engine output to the controller and gives the number of entries taken.
// Returned input copies are freed first, then data messages are delivered, then parameter changes.
// Both kinds are bounded per tick, and what is left stays queued for the next one.
std::int32_t ProcessDataManager::DeliverSlot(std::uint32_t slot)
{
    SlotQueues& queues = GetSlotQueues(slot);
    ParameterDataRecord record{};
    std::int32_t delivered = 0;
    while (queues.mMessageReturnQueue.Pop(record))
    {
        FreeHeapCopy(record.mData);
    }

    std::int32_t remaining = kMessagesPerTick;
    while (queues.mMessageOutputQueue.Pop(record))
    {
        ++delivered;
        if (!mSetUp.load())
        {
            // Even an undelivered record has been popped, so its memory must be given back before
            // the loop ends.
            queues.mMessageOutputQueue.Free(record);
            break;
        }
        try
        {
            // The value is built from the record's own memory, which is why Free comes only after
            // this call.
            mController->SetParamValue(
                record.mParameterId,
                ParamValue(record.mData, static_cast<std::size_t>(record.mSize)), kEngineSource);
        }
        catch (...)
        {
            // Given back first, so the arena's order holds for the next tick.
            queues.mMessageOutputQueue.Free(record);
            throw;
        }
        const bool stop = remaining-- < 0;
        queues.mMessageOutputQueue.Free(record);
        if (stop)
        {
            break;
        }
    }
    if (remaining < 0)
    {
        CLog::Log("message", LogLevel::Error, "Condition failed  => ", "nb_messages_max >= 0", "\n",
                  "in file : ", __FILE_NAME__, ":", __LINE__, "\n",
                  "too many messages pushed on mMessageOutputQueue by audioengine");
    }

    // Parameter changes get a fresh allowance, so a burst of data messages does not use up theirs.
    remaining = kMessagesPerTick;
    ParameterChange change{};
    while (queues.mParamOutputQueue.Pop(change))
    {
        ++delivered;
        if (!mSetUp.load())
        {
            break;
        }
        mController->SetParamValue(change.mParameterId, ParamValue(change.mValue), kEngineSource);
        if (remaining-- < 0)
        {
            break;
        }
    }
    mOutputOverflow[slot].exchange(0);

    const std::uint64_t dropped = mDroppedOutputMessages[slot].load(std::memory_order_relaxed);
    // The counter only reports growth: with 3 drops already logged and the counter at 8, this logs
    // 5 and remembers 8.
    if (dropped != mReportedDrops[slot])
    {
        KESTAVO_PROCESS_LOG("process", LogLevel::Error,
                            "overflow too many output messages: ", dropped - mReportedDrops[slot],
                            " engine data messages of slot ", slot, " dropped");
        mReportedDrops[slot] = dropped;
    }
    return delivered;
}

// Runs on each timer tick: drains the slots in order, lets the controller apply the engines'
// parameter reports, then chooses the next period from the number of entries delivered.
void ProcessDataManager::timerCallback()
{
    if (!mSetUp.load())
    {
        KESTAVO_PROCESS_LOG("message", LogLevel::Error, "you need to call setup first");
    }
    KESTAVO_PROCESS_LOG("message", LogLevel::Debug, "run ProcessDataManager::timerCallback");
    if (mController == nullptr)
    {
        return;
    }
    std::int32_t delivered = 0;
    for (std::uint32_t slot = 0; slot < kParameterSlots; ++slot)
    {
        // Caught for each slot separately, so that an exception from one delivery does not keep
        // the remaining slots from being served.
        try
        {
            delivered += DeliverSlot(slot);
        }
        catch (...)
        {
            KESTAVO_PROCESS_LOG("message", LogLevel::Error,
                                "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
    if (mSetUp.load())
    {
        mController->ApplyEngineParameterReports();
    }
    // A lone value now and then (the mixer's load, twice a second) is no reason to hurry.
    FollowDeliveries(delivered > 1, mController->HasEditor());
}

int ProcessDataManager::GetTimerPeriodMs() const
{
    return mTimer != nullptr ? mTimer->getTimerInterval() : 0;
}

// Picks the timer period. Busy resets the idle count and with it the working period; after
// kTicksBeforeRest idle ticks in a row the timer slows down, to a different rest period when an
// editor is open. Without a timer it does nothing.
void ProcessDataManager::FollowDeliveries(bool busy, bool editor)
{
    if (mTimer == nullptr)
    {
        return;
    }
    // The count stops at kTicksBeforeRest, so it cannot overflow during a long rest.
    mIdleTicks = busy ? 0 : std::min(mIdleTicks + 1, kTicksBeforeRest);
    const int period = mIdleTicks < kTicksBeforeRest ? kTimerPeriodMs
                       : editor                      ? kEditorRestPeriodMs
                                                     : kRestPeriodMs;
    // startTimer restarts the countdown, so calling it for an unchanged period would let frequent
    // pushes postpone the tick again and again.
    if (mTimer->getTimerInterval() != period)
    {
        mTimer->startTimer(period);
    }
}

// Brings a slot's list to exactly count streams, destroying surplus ones from the end, and gives
// the rate to kept and new streams alike.
void ProcessDataManager::SetFeedbackStreamCount(std::uint32_t slot, std::uint32_t count,
                                                float sampleRate)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    auto& streams = mFeedbackStreams[slot];
    if (streams.size() > count)
    {
        streams.resize(count);
    }
    while (streams.size() < count)
    {
        // Each stream is allocated on its own, so its address stays the same when the list grows.
        streams.push_back(std::make_unique<JuceKestavoLib::FeedbackStreamBuffer>());
    }
    for (auto& stream : streams)
    {
        stream->SetSampleRate(sampleRate);
    }
}

// Finds the descriptor by list and index. Unknown instruments, the id -1 and indexes past the list
// all give mNoDescriptor, so the caller gets a valid reference and no null to test.
const ParameterDescriptors& ProcessDataManager::FindDescriptor(std::int32_t instrumentId,
                                                               ParamId id) const noexcept
{
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr || id == static_cast<ParamId>(-1))
    {
        return mNoDescriptor;
    }
    const std::uint32_t local = GetLocalParamId(id);
    const std::uint32_t index = GetParamListIndex(local);
    const auto& list =
        IsInternalParamId(local) ? set->GetInternalDescriptors() : set->GetVstDescriptors();
    return index < list.size() ? list[index] : mNoDescriptor;
}

bool ProcessDataManager::IsNoteParameter(ParamId id) const noexcept
{
    const std::uint32_t slot = GetSlotOfParamId(id);
    const std::optional<ParamId> base = slot < kSlotCount ? mNoteBases[slot].Load() : std::nullopt;
    // The 128 ids from the base are the notes: with a base of 1000, id 1000 is note 0, id 1127 is
    // note 127 and id 1128 is an ordinary parameter. Without a base no id is a note.
    return base.has_value() && id >= *base && id < *base + 128;
}
} // namespace Kestavo::ZuzevuvEda
