// The distortion curve, the graduation scale and the velocity scale built from GUI XML through
// the test builder and painted in software; pictures are read pixel by pixel (kept as PNGs under
// $SCALES_PNG_DIR when that is set).
#include "ScreenBuildFixture.h"
#include "graphics/GLRenderContext.h"
#include "widgets/screens/DistortionScreen.h"
#include "widgets/screens/GraduationComponent.h"
#include "widgets/screens/VelocityViewer.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::DistortionScreen;
using JuceKestavoLib::GLRenderContext;
using JuceKestavoLib::GraduationComponent;
using JuceKestavoLib::VelocityViewer;

// The four test colours are opaque and any two of them differ by 255 in at least one channel, so
// with the tolerance of 64 in Is no pixel can match two of them.
const juce::Colour kScalesBlue(0xFF0000FFu);
const juce::Colour kScalesRed(0xFFFF0000u);
const juce::Colour kScalesGreen(0xFF00FF00u);
const juce::Colour kScalesWhite(0xFFFFFFFFu);

/** The component's software picture; kept over a dark grey, 3 times larger, as a PNG under
    $SCALES_PNG_DIR when that is set. */
juce::Image PaintScales(juce::Component& component, const std::string& keepAs)
{
    // The image starts out transparent, so a pixel the component leaves alone reads alpha 0; the
    // IsClear checks and the clear counts depend on that.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics before the image is read or copied.
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
    }
    if (const char* folder = std::getenv("SCALES_PNG_DIR"))
    {
        juce::Image kept(juce::Image::RGB, 3 * image.getWidth(), 3 * image.getHeight(), true,
                         juce::SoftwareImageType());
        {
            juce::Graphics g(kept);
            g.fillAll(juce::Colour(0xFF303030u));
            // Low resampling quality keeps each source pixel a plain block of 3 x 3 in the kept
            // picture, so its pixels can be counted by eye.
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed(image, juce::AffineTransform::scale(3.0f));
        }
        juce::File file = juce::File(folder).getChildFile(keepAs + ".png");
        // A FileOutputStream on an existing file writes at its end, so a picture left by an
        // earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(kept, out);
    }
    return image;
}

/** Mostly the colour: anti-aliased edges count when at least three quarters covered. */
bool Is(const juce::Image& image, int x, int y, juce::Colour colour)
{
    // Outside the image getPixelAt gives transparent black, so there Is is false and IsClear is
    // true. A channel of 255 matches 192 to 255, one of 0 matches 0 to 63.
    const juce::Colour pixel = image.getPixelAt(x, y);
    return pixel.getAlpha() > 192 && std::abs(pixel.getRed() - colour.getRed()) < 64 &&
           std::abs(pixel.getGreen() - colour.getGreen()) < 64 &&
           std::abs(pixel.getBlue() - colour.getBlue()) < 64;
}

// This is not the opposite of Is: an edge pixel of alpha 64 to 192 is neither clear nor in any
// colour, so a half covered row drops out of both kinds of count.
bool IsClear(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha() < 64;
}

/** The rows of one column in the colour. */
std::vector<int> RowsOf(const juce::Image& image, int x, juce::Colour colour)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (Is(image, x, y, colour))
        {
            rows.push_back(y);
        }
    }
    return rows;
}

/** The columns of one row in the colour. */
std::vector<int> ColumnsOf(const juce::Image& image, int y, juce::Colour colour)
{
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        if (Is(image, x, y, colour))
        {
            columns.push_back(x);
        }
    }
    return columns;
}

/** The red coverage of one column: the stroke's height in pixels where the curve is flat. */
float RedCoverage(const juce::Image& image, int x)
{
    float coverage = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        // Over the blue quadrants the red share, over the clear cross the alpha.
        const juce::Colour pixel = image.getPixelAt(x, y);
        coverage += pixel.getFloatAlpha() * pixel.getFloatRed();
    }
    return coverage;
}

int CountClearInRow(const juce::Image& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        count += IsClear(image, x, y) ? 1 : 0;
    }
    return count;
}

int CountClearInColumn(const juce::Image& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        count += IsClear(image, x, y) ? 1 : 0;
    }
    return count;
}

// Counts pixels from alpha 64 up, whatever their colour; 0 means that nothing visible was painted,
// up to faint traces below that alpha.
int CountNotClear(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            count += IsClear(image, x, y) ? 0 : 1;
        }
    }
    return count;
}

