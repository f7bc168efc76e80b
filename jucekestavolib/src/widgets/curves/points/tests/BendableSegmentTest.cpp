// The segment handle of the curve editors in an owner of the tests' own, built from inline GUI
// XML: bending by synthetic drags, the curve's limits, the double-click reset, the pointer put
// back after a drag, and the handle's pixels in component snapshots. The pointer and hover tests
// use the display's real pointer, so these tests have the display to themselves.

#include "widgets/curves/points/BendableSegment.h"

#include "DeclarativeUI/core/SShared.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::BendableSegmentTest
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// An editor of known size with points at settable heights and two segment handles. Its drag
// handler bends the way editors do: the vertical distance from the press, fine with Ctrl or the
// right button.
class SegmentOwner : public SmartComponent, public BendableSegment::Owner
{
public:
    explicit SegmentOwner(const std::string& name)
        : SmartComponent(name)
    {
        // Handle 0 sits at x 40 and handle 1 at x 100, both at y 30. Each is given this owner and
        // its own index, which comes back in the calls below.
        for (int index = 0; index < 2; ++index)
        {
            mSegments.push_back(
                std::make_unique<BendableSegment>("Segment" + std::to_string(index), this, index));
            mSegments.back()->setTopLeftPosition(40 + 60 * index, 30);
            addAndMakeVisible(*mSegments.back());
        }
    }

    // The handles were given a pointer to this owner and are its child components, so they go
    // first, while the owner is still whole.
    ~SegmentOwner() override { mSegments.clear(); }

    // The map's operator inserts a height of 0 for an index it does not hold, so a test that
    // replaces the map has to list both ends of the segment it bends.
    int GetPointY(int pointIndex) override { return mPointY[pointIndex]; }

    void SendSegmentCurve(int index, int, int, const juce::MouseEvent*) override
    {
        mCalls.push_back("send " + std::to_string(index));
    }

    // The curve is read back from the handle at the time of the call, so the recorded text also
    // shows whether the new value was stored before the owner was told.
    void ApplySegmentCurve(int index) override
    {
        mCalls.push_back("apply " + std::to_string(index) + " " +
                         std::to_string(mSegments[static_cast<size_t>(index)]->GetCurve()));
    }

    void UpdateSegment(int index) override { mCalls.push_back("update " + std::to_string(index)); }

    void OnSegmentReset(int index, bool flag) override
    {
        mCalls.push_back("reset " + std::to_string(index) + (flag ? " true" : " false"));
    }

    // Answers without recording, so that a test can demand an empty call list from a curve change
    // that merely asks for the limit.
    float GetMaxCurve() override { return mMaxCurve; }

    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int> position,
                          const juce::MouseEvent& event) override
    {
        mCalls.push_back("dragged " + std::to_string(index) + " " + std::to_string(position.y));
        // The distance passed is the whole way from the press, not the step since the last event;
        // the handle works out the step itself. It is rounded to whole pixels, so a drag from y 19
        // to y 14 gives -5.
        segment.Bend(std::nearbyint(event.position.y - event.mouseDownPosition.y),
                     event.mods.isCtrlDown() || event.mods.isRightButtonDown());
    }

    void OnSegmentReleased(BendableSegment&, int index, juce::Point<int>,
                           const juce::MouseEvent&) override
    {
        mCalls.push_back("released " + std::to_string(index));
    }

    void OnSegmentPressed(BendableSegment&, int index, juce::Point<int>,
                          const juce::MouseEvent&) override
    {
        mCalls.push_back("pressed " + std::to_string(index));
    }

    // Heights grow downwards, as screen coordinates do, so the smaller number is the higher point.
    // With all of them at 50 the segments are level.
    std::map<int, int> mPointY{{0, 50}, {1, 50}, {2, 50}};
    float mMaxCurve = 0.95f;
    Strings mCalls;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
};

// An owner that keeps every default.
class DefaultOwner : public BendableSegment::Owner
{
public:
    int GetPointY(int) override { return 0; }

    void SendSegmentCurve(int, int, int, const juce::MouseEvent*) override {}

    void ApplySegmentCurve(int) override {}

    void UpdateSegment(int) override {}

    void OnSegmentReset(int, bool) override {}

    void OnSegmentDragged(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&) override
    {
    }
};

// Builds an event without the windowing system. Both positions are relative to the component,
// press and event carry the same time, and the last argument says that the mouse was not dragged.
juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at, juce::Point<float> down,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                         int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, clicks,
                            false);
}

