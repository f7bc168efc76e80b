// Limits shared by every effect unit: bounded output at maximum feedback, rings never left at
// high sample rates, and a dry signal when the lines could not be allocated. (That processing
// never allocates is proven on the whole engine, effects included, by RealTimeSafetyTest.)

#include "EffectBlocks.h"
#include "SignalAnalysis.h"
#include "effects/AnalogDelay.h"
#include "effects/Chorus.h"
#include "effects/DigitalDelay.h"
#include "effects/Ensemble.h"
#include "effects/Phaser.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

// One effect unit at its most extreme settings, with the largest output magnitude it may give
// for inputs within +-inputPeak.
struct UnitCase
{
    // UnitName passes this on as the last part of a test's name, so it must be unique and hold
    // only letters, digits and underscores.
    std::string name;
    // A factory rather than a unit: each call gives fresh state, so no ring content carries over
    // from one test or sample rate to the next.
    std::function<std::unique_ptr<IEffect>()> make;
    // Depends on the input peak only where the output scales with it; the delay entries ignore the
    // argument because their limit is a fixed ceiling.
    std::function<double(double inputPeak)> bound;
};

std::unique_ptr<IEffect> MakeEnsemble()
{
    auto ensemble = std::make_unique<Ensemble>();
    ensemble->SetStereo(true);
    ensemble->SetAmount(1.0);
    return ensemble;
}

// Both stages get the extreme settings whatever `dual` says. Like the other makers, it leaves
// Prepare to the test, which knows the sample rate.
std::unique_ptr<IEffect> MakePhaser(bool dual)
{
    auto phaser = std::make_unique<Phaser>();
    phaser->SetDefaults();
    phaser->SetDual(dual);
    for (int stage : {0, 1})
    {
        phaser->SetRate(stage, 1.0);
        phaser->SetFeedback(stage, 1.0);
        phaser->SetDepth(stage, 1.0);
    }
    phaser->SetMix(1.0);
    return phaser;
}

std::unique_ptr<IEffect> MakeChorus()
{
    auto chorus = std::make_unique<Chorus>();
    chorus->SetType(2);
    chorus->SetRate(8.5);
    chorus->SetAmount(0.4);
    chorus->SetDelay(0.025);
    chorus->SetStereoWidth(0.25);
    chorus->SetStereoRate(1.5);
    chorus->SetMix(1.0);
    return chorus;
}

std::unique_ptr<IEffect> MakeAnalogDelay()
{
    auto delay = std::make_unique<AnalogDelay>();
    delay->SetTime(1.0);
    delay->SetFeedback(1.0);
    delay->SetTone(0.0);
    delay->SetDepth(1.0);
    delay->SetRate(10.0);
    delay->SetMix(1.0);
    return delay;
}

std::unique_ptr<IEffect> MakeDigitalDelay(bool pingPong)
{
    auto delay = std::make_unique<DigitalDelay>();
    delay->SetPingPong(pingPong);
    delay->SetTime(0, 1.0);
    delay->SetTime(1, 0.9);
    delay->SetFeedback(0, 1.0);
    delay->SetFeedback(1, 1.0);
    delay->SetDamping(0.0);
    delay->SetMix(1.0);
    return delay;
}

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. An entry's position is its test parameter.
const std::vector<UnitCase>& Units()
{
    static const std::vector<UnitCase> units{
        {"Ensemble", MakeEnsemble, [](double peak) { return 4.0 * peak; }},
        {"Phaser", [] { return MakePhaser(false); },
         [](double peak) { return 4.0 * (peak + 1.0); }},
        {"DualPhaser", [] { return MakePhaser(true); },
         [](double peak) { return 4.0 * (peak + 1.0); }},
        // Three voices of unit-weight splines.
        {"Chorus", MakeChorus, [](double peak) { return 3.0 * peak + 1e-6; }},
        {"AnalogDelay", MakeAnalogDelay, [](double) { return AnalogDelay::kHeadroom; }},
        // The saturator keeps each ring within 2 / K: K = 0.25, or 0.0375 in ping-pong mode.
        {"DigitalDelay", [] { return MakeDigitalDelay(false); }, [](double) { return 2.0 / 0.25; }},
        {"PingPongDelay", [] { return MakeDigitalDelay(true); },
         [](double) { return 2.0 / 0.0375; }},
    };
    return units;
}

class EffectLimitsTest : public ::testing::TestWithParam<std::size_t>
{
protected:
    // The parameter indexes without a range check, so the instantiated range must not go past the
    // table's end.
    const UnitCase& Case() const { return Units()[GetParam()]; }
};

