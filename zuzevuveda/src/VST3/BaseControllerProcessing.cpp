// Processing: the buses and the processor host built once by InitProcessing, the host's set-up
// calls, and the audio entry with its slot transitions, silence rules and output clipper.
#include "CLog.h"
#include "KestavoProcessor/HostBlockSplitter.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/ScopedFlushDenormals.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/OutputClipper.h"
#include "VST3/PreviewStreamPlayer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/vstspeaker.h>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
using namespace Steinberg;
using namespace Steinberg::Vst;

// Frames handed to the mixer at once: what it takes, and what the in-place copies hold.
constexpr int32 kChunkFrames = PlugInsMixer::kMaxFrames;

/** A bus name widened character by character into the SDK's 128-character text. */
struct BusName
{
    explicit BusName(const char* text)
    {
        // The condition leaves room for the terminator: at most 127 characters are copied and a
        // longer name is cut.
        size_t i = 0;
        for (; text[i] != 0 && i + 1 < sizeof(mText) / sizeof(mText[0]); ++i)
        {
            // Plain char may be signed, so going through unsigned char keeps bytes of 0x80 and
            // above from turning into large 16-bit values.
            mText[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
        }
        mText[i] = 0;
    }

    String128 mText{};
};

// The caller passes its own __LINE__, so the log points to the step that failed and not to this
// helper.
void LogInitFailure(const char* what, int line)
{
    CLog::Log("init", LogLevel::Error, what, __FILE_NAME__, ":", line, " [ ",
              "Kestavo::ZuzevuvEda::BaseController::InitProcessing", " ] ");
}

/** The assertion line of a failed block, built on the stack: the audio thread never allocates. */
void LogProcessFailure(int line, std::string_view message, std::string_view detail) noexcept
{
    std::array<char, 512> text{};
    size_t used = 0;
    const auto append = [&](std::string_view part)
    {
        // Text that no longer fits is cut. With 500 characters used, a part of 40 adds 12, and
        // later parts add nothing.
        const size_t count = std::min(part.size(), text.size() - used);
        std::copy_n(part.data(), count, text.data() + used);
        used += count;
    };
    append("assert fail  => false\nat file : ");
    append(__FILE_NAME__);
    append(":");
    // Sixteen characters hold any 32-bit line number, whose longest form has 11, and std::to_chars
    // writes without allocating.
    std::array<char, 16> number{};
    const auto end = std::to_chars(number.data(), number.data() + number.size(), line).ptr;
    append(std::string_view(number.data(), static_cast<size_t>(end - number.data())));
    append("\n");
    append(message);
    append(detail);
    CLog::LogRealtime("internal", LogLevel::Error, std::string_view(text.data(), used));
}

// Writes zeros to each output channel that has a buffer. Null buses and null channels are passed
// over, so a host may leave some of them unconnected.
void SilenceOutputs(ProcessData& data) noexcept
{
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = data.outputs[bus];
        if (buffers.channelBuffers32 == nullptr)
        {
            continue;
        }
        for (int32 channel = 0; channel < buffers.numChannels; ++channel)
        {
            if (float* samples = buffers.channelBuffers32[channel])
            {
                std::fill_n(samples, data.numSamples, 0.0f);
            }
        }
    }
}
} // namespace

std::unique_ptr<ProcessDataManager> BaseController::CreateProcessDataManager()
{
    return std::make_unique<ProcessDataManager>();
}

// Declares the buses that do not depend on the engine. Input buses and the MIDI output follow in
// ReadSlot0EngineInfo, once the engine can say whether it has them.
void BaseController::AddBuses()
{
    addAudioOutput(BusName("Stereo Out").mText, SpeakerArr::kStereo);
    addEventInput(BusName("Midi In").mText, 16);
}

