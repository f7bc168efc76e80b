#include "effects/DigitalDelay.h"

#include "VectorLanes.h"
#include "VectorTargets.h"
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

constexpr std::size_t kLength = DigitalDelay::kLineLength;
constexpr double kDampingHz = 300.0;
constexpr double kFeedbackScale = 1.6;
// One pass through a line multiplies the echo by the feedback gain, the damping filter's gain
// and a fixed factor: 0.6 (input scale) x 0.5 x 2 (write scale) = 0.6 in straight mode, 0.6 x
// 0.6 x 2 = 0.72 in ping-pong mode, where the lines feed each other. The damping filter's gain
// peaks at 1 + 0.35 x damping (at its 300 Hz centre). With the plain 1.6 x feedback the loop
// gain would reach 1.152 x feedback in ping-pong mode, and with damping more than 1 in either
// mode: the echoes would grow into the saturator and stay. The feedback gain is therefore
// divided by the damping peak, and in ping-pong mode scaled by 0.96 / 1.152, so that the loop's
// peak gain is at most 0.96 x feedback at every setting (the straight mode's undamped gain,
// which stays as it was).
constexpr double kPingPongFeedbackScale = kFeedbackScale * 0.96 / 1.152;
constexpr double kDampingPeakGain = 0.35;
constexpr double kInputScale = 0.6;
constexpr double kFastestRepeatHz = 2000.0;
constexpr double kFreeTimeRate = 44100.0;

// Repeats per beat for the 17 ratio steps.
constexpr std::array<double, 17> kDivisions{32.0, 16.0,      12.0, 8.0,        6.0,       4.0,
                                            3.0,  2.6666667, 2.0,  1.5,        1.3333334, 1.0,
                                            0.75, 0.6666667, 0.5,  0.33333334, 0.25};

double FreeTime(double value)
{
    return std::exp(3.0 * value) * 2289.692 - 1889.6919;
}

double Division(double value)
{
    return kDivisions[static_cast<std::size_t>(std::clamp(static_cast<int>(17.0 * value), 0, 16))];
}

} // namespace

