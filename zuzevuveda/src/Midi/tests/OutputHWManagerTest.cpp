/*
 * Runs the hardware feedback manager through parameter changes, held texts, LED updates and soft
 * connection, and checks what it writes back to its host. A test calls the manager, which composes
 * bytes for the "Hardware Display" parameter or floats for the LED parameters and hands them to
 * FeedbackHost, where they are kept in order. A real output MIDI manager holds the current
 * keyboard, so a test selects a model before it checks behaviour that depends on one. Timers are
 * stepped by calling their callbacks, and the fixture's clock is a member that tests advance by
 * hand.
 */
#include "Midi/OutputHWManager.h"

#include "DescribedParams.h"
#include "LogCapture.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/OutputHWManagerTestAccess.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "RecordingMidiPort.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "math/FloatToString.h"
#include "xml_tools.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
using TestSupport::LogCapture;
using TestSupport::MidiPortCall;

// The numbers matter only as distinct keys: the host resolves parameters by name, and each id is
// tied to its name by the Add() calls in the fixture's constructor.
constexpr ParamId kCutoff = 10;
constexpr ParamId kResonance = 11;
constexpr ParamId kMode = 12;
constexpr ParamId kUpdate = 13;
constexpr ParamId kEngineText = 14;
constexpr ParamId kMacro = 15;
constexpr ParamId kUnsaved = 16;
constexpr ParamId kDisplay = MakeInternalParamId(0, 1);
constexpr ParamId kSoftConnect = MakeInternalParamId(0, 2);
constexpr ParamId kLED1 = MakeInternalParamId(0, 3);
// There is no id for an LED 2. ScreenButtonLEDs relies on that gap to check that an undefined LED
// is skipped.
constexpr ParamId kLED3 = MakeInternalParamId(0, 5);
constexpr ParamId kSaveLED = MakeInternalParamId(0, 7);
constexpr ParamId kUndoLED = MakeInternalParamId(0, 8);
constexpr ParamId kRedoLED = MakeInternalParamId(0, 9);
constexpr ParamId kShortcuts = MakeInternalParamId(0, 10);
constexpr ParamId kTranspose = MakeInternalParamId(0, 11);
constexpr ParamId kTransposePlus = MakeInternalParamId(0, 12);
constexpr ParamId kTransposeMinus = MakeInternalParamId(0, 13);

/** One value written through the parameter manager. */
struct Write
{
    ParamId mId = 0;
    ParamValue mValue;
};

/**
 * A plug-in controller with a small instrument: it records every value the manager writes and
 * hands each to the output MIDI manager as the parameter manager's notification would.
 */
class FeedbackHost : public TestSupport::DescribedParams
{
public:
    int32_t FindReservedParamId(const std::string& name) const override { return Find(name); }

    int32_t FindInternalParamId(const std::string& name) const override { return Find(name); }

    // Slot 0 shares the plain name table; any other slot answers -1, the value for "no such
    // parameter".
    int32_t FindSlotParamId(const std::string& name, uint32_t slot) const override
    {
        return slot == 0 ? Find(name) : -1;
    }

    // The write is recorded and stored before the output manager is notified, so a listener that
    // reads the parameter back during the notification finds the new value. With mOutput null, as
    // in most tests, the write stops here.
    void SetHardwareParamValue(ParamId id, const ParamValue& value) override
    {
        mWrites.push_back({id, value});
        SetValue(id, value);
        if (mOutput != nullptr)
        {
            mOutput->ParamChangedNotification(id, value, 2);
        }
    }

    std::string GetParamValueText(ParamId id) const override
    {
        return id == kEngineText ? mEngineText : std::string();
    }

    // A negative index means the parameter has no text from the engine. mEngineIndex starts at -1,
    // so Cutoff is formatted from its own mapping until a test sets an index.
    int32_t GetEngineTextIndex(ParamId id) const override
    {
        return id == kCutoff ? mEngineIndex : -1;
    }

    bool IsMappedControl(ParamId id) const override { return id == kMacro; }

    std::string GetMappedControlDisplayName(ParamId) const override { return "Macro 1"; }

    // Empty by default, which makes the macro show as "Unassigned"; with a target set, the
    // target's value text is shown under the macro's name.
    std::optional<ParamId> GetSingleMappingTarget(ParamId) const override { return mMacroTarget; }

    void SelectSlotFromHardware(int32_t part, int32_t slot) override
    {
        mSelectedSlots.push_back({part, slot});
    }

    bool HasEditor() const override { return true; }

    void ShowEditorMessage(const std::string& text) override { mMessages.push_back(text); }

    bool IsAccessibilityEnabled() const override { return mAccessible; }

    void AnnounceToScreenReader(const std::string& text) override
    {
        mAnnouncements.push_back(text);
    }

    bool HasPresetManager() const override { return true; }

    bool CanSaveOverCurrentPreset() const override { return mSaveable; }

    bool HasPendingPresetChange() const override { return mModified; }

