/*
 * Runs one mono echo loop through a ring buffer and mixes the echo into both sides in place.
 * Prepare sizes the ring for the sample rate and has to succeed before Process changes the signal.
 * A reset may be split: BeginReset marks the line for clearing, ClearLine works through it, and
 * Process leaves the line alone until that is done. The setters store targets that Process picks
 * up, slewing the delay and recomputing the filter coefficients when they are stale.
 */
#include "effects/AnalogDelay.h"

#include "effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Kestavo::Processor
{

namespace
{

constexpr int kModulationInterval = 100;
constexpr double kDepthScale = 0.049;

} // namespace

AnalogDelay::AnalogDelay(std::pmr::memory_resource* resource)
    : mLine(resource)
{
    Reset();
}

std::size_t AnalogDelay::RingLastFor(double sampleRate)
{
    if (!EffectMath::IsUsableSampleRate(sampleRate))
    {
        return 0;
    }
    // At 48 kHz this gives 48002, so the longest readable delay, one less, still covers the full
    // 48000 samples.
    const double last = std::ceil(kLongestTimeSeconds * sampleRate) + 2.0;
    return last >= static_cast<double>(kRingLast) ? kRingLast : static_cast<std::size_t>(last);
}

void AnalogDelay::SetTone(double tone)
{
    mTone = tone;
    mRecompute = true;
}

void AnalogDelay::Reset()
{
    BeginReset();
    ClearLine(mLine.size());
}

void AnalogDelay::BeginReset()
{
    mClear.Start(mLine.size());
    mInputGain = 0.0;
    mDelay = 0.0;
    mDelayStep = 0.0;
    mCountdown = 0;
    mLowPassState = 0.0;
    // Forces Recompute on the next Process that runs the loop. The LFO phase and mDelayTarget
    // survive a reset.
    mPrimed = false;
}

void AnalogDelay::Recompute(double sampleRate)
{
    mFadeCoefficient = 1.0 - std::exp(-EffectMath::kInputFadeRate / sampleRate);
    mToneWeight = -0.5 * mTone;
    // Tone 0 puts the cutoff near 158 Hz with zero weight, tone 1 near 2.1 kHz with half of the
    // low-passed signal subtracted.
    const double cutoff = std::pow(10.0, 2.2 + 1.125 * mTone);
    mToneLowPass = std::exp(-EffectMath::kTwoPi * cutoff / sampleRate);
    mCoefficientRate = sampleRate;
    mRecompute = false;
    mPrimed = true;
}

bool AnalogDelay::Prepare(double sampleRate)
{
    mSampleRate = sampleRate;
    if (!EffectMath::IsUsableSampleRate(sampleRate))
    {
        return false;
    }
    const std::size_t last = RingLastFor(sampleRate);
    if (last != mRingLast || !HasLine())
    {
        // The old line goes before the new one is made.
        mLine = std::pmr::vector<float>(mLine.get_allocator());
        // Stays 0 if the allocation throws, so the size never describes a line that is gone.
        mRingLast = 0;
        try
        {
            // The line holds one float past the ring, as the nominal length suggests.
            mLine.assign(last + 2, 0.0f);
            mRingLast = last;
        }
        catch (const std::bad_alloc&)
        {
            // Runs without its line: the signal stays dry.
            mLine = std::pmr::vector<float>(mLine.get_allocator());
        }
        // The new line is clear: nothing is left to clear of the old one.
        mClear.Start(0);
        // A position from a longer old ring could lie outside the new one.
        mWritePosition = 0;
    }
    return HasLine();
}

void AnalogDelay::Process(float* left, float* right, int frames) noexcept
{
    const double sampleRate = mSampleRate;
    if (mLine.empty() || !EffectMath::IsUsableSampleRate(sampleRate))
    {
        return;
    }
    if (mClear.IsPending())
    {
        // The line is not clear yet: no echo.
        for (int i = 0; i < frames; ++i)
        {
            // The same dry gain as in the main loop, so the dry level does not jump once the line
            // is clear.
            left[i] = static_cast<float>(left[i] * (1.0 - mMix));
            right[i] = static_cast<float>(right[i] * (1.0 - mMix));
        }
        return;
    }
    if (mRecompute || !mPrimed || sampleRate != mCoefficientRate)
    {
        Recompute(sampleRate);
    }

    // Above 768 kHz the longest times no longer fit the ring: they stop at its end.
    const std::size_t ringSize = mRingLast + 1;
    const double longestDelay = static_cast<double>(mRingLast) - 1.0;
    const double base = std::min(sampleRate * mTime, longestDelay);
    // The target moves between base and base - 2 * swing: for a base of 24000 samples at full
    // depth, swing is 1176 and the range 21648 to 24000.
    const double swing = mDepth * kDepthScale * base;
    if (mDelayTarget == 0.0)
    {
        mDelayTarget = base;
    }
    const double lfoStep = EffectMath::kTwoPi * mRate * kModulationInterval / sampleRate;
    const double mix = mMix;
    float* line = mLine.data();

    for (int i = 0; i < frames; ++i)
    {
        if (mCountdown <= 0)
        {
            mDelayTarget += 0.01 * ((base - swing - swing * std::sin(mLfoPhase)) - mDelayTarget);
            mLfoPhase += lfoStep;
            if (mLfoPhase > EffectMath::kTwoPi)
            {
                mLfoPhase -= EffectMath::kTwoPi * std::floor(mLfoPhase / EffectMath::kTwoPi);
            }
            // A hundredth of the gap per sample over 100 samples brings mDelay to the target as
            // the countdown ends.
            mDelayStep = (mDelayTarget - mDelay) * 0.01;
            mCountdown = kModulationInterval;
        }
        --mCountdown;

        // The write position runs backwards, so older samples lie at higher positions and a delay
        // is added to it.
        mWritePosition = mWritePosition == 0 ? mRingLast : mWritePosition - 1;
        mDelay += mDelayStep;

        // mDelay can exceed the limit after Prepare has shortened the ring.
        const double delay = std::clamp(mDelay, 0.0, longestDelay);
        const auto whole = static_cast<std::size_t>(delay);
        const double fraction = delay - static_cast<double>(whole);
        std::size_t p = mWritePosition + whole;
        if (p >= ringSize)
        {
            p -= ringSize;
        }
        const std::size_t q = p + 1 == ringSize ? 0 : p + 1;
        const double echo = line[p] + (line[q] - line[p]) * fraction;

        // Only the left channel feeds the echo.
        const double inLeft = left[i];
        const double x = echo * mFeedback + inLeft * mInputGain;
        mLowPassState = (mLowPassState - x) * mToneLowPass + x;
        const double written = x + mToneWeight * mLowPassState;
        line[mWritePosition] =
            static_cast<float>(kHeadroom * EffectMath::Saturate(written / kHeadroom));

        mInputGain += (1.0 - mInputGain) * mFadeCoefficient;

        left[i] = static_cast<float>(inLeft * (1.0 - mix) + echo * mix);
        right[i] = static_cast<float>(right[i] * (1.0 - mix) + echo * mix);
    }

    // Keeps a decaying filter state from lingering in denormal numbers, which can be slow to
    // compute.
    if (std::abs(mLowPassState) < 1e-10)
    {
        mLowPassState = 0.0;
    }
}

} // namespace Kestavo::Processor
