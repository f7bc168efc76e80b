/*
 * Builds the engine, sets its sample rate, resets it and answers the contract's simple queries. A
 * rate change runs from SetSampleRate through ChangeSampleRate to SetSampleRateUnguarded, which
 * silences the keys, recomputes what depends on the rate, resizes the effects and applies the
 * stored mValues again. The constructor takes the same path at 44100 Hz but leaves the reverb's
 * preparation held; the first accepted SetSampleRate releases it. Init stores the handler,
 * publishes the parameter count and ends in Reset.
 */
#include "VeltraneProcessor.h"

#include <cstring>
#include <ctime>

namespace Kestavo::Processor
{

namespace
{

// Fills the fields that the three record versions have in common; the constructor sets the extra
// ones of versions 4 and 5 itself.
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

    // The ramp writes through this pointer into a member of the same object, which only works
    // because the processor cannot be copied.
    mVerbMixRamp.mQuantity = &mFx.mVerbMix;

    // Seeding comes before the phases are drawn. The seed counts whole seconds, so two instances
    // built within the same second draw the same phases.
    mRandom.Seed(static_cast<std::uint32_t>(std::time(nullptr)));
    mBanks.DrawInitialPhases(mRandom);

    // The other values start at zero, but the bend rests at its middle. It has to be set before
    // ChangeSampleRate below applies mValues.
    mValues[kPitchBend] = 0.5f;

