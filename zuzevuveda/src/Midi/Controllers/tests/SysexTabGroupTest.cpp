/*
 * Exercises a tab group against a small tree of journalling buttons and pages. The fixture
 * registers the components by name first, because the group looks up its controllers and pages
 * while it reads its XML node. Build then attaches the recorders, and OnBuildFinished selects the
 * starting tab. From there a test drives the group by hardware events sent through the root or by
 * calling its registered slots, and reads the outcome from the current index, the lit buttons, the
 * shown pages and the shared journal.
 */
#include "Midi/Controllers/SysexTabGroup.h"

#include "LogCapture.h"
#include "Midi/Controllers/SysexButton.h"
#include "Midi/Controllers/SysexShared.h"
#include "SysexTestComponents.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::ButtonEvent;
using Testing::Journal;
using Testing::Record;
using Testing::SlotOf;
using Testing::TestButton;
using Testing::TestComponent;
using Testing::TestRoot;

/**
 * Three tab buttons (indexes 1 to 3) and four pages under a root, registered in a build context
 * as the builder would leave them. Page "Both" belongs to the first two tabs.
 */
class SysexTabGroupTest : public ::testing::Test
{
protected:
    SysexTabGroupTest()
    {
        for (int32_t tab = 0; tab < 3; ++tab)
        {
            // The root owns the button; the raw pointer kept in mButtons stays usable as long as
            // mRoot lives. Button indexes start at 1 while tab indexes start at 0, so button 2
            // belongs to tab 1.
            auto* button = static_cast<TestButton*>(
                mRoot.AddChild(std::make_unique<TestButton>(kTabNames[tab], mJournal, tab + 1)));
            Place(*button);
            mButtons.push_back(button);
        }
        for (const char* name : {"Page A", "Page B", "Page C", "Both"})
        {
            auto* page = static_cast<TestComponent*>(
                mRoot.AddChild(std::make_unique<TestComponent>(name, mJournal)));
            Place(*page);
            mPages.push_back(page);
        }
        auto* label = mRoot.AddChild(std::make_unique<SysexComponent>("Label"));
        Place(*label);
    }

    // Registration makes the component findable by name, so it has to happen before Build reads
    // XML that refers to it.
    void Place(SysexComponent& component)
    {
        mShared.RegisterComponent(component);
        component.OnChildrenBuilt();
    }

    /** A group read from `xml` (a tab_group node) and kept by the context. */
    SysexTabGroup& Build(const std::string& xml)
    {
        mDocument = ParseXmlString(xml);
        auto group = std::make_unique<SysexTabGroup>("Tabs");
        // The node is read while the group is still held locally. If this throws, as in the fault
        // cases below, the group is destroyed here and never reaches the context.
        group->SetAttributes(mDocument->mFirstNode, mShared);
        SysexTabGroup& kept = mShared.AddTabGroup(std::move(group));
        // The signal names depend on how many tabs were read, so the list is made after
        // SetAttributes. Three tabs give StateChanged and Activated_0 to Activated_2. Record
        // dereferences what it looks up, so every name listed must already be registered.
        std::vector<std::string> intSignals = {"StateChanged"};
        for (size_t tab = 0; tab < kept.GetTabs().size(); ++tab)
        {
            intSignals.push_back("Activated_" + std::to_string(tab));
        }
        Record(kept, "Tabs", mJournal, {}, intSignals);
        // The buttons' recorders connect after the group has connected its own handlers in
        // SetAttributes. A switch therefore appears in the journal ahead of the "ToggleOn" that
        // caused it, and the expected journals rely on that order.
        for (TestButton* button : mButtons)
        {
            Record(*button, button->GetName(), mJournal, {"ToggleOn", "ToggleOff"});
        }
        return kept;
    }

