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
// The implementation is split by concern: VeltraneProcessor.cpp (contract, construction, sample
// rate, reset), VeltraneProcessorParameters.cpp (decoding and ramps), VeltraneProcessorBlock.cpp
// (block loop, MIDI routing, output events), VeltraneProcessorUpper.cpp (tone generation and the
// upper section), VeltraneProcessorBass.cpp (bass voice and arpeggiator),
// VeltraneProcessorVoice.cpp (modulation, filter and output stage).

#include "Biquad.h"
#include "EngineParameters.h"
#include "EngineRandom.h"
#include "KestavoProcessorContract.h"
#include "KeyList.h"
#include "LadderFilter.h"
#include "Resonator.h"
#include "effects/AnalogDelay.h"
#include "effects/Chorus.h"
#include "effects/DigitalDelay.h"
#include "effects/EffectSettings.h"
#include "effects/Ensemble.h"
#include "effects/Phaser.h"
#include "reverb/ImpulseResponseBank.h"
#include "tone/OscillatorBanks.h"
#include "tone/TonePool.h"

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

    // IProcessor
    Info_V5* GetInfo() override;
    bool Process(void* processData) override;
    // @thread message
    bool SetSampleRate(const float* rate) override;
    // @thread message
    bool Init(IProcessorHandler* handler, void* hostRecord,
              std::int32_t parameterIdOffset) override;
    bool Terminate() override;
    bool ReservedA() override;
    bool ReservedB() override;
    bool GetParameter(std::uint32_t index, float* value) override;
    // @thread audio (inside a parameter update) or message during set-up
    bool SetParameter(std::uint32_t index, float value) override;
    bool GetParameterData(std::uint32_t index, void* data, std::int32_t* size) override;
    bool SetParameterData(std::uint32_t index, const void* data, const std::int32_t& size) override;
    bool GetParameterInfo(std::uint32_t index, ParameterInfo* info) override;
    bool GetParameterIdAndInfo(std::uint32_t index, std::int32_t* id, ParameterInfo* info) override;

    // IProcessor_V2
    std::int32_t GetInterfaceVersion() override;
    std::int32_t GetParameterCount() override;
    bool Process_V2(void* processData) override;
    bool ProcessEvent(const MidiEvent* event) override;
    bool Reset() override;
    bool OnTerminate() override;
    bool ReservedC() override;
    bool BeginParameterUpdate() override;
    bool EndParameterUpdate() override;
    bool GetOutputParameterChanges(const OutputParameterChange** list,
                                   std::int32_t* count) override;
    bool GetOutputParameterData(const OutputParameterData** list, std::int32_t* count) override;
    // Events stay valid until the next Process_V4. @thread audio
    bool GetOutputEvents(const MidiEvent** list, std::int32_t* count) override;
    std::uint32_t GetBlockSize(float sampleRate) override;

    // IProcessor_V3
    bool Process_V3(void* processData) override;

    // IProcessor_V4
    // @thread audio
    bool Process_V4(KestavoProcessData* processData) override;
    std::int32_t GetLatency() override;
    std::int32_t GetAddedLatency() override;

    // White-box views for tests and the effect units.
    double GetSampleRate() const { return mSampleRate; }

    const EffectSettings& GetEffectSettings() const { return mFx; }

    // The reverb's models and engine. @thread message (processing stopped)
    ImpulseResponseBank& GetImpulseResponses() { return mImpulseResponses; }

    int GetMidiChannel() const { return mMidiChannel; }

    int GetUpperChannel() const { return mUpperChannel; }

    int GetBassChannel() const { return mBassChannel; }

    bool GetSplitFlag() const { return mSplit; }

    int GetSplitKey() const { return mSplitKey; }

    int GetUpperTranspose() const { return mUpperTranspose; }

    int GetBassTranspose() const { return mBassTranspose; }

    double GetUpperGain() const { return mUpperGain; }

    double GetMasterGain() const { return mMasterGain; }

    double GetCutoffBase() const { return mCutoffBase; }

    double GetLfoIncrement() const { return mLfoIncrement; }

    double GetArpIncrement() const { return mArpIncrement; }

    int GetArpMode() const { return mArpMode; }

    double GetUpperReleaseCoefficient() const { return mUpperRelease; }

    double GetFeedback() const { return mFeedback; }

    bool IsUpperKeySounding(int key) const;

    // Attack or sustain.
    bool IsUpperKeyHeld(int key) const;

    double GetUpperKeyLevel(int key) const { return mUpperKeys[key & 127].mLevel; }

    int GetBassNote() const { return mBass.mCurrent; }

    int GetPendingBassNote() const { return mBass.mPending; }

    bool IsBassKeyHeld(int key) const { return mListA.Contains(key); }

    double GetAftertouch() const { return mAftertouch; }

    double GetCrescendoDepth() const { return mCrescendoDepth; }

    double GetBassReleaseCoefficient() const { return mBass.mRelease; }

    double GetLfoTempoFactor() const { return mLfoTempoFactor; }

    double GetArpTempoFactor() const { return mArpTempoFactor; }

    int GetLfoWave() const { return mLfoWave; }

    int GetResonatorMode() const { return mResonator.GetMode(); }

    double GetGainCompensation() const { return mGainCompensation; }

    double GetTremoloDepth() const { return mTremDepth; }

    // Whether an effect line is still being cleared after a reset.
    bool IsClearingEffectLines() const
    {
        return mChorus.IsClearingLines() || mAnalogDelay.IsClearingLine() ||
               mDigitalDelay.IsClearingLines();
    }

