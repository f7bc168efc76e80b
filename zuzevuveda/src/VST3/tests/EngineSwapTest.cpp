// Exchanging a slot's engine from the message thread: at once while the host does not process;
// at a block boundary, with the fade of the slot, while another thread processes; the outgoing
// engine released to the cache or the collector, never on the audio thread. Meant for the tsan
// preset as much as for the others.
#include "AllocationCounter.h"
#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PluginGC.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "VST3/BaseControllerTestAccess.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kSwapBlock = 256;
/** What a host's output buffer holds before a block: never part of the sound. */
constexpr float kLeftByHost = 0.5f;

class EngineSwapTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        ProcessSetup setup{kRealtime, kSample32, kSwapBlock, 48000.0};
        ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
        mController->setActive(true);
        mManager = mController->GetPlugInsManager();
        ASSERT_NE(mManager, nullptr);
    }

    void TearDown() override
    {
        mController->setActive(false);
        ControllerFixture::TearDown();
    }

    /** A second engine of slot 0's processor, bound and ready in the prepared place. */
    PlugInHandler* Prepare()
    {
        ScopedSlotLock lock(mManager->GetSlotLock(0));
        const int32_t processor = mManager->GetPlugInSlot(0).processorId;
        PluginSlot& prepared = mManager->GetPreloadedPlugInSlot(0);
        EXPECT_TRUE(mManager->PutProcessorInstanceInSlot(prepared, processor,
                                                         BaseController::kOwnInstrumentId));
        EXPECT_TRUE(mManager->BindVst3AndEngineParameters(prepared, false, 0,
                                                          BaseController::kOwnInstrumentId));
        return prepared.handler.get();
    }

    PlugInHandler* Playing()
    {
        ScopedSlotLock lock(mManager->GetSlotLock(0));
        return mManager->GetPlugInSlot(0).handler.get();
    }

    PlugInsManager* mManager = nullptr;
};
} // namespace

TEST_F(EngineSwapTest, WithoutProcessingTheExchangeIsDoneAtOnce)
{
    PlugInHandler* prepared = Prepare();
    ASSERT_NE(prepared, nullptr);
    mController->TakeProcessCalled();
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, true);
    const auto start = std::chrono::steady_clock::now();
    mController->SwapSlotEngine(0, BaseController::kOwnInstrumentId, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(Playing(), prepared);
    EXPECT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 0);
    EXPECT_EQ(mController->GetSlotTransition(0).mCurrentProcessorId,
              BaseController::kOwnInstrumentId);
    EXPECT_FALSE(mCapture.Contains("Timeout before end of engine swap"));

    // A slot whose engine-changed flag is clear is left alone.
    Prepare();
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, false);
    mController->SwapSlotEngine(0, BaseController::kOwnInstrumentId, 0);
    EXPECT_EQ(Playing(), prepared);
}

