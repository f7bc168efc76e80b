#include "effects/Chorus.h"

#include "effects/EffectMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

inline double Chorus::ReadVoice(const float* newest, double delaySamples, double longestRead)
{
    // x0 is i samples back from the newest sample (a mirrored ring's second copy: never wraps).
    const double clamped = std::clamp(delaySamples, 0.0, longestRead);
    // Signed conversions, for the same values (the delay is clamped to 0..longestRead).
    const auto whole = static_cast<std::int64_t>(clamped);
    const double a = clamped - static_cast<double>(whole);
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
    for (int done = 0; done < frames; done += kPieceFrames)
    {
        ProcessPiece(left + done, right + done, std::min(kPieceFrames, frames - done));
    }
}

void Chorus::ProcessPiece(float* left, float* right, int frames) noexcept
{
    const double sampleRate = mSampleRate;
    const int voices = std::clamp(mType, 0, 2) + 1;
    const double stereoIncrement = EffectMath::kTwoPi * mStereoRate / sampleRate;
    const double voiceIncrement = EffectMath::kTwoPi * mRate / sampleRate;
    const std::size_t ring = mRingLength;
    float* leftLine = mLines.data();
    float* rightLine = mLines.data() + 2 * ring;
    const double c = mSmoothing;

    // The LFOs do not depend on the signal: their sines for the whole piece first, so the
    // sample loop below calls no function (each call would spill its state).
    std::array<double, kPieceFrames> stereoSines;
    std::array<std::array<double, kPieceFrames>, 3> voiceSines;
    {
        // The stereo LFO often stands (rate 0): a phase with the bits of the last one has its
        // sine.
        double stereoPhase = mStereoPhase;
        double sinePhase = AdvanceRadians(stereoPhase, stereoIncrement);
        double sine = std::sin(sinePhase);
        for (int i = 0; i < frames; ++i)
        {
            stereoPhase = AdvanceRadians(stereoPhase, stereoIncrement);
            if (std::bit_cast<std::uint64_t>(stereoPhase) !=
                std::bit_cast<std::uint64_t>(sinePhase))
            {
                sinePhase = stereoPhase;
                sine = std::sin(sinePhase);
            }
            stereoSines[static_cast<std::size_t>(i)] = sine;
        }
        mStereoPhase = stereoPhase;
        for (int k = 0; k < voices; ++k)
        {
            const double increment = voiceIncrement * kVoiceRateFactor[k];
            auto& sines = voiceSines[static_cast<std::size_t>(k)];
            double phase = mVoicePhase[static_cast<std::size_t>(k)];
            for (int i = 0; i < frames; ++i)
            {
                phase = AdvanceRadians(phase, increment);
                sines[static_cast<std::size_t>(i)] = std::sin(phase);
            }
            mVoicePhase[static_cast<std::size_t>(k)] = phase;
        }
    }

    double smoothedMix = mSmoothedMix;
    double smoothedDelay = mSmoothedDelay;
    double smoothedAmount = mSmoothedAmount;
    double smoothedWidth = mSmoothedWidth;
    const double mixTarget = mMix;
    const double delayTarget = mDelay;
    const double amountTarget = mAmount;
    const double widthTarget = mWidth;
    const float* table = mTable.data();
    const auto longestRead = static_cast<double>(ring - 3);
    std::size_t writePosition = mWritePosition;

    for (int i = 0; i < frames; ++i)
    {
        smoothedMix += (mixTarget - smoothedMix) * c;
        smoothedDelay += (delayTarget - smoothedDelay) * c;
        smoothedAmount += (amountTarget - smoothedAmount) * c;
        smoothedWidth += (widthTarget - smoothedWidth) * c;

        const double s = stereoSines[static_cast<std::size_t>(i)];
        const double offsetLeft = (1.0 + s) * kStereoOffsetSeconds * smoothedWidth;
        const double offsetRight = (1.0 - s) * kStereoOffsetSeconds * smoothedWidth;

        const double inLeft = left[i];
        const double inRight = right[i];
        writePosition = writePosition + 1 == ring ? 0 : writePosition + 1;
        leftLine[writePosition] = leftLine[writePosition + ring] = left[i];
        rightLine[writePosition] = rightLine[writePosition + ring] = right[i];
        const float* newestLeft = leftLine + writePosition + ring;
        const float* newestRight = rightLine + writePosition + ring;

        double voiceLeft = 0.0;
        double voiceRight = 0.0;
        for (int k = 0; k < voices; ++k)
        {
            const double index = std::clamp(
                (smoothedAmount *
                     voiceSines[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] +
                 1.0) *
                    kTableCentre,
                0.0, static_cast<double>(kModulationTableSize - 2));
            // Signed conversions: the unsigned ones take several instructions each on x86-64,
            // for the same values here (the index is in 0..8190).
            const auto j = static_cast<std::int64_t>(index);
            const double factor =
                table[j] + (table[j + 1] - table[j]) * (index - static_cast<double>(j));
            const double t = smoothedDelay * factor;
            voiceLeft += ReadVoice(newestLeft, (t + offsetLeft) * sampleRate, longestRead);
            voiceRight += ReadVoice(newestRight, (t + offsetRight) * sampleRate, longestRead);
        }

        const double wet = EffectMath::WetGain(smoothedMix);
        const double dry = EffectMath::DryGain(smoothedMix);
        left[i] = static_cast<float>(wet * voiceLeft + dry * inLeft);
        right[i] = static_cast<float>(wet * voiceRight + dry * inRight);
    }

    mSmoothedMix = smoothedMix;
    mSmoothedDelay = smoothedDelay;
    mSmoothedAmount = smoothedAmount;
    mSmoothedWidth = smoothedWidth;
    mWritePosition = writePosition;
}

} // namespace Kestavo::Processor
