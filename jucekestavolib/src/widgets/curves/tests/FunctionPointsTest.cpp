// The function point model on an owner of the tests' own built from inline GUI XML: every list
// operation read back through positions, indexes, links, handle bounds and visibility, the curve
// laws, the renderer's polyline, and segment handles driven by synthetic mouse events.

#include "widgets/curves/FunctionPoints.h"

#include "DeclarativeUI/core/SShared.h"
#include "TestUiBuilder.h"
#include "XmlDocument.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::FunctionPointsTest
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;
using Values = std::vector<FunctionPointValues>;

// 420 x 220 with a margin of 10: a working area of 400 x 200 pixels.
constexpr float kWidth = 420.0f;
// Pixel y grows downwards while values grow upwards: value y 0 lies at pixel 210 and value y 1 at
// pixel 10. With the 20-pixel handles set below, a handle centred on either edge still fits inside
// the component.
constexpr float kHeight = 220.0f;
constexpr float kMargin = 10.0f;

// An editor of known size holding a function: it parents the handles the model makes, answers
// the segment handles from the model and records what they report.
class FunctionOwner : public SmartComponent,
                      public DraggablePoint::Owner,
                      public BendableSegment::Owner
{
public:
    // The handle sizes are set before anything is built, because the expected bounds depend on
    // them: a handle centred at (210, 10) must start at (200, 0).
    explicit FunctionOwner(const std::string& name)
        : SmartComponent(name)
    {
        mModel.mPointSize = 20;
        mModel.mSegmentHandleSize = 20;
    }

    // Deletes the handles while the owner is still whole. Members are destroyed in reverse order,
    // so without this mCalls and mMaxCurve would be gone before mModel releases its handles.
    ~FunctionOwner() override { mModel.clear(); }

    // The model gets its geometry only here, so an owner must have been given a size before pixel
    // positions mean anything. The XML build does this for the fixture's owner; the test that
    // makes an owner by hand calls setSize itself.
    void resized() override
    {
        SmartComponent::resized();
        mModel.SetScreenSize(static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                             kMargin);
    }

    void Parent(const FunctionPoints::HandleList& handles)
    {
        for (const auto& handle : handles)
        {
            Parent(handle);
        }
    }

    // Takes the raw pointers of one point and segment pair. The model keeps ownership; JUCE's
    // addChildComponent does not take it.
    void Parent(const FunctionPoints::Handles& handle)
    {
        // addChildComponent leaves the visible flag as the model set it. addAndMakeVisible would
        // also show the segment handle after a non-periodic end, which the tests expect to be
        // hidden.
        addChildComponent(handle.first);
        addChildComponent(handle.second);
    }

    void PointDragged(DraggablePoint& point, int, juce::Point<int> position,
                      const juce::MouseEvent&) override
    {
        mModel.MovePoint(point, static_cast<float>(position.x), static_cast<float>(position.y),
                         false);
    }

    // The index one past the last point wraps to the first, as the segment after the last point
    // needs: with 3 points, index 3 reads point 0. The count is tested first because a remainder
    // by 0 is undefined, and pointIndex must not be negative because the remainder would keep its
    // sign.
    int GetPointY(int pointIndex) override
    {
        const auto count = static_cast<int>(mModel.size());
        return count == 0
                   ? 0
                   : static_cast<int>(mModel[static_cast<size_t>(pointIndex % count)].mPixelY);
    }

    // Each callback leaves its name and segment index in mCalls, so a test can compare both which
    // callbacks ran and in what order.
    void SendSegmentCurve(int index, int, int, const juce::MouseEvent*) override
    {
        mCalls.push_back("send " + std::to_string(index));
    }

    void ApplySegmentCurve(int index) override
    {
        mCalls.push_back("apply " + std::to_string(index));
    }

    // The model places the handle again before the call is recorded; the other recording callbacks
    // leave the model alone.
    void UpdateSegment(int index) override
    {
        mModel.UpdateSegmentHandle(index);
        mCalls.push_back("update " + std::to_string(index));
    }

    void OnSegmentReset(int index, bool) override
    {
        mCalls.push_back("reset " + std::to_string(index));
    }

    float GetMaxCurve() override { return mMaxCurve; }

    // Turns the vertical distance from the press into a whole number of pixels for Bend. An event
    // at y 5 after a press at y 10 gives -5. Ctrl or the right button sets Bend's second argument.
    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int>,
                          const juce::MouseEvent& event) override
    {
        segment.Bend(std::nearbyint(event.position.y - event.mouseDownPosition.y),
                     event.mods.isCtrlDown() || event.mods.isRightButtonDown());
        // Recorded after Bend, so any callback made from within Bend would stand before this
        // entry. The drag test expects "dragged 0" to come first.
        mCalls.push_back("dragged " + std::to_string(index));
    }

    // Owns the handles that are at the same time children of this component, so a handle has to
    // leave both when its point is removed.
    FunctionPoints mModel;
    // The bend limit handed to the segment handles. The mirror test lowers it to 600 to see a bend
    // of 700 cut down.
    float mMaxCurve = 1000.0f;
    Strings mCalls;
};

// Builds a left-button event without any real input. Both positions are relative to the component,
// and their difference is what a drag handler sees as the movement. No Ctrl or right button is
// set, so OnSegmentDragged passes false as the second argument of Bend.
juce::MouseEvent PointEventOn(juce::Component& component, juce::Point<float> at,
                              juce::Point<float> down, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, now, down, now, clicks, false);
}

