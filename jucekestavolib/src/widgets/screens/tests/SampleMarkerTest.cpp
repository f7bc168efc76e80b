// The sample markers built from GUI XML on the test model: creation errors, the minimum loop
// width, drags, the constraint pass on parameter changes, the lock and the constraint switch,
// the hit test, the zoom and the shapes.
#include "SampleMarkerFixture.h"
#include "widgets/screens/SampleMarkerTestAccess.h"

#include <cmath>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::SampleMarker;
using JuceKestavoLib::SampleMarkerTestAccess;
using TestSupport::SlotOf;

// Adds nothing to the fixture, but gives these tests a suite name of their own.
class SampleMarkerTest : public SampleMarkerFixture
{
};

TEST_F(SampleMarkerTest, CreationNeedsAParameterAndOneMinimumLoopAttribute)
{
    EXPECT_EQ(BuildError(R"(<samplemarker title="M" x="0" y="0" w="500" h="200"/>)"),
              "Missing parameters for component 'M' ");
    // The parameter entries are supplied here so that the missing parameter error can't come up in
    // place of the one about the two attributes.
    EXPECT_EQ(BuildError(R"(<samplemarker title="M" x="0" y="0" w="500" h="200" min-loop-w="4" )"
                         R"(min-loop-w-in-ms="3">)" +
                         Entries() + "</samplemarker>"),
              "[SampleMarker] Attributesmin-loop-w and min-loop-w-in-ms are exclusive for "
              "component M");
}

// The width is kept as a fraction of the sample, from 0 to 1, so it has to be worked out again
// whenever the sample length arrives.
TEST_F(SampleMarkerTest, TheMinimumLoopWidthFollowsTheSampleLength)
{
    struct Case
    {
        std::string attributes;
        int frames;
        float expected;
    };

    // 441 of 44100 frames is 0.01. 500 of 100 frames would be 5 and is limited to 1. A length of
    // zero or below gives 0 and no division.
    for (const Case& c :
         {Case{R"(min-loop-w="441")", 0, 0.0f}, Case{R"(min-loop-w="441")", 44100, 0.01f},
          Case{R"(min-loop-w="500")", 100, 1.0f}, Case{R"(min-loop-w="441")", -20, 0.0f}})
    {
        SCOPED_TRACE(c.frames);
        SampleMarker& marker = BuildMarker(c.attributes);
        SlotOf<void(int)>(marker, "SampleLength")(c.frames);
        EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetMinLoopWidth(marker), c.expected);
    }
    SampleMarker& marker = BuildMarker(R"(min-loop-w-in-ms="10")");
    // 10 ms at 48000 Hz is 480 frames, and 480 / 48000 = 0.01.
    SlotOf<void(double, double)>(marker, "SampleLengthAndSR")(48000.0, 48000.0);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetMinLoopWidth(marker), 0.01f);
    // An empty sample sets the width back to 0; the 0.01 from the call before is not kept.
    SlotOf<void(double, double)>(marker, "SampleLengthAndSR")(0.0, 48000.0);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetMinLoopWidth(marker), 0.0f);
}

// The loop starts at 0.2 to 0.25, narrower than the minimum of 0.1, so the push has to move it and
// widen it too.
TEST_F(SampleMarkerTest, DraggingTheSampleStartPushesTheLoopAlong)
{
    mModel.Parameter(kLS).mValue = 0.2f;
    mModel.Parameter(kLE).mValue = 0.25f;
    SampleMarker& marker = BuildMarker(R"(min-loop-w="100")");
    SlotOf<void(int)>(marker, "SampleLength")(1000); // minimum width 0.1
    // 150 / 500 = 0.3 lies past both loop markers: the loop start moves to 0.3 and the loop end to
    // 0.3 + 0.1 = 0.4. The model must follow for the pushed markers as well as for the dragged
    // one.
    Drag(marker, SampleMarker::kSampleStart, 150.0f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kSampleStart), 0.3f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.3f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 0.4f);
    EXPECT_FLOAT_EQ(Value(kSS), 0.3f);
    EXPECT_FLOAT_EQ(Value(kLS), 0.3f);
    EXPECT_FLOAT_EQ(Value(kLE), 0.4f);
    // The sample end stops the minimum width before the sample start.
    Drag(marker, SampleMarker::kSampleEnd, 10.0f);
    // x = 10 asks for 0.02, but the end stops at 0.3 + 0.1 = 0.4, which leaves the loop as it was.
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kSampleEnd), 0.4f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 0.4f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.3f);
}

