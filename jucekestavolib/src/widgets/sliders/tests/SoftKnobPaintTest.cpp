// Soft knobs built by the GUI builder from inline GUI XML, painted into images and read pixel by
// pixel (under the test script's Xvfb).

#include "PathTools.h"
#include "Resources.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::SliderFixture;
using TestSupport::TestUiBuilder;

// The id ties the knob under test to its model value and its MIDI assignable; the XML refers to
// the same parameter by the name VcfCutoff.
constexpr int32_t kKnobPaintMain = 20;

/** A 100 x 100 knob, R 50, ring 0.4, centre 0.54: red value arc, grey track, blue centre. */
constexpr const char* kKnobPaintLook =
    R"(fg-color="#FF0000" bg-color="#808080" center-color="#0000FF" )";

using TestSupport::Near;

/** The knob's image: the pixel at a point is the premultiplied ARGB unpremultiplied by JUCE. */
class SoftKnobPaintTest : public ::testing::Test
{
protected:
    // Runs before each test, since GoogleTest creates a new fixture object per test. The static
    // folder is made once and shared by the tests in this process.
    SoftKnobPaintTest()
    {
        // The symbol font comes from the build tree's resources, the per-user data root from a
        // temporary folder.
        static TestSupport::TempFolder dataRoot;
        // The last argument 0 keeps a data root that is already set in the environment; the
        // temporary folder only fills the gap.
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        // The learn mode test asks the knob for this parameter's MIDI assignable, so the parameter
        // is marked as assignable before a knob is built.
        mBench.mGenerator.AddParameter(kKnobPaintMain, "VcfCutoff").mMidiAssignable = true;
    }

    /** Builds `<softknob title="K" param="VcfCutoff" x="0" y="0" w= h= ...>` under a fresh
        root and sets the parameter to value. */
    SoftKnob& Build(const std::string& attributes, float value, int width = 100, int height = 100)
    {
        // Root and builder are replaced on each call, so a knob returned by an earlier Build must
        // not be used after the next one. A test that needs two knobs takes its snapshot of the
        // first before building the second.
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, 300, 300);
        mBuilder = std::make_unique<TestUiBuilder>(*mRoot);
        DeclarativeUI::SShared& shared = mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        // The lookup leaves its first and third arguments unused and resolves by name alone, which
        // is how param="VcfCutoff" becomes the id in the bench's generator.
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        // The slider widgets have to be in the catalogue before Build parses the XML, or the
        // softknob element would have no creator.
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        // The model value is set before the build, so the new knob starts from it. A test that
        // changes the value later has to call UpdateViewFromModel itself.
        mBench.mGenerator.Parameter(kKnobPaintMain).mValue = value;
        mBuilder->Build(R"(<gui><softknob title="K" param="VcfCutoff" x="0" y="0" w=")" +
                        std::to_string(width) + R"(" h=")" + std::to_string(height) + R"(" )" +
                        attributes + "/></gui>");
        // Finds the knob by the title "K" that the XML above gives it; the cast checks that the
        // element really became a SoftKnob.
        auto* knob = dynamic_cast<SoftKnob*>(mBuilder->Find("K"));
        EXPECT_NE(knob, nullptr);
        return *knob;
    }

    // The returned image holds its own pixels and doesn't depend on the knob, so a test can
    // compare several images although each call replaces the knob they were painted from.
    juce::Image Paint(const std::string& attributes, float value, int width = 100, int height = 100)
    {
        SoftKnob& knob = Build(attributes, value, width, height);
        return Snapshot(knob);
    }

    // Separate from Paint for tests that change the knob between building and painting, such as
    // learn mode, the disabled state or a new model value.
    static juce::Image Snapshot(SoftKnob& knob)
    {
        // Scale 1 makes one image pixel equal one component pixel, so the coordinates in the tests
        // are the knob's own coordinates.
        return knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
    }

    // Declared first and therefore destroyed last: the builder's shared state holds a pointer to
    // this bench's generator.
    SliderFixture mBench;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUiBuilder> mBuilder;
};