// GoogleTest makes a new fixture for each test, so grid settings, bends and recorded calls never
// carry over from one test to the next. Within one test they do stay until they are set again.
class FunctionPointsTest : public ::testing::Test
{
protected:
    FunctionPointsTest()
    {
        mRoot.setSize(500, 300);
        // The factory must be registered before Build, which meets the tag in the XML. The title
        // becomes the name that Find looks up.
        mBuilder.AddFactory(
            "functionowner",
            [](const XmlNode*, const std::string& name, DeclarativeUI::SShared&) -> SmartComponent*
            { return new FunctionOwner(name); });
        mBuilder.Build(R"(<gui><functionowner title="F" x="0" y="0" w="420" h="220"/></gui>)");
        mOwner = dynamic_cast<FunctionOwner*>(mBuilder.Find("F"));
        if (mOwner == nullptr)
        {
            // Throws because GoogleTest's fatal assertions cannot be used in a constructor, and a
            // mere expectation would let the test go on with a null owner.
            throw std::runtime_error("no owner");
        }
    }

    FunctionPoints& Model() { return mOwner->mModel; }

    // Replaces whatever the model held, so it may be called repeatedly in one test. Periodicity is
    // set first because it decides whether the handle of the last segment is shown.
    void Build(const Values& values, bool periodic = true)
    {
        Model().mEdgeContinuity = periodic;
        mOwner->Parent(Model().BuildFromValues(values, mOwner, mOwner));
    }

    // Ordered by x, index = position = both handles' indexes, each next point the following
    // one's, the last's the first's; every handle a child of the owner.
    void ExpectInvariants()
    {
        // Every handle returned by the model must have been passed to Parent before this runs, or
        // the parent checks and the child count fail. An empty model passes only if the owner has
        // no children left.
        const FunctionPoints& model = Model();
        for (size_t i = 0; i < model.size(); ++i)
        {
            const FunctionPoint& element = model[i];
            SCOPED_TRACE("element " + std::to_string(i));
            EXPECT_EQ(element.mIndex, i);
            EXPECT_EQ(element.mPoint->mIndex, static_cast<int>(i));
            EXPECT_EQ(element.mSegment->mIndex, static_cast<int>(i));
            // The remainder closes the ring. A single point is its own next point, since (0 + 1) %
            // 1 is 0.
            EXPECT_EQ(element.mNextPoint, model[(i + 1) % model.size()].mPoint.get());
            EXPECT_EQ(element.mPoint->getParentComponent(), mOwner);
            EXPECT_EQ(element.mSegment->getParentComponent(), mOwner);
            if (i > 0)
            {
                // Equal neighbours are allowed, because vertical steps are made of two points at
                // one x.
                EXPECT_LE(model[i - 1].mValueX, element.mValueX);
                EXPECT_LE(model[i - 1].mPixelX, element.mPixelX);
            }
        }
        // Handles only of the model's elements.
        EXPECT_EQ(mOwner->getNumChildComponents(), static_cast<int>(2 * model.size()));
    }

    std::vector<std::pair<float, float>> ValuePositions()
    {
        std::vector<std::pair<float, float>> positions;
        for (const FunctionPoint& element : Model())
        {
            positions.emplace_back(element.mValueX, element.mValueY);
        }
        return positions;
    }

    static juce::Image Snapshot(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    // Declared first so that JUCE is initialised before any component exists and shut down after
    // the last one is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mRoot{"Root"};
    // Holds on to mRoot, so it has to be declared after it.
    TestSupport::TestUiBuilder mBuilder{mRoot};
    // Found in the built component tree, not owned by the fixture.
    FunctionOwner* mOwner = nullptr;
};

using Positions = std::vector<std::pair<float, float>>;

void ExpectPositions(const Positions& actual, const Positions& expected)
{
    // A fatal failure leaves this helper only, which keeps the loop from reading past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-5f) << "x of " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-5f) << "y of " << i;
    }
}

TEST_F(FunctionPointsTest, ScreenGeometryMapsBothWaysAndSetsTheSnapThresholds)
{
    const FunctionPoints& model = Model();
    EXPECT_EQ(model.mWidth, kWidth);
    EXPECT_EQ(model.mHeight, kHeight);
    EXPECT_FLOAT_EQ(model.mSnapThresholdX, 400.0f / 64.0f);
    EXPECT_FLOAT_EQ(model.mSnapThresholdY, 200.0f / 24.0f);
    // x runs from the margin, 10 + 0.25 * 400 = 110, while y is measured up from the bottom edge,
    // 210 - 0.25 * 200 = 160. The two inverse calls below must lead back to 0.25.
    EXPECT_FLOAT_EQ(model.ValueToPixelX(0.25f), 110.0f);
    EXPECT_FLOAT_EQ(model.ValueToPixelY(0.25f), 160.0f);
    EXPECT_FLOAT_EQ(model.PixelToValueX(110.0f), 0.25f);
    EXPECT_FLOAT_EQ(model.PixelToValueY(160.0f), 0.25f);
    // A model that was never given a screen size shows the defaults, and that its zero width is
    // not divided by.
    FunctionPoints fresh;
    EXPECT_TRUE(fresh.mEdgeContinuity);
    EXPECT_FALSE(fresh.mSnapToGrid);
    EXPECT_EQ(fresh.mSnapThresholdX, 10.0f);
    EXPECT_EQ(fresh.mGridX, 16u);
    EXPECT_EQ(fresh.mGridY, 1u);
    EXPECT_EQ(fresh.mMaxTension, 1000.0f);
    EXPECT_EQ(fresh.mRenderScale, 1.0f);
    EXPECT_EQ(fresh.PixelToValueX(5.0f), 0.0f) << "a usable width of 0 maps to 0";
}

