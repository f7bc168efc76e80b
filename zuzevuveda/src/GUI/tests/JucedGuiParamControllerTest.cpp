/*
 * Checks JucedGuiParamController from both sides: what it sends to the parameter manager when a
 * widget edits, and what it passes to the widget and to the highlight object when the manager
 * reports a change. The fixture supplies a recording manager with one parameter, id 7 at 0.5,
 * together with a widget and a MidiAssignable. A test makes a controller over them, sends values
 * under a chosen source number and compares the recorded texts or the highlight's state. The
 * descriptor is often edited after the controller was made, and the checks then expect the new
 * contents.
 */
#include "GUI/JucedGuiParamController.h"

#include "CException.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "GUI/ActionsParameterControllerGenerator.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <set>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using GuiTest::RecordingParamManager;
using GuiTest::RecordingWidget;
using JuceKestavoLib::MidiAssignable;

constexpr ParamId kKnob = 7;

// googletest builds a new fixture for each test, so flags, listeners and recorded calls don't
// carry over from one test to the next.
class JucedGuiParamControllerTest : public ::testing::Test
{
protected:
    JucedGuiParamControllerTest() { mManager.AddParam(kKnob, "Cutoff", ParamValue(0.5f)); }

    // The data pointer and the descriptor are the same for each controller made here; only the
    // widget varies. A null widget gives a controller without a view, which then has no text to
    // format.
    std::unique_ptr<JucedGuiParamController> Make(RecordingWidget* widget = nullptr)
    {
        return std::make_unique<JucedGuiParamController>(
            mManager, kKnob, &mData, widget, mManager.GetParamDescriptor(kKnob), nullptr);
    }

    // Deletes a controller of mHighlight after the learn object has let go of it, as a widget's
    // entry destroys its learn object before its controller.
    struct DetachThenDelete
    {
        // Not owned. It has to outlive the controller, which holds for mHighlight because it is a
        // fixture member while the controllers are locals of a test.
        MidiAssignable* mAssignable;

        // unique_ptr calls this only with a non-null pointer, on reset as well as at the end of
        // the scope, so a test can call controller.reset() and watch the controller unregister.
        void operator()(JucedGuiParamController* controller) const
        {
            mAssignable->SetController(nullptr);
            delete controller;
        }
    };

    // A controller whose widget shows every highlight.
    std::unique_ptr<JucedGuiParamController, DetachThenDelete> MakeHighlighted()
    {
        // The flags and roles are set first, because the controller chooses the reserved
        // parameters it listens to when it is made.
        ParameterDescriptors& descriptor = mManager.Descriptor(kKnob);
        descriptor.SetFlag(ParamFlag::midiassignable);
        descriptor.SetRole(MappingRole::mappable);
        descriptor.SetFlag(ParamFlag::param_transfer_target);
        // Make returns a pointer with the default deleter. release hands the bare pointer over to
        // one that carries DetachThenDelete, so that the two never own it together.
        std::unique_ptr<JucedGuiParamController, DetachThenDelete> controller(
            Make(&mWidget).release(), DetachThenDelete{&mHighlight});
        // Only from here on does mHighlight know the widget and the controller; the deleter undoes
        // the controller's half of this link.
        mHighlight.Init(nullptr, &mWidget, controller.get());
        return controller;
    }

    // Packs 32-bit words into a data value: {7, 1} becomes 8 bytes and {-1, 3, 7, 0, 0, 0} becomes
    // 24. The controller checks the byte count, so the number of words matters as much as their
    // contents.
    static ParamValue Ints(std::initializer_list<int32_t> words)
    {
        const std::vector<int32_t> data(words);
        return ParamValue(data.data(), data.size() * sizeof(int32_t));
    }

    // Has to stay the first member: JUCE is then set up before the widget and the highlight are
    // built, and shut down only after they are destroyed, since members go in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    RecordingParamManager mManager;
    RecordingWidget mWidget;
    MidiAssignable mHighlight;
    // Only its address is used, as the data pointer of the controllers.
    int mData = 0;
};

// One row: the unit in the descriptor, the text the widget gives, and the text the controller has
// to make of the two.
struct TextCase
{
    const char* mUnit;
    const char* mWidgetText;
    const char* mExpected;
};

