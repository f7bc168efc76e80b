// The rings between the editor and the engine: pushes from the editor, reports from the engine
// delivered by the timer.

#include "AllocationCounter.h"
#include "CLog.h"
#include "DescriptionRig.h"
#include "LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

using namespace Kestavo;
using namespace Kestavo::HostTest;
using namespace Kestavo::Processor;
using Kestavo::TestSupport::LogCapture;

namespace
{
class ProcessDataManagerTest : public DescriptionRig
{
};

} // namespace

TEST_F(ProcessDataManagerTest, NoteParametersBecomeNotesOfTheirSlots)
{
    const ParamId note60 = Id("KeyboardNote1") + 60;

    struct Row
    {
        float mValue;
        std::uint8_t mStatus;
        std::uint8_t mVelocity;
    };

    for (const Row& row : {Row{1.0f, 0x90, 127}, Row{0.0f, 0x80, 0}, Row{0.5f, 0x90, 63}})
    {
        ASSERT_TRUE(
            mManager.PushParamDataToProcessorFromUIThread(note60, &row.mValue, sizeof(float)));
        // A note of slot 0 reaches the note ring of every slot.
        for (std::uint32_t slot = 0; slot < ProcessDataManager::kSlotCount; ++slot)
        {
            MidiEventRecord event{};
            ASSERT_TRUE(mManager.GetSlotQueues(slot).mMidiInputQueue.Pop(event)) << slot;
            EXPECT_EQ(event.mStatus, row.mStatus);
            EXPECT_EQ(event.mData1, 60);
            EXPECT_EQ(event.mData2, row.mVelocity);
            EXPECT_EQ(event.mKind, kMidiEventKindChannel);
        }
    }
}

TEST_F(ProcessDataManagerTest, BeforeProcessingStartsValuesReachTheEngineAtOnce)
{
    mController.mProcessingStarted = false;
    const float value = 0.25f;
    ASSERT_TRUE(
        mManager.PushParamDataToProcessorFromUIThread(Id("MasterVol"), &value, sizeof(value)));
    EXPECT_TRUE(mManager.GetSlotQueues(0).mParamInputQueue.IsEmpty());
    float engineValue = -1.0f;
    ASSERT_TRUE(mHandler->GetParameter(EngineIndex("MasterVol"), &engineValue));
    EXPECT_FLOAT_EQ(engineValue, 0.25f);
}

// While no block drains the slot the ring fills; the push after it is refused, and the values
// before it reach the engine in order once blocks run again.
TEST_F(ProcessDataManagerTest, FullValueRingRefusesThePushAndLosesNothingBeforeIt)
{
    const ParamId volume = Id("MasterVol");
    for (int i = 0; i < 16384; ++i)
    {
        const float value = static_cast<float>(i) / 16384.0f;
        ASSERT_TRUE(mManager.PushParamDataToProcessorFromUIThread(volume, &value, sizeof(value)));
    }
    LogCapture capture;
    const float last = 1.0f;
    EXPECT_FALSE(mManager.PushParamDataToProcessorFromUIThread(volume, &last, sizeof(last)));
    EXPECT_TRUE(capture.Contains(
        "message", LogLevel::Error,
        "Kestavo::ZuzevuvEda::ProcessDataManager::PushParamDataToProcessorFromUIThread Push "
        "failed in mParamInputQueue for param MasterVol"));

    int received = 0;
    for (int block = 0; block < 3; ++block)
    {
        ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
        for (std::int32_t i = 0; i < mRecord.mInputParameterChangeCount; ++i)
        {
            ASSERT_FLOAT_EQ(mRecord.mInputParameterChanges[i].mValue,
                            static_cast<float>(received++) / 16384.0f);
        }
    }
    EXPECT_EQ(received, 16384);
}