// Shared base of the plain and the table-driven tests below: each helper writes one XML element,
// has the fixture build it and hands back the typed widget.
class ScalesTest : public ScreenBuildFixture
{
protected:
    // Builds the element, then looks the widget up by its title. A missing widget and one of
    // another type both end in the exception; a googletest ASSERT can't be used here, as it
    // returns void and this has to return a reference. Tests that build twice finish with the
    // first widget before they build the second.
    template <class Widget> Widget& Built(const std::string& element, const std::string& name)
    {
        Build(element);
        auto* widget = dynamic_cast<Widget*>(mBuilder->Find(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("no " + name);
        }
        return *widget;
    }

    /** A distortion screen "D" of that size on PLAIN at that value. */
    DistortionScreen& BuildDistortion(int width, int height, float value)
    {
        // The value goes into the model before the build, so the screen is created with it already
        // there and the picture needs no update call.
        mModel.Parameter(8).mValue = value;
        return Built<DistortionScreen>(
            R"(<distortion-screen title="D" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
                std::to_string(height) +
                R"(" param="PLAIN" bg-color="#FF0000FF" fg-color="#FFFF0000"/>)",
            "D");
    }

    /** A graduation "G" with the attributes. */
    GraduationComponent& BuildGraduation(const std::string& attributes, int width = 60,
                                         int height = 100)
    {
        // The attributes are pasted into the tag as they are, so they must be well-formed XML and
        // must not repeat title, x, y, w or h.
        return Built<GraduationComponent>(R"(<graduation title="G" x="0" y="0" w=")" +
                                              std::to_string(width) + R"(" h=")" +
                                              std::to_string(height) + R"(" )" + attributes + "/>",
                                          "G");
    }

    /** A velocity viewer "V" of 40 x height with the attributes. */
    VelocityViewer& BuildViewer(int height, const std::string& attributes = {})
    {
        return Built<VelocityViewer>(
            R"(<velocityviewer title="V" x="0" y="0" w="40" h=")" + std::to_string(height) +
                R"(" text-color="#FFFFFFFF" border-color="#FF00FF00" )" + attributes + "/>",
            "V");
    }
};

// ---- distortion screen ----------------------------------------------------------------------

struct DriveCase
{
    float mValue;
    float mDrive;
};

// Googletest finds PrintTo through the namespace of its argument and uses it to name the row in a
// failure; without it the struct would be shown as raw bytes.
void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << "value " << c.mValue;
}