// The loop is 0.2 long and the sample ends at 0.8, so it can move as a whole until its start
// reaches 0.6.
TEST_F(SampleMarkerTest, WithPreserveLoopSizeTheLoopLengthHoldsUntilTheSampleEnd)
{
    mModel.Parameter(kSE).mValue = 0.8f;
    mModel.Parameter(kLS).mValue = 0.2f;
    mModel.Parameter(kLE).mValue = 0.4f;
    SampleMarker& marker = BuildMarker(R"(preserve-loop-size="1")");
    // 250 / 500 = 0.5, and the end follows to 0.5 + 0.2 = 0.7. That end is a computed float sum,
    // hence the small tolerance below.
    Drag(marker, SampleMarker::kLoopStart, 250.0f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.5f);
    EXPECT_NEAR(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 0.7f, 1e-6f);
    EXPECT_NEAR(Value(kLE), 0.7f, 1e-6f);
    // 350 / 500 = 0.7 would put the end at 0.9. It stops at the sample end, 0.8, while the start
    // still follows the mouse, so the loop shrinks to 0.1.
    Drag(marker, SampleMarker::kLoopStart, 350.0f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 0.8f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.7f);
}

// Here the values come in through the controllers and not by mouse; the marker has to correct them
// and also put the corrected value into the model.
TEST_F(SampleMarkerTest, AParameterChangeOutOfOrderIsCorrectedAndWrittenBack)
{
    mModel.Parameter(kLS).mValue = 0.2f;
    mModel.Parameter(kLE).mValue = 0.4f;
    SampleMarker& marker = BuildMarker(R"(min-loop-w="100")");
    SlotOf<void(int)>(marker, "SampleLength")(1000);
    // The loop end stays at 0.4 and limits the start to 0.4 - 0.1 = 0.3, so the value that was
    // just set gives way, not its neighbour.
    SetParam(marker, kLS, 0.9f);
    EXPECT_NEAR(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.3f, 1e-6f);
    EXPECT_NEAR(Value(kLS), 0.3f, 1e-6f);
    // The sample start raised past the loop raises both loop markers.
    SetParam(marker, kSS, 0.5f);
    EXPECT_FLOAT_EQ(Value(kLS), 0.5f);
    // Both loop markers land on 0.5. This path does not add the minimum width of 0.1, unlike a
    // drag of the sample start, which keeps the loop that wide.
    EXPECT_FLOAT_EQ(Value(kLE), 0.5f);
}

// Two separate switches turn the corrections off, and each is tried with a value that breaks the
// order of the loop markers.
TEST_F(SampleMarkerTest, DeactivatedConstraintsAndTheLockLetParametersSetAnyValue)
{
    mModel.Parameter(kLS).mValue = 0.2f;
    mModel.Parameter(kLE).mValue = 0.4f;
    SampleMarker& marker = BuildMarker();
    SlotOf<void()>(marker, "DeactivateConstraints")();
    // MarkerChanged takes the parameter id, not the marker index. With the constraints off it is
    // ignored, and the position stays at 0.2.
    SlotOf<void(int, float)>(marker, "MarkerChanged")(kLS, 0.1f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.2f);
    // 0.9 is past the loop end at 0.4, yet the marker and the model both keep it.
    SetParam(marker, kLS, 0.9f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.9f);
    EXPECT_FLOAT_EQ(Value(kLS), 0.9f);
    SlotOf<void()>(marker, "ActivateConstraints")();
    // The same call that was ignored above now moves the marker.
    SlotOf<void(int, float)>(marker, "MarkerChanged")(kLS, 0.1f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopStart), 0.1f);
    // The signal follows the parameter's own change.
    mModel.Parameter(kLS).mValue = 0.1f;

    SlotOf<void(int)>(marker, "LockUpdate")(1);
    EXPECT_TRUE(SampleMarkerTestAccess::IsLocked(marker));
    // 0.05 lies before the loop start at 0.1 and is still accepted while the marker is locked.
    SetParam(marker, kLE, 0.05f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 0.05f);
    EXPECT_FLOAT_EQ(Value(kLE), 0.05f);
    SlotOf<void(int)>(marker, "LockUpdate")(0);
    // Sending the same value again after unlocking runs the correction: the loop end is raised to
    // the loop start at 0.1. No minimum width is set, so the two may meet.
    SetParam(marker, kLE, 0.05f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 0.1f);
}

