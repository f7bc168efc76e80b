#pragma once

#include "effects/IEffect.h"
#include "effects/LineClear.h"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace Kestavo::Processor
{

// First-slot effect: one to three modulated delay voices per side, read with a quadratic
// B-spline from mirrored rings, with a slow stereo offset LFO. Processes a stereo pair in place.
//
// The two lines are allocated by Prepare (message thread) from the given memory resource, as long
// as the longest read at that rate needs. When that allocation fails the unit leaves the signal
// dry.
class Chorus final : public IEffect
{
public:
    // Each line is a mirrored ring: every sample is written twice, the ring's length apart, so a
    // read up to that length - 1 samples back never wraps. kRingLength is the longest ring.
    static constexpr std::size_t kRingLength = 192000;
    // The longest read of settings in their ranges, in seconds: the longest delay times the
    // modulation table's largest factor, plus the largest stereo offset.
    static constexpr double kLongestReadSeconds = 0.025 * 4.0 + 0.025;
    static constexpr int kModulationTableSize = 8192;
    // Frames processed at once (the reads of a piece are computed ahead of its samples).
    static constexpr int kPieceFrames = 32;

    explicit Chorus(std::pmr::memory_resource* resource = std::pmr::new_delete_resource());

    // 0, 1 or 2 for one, two or three voices.
    // @thread audio
    void SetType(int type) { mType = type; }

    // Voice LFO rate in Hz (0.04 to 8.5).
    // @thread audio
    void SetRate(double hz) { mRate = hz; }

    // Modulation amount 0..0.4.
    // @thread audio
    void SetAmount(double amount) { mAmount = amount; }

    // Base delay in seconds (0 to 0.025).
    // @thread audio
    void SetDelay(double seconds) { mDelay = seconds; }

    // Stereo offset depth 0..0.25.
    // @thread audio
    void SetStereoWidth(double width) { mWidth = width; }

    // Stereo offset LFO rate in Hz (0 to 1.5).
    // @thread audio
    void SetStereoRate(double hz) { mStereoRate = hz; }

    // Mix 0..1 under the wet 2m - m^2, dry 1 - m^2 law; written before each Process.
    // @thread audio
    void SetMix(double mix) { mMix = mix; }

    // Keeps the rate, computes the smoothing of the settings for it and sizes the lines for it
    // (new lines start silent; the same ring length keeps them). False for a rate that is not a
    // finite positive number, or without lines: the signal then stays dry.
    // @thread message
    bool Prepare(double sampleRate) override;

    // The ring length for `sampleRate`: the longest read plus the spline's two samples and one
    // of rounding, at most kRingLength; 0 for a rate Prepare refuses.
    static std::size_t RingLengthFor(double sampleRate);

    // Zeroes both lines and their write position and restarts the smoothed mix from 0,
    // so the chorus fades in; the LFO phases and the other smoothed values keep running.
    // @thread message (BeginReset on the audio thread)
    void Reset() override;

    // The same reset with the lines cleared later, by ClearLines calls: until they are clear the
    // input passes unchanged (the smoothed mix is 0) and nothing is written to the lines.
    // @thread audio
    void BeginReset();

    // Zeroes up to `budget` more floats of lines left by BeginReset; returns how many.
    // @thread audio
    std::size_t ClearLines(std::size_t budget) { return mClear.Continue(mLines.data(), budget); }

    bool IsClearingLines() const { return mClear.IsPending(); }

    // @thread audio
    void Process(float* left, float* right, int frames) noexcept override;

    bool HasLines() const { return !mLines.empty(); }

    std::size_t GetRingLength() const { return mRingLength; }

    // The shared modulation table: entry j = 4^(j / 4095.5 - 1), built once per process.
    static const std::array<float, kModulationTableSize>& ModulationTable();

private:
    // Process over at most kPieceFrames frames.
    void ProcessPiece(float* left, float* right, int frames) noexcept;

    // Settings.
    int mType = 0;
    double mRate = 0.04;
    double mAmount = 0.0;
    double mDelay = 0.0;
    double mWidth = 0.0;
    double mStereoRate = 0.0;
    double mMix = 0.0;

    // State.
    const std::array<float, kModulationTableSize>& mTable;
    double mSampleRate = 0.0; // Hz, 0 until Prepare
    double mSmoothing = 0.0;  // per-sample smoothing coefficient of the settings
    double mSmoothedMix = 0.0;
    double mSmoothedDelay = 0.0;
    double mSmoothedAmount = 0.0;
    double mSmoothedWidth = 0.0;
    double mStereoPhase = 0.0;
    // The last stereo sine and its phase, for the next piece while the stereo LFO stands.
    double mStereoSinePhase = 0.0;
    double mStereoSine = 0.0; // sin(+0) = +0
    std::array<double, 3> mVoicePhase{};

    // Left line then right line, 2 * mRingLength floats each.
    std::pmr::vector<float> mLines;
    std::size_t mRingLength = 0;
    LineClear mClear;
    std::size_t mWritePosition = 0;
};

} // namespace Kestavo::Processor
