/*
 * Tests the stereo delay by rendering impulses, sines, chords and noise through it and examining
 * the output and the current delay. Two helpers carry much of the work: one builds a tempo-synced,
 * fully wet unit, the other prepares a unit, sets the tempo and renders in place. Expected
 * positions come from tempo and sample rate, or from the exponential curve of the free time
 * setting. Further tests cover feedback, damping, the input fade-in and the glide after a time
 * change, and recorded digests pin the exact output for a set of settings.
 */
#include "effects/DigitalDelay.h"

#include "EffectBlocks.h"
#include "SignalAnalysis.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

// The ratio value that decodes to step index (repeats per beat from 32 down to 1/4).
double RatioValue(int index)
{
    // The middle of one of 17 equal steps, so rounding cannot push the value into a neighbouring
    // step. Index 11 gives 11.5 / 17, about 0.676; valid indices are 0 to 16.
    return (index + 0.5) / 17.0;
}

// Both lines get the same division and feedback, and with full mix the output holds echoes without
// the dry signal. The default feedback of 0 leaves a single echo. The caller still has to prepare
// the unit, which RenderDigital does.
std::unique_ptr<DigitalDelay> MakeSynced(int ratioIndex, double feedback = 0.0)
{
    auto delay = std::make_unique<DigitalDelay>();
    delay->SetSync(true);
    delay->SetTime(0, RatioValue(ratioIndex));
    delay->SetTime(1, RatioValue(ratioIndex));
    delay->SetFeedback(0, feedback);
    delay->SetFeedback(1, feedback);
    delay->SetMix(1.0);
    delay->Reset();
    return delay;
}

// Overwrites left and right with the output, so a test that needs the input afterwards must
// measure or copy it first.
void RenderDigital(DigitalDelay& delay, std::vector<float>& left, std::vector<float>& right,
                   double sr, double tempo, int block = 32)
{
    delay.Prepare(sr);
    delay.SetTempo(tempo);
    Testing::RunInBlocks(delay, left, right, block);
}

struct SyncCase
{
    double tempo;
    double sampleRate;
    int ratioIndex;
    // Expected delay in samples: sampleRate * 60 / tempo / q, where q is the number of repeats per
    // beat, unless the clamp applies.
    std::size_t echo;
};

class DigitalDelaySyncTest : public ::testing::TestWithParam<SyncCase>
{
};

TEST_P(DigitalDelaySyncTest, SyncedEchoFallsOnTheBeatDivision)
{
    const auto [tempo, sr, ratioIndex, echo] = GetParam();
    auto delay = MakeSynced(ratioIndex);
    const std::size_t impulse = 4000; // after the input fade-in
    // Leaves 100 samples after the echo, so the search for the peak can also find one that comes
    // late.
    std::vector<float> left(impulse + echo + 100, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    left[impulse] = 1.0f;
    right[impulse] = 1.0f;
    RenderDigital(*delay, left, right, sr, tempo);
    EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(0), static_cast<double>(echo));
    for (auto* side : {&left, &right})
    {
        EXPECT_EQ(Testing::ArgMaxAbs(*side, impulse + 1, side->size()), impulse + echo);
        EXPECT_NEAR((*side)[impulse + echo], 0.6, 0.01);
        // The expected delays are whole numbers of samples, so the echo must land in one sample,
        // with no interpolation spreading it to its neighbours.
        EXPECT_EQ((*side)[impulse + echo - 1], 0.0f);
        EXPECT_EQ((*side)[impulse + echo + 1], 0.0f);
    }
}

// Worked through: at 90 beats per minute and 44100 Hz a beat is 29400 samples, and q = 2 halves it
// to 14700. Four beats at 120 and 96000 Hz would be 192000, so the limit of 96000 less one block
// of 32 applies.
INSTANTIATE_TEST_SUITE_P(
    Divisions, DigitalDelaySyncTest,
    ::testing::Values(SyncCase{120.0, 48000.0, 11, 24000}, // q = 1: one beat
                      SyncCase{120.0, 48000.0, 14, 48000}, // q = 1/2: two beats
                      SyncCase{90.0, 44100.0, 8, 14700},   // q = 2
                      SyncCase{120.0, 96000.0, 16, 95968}, // four beats, clamped to 96000 - n
                      SyncCase{300.0, 48000.0, 0, 300}));  // q = 32

