/*
 * Checks where a parameter change ends up: in the store, with listeners, in the undo history, at
 * the host and in the slot's engine queue. A table sends one change per row through SetParamValue
 * and looks at all these places; further tests cover gestures opened by BeginEdit and closed by
 * EndEdit, refused values, changes from another thread, termination and bulk changes. The final
 * group runs on an altered copy of the bundle, where a knob is reported under its target's id and
 * a polyphony is limited for the engine. TakeCalls empties the fake host's record, so it is called
 * before a measured step to drop what came earlier.
 */
#include "ControllerFixture.h"
#include "Macros/ParamMappingMgr.h"
#include "OwnDescriptions.h"
#include "Preset/IPresetManager.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "actions/PolyLimiter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::RecordingListener;

/** Where one change goes, by its source and the kind of parameter it changes. */
struct SourceRow
{
    // Also becomes part of the generated test's name, so it may hold letters and digits only, with
    // no spaces or punctuation.
    const char* name;
    // The number handed to SetParamValue as the origin of the change; it decides the route,
    // together with the kind of parameter.
    int32_t source;
    const char* parameter;
    bool stored;      // the parameter keeps the value
    bool heard;       // its listeners hear the change
    bool undo;        // it is handed to the undo recorder
    const char* host; // the host's calls, in order ('b' begin, 'p' perform, 'e' end)
    bool engine;      // it reaches the slot's engine queue
};

// VelGain stands for a parameter the host knows and MidiCh for an internal one. The same source
// can take different routes: 2 and 13 perform the edit at the host for VelGain, but send MidiCh to
// the engine queue instead. A change that comes from the engine, 3, goes to neither, so it is not
// echoed back.
const SourceRow kSourceRows[] = {
    {"HostOnHostParameter", 0, "VelGain", true, true, true, "", false},
    {"QuietStore", 1, "VelGain", true, false, false, "", false},
    {"ControllerOnHostParameter", 2, "VelGain", true, true, true, "p", false},
    {"EngineOnHostParameter", 3, "VelGain", true, true, true, "", false},
    {"EngineOnInternalParameter", 3, "MidiCh", true, true, true, "", false},
    {"QuietPresetStore", 4, "VelGain", true, false, false, "", false},
    {"MidiControllerOnHostParameter", 5, "VelGain", true, true, true, "", false},
    {"TakeoverPreview", 6, "VelGain", false, true, true, "", false},
    {"PresetLoading", 8, "VelGain", true, true, false, "", false},
    {"NotPropagated", 9, "VelGain", true, true, true, "p", false},
    {"OneShotHostEdit", 10, "VelGain", true, true, true, "bpe", false},
    {"RegisteredOnHostParameter", 13, "VelGain", true, true, true, "p", false},
    {"RegisteredOnInternalParameter", 13, "MidiCh", true, true, true, "", true},
    {"ControllerOnInternalParameter", 2, "MidiCh", true, true, true, "", true},
};

// Joins the controller fixture with the table, so each row gets a fresh controller and no row sees
// the value or history left by another.
class ChangeSourceTest : public TestSupport::ControllerFixture,
                         public ::testing::WithParamInterface<SourceRow>
{
};

class ParameterEditsTest : public TestSupport::ControllerFixture
{
};
} // namespace

