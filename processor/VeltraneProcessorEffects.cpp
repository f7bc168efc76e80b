// VeltraneProcessor: the effect chain after the voices. Each step below is where one unit runs:
// the ensemble, effect slot 1 (phaser or chorus), effect slot 2 (analog or digital delay) and
// the reverb.

#include "VectorLanes.h"
#include "VectorTargets.h"
#include "VeltraneProcessor.h"

#include <cstdio>
#include <cstring>

namespace Kestavo::Processor
{

namespace
{

// The parameter code decodes into EffectSettings; these hand the decoded values to the units
// just before they run (audio thread). Settings whose change makes a unit recompute go through
// the dirty flags so that the recomputation happens once per change.

void ApplyPhaserSettings(EffectSettings& fx, Phaser& phaser)
{
    if (fx.mPhaserDirty)
    {
        phaser.SetRate(0, fx.mPhaserRate[0]);
        phaser.SetRate(1, fx.mPhaserRate[1]);
        phaser.SetSync(fx.mPhaserSync);
        phaser.SetDual(fx.mPhaserDual >= 0.5);
        fx.mPhaserDirty = false;
    }
    for (int stage = 0; stage < Phaser::kStageCount; ++stage)
    {
        phaser.SetFeedback(stage, fx.mPhaserFeedback[stage]);
        phaser.SetDepth(stage, fx.mPhaserDepth[stage]);
    }
    phaser.SetMix(fx.mFx1Mix);
}

void ApplyChorusSettings(const EffectSettings& fx, Chorus& chorus)
{
    chorus.SetType(static_cast<int>(fx.mChorusType));
    chorus.SetRate(fx.mChorusRate);
    chorus.SetAmount(fx.mChorusAmount);
    chorus.SetDelay(fx.mChorusDelay);
    chorus.SetStereoWidth(fx.mChorusStereoWidth);
    chorus.SetStereoRate(fx.mChorusStereoRate);
    chorus.SetMix(fx.mFx1Mix);
}

void ApplyAnalogDelaySettings(EffectSettings& fx, AnalogDelay& delay)
{
    if (fx.mAnaDelayDirty)
    {
        delay.SetTone(fx.mAnaDelayTone);
        fx.mAnaDelayDirty = false;
    }
    delay.SetTime(fx.mAnaDelayTime);
    delay.SetFeedback(fx.mAnaDelayFeedback);
    delay.SetDepth(fx.mAnaDelayDepth);
    delay.SetRate(fx.mAnaDelayRate);
    delay.SetMix(fx.mFx2Mix);
}

// channel = (float)(wet x reverb + dry x channel) over n frames, four at a time: the same
// conversions and double operations per frame as one at a time.
VELTRANE_AVX2_CLONES void MixReverb(float* channel, const float* reverb, double wet, double dry,
                                    int n)
{
    using Float4 = float __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Float4 wetIn;
        Float4 dryIn;
        std::memcpy(&wetIn, reverb + i, sizeof(wetIn));
        std::memcpy(&dryIn, channel + i, sizeof(dryIn));
        const Double4 mixed = wet * __builtin_convertvector(wetIn, Double4) +
                              dry * __builtin_convertvector(dryIn, Double4);
        const Float4 out = __builtin_convertvector(mixed, Float4);
        std::memcpy(channel + i, &out, sizeof(out));
    }
    for (; i < n; ++i)
    {
        channel[i] = static_cast<float>(wet * reverb[i] + dry * channel[i]);
    }
}

void ApplyDigitalDelaySettings(EffectSettings& fx, DigitalDelay& delay)
{
    if (fx.mDigiDelayDirty)
    {
        delay.SetTime(0, fx.mDigiDelayTime[0]);
        delay.SetTime(1, fx.mDigiDelayTime[1]);
        delay.SetLink(fx.mDigiDelayLink >= 0.5);
        delay.SetDamping(fx.mDigiDelayDamping);
        delay.SetSync(fx.mDigiDelaySync);
        fx.mDigiDelayDirty = false;
    }
    delay.SetFeedback(0, fx.mDigiDelayFeedback[0]);
    delay.SetFeedback(1, fx.mDigiDelayFeedback[1]);
    delay.SetPingPong(fx.mDigiDelayPingPong);
    delay.SetMix(fx.mFx2Mix);
}

} // namespace

void VeltraneProcessor::RunEnsemble(int begin, int end)
{
    // The voices wrote the mono signal into the left channel; the ensemble mixes its taps in
    // (or, while its amount is 0, idles and copies left to right).
    mEnsemble.SetStereo(mFx.mEnsembleStereo);
    mEnsemble.SetAmount(mFx.mEnsembleAmount);
    mEnsemble.Process(mBlockOutput[0] + begin, mBlockOutput[1] + begin, end - begin);
}

void VeltraneProcessor::RunEffectSlot1(int begin, int end)
{
    // Called while the slot's mix is above 0: chorus (type 1) or phaser (type 0, which works in
    // pieces of at most 32 frames with the host tempo), in place on both channels.
    float* left = mBlockOutput[0] + begin;
    float* right = mBlockOutput[1] + begin;
    if (mFx.mFx1Type == 1)
    {
        ApplyChorusSettings(mFx, mChorus);
        mChorus.Process(left, right, end - begin);
    }
    else if (mFx.mFx1Type == 0)
    {
        ApplyPhaserSettings(mFx, mPhaser);
        mPhaser.SetTempo(static_cast<double>(mTempo));
        mPhaser.Process(left, right, end - begin);
    }
}

