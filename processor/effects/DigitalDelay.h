#pragma once

#include "effects/IEffect.h"
#include "effects/LineClear.h"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace Kestavo::Processor
{

// Second-slot effect: two echo lines (left and right, or crossed in ping-pong mode) with free or
// tempo-synced times, tape-like glide on time changes, damping and a saturator in the loop.
// The echoes are mixed linearly. Processes a stereo pair in place.
//
// The lines are allocated by the constructor (message thread) from the given memory resource;
// when that fails the unit leaves the signal dry.
class DigitalDelay final : public IEffect
{
public:
    static constexpr std::size_t kLineLength = 96000;
    static constexpr int kLineCount = 2;
    static constexpr int kMaxFrames = 32;
    static constexpr double kShortestDelay = 65.0;

    explicit DigitalDelay(std::pmr::memory_resource* resource = std::pmr::new_delete_resource());

    // Raw normalized time of line 0 or 1: a free time value or, with sync on, a ratio value.
    // Block processing's parameter code puts the right one here.
    // @thread audio
    void SetTime(int line, double value);

    // Feedback 0..1 of line 0 or 1. With damping, and in ping-pong mode, it is scaled down so
    // that the loop keeps a gain below 1 even at feedback 1: the echoes always decay.
    // @thread audio
    void SetFeedback(int line, double value);

    // Damping 0..1.
    // @thread audio
    void SetDamping(double damping);

    // Link: line 1 follows line 0's time (and feedback, outside ping-pong).
    // @thread audio
    void SetLink(bool link);

    // @thread audio
    void SetPingPong(bool pingPong) { mPingPong = pingPong; }

    // @thread audio
    void SetSync(bool sync);

    // Linear mix 0..1; written before each Process.
    // @thread audio
    void SetMix(double mix) { mMix = mix; }

    // The host's tempo in beats per minute, for the synced times; a non-finite or non-positive
    // tempo is ignored and the last good one kept.
    // @thread audio
    void SetTempo(double tempo);

    // Keeps the rate. False for a rate that is not a finite positive number, or without the
    // lines: the signal then stays dry.
    // @thread message
    bool Prepare(double sampleRate) override;

    // Zeroes both lines (750 KB), positions, filters, feedback gains, read positions, the input
    // gain and the primed flag: the next call starts both lines at their target times.
    // @thread message (BeginReset on the audio thread)
    void Reset() override;

    // The same reset with the lines cleared later, by ClearLines calls: until they are clear the
    // echoes are silent (the input passes dry) and nothing is written to the lines.
    // @thread audio
    void BeginReset();

    // Zeroes up to `budget` more floats of lines left by BeginReset; returns how many.
    // @thread audio
    std::size_t ClearLines(std::size_t budget) { return mClear.Continue(mLines.data(), budget); }

    bool IsClearingLines() const { return mClear.IsPending(); }

    // Processes frames of left and right in place (any count; the work runs in pieces of at
    // most 32 frames).
    // @thread audio
    void Process(float* left, float* right, int frames) noexcept override;

    bool HasLines() const { return !mLines.empty(); }

    // Current delay of line 0 or 1 in samples.
    double GetCurrentDelay(int line) const
    {
        return mLineState[static_cast<std::size_t>(line)].delay;
    }

private:
    void ProcessPiece(float* left, float* right, int frames, double sampleRate);
    void PlaceReadPosition(std::size_t line, double delay);

    struct LineState
    {
        std::size_t readBase = 0;
        double readFraction = 0.0; // read accumulator, [0, 1) between calls
        double delay = 0.0;        // current delay, samples
        double freeTime = 0.0;     // T, samples at 44100 Hz
        double division = 1.0;     // q, repeats per beat
        double lowPass = 0.0;
        double bandPass = 0.0;
        double gain = 0.0; // feedback gain reached at the end of the last call
    };

    // Settings.
    std::array<double, kLineCount> mTimeValue{};
    std::array<double, kLineCount> mFeedback{};
    double mDamping = 0.0;
    bool mLink = false;
    bool mPingPong = false;
    bool mSync = false;
    double mMix = 0.0;
    bool mRecompute = true;

    // State.
    std::pmr::vector<float> mLines;
    LineClear mClear;
    std::size_t mWritePosition = 0;
    std::array<LineState, kLineCount> mLineState{};
    double mInputGain = 0.0;
    double mLastLine2Input = 0.0;
    bool mPrimed = false;
    double mTempo = 120.0;
    double mSampleRate = 0.0; // Hz, 0 until Prepare
    // The damping filter's coefficient and the input's fade-in step at mCoefficientRate (0: none
    // yet), on the audio thread.
    double mCoefficientRate = 0.0;
    double mDampingCoefficient = 0.0;
    double mFade = 0.0;
};

} // namespace Kestavo::Processor