    bool CanUndo() const override { return mCanUndo; }

    bool CanRedo() const override { return mCanRedo; }

    /** The texts written to "Hardware Display", in order. */
    std::vector<std::string> DisplayWrites() const
    {
        std::vector<std::string> texts;
        for (const Write& write : mWrites)
        {
            if (write.mId == kDisplay)
            {
                // The length comes from the value, not from a terminator: the screen messages
                // contain zero bytes between their fields, and a C string would end at the first
                // one.
                const uint8_t* data = write.mValue.GetData();
                texts.emplace_back(reinterpret_cast<const char*>(data), write.mValue.GetSize());
            }
        }
        return texts;
    }

    /** The float values written to a parameter, in order. */
    std::vector<float> FloatWrites(ParamId id) const
    {
        std::vector<float> values;
        for (const Write& write : mWrites)
        {
            // Values of another type written to the same id are passed over, so the result can be
            // shorter than the number of writes.
            if (write.mId == id && write.mValue.IsFloat())
            {
                values.push_back(write.mValue.GetFloat());
            }
        }
        return values;
    }

    // Not owned, and set only by the test that follows a display write down to the MIDI port. The
    // fixture's output manager must stay alive while it is set.
    OutputMidiManager* mOutput = nullptr;
    std::vector<Write> mWrites;
    std::vector<std::string> mMessages;
    std::vector<std::string> mAnnouncements;
    std::vector<std::pair<int32_t, int32_t>> mSelectedSlots;
    std::string mEngineText;
    int32_t mEngineIndex = -1;
    std::optional<ParamId> mMacroTarget;
    bool mAccessible = false;
    bool mSaveable = false;
    bool mModified = false;
    bool mCanUndo = false;
    bool mCanRedo = false;

private:
    // One lookup serves reserved, internal and slot names, so all parameters of the test live in a
    // single name space.
    int32_t Find(const std::string& name) const { return Lookup()(name); }
};

// Appends byte by byte so that a zero in the middle is kept, as in {0, 3, 0, 4}. Building the same
// text from a C string would cut it at the first zero.
std::string ByteText(std::initializer_list<int> bytes)
{
    std::string text;
    for (int byte : bytes)
    {
        text += static_cast<char>(byte);
    }
    return text;
}

// Only "Pellino 3" carries an lcd action bound to "Hardware Display", which is what lets a display
// write become a MIDI message for it. "Other" stands for a keyboard with no special handling.
const char* const kManagerControllers = R"(<rootnode><defaultcontroller name="Other"/>
    <controller name="Pellino 3" midiname="Pellino 3 MIDI">
        <action type="lcd" version="2" param="Hardware Display"/>
    </controller>
    <controller name="Tessaro Essential mk3" midiname="Essential MIDI"/>
    <controller name="Tessaro mk3" midiname="Tessaro mk3 MIDI"/>
    <controller name="Other" midiname="Other MIDI"/>
</rootnode>)";

// The keys must match the controller names in the XML and the values their midiname attributes;
// Select() uses both. The device name list given to the output manager in the constructor repeats
// the same values.
const std::map<std::string, std::string> kManagerDevices{
    {"Pellino 3", "Pellino 3 MIDI"},
    {"Tessaro Essential mk3", "Essential MIDI"},
    {"Tessaro mk3", "Tessaro mk3 MIDI"},
    {"Other", "Other MIDI"}};

/** The manager on a recording controller, with the real output MIDI manager and a recording
    port behind it; its timers are stepped through their callbacks. */
