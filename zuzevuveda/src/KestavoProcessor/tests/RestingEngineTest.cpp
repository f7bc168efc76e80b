// A resting engine's blocks left out: two handlers of the real engine play the same blocks, one
// leaving out those that bring nothing while its engine says it rests, the other running every
// one. What wakes the engine (a note, a parameter change in a block, a value set between blocks
// as a state restore sets it) sounds in the same bits from either. Both engines start alike when
// both are made within one second (the engine seeds its noise and phases from the clock's
// seconds); the reverb stays out, its worker thread delivering part of a tail when it gets to it.

#include "HostBlock.h"
#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/PlugInHandler.h"

#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;

namespace
{
constexpr float kRate = 48000.0f;

struct Input
{
    std::vector<std::uint8_t> mNotesOn;
    std::vector<std::uint8_t> mNotesOff;
    std::vector<std::pair<const char*, float>> mChanges;
};

class RestingEngineTest : public ::testing::TestWithParam<std::int32_t>
{
protected:
    void SetUp() override
    {
        mFactories = LoadProcessorFactories(VELTRANE_PROCESSOR_MODULE, mHolder);
        ASSERT_NE(mFactories.mProcessorFactory, nullptr);
        for (int attempt = 0; attempt < 20 && !mRunning.has_value(); ++attempt)
        {
            const std::time_t second = std::time(nullptr);
            mSkipping.emplace("veltrane", 1, mFactories.mProcessorFactory.get(), nullptr);
            mRunning.emplace("veltrane", 1, mFactories.mProcessorFactory.get(), nullptr);
            if (std::time(nullptr) != second)
            {
                mSkipping.reset();
                mRunning.reset();
            }
        }
        ASSERT_TRUE(mRunning.has_value()) << "no two engines were made within one second";
        for (PlugInHandler* handler : {&*mSkipping, &*mRunning})
        {
            ASSERT_TRUE(handler->Initialize(false));
            ASSERT_TRUE(handler->SetUpProcessing(&kRate));
            Set(*handler, "VerbMix", 0.0f);
            Set(*handler, "Violin", 1.0f);
            Set(*handler, "Viola", 1.0f);
            Set(*handler, "MasterVol", 0.5f);
            Set(*handler, "UpperVol", 0.8f);
        }
    }

    static std::int32_t Frames() { return GetParam(); }

    static std::uint32_t Id(PlugInHandler& handler, const char* name)
    {
        const auto id = handler.FindParamIdByName(name);
        EXPECT_TRUE(id.has_value()) << name;
        return static_cast<std::uint32_t>(id.value_or(0));
    }

    /** A value set between blocks, as a restored state sets it. */
    static void Set(PlugInHandler& handler, const char* name, float value)
    {
        handler.GetProcessor()->SetParameter(Id(handler, name), value);
    }

    /** One block through a handler; true when it was left out (its output then silence). */
    static bool Run(PlugInHandler& handler, HostTest::HostBlock& host, const Input& input,
                    bool skip)
    {
        host.Begin(Frames());
        const bool nothing =
            input.mNotesOn.empty() && input.mNotesOff.empty() && input.mChanges.empty();
        if (skip && nothing && handler.SkipRestingBlock(Frames()))
        {
            for (auto& channel : host.mOut)
            {
                std::fill(channel.begin(), channel.end(), 0.0f);
            }
            return true;
        }
        for (const std::uint8_t note : input.mNotesOn)
        {
            host.mRecord.AppendInputEvent({0x90, note, 100, 0, 0, kMidiEventKindChannel});
        }
        for (const std::uint8_t note : input.mNotesOff)
        {
            host.mRecord.AppendInputEvent({0x80, note, 0, 0, 0, kMidiEventKindChannel});
        }
        for (const auto& [name, value] : input.mChanges)
        {
            host.mRecord.AppendInputParameterChange({Id(handler, name), 0, value});
        }
        EXPECT_TRUE(handler.Process(&host.mRecord));
        host.EndInputs();
        return false;
    }

