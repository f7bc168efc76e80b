// ProcessDataManager: the per-block preparation of an engine's process record on the audio
// thread, and the collection of what the engine produced.

#include "KestavoProcessor/MidiEventConversion.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/ProcessLog.h"
#include "Params/InstrumentParamDescArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;
using Steinberg::kResultTrue;
using Steinberg::Vst::AudioBusBuffers;
using Steinberg::Vst::Event;
using Steinberg::Vst::IParameterChanges;
using Steinberg::Vst::IParamValueQueue;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::ProcessData;

namespace
{
// Size of the block of parameter ids that stand for MIDI controllers: 16 channels with 130
// controllers each, 2080 ids in a row. SetUpParams splits an id back into channel and controller
// with the same 130, so the two have to change together.
constexpr std::int64_t kMidiControllerParameters = 16 * 130;
constexpr float kRelativeCentre = 0.503937f; // 64 / 127

// The paired engine index of a parameter both engines of a slot take.
std::optional<std::uint32_t> PairedIndex(const ParameterDescriptors& descriptor)
{
    // An empty result means the change goes out once. For a shared parameter the callers append a
    // second change with the same value and offset under the index returned here.
    if (descriptor.mTransmission == ParamTransmission::SharedByPreAndProcessor)
    {
        return descriptor.mPreProcessorParamIndex;
    }
    return std::nullopt;
}

float* Channel(const AudioBusBuffers& bus, std::int32_t channel)
{
    // Gives null both when the bus carries no 32-bit buffers and when it has too few channels, so
    // the caller tests one pointer for either case. A negative channel is not checked.
    return bus.channelBuffers32 != nullptr && channel < bus.numChannels
               ? bus.channelBuffers32[channel]
               : nullptr;
}
} // namespace

// Does nothing in this class. SetUpMidi calls it after the deferred events and before the queued
// ones, so events added to the record here would sit between those two groups. It also gets the
// mode pointer, and SetUpMidi tests the mode again after the call.
void ProcessDataManager::OnHostMidi(std::uint32_t, PlugInHandler&, ProcessData&,
                                    ProcessDataWithBuffers&, std::int32_t*) noexcept
{
}

// Does nothing in this class. SendMidiToHost calls it before it looks at the per-slot modes, so it
// runs even for a slot whose events are then not sent.
void ProcessDataManager::OnOutputMidi(std::uint32_t, ProcessDataWithBuffers&, ProcessData&) noexcept
{
}

// Accepts everything. AddMidiEvent asks this for events that are neither note-on nor note-off,
// passing status and data bytes packed into one integer; a false answer would keep the event out
// of the record.
bool ProcessDataManager::AcceptMidiEvent(std::uint32_t, PlugInHandler&, ProcessDataWithBuffers&,
                                         std::uint32_t, std::int32_t) noexcept
{
    return true;
}

bool ProcessDataManager::IsSlotQuiet(std::uint32_t slot) const noexcept
{
    // The acquire load of mSetUp comes before mRings is read, so the rings are touched only once
    // set-up has been published. A slot with a pending output overflow counts as busy, because
    // changes are still waiting in its record.
    if (slot >= kSlotCount || !mSetUp.load(std::memory_order_acquire) ||
        mOutputOverflow[slot].load(std::memory_order_acquire) != 0)
    {
        return false;
    }
    // All five input-side queues must be empty, the deferred MIDI included: a note held back by
    // AddMidiEvent is still work to do even when nothing new has arrived.
    const SlotQueues& queues = mRings->mSlots[slot];
    return queues.mMessageInputQueue.IsEmpty() && queues.mParamInputQueue.IsEmpty() &&
           queues.mCrossSlotParamQueue.IsEmpty() && queues.mMidiInputQueue.IsEmpty() &&
           queues.mDeferredMidiQueue.IsEmpty();
}

// Gives the hardware output worker the same wake-up that TearDownKestavoProcessData ends with, so
// entries already queued don't have to wait for a block that goes through the whole teardown.
void ProcessDataManager::ServeSkippedBlock() noexcept
{
    if (IHardwareOutputQueues* hardware = mHardwareQueues.load(std::memory_order_acquire))
    {
        hardware->WakeOutputWorkerIfQueued();
    }
}

// First half of the block: empties the record's counters, points it at the host's audio and fills
// in parameter changes. It must run before SetUpMidi, since it zeroes the event count that
// SetUpMidi appends to. The result is false when set-up is missing, the slot is out of range or
// SetUpParams met a parameter it could not place; in the last case the record is still filled.
bool ProcessDataManager::SetUpKestavoProcessData(ProcessData& host, ProcessDataWithBuffers& record,
                                                 std::uint32_t slot, PlugInHandler& handler,
                                                 bool withParameters) noexcept
{
    if (!mSetUp.load(std::memory_order_acquire))
    {
        KESTAVO_REALTIME_LOG(mSetUpLimiter, "message", LogLevel::Error,
                             "you need to call setup first");
        return false;
    }
    if (slot >= kSlotCount)
    {
        KESTAVO_REALTIME_LOG(mSetUpLimiter, "process", LogLevel::Error,
                             "This function be called from the audio thread, OR the audio thread "
                             "ID is wrong which means another functions has been called from the "
                             "wrong thread");
        return false;
    }
    record.mInputEventCount = 0;
    record.mOutputEventCount = 0;
    record.mInputParameterChangeCount = 0;
    // The count may be reset only when no changes are left over. TearDownOutputChanges moves
    // undelivered changes to the front of the list and raises this flag; zeroing the count then
    // would lose them.
    if (mOutputOverflow[slot].load(std::memory_order_acquire) == 0)
    {
        // While the slot's output ring is full the changes wait in the record.
        record.mOutputParameterChangeCount = 0;
    }
    record.mOutputDataCount = 0;
    record.mInputDataCount = 0;
    SetUpAudio(host, record, handler);
    // Without parameters the message, UI and cross-slot queues are not popped, so their entries
    // stay queued for a later block.
    const bool result =
        withParameters ? SetUpParams(host.inputParameterChanges, record, slot, handler) : true;
    record.SetUpSlotMidiOutputs();
    return result;
}

