// The controller's undo: edits recorded as the rules say, replayed through the controller to
// the host and back, and a preset load recorded as one step and replayed through the browser.
#include "ControllerFixture.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetLoader.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/PresetManager.h"

#include <stdexcept>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Clock units in one millisecond: At(700) lies 700000000 units after kStart.
constexpr int64_t kMs = 1000000;

// Runs the undo history on a clock that moves only when a test calls At, so the time between edits
// does not depend on the machine's speed.
class ControllerUndoTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before mController is used.
        if (HasFatalFailure())
        {
            return;
        }
        UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
        // The lambda reads mNow at every call, so a later At takes effect without setting the
        // clock again.
        undo.SetClock([this] { return mNow; });
        mController->SetUndoActive(true, false);
    }

    // Sets the time counted from kStart and does not add to the current time: At(1000) after
    // At(700) is 300 ms later.
    void At(int64_t ms) { mNow = kStart + ms * kMs; }

    static constexpr int64_t kStart = 1000000 * kMs;
    int64_t mNow = kStart;
};
} // namespace

// Two values set 700 ms apart between BeginEdit and EndEdit must give one step from the value
// before the drag to the last one; the 0.3 in between is never restored.
TEST_F(ControllerUndoTest, AKnobDragIsOneStepThatUndoesAndRedoesExactly)
{
    const ParamId id = Id("VcfCutoff");
    const float start = mController->GetParamValue(id);
    const int32_t source = mController->RegisterController(id, nullptr);
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);

    mController->BeginEdit(source, id);
    At(0);
    mController->SetParamValue(source, id, ParamValue(0.3f));
    At(700);
    mController->SetParamValue(source, id, ParamValue(0.61f));
    At(1400);
    mController->EndEdit(source, id);
    ASSERT_EQ(undo.GetSize(), 1);
    const std::string description = undo.GetDescription(1);
    EXPECT_NE(description.find(" : "), std::string::npos) << description;
    EXPECT_NE(description.find(" Hz > "), std::string::npos) << description;

    // Empties the record of the drag's own calls, so that what is read below comes from the replay
    // alone.
    mHost.TakeCalls();
    At(3000);
    undo.Undo();
    EXPECT_EQ(mController->GetParamValue(id), start);
    // The host hears the replay as one gesture of its own.
    std::string calls;
    for (const auto& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
    }
    EXPECT_EQ(calls, "bpe");
    EXPECT_EQ(undo.GetSize(), 1) << "the replay is not recorded";

    At(4000);
    undo.Redo();
    EXPECT_EQ(mController->GetParamValue(id), 0.61f);
    EXPECT_EQ(undo.GetSize(), 1);
}

// Sends one edit from each listed source and checks that the history grows only for 5 and 13.
// Other tests rely on this: they use source 2 to set a value without a step and source 5 to make
// one.
TEST_F(ControllerUndoTest, OnlyRecordableSourcesAreRecorded)
{
    const ParamId id = Id("VelGain");
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);

    struct Row
    {
        int32_t source;
        bool recorded;
    };

    const Row rows[] = {{2, false}, {4, false}, {6, false}, {8, false}, {5, true}, {13, true}};
    int64_t at = 0;
    float value = 0.1f;
    for (const Row& row : rows)
    {
        const int before = undo.GetSize();
        // Each row gets its own second and a new value, so the result does not depend on how close
        // or equal edits are treated.
        at += 1000;
        At(at);
        value += 0.1f;
        mController->SetParamValue(row.source, id, ParamValue(value));
        EXPECT_EQ(undo.GetSize() > before, row.recorded) << row.source;
    }

    // Turned off with clearing, the history goes; off, nothing more is recorded.
    mController->SetUndoActive(false, true);
    EXPECT_EQ(undo.GetSize(), 0);
    At(at + 10000);
    // Source 5 was recorded in the table above, so the empty history here is due to the switch.
    mController->SetParamValue(5, id, ParamValue(0.05f));
    EXPECT_EQ(undo.GetSize(), 0);
}

