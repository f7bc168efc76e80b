// The built module driven by a VST 2 host: it makes its effect through either entry, plays a
// note, takes parameter writes from any thread without locking, allocating or waiting, and lets a
// host quit with the effect still open.
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "TempFolder.h"
#include "Vst2TestHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace
{
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::LockCounter;
using Veltrane::Vst2Test::Rms;
using Veltrane::Vst2Test::Stereo;
using Veltrane::Vst2Test::Vst2TestHost;

constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;
constexpr int kLastQuarter = kBlock * 3 / 4;

class Vst2HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VELTRANE_DATA_ROOT", mDataRoot.Path().c_str(), 1);
        ASSERT_TRUE(mHost.IsLoaded()) << mHost.GetLoadError();
        ASSERT_NE(mHost.GetMain(), nullptr);
        ASSERT_NE(mHost.GetAlias(), nullptr);
    }

    /** An effect playing a chord at 48 kHz, without reverb (its tail would blur the levels). */
    void OpenPlaying()
    {
        ASSERT_NE(mHost.Open(), nullptr);
        mHost.Start(kRate, kBlock);
        const int reverb = mHost.FindParameter("Reverb Mix");
        ASSERT_GE(reverb, 0);
        Effect()->setParameter(Effect(), reverb, 0.0f);
        for (const int key : {48, 55, 60, 64})
        {
            mHost.Note(key, 100);
        }
        for (int i = 0; i < 40; ++i)
        {
            mHost.Render(kBlock);
        }
    }

    /** The level of the last quarter of a block once a change has settled. */
    double Settled()
    {
        for (int i = 0; i < 4; ++i)
        {
            mHost.Render(kBlock);
        }
        return Rms(mHost.Render(kBlock), kLastQuarter, kBlock);
    }

    AEffect* Effect() const { return mHost.GetEffect(); }

    Kestavo::TestSupport::TempFolder mDataRoot;
    Vst2TestHost mHost{VELTRANE_VST3_MODULE};
};

TEST_F(Vst2HostTest, BothEntriesMakeTheEffectAndANoteSounds)
{
    AEffect* effect = mHost.Open();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->uniqueID, 0x56656C32);
    AEffect* other =
        mHost.GetAlias()([](AEffect*, int opcode, int, VstIntPtr, void*, float) -> VstIntPtr
                         { return opcode == audioMasterVersion ? 2400 : 0; });
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->uniqueID, effect->uniqueID);
    other->dispatcher(other, effClose, 0, 0, nullptr, 0.0f);

    mHost.Start(kRate, kBlock);
    mHost.Note(60, 100);
    double energy = 0.0;
    double peak = 0.0;
    const int blocks = static_cast<int>(kRate) / kBlock;
    for (int b = 0; b < blocks; ++b)
    {
        const Stereo block = mHost.Render(kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            ASSERT_TRUE(std::isfinite(block.mLeft[i]) && std::isfinite(block.mRight[i]));
            energy += block.mLeft[i] * block.mLeft[i] + block.mRight[i] * block.mRight[i];
            peak = std::max(peak, static_cast<double>(std::fabs(block.mLeft[i])));
        }
    }
    const double rms = std::sqrt(energy / (2.0 * blocks * kBlock));
    EXPECT_GT(rms, 1e-3);
    EXPECT_LE(peak, 1.0);
    mHost.Call(effMainsChanged, 0, 0);
}

TEST_F(Vst2HostTest, AHostWithoutAVersionGetsNoEffect)
{
    EXPECT_EQ(mHost.Open(0), nullptr);
    EXPECT_EQ(mHost.GetAlias()([](AEffect*, int, int, VstIntPtr, void*, float) -> VstIntPtr
                               { return 0; }),
              nullptr);
}

