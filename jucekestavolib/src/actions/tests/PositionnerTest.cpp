/*
 * Builds a panel with two labels and a positioner from XML, then checks where the labels are and
 * whether they show after a layout is applied. The plain positioner gets a layout index through
 * its UseLayout slot, fed by the recorder; the controlled one takes the index from a discrete
 * parameter and also reacts to the panel's resize and to the end of loading. The index picks an
 * item of the layouts table, the item names a layout, and the layout places its components
 * relative to the parent's size. Further tests cover deleted or detached components, both teardown
 * orders, refused elements with their messages, and a picture of the result.
 */
#include "actions/Positionner.h"

#include "CException.h"
#include "InvalidUtf8Cases.h"
#include "UiActionsFixture.h"
#include "XmlDocument.h"
#include "xml_tools.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Rect = juce::Rectangle<int>;

constexpr int32_t kModeId = 20;

// A panel "Parent" of 200 × 100 holding two labels: A at (10, 20) and B at (60, 20), both
// 40 × 10. The recorder "R" sends the layout indices.
const std::string kPositionedComponents = R"(
    <smartcomponent title="Parent" x="0" y="0" w="200" h="100" bg-color="#FF202020">
      <label title="A" x="10" y="20" w="40" h="10" bg-color="#FFE04040" is-resizing="0"/>
      <label title="B" x="60" y="20" w="40" h="10" bg-color="#FF40E040" is-resizing="0"/>
    </smartcomponent>)";

class PositionnerTest : public UiActionsFixture
{
protected:
    PositionnerTest() { mModel.AddParameter(kModeId, "MODE").mItems = {"Phaser", "Chorus"}; }

    // A build of the positioner "P" over "Parent" with these children (and attributes); its
    // slot "UseLayout" is connected to the recorder's "SendInt".
    bool BuildPositionner(const std::string& children, const std::string& attributes = {},
                          const std::string& constants = {})
    {
        // A param attribute yields the controlled kind, which has no UseLayout slot, so the
        // connection is left out for it.
        const bool controlled = attributes.find("param=") != std::string::npos;
        return Build(kPositionedComponents,
                     R"(<recorder title="R"/><positionner title="P" parent="Parent" )" +
                         attributes + ">" + children + "</positionner>" +
                         (controlled ? "" : R"(<connect signal="SendInt" src="R" slot="UseLayout"
                                                   dest="P"/>)"),
                     constants);
    }

    // The name is looked up through the builder, so this cannot be called once mBuilder is reset.
    // A reference taken earlier stays good for as long as the component itself lives.
    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    // Finds the positioner by its title and throws when a build left none, so a test stops there
    // instead of going on with a null pointer.
    Positionner& P() const
    {
        auto* positionner = ActionAs<Positionner>("P");
        if (positionner == nullptr)
        {
            throw std::runtime_error("no positionner P");
        }
        return *positionner;
    }

    // The number reaches UseLayout through the connection made in BuildPositionner, so this moves
    // nothing when the positioner was built with param.
    void Send(int index) { Recorded().mSendInt(index); }
};

// One layout table, one index sent, and where label A is afterwards.
struct PositionnerPlacementCase
{
    const char* mName;
    std::string mChildren;
    int mIndex;
    // A is hidden before the index is sent.
    bool mHideFirst;
    Rect mExpected;
    bool mVisible;
};

// GoogleTest prints a row through this operator when a case fails. It has to stand in the
// namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const PositionnerPlacementCase& row)
{
    return out << row.mName;
}

// Has to be defined above the table that copies it, since objects at namespace scope are
// initialised in the order of their definition.
const std::string kTwoItemsOfOneLayout = R"(<layout name="L"><component name="A" x="100" y="50"/>
    </layout><layouts><item name="L"/><item name="L"/></layouts>)";

