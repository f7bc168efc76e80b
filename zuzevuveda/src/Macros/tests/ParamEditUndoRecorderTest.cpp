// The undo recording of parameter edits and preset loads, against an undo history that records
// what it is given.

#include "Macros/ParamEditUndoRecorder.h"

#include "MappingTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;

namespace
{
// The controller's side for the recorder, over the mapping fixture's controller.
class RecorderHost : public IUndoRecorderHost
{
public:
    // Keeps a reference, so the controller must outlive the host. The fixture ensures it: the
    // controller belongs to the base class and is destroyed after the derived members.
    explicit RecorderHost(TestController& controller)
        : mController(controller)
    {
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        return mController.GetParamDescriptor(id);
    }

    // Asks for data first, since only a data parameter has a data value, then falls back to the
    // float. HasParam is checked before the float is read, so an unknown id gives nullopt and not
    // a made-up value.
    std::optional<ParamValue> GetParamValueObject(ParamId id) const override
    {
        if (const auto data = mController.GetParamDataValue(id))
        {
            return ParamValue(data->data(), data->size());
        }
        return mController.HasParam(id)
                   ? std::optional<ParamValue>(ParamValue(mController.GetParamValue(id)))
                   : std::nullopt;
    }

    // The same processor answers for every slot. Tests change it to 22 or 26 before they use
    // sequencer or voice parameters.
    int32_t GetSlotProcessorId(uint32_t) const override { return mProcessor; }

    bool IsRestoringState() const override { return mRestoring; }

    bool IsInitializeFinished() const override { return mInitialized; }

    bool IsTerminating() const override { return false; }

    // The state before and after a load comes from two plain fields, so a test describes a preset
    // load without performing one.
    JuceKestavoLib::PresetData CapturePresetBeforeLoad() const override { return mBefore; }

    const JuceKestavoLib::PresetData& GetCurrentPreset() const override { return mAfter; }

    bool IsPresetModified() const override { return mModified; }

    bool HasBrowserController() const override { return mBrowser; }

    std::string GetSelectedPresetName() const override { return mSelected; }

    void OnChangeRecorded() override { ++mRecorded; }

    TestController& mController;
    int32_t mProcessor = 12;
    bool mRestoring = false;
    bool mInitialized = true;
    bool mModified = true;
    bool mBrowser = true;
    std::string mSelected = "Before";
    JuceKestavoLib::PresetData mBefore;
    JuceKestavoLib::PresetData mAfter;
    int mRecorded = 0;
};

class ParamEditUndoRecorderTest : public MappingFixture
{
protected:
    // Start has to run before the flags are set: it fills mSet and lets the controller resolve the
    // names.
    void SetUp() override
    {
        InstrumentBuilder builder;
        builder.Float("Cutoff").Float("Level").Float("Engine").Float("Never").Float("Plain");
        for (const char* name : {"ArpSeq_Randomize", "ArpSeq_GeneratePitch", "ArpSeq_Pitch3",
                                 "Voice2_AnalysisSwitch", "Voice2_WavetableVoicePath"})
        {
            builder.Float(name, 0.0f);
        }
        // The mapping parameter "__Mapped__1" without its number is "__Mapped__", the family the
        // XML below lists. That entry names "Cutoff" as a destination for Knob1.
        builder.Reserved(1).Macros(1, 2, 2).Knob("Knob1", "__Mapped__1");
        Start(builder, R"(<rootnode><param name="__Mapped__" dest_slot="current">
            <dest name="Cutoff"/></param></rootnode>)");
        // Recordable parameters track their values; "Engine" refuses engine edits, "Never" is
        // never recorded, "Plain" is not recordable at all.
        const auto flags = [this](const std::string& name,
                                  std::initializer_list<size_t> bits) -> ParameterDescriptors&
        {
            ParameterDescriptors& d = *mSet->GetMutableDescriptor(GetLocalParamId(Id(name)));
            d.mFlags.reset();
            for (const size_t bit : bits)
            {
                d.mFlags.set(bit);
            }
            return d;
        };
        using R = ParamEditUndoRecorder;
        for (const char* name : {"Cutoff", "Level", "Knob1", "ArpSeq_Randomize",
                                 "ArpSeq_GeneratePitch", "ArpSeq_Pitch3"})
        {
            flags(name, {R::kTrackedBit});
        }
        flags("Engine", {R::kRecordableBit, R::kNotFromEngineBit, R::kNotFromGestureBit});
        flags("Never", {R::kTrackedBit, R::kNeverRecordedBit});
        flags("Plain", {});
        // Must leave mClears at 0, because two tests later expect exactly one clear.
        mRecorder.SetUndoActive(true, false);
    }