// Builds the processor host and connects its pieces. A failed Init or factory load is logged and
// makes the result false, but the remaining set-up still runs, so the members exist either way. It
// is meant to run once, since the buses are added to the component's lists on each call.
bool BaseController::InitProcessing()
{
    bool result = true;
    AddBuses();

    // The mixer reads the manager and the queues: it goes first and comes last.
    mMixer.reset();
    // A plain pointer to the manager that the next line destroys, so it is cleared first and set
    // again once the new manager and the mixer exist.
    mSlotHost = nullptr;
    mPlugInsManager = std::make_unique<PlugInsManager>();
    mProcessDataManager = CreateProcessDataManager();
    mMixer = std::make_unique<PlugInsMixer>(mPlugInsManager.get(), mProcessDataManager.get());
    mMixer->SetStatisticsSink(&GetEngineTimingSink());
    mSlotHost = mPlugInsManager.get();
    // Unlike the manager and the mixer, an existing preview player is kept.
    if (SupportsPreviewStreaming() && mPreviewPlayer == nullptr)
    {
        mPreviewPlayer = std::make_unique<PreviewStreamPlayer>(CreatePreviewStreamSource());
    }

    if (PolyLimiter* limiter = GetPolyLimiter(0))
    {
        limiter->SetPolyphony(static_cast<uint32_t>(kOwnInstrumentId), false);
    }

    mPlugInsManager->SetMainInstrumentId(GetSlotInstrumentId(0));
    if (!mPlugInsManager->Init(this, &GetEngineTimingSink()))
    {
        result = false;
        LogInitFailure("mPlugInsManager->Init(this) failed: ", __LINE__);
    }
    const auto loadStart = std::chrono::steady_clock::now();
    if (!mPlugInsManager->LoadPlugInsFactories())
    {
        result = false;
        LogInitFailure("mPlugInsManager->LoadPlugInsFactories() failed: ", __LINE__);
    }
    else
    {
        // The time is measured and reported for a successful load; a failed one leaves just the
        // log line.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - loadStart);
        GetEngineTimingSink().ReportValue("Audio Engine Creation", "ms",
                                          static_cast<float>(elapsed.count()));
    }

    CopyEngineCacheSettings();
    // The cast gives null when there is no MIDI output manager or when it does not offer the
    // hardware queues, so SetUp receives a null pointer in both cases.
    mProcessDataManager->SetUp(this, mPlugInsManager.get(),
                               dynamic_cast<IHardwareOutputQueues*>(mOutputMidiManager.get()));
    if (const auto cpu = GetReservedInternalParamId(6, 0))
    {
        mMixer->SetLoadParameterId(*cpu);
    }

    // Slot 0 is held while its engine's description is read, so the lock and the unlock must stay
    // a pair around that call.
    mPlugInsManager->LockSlotFromUI(true, 0);
    ReadSlot0EngineInfo();
    mPlugInsManager->LockSlotFromUI(false, 0);
    return result;
}

// Hands the settings of slot 0's engine cache to the manager: the two counts for each processor
// id, the total, and how engines are exchanged. Without a cache the manager keeps the settings it
// has.
void BaseController::CopyEngineCacheSettings()
{
    const EngineCache* cache = mSlotActions[0].mEngineCache.get();
    if (cache == nullptr)
    {
        return;
    }
    PlugInsManager::CacheSettings settings;
    for (const auto& [processorId, entry] : cache->GetEntries())
    {
        settings[processorId] = {entry.mLowerCount, entry.mUpperCount};
    }
    mPlugInsManager->SetCacheSettings(std::move(settings), cache->GetTotalMaxCount());
    // StartRequestedTransitions reads this kind at every chunk: 0 starts no exchange, and 3 leaves
    // the mode to be chosen from the number of slots.
    mPlugInsManager->SetTransitionKind(static_cast<uint32_t>(cache->GetTransitionKind()));
    mPlugInsManager->SetSmoothTransition(cache->GetWaitForAsyncLoad());
}