// With R 50 the ring lies 30 to 50 pixels out and the centre reaches 27. The points at x 10 and x
// 90 are 40 pixels from the middle, halfway across the ring, well away from antialiased edges.
TEST_F(SoftKnobPaintTest, TheValueArcTheTrackAndTheCentre)
{
    const juce::Image image = Paint(kKnobPaintLook, 0.5f);
    EXPECT_TRUE(Near(image.getPixelAt(10, 50), kRed)) << "9 o'clock lies below the value";
    EXPECT_TRUE(Near(image.getPixelAt(90, 50), kGrey)) << "3 o'clock lies above it";
    // 6 o'clock is 180 degrees from the top, beyond the 153 degrees that the range reaches on
    // either side.
    EXPECT_TRUE(Near(image.getPixelAt(50, 90), kClear)) << "the range is open at the bottom";
    EXPECT_TRUE(Near(image.getPixelAt(50, 50), kBlue));
    // Value 0.5 is angle 0, so the colour changes at x 50; the samples lie two pixels to either
    // side of that edge.
    EXPECT_TRUE(Near(image.getPixelAt(48, 5), kRed)) << "the value's end at 12 o'clock";
    EXPECT_TRUE(Near(image.getPixelAt(52, 5), kGrey));
    EXPECT_TRUE(Near(image.getPixelAt(2, 2), kClear)) << "nothing outside the ring";
}

// The same two points as in the plain ring test, with the colours swapped: at 0.5 the arc now
// covers the right half.
TEST_F(SoftKnobPaintTest, ReverseRingDrawingRunsFromTheValueToTheEnd)
{
    const juce::Image image =
        Paint(std::string(kKnobPaintLook) + R"(reverse-ring-drawing="1")", 0.5f);
    EXPECT_TRUE(Near(image.getPixelAt(10, 50), kGrey));
    EXPECT_TRUE(Near(image.getPixelAt(90, 50), kRed));
}

TEST_F(SoftKnobPaintTest, ABipolarArcGrowsFromTheMiddle)
{
    const std::string bipolar = std::string(kKnobPaintLook) + R"(bipolar="1")";
    // At 0.5 the arc starts and ends at the same place, so both sides show only the track.
    const juce::Image middle = Paint(bipolar, 0.5f);
    EXPECT_TRUE(Near(middle.getPixelAt(10, 50), kGrey));
    EXPECT_TRUE(Near(middle.getPixelAt(90, 50), kGrey));
    // Value 0.25 is -76.5 degrees, so the arc runs from there up to 12 o'clock. 9 o'clock, at -90
    // degrees, stays outside it.
    const juce::Image quarter = Paint(bipolar, 0.25f);
    // The ring's centre line at value 0.375 (angle -0.668) lies between 0.25 and 0.5.
    EXPECT_TRUE(Near(quarter.getPixelAt(25, 18), kRed));
    EXPECT_TRUE(Near(quarter.getPixelAt(10, 50), kGrey)) << "9 o'clock is value 0.206";
    // The mirror image of the red point, at about value 0.625: the arc must not grow to both
    // sides.
    EXPECT_TRUE(Near(quarter.getPixelAt(75, 18), kGrey));
}

TEST_F(SoftKnobPaintTest, AtZeroNoArcUnlessTheRingIsDiscrete)
{
    const juce::Image zero = Paint(kKnobPaintLook, 0.0f);
    EXPECT_TRUE(Near(zero.getPixelAt(10, 50), kGrey));
    // This point is about 138 degrees left of the top, value 0.05. It would be the first to turn
    // red if a short arc were drawn at 0.
    EXPECT_TRUE(Near(zero.getPixelAt(23, 79), kGrey)) << "the track near its start";

    // Five dots: the first, at value 0, lies at angle -153 degrees on the outer radius.
    const juce::Image dots = Paint(
        std::string(kKnobPaintLook) + R"(ring-discrete="1" ring-discrete-nb-values="5")", 0.0f);
    EXPECT_TRUE(Near(dots.getPixelAt(27, 94), kRed));
    EXPECT_TRUE(Near(dots.getPixelAt(10, 50), kClear)) << "dots, no band";

    // A continuous parameter without a dot count has no dots at all: nothing hangs, nothing
    // is drawn on the ring.
    const juce::Image none = Paint(std::string(kKnobPaintLook) + R"(ring-discrete="1")", 0.5f);
    EXPECT_TRUE(Near(none.getPixelAt(10, 50), kClear));
    EXPECT_TRUE(Near(none.getPixelAt(50, 50), kBlue));
}

