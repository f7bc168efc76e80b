// The processor slots over fixture engine modules: how many slots, the places and their locks,
// the engine cache, and the collector that destroys discarded engines.

#include "LogCapture.h"
#include "SlotsRig.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using Kestavo::HostTest::kMainEngine;
using Kestavo::HostTest::kOtherEngine;
using Kestavo::HostTest::SlotsRig;
using Kestavo::TestSupport::LogCapture;

// The slot count depends on how many processors are configured: a single one needs just slot 0,
// while a second one brings slots 1 and 2 along. Only slot 0 is filled from the start.
TEST(PlugInsManagerTest, OneProcessorMakesOneSlotTwoMakeThree)
{
    SlotsRig one({kMainEngine});
    EXPECT_EQ(one.mManager.GetSlotCount(), 1u);
    ASSERT_NE(one.mManager.GetPlayingHandler(0), nullptr) << "the main engine plays in slot 0";
    EXPECT_EQ(one.mManager.GetPlayingHandler(1), nullptr);

    SlotsRig two({kMainEngine, kOtherEngine});
    EXPECT_EQ(two.mManager.GetSlotCount(), 3u);
    EXPECT_NE(two.mManager.GetPlayingHandler(0), nullptr);
    EXPECT_EQ(two.mManager.GetPlayingHandler(1), nullptr);
    // An empty slot answers -1, whereas an index beyond the last slot answers nullopt; callers
    // have to tell the two apart.
    EXPECT_EQ(two.mManager.GetPlayingProcessorId(1), -1);
    EXPECT_EQ(two.mManager.GetPlayingProcessorId(3), std::nullopt);
}

TEST(PlugInsManagerTest, PlacesTakeTheRateAndTheBlockSizeLimit)
{
    SlotsRig rig({kMainEngine});
    PlugInsManager& manager = rig.mManager;
    PluginSlot& place = manager.GetPlugInSlot(0);
    manager.SetProcessingSetUp(96000.0f, 512u);
    EXPECT_EQ(place.sampleRate, 96000.0f);
    EXPECT_EQ(place.maxBlockSize, 512u);
    EXPECT_TRUE(manager.SetUpPluginSlot(place));

    manager.SetProcessingSetUp(96000.0f, 4096u); // the handler refuses 4096 and more
    // The refused limit does not leave 512 behind: the place now has no limit, and setting it up
    // reports failure.
    EXPECT_FALSE(place.maxBlockSize.has_value());
    EXPECT_FALSE(manager.SetUpPluginSlot(place));
}

// An engine learns a rate only from the host: one made while the host has set nothing up keeps
// the rate it was made with (so it prepares nothing for a rate the host may never use, as a scan
// that creates, initializes and terminates); the host's rate reaches every place, and an engine
// made after it is told at once.
TEST(PlugInsManagerTest, EnginesAreToldOnlyTheHostsRate)
{
    SlotsRig rig({kMainEngine, kOtherEngine});
    PlugInsManager& manager = rig.mManager;
    PluginSlot& playing = manager.GetPlugInSlot(0);
    ASSERT_TRUE(playing.HasEngine());
    EXPECT_EQ(playing.sampleRate, 0.0f) << "no rate before the host sets processing up";
    PluginSlot& early = manager.GetPreloadedPlugInSlot(1);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(early, 1, 0));
    EXPECT_EQ(early.sampleRate, 0.0f);
    // Setting up a place while no host rate is known succeeds and still gives the engine no rate.
    EXPECT_TRUE(manager.SetUpPluginSlot(early));
    EXPECT_EQ(early.sampleRate, 0.0f);

    manager.SetProcessingSetUp(48000.0f, std::nullopt);
    // One call reaches the playing place of slot 0 and the preloaded place of slot 1 alike.
    EXPECT_EQ(playing.sampleRate, 48000.0f);
    EXPECT_EQ(early.sampleRate, 48000.0f);

    PluginSlot& late = manager.GetPreloadedPlugInSlot(2);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(late, 1, 0));
    EXPECT_EQ(late.sampleRate, 48000.0f) << "an engine made after the host's set-up";
}

TEST(PlugInsManagerTest, PuttingThePlacesEngineAgainCreatesNothingAndMinusOneEmptiesIt)
{
    SlotsRig rig({kMainEngine, kOtherEngine});
    PlugInsManager& manager = rig.mManager;
    PluginSlot& place = manager.GetPreloadedPlugInSlot(1);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(place, 1, 0));
    // Kept to compare addresses, as an equal processor id alone would not show that the same
    // engine stayed.
    PlugInHandler* handler = place.handler.get();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetName(), "Fixture V9");
    const std::uint32_t engines = manager.CountEngines();

    // The same request for a place that already holds this engine is a success without work: same
    // handler, same number of engines.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(place, 1, 0));
    EXPECT_EQ(place.handler.get(), handler);
    EXPECT_EQ(manager.CountEngines(), engines);

    // Processor id -1 asks for an empty place and counts as a success, not as an unknown
    // processor.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(place, -1, 0));
    EXPECT_FALSE(place.HasEngine());
    EXPECT_EQ(place.processorId, -1);
}

