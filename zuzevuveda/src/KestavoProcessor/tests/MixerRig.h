/*
 * Wires a mixer, its process-data manager and a stub controller to the slots of `SlotsRig`, and
 * points a VST3 host record at buffers and lists owned by the rig. A test fills the inputs, calls
 * `Run` for one block and reads the outputs, or drives the mixer itself with `mHost` and `mState`.
 * The record holds raw pointers into the rig; the controller's mutex makes the rig impossible to
 * copy or move, so they stay valid.
 */
#pragma once
// The mixer over the fixture slots: a process-data manager with a controller answering from the
// fixture description, and a host block with stereo input and output.

#include "HostEventLists.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "ProbeEngine.h"
#include "SlotsRig.h"

#include <mutex>
#include <pluginterfaces/vst/ivstprocesscontext.h>

namespace Kestavo::HostTest
{
/** The slots' instrument is the rig's; values come from the descriptors. */
class RigController : public IProcessDataController
{
public:
    explicit RigController(std::int32_t instrumentId)
        : mInstrumentId(instrumentId)
    {
    }

    std::int32_t GetSlotInstrumentId(std::uint32_t slot) const override
    {
        // Slots 0 to 2 share the one instrument; from 3 on the answer is 0.
        return slot < 3 ? mInstrumentId : 0;
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        const InstrumentParamDesc* set = FindInstrumentParamDesc(mInstrumentId);
        // Returns a reference, so the fallback for an unknown instrument has to be a member and
        // not a temporary.
        return set != nullptr ? set->GetDescriptor(GetLocalParamId(id)) : mNone;
    }

    bool IsProcessingStarted() const override { return true; }

    std::optional<ParamId> GetMandatoryParamId(std::uint32_t, std::uint32_t) const override
    {
        return std::nullopt;
    }

    std::optional<ParamId> GetReservedInternalParamId(std::uint32_t, std::uint32_t) const override
    {
        return std::nullopt;
    }

    std::optional<float> GetParamFloatValue(ParamId) const override { return 0.0f; }

    void SetParamValue(ParamId id, const ParamValue& value, std::int32_t) override
    {
        // Guards the list against calls from several threads. A test that reads `mReceived` while
        // blocks are still running has to take the same mutex.
        std::lock_guard<std::mutex> lock(mMutex);
        // A value that is not a float is recorded as 0.0, so the entry shows that the call came
        // but not what it carried.
        mReceived.emplace_back(id, value.IsFloat() ? value.GetFloat() : 0.0f);
    }

    std::mutex mMutex;
    std::vector<std::pair<ParamId, float>> mReceived;

private:
    std::int32_t mInstrumentId;
    ParameterDescriptors mNone;
};

class MixerRig : public SlotsRig
{
public:
    explicit MixerRig(const std::vector<std::string>& modules, bool load = true,
                      IPerformanceManager* performance = nullptr)
        : SlotsRig(modules, load, performance)
        , mController(mInstrumentId)
        , mMixer(&mManager, &mData)
    {
        // The controller and the slot manager are handed over before any slot is set up.
        mData.SetUp(&mController, &mManager);
        mMixer.SetSampleRate(48000.0f, std::nullopt);
        for (std::uint32_t slot = 0; slot < mManager.GetSlotCount(); ++slot)
        {
            mData.SetUpSlot(slot);
        }
        // The pointer arrays go stale if a channel vector is ever resized, so `mIn` and `mOut`
        // must keep their size after this.
        for (std::size_t c = 0; c < 2; ++c)
        {
            mInPointers[c] = mIn[c].data();
            mOutPointers[c] = mOut[c].data();
        }
        mInputBus.numChannels = 2;
        mInputBus.channelBuffers32 = mInPointers;
        mOutputBus.numChannels = 2;
        mOutputBus.channelBuffers32 = mOutPointers;
        mHost.numInputs = 1;
        mHost.inputs = &mInputBus;
        mHost.numOutputs = 1;
        mHost.outputs = &mOutputBus;
        mHost.inputParameterChanges = &mChanges;
        mHost.inputEvents = &mEvents;
        mHost.outputEvents = &mOutputEvents;
        mContext.sampleRate = 48000.0;
        mContext.tempo = 120.0;
        mContext.state = Steinberg::Vst::ProcessContext::kTempoValid;
        mHost.processContext = &mContext;
    }

    // Runs while the mixer, the data manager and the base's slots all still exist, since members
    // are destroyed only after this body.
    ~MixerRig() { mData.ClearQueues(0, true); }

    /** One host block; outputs start at -1 so that untouched frames show. */
    bool Run(std::int32_t frames)
    {
        for (auto& channel : mOut)
        {
            std::fill(channel.begin(), channel.end(), -1.0f);
        }
        // Must not exceed the 8192 frames of the buffers; nothing here checks it.
        mHost.numSamples = frames;
        const bool result = mMixer.Process(mHost, mState);
        // Notes are played once: without this the next block would get them again. `mChanges` and
        // `mOutputEvents` are not cleared, so a test that runs several blocks has to do that
        // itself.
        mEvents.mEvents.clear();
        return result;
    }

    /** The probe engine behind a handler (the fixture modules build the same class). */
    static ProbeEngine& Engine(PlugInHandler& handler)
    {
        // Both casts are unchecked, so this is valid only for a handler whose engine really is a
        // `ProbeEngine`.
        return *static_cast<ProbeEngine*>(
            static_cast<Processor::IProcessor_V9*>(handler.GetProcessor()));
    }

    RigController mController;
    ProcessDataManager mData{ProcessDataManager::TimerMode::Manual};
    // Declared after `mData`, whose address its constructor takes: it is built later and destroyed
    // earlier.
    PlugInsMixer mMixer;
    SlotTransitionState mState;
    std::vector<std::vector<float>> mIn = {std::vector<float>(8192), std::vector<float>(8192)};
    std::vector<std::vector<float>> mOut = {std::vector<float>(8192), std::vector<float>(8192)};
    float* mInPointers[2] = {};
    float* mOutPointers[2] = {};
    Steinberg::Vst::AudioBusBuffers mInputBus{};
    Steinberg::Vst::AudioBusBuffers mOutputBus{};
    Steinberg::Vst::ProcessContext mContext{};
    Steinberg::Vst::ProcessData mHost{};
    ParameterChangeList mChanges;
    EventQueue mEvents;
    EventQueue mOutputEvents;
};
} // namespace Kestavo::HostTest
