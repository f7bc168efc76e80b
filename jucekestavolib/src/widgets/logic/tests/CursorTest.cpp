/*
 * Builds a cursor widget from one XML element and checks its geometry, painting, pointer handling
 * and build errors. Values arrive either from the model through HostSets or from simulated mouse
 * events through Drag; results are read from the bounds of bar, overlay and selector, from painted
 * pixels, or from the model's call log. Without clamping, the bar's centre lies at the value's
 * share of the track, which is the widget's length less its margins; a vertical track runs
 * upwards, a horizontal one to the right. A drag must be finished with mouseUp to close its edit
 * gesture.
 */
#include "widgets/logic/Cursor.h"

#include "LogicBuildFixture.h"
#include "graphics/GLRenderContext.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// Opaque ARGB values. Red is the bar and blue the overlay in each cursor made by BuildCursor;
// black is what the tests expect where neither is painted.
constexpr juce::uint32 kRed = 0xFFFF0000u;
constexpr juce::uint32 kBlue = 0xFF0000FFu;
constexpr juce::uint32 kBlack = 0xFF000000u;

// STEP (7): four items; LEVEL (8): a continuous value; ONE (9): a single item.
class CursorTest : public LogicBuildFixture
{
protected:
    CursorTest()
    {
        // Four items lie at 0, 1/3, 2/3 and 1, which on a 300 pixel track means x = 0, 100, 200
        // and 300.
        mModel.AddParameter(7, "STEP").mItems = {"a", "b", "c", "d"};
        mModel.AddParameter(8, "LEVEL");
        mModel.AddParameter(9, "ONE").mItems = {"only"};
    }

    // A cursor "C" with a red bar and a blue overlay, and the children given.
    Cursor& BuildCursor(const std::string& attributes, const std::string& children = {})
    {
        Build(R"(<cursor title="C" cursor-color="#FFFF0000" upper-overlay-color="#FF0000FF" )" +
              attributes + ">" + children + "</cursor>");
        return Find<Cursor>("C");
    }

    // The host's value reaching the widget through its binding.
    void HostSets(Cursor& cursor, int32_t id, float value)
    {
        // The value is stored first because the widget is told only the id and has to fetch the
        // value itself.
        mModel.Parameter(id).mValue = value;
        cursor.UpdateViewFromModel(id);
    }

    // The model's edits and gestures, without the controllers' creations.
    Strings Calls()
    {
        Strings calls;
        for (const std::string& call : mModel.mCalls)
        {
            // True for entries that do not start with either word, so edits, writes and gesture
            // ends remain in their order.
            if (call.rfind("Create", 0) != 0 && call.rfind("Delete", 0) != 0)
            {
                calls.push_back(call);
            }
        }
        // Emptied on reading, so the next call returns just what came later.
        mModel.mCalls.clear();
        return calls;
    }

    // Presses at one point and moves through the others, each event also carrying the press
    // position. The button stays down: the caller sends mouseUp, and until then the gesture is
    // open and "EndEdit" is not logged.
    void Drag(Cursor& cursor, juce::Point<float> down, const std::vector<juce::Point<float>>& path)
    {
        cursor.mouseDown(EventOn(cursor, down, down));
        for (const juce::Point<float> at : path)
        {
            cursor.mouseDrag(EventOn(cursor, at, down));
        }
    }
};