TEST(DigitalDelayTest, NonFiniteTempoNeverReachesTheTarget)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 0.0, -60.0};
    for (double tempo : bad)
    {
        // A new unit for each value, so one bad tempo cannot affect the next. It has been given no
        // tempo before, so the 120 expected below is the one it starts with.
        auto delay = MakeSynced(11);
        std::vector<float> left(64, 0.0f);
        std::vector<float> right(64, 0.0f);
        RenderDigital(*delay, left, right, 48000.0, tempo);
        // The tempo stays at its last good value, 120 beats per minute.
        EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(0), 24000.0) << tempo;
        EXPECT_TRUE(Testing::AllFinite(left));
    }
}

TEST(DigitalDelayTest, FreeTimeAtTheLongestIsClampedBelowTheLine)
{
    DigitalDelay delay;
    // The longest free time is one second, 96000 samples at this rate; the limit lies one block of
    // 32 frames below that.
    delay.SetTime(0, 1.0);
    delay.SetTime(1, 1.0);
    delay.SetMix(1.0);
    std::vector<float> left(64, 0.0f);
    std::vector<float> right(64, 0.0f);
    RenderDigital(delay, left, right, 96000.0, 120.0);
    EXPECT_DOUBLE_EQ(delay.GetCurrentDelay(0), 96000.0 - 32.0);
}

TEST(DigitalDelayTest, PingPongSendsTheFirstEchoRight)
{
    DigitalDelay delay;
    delay.SetPingPong(true);
    delay.SetTime(0, 0.0); // 400 samples at 44100 Hz
    delay.SetTime(1, 0.0);
    delay.SetFeedback(0, 0.5);
    delay.SetFeedback(1, 0.5);
    // With dry signal in the mix, the impulse itself would appear on the left and break the check
    // for silence there.
    delay.SetMix(1.0);
    const std::size_t impulse = 1000;
    std::vector<float> left(4000, 0.0f);
    std::vector<float> right(left.size(), 0.0f);
    left[impulse] = 1.0f;
    RenderDigital(delay, left, right, 44100.0, 120.0);
    const double d = delay.GetCurrentDelay(1);
    ASSERT_NEAR(d, 400.0, 1e-3);

    // The window ends before the later echoes, so the peak found is the first one.
    const auto firstRight = Testing::ArgMaxAbs(right, impulse + 1, impulse + 600);
    EXPECT_EQ(firstRight, impulse + 400);
    // Up to here the left side must be exactly zero: its input has gone to the right line and has
    // not yet crossed back.
    for (std::size_t i = impulse; i <= impulse + 800; ++i)
    {
        ASSERT_EQ(left[i], 0.0f) << i;
    }
    // The lines feed each other: left one sample after a second pass, then right again.
    EXPECT_EQ(Testing::ArgMaxAbs(left, impulse + 1, impulse + 1000), impulse + 801);
    // Starts at 600 to leave out the first echo at 400. The second right echo comes one more delay
    // after the left one: 801 + 400 = 1201.
    EXPECT_EQ(Testing::ArgMaxAbs(right, impulse + 600, impulse + 1400), impulse + 1201);
}

struct LoopCase
{
    bool pingPong;
    double damping;
    double timeValue; // free time: 0 gives 400 samples at 44100 Hz, 0.3 about 3700
    double sampleRate;
};

// GoogleTest finds this by its name and the type's namespace, and uses it to print the case in a
// failure message in place of raw bytes.
void PrintTo(const LoopCase& c, std::ostream* out)
{
    *out << (c.pingPong ? "ping-pong" : "straight") << ", damping " << c.damping << ", time "
         << c.timeValue << ", " << c.sampleRate << " Hz";
}

class DigitalDelayLoopTest : public ::testing::TestWithParam<LoopCase>
{
};

