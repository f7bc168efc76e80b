// The convolution reverb inside the engine: the VerbMix law and reset rule, and the rate set-up's
// failure report.

#include "EngineBlock.h"
#include "EngineTestHost.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorFactory.h"
#include "VeltraneProcessorTestAccess.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

using Testing::EngineTestHost;

class MessageRecorder : public IProcessorHandler
{
public:
    void LogMessage(const char* text, std::int32_t level) override
    {
        mMessages.emplace_back(text, level);
    }

    void DumpData(const void*, std::size_t) override {}

    std::vector<std::pair<std::string, int>> mMessages;
};

double Energy(const std::vector<float>& left, const std::vector<float>& right)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    }
    return sum;
}

/** A violin note under reverb model 13; the reverb is prepared on its worker first. */
void PlayNoteUnderReverb(EngineTestHost& host)
{
    Testing::SetUpperOnly(host, {"Violin"});
    host.Set("VerbModel", EngineTestHost::Step(13, 24));
    host.Set("VerbMix", 0.5f);
    host.RenderBlock();
    // The model is prepared on the reverb's worker; wait for it as the test's host. A loaded
    // test machine may delay the worker: the tail is waited for rather than played late.
    auto& reverb = VeltraneProcessorTestAccess::GetImpulseResponses(
                       dynamic_cast<VeltraneProcessor&>(host.Processor()))
                       .Reverb();
    reverb.SetTailWaitBudget(std::chrono::seconds(5));
    ASSERT_TRUE(reverb.WaitUntilReady(std::chrono::seconds(20)));
    host.NoteOn(60);
    host.RenderSeconds(0.5);
    host.NoteOff(60);
    host.RenderBlock();
    EXPECT_EQ(reverb.LateTailFrames(), 0);
}

TEST(ReverbEngine, TheTailRingsOnAfterTheDrySignalEnds)
{
    EngineTestHost host(44100.0f);
    PlayNoteUnderReverb(host);
    host.RenderSeconds(1.0);
    host.ClearAudio();
    host.RenderSeconds(0.5);
    EXPECT_GT(Energy(host.Left(), host.Right()), 1e-4);
}

TEST(ReverbEngine, MutingAndUnmutingStartsFromSilence)
{
    EngineTestHost host(44100.0f);
    PlayNoteUnderReverb(host);
    host.Set("VerbMix", 0.0f);
    host.RenderSeconds(1.0); // the mix ramp ends and the dry release dies away
    host.ClearAudio();
    host.Set("VerbMix", 0.5f);
    host.RenderSeconds(0.5);
    // Without the reset the 16-second tail of the note would play here.
    EXPECT_LT(Energy(host.Left(), host.Right()), 1e-9);
}

TEST(ReverbEngine, RatesBeyondTheBankAreRefusedBeforeTheReverbIsTouched)
{
    VeltraneProcessorFactory factory;
    std::unique_ptr<IProcessor_V5> processor(
        static_cast<IProcessor_V5*>(factory.CreateProcessor()));
    MessageRecorder recorder;
    ASSERT_TRUE(processor->Init(&recorder, nullptr, 0));
    // Above the bank's highest rate (1536000 Hz), and above the engine's own range.
    const float rate = 1536001.0f;
    EXPECT_FALSE(processor->SetSampleRate(&rate));
    for (const auto& [text, level] : recorder.mMessages)
    {
        EXPECT_NE(text, "## Veltrane V Processor - Reverb may not be available.");
    }

    // The instrument keeps working at its previous rate.
    EXPECT_TRUE(processor->SetParameter(kVerbMix, 1.0f));
    float left[32] = {};
    float right[32] = {};
    for (int block = 0; block < 100; ++block)
    {
        EXPECT_TRUE(Testing::ProcessBlock(*processor, left, right));
    }
}

