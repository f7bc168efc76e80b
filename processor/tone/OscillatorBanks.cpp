/*
 * Derives the phase and step of a tone from twelve master phases per bank by a power-of-two scale,
 * then shapes them into a band-limited sawtooth or pulse sample. SetSampleRate has to run first,
 * because the increments start at zero. Rendering and priming leave the banks as they are and
 * write to the caller's history; Advance then moves both banks on by one sample. AdvanceStretch
 * records up to 32 frames of phases and factors in a Trajectory while advancing, in scalar, AVX2
 * or AVX-512 steps. Bank index 0 is the comments' bank 1, index 1 their bank 2.
 */
#include "tone/OscillatorBanks.h"

#include "VectorLanes.h"
#include "VectorTargets.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace Kestavo::Processor
{

const double OscillatorBanks::kMasterFrequency[kClassCount] = {
    4.088169642857143,  4.331248669763922, 4.588754527769294,  4.860668789808917, 5.149679947065385,
    5.4558440245240005, 5.78125,           6.1249981188580715, 6.489147817047486, 6.875,
    7.283781546750139,  7.716824431083497};

void OscillatorBanks::SetSampleRate(double sampleRate)
{
    // The phases stay untouched, so a rate change alters the speed of the tones without a jump in
    // their waveform.
    mSampleRate = sampleRate;
    for (int c = 0; c < kClassCount; ++c)
    {
        // Increments are in cycles per sample: class 9 at 44100 Hz gets 6.875 / 44100, about
        // 0.000156, and an inverse half step of about 12829.
        mIncrement[c] = kMasterFrequency[c] / sampleRate;
        mInverseHalfIncrement[c] = 2.0 / mIncrement[c];
    }
    // Bumped after both tables are rewritten; callers compare it to learn that values they derived
    // from them are stale.
    ++mRateGeneration;
}

void OscillatorBanks::DrawInitialPhases(EngineRandom& random)
{
    // Wider spreads for the low classes keep every start phase below 1/32 of a cycle.
    static const int kModulus[4] = {1120, 942, 792, 666};
    for (int c = 0; c < kClassCount; ++c)
    {
        // Three neighbouring classes share a modulus. With m = 1120, a remainder of 560 gives 560
        // / 35840 = 1/64 of a cycle, and the largest remainder, 1119, stays just under 1/32.
        const int m = kModulus[c / 3];
        const double phase = static_cast<double>(random.Next() % m) / (32.0 * m);
        mPhase[0][c] = phase;
        mPhase[1][c] = phase;
    }
}

void OscillatorBanks::GetTonePhases(int bank, const int* tones, int count, double* phase,
                                    double* increment) const
{
    const double* master = mPhase[bank];
    const double factor = mPitchFactor[bank];
    for (int i = 0; i < count; ++i)
    {
        const int tone = tones[i];
        assert(tone >= 0 && tone < 13 * kClassCount);
        const int noteClass = tone % kClassCount;
        const double scale = kOctaveScaleTable[tone / kClassCount];
        // Tone 81 has octave 6 and class 9, so its scale is 64: a master phase of 0.03 becomes
        // 1.92 and wraps to 0.92. The pitch factor is left out here because Advance has already
        // accumulated it in the master phase; it applies to the increment alone.
        phase[i] = Frac(scale * master[noteClass]);
        increment[i] = scale * mIncrement[noteClass] * factor;
    }
}

double OscillatorBanks::InverseOctaveScale(int tone)
{
    return kInverseOctaveScaleTable[tone / kClassCount];
}

double OscillatorBanks::ToneFrequency(int tone)
{
    // Tone 81 gives 6.875 * 2^6 = 440 Hz.
    return std::ldexp(kMasterFrequency[tone % kClassCount], tone / kClassCount);
}

// Produces the tone's sample for the banks' present phase and shifts history by one sample, so it
// must run once per sample and tone, before Advance. The half-band filter is centred on the first
// sub-sample of the previous call, which at constant pitch lay at the present phase; that
// one-sample delay is why the new sub-samples are taken one increment ahead.
VELTRANE_AVX2_CLONES double OscillatorBanks::RenderTone(int bank, int tone, double* history,
                                                        double duty) const
{
    double phase = 0.0;
    double increment = 0.0;
    GetTonePhase(bank, tone, phase, increment);
    const double h = increment * 0.5;
    const double inverseH = GetToneInverseHalfStep(bank, tone);
    const double a1 = Wrap(phase + increment);
    // The second sub-sample lies half an output sample after the first, which gives the doubled
    // rate that the decimator expects.
    const double a2 = Wrap(a1 + h);
    double y = 0.0;
    Decimate(history, SubSample(a1, h, inverseH, duty), SubSample(a2, h, inverseH, duty), &y);
    // The fade is applied after the decimator, so history holds unfaded values and stays current
    // even while the gain is 0, as for tone 155 at 44100 Hz and factor 1, whose increment is about
    // 0.717.
    return y * Fade(increment);
}

void OscillatorBanks::PrimeTone(int bank, int tone, double* history, double duty) const
{
    double phase = 0.0;
    double increment = 0.0;
    GetTonePhase(bank, tone, phase, increment);
    PrimeFrom(phase, increment, GetToneInverseHalfStep(bank, tone), history, duty);
}

void OscillatorBanks::PrimeToneAt(const Trajectory& t, int frame, int tone, double* history) const
{
    double phase = 0.0;
    double increment = 0.0;
    GetTonePhaseAt(t, frame, tone, phase, increment);
    // The inverse factor comes from the recorded frame, to match the increment from the same
    // frame; the bank's current one may belong to a later pitch.
    const double inverseH = kInverseOctaveScaleTable[tone / kClassCount] *
                            mInverseHalfIncrement[tone % kClassCount] * t.mInverseFactor[0][frame];
    PrimeFrom(phase, increment, inverseH, history, -1.0);
}

void OscillatorBanks::PrimeFrom(double phase, double increment, double inverseH, double* history,
                                double duty)
{
    const double h = increment * 0.5;
    // Going back three increments can give a negative phase or cross several cycles, so this needs
    // the floor-based Wrap; Frac truncates toward zero and would leave a negative value.
    double p = Wrap(phase - 3.0 * increment);
    // Three rounds are the fewest that replace all four history entries, since the oldest entry is
    // the second sub-sample of three rounds ago. With phase 0.1 and increment 0.25, the first
    // sub-samples fall at 0.6, 0.85 and 0.1, the last being the present phase, as RenderTone would
    // have left it.
    for (int i = 0; i < 3; ++i)
    {
        const double a1 = Wrap(p + increment);
        const double a2 = Wrap(a1 + h);
        Decimate(history, SubSample(a1, h, inverseH, duty), SubSample(a2, h, inverseH, duty),
                 nullptr);
        p = Wrap(p + increment);
    }
}

double OscillatorBanks::PrimeToneWithHighPass(int tone, double* history, double srTau) const
{
    PrimeTone(0, tone, history);
    double phase = 0.0;
    double increment = 0.0;
    GetTonePhase(0, tone, phase, increment);
    // The history is already primed at this point; the early return avoids dividing by zero below
    // and gives a neutral state.
    if (increment <= 0.0 || srTau <= 0.0)
    {
        return 0.0;
    }
    // r is the tone's period divided by the time constant, both in samples; g is the part of the
    // cycle still to run.
    const double r = 1.0 / (increment * srTau);
    const double g = 1.0 - phase;
    // (e^(r g) - 1) / (e^r - 1), written so that a large r cannot overflow.
    const double ratio = r > 30.0 ? std::exp(r * (g - 1.0)) * -std::expm1(-r * g) / -std::expm1(-r)
                                  : std::expm1(r * g) / std::expm1(r);
    // The rational term stays close to 1/r - 1/(e^r - 1) without subtracting two huge numbers at
    // small r: at r = 2 it gives about 0.341 against 0.343. With phase 0.5 the ratio is then about
    // 0.269, o about 0.572 and the unfaded state about 0.144.
    const double o = g - ratio +
                     (0.159154943091895 * r + 1.11275813193051) /
                         ((0.177673729471737 * r + 0.62702212924805) * r + 2.23557249242233);
    // Scaled by the same fade as RenderTone's output, so that the state fits the level the filter
    // will receive.
    return (2.0 * o - 1.0) * Fade(increment);
}

namespace
{

// Frac (x - trunc(x)) of phase + factor * increment over the twelve classes, four lanes at a time,
// with the scalar form's operations in the same order (no fused multiply-add).
__attribute__((target("avx2"))) void AdvanceAvx2(double* phase, const double* increment,
                                                 double factor)
{
    // Twelve classes make three full groups of four, so no scalar remainder is needed.
    for (int c = 0; c < OscillatorBanks::kClassCount; c += 4)
    {
        Double4 p;
        Double4 i;
        std::memcpy(&p, phase + c, sizeof(p));
        std::memcpy(&i, increment + c, sizeof(i));
        const Double4 x = p + factor * i;
        const Double4 whole = _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const Double4 wrapped = x - whole;
        std::memcpy(phase + c, &wrapped, sizeof(wrapped));
    }
}

// x - trunc(x), four lanes.
__attribute__((target("avx2"), always_inline)) inline __m256d Wrap4(__m256d x)
{
    // Truncation equals floor just for x >= 0, which holds while the phases, increments and pitch
    // factors are non-negative.
    return _mm256_sub_pd(x, _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// AdvanceStretch with the phases in registers over the frames, AdvanceAvx2's operations. The
// twelve classes are three vectors per bank, named so that they stay in registers.
__attribute__((target("avx2"))) void
AdvanceStretchAvx2(double (*phase)[OscillatorBanks::kClassCount], const double* increment,
                   double* pitchFactor, double* inverse, OscillatorBanks::Trajectory& t, int first,
                   int count, const double* factor, const double* inverseFactor)
{
    static_assert(OscillatorBanks::kClassCount == 12);
    __m256d a0 = _mm256_loadu_pd(phase[0]);
    __m256d a1 = _mm256_loadu_pd(phase[0] + 4);
    __m256d a2 = _mm256_loadu_pd(phase[0] + 8);
    __m256d b0 = _mm256_loadu_pd(phase[1]);
    __m256d b1 = _mm256_loadu_pd(phase[1] + 4);
    __m256d b2 = _mm256_loadu_pd(phase[1] + 8);
    const __m256d s0 = _mm256_loadu_pd(increment);
    const __m256d s1 = _mm256_loadu_pd(increment + 4);
    const __m256d s2 = _mm256_loadu_pd(increment + 8);
    double f0 = pitchFactor[0];
    double i0 = inverse[0];
    const double f1 = pitchFactor[1];
    const double i1 = inverse[1];
    const __m256d g1 = _mm256_set1_pd(f1);
    for (int n = first; n < first + count; ++n)
    {
        // Recording comes before the advance, so frame n holds the state its own sample sees. With
        // count 0 the loop is skipped and the state is written back unchanged.
        _mm256_storeu_pd(t.mPhase[0][n], a0);
        _mm256_storeu_pd(t.mPhase[0][n] + 4, a1);
        _mm256_storeu_pd(t.mPhase[0][n] + 8, a2);
        _mm256_storeu_pd(t.mPhase[1][n], b0);
        _mm256_storeu_pd(t.mPhase[1][n] + 4, b1);
        _mm256_storeu_pd(t.mPhase[1][n] + 8, b2);
        t.mFactor[0][n] = f0;
        t.mFactor[1][n] = f1;
        t.mInverseFactor[0][n] = i0;
        t.mInverseFactor[1][n] = i1;
        // factor[n] drives the step out of frame n and is first recorded in frame n + 1; frame
        // first still shows the factor left by the previous call. Bank 2's factor is constant over
        // the stretch.
        f0 = factor[n];
        i0 = inverseFactor[n];
        const __m256d g0 = _mm256_set1_pd(f0);
        // Multiply and add stay separate, because a fused form rounds once instead of twice and
        // could differ from AdvanceScalar in the last bit.
        a0 = Wrap4(_mm256_add_pd(a0, _mm256_mul_pd(g0, s0)));
        a1 = Wrap4(_mm256_add_pd(a1, _mm256_mul_pd(g0, s1)));
        a2 = Wrap4(_mm256_add_pd(a2, _mm256_mul_pd(g0, s2)));
        b0 = Wrap4(_mm256_add_pd(b0, _mm256_mul_pd(g1, s0)));
        b1 = Wrap4(_mm256_add_pd(b1, _mm256_mul_pd(g1, s1)));
        b2 = Wrap4(_mm256_add_pd(b2, _mm256_mul_pd(g1, s2)));
    }
    _mm256_storeu_pd(phase[0], a0);
    _mm256_storeu_pd(phase[0] + 4, a1);
    _mm256_storeu_pd(phase[0] + 8, a2);
    _mm256_storeu_pd(phase[1], b0);
    _mm256_storeu_pd(phase[1] + 4, b1);
    _mm256_storeu_pd(phase[1] + 8, b2);
    // The last factor and its inverse go back to the bank, so a following stretch or single
    // Advance continues from them.
    pitchFactor[0] = f0;
    inverse[0] = i0;
}

// x - trunc(x), eight lanes (the masked rounding: GCC 12 warns of the unmasked one's undefined
// source).
[[gnu::always_inline]] VELTRANE_AVX512_TARGET inline __m512d Wrap8(__m512d x)
{
    return _mm512_sub_pd(
        x, _mm512_mask_roundscale_pd(x, 0xff, x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// AdvanceStretchAvx2's operations on eight lanes: classes 0 to 7 of each bank in one vector and
// classes 8 to 11 of both banks in a third, which takes bank 1's factor in its low half and bank
// 2's in its high half.
VELTRANE_AVX512_TARGET void AdvanceStretchAvx512(double (*phase)[OscillatorBanks::kClassCount],
                                                 const double* increment, double* pitchFactor,
                                                 double* inverse, OscillatorBanks::Trajectory& t,
                                                 int first, int count, const double* factor,
                                                 const double* inverseFactor)
{
    static_assert(OscillatorBanks::kClassCount == 12);
    __m512d a = _mm512_loadu_pd(phase[0]);
    __m512d b = _mm512_loadu_pd(phase[1]);
    // Lanes 4 to 7 read bank 2's classes 8 to 11 from 4 places on.
    __m512d c = _mm512_mask_loadu_pd(_mm512_maskz_loadu_pd(0x0f, phase[0] + 8), 0xf0, phase[1] + 4);
    const __m512d s = _mm512_loadu_pd(increment);
    // The increments of classes 8 to 11 fill both halves, since both banks step by the same master
    // increments.
    const __m512d sc =
        _mm512_mask_loadu_pd(_mm512_maskz_loadu_pd(0x0f, increment + 8), 0xf0, increment + 4);
    double f0 = pitchFactor[0];
    double i0 = inverse[0];
    const double f1 = pitchFactor[1];
    const double i1 = inverse[1];
    const __m512d g1 = _mm512_set1_pd(f1);
    for (int n = first; n < first + count; ++n)
    {
        _mm512_storeu_pd(t.mPhase[0][n], a);
        // The mask confines the store to classes 8 to 11; a full store would run past this frame's
        // twelve entries.
        _mm512_mask_storeu_pd(t.mPhase[0][n] + 8, 0x0f, c);
        _mm512_storeu_pd(t.mPhase[1][n], b);
        // Starting at class 4 puts lanes 4 to 7 on classes 8 to 11, and the mask spares classes 4
        // to 7, just stored from b.
        _mm512_mask_storeu_pd(t.mPhase[1][n] + 4, 0xf0, c);
        t.mFactor[0][n] = f0;
        t.mFactor[1][n] = f1;
        t.mInverseFactor[0][n] = i0;
        t.mInverseFactor[1][n] = i1;
        f0 = factor[n];
        i0 = inverseFactor[n];
        const __m512d g0 = _mm512_set1_pd(f0);
        const __m512d gc = _mm512_mask_mov_pd(g1, 0x0f, g0);
        a = Wrap8(_mm512_add_pd(a, _mm512_mul_pd(g0, s)));
        b = Wrap8(_mm512_add_pd(b, _mm512_mul_pd(g1, s)));
        c = Wrap8(_mm512_add_pd(c, _mm512_mul_pd(gc, sc)));
    }
    _mm512_storeu_pd(phase[0], a);
    _mm512_storeu_pd(phase[1], b);
    // Without the mask, lanes 4 to 7 would overwrite bank 2's classes 0 to 3, which follow
    // directly in memory.
    _mm512_mask_storeu_pd(phase[0] + 8, 0x0f, c);
    _mm512_mask_storeu_pd(phase[1] + 4, 0xf0, c);
    pitchFactor[0] = f0;
    inverse[0] = i0;
}

} // namespace

double OscillatorBanks::OctaveScale(int tone)
{
    return kOctaveScaleTable[tone / kClassCount];
}

void OscillatorBanks::Advance()
{
    if (!kHasAvx2)
    {
        AdvanceScalar();
        return;
    }
    // The phases stay below 2^52 (they are below 2 before the wrap), where truncation is exact.
    AdvanceAvx2(mPhase[0], mIncrement, mPitchFactor[0]);
    AdvanceAvx2(mPhase[1], mIncrement, mPitchFactor[1]);
}

void OscillatorBanks::AdvanceScalar()
{
    for (int bank = 0; bank < 2; ++bank)
    {
        const double factor = mPitchFactor[bank];
        for (int c = 0; c < kClassCount; ++c)
        {
            // Frac truncates through an integer, which matches the vector forms' rounding toward
            // zero.
            mPhase[bank][c] = Frac(mPhase[bank][c] + factor * mIncrement[c]);
        }
    }
}

void OscillatorBanks::AdvanceStretch(Trajectory& t, int first, int count, const double* factor,
                                     const double* inverseFactor)
{
    AdvanceStretchWith(kHasAvx512 ? StretchForm::kAvx512
                       : kHasAvx2 ? StretchForm::kAvx2
                                  : StretchForm::kScalar,
                       t, first, count, factor, inverseFactor);
}

bool OscillatorBanks::Runs(StretchForm form)
{
    // The scalar form needs no processor feature, so it falls out of the switch to true.
    switch (form)
    {
        case StretchForm::kAvx2:
            return kHasAvx2;
        case StretchForm::kAvx512:
            return kHasAvx512;
        case StretchForm::kScalar:
            break;
    }
    return true;
}

void OscillatorBanks::AdvanceStretchWith(StretchForm form, Trajectory& t, int first, int count,
                                         const double* factor, const double* inverseFactor)
{
    // A stretch may end exactly at the limit: first 24 with count 8 passes, first 25 with count 8
    // does not.
    assert(first >= 0 && first + count <= Trajectory::kMaxFrames);
    // Callers must check Runs themselves, since asserts vanish when NDEBUG is defined.
    assert(Runs(form));
    switch (form)
    {
        case StretchForm::kAvx512:
            AdvanceStretchAvx512(mPhase, mIncrement, mPitchFactor, mInverseFactor, t, first, count,
                                 factor, inverseFactor);
            return;
        case StretchForm::kAvx2:
            AdvanceStretchAvx2(mPhase, mIncrement, mPitchFactor, mInverseFactor, t, first, count,
                               factor, inverseFactor);
            return;
        case StretchForm::kScalar:
            break;
    }
    AdvanceStretchScalar(t, first, count, factor, inverseFactor);
}

void OscillatorBanks::AdvanceStretchScalar(Trajectory& t, int first, int count,
                                           const double* factor, const double* inverseFactor)
{
    assert(first >= 0 && first + count <= Trajectory::kMaxFrames);
    for (int n = first; n < first + count; ++n)
    {
        Record(t, n);
        mPitchFactor[0] = factor[n];
        // The given inverse is stored as it is, which saves a division per frame; it must be 1 /
        // factor[n], or the kernel's step correction would no longer match the increment.
        mInverseFactor[0] = inverseFactor[n];
        AdvanceScalar();
    }
}

} // namespace Kestavo::Processor