// Takes from the playing engine what the host has to know: the sample rate range and the further
// buses. It expects both managers to exist and slot 0 to be locked by the caller. Without an
// engine the method changes nothing.
void BaseController::ReadSlot0EngineInfo()
{
    PlugInHandler* handler = mPlugInsManager->GetPlayingHandler(0);
    if (handler == nullptr)
    {
        return;
    }
    const Processor::Info_V6& info = handler->GetInfo();
    // The rate is not known yet, hence 0; SetupProcessing sets the same count again with the real
    // rate. A negative count is raised to 0, since the unsigned cast would make it huge.
    mProcessDataManager->SetFeedbackStreamCount(
        0, static_cast<uint32_t>(std::max(info.mFeedbackChannelCount, 0)), 0.0f);
    mSampleRateMinimum = info.mMinSampleRate;
    mSampleRateMaximum = info.mMaxSampleRate;
    CLog::Log("init", LogLevel::Info, "Engine sample rates ",
              static_cast<int64_t>(mSampleRateMinimum), " to ",
              static_cast<int64_t>(mSampleRateMaximum), " Hz");
    // Pending until a standalone application attaches.
    mStandalone.SendSampleRateRangeToHost();

    // Declaring an audio input has two effects in process: the chunks pass that bus on to the
    // engines, and blocks are no longer skipped as resting.
    if (info.mInputChannelCount > 0)
    {
        addAudioInput(BusName("Stereo In").mText, SpeakerArr::kStereo);
    }
    if (info.mSideChainChannelCount > 0)
    {
        // The condition groups as (VST2 wrapper, or standalone without a stereo input) ? kMain :
        // kAux. A standalone application with a stereo input therefore gets the side chain as an
        // auxiliary bus.
        const BusType type =
            IsVST2WrapperHost() || (IsStandaloneHost() && info.mInputChannelCount <= 0) ? kMain
                                                                                        : kAux;
        addAudioInput(BusName("Sidechain").mText,
                      IsAAXHost() ? SpeakerArr::kMono : SpeakerArr::kStereo, type);
    }
    if (info.mOutputEventsInRecord != 0)
    {
        addEventOutput(BusName("Midi Out").mText, 0);
    }
}

// Binds the parameters of the engine in a slot and sets up the slot's data. An unknown slot, an
// empty one or one without an engine gives false. RebindSlotEngine is close to this, but also
// pushes the current values and reports true for an empty slot.
bool BaseController::StartSlotProcessing(uint32_t slot)
{
    if (mPlugInsManager == nullptr || slot >= mPlugInsManager->GetSlotCount())
    {
        return false;
    }
    const int32_t instrumentId = GetSlotInstrumentId(slot);
    PluginSlot& place = mPlugInsManager->GetPlugInSlot(slot);
    if (instrumentId == 0 || !place.HasEngine())
    {
        return false;
    }
    const bool bound =
        mPlugInsManager->BindVst3AndEngineParameters(place, false, slot, instrumentId);
    if (mProcessDataManager != nullptr)
    {
        mProcessDataManager->SetUpSlot(slot);
    }
    return bound;
}

// Exceptions must not cross the plug-in interface into the host, so they are logged and become
// kResultFalse here.
tresult PLUGIN_API BaseController::setupProcessing(ProcessSetup& setup)
{
    try
    {
        return SetupProcessing(setup);
    }
    catch (const std::exception& error)
    {
        CLog::Log("init", LogLevel::Error, "setupProcessing failed: ", error.what());
    }
    catch (...)
    {
        CLog::Log("init", LogLevel::Error, "setupProcessing failed");
    }
    return kResultFalse;
}