class OutputHWManagerTest : public ::testing::Test
{
protected:
    // The order counts: parameters are added before the controllers are loaded, because loading
    // resolves names through the host's lookup, and a controller is selected before the manager
    // under test is built.
    OutputHWManagerTest()
    {
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        mHost.Add("Cutoff", kCutoff);
        mHost.Describe(kCutoff).unit = "Hz";
        // With this range and no decimals, a normalized 0.5 reads "500 Hz" and 0.25 reads "250
        // Hz".
        mHost.Describe(kCutoff).mapping.SetRange(0.0f, 1000.0f);
        mHost.Describe(kCutoff).mapping.SetPrecision(0);
        mHost.Add("Resonance", kResonance);
        mHost.Add("Mode", kMode, {"Low", "Band", "High"});
        mHost.Add("TOOLTIP_UPDATE", kUpdate);
        mHost.Add("TOOLTIP_TEXT", kEngineText);
        mHost.Add("Macro", kMacro);
        mHost.Add("Unsaved", kUnsaved);
        // Unsaved is the one plug-in parameter here with the flag explicitly cleared; the loop
        // below sets it on four others. The manager composes no message for Unsaved, which
        // ASlotZeroParameterNotSavedInStateOnlyTakesTheWindow checks.
        mHost.Describe(kUnsaved).SetFlag(ParamFlag::savedinstate, false);
        for (ParamId id : {kCutoff, kResonance, kMode, kMacro})
        {
            mHost.Describe(id).SetFlag(ParamFlag::savedinstate);
        }
        mHost.Add("Hardware Display", kDisplay);
        // The size of the default value is the display size: a longer text is cut to these 1024
        // bytes. The explicit length is needed because the content is all zeros.
        const std::string empty(1024, '\0');
        mHost.Describe(kDisplay).mDefaultValue = ParamValue(empty.data(), empty.size());
        mHost.Add("HardwareSendSoftConnect", kSoftConnect);
        // The number of value names decides how an LED state becomes a float. With four names
        // state 1 is written as 1 / 4 = 0.25. LED 3 starts with three names and is added again by
        // ScreenButtonLEDs.
        mHost.Add("HardwareDisplayLEDControl1", kLED1, {"a", "b", "c", "d"});
        mHost.Add("HardwareDisplayLEDControl3", kLED3, {"a", "b", "c"});
        mHost.Add("HardwareSaveLEDControl", kSaveLED, {"off", "on", "bright"});
        mHost.Add("HardwareUndoLEDControl", kUndoLED, {"off", "on", "bright"});
        mHost.Add("HardwareRedoLEDControl", kRedoLED, {"off", "on", "bright"});
        mHost.Add("ControlPartShortcuts", kShortcuts);
        mHost.Add("Slot1_Transpose", kTranspose, {"-1", "0", "+1"});
        mHost.Add("HWTransposePlusLEDColor", kTransposePlus, {"a", "b", "c", "d"});
        mHost.Add("HWTransposeMinusLEDColor", kTransposeMinus, {"a", "b", "c", "d"});

        // The raw pointer has to be taken before the factory is moved into the output manager,
        // which owns it from then on. It stays valid as long as mOutput does.
        auto factory = std::make_unique<TestSupport::RecordingMidiOutputPortFactory>();
        mFactory = factory.get();
        mOutput = std::make_unique<OutputMidiManager>(&mHost, std::move(factory));
        // A fixed list replaces the system's MIDI devices, so the tests give the same result on a
        // machine with no keyboard attached.
        OutputMidiManagerTestAccess::SetDeviceNameSource(*mOutput,
                                                         []
                                                         {
                                                             return std::vector<std::string>{
                                                                 "Pellino 3 MIDI", "Essential MIDI",
                                                                 "Tessaro mk3 MIDI", "Other MIDI"};
                                                         });
        // Parsing works on a writable buffer and the document's nodes refer to it, so the literal
        // is copied into a member that lives as long as the document.
        mText = kManagerControllers;
        mDocument.parse<0>(mText.data());
        EXPECT_TRUE(mOutput->LoadMIDIControllers(mDocument.first_node("rootnode"), "k.xml",
                                                 mHost.Lookup()));
        Select("Other");
        // The clock returns mNow at the time of each call, so adding to the member moves the
        // manager's time without rebuilding it.
        mManager =
            std::make_unique<OutputHWManager>(&mHost, mOutput.get(), [this] { return mNow; });
    }

    // The recording is cleared last, so a test counts only the port calls made after the
    // selection. A failed ASSERT returns from this helper alone; the calling test goes on with the
    // failure recorded.
    void Select(const std::string& name)
    {
        std::string input;
        std::string output;
        const int32_t opened = mOutput->SetCurrentController(
            mOutput->FindController(name), {kManagerDevices.at(name)}, input, output);
        ASSERT_EQ(opened, 1) << name;
        ASSERT_EQ(mOutput->GetCurrentControllerName(), name);
        mFactory->Clear();
    }

    /** Runs a timer's callback as the message thread would when it fires. */
    void Fire(int timerId)
    {
        ASSERT_TRUE(mManager->isTimerRunning(timerId)) << "timer " << timerId;
        mManager->timerCallback(timerId);
    }

    std::string CutoffText(float x) const
    {
        return FloatToString(mHost.GetParamDescriptor(kCutoff).mapping.FromNormalized(x), 0) +
               " Hz";
    }

    // Each field is its number, its text and a zero byte. For Cutoff at 0.5 on control 74 this
    // gives 01 "Cutoff" 00, 02 "500 Hz" 00, an empty field 3, then 04 'c' 4A 3F ';' 00.
    static std::string PlainMessage(const std::string& name, const std::string& value, int control,
                                    int byte)
    {
        return ByteText({1}) + name + ByteText({0, 2}) + value +
               ByteText({0, 3, 0, 4, 'c', control, byte, ';', 0});
    }

    // Members are destroyed in reverse order. JUCE comes first so that it outlives the manager's
    // timers, and the host and output manager come before mManager, which holds pointers to both.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    FeedbackHost mHost;
    TestSupport::RecordingMidiOutputPortFactory* mFactory = nullptr;
    std::unique_ptr<OutputMidiManager> mOutput;
    std::string mText;
    XmlDoc mDocument;
    std::chrono::steady_clock::time_point mNow{};
    std::unique_ptr<OutputHWManager> mManager;
};

