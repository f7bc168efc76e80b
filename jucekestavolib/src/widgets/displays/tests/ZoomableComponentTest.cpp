/*
 * Drives a zoomable frame built from inline XML through wheel, drag, click, slot and timer input,
 * and compares the resulting view position, content bounds, bars and headers with worked numbers.
 * Unless a test says otherwise the frame is 400 x 300 and its content 1200 x 600, so the view can
 * travel 800 across and 300 down, and the content's position is the negated view position. Signals
 * and slots are reached by name through the registry, as a GUI description would reach them. Tests
 * of delayed behaviour dispatch messages until a condition holds, and tables of rows cover the
 * wheel, the bars and the stretching.
 */
#include "CException.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "TestPictures.h"
#include "ZoomableTestSupport.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ZoomableTest;
using JuceKestavoLib::KestavoViewport;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;

namespace
{
// Adds access to the component's signals and slots by name to the shared fixture, and a record of
// what the scrolling signal sent.
class ZoomableComponentTest : public ZoomableFixture
{
protected:
    // The registry hands the signal out as a boost::any, and any_cast needs the exact pointer
    // type: a signal with another signature throws here instead of connecting. The ASSERT leaves
    // only this helper, so a test goes on after a failed lookup.
    void Connect(ZoomableComponent& zoomable)
    {
        RegistryEntry entry;
        ASSERT_TRUE(zoomable.GetSignal("IsScrolling", entry));
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
            ->connect([this](int value) { mScrolling.push_back(value); });
    }

