#pragma once
// The Veltrane V string-ensemble engine: a divide-down string machine with a polyphonic upper
// section (Viola, Violin, Humana, Trumpet, Horn) and a monophonic bass section (Contrabass,
// Cello) with arpeggiator, ladder filter, LFO, crescendo, resonators, ensemble, two effect slots
// and a reverb, rendered in fixed blocks of 32 stereo frames.
//
// Threads: set-up operations (Init, SetSampleRate, GetParameterInfo...) run on the message thread
// while the host holds the processor; per-block operations (SetParameter inside a parameter update,
// Process_V4, GetOutput...) run on the audio thread. The host never calls two at once, so the
// engine takes no lock. Nothing on the audio path allocates, locks or logs.
//
// The sections keep their own state: UpperSection (tone pools, key envelopes, Humana),
// BassSection (bass voice and arpeggiator), ModulationSection (LFO and crescendo) and
// FilterSection (ladder filter and its envelope). The processor routes the notes, keeps the
// parameters, the pedal and the output events, and joins the sections per note and per sample.
// Its own code is split by concern: VeltraneProcessor.cpp (contract, construction, sample rate,
// reset), VeltraneProcessorParameters.cpp (decoding and ramps), VeltraneProcessorBlock.cpp (block
// loop, MIDI routing, output events), VeltraneProcessorVoice.cpp (notes, voice sample and output
// stage), VeltraneProcessorEffects.cpp (the effect chain).

#include "BassSection.h"
#include "Biquad.h"
#include "EngineParameters.h"
#include "EngineRandom.h"
#include "FilterSection.h"
#include "KestavoProcessorContract.h"
#include "KeyRouting.h"
#include "ModulationSection.h"
#include "Resonator.h"
#include "UpperSection.h"
#include "VelocityResponse.h"
#include "effects/AnalogDelay.h"
#include "effects/Chorus.h"
#include "effects/DigitalDelay.h"
#include "effects/EffectSettings.h"
#include "effects/Ensemble.h"
#include "effects/Phaser.h"
#include "reverb/ImpulseResponseBank.h"
#include "tone/OscillatorBanks.h"

#include <cstddef>
#include <cstdint>

namespace Kestavo::Processor
{

class VeltraneProcessor : public IProcessor_V5
{
public:
    static constexpr int kBlockSize = 32;
    static constexpr int kOutputChannels = 2;
    static constexpr int kKeyCount = 128;
    static constexpr int kOutputEventCapacity = 128;
    static constexpr int kMaxActiveRamps = 11;
    // Sample rates SetSampleRate accepts, in Hz. Far below, the oscillator increments overflow
    // their integer conversions; far above, preparing the reverb models takes seconds.
    static constexpr float kMinSampleRate = 8000.0f;
    static constexpr float kMaxSampleRate = 768000.0f;
    // Floats of effect lines cleared per block after a reset on the audio thread (128 KiB):
    // a small share of a block's period even at 192 kHz.
    static constexpr std::size_t kLineClearFloatsPerBlock = 32768;

    // Playable at 44100 Hz when it returns. Throws std::bad_alloc (or std::system_error) when
    // memory or a thread is missing: the factory turns that into no processor. @thread message
    VeltraneProcessor();
    ~VeltraneProcessor() override;

    VeltraneProcessor(const VeltraneProcessor&) = delete;
    VeltraneProcessor& operator=(const VeltraneProcessor&) = delete;

    // The contract's operations; KestavoProcessorContract.h says which thread calls each.
    // IProcessor
    Info_V5* GetInfo() override;
    bool Process(void* processData) noexcept override;
    bool SetSampleRate(const float* rate) override;
    bool Init(IProcessorHandler* handler, void* hostRecord,
              std::int32_t parameterIdOffset) override;
    bool Terminate() override;
    bool ReservedA() noexcept override;
    bool ReservedB() noexcept override;
    bool GetParameter(std::uint32_t index, float* value) noexcept override;
    bool SetParameter(std::uint32_t index, float value) noexcept override;
    bool GetParameterData(std::uint32_t index, void* data, std::int32_t* size) noexcept override;
    bool SetParameterData(std::uint32_t index, const void* data,
                          const std::int32_t& size) noexcept override;
    bool GetParameterInfo(std::uint32_t index, ParameterInfo* info) override;
    bool GetParameterIdAndInfo(std::uint32_t index, std::int32_t* id, ParameterInfo* info) override;