// Centre (100, 50) less half of 40 × 10 gives (80, 45). PW / 4 is 200 / 4 = 50, and PH - 10 -
// MARGIN is 100 - 10 - 5 = 85. ZERO is 0.2 and counts as false, so a hidden A is shown again. A
// result outside the int range, such as -3000000000, leaves that coordinate as it was. The index
// counts item elements alone: in the last row the "other" element ahead of L does not move L away
// from index 0.
const PositionnerPlacementCase kPositionnerPlacements[] = {
    {"MinusOneChangesNothing", kTwoItemsOfOneLayout, -1, false, {10, 20, 40, 10}, true},
    {"TheItemCountChangesNothing", kTwoItemsOfOneLayout, 2, false, {10, 20, 40, 10}, true},
    {"TheFirstOfTwoItemsOfOneLayoutAppliesIt",
     kTwoItemsOfOneLayout,
     0,
     false,
     {100, 50, 40, 10},
     true},
    {"TheSecondOfTwoItemsOfOneLayoutAppliesIt",
     kTwoItemsOfOneLayout,
     1,
     false,
     {100, 50, 40, 10},
     true},
    {"ALayoutWithoutComponentsChangesNothing",
     R"(<layout name="E"/><layout name="L"><component name="A" x="100"/></layout>
        <layouts><item name="E"/><item name="L"/></layouts>)",
     0,
     false,
     {10, 20, 40, 10},
     true},
    {"CentresLessHalfTheSize",
     R"(<layout name="L"><component name="A" center-x="100" center-y="50"/></layout>
        <layouts><item name="L"/></layouts>)",
     0,
     false,
     {80, 45, 40, 10},
     true},
    {"XWinsOverCenterX",
     R"(<layout name="L"><component name="A" x="30" center-x="100"/></layout>
        <layouts><item name="L"/></layouts>)",
     0,
     false,
     {30, 20, 40, 10},
     true},
    {"NeitherXNorCenterXKeepsTheColumn",
     R"(<layout name="L"><component name="A" y="70"/></layout><layouts><item name="L"/></layouts>)",
     0,
     false,
     {10, 70, 40, 10},
     true},
    {"ExpressionsReadTheParentsSizeAndTheConstants",
     R"(<layout name="L"><component name="A" x="PW / 4" y="PH - 10 - MARGIN"/></layout>
        <layouts><item name="L"/></layouts>)",
     0,
     false,
     {50, 85, 40, 10},
     true},
    {"HideAbsentShows",
     R"(<layout name="L"><component name="A" x="0"/></layout><layouts><item name="L"/></layouts>)",
     0,
     true,
     {0, 20, 40, 10},
     true},
    {"HideTrueHidesAndMoves",
     R"(<layout name="L"><component name="A" x="0" hide="true"/></layout>
        <layouts><item name="L"/></layouts>)",
     0,
     false,
     {0, 20, 40, 10},
     false},
    {"HideNamesANumericConstant",
     R"(<layout name="L"><component name="A" hide="ONE"/></layout><layouts><item name="L"/></layouts>)",
     0,
     false,
     {10, 20, 40, 10},
     false},
    {"HideRefersToANumericConstant",
     R"(<layout name="L"><component name="A" hide="${ZERO}"/></layout>
        <layouts><item name="L"/></layouts>)",
     0,
     true,
     {10, 20, 40, 10},
     true},
    {"APositionBeyondTheIntRangeKeepsTheCoordinate",
     R"(<layout name="L"><component name="A" x="1000000000 * 1000000000" y="0 - 3000000000"/></layout>
        <layouts><item name="L"/></layouts>)",
     0,
     false,
     {10, 20, 40, 10},
     true},
    {"OtherChildrenAreIgnored",
     R"(<note/><layout name="L"><other name="B"/><component name="A" x="30"/></layout>
        <layouts><other name="X"/><item name="L"/></layouts>)",
     0,
     false,
     {30, 20, 40, 10},
     true},
};

class PositionnerPlacement : public PositionnerTest,
                             public ::testing::WithParamInterface<PositionnerPlacementCase>
{
};

