/*
 * Checks how a relative positioner keeps one component glued to another, by building small GUIs
 * from XML and reading the target's bounds after each change. BuildRelative wraps attributes and
 * child entries into the action RP on T. The tests then move, resize, hide or delete references
 * and conditions and expect T to follow by itself, or they run the reposition slot when nothing
 * watched has changed. Tables drive the placements, the deletion orders and the refused elements.
 * C searches mBuilder, so it needs a finished build and cannot be used once a test has reset the
 * builder.
 */
#include "actions/RelativePositionner.h"

#include "UiActionsFixture.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Rect = juce::Rectangle<int>;

// The target T (100 × 20 at (5, 5)), the reference Ref (200 × 30 at (10, 50)), a second
// reference Ref2 (50 × 50 at (300, 200)) and the condition component Cond. None follows the
// root's size.
const std::string kRelativeComponents = R"(
    <label title="T" x="5" y="5" w="100" h="20" bg-color="#FFE04040" is-resizing="0"/>
    <label title="Ref" x="10" y="50" w="200" h="30" bg-color="#FF4040E0" is-resizing="0"/>
    <label title="Ref2" x="300" y="200" w="50" h="50" bg-color="#FF40E040" is-resizing="0"/>
    <label title="Cond" x="300" y="10" w="20" h="20" is-resizing="0"/>)";

class RelativePositionnerTest : public UiActionsFixture
{
protected:
    // A build of the positioner "RP" on T with these attributes and children.
    bool BuildRelative(const std::string& attributes, const std::string& children = {})
    {
        // The attributes land inside the opening tag and the children between the tags, so a test
        // can describe one entry on the element itself or a list of condition elements. The string
        // REF serves the row that names its reference as ${REF}.
        return Build(kRelativeComponents,
                     R"(<relative-positionner title="RP" comp="T" )" + attributes + ">" + children +
                         "</relative-positionner>",
                     R"(<string name="REF" value="Ref"/>)");
    }

    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            // gtest's ASSERT macros need a function returning void, so a lookup that hands out a
            // reference throws instead; gtest reports the exception as a failure of the running
            // test.
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    RelativePositionner& RP() const
    {
        auto* positionner = ActionAs<RelativePositionner>("RP");
        // As in C, a lookup that gives null ends the test with a message instead of a null
        // dereference.
        if (positionner == nullptr)
        {
            throw std::runtime_error("no relative positionner RP");
        }
        return *positionner;
    }

    // Runs the placement through the slot registry, the way a caller that knows only the slot's
    // name reaches it. A failed ASSERT in here leaves this helper, not the test that called it.
    void CallReposition()
    {
        RegistryEntry entry;
        ASSERT_TRUE(RP().GetSlot("reposition", entry));
        // The cast needs the exact stored type: a slot held as anything but std::function<void()>
        // makes boost throw bad_any_cast.
        boost::any_cast<std::function<void()>>(entry.value)();
    }
};

// One placement against Ref, the target's bounds once the GUI is loaded, and how far the target
// moves when Ref moves by (7, 3).
struct RelativePlacementCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* mName;
    // Pasted as it stands into the opening tag of the positioner.
    std::string mAttributes;
    Rect mExpected;
    // An axis the placement leaves alone has 0 here: top and bottom without adapt_size set y only,
    // so x keeps its value.
    juce::Point<int> mFollow;
};

// gtest prints a failing row through this operator; without it the report would show the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const RelativePlacementCase& row)
{
    return out << row.mName;
}