// Takes over the host's rate and block size. An unsupported sample format makes the result false
// and leaves processSetup as it was, but the rest is still prepared. The engines get a rate
// clamped to their own range.
tresult BaseController::SetupProcessing(ProcessSetup& setup)
{
    CLog::Log("init", LogLevel::Notice, __FILE_NAME__, ":", __LINE__, " [setupProcessing] ");
    tresult result = kResultOk;
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    {
        result = kResultFalse;
        CLog::Log("init", LogLevel::Error, "AudioEffect::setupProcessing failed ");
    }
    else
    {
        processSetup = setup;
    }

    auto rate = static_cast<float>(setup.sampleRate);
    if (rate >= mSampleRateMinimum && rate <= mSampleRateMaximum)
    {
        // ProcessChunk reads this flag and silences the output while the host's rate is outside
        // the engines' range.
        mSampleRateSupported.store(true);
    }
    else if (mSampleRateSupported.exchange(false))
    {
        PostEngineEvent(PostMessageToMessageQueue::kUnsupportedSampleRate, 3, 0.0f);
    }
    // Unordered rates (NaN) fall to the minimum.
    rate = std::isnan(rate) ? mSampleRateMinimum
                            : std::clamp(rate, mSampleRateMinimum, mSampleRateMaximum);

    if (mMixer != nullptr)
    {
        std::optional<uint32_t> blockSize;
        if (IsStandaloneHost() && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock <= 4095)
        {
            blockSize = static_cast<uint32_t>(setup.maxSamplesPerBlock);
        }
        // Kept until the component is active: setActive applies it, or the lines below do at once
        // if it already is. A later call before activation replaces it.
        mPendingMixerSetUp = MixerSetUp{rate, blockSize};
        if (mActive)
        {
            ApplyMixerSetUp();
        }
    }
    else
    {
        CLog::Log("init", LogLevel::Error, "No plugin mixer at this stage ");
    }

    if (mPreviewPlayer != nullptr)
    {
        mPreviewPlayer->Prepare(setup.maxSamplesPerBlock);
    }

    if (mProcessDataManager != nullptr)
    {
        for (uint32_t slot = 0; slot < ProcessDataManager::kSlotCount; ++slot)
        {
            // The number of streams stays as it is; the call is there to give each slot the new
            // rate.
            mProcessDataManager->SetFeedbackStreamCount(
                slot, static_cast<uint32_t>(mProcessDataManager->GetFeedbackStreams(slot).size()),
                rate);
        }
    }

    // The copies hold one mixer chunk at least, so a host that sends more frames than it
    // announced is cut into chunks that still fit.
    const size_t copyFrames = static_cast<size_t>(
        std::max<int32>(std::max<int32>(setup.maxSamplesPerBlock, 0), kChunkFrames));
    for (std::vector<float>& copy : mInputCopies)
    {
        // Allocated here so that the audio thread need not do it: ProcessChunk copies into these
        // buffers and checks that the chunk fits.
        copy.assign(copyFrames, 0.0f);
    }
    // Display streams follow the rate; a description error in one slot leaves the others bound.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        try
        {
            BindSlotStreams(GetSlotProcessorId(slot), slot);
        }
        catch (const std::exception& error)
        {
            CLog::Log("parameters", LogLevel::Error, error.what());
        }
    }

    // Steps per frame, both from a gain of 1 towards 0. At 48000 Hz the fast one is 200 / 48000,
    // about 0.0042, which takes 240 frames or 5 ms; the slow one takes 96000 frames or 2 s.
    mFastFadeStep = 200.0f / rate;
    mSlowFadeStep = 0.5f / rate;
    mTransitionState.fadeStepA = mFastFadeStep;
    mTransitionState.fadeStepB = mSlowFadeStep;
    return result;
}

void BaseController::ApplyMixerSetUp()
{
    if (mMixer != nullptr && mPendingMixerSetUp.has_value())
    {
        mMixer->SetSampleRate(mPendingMixerSetUp->mSampleRate, mPendingMixerSetUp->mMaxBlockSize);
    }
    // Cleared after use, so activating again without a new set-up does not configure the mixer
    // twice.
    mPendingMixerSetUp.reset();
}

// The latency is that of slot 0's playing engine. Engines with an older record are not asked;
// their block size is reported instead. Without an engine the answer is 0, and negative figures
// become 0.
uint32 PLUGIN_API BaseController::getLatencySamples()
{
    if (mPlugInsManager == nullptr)
    {
        return 0;
    }
    PlugInHandler* handler = mPlugInsManager->GetPlayingHandler(0);
    if (handler == nullptr)
    {
        return 0;
    }
    const Processor::Info_V6& info = handler->GetInfo();
    // The version has to be tested before the cast: a static_cast to the newer interface is valid
    // only for an engine that really implements it.
    if (info.mInfoVersion >= 4 && handler->GetProcessor() != nullptr)
    {
        // Engines of record version 4 and above implement the latency query.
        const int32_t latency =
            static_cast<Processor::IProcessor_V4*>(handler->GetProcessor())->GetLatency();
        return static_cast<uint32>(std::max(latency, 0));
    }
    return static_cast<uint32>(std::max(info.mBlockSize, 0));
}