// A value in s-ms below one second is shown in milliseconds, 0.25 * 1000 = 250, while 2.5 stays in
// seconds with two decimals; Hz-kHz goes the other way, 12000 / 1000 = 12.00. In the rows with a
// precision, the 2 of ms-s-prec-2-0 goes with seconds and its 0 with milliseconds, whereas in
// Hz-kHz-prec-0-1 the 0 goes with Hz and the 1 with kHz.
const TextCase kTextCases[] = {
    {"s-ms", "0.25", "250 ms"},
    {"s-ms", "2.5", "2.50 s"},
    {"ms-s-prec-2-0", "1500", "1.50 s"},
    {"ms-s-prec-2-0", "250", "250 ms"},
    {"Hz-kHz", "440", "440.0 Hz"},
    {"Hz-kHz", "12000", "12.00 kHz"},
    {"Hz-kHz-prec-0-1", "440", "440 Hz"},
    {"Hz-kHz-prec-0-1", "12000", "12.0 kHz"},
    {"dB", "-3.0", "-3.0 dB"},
    {"", "0.731", "0.731"},
    // Texts and units that are no numbers: the defaults, never more than 9 decimals.
    {"s-ms", "abc", "0 ms"},
    {"Hz-kHz", "nan", "0.0 Hz"},
    {"ms-s", "1e400", "0 ms"},
    {"dB", "1e400", "1e400 dB"},
    {"s-ms-prec-x", "2.5", "2.50 s"},
    {"Hz-kHz-prec-99999999999", "440", "440.000000000 Hz"},
    {"Hz-kHz-prec-99999999999", "12000", "12.00 kHz"},
};

// Runs all rows on one controller, so a unit or text kept from the row before would show up as a
// failure. The descriptor is left with the unit of the last row, so a caller has to set its own
// afterwards.
void ExpectTexts(RecordingParamManager& manager, RecordingWidget& widget,
                 JucedGuiParamController& controller)
{
    for (const TextCase& row : kTextCases)
    {
        manager.Descriptor(kKnob).unit = row.mUnit;
        widget.mText = row.mWidgetText;
        EXPECT_EQ(controller.GetValueText(), row.mExpected) << row.mUnit << " " << row.mWidgetText;
    }
}
} // namespace

TEST_F(JucedGuiParamControllerTest, ValueTextsFollowTheUnit)
{
    auto controller = Make(&mWidget);
    ExpectTexts(mManager, mWidget, *controller);
    {
        // German writes a comma as the decimal sign. Reading "2.5" or printing "2.50 s" must not
        // follow the locale, so the same table has to pass again. The block ends the locale object
        // before the item checks.
        KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_ALL, true);
        ExpectTexts(mManager, mWidget, *controller);
    }

    // Items: the item of the value (1.0 of three items is the last) and the unit.
    ParamItemList items;
    items.mTexts = {"Low", "Mid", "High"};
    mManager.Descriptor(kKnob).mItemList = &items;
    mManager.Descriptor(kKnob).mIsList = true;
    mManager.Descriptor(kKnob).unit = "band";
    mManager.SetParamValue(2, kKnob, ParamValue(1.0f));
    // The stored value stays 1.0; the index 2 and the plain value 2.0 below are derived from it
    // and the three items.
    EXPECT_EQ(controller->GetItemIndex(), 2u);
    EXPECT_EQ(controller->GetValueText(), "High band");
    EXPECT_EQ(controller->GetPlainValue(), 2.0f);
    // items is a local that is destroyed before the controller and the manager, so the descriptor
    // must not keep pointing to it.
    mManager.Descriptor(kKnob).mItemList = nullptr;

    // Without widget there is no text of its own.
    mManager.Descriptor(kKnob).unit = "dB";
    EXPECT_EQ(Make()->GetValueText(), "");
}

