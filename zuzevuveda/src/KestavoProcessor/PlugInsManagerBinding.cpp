// PlugInsManager: binding the instrument's parameters to a placed engine, pushing their values
// into it, and the engine-parameter polling of the slots.

#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessLog.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"

#include <algorithm>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
using namespace Processor;

namespace
{
// Parameters the description adds for its own use, which no engine knows: the last internal
// ones and the host-exposed ones just before the MIDI-controller helpers.
constexpr std::uint32_t kOwnInternalTail = 63;
// The test is index + 94 >= end, with no upper limit. With 500 parameters before the helpers, 406
// to 499 pass, and so do the helpers themselves from 500 on.
constexpr std::uint32_t kOwnVstBeforeHelpers = 94;
// Upper bound on the channels allocated per set for the warm-up block; an engine that reports more
// is handed 64.
constexpr std::int32_t kMaxWarmUpChannels = 64;

// An index missing from the engine's map reads as 0 steps, just like an entry that states 0, so
// callers cannot tell the two apart.
std::int32_t StepCountOf(const PlugInHandler& handler, std::int32_t engineIndex)
{
    const PlugInHandler::ParameterInfoMap& map = handler.GetParameterInfoMap(0);
    const auto found = map.find(engineIndex);
    return found == map.end() ? 0 : found->second.mStepCount;
}

// Records a binding only when it changes: descriptor sets are shared by every slot and read by
// the audio thread, and an engine of the same processor binds to the same indexes.
bool RecordBinding(InstrumentParamDesc& set, std::uint32_t localId,
                   std::optional<std::uint32_t> preProcessorIndex, std::int32_t engineIndex)
{
    // An empty preProcessorIndex means the caller has nothing to say about that side, so it does
    // not count as a difference. With engine 12 and pre-processor 5 recorded, a call with
    // (nullopt, 12) returns without writing, while (nullopt, 13) goes on to the setter.
    const ParameterDescriptors& current = set.GetDescriptor(localId);
    if (current.mEngineParamIndex == engineIndex &&
        (!preProcessorIndex.has_value() || current.mPreProcessorParamIndex == preProcessorIndex))
    {
        return true;
    }
    return set.SetDescriptorPlugInsBinding(localId, preProcessorIndex, engineIndex);
}

// Follows the same rule as RecordBinding: a descriptor that is already NotTransmitted is left
// alone, because the set is shared between slots and a repeated write would touch it for nothing.
bool MarkNotSent(InstrumentParamDesc& set, std::uint32_t localId)
{
    if (set.GetDescriptor(localId).mTransmission == ParamTransmission::NotTransmitted)
    {
        return true;
    }
    return set.SetShouldBeSentToEngine(localId);
}

// Internal local ids carry a marker bit that MakeInternalParamId does not take, so they are
// reduced to their list index first. A VST local id already is its list index.
ParamId MakeId(std::uint32_t slot, std::uint32_t localId)
{
    return IsInternalParamId(localId) ? MakeInternalParamId(slot, GetParamListIndex(localId))
                                      : MakeVstParamId(slot, localId);
}
} // namespace