TEST_F(EngineSwapTest, WhileAnotherThreadProcessesTheSwapTakesABlockBoundaryAndFades)
{
    mManager->SetTransitionKind(2); // both engines sound while the outgoing one fades
    PlugInHandler* prepared = Prepare();
    PlugInHandler* old = Playing();
    const size_t keptBefore =
        mManager->GetCachedEngineCount() + mManager->GetCollector().GetDestroyedCount();

    constexpr size_t kMaxBlocks = 4000;
    std::vector<float> output(kMaxBlocks * kSwapBlock, 0.0f);
    std::atomic<size_t> blocks{0};
    std::atomic<size_t> failures{0};
    std::atomic<bool> stop{false};
    std::atomic<size_t> releaseAt{kMaxBlocks};
    std::thread audio(
        [&]
        {
            TestSupport::StereoBlock block(kSwapBlock);
            while (!stop.load() && blocks.load() < kMaxBlocks)
            {
                block.mEvents.mEvents.clear();
                for (const int16_t pitch : {55, 60, 64})
                {
                    if (blocks.load() == 0)
                    {
                        block.mEvents.NoteOn(pitch);
                    }
                    else if (blocks.load() == releaseAt.load())
                    {
                        block.mEvents.NoteOff(pitch);
                    }
                }
                if (mController->process(block.Data(kSwapBlock)) != kResultOk)
                {
                    ++failures;
                }
                std::copy_n(block.mLeft.begin(), kSwapBlock,
                            output.begin() +
                                static_cast<std::ptrdiff_t>(blocks.load() * kSwapBlock));
                blocks.fetch_add(1);
                // About real time, so the message thread sees the blocks go by.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    while (blocks.load() < 200)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const size_t swapBlock = blocks.load();
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, true);
    mController->SwapSlotEngine(0, BaseController::kOwnInstrumentId, 0);
    // (A loaded machine may take longer than the wait: the request is then taken up later.)
    // Both engines sound until the notes are released; then the outgoing one fades out.
    while (blocks.load() < swapBlock + 60)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const size_t released = blocks.load() + 1;
    releaseAt.store(released);

    // The message thread's timer releases the outgoing engine once it faded out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mController->GetSlotTransition(0).mSwapState.load() != 0 &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mController->ReleaseSwappedEngines();
    }
    const size_t endBlock = std::min(blocks.load() + 20, kMaxBlocks);
    while (blocks.load() < endBlock)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop.store(true);
    audio.join();

    EXPECT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 0);
    EXPECT_EQ(failures.load(), 0u);
    EXPECT_EQ(Playing(), prepared);
    EXPECT_NE(Playing(), old);
    {
        ScopedSlotLock lock(mManager->GetOutgoingLock(0));
        EXPECT_FALSE(mManager->GetOutgoingPlugInSlot(0).HasEngine());
    }
    EXPECT_EQ(mManager->GetCachedEngineCount() + mManager->GetCollector().GetDestroyedCount(),
              keptBefore + 1);

    // No click beyond the fade: the largest step between samples after the swap stays in the
    // range of the steps before it (both engines sound together for a while), and no block is
    // silent while the notes are held.
    const size_t settled = 100 * kSwapBlock;
    const size_t swapAt = swapBlock * kSwapBlock;
    const size_t end = released * kSwapBlock;
    ASSERT_GT(end, swapAt + 10 * kSwapBlock);
    float stepBefore = 0.0f;
    for (size_t i = settled + 1; i < swapAt; ++i)
    {
        stepBefore = std::max(stepBefore, std::fabs(output[i] - output[i - 1]));
    }
    float stepAfter = 0.0f;
    for (size_t i = swapAt; i < end; ++i)
    {
        stepAfter = std::max(stepAfter, std::fabs(output[i] - output[i - 1]));
    }
    EXPECT_GT(stepBefore, 0.0f);
    EXPECT_LE(stepAfter, stepBefore * 3.0f + 1e-3f);
    for (size_t b = swapBlock; b < released; ++b)
    {
        std::vector<float> one(output.begin() + static_cast<std::ptrdiff_t>(b * kSwapBlock),
                               output.begin() + static_cast<std::ptrdiff_t>((b + 1) * kSwapBlock));
        EXPECT_GT(TestSupport::Rms(one, 0, one.size()), 0.0) << "block " << b;
    }
}

TEST_F(EngineSwapTest, ARareHostTimesOutAndTheSwapCompletesLater)
{
    mManager->SetTransitionKind(2);
    Prepare();
    TestSupport::StereoBlock block(kSwapBlock);
    ASSERT_EQ(mController->process(block.Data(kSwapBlock)), kResultOk); // marks the host processing
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, true);
    mController->SwapSlotEngine(0, BaseController::kOwnInstrumentId, 0);
    EXPECT_TRUE(
        mCapture.Contains("internal", LogLevel::Error, "Timeout before end of engine swap"));
    EXPECT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 1);

    // The next block takes the request up; blocks and the release timer finish it.
    for (int i = 0; i < 2000 && mController->GetSlotTransition(0).mSwapState.load() != 0; ++i)
    {
        ASSERT_EQ(mController->process(block.Data(kSwapBlock)), kResultOk);
        mController->ReleaseSwappedEngines();
    }
    EXPECT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 0);
}

