// The waveform display built from GUI XML on the test parameters "Wave" and "Shift" (titled
// "WaveForm" and "Phase"): its pictures read pixel by pixel, column by column: where the line
// lies, which axes show, how the roles map values to shapes, and how the line and glow grow with
// the height.
#include "widgets/screens/WaveformDisplay.h"

#include "ShapesFixture.h"

#include <gmock/gmock.h>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::WaveformDisplay;

// With 5 rows kept free above and below, the middle line is row 55 and full swing is 50 rows
// either way.
constexpr int kW = 200;
constexpr int kH = 110; // rows 5 .. 105 hold the curve

// Matches the opaque red that BuildDisplay sets. Requiring full alpha leaves out the translucent
// glow, and the colour margins allow for slight blending. The default dark red, with a red part of
// 127, does not pass.
bool IsLine(juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60;
}

bool IsAxis(juce::Colour c)
{
    return c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60;
}

/** The middle row of the opaque line in a column; none when the column has no line. */
std::optional<float> LineRow(const juce::Image& picture, int x)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        if (IsLine(picture.getPixelAt(x, y)))
        {
            // first keeps the topmost hit while last moves on to the lowest, so line rows 53 to 58
            // give 55.5. On a jump this is the middle of the vertical run, which says nothing
            // about the sample there.
            first = first < 0 ? y : first;
            last = y;
        }
    }
    if (first < 0)
    {
        return std::nullopt;
    }
    return 0.5f * static_cast<float>(first + last);
}

/** Rows of opaque line in a column. */
int LineThickness(const juce::Image& picture, int x)
{
    int rows = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        rows += IsLine(picture.getPixelAt(x, y)) ? 1 : 0;
    }
    return rows;
}

class WaveformDisplayTest : public ShapesFixture
{
protected:
    WaveformDisplay& BuildDisplay(float wave, float phase, bool centered,
                                  const std::string& size = "w=\"200\" h=\"110\"")
    {
        // The values are set before the build so that the display starts from them. In the XML the
        // title gives the role and param names the parameter, which is why "Shift" can drive the
        // phase.
        mModel.Parameter(20).mValue = wave;
        mModel.Parameter(21).mValue = phase;
        Build(R"(<waveformdisplay title="W" x="0" y="0" )" + size +
              R"( wave-color="#FFFF0000" axis-color="#FF0000FF" centered=")" +
              (centered ? "true" : "false") + R"(">
                 <multiple_params title="WaveForm" param="Wave"/>
                 <multiple_params title="Phase" param="Shift"/>
               </waveformdisplay>)");
        auto* display = dynamic_cast<WaveformDisplay*>(mBuilder->Find("W"));
        if (display == nullptr)
        {
            throw std::runtime_error("no waveform display");
        }
        return *display;
    }

    /** The line follows the rows of the shape's samples in every column where the curve is
        continuous (a jump draws a vertical run). */
    static void ExpectCurve(const juce::Image& picture, int32_t shape, float phase, bool centered)
    {
        // The expected samples come from the display's own Samples and RowOf, so this checks that
        // the painting follows them. The shapes themselves are pinned by the fixed rows in the
        // sine tests.
        const std::vector<float> samples = WaveformDisplay::Samples(shape, kW, phase, centered);
        ASSERT_EQ(samples.size(), static_cast<size_t>(kW));
        int checked = 0;
        // The margin of 8 keeps samples[x + d] in range for d from -6 to 6.
        for (int x = 8; x < kW - 8; ++x)
        {
            bool smooth = true;
            for (int d = -6; d <= 6; ++d)
            {
                // The steepest part of the sine moves 50 x 2 pi / 200 = 1.57 rows per column,
                // about 9.4 over six columns, so it passes the limit of 12. A jump of the square,
                // 100 rows, does not.
                smooth = smooth && std::abs(WaveformDisplay::RowOf(samples[x + d], 1.0f, kH) -
                                            WaveformDisplay::RowOf(samples[x], 1.0f, kH)) <= 12;
            }
            if (!smooth)
            {
                continue;
            }
            const std::optional<float> row = LineRow(picture, x);
            ASSERT_TRUE(row.has_value()) << x;
            EXPECT_NEAR(*row, WaveformDisplay::RowOf(samples[x], 1.0f, kH), 3.0f) << x;
            ++checked;
        }
        // Guards against a loop that skips nearly everything and so passes without comparing
        // anything.
        EXPECT_GT(checked, kW / 2);
    }
};

