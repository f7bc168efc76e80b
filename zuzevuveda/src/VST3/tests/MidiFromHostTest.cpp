// MIDI controllers as a VST3 host delivers them: the host's MIDI mapping, the MIDI-controller
// parameters read as RPN/NRPN sequences, bank selects, program changes, MIDI learn and the
// assignments of the current MIDI configuration.
#include "ControllerFixture.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "VST3/HostDetection.h"
#include "VST3/MinimalPresetManager.h"

#include <cmath>
#include <cstring>
#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::RecordingListener;
namespace N = InternalParamNames;

/** The preset browser's MIDI side, recording what it is asked. */
class RecordingMidiBrowser : public JuceKestavoLib::IPresetBrowserMidiTarget
{
public:
    void OnMidiEvent() override { ++mEvents; }

    // The three selectors append to one list, so a test that compares mCalls checks the order
    // across presets, playlists and songs as well as the numbers.
    void SelectProgram(int32_t program) override
    {
        mCalls.push_back("program " + std::to_string(program));
    }

    void SelectPlaylist(int32_t playlist) override
    {
        mCalls.push_back("playlist " + std::to_string(playlist));
    }

    void SelectSong(int32_t song) override { mCalls.push_back("song " + std::to_string(song)); }

    int mEvents = 0;
    std::vector<std::string> mCalls;
};

// Preset manager that hands the controller a recording browser. Bank selects and program changes
// sent to the controller can then be read back from the browser's call list and from the log
// events kept here.
class BrowsingPresetManager : public MinimalPresetManager
{
public:
    explicit BrowsingPresetManager(RecordingMidiBrowser* browser)
        : MinimalPresetManager([](const JuceKestavoLib::PresetData&) { return true; })
        , mBrowser(browser)
    {
    }

    JuceKestavoLib::IPresetBrowserMidiTarget* GetPresetBrowserMidiTarget() const override
    {
        return mBrowser;
    }

    // Keeps only category and name, joined as in "Preset/CC MSB". The numeric value is dropped, so
    // tests can't check it here.
    void LogEvent(const std::string& category, const std::string& name, std::int64_t) override
    {
        mEvents.push_back(category + "/" + name);
    }

    RecordingMidiBrowser* mBrowser;
    std::vector<std::string> mEvents;
};

// Base of all tests here. It finds where the block of MIDI-controller parameters starts, sends
// moves as a host would, and undoes a changed global input channel when the test ends.
class MidiFromHostTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A failed ASSERT inside the base SetUp only returns from that function. Without this
        // check the lines below would go on with a controller that may not be ready.
        if (HasFatalFailure())
        {
            return;
        }
        // Helper() counts from this id, so a negative result ends the test here, before any
        // parameter id is computed from it.
        mFirst = GetFirstMIDICCHelperVstIndexForInstrument(BaseController::kOwnInstrumentId);
        ASSERT_GE(mFirst, 0);
        // Discards the restart requests made during start-up, so that tests see only the ones they
        // cause themselves.
        mHost.TakeRestarts();
    }

    void TearDown() override
    {
        // The channel is a preference: the next controller of the test run would read it.
        if (mGlobalChannelChanged)
        {
            // Goes through mController, so it has to run before the base class tears down.
            SetGlobalInputChannel(0);
        }
        ControllerFixture::TearDown();
    }

    /** The MIDI-controller parameter of a controller on a channel. */
    Vst::ParamID Helper(int32_t cc, int32_t channel) const
    {
        // Each channel owns 130 consecutive ids: controllers 0 to 127, then 128 for aftertouch and
        // 129 for pitch bend. Channel 9, controller 74 is mFirst + 9 * 130 + 74 = mFirst + 1244.
        // The arguments aren't checked: controller 130 on channel 0 would give the id of
        // controller 0 on channel 1.
        return static_cast<Vst::ParamID>(mFirst + channel * 130 + cc);
    }

    /** The host moves a controller to value / 127. */
    tresult Move(int32_t cc, int32_t channel, int32_t value)
    {
        return mController->setParamNormalized(Helper(cc, channel), value / 127.0);
    }

    // Channel 0 means no restriction, and 1 to 16 name a channel counted from one, whereas the
    // channel arguments elsewhere in this fixture count from zero.
    void SetGlobalInputChannel(int32_t channel)
    {
        const ParamId id =
            *mController->GetReservedInternalParamId(N::kSystemGlobalInputMidiChannel, 0);
        const size_t items = mController->GetParamDescriptor(id).GetItemList().GetCount();
        // A list of n items has n - 1 steps between 0 and 1. With 17 items, channel 2 becomes 2 /
        // 16 = 0.125. The fallback of 16 steps also avoids dividing by zero when the list has
        // fewer than two items.
        const float steps = items > 1 ? static_cast<float>(items - 1) : 16.0f;
        mController->SetParamValue(ChangeSource::kController, id,
                                   ParamValue(static_cast<float>(channel) / steps));
        // Set before the assertion, so TearDown restores the preference even if the channel didn't
        // take the expected value.
        mGlobalChannelChanged = true;
        ASSERT_EQ(mController->GetGlobalInputMidiChannel(), channel);
    }

    ParamId ReservedInternal(size_t index) const
    {
        return *mController->GetReservedInternalParamId(static_cast<uint32_t>(index), 0);
    }

    int64_t mFirst = -1;
    bool mGlobalChannelChanged = false;
};