TEST_F(SoftKnobPaintTest, EndTicksOnlyWithAVisibleMaxAngleColour)
{
    // R 25: the ticks lie between 1.15 R and 1.75 R, 28.75 to 43.75 pixels out.
    const std::string small = std::string(kKnobPaintLook) + R"(radius="0.5" )";
    // The colour has alpha 0, so it counts as not visible although its RGB part is yellow.
    const juce::Image none = Paint(small + R"(max-angle-color="#00FFFF00")", 0.5f);
    EXPECT_TRUE(Near(none.getPixelAt(32, 81), kClear));
    const juce::Image ticks = Paint(small + R"(max-angle-color="#FFFFFF00")", 0.5f);
    // The point is 36 pixels out, in the middle of the tick's length, and about 151 degrees left
    // of the top, close to the range's end at 153.
    EXPECT_TRUE(Near(ticks.getPixelAt(32, 81), 0xFFFFFF00u)) << "the tick at the start";
    EXPECT_TRUE(Near(ticks.getPixelAt(67, 81), 0xFFFFFF00u)) << "the tick at the end";
}

TEST_F(SoftKnobPaintTest, TheRingOutlineBordersTheTrackOnBothSides)
{
    // R 40: the track lies 24 to 40 pixels out, its outline 22 to 42.
    const juce::Image image = Paint(std::string(kKnobPaintLook) + R"(radius="0.8"
        ring-outline-thickness="0.05" ring-outline-color="#00FF00")",
                                    0.0f);
    EXPECT_TRUE(Near(image.getPixelAt(73, 50), 0xFF00FF00u)) << "23.5 out";
    EXPECT_TRUE(Near(image.getPixelAt(82, 50), kGrey)) << "32.5 out";
    // The wider tolerance allows for antialiasing: the pixel spans 41 to 42 pixels out and so
    // touches the outline's outer edge.
    EXPECT_TRUE(Near(image.getPixelAt(91, 50), 0xFF00FF00u, 8)) << "41.5 out";
    EXPECT_TRUE(Near(image.getPixelAt(93, 50), kClear)) << "43.5 out";
}

TEST_F(SoftKnobPaintTest, TheValueLineTurnsWithTheValue)
{
    const std::string line = std::string(kKnobPaintLook) + R"(center-value-color="#FFFFFF")";
    // The sample is 20 pixels above the middle, inside the centre's radius of 27, so it is white
    // on the line and blue elsewhere.
    const juce::Image top = Paint(line, 0.5f);
    EXPECT_TRUE(Near(top.getPixelAt(50, 30), 0xFFFFFFFFu)) << "pointing up at 0.5";
    const juce::Image start = Paint(line, 0.0f);
    EXPECT_TRUE(Near(start.getPixelAt(50, 30), kBlue));
    // About 10 pixels left and 17 below the middle, which is some 151 degrees left of the top and
    // so on the line at value 0.
    EXPECT_TRUE(Near(start.getPixelAt(40, 67), 0xFFFFFFFFu)) << "pointing to the start at 0";
}

TEST_F(SoftKnobPaintTest, TheCentreShowsTheValueText)
{
    const std::string text =
        std::string(kKnobPaintLook) + R"(center-text-display="1" center-text-font="DejaVu Sans" )";
    // The text made from the value 0.5 has to match the fixed text "0.5" pixel for pixel, which
    // checks the formatting without relying on how the font draws it.
    const juce::Image valueText = Paint(text + R"(center-text-display-value="1"
        center-text-value-display-mapping="0")",
                                        0.5f);
    const juce::Image fixedText = Paint(text + R"(center-text="0.5")", 0.5f);
    const juce::Image otherText = Paint(text + R"(center-text="0.7")", 0.5f);
    const juce::Image noText = Paint(kKnobPaintLook, 0.5f);
    // Two counters keep the equality from passing for the wrong reason: the images would also
    // match if no text were drawn, or if the text didn't matter.
    int differing = 0;
    int lettered = 0;
    for (int y = 30; y < 70; ++y)
    {
        for (int x = 30; x < 70; ++x)
        {
            EXPECT_EQ(valueText.getPixelAt(x, y), fixedText.getPixelAt(x, y)) << x << "," << y;
            differing += valueText.getPixelAt(x, y) != otherText.getPixelAt(x, y) ? 1 : 0;
            lettered += valueText.getPixelAt(x, y) != noText.getPixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 5);
    EXPECT_GT(lettered, 20);
}

TEST_F(SoftKnobPaintTest, TheIconTakesTheSymbolFontsPointer)
{
    const juce::Image icon = Paint(std::string(kKnobPaintLook) + R"(center-value-color="#FFFFFF"
        center-value-display-as-icon="1" center-value-icon-color="#FFFF00"
        center-value-icon-size="24")",
                                   0.5f);
    // Yellow is used for nothing else in this knob, so counting yellow pixels finds the glyph
    // without fixing its exact shape. The tolerance of 10 takes in slightly blended pixels.
    int yellow = 0;
    for (int y = 10; y < 40; ++y)
    {
        for (int x = 35; x < 65; ++x)
        {
            yellow += Near(icon.getPixelAt(x, y), 0xFFFFFF00u, 10) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 10) << "the pointer glyph around the value's point at the top";
}

TEST_F(SoftKnobPaintTest, ARingShadowNeedsAScaledRadiusOfAtLeastOnePixel)
{
    // R 40: a shadow moved by (3, 3) falls beyond the track's right edge.
    const std::string shadow = std::string(kKnobPaintLook) +
                               R"(radius="0.8" ring-drop-shadow="1" ring-drop-shadow-offset="3,3"
        ring-drop-shadow-color="#FF000000" )";
    // The point (92, 52) is about 42.6 pixels from the middle, outside the track's 40. Seen from
    // the shadow's middle at (53, 53) it is 39.5 pixels out, just inside. The blur lowers the
    // alpha there, hence the loose limit of 40.
    const juce::Image drawn = Paint(shadow + R"(ring-drop-shadow-radius="1")", 0.0f);
    EXPECT_GT(drawn.getPixelAt(92, 52).getAlpha(), 40);
    const juce::Image notDrawn = Paint(shadow + R"(ring-drop-shadow-radius="0.4")", 0.0f);
    EXPECT_TRUE(Near(notDrawn.getPixelAt(92, 52), kClear)) << "int(0.4) is 0";
}

