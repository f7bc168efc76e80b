// The shared tone pool: a tone shared by octave neighbours gives each of them exactly what its own
// copy of the tone would have given, users come and go in any order without disturbing the other
// tones, the batch render equals the scalar one, and rearranged slots sound as before.

#include "tone/TonePool.h"

#include "SignalAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <random>

using namespace Kestavo::Processor;

namespace
{

// The banks and the high-pass table both derive from this rate, so the two agree on how long a
// sample lasts.
constexpr double kTonePoolRate = 48000.0;

// The seed is fixed, so each call hands out banks with the same initial phases and a failing
// sample number can be reproduced.
OscillatorBanks MakeToneBanks()
{
    OscillatorBanks banks;
    banks.SetSampleRate(kTonePoolRate);
    EngineRandom random;
    random.Seed(99);
    banks.DrawInitialPhases(random);
    return banks;
}

using Testing::Bits;

// Per-key high-pass constants of the engine's shape (sr * tau and its one-pole coefficient).
struct HighPass
{
    // Indexed by tone - 12, so tone 60 reads entry 48. The loops up to TonePool::kToneCount rely
    // on 140 entries covering each tone from 12 upward.
    double mSrTau[140];
    double mCoefficient[140];

    HighPass()
    {
        for (int k = 0; k < 140; ++k)
        {
            // The time shrinks by the factor 0.93 for every three keys: entry 0 is 48000 * 0.0099
            // = 475.2 samples, entry 60 about 111.3. Dividing by 3.0 rather than 3 keeps
            // neighbouring keys distinct.
            mSrTau[k] = kTonePoolRate * 0.0099 * std::pow(0.93, k / 3.0);
            // Since mSrTau is positive, the coefficient stays between 0 and 1; entry 0 gives 1 /
            // 476.2, about 0.0021.
            mCoefficient[k] = 1.0 / (mSrTau[k] + 1.0);
        }
    }
};

// One user's own copy of a tone, as each key kept before tones were shared: rendered with the
// scalar kernel and its own high-pass.
struct OwnTone
{
    // Stays the first member, because the tests write OwnTone{60} to set the tone alone and leave
    // the rest zeroed.
    int mTone = 0;
    // Filled by PrimeToneWithHighPass and then carried from sample to sample by RenderTone.
    // Copying it together with mHighPass copies the tone as it sounds.
    double mHistory[4] = {};
    // The slow part of the signal that Render subtracts. It has to be set from the return value of
    // PrimeToneWithHighPass before the first Render.
    double mHighPass = 0.0;
    double mOutput = 0.0;
    double mHighPassed = 0.0;

    // Renders one sample of bank 0. Call it once per sample, after the pitch is set and before
    // banks.Advance(), so that it sees the same oscillator state as the pool.
    void Render(const OscillatorBanks& banks, const HighPass& hp)
    {
        mOutput = banks.RenderTone(0, mTone, mHistory);
        // The state moves before it is subtracted. From state 0, an output of 1 with coefficient
        // 0.0021 gives state 0.0021 and a high-passed 0.9979; subtracting first would give 1 and
        // break the bit comparison.
        mHighPass += (mOutput - mHighPass) * hp.mCoefficient[mTone - 12];
        mHighPassed = mOutput - mHighPass;
    }
};

// Bends bank 0 only, by at most a hundredth of an octave: the factor stays between about 0.993 and
// 1.007. The bend depends on nothing but the sample number, so it is repeatable.
void Vibrato(OscillatorBanks& banks, int sample)
{
    banks.SetPitchFactor(0, std::exp2(0.01 * std::sin(0.001 * sample)));
}

} // namespace

