/*
 * Turns the played note, an envelope and a modulation signal into a smoothed cutoff, and that into
 * the stage gain that drives a ladder filter. Sample does this for one frame; SampleStretch does
 * it for up to kMaxStretch frames by way of RunStretch and RunCutoff, which repeat Sample's
 * arithmetic in separate passes. Both paths advance the same envelope, smoothed cutoff and ladder
 * states, so a change to one must be mirrored in the other. SetSampleRate comes before the attack
 * and release setters, which divide by the stored rate.
 */
#include "FilterSection.h"

#include "EngineParameters.h"
#include "ExpLanes.h"
#include "VectorTargets.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Kestavo::Processor
{

void FilterSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    // One-pole smoothing step: at 48000 Hz this is 1/961, so each sample closes about 0.1 % of the
    // remaining distance.
    mCutoffCoefficient = 1.0 / (0.02 * sr + 1.0);
}

void FilterSection::SilenceEnvelope()
{
    mEnvelopeStage = EnvelopeStage::Idle;
    mEnvelopeLevel = 0.0;
}

void FilterSection::StartCutoffForNote(int note)
{
    // Reads the cutoff value at the moment of the call, so a later SetCutoffValue is heard from
    // the next call on. Note 57 gives exp2(1) = 2, twice the cutoff of note 45.
    mCutoffBase = EngineParameters::DecodeCutoffHz(mCutoffValue) * std::exp2((note - 45) / 12.0);
}

void FilterSection::SetResonanceFromValue(float v)
{
    const double r = static_cast<double>(v);
    // The floor keeps the feedback at about 0.027 or more; the gain below uses r without it, from
    // about 1.035 at 0 to 6.53 at 1.
    mFeedback = 4.0 * std::max(r, 0.006737946999085467);
    mGainCompensation =
        1.68699354703516 * std::pow(r, 5.0) + 3.80911336660525 * r + 1.03529617309596;
}

void FilterSection::SetAttackFromValue(float v)
{
    const double seconds = EngineParameters::DecodeSquaredTime(v, 3.0f);
    // Zero seconds becomes a step of 1, which completes the ramp in one sample and avoids the
    // division by zero.
    mAttack = seconds == 0.0 ? 1.0 : 1.0 / (seconds * mSampleRate);
}

void FilterSection::SetReleaseFromValue(float v)
{
    const double seconds = EngineParameters::DecodeSquaredTime(v, 4.0f);
    // The step is for a full fall from 1 to 0: with 1 s at 48000 Hz, a release that starts from
    // level 0.5 ends after about 24000 samples.
    mRelease = seconds == 0.0 ? 1.0 : 1.0 / (seconds * mSampleRate);
}

void FilterSection::TriggerEnvelope()
{
    // A note that arrives during a release or sustain climbs on from the current level, without a
    // jump to 0.
    if (mEnvelopeStage == EnvelopeStage::Idle)
    {
        mEnvelopeLevel = 0.0;
    }
    mEnvelopeStage = EnvelopeStage::Attack;
}

void FilterSection::ReleaseEnvelope()
{
    // An idle envelope stays idle; one still in its attack falls from the level it has reached.
    if (mEnvelopeStage != EnvelopeStage::Idle)
    {
        mEnvelopeStage = EnvelopeStage::Release;
    }
}

void FilterSection::StepEnvelope()
{
    // Linear ramps: up to 1 and held there, down to 0 and idle.
    switch (mEnvelopeStage)
    {
        case EnvelopeStage::Attack:
            mEnvelopeLevel += mAttack;
            if (mEnvelopeLevel >= 1.0)
            {
                mEnvelopeStage = EnvelopeStage::Sustain;
                mEnvelopeLevel = 1.0;
            }
            break;
        case EnvelopeStage::Release:
            mEnvelopeLevel -= mRelease;
            if (mEnvelopeLevel <= 0.0)
            {
                mEnvelopeStage = EnvelopeStage::Idle;
                mEnvelopeLevel = 0.0;
            }
            break;
        case EnvelopeStage::Idle:
        case EnvelopeStage::Sustain:
            break;
    }
}

VELTRANE_AVX2_CLONES double FilterSection::Sample(double input, double modulation)
{
    // Steps before the level is read, so the first sample after a trigger already carries one
    // attack step.
    StepEnvelope();
    if (mEnvelopeStage != EnvelopeStage::Idle)
    {
        modulation += mEnvelopeDepth * mEnvelopeLevel;
    }

    double cutoff = mCutoffBase;
    // Zero or negative modulation leaves the base cutoff as it is; a modulation of 1 multiplies it
    // by 75, before the 20000 Hz limit below.
    if (modulation > 0.0)
    {
        cutoff *= std::exp(4.31748811353631 * modulation); // 75^m
    }
    // Runs ahead of the silent return, so the cutoff keeps gliding while the ladder rests.
    mSmoothedCutoff += (std::min(cutoff, 20000.0) - mSmoothedCutoff) * mCutoffCoefficient;

    // A silent bass into a ladder at rest stays silent whatever the cutoff: no stage to run.
    if (input == 0.0 && mLadder.IsAtRest())
    {
        return 0.0;
    }

    // At 20000 Hz and a 48000 Hz rate the ratio is 0.417 and the gain about 0.048. The cap of 0.5
    // takes effect at rates below 40000 Hz.
    const double stageGain =
        0.052 *
        (1.0 - std::exp(-2.0 * std::numbers::pi * std::min(mSmoothedCutoff / mSampleRate, 0.5)));
    // The scales 0.0224 and 44.7 multiply to about 1, so the ladder works on a small signal and
    // the level is restored after it.
    return mLadder.Process(0.0224 * input, stageGain, mFeedback) * 44.7 * mGainCompensation;
}

