// Engines are swapped and transitions run while another thread processes blocks: the swapping
// thread never waits for the audio thread while it holds a slot lock, the audio thread never
// waits at all. Meant for the tsan preset as much as for the others.

#include "MixerRig.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using Kestavo::HostTest::MixerRig;

TEST(EngineSwapRaceTest, SwapsAndTransitionsWhileAnotherThreadProcesses)
{
    MixerRig rig({"fixture_engine_v6"});
    PlugInsManager& manager = rig.mManager;
    rig.mState.mode = 2;
    rig.mState.fadeStepB = 0.02f;
    std::atomic<bool> stop{false};
    std::atomic<bool> transitionWanted{false};
    std::atomic<bool> transitionEnded{false};
    std::atomic<int> blocks{0};
    std::atomic<int> played{0};

    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                SlotTransitionState& state = rig.mState;
                if (transitionWanted.load() && state.state[0] == 0 &&
                    rig.mMixer.BeginSlotTransition(0, state))
                {
                    transitionWanted.store(false);
                }
                rig.mHost.numSamples = 64;
                played += rig.mMixer.Process(rig.mHost, state) ? 1 : 0;
                ++blocks;
                AdvanceTransitionFades(state, 64);
                if (state.state[0] != 0 && state.fadeState[0] != 0 && state.gain[0] <= 0.0f)
                {
                    state.state[0] = 0;
                    state.fadeState[0] = 0;
                    transitionEnded.store(true);
                }
            }
        });

    int transitions = 0;
    for (int round = 0; round < 24; ++round)
    {
        manager.LockSlotFromUI(true, 0);
        PluginSlot& prepared = manager.GetPreloadedPlugInSlot(0);
        ASSERT_TRUE(manager.PutProcessorInstanceInSlot(prepared, 0, rig.mInstrumentId));
        manager.BindVst3AndEngineParameters(prepared, false, 0, rig.mInstrumentId);
        if (round % 2 == 0)
        {
            ASSERT_TRUE(manager.SwapPreloadedIntoPlay(0));
        }
        manager.LockSlotFromUI(false, 0);
        if (round % 2 == 1)
        {
            // The audio thread starts the transition; waiting for it happens without a lock.
            transitionEnded.store(false);
            transitionWanted.store(true);
            while (!transitionEnded.load())
            {
                std::this_thread::yield();
            }
            ASSERT_TRUE(manager.ReleaseOutgoingEngine(0));
            ++transitions;
        }
    }
    const int before = blocks.load();
    while (blocks.load() < before + 8)
    {
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();

    EXPECT_EQ(transitions, 12);
    EXPECT_GT(played.load(), 0);
    EXPECT_NE(manager.GetPlayingHandler(0), nullptr);
    EXPECT_FALSE(manager.GetOutgoingPlugInSlot(0).HasEngine());
    EXPECT_LE(manager.CountEngines(), 3u) << "replaced engines were cached or collected";
}
