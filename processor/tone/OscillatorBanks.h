#pragma once
// The two divide-down oscillator banks and the band-limited tone kernel.
//
// Twelve master phases per bank run at the pitches of the lowest octave (the top-octave
// frequencies divided by 1024). Tone t has octave o = t / 12 and class c = t % 12; its phase is
// frac(2^o * p_c), so all octaves of a class stay phase-locked. Tone t sounds at MIDI key t - 12.
// Bank 2 runs 105 cents sharp and carries no vibrato; it feeds the Humana pulse.

#include "EngineRandom.h"

#include <cassert>
#include <cmath>

namespace Kestavo::Processor
{

class OscillatorBanks
{
public:
    static constexpr int kClassCount = 12;
    static constexpr int kHistorySize = 4;
    // Bank 2's pitch factor relative to bank 1: 2^(105 / 1200).
    static constexpr double kSecondBankRatio = 1.0625273666151527;

    // Lowest-octave master frequencies in Hz, C to B.
    static const double kMasterFrequency[kClassCount];

    // The banks' phases and pitch factors as each sample of a stretch sees them (before the
    // sample's Advance), so that the tones of the stretch can be rendered at once.
    struct Trajectory
    {
        static constexpr int kMaxFrames = 32;
        alignas(32) double mPhase[2][kMaxFrames][kClassCount];
        double mFactor[2][kMaxFrames];
        double mInverseFactor[2][kMaxFrames];
    };

    void SetSampleRate(double sampleRate);

    // Writes this sample's phases and factors into frame (< Trajectory::kMaxFrames) of t.
    // @thread audio
    void Record(Trajectory& t, int frame) const
    {
        for (int bank = 0; bank < 2; ++bank)
        {
            for (int c = 0; c < kClassCount; ++c)
            {
                t.mPhase[bank][frame][c] = mPhase[bank][c];
            }
            t.mFactor[bank][frame] = mPitchFactor[bank];
            t.mInverseFactor[bank][frame] = mInverseFactor[bank];
        }
    }

    // Draws the twelve initial phases of bank 1 (each in [0, 1/32)); bank 2 starts equal.
    void DrawInitialPhases(EngineRandom& random);

    // Pitch factors: bank 1 = 2^B times vibrato, bank 2 = 2^B * kSecondBankRatio.
    void SetPitchFactor(int bank, double factor)
    {
        mPitchFactor[bank] = factor;
        mInverseFactor[bank] = 1.0 / factor;
    }

    double GetPitchFactor(int bank) const { return mPitchFactor[bank]; }

    // Phase in [0, 1) and per-sample increment of a tone (0..155).
    void GetTonePhase(int bank, int tone, double& phase, double& increment) const
    {
        assert(tone >= 0 && tone < 13 * kClassCount);
        const int octave = tone / kClassCount;
        const int noteClass = tone % kClassCount;
        const double scale = kOctaveScaleTable[octave];
        phase = Frac(scale * mPhase[bank][noteClass]);
        increment = scale * mIncrement[noteClass] * mPitchFactor[bank];
    }

    // 1 / h for the tone's half-sample h = increment / 2, as the kernel uses it: the tone's
    // constant 2 / (2^octave * master increment) times 1 / pitch factor, so no tone divides per
    // sample (within a rounding or two of 1 / h).
    double GetToneInverseHalfStep(int bank, int tone) const
    {
        assert(tone >= 0 && tone < 13 * kClassCount);
        return kInverseOctaveScaleTable[tone / kClassCount] *
               mInverseHalfIncrement[tone % kClassCount] * mInverseFactor[bank];
    }

    // The two factors of GetToneInverseHalfStep, for callers that compute it themselves:
    // InverseOctaveScale(tone) * InverseHalfIncrements()[class], times InverseFactor(bank).
    static double InverseOctaveScale(int tone);

    const double* InverseHalfIncrements() const { return mInverseHalfIncrement; }

    double InverseFactor(int bank) const { return mInverseFactor[bank]; }

    // GetTonePhase for count tones at once. @thread audio
    void GetTonePhases(int bank, const int* tones, int count, double* phase,
                       double* increment) const;

    // Nominal frequency of a tone in Hz at pitch factor 1.
    static double ToneFrequency(int tone);

    // One output sample of a falling sawtooth tone (duty < 0) or of a pulse of the given duty,
    // through the two-times oversampled polynomial step and the half-band decimator.
    double RenderTone(int bank, int tone, double* history, double duty = -1.0) const;

    // Fills a history as if the tone had been sounding for the last three samples.
    void PrimeTone(int bank, int tone, double* history, double duty = -1.0) const;

    // GetTonePhase and PrimeTone on bank 1 as they were at frame of t (recorded by Record or
    // AdvanceStretch with the banks at the rate they have now): the same values from the phases
    // and factors that sample saw.
    void GetTonePhaseAt(const Trajectory& t, int frame, int tone, double& phase,
                        double& increment) const
    {
        assert(tone >= 0 && tone < 13 * kClassCount);
        const int octave = tone / kClassCount;
        const int noteClass = tone % kClassCount;
        const double scale = kOctaveScaleTable[octave];
        phase = Frac(scale * t.mPhase[0][frame][noteClass]);
        increment = scale * mIncrement[noteClass] * t.mFactor[0][frame];
    }

    void PrimeToneAt(const Trajectory& t, int frame, int tone, double* history) const;