TEST_P(EffectLimitsTest, StaysFiniteAndBoundedForAMinuteAtMaximumFeedback)
{
    constexpr double sr = 44100.0;
    // Static, so the minute of signal (2,646,000 frames) is made once for all units; each run
    // works on copies because RunInBlocks overwrites its buffers.
    static const auto chord = Testing::Chord(static_cast<std::size_t>(60 * sr), sr);
    auto unit = Case().make();
    ASSERT_TRUE(unit->Prepare(sr));
    auto left = chord;
    auto right = chord;
    Testing::RunInBlocks(*unit, left, right);
    // Checked apart from the peak: comparisons with NaN are false, so a maximum can pass over one.
    EXPECT_TRUE(Testing::AllFinite(left));
    EXPECT_TRUE(Testing::AllFinite(right));
    // The limit follows the chord's measured peak: at a peak of 0.5 the phasers may reach 4 * (0.5
    // + 1) = 6, the plain digital delay 8 at any peak.
    const double bound = Case().bound(Testing::Peak(chord));
    EXPECT_LE(Testing::Peak(left), bound);
    EXPECT_LE(Testing::Peak(right), bound);
    // The effect is audible: the output is not the dry chord.
    EXPECT_NE(left, chord);
}

TEST_P(EffectLimitsTest, HighSampleRatesStayInsideTheRings)
{
    for (double sr : {384000.0, 768000.0, 1000000.0})
    {
        auto unit = Case().make();
        ASSERT_TRUE(unit->Prepare(sr));
        // About 1.2 seconds of noise, 1,200,000 frames at the highest rate. The 0.5 amplitude has
        // to match the peak given to bound() below.
        auto left = Testing::WhiteNoise(static_cast<std::size_t>(1.2 * sr), 0.5f, 5);
        auto right = Testing::WhiteNoise(left.size(), 0.5f, 6);
        Testing::RunInBlocks(*unit, left, right);
        EXPECT_TRUE(Testing::AllFinite(left)) << sr;
        EXPECT_TRUE(Testing::AllFinite(right)) << sr;
        EXPECT_LE(Testing::Peak(left), Case().bound(0.5)) << sr;
    }
}

std::string UnitName(const ::testing::TestParamInfo<std::size_t>& info)
{
    return Units()[info.param].name;
}

// The range's end is exclusive: 0 to 6 covers the seven entries of Units(). A new entry runs only
// once the 7 is raised with it.
INSTANTIATE_TEST_SUITE_P(Units, EffectLimitsTest, ::testing::Range<std::size_t>(0, 7), UnitName);

TEST(EffectAllocationTest, UnitsWithoutLinesLeaveTheSignalDry)
{
    // This standard resource throws std::bad_alloc on every request, so the constructors below
    // must absorb the exception for the test to go on. It is a static object that nobody frees.
    auto* failing = std::pmr::null_memory_resource();
    auto chorus = std::make_unique<Chorus>(failing);
    auto analog = std::make_unique<AnalogDelay>(failing);
    auto digital = std::make_unique<DigitalDelay>(failing);
    Ensemble ensemble(failing);
    EXPECT_FALSE(chorus->HasLines());
    EXPECT_FALSE(analog->HasLine());
    EXPECT_FALSE(digital->HasLines());
    // With the mix fully up, a dry result cannot come from a low mix setting.
    chorus->SetMix(1.0);
    analog->SetMix(1.0);
    digital->SetMix(1.0);

    const auto dryLeft = Testing::WhiteNoise(1024, 0.5f, 1);
    const auto dryRight = Testing::WhiteNoise(1024, 0.5f, 2);
    for (IEffect* unit : std::initializer_list<IEffect*>{chorus.get(), analog.get(), digital.get()})
    {
        // Prepare reports the missing lines, yet Process must still be callable afterwards.
        EXPECT_FALSE(unit->Prepare(48000.0));
        auto left = dryLeft;
        auto right = dryRight;
        unit->Process(left.data(), right.data(), 1024);
        // Exact equality: the samples must pass through untouched, without even a rounding
        // difference. The differing seeds would also expose swapped channels.
        EXPECT_EQ(left, dryLeft);
        EXPECT_EQ(right, dryRight);
    }

    // Without its lines the ensemble hands the voice signal to both sides.
    EXPECT_FALSE(ensemble.Prepare(48000.0));
    ensemble.SetAmount(1.0);
    auto left = dryLeft;
    // Starts silent, so finding the left signal here afterwards shows that the ensemble wrote it.
    std::vector<float> right(left.size(), 0.0f);
    ensemble.Process(left.data(), right.data(), 1024);
    EXPECT_EQ(left, dryLeft);
    EXPECT_EQ(right, dryLeft);
}

} // namespace
} // namespace Kestavo::Processor