TEST_F(JucedGuiParamControllerTest, ADragIsOneGestureAndNeverEchoesToItsWidget)
{
    auto controller = Make(&mWidget);
    // The expected texts are built from the token the controller holds, so the test doesn't depend
    // on its number.
    const int32_t token = controller->GetToken();
    mManager.mCalls.clear();
    // Each of the three steps gives a manager call followed by a notification, six texts in all. A
    // gesture that opened twice, or closed before its edit ended, would change the sequence.
    controller->BeginEdit(0);
    controller->SetValue(0.75f, true);
    controller->EndEdit(0);
    const std::string t = std::to_string(token);
    EXPECT_EQ(mManager.mCalls,
              (std::vector<std::string>{"BeginEdit " + t + " 7", "GestureBegin 7",
                                        "SetValue " + t + " 7 0.75", "ValueNotified 7",
                                        "EndEdit " + t + " 7", "GestureEnd 7"}));
    // The widget heard of the notified value once, from the controller, not from the manager.
    EXPECT_EQ(mWidget.mCalls, std::vector<std::string>{"Update 7"});

    mWidget.mCalls.clear();
    mManager.SetParamValue(0, kKnob, ParamValue(0.1f)); // the host
    mManager.SetParamValue(6, kKnob, ParamValue(0.3f)); // takeover preview: the float itself
    // Two bytes hold no float to preview, so the widget hears nothing of this one: three sets
    // leave two records.
    mManager.SetParamValue(6, kKnob, ParamValue("ab", 2));
    EXPECT_EQ(mWidget.mCalls, (std::vector<std::string>{"Update 7", "Value 7 0.300000"}));
}

TEST_F(JucedGuiParamControllerTest, RegistrationsFollowTheFlagsAndGoInReverse)
{
    auto controller = MakeHighlighted();
    // A set, because only which ids are followed counts here, not their order. "Listen " has 7
    // characters and "Unlisten " has 9, so the two substr calls leave the same rest for the same
    // registration.
    std::set<std::string> listened;
    for (const std::string& call : mManager.mCalls)
    {
        if (call.rfind("Listen ", 0) == 0)
        {
            listened.insert(call.substr(7));
        }
    }
    // As many as RecordingParamManager has reserved ids.
    EXPECT_EQ(listened.size(), 7u);
    mManager.mCalls.clear();
    controller.reset();
    // back() on an empty vector would be undefined, so the test has to end here if nothing was
    // recorded.
    ASSERT_FALSE(mManager.mCalls.empty());
    std::set<std::string> unlistened;
    // Stops one short of the end, because the last call must be the controller's own
    // unregistering, which is checked after the loop.
    for (size_t i = 0; i + 1 < mManager.mCalls.size(); ++i)
    {
        ASSERT_EQ(mManager.mCalls[i].rfind("Unlisten ", 0), 0u) << mManager.mCalls[i];
        unlistened.insert(mManager.mCalls[i].substr(9));
    }
    EXPECT_EQ(unlistened, listened);
    EXPECT_EQ(mManager.mCalls.back(), "Unregister 7"); // the manager last
    // The texts could match while a pointer stays behind, so the sets themselves are looked at.
    // The controller is deleted by now, and a leftover pointer would dangle.
    for (const auto& [id, listeners] : mManager.mListeners)
    {
        EXPECT_TRUE(listeners.empty()) << id;
    }

    // A plain parameter follows nothing reserved.
    ParameterDescriptors& descriptor = mManager.Descriptor(kKnob);
    descriptor.SetFlag(ParamFlag::midiassignable, false);
    descriptor.SetRole(MappingRole::mappable, false);
    descriptor.SetRole(MappingRole::map_assignable, false);
    descriptor.SetFlag(ParamFlag::param_transfer_target, false);
    mManager.mCalls.clear();
    auto plain = Make();
    // The one call left is the registration of the controller itself.
    EXPECT_EQ(mManager.mCalls.size(), 1u);
}

