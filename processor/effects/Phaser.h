#pragma once

#include "effects/IEffect.h"

#include <array>

namespace Kestavo::Processor
{

// First-slot effect: two chains of five first-order all-pass stages swept by two LFOs, with
// saturated feedback, free or tempo-synced rates, and a dual mode that runs both chains in
// series on the sum of the channels. Processes a stereo pair in place; never allocates.
class Phaser final : public IEffect
{
public:
    static constexpr int kStageCount = 2;
    static constexpr int kMaxFrames = 32;

    Phaser();

    // Raw normalized rate of stage 0 or 1: a free rate value or, with sync on, a ratio value.
    // Block processing's parameter code puts the right one here.
    // @thread audio
    void SetRate(int stage, double value);

    // Feedback 0..1 of stage 0 or 1.
    // @thread audio
    void SetFeedback(int stage, double value);

    // Sweep depth 0..1 of stage 0 or 1.
    // @thread audio
    void SetDepth(int stage, double value);

    // @thread audio
    void SetSync(bool sync);

    // @thread audio
    void SetDual(bool dual);

    // Mix 0..1 under the wet 2m - m^2, dry 1 - m^2 law; written before each Process.
    // @thread audio
    void SetMix(double mix) { mMix = mix; }

    // The engine's defaults (its own reset): the second LFO is set to run half a cycle
    // apart from the first, and the rates are recomputed.
    // @thread audio
    void SetDefaults();

    // The host's tempo in beats per minute, for the synced rates; a non-finite or non-positive
    // tempo is ignored and the last good one kept.
    // @thread audio
    void SetTempo(double tempo);

    // Keeps the rate; nothing to allocate. False for a rate that is not a finite positive
    // number: the unit then leaves the signal unchanged.
    // @thread message
    bool Prepare(double sampleRate) override;

    // Zeroes the chains, the feedback and its fade-in, the smoothed values and both LFO phases.
    // @thread audio
    void Reset() override;

    // Processes frames of left and right in place (any count; the work runs in pieces of at
    // most 32 frames).
    // @thread audio
    void Process(float* left, float* right, int frames) noexcept override;

private:
    void ProcessPiece(float* left, float* right, int frames, double sampleRate);
    void Recompute();

    struct Chain
    {
        std::array<double, 5> states{};
        double feedbackState = 0.0;
    };

    // Settings.
    std::array<double, kStageCount> mRateValue{};
    std::array<double, kStageCount> mFeedbackTarget{};
    std::array<double, kStageCount> mDepthTarget{};
    double mSync = 0.0;
    double mDual = 0.0;
    double mPhaseOffsetTarget = 0.0;
    double mMix = 0.0;
    bool mRecompute = true;

    // State.
    std::array<int, kStageCount> mDivision{};
    std::array<double, kStageCount> mFreeRate{};
    int mDualMode = 0;
    double mPhaseOffset = 0.0;
    std::array<double, kStageCount> mDepth{};
    std::array<double, kStageCount> mFeedback{};
    std::array<double, kStageCount> mPhase{};
    std::array<Chain, kStageCount> mChains{};
    double mFeedbackFade = 0.0;
    double mTempo = 120.0;
    double mSampleRate = 0.0; // Hz, 0 until Prepare
};

} // namespace Kestavo::Processor
