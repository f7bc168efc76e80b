/*
 * Drives parameter selectors against the mapping manager and checks what they paint, which menu
 * they offer, what a choice does to the macro's target, and how the manager's refreshes come back
 * to the widget. Most tests build a selector from an XML element, fetch it by its title, then feed
 * it ActOnChoice or a synthetic click. Where a click must lead to a filled menu, a ListedSelector
 * supplies the entries and a menu chooser answers in place of the user. Results are read from the
 * manager's target, the selector's text, the recorded panel calls and the captured log, which is
 * cleared before a step whose messages are counted or must be absent.
 */
#include "GUI/ParamSelector.h"

#include "EditorRootTestSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "Macros/IMacroPanel.h"
#include "Macros/ParamMappingMgr.h"
#include "ParamSelectorFixture.h"
#include "TempFolder.h"
#include "VST3/JucedViewComp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
/** One menu as text: "Main{A*,B}", "-*", "Assign"; ticks as '*'. */
std::vector<std::string> DescribeMenu(const juce::PopupMenu& menu)
{
    // Text and item id are joined without a gap: "Alpha1*" is the ticked entry Alpha with id 1,
    // "Assign-2" is Assign with id -2, and "--1" is a dash with id -1.
    std::vector<std::string> rows;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        std::string row = item.text.toStdString();
        // An entry that opens a submenu is written with its children only; its own id and tick are
        // left out, so the expected rows say nothing about them.
        if (item.subMenu != nullptr)
        {
            row += "{";
            bool first = true;
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
            {
                row += (first ? "" : ",") + sub.getItem().text.toStdString() +
                       std::to_string(sub.getItem().itemID) + (sub.getItem().isTicked ? "*" : "");
                first = false;
            }
            row += "}";
        }
        else
        {
            row += std::to_string(item.itemID) + (item.isTicked ? "*" : "");
        }
        rows.push_back(row);
    }
    return rows;
}

/** Whether any pixel of the picture is close to magenta. */
bool HasMagenta(const juce::Image& picture)
{
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const juce::Colour c = picture.getPixelAt(x, y);
            // The limits leave room for slight blending, but an edge pixel that is half magenta
            // over black has red and blue near 128 and does not count. At least one almost fully
            // covered pixel is needed.
            if (c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() > 200)
            {
                return true;
            }
        }
    }
    return false;
}

