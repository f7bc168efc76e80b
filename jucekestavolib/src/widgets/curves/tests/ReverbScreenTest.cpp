/*
 * Builds a reverb screen from GUI XML bound to two parameters, size and opacity, and checks the
 * box it draws through the alpha of single pixels in a snapshot. The parameterised test sets the
 * values before the build, probes chosen pixels and then requires everything outside a given
 * rectangle to be empty. The plain tests cover the opacity to alpha conversion, an update after
 * the build and a list with too few parameters.
 */
#include "widgets/curves/ReverbScreen.h"

#include "BoundCurvesFixture.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::ReverbScreen;

namespace
{
// The two default entries bind size and opacity; passing 1 gives the list that the build refuses.
std::string Screen(const std::string& attributes, size_t entries = 2)
{
    return R"(<reverb-screen title="C" x="0" y="0" w="200" h="100" )" + attributes + ">" +
           Entries(entries) + "</reverb-screen>";
}

/** A pixel's expected alpha, within a tolerance. */
struct Probe
{
    int mX;
    int mY;
    int mAlpha;
    int mTolerance;
};

struct BoxCase
{
    const char* mName;
    float mSize;
    float mOpacity;
    const char* mColour;
    std::vector<Probe> mProbes;
    // The right and bottom edges are exclusive: {49, 24, 103, 53} admits columns 49 to 151 and
    // rows 24 to 76.
    juce::Rectangle<int> mDrawnWithin;
};

class ReverbScreenTest : public BoundCurvesFixture, public ::testing::WithParamInterface<BoxCase>
{
};

TEST_P(ReverbScreenTest, TheBoxSitsWhereSizeAndOpacityPutIt)
{
    const BoxCase& row = GetParam();
    // The values are set before the build and no update follows, so the screen has to read both
    // parameters while it is being built.
    Value(0) = row.mSize;
    Value(1) = row.mOpacity;
    auto& screen = Build<ReverbScreen>(Screen(std::string(R"(color=")") + row.mColour + R"(")"));
    EXPECT_TRUE(screen.GetPressClick());
    const juce::Image picture = Snapshot(screen);
    KeepShot(picture, std::string("reverb-screen-") + row.mName + ".png");
    for (const Probe& probe : row.mProbes)
    {
        EXPECT_NEAR(picture.getPixelAt(probe.mX, probe.mY).getAlpha(), probe.mAlpha,
                    probe.mTolerance)
            << probe.mX << ", " << probe.mY;
    }
    // The probes look only at chosen pixels; this scan catches stray drawing anywhere else. The
    // assertion ends the test at the first bad pixel instead of reporting thousands.
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            if (!row.mDrawnWithin.contains(x, y))
            {
                ASSERT_EQ(picture.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
    }
}

// Size 0: back (50, 30, 90, 45), front (69, 25, 81, 40). A 1-pixel outline on the edge x = 50
// covers half of pixels 49 and 50.
const std::vector<Probe> kHalfBoxOutline = {
    {49, 50, 128, 8},   {50, 50, 128, 8},   {48, 50, 0, 0},
    {51, 50, 0, 0}, // back left
    {100, 29, 128, 8},  {100, 30, 128, 8},  {139, 50, 128, 8},
    {140, 50, 128, 8},                                      // back top, right
    {55, 74, 128, 8},   {55, 75, 128, 8},   {55, 76, 0, 0}, // back bottom
    {68, 45, 128, 8},   {69, 45, 128, 8},   {149, 45, 128, 8},
    {150, 45, 128, 8}, // front sides
    {100, 24, 128, 8},  {100, 25, 128, 8},  {100, 64, 128, 8},
    {100, 65, 128, 8},                  // front top, bottom
    {100, 50, 0, 0},    {55, 70, 0, 0}, // inside: empty
    {59, 27, 200, 60},  {145, 27, 200, 60}, {59, 70, 200, 60},
    {145, 70, 200, 60}, // joints
};

// Size 1: back (0, 10, 180, 90), front (38, 0, 162, 81).
const std::vector<Probe> kFullBoxOutline = {
    {0, 50, 128, 8},   {1, 50, 0, 0},     {90, 9, 128, 8},  {90, 10, 128, 8}, {179, 50, 128, 8},
    {180, 50, 128, 8}, {90, 99, 128, 8},  {37, 40, 128, 8}, {38, 40, 128, 8}, {199, 40, 128, 8},
    {120, 80, 128, 8}, {120, 81, 128, 8}, {120, 0, 128, 8}, {10, 50, 0, 0},
};

// Size 0 filled at alpha 128: the fill reaches the inner half of the outline's pixels.
const std::vector<Probe> kHalfBoxFilled = {
    {49, 50, 128, 8},  {50, 50, 191, 8},  {48, 50, 0, 0},    {51, 50, 128, 0},
    {100, 24, 128, 8}, {100, 25, 191, 8}, {100, 50, 128, 0}, {55, 70, 128, 0},
};

// Expected alphas follow from half-covered outline pixels. An opaque outline gives 128 alone, and
// over a fill of 128 it gives 128 + 127 / 2, about 191. The faint colour's alpha 0x40 is 64, so
// its outline gives 32 while the fill stays at 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReverbScreenTest,
    ::testing::Values(
        BoxCase{"SizeZeroOutlineOnly", 0.0f, 0.0f, "#FF0000FF", kHalfBoxOutline, {49, 24, 103, 53}},
        BoxCase{"SizeOneOutlineOnly", 1.0f, 0.0f, "#FF0000FF", kFullBoxOutline, {0, 0, 200, 100}},
        BoxCase{"SizeZeroFilled", 0.0f, 1.0f, "#FF0000FF", kHalfBoxFilled, {49, 24, 103, 53}},
        // The colour's alpha is the outline's; the fill takes the opacity's all the same.
        BoxCase{"SizeZeroFaintColour",
                0.0f,
                1.0f,
                "#400000FF",
                {{49, 50, 32, 4}, {100, 24, 32, 4}, {100, 50, 128, 0}, {55, 70, 128, 0}},
                {49, 24, 103, 53}},
        BoxCase{"HalfOpacity", 0.0f, 0.5f, "#FF0000FF", {{100, 50, 64, 0}}, {49, 24, 103, 53}}),
    [](const ::testing::TestParamInfo<BoxCase>& row) { return row.param.mName; });

// The alpha is the opacity times 127.5, so full opacity still lets the background through. Results
// are held within 0 and 255: 3.0 would give 382.5 and ends at 255, while negative values and NaN
// give 0.
TEST(ReverbScreenAlphaTest, TheFillAlphaRoundsHalvesToEven)
{
    EXPECT_EQ(ReverbScreen::FillAlpha(0.0f), 0);
    EXPECT_EQ(ReverbScreen::FillAlpha(-1.0f), 0);
    EXPECT_EQ(ReverbScreen::FillAlpha(1.0f), 128); // 127.5
    EXPECT_EQ(ReverbScreen::FillAlpha(0.5f), 64);  // 63.75
    EXPECT_EQ(ReverbScreen::FillAlpha(3.0f), 255);
    EXPECT_EQ(ReverbScreen::FillAlpha(std::nanf("")), 0);
}

class ReverbScreenBuildTest : public BoundCurvesFixture
{
};

TEST_F(ReverbScreenBuildTest, TheScreenFollowsItsParametersInItsDefaultGrey)
{
    auto& screen = Build<ReverbScreen>(Screen(""));
    EXPECT_EQ(screen.GetColour(), juce::Colour(0xFF808080u));
    EXPECT_EQ(Snapshot(screen).getPixelAt(0, 50).getAlpha(), 0);
    Value(0) = 1.0f;
    Value(1) = 1.0f;
    // Only the second id is announced although both values changed; the size expected below shows
    // that one update refreshes both.
    screen.UpdateViewFromModel(IdOf(1));
    EXPECT_FLOAT_EQ(screen.GetSize(), 1.0f);
    EXPECT_FLOAT_EQ(screen.GetOpacity(), 1.0f);
    const juce::Image picture = Snapshot(screen);
    KeepShot(picture, "reverb-screen-grey.png");
    // At size 1 the back's left edge lies on x = 0, so column 0 has the fill of 128 with half an
    // outline over it: 128 + 63 = 191.
    EXPECT_EQ(picture.getPixelAt(0, 50).getAlpha(), 128 + (255 - 128) / 2);
    const juce::Colour inside = picture.getPixelAt(100, 50);
    EXPECT_EQ(inside.getAlpha(), 128);
    EXPECT_NEAR(inside.getRed(), 128, 1);
}

TEST_F(ReverbScreenBuildTest, AListOfOneIsRefused)
{
    EXPECT_EQ(BuildError(Screen("", 1)), "C: 1 parameters bound, 2 needed");
}
} // namespace