// The drive is not one straight line from 1 to 6: that would give 3.5 at 0.5, where 2.6 is
// expected. Values beyond 0 to 1 take the drive of the nearer end (1.5 gives 6, -0.2 gives 1), but
// infinity counts with NaN as unusable and gives 1, not 6.
const DriveCase kDriveCases[] = {
    {0.95f, 5.725f},
    {0.05f, 1.1f},
    {0.0f, 1.0f},
    {0.5f, 2.6f},
    {1.0f, 6.0f},
    {1.5f, 6.0f},
    {-0.2f, 1.0f},
    {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    {std::numeric_limits<float>::infinity(), 1.0f},
};

class DistortionDriveTest : public ScalesTest, public ::testing::WithParamInterface<DriveCase>
{
};

TEST_P(DistortionDriveTest, TheParametersValueGivesTheDriveOfTheTable)
{
    // The screen is built at 0 and the row's value is set afterwards, so the drive that is read
    // comes from UpdateViewFromModel and not from the build.
    DistortionScreen& screen = BuildDistortion(200, 100, 0.0f);
    mModel.Parameter(8).mValue = GetParam().mValue;
    screen.UpdateViewFromModel(8);
    EXPECT_NEAR(screen.GetDrive(), GetParam().mDrive, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, DistortionDriveTest, ::testing::ValuesIn(kDriveCases));

TEST_F(ScalesTest, TheDistortionCurveRunsFromTheBottomLeftToTheTopRightOverAClearCross)
{
    // Odd sizes give the picture a middle column (100) and a middle row (50), so a cross 3 pixels
    // wide can be centred on whole pixels.
    DistortionScreen& screen = BuildDistortion(201, 101, 1.0f);
    EXPECT_FALSE(screen.GetRepaintsOnMouseActivity());
    EXPECT_EQ(screen.GetLineWidth(), 3.0f);
    const juce::Image picture = PaintScales(screen, "distortion");

    // The curve's ends: y = h + lw at the left (half clipped by the bottom edge), lw at the
    // right, where it is flat and the stroke one line width high.
    const std::vector<int> left = RowsOf(picture, 1, kScalesRed);
    // With h = 101 - 3 = 98 the left end lies at y = 98 + 3 = 101, the bottom edge itself, so the
    // visible half of the stroke covers about rows 99 and 100; the bound of 98 leaves one row to
    // spare.
    ASSERT_FALSE(left.empty());
    EXPECT_GE(left.front(), 98);
    const std::vector<int> right = RowsOf(picture, 199, kScalesRed);
    ASSERT_FALSE(right.empty());
    EXPECT_NEAR(0.5 * (right.front() + right.back()), 3.0, 1.0);
    // A stroke 3 high around y = 3 runs from 1.5 to 4.5: rows 2 and 3 are full, rows 1 and 4 half
    // covered. RowsOf would find just the two full rows, while the coverage gives 0.5 + 1 + 1 +
    // 0.5 = 3.
    EXPECT_NEAR(RedCoverage(picture, 199), 3.0f, 0.2f);

    // The cross through the centre shows what lies behind (nothing here), 3 pixels wide; the
    // quadrants are the background colour, the curve red over them.
    EXPECT_EQ(CountClearInRow(picture, 20), 3);
    // Row 20 meets only the upright bar of the cross and column 20 only the level one. The curve
    // passes row 20 near column 113 and column 20 near the bottom edge, so it hides neither gap.
    EXPECT_EQ(CountClearInColumn(picture, 20), 3);
    // The bars are centred: (201 - 3) / 2 = 99 gives columns 99 to 101, and (101 - 3) / 2 = 49
    // gives rows 49 to 51.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(IsClear(picture, 99 + i, 20)) << i;
        EXPECT_TRUE(IsClear(picture, 20, 49 + i)) << i;
    }
    // The columns right beside the gap have to be fully blue, which rules out a cross that is
    // shifted or has soft edges.
    EXPECT_TRUE(Is(picture, 98, 20, kScalesBlue));
    EXPECT_TRUE(Is(picture, 102, 20, kScalesBlue));
    EXPECT_TRUE(Is(picture, 150, 80, kScalesBlue));
}

TEST_F(ScalesTest, UnderARenderScaleOfTwoTheCrossAndTheStrokeAreSixPixelsWide)
{
    GLRenderContext context;
    context.SetRenderScale(2.0f);
    mRoot.SetGLContext(&context);
    DistortionScreen& screen = BuildDistortion(200, 100, 1.0f);
    // JUCE ignores a setSize that changes nothing, so the width goes up by one and back. The
    // screen thus handles a resize with the scaled context in place and still ends at 200 x 100.
    screen.setSize(screen.getWidth() + 1, screen.getHeight());
    screen.setSize(200, 100);
    EXPECT_EQ(screen.GetLineWidth(), 6.0f);
    const juce::Image picture = PaintScales(screen, "distortion_scale2");
    EXPECT_NEAR(RedCoverage(picture, 198), 6.0f, 0.2f);
    // Here the stroke's centre is at y = 6 and its edges at 3 and 9, on pixel borders, so rows 3
    // to 8 are full and can be compared exactly, unlike the stroke of 3 pixels.
    EXPECT_EQ(RowsOf(picture, 198, kScalesRed), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(CountClearInRow(picture, 20), 6);
    EXPECT_EQ(CountClearInColumn(picture, 20), 6);
    // Centred again, now with 6 pixels: (200 - 6) / 2 = 97 and (100 - 6) / 2 = 47.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(IsClear(picture, 97 + i, 20)) << i;
        EXPECT_TRUE(IsClear(picture, 20, 47 + i)) << i;
    }
    // The context is a local of this test, while mRoot belongs to the fixture and lives longer, so
    // the pointer has to be taken back before the context is destroyed.
    mRoot.SetGLContext(nullptr);
}

TEST_F(ScalesTest, TheCurveFollowsTheParameter)
{
    DistortionScreen& screen = BuildDistortion(201, 101, 0.0f);
    // Drive 1: tanh(0.5) at x = -0.5 (column 150) gives y = 0.7311 h + lw - well below the top.
    const std::vector<int> gentle =
        RowsOf(PaintScales(screen, "distortion_drive1"), 150, kScalesRed);
    ASSERT_FALSE(gentle.empty());
    // The same screen is reused, so the second picture shows whether a change in the model reaches
    // the curve through UpdateViewFromModel.
    mModel.Parameter(8).mValue = 1.0f;
    screen.UpdateViewFromModel(8);
    // Drive 6: tanh(-3) is nearly -1, so the curve is nearly at the top.
    const std::vector<int> steep =
        RowsOf(PaintScales(screen, "distortion_drive6"), 150, kScalesRed);
    ASSERT_FALSE(steep.empty());
    // The height left for the curve is the picture's less one line width. Column 150 gives x = 1 -
    // 300 / 201, about -0.49; x falls from 1 at the left to -1 at the right.
    const double h = 101 - 3;
    const double x = 1.0 - 2.0 * 150.0 / 201.0;
    // At drive 1 the centre is expected at about 0.544 x 49 + 3 = 29.6, at drive 6 at about 3.3,
    // so a curve that ignored the parameter would fail one of the two checks.
    EXPECT_NEAR(0.5 * (gentle.front() + gentle.back()), (std::tanh(x) + 1) * h / 2 + 3, 1.5);
    EXPECT_NEAR(0.5 * (steep.front() + steep.back()), (std::tanh(6.0 * x) + 1) * h / 2 + 3, 1.5);
}

// ---- graduation -----------------------------------------------------------------------------

std::vector<float> PositionsOf(const GraduationComponent& graduation)
{
    std::vector<float> positions;
    for (const GraduationComponent::MainGraduation& main : graduation.GetMainGraduations())
    {
        positions.push_back(main.mPosition);
    }
    return positions;
}

std::vector<float> LabelValuesOf(const GraduationComponent& graduation)
{
    std::vector<float> values;
    for (const GraduationComponent::MainGraduation& main : graduation.GetMainGraduations())
    {
        values.push_back(main.mLabelValue);
    }
    return values;
}

// A size mismatch leaves this helper at once, before the loop could index past the shorter vector;
// the calling test goes on with its next check.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 0.01f) << "at " << i;
    }
}

