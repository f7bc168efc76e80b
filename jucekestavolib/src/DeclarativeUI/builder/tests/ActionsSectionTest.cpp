/*
 * Checks how a whole actions section is processed: which senders and receivers a connection
 * reaches, which elements are skipped, and which error stops the build. Most tests build XML
 * against the fixture's components, call FireNow() on a source and count the hits on the
 * receivers. Others read what the builder keeps afterwards, such as registered actions, the layout
 * work list, timings and used tags. A test that builds more than once calls Make() between the
 * builds, so that each starts afresh.
 */
#include "ActionsTestSupport.h"
#include "Vocabulary/ProductTable.h"

namespace Kestavo::BuilderTest
{
namespace
{
// Adds nothing to the shared fixture; tests that need a creator register it themselves.
class ActionsSectionTest : public ActionsFixture
{
};

TEST_F(ActionsSectionTest, StarReachesEveryComponentAndEveryActionWithTheSlot)
{
    // For dest="*" actions and components follow different rules. The action S lacks the slot and
    // is passed over, while a component without it makes the build fail, as the second half shows.
    // The source A and the root component are receivers too.
    ASSERT_TRUE(BuildActions(R"(<recorder title="R"/><param_changed_notifier title="N"/>
        <silent title="S"/>
        <connect signal="Fire" src="A" slot="Hit" dest="*"/>)"))
        << Builder().GetErrorText();
    Hitter("A")->FireNow();
    for (const char* name : {"A", "B", "Knob1", "FilterKnob"})
    {
        EXPECT_EQ(Hitter(name)->mHits, 1) << name;
    }
    // The static_cast is valid only while the fixture's root is a HitComponent.
    EXPECT_EQ(static_cast<HitComponent*>(mRoot.get())->mHits, 1);
    EXPECT_EQ(ActionAs<RecordingAction>("R")->mHits, 1);

    // A component without the slot stops the broadcast.
    Make();
    EXPECT_FALSE(BuildActions(R"(<connect signal="Fire" src="A" slot="Hit" dest="*"/>)",
                              R"(<hitter title="A"@/><label title="Plain"@/>)"));
    // The text is compared exactly, including the two spaces before "(A)".
    EXPECT_EQ(Error(),
              "Cannot connect signal Fire from component  (A) to slot Hit for component (Plain)");
}

TEST_F(ActionsSectionTest, SubnameReachesEveryNameThatContainsTheDestination)
{
    // With subname="1" the destination matches anywhere in a name: "Knob" reaches Knob1,
    // FilterKnob and the action KnobR, but not A, B or Other.
    ASSERT_TRUE(BuildActions(R"(<recorder title="KnobR"/><recorder title="Other"/>
        <connect signal="Fire" src="A" slot="Hit" dest="Knob" subname="1"/>)"))
        << Builder().GetErrorText();
    Hitter("A")->FireNow();
    EXPECT_EQ(Hitter("Knob1")->mHits, 1);
    EXPECT_EQ(Hitter("FilterKnob")->mHits, 1);
    EXPECT_EQ(Hitter("A")->mHits, 0);
    EXPECT_EQ(Hitter("B")->mHits, 0);
    EXPECT_EQ(ActionAs<RecordingAction>("KnobR")->mHits, 1);
    EXPECT_EQ(ActionAs<RecordingAction>("Other")->mHits, 0);
}

TEST_F(ActionsSectionTest, PlainConnectionsReachComponentsAndActionsAndSendFromActions)
{
    // R is the destination of one connection and the source of the next, so names on both ends may
    // belong to an action as well as to a component.
    ASSERT_TRUE(BuildActions(R"(<recorder title="R"/>
        <connect signal="Fire" src="A" slot="Hit" dest="R"/>
        <connect signal="Fire" src="R" slot="Hit" dest="B"/>)"))
        << Builder().GetErrorText();
    Hitter("A")->FireNow();
    EXPECT_EQ(ActionAs<RecordingAction>("R")->mHits, 1);
    ActionAs<RecordingAction>("R")->FireNow();
    EXPECT_EQ(Hitter("B")->mHits, 1);

    // A destination that exists but refuses the slot and a destination that exists nowhere are
    // separate errors, the second naming only the destination.
    Make();
    EXPECT_FALSE(BuildActions(R"(<connect signal="Fire" src="A" slot="Nothing" dest="B"/>)"));
    EXPECT_EQ(Error(),
              "Cannot connect signal Fire from component  (A) to slot Nothing for component (B)");
    Make();
    EXPECT_FALSE(BuildActions(R"(<connect signal="Fire" src="A" slot="Hit" dest="Nobody"/>)"));
    EXPECT_EQ(Error(), "'Nobody' not found in components and actions.");
}

// One row: the content of an actions section and the exact error text its build must leave.
struct ActionsFailureCase
{
    const char* mActions;
    const char* mMessage;
};

// For the children of multi_connect, an unknown node and a missing name share one message, which
// prints the node's tag: "x" in one row, "dest" in the other. "signal" and "src" of a connect are
// required as a pair, while "slot" is required by itself.
const ActionsFailureCase kActionsFailures[] = {
    {R"(<foo title="n"/>)", "Actions - Node not existing foo title = n"},
    {R"(<recorder title="A"/>)", "Name already used for component A."},
    {R"(<recorder title="R"/><recorder title="R"/>)", "ComponentListener R already found."},
    {R"(<multi_connect signal="Fire" slot="Hit"><src name="A"/><x name="B"/></multi_connect>)",
     "[multi_connect] Unknown node x, or missing name attribute"},
    {R"(<multi_connect signal="Fire" slot="Hit"><src name="A"/><dest/></multi_connect>)",
     "[multi_connect] Unknown node dest, or missing name attribute"},
    {R"(<multi_connect signal="Fire" slot="Hit"><src name="A"/></multi_connect>)",
     "[multi_connect] Missing sources or destinations"},
    {R"(<multi_connect signal="Fire" slot="Hit"><src name="Z"/><dest name="A"/></multi_connect>)",
     "[multi_connect] Connector src (Z) not found on component or listener"},
    {R"(<multi_connect signal="Fire" slot="No"><src name="A"/><dest name="B"/></multi_connect>)",
     "[multi_connect] Cannot connect signal Fire from component  (A) to slot No for component "
     "(B)"},
    {R"(<connect signal="Fire" slot="Hit" dest="B"/>)",
     "connect: can't have attribute signal without attribute src."},
    {R"(<connect src="A" slot="Hit" dest="B"/>)",
     "connect: can't have attribute src without attribute signal."},
    {R"(<connect signal="Fire" src="A" dest="B"/>)", "Attribute (slot) required not defined"},
    {R"(<recorder/>)", "Attribute (title) required not defined"},
};

TEST_F(ActionsSectionTest, FailuresNameTheirElement)
{
    for (const ActionsFailureCase& row : kActionsFailures)
    {
        EXPECT_FALSE(BuildActions(row.mActions)) << row.mActions;
        EXPECT_EQ(Error(), row.mMessage) << row.mActions;
        // Starts the next row afresh, so names and errors left by a failed build cannot affect it.
        Make();
    }
}

TEST_F(ActionsSectionTest, UnbuildableTutorialActionIsSkipped)
{
    // Without a creator the tag goes to the plugin hook, which yields nothing here. For this tag
    // that is no error: the build succeeds and no action is registered, whereas the unknown tag
    // "foo" in the table above fails the build.
    ASSERT_TRUE(BuildActions(R"(<tuto_action title="T"/>)")) << Builder().GetErrorText();
    EXPECT_EQ(Actions().FindRegisteredAction("T"), nullptr);
    EXPECT_EQ(Actions().GetTutorialAction(), nullptr);
    EXPECT_EQ(Actions().mPluginActionCalls, std::vector<std::string>{"tuto_action"});
}

TEST_F(ActionsSectionTest, SecondarySlotSkipsTheMainSlotTools)
{
    const std::string components = std::string(kComponents) + R"(<hitter title="Tutorial"@/>)";
    const std::string actions =
        R"(<connect signal="Fire" src="Tutorial" slot="Hit" dest="A"/>
           <multi_connect signal="Fire" slot="Hit"><src name="Tutorial"/><dest name="B"/>
           </multi_connect>)";
    ASSERT_TRUE(BuildActions(actions, components)) << Builder().GetErrorText();
    Hitter("Tutorial")->FireNow();
    EXPECT_EQ(Hitter("A")->mHits, 1);
    EXPECT_EQ(Hitter("B")->mHits, 1);

    // In slot 1 the component Tutorial is left out of the GUI. The connections that still name it
    // must not fail the build with a "not found" error, so the same actions XML can serve both
    // slots.
    Make(1);
    ASSERT_TRUE(BuildActions(actions, R"(<hitter title="A"@/><hitter title="B"@/>)"))
        << Builder().GetErrorText();
    // The name check is case-sensitive: "Tutorial" is used as a component name above, but
    // "tutorial" does not match.
    EXPECT_TRUE(UIBuilder::IsMainSlotOnlyComponent("ProjectSavePopup"));
    EXPECT_FALSE(UIBuilder::IsMainSlotOnlyComponent("tutorial"));
}

TEST_F(ActionsSectionTest, MultiConnectWithoutSelfConnectionSkipsThePair)
{
    // Two sources and two destinations give four pairs, of which A to A and B to B are dropped.
    // Firing A therefore hits only B, and firing B then brings A to 1 while B stays at 1.
    ASSERT_TRUE(BuildActions(R"(<multi_connect signal="Fire" slot="Hit" self_connection="0">
        <src name="A"/><src name="B"/><dest name="A"/><dest name="B"/></multi_connect>)"))
        << Builder().GetErrorText();
    Hitter("A")->FireNow();
    EXPECT_EQ(Hitter("A")->mHits, 0);
    EXPECT_EQ(Hitter("B")->mHits, 1);
    Hitter("B")->FireNow();
    EXPECT_EQ(Hitter("A")->mHits, 1);
    EXPECT_EQ(Hitter("B")->mHits, 1);
}

TEST_F(ActionsSectionTest, NestedSectionsEmptyTheLayoutWorkListAgain)
{
    Actions().GetCreatorCatalogue().RegisterAction(
        "layout", [](const ActionRequest& request)
        { return std::make_unique<RecordingAction>(request.mName); });
    // Has to exist before the build, because it is the build that writes the log line checked
    // below.
    TestSupport::LogCapture capture;
    ASSERT_TRUE(BuildActions(R"(<layout title="L1"/><actions><layout title="L2"/></actions>
        <layout title="L3"/>)"))
        << Builder().GetErrorText();
    std::vector<std::string> names;
    for (ISmartComponentListener* action : Actions().GetActionsWorkList())
    {
        names.push_back(action->GetListenerName());
    }
    // The nested section empties the work list when it starts, which drops L1, but not when it
    // ends, so L2 is still there when L3 is added. L1 leaves only the list and stays registered as
    // an action.
    EXPECT_EQ(names, (std::vector<std::string>{"L2", "L3"}));
    EXPECT_NE(Actions().FindRegisteredAction("L1"), nullptr);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, "[XML] Add actions layout (L1)"));
    // Timings are kept by tag and cover the layout elements, but not the nested section that
    // contains one of them.
    EXPECT_EQ(Actions().GetActionTiming().count("layout"), 1u);
    EXPECT_EQ(Actions().GetActionTiming().count("actions"), 0u);
}

TEST_F(ActionsSectionTest, AccessibilityLayersAndUsedTagsAreRecorded)
{
    auto layers = std::make_unique<RecordingAccessibilityLayers>();
    // Keeps a plain pointer for the checks, since ownership moves to the builder in the next call.
    // It is valid only while the builder holds the object.
    RecordingAccessibilityLayers* recorded = layers.get();
    Actions().SetAccessibilityLayers(std::move(layers));
    // Set before the build, as the tags are recorded while the elements are processed.
    Actions().SetBuildOptions(UIBuilder::kOptionRecordUsedComponents);
    ASSERT_TRUE(BuildActions(R"(<accessibilitylayer title="Keys"/><recorder title="R"/>
        <connect signal="Fire" src="A" slot="Hit" dest="B"/>)"))
        << Builder().GetErrorText();
    ASSERT_EQ(recorded->mDeclarations.size(), 1u);
    EXPECT_EQ(recorded->mDeclarations[0].mName, "Keys");
    // A layer declared directly in the section has an empty parent name. It is passed to the
    // layers object and does not become a registered action, yet its tag counts as used, just like
    // "connect".
    EXPECT_EQ(recorded->mDeclarations[0].mParentName, "");
    EXPECT_EQ(Actions().FindRegisteredAction("Keys"), nullptr);
    const auto& used = Builder().GetShared().GetUsedComponents();
    for (const char* tag : {"accessibilitylayer", "recorder", "connect"})
    {
        EXPECT_EQ(used.count(tag), 1u) << tag;
    }
}

TEST_F(ActionsSectionTest, RepeatedElementsAreExpandedBeforeTheyAreBuilt)
{
    // The text IDX is replaced inside attribute values, and both bounds are included: from 1 to 2
    // turns "RIDX" into R1 and R2. Without the expansion both recorders would share one title.
    ASSERT_TRUE(BuildActions(R"(<for src="IDX" from="1" to="2"><recorder title="RIDX"/></for>)"))
        << Builder().GetErrorText();
    EXPECT_NE(Actions().FindRegisteredAction("R1"), nullptr);
    EXPECT_NE(Actions().FindRegisteredAction("R2"), nullptr);
}
} // namespace
} // namespace Kestavo::BuilderTest