    /** The three tabs with their pages; extra attributes go on the tab_group node. */
    SysexTabGroup& BuildThreeTabs(const std::string& attributes = "",
                                  const std::string& defaultIndex = "")
    {
        // An empty defaultIndex leaves the default node out altogether, and the group then starts
        // on tab 0. The first controller alone has a title besides its control name, which gives
        // that tab a second name to be selected by.
        return Build("<tab_group title='Tabs' " + attributes + ">" +
                     (defaultIndex.empty() ? "" : "<default index='" + defaultIndex + "'/>") +
                     "<controller control='Tab One' title='First'>"
                     "  <component name='Page A'/><component name='Both'/></controller>"
                     "<controller control='Tab Two'>"
                     "  <component name='Page B'/><component name='Both'/></controller>"
                     "<controller control='Tab Three'><component name='Page C'/></controller>"
                     "</tab_group>");
    }

    // Sends a press and then a release through the root, which together toggle the button once.
    // The index is the button's, so Click(3) selects tab 2.
    void Click(int32_t index)
    {
        for (bool pressed : {true, false})
        {
            const HardwareEvent event = ButtonEvent(index, pressed);
            mRoot.DispatchHardwareEvent(&event);
        }
    }

    /** The journal's signal lines only. */
    Journal Signalled() const
    {
        Journal signalled;
        for (const std::string& line : mJournal)
        {
            // With a start position of 0, rfind can match only at the beginning of the line, so
            // this is a prefix test.
            if (line.rfind("display ", 0) != 0)
            {
                signalled.push_back(line);
            }
        }
        return signalled;
    }

    /** Which pages are shown, as "ABC*" with '-' for hidden ones ('*' is "Both"). */
    std::string ShownPages() const
    {
        std::string shown;
        // The marks follow the order in which the constructor fills mPages; a page added there
        // needs its mark at the same position here. With the first tab active the result is
        // "A--*".
        const char marks[] = {'A', 'B', 'C', '*'};
        for (size_t page = 0; page < mPages.size(); ++page)
        {
            shown += mPages[page]->IsShown() ? marks[page] : '-';
        }
        return shown;
    }

    // One digit per button in index order, so "010" means that just "Tab Two" is lit.
    std::string LitButtons() const
    {
        std::string lit;
        for (const TestButton* button : mButtons)
        {
            lit += button->IsToggled() ? '1' : '0';
        }
        return lit;
    }

    static constexpr const char* kTabNames[] = {"Tab One", "Tab Two", "Tab Three"};

    // Declared first so that JUCE is initialised before the components are made and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Must precede mRoot, since the components in the tree hold a reference to it.
    Journal mJournal;
    TestRoot mRoot;
    // Declared after mRoot, so the context and the groups it keeps are destroyed while the buttons
    // they connected to still exist.
    SysexShared mShared;
    std::vector<TestButton*> mButtons;
    std::vector<TestComponent*> mPages;
    std::unique_ptr<XmlDocument> mDocument;
};

TEST_F(SysexTabGroupTest, BuildFinishedSelectsTheDefaultQuietlyAndHidesTheOtherTabs)
{
    SysexTabGroup& group = BuildThreeTabs("", "1");
    // Drops whatever building wrote, so that the comparison below covers OnBuildFinished alone.
    mJournal.clear();
    group.OnBuildFinished(mShared);

    // Default index 1 is "Tab Two". Pages A and C are hidden, while "Both" stays because tab 1
    // lists it too. In the signals, the tabs that are not chosen report 0 before the chosen one
    // reports 1, and StateChanged follows with the new index.
    EXPECT_EQ(group.GetCurrentTab(), 1u);
    EXPECT_EQ(LitButtons(), "010");
    EXPECT_EQ(ShownPages(), "-B-*") << "the default tab's own pages keep their state";
    EXPECT_EQ(Signalled(), (Journal{"Tabs:Activated_0(0)", "Tabs:Activated_2(0)",
                                    "Tabs:Activated_1(1)", "Tabs:StateChanged(1)"}))
        << "the default tab's button lights without its toggle signals";
}