// Accepts or refuses a layout without changing the buses. Only the first bus of each direction is
// examined, so a mono side chain behind a stereo input passes, and a direction with no buses is
// accepted.
tresult PLUGIN_API BaseController::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                      SpeakerArrangement* outputs, int32 numOuts)
{
    const auto isStereo = [](SpeakerArrangement* list, int32 count)
    {
        return count == 0 ||
               (list != nullptr && count > 0 && SpeakerArr::getChannelCount(list[0]) == 2);
    };
    return isStereo(inputs, numIns) && isStereo(outputs, numOuts) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    mActive = state != 0;
    // Forgets the transport, so the first block after a change of state goes through the engines
    // in full and cannot be skipped as resting.
    mLastTransport = {};
    if (mActive)
    {
        ApplyMixerSetUp();
    }
    if (mMixer != nullptr)
    {
        mMixer->SetSlotThreadEnabled(state != 0);
    }
    if (state == 0)
    {
        // An interrupted exchange ends here: the message thread releases what it left behind.
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        {
            // The audio side's own records go back to idle, so that no half-finished fade
            // continues at the next activation.
            mTransitionState.state[slot] = 0;
            mTransitionState.fadeState[slot] = 0;
            SlotTransition& transition = mEngineSwap.Transition(slot);
            transition.mFadeState.store(0);
            if (transition.mSwapState.load() != 0)
            {
                // State 3 is what FinishTransitions sets for a completed exchange, so a pending or
                // running one is handed over in the same way. A slot without an exchange stays at
                // 0.
                transition.mSwapState.store(3);
            }
        }
    }
    else if (IsAAXHost() && mPanicId != kNoParam)
    {
        // Sent as a pulse, 1 and then 0, so the parameter does not stay on.
        SetParamValue(ChangeSource::kController, mPanicId, ParamValue(1.0f));
        SetParamValue(ChangeSource::kController, mPanicId, ParamValue(0.0f));
    }
    if (state != 0)
    {
        const ScopedMessageThreadAccess access;
        NotifyHostOfPendingValues();
    }
    return kResultOk;
}