// At the highest feedback the lines must still lose level on every pass, crossed or not, with
// any damping: a 0.5 s chord fed in leaves a tail that dies away instead of growing into the
// saturator.
TEST_P(DigitalDelayLoopTest, TailDecaysAtFullFeedback)
{
    const auto [pingPong, damping, timeValue, sr] = GetParam();
    DigitalDelay delay;
    delay.SetPingPong(pingPong);
    delay.SetLink(false);
    delay.SetTime(0, timeValue);
    delay.SetTime(1, timeValue);
    delay.SetFeedback(0, 1.0);
    delay.SetFeedback(1, 1.0);
    delay.SetDamping(damping);
    delay.SetMix(1.0);

    const auto seconds = [sr](double s) { return static_cast<std::size_t>(s * sr); };
    std::vector<float> left = Testing::Chord(seconds(8.0), sr);
    // Half a second of chord followed by 7.5 seconds of silence, in which the feedback loop alone
    // supplies the sound.
    std::fill(left.begin() + static_cast<std::ptrdiff_t>(seconds(0.5)), left.end(), 0.0f);
    std::vector<float> right = left;
    // Has to be taken before rendering, which overwrites left.
    const double inputRms =
        Testing::Rms(std::vector<float>(left.begin(), left.begin() + seconds(0.5)));
    RenderDigital(delay, left, right, sr, 120.0);

    // RMS of both channels over each second of the tail.
    std::vector<double> perSecond;
    // Starts at one second, clear of the input itself. With 8 seconds of signal this gives seven
    // values, the last for seconds 7 to 8.
    for (std::size_t from = seconds(1.0); from + seconds(1.0) <= left.size(); from += seconds(1.0))
    {
        const auto begin = static_cast<std::ptrdiff_t>(from);
        const auto end = static_cast<std::ptrdiff_t>(from + seconds(1.0));
        const double l = Testing::Rms(std::vector<float>(left.begin() + begin, left.begin() + end));
        const double r =
            Testing::Rms(std::vector<float>(right.begin() + begin, right.begin() + end));
        // Combines the channels as the root of the sum of squares, so level that merely crosses
        // from one side to the other does not pass for decay.
        perSecond.push_back(std::hypot(l, r));
    }
    for (std::size_t k = 1; k < perSecond.size(); ++k)
    {
        EXPECT_LT(perSecond[k], perSecond[k - 1]) << "second " << k + 1;
    }
    EXPECT_LT(perSecond.back(), 0.1 * inputRms);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DigitalDelayLoopTest,
    ::testing::Values(LoopCase{true, 0.0, 0.0, 48000.0}, LoopCase{true, 0.4, 0.0, 48000.0},
                      LoopCase{true, 1.0, 0.0, 48000.0}, LoopCase{true, 0.4, 0.2, 44100.0},
                      LoopCase{true, 1.0, 0.3, 96000.0}, LoopCase{false, 0.4, 0.2, 48000.0},
                      LoopCase{false, 1.0, 0.0, 44100.0}),
    [](const auto& row)
    {
        // Test names must be unique and may not contain a decimal point, so damping and time are
        // multiplied by ten: 0.4 and 0.2 at 44100 Hz become PingPong_damping4_time2_44100.
        const LoopCase& c = row.param;
        return std::string(c.pingPong ? "PingPong" : "Straight") + "_damping" +
               std::to_string(static_cast<int>(c.damping * 10)) + "_time" +
               std::to_string(static_cast<int>(c.timeValue * 10)) + "_" +
               std::to_string(static_cast<int>(c.sampleRate));
    });

TEST(DigitalDelayTest, EchoesDecayByTheLoopGain)
{
    // Each pass keeps 0.6 x 1.6 x feedback of the echo (the saturator is nearly linear here).
    for (double feedback : {0.25, 0.5, 1.0})
    {
        auto delay = MakeSynced(11, feedback);
        const std::size_t impulse = 1000;
        std::vector<float> left(impulse + 24000 * 5 + 10, 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        // A low level keeps the saturator close to linear; a louder impulse would lose more per
        // pass than the plain gain says.
        left[impulse] = 0.25f;
        RenderDigital(*delay, left, right, 48000.0, 120.0);
        for (int echo = 2; echo <= 5; ++echo)
        {
            const double current = left[impulse + 24000 * static_cast<std::size_t>(echo)];
            const double previous = left[impulse + 24000 * static_cast<std::size_t>(echo - 1)];
            // Dividing neighbouring echoes cancels what they share, such as the output level and
            // the input fade-in, and leaves the loop gain: 0.24, 0.48 and 0.96 for the three
            // feedbacks.
            EXPECT_NEAR(current / previous, 0.96 * feedback, 0.002) << feedback << " " << echo;
        }
    }
}

TEST(DigitalDelayTest, LinkMakesLineTwoFollowLineOne)
{
    DigitalDelay delay;
    delay.SetLink(true);
    delay.SetTime(0, 0.2);
    delay.SetTime(1, 0.8);
    delay.SetMix(1.0);
    std::vector<float> left(64, 0.0f);
    std::vector<float> right(64, 0.0f);
    RenderDigital(delay, left, right, 44100.0, 120.0);
    EXPECT_DOUBLE_EQ(delay.GetCurrentDelay(1), delay.GetCurrentDelay(0));
    // The free time curve in samples at 44100 Hz is exp(3 * value) * 2289.692 - 1889.6919. A value
    // of 0.2 gives about 2282, whereas line two's own 0.8 would give about 23350.
    EXPECT_NEAR(delay.GetCurrentDelay(0), std::exp(0.6) * 2289.692 - 1889.6919, 1e-6);
}

TEST(DigitalDelayTest, DampingSoftensTheHighsOfTheEcho)
{
    // Full damping passes 0.45 of the echo far above 300 Hz, against 1 without damping.
    std::vector<double> levels;
    for (double damping : {0.0, 1.0})
    {
        auto delay = MakeSynced(11);
        delay->SetDamping(damping);
        std::vector<float> left(48000, 0.0f);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            // At 6000 Hz the tone lies twenty times above 300 Hz, where the damping has reached
            // its full effect.
            left[i] = static_cast<float>(0.2 * std::sin(2.0 * 3.14159265 * 6000.0 * i / 48000.0));
        }
        std::vector<float> right = left;
        RenderDigital(*delay, left, right, 48000.0, 120.0);
        levels.push_back(Testing::Rms(left, 30000));
    }
    // The ratio cancels the sine's amplitude and the output level, which leaves the effect of
    // damping alone.
    EXPECT_NEAR(levels[1] / levels[0], 0.45, 0.03);
}