// The track runs from y = 10 to 100. At value 1 the bar, 5 thick by default, is centred on 10 and
// so covers 7.5 to 12.5; the overlay fills the 90 pixels from the bar's centre down.
TEST_F(CursorTest, AVerticalBarSitsAtTheTopMarginAtOneAndTheOverlayCoversTheTrackBelowIt)
{
    Cursor& cursor = BuildCursor(R"(x="0" y="0" w="20" h="100" param="LEVEL" margin-top="10")");
    HostSets(cursor, 8, 1.0f);
    EXPECT_EQ(cursor.GetBarBounds(), juce::Rectangle<float>(0.0f, 7.5f, 20.0f, 5.0f));
    EXPECT_EQ(cursor.GetOverlayBounds(), juce::Rectangle<float>(0.0f, 10.0f, 20.0f, 90.0f));
    juce::Image image = Paint(cursor);
    EXPECT_EQ(image.getPixelAt(10, 9).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(10, 99).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(10, 3).getARGB(), kBlack);

    HostSets(cursor, 8, 0.0f);
    // At value 0 the centre is on the lower edge, so half of the bar hangs outside the widget and
    // the overlay shrinks to no height.
    EXPECT_EQ(cursor.GetBarBounds(), juce::Rectangle<float>(0.0f, 97.5f, 20.0f, 5.0f));
    EXPECT_EQ(cursor.GetOverlayBounds().getY(), 100.0f);
    EXPECT_EQ(cursor.GetOverlayBounds().getHeight(), 0.0f);
    image = Paint(cursor);
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), kBlack);
    EXPECT_EQ(image.getPixelAt(10, 98).getARGB(), kRed);
}

// The margins leave a track from 20 to 270. A horizontal overlay lies on the high side of the bar,
// so at value 0 it covers all 250 pixels.
TEST_F(CursorTest, AHorizontalOverlayAtZeroCoversTheTrackFromTheLeftMarginToTheRightLimit)
{
    Cursor& cursor =
        BuildCursor(R"(x="0" y="0" w="300" h="20" param="LEVEL" horizontal="1" margin-left="20" )"
                    R"(margin-right="30" cursor-thickness="4")");
    HostSets(cursor, 8, 0.5f); // away from 0 first, so that 0 is a change
    HostSets(cursor, 8, 0.0f);
    EXPECT_EQ(cursor.GetOverlayBounds(), juce::Rectangle<float>(20.0f, 0.0f, 250.0f, 20.0f));
    EXPECT_EQ(cursor.GetBarBounds(), juce::Rectangle<float>(18.0f, 0.0f, 4.0f, 20.0f));
    const juce::Image image = Paint(cursor);
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), kBlack);
    // The bar is centred on 20 and reaches 2 pixels into the margin on its left, which the overlay
    // does not touch.
    EXPECT_EQ(image.getPixelAt(19, 10).getARGB(), kRed);
    EXPECT_EQ(image.getPixelAt(150, 10).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(269, 10).getARGB(), kBlue);
    EXPECT_EQ(image.getPixelAt(280, 10).getARGB(), kBlack);
}

// One value with the centres expected for bar and selector. Clamped, each stays half its own width
// away from the ends: 5 to 95 for the bar and 10 to 90 for the selector. Value 0.03 would put both
// at 3 and so gives 5 and 10.
struct ClampCase
{
    bool mClamp;
    float mValue;
    float mBarCentre;
    int32_t mSelectorCentre;
};

class CursorClampTest : public CursorTest, public ::testing::WithParamInterface<ClampCase>
{
};

// A bar of 5 at scale 2 (10 wide) and a selector 20 wide on a track of 100.
const ClampCase kClampCases[] = {
    {true, 0.0f, 5.0f, 10},     {true, 1.0f, 95.0f, 90}, {true, 0.5f, 50.0f, 50},
    {true, 0.03f, 5.0f, 10},    {false, 0.0f, 0.0f, 0},  {false, 1.0f, 100.0f, 100},
    {false, 0.333f, 33.3f, 33},
};

