// VeltraneProcessor: the effect chain after the voices. Each step below is where one unit runs:
// the ensemble, effect slot 1 (phaser or chorus), effect slot 2 (analog or digital delay) and
// the reverb. Until a unit is wired in its step passes the signal through dry, so the chain's
// levels and timing are already final.

#include "VeltraneProcessor.h"

namespace Kestavo::Processor
{

void VeltraneProcessor::RunEnsemble(int begin, int end)
{
    // The voices wrote the mono signal into the left channel. With the ensemble amount m > 0 the
    // unit's three taps o1..o3 mix with the dry sample x as wet (2m - m^2), dry (1 - m^2):
    // stereo left = (o1 + o2), right = (o2 + o3); mono both = (o1 + o2 + o3). Without the unit
    // (and when m = 0) the dry signal goes to both sides.
    (void)mFx.mEnsembleAmount;
    float* left = mBlockOutput[0];
    float* right = mBlockOutput[1];
    for (int i = begin; i < end; ++i)
    {
        right[i] = left[i];
    }
}

void VeltraneProcessor::RunEffectSlot1(int begin, int end)
{
    // Slot 1 runs when its mix is above 0: chorus (type 1) or phaser (type 0, in pieces of at
    // most 32 frames with the host tempo), in place on both channels.
    (void)begin;
    (void)end;
}

void VeltraneProcessor::RunEffectSlot2(int begin, int end)
{
    // Slot 2 runs when its mix is above 0: digital delay (type 1, with the host tempo) or analog
    // delay (type 0), in place on both channels.
    (void)begin;
    (void)end;
}

void VeltraneProcessor::RunReverb()
{
    // The reverb runs on the whole block after the master gain when its mix is above 0 or its
    // ramp runs: wet into mWet, then per frame (advancing the mix ramp one step per frame)
    // out = (2m - m^2) * wet + (1 - m^2) * dry.
    if (mFx.mVerbMix <= 0.0 && mVerbMixRamp.mProgress >= 1.0)
    {
        return;
    }
    float* left = mBlockOutput[0];
    float* right = mBlockOutput[1];
    mImpulseResponses.Reverb().Process(left, right, kBlockSize, mWet[0], mWet[1]);
    for (int i = 0; i < kBlockSize; ++i)
    {
        AdvanceVerbMixRamp();
        const double m = mFx.mVerbMix;
        const double wet = 2.0 * m - m * m;
        const double dry = 1.0 - m * m;
        left[i] = static_cast<float>(wet * mWet[0][i] + dry * left[i]);
        right[i] = static_cast<float>(wet * mWet[1][i] + dry * right[i]);
    }
}

void VeltraneProcessor::ResetEffectSlot1Unit()
{
    // Resets the phaser (type 0) or the chorus (type 1).
}

void VeltraneProcessor::ResetEffectSlot2Unit()
{
    // Resets the analog delay (type 0) or the digital delay (type 1).
}

void VeltraneProcessor::ResetReverb()
{
    // The reverb starts again from silence; its worker never runs during the clear.
    mImpulseResponses.Reverb().Reset();
}

void VeltraneProcessor::SelectReverbModel(int model)
{
    // Switches the reverb to impulse response `model` (0..23); the same model again changes
    // nothing. The new model is prepared off the audio thread and starts from silence.
    mFx.mVerbModel = model;
    mImpulseResponses.SelectModel(model);
}

void VeltraneProcessor::SetReverbRealTime(bool realTime)
{
    // The reverb rebuilds its partitions with (real time) or without its worker thread.
    mImpulseResponses.Reverb().SetThreadingAllowed(realTime);
}

} // namespace Kestavo::Processor