    // Declared before mRecorder, which takes a reference to it in its own initialiser.
    RecorderHost mHost{mController};
    // Has no mapping manager, so a test about forwarded macro edits builds a recorder of its own.
    ParamEditUndoRecorder mRecorder{mUndo, mHost, nullptr};
};

struct RecordableCase
{
    const char* name;
    int32_t source;
    bool recordable;
};

class RecordableTest : public ParamEditUndoRecorderTest,
                       public ::testing::WithParamInterface<RecordableCase>
{
};

TEST_P(RecordableTest, FollowsSourceAndFlags)
{
    EXPECT_EQ(mRecorder.IsEditRecordable(GetParam().source, Id(GetParam().name)),
              GetParam().recordable);
}

// "Cutoff" shows what the source alone decides: 3, 5, 9 and 11 pass, while 0, 2 and 8 do not.
// "Engine" is refused from source 3, which "Cutoff" accepts, so there its flags decide. "Never"
// carries the tracked bit too and is still refused from 5, so the never-recorded bit wins.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordableTest,
    ::testing::Values(RecordableCase{"Cutoff", 5, true}, RecordableCase{"Cutoff", 9, true},
                      RecordableCase{"Cutoff", 3, true}, RecordableCase{"Cutoff", 11, true},
                      RecordableCase{"Cutoff", 0, false}, RecordableCase{"Cutoff", 2, false},
                      RecordableCase{"Cutoff", 8, false}, RecordableCase{"Engine", 5, true},
                      RecordableCase{"Engine", 3, false}, RecordableCase{"Engine", 12, false},
                      RecordableCase{"Never", 5, false}, RecordableCase{"Plain", 5, false}));

// Uses source 5 on "Cutoff", which is recordable otherwise, and resets each condition before the
// next, so each refusal has a single cause.
TEST_F(ParamEditUndoRecorderTest, NothingIsRecordableWhileTheHistoryCannotTakeIt)
{
    mUndo.mBusy = true;
    EXPECT_FALSE(mRecorder.IsEditRecordable(5, Id("Cutoff")));
    mUndo.mBusy = false;
    mHost.mRestoring = true;
    EXPECT_FALSE(mRecorder.IsEditRecordable(5, Id("Cutoff")));
    mHost.mRestoring = false;
    mRecorder.SetUndoActive(false, true);
    EXPECT_FALSE(mRecorder.IsEditRecordable(5, Id("Cutoff")));
    EXPECT_EQ(mUndo.mClears, 1);
}

// Nothing here writes to the controller, which keeps "Cutoff" at 0.5. An old value of 0.2 in the
// second change can therefore come only from what the recorder tracked.
TEST_F(ParamEditUndoRecorderTest, TrackedValuesGiveTheOldValue)
{
    mRecorder.RecordParamChange(5, Id("Cutoff"), ParamValue(0.2f), false);
    ASSERT_EQ(mUndo.mChanges.size(), 1u);
    EXPECT_EQ(mUndo.mChanges[0].mOld.GetFloat(), 0.5f); // nothing tracked yet: the current value
    mRecorder.RecordParamChange(5, Id("Cutoff"), ParamValue(0.4f), false);
    ASSERT_EQ(mUndo.mChanges.size(), 2u);
    EXPECT_EQ(mUndo.mChanges[1].mOld.GetFloat(), 0.2f);
    EXPECT_EQ(mUndo.mChanges[1].mNew.GetFloat(), 0.4f);
    // An edit back to the tracked value changes nothing.
    mRecorder.RecordParamChange(5, Id("Cutoff"), ParamValue(0.4f), false);
    EXPECT_EQ(mUndo.mChanges.size(), 2u);
    // The repeated 0.4 did not notify the host either.
    EXPECT_EQ(mHost.mRecorded, 2);
    // Source 0 is not recordable, unless forced.
    mRecorder.RecordParamChange(0, Id("Level"), ParamValue(0.9f), false);
    mRecorder.RecordParamChange(0, Id("Level"), ParamValue(0.1f), true);
    ASSERT_EQ(mUndo.mChanges.size(), 3u);
    // The unforced edit to 0.9 added no change but was still tracked; otherwise the old value
    // would be the default 0.5.
    EXPECT_EQ(mUndo.mChanges[2].mOld.GetFloat(), 0.9f);
}

