// Construction: a processor plays at once, and processors created in the same second start from
// the same oscillator phases (the generator is seeded with the time in whole seconds).

#include "EngineBlock.h"
#include "EngineTestHost.h"
#include "SignalAnalysis.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace Kestavo::Processor;
using namespace Kestavo::Processor::Testing;

TEST(VeltraneProcessorConstructionTest, SameSecondSamePhases)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const std::time_t before = std::time(nullptr);
        EngineTestHost a;
        EngineTestHost b;
        if (std::time(nullptr) != before)
        {
            continue; // crossed a second boundary: try again
        }
        for (EngineTestHost* host : {&a, &b})
        {
            SetUpperOnly(*host, {"Viola", "Violin", "Humana"});
            host->NoteOn(60, 100);
            host->NoteOn(67, 100);
            host->RenderSeconds(0.1);
        }
        EXPECT_EQ(a.Left(), b.Left());
        return;
    }
    GTEST_SKIP() << "the clock kept crossing second boundaries";
}

TEST(VeltraneProcessorConstructionTest, PlayableRightAfterCreation)
{
    VeltraneProcessorFactory factory;
    IProcessor_V5* processor = static_cast<IProcessor_V5*>(factory.CreateProcessor());
    // No Init, no sample rate: the constructor already runs at 44100 Hz.
    for (std::uint32_t index : {kViola, kUpperVol, kMasterVol, kUpperTranspose})
    {
        processor->SetParameter(index, index == kUpperTranspose ? 0.5f : 0.8f);
    }
    float left[32];
    float right[32];
    const std::vector<MidiEvent> on = {{0x90, 60, 100, 0, 0, 3}};
    float peak = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        Testing::ProcessBlock(*processor, left, right, block == 0 ? on : std::vector<MidiEvent>{});
        for (int i = 0; i < 32; ++i)
        {
            peak = std::max(peak, std::fabs(left[i]));
            ASSERT_EQ(left[i], right[i]); // no ensemble yet: the same signal on both sides
        }
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_EQ(processor->GetInfo()->mParameterNumber, 0);
    delete processor;
}
