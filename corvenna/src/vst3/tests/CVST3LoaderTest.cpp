// The wrapper's VST3 host against a recording plug-in of the tests' own: construction and
// teardown, the parameter scan and rings, process setup, transport, gestures, restart requests,
// MIDI and the controller ring.
#include "AllocationCounter.h"
#include "CFakeHostVST3.h"
#include "Corvenna_Parameters.h"
#include "LockCounter.h"
#include "LogCapture.h"
#include "MirroringParameters.h"
#include "ParameterChangeTransfer.h"
#include "RecordingPlugin.h"
#include "Vst3TestContext.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace Kestavo::Corvenna
{
namespace
{
using namespace Steinberg;
using Vst3Test::RecordingFactory;
using Vst3Test::RecordingPlugin;

Vst::ParameterInfo Parameter(Vst::ParamID id, int32 flags, int32 steps = 0)
{
    Vst::ParameterInfo info{};
    info.id = id;
    info.flags = flags;
    info.stepCount = steps;
    info.title[0] = 'P';
    return info;
}

class RecordedHost : public testing::Test
{
protected:
    /** Parameters 0..n-1: 3 is the program change (7 steps), 17 exists for controller 1. */
    void Start(bool withController = true)
    {
        for (Vst::ParamID id = 0; id < 20; ++id)
        {
            mPlugin.mParameters.push_back(
                id == 3 ? Parameter(id, Vst::ParameterInfo::kIsProgramChange, 7)
                        : Parameter(id, Vst::ParameterInfo::kCanAutomate));
        }
        mPlugin.mMidiMap[1] = 17;
        mPlugin.mMidiMap[Vst::kPitchBend] = 18;
        mParameters = std::make_unique<Vst3Test::MirroringParameters>();
        if (withController)
        {
            mParameters->Initialize(&mController);
        }
        mHost = std::make_unique<CFakeHostVST3>(mParameters.get(), &mFactory);
        mHost->Init();
        mHost->Setup();
    }

    void TearDown() override
    {
        if (mHost)
        {
            mHost->Quit();
            mHost.reset();
        }
        if (mParameters)
        {
            mParameters->Uninitialize();
        }
    }

    void Render(Vst3Test::TestContext& context)
    {
        mHost->Process(&context.mContext);
        context.mMidi.mPackets.clear();
    }

    CVST3Loader& Loader() { return *mHost->GetLoader(); }

    RecordingPlugin mPlugin;
    RecordingFactory mFactory{mPlugin};
    Vst3Test::RecordingController mController;
    std::unique_ptr<Vst3Test::MirroringParameters> mParameters;
    std::unique_ptr<CFakeHostVST3> mHost;
};

TEST_F(RecordedHost, ConstructionStartsTheOneObjectOnceAndConnectsItToItself)
{
    Start();
    EXPECT_EQ(mFactory.mCreated, std::vector<int>{1});
    EXPECT_EQ(mHost->GetVendor(), "Recorder");
    EXPECT_EQ(mHost->GetVersion(), "1.2.3");
    EXPECT_EQ(mPlugin.mInitialised, 1);
    EXPECT_EQ(mPlugin.mHostName, "Kestavo AAX Wrapper");
    EXPECT_EQ(mPlugin.mConnectedTo, static_cast<Vst::IConnectionPoint*>(&mPlugin));
    EXPECT_EQ(mPlugin.mComponentStates, 1);
    EXPECT_NE(mPlugin.mHandler, nullptr);
    mHost->Quit();
    EXPECT_EQ(mPlugin.mTerminated, 1);
    EXPECT_EQ(mPlugin.mConnectedTo, nullptr);
    EXPECT_EQ(mPlugin.mHandler, nullptr);
    mHost.reset();
    EXPECT_EQ(mPlugin.mReferences.load(), 1u);
    EXPECT_EQ(mFactory.mReferences.load(), 1u);
}

TEST_F(RecordedHost, TheHostApplicationMakesMessagesAndAttributeLists)
{
    Start();
    Vst::IHostApplication& host = Loader();

    struct Case
    {
        const TUID& mClass;
        const TUID& mInterface;
        tresult mResult;
    };

    const Case cases[] = {
        {Vst::IMessage::iid, Vst::IMessage::iid, kResultOk},
        {Vst::IAttributeList::iid, Vst::IAttributeList::iid, kResultOk},
        {Vst::IMessage::iid, Vst::IAttributeList::iid, kResultFalse},
        {FUnknown::iid, FUnknown::iid, kResultFalse},
    };
    for (const Case& c : cases)
    {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(host.createInstance(const_cast<char*>(c.mClass), const_cast<char*>(c.mInterface),
                                      &object),
                  c.mResult);
        if (c.mResult == kResultOk)
        {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(static_cast<FUnknown*>(object)->release(), 0u);
        }
        else
        {
            EXPECT_EQ(object, nullptr);
        }
    }
}

TEST(ParameterScan, CollectsTheSpecialParameters)
{
    struct Case
    {
        const char* mName;
        std::vector<Vst::ParameterInfo> mParameters;
        int32_t mMeter;
        int32_t mBypass;
    };

    const Case cases[] = {
        {"meter", {Parameter(0, 0), Parameter(1, Vst::ParameterInfo::kIsReadOnly | 0x800)}, 1, -1},
        {"bypass", {Parameter(0, Vst::ParameterInfo::kIsBypass), Parameter(1, 0)}, -1, 0},
        {"later bypass",
         {Parameter(0, Vst::ParameterInfo::kIsBypass), Parameter(1, Vst::ParameterInfo::kIsBypass)},
         -1,
         1},
        {"program change with 0x800 is a program change",
         {Parameter(0, Vst::ParameterInfo::kIsProgramChange | 0x800), Parameter(1, 0)},
         -1,
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        RecordingPlugin plugin;
        plugin.mParameters = c.mParameters;
        RecordingFactory factory(plugin);
        Vst3Test::RecordingController controller;
        Corvenna_Parameters parameters;
        parameters.Initialize(&controller);
        {
            CFakeHostVST3 host(&parameters, &factory);
            host.Init();
            EXPECT_EQ(host.GetLoader()->GetMeterParameter(), c.mMeter);
            EXPECT_EQ(host.GetBypassParameterIndex(), c.mBypass);
            EXPECT_EQ(host.GetBypassParameterId(),
                      c.mBypass < 0 ? std::string() : std::to_string(c.mBypass));
            host.Quit();
        }
        parameters.Uninitialize();
    }
}

TEST(ParameterChangeTransferRing, PublishesOneLessThanItsCapacity)
{
    for (const int32 capacity : {0, 1, 2, 6, 40})
    {
        ParameterChangeTransfer ring;
        ring.SetMaxParameters(capacity);
        for (int32 i = 0; i < capacity + 5; ++i)
        {
            ring.addChange(static_cast<Vst::ParamID>(i), i * 0.01, i);
        }
        int32 published = 0;
        ParameterChangeTransfer::Change change;
        while (ring.getNextChange(change))
        {
            EXPECT_EQ(change.mId, static_cast<Vst::ParamID>(published));
            ++published;
        }
        EXPECT_EQ(published, capacity > 0 ? capacity - 1 : 0) << capacity;
    }
}

TEST(ParameterValueQueueRoom, TheLatestValueWinsBeyondTheRoom)
{
    ParameterChanges changes;
    changes.SetMaxParameters(1);
    int32 index = 0;
    Vst::IParamValueQueue* queue = changes.addParameterData(4, index);
    ASSERT_NE(queue, nullptr);
    for (int32 i = 0; i < ParameterValueQueue::kMaxPoints + 10; ++i)
    {
        queue->addPoint(i, i, index);
    }
    EXPECT_EQ(queue->getPointCount(), ParameterValueQueue::kMaxPoints);
    int32 offset = 0;
    Vst::ParamValue value = 0;
    queue->getPoint(ParameterValueQueue::kMaxPoints - 1, offset, value);
    EXPECT_EQ(value, ParameterValueQueue::kMaxPoints + 9);
    EXPECT_EQ(changes.addParameterData(5, index), nullptr);
}

TEST_F(RecordedHost, TheProcessorRingPublishesTwiceTheParameterCountLessOne)
{
    Start();
    const int32_t n = static_cast<int32_t>(mPlugin.mParameters.size());
    for (int32_t i = 0; i < 3 * n; ++i)
    {
        mHost->SetProcessorParameter(i % n, 0.5);
    }
    Vst3Test::TestContext context(64);
    Render(context);
    EXPECT_EQ(static_cast<int32_t>(mPlugin.mPoints.size()), 2 * n - 1);
}

TEST_F(RecordedHost, SetupAnnouncesTheModeTheRateAndTheBlock)
{
    Start();
    for (const bool offline : {true, false})
    {
        mHost->SetupProcessing(offline);
        EXPECT_EQ(mPlugin.mSetup.processMode, offline ? Vst::kOffline : Vst::kRealtime);
        EXPECT_EQ(mPlugin.mSetup.symbolicSampleSize, Vst::kSample32);
        EXPECT_EQ(mPlugin.mSetup.maxSamplesPerBlock, 256);
        EXPECT_EQ(mPlugin.mSetup.sampleRate, 48000.0);
    }
}

TEST_F(RecordedHost, WithoutAnAaxControllerTheRateIs44100)
{
    TestSupport::LogCapture log;
    Start(false);
    EXPECT_EQ(mPlugin.mSetup.sampleRate, 44100.0);
    EXPECT_TRUE(log.Contains(" Setup hard-coded to 44100"));
}

TEST_F(RecordedHost, TheTransportReachesTheProcessContext)
{
    Start();
    for (const bool playing : {false, true})
    {
        Vst3Test::TestContext context(32);
        context.mMidi.mTransport.mPlaying = playing;
        Render(context);
        const Vst::ProcessContext& time = mPlugin.mContexts.back();
        EXPECT_EQ(time.state, 0x2600u + (playing ? 2u : 0u));
        EXPECT_EQ(time.sampleRate, 48000.0);
        EXPECT_EQ(time.tempo, 120.0);
        EXPECT_EQ(time.timeSigNumerator, 3);
        EXPECT_EQ(time.timeSigDenominator, 4);
        EXPECT_EQ(time.projectTimeSamples, 4800);
        EXPECT_DOUBLE_EQ(time.projectTimeMusic, playing ? 3.0 : 2.0);
    }
}

TEST_F(RecordedHost, EditGesturesReachAaxAndTheProcessor)
{
    Start();
    CVST3Loader& loader = Loader();
    loader.beginEdit(5);
    EXPECT_FALSE(mParameters->IsForwardingHostUpdates());
    loader.performEdit(5, 0.25);
    Vst3Test::TestContext context(32);
    Render(context);
    ASSERT_EQ(mPlugin.mPoints.size(), 1u);
    EXPECT_EQ(mPlugin.mPoints[0].mId, 5u);
    EXPECT_EQ(mPlugin.mPoints[0].mValue, 0.25);
    loader.endEdit(5);
    EXPECT_TRUE(mParameters->IsForwardingHostUpdates());
    EXPECT_EQ(mController.mTouched, std::vector<std::string>{"5"});
    EXPECT_EQ(mController.mReleased, std::vector<std::string>{"5"});

    // With the ring full AAX still gets the value.
    for (int i = 0; i < 100; ++i)
    {
        mHost->SetProcessorParameter(1, 0.5);
    }
    loader.performEdit(6, 0.75);
    EXPECT_EQ(mController.mValues.back(), (std::pair<std::string, double>("6", 0.75)));
}

TEST_F(RecordedHost, RestartRequests)
{
    Start();
    CVST3Loader& loader = Loader();
    EXPECT_EQ(loader.restartComponent(1), kResultFalse);
    EXPECT_EQ(loader.restartComponent(8), kResultOk);
    EXPECT_EQ(mController.mLatency.load(), 17);
    mPlugin.mMidiMap[2] = 9;
    mPlugin.mValues[4] = 0.5;
    // The parameters object does not own this host here: values need the hosted plug-in.
    auto* host = mHost.release();
    mParameters->AdoptHostedPlugin(std::unique_ptr<IFakeHost>(host));
    ASSERT_EQ(mParameters->MirrorHostedParameters(), AAX_SUCCESS);
    mController.mValues.clear();
    EXPECT_EQ(host->GetLoader()->restartComponent(0x24), kResultOk);
    ASSERT_EQ(mController.mValues.size(), mPlugin.mParameters.size());
    EXPECT_EQ(mController.mValues[4], (std::pair<std::string, double>("4", 0.5)));
    EXPECT_EQ(host->GetLoader()->GetMidiControllerTable(0)[2], 9);
    EXPECT_EQ(host->GetLoader()->restartComponent(16), kResultOk);
    EXPECT_EQ(host->GetLoader()->restartComponent(2), kResultOk);
    mParameters->Uninitialize();
    mParameters.reset();
}

TEST_F(RecordedHost, ARestartRequestFromInsideProcessIsRefusedWithoutWaiting)
{
    Start();
    mPlugin.mRestartInProcess = true;
    Vst3Test::TestContext context(32);
    Render(context);
    EXPECT_EQ(mPlugin.mRestartResult, kResultFalse);
    mPlugin.mRestartInProcess = false;
    EXPECT_EQ(Loader().restartComponent(Vst::kIoChanged), kResultOk);
}

TEST_F(RecordedHost, NewBusesAndSetupsWhileARenderThreadPlays)
{
    Start();
    mPlugin.mRecord = false;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread render(
        [&]
        {
            Vst3Test::TestContext context(64);
            context.mMidi.Add(0, 0xB0, 1, 10);
            while (!stop.load())
            {
                mHost->Process(&context.mContext);
                blocks.fetch_add(1);
            }
        });
    while (blocks.load() < 5)
    {
        std::this_thread::yield();
    }
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ(Loader().restartComponent(Vst::kIoChanged | Vst::kMidiCCAssignmentChanged),
                  kResultOk);
        mHost->SetupProcessing(i % 2 == 0);
        mHost->SetProcessorParameter(i % 20, 0.5);
        mHost->SetControllerParameter(i % 20, 0.5);
        mHost->OnTimer();
    }
    stop.store(true);
    render.join();
}

TEST_F(RecordedHost, AStateLoadDropsTheChangesQueuedForTheNextBlock)
{
    Start();
    mHost->SetProcessorParameter(2, 0.5);
    Loader().RaiseStateSet();
    Vst3Test::TestContext context(32);
    Render(context);
    EXPECT_TRUE(mPlugin.mPoints.empty());
    mHost->SetProcessorParameter(2, 0.5);
    Render(context);
    EXPECT_EQ(mPlugin.mPoints.size(), 1u);
}

TEST_F(RecordedHost, MidiBecomesEventsAndParameterChanges)
{
    mPlugin.mParameters.clear();
    Start();

    struct Case
    {
        const char* mName;
        std::vector<uint8_t> mBytes;
        bool mImmediate;
        uint32_t mLength;
        int mEvents;
        std::vector<RecordingPlugin::Point> mPoints;
        const char* mLog;
    };

    const Case cases[] = {
        {"note on", {0x92, 60, 127}, false, 3, 1, {}, nullptr},
        {"velocity 0", {0x90, 60, 0}, false, 3, 1, {}, nullptr},
        {"controller", {0xB0, 1, 64}, false, 3, 0, {{17, 10, 64.0 / 127.0}}, nullptr},
        {"unassigned", {0xB0, 2, 64}, false, 3, 0, {}, "PushInputMidiEvents Param not define"},
        {"pitch bend", {0xE0, 0, 64}, false, 3, 0, {{18, 10, 8192.0 / 16383.0}}, nullptr},
        {"sysex", {0xF0, 1, 2}, false, 3, 0, {}, nullptr},
        {"clock", {0xF8, 0, 0}, false, 1, 0, {}, nullptr},
        {"immediate", {0x90, 61, 100}, true, 3, 1, {}, nullptr},
        {"length 0", {0x90, 61, 100}, false, 0, 0, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mPlugin.mEvents.clear();
        mPlugin.mPoints.clear();
        TestSupport::LogCapture log;
        Vst3Test::TestContext context(64);
        context.mMidi.Add(10, c.mBytes[0], c.mBytes[1], c.mBytes[2], c.mImmediate, c.mLength);
        Render(context);
        CLog::GetInstance().FlushRealtime();
        ASSERT_EQ(static_cast<int>(mPlugin.mEvents.size()), c.mEvents);
        if (c.mEvents == 1)
        {
            const Vst::Event& event = mPlugin.mEvents[0];
            EXPECT_EQ(event.type, Vst::Event::kNoteOnEvent);
            EXPECT_EQ(event.sampleOffset, 10);
            EXPECT_EQ(event.noteOn.channel, c.mBytes[0] & 0x0F);
            EXPECT_EQ(event.noteOn.pitch, c.mBytes[1]);
            EXPECT_FLOAT_EQ(event.noteOn.velocity, c.mBytes[2] / 127.0f);
            EXPECT_EQ(event.noteOn.noteId, -1);
            EXPECT_EQ(event.flags, c.mImmediate ? Vst::Event::kIsLive : 0);
        }
        ASSERT_EQ(mPlugin.mPoints.size(), c.mPoints.size());
        for (size_t i = 0; i < c.mPoints.size(); ++i)
        {
            EXPECT_EQ(mPlugin.mPoints[i].mId, c.mPoints[i].mId);
            EXPECT_EQ(mPlugin.mPoints[i].mOffset, c.mPoints[i].mOffset);
            EXPECT_DOUBLE_EQ(mPlugin.mPoints[i].mValue, c.mPoints[i].mValue);
        }
        CHandleMidi::ControllerValue value;
        int ringEntries = 0;
        while (mHost->GetMidi().PopControllerValue(value))
        {
            ++ringEntries;
            EXPECT_EQ(value.mId, c.mPoints.at(0).mId);
        }
        EXPECT_EQ(ringEntries, static_cast<int>(c.mPoints.size()));
        if (c.mLog != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.mLog));
        }
    }
}

TEST_F(RecordedHost, AControllerOnAChannelWithoutTableIsLoggedOnly)
{
    // No mapping: no table on any channel.
    mPlugin.mOffersMidiMapping = false;
    Start();
    TestSupport::LogCapture log;
    Vst3Test::TestContext context(64);
    context.mMidi.Add(0, 0xB3, 1, 64);
    Render(context);
    CLog::GetInstance().FlushRealtime();
    EXPECT_TRUE(log.Contains("Input Controller Event - channel empty"));
    EXPECT_TRUE(mPlugin.mPoints.empty());
}

TEST_F(RecordedHost, TheTimerTakesTheFirst128ControllerValuesAndSetsTheLastOfThem)
{
    Start();
    Vst3Test::TestContext context(256);
    for (int i = 0; i < 200; ++i)
    {
        context.mMidi.Add(static_cast<uint32_t>(i), 0xB0, 1, static_cast<uint8_t>(i % 128));
    }
    Render(context);
    EXPECT_EQ(mPlugin.mPoints.size(), 200u);
    mPlugin.mControllerSets.clear();
    mHost->OnTimer();
    EXPECT_EQ(mPlugin.mControllerSets[17], 1);
    EXPECT_DOUBLE_EQ(mPlugin.mValues[17], 127 / 127.0);
    CHandleMidi::ControllerValue value;
    EXPECT_FALSE(mHost->GetMidi().PopControllerValue(value));
}

TEST_F(RecordedHost, AProgramChangeFollowsTheStepsOfTheChannelsParameter)
{
    Start();
    EXPECT_EQ(Loader().GetProgramChangeParameter(0), 3);
    Vst3Test::TestContext context(64);
    context.mMidi.Add(12, 0xC0, 3, 0);
    context.mMidi.Add(13, 0xC0, 8, 0);
    Render(context);
    ASSERT_EQ(mPlugin.mPoints.size(), 1u);
    EXPECT_EQ(mPlugin.mPoints[0].mId, 3u);
    EXPECT_EQ(mPlugin.mPoints[0].mOffset, 12);
    EXPECT_DOUBLE_EQ(mPlugin.mPoints[0].mValue, 3.0 / 7.0);
}

TEST_F(RecordedHost, TheRenderPathNeitherAllocatesNorLocks)
{
    Start();
    mPlugin.mRecord = false;
    Vst3Test::TestContext context(128);
    Render(context);
    for (int round = 0; round < 3; ++round)
    {
        mHost->SetProcessorParameter(2, 0.25);
        context.mMidi.Add(0, 0x90, 60, 100);
        context.mMidi.Add(1, 0xB0, 1, 30);
        context.mMidi.Add(2, 0xE0, 0, 64);
        context.mMidi.Add(3, 0xC0, 2, 0);
        context.mMidi.Add(4, 0x80, 60, 0);
        context.mMidi.mStream.mBufferSize = static_cast<uint32_t>(context.mMidi.mPackets.size());
        context.mMidi.mStream.mBuffer = context.mMidi.mPackets.data();
        TestSupport::AllocationCounter allocations;
        TestSupport::LockCounter locks;
        mHost->Process(&context.mContext);
        EXPECT_EQ(allocations.Count(), 0);
        EXPECT_EQ(locks.Count(), 0);
        context.mMidi.mPackets.clear();
    }
}

TEST_F(RecordedHost, AClassTheFactoryCannotCreateLeavesALoaderWithoutObjects)
{
    mFactory.mRefuse = true;
    Start();
    ASSERT_NE(mHost->GetLoader(), nullptr);
    EXPECT_EQ(Loader().GetComponent(), nullptr);
    EXPECT_EQ(mHost->GetParameterCount(), -1);
    std::string name;
    float value = 0;
    bool automatable = false;
    EXPECT_FALSE(mHost->GetParameterInfo(0, name, value, automatable));
    mHost->SetupProcessing(true);
    mHost->SetProcessorParameter(0, 0.5);
    mHost->SetControllerParameter(0, 0.5);
    Vst3Test::TestContext context(64);
    context.mMidi.Add(0, 0x90, 60, 100);
    context.mMidi.Add(0, 0xB0, 1, 100);
    Render(context);
    EXPECT_EQ(mHost->OnTimer(), 0);
    EXPECT_EQ(Loader().restartComponent(0x3E), kResultOk);
    EXPECT_EQ(mPlugin.mInitialised, 0);
}

TEST_F(RecordedHost, WithoutAnInputEventBusNotesAreDropped)
{
    mPlugin.mEventInput = false;
    Start();
    EXPECT_EQ(Loader().GetInputEvents(), nullptr);
    Vst3Test::TestContext context(64);
    context.mMidi.Add(0, 0x90, 60, 100);
    Render(context);
    EXPECT_TRUE(mPlugin.mEvents.empty());
    EXPECT_EQ(mPlugin.mBlockSizes.back(), 64);
}
} // namespace
} // namespace Kestavo::Corvenna