// Without an offset the edges touch: top gives y = 50 - 20 = 30, bottom 50 + 30 = 80, left x = 10
// - 100 = -90, right 10 + 200 = 210. The offset counts in sizes of the target, not of the
// reference: 0.5 adds 10 to 80, 0.25 adds 25 to 210. Its sign follows the axis even for top, so
// -0.5 moves T up from 30 to 20. adapt_size takes over the reference's position and size on the
// other axis.
const RelativePlacementCase kRelativePlacements[] = {
    {"TopWithoutOffset",
     R"(reference_comp="Ref" direction="top" offset="0")",
     {5, 30, 100, 20},
     {0, 3}},
    {"TopIsTheDefaultDirection", R"(reference_comp="Ref")", {5, 30, 100, 20}, {0, 3}},
    {"BottomWithHalfTheHeight",
     R"(reference_comp="Ref" direction="bottom" offset="0.5")",
     {5, 90, 100, 20},
     {0, 3}},
    {"TopWithANegativeOffset",
     R"(reference_comp="Ref" direction="top" offset="-0.5")",
     {5, 20, 100, 20},
     {0, 3}},
    {"TopTakingTheWidth",
     R"(reference_comp="Ref" direction="top" adapt_size="1")",
     {10, 30, 200, 20},
     {7, 3}},
    {"LeftTakingTheHeight",
     R"(reference_comp="${REF}" direction="left" adapt_size="true")",
     {-90, 50, 100, 30},
     {7, 3}},
    {"RightWithAQuarterOfTheWidth",
     R"(reference_comp="Ref" direction="right" offset="0.25")",
     {235, 5, 100, 20},
     {7, 0}},
    {"TheLeadingNumberOfTheOffset",
     R"(reference_comp="Ref" direction="bottom" offset=" 0.25px")",
     {5, 85, 100, 20},
     {0, 3}},
    {"AConstantInTheOffsetReadsZero",
     R"(reference_comp="Ref" direction="bottom" offset="${O}")",
     {5, 80, 100, 20},
     {0, 3}},
};

class RelativePlacement : public RelativePositionnerTest,
                          public ::testing::WithParamInterface<RelativePlacementCase>
{
};

TEST_P(RelativePlacement, GluesTheTargetToTheReference)
{
    const RelativePlacementCase& row = GetParam();
    ASSERT_TRUE(BuildRelative(row.mAttributes)) << Error();
    // Attributes on the element itself, without children, make exactly one entry.
    ASSERT_EQ(RP().GetEntries().size(), 1u);
    EXPECT_EQ(C("T").getBounds(), row.mExpected) << "placed once the GUI is loaded";
    // No slot is called after the move: T can follow only because the positioner watches its
    // reference.
    C("Ref").setTopLeftPosition(C("Ref").getX() + 7, C("Ref").getY() + 3);
    EXPECT_EQ(C("T").getBounds(), row.mExpected + row.mFollow);
}

INSTANTIATE_TEST_SUITE_P(Directions, RelativePlacement, ::testing::ValuesIn(kRelativePlacements),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(RelativePositionnerTest, TheReferencesSizeAndTheSlotPlaceAgain)
{
    ASSERT_TRUE(BuildRelative(R"(reference_comp="Ref" direction="bottom")")) << Error();
    EXPECT_EQ(C("T").getY(), 80);
    // The bottom edge moves from 80 to 50 + 60 = 110, so a change of size alone must place T
    // again.
    C("Ref").setSize(200, 60);
    EXPECT_EQ(C("T").getY(), 110);
    C("T").setTopLeftPosition(0, 0);
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(0, 0)) << "the target is not watched";
    CallReposition();
    // x stays at the 0 set by hand, since a bottom placement without adapt_size writes only y.
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(0, 110));
}

TEST_F(RelativePositionnerTest, AHiddenConditionGivesWayToTheNextEntry)
{
    ASSERT_TRUE(BuildRelative({}, R"(<condition reference_comp="Ref" direction="top"
                                                if_comp="Cond"/>
                                     <note reference_comp="Nobody"/>
                                     <condition reference_comp="Ref2" direction="left"/>)"))
        << Error();
    // The note element is passed over, so its unknown reference causes no error and adds no entry.
    ASSERT_EQ(RP().GetEntries().size(), 2u);
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(5, 30));

    // The first entry no longer applies, so the second places T at x = 300 - 100 = 200. It leaves
    // y at the 30 that the first entry had set.
    C("Cond").setVisible(false);
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(200, 30)) << "left of Ref2";
    // Ref belongs to the entry now out of use, so its move must not pull T away from Ref2.
    C("Ref").setTopLeftPosition(10, 70);
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(200, 30));

    // The first entry takes over again and uses Ref's new place: y = 70 - 20 = 50, with x left at
    // 200.
    C("Cond").setVisible(true);
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(200, 50)) << "top of Ref again";
}

