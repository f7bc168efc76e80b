/*
 * Produces the bass voice by the sample or by the stretch: a waiting note becomes the current one
 * at a cycle start, envelope and velocity gain scale two tones an octave apart, and a filter chain
 * shapes their mix. Several setters turn values into per-sample coefficients with mSampleRate, so
 * the rate has to be set before them. The arpeggiator picks its notes from two key lists, the held
 * keys and its own sequence, and returns them without scheduling them. Within a frame the order is
 * note start, tones, filters; SampleStretch does the same work in three passes on the same state.
 */
#include "BassSection.h"

#include "EngineParameters.h"
#include "VectorTargets.h"
#include "tone/ToneBatchKernel.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace Kestavo::Processor
{

namespace
{

double ArpPhaseFrac(double x)
{
    return x - std::floor(x);
}

} // namespace

// Attack, release and arpeggiator increment keep the values of the old rate until their setters
// run again. Setting up the biquads clears their states, while the contrabass pole keeps its own
// until ClearNetworks.
void BassSection::SetSampleRate(double sr)
{
    mSampleRate = sr;
    mRampCoefficient = ShortRampCoefficient(sr);
    mContrabassCoefficient = OnePoleCoefficient(3000.0, sr);
    mHighPass.SetHighPass(215.0, 1.492, sr);
    mToneLowPass.SetLowPass(1400.0, 0.511, sr);
}

void BassSection::ForgetDecodedSettings()
{
    mArpSync = false;
    mArpTempoFactor = 0.0;
    // 3 is none of the kArp constants, so comparing it with a real mode shows a change. Until
    // SetArpMode runs, IsArpeggiating is true for it.
    mArpMode = 3;
}

void BassSection::ClearNetworks()
{
    mContrabassPole = 0.0;
    mLowPass[0] = 0.0;
    mLowPass[1] = 0.0;
    mHighPass.Clear();
    mToneLowPass.Clear();
}

// Velocity gain, low-pass states and tone histories need no reset here: from Idle, the next note
// start sets them afresh. The filters behind the voice keep their states unless ClearNetworks runs
// too.
void BassSection::Silence()
{
    mHeld.Clear();
    mSequence.Clear();
    mEnvelope.mStage = EnvelopeStage::Idle;
    mEnvelope.mLevel = 0.0;
    mPending = -1;
    mCurrent = -1;
    mArpNote = -1;
    mLatched = false;
}

void BassSection::SetReleaseFromValue(float v)
{
    // An exponential fall with a time constant of 0.4 x the time, then the last 0.2 of the level
    // linearly over 0.5 x the time.
    const double seconds = std::max(EngineParameters::DecodeSquaredTime(v, 4.0f), 0.0165);
    // At 0.5 s and 48 kHz this is 1 / 9601 per sample, and the tail 1 / 60000, which covers the
    // last 0.2 in 12000 samples or 0.25 s.
    mRelease = 1.0 / (0.4 * seconds * mSampleRate + 1.0);
    mReleaseTail = 1.0 / (2.5 * seconds * mSampleRate);
}

void BassSection::SetArpMode(int mode)
{
    mArpMode = mode;
    mAttack = mode == kArpOff ? 1.0 / (0.175 * mSampleRate + 1.0) : mRampCoefficient;
}

void BassSection::SetArpPlayMode(int playMode)
{
    mArpPlayMode = playMode;
    // Modes 2 and 3 leave the direction alone: up and down carries on the way it was heading, and
    // random makes its choice without it.
    if (mArpPlayMode == 0)
    {
        mArpDirection = 1;
    }
    else if (mArpPlayMode == 1)
    {
        mArpDirection = -1;
    }
}

void BassSection::SetArpRateValue(float v)
{
    mArpRateValue = v;
    if (!mArpSync)
    {
        UpdateArpIncrement();
    }
}

void BassSection::SetArpSync(bool on)
{
    if (on != mArpSync)
    {
        mArpSync = on;
        UpdateArpIncrement();
    }
}

void BassSection::SetArpRatio(float v)
{
    // Tempo times this factor is steps per second, so a length of 1 lasts four beats. A length of
    // 0.25 at 120 beats per minute gives 120 / 60 = 2 steps per second, one per beat.
    mArpTempoFactor = 1.0 / (240.0 * EngineParameters::DecodeArpStepLength(v));
    if (mArpSync)
    {
        UpdateArpIncrement();
    }
}

void BassSection::SetTempo(float tempo)
{
    mTempo = tempo;
    if (mArpSync)
    {
        UpdateArpIncrement();
    }
}

void BassSection::UpdateArpIncrement()
{
    if (mArpSync)
    {
        mArpIncrement = static_cast<double>(mTempo) * mArpTempoFactor / mSampleRate;
        return;
    }
    const float v = mArpRateValue;
    // Runs from 0.01 steps per second at v = 0 to about 50 at v = 1 (20.0855 x 2.619261 -
    // 2.609261).
    mArpIncrement = static_cast<double>(std::exp(3.0f * v) * 2.619261f - 2.609261f) / mSampleRate;
}

bool BassSection::HoldKey(int k, double velocity, bool pedalDown)
{
    if (mLatched)
    {
        mLatched = false;
        if (mEnvelope.IsSounding())
        {
            mEnvelope.mStage = EnvelopeStage::Release;
        }
    }
    const bool first = mHeld.IsEmpty();
    if (first && !pedalDown)
    {
        mSequence.Clear();
    }
    mHeld.Insert(k);
    if (IsArpeggiating())
    {
        mSequence.Insert(k);
    }
    // One velocity serves the whole section: even a key that does not take the voice moves the
    // sounding note's gain, through the ramp in Sample. The low-pass coefficient waits for
    // TakePendingNote or RecomputeLowPass.
    mVelocity = velocity;
    return first;
}

void BassSection::Latch()
{
    mLatched = true;
    if (!IsArpeggiating())
    {
        // The current note replaces whatever was waiting. When it comes due, TakePendingNote takes
        // the same note again, which leaves a Sustain stage alone. Without a current note this
        // stores -1, nothing waiting.
        mPending = mCurrent;
    }
}

void BassSection::StartArpSequence()
{
    mSequence = mHeld;
    mAttack = mRampCoefficient;
}

// A lower note blocks the key if it is waiting or in attack or sustain; one in release does not.
// With 40 held, 45 is refused while 38 and a repeated 40 pass.
bool BassSection::TakesPriority(int k) const
{
    if (mPending >= 0 && mPending < k)
    {
        return false;
    }
    return !(mEnvelope.IsHeld() && mCurrent >= 0 && mCurrent < k);
}

void BassSection::ScheduleNote(int k, const OscillatorBanks& banks)
{
    mPending = k;
    double phase = 0.0;
    double increment = 0.0;
    banks.GetTonePhase(0, k, phase, increment);
    // Counts the cycle starts up to the one that starts the note. Phase 0.3 gives 1, the next
    // start; 0.7 gives 2, since less than half a cycle is left; a phase inside the first sample of
    // a cycle also gives 2, so that this start is not itself taken.
    mWait = 1 + (phase >= 0.5 ? 1 : 0) + (phase < increment ? 1 : 0);
}

bool BassSection::CancelPendingNote(int k)
{
    if (k != mPending)
    {
        return false;
    }
    mPending = -1;
    return true;
}

bool BassSection::ReleaseEnvelope()
{
    if (!mEnvelope.IsSounding())
    {
        return false;
    }
    mEnvelope.mStage = EnvelopeStage::Release;
    return true;
}

bool BassSection::StartPendingNote(OscillatorBanks& banks, const VelocityResponse& response)
{
    if (mPending < 0)
    {
        return false;
    }
    double phase = 0.0;
    double increment = 0.0;
    banks.GetTonePhase(0, mPending, phase, increment);
    // A phase below one increment marks the first sample of a cycle. The && keeps mWait from
    // counting down in other samples.
    if (!(phase < increment && --mWait <= 0))
    {
        return false;
    }
    if (TakePendingNote(response))
    {
        banks.PrimeTone(0, mCurrent, mHistory16);
        banks.PrimeTone(0, mCurrent + 12, mHistory8);
    }
    return true;
}

bool BassSection::TakePendingNote(const VelocityResponse& response)
{
    mCurrent = mPending;
    mPending = -1;
    mLowPassCoefficient = response.LowPassCoefficient(mCurrent, mVelocity);
    // Has to be read before the stage changes below. From idle the gain jumps to its target and
    // the states are cleared; a voice still sounding keeps level, gain, filter states and
    // histories, so the note changes without a break.
    const bool idle = mEnvelope.mStage == EnvelopeStage::Idle;
    if (idle)
    {
        mVelocityGain = response.TargetGain(mVelocity);
        mLowPass[0] = 0.0;
        mLowPass[1] = 0.0;
        mEnvelope.mLevel = 0.0;
    }
    if (mEnvelope.mStage != EnvelopeStage::Sustain)
    {
        mEnvelope.mStage = EnvelopeStage::Attack;
    }
    return idle;
}

void BassSection::RecomputeLowPass(const VelocityResponse& response)
{
    if (mCurrent >= 0)
    {
        mLowPassCoefficient = response.LowPassCoefficient(mCurrent, mVelocity);
    }
}

void BassSection::Sample(OscillatorBanks& banks, const VelocityResponse& response, double& low,
                         double& high)
{
    mEnvelope.Step(mAttack, mRelease, mReleaseTail);
    if (!mEnvelope.IsSounding())
    {
        low = 0.0;
        high = 0.0;
        return;
    }
    mVelocityGain += (response.TargetGain(mVelocity) - mVelocityGain) * mRampCoefficient;
    const double d = mEnvelope.mLevel * mVelocityGain;
    low = banks.RenderTone(0, mCurrent, mHistory16) * d;
    high = banks.RenderTone(0, mCurrent + 12, mHistory8) * d;
}

bool BassSection::IsQuiet() const
{
    // The velocity low-pass states are not tested, as they run only while the voice sounds and are
    // cleared when it starts from idle. The bit comparison also rejects -0, and a negative gain
    // would turn +0 into -0.
    return !IsArpeggiating() && mPending < 0 && !mEnvelope.IsSounding() &&
           std::bit_cast<std::uint64_t>(mContrabassPole) == 0 && !std::signbit(mGain) &&
           mHighPass.RestsAtZero() && mToneLowPass.RestsAtZero();
}

double BassSection::NetworkStep(double low, double high, bool sounding, bool lowPassActive,
                                double& contrabassPole, double (&lowPass)[2], Biquad& highPass,
                                Biquad& toneLowPass) const
{
    // A silent section at rest: every step below would give +0 and leave every state +0.
    if (!sounding &&
        (std::bit_cast<std::uint64_t>(low) | std::bit_cast<std::uint64_t>(high) |
         std::bit_cast<std::uint64_t>(contrabassPole)) == 0 &&
        !std::signbit(mGain) && highPass.RestsAtZero() && toneLowPass.RestsAtZero())
    {
        return 0.0;
    }

    // The pole runs even with the Contrabass off, so its state is up to date when the stop is
    // switched on.
    const double c = OnePole(contrabassPole, low, mContrabassCoefficient);
    double x = (mContrabassOn ? 0.794 * c : 0.0) + (mCelloOn ? 0.6 * high : 0.0);
    if (sounding)
    {
        const double k = mLowPassCoefficient;
        // Both poles advance even when the result goes unused, so turning the low-pass on during a
        // note meets states that have followed the signal.
        const double filtered = OnePole(lowPass[1], OnePole(lowPass[0], x, k), k);
        if (lowPassActive)
        {
            x = filtered;
        }
    }
    const double y = highPass.Process(x);
    // With both stops off the high-pass still runs but its tail is cut here; the tone low-pass
    // then fades out from its own state.
    const double b = (mContrabassOn || mCelloOn) ? y * mGain : 0.0;
    return 0.96 * toneLowPass.Process(b) + 0.04 * b;
}

// Belongs after Sample in the same frame, because it reads the envelope stage that Sample has just
// stepped.
VELTRANE_AVX2_CLONES double BassSection::NetworkSample(double low, double high,
                                                       const VelocityResponse& response)
{
    return NetworkStep(low, high, mEnvelope.IsSounding(), response.IsLowPassActive(),
                       mContrabassPole, mLowPass, mHighPass, mToneLowPass);
}

VELTRANE_AVX2_CLONES int BassSection::SampleStretch(const OscillatorBanks& banks,
                                                    const OscillatorBanks::Trajectory& t,
                                                    const VelocityResponse& response, int first,
                                                    int end, double* out, bool& started)
{
    constexpr int kMax = OscillatorBanks::Trajectory::kMaxFrames;
    constexpr int kLanes = ToneBatchKernel::kLanePadding;
    assert(first >= 0 && first < end && end <= kMax);
    started = false;

    // The voice's steps frame by frame, the tones left for later. Within the call the note does
    // not change (a start comes only in its first frame) and once silent the voice stays so: the
    // frames with tones are first .. last - 1.
    double gain[kMax];
    int last = first;
    int n = first;
    for (; n < end; ++n)
    {
        if (mPending >= 0)
        {
            double phase = 0.0;
            double increment = 0.0;
            banks.GetTonePhaseAt(t, n, mPending, phase, increment);
            if (phase < increment)
            {
                // Leaves before mWait is touched, so a call whose first frame is this one finds
                // the same count and starts the note there. With a start due at frame 20 of 0 ..
                // 63, this call covers 0 .. 19 and returns 20.
                if (n > first && mWait <= 1)
                {
                    break;
                }
                if (--mWait <= 0)
                {
                    if (TakePendingNote(response))
                    {
                        banks.PrimeToneAt(t, n, mCurrent, mHistory16);
                        banks.PrimeToneAt(t, n, mCurrent + 12, mHistory8);
                    }
                    started = true;
                }
            }
        }
        mEnvelope.Step(mAttack, mRelease, mReleaseTail);
        if (mEnvelope.IsSounding())
        {
            mVelocityGain += (response.TargetGain(mVelocity) - mVelocityGain) * mRampCoefficient;
            gain[n] = mEnvelope.mLevel * mVelocityGain;
            last = n + 1;
        }
    }
    const int stop = n;

    // The 16' and 8' tones of the frames with tones, as RenderTone gives them, the two padding
    // lanes repeating them.
    alignas(32) double tones[kMax][kLanes];
    if (last > first)
    {
        const int tone[2] = {mCurrent, mCurrent + 12};
        const int noteClass = mCurrent % OscillatorBanks::kClassCount;
        int classes[kLanes];
        alignas(32) double scale[kLanes];
        alignas(32) double step[kLanes];
        alignas(32) double inverseStep[kLanes];
        alignas(32) double history[4][kLanes];
        double* histories[2] = {mHistory16, mHistory8};
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const int i = lane % 2;
            classes[lane] = noteClass;
            scale[lane] = OscillatorBanks::OctaveScale(tone[i]);
            step[lane] = scale[lane] * banks.MasterIncrements()[noteClass];
            inverseStep[lane] = OscillatorBanks::InverseOctaveScale(tone[i]) *
                                banks.InverseHalfIncrements()[noteClass];
            // The kernel wants one array per history index with a lane per tone, so the histories
            // are transposed here and lanes 0 and 1 copied back after rendering.
            for (int h = 0; h < 4; ++h)
            {
                history[h][lane] = histories[i][h];
            }
        }
        ToneBatchKernel::Stretch stretch{};
        stretch.mMasterPhases = t.mPhase[0][first];
        stretch.mFactor = t.mFactor[0] + first;
        stretch.mInverseFactor = t.mInverseFactor[0] + first;
        stretch.mDuty = nullptr;
        stretch.mFrames = last - first;
        stretch.mClass = classes;
        stretch.mScale = scale;
        stretch.mStep = step;
        stretch.mInverseStep = inverseStep;
        stretch.mHistory0 = history[0];
        stretch.mHistory1 = history[1];
        stretch.mHistory2 = history[2];
        stretch.mHistory3 = history[3];
        // Starting at row first keeps tones[f] and gain[f] on the same frame.
        stretch.mOutput = tones[first];
        stretch.mStride = kLanes;
        stretch.mCount = 2;
        ToneBatchKernel::RenderStretch(stretch);
        for (int i = 0; i < 2; ++i)
        {
            for (int h = 0; h < 4; ++h)
            {
                histories[i][h] = history[h][i];
            }
        }
    }

    // The section's filters, their states in locals.
    const bool lowPassActive = response.IsLowPassActive();
    double contrabassPole = mContrabassPole;
    double lowPass[2] = {mLowPass[0], mLowPass[1]};
    Biquad highPass = mHighPass;
    Biquad toneLowPass = mToneLowPass;
    for (int f = first; f < stop; ++f)
    {
        // From last on the filters get zeros and ring out, as they do when Sample returns silence.
        const bool sounding = f < last;
        double low = 0.0;
        double high = 0.0;
        if (sounding)
        {
            low = tones[f][0] * gain[f];
            high = tones[f][1] * gain[f];
        }
        out[f] = NetworkStep(low, high, sounding, lowPassActive, contrabassPole, lowPass, highPass,
                             toneLowPass);
    }
    mContrabassPole = contrabassPole;
    mLowPass[0] = lowPass[0];
    mLowPass[1] = lowPass[1];
    mHighPass = highPass;
    mToneLowPass = toneLowPass;
    return stop;
}

