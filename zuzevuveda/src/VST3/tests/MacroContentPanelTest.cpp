/*
 * Composes small GUI descriptions as XML text, has the controller's builder turn them into a macro
 * content panel, and checks how its rows bind, show, select, delete and add destinations, also
 * through undo and slot changes. Row, Panel and MacroControls supply the text, Build writes and
 * loads it, and BuildPanel finds the panel by title. The tests map targets in the controller's
 * mapping manager, refresh the panel, send it hand-made events and read the result back from rows,
 * manager, parameters and log. The manager keeps a pointer to the panel, which is dropped before
 * the base teardown.
 */
#include "GUI/MacroContentPanel.h"

#include "EditorRootTestSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "Macros/ParamMappingMgr.h"
#include "Preset/IPresetManager.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/JucedViewComp.h"
#include "VST3/UndoSystem.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/sliders/ISlider.h"

#include <chrono>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// The destinations the tests give the first macro, one per row.
const char* const kTargets[] = {"VcfCutoff", "VcfEnv", "LfoRate", "VibDepth"};

// Rows are counted in two ways here: widget titles and parameter names start at 1, while
// GetRows(), the family's id vectors and the mapping indexes start at 0. The row at index 1 is
// therefore "Macro Container 2" and its minimum is Macro1_MinValue2.
class MacroContentPanelTest : public EditorRootFixture
{
protected:
    void SetUp() override
    {
        EditorRootFixture::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so the failure
        // has to be asked for here before the controller is used.
        if (HasFatalFailure())
        {
            return;
        }
        // RowCount and the tests dereference Family() unchecked, so a missing family has to stop
        // the test at this point.
        ASSERT_NE(Family(), nullptr);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed SetUp, so the manager is tested for null
        // before it is used.
        if (ParamMappingMgr* manager = mController->GetMappingManager())
        {
            // Done before the base teardown, so that nothing it does to slots or mappings can
            // reach a panel through the manager.
            manager->SetMacroPanel(nullptr);
        }
        EditorRootFixture::TearDown();
    }

    ParamMappingMgr& Manager() { return *mController->GetMappingManager(); }

    // Finds the first macro's family in slot 0 afresh on each call and answers null when there is
    // none. It is tied to slot 0 whichever slot is on show, so the tests of slot 2 look up their
    // families themselves.
    const MappingFamily* Family()
    {
        const auto& families = Manager().GetSlot(0).mFamilies;
        const auto found = families.find("Macro1_Mapped");
        return found == families.end() ? nullptr : &found->second;
    }

    // The panel's XML gets one row per mapping id. The tests index rows 0 to 3 directly, and some
    // read mapping index 4, so they count on at least five ids.
    size_t RowCount() { return Family()->mappingParamIds.size(); }

