// The bass section's stretch form against its sample-by-sample steps: the same output bits, the
// same note starts, over note changes, releases into silence and every filter setting.

#include "BassSection.h"

#include "VelocityResponse.h"
#include "tone/OscillatorBanks.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

constexpr int kMaxFrames = OscillatorBanks::Trajectory::kMaxFrames;

// What happens before a block: a key held and scheduled, or the voice released.
struct BlockEvent
{
    // Index of the block before which the event is applied. Blocks differ in length, so equal gaps
    // in blocks are not equal gaps in time.
    int mBlock;
    int mKey; // -1: release
    double mVelocity;
};

struct StretchCase
{
    const char* mName;
    double mSampleRate;
    bool mContrabass;
    bool mCello;
    double mGainDepth;
    double mLowPassDepth;
    float mRelease; // BassSus value
    std::vector<BlockEvent> mEvents;
};

// The events leave room for a note to be replaced, to die away and to start again after silence.
// CelloOnlyLowPass44k has no key until block 2, so its first blocks run without a note.
// SectionOff48k switches both sources off, yet its key must still report a note start.
const std::vector<StretchCase> kCases = {
    {"OneNote44k", 44100.0, true, true, 0.0, 0.0, 0.3f, {{0, 36, 0.8}}},
    {"NoteChanges48k",
     48000.0,
     true,
     true,
     0.5,
     0.7,
     0.5f,
     {{0, 36, 0.8}, {40, 31, 0.4}, {90, 40, 1.0}, {130, 28, 0.2}}},
    {"ReleaseIntoSilence96k",
     96000.0,
     true,
     false,
     0.3,
     0.0,
     0.0f,
     {{0, 43, 0.9}, {30, -1, 0.0}, {200, 36, 0.5}, {260, -1, 0.0}}},
    {"CelloOnlyLowPass44k",
     44100.0,
     false,
     true,
     0.8,
     1.0,
     0.1f,
     {{2, 24, 0.3}, {50, -1, 0.0}, {52, 26, 0.7}, {120, -1, 0.0}}},
    {"SectionOff48k", 48000.0, false, false, 0.0, 0.5, 0.2f, {{0, 36, 0.6}, {60, -1, 0.0}}},
};

struct Voice
{
    OscillatorBanks mBanks;
    BassSection mBass;
    VelocityResponse mResponse;
};

// Both voices of a comparison go through the same calls with the same random seed. Different
// initial phases would already make the outputs differ in the first sounding frame.
void PrepareVoice(Voice& v, const StretchCase& c)
{
    v.mBanks.SetSampleRate(c.mSampleRate);
    EngineRandom random;
    random.Seed(77);
    v.mBanks.DrawInitialPhases(random);
    v.mBass.SetSampleRate(c.mSampleRate);
    v.mBass.SetContrabass(c.mContrabass);
    v.mBass.SetCello(c.mCello);
    v.mBass.SetReleaseFromValue(c.mRelease);
    v.mBass.SetArpMode(BassSection::kArpOff);
    v.mBass.Gain() = 0.8;
    v.mBass.ClearNetworks();
    v.mResponse = {c.mGainDepth, c.mLowPassDepth, 0.0, 0.0, c.mSampleRate};
}

void ApplyEvents(Voice& v, const StretchCase& c, int block)
{
    // Events of the same block run in the order listed. A key is held before it is scheduled, and
    // a release skips both calls.
    for (const BlockEvent& e : c.mEvents)
    {
        if (e.mBlock != block)
        {
            continue;
        }
        if (e.mKey < 0)
        {
            v.mBass.ReleaseEnvelope();
            continue;
        }
        v.mBass.HoldKey(e.mKey, e.mVelocity, false);
        v.mBass.ScheduleNote(e.mKey, v.mBanks);
    }
}

class BassSectionStretchTest : public ::testing::TestWithParam<StretchCase>
{
};

} // namespace