void ProcessDataManager::SetUpAudio(ProcessData& host, ProcessDataWithBuffers& record,
                                    PlugInHandler& handler) noexcept
{
    // Uses the channel counts still in the record from before this call, so it has to be worked
    // out before they are overwritten below. When true, the host's first input bus is taken as the
    // side chain and there is no main input.
    const bool sideChainOnly = record.mSideChainChannelCount > 0 && record.mInputChannelCount == 0;
    record.mFrameCount = host.numSamples;
    record.mOutputChannelCount =
        host.numOutputs != 0 && host.outputs != nullptr ? host.outputs[0].numChannels : 0;
    std::int32_t inputs = 0;
    std::int32_t sideChain = 0;
    if (host.numInputs != 0 && host.inputs != nullptr)
    {
        if (sideChainOnly)
        {
            sideChain = host.inputs[0].numChannels;
        }
        else if (handler.GetInfo().mInfoVersion != 0)
        {
            inputs = host.inputs[0].numChannels;
            sideChain = host.numInputs > 1 ? host.inputs[1].numChannels : 0;
        }
    }

    // Fills a pointer pair from a bus and corrects the count to what is really there. A count of 2
    // with a null second channel becomes 1; a null first channel makes it 0 and returns false, and
    // the caller then stores a null pointer array. Both pointers are cleared first, so none
    // survives from an earlier block.
    const auto point = [](float** pointers, const AudioBusBuffers* bus, std::int32_t& count)
    {
        pointers[0] = pointers[1] = nullptr;
        if (count == 0)
        {
            return false;
        }
        pointers[0] = bus != nullptr ? Channel(*bus, 0) : nullptr;
        if (pointers[0] == nullptr)
        {
            count = 0;
            return false;
        }
        if (count == 2)
        {
            pointers[1] = Channel(*bus, 1);
            if (pointers[1] == nullptr)
            {
                count = 1;
            }
        }
        return true;
    };

    // Without an output bus the inputs and side chain are dropped as well, so the record shows
    // zero channels and null arrays everywhere instead of a mix of old and new pointers.
    if (host.numOutputs < 1 || host.outputs == nullptr)
    {
        KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Info, "no output bus ...");
        record.mOutputChannelCount = 0;
        record.mOutputs = nullptr;
        record.mInputChannelCount = 0;
        record.mInputs = nullptr;
        record.mSideChainChannelCount = 0;
        record.mSideChain = nullptr;
    }
    else
    {
        if (inputs > 2)
        {
            // More than the pair the engine reads: no main input rather than a partial one.
            KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Info,
                                 "nb of channels not supported: ", inputs);
            inputs = 0;
        }
        record.mInputs = point(record.mInputPointers.data(),
                               host.numInputs != 0 ? &host.inputs[0] : nullptr, inputs)
                             ? record.mInputPointers.data()
                             : nullptr;
        // Stored after the call above because that call may have lowered the count, for example
        // from 2 to 1.
        record.mInputChannelCount = inputs;

        std::int32_t outputs = record.mOutputChannelCount;
        // Unlike the inputs, zero channels is reported here too. A host bus with 6 channels gives
        // 0 outputs, not the first two.
        if (outputs < 1 || outputs > 2)
        {
            KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Info,
                                 "nb of channels not supported: ", outputs);
            outputs = 0;
        }
        record.mOutputs = point(record.mOutputPointers.data(), &host.outputs[0], outputs)
                              ? record.mOutputPointers.data()
                              : nullptr;
        record.mOutputChannelCount = outputs;

        if (sideChain > 2)
        {
            KESTAVO_REALTIME_LOG(mChannelLimiter, "process", LogLevel::Info,
                                 "nb of aux channels not supported: ", sideChain);
            sideChain = 0;
        }
        const AudioBusBuffers* sideBus = nullptr;
        if (sideChain > 0)
        {
            // Bus 1 exists whenever this branch picks it: outside the side-chain-only case the
            // count is above zero only if the host passed more than one input bus.
            sideBus = sideChainOnly ? &host.inputs[0] : &host.inputs[1];
        }
        record.mSideChain = point(record.mSideChainPointers.data(), sideBus, sideChain)
                                ? record.mSideChainPointers.data()
                                : nullptr;
        record.mSideChainChannelCount = sideChain;
    }

    record.mFeedbackChannelCount = handler.GetInfo().mFeedbackChannelCount;
    // The pointer is refreshed only when there are feedback channels; with a count of 0 the old
    // pointer stays, so readers must check the count first, as the teardown does.
    if (record.mFeedbackChannelCount != 0)
    {
        record.mFeedback = handler.GetFeedbackBuffers();
    }
}