TEST_F(FunctionPointsTest, BuildFromValuesPlacesPointsAndHandlesOnTheCurve)
{
    Build({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.2f}, {1.0f, 0.0f, 0.5f}}, false);
    ExpectInvariants();
    const FunctionPoints& model = Model();
    ASSERT_EQ(model.size(), 3u);
    // Value (0.5, 1) lies at pixel (210, 10), and half the handle size is taken off each
    // coordinate.
    EXPECT_EQ(model[1].mPoint->getBounds(), juce::Rectangle<int>(200, 0, 20, 20));
    EXPECT_EQ(model[1].mPoint->getName(), "Point");
    EXPECT_EQ(model[1].mSegment->getName(), "Segment");
    EXPECT_TRUE(model[1].mSegment->mArrowsOnHoverOnly);
    EXPECT_FLOAT_EQ(model[1].mCurve, 0.2f);
    // The curve value 0 to 1 maps to a bend of -1000 to 1000 with 0.5 as straight: (0.2 - 0.5) *
    // 2000 = -600.
    EXPECT_FLOAT_EQ(model[1].GetBend(), -600.0f);
    EXPECT_FLOAT_EQ(model[0].GetBend(), 0.0f);
    // The straight first segment: its handle centred half-way, (110, 110).
    EXPECT_EQ(model[0].mSegment->getBounds(), juce::Rectangle<int>(100, 100, 20, 20));
    // The bent one: centred on the curve at its middle x.
    const float y = model.GetCurveValue(210.0f, 10.0f, 410.0f, 210.0f, 310.0f, -600.0f);
    // The curve is evaluated in screen pixels, so it runs from y 10 down to y 210. Half the handle
    // size is then taken off, and the cast drops the fraction as integer bounds require.
    EXPECT_EQ(model[1].mSegment->getY(), static_cast<int>(y - 10.0f));
    EXPECT_EQ(model[1].mSegment->getX(), 300);
    EXPECT_TRUE(model[1].mSegment->isVisible());
    EXPECT_FALSE(model[2].mSegment->isVisible()) << "no segment after a non-periodic end";
    // Building from an empty list is the same as clearing: the three old points and their six
    // handles have to go.
    EXPECT_TRUE(Model().BuildFromValues({}, mOwner, mOwner).empty());
    EXPECT_TRUE(Model().empty());
    EXPECT_EQ(mOwner->getNumChildComponents(), 0) << "the old handles are gone";
}

TEST_F(FunctionPointsTest, NonFiniteValuesAreTakenAsZeroBeforeAnyHandleIsPlaced)
{
    // Not a number in x and infinity in y both become 0, which puts the first handle at the bottom
    // left corner (10, 210). The valid second point must be left as it is.
    Build({{std::nanf(""), INFINITY, 0.5f}, {1.0f, 0.5f, 0.5f}});
    ExpectPositions(ValuePositions(), {{0.0f, 0.0f}, {1.0f, 0.5f}});
    EXPECT_EQ(Model()[0].mPoint->getBounds().getCentre(), juce::Point<int>(10, 210));
}

struct CurveCase
{
    const char* mName;
    bool mTension;
    float mX0, mY0, mX1, mY1, mX, mBend;
    float mExpected;
};

// GoogleTest prints parameters through this operator, so a failure shows the case's name instead
// of its raw bytes.
std::ostream& operator<<(std::ostream& out, const CurveCase& curve)
{
    return out << curve.mName;
}

// At the extreme bends the curve is a step: 1000 still holds y0 at x 0.9, and -1000 has already
// reached y1 at x 0.1. Two points at one x give y0 in either mode, where the position between them
// would need a division by 0. In pixels, the ease at a quarter of the way gives 210 - 200 *
// 0.1464, about 180.7.
const CurveCase kCurveCases[] = {
    {"StraightAtBendZero", false, 0.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.0f, 0.25f},
    {"StepHoldingY0", false, 0.0f, 0.2f, 1.0f, 0.8f, 0.9f, 1000.0f, 0.2f},
    {"StepJumpingToY1", false, 0.0f, 0.2f, 1.0f, 0.8f, 0.1f, -1000.0f, 0.8f},
    {"SameXGivesY0", false, 0.5f, 0.2f, 0.5f, 0.8f, 0.5f, 0.0f, 0.2f},
    {"SameXGivesY0InTensionMode", true, 0.5f, 0.2f, 0.5f, 0.8f, 0.5f, 0.0f, 0.2f},
    {"CosineEaseAtAQuarter", true, 0.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.0f,
     static_cast<float>((1.0 - std::cos(3.14159265358979 * 0.25)) / 2.0)},
    {"CosineEaseInPixels", true, 10.0f, 210.0f, 410.0f, 10.0f, 110.0f, 0.0f,
     210.0f - 200.0f * 0.14644661f},
};