    // PrimeTone on bank 1 and the high-pass state a sawtooth at this phase would have given a
    // one-pole high-pass of time constant tau (srTau = sr * tau). Returns that state.
    double PrimeToneWithHighPass(int tone, double* history, double srTau) const;

    // Advances both banks by one sample. @thread audio
    void Advance();

    // Advance in scalar steps: the reference the vector form equals bit for bit.
    void AdvanceScalar();

    // For each frame n of first .. first + count - 1 (< Trajectory::kMaxFrames): Record(t, n),
    // then bank 1's pitch factor set to factor[n] (inverseFactor[n] its inverse, as
    // SetPitchFactor computes it) and Advance. @thread audio
    void AdvanceStretch(Trajectory& t, int first, int count, const double* factor,
                        const double* inverseFactor);

    // The forms of AdvanceStretch; AdvanceStretch runs the widest one the processor runs.
    enum class StretchForm
    {
        kScalar,
        kAvx2,
        kAvx512,
    };

    static bool Runs(StretchForm form);

    // AdvanceStretch in the given form (one that Runs), for tests that hold each form to the
    // scalar one. @thread audio
    void AdvanceStretchWith(StretchForm form, Trajectory& t, int first, int count,
                            const double* factor, const double* inverseFactor);

    // AdvanceStretch in scalar steps: the reference the vector forms equal bit for bit.
    void AdvanceStretchScalar(Trajectory& t, int first, int count, const double* factor,
                              const double* inverseFactor);

    // Tone t's octave scale 2^(t / 12), as GetTonePhase uses it.
    static double OctaveScale(int tone);

    // A bank's twelve master phases and the banks' per-sample master increments before the pitch
    // factor, for callers that compute tone phases themselves (as GetTonePhase does).
    const double* MasterPhases(int bank) const { return mPhase[bank]; }

    const double* MasterIncrements() const { return mIncrement; }

    // Counts the changes of MasterIncrements and InverseHalfIncrements (each SetSampleRate), so
    // that callers can keep values made of them.
    int GetRateGeneration() const { return mRateGeneration; }

    double GetMasterPhase(int bank, int noteClass) const { return mPhase[bank][noteClass]; }

    // The tone kernel's pieces, also the reference of ToneBatchKernel's scalar form.
    // Wrap: x - floor(x). SawStep: the falling sawtooth at phase a with its polynomial step over
    // the half-sample h. SubSample: a sawtooth (duty < 0) or a pulse of the given duty. Fade: the
    // gain that silences tones whose increment nears Nyquist.
    // They are inline, so that the tone renders inline them.
    static double Wrap(double x) { return x - std::floor(x); }

    // inverseH is 1 / h as GetToneInverseHalfStep gives it.
    static double SawStep(double a, double h, double inverseH)
    {
        double s = 1.0 - 2.0 * a;
        if (a < h)
        {
            const double t = a * inverseH - 1.0;
            s -= t * t;
        }
        else if (a + h > 1.0)
        {
            const double t = (a + h - 1.0) * inverseH;
            s += t * t;
        }
        return s;
    }

    static double SubSample(double a, double h, double inverseH, double duty)
    {
        if (duty < 0.0)
        {
            return SawStep(a, h, inverseH);
        }
        return SawStep(a, h, inverseH) - SawStep(Wrap(a - duty + 1.0), h, inverseH);
    }

    static double Fade(double increment)
    {
        constexpr double kThird = 1.0 / 3.0;
        if (increment >= 0.5)
        {
            return 0.0;
        }
        if (increment > kThird)
        {
            const double d = increment - kThird;
            return 1.0 - 36.0 * d * d;
        }
        return 1.0;
    }

private:
    static double Frac(double x) { return x - static_cast<double>(static_cast<long long>(x)); }

    // PrimeTone's steps from the tone's phase, increment and inverse half step.
    static void PrimeFrom(double phase, double increment, double inverseH, double* history,
                          double duty);

    static void Decimate(double* x, double s1, double s2, double* out)
    {
        const double y = 0.275 * (x[3] + x[1]) - 0.0228 * (x[0] + s2) + 0.5 * x[2];
        x[0] = x[1];
        x[1] = x[3];
        x[2] = s1;
        x[3] = s2;
        if (out != nullptr)
        {
            *out = y;
        }
    }

    // 2^octave for the octaves of tones 0..155 (the same values as std::ldexp(1.0, octave),
    // without a library call per tone and sample), and their inverses, exact.
    static constexpr double kOctaveScaleTable[13] = {
        1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 128.0, 256.0, 512.0, 1024.0, 2048.0, 4096.0};
    static constexpr double kInverseOctaveScaleTable[13] = {
        1.0,       0.5,        0.25,        0.125,        0.0625,        0.03125,       0.015625,
        0.0078125, 0.00390625, 0.001953125, 0.0009765625, 0.00048828125, 0.000244140625};

    alignas(32) double mPhase[2][kClassCount] = {};
    alignas(32) double mIncrement[kClassCount] = {};
    double mInverseHalfIncrement[kClassCount] = {}; // 2 / mIncrement
    double mInverseFactor[2] = {1.0, 1.0 / kSecondBankRatio};
    double mSampleRate = 44100.0;
    double mPitchFactor[2] = {1.0, kSecondBankRatio};
    int mRateGeneration = 0;
};

} // namespace Kestavo::Processor