// A discarded engine must not be destroyed by the thread that drops it. Both ways of dropping one
// are covered, replacement in a place and eviction from the cache, and the name of the destroying
// thread is checked after each.
TEST(PlugInsManagerTest, DiscardedEnginesAreDestroyedOnTheCollectorThread)
{
    SlotsRig rig({kMainEngine, kOtherEngine});
    PlugInsManager& manager = rig.mManager;
    // Later counts are compared with this one, so engines destroyed earlier do not matter.
    const int before = rig.DestroyedEngines(kOtherEngine);
    // Swap: a prepared engine of the other processor, then an engine of the main one replaces it.
    PluginSlot& place = manager.GetPreloadedPlugInSlot(2);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(place, 1, 0));
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(place, 0, 12));
    // Destruction happens on another thread, so the counters can be read only after this wait. The
    // argument is a running total: 1 here, then 3 once two cached engines have followed.
    ASSERT_TRUE(rig.WaitForCollector(1));
    EXPECT_EQ(rig.DestroyedEngines(kOtherEngine), before + 1);
    EXPECT_EQ(rig.LastDestroyThread(kOtherEngine), "PluginGC");

    // Eviction: the cache drops the engines beyond its settings.
    manager.SetCacheSettings({{1, {2, 2}}}, 4);
    ASSERT_EQ(manager.GetCachedEngineCount(), 2u);
    // A maximum of 0 makes both cached engines surplus, and they leave the cache within this call;
    // only their destruction comes later.
    manager.SetCacheSettings({{1, {0, 0}}}, 4);
    EXPECT_EQ(manager.GetCachedEngineCount(), 0u);
    ASSERT_TRUE(rig.WaitForCollector(3));
    EXPECT_EQ(rig.DestroyedEngines(kOtherEngine), before + 3);
    EXPECT_EQ(rig.LastDestroyThread(kOtherEngine), "PluginGC");
}

TEST(PlugInsManagerTest, EngineCacheFollowsItsSettings)
{
    // The limits for processor 1, the capacity shared by all engines, and the number of engines
    // that should then be cached.
    struct Row
    {
        const char* mCase;
        std::uint32_t mMinimum;
        std::uint32_t mMaximum;
        std::uint32_t mCapacity;
        std::size_t mCached;
    };

    // The capacity includes the engine that is already playing. With capacity 2 one place is left,
    // although the limits ask for three; with capacity 4 three are left, and the maximum of 2
    // decides. A minimum above the maximum is lowered to it.
    const Row rows[] = {
        {"room 4 - 1 - 0 = 3 holds two", 2, 2, 4, 2},
        {"min 3 max 1 is min 1 max 1", 3, 1, 4, 1},
        {"the capacity limits the room", 3, 3, 2, 1},
        {"capacity 0 disables the cache", 2, 2, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        SlotsRig rig({kMainEngine, kOtherEngine});
        rig.mManager.SetCacheSettings({{1, {row.mMinimum, row.mMaximum}}}, row.mCapacity);
        EXPECT_EQ(rig.mManager.GetCachedEngineCount(), row.mCached);
        // No slot plays processor 1, so its engines are exactly the cached ones.
        EXPECT_EQ(rig.mManager.CountEnginesOf(1), row.mCached);
    }
}

TEST(PlugInsManagerTest, MainEnginesAreKeptEvenBeyondTheCapacity)
{
    SlotsRig rig({kMainEngine, kOtherEngine});
    PlugInsManager& manager = rig.mManager;
    // The playing main engine already uses up this capacity of 1.
    manager.SetCacheSettings({}, 1);
    PluginSlot spare;
    ASSERT_TRUE(manager.CreateEngineInSlot(spare, 0, 12, false));
    // The slot is moved in, so the engine leaves the caller whether it is cached or destroyed; the
    // result tells which.
    EXPECT_TRUE(manager.AddToCacheOrDestroy(std::move(spare)));
    PluginSlot other;
    ASSERT_TRUE(manager.CreateEngineInSlot(other, 1, 0, false));
    EXPECT_FALSE(manager.AddToCacheOrDestroy(std::move(other))) << "no maximum for processor 1";
    EXPECT_EQ(manager.GetCachedEngineCount(), 1u);
}

TEST(PlugInsManagerTest, EvictOldestSkipsProcessorsAtTheirMinimum)
{
    SlotsRig rig({kMainEngine, kOtherEngine});
    PlugInsManager& manager = rig.mManager;
    // Cached, oldest first: one engine of processor 1 (its minimum), then one of processor 0.
    manager.SetCacheSettings({{1, {1, 1}}}, 8);
    ASSERT_EQ(manager.GetCachedEngineCount(), 1u);
    PluginSlot spare;
    ASSERT_TRUE(manager.CreateEngineInSlot(spare, 0, 12, false));
    ASSERT_TRUE(manager.AddToCacheOrDestroy(std::move(spare)));
    ASSERT_EQ(manager.GetCachedEngineCount(), 2u);

    // The older engine belongs to processor 1, which would fall below its minimum of 1, so the
    // newer one of processor 0 goes instead.
    EXPECT_TRUE(manager.EvictOldest());
    EXPECT_EQ(manager.CountEnginesOf(1), 1u) << "processor 1 kept its minimum";
    EXPECT_EQ(manager.CountEnginesOf(0), 1u) << "the playing main engine only";
    // The remaining cached engine is protected by its minimum and the playing one is not in the
    // cache, so nothing can be evicted.
    EXPECT_FALSE(manager.EvictOldest());
}

// A transition moves the prepared engine to the playing place and the playing one to the outgoing
// place. It therefore needs a filled preloaded place, an empty outgoing place and a free slot
// lock, and a refusal changes nothing.
TEST(PlugInsManagerTest, TransitionsNeedAnEmptyOutgoingPlaceAndAPreparedEngine)
{
    SlotsRig rig({kMainEngine});
    PlugInsManager& manager = rig.mManager;
    EXPECT_FALSE(manager.StartTransition(0)) << "nothing prepared";
    PlugInHandler* first = manager.GetPlayingHandler(0);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetPreloadedPlugInSlot(0), 0, 12));
    PlugInHandler* second = manager.GetPreloadedPlugInSlot(0).handler.get();
    ASSERT_TRUE(manager.StartTransition(0));
    EXPECT_EQ(manager.GetPlayingHandler(0), second);
    EXPECT_EQ(manager.GetOutgoingPlugInSlot(0).handler.get(), first);

    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetPreloadedPlugInSlot(0), 0, 12));
    EXPECT_FALSE(manager.StartTransition(0)) << "the last outgoing engine is still there";
    EXPECT_EQ(manager.GetPlayingHandler(0), second);

    EXPECT_TRUE(manager.ReleaseOutgoingEngine(0));
    // The engine prepared before the refusal is still in place, so it can start without being
    // prepared again.
    EXPECT_TRUE(manager.StartTransition(0));

    // A busy lock refuses too.
    manager.ReleaseOutgoingEngine(0);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.GetPreloadedPlugInSlot(0), 0, 12));
    manager.LockSlotFromUI(true, 0);
    EXPECT_FALSE(manager.StartTransition(0));
    manager.LockSlotFromUI(false, 0);
    // Succeeds with the engine prepared before the lock was taken.
    EXPECT_TRUE(manager.StartTransition(0));
}