TEST_F(OutputHWManagerTest, APlainKeyboardGetsTheFieldsAtOnceThenOnTheRefreshes)
{
    mManager->OnParameterChanged(kCutoff, 0.5f, 74, true, true);
    // The last data byte is the value on the 0 to 127 scale with the fraction dropped: 0.5 * 127 =
    // 63.5 becomes 63, or 0x3F. Below, 0.75 gives 95 and 0.25 gives 31.
    const std::string first = PlainMessage("Cutoff", CutoffText(0.5f), 0x4A, 0x3F);
    EXPECT_EQ(OutputHWManagerTestAccess::GetParameterMessage(*mManager), first);
    EXPECT_EQ(mHost.DisplayWrites(), std::vector<std::string>{first});
    // One change starts three timers: the 33 ms refresh that limits how often the screen is
    // written, the 2 s return to the kept text, and the 200 ms window in which the first parameter
    // holds the screen.
    EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kFirstRefreshTimer), 33);
    EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kRestoreTimer), 2000);
    EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kParameterWindowTimer), 200);

    // A second change within the fast period composes; the first refresh sends it.
    mManager->OnParameterChanged(kCutoff, 0.75f, 74, true, true);
    const std::string second = PlainMessage("Cutoff", CutoffText(0.75f), 0x4A, 95);
    EXPECT_EQ(OutputHWManagerTestAccess::GetParameterMessage(*mManager), second);
    // Still one write: the message has been replaced in memory, but nothing goes out before the
    // refresh fires.
    EXPECT_EQ(mHost.DisplayWrites().size(), 1u);
    Fire(OutputHWManager::kFirstRefreshTimer);
    EXPECT_EQ(mHost.DisplayWrites().back(), second);
    // The editor's message bar is filled on the refresh and gets name and value as plain text,
    // without the field bytes.
    EXPECT_EQ(mHost.mMessages.back(), "Cutoff " + CutoffText(0.75f));

    // A third one goes with the second refresh.
    mManager->OnParameterChanged(kCutoff, 0.25f, 74, true, true);
    EXPECT_EQ(mHost.DisplayWrites().size(), 2u);
    Fire(OutputHWManager::kSecondRefreshTimer);
    EXPECT_EQ(mHost.DisplayWrites().back(), PlainMessage("Cutoff", CutoffText(0.25f), 0x4A, 31));
    // The second refresh is the last of the pair and ends its own timer.
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kSecondRefreshTimer));

    // The restore shows the kept text again and clears the message bar.
    mManager->DisplayText("Home", true);
    Fire(OutputHWManager::kRestoreTimer);
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kRestoreTimer));
    EXPECT_EQ(mHost.DisplayWrites().back(), "Home");
    EXPECT_EQ(mHost.mMessages.back(), "");
    EXPECT_EQ(OutputHWManagerTestAccess::GetCurrentText(*mManager), "Home");
}

TEST_F(OutputHWManagerTest, TheScreenReaderHearsTheNameThenValuesMoreThan300msApart)
{
    // Announcements are made on the refresh, not on the parameter change, so each step below
    // changes the value and then fires a refresh.
    mHost.mAccessible = true;
    mManager->OnParameterChanged(kCutoff, 0.5f, 74, true, true);
    Fire(OutputHWManager::kFirstRefreshTimer);
    EXPECT_EQ(mHost.mAnnouncements, std::vector<std::string>{"Cutoff"});

    // 100 ms later the same name is not said again, nor the value.
    mNow += std::chrono::milliseconds(100);
    mManager->OnParameterChanged(kCutoff, 0.75f, 74, true, true);
    Fire(OutputHWManager::kSecondRefreshTimer);
    // The clock stands 100 ms after the name was spoken, inside the 300 ms limit, so this refresh
    // adds no announcement although the value has changed.
    EXPECT_EQ(mHost.mAnnouncements.size(), 1u);

    // 400 ms later the value is.
    mNow += std::chrono::milliseconds(400);
    mManager->OnParameterChanged(kCutoff, 0.25f, 74, true, true);
    Fire(OutputHWManager::kFirstRefreshTimer);
    EXPECT_EQ(mHost.mAnnouncements, (std::vector<std::string>{"Cutoff", CutoffText(0.25f)}));

    // With the setting off nothing is said.
    mHost.mAccessible = false;
    // Three seconds is far beyond the limit, so the silence that follows can come only from the
    // setting.
    mNow += std::chrono::milliseconds(3000);
    Fire(OutputHWManager::kSecondRefreshTimer);
    EXPECT_EQ(mHost.mAnnouncements.size(), 2u);
}