// Runs two equal voices side by side. The reference makes each sample and then advances its banks
// by one step, while the other advances its banks over the whole block first and then makes the
// bass samples in stretches. Neither voice is reset between blocks, so a difference in carried
// state shows up in later ones.
TEST_P(BassSectionStretchTest, StretchGivesTheSampleStepsBits)
{
    const StretchCase& c = GetParam();
    Voice reference;
    Voice stretched;
    PrepareVoice(reference, c);
    PrepareVoice(stretched, c);
    OscillatorBanks::Trajectory trajectory;
    int starts = 0;
    double phase = 0.0;
    for (int block = 0; block < 300; ++block)
    {
        ApplyEvents(reference, c, block);
        ApplyEvents(stretched, c, block);
        // Blocks of every length up to the longest, and a vibrato on the pitch factor.
        const int frames = 1 + (block * 7) % kMaxFrames;
        double factor[kMaxFrames];
        double inverse[kMaxFrames];
        for (int n = 0; n < frames; ++n)
        {
            // The phase carries on from block to block, so the vibrato has no jump at a block
            // edge. The factor stays between 0.996 and 1.004.
            phase += 0.0011;
            factor[n] = 1.0 + 0.004 * std::sin(phase);
            inverse[n] = 1.0 / factor[n];
        }

        double expected[kMaxFrames];
        bool expectedStart[kMaxFrames] = {};
        for (int n = 0; n < frames; ++n)
        {
            // The pending note is tried before the sample is made, so a start in frame n is
            // already heard in frame n.
            expectedStart[n] =
                reference.mBass.StartPendingNote(reference.mBanks, reference.mResponse);
            starts += expectedStart[n] ? 1 : 0;
            double low = 0.0;
            double high = 0.0;
            reference.mBass.Sample(reference.mBanks, reference.mResponse, low, high);
            expected[n] = reference.mBass.NetworkSample(low, high, reference.mResponse);
            // The factor is set after the sample, so factor[n] governs the step from frame n to n
            // + 1 and does not alter frame n itself.
            reference.mBanks.SetPitchFactor(0, factor[n]);
            reference.mBanks.Advance();
        }

        double out[kMaxFrames];
        bool started[kMaxFrames] = {};
        // The banks stand at the end of the block once this returns, so SampleStretch needs the
        // trajectory to know where the tones were at frame n.
        stretched.mBanks.AdvanceStretch(trajectory, 0, frames, factor, inverse);
        for (int n = 0; n < frames;)
        {
            bool start = false;
            const int next = stretched.mBass.SampleStretch(
                stretched.mBanks, trajectory, stretched.mResponse, n, frames, out, start);
            // Each call must move forward, or this loop would never end.
            ASSERT_GT(next, n);
            // The flag is stored only for the first frame of a stretch, so a note start has to
            // open a stretch for the comparison with expectedStart to hold.
            started[n] = start;
            n = next;
        }
        for (int n = 0; n < frames; ++n)
        {
            // Comparing bits is stricter than comparing values: 0.0 and -0.0 are equal as doubles
            // but differ here.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(out[n]),
                      std::bit_cast<std::uint64_t>(expected[n]))
                << "block " << block << " frame " << n << ": " << out[n] << " vs " << expected[n];
            ASSERT_EQ(started[n], expectedStart[n]) << "block " << block << " frame " << n;
        }
        ASSERT_EQ(stretched.mBass.GetNote(), reference.mBass.GetNote());
        ASSERT_EQ(stretched.mBass.IsSounding(), reference.mBass.IsSounding());
    }
    // Without a single note start the two voices could agree on silence alone.
    EXPECT_GT(starts, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BassSectionStretchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StretchCase>& row)
                         { return std::string(row.param.mName); });

TEST(BassSectionTest, TonePhaseAndPrimingFromTheRecordMatchTheBanks)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        OscillatorBanks banks;
        banks.SetSampleRate(rate);
        EngineRandom random;
        random.Seed(5);
        banks.DrawInitialPhases(random);
        OscillatorBanks::Trajectory trajectory;
        for (int n = 0; n < kMaxFrames; ++n)
        {
            // Recorded before Advance, so entry n and the banks describe the same instant. The
            // direct getters below then serve as the reference for the ones that read the record.
            banks.Record(trajectory, n);
            for (const int tone : {0, 24, 36, 47, 60, 71, 155})
            {
                double phase = 0.0;
                double increment = 0.0;
                double phaseAt = 0.0;
                double incrementAt = 0.0;
                banks.GetTonePhase(0, tone, phase, increment);
                banks.GetTonePhaseAt(trajectory, n, tone, phaseAt, incrementAt);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(phaseAt),
                          std::bit_cast<std::uint64_t>(phase));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(incrementAt),
                          std::bit_cast<std::uint64_t>(increment));
                double history[4] = {};
                double historyAt[4] = {};
                // Priming fills four history values from the tone's current position. Both arrays
                // start at zero, so a value left unwritten by one form alone shows up unless the
                // other wrote zero.
                banks.PrimeTone(0, tone, history);
                banks.PrimeToneAt(trajectory, n, tone, historyAt);
                for (int i = 0; i < 4; ++i)
                {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(historyAt[i]),
                              std::bit_cast<std::uint64_t>(history[i]));
                }
            }
            // The factor grows with the frame, 1.0 at frame 0 and 1.03 at frame 10, so reading the
            // wrong entry of the record gives a different increment.
            banks.SetPitchFactor(0, 1.0 + 0.003 * n);
            banks.Advance();
        }
    }
}