// Paints the component over black, so an arrow that is absent or fully transparent leaves no
// magenta behind. When VELTRANE_SHOT_DIR is set, the picture is also written there as a PNG named
// after the component.
juce::Image SelectorShotOnBlack(juce::Component& component)
{
    juce::Image shot(juce::Image::RGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(shot);
    g.fillAll(juce::Colours::black);
    component.paintEntireComponent(g, false);
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        const juce::File target =
            juce::File(juce::String(folder)).getChildFile(component.getName() + "_selector.png");
        // A JUCE file stream opens an existing file at its end, so an earlier picture has to go
        // first or the new one would be appended to it.
        target.deleteFile();
        juce::FileOutputStream out(target);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    return shot;
}

// One selector of the arrow test: the label serves as its title and lookup name, the attributes go
// into its element as they stand, and the last flag is the expected outcome.
struct ArrowCase
{
    const char* mLabel;
    const char* mAttributes;
    // When set, the test withdraws the parameter's defined flag after the build, as no attribute
    // in the element does this.
    bool mUndefined;
    bool mArrow;
};

// The first row meets all conditions for an arrow. Each later row differs from it in one respect,
// so a failure points to the condition that was not honoured.
const ArrowCase kArrowCases[] = {
    {"magenta", R"(arrow-color="#ff00ff")", false, true},
    {"transparent", R"(arrow-color="#00ff00ff")", false, false},
    {"default", "", false, false},
    {"undefined", R"(arrow-color="#ff00ff")", true, false},
    {"ignoresClicks", R"(arrow-color="#ff00ff" intercept-mouse="0")", false, false},
};

// One call of BuildMenu with the rows it should give, written in the form DescribeMenu produces.
struct MenuCase
{
    const char* mLabel;
    std::vector<PageEntry> mCandidates;
    // The text the selector currently shows. A candidate with the same text gets the tick, "-"
    // ticks the dash entry, and an empty text ticks nothing.
    const char* mCurrent;
    // Part 0 lists Main and both other parts, even when they are empty. Part 1 or 2 lists Main and
    // that part alone.
    uint32_t mPart;
    std::vector<std::string> mRows;
};
} // namespace

// All rows are built in one go as separate selectors, then each is painted on its own and searched
// for the arrow's colour.
TEST_F(ParamSelectorTest, TheArrowIsDrawnOnlyWithAColourOnADefinedClickableParameter)
{
    std::string elements;
    int y = 0;
    for (const ArrowCase& row : kArrowCases)
    {
        elements += std::string(R"(<param-selector title=")") + row.mLabel + R"(" x="0" y=")" +
                    std::to_string(y) + R"(" w="200" h="30" param="__Macro1" mapping-index="0" )" +
                    row.mAttributes + "/>";
        // The selectors are 30 high, so a step of 40 keeps them from overlapping.
        y += 40;
    }
    JucedUIBuilder& builder = Build(elements);
    for (const ArrowCase& row : kArrowCases)
    {
        SCOPED_TRACE(row.mLabel);
        ParamSelector* selector = Selector(builder, row.mLabel);
        ASSERT_NE(selector, nullptr);
        if (row.mUndefined)
        {
            selector->SetParamDefinedFlag(false);
        }
        const juce::Image picture = SelectorShotOnBlack(*selector);
        EXPECT_EQ(HasMagenta(picture), row.mArrow);
        if (row.mArrow)
        {
            // The arrow spans x 182 to 198 and y 13 to 18, so the pixel at (190, 15) lies in its
            // middle, where the colour is unblended.
            EXPECT_EQ(picture.getPixelAt(190, 15), juce::Colour(0xffff00ffu));
            EXPECT_EQ(selector->GetArrowPath().getBounds(),
                      juce::Rectangle<float>(182.0f, 13.0f, 16.0f, 5.0f));
            // The arrow takes a strip of 20 from the right of the 200 wide selector, which leaves
            // 180 for the selector's own content.
            ASSERT_TRUE(selector->GetOwnBounds().has_value());
            EXPECT_EQ(selector->GetOwnBounds()->getWidth(), 180.0f);
        }
    }
}

// An entry's id is its position in the whole candidate list, counted from 1, not its position in
// the submenu: Beta is alone in Part 1 and still has id 2. ActOnChoice relies on this numbering.
// For part 1 or 2, Assign appears only if that same part has a candidate; the "part 2 without" row
// has one in part 1 and gets none.
TEST_F(ParamSelectorTest, TheMenuListsThePartsThenResetAndAssign)
{
    const PageEntry main{0, "M", "Alpha"};
    const PageEntry first{1, "F", "Beta"};
    const PageEntry second{2, "S", "Gamma"};
    const std::vector<MenuCase> cases = {
        {"all parts",
         {main, first, second},
         "Beta",
         0,
         {"Main{Alpha1}", "Part 1{Beta2*}", "Part 2{Gamma3}", "--1", "Assign-2"}},
        {"empty parts in part 0",
         {main},
         "",
         0,
         {"Main{Alpha1}", "Part 1{}", "Part 2{}", "--1", "Assign-2"}},
        {"part 1 with a candidate",
         {main, first},
         "Alpha",
         1,
         {"Main{Alpha1*}", "Part 1{Beta2}", "--1", "Assign-2"}},
        {"part 1 without", {main}, "-", 1, {"Main{Alpha1}", "Part 1{}", "--1*"}},
        {"part 2 without", {main, first}, "", 2, {"Main{Alpha1}", "Part 2{}", "--1"}},
        {"part 2 with", {second}, "Gamma", 2, {"Main{}", "Part 2{Gamma1*}", "--1", "Assign-2"}},
        {"a part beyond 2",
         {{3, "X", "Delta"}, main},
         "",
         0,
         {"Main{Alpha2}", "Part 1{}", "Part 2{}", "--1", "Assign-2"}},
    };
    for (const MenuCase& row : cases)
    {
        SCOPED_TRACE(row.mLabel);
        mCapture.Clear();
        EXPECT_EQ(DescribeMenu(ParamSelector::BuildMenu(row.mCandidates, row.mCurrent, row.mPart)),
                  row.mRows);
        // Only the first candidate is looked at, so a row with an out-of-range part must put that
        // entry in front. Its entry is dropped from the menu but keeps its id, which is why Alpha
        // has id 2 in that row.
        const bool beyond = row.mCandidates.front().slotValue > 2;
        EXPECT_EQ(mCapture.Contains("gui", LogLevel::Error, "Slot id = 3, should never happened"),
                  beyond);
    }
}

// Feeds ActOnChoice the ids a menu would return and checks the widget's text against the manager's
// target after each one, since both have to move together.
TEST_F(ParamSelectorTest, ChoosingACandidateAssignsItThroughTheManager)
{
    JucedUIBuilder& builder = Build(Element(R"(param="__Macro1" mapping-index="0")"));
    ParamSelector* selector = Selector(builder);
    ASSERT_NE(selector, nullptr);
    const std::vector<PageEntry> candidates = {
        Candidate("VcfCutoff"), Candidate("VerbMix"), {0, "NoSuchParameter", "Ghost"}};
    // With an empty text the checks below would compare empty strings and the expected log line
    // would be a bare prefix, so they would prove little.
    ASSERT_FALSE(candidates[0].text.empty());

    selector->ActOnChoice(1, candidates);
    EXPECT_EQ(selector->GetText(), candidates[0].text);
    EXPECT_EQ(TargetOf("__Macro1"), Id("VcfCutoff"));
    const std::string logged = "[param selector] update text to  " + candidates[0].text;
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Notice, logged));
    EXPECT_EQ(mCapture.Count(logged), 1u);

    // The same entry again: assigned and logged again.
    selector->ActOnChoice(1, candidates);
    EXPECT_EQ(TargetOf("__Macro1"), Id("VcfCutoff"));
    EXPECT_EQ(mCapture.Count(logged), 2u);

    selector->ActOnChoice(2, candidates);
    EXPECT_EQ(selector->GetText(), candidates[1].text);
    EXPECT_EQ(TargetOf("__Macro1"), Id("VerbMix"));

    // A name the manager cannot resolve resets the selector.
    mCapture.Clear();
    selector->ActOnChoice(3, candidates);
    EXPECT_EQ(selector->GetText(), "-");
    EXPECT_EQ(TargetOf("__Macro1"), kNoTarget);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Notice, "[param selector] reset"));

    // A dismissed menu changes nothing.
    selector->ActOnChoice(1, candidates);
    // Id 0 is what a popup menu returns when nothing was picked. The assignment just before gives
    // the selector a target that an unwanted reset would visibly clear.
    selector->ActOnChoice(0, candidates);
    EXPECT_EQ(TargetOf("__Macro1"), Id("VcfCutoff"));
}