// One question from the host and its expected answer. The field channel counts from zero but
// globalChannel counts from one, with 0 for none, so global channel 2 accepts channel 1.
struct MappingRow
{
    const char* name;
    int16_t channel;
    int32_t cc;
    int32_t globalChannel;
    tresult result;
    const char* parameter; // nullptr: the MIDI-controller parameter of (cc, channel)
};

// The refused rows sit just outside the valid ranges: controller 130 follows the last one that has
// a parameter, 129, and channel 16 follows the last channel, 15. Modulation wheel and pitch bend
// lead to the instrument's own parameters instead of the helper block.
const MappingRow kMappingRows[] = {
    {"ModWheelIsTheInstrumentsOwn", 0, 1, 0, kResultOk, "VST3_CtrlModWheel"},
    {"PitchBendIsTheInstrumentsOwn", 3, 129, 0, kResultOk, "VST3_PitchBend"},
    {"UnboundControllerGetsItsHelper", 0, 7, 0, kResultOk, nullptr},
    {"HelperOfAnotherChannel", 9, 74, 0, kResultOk, nullptr},
    {"ProgramChangeHasNoParameter", 0, 130, 0, kResultFalse, nullptr},
    {"ChannelSixteenIsRefused", 16, 7, 0, kResultFalse, nullptr},
    {"NegativeChannelIsRefused", -1, 7, 0, kResultFalse, nullptr},
    {"NegativeControllerIsRefused", 0, -1, 0, kResultFalse, nullptr},
    {"OtherChannelThanTheGlobalOne", 0, 7, 2, kResultFalse, nullptr},
    {"TheGlobalChannel", 1, 7, 2, kResultOk, nullptr},
};

// Every row runs as a separate test with its own SetUp and TearDown, so a global channel set for
// one row is reset before the next.
class MidiMappingTest : public MidiFromHostTest, public ::testing::WithParamInterface<MappingRow>
{
};
} // namespace

TEST_P(MidiMappingTest, TheHostAsksWhichParameterStandsForAController)
{
    const MappingRow& row = GetParam();
    if (row.globalChannel != 0)
    {
        SetGlobalInputChannel(row.globalChannel);
    }
    // Starts at a conspicuous value, so an accepted call that forgets to write the id fails the
    // comparison below instead of matching a leftover zero.
    Vst::ParamID id = 0xDEADBEEF;
    EXPECT_EQ(mController->getMidiControllerAssignment(0, row.channel,
                                                       static_cast<Vst::CtrlNumber>(row.cc), id),
              row.result);
    // For a refused question only the result counts; what the call leaves in id is not checked.
    if (row.result != kResultOk)
    {
        return;
    }
    const Vst::ParamID expected =
        row.parameter != nullptr ? Id(row.parameter) : Helper(row.cc, row.channel);
    EXPECT_EQ(id, expected);
}

// The row's name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, MidiMappingTest, ::testing::ValuesIn(kMappingRows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MidiFromHostTest, TheControllerAnswersTheMidiMappingInterface)
{
    Vst::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(
        mController->queryInterface(Vst::IMidiMapping::iid, reinterpret_cast<void**>(&mapping)),
        kResultOk);
    ASSERT_NE(mapping, nullptr);
    Vst::ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultOk);
    EXPECT_EQ(id, Helper(7, 0));
    // A successful queryInterface hands out a counted reference, which is given back here.
    mapping->release();
}