// Builds one owner of 200 x 100 from XML in a root of 300 x 200, which leaves room to the right
// and below where the pointer touches no handle.
class BendableSegmentTest : public ::testing::Test
{
protected:
    BendableSegmentTest()
    {
        mRoot.setSize(300, 200);
        mBuilder.AddFactory(
            "segmentowner",
            [](const XmlNode*, const std::string& name, DeclarativeUI::SShared&) -> SmartComponent*
            { return new SegmentOwner(name); });
        mBuilder.Build(R"(<gui><segmentowner title="O" x="0" y="0" w="200" h="100"/></gui>)");
        // Null when nothing was built under that title or it has another type; the tests assert on
        // it before they use it.
        mOwner = dynamic_cast<SegmentOwner*>(mBuilder.Find("O"));
    }

    // Runs before the members are destroyed, so the window is gone before the builder, the root
    // and JUCE itself are taken down.
    ~BendableSegmentTest() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    // A press at the handle's centre, then one drag per offset (pixels, up negative).
    void Drag(BendableSegment& segment, const std::vector<float>& offsets,
              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The middle of a handle of 26 x 38 pixels.
        const juce::Point<float> down(13.0f, 19.0f);
        segment.mouseDown(EventOn(segment, down, down, mods));
        for (float offset : offsets)
        {
            // Offsets count from the press, not from one another: -2 then -5 is a path of 5 pixels
            // in two steps, the second of 3.
            segment.mouseDrag(EventOn(segment, down.translated(0.0f, offset), down, mods));
        }
    }