void VeltraneProcessor::RunEffectSlot2(int begin, int end)
{
    // Called while the slot's mix is above 0: digital delay (type 1, with the host tempo) or
    // analog delay (type 0), in place on both channels.
    float* left = mBlockOutput[0] + begin;
    float* right = mBlockOutput[1] + begin;
    if (mFx.mFx2Type == 1)
    {
        ApplyDigitalDelaySettings(mFx, mDigitalDelay);
        mDigitalDelay.SetTempo(static_cast<double>(mTempo));
        mDigitalDelay.Process(left, right, end - begin);
    }
    else if (mFx.mFx2Type == 0)
    {
        ApplyAnalogDelaySettings(mFx, mAnalogDelay);
        mAnalogDelay.Process(left, right, end - begin);
    }
}

void VeltraneProcessor::RunReverb()
{
    // The reverb runs on the whole block after the master gain when its mix is above 0 or its
    // ramp runs: wet into mWet, then per frame (advancing the mix ramp one step per frame)
    // out = (2m - m^2) * wet + (1 - m^2) * dry.
    if (mFx.mVerbMix <= 0.0 && mVerbMixRamp.mProgress >= 1.0)
    {
        return;
    }
    float* left = mBlockOutput[0];
    float* right = mBlockOutput[1];
    mImpulseResponses.Reverb().Process(left, right, kBlockSize, mWet[0], mWet[1]);
    if (mVerbMixRamp.mProgress >= 1.0)
    {
        // No ramp runs: the same mix on every frame.
        const double m = mFx.mVerbMix;
        const double wet = 2.0 * m - m * m;
        const double dry = 1.0 - m * m;
        MixReverb(left, mWet[0], wet, dry, kBlockSize);
        MixReverb(right, mWet[1], wet, dry, kBlockSize);
        return;
    }
    for (int i = 0; i < kBlockSize; ++i)
    {
        AdvanceVerbMixRamp();
        const double m = mFx.mVerbMix;
        const double wet = 2.0 * m - m * m;
        const double dry = 1.0 - m * m;
        left[i] = static_cast<float>(wet * mWet[0][i] + dry * left[i]);
        right[i] = static_cast<float>(wet * mWet[1][i] + dry * right[i]);
    }
}

void VeltraneProcessor::ResetEffectSlot1Unit()
{
    if (mFx.mFx1Type == 0)
    {
        mPhaser.Reset();
    }
    else if (mFx.mFx1Type == 1)
    {
        mChorus.BeginReset();
    }
}

void VeltraneProcessor::ResetEffectSlot2Unit()
{
    if (mFx.mFx2Type == 0)
    {
        mAnalogDelay.BeginReset();
    }
    else if (mFx.mFx2Type == 1)
    {
        mDigitalDelay.BeginReset();
    }
}

void VeltraneProcessor::ContinueLineClears()
{
    // Resets on the audio thread leave the effect lines to clear here, a bounded share per
    // block; a unit whose line is not clear yet plays no echo.
    std::size_t budget = kLineClearFloatsPerBlock;
    budget -= mChorus.ClearLines(budget);
    budget -= mAnalogDelay.ClearLine(budget);
    mDigitalDelay.ClearLines(budget);
}

void VeltraneProcessor::ResetReverb()
{
    // The reverb starts again from silence; its worker never runs during the clear.
    mImpulseResponses.Reverb().Reset();
}

void VeltraneProcessor::SelectReverbModel(int model)
{
    // Switches the reverb to impulse response `model` (0..23); the same model again changes
    // nothing. The new model is prepared off the audio thread and starts from silence.
    mFx.mVerbModel = model;
    mImpulseResponses.SelectModel(model);
}

void VeltraneProcessor::ReportLateReverb()
{
    // A model resampled on demand that could not be made is reported as a failure at the rate
    // change is.
    const int failed = mImpulseResponses.CountFailedOnDemand();
    if (failed > mReportedReverbFailures)
    {
        LogMessage("## Veltrane V Processor - Reverb may not be available.", 1);
    }
    mReportedReverbFailures = failed;
    const ConvolutionReverb& reverb = mImpulseResponses.Reverb();
    const std::int64_t frames = reverb.LateTailFrames();
    const std::int64_t episodes = reverb.LateTailEpisodes();
    if (frames == mReportedLateFrames)
    {
        return;
    }
    char text[160];
    std::snprintf(text, sizeof(text),
                  "## Veltrane V Processor - Reverb tail late %lld times: %lld frames played "
                  "without it.",
                  static_cast<long long>(episodes - mReportedLateEpisodes),
                  static_cast<long long>(frames - mReportedLateFrames));
    mReportedLateFrames = frames;
    mReportedLateEpisodes = episodes;
    LogMessage(text, 1);
}

void VeltraneProcessor::SetReverbRealTime(bool realTime)
{
    // The reverb rebuilds its partitions with (real time) or without its worker thread.
    mImpulseResponses.Reverb().SetThreadingAllowed(realTime);
}

} // namespace Kestavo::Processor