// A sequence of controller moves and whether it amounts to a complete parameter change.
struct RpnRow
{
    const char* name;
    bool nrpn;
    std::vector<std::array<int32_t, 3>> moves; // controller, channel, value
    bool set;                                  // the assigned parameter takes the value
};

// Controllers 99 and 98 carry the high and low seven bits of an NRPN number, 101 and 100 those of
// an RPN number, and 6 and 38 those of the value. The numbers 1 and 2 make 1 * 128 + 2 = 130, the
// number assigned in the test below. The failing rows omit a part, switch channel, or send the
// number again between the two value halves.
const RpnRow kRpnRows[] = {
    {"Nrpn", true, {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {38, 0, 4}}, true},
    {"Rpn", false, {{101, 0, 1}, {100, 0, 2}, {6, 0, 3}, {38, 0, 4}}, true},
    {"NrpnStoppedHalfway", true, {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}}, false},
    {"DataWithoutNumber", true, {{6, 0, 3}, {38, 0, 4}}, false},
    {"ChannelChangeDropsTheValue", true, {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {38, 1, 4}}, false},
    {"NewNumberDropsTheValue",
     true,
     {{99, 0, 1}, {98, 0, 2}, {6, 0, 3}, {98, 0, 2}, {38, 0, 4}},
     false},
};

class RpnTest : public MidiFromHostTest, public ::testing::WithParamInterface<RpnRow>
{
};

TEST_P(RpnTest, ParameterNumberSequencesSetTheirParameterOnlyWhenComplete)
{
    const RpnRow& row = GetParam();
    const ParamId target = Id("VelGain");
    JuceKestavoLib::MidiAssignmentConfig& hardware = mController->GetCurrentConfig(true);
    hardware.SetName("Test Keyboard");
    hardware.AddRPNAssignment(130, 0, static_cast<int32_t>(target), false, row.nrpn);
    // The start value is zero, so a row that must not set anything can be recognised by the value
    // as well. It is set before the listener is added, which therefore hears only the effects of
    // the moves.
    mController->SetParamValue(ChangeSource::kController, target, ParamValue(0.0f));
    RecordingListener listener;
    mController->AddParamListener(target, &listener);

    for (const auto& [cc, channel, value] : row.moves)
    {
        Move(cc, channel, value);
    }

    if (row.set)
    {
        // Exactly one change may arrive: the high half of the value, sent with controller 6, must
        // not move the parameter by itself.
        ASSERT_EQ(listener.mHeard.size(), 1u);
        EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kMidiRpn);
        // The value halves 3 and 4 make 3 * 128 + 4 = 388, out of a 14-bit maximum of 16383, which
        // is about 0.0237.
        EXPECT_NEAR(mController->GetParamValue(target), 388.0f / 16383.0f, 1e-6f);
    }
    else
    {
        EXPECT_TRUE(listener.mHeard.empty());
        EXPECT_FLOAT_EQ(mController->GetParamValue(target), 0.0f);
    }
    mController->RemoveParamListener(target, &listener);
}

INSTANTIATE_TEST_SUITE_P(Rows, RpnTest, ::testing::ValuesIn(kRpnRows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MidiFromHostTest, BankSelectChoosesPlaylistAndSongAndProgramChangesChoosePresets)
{
    RecordingMidiBrowser browser;
    auto presets = std::make_unique<BrowsingPresetManager>(&browser);
    // Ownership moves to the controller below, so a plain pointer is kept for reading the logged
    // events afterwards.
    BrowsingPresetManager* manager = presets.get();
    mController->SetPresetManager(std::move(presets));

    EXPECT_EQ(Move(0, 0, 3), kResultOk);
    EXPECT_EQ(Move(32, 0, 5), kResultOk);
    // The program-change parameters of the 16 channels have consecutive ids, so adding the channel
    // to the first one reaches the others.
    const ParamId programChange0 = *mController->GetReservedVstParamId(N::kProgramChange0, 0);
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        // Sends programs 10 to 25, a different one per channel, so a mixed-up channel shows in the
        // recorded calls. The normalized value has to come back as the same whole number: 10 / 127
        // gives program 10.
        EXPECT_EQ(mController->setParamNormalized(programChange0 + channel, (channel + 10) / 127.0),
                  kResultOk)
            << channel;
    }
    std::vector<std::string> expected = {"playlist 3", "song 5"};
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        expected.push_back("program " + std::to_string(channel + 10));
    }
    EXPECT_EQ(browser.mCalls, expected);
    EXPECT_EQ(manager->mEvents.front(), "Preset/CC MSB");
    EXPECT_EQ(manager->mEvents[1], "Preset/CC LSB");
    EXPECT_EQ(manager->mEvents.back(), "Preset/CC Program Change");
    // Only the two bank-select moves count as MIDI events; the 16 program changes came through
    // their own parameters and add nothing.
    EXPECT_EQ(browser.mEvents, 2);

    // With a global input channel, other channels select nothing.
    browser.mCalls.clear();
    SetGlobalInputChannel(2);
    // Channel 0 is not the global one, so the move is still answered with kResultOk but selects no
    // playlist.
    EXPECT_EQ(Move(0, 0, 4), kResultOk);
    mController->setParamNormalized(programChange0 + 0, 20 / 127.0);
    mController->setParamNormalized(programChange0 + 1, 21 / 127.0);
    // Global channel 2 is channel 1 when counted from zero, so only the second program change gets
    // through.
    EXPECT_EQ(browser.mCalls, std::vector<std::string>{"program 21"});
}