// Moving one end of a macro's range also changes values derived from it. The test compares all six
// values before and after, since restoring the knob alone would leave the others out of step.
TEST_F(ControllerUndoTest, ARangeEditIsUndoneAndRedoneAsTheWholeDestination)
{
    // The shipped macro's first destination is the cutoff.
    const ParamId target = Id("VcfCutoff");
    const std::vector<ParamId> destination = {Id("Macro1_MinValue1"),   Id("Macro1_MaxValue1"),
                                              Id("Macro1_Amount1"),     Id("Macro1_BaseValue1"),
                                              Id("Macro1_TotalValue1"), target};
    // Reads the controller afresh at every call, in the order of `destination`, so equal indexes
    // in two results mean the same parameter.
    const auto values = [&]
    {
        std::vector<float> read;
        for (const ParamId id : destination)
        {
            read.push_back(mController->GetParamValue(id));
        }
        return read;
    };
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);

    struct Row
    {
        const char* mKnob;
        float mFirst;
        float mLast;
    };

    // The second row starts from the state that the first row's redo left. Its last minimum, 0.35,
    // stays below the maximum of 0.7 set before.
    const Row rows[] = {{"Macro1_MaxValue1", 0.8f, 0.7f}, {"Macro1_MinValue1", 0.25f, 0.35f}};
    int64_t at = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mKnob);
        const ParamId knob = Id(row.mKnob);
        const std::vector<float> before = values();
        const int32_t source = mController->RegisterController(knob, nullptr);
        // Counted per row, because the first row's step is still in the history when the second
        // begins.
        const int steps = undo.GetSize();
        at += 5000;
        At(at);
        mController->BeginEdit(source, knob);
        mController->SetParamValue(source, knob, ParamValue(row.mFirst));
        At(at + 700);
        mController->SetParamValue(source, knob, ParamValue(row.mLast));
        mController->EndEdit(source, knob);
        const std::vector<float> after = values();
        ASSERT_EQ(undo.GetSize(), steps + 1) << "one step";
        EXPECT_FLOAT_EQ(mController->GetParamValue(knob), row.mLast);
        size_t moved = 0;
        for (size_t i = 0; i < before.size(); ++i)
        {
            moved += before[i] != after[i] ? 1 : 0;
        }
        // The knob itself counts as one, so at least two other values must have moved with it.
        EXPECT_GE(moved, 3u) << "the knob moves the values that follow from it";

        At(at + 2000);
        undo.Undo();
        const std::vector<float> undone = values();
        At(at + 3000);
        undo.Redo();
        const std::vector<float> redone = values();
        for (size_t i = 0; i < destination.size(); ++i)
        {
            EXPECT_FLOAT_EQ(undone[i], before[i]) << "undo, value " << i;
            EXPECT_FLOAT_EQ(redone[i], after[i]) << "redo, value " << i;
        }
    }
    // The host hears the target's replay.
    mHost.TakeCalls();
    At(at + 20000);
    undo.Undo();
    bool targetSent = false;
    for (const auto& call : mHost.TakeCalls())
    {
        targetSent = targetSent || (call.kind == 'p' && call.id == target);
    }
    EXPECT_TRUE(targetSent);
}

// Brackets a load by hand with BeginPresetLoadUndo and EndPresetLoadUndo, then checks that undo
// and redo each go back through LoadPresetFromBrowser.
TEST_F(ControllerUndoTest, APresetLoadIsOneStepReplayedThroughTheBrowser)
{
    const ParamId id = Id("VcfCutoff");
    // Source 2 is not recorded, so this sets the value that undo must restore while the history
    // stays empty.
    mController->SetParamValue(2, id, ParamValue(0.2f));
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    mController->mBrowser = true;
    mController->mSelectedPreset = "Init";

    JuceKestavoLib::PresetData bright = mController->CaptureSlotState(0);
    bright.id.name = "Bright";
    bright.id.pack = "Factory";
    bright.parameters["VcfCutoff"] = 0.9f;
    At(0);
    mController->BeginPresetLoadUndo(0);
    EXPECT_FALSE(undo.IsEnabled()) << "the load's own edits are not recorded";
    ASSERT_TRUE(mController->GetPresetManager()->RequestPresetLoad(bright));
    // The selection moves between the load and the end of the bracket, so the names before and
    // after differ as they would in a browser.
    mController->mSelectedPreset = "Bright";
    mController->EndPresetLoadUndo();
    EXPECT_TRUE(undo.IsEnabled());
    ASSERT_EQ(undo.GetSize(), 1);
    EXPECT_EQ(undo.GetDescription(1), "Preset Load : Bright");
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.9f);

    At(1000);
    undo.Undo();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.2f);
    At(2000);
    undo.Redo();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.9f);
    // One load for the undo and one for the redo. The first load went straight to the preset
    // manager and is not counted.
    EXPECT_EQ(mController->mBrowserLoads.size(), 2u);
    EXPECT_EQ(undo.GetSize(), 1);
}