// Nothing to do here: starting and stopping are handled in setActive.
tresult PLUGIN_API BaseController::setProcessing(TBool /*state*/)
{
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getProcessContextRequirements()
{
    using Requirements = IProcessContextRequirements::Flags;
    // Tempo and transport state are also needed by TransportOf, whose result decides whether a
    // resting block may be skipped.
    return Requirements::kNeedProjectTimeMusic | Requirements::kNeedBarPositionMusic |
           Requirements::kNeedCycleMusic | Requirements::kNeedTimeSignature |
           Requirements::kNeedTempo | Requirements::kNeedTransportState;
}

// The audio entry. A block with frames and outputs is first offered to ProcessRestingBlock; if
// that declines, it is cut into chunks for ProcessChunk. A block without frames or outputs just
// delivers its parameter changes. Preview sound is added after the engines, and the clipper comes
// last so that it covers both.
tresult PLUGIN_API BaseController::process(ProcessData& data)
{
    // Lives until the method returns, so it covers the engines, the preview player and the clipper
    // alike.
    const ScopedFlushDenormals denormals;
    mProcessCalled.store(true);
    mProcessingStarted.store(true);
    try
    {
        const bool hasOutput = data.numOutputs > 0 && data.outputs != nullptr;
        // Returning here leaves out the preview and the clipper, which is possible because a
        // skipped block is all zeros and is refused while the preview plays.
        if (data.numSamples > 0 && hasOutput && ProcessRestingBlock(data))
        {
            return kResultOk;
        }
        if (data.numSamples > 0 && hasOutput)
        {
            const bool played = mSplitter->Process(
                data, [this](ProcessData& chunk) { return ProcessChunk(chunk); }, kChunkFrames);
            // A resting block later needs the transport the engines saw last.
            mLastTransport = played ? TransportOf(data) : BlockTransport{};
        }
        else
        {
            // VST3 hosts may call process without audio just to pass on parameter changes, and
            // these must reach the engines all the same.
            FlushParameterChanges(data);
        }
        ReportNoteActivity(data);
        if (mPreviewPlayer != nullptr && hasOutput && data.numSamples > 0 &&
            data.outputs[0].channelBuffers32 != nullptr)
        {
            // Added to the finished output, so the preview is heard even when ProcessChunk has
            // silenced the engines.
            mPreviewPlayer->MixInto(data.outputs[0].channelBuffers32, data.outputs[0].numChannels,
                                    data.numSamples);
        }
        SoftClipOutputs(data);
        return kResultOk;
    }
    catch (const std::exception& error)
    {
        LogProcessFailure(__LINE__, "Error in BaseController process : ", error.what());
    }
    catch (...)
    {
        LogProcessFailure(__LINE__, "Unknown error in BaseController process", "");
    }
    // After a failure the buffers may hold a partly written block, so the clipper runs on them too
    // before the failure is returned.
    SoftClipOutputs(data);
    return kResultFalse;
}

// Condenses the host's context to what is compared between blocks. A tempo the host does not mark
// as valid is stored as 0, so leftover numbers in that field do not look like a tempo change.
BaseController::BlockTransport BaseController::TransportOf(const ProcessData& data) noexcept
{
    BlockTransport transport;
    transport.mKnown = true;
    if (const ProcessContext* context = data.processContext)
    {
        transport.mPlaying = (context->state & ProcessContext::kPlaying) != 0;
        transport.mTempo =
            (context->state & ProcessContext::kTempoValid) != 0 ? context->tempo : 0.0;
        transport.mSampleRate = context->sampleRate;
    }
    return transport;
}

// Tries to answer a block with silence without running the engines. It returns false, leaving the
// block to the normal path, as soon as something could make or change sound: events, parameter
// changes, an audio input, a playing preview, a changed transport or a running exchange. The mixer
// has the last word.
bool BaseController::ProcessRestingBlock(ProcessData& data) noexcept
{
    // The block goes to the mixer whole, not through the splitter, so one longer than a chunk must
    // be refused.
    if (!mRestingBlocksSkipped || !mLastTransport.mKnown || mMixer == nullptr ||
        mPlugInsManager == nullptr || data.numSamples > kChunkFrames || audioInputs.size() != 0 ||
        mRestoringState.load() || !mInitialized.load() || !mSampleRateSupported.load())
    {
        return false;
    }
    if ((data.inputEvents != nullptr && data.inputEvents->getEventCount() > 0) ||
        (data.inputParameterChanges != nullptr &&
         data.inputParameterChanges->getParameterCount() > 0) ||
        (mPreviewPlayer != nullptr && mPreviewPlayer->IsPlaying()))
    {
        return false;
    }
    const BlockTransport transport = TransportOf(data);
    if (transport.mPlaying != mLastTransport.mPlaying ||
        transport.mTempo != mLastTransport.mTempo ||
        transport.mSampleRate != mLastTransport.mSampleRate)
    {
        return false;
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        const SlotTransition& transition = mEngineSwap.Transition(slot);
        const int32_t fade = transition.mFadeState.load();
        const int32_t swap = transition.mSwapState.load();
        // States 1 and 2 are an exchange requested and one under way, and both need the normal
        // path to advance. State 3 is finished on the audio side and does not stand in the way.
        if (fade == 1 || fade == 2 || swap == 1 || swap == 2)
        {
            return false;
        }
    }
    // Input buses beyond the declared ones (none) are not the engines', as in ProcessChunk.
    const int32 hostInputs = data.numInputs;
    data.numInputs = 0;
    const bool skipped = mMixer->ProcessRestingBlock(data, mTransitionState);
    // The structure belongs to the host, so its bus count is put back before either outcome is
    // returned.
    data.numInputs = hostInputs;
    if (!skipped)
    {
        return false;
    }
    SilenceOutputs(data);
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        AudioBusBuffers& buffers = data.outputs[bus];
        const int32 channels = std::clamp(buffers.numChannels, 0, 63);
        // Sets one bit per silent channel: two channels give (1 << 2) - 1 = 3. The cap of 63 keeps
        // the shift below the 64 bits of the type, where it would be undefined.
        buffers.silenceFlags = (uint64{1} << channels) - 1;
    }
    return true;
}