TEST_F(MidiFromHostTest, AssignedControllersDriveTheirParameterInRange)
{
    const ParamId target = Id("VelGain");
    JuceKestavoLib::MidiAssignmentConfig& config = mController->GetCurrentConfig(false);
    config.AddCCAssignment(21, 0, static_cast<int32_t>(target), false, false);
    config.SetCCMinMax(21, 0, 0.2f, 0.6f);
    // The configuration was edited in place through the reference, so it is published once, after
    // both edits and before the first move.
    mController->PublishAudioSnapshot();

    // The range is kept in steps of 1/127.
    const float low = 25.0f / 127.0f;
    // 0.2 * 127 = 25.4 is kept as 25 and 0.6 * 127 = 76.2 as 76, so the ends of the range are not
    // exactly 0.2 and 0.6.
    const float high = 76.0f / 127.0f;
    EXPECT_EQ(Move(21, 0, 127), kResultOk);
    EXPECT_NEAR(mController->GetParamValue(target), high, 1e-6f);
    EXPECT_EQ(Move(21, 0, 0), kResultOk);
    EXPECT_NEAR(mController->GetParamValue(target), low, 1e-6f);
    EXPECT_EQ(Move(21, 0, 64), kResultOk);
    // The move is scaled into the range: 25 + 51 * 64 / 127 is about 50.7 steps, or a value near
    // 0.399.
    EXPECT_NEAR(mController->GetParamValue(target), low + (high - low) * 64.0f / 127.0f, 1e-6f);
    // Another channel is not assigned.
    EXPECT_EQ(Move(21, 1, 127), kResultOk);
    // The unassigned channel is accepted without an error, and the parameter keeps the value of
    // the previous move.
    EXPECT_NEAR(mController->GetParamValue(target), low + (high - low) * 64.0f / 127.0f, 1e-6f);
}

TEST_F(MidiFromHostTest, ARelativeControllerStepsFromTheCentre)
{
    const ParamId target = Id("VelGain");
    JuceKestavoLib::MidiAssignmentConfig& config = mController->GetCurrentConfig(false);
    config.AddCCAssignment(22, 0, static_cast<int32_t>(target), false, false);
    // In this mode the controller's value is a step counted from 64, not a position: 64 leaves the
    // parameter alone and 65 adds 1 / 127.
    config.SetCCRelative(22, 0, 1);
    mController->PublishAudioSnapshot();
    // Starting in the middle leaves room for the step and differs from what an absolute reading
    // would give: 65 would then be about 0.512 instead of 0.508.
    mController->SetParamValue(ChangeSource::kController, target, ParamValue(0.5f));

    Move(22, 0, 64);
    EXPECT_FLOAT_EQ(mController->GetParamValue(target), 0.5f);
    Move(22, 0, 65);
    EXPECT_NEAR(mController->GetParamValue(target), 0.5f + 1.0f / 127.0f, 1e-6f);
}

