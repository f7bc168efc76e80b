// The MIDI assignment list of the shipped settings window: rows from the configuration, the
// channel menu, the controller field's Escape, the range sliders, the row menu and keys, the 50 ms
// row replacement, the parameter chooser and the list hidden; menus scripted. The controller
// field's commits need the keyboard focus: they are in the x_input program
// (xinput/MidiAssignmentFieldTest.cpp).
#include "MidiAssignmentListFixture.h"
#include "Resources.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace MidiAssignmentTest;

// Assignments are made out of order on purpose. VelGain has the highest controller, 90, but the
// lowest channel, 0, so it must come first. On channel 3, controller 20 then comes before 74.
// Channels are stored from 0 and shown from 1, which turns 3 into "4".
TEST_F(MidiAssignmentListTest, RowsComeInChannelThenControllerOrderWithTheChannelFromOne)
{
    Assign("VcfCutoff", 74, 3);
    Assign("VcfRes", 20, 3);
    Assign("VelGain", 90, 0);
    Rebuild();
    ASSERT_EQ(mList->GetNumRows(), 3);
    EXPECT_EQ(ParamIds(), (std::vector<int32_t>{P("VelGain"), P("VcfRes"), P("VcfCutoff")}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "4", "4"}));
    // The cells of column 1 answer with empty text because the number is held by the row's
    // controller field. The next check therefore reads "74" from that field's editor.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Row(2).mCCField->GetEditor().getText().toStdString(), "74");
    EXPECT_EQ(Row(2).mCCField->getName().toStdString(),
              "CC_Selector_" + std::to_string(P("VcfCutoff")));
    EXPECT_EQ(Row(2).mMinSlider->getName().toStdString(),
              "Param_" + std::to_string(P("VcfCutoff")) + "_Min_Slider");
    EXPECT_TRUE(Row(2).mCCField->isShowing());
    EXPECT_TRUE(Row(2).mChannelSelector->isEnabled());
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Velocity to Level", "Resonance", "Cutoff"}));
    // Row and column are treated differently when out of range: an unknown column throws, while
    // row 9 of a three-row list gives an empty text.
    EXPECT_THROW(mList->GetCellText(0, 5), CException);
    EXPECT_EQ(mList->GetCellText(9, 0), "");
}

TEST_F(MidiAssignmentListTest, EscapeBringsBackTheCommittedController)
{
    Assign("VcfCutoff", 74, 3);
    Rebuild();
    JuceKestavoLib::MidiAssignementCC& field = *Row(0).mCCField;
    // The false keeps the editor from sending a text change message, so "12" is typed but not
    // committed. The Escape handler is then called directly, which works without keyboard focus.
    field.GetEditor().setText("12", false);
    field.textEditorEscapeKeyPressed(field.GetEditor());
    EXPECT_EQ(field.GetEditor().getText().toStdString(), "74");
    // The assignment is read back as well, since a restored text alone would not show that
    // controller 74 kept its parameter.
    EXPECT_EQ(mController->GetAssignment(74, 3, false).paramId, P("VcfCutoff"));
}