// The markers stand at x = 50 and 450 for the sample and 200 and 300 for the loop.
TEST_F(SampleMarkerTest, OnlyMarkersTakePressesAndNearbyLoopEndsWin)
{
    mModel.Parameter(kSS).mValue = 0.1f;
    mModel.Parameter(kSE).mValue = 0.9f;
    mModel.Parameter(kLS).mValue = 0.4f;
    mModel.Parameter(kLE).mValue = 0.6f;
    mModel.Parameter(kLA).mValue = 1.0f;
    SampleMarker& marker = BuildMarker();
    // The points lie between the sample start and the loop, inside the loop, left of the sample
    // start and right of the sample end. JUCE offers the mouse to components behind wherever
    // hitTest returns false.
    for (const auto& [x, y] : {std::pair{100.0f, 40.0f}, std::pair{250.0f, 160.0f},
                               std::pair{20.0f, 180.0f}, std::pair{485.0f, 20.0f}})
    {
        SCOPED_TRACE(x);
        EXPECT_FALSE(marker.hitTest(static_cast<int>(x), static_cast<int>(y)));
        marker.mouseMove(MouseAt(marker, x, y));
        EXPECT_EQ(SampleMarkerTestAccess::GetActiveMarker(marker), SampleMarker::kNone);
    }

    struct Hit
    {
        float x, y;
        int32_t marker;
    };

    // The first three points are 5 pixels beside their lines, at the heights of the triangles: the
    // top edge for the sample markers, the bottom edge for the loop. The last lies on the loop
    // end's line itself.
    for (const Hit& h : {Hit{55.0f, 10.0f, SampleMarker::kSampleStart},
                         Hit{445.0f, 10.0f, SampleMarker::kSampleEnd},
                         Hit{205.0f, 195.0f, SampleMarker::kLoopStart},
                         Hit{300.0f, 120.0f, SampleMarker::kLoopEnd}})
    {
        SCOPED_TRACE(h.marker);
        EXPECT_TRUE(marker.hitTest(static_cast<int>(h.x), static_cast<int>(h.y)));
        marker.mouseMove(MouseAt(marker, h.x, h.y));
        EXPECT_EQ(SampleMarkerTestAccess::GetActiveMarker(marker), h.marker);
        EXPECT_EQ(marker.getMouseCursor(),
                  juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    }
    // Leaving the component clears the active marker, which the last hover had left on the loop
    // end.
    marker.mouseExit(MouseAt(marker, 0.0f, 0.0f));
    EXPECT_EQ(SampleMarkerTestAccess::GetActiveMarker(marker), SampleMarker::kNone);

    // Loop start 1 pixel right of the sample start, loop end 1 pixel beyond it.
    SetParam(marker, kLS, 0.102f);
    // Set after the loop start, since a start still at 0.4 would hold the end there. The loop
    // markers are now at x = 51 and 52, and the end wins at x = 60, so it can be pulled away from
    // the start.
    SetParam(marker, kLE, 0.104f);
    EXPECT_EQ(marker.HitTest(60.0f, 195.0f), SampleMarker::kLoopEnd);
}

// A zoom is a length and a start, both as fractions of the sample, and a position maps to
// (position - start) / length * width.
TEST_F(SampleMarkerTest, TheZoomMovesTheMarkersAndBadZoomsAreIgnored)
{
    SampleMarker& marker = BuildMarker();
    SetParam(marker, kLS, 0.5f);
    SlotOf<void(double, double)>(marker, "NewZoom")(0.5, 0.25);
    // (0.5 - 0.25) / 0.5 * 500 = 250. The shape's first value is the x of the marker's line and
    // has to agree with it.
    EXPECT_FLOAT_EQ(marker.ScreenX(0.5f), 250.0f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetShape(marker, SampleMarker::kLoopStart)[0], 250.0f);
    // Each pair joins one bad number to a usable one. The pair is dropped as a whole, so the
    // usable half must not get through either.
    for (const auto& [length, start] : {std::pair{0.0, 0.1}, std::pair{std::nan(""), 0.1},
                                        std::pair{0.2, static_cast<double>(INFINITY)}})
    {
        SlotOf<void(double, double)>(marker, "NewZoom")(length, start);
        EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetZoomLength(marker), 0.5f);
        EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetZoomStart(marker), 0.25f);
    }
    std::vector<std::pair<double, double>> zooms;
    TestSupport::SignalOf<void(double, double)>(marker, "OptimalZoom")
        ->connect([&zooms](double l, double s) { zooms.emplace_back(l, s); });
    // The signal is already connected, so the count of one below also shows that moving the sample
    // start sends no zoom by itself.
    SetParam(marker, kSS, 0.25f);
    SlotOf<void()>(marker, "SendOptimalZoom")();
    ASSERT_EQ(zooms.size(), 1u);
    // The optimal zoom covers the sample region from 0.25 to 1: length 1 - 0.25 = 0.75, then start
    // 0.25. These fractions are exact in binary, so no tolerance is needed.
    EXPECT_DOUBLE_EQ(zooms[0].first, 0.75);
    EXPECT_DOUBLE_EQ(zooms[0].second, 0.25);
}