// One scale and what its walk has to give: mMain and mSub are pixels along the scale, mLabels the
// values to print, all in the order of the walk from the minimum. An empty mSub means that no sub
// tick may appear.
struct WalkCase
{
    const char* mName;
    const char* mAttributes;
    int mWidth;
    int mHeight;
    std::vector<float> mMain;
    std::vector<float> mLabels;
    std::vector<float> mSub;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.mName;
}

const WalkCase kWalkCases[] = {
    // Ticks 10 pixels apart collide with min-distance 15: every second value is a sub tick.
    {"collisions become sub ticks",
     R"(graduation-step="0.1" sub-graduation-step="0.05")",
     60,
     100,
     {100, 80, 60, 40, 20, 0},
     {0, 0.2f, 0.4f, 0.6f, 0.8f, 1},
     {95, 90, 75, 70, 55, 50, 35, 30, 15, 10}},
    {"collisions are dropped without sub ticks",
     R"(graduation-step="0.1")",
     60,
     100,
     {100, 80, 60, 40, 20, 0},
     {0, 0.2f, 0.4f, 0.6f, 0.8f, 1},
     {}},
    // 0.9 lies 10 pixels from the end tick.
    {"the last tick before the end goes when too close",
     R"(graduation-step="0.3" style="left-to-right")",
     100,
     20,
     {0, 30, 60, 100},
     {0, 0.3f, 0.6f, 1},
     {}},
    {"right-to-left puts the minimum at the right",
     R"(graduation-step="0.3" style="right-to-left")",
     100,
     20,
     {100, 70, 40, 0},
     {0, 0.3f, 0.6f, 1},
     {}},
    {"top-to-bottom puts the minimum at the top, inside the padding",
     R"(graduation-step="0.25" style="top-to-bottom" padding="10")",
     60,
     120,
     {10, 35, 60, 85, 110},
     {0, 0.25f, 0.5f, 0.75f, 1},
     {}},
    // Sub ticks of the first interval sit at offsets from the minimum.
    {"a range that does not start at 0",
     R"(graduation-step="10" sub-graduation-step="5" mapping-min="-20" mapping-max="20"
        factor="2" style="left-to-right" min-distance="20")",
     200,
     20,
     {0, 50, 100, 150, 200},
     {-40, -20, 0, 20, 40},
     {25, 75, 125, 175}},
};

class GraduationWalkTest : public ScalesTest, public ::testing::WithParamInterface<WalkCase>
{
};