    // Signature is named by the caller and has to be the one the slot was registered with, since
    // any_cast does not convert between std::function types. The argument types are deduced, and
    // the arguments convert when the function is called.
    template <class Signature, class... Args>
    void CallSlot(ZoomableComponent& zoomable, const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(zoomable.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // The values of IsScrolling in the order they came: a 1 for a move of the view, a 0 once the
    // scrolling has ended.
    std::vector<int> mScrolling;
};

// One wheel event over a viewport and where it went.
struct WheelCase
{
    // Shown by SCOPED_TRACE, so that a failure names its row.
    const char* mName;
    const char* mAttributes;
    // The view position before the event, with room to move in the row's direction except where
    // the row is about an end.
    juce::Point<int> mStart;
    float mDeltaX;
    float mDeltaY;
    juce::ModifierKeys mMods;
    juce::Point<int> mViewDelta; // in units of the single steps times 14
    // When false the parent must receive no event at all, and the two deltas below are not looked
    // at.
    bool mReachesParent;
    float mParentDeltaX;
    float mParentDeltaY;
};

// The two attribute sets leave one axis each to the wheel. In the second, the vertical axis has no
// bar and scroll-without-bar="false" keeps it from scrolling.
constexpr const char* kVerticalOnly = R"(show-scrollbar="vertical" scroll-x-on-drag="false")";
constexpr const char* kHorizontalOnly = R"(show-scrollbar="horizontal" scroll-without-bar="false")";

// An axis that scrolls uses up its delta, even at its end: "vertical at the top" moves nothing and
// still tells the parent nothing. Ctrl and Alt leave the whole event to the parent. Shift turns
// the vertical delta into a horizontal move. In "horizontal-only, both deltas" the 0.5 moves the
// view left, and the parent gets the event with deltaX set to 0 and deltaY still 1.
const WheelCase kWheelCases[] = {
    {"vertical up", kVerticalOnly, {0, 300}, 0.0f, 1.0f, {}, {0, -1}, false, 0.0f, 0.0f},
    {"vertical at the top", kVerticalOnly, {0, 0}, 0.0f, 1.0f, {}, {0, 0}, false, 0.0f, 0.0f},
    {"vertical with ctrl",
     kVerticalOnly,
     {0, 300},
     0.0f,
     1.0f,
     juce::ModifierKeys::ctrlModifier,
     {0, 0},
     true,
     0.0f,
     1.0f},
    {"vertical with alt",
     kVerticalOnly,
     {0, 300},
     0.5f,
     -1.0f,
     juce::ModifierKeys::altModifier,
     {0, 0},
     true,
     0.5f,
     -1.0f},
    {"horizontal-only, vertical wheel",
     kHorizontalOnly,
     {400, 0},
     0.0f,
     1.0f,
     {},
     {0, 0},
     true,
     0.0f,
     1.0f},
    {"horizontal-only with shift",
     kHorizontalOnly,
     {400, 0},
     0.0f,
     1.0f,
     juce::ModifierKeys::shiftModifier,
     {-1, 0},
     false,
     0.0f,
     0.0f},
    {"horizontal-only, both deltas",
     kHorizontalOnly,
     {400, 0},
     0.5f,
     1.0f,
     {},
     {-1, 0},
     true,
     0.0f,
     1.0f},
    {"both axes, both deltas", "", {400, 200}, -0.5f, 0.5f, {}, {1, -1}, false, 0.0f, 0.0f},
};

class WheelTest : public ZoomableComponentTest, public ::testing::WithParamInterface<WheelCase>
{
};
} // namespace

TEST_P(WheelTest, UsesTheAxesItCanScrollAndHandsTheRestToTheParent)
{
    const WheelCase& row = GetParam();
    SCOPED_TRACE(row.mName);
    ZoomableComponent& zoomable = Build(row.mAttributes);
    KestavoViewport& viewport = zoomable.GetViewport();
    viewport.setViewPosition(row.mStart);
    // Read back rather than taken from the row, because the viewport may limit the position it is
    // given.
    const juce::Point<int> start = viewport.getViewPosition();
    // The braces zero the fields that the row does not set, such as the reversed and inertial
    // flags.
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = row.mDeltaX;
    wheel.deltaY = row.mDeltaY;
    viewport.mouseWheelMove(MouseAt(viewport, {100.0f, 80.0f}, row.mMods), wheel);

    // The distance is 14 single steps for a delta of 1, cut to whole pixels. With a single step of
    // 16, a delta of 1 gives 224 pixels and a delta of 0.5 gives 112. The sign comes from the
    // row's mViewDelta.
    const auto step = [](float delta, int single)
    { return static_cast<int>(14.0 * single * std::abs(delta)); };
    // With Shift the horizontal distance comes from deltaY. Both axes are measured with the
    // vertical bar's single step.
    const int stepX = step(row.mMods.isShiftDown() ? row.mDeltaY : row.mDeltaX,
                           static_cast<int>(viewport.getVerticalScrollBar().getSingleStepSize()));
    const int stepY =
        step(row.mDeltaY, static_cast<int>(viewport.getVerticalScrollBar().getSingleStepSize()));
    juce::Point<int> expected(start.x + row.mViewDelta.x * stepX,
                              start.y + row.mViewDelta.y * stepY);
    // The view stops at 0. From a start of 300 this matters once the single step exceeds 21, as 14
    // * 22 = 308.
    expected.x = std::max(0, expected.x);
    expected.y = std::max(0, expected.y);
    EXPECT_EQ(viewport.getViewPosition(), expected);
    // An ASSERT, because the checks below index the first recorded event.
    ASSERT_EQ(mRoot.mWheels.size(), row.mReachesParent ? 1u : 0u);
    if (row.mReachesParent)
    {
        EXPECT_EQ(mRoot.mWheels[0].deltaX, row.mParentDeltaX);
        EXPECT_EQ(mRoot.mWheels[0].deltaY, row.mParentDeltaY);
        EXPECT_EQ(mRoot.mWheelPositions[0], juce::Point<int>(100, 80)) << "in the root's space";
    }
}

INSTANTIATE_TEST_SUITE_P(Wheel, WheelTest, ::testing::ValuesIn(kWheelCases));

// 14 * 0.001 times the single step stays under one pixel for any single step up to 71 and would be
// cut to 0. The view has to move by one pixel all the same, in the direction of the delta: a
// negative one goes down, from 100 to 101.
TEST_F(ZoomableComponentTest, ATinyWheelDeltaStillMovesOnePixel)
{
    ZoomableComponent& zoomable = Build(kVerticalOnly);
    zoomable.GetViewport().setViewPosition(0, 100);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.001f;
    zoomable.GetViewport().mouseWheelMove(MouseAt(zoomable.GetViewport(), {5.0f, 5.0f}), wheel);
    EXPECT_EQ(zoomable.GetViewport().getViewPositionY(), 101);
}

namespace
{
// The value of show-scrollbar and the bars that must follow from it.
struct BarsCase
{
    const char* mAttributes;
    bool mVertical;
    bool mHorizontal;
};

// Without the attribute both bars are on, and "0" means the same as "false".
const BarsCase kBarsCases[] = {
    {"", true, true},
    {R"(show-scrollbar="vertical")", true, false},
    {R"(show-scrollbar="horizontal")", false, true},
    {R"(show-scrollbar="false")", false, false},
    {R"(show-scrollbar="true")", true, true},
    {R"(show-scrollbar="0")", false, false},
};

class BarsTest : public ZoomableComponentTest, public ::testing::WithParamInterface<BarsCase>
{
};
} // namespace

TEST_P(BarsTest, ShowScrollbarChoosesTheBars)
{
    const BarsCase& row = GetParam();
    SCOPED_TRACE(row.mAttributes);
    ZoomableComponent& zoomable = Build(row.mAttributes);
    KestavoViewport& viewport = zoomable.GetViewport();
    // These two read the setting; the two further down read whether the bar component is really
    // visible.
    EXPECT_EQ(viewport.isVerticalScrollBarShown(), row.mVertical);
    EXPECT_EQ(viewport.isHorizontalScrollBarShown(), row.mHorizontal);
    // The content is larger than the frame both ways: a bar shown is a bar on screen.
    EXPECT_EQ(viewport.getVerticalScrollBar().isVisible(), row.mVertical);
    EXPECT_EQ(viewport.getHorizontalScrollBar().isVisible(), row.mHorizontal);
}

INSTANTIATE_TEST_SUITE_P(Bars, BarsTest, ::testing::ValuesIn(kBarsCases));

// 0 stands for "use the look and feel's width". It is resolved for the viewport only, and the
// getter still answers the 0 that was set.
TEST_F(ZoomableComponentTest, ScrollBarWidthZeroTakesTheLookAndFeelsThickness)
{
    ZoomableComponent& zoomable = Build(R"(scrollbar-width="0")");
    EXPECT_EQ(zoomable.GetViewport().getScrollBarThickness(),
              zoomable.getLookAndFeel().getDefaultScrollbarWidth());
    EXPECT_EQ(zoomable.GetScrollBarWidth(), 0) << "the design width stored is 0";

    zoomable.SetScrollBarWidth(12);
    EXPECT_EQ(zoomable.GetViewport().getScrollBarThickness(), 12);
    EXPECT_EQ(zoomable.GetScrollBarWidth(), 12);
    // One pixel wider, because JUCE does not lay a component out again when its size is unchanged.
    zoomable.setSize(401, 300);
    EXPECT_EQ(zoomable.GetViewport().getVerticalScrollBar().getWidth(), 12) << "kept on layout";
}

// The total is the base class's table plus 8, so an attribute added to or taken from the component
// changes the number here, and a new name belongs in the list below.
TEST_F(ZoomableComponentTest, AttributeTableHoldsEightEntriesOverTheSmartComponents)
{
    ZoomableComponent& zoomable = Build("");
    const auto& list = zoomable.GetAttributeList();
    EXPECT_EQ(list.Size(), SmartComponent::GetClassAttributeList().Size() + 8);
    for (const char* name :
         {"scrollbar-width", "scrollbar-color", "scrollbar-bg-color", "zooming", "stretch-width",
          "adapt-to-children-height", "adapt-to-children-width", "scroll-x-on-drag"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
    // The thumb colour when scrollbar-color is not given.
    EXPECT_EQ(
        zoomable.GetViewport().getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId),
        juce::Colour(0xff6b6b6fu));
}

// A header at the top takes its height from the vertical bar: the bar starts at 30 and keeps 300 -
// 30 = 270 pixels, against the right edge of the frame.
TEST_F(ZoomableComponentTest, TopHeaderShortensTheVerticalBarsSpan)
{
    ZoomableComponent& zoomable =
        Build(R"(show-scrollbar="vertical")",
              R"(<zoomableheader title="Top" x="0" y="0" w="1200" h="30" fixed-edge="top"/>)");
    const juce::Rectangle<int> bar = zoomable.GetViewport().getVerticalScrollBar().getBounds();
    EXPECT_EQ(bar.getY(), 30);
    EXPECT_EQ(bar.getHeight(), 270);
    EXPECT_EQ(bar.getX(), 400 - zoomable.GetViewport().getScrollBarThickness());
    // Still there after the viewport lays its bars out again.
    zoomable.GetViewport().setViewPosition(100, 100);
    // A height of 299 forces a new layout and leaves 299 - 30 = 269 for the bar. A header offset
    // applied only once, at creation, would be lost here.
    zoomable.setSize(400, 299);
    EXPECT_EQ(zoomable.GetViewport().getVerticalScrollBar().getY(), 30);
    EXPECT_EQ(zoomable.GetViewport().getVerticalScrollBar().getHeight(), 269);
}

// A top header follows the view's x and holds its y, and a left header does the opposite. Each is
// moved by the negated view position, so a view at (150, 70) puts them at (-150, 0) and (0, -70).
TEST_F(ZoomableComponentTest, HeadersFollowTheScrollingAlongOneAxis)
{
    ZoomableComponent& zoomable =
        Build("", R"(<zoomableheader title="Top" x="0" y="0" w="1200" h="30" fixed-edge="top"
                                     bg-color="#FF202020"/>
                     <zoomableheader title="Left" x="0" y="0" w="40" h="600" fixed-edge="left"
                                     bg-color="#FF808080"/>)");
    SmartComponent& top = Find("Top");
    SmartComponent& left = Find("Left");
    // The header is written as a child of the zoomable but ends up inside the viewport, next to
    // the content it has to cover.
    EXPECT_EQ(top.getParentComponent(), &zoomable.GetViewport());
    EXPECT_TRUE(top.isVisible());
    zoomable.GetViewport().setViewPosition(150, 0);
    EXPECT_EQ(top.getBounds(), juce::Rectangle<int>(-150, 0, 1200, 30));
    EXPECT_EQ(left.getBounds(), juce::Rectangle<int>(0, 0, 40, 600));
    zoomable.GetViewport().setViewPosition(150, 70);
    EXPECT_EQ(top.getBounds(), juce::Rectangle<int>(-150, 0, 1200, 30)) << "stays at the top";
    EXPECT_EQ(left.getBounds(), juce::Rectangle<int>(0, -70, 40, 600));

    // The look: the header bands over the stripes, the stripes scrolled by 150.
    const juce::Image picture = mRoot.createComponentSnapshot({0, 0, 400, 300}, true, 1.0f);
    juce::PNGImageFormat png;
    juce::File shot =
        juce::File(Kestavo::TestSupport::TestPicture("zoomable_headers.png").string());
    // The stream would append to a picture left by an earlier run.
    shot.deleteFile();
    juce::FileOutputStream out(shot);
    png.writeImageToStream(picture, out);
    EXPECT_EQ(picture.getPixelAt(200, 10), juce::Colour(0xFF202020u)) << "top header";
    EXPECT_EQ(picture.getPixelAt(10, 200), juce::Colour(0xFF808080u)) << "left header";
    // The snapshot's x plus the scroll of 150 gives the content's x, which picks the expected
    // stripe.
    EXPECT_EQ(picture.getPixelAt(100, 200), kStripes[1]) << "content x 250";
    EXPECT_EQ(picture.getPixelAt(300, 200), kStripes[2]) << "content x 450";
}

// Covers a header under the wrong parent, one with an unknown edge and one without an edge. The
// first raises a std::runtime_error with a fixed text, the other two a CException.
TEST_F(ZoomableComponentTest, HeaderFailures)
{
    EXPECT_THROW(
        {
            try
            {
                mBuilder->Build(R"(<gui><component title="P" x="0" y="0" w="100" h="100">
                    <zoomableheader title="H" x="0" y="0" w="10" h="10" fixed-edge="top"/>
                    </component></gui>)");
            }
            catch (const std::runtime_error& error)
            {
                // The text is checked in the inner handler, and the exception is thrown on so that
                // EXPECT_THROW can check its type.
                EXPECT_STREQ(error.what(),
                             "Parent of ZoomableHeader should be a ZoomableComponent");
                throw;
            }
        },
        std::runtime_error);
    const std::pair<const char*, const char*> refusals[] = {
        {R"(fixed-edge="middle")",
         "H : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", "
         "\"left\", \"right\"."},
        {"", "H : A zoomable header must have fixed-edge attribute."},
    };
    for (const auto& [attributes, message] : refusals)
    {
        SCOPED_TRACE(message);
        // Each row starts from Reset, because the build before it was broken off by an exception.
        Reset();
        try
        {
            Build("", std::string("<zoomableheader title=\"H\" x=\"0\" y=\"0\" w=\"10\" "
                                  "h=\"10\" ") +
                          attributes + "/>");
            // Without this a build that succeeds would pass unnoticed, as the checks are all in
            // the handler.
            ADD_FAILURE() << "built";
        }
        catch (const CException& error)
        {
            // A search, not a comparison: the exception's text may hold more than the message.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Three descriptions that must not build: a deprecated attribute, adaptation to both width and
// height, and an attached_comp that names no component.
TEST_F(ZoomableComponentTest, CreationRefusals)
{
    // The second row writes its flags as "1" and as "true", so both spellings have to count as set
    // for the conflict to be found.
    const std::pair<std::string, std::string> refusals[] = {
        {R"(controller_comp="X")", "Zoomable Z uses deprecated attribute controller_comp"},
        {R"(adapt-to-children-height="1" adapt-to-children-width="true")",
         "Z : A zoomable comp can't adapt to children both width and height."},
    };
    for (const auto& [attributes, message] : refusals)
    {
        SCOPED_TRACE(message);
        Reset();
        try
        {
            Build(attributes);
            ADD_FAILURE() << "built";
        }
        catch (const CException& error)
        {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    Reset();
    try
    {
        // The whole element is written out so that attached_comp can name something absent. The
        // child called Content does not stand in for it.
        mBuilder->Build(R"(<gui><zoomablecomponent title="Y" x="0" y="0" w="400" h="300"
                          attached_comp="Nowhere"><component title="Content" x="0" y="0" w="9" h="9"/>
                          </zoomablecomponent></gui>)");
        ADD_FAILURE() << "built";
    }
    catch (const CException& error)
    {
        EXPECT_NE(
            std::string(error.what()).find("ZoomableComponent Y : undefined attached_comp Nowhere"),
            std::string::npos)
            << error.what();
    }
}

// The viewport takes the child index of the content it swallows, which keeps the drawing order of
// the siblings. The third argument of Build comes before the second in that order: Below is 0, the
// viewport 1 and Above 2.
TEST_F(ZoomableComponentTest, TheAttachedComponentMovesIntoTheViewportAtItsPlace)
{
    ZoomableComponent& zoomable =
        Build(R"(default-scroll-x="100" default-scroll-y="50")",
              R"(<component title="Above" x="0" y="0" w="10" h="10"/>)",
              R"(<component title="Below" x="0" y="0" w="10" h="10"/>)" + StripedContent());
    EXPECT_EQ(zoomable.GetAttached(), &Content());
    EXPECT_EQ(zoomable.GetViewport().getViewedComponent(), &Content());
    EXPECT_EQ(zoomable.getIndexOfChildComponent(&zoomable.GetViewport()), 1) << "between";
    EXPECT_EQ(zoomable.getIndexOfChildComponent(&Find("Above")), 2);
    // Given as attributes, the scroll has to be applied after the content is in the viewport;
    // before that there is nothing to scroll.
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(100, 50))
        << "the default scroll";
}

TEST_F(ZoomableComponentTest, SlotsScrollToTheEnds)
{
    ZoomableComponent& zoomable = Build(R"(show-scrollbar="vertical")");
    KestavoViewport& viewport = zoomable.GetViewport();
    viewport.setViewPosition(300, 100);
    // Proportions outside 0 to 1 are limited, so -0.5 means the left end and 2.0 the bottom end.
    CallSlot<void(double, double)>(zoomable, "ScrollToProportion", -0.5, 2.0);
    EXPECT_EQ(viewport.getViewPositionX(), 0) << "left end";
    EXPECT_EQ(viewport.getViewPositionY(), 600 - viewport.getViewHeight()) << "bottom end";
    CallSlot<void()>(zoomable, "ScrollToTopLeft");
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));
    CallSlot<void()>(zoomable, "ScrollToBottomRight");
    // The far corner is the content less the frame: 1200 - 400 = 800 and 600 - 300 = 300.
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(800, 300));
    // The proportions run from 0 at the top left to -1 at the far end, with the sign of the
    // content's position.
    EXPECT_FLOAT_EQ(zoomable.GetScrollProportionX(), -1.0f);
    EXPECT_FLOAT_EQ(zoomable.GetScrollProportionY(), -1.0f);
}

// Each move sends 1 at once and starts the wait for the closing 0 again. The 0 comes once, 500 ms
// after the last move.
TEST_F(ZoomableComponentTest, IsScrollingEndsHalfASecondAfterTheLastMove)
{
    ZoomableComponent& zoomable = Build("");
    Connect(zoomable);
    // Called directly with an area of 400 x 300, which must not count as scrolling.
    zoomable.VisibleAreaChanged({0, 0, 400, 300});
    EXPECT_TRUE(mScrolling.empty()) << "an area of the frame's own size";

    zoomable.GetViewport().setViewPosition(10, 0);
    EXPECT_EQ(mScrolling, std::vector<int>({1}));
    // Shorter than the 500 ms wait, so the second move falls within it. If that move did not
    // restart the wait, the 0 would follow it after about 200 ms and fail the 400 ms bound below.
    Pump(300);
    zoomable.GetViewport().setViewPosition(20, 0);
    // JUCE's timer thread may run a timer up to one of its own ticks early.
    const juce::uint32 lastMove = juce::Time::getMillisecondCounter();
    EXPECT_EQ(mScrolling, std::vector<int>({1, 1}));
    ASSERT_TRUE(PumpUntil([this] { return mScrolling.size() == 3; }));
    EXPECT_GE(juce::Time::getMillisecondCounter() - lastMove, 400u)
        << "0 only 500 ms after the last move";
    EXPECT_EQ(mScrolling, std::vector<int>({1, 1, 0}));
    EXPECT_FALSE(zoomable.IsScrolling());
    // Longer than one full wait, so a timer that kept running would add a second 0.
    Pump(600);
    EXPECT_EQ(mScrolling, std::vector<int>({1, 1, 0})) << "a single 0";
}

// The titles h_zoom_in and h_zoom_out make plain buttons into zoom controls: the zoomable listens
// to them and zooms its content horizontally, never below the frame's width.
TEST_F(ZoomableComponentTest, ZoomButtonsScaleTheContentAroundTheClick)
{
    ZoomableComponent& zoomable =
        Build("", R"(<button title="h_zoom_in" x="360" y="10" w="20" h="20" bg-color="#FFF0F0F0"/>
                     <button title="h_zoom_out" x="330" y="10" w="20" h="20" bg-color="#FFF0F0F0"/>)");
    SmartComponent& zoomIn = Find("h_zoom_in");
    SmartComponent& zoomOut = Find("h_zoom_out");
    // The buttons lie over the content, so they need a higher child index than the viewport to be
    // drawn above it and to receive the clicks.
    EXPECT_GT(zoomable.getIndexOfChildComponent(&zoomIn),
              zoomable.getIndexOfChildComponent(&zoomable.GetViewport()))
        << "brought to the front";
    EXPECT_EQ(zoomIn.GetListeners().count(&zoomable), 1u);
    EXPECT_GT(zoomable.getIndexOfChildComponent(&zoomOut),
              zoomable.getIndexOfChildComponent(&zoomable.GetViewport()));

    // Puts the content's x at -100, so that the anchor formula below has an offset to work on.
    zoomable.GetViewport().setViewPosition(100, 0);
    EXPECT_TRUE(zoomIn.isEnabled());
    zoomIn.mouseDown(MouseAt(zoomIn, {10.0f, 5.0f}));
    zoomIn.mouseUp(MouseAt(zoomIn, {10.0f, 5.0f}));
    // Cut to whole pixels in the same way as the component does it: 1200 * 1.1 gives 1320.
    const int width = static_cast<int>(1200 * 1.1f);
    EXPECT_EQ(Content().getWidth(), width);
    // x = x - (int)((anchor - x) * (factor - 1)) with the anchor at the click's x.
    EXPECT_EQ(Content().getX(), -100 - static_cast<int>((10 - -100) * (1.1f - 1.0f)));
    EXPECT_EQ(Content().getHeight(), 600);

    // More clicks than the way back from 1320 to 400 needs, with the limit checked after each one,
    // so a passing dip below the frame's width is caught as well.
    for (int i = 0; i < 40; ++i)
    {
        zoomOut.mouseDown(MouseAt(zoomOut, {3.0f, 3.0f}));
        zoomOut.mouseUp(MouseAt(zoomOut, {3.0f, 3.0f}));
        ASSERT_GE(Content().getWidth(), 400) << "never narrower than the frame";
    }
    EXPECT_EQ(Content().getWidth(), 400);

    // Axis 0 is vertical and 1 horizontal, as in ScrollBy. Half of 600 is 300, exactly the frame's
    // height.
    zoomable.ZoomAround(0, 0.5f, {0, 0});
    EXPECT_EQ(Content().getHeight(), 300) << "vertically as well";
    zoomable.ZoomAround(2, 3.0f, {0, 0});
    EXPECT_EQ(Content().getHeight(), 300) << "another axis does nothing";
}

// Ctrl with a double click undoes zoom and scroll in one step: the content goes to (0, 0) with the
// size of the frame, whatever its own proportions.
TEST_F(ZoomableComponentTest, CtrlDoubleClickGivesTheContentTheFramesBounds)
{
    ZoomableComponent& zoomable = Build("");
    zoomable.GetViewport().setViewPosition(200, 100);
    zoomable.mouseDoubleClick(MouseAt(zoomable, {50.0f, 50.0f}));
    EXPECT_EQ(Content().getWidth(), 1200) << "without Ctrl nothing";
    zoomable.mouseDoubleClick(
        MouseAt(zoomable, {50.0f, 50.0f}, juce::ModifierKeys::ctrlModifier, {-1.0f, -1.0f}, 2));
    EXPECT_EQ(Content().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
}

// With zooming off, a drag moves the content with the pointer along x only. The pointer's 30
// pixels downwards leave the view's y at 40.
TEST_F(ZoomableComponentTest, PlainDragScrollsHorizontally)
{
    ZoomableComponent& zoomable = Build(R"(zooming="false")");
    zoomable.GetViewport().setViewPosition(300, 40);
    zoomable.mouseDown(MouseAt(zoomable, {200.0f, 100.0f}));
    // 50 pixels to the left of the press move the view from 300 to 350.
    zoomable.mouseDrag(MouseAt(zoomable, {150.0f, 130.0f}, {}, {200.0f, 100.0f}));
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(350, 40));
    // Measured from the press and not from the previous drag: 30 pixels to the left of it give 300
    // + 30 = 330.
    zoomable.mouseDrag(MouseAt(zoomable, {170.0f, 130.0f}, {}, {200.0f, 100.0f}));
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(330, 40));
    // A drag that counted would have moved the view to 400.
    zoomable.mouseDrag(
        MouseAt(zoomable, {100.0f, 130.0f}, juce::ModifierKeys::shiftModifier, {200.0f, 100.0f}));
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(330, 40))
        << "not with Shift";
    zoomable.mouseUp(MouseAt(zoomable, {100.0f, 130.0f}));
    EXPECT_EQ(Content().getWidth(), 1200);
}

// ScrollBy takes the axis first, 1 for x and 0 for y, and adds the distance to the content's
// position. The result is held between frame size less content size and 0.
TEST_F(ZoomableComponentTest, ScrollByKeepsTheContentInsideTheFrame)
{
    ZoomableComponent& zoomable = Build(R"(show-scrollbar="false")");
    zoomable.ScrollBy(1, -250);
    EXPECT_EQ(Content().getX(), -250);
    // -250 - 5000 is limited to 400 - 1200 = -800.
    zoomable.ScrollBy(1, -5000);
    EXPECT_EQ(Content().getX(), -800);
    zoomable.ScrollBy(0, 99);
    EXPECT_EQ(Content().getY(), 0);
    // The most negative distance an int can hold must end at 300 - 600 = -300 like any other that
    // is too large.
    zoomable.ScrollBy(0, INT_MIN);
    EXPECT_EQ(Content().getY(), -300);
    EXPECT_FLOAT_EQ(zoomable.GetScrollProportionX(), -1.0f);
    EXPECT_FLOAT_EQ(zoomable.GetScrollProportionY(), -1.0f);
    // A layout keeps the scroll it had (the content grows with the frame).
    zoomable.setSize(400, 301);
    // Computed from the content's size after the layout, since the far end moves when the content
    // grows.
    EXPECT_EQ(zoomable.GetViewport().getViewPositionX(), Content().getWidth() - 400);
    EXPECT_EQ(zoomable.GetViewport().getViewPositionY(), Content().getHeight() - 301);
}

// The frame takes its content's height up to max-height. A maximum of 0 or below gives a height of
// 0; it does not mean "no limit". With 200 the content's 600 pixels are cut to 200.
TEST_F(ZoomableComponentTest, AdaptationToTheContentsHeight)
{
    const std::pair<const char*, int> rows[] = {
        {R"(adapt-to-children-height="1" max-height="0")", 0},
        {R"(adapt-to-children-height="1" max-height="-40")", 0},
        {R"(adapt-to-children-height="1" max-height="200")", 200},
    };
    for (const auto& [attributes, height] : rows)
    {
        SCOPED_TRACE(attributes);
        Reset();
        ZoomableComponent& zoomable = Build(attributes);
        EXPECT_EQ(zoomable.getHeight(), height);
        const JuceKestavoLib::DeclarativeUI::SmartChildEntry* entry = nullptr;
        // The root keeps an entry for each child with the geometry its layouts work from; this
        // finds the zoomable's by its title, Z.
        for (const auto& candidate : mRoot.GetChildEntries())
        {
            if (candidate.mName == "Z")
            {
                entry = &candidate;
            }
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mAbsoluteHeight, height) << "the parent's entry records it";
        // One pixel more makes the root lay out its children again, which must not bring back the
        // height from the description.
        mRoot.setSize(600, 401);
        EXPECT_EQ(zoomable.getHeight(), height) << "a later layout keeps it";
        // Back to the usual height for the next row.
        mRoot.setSize(600, 400);
    }
}

// The width is adapted when the component is made visible, not by a layout, so it is still 400
// after the build. The content's 250 is below the maximum of 300 and is taken as it is.
TEST_F(ZoomableComponentTest, AdaptationToTheContentsWidth)
{
    ZoomableComponent& zoomable =
        Build(R"(adapt-to-children-width="1" max-width="300")", {}, StripedContent(250, 600));
    EXPECT_EQ(zoomable.getWidth(), 400) << "layouts adapt the height only";
    zoomable.setVisible(true);
    EXPECT_EQ(zoomable.getWidth(), 250);
    EXPECT_EQ(zoomable.getHeight(), 300);
}

namespace
{
// A stretched content: its height from the frame's width and its own ratio.
struct StretchCase
{
    // The height the content is described with; its width is the frame's 400, so the ratio leaves
    // this height unscaled.
    int mContentHeight;
    int mHeight;
};

// A result within 2 pixels of the frame's height of 300 snaps to it, which spares a scroll range
// of a pixel or two. 302 and 298 become 300, while 303 and 297 are 3 away and stay.
const StretchCase kStretchCases[] = {
    {302, 300}, {301, 300}, {298, 300}, {303, 303}, {297, 297}, {600, 600},
};

class StretchTest : public ZoomableComponentTest, public ::testing::WithParamInterface<StretchCase>
{
};
} // namespace

TEST_P(StretchTest, TheContentTakesTheFramesWidthAndSnapsToItsHeight)
{
    const StretchCase& row = GetParam();
    ZoomableComponent& zoomable = Build(R"(stretch-width="true" show-scrollbar="false")", {},
                                        StripedContent(400, row.mContentHeight));
    EXPECT_EQ(Content().getWidth(), 400);
    EXPECT_EQ(Content().getHeight(), row.mHeight) << row.mContentHeight;
    EXPECT_EQ(zoomable.getHeight(), 300);
}

INSTANTIATE_TEST_SUITE_P(Stretch, StretchTest, ::testing::ValuesIn(kStretchCases));

// A child reported near the upper or lower edge sets a step of 10 pixels towards that edge, and a
// timer applies it until the view reaches the end or another report clears it.
TEST_F(ZoomableComponentTest, EdgeAutoScrollStepsUpUntilTheTop)
{
    ZoomableComponent& zoomable = Build("");
    KestavoViewport& viewport = zoomable.GetViewport();
    viewport.setViewPosition(0, 100);
    // Taken before the report, so the measured time cannot come out shorter than the real wait.
    const juce::uint32 report = juce::Time::getMillisecondCounter();
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 5);
    EXPECT_EQ(zoomable.GetAutoScrollStep(), -10);
    ASSERT_TRUE(PumpUntil([&viewport] { return viewport.getViewPositionY() < 100; }));
    EXPECT_GE(juce::Time::getMillisecondCounter() - report, 400u) << "the first step waits 500 ms";
    // The view started at 100, so each position on the way up is a multiple of 10. Several steps
    // may have run by now, which is why no exact position is expected.
    EXPECT_EQ(viewport.getViewPositionY() % 10, 0) << "steps of 10";
    ASSERT_TRUE(PumpUntil([&viewport] { return viewport.getViewPositionY() == 0; }))
        << "until the top";
    // Reaching the top stops the timer on its own, without a further report.
    EXPECT_TRUE(PumpUntil(
        [&zoomable] { return !zoomable.isTimerRunning(ZoomableComponent::kAutoScrollTimer); }));
    EXPECT_EQ(zoomable.GetAutoScrollStep(), -10) << "the step stays until the next report";
    // 150 is the middle of the frame and clears the step.
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 150);
    EXPECT_EQ(zoomable.GetAutoScrollStep(), 0);