TEST_F(EngineSwapTest, AFadeOutWaitsForTheAudioThreadOrGivesUp)
{
    // No processing since the last question: nothing to wait for.
    mController->TakeProcessCalled();
    mController->FadeOutSlotAndWait(0);
    EXPECT_EQ(mController->GetSlotTransition(0).mFadeState.load(), 0);

    // A host that stops after one block: the request stays and the wait ends after 100 ms.
    TestSupport::StereoBlock block(kSwapBlock);
    mController->process(block.Data(kSwapBlock));
    const auto start = std::chrono::steady_clock::now();
    mController->FadeOutSlotAndWait(0);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    EXPECT_EQ(mController->GetSlotTransition(0).mFadeState.load(), 1);
    // Blocks fade the slot out (5 ms) and mark it faded.
    for (int i = 0; i < 20; ++i)
    {
        mController->process(block.Data(kSwapBlock));
    }
    EXPECT_EQ(mController->GetSlotTransition(0).mFadeState.load(), 3);
}

TEST_F(EngineSwapTest, LockingSlotZeroLocksEverySlotAndReReadsMultiCore)
{
    mController->LockSlotsFromUI(true, 0);
    EXPECT_EQ(mManager->GetSlotLock(0).GetValue(), SlotLock::kOther);
    TestSupport::StereoBlock block(kSwapBlock);
    EXPECT_EQ(mController->process(block.Data(kSwapBlock)), kResultOk)
        << "a locked slot is skipped";
    const auto multiCore = mController->GetMandatoryParamId(18, 0);
    if (multiCore)
    {
        mController->SetParamValue(2, *multiCore, ParamValue(1.0f));
    }
    mController->LockSlotsFromUI(false, 0);
    EXPECT_EQ(mManager->GetSlotLock(0).GetValue(), SlotLock::kFree);
    EXPECT_EQ(mController->IsMultiCoreEnabled(), multiCore.has_value());
}

namespace
{
/** The current sound under another name and cutoff: a preset as a host state would bring it. */
JuceKestavoLib::PresetData PresetOf(TestSupport::TestController& controller,
                                    const std::string& name, float cutoff)
{
    JuceKestavoLib::PresetData preset = controller.CaptureSlotState(0);
    preset.id.name = name;
    preset.id.pack = "Tests";
    preset.parameters["VcfCutoff"] = cutoff;
    return preset;
}

size_t KeptEngines(PlugInsManager& manager)
{
    return manager.GetCachedEngineCount() + manager.GetCollector().GetDestroyedCount();
}
} // namespace

TEST_F(EngineSwapTest, WithoutATransitionKindALoadKeepsTheEngineAndOnlyWaitsForTheFade)
{
    mManager->SetTransitionKind(0);
    PlugInHandler* old = Playing();
    TestSupport::StereoBlock block(kSwapBlock);
    ASSERT_EQ(mController->process(block.Data(kSwapBlock)), kResultOk); // the host processes
    ASSERT_TRUE(
        mController->GetPresetManager()->RequestPresetLoad(PresetOf(*mController, "Kind0", 0.7f)));
    EXPECT_EQ(Playing(), old);
    // The fade was asked for (no block answered it here) and set back after the commit.
    EXPECT_EQ(mController->GetSlotTransition(0).mFadeState.load(), 0);
    EXPECT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 0);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.7f);
}