// The menu's dash entry and the "Reset" slot have to end in the same state, so both go through the
// same checks. Each round assigns a target first, otherwise the second would have nothing left to
// clear.
TEST_F(ParamSelectorTest, DashAndTheResetSlotClearTheTarget)
{
    JucedUIBuilder& builder = Build(Element(R"(param="__Macro1" mapping-index="0")"));
    ParamSelector* selector = Selector(builder);
    ASSERT_NE(selector, nullptr);
    const std::vector<PageEntry> candidates = {Candidate("VcfCutoff")};
    for (const bool throughSlot : {false, true})
    {
        SCOPED_TRACE(throughSlot ? "slot" : "menu");
        selector->ActOnChoice(1, candidates);
        ASSERT_EQ(TargetOf("__Macro1"), Id("VcfCutoff"));
        mCapture.Clear();
        if (throughSlot)
        {
            CallSlot(*selector, "Reset");
        }
        else
        {
            selector->ActOnChoice(ParamSelector::kResetItemId, candidates);
        }
        EXPECT_EQ(selector->GetText(), "-");
        EXPECT_EQ(TargetOf("__Macro1"), kNoTarget);
        EXPECT_EQ(mCapture.Count("[param selector] reset"), 1u);
    }
}

// Puts the widget and the manager at odds on purpose: the manager holds the cutoff while the
// selector's text is emptied. Choosing Assign must follow the text, clear the target, open the
// edit view and turn assign mode on.
TEST_F(ParamSelectorTest, AssignWithAnEmptyTextStoresEmptyThenStartsTheAssignment)
{
    JucedUIBuilder& builder = Build(Element(R"(param="__Macro1" mapping-index="0")"));
    ParamSelector* selector = Selector(builder);
    ASSERT_NE(selector, nullptr);
    Manager().SetMacroPanel(&mPanel);
    Manager().AssignTarget(Id("__Macro1"), Id("VcfCutoff"), 0);
    selector->SetMappingText("");
    ASSERT_FALSE(Manager().IsMapAssignModeParamOn());

    selector->ActOnChoice(ParamSelector::kAssignItemId, {});
    // "Empty" names no parameter: the destination is cleared.
    EXPECT_EQ(TargetOf("__Macro1"), kNoTarget);
    EXPECT_EQ(selector->GetText(), "");
    EXPECT_EQ(mPanel.mCalls, (std::vector<std::string>{"OpenEditViewPanel 0"}));
    EXPECT_TRUE(Manager().IsMapAssignModeParamOn());
    const ParamId changed = Id("MacroAssignedParamIdChanged");
    const auto words = mController->GetParamDataCopy(changed);
    ASSERT_TRUE(words.has_value());
    ASSERT_EQ(words->size(), 8u);
    // The starting values differ from the expected -1 and 0 in both places, so a copy that filled
    // nothing would fail. The size check above keeps the copy within the stored data.
    int32_t stored[2] = {0, 1};
    std::memcpy(stored, words->data(), sizeof(stored));
    EXPECT_EQ(stored[0], -1);
    EXPECT_EQ(stored[1], 0);
}