TEST_P(PositionnerPlacement, PlacesTheComponentsOfTheLayoutAtTheIndex)
{
    const PositionnerPlacementCase& row = GetParam();
    // The three constants serve the rows that name them in an expression or in hide; the other
    // rows ignore them.
    ASSERT_TRUE(BuildPositionner(row.mChildren, {},
                                 R"(<double name="MARGIN" value="5"/><double name="ONE" value="1"/>
           <double name="ZERO" value="0.2"/>)"))
        << Error();
    EXPECT_EQ(C("A").getBounds(), Rect(10, 20, 40, 10)) << "nothing is applied at creation";
    if (row.mHideFirst)
    {
        // Hidden by hand, so that a row expecting a visible A proves that applying the layout
        // showed it.
        C("A").setVisible(false);
    }
    Send(row.mIndex);
    EXPECT_EQ(C("A").getBounds(), row.mExpected);
    EXPECT_EQ(C("A").isVisible(), row.mVisible);
    EXPECT_EQ(C("A").GetRequestedVisibility(), row.mVisible);
    // In the table B is never placed by a component element, so it must stay where it was, even in
    // the row where an "other" element mentions it.
    EXPECT_EQ(C("B").getBounds(), Rect(60, 20, 40, 10));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PositionnerPlacement, ::testing::ValuesIn(kPositionnerPlacements),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(PositionnerTest, ALayoutFollowsTheSizeTheParentHasWhenItIsApplied)
{
    ASSERT_TRUE(BuildPositionner(R"(<layout name="L"><component name="A" x="50" y="40"/></layout>
                                    <layouts><item name="L"/></layouts>)"))
        << Error();
    // Positions are stored as fractions of the size the parent had at the build, here 50 / 200 and
    // 40 / 100, and are turned back into pixels when the layout is applied.
    EXPECT_FLOAT_EQ(P().GetLayouts().at(0).mItems.at(0).mXFraction, 0.25f);
    EXPECT_FLOAT_EQ(P().GetLayouts().at(0).mItems.at(0).mYFraction, 0.4f);
    Send(0);
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(50, 40));

    // 0.25 × 400 = 100 and 0.4 × 150 = 60. The label keeps its own 40 × 10, as only the position
    // scales.
    C("Parent").setSize(400, 150);
    Send(0);
    EXPECT_EQ(C("A").getBounds(), Rect(100, 60, 40, 10));
    // 402 × 0.25 = 100.5 and 151 × 0.4 = 60.4, truncated.
    C("Parent").setSize(402, 151);
    Send(0);
    EXPECT_EQ(C("A").getBounds(), Rect(100, 60, 40, 10));
}

TEST_F(PositionnerTest, TheUseLayoutSlotIsMadeWhenAConnectionAsksForIt)
{
    ASSERT_TRUE(Build(kPositionedComponents, R"(<positionner title="P" parent="Parent">
        <layout name="L"><component name="A" x="0"/></layout><layouts><item name="L"/></layouts>
        </positionner>)"))
        << Error();
    // No connection was built, so the slot does not exist yet. GetSlot makes it when asked for
    // this name and answers false for a name it does not know.
    EXPECT_FALSE(P().HasSlot("UseLayout"));
    RegistryEntry entry;
    TestSupport::LogCapture log;
    EXPECT_FALSE(P().GetSlot("Reposition", entry));
    ASSERT_TRUE(P().GetSlot("UseLayout", entry));
    // The stored type has to be exactly std::function<void(int)>, or any_cast throws. Calling it
    // applies item 0 at once, with no signal involved.
    boost::any_cast<std::function<void(int)>>(entry.value)(0);
    EXPECT_EQ(C("A").getX(), 0);
}

TEST_F(PositionnerTest, AComponentOutsideAnyParentIsShownOrHiddenButNotMoved)
{
    ASSERT_TRUE(BuildPositionner(R"(<layout name="L"><component name="A" x="100" hide="1"/>
        <component name="B" x="150"/></layout><layouts><item name="L"/></layouts>)"))
        << Error();
    // JUCE detaches a child here without deleting it, so the layout still reaches A. The hide part
    // takes effect, the position does not, and B, later in the same layout, is placed as usual.
    C("Parent").removeChildComponent(&C("A"));
    Send(0);
    EXPECT_EQ(C("A").getBounds(), Rect(10, 20, 40, 10));
    EXPECT_FALSE(C("A").isVisible());
    EXPECT_EQ(C("B").getX(), 150);
    // A goes back under its parent, so the component tree is whole again when the fixture takes it
    // down.
    C("Parent").addChildComponent(&C("A"));
}

TEST_F(PositionnerTest, ADeletedComponentIsSkipped)
{
    ASSERT_TRUE(BuildPositionner(R"(<layout name="L"><component name="A" x="100"/>
        <component name="B" x="150"/></layout><layouts><item name="L"/></layouts>)"))
        << Error();
    // The layout keeps its item for A, but the component pointer in it turns null with the
    // deletion. Applying the layout has to pass over that item and go on to B.
    C("Parent").DeleteSmartChild(&C("A"));
    EXPECT_EQ(P().GetLayouts().at(0).mItems.at(0).mComponent.getComponent(), nullptr);
    Send(0);
    EXPECT_EQ(C("B").getX(), 150);
}

// The components go before the actions or after them; under AddressSanitizer neither order
// touches a deleted component.
class PositionnerTeardown : public PositionnerTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PositionnerTeardown, NothingTouchesADeletedComponent)
{
    const bool componentsFirst = GetParam();
    ASSERT_TRUE(BuildPositionner(R"(<layout name="One"><component name="A" x="100"/></layout>
        <layout name="Two"><component name="A" x="150"/></layout>
        <layouts><item name="One"/><item name="Two"/></layouts>)",
                                 R"(param="MODE")"))
        << Error();
    auto* controlled = ActionAs<PositionnerControlled>("P");
    ASSERT_NE(controlled, nullptr);
    // The parameter stands at its first item, and the controlled kind has applied layout One by
    // the time the build returns.
    EXPECT_EQ(C("A").getX(), 100);
    if (componentsFirst)
    {
        // Parent and labels disappear while the action lives on. A value change and a resize
        // notice must both cope with having nothing left to move, and the actions go last with the
        // builder.
        mRoot->DeleteAllSmartChildren();
        EXPECT_EQ(controlled->GetParent(), nullptr);
        controlled->SetValue(kModeId, 1.0f, true);
        controlled->onSmartComponentResized(nullptr);
        mBuilder.reset();
    }
    else
    {
        // Both references are taken before the reset, because C() asks the builder. The components
        // outlive it, as the root still holds them.
        SmartComponent& parent = C("Parent");
        SmartComponent& a = C("A");
        mBuilder.reset();
        // Layout One stored 100 / 200 = 0.5 for A, so a positioner still listening to the parent
        // would move it to 150 on this resize.
        parent.setSize(300, 100);
        EXPECT_EQ(a.getX(), 100) << "no positioner any more";
        mRoot->DeleteAllSmartChildren();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, PositionnerTeardown, ::testing::Bool(),
                         [](const auto& row)
                         { return std::string(row.param ? "ComponentsFirst" : "ActionsFirst"); });

TEST_F(PositionnerTest, TheControlledPositionnerShowsTheLayoutOfTheParametersItem)
{
    // One repeats the starting places of both labels. Two moves A and hides B, so a switch between
    // them shows in position as well as in visibility.
    ASSERT_TRUE(BuildPositionner(R"(<layout name="One"><component name="A" x="10" y="20"/>
        <component name="B" x="60" y="20"/></layout>
        <layout name="Two"><component name="A" x="120" y="60"/>
        <component name="B" hide="1"/></layout>
        <layouts><item name="One"/><item name="Two"/></layouts>)",
                                 R"(param="MODE")"))
        << Error();
    auto* controlled = ActionAs<PositionnerControlled>("P");
    ASSERT_NE(controlled, nullptr);
    EXPECT_EQ(controlled->GetBoundParamId(), kModeId);
    RegistryEntry entry;
    TestSupport::LogCapture log;
    EXPECT_FALSE(controlled->GetSlot("UseLayout", entry)) << "only the plain positioner has it";

    // Moved away, A goes back only when something applies the layout again.
    C("A").setTopLeftPosition(0, 0);
    // The notice that loading is done applies the current item again, which puts A back in its
    // place.
    controlled->onAllGUILoaded();
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(10, 20));
    C("A").setTopLeftPosition(0, 0);
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(0, 0));

    // Value 1 is the second of the two items of MODE, hence layout Two.
    controlled->SetValue(kModeId, 1.0f, true);
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(120, 60));
    EXPECT_FALSE(C("B").isVisible());

    // A is moved away first, so its new place can come from nothing but the resize. The layout
    // scales from its stored fractions and not from where A stands: 120 / 200 × 400 = 240 and 60 /
    // 100 × 200 = 120.
    C("A").setTopLeftPosition(0, 0);
    C("Parent").setSize(400, 200);
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(240, 120)) << "applied on the resize";

    // Layout One on the doubled parent turns (10, 20) into (20, 40). Its entry for B has no hide
    // attribute, which shows B again after layout Two hid it.
    controlled->SetValue(kModeId, 0.0f, true);
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(20, 40));
    EXPECT_TRUE(C("B").isVisible());
}