// Positions and labels are compared separately, so a failure shows whether the walk or the mapping
// of values went wrong.
TEST_P(GraduationWalkTest, PlacesTheMainAndSubTicks)
{
    const WalkCase& row = GetParam();
    GraduationComponent& graduation = BuildGraduation(row.mAttributes, row.mWidth, row.mHeight);
    ExpectNear(PositionsOf(graduation), row.mMain);
    ExpectNear(LabelValuesOf(graduation), row.mLabels);
    ExpectNear(graduation.GetSubGraduations(), row.mSub);
}

INSTANTIATE_TEST_SUITE_P(Table, GraduationWalkTest, ::testing::ValuesIn(kWalkCases));

TEST_F(ScalesTest, LabelsPrintWithTheRangesPrecision)
{
    const GraduationComponent& automatic = BuildGraduation(R"(graduation-step="0.25")");
    // A step of 0.25 from 0 to 1 gives five ticks, so index 1 is the tick at 0.25. The count is
    // asserted because the next line indexes into the list.
    ASSERT_EQ(automatic.GetMainGraduations().size(), 5u);
    EXPECT_EQ(automatic.LabelOf(automatic.GetMainGraduations()[1].mLabelValue), "0.250");
    const GraduationComponent& one =
        BuildGraduation(R"(graduation-step="0.25" mapping-precision="1")");
    EXPECT_EQ(one.GetValueRange().GetPrecision(), 1);
    // The precision changes only the text: the tick stays at 0.25 and prints as "0.3".
    EXPECT_EQ(one.LabelOf(one.GetMainGraduations()[1].mLabelValue), "0.3");
}

TEST_F(ScalesTest, AParameterGivesItsValueRange)
{
    TestSupport::TestParameter& plain = mModel.Parameter(8);
    // The parameter's range has to be set before the build, since the graduation is checked right
    // after it without an update call.
    plain.mRange.SetRange(20.0f, 80.0f);
    plain.mRange.SetPrecision(1);
    const GraduationComponent& graduation =
        BuildGraduation(R"(param="PLAIN" graduation-step="20" style="left-to-right")", 120, 20);
    EXPECT_EQ(graduation.GetValueRange().GetMin(), 20.0f);
    EXPECT_EQ(graduation.GetValueRange().GetMax(), 80.0f);
    // 60 units on 120 pixels make 2 pixels per unit, so a step of 20 is 40 pixels. The precision
    // of 1 comes from the parameter too and gives "40.0".
    ExpectNear(PositionsOf(graduation), {0, 40, 80, 120});
    ExpectNear(LabelValuesOf(graduation), {20, 40, 60, 80});
    EXPECT_EQ(graduation.LabelOf(40.0f), "40.0");
}

struct JustifyCase
{
    const char* mJustify;
    bool mTickLeft;
    bool mTickRight;
    bool mTextLeft;
};

void PrintTo(const JustifyCase& c, std::ostream* os)
{
    *os << "text-justify " << c.mJustify;
}

const JustifyCase kJustifyCases[] = {
    {"l", true, false, false},
    {"r", false, true, true},
    {"c", true, true, false},
};

class GraduationJustifyTest : public ScalesTest, public ::testing::WithParamInterface<JustifyCase>
{
};

