/*
 * Tests the envelope mixer widget, whose five points live in a unit square drawn as a diamond,
 * from layout and images through dragging to the parameter writes. The fixture's constructor puts
 * a path into entries 0 to 9, so point k is entries 2k and 2k + 1, and entry i has the id 10 + i.
 * Mixers are built from XML, except in one test that constructs its own to control when it gets a
 * size. Press, DragTo and Release play a gesture, after which values, recorded calls or snapshots
 * are compared. With compute-coeff set, four more entries hold the weights of the dragged point.
 */
#include "widgets/curves/EnvelopeMixer.h"

#include "BoundCurvesFixture.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"

#include <boost/any.hpp>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::EnvelopeMixer;

namespace
{
// ToPixel scales by size - 1 = 116, which puts the centre on pixel 58 and the corners on 8 and
// 108.
constexpr int kSize = 117;
const juce::Colour kOff(0xFFFF0000u);
const juce::Colour kOn(0xFF00FF00u);
const juce::Colour kMixerLine(0xFF0000FFu);
const juce::Colour kHighlight(0xFFFFFF00u);

// Ten entries are the x and y of five points; compute-coeff needs 14. The unresolved indexes are
// entries bound to no parameter.
std::string Mixer(const std::string& attributes = "", size_t entries = 10,
                  const std::vector<size_t>& unresolved = {}, int size = kSize)
{
    return R"(<envelopemixer title="M" x="0" y="0" w=")" + std::to_string(size) + R"(" h=")" +
           std::to_string(size) + R"(" )" + attributes + ">" + Entries(entries, unresolved) +
           "</envelopemixer>";
}