// Here the preset manager opens and closes the bracket itself inside LoadPresetFile. The same file
// is loaded without a browser, with one, and then a missing file is tried.
TEST_F(ControllerUndoTest, ThePresetManagerRecordsTheLoadsItMakes)
{
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    const ParamId id = Id("VcfCutoff");
    mController->SetParamValue(2, id, ParamValue(0.2f));
    Kestavo::TestSupport::TempFolder folder;
    JuceKestavoLib::PresetData bright = mController->CaptureSlotState(0);
    bright.id.name = "Bright";
    bright.id.pack = "Tests";
    bright.parameters["VcfCutoff"] = 0.9f;
    const std::string path = folder.File("Bright");
    ASSERT_TRUE(JuceKestavoLib::PresetData::WritePresetFile(path, bright));

    // Without a browser controller the load goes on, unrecorded, and says so.
    At(0);
    // mBrowser is still false, so the parameters change but no step can be made.
    ASSERT_TRUE(presets->LoadPresetFile(path)) << mCapture.Dump();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.9f);
    EXPECT_EQ(undo.GetSize(), 0);
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_TRUE(
        mCapture.Contains("preset", LogLevel::Warning, "The preset load is not recorded for undo"));

    // With one, the load is one step.
    mController->SetParamValue(2, id, ParamValue(0.2f));
    mController->mBrowser = true;
    mController->mSelectedPreset = "Bright";
    At(1000);
    ASSERT_TRUE(presets->LoadPresetFile(path));
    EXPECT_TRUE(undo.IsEnabled());
    ASSERT_EQ(undo.GetSize(), 1);
    EXPECT_EQ(undo.GetDescription(1), "Preset Load : Bright");
    At(2000);
    undo.Undo();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.2f);
    // Replayed from the temporary copy, the preset is current under its own file again.
    ASSERT_FALSE(mController->mBrowserLoadCurrentPaths.empty());
    // The replay reads one file but names another as current: the path loaded is a copy, while the
    // current path is the preset's own file.
    EXPECT_EQ(mController->mBrowserLoadCurrentPaths.back(), path);
    EXPECT_NE(mController->mBrowserLoads.back(), path);

    // A load that is refused leaves recording as it was and adds no step.
    At(3000);
    EXPECT_FALSE(presets->LoadPresetFile(folder.File("missing")));
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(undo.GetSize(), 1);
}

