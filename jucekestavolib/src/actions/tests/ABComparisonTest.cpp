/*
 * Checks how an A/B comparison keeps two parameter states, exchanges and duplicates them, and
 * records both in the undo history. Each test builds a small GUI from XML over a parameter model,
 * moves parameters as the host would and calls the comparison's slots by name. Results are read
 * from the stored states, the model's log of writes, the undo recorder and a recorder connected to
 * the switching signal. Building already records one duplication, so undo counts start from there.
 */
#include "actions/ABComparison.h"

#include "UiActionsFixture.h"
#include "UndoRecorder.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

constexpr uint32_t kInternal = 0x80000000u;
constexpr int32_t kComparedCutoff = 10;
constexpr int32_t kResonance = 11;
constexpr int32_t kSample = 12;
// The cast turns ids of the internal range into negative int32_t values, which is how the entries
// and the expected lists hold them.
constexpr auto kABView = static_cast<int32_t>(kInternal + 2);

// Flag bits of the description as the parameters carry them.
constexpr uint32_t kSavedInPreset = 1u << 1;
constexpr uint32_t kSavedInPrefFile = 1u << 2;
constexpr uint32_t kNotSetModified = 1u << 3;

// Besides the fixture's parameters 1 .. 5: host parameters 10 .. 16 (numbers, a data value, the
// bypass switch, a meter value, a meter value kept in presets, the range's end "LastHost") and 20
// beyond it; internal ones from 0x80000000 (a number, "GUI Size" kept in the preference file,
// "ABView", the range's end "LastInternal") and 0x80000005 beyond it.
class ABComparisonTest : public UiActionsFixture
{
protected:
    ABComparisonTest()
    {
        // Values and defaults differ here, so a state filled from defaults by mistake would fail
        // the comparisons with 0.25.
        Add(kComparedCutoff, "Cutoff", 0.25f, 0.5f);
        Add(kResonance, "Res", 0.7f, 0.1f);
        TestSupport::TestParameter& sample = mModel.AddParameter(kSample, "Sample");
        sample.mIsData = true;
        sample.mData = {'a', 'b', 'c'};
        Add(13, "Bypass", 0.0f, 0.0f).mBypass = true;
        Add(14, "Meter", 0.3f, 0.0f).mFlags = kNotSetModified;
        Add(15, "MeterSaved", 0.4f, 0.0f).mFlags = kNotSetModified | kSavedInPreset;
        Add(16, "LastHost", 0.6f, 0.0f);
        Add(20, "Beyond", 0.6f, 0.0f);
        Add(static_cast<int32_t>(kInternal), "IntA", 0.1f, 0.2f);
        Add(static_cast<int32_t>(kInternal + 1), "GUI Size", 0.5f, 0.5f).mFlags =
            kSavedInPrefFile | kNotSetModified;
        TestSupport::TestParameter& view = Add(kABView, "ABView", 0.0f, 0.0f);
        view.mFlags = kNotSetModified;
        view.mItems = {"A", "B"};
        Add(static_cast<int32_t>(kInternal + 3), "LastInternal", 0.8f, 0.0f);
        Add(static_cast<int32_t>(kInternal + 5), "BeyondInternal", 0.8f, 0.0f);
        // The undo recorder has to be in place before a test builds its GUI, since the build
        // itself records a step.
        mUndoPresets.mUndo = &mUndo;
        mPresets = &mUndoPresets;
    }

    TestSupport::TestParameter& Add(int32_t id, const std::string& name, float value,
                                    float fallback)
    {
        TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
        parameter.mValue = value;
        parameter.mDefault = fallback;
        return parameter;
    }

    // The two arguments name the parameters that end the host and internal ranges, so a test can
    // move the ends or swap their kinds. The signal is wired to the recorder "R", where Recorded()
    // reads its integers.
    bool BuildAB(const std::string& lastHost = "LastHost",
                 const std::string& lastInternal = "LastInternal")
    {
        return Build({}, R"(<recorder title="R"/><abcomparison title="AB">
            <multiple_params title="LastVSTParam" param=")" +
                             lastHost + R"("/>
            <multiple_params title="LastInternalParam" param=")" +
                             lastInternal + R"("/>
            <multiple_params title="ABView" param="ABView"/></abcomparison>
            <connect signal="StartSwitchingStates" src="AB" slot="Int" dest="R"/>)");
    }

    ABComparison& AB() const
    {
        auto* ab = ActionAs<ABComparison>("AB");
        if (ab == nullptr)
        {
            // Throwing ends the test with a message when the build gave no comparison, where a
            // null reference would crash the whole run.
            throw std::runtime_error("no A/B comparison");
        }
        return *ab;
    }