TEST(TonePoolTest, OctaveNeighboursGetWhatTheirOwnCopiesWouldGive)
{
    // Key 48 holds tones 60 (8') and 72 (4'); from sample 100 key 60 joins with tones 72 (8',
    // copied from key 48's 4' as it sounds) and 84 (4'); key 48 leaves at sample 300.
    OscillatorBanks banks = MakeToneBanks();
    const HighPass hp;
    TonePool pool(0);
    OwnTone low8{60};
    OwnTone low4{72};
    OwnTone high8{72};
    OwnTone high4{84};
    // The copies are primed before any Advance, from the same oscillator state the pool's Acquire
    // calls see below. An Advance in between would start the two at different phases.
    low8.mHighPass = banks.PrimeToneWithHighPass(60, low8.mHistory, hp.mSrTau[48]);
    low4.mHighPass = banks.PrimeToneWithHighPass(72, low4.mHistory, hp.mSrTau[60]);
    pool.Acquire(banks, 60, hp.mSrTau[48]);
    pool.Acquire(banks, 72, hp.mSrTau[60]);
    for (int sample = 0; sample < 600; ++sample)
    {
        if (sample == 100)
        {
            // The joining user takes over history and high-pass state in mid-sound instead of
            // priming anew. This is what a second Acquire of a sounding tone has to amount to.
            high8 = low4;
            high4.mHighPass = banks.PrimeToneWithHighPass(84, high4.mHistory, hp.mSrTau[72]);
            pool.Acquire(banks, 72, hp.mSrTau[60]);
            pool.Acquire(banks, 84, hp.mSrTau[72]);
        }
        if (sample == 300)
        {
            // Key 48 gives up both its tones, but only tone 60 loses its last user; key 60 still
            // holds tone 72.
            pool.Release(60);
            pool.Release(72);
            EXPECT_EQ(pool.GetUserCount(60), 0);
            EXPECT_EQ(pool.GetUserCount(72), 1);
        }
        // The pitch is set before anything renders, so the pool and the copies see the same factor
        // within a sample.
        Vibrato(banks, sample);
        pool.Render(banks, -1.0, hp.mCoefficient);
        if (sample < 300)
        {
            low8.Render(banks, hp);
            low4.Render(banks, hp);
            // Comparing bits instead of using a tolerance means that even a difference in rounding
            // fails.
            ASSERT_EQ(Bits(pool.GetHighPassed(60)), Bits(low8.mHighPassed)) << sample;
            ASSERT_EQ(Bits(pool.GetHighPassed(72)), Bits(low4.mHighPassed)) << sample;
            ASSERT_EQ(Bits(pool.GetOutput(72)), Bits(low4.mOutput)) << sample;
        }
        if (sample >= 100)
        {
            high8.Render(banks, hp);
            high4.Render(banks, hp);
            // From sample 100 to 299 tone 72 is checked against both users' copies; afterwards
            // high8 alone shows that the departure left the tone untouched.
            ASSERT_EQ(Bits(pool.GetHighPassed(72)), Bits(high8.mHighPassed)) << sample;
            ASSERT_EQ(Bits(pool.GetHighPassed(84)), Bits(high4.mHighPassed)) << sample;
        }
        banks.Advance();
    }
    // Tones 72 and 84 remain, both held by key 60.
    EXPECT_EQ(pool.GetSoundingCount(), 2);
}