    /** One destination row of the panel; `skip` leaves that widget out. */
    static std::string Row(size_t index, const std::string& skip = std::string())
    {
        // The index is 1 based and goes into each title. Rows lie 40 apart and are 36 high: index
        // 3 gives y = 120 and leaves a gap of 4 before the next row.
        const std::string i = std::to_string(index);
        const std::string y = std::to_string(index * 40);
        // Gives the element's text, or nothing when its name is the one to skip. The default empty
        // skip matches no name, since each name passed in has fixed text in it.
        auto part = [&skip](const std::string& name, const std::string& element)
        { return name == skip ? std::string() : element; };
        // The Min and Max knobs are nested in the button's element, so skipping "Macro Container
        // 3" takes them out as well. All the knobs name VcfRes at first, so a test that finds the
        // row's own minimum, maximum or macro id on them knows that the panel has bound them.
        return part("Macro Container " + i,
                    R"(<button title="Macro Container )" + i + R"(" x="0" y=")" + y +
                        R"(" w="200" h="36" toggle="1" left-click-only="1")"
                        R"( bg-color="#FF303030">)" +
                        part("Macro Min " + i + " Knob",
                             R"(<softknob title="Macro Min )" + i +
                                 R"( Knob" x="120" y="2" w="30" h="30" param="VcfRes"/>)") +
                        part("Macro Max " + i + " Knob",
                             R"(<softknob title="Macro Max )" + i +
                                 R"( Knob" x="160" y="2" w="30" h="30" param="VcfRes"/>)") +
                        "</button>") +
               part("Macro Envelope " + i + " Macro View",
                    R"(<softknob title="Macro Envelope )" + i + R"( Macro View" x="210" y=")" + y +
                        R"(" w="30" h="30" param="VcfRes"/>)") +
               part(
                   "Macro Envelope " + i + " Editor",
                   R"(<multisegment title="Macro Envelope )" + i + R"( Editor" x="250" y=")" + y +
                       R"(" w="300" h="36" segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25">
                        <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
                        <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
                        <multiple_params param="LfoFade"/></multisegment>)");
    }

    // Wraps one row per mapping id in a panel element. The skip text is handed to every row but
    // holds a row number, so "Macro Min 3 Knob" thins out the third row and leaves the others
    // whole.
    std::string Panel(const std::string& skip = std::string(), const std::string& name = "Panel")
    {
        std::string rows;
        // Starts at 1 because the titles do.
        for (size_t i = 1; i <= RowCount(); ++i)
        {
            rows += Row(i, skip);
        }
        return R"(<macro-content-panel title=")" + name + R"(" x="0" y="0" w="600" h="400">)" +
               rows + "</macro-content-panel>";
    }

    // The sibling component the panel needs besides its own rows: without it the panel logs an
    // error about its parent and stays uninitialised. It has knobs for macros 1 and 2 only, which
    // is why the third control set is expected to hold a null knob.
    static std::string MacroControls()
    {
        return R"(<smartcomponent title="macroPanel" x="600" y="0" w="200" h="400">
            <softknob title="Macro 1 Knob" x="0" y="0" w="30" h="30" param="VcfRes"/>
            <softknob title="Macro 2 Knob" x="40" y="0" w="30" h="30" param="VcfRes"/>
            <button title="Panel Macro Add Destination" x="0" y="100" w="60" h="30" toggle="1"
                bg-color="#FF303030"/>
            </smartcomponent>)";
    }

    // Puts the given elements into an 800 by 600 root, writes that to the temporary folder and
    // builds it with a builder for slot 0. A test may call it several times, and then looks
    // components up in the builder returned last.
    JucedUIBuilder& Build(const std::string& components)
    {
        JucedViewComp& root = Root();
        JucedUIBuilder& builder = mController->CreateUIBuilderForSlot(0, "", &root);
        const std::string path =
            mFolder.Write("panel_gui.xml", R"(<root syntax_version="2"><components x="0" y="0")"
                                           R"( w="800" h="600">)" +
                                               components + "</components></root>");
        // An expectation and not an assertion: a fatal assertion does a bare return, which a
        // function that returns a reference cannot have. After a failed build the caller still
        // gets the builder.
        EXPECT_TRUE(builder.BuildUI(path, std::string(), std::string(), false, nullptr))
            << builder.GetErrorText() << "\n"
            << mCapture.Dump();
        return builder;
    }

    // Null when no component has the title "Panel" or when it is of another type, so callers
    // assert on the pointer first. A panel that lacks a widget is still returned, and
    // IsInitialised() tells the two apart.
    MacroContentPanel* BuildPanel(const std::string& skip = std::string())
    {
        JucedUIBuilder& builder = Build(Panel(skip) + MacroControls());
        return dynamic_cast<MacroContentPanel*>(builder.FindRegisteredComponent("Panel"));
    }

    // Writes every index and not just the first four: 0 to 3 get kTargets and the rest are
    // cleared. Calling it again therefore also removes what an earlier step of the test left at
    // index 4 or above.
    void MapFourRows()
    {
        const ParamId macro = Id("__Macro1");
        for (size_t r = 0; r < RowCount(); ++r)
        {
            Manager().AssignTarget(macro, r < 4 ? Id(kTargets[r]) : kNoTarget,
                                   static_cast<int32_t>(r));
        }
    }

    // The result starts as kNoTarget, so an index for which GetMapping fills in nothing reads as
    // unmapped.
    ParamId TargetOf(size_t index)
    {
        ParamId target = kNoTarget;
        Manager().GetMapping(Id("__Macro1"), target, index);
        return target;
    }

    /** A press and release of a button with the modifiers, as the mouse gives them. */
    static void Click(juce::Component& on, juce::ModifierKeys modifiers)
    {
        // Lies inside both kinds of button clicked here, the 200 by 36 row and the 60 by 30
        // toggle.
        const juce::Point<float> at(5.0f, 5.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at,
                                     modifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now, at,
                                     now, 1, false);
        // The two handlers are called directly, without JUCE's own dispatch, so no window, hit
        // test or registered mouse listener takes part.
        on.mouseDown(event);
        on.mouseUp(event);
    }

    // Reads the toggle states of the four rows that MapFourRows fills, since a row counts as
    // selected when its button is on. The panel must have at least four rows, so an uninitialised
    // one must not be passed.
    static std::vector<bool> Selection(const MacroContentPanel& panel)
    {
        std::vector<bool> states;
        for (size_t r = 0; r < 4; ++r)
        {
            states.push_back(panel.GetRows()[r].mButton->GetToggleState());
        }
        return states;
    }

    Kestavo::TestSupport::TempFolder mFolder;
};

// The click constants are plain flags and not ModifierKeys objects, so they can be joined with |
// and stored as int in the tables.
constexpr auto kLeftClick = juce::ModifierKeys::leftButtonModifier;
constexpr auto kShiftClick =
    juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
constexpr auto kCtrlClick =
    juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;

// One line of the selection table: the clicks are played in order on the same panel, and only the
// state after the last of them is compared.
struct ClickCase
{
    const char* mLabel;
    // Row (1 based) and modifier flags of each click, in order.
    std::vector<std::pair<int, int>> mClicks;
    // Expected toggle states of the first four rows, first row first.
    std::vector<bool> mSelected;
};
} // namespace