TEST_F(ParamEditUndoRecorderTest, AMacroDrivenTargetIsSwallowedOnce)
{
    // Needs the real manager to know that Knob1 drives "Cutoff", and has to be activated by
    // itself, since SetUp switched on only the member recorder.
    ParamEditUndoRecorder recorder(mUndo, mHost, mManager.get());
    recorder.SetUndoActive(true, false);
    mManager->AssignTarget(Id("Knob1"), Id("Cutoff"), 0);
    recorder.RecordParamChange(0, Id("Knob1"), ParamValue(0.7f), true);
    // Source 9 is recordable for "Cutoff", so this edit is missing from the changes only because
    // it follows the knob's. The swallowing is used up by it, and 0.8 is recorded.
    recorder.RecordParamChange(9, Id("Cutoff"), ParamValue(0.7f), false); // forwarded
    recorder.RecordParamChange(9, Id("Cutoff"), ParamValue(0.8f), false); // an edit of its own
    ASSERT_EQ(mUndo.mChanges.size(), 2u);
    EXPECT_EQ(mUndo.mChanges[0].mId, Id("Knob1"));
    EXPECT_EQ(mUndo.mChanges[1].mId, Id("Cutoff"));
    EXPECT_EQ(mUndo.mChanges[1].mNew.GetFloat(), 0.8f);
}

TEST_F(ParamEditUndoRecorderTest, PresetLoadBecomesOneNamedChange)
{
    mHost.mBefore.id.name = "Before";
    mHost.mAfter.id.name = "Warm Pad";
    mHost.mAfter.parameters["Cutoff"] = 0.25f;
    mRecorder.BeginPresetLoadUndo(0);
    EXPECT_FALSE(mUndo.mEnabled); // nothing of the load itself is recorded
    // Changed between begin and end, so the two preset names checked below show that one is read
    // at each call.
    mHost.mSelected = "Warm Pad";
    mRecorder.EndPresetLoadUndo();
    EXPECT_TRUE(mUndo.mEnabled);
    ASSERT_EQ(mUndo.mPresetLoads.size(), 1u);
    const PresetLoadChange& change = mUndo.mPresetLoads[0];
    EXPECT_EQ(change.description, "Preset Load : Warm Pad");
    EXPECT_EQ(change.before.id.name, "Before");
    EXPECT_EQ(change.after.parameters.at("Cutoff"), 0.25f);
    EXPECT_TRUE(change.wasModifiedBefore);
    // The host still reports a modified preset here, so this value does not come from it: a
    // freshly loaded preset counts as unmodified.
    EXPECT_FALSE(change.isModifiedAfter);
    EXPECT_EQ(change.presetNameBefore, "Before");
    EXPECT_EQ(change.presetNameAfter, "Warm Pad");
    // The tracked values now come from the loaded preset.
    EXPECT_EQ(mRecorder.GetCurrentValues().parameters.at("Cutoff"), 0.25f);

    mHost.mAfter.children.resize(2);
    // Parts count from 1, so part 2 is children[1], and its own name is used instead of the
    // preset's id.name. The load above was begun with 0 and gets no part in its description.
    mHost.mAfter.children[1].name = "Pad";
    EXPECT_EQ(ParamEditUndoRecorder::DescribePresetLoad(mHost.mAfter, 2),
              "Preset Load (Part 2) : Pad");
}

