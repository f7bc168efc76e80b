#include "tone/TonePool.h"

#include <cassert>

namespace Kestavo::Processor
{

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
    double history[OscillatorBanks::kHistorySize] = {};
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
    if (slot != last)
    {
        const int moved = mToneOfSlot[last];
        mToneOfSlot[slot] = moved;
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

void TonePool::Clear()
{
    mCount = 0;
    for (int t = 0; t < kToneCount; ++t)
    {
        mUsers[t] = 0;
        mSlot[t] = -1;
        mToneOfSlot[t] = 0;
    }
}

void TonePool::PrepareLanes(const OscillatorBanks& banks)
{
    banks.GetTonePhases(mBank, mToneOfSlot, mCount, mPhase, mIncrement);
    // Harmless values for the padding lanes.
    for (int s = mCount; s % ToneBatchKernel::kLanePadding != 0; ++s)
    {
        mPhase[s] = 0.0;
        mIncrement[s] = 0.25;
    }
}

void TonePool::RunHighPass(const double* highPassCoefficient)
{
    if (highPassCoefficient == nullptr)
    {
        return;
    }
    for (int s = 0; s < mCount; ++s)
    {
        const double y = mOutput[s];
        mHighPass[s] += (y - mHighPass[s]) * highPassCoefficient[mToneOfSlot[s] - 12];
        mHighPassed[s] = y - mHighPass[s];
    }
}

void TonePool::Render(const OscillatorBanks& banks, double duty, const double* highPassCoefficient)
{
    PrepareLanes(banks);
    const ToneBatchKernel::Lanes lanes{mPhase,      mIncrement,  mHistory[0], mHistory[1],
                                       mHistory[2], mHistory[3], mOutput,     mCount};
    ToneBatchKernel::Render(lanes, duty);
    RunHighPass(highPassCoefficient);
}

void TonePool::RenderScalar(const OscillatorBanks& banks, double duty,
                            const double* highPassCoefficient)
{
    for (int s = 0; s < mCount; ++s)
    {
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
    RunHighPass(highPassCoefficient);
}

} // namespace Kestavo::Processor