bool BassSection::IsArpStepDue(bool pedalDown) const
{
    const bool useSequence = mArpMode == kArpLatched || pedalDown;
    const KeyList& sequence = useSequence ? mSequence : mHeld;
    if (sequence.Count() == 0)
    {
        return false;
    }
    // Due at once without a current note, otherwise when the phase has just wrapped: with an
    // increment of 0.001, 0.9995 becomes 0.0005, below the increment for that one sample. The
    // empty check above also guards ChooseArpNote, which needs at least one key.
    return !(mArpNote >= 0 && mArpPhase >= mArpIncrement);
}

int BassSection::ChooseArpNote(bool pedalDown, EngineRandom& random)
{
    // Latched, or with the pedal down, the arpeggiator plays its own sequence; otherwise the
    // held keys, in the order of the sequence.
    const bool useSequence = mArpMode == kArpLatched || pedalDown;
    const KeyList& sequence = useSequence ? mSequence : mHeld;
    const int n = sequence.Count();
    const int current = mArpNote;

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
            const int r = random.Next();
            // Leaves out the current note: with n = 4 and i = 1, j is 0, 1 or 2 and picks index 0,
            // 2 or 3. A current note no longer listed leaves all n to choose from.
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
        // Walks mSequence even when the held keys are played, because it still lists a current
        // note whose key was let go. With 40, 44, 47 going up from a released 44, the walk goes on
        // to 47 instead of starting over.
        int p = mSequence.Find(current) + mArpDirection;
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
            if (p >= mSequence.Count())
            {
                if (mArpPlayMode == 2)
                {
                    mArpDirection = -1;
                    // Turns without repeating the end note: 40, 44, 47 is followed by 44. n is at
                    // least 2 here, so the index is valid.
                    note = sequence[n - 2];
                }
                else
                {
                    note = sequence.First();
                }
                break;
            }
            const int candidate = mSequence[p];
            if (useSequence || mHeld.Contains(candidate))
            {
                note = candidate;
                break;
            }
            p += mArpDirection;
        }
    }

    // Released keys may leave the sequence only now, after the walk has used their positions.
    if (!useSequence)
    {
        mSequence = mHeld;
    }
    return note;
}

int BassSection::TakeArpNote()
{
    const int note = mArpNote;
    mArpNote = -1;
    return note;
}

// Wrapping keeps the remainder, so step timing does not drift, and leaves a phase below the
// increment for IsArpStepDue to see.
void BassSection::AdvanceArpPhase()
{
    mArpPhase = ArpPhaseFrac(mArpPhase + mArpIncrement);
}

} // namespace Kestavo::Processor