TEST(PlugInsManagerTest, SlotLockProtocol)
{
    SlotLock lock;
    EXPECT_TRUE(lock.TryLockFromAudio());
    // The lock is not recursive: a second attempt fails even for the side that holds it.
    EXPECT_FALSE(lock.TryLockFromAudio());
    lock.UnlockFromUI();
    EXPECT_EQ(lock.GetValue(), SlotLock::kAudio) << "a non-audio release never frees an audio hold";
    lock.UnlockFromAudio();

    // A waiting non-audio thread keeps the audio thread away even from a free lock.
    ASSERT_TRUE(lock.TryLockFromAudio());
    std::thread waiter([&] { lock.LockFromUI(); });
    // Waits until the other thread has announced its request. Without this the audio side could
    // release and retake the lock before the request exists, and the check below would depend on
    // timing.
    while (!lock.IsRequested())
    {
        std::this_thread::yield();
    }
    lock.UnlockFromAudio();
    // Holds whichever way the threads run: either the request is still pending or the waiter
    // already has the lock.
    EXPECT_FALSE(lock.TryLockFromAudio());
    // After the join the waiter is known to have the lock, so the value can be checked.
    waiter.join();
    EXPECT_EQ(lock.GetValue(), SlotLock::kOther);
    lock.UnlockFromAudio();
    EXPECT_EQ(lock.GetValue(), SlotLock::kOther) << "the audio side never frees a non-audio hold";
    lock.UnlockFromUI();
    // The request ended when it was granted, so the audio side is admitted again.
    EXPECT_TRUE(lock.TryLockFromAudio());
}

TEST(PlugInsManagerTest, AMissingModuleLeavesTheSlotEmptyWithOneLogLine)
{
    // Created before the rig, so that lines logged while the rig is built are captured too.
    LogCapture capture;
    SlotsRig rig({"no_such_engine"}, false);
    EXPECT_FALSE(rig.mManager.LoadPlugInsFactories());
    EXPECT_EQ(rig.mManager.GetPlayingHandler(0), nullptr);
    EXPECT_TRUE(capture.Contains("process", LogLevel::Error, "unable to find lib: "));
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error, "could not load the engine "));
}
