#include "effects/Chorus.h"

#include "VectorLanes.h"
#include "VectorTargets.h"
#include "effects/EffectMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace Kestavo::Processor
{

namespace
{

constexpr double kSmoothingSeconds = 0.02;
constexpr double kStereoOffsetSeconds = 0.05;
constexpr std::array<double, 3> kVoiceRateFactor{1.0, 0.70710677, 0.35355338};
constexpr double kTableCentre = 4095.5;

// One voice's reads of one side over a piece: the whole delay in samples and the quadratic
// B-spline's three weights per frame.
struct VoiceReads
{
    alignas(32) std::int32_t whole[Chorus::kPieceFrames + 4];
    alignas(32) double weights[3][Chorus::kPieceFrames + 4];
};

// The piece's samples: each written to both lines, the voices read from them and mixed with the
// input. kVoices is the voice count, so that the voice and side loops unroll. Returns the last
// write position.
template <int kVoices>
[[gnu::always_inline]] inline std::size_t
MixVoices(float* left, float* right, int frames, const VoiceReads (&reads)[3][2],
          const double* mixes, float* leftLine, float* rightLine, std::size_t ring,
          std::size_t writePosition)
{
    for (int i = 0; i < frames; ++i)
    {
        const double inLeft = left[i];
        const double inRight = right[i];
        writePosition = writePosition + 1 == ring ? 0 : writePosition + 1;
        leftLine[writePosition] = leftLine[writePosition + ring] = left[i];
        rightLine[writePosition] = rightLine[writePosition + ring] = right[i];
        const float* newestLeft = leftLine + writePosition + ring;
        const float* newestRight = rightLine + writePosition + ring;

        // x0 is `whole` samples back from the newest (the ring's second copy: never wraps).
        const auto tap = [i](const VoiceReads& r, const float* newest)
        {
            const float* x = newest - r.whole[i];
            const double x0 = x[0];
            const double x1 = x[-1];
            const double x2 = x[-2];
            return -(r.weights[0][i] * x0 + r.weights[1][i] * x1 + r.weights[2][i] * x2);
        };
        double voiceLeft = 0.0;
        double voiceRight = 0.0;
        for (int k = 0; k < kVoices; ++k)
        {
            voiceLeft += tap(reads[k][0], newestLeft);
            voiceRight += tap(reads[k][1], newestRight);
        }

        const double wet = EffectMath::WetGain(mixes[i]);
        const double dry = EffectMath::DryGain(mixes[i]);
        left[i] = static_cast<float>(wet * voiceLeft + dry * inLeft);
        right[i] = static_cast<float>(wet * voiceRight + dry * inRight);
    }
    return writePosition;
}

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

VELTRANE_AVX512_CLONES void Chorus::ProcessPiece(float* left, float* right, int frames) noexcept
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
    std::array<double, kPieceFrames + 4> stereoSines;
    std::array<std::array<double, kPieceFrames + 4>, 3> voiceSines;
    {
        // The stereo LFO often stands (rate 0): a phase with the bits of the last one has its
        // sine.
        double stereoPhase = mStereoPhase;
        double sinePhase = AdvanceRadians(stereoPhase, stereoIncrement);
        double sine = std::bit_cast<std::uint64_t>(sinePhase) ==
                              std::bit_cast<std::uint64_t>(mStereoSinePhase)
                          ? mStereoSine
                          : std::sin(sinePhase);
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
        mStereoSinePhase = sinePhase;
        mStereoSine = sine;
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

    // The smoothed settings of every frame (the padding up to a multiple of four is read, not
    // used).
    constexpr int kPadded = kPieceFrames + 4;
    alignas(32) double mixes[kPadded];
    alignas(32) double delays[kPadded];
    alignas(32) double amounts[kPadded];
    alignas(32) double widths[kPadded];
    {
        double smoothedMix = mSmoothedMix;
        double smoothedDelay = mSmoothedDelay;
        double smoothedAmount = mSmoothedAmount;
        double smoothedWidth = mSmoothedWidth;
        const double mixTarget = mMix;
        const double delayTarget = mDelay;
        const double amountTarget = mAmount;
        const double widthTarget = mWidth;
        for (int i = 0; i < frames; ++i)
        {
            smoothedMix += (mixTarget - smoothedMix) * c;
            smoothedDelay += (delayTarget - smoothedDelay) * c;
            smoothedAmount += (amountTarget - smoothedAmount) * c;
            smoothedWidth += (widthTarget - smoothedWidth) * c;
            mixes[i] = smoothedMix;
            delays[i] = smoothedDelay;
            amounts[i] = smoothedAmount;
            widths[i] = smoothedWidth;
        }
        mSmoothedMix = smoothedMix;
        mSmoothedDelay = smoothedDelay;
        mSmoothedAmount = smoothedAmount;
        mSmoothedWidth = smoothedWidth;
        // The four frames after the last: the most the passes of four below read beyond it (a
        // fixed count, so the compiler stores them and calls no memset per piece).
        static_assert(kPadded >= kPieceFrames + 4);
        for (int i = frames; i < frames + 4; ++i)
        {
            mixes[i] = delays[i] = amounts[i] = widths[i] = 0.0;
            stereoSines[static_cast<std::size_t>(i)] = 0.0;
            for (auto& sines : voiceSines)
            {
                sines[static_cast<std::size_t>(i)] = 0.0;
            }
        }
    }

    // Every voice's reads of both sides, four frames at a time: the spline's whole delay and
    // weights, the same operations as ReadVoice and the table's interpolation one at a time.
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = std::int32_t __attribute__((vector_size(16)));
    const Double4 zero{};
    const Double4 longestRead = zero + static_cast<double>(ring - 3);
    const Double4 lastIndex = zero + static_cast<double>(kModulationTableSize - 2);
    const float* table = mTable.data();
    VoiceReads reads[3][2];
    for (int i = 0; i < frames; i += 4)
    {
        Double4 sine;
        Double4 width;
        Double4 amount;
        Double4 delay;
        std::memcpy(&sine, &stereoSines[static_cast<std::size_t>(i)], sizeof(sine));
        std::memcpy(&width, widths + i, sizeof(width));
        std::memcpy(&amount, amounts + i, sizeof(amount));
        std::memcpy(&delay, delays + i, sizeof(delay));
        const Double4 offsets[2] = {(1.0 + sine) * kStereoOffsetSeconds * width,
                                    (1.0 - sine) * kStereoOffsetSeconds * width};
        for (int k = 0; k < voices; ++k)
        {
            Double4 voiceSine;
            std::memcpy(&voiceSine, &voiceSines[static_cast<std::size_t>(k)][i], sizeof(voiceSine));
            const Double4 raw = (amount * voiceSine + 1.0) * kTableCentre;
            const Double4 index = raw < zero ? zero : (lastIndex < raw ? lastIndex : raw);
            const Int4 j = __builtin_convertvector(index, Int4);
            const Float4 low{table[j[0]], table[j[1]], table[j[2]], table[j[3]]};
            const Float4 high{table[j[0] + 1], table[j[1] + 1], table[j[2] + 1], table[j[3] + 1]};
            const Double4 factor = __builtin_convertvector(low, Double4) +
                                   __builtin_convertvector(high - low, Double4) *
                                       (index - __builtin_convertvector(j, Double4));
            const Double4 t = delay * factor;
            for (int side = 0; side < 2; ++side)
            {
                const Double4 samples = (t + offsets[side]) * sampleRate;
                const Double4 clamped =
                    samples < zero ? zero : (longestRead < samples ? longestRead : samples);
                const Int4 whole = __builtin_convertvector(clamped, Int4);
                const Double4 a = clamped - __builtin_convertvector(whole, Double4);
                const Double4 oneMinusA = 1.0 - a;
                VoiceReads& r = reads[k][side];
                std::memcpy(r.whole + i, &whole, sizeof(whole));
                const Double4 w0 = 0.5 * oneMinusA * oneMinusA;
                const Double4 w1 = 0.5 + a - a * a;
                const Double4 w2 = 0.5 * a * a;
                std::memcpy(r.weights[0] + i, &w0, sizeof(w0));
                std::memcpy(r.weights[1] + i, &w1, sizeof(w1));
                std::memcpy(r.weights[2] + i, &w2, sizeof(w2));
            }
        }
    }

    switch (voices)
    {
        case 1:
            mWritePosition = MixVoices<1>(left, right, frames, reads, mixes, leftLine, rightLine,
                                          ring, mWritePosition);
            break;
        case 2:
            mWritePosition = MixVoices<2>(left, right, frames, reads, mixes, leftLine, rightLine,
                                          ring, mWritePosition);
            break;
        default:
            mWritePosition = MixVoices<3>(left, right, frames, reads, mixes, leftLine, rightLine,
                                          ring, mWritePosition);
            break;
    }
}

} // namespace Kestavo::Processor
