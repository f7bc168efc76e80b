/*
 * Drives parameter writes through the controller as a host would and checks what each write
 * changes, reports and logs. A table of values runs against one ordinary parameter, once per row,
 * with optional setup for a loading preset or an open edit. Separate tests cover marking a preset
 * modified, ids the host cannot write, and the MIDI helper parameters released by a host write.
 * Recorded host calls are cleared after setup, so the later emptiness checks see just the write
 * under test.
 */
#include "ControllerFixture.h"
#include "Preset/IPresetManager.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::RecordingListener;

/** A preset manager that records which changes mark the preset modified. */
class FakePresetManager : public JuceKestavoLib::IPresetManager
{
public:
    explicit FakePresetManager(bool loading)
        : mLoading(loading)
    {
    }

    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return mLoading; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    // Keeps the id and slot in call order and drops the third argument, so a test can check both
    // how many changes were reported and which.
    void NotifyParamModified(std::uint32_t paramId, std::uint32_t slot, std::int32_t) override
    {
        mModified.push_back({paramId, slot});
    }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> mModified;

private:
    bool mLoading;
};

// One host write and its expected outcome. The result and the applied flag are separate because a
// write can return kResultOk and still change nothing.
struct HostChangeRow
{
    const char* name;
    double value;
    tresult result;
    bool applied;
    // Null skips the log check for the row.
    const char* logged = nullptr;
    bool presetLoading = false;
    bool underEdit = false;
};

// The parameter starts at 0.3f. Exactly -1.0 stands for "unknown" and is accepted without effect,
// while -0.5 is refused. NaN needs its own row because it compares false against both range
// limits. The "equal" row widens 0.3f, since the double 0.3 is a slightly different number.
const HostChangeRow kRows[] = {
    {"normal", 0.8, kResultOk, true},
    {"one", 1.0, kResultOk, true},
    {"zero", 0.0, kResultOk, true},
    {"unknown", -1.0, kResultOk, false},
    {"negative", -0.5, kResultFalse, false},
    {"aboveOne", 1.0000001, kResultFalse, false},
    {"notANumber", std::numeric_limits<double>::quiet_NaN(), kResultFalse, false},
    {"equal", static_cast<double>(0.3f), kResultOk, false, "IGNORED (equal value)"},
    {"underEdit", 0.8, kResultOk, false, "IGNORED (param under edition)", false, true},
    {"presetLoading", 0.8, kResultFalse, false, "Preset is loading : do not process host event.",
     true},
};

class HostParameterChangesTest : public TestSupport::ControllerFixture,
                                 public ::testing::WithParamInterface<HostChangeRow>
{
};
} // namespace

TEST_P(HostParameterChangesTest, WriteOfAnOrdinaryParameter)
{
    const HostChangeRow& row = GetParam();
    const ParamId id = Id("VelGain");
    RecordingListener listener;
    mController->AddParamListener(id, &listener);
    if (row.presetLoading)
    {
        mController->SetPresetManager(std::make_unique<FakePresetManager>(true));
    }
    if (row.underEdit)
    {
        // The edit is left open on purpose, so the host's write arrives while the parameter is
        // still being edited.
        mController->BeginEdit(ChangeSource::kFirstRegistered, id);
    }
    // Drops calls made during setup, which would otherwise fail the empty check after the write.
    mHost.TakeCalls();

    EXPECT_EQ(mController->setParamNormalized(id, row.value), row.result);
    if (row.applied)
    {
        // Values are held as float, so the expectation is narrowed first: 0.8 reads back as about
        // 0.800000012, too far from the double 0.8 for EXPECT_DOUBLE_EQ.
        EXPECT_FLOAT_EQ(mController->GetParamValue(id), static_cast<float>(row.value));
        EXPECT_DOUBLE_EQ(mController->getParamNormalized(id), static_cast<float>(row.value));
        ASSERT_EQ(listener.mHeard.size(), 1u);
        EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kHost);
        // Undo sees the host's change; the host does not get its own change back.
        ASSERT_EQ(mController->mUndoCalls.size(), 1u);
        EXPECT_EQ(mController->mUndoCalls[0].source, ChangeSource::kHost);
    }
    else
    {
        EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.3f);
        EXPECT_TRUE(listener.mHeard.empty());
        EXPECT_TRUE(mController->mUndoCalls.empty());
    }
    EXPECT_TRUE(mHost.TakeCalls().empty());
    if (row.logged != nullptr)
    {
        EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Info, row.logged)) << mCapture.Dump();
    }
    // Holds for refused and ignored writes too: no automation id may remain set once the call has
    // returned.
    EXPECT_EQ(mController->GetParamIdAutomation(), BaseController::kNoParam);
}