TEST_F(RelativePositionnerTest, TheRequestedVisibilityOfTheConditionCounts)
{
    // A listener of Cond refuses to hide it: its requested visibility is still false.
    class Refuser : public ISmartComponentListener
    {
    public:
        bool canSmartComponentChangeVisibility(SmartComponent*, bool visible) override
        {
            return visible;
        }
    } refuser;

    ASSERT_TRUE(BuildRelative({}, R"(<condition reference_comp="Ref" direction="top"
                                                if_comp="Cond"/>
                                     <condition reference_comp="Ref" direction="bottom"/>)"))
        << Error();
    C("Cond").AddListener(&refuser);
    // The listener keeps Cond on screen, so isVisible stays true while the request was for false.
    // The bottom placement expected below shows that the entry is chosen by the request.
    C("Cond").setVisible(false);
    EXPECT_TRUE(C("Cond").isVisible());
    CallReposition();
    EXPECT_EQ(C("T").getY(), 80);
    // The refuser lives on this function's stack while Cond outlives the test body, so it has to
    // be taken off before the function returns.
    C("Cond").RemoveListener(&refuser);
}

TEST_F(RelativePositionnerTest, TheTargetFollowsTheReferencesVisibility)
{
    ASSERT_TRUE(BuildRelative(R"(reference_comp="Ref" direction="bottom")")) << Error();
    EXPECT_TRUE(C("T").isVisible());
    C("Ref").setVisible(false);
    EXPECT_FALSE(C("T").isVisible());
    // This move would give y = 150 + 30 = 180. It is held back while both are hidden and made up
    // for when Ref is shown again.
    C("Ref").setTopLeftPosition(10, 150);
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(5, 80)) << "nothing moves while hidden";
    C("Ref").setVisible(true);
    EXPECT_TRUE(C("T").isVisible());
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(5, 180));
}

TEST_F(RelativePositionnerTest, WithoutAdaptVisibilityTheTargetKeepsItsOwn)
{
    // Visibility is coupled unless adapt_visibility turns it off; then T goes on following a
    // hidden Ref.
    ASSERT_TRUE(BuildRelative(R"(reference_comp="Ref" direction="bottom" adapt_visibility="0")"))
        << Error();
    C("Ref").setVisible(false);
    EXPECT_TRUE(C("T").isVisible());
    C("Ref").setTopLeftPosition(10, 150);
    EXPECT_EQ(C("T").getY(), 180);
    C("T").setVisible(false);
    // Would place T at 0 + 30 = 30 if T were visible.
    C("Ref").setTopLeftPosition(10, 0);
    EXPECT_EQ(C("T").getY(), 180) << "a hidden target is not moved";
}