// Takes one widget of the third row away at a time. The panel must still exist but be
// uninitialised, the log must name the missing member, and the rest of the description must still
// be built.
TEST_F(MacroContentPanelTest, AMissingWidgetLeavesThePanelIdleAndTheRestOfTheGuiBuilt)
{
    // Title to leave out, and the text the log must then contain. Without the container both knobs
    // are gone too, yet the error looked for is the one about the button.
    const char* const kCases[][2] = {
        {"Macro Container 3", "Error in MacroContentPanel mButton"},
        {"Macro Min 3 Knob", "Error in MacroContentPanel mMinSlider"},
        {"Macro Max 3 Knob", "Error in MacroContentPanel mMaxSlider"},
        {"Macro Envelope 3 Macro View", "Error in MacroContentPanel mMacroViewSlider"},
        {"Macro Envelope 3 Editor", "Error in MacroContentPanel mMacroEnv"},
    };
    for (const auto& row : kCases)
    {
        SCOPED_TRACE(row[0]);
        // Emptied for each case, so that an error logged by an earlier build cannot satisfy the
        // check.
        mCapture.Clear();
        // The label stands after the panel in the document, so finding it proves that the builder
        // went on past the incomplete panel.
        JucedUIBuilder& builder =
            Build(Panel(row[0]) + MacroControls() +
                  R"(<label title="After" x="0" y="500" w="100" h="20" text="x"/>)");
        auto* panel = dynamic_cast<MacroContentPanel*>(builder.FindRegisteredComponent("Panel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->IsInitialised());
        EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, row[1])) << mCapture.Dump();
        EXPECT_NE(builder.FindRegisteredComponent("After"), nullptr);
        // A refresh has to be harmless on a panel that never got its rows.
        panel->RefreshDestinations();
        EXPECT_TRUE(panel->GetRows().empty());
    }
    // The widgets of a right name and another type count as missing; so does the parent.
    mCapture.Clear();
    // The log was emptied just before this because the last case of the table wrote the same
    // mMacroEnv message that is looked for below.
    std::string panel = Panel();
    const std::string knob = R"(<softknob title="Macro Envelope 2 Editor")";
    // Only the element's type is changed from multisegment to label. The title stays, so a lookup
    // by title alone would succeed and the type has to be what makes the panel refuse it.
    const size_t at = panel.find(R"(<multisegment title="Macro Envelope 2 Editor")");
    // With npos as its position, the replace below would throw std::out_of_range.
    ASSERT_NE(at, std::string::npos);
    panel.replace(at, std::string(R"(<multisegment title="Macro Envelope 2 Editor")").size(),
                  R"(<label title="Macro Envelope 2 Editor")");
    JucedUIBuilder& typed = Build(panel + MacroControls());
    EXPECT_FALSE(
        dynamic_cast<MacroContentPanel*>(typed.FindRegisteredComponent("Panel"))->IsInitialised());
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "Error in MacroContentPanel mMacroEnv"));
    mCapture.Clear();
    // Built without MacroControls: the rows are complete, but the macroPanel component is absent.
    JucedUIBuilder& orphan = Build(Panel());
    EXPECT_FALSE(
        dynamic_cast<MacroContentPanel*>(orphan.FindRegisteredComponent("Panel"))->IsInitialised());
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "Error in MacroContentPanel parent"));
}

TEST_F(MacroContentPanelTest, MappedRowsShowTheirTargetsAndUnmappedOnesAreHidden)
{
    MapFourRows();
    // Makes a gap between mapped rows, so the test can tell hiding by target from hiding all rows
    // after the last mapped one.
    Manager().AssignTarget(Id("__Macro1"), kNoTarget, 2);
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised()) << mCapture.Dump();
    ASSERT_EQ(panel->GetRows().size(), RowCount());
    // The panel registers itself when it is constructed, so the manager knows it without any call
    // from the test.
    EXPECT_EQ(Manager().GetMacroPanel(), panel);
    panel->RefreshDestinations();
    for (size_t r = 0; r < RowCount(); ++r)
    {
        SCOPED_TRACE(r);
        Button& button = *panel->GetRows()[r].mButton;
        // True for indexes 0, 1 and 3. It also guards the lookup below, because kTargets has only
        // four entries and is read just for mapped rows.
        const bool mapped = r < 4 && r != 2;
        EXPECT_EQ(button.isVisible(), mapped);
        EXPECT_EQ(button.GetText(),
                  mapped ? Manager().GetTargetText(Id(kTargets[r]), false) : std::string());
        // The bindings are checked on hidden rows too: visibility follows the target, while the
        // minimum, maximum and macro ids belong to the row itself.
        EXPECT_EQ(panel->GetRows()[r].mMinSlider->GetParamIdFromIdx(0),
                  static_cast<int32_t>(Family()->minValueIds[r]));
        EXPECT_EQ(panel->GetRows()[r].mMaxSlider->GetParamIdFromIdx(0),
                  static_cast<int32_t>(Family()->maxValueIds[r]));
        EXPECT_EQ(panel->GetRows()[r].mMacroViewSlider->GetParamIdFromIdx(0),
                  static_cast<int32_t>(Id("__Macro1")));
    }
    // The loop compares the button with the manager's own text and would also pass if both were
    // empty, which this rules out.
    EXPECT_FALSE(panel->GetRows()[0].mButton->GetText().empty());
    ASSERT_FALSE(panel->GetControlSets().empty());
    EXPECT_EQ(panel->GetControlSets()[0].mMacroKnob->GetParamIdFromIdx(0),
              static_cast<int32_t>(Id("__Macro1")));
    EXPECT_EQ(panel->GetControlSets()[1].mMacroKnob->GetParamIdFromIdx(0),
              static_cast<int32_t>(Id("__Macro2")));
    EXPECT_EQ(panel->GetControlSets()[2].mMacroKnob, nullptr) << "absent widgets stay null";
}