    // A report inside the zone while a step is set stops it.
    viewport.setViewPosition(0, 100);
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 5);
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 4);
    EXPECT_EQ(zoomable.GetAutoScrollStep(), 0);
    // Longer than the 500 ms before a first step, so a timer left running would have moved the
    // view.
    Pump(700);
    EXPECT_EQ(viewport.getViewPositionY(), 100);

    // The lower edge scrolls down.
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 295);
    // 295 is 5 pixels above the lower edge, the counterpart of the 5 used at the top.
    EXPECT_EQ(zoomable.GetAutoScrollStep(), 10);
    EXPECT_TRUE(PumpUntil([&viewport] { return viewport.getViewPositionY() > 100; }));
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 150);
    // Clearing the step stops the timer at once, not at its next tick.
    EXPECT_FALSE(zoomable.isTimerRunning(ZoomableComponent::kAutoScrollTimer));
}

// In mode 0 the reported y counts from the top of the content. With the view at 200, a child at
// 205 is 5 pixels below the upper edge and pulls the view up; as a position in the frame, 205
// would be near neither edge.
TEST_F(ZoomableComponentTest, AutoScrollTowardsTheDraggedChild)
{
    ZoomableComponent& zoomable = Build("");
    KestavoViewport& viewport = zoomable.GetViewport();
    viewport.setViewPosition(0, 200);
    zoomable.SetAutoScrollMode(0);
    zoomable.OnChildDraggedY(205);
    EXPECT_TRUE(PumpUntil([&viewport] { return viewport.getViewPositionY() < 200; }))
        << "towards the child near the top edge";
    EXPECT_TRUE(PumpUntil(
        [&zoomable] { return !zoomable.isTimerRunning(ZoomableComponent::kAutoScrollTimer); }))
        << "stops once the view no longer moves";
}