TEST_F(MidiAssignmentListTest, AChannelMoveTakesATakenSlotAndKeepsTheMovedRange)
{
    Assign("VcfCutoff", 74, 3);
    Assign("VcfRes", 74, 5);
    // A range other than the full one is stored before the move. Otherwise a move that reset the
    // range to 0 and 1 could not be told from one that kept it.
    mController->SetMIDICCMinMax(10.0f / 127.0f, 100.0f / 127.0f, 74, 3, false);
    Rebuild();
    ASSERT_EQ(mList->GetNumRows(), 2);
    // Menu entry "6" is channel index 5, the slot that controller 74 already gives to VcfRes. The
    // move therefore has to push another assignment out.
    mPicks = {"6"};
    Row(0).mChannelSelector->mouseUp(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, juce::ModifierKeys(), 0.0f,
        0.0f, 0.0f, 0.0f, 0.0f, Row(0).mChannelSelector.get(), Row(0).mChannelSelector.get(),
        juce::Time::getCurrentTime(), {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false));
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0].size(), 16u);
    EXPECT_EQ(mMenus[0].front().text, "1");
    EXPECT_EQ(mMenus[0].back().text, "16");
    // The controller's data is already changed when mouseUp returns, so it can be checked here.
    // The row's text is checked further down, after RowsSettle, because rows are replaced by a
    // timer.
    const JuceKestavoLib::MidiAssignmentInfo moved = mController->GetAssignment(74, 5, false);
    EXPECT_EQ(moved.paramId, P("VcfCutoff"));
    EXPECT_NEAR(moved.min, 10.0f / 127.0f, 1e-6);
    EXPECT_NEAR(moved.max, 100.0f / 127.0f, 1e-6);
    // Controller 74 on channel 5 was the one assignment of VcfRes, so losing it leaves that
    // parameter without a controller. The old slot on channel 3 must be free too, or the move
    // would have been a copy.
    EXPECT_TRUE(mController->GetControllersForParameter(P("VcfRes"), false, false).empty());
    EXPECT_FALSE(mController->GetAssignment(74, 3, false).found);
    ASSERT_TRUE(RowsSettle());
    EXPECT_EQ(mList->GetCellText(0, 0), "6");
}

TEST_F(MidiAssignmentListTest, DraggingTheMinimumStoresStepsOf127AndShowsTheParametersValue)
{
    Assign("VcfCutoff", 74, 3);
    Rebuild();
    JuceKestavoLib::MidiMinMaxSlider& slider = *Row(0).mMinSlider;
    // 0.5 is no whole step: 0.5 * 127 = 63.5, which rounds to 64, and 64 / 127 = 0.503937. The
    // stored minimum and the slider's own value must both end on that step.
    slider.SetValue(0.5f);
    const JuceKestavoLib::MidiAssignmentInfo info = mController->GetAssignment(74, 3, false);
    EXPECT_NEAR(info.min, 64.0f / 127.0f, 1e-6);
    EXPECT_NEAR(slider.GetValue(), 0.503937f, 1e-6);
    const auto& controller = *Row(0).mParamController;
    const MappingTools::ValueRange& range = controller.GetValueRange();
    // The expected text is built from the parameter's own range and unit instead of being written
    // out, so the test keeps working if the range of the cutoff changes.
    const std::string shown =
        range.FormatValue(range.FromNormalized(64.0f / 127.0f), 0) + controller.GetUnit();
    EXPECT_EQ(slider.GetText(), shown);
    // Guards the comparison above, which would also hold if both texts were empty.
    EXPECT_FALSE(shown.empty());
    // 0.5 / 127 lies exactly between steps 0 and 1. Rounding halves to even would give 0 here, so
    // this value tells the two ways of rounding apart.
    EXPECT_EQ(JuceKestavoLib::MidiMinMaxSlider::Quantize(0.5f / 127.0f), 1.0f / 127.0f)
        << "halves away from zero";
}