TEST_F(MacroContentPanelTest, ClicksSelectRowsAsATableOfSequencesSays)
{
    MapFourRows();
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    panel->RefreshDestinations();
    // In the first sequence row 1 is on, ctrl adds row 2, and the plain click on row 3 leaves 3
    // alone. In the second, rows 1 to 3 are all on when row 3 gets a plain click; as it was
    // already selected, the click turns everything off, itself included.
    const std::vector<ClickCase> cases = {
        {"plain click leaves only the clicked row",
         {{1, kLeftClick}, {2, kCtrlClick}, {3, kLeftClick}},
         {false, false, true, false}},
        {"a plain click on the selected row toggles it off",
         {{3, kLeftClick}, {1, kCtrlClick}, {2, kCtrlClick}, {3, kLeftClick}},
         {false, false, false, false}},
        {"shift selects the range from the anchor",
         {{1, kLeftClick}, {4, kShiftClick}},
         {true, true, true, true}},
        {"shift upward from the anchor",
         {{3, kLeftClick}, {2, kShiftClick}},
         {false, true, true, false}},
        {"ctrl adds a row", {{1, kLeftClick}, {3, kCtrlClick}}, {true, false, true, false}},
    };
    for (const ClickCase& row : cases)
    {
        SCOPED_TRACE(row.mLabel);
        // Clears what the case before left on. Each sequence then opens with a plain click, so the
        // anchor for a shift click comes from the case itself.
        for (const MacroDestinationRow& r : panel->GetRows())
        {
            r.mButton->SetToggleState(false);
        }
        for (const auto& [index, modifiers] : row.mClicks)
        {
            // The table counts rows from 1 and GetRows() from 0.
            Click(*panel->GetRows()[static_cast<size_t>(index - 1)].mButton,
                  juce::ModifierKeys(modifiers));
        }
        EXPECT_EQ(Selection(*panel), row.mSelected);
    }

    // Ctrl+A with the first row selected deselects the rows, then selects them all.
    for (const MacroDestinationRow& r : panel->GetRows())
    {
        r.mButton->SetToggleState(false);
    }
    Click(*panel->GetRows()[0].mButton, juce::ModifierKeys(kLeftClick));
    const juce::KeyPress selectAll('a', juce::ModifierKeys::ctrlModifier, 'a');
    // The same key does both jobs, depending on the state it finds: the first press meets a
    // selected row and clears, the second meets none and selects.
    EXPECT_TRUE(panel->keyPressed(selectAll));
    EXPECT_EQ(Selection(*panel), std::vector<bool>(4, false));
    EXPECT_TRUE(panel->keyPressed(selectAll));
    EXPECT_EQ(Selection(*panel), std::vector<bool>(4, true));
    // A key the panel does not use must be answered with false, which lets JUCE offer it to the
    // parent components.
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress('b')));
}