// Merges four sources into the record, in this order: data messages, UI parameters, changes sent
// from other slots, and the host's automation. A null change list from the host skips just the
// last one. A false result reports an unknown or unconnected parameter but doesn't stop the rest
// from being handled.
bool ProcessDataManager::SetUpParams(IParameterChanges* changes, ProcessDataWithBuffers& record,
                                     std::uint32_t slot, PlugInHandler& handler) noexcept
{
    bool result = true;
    SlotQueues& queues = GetSlotQueues(slot);

    ParameterDataRecord data{};
    // The capacity is tested before Pop. The other way round, a record taken from the ring with no
    // place left would be lost, and its data block would not reach the return queue.
    while (record.mInputDataCount <
               static_cast<std::int32_t>(ProcessDataWithBuffers::kInputDataCapacity) &&
           queues.mMessageInputQueue.Pop(data))
    {
        record.AppendInputData(data);
    }

    const auto appendPacket =
        [&](const ParameterDescriptors& descriptor, float value, std::int32_t offset)
    {
        ParameterChange packet{};
        if (!handler.CreateParameterPacket(descriptor, value, &packet))
        {
            return;
        }
        record.AppendInputParameterChange({packet.mParameterId, offset, packet.mValue});
        if (const auto paired = PairedIndex(descriptor))
        {
            record.AppendInputParameterChange({*paired, offset, packet.mValue});
        }
    };

    const std::int32_t slotInstrument =
        slot < kSlotCount ? mSlotInstrumentIds[slot].load(std::memory_order_relaxed) : 0;
    UiParameterMessage message{};
    // Two free places are required before popping, because one message can turn into two changes
    // when the parameter is shared by both engines. With one place left the message stays in the
    // ring for a later block.
    while (record.GetFreeParameterChangeRoom() >= 2 && queues.mParamInputQueue.Pop(message))
    {
        // A message queued for the instrument that was in the slot before would otherwise be
        // applied to the new one. It has already been popped, so it is discarded, and the loop
        // goes on with the next message.
        if (message.mInstrumentTag != slotInstrument)
        {
            KESTAVO_REALTIME_LOG(mParamLimiter, "message", LogLevel::Error,
                                 " GUI pushed an internal parameter for the wrong instrument");
            continue;
        }
        appendPacket(FindDescriptor(message.mInstrumentTag, message.mParameterId), message.mValue,
                     0);
    }

    CrossSlotParameterChange crossSlot{};
    // These come from AddParameterPacketOnAudioEngineQueue running for another slot. They hold the
    // plain parameter value, so the packet is built here with this slot's own handler, and they
    // keep their sample offset, whereas UI changes go to offset 0.
    while (record.GetFreeParameterChangeRoom() >= 2 && queues.mCrossSlotParamQueue.Pop(crossSlot))
    {
        appendPacket(FindDescriptor(handler.GetInstrumentId(), crossSlot.mParameterId),
                     crossSlot.mValue, crossSlot.mSampleOffset);
    }

    if (changes == nullptr)
    {
        return result;
    }
    if (mController != nullptr && mController->TakeMappingResetRequest())
    {
        mScratchTables[0].clear();
        mScratchTables[1].clear();
    }
    const std::int64_t firstController = mFirstMidiControllerIndex.load(std::memory_order_relaxed);
    const std::int32_t parameterCount = changes->getParameterCount();
    for (std::int32_t i = 0; i < parameterCount; ++i)
    {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr)
        {
            continue;
        }
        ParamId id = queue->getParameterId();
        const std::int32_t pointCount = queue->getPointCount();
        if (pointCount <= 0)
        {
            continue;
        }

        std::optional<MidiAssignment> assignment;
        std::int32_t controller = 0;
        std::int32_t channel = 0;
        // A negative first index means there is no controller block. The comparison is done in 64
        // bits so that ids with the top bit set stay positive and the end of the range cannot
        // wrap.
        if (firstController >= 0 && static_cast<std::int64_t>(id) >= firstController &&
            static_cast<std::int64_t>(id) < firstController + kMidiControllerParameters)
        {
            // With a first index of 1000, id 1265 gives r = 265, which is channel 2 (265 / 130)
            // and controller 5 (265 % 130).
            const auto r =
                static_cast<std::int32_t>(static_cast<std::int64_t>(id) - firstController);
            channel = r / 130;
            controller = r % 130;
            MidiAssignment found;
            // A controller without a usable target is skipped without an error: result stays true.
            // Past this point mController is known to be non-null whenever an assignment is set,
            // and the point loop relies on that.
            if (mController == nullptr ||
                !mController->GetMidiAssignment(controller, channel, found) ||
                found.mTargetId == static_cast<ParamId>(-1) || found.mBlocked)
            {
                continue;
            }
            // When the record is marked offline, takeover modes 1 and 2 are replaced by 0 in this
            // local copy of the assignment; mode 3 is kept.
            if (record.mOffline == 1 && (found.mTakeoverMode == 1 || found.mTakeoverMode == 2))
            {
                found.mTakeoverMode = 0;
            }
            // From here on the target parameter takes the controller's place: descriptor lookup,
            // mirror and packets all use its id.
            id = found.mTargetId;
            assignment = found;
        }

        const std::uint32_t idSlot = GetSlotOfParamId(id);
        const std::int32_t instrument =
            idSlot < kSlotCount ? mSlotInstrumentIds[idSlot].load(std::memory_order_relaxed) : 0;
        const ParameterDescriptors& descriptor = FindDescriptor(instrument, id);
        // An empty name marks a descriptor that was not found. The queue is skipped and the call
        // reports failure, but later queues are still handled.
        if (descriptor.name.empty())
        {
            KESTAVO_REALTIME_LOG(mParamLimiter, "process", LogLevel::Error,
                                 "error paramid unknown");
            result = false;
            continue;
        }
        const bool note = IsNoteParameter(id);
        // A macro or another driving parameter the engine does not know: its own value goes
        // nowhere, but the parameters it drives do.
        const bool drivesOnly = !note &&
                                descriptor.mTransmission == ParamTransmission::NotTransmitted &&
                                descriptor.HasRole(MappingRole::mappable);
        if (!note && !drivesOnly)
        {
            std::int32_t playing = -1;
            if (const auto processor =
                    mSlotHost != nullptr ? mSlotHost->GetPlayingProcessorId(slot) : std::nullopt)
            {
                playing = *processor;
            }
            else
            {
                KESTAVO_REALTIME_LOG_PLAIN(mParamLimiter, "process", LogLevel::Error,
                                           "invalid processor slot id");
            }
            // A parameter that belongs to another processor is not an error, so it is passed over
            // without clearing result. If no processor is playing, playing stays -1 and any
            // descriptor with a real processor index is skipped here.
            if (descriptor.mProcessorIndex != playing)
            {
                continue;
            }
            if (descriptor.mEngineParamIndex < 0)
            {
                KESTAVO_REALTIME_LOG_PLAIN(mParamLimiter, "process", LogLevel::Error,
                                           "can't forward parameter ",
                                           std::string_view(descriptor.name),
                                           " as it was not connected to a processor param ",
                                           __FILE_NAME__, ":", __LINE__, " [", __func__, "] ");
                result = false;
                continue;
            }
        }
        else if (note && descriptor.mProcessorIndex < 0 && slot != 0)
        {
            // A note parameter without a processor index is handled in slot 0's pass alone;
            // otherwise every slot would set its mirror and run its mappings again.
            continue;
        }

        std::int32_t mappedBase = 0;
        // Three states: -1 until AppendMappedValues has reserved places, 0 when nothing is to be
        // written for this queue, and above 0 the number of driven parameters with reserved
        // places.
        std::int32_t mappedCount = -1; // not reserved yet
        for (std::int32_t k = 0; k < pointCount; ++k)
        {
            std::int32_t offset = 0;
            ParamValue point = 0.0;
            if (queue->getPoint(k, offset, point) != kResultTrue)
            {
                KESTAVO_REALTIME_LOG(mParamLimiter, "process", LogLevel::Error,
                                     "error when reading event");
                continue;
            }
            float value = static_cast<float>(point);
            if (assignment.has_value())
            {
                const MidiAssignment& a = *assignment;
                // Maps 0..1 onto the assignment's range, which may be inverted: minimum 1, maximum
                // 0 and value 0.25 give 0.75.
                float scaled = a.mMinimum + (a.mMaximum - a.mMinimum) * value;
                // The mirror is written at the end of each pass, so every point starts from the
                // result of the point before it, also within one block.
                const float current = GetMirror(id);
                if (a.mTakeoverMode == 3)
                {
                    float result3 = scaled;
                    // In mode 3 a false return keeps the plainly scaled value, and the point still
                    // goes through. In the other modes, further down, a false return drops the
                    // point.
                    if (mController->ApplyMidiTakeover(controller, channel, 3, scaled, current,
                                                       result3))
                    {
                        scaled = result3;
                    }
                }
                if (a.mRelative)
                {
                    // Relative controllers send a step around the centre, so the raw point is
                    // used, not the scaled one. A raw 65 / 127 is about 0.00787 above the centre;
                    // with range 0 to 1 and a current value of 0.5 it gives about 0.50787.
                    value = current + (value - kRelativeCentre) * (a.mMaximum - a.mMinimum);
                    // The bounds are sorted first because std::clamp is undefined when the lower
                    // one exceeds the upper, which an inverted range would cause.
                    value = std::clamp(value, std::min(a.mMinimum, a.mMaximum),
                                       std::max(a.mMinimum, a.mMaximum));
                }
                else if (a.mTakeoverMode == 3)
                {
                    value = scaled;
                }
                else if (!mController->ApplyMidiTakeover(controller, channel, a.mTakeoverMode,
                                                         scaled, current, value))
                {
                    // The takeover refused the point, so no packet, mirror update or mapped value
                    // follows from it.
                    continue;
                }
            }
            if (!drivesOnly)
            {
                const std::optional<ParamId> notesOff = mAllNotesOffId.Load();
                const std::optional<ParamId> soundsOff = mAllSoundsOffId.Load();
                // Sends a pulse: 1 and then 0 at the same sample offset, in that order. Since
                // value itself is set to 0, the mirror and the mappings below also see the
                // released state. An id that isn't set compares unequal to every parameter, so an
                // empty optional cannot match.
                if (slot == 0 && (id == notesOff || id == soundsOff))
                {
                    AddParameterPacketOnAudioEngineQueue(record, id, 1.0f, offset, slot, handler);
                    value = 0.0f;
                }
                AddParameterPacketOnAudioEngineQueue(record, id, value, offset, slot, handler);
            }
            // Also done for parameters that only drive others, whose own value isn't sent to the
            // engine.
            SetMirror(id, value);
            if (mController != nullptr)
            {
                mController->ApplyAudioThreadParameter(id, value, *this);
            }
            AppendMappedValues(record, id, descriptor, slot, pointCount, k, value, offset,
                               assignment.has_value(), mappedBase, mappedCount);
        }
        // Starts at the reserved block and runs to the end of the list, because packets for later
        // points of this queue were appended behind the block and must move down too. Order is
        // kept.
        if (mappedCount > 0)
        {
            // Entries whose packet could not be built carry no change: close the gaps.
            std::int32_t kept = mappedBase;
            ParameterChange* list = record.InputParameterChangeStorage();
            for (std::int32_t e = mappedBase; e < record.mInputParameterChangeCount; ++e)
            {
                if (list[e].mParameterId != kNoParameter)
                {
                    list[kept++] = list[e];
                }
            }
            record.mInputParameterChangeCount = kept;
        }
    }
    return result;
}