TEST_F(MidiFromHostTest, LearningAssignsTheNextControllerAndTellsTheHostOnce)
{
    const ParamId selected = Id("VelGain");
    const ParamId previous = Id("VcfCutoff");
    // Controller 74 belongs to another parameter first, so learning has to take it away from there
    // as well as assign it.
    ASSERT_TRUE(
        mController->SetMIDICCAssigned(static_cast<int32_t>(previous), 74, 0, false, false));
    // Drops any restart request caused by this preparation; the count further down is about the
    // learned assignment alone.
    mHost.TakeRestarts();
    RecordingListener records;
    mController->AddParamListener(ReservedInternal(N::kSystemMidiAssignmentChanged), &records);

    mController->SetLastSelectedParameterId(selected, false, true); // arms and selects
    ASSERT_TRUE(mController->IsMidiLearnModeActive());
    ASSERT_EQ(mController->MIDICCAssignmentParamChanged(), selected);

    const float before = mController->GetParamValue(selected);
    EXPECT_EQ(Move(74, 0, 100), kResultOk);

    EXPECT_EQ(mController->GetParamIdForController(74, 0, 0), selected);
    EXPECT_FLOAT_EQ(mController->GetParamValue(selected), before); // the move only taught
    EXPECT_TRUE(
        mController->GetControllersForParameter(static_cast<int32_t>(previous), false, false)
            .empty());
    // The listener hears two changes for this one learning move, while the host is asked to
    // restart only once. The record read next describes the new assignment, not the one that was
    // removed.
    EXPECT_EQ(records.mHeard.size(), 2u);
    const auto record = mController->ReadAssignmentChangeRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->mParamId, static_cast<int32_t>(selected));
    EXPECT_EQ(record->mController, 74);
    EXPECT_EQ(record->mChannel, 0);
    EXPECT_FLOAT_EQ(record->mMinimum, 0.0f);
    EXPECT_FLOAT_EQ(record->mMaximum, 1.0f);
    EXPECT_EQ(record->mRelative, 0);
    EXPECT_EQ(record->mSet, 0);
    // This flag tells a VST3 host to ask for the controller mapping again, without which it could
    // go on using the old one.
    EXPECT_EQ(mHost.TakeRestarts(), std::vector<int32>{Vst::kMidiCCAssignmentChanged});

    // The same controller again changes nothing.
    EXPECT_EQ(Move(74, 0, 90), kResultOk);
    // The value differs from the first move, 90 instead of 100, but controller, channel and
    // parameter are the same, so neither listeners nor host are told again.
    EXPECT_EQ(records.mHeard.size(), 2u);
    EXPECT_TRUE(mHost.TakeRestarts().empty());
    mController->RemoveParamListener(ReservedInternal(N::kSystemMidiAssignmentChanged), &records);
}

TEST_F(MidiFromHostTest, TheRecordIsLaidOutAsTwentyFourLittleEndianBytes)
{
    const ParamId selected = Id("VelGain");
    // Arming and selecting are done with separate calls here; the learning test above does both
    // with one call.
    mController->SetMidiLearnModeActive(true);
    mController->SetSelectedParameterId(static_cast<int32_t>(selected), false);
    Move(74, 3, 10);
    const BaseController::ParamData data =
        mController->GetParamDataView(ReservedInternal(N::kSystemMidiAssignmentChanged));
    ASSERT_TRUE(data.mFound);
    ASSERT_EQ(data.mSize, 24u);
    // Builds the number from single bytes, lowest first, so the test gives the same result on any
    // machine. The bytes are widened to unsigned before shifting, which keeps a high top byte from
    // overflowing a signed int.
    const auto i32 = [&](size_t offset)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(data.mData[offset]) |
                                    static_cast<uint32_t>(data.mData[offset + 1]) << 8 |
                                    static_cast<uint32_t>(data.mData[offset + 2]) << 16 |
                                    static_cast<uint32_t>(data.mData[offset + 3]) << 24);
    };
    // Copies the bits instead of converting the number: the bytes 00 00 80 3F read as the integer
    // 0x3F800000 and become 1.0.
    const auto f32 = [&](size_t offset)
    {
        const int32_t bits = i32(offset);
        float value = 0.0f;
        std::memcpy(&value, &bits, 4);
        return value;
    };
    EXPECT_EQ(i32(0), static_cast<int32_t>(selected));
    EXPECT_EQ(i32(4), 74);
    EXPECT_EQ(i32(8), 3);
    EXPECT_FLOAT_EQ(f32(12), 0.0f);
    EXPECT_FLOAT_EQ(f32(16), 1.0f);
    // The two flags take one byte each, at offsets 20 and 21. The last two of the 24 bytes are not
    // compared.
    EXPECT_EQ(data.mData[20], 0);
    EXPECT_EQ(data.mData[21], 0);
}