// Runs each way of deleting on a fresh mapping and checks all four rows, so a row that should have
// stayed is noticed as much as one that should have gone.
TEST_F(MacroContentPanelTest, DeleteClearsTheSelectedRowsOrTheClickedOne)
{
    struct DeleteCase
    {
        const char* mLabel;
        // Indexes from 0 here, unlike the clicks of ClickCase.
        std::vector<size_t> mSelected;
        // 0: the Delete key, 1: Backspace, else a right click on that row (1 based) less 1.
        int mHow;
        // For each of the first four rows, whether its target must be gone afterwards.
        std::vector<bool> mCleared;
    };

    // With rows 1 and 3 selected (from 0), an mHow of 2 + 1 clicks row 1, which is part of the
    // selection, so both go. An mHow of 2 + 2 clicks row 2, which is not, so that row alone goes
    // and the selected ones stay.
    const std::vector<DeleteCase> cases = {
        {"right click on a selected row", {1, 3}, 2 + 1, {false, true, false, true}},
        {"right click on an unselected row", {1, 3}, 2 + 2, {false, false, true, false}},
        {"delete key", {0, 2}, 0, {true, false, true, false}},
        {"backspace", {3}, 1, {false, false, false, true}},
    };
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    // Counts the menus opened: two of the four cases use a right click and the keys must open
    // none, hence the 2 expected at the end.
    int shown = 0;
    // Stands in for the popup menu, so that no window opens and the answer is known. It also
    // checks that the menu holds a single entry.
    panel->SetMenuChooser(
        [&shown](const juce::PopupMenu& menu)
        {
            ++shown;
            // The iterator stands before the first item until next() is called, and a second
            // next() that fails proves there is nothing after "Delete".
            juce::PopupMenu::MenuItemIterator it(menu);
            EXPECT_TRUE(it.next());
            EXPECT_EQ(it.getItem().text, "Delete");
            EXPECT_EQ(it.getItem().itemID, MacroContentPanel::kDeleteItemId);
            EXPECT_FALSE(it.next());
            return MacroContentPanel::kDeleteItemId;
        });
    for (const DeleteCase& row : cases)
    {
        SCOPED_TRACE(row.mLabel);
        // The case before has deleted some targets, so all four are mapped again and the rows
        // refreshed before the selection is set.
        MapFourRows();
        panel->RefreshDestinations();
        mCapture.Clear();
        for (size_t r = 0; r < 4; ++r)
        {
            // Sets every one of the four rows explicitly, which also switches off what an earlier
            // case left on.
            panel->GetRows()[r].mButton->SetToggleState(
                std::find(row.mSelected.begin(), row.mSelected.end(), r) != row.mSelected.end());
        }
        if (row.mHow < 2)
        {
            const int key =
                row.mHow == 0 ? juce::KeyPress::deleteKey : juce::KeyPress::backspaceKey;
            EXPECT_TRUE(panel->keyPressed(juce::KeyPress(key)));
        }
        else
        {
            const size_t clicked = static_cast<size_t>(row.mHow - 2);
            Click(*panel->GetRows()[clicked].mButton,
                  juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
            // The log counts rows from 1, so index 1 appears as "Delete Mapping 2".
            EXPECT_TRUE(
                mCapture.Contains("gui", LogLevel::Info,
                                  "Right-Click - Delete Mapping " + std::to_string(clicked + 1)))
                << mCapture.Dump();
        }
        for (size_t r = 0; r < 4; ++r)
        {
            SCOPED_TRACE(r);
            EXPECT_EQ(TargetOf(r) == kNoTarget, row.mCleared[r]);
            EXPECT_EQ(panel->GetRows()[r].mButton->isVisible(), !row.mCleared[r])
                << "the handler's own refresh shows the result";
        }
    }
    EXPECT_EQ(shown, 2);
    // Every destination deleted: every row hidden.
    for (const MacroDestinationRow& r : panel->GetRows())
    {
        // Selects the rows without a target as well, so the deletion also has to cope with indexes
        // that are already empty.
        r.mButton->SetToggleState(true);
    }
    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    for (const MacroDestinationRow& r : panel->GetRows())
    {
        EXPECT_FALSE(r.mButton->isVisible());
    }
}

// Enters assign mode with the toggle and leaves it in five ways. Each way must end in the same
// state: toggle off, manager out of the mode, parameter back at 0 and one close signal.
TEST_F(MacroContentPanelTest, TheAddDestinationToggleStartsAndEndsAssignMode)
{
    MapFourRows();
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    // Keeps each argument of the open signal, so a signal sent twice or with another value than 0
    // would show.
    std::vector<int32_t> opened;
    auto connection = SignalOf<void(int32_t)>(*panel, "OpenEditViewPanel")
                          .connect([&opened](int32_t part) { opened.push_back(part); });
    int closed = 0;
    auto closing = SignalOf<void()>(*panel, "CloseEditViewPanel").connect([&closed] { ++closed; });
    Button& add = *panel->GetAddDestination();
    const ParamId assign = Id("MapAssignModeOn");
    enum class End
    {
        Click,
        Slot,
        Hide,
        Touch,
        MidiLearn
    };
    for (End end : {End::Click, End::Slot, End::Hide, End::Touch, End::MidiLearn})
    {
        SCOPED_TRACE(static_cast<int>(end));
        // Both records start afresh in each round, so the counts below belong to one entry and one
        // exit.
        opened.clear();
        closed = 0;
        panel->setVisible(true);
        Click(add, juce::ModifierKeys(kLeftClick));
        EXPECT_TRUE(add.GetToggleState());
        EXPECT_TRUE(Manager().IsMapAssignMode());
        EXPECT_FLOAT_EQ(mController->GetParamValue(assign), 1.0f);
        EXPECT_EQ(opened, std::vector<int32_t>{0});
        switch (end)
        {
            case End::Click:
                Click(add, juce::ModifierKeys(kLeftClick));
                break;
            case End::Slot:
                CallSlot(*panel, "QuitAssignMode");
                break;
            case End::Hide:
                panel->NotifyShowingChanged(false);
                break;
            case End::Touch:
                // A control of the panel touched: it becomes a destination, the mode ends.
                mController->SetLastSelectedParameterId(Id("Cello"), false, false);
                // Indexes 0 to 3 are taken by MapFourRows, so the touched parameter lands at 4.
                EXPECT_EQ(TargetOf(4), Id("Cello"));
                break;
            case End::MidiLearn:
                // Switched on and off again, so that MIDI assignment is not left on. The checks
                // below see only the state after both writes.
                mController->SetParamValue(2, Id("MIDI Assign"), ParamValue(1.0f));
                mController->SetParamValue(2, Id("MIDI Assign"), ParamValue(0.0f));
                break;
        }
        EXPECT_FALSE(add.GetToggleState());
        EXPECT_FALSE(Manager().IsMapAssignMode());
        EXPECT_FLOAT_EQ(mController->GetParamValue(assign), 0.0f);
        // One signal exactly: an exit that ran twice would count 2.
        EXPECT_EQ(closed, 1) << "what stepped aside for the touch comes back";
    }
    // Both lambdas refer to locals of this test, while the panel lives on until the teardown.
    // Cutting the connections here keeps a late signal from reaching variables that are gone.
    connection.disconnect();
    closing.disconnect();
}

TEST_F(MacroContentPanelTest, DestinationChangesAreStepsOfTheHistoryThatUndoAndRedo)
{
    MapFourRows();
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    UndoSystem& history = BaseControllerTestAccess::GetUndoHistory(*mController);

    // The history's clock, after the real one (the steps recorded so far come from it) and moved
    // by the test, for as long as the test runs.
    struct Clock
    {
        // Nanoseconds of the steady clock, the unit in which all times of this test are given.
        static int64_t Steady()
        {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }

        explicit Clock(UndoSystem& history)
            : mHistory(history)
        {
            // The function holds the address of this object, so the object must outlive its use by
            // the history.
            mHistory.SetClock([this] { return mNow; });
        }

        // Gives the history a clock that does not depend on this object, which is about to go out
        // of scope.
        ~Clock() { mHistory.SetClock(&Steady); }

        UndoSystem& mHistory;
        // 10000 times 1000000 ns is 10 s ahead of now. The int64_t factor keeps the product in 64
        // bits, as it would not fit into a 32 bit int.
        int64_t mNow = Steady() + int64_t{10000} * 1000000;
    } clock(history);

    mController->SetUndoActive(true, false);
    // Moves the test's clock on by 1 s, so that the next change is not taken together with the one
    // before.
    const auto later = [&clock] { clock.mNow += int64_t{1000} * 1000000; }; // a step of its own
    const auto last = [&history] { return history.GetDescription(history.GetCurrentIndex()); };
    // Steps may have been recorded already, so the later checks count from this size.
    const int before = history.GetSize();

    // A deleted destination comes back with its range.
    const ParamId minimum = Id("Macro1_MinValue2");
    const ParamId maximum = Id("Macro1_MaxValue2");
    // Values that differ from what a deletion leaves behind, so the undo has something to bring
    // back. These writes stand outside BeginEdit and EndEdit and add no step: after the deletion
    // the history has grown by one only.
    mController->SetParamValue(2, minimum, ParamValue(0.3f));
    mController->SetParamValue(2, maximum, ParamValue(0.8f));
    const ParamId macro = Id("__Macro1");
    const ParamId envelope = Id("VcfEnv");
    // Remembered to show that undoing the deletion changes neither the macro nor the parameter it
    // drove.
    const float macroBefore = mController->GetParamValue(macro);
    const float envelopeBefore = mController->GetParamValue(envelope);
    later();
    // Index 1 is the row whose range parameters end in 2 and whose target is VcfEnv.
    panel->DeleteDestination(macro, 1);
    ASSERT_EQ(TargetOf(1), kNoTarget);
    EXPECT_FLOAT_EQ(mController->GetParamValue(minimum), 0.0f) << "the index reset";
    ASSERT_EQ(history.GetSize(), before + 1);
    // The old target's name stands left of the arrow and the new one's right of it. A deletion
    // leaves the right side empty; the addition further down leaves the left side empty.
    EXPECT_EQ(last(), "Macro 1 : Envelope to Cutoff --> ");
    later();
    history.Undo();
    EXPECT_EQ(TargetOf(1), Id("VcfEnv"));
    EXPECT_FLOAT_EQ(mController->GetParamValue(minimum), 0.3f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(maximum), 0.8f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(macro), macroBefore) << "the macro stays";
    EXPECT_FLOAT_EQ(mController->GetParamValue(envelope), envelopeBefore);
    // The test calls no refresh after the undo, so the row must have been brought up to date by
    // the undo itself.
    EXPECT_TRUE(panel->GetRows()[1].mButton->isVisible()) << "the row is back";
    EXPECT_TRUE(history.CanRedo());
    later();
    history.Redo();
    EXPECT_EQ(TargetOf(1), kNoTarget);
    EXPECT_FALSE(panel->GetRows()[1].mButton->isVisible());
    EXPECT_EQ(history.GetSize(), before + 1) << "a replay records nothing";

    // A destination added by a touch in assign mode.
    later();
    panel->BeginAssignMode();
    mController->SetLastSelectedParameterId(Id("Cello"), false, false);
    // The first index of the free run at the end: the gap at index 1 stays.
    ASSERT_EQ(TargetOf(4), Id("Cello"));
    EXPECT_EQ(TargetOf(1), kNoTarget);
    EXPECT_EQ(last(), "Macro 1 :  --> Cello");
    later();
    history.Undo();
    EXPECT_EQ(TargetOf(4), kNoTarget);
    later();
    history.Redo();
    EXPECT_EQ(TargetOf(4), Id("Cello"));

    // A range edit of a destination is a step of its own (the cutoff's: a switch's range is
    // always all of it).
    const ParamId rangeMax = Id("Macro1_MaxValue1");
    const float maxBefore = mController->GetParamValue(rangeMax);
    later();
    // The write between BeginEdit and EndEdit forms one gesture under the same first argument, and
    // so one step that a single undo takes back.
    mController->BeginEdit(11, rangeMax);
    mController->SetParamValue(11, rangeMax, ParamValue(0.4f));
    mController->EndEdit(11, rangeMax);
    EXPECT_FLOAT_EQ(mController->GetParamValue(rangeMax), 0.4f);
    later();
    history.Undo();
    EXPECT_FLOAT_EQ(mController->GetParamValue(rangeMax), maxBefore);
    EXPECT_EQ(TargetOf(4), Id("Cello")) << "only the range edit went back";
    EXPECT_EQ(TargetOf(0), Id("VcfCutoff"));
}

// Sends the panel presses that came from a child of the row's envelope editor and follows the set
// of parameters with an open edit: a press on a point opens the row's minimum, and the release
// closes it again.
TEST_F(MacroContentPanelTest, DraggingAnEnvelopePointIsOneGestureOnTheRowMinimum)
{
    MapFourRows();
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    panel->RefreshDestinations();
    const MacroDestinationRow& row = panel->GetRows()[1];
    // Without a child, getChildComponent(0) would give null and the events below could not be
    // made.
    ASSERT_GT(row.mMacroEnv->getNumChildComponents(), 0);
    juce::Component* point = row.mMacroEnv->getChildComponent(0);
    const juce::Point<float> at(2.0f, 2.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    // Builds an event as a mouse listener gets it: it names the component that was hit, while the
    // handler called is the panel's. That name is all that distinguishes the two presses below.
    auto event = [&](juce::Component& on)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(kLeftClick), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on,
                                &on, now, at, now, 1, false);
    };
    const auto minimum = static_cast<int32_t>(Family()->minValueIds[1]);
    mController->SetUndoActive(true, true);
    // A reference and not a copy, so each count sees the set as it is after the call before it.
    const auto& open = BaseControllerTestAccess::GetUndoHistory(*mController).mEditedParams;
    panel->mouseDown(event(*point));
    EXPECT_EQ(open.count(minimum), 1u) << "begun on the row's minimum";
    panel->mouseUp(event(*point));
    EXPECT_EQ(open.count(minimum), 0u);
    // The event now names the editor and not one of its points, so no edit may begin.
    panel->mouseDown(event(*row.mMacroEnv));
    EXPECT_EQ(open.count(minimum), 0u) << "a press on the editor itself";
    panel->mouseUp(event(*row.mMacroEnv));
}