// Three selectors stand for three ways a click can end without a menu: the popup is switched off,
// no mapping index is given, and there are no candidates to offer.
TEST_F(ParamSelectorTest, ClicksSelectTheMacroOrLeaveAssignModeBeforeAnyMenu)
{
    JucedUIBuilder& builder =
        Build(Element(R"(param="__Macro1" mapping-index="0" show-popup="0")") +
              R"(<param-selector title="Whole" x="0" y="40" w="200" h="30" param="__Macro2"/>)" +
              R"(<param-selector title="Offered" x="0" y="80" w="200" h="30" param="__Macro1" )"
              R"(mapping-index="1"/>)");
    ParamSelector* hidden = Selector(builder);
    ParamSelector* whole = Selector(builder, "Whole");
    ParamSelector* offered = Selector(builder, "Offered");
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(offered, nullptr);
    Manager().SetMacroPanel(&mPanel);
    int shown = 0;
    const auto chooser = [&shown](const juce::PopupMenu&)
    {
        // Counts the menus offered and returns 0, the id for no choice. As all three selectors get
        // this chooser, the final count covers every click up to there.
        ++shown;
        return 0;
    };
    for (ParamSelector* selector : {hidden, whole, offered})
    {
        selector->SetMenuChooser(chooser);
    }

    Click(*hidden);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Notice, "[param selector] do not show popup"));

    // A negative mapping index on the second macro: macro 2 is edited, no menu.
    Manager().SetEditedMacroIndex(0);
    Click(*whole);
    EXPECT_EQ(Manager().GetEditedMacroIndex(), 1);
    // The list is not cleared after the first click, so it holds the panel calls of both clicks in
    // order.
    EXPECT_EQ(mPanel.mCalls, (std::vector<std::string>{"OpenEditViewPanel 0", "OpenMacroPanel"}));

    // In assign mode without a source the click closes the macro panel and leaves the mode;
    // the shipped description offers no targets for a macro's destination, so no menu shows.
    mPanel.mCalls.clear();
    Manager().SetMapAssignMode(true);
    Click(*offered);
    EXPECT_EQ(mPanel.mCalls, (std::vector<std::string>{"CloseMacroPanel"}));
    EXPECT_FALSE(Manager().IsMapAssignModeParamOn());
    EXPECT_EQ(shown, 0);

    // A disabled selector does nothing at all.
    mCapture.Clear();
    // The click helper calls mouseDown directly, so the selector itself has to notice that it is
    // disabled.
    hidden->setEnabled(false);
    Click(*hidden);
    EXPECT_FALSE(mCapture.Contains("[param selector] do not show popup"));
}