// Writes the values that one point of a driving parameter causes in other parameters of the same
// slot. The first point with a mapping reserves places for all points of the queue; later points
// fill in their own column. base and reserved belong to the caller and carry this state from point
// to point.
void ProcessDataManager::AppendMappedValues(ProcessDataWithBuffers& record, ParamId id,
                                            const ParameterDescriptors& descriptor,
                                            std::uint32_t slot, std::int32_t pointCount,
                                            std::int32_t point, float value,
                                            std::int32_t sampleOffset, bool fromMidiController,
                                            std::int32_t& base, std::int32_t& reserved) noexcept
{
    if (mController == nullptr || reserved == 0)
    {
        return;
    }
    ParameterValuePairs& pairs = mScratchPairs[0];
    pairs.clear();
    mScratchPairs[1].clear();
    if (!mController->EvaluateAudioThreadMapping(id, value, fromMidiController, pairs))
    {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        // Keeps targets of this slot and leaves out notes, compacting the list in place. kept
        // never overtakes i, so no pair is overwritten before it has been read.
        if (GetSlotOfParamId(pairs[i].first) == slot && !IsNoteParameter(pairs[i].first))
        {
            pairs[kept++] = pairs[i];
        }
    }
    pairs.resize(kept);
    if (reserved < 0)
    {
        const auto needed = static_cast<std::int64_t>(pointCount) * static_cast<std::int64_t>(kept);
        // All or nothing: if the full block doesn't fit, reserved becomes 0 and the remaining
        // points of this queue return at once, so the error is raised once and no target gets half
        // of its points.
        if (needed > static_cast<std::int64_t>(record.GetFreeParameterChangeRoom()))
        {
            KESTAVO_REALTIME_LOG(mParamLimiter, "process", LogLevel::Error,
                                 "too many param messages in input, overflow, mappable param ",
                                 std::string_view(descriptor.name), " ignored");
            reserved = 0;
            return;
        }
        base = record.mInputParameterChangeCount;
        reserved = static_cast<std::int32_t>(kept);
        ParameterChange* list = record.InputParameterChangeStorage();
        // The places are marked empty first. Points that are skipped, or whose packet fails, leave
        // their mark, and SetUpParams removes those entries after the last point.
        for (std::int64_t e = 0; e < needed; ++e)
        {
            list[base + e] = ParameterChange{kNoParameter, 0, 0.0f};
        }
        record.mInputParameterChangeCount += static_cast<std::int32_t>(needed);
    }
    PlugInHandler* handler = mSlotHost != nullptr ? mSlotHost->GetPlayingHandler(slot) : nullptr;
    const std::int32_t instrument = mSlotInstrumentIds[slot].load(std::memory_order_relaxed);
    // The limit by reserved matters when a later point yields more targets than the first one did;
    // the extra ones have no place and would write into another entry.
    for (std::size_t i = 0; i < pairs.size() && static_cast<std::int32_t>(i) < reserved; ++i)
    {
        const auto [target, targetValue] = pairs[i];
        // The mirror follows the mapping even when no handler is playing and no packet can be
        // built.
        SetMirror(target, targetValue);
        if (handler == nullptr)
        {
            continue;
        }
        ParameterChange packet{};
        if (handler->CreateParameterPacket(FindDescriptor(instrument, target), targetValue,
                                           &packet))
        {
            // Each target has its points side by side. With base 10, 3 points and 2 targets, the
            // second target's third point lands at 10 + 1 * 3 + 2 = 15.
            record.InputParameterChangeStorage()[base + static_cast<std::int32_t>(i) * pointCount +
                                                 point] =
                ParameterChange{packet.mParameterId, sampleOffset, packet.mValue};
        }
    }
}