TEST_F(MacroContentPanelTest, TwoPanelsLeaveTheManagerWithTheLastOneAndClearOnlyTheirOwn)
{
    // Both orders of destruction are tried, because only the panel the manager holds may clear the
    // pointer.
    for (const bool firstGoesFirst : {true, false})
    {
        SCOPED_TRACE(firstGoesFirst);
        auto first = std::make_unique<MacroContentPanel>("First", Manager());
        auto second = std::make_unique<MacroContentPanel>("Second", Manager());
        EXPECT_EQ(Manager().GetMacroPanel(), second.get());
        (firstGoesFirst ? first : second).reset();
        // If the older panel goes first, the manager keeps the newer one. If the newer goes first
        // the pointer becomes null and does not fall back to the older panel, though that one
        // still exists.
        EXPECT_EQ(Manager().GetMacroPanel(), firstGoesFirst ? second.get() : nullptr);
        (firstGoesFirst ? second : first).reset();
        EXPECT_EQ(Manager().GetMacroPanel(), nullptr);
    }
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
// Puts slot 2 on show, lets the rows bind to its ids, and then unloads it. The widgets must not
// keep ids of a slot that is gone, so they return to those of slot 0.
TEST_F(MacroContentPanelTest, UnloadingTheSlotOnShowBindsRowsAndKnobsToSlotZeroAgain)
{
    MapFourRows();
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    mController->SwitchSlotInstrument(2, BaseController::kOwnInstrumentId);
    ASSERT_TRUE(Manager().InitializeSlot(2, BaseController::kOwnInstrumentId));
    Manager().RemapParameter(2, 0); // shows slot 2; false: nothing to remap there
    ASSERT_EQ(Manager().GetCurrentSlot(), 2u);
    const auto& families = Manager().GetSlot(2).mFamilies;
    // Points into the family map of slot 2. It may be used only up to the unload, which empties
    // that map; the checks after it therefore go through Family().
    const auto found = families.find("Macro1_Mapped");
    ASSERT_NE(found, families.end());
    panel->RefreshDestinations();
    const MacroDestinationRow& row = panel->GetRows()[0];
    EXPECT_EQ(row.mMinSlider->GetParamIdFromIdx(0),
              static_cast<int32_t>(found->second.minValueIds[0]));
    EXPECT_EQ(panel->GetControlSets()[0].mMacroKnob->GetParamIdFromIdx(0),
              static_cast<int32_t>(Manager().GetSlot(2).mMacroIds[0]));

    // Slot 1 is not the one on show, so the bindings to slot 2 must stay.
    panel->OnSlotUnloaded(1);
    EXPECT_EQ(row.mMinSlider->GetParamIdFromIdx(0),
              static_cast<int32_t>(found->second.minValueIds[0]))
        << "another slot than the one on show";
    // The unload goes through the manager and not the panel, so the checks below also cover that
    // the manager passes the news on.
    Manager().UnloadSlot(2, true);
    EXPECT_EQ(row.mMinSlider->GetParamIdFromIdx(0), static_cast<int32_t>(Family()->minValueIds[0]));
    EXPECT_EQ(row.mMaxSlider->GetParamIdFromIdx(0), static_cast<int32_t>(Family()->maxValueIds[0]));
    EXPECT_EQ(panel->GetControlSets()[0].mMacroKnob->GetParamIdFromIdx(0),
              static_cast<int32_t>(Id("__Macro1")));
    // The slot on show has no family any more: a refresh hides every row.
    ASSERT_EQ(Manager().GetCurrentSlot(), 2u);
    ASSERT_TRUE(Manager().GetSlot(2).mFamilies.empty());
    panel->RefreshDestinations();
    for (const MacroDestinationRow& r : panel->GetRows())
    {
        EXPECT_FALSE(r.mButton->isVisible());
    }
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
// Checks the text of a row whose target lies in slot 2, first under a multi preset and then under
// a default one. The target stays the same, so the prefix can come only from the preset's mode.
TEST_F(MacroContentPanelTest, AMultiPresetPrefixesADestinationInSlotTwo)
{
    MapFourRows();
    mController->SwitchSlotInstrument(2, BaseController::kOwnInstrumentId);
    ASSERT_TRUE(Manager().InitializeSlot(2, BaseController::kOwnInstrumentId));
    const ParamId far = Manager().ResolveParamName(2, "VcfCutoff");
    ASSERT_NE(far, kNoTarget);
    // Slot 2 on show, its first macro driving a parameter of its own.
    Manager().RemapParameter(2, 0);
    ASSERT_EQ(Manager().GetCurrentSlot(), 2u);
    const ParamId macro = Manager().ResolveParamName(2, "__Macro1");
    Manager().AssignTarget(macro, far, 0);
    // Confirms that the mapping took hold in slot 2 before any text is judged; otherwise a wrong
    // label could have two causes.
    ParamId target = kNoTarget;
    ASSERT_TRUE(Manager().GetMapping(macro, target, 0));
    ASSERT_EQ(target, far);
    MacroContentPanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsInitialised());
    // The manager's text has no prefix, and it must not be empty, or the comparisons below would
    // say nothing about the name.
    const std::string text = Manager().GetTargetText(far, false);
    ASSERT_FALSE(text.empty());
    JuceKestavoLib::PresetDataId identity;
    identity.mode = JuceKestavoLib::PresetDataId::eMode_Multi;
    identity.instrumentId = 60;
    identity.instrumentPart1 = BaseController::kOwnInstrumentId;
    identity.instrumentPart2 = BaseController::kOwnInstrumentId;
    auto& presets = *mController->GetPresetManager();
    presets.SetCurrentPreset(JuceKestavoLib::PresetData(identity), "", 0);
    // The row's text is renewed by a refresh, so one follows each change of preset.
    panel->RefreshDestinations();
    EXPECT_EQ(panel->GetRows()[0].mButton->GetText(), "P2 " + text);
    presets.SetCurrentPreset(JuceKestavoLib::PresetData(JuceKestavoLib::PresetDataId()), "", 0);
    panel->RefreshDestinations();
    EXPECT_EQ(panel->GetRows()[0].mButton->GetText(), text) << "a single preset";
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
