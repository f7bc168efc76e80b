// The main and shadow parameter sets: a preset prepared on another thread in the shadow set is
// heard by nobody until the commit exchanges the sets in one step, with the engine playing on.
#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "VST3/BaseControllerTestAccess.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::RecordingListener;

class ShadowSetsTest : public TestSupport::ControllerFixture
{
protected:
    /** Runs `work` on a thread of its own that works on the controller's shadow set. */
    void OnLoaderThread(const std::function<void()>& work)
    {
        std::thread loader(
            [&]
            {
                BaseController::ShadowSetScope scope(*mController);
                work();
            });
        loader.join();
    }

    /** Prepares slot 0 again for its own instrument with the values given, on a loader thread;
        the values kept across presets join the shadow set on this thread, as at a load's commit. */
    void PrepareSlot0(const std::vector<std::pair<std::string, float>>& values)
    {
        OnLoaderThread(
            [&]
            {
                ASSERT_TRUE(mController->PrepareShadowSlot(0, BaseController::kOwnInstrumentId));
                for (const auto& [name, value] : values)
                {
                    EXPECT_TRUE(mController->SetParamValue(ChangeSource::kPresetLoading, Id(name),
                                                           ParamValue(value)))
                        << name;
                }
            });
        mController->CarryOverSlotValues(0);
    }
};
} // namespace

TEST_F(ShadowSetsTest, TheScopeSelectsTheShadowSetOnItsOwnThreadOnly)
{
    EXPECT_FALSE(mController->GetSlotData(0).mShadow);
    std::atomic<bool> otherThreadShadow{true};
    {
        BaseController::ShadowSetScope scope(*mController);
        EXPECT_TRUE(mController->GetSlotData(0).mShadow);
        {
            BaseController::ShadowSetScope nested(*mController);
            EXPECT_TRUE(mController->GetSlotData(1).mShadow);
        }
        EXPECT_TRUE(mController->GetSlotData(0).mShadow);
        std::thread other([&] { otherThreadShadow = mController->GetSlotData(0).mShadow; });
        other.join();
    }
    EXPECT_FALSE(otherThreadShadow.load());
    EXPECT_FALSE(mController->GetSlotData(0).mShadow);
}

TEST_F(ShadowSetsTest, APreparedSetIsHeardByNobodyUntilTheCommit)
{
    const ParamId gain = Id("VelGain");
    const float before = mController->GetParamValue(gain);
    const float prepared = before == 0.25f ? 0.75f : 0.25f;
    RecordingListener listener;
    mController->AddParamListener(gain, &listener);
    mHost.TakeCalls();
    mHost.TakeRestarts();

    PrepareSlot0({{"VelGain", prepared}});

    EXPECT_FLOAT_EQ(mController->GetParamValue(gain), before);
    EXPECT_DOUBLE_EQ(mController->getParamNormalized(gain), before);
    EXPECT_TRUE(listener.mHeard.empty());
    EXPECT_TRUE(mHost.TakeCalls().empty());
    EXPECT_TRUE(mController->mUndoCalls.empty());
    EXPECT_EQ(BaseControllerTestAccess::GetRecordInstrumentId(*mController, 0, true),
              BaseController::kOwnInstrumentId);

    mController->CommitSlotParameterSet(0, true);

    EXPECT_FLOAT_EQ(mController->GetParamValue(gain), prepared);
    EXPECT_DOUBLE_EQ(mController->getParamNormalized(gain), prepared);
    ASSERT_FALSE(listener.mHeard.empty());
    EXPECT_FLOAT_EQ(listener.mHeard.back().value, prepared);
    EXPECT_EQ(listener.mHeard.back().source, ChangeSource::kPresetLoading);
    const std::vector<int32> restarts = mHost.TakeRestarts();
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_NE(restarts[0] & Vst::kParamValuesChanged, 0);
    // The former main set waits in the shadow record for the next preparation.
    EXPECT_EQ(BaseControllerTestAccess::GetRecordInstrumentId(*mController, 0, true),
              BaseController::kOwnInstrumentId);
    mController->RemoveParamListener(gain, &listener);
}