    static juce::Image Snapshot(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    // Runs the message loop for that long, so that posted messages and window events are handled
    // before the test looks at the result.
    static void Pump(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    // Declared first and so destroyed last: the components below need JUCE running for their whole
    // life.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    SegmentOwner* mOwner = nullptr;
};

// One bend: the start curve, the drag offsets from the press, the keys held, the slope of the
// segment and the curve expected at the end.
struct BendCase
{
    const char* mName;
    float mStart;
    std::vector<float> mOffsets;
    juce::ModifierKeys mMods;
    /** The segment's left point above its right point on the screen. */
    bool mLeftHigher;
    // Worked out on a logarithmic scale at 0.02 per pixel, or 0.002 for a fine drag. From 0
    // upwards the curve is expm1(log(1 + c) + d), below 0 it is the mirror image of that.
    float mExpected;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const BendCase& bend)
{
    return out << bend.mName;
}

const auto kLeft = juce::ModifierKeys::leftButtonModifier;

// Five pixels up from flat give expm1(-0.1), about -0.095, and about 0.105 when the left point is
// the higher one, as the direction turns round. From -0.5 the same drag gives -expm1(log(1.5) +
// 0.1), about -0.658. A drag of 400 pixels would give expm1(8), far above the limit of 0.95.
const BendCase kBendCases[] = {
    {"UpFromFlat", 0.0f, {-5.0f}, juce::ModifierKeys(kLeft), false, std::expm1(-0.1f)},
    {"UpFallingSegment", 0.0f, {-5.0f}, juce::ModifierKeys(kLeft), true, std::expm1(0.1f)},
    {"UpWithCtrl",
     0.0f,
     {-5.0f},
     juce::ModifierKeys(kLeft | juce::ModifierKeys::ctrlModifier),
     false,
     std::expm1(-0.01f)},
    {"UpWithRightButton",
     0.0f,
     {-5.0f},
     juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
     false,
     std::expm1(-0.01f)},
    {"DownFromFlat", 0.0f, {5.0f}, juce::ModifierKeys(kLeft), false, std::expm1(0.1f)},
    // The second step bends by the 3 pixels since the first, from the then negative curve.
    {"TwoSteps",
     0.0f,
     {-2.0f, -5.0f},
     juce::ModifierKeys(kLeft),
     false,
     -std::expm1(std::log(1.0f - std::expm1(-0.04f)) + 0.06f)},
    {"UpFromNegative",
     -0.5f,
     {-5.0f},
     juce::ModifierKeys(kLeft),
     false,
     -std::expm1(std::log(1.5f) + 0.1f)},
    {"LimitedToTheMaximum", 0.0f, {400.0f}, juce::ModifierKeys(kLeft), false, 0.95f},
};

class SegmentBending : public BendableSegmentTest, public ::testing::WithParamInterface<BendCase>
{
};

TEST_P(SegmentBending, BendsByTheDragSinceThePreviousStep)
{
    const BendCase& bend = GetParam();
    ASSERT_NE(mOwner, nullptr);
    // The right point stays at 50; the left one goes to 20, above it, or to 80, below it, which is
    // what decides the sign of the bend.
    mOwner->mPointY = {{0, bend.mLeftHigher ? 20 : 80}, {1, 50}};
    BendableSegment& segment = *mOwner->mSegments[0];
    segment.SetCurve(bend.mStart);
    Drag(segment, bend.mOffsets, bend.mMods);
    EXPECT_NEAR(segment.GetCurve(), bend.mExpected, 1e-5f);
    // The handle keeps the distance from the press, which is what it subtracts from the next one.
    // Without that the second step of "TwoSteps" would count its first 2 pixels twice.
    EXPECT_EQ(segment.GetLastDragY(), bend.mOffsets.back());
    EXPECT_EQ(mOwner->mCalls.front(), "pressed 0");
    // The position handed to the owner is relative to the handle: 19 at the press, so an offset of
    // -5 reports 14.
    EXPECT_EQ(mOwner->mCalls.back(),
              "dragged 0 " + std::to_string(19 + static_cast<int>(bend.mOffsets.back())));
}

INSTANTIATE_TEST_SUITE_P(Drags, SegmentBending, ::testing::ValuesIn(kBendCases));

// The change grows with 1 plus the size of the curve: at 0.6 it is 1.6 times that of a flat
// segment, just over the factor of 1.5 demanded here.
TEST_F(BendableSegmentTest, EqualDragsChangeAStrongCurveFasterThanAFlatOne)
{
    ASSERT_NE(mOwner, nullptr);
    BendableSegment& flat = *mOwner->mSegments[0];
    BendableSegment& strong = *mOwner->mSegments[1];
    strong.SetCurve(0.6f);
    Drag(flat, {-5.0f});
    Drag(strong, {-5.0f});
    EXPECT_GT(std::abs(strong.GetCurve() - 0.6f), std::abs(flat.GetCurve()) * 1.5f);
}

// The owner's maximum, the value handed to the setter and the value the handle should hold
// afterwards.
struct LimitCase
{
    float mMaxCurve;
    float mValue;
    float mStored;
};

class CurveLimits : public BendableSegmentTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(CurveLimits, SetCurveKeepsWithinTheOwnersMaximum)
{
    const LimitCase& limit = GetParam();
    ASSERT_NE(mOwner, nullptr);
    mOwner->mMaxCurve = limit.mMaxCurve;
    BendableSegment& segment = *mOwner->mSegments[0];
    segment.SetCurve(limit.mValue);
    EXPECT_FLOAT_EQ(segment.GetCurve(), limit.mStored);
    // Setting the curve from code must not be reported back, or an owner that sets curves while it
    // handles a call would be called again.
    EXPECT_TRUE(mOwner->mCalls.empty()) << "no owner call";
}

// The limit is the same on both sides of zero and comes from the owner alone: with a maximum of
// 1000 the value 700 passes unchanged.
INSTANTIATE_TEST_SUITE_P(Values, CurveLimits,
                         ::testing::Values(LimitCase{0.95f, 2.0f, 0.95f},
                                           LimitCase{0.95f, -2.0f, -0.95f},
                                           LimitCase{0.95f, 0.3f, 0.3f},
                                           LimitCase{1000.0f, 700.0f, 700.0f},
                                           LimitCase{1000.0f, -2000.0f, -1000.0f}));

TEST(BendableSegmentOwner, DefaultsAnswerFalseAndTheDefaultMaximum)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DefaultOwner owner;
    EXPECT_FALSE(owner.HandlesCurveSend());
    EXPECT_FLOAT_EQ(owner.GetMaxCurve(), 0.95f);
    // Declared after the owner it points to, so it is destroyed before it. The index 3 belongs to
    // no list; this owner answers 0 for the height of whatever point it is asked about.
    BendableSegment segment("S", &owner, 3);
    EXPECT_EQ(segment.getBounds(), juce::Rectangle<int>(0, 0, 26, 38));
    EXPECT_EQ(segment.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    segment.SetCurve(2.0f);
    EXPECT_FLOAT_EQ(segment.GetCurve(), 0.95f);
    // The empty press and release defaults.
    const juce::Point<float> down(13.0f, 19.0f);
    segment.mouseDown(EventOn(segment, down, down));
    segment.mouseUp(EventOn(segment, down, down));
}

TEST_F(BendableSegmentTest, DoubleClickResetsThenAppliesUpdatesAndReportsInOrder)
{
    ASSERT_NE(mOwner, nullptr);
    BendableSegment& segment = *mOwner->mSegments[1];
    segment.SetCurve(0.7f);
    const juce::Point<float> at(13.0f, 19.0f);
    segment.mouseDoubleClick(EventOn(segment, at, at, kLeft, 2));
    EXPECT_EQ(segment.GetCurve(), 0.0f);
    // The "apply" entry carries 0, so the curve was cleared before the owner heard of it; the
    // report of the reset comes last, once the owner has applied and updated.
    EXPECT_EQ(mOwner->mCalls,
              (Strings{"apply 1 " + std::to_string(0.0f), "update 1", "reset 1 true"}));
}

TEST_F(BendableSegmentTest, ReleasePutsThePointerBackAtTheHandlesCentre)
{
    ASSERT_NE(mOwner, nullptr);
    BendableSegment& segment = *mOwner->mSegments[1];
    // The pointer starts well away from the handle, so finding it at the centre afterwards can
    // only come from the release.
    juce::Desktop::setMousePosition({250, 180});
    Pump(50);
    Drag(segment, {-30.0f});
    const juce::Point<float> down(13.0f, 19.0f);
    segment.mouseUp(EventOn(segment, down.translated(0.0f, -30.0f), down));
    Pump(50);
    // This owner does not move its handles, so the centre is still that of handle 1, at (113, 49)
    // in the root.
    EXPECT_EQ(juce::Desktop::getMousePosition(), segment.getScreenBounds().getCentre());
    EXPECT_EQ(mOwner->mCalls.back(), "released 1");
}

// A handle may be built with a null owner; then each gesture, and a direct bend too, must leave
// the curve as it is.
TEST(BendableSegmentWithoutOwner, IgnoresTheMouse)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BendableSegment segment("S", nullptr, 0);
    segment.SetCurve(0.4f);
    const juce::Point<float> down(13.0f, 19.0f);
    segment.mouseDown(EventOn(segment, down, down));
    segment.mouseDrag(EventOn(segment, down.translated(0.0f, -20.0f), down));
    segment.mouseUp(EventOn(segment, down.translated(0.0f, -20.0f), down));
    segment.mouseDoubleClick(EventOn(segment, down, down, kLeft, 2));
    segment.Bend(-20.0f, false);
    EXPECT_FLOAT_EQ(segment.GetCurve(), 0.4f);
}

// The dot: the colour brightened by 0.4, channel by channel; the arrows: the colour itself.
TEST_F(BendableSegmentTest, PaintsTheBrightenedDotAndTheTwoArrows)
{
    ASSERT_NE(mOwner, nullptr);
    BendableSegment& segment = *mOwner->mSegments[0];
    segment.mColour = 0xFF336699;
    const juce::Image image = Snapshot(segment);
    // 0.71428573 is 1 / 1.4. A channel of 0x33 (51) becomes 255 - 204 / 1.4 = 109.3, cut to 109.
    const auto brightened = [](int c)
    { return static_cast<int>(255.0f - (255 - c) * 0.71428573f); };
    const juce::Colour dot = image.getPixelAt(13, 19);
    EXPECT_EQ(dot.getRed(), brightened(0x33));
    EXPECT_EQ(dot.getGreen(), brightened(0x66));
    EXPECT_EQ(dot.getBlue(), brightened(0x99));
    EXPECT_EQ(dot.getAlpha(), 255);
    // Inside each triangle, near its base: below at y = 19 + 7 + 2, above at 19 - 7 - 2.
    EXPECT_EQ(image.getPixelAt(13, 28), juce::Colour(0xFF336699u));
    EXPECT_EQ(image.getPixelAt(13, 10), juce::Colour(0xFF336699u));
    // Beside the arrows and the dot nothing is drawn.
    EXPECT_EQ(image.getPixelAt(3, 28).getAlpha(), 0);
    // The first of these pixels lies in the gap between the dot and the upper arrow, the second
    // beyond the tip of the lower arrow.
    EXPECT_EQ(image.getPixelAt(13, 13).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(13, 36).getAlpha(), 0);
}

TEST_F(BendableSegmentTest, ArrowsOnHoverOnlyHidesTheArrowsUntilHovered)
{
    ASSERT_NE(mOwner, nullptr);
    BendableSegment& segment = *mOwner->mSegments[0];
    segment.mColour = 0xFFFFFFFF;
    segment.mArrowsOnHoverOnly = true;
    // Hovering needs a real window: the root has no peer to send the move through until it is on
    // the desktop.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    Pump(50);
    const auto moveTo = [this](juce::Point<float> position)
    {
        // The pointer itself has to move as well, since JUCE asks the display where it is when it
        // decides what lies under the mouse; the event alone would not make the handle count as
        // hovered.
        juce::Desktop::setMousePosition(mRoot.localPointToGlobal(position).roundToInt());
        mRoot.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                                          {}, juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation,
                                          juce::Time::currentTimeMillis());
        Pump(10);
    };
    // Outside the owner's 200 x 100 but inside the root, so the window does get the move.
    moveTo({280.0f, 180.0f});
    ASSERT_FALSE(segment.isMouseOver());
    const juce::Image away = Snapshot(segment);
    EXPECT_GT(away.getPixelAt(13, 19).getAlpha(), 0) << "the dot always shows";
    EXPECT_EQ(away.getPixelAt(13, 28).getAlpha(), 0);
    // The bounds are relative to the owner; they serve as root coordinates because the owner sits
    // at the root's origin.
    moveTo(segment.getBounds().getCentre().toFloat());
    ASSERT_TRUE(segment.isMouseOver());
    EXPECT_EQ(Snapshot(segment).getPixelAt(13, 28), juce::Colours::white);
}
} // namespace
} // namespace Kestavo::BendableSegmentTest