// "GUI Size" is the editor's own and the host type is told to no engine: neither goes anywhere,
// and neither is a failure, before processing starts or after. A macro, which the engine does
// not have either, is set on no engine before processing starts (the audio side applies what it
// drives once blocks run).
TEST_F(ProcessDataManagerTest, ParametersNoEngineHasAreNotPushed)
{
    const float value = 1.0f;
    LogCapture capture;
    for (const bool started : {false, true})
    {
        mController.mProcessingStarted = started;
        for (const char* name : {"GUI Size", "PluginHostType"})
        {
            EXPECT_TRUE(
                mManager.PushParamDataToProcessorFromUIThread(Id(name), &value, sizeof(value)))
                << name << " " << started;
        }
        EXPECT_TRUE(mManager.GetSlotQueues(0).mParamInputQueue.IsEmpty()) << started;
    }
    mController.mProcessingStarted = false;
    for (const char* name : {"__Macro1", "__Macro4"})
    {
        EXPECT_TRUE(mManager.PushParamDataToProcessorFromUIThread(Id(name), &value, sizeof(value)))
            << name;
    }
    EXPECT_TRUE(mManager.GetSlotQueues(0).mParamInputQueue.IsEmpty());
    LogCapture::FlushRealtime();
    for (const auto& line : capture.Lines())
    {
        EXPECT_LT(line.mLevel, LogLevel::Error) << line.mText;
    }
}

TEST_F(ProcessDataManagerTest, PushesForUnknownIdsAreRefused)
{
    const float value = 0.5f;
    LogCapture capture;
    EXPECT_FALSE(
        mManager.PushParamDataToProcessorFromUIThread(MakeVstParamId(1, 3), &value, sizeof(value)));
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error, "out of range param id 1000003"));
    EXPECT_FALSE(mManager.PushParamDataToProcessorFromUIThread(static_cast<ParamId>(-1), &value,
                                                               sizeof(value)));
}

// Data blocks the engine reports are copied into the slot's arena on the audio thread and handed
// to the controller by the timer, at most 514 per tick; what finds no room is dropped, counted
// and reported.
TEST_F(ProcessDataManagerTest, EngineDataReachesTheControllerThroughTheTimer)
{
    const std::uint32_t engineIndex = EngineIndex("MasterVol");
    std::vector<ParameterDataRecord> reported(512);
    std::vector<std::uint64_t> payload(512);
    for (std::size_t i = 0; i < reported.size(); ++i)
    {
        payload[i] = i;
        reported[i] =
            ParameterDataRecord{engineIndex, 0, {0, 0, 0}, sizeof(std::uint64_t), &payload[i]};
    }
    mRecord.mOutputData = reported.data();
    mRecord.mOutputDataCount = 512;
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    EXPECT_EQ(mRecord.mOutputDataCount, 0);
    EXPECT_EQ(mManager.GetDroppedOutputMessages(0), 0u);

    // A full ring: the next block's report is dropped and counted.
    mRecord.mOutputData = reported.data();
    mRecord.mOutputDataCount = 1;
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    EXPECT_EQ(mManager.GetDroppedOutputMessages(0), 1u);

    LogCapture capture;
    mManager.timerCallback();
    ASSERT_EQ(mController.mReceived.size(), 512u);
    for (std::size_t i = 0; i < 512; ++i)
    {
        const auto& received = mController.mReceived[i];
        EXPECT_EQ(received.mId, Id("MasterVol"));
        EXPECT_EQ(received.mSource, 3);
        ASSERT_EQ(received.mValue.GetSize(), sizeof(std::uint64_t));
        std::uint64_t value = 0;
        std::memcpy(&value, received.mValue.GetData(), sizeof(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(capture.Contains("too many messages pushed on mMessageOutputQueue"));
    EXPECT_TRUE(capture.Contains("process", LogLevel::Error,
                                 "overflow too many output messages: 1 engine data messages"));
    EXPECT_EQ(mManager.GetSlotQueues(0).mMessageOutputQueue.GetArena().GetReadPosition(),
              mManager.GetSlotQueues(0).mMessageOutputQueue.GetArena().GetWritePosition());
}

// When the value ring back to the controller fills, the rest of the block's changes wait in the
// record and nothing more is pushed until the timer has drained the slot.
TEST_F(ProcessDataManagerTest, FullOutputRingKeepsTheRestInTheRecord)
{
    const std::uint32_t engineIndex = EngineIndex("MasterVol");
    const auto fill = [&](std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            mRecord.mOutputParameterChanges[i] = ParameterChange{engineIndex, 0, 0.5f};
        }
        mRecord.mOutputParameterChangeCount = count;
    };
    fill(4000);
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    EXPECT_FALSE(mManager.IsOutputOverflowing(0));
    fill(200);
    LogCapture capture;
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    LogCapture::FlushRealtime();
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "No more space available in the parameter output queue"));
    EXPECT_TRUE(mManager.IsOutputOverflowing(0));
    EXPECT_EQ(mRecord.mOutputParameterChangeCount, 104);

    mManager.timerCallback(); // 514 values delivered, the flag cleared
    EXPECT_EQ(mController.mReceived.size(), 514u);
    EXPECT_FALSE(mManager.IsOutputOverflowing(0));
    ASSERT_TRUE(mManager.TearDownKestavoProcessData(mRecord, mHost, 0, *mHandler, true));
    EXPECT_EQ(mRecord.mOutputParameterChangeCount, 0);
}