TEST_F(EngineSwapTest, WithAKindButNoBlockSinceTheLastLoadNothingIsExchangedNorDiscarded)
{
    mManager->SetTransitionKind(2);
    PlugInHandler* old = Playing();
    PlugInHandler* prepared = Prepare();
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, true);
    mController->TakeProcessCalled();
    const size_t kept = KeptEngines(*mManager);
    ASSERT_TRUE(
        mController->GetPresetManager()->RequestPresetLoad(PresetOf(*mController, "Idle", 0.6f)));
    EXPECT_EQ(Playing(), old);
    {
        ScopedSlotLock lock(mManager->GetSlotLock(0));
        EXPECT_EQ(mManager->GetPreloadedPlugInSlot(0).handler.get(), prepared);
    }
    EXPECT_EQ(KeptEngines(*mManager), kept);
    EXPECT_EQ(mController->GetSlotTransition(0).mFadeState.load(), 0);
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, false);
}

TEST_F(EngineSwapTest, ARequestOnTheMessageThreadDiscardsThePreparedEngineFirst)
{
    mManager->SetTransitionKind(2);
    PlugInHandler* old = Playing();
    ASSERT_NE(Prepare(), nullptr);
    const size_t kept = KeptEngines(*mManager);
    TestSupport::StereoBlock block(kSwapBlock);
    ASSERT_EQ(mController->process(block.Data(kSwapBlock)), kResultOk);
    ASSERT_TRUE(mController->GetPresetManager()->RequestPresetLoad(
        PresetOf(*mController, "Discard", 0.4f)));
    EXPECT_EQ(Playing(), old);
    {
        ScopedSlotLock lock(mManager->GetSlotLock(0));
        EXPECT_FALSE(mManager->GetPreloadedPlugInSlot(0).HasEngine());
    }
    EXPECT_EQ(KeptEngines(*mManager), kept + 1) << "to the cache or the collector, once";
    EXPECT_EQ(mController->GetSlotTransition(0).mFadeState.load(), 0);
}

