// Values the engine reports reach the controller's parameters on the timer's ticks; display
// streams are handed to the parameters that name them.
#include "CException.h"
#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDesc.h"

#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kFeedbackBlock = 256;

using TestSupport::DescriptorChange;

class EngineFeedbackTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        ProcessSetup setup{kRealtime, kSample32, kFeedbackBlock, 48000.0};
        ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
        mController->setActive(true);
        mManager = mController->GetPlugInsManager();
    }

    void TearDown() override
    {
        mController->setActive(false);
        ControllerFixture::TearDown();
    }

    /** The engine parameters slot 0 reports back, read again from the descriptors. */
    void RebuildPolling()
    {
        ScopedSlotLock lock(mManager->GetSlotLock(0));
        PluginSlot& place = mManager->GetPlugInSlot(0);
        mManager->BuildPollLists(0, BaseController::kOwnInstrumentId, place.processorId,
                                 *place.handler);
    }

    /** One tick of the process-data manager's 20 ms timer. */
    void Tick()
    {
        static_cast<IProcessDataController*>(mController)->ApplyEngineParameterReports();
    }

    PlugInsManager* mManager = nullptr;
};
} // namespace

TEST_F(EngineFeedbackTest, EngineValuesReachTheParametersWithinTwoTicks)
{
    const ParamId id = Id("VcfCutoff");
    DescriptorChange listener(id);
    listener->enginelistener = true;
    listener.Commit();
    RebuildPolling();
    mController->SetParamValue(2, id, ParamValue(0.25f));
    TestSupport::RecordingListener heard;
    mController->AddParamListener(id, &heard);

    // The host automates the engine directly: only the engine knows the new value.
    TestSupport::StereoBlock block(kFeedbackBlock);
    block.mChanges.Add(id, 0, 0.75);
    ASSERT_EQ(mController->process(block.Data(kFeedbackBlock)), kResultOk);
    block.mChanges.Clear();
    EXPECT_EQ(mController->GetParamValue(id), 0.25f);

    // A tick is 20 ms of blocks; the value is there by the second tick.
    bool reached = false;
    for (int tick = 0; tick < 2 && !reached; ++tick)
    {
        for (int b = 0; b < 4; ++b)
        {
            ASSERT_EQ(mController->process(block.Data(kFeedbackBlock)), kResultOk);
        }
        Tick();
        reached = mController->GetParamValue(id) == 0.75f;
    }
    EXPECT_TRUE(reached) << mController->GetParamValue(id);

    // The engine keeps reporting the same value: one change, not one per tick.
    for (int tick = 0; tick < 5; ++tick)
    {
        for (int b = 0; b < 4; ++b)
        {
            mController->process(block.Data(kFeedbackBlock));
        }
        Tick();
    }
    size_t fromEngine = 0;
    for (const auto& entry : heard.mHeard)
    {
        fromEngine += entry.source == 3 ? 1 : 0;
    }
    EXPECT_EQ(fromEngine, 1u);
    mController->RemoveParamListener(id, &heard);
}

TEST_F(EngineFeedbackTest, StreamsAreHandedToTheParametersThatNameThem)
{
    const ParamId target = Id("MacroAssignedParamIdChanged"); // 8 data bytes
    const ParamId second = Id("__Macro1_Name");
    DescriptorChange first(target);
    first->stream = 1;
    first.Commit();
    ProcessDataManager& queues = *mController->GetProcessDataManager();
    queues.SetFeedbackStreamCount(0, 2, 48000.0f);

    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    const auto view = mController->GetParamDataView(target);
    ASSERT_EQ(view.mSize, 8u);
    uint64_t address = 0;
    std::memcpy(&address, view.mData, sizeof(address));
    EXPECT_EQ(address, reinterpret_cast<uint64_t>(queues.GetFeedbackStreams(0)[1].get()));

    mController->UnbindSlotStreams(BaseController::kOwnInstrumentId, 0);
    std::memcpy(&address, mController->GetParamDataView(target).mData, sizeof(address));
    EXPECT_EQ(address, 0u);

    // Two parameters naming one stream is a description error.
    DescriptorChange duplicate(second);
    duplicate->stream = 1;
    duplicate.Commit();
    EXPECT_THROW(mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0), CException);
    // setupProcessing reports it and goes on.
    ProcessSetup setup{kRealtime, kSample32, kFeedbackBlock, 44100.0};
    EXPECT_EQ(mController->setupProcessing(setup), kResultOk);
    EXPECT_TRUE(
        mCapture.Contains("parameters", LogLevel::Error,
                          "Multiple streams define the same id for their \"stream\" attribute."));
}

TEST_F(EngineFeedbackTest, TheStreamOfAParameterIsAnsweredOnlyWhileTheParameterHoldsIt)
{
    const ParamId target = Id("MacroAssignedParamIdChanged");
    ProcessDataManager& queues = *mController->GetProcessDataManager();
    queues.SetFeedbackStreamCount(0, 2, 48000.0f);
    const auto& streams = queues.GetFeedbackStreams(0);
    const auto write = [&](uint64_t address)
    { mController->SetParamValue(2, target, ParamValue(&address, sizeof(address))); };
    write(reinterpret_cast<uint64_t>(streams[1].get()));
    EXPECT_EQ(mController->FindFeedbackStream(target), nullptr)
        << "the address of a stream in a parameter whose description names none";

    DescriptorChange first(target);
    first->stream = 1;
    first.Commit();
    write(0);
    EXPECT_EQ(mController->FindFeedbackStream(target), nullptr) << "not bound yet";
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    EXPECT_EQ(mController->FindFeedbackStream(target), streams[1].get());

    // Bytes from a preset, a host state or a wrong GUI binding are never taken as a stream.
    for (const uint64_t other :
         {reinterpret_cast<uint64_t>(streams[0].get()), uint64_t{0x0000DEADBEEF0000}, uint64_t{1}})
    {
        write(other);
        EXPECT_EQ(mController->FindFeedbackStream(target), nullptr) << other;
    }
    const uint8_t shortValue[4] = {1, 2, 3, 4};
    mController->SetParamValue(2, target, ParamValue(shortValue, sizeof(shortValue)));
    EXPECT_EQ(mController->FindFeedbackStream(target), nullptr) << "shorter than 8 bytes";

    // An engine with fewer streams: the old one is gone, and binding writes 0, not its address.
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    ASSERT_NE(mController->FindFeedbackStream(target), nullptr);
    queues.SetFeedbackStreamCount(0, 1, 48000.0f);
    EXPECT_EQ(mController->FindFeedbackStream(target), nullptr);
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    uint64_t address = 1;
    const auto view = mController->GetParamDataView(target);
    ASSERT_EQ(view.mSize, 8u);
    std::memcpy(&address, view.mData, sizeof(address));
    EXPECT_EQ(address, 0u);
}

TEST_F(EngineFeedbackTest, RebindingBindsEverySlotThatHoldsAProcessor)
{
    EXPECT_TRUE(mController->RebindSlotParameters(0));
    EXPECT_TRUE(mController->RebindSlotParameters(1)) << "an empty slot binds nothing";
}
} // namespace Kestavo::ZuzevuvEda
