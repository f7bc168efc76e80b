#include "VeltraneProcessor.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace Kestavo::Processor
{

namespace
{

// Last key of each run of keys sharing one high-pass time-constant index j (0..42).
constexpr int kTauRunEnd[] = {3,   7,   10,  13,  17,  20,  23,  26,  29,  32,  35,
                              39,  43,  46,  51,  53,  56,  58,  62,  65,  68,  72,
                              75,  78,  82,  85,  89,  92,  95,  99,  102, 105, 108,
                              112, 115, 119, 122, 126, 129, 132, 135, 138, 139};

constexpr double kTauMantissa[12] = {1.5,  1.2,  1.0,  0.82, 0.68, 0.56,
                                     0.47, 0.39, 0.33, 0.27, 0.22, 0.18};

// Time constant in seconds of the high-pass of tone key k (0..139).
double HighPassTimeConstant(int key)
{
    int j = 0;
    while (kTauRunEnd[j] < key)
    {
        ++j;
    }
    return 0.0099 * kTauMantissa[j % 12] * std::pow(10.0, -(j / 12));
}

template <typename InfoRecord> void FillInfo(InfoRecord& info, int version)
{
    info.mParameterNumber = 0; // until Init
    info.mOutputChannelNumber = VeltraneProcessor::kOutputChannels;
    info.mInputChannelNumber = 0;
    info.mHostBufferNumber = 0;
    info.mBlockSize = VeltraneProcessor::kBlockSize;
    info.mInfoVersion = version;
}

} // namespace

VeltraneProcessor::VeltraneProcessor()
{
    FillInfo(mInfo3, 3);
    FillInfo(mInfo4, 4);
    mInfo4.mAuxInputChannelNumber = 0;
    FillInfo(mInfo5, 5);
    mInfo5.mAuxInputChannelNumber = 0;
    mInfo5.mFlag = 0;

    // The voice code reads VelGain, VelLpf, AtLpf, ModWheel, ModAmount, VcfMod and VcfEnv straight
    // from mValues.
    mVerbMixRamp.mQuantity = &mFx.mVerbMix;

    mRandom.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    mBanks.DrawInitialPhases(mRandom);

    mValues[kPitchBend] = 0.5f;

    const float rate = 44100.0f;
    SetSampleRate(&rate);
}

VeltraneProcessor::~VeltraneProcessor() = default;

void VeltraneProcessor::LogMessage(const char* text, int level)
{
    if (mHandler != nullptr)
    {
        mHandler->LogMessage(text, level);
    }
}

Info_V5* VeltraneProcessor::GetInfo()
{
    return &mInfo5;
}

bool VeltraneProcessor::Process(void*)
{
    return false;
}

bool VeltraneProcessor::SetSampleRateUnguarded(const float* rate)
{
    if (rate == nullptr || !(*rate >= kMinSampleRate && *rate <= kMaxSampleRate))
    {
        LogMessage("## Veltrane V Processor - Invalid sample rate.", 2);
        return false;
    }
    if (static_cast<double>(*rate) == mSampleRate)
    {
        return true;
    }
    mSampleRate = static_cast<double>(*rate);
    SilenceAllKeys();
    mActiveRampCount = 0;
    mVerbMixRamp.mProgress = 1.0;

    ComputeRateDependentQuantities();

    // Without its lines the ensemble passes the voice signal through; the other units keep
    // the lines they allocated with the processor.
    mEnsemble.Prepare(mSampleRate);
    mPhaser.Prepare(mSampleRate);
    mChorus.Prepare(mSampleRate);
    mAnalogDelay.Prepare(mSampleRate);
    mDigitalDelay.Prepare(mSampleRate);

    // The reverb's models follow the rate (resampled here, off the audio thread); a failure
    // leaves the rest of the instrument working.
    if (!mImpulseResponses.Load(mSampleRate))
    {
        LogMessage("## Veltrane V Processor - Reverb may not be available.", 1);
    }

    // Values no parameter decodes to, so that the re-application below acts on every setting.
    mMidiChannel = -1;
    mUpperChannel = -1;
    mBassChannel = -1;
    mUpperTranspose = 0;
    mBassTranspose = 0;
    mSplit = false;
    mSplitKey = -1;
    mLfoSync = false;
    mArpSync = false;
    mLfoTempoFactor = 0.0;
    mArpTempoFactor = 0.0;
    mVibratoDepth = 0.0;
    mResonator.SetMode(0);
    mHornOn = !EngineParameters::IsOn(mValues[kHorn]);
    mArpMode = 3;
    mFx.mFx1Type = 2;
    mFx.mFx2Type = 2;

    for (std::uint32_t i = 0; i < kParameterCount; ++i)
    {
        ApplyParameter(i, mValues[i]);
    }
    return true;
}

bool VeltraneProcessor::SetSampleRate(const float* rate)
{
    // The host calls this across the module boundary: nothing may escape. The parts that
    // allocate (the reverb's models, the ensemble's lines) handle their own failures; this is
    // the last guard.
    try
    {
        return SetSampleRateUnguarded(rate);
    }
    catch (...)
    {
        LogMessage("## Veltrane V Processor - Sample rate change failed.", 2);
        return false;
    }
}

void VeltraneProcessor::ComputeRateDependentQuantities()
{
    const double sr = mSampleRate;
    mC0 = 1.0 / (0.0033 * sr + 1.0);
    mEffectRampCoefficient = 1.0 / (0.039 * sr + 1.0);
    mAftertouchCoefficient = 1.0 / (0.039 * sr + 1.0);
    mBanks.SetSampleRate(sr);

    for (int k = 0; k < 140; ++k)
    {
        mSrTau[k] = sr * HighPassTimeConstant(k);
        mHighPassCoefficient[k] = 1.0 / (mSrTau[k] + 1.0);
    }

    static const double kBandPoleHz[5] = {3300.0, 3300.0, 3000.0, 6000.0, 6000.0};
    for (int i = 0; i < 5; ++i)
    {
        mBandPoleCoefficient[i] = OnePoleCoefficient(kBandPoleHz[i], sr);
    }
    mViolinPoleCoefficient[0] = OnePoleCoefficient(1500.0, sr);
    mViolinPoleCoefficient[1] = OnePoleCoefficient(3000.0, sr);
    mViolinPoleCoefficient[2] = OnePoleCoefficient(3900.0, sr);

    mViolaHighPass[0].SetHighPass(180.0, 0.404, sr);
    mViolaHighPass[1].SetHighPass(240.0, 0.326, sr);
    mViolinFilter[0].SetLowPass(2700.0, 0.326, sr);
    mViolinFilter[1].SetLowPass(3500.0, 0.404, sr);
    mViolinFilter[2].SetHighPass(280.0, 0.596, sr);
    mViolinFilter[3].SetHighPass(470.0, 0.442, sr);
    static const double kBrassHz[5] = {80.0, 100.0, 100.0, 120.0, 140.0};
    static const double kBrassQ[5] = {0.511, 0.511, 0.267, 0.267, 0.182};
    for (int i = 0; i < 5; ++i)
    {
        mBrassHighPass[i].SetHighPass(kBrassHz[i], kBrassQ[i], sr);
    }
    mHumanaHighPass.SetHighPass(60.0, 1.0, sr);

    mContrabassCoefficient = OnePoleCoefficient(3000.0, sr);
    mBassHighPass.SetHighPass(215.0, 1.492, sr);
    mBassToneLowPass.SetLowPass(1400.0, 0.511, sr);
    mOutputLowPass.SetLowPass(12000.0, 0.707, sr);

    mPwmIncrement = 0.505 / sr;
    mCutoffCoefficient = 1.0 / (0.02 * sr + 1.0);
    mUpperAttack = 1.0 / (0.013 * sr + 1.0);
    mRetriggerWindow = static_cast<int>(0.021 * sr + 0.5);
    mCrescendoDecay = 1.0 / (0.9 * sr + 1.0);
}

void VeltraneProcessor::ClearNetworkStates()
{
    for (int i = 0; i < 5; ++i)
    {
        mViolaPole[i] = 0.0;
        mBrassPole[i] = 0.0;
        mBrassHighPass[i].Clear();
    }
    for (int i = 0; i < 3; ++i)
    {
        mViolinPole[i] = 0.0;
    }
    for (Biquad& b : mViolinFilter)
    {
        b.Clear();
    }
    mViolaHighPass[0].Clear();
    mViolaHighPass[1].Clear();
    mHumanaPole[0] = 0.0;
    mHumanaPole[1] = 0.0;
    mBrassLowPass.Clear();
    mHumanaHighPass.Clear();
    mContrabassPole = 0.0;
    mBassLowPass[0] = 0.0;
    mBassLowPass[1] = 0.0;
    mBassHighPass.Clear();
    mBassToneLowPass.Clear();
    mLadder.Clear();
    mResonator.Clear();
    mOutputLowPass.Clear();
}

void VeltraneProcessor::FullReset()
{
    ClearNetworkStates();
    mEnsemble.Reset();
    mPhaser.Reset();
    // The effect lines (megabytes) are cleared over the next blocks, not in this one.
    mChorus.BeginReset();
    mAnalogDelay.BeginReset();
    mDigitalDelay.BeginReset();
    ResetReverb();
    mAllNotesOffDone = false;
    SilenceAllKeys();
}

bool VeltraneProcessor::Init(IProcessorHandler* handler, void*, std::int32_t)
{
    mHandler = handler;
    mInfo3.mParameterNumber = kParameterCount;
    mInfo4.mParameterNumber = kParameterCount;
    mInfo5.mParameterNumber = kParameterCount;
    return Reset();
}

bool VeltraneProcessor::Terminate()
{
    return OnTerminate();
}

bool VeltraneProcessor::ReservedA()
{
    return true;
}

bool VeltraneProcessor::ReservedB()
{
    return true;
}

bool VeltraneProcessor::GetParameter(std::uint32_t index, float* value)
{
    if (index >= kParameterCount)
    {
        return false;
    }
    if (value != nullptr)
    {
        *value = mValues[index];
    }
    return true;
}

bool VeltraneProcessor::GetParameterData(std::uint32_t, void*, std::int32_t*)
{
    return false;
}

bool VeltraneProcessor::SetParameterData(std::uint32_t, const void*, const std::int32_t&)
{
    return false;
}

bool VeltraneProcessor::GetParameterInfo(std::uint32_t index, ParameterInfo* info)
{
    if (index >= kParameterCount || info == nullptr)
    {
        return false;
    }
    EngineParameters::FormatName(index, info->mName, sizeof(info->mName));
    const int steps = EngineParameters::GetStepCount(index);
    if (steps != 0)
    {
        info->mStepCount = steps;
    }
    return true;
}

bool VeltraneProcessor::GetParameterIdAndInfo(std::uint32_t index, std::int32_t* id,
                                              ParameterInfo* info)
{
    if (!GetParameterInfo(index, info))
    {
        return false;
    }
    if (id != nullptr)
    {
        *id = static_cast<std::int32_t>(index);
    }
    return true;
}

std::int32_t VeltraneProcessor::GetInterfaceVersion()
{
    return 5;
}

std::int32_t VeltraneProcessor::GetParameterCount()
{
    return kParameterCount;
}

bool VeltraneProcessor::Process_V2(void*)
{
    return false;
}

bool VeltraneProcessor::ProcessEvent(const MidiEvent*)
{
    // Events reach the engine through the process record.
    return true;
}

bool VeltraneProcessor::Reset()
{
    mSmoothedAftertouch = mAftertouch;
    RecomputeVelocityFilters();
    ClearNetworkStates();
    mPhaser.SetDefaults();
    mSmoothedCutoff = 20.0;
    mHumanaDuty = 0.5;
    mOutputGain = 0.0;
    return true;
}

bool VeltraneProcessor::OnTerminate()
{
    return true;
}

bool VeltraneProcessor::ReservedC()
{
    return false;
}

bool VeltraneProcessor::BeginParameterUpdate()
{
    return true;
}

bool VeltraneProcessor::EndParameterUpdate()
{
    return true;
}

bool VeltraneProcessor::GetOutputParameterChanges(const OutputParameterChange** list,
                                                  std::int32_t* count)
{
    if (list != nullptr)
    {
        *list = nullptr;
    }
    if (count != nullptr)
    {
        *count = 0;
    }
    return true;
}

bool VeltraneProcessor::GetOutputParameterData(const OutputParameterData** list,
                                               std::int32_t* count)
{
    if (list != nullptr)
    {
        *list = nullptr;
    }
    if (count != nullptr)
    {
        *count = 0;
    }
    return true;
}

bool VeltraneProcessor::GetOutputEvents(const MidiEvent** list, std::int32_t* count)
{
    if (list != nullptr)
    {
        *list = mOutputEventCount > 0 ? mOutputEvents : nullptr;
    }
    if (count != nullptr)
    {
        *count = mOutputEventCount;
    }
    mOutputEventCount = 0;
    return true;
}

std::uint32_t VeltraneProcessor::GetBlockSize(float)
{
    return kBlockSize;
}

bool VeltraneProcessor::Process_V3(void*)
{
    return false;
}

std::int32_t VeltraneProcessor::GetLatency()
{
    return mInfo5.mBlockSize + GetAddedLatency();
}

std::int32_t VeltraneProcessor::GetAddedLatency()
{
    return 0;
}

bool VeltraneProcessor::IsUpperKeySounding(int key) const
{
    return key >= 0 && key < kKeyCount && mUpperKeys[key].mStage != kIdle;
}

bool VeltraneProcessor::IsUpperKeyHeld(int key) const
{
    return key >= 0 && key < kKeyCount &&
           (mUpperKeys[key].mStage == kAttack || mUpperKeys[key].mStage == kSustain);
}

} // namespace Kestavo::Processor