TEST_F(EngineSwapTest, ALoadFromAnotherThreadExchangesTheEngineAtABlockBoundaryWithoutAClick)
{
    mManager->SetTransitionKind(2);
    PlugInHandler* old = Playing();
    // What the loader prepares for the preset: a second engine in the prepared place.
    PlugInHandler* prepared = Prepare();
    BaseControllerTestAccess::SetSlotEngineChanged(*mController, 0, true);
    const size_t kept = KeptEngines(*mManager);

    constexpr size_t kMaxBlocks = 4000;
    std::vector<float> output(kMaxBlocks * kSwapBlock, 0.0f);
    std::atomic<size_t> blocks{0};
    std::atomic<size_t> failures{0};
    std::atomic<bool> stop{false};
    std::atomic<size_t> releaseAt{kMaxBlocks};
    long allocations = -1; // on the audio thread from the settled blocks on
    std::thread audio(
        [&]
        {
            TestSupport::StereoBlock block(kSwapBlock);
            std::optional<Kestavo::TestSupport::AllocationCounter> counter;
            while (!stop.load() && blocks.load() < kMaxBlocks)
            {
                if (blocks.load() == 100)
                {
                    counter.emplace();
                }
                block.mEvents.mEvents.clear();
                for (const int16_t pitch : {55, 60, 64})
                {
                    if (blocks.load() == 0)
                    {
                        block.mEvents.NoteOn(pitch);
                    }
                    else if (blocks.load() == releaseAt.load())
                    {
                        block.mEvents.NoteOff(pitch);
                    }
                }
                // A host hands buffers holding anything: every frame is the plug-in's to write.
                std::fill(block.mLeft.begin(), block.mLeft.end(), kLeftByHost);
                std::fill(block.mRight.begin(), block.mRight.end(), kLeftByHost);
                if (mController->process(block.Data(kSwapBlock)) != kResultOk)
                {
                    ++failures;
                }
                std::copy_n(block.mLeft.begin(), kSwapBlock,
                            output.begin() +
                                static_cast<std::ptrdiff_t>(blocks.load() * kSwapBlock));
                blocks.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            allocations = counter.has_value() ? counter->Count() : -1;
        });
    while (blocks.load() < 200)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const size_t loadBlock = blocks.load();

    // A host state from another thread: the message thread runs the completion.
    JuceKestavoLib::IPresetManager* presets = mController->GetPresetManager();
    const JuceKestavoLib::PresetData preset = PresetOf(*mController, "Smooth", 0.5f);
    mAccess.reset();
    bool accepted = false;
    std::thread host([&] { accepted = presets->RequestPresetLoad(preset); });
    host.join();
    const auto current = [&]
    {
        const ScopedMessageThreadAccess access;
        const JuceKestavoLib::PresetData* now = presets->GetCurrentPreset();
        return now != nullptr && now->id.name == "Smooth";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!current() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(current());
    // The message thread holds the slot for a few blocks of the exchange, as the preset's
    // commit does at times: the new engine misses them and the old one plays on alone.
    while (mController->GetSlotTransition(0).mSwapState.load() == 1 &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 2);
    {
        ScopedSlotLock busy(mManager->GetSlotLock(0));
        const size_t busyTo = blocks.load() + 3;
        while (blocks.load() < busyTo && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Both engines sound while the chord holds; once released, the outgoing one fades out.
    mAccess.reset();
    const size_t heldTo = blocks.load() + 60;
    while (blocks.load() < heldTo)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    const size_t released = blocks.load() + 1;
    releaseAt.store(released);
    while (mController->GetSlotTransition(0).mSwapState.load() != 0 &&
           std::chrono::steady_clock::now() < deadline)
    {
        mAccess.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        mController->ReleaseSwappedEngines();
    }
    const size_t endBlock = std::min(blocks.load() + 100, kMaxBlocks);
    mAccess.reset();
    while (blocks.load() < endBlock)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    stop.store(true);
    audio.join();

    EXPECT_EQ(failures.load(), 0u);
    EXPECT_EQ(allocations, 0) << "the audio thread allocates nor frees through the exchange";
    EXPECT_EQ(Playing(), prepared);
    EXPECT_NE(Playing(), old);
    EXPECT_EQ(mController->GetSlotTransition(0).mSwapState.load(), 0);
    EXPECT_EQ(KeptEngines(*mManager), kept + 1) << "the outgoing engine, once, never freed here";

    // No click: the largest step after the load stays in the range of the steps before it.
    const size_t settled = 100 * kSwapBlock;
    const size_t loadAt = loadBlock * kSwapBlock;
    const size_t end = released * kSwapBlock;
    float stepBefore = 0.0f;
    for (size_t i = settled + 1; i < loadAt; ++i)
    {
        stepBefore = std::max(stepBefore, std::fabs(output[i] - output[i - 1]));
    }
    float stepAfter = 0.0f;
    for (size_t i = loadAt; i < end; ++i)
    {
        stepAfter = std::max(stepAfter, std::fabs(output[i] - output[i - 1]));
    }
    EXPECT_GT(stepBefore, 0.0f);
    EXPECT_LE(stepAfter, stepBefore * 3.0f + 1e-3f);
    // A click between blocks (a block not written, written twice or from another engine) bends
    // the curve at a block boundary: the second difference across every boundary after the
    // load stays in the range of the second differences within blocks.
    float bendWithin = 0.0f;
    float bendAtBoundaries = 0.0f;
    size_t worstBoundary = 0;
    for (size_t i = settled + 2; i < end; ++i)
    {
        const float bend = std::fabs(output[i] - 2.0f * output[i - 1] + output[i - 2]);
        if (i % kSwapBlock >= 2)
        {
            bendWithin = std::max(bendWithin, bend);
        }
        else if (i >= loadAt && bend > bendAtBoundaries)
        {
            bendAtBoundaries = bend;
            worstBoundary = i / kSwapBlock;
        }
    }
    EXPECT_GT(bendWithin, 0.0f);
    EXPECT_LE(bendAtBoundaries, bendWithin * 2.0f) << "at the start of block " << worstBoundary;
}
} // namespace Kestavo::ZuzevuvEda