class EnvelopeMixerTest : public BoundCurvesFixture
{
protected:
    // Runs before the body of each test, so the values are in place when a mixer is built.
    EnvelopeMixerTest()
    {
        // A path across the diamond: left corner, towards the top, centre, right, bottom.
        const float values[] = {0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
        for (size_t i = 0; i < 10; ++i)
        {
            Value(i) = values[i];
        }
    }

    /** The ten point images "pt0Off.png" .. "pt4On.png", 12 x 12, Off red, On green. */
    void WriteImages(const std::string& skip = "")
    {
        for (int k = 0; k < 5; ++k)
        {
            for (const bool on : {false, true})
            {
                const std::string name = "pt" + std::to_string(k) + (on ? "On" : "Off") + ".png";
                // Leaving one name out gives a set with a gap, which the failure test needs.
                if (name != skip)
                {
                    WriteImage(name, on ? kOn : kOff, 12, 12);
                }
            }
        }
    }

    static juce::Point<float> PixelOf(const EnvelopeMixer& mixer, size_t k)
    {
        return mixer.ToPixel(mixer.GetPoint(k)).toFloat();
    }

    static void Press(EnvelopeMixer& mixer, juce::Point<float> at,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        mixer.mouseDown(MouseAt(mixer, at.x, at.y, mods));
    }

    static void DragTo(EnvelopeMixer& mixer, juce::Point<float> from, juce::Point<float> to)
    {
        mixer.mouseDrag(MouseAt(mixer, to.x, to.y, juce::ModifierKeys::leftButtonModifier, from));
    }

    static void Release(EnvelopeMixer& mixer, juce::Point<float> from, juce::Point<float> to)
    {
        mixer.mouseUp(MouseAt(mixer, to.x, to.y, {}, from));
    }

    // Looks a slot up by name and calls it. The any_cast needs the exact stored type and throws on
    // another one. ASSERT_TRUE returns from this helper alone, so a missing slot fails the test
    // but the caller runs on.
    static void CallSlot(EnvelopeMixer& mixer, const std::string& name)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(mixer.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void()>>(entry.value)();
    }
};

TEST_F(EnvelopeMixerTest, TheUnitSquareIsADiamondWithTheOriginAtTheLeftCorner)
{
    auto& mixer = Build<EnvelopeMixer>(Mixer(), "M");

    struct Corner
    {
        juce::Point<float> mPoint;
        juce::Point<int> mPixel;
    };

    // The column is 8 + 50 * (x + y) and the row 58 - 50 * (x - y). Point (1, 0) thus gives column
    // 58 and row 8, the top corner, and (0.5, 0.5) gives the centre.
    const Corner corners[] = {{{0.0f, 0.0f}, {8, 58}},
                              {{1.0f, 0.0f}, {58, 8}},
                              {{1.0f, 1.0f}, {108, 58}},
                              {{0.0f, 1.0f}, {58, 108}},
                              {{0.5f, 0.5f}, {58, 58}}};
    for (const Corner& corner : corners)
    {
        EXPECT_EQ(mixer.ToPixel(corner.mPoint), corner.mPixel) << corner.mPoint.toString();
        // The pointer mapping is its inverse (full size rather than size - 1).
        const juce::Point<float> back =
            mixer.FromPointer(corner.mPixel.toFloat() * 117.0f / 116.0f);
        EXPECT_NEAR(back.x, corner.mPoint.x, 0.01f);
        EXPECT_NEAR(back.y, corner.mPoint.y, 0.01f);
    }
    EXPECT_TRUE(mixer.GetPressClick());
}

TEST_F(EnvelopeMixerTest, PointsShowTheirOnImageAndTheirOffImageWhileGrabbed)
{
    // The files have to exist before Build, because img-path makes the mixer look for them while
    // it is built.
    WriteImages();
    auto& mixer = Build<EnvelopeMixer>(
        Mixer(R"(img-path="pt" line-color="#FF0000FF" hl-line-color="#FFFFFF00")"), "M");
    // The image size is kept relative to the mixer's size: 12 / 117 is about 0.103.
    EXPECT_FLOAT_EQ(mixer.GetWidthRatio(), 12.0f / kSize);
    EXPECT_FLOAT_EQ(mixer.GetHeightRatio(), 12.0f / kSize);
    const juce::Image before = Snapshot(mixer);
    KeepShot(before, "envelopemixer.png");
    for (size_t k = 0; k < 5; ++k)
    {
        const juce::Point<int> at = mixer.ToPixel(mixer.GetPoint(k));
        EXPECT_EQ(before.getPixelAt(at.x, at.y), kOn) << k;
    }
    // Segment 2 (point 1 to point 2) runs down from (58 - 25, 33) to the centre: a line colour
    // pixel half-way, nothing beside it.
    const juce::Point<int> from = mixer.ToPixel(mixer.GetPoint(1));
    const juce::Point<int> to = mixer.ToPixel(mixer.GetPoint(2));
    // Point 1 is at (33, 33) and point 2 at (58, 58), so the middle is (45, 45). The 12-pixel
    // images at both ends stop short of it. The step of (-6, +6) below goes square to the line and
    // ends about 8 pixels off it.
    const juce::Point<int> middle((from.x + to.x) / 2, (from.y + to.y) / 2);
    EXPECT_EQ(before.getPixelAt(middle.x, middle.y).getBlue(), 255);
    EXPECT_EQ(before.getPixelAt(middle.x - 6, middle.y + 6).getAlpha(), 0);

    const juce::Point<float> centre = PixelOf(mixer, 2);
    Press(mixer, centre);
    ASSERT_EQ(mixer.GetGrabbedPoint(), 2);
    const juce::Image grabbed = Snapshot(mixer);
    KeepShot(grabbed, "envelopemixer-grabbed.png");
    EXPECT_EQ(grabbed.getPixelAt(58, 58), kOff);
    EXPECT_EQ(grabbed.getPixelAt(8, 58), kOn);
    Release(mixer, centre, centre);
    EXPECT_EQ(Snapshot(mixer).getPixelAt(58, 58), kOn);
}

TEST_F(EnvelopeMixerTest, WithoutImagesNothingIsDrawnButPointsStillDrag)
{
    auto& mixer = Build<EnvelopeMixer>(Mixer(), "M");
    EXPECT_FLOAT_EQ(mixer.GetWidthRatio(), 0.0f);
    const juce::Image picture = Snapshot(mixer);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // ASSERT stops at the first drawn pixel, where EXPECT could report up to 117 * 117 =
            // 13689 of them.
            ASSERT_EQ(picture.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
        }
    }
    const juce::Point<float> from = PixelOf(mixer, 2);
    Press(mixer, from);
    // Pointer positions scale by the full 117 pixels and drawn ones by 116, hence the factor that
    // turns the drawn corner (58, 8) into a pointer position.
    DragTo(mixer, from, {58.0f * 117.0f / 116.0f, 8.0f * 117.0f / 116.0f});
    // The release is reported back at the start, yet the point has to stay at the top corner: the
    // drag sets the values, not the position of the release.
    Release(mixer, from, from);
    // Dragged to the top corner, (1, 0).
    EXPECT_NEAR(Value(4), 1.0f, 0.01f);
    EXPECT_NEAR(Value(5), 0.0f, 0.01f);
    EXPECT_NEAR(mixer.GetPoint(2).x, Value(4), 1e-6f);
}

TEST_F(EnvelopeMixerTest, APressAtSquaredDistanceExactlyTheReachGrabsAndJustBeyondDoesNot)
{
    auto& mixer = Build<EnvelopeMixer>(Mixer(), "M");
    const juce::Point<float> point = mixer.GetPoint(2);
    const juce::Point<float> centre = PixelOf(mixer, 2);
    // Measures the distance in units of the square, through the mixer's own FromPointer, so that
    // the rounding of that mapping is part of the result.
    const auto squared = [&](juce::Point<float> pointer)
    {
        const juce::Point<float> at = mixer.FromPointer(pointer);
        const float dx = at.x - point.x;
        const float dy = at.y - point.y;
        return dx * dx + dy * dy;
    };
    // Walk out from the centre one float at a time along several directions until a pointer
    // lands on 0.013 exactly.
    std::optional<juce::Point<float>> exact;
    std::optional<juce::Point<float>> beyond;
    // 64 steps of 0.1 radian go about once round the circle. Rounding may skip the exact value
    // along one direction, so others are tried until one hits.
    for (int direction = 0; direction < 64 && !exact; ++direction)
    {
        const float angle = 0.1f * static_cast<float>(direction);
        const juce::Point<float> unit(std::cos(angle), std::sin(angle));
        float low = 0.0f;
        // 40 pixels are far outside: a squared distance of 0.013 is about 0.114 units, or roughly
        // 8 pixels.
        float high = 40.0f;
        // A hundred halvings shrink the bracket until low and high are neighbouring floats, with
        // low within reach and high beyond it.
        for (int i = 0; i < 100; ++i)
        {
            const float mid = 0.5f * (low + high);
            (squared(centre + unit * mid) <= EnvelopeMixer::kReach ? low : high) = mid;
        }
        // The step goes to the next representable float, so no candidate is passed over. The extra
        // 1e-3 leaves room to find a position beyond the limit after the exact one.
        for (float t = low; t <= high + 1e-3f; t = std::nextafter(t, 100.0f))
        {
            const float d = squared(centre + unit * t);
            if (d == EnvelopeMixer::kReach)
            {
                // A later exact hit replaces an earlier one, so the position beyond comes after
                // the last hit found.
                exact = centre + unit * t;
            }
            else if (d > EnvelopeMixer::kReach && exact)
            {
                beyond = centre + unit * t;
                break;
            }
        }
    }
    // Without both positions the limit would go untested, and the lines below would dereference an
    // empty optional.
    ASSERT_TRUE(exact && beyond);
    Press(mixer, *exact);
    EXPECT_EQ(mixer.GetGrabbedPoint(), 2);
    Release(mixer, *exact, *exact);
    Press(mixer, *beyond);
    EXPECT_EQ(mixer.GetGrabbedPoint(), -1);
    Release(mixer, *beyond, *beyond);
}

TEST_F(EnvelopeMixerTest, TheFirstHighlightedSegmentWinsThroughTheSlots)
{
    auto& mixer =
        Build<EnvelopeMixer>(Mixer(R"(line-color="#FF0000FF" hl-line-color="#FFFFFF00")"), "M");
    // Segment s joins points s - 1 and s. Each call takes a new snapshot, so it shows the
    // highlight of that moment.
    const auto colourOfSegment = [&mixer](size_t segment)
    {
        const juce::Point<int> from = mixer.ToPixel(mixer.GetPoint(segment - 1));
        const juce::Point<int> to = mixer.ToPixel(mixer.GetPoint(segment));
        // The line's own colour at the middle of the segment (its alpha is the coverage).
        return Snapshot(mixer)
            .getPixelAt((from.x + to.x) / 2, (from.y + to.y) / 2)
            .withAlpha(static_cast<uint8_t>(255));
    };
    // 0 stands for no highlighted segment, as segments count from 1.
    EXPECT_EQ(mixer.GetHighlightedSegment(), 0);
    CallSlot(mixer, "segment-2-hl");
    CallSlot(mixer, "segment-1-hl");
    EXPECT_EQ(mixer.GetHighlightedSegment(), 1);
    EXPECT_EQ(colourOfSegment(1), kHighlight);
    EXPECT_EQ(colourOfSegment(2), kMixerLine);
    // Each segment keeps its own flag: once segment 1 is off, segment 2 shows again without a
    // second call for it.
    CallSlot(mixer, "segment-1-no-hl");
    EXPECT_EQ(mixer.GetHighlightedSegment(), 2);
    EXPECT_EQ(colourOfSegment(1), kMixerLine);
    EXPECT_EQ(colourOfSegment(2), kHighlight);
    CallSlot(mixer, "segment-2-no-hl");
    EXPECT_EQ(mixer.GetHighlightedSegment(), 0);
}

TEST_F(EnvelopeMixerTest, WeightsOfTheDraggedPointSumToOneAndBelongToThePointShown)
{
    // The weights of the four corners are entries 10 to 13, which makes 14 in all.
    auto& mixer = Build<EnvelopeMixer>(Mixer(R"(compute-coeff="1")", 14), "M");
    const juce::Point<float> from = PixelOf(mixer, 2);
    Press(mixer, from);
    ASSERT_EQ(mixer.GetGrabbedPoint(), 2);
    juce::Point<float> last = from;
    // Towards the left corner (8, 58) and past it.
    for (float x = from.x; x >= -10.0f; x -= 7.0f)
    {
        // The column takes 58, 51 and so on down to 2 and -5. The last lies left of the corner at
        // 8, so the point is held at (0, 0).
        last = {x, from.y};
        DragTo(mixer, from, last);
        const float sum = Value(10) + Value(11) + Value(12) + Value(13);
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << x;
    }
    Release(mixer, from, last);
    // At (0, 0) the first corner takes the whole weight. The sum alone would not show a point
    // outside the square, because the four products add up to 1 for any x and y.
    EXPECT_FLOAT_EQ(Value(10), 1.0f);
    EXPECT_FLOAT_EQ(Value(11), 0.0f);
    EXPECT_FLOAT_EQ(Value(12), 0.0f);
    EXPECT_FLOAT_EQ(Value(13), 0.0f);

    // One step part of the way: the weights are those of the point shown after the release.
    Value(4) = 0.5f;
    Value(5) = 0.5f;
    mixer.UpdateViewFromModel(IdOf(4));
    const juce::Point<float> start = PixelOf(mixer, 2);
    // From the centre, 10 pixels right and 20 up change x + y by about 0.2 and x - y by about 0.4.
    // The point ends near (0.8, 0.4), with weights near 0.12, 0.48, 0.32 and 0.08.
    const juce::Point<float> end = start + juce::Point<float>(10.0f, -20.0f);
    Press(mixer, start);
    // The step in between makes a lag visible: weights taken from the position before the last
    // drag would not match the point shown at the end.
    DragTo(mixer, start, start + juce::Point<float>(5.0f, -5.0f));
    DragTo(mixer, start, end);
    Release(mixer, start, end);
    const juce::Point<float> shown = mixer.GetPoint(2);
    EXPECT_NEAR(Value(10), (1.0f - shown.x) * (1.0f - shown.y), 1e-6f);
    EXPECT_NEAR(Value(11), shown.x * (1.0f - shown.y), 1e-6f);
    EXPECT_NEAR(Value(12), shown.x * shown.y, 1e-6f);
    EXPECT_NEAR(Value(13), (1.0f - shown.x) * shown.y, 1e-6f);
}

TEST_F(EnvelopeMixerTest, ADragIsOneGestureOnThePointsXAndY)
{
    auto& mixer = Build<EnvelopeMixer>(Mixer(), "M");
    const juce::Point<float> from = PixelOf(mixer, 1);
    // Four pixels right and four down leave x as it is and raise y by about 0.08. Both entries are
    // still written, as the calls below show.
    const juce::Point<float> to = from + juce::Point<float>(4.0f, 4.0f);
    Press(mixer, from);
    ASSERT_EQ(mixer.GetGrabbedPoint(), 1);
    DragTo(mixer, from, to);
    Release(mixer, from, to);
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "BeginEdit 12");
    EXPECT_EQ(calls[1], "BeginEdit 13");
    EXPECT_EQ(calls[2].rfind("SetValue 12 ", 0), 0u);
    EXPECT_EQ(calls[3].rfind("SetValue 13 ", 0), 0u);
    EXPECT_EQ(calls[4], "EndEdit 12");
    EXPECT_EQ(calls[5], "EndEdit 13");
    EXPECT_EQ(calls[2].find("notify"), std::string::npos);
    // Ctrl at the press: five times slower.
    const juce::Point<float> again = PixelOf(mixer, 1);
    Press(mixer, again,
          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                             juce::ModifierKeys::ctrlModifier));
    // The divisor is held as a negative number; its magnitude is what slows the drag.
    EXPECT_EQ(mixer.GetDivisor(), -5);
    Release(mixer, again, again);
}

TEST_F(EnvelopeMixerTest, AMixerWithoutSizeAtLoadingTakesItsImageRatiosAtTheFirstLayout)
{
    WriteImages();
    std::vector<int32_t> ids;
    for (size_t i = 0; i < 10; ++i)
    {
        ids.push_back(IdOf(i));
    }
    // A component constructed directly starts at 0 x 0, so there is no size yet to divide the
    // image size by and the ratios stay 0.
    EnvelopeMixer mixer("M", {}, &mParameters, ids);
    ASSERT_TRUE(mixer.SetImage("img-path0", "pt0Off.png", true));
    mixer.UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(mixer.GetWidthRatio(), 0.0f);
    mixer.setSize(60, 120);
    EXPECT_FLOAT_EQ(mixer.GetWidthRatio(), 12.0f / 60.0f);
    EXPECT_FLOAT_EQ(mixer.GetHeightRatio(), 12.0f / 120.0f);
    // Taken once: a later size keeps them.
    mixer.setSize(120, 120);
    // Taken again at a width of 120, the ratio would be 12 / 120 = 0.1 instead of 0.2.
    EXPECT_FLOAT_EQ(mixer.GetWidthRatio(), 12.0f / 60.0f);
}

struct MixerFailure
{
    const char* mName;
    // Owned strings, because Mixer returns a temporary: a plain pointer into it would dangle by
    // the time the test runs.
    std::string mElement;
    std::string mError;
};

class EnvelopeMixerFailureTest : public EnvelopeMixerTest,
                                 public ::testing::WithParamInterface<MixerFailure>
{
};

TEST_P(EnvelopeMixerFailureTest, TheBuildIsRefusedWithTheRightText)
{
    // The gap in the images matters to the one row that sets img-path; the other rows load none.
    WriteImages("pt2On.png");
    EXPECT_EQ(BuildError(GetParam().mElement), GetParam().mError);
    // A refused mixer must not be left behind under its name.
    EXPECT_EQ(mBuilder.Find("M"), nullptr);
}

// Y2 is entry 5 and X0 is entry 0. With both unresolved, the error names X0, the first gap in
// entry order. Ten entries are enough for a plain mixer, but compute-coeff raises the need to 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeMixerFailureTest,
    ::testing::Values(
        MixerFailure{"MissingImage", Mixer(R"(img-path="pt")"),
                     "Can't find image pt2On.png for envelopemixer M"},
        MixerFailure{"UnresolvedY2", Mixer("", 10, {5}),
                     "EnvelopeMixer::Create : unable to find parameter attached to Y2"},
        MixerFailure{"UnresolvedX0", Mixer("", 10, {0, 5}),
                     "EnvelopeMixer::Create : unable to find parameter attached to X0"},
        MixerFailure{"ShortList", Mixer("", 9), "M: 9 parameters bound, 10 needed"},
        MixerFailure{"ShortListForWeights", Mixer(R"(compute-coeff="true")", 10),
                     "M: 10 parameters bound, 14 needed"}),
    [](const ::testing::TestParamInfo<MixerFailure>& row) { return row.param.mName; });

TEST_F(EnvelopeMixerTest, UnresolvedWeightEntriesAreNeverWritten)
{
    // Entry 11 is the second weight. An unresolved coordinate refuses the build, but an unresolved
    // weight is accepted and left out of the writes.
    auto& mixer = Build<EnvelopeMixer>(Mixer(R"(compute-coeff="1")", 14, {11}), "M");
    // Gives entry 0 a value of its own, so that a weight written there by mistake would be
    // noticed.
    Value(0) = 0.25f;
    mixer.UpdateViewFromModel(IdOf(0));
    const juce::Point<float> from = PixelOf(mixer, 2);
    Press(mixer, from);
    DragTo(mixer, from, from + juce::Point<float>(-10.0f, 0.0f));
    Release(mixer, from, from + juce::Point<float>(-10.0f, 0.0f));
    for (const std::string& call : TakeCalls())
    {
        // Id 10 is entry 0, while the resolved weights have the ids 20, 22 and 23. The space after
        // the number limits the search to calls that carry a value, such as SetValue.
        EXPECT_EQ(call.find(" 10 "), std::string::npos) << call;
    }
    EXPECT_FLOAT_EQ(Value(0), 0.25f);
}
} // namespace