TEST_F(OutputHWManagerTest, OnlyTheFirstParameterShowsWithinTheWindow)
{
    mManager->OnParameterChanged(kCutoff, 0.5f, 74, true, true);
    const std::string message = OutputHWManagerTestAccess::GetParameterMessage(*mManager);
    // Resonance arrives while Cutoff holds the 200 ms window, so neither the composed message nor
    // the last parameter id changes.
    mManager->OnParameterChanged(kResonance, 0.5f, 71, true, true);
    EXPECT_EQ(OutputHWManagerTestAccess::GetParameterMessage(*mManager), message);
    EXPECT_EQ(OutputHWManagerTestAccess::GetLastParameterId(*mManager),
              static_cast<int32_t>(kCutoff));

    // Firing the timer closes the window. The next change is accepted and opens a new window for
    // its own parameter.
    Fire(OutputHWManager::kParameterWindowTimer);
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kParameterWindowTimer));
    mManager->OnParameterChanged(kResonance, 0.5f, 71, true, true);
    EXPECT_EQ(OutputHWManagerTestAccess::GetParameterName(*mManager), "Resonance");
    EXPECT_TRUE(mManager->isTimerRunning(OutputHWManager::kParameterWindowTimer));
}

TEST_F(OutputHWManagerTest, WheelsPedalsAndPitchBendNeverReachTheScreen)
{
    for (int32_t control : {1, 11, 64, 66, 67, 68, 129})
    {
        SCOPED_TRACE(control);
        // A new manager per control number, so that the window and refresh timers of the previous
        // round cannot hold this one back.
        mManager = std::make_unique<OutputHWManager>(&mHost, mOutput.get());
        mHost.mWrites.clear();
        mManager->OnParameterChanged(kCutoff, 0.5f, control, true, true);
        // The message is composed and the message bar filled as for a knob; what is held back for
        // these controls is the write to the display.
        EXPECT_EQ(OutputHWManagerTestAccess::GetParameterMessage(*mManager),
                  PlainMessage("Cutoff", CutoffText(0.5f), control & 0xFF, 0x3F));
        Fire(OutputHWManager::kFirstRefreshTimer);
        EXPECT_EQ(mHost.mMessages.back(), "Cutoff " + CutoffText(0.5f));
        EXPECT_TRUE(mHost.DisplayWrites().empty());
    }
}

TEST_F(OutputHWManagerTest, ValueTexts)
{
    struct Case
    {
        // mName labels the row in a failure report; mName_ is the parameter name expected on the
        // screen.
        const char* mName;
        ParamId mId;
        std::string mUnit;
        float mValue;
        bool mApplied;
        std::string mName_;
        std::string mText;
    };

    // Cutoff at 0.5 on its 0 to 1000 range. A value the parameter has not taken yet gets a
    // trailing "*", and of a unit pair such as "s-ms" the first unit is shown. A list value
    // outside 0 to 1 ends at the nearest name, with NaN at the first. The unassigned macro shows
    // 0.5 * 127 cut to 63.
    const std::string half = FloatToString(500.0, 0);
    const Case cases[] = {
        {"not caught", kCutoff, "Hz", 0.5f, false, "Cutoff", half + " Hz*"},
        {"s-ms", kCutoff, "s-ms", 0.5f, true, "Cutoff", half + " s"},
        {"ms-s", kCutoff, "ms-s", 0.5f, true, "Cutoff", half + " ms"},
        {"no unit", kCutoff, "", 0.5f, true, "Cutoff", half},
        {"third name", kMode, "", 1.0f, true, "Mode", "High"},
        {"NaN", kMode, "", std::numeric_limits<float>::quiet_NaN(), true, "Mode", "Low"},
        {"above", kMode, "", 7.0f, true, "Mode", "High"},
        {"unassigned", kMacro, "", 0.5f, true, "Unassigned", "63"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        mManager = std::make_unique<OutputHWManager>(&mHost, mOutput.get());
        // The description is shared by all rows, so the unit is written for each of them,
        // including rows that use another parameter.
        mHost.Describe(kCutoff).unit = test.mUnit;
        mManager->OnParameterChanged(static_cast<int32_t>(test.mId), test.mValue, 20, true,
                                     test.mApplied);
        EXPECT_EQ(OutputHWManagerTestAccess::GetParameterName(*mManager), test.mName_);
        EXPECT_EQ(OutputHWManagerTestAccess::GetValueText(*mManager), test.mText);
    }

    // A mapped control with one target shows the target's value under the control's name.
    mManager = std::make_unique<OutputHWManager>(&mHost, mOutput.get());
    // The value text comes from the target: 0.5 on Mode's three names is "Band", while the name
    // stays that of the control.
    mHost.mMacroTarget = kMode;
    mManager->OnParameterChanged(static_cast<int32_t>(kMacro), 0.5f, 20, true, true);
    EXPECT_EQ(OutputHWManagerTestAccess::GetParameterName(*mManager), "Macro 1");
    EXPECT_EQ(OutputHWManagerTestAccess::GetValueText(*mManager), "Band");
}

TEST_F(OutputHWManagerTest, ANameLosesItsZeroBytesAndAnyControlNumberIsOnlyCompared)
{
    for (int32_t control : {-5, 130, 300})
    {
        SCOPED_TRACE(control);
        mManager = std::make_unique<OutputHWManager>(&mHost, mOutput.get());
        mHost.mWrites.clear();
        // The length of 10 covers "Reso", the zero byte and "nance". A zero left in the name would
        // end the name field early on the keyboard.
        mHost.Add(std::string("Reso\0nance", 10), kResonance);
        mHost.Describe(kResonance).SetFlag(ParamFlag::savedinstate);
        mHost.Describe(kResonance).mapping.SetPrecision(0);
        mManager->OnParameterChanged(kResonance, 1.0f, control, true, true);
        EXPECT_EQ(OutputHWManagerTestAccess::GetParameterName(*mManager), "Resonance");
        const std::string message = OutputHWManagerTestAccess::GetParameterMessage(*mManager);
        EXPECT_EQ(mHost.DisplayWrites(), std::vector<std::string>{message});
        // The control number is reduced to one byte: -5 becomes 251, 130 stays and 300 becomes 44.
        // The value byte is 127 for 1.0.
        EXPECT_EQ(message.substr(message.size() - 5), ByteText({'c', control & 0xFF, 127, ';', 0}));
    }
}

TEST_F(OutputHWManagerTest, ASlotZeroParameterNotSavedInStateOnlyTakesTheWindow)
{
    // The control number, the knob mode and the last id are still taken over, so this change holds
    // the window against other parameters although it shows nothing.
    mManager->OnParameterChanged(static_cast<int32_t>(kUnsaved), 0.5f, 21, false, true);
    EXPECT_EQ(OutputHWManagerTestAccess::GetControlNumber(*mManager), 21);
    EXPECT_FALSE(OutputHWManagerTestAccess::GetKnobMode(*mManager));
    EXPECT_EQ(OutputHWManagerTestAccess::GetLastParameterId(*mManager),
              static_cast<int32_t>(kUnsaved));
    EXPECT_TRUE(mManager->isTimerRunning(OutputHWManager::kParameterWindowTimer));
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kRestoreTimer));
    EXPECT_TRUE(OutputHWManagerTestAccess::GetParameterName(*mManager).empty());
    EXPECT_TRUE(mHost.mWrites.empty());
}