TEST(DigitalDelayTest, InputFadesInAfterAReset)
{
    for (std::size_t k : {0u, 20u, 100u, 400u})
    {
        auto delay = MakeSynced(11);
        std::vector<float> left(k + 24000 + 8, 0.0f);
        std::vector<float> right(left.size(), 0.0f);
        left[k] = 0.5f;
        RenderDigital(*delay, left, right, 48000.0, 120.0);
        // The fade has a time constant of 1 / 303.0303 s, about 158 samples at 48 kHz. The gain is
        // 0 at k = 0, about 0.47 at 100 and 0.92 at 400, so the echo at k = 100 should be near
        // 0.14.
        const double gain = 1.0 - std::exp(-303.0303 * static_cast<double>(k) / 48000.0);
        EXPECT_NEAR(left[k + 24000], 0.6 * 0.5 * gain, 1e-3) << k;
    }
}

TEST(DigitalDelayTest, TimeChangeGlidesAndAOneFrameCallHoldsTheDelay)
{
    DigitalDelay delay;
    delay.SetTime(0, 0.5); // about 8372 samples at 44100 Hz
    delay.SetTime(1, 0.5);
    delay.SetMix(1.0);
    std::vector<float> left(32, 0.0f);
    std::vector<float> right(32, 0.0f);
    delay.Prepare(44100.0);
    delay.Process(left.data(), right.data(), 32);
    const double start = delay.GetCurrentDelay(0);
    // The first call takes up the set time at once, without a glide; only a later change is
    // approached gradually.
    EXPECT_NEAR(start, std::exp(1.5) * 2289.692 - 1889.6919, 1e-6);

    delay.SetTime(0, 0.3); // about 3742 samples
    // A single frame leaves no room to move the delay, in keeping with the limit of 31 samples for
    // a call of 32 frames checked below.
    delay.Process(left.data(), right.data(), 1);
    EXPECT_DOUBLE_EQ(delay.GetCurrentDelay(0), start);

    const double target = std::exp(0.9) * 2289.692 - 1889.6919;
    double previous = start;
    int calls = 0;
    // The cap on calls ends the loop if the delay never arrives; the check after the loop then
    // fails instead of the test hanging.
    while (std::fabs(delay.GetCurrentDelay(0) - target) > 1e-3 && calls < 44100)
    {
        delay.Process(left.data(), right.data(), 32);
        const double now = delay.GetCurrentDelay(0);
        // At most an octave up: the read runs at most 2 - 1/32 times as fast as the write.
        ASSERT_LE(previous - now, 31.0 + 1e-9);
        // The delay may fall or hold but not turn back; the 1e-9 allows for rounding.
        ASSERT_LE(now, previous + 1e-9);
        previous = now;
        ++calls;
    }
    EXPECT_NEAR(delay.GetCurrentDelay(0), target, 1e-3);
    // The glide takes time: about (start - target) / 31 calls, and more for its tail.
    EXPECT_GT(calls, static_cast<int>((start - target) / 31.0));
}