TEST_F(PositionnerTest, TheControlledPositionnerAppliesItsLayoutOnceTheGuiIsLoaded)
{
    // Set before the build, so the second item is current from the start. The plain positioner
    // waits for an index, whereas this one must have placed A when Build returns, without any
    // further call.
    mModel.Parameter(kModeId).mValue = 1.0f;
    ASSERT_TRUE(BuildPositionner(R"(<layout name="One"><component name="A" x="10"/></layout>
        <layout name="Two"><component name="A" x="120" y="60"/></layout>
        <layouts><item name="One"/><item name="Two"/></layouts>)",
                                 R"(param="MODE")"))
        << Error();
    EXPECT_EQ(C("A").getPosition(), juce::Point<int>(120, 60));
}

// A positioner element and the exact text its refusal gives.
struct PositionnerRefusalCase
{
    const char* mName;
    std::string mElement;
    // Must not be empty, since the check reads its last character.
    std::string mExpected;
};

std::ostream& operator<<(std::ostream& out, const PositionnerRefusalCase& row)
{
    return out << row.mName;
}

// Serves the rows whose fault lies elsewhere than in the table. It stands above them because they
// copy it during their own initialisation.
const std::string kTable = R"(<layouts><item name="L"/></layouts>)";

// UnknownParent and LayoutWithoutName define no layout L although their table asks for it; the
// expected texts show that the parent and the layout names are checked before the items. A blank
// inside a component's name is kept for the lookup, so "A B" is reported as one name. In the last
// row three items are expected for WAVE and two are given, so a table that is too short is
// refused.
const PositionnerRefusalCase kPositionnerRefusals[] = {
    {"NoParent", R"(<positionner title="P">)" + kTable + "</positionner>",
     "Attribute (parent) required not defined"},
    {"UnknownParent", R"(<positionner title="P" parent="Nobody">)" + kTable + "</positionner>",
     "P: Component Nobody not found."},
    {"LayoutWithoutName",
     R"(<positionner title="P" parent="Parent"><layout/>)" + kTable + "</positionner>",
     "Attribute (name) required not defined"},
    {"ComponentWithoutName",
     R"(<positionner title="P" parent="Parent"><layout name="L"><component x="1"/></layout>)" +
         kTable + "</positionner>",
     "Attribute (name) required not defined"},
    {"ItemWithoutName",
     R"(<positionner title="P" parent="Parent"><layout name="L"/><layouts><item/></layouts>
        </positionner>)",
     "Attribute (name) required not defined"},
    {"SecondLayoutOfOneName",
     R"(<positionner title="P" parent="Parent"><layout name="L"/><layout name="L"/>)" + kTable +
         "</positionner>",
     "[Positionner] P - layout L already found"},
    {"ComponentTwiceInALayout",
     R"(<positionner title="P" parent="Parent"><layout name="L"><component name="A"/>
        <component name="A" x="3"/></layout>)" +
         kTable + "</positionner>",
     "[Positionner] P - layout L - component A already found"},
    {"UnknownComponent",
     R"(<positionner title="P" parent="Parent"><layout name="L"><component name="Z"/></layout>)" +
         kTable + "</positionner>",
     "Component Z not found for Positionner P"},
    {"ComponentNameWithBlanks",
     R"(<positionner title="P" parent="Parent"><layout name="L"><component name="A B"/>
        </layout>)" +
         kTable + "</positionner>",
     "Component A B not found for Positionner P"},
    {"NoLayoutsTable",
     R"(<positionner title="P" parent="Parent"><layout name="L"/><item name="L"/></positionner>)",
     "Node (layouts) required not defined "},
    {"ItemNamingNoLayout",
     R"(<positionner title="P" parent="Parent"><layout name="L"/>
        <layouts><item name="L"/><item name="M"/></layouts></positionner>)",
     "[Positionner] P - layout M not found"},
    {"ExpressionTheEvaluatorRefuses",
     R"(<positionner title="P" parent="Parent"><layout name="L"><component name="A" x="2 +"/>
        </layout>)" +
         kTable + "</positionner>",
     "Unexpected end in expression"},
    {"HideThatIsNoBoolean",
     R"(<positionner title="P" parent="Parent"><layout name="L"><component name="A" hide="maybe"/>
        </layout>)" +
         kTable + "</positionner>",
     "Invalid argument for attribute hide"},
    {"ContinuousParameter",
     R"(<positionner title="P" parent="Parent" param="CUTOFF"><layout name="L"/>)" + kTable +
         "</positionner>",
     "[Positionner] P : associated parameter should be discrete"},
    {"MoreItemsThanEntries",
     R"(<positionner title="P" parent="Parent" param="WAVE"><layout name="L"/>
        <layouts><item name="L"/><item name="L"/></layouts></positionner>)",
     "[Positionner] P : expected 3 layouts children"},
};

