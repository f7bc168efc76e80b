// The ensemble and both effect slots through the render tool: a held chord rendered with each
// unit switched on by --set differs from the dry render, and at maximum feedback stays finite
// and within the unit's own limit for a whole minute.

#include "TempFolder.h"
#include "ToolRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <sndfile.h>
#include <string>
#include <vector>

namespace
{
using Kestavo::TestSupport::TempFolder;

constexpr double kSeconds = 60.0;
// Chord notes held for the whole render, at 44.1 kHz, with a known master gain and no reverb.
const std::string kCommon = "--rate 44100 --seconds 60 --note 48@0-60 --note 52@0-60 "
                            "--note 55@0-60 --note 60@0-60 --set MasterVol=0.4 --set VerbMix=0 "
                            "--set Ensemble=0 --set Fx1Mix=0 --set Fx2Mix=0";

// MasterVol 0.4: gain(V, -80, 24) x 0.354.
double MasterGain()
{
    const double db = -80.0 + 104.0 * 1.0523957 * (1.0 - std::exp(-3.0 * 0.4));
    return std::pow(10.0, db / 20.0) * 0.354;
}

struct Audio
{
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

// Runs the tool, then reads the written WAV back; an empty result means the render failed.
Audio Render(const std::string& arguments, const std::string& out)
{
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        VELTRANE_RENDER_TOOL, kCommon + " " + arguments + " --out '" + out + "'");
    Audio audio;
    if (run.mStatus != 0)
    {
        return audio;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != 2)
    {
        if (file != nullptr)
        {
            sf_close(file);
        }
        return audio;
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (std::size_t i = 0; i < frames.size(); i += 2)
    {
        audio.mLeft.push_back(frames[i]);
        audio.mRight.push_back(frames[i + 1]);
    }
    return audio;
}

double Peak(const std::vector<float>& x)
{
    double peak = 0.0;
    for (float v : x)
    {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    return peak;
}

// What shows, in a render of its own, that a unit is at work (each render draws its own
// oscillator phases, so renders are not compared sample by sample).
enum class Evidence
{
    Stereo,        // the dry chord is mono (left equals right); the unit spreads it
    EchoOnly,      // at mix 1 a delay holds back the chord for its delay time
    SummedChannels // dual mode runs both chains on the sum of the (equal) channels
};

struct EffectCase
{
    const char* mName;
    const char* mSettings;
    Evidence mEvidence;
    // Largest output before the master gain: an absolute ring limit, or a multiple of the dry
    // render's peak for the units without feedback into a saturator.
    double mLimit;
    bool mRelativeToDry;
};

// The case as ctest and failure messages name it.
void PrintTo(const EffectCase& c, std::ostream* os)
{
    *os << c.mName;
}

double Rms(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
    {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

class EffectRenderTest : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P(EffectRenderTest, ChordDiffersFromDryAndStaysBoundedForAMinute)
{
    const EffectCase& effect = GetParam();
    TempFolder folder;
    const Audio dry = Render("", folder.File("dry.wav"));
    const Audio wet = Render(effect.mSettings, folder.File("wet.wav"));
    const std::size_t frames = dry.mLeft.size();
    ASSERT_EQ(frames, static_cast<std::size_t>(std::ceil(kSeconds * 44100 / 32)) * 32);
    ASSERT_EQ(wet.mLeft.size(), frames);

    const double dryPeak = std::max(Peak(dry.mLeft), Peak(dry.mRight));
    ASSERT_GT(dryPeak, 0.01);
    ASSERT_EQ(dry.mLeft, dry.mRight);

    for (const auto* side : {&wet.mLeft, &wet.mRight})
    {
        ASSERT_TRUE(
            std::all_of(side->begin(), side->end(), [](float v) { return std::isfinite(v); }));
    }

    switch (effect.mEvidence)
    {
        case Evidence::Stereo:
        {
            double spread = 0.0;
            for (std::size_t i = 0; i < frames; ++i)
            {
                spread += std::fabs(wet.mLeft[i] - wet.mRight[i]);
            }
            EXPECT_GT(spread / static_cast<double>(frames), 0.05 * Rms(dry.mLeft, 0, frames));
            break;
        }
        case Evidence::EchoOnly:
        {
            // Once the mix has ramped to 1 (0.195 s) and before the first echo (after 0.26 s)
            // only the echo is heard: silence, where the dry chord sounds.
            const auto from = static_cast<std::size_t>(0.2 * 44100);
            const auto to = static_cast<std::size_t>(0.26 * 44100);
            const auto window = [&](const std::vector<float>& x)
            { return std::vector<float>(x.begin() + from, x.begin() + to); };
            EXPECT_GT(Peak(window(dry.mLeft)), 0.01);
            EXPECT_EQ(Peak(window(wet.mLeft)), 0.0);
            EXPECT_EQ(Peak(window(wet.mRight)), 0.0);
            EXPECT_GT(Rms(wet.mLeft, to, frames), 0.1 * Rms(dry.mLeft, to, frames));
            break;
        }
        case Evidence::SummedChannels:
            EXPECT_GT(Rms(wet.mLeft, 0, frames), 1.5 * Rms(dry.mLeft, 0, frames));
            break;
    }

    const double limit =
        effect.mRelativeToDry ? effect.mLimit * dryPeak : effect.mLimit * MasterGain() * 1.0001;
    EXPECT_LE(Peak(wet.mLeft), limit);
    EXPECT_LE(Peak(wet.mRight), limit);
}

std::string EffectName(const ::testing::TestParamInfo<EffectCase>& info)
{
    return info.param.mName;
}

INSTANTIATE_TEST_SUITE_P(
    Units, EffectRenderTest,
    ::testing::Values(
        EffectCase{"Ensemble", "--set Ensemble=1 --set EnsembleStereo=1", Evidence::Stereo, 4.0,
                   true},
        EffectCase{"Phaser",
                   "--set Fx1Type=0 --set Fx1Mix=1 --set PhaserFeedback1=1 "
                   "--set PhaserFeedback2=1 --set PhaserDepth1=1 --set PhaserDepth2=1 "
                   "--set PhaserRate1=0.7 --set PhaserRate2=0.4",
                   Evidence::Stereo, 4.0, true},
        EffectCase{"SyncedDualPhaser",
                   "--set Fx1Type=0 --set Fx1Mix=1 --set PhaserSync=1 --set PhaserDualMode=1 "
                   "--set PhaserRatio1=0.9 --set PhaserFeedback1=1 --set PhaserFeedback2=1 "
                   "--set PhaserDepth1=1 --set PhaserDepth2=1",
                   Evidence::SummedChannels, 8.0, true},
        EffectCase{"Chorus",
                   "--set Fx1Type=1 --set Fx1Mix=1 --set ChorusType=1 --set ChorusRate=1 "
                   "--set ChorusAmount=1 --set ChorusDelay=1 --set ChorusStereoWidth=1 "
                   "--set ChorusStereoRate=1",
                   Evidence::Stereo, 3.0, true},
        // The delays' rings stay within their saturators: 8, or 2 / 0.0375 in ping-pong.
        EffectCase{"AnalogDelay",
                   "--set Fx2Type=0 --set Fx2Mix=1 --set AnaDelayFeedback=1 "
                   "--set AnaDelayTime=0.3 --set AnaDelayDepth=1 --set AnaDelayRate=1",
                   Evidence::EchoOnly, 8.0, false},
        EffectCase{"DigitalDelay",
                   "--set Fx2Type=1 --set Fx2Mix=1 --set DigiDelayFeedback1=1 "
                   "--set DigiDelayFeedback2=1 --set DigiDelayDamping=1 "
                   "--set DigiDelayTime1=0.6 --set DigiDelayTime2=0.65",
                   Evidence::EchoOnly, 8.0, false},
        EffectCase{"PingPongDelay",
                   "--set Fx2Type=1 --set Fx2Mix=1 --set DigiDelayFeedback1=1 "
                   "--set DigiDelayFeedback2=1 --set DigiDelayPingPong=1 --set DigiDelaySync=1 "
                   "--set DigiDelayRatio1=0.68 --set DigiDelayLink=1",
                   Evidence::EchoOnly, 2.0 / 0.0375, false}),
    EffectName);

} // namespace