TEST_F(MidiAssignmentListTest, TheRowMenuActsOnTheSelectionAndChangesAParameter)
{
    const char* names[] = {"VcfCutoff", "VcfRes", "VelGain", "LfoWave", "VerbMix", "VcfEnv"};
    // Controllers 10 to 15 on one channel put the rows in the order of the names, so row i holds
    // names[i] on controller 10 + i. The row numbers used below rest on this.
    for (int32_t i = 0; i < 6; ++i)
    {
        Assign(names[i], 10 + i, 0);
    }
    Rebuild();
    ASSERT_EQ(mList->GetNumRows(), 6);

    // Three selected: "Relative" sets them all, and no "Change Parameter" is offered.
    mList->SetSelection({0, 1, 2}, false);
    mPicks = {"Relative"};
    RightClick(1);
    // A right click on a row inside the selection keeps the whole selection. If it selected just
    // row 1, "Relative" would reach controller 11 alone.
    EXPECT_EQ(mList->GetSelection(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Entry("Change Parameter"), nullptr);
    ASSERT_NE(Entry("Delete"), nullptr);
    EXPECT_TRUE(Entry("Delete")->enabled);
    for (int32_t cc : {10, 11, 12})
    {
        EXPECT_TRUE(mController->GetCurrentConfig(false).IsCCRelative(cc, 0)) << cc;
    }
    // Controller 13 belongs to row 3, the first row outside the selection, and must stay absolute.
    EXPECT_FALSE(mController->GetCurrentConfig(false).IsCCRelative(13, 0));

    // Ctrl+A selects every row, and again clears them.
    const juce::KeyPress ctrlA('a', juce::ModifierKeys::ctrlModifier, 'a');
    EXPECT_TRUE(mList->keyPressed(ctrlA));
    EXPECT_EQ(mList->GetSelection().size(), 6u);
    EXPECT_TRUE(mList->keyPressed(ctrlA));
    EXPECT_TRUE(mList->GetSelection().empty());

    // "Change Parameter" to a parameter another row has: that row and its assignment go.
    mList->SetSelection({0}, false);
    // Two picks are needed, one for the row menu and one for the parameter by name. Row 5 is
    // VcfEnv on controller 15, so row 0 takes a parameter that is already in use.
    mPicks = {"Change Parameter", Row(5).mParamController->GetName()};
    RightClick(0);
    ASSERT_TRUE(RowsSettle());
    // The changed row keeps its controller, 10, and gets the new parameter. VcfEnv thus moves from
    // 15 to 10, slot 15 becomes free and VcfCutoff is left without a controller.
    EXPECT_EQ(mController->GetAssignment(10, 0, false).paramId, P("VcfEnv"));
    EXPECT_FALSE(mController->GetAssignment(15, 0, false).found);
    EXPECT_TRUE(mController->GetControllersForParameter(P("VcfCutoff"), false, false).empty());
    EXPECT_EQ(ParamIds(), (std::vector<int32_t>{P("VcfEnv"), P("VcfRes"), P("VelGain"),
                                                P("LfoWave"), P("VerbMix")}));

    // Deleting rows 1 and 4 (counted from 0: the second and the fifth) unassigns both.
    Assign("VcfCutoff", 20, 0);
    // Controller 20 brings the list back to six rows. The new row arrives through the delayed
    // replacement, so the count is valid only after the rows have settled.
    ASSERT_TRUE(RowsSettle());
    ASSERT_EQ(mList->GetNumRows(), 6);
    // The ids are copied before the delete, because the expected rest and the two unassigned
    // parameters are named by their old positions.
    const std::vector<int32_t> before = ParamIds();
    mList->SetSelection({1, 4}, false);
    EXPECT_TRUE(mList->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    // Rows 0, 2, 3 and 5 must remain. Removing row 1 first moves old row 4 to position 3, so a
    // delete that went on with the old numbers would take the wrong row. No settling is needed
    // here: the key removes the rows at once.
    EXPECT_EQ(ParamIds(), (std::vector<int32_t>{before[0], before[2], before[3], before[5]}));
    EXPECT_TRUE(mController->GetControllersForParameter(before[1], false, false).empty());
    EXPECT_TRUE(mController->GetControllersForParameter(before[4], false, false).empty());
    EXPECT_TRUE(mList->GetSelection().empty());
}

TEST_F(MidiAssignmentListTest, OnlyTheLatestChangeOfARowIsBuiltAndARebuiltRowDropsIt)
{
    Assign("VcfCutoff", 74, 3);
    Rebuild();
    // Two changes of the row before timer 2 fires: the second is built.
    mList->OnMidiAssignmentChanged(P("VcfCutoff"), 75, 3, 0.0f, 1.0f, false);
    // The list's listener method is called directly, so the configuration itself still says
    // controller 74. The second part of the test depends on that.
    mList->OnMidiAssignmentChanged(P("VcfCutoff"), 76, 3, 0.0f, 1.0f, false);
    EXPECT_TRUE(mList->HasPendingReplacement());
    // Until the timer fires the old row stays in place, with its old controller.
    EXPECT_EQ(Row(0).mCC, 74);
    ASSERT_TRUE(RowsSettle());
    EXPECT_EQ(Row(0).mCC, 76);
    EXPECT_EQ(Row(0).mCCField->GetEditor().getText().toStdString(), "76");

    // A change whose row is rebuilt before the timer fires is dropped.
    mList->OnMidiAssignmentChanged(P("VcfCutoff"), 77, 3, 0.0f, 1.0f, false);
    // The rebuild reads the configuration, which still holds 74. If the waiting change had
    // survived, the row would show 77 after settling.
    Rebuild();
    ASSERT_TRUE(RowsSettle());
    EXPECT_EQ(Row(0).mCC, 74);
}

TEST_F(MidiAssignmentListTest, TheChooserShowsAPlaceholderThatLearningReplaces)
{
    ASSERT_NE(mList->GetChooserButton(), nullptr);
    EXPECT_EQ(mList->GetChooserButton()->getName().toStdString(), "Midi Assign From List");
    mController->SetMidiLearnModeActive(true);
    // With learn mode on, picking a parameter from the chooser selects it for learning but assigns
    // nothing yet, hence the "-" in both columns of the new row.
    mPicks = {"VcfRes"};
    mList->onSmartComponentClicked(
        mList->GetChooserButton(),
        juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f},
                         juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, mList, mList,
                         juce::Time::getCurrentTime(), {1.0f, 1.0f}, juce::Time::getCurrentTime(),
                         1, false));
    ASSERT_FALSE(mMenus.empty());
    EXPECT_EQ(mController->GetSelectedParameterId(), P("VcfRes"));
    ASSERT_EQ(mList->GetNumRows(), 1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"-"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"-"}));
    EXPECT_EQ(Row(0).mParamId, P("VcfRes"));
    EXPECT_EQ(mList->GetSelection(), (std::vector<int32_t>{0}));

    // The host moves controller 21 of channel 3 through its MIDI-CC parameter.
    const int64_t first =
        GetFirstMIDICCHelperVstIndexForInstrument(BaseController::kOwnInstrumentId);
    // The index is negative when there are no such parameters, and the sum below would then name
    // some unrelated parameter.
    ASSERT_GE(first, 0);
    // Parameters are laid out channel by channel, 130 for each. Channel 3 has index 2, so
    // controller 21 is at offset 2 * 130 + 21 = 281.
    ASSERT_EQ(mController->setParamNormalized(
                  static_cast<Steinberg::Vst::ParamID>(first + 2 * 130 + 21), 100 / 127.0),
              Steinberg::kResultOk);
    // The row changes on the message thread after the parameter call, so the test polls for the
    // new channel text instead of reading it at once.
    ASSERT_TRUE(RunMessageThread([this] { return mList->GetCellText(0, 0) == "3"; }));
    // Still one row: the learned assignment took the place of the placeholder and was not added
    // beside it.
    ASSERT_EQ(mList->GetNumRows(), 1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Row(0).mCCField->GetEditor().getText().toStdString(), "21");

    // Hiding the list ends MIDI learn and the selected parameter.
    mSettings->setVisible(false);
    EXPECT_FALSE(mController->IsMidiLearnModeActive());
    EXPECT_EQ(mController->GetSelectedParameterId(), -1);
}