// An unknown value such as "round" acts like a missing attribute and raises no error.
TEST_F(SampleMarkerTest, OnlyFullMakesTheFullLoopShape)
{
    for (const auto& [attribute, full] :
         {std::pair{std::string(), false},
          std::pair{std::string(R"(loop-markers-shape="full")"), true},
          std::pair{std::string(R"(loop-markers-shape="round")"), false}})
    {
        SCOPED_TRACE(attribute);
        SampleMarker& marker = BuildMarker(attribute);
        EXPECT_EQ(SampleMarkerTestAccess::IsFullLoopShape(marker), full);
        // The shape holds x and y in turn, so 4 and 5 are the third point. Its x is 30 in both
        // shapes; its y is on the bottom edge at 200, or 15 pixels higher in the full shape.
        EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetShape(marker, SampleMarker::kLoopStart)[5],
                        full ? 185.0f : 200.0f);
        EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetShape(marker, SampleMarker::kLoopStart)[4],
                        30.0f);
    }
}

// Colours can come from the XML or from SetAttribute after the build, and the sample pair and the
// loop pair have one attribute each.
TEST_F(SampleMarkerTest, TheColourAttributesJoinTheTableAndHoverSlotsPickMarkers)
{
    SampleMarker& marker = BuildMarker(R"(sample-marker-color="#FF00FF00")");
    EXPECT_EQ(SampleMarkerTestAccess::GetMarkerColour(marker, SampleMarker::kSampleEnd),
              juce::Colour(0xFF00FF00u));
    marker.SetAttribute("loop-marker-color",
                        JuceKestavoLib::AttributeValue(JuceKestavoLib::ArgbColour(0xFF0000FFu)));
    EXPECT_EQ(SampleMarkerTestAccess::GetMarkerColour(marker, SampleMarker::kLoopEnd),
              juce::Colour(0xFF0000FFu));
    // The XML above names neither attribute, yet both must be in the list.
    for (const char* name : {"marker-hover-color", "loop-fill-color"})
    {
        EXPECT_NE(marker.GetAttributeList().Find(name), nullptr) << name;
    }
    // The hover slots set the active marker without a mouse event, and NoHover clears it as
    // mouseExit does.
    SlotOf<void()>(marker, "LoopEndHover")();
    EXPECT_EQ(SampleMarkerTestAccess::GetActiveMarker(marker), SampleMarker::kLoopEnd);
    SlotOf<void()>(marker, "NoHover")();
    EXPECT_EQ(SampleMarkerTestAccess::GetActiveMarker(marker), SampleMarker::kNone);
}

// The steps build on each other: the reset moves the sample end to 1, and that end is what the
// reactivated loop takes over.
TEST_F(SampleMarkerTest, ADoubleClickResetsTheMarkerAndAReactivatedLoopTakesTheSampleRegion)
{
    mModel.Parameter(kSE).mValue = 0.6f;
    mModel.Parameter(kSE).mDefault = 1.0f;
    mModel.Parameter(kLS).mValue = 0.2f;
    mModel.Parameter(kLE).mValue = 0.3f;
    SampleMarker& marker = BuildMarker(R"(hide-loop-markers-when-unactive="1")");
    // 0.6 * 500 = 300. The hover has to come first, as the double click resets the active marker.
    marker.mouseMove(MouseAt(marker, 300.0f, 40.0f));
    ASSERT_EQ(SampleMarkerTestAccess::GetActiveMarker(marker), SampleMarker::kSampleEnd);
    marker.mouseDoubleClick(MouseAt(marker, 300.0f, 40.0f));
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kSampleEnd), 1.0f);
    EXPECT_FLOAT_EQ(Value(kSE), 1.0f);

    // The hidden loop is pushed along by the sample start, then shown on the whole region.
    EXPECT_FALSE(marker.hitTest(100, 160));
    // 250 / 500 = 0.5 is past the whole loop of 0.2 to 0.3. Without a minimum width, both loop
    // markers end up on 0.5, even though they are hidden.
    Drag(marker, SampleMarker::kSampleStart, 250.0f);
    EXPECT_FLOAT_EQ(Value(kLS), 0.5f);
    EXPECT_FLOAT_EQ(Value(kLE), 0.5f);
    // Switching the loop on sets it to the sample region, 0.5 to 1, so it does not come back with
    // the zero length left by the push.
    SetParam(marker, kLA, 1.0f);
    EXPECT_TRUE(SampleMarkerTestAccess::IsLoopActive(marker));
    EXPECT_FLOAT_EQ(Value(kLS), 0.5f);
    EXPECT_FLOAT_EQ(Value(kLE), 1.0f);
    EXPECT_FLOAT_EQ(SampleMarkerTestAccess::GetPosition(marker, SampleMarker::kLoopEnd), 1.0f);
}
} // namespace
} // namespace Kestavo::ScreensTest
