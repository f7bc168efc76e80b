// The ensemble and the two effect slots inside the engine: a held chord rendered with each
// unit switched on differs from the dry render, stays finite and bounded, and the ensemble's
// mono mode keeps both sides identical.

#include "EngineTestHost.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

using Testing::EngineTestHost;

struct EffectCase
{
    std::string name;
    std::vector<std::pair<std::string, float>> settings;
};

// Renders seconds of a held C major chord (strings only) after the settings are applied.
void RenderChord(EngineTestHost& host, const std::vector<std::pair<std::string, float>>& settings,
                 double seconds)
{
    Testing::SetUpperOnly(host, {"Viola", "Violin"});
    for (const auto& [name, value] : settings)
    {
        ASSERT_TRUE(host.Set(name, value)) << name;
    }
    for (int note : {48, 52, 55, 60})
    {
        host.NoteOn(note, 110);
    }
    host.RenderSeconds(seconds);
}

// Processors made within one calendar second draw the same oscillator phases, so renders that
// are compared sample by sample start at the beginning of a fresh second.
void WaitForAFreshSecond()
{
    const std::time_t start = std::time(nullptr);
    while (std::time(nullptr) == start)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

double PeakOf(const std::vector<float>& x)
{
    double peak = 0.0;
    for (float v : x)
    {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    return peak;
}

class EngineEffectsTest : public ::testing::TestWithParam<EffectCase>
{
};

std::string EffectName(const ::testing::TestParamInfo<EffectCase>& info)
{
    return info.param.name;
}

TEST_P(EngineEffectsTest, EffectChangesTheChordAndStaysBounded)
{
    constexpr double seconds = 8.0;
    WaitForAFreshSecond();
    EngineTestHost dry(44100.0f);
    EngineTestHost wet(44100.0f);
    RenderChord(dry, {}, seconds);
    RenderChord(wet, GetParam().settings, seconds);

    ASSERT_EQ(dry.Left().size(), wet.Left().size());
    const double dryPeak = PeakOf(dry.Left());
    ASSERT_GT(dryPeak, 0.01);

    double difference = 0.0;
    for (std::size_t i = 0; i < dry.Left().size(); ++i)
    {
        difference +=
            std::fabs(wet.Left()[i] - dry.Left()[i]) + std::fabs(wet.Right()[i] - dry.Right()[i]);
    }
    EXPECT_GT(difference / static_cast<double>(dry.Left().size()), 1e-3 * dryPeak);

    for (const auto* side : {&wet.Left(), &wet.Right()})
    {
        for (float v : *side)
        {
            ASSERT_TRUE(std::isfinite(v));
        }
        // Full feedback builds up, but the units' own limits hold it well below runaway.
        EXPECT_LT(PeakOf(*side), 20.0 * dryPeak);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, EngineEffectsTest,
    ::testing::Values(EffectCase{"EnsembleStereo", {{"Ensemble", 1.0f}, {"EnsembleStereo", 1.0f}}},
                      EffectCase{"Phaser",
                                 {{"Fx1Type", 0.0f},
                                  {"Fx1Mix", 1.0f},
                                  {"PhaserRate1", 0.6f},
                                  {"PhaserDepth1", 1.0f},
                                  {"PhaserDepth2", 1.0f},
                                  {"PhaserFeedback1", 1.0f},
                                  {"PhaserFeedback2", 1.0f}}},
                      EffectCase{"SyncedDualPhaser",
                                 {{"Fx1Type", 0.0f},
                                  {"Fx1Mix", 0.7f},
                                  {"PhaserSync", 1.0f},
                                  {"PhaserRatio1", 0.9f},
                                  {"PhaserDualMode", 1.0f},
                                  {"PhaserDepth1", 0.8f},
                                  {"PhaserFeedback1", 1.0f}}},
                      EffectCase{"Chorus",
                                 {{"Fx1Type", 1.0f},
                                  {"Fx1Mix", 1.0f},
                                  {"ChorusType", 1.0f},
                                  {"ChorusRate", 0.5f},
                                  {"ChorusAmount", 1.0f},
                                  {"ChorusDelay", 0.5f},
                                  {"ChorusStereoWidth", 1.0f},
                                  {"ChorusStereoRate", 0.5f}}},
                      EffectCase{"AnalogDelay",
                                 {{"Fx2Type", 0.0f},
                                  {"Fx2Mix", 0.5f},
                                  {"AnaDelayTime", 0.2f},
                                  {"AnaDelayFeedback", 1.0f},
                                  {"AnaDelayDepth", 1.0f},
                                  {"AnaDelayRate", 1.0f}}},
                      EffectCase{"DigitalDelay",
                                 {{"Fx2Type", 1.0f},
                                  {"Fx2Mix", 0.5f},
                                  {"DigiDelayTime1", 0.3f},
                                  {"DigiDelayTime2", 0.4f},
                                  {"DigiDelayFeedback1", 1.0f},
                                  {"DigiDelayFeedback2", 1.0f},
                                  {"DigiDelayDamping", 0.5f}}},
                      EffectCase{"SyncedLinkedDigitalDelay",
                                 {{"Fx2Type", 1.0f},
                                  {"Fx2Mix", 0.5f},
                                  {"DigiDelaySync", 1.0f},
                                  {"DigiDelayRatio1", 11.5f / 17.0f},
                                  {"DigiDelayLink", 1.0f},
                                  {"DigiDelayFeedback1", 0.8f}}},
                      EffectCase{"EverythingAtOnce",
                                 {{"Ensemble", 1.0f},
                                  {"Fx1Type", 1.0f},
                                  {"Fx1Mix", 0.5f},
                                  {"Fx2Type", 0.0f},
                                  {"Fx2Mix", 0.5f},
                                  {"AnaDelayFeedback", 0.7f}}}),
    EffectName);

TEST(EngineEffectsTest, MonoEnsembleKeepsBothSidesIdentical)
{
    EngineTestHost host(44100.0f);
    RenderChord(host, {{"Ensemble", 1.0f}, {"EnsembleStereo", 0.0f}}, 1.0);
    ASSERT_EQ(host.Left().size(), host.Right().size());
    EXPECT_EQ(0, std::memcmp(host.Left().data(), host.Right().data(),
                             host.Left().size() * sizeof(float)));
    EXPECT_GT(PeakOf(host.Left()), 0.01);
}

TEST(EngineEffectsTest, DigitalDelayEchoesAChordStopOneBeatLater)
{
    // At 120 beats per minute and 48 kHz a synced ratio of one repeat per beat echoes after
    // 24000 samples: the echo of the chord's onset appears exactly then.
    EngineTestHost host(48000.0f);
    host.Set("Fx2Type", 1.0f);
    host.Set("Fx2Mix", 1.0f);
    host.Set("DigiDelaySync", 1.0f);
    host.Set("DigiDelayRatio1", 11.5f / 17.0f);
    host.Set("DigiDelayRatio2", 11.5f / 17.0f);
    host.RenderSeconds(0.5); // the mix ramp and the input fade-in settle
    host.ClearAudio();
    RenderChord(host, {}, 1.0);

    const auto& left = host.Left();
    std::size_t onset = 0;
    while (onset < left.size() && left[onset] == 0.0f)
    {
        ++onset;
    }
    // With the mix at 1 only the echo is heard: silence for one beat, then the chord.
    EXPECT_EQ(onset, 24000u);
}

TEST(EngineEffectsTest, NonFiniteHostTempoLeavesSyncedEffectsOnTheLastTempo)
{
    // The two renders must match sample for sample, so both processors have to be made within
    // one calendar second; on a loaded machine that can take more than one try.
    std::optional<EngineTestHost> referenceHost;
    std::optional<EngineTestHost> testedHost;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        WaitForAFreshSecond();
        const std::time_t start = std::time(nullptr);
        referenceHost.emplace(48000.0f);
        testedHost.emplace(48000.0f);
        if (std::time(nullptr) == start)
        {
            break;
        }
    }
    EngineTestHost& reference = *referenceHost;
    EngineTestHost& tested = *testedHost;
    tested.mTempo = std::nanf("");
    const std::vector<std::pair<std::string, float>> settings{
        {"Fx1Type", 0.0f}, {"Fx1Mix", 1.0f}, {"PhaserSync", 1.0f},    {"PhaserDepth1", 1.0f},
        {"Fx2Type", 1.0f}, {"Fx2Mix", 0.5f}, {"DigiDelaySync", 1.0f}, {"DigiDelayFeedback1", 0.5f}};
    RenderChord(reference, settings, 1.0);
    RenderChord(tested, settings, 1.0);
    EXPECT_EQ(tested.Left(), reference.Left());
    EXPECT_EQ(tested.Right(), reference.Right());
}

} // namespace
} // namespace Kestavo::Processor