TEST_F(Vst2HostTest, WritesFromAnotherThreadNeitherAllocateNorLockAndAreHeardInTheNextBlock)
{
    OpenPlaying();
    const int volume = mHost.FindParameter("Master Volume");
    ASSERT_GE(volume, 0);

    // The counters must see what the module does: a call that allocates and locks in it (the
    // chunk is made on the message thread's behalf) is counted.
    {
        AllocationCounter allocationCounter;
        LockCounter lockCounter;
        void* chunk = nullptr;
        EXPECT_GT(mHost.Call(effGetChunk, 0, 0, &chunk), 0);
        EXPECT_GT(allocationCounter.Count(), 0);
        if (LockCounter::CountsLocks())
        {
            EXPECT_GT(lockCounter.Count(), 0);
        }
    }

    std::atomic<bool> done{false};
    std::atomic<long> allocations{-1};
    std::atomic<long> locks{-1};
    std::atomic<long> mismatches{0};
    std::thread writer(
        [&]
        {
            {
                AllocationCounter allocationCounter;
                LockCounter lockCounter;
                for (int i = 0; i < 100000; ++i)
                {
                    const float value = 0.3f + 0.4f * static_cast<float>(i % 1000) / 1000.0f;
                    Effect()->setParameter(Effect(), volume, value);
                    if (Effect()->getParameter(Effect(), volume) != value)
                    {
                        mismatches.fetch_add(1);
                    }
                }
                allocations.store(allocationCounter.Count());
                locks.store(lockCounter.Count());
            }
            done.store(true);
        });
    int blocks = 0;
    while (!done.load())
    {
        mHost.Render(kBlock);
        ++blocks;
    }
    writer.join();
    EXPECT_EQ(allocations.load(), 0);
    if (LockCounter::CountsLocks())
    {
        EXPECT_EQ(locks.load(), 0);
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_GT(blocks, 0);

    // The block after a write plays it: the engine glides to a new volume (3.3 ms ramps), so the
    // last quarter of that block is far quieter at the lowest volume, the next one more so.
    std::thread([&] { Effect()->setParameter(Effect(), volume, 1.0f); }).join();
    const double loud = Settled();
    std::thread([&] { Effect()->setParameter(Effect(), volume, 0.0f); }).join();
    const double quiet = Rms(mHost.Render(kBlock), kLastQuarter, kBlock);
    EXPECT_GT(loud, 1e-2);
    EXPECT_LT(quiet, loud * 0.25) << "quiet " << quiet << " loud " << loud;
    EXPECT_LT(Rms(mHost.Render(kBlock), 0, kBlock), loud * 0.05);
}

TEST_F(Vst2HostTest, WritesWithoutBlocksNeverWaitAndTheNewestIsPlayed)
{
    OpenPlaying();
    const int volume = mHost.FindParameter("Master Volume");
    ASSERT_GE(volume, 0);
    Effect()->setParameter(Effect(), volume, 1.0f);
    const double loud = Settled();
    // Far more writes than the queue holds before the next block: the oldest give way.
    for (int i = 0; i < 20000; ++i)
    {
        Effect()->setParameter(Effect(), volume, i % 2 == 0 ? 1.0f : 0.9f);
    }
    Effect()->setParameter(Effect(), volume, 0.0f);
    EXPECT_EQ(Effect()->getParameter(Effect(), volume), 0.0f);
    EXPECT_LT(Rms(mHost.Render(kBlock), kLastQuarter, kBlock), loud * 0.25);
    EXPECT_LT(Rms(mHost.Render(kBlock), 0, kBlock), loud * 0.05);
}

// Some hosts quit without closing their effects or unloading the module: the module's teardown at
// the process's exit must still end it normally. The host lives in a child process that exits from
// under the playing effect.
TEST(Vst2HostExitTest, AHostThatQuitsWithTheEffectOpenEndsNormally)
{
    Kestavo::TestSupport::TempFolder dataRoot;
    ::setenv("VELTRANE_DATA_ROOT", dataRoot.Path().c_str(), 1);
    EXPECT_EXIT(
        {
            Vst2TestHost host(VELTRANE_VST3_MODULE);
            if (host.Open() == nullptr)
            {
                std::exit(2);
            }
            host.Start(kRate, kBlock);
            host.Note(60, 100);
            double level = 0.0;
            for (int i = 0; i < 40; ++i)
            {
                level = std::max(level, Rms(host.Render(kBlock), 0, kBlock));
            }
            std::exit(level > 1e-3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct OutOfRangeCase
{
    const char* mName;
    float mWritten;
    float mRead; // NaN: the value before the write
};

class Vst2HostValueTest : public Vst2HostTest, public ::testing::WithParamInterface<OutOfRangeCase>
{
};

TEST_P(Vst2HostValueTest, ValuesOutsideZeroToOneAreClampedAndNaNIsRefused)
{
    ASSERT_NE(mHost.Open(), nullptr);
    mHost.Start(kRate, kBlock);
    const int cutoff = mHost.FindParameter("Cutoff");
    ASSERT_GE(cutoff, 0);
    Effect()->setParameter(Effect(), cutoff, 0.4f);
    Effect()->setParameter(Effect(), cutoff, GetParam().mWritten);
    const float expected = std::isnan(GetParam().mRead) ? 0.4f : GetParam().mRead;
    EXPECT_EQ(Effect()->getParameter(Effect(), cutoff), expected);
    // The block takes the clamped value (a raw one would reach the engine as it is).
    const Stereo block = mHost.Render(kBlock);
    for (int i = 0; i < kBlock; ++i)
    {
        ASSERT_TRUE(std::isfinite(block.mLeft[i]) && std::isfinite(block.mRight[i]));
    }
}

const OutOfRangeCase kOutOfRange[] = {
    {"Below", -0.5f, 0.0f},
    {"Above", 1.5f, 1.0f},
    {"PlusInfinity", std::numeric_limits<float>::infinity(), 1.0f},
    {"MinusInfinity", -std::numeric_limits<float>::infinity(), 0.0f},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
    {"InRange", 0.25f, 0.25f},
};

INSTANTIATE_TEST_SUITE_P(Values, Vst2HostValueTest, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