class CurveLaws : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(CurveLaws, GiveTheValueOfTheirLaw)
{
    const CurveCase& c = GetParam();
    // No screen size is set: the law works from its arguments alone, which is why the same cases
    // can use values or pixels.
    FunctionPoints model;
    model.mTensionMode = c.mTension;
    EXPECT_NEAR(model.GetCurveValue(c.mX0, c.mY0, c.mX1, c.mY1, c.mX, c.mBend), c.mExpected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Laws, CurveLaws, ::testing::ValuesIn(kCurveCases));

TEST(CurveLawsTension, BendsMoveTheKneeOfTheEase)
{
    FunctionPoints model;
    model.mTensionMode = true;
    // Without a bend the ease is symmetric and passes through the middle. For the bends of 300 and
    // -300 only the direction and a minimum shift from 0.5 are checked.
    const float plain = model.GetCurveValue(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.0f);
    EXPECT_NEAR(plain, 0.5f, 1e-6f);
    EXPECT_NEAR(model.GetCurveValue(0.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.0f), 0.1464f, 1e-4f);
    // A positive bend moves the rise towards the end, a negative one towards the start.
    EXPECT_LT(model.GetCurveValue(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 300.0f), 0.4f);
    EXPECT_GT(model.GetCurveValue(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, -300.0f), 0.6f);
}

TEST_F(FunctionPointsTest, AddingAtAnExistingXGoesAfterByPixelAndAsAskedByValue)
{
    Build({{0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}});
    FunctionPoints& model = Model();
    // Pixel 210 is value x 0.5, which point 1 already holds, so the new point becomes index 2. Its
    // y is (210 - 50) / 200 = 0.8.
    const auto byPixel = model.AddPointAtPixel(210.0f, 50.0f, mOwner, mOwner, false);
    mOwner->Parent(byPixel);
    ExpectInvariants();
    EXPECT_EQ(byPixel.first->mIndex, 2);
    EXPECT_EQ(model.GetLastTouched()->mPoint.get(), byPixel.first);
    EXPECT_FLOAT_EQ(model[2].mCurve, 0.5f);
    // With the last argument true the point goes before all those at the same x, to index 1. The
    // bend of 200 is stored as curve 0.5 + 200 / 2000 = 0.6.
    const auto before = model.AddPointAtValue(0.5f, 0.1f, mOwner, mOwner, 200.0f, true);
    mOwner->Parent(before);
    EXPECT_EQ(before.first->mIndex, 1);
    EXPECT_FLOAT_EQ(model[1].GetBend(), 200.0f);
    EXPECT_FLOAT_EQ(model[1].mCurve, 0.6f);
    // Three points now share x 0.5 at indexes 1 to 3, and false places the new one after all of
    // them, at 4.
    const auto after = model.AddPointAtValue(0.5f, 0.9f, mOwner, mOwner, 0.0f, false);
    mOwner->Parent(after);
    EXPECT_EQ(after.first->mIndex, 4);
    ExpectInvariants();
    ExpectPositions(
        ValuePositions(),
        {{0.0f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.5f}, {0.5f, 0.8f}, {0.5f, 0.9f}, {1.0f, 0.5f}});
}

struct PixelCase
{
    const char* mName;
    bool mSnap;
    float mX, mY;
    float mExpectedX, mExpectedY;
};

std::ostream& operator<<(std::ostream& out, const PixelCase& pixel)
{
    return out << pixel.mName;
}

// Grid 16 x 4 over 400 x 200: vertical lines every 25 pixels, horizontal ones every 50;
// thresholds 6.25 and 8.33 pixels.
const PixelCase kPixelCases[] = {
    {"ClampedLeftAndUp", false, -40.0f, -3.0f, 10.0f, 10.0f},
    {"ClampedRightAndDown", false, 900.0f, 500.0f, 410.0f, 210.0f},
    {"InsideUnchanged", false, 123.0f, 77.0f, 123.0f, 77.0f},
    {"BothAxesSnap", true, 41.0f, 66.0f, 35.0f, 60.0f},
    {"OnlyXWithinItsThreshold", true, 41.0f, 80.0f, 35.0f, 80.0f},
    {"OnlyYWithinItsThreshold", true, 48.0f, 53.0f, 48.0f, 60.0f},
    {"NeitherWithinReach", true, 47.0f, 85.0f, 47.0f, 85.0f},
    {"ClampedThenSnapped", true, -20.0f, 300.0f, 10.0f, 210.0f},
};

// FunctionPointsTest already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class AddingAtPixels : public FunctionPointsTest, public ::testing::WithParamInterface<PixelCase>
{
};

TEST_P(AddingAtPixels, ClampsIntoTheWorkingAreaThenSnapsEachAxisOnItsOwn)
{
    const PixelCase& pixel = GetParam();
    Build({{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}});
    FunctionPoints& model = Model();
    model.mSnapToGrid = pixel.mSnap;
    // The default of one row has lines only at the top and bottom edges, which would leave y 66
    // with nothing to snap to.
    model.mGridY = 4;
    const auto made = model.AddPointAtPixel(pixel.mX, pixel.mY, mOwner, mOwner, false);
    mOwner->Parent(made);
    ExpectInvariants();
    // The index is read from the new handle because it depends on the case: a point clamped to the
    // right edge lands after the existing last point, at 2, the others at 1.
    const FunctionPoint& added = model[static_cast<size_t>(made.first->mIndex)];
    EXPECT_FLOAT_EQ(added.mPixelX, pixel.mExpectedX);
    EXPECT_FLOAT_EQ(added.mPixelY, pixel.mExpectedY);
    // The stored value must follow the snapped pixel, not the requested one: 35 gives 0.0625,
    // where 41 would give 0.0775.
    EXPECT_FLOAT_EQ(added.mValueX, (pixel.mExpectedX - 10.0f) / 400.0f);
    EXPECT_EQ(
        made.first->getBounds().getCentre(),
        juce::Point<int>(static_cast<int>(pixel.mExpectedX), static_cast<int>(pixel.mExpectedY)));
}

INSTANTIATE_TEST_SUITE_P(Pixels, AddingAtPixels, ::testing::ValuesIn(kPixelCases));

TEST_F(FunctionPointsTest, SnappingBypassedAndOnGridsOfNoDivisionOrNoArea)
{
    FunctionPoints& model = Model();
    model.mSnapToGrid = true;
    model.mGridY = 4;
    // The last argument bypasses snapping even though the grid is switched on.
    EXPECT_EQ(model.SnapToGrid(41.0f, 66.0f, true), std::make_pair(41.0f, 66.0f));
    model.mGridX = 0;
    model.mGridY = 0;
    // One division: the lines are the edges.
    EXPECT_EQ(model.SnapToGrid(14.0f, 205.0f, false), std::make_pair(10.0f, 210.0f));
    // Without a screen size there is no grid to measure against, so the position comes back
    // unchanged.
    FunctionPoints empty;
    empty.mSnapToGrid = true;
    EXPECT_EQ(empty.SnapToGrid(3.0f, 4.0f, false), std::make_pair(3.0f, 4.0f));
}

TEST_F(FunctionPointsTest, NonPeriodicEndsStayOnTheirEdgesAndCannotBeRemoved)
{
    Build({{0.0f, 0.2f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.8f, 0.5f}}, false);
    FunctionPoints& model = Model();
    // The requested x 200 lies short of the neighbour at 210, so only the rule for the end point
    // can hold it at 10; y stays free to move.
    model.MovePoint(*model[0].mPoint, 200.0f, 100.0f, false);
    EXPECT_EQ(model[0].mPixelX, 10.0f);
    EXPECT_EQ(model[0].mPixelY, 100.0f);
    model.MovePoint(*model[2].mPoint, 30.0f, -50.0f, false);
    EXPECT_EQ(model[2].mPixelX, 410.0f);
    EXPECT_EQ(model[2].mPixelY, 10.0f);
    // The middle point stops at its neighbours.
    model.MovePoint(*model[1].mPoint, 500.0f, 100.0f, false);
    EXPECT_EQ(model[1].mPixelX, 410.0f);
    model.MovePoint(*model[1].mPoint, -500.0f, 100.0f, false);
    EXPECT_EQ(model[1].mPixelX, 10.0f);
    // Both ends refuse removal, and indexes outside the list, above or below, are ignored without
    // any change.
    model.RemovePoint(0);
    model.RemovePoint(2);
    model.RemovePoint(7);
    model.RemovePoint(-1);
    EXPECT_EQ(model.size(), 3u);
    EXPECT_FALSE(model[2].mSegment->isVisible());
    // The old end moves from index 2 to 1 and must keep its segment handle hidden, while the first
    // segment now runs straight to it.
    model.RemovePoint(1);
    ExpectInvariants();
    EXPECT_EQ(model.size(), 2u);
    EXPECT_FALSE(model[1].mSegment->isVisible());
    EXPECT_TRUE(model[0].mSegment->isVisible());
}

TEST_F(FunctionPointsTest, PeriodicRemovalRelinksAndShowsTheWrapSegment)
{
    Build({{0.1f, 0.2f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.95f, 0.8f, 0.5f}});
    FunctionPoints& model = Model();
    EXPECT_TRUE(model[2].mSegment->isVisible()) << "the wrap segment";
    // The wrap segment's handle lies half-way to the first point one period later, (390 + 450)
    // / 2 = 420, past the right edge: at 20.
    EXPECT_EQ(model[2].mSegment->getX(), 10);
    // Removing the last and then the first point makes the ring close at a different place each
    // time. Unlike a non-periodic function, a periodic one may lose its ends and even its only
    // point.
    model.RemovePoint(2);
    ExpectInvariants();
    model.RemovePoint(0);
    ExpectInvariants();
    ASSERT_EQ(model.size(), 1u);
    EXPECT_FLOAT_EQ(model[0].mValueX, 0.5f);
    model.RemovePoint(0);
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(mOwner->getNumChildComponents(), 0);
}

TEST_F(FunctionPointsTest, PointsMayShareAnXButNeverPassANeighbour)
{
    Build({{0.0f, 0.2f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.8f, 0.5f}});
    FunctionPoints& model = Model();
    // Pixel 100 lies beyond point 1 at 210, so the move stops there and the two points share the x
    // without changing order.
    model.MovePoint(*model[2].mPoint, 100.0f, 50.0f, false);
    EXPECT_EQ(model[2].mPixelX, model[1].mPixelX);
    model.MovePoint(*model[0].mPoint, 300.0f, 50.0f, false);
    EXPECT_EQ(model[0].mPixelX, 210.0f) << "the first periodic point moves up to its neighbour";
    model.MovePoint(*model[0].mPoint, -300.0f, 50.0f, false);
    EXPECT_EQ(model[0].mPixelX, 10.0f) << "and back to the margin";
    ExpectInvariants();
    // The periodic last point may go up to the right edge.
    model.MovePoint(*model[2].mPoint, 1000.0f, 50.0f, false);
    EXPECT_EQ(model[2].mPixelX, 410.0f);
}

TEST_F(FunctionPointsTest, DuplicatingMakesTwoPeriodsWithTheirBends)
{
    // The curves 0.7 and 0.4 are bends of 400 and -200. Both copies are squeezed to half the
    // width, so the last point of the first and the first point of the second meet at x 0.5.
    Build({{0.0f, 0.2f, 0.7f}, {1.0f, 0.8f, 0.4f}});
    FunctionPoints& model = Model();
    mOwner->Parent(model.DuplicateFunction(mOwner, mOwner));
    ExpectInvariants();
    // The copy of the first point comes after the halved last point.
    ExpectPositions(ValuePositions(), {{0.0f, 0.2f}, {0.5f, 0.8f}, {0.5f, 0.2f}, {1.0f, 0.8f}});
    ASSERT_EQ(model.size(), 4u);
    EXPECT_NEAR(model[0].GetBend(), 400.0f, 1e-3f);
    EXPECT_NEAR(model[1].GetBend(), -200.0f, 1e-3f);
    EXPECT_NEAR(model[2].GetBend(), 400.0f, 1e-3f);
    EXPECT_NEAR(model[3].GetBend(), -200.0f, 1e-3f);
}

// One column inserted into a starting function. The shape type is 0 for a square, 1 for a rising
// and 2 for a falling ramp.
struct ShapeCase
{
    const char* mName;
    Values mStart;
    int mShapeType;
    Positions mExpected;
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& shape)
{
    return out << shape.mName;
}

// A constant 0.5 makes the points that tie the shape to the function easy to tell from its own
// corners at 0.9 or 0.
const Values kFlat = {{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}};
// The column from 0.25 to 0.3125 is 1/16 wide, one cell of the default grid, and both edges are
// exact as floats.
constexpr float kX0 = 0.25f;
constexpr float kX1 = 0.3125f;

// A column consists of four points: the function's value at the left edge, two corners of the
// shape, and the function's value at the right edge. An empty function counts as 0. A function of
// one point is replaced: the point at 0.5 is gone, and its value 0.3 remains in the two edge
// points.
const ShapeCase kShapeCases[] = {
    {"SquareOnTwoPoints",
     kFlat,
     0,
     {{0.0f, 0.5f}, {kX0, 0.5f}, {kX0, 0.9f}, {kX1, 0.9f}, {kX1, 0.5f}, {1.0f, 0.5f}}},
    {"RisingOnTwoPoints",
     kFlat,
     1,
     {{0.0f, 0.5f}, {kX0, 0.5f}, {kX0, 0.0f}, {kX1, 0.9f}, {kX1, 0.5f}, {1.0f, 0.5f}}},
    {"FallingOnTwoPoints",
     kFlat,
     2,
     {{0.0f, 0.5f}, {kX0, 0.5f}, {kX0, 0.9f}, {kX1, 0.0f}, {kX1, 0.5f}, {1.0f, 0.5f}}},
    {"SquareOnEmpty", {}, 0, {{kX0, 0.0f}, {kX0, 0.9f}, {kX1, 0.9f}, {kX1, 0.0f}}},
    {"RisingOnEmpty", {}, 1, {{kX0, 0.0f}, {kX0, 0.0f}, {kX1, 0.9f}, {kX1, 0.0f}}},
    {"FallingOnOnePoint",
     {{0.5f, 0.3f, 0.5f}},
     2,
     {{kX0, 0.3f}, {kX0, 0.9f}, {kX1, 0.0f}, {kX1, 0.3f}}},
    // The function's own value at the column's edges, on a slope.
    {"SquareOnASlope",
     {{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}},
     0,
     {{0.0f, 0.0f}, {kX0, kX0}, {kX0, 0.9f}, {kX1, 0.9f}, {kX1, kX1}, {1.0f, 1.0f}}},
};

class Shapes : public FunctionPointsTest, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(Shapes, InsertTheShapesPointsAndTheLevelChangesInPlace)
{
    const ShapeCase& shape = GetParam();
    Build(shape.mStart);
    FunctionPoints& model = Model();
    mOwner->Parent(model.InsertShape(kX0, kX1, 0.9f, shape.mShapeType, mOwner, mOwner));
    ExpectInvariants();
    ExpectPositions(ValuePositions(), shape.mExpected);
    // A new level moves the shape's level points only.
    model.SetShapeLevel(kX0, kX1, 0.6f, shape.mShapeType);
    Positions changed = shape.mExpected;
    for (auto& [x, y] : changed)
    {
        // The exact comparison works because the table holds the same literal 0.9f and uses it for
        // nothing but level points. Ramp corners at 0 and the edge points have to stay.
        if (y == 0.9f)
        {
            y = 0.6f;
        }
    }
    ExpectPositions(ValuePositions(), changed);
    ExpectInvariants();
}

INSTANTIATE_TEST_SUITE_P(Types, Shapes, ::testing::ValuesIn(kShapeCases));

TEST_F(FunctionPointsTest, AColumnNextToAStepReusesItsPoints)
{
    Build(kFlat);
    FunctionPoints& model = Model();
    mOwner->Parent(model.InsertShape(kX0, kX1, 0.9f, 0, mOwner, mOwner));
    // Six points so far. The second column adds two instead of four, since the step at 0.3125
    // already has its two points: the upper one stays at 0.9 and the lower one goes from 0.5 to
    // the new level 0.7.
    const size_t before = model.size();
    // The next column starts on the step the first one ended with.
    mOwner->Parent(model.InsertShape(kX1, 0.375f, 0.7f, 0, mOwner, mOwner));
    ExpectInvariants();
    EXPECT_EQ(model.size(), before + 2);
    ExpectPositions(ValuePositions(), {{0.0f, 0.5f},
                                       {kX0, 0.5f},
                                       {kX0, 0.9f},
                                       {kX1, 0.9f},
                                       {kX1, 0.7f},
                                       {0.375f, 0.7f},
                                       {0.375f, 0.5f},
                                       {1.0f, 0.5f}});
}

TEST_F(FunctionPointsTest, ShiftingMovesByOneGridStepAndWraps)
{
    Build({{0.0f, 0.1f, 0.5f}, {0.5f, 0.2f, 0.5f}, {1.0f, 0.3f, 0.5f}});
    FunctionPoints& model = Model();
    // The result counts the points that crossed an edge, positive to the right and negative to the
    // left. Here only the point at 1 passes it: 1 + 1/16 wraps to 1/16.
    EXPECT_EQ(model.ShiftByGridStep(false), 1);
    ExpectInvariants();
    // The point from 1 comes before the one that arrives at 1/16 from 0.
    ExpectPositions(ValuePositions(), {{0.0625f, 0.3f}, {0.0625f, 0.1f}, {0.5625f, 0.2f}});
    // Both points at 1/16 arrive exactly at 0, which does not count as wrapping. The next step
    // takes them to 15/16.
    EXPECT_EQ(model.ShiftByGridStep(true), 0);
    EXPECT_EQ(model.ShiftByGridStep(true), -2) << "both points at 0 wrap";
    ExpectInvariants();
    ExpectPositions(ValuePositions(), {{0.4375f, 0.2f}, {0.9375f, 0.3f}, {0.9375f, 0.1f}});
}

TEST_F(FunctionPointsTest, ShiftStepsByGridSizeAndNotWhenNonPeriodic)
{
    // Grids of 8 and of 16 columns move by a whole column, grids of 3 and 2 by half of one, and 0
    // moves like 2. The function is rebuilt for each grid, so every shift starts at 0.1 and stays
    // clear of the edge, with a result of 0.
    for (const auto& [grid, step] :
         {std::pair<uint32_t, float>{3u, 1.0f / 6.0f}, {2u, 0.25f}, {0u, 0.25f}, {8u, 0.125f}})
    {
        Build({{0.1f, 0.5f, 0.5f}});
        Model().mGridX = grid;
        EXPECT_EQ(Model().ShiftByGridStep(false), 0);
        EXPECT_NEAR(Model()[0].mValueX, 0.1f + step, 1e-6f) << grid;
    }
    // A non-periodic function has no wrap for a point to pass through, so the shift leaves it
    // alone. An empty model reports 0 as well.
    Build(kFlat, false);
    EXPECT_EQ(Model().ShiftByGridStep(false), 0);
    ExpectPositions(ValuePositions(), {{0.0f, 0.5f}, {1.0f, 0.5f}});
    Model().clear();
    EXPECT_EQ(Model().ShiftByGridStep(false), 0);
}

TEST_F(FunctionPointsTest, MirroringReversesTheFunctionWithEachStretchOfCurve)
{
    // Bends 100, -300, 500 and the wrap segment's 700.
    Build({{0.0f, 0.1f, 0.55f}, {0.25f, 0.2f, 0.35f}, {0.5f, 0.3f, 0.75f}, {0.9f, 0.4f, 0.85f}});
    FunctionPoints& model = Model();
    // Has to be lowered before mirroring, which applies the owner's limit to the reversed bends.
    mOwner->mMaxCurve = 600.0f;
    // Each x becomes 1 - x and the order is reversed. A segment belongs to its left point, so its
    // bend has to change owners: the point from 0.9 is now first, and its segment to the old 0.5
    // takes that point's 500 as -500.
    model.MirrorHorizontal();
    ExpectInvariants();
    ExpectPositions(ValuePositions(), {{0.1f, 0.4f}, {0.5f, 0.3f}, {0.75f, 0.2f}, {1.0f, 0.1f}});
    // Element i takes minus the bend the next one held; the last the old wrap segment's.
    EXPECT_NEAR(model[0].GetBend(), -500.0f, 1e-3f);
    EXPECT_NEAR(model[1].GetBend(), 300.0f, 1e-3f);
    EXPECT_NEAR(model[2].GetBend(), -100.0f, 1e-3f);
    EXPECT_NEAR(model[3].GetBend(), -600.0f, 1e-3f) << "-700 limited to the maximum";
    EXPECT_TRUE(model[0].mSegment->isVisible());
    EXPECT_TRUE(model[3].mSegment->isVisible());
}

TEST_F(FunctionPointsTest, PolylineOfNoPointAndOfOnePointIsAHorizontalLine)
{
    // The same vector is used for all three calls, and the exact comparisons show that each call
    // replaces its contents instead of appending.
    std::vector<float> out;
    Model().BuildCurvePolyline(kWidth, kHeight, kMargin, 1000.0f, out);
    EXPECT_EQ(out, (std::vector<float>{10.0f, 110.0f, 410.0f, 110.0f}));
    // Unlike the model's pixels, y in the polyline grows upwards: value 0.75 is 10 + 0.75 * 200 =
    // 160 here and 60 in the model.
    Build({{0.5f, 0.75f, 0.5f}});
    Model().BuildCurvePolyline(kWidth, kHeight, kMargin, 1000.0f, out);
    EXPECT_EQ(out, (std::vector<float>{10.0f, 160.0f, 410.0f, 160.0f}));
    // Twice the size: the model's pixels scaled.
    Model().BuildCurvePolyline(2.0f * kWidth, 2.0f * kHeight, kMargin, 1000.0f, out);
    // The margin passed in is still 10, yet the line starts at 20, because it comes from the
    // model's own pixels times 2.
    EXPECT_EQ(out, (std::vector<float>{20.0f, 320.0f, 820.0f, 320.0f}));
}

TEST_F(FunctionPointsTest, PolylineSamplesCurvedSegmentsPerColumnAndStraightOnesByTheirEnds)
{
    // Non-periodic: a straight segment, a vertical step, a curved segment.
    Build({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.8f}, {1.0f, 0.0f, 0.5f}}, false);
    std::vector<float> out;
    Model().BuildCurvePolyline(kWidth, kHeight, kMargin, 1000.0f, out);
    // Fatal, because the checks below read fixed positions near the start of the vector.
    ASSERT_GE(out.size(), 10u);
    // The first point, then the straight segment by its two ends.
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6),
              (std::vector<float>{10.0f, 10.0f, 10.0f, 10.0f, 210.0f, 210.0f}));
    // The step as a vertical edge: (210, 110) at the same x.
    EXPECT_EQ(out[6], 210.0f);
    EXPECT_EQ(out[7], 110.0f);
    // Then one vertex per pixel column to the last point at 410, and that point itself; the
    // last point of a non-periodic function ends the line.
    const size_t curved = (out.size() - 8) / 2;
    // The first 8 floats are the 4 vertices checked above. Columns 211 to 410 then give 200
    // vertices, and the last point itself makes 201; the loop below covers the columns only.
    EXPECT_EQ(curved, 201u);
    for (size_t v = 0; v + 1 < curved; ++v)
    {
        EXPECT_EQ(out[8 + 2 * v], 211.0f + static_cast<float>(v)) << v;
    }
    // The last column and the end point both lie at x 410, so the final two vertices share it. The
    // end's value 0 is y 10 in the polyline.
    EXPECT_EQ(out[out.size() - 4], 410.0f);
    EXPECT_EQ(out[out.size() - 2], 410.0f);
    EXPECT_EQ(out.back(), 10.0f);
}