private:
    enum Stage : int
    {
        kIdle = 0,
        kAttack,
        kSustain,
        kRelease
    };

    enum CrescendoStage : int
    {
        kCrescendoIdle = 0,
        kCrescendoRising,
        kCrescendoFalling
    };

    struct Ramp
    {
        double mProgress = 1.0;
        double mCoefficient = 0.0;
        double mStart = 0.0;
        double mTarget = 0.0;
        double* mQuantity = nullptr;
    };

    // One key w of the upper section: velocity low-passes, envelope and crescendo. Its tones live
    // in the pools: saw tones w + 12 (8' and Humana saw) and w + 24 (4'), pulse tone w + 11.
    struct UpperKey
    {
        bool mHoldsTones = false; // a user of its three tones in mSawTones and mPulseTones
        double mVelocity = 0.0;
        double mVelocityGain = 0.0;
        double mLowPass8[2] = {};
        double mLowPassHumana[2] = {};
        double mLowPass4[2] = {};
        double mLowPassCoefficient = 1.0;
        double mLevel = 0.0;
        int mStage = kIdle;
        double mCrescendoLevel = 0.0;
        int mCrescendoStage = kCrescendoIdle;
    };

    struct BassVoice
    {
        int mCurrent = -1;
        int mPending = -1;
        int mWait = 0;
        int mStage = kIdle;
        double mLevel = 0.0;
        double mVelocity = 0.0;
        double mVelocityGain = 0.0;
        double mLowPassCoefficient = 1.0;
        double mLowPass[2] = {};
        double mHistory16[4] = {};
        double mHistory8[4] = {};
        double mAttack = 0.0;      // c_ba
        double mRelease = 0.0;     // c_brel
        double mReleaseTail = 0.0; // d_brel
    };

    // Construction and set-up (VeltraneProcessor.cpp).
    bool SetSampleRateUnguarded(const float* rate);
    void ComputeRateDependentQuantities();
    void ClearNetworkStates();
    void FullReset();
    void LogMessage(const char* text, int level);

    // Parameters (VeltraneProcessorParameters.cpp).
    bool ApplyParameter(std::uint32_t index, float v);
    void StartParameterRamp(std::uint32_t index, float v);
    double* RampedQuantity(std::uint32_t index);
    double RampCoefficient(std::uint32_t index) const;
    void AdvanceRamps();
    void AdvanceVerbMixRamp();
    void ApplyKeyParameter(int note, float v);
    void ApplyRoutingChange();
    void ApplyAftertouchGain();
    void UpdateBendFactors();
    void UpdateLfoIncrement();
    void UpdateArpIncrement();
    void UpdateResonatorBand(int band);
    void UpdateResonatorGain(int band);
    void SetArpMode(int mode);
    void SetSustainPedal(bool down);
    void SetHorn(bool on);

    // The effect steps of the block chain (VeltraneProcessorEffects.cpp): ensemble, slot 1
    // (phaser or chorus), slot 2 (analog or digital delay), then the reverb.
    void RunEnsemble(int begin, int end);
    void RunEffectSlot1(int begin, int end);
    void RunEffectSlot2(int begin, int end);
    void RunReverb();
    void ResetEffectSlot1Unit();
    void ResetEffectSlot2Unit();
    void ContinueLineClears();
    void ResetReverb();
    void SelectReverbModel(int model);
    void SetReverbRealTime(bool realTime);

    // Block processing and routing (VeltraneProcessorBlock.cpp).
    void HandleInputEvent(const MidiEvent& event);
    bool RoutesToUpper(int note, int channel) const;
    bool RoutesToBass(int note, int channel) const;
    void NoteOn(int note, int channel, double velocity, bool fromKeyParameter, float keyValue);
    void NoteOff(int note, int channel, bool fromKeyParameter);
    void PolyPressure(int note, int channel, double pressure);
    void SilenceAllKeys();
    void EmitNoteEvent(int note, int velocity);

    // Upper section (VeltraneProcessorUpper.cpp).
    void UpperNoteOn(int key, double velocity);
    void UpperNoteOff(int key);
    void AcquireUpperTones(int key);
    void ReleaseUpperTones(int key);
    void UpdateHumanaColour();
    double VelocityFilterCoefficient(int key, double velocity) const;
    void RecomputeVelocityFilters();
    void UpperSectionSample(double& strings, double& brass);
    bool VelocityFilterActive() const;

    // Bass voice and arpeggiator (VeltraneProcessorBass.cpp).
    void BassNoteOn(int key, double velocity);
    void BassNoteOff(int key);
    void ScheduleBassNote(int key);
    void EndArpNote();
    void ReleaseBass();
    void ReleaseBassEnvelopes();
    void ArpStep();
    void BassSample(double& low, double& high);
    double BassNetworkSample(double low, double high);
    void StartFilterCutoffForNote(int note);

    // Modulation, filter and output (VeltraneProcessorVoice.cpp).
    double CrescendoStep(int& stage, double& level) const;
    void TriggerCrescendo(int& stage, double& level) const;
    void LfoRestart();
    void LfoSample(double& filterModulation, double& tremolo);
    float VoiceSample();

    // Contract.
    Info_V3 mInfo3{};
    Info_V4 mInfo4{};
    Info_V5 mInfo5{};
    IProcessorHandler* mHandler = nullptr;

    // Transport and rate.
    double mSampleRate = 0.0;
    float mTempo = 120.0f;
    bool mPlaying = false;
    bool mRealTime = true;

    // Parameters and ramps.
    float mValues[kParameterCount] = {};
    Ramp mRamps[kParameterCount];
    std::uint32_t mActiveRamps[kMaxActiveRamps] = {};
    int mActiveRampCount = 0;
    Ramp mVerbMixRamp;
    double mC0 = 0.0;                    // default ramp coefficient, 3.3 ms
    double mEffectRampCoefficient = 0.0; // 0.195 s ramps of the effect mixes

    // Routing.
    int mMidiChannel = -1;
    int mUpperChannel = -1;
    int mBassChannel = -1;
    bool mSplit = false;
    int mSplitKey = -1;
    int mUpperTranspose = 0;
    int mBassTranspose = 0;

    // Keys.
    UpperKey mUpperKeys[kKeyCount];
    int mUpperList[kKeyCount] = {};
    int mUpperCount = 0;
    int mUpperHeld = 0;
    KeyList mListA;                      // held bass keys
    KeyList mListB;                      // arpeggiator sequence
    bool mSustained[2 * kKeyCount] = {}; // upper keys, then bass keys
    int mSustainedCount = 0;
    bool mBassLatch = false;
    bool mPedalDown = false;
    float mPressure[2 * kKeyCount] = {}; // upper keys, then bass keys
    float mMaxPressure = 0.0f;
    bool mAllNotesOffDone = false;

    MidiEvent mOutputEvents[kOutputEventCapacity] = {};
    int mOutputEventCount = 0;

    // Tone generation.
    EngineRandom mRandom;
    OscillatorBanks mBanks;
    TonePool mSawTones{0};      // the upper keys' 8', 4' and Humana saw tones
    TonePool mPulseTones{1};    // the upper keys' Humana pulses
    double mBend = 0.0;         // octaves
    double mVibratoDepth = 0.0; // octaves
    double mSrTau[140] = {};    // sr * tau of the per-key high-pass
    double mHighPassCoefficient[140] = {};

    // Upper section.
    bool mPolyMode = false;
    bool mViolaOn = false;
    bool mViolinOn = false;
    bool mTrumpetOn = false;
    bool mHornOn = false;
    bool mHumanaOn = false;
    double mUpperGain = 0.0;
    double mUpperAttack = 0.0;
    double mUpperRelease = 0.0;
    int mRetriggerWindow = 0;
    int mRetriggerCounter = 0;
    int mHighestKey = -1;
    double mHumanaGain = 0.4;
    double mHumanaCoefficient = 1.0;
    double mHumanaDuty = 0.5;
    double mPwmPhase = 0.0;
    double mPwmIncrement = 0.0;
    double mBandPoleCoefficient[5] = {};
    double mViolinPoleCoefficient[3] = {};
    double mViolaPole[5] = {};
    double mBrassPole[5] = {};
    double mViolinPole[3] = {};
    double mHumanaPole[2] = {};
    Biquad mViolaHighPass[2];
    Biquad mViolinFilter[4]; // LP 2700, LP 3500, HP 280, HP 470
    Biquad mBrassHighPass[5];
    Biquad mBrassLowPass;
    Biquad mHumanaHighPass;

    // Velocity and aftertouch.
    double mAftertouch = 0.0;
    double mSmoothedAftertouch = 0.0;
    double mAftertouchCoefficient = 0.0;
    double mAftertouchGain = 1.0;

    // Bass section.
    BassVoice mBass;
    bool mContrabassOn = false;
    bool mCelloOn = false;
    double mBassGain = 0.0;
    double mContrabassCoefficient = 0.0;
    double mContrabassPole = 0.0;
    double mBassLowPass[2] = {}; // velocity low-pass states
    Biquad mBassHighPass;
    Biquad mBassToneLowPass;

    // Arpeggiator.
    int mArpMode = 0;
    int mArpPlayMode = 0;
    int mArpDirection = 1;
    double mArpPhase = 0.0;
    double mArpIncrement = 0.0;
    bool mArpSync = false;
    double mArpTempoFactor = 0.0; // Q
    int mArpNote = -1;            // the arpeggiator's current note, -1 = none

    // LFO.
    double mLfoPhase = 0.0;
    double mLfoIncrement = 0.0;
    int mLfoWave = 0;
    int mLfoDelayCounter = 0;
    int mLfoDelayLength = 0;
    double mLfoFadeLevel = 1.0;
    double mLfoFadeIncrement = 1.0;
    double mLfoRandomValue = 0.0;
    bool mLfoRetrig = false;
    bool mLfoSync = false;
    double mLfoTempoFactor = 0.0; // R
    double mTremDepth = 0.0;

    // Crescendo.
    double mCrescendoDepth = 0.0;
    double mCrescendoDecay = 0.0;
    int mSharedCrescendoStage = kCrescendoIdle;
    double mSharedCrescendoLevel = 0.0;

    // Filter envelope and VCF.
    int mFilterEnvStage = kIdle;
    double mFilterEnvLevel = 0.0;
    double mFilterAttack = 1.0;
    double mFilterRelease = 1.0;
    double mCutoffBase = 20.0;
    double mSmoothedCutoff = 20.0;
    double mCutoffCoefficient = 0.0;
    double mFeedback = 0.0;
    double mGainCompensation = 0.0;
    LadderFilter mLadder;

    // Upper resonator and output stage.
    Resonator mResonator;
    Biquad mOutputLowPass;
    double mOutputGain = 0.0;
    double mMasterGain = 0.0;

    // Ensemble and the two effect slots (the slots' lines are allocated with the processor).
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
};

} // namespace Kestavo::Processor