// Each step changes one reserved parameter through the manager and reads what that did to
// mHighlight. The steps build on one another: the map mode switched on for e and f is still on
// when b is repeated, so their order matters.
TEST_F(JucedGuiParamControllerTest, ReservedParametersDriveTheHighlights)
{
    auto controller = MakeHighlighted();
    using M = RecordingParamManager;

    // a. "MIDI Assign".
    mManager.SetParamValue(2, M::kMidiAssign, ParamValue(1.0f));
    EXPECT_TRUE(mHighlight.IsMidiLearnModeOn());
    // b. The selected id is this parameter; another one is not.
    mManager.SetParamValue(2, M::kSelected, ParamValue(7.0f));
    EXPECT_TRUE(mHighlight.IsLearnSelected());
    mManager.SetParamValue(2, M::kSelected, ParamValue(8.0f));
    EXPECT_FALSE(mHighlight.IsLearnSelected());
    // c. A 24-byte record for every parameter: the numbers, then a re-read of the widget.
    mWidget.mCalls.clear();
    // The -1 addresses all parameters, 3 is the controller and 7 the channel, which only happens
    // to equal the id of kKnob.
    mManager.SetParamValue(2, M::kAssignmentChanged, Ints({-1, 3, 7, 0, 0, 0}));
    EXPECT_EQ(mHighlight.GetAssignedController(), 3);
    EXPECT_EQ(mHighlight.GetAssignedChannel(), 7);
    // The number passed along is -1 although the parameter still holds 0.5, so it is not a value
    // to show.
    EXPECT_EQ(mWidget.mCalls, std::vector<std::string>{"Value 7 -1.000000"});
    // d. An 8-byte record: this parameter assigned, then any parameter's -1 clears it.
    mManager.SetParamValue(2, M::kMacroAssigned, Ints({7, 1}));
    EXPECT_TRUE(mHighlight.IsMacroAssigned());
    // The second word is 0, but the record belongs to id 8 and must leave this parameter assigned.
    mManager.SetParamValue(2, M::kMacroAssigned, Ints({8, 0}));
    EXPECT_TRUE(mHighlight.IsMacroAssigned());
    // The 5 doesn't count: with -1 in front, a nonzero second word must not be taken as
    // "assigned".
    mManager.SetParamValue(2, M::kMacroAssigned, Ints({-1, 5}));
    EXPECT_FALSE(mHighlight.IsMacroAssigned());
    // e, f. The mapping target and the map mode.
    mManager.SetParamValue(2, M::kMapTarget, ParamValue(7.0f));
    EXPECT_TRUE(mHighlight.IsMappingTarget());
    mManager.SetParamValue(2, M::kMapAssignModeOn, ParamValue(1.0f));
    EXPECT_TRUE(mHighlight.IsMacroAssignModeOn());
    EXPECT_TRUE(mHighlight.IsMappingHighlight());
    // b with the map mode on: selected only through a single mapping, which there is none of.
    mManager.SetParamValue(2, M::kSelected, ParamValue(7.0f));
    EXPECT_FALSE(mHighlight.IsLearnSelected());
    // g. The transfer mode with this parameter as the transfer target.
    mManager.mTransferTarget = kKnob;
    // The target was put in place first, because the change of the mode is the only event the
    // controller gets here.
    mManager.SetParamValue(2, M::kTransferMode, ParamValue(1.0f));
    EXPECT_TRUE(mHighlight.IsTransferModeOn());
    EXPECT_TRUE(mHighlight.IsTransferTarget());
    // Source 6 never changes a highlight.
    mManager.SetParamValue(6, M::kMidiAssign, ParamValue(0.0f));
    EXPECT_TRUE(mHighlight.IsMidiLearnModeOn());
}

TEST_F(JucedGuiParamControllerTest, ShortRecordsAreLoggedAndNotRead)
{
    auto controller = MakeHighlighted();
    // Starts after the controller is made, so that only lines caused by the two short records are
    // counted.
    TestSupport::LogCapture capture;
    mWidget.mCalls.clear();
    // Two words are 8 bytes where 24 are needed, and one word is 4 where 8 are needed. Reading
    // either as a full record would run past its end, so the state expected below is the untouched
    // one: controller -1, no macro assignment and no call to the widget.
    mManager.SetParamValue(2, RecordingParamManager::kAssignmentChanged, Ints({-1, 3}));
    mManager.SetParamValue(2, RecordingParamManager::kMacroAssigned, Ints({7}));
    EXPECT_EQ(mHighlight.GetAssignedController(), -1);
    EXPECT_FALSE(mHighlight.IsMacroAssigned());
    EXPECT_TRUE(mWidget.mCalls.empty());
    const auto lines = capture.Lines();
    // Ends the test on a wrong count, since the two index reads below need both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].mText, "ParamIdMidiAssignmentChanged data value size is wrong for param "
                              ":7, is 8 should be :24");
    EXPECT_EQ(lines[1].mText, "MacroAssignedParamIdChanged data value size is wrong for param "
                              ":7, is 4 should be :8");
}

