// The point handles of the curve editors in an owner of the tests' own, built from inline GUI XML:
// the style read from the owner's element, the gestures the owner hears, the hover animation on
// real timers and the pixels of component snapshots. Hovering goes through the window's peer, so
// these tests have the display to themselves.

#include "widgets/curves/points/DraggablePoint.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/curves/points/PointStyleAttributes.h"
#include "widgets/curves/points/RandomnessMarker.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Kestavo::CurvePointsTest
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// Gives one line per call, such as "dragged 0 (80,40)", so that a whole gesture can be compared as
// a list of strings.
std::string Describe(const std::string& what, int index, juce::Point<int> position)
{
    return what + " " + std::to_string(index) + " (" + std::to_string(position.x) + "," +
           std::to_string(position.y) + ")";
}

// An editor that owns three points and records what they tell it, in order.
class RecordingOwner : public SmartComponent, public DraggablePoint::Owner
{
public:
    explicit RecordingOwner(const std::string& name)
        : SmartComponent(name)
    {
    }

    ~RecordingOwner() override
    {
        // The points go before the owner they call.
        mPoints.clear();
    }

    // Adds a point centred there, in the owner's pixels, with the next free index. The vector owns
    // it and the component tree merely shows it; the returned reference stays good when more
    // points are added, as the vector holds pointers.
    DraggablePoint& AddPoint(juce::Point<int> centre)
    {
        const int index = static_cast<int>(mPoints.size());
        mPoints.push_back(
            std::make_unique<DraggablePoint>("Point" + std::to_string(index), this, index, centre));
        addAndMakeVisible(*mPoints.back());
        return *mPoints.back();
    }

    void PointDragged(DraggablePoint&, int index, juce::Point<int> position,
                      const juce::MouseEvent&) override
    {
        mCalls.push_back(Describe("dragged", index, position));
    }

    void PointReleased(DraggablePoint&, int index, juce::Point<int> position,
                       const juce::MouseEvent&) override
    {
        mCalls.push_back(Describe("released", index, position));
    }

    void PointPressed(DraggablePoint&, int index, juce::Point<int> position,
                      const juce::MouseEvent&) override
    {
        mCalls.push_back(Describe("pressed", index, position));
    }

    void PointDoubleClicked(DraggablePoint&, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("double " + std::to_string(index));
    }

    void PointEntered(DraggablePoint&, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("entered " + std::to_string(index));
    }

    void PointExited(DraggablePoint&, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("exited " + std::to_string(index));
    }

    void PointWheelMoved(DraggablePoint&, int index, const juce::MouseEvent&,
                         const juce::MouseWheelDetails&) override
    {
        mCalls.push_back("wheel " + std::to_string(index));
    }

    // Replaces the component's own wheel handler, so the list shows whether the wheel also reaches
    // the owner as a component, apart from the call made for the point.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        mCalls.push_back("owner wheel");
    }

    Strings mCalls;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
};

// An owner that answers only the one required call.
class DragOnlyOwner : public SmartComponent, public DraggablePoint::Owner
{
public:
    // Leaves the other owner calls at their defaults, which shows that an editor may implement the
    // drag alone.
    DragOnlyOwner()
        : SmartComponent("DragOnly")
    {
    }

    void PointDragged(DraggablePoint&, int index, juce::Point<int> position,
                      const juce::MouseEvent&) override
    {
        mCalls.push_back(Describe("dragged", index, position));
    }

    Strings mCalls;
};

juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at, juce::Point<float> down,
                         juce::ModifierKeys mods = {}, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    // The left button is added to whatever keys were passed, so a Ctrl drag arrives as Ctrl plus
    // left button. Positions are relative to the component, and the time is the same for press and
    // event.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, clicks,
                            false);
}

// Registers an element whose owner reads its point style while it is built, so the tests choose
// the look by writing attributes.
class DraggablePointTest : public ::testing::Test
{
protected:
    DraggablePointTest()
    {
        mRoot.setSize(300, 200);
        mBuilder.AddFactory("pointowner",
                            [](const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared) -> SmartComponent*
                            {
                                // Owned until the attributes are read: a refused one
                                // throws, and the owner goes with it.
                                auto owner = std::make_unique<RecordingOwner>(name);
                                ReadPointStyleAttributes(*owner, node, shared);
                                return owner.release();
                            });
    }