// Brings a newly placed engine to the instrument's state in a fixed order: hold on, sounds-off
// pulse, name binding, poll lists, values, hold off, warm-up block. Binding has to precede the
// poll lists and the values, because both read the engine indexes it records in the descriptors.
// The result covers the sounds-off and the slot binding; a refused value push or the warm-up does
// not change it.
bool PlugInsManager::BindVst3AndEngineParameters(PluginSlot& place, bool variant,
                                                 std::uint32_t slot, std::int32_t instrumentId,
                                                 const BindingNotification& notification)
{
    // A place without an engine has nothing to bind and counts as success.
    if (!place.HasEngine())
    {
        return true;
    }
    InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        KESTAVO_PROCESS_LOG("parameters", LogLevel::Error, "no parameters for instrument ",
                            instrumentId);
        return false;
    }
    PlugInHandler& handler = *place.handler;

    // The hold parameter stays at 1 while the new engine takes its values.
    std::optional<ParameterDescriptors> hold;
    if (slot < kMaxSlots && mParametersModifier != nullptr)
    {
        if (const auto holdId = mParametersModifier->GetSlotHoldParamId(slot))
        {
            // The hold parameter is looked up by name in the new engine directly, since the slot's
            // general binding has not run yet at this point.
            const ParameterDescriptors& descriptor = set->GetDescriptor(GetLocalParamId(*holdId));
            const auto processorIndex = handler.FindParamIdByName(descriptor.processor_paramname);
            const auto preIndex =
                handler.FindPreProcessorParamIdByName(descriptor.processor_paramname);
            // If the engine knows the name on neither side, hold stays empty and the closing 0 is
            // skipped together with this 1.
            if (processorIndex.has_value() || preIndex.has_value())
            {
                // A copy is changed rather than the descriptor, so the indexes and the route found
                // here stay local to this call and the shared set is not written.
                hold = descriptor;
                if (processorIndex.has_value() && preIndex.has_value())
                {
                    hold->mEngineParamIndex = *processorIndex;
                    hold->mPreProcessorParamIndex = static_cast<std::uint32_t>(*preIndex);
                    hold->mTransmission = ParamTransmission::SharedByPreAndProcessor;
                }
                else if (processorIndex.has_value())
                {
                    hold->mEngineParamIndex = *processorIndex;
                    hold->mTransmission = ParamTransmission::Processor;
                }
                else
                {
                    // With no processor index, the pre-processor's index goes into
                    // mEngineParamIndex. InitBindingParamId fills the field the same way for
                    // parameters routed to the pre-processor.
                    hold->mEngineParamIndex = *preIndex;
                    hold->mTransmission = ParamTransmission::PreProcessor;
                }
                handler.SetParameter(*hold, 1.0f);
            }
        }
    }

    // Starts as true, so an instrument without this parameter, or an engine that does not know its
    // name, is not reported as a binding failure.
    bool soundsOff = true;
    if (const auto index = set->GetValueIndexByName("VST3_CtrlAllSoundsOff"))
    {
        const ParameterDescriptors& descriptor = set->GetDescriptor(*index);
        if (const auto engine = handler.FindParamIdByName(descriptor.processor_paramname))
        {
            // A descriptor that already has both indexes is used as it is. Otherwise the engine
            // index is recorded without a word about the pre-processor side.
            if (!descriptor.mPreProcessorParamIndex.has_value() || descriptor.mEngineParamIndex < 0)
            {
                soundsOff = RecordBinding(*set, *index, std::nullopt, *engine);
            }
            // Fetched after the binding, so the two calls below work with the index just recorded.
            const ParameterDescriptors& bound = set->GetDescriptor(*index);
            // The 1 followed by 0 forms a pulse: the engine is told to stop its sounds, and the
            // parameter is left at rest.
            handler.SetParameter(bound, 1.0f);
            handler.SetParameter(bound, 0.0f);
        }
    }

    const bool bound = BindSlotParameters(place, slot, instrumentId);
    // The lists depend on the processor, so an engine with the same processor id keeps those
    // already built. The slot check also guards the array index that follows it.
    if (slot < kMaxSlots && place.processorId != mPollLists[slot].mProcessorId)
    {
        BuildPollLists(slot, instrumentId, place.processorId, handler);
    }
    // Runs even when needsBinding was already clear or some parameter failed to bind; parameters
    // without an engine index are filtered out inside.
    PushSlotParameterValues(slot, instrumentId, handler, place.processorId, variant, notification);
    if (hold.has_value())
    {
        // Released after the pushed values, so the engine leaves the hold with its complete state.
        handler.SetParameter(*hold, 0.0f);
    }
    handler.ResetRebuffering();
    if (soundsOff && bound)
    {
        CLog::Log("parameters", LogLevel::Notice,
                  "[XML] Binding between vst3 and engine parameters OK");
    }
    else
    {
        CLog::Log("parameters", LogLevel::Error,
                  "[XML] Binding between vst3 and engine parameters FAILED for slot ", slot);
    }

    // The limit is exclusive: an engine whose block size equals kMaxBlockSize gets no warm-up, and
    // neither does one that reports zero or a negative size.
    const Info_V6& info = handler.GetInfo();
    if (handler.IsInitialized() && handler.GetProcessor() != nullptr && info.mBlockSize > 0 &&
        static_cast<std::uint32_t>(info.mBlockSize) < PlugInHandler::kMaxBlockSize)
    {
        // One silent block through the engine's first process entry warms its code paths up.
        const auto frames = static_cast<std::size_t>(info.mBlockSize);
        // Builds count silent channels and then a pointer list into them. The pointers are taken
        // after the store has its final size, because growing it later could move the channels. A
        // negative count gives an empty set.
        const auto channelSet = [frames](std::int32_t count, std::vector<std::vector<float>>& store,
                                         std::vector<float*>& pointers)
        {
            store.assign(static_cast<std::size_t>(std::clamp(count, 0, kMaxWarmUpChannels)),
                         std::vector<float>(frames, 0.0f));
            pointers.clear();
            for (auto& channel : store)
            {
                pointers.push_back(channel.data());
            }
        };
        // These vectors own the memory that data points to, so they have to live until Process
        // returns. What the engine writes into outputs and feedback is dropped.
        std::vector<std::vector<float>> inputs, outputs, feedback;
        std::vector<float*> inputPointers, outputPointers, feedbackPointers;
        channelSet(info.mInputChannelCount, inputs, inputPointers);
        channelSet(info.mOutputChannelCount, outputs, outputPointers);
        channelSet(info.mFeedbackChannelCount, feedback, feedbackPointers);
        KestavoProcessData data{};
        data.mOffline = 1;
        data.mSampleRate = mSampleRate;
        data.mHostTempo = 120.0f;
        data.mHostPlaying = 0;
        // An empty set is passed as a null pointer with a count of 0, not as the data pointer of
        // an empty vector.
        data.mInputs = inputPointers.empty() ? nullptr : inputPointers.data();
        data.mInputChannelCount = static_cast<std::int32_t>(inputPointers.size());
        data.mOutputs = outputPointers.empty() ? nullptr : outputPointers.data();
        data.mOutputChannelCount = static_cast<std::int32_t>(outputPointers.size());
        data.mFeedback = feedbackPointers.empty() ? nullptr : feedbackPointers.data();
        data.mFeedbackChannelCount = static_cast<std::int32_t>(feedbackPointers.size());
        data.mFrameCount = info.mBlockSize;
        // Calls the engine itself instead of going through the handler, with exactly one block of
        // the engine's own size.
        handler.GetProcessor()->Process(&data);
    }
    return soundsOff && bound;
}