TEST_F(SysexTabGroupTest, SwitchingHidesAndShowsOnlyWhatTheTabsDoNotShare)
{
    SysexTabGroup& group = BuildThreeTabs();
    group.OnBuildFinished(mShared);
    ASSERT_EQ(ShownPages(), "A--*");
    mJournal.clear();

    Click(2);
    EXPECT_EQ(group.GetCurrentTab(), 1u);
    EXPECT_EQ(LitButtons(), "010");
    EXPECT_EQ(ShownPages(), "-B-*") << "a page of both tabs stays shown";
    // The group heard "ToggleOn" first (it connected first) and switched within it.
    EXPECT_EQ(Signalled(),
              (Journal{"Tab One:ToggleOff", "Tabs:Activated_0(0)", "Tabs:Activated_1(1)",
                       "Tabs:StateChanged(1)", "Tab Two:ToggleOn"}));

    // Going from tab 1 to tab 2 hides "Both" as well, because the third tab does not list it.
    Click(3);
    EXPECT_EQ(ShownPages(), "--C-");
    // The slot name comes from the controller's name with the space turned into an underscore.
    // "SetActive_First" below comes from the title of the same controller and reaches the same
    // tab.
    SlotOf<void()>(group, "SetActive_Tab_One")();
    EXPECT_EQ(ShownPages(), "A--*");
    SlotOf<void()>(group, "SetActive_First")();
    EXPECT_EQ(group.GetCurrentTab(), 0u);
    SlotOf<void()>(group, "SetActive_Tab_Three")();
    EXPECT_EQ(group.GetCurrentTab(), 2u);
    SlotOf<void()>(group, "Reset")();
    EXPECT_EQ(group.GetCurrentTab(), 0u);
}

TEST_F(SysexTabGroupTest, ReleasingTheCurrentTabsButtonLightsItAgainWithoutAllOffTab)
{
    SysexTabGroup& group = BuildThreeTabs();
    group.OnBuildFinished(mShared);
    // Tab 0 is already current and its button lit, so this click toggles the button off. The group
    // lights it again rather than leave no button lit.
    Click(1);
    EXPECT_EQ(group.GetCurrentTab(), 0u);
    EXPECT_EQ(LitButtons(), "100");
    EXPECT_EQ(ShownPages(), "A--*");
}

TEST_F(SysexTabGroupTest, ReleasingTheCurrentTabsButtonSwitchesToTheAllOffTab)
{
    SysexTabGroup& group = BuildThreeTabs("all-off-idx='2'");
    group.OnBuildFinished(mShared);
    // The same click as in the test above, but with an all-off index of 2 the group moves to that
    // tab instead of relighting button 1.
    Click(1);
    EXPECT_EQ(group.GetCurrentTab(), 2u);
    EXPECT_EQ(LitButtons(), "001");
    EXPECT_EQ(ShownPages(), "--C-");
}

TEST_F(SysexTabGroupTest, NextOnTheLastAndPrevOnTheFirstDoNothing)
{
    SysexTabGroup& group = BuildThreeTabs("", "2");
    group.OnBuildFinished(mShared);
    mJournal.clear();
    SlotOf<void()>(group, "Next")();
    EXPECT_EQ(group.GetCurrentTab(), 2u);
    EXPECT_TRUE(Signalled().empty());

    // Two steps lead from tab 2 over 1 to 0; the third, after the journal is cleared, has nowhere
    // to go and must signal nothing.
    SlotOf<void()>(group, "Prev")();
    SlotOf<void()>(group, "Prev")();
    EXPECT_EQ(group.GetCurrentTab(), 0u);
    mJournal.clear();
    SlotOf<void()>(group, "Prev")();
    EXPECT_EQ(group.GetCurrentTab(), 0u);
    EXPECT_TRUE(Signalled().empty());
}

