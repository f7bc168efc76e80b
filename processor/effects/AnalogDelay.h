#pragma once

#include "effects/IEffect.h"
#include "effects/LineClear.h"

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace Kestavo::Processor
{

// Second-slot effect: a single echo line fed from the left channel, read with a slowly slewed,
// gently modulated delay, with a tone control that takes out part of the low-passed echo on
// every pass. The echo goes to both sides, mixed linearly. Processes a stereo pair in place.
//
// The line is allocated by Prepare (message thread) from the given memory resource, as long as
// the longest time at that rate needs; when that fails the unit leaves the signal dry.
class AnalogDelay final : public IEffect
{
public:
    // Ring positions 0 to the ring's last one, at most kRingLast; the longest delay read is one
    // sample less than the last position.
    static constexpr std::size_t kRingLast = 768000;
    // The longest delay time, seconds.
    static constexpr double kLongestTimeSeconds = 1.0;
    // Ring values are kept within +-kHeadroom (the digital delay's ring has the same limit), so
    // a full-feedback loop cannot grow without bound.
    static constexpr double kHeadroom = 8.0;

    explicit AnalogDelay(std::pmr::memory_resource* resource = std::pmr::new_delete_resource());

    // Delay time in seconds (0.012 to 1).
    // @thread audio
    void SetTime(double seconds) { mTime = seconds; }

    // Feedback 0..1.
    // @thread audio
    void SetFeedback(double feedback) { mFeedback = feedback; }

    // Tone 0..1: 0 keeps the full echo, 1 removes up to half of its lows on each pass.
    // @thread audio
    void SetTone(double tone);

    // Modulation depth 0..1 (the delay swings down by up to 9.8 %).
    // @thread audio
    void SetDepth(double depth) { mDepth = depth; }

    // Modulation rate in Hz (0.5 to 10).
    // @thread audio
    void SetRate(double hz) { mRate = hz; }

    // Linear mix 0..1; written before each Process.
    // @thread audio
    void SetMix(double mix) { mMix = mix; }

    // Keeps the rate and sizes the line for it (a new line starts silent; the same size keeps
    // it); the coefficients follow the rate on the next call. False for a rate that is not a
    // finite positive number, or without the line: the signal then stays dry.
    // @thread message
    bool Prepare(double sampleRate) override;

    // The last ring position for `sampleRate`: the longest time plus the interpolation's next
    // sample and one of rounding, at most kRingLast; 0 for a rate Prepare refuses.
    static std::size_t RingLastFor(double sampleRate);

    // Zeroes the line, the input gain, the current delay and the tone filter; the
    // coefficients are recomputed on the next call.
    // @thread message (BeginReset on the audio thread)
    void Reset() override;

    // The same reset with the line cleared later, by ClearLine calls: until it is clear the echo
    // is silent (the input passes dry) and nothing is written to the line.
    // @thread audio
    void BeginReset();

    // Zeroes up to `budget` more floats of a line left by BeginReset; returns how many.
    // @thread audio
    std::size_t ClearLine(std::size_t budget) { return mClear.Continue(mLine.data(), budget); }

    bool IsClearingLine() const { return mClear.IsPending(); }

    // @thread audio
    void Process(float* left, float* right, int frames) noexcept override;

    bool HasLine() const { return !mLine.empty(); }

    std::size_t GetRingLast() const { return mRingLast; }

private:
    void Recompute(double sampleRate);

    // Settings.
    double mTime = 0.012;
    double mFeedback = 0.0;
    double mTone = 0.0;
    double mDepth = 0.0;
    double mRate = 0.5;
    double mMix = 0.0;
    bool mRecompute = true;

    double mSampleRate = 0.0; // Hz, 0 until Prepare

    // Coefficients.
    double mCoefficientRate = 0.0; // the rate they were computed for, Hz
    double mFadeCoefficient = 0.0;
    double mToneWeight = 0.0;
    double mToneLowPass = 0.0;
    bool mPrimed = false;

    // State.
    std::pmr::vector<float> mLine; // mRingLast + 2 floats: one past the ring
    std::size_t mRingLast = 0;
    LineClear mClear;
    std::size_t mWritePosition = 0;
    double mDelay = 0.0;       // current delay l, samples
    double mDelayTarget = 0.0; // slewed target w, samples
    double mDelayStep = 0.0;
    int mCountdown = 0;
    double mLfoPhase = 0.0;
    double mLowPassState = 0.0;
    double mInputGain = 0.0;
};

} // namespace Kestavo::Processor