TEST_F(MidiFromHostTest, AnUnassignClickWhileArmedPublishesTheEmptyAssignment)
{
    const ParamId selected = Id("VelGain");
    ASSERT_TRUE(
        mController->SetMIDICCAssigned(static_cast<int32_t>(selected), 30, 2, false, false));
    mController->SetMidiLearnModeActive(true);
    mHost.TakeRestarts();

    // The second argument asks for the assignment to be removed. It takes effect at once, without
    // waiting for a controller move as learning does.
    mController->SetLastSelectedParameterId(selected, true, false);

    EXPECT_TRUE(
        mController->GetControllersForParameter(static_cast<int32_t>(selected), false, false)
            .empty());
    const auto record = mController->ReadAssignmentChangeRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->mParamId, static_cast<int32_t>(selected));
    // Controller and channel -1 stand for no assignment, and the range goes back to the full 0 to
    // 1. Listeners thus get a complete record for a removal too.
    EXPECT_EQ(record->mController, -1);
    EXPECT_EQ(record->mChannel, -1);
    EXPECT_FLOAT_EQ(record->mMinimum, 0.0f);
    EXPECT_FLOAT_EQ(record->mMaximum, 1.0f);
    EXPECT_EQ(record->mRelative, 0);
    EXPECT_EQ(record->mSet, 0);
    EXPECT_EQ(mHost.TakeRestarts().size(), 1u);
}

TEST_F(MidiFromHostTest, ACancelledLearnLeavesNoAssignment)
{
    const ParamId selected = Id("VelGain");
    mController->SetLastSelectedParameterId(selected, false, true);
    ASSERT_TRUE(mController->IsMidiLearnModeActive());
    // Clicking "MIDI Assign" itself while armed drops the selection; then learning is turned off.
    mController->SetLastSelectedParameterId(ReservedInternal(N::kSystemMidiAssign), false, false);
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), BaseController::kNoParam);
    mController->SetMidiLearnModeActive(false);

    // With no parameter selected and learning off, this move has nothing to be assigned to.
    Move(75, 0, 64);

    EXPECT_TRUE(
        mController->GetControllersForParameter(static_cast<int32_t>(selected), false, false)
            .empty());
    EXPECT_EQ(mController->GetParamIdForController(75, 0, 0), BaseController::kNoParam);
    // Accepts both no record at all and a record about some other controller; only one about
    // controller 75 would show that the cancelled learning went through.
    EXPECT_FALSE(mController->ReadAssignmentChangeRecord().has_value() &&
                 mController->ReadAssignmentChangeRecord()->mController == 75);
    EXPECT_TRUE(mHost.TakeRestarts().empty());
}

TEST_F(MidiFromHostTest, AssignmentsOutsideMidiRangesChangeNothing)
{
    const ParamId selected = Id("VelGain");
    // Controller 130 and channel 16 are the first values above their ranges, since 129 and 15 are
    // the last valid ones. The other pairs try negative numbers and one far too large.
    for (const auto& [cc, channel] :
         std::vector<std::pair<int32_t, int32_t>>{{130, 0}, {-2, 0}, {7, 16}, {7, -1}, {1000, 3}})
    {
        EXPECT_FALSE(mController->SetMIDICCAssigned(static_cast<int32_t>(selected), cc, channel,
                                                    false, true))
            << cc << "/" << channel;
    }
    EXPECT_TRUE(
        mController->GetControllersForParameter(static_cast<int32_t>(selected), false, false)
            .empty());
    EXPECT_TRUE(mHost.TakeRestarts().empty());
}

TEST_F(MidiFromHostTest, InternalParametersAreNeverLearned)
{
    mController->SetMidiLearnModeActive(true);
    mController->SetLastSelectedParameterId(ReservedInternal(N::kSystemMidiChannel), false, false);
    // The selection is turned down although learning is armed, so a following controller move
    // finds no parameter to take.
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), BaseController::kNoParam);
}
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The controller as Ableton Live loads it directly. */
class MidiLiveController : public TestSupport::TestController
{
protected:
    // Host detection gets this path instead of that of the test program. The test below asserts
    // the detected kind before relying on it.
    std::string GetHostExecutablePath() const override { return "/opt/Ableton/Live 11 Suite"; }
};
} // namespace