// The zoomable works with its headers on every scroll and layout, and listens to its buttons.
// Deleting both first and then scrolling and resizing shows that it keeps no pointer to them.
TEST_F(ZoomableComponentTest, HeadersAndButtonsDeletedBeforeTheZoomable)
{
    ZoomableComponent& zoomable =
        Build("", R"(<zoomableheader title="Top" x="0" y="0" w="1200" h="30" fixed-edge="top"/>
                     <button title="h_zoom_in" x="360" y="10" w="20" h="20"/>)");
    zoomable.DeleteSmartChild(&Find("Top"));
    zoomable.DeleteSmartChild(&Find("h_zoom_in"));
    zoomable.GetViewport().setViewPosition(100, 100);
    zoomable.setSize(400, 280);
    EXPECT_EQ(zoomable.GetViewport().getViewPositionX(), 100);
}

// A scroll starts the timer that ends the scrolling, and a report near the edge starts the
// auto-scroll timer. Both are pending when the component is deleted.
TEST_F(ZoomableComponentTest, TheZoomableGoesWhileItsTimersRun)
{
    ZoomableComponent& zoomable =
        Build("", R"(<zoomableheader title="Top" x="0" y="0" w="1200" h="30" fixed-edge="top"/>
                     <button title="h_zoom_out" x="360" y="10" w="20" h="20"/>)");
    zoomable.GetViewport().setViewPosition(0, 100);
    CallSlot<void(int)>(zoomable, "ChildDraggedY", 2);
    ASSERT_TRUE(zoomable.isTimerRunning(ZoomableComponent::kScrollEndTimer));
    ASSERT_TRUE(zoomable.isTimerRunning(ZoomableComponent::kAutoScrollTimer));
    mRoot.DeleteSmartChild(&zoomable);
    // Both timers would have come due within this time, so a callback into the deleted component
    // would show here.
    Pump(700);
    EXPECT_EQ(mRoot.GetSmartChildCount(), 0u);
}