TEST_F(WaveformDisplayTest, CenteredSineStartsOnTheMiddleLineAndGoesDown)
{
    WaveformDisplay& display = BuildDisplay(0.0f, 0.0f, true);
    EXPECT_EQ(display.GetWaveform(), WaveformDisplay::kSine);
    const juce::Image picture = Picture(display);
    Keep(picture, "waveform_sine_centered");
    ASSERT_TRUE(LineRow(picture, 0).has_value());
    EXPECT_NEAR(*LineRow(picture, 0), 55.0f, 2.0f);
    // One period fills the width, so the quarter points are the extremes: row 105 is the lowest
    // and row 5 the highest.
    EXPECT_NEAR(*LineRow(picture, kW / 4), 105.0f, 2.0f);
    EXPECT_NEAR(*LineRow(picture, 3 * kW / 4), 5.0f, 2.0f);
    ExpectCurve(picture, WaveformDisplay::kSine, 0.0f, true);
    // Both axes; the vertical one through the middle column.
    EXPECT_TRUE(IsAxis(picture.getPixelAt(kW / 2, 30)));
    // At column 140 the curve is near row 7, well away from the horizontal axis on row 55.
    EXPECT_TRUE(IsAxis(picture.getPixelAt(kW / 2 + 40, kH / 2)));
}

TEST_F(WaveformDisplayTest, UncenteredSineIsMirroredWithoutVerticalAxis)
{
    WaveformDisplay& display = BuildDisplay(0.0f, 0.0f, false);
    const juce::Image picture = Picture(display);
    Keep(picture, "waveform_sine_uncentered");
    EXPECT_NEAR(*LineRow(picture, 0), 55.0f, 2.0f);
    EXPECT_NEAR(*LineRow(picture, kW / 4), 5.0f, 2.0f);
    EXPECT_NEAR(*LineRow(picture, 3 * kW / 4), 105.0f, 2.0f);
    ExpectCurve(picture, WaveformDisplay::kSine, 0.0f, false);
    // The whole middle column is searched, since a vertical axis would show above or below the
    // curve that crosses it.
    for (int y = 0; y < kH; ++y)
    {
        EXPECT_FALSE(IsAxis(picture.getPixelAt(kW / 2, y))) << y;
    }
    EXPECT_TRUE(IsAxis(picture.getPixelAt(kW / 2 + 40, kH / 2)));
}

struct WaveformRoleCase
{
    float mValue;
    int32_t mShape;
};

class WaveformRoleTest : public WaveformDisplayTest,
                         public ::testing::WithParamInterface<WaveformRoleCase>
{
};

TEST_P(WaveformRoleTest, WaveFormValueChoosesTheShape)
{
    const WaveformRoleCase& c = GetParam();
    WaveformDisplay& display = BuildDisplay(c.mValue, 0.0f, true);
    EXPECT_EQ(display.GetWaveform(), c.mShape);
    const juce::Image picture = Picture(display);
    Keep(picture, "waveform_shape_" + std::to_string(c.mShape));
    ExpectCurve(picture, c.mShape, 0.0f, true);
}

// The value times 4, cut to an integer, gives these shapes: 0.2 makes 0.8 and stays at 0, where
// rounding would give 1. The end value 1.0 reaches the last shape, 4.
INSTANTIATE_TEST_SUITE_P(Shapes, WaveformRoleTest,
                         ::testing::Values(WaveformRoleCase{0.0f, 0}, WaveformRoleCase{0.2f, 0},
                                           WaveformRoleCase{0.25f, 1}, WaveformRoleCase{0.5f, 2},
                                           WaveformRoleCase{0.75f, 3}, WaveformRoleCase{1.0f, 4}));