// A 60 x 120 vertical scale, ticks of 8 pixels in green, labels in white: where the ticks of
// the middle value and its label go.
TEST_P(GraduationJustifyTest, VerticalTicksFollowTheTextsJustification)
{
    const JustifyCase& row = GetParam();
    GraduationComponent& graduation =
        BuildGraduation(std::string(R"(graduation-step="0.5" style="top-to-bottom" padding="20"
            graduation-color="#FF00FF00" text-color="#FFFFFFFF" text-fontsize="14"
            text-justify=")") +
                            row.mJustify + R"(")",
                        60, 120);
    ASSERT_EQ(graduation.GetMainGraduations().size(), 3u);
    // The padding of 20 leaves 80 pixels, so the middle value sits at 20 + 40 = 60. The rows read
    // below are relative to this one, and the cast drops any fraction.
    const int y = static_cast<int>(graduation.GetMainGraduations()[1].mPosition);
    EXPECT_EQ(y, 60);
    const juce::Image picture =
        PaintScales(graduation, std::string("graduation_justify_") + row.mJustify);
    // Columns 3 and 56 mirror each other and lie well inside an 8 pixel tick at the left (0 to 7)
    // or at the right (52 to 59).
    EXPECT_EQ(Is(picture, 3, y, kScalesGreen), row.mTickLeft);
    EXPECT_EQ(Is(picture, 56, y, kScalesGreen), row.mTickRight);
    // Comparing with the flag also demands that the lower row is empty on a side without a tick.
    EXPECT_TRUE(Is(picture, 3, y + 1, kScalesGreen) == row.mTickLeft) << "2 pixels high";
    // The label "0.500" (14 pixels high, centred on the tick) lies after a left tick, before a
    // right one, in the middle when centred.
    int textLeft = 60;
    // The start values 60 and -1 stand for an empty span; if no white pixel turns up, textRight
    // stays -1 and the assertion after the loops stops the test.
    int textRight = -1;
    for (int x = 0; x < 60; ++x)
    {
        // Fifteen rows around the tick cover the 14 pixel label. The ticks in between don't count,
        // as green never passes for white.
        for (int dy = -7; dy <= 7; ++dy)
        {
            if (Is(picture, x, y + dy, kScalesWhite))
            {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            }
        }
    }
    ASSERT_GE(textRight, 0) << "a label";
    if (row.mTickLeft && !row.mTickRight)
    {
        // The first white column has to be 12 to 15, for the right-hand tick the last one 45 to
        // 48; the few columns of room are needed as a glyph need not fill its box to the edge.
        EXPECT_GE(textLeft, 12) << "after the tick and the line distance";
        EXPECT_LT(textLeft, 16);
    }
    else if (row.mTickRight && !row.mTickLeft)
    {
        EXPECT_LE(textRight, 60 - 12);
        EXPECT_GT(textRight, 60 - 16);
    }
    else
    {
        EXPECT_NEAR(0.5 * (textLeft + textRight), 30.0, 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GraduationJustifyTest, ::testing::ValuesIn(kJustifyCases));

TEST_F(ScalesTest, WithoutAGraduationColourTheTicksTakeTheTextColour)
{
    GraduationComponent& graduation =
        BuildGraduation(R"(graduation-step="0.5" style="left-to-right" text-color="#FFFF0000"
                           draw-text="0")",
                        100, 20);
    // The labels are switched off here because they would be red as well and could pass for ticks
    // in the pixels read below.
    EXPECT_EQ(graduation.GetGraduationColour(), kScalesRed);
    const juce::Image picture = PaintScales(graduation, "graduation_horizontal");
    // Horizontal ticks: 1 x 2 pixels at the top edge.
    EXPECT_TRUE(Is(picture, 50, 0, kScalesRed));
    EXPECT_TRUE(Is(picture, 50, 1, kScalesRed));
    // Row 2 being clear proves the height of 2, and column 25, halfway between the ticks at 0 and
    // 50, proves that nothing joins the ticks.
    EXPECT_TRUE(IsClear(picture, 50, 2));
    EXPECT_TRUE(IsClear(picture, 25, 0));
}