DigitalDelay::DigitalDelay(std::pmr::memory_resource* resource)
    : mLines(resource)
{
    try
    {
        mLines.assign(kLineCount * kLength, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // Runs without lines: the signal stays dry.
    }
    Reset();
}

void DigitalDelay::SetTime(int line, double value)
{
    if (line >= 0 && line < kLineCount)
    {
        mTimeValue[static_cast<std::size_t>(line)] = value;
        mRecompute = true;
    }
}

void DigitalDelay::SetFeedback(int line, double value)
{
    if (line >= 0 && line < kLineCount)
    {
        mFeedback[static_cast<std::size_t>(line)] = value;
    }
}

void DigitalDelay::SetDamping(double damping)
{
    mDamping = damping;
    mRecompute = true;
}

void DigitalDelay::SetLink(bool link)
{
    mLink = link;
    mRecompute = true;
}

void DigitalDelay::SetSync(bool sync)
{
    mSync = sync;
    mRecompute = true;
}

void DigitalDelay::Reset()
{
    BeginReset();
    ClearLines(mLines.size());
}

void DigitalDelay::BeginReset()
{
    mClear.Start(mLines.size());
    mWritePosition = 0;
    for (auto& line : mLineState)
    {
        line.readBase = 0;
        line.readFraction = 0.0;
        line.lowPass = 0.0;
        line.bandPass = 0.0;
        line.gain = 0.0;
    }
    mInputGain = 0.0;
    mLastLine2Input = 0.0;
    mPrimed = false;
}

void DigitalDelay::PlaceReadPosition(std::size_t line, double delay)
{
    // readBase + readFraction = write position - delay, with the fraction in [0, 1).
    const double whole = std::ceil(delay);
    auto& state = mLineState[line];
    state.readFraction = whole - delay;
    state.readBase =
        (mWritePosition + kLength - static_cast<std::size_t>(whole) % kLength) % kLength;
    state.delay = delay;
}

bool DigitalDelay::Prepare(double sampleRate)
{
    mSampleRate = sampleRate;
    return EffectMath::IsUsableSampleRate(sampleRate) && HasLines();
}

void DigitalDelay::SetTempo(double tempo)
{
    mTempo = EffectMath::ValidTempo(tempo, mTempo);
}

void DigitalDelay::Process(float* left, float* right, int frames) noexcept
{
    const double sampleRate = mSampleRate;
    if (mLines.empty() || !EffectMath::IsUsableSampleRate(sampleRate))
    {
        return;
    }
    if (mClear.IsPending())
    {
        // The lines are not clear yet: no echo.
        for (int i = 0; i < frames; ++i)
        {
            left[i] = static_cast<float>(left[i] * (1.0 - mMix));
            right[i] = static_cast<float>(right[i] * (1.0 - mMix));
        }
        return;
    }
    for (int done = 0; done < frames; done += kMaxFrames)
    {
        ProcessPiece(left + done, right + done, std::min(kMaxFrames, frames - done), sampleRate);
    }
}

VELTRANE_AVX512_CLONES void DigitalDelay::ProcessPiece(float* left, float* right, int frames,
                                                       double sampleRate)
{
    if (mRecompute || !mPrimed)
    {
        for (std::size_t k = 0; k < kLineCount; ++k)
        {
            const double value = (k == 1 && mLink) ? mTimeValue[0] : mTimeValue[k];
            mLineState[k].freeTime = FreeTime(value);
            mLineState[k].division = Division(value);
        }
        mRecompute = false;
    }

    const double n = frames;
    // The longest delay leaves room for a whole piece, whatever this call's size, so the
    // longest setting does not wander with the sub-block size.
    constexpr double longest = static_cast<double>(kLength - kMaxFrames);
    std::array<double, kLineCount> target{};
    for (std::size_t k = 0; k < kLineCount; ++k)
    {
        const auto& state = mLineState[k];
        target[k] = mSync ? sampleRate / std::min(mTempo * state.division / 60.0, kFastestRepeatHz)
                          : sampleRate / kFreeTimeRate * state.freeTime;
    }
    if (mLink)
    {
        target[1] = target[0];
    }
    for (auto& t : target)
    {
        t = std::clamp(t, kShortestDelay, longest);
    }

    if (!mPrimed)
    {
        // Start at the target time instead of gliding into it from an unrelated one.
        for (std::size_t k = 0; k < kLineCount; ++k)
        {
            PlaceReadPosition(k, target[k]);
        }
        mPrimed = true;
    }

    const double feedbackScale = (mPingPong ? kPingPongFeedbackScale : kFeedbackScale) /
                                 (1.0 + kDampingPeakGain * std::clamp(mDamping, 0.0, 1.0));
    std::array<double, kLineCount> newGain{
        mFeedback[0] * feedbackScale,
        (!mPingPong && mLink ? mFeedback[0] : mFeedback[1]) * feedbackScale,
    };

    // Read speed 1 + a: at most an octave down or up over the call; with one frame, no glide.
    std::array<double, kLineCount> glide{};
    for (std::size_t k = 0; k < kLineCount; ++k)
    {
        glide[k] = std::clamp(0.005 * (mLineState[k].delay - target[k]), n / (2.0 * n - 1.0) - 1.0,
                              (2.0 * n - 1.0) / n - 1.0);
    }

    // The rate's two coefficients, computed again only when the rate changes (two library calls
    // per piece otherwise).
    if (std::bit_cast<std::uint64_t>(sampleRate) != std::bit_cast<std::uint64_t>(mCoefficientRate))
    {
        mDampingCoefficient = 2.0 * std::sin(EffectMath::kPi * kDampingHz / sampleRate);
        mFade = 1.0 - std::exp(-EffectMath::kInputFadeRate / sampleRate);
        mCoefficientRate = sampleRate;
    }
    const double dampingCoefficient = mDampingCoefficient;
    const double loopScale = mPingPong ? 0.0375 : 0.25;
    const double fade = mFade;
    const double damping = mDamping;
    const double mix = mMix;
    std::array<float*, kLineCount> lines{mLines.data(), mLines.data() + kLength};

    // base < kLength and the accumulator stays below 1 + 2 x kMaxFrames, so one subtraction
    // wraps the position.
    auto read = [](const float* line, std::size_t base, double accumulator)
    {
        const auto whole = static_cast<std::size_t>(accumulator);
        std::size_t p = base + whole;
        p = p >= kLength ? p - kLength : p;
        const std::size_t q = p + 1 == kLength ? 0 : p + 1;
        return line[p] + (line[q] - line[p]) * (accumulator - static_cast<double>(whole));
    };
    // Both lines' damping filters and saturators in the two lanes of one vector: each lane does
    // the one-line operations, in their order (EffectMath::Saturate's clamp included).
    const Double2 minusOne = Double2{} - 1.0;
    const Double2 plusOne = Double2{} + 1.0;
    auto loop = [&](Double2 y, Double2& lowPass, Double2& bandPass)
    {
        lowPass += dampingCoefficient * bandPass;
        const Double2 highPass = y - lowPass - bandPass;
        bandPass += dampingCoefficient * highPass;
        const Double2 z = ((0.5 * y + bandPass) * 0.9 * damping + (1.0 - damping) * y) * loopScale;
        const Double2 z2 = z * z;
        const Double2 shaped = z * (27.0 + z2) / (27.0 + 9.0 * z2);
        const Double2 saturated =
            shaped < minusOne ? minusOne : (plusOne < shaped ? plusOne : shaped);
        return saturated * 2.0 / loopScale;
    };

    // The state lives in locals over the piece, so the per-frame chain stays in registers.
    static_assert(kLineCount == 2);
    const bool pingPong = mPingPong;
    float* const line0 = lines[0];
    float* const line1 = lines[1];
    const std::size_t base0 = mLineState[0].readBase;
    const std::size_t base1 = mLineState[1].readBase;
    double accumulator0 = mLineState[0].readFraction;
    double accumulator1 = mLineState[1].readFraction;
    const double step0 = 1.0 + glide[0];
    const double step1 = 1.0 + glide[1];
    const double gainFrom0 = mLineState[0].gain;
    const double gainFrom1 = mLineState[1].gain;
    const double gainBy0 = newGain[0] - gainFrom0;
    const double gainBy1 = newGain[1] - gainFrom1;
    Double2 lowPass{mLineState[0].lowPass, mLineState[1].lowPass};
    Double2 bandPass{mLineState[0].bandPass, mLineState[1].bandPass};
    double inputGain = mInputGain;
    double lastLine2Input = mLastLine2Input;
    std::size_t writeAt = mWritePosition;

    for (int i = 0; i < frames; ++i)
    {
        const double ramp = (i + 1) / static_cast<double>(kMaxFrames);
        const double gain0 = gainFrom0 + gainBy0 * ramp;
        const double gain1 = gainFrom1 + gainBy1 * ramp;

        const double x = read(line0, base0, accumulator0);
        const double u = read(line1, base1, accumulator1);

        const double inLeft = left[i];
        const double inRight = right[i];
        const double in1 =
            ((pingPong ? inLeft + inRight : inLeft) * inputGain + gain0 * x) * kInputScale;
        const double in2 = ((pingPong ? 0.0 : inRight) * inputGain + gain1 * u) * kInputScale;

        // In ping-pong mode the input reaches line 2 first and the lines feed each other.
        const double y0 = pingPong ? 0.6 * lastLine2Input : 0.5 * in1;
        const double y1 = pingPong ? 0.6 * in1 : 0.5 * in2;
        lastLine2Input = in2;

        const Double2 written = loop(Double2{y0, y1}, lowPass, bandPass);
        line0[writeAt] = static_cast<float>(written[0]);
        line1[writeAt] = static_cast<float>(written[1]);
        writeAt = writeAt + 1 == kLength ? 0 : writeAt + 1;

        left[i] = static_cast<float>(inLeft * (1.0 - mix) + x * mix);
        right[i] = static_cast<float>(inRight * (1.0 - mix) + u * mix);

        accumulator0 += step0;
        accumulator1 += step1;
        inputGain += (1.0 - inputGain) * fade;
    }
    mLineState[0].readFraction = accumulator0;
    mLineState[1].readFraction = accumulator1;
    mLineState[0].lowPass = lowPass[0];
    mLineState[1].lowPass = lowPass[1];
    mLineState[0].bandPass = bandPass[0];
    mLineState[1].bandPass = bandPass[1];
    mInputGain = inputGain;
    mLastLine2Input = lastLine2Input;

    // The current delay follows the read position exactly, so a glide never jumps.
    mWritePosition = (mWritePosition + static_cast<std::size_t>(frames)) % kLength;
    for (std::size_t k = 0; k < kLineCount; ++k)
    {
        auto& state = mLineState[k];
        const auto whole = static_cast<std::size_t>(state.readFraction);
        state.readBase = (state.readBase + whole) % kLength;
        state.readFraction -= static_cast<double>(whole);
        double delay = static_cast<double>((mWritePosition + kLength - state.readBase) % kLength) -
                       state.readFraction;
        if (delay < 0.0)
        {
            delay += static_cast<double>(kLength);
        }
        state.delay = delay;
        state.gain = newGain[k];
    }
}

} // namespace Kestavo::Processor