// Makes one change per row and then inspects each destination, including those that must stay
// untouched.
TEST_P(ChangeSourceTest, EachSourceGoesWhereItBelongs)
{
    const SourceRow& row = GetParam();
    // The queues have to be in place before the change is made, or an engine-bound value would
    // have nowhere to arrive.
    ProcessDataManager& queues = AttachEngineQueues();
    const ParamId id = Id(row.parameter);
    RecordingListener listener;
    mController->AddParamListener(id, &listener);
    const float before = mController->GetParamValue(id);
    // Picks a value that differs from the current one, so a store can be told from no store. Both
    // 0.25 and 0.75 are exact in binary, which makes the plain comparison reliable.
    const float value = before == 0.75f ? 0.25f : 0.75f;
    mHost.TakeCalls();

    const bool result = mController->SetParamValue(row.source, id, ParamValue(value));
    // A takeover preview is heard by listeners but not stored, and it is the one source in the
    // table for which the call returns false.
    EXPECT_EQ(result, row.source != ChangeSource::kTakeoverPreview);

    EXPECT_FLOAT_EQ(mController->GetParamValue(id), row.stored ? value : before);
    EXPECT_EQ(listener.mHeard.size(), row.heard ? 1u : 0u);
    if (row.heard && !listener.mHeard.empty())
    {
        EXPECT_EQ(listener.mHeard[0].source, row.source);
        EXPECT_FLOAT_EQ(listener.mHeard[0].value, value);
    }
    // The keyboard's undo light follows the history through a parameter of its own.
    const auto undoCalls =
        std::count_if(mController->mUndoCalls.begin(), mController->mUndoCalls.end(),
                      [id](const auto& call) { return call.id == id; });
    EXPECT_EQ(undoCalls, row.undo ? 1 : 0);

    std::string calls;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
        EXPECT_EQ(call.id, id);
        if (call.kind == 'p')
        {
            EXPECT_FLOAT_EQ(static_cast<float>(call.value), value);
        }
    }
    EXPECT_EQ(calls, row.host);

    UiParameterMessage message{};
    // An empty queue makes Pop return false, so this one call both tests whether something was
    // sent and fetches it for the checks below.
    const bool queued = queues.GetSlotQueues(0).mParamInputQueue.Pop(message);
    EXPECT_EQ(queued, row.engine);
    if (queued)
    {
        EXPECT_EQ(message.mParameterId, id);
        EXPECT_FLOAT_EQ(message.mValue, value);
        EXPECT_EQ(message.mInstrumentTag, BaseController::kOwnInstrumentId);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangeSourceTest, ::testing::ValuesIn(kSourceRows),
                         [](const ::testing::TestParamInfo<SourceRow>& row)
                         { return std::string(row.param.name); });

// Follows the host's view of a drag: one begin, one perform for each value and one end. The id
// under edit is set by the begin and must be back to none when the gesture is over.
TEST_F(ParameterEditsTest, ADragIsOneGestureAtTheHost)
{
    const ParamId id = Id("VelGain");
    // The registration returns the source number that stands for this control in the calls that
    // follow.
    const int32_t source = mController->RegisterController(id, nullptr);
    mHost.TakeCalls();
    mController->BeginEdit(source, id);
    mController->SetParamValue(source, id, ParamValue(0.4f));
    mController->SetParamValue(source, id, ParamValue(0.5f));
    mController->EndEdit(source, id);
    std::string calls;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
        EXPECT_EQ(call.id, id);
    }
    EXPECT_EQ(calls, "bppe");
    EXPECT_EQ(mController->GetHostEditId(), BaseController::kNoParam);

    // A drag that edits two parameters opens two gestures at the host (logged as before), and
    // each one is ended, in whatever order the widget ends them.
    const ParamId other = Id("VelLpf");
    mController->BeginEdit(source, id);
    mController->BeginEdit(source, other);
    EXPECT_TRUE(
        mCapture.Contains("parameters", LogLevel::Error, "[BeginEdit] Currently editing param "));
    // The second begin takes over as the current edit. Ending the first parameter therefore leaves
    // the id alone, and only the end of the second one clears it.
    EXPECT_EQ(mController->GetHostEditId(), other);
    mController->EndEdit(source, id);
    EXPECT_EQ(mController->GetHostEditId(), other);
    mController->EndEdit(source, other);
    EXPECT_EQ(mController->GetHostEditId(), BaseController::kNoParam);
    std::vector<std::pair<char, ParamId>> both;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        both.emplace_back(call.kind, static_cast<ParamId>(call.id));
    }
    const std::vector<std::pair<char, ParamId>> expected = {
        {'b', id}, {'b', other}, {'e', id}, {'e', other}};
    EXPECT_EQ(both, expected);

    // An end the host never saw begin is logged and not passed on; the open gesture stays open.
    mController->BeginEdit(source, id);
    // Drops the begin just made, so the empty record checked below shows that the stray end was
    // not passed on.
    mHost.TakeCalls();
    mController->EndEdit(source, other);
    EXPECT_TRUE(
        mCapture.Contains("parameters", LogLevel::Error, "[EndEdit] Trying to end parameter "));
    EXPECT_TRUE(mHost.TakeCalls().empty());
    EXPECT_EQ(mController->GetHostEditId(), id);
    mController->EndEdit(source, id);
    EXPECT_EQ(mController->GetHostEditId(), BaseController::kNoParam);
}