TEST_F(SysexTabGroupTest, IndexesOutsideTheTabsAreLoggedAndIgnored)
{
    SysexTabGroup& group = BuildThreeTabs();
    group.OnBuildFinished(mShared);
    mJournal.clear();
    TestSupport::LogCapture capture;
    // 3 is the first index past the last tab. The final value is the smallest int, written as a
    // subtraction because 2147483648 does not fit an int literal.
    for (int index : {9, 3, -1, -2147483647 - 1})
    {
        SlotOf<void(int)>(group, "SetActive")(index);
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                     "Tabs - Trying to set a state that doesn't exists : " +
                                         std::to_string(index)));
    }
    EXPECT_EQ(group.GetCurrentTab(), 0u);
    EXPECT_EQ(LitButtons(), "100");
    EXPECT_EQ(ShownPages(), "A--*");
    EXPECT_TRUE(Signalled().empty());
}

TEST_F(SysexTabGroupTest, DefaultOutOfRangeLeavesNoTabUntilOneIsChosen)
{
    // The bad default is not refused while the XML is read; it is logged in OnBuildFinished, which
    // leaves the group at kNoTab.
    SysexTabGroup& group = BuildThreeTabs("", "7");
    TestSupport::LogCapture capture;
    group.OnBuildFinished(mShared);
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                 "Tabs - Trying to set a state that doesn't exists : 7"));
    EXPECT_EQ(group.GetCurrentTab(), SysexTabGroup::kNoTab);

    SlotOf<void(int)>(group, "SetActive")(1);
    EXPECT_EQ(group.GetCurrentTab(), 1u);
    EXPECT_EQ(LitButtons(), "010");
    EXPECT_EQ(ShownPages(), "ABC*") << "from no tab nothing is hidden";
    // The large number is 2^64 - 1, the value of kNoTab as it is printed when the group leaves the
    // "no tab" state.
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug,
                                 "Tabs: Set state [18446744073709551615 => 1]"));
}

TEST_F(SysexTabGroupTest, NextFromNoTabSelectsTheFirst)
{
    SysexTabGroup& group = BuildThreeTabs("", "5");
    group.OnBuildFinished(mShared);
    SlotOf<void()>(group, "Prev")();
    EXPECT_EQ(group.GetCurrentTab(), SysexTabGroup::kNoTab);
    SlotOf<void()>(group, "Next")();
    EXPECT_EQ(group.GetCurrentTab(), 0u);
}

TEST_F(SysexTabGroupTest, CallbacksHearThatTheirTabWasLeft)
{
    SysexTabGroup& group = BuildThreeTabs();
    std::vector<int32_t> heard;
    // The callback refers to a local vector that dies before the group does, so no switch may
    // happen after this test's body. It hears neither the initial selection of tab 0 nor the later
    // move from tab 1 to tab 2, just the 0 when its own tab is left.
    group.AddTabCallback(0, [&heard](int32_t value) { heard.push_back(value); });
    group.OnBuildFinished(mShared);
    Click(2);
    Click(3);
    EXPECT_EQ(heard, (std::vector<int32_t>{0}));
}

TEST_F(SysexTabGroupTest, SwitchesAreLogged)
{
    SysexTabGroup& group = BuildThreeTabs();
    group.OnBuildFinished(mShared);
    // Capturing starts after the initial selection, so the messages found below come from the
    // click.
    TestSupport::LogCapture capture;
    Click(3);
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Notice,
                                 "Tabs: controller button pressed => index=2"));
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Notice, "Tabs: Deactivating Page A"));
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Notice, "Tabs: Activating Page C"));
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug, "Tabs: Set state [0 => 2]"));
}

TEST_F(SysexTabGroupTest, UnknownChildIsLoggedAndSkipped)
{
    // Must exist before Build, because the unknown child is reported while the node is read. The
    // controller after it still becomes a tab.
    TestSupport::LogCapture capture;
    SysexTabGroup& group = Build("<tab_group title='Tabs'><tab/>"
                                 "<controller control='Tab One'/></tab_group>");
    EXPECT_TRUE(
        capture.Contains("controllers", LogLevel::Error, ": Unknown tag tab in tab_group Tabs"));
    EXPECT_EQ(group.GetTabs().size(), 1u);
}