TEST_F(JucedGuiParamControllerTest, MidiControllerChangesReachTheLinkedEntries)
{
    // Makes real controllers over the recording manager, so the entries of a widget can act on
    // each other through it.
    class WidgetGenerator : public JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator
    {
    public:
        explicit WidgetGenerator(RecordingParamManager& manager)
            : mManager(manager)
        {
        }

        std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
        CreateParameterController(uint32_t id) override
        {
            return CreateParameterController(static_cast<int32_t>(id), nullptr, nullptr);
        }

        std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
        CreateParameterController(int32_t id, JuceKestavoLib::DeclarativeUI::SmartComponent*,
                                  JuceKestavoLib::DeclarativeUI::IViewControlled* view) override
        {
            // The view is passed on as the controller's widget; through it the controller of the
            // main entry can find the widget's other entries.
            return std::make_unique<JucedGuiParamController>(
                mManager, static_cast<ParamId>(id), nullptr, view,
                mManager.GetParamDescriptor(static_cast<ParamId>(id)), nullptr);
        }

        RecordingParamManager& mManager;
    };

    class LinkedWidget : public RecordingWidget
    {
    public:
        using RecordingWidget::RecordingWidget;

        // Index 1 is the second id given to InitParameters below, so parameter 8 is the linked
        // entry and 7 is not.
        bool IsLinkedEntry(size_t index) const override { return index == 1; }
    };

    mManager.AddParam(8, "Linked");
    // The widget's entries come from the generator; the main entry's controller forwards.
    WidgetGenerator generator(mManager);
    LinkedWidget widget(&generator);
    widget.mMain = static_cast<int32_t>(kKnob);
    widget.InitParameters({static_cast<int32_t>(kKnob), 8});
    ASSERT_NE(dynamic_cast<JucedGuiParamController*>(&widget.GetController(kKnob)), nullptr);
    mManager.mCalls.clear();
    // Source 5 is the MIDI controller case. The set of id 7 to 0.6 must lead to a second set, of
    // id 8 to the same value under source 2; the search passes over the other recorded texts, such
    // as the first set itself.
    mManager.SetParamValue(5, kKnob, ParamValue(0.6f));
    EXPECT_NE(std::find(mManager.mCalls.begin(), mManager.mCalls.end(), "SetValue 2 8 0.60"),
              mManager.mCalls.end());
}