    // IProcessor_V2
    std::int32_t GetInterfaceVersion() noexcept override;
    std::int32_t GetParameterCount() noexcept override;
    bool Process_V2(void* processData) noexcept override;
    bool ProcessEvent(const MidiEvent* event) noexcept override;
    bool Reset() override;
    bool OnTerminate() override;
    bool ReservedC() noexcept override;
    bool BeginParameterUpdate() noexcept override;
    bool EndParameterUpdate() noexcept override;
    bool GetOutputParameterChanges(const OutputParameterChange** list,
                                   std::int32_t* count) noexcept override;
    bool GetOutputParameterData(const OutputParameterData** list,
                                std::int32_t* count) noexcept override;
    // Events stay valid until the next Process_V4.
    bool GetOutputEvents(const MidiEvent** list, std::int32_t* count) noexcept override;
    std::uint32_t GetBlockSize(float sampleRate) override;

    // IProcessor_V3
    bool Process_V3(void* processData) noexcept override;

    // IProcessor_V4
    bool Process_V4(KestavoProcessData* processData) noexcept override;
    std::int32_t GetLatency() override;
    std::int32_t GetAddedLatency() override;

private:
    friend class VeltraneProcessorTestAccess;

    struct Ramp
    {
        double mProgress = 1.0;
        double mCoefficient = 0.0;
        double mStart = 0.0;
        double mTarget = 0.0;
        double* mQuantity = nullptr;
    };

    // Construction and set-up (VeltraneProcessor.cpp).
    bool SetSampleRateUnguarded(const float* rate);
    // SetSampleRateUnguarded behind the module boundary's guard; the reverb's preparation stays
    // as it is (held from construction until the host sets a rate or processes).
    bool ChangeSampleRate(const float* rate);
    void ComputeRateDependentQuantities();
    void ClearNetworkStates();
    void FullReset();
    void LogMessage(const char* text, int level);

    // Parameters (VeltraneProcessorParameters.cpp): ApplyParameter hands each parameter to the
    // reader of its group.
    bool ApplyParameter(std::uint32_t index, float v);
    bool ApplyPerformanceParameter(std::uint32_t index, float v, float previous);
    bool ApplyRoutingParameter(std::uint32_t index, float v);
    bool ApplyUpperParameter(std::uint32_t index, float v);
    bool ApplyBassParameter(std::uint32_t index, float v);
    bool ApplyModulationParameter(std::uint32_t index, float v);
    bool ApplyFilterParameter(std::uint32_t index, float v);
    bool ApplyResonatorParameter(std::uint32_t index, float v);
    bool ApplyEffectSlot1Parameter(std::uint32_t index, float v, float previous);
    bool ApplyEffectSlot2Parameter(std::uint32_t index, float v, float previous);
    bool ApplyReverbParameter(std::uint32_t index, float v, float previous);
    void StartParameterRamp(std::uint32_t index, float v);
    double* RampedQuantity(std::uint32_t index);
    double RampCoefficient(std::uint32_t index) const;
    void AdvanceRamps();
    // Whether a running ramp moves something the voices read (all but the output stage's).
    bool RampsReachVoices() const;
    // Whether the running ramps are the ensemble's and the master's alone, with both effect
    // slots silent: then RunRampedOutput takes the frames the voices rendered ahead at once.
    bool OnlyOutputGainsRamp() const;
    void AdvanceVerbMixRamp();
    void ApplyKeyParameter(int note, float v);
    void ApplyRoutingChange();
    void ApplyAftertouchGain();
    void UpdateBendFactors();
    void UpdateResonatorBand(int band);
    void UpdateResonatorGain(int band);
    void SetSustainPedal(bool down);

