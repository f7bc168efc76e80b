// The processor host around the real engine module: what it learns of the engine, and blocks of
// every size processed without one allocation.

#include "AllocationCounter.h"
#include "HostBlock.h"
#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/PlugInHandler.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;
using Kestavo::TestSupport::AllocationCounter;

namespace
{
class RealEngineHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFactories = LoadProcessorFactories(VELTRANE_PROCESSOR_MODULE, mHolder);
        // A fatal failure here skips the test body, but TearDown still runs; resetting an optional
        // that was never filled does nothing.
        ASSERT_NE(mFactories.mProcessorFactory, nullptr);
        mHandler.emplace("veltrane", 1, mFactories.mProcessorFactory.get(), nullptr);
        ASSERT_TRUE(mHandler->Initialize(false));
        const float rate = 48000.0f;
        ASSERT_TRUE(mHandler->SetUpProcessing(&rate));
    }

    // The handler goes first, while the factory it was given and the library behind that factory
    // still exist.
    void TearDown() override { mHandler.reset(); }

    // Members are destroyed in reverse order, so the library has to be declared before the
    // factories obtained through it.
    DynamicLibrary mHolder;
    ProcessorFactoryPair mFactories;
    std::optional<PlugInHandler> mHandler;
};
} // namespace

TEST_F(RealEngineHostTest, LearnsTheEngine)
{
    const Info_V6& info = mHandler->GetInfo();
    EXPECT_EQ(info.mInfoVersion, 5);
    EXPECT_EQ(info.mParameterNumber, 154);
    EXPECT_EQ(info.mOutputChannelCount, 2);
    EXPECT_EQ(info.mBlockSize, 32);
    EXPECT_EQ(mHandler->GetParameterInfoMap(0).size(), 154u);
    EXPECT_TRUE(mHandler->FindParamIdByName("MasterVol").has_value());
    EXPECT_FALSE(mHandler->AreAllContinuous());
}

TEST_F(RealEngineHostTest, ProcessesEveryBlockSizeWithoutAllocating)
{
    HostTest::HostBlock host(0, 2);
    host.UseFeedbackOf(*mHandler);
    for (const auto& [name, value] :
         {std::pair<const char*, float>{"Violin", 1.0f}, {"Viola", 1.0f}, {"MasterVol", 0.5f}})
    {
        // The names are resolved to ids and the values set directly on the processor, before the
        // first block, so they do not pass through the record's change list.
        const auto id = mHandler->FindParamIdByName(name);
        ASSERT_TRUE(id.has_value()) << name;
        mHandler->GetProcessor()->SetParameter(static_cast<std::uint32_t>(*id), value);
    }
    const auto volume = mHandler->FindParamIdByName("UpperVol");
    ASSERT_TRUE(volume.has_value());
    double energy = 0.0;
    std::uint8_t note = 48;
    // The sizes lie below, at and above the 32-frame engine block. The blocks before the 20 add up
    // to 4705 frames, one more than 147 engine blocks, so the last 4096 frames start 21 frames
    // into an engine block.
    for (const std::int32_t frames : {0, 1, 31, 32, 33, 512, 4096, 20, 4096})
    {
        SCOPED_TRACE(frames);
        host.Begin(frames);
        host.mRecord.AppendInputEvent({0x90, note, 100, 0, 0, kMidiEventKindChannel});
        // Releases the note started five blocks earlier, so several notes overlap; in the first
        // five blocks the released note was never started. With 0 frames the offset is 0.
        host.mRecord.AppendInputEvent(
            {0x80, static_cast<std::uint8_t>(note - 5), 0, 0, frames / 2, kMidiEventKindChannel});
        host.mRecord.AppendInputParameterChange({static_cast<std::uint32_t>(*volume), 0, 0.9f});
        // Together with the change at frame 0 this makes a ramp across the block. The lower bound
        // keeps the offset from becoming -1 when the block has 0 frames.
        host.mRecord.AppendInputParameterChange(
            {static_cast<std::uint32_t>(*volume), std::max(frames - 1, 0), 0.7f});
        ++note;
        {
            // The inner scope limits the count to Process, so what the test's own preparation
            // allocates is not held against the engine.
            AllocationCounter counter;
            ASSERT_TRUE(mHandler->Process(&host.mRecord));
            EXPECT_EQ(counter.Count(), 0);
        }
        host.EndInputs();
        for (std::int32_t i = 0; i < frames; ++i)
        {
            const float sample = host.mOut[0][static_cast<std::size_t>(i)];
            ASSERT_TRUE(std::isfinite(sample));
            energy += static_cast<double>(sample) * sample;
        }
    }
    // Summed squares cannot cancel out, so a total of zero would mean that every block was silent.
    EXPECT_GT(energy, 0.0);
}
