// What the controller gives the audio thread while it prepares a block: learned controllers from
// the MIDI configurations' snapshot with a takeover memory of their own, the values a macro drives,
// and, at its 20 ms tick, the takeover reset a transport start asks for and the timings the
// audio thread posted.
#include "ControllerFixture.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Midi/MidiTakeoverMemory.h"
#include "performance/IPerformanceManager.h"

#include <algorithm>
#include <pluginterfaces/vst/ivstprocesscontext.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using JuceKestavoLib::MidiTakeoverMemory;

// The set-up announces this size as the largest block and the test's blocks use it too, so no
// processed block is longer than the controller was told.
constexpr int32 kBlock = 256;

// Runs a controller that is set up and active, with the test thread playing both roles: Process()
// stands for the audio thread and Tick() for the timer. Nothing reaches the message-thread side
// until a test calls Tick(), so the state between the two can be checked.
class AudioRoadTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A failed ASSERT in the base set-up leaves only that function, so the failure is asked
        // for here before mController is used.
        if (HasFatalFailure())
        {
            return;
        }
        // VST3 wants setupProcessing() while the component is inactive, so it comes before
        // setActive(true).
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, 48000.0};
        ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
        mController->setActive(true);
    }

    void TearDown() override
    {
        // Undoes the activation first, so that the base fixture takes down an inactive controller.
        mController->setActive(false);
        ControllerFixture::TearDown();
    }

    /** The processor host's 20 ms tick, run here (the test acts as the message thread). */
    void Tick() { mController->GetProcessDataManager()->timerCallback(); }

    /** One block with the transport playing or stopped. */
    void Process(bool playing)
    {
        // The context is a local whose address goes into the block's data, so it is filled and
        // attached again for every call.
        Vst::ProcessContext context{};
        context.sampleRate = 48000.0;
        context.tempo = 120.0;
        // The playing flag is the only thing that differs between two blocks, so a change seen by
        // the controller is a transport change.
        context.state =
            Vst::ProcessContext::kTempoValid | (playing ? Vst::ProcessContext::kPlaying : 0);
        Vst::ProcessData& data = mBlock.Data(kBlock);
        data.processContext = &context;
        ASSERT_EQ(mController->process(data), kResultOk);
    }

    TestSupport::StereoBlock mBlock{kBlock};
};

TEST_F(AudioRoadTest, ALearnedControllerIsFoundOnTheAudioRoadAndBlockedWhileLearning)
{
    MidiAssignment assignment;
    EXPECT_FALSE(mController->GetMidiAssignment(74, 1, assignment)) << "nothing learned yet";

    const ParamId volume = Id("MasterVol");
    ASSERT_TRUE(mController->SetMIDICCAssigned(static_cast<int32_t>(volume), 74, 1, false, false));
    ASSERT_TRUE(mController->GetMidiAssignment(74, 1, assignment));
    EXPECT_EQ(assignment.mTargetId, volume);
    // No range was given when the controller was assigned, and the assignment comes back with the
    // full 0 to 1.
    EXPECT_EQ(assignment.mMinimum, 0.0f);
    EXPECT_EQ(assignment.mMaximum, 1.0f);
    EXPECT_FALSE(assignment.mRelative);
    EXPECT_FALSE(assignment.mBlocked);
    // The lookup goes by controller and channel together: 74 on channel 1 is assigned, 74 on
    // channel 2 is not.
    EXPECT_FALSE(mController->GetMidiAssignment(74, 2, assignment)) << "another channel";

    // While learning, a moved controller teaches: it plays nothing.
    mController->SetMidiLearnModeActive(true);
    ASSERT_TRUE(mController->GetMidiAssignment(74, 1, assignment));
    // The lookup still succeeds while learning. The caller must read mBlocked as well as the
    // return value before it plays the controller.
    EXPECT_TRUE(assignment.mBlocked);
    mController->SetMidiLearnModeActive(false);
    ASSERT_TRUE(mController->GetMidiAssignment(74, 1, assignment));
    EXPECT_FALSE(assignment.mBlocked);
}

TEST_F(AudioRoadTest, TheAudioRoadKeepsItsOwnTakeoverMemory)
{
    constexpr int32_t kHook = 1;
    float value = 0.0f;
    // Hook: the hardware below the parameter does not move it, crossing it picks it up.
    EXPECT_FALSE(mController->ApplyMidiTakeover(20, 3, kHook, 0.2f, 0.5f, value));
    // A refused move still writes the output: it gets the parameter's own 0.5, not the hardware's
    // 0.2.
    EXPECT_EQ(value, 0.5f);
    // The memory holds 0.2 from the call before, so 0.6 crosses the parameter at 0.5 and takes
    // over. A caller must keep sending every position, even the refused ones.
    EXPECT_TRUE(mController->ApplyMidiTakeover(20, 3, kHook, 0.6f, 0.5f, value));
    EXPECT_EQ(value, 0.6f);
    EXPECT_EQ(mController->GetTakeoverState(MidiTakeoverMemory::kAudioMemory, 20, 3).pickedUp, 1);
    // A hardware value of -1 means that no position is remembered. The same controller and channel
    // were used above, so only the memory's index keeps the two apart.
    EXPECT_EQ(mController->GetTakeoverState(MidiTakeoverMemory::kEditControllerMemory, 20, 3)
                  .hardwareValue,
              -1.0f)
        << "the edit controller's memory is not the audio road's";
}