TEST_F(ParamSelectorTest, AClickOffersTheCandidatesAndActsOnTheChoice)
{
    Root();
    // The selector lives on the stack. A JUCE component leaves its parent in its destructor, so
    // the root view is not left with a pointer to it.
    ListedSelector selector(Manager(), {Candidate("VcfCutoff"), Candidate("VerbMix")});
    mController->GetRootViewComp()->addAndMakeVisible(selector);
    std::vector<std::string> seen;
    selector.SetMenuChooser(
        [&seen](const juce::PopupMenu& menu)
        {
            seen = DescribeMenu(menu);
            // Picks the second candidate, VerbMix, which is the target expected below.
            return 2;
        });
    Click(selector);
    ASSERT_EQ(seen.size(), 5u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // row begins with "Main{".
    EXPECT_EQ(seen[0].rfind("Main{", 0), 0u);
    EXPECT_EQ(TargetOf("__Macro1"), Id("VerbMix"));
    EXPECT_EQ(selector.GetText(), Manager().GetTargetText(Id("VerbMix"), false));
}

TEST_F(ParamSelectorTest, TheManagersRefreshesReachTheWidgetAndItsConnections)
{
    // The extra text closes the components block, adds an actions block and opens a new components
    // block, so the closing tags that Build appends still match.
    JucedUIBuilder& builder =
        Build(Element(R"(param="__Macro1" mapping-index="0")") +
              R"(<smartcomponent title="Dot" x="0" y="40" w="10" h="10"/>)"
              R"(</components><actions><connect signal="SetParamDefined" src="Sel" )"
              R"(slot="OpenOrClose" dest="Dot"/></actions><components>)");
    ParamSelector* selector = Selector(builder);
    SmartComponent* dot = builder.FindRegisteredComponent("Dot");
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(dot, nullptr);

    Manager().AssignTarget(Id("__Macro1"), Id("VcfCutoff"), 0);
    EXPECT_EQ(selector->GetText(), Manager().GetTargetText(Id("VcfCutoff"), false));
    EXPECT_TRUE(selector->IsParamDefined());
    EXPECT_TRUE(dot->isVisible());

    // Taking the target away clears the defined flag and, through the connected signal, hides the
    // dot. The selector's text is then empty, not the dash that a reset from the menu writes.
    Manager().AssignTarget(Id("__Macro1"), kNoTarget, 0);
    EXPECT_FALSE(selector->IsParamDefined());
    EXPECT_FALSE(dot->isVisible());

    // Another destination's selector is not touched.
    Manager().AssignTarget(Id("__Macro1"), Id("VerbMix"), 1);
    EXPECT_EQ(selector->GetText(), "");
}

TEST_F(ParamSelectorTest, ARootOfAnotherKindRefusesTheElementAndTheRestBuilds)
{
    SmartComponent plain("Plain");
    plain.setSize(800, 600);
    JucedUIBuilder& builder =
        Build(Element(R"(param="__Macro1")") +
                  R"(<smartcomponent title="Other" x="0" y="40" w="10" h="10"/>)",
              &plain);
    EXPECT_EQ(builder.FindRegisteredComponent("Sel"), nullptr);
    EXPECT_NE(builder.FindRegisteredComponent("Other"), nullptr);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "[ParamSelector] RootComponent should be a JucedViewComp"));
    // The local root dies at the end of this test, so the slot is given a builder on the fixture's
    // root while the old one is still alive.
    mController->CreateUIBuilderForSlot(0, "", &Root());
}

// The element's own attribute beats the style's: show-popup is 1 over 0, and indirection is DEST
// over 7. What the element leaves out comes from the style. Fractions are cut, not rounded: DEST
// is 3.9 and gives 3, and DEST - 1 is 2.9 and gives 2.
TEST_F(ParamSelectorTest, AttributesComeFromTheElementElseItsStyleWithTheBuildsConstants)
{
    JucedUIBuilder& builder = Build(
        Element(R"(param="__Macro1" predefined-style="sel" indirection="DEST" show-popup="1")"),
        nullptr,
        R"(<constants><double name="DEST" value="3.9"/></constants><predefined-styles>)"
        R"(<predefined-style title="sel" show-popup="0" show-prefix="1" arrow-color="#ff00ff")"
        R"( mapping-index="DEST - 1" indirection="7"/></predefined-styles>)");
    ParamSelector* selector = Selector(builder);
    ASSERT_NE(selector, nullptr);
    const ParamSelectorConfig& config = selector->GetConfig();
    EXPECT_EQ(config.mParamName, "__Macro1");
    EXPECT_TRUE(config.mShowPopup);
    EXPECT_TRUE(config.mShowPrefix);
    EXPECT_EQ(config.mMappingIndex, 2);
    EXPECT_EQ(config.mIndirection, 3);
    EXPECT_EQ(config.mArrowColour, juce::Colour(0xffff00ffu));
    EXPECT_EQ(config.mRoot, mController->GetRootViewComp());
    EXPECT_TRUE(selector->IsParamDefined());
    EXPECT_TRUE(selector->IsClickable());
}