TEST_F(JucedGuiParamControllerTest, TouchesSelectTheParameterForAssignment)
{
    auto controller = Make(&mWidget);
    mManager.mCalls.clear();
    // The selection is reported even while learn mode is off, when the result is false. The 1 and
    // the 0 in the text are the two arguments in their order.
    EXPECT_FALSE(controller->NotifyTouched(true, false));
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"LastSelected 7 1 0"});
    mManager.mLearnMode = true;
    EXPECT_TRUE(controller->NotifyTouched(false, true));
    // Learn mode is still on from the step above when the selected id is compared.
    mManager.mSelected = kKnob;
    EXPECT_TRUE(controller->IsSelectedForMidiAssignment());
    // With the map mode on, a widget with a main parameter leaves the touch alone.
    mManager.SetParamValue(2, RecordingParamManager::kMapAssignModeOn, ParamValue(1.0f));
    mWidget.mMain = static_cast<int32_t>(kKnob);
    mManager.mCalls.clear();
    EXPECT_FALSE(controller->NotifyTouched(false, false));
    EXPECT_TRUE(mManager.mCalls.empty());
}
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
TEST_F(JucedGuiParamControllerTest, TheActionsGeneratorMakesLiveControllersWithoutWidget)
{
    ActionsParameterControllerGenerator generator(mManager, nullptr);
    auto controller = generator.CreateParameterController(static_cast<uint32_t>(kKnob));
    // Name and value come from the manager's parameter; the value text is empty because there is
    // no widget to supply one.
    EXPECT_EQ(controller->GetName(), "Cutoff");
    EXPECT_EQ(controller->GetValue(), 0.5f);
    EXPECT_EQ(controller->GetValueText(), "");
    // An id the manager doesn't know has to end in an exception and not in a controller without a
    // parameter.
    EXPECT_THROW(generator.CreateParameterController(0xFFFFFFFFu), CException);
}
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
TEST_F(JucedGuiParamControllerTest, RangeResetAndBusyComeFromTheDescriptorAndTheManager)
{
    auto controller = Make(&mWidget);
    ParameterDescriptors& descriptor = mManager.Descriptor(kKnob);
    // The controller already exists at this point, so the checks pass only if it reads the range
    // from the descriptor when asked.
    descriptor.mapping = MappingTools::ValueRange(-12.0f, 12.0f, 1, 1.0f);
    descriptor.mapping.SetPrecision(1);
    EXPECT_EQ(controller->GetValueRange().GetMin(), -12.0f);
    EXPECT_EQ(controller->GetValueRange().GetMax(), 12.0f);
    EXPECT_EQ(controller->GetValueRange().GetPrecision(), 1);

    // A double click resets only parameters the description marks "resetable".
    descriptor.resetable = false;
    EXPECT_FALSE(controller->AllowsReset());
    descriptor.resetable = true;
    EXPECT_TRUE(controller->AllowsReset());

    EXPECT_FALSE(controller->IsBusy());
    mManager.mBusy = true;
    EXPECT_TRUE(controller->IsBusy());
}
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
TEST_F(JucedGuiParamControllerTest, DataAndSamplePathsComeFromTheValueKindAndTheDescriptor)
{
    constexpr ParamId kPath = 8;
    mManager.AddParam(kPath, "Load", ParamValue(nullptr, 0));
    mManager.Descriptor(kPath).SetFlag(ParamFlag::is_audio_sample_path);
    // The flag was set before this controller is made over the descriptor. It is a local without a
    // widget, so the answers below rest on the value and the descriptor alone.
    JucedGuiParamController path(mManager, kPath, &mData, nullptr, mManager.Descriptor(kPath),
                                 nullptr);
    // The float parameter serves as the counterpart, neither data nor a path.
    auto knob = Make();

    // An empty path holds no bytes and still counts as data.
    EXPECT_EQ(path.GetDataLength(), 0);
    EXPECT_TRUE(path.IsData());
    EXPECT_TRUE(path.IsFilePath());
    EXPECT_FALSE(knob->IsData());
    EXPECT_FALSE(knob->IsFilePath());
}
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
// What the description's flags make of a parameter for a preset load and for the host.
struct SoundFlagCase
{
    std::vector<ParamFlag> mFlags;
    uint32_t mVstFlags;
    bool mPresetLoading;
    bool mBypass;
};

// notsetmodified is what takes a parameter out of a preset load, unless savedinpreset or
// savedinstate is set beside it. The bypass column follows mVstFlags alone, and the last row shows
// that the automation bit isn't needed for it.
const SoundFlagCase kSoundFlagCases[] = {
    {{}, VstParamFlags::kCanAutomate, true, false},
    {{ParamFlag::notsetmodified}, VstParamFlags::kMeterValue, false, false},
    {{ParamFlag::notsetmodified, ParamFlag::savedinpreset},
     VstParamFlags::kMeterValue,
     true,
     false},
    {{ParamFlag::notsetmodified, ParamFlag::savedinstate}, 0, true, false},
    {{ParamFlag::savedinpreffile, ParamFlag::notsetmodified}, 0, false, false},
    // "savedinpreffile" alone does not leave the sound.
    {{ParamFlag::savedinpreffile}, 0, true, false},
    {{ParamFlag::savedinstate, ParamFlag::savedinpreset}, VstParamFlags::kBypass, true, true},
    {{}, VstParamFlags::kBypass & ~VstParamFlags::kCanAutomate, true, true},
};

TEST_F(JucedGuiParamControllerTest, PresetLoadsAndTheBypassSwitchComeFromTheDescriptorsFlags)
{
    for (const SoundFlagCase& row : kSoundFlagCases)
    {
        ParameterDescriptors& descriptor = mManager.Descriptor(kKnob);
        // The descriptor is shared by all rows, so without the reset the flags of earlier rows
        // would add up.
        descriptor.mFlags.reset();
        for (const ParamFlag flag : row.mFlags)
        {
            descriptor.SetFlag(flag);
        }
        descriptor.mVstFlags = row.mVstFlags;
        auto controller = Make();
        EXPECT_EQ(controller->IsPresetLoadingParam(), row.mPresetLoading)
            << descriptor.mFlags.to_string();
        EXPECT_EQ(controller->IsBypassParam(), row.mBypass) << row.mVstFlags;
    }
}
} // namespace Kestavo::ZuzevuvEda