TEST_F(ShadowSetsTest, ListenersRegisteredOnTheLoaderThreadJoinAtTheCommit)
{
    RecordingListener listener;
    const ParamId gain = Id("VelGain");
    OnLoaderThread(
        [&]
        {
            ASSERT_TRUE(mController->PrepareShadowSlot(0, BaseController::kOwnInstrumentId));
            mController->AddParamListener(gain, &listener);
        });
    EXPECT_TRUE(BaseControllerTestAccess::GetParameterNotifier(*mController)
                    .HasListener(gain, &listener, true));
    EXPECT_FALSE(BaseControllerTestAccess::GetParameterNotifier(*mController)
                     .HasListener(gain, &listener, false));

    mController->CommitSlotParameterSet(0, true);

    EXPECT_TRUE(BaseControllerTestAccess::GetParameterNotifier(*mController)
                    .HasListener(gain, &listener, false));
    mController->SetParamValue(ChangeSource::kController, gain, ParamValue(0.5f));
    ASSERT_FALSE(listener.mHeard.empty());
    EXPECT_FLOAT_EQ(listener.mHeard.back().value, 0.5f);
    mController->RemoveParamListener(gain, &listener);
}

TEST_F(ShadowSetsTest, CarryOverKeepsTheSessionValuesAndRestoringDecidesTheStateOnes)
{
    const ParamId carried = Id("VelGain");
    const ParamId unlessRestoring = Id("VcfCutoff");
    const auto index = [](ParamId id) { return GetParamListIndex(GetLocalParamId(id)); };
    BaseController::CarryOverLists lists;
    lists.mCarried = {index(carried)};
    lists.mCarriedUnlessRestoring = {index(unlessRestoring)};
    BaseControllerTestAccess::SetCarryOverLists(*mController, BaseController::kOwnInstrumentId,
                                                lists);

    struct Row
    {
        bool restoring;
        float expectedCutoff;
    };

    for (const Row row : {Row{false, 0.61f}, Row{true, 0.2f}})
    {
        mController->SetParamValue(ChangeSource::kController, carried, ParamValue(0.33f));
        mController->SetParamValue(ChangeSource::kController, unlessRestoring, ParamValue(0.61f));
        mController->SetRestoring(row.restoring);
        PrepareSlot0({{"VelGain", 0.9f}, {"VcfCutoff", 0.2f}});
        mController->SetRestoring(false);
        mController->CommitSlotParameterSet(0, true);
        EXPECT_FLOAT_EQ(mController->GetParamValue(carried), 0.33f) << row.restoring;
        EXPECT_FLOAT_EQ(mController->GetParamValue(unlessRestoring), row.expectedCutoff)
            << row.restoring;
    }
}

TEST_F(ShadowSetsTest, ASlotPastTheLastOrAnInstrumentWithoutDescriptionChangesNothing)
{
    const float before = mController->GetParamValue(Id("VelGain"));
    EXPECT_FALSE(mController->PrepareShadowSlot(3, BaseController::kOwnInstrumentId));
    mController->CommitSlotParameterSet(3, true);
    OnLoaderThread([&] { EXPECT_FALSE(mController->PrepareShadowSlot(0, 9999)); });
    EXPECT_EQ(BaseControllerTestAccess::GetRecordInstrumentId(*mController, 0, true), 0);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VelGain")), before);
    EXPECT_EQ(mController->GetSlotInstrumentId(0), BaseController::kOwnInstrumentId);
}

// The audio thread plays on while the message thread commits prepared sets, and reads back what
// its engine holds after every block: either every value of the old set or every value of the
// new one. ThreadSanitizer checks the threads' accesses as well.
// A host reads values on a thread of its own, without the message thread: while the message
// thread edits and exchanges sets, each value it reads is one the parameter held, never torn,
// and never older than the last edit or exchange finished before the read began.
TEST_F(ShadowSetsTest, AHostThreadReadsEveryValueWhileTheMessageThreadEditsAndExchanges)
{
    std::vector<Vst::ParamID> ids;
    for (int32 i = 0; i < mController->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(mController->getParameterInfo(i, info), kResultOk);
        ids.push_back(info.id);
    }
    const std::array<ParamId, 2> watched = {Id("VelGain"), Id("VcfCutoff")};
    constexpr int kRounds = 24;
    // Round k leaves both watched parameters at k / 64 (exact in a float): rising values, so a
    // read older than the round it follows is below that round's value.
    const auto roundValue = [](int round) { return static_cast<float>(round) / 64.0f; };
    std::atomic<int> finished{0};
    std::atomic<bool> stop{false};
    std::atomic<int> sweeps{0};
    std::atomic<int> wrong{0};
    std::atomic<int> stale{0};
    std::atomic<int> outside{0};
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                const int before = finished.load(std::memory_order_acquire);
                for (const Vst::ParamID id : ids)
                {
                    const double value = mController->getParamNormalized(id);
                    outside += !(value >= 0.0 && value <= 1.0) ? 1 : 0;
                    if (before == 0 ||
                        std::find(watched.begin(), watched.end(), id) == watched.end())
                    {
                        continue;
                    }
                    const double rounds = value * 64.0;
                    wrong += rounds != std::floor(rounds) ? 1 : 0;
                    stale += value < static_cast<double>(roundValue(before)) ? 1 : 0;
                }
                ++sweeps;
            }
        });

    for (int round = 1; round <= kRounds; ++round)
    {
        const float value = roundValue(round);
        if (round % 2 == 0)
        {
            PrepareSlot0({{"VelGain", value}, {"VcfCutoff", value}});
            mController->CommitSlotParameterSet(0, true);
        }
        else
        {
            for (const ParamId id : watched)
            {
                ASSERT_TRUE(
                    mController->SetParamValue(ChangeSource::kController, id, ParamValue(value)));
            }
        }
        for (const ParamId id : watched)
        {
            ASSERT_FLOAT_EQ(mController->GetParamValue(id), value) << round;
        }
        finished.store(round, std::memory_order_release);
        // The host's sweeps go on across each step: at least one whole sweep after it.
        const int target = sweeps.load() + 2;
        while (sweeps.load() < target)
        {
            std::this_thread::yield();
        }
    }
    stop = true;
    host.join();
    EXPECT_EQ(outside.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(stale.load(), 0);
    for (const ParamId id : watched)
    {
        EXPECT_DOUBLE_EQ(mController->getParamNormalized(id), roundValue(kRounds));
    }
}