// Routes one value to the engine of the slot that owns the parameter. True means that it was
// handed to the other slot's queue or that a packet was built here; a record without room is
// logged and doesn't change the result.
bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(ProcessDataWithBuffers& record,
                                                              ParamId id, float value,
                                                              std::int32_t sampleOffset,
                                                              std::uint32_t slot,
                                                              PlugInHandler& handler) noexcept
{
    if (mSlotHost == nullptr)
    {
        return false;
    }
    const std::uint32_t target = GetSlotOfParamId(id);
    if (target >= kSlotCount)
    {
        return false;
    }
    const ParameterDescriptors& descriptor =
        FindDescriptor(target == slot ? handler.GetInstrumentId()
                                      : mSlotInstrumentIds[target].load(std::memory_order_relaxed),
                       id);
    if (IsNoteParameter(id))
    {
        // Notes reach the engine as MIDI, not as parameters.
        return false;
    }
    if (target != slot)
    {
        // The other slot's record isn't touched from here. The change waits until SetUpParams next
        // runs for that slot, which then builds the packet.
        GetSlotQueues(target).mCrossSlotParamQueue.Push(
            CrossSlotParameterChange{id, value, sampleOffset});
        return true;
    }
    ParameterChange packet{};
    if (!handler.CreateParameterPacket(descriptor, value, &packet))
    {
        KESTAVO_REALTIME_LOG_PLAIN(
            mParamLimiter, "parameters", LogLevel::Error,
            "Failed to CreateParameterPacket for param : ", std::string_view(descriptor.name));
        return false;
    }
    const auto append = [&](std::uint32_t index)
    {
        if (!record.AppendInputParameterChange({index, sampleOffset, packet.mValue}))
        {
            KESTAVO_REALTIME_LOG(mParamLimiter, "process", LogLevel::Error,
                                 "too many param messages in input, overflow, param ",
                                 std::string_view(descriptor.name), " ignored");
        }
    };
    append(packet.mParameterId);
    if (const auto paired = PairedIndex(descriptor))
    {
        append(*paired);
    }
    return true;
}

// Moves queued events into the record until the ring is empty or the mode becomes 2. In mode 2
// AddMidiEvent pushes events to the deferred ring, so draining that ring without this test would
// refill it from itself and not end.
template <typename Ring>
void ProcessDataManager::DrainMidiQueue(Ring& ring, std::uint32_t slot, PlugInHandler& handler,
                                        ProcessDataWithBuffers& record, std::int32_t* mode) noexcept
{
    MidiEventRecord event{};
    while (*mode != 2 && ring.Pop(event))
    {
        AddMidiEvent(slot, handler, record, event, mode, true);
    }
}

// Collects the block's MIDI in a fixed order: deferred events, the hook, queued events, host
// events. The mode is shared by all steps and can change to 2 in the middle; from then on the
// rings are left alone and host events are deferred.
void ProcessDataManager::SetUpMidi(ProcessData& host, ProcessDataWithBuffers& record,
                                   std::uint32_t slot, PlugInHandler& handler,
                                   std::int32_t* mode) noexcept
{
    if (slot >= kSlotCount || mode == nullptr)
    {
        return;
    }
    SlotQueues& queues = GetSlotQueues(slot);
    if (*mode != 2)
    {
        DrainMidiQueue(queues.mDeferredMidiQueue, slot, handler, record, mode);
    }
    OnHostMidi(slot, handler, host, record, mode);
    if (*mode != 2)
    {
        DrainMidiQueue(queues.mMidiInputQueue, slot, handler, record, mode);
    }
    if (host.inputEvents == nullptr)
    {
        return;
    }
    // Queued events have already used part of the capacity, so the host gets what is left. With 10
    // places free and 25 host events, the first 10 are read and the rest are ignored.
    const std::int32_t room = std::max(
        static_cast<std::int32_t>(ProcessDataWithBuffers::kEventCapacity) - record.mInputEventCount,
        0);
    std::int32_t count = host.inputEvents->getEventCount();
    if (count > room)
    {
        KESTAVO_REALTIME_LOG(mMidiLimiter, "process", LogLevel::Error,
                             "too many midi messages in input, overflow, some message are "
                             "ignored");
        count = room;
    }
    std::int32_t selected = 0;
    if (const std::optional<ParamId> channelId = mMidiChannelId.Load())
    {
        // Turns the mirror value into a choice of 17: 0 accepts every channel, n accepts channel n
        // - 1. A value of 0.25 gives 4 and matches status nibble 3; 1.0 gives 16 and matches
        // nibble 15.
        selected = static_cast<std::int32_t>(GetMirror(*channelId) * 16.0f);
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        Event event{};
        if (host.inputEvents->getEvent(i, event) != kResultTrue)
        {
            KESTAVO_REALTIME_LOG(mMidiLimiter, "process", LogLevel::Error,
                                 "error when reading event");
            continue;
        }
        MidiEventRecord record16{};
        if (!SteinbergToKestavoMIDIPacket(event, record16))
        {
            continue;
        }
        if (selected == 0 || selected - 1 == (record16.mStatus & 0x0F))
        {
            AddMidiEvent(slot, handler, record, record16, mode, true);
        }
    }
    // Runs last so that it sees what the queues, the hook and the host have put into the record.
    ForwardNotesToHardware(record, slot);
}