// Covers a data value that is too long, a number for a data parameter, data for a number parameter
// and an id built by hand. Each is refused by a false result.
TEST_F(ParameterEditsTest, WrongKindsAndSizesAreRefused)
{
    const ParamId data = Id("__Mapped__0"); // four bytes, fixed size
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(mController->SetParamValue(2, data, ParamValue(five, 5)));
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error,
                                  "parameter value size set (5) is bigger than the param data "
                                  "descriptor size (4)"));
    // The refused five bytes must leave the stored size at four, neither cut to fit nor partly
    // written.
    EXPECT_EQ(mController->GetParamDataView(data).mSize, 4u);

    EXPECT_FALSE(mController->SetParamValue(2, data, ParamValue(0.5f)));
    EXPECT_FALSE(mController->SetParamValue(2, Id("VelGain"), ParamValue(five, 2)));
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error, "Invalid parameter type"));
    EXPECT_FALSE(mController->SetParamValue(2, MakeVstParamId(3, 0), ParamValue(0.5f)));

    // A smaller data value fits.
    EXPECT_TRUE(mController->SetParamValue(2, data, ParamValue(five, 3)));
    // The size is an upper bound: three bytes are taken, and the stored value then reports three,
    // not four.
    EXPECT_EQ(mController->GetParamDataView(data).mSize, 3u);
}

TEST_F(ParameterEditsTest, IfChangedSkipsEqualValues)
{
    const ParamId id = Id("VelGain");
    RecordingListener listener;
    mController->AddParamListener(id, &listener);
    // Passes only if VelGain already holds 0.3. An equal value still returns true, so the result
    // alone does not tell whether a change was made; the silent listener does.
    EXPECT_TRUE(mController->SetParamValueIfChanged(2, id, ParamValue(0.3f)));
    EXPECT_TRUE(listener.mHeard.empty());
    EXPECT_TRUE(mController->SetParamValueIfChanged(2, id, ParamValue(0.35f)));
    EXPECT_EQ(listener.mHeard.size(), 1u);
    const uint8_t bytes[2] = {1, 2};
    // The wrong kind of value is refused here as well, and is not treated as equal or skipped.
    EXPECT_FALSE(mController->SetParamValueIfChanged(2, id, ParamValue(bytes, 2)));
}

TEST_F(ParameterEditsTest, ChangesFromOtherThreadsHappenOnTheMessageThread)
{
    const ParamId id = Id("VelGain");
    // The fixture's message thread access is given up while the other thread makes its change and
    // the messages are drained, and it is taken again before the value is read.
    mAccess.reset();
    bool result = false;
    // Joining at once makes it safe to read the result here. It is already true at this point,
    // while the new value is only expected after the messages have been drained.
    std::thread([&] { result = mController->SetParamValue(2, id, ParamValue(0.9f)); }).join();
    EXPECT_TRUE(result);
    TestSupport::DrainMessageThread();
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.9f);
}

// MidiCh from source 13 is a change bound for the engine queue. With the processor host taken away
// it is still stored and reported as done, and the lost delivery shows only in the log.
TEST_F(ParameterEditsTest, EngineBoundChangesWithoutAProcessorHostAreLogged)
{
    BaseControllerTestAccess::SetProcessorHost(*mController, nullptr, nullptr);
    EXPECT_TRUE(mController->SetParamValue(13, Id("MidiCh"), ParamValue(0.5f)));
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("MidiCh")), 0.5f);
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error,
                                  "PluginManager or ProcessDataMgr not initialized"));
}