TEST_F(SoftKnobPaintTest, LearnModeTintsTheRingAndTheDisabledColourLiesOverIt)
{
    SoftKnob& learning = Build(kKnobPaintLook, 0.5f);
    learning.GetMidiAssignable(kKnobPaintMain).SetMidiLearnMode(true);
    const juce::Image learn = Snapshot(learning);
    const juce::Colour overlay(MidiAssignable::kUnassignedOverlay);
    // The expected colour is computed with JUCE's own blending, so the test follows the overlay
    // constant if that changes. Track and arc are both checked because the tint covers the whole
    // ring.
    EXPECT_TRUE(
        Near(learn.getPixelAt(90, 50), juce::Colour(kGrey).overlaidWith(overlay).getARGB()));
    EXPECT_TRUE(Near(learn.getPixelAt(10, 50), juce::Colour(kRed).overlaidWith(overlay).getARGB()));

    // This Build replaces the first knob, so learning must not be used from here on.
    SoftKnob& disabled = Build(std::string(kKnobPaintLook) + R"(disable-color="#80000000")", 0.5f);
    disabled.setEnabled(false);
    const juce::Image dark = Snapshot(disabled);
    const juce::Colour shade(0x80000000u);
    // Half-transparent black roughly halves each channel: the grey's 128 becomes about 64, the
    // red's 255 about 127.
    EXPECT_TRUE(Near(dark.getPixelAt(90, 50), juce::Colour(kGrey).overlaidWith(shade).getARGB()));
    EXPECT_TRUE(Near(dark.getPixelAt(10, 50), juce::Colour(kRed).overlaidWith(shade).getARGB()));
}

TEST_F(SoftKnobPaintTest, AModelChangeMovesTheArcsEnd)
{
    SoftKnob& knob = Build(kKnobPaintLook, 0.25f);
    // Just right of 12 o'clock, so a little above value 0.5: still track while the value is 0.25,
    // covered by the arc once it is 0.75.
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(50, 5), kGrey));
    mBench.mGenerator.Parameter(kKnobPaintMain).mValue = 0.75f;
    // Writing mValue changes only the model; this call passes the new value on to the knob, as the
    // view's update hook.
    knob.UpdateViewFromModel(kKnobPaintMain);
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(50, 5), kRed));
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(90, 50), kGrey)) << "0.75 stops short of 3 o'clock";
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