TEST_F(ScalesTest, HorizontalLabelsAreCentredUnderTheirTicks)
{
    GraduationComponent& graduation = BuildGraduation(
        R"(graduation-step="0.5" style="left-to-right" graduation-color="#FF00FF00"
           text-color="#FFFFFFFF" text-fontsize="12")",
        200, 30);
    const juce::Image picture = PaintScales(graduation, "graduation_labels");
    int left = 200;
    int right = -1;
    // Columns 60 to 139 hold the label of the middle tick at 100 and keep out those of the end
    // ticks at 0 and 200; starting at row 2 skips the ticks.
    for (int x = 60; x < 140; ++x)
    {
        for (int y = 2; y < 30; ++y)
        {
            if (Is(picture, x, y, kScalesWhite))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_NEAR(0.5 * (left + right), 100.0, 2.0) << "\"0.500\" under the middle tick";
}

struct ScalesErrorCase
{
    const char* mAttributes;
    const char* mMessage;
};

void PrintTo(const ScalesErrorCase& c, std::ostream* os)
{
    *os << c.mAttributes;
}

// Even a mapping-min of 0 is refused beside param, so it is the attribute's presence that counts.
// The step "1 - 1" is calculated before the check, so the result and not the text must differ from
// 0.
const ScalesErrorCase kScalesErrorCases[] = {
    {R"(param="PLAIN" mapping-min="0")",
     "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is "
     "defined."},
    {R"(param="PLAIN" mapping-type="linear")",
     "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is "
     "defined."},
    {R"(style="diagonal")", "Graduation component G: unknown style 'diagonal'."},
    {R"(graduation-step="0")", "Graduation component G: graduation-step must not be 0."},
    {R"(sub-graduation-step="1 - 1")",
     "Graduation component G: sub-graduation-step must not be 0."},
};

class GraduationErrorTest : public ScalesTest, public ::testing::WithParamInterface<ScalesErrorCase>
{
};

TEST_P(GraduationErrorTest, RefusesTheAttributes)
{
    const std::string error =
        BuildError(std::string(R"(<graduation title="G" x="0" y="0" w="60" h="100" )") +
                   GetParam().mAttributes + "/>");
    // The message is searched for inside the whole error, so text around it does no harm.
    EXPECT_NE(error.find(GetParam().mMessage), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, GraduationErrorTest, ::testing::ValuesIn(kScalesErrorCases));

// These errors come from reading the text itself, so the checks look for the offending word and
// not for the graduation's own message prefix.
TEST_F(ScalesTest, TextsThatAreNoNumberAndUnknownCurvesFailWithTheirReadersErrors)
{
    const std::string number =
        BuildError(R"(<graduation title="G" x="0" y="0" w="60" h="100" graduation-step="abc"/>)");
    EXPECT_NE(number.find("Unknown constant: abc"), std::string::npos) << number;
    const std::string curve =
        BuildError(R"(<graduation title="G" x="0" y="0" w="60" h="100" mapping-type="wobbly"/>)");
    EXPECT_NE(curve.find("wobbly"), std::string::npos) << curve;
}

TEST_F(ScalesTest, AWalkOfTooManyStepsDrawsNothingAndLogsOnce)
{
    // 100000 steps are far above the limit of 4096, and the lists must then be empty, not cut off
    // at the limit.
    GraduationComponent& graduation =
        BuildGraduation(R"(mapping-max="100000" graduation-step="1")");
    EXPECT_TRUE(graduation.GetMainGraduations().empty());
    EXPECT_TRUE(graduation.GetSubGraduations().empty());
    // The new height makes the graduation lay itself out again with the same impossible step; the
    // log must still hold one entry. The count is taken before the second graduation is built, so
    // it covers this one alone.
    graduation.setSize(60, 90);
    EXPECT_EQ(mLog.Count("more than 4096 graduation steps"), 1u) << mLog.Dump();
    EXPECT_EQ(CountNotClear(PaintScales(graduation, "graduation_too_many")), 0);
    // Many sub ticks per step count too.
    const GraduationComponent& fine =
        BuildGraduation(R"(graduation-step="0.1" sub-graduation-step="0.0000001")");
    EXPECT_TRUE(fine.GetMainGraduations().empty());
}

// ---- velocity viewer ------------------------------------------------------------------------

void Select(VelocityViewer& viewer, int low, int high)
{
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(viewer.GetSlot("SetSelectedVelocityRange", entry));
    boost::any_cast<std::function<void(int, int)>>(entry.value)(low, high);
}

TEST_F(ScalesTest, AVelocitysTickSitsOnItsShareOfTheScale)
{
    // H = 148, e = 21: one velocity step is (H - e) / 127 = 1 pixel.
    VelocityViewer& viewer = BuildViewer(148, R"(notes-height="21")");
    EXPECT_EQ(viewer.GetNotesHeight(), 21.0f);
    Select(viewer, 1, 1);
    EXPECT_EQ(viewer.GetLowVelocity(), 1);
    juce::Image picture = PaintScales(viewer, "velocity_1");
    // At 1 pixel per velocity, the 126 steps from 1 to 127 lead from row 137 up to row 11. Column
    // 35 lies inside the tick, which fills columns 32 to 39 of the 40.
    EXPECT_EQ(RowsOf(picture, 35, kScalesGreen), std::vector<int>{148 - 11});
    EXPECT_EQ(ColumnsOf(picture, 137, kScalesGreen).front(), 32) << "the right fifth";
    EXPECT_EQ(ColumnsOf(picture, 137, kScalesGreen).back(), 39);
    Select(viewer, 127, 127);
    picture = PaintScales(viewer, "velocity_127");
    EXPECT_EQ(RowsOf(picture, 35, kScalesGreen), std::vector<int>{11});
    // Its label, centred at the bottom of a label box at the top.
    int lowest = -1;
    for (int y = 0; y < 148; ++y)
    {
        for (int x = 0; x < 40; ++x)
        {
            // Rows are visited from the top down, so the last white pixel found gives the lowest
            // row of the label.
            lowest = Is(picture, x, y, kScalesWhite) ? y : lowest;
        }
    }
    const VelocityViewer::Layout layout = viewer.ComputeLayout();
    EXPECT_GT(lowest, 0);
    EXPECT_LE(lowest, layout.mHighLabelY + layout.mLabelHeight);
}

TEST_F(ScalesTest, VelocitiesOutsideTheMidiRangePaintNothing)
{
    VelocityViewer& viewer = BuildViewer(147);
    // One end outside 1 to 127 is enough to hide the whole selection: in {1, 128} and {0, 64} the
    // other end is valid, yet nothing may be painted.
    const int pairs[][2] = {{0, 0}, {128, 128}, {1, 128}, {0, 64}, {-3, 5}};
    for (const auto& pair : pairs)
    {
        Select(viewer, pair[0], pair[1]);
        EXPECT_EQ(CountNotClear(PaintScales(viewer, "velocity_none")), 0)
            << pair[0] << " " << pair[1];
    }
    // A valid selection afterwards has to paint again, which shows that the empty pictures came
    // from the values and that the viewer recovers.
    Select(viewer, 64, 64);
    EXPECT_GT(CountNotClear(PaintScales(viewer, "velocity_64")), 0);
}

TEST_F(ScalesTest, CloseVelocitiesPushTheirLabelsApart)
{
    VelocityViewer& viewer = BuildViewer(147);
    Select(viewer, 64, 65);
    const VelocityViewer::Layout layout = viewer.ComputeLayout();
    ASSERT_TRUE(layout.mRange);
    // Labels higher than 5 pixels on ticks 1 pixel apart would overlap, so the distance checked
    // next can only come from the push. With a shortfall of 5 each label moves 2, so 4 in total,
    // hence the one pixel of tolerance.
    EXPECT_GT(layout.mLabelHeight, 5);
    // Each label moves by half the shortfall, rounded toward 0.
    EXPECT_GE(layout.mLowLabelY - layout.mHighLabelY, layout.mLabelHeight - 1);
    // Rows count downwards, so the lower velocity has the larger y.
    EXPECT_EQ(layout.mLowTickY - layout.mHighTickY, 1) << "the ticks stay";
    PaintScales(viewer, "velocity_64_65");
}

TEST_F(ScalesTest, RangeLabelsStayInsideTheViewer)
{
    VelocityViewer& viewer = BuildViewer(147);
    Select(viewer, 126, 127);
    VelocityViewer::Layout top = viewer.ComputeLayout();
    // The high label would stick out at the top and is moved to row 0; the low one has to follow,
    // or the two would overlap.
    EXPECT_EQ(top.mHighLabelY, 0) << "moved down";
    EXPECT_GE(top.mLowLabelY - top.mHighLabelY, top.mLabelHeight - 1)
        << "the low label moved by the same amount";
    PaintScales(viewer, "velocity_126_127");

    Select(viewer, 1, 2);
    const VelocityViewer::Layout bottom = viewer.ComputeLayout();
    // The low label's box ends at the bottom (its height is truncated separately).
    EXPECT_LE(bottom.mLowLabelY + bottom.mLabelHeight, 147) << "moved up";
    // Together with the bound above, the box has to end at 146 or 147, so the label rests on the
    // bottom edge and isn't merely somewhere inside.
    EXPECT_GE(bottom.mLowLabelY + bottom.mLabelHeight, 146);
    EXPECT_GE(bottom.mLowLabelY - bottom.mHighLabelY, bottom.mLabelHeight - 1);
    PaintScales(viewer, "velocity_1_2");
}

TEST_F(ScalesTest, NotesTallerThanTheViewerLeaveTheTicksAtTheEdges)
{
    // Notes of 500 in a viewer of 60 leave no room for a scale, as H - e would be -440; the ticks
    // must still land on rows 0 to 59.
    VelocityViewer& viewer = BuildViewer(60, R"(notes-height="500")");
    for (const int velocity : {1, 64, 127})
    {
        Select(viewer, velocity, velocity);
        const VelocityViewer::Layout layout = viewer.ComputeLayout();
        EXPECT_GE(layout.mLowTickY, 0);
        EXPECT_LT(layout.mLowTickY, 60);
        // The picture is checked as well as the layout: one green row proves that the tick is
        // really painted and not clipped away.
        EXPECT_EQ(RowsOf(PaintScales(viewer, "velocity_tall"), 35, kScalesGreen).size(), 1u)
            << velocity;
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