// Termination empties data parameters through the normal change path, so listeners hear it once.
// The source is the engine, which the table shows makes no host calls, hence the empty record.
TEST_F(ParameterEditsTest, TerminateEmptiesDataParametersAsEngineChanges)
{
    RecordingListener listener;
    mController->AddParamListener(Id("ParamIdMidiAssignmentChanged"), &listener);
    mHost.TakeCalls();
    mAccess.reset();
    EXPECT_EQ(mController->terminate(), kResultOk);
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kEngine);
    EXPECT_TRUE(mHost.TakeCalls().empty());
    EXPECT_FALSE(mController->IsInitialized());
    EXPECT_TRUE(mController->IsTerminating());
    // The same controller can be started again, which also clears the terminating flag. Afterwards
    // the access is taken again, so the fixture finds the state it set up.
    EXPECT_EQ(mController->initialize(mHost.AsContext()), kResultOk);
    EXPECT_FALSE(mController->IsTerminating());
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
}

// A one-shot edit opens the gesture at the host before the value has been accepted. If the value
// is refused, the end must still follow, or the host would go on treating the parameter as being
// edited. The expected "be" has no perform between the two.
TEST_F(ParameterEditsTest, ARefusedOneShotEditClosesTheGestureItOpened)
{
    const uint8_t five[5] = {1, 2, 3, 4, 5};

    struct Row
    {
        const char* mName;
        ParamId mId;
        ParamValue mValue;
    };

    // One row for each reason to refuse: the wrong kind in both directions, and data of five bytes
    // for a parameter that holds four.
    const Row rows[] = {
        {"data for a float parameter", Id("VelGain"), ParamValue(five, 2)},
        {"a float for a data parameter", Id("__Mapped__0"), ParamValue(0.5f)},
        {"data beyond the parameter's size", Id("__Mapped__0"), ParamValue(five, 5)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        mHost.TakeCalls();
        EXPECT_FALSE(
            mController->SetParamValue(ChangeSource::kOneShotHostEdit, row.mId, row.mValue));
        std::string calls;
        for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
        {
            calls.push_back(call.kind);
            EXPECT_EQ(call.id, row.mId);
        }
        EXPECT_EQ(calls, "be");
    }
}

TEST_F(ParameterEditsTest, AMacroRangeHandleGesturesOnTheParameterItShapes)
{
    // The first default macro ("Brightness") moves the cutoff first.
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr);
    ParamId target = kNoTarget;
    // The rows below expect the cutoff as the first target of this macro, so a changed default
    // mapping should stop the test here and not show up as a puzzling mismatch later.
    ASSERT_TRUE(mapping->GetMapping(Id("__Macro1"), target, 0)) << mCapture.Dump();
    ASSERT_EQ(target, Id("VcfCutoff"));

    struct Row
    {
        const char* mParameter;
        ParamId mTarget;
    };

    // The range limits and the envelope point shape how the macro moves its target, so they
    // resolve to that target. A parameter without such a link, such as VelGain, resolves to
    // itself.
    const Row rows[] = {
        {"Macro1_MinValue1", Id("VcfCutoff")},
        {"Macro1_MaxValue1", Id("VcfCutoff")},
        {"Macro1_Env1_PointX2", Id("VcfCutoff")},
        // The amount is the macro's own: it stands for itself.
        {"Macro1_Amount1", Id("Macro1_Amount1")},
        {"VelGain", Id("VelGain")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mParameter);
        EXPECT_EQ(mController->GetEditTarget(Id(row.mParameter)), row.mTarget);
    }

    const ParamId handle = Id("Macro1_MinValue1");
    const int32_t source = mController->RegisterController(handle, nullptr);
    mHost.TakeCalls();
    mController->BeginEdit(source, handle);
    mController->EndEdit(source, handle);
    std::string calls;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
        // The handle's own id must not appear: both begin and end carry the id of the parameter it
        // shapes.
        EXPECT_EQ(call.id, Id("VcfCutoff"));
    }
    EXPECT_EQ(calls, "be");
}

