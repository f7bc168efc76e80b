/*
 * Sweeps a stereo pair through two all-pass chains, with the control work done once per piece of
 * frames and the audio work once per sample. The setters only store values, and some mark the
 * derived rates as stale. Each piece refreshes those rates if needed, moves the smoothed values
 * towards their targets, reads and advances the LFOs and fixes one coefficient per chain; the
 * sample loop then runs on these constants. LFO phases, smoothed values and chain states carry
 * over between pieces and calls. Prepare has to supply a usable rate first, otherwise Process
 * returns with the buffers untouched.
 */
#include "effects/Phaser.h"

#include "effects/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::Processor
{

namespace
{

constexpr double kCentreHz = 520.0;
constexpr double kLowestHz = 10.0;
constexpr double kHighestHz = 16000.0;
// The all-pass coefficient below stays stable while fc / sr is at most 16000 / 44100.
constexpr double kHighestRatio = kHighestHz / 44100.0;
constexpr double kFeedbackFadeStep = 0.08;

// 2^(s / 12) at whole semitones from -120 to +192, read with linear interpolation.
constexpr int kLowestSemitone = -120;
constexpr int kHighestSemitone = 192;

struct SemitoneTable
{
    SemitoneTable()
    {
        for (int s = kLowestSemitone; s <= kHighestSemitone; ++s)
        {
            values[static_cast<std::size_t>(s - kLowestSemitone)] = std::exp2(s / 12.0);
        }
    }

    double PowerOfTwo(double semitones) const
    {
        // Written as a negated comparison so that NaN also lands here and never becomes a table
        // index.
        if (!(semitones >= kLowestSemitone))
        {
            return 0.000977;
        }
        if (semitones >= kHighestSemitone)
        {
            return 65534.88;
        }
        const double position = semitones - kLowestSemitone;
        const auto index = static_cast<std::size_t>(position);
        const double fraction = position - static_cast<double>(index);
        // For 0.5 semitones the position is 120.5, so the result lies halfway between entries 120
        // (1.0) and 121 (1.0595), about 1.0297.
        return values[index] + (values[index + 1] - values[index]) * fraction;
    }

    std::array<double, kHighestSemitone - kLowestSemitone + 1> values{};
};

// Built at load time, so the audio thread never runs its initialisation.
const SemitoneTable kSemitones;

double WrapRadians(double phase)
{
    if (phase >= EffectMath::kTwoPi)
    {
        phase -= EffectMath::kTwoPi * std::floor(phase / EffectMath::kTwoPi);
    }
    return phase;
}

} // namespace

Phaser::Phaser()
{
    Reset();
}

void Phaser::SetRate(int stage, double value)
{
    if (stage >= 0 && stage < kStageCount)
    {
        mRateValue[static_cast<std::size_t>(stage)] = value;
        mRecompute = true;
    }
}

void Phaser::SetFeedback(int stage, double value)
{
    if (stage >= 0 && stage < kStageCount)
    {
        mFeedbackTarget[static_cast<std::size_t>(stage)] = value;
    }
}

void Phaser::SetDepth(int stage, double value)
{
    if (stage >= 0 && stage < kStageCount)
    {
        mDepthTarget[static_cast<std::size_t>(stage)] = value;
    }
}

void Phaser::SetSync(bool sync)
{
    mSync = sync ? 1.0 : 0.0;
    mRecompute = true;
}

void Phaser::SetDual(bool dual)
{
    mDual = dual ? 1.0 : 0.0;
    mRecompute = true;
}

void Phaser::SetDefaults()
{
    mPhaseOffsetTarget = 1.0;
    mRecompute = true;
}

// Settings, tempo and sample rate survive, so the smoothed values glide from zero back to the
// stored targets.
void Phaser::Reset()
{
    mChains.fill(Chain{});
    mFeedbackFade = 0.0;
    mPhaseOffset = 0.0;
    mDepth.fill(0.0);
    mFeedback.fill(0.0);
    mPhase.fill(0.0);
    mRecompute = true;
}

void Phaser::Recompute()
{
    for (std::size_t k = 0; k < kStageCount; ++k)
    {
        const double v = mRateValue[k];
        const int index = std::clamp(static_cast<int>(16.0 * v), 0, 15);
        // Never 0, which the synced rate relies on when it divides: indices 0 to 13 give -15 to -2
        // (divide the beat rate), 14 and 15 give 1 and 2 (multiply it). At 120 BPM, value 0.5
        // gives index 8, division -7 and a rate of 2 / 7.
        mDivision[k] = index <= 13 ? index - 15 : index - 13;
        // Exponential from the 0.001 floor at value 0 to about 12 at value 1; the floor keeps the
        // LFO moving.
        mFreeRate[k] = std::max(std::exp(5.0 * v) * 0.08140386 - 0.08140386, 0.001);
    }
    mDualMode = mDual >= 0.5 ? 1 : 0;
    mRecompute = false;
}

bool Phaser::Prepare(double sampleRate)
{
    // Stored even when unusable, which is why Process tests the rate again.
    mSampleRate = sampleRate;
    return EffectMath::IsUsableSampleRate(sampleRate);
}

void Phaser::SetTempo(double tempo)
{
    mTempo = EffectMath::ValidTempo(tempo, mTempo);
}

void Phaser::Process(float* left, float* right, int frames) noexcept
{
    if (!EffectMath::IsUsableSampleRate(mSampleRate))
    {
        return;
    }
    // 70 frames run as 32, 32 and 6, and smoothing takes one step per piece whatever its length.
    for (int done = 0; done < frames; done += kMaxFrames)
    {
        ProcessPiece(left + done, right + done, std::min(kMaxFrames, frames - done), mSampleRate);
    }
}

void Phaser::ProcessPiece(float* left, float* right, int frames, double sampleRate)
{
    if (mRecompute)
    {
        Recompute();
    }

    mPhaseOffset += 0.01 * (mPhaseOffsetTarget - mPhaseOffset);
    for (std::size_t k = 0; k < kStageCount; ++k)
    {
        mDepth[k] += 0.01 * (mDepthTarget[k] - mDepth[k]);
        mFeedback[k] += 0.25 * (mFeedbackTarget[k] - mFeedback[k]);
    }

    const double beatsPerSecond = mTempo / 60.0;
    // Read before the phases advance below, so a piece uses the LFO values at its start.
    const std::array<double, kStageCount> lfo{
        std::sin(mPhase[0]),
        std::sin(mPhase[1] + EffectMath::kPi * mPhaseOffset),
    };
    const double highest = std::min(kHighestHz, kHighestRatio * sampleRate);
    std::array<double, kStageCount> v{};
    std::array<double, kStageCount> w{};
    for (std::size_t k = 0; k < kStageCount; ++k)
    {
        double rate = mFreeRate[k];
        if (mSync >= 0.5)
        {
            const int d = mDivision[k];
            rate = d > 0 ? beatsPerSecond * d : beatsPerSecond / -d;
        }
        // One full LFO cycle takes 2 / rate seconds.
        mPhase[k] = WrapRadians(mPhase[k] + EffectMath::kPi * rate * frames / sampleRate);

        // The LFO swings the centre by up to 100 semitones: depth 0.12 sweeps 260 to 1040 Hz,
        // while full depth runs into both limits.
        const double fc = std::clamp(kCentreHz * kSemitones.PowerOfTwo(lfo[k] * mDepth[k] * 100.0),
                                     kLowestHz, highest);
        const double omega = EffectMath::kTwoPi * fc / sampleRate;
        // Third-order series for exp(-omega); v is the pole of each all-pass stage, so its
        // magnitude must stay below 1.
        v[k] = 1.0 - (omega - omega * omega / 2.0 + omega * omega * omega / 6.0);
        w[k] = 1.0 - v[k];
    }

    const double wet = EffectMath::WetGain(mMix);
    const double dry = EffectMath::DryGain(mMix);
    const double dual = mDualMode;

    auto runChain = [](Chain& chain, double x, double vk, double wk, double feedback)
    {
        for (std::size_t stage = 0; stage < chain.states.size(); ++stage)
        {
            double& s = chain.states[stage];
            const double y = s + vk * x;
            // With wk = 1 - vk this equals vk * s - (1 - vk * vk) * x, which gives the stage unity
            // gain at every frequency. Changing one coefficient alone breaks that.
            s = vk * (s - wk * x) - wk * x;
            x = y;
            if (stage == 0)
            {
                // Uses the chain's output from the previous sample, injected after the first
                // stage.
                x -= EffectMath::Saturate(feedback * chain.feedbackState);
            }
        }
        return x;
    };

    for (int i = 0; i < frames; ++i)
    {
        const double l = left[i];
        const double r = right[i];

        const double y1 = runChain(mChains[0], l + dual * r, v[0], w[0], mFeedback[0]);
        mChains[0].feedbackState = y1 * mFeedbackFade;

        // In dual mode this chain takes y1 as input, so the first chain must run before it.
        const double y2 =
            runChain(mChains[1], (1.0 - dual) * r + dual * y1, v[1], w[1], mFeedback[1]);
        mChains[1].feedbackState = y2 * mFeedbackFade;

        // Starts at 0 after a reset and closes 8% of the gap per sample, reaching about 0.9 after
        // 28 samples.
        mFeedbackFade += (1.0 - mFeedbackFade) * kFeedbackFadeStep;

        left[i] = static_cast<float>((dual * y2 + (1.0 - dual) * y1) * wet + l * dry);
        right[i] = static_cast<float>(y2 * wet + r * dry);
    }
}

} // namespace Kestavo::Processor