TEST_F(MidiAssignmentListTest, AnEditorClosedDuringAMenuLeavesNothingToRun)
{
    // One way to open a menu from the list, with the answer given after the list has been
    // destroyed. Each answer is non-zero, since 0 means a dismissed menu and would end the handler
    // without testing anything.
    struct Case
    {
        const char* menu;
        std::function<void(MidiAssignmentListTest&)> open;
        int answer;
    };

    const Case cases[] = {
        {"row", [](MidiAssignmentListTest& t) { t.RightClick(0); }, 3},
        {"channel",
         [](MidiAssignmentListTest& t)
         {
             auto* cell = t.Row(0).mChannelSelector.get();
             cell->mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                            {2.0f, 2.0f}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                                            0.0f, 0.0f, cell, cell, juce::Time::getCurrentTime(),
                                            {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false));
         },
         6},
        {"chooser",
         [](MidiAssignmentListTest& t)
         {
             t.mList->onSmartComponentClicked(
                 t.mList->GetChooserButton(),
                 juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f},
                                  juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, t.mList,
                                  t.mList, juce::Time::getCurrentTime(), {1.0f, 1.0f},
                                  juce::Time::getCurrentTime(), 1, false));
         },
         1},
    };
    for (const Case& c : cases)
    {
        Assign("VcfCutoff", 74, 3);
        Rebuild();
        ASSERT_EQ(mList->GetNumRows(), 1) << c.menu;
        mList->SetSelection({0}, false);
        // A SafePointer turns null when its component is deleted, so it proves that the old list
        // is really gone. The raw mList cannot tell.
        const juce::Component::SafePointer<MidiAssignmentResultList> old(mList);
        bool rebuilt = false;
        // The host closes the editor while the menu is open: the GUI is built anew.
        mList->SetMenuChooser(
            [this, &rebuilt, &c](const juce::PopupMenu&)
            {
                // The list is deleted here while its own menu handler is still on the call stack.
                // After the chooser returns, that handler must not touch its members, whatever the
                // answer is.
                rebuilt = mController->LoadGUIDescription(false);
                return c.answer;
            });
        c.open(*this);
        EXPECT_TRUE(rebuilt) << c.menu;
        EXPECT_EQ(old, nullptr) << c.menu;
        // Nothing of the answer ran: the assignment stays and no parameter was selected.
        EXPECT_EQ(mController->GetAssignment(74, 3, false).paramId, P("VcfCutoff")) << c.menu;
        EXPECT_EQ(mController->GetSelectedParameterId(), -1) << c.menu;
        // mList still points to the deleted list, so it is looked up again in the new GUI before
        // the next case uses it. The new root also has to be put on the desktop.
        mList = dynamic_cast<MidiAssignmentResultList*>(
            mController->GetUIBuilder(0).FindRegisteredComponent("MidiAssignList"));
        ASSERT_NE(mList, nullptr);
        mController->GetRootViewComp()->addToDesktop(0);
    }
}