// While the manager ignores notifications, a change must not mark the preset as modified; once it
// listens again, the same kind of change must. The second value differs from the first, so it is a
// real change too.
TEST_F(ParameterEditsTest, TheMappingManagersBulkChangesLeaveThePresetUnmodified)
{
    JuceKestavoLib::IPresetManager* presets = mController->GetPresetManager();
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr);
    presets->SetPresetModified(false);
    mapping->SetIgnoreNotifications(true);
    mController->SetParamValue(13, Id("VelGain"), ParamValue(0.31f));
    EXPECT_FALSE(presets->IsPresetModified());
    mapping->SetIgnoreNotifications(false);
    mController->SetParamValue(13, Id("VelGain"), ParamValue(0.32f));
    EXPECT_TRUE(presets->IsPresetModified());
}

namespace
{
/**
 * A controller on a copy of the shipped description with a hardware knob that drives one
 * parameter through its single mapping, and a polyphony setting that a voice budget of two
 * limits; the engine module beside it as in the bundle.
 */
class MappedControlsTest : public ::testing::Test
{
protected:
    // Builds a small bundle in a temporary folder from the shipped files, with a few elements
    // added, and starts a controller on it. The files must be written before initialize, which
    // reads them.
    void SetUp() override
    {
        const std::string resources = std::string(VELTRANE_BUNDLE_DIR) + "/Contents/Resources";
        std::string description = ReadFile(resources + "/veltrane_vst3.xml");
        const size_t vst = description.find("<vst>");
        ASSERT_NE(vst, std::string::npos);
        // The offset 5 is the length of "<vst>", so the new element lands directly after the
        // opening tag. The two insertions further down use 10 in the same way, for "<internal>"
        // and "<rootnode>".
        description.insert(vst + 5, R"(
        <param name="HwKnob" display_name="Hardware Knob" mappable="1"
               mapping_param="HwKnob_Mapped1" nb_mapping="1" transmittedtoprocessor="0"
               defaultvalnorm="0"/>)");
        const size_t internal = description.find("<internal>");
        ASSERT_NE(internal, std::string::npos);
        // The knob and its mapping parameter name each other, so a rename has to be made on both
        // sides. Polyphony has four items, which puts their normalised values at 0, 1/3, 2/3 and
        // 1.
        description.insert(internal + 10, R"(
        <param name="HwKnob_Mapped1" is_mapping_param="1" mappable_param="HwKnob"
               transmittedtoprocessor="0"/>
        <param name="Polyphony" transmittedtoprocessor="0" default_item="0">
            <item text="1 Voice"/><item text="2 Voices"/><item text="4 Voices"/>
            <item text="8 Voices"/>
        </param>)");
        mFolder.Write("Contents/Resources/veltrane_vst3.xml", description);
        std::string mapping = ReadFile(resources + "/mapping.pref.xml");
        const size_t root = mapping.find("<rootnode>");
        ASSERT_NE(root, std::string::npos);
        mapping.insert(root + 10, R"(
    <param name="HwKnob_Mapped" dest_slot="current" default_mapping="0">
        <dest name="VcfCutoff"/>
    </param>)");
        mFolder.Write("Contents/Resources/mapping.pref.xml", mapping);
        mFolder.Write("Contents/Resources/veltrane_vst3_actions.xml",
                      R"(<rootnode syntax_version="2">
                           <poly_limiter>
                             <instrument name="Veltrane V2" max_voices="2"
                                         poly_param="Polyphony"/>
                           </poly_limiter>
                         </rootnode>)");
        // Copying a file does not create its folder, so the folder has to exist first.
        std::filesystem::create_directories(mFolder.Path() / "Contents/x86_64-linux");
        std::filesystem::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                                       "/Contents/x86_64-linux/veltraneProcessor.so",
                                   mFolder.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        mController =
            new TestSupport::TestController(mFolder.File("Contents/Resources/veltrane_vst3.so"));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), kResultOk) << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    void TearDown() override
    {
        mAccess.reset();
        // GoogleTest runs TearDown even when an assertion has ended SetUp early, and then there
        // may be no controller yet.
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    // A file that cannot be opened gives an empty string. SetUp then fails at its search for the
    // opening tag, before anything is built on it.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // An unknown name is reported with its text, and the test goes on with the id for no
    // parameter.
    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    TestSupport::OwnDescriptions mOwnDescriptions;
    Kestavo::TestSupport::TempFolder mFolder;
    Kestavo::TestSupport::LogCapture mCapture;
    TestSupport::FakeHost mHost;
    TestSupport::FakeSlotHost mSlots;
    // Reference counted: TearDown gives it up with release and does not delete it.
    TestSupport::TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};
} // namespace

