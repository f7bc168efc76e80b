// A reset on the audio thread clears the effects' delay lines over later blocks, a budget per
// block: the unit plays no echo meanwhile, never plays what the line held before the reset, and
// works as after a full reset once the line is clear.

#include "EngineTestHost.h"
#include "SignalAnalysis.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorTestAccess.h"
#include "effects/AnalogDelay.h"
#include "effects/Chorus.h"
#include "effects/DigitalDelay.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

constexpr double kRate = 48000.0;
constexpr std::size_t kBudget = VeltraneProcessor::kLineClearFloatsPerBlock;

// One effect unit behind a common face.
struct Unit
{
    std::function<void(float*, float*, int)> mProcess;
    std::function<void()> mBeginReset;
    std::function<std::size_t(std::size_t)> mClear;
    std::function<bool()> mClearing;
    std::size_t mLineFloats; // all of the unit's lines
};

struct LineCase
{
    const char* mName;
    std::function<Unit()> mMake;
};

const LineCase kLineCases[] = {
    {"AnalogDelay",
     []
     {
         auto delay = std::make_shared<AnalogDelay>();
         delay->SetTime(1.0);
         delay->SetFeedback(0.9);
         delay->SetMix(1.0);
         delay->Prepare(kRate);
         return Unit{[delay](float* l, float* r, int n) { delay->Process(l, r, n); },
                     [delay] { delay->BeginReset(); },
                     [delay](std::size_t budget) { return delay->ClearLine(budget); },
                     [delay] { return delay->IsClearingLine(); }, delay->GetRingLast() + 2};
     }},
    {"DigitalDelay",
     []
     {
         auto delay = std::make_shared<DigitalDelay>();
         delay->SetTime(0, 1.0);
         delay->SetTime(1, 0.8);
         delay->SetFeedback(0, 0.9);
         delay->SetFeedback(1, 0.9);
         delay->SetMix(1.0);
         delay->Prepare(kRate);
         return Unit{[delay](float* l, float* r, int n) { delay->Process(l, r, n); },
                     [delay] { delay->BeginReset(); },
                     [delay](std::size_t budget) { return delay->ClearLines(budget); },
                     [delay] { return delay->IsClearingLines(); },
                     DigitalDelay::kLineCount * DigitalDelay::kLineLength};
     }},
    {"Chorus",
     []
     {
         auto chorus = std::make_shared<Chorus>();
         chorus->SetType(2);
         chorus->SetDelay(0.025);
         chorus->SetAmount(0.4);
         chorus->SetStereoWidth(0.25);
         chorus->SetStereoRate(1.0);
         chorus->SetRate(2.0);
         chorus->SetMix(1.0);
         chorus->Prepare(kRate);
         return Unit{[chorus](float* l, float* r, int n) { chorus->Process(l, r, n); },
                     [chorus] { chorus->BeginReset(); },
                     [chorus](std::size_t budget) { return chorus->ClearLines(budget); },
                     [chorus] { return chorus->IsClearingLines(); }, 4 * chorus->GetRingLength()};
     }},
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.mName;
}

class LineClearTest : public ::testing::TestWithParam<LineCase>
{
};

// Peak of `blocks` blocks of silence through the unit, clearing `budget` floats before each.
double SilencePeak(Unit& unit, int blocks, std::size_t budget = kBudget)
{
    double peak = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        unit.mClear(budget);
        std::vector<float> left(32, 0.0f);
        std::vector<float> right(32, 0.0f);
        unit.mProcess(left.data(), right.data(), 32);
        peak = std::max({peak, Testing::Peak(left), Testing::Peak(right)});
    }
    return peak;
}

TEST_P(LineClearTest, ResetOnTheAudioThreadClearsInPiecesAndLeavesNothingOld)
{
    Unit unit = GetParam().mMake();
    // Fill the line with a loud signal.
    std::vector<float> left = Testing::WhiteNoise(static_cast<std::size_t>(kRate), 0.5f);
    std::vector<float> right = Testing::WhiteNoise(left.size(), 0.5f, 7);
    for (std::size_t i = 0; i < left.size(); i += 32)
    {
        unit.mProcess(left.data() + i, right.data() + i, 32);
    }
    ASSERT_GT(SilencePeak(unit, 1, 0), 0.01) << "the line holds the signal";

    unit.mBeginReset();
    int blocks = 0;
    while (unit.mClearing())
    {
        ASSERT_EQ(SilencePeak(unit, 1), 0.0) << "block " << blocks;
        ASSERT_LT(++blocks, 1000);
    }
    // One block's budget at a time: a line longer than that is cleared over several blocks.
    EXPECT_EQ(blocks, static_cast<int>((unit.mLineFloats + kBudget - 1) / kBudget));

    // Nothing of the old line comes back, over the longest delay.
    EXPECT_EQ(SilencePeak(unit, static_cast<int>(1.5 * kRate / 32)), 0.0);

    // And the unit works again.
    std::vector<float> impulseLeft(static_cast<std::size_t>(2 * kRate), 0.0f);
    std::vector<float> impulseRight(impulseLeft.size(), 0.0f);
    impulseLeft[4000] = impulseRight[4000] = 1.0f;
    for (std::size_t i = 0; i < impulseLeft.size(); i += 32)
    {
        unit.mProcess(impulseLeft.data() + i, impulseRight.data() + i, 32);
    }
    EXPECT_GT(Testing::Peak(impulseLeft) + Testing::Peak(impulseRight), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Units, LineClearTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// Panic: voices, delay and reverb stop at once; the lines are cleared over the next blocks.
TEST(EngineLineClearTest, PanicStopsTheEchoAtOnceAndClearsTheLinesLater)
{
    Testing::EngineTestHost host;
    Testing::SetUpperOnly(host, {"Viola", "Violin"});
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, float>>{{"Fx2Type", 0.25f},
                                                    {"Fx2Mix", 1.0f},
                                                    {"AnaDelayTime", 0.5f},
                                                    {"AnaDelayFeedback", 0.9f},
                                                    {"Fx1Type", 0.75f},
                                                    {"Fx1Mix", 0.5f},
                                                    {"VerbMix", 0.0f}})
    {
        ASSERT_TRUE(host.Set(name, value)) << name;
    }
    for (int note : {48, 55, 60})
    {
        host.NoteOn(note, 110);
    }
    host.RenderSeconds(1.0);
    for (int note : {48, 55, 60})
    {
        host.NoteOff(note);
    }
    host.RenderSeconds(0.1);
    ASSERT_GT(Testing::Peak(host.Left()), 0.01);

    auto& engine = static_cast<VeltraneProcessor&>(host.Processor());
    host.ClearAudio();
    ASSERT_TRUE(host.Set("Panic", 1.0f));
    EXPECT_TRUE(VeltraneProcessorTestAccess::IsClearingEffectLines(engine));
    ASSERT_TRUE(host.Set("Panic", 0.0f));
    int blocks = 0;
    while (VeltraneProcessorTestAccess::IsClearingEffectLines(engine))
    {
        host.RenderBlock();
        ASSERT_LT(++blocks, 1000);
    }
    EXPECT_GT(blocks, 1);
    host.RenderSeconds(1.5);
    EXPECT_LT(Testing::Peak(host.Left()), 1e-6);
    EXPECT_LT(Testing::Peak(host.Right()), 1e-6);
}

} // namespace
} // namespace Kestavo::Processor