// The scroll proportion divides by the room between content and frame, which is zero or negative
// in the first two parts. The answer has to be 0 there, not infinity or NaN.
TEST_F(ZoomableComponentTest, EmptyContentAndHugeZoomsStayBounded)
{
    ZoomableComponent& zoomable =
        Build("", {}, R"(<component title="Content" x="0" y="0" w="1" h="1"/>)");
    Content().setBounds(0, 0, 0, 0);
    zoomable.GetViewport().setViewPosition(10, 10);
    zoomable.VisibleAreaChanged({0, 0, 1, 1});
    EXPECT_EQ(zoomable.GetScrollProportionX(), 0.0f);
    EXPECT_EQ(zoomable.GetScrollProportionY(), 0.0f);
    zoomable.ScrollBy(0, 10);
    EXPECT_EQ(zoomable.GetScrollProportionY(), 0.0f);

    // Equal sizes leave a room of exactly 0 on both axes.
    Content().setBounds(0, 0, 400, 300);
    zoomable.ScrollBy(1, 0);
    EXPECT_EQ(zoomable.GetScrollProportionX(), 0.0f) << "a content of the frame's size";

    // The factors would leave the range of int within a few rounds. Both sizes have to stop at 2
    // to the 24th, 16777216, a range in which a float still holds every whole number.
    for (int i = 0; i < 100; ++i)
    {
        zoomable.ZoomAround(1, 1000.0f, {200, 0});
        zoomable.ZoomAround(0, 1.0e30f, {0, 150});
    }
    EXPECT_GT(Content().getWidth(), 400);
    EXPECT_LE(Content().getWidth(), 1 << 24);
    EXPECT_LE(Content().getHeight(), 1 << 24);
    // Widened before abs and before the sum below, which could overflow an int if the limit
    // failed.
    EXPECT_LE(std::abs(static_cast<long long>(Content().getX())), 1LL << 24);
    // The content's right edge may not lie to the left of the frame.
    EXPECT_GE(static_cast<long long>(Content().getX()) + Content().getWidth(), 0LL);
    // Neither a NaN nor a negative factor may reach the conversion to int. The width is checked
    // once, after both calls.
    zoomable.ZoomAround(1, std::numeric_limits<float>::quiet_NaN(), {0, 0});
    zoomable.ZoomAround(1, -3.0f, {0, 0});
    EXPECT_EQ(Content().getWidth(), 400) << "a negative factor gives the frame's width";
}