class PositionnerRefusal : public PositionnerTest,
                           public ::testing::WithParamInterface<PositionnerRefusalCase>
{
};

TEST_P(PositionnerRefusal, RefusesWithItsText)
{
    const PositionnerRefusalCase& row = GetParam();
    EXPECT_FALSE(Build(kPositionedComponents, row.mElement));
    const std::string error = Error();
    // Texts that end in a blank or contain " : " are compared whole, which also pins that blank;
    // the others may be embedded in a longer message. "P: Component Nobody not found." has no
    // blank before its colon and is therefore searched for.
    if (row.mExpected.back() == ' ' || row.mExpected.find(" : ") != std::string::npos)
    {
        EXPECT_EQ(error, row.mExpected);
    }
    else
    {
        EXPECT_NE(error.find(row.mExpected), std::string::npos) << error;
    }

    // A refused element must not leave a half-built positioner that can still be found by its
    // title.
    EXPECT_EQ(mBuilder->FindRegisteredAction("P"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Elements, PositionnerRefusal, ::testing::ValuesIn(kPositionnerRefusals),
                         [](const auto& row) { return std::string(row.param.mName); });

// GUI XML cannot build a component without width or height: the parent shrinks after the
// build, and the factory reads elements against the build's context.
TEST_F(PositionnerTest, AParentWithoutSizeIsRefusedOnlyWhenALayoutPlacesAComponent)
{
    ASSERT_TRUE(Build(kPositionedComponents, {})) << Error();
    SShared& shared = mBuilder->GetShared();
    const auto placing = ParseXmlString(R"(<positionner title="P" parent="Parent">
        <layout name="L"><component name="A" x="5"/></layout>)" +
                                        kTable + "</positionner>");
    const auto empty = ParseXmlString(
        R"(<positionner title="P" parent="Parent"><layout name="L"/>)" + kTable + "</positionner>");
    // One zero dimension is enough for the refusal: the layout sets x alone, yet a height of 0
    // with a good width of 200 is refused too.
    for (const juce::Point<int> size : {juce::Point<int>(0, 100), juce::Point<int>(200, 0)})
    {
        C("Parent").setSize(size.x, size.y);
        try
        {
            Positionner::Create(placing->mFirstNode, "P", shared);
            // Reached only when Create did not throw, which is the failure here.
            ADD_FAILURE() << "built against " << size.x << " x " << size.y;
        }
        catch (const CException& error)
        {
            // rfind with position 0 finds the text only at the very start, so the message may go
            // on after it.
            EXPECT_EQ(
                std::string(error.what()).rfind("[Positionner] P : parent Parent has no size", 0),
                0u)
                << error.what();
        }
        // The layout of this element places no component, so no position has to be related to the
        // parent's size and the same zero dimension is accepted.
        EXPECT_NE(Positionner::Create(empty->mFirstNode, "P", shared), nullptr);
    }
}

TEST_F(PositionnerTest, HundredsOfLayoutsAndItemsAreBuilt)
{
    std::string children;
    std::string table = "<layouts>";
    // The table alternates: index 2 × i names layout Li and index 2 × i + 1 names L0 again, giving
    // 600 items for 300 layouts. The remainders keep x at 159 or less and y at 89 or less, so the
    // 40 × 10 labels stay inside the 200 × 100 panel.
    for (int i = 0; i < 300; ++i)
    {
        const std::string name = "L" + std::to_string(i);
        children += R"(<layout name=")" + name + R"("><component name="A" x=")" +
                    std::to_string(i % 160) + R"("/><component name="B" y=")" +
                    std::to_string(i % 90) + R"("/></layout>)";
        table += R"(<item name=")" + name + R"("/><item name="L0"/>)";
    }
    ASSERT_TRUE(BuildPositionner(children + table + "</layouts>")) << Error();
    EXPECT_EQ(P().GetLayouts().size(), 300u);
    EXPECT_EQ(P().GetLayoutNames().size(), 600u);
    // Index 598 is L299, which puts A at x = 299 % 160 = 139 and B at y = 299 % 90 = 29. The last
    // index, 599, is L0 once more and brings A back to 0.
    Send(2 * 299);
    EXPECT_EQ(C("A").getX(), 299 % 160);
    EXPECT_EQ(C("B").getY(), 299 % 90);
    Send(2 * 299 + 1);
    EXPECT_EQ(C("A").getX(), 0);
}