// Binds the internal parameters and then the VST ones of the slot, once for each time needsBinding
// is set.
bool PlugInsManager::BindSlotParameters(PluginSlot& place, std::uint32_t slot,
                                        std::int32_t instrumentId)
{
    if (!place.needsBinding)
    {
        return true;
    }
    // Cleared before any work, so there is one attempt per flag: after a failed binding, the next
    // call returns true without trying again.
    place.needsBinding = false;
    InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return false;
    }
    bool result = true;
    const auto internalCount = static_cast<std::uint32_t>(set->GetInternalParamCount());
    for (std::uint32_t i = 0; i < internalCount; ++i)
    {
        const std::uint32_t localId = kInternalParamBit | i;
        // The call stands to the left of && on purpose. With result first, one failure would
        // short-circuit the rest and leave the remaining parameters unbound.
        result = InitBindingParamId(place, MakeId(slot, localId), slot, localId, *set) && result;
    }
    const auto vstCount = static_cast<std::uint32_t>(set->GetVstParamCount());
    for (std::uint32_t i = 0; i < vstCount; ++i)
    {
        result = InitBindingParamId(place, MakeId(slot, i), slot, i, *set) && result;
    }
    return result;
}

// Finds one parameter in the engine by name, records the indexes, registers its role in
// transitions and sends its initial value. True means bound or nothing to do for this engine;
// false means a parameter meant for it could not be bound or set.
bool PlugInsManager::InitBindingParamId(PluginSlot& place, ParamId id, std::uint32_t slot,
                                        std::uint32_t localId, InstrumentParamDesc& set)
{
    if (slot >= GetSlotCount())
    {
        CLog::Log("parameters", LogLevel::Error,
                  "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    const ParameterDescriptors& descriptor = set.GetDescriptor(localId);
    // Descriptors of another processor and those that are not sent count as success, so the slot's
    // result speaks of this engine's parameters alone.
    if (!place.HasEngine() || descriptor.mProcessorIndex != place.processorId ||
        descriptor.mTransmission == ParamTransmission::NotTransmitted)
    {
        return true;
    }
    const std::string& name = descriptor.processor_paramname;
    // A missing name is logged but does not fail the slot.
    if (name.empty())
    {
        CLog::Log("parameters", LogLevel::Error, "the parameter ", descriptor.name,
                  " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    if (name == "PresetLoading")
    {
        return MarkNotSent(set, localId);
    }

    PlugInHandler& handler = *place.handler;
    PrePlugInHandler* pre = GetPreProcessorHandler();
    // Taken by value before anything is recorded, so the rest of the method keeps to one route
    // even if the recording changes the descriptor.
    const ParamTransmission target = descriptor.mTransmission;
    std::optional<std::int32_t> processorIndex;
    std::optional<std::int32_t> preIndex;
    // A pre-processor parameter is looked up in the manager's pre-processor and nowhere else, so
    // without one it cannot be bound.
    if (target == ParamTransmission::PreProcessor)
    {
        if (pre == nullptr)
        {
            CLog::Log("internal", LogLevel::Error, "could not set bindinginfo of the descriptor ",
                      descriptor.name);
            return false;
        }
        preIndex = pre->FindPreProcessorParamIdByName(name);
    }
    else
    {
        // Other routes need the processor's index. A shared parameter asks the pre-processor as
        // well, and is bound on the processor alone when there is no pre-processor or it does not
        // know the name.
        processorIndex = handler.FindParamIdByName(name);
        if (target == ParamTransmission::SharedByPreAndProcessor && pre != nullptr)
        {
            preIndex = pre->FindPreProcessorParamIdByName(name);
            if (preIndex.has_value() && processorIndex.has_value())
            {
                handler.RegisterSharedParameter(*preIndex, *processorIndex);
            }
        }
    }
    // This is the index that ends up in mEngineParamIndex. A shared parameter found at
    // pre-processor 7 and processor 20 is recorded as (7, 20); one for the pre-processor alone at
    // 7 is recorded as (7, 7).
    const std::optional<std::int32_t> found =
        target == ParamTransmission::PreProcessor ? preIndex : processorIndex;
    if (!found.has_value())
    {
        // A shared descriptor that already holds both indexes passes this test and is judged below
        // like any other missing parameter.
        if (target == ParamTransmission::SharedByPreAndProcessor &&
            (!descriptor.mPreProcessorParamIndex.has_value() || descriptor.mEngineParamIndex == -1))
        {
            CLog::Log("parameters", LogLevel::Error, "param `", name,
                      "` with flag `SharedByPreAndProcessor` not found in the engine `",
                      handler.GetName(), "`. PreProcessorParamId is: `",
                      descriptor.mPreProcessorParamIndex.has_value()
                          ? std::to_string(*descriptor.mPreProcessorParamIndex)
                          : std::string("nullop"),
                      "`. ProcessorParamId is: `", descriptor.mEngineParamIndex, "`");
            return false;
        }
        const std::uint32_t index = GetParamListIndex(localId);
        bool own = false;
        if (IsInternalParamId(localId))
        {
            const auto count = static_cast<std::uint32_t>(set.GetInternalParamCount());
            // Written as an addition because the values are unsigned: count minus 63 would wrap
            // for a short list. With 200 internal parameters, index 137 gives 200 and passes,
            // while 136 gives 199 and does not.
            own = index + kOwnInternalTail >= count;
        }
        else
        {
            const auto end = set.HasFirstMIDICCHelperVstIndex()
                                 ? set.GetFirstMIDICCHelperVstIndex()
                                 : static_cast<std::uint32_t>(set.GetVstParamCount());
            own = index + kOwnVstBeforeHelpers >= end;
        }
        // The description's own parameters are expected to be missing from the engine: they are
        // marked once and reported as success. Another missing name is an error.
        if (own)
        {
            return MarkNotSent(set, localId);
        }
        CLog::Log("parameters", LogLevel::Error, "param `", name, "` not found in the engine `",
                  handler.GetName(), "`. Meaning VST not recognized");
        return false;
    }

    const std::optional<std::uint32_t> preBinding =
        preIndex.has_value() ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*preIndex))
                             : std::nullopt;
    if (!RecordBinding(set, localId, preBinding, *found))
    {
        CLog::Log("internal", LogLevel::Error, "could not set bindinginfo of the descriptor ",
                  descriptor.name);
        return false;
    }
    // From here on the descriptor carries the engine indexes.
    if (descriptor.send_to_prepro_during_transition)
    {
        // The pre-processor index is preferred; the engine index stands in when the descriptor has
        // none.
        handler.AddImmediatePreProcessorParameter(
            descriptor.mPreProcessorParamIndex.has_value()
                ? static_cast<std::int32_t>(*descriptor.mPreProcessorParamIndex)
                : descriptor.mEngineParamIndex);
    }
    if (descriptor.trigger_transition)
    {
        // Both indexes are registered when there are two. For a parameter routed to the
        // pre-processor alone, they come from the same lookup.
        handler.AddTransitionTriggerParameter(descriptor.mEngineParamIndex);
        if (descriptor.mPreProcessorParamIndex.has_value())
        {
            handler.AddTransitionTriggerParameter(
                static_cast<std::int32_t>(*descriptor.mPreProcessorParamIndex));
        }
    }

    // Tested after the binding and the registrations, so such a parameter can still be changed
    // later; it just gets no value here.
    if (descriptor.HasFlag(ParamFlag::ignoreonload))
    {
        return true; // the engine keeps its own initial value
    }
    if (descriptor.mDefaultValue.IsData())
    {
        std::int32_t size = static_cast<std::int32_t>(descriptor.mDefaultValue.GetSize());
        const void* data = descriptor.mDefaultValue.GetData();
        bool modified = false;
        // The description's default is the starting point and the modifier may replace size and
        // pointer. If it does not know the parameter, an empty block is sent, not the default.
        if (mParametersModifier != nullptr &&
            !mParametersModifier->GetParamData(id, size, data, modified))
        {
            size = 0;
            data = nullptr;
        }
        // Data for the pre-processor alone is bound but not sent here, and that counts as success.
        if (target == ParamTransmission::PreProcessor)
        {
            return true;
        }
        bool sent = handler.SetParameterData(
            static_cast<std::uint32_t>(descriptor.mEngineParamIndex), data, &size);
        // A shared parameter's data goes out twice, under the processor's index and then the
        // pre-processor's; the second send is dropped if the first failed.
        if (sent && preIndex.has_value())
        {
            sent = handler.SetParameterData(static_cast<std::uint32_t>(*preIndex), data, &size);
        }
        if (!sent)
        {
            CLog::Log("parameters", LogLevel::Warning, "set parameter data failed for param ",
                      descriptor.name, " param id ", id);
        }
        return sent;
    }

    float value = descriptor.mDefaultValue.GetFloat();
    // With a modifier present its value is required, and an unknown id fails the parameter. The
    // default serves only when there is no modifier.
    if (mParametersModifier != nullptr)
    {
        const std::optional<float> current = mParametersModifier->GetParamFloatValue(id);
        if (!current.has_value())
        {
            return false;
        }
        value = *current;
    }
    // The pre-processor handler builds the packet for its own parameters, but the value is still
    // set through the slot's handler.
    PlugInHandler& packetMaker =
        target == ParamTransmission::PreProcessor && pre != nullptr ? *pre : handler;
    ParameterChange packet{};
    const bool made = packetMaker.CreateParameterPacket(descriptor, value, &packet);
    if (made && handler.SetParameter(descriptor, packet.mValue))
    {
        return true;
    }
    CLog::Log("parameters", LogLevel::Warning, "set parameter failed for param ", descriptor.name,
              " param id ", id);
    return false;
}

// Collects the values first and then sends them, so the parameters modifier is read completely
// before the engine changes. The notification is called before collecting, between collecting and
// sending, and after sending; without a parameter set it is called just once. The variant flag
// selects the preset lists instead of the state lists.
void PlugInsManager::PushSlotParameterValues(std::uint32_t slot, std::int32_t instrumentId,
                                             PlugInHandler& handler, std::int32_t processorId,
                                             bool variant, const BindingNotification& notification)
{
    if (notification)
    {
        notification(slot, handler, variant);
    }
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    if (set == nullptr)
    {
        return;
    }
    const auto list = [set, variant](ParamSaveKind kind) -> const std::vector<ParamRef>&
    { return variant ? set->GetPresetSaveList(kind) : set->GetStateSaveList(kind); };
    // A negative engine index means the parameter was not bound. Index 0 is accepted here, whereas
    // BuildPollLists leaves it out.
    const auto sendable = [processorId](const ParameterDescriptors& descriptor)
    {
        return descriptor.mTransmission != ParamTransmission::NotTransmitted &&
               descriptor.mProcessorIndex == processorId && descriptor.mEngineParamIndex >= 0;
    };

    struct FloatValue
    {
        const ParameterDescriptors* mDescriptor;
        float mValue;
    };

    struct DataValue
    {
        std::uint32_t mEngineIndex;
        const void* mData;
        std::int32_t mSize;
    };

    std::vector<FloatValue> floats;
    std::vector<DataValue> data;
    const bool transitions = GetTransitionKind() != 0;

    for (const ParamSaveKind kind : {ParamSaveKind::Vst, ParamSaveKind::InternalFloat})
    {
        for (const ParamRef& entry : list(kind))
        {
            const ParameterDescriptors& descriptor = *entry.mDescriptor;
            if (!sendable(descriptor))
            {
                continue;
            }
            const ParamId id = kind == ParamSaveKind::Vst ? MakeVstParamId(slot, entry.mId)
                                                          : MakeInternalParamId(slot, entry.mId);
            bool modified = false;
            float value =
                descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
            if (mParametersModifier != nullptr)
            {
                value = mParametersModifier->GetParamValueAndModified(id, modified);
                if (value < 0.0f)
                {
                    continue; // unknown to the controller
                }
            }
            // Such a parameter is skipped while it is unmodified, but a transition kind other than
            // 0 sends it regardless.
            if (descriptor.HasFlag(ParamFlag::optimizeload) && !modified && !transitions)
            {
                continue;
            }
            // Starts as the unscaled value, so there is a defined number to send whatever the
            // scaling reports.
            float engineValue = value;
            handler.ScaleParamValueToIProcessor(descriptor, value,
                                                StepCountOf(handler, descriptor.mEngineParamIndex),
                                                &engineValue);
            floats.push_back({&descriptor, engineValue});
        }
    }
    for (const ParamRef& entry : list(ParamSaveKind::InternalData))
    {
        const ParameterDescriptors& descriptor = *entry.mDescriptor;
        if (!sendable(descriptor))
        {
            continue;
        }
        const ParamId id = MakeInternalParamId(slot, entry.mId);
        std::int32_t size = static_cast<std::int32_t>(descriptor.mDefaultValue.GetSize());
        const void* bytes = descriptor.mDefaultValue.GetData();
        bool modified = false;
        if (mParametersModifier != nullptr &&
            !mParametersModifier->GetParamData(id, size, bytes, modified))
        {
            continue;
        }
        // Keeps the pointer and not a copy: the bytes have to stay valid until the send loop
        // below, across one notification call.
        data.push_back({static_cast<std::uint32_t>(descriptor.mEngineParamIndex), bytes, size});
    }
    if (mParametersModifier != nullptr)
    {
        const SlotExtraValues extras = mParametersModifier->GetSlotExtraValues(slot);
        // Capped at three, whatever count is reported. The extras are appended last, so they win
        // over a value for the same parameter from the lists above.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(extras.mCount, 3); ++i)
        {
            const auto [id, value] = extras.mValues[i];
            const ParameterDescriptors& descriptor = set->GetDescriptor(GetLocalParamId(id));
            if (!sendable(descriptor))
            {
                continue;
            }
            float engineValue = value;
            handler.ScaleParamValueToIProcessor(descriptor, value,
                                                StepCountOf(handler, descriptor.mEngineParamIndex),
                                                &engineValue);
            floats.push_back({&descriptor, engineValue});
        }
    }

    if (notification)
    {
        notification(slot, handler, variant);
    }
    // Data blocks go to the engine before the float values.
    for (const DataValue& value : data)
    {
        handler.SetParameterData(value.mEngineIndex, value.mData, &value.mSize);
    }
    for (const FloatValue& value : floats)
    {
        handler.SetParameter(*value.mDescriptor, value.mValue);
    }
    if (notification)
    {
        notification(slot, handler, variant);
    }
}

// Takes the locks of all slots in index order, so two callers cannot block each other halfway. It
// may spin and yield, unlike PollEngineParameters, which gives up at once.
void PlugInsManager::AcquirePollLocks()
{
    for (std::atomic<std::int32_t>& lock : mPollLocks)
    {
        std::int32_t expected = 0;
        while (!lock.compare_exchange_strong(expected, 1))
        {
            // A failed exchange writes the value it found into expected. Without this reset the
            // next try would compare against 1 and take a lock that someone else holds.
            expected = 0;
            std::this_thread::yield();
        }
    }
}

void PlugInsManager::ReleasePollLocks()
{
    for (std::atomic<std::int32_t>& lock : mPollLocks)
    {
        lock.exchange(0);
    }
}

// Replaces one slot's lists and their reader copy while no poll or read can run. It allocates here
// so that polling does not have to.
void PlugInsManager::BuildPollLists(std::uint32_t slot, std::int32_t instrumentId,
                                    std::int32_t processorId, PlugInHandler& handler)
{
    if (slot >= kMaxSlots)
    {
        return;
    }
    const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
    PrePlugInHandler* pre = GetPreProcessorHandler();
    AcquirePollLocks();
    PollLists& lists = mPollLists[slot];
    // The old entries go first, so without a parameter set the slot ends up with empty lists under
    // the new processor id.
    lists = PollLists{};
    lists.mProcessorId = processorId;
    static const std::vector<ParamRef> kNone;
    for (const ParamRef& reference : set != nullptr ? set->GetEngineListeners() : kNone)
    {
        const ParameterDescriptors& descriptor = *reference.mDescriptor;
        // Index 0 is skipped along with the unbound ones.
        if (descriptor.mEngineParamIndex <= 0 || descriptor.mProcessorIndex != processorId)
        {
            continue;
        }
        PollEntry entry;
        entry.mParameterId = MakeId(slot, reference.mId);
        entry.mProcessorIndex = descriptor.mEngineParamIndex;
        entry.mIsData = descriptor.mDefaultValue.IsData();
        if (entry.mIsData)
        {
            std::int32_t size = static_cast<std::int32_t>(descriptor.mDefaultValue.GetSize());
            const void* bytes = descriptor.mDefaultValue.GetData();
            bool modified = false;
            if (mParametersModifier != nullptr &&
                !mParametersModifier->GetParamData(entry.mParameterId, size, bytes, modified))
            {
                size = 0;
            }
            // Polling does not grow this buffer, so it is sized now for the largest of 16 bytes,
            // the default and the current value. A default of 40 bytes with a current value of 100
            // gives 100.
            const auto capacity =
                std::max<std::size_t>({16, descriptor.mDefaultValue.GetSize(),
                                       static_cast<std::size_t>(std::max(size, 0))});
            entry.mData.assign(capacity, 0);
            if (size > 0 && bytes != nullptr)
            {
                std::copy_n(static_cast<const std::uint8_t*>(bytes), size, entry.mData.begin());
            }
            entry.mSize = std::max(size, 0);
        }
        else
        {
            entry.mFloat = descriptor.mDefaultValue.GetFloat();
            if (mParametersModifier != nullptr)
            {
                entry.mFloat = mParametersModifier->GetParamFloatValue(entry.mParameterId)
                                   .value_or(entry.mFloat);
            }
            entry.mSize = sizeof(float);
        }
        // The step count has to come from the side whose index mProcessorIndex holds, since the
        // two number their parameters separately.
        entry.mStepCount =
            descriptor.mTransmission == ParamTransmission::PreProcessor && pre != nullptr
                ? pre->GetPreProcessorStepCount(static_cast<std::uint32_t>(entry.mProcessorIndex))
                : StepCountOf(handler, entry.mProcessorIndex);
        // Parameters that are saved somewhere are polled at all times. The rest matter while the
        // slot is shown and go to the second list.
        const bool always = descriptor.HasFlag(ParamFlag::savedinstate) ||
                            descriptor.HasFlag(ParamFlag::savedinpreset) ||
                            descriptor.HasFlag(ParamFlag::savedinpreffile);
        (always ? lists.mAlways : lists.mShown).push_back(std::move(entry));
    }
    // The copy starts with the same entries in the same order, which lets ReadPolledValues match
    // them by position.
    mPollListsCopy[slot] = lists;
    ReleasePollLocks();
}

// Refreshes the entries in place. An entry the engine does not answer for keeps its last value and
// size.
bool PlugInsManager::PollEntries(std::vector<PollEntry>& entries, PlugInHandler& handler) noexcept
{
    for (PollEntry& entry : entries)
    {
        const auto index = static_cast<std::uint32_t>(entry.mProcessorIndex);
        if (entry.mIsData)
        {
            // The size goes in as the buffer's capacity and comes back as the engine's answer,
            // which is clamped so that mSize cannot exceed the buffer.
            std::int32_t size = static_cast<std::int32_t>(entry.mData.size());
            if (handler.GetParameterData(index, entry.mData.data(), &size))
            {
                entry.mSize = std::clamp(size, 0, static_cast<std::int32_t>(entry.mData.size()));
            }
        }
        else
        {
            float value = 0.0f;
            if (handler.GetParameter(index, &value))
            {
                entry.mFloat = value;
                entry.mSize = sizeof(float);
            }
        }
    }
    return true;
}

// Called from the mixer's block processing, so it tries the lock once and does not wait. On false
// the mixer keeps the slot's poll due and asks again in the next block.
bool PlugInsManager::PollEngineParameters(std::uint32_t slot) noexcept
{
    if (slot >= GetSlotCount())
    {
        return false;
    }
    PlugInHandler* handler = GetPlugInSlot(slot).handler.get();
    if (handler == nullptr)
    {
        return false;
    }
    std::int32_t expected = 0;
    if (!mPollLocks[slot].compare_exchange_strong(expected, 1))
    {
        return false;
    }
    PollLists& lists = mPollLists[slot];
    PollEntries(lists.mAlways, *handler);
    if (mParametersModifier != nullptr && mParametersModifier->IsSlotShownForPolling(slot))
    {
        PollEntries(lists.mShown, *handler);
    }
    // Raised after each completed poll, whether or not a value changed.
    mPollUpdated.exchange(1);
    mPollLocks[slot].exchange(0);
    return true;
}

// Copies the polled values under the slot's lock and calls visit after releasing it, so a slow
// callback does not make the audio side miss its polls.
void PlugInsManager::ReadPolledValues(std::uint32_t slot,
                                      const std::function<void(const PollEntry&)>& visit,
                                      bool includeShown)
{
    if (slot >= kMaxSlots)
    {
        return;
    }
    std::int32_t expected = 0;
    while (!mPollLocks[slot].compare_exchange_strong(expected, 1))
    {
        expected = 0;
        std::this_thread::yield();
    }
    PollLists& copy = mPollListsCopy[slot];
    const PollLists& source = mPollLists[slot];
    // Copies just the fields that polling changes; ids and step counts were set when the lists
    // were built. The shorter list limits the loop.
    const auto copyValues = [](std::vector<PollEntry>& to, const std::vector<PollEntry>& from)
    {
        for (std::size_t i = 0; i < to.size() && i < from.size(); ++i)
        {
            to[i].mFloat = from[i].mFloat;
            to[i].mSize = from[i].mSize;
            to[i].mData = from[i].mData;
        }
    };
    copyValues(copy.mAlways, source.mAlways);
    copyValues(copy.mShown, source.mShown);
    mPollLocks[slot].exchange(0);
    for (const PollEntry& entry : copy.mAlways)
    {
        visit(entry);
    }
    // The shown entries were copied above either way; the flag decides only whether they are
    // visited.
    if (!includeShown)
    {
        return;
    }
    for (const PollEntry& entry : copy.mShown)
    {
        visit(entry);
    }
}
} // namespace Kestavo::ZuzevuvEda