    ~DraggablePointTest() override
    {
        // The window goes before the members it shows are destroyed.
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
        // Both singletons outlive a single test; dropping them keeps one test's images and
        // resource folder out of the next.
        KestavoImageManager::ReleaseInstance();
        Resources::ReleaseInstance();
    }

    // The owner "O", 200 x 100 at the root's origin, with these attributes.
    RecordingOwner& BuildOwner(const std::string& attributes = {})
    {
        // The attributes go into the element as they stand, so they have to be well-formed XML
        // with quoted values.
        mBuilder.Build(R"(<gui><pointowner title="O" x="0" y="0" w="200" h="100" )" + attributes +
                       "/></gui>");
        auto* owner = dynamic_cast<RecordingOwner*>(mBuilder.Find("O"));
        if (owner == nullptr)
        {
            // Throws instead of asserting, because a fatal GoogleTest assertion can be used only
            // in functions returning void and this one returns a reference.
            throw std::runtime_error("no owner");
        }
        return *owner;
    }

    // A 20 x 20 green "dot.png" in the resources the builder's images come from.
    void WriteDotImage()
    {
        // A software image keeps its pixels in ordinary memory, so the test does not depend on the
        // platform's own image type.
        juce::Image image(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colours::lime);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        // PNG data contains zero bytes, so the view is given its length instead of relying on a
        // terminator.
        mTemp.Write("img/dot.png",
                    std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
        // Dropped before the folder is added, so that the next lookup starts with a new image
        // manager.
        KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().AddNewResourcesPath(mTemp.Path().string() + "/img/");
    }

    // Puts the root in a window and moves the mouse there: the pointer itself (JUCE asks the
    // display where it is to tell what is under it), then the move through the peer, as the
    // windowing system would send it.
    void HoverAt(juce::Point<float> position)
    {
        // The window is made on the first hover; later calls in the same test reuse it.
        if (!mRoot.isOnDesktop())
        {
            mRoot.addToDesktop(0);
            mRoot.setVisible(true);
            // The window is mapped before the first move reaches it.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        }
        // The position is in root coordinates, and the display wants screen coordinates in whole
        // pixels; the peer below takes the position relative to its window.
        juce::Desktop::setMousePosition(mRoot.localPointToGlobal(position).roundToInt());
        mRoot.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                                          {}, juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation,
                                          juce::Time::currentTimeMillis());
        // A short run of the message loop delivers the enter and exit calls that follow from the
        // move.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }

    static juce::Image Snapshot(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    // The order matters: JUCE starts first and stops last, and the builder, which refers to the
    // root, is destroyed before it.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

// The style fields in order, for comparisons.
auto Fields(const PointStyle& s)
{
    // A field added to the style has to be added here too, or the comparisons will not notice it.
    return std::make_tuple(s.mShape, s.mFill, s.mColour, s.mFillColour, s.mRingColour, s.mRing,
                           s.mImagePath, s.mShowImage, s.mOnlyOnHover, s.mShadow, s.mShadowColour,
                           s.mShadowSize, s.mShadowX, s.mShadowY, s.mBorderThickness, s.mDotColour,
                           s.mDotSize, s.mFlatDesign);
}

// The attributes of one element, the shape held before the reading, and the changes that turn the
// absent values into the expected style.
struct StyleCase
{
    std::string mName;
    std::string mAttributes;
    /** The shape the owner had before the reading. */
    int32_t mShapeBefore;
    std::function<void(PointStyle&)> mExpected;
};

std::ostream& operator<<(std::ostream& out, const StyleCase& style)
{
    return out << style.mName;
}

class PointStyleReading : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(PointStyleReading, TakesTheElementThenItsStyleThenTheAbsentValues)
{
    // These cases use no fixture, so each starts JUCE itself for the owner component it makes.
    juce::ScopedJuceInitialiser_GUI gui;
    const StyleCase& style = GetParam();
    DeclarativeUI::SShared shared;
    // Gives the "ImageConstant" case a name to resolve: pt-img="DOT" must end up as the path, not
    // as the three letters.
    shared.AddStringConstant("DOT", "points/dot.png", false);
    // Kept in a local so that the node handed over by pointer stays alive until the style has been
    // read.
    const std::unique_ptr<XmlDocument> predefined =
        ParseXmlString(R"(<predefined-style title="Look" pt-border-thickness="3.5" pt-fill="1"/>)");
    shared.AddPredefinedStyle("Look", predefined->mFirstNode);
    const std::unique_ptr<XmlDocument> element =
        ParseXmlString("<editor " + style.mAttributes + "/>");
    DragOnlyOwner owner;
    // Set before the reading because an unknown shape name must leave it alone: "triangle" over a
    // square stays a square, while no attribute at all gives a circle.
    owner.mPointStyle.mShape = style.mShapeBefore;
    ReadPointStyleAttributes(owner, element->mFirstNode, shared);

    PointStyle expected;
    // The reader uses 1.5 for an absent shadow size, whereas a style that was never read has 0.
    expected.mShadowSize = 1.5f;
    expected.mShape = style.mShapeBefore;
    // Runs last, so a case can override both the absent values and the shape kept from before.
    style.mExpected(expected);
    EXPECT_EQ(Fields(owner.mPointStyle), Fields(expected));
}

// Between them the cases pin the order of precedence: with the predefined style "Look" the border
// of 3.5 comes from the style, while the element's own pt-fill="0" wins over the style's 1.
INSTANTIATE_TEST_SUITE_P(
    Table, PointStyleReading,
    ::testing::Values(
        StyleCase{"NoAttributes", "", 1, [](PointStyle& s) { s.mShape = 0; }},
        StyleCase{"Square", R"(pt-shape="square")", 0, [](PointStyle& s) { s.mShape = 1; }},
        StyleCase{"Triangle", R"(pt-shape="triangle")", 1, [](PointStyle&) {}},
        StyleCase{"CapitalCircle", R"(pt-shape="Circle")", 1, [](PointStyle&) {}},
        StyleCase{"CapitalSquare", R"(pt-shape="Square")", 0, [](PointStyle&) {}},
        StyleCase{"Colours",
                  R"(pt-color="#FF112233" pt-fill-color="#80445566" circled-pt-color="#FF0000FF" )"
                  R"(pt-shadow-color="#40000000" pt-dot-color="#FFFF0000")",
                  0,
                  [](PointStyle& s)
                  {
                      s.mColour = 0xFF112233u;
                      s.mFillColour = 0x80445566u;
                      s.mRingColour = 0xFF0000FFu;
                      s.mShadowColour = 0x40000000u;
                      s.mDotColour = 0xFFFF0000u;
                  }},
        StyleCase{"Flags",
                  R"(flat-design="1" pt-fill="true" circled-pt="1" diplay-pt-img="1" )"
                  R"(display-pt-on-hover="true" display-pt-shadow="1")",
                  0,
                  [](PointStyle& s) {
                      s.mFlatDesign = s.mFill = s.mRing = s.mShowImage = s.mOnlyOnHover =
                          s.mShadow = true;
                  }},
        StyleCase{"Numbers",
                  R"(pt-shadow-size="3" pt-shadow-x="0.25" pt-shadow-y="-0.5" )"
                  R"(pt-border-thickness="1+2" pt-dot-size="0.3")",
                  0,
                  [](PointStyle& s)
                  {
                      s.mShadowSize = 3.0f;
                      s.mShadowX = 0.25f;
                      s.mShadowY = -0.5f;
                      // The attribute says "1+2": numbers are evaluated as expressions, not just
                      // parsed.
                      s.mBorderThickness = 3.0f;
                      s.mDotSize = 0.3f;
                  }},
        StyleCase{"FromThePredefinedStyle", R"(predefined-style="Look" pt-fill="0")", 0,
                  [](PointStyle& s) { s.mBorderThickness = 3.5f; }},
        StyleCase{"ImageConstant", R"(pt-img="DOT")", 0,
                  [](PointStyle& s) { s.mImagePath = "points/dot.png"; }}));

// Sends the full set of gestures to an owner that implements just the drag; the others have to end
// in the empty defaults.
TEST_F(DraggablePointTest, AnOwnerOfOnlyTheDragIsTold)
{
    DragOnlyOwner owner;
    owner.setSize(200, 100);
    DraggablePoint point("P", &owner, 4, {50, 50});
    owner.addAndMakeVisible(point);
    const juce::Point<float> centre(13.0f, 13.0f);
    point.mouseEnter(EventOn(point, centre, centre));
    point.mouseDown(EventOn(point, centre, centre));
    point.mouseDrag(EventOn(point, centre + juce::Point<float>(10.0f, 0.0f), centre));
    point.mouseUp(EventOn(point, centre, centre));
    point.mouseDoubleClick(EventOn(point, centre, centre, {}, 2));
    point.mouseWheelMove(EventOn(point, centre, centre), juce::MouseWheelDetails{});
    point.mouseExit(EventOn(point, centre, centre));
    // The centre of 50 plus the 10 pixels of the drag gives 60, and nothing else was recorded.
    EXPECT_EQ(owner.mCalls, Strings{"dragged 4 (60,50)"});
    EXPECT_EQ(owner.GetLastPointPosition(), 0.0f);
    // Both are locals, so the point is taken out of the owner's children before either is
    // destroyed.
    owner.removeChildComponent(&point);
}

TEST_F(DraggablePointTest, GesturesReportClampedCentresAndThePointWaitsForItsOwner)
{
    RecordingOwner& owner = BuildOwner();
    DraggablePoint& point = owner.AddPoint({50, 50});
    // The constructor takes a centre: a point of 26 pixels around (50, 50) starts at 37. The
    // normalised position is that centre over the owner's size, 50 / 200 and 50 / 100.
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(37, 37, 26, 26));
    EXPECT_FLOAT_EQ(point.mNormalizedX, 0.25f);
    EXPECT_FLOAT_EQ(point.mNormalizedY, 0.5f);

    const juce::Point<float> down(13.0f, 13.0f);
    // Each offset counts from the press at the point's middle, not from the previous drag.
    const auto drag = [&](float dx, float dy, juce::ModifierKeys mods = {})
    { point.mouseDrag(EventOn(point, down + juce::Point<float>(dx, dy), down, mods)); };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    point.mouseDown(EventOn(point, down, down));
    drag(30.0f, -10.0f);
    // Ctrl makes the drag finer: 3 pixels are not yet enough to change the whole-pixel position,
    // and 4 pixels move it by one. Both count from the centre of 50, not from the (80,40) reported
    // just before.
    drag(3.0f, 0.0f, ctrl);
    drag(4.0f, -4.0f, ctrl);
    // Positions are whole pixels: 52.5 is reported as 52.
    drag(2.5f, 0.0f);
    // Far outside, the reported centre stops at the owner's edges, which are themselves allowed: 0
    // to 200 across and 0 to 100 down.
    drag(500.0f, -500.0f);
    drag(-500.0f, 500.0f);
    point.mouseUp(EventOn(point, down, down));
    EXPECT_EQ(owner.mCalls, (Strings{"pressed 0 (50,50)", "dragged 0 (80,40)", "dragged 0 (50,50)",
                                     "dragged 0 (51,49)", "dragged 0 (52,50)", "dragged 0 (200,0)",
                                     "dragged 0 (0,100)", "released 0 (50,50)"}));
    EXPECT_EQ(point.getBounds().getCentre(), juce::Point<int>(50, 50)) << "the owner moves it";

    owner.mCalls.clear();
    point.mouseDoubleClick(EventOn(point, down, down, {}, 2));
    point.mouseWheelMove(EventOn(point, down, down), juce::MouseWheelDetails{});
    // The wheel is told twice: first to the owner as a component, so that scrolling goes on
    // working over a point, then as the point's own call.
    EXPECT_EQ(owner.mCalls, (Strings{"double 0", "owner wheel", "wheel 0"}));

    // Disabled, it hears nothing unless it reacts to the mouse when disabled.
    owner.mCalls.clear();
    point.setEnabled(false);
    // With the hit test refused, JUCE looks for another component under the mouse. The press sent
    // directly below shows that the handler refuses as well.
    EXPECT_FALSE(point.hitTest(13, 13));
    point.mouseDown(EventOn(point, down, down));
    EXPECT_TRUE(owner.mCalls.empty());
    point.SetReactToMouseWhenDisabled(true);
    EXPECT_TRUE(point.hitTest(13, 13));
    point.mouseDown(EventOn(point, down, down));
    EXPECT_EQ(owner.mCalls, Strings{"pressed 0 (50,50)"});
}

TEST_F(DraggablePointTest, AnOwnerWithoutWidthKeepsTheNormalizedX)
{
    RecordingOwner& owner = BuildOwner();
    // The width is set to 0 before the point is added, so its constructor has no width to divide
    // by; the normalised x then holds 1, while y is still 50 / 100.
    owner.setSize(0, 100);
    DraggablePoint& point = owner.AddPoint({50, 50});
    EXPECT_FLOAT_EQ(point.mNormalizedX, 1.0f);
    // Takes the centre in pixels, despite its name, and derives the normalised values from it: y
    // becomes 20 / 100, and x stays untouched as the width is 0.
    point.SetNormalizedPosition(30.0f, 20.0f);
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(17, 7, 26, 26));
    EXPECT_FLOAT_EQ(point.mNormalizedX, 1.0f);
    EXPECT_FLOAT_EQ(point.mNormalizedY, 0.2f);
    // Moves the centre along one axis: 60 less half of 26 gives a top edge of 47.
    point.SetCentreY(60);
    EXPECT_EQ(point.getY(), 47);
    EXPECT_FLOAT_EQ(point.mNormalizedY, 0.6f);
    // The point does move across, to 100 - 13 = 87; just the ratio cannot be worked out.
    point.SetCentreX(100);
    EXPECT_EQ(point.getX(), 87);
    EXPECT_FLOAT_EQ(point.mNormalizedX, 1.0f);
}

TEST_F(DraggablePointTest, HoveringGrowsAndLeavingShrinksOnePixelPerTick)
{
    RecordingOwner& owner = BuildOwner();
    DraggablePoint& point = owner.AddPoint({50, 50});
    // At rest the drawn diameter is 0.4 of the 26 pixels. The literals follow float arithmetic,
    // hence 10.400001.
    EXPECT_FLOAT_EQ(point.GetSize(), 10.400001f);
    const juce::Point<float> at(13.0f, 13.0f);
    point.mouseEnter(EventOn(point, at, at));
    EXPECT_TRUE(point.isTimerRunning());
    std::vector<float> sizes;
    for (int tick = 0; tick < 6; ++tick)
    {
        // The callback is made by hand, which makes the ticks exact; the real timer cannot fire
        // meanwhile, because no message loop runs here.
        point.timerCallback();
        sizes.push_back(point.GetSize());
    }
    // Five ticks add a pixel each, and the sixth is cut to the full size of 15.6, which is 0.6 of
    // the 26 pixels; there the timer stops.
    EXPECT_EQ(sizes, (std::vector<float>{11.400001f, 12.400001f, 13.400001f, 14.400001f, 15.400001f,
                                         15.6f}));
    EXPECT_FALSE(point.isTimerRunning());
    point.mouseExit(EventOn(point, at, at));
    for (int tick = 0; tick < 5; ++tick)
    {
        point.timerCallback();
    }
    // Five steps back from 15.6 give 10.6, so the point is not yet at rest; the sixth would pass
    // 10.4 and is cut to it.
    EXPECT_GT(point.GetSize(), 10.5f);
    point.timerCallback();
    EXPECT_FLOAT_EQ(point.GetSize(), 10.400001f);
    EXPECT_FALSE(point.isTimerRunning());

    // Entering and leaving at once: full size first, then back, on the real timer.
    point.mouseEnter(EventOn(point, at, at));
    // Leaving does not break off the growth: the shrinking waits until the full size has been
    // reached.
    point.mouseExit(EventOn(point, at, at));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(130);
    EXPECT_TRUE(point.IsShrinking());
    // Polls in steps of 10 ms and gives up after 2 seconds, so a timer that never stops fails the
    // test instead of hanging it.
    for (int waited = 0; waited < 2000 && point.isTimerRunning(); waited += 10)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_FALSE(point.isTimerRunning());
    EXPECT_FALSE(point.IsGrowing() || point.IsShrinking());
    EXPECT_FLOAT_EQ(point.GetSize(), 10.400001f);
    EXPECT_EQ(owner.mCalls, (Strings{"entered 0", "exited 0", "entered 0", "exited 0"}));
}

TEST_F(DraggablePointTest, TheFillIsFaintAtRestAndStrongerUnderTheMouse)
{
    RecordingOwner& owner = BuildOwner(R"(pt-color="#FFFFFFFF")");
    DraggablePoint& point = owner.AddPoint({50, 50});
    // The middle pixel shows the fill alone: 0.3 of the full alpha of 255 is about 76. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(Snapshot(point).getPixelAt(13, 13).getAlpha(), 76, 1);
    HoverAt({50.0f, 50.0f});
    ASSERT_TRUE(point.isMouseOver());
    point.stopTimer();
    // Under the mouse the share rises to 0.6, and 0.6 of 255 is 153.
    EXPECT_NEAR(Snapshot(point).getPixelAt(13, 13).getAlpha(), 153, 1);
    // This call came from a real move through the window and not from a hand-made event.
    EXPECT_EQ(owner.mCalls.front(), "entered 0");
}

TEST_F(DraggablePointTest, OnlyOnHoverDrawsNothingUntilHovered)
{
    RecordingOwner& owner = BuildOwner(R"(display-pt-on-hover="1")");
    DraggablePoint& point = owner.AddPoint({50, 50});
    // The handle exists and has its full bounds, but each of its pixels has to be transparent
    // while the mouse is elsewhere.
    const juce::Image rest = Snapshot(point);
    for (int y = 0; y < rest.getHeight(); ++y)
    {
        for (int x = 0; x < rest.getWidth(); ++x)
        {
            ASSERT_EQ(rest.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        }
    }
    HoverAt({50.0f, 50.0f});
    EXPECT_GT(Snapshot(point).getPixelAt(13, 13).getAlpha(), 0);
}

TEST_F(DraggablePointTest, ImagesShowOnSquaresAlwaysAndOnCirclesWhenAsked)
{
    WriteDotImage();
    const juce::Colour green = juce::Colours::lime;
    {
        RecordingOwner& owner = BuildOwner(R"(pt-shape="square" pt-img="dot.png")");
        // A square shows its image without being asked by the diplay-pt-img flag; the circles
        // below need it.
        EXPECT_EQ(Snapshot(owner.AddPoint({50, 50})).getPixelAt(13, 13), green);
    }
    mBuilder.Find("O")->setVisible(false);
    {
        mBuilder.Build(R"(<gui><pointowner title="C" x="0" y="0" w="200" h="100" )"
                       R"(pt-img="dot.png" circled-pt="1"/></gui>)");
        auto& owner = dynamic_cast<RecordingOwner&>(*mBuilder.Find("C"));
        const juce::Image circle = Snapshot(owner.AddPoint({50, 50}));
        EXPECT_NE(circle.getPixelAt(13, 13), green) << "not shown without diplay-pt-img";
        // The ring: the outline colour (white) at 0.6 of its alpha, 23.4 px wide.
        const juce::Colour ring = circle.getPixelAt(13, 1);
        // The range is wide around 0.6 of 255, which is 153, because the sampled pixel lies near
        // the ring's edge, where smoothing may thin it. The red check shows that the unset ring
        // colour fell back to the white outline.
        EXPECT_GT(ring.getAlpha(), 110);
        EXPECT_LT(ring.getAlpha(), 160);
        EXPECT_GE(ring.getRed(), 250);
    }
    {
        mBuilder.Build(R"(<gui><pointowner title="S" x="0" y="0" w="200" h="100" )"
                       R"(pt-img="dot.png" diplay-pt-img="1" circled-pt="1"/></gui>)");
        auto& owner = dynamic_cast<RecordingOwner&>(*mBuilder.Find("S"));
        const juce::Image shown = Snapshot(owner.AddPoint({50, 50}));
        // The clip has a radius of 7.2 around (13, 13), and the middle of pixel (6, 6) is about
        // 9.2 away. An unclipped square of 14.4 would start at 5.8 and cover that pixel.
        EXPECT_EQ(shown.getPixelAt(13, 13), green);
        // Clipped to the circle 2 x border larger than the point (14.4 px): its corner is clear.
        EXPECT_EQ(shown.getPixelAt(6, 6).getAlpha(), 0);
        EXPECT_GT(shown.getPixelAt(13, 1).getAlpha(), 110) << "the ring is still drawn";
    }
}

TEST_F(DraggablePointTest, HostileNumbersPaintAndEmptyFlagsRefuseTheEditor)
{
    // These values pass through the attribute reader and the building of a point. The style
    // applied next replaces them, so the snapshot paints that second set.
    RecordingOwner& owner = BuildOwner(
        R"(pt-border-thickness="-1000000" pt-shadow-size="100000000000000000000000000000000000000" )"
        R"(display-pt-shadow="1" pt-dot-size="-5")");
    DraggablePoint& point = owner.AddPoint({50, 50});
    point.ApplyPointStyle(
        []
        {
            PointStyle style;
            style.mShadow = true;
            // Set in the struct directly, without the reader. Infinity survives most arithmetic
            // and a NaN compares false with everything, so these try the painting code's handling
            // of sizes.
            style.mShadowSize = std::numeric_limits<float>::infinity();
            style.mBorderThickness = std::numeric_limits<float>::quiet_NaN();
            style.mDotSize = 1e30f;
            style.mDotColour = 0xFFFF0000u;
            return style;
        }());
    EXPECT_NO_THROW(Snapshot(point));

    try
    {
        // The flag is read while the owner is built, so the exception comes out of the build
        // itself and the line after it is reached only when nothing was thrown.
        BuildOwner(R"(pt-fill="")");
        ADD_FAILURE() << "an empty flag was accepted";
    }
    catch (const CException& error)
    {
        // The text has to name the attribute, so that the writer of the XML can find it.
        EXPECT_NE(std::string(error.what()).find("Invalid argument for attribute pt-fill"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(DraggablePointTest, AnOwnerDeletedWithAHoveredPointLeavesNothingRunning)
{
    RecordingOwner& owner = BuildOwner();
    DraggablePoint& point = owner.AddPoint({50, 50});
    HoverAt({50.0f, 50.0f});
    // Makes sure that the growth is under way; otherwise the deletion below would prove nothing
    // about running timers.
    ASSERT_TRUE(point.isTimerRunning());
    // From here on both references above are dangling and must not be used.
    mRoot.DeleteSmartChild(&owner);
    // Gives a timer left running, or a message still queued for the point, the time to arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
    // The next move makes JUCE look at what was under the mouse before. The test passes by getting
    // here without a crash, so it needs no expectation.
    HoverAt({150.0f, 150.0f});
}

TEST_F(DraggablePointTest, AMarkerShowsItsSpreadsAndLetsClicksThrough)
{
    RecordingOwner& owner = BuildOwner();
    RandomnessMarker marker("Marker", 0, {100, 50});
    owner.addAndMakeVisible(marker);
    // The marker was built with no size at (100, 50); these bounds keep that centre.
    marker.setBounds(80, 30, 40, 40);
    marker.mCoreDiameter = 10;
    // Takes a new snapshot each time, so a field changed directly shows at once without a repaint.
    const auto inked = [&](int x, int y) { return Snapshot(marker).getPixelAt(x, y).getAlpha(); };
    EXPECT_EQ(inked(8, 20), 0) << "both amounts 0 draw nothing";
    EXPECT_EQ(inked(20, 20), 0);

    marker.mVerticalAmount = 0.2f; // 8 px: inside the core, not drawn
    // 0.8 of 40 is 32 pixels, more than the core of 10, so the spreads are drawn, with their tips
    // at x 4 and x 36.
    marker.mHorizontalAmount = 0.8f;
    EXPECT_GT(inked(10, 20), 0) << "left spread";
    EXPECT_GT(inked(30, 20), 0) << "right spread";
    EXPECT_EQ(inked(20, 8), 0) << "no vertical spread";
    marker.mVerticalAmount = 0.8f;
    EXPECT_GT(inked(20, 10), 0) << "upper spread";
    EXPECT_GT(inked(20, 30), 0) << "lower spread";
    // This pixel is just above the core circle, which reaches up to y 15, so it belongs to the
    // upper spread alone. Highlighting raises the marker's alpha from 76 to 128.
    const int faint = inked(20, 14);
    marker.mHighlighted = true;
    EXPECT_GT(inked(20, 14), faint);

    // The middle of the marker, where it would certainly be hit if it took the mouse.
    EXPECT_EQ(owner.getComponentAt(100, 50), &owner) << "clicks go through the marker";
    // The marker is a local of this test, so it leaves the owner's children before it is
    // destroyed.
    owner.removeChildComponent(&marker);
}
} // namespace
} // namespace Kestavo::CurvePointsTest