    /** One block through both; their outputs must match to the last bit. */
    bool Both(const Input& input = {})
    {
        const bool skipped = Run(*mSkipping, mSkippingHost, input, true);
        Run(*mRunning, mRunningHost, input, false);
        for (std::size_t c = 0; c < 2; ++c)
        {
            for (std::int32_t i = 0; i < Frames(); ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                if (mSkippingHost.mOut[c][at] != mRunningHost.mOut[c][at])
                {
                    ADD_FAILURE() << "block " << mBlocks << " channel " << c << " frame " << i
                                  << ": " << mSkippingHost.mOut[c][at] << " against "
                                  << mRunningHost.mOut[c][at];
                    ++mBlocks;
                    return skipped;
                }
            }
        }
        ++mBlocks;
        return skipped;
    }

    /** Silence until blocks are left out, then `blocks` more; how many of those were. */
    int RestThenSkip(int blocks)
    {
        const int limit = static_cast<int>(30.0f * kRate / static_cast<float>(Frames()));
        for (int waited = 0; waited < limit && !Both(); ++waited)
        {
        }
        int skipped = 0;
        for (int i = 0; i < blocks; ++i)
        {
            skipped += Both() ? 1 : 0;
        }
        return skipped;
    }

    /** Blocks that run after a wake: none is left out; their energy. */
    double Sound(int blocks)
    {
        double energy = 0.0;
        for (int i = 0; i < blocks; ++i)
        {
            EXPECT_FALSE(Both()) << "a sounding block runs";
            for (std::int32_t f = 0; f < Frames(); ++f)
            {
                const float sample = mSkippingHost.mOut[0][static_cast<std::size_t>(f)];
                energy += static_cast<double>(sample) * sample;
            }
        }
        return energy;
    }

    DynamicLibrary mHolder;
    ProcessorFactoryPair mFactories;
    std::optional<PlugInHandler> mSkipping;
    std::optional<PlugInHandler> mRunning;
    HostTest::HostBlock mSkippingHost{0, 2};
    HostTest::HostBlock mRunningHost{0, 2};
    int mBlocks = 0;
};
} // namespace

TEST_P(RestingEngineTest, WhatWakesARestingEngineSoundsAsIfEveryBlockHadRun)
{
    // A block size that does not end on engine blocks is never left out.
    const int expected = Frames() % 32 == 0 ? 12 : 0;

    ASSERT_FALSE(Both({{60, 64}, {}, {}}));
    EXPECT_GT(Sound(30), 0.0);
    Both({{}, {60, 64}, {}});
    EXPECT_EQ(RestThenSkip(12), expected) << "silent past the tail, the engine rests";

    ASSERT_FALSE(Both({{67}, {}, {}})) << "a note wakes it";
    EXPECT_GT(Sound(20), 0.0);
    Both({{}, {67}, {}});
    EXPECT_EQ(RestThenSkip(12), expected);

    ASSERT_FALSE(Both({{}, {}, {{"MasterVol", 0.3f}, {"VcfCutoff", 0.2f}}}))
        << "a parameter change reaches the engine in its block";
    EXPECT_EQ(RestThenSkip(12), expected);
    ASSERT_FALSE(Both({{55}, {}, {}}));
    EXPECT_GT(Sound(20), 0.0);
    Both({{}, {55}, {}});
    EXPECT_EQ(RestThenSkip(12), expected);

    for (PlugInHandler* handler : {&*mSkipping, &*mRunning})
    {
        Set(*handler, "VcfCutoff", 0.8f);
        Set(*handler, "UpperVol", 0.6f);
    }
    EXPECT_FALSE(Both()) << "a value set between blocks wakes it";
    EXPECT_EQ(RestThenSkip(12), expected);
    ASSERT_FALSE(Both({{48, 72}, {}, {}}));
    EXPECT_GT(Sound(20), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, RestingEngineTest, ::testing::Values(512, 128, 32, 500));