TEST_P(CursorClampTest, ClampingKeepsBarAndSelectorInsideTheTrackWithTheirOwnSizes)
{
    const ClampCase& row = GetParam();
    Cursor& cursor =
        BuildCursor(std::string(R"(x="0" y="0" w="100" h="30" param="LEVEL" horizontal="true" )") +
                        R"(selector-clamp-to-edges=")" + (row.mClamp ? "1" : "0") + R"(")",
                    R"(<component title="C_CursorSelector" x="0" y="20" w="20" h="10"/>)");
    // The child is taken as the selector through its title, the cursor's own title followed by
    // "_CursorSelector".
    ASSERT_NE(cursor.GetSelector(), nullptr);
    GLRenderContext context;
    // Doubles the default bar thickness from 5 to 10. The context is set before UpdateSizes, which
    // has to run for the new scale to count.
    context.SetRenderScale(2.0f);
    cursor.SetGLContext(&context);
    cursor.UpdateSizes();
    // None of the rows uses 0.7, so the value that follows is a change in each case and the
    // positions are worked out again.
    HostSets(cursor, 8, 0.7f);
    HostSets(cursor, 8, row.mValue);
    EXPECT_NEAR(cursor.GetBarBounds().getCentreX(), row.mBarCentre, 1e-3f);
    EXPECT_EQ(cursor.GetBarBounds().getWidth(), 10.0f);
    EXPECT_EQ(cursor.GetSelector()->getBounds().getCentreX(), row.mSelectorCentre);
    // Across the axis the selector keeps its place from the XML: y = 20 plus half of its height of
    // 10.
    EXPECT_EQ(cursor.GetSelector()->getBounds().getCentreY(), 25);
    // The context is a local while the cursor lives on in the fixture, so the pointer is taken
    // back before the test returns.
    cursor.SetGLContext(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorClampTest, ::testing::ValuesIn(kClampCases));

struct DragCase
{
    const char* mName;
    float mX;
    // The complete log expected for the gesture, in order.
    Strings mCalls;
};

class CursorDragTest : public CursorTest, public ::testing::WithParamInterface<DragCase>
{
};

// With items every 100 pixels, 160 is 40 from item 2 and 60 from item 1, so 2/3 is written.
// Positions beyond the track give its first or last item.
const DragCase kDragCases[] = {
    {"NearestItem", 160.0f, {"BeginEdit 7", "SetValue 7 0.666667 notify", "EndEdit 7"}},
    {"PastTheEnd", 900.0f, {"BeginEdit 7", "SetValue 7 1.000000 notify", "EndEdit 7"}},
    {"PastTheStart", -400.0f, {"BeginEdit 7", "SetValue 7 0.000000 notify", "EndEdit 7"}},
    // 1/3 is the current item: nothing is written inside the gesture.
    {"SameItem", 110.0f, {"BeginEdit 7", "EndEdit 7"}},
};

TEST_P(CursorDragTest, ADragPicksTheNearestItemInsideOneGesture)
{
    const DragCase& row = GetParam();
    Cursor& cursor = BuildCursor(R"(x="0" y="0" w="300" h="20" param="STEP" horizontal="1")");
    // Makes item 1 the current one, so the press at x = 100 lies on it and the SameItem row has
    // nothing to change.
    mModel.Parameter(7).mValue = 1.0f / 3.0f;
    Drag(cursor, {100.0f, 10.0f}, {{row.mX, 10.0f}});
    cursor.mouseUp(EventOn(cursor, {row.mX, 10.0f}, {100.0f, 10.0f}));
    EXPECT_EQ(Calls(), row.mCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorDragTest, ::testing::ValuesIn(kDragCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// The pointer at 40 is still nearest to item 0, which is current; 60 passes the midpoint at 50 and
// writes 1/3; 70 stays on that item; 299 writes 1. Four moves thus give two writes.
TEST_F(CursorTest, EachItemChangeOfADragIsWrittenOnceAndTheBarFollowsTheModel)
{
    Cursor& cursor = BuildCursor(R"(x="0" y="0" w="300" h="20" param="STEP" horizontal="1")");
    Drag(cursor, {0.0f, 10.0f}, {{40.0f, 10.0f}, {60.0f, 10.0f}, {70.0f, 10.0f}, {299.0f, 10.0f}});
    cursor.mouseUp(EventOn(cursor, {299.0f, 10.0f}, {0.0f, 10.0f}));
    EXPECT_EQ(Calls(), (Strings{"BeginEdit 7", "SetValue 7 0.333333 notify",
                                "SetValue 7 1.000000 notify", "EndEdit 7"}));
    EXPECT_EQ(cursor.GetValue(), 1.0f);
    // The bar stands on the item's own position, 300, not under the pointer at 299.
    EXPECT_EQ(cursor.GetBarBounds().getCentreX(), 300.0f);
}

TEST_F(CursorTest, AVerticalCursorWithATopMarginPicksTheItemNearestThePointer)
{
    // Items sit at y = 100 (0), 70 (1/3), 40 (2/3) and 10 (1).
    Cursor& cursor = BuildCursor(R"(x="0" y="0" w="20" h="100" param="STEP" margin-top="10")");
    // The press at 90 is nearest to the item at 100, the current one. The moves then come within 4
    // pixels of the items at 40, 10 and 70, in that order.
    Drag(cursor, {10.0f, 90.0f}, {{10.0f, 44.0f}, {10.0f, 14.0f}, {10.0f, 74.0f}});
    cursor.mouseUp(EventOn(cursor, {10.0f, 74.0f}, {10.0f, 90.0f}));
    EXPECT_EQ(Calls(),
              (Strings{"BeginEdit 7", "SetValue 7 0.666667 notify", "SetValue 7 1.000000 notify",
                       "SetValue 7 0.333333 notify", "EndEdit 7"}));
}

// Four setups that leave nothing to choose: a single item, a value without items, margins that use
// up the whole 300 pixels, and margins that exceed them by 50. The last two guard the division by
// the track's length.
TEST_F(CursorTest, ParametersWithoutTwoItemsAndTracksShorterThanTheirMarginsNeverWrite)
{
    for (const char* attributes :
         {R"(x="0" y="0" w="300" h="20" param="ONE" horizontal="1")",
          R"(x="0" y="0" w="300" h="20" param="LEVEL" horizontal="1")",
          R"(x="0" y="0" w="300" h="20" param="STEP" horizontal="1" margin-left="200" )"
          R"(margin-right="100")",
          R"(x="0" y="0" w="300" h="20" param="STEP" horizontal="1" margin-left="250" )"
          R"(margin-right="100")"})
    {
        SCOPED_TRACE(attributes);
        Cursor& cursor = BuildCursor(attributes);
        Drag(cursor, {10.0f, 10.0f}, {{150.0f, 10.0f}, {290.0f, 10.0f}});
        for (const std::string& call : Calls())
        {
            // Looks for writes only, as the gesture itself may still be logged.
            EXPECT_EQ(call.rfind("SetValue", 0), std::string::npos) << call;
        }
        cursor.mouseUp(EventOn(cursor, {290.0f, 10.0f}, {10.0f, 10.0f}));
    }
}

// The second half counts repaints in a real window, so it needs a display. The cursor stands at 0
// when the counting starts.
TEST_F(CursorTest, ModelValuesAreClampedAndAnUnchangedValueDoesNotRepaint)
{
    Cursor& cursor = BuildCursor(R"(x="0" y="0" w="20" h="100" param="LEVEL")");
    HostSets(cursor, 8, 1.5f);
    EXPECT_EQ(cursor.GetValue(), 1.0f);
    HostSets(cursor, 8, -0.2f);
    EXPECT_EQ(cursor.GetValue(), 0.0f);

    // A repaint of the cursor repaints what lies beneath it on the window.
    struct PaintCounter : juce::Component
    {
        void paint(juce::Graphics&) override { ++mPaints; }

        int mPaints = 0;
    } beneath;

    beneath.setBounds(cursor.getBounds());
    mRoot.addAndMakeVisible(beneath);
    beneath.toBack();
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    // The window's first paints come as the X server maps and exposes it, late on a loaded
    // machine: they are waited for until a round passes without one, so that none counts as a
    // repaint of the first value below.
    for (int i = 0; i < 1000 && beneath.mPaints == 0; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        mRoot.getPeer()->performAnyPendingRepaintsNow();
    }
    for (int round = 0; round < 100 && beneath.mPaints > 0; ++round)
    {
        beneath.mPaints = 0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
        mRoot.getPeer()->performAnyPendingRepaintsNow();
    }
    ASSERT_EQ(beneath.mPaints, 0) << "the window kept painting";
    // Each value is compared with the one before it. 7.0 is clamped to 1 and repaints; the 1.0
    // after it does not, which shows that the comparison uses the clamped value.
    for (const auto& [value, repaints] :
         {std::pair{0.0f, false}, std::pair{0.5f, true}, std::pair{0.5f, false},
          std::pair{7.0f, true}, std::pair{1.0f, false}})
    {
        beneath.mPaints = 0;
        HostSets(cursor, 8, value);
        // Paints of the window are asynchronous; the loop also ends a shared-memory paint
        // that holds the next one back.
        for (int i = 0; i < 3; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            mRoot.getPeer()->performAnyPendingRepaintsNow();
        }
        EXPECT_EQ(beneath.mPaints > 0, repaints) << value;
    }
    // The counter is a local and mRoot belongs to the fixture, so it is taken out of the root
    // before the test returns.
    mRoot.removeFromDesktop();
    mRoot.removeChildComponent(&beneath);
}

TEST_F(CursorTest, TheBarShowsTheParametersValueOnceBuilt)
{
    // Set before the build and without HostSets, so the widget has to read the value by itself
    // while it is built.
    mModel.Parameter(7).mValue = 2.0f / 3.0f;
    Cursor& cursor =
        BuildCursor(R"(x="0" y="0" w="300" h="20" param="STEP" horizontal="1")",
                    R"(<component title="C_CursorSelector" x="0" y="0" w="20" h="10"/>)");
    EXPECT_FLOAT_EQ(cursor.GetBarBounds().getCentreX(), 200.0f);
    EXPECT_EQ(cursor.GetSelector()->getBounds().getCentreX(), 200);
}

// The area is the rectangle around both parts, so it includes points that neither covers: (41, 5)
// is left of the bar and above the selector, yet it hits. The right edge is outside, so x = 60
// misses.
TEST_F(CursorTest, TheHitAreaIsTheUnionOfBarAndSelector)
{
    Cursor& cursor =
        BuildCursor(R"(x="0" y="0" w="100" h="40" param="LEVEL" horizontal="1")",
                    R"(<component title="C_CursorSelector" x="0" y="30" w="20" h="10"/>)");
    HostSets(cursor, 8, 0.5f); // bar 47.5 .. 52.5 over the height, selector 40 .. 60 at 30 .. 40
    EXPECT_EQ(cursor.GetHitArea(), juce::Rectangle<float>(40.0f, 0.0f, 20.0f, 40.0f));
    EXPECT_TRUE(cursor.hitTest(50, 5));
    EXPECT_TRUE(cursor.hitTest(41, 5));
    EXPECT_FALSE(cursor.hitTest(39, 5));
    EXPECT_FALSE(cursor.hitTest(60, 35));
    mRoot.setVisible(true);
    // A miss lets the pointer through to the root, so controls beneath the empty part of a cursor
    // stay reachable.
    EXPECT_EQ(mRoot.getComponentAt(10, 10), &mRoot);
    EXPECT_EQ(mRoot.getComponentAt(48, 10), &cursor);
}

// Both the cursor and its selector must pass on the pointer's exit, and an exit hides the selector
// only if the new position lies outside the hit area they share.
TEST_F(CursorTest, AHoverOnlySelectorShowsWhileThePointerIsOverTheHitArea)
{
    Cursor& cursor = BuildCursor(
        R"(x="0" y="0" w="100" h="40" param="LEVEL" horizontal="1" selector-hover-only="1")",
        R"(<component title="C_CursorSelector" x="0" y="30" w="20" h="10"/>)");
    HostSets(cursor, 8, 0.5f);
    SmartComponent& selector = *cursor.GetSelector();
    EXPECT_FALSE(selector.isVisible());
    cursor.mouseEnter(EventOn(cursor, {50.0f, 5.0f}, {50.0f, 5.0f}));
    EXPECT_TRUE(selector.isVisible());
    EXPECT_EQ(cursor.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    // Leaving the bar for the selector keeps it.
    cursor.mouseExit(EventOn(cursor, {50.0f, 35.0f}, {50.0f, 35.0f}));
    EXPECT_TRUE(selector.isVisible());
    // The point is in the selector's own coordinates. Its left edge is at 40 and its top at 30, so
    // this is (65, 35) in the cursor, to the right of the hit area that ends at 60.
    selector.mouseExit(EventOn(selector, {25.0f, 5.0f}, {25.0f, 5.0f}));
    EXPECT_FALSE(selector.isVisible());
    EXPECT_EQ(cursor.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(CursorTest, DraggingTheSelectorPicksItemsInTheCursorsCoordinates)
{
    Cursor& cursor =
        BuildCursor(R"(x="0" y="0" w="300" h="40" param="STEP" horizontal="1")",
                    R"(<component title="C_CursorSelector" x="0" y="30" w="20" h="10"/>)");
    SmartComponent& selector = *cursor.GetSelector();
    EXPECT_EQ(selector.getBounds().getCentreX(), 0);
    selector.mouseDown(EventOn(selector, {10.0f, 5.0f}, {10.0f, 5.0f}));
    // The selector's left is -10 at value 0: 170 in it is 160 in the cursor, item 2 of 0 .. 3.
    selector.mouseDrag(EventOn(selector, {170.0f, 5.0f}, {10.0f, 5.0f}));
    selector.mouseUp(EventOn(selector, {170.0f, 5.0f}, {10.0f, 5.0f}));
    EXPECT_EQ(Calls(), (Strings{"BeginEdit 7", "SetValue 7 0.666667 notify", "EndEdit 7"}));
    // The model's new value has moved the selector onto its item, 2/3 of 300, and not to the
    // pointer at 160.
    EXPECT_EQ(selector.getBounds().getCentreX(), 200);
}

// The drag chooses the item at x = 200 and wanders to y = 33, but the pointer is put back at y =
// 12, where it was pressed.
TEST_F(CursorTest, ReleasingPutsThePointerOnTheBarsCentreLineAtThePressAcrossTheAxis)
{
    Cursor& cursor = BuildCursor(R"(x="40" y="30" w="300" h="40" param="STEP" horizontal="1")");
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    // Gives the window time to appear, since the check needs real screen coordinates.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    Drag(cursor, {10.0f, 12.0f}, {{160.0f, 33.0f}});
    cursor.mouseUp(EventOn(cursor, {160.0f, 33.0f}, {10.0f, 12.0f}));
    // The move of the pointer goes through the window system, so events are handled before its
    // position is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const juce::Point<int> expected = cursor.localPointToGlobal(juce::Point<int>(200, 12));
    EXPECT_EQ(juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt(),
              expected);
    mRoot.removeFromDesktop();
}

struct MarginCase
{
    const char* mAttributes;
    // Empty means that the build must succeed, "*" that it must fail with whatever text, and
    // anything else is the start of the expected error.
    std::string mError;
};

class CursorMarginTest : public CursorTest, public ::testing::WithParamInterface<MarginCase>
{
};

// A margin across the drag direction is refused when it is above 0; the rows with -2 and 0 build
// without an error.
const MarginCase kMarginCases[] = {
    {R"(horizontal="1" margin-top="2")", "C: you cannot use margin-top or margin-bottom attr if "
                                         "cursor drag direction is horizontal"},
    {R"(horizontal="1" margin-bottom="1")", "C: you cannot use margin-top or margin-bottom attr "
                                            "if cursor drag direction is horizontal"},
    {R"(horizontal="1" margin-top="-2")", ""},
    {R"(margin-left="3")", "C: you cannot use margin-left or margin-right attr if cursor drag "
                           "direction is vertical"},
    {R"(margin-right="0")", ""},
    {R"(cursor-color="nocolour")", "Attribute color malformed nocolour"},
    {R"(cursor-thickness="3 +")", "*"},
};

TEST_P(CursorMarginTest, MarginsAcrossTheAxisStopTheBuild)
{
    const MarginCase& row = GetParam();
    const std::string error =
        BuildError(std::string(R"(<cursor title="C" x="0" y="0" w="100" h="20" param="LEVEL" )") +
                   row.mAttributes + "/>");
    if (row.mError == "*")
    {
        EXPECT_FALSE(error.empty());
    }
    else
    {
        // Compares as many characters as the row gives. For an empty row this would match any
        // text, so the next check also demands that both are empty or neither is.
        EXPECT_EQ(error.substr(0, row.mError.size()), row.mError);
        EXPECT_EQ(error.empty(), row.mError.empty()) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorMarginTest, ::testing::ValuesIn(kMarginCases));
} // namespace
} // namespace Kestavo::LogicWidgetsTest