// The knob is moved under its own id, yet the host must see each call under the cutoff's id. First
// the test makes sure that the controller reads the copied bundle.
TEST_F(MappedControlsTest, ASingleMappingKnobGesturesUnderItsTargetsId)
{
    ASSERT_EQ(BaseControllerTestAccess::GetActionsXmlPath(*mController),
              mFolder.File("Contents/Resources/veltrane_vst3_actions.xml"));
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr) << mCapture.Dump();
    const ParamId knob = Id("HwKnob");
    const ParamId cutoff = Id("VcfCutoff");
    // The mapping configuration gives the knob the cutoff (assigned again, in case).
    mapping->AssignByNames("HwKnob", "VcfCutoff", 0, 0);
    ParamId target = kNoTarget;
    ASSERT_TRUE(mapping->GetSingleMapping(knob, target));
    ASSERT_EQ(target, cutoff);
    EXPECT_EQ(mController->GetEditTarget(knob), cutoff);

    const int32_t source = mController->RegisterController(knob, nullptr);
    mHost.TakeCalls();
    mController->BeginEdit(source, knob);
    mController->SetParamValue(source, knob, ParamValue(0.8f));
    mController->EndEdit(source, knob);
    std::string calls;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
        EXPECT_EQ(call.id, cutoff) << call.kind;
    }
    // The gesture and the change reach the host under the cutoff's id, never the knob's.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), 'b');
    EXPECT_EQ(calls.back(), 'e');
}

// Keeps two values apart: the one the user chose, which the controller stores, and the one the
// limiter hands to the engine under a budget of two voices.
TEST_F(MappedControlsTest, TheEngineGetsThePolyphonyTheVoiceBudgetAllows)
{
    mController->SetProcessingStarted(true);
    const ParamId polyphony = Id("Polyphony");
    const int32_t source = mController->RegisterController(polyphony, nullptr);
    const PolyLimiter* limiter = mController->GetPolyLimiter(0);
    ASSERT_NE(limiter, nullptr) << mCapture.Dump();

    struct Row
    {
        const char* mName;
        float mChosen;
        float mSent;
    };

    // Choosing 1.0 selects the last of four items, eight voices. The budget allows two, which is
    // item 1 of 0 to 3, hence 1/3. One and two voices fit the budget and pass unchanged.
    const Row rows[] = {
        {"within the budget", 1.0f / 3.0f, 1.0f / 3.0f},
        {"beyond the budget", 1.0f, 1.0f / 3.0f},
        {"one voice", 0.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        ASSERT_TRUE(mController->SetParamValue(source, polyphony, ParamValue(row.mChosen)))
            << mCapture.Dump();
        // The user's choice stays what the editor shows; the engine is handed what the budget
        // allows. (The fixture's polyphony is not one the test engine has, so the push itself
        // stops at the queue's door: the value handed over is the limiter's.)
        EXPECT_FLOAT_EQ(mController->GetParamValue(polyphony), row.mChosen);
        const std::optional<float> sent = limiter->GetEngineValue(polyphony);
        // The limiter's answer is optional, so its presence is checked before the value is read.
        ASSERT_TRUE(sent.has_value());
        EXPECT_FLOAT_EQ(*sent, row.mSent);
    }
}

} // namespace Kestavo::ZuzevuvEda