// Driven by JUCE, the manager keeps the message manager alive while it lives: the first one makes
// it, the last one shuts JUCE down.
TEST_F(ProcessDataManagerTest, ValueMirrorsAreMadeOnceAndKeptWhenTheSlotIsSetUpAgain)
{
    const ParamId id = Id("MasterVol");
    mManager.SetMirror(id, 0.25f);
    const std::size_t mirrorBytes =
        FindInstrumentParamDesc(kInstrument)->GetVstParamCount() * sizeof(float);
    {
        TestSupport::AllocationCounter counter;
        mManager.SetUpSlot(0);
        EXPECT_LT(counter.Largest(), mirrorBytes) << "no new mirror";
    }
    // Filled again from the controller's values.
    EXPECT_EQ(mManager.GetMirror(id), 0.0f);
    mManager.SetMirror(id, 0.5f);
    EXPECT_EQ(mManager.GetMirror(id), 0.5f);
}

struct RestCase
{
    bool mEditor;
    int mRestPeriodMs;
};

class ProcessDataManagerRestTest : public ProcessDataManagerTest,
                                   public ::testing::WithParamInterface<RestCase>
{
};

TEST_P(ProcessDataManagerRestTest, AfterASecondWithoutReportsTheTimerRests)
{
    struct Controller : DescriptionController
    {
        bool mEditor = false;

        bool HasEditor() const override { return mEditor; }
    } controller;

    controller.mEditor = GetParam().mEditor;
    ProcessDataManager manager(ProcessDataManager::TimerMode::Juce);
    manager.SetUp(&controller, &mSlots);
    EXPECT_EQ(manager.GetTimerPeriodMs(), ProcessDataManager::kTimerPeriodMs);
    for (int tick = 1; tick < ProcessDataManager::kTicksBeforeRest; ++tick)
    {
        manager.timerCallback();
    }
    EXPECT_EQ(manager.GetTimerPeriodMs(), ProcessDataManager::kTimerPeriodMs);
    manager.timerCallback();
    EXPECT_EQ(manager.GetTimerPeriodMs(), GetParam().mRestPeriodMs);
}

INSTANTIATE_TEST_SUITE_P(
    EditorOrNot, ProcessDataManagerRestTest,
    ::testing::Values(RestCase{false, ProcessDataManager::kRestPeriodMs},
                      // An open editor's meters follow the first sound within 50 ms.
                      RestCase{true, ProcessDataManager::kEditorRestPeriodMs}));

TEST(ProcessDataManagerTimerTest, JuceTimerHoldsTheMessageManager)
{
    const bool before = juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    {
        ProcessDataManager first;
        ProcessDataManager second;
        EXPECT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    }
    if (!before)
    {
        EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    }
}