    // The effect steps of the block chain (VeltraneProcessorEffects.cpp): ensemble, slot 1
    // (phaser or chorus), slot 2 (analog or digital delay), then the reverb.
    void RunEnsemble(int begin, int end);
    // The ensemble and the master over frames begin .. end - 1 while only their ramps run.
    void RunRampedOutput(int begin, int end);
    void RunEffectSlot1(int begin, int end);
    void RunEffectSlot2(int begin, int end);
    void RunReverb();
    void ResetEffectSlot1Unit();
    void ResetEffectSlot2Unit();
    void ContinueLineClears();
    // At rest: no key held and the outputs exactly silent for longer than the longest tail they
    // can still carry (the delays' longest reads, the ensemble's and the chorus's lines, the
    // selected reverb model while the reverb runs). A block then renders nothing the outputs could
    // show, so it is skipped until an event or a parameter change comes; while anything sounds
    // every block runs. The skipped blocks leave the free-running oscillators, LFO and noise where
    // they were.
    bool IsAtRest() const;
    void FollowRest(const float* left, const float* right, int eventCount);
    double RestAfterFrames() const;
    void ResetReverb();
    void SelectReverbModel(int model);
    void SetReverbRealTime(bool realTime);
    // Logs the reverb tail frames the worker delivered late since the last report.
    // @thread message
    void ReportLateReverb();

    // Block processing and routing (VeltraneProcessorBlock.cpp).
    void HandleInputEvent(const MidiEvent& event);
    void NoteOn(int note, int channel, double velocity, bool fromKeyParameter, float keyValue);
    void NoteOff(int note, int channel, bool fromKeyParameter);
    void PolyPressure(int note, int channel, double pressure);
    void SilenceAllKeys();
    void EmitNoteEvent(int note, int velocity);
    // The pedal's hold on a key: upper keys 0..127, bass keys kKeyCount + 0..127.
    void SustainKey(int slot);
    void EndSustain(int slot);

    // The voices (VeltraneProcessorVoice.cpp): what joins the sections per note and per sample.
    void UpperNoteOn(int key, double velocity);
    void UpperNoteOff(int key);
    void BassNoteOn(int key, double velocity);
    void BassNoteOff(int key);
    void ScheduleBassNote(int key);
    void EndArpNote();
    void ReleaseBass();
    void ReleaseBassEnvelopes();
    void SetArpMode(int mode);
    void ArpStep();
    void BassSample(double& low, double& high);
    void StartFilterCutoffForNote(int note);
    void LfoRestart();
    void RecomputeVelocityFilters();
    float VoiceSample();
    // VoiceSample for each of `frames` samples between two events, into out.
    void RenderVoices(float* out, int frames);
    // The same a stretch at a time: the bass, modulation and filter of every sample first (they
    // move the banks), then the upper section over the banks' recorded trajectory.
    void VoiceStretch(float* out, int frames);
    // VoiceStretch's bass, modulation and filter in VoiceSample's order, sample by sample: for
    // the stretches where the LFO and the arpeggiator both draw from the generator.
    void InterleavedVoiceStretch(int frames);
    // The filter over frames 0 .. frames - 1 of mStretchSignal, each waiting event applied at
    // its frame.
    void RunFilterEvents(int frames);
    // The filter follows the bass voice: a note's cutoff, the envelope's trigger and release.
    // Inside VoiceStretch's bass pass (mFilterEventFrame >= 0) they wait, with their frame, for
    // the filter's pass.
    enum class FilterEventKind
    {
        Cutoff,
        Trigger,
        Release
    };
    void FilterEvent(FilterEventKind kind, int note = 0);
    void ApplyFilterEvent(FilterEventKind kind, int note);

    // Contract.
    Info_V3 mInfo3{};
    Info_V4 mInfo4{};
    Info_V5 mInfo5{};
    IProcessorHandler* mHandler = nullptr;

