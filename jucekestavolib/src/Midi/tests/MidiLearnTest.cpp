/*
 * Controllers are assigned to parameters through a manager working on a temporary folder, and the
 * results are read back through its lookups, its takeover memories and the notifications a
 * recorder collects. The fixture loads the factory file and selects a main configuration before
 * each test, so a test starts with an empty event list. Two roads are exercised: GetAssignment
 * with takeover memory 0, and GetAudioAssignment, which reads snapshots, with memory 1. The last
 * tests check that the audio road allocates nothing and can run on its own thread while
 * assignments change.
 */
#include "AllocationCounter.h"
#include "LogCapture.h"
#include "TestMidiManager.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;
using MidiTests::AssignmentRecorder;
using MidiTests::TestMidiManager;

namespace
{
constexpr int32_t kP = 11;
constexpr int32_t kQ = 12;

// Member order matters: the manager's initializer reads mFolder, so the folder must be declared
// first, and it is then also destroyed after the manager.
class MidiLearnTest : public ::testing::Test
{
protected:
    MidiLearnTest()
    {
        // The file has to be on disk before the configurations are loaded. The recorder is
        // attached last, so notifications from the setup don't appear in its events.
        mFolder.Write("resources/plugin.prefmidi.xml", MidiTests::kFactoryFile);
        mManager.LoadAllMIDIConfigs(true);
        mManager.SetMainConfigFirst(true);
        mManager.SetCurrentMidiConfigName({"Generic", true});
        mManager.AddListener(&mRecorder);
    }

    TempFolder mFolder;
    TestMidiManager mManager{mFolder};
    AssignmentRecorder mRecorder;
};

TEST_F(MidiLearnTest, AControllerMovesOneParameter)
{
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kP, 74, 0, false, true));
    // Giving CC 74 to Q takes it away from P, because a controller and channel pair leads to one
    // parameter.
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kQ, 74, 0, false, true));
    EXPECT_EQ(mManager.GetCurrentConfig(false).GetParamIdForCC(74, 0), kQ);
    EXPECT_TRUE(mManager.GetControllersForParameter(kP, false, false).empty());
    // The event fields are parameter, controller, channel, min, max and the fallback flag; a new
    // assignment gets the full range 0 to 1.
    EXPECT_EQ(mRecorder.mEvents.back(), (AssignmentRecorder::Event{kQ, 74, 0, 0.0f, 1.0f, false}));
    EXPECT_EQ(mManager.GetCurrentMidiConfigName(), "Generic");
    EXPECT_FALSE(mManager.GetCurrentConfig(false).mFactory) << "learning edits a user copy";

    // A second controller takes the first one's place unless one of them is non-exclusive.
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kQ, 75, 0, false, true));
    EXPECT_EQ(mManager.GetControllersForParameter(kQ, false, false),
              (std::vector<MidiControllerChannel>{{75, 0}}));
    // Once 75 is non-exclusive, adding 76 no longer displaces it, and Q keeps both.
    mManager.SetMIDICCNonExclusive(true, 75, 0, false);
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kQ, 76, 1, false, true));
    EXPECT_EQ(mManager.GetControllersForParameter(kQ, false, false).size(), 2u);

    // Releasing (cc -1): one notification per released controller; the non-exclusive one stays.
    mRecorder.mEvents.clear();
    // A release is reported with parameter -1 and the range 0 to 0, so a listener can tell it from
    // an assignment. Only 76 is released here, hence the single event.
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kQ, -1, -1, false, true));
    EXPECT_EQ(mRecorder.mEvents,
              (std::vector<AssignmentRecorder::Event>{{-1, 76, 1, 0.0f, 0.0f, false}}));
    EXPECT_EQ(mManager.GetControllersForParameter(kQ, false, false),
              (std::vector<MidiControllerChannel>{{75, 0}}));
    EXPECT_FALSE(mManager.SetMIDICCAssigned(kP, -1, -1, false, true)) << "P has no controller";
}