// The count is read after both calls: the begin opens nothing, and the end that follows adds
// neither a load nor a second clear.
TEST_F(ParamEditUndoRecorderTest, PresetLoadDuringARestoreClearsTheHistory)
{
    mHost.mRestoring = true;
    mRecorder.BeginPresetLoadUndo(0);
    EXPECT_FALSE(mRecorder.IsPresetLoadOpen());
    mRecorder.EndPresetLoadUndo();
    EXPECT_EQ(mUndo.mClears, 1);
    EXPECT_TRUE(mUndo.mPresetLoads.empty());
}

TEST_F(ParamEditUndoRecorderTest, PresetLoadWithoutBrowserThrowsAndAddsNothing)
{
    // The start refuses before it disables recording: nothing stays disabled or open.
    mHost.mBrowser = false;
    EXPECT_THROW(mRecorder.BeginPresetLoadUndo(0), std::runtime_error);
    EXPECT_FALSE(mRecorder.IsPresetLoadOpen());
    EXPECT_TRUE(mUndo.mEnabled);
    // The browser is still missing here, yet an end with no open load returns without throwing.
    mRecorder.EndPresetLoadUndo();
    EXPECT_TRUE(mUndo.mPresetLoads.empty());

    // The browser goes away during the load: the end throws, yet restores and closes.
    mHost.mBrowser = true;
    mRecorder.BeginPresetLoadUndo(0);
    EXPECT_FALSE(mUndo.mEnabled);
    mHost.mBrowser = false;
    EXPECT_THROW(mRecorder.EndPresetLoadUndo(), std::runtime_error);
    EXPECT_TRUE(mUndo.mEnabled);
    EXPECT_FALSE(mRecorder.IsPresetLoadOpen());
    EXPECT_TRUE(mUndo.mPresetLoads.empty());
}

TEST_F(ParamEditUndoRecorderTest, SequencerEditsNameTheirTransactions)
{
    mHost.mProcessor = 22;
    // The parameter starts at 0. Going to 0.4 names nothing, while going on to 0.6 gives
    // "Sequencer Regen".
    mRecorder.RecordParamChange(11, Id("ArpSeq_Randomize"), ParamValue(0.4f), false);
    EXPECT_TRUE(mUndo.mNextNames.empty());
    mRecorder.RecordParamChange(11, Id("ArpSeq_Randomize"), ParamValue(0.6f), false);
    mRecorder.RecordParamChange(11, Id("ArpSeq_GeneratePitch"), ParamValue(1.0f), false);
    EXPECT_EQ(mUndo.mNextNames,
              (std::vector<std::string>{"Sequencer Regen", "Pitch Random Generation"}));
    // A step value the engine writes opens no transaction of its own.
    mUndo.mChanges.clear();
    mRecorder.RecordParamChange(3, Id("ArpSeq_Pitch3"), ParamValue(0.3f), false);
    EXPECT_TRUE(mUndo.mChanges.empty());
    // Now a transaction is already open, and the step value joins it. The value differs from the
    // last one, so it cannot be dropped as unchanged.
    mUndo.mWouldStart = false;
    mRecorder.RecordParamChange(3, Id("ArpSeq_Pitch3"), ParamValue(0.4f), false);
    EXPECT_EQ(mUndo.mChanges.size(), 1u);
}

// Calls NameSpecialChange directly, so only the transaction is checked and no change has to be
// recorded. The switch going to 1 opens it and the voice path closes it; the 2 in "Voice2" becomes
// the track number.
TEST_F(ParamEditUndoRecorderTest, VoiceAnalysisIsOneTransaction)
{
    mHost.mProcessor = 26;
    mRecorder.NameSpecialChange(11, Id("Voice2_AnalysisSwitch"), ParamValue(1.0f));
    // An assertion that stops the test, because the next line indexes mReverseUndo, which is
    // filled by the same call.
    ASSERT_EQ(mUndo.mTransactions, std::vector<std::string>{"Track 2 Convert To Synthesis"});
    EXPECT_FALSE(mUndo.mReverseUndo[0]);
    mRecorder.NameSpecialChange(11, Id("Voice2_WavetableVoicePath"), ParamValue(0.0f));
    EXPECT_EQ(mUndo.mEnded, std::vector<bool>{true});
}
} // namespace