void ProcessDataManager::ForwardNotesToHardware(const ProcessDataWithBuffers& record,
                                                std::uint32_t slot) noexcept
{
    IHardwareOutputQueues* hardware = mHardwareQueues.load(std::memory_order_acquire);
    // Off unless the hardware output asks for every note the engine plays.
    if (hardware == nullptr || hardware->GetAudioNoteForwarding() != 1)
    {
        return;
    }
    for (std::int32_t i = 0; record.mInputEvents != nullptr && i < record.mInputEventCount; ++i)
    {
        const MidiEventRecord& event = record.mInputEvents[i];
        const std::uint8_t kind = event.mStatus & 0xF0;
        if (kind != 0x80 && kind != 0x90)
        {
            continue;
        }
        const std::uint8_t velocity = event.mData2 & 0x7F;
        // A note-on with velocity 0 counts as a note-off by MIDI convention: status 0x93 with
        // velocity 0 is passed on as off for channel 3.
        static_cast<void>(hardware->AddMidiNoteOnAudioMidiOutputQueue(
            event.mData1, velocity, kind == 0x90 && velocity > 0 ? 1 : 0,
            static_cast<std::uint8_t>(slot), event.mStatus & 0x0F));
    }
}

// Decides the fate of one event by the mode. In mode 2 live events are deferred; in mode 1
// note-ons are held back while the rest passes; in mode 4 only note-offs pass. The first live
// note-on in mode 1 is deferred and switches the mode to 2, so later events line up behind it.
bool ProcessDataManager::AddMidiEvent(std::uint32_t slot, PlugInHandler& handler,
                                      ProcessDataWithBuffers& record, const MidiEventRecord& event,
                                      std::int32_t* mode, bool live) noexcept
{
    const std::int32_t current = *mode;
    if (live && current == 2)
    {
        MidiEventRecord deferred = event;
        // The offset belongs to the current block and means nothing in the later one that replays
        // the event, so it is set to the start.
        deferred.mSampleOffset = 0;
        GetSlotQueues(slot).mDeferredMidiQueue.Push(deferred);
        return false;
    }
    const std::uint8_t kind = event.mStatus & 0xF0;
    const bool noteOn = kind == 0x90 && (event.mData2 & 0x7F) != 0;
    const bool noteOff = kind == 0x80 || (kind == 0x90 && (event.mData2 & 0x7F) == 0);
    bool rejected = false;
    if (noteOn || noteOff)
    {
        const std::uint32_t note = event.mData1 & 0x7F;
        // 128 notes take two 64-bit words: note 70 is bit 6 of word 1. The bit test keeps the
        // count equal to the number of set bits, so a repeated note-on, or a deferred one that
        // comes through a second time, is counted once.
        std::uint64_t& word = mHeldNotes[slot][note / 64];
        const std::uint64_t bit = std::uint64_t{1} << (note % 64);
        if (noteOn && (word & bit) == 0)
        {
            word |= bit;
            ++mHeldNoteCounts[slot];
        }
        else if (noteOff && (word & bit) != 0)
        {
            word &= ~bit;
            --mHeldNoteCounts[slot];
        }
    }
    else
    {
        // Status is in the lowest byte, then the first and second data byte: 0xB2, 7, 100 becomes
        // 0x6407B2.
        const std::uint32_t packed = static_cast<std::uint32_t>(event.mStatus) |
                                     static_cast<std::uint32_t>(event.mData1) << 8 |
                                     static_cast<std::uint32_t>(event.mData2) << 16;
        rejected = !AcceptMidiEvent(slot, handler, record, packed, event.mSampleOffset);
    }
    // A slot other than 0 with no instrument and no transition under way gets no events, but its
    // held notes were updated above, so a later note-off still finds its bit.
    if (slot != 0 && mSlotInstrumentIds[slot].load(std::memory_order_relaxed) == 0 &&
        (mSlotHost == nullptr || mSlotHost->GetTransitionKind() == 0))
    {
        return false;
    }
    const bool dropped =
        rejected || (current == 4 && !noteOff) || (noteOn && (current == 1 || current == 4));
    if (!dropped)
    {
        record.AppendInputEvent(event);
    }
    if (live && noteOn && current == 1)
    {
        MidiEventRecord deferred = event;
        deferred.mSampleOffset = 0;
        GetSlotQueues(slot).mDeferredMidiQueue.Push(deferred);
        *mode = 2;
    }
    // Tells the caller that the event was a note-on, also when the mode kept it out of the record.
    return noteOn;
}

