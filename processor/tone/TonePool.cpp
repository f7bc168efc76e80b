/*
 * Keeps the sounding tones of one bank packed in slots 0..mCount-1 and renders a sample, or a
 * whole stretch, over those slots in one pass. Acquire and Release count users and keep two maps
 * in step, tone to slot and slot to tone, while the per-slot arrays move along with their tone. A
 * render first derives each lane's phase and steps from the banks, then lets the kernel advance
 * the histories, then runs the optional high-pass on the result. The AVX2 and scalar paths work on
 * the same state, so either can continue where the other stopped.
 */
#include "tone/TonePool.h"

#include "VectorTargets.h"

#include <cassert>
#include <immintrin.h>
#include <utility>

namespace Kestavo::Processor
{

// Only the first user does any work: later ones raise the count, and their srTau and duty are
// ignored because the tone already sounds. A new tone takes the slot just past the sounding ones,
// so no other tone's slot changes.
void TonePool::Acquire(const OscillatorBanks& banks, int tone, double srTau, double duty)
{
    assert(tone >= 0 && tone < kToneCount);
    if (mUsers[tone]++ > 0)
    {
        return;
    }
    const int slot = mCount++;
    mSlot[tone] = slot;
    mToneOfSlot[slot] = tone;
    // Tone 40, for example, has class 4 and octave 3, hence scale 8 and inverse scale 1/8.
    mClassOfSlot[slot] = tone % OscillatorBanks::kClassCount;
    mScaleOfSlot[slot] = OscillatorBanks::OctaveScale(tone);
    mInverseScaleOfSlot[slot] = OscillatorBanks::InverseOctaveScale(tone);
    // Needs the class and the scales of the slot, so it follows them.
    SetSlotSteps(banks, slot);
    // Priming fills one contiguous history, which is then spread over the per-history rows, where
    // this tone owns one column.
    double history[OscillatorBanks::kHistorySize] = {};
    // Bank 0 takes its high-pass state from the priming call and ignores duty; the other bank
    // starts with a zero state and ignores srTau.
    if (mBank == 0)
    {
        mHighPass[slot] = banks.PrimeToneWithHighPass(tone, history, srTau);
    }
    else
    {
        banks.PrimeTone(mBank, tone, history, duty);
        mHighPass[slot] = 0.0;
    }
    for (int i = 0; i < OscillatorBanks::kHistorySize; ++i)
    {
        mHistory[i][slot] = history[i];
    }
    mOutput[slot] = 0.0;
    mHighPassed[slot] = 0.0;
}

// Undoes one Acquire. With tones 30, 42, 54 in slots 0, 1, 2, releasing the last user of 30 moves
// 54 into slot 0 and leaves two sounding tones, so slot order is not stable across a release.
void TonePool::Release(int tone)
{
    assert(tone >= 0 && tone < kToneCount && mUsers[tone] > 0);
    if (--mUsers[tone] > 0)
    {
        return;
    }
    // The last slot moves into the freed one so that the sounding tones stay dense.
    const int slot = mSlot[tone];
    const int last = --mCount;
    // When the freed slot is itself the last one, lowering the count is enough. Phases,
    // increments, inverse half steps and stretch coefficients are not moved, since a render writes
    // them again before the kernel reads them.
    if (slot != last)
    {
        const int moved = mToneOfSlot[last];
        mToneOfSlot[slot] = moved;
        mClassOfSlot[slot] = mClassOfSlot[last];
        mScaleOfSlot[slot] = mScaleOfSlot[last];
        mInverseScaleOfSlot[slot] = mInverseScaleOfSlot[last];
        mStepOfSlot[slot] = mStepOfSlot[last];
        mInverseStepOfSlot[slot] = mInverseStepOfSlot[last];
        mSlot[moved] = slot;
        for (int i = 0; i < OscillatorBanks::kHistorySize; ++i)
        {
            mHistory[i][slot] = mHistory[i][last];
        }
        mHighPass[slot] = mHighPass[last];
        mOutput[slot] = mOutput[last];
        mHighPassed[slot] = mHighPassed[last];
    }
    mSlot[tone] = -1;
}

// From slots 30, 42, 54, a request for 54, 30 first swaps slots 0 and 2 (54, 42, 30), then slots 1
// and 2 (54, 30, 42). Sounding tones that are not listed end up behind the listed ones.
void TonePool::Arrange(const int* tones, int count)
{
    // Slot by slot: the tones placed so far fill the slots below s, so tone s comes from above.
    for (int s = 0; s < count; ++s)
    {
        assert(tones[s] >= 0 && tones[s] < kToneCount && mSlot[tones[s]] >= s);
        // Looked up afresh on each step, because an earlier swap may have moved this tone. A
        // duplicate would be found below s and a silent tone at -1; both trip the assertion.
        const int from = mSlot[tones[s]];
        if (from != s)
        {
            SwapSlots(s, from);
        }
    }
}

// Exchanges everything stored per slot. A new per-slot array has to be added here, and to Release
// if its value must outlive a render.
void TonePool::SwapSlots(int a, int b)
{
    const auto swap = [a, b](auto* values) { std::swap(values[a], values[b]); };
    swap(mToneOfSlot);
    swap(mClassOfSlot);
    swap(mScaleOfSlot);
    swap(mInverseScaleOfSlot);
    swap(mStepOfSlot);
    swap(mInverseStepOfSlot);
    for (auto& history : mHistory)
    {
        swap(history);
    }
    swap(mHighPass);
    swap(mPhase);
    swap(mIncrement);
    swap(mInverseHalfStep);
    swap(mOutput);
    swap(mHighPassed);
    swap(mStretchCoefficient);
    // mToneOfSlot is already exchanged here, so these lines read the new occupants and bring the
    // reverse map back in step.
    mSlot[mToneOfSlot[a]] = a;
    mSlot[mToneOfSlot[b]] = b;
}

// The scales are powers of two, so these products only shift the exponent and lose no bits; the
// pitch factor can be multiplied in later without changing the result.
void TonePool::SetSlotSteps(const OscillatorBanks& banks, int slot)
{
    const int c = mClassOfSlot[slot];
    mStepOfSlot[slot] = mScaleOfSlot[slot] * banks.MasterIncrements()[c];
    mInverseStepOfSlot[slot] = mInverseScaleOfSlot[slot] * banks.InverseHalfIncrements()[c];
}

// Histories, filter states and steps stay as they are, because Acquire writes them before a slot
// sounds again. Class 0 and scale 1 keep unused slots valid as padding lanes, whose class is used
// as an index.
void TonePool::Clear()
{
    mCount = 0;
    for (int t = 0; t < kToneCount; ++t)
    {
        mUsers[t] = 0;
        mSlot[t] = -1;
        mToneOfSlot[t] = 0;
        mClassOfSlot[t] = 0;
        mScaleOfSlot[t] = 1.0;
        mInverseScaleOfSlot[t] = 1.0;
    }
}

namespace
{

// OscillatorBanks::GetTonePhases over the slots, four at a time, from each slot's cached class,
// octave scale and scaled increments: the same operations in the same order (truncation for the
// fraction, exact for these non-negative values below 2^52), so the lanes get the scalar form's
// bits.
struct LaneSources
{
    const double* master;
    // The two factors are shared by all lanes of the sample, while the arrays below hold one entry
    // per slot.
    double factor;
    double inverseFactor;
    const int* classes;
    const double* scales;
    const double* steps;        // scale * master increment of the class
    const double* inverseSteps; // inverse scale * inverse half increment of the class
};

// Works in whole groups of four and so reads and writes past count: with 5 tones it touches slots
// 0 to 7. The arrays must be padded to a multiple of four, and the caller must have checked for
// AVX2.
__attribute__((target("avx2"))) void PrepareAvx2(const LaneSources& from, int count, double* phase,
                                                 double* laneIncrement, double* inverseHalfStep)
{
    const double* master = from.master;
    // Plain loads rather than gathers: gathers are slow on some processors.
    const __m256d factors = _mm256_set1_pd(from.factor);
    const __m256d inverseFactors = _mm256_set1_pd(from.inverseFactor);
    for (int i = 0; i < count; i += 4)
    {
        const int* c = from.classes + i;
        const __m256d scale = _mm256_loadu_pd(from.scales + i);
        // _mm256_set_pd takes the highest lane first, hence the descending indices.
        const __m256d phases =
            _mm256_set_pd(master[c[3]], master[c[2]], master[c[1]], master[c[0]]);
        const __m256d x = _mm256_mul_pd(scale, phases);
        // With scale 8 and master phase 0.3125, x is 2.5, the whole part 2 and the lane's phase
        // 0.5.
        const __m256d whole = _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        _mm256_storeu_pd(phase + i, _mm256_sub_pd(x, whole));
        _mm256_storeu_pd(laneIncrement + i,
                         _mm256_mul_pd(_mm256_loadu_pd(from.steps + i), factors));
        _mm256_storeu_pd(inverseHalfStep + i,
                         _mm256_mul_pd(_mm256_loadu_pd(from.inverseSteps + i), inverseFactors));
    }
}

// The one-pole high-passes of whole groups of four sounding slots (coefficients indexed by tone -
// 12): TonePool's scalar step, operation for operation. Gives the number of slots done.
__attribute__((target("avx2"))) int HighPassAvx2(const double* output, double* state,
                                                 double* highPassed, const int* tones,
                                                 const double* coefficientOfKey, int count)
{
    int s = 0;
    // Stops before an incomplete group instead of running into the padding: an unused slot may
    // hold tone 0, which would index the coefficients at -12. The caller finishes the remaining
    // zero to three slots.
    for (; s + 4 <= count; s += 4)
    {
        const int* t = tones + s;
        const __m256d coefficient =
            _mm256_set_pd(coefficientOfKey[t[3] - 12], coefficientOfKey[t[2] - 12],
                          coefficientOfKey[t[1] - 12], coefficientOfKey[t[0] - 12]);
        const __m256d y = _mm256_loadu_pd(output + s);
        __m256d h = _mm256_loadu_pd(state + s);
        // The state moves first and the output subtracts the new state: y = 1, h = 0 and
        // coefficient 0.25 give h = 0.25 and an output of 0.75.
        h = _mm256_add_pd(h, _mm256_mul_pd(_mm256_sub_pd(y, h), coefficient));
        _mm256_storeu_pd(state + s, h);
        _mm256_storeu_pd(highPassed + s, _mm256_sub_pd(y, h));
    }
    return s;
}

} // namespace

void TonePool::PrepareLanes(const OscillatorBanks& banks)
{
    if (kHasAvx2)
    {
        // The cached steps depend on the sample rate, so they are rebuilt for every sounding slot
        // once the banks report another rate generation.
        if (mStepGeneration != banks.GetRateGeneration())
        {
            mStepGeneration = banks.GetRateGeneration();
            for (int s = 0; s < mCount; ++s)
            {
                SetSlotSteps(banks, s);
            }
        }
        const LaneSources from{banks.MasterPhases(mBank),
                               banks.GetPitchFactor(mBank),
                               banks.InverseFactor(mBank),
                               mClassOfSlot,
                               mScaleOfSlot,
                               mStepOfSlot,
                               mInverseStepOfSlot};
        PrepareAvx2(from, mCount, mPhase, mIncrement, mInverseHalfStep);
    }
    else
    {
        banks.GetTonePhases(mBank, mToneOfSlot, mCount, mPhase, mIncrement);
        for (int s = 0; s < mCount; ++s)
        {
            mInverseHalfStep[s] = banks.GetToneInverseHalfStep(mBank, mToneOfSlot[s]);
        }
    }
    // Harmless values for the padding lanes.
    for (int s = mCount; s % ToneBatchKernel::kLanePadding != 0; ++s)
    {
        // Keeps to the ranges the kernel asks for: 8 is the inverse of half of 0.25. With 6 tones
        // this fills slots 6 and 7, replacing what the vector path stored there; a multiple of
        // four needs no filling.
        mPhase[s] = 0.0;
        mIncrement[s] = 0.25;
        mInverseHalfStep[s] = 8.0;
    }
}

void TonePool::LanesForTest(const OscillatorBanks& banks, bool scalar, double* phase,
                            double* increment, double* inverseHalfStep)
{
    if (scalar)
    {
        banks.GetTonePhases(mBank, mToneOfSlot, mCount, phase, increment);
        for (int s = 0; s < mCount; ++s)
        {
            inverseHalfStep[s] = banks.GetToneInverseHalfStep(mBank, mToneOfSlot[s]);
        }
        return;
    }
    // Goes through the member arrays, which have room for padding, and copies out only the
    // sounding lanes.
    PrepareLanes(banks);
    for (int s = 0; s < mCount; ++s)
    {
        phase[s] = mPhase[s];
        increment[s] = mIncrement[s];
        inverseHalfStep[s] = mInverseHalfStep[s];
    }
}

// Filters the samples in mOutput, so the kernel must have run first. Without coefficients both the
// filter states and mHighPassed keep their values.
void TonePool::RunHighPass(const double* highPassCoefficient, bool scalar)
{
    if (highPassCoefficient == nullptr)
    {
        return;
    }
    int s = 0;
    if (kHasAvx2 && !scalar)
    {
        s = HighPassAvx2(mOutput, mHighPass, mHighPassed, mToneOfSlot, highPassCoefficient, mCount);
    }
    // Handles the slots left over by the vector loop, or all of them when it did not run. Tones
    // below 12 have no coefficient.
    for (; s < mCount; ++s)
    {
        const double y = mOutput[s];
        mHighPass[s] += (y - mHighPass[s]) * highPassCoefficient[mToneOfSlot[s] - 12];
        mHighPassed[s] = y - mHighPass[s];
    }
}

// The banks are only read here, while the histories advance by one sample, so the caller steps the
// banks between two renders.
void TonePool::Render(const OscillatorBanks& banks, double duty, const double* highPassCoefficient)
{
    PrepareLanes(banks);
    const ToneBatchKernel::Lanes lanes{mPhase,      mIncrement,  mInverseHalfStep,
                                       mHistory[0], mHistory[1], mHistory[2],
                                       mHistory[3], mOutput,     mCount};
    ToneBatchKernel::Render(lanes, duty);
    RunHighPass(highPassCoefficient, false);
}

void TonePool::RenderStretch(const OscillatorBanks& banks,
                             const OscillatorBanks::Trajectory& trajectory, int frames,
                             const double* duty, const double* highPassCoefficient, double* outputs,
                             double* highPassed)
{
    RenderStretchWith(banks, trajectory, frames, duty, highPassCoefficient, outputs, highPassed,
                      false);
}

void TonePool::RenderStretchScalar(const OscillatorBanks& banks,
                                   const OscillatorBanks::Trajectory& trajectory, int frames,
                                   const double* duty, const double* highPassCoefficient,
                                   double* outputs, double* highPassed)
{
    RenderStretchWith(banks, trajectory, frames, duty, highPassCoefficient, outputs, highPassed,
                      true);
}

void TonePool::RenderStretchWith(const OscillatorBanks& banks,
                                 const OscillatorBanks::Trajectory& trajectory, int frames,
                                 const double* duty, const double* highPassCoefficient,
                                 double* outputs, double* highPassed, bool scalar)
{
    // Repeated here because PrepareLanes is not part of this path. It must come before the padding
    // loop, which copies the steps of the last tone.
    if (mStepGeneration != banks.GetRateGeneration())
    {
        mStepGeneration = banks.GetRateGeneration();
        for (int s = 0; s < mCount; ++s)
        {
            SetSlotSteps(banks, s);
        }
    }
    const int stride = GetStretchStride();
    // The padding lanes repeat the last sounding tone: their results are never read, and so they
    // come near the ramp's edge only where that tone does, never making their group take the
    // edge steps on their own (a fixed large step would, in most frames).
    for (int s = mCount; s < stride; ++s)
    {
        const int last = mCount - 1;
        mClassOfSlot[s] = mClassOfSlot[last];
        mScaleOfSlot[s] = mScaleOfSlot[last];
        mStepOfSlot[s] = mStepOfSlot[last];
        mInverseStepOfSlot[s] = mInverseStepOfSlot[last];
        // A zero coefficient leaves the filter state of a padding lane unchanged.
        mStretchCoefficient[s] = 0.0;
    }
    // Both pointers are needed; if either is null the kernel gets no high-pass output and the
    // filter is off.
    const bool highPass = highPassCoefficient != nullptr && highPassed != nullptr;
    if (highPass)
    {
        for (int s = 0; s < mCount; ++s)
        {
            // Turns the order by tone into the order by slot, so that the kernel can load the
            // coefficients lane by lane. It is redone for each stretch, as slots may have changed
            // hands.
            mStretchCoefficient[s] = highPassCoefficient[mToneOfSlot[s] - 12];
        }
    }
    // The stride is passed twice, as row length and as lane count, so the padding lanes are
    // rendered like sounding ones. The histories and filter states are the pool's own arrays and
    // are advanced in place.
    const ToneBatchKernel::Stretch stretch{&trajectory.mPhase[mBank][0][0],
                                           trajectory.mFactor[mBank],
                                           trajectory.mInverseFactor[mBank],
                                           duty,
                                           frames,
                                           mClassOfSlot,
                                           mScaleOfSlot,
                                           mStepOfSlot,
                                           mInverseStepOfSlot,
                                           mHistory[0],
                                           mHistory[1],
                                           mHistory[2],
                                           mHistory[3],
                                           mHighPass,
                                           mStretchCoefficient,
                                           outputs,
                                           highPass ? highPassed : nullptr,
                                           stride,
                                           stride};
    if (scalar)
    {
        ToneBatchKernel::RenderStretchScalar(stretch);
    }
    else
    {
        ToneBatchKernel::RenderStretch(stretch);
    }
}

void TonePool::RenderScalar(const OscillatorBanks& banks, double duty,
                            const double* highPassCoefficient)
{
    for (int s = 0; s < mCount; ++s)
    {
        // RenderTone wants one tone's history contiguous, so the column is gathered, advanced by
        // the call and written back; without the write-back the next sample would start from the
        // old history.
        double history[OscillatorBanks::kHistorySize];
        for (int i = 0; i < OscillatorBanks::kHistorySize; ++i)
        {
            history[i] = mHistory[i][s];
        }
        mOutput[s] = banks.RenderTone(mBank, mToneOfSlot[s], history, duty);
        for (int i = 0; i < OscillatorBanks::kHistorySize; ++i)
        {
            mHistory[i][s] = history[i];
        }
    }
    RunHighPass(highPassCoefficient, true);
}

} // namespace Kestavo::Processor
