// VeltraneProcessor: the monophonic bass voice (Contrabass 16', Cello 8') with lowest-note
// priority and cycle-synchronous note starts, and the arpeggiator that drives it.

#include "VeltraneProcessor.h"

#include <cmath>

namespace Kestavo::Processor
{

namespace
{

// The attack aims above 1 so that it reaches 1 in finite time. The value equals 1 / (1 - e^-5), so
// the level crosses 1 after about five time constants; the release floor is the same number minus
// 1.
constexpr double kRampOvershoot = 1.0067836549063043;
constexpr double kReleaseFloor = 0.006783654906304231;

} // namespace

void VeltraneProcessor::BassNoteOn(int k, double velocity)
{
    mAllNotesOffDone = false;
    // A key played again while the pedal holds it becomes an ordinary held key, so lifting the
    // pedal no longer ends it.
    if (mSustained[kKeyCount + k])
    {
        mSustained[kKeyCount + k] = false;
        --mSustainedCount;
    }
    // The latched note goes into release, and the priority tests below ignore a releasing voice,
    // so the new key may take over even if it is higher.
    if (mBassLatch)
    {
        mBassLatch = false;
        if (mBass.mStage != kIdle)
        {
            mBass.mStage = kRelease;
        }
    }
    const int heldBefore = mListA.Count();
    // With no key held and the pedal up, a new chord begins and the remembered one is forgotten.
    if (heldBefore == 0 && !mPedalDown)
    {
        mListB.Clear();
    }
    mListA.Insert(k);
    if (mArpMode != 0)
    {
        mListB.Insert(k);
    }
    if (heldBefore == 0 && mUpperHeld == 0)
    {
        LfoRestart();
    }
    // Stored before the priority tests, so even a key that does not get the voice moves the gain
    // target in BassSample.
    mBass.mVelocity = velocity;

    if (mArpMode != 0)
    {
        if (heldBefore == 0)
        {
            EndArpNote();
            // EndArpNote left mArpNote at -1, so the next ArpStep picks a first note without
            // waiting for the phase, which now counts a full step.
            mArpPhase = 0.0;
        }
        else if ((mBass.mStage == kIdle || mBass.mStage == kRelease) && mBass.mPending >= 0)
        {
            // The chosen note has not started yet. Dropping it lets the next ArpStep choose again
            // with the new key included, as when a chord's keys arrive slightly apart.
            EndArpNote();
        }
        return;
    }

    if (mBass.mPending >= 0 && mBass.mPending < k)
    {
        return;
    }
    // With 40 sounding, 45 only joins the list, while 36 passes both tests and is scheduled; 40
    // sounds on until 36 starts.
    if ((mBass.mStage == kAttack || mBass.mStage == kSustain) && mBass.mCurrent >= 0 &&
        mBass.mCurrent < k)
    {
        return;
    }
    ScheduleBassNote(k);
}

void VeltraneProcessor::BassNoteOff(int k)
{
    if (mListA.Contains(k))
    {
        bool keep = false;
        if (mPedalDown)
        {
            if (!mSustained[kKeyCount + k])
            {
                mSustained[kKeyCount + k] = true;
                ++mSustainedCount;
            }
            if (mListA.Count() == 1)
            {
                mBassLatch = true;
                if (mArpMode == 0)
                {
                    // When k is the sounding key, pending now equals k, so the test further down
                    // clears it and returns before any release: the pedal holds the note.
                    mBass.mPending = mBass.mCurrent;
                }
            }
            // The arpeggiator goes on playing keys held by the pedal, so they stay in the list.
            keep = mArpMode != 0;
        }
        if (!keep)
        {
            mListA.Remove(k);
        }
    }

    if (mArpMode != 0)
    {
        if (mArpMode == 1 && mListA.IsEmpty())
        {
            EndArpNote();
            ReleaseBass();
        }
        return;
    }

    // A key released before its start never sounds, and the note already sounding carries on.
    if (k == mBass.mPending)
    {
        mBass.mPending = -1;
        return;
    }
    if (mBass.mStage == kIdle || k != mBass.mCurrent)
    {
        return;
    }
    if (!mBassLatch)
    {
        ReleaseBassEnvelopes();
        if (!mListA.IsEmpty())
        {
            // Falls back to the first key still held. The voice is in release by now, so
            // BassSample attacks again from the level reached.
            ScheduleBassNote(mListA.First());
        }
    }
}

// Counts the cycle starts to wait for, so that the note begins on a wrap between about half and
// one and a half cycles away. Phase 0.3 gives 1, the next wrap; phase 0.7 gives 2, the one after.
// A phase below the increment has just wrapped, and the extra count covers that wrap.
void VeltraneProcessor::ScheduleBassNote(int k)
{
    mBass.mPending = k;
    double phase = 0.0;
    double increment = 0.0;
    mBanks.GetTonePhase(0, k, phase, increment);
    mBass.mWait = 1 + (phase >= 0.5 ? 1 : 0) + (phase < increment ? 1 : 0);
}

void VeltraneProcessor::EndArpNote()
{
    if (mArpNote >= 0)
    {
        EmitNoteEvent(mArpNote - mBassTranspose, 0);
        mArpNote = -1;
    }
}

// Leaves a pending note alone, unlike ReleaseBass, which drops it first.
void VeltraneProcessor::ReleaseBassEnvelopes()
{
    if (mBass.mStage != kIdle)
    {
        mBass.mStage = kRelease;
        if (mFilterEnvStage != kIdle)
        {
            mFilterEnvStage = kRelease;
        }
    }
}

void VeltraneProcessor::ReleaseBass()
{
    mBass.mPending = -1;
    ReleaseBassEnvelopes();
}

void VeltraneProcessor::SetArpMode(int mode)
{
    mArpMode = mode;
    if (mode == 0 || (mode == 1 && mListA.IsEmpty()))
    {
        EndArpNote();
        ReleaseBass();
    }
    if (mode == 1 || mode == 2)
    {
        // With the arpeggiator off, BassNoteOff removes pedal-held keys from the list, so they are
        // put back here.
        for (int key = 0; key < kKeyCount; ++key)
        {
            if (mSustained[kKeyCount + key])
            {
                mListA.Insert(key);
            }
        }
        mListB = mListA;
        mBass.mAttack = mC0;
        return;
    }
    // Arpeggiator off: report the upper keys that are still held, so that the host's view of the
    // keyboard matches again. Released keys get no note-on (it would never be followed by an off).
    for (int i = 0; i < mUpperCount; ++i)
    {
        const int key = mUpperList[i];
        const int stage = mUpperKeys[key].mStage;
        if ((stage == kAttack || stage == kSustain) && !mSustained[key])
        {
            EmitNoteEvent(key - mUpperTranspose, 127);
        }
    }
    if (!mListA.IsEmpty())
    {
        ScheduleBassNote(mListA.First());
    }
    // A time constant of 0.175 s: 1 / 7718.5 at 44100 Hz, so a full attack takes about 0.875 s.
    mBass.mAttack = 1.0 / (0.175 * mSampleRate + 1.0);
}

void VeltraneProcessor::ArpStep()
{
    // Mode 2 or the pedal plays the remembered keys of mListB; otherwise only those in mListA
    // count.
    const bool useB = mArpMode == 2 || mPedalDown;
    const KeyList& sequence = useB ? mListB : mListA;
    const int n = sequence.Count();
    if (n == 0)
    {
        return;
    }
    const int current = mArpNote;
    // A step is due only when the phase has just wrapped; without a current note it is due at
    // once.
    if (current >= 0 && mArpPhase >= mArpIncrement)
    {
        return;
    }
    ReleaseBassEnvelopes();

    int note = sequence.First();
    if (current < 0)
    {
        mArpDirection = mArpPlayMode == 1 ? -1 : 1;
        note = mArpPlayMode == 1 ? sequence.Last() : sequence.First();
    }
    else if (mArpPlayMode == 3)
    {
        if (n == 1)
        {
            note = sequence.First();
        }
        else
        {
            const int i = sequence.Find(current);
            const int r = mRandom.Next();
            // Draws among the other keys, then skips over the current one. With n = 4 and i = 1,
            // remainders 0, 1 and 2 give indices 0, 2 and 3, so no key repeats.
            const int j = r % (i >= 0 ? n - 1 : n);
            note = sequence[(j >= i && i >= 0) ? j + 1 : j];
        }
    }
    else if (n == 1)
    {
        note = sequence.First();
        if (mArpPlayMode == 2)
        {
            mArpDirection = -mArpDirection;
        }
    }
    else
    {
        // mListB still has the keys of the last step, so a released key keeps its place. Going up
        // from 43 in 40, 43, 47 after 43 was let go, p becomes 2 and 47 is next.
        int p = mListB.Find(current) + mArpDirection;
        for (;;)
        {
            if (p < 0)
            {
                if (mArpPlayMode == 2)
                {
                    mArpDirection = 1;
                    note = sequence[1];
                }
                else
                {
                    note = sequence.Last();
                }
                break;
            }
            if (p >= mListB.Count())
            {
                // Play mode 2 turns round without repeating the end: 40, 43, 47, 43, 40. Index n -
                // 2 exists because n is at least 2 here. The other modes wrap to the first key.
                if (mArpPlayMode == 2)
                {
                    mArpDirection = -1;
                    note = sequence[n - 2];
                }
                else
                {
                    note = sequence.First();
                }
                break;
            }
            const int candidate = mListB[p];
            if (useB || mListA.Contains(candidate))
            {
                note = candidate;
                break;
            }
            p += mArpDirection;
        }
    }

    if (!useB)
    {
        // Forgets the released keys now that their places have been used. When mListB is the
        // sequence itself, this would lose the keys it has to remember.
        mListB = mListA;
    }
    if (note != current)
    {
        EndArpNote();
    }
    EmitNoteEvent(note - mBassTranspose, 127);
    mArpNote = note;
    ScheduleBassNote(note);
}

void VeltraneProcessor::StartFilterCutoffForNote(int note)
{
    // The cutoff follows the key by octaves around note 45: a setting of 1000 Hz gives 2000 Hz at
    // note 57 and 500 Hz at note 33.
    mCutoffBase =
        EngineParameters::DecodeCutoffHz(mValues[kVcfCutoff]) * std::exp2((note - 45) / 12.0);
}

void VeltraneProcessor::BassSample(double& low, double& high)
{
    BassVoice& bass = mBass;
    if (bass.mPending >= 0)
    {
        double phase = 0.0;
        double increment = 0.0;
        mBanks.GetTonePhase(0, bass.mPending, phase, increment);
        // mWait counts down only on samples where the pending tone wraps, so the switch falls at
        // the start of its cycle.
        if (phase < increment && --bass.mWait <= 0)
        {
            bass.mCurrent = bass.mPending;
            bass.mPending = -1;
            bass.mLowPassCoefficient = VelocityFilterCoefficient(bass.mCurrent, bass.mVelocity);
            // Only a start from silence sets these outright. A note taking over a sounding voice
            // keeps its level and filter state, and its gain glides, to avoid a jump.
            if (bass.mStage == kIdle)
            {
                bass.mVelocityGain =
                    1.0 - static_cast<double>(mValues[kVelGain]) * (1.0 - bass.mVelocity);
                mBassLowPass[0] = 0.0;
                mBassLowPass[1] = 0.0;
                bass.mLevel = 0.0;
                mBanks.PrimeTone(0, bass.mCurrent, bass.mHistory16);
                mBanks.PrimeTone(0, bass.mCurrent + 12, bass.mHistory8);
            }
            // A sustaining voice changes pitch without a new attack; a releasing one rises again
            // from its present level. The filter envelope below restarts in both cases.
            if (bass.mStage != kSustain)
            {
                bass.mStage = kAttack;
            }
            StartFilterCutoffForNote(bass.mCurrent);
            if (mFilterEnvStage == kIdle)
            {
                mFilterEnvLevel = 0.0;
            }
            mFilterEnvStage = kAttack;
        }
    }

    switch (bass.mStage)
    {
        case kAttack:
            bass.mLevel += (kRampOvershoot - bass.mLevel) * bass.mAttack;
            if (bass.mLevel >= 1.0)
            {
                bass.mStage = kSustain;
                bass.mLevel = 1.0;
            }
            break;
        case kSustain:
            bass.mLevel = 1.0;
            break;
        case kRelease:
            // The fall is exponential down to 0.2, then goes in equal steps, so it reaches zero
            // instead of creeping towards it.
            if (bass.mLevel >= 0.2)
            {
                bass.mLevel -= (bass.mLevel + kReleaseFloor) * bass.mRelease;
            }
            else
            {
                bass.mLevel -= bass.mReleaseTail;
            }
            if (bass.mLevel <= 0.0)
            {
                bass.mStage = kIdle;
                bass.mLevel = 0.0;
            }
            break;
        default:
            break;
    }
    // No tone is rendered while idle, so the histories fall behind; that is why a start from idle
    // primes them.
    if (bass.mStage == kIdle)
    {
        low = 0.0;
        high = 0.0;
        return;
    }

    const double velGain = static_cast<double>(mValues[kVelGain]);
    // Glides to the velocity's gain: velocity 0.5 with a depth of 0.4 aims at 0.8.
    bass.mVelocityGain += (1.0 - (1.0 - bass.mVelocity) * velGain - bass.mVelocityGain) * mC0;
    const double d = bass.mLevel * bass.mVelocityGain;
    low = mBanks.RenderTone(0, bass.mCurrent, bass.mHistory16) * d;
    high = mBanks.RenderTone(0, bass.mCurrent + 12, bass.mHistory8) * d;
}

double VeltraneProcessor::BassNetworkSample(double low, double high)
{
    const double c = OnePole(mContrabassPole, low, mContrabassCoefficient);
    double x = (mContrabassOn ? 0.794 * c : 0.0) + (mCelloOn ? 0.6 * high : 0.0);
    if (mBass.mStage != kIdle)
    {
        const double k = mBass.mLowPassCoefficient;
        // Runs even when its result is not used, so its state follows the signal and switching it
        // on does not begin from old values.
        const double filtered = OnePole(mBassLowPass[1], OnePole(mBassLowPass[0], x, k), k);
        if (VelocityFilterActive())
        {
            x = filtered;
        }
    }
    const double y = mBassHighPass.Process(x);
    const double b = (mContrabassOn || mCelloOn) ? y * mBassGain : 0.0;
    return 0.96 * mBassToneLowPass.Process(b) + 0.04 * b;
}

} // namespace Kestavo::Processor