void ProcessDataManager::TearDownOutputData(ProcessDataWithBuffers& record, std::uint32_t slot,
                                            PlugInHandler& handler) noexcept
{
    SlotQueues& queues = GetSlotQueues(slot);
    const ParameterDataRecord* list = record.mOutputData;
    for (std::int32_t i = 0; list != nullptr && i < record.mOutputDataCount; ++i)
    {
        const ParameterDataRecord& engineRecord = list[i];
        const ParamIdLookup lookup = GetParamIdFromEngineIndex(
            handler.GetInstrumentId(), slot, static_cast<std::int32_t>(engineRecord.mParameterId));
        if (!lookup.mOk)
        {
            KESTAVO_REALTIME_LOG(
                mOutputLimiter, "parameters", LogLevel::Error,
                "Audio Engine parameter not found on processor (ProcessorParamId =",
                engineRecord.mParameterId, ")");
            continue;
        }
        // The audio thread never takes heap memory: a block that finds no room is dropped and
        // counted, and the timer reports the count.
        void* copy = nullptr;
        // The checks are ordered so that a block is allocated only when an entry is free to carry
        // it; otherwise the block would be taken with no record to refer to it.
        if (!queues.mMessageOutputQueue.HasFreeEntry() ||
            engineRecord.mSize > OutputMessageArena::kMaxBlock ||
            (copy = queues.mMessageOutputQueue.Allocate(
                 static_cast<std::size_t>(engineRecord.mSize))) == nullptr)
        {
            mDroppedOutputMessages[slot].fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        if (engineRecord.mSize > 0 && engineRecord.mData != nullptr)
        {
            std::memcpy(copy, engineRecord.mData, static_cast<std::size_t>(engineRecord.mSize));
        }
        // The engine's index has been translated to the parameter id, and the record points to the
        // copy, so it no longer depends on the engine's buffer.
        queues.mMessageOutputQueue.Push(
            ParameterDataRecord{lookup.mId, 1, {0, 0, 0}, engineRecord.mSize, copy});
    }
    record.mOutputDataCount = 0;
}

void ProcessDataManager::TearDownOutputChanges(ProcessDataWithBuffers& record, std::uint32_t slot,
                                               PlugInHandler& handler) noexcept
{
    ParameterChange* list = record.mOutputParameterChanges;
    const std::int32_t count = list != nullptr ? record.mOutputParameterChangeCount : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ParameterChange& change = list[i];
        const ParamIdLookup lookup = GetParamIdFromEngineIndex(
            handler.GetInstrumentId(), slot, static_cast<std::int32_t>(change.mParameterId));
        if (!lookup.mOk)
        {
            KESTAVO_REALTIME_LOG(
                mOutputLimiter, "parameters", LogLevel::Error,
                "Audio Engine parameter not found on processor (ProcessorParamId =",
                change.mParameterId, ")");
            continue;
        }
        const ParameterDescriptors& descriptor =
            FindDescriptor(handler.GetInstrumentId(), lookup.mId);
        // Reverses CreateParameterPacket: the engine's value is brought back to the parameter's
        // own scale before it leaves the audio thread.
        const float value = handler.ScaleIProcessorValueToParam(
            descriptor, change.mValue, handler.GetPreProcessorStepCount(change.mParameterId));
        const ParameterChange delivered{lookup.mId, change.mSampleOffset, value};
        if (!AddParameterPacketOnOutputQueue(delivered, slot))
        {
            // The rest waits in the record until the timer has drained the slot.
            mOutputOverflow[slot].exchange(1, std::memory_order_acq_rel);
            // The failed change is kept together with those after it. With 10 changes and a
            // failure at index 4, entries 4 to 9 move to 0 to 5 and the count becomes 6. The
            // ranges can overlap, hence memmove.
            std::memmove(list, list + i,
                         static_cast<std::size_t>(count - i) * sizeof(ParameterChange));
            record.mOutputParameterChangeCount = count - i;
            return;
        }
        // The hardware controller shows the engine's own moves of these parameters.
        if (descriptor.HasFlag(ParamFlag::realtimemidi))
        {
            if (IHardwareOutputQueues* hardware = mHardwareQueues.load(std::memory_order_acquire))
            {
                static_cast<void>(hardware->AddParameterPacketOnAudioMidiOutputQueue(delivered));
            }
        }
    }
    record.mOutputParameterChangeCount = 0;
}

void ProcessDataManager::SendMidiToHost(ProcessDataWithBuffers& record, ProcessData& host,
                                        std::uint32_t slot) noexcept
{
    if (host.outputEvents == nullptr || !mMidiOutput.mEnabled || mMidiOutput.mMode == 0)
    {
        return;
    }
    OnOutputMidi(slot, record, host);
    const std::int32_t slotMode = mMidiOutput.mSlotModes[slot];
    // Mode 3 sends nothing, mode 1 sends from slot 0 alone, and a slot mode of 2 silences that
    // slot in any mode.
    if (mMidiOutput.mMode == 3 || (mMidiOutput.mMode == 1 && slot != 0) || slotMode == 2)
    {
        return;
    }
    // Mode 1, or a slot mode of 0, passes on what the engine was given; otherwise the events that
    // the engine produced are sent.
    const bool sendInput = mMidiOutput.mMode == 1 || slotMode == 0;
    const MidiEventRecord* list = sendInput ? record.mInputEvents : record.mOutputEvents;
    const std::int32_t count = sendInput ? record.mInputEventCount : record.mOutputEventCount;
    std::optional<std::uint16_t> channel;
    // A slot's own override wins over the general one, but slot 0 always uses the general one.
    // With neither set, the conversion receives an empty channel.
    if (slot != 0 && mMidiOutput.mSlotChannelOverrides[slot].has_value())
    {
        channel = *mMidiOutput.mSlotChannelOverrides[slot];
    }
    else if (mMidiOutput.mChannelOverride.has_value())
    {
        channel = *mMidiOutput.mChannelOverride;
    }
    for (std::int32_t i = 0; list != nullptr && i < count; ++i)
    {
        Event event{};
        if (ConvertToVst3Event(list[i], event, channel))
        {
            host.outputEvents->addEvent(event);
        }
    }
}