TEST_F(MidiFromHostTest, AbletonLiveLoadedDirectlyIsNotAskedToRefreshItsMapping)
{
    TestSupport::FakeHost live("Live");
    auto* controller = new MidiLiveController();
    ASSERT_EQ(controller->initialize(live.AsContext()), kResultOk);
    // Restart requests go through this handler. Without it the empty list at the end would prove
    // nothing.
    controller->setComponentHandler(&live);
    ASSERT_EQ(controller->GetHostKind(), HostKind::kAbletonLive);
    live.TakeRestarts();
    const ParamId selected = Id("VelGain");

    EXPECT_TRUE(controller->SetMIDICCAssigned(static_cast<int32_t>(selected), 74, 0, false, true));

    EXPECT_EQ(controller->GetParamIdForController(74, 0, 0), selected);
    EXPECT_TRUE(live.TakeRestarts().empty());
    // The controller was created with new and is reference counted, so it is shut down with
    // terminate and then released, not deleted. The fake host was declared earlier and outlives
    // it.
    controller->terminate();
    controller->release();
}

TEST_F(MidiFromHostTest, APresetLoadOfSlotZeroStartsEveryTakeoverAgain)
{
    const ParamId target = Id("VelGain");
    JuceKestavoLib::MidiAssignmentConfig& config = mController->GetCurrentConfig(false);
    config.AddCCAssignment(23, 0, static_cast<int32_t>(target), false, false);
    config.SetCCTakeover(23, 0, JuceKestavoLib::kTakeoverHook);
    mController->PublishAudioSnapshot();
    Move(23, 0, 10);
    // Makes sure that the move left a hardware value behind; otherwise the -1 expected after the
    // preset load could simply be the starting state.
    ASSERT_NE(mController->GetTakeoverState(0, 23, 0).hardwareValue, -1.0f);

    mController->OnPresetLoadFinished(0);

    const JuceKestavoLib::TakeoverState after = mController->GetTakeoverState(0, 23, 0);
    // -1 lies outside the normalized range 0 to 1 and so marks a value not seen yet. The position
    // sent before the load no longer counts, and the controller has to pick the parameter up
    // again.
    EXPECT_EQ(after.hardwareValue, -1.0f);
    EXPECT_EQ(after.parameterValue, -1.0f);
    EXPECT_EQ(after.pickedUp, 0);
}
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
TEST_F(MidiFromHostTest, WithMpeTheNoteChannelsGetTheirOwnExpressionParameters)
{
    struct Row
    {
        int32_t zone;
        int16_t channel;
        int32_t cc;
        tresult result;
        const char* parameter; // nullptr: the MIDI-controller parameter
    };

    // Channels count from zero. A lower zone with 15 note channels uses 1 to 15 below its master
    // channel's number order, with master channel 0. An upper zone with 12 note channels has
    // master channel 15 and uses 14 down to 3, which leaves channel 2 just outside.
    const Row rows[] = {
        {0, 0, 129, kResultOk, "VST3_PitchBend"},   // the lower zone's master channel
        {0, 3, 129, kResultOk, "MPE_PitchBend_3"},  // a note channel
        {0, 3, 128, kResultOk, "MPE_Aftertouch_3"}, //
        {0, 5, 10, kResultOk, "MPE_Brightness_5"},  // the slide controller stands for 74
        {0, 5, 7, kResultOk, nullptr},              // other controllers as without MPE
        {15, 15, 129, kResultOk, "VST3_PitchBend"}, // the upper zone's master channel
        {15, 2, 129, kResultFalse, nullptr},        // below the upper zone
    };
    for (const Row& row : rows)
    {
        // The settings are applied anew for each row, so the result doesn't depend on the order of
        // the rows. The last argument makes controller 10 the slide controller, which is why that
        // row expects the brightness parameter.
        mController->SetMpeSettings(true, row.zone, row.zone == 0 ? 15 : 12, 10);
        Vst::ParamID id = 0;
        EXPECT_EQ(mController->getMidiControllerAssignment(
                      0, row.channel, static_cast<Vst::CtrlNumber>(row.cc), id),
                  row.result)
            << row.zone << "/" << row.channel << "/" << row.cc;
        if (row.result == kResultOk)
        {
            const Vst::ParamID expected =
                row.parameter != nullptr ? Id(row.parameter) : Helper(row.cc, row.channel);
            EXPECT_EQ(id, expected) << row.zone << "/" << row.channel << "/" << row.cc;
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