TEST(TonePoolTest, UsersComingAndGoingNeverDisturbOtherTones)
{
    // Random acquisitions and releases over every tone; each sounding tone is checked against its
    // own copy, started when its first user came.
    OscillatorBanks banks = MakeToneBanks();
    const HighPass hp;
    TonePool pool(0);
    // Holds an entry only while a tone has users, so its size is the expected sounding count. The
    // users map, in contrast, keeps entries whose count is zero.
    std::map<int, OwnTone> own;
    std::map<int, int> users;
    std::mt19937 random(5);
    for (int sample = 0; sample < 4000; ++sample)
    {
        for (int change = 0; change < 3; ++change)
        {
            const int tone = 12 + static_cast<int>(random() % 140);
            // A release drawn for a tone without users falls through to the branch below and
            // becomes an acquisition. A tone that already has two users is left alone when an
            // acquisition is drawn.
            if (random() % 2 == 0 && users[tone] > 0)
            {
                pool.Release(tone);
                if (--users[tone] == 0)
                {
                    // Dropping the copy with the last user makes the next first user prime a new
                    // one, with no state left over.
                    own.erase(tone);
                }
            }
            else if (users[tone] < 2)
            {
                // The old count is tested and then raised: going from 0 to 1 primes a copy, going
                // from 1 to 2 only adds a user to the sounding tone.
                if (users[tone]++ == 0)
                {
                    OwnTone& t = own[tone];
                    t.mTone = tone;
                    t.mHighPass =
                        banks.PrimeToneWithHighPass(tone, t.mHistory, hp.mSrTau[tone - 12]);
                }
                pool.Acquire(banks, tone, hp.mSrTau[tone - 12]);
            }
        }
        // Counts tones, not users: a tone with two users counts once.
        ASSERT_EQ(pool.GetSoundingCount(), static_cast<int>(own.size()));
        Vibrato(banks, sample);
        pool.Render(banks, -1.0, hp.mCoefficient);
        for (auto& [tone, t] : own)
        {
            t.Render(banks, hp);
            ASSERT_EQ(pool.GetUserCount(tone), users[tone]);
            ASSERT_EQ(Bits(pool.GetOutput(tone)), Bits(t.mOutput)) << tone << " " << sample;
            ASSERT_EQ(Bits(pool.GetHighPassed(tone)), Bits(t.mHighPassed)) << tone << " " << sample;
        }
        banks.Advance();
    }
}

TEST(TonePoolTest, BatchRenderEqualsScalarRenderOnBothBanks)
{
    // Every tone of each bank, with the pitch moving and the pulse duty sweeping.
    for (int bank : {0, 1})
    {
        OscillatorBanks banks = MakeToneBanks();
        const HighPass hp;
        TonePool batch(bank);
        for (int tone = 12; tone < TonePool::kToneCount; ++tone)
        {
            // The duty of 0.5 is what the sweep below gives at sample 0, so the pulses start at
            // the width they are first rendered with.
            batch.Acquire(banks, tone, hp.mSrTau[tone - 12], 0.5);
        }
        // Copied after the acquisitions, so both pools begin with the same slots and states, and
        // any later difference comes from the render path.
        TonePool scalar = batch;
        for (int sample = 0; sample < 2000; ++sample)
        {
            // For bank 1 the duty swings between 0.05 and 0.95, and 2000 samples cover nearly a
            // full swing of about 2094. Bank 0 is passed -1.0 in place of a duty.
            const double duty = bank == 0 ? -1.0 : 0.5 + 0.45 * std::sin(0.003 * sample);
            const double* coefficient = bank == 0 ? hp.mCoefficient : nullptr;
            // The sine's argument only reaches 1.4 here, so the factor climbs from 1 to about
            // 1.41, half an octave up.
            banks.SetPitchFactor(bank, std::exp2(0.5 * std::sin(0.0007 * sample)));
            batch.Render(banks, duty, coefficient);
            scalar.RenderScalar(banks, duty, coefficient);
            for (int tone = 12; tone < TonePool::kToneCount; ++tone)
            {
                ASSERT_EQ(Bits(batch.GetOutput(tone)), Bits(scalar.GetOutput(tone)))
                    << "bank " << bank << " tone " << tone << " sample " << sample;
                ASSERT_EQ(Bits(batch.GetHighPassed(tone)), Bits(scalar.GetHighPassed(tone)));
            }
            banks.Advance();
        }
    }
}