void ProcessDataManager::EchoNoteEvents(std::uint32_t slot, const MidiEventRecord* events,
                                        std::int32_t count) noexcept
{
    const std::optional<ParamId> noteBase =
        slot < kSlotCount ? mNoteBases[slot].Load() : std::nullopt;
    if (!noteBase.has_value())
    {
        return;
    }
    const ParamId base = *noteBase;
    for (std::int32_t i = 0; events != nullptr && i < count; ++i)
    {
        const MidiEventRecord& event = events[i];
        // Lets through note-off (0x80 to 0x8F) and note-on (0x90 to 0x9F) on every channel.
        if (event.mStatus < 0x80 || event.mStatus > 0x9F)
        {
            continue;
        }
        const std::uint32_t note = event.mData1 & 0x7F;
        const bool off = (event.mStatus & 0xF0) == 0x80 || event.mData2 == 0;
        // One entry per note, so the last event wins: note 60 switched on and off within a block
        // leaves just the value 0.
        NoteEchoEntry& entry = mNoteEcho[note];
        entry.mParameterId = static_cast<std::int32_t>(base + note);
        // The factor is 1 / 127, so velocity 127 becomes about 1 and velocity 64 about 0.504.
        entry.mValue = off ? 0.0f : event.mData2 * 0.007874016f;
        entry.mChannel = event.mStatus & 0x0F;
    }
}

void ProcessDataManager::EchoNotes(ProcessDataWithBuffers& record, std::uint32_t slot) noexcept
{
    const std::optional<ParamId> slot0Base = mSlot0NoteBase.Load();
    if (!slot0Base.has_value() || !mNoteBases[slot].Load().has_value())
    {
        return;
    }
    // The table is shared by all slots and blocks, so it must be cleared before each use or notes
    // from another slot would be reported again.
    for (NoteEchoEntry& entry : mNoteEcho)
    {
        entry.mParameterId = -1;
    }
    // Output events go first and input events second, so where both contain the same note the
    // input event decides the value.
    EchoNoteEvents(slot, record.mOutputEvents, record.mOutputEventCount);
    EchoNoteEvents(slot, record.mInputEvents, record.mInputEventCount);
    for (std::uint32_t note = 0; note < mNoteEcho.size(); ++note)
    {
        const NoteEchoEntry& entry = mNoteEcho[note];
        if (entry.mParameterId == -1) // internal ids have the top bit set: only -1 is "none"
        {
            continue;
        }
        AddParameterPacketOnOutputQueue(
            {static_cast<std::uint32_t>(entry.mParameterId), 0, entry.mValue}, slot);
        // Notes of the other slots are reported twice, under the slot's own ids and under slot 0's
        // ids. Both changes travel through this slot's output queue.
        if (slot != 0)
        {
            AddParameterPacketOnOutputQueue({*slot0Base + note, 0, entry.mValue}, slot);
        }
    }
}

// Second half of the block, run after the engine: delivers what it produced, gives back the input
// data and sends notes on. It reads the event lists filled by SetUpMidi, so it must come before
// the next set-up zeroes their counts.
bool ProcessDataManager::TearDownKestavoProcessData(ProcessDataWithBuffers& record,
                                                    ProcessData& host, std::uint32_t slot,
                                                    PlugInHandler& handler,
                                                    bool withOutputs) noexcept
{
    if (slot >= kSlotCount)
    {
        KESTAVO_REALTIME_LOG(mOutputLimiter, "process", LogLevel::Error,
                             "Wrong slot id in TearDownKestavoProcessData: ", slot);
        return false;
    }
    if (FindInstrumentParamDesc(handler.GetInstrumentId()) == nullptr)
    {
        KESTAVO_REALTIME_LOG(
            mOutputLimiter, "process", LogLevel::Error,
            "Wrong InstrumentId in TearDownKestavoProcessData: ", handler.GetInstrumentId());
        return false;
    }
    if (withOutputs)
    {
        TearDownOutputData(record, slot, handler);
        // While the overflow flag is up, the changes stay in the record untouched. Delivering them
        // now could put newer changes into the ring ahead of the waiting ones.
        if (mOutputOverflow[slot].load(std::memory_order_acquire) == 0)
        {
            TearDownOutputChanges(record, slot, handler);
        }
    }
    else
    {
        record.mOutputParameterChangeCount = 0;
    }

    SlotQueues& queues = GetSlotQueues(slot);
    for (std::int32_t i = 0; record.mInputData != nullptr && i < record.mInputDataCount; ++i)
    {
        // Freed by the timer on the message thread; a full ring would leak, so it holds as
        // many records as the input ring.
        queues.mMessageReturnQueue.Push(record.mInputData[i]);
    }
    record.mInputDataCount = 0;

    if (withOutputs && record.mFeedbackChannelCount > 0)
    {
        auto& streams = mFeedbackStreams[slot];
        // Too many channels means that none is pushed, since there is no stream for the extra
        // ones. A negative frame count is treated as 0.
        if (static_cast<std::size_t>(record.mFeedbackChannelCount) > streams.size())
        {
            KESTAVO_REALTIME_LOG_PLAIN(mFeedbackLimiter, "param", LogLevel::Error,
                                       "Too many feedback streams in the engine");
        }
        else
        {
            const auto frames = static_cast<std::size_t>(std::max(record.mFrameCount, 0));
            for (std::int32_t c = 0; c < record.mFeedbackChannelCount; ++c)
            {
                if (record.mFeedback != nullptr && record.mFeedback[c] != nullptr)
                {
                    streams[static_cast<std::size_t>(c)]->Push(record.mFeedback[c], frames);
                }
            }
        }
    }

    SendMidiToHost(record, host, slot);
    // Slot 0 echoes its notes even when its outputs are not collected.
    if (withOutputs || slot == 0)
    {
        EchoNotes(record, slot);
    }
    if (IHardwareOutputQueues* hardware = mHardwareQueues.load(std::memory_order_acquire))
    {
        // Comes last so that one wake-up covers all entries queued during the block, both the
        // notes forwarded in SetUpMidi and the parameter changes queued above.
        hardware->WakeOutputWorkerIfQueued();
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