TEST_F(FunctionPointsTest, PeriodicPolylineSplitsTheWrapSegmentAtBothEdges)
{
    Build({{0.25f, 0.0f, 0.5f}, {0.75f, 1.0f, 0.5f}});
    std::vector<float> out;
    Model().BuildCurvePolyline(kWidth, kHeight, kMargin, 1000.0f, out);
    // From the left edge, column by column, to the first point at 110.
    EXPECT_EQ(out[0], 10.0f);
    // The wrap segment falls from y 1 at x 0.75 - 1 to 0 at 0.25: at 0 it is half-way.
    EXPECT_NEAR(out[1], 110.0f, 1e-3f);
    // Counts the columns up to the first point, from 10 to 110, so v ends at 100. With v + 1
    // vertices here, two for the middle segment and two for the wrap segment, the polyline holds 2
    // * v + 10 floats.
    size_t v = 1;
    while (out[2 * v] < 110.0f)
    {
        EXPECT_EQ(out[2 * v], 10.0f + static_cast<float>(v));
        ++v;
    }
    EXPECT_EQ(out[2 * v], 110.0f);
    EXPECT_EQ(out[2 * v + 1], 10.0f);
    // The middle segment is straight: its two ends; the last runs on to the right edge.
    EXPECT_EQ(std::vector<float>(out.begin() + static_cast<long>(2 * v) + 2,
                                 out.begin() + static_cast<long>(2 * v) + 6),
              (std::vector<float>{110.0f, 10.0f, 310.0f, 210.0f}));
    // The wrap segment from 310 towards the first point one period later, cut at the right
    // edge half-way down.
    EXPECT_EQ(out.size(), 2 * v + 10);
    EXPECT_EQ(out[out.size() - 4], 310.0f);
    EXPECT_EQ(out[out.size() - 2], 410.0f);
    EXPECT_NEAR(out.back(), 110.0f, 1e-3f);
}