    // The reverb builds no layout before the host sets up processing: a host that scans the
    // plug-in (create, initialize, terminate) pays for none.
    mImpulseResponses.HoldPreparation();
    // ChangeSampleRate rather than SetSampleRate, because the latter would release the preparation
    // held just above. mSampleRate is still 0 here, so the early return for an unchanged rate is
    // not taken.
    const float rate = 44100.0f;
    ChangeSampleRate(&rate);
}

VeltraneProcessor::~VeltraneProcessor() = default;

void VeltraneProcessor::LogMessage(const char* text, int level)
{
    // There is no handler before Init, so messages from the constructor are dropped.
    if (mHandler != nullptr)
    {
        mHandler->LogMessage(text, level);
    }
}

Info_V5* VeltraneProcessor::GetInfo()
{
    return &mInfo5;
}

bool VeltraneProcessor::Process(void*) noexcept
{
    return false;
}

bool VeltraneProcessor::SetSampleRateUnguarded(const float* rate)
{
    // The range test is written as a negation so that NaN is refused too: every comparison with
    // NaN is false.
    if (rate == nullptr || !(*rate >= kMinSampleRate && *rate <= kMaxSampleRate))
    {
        LogMessage("## Veltrane V Processor - Invalid sample rate.", 2);
        return false;
    }
    ReportLateReverb();
    // Setting the current rate again succeeds without silencing keys or clearing any line.
    if (static_cast<double>(*rate) == mSampleRate)
    {
        return true;
    }
    mSampleRate = static_cast<double>(*rate);
    mQuietFrames = 0;
    mInfo5.mRests = 0;
    SilenceAllKeys();
    // Running ramps are dropped where they stand; the loop at the end applies every stored value
    // again at the new rate.
    mActiveRampCount = 0;
    mVerbMixRamp.mProgress = 1.0;

    // Needs the new mSampleRate, and must come before the parameters are applied, since they build
    // on these coefficients.
    ComputeRateDependentQuantities();

    // Each unit sizes its lines for the rate (the longest delay it reads at that rate); without
    // them it passes the signal through.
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
    mRouting = KeyRouting{};
    mModulation.ForgetDecodedSettings();
    mBass.ForgetDecodedSettings();
    mResonator.SetMode(0);
    mFx.mFx1Type = 2;
    mFx.mFx2Type = 2;

    // mValues survives the change, so the host does not have to send its parameters again.
    for (std::uint32_t i = 0; i < kParameterCount; ++i)
    {
        ApplyParameter(i, mValues[i]);
    }
    return true;
}

bool VeltraneProcessor::ChangeSampleRate(const float* rate)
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

bool VeltraneProcessor::SetSampleRate(const float* rate)
{
    const bool changed = ChangeSampleRate(rate);
    // A refused rate leaves the preparation held. Once released, later rate changes skip this
    // branch.
    if (changed && mImpulseResponses.IsPreparationHeld())
    {
        try
        {
            // The host's rate is known: the selected model's layout is prepared for it now.
            mImpulseResponses.ReleasePreparation();
        }
        catch (...)
        {
            LogMessage("## Veltrane V Processor - Sample rate change failed.", 2);
            return false;
        }
    }
    return changed;
}

void VeltraneProcessor::ComputeRateDependentQuantities()
{
    const double sr = mSampleRate;
    mShortRampCoefficient = ShortRampCoefficient(sr);
    // A time constant of 0.039 s; five of them make the 0.195 s ramp. At 44100 Hz the coefficient
    // is 1 / 1720.9, about 0.00058 per sample.
    mEffectRampCoefficient = 1.0 / (0.039 * sr + 1.0);
    mAftertouchCoefficient = 1.0 / (0.039 * sr + 1.0);
    mVelocity.mSampleRate = sr;
    mBanks.SetSampleRate(sr);
    mUpper.SetSampleRate(sr);
    mBass.SetSampleRate(sr);
    mModulation.SetSampleRate(sr);
    mFilter.SetSampleRate(sr);
    mOutputLowPass.SetLowPass(12000.0, 0.707, sr);
}

// Clears the filter memories only; the effect lines and the reverb are left to FullReset.
void VeltraneProcessor::ClearNetworkStates()
{
    mUpper.ClearNetworks();
    mBass.ClearNetworks();
    mFilter.Clear();
    mResonator.Clear();
    mOutputLowPass.Clear();
}

// Goes further than Reset: it also empties the effects and the reverb and silences the keys.
void VeltraneProcessor::FullReset()
{
    mQuietFrames = 0;
    mInfo5.mRests = 0;
    ClearNetworkStates();
    mEnsemble.Reset();
    mPhaser.Reset();
    // The effect lines (megabytes at high rates) are cleared over the next blocks, not in this
    // one.
    mChorus.BeginReset();
    mAnalogDelay.BeginReset();
    mDigitalDelay.BeginReset();
    ResetReverb();
    mAllNotesOffDone = false;
    SilenceAllKeys();
}

bool VeltraneProcessor::Init(IProcessorHandler* handler, void*, std::int32_t)
{
    // The pointer is borrowed: nothing here deletes it. The host record and the parameter offset
    // are ignored.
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

bool VeltraneProcessor::ReservedA() noexcept
{
    return true;
}

bool VeltraneProcessor::ReservedB() noexcept
{
    return true;
}

bool VeltraneProcessor::GetParameter(std::uint32_t index, float* value) noexcept
{
    if (index >= kParameterCount)
    {
        return false;
    }
    // A null value is allowed and still returns true, so the call can test whether an index
    // exists.
    if (value != nullptr)
    {
        *value = mValues[index];
    }
    return true;
}

bool VeltraneProcessor::GetParameterData(std::uint32_t, void*, std::int32_t*) noexcept
{
    return false;
}

bool VeltraneProcessor::SetParameterData(std::uint32_t, const void*, const std::int32_t&) noexcept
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
    // mStepCount is written only for stepped parameters; otherwise the caller's value stays, so
    // the record should arrive initialised.
    if (steps != 0)
    {
        info->mStepCount = steps;
    }
    return true;
}

// The id is simply the index. A null id is accepted, but a null info fails in GetParameterInfo
// before the id is written.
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

std::int32_t VeltraneProcessor::GetInterfaceVersion() noexcept
{
    return 5;
}

std::int32_t VeltraneProcessor::GetParameterCount() noexcept
{
    return kParameterCount;
}

bool VeltraneProcessor::Process_V2(void*) noexcept
{
    return false;
}

bool VeltraneProcessor::ProcessEvent(const MidiEvent*) noexcept
{
    // Events reach the engine through the process record.
    return true;
}

bool VeltraneProcessor::Reset()
{
    // The smoothed aftertouch jumps to its target, and must do so before the next call, whose
    // low-pass coefficients depend on it.
    mVelocity.mAftertouch = mAftertouch;
    RecomputeVelocityFilters();
    ClearNetworkStates();
    mPhaser.SetDefaults();
    mFilter.ResetCutoffSmoothing();
    mUpper.ResetPulseWidth();
    mOutputGain = 0.0;
    mInfo5.mRests = 0;
    return true;
}

bool VeltraneProcessor::OnTerminate()
{
    ReportLateReverb();
    return true;
}

bool VeltraneProcessor::ReservedC() noexcept
{
    return false;
}

bool VeltraneProcessor::BeginParameterUpdate() noexcept
{
    return true;
}

bool VeltraneProcessor::EndParameterUpdate() noexcept
{
    return true;
}

bool VeltraneProcessor::GetOutputParameterChanges(const OutputParameterChange** list,
                                                  std::int32_t* count) noexcept
{
    // Both outputs are set to empty so that the caller never reads stale values; true with a count
    // of zero means there is nothing to report.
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
                                               std::int32_t* count) noexcept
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

bool VeltraneProcessor::GetOutputEvents(const MidiEvent** list, std::int32_t* count) noexcept
{
    if (list != nullptr)
    {
        *list = mOutputEventCount > 0 ? mOutputEvents : nullptr;
    }
    if (count != nullptr)
    {
        *count = mOutputEventCount;
    }
    // Reading consumes the events, even when both pointers are null, so a second call reports
    // none. The array itself is not wiped, which keeps the returned pointer usable.
    mOutputEventCount = 0;
    return true;
}

std::uint32_t VeltraneProcessor::GetBlockSize(float)
{
    return kBlockSize;
}

bool VeltraneProcessor::Process_V3(void*) noexcept
{
    return false;
}

std::int32_t VeltraneProcessor::GetLatency()
{
    // One block of 32 frames plus nothing added: 32 frames, about 0.73 ms at 44100 Hz.
    return mInfo5.mBlockSize + GetAddedLatency();
}

std::int32_t VeltraneProcessor::GetAddedLatency()
{
    return 0;
}

} // namespace Kestavo::Processor
