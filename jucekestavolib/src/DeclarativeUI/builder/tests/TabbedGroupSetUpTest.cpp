/*
 * Builds tabbed groups from XML and checks what the set-up hands to them: the tabs in document
 * order, the button and off component of each tab, the first selection and the consistency check.
 * A creator registered for "tabbed_group" supplies a TestTabbedGroup, which records these calls in
 * members that the tests read through Group(). BuildGroup starts afresh on each call, so Group()
 * has to be asked again after every build.
 */
#include "ActionsTestSupport.h"

namespace Kestavo::BuilderTest
{
namespace
{
class TabbedGroupSetUpTest : public ActionsFixture
{
protected:
    TabbedGroupSetUpTest() { RegisterGroups(); }

    // Has to run again after each Make() and before the build, as BuildGroup does; otherwise the
    // tag would not lead to the test's group.
    void RegisterGroups()
    {
        Actions().GetCreatorCatalogue().RegisterAction(
            "tabbed_group", [](const ActionRequest& request)
            { return std::make_unique<TestTabbedGroup>(request); });
    }

    // Builds one group "G" over the components A, B, C, Off and the button Btn.
    bool BuildGroup(const std::string& children, const std::string& attributes = {})
    {
        Make();
        RegisterGroups();
        return BuildActions("<tabbed_group title=\"G\" " + attributes + ">" + children +
                                "</tabbed_group>",
                            R"(<hitter title="A"@/><hitter title="B"@/><hitter title="C"@/>
                               <hitter title="Off"@/><pushbutton title="Btn"@/>)");
    }

    // Dereferences the result without a check, so it may be called only after a build that
    // succeeded.
    TestTabbedGroup& Group() { return *ActionAs<TestTabbedGroup>("G"); }
};

TEST_F(TabbedGroupSetUpTest, ComponentAttributesMakeOneTabInOrder)
{
    // Two attributes of one name: the parser keeps both, in order.
    ASSERT_TRUE(BuildGroup(R"(<controller control="Btn" component="A,B" component="C"
        component_off="Off"/><controller component="B"/>)"))
        << Builder().GetErrorText();
    // The first controller's "A,B" and "C" are joined into one tab of three components. The second
    // controller makes a tab of its own, and B may belong to both.
    ASSERT_EQ(Group().mTabs.size(), 2u);
    const TestTabbedGroup::Tab& first = Group().mTabs[0];
    EXPECT_EQ(first.mComponents, (std::vector<SmartComponent*>{Find("A"), Find("B"), Find("C")}));
    EXPECT_EQ(first.mControl, dynamic_cast<IButtonBase*>(Find("Btn")));
    EXPECT_EQ(first.mOff, Find("Off"));
    // Without "control" the tab has no button.
    EXPECT_EQ(Group().mTabs[1].mControl, nullptr);
    EXPECT_EQ(Group().mTabs[1].mOff, nullptr);
    // The group is initialised once as a whole, not once for each tab.
    EXPECT_EQ(Group().mInitCount, 1);
}

// One faulty set of child elements and the complete error text it must give.
struct SetUpFailure
{
    const char* mChildren;
    const char* mMessage;
};

// Names in a list are not trimmed: "A, B" looks for " B", which explains the two blanks in the
// message. In the last row the default element names neither an index nor a component, so the
// index stays -1 and is refused.
const SetUpFailure kSetUpFailures[] = {
    {R"(<controller component="A, B"/>)", "[G] Mandatory component  B not found."},
    {R"(<controller control="A" component="B"/>)",
     "Controller (A) on group G should be a ButtonBase object (button, ibutton)"},
    {R"(<controller control="Nobody" component="B"/>)", "Widget (Nobody) not found on node G"},
    {R"(<controller component="A"/><controller component="B"/><controller component="C"/>
        <default/>)",
     "Idx -1 not valid for tabbed button group G"},
};

TEST_F(TabbedGroupSetUpTest, FailuresNameTheGroup)
{
    for (const SetUpFailure& row : kSetUpFailures)
    {
        EXPECT_FALSE(BuildGroup(row.mChildren)) << row.mChildren;
        EXPECT_EQ(Error(), row.mMessage) << row.mChildren;
    }
}

// With a single tab the default decides between on and off. Only the name of the tab's off
// component starts it off; B, which belongs to no part of the tab, leaves it on.
TEST_F(TabbedGroupSetUpTest, OneTabGroupStartsOffOnlyOnItsOffComponent)
{
    ASSERT_TRUE(BuildGroup(R"(<controller component="A" component_off="Off"/>
        <default component="Off"/>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Group().mOn, false);
    ASSERT_TRUE(BuildGroup(R"(<controller component="A" component_off="Off"/>
        <default component="B"/>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Group().mOn, true);
}

TEST_F(TabbedGroupSetUpTest, DefaultSelectsWithoutNotification)
{
    ASSERT_TRUE(BuildGroup(R"(<controller component="A"/><controller component="B"/>
        <controller component="A,C"/><default component="A"/>)"))
        << Builder().GetErrorText();
    // A is in the first and the third tab, so both are selected, in tab order.
    EXPECT_EQ(Group().mSelections, (std::vector<int32_t>{0, 2}));
    EXPECT_FALSE(Group().mNotified);

    ASSERT_TRUE(BuildGroup(R"(<controller component="A"/><controller component="B"/>
        <controller component="C"/><default idx="2"/>)"))
        << Builder().GetErrorText();
    // The index counts from zero: idx 2 is the third tab.
    EXPECT_EQ(Group().mSelections, std::vector<int32_t>{2});

    // The group keeps its own selection.
    ASSERT_TRUE(BuildGroup(R"(<controller component="A"/><controller component="B"/>
        <controller component="C"/><default idx="2"/>)",
                           R"(set-active-on-show="0")"))
        << Builder().GetErrorText();
    EXPECT_TRUE(Group().mSelections.empty());
    ASSERT_TRUE(BuildGroup(R"(<controller component="A"/><controller component="B"/>)"))
        << Builder().GetErrorText();
    // Without a default element nothing is selected at the start.
    EXPECT_TRUE(Group().mSelections.empty());
}

TEST_F(TabbedGroupSetUpTest, ConsistencyCheckRunsOnlyWithStrictNames)
{
    ASSERT_TRUE(BuildGroup(R"(<controller component="A"/>)")) << Builder().GetErrorText();
    EXPECT_EQ(Group().mChecks, 0);
    Make();
    RegisterGroups();
    // The option has to be set between Make() and the build. BuildGroup does both in one call, so
    // the steps are written out here.
    Actions().SetBuildOptions(UIBuilder::kOptionStrictParamNames);
    ASSERT_TRUE(
        BuildActions(R"(<tabbed_group title="G"><controller component="A"/></tabbed_group>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Group().mChecks, 1);
}

TEST_F(TabbedGroupSetUpTest, ControllersAreExpandedByThePreprocessing)
{
    ASSERT_TRUE(BuildGroup(R"(<for src="X" in="A,B,C"><controller component="X"/></for>)"))
        << Builder().GetErrorText();
    // The loop is expanded before the group reads its children, so it sees three controllers, with
    // X replaced by A, B and C in turn.
    ASSERT_EQ(Group().mTabs.size(), 3u);
    EXPECT_EQ(Group().mTabs[2].mComponents, std::vector<SmartComponent*>{Find("C")});
}
} // namespace
} // namespace Kestavo::BuilderTest
