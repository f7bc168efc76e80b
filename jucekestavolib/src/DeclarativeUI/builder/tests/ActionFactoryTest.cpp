/*
 * Checks how elements of the actions section become action objects: the tag table, the attributes
 * each kind of action reads, and the error texts. The fixture registers doubles for the converter
 * and tabbed group tags, which record what the factory handed them. A test builds a piece of XML,
 * fetches the action by title and compares the recorded values. Make() prepares the fixture for
 * another build, and tests that need the doubles again call RegisterDoubles() after it and before
 * building.
 */
#include "ActionsTestSupport.h"
#include "DeclarativeUI/builder/ParamChangedNotifier.h"
#include "Vocabulary/ProductTable.h"

namespace Kestavo::BuilderTest
{
namespace
{
class ActionFactoryTest : public ActionsFixture
{
protected:
    ActionFactoryTest() { RegisterDoubles(); }

    // Kept apart from the constructor because tests call it again after Make(), before the next
    // build that needs the doubles.
    void RegisterDoubles()
    {
        for (const char* tag : {"discrete_signal_converter", "discrete_constant_converter",
                                "discrete_param_converter"})
        {
            Actions().GetCreatorCatalogue().RegisterAction(
                tag, [](const ActionRequest& request)
                { return std::make_unique<TestConverter>(request); });
        }
        for (const char* tag : {"tabbed_group", "resizable_tabbed_group", "sliding_tabbed_group"})
        {
            Actions().GetCreatorCatalogue().RegisterAction(
                tag, [](const ActionRequest& request)
                { return std::make_unique<TestTabbedGroup>(request); });
        }
    }
};

TEST(ActionTagsTest, TableHoldsTheFactoryTags)
{
    // The size and the last tag pin the table, so adding or moving rows at its end means updating
    // these two lines.
    EXPECT_EQ(kActionTags.size(), 46u);
    EXPECT_EQ(kActionTags.back().mTag, "linkedcompparamdispatcher");
    for (const ActionTagRow& row : kActionTags)
    {
        // Compares addresses, not text: the catalogue derives its index from the row's position,
        // so a lookup must return this very row. A duplicate tag would fail here, since one lookup
        // cannot return both rows.
        EXPECT_EQ(FindActionTag(row.mTag), &row) << row.mTag;
        // No action tag is also a tag of the widget factory.
        EXPECT_EQ(FindWidgetTag(row.mTag), nullptr) << row.mTag;
    }
    // Lookup is exact, with no case folding or trimming. "connect" and "accessibilitylayer" are
    // valid in an actions section but are handled without a row in this table.
    for (const char* unknown : {"", "Layout", "layout ", "connect", "accessibilitylayer"})
    {
        EXPECT_EQ(FindActionTag(unknown), nullptr) << unknown;
    }
    CreatorCatalogue catalogue;
    // Both refusals of RegisterAction: "knob" is not an action tag, and an empty creator is not
    // stored even for a known tag, so "layout" still has none afterwards.
    EXPECT_FALSE(catalogue.RegisterAction("knob", [](const ActionRequest&) { return nullptr; }));
    EXPECT_FALSE(catalogue.RegisterAction("layout", ActionCreator()));
    EXPECT_EQ(catalogue.FindAction(*FindActionTag("layout")), nullptr);
}

TEST_F(ActionFactoryTest, BothSignalConverterTagsGoThroughTheConverterFactory)
{
    ASSERT_TRUE(BuildActions(R"(
        <discrete_signal_converter title="S" signal="Fire" src="A" slot="Hit" dest="B"/>
        <discrete_constant_converter title="K" slot="Hit" dest="B"/>)"))
        << Builder().GetErrorText();
    auto* signalConverter = ActionAs<TestConverter>("S");
    ASSERT_NE(signalConverter, nullptr);
    EXPECT_EQ(signalConverter->mClass, "discrete_signal_converter");
    // The cast selects the Signals base of the component, which under multiple inheritance may lie
    // at a different address from the component itself.
    EXPECT_EQ(signalConverter->mInput, static_cast<Signals*>(Hitter("A")));
    EXPECT_EQ(signalConverter->mInputSignal, "Fire");
    EXPECT_EQ(signalConverter->mOutput, static_cast<Slots*>(Hitter("B")));
    EXPECT_FALSE(signalConverter->mParameterBound);
    // Only its output is connected: it has no "signal" and "src".
    auto* constantConverter = ActionAs<TestConverter>("K");
    ASSERT_NE(constantConverter, nullptr);
    EXPECT_EQ(constantConverter->mClass, "discrete_constant_converter");
    EXPECT_EQ(constantConverter->mInput, nullptr);
    EXPECT_EQ(constantConverter->mOutputSlot, "Hit");
}

TEST_F(ActionFactoryTest, ParameterConverterNotifiesUnlessTold)
{
    // Without signal_on_param_changed the converter notifies, as P does; only Q, which sets it to
    // 0, does not.
    ASSERT_TRUE(BuildActions(R"(<discrete_param_converter title="P" param="7"/>
        <discrete_param_converter title="Q" param="8" signal_on_param_changed="0"/>)"))
        << Builder().GetErrorText();
    auto* notifying = ActionAs<TestConverter>("P");
    ASSERT_NE(notifying, nullptr);
    EXPECT_TRUE(notifying->mParameterBound);
    EXPECT_EQ(notifying->mParamId, 7);
    EXPECT_TRUE(notifying->mNotify);
    EXPECT_FALSE(ActionAs<TestConverter>("Q")->mNotify);
}

TEST_F(ActionFactoryTest, ConverterConnectionFailuresNameBothEnds)
{
    // The three failures differ in where they arise: the input connection is refused, the output
    // connection is refused, or the attributes are incomplete. The last message starts with the
    // tag instead of naming both ends.
    EXPECT_FALSE(BuildActions(R"(<discrete_signal_converter title="C" signal="Bad" src="A"/>)"));
    EXPECT_EQ(Error(), "Cannot connect signal Bad from component (A) to discrete converter (C)");
    Make();
    RegisterDoubles();
    EXPECT_FALSE(BuildActions(R"(<discrete_signal_converter title="C" slot="Bad" dest="B"/>)"));
    EXPECT_EQ(Error(), "Cannot connect discrete converter (C) to slot Bad for component (B)");
    Make();
    RegisterDoubles();
    EXPECT_FALSE(BuildActions(R"(<discrete_signal_converter title="C" dest="B"/>)"));
    EXPECT_EQ(Error(),
              "discrete_signal_converter: can't have attribute dest without attribute slot.");
}

TEST_F(ActionFactoryTest, TabbedGroupsAreParameterBoundOnlyThroughTheirDefault)
{
    // Only a default with a "param" attribute binds the group to a parameter; a default that names
    // a component leaves it unbound. The bound group also receives exactly one selection, -1,
    // during the build.
    ASSERT_TRUE(BuildActions(R"(<tabbed_group title="Plain"><default component="A"/></tabbed_group>
        <tabbed_group title="Bound"><default param="5"/></tabbed_group>
        <resizable_tabbed_group title="Resizable"/>
        <resizable_tabbed_group title="ResizableBound"><default param="6"/></resizable_tabbed_group>
        )"))
        << Builder().GetErrorText();
    auto* plain = ActionAs<TestTabbedGroup>("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->mParameterBound);
    EXPECT_EQ(plain->mInitCount, 1);
    auto* bound = ActionAs<TestTabbedGroup>("Bound");
    EXPECT_TRUE(bound->mParameterBound);
    EXPECT_EQ(bound->mParamId, 5);
    EXPECT_EQ(bound->mSelections, std::vector<int32_t>{-1});
    // Resizable groups read their resize settings once, whether or not they are bound, so the
    // parameter path must neither skip that read nor repeat it.
    EXPECT_EQ(ActionAs<TestTabbedGroup>("Resizable")->mResizeReads, 1);
    EXPECT_EQ(ActionAs<TestTabbedGroup>("ResizableBound")->mResizeReads, 1);
    EXPECT_EQ(ActionAs<TestTabbedGroup>("ResizableBound")->mClass, "resizable_tabbed_group");
}

TEST_F(ActionFactoryTest, NotifierIntervalDefaultsAndIsKeptToAnInt)
{
    // The interval is an expression that is brought into the range of a positive int. 4000000000 *
    // 4000000000 is 1.6e19 and ends at 2147483647, -5 is raised to 1, and 250.9 is cut to 250, not
    // rounded. Without the attribute it is 1500.
    ASSERT_TRUE(BuildActions(R"(<param_changed_notifier title="N" param="3"/>
        <param_changed_notifier title="Huge" param="3" timer-interval="4000000000 * 4000000000"/>
        <param_changed_notifier title="Negative" param="3" timer-interval="-5"/>
        <param_changed_notifier title="Short" param="3" timer-interval="250.9"/>
        <connect signal="oneParamChanged" src="N" slot="Hit" dest="A"/>)"))
        << Builder().GetErrorText();
    auto* notifier = ActionAs<ParamChangedNotifier>("N");
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(notifier->GetInterval(), 1500);
    EXPECT_EQ(notifier->GetParamIdFromIdx(0), 3);
    // Two updates of parameter 3 in direct succession reach A once, so the second does not send
    // its own signal.
    notifier->UpdateViewFromModel(3);
    notifier->UpdateViewFromModel(3);
    EXPECT_EQ(Hitter("A")->mHits, 1);
    EXPECT_EQ(ActionAs<ParamChangedNotifier>("Huge")->GetInterval(), 2147483647);
    EXPECT_EQ(ActionAs<ParamChangedNotifier>("Negative")->GetInterval(), 1);
    EXPECT_EQ(ActionAs<ParamChangedNotifier>("Short")->GetInterval(), 250);
}

TEST_F(ActionFactoryTest, SiblingProductsSecondSlotReadsSlidingGroupsAsPlainOnes)
{
    const std::string actions = R"(<sliding_tabbed_group title="G"/>)";
    // Taken from the product table with the same arguments as UIBuilder::IsSecondarySlotOf, since
    // that check compares names.
    const std::string sibling = GetInstrumentName(kSiblingProductId, true);
    Make(1);
    RegisterDoubles();
    ASSERT_TRUE(Build("<root><components/><actions>" + actions + "</actions></root>", sibling))
        << Builder().GetErrorText();
    EXPECT_EQ(ActionAs<TestTabbedGroup>("G")->mClass, "tabbed_group");

    // Same instrument and XML, but in slot 0: the tag stays sliding_tabbed_group, which shows that
    // the slot index matters as well as the product.
    Make(0);
    RegisterDoubles();
    ASSERT_TRUE(Build("<root><components/><actions>" + actions + "</actions></root>", sibling))
        << Builder().GetErrorText();
    EXPECT_EQ(ActionAs<TestTabbedGroup>("G")->mClass, "sliding_tabbed_group");
    EXPECT_EQ(ActionAs<TestTabbedGroup>("G")->mInitCount, 0) << "its creator reads its own XML";
}

TEST_F(ActionFactoryTest, ComponentActionsLookTheirComponentUpFirst)
{
    // The creators hold this vector by reference, so builds that use them must run while it is in
    // scope. It collects the component each request carried, in document order.
    std::vector<SmartComponent*> seen;
    for (const char* tag : {"animation", "knob-mover"})
    {
        Actions().GetCreatorCatalogue().RegisterAction(tag,
                                                       [&](const ActionRequest& request)
                                                       {
                                                           seen.push_back(request.mComponent);
                                                           return std::make_unique<RecordingAction>(
                                                               request.mName);
                                                       });
    }
    ASSERT_TRUE(BuildActions(R"(<animation title="An" component="A"/>
        <knob-mover title="Mover" component="Knob1"/>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(seen, (std::vector<SmartComponent*>{Find("A"), Find("Knob1")}));

    Make();
    // A missing "component" attribute and a name that matches no widget give different errors; the
    // second also names the action's title, M2.
    EXPECT_FALSE(BuildActions(R"(<animation title="Another"/>)"));
    EXPECT_EQ(Error(), "Attribute (component) required not defined");
    Make();
    EXPECT_FALSE(BuildActions(R"(<knob-mover title="M2" component="Nobody"/>)"));
    EXPECT_EQ(Error(), "Widget (Nobody) not found on node M2");
}

TEST_F(ActionFactoryTest, TutorialActionIsRememberedAndUnknownTagsGoToThePluginHook)
{
    Actions().GetCreatorCatalogue().RegisterAction(
        "tuto_action", [](const ActionRequest& request)
        { return std::make_unique<RecordingAction>(request.mName); });
    // The last one is refused: nothing may keep pointing at it.
    EXPECT_FALSE(BuildActions(R"(<tuto_action title="T1"/><tuto_action title="T2"/>
        <recorder title="Mine"/><tuto_action title="A"/>)"));
    EXPECT_EQ(Error(), "Name already used for component A.");
    ASSERT_NE(Actions().FindRegisteredAction("T2"), nullptr);
    EXPECT_EQ(Actions().GetTutorialAction(), Actions().FindRegisteredAction("T2"));
    EXPECT_EQ(Actions().mPluginActionCalls, std::vector<std::string>{"recorder"});
}
} // namespace
} // namespace Kestavo::BuilderTest