TEST_F(MidiLearnTest, ControllersOutsideMidiAreRefused)
{
    LogCapture log;
    EXPECT_FALSE(mManager.SetMIDICCAssigned(kP, 130, 0, false, true));
    // Only -1 means release; other negative controllers are refused like those above the range.
    EXPECT_FALSE(mManager.SetMIDICCAssigned(kP, -5, 0, false, true));
    EXPECT_FALSE(mManager.SetMIDICCAssigned(kP, 10, 16, false, true));
    EXPECT_TRUE(log.Contains("internal", Kestavo::LogLevel::Error, "out of range CC"));
    EXPECT_TRUE(log.Contains("internal", Kestavo::LogLevel::Error, "out of range channel"));
    EXPECT_TRUE(mRecorder.mEvents.empty());
    // Lookups with numbers outside the range report nothing found instead of failing, and the
    // takeover call leaves the caller's value at 0.5.
    EXPECT_FALSE(mManager.GetAssignment(130, 0, true).found);
    EXPECT_FALSE(mManager.GetAudioAssignment(-1, 0).found);
    float value = 0.5f;
    EXPECT_FALSE(mManager.ApplyMidiTakeover(0, 200, 0, kTakeoverNone, 0.1f, value));
    EXPECT_EQ(value, 0.5f);
}

TEST_F(MidiLearnTest, TheNextControllerMovedIsLearnt)
{
    EXPECT_FALSE(mManager.LearnMovedController(20, 0)) << "learn mode is off";
    mManager.mLearnMode = true;
    EXPECT_FALSE(mManager.LearnMovedController(20, 0)) << "no parameter selected";

    mManager.mSelected = kP;
    ASSERT_TRUE(mManager.LearnMovedController(20, 0));
    EXPECT_EQ(mManager.GetAssignment(20, 0, true).paramId, kP);
    const size_t events = mRecorder.mEvents.size();
    // Relearning the same pair returns false and sends no event, so a knob that keeps moving does
    // not repeat the assignment.
    EXPECT_FALSE(mManager.LearnMovedController(20, 0)) << "P already has exactly that controller";
    EXPECT_EQ(mRecorder.mEvents.size(), events);

    // Q on the same controller: P is released first, then Q takes the controller.
    mManager.mSelected = kQ;
    mRecorder.mEvents.clear();
    ASSERT_TRUE(mManager.LearnMovedController(20, 0));
    // The order of events matters to a listener: the release of the old owner comes before the new
    // assignment of the same controller.
    EXPECT_EQ(mRecorder.mEvents,
              (std::vector<AssignmentRecorder::Event>{{-1, 20, 0, 0.0f, 0.0f, false},
                                                      {kQ, 20, 0, 0.0f, 1.0f, false}}));
    EXPECT_EQ(mManager.GetAssignment(20, 0, true).paramId, kQ);
}

TEST_F(MidiLearnTest, AssignmentsPreferTheMainConfigurationThenTheLayout)
{
    const std::string controllerFile =
        mFolder.Write("controllers.prefmidi.xml", MidiTests::kControllerFile);
    // CC 20 exists only in the layout that this file names as its default, while CC 1 is in the
    // main configuration.
    ASSERT_TRUE(mManager.LoadFallbackMIDIConfigs(controllerFile, {}, false));
    EXPECT_EQ(mManager.GetAssignment(1, 0, true).paramId, 100) << "main first";
    EXPECT_EQ(mManager.GetAssignment(20, 0, true).paramId, 200) << "the layout's";
    // The third argument decides whether the layout is searched when the main configuration has no
    // match.
    EXPECT_FALSE(mManager.GetAssignment(20, 0, false).found);
    EXPECT_FALSE(mManager.GetAssignment(9, 0, true).found);

    mManager.SetGlobalTakeoverMode(kTakeoverHook);
    EXPECT_EQ(mManager.GetAssignment(1, 0, true).takeover, kTakeoverHook);
    EXPECT_EQ(mManager.GetAssignment(20, 0, true).takeover, kTakeoverNone)
        << "a layout's mode is returned as stored";

    // The audio lookup has no such argument and does include the layout.
    const MidiAssignmentInfo audio = mManager.GetAudioAssignment(20, 0);
    EXPECT_EQ(audio.paramId, 200);
    EXPECT_EQ(mManager.GetAudioAssignment(1, 0).takeover, kTakeoverHook);
}