TEST_F(FunctionPointsTest, DraggingASegmentHandleBendsItAndDoubleClickResets)
{
    // The segment is straight at first, so its curve of 0 is both the starting value and what the
    // double click has to bring back.
    Build({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}}, false);
    BendableSegment& segment = *Model()[0].mSegment;
    const juce::Point<float> down(10.0f, 10.0f);
    // The press must come before the drag, as a real mouse would send them. The drag then reaches
    // the owner's OnSegmentDragged, which passes a bend of -5 back to the handle.
    segment.mouseDown(PointEventOn(segment, down, down));
    segment.mouseDrag(PointEventOn(segment, down.translated(0.0f, -5.0f), down));
    // The left point stands lower than the right one on the screen.
    EXPECT_NEAR(segment.GetCurve(), std::expm1(-0.1f), 1e-5f);
    segment.mouseDoubleClick(PointEventOn(segment, down, down, 2));
    EXPECT_EQ(segment.GetCurve(), 0.0f);
    // The whole list is compared, so this also shows that SendSegmentCurve was not called.
    EXPECT_EQ(mOwner->mCalls, (Strings{"dragged 0", "apply 0", "update 0", "reset 0"}));
}

TEST_F(FunctionPointsTest, HandlesAreOwnedOnceWhateverTheOrderOfDeletion)
{
    Build({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}});
    FunctionPoints& model = Model();
    // Duplicating, mirroring and removing change which element holds which handle, so a handle
    // released twice or lost would show up here or when the fixture is torn down.
    mOwner->Parent(model.DuplicateFunction(mOwner, mOwner));
    model.MirrorHorizontal();
    model.RemovePoint(1);
    ExpectInvariants();
    // The owner's component goes first, then the model with its handles.
    auto orphan = std::make_unique<FunctionPoints>();
    orphan->SetScreenSize(kWidth, kHeight, kMargin);
    {
        // The component lives in an inner scope so that it dies before the model. Its own mModel
        // stays empty, and clearing that in its destructor does not touch the orphan's handles.
        FunctionOwner parent("Parent");
        parent.setSize(420, 220);
        parent.Parent(orphan->BuildFromValues(kFlat, nullptr, nullptr));
    }
    // A JUCE component detaches its children when it is destroyed and does not delete them, so the
    // model's pointer is still valid here.
    EXPECT_EQ(orphan->front().mPoint->getParentComponent(), nullptr);
    orphan.reset();
    // The opposite order: the handles are deleted while their parent is alive, and each one takes
    // itself off the parent's child list.
    model.clear();
    EXPECT_EQ(mOwner->getNumChildComponents(), 0);
}
} // namespace
} // namespace Kestavo::FunctionPointsTest