    std::vector<int32_t> Bound() const
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < AB().GetEntryCount(); ++i)
        {
            ids.push_back(AB().GetEntry(i).mParamId);
        }
        return ids;
    }

    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        RegistryEntry entry;
        // A fatal assertion leaves only this helper, not the calling test. The cast below needs
        // the exact signature the slot was registered with; another one throws.
        ASSERT_TRUE(dynamic_cast<Slots&>(AB()).GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // The host changes a parameter and tells the bound views.
    void Move(int32_t id, float value)
    {
        // The field is set directly, not through SetValue, so the lists from Writes() hold the
        // comparison's own writes and not the test's.
        mModel.Parameter(id).mValue = value;
        AB().UpdateViewFromModel(id);
    }

    void MoveData(int32_t id, const std::string& bytes)
    {
        mModel.Parameter(id).mData.assign(bytes.begin(), bytes.end());
        AB().UpdateViewFromModel(id);
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    Strings Writes(const std::string& prefix = "SetValue") const
    {
        Strings writes;
        for (const std::string& call : mModel.mCalls)
        {
            // Matches at the start of the entry only. The default prefix also catches
            // "SetValueFromData", so an empty result rules out both kinds of write.
            if (call.rfind(prefix, 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    UndoRecorder mUndo;
    UndoPresets mUndoPresets;
};

TEST_F(ABComparisonTest, TheStateHoldsTheSavedParametersOfBothRangesThenTheViewParameter)
{
    ASSERT_TRUE(BuildAB()) << Error();
    // The bypass switch (13), the meter value (14) and "GUI Size" are left out, the meter value
    // kept in presets (15) is in; the view parameter comes last.
    EXPECT_EQ(Bound(), (std::vector<int32_t>{1, 2, 3, 4, 5, kComparedCutoff, kResonance, kSample,
                                             15, 16, static_cast<int32_t>(kInternal),
                                             static_cast<int32_t>(kInternal + 3), kABView}));
    EXPECT_EQ(AB().GetABViewParamId(), kABView);
    EXPECT_EQ(AB().GetValuesA().count(13), 0u);
    // A data parameter has no number in the value map; its bytes are kept in a buffer of fixed
    // size, whatever the length in use.
    EXPECT_EQ(AB().GetValuesA().count(static_cast<uint32_t>(kSample)), 0u);
    EXPECT_EQ(AB().GetDataB(kSample).size(), ABComparison::kDataSize);
}

TEST_F(ABComparisonTest, RangeEndsOfTheOtherKindGiveNoInternalRangeOrTheWholeHostOne)
{
    // "Cutoff" is a host parameter, so as the internal end it selects no internal range. The view
    // parameter is still bound, because it is named on its own.
    ASSERT_TRUE(BuildAB("LastHost", "Cutoff")) << Error();
    EXPECT_EQ(Bound(), (std::vector<int32_t>{1, 2, 3, 4, 5, kComparedCutoff, kResonance, kSample,
                                             15, 16, kABView}));
    // An internal end of the host range takes every host parameter, and only those that exist.
    ASSERT_TRUE(BuildAB("LastInternal", "LastInternal")) << Error();
    EXPECT_EQ(Bound(), (std::vector<int32_t>{1, 2, 3, 4, 5, kComparedCutoff, kResonance, kSample,
                                             15, 16, 20, static_cast<int32_t>(kInternal),
                                             static_cast<int32_t>(kInternal + 3), kABView}));
}

TEST_F(ABComparisonTest, LoadingTheGuiRecordsOneDuplicationAndBothStatesEqualTheSound)
{
    ASSERT_TRUE(BuildAB()) << Error();
    // The build alone leaves this step in the history; the undo counts of later tests include it.
    EXPECT_EQ(mUndo.Names(), (Strings{"Duplicate A / B"}));
    EXPECT_FLOAT_EQ(AB().GetValuesA().at(kComparedCutoff), 0.25f);
    EXPECT_EQ(AB().GetValuesA(), AB().GetValuesB());
    const std::vector<uint8_t> data = AB().GetDataB(kSample);
    // Given with an explicit length so that the zero byte takes part in the comparison: the buffer
    // is zero right after the three bytes in use.
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), std::string("abc\0", 4));
    // Taking over the current sound reads parameters and must not write any.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(ABComparisonTest, SwitchingEqualStatesSendsOnlyTheDataAndIsOneStep)
{
    ASSERT_TRUE(BuildAB()) << Error();
    mModel.mCalls.clear();
    mUndo.mLog.clear();
    Call<void()>("SwitchStates");
    // Numbers equal in both states are not sent, but data goes out even when unchanged.
    EXPECT_EQ(Writes(), (Strings{"SetValueFromData 12 [61 62 63]"}));
    // The signal brackets the switch: 1 when it starts, 0 when it is done.
    EXPECT_EQ(Recorded().Take(), (Strings{"1", "0"}));
    EXPECT_EQ(mUndo.mLog, (Strings{"Change Switch A / B", "Disable", "Enable"}));
    // Disabled or busy histories get no step; the switch still happens.
    for (const bool busy : {false, true})
    {
        // One variable covers both cases: the first pass has a history that is disabled and idle,
        // the second one that is enabled but busy.
        mUndo.mEnabled = busy;
        mUndo.mBusy = busy;
        mUndo.mLog.clear();
        Call<void()>("SwitchStates");
        EXPECT_TRUE(mUndo.mLog.empty());
        EXPECT_EQ(Recorded().Take(), (Strings{"1", "0"}));
    }
}

TEST_F(ABComparisonTest, ASwitchExchangesTheStatesAndItsOwnEchoesLeaveAAlone)
{
    ASSERT_TRUE(BuildAB()) << Error();
    // Host changes go into A, the state being heard, while B keeps 0.25 and "abc" from the build.
    Move(kComparedCutoff, 0.9f);
    MoveData(kSample, "xyz");
    // The parameter manager tells every listener of every write, the switch's own included.
    mModel.mOnChange = [this](int32_t id) { AB().UpdateViewFromModel(id); };
    mModel.mCalls.clear();
    Call<void()>("SwitchStates");
    mModel.mOnChange = nullptr;
    // Of all bound numbers only the one that differs between the states is written.
    EXPECT_EQ(Writes(), (Strings{"SetValue 10 0.250000", "SetValueFromData 12 [61 62 63]"}));
    EXPECT_FLOAT_EQ(AB().GetValuesA().at(kComparedCutoff), 0.25f);
    EXPECT_FLOAT_EQ(AB().GetValuesB().at(kComparedCutoff), 0.9f);
    const std::vector<uint8_t> b = AB().GetDataB(kSample);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "xyz");
    // Two switches restore the first state.
    Call<void()>("SwitchStates");
    EXPECT_FLOAT_EQ(Value(kComparedCutoff), 0.9f);
    EXPECT_EQ(mModel.Parameter(kSample).mData, (std::vector<uint8_t>{'x', 'y', 'z'}));
}

TEST_F(ABComparisonTest, DataValuesOfDifferentLengthsSurviveTwoSwitchesWhole)
{
    ASSERT_TRUE(BuildAB()) << Error();
    // B holds "abc" from the load; A becomes a longer value.
    MoveData(kSample, "longer_value");
    mModel.mOnChange = [this](int32_t id) { AB().UpdateViewFromModel(id); };
    const auto data = [this] { return mModel.Parameter(kSample).mData; };
    const auto bytes = [](const std::string& text)
    { return std::vector<uint8_t>(text.begin(), text.end()); };

    mModel.mCalls.clear();
    Call<void()>("SwitchStates");
    // The parameter gets three bytes, the length in use, and not the whole buffer or the longer
    // value's twelve.
    EXPECT_EQ(Writes("SetValueFromData"), (Strings{"SetValueFromData 12 [61 62 63]"}));
    EXPECT_EQ(data(), bytes("abc"));
    // B took over "longer_value" together with its length, 12; the second switch hands "abc" and
    // its 3 back.
    EXPECT_EQ(AB().GetDataBLength(kSample), 12u);

    mModel.mCalls.clear();
    Call<void()>("SwitchStates");
    EXPECT_EQ(data(), bytes("longer_value"));
    EXPECT_EQ(AB().GetDataBLength(kSample), 3u);
    // And once more each way, after a duplication: both states hold the long value.
    Call<void()>("DuplicateState");
    // After the duplication the short value is gone from both states, so this switch sends the
    // same twelve bytes again.
    Call<void()>("SwitchStates");
    EXPECT_EQ(data(), bytes("longer_value"));
    mModel.mOnChange = nullptr;
    // Undoing the duplication brings back B's short value with its own length.
    mUndo.Undo();
    // The first undo takes back the switch and the second the duplication, which has to restore
    // B's length along with its bytes.
    mUndo.Undo();
    EXPECT_EQ(AB().GetDataBLength(kSample), 3u);
}

TEST_F(ABComparisonTest, UndoAndRedoOfASwitchSwitchAgainAndFlipTheView)
{
    ASSERT_TRUE(BuildAB()) << Error();
    Move(kComparedCutoff, 0.9f);
    Call<void()>("SwitchStates");
    // The build's duplication and the switch are the two steps that the size check at the end
    // counts.
    ASSERT_EQ(mUndo.Names(), (Strings{"Duplicate A / B", "Switch A / B"}));
    EXPECT_FLOAT_EQ(Value(kComparedCutoff), 0.25f);
    mUndo.Undo();
    EXPECT_FLOAT_EQ(Value(kComparedCutoff), 0.9f);
    // Calling the slot directly left the view parameter at 0. Undo switches the states back and
    // flips the view to 1; redo returns it to 0.
    EXPECT_FLOAT_EQ(Value(kABView), 1.0f);
    mUndo.Redo();
    EXPECT_FLOAT_EQ(Value(kComparedCutoff), 0.25f);
    EXPECT_FLOAT_EQ(Value(kABView), 0.0f);
    // Replaying recorded nothing new.
    EXPECT_EQ(mUndo.GetSize(), 2);
}

TEST_F(ABComparisonTest, UndoingADuplicationBringsBackTheEarlierB)
{
    ASSERT_TRUE(BuildAB()) << Error();
    Move(kComparedCutoff, 0.9f);
    MoveData(kSample, "xyz");
    Call<void()>("DuplicateState");
    EXPECT_FLOAT_EQ(AB().GetValuesB().at(kComparedCutoff), 0.9f);
    mModel.mCalls.clear();
    // Takes back the duplication called above, not the one from the build, so B returns to 0.25
    // and "abc".
    mUndo.Undo();
    EXPECT_FLOAT_EQ(AB().GetValuesB().at(kComparedCutoff), 0.25f);
    const std::vector<uint8_t> b = AB().GetDataB(kSample);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "abc");
    // Undoing a duplication changes only the stored B, so nothing audible may be written.
    EXPECT_TRUE(Writes().empty());
    mUndo.Redo();
    EXPECT_FLOAT_EQ(AB().GetValuesB().at(kComparedCutoff), 0.9f);
}

TEST_F(ABComparisonTest, StepsOfARebuiltGuiDoNothing)
{
    ASSERT_TRUE(BuildAB()) << Error();
    Move(kComparedCutoff, 0.9f);
    Call<void()>("SwitchStates");
    // A new GUI (another size, another editor) replaces the comparison; the history stays.
    ASSERT_TRUE(Build({}, R"(<recorder title="R"/>)")) << Error();
    mModel.mCalls.clear();
    // The two undos reach the switch and the build's duplication, both recorded by a comparison
    // that no longer exists. The steps must notice that and leave the model alone.
    mUndo.Undo();
    mUndo.Undo();
    mUndo.Redo();
    EXPECT_TRUE(Writes().empty());
    // The value the switch left behind. A step that still acted would have brought back 0.9.
    EXPECT_FLOAT_EQ(Value(kComparedCutoff), 0.25f);
}

TEST_F(ABComparisonTest, DataLongerThanTheBuffersIsLeftOutAndLoggedOnce)
{
    // One byte too many, set before the build so that the very first copy of the state already
    // meets it.
    mModel.Parameter(kSample).mData.assign(ABComparison::kDataSize + 1, 0x41);
    TestSupport::LogCapture log;
    ASSERT_TRUE(BuildAB()) << Error();
    mModel.mCalls.clear();
    Call<void()>("SwitchStates");
    Call<void()>("DuplicateState");
    EXPECT_TRUE(Writes("SetValueFromData").empty());
    // The build, the switch and the duplication all come across the oversized value, yet the
    // message may appear only once.
    EXPECT_EQ(log.Count("is longer than 5120 bytes (5121)"), 1u) << log.Dump();
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "[AB Comparison] AB"));
    // Exactly the buffer's size still travels.
    mModel.Parameter(kSample).mData.assign(ABComparison::kDataSize, 0x42);
    // The change has to be announced, since A takes a new value when its view is updated.
    AB().UpdateViewFromModel(kSample);
    Call<void()>("SwitchStates");
    EXPECT_EQ(Writes("SetValueFromData").size(), 1u);
}

TEST_F(ABComparisonTest, AMissingTitleFailsTheBuild)
{
    // Each pass leaves out one of the three titles and expects the same message.
    for (const char* missing : {"LastVSTParam", "LastInternalParam", "ABView"})
    {
        std::string children;
        for (const char* title : {"LastVSTParam", "LastInternalParam", "ABView"})
        {
            if (std::string(title) != missing)
            {
                // All children point to an existing parameter, so the absent title is the only
                // fault the build can report.
                children +=
                    std::string(R"(<multiple_params title=")") + title + R"(" param="Cutoff"/>)";
            }
        }
        ASSERT_FALSE(Build({}, R"(<abcomparison title="AB">)" + children + "</abcomparison>"))
            << missing;
        EXPECT_NE(Error().find("[AB Comparison] last VST, last Internal, AB View, and preset "
                               "loading params must be defined."),
                  std::string::npos)
            << Error();
    }
}
} // namespace
} // namespace Kestavo::UiActionsTest