TEST_F(SysexTabGroupTest, AttributesReadConstants)
{
    // The constant has to be in the context before Build, which evaluates the attributes: LAST
    // gives 2 and LAST-1 gives 1.
    mShared.AddDoubleConstant("LAST", 2, false);
    SysexTabGroup& group = BuildThreeTabs("all-off-idx='LAST'", "LAST-1");
    EXPECT_EQ(group.GetAllOffTab(), 2);
    EXPECT_EQ(group.GetDefaultTab(), 1u);
}

TEST_F(SysexTabGroupTest, ButtonsOutliveTheirGroupWithoutCallingIt)
{
    {
        // A context of its own, so that the group ends with this block while the buttons live on
        // under mRoot.
        SysexShared context;
        context.RegisterComponent(*mButtons[0]);
        context.RegisterComponent(*mButtons[1]);
        const std::unique_ptr<XmlDocument> document =
            ParseXmlString("<tab_group title='Short'><controller control='Tab One'/>"
                           "<controller control='Tab Two'/></tab_group>");
        SysexTabGroup& group = context.AddTabGroup(std::make_unique<SysexTabGroup>("Short"));
        group.SetAttributes(document->mFirstNode, context);
        group.OnBuildFinished(context);
        ASSERT_EQ(LitButtons(), "100");
    }
    // From "100", button 2 toggles on to give "110", then button 1 toggles off to give "010". A
    // group still listening would have kept one button lit.
    Click(2);
    Click(1);
    EXPECT_EQ(LitButtons(), "010") << "the buttons toggle on their own once the group is gone";
}

struct ControllerFaultCase
{
    const char* mXml;
    const char* mMessage;
};

class SysexTabGroupFaultTest : public SysexTabGroupTest,
                               public ::testing::WithParamInterface<ControllerFaultCase>
{
};

TEST_P(SysexTabGroupFaultTest, RefusesTheDescription)
{
    // ThrownMessage returns an empty string when nothing is thrown, so a description that is
    // accepted fails the comparison too.
    EXPECT_EQ(Testing::ThrownMessage([this] { Build(GetParam().mXml); }), GetParam().mMessage);
}

// The messages name the group 'Tabs' although the nodes are titled 'G', because Build constructs
// it under that name. 2147483648 is one more than the largest int. Texts may contain brackets of
// their own, since MessageOf cuts at the last opening bracket, where the file and line begin.
const ControllerFaultCase kControllerFaultCases[] = {
    {"<tab_group title='G'><controller control='Nowhere'/></tab_group>",
     "[SYXML] Cannot find reference to component named Nowhere in XML"},
    {"<tab_group title='G'><controller control='Page A'/></tab_group>",
     "[SYXML] Cannot point non-button component 'Page A' to tab group 'Tabs'"},
    {"<tab_group title='G'><controller control='Tab One'><component name='Ghost'/></controller>"
     "</tab_group>",
     "[SYXML] Cannot find component named Ghost in tab_group Tabs"},
    {"<tab_group title='G'><controller/></tab_group>", "Attribute (control) required not defined"},
    {"<tab_group title='G'><controller control='Tab One'><component/></controller></tab_group>",
     "Attribute (name) required not defined"},
    {"<tab_group title='G'><controller control='Tab One'/><controller control='Tab One'/>"
     "</tab_group>",
     "[SYXML] Component 'Tab One' already selects a tab of tab group 'Tabs'"},
    {"<tab_group title='G'><default/></tab_group>", "Tabs: Attribute (index) required not defined"},
    {"<tab_group title='G'><default index='2147483648'/></tab_group>",
     "Tabs: attribute index too big: 2147483648 (max 2147483647)"},
    {"<tab_group title='G'><default index='-1'/></tab_group>",
     "attribute index out of range: -1.000000"},
    {"<tab_group title='G' all-off-idx='x+'/>", "Unknown constant: x in expression:\nx+\n^\n"},
};

INSTANTIATE_TEST_SUITE_P(Controllers, SysexTabGroupFaultTest,
                         ::testing::ValuesIn(kControllerFaultCases));
} // namespace
} // namespace Kestavo::ZuzevuvEda