TEST_F(AudioRoadTest, ATransportStartResetsBothTakeoverMemoriesAtTheNextTick)
{
    constexpr int32_t kHook = 1;
    // Fills both memories for the same controller: the audio one by crossing 0.5 from 0.2 to 0.6,
    // the edit controller's by a single position at 0.49.
    const auto pickUp = [this]
    {
        float value = 0.0f;
        mController->ApplyMidiTakeover(20, 3, kHook, 0.2f, 0.5f, value);
        mController->ApplyMidiTakeover(20, 3, kHook, 0.6f, 0.5f, value);
        // The audio calls left 0.6 here. The next call has no separate argument for the
        // parameter's position, so value must hold 0.5 again.
        value = 0.5f;
        // The qualified name picks the form that takes the memory as its first argument.
        mController->JuceKestavoLib::MidiConfigManager::ApplyMidiTakeover(
            MidiTakeoverMemory::kEditControllerMemory, 20, 3, kHook, 0.49f, value);
    };
    // Remembered positions lie in 0 to 1 and an empty entry holds -1, so the sign alone tells
    // whether a reset has happened.
    const auto picked = [this](int32_t memory)
    { return mController->GetTakeoverState(memory, 20, 3).hardwareValue >= 0.0f; };

    // A stopped block comes first, so that the playing block further down is a change from stopped
    // to playing and not just the first state seen.
    Process(false);
    Tick();
    pickUp();
    ASSERT_TRUE(picked(MidiTakeoverMemory::kAudioMemory));
    ASSERT_TRUE(picked(MidiTakeoverMemory::kEditControllerMemory));
    Process(false);
    Tick();
    EXPECT_TRUE(picked(MidiTakeoverMemory::kAudioMemory)) << "no transport start, no reset";

    Process(true);
    EXPECT_TRUE(picked(MidiTakeoverMemory::kAudioMemory)) << "the audio thread only asks";
    Tick();
    // One request clears both memories, although it was raised by the audio thread alone.
    EXPECT_FALSE(picked(MidiTakeoverMemory::kAudioMemory));
    EXPECT_FALSE(picked(MidiTakeoverMemory::kEditControllerMemory));

    // Playing on asks nothing more; a stop and a new start ask again.
    pickUp();
    Process(true);
    Tick();
    EXPECT_TRUE(picked(MidiTakeoverMemory::kAudioMemory));
    // No tick runs between the stop and the start, so the change must be noticed from block to
    // block; a check made only at the tick would see playing both times.
    Process(false);
    Process(true);
    Tick();
    EXPECT_FALSE(picked(MidiTakeoverMemory::kAudioMemory));
}

TEST_F(AudioRoadTest, TimingsTheAudioThreadPostsReachTheRecorderAtTheTick)
{
    std::string unit;
    float value = -1.0f;
    EXPECT_TRUE(
        mController->GetEngineTimingSink().PostValue("probe: async load duration", "ms", 42.0f));
    // A posted value waits for the tick, so a reader on the message thread does not find it yet.
    EXPECT_FALSE(mController->GetPerformanceManager().GetNamedValue("probe: async load duration",
                                                                    unit, value));
    Tick();
    ASSERT_TRUE(mController->GetPerformanceManager().GetNamedValue("probe: async load duration",
                                                                   unit, value));
    EXPECT_EQ(unit, "ms");
    EXPECT_EQ(value, 42.0f);
}

TEST_F(AudioRoadTest, AMacroGivesItsTargetsOnTheAudioRoadWhatTheMessageThreadWouldWrite)
{
    const ParamId macro = Id("__Macro1");
    const ParamId cutoff = Id("VcfCutoff");
    std::vector<std::pair<ParamId, float>> pairs;
    // The list belongs to the caller and has its room before the evaluation, so up to 256 pairs
    // can be added without allocating on the audio thread.
    pairs.reserve(256);
    mController->TakeMappingResetRequest();
    ASSERT_TRUE(mController->EvaluateAudioThreadMapping(macro, 1.0f, false, pairs));
    const auto driven = std::find_if(pairs.begin(), pairs.end(),
                                     [cutoff](const auto& pair) { return pair.first == cutoff; });
    // This stops the test before driven is dereferenced below.
    ASSERT_NE(driven, pairs.end()) << "the first macro drives the cutoff";

    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kHost, macro, ParamValue(1.0f)));
    // The iterator is still valid, as pairs is not touched until the clear() below. The message
    // thread's write of the macro at 1.0 has moved the cutoff by now, and both roads must agree on
    // its value.
    EXPECT_NEAR(driven->second, mController->GetParamValue(cutoff), 1e-6f);

    // A parameter that drives nothing gives nothing.
    pairs.clear();
    EXPECT_FALSE(mController->EvaluateAudioThreadMapping(Id("MasterVol"), 0.5f, false, pairs));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