// A bottom header is raised by the thickness of the horizontal bar and a right one moved in by
// that of the vertical bar, so the bars stay at the frame's edges. Each header still follows the
// view along its free axis, here by -30 and -40.
TEST_F(ZoomableComponentTest, BottomAndRightHeadersMakeRoomForTheBars)
{
    ZoomableComponent& zoomable = Build(
        "", R"(<zoomableheader title="Bottom" x="0" y="270" w="1200" h="30" fixed-edge="bottom"/>
                     <zoomableheader title="Right" x="360" y="0" w="40" h="600" fixed-edge="right"/>)");
    KestavoViewport& viewport = zoomable.GetViewport();
    const int thickness = viewport.getScrollBarThickness();
    viewport.setViewPosition(30, 40);
    EXPECT_EQ(Find("Bottom").getBounds(), juce::Rectangle<int>(-30, 270 - thickness, 1200, 30));
    EXPECT_EQ(Find("Right").getBounds(), juce::Rectangle<int>(360 - thickness, -40, 40, 600));
    EXPECT_EQ(viewport.getVerticalScrollBar().getY(), 0);
    // The bars end where the headers begin: 300 - 30 = 270 for the vertical one and 400 - 40 = 360
    // for the horizontal one. Both start at 0, as no header is at the top or left.
    EXPECT_EQ(viewport.getVerticalScrollBar().getHeight(), 270);
    EXPECT_EQ(viewport.getHorizontalScrollBar().getX(), 0);
    EXPECT_EQ(viewport.getHorizontalScrollBar().getWidth(), 360);
}