TEST(DigitalDelayTest, GlideKeepsTheEchoContinuous)
{
    // A sine through a gliding line comes out pitch-shifted but without jumps.
    DigitalDelay delay;
    delay.SetTime(0, 0.5);
    delay.SetTime(1, 0.5);
    delay.SetMix(1.0);
    const double sr = 44100.0;
    std::vector<float> left(static_cast<std::size_t>(sr));
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265 * 200.0 * i / sr));
    }
    std::vector<float> right = left;
    // Fills the lines with a second of sine at the first delay, so the glide that follows reads
    // real signal.
    RenderDigital(delay, left, right, sr, 120.0);
    delay.SetTime(0, 0.2);
    std::vector<float> more(static_cast<std::size_t>(sr));
    for (std::size_t i = 0; i < more.size(); ++i)
    {
        // The offset of one second carries the phase on from the first render, so the two inputs
        // form one unbroken sine and a jump in the output cannot stem from the input.
        more[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265 * 200.0 * (i + sr) / sr));
    }
    std::vector<float> moreRight = more;
    RenderDigital(delay, more, moreRight, sr, 120.0);
    // A 200 Hz sine of amplitude 0.3 at twice the pitch changes by at most 0.017 per sample.
    for (std::size_t i = 1; i < more.size(); ++i)
    {
        // The bound sits just above the steepest slope of the shifted sine, so even a small click
        // from the read position would exceed it.
        ASSERT_LT(std::fabs(more[i] - more[i - 1]), 0.02) << i;
    }
}

struct PinnedCase
{
    const char* name;
    bool pingPong;
    bool link;
    bool sync;
    double damping;
    double feedback1;
    double feedback2;
    double time1;
    double time2;
    double mix;
    // Stands for the exact output bits, so a change too small to hear also fails, including one in
    // float rounding, such as from fused multiply-adds.
    std::uint64_t digest;
};

class DigitalDelayPinnedTest : public ::testing::TestWithParam<PinnedCase>
{
};

TEST_P(DigitalDelayPinnedTest, RendersTheRecordedBits)
{
    // Two seconds of stereo noise at 48 kHz with a time and feedback change halfway (a glide),
    // in uneven sub-blocks: the digest the unit gave when it was recorded.
    const PinnedCase& c = GetParam();
    DigitalDelay delay;
    delay.SetPingPong(c.pingPong);
    delay.SetLink(c.link);
    delay.SetSync(c.sync);
    delay.SetDamping(c.damping);
    delay.SetFeedback(0, c.feedback1);
    delay.SetFeedback(1, c.feedback2);
    delay.SetTime(0, c.time1);
    delay.SetTime(1, c.time2);
    delay.SetMix(c.mix);
    delay.Reset();
    ASSERT_TRUE(delay.Prepare(48000.0));
    delay.SetTempo(120.0);
    const std::uint64_t digest = Testing::DigestOfRender(
        delay, Testing::WhiteNoise(96000, 0.7f, 5), Testing::WhiteNoise(96000, 0.7f, 6),
        [&]
        {
            // Runs partway through the render. For the straight case line one's time goes from 0.3
            // to 0.4 and line two's feedback from 0.3 to 0.7; the new tempo matters to the synced
            // cases.
            delay.SetTime(0, c.time1 + 0.1);
            delay.SetFeedback(1, 1.0 - c.feedback2);
            delay.SetTempo(97.0);
        });
    // On a mismatch the message names the case and gives the digest now produced, in the
    // hexadecimal form the table uses.
    EXPECT_EQ(digest, c.digest) << c.name << std::hex << " gives 0x" << digest;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DigitalDelayPinnedTest,
    ::testing::Values(PinnedCase{"straight", false, false, false, 0.0, 0.5, 0.3, 0.3, 0.5, 0.4,
                                 0x5ab0ed834c6ca21eull},
                      PinnedCase{"ping-pong damped", true, false, false, 0.6, 0.5, 0.5, 0.3, 0.3,
                                 0.4, 0x77567bc209469caaull},
                      PinnedCase{"linked synced", false, true, true, 1.0, 0.7, 0.2, 0.45, 0.1, 1.0,
                                 0x1cff12767db9c3dfull},
                      PinnedCase{"saturating", false, false, false, 0.3, 1.0, 1.0, 0.05, 0.2, 0.7,
                                 0x8018fabc93507dfbull},
                      PinnedCase{"ping-pong synced", true, false, true, 0.0, 0.9, 0.4, 0.62, 0.3,
                                 0.5, 0x8880bd03f23b291bull}));

} // namespace
} // namespace Kestavo::Processor