TEST_F(MidiAssignmentListTest, TheSettingsWindowPictureShowsTheRowsInTheListsColours)
{
    Assign("VcfCutoff", 74, 3);
    Assign("VcfRes", 20, 0);
    Rebuild();
    mList->SetSelection({0}, false);
    const juce::Image window = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    // The list's bounds are converted to the root's coordinates, which are also those of the
    // snapshot, so they can be used directly as pixel positions.
    const juce::Rectangle<int> area = mRoot->getLocalArea(mList, mList->getLocalBounds());
    // Some pixel of the first row's Ch cell carries the list's text colour.
    bool found = false;
    const juce::Colour text = mList->GetTextPart().GetColour();
    const juce::Colour active = mList->mTextActiveColour;
    // The scan covers two row heights from the top of the list and the left half of its width, and
    // stops at the first match.
    for (int y = area.getY(); y < area.getY() + mList->GetRowHeight() * 2 && !found; ++y)
    {
        for (int x = area.getX(); x < area.getX() + area.getWidth() / 2 && !found; ++x)
        {
            const juce::Colour c = window.getPixelAt(x, y);
            // Row 0 is selected, so its text may be drawn in the active colour instead of the
            // normal one; either counts. A difference below 12 in each of red, green and blue
            // allows for smoothed glyph edges.
            for (const juce::Colour wanted : {text, active})
            {
                found = found || (std::abs(c.getRed() - wanted.getRed()) < 12 &&
                                  std::abs(c.getGreen() - wanted.getGreen()) < 12 &&
                                  std::abs(c.getBlue() - wanted.getBlue()) < 12);
            }
        }
    }
    EXPECT_TRUE(found);
    // The picture is written only when the variable names a folder, so a normal run leaves no file
    // behind.
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file(juce::String(pictures) + "/midi_assignment_list.png");
        // FileOutputStream appends to an existing file, so the picture of an earlier run has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(window, out);
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
