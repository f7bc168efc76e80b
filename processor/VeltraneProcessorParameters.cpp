// VeltraneProcessor: setting, decoding and smoothing of the 154 engine parameters.

#include "KeyEnvelope.h"
#include "VeltraneProcessor.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::Processor
{

// Entry point for a parameter change: it clamps the value, drops a repeat, then either starts a
// ramp or applies the value at once. False comes back only for an index out of range; a dropped
// repeat still counts as success.
bool VeltraneProcessor::SetParameter(std::uint32_t index, float value) noexcept
{
    if (index >= kParameterCount)
    {
        return false;
    }
    mInfo5.mRests = 0;
    const float v = EngineParameters::Clamp(value);
    // The comparison uses the clamped value, so an out-of-range value sent twice is also a repeat.
    // All-notes-off and the key parameters are exempt because they act as events: the same value
    // sent again must still silence the keys, or press or release the key.
    if (v == mValues[index] && index != kAllNotesOff && index < kKey1)
    {
        return true;
    }
    // IsAtRest() needs a long run of quiet frames, and a block at rest without input events is
    // filled with zeros unrendered. Restarting the count here makes the next block render, so a
    // key pressed through its parameter is heard.
    mQuietFrames = 0;
    if (EngineParameters::IsSmoothed(index))
    {
        StartParameterRamp(index, v);
        return true;
    }
    return ApplyParameter(index, v);
}

// Maps a smoothed parameter to the live value that its ramp moves and the audio code reads.
// StartParameterRamp dereferences the result unchecked, so an index that IsSmoothed accepts needs
// a case here, and it must name the same variable that ApplyParameter writes for that index.
double* VeltraneProcessor::RampedQuantity(std::uint32_t index)
{
    switch (index)
    {
        case kVcfRes:
            return &mFilter.GainCompensation();
        case kBassVol:
            return &mBass.Gain();
        case kUpperVol:
            return &mUpper.Gain();
        case kResGain1:
            return &mResonator.Gain(0);
        case kResGain2:
            return &mResonator.Gain(1);
        case kResGain3:
            return &mResonator.Gain(2);
        case kCrescendo:
            return &mModulation.GetCrescendo().Depth();
        case kMasterVol:
            return &mMasterGain;
        case kEnsemble:
            return &mFx.mEnsembleAmount;
        case kFx1Mix:
            return &mFx.mFx1Mix;
        case kFx2Mix:
            return &mFx.mFx2Mix;
        case kVerbMix:
            return &mFx.mVerbMix;
        default:
            return nullptr;
    }
}

// Picks the ramp speed by parameter. The reverb mix does not come through here: StartParameterRamp
// gives it the short coefficient directly.
double VeltraneProcessor::RampCoefficient(std::uint32_t index) const
{
    if (index == kEnsemble || index == kFx1Mix || index == kFx2Mix)
    {
        return mEffectRampCoefficient;
    }
    return mShortRampCoefficient;
}

// Starts or redirects the ramp of a smoothed parameter. Only the ramped quantity moves gradually;
// whatever else ApplyParameter does for the index, such as storing the raw value or resetting an
// effect unit, happens at once.
void VeltraneProcessor::StartParameterRamp(std::uint32_t index, float v)
{
    double* quantity = RampedQuantity(index);
    const double current = *quantity;
    // The decoding code serves to find the target: it writes the final value into the quantity,
    // which is read back and then replaced by the value from before. Switching the ensemble on
    // reads 0.0, lets the decoder write 1.0, takes that as the target and puts 0.0 back for the
    // ramp to start from. The current value must therefore be read before this call.
    ApplyParameter(index, v);
    const double target = *quantity;
    *quantity = current;

    // The reverb mix has a ramp of its own, outside the active list, because RunReverb steps it
    // after the frame loop has finished. It thus never forces the voices to render frame by frame.
    // A progress of 1.0 marks it as idle.
    if (index == kVerbMix)
    {
        mVerbMixRamp.mStart = current;
        mVerbMixRamp.mTarget = target;
        mVerbMixRamp.mCoefficient = mShortRampCoefficient;
        mVerbMixRamp.mProgress = current == target ? 1.0 : 0.0;
        return;
    }

    Ramp& ramp = mRamps[index];
    // A parameter may stand in the active list only once, or AdvanceRamps would step its ramp
    // twice per frame. One that is already moving is redirected in its existing entry.
    for (int i = 0; i < mActiveRampCount; ++i)
    {
        if (mActiveRamps[i] == index)
        {
            // Different raw values can share a target: all values that decode as on give the
            // ensemble 1.0. The running ramp then carries on instead of starting over and taking
            // longer.
            if (target != ramp.mTarget)
            {
                // Starting from the present value avoids a jump. An ensemble amount that has
                // reached 0.4 on its way to 1.0 and is switched off goes from 0.4 down to 0.0.
                ramp.mStart = current;
                ramp.mTarget = target;
                ramp.mProgress = current == target ? 1.0 : 0.0;
            }
            return;
        }
    }
    if (current == target || mActiveRampCount >= kMaxActiveRamps)
    {
        if (current != target)
        {
            *quantity = target; // cannot happen with eleven ramped parameters; never lose a value
        }
        return;
    }
    // The list holds parameter indices, while the ramps themselves stay at fixed places in mRamps,
    // so closing gaps in the list never moves a ramp.
    mActiveRamps[mActiveRampCount++] = index;
    ramp.mQuantity = quantity;
    ramp.mCoefficient = RampCoefficient(index);
    ramp.mStart = current;
    ramp.mTarget = target;
    ramp.mProgress = 0.0;
}

// Moves every listed ramp on by one frame, so it must run once per output frame while the list is
// not empty. Process_V4 and RunRampedOutput share that duty: the first takes the step for the
// frame where a stretch begins, the second those for the rest.
void VeltraneProcessor::AdvanceRamps()
{
    int i = 0;
    while (i < mActiveRampCount)
    {
        Ramp& ramp = mRamps[mActiveRamps[i]];
        ramp.mProgress = RiseTowardsOne(ramp.mProgress, ramp.mCoefficient);
        // A finished ramp stores the target itself, not the interpolated value, which rounding
        // could leave slightly off. An effect mix that fades out must end at exactly 0.0, because
        // Process_V4 runs the slot as long as its mix is above 0.
        if (ramp.mProgress >= 1.0)
        {
            *ramp.mQuantity = ramp.mTarget;
            // The later entries move down one place to close the gap, and i stays where it is so
            // that the entry moved into this place gets its step too. If the first of three ramps
            // ends, the second becomes entry 0 and is handled next.
            for (int j = i + 1; j < mActiveRampCount; ++j)
            {
                mActiveRamps[j - 1] = mActiveRamps[j];
            }
            --mActiveRampCount;
            continue;
        }
        *ramp.mQuantity = ramp.mStart + (ramp.mTarget - ramp.mStart) * ramp.mProgress;
        ++i;
    }
}

// Tells Process_V4 whether the voices must be rendered one frame at a time. With false they may be
// rendered ahead up to the next event, so only parameters that the voices do not read may be
// listed below.
bool VeltraneProcessor::RampsReachVoices() const
{
    for (int i = 0; i < mActiveRampCount; ++i)
    {
        switch (mActiveRamps[i])
        {
            case kMasterVol:
            case kEnsemble:
            case kFx1Mix:
            case kFx2Mix:
                break;
            // An index not listed above counts as reaching the voices. A newly ramped parameter
            // thus gets the slower frame-by-frame path until it is added.
            default:
                return true;
        }
    }
    return false;
}

// Decides whether RunRampedOutput may take over a stretch. That routine applies only the ensemble
// and the master gain, so both effect slots must be silent and nothing else may be moving. An
// empty list also gives true, but Process_V4 asks only while a ramp has shortened its step.
bool VeltraneProcessor::OnlyOutputGainsRamp() const
{
    if (mFx.mFx1Mix > 0.0 || mFx.mFx2Mix > 0.0)
    {
        return false;
    }
    // The mixes tested above can still be 0 while a ramp is about to raise them, so the list is
    // searched for slot ramps as well as for ramps that the voices read.
    for (int i = 0; i < mActiveRampCount; ++i)
    {
        if (mActiveRamps[i] != kEnsemble && mActiveRamps[i] != kMasterVol)
        {
            return false;
        }
    }
    return true;
}

// Takes one frame's step of the reverb mix; RunReverb calls it before mixing each frame. It writes
// mVerbMix directly, since StartParameterRamp sets no mQuantity for this ramp, which therefore
// cannot be handed to AdvanceRamps.
void VeltraneProcessor::AdvanceVerbMixRamp()
{
    Ramp& ramp = mVerbMixRamp;
    if (ramp.mProgress >= 1.0)
    {
        return;
    }
    ramp.mProgress = RiseTowardsOne(ramp.mProgress, ramp.mCoefficient);
    // Landing exactly on the target lets the reverb stop: after a fade to 0, the next RunReverb
    // finds a mix of 0 and a finished ramp, and returns without processing.
    if (ramp.mProgress >= 1.0)
    {
        mFx.mVerbMix = ramp.mTarget;
        return;
    }
    mFx.mVerbMix = ramp.mStart + (ramp.mTarget - ramp.mStart) * ramp.mProgress;
}

// Combines the depth parameter with the current aftertouch, so it has to run after a change of
// either. With depth 1 the exponential is about 2.818: full aftertouch gives a gain of 2.818, half
// gives 1 + 1.818 * 0.5 = 1.909, and none gives 1.
void VeltraneProcessor::ApplyAftertouchGain()
{
    const float atGain = mValues[kAtGain];
    if (atGain <= 0.0f)
    {
        mAftertouchGain = 1.0;
        return;
    }
    mAftertouchGain =
        1.0 + static_cast<double>(std::exp(1.0361632918473205f * atGain) - 1.0f) * mAftertouch;
}

// Works out the bend from the wheel and its amount together, both read from mValues, so either
// parameter can call it once its value is stored. The result is in octaves: with amount 1, a wheel
// value of 0 gives -1 and a pitch factor of 0.5, a value of about 0.50003 gives no bend, and 1
// gives just under one octave up.
void VeltraneProcessor::UpdateBendFactors()
{
    const float bend = (mValues[kPitchBend] * 1.9998779f - 1.0f) * mValues[kPitchAmount];
    mBend = static_cast<double>(bend);
    const double factor = std::exp2(mBend);
    mBanks.SetPitchFactor(0, factor);
    mBanks.SetPitchFactor(1, factor * OscillatorBanks::kSecondBankRatio);
}

void VeltraneProcessor::UpdateResonatorBand(int band)
{
    // Relies on the order of the parameter indices: frequency, emphasis and gain follow each other
    // for each band, three indices per band. Band 2 starts at kResFreq1 + 6, which must be
    // kResFreq3. UpdateResonatorGain uses the same spacing.
    const std::uint32_t base = kResFreq1 + 3 * static_cast<std::uint32_t>(band);
    const double frequency = EngineParameters::DecodeResonatorFrequency(band, mValues[base]);
    const double q = EngineParameters::DecodeResonatorQ(mValues[base + 1]);
    mResonator.SetBand(band, frequency, q, mSampleRate);
}

// Computes the gain afresh from the stored value and never from the present gain, so repeated
// calls do not pile up the factor of the band-pass mode.
void VeltraneProcessor::UpdateResonatorGain(int band)
{
    // The band-pass mode alternates the bands' polarity and lifts them by 3 dB.
    static const double kBandPassSign[Resonator::kBandCount] = {-1.41, 1.41, -1.41};
    const float v = mValues[kResGain1 + 3 * static_cast<std::uint32_t>(band)];
    double gain = EngineParameters::DecodeResonatorGain(v);
    // A decoded gain of 0.5 becomes -0.705 for the outer bands and 0.705 for the middle one. Since
    // a gain change passes through here, its ramp target already carries the sign.
    if (mResonator.GetMode() == 2)
    {
        gain *= kBandPassSign[band];
    }
    mResonator.Gain(band) = gain;
}

// Runs after the new routing is stored. NoteOff finds the key to release from the routing in force
// at that moment: a note 60 pressed without transposition and released after a change to +12 would
// release key 72 and leave key 60 sounding. Silencing every key at the change prevents that.
void VeltraneProcessor::ApplyRoutingChange()
{
    SilenceAllKeys();
}

// Stores the clamped value and passes it to the code that decodes it. For a valid index the result
// is true even if no reader takes it.
bool VeltraneProcessor::ApplyParameter(std::uint32_t index, float v)
{
    if (index >= kParameterCount)
    {
        return false;
    }
    // The old value is kept for readers that must notice a mix leaving 0 or compare aftertouch.
    // The new one is stored before they run, because several helpers, such as UpdateBendFactors
    // and UpdateResonatorBand, read mValues instead of taking an argument.
    const float previous = mValues[index];
    mValues[index] = v;

    if (index >= kKey1)
    {
        ApplyKeyParameter(kFirstKeyParameterNote + static_cast<int>(index - kKey1), v);
        return true;
    }

    // Each reader handles its group and tells whether the parameter was one of them; the
    // preset-navigation parameters belong to none and only keep their value.
    ApplyPerformanceParameter(index, v, previous) || ApplyRoutingParameter(index, v) ||
        ApplyUpperParameter(index, v) || ApplyBassParameter(index, v) ||
        ApplyModulationParameter(index, v) || ApplyFilterParameter(index, v) ||
        ApplyResonatorParameter(index, v) || ApplyEffectSlot1Parameter(index, v, previous) ||
        ApplyEffectSlot2Parameter(index, v, previous) || ApplyReverbParameter(index, v, previous);
    return true;
}

// Velocity, aftertouch, wheels, bend, pedal, master volume and the resets.
bool VeltraneProcessor::ApplyPerformanceParameter(std::uint32_t index, float v, float previous)
{
    const bool on = EngineParameters::IsOn(v);
    switch (index)
    {
        case kVelGain:
            mVelocity.mGainDepth = static_cast<double>(v);
            return true;
        case kVelLpf:
            mVelocity.mLowPassDepth = static_cast<double>(v);
            RecomputeVelocityFilters();
            return true;
        case kAtLpf:
            mVelocity.mAftertouchLowPassDepth = static_cast<double>(v);
            RecomputeVelocityFilters();
            return true;
        case kAtGain:
            ApplyAftertouchGain();
            return true;
        case kModAmount:
            mModulation.SetModAmount(static_cast<double>(v));
            return true;
        case kModWheel:
            mModulation.SetModWheel(static_cast<double>(v));
            return true;
        case kPitchAmount:
        case kPitchBend:
            UpdateBendFactors();
            return true;
        case kAfterTouch:
            // A lower value does not undercut the pressure of a key still pressed.
            if (v < mMaxPressure && mMaxPressure >= previous)
            {
                // With a key pressure of 0.6 and a previous value of 0.3, a new value of 0.4 ends
                // here and the aftertouch stays at 0.6. The 0.4 is still stored in mValues, where
                // PolyPressure compares against it.
                return true;
            }
            // Reached when the new value is at least the key pressure, or when the previous value
            // was above it. Falling from 0.8 to 0.4 with a key pressure of 0.6 gives 0.6, not 0.4.
            mAftertouch = static_cast<double>(std::max(v, mMaxPressure));
            ApplyAftertouchGain();
            return true;
        case kSustainPedal:
            // Only a real change of the pedal may pass. A second "up" would unlatch the bass again
            // and, with no bass key held, end the arpeggio note and release the bass; a second
            // "down" could start the arpeggio sequence again.
            if (on != mPedalDown)
            {
                SetSustainPedal(on);
            }
            return true;
        case kMasterVol:
            mMasterGain = EngineParameters::DecodeMasterGain(v);
            return true;
        case kPresetLoading:
        case kPanic:
            // Only an on value resets; going back to off is just stored.
            if (on)
            {
                FullReset();
            }
            return true;
        // Acts on any value, 0 included.
        case kAllNotesOff:
            SilenceAllKeys();
            return true;
        default:
            return false;
    }
}

// MIDI channels, split and transpositions: a change silences every key.
bool VeltraneProcessor::ApplyRoutingParameter(std::uint32_t index, float v)
{
    // Each case compares the decoded setting with the one in force, since different raw values can
    // decode to the same setting. Without the comparison, a small movement within one step would
    // cut off every sounding note.
    switch (index)
    {
        case kMidiCh:
        case kUpperCh:
        case kBassCh:
        {
            int& channel = index == kMidiCh    ? mRouting.mMidiChannel
                           : index == kUpperCh ? mRouting.mUpperChannel
                                               : mRouting.mBassChannel;
            const int decoded = EngineParameters::DecodeChannel(v);
            if (decoded != channel)
            {
                channel = decoded;
                ApplyRoutingChange();
            }
            return true;
        }
        case kSplitMode:
        {
            const bool on = EngineParameters::IsOn(v);
            if (on != mRouting.mSplit)
            {
                mRouting.mSplit = on;
                ApplyRoutingChange();
            }
            return true;
        }
        case kBassSplit:
        {
            const int key = EngineParameters::DecodeSplitKey(v);
            if (key != mRouting.mSplitKey)
            {
                mRouting.mSplitKey = key;
                ApplyRoutingChange();
            }
            return true;
        }
        case kUpperTranspose:
        case kBassTranspose:
        {
            int& transpose =
                index == kUpperTranspose ? mRouting.mUpperTranspose : mRouting.mBassTranspose;
            const int decoded = EngineParameters::DecodeTranspose(v);
            if (decoded != transpose)
            {
                transpose = decoded;
                ApplyRoutingChange();
            }
            return true;
        }
        default:
            return false;
    }
}

bool VeltraneProcessor::ApplyUpperParameter(std::uint32_t index, float v)
{
    const bool on = EngineParameters::IsOn(v);
    switch (index)
    {
        case kPolyMode:
            mUpper.SetPolyMode(on);
            return true;
        case kViola:
            mUpper.SetViola(on);
            return true;
        case kViolin:
            mUpper.SetViolin(on);
            return true;
        case kTrumpet:
            mUpper.SetTrumpet(on);
            return true;
        case kHorn:
            if (on != mUpper.IsHornOn())
            {
                mUpper.SetHorn(on);
            }
            return true;
        case kHumana:
            mUpper.SetHumana(on);
            return true;
        case kUpperSus:
            mUpper.SetReleaseFromValue(v);
            return true;
        case kUpperVol:
            // Writes through the reference to the same variable that RampedQuantity returns, so
            // StartParameterRamp can read this as the ramp's target.
            mUpper.Gain() = EngineParameters::DecodeGain(v, -60.0f, 0.0f);
            return true;
        default:
            return false;
    }
}

// The bass voice and the arpeggiator.
bool VeltraneProcessor::ApplyBassParameter(std::uint32_t index, float v)
{
    const bool on = EngineParameters::IsOn(v);
    switch (index)
    {
        case kArp:
        {
            const int mode = EngineParameters::DecodeStep(v, 3);
            if (mode != mBass.GetArpMode())
            {
                SetArpMode(mode);
            }
            return true;
        }
        case kArpRate:
            mBass.SetArpRateValue(v);
            return true;
        case kArpSync:
            mBass.SetArpSync(on);
            return true;
        case kArpRatio:
            mBass.SetArpRatio(v);
            return true;
        case kArpMode:
            mBass.SetArpPlayMode(EngineParameters::DecodeStep(v, 4));
            return true;
        case kContrabass:
            mBass.SetContrabass(on);
            return true;
        case kCello:
            mBass.SetCello(on);
            return true;
        case kBassSus:
            mBass.SetReleaseFromValue(v);
            return true;
        case kBassVol:
            mBass.Gain() = EngineParameters::DecodeGain(v, -60.0f, 0.0f);
            return true;
        default:
            return false;
    }
}

// The LFO with vibrato and tremolo, and the crescendo.
bool VeltraneProcessor::ApplyModulationParameter(std::uint32_t index, float v)
{
    switch (index)
    {
        case kLfoDelay:
            mModulation.SetDelayFromValue(v);
            return true;
        case kLfoFade:
            mModulation.SetFadeFromValue(v);
            return true;
        case kLfoWave:
            mModulation.SetWave(EngineParameters::DecodeStep(v, ModulationSection::kWaveCount));
            return true;
        case kLfoRate:
            mModulation.SetRateValue(v);
            return true;
        case kLfoSync:
            mModulation.SetSync(EngineParameters::IsOn(v));
            return true;
        case kLfoRatio:
            mModulation.SetRatio(v);
            return true;
        case kLfoRetrig:
            mModulation.SetRetrigger(EngineParameters::IsOn(v));
            return true;
        case kVibDepth:
            // The present bend goes along with the banks, so mBend must be up to date here;
            // UpdateBendFactors maintains it.
            mModulation.SetVibratoFromValue(v, mBanks, mBend);
            return true;
        case kTremDepth:
            mModulation.SetTremoloFromValue(v);
            return true;
        case kCrescendo:
            mModulation.GetCrescendo().SetDepthFromValue(v);
            return true;
        default:
            return false;
    }
}

bool VeltraneProcessor::ApplyFilterParameter(std::uint32_t index, float v)
{
    switch (index)
    {
        case kVcfCutoff:
            mFilter.SetCutoffValue(v);
            // The cutoff in use depends on the sounding bass note, so a new value has to be worked
            // out again for that note. A negative note means there is none, and the filter then
            // takes its resting cutoff. Both branches come after the new value is set.
            if (mBass.IsSounding() && mBass.GetNote() >= 0)
            {
                StartFilterCutoffForNote(mBass.GetNote());
            }
            else
            {
                mFilter.RestCutoff();
            }
            return true;
        case kVcfRes:
            mFilter.SetResonanceFromValue(v);
            return true;
        case kVcfMod:
            // This depth belongs to the modulation section, not to mFilter, unlike the other
            // parameters of the group.
            mModulation.SetFilterDepth(static_cast<double>(v));
            return true;
        case kVcfEnv:
            mFilter.SetEnvelopeDepth(static_cast<double>(v));
            return true;
        case kVcfAttack:
            mFilter.SetAttackFromValue(v);
            return true;
        case kVcfRelease:
            mFilter.SetReleaseFromValue(v);
            return true;
        default:
            return false;
    }
}

bool VeltraneProcessor::ApplyResonatorParameter(std::uint32_t index, float v)
{
    switch (index)
    {
        case kResMode:
        {
            const int mode = EngineParameters::DecodeStep(v, 4);
            if (mode != mResonator.GetMode())
            {
                // The old mode must be read before SetMode replaces it. Leaving mode 0 clears the
                // resonator, while a change between the other modes does not.
                if (mResonator.GetMode() == 0)
                {
                    mResonator.Clear();
                }
                mResonator.SetMode(mode);
                // UpdateResonatorGain looks at the mode, so the gains are redone after SetMode:
                // entering mode 2 brings in the signs and the 1.41 factor, leaving it takes them
                // out. Mode 0 skips this, because the gains are redone when it is left.
                for (int band = 0; mode != 0 && band < Resonator::kBandCount; ++band)
                {
                    UpdateResonatorGain(band);
                }
            }
            return true;
        }
        case kResFreq1:
        case kResEmph1:
            UpdateResonatorBand(0);
            return true;
        case kResFreq2:
        case kResEmph2:
            UpdateResonatorBand(1);
            return true;
        case kResFreq3:
        case kResEmph3:
            UpdateResonatorBand(2);
            return true;
        case kResGain1:
            UpdateResonatorGain(0);
            return true;
        case kResGain2:
            UpdateResonatorGain(1);
            return true;
        case kResGain3:
            UpdateResonatorGain(2);
            return true;
        default:
            return false;
    }
}

// The ensemble and the first slot: phaser or chorus.
bool VeltraneProcessor::ApplyEffectSlot1Parameter(std::uint32_t index, float v, float previous)
{
    const bool on = EngineParameters::IsOn(v);
    switch (index)
    {
        case kEnsemble:
            mFx.mEnsembleAmount = on ? 1.0 : 0.0;
            return true;
        case kEnsembleStereo:
            mFx.mEnsembleStereo = on;
            return true;
        case kFx1Type:
        {
            const int type = EngineParameters::DecodeStep(v, 2);
            if (type != mFx.mFx1Type)
            {
                // The new type is stored first, because ResetEffectSlot1Unit uses it to choose the
                // unit to reset.
                mFx.mFx1Type = type;
                ResetEffectSlot1Unit();
            }
            return true;
        }
        case kFx1Mix:
            // The unit is not run while the mix is 0, so it still holds sound from before.
            // Resetting it as the mix leaves 0 keeps that old sound from being heard.
            if (previous == 0.0f && v > 0.0f)
            {
                ResetEffectSlot1Unit();
            }
            mFx.mFx1Mix = static_cast<double>(v);
            return true;
        case kPhaserRate1:
        case kPhaserRate2:
            // With sync off the rate parameters drive the phaser, with sync on the ratio
            // parameters do, and both share mPhaserRate. A change to the idle pair is only kept in
            // mValues, from where the kPhaserSync case fetches it later.
            if (!mFx.mPhaserSync)
            {
                mFx.mPhaserRate[index == kPhaserRate2 ? 1 : 0] = static_cast<double>(v);
                mFx.mPhaserDirty = true;
            }
            return true;
        case kPhaserRatio1:
        case kPhaserRatio2:
            if (mFx.mPhaserSync)
            {
                mFx.mPhaserRate[index == kPhaserRatio2 ? 1 : 0] = static_cast<double>(v);
                // ApplyPhaserSettings hands over rates, sync and dual mode only when this flag is
                // set, so a change to any of them without it would not reach the phaser. Feedback,
                // depth and mix are passed on at every run and need no flag.
                mFx.mPhaserDirty = true;
            }
            return true;
        case kPhaserFeedback1:
        case kPhaserFeedback2:
            mFx.mPhaserFeedback[index == kPhaserFeedback2 ? 1 : 0] = static_cast<double>(v);
            return true;
        case kPhaserDepth1:
        case kPhaserDepth2:
            mFx.mPhaserDepth[index == kPhaserDepth2 ? 1 : 0] = static_cast<double>(v);
            return true;
        case kPhaserDualMode:
            mFx.mPhaserDual = on ? 1.0 : 0.0;
            mFx.mPhaserDirty = true;
            return true;
        case kPhaserSync:
            if (on != mFx.mPhaserSync)
            {
                mFx.mPhaserSync = on;
                // The shared slots still hold values of the other pair, so both are reloaded from
                // the pair that now applies, including changes made while it was idle.
                mFx.mPhaserRate[0] =
                    static_cast<double>(mValues[on ? kPhaserRatio1 : kPhaserRate1]);
                mFx.mPhaserRate[1] =
                    static_cast<double>(mValues[on ? kPhaserRatio2 : kPhaserRate2]);
                mFx.mPhaserDirty = true;
            }
            return true;
        case kChorusType:
            mFx.mChorusType = static_cast<double>(EngineParameters::DecodeStep(v, 3));
            return true;
        case kChorusRate:
            // An exponential curve from 0.04 at value 0 to 8.5 at value 1. The middle value 0.5
            // gives about 1.58, which leaves more of the travel for slow rates.
            mFx.mChorusRate = static_cast<double>(std::exp(3.0f * v) * 0.4432676f - 0.40326762f);
            return true;
        case kChorusAmount:
            mFx.mChorusAmount = 0.4 * static_cast<double>(v);
            return true;
        case kChorusStereoRate:
            mFx.mChorusStereoRate = 1.5 * static_cast<double>(v);
            return true;
        case kChorusStereoWidth:
            mFx.mChorusStereoWidth = 0.25 * static_cast<double>(v);
            return true;
        case kChorusDelay:
            // Also exponential, from 0 up to 0.025; a value of 0.5 gives about 0.0094.
            mFx.mChorusDelay = static_cast<double>(std::exp(v) * 0.5819767f - 0.5819767f) * 0.025;
            return true;
        default:
            return false;
    }
}

// The second slot: analog or digital delay.
bool VeltraneProcessor::ApplyEffectSlot2Parameter(std::uint32_t index, float v, float previous)
{
    const bool on = EngineParameters::IsOn(v);
    switch (index)
    {
        case kFx2Type:
        {
            const int type = EngineParameters::DecodeStep(v, 2);
            if (type != mFx.mFx2Type)
            {
                mFx.mFx2Type = type;
                ResetEffectSlot2Unit();
            }
            return true;
        }
        case kFx2Mix:
            if (previous == 0.0f && v > 0.0f)
            {
                // For either delay this only begins the reset. ContinueLineClears wipes the line
                // over the following blocks within a fixed budget, and the unit plays no echo
                // until that is done.
                ResetEffectSlot2Unit();
            }
            mFx.mFx2Mix = static_cast<double>(v);
            return true;
        case kAnaDelayTime:
            // Spans 0.012 to 1.0, with 0.506 at the middle. RestAfterFrames counts on the analog
            // delay reaching back no more than a second, so a longer maximum here needs a change
            // there too.
            mFx.mAnaDelayTime = 0.988 * static_cast<double>(v) + 0.012;
            return true;
        case kAnaDelayFeedback:
            mFx.mAnaDelayFeedback = static_cast<double>(v);
            return true;
        case kAnaDelayTone:
            mFx.mAnaDelayTone = static_cast<double>(v);
            mFx.mAnaDelayDirty = true;
            return true;
        case kAnaDelayDepth:
            mFx.mAnaDelayDepth = static_cast<double>(v);
            return true;
        case kAnaDelayRate:
            mFx.mAnaDelayRate = 9.5 * static_cast<double>(v) + 0.5;
            return true;
        case kDigiDelayTime1:
        case kDigiDelayTime2:
            // The same sharing as for the phaser: times apply with sync off, ratios with sync on,
            // and the pair not in use waits in mValues for the kDigiDelaySync case.
            if (!mFx.mDigiDelaySync)
            {
                mFx.mDigiDelayTime[index == kDigiDelayTime2 ? 1 : 0] = static_cast<double>(v);
                mFx.mDigiDelayDirty = true;
            }
            return true;
        case kDigiDelayRatio1:
        case kDigiDelayRatio2:
            if (mFx.mDigiDelaySync)
            {
                mFx.mDigiDelayTime[index == kDigiDelayRatio2 ? 1 : 0] = static_cast<double>(v);
                mFx.mDigiDelayDirty = true;
            }
            return true;
        case kDigiDelayFeedback1:
        case kDigiDelayFeedback2:
            mFx.mDigiDelayFeedback[index == kDigiDelayFeedback2 ? 1 : 0] = static_cast<double>(v);
            return true;
        case kDigiDelayLink:
            mFx.mDigiDelayLink = on ? 1.0 : 0.0;
            mFx.mDigiDelayDirty = true;
            return true;
        case kDigiDelayPingPong:
            mFx.mDigiDelayPingPong = on;
            return true;
        case kDigiDelayDamping:
            mFx.mDigiDelayDamping = static_cast<double>(v);
            mFx.mDigiDelayDirty = true;
            return true;
        case kDigiDelaySync:
            if (on != mFx.mDigiDelaySync)
            {
                mFx.mDigiDelaySync = on;
                mFx.mDigiDelayTime[0] =
                    static_cast<double>(mValues[on ? kDigiDelayRatio1 : kDigiDelayTime1]);
                mFx.mDigiDelayTime[1] =
                    static_cast<double>(mValues[on ? kDigiDelayRatio2 : kDigiDelayTime2]);
                mFx.mDigiDelayDirty = true;
            }
            return true;
        default:
            return false;
    }
}

bool VeltraneProcessor::ApplyReverbParameter(std::uint32_t index, float v, float previous)
{
    switch (index)
    {
        case kVerbMix:
            if (previous == 0.0f && v > 0.0f)
            {
                // A finished ramp means the reverb has stopped running and may hold an old tail,
                // which is cleared. If the mix is raised again during a fade-out, the reverb is
                // still sounding and goes on without a cut. StartParameterRamp calls this before
                // it rewrites the ramp, so the progress seen here is that of the previous one.
                if (mVerbMixRamp.mProgress >= 1.0)
                {
                    ResetReverb();
                }
                // Model changes made while the mix was 0 were only stored, so the chosen model is
                // picked up now.
                SelectReverbModel(EngineParameters::DecodeStep(mValues[kVerbModel], 24));
            }
            mFx.mVerbMix = static_cast<double>(v);
            return true;
        case kVerbModel:
            // With the mix at 0, no model is prepared for a reverb that is not in use; stepping
            // through several models then costs nothing, and the last one is selected when the mix
            // rises.
            if (mValues[kVerbMix] > 0.0f)
            {
                const int model = EngineParameters::DecodeStep(v, 24);
                if (model != mFx.mVerbModel)
                {
                    SelectReverbModel(model);
                }
            }
            return true;
        default:
            return false;
    }
}

} // namespace Kestavo::Processor