TEST(TonePoolTest, StretchRenderEqualsRenderSampleBySample)
{
    // Every tone of each bank over stretches of every length the engine uses, the pitch moving
    // far enough that the top tones pass half the rate (their fade and the general wrap), the
    // pulse duty sweeping; the vector and the scalar stretch kernels.
    for (bool scalarKernel : {false, true})
    {
        for (int bank : {0, 1})
        {
            OscillatorBanks banks = MakeToneBanks();
            const HighPass hp;
            TonePool reference(bank);
            // Bank 0 sounds each tone from 12 up, bank 1 each third one: 12, 15, 18 and so on.
            for (int tone = 12; tone < TonePool::kToneCount; tone += bank == 0 ? 1 : 3)
            {
                reference.Acquire(banks, tone, hp.mSrTau[tone - 12], 0.5);
            }
            TonePool stretch = reference;
            // Frame n, slot s lies at n * stride + s in the buffers. Both values can be read once,
            // as no user comes or goes during the rounds.
            const int stride = stretch.GetStretchStride();
            const int count = stretch.GetSoundingCount();
            const double* coefficient = bank == 0 ? hp.mCoefficient : nullptr;
            // Static storage keeps these large buffers off the stack. They outlive each pass, but
            // every round rewrites the entries it compares.
            static OscillatorBanks::Trajectory trajectory;
            static double outputs[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
            static double
                highPassed[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
            static double
                expectedOutputs[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
            static double
                expectedHighPassed[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
            int sample = 0;
            for (int round = 0; round < 60; ++round)
            {
                // The six lengths add up to 90 samples, so 60 rounds run through 900. kMaxFrames
                // must be at least 32 for this list.
                const int frames = std::array{1, 2, 7, 31, 32, 17}[round % 6];
                double duty[OscillatorBanks::Trajectory::kMaxFrames];
                for (int n = 0; n < frames; ++n, ++sample)
                {
                    duty[n] = 0.5 + 0.45 * std::sin(0.003 * sample);
                    // sample runs on across rounds, so the bend is continuous: over 900 samples
                    // the factor rises from 1 to about 3.2.
                    banks.SetPitchFactor(bank, std::exp2(2.0 * std::sin(0.0011 * sample)));
                    // Recorded after the pitch is set and before Advance, so frame n describes the
                    // very sample the reference renders next.
                    banks.Record(trajectory, n);
                    reference.Render(banks, bank == 0 ? -1.0 : duty[n], coefficient);
                    for (int slot = 0; slot < count; ++slot)
                    {
                        // The next Render replaces the slot values, so they are saved frame by
                        // frame in the layout the stretch render uses.
                        expectedOutputs[n * stride + slot] = reference.GetSlotOutput(slot);
                        expectedHighPassed[n * stride + slot] = reference.GetSlotHighPassed(slot);
                    }
                    banks.Advance();
                }
                const double* duties = bank == 0 ? nullptr : duty;
                if (scalarKernel)
                {
                    // The banks have already advanced past the stretch here, so the values of each
                    // frame have to come from the trajectory.
                    stretch.RenderStretchScalar(banks, trajectory, frames, duties, coefficient,
                                                outputs, highPassed);
                }
                else
                {
                    stretch.RenderStretch(banks, trajectory, frames, duties, coefficient, outputs,
                                          highPassed);
                }
                for (int n = 0; n < frames; ++n)
                {
                    for (int slot = 0; slot < count; ++slot)
                    {
                        const int at = n * stride + slot;
                        ASSERT_EQ(Bits(outputs[at]), Bits(expectedOutputs[at]))
                            << "scalar " << scalarKernel << " bank " << bank << " round " << round
                            << " frame " << n << " slot " << slot;
                        // Bank 1 is rendered without coefficients, so only bank 0's high-passed
                        // values are compared.
                        if (bank == 0)
                        {
                            ASSERT_EQ(Bits(highPassed[at]), Bits(expectedHighPassed[at]))
                                << "round " << round << " frame " << n << " slot " << slot;
                        }
                    }
                }
            }
        }
    }
}

TEST(TonePoolTest, TheLastUserLeavingStartsTheToneAfreshNextTime)
{
    OscillatorBanks banks = MakeToneBanks();
    const HighPass hp;
    TonePool pool(0);
    pool.Acquire(banks, 84, hp.mSrTau[72]);
    for (int sample = 0; sample < 50; ++sample)
    {
        // Gives the tone some history first, so that anything surviving the release would show in
        // the comparison below.
        pool.Render(banks, -1.0, hp.mCoefficient);
        banks.Advance();
    }
    pool.Release(84);
    EXPECT_EQ(pool.GetSoundingCount(), 0);
    banks.Advance();
    pool.Acquire(banks, 84, hp.mSrTau[72]);
    OwnTone fresh{84};
    // Primed at the same phase as the Acquire just above. One rendered sample is then enough,
    // because a leftover history or high-pass state would already alter it.
    fresh.mHighPass = banks.PrimeToneWithHighPass(84, fresh.mHistory, hp.mSrTau[72]);
    pool.Render(banks, -1.0, hp.mCoefficient);
    fresh.Render(banks, hp);
    EXPECT_EQ(Bits(pool.GetHighPassed(84)), Bits(fresh.mHighPassed));
}

TEST(TonePoolTest, VectorLanesEqualTheScalarTonePhasesBitForBit)
{
    OscillatorBanks banks = MakeToneBanks();
    const HighPass hp;
    for (int bank = 0; bank < 2; ++bank)
    {
        TonePool pool(bank);
        std::mt19937 random(17u + static_cast<unsigned>(bank));
        // Both ends are inclusive, hence the - 1.
        std::uniform_int_distribution<int> tone(12, TonePool::kToneCount - 1);
        for (int n = 0; n < 20000; ++n)
        {
            // Users come and go, so the slots move.
            const int t = tone(random);
            // A tone without users is acquired without drawing the second random number. Users per
            // tone are not capped here, so a tone may need several releases before its slot goes.
            if (pool.GetUserCount(t) > 0 && random() % 2 == 0)
            {
                pool.Release(t);
            }
            else
            {
                pool.Acquire(banks, t, hp.mSrTau[t - 12], 0.4);
            }
            Vibrato(banks, n);
            if (n == 10000)
            {
                // A new rate while tones sound: the lanes follow it.
                banks.SetSampleRate(2.0 * kTonePoolRate);
            }
            double phase[TonePool::kToneCount];
            double increment[TonePool::kToneCount];
            double scalarPhase[TonePool::kToneCount];
            double scalarIncrement[TonePool::kToneCount];
            double inverse[TonePool::kToneCount];
            double scalarInverse[TonePool::kToneCount];
            // Both calls read the same pool with no Advance between them, so slot s means the same
            // tone at the same moment in both sets of arrays.
            pool.LanesForTest(banks, false, phase, increment, inverse);
            pool.LanesForTest(banks, true, scalarPhase, scalarIncrement, scalarInverse);
            for (int s = 0; s < pool.GetSoundingCount(); ++s)
            {
                ASSERT_EQ(Bits(phase[s]), Bits(scalarPhase[s])) << "sample " << n << " slot " << s;
                ASSERT_EQ(Bits(increment[s]), Bits(scalarIncrement[s]))
                    << "sample " << n << " slot " << s;
                ASSERT_EQ(Bits(inverse[s]), Bits(scalarInverse[s]))
                    << "sample " << n << " slot " << s;
            }
            banks.Advance();
        }
    }
}

TEST(TonePoolTest, ArrangedSlotsSoundAsBefore)
{
    // The same tones in two pools, one of them rearranged now and then (a single sample or a
    // stretch between): every tone gives the same bits in its new slot, which Arrange chose.
    const HighPass hp;
    for (int bank = 0; bank < 2; ++bank)
    {
        OscillatorBanks banks = MakeToneBanks();
        // Odd rounds render from this copy and even rounds from banks. Within a round both pools
        // use the same one, which is what makes their outputs comparable.
        OscillatorBanks stretchBanks = banks;
        TonePool plain(bank);
        TonePool arranged(bank);
        const int tones[] = {72, 84, 74, 86, 96, 79, 91, 103, 60, 48, 120};
        for (int t : tones)
        {
            plain.Acquire(banks, t, hp.mSrTau[t - 12], 0.3);
            arranged.Acquire(banks, t, hp.mSrTau[t - 12], 0.3);
        }
        std::mt19937 random(3u + static_cast<unsigned>(bank));
        OscillatorBanks::Trajectory trajectory;
        double outputs[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
        double highPassed[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
        for (int round = 0; round < 40; ++round)
        {
            // Some of the tones, shuffled, to the front.
            int order[std::size(tones)];
            std::copy(std::begin(tones), std::end(tones), order);
            std::shuffle(std::begin(order), std::end(order), random);
            // Cycles through 1 to 11 tones: round 0 moves one to the front, round 10 all eleven,
            // round 11 one again.
            const int front = 1 + round % static_cast<int>(std::size(tones));
            arranged.Arrange(order, front);
            for (int s = 0; s < front; ++s)
            {
                // The chosen tones must take slots 0 to front - 1 in the order given. Where the
                // others end up is left open, so the sound checks look slots up by tone.
                ASSERT_EQ(arranged.GetSlot(order[s]), s) << "round " << round;
            }
            const double duty = bank == 1 ? 0.3 : -1.0;
            const double* coefficient = bank == 0 ? hp.mCoefficient : nullptr;
            // The remainder is taken before the 1 is added, so the length runs from 1 to
            // kMaxFrames; round 3 gives 1 + 15 = 16 frames.
            const int frames = 1 + round * 5 % OscillatorBanks::Trajectory::kMaxFrames;
            // Alternating the two ways of rendering on the same pools also checks that the state
            // left by one is picked up properly by the other after a rearrangement.
            if (round % 2 == 0)
            {
                for (int n = 0; n < frames; ++n)
                {
                    Vibrato(banks, round * 32 + n);
                    plain.Render(banks, duty, coefficient);
                    arranged.Render(banks, duty, coefficient);
                    for (int t : tones)
                    {
                        ASSERT_EQ(Bits(plain.GetOutput(t)), Bits(arranged.GetOutput(t)))
                            << "bank " << bank << " round " << round << " tone " << t;
                        ASSERT_EQ(Bits(plain.GetHighPassed(t)), Bits(arranged.GetHighPassed(t)))
                            << "bank " << bank << " round " << round << " tone " << t;
                    }
                    banks.Advance();
                    stretchBanks.Advance();
                }
                continue;
            }
            for (int n = 0; n < frames; ++n)
            {
                Vibrato(stretchBanks, round * 32 + n);
                Vibrato(banks, round * 32 + n);
                // The trajectory needs each frame before the Advance that follows it; both pools
                // then render from this one recording.
                stretchBanks.Record(trajectory, n);
                stretchBanks.Advance();
                banks.Advance();
            }
            double duties[OscillatorBanks::Trajectory::kMaxFrames];
            // The same duty the pulses were acquired with and the even rounds use, so the width
            // does not jump between rounds.
            std::fill(std::begin(duties), std::end(duties), 0.3);
            double plainOutputs[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
            double plainHighPassed[OscillatorBanks::Trajectory::kMaxFrames * TonePool::kToneCount];
            plain.RenderStretch(stretchBanks, trajectory, frames, bank == 1 ? duties : nullptr,
                                coefficient, plainOutputs, plainHighPassed);
            arranged.RenderStretch(stretchBanks, trajectory, frames, bank == 1 ? duties : nullptr,
                                   coefficient, outputs, highPassed);
            // Taken from one pool and used for both, which relies on the two having equal strides;
            // they hold the same tones.
            const int stride = plain.GetStretchStride();
            for (int n = 0; n < frames; ++n)
            {
                for (int t : tones)
                {
                    // The same tone usually sits in different slots of the two pools, so each
                    // buffer is indexed through its own pool's GetSlot.
                    const int p = n * stride + plain.GetSlot(t);
                    const int a = n * stride + arranged.GetSlot(t);
                    ASSERT_EQ(Bits(plainOutputs[p]), Bits(outputs[a]))
                        << "bank " << bank << " round " << round << " tone " << t;
                    if (bank == 0)
                    {
                        ASSERT_EQ(Bits(plainHighPassed[p]), Bits(highPassed[a]))
                            << "bank " << bank << " round " << round << " tone " << t;
                    }
                }
            }
        }
    }
}