TEST_F(OutputHWManagerTest, TheEngineTextIsAskedForAndReadOnTheRefresh)
{
    mHost.mEngineIndex = 7;
    mManager->OnParameterChanged(kCutoff, 0.5f, 74, true, true);
    // Asking means writing the index to "TOOLTIP_UPDATE". The answer is not read at once but 300
    // ms later, when the timer fires.
    EXPECT_EQ(mHost.FloatWrites(kUpdate), std::vector<float>{7.0f});
    EXPECT_TRUE(mManager->isTimerRunning(OutputHWManager::kEngineTextTimer));
    EXPECT_EQ(mManager->getTimerInterval(OutputHWManager::kEngineTextTimer), 300);

    // Ten bytes with a zero after "12 dB"; the text is cut there, so "junk" does not reach the
    // screen.
    mHost.mEngineText = std::string("12 dB\0junk", 10);
    Fire(OutputHWManager::kEngineTextTimer);
    EXPECT_EQ(mHost.FloatWrites(kUpdate), (std::vector<float>{7.0f, 7.0f}));
    EXPECT_EQ(OutputHWManagerTestAccess::GetValueText(*mManager), "12 dB");
    // The value byte is 0 in a message composed from the engine's text, where the parameter's own
    // value gave 0x3F.
    EXPECT_EQ(mHost.DisplayWrites().back(), PlainMessage("Cutoff", "12 dB", 0x4A, 0));
}

