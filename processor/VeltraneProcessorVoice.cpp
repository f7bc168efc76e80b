// VeltraneProcessor: what joins the sections. The note routines hand a note to its section and
// carry its effects on the others (the LFO's restart, the crescendo, the filter's envelope, the
// arpeggiator's events); VoiceSample renders one sample of every section and the output stage.

#include "VectorLanes.h"
#include "VectorTargets.h"
#include "VeltraneProcessor.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Kestavo::Processor
{

namespace
{

// into[n] = into[n] * a[n] (with b: into[n] + a[n] * b[n]) for n < frames, four frames at a time
// in whichever vector form the caller is compiled for: the same operation in every lane, so the
// same bits as one frame at a time.
[[gnu::always_inline]] inline void MultiplyInto(double* into, const double* a, int frames)
{
    int n = 0;
    for (; n + 4 <= frames; n += 4)
    {
        Double4 x;
        Double4 y;
        std::memcpy(&x, into + n, sizeof(x));
        std::memcpy(&y, a + n, sizeof(y));
        x = x * y;
        std::memcpy(into + n, &x, sizeof(x));
    }
    for (; n < frames; ++n)
    {
        into[n] *= a[n];
    }
}

[[gnu::always_inline]] inline void AddProductInto(double* into, const double* a, const double* b,
                                                  int frames)
{
    int n = 0;
    for (; n + 4 <= frames; n += 4)
    {
        Double4 x;
        Double4 y;
        Double4 z;
        std::memcpy(&x, into + n, sizeof(x));
        std::memcpy(&y, a + n, sizeof(y));
        std::memcpy(&z, b + n, sizeof(z));
        x = x + y * z;
        std::memcpy(into + n, &x, sizeof(x));
    }
    for (; n < frames; ++n)
    {
        into[n] += a[n] * b[n];
    }
}

} // namespace

void VeltraneProcessor::RecomputeVelocityFilters()
{
    if (mSampleRate <= 0.0)
    {
        return;
    }
    mUpper.RecomputeLowPasses(mVelocity);
    mBass.RecomputeLowPass(mVelocity);
}

void VeltraneProcessor::LfoRestart()
{
    mModulation.Restart(mBanks, mBend);
}

void VeltraneProcessor::UpperNoteOn(int k, double velocity)
{
    EndSustain(k);
    mAllNotesOffDone = false;

    const bool newPhrase = mUpper.BeginKey(k);
    mUpper.StartKeySwell(k, mModulation.GetCrescendo());
    if (newPhrase && mUpper.GetHeldCount() == 0)
    {
        // The first key of a phrase: the shared swell and (without bass keys) the LFO restart.
        mModulation.StartSharedSwell();
        if (mBass.GetHeldCount() == 0)
        {
            LfoRestart();
        }
        mUpper.SetHighestKey(k);
    }
    else
    {
        mUpper.RaiseHighestKey(k);
    }
    mUpper.StartKey(k, velocity, mVelocity, mBanks);
}

void VeltraneProcessor::UpperNoteOff(int k)
{
    if (mUpper.ReleaseKey(k) && mUpper.GetHeldCount() == 0)
    {
        mModulation.StopVibratoUntilNextPhrase(mBanks, mBend);
    }
}

void VeltraneProcessor::BassNoteOn(int k, double velocity)
{
    mAllNotesOffDone = false;
    EndSustain(kKeyCount + k);
    const bool firstKey = mBass.HoldKey(k, velocity, mPedalDown);
    if (firstKey && mUpper.GetHeldCount() == 0)
    {
        LfoRestart();
    }

    if (mBass.IsArpeggiating())
    {
        // The arpeggiator plays the held keys: a first key starts it from the top of its cycle;
        // a note waiting after a release gives way to the next step.
        if (firstKey)
        {
            EndArpNote();
            mBass.RestartArpPhase();
        }
        else if (!mBass.IsVoiceHeld() && mBass.HasPendingNote())
        {
            EndArpNote();
        }
        return;
    }

    if (mBass.TakesPriority(k))
    {
        ScheduleBassNote(k);
    }
}

void VeltraneProcessor::BassNoteOff(int k)
{
    if (mBass.HoldsKey(k))
    {
        bool keep = false;
        if (mPedalDown)
        {
            SustainKey(kKeyCount + k);
            if (mBass.GetHeldCount() == 1)
            {
                mBass.Latch();
            }
            keep = mBass.IsArpeggiating();
        }
        if (!keep)
        {
            mBass.LetGoOfKey(k);
        }
    }

    if (mBass.IsArpeggiating())
    {
        if (mBass.GetArpMode() == BassSection::kArpHeld && mBass.GetHeldCount() == 0)
        {
            EndArpNote();
            ReleaseBass();
        }
        return;
    }

    if (mBass.CancelPendingNote(k) || !mBass.IsPlaying(k))
    {
        return;
    }
    if (!mBass.IsLatched())
    {
        // Lowest-note priority: the next held key takes over.
        ReleaseBassEnvelopes();
        if (mBass.GetHeldCount() > 0)
        {
            ScheduleBassNote(mBass.GetLowestHeldKey());
        }
    }
}

void VeltraneProcessor::ScheduleBassNote(int k)
{
    mBass.ScheduleNote(k, mBanks);
}

void VeltraneProcessor::EndArpNote()
{
    const int note = mBass.TakeArpNote();
    if (note >= 0)
    {
        EmitNoteEvent(note - mRouting.mBassTranspose, 0);
    }
}

void VeltraneProcessor::ReleaseBassEnvelopes()
{
    if (mBass.ReleaseEnvelope())
    {
        FilterEvent(FilterEventKind::Release);
    }
}

void VeltraneProcessor::ReleaseBass()
{
    mBass.DropPendingNote();
    ReleaseBassEnvelopes();
}

void VeltraneProcessor::SetArpMode(int mode)
{
    mBass.SetArpMode(mode);
    if (mode == BassSection::kArpOff ||
        (mode == BassSection::kArpHeld && mBass.GetHeldCount() == 0))
    {
        EndArpNote();
        ReleaseBass();
    }
    if (mode == BassSection::kArpHeld || mode == BassSection::kArpLatched)
    {
        // The keys the pedal keeps join the sequence.
        for (int key = 0; key < kKeyCount; ++key)
        {
            if (mSustained[kKeyCount + key])
            {
                mBass.HoldSustainedKey(key);
            }
        }
        mBass.StartArpSequence();
        return;
    }
    // Arpeggiator off: report the upper keys that are still held, so that the host's view of the
    // keyboard matches again. Released keys get no note-on (it would never be followed by an off).
    for (int i = 0; i < mUpper.GetListedCount(); ++i)
    {
        const int key = mUpper.GetListedKey(i);
        if (mUpper.IsKeyHeld(key) && !mSustained[key])
        {
            EmitNoteEvent(key - mRouting.mUpperTranspose, 127);
        }
    }
    if (mBass.GetHeldCount() > 0)
    {
        ScheduleBassNote(mBass.GetLowestHeldKey());
    }
}

void VeltraneProcessor::ArpStep()
{
    if (!mBass.IsArpStepDue(mPedalDown))
    {
        return;
    }
    ReleaseBassEnvelopes();
    const int current = mBass.GetArpNote();
    const int note = mBass.ChooseArpNote(mPedalDown, mRandom);
    if (note != current)
    {
        EndArpNote();
    }
    EmitNoteEvent(note - mRouting.mBassTranspose, 127);
    mBass.SetArpNote(note);
    ScheduleBassNote(note);
}

void VeltraneProcessor::StartFilterCutoffForNote(int note)
{
    FilterEvent(FilterEventKind::Cutoff, note);
}

void VeltraneProcessor::FilterEvent(FilterEventKind kind, int note)
{
    if (mFilterEventFrame < 0)
    {
        ApplyFilterEvent(kind, note);
        return;
    }
    assert(mFilterEventCount < static_cast<int>(std::size(mFilterEvents)));
    mFilterEvents[mFilterEventCount++] = {mFilterEventFrame, kind, note};
}

void VeltraneProcessor::ApplyFilterEvent(FilterEventKind kind, int note)
{
    switch (kind)
    {
        case FilterEventKind::Cutoff:
            mFilter.StartCutoffForNote(note);
            break;
        case FilterEventKind::Trigger:
            mFilter.TriggerEnvelope();
            break;
        case FilterEventKind::Release:
            mFilter.ReleaseEnvelope();
            break;
    }
}

void VeltraneProcessor::BassSample(double& low, double& high)
{
    if (mBass.StartPendingNote(mBanks, mVelocity))
    {
        StartFilterCutoffForNote(mBass.GetNote());
        FilterEvent(FilterEventKind::Trigger);
    }
    mBass.Sample(mBanks, mVelocity, low, high);
}

VELTRANE_AVX2_CLONES float VeltraneProcessor::VoiceSample()
{
    if (mVelocity.mAftertouch != mAftertouch)
    {
        // Snap once the step no longer moves the value, or the filters would be recomputed on
        // every sample for good.
        const double smoothed = mVelocity.mAftertouch;
        const double next = smoothed + (mAftertouch - smoothed) * mAftertouchCoefficient;
        mVelocity.mAftertouch = next == smoothed ? mAftertouch : next;
        RecomputeVelocityFilters();
    }

    double strings = 0.0;
    double brass = 0.0;
    mUpper.Sample(mBanks, mModulation.GetCrescendo(), mVelocity, strings, brass);

    if (mBass.IsArpeggiating())
    {
        ArpStep();
        mBass.AdvanceArpPhase();
    }

    double low = 0.0;
    double high = 0.0;
    BassSample(low, high);
    const double bassSignal = mBass.NetworkSample(low, high, mVelocity);

    double modulation = 0.0;
    double tremolo = 1.0;
    mModulation.Sample(mBanks, mRandom, mBend, mUpper.GetHeldCount(), modulation, tremolo);

    mUpper.AdvanceSample();
    mModulation.AdvancePhase();
    mBanks.Advance();

    const double vcf = mFilter.Sample(bassSignal, modulation);

    // Output stage: the shared crescendo on the strings (mono mode) and the bass (without the
    // arpeggiator), the resonator on the upper section, a 12 kHz low-pass, tremolo and
    // aftertouch gain.
    const double shared = mModulation.SharedCrescendoStep();
    const double upper =
        mResonator.Process(brass + (mUpper.IsPolyMode() ? strings : strings * shared));
    const double bass = mBass.IsArpeggiating() ? vcf : vcf * shared;

    const double w = mOutputLowPass.Process(bass + upper);
    mOutputGain += (0.5 * tremolo * mAftertouchGain - mOutputGain) * mShortRampCoefficient;
    return static_cast<float>(w * mOutputGain);
}

void VeltraneProcessor::RenderVoices(float* out, int frames)
{
    // While the aftertouch glides the velocity filters change every sample: one at a time then.
    if (frames < 2 || mVelocity.mAftertouch != mAftertouch)
    {
        for (int i = 0; i < frames; ++i)
        {
            out[i] = VoiceSample();
        }
        return;
    }
    VoiceStretch(out, frames);
}

VELTRANE_AVX512_CLONES void VeltraneProcessor::VoiceStretch(float* out, int frames)
{
    // The upper section reads the banks and nothing the others change within a stretch (its held
    // keys count changes only with a note), and the others read nothing of it: VoiceSample's
    // steps in another order, each section's own steps in theirs. The same holds between the LFO
    // and the bass, which reads the LFO's pitch factor through the banks a sample later, unless
    // both draw from the generator.
    if (mModulation.DrawsRandomSteps() && mBass.IsArpeggiating())
    {
        InterleavedVoiceStretch(frames);
    }
    else
    {
        mModulation.SampleStretch(frames, mRandom, mBend, mUpper.GetHeldCount(), mBanks,
                                  mStretchModulation, mStretchTremolo, mStretchFactor,
                                  mStretchInverseFactor);
        if (mBass.IsQuiet())
        {
            mBanks.AdvanceStretch(mTrajectory, 0, frames, mStretchFactor, mStretchInverseFactor);
            mFilter.SampleStretch(nullptr, mStretchModulation, 0, frames, mStretchBass);
        }
        else if (!mBass.IsArpeggiating())
        {
            // Without the arpeggiator nothing in the bass's steps changes the banks: their
            // stretch first, then the bass from its record. A note starts with the filter's
            // events in its frame.
            mBanks.AdvanceStretch(mTrajectory, 0, frames, mStretchFactor, mStretchInverseFactor);
            mFilterEventCount = 0;
            for (int n = 0; n < frames;)
            {
                bool started = false;
                const int next = mBass.SampleStretch(mBanks, mTrajectory, mVelocity, n, frames,
                                                     mStretchSignal, started);
                if (started)
                {
                    mFilterEventFrame = n;
                    StartFilterCutoffForNote(mBass.GetNote());
                    FilterEvent(FilterEventKind::Trigger);
                }
                n = next;
            }
            mFilterEventFrame = -1;
            RunFilterEvents(frames);
        }
        else
        {
            // The bass first (the filter's events wait for their frames), then the filter.
            const bool arpeggiating = mBass.IsArpeggiating();
            mFilterEventCount = 0;
            for (int n = 0; n < frames; ++n)
            {
                mFilterEventFrame = n;
                if (arpeggiating)
                {
                    ArpStep();
                    mBass.AdvanceArpPhase();
                }
                double low = 0.0;
                double high = 0.0;
                BassSample(low, high);
                mStretchSignal[n] = mBass.NetworkSample(low, high, mVelocity);
                mBanks.AdvanceStretch(mTrajectory, n, 1, mStretchFactor, mStretchInverseFactor);
            }
            mFilterEventFrame = -1;
            RunFilterEvents(frames);
        }
        mModulation.SharedCrescendoStretch(mStretchShared, frames);
        if (!mBass.IsArpeggiating())
        {
            MultiplyInto(mStretchBass, mStretchShared, frames);
        }
    }

    mUpper.SampleStretch(mBanks, mTrajectory, frames, mModulation.GetCrescendo(), mVelocity,
                         mStretchStrings, mStretchBrass);

    // Output stage: the resonator on the upper section, the 12 kHz low-pass, tremolo and
    // aftertouch gain (VoiceSample's), the upper signal built in mStretchBrass.
    if (mUpper.IsPolyMode())
    {
        for (int n = 0; n < frames; ++n)
        {
            mStretchBrass[n] += mStretchStrings[n];
        }
    }
    else
    {
        AddProductInto(mStretchBrass, mStretchStrings, mStretchShared, frames);
    }
    // The resonator's samples go straight on to the low-pass, whose chain of steps then runs
    // beside the resonator's.
    Biquad lowPass = mOutputLowPass;
    double gain = mOutputGain;
    const double aftertouchGain = mAftertouchGain;
    const double coefficient = mShortRampCoefficient;
    mResonator.ProcessStretchThen(
        mStretchBrass, frames, [&](int n, double upper) __attribute__((always_inline)) {
            const double w = lowPass.Process(mStretchBass[n] + upper);
            gain += (0.5 * mStretchTremolo[n] * aftertouchGain - gain) * coefficient;
            out[n] = static_cast<float>(w * gain);
        });
    mOutputLowPass = lowPass;
    mOutputGain = gain;
}

void VeltraneProcessor::RunFilterEvents(int frames)
{
    int first = 0;
    for (int e = 0; e < mFilterEventCount; ++e)
    {
        const WaitingFilterEvent& event = mFilterEvents[e];
        mFilter.SampleStretch(mStretchSignal, mStretchModulation, first, event.mFrame,
                              mStretchBass);
        first = event.mFrame;
        ApplyFilterEvent(event.mKind, event.mNote);
    }
    mFilter.SampleStretch(mStretchSignal, mStretchModulation, first, frames, mStretchBass);
}

void VeltraneProcessor::InterleavedVoiceStretch(int frames)
{
    for (int n = 0; n < frames; ++n)
    {
        mBanks.Record(mTrajectory, n);
        if (mBass.IsArpeggiating())
        {
            ArpStep();
            mBass.AdvanceArpPhase();
        }
        double low = 0.0;
        double high = 0.0;
        BassSample(low, high);
        const double bassSignal = mBass.NetworkSample(low, high, mVelocity);

        double modulation = 0.0;
        double tremolo = 1.0;
        mModulation.Sample(mBanks, mRandom, mBend, mUpper.GetHeldCount(), modulation, tremolo);
        mModulation.AdvancePhase();
        mBanks.Advance();

        const double vcf = mFilter.Sample(bassSignal, modulation);
        const double shared = mModulation.SharedCrescendoStep();
        mStretchShared[n] = shared;
        mStretchBass[n] = mBass.IsArpeggiating() ? vcf : vcf * shared;
        mStretchTremolo[n] = tremolo;
    }
}

} // namespace Kestavo::Processor