template <bool kGains>
[[gnu::always_inline]] inline void FilterSection::RunCutoff(const double* modulation, int first,
                                                            int end, double* stageGain)
{
    // Sample's steps before the ladder, with the states in locals, in passes: the envelope and
    // the modulation of each frame, the cutoffs' exponentials at once, the smoothing, then the
    // stage gains' exponentials at once.
    constexpr int kMax = kMaxStretch;
    // The local arrays hold kMaxStretch entries, so frames must not exceed that.
    const int frames = end - first;
    double m[kMax];
    double arguments[kMax] = {};
    bool raised =
        false; // a frame's modulation above 0: only there the cutoff reads its exponential
    {
        EnvelopeStage stage = mEnvelopeStage;
        double level = mEnvelopeLevel;
        const double depth = mEnvelopeDepth;
        const double attack = mAttack;
        const double release = mRelease;
        for (int n = 0; n < frames; ++n)
        {
            if (stage == EnvelopeStage::Attack)
            {
                level += attack;
                if (level >= 1.0)
                {
                    stage = EnvelopeStage::Sustain;
                    level = 1.0;
                }
            }
            else if (stage == EnvelopeStage::Release)
            {
                level -= release;
                if (level <= 0.0)
                {
                    stage = EnvelopeStage::Idle;
                    level = 0.0;
                }
            }
            double x = modulation[first + n];
            if (stage != EnvelopeStage::Idle)
            {
                x += depth * level;
            }
            m[n] = x;
            raised |= x > 0.0;
            arguments[n] = 4.31748811353631 * x;
        }
        mEnvelopeStage = stage;
        mEnvelopeLevel = level;
    }
    double exponentials[kMax];
    if (raised)
    {
        // Filled for all frames at once, though the loop below reads an entry only where m[n] is
        // above 0; unraised, the array stays unwritten and unread.
        ExpLanes::Exp(arguments, exponentials, frames);
    }
    double smoothed = mSmoothedCutoff;
    const double base = mCutoffBase;
    const double coefficient = mCutoffCoefficient;
    const double sampleRate = mSampleRate;
    if constexpr (!kGains)
    {
        // Unraised, every frame smooths towards the base: where one step leaves the smoothed
        // cutoff's bits as they are, every step of the stretch does.
        const double step = smoothed + (std::min(base, 20000.0) - smoothed) * coefficient;
        // Compares bits because the step is a pure function of the smoothed value: an identical
        // result repeats for the whole stretch.
        if (!raised && std::bit_cast<std::uint64_t>(step) == std::bit_cast<std::uint64_t>(smoothed))
        {
            // The envelope is already stored and the smoothed cutoff has not changed, so nothing
            // remains to write back.
            return;
        }
    }
    for (int n = 0; n < frames; ++n)
    {
        double cutoff = base;
        if (m[n] > 0.0)
        {
            cutoff *= exponentials[n];
        }
        smoothed += (std::min(cutoff, 20000.0) - smoothed) * coefficient;
        if constexpr (kGains)
        {
            // Reuses the array, whose earlier contents have already gone into the exponentials.
            arguments[n] = -2.0 * std::numbers::pi * std::min(smoothed / sampleRate, 0.5);
        }
    }
    mSmoothedCutoff = smoothed;
    if constexpr (kGains)
    {
        ExpLanes::Exp(arguments, exponentials, frames);
        for (int n = 0; n < frames; ++n)
        {
            stageGain[n] = 0.052 * (1.0 - exponentials[n]);
        }
    }
}

VELTRANE_AVX512_CLONES void FilterSection::RunStretch(const double* input, const double* modulation,
                                                      int first, int end, double* out)
{
    const bool silent = input == nullptr ||
                        std::all_of(input + first, input + end, [](double x) { return x == 0.0; });
    // Both conditions are needed: a ladder still ringing must run on with zero input.
    if (silent && mLadder.IsAtRest())
    {
        // Sample returns 0 before the ladder, which stays at rest.
        RunCutoff<false>(modulation, first, end, nullptr);
        std::fill(out + first, out + end, 0.0);
        return;
    }
    // The stage gains do not depend on the ladder: their exponentials all come before its
    // chain of saturations.
    double stageGain[kMaxStretch];
    RunCutoff<true>(modulation, first, end, stageGain);
    // Works on a copy, which must be written back after the loop for the next stretch to continue
    // from it.
    LadderFilter ladder = mLadder;
    const double feedback = mFeedback;
    const double compensation = mGainCompensation;
    for (int n = first; n < end; ++n)
    {
        const double x = input != nullptr ? input[n] : 0.0;
        // Tested per frame, as the ladder can be at rest for leading zeros and start at the first
        // nonzero input. Stage gains count from 0, hence n - first.
        out[n] =
            x == 0.0 && ladder.IsAtRest()
                ? 0.0
                : ladder.Process(0.0224 * x, stageGain[n - first], feedback) * 44.7 * compensation;
    }
    mLadder = ladder;
}

VELTRANE_AVX512_CLONES void FilterSection::SampleStretch(const double* input,
                                                         const double* modulation, int first,
                                                         int end, double* out)
{
    // Callers split longer runs: 100 frames go as 32, 32, 32 and 4, with the states carried from
    // one call to the next.
    assert(end - first <= kMaxStretch);
    RunStretch(input, modulation, first, end, out);
}

} // namespace Kestavo::Processor
