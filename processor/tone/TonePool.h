#pragma once
// The sounding tones of one oscillator bank, each rendered once per sample however many keys
// listen to it. Every key w of the upper section uses tones w + 12 (its 8' and its Humana saw)
// and w + 24 (its 4', which is the 8' of key w + 12) of bank index 0: once a tone's decimator
// history is shared, its octave neighbours stay sample-identical, and a chord with octaves renders
// each tone once.
//
// Tones are counted by their users. The first user primes the tone as if it had been sounding;
// the last one to leave frees its slot. The states live structure-of-arrays in dense slots so
// that ToneBatchKernel runs over them in one pass. Fixed capacity: no allocation after
// construction.

#include "tone/OscillatorBanks.h"
#include "tone/ToneBatchKernel.h"

#include <cassert>

namespace Kestavo::Processor
{

class TonePool
{
public:
    // Tone indices 0..151 (key 127's 4' is tone 151).
    static constexpr int kToneCount = 152;
    static_assert(kToneCount % ToneBatchKernel::kLanePadding == 0);

    // bank: the OscillatorBanks index, 0 (with vibrato) or 1 (105 cents sharp).
    explicit TonePool(int bank)
        : mBank(bank)
    {
        Clear();
    }

    // Adds a user of a tone. The first user primes it: on bank index 0 a sawtooth with its
    // high-pass state (srTau = sr * tau, as PrimeToneWithHighPass), on bank index 1 a pulse of the
    // given duty. @thread audio
    void Acquire(const OscillatorBanks& banks, int tone, double srTau, double duty = -1.0);

    // Removes a user; the last one frees the tone. @thread audio
    void Release(int tone);

    // Frees every tone. @thread audio
    void Clear();

    // Moves the given sounding tones (distinct) into slots 0..count-1 in that order, so that
    // whoever reads them finds tone i in slot i. The tones sound on as before: the slots are
    // independent lanes. @thread audio
    void Arrange(const int* tones, int count);

    // One sample of every sounding tone (sawtooth when duty < 0, else a pulse). When
    // highPassCoefficient is given (indexed by tone - 12), each tone's one-pole high-pass runs
    // too. Call before Advance of the banks. @thread audio
    void Render(const OscillatorBanks& banks, double duty, const double* highPassCoefficient);

    // Render over the frames of a trajectory at once: row n (of GetStretchStride() slots) of
    // outputs, and of highPassed when highPassCoefficient is given, holds what the n-th Render
    // would have left in SlotOutputs() and SlotHighPassed(). duty: per frame, in (0, 1), or
    // nullptr for the sawtooth. The tones' states move on as that many Renders move them;
    // SlotOutputs() and SlotHighPassed() keep their previous values.
    // @thread audio
    void RenderStretch(const OscillatorBanks& banks, const OscillatorBanks::Trajectory& trajectory,
                       int frames, const double* duty, const double* highPassCoefficient,
                       double* outputs, double* highPassed);

    // The same through the scalar kernel, for tests. @thread audio
    void RenderStretchScalar(const OscillatorBanks& banks,
                             const OscillatorBanks::Trajectory& trajectory, int frames,
                             const double* duty, const double* highPassCoefficient, double* outputs,
                             double* highPassed);

    // The row length of RenderStretch's outputs: the sounding tones, padded.
    int GetStretchStride() const
    {
        return (mCount + ToneBatchKernel::kLanePadding - 1) / ToneBatchKernel::kLanePadding *
               ToneBatchKernel::kLanePadding;
    }

    // The same through the scalar kernel and high-pass, one tone at a time. @thread audio
    void RenderScalar(const OscillatorBanks& banks, double duty, const double* highPassCoefficient);

    // The last rendered sample of a sounding tone: raw, and after its high-pass.
    double GetOutput(int tone) const
    {
        assert(mSlot[tone] >= 0);
        return mOutput[mSlot[tone]];
    }

    double GetHighPassed(int tone) const
    {
        assert(mSlot[tone] >= 0);
        return mHighPassed[mSlot[tone]];
    }

    // The slot of a sounding tone (valid until the next Acquire or Release) and the last rendered
    // sample in it: raw, and after its high-pass.
    int GetSlot(int tone) const
    {
        assert(mSlot[tone] >= 0);
        return mSlot[tone];
    }

    double GetSlotOutput(int slot) const { return mOutput[slot]; }

    double GetSlotHighPassed(int slot) const { return mHighPassed[slot]; }

    // The last rendered samples of all slots, raw and after the high-pass.
    const double* SlotOutputs() const { return mOutput; }

    const double* SlotHighPassed() const { return mHighPassed; }

    int GetUserCount(int tone) const { return mUsers[tone]; }

    int GetSoundingCount() const { return mCount; }

private:
    void PrepareLanes(const OscillatorBanks& banks);
    void SwapSlots(int a, int b);

public:
    // The phases, increments and inverse half steps the next Render gives the kernel, the scalar
    // way (OscillatorBanks::GetTonePhases and GetToneInverseHalfStep) or the way Render does: for
    // tests. @thread audio
    void LanesForTest(const OscillatorBanks& banks, bool scalar, double* phase, double* increment,
                      double* inverseHalfStep);

private:
    // The high-passes of the sounding tones, in vector lanes unless scalar.
    void RunHighPass(const double* highPassCoefficient, bool scalar);
    void SetSlotSteps(const OscillatorBanks& banks, int slot);
    void RenderStretchWith(const OscillatorBanks& banks,
                           const OscillatorBanks::Trajectory& trajectory, int frames,
                           const double* duty, const double* highPassCoefficient, double* outputs,
                           double* highPassed, bool scalar);

    int mBank;
    int mCount = 0;                       // sounding tones, in slots 0..mCount-1
    int mUsers[kToneCount] = {};          // keys using each tone
    int mSlot[kToneCount] = {};           // slot of each sounding tone, -1 when silent
    int mToneOfSlot[kToneCount] = {};     // tone in each slot
    int mClassOfSlot[kToneCount] = {};    // its class (tone % 12); any class in padding slots
    double mScaleOfSlot[kToneCount] = {}; // its octave scale 2^(tone / 12)
    double mInverseScaleOfSlot[kToneCount] = {}; // 2^-(tone / 12)
    // Per slot, the parts of the lanes that only change with the sample rate: the octave scale
    // times the class's master increment, and the inverse scale times its inverse half increment.
    // Valid for the banks' rate generation mStepGeneration.
    double mStepOfSlot[kToneCount] = {};
    double mInverseStepOfSlot[kToneCount] = {};
    int mStepGeneration = -1;

    // Per slot, padded for ToneBatchKernel.
    double mHistory[OscillatorBanks::kHistorySize][kToneCount] = {};
    double mHighPass[kToneCount] = {};
    double mPhase[kToneCount] = {};
    double mIncrement[kToneCount] = {};
    double mInverseHalfStep[kToneCount] = {};
    double mOutput[kToneCount] = {};
    double mHighPassed[kToneCount] = {};
    double mStretchCoefficient[kToneCount] = {}; // the high-pass coefficient of each slot
};

} // namespace Kestavo::Processor