TEST_F(RelativePositionnerTest, AnEntryWithoutReferencePlacesNothing)
{
    ASSERT_TRUE(BuildRelative({})) << Error();
    ASSERT_EQ(RP().GetEntries().size(), 1u);
    // An element with neither reference nor children still yields an entry, one with a null
    // reference.
    EXPECT_EQ(RP().GetEntries()[0].mReference, nullptr);
    CallReposition();
    EXPECT_EQ(C("T").getBounds(), Rect(5, 5, 100, 20));

    // It counts as applied: the entry after it is never tried.
    ASSERT_TRUE(BuildRelative({}, R"(<condition if_comp="Cond"/>
                                     <condition reference_comp="Ref" direction="bottom"/>)"))
        << Error();
    EXPECT_EQ(C("T").getBounds(), Rect(5, 5, 100, 20));
    // Hiding Cond drops the empty entry from the choice, and the bottom entry after it gives y =
    // 50 + 30 = 80.
    C("Cond").setVisible(false);
    EXPECT_EQ(C("T").getY(), 80) << "the condition hidden, the second entry places it";
}

TEST_F(RelativePositionnerTest, AfterAReferenceIsDeletedNothingMoves)
{
    ASSERT_TRUE(BuildRelative({}, R"(<condition reference_comp="Ref" direction="top"
                                                if_comp="Cond"/>
                                     <condition reference_comp="Ref2" direction="left"/>)"))
        << Error();
    // Losing one reference retires the whole positioner, the entry on Ref2 included. The steps
    // below would each have moved T before, yet it stays at (5, 30).
    mRoot->DeleteSmartChild(&C("Ref"));
    EXPECT_TRUE(RP().IsDeleted());
    EXPECT_TRUE(RP().GetEntries().empty());
    C("Cond").setVisible(false);
    C("Ref2").setTopLeftPosition(0, 0);
    CallReposition();
    EXPECT_EQ(C("T").getPosition(), juce::Point<int>(5, 30));
}

// The target or a watched component goes before the actions, or the actions first; under
// AddressSanitizer nothing touches a deleted component.
struct TeardownCase
{
    const char* mName;
    const char* mDeleted; // nullptr: the actions go first
};

class RelativeTeardown : public RelativePositionnerTest,
                         public ::testing::WithParamInterface<TeardownCase>
{
};

TEST_P(RelativeTeardown, NothingTouchesADeletedComponent)
{
    ASSERT_TRUE(BuildRelative({}, R"(<condition reference_comp="Ref" direction="top"
                                                if_comp="Cond"/>
                                     <condition reference_comp="Ref2" direction="left"/>)"))
        << Error();
    // Taken before anything is deleted, as the calls below go on using the action after its
    // components are gone. It stays valid until mBuilder is reset.
    RelativePositionner& rp = RP();
    if (GetParam().mDeleted == nullptr)
    {
        // C needs the builder, so the component is fetched first. It outlives the reset because it
        // hangs under mRoot.
        SmartComponent& ref = C("Ref");
        mBuilder.reset();
        // A positioner that had not stopped listening when it was destroyed would be called here.
        ref.setTopLeftPosition(0, 0);
        mRoot->DeleteAllSmartChildren();
        return;
    }
    mRoot->DeleteSmartChild(&C(GetParam().mDeleted));
    // These direct calls reach the action without any watch, so it must know by itself which
    // components are gone.
    rp.Reposition();
    rp.onAllGUILoaded();
    // C throws for a name that is not registered, which would skip the steps below.
    if (mBuilder->FindRegisteredComponent("Ref2") != nullptr)
    {
        C("Ref2").setTopLeftPosition(0, 0);
    }
    mRoot->DeleteAllSmartChildren();
    // By now none of the components is left, while the action still exists.
    rp.Reposition();
    mBuilder.reset();
}

const TeardownCase kTeardowns[] = {
    {"Target", "T"}, {"Reference", "Ref"}, {"Condition", "Cond"}, {"ActionsFirst", nullptr}};

INSTANTIATE_TEST_SUITE_P(Orders, RelativeTeardown, ::testing::ValuesIn(kTeardowns),
                         [](const auto& row) { return std::string(row.param.mName); });

// P1 asks for a gap of 20 (A's height) and P2 for 40 (A's height plus an offset of one B), so no
// position satisfies both. The test passes only if the mutual notifications come to an end.
TEST_F(RelativePositionnerTest, TwoPositionnersOnEachOthersTargetsEnd)
{
    // A above B, B one height below A: each placement moves the other's reference again.
    ASSERT_TRUE(Build(R"(<label title="A" x="0" y="0" w="50" h="20" is-resizing="0"/>
                         <label title="B" x="0" y="100" w="50" h="20" is-resizing="0"/>)",
                      R"(<relative-positionner title="P1" comp="A" reference_comp="B"/>
                         <relative-positionner title="P2" comp="B" reference_comp="A"
                                               direction="bottom" offset="1"/>)"))
        << Error();
    // Whichever placed last holds: A just above B, or B one height below A.
    int gap = C("B").getY() - C("A").getY();
    EXPECT_TRUE(gap == 20 || gap == 40) << gap;
    C("A").setTopLeftPosition(0, 10);
    gap = C("B").getY() - C("A").getY();
    EXPECT_TRUE(gap == 20 || gap == 40) << gap;
}

TEST_F(RelativePositionnerTest, AnOffsetBeyondTheIntRangeIsHeldAtItsEnd)
{
    for (const char* offset : {"1e30", "inf", "-1e30", "nan"})
    {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(BuildRelative(
            std::string(R"(reference_comp="Ref" direction="right" offset=")") + offset + "\""))
            << Error();
        const int x = C("T").getX();
        // A nan offset counts as zero, so T lands at the plain right edge, 10 + 200 = 210.
        if (std::string(offset) == "nan")
        {
            EXPECT_EQ(x, 210);
        }
        else
        {
            // Taken as double because std::abs of the smallest int overflows.
            EXPECT_GT(std::abs(static_cast<double>(x)), 1.0e9) << x;
        }
        EXPECT_EQ(C("T").getY(), 5);
    }
}

// A relative positioner element and the text its refusal gives.
struct RelativeRefusalCase
{
    const char* mName;
    // The whole element, since some rows leave out comp, which BuildRelative would write.
    std::string mElement;
    std::string mExpected;
};

std::ostream& operator<<(std::ostream& out, const RelativeRefusalCase& row)
{
    return out << row.mName;
}

// Two rows mark a border: an entry may lack a reference, but only while it gives neither direction
// nor offset. Directions are compared with their case, so Top is unknown.
const RelativeRefusalCase kRelativeRefusals[] = {
    {"NoComp", R"(<relative-positionner title="RP" reference_comp="Ref"/>)",
     "Attribute (comp) required not defined"},
    {"UnknownComp", R"(<relative-positionner title="RP" comp="Nobody"/>)",
     "Component Nobody not found for Positionner RP"},
    {"UnknownReference", R"(<relative-positionner title="RP" comp="T" reference_comp="Re f"/>)",
     "Component Re f not found for Positionner RP"},
    {"UnknownCondition",
     R"(<relative-positionner title="RP" comp="T"><condition reference_comp="Ref"
        if_comp="Nobody"/></relative-positionner>)",
     "Component Nobody not found for Positionner RP"},
    {"DirectionInCapitals",
     R"(<relative-positionner title="RP" comp="T" reference_comp="Ref" direction="Top"/>)",
     "Direction Top unknown for Positionner RP"},
    {"DirectionWithoutReference", R"(<relative-positionner title="RP" comp="T" direction="top"/>)",
     "reference_comp is mandatory for repositionner RP"},
    {"OffsetWithoutReference",
     R"(<relative-positionner title="RP" comp="T"><condition if_comp="Cond" offset="1"/>
        </relative-positionner>)",
     "reference_comp is mandatory for repositionner RP"},
    {"AdaptSizeThatIsNoBoolean",
     R"(<relative-positionner title="RP" comp="T" reference_comp="Ref" adapt_size="yes"/>)",
     "Invalid argument for attribute adapt_size"},
};

class RelativeRefusal : public RelativePositionnerTest,
                        public ::testing::WithParamInterface<RelativeRefusalCase>
{
};

TEST_P(RelativeRefusal, RefusesWithItsText)
{
    const RelativeRefusalCase& row = GetParam();
    EXPECT_FALSE(Build(kRelativeComponents, row.mElement));
    EXPECT_NE(Error().find(row.mExpected), std::string::npos) << Error();
    // The text for a bad boolean is matched only in part; the other rows must match to the last
    // character.
    if (row.mExpected.find("Invalid") == std::string::npos)
    {
        EXPECT_EQ(Error(), row.mExpected);
    }
    // A refused element must not leave a half-built action in the registry.
    EXPECT_EQ(mBuilder->FindRegisteredAction("RP"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Elements, RelativeRefusal, ::testing::ValuesIn(kRelativeRefusals),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(RelativePositionnerTest, APictureShowsTheTargetBelowTheReference)
{
    ASSERT_TRUE(BuildRelative(R"(reference_comp="Ref" direction="bottom" adapt_size="1")"))
        << Error();
    mRoot->setVisible(true);
    const juce::Image picture = Picture("relative-positionner.png");
    // T now covers (10, 80) to (209, 99). The points test Ref above it, T's left part, and its far
    // corner, which is painted only if the width grew from 100 to 200.
    EXPECT_EQ(picture.getPixelAt(100, 65), juce::Colour(0xFF4040E0));
    EXPECT_EQ(picture.getPixelAt(15, 85), juce::Colour(0xFFE04040));
    EXPECT_EQ(picture.getPixelAt(205, 95), juce::Colour(0xFFE04040));
    EXPECT_NE(picture.getPixelAt(50, 10), juce::Colour(0xFFE04040)) << "gone from (5, 5)";
}
} // namespace
} // namespace Kestavo::UiActionsTest