// A number out of range is clamped: a million times a million goes to the largest 32-bit value,
// its negative to the lowest. A text that is no number, or 0/0, refuses that element alone, and
// the elements after it are still built.
TEST_F(ParamSelectorTest, BadInputIsLoggedRefusedOrClamped)
{
    JucedUIBuilder& builder = Build(
        Element(
            R"(param="NoSuchParameter" mapping-index="1000000 * 1000000" indirection="0 - 1000000 * 1000000" )"
            R"(show-prefix="1")") +
        R"(<param-selector title="Bad" x="0" y="40" w="200" h="30" param="__Macro1" )"
        R"(mapping-index="nope"/>)"
        R"(<param-selector title="Nan" x="0" y="80" w="200" h="30" param="__Macro1" )"
        R"(mapping-index="0/0"/>)"
        R"(<smartcomponent title="Other" x="0" y="120" w="10" h="10"/>)");
    ParamSelector* unknown = Selector(builder);
    ASSERT_NE(unknown, nullptr) << mCapture.Dump();
    EXPECT_TRUE(mCapture.Contains(
        "parameters", LogLevel::Error,
        "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: NoSuchParameter"));
    EXPECT_EQ(unknown->GetConfig().mMappingIndex, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(unknown->GetConfig().mIndirection, std::numeric_limits<int32_t>::lowest());
    EXPECT_TRUE(unknown->GetConfig().mShowPrefix);
    EXPECT_EQ(builder.FindRegisteredComponent("Bad"), nullptr);
    EXPECT_EQ(builder.FindRegisteredComponent("Nan"), nullptr);
    EXPECT_NE(builder.FindRegisteredComponent("Other"), nullptr);
    // The unknown parameter's selector is never refreshed.
    unknown->SetMappingText("shown");
    Manager().AssignTarget(Id("__Macro1"), Id("VcfCutoff"), 0);
    EXPECT_EQ(unknown->GetText(), "shown");
}

TEST_F(ParamSelectorTest, ASelectorDeletedWhileItsMenuIsOpenLeavesTheManager)
{
    Root();
    const ParamId before = TargetOf("__Macro1");
    auto* selector = new ListedSelector(Manager(), {Candidate("VerbMix")});
    mController->GetRootViewComp()->addAndMakeVisible(selector);
    selector->SetMenuChooser(
        [selector](const juce::PopupMenu&)
        {
            // The chooser runs where the menu would be open, so the selector is gone when the
            // click handler resumes. The returned 1 is a valid choice that must be ignored, and
            // nothing captured is read after the delete.
            delete selector;
            return 1;
        });
    Click(*selector);
    // Nothing was assigned, and the refreshes reach no deleted widget.
    EXPECT_EQ(TargetOf("__Macro1"), before);
    // This assignment and the refresh would both reach the deleted widget if the manager still had
    // it on record.
    Manager().AssignTarget(Id("__Macro1"), Id("VerbMix"), 0);
    Manager().RefreshMappingIndicators();
    EXPECT_EQ(TargetOf("__Macro1"), Id("VerbMix"));
}

// The three selectors share one destination, so a single assignment refreshes them all in one
// pass. Two of them vanish during that pass, and the manager must neither touch them nor lose its
// place before the third.
TEST_F(ParamSelectorTest, SelectorsDeletedWhileTheManagerRefreshesAreSkipped)
{
    Root();
    auto* first = new ListedSelector(Manager(), {});
    auto* second = new ListedSelector(Manager(), {});
    auto* third = new ListedSelector(Manager(), {});
    int reached = 0;
    // The first one's signal deletes itself and the second; the third is still refreshed.
    SignalOf<void(int)>(*first, "SetParamDefined")
        .connect(
            [&](int)
            {
                delete second;
                delete first;
            });
    SignalOf<void(int)>(*third, "SetParamDefined").connect([&reached](int) { ++reached; });
    Manager().AssignTarget(Id("__Macro1"), Id("VerbMix"), 0);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(third->GetText(), Manager().GetTargetText(Id("VerbMix"), false));
    // The last round runs with all three gone, so neither the assignment nor the refresh may find
    // one of them.
    delete third;
    Manager().AssignTarget(Id("__Macro1"), Id("VcfCutoff"), 0);
    Manager().RefreshMappingIndicators();
}

} // namespace Kestavo::ZuzevuvEda::TestSupport