TEST_F(OutputHWManagerTest, TheEntryLevelKeyboardGetsTemplateMessages)
{
    Select("Tessaro Essential mk3");

    struct Case
    {
        std::string mName;
        bool mKnob;
        std::string mShown;
    };

    // Names of up to 13 characters are kept; a longer one is cut to 13 and followed by three dots,
    // 16 in all. "Thirteen char" just fits, and "Fourteen chars" loses its last letter.
    const Case cases[] = {
        {"Twenty-three chars long", true, "Twenty-three ..."},
        {"Thirteen char", false, "Thirteen char"},
        {"Fourteen chars", true, "Fourteen char..."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        mManager = std::make_unique<OutputHWManager>(&mHost, mOutput.get());
        mHost.Describe(kMode).name = test.mName;
        mHost.Add(test.mName, kResonance);
        mHost.Describe(kResonance).SetFlag(ParamFlag::savedinstate);
        mHost.Describe(kResonance).mapping.SetPrecision(0);
        mManager->OnParameterChanged(kResonance, 1.0f, 20, test.mKnob, true);
        const std::string value = FloatToString(1.0, 0);
        // The first byte picks the template, 20 for a knob and 21 otherwise. Fields 1 and 2 hold
        // name and value text, and field 3 the value byte, 127 for 1.0.
        EXPECT_EQ(OutputHWManagerTestAccess::GetParameterMessage(*mManager),
                  ByteText({test.mKnob ? 20 : 21, 1}) + test.mShown + ByteText({0, 2}) + value +
                      ByteText({0, 3, 127, 0}));
    }
}

TEST_F(OutputHWManagerTest, HeldTextsSendAtMostOncePerFastPeriod)
{
    // An empty text is not sent, so this call writes two texts rather than three. It also starts
    // the period in which later texts are held.
    mManager->StoreHeldTexts("main", "", "buttons");
    EXPECT_EQ(mHost.DisplayWrites(), (std::vector<std::string>{"main", "buttons"}));
    mManager->StoreHeldTexts("main 2", "top 2", "");
    mManager->StoreHeldTexts("main 3", "top 3", "");
    EXPECT_EQ(mHost.DisplayWrites().size(), 2u);
    // The two calls in between share one send: "main 3" and "top 3" have replaced the earlier
    // pair, and "main 2" and "top 2" are not written.
    Fire(OutputHWManager::kHeldTextsTimer);
    EXPECT_EQ(mHost.DisplayWrites(),
              (std::vector<std::string>{"main", "buttons", "main 3", "top 3"}));
    EXPECT_FALSE(mManager->isTimerRunning(OutputHWManager::kHeldTextsTimer));
}

TEST_F(OutputHWManagerTest, ScreenButtonLEDs)
{
    // Four value names: state 3 is 0.75 (not 3 / 3); three: logged, nothing written.
    struct Case
    {
        std::vector<std::string> mNames;
        std::vector<float> mWritten;
        bool mLogged;
    };

    const Case cases[] = {{{"a", "b", "c", "d"}, {0.75f}, false}, {{"a", "b", "c"}, {}, true}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mNames.size());
        mHost.Add("HardwareDisplayLEDControl3", kLED3, test.mNames);
        mHost.mWrites.clear();
        LogCapture capture;
        // The button index counts from 0 and the parameter names from 1, so button 2 drives
        // "HardwareDisplayLEDControl3".
        mManager->SetHardwareScreenButtonLEDState(2, 3);
        EXPECT_EQ(mHost.FloatWrites(kLED3), test.mWritten);
        EXPECT_EQ(capture.Contains("midi", LogLevel::Error,
                                   "OutputHWManager hardware screen button LED States don't match "
                                   "with parameter values items nb for HardwareDisplayLEDControl3"),
                  test.mLogged)
            << capture.Dump();
    }

    mManager->SetHardwareScreenButtonLEDState(0, 1);
    EXPECT_EQ(mHost.FloatWrites(kLED1), std::vector<float>{0.25f});

    // An LED the instrument does not define is skipped.
    mHost.mWrites.clear();
    mManager->SetHardwareScreenButtonLEDState(1, 1);
    EXPECT_TRUE(mHost.mWrites.empty());
}

TEST_F(OutputHWManagerTest, TheSaveLEDOfTheThirdGeneration)
{
    mHost.mSaveable = true;
    mHost.mModified = true;
    // The LED follows this snapshot rather than the host's current answer: mModified stays true
    // throughout, yet the LED goes dark once the snapshot is cleared.
    mManager->SetModifiedSnapshot(true);
    mManager->UpdateSaveLEDState(false);
    EXPECT_TRUE(mHost.FloatWrites(kSaveLED).empty()); // another keyboard

    Select("Tessaro mk3");
    mManager->UpdateSaveLEDState(false);
    mManager->UpdateSaveLEDState(true);
    mManager->SetModifiedSnapshot(false);
    mManager->UpdateSaveLEDState(true);
    // With three value names 0.5 is lit, 1.0 is bright as the argument true asks, and 0.0 is off.
    EXPECT_EQ(mHost.FloatWrites(kSaveLED), (std::vector<float>{0.5f, 1.0f, 0.0f}));
}

TEST_F(OutputHWManagerTest, UndoLEDsAreWrittenOncePerState)
{
    mHost.mCanUndo = true;
    mManager->UpdateUndoRedoLEDState(true, false);
    // Repeats the state already written, so three calls leave two writes in the list.
    mManager->UpdateUndoRedoLEDState(true, false);
    mManager->UpdateUndoRedoLEDState(true, true);
    EXPECT_EQ(mHost.FloatWrites(kUndoLED), (std::vector<float>{0.5f, 1.0f}));

    mHost.mWrites.clear();
    mHost.mCanRedo = true;
    mHost.mCanUndo = false;
    mManager->OnUndoSystemChanged();
    // An ASSERT because the lines below index the list. Redo is written before undo.
    ASSERT_EQ(mHost.mWrites.size(), 2u);
    EXPECT_EQ(mHost.mWrites[0].mId, kRedoLED);
    EXPECT_EQ(mHost.mWrites[0].mValue.GetFloat(), 0.5f);
    EXPECT_EQ(mHost.mWrites[1].mId, kUndoLED);
    EXPECT_EQ(mHost.mWrites[1].mValue.GetFloat(), 0.0f);
}

