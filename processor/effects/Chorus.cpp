#include "effects/Chorus.h"

#include "effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Kestavo::Processor
{

namespace
{

constexpr double kSmoothingSeconds = 0.02;
constexpr double kStereoOffsetSeconds = 0.05;
constexpr std::array<double, 3> kVoiceRateFactor{1.0, 0.70710677, 0.35355338};
constexpr double kTableCentre = 4095.5;

double AdvanceRadians(double phase, double increment)
{
    phase += increment;
    if (phase >= EffectMath::kTwoPi)
    {
        phase -= EffectMath::kTwoPi * std::floor(phase / EffectMath::kTwoPi);
    }
    return phase;
}

} // namespace

const std::array<float, Chorus::kModulationTableSize>& Chorus::ModulationTable()
{
    static const std::array<float, kModulationTableSize> table = []
    {
        std::array<float, kModulationTableSize> t{};
        for (int j = 0; j < kModulationTableSize; ++j)
        {
            t[static_cast<std::size_t>(j)] =
                static_cast<float>(std::pow(4.0, j / kTableCentre - 1.0));
        }
        return t;
    }();
    return table;
}

Chorus::Chorus(std::pmr::memory_resource* resource)
    : mTable(ModulationTable())
    , mLines(resource)
{
    Reset();
}

std::size_t Chorus::RingLengthFor(double sampleRate)
{
    if (!EffectMath::IsUsableSampleRate(sampleRate))
    {
        return 0;
    }
    const double samples = std::ceil(kLongestReadSeconds * sampleRate) + 3.0;
    return samples >= static_cast<double>(kRingLength) ? kRingLength
                                                       : static_cast<std::size_t>(samples);
}

void Chorus::Reset()
{
    BeginReset();
    ClearLines(mLines.size());
}

void Chorus::BeginReset()
{
    mClear.Start(mLines.size());
    mWritePosition = 0;
    mSmoothedMix = 0.0;
}

double Chorus::ReadVoice(const float* line, double delaySamples) const
{
    // The newest sample sits at mWritePosition + mRingLength; x0 is i samples back from it.
    const double clamped = std::clamp(delaySamples, 0.0, static_cast<double>(mRingLength - 3));
    const auto whole = static_cast<std::size_t>(clamped);
    const double a = clamped - static_cast<double>(whole);
    const float* newest = line + mWritePosition + mRingLength;
    const double x0 = *(newest - whole);
    const double x1 = *(newest - whole - 1);
    const double x2 = *(newest - whole - 2);
    const double oneMinusA = 1.0 - a;
    return -(0.5 * oneMinusA * oneMinusA * x0 + (0.5 + a - a * a) * x1 + 0.5 * a * a * x2);
}

bool Chorus::Prepare(double sampleRate)
{
    mSampleRate = sampleRate;
    if (!EffectMath::IsUsableSampleRate(sampleRate))
    {
        return false;
    }
    mSmoothing = 1.0 - std::exp(-1.0 / (kSmoothingSeconds * sampleRate));
    const std::size_t ring = RingLengthFor(sampleRate);
    if (ring != mRingLength || !HasLines())
    {
        // The old lines go before the new ones are made.
        mLines = std::pmr::vector<float>(mLines.get_allocator());
        mRingLength = 0;
        try
        {
            mLines.assign(4 * ring, 0.0f);
            mRingLength = ring;
        }
        catch (const std::bad_alloc&)
        {
            // Runs without lines: the signal stays dry.
            mLines = std::pmr::vector<float>(mLines.get_allocator());
        }
        // The new lines are clear: nothing is left to clear of the old ones.
        mClear.Start(0);
        mWritePosition = 0;
    }
    return HasLines();
}

void Chorus::Process(float* left, float* right, int frames) noexcept
{
    const double sampleRate = mSampleRate;
    if (mLines.empty() || !EffectMath::IsUsableSampleRate(sampleRate) || mClear.IsPending())
    {
        return; // no lines, or lines not clear yet: the input passes (the smoothed mix is 0)
    }

    const int voices = std::clamp(mType, 0, 2) + 1;
    const double stereoIncrement = EffectMath::kTwoPi * mStereoRate / sampleRate;
    const double voiceIncrement = EffectMath::kTwoPi * mRate / sampleRate;
    const std::size_t ring = mRingLength;
    float* leftLine = mLines.data();
    float* rightLine = mLines.data() + 2 * ring;
    const double c = mSmoothing;

    for (int i = 0; i < frames; ++i)
    {
        mSmoothedMix += (mMix - mSmoothedMix) * c;
        mSmoothedDelay += (mDelay - mSmoothedDelay) * c;
        mSmoothedAmount += (mAmount - mSmoothedAmount) * c;
        mSmoothedWidth += (mWidth - mSmoothedWidth) * c;

        mStereoPhase = AdvanceRadians(mStereoPhase, stereoIncrement);
        for (int k = 0; k < voices; ++k)
        {
            auto& phase = mVoicePhase[static_cast<std::size_t>(k)];
            phase = AdvanceRadians(phase, voiceIncrement * kVoiceRateFactor[k]);
        }

        const double s = std::sin(mStereoPhase);
        const double offsetLeft = (1.0 + s) * kStereoOffsetSeconds * mSmoothedWidth;
        const double offsetRight = (1.0 - s) * kStereoOffsetSeconds * mSmoothedWidth;

        const double inLeft = left[i];
        const double inRight = right[i];
        mWritePosition = mWritePosition + 1 == ring ? 0 : mWritePosition + 1;
        leftLine[mWritePosition] = leftLine[mWritePosition + ring] = left[i];
        rightLine[mWritePosition] = rightLine[mWritePosition + ring] = right[i];

        double voiceLeft = 0.0;
        double voiceRight = 0.0;
        for (int k = 0; k < voices; ++k)
        {
            const double index = std::clamp(
                (mSmoothedAmount * std::sin(mVoicePhase[static_cast<std::size_t>(k)]) + 1.0) *
                    kTableCentre,
                0.0, static_cast<double>(kModulationTableSize - 2));
            const auto j = static_cast<std::size_t>(index);
            const double factor = mTable[j] + (mTable[j + 1] - mTable[j]) * (index - j);
            const double t = mSmoothedDelay * factor;
            voiceLeft += ReadVoice(leftLine, (t + offsetLeft) * sampleRate);
            voiceRight += ReadVoice(rightLine, (t + offsetRight) * sampleRate);
        }

        const double wet = EffectMath::WetGain(mSmoothedMix);
        const double dry = EffectMath::DryGain(mSmoothedMix);
        left[i] = static_cast<float>(wet * voiceLeft + dry * inLeft);
        right[i] = static_cast<float>(wet * voiceRight + dry * inRight);
    }
}

} // namespace Kestavo::Processor