// Row names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, HostParameterChangesTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HostChangeRow>& row)
                         { return std::string(row.param.name); });

class HostParameterEdgesTest : public TestSupport::ControllerFixture
{
};

TEST_F(HostParameterEdgesTest, ChangesAPresetKeepsMarkItModified)
{
    auto manager = std::make_unique<FakePresetManager>(false);
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference works while the controller keeps the manager.
    FakePresetManager& presets = *manager;
    mController->SetPresetManager(std::move(manager));
    const ParamId id = Id("VelGain");
    EXPECT_EQ(mController->setParamNormalized(id, 0.8), kResultOk);
    // Changes the value without marking the preset, and sets up the next write, which is equal at
    // 0.2.
    mController->SetParamValue(ChangeSource::kStoreQuiet, id, ParamValue(0.2f));
    mController->SetParamValue(ChangeSource::kController, id, ParamValue(0.2f)); // equal value
    mController->SetParamValue(ChangeSource::kEngine, id, ParamValue(0.4f));
    // Not a preset's business: marked "notsetmodified".
    mController->SetParamValue(ChangeSource::kFirstRegistered, Id("PresetLoading"),
                               ParamValue(1.0f));
    ASSERT_EQ(presets.mModified.size(), 1u); // the host's change only
    EXPECT_EQ(presets.mModified[0].first, id);
    EXPECT_EQ(presets.mModified[0].second, 0u);
}

TEST_F(HostParameterEdgesTest, WritesWithoutAHostParameterAreRefused)
{
    // Neither id is writable by the host: slot 1 has no such parameter here, and "MidiCh" is
    // refused although it has an id. Reads of missing ids give 0.0 instead of an error.
    EXPECT_EQ(mController->setParamNormalized(MakeVstParamId(1, 0), 0.5), kResultFalse);
    EXPECT_EQ(mController->setParamNormalized(Id("MidiCh"), 0.5), kResultFalse);
    EXPECT_EQ(mController->getParamNormalized(MakeVstParamId(1, 0)), 0.0);
    EXPECT_EQ(mController->getParamNormalized(BaseController::kNoParam), 0.0);
}

TEST_F(HostParameterEdgesTest, AHostWriteReleasesTheParametersMidiControllers)
{
    const ParamId id = Id("VelGain");
    const auto first = static_cast<ParamId>(
        GetFirstMIDICCHelperVstIndexForInstrument(BaseController::kOwnInstrumentId));
    JuceKestavoLib::MidiAssignmentConfig& config = mController->GetCurrentConfig(false);
    config.AddCCAssignment(7, 0, static_cast<int32_t>(id), false, false);
    // Must come before the second assignment to the same parameter; both controllers then stay
    // assigned and two helpers are there to be released.
    config.SetCCNonExclusive(7, 0, true); // keeps its parameter when another one comes
    config.AddCCAssignment(11, 2, static_cast<int32_t>(id), false, false);
    // Helper ids run in blocks of 130 per channel, with the controller number added: controller 7
    // on channel 0 is first + 7, and controller 11 on channel 2 is first + 271.
    const ParamId helper1 = first + 7;
    const ParamId helper2 = first + 2 * 130 + 11;
    mHost.TakeCalls();

    // Helpers start "unknown" (-1); give them a value first.
    mController->SetParamValue(ChangeSource::kMidiController, helper1, ParamValue(0.5f));
    mController->SetParamValue(ChangeSource::kMidiController, helper2, ParamValue(0.5f));
    // Confirms that the helper held a real value, so the -1 found later must come from the host's
    // write.
    ASSERT_EQ(mController->GetParamValue(helper1), 0.5f);
    EXPECT_EQ(mController->setParamNormalized(id, 0.6), kResultOk);
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.6f);
    EXPECT_EQ(mController->GetParamValue(helper1), -1.0f);
    EXPECT_EQ(mController->GetParamValue(helper2), -1.0f);
    EXPECT_EQ(mCapture.Count("] Unassigned param id "), 2u) << mCapture.Dump();
    // "Unknown" is never reported to the host: not read back, not sent.
    EXPECT_EQ(mController->getParamNormalized(helper1), 0.0);
    EXPECT_EQ(mController->getParamNormalized(helper2), 0.0);
    EXPECT_TRUE(mHost.TakeCalls().empty());
    Vst::ParameterInfo info{};
    // The helper's id is passed as the list index, so this relies on the two being the same
    // number. The default is 0.0, not -1, because VST3 normalized values lie between 0 and 1.
    ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(helper1), info), kResultOk);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
}
} // namespace Kestavo::ZuzevuvEda