// Runs the engines on one chunk: it separates input from output, starts requested exchanges,
// mixes, advances the fades and then restores the host's structure. It returns whether the mixer
// played, which process uses to decide if the transport is worth remembering.
bool BaseController::ProcessChunk(ProcessData& data) noexcept
{
    // Hosts that process in place hand the same buffer as input and output: the engines read a
    // copy of the input, so writing the output does not change what they read.
    AudioBusBuffers* input = data.numInputs > 0 ? data.inputs : nullptr;
    Sample32** hostPointers = nullptr;
    if (input != nullptr && input->channelBuffers32 != nullptr && input->numChannels <= 2 &&
        data.numOutputs > 0 && data.outputs[0].channelBuffers32 != nullptr)
    {
        const int32 channels = std::min(input->numChannels, data.outputs[0].numChannels);
        bool copied = false;
        for (int32 c = 0; c < channels; ++c)
        {
            float* in = input->channelBuffers32[c];
            std::vector<float>& copy = mInputCopies[static_cast<size_t>(c)];
            // Compared channel by channel, since a host may share one buffer and not the other.
            // The size test keeps a chunk that is too long from overrunning the copy.
            if (in != nullptr && in == data.outputs[0].channelBuffers32[c] &&
                static_cast<size_t>(data.numSamples) <= copy.size())
            {
                std::copy_n(in, data.numSamples, copy.data());
                mInputPointers[static_cast<size_t>(c)] = copy.data();
                copied = true;
            }
            else
            {
                // A channel that is not shared keeps the host's pointer, so the table that
                // replaces the host's can mix copied and original channels.
                mInputPointers[static_cast<size_t>(c)] = in;
            }
        }
        if (copied)
        {
            hostPointers = input->channelBuffers32;
            input->channelBuffers32 = mInputPointers.data();
        }
    }

    // Input buses beyond the declared ones (an instrument declares none) are not the engines'.
    const int32 hostInputs = data.numInputs;
    data.numInputs = std::min(hostInputs, static_cast<int32>(audioInputs.size()));
    bool played = false;
    if (mMixer != nullptr && mPlugInsManager != nullptr)
    {
        // While a state is being restored the engines are left alone, and the chunk falls through
        // to the silence below.
        if (!mRestoringState.load())
        {
            mTransitionState.hostKind = static_cast<uint32_t>(mHostKind);
            const auto multiCore = GetMandatoryParamId(18, 0);
            // Read from the processing side's mirror of the parameter. A missing parameter or data
            // manager switches the extra thread off.
            mTransitionState.useSlotThread =
                multiCore && mProcessDataManager != nullptr &&
                        mProcessDataManager->GetMirror(*multiCore) > 0.5f
                    ? 1
                    : 0;
            mTransitionState.smoothTransition = mPlugInsManager->IsSmoothTransition() ? 1 : 0;
            // Requests are picked up before mixing so that they take effect in this chunk, and the
            // fades move on afterwards by the frames just played.
            StartRequestedTransitions();
            played = mMixer->Process(data, mTransitionState);
            FinishTransitions(data.numSamples);
            mEnginesAudible.store(played);
        }
    }
    // Without a processor host (no description) the block is silent too: never the host's bytes.
    if (!(played && mInitialized.load() && mSampleRateSupported.load()))
    {
        SilenceOutputs(data);
    }

    data.numInputs = hostInputs;
    if (hostPointers != nullptr)
    {
        // Gives the host its own channel table back; the replacement points into this object and
        // would be wrong for the host to keep using.
        input->channelBuffers32 = hostPointers;
    }
    mInputPointers = {};
    return played;
}

// Picks up what the message thread asked for through the slot's atomics. In both the fade and the
// swap state 1 is requested, 2 is running and 3 is finished. This method moves 1 to 2, and
// FinishTransitions moves 2 to 3.
void BaseController::StartRequestedTransitions() noexcept
{
    SlotTransitionState& state = mTransitionState;
    const uint32_t kind = mPlugInsManager->GetTransitionKind();
    if (kind == 0)
    {
        state.mode = 0;
    }
    else if (kind != 3)
    {
        state.mode = kind;
    }
    const uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        SlotTransition& transition = mEngineSwap.Transition(slot);
        if (transition.mFadeState.load() == 1)
        {
            // A fade-out the message thread asks for is always the fast one.
            transition.mFadeState.store(2);
            // The gain starts at 1 only if no fade is running; resetting it in the middle of one
            // would make the level jump up.
            if (state.fadeState[slot] == 0)
            {
                state.gain[slot] = 1.0f;
            }
            state.fadeState[slot] = 1;
        }
        if (kind == 0 || transition.mSwapState.load() != 1)
        {
            continue;
        }
        if (state.state[slot] != 0)
        {
            // A transition still runs there: it is shortened, and the request waits for it.
            if (state.fadeState[slot] == 0)
            {
                state.gain[slot] = 1.0f;
            }
            // The swap state stays at 1, so the request is tried again at each chunk until
            // FinishTransitions has ended the older exchange.
            state.fadeState[slot] = 1;
            continue;
        }
        if (kind == 3)
        {
            // Kind 3 chooses when an exchange begins: mode 2 with one or two slots, mode 1 with
            // more.
            state.mode = slots <= 2 ? 2 : 1;
        }
        // If the mixer declines, nothing is recorded and the request remains for the next chunk.
        // The processor ids are moved on before state 2 is stored, so a thread that sees 2 also
        // sees the new ids.
        if (mMixer->BeginSlotTransition(slot, state))
        {
            transition.mPreviousProcessorId = transition.mCurrentProcessorId;
            transition.mCurrentProcessorId = transition.mNextProcessorId;
            transition.mSwapState.store(2);
            OnSlotEngineChanged(slot);
        }
    }
}