// Follows the bracket that BeginPresetChange opens through its possible ends: a completed load, a
// bare result, a cancel and EndPresetChange. Recording must be on again after each, or later edits
// would be lost to undo.
TEST_F(ControllerUndoTest, ABrowserChangeOpensTheLoadsStepAndALoadThatNeverCompletesDropsIt)
{
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    const ParamId id = Id("VcfCutoff");
    mController->SetParamValue(2, id, ParamValue(0.2f));
    mController->mBrowser = true;
    mController->mSelectedPreset = "Bright";
    Kestavo::TestSupport::TempFolder folder;
    JuceKestavoLib::PresetData bright = mController->CaptureSlotState(0);
    bright.id.name = "Bright";
    bright.id.pack = "Tests";
    bright.parameters["VcfCutoff"] = 0.9f;
    const std::string path = folder.File("Bright");
    ASSERT_TRUE(JuceKestavoLib::PresetData::WritePresetFile(path, bright));

    // Announced before its request, the load takes the state before at once and is one step.
    At(0);
    // Recording stops at this call, before any load is requested. LoadPresetFile then uses the
    // open bracket and does not start a second one, hence one step and not two.
    presets->BeginPresetChange(false);
    EXPECT_FALSE(undo.IsEnabled());
    ASSERT_TRUE(presets->LoadPresetFile(path));
    EXPECT_TRUE(undo.IsEnabled());
    ASSERT_EQ(undo.GetSize(), 1);
    EXPECT_EQ(undo.GetDescription(1), "Preset Load : Bright");

    // A load that ends without completing, by its result or by a cancel, adds no step and
    // leaves recording on.
    for (const int32_t code :
         {JuceKestavoLib::PresetLoader::kLoaded, JuceKestavoLib::PresetLoader::kNotFound,
          JuceKestavoLib::PresetLoader::kRefused})
    {
        // Each round opens a new bracket and reports a result with no load having run. Even
        // kLoaded adds no step, because the result alone does not complete the change.
        presets->BeginPresetChange(false);
        presets->OnPresetLoadResult(code);
        EXPECT_TRUE(undo.IsEnabled()) << code;
    }
    presets->BeginPresetChange(false);
    presets->CancelPendingLoads();
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(undo.GetSize(), 1);

    // Closed by its own end, the bracket of a change is a step.
    At(4000);
    presets->BeginPresetChange(false);
    // An edit from source 2 makes no step by itself, so the second step comes from the bracket,
    // which covers the change from 0.9 to 0.5.
    mController->SetParamValue(2, id, ParamValue(0.5f));
    presets->EndPresetChange();
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(undo.GetSize(), 2);
    presets->EndPresetChange();
    EXPECT_EQ(undo.GetSize(), 2) << "nothing to close";

    At(5000);
    mController->SetParamValue(5, Id("VelGain"), ParamValue(0.77f));
    EXPECT_EQ(undo.GetSize(), 3) << "recording goes on";
    At(6000);
    // Three steps are taken back in turn: the gain edit, the bracket from 0.5 to 0.9, and the load
    // from 0.9 to 0.2.
    while (undo.CanUndo())
    {
        undo.Undo();
    }
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.2f);
}

// A begin that throws must not leave recording off, and the end that a caller may still make must
// find nothing open and add no step.
TEST_F(ControllerUndoTest, AMissingBrowserLeavesRecordingEnabled)
{
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    EXPECT_THROW(mController->BeginPresetLoadUndo(0), std::runtime_error);
    EXPECT_TRUE(undo.IsEnabled());
    mController->EndPresetLoadUndo();
    EXPECT_EQ(undo.GetSize(), 0);

    At(1000);
    mController->SetParamValue(5, Id("VelGain"), ParamValue(0.77f));
    EXPECT_EQ(undo.GetSize(), 1) << "recording goes on";
}

// Adding the same listener twice must register it once: a second entry would give two calls for
// one edit, and could outlive the single removal below.
TEST_F(ControllerUndoTest, UndoListenersAreHeldOnce)
{
    struct Listener : IUndoSystem::Listener
    {
        void OnUndoSystemChanged() override { ++mCalls; }

        int mCalls = 0;
    } listener;

    mController->AddUndoListener(&listener);
    mController->AddUndoListener(&listener);
    At(0);
    mController->SetParamValue(5, Id("VelGain"), ParamValue(0.33f));
    EXPECT_EQ(listener.mCalls, 1);
    mController->RemoveUndoListener(&listener);
    At(1000);
    // This edit comes from a recorded source, so the count staying at 1 shows that the removal
    // worked.
    mController->SetParamValue(5, Id("VelGain"), ParamValue(0.44f));
    EXPECT_EQ(listener.mCalls, 1);
    // The public interface and the history used by these tests must be one object, or listeners
    // and tests would watch different histories.
    EXPECT_EQ(&mController->GetUndoSystem(),
              &BaseControllerTestAccess::GetUndoHistory(*mController));
}
} // namespace Kestavo::ZuzevuvEda