TEST_F(PositionnerTest, InvalidUtf8InANameIsRefusedAsAnUnknownComponent)
{
    for (const TestSupport::InvalidUtf8Case& bytes : TestSupport::InvalidUtf8Cases())
    {
        SCOPED_TRACE(bytes.mName);
        // Byte sequences that contain a zero byte are passed over.
        if (bytes.mBytes.find('\0') != std::string::npos)
        {
            continue;
        }
        // The bytes go into the name attribute unchanged. The expected text comes from the
        // component lookup, so the XML reader must have let them through and the name simply
        // matches no component.
        EXPECT_FALSE(BuildPositionner(R"(<layout name="L"><component name=")" + bytes.mBytes +
                                      R"("/></layout>)" + kTable));
        EXPECT_NE(Error().find("not found for Positionner P"), std::string::npos) << Error();
    }
}

TEST_F(PositionnerTest, APictureShowsTheLabelsSwapped)
{
    // A takes B's column and B takes A's. Neither entry gives y, so both labels stay in row 20.
    ASSERT_TRUE(BuildPositionner(R"(<layout name="Swap"><component name="A" x="60"/>
        <component name="B" x="10"/></layout><layouts><item name="Swap"/></layouts>)"))
        << Error();
    // The root is made visible before the first picture, so both pictures are taken under the same
    // conditions.
    mRoot->setVisible(true);
    const juce::Image before = Picture("positionner-before.png");
    Send(0);
    const juce::Image after = Picture("positionner-after.png");
    const juce::Colour red(0xFFE04040);
    const juce::Colour green(0xFF40E040);
    // The points are the centres of the two label places: 10 + 40 / 2 = 30 and 60 + 40 / 2 = 80,
    // at 20 + 10 / 2 = 25. Red is the bg-color of A and green that of B, so the swap shows as
    // exchanged colours.
    EXPECT_EQ(before.getPixelAt(30, 25), red);
    EXPECT_EQ(before.getPixelAt(80, 25), green);
    EXPECT_EQ(after.getPixelAt(30, 25), green);
    EXPECT_EQ(after.getPixelAt(80, 25), red);
}
} // namespace
} // namespace Kestavo::UiActionsTest