TEST_F(WaveformDisplayTest, HalfPhaseCenteredSawIsTheUncenteredSaw)
{
    // The picture is taken before the second build, so nothing here depends on the first display
    // afterwards.
    const juce::Image shifted = Picture(BuildDisplay(0.5f, 0.5f, true));
    const juce::Image plain = Picture(BuildDisplay(0.5f, 0.0f, false));
    Keep(shifted, "waveform_saw_half_phase");
    Keep(plain, "waveform_saw_uncentered");
    int differing = 0;
    for (int y = 0; y < kH; ++y)
    {
        for (int x = 0; x < kW; ++x)
        {
            // Only the vertical axis column differs.
            if (x != kW / 2 && shifted.getPixelAt(x, y) != plain.getPixelAt(x, y))
            {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(WaveformDisplayTest, HostChangesMoveTheCurve)
{
    WaveformDisplay& display = BuildDisplay(0.0f, 0.0f, true);
    // Writing mValue directly tells nobody, so the display has to be notified for each id, as it
    // would be after a host change.
    mModel.Parameter(20).mValue = 1.0f;
    display.UpdateViewFromModel(20);
    mModel.Parameter(21).mValue = 0.25f;
    display.UpdateViewFromModel(21);
    EXPECT_EQ(display.GetWaveform(), WaveformDisplay::kSquare);
    EXPECT_FLOAT_EQ(display.GetPhase(), 0.25f);
    ExpectCurve(Picture(display), WaveformDisplay::kSquare, 0.25f, true);
}

TEST_F(WaveformDisplayTest, ZeroWidthDrawsOnlyTheVerticalAxis)
{
    WaveformDisplay& display = BuildDisplay(0.0f, 0.0f, true);
    display.setSize(0, kH);
    // A component of width 0 has no picture of its own, so it paints onto a wider canvas. Anything
    // drawn beyond column 0 would show there.
    juce::Image canvas(juce::Image::ARGB, 20, kH, true, juce::SoftwareImageType());
    {
        // The Graphics object ends with this block, so the drawing is finished before pixels are
        // read.
        juce::Graphics g(canvas);
        display.PaintSmartComponent(g);
    }
    for (int y = 0; y < kH; ++y)
    {
        EXPECT_TRUE(IsAxis(canvas.getPixelAt(0, y))) << y;
        for (int x = 1; x < 20; ++x)
        {
            ASSERT_EQ(canvas.getPixelAt(x, y).getAlpha(), 0) << x << " " << y;
        }
    }
}

TEST_F(WaveformDisplayTest, TwiceTheLoadHeightDoublesLineAndGlow)
{
    // The square's first half: a horizontal line near the bottom edge, glowing upwards into
    // nothing but the glow (the fill lies below the line).
    WaveformDisplay& display = BuildDisplay(1.0f, 0.0f, true);
    const auto lineTop = [](const juce::Image& picture, int x)
    {
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            if (IsLine(picture.getPixelAt(x, y)))
            {
                return y;
            }
        }
        return -1;
    };
    const auto glowTop = [](const juce::Image& picture, int x)
    {
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            if (picture.getPixelAt(x, y).getAlpha() > 0)
            {
                return y;
            }
        }
        return -1;
    };
    // A column inside the first half of the square, away from its jumps at the edge and the
    // middle, so the line is horizontal there and its rows measure the thickness.
    const int x = 40;
    const juce::Image atLoad = Picture(display);
    Keep(atLoad, "waveform_square_load");
    ASSERT_NEAR(*LineRow(atLoad, x), 105.0f, 2.0f);
    const int line = LineThickness(atLoad, x);
    const int glow = lineTop(atLoad, x) - glowTop(atLoad, x);
    display.setSize(kW, 2 * kH);
    EXPECT_FLOAT_EQ(display.GetScale(), 2.0f);
    const juce::Image doubled = Picture(display);
    Keep(doubled, "waveform_square_double");
    EXPECT_GE(line, 4);
    EXPECT_GE(glow, 4);
    // The tolerance allows for whole-row counting: a line of 6 rows may become 10 to 14. The
    // minimum of 4 rows checked above keeps the ratio from resting on too coarse a count.
    EXPECT_NEAR(static_cast<float>(LineThickness(doubled, x)) / line, 2.0f, 0.35f);
    EXPECT_NEAR(static_cast<float>(lineTop(doubled, x) - glowTop(doubled, x)) / glow, 2.0f, 0.35f);
}

TEST_F(WaveformDisplayTest, NoHeightAtLoadScalesByOne)
{
    // Loaded before it had a size (the builder refuses a declared height of 0).
    WaveformDisplay display("W", &mModel, {20, 21}, {"WaveForm", "Phase"});
    // Loading with no size set leaves a load height of 0, which cannot be divided by, so the scale
    // is fixed at 1 whatever height follows.
    display.UpdateAfterChildrenLoading();
    EXPECT_EQ(display.GetLoadHeight(), 0);
    display.setSize(kW, kH);
    EXPECT_FLOAT_EQ(display.GetScale(), 1.0f);
    // The default dark red line, 6 pixels thick at the bottom of the sine.
    const juce::Image picture = Picture(display);
    int rows = 0;
    for (int y = 0; y < kH; ++y)
    {
        // The sine is flat at its lowest point, so a column there cuts the line squarely. Exact
        // comparison counts fully covered pixels, and the range 4 to 8 leaves room for softened
        // edges.
        rows += picture.getPixelAt(kW / 4, y) == juce::Colour(0xFF7F0000u) ? 1 : 0;
    }
    EXPECT_GE(rows, 4);
    EXPECT_LE(rows, 8);
}

TEST_F(WaveformDisplayTest, IdsAndNamesOfDifferentLengthsAreRefused)
{
    try
    {
        // Two ids with one name: the second id would have no role, and the constructor throws
        // before the display exists.
        WaveformDisplay display("W", &mModel, {20, 21}, {"WaveForm"});
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The lists of param id and param name must have the same size");
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