// Advances the fades by the chunk's length and closes those whose gain has reached 0.
void BaseController::FinishTransitions(int32_t frames) noexcept
{
    SlotTransitionState& state = mTransitionState;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // The new engine takes over once the old one fades (switch at the first note).
        if (state.state[slot] == 1 && state.fadeState[slot] != 0)
        {
            state.state[slot] = 2;
        }
    }
    AdvanceTransitionFades(state, frames);
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        SlotTransition& transition = mEngineSwap.Transition(slot);
        if (state.fadeState[slot] == 0 || state.gain[slot] > 0.0f)
        {
            continue;
        }
        if (state.state[slot] != 0)
        {
            state.state[slot] = 0;
            state.fadeState[slot] = 0;
            int32_t running = 2;
            // Changes the state only if it is still 2. If a new request has set it to 1 while the
            // older exchange was being shortened, that request survives and starts at a later
            // chunk.
            transition.mSwapState.compare_exchange_strong(running, 3);
        }
        int32_t fading = 2;
        transition.mFadeState.compare_exchange_strong(fading, 3);
    }
}

// Delivers parameter changes without playing audio, slot by slot, to engines that are initialized.
void BaseController::FlushParameterChanges(ProcessData& data) noexcept
{
    if (data.inputParameterChanges == nullptr || mMixer == nullptr || mPlugInsManager == nullptr)
    {
        return;
    }
    const uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        SlotLock& lock = mPlugInsManager->GetSlotLock(slot);
        // The audio thread tries the lock and does not wait for it, so a slot held elsewhere, for
        // instance through LockSlotFromUI, is passed over in this call.
        if (!lock.TryLockFromAudio())
        {
            continue;
        }
        PlugInHandler* handler = mPlugInsManager->GetPlayingHandler(slot);
        if (handler != nullptr && handler->IsInitialized())
        {
            mMixer->FlushSlotParameters(data.inputParameterChanges, slot, *handler);
        }
        lock.UnlockFromAudio();
    }
}

// Looks for the first note-on or note-off and stops there, since a single flag is all that is
// passed on.
void BaseController::ReportNoteActivity(ProcessData& data) noexcept
{
    if (data.inputEvents == nullptr)
    {
        return;
    }
    const int32 count = data.inputEvents->getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Event event{};
        if (data.inputEvents->getEvent(i, event) != kResultOk)
        {
            continue;
        }
        if (event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent)
        {
            // Setting a parameter posts to the message thread: the queues' timer does it there.
            mNoteActivity.store(true);
            return;
        }
    }
}

// The message thread's counterpart of the audio calls: it takes the values, timings and snapshots
// the engines left and passes on the note flag set by ReportNoteActivity.
void BaseController::ApplyEngineParameterReports()
{
    ApplyEngineValues();
    if (mMixer != nullptr && mMixer->TakeTakeoverResetRequest())
    {
        // The transport started: controllers meet their parameters again on both roads.
        ResetAllTakeoverStates();
    }
    DeliverEngineTimings();
    CollectAudioSnapshots();
    // Reads and clears in one atomic step, so a note that arrives in between is kept for the next
    // round. Notes from several blocks are reported once.
    if (!mNoteActivity.exchange(false))
    {
        return;
    }
    if (const auto midiEvent = GetMandatoryParamId(N::kGeneralCount - 1, 0))
    {
        SetParamValue(ChangeSource::kMidiController, *midiEvent, ParamValue(1.0f));
    }
}
} // namespace Kestavo::ZuzevuvEda