TEST_F(OutputHWManagerTest, TransposeColours)
{
    Select("Tessaro mk3");
    mHost.SetValue(kShortcuts, ParamValue(1.0f));
    mHost.SetValue(kTranspose, ParamValue(0.9f)); // "+1"
    mManager->UpdateTransposeLEDColors();
    EXPECT_EQ(mHost.FloatWrites(kTransposePlus), std::vector<float>{0.5f});
    EXPECT_EQ(mHost.FloatWrites(kTransposeMinus), std::vector<float>{0.0f});

    mHost.mWrites.clear();
    // The transpose value is still "+1", so it is the shortcuts parameter that decides whether the
    // colours are written at all.
    mHost.SetValue(kShortcuts, ParamValue(0.5f));
    mManager->UpdateTransposeLEDColors();
    EXPECT_TRUE(mHost.mWrites.empty());
}

TEST_F(OutputHWManagerTest, SoftConnection)
{
    Select("Pellino 3");
    mFactory->SetCanSpeak(false);
    mManager->SendSoftConnect(false);
    EXPECT_EQ(mFactory->Count(MidiPortCall::SoftDisconnect), 1u);
    EXPECT_EQ(mHost.FloatWrites(kSoftConnect), std::vector<float>{0.0f});

    // The capture is opened at debug level, since the message looked for is logged at that level.
    LogCapture capture(LogLevel::Debug);
    EXPECT_FALSE(mManager->OnSoftConnect());
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug, "Received soft connect event"))
        << capture.Dump();
    EXPECT_EQ(mHost.FloatWrites(kSoftConnect), (std::vector<float>{0.0f, 1.0f}));
    // The count from the first call is unchanged: the connect event writes 1.0 to the parameter
    // and sends no further disconnect.
    EXPECT_EQ(mFactory->Count(MidiPortCall::SoftDisconnect), 1u);
}

TEST_F(OutputHWManagerTest, ModelChecksAndTheirSmallOperations)
{
    EXPECT_FALSE(mManager->IsPellino3());
    Select("Pellino 3");
    EXPECT_TRUE(mManager->IsPellino3());
    EXPECT_FALSE(mManager->IsTessaroMk3());
    EXPECT_FALSE(mManager->IsTessaroEssentialMk3());
    // Calls through the interface reference show that the answers are reachable as virtual
    // methods, as a caller knowing only the interface would use them.
    const JuceKestavoLib::IOutputHWManager& slots = *mManager;
    EXPECT_EQ(slots.GetFavoriteMark(), "F ");
    EXPECT_TRUE(slots.IsPellino3());
    EXPECT_FALSE(slots.CanSelectFilteringMode());
    mManager->ResetMappingSlot();
    EXPECT_EQ(mHost.mSelectedSlots, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));

    // Without a host the model check answers false, although the output manager still has "Pellino
    // 3" selected.
    OutputHWManager alone(nullptr, mOutput.get());
    EXPECT_FALSE(alone.IsPellino3());
}

TEST_F(OutputHWManagerTest, ThePellinoGetsTheFieldsAsItsLcdMessage)
{
    Select("Pellino 3");
    // Connecting the host closes the loop: the display write comes back to the output manager as a
    // parameter change, and its timer callback then sends the message.
    mHost.mOutput = mOutput.get();
    mOutput->ListenToDescribedParams();
    mManager->OnParameterChanged(kCutoff, 0.5f, 74, true, true);
    mOutput->timerCallback();
    const std::string fields = PlainMessage("Cutoff", CutoffText(0.5f), 0x4A, 0x3F);
    // The second screen protocol: F0 00 3A 5C 7F 42 04, the patch id, 60, the fields, F7.
    std::vector<uint8_t> expected{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x00, 0x60};
    // The field bytes go into the message unchanged, zero bytes included, between the header and
    // the closing F7.
    expected.insert(expected.end(), fields.begin(), fields.end());
    expected.push_back(0xF7);
    EXPECT_EQ(mFactory->SentMessages(), std::vector<std::vector<uint8_t>>{expected})
        << TestSupport::DescribeMidiRecording(mFactory->Calls());
}

TEST_F(OutputHWManagerTest, DisplayTextKeepsAndCutsToTheDisplaySize)
{
    mManager->DisplayText("_Q", true);
    EXPECT_EQ(OutputHWManagerTestAccess::GetCurrentText(*mManager), "_Q");
    mManager->DisplayText("passing", false);
    EXPECT_EQ(OutputHWManagerTestAccess::GetCurrentText(*mManager), "_Q");
    // The second argument decides whether a text is kept for the restore. The cut to 1024 bytes
    // follows the size of the display parameter's default value.
    mManager->DisplayText(std::string(2000, 'x'), false);
    EXPECT_EQ(mHost.DisplayWrites(),
              (std::vector<std::string>{"_Q", "passing", std::string(1024, 'x')}));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