TEST_F(MidiLearnTest, LearningResetsBothTakeoverMemories)
{
    mManager.SetGlobalTakeoverMode(kTakeoverHook);
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kP, 30, 2, false, true));
    // Memory 0 belongs to the normal road and memory 1 to the audio road, so each is filled
    // through its own lookup.
    for (const int32_t memory : {0, 1})
    {
        const MidiAssignmentInfo info =
            memory == 0 ? mManager.GetAssignment(30, 2, true) : mManager.GetAudioAssignment(30, 2);
        float value = 0.5f;
        // Under Hook, 0.2 is too far from the parameter's 0.5 to be sent, but the hardware
        // position is remembered all the same.
        EXPECT_FALSE(mManager.ApplyIncomingControllerValue(memory, 30, 2, info, 0.2f, value));
        EXPECT_EQ(mManager.GetTakeoverState(memory, 30, 2).hardwareValue, 0.2f);
    }
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kQ, 30, 2, false, true));
    // Both memories must be back at their defaults, or the 0.2 left from P would count as the
    // knob's last position for Q.
    for (const int32_t memory : {0, 1})
    {
        EXPECT_EQ(mManager.GetTakeoverState(memory, 30, 2), TakeoverState{});
    }
}

TEST_F(MidiLearnTest, TheAudioRoadAllocatesNothing)
{
    ASSERT_TRUE(mManager.SetMIDICCAssigned(kP, 40, 0, false, true));
    // This call has to come before the counter exists, so that the work of switching to a new
    // snapshot is not counted. The loop then runs through the 128 values a 7-bit controller can
    // have.
    mManager.GetAudioAssignment(40, 0); // adopts the latest snapshot
    AllocationCounter counter;
    for (int i = 0; i < 128; ++i)
    {
        const MidiAssignmentInfo info = mManager.GetAudioAssignment(40, 0);
        float value = 0.5f;
        mManager.ApplyIncomingControllerValue(1, 40, 0, info, static_cast<float>(i) / 127.0f,
                                              value);
    }
    EXPECT_EQ(counter.Count(), 0);
}

TEST_F(MidiLearnTest, TheAudioRoadReadsSnapshotsWhileLearningGoesOn)
{
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                const MidiAssignmentInfo info = mManager.GetAudioAssignment(50, 0);
                // Nothing is assigned to CC 50 at first, so early reads may find nothing. After
                // that, either parameter is a valid answer, depending on the snapshot in use.
                if (info.found && (info.paramId == kP || info.paramId == kQ))
                {
                    float value = 0.5f;
                    mManager.ApplyIncomingControllerValue(1, 50, 0, info, 0.7f, value);
                    seen.fetch_add(1);
                }
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        // P and Q alternate, and the last pass, i = 199, is odd, so Q is the final owner checked
        // below.
        mManager.SetMIDICCAssigned(i % 2 == 0 ? kP : kQ, 50, 0, false, false);
        mManager.CollectAudioSnapshots();
    }
    // All 200 changes may be over before the audio thread gets to run; waiting for one hit makes
    // sure it has read an assignment before it is stopped.
    while (seen.load() == 0)
    {
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    // The audio lookup is called from this thread only after the join, so two threads never use it
    // at once.
    EXPECT_EQ(mManager.GetAudioAssignment(50, 0).paramId, kQ);
}
} // namespace