TEST(ReverbEngine, ALateTailIsReportedFromTheMessageSide)
{
    VeltraneProcessorFactory factory;
    std::unique_ptr<IProcessor_V5> processor(
        static_cast<IProcessor_V5*>(factory.CreateProcessor()));
    MessageRecorder recorder;
    ASSERT_TRUE(processor->Init(&recorder, nullptr, 0));
    const float rate = 44100.0f;
    ASSERT_TRUE(processor->SetSampleRate(&rate));
    ASSERT_TRUE(processor->SetParameter(kVerbModel, EngineTestHost::Step(13, 24)));
    ASSERT_TRUE(processor->SetParameter(kVerbMix, 1.0f));
    ASSERT_TRUE(processor->SetParameter(kViolin, 1.0f));
    float left[32] = {};
    float right[32] = {};
    ASSERT_TRUE(Testing::ProcessBlock(*processor, left, right));
    auto& reverb = VeltraneProcessorTestAccess::GetImpulseResponses(
                       dynamic_cast<VeltraneProcessor&>(*processor))
                       .Reverb();
    ASSERT_TRUE(reverb.WaitUntilReady(std::chrono::seconds(20)));

    // The worker stops delivering: about a second of blocks plays without the tail share.
    MidiEvent note{};
    note.mStatus = 0x90;
    note.mData1 = 60;
    note.mData2 = 100;
    note.mKind = 3;
    ASSERT_TRUE(Testing::ProcessBlock(*processor, left, right, {note}));
    reverb.HoldTail(true);
    for (int block = 0; block < 1400; ++block)
    {
        ASSERT_TRUE(Testing::ProcessBlock(*processor, left, right));
    }
    reverb.HoldTail(false);
    EXPECT_GT(reverb.LateTailFrames(), 0);
    EXPECT_TRUE(recorder.mMessages.empty()); // nothing is logged from the audio thread

    EXPECT_TRUE(processor->Terminate());
    ASSERT_EQ(recorder.mMessages.size(), 1u);
    EXPECT_EQ(recorder.mMessages[0].first, "## Veltrane V Processor - Reverb tail late 1 times: " +
                                               std::to_string(reverb.LateTailFrames()) +
                                               " frames played without it.");
    EXPECT_EQ(recorder.mMessages[0].second, 1);
    // Reported once.
    EXPECT_TRUE(processor->Terminate());
    EXPECT_EQ(recorder.mMessages.size(), 1u);
}

// The reverb builds a layout only once the host has set processing up (its rate) or processes:
// an instance a host creates, initializes and terminates (a scan) prepares none, and one set up
// at 48 kHz prepares the selected model once, for that rate.
TEST(ReverbEngine, ALayoutIsPreparedOnlyOnceTheHostSetsARateOrProcesses)
{
    struct Row
    {
        const char* name;
        float rate; // 0: the host sets none
        bool processes;
        std::uint64_t requests;
    };

    const Row rows[] = {
        {"initialized and terminated", 0.0f, false, 0},
        {"set up at 48 kHz", 48000.0f, false, 1},
        {"set up at 44.1 kHz", 44100.0f, false, 1},
        {"processing without a rate", 0.0f, true, 1},
    };
    for (const Row& row : rows)
    {
        VeltraneProcessorFactory factory;
        std::unique_ptr<IProcessor_V5> processor(
            static_cast<IProcessor_V5*>(factory.CreateProcessor()));
        MessageRecorder recorder;
        ASSERT_TRUE(processor->Init(&recorder, nullptr, 0)) << row.name;
        ASSERT_TRUE(processor->SetParameter(kVerbModel, EngineTestHost::Step(13, 24)));
        ASSERT_TRUE(processor->SetParameter(kVerbMix, 1.0f));
        auto& bank = VeltraneProcessorTestAccess::GetImpulseResponses(
            dynamic_cast<VeltraneProcessor&>(*processor));
        EXPECT_EQ(bank.Reverb().PreparationRequests(), 0u) << row.name;
        EXPECT_EQ(bank.CurrentModel(), 13) << row.name;
        if (row.rate > 0.0f)
        {
            ASSERT_TRUE(processor->SetSampleRate(&row.rate)) << row.name;
        }
        if (row.processes)
        {
            float left[32] = {};
            float right[32] = {};
            ASSERT_TRUE(Testing::ProcessBlock(*processor, left, right)) << row.name;
        }
        EXPECT_EQ(bank.Reverb().PreparationRequests(), row.requests) << row.name;
        if (row.requests > 0)
        {
            EXPECT_TRUE(bank.Reverb().WaitUntilReady(std::chrono::seconds(20))) << row.name;
            EXPECT_FALSE(bank.Reverb().DescribeStages().empty()) << row.name;
        }
        EXPECT_TRUE(processor->Terminate()) << row.name;
    }
}

} // namespace
} // namespace Kestavo::Processor