TEST_F(ShadowSetsTest, AnExchangeDuringProcessingIsSeenWholeByTheAudioThread)
{
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
    mController->setActive(true);
    PlugInsManager* manager = mController->GetPlugInsManager();
    ASSERT_NE(manager, nullptr);

    const std::vector<std::string> names = {"VcfCutoff", "VcfEnv", "VerbMix"};
    std::vector<uint32_t> engineIndexes;
    for (const std::string& name : names)
    {
        const int32_t index = mController->GetParamDescriptor(Id(name)).mEngineParamIndex;
        ASSERT_GE(index, 0) << name;
        engineIndexes.push_back(static_cast<uint32_t>(index));
    }
    // Two sets whose values differ in every checked parameter.
    const std::array<std::vector<std::pair<std::string, float>>, 2> sets = {{
        {{"VcfCutoff", 0.2f}, {"VcfEnv", 0.3f}, {"VerbMix", 0.1f}},
        {{"VcfCutoff", 0.8f}, {"VcfEnv", 0.7f}, {"VerbMix", 0.6f}},
    }};
    PrepareSlot0(sets[0]);
    mController->CommitSlotParameterSet(0, true);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> mixed{0};
    std::vector<std::vector<float>> seen;
    std::thread audio(
        [&]
        {
            TestSupport::StereoBlock block(512);
            while (!stop.load())
            {
                block.mEvents.mEvents.clear();
                mController->process(block.Data(512));
                SlotLock& lock = manager->GetSlotLock(0);
                if (!lock.TryLockFromAudio())
                {
                    continue;
                }
                PlugInHandler* handler = manager->GetPlayingHandler(0);
                std::vector<float> values;
                for (const uint32_t index : engineIndexes)
                {
                    float value = -1.0f;
                    if (handler != nullptr)
                    {
                        handler->GetParameter(index, &value);
                    }
                    values.push_back(value);
                }
                lock.UnlockFromAudio();
                if (seen.size() < 4096)
                {
                    seen.push_back(values);
                }
                ++blocks;
            }
        });

    for (int round = 1; round <= 20; ++round)
    {
        PrepareSlot0(sets[static_cast<size_t>(round % 2)]);
        const int target = blocks.load() + 2;
        mController->CommitSlotParameterSet(0, true);
        while (blocks.load() < target)
        {
            std::this_thread::yield();
        }
    }
    stop = true;
    audio.join();

    // What the engine holds for each set, read with the audio thread stopped.
    std::array<std::vector<float>, 2> engineSets;
    for (size_t set = 0; set < 2; ++set)
    {
        PrepareSlot0(sets[set]);
        mController->CommitSlotParameterSet(0, true);
        PlugInHandler* handler = manager->GetPlayingHandler(0);
        ASSERT_NE(handler, nullptr);
        for (const uint32_t index : engineIndexes)
        {
            float value = -1.0f;
            ASSERT_TRUE(handler->GetParameter(index, &value));
            engineSets[set].push_back(value);
        }
        EXPECT_NE(engineSets[set], std::vector<float>()) << set;
    }
    ASSERT_NE(engineSets[0], engineSets[1]);
    ASSERT_GT(seen.size(), 20u);
    for (const std::vector<float>& values : seen)
    {
        if (values != engineSets[0] && values != engineSets[1])
        {
            ++mixed;
        }
    }
    EXPECT_EQ(mixed.load(), 0);
    mController->setActive(false);
}
} // namespace Kestavo::ZuzevuvEda