    // Transport and rate.
    double mSampleRate = 0.0;
    float mTempo = 120.0f; // beats per minute
    bool mPlaying = false;
    bool mRealTime = true;

    // Parameters and ramps.
    float mValues[kParameterCount] = {};
    Ramp mRamps[kParameterCount];
    std::uint32_t mActiveRamps[kMaxActiveRamps] = {};
    int mActiveRampCount = 0;
    Ramp mVerbMixRamp;
    double mShortRampCoefficient = 0.0;  // 3.3 ms ramps
    double mEffectRampCoefficient = 0.0; // 0.195 s ramps of the effect mixes

    // Keys: routing, the sustain pedal, pressure and the events sent back.
    KeyRouting mRouting;
    bool mSustained[2 * kKeyCount] = {}; // upper keys, then bass keys
    int mSustainedCount = 0;
    bool mPedalDown = false;
    float mPressure[2 * kKeyCount] = {}; // upper keys, then bass keys
    float mMaxPressure = 0.0f;
    bool mAllNotesOffDone = false;
    MidiEvent mOutputEvents[kOutputEventCapacity] = {};
    int mOutputEventCount = 0;

    // Tone generation, shared by the sections.
    EngineRandom mRandom;
    OscillatorBanks mBanks;
    double mBend = 0.0; // octaves

    // Velocity and aftertouch.
    VelocityResponse mVelocity;
    double mAftertouch = 0.0;
    double mAftertouchCoefficient = 0.0;
    double mAftertouchGain = 1.0;

    // The sections.
    UpperSection mUpper;
    BassSection mBass;
    ModulationSection mModulation;
    FilterSection mFilter;

    // A stretch's banks and the per-sample values its upper section's output stage needs.
    static_assert(kBlockSize <= OscillatorBanks::Trajectory::kMaxFrames);
    static_assert(kBlockSize <= FilterSection::kMaxStretch);
    OscillatorBanks::Trajectory mTrajectory;
    double mStretchBass[kBlockSize] = {};
    double mStretchShared[kBlockSize] = {};
    double mStretchTremolo[kBlockSize] = {};
    double mStretchStrings[kBlockSize] = {};
    double mStretchBrass[kBlockSize] = {};
    double mStretchModulation[kBlockSize] = {};
    double mStretchFactor[kBlockSize] = {};
    double mStretchInverseFactor[kBlockSize] = {};
    double mStretchSignal[kBlockSize] = {}; // the bass section's, before the filter

    struct WaitingFilterEvent
    {
        int mFrame;
        FilterEventKind mKind;
        int mNote;
    };

    // At most a release (an arpeggiator step), a cutoff and a trigger (a note's start) a frame.
    WaitingFilterEvent mFilterEvents[3 * kBlockSize] = {};
    int mFilterEventCount = 0;
    int mFilterEventFrame = -1;

    // Upper resonator and output stage.
    Resonator mResonator;
    Biquad mOutputLowPass;
    double mOutputGain = 0.0;
    double mMasterGain = 0.0;

    // Ensemble and the two effect slots (their lines are sized for the rate by SetSampleRate).
    Ensemble mEnsemble;
    Phaser mPhaser;
    Chorus mChorus;
    AnalogDelay mAnalogDelay;
    DigitalDelay mDigitalDelay;

    // Effects.
    EffectSettings mFx;
    float* mBlockOutput[kOutputChannels] = {}; // the host's buffers during Process_V4
    float mWet[kOutputChannels][kBlockSize] = {};
    ImpulseResponseBank mImpulseResponses; // the 24 models and the convolution reverb
    std::int64_t mQuietFrames = 0;         // frames of rest so far (FollowRest)
    std::int64_t mReportedLateFrames = 0;  // late reverb tail frames already logged
    std::int64_t mReportedLateEpisodes = 0;
    int mReportedReverbFailures = 0; // on-demand reverb models that failed, already logged
};

} // namespace Kestavo::Processor
