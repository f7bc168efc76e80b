/*
 * Measures shadows by the alpha they leave on blank images, and checks the readers that fill
 * shadow and state colour records from XML attributes. The blur is tested first with weights
 * worked out by hand, since its reach sets the limits used later: a shadow ends at the moved
 * shape's edge plus the scaled radius. Drawing along a path serves as the reference for the
 * rectangle and ellipse forms. Most reader tests start from records with known values, so kept,
 * reset and overwritten fields can be told apart.
 */
#include "graphics/ShadowEffect.h"

#include "DeclarativeUI/core/SShared.h"
#include "GraphicsTestSupport.h"
#include "graphics/ColourWithStateVariants.h"
#include "graphics/StackBlur.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::BlankImage;
using Kestavo::GraphicsTest::Element;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
juce::Image SingleChannel(int width, int height)
{
    return juce::Image(juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
}

int AlphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

/** The largest alpha in the rectangle. */
int MaxAlpha(const juce::Image& image, juce::Rectangle<int> area)
{
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            most = std::max(most, AlphaAt(image, x, y));
        }
    }
    return most;
}

// Opaque black on a blank image makes the alpha read back equal to the strength of the shadow.
// Radius and offsets are given before render scaling.
ShadowEffect BlackShadow(float radius, int offsetX, int offsetY, bool inner)
{
    ShadowEffect shadow;
    shadow.mEnabled = true;
    shadow.mColour = juce::Colours::black;
    shadow.mRadius = radius;
    shadow.mOffsetX = offsetX;
    shadow.mOffsetY = offsetY;
    shadow.mInner = inner;
    return shadow;
}

juce::Path RectanglePath(juce::Rectangle<float> rectangle)
{
    juce::Path path;
    path.addRectangle(rectangle);
    return path;
}

// Offers constants as numbers, a string and a colour. OFFSET holds expressions, not results: it
// has to be inserted first and its parts evaluated after that, which turns R,-2 into 3 and -2.
class ShadowReaderTest : public ::testing::Test
{
protected:
    ShadowReaderTest()
    {
        mShared.SetSyntaxVersion(2);
        mShared.AddDoubleConstant("R", 3.0, false);
        mShared.AddDoubleConstant("ON", 1.0, false);
        mShared.AddStringConstant("OFFSET", "R,-2", false);
        mShared.AddColorConstant("SHADE", 0x80102030u, false);
    }

    ShadowEffect Read(const std::string& attributes, std::string_view prefix,
                      const std::string& styleAttributes = "")
    {
        const auto element = Element(attributes);
        const auto style = Element(styleAttributes);
        // The record starts enabled, with radius 1 and offset 1,1, so the tests can see which
        // fields an absent attribute leaves and which it resets.
        ShadowEffect shadow = BlackShadow(1.0f, 1, 1, false);
        shadow.mEnabled = true;
        ReadShadowEffect(shadow, element->mFirstNode, style->mFirstNode, mShared, prefix);
        return shadow;
    }

    DeclarativeUI::SShared mShared;
};
} // namespace

TEST(StackBlurTest, ATriangularKernelThatKeepsUniformAreasAndClampsItsRadius)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image dot = SingleChannel(21, 21);
    dot.setPixelAt(10, 10, juce::Colours::white);
    StackBlur(dot, 2);
    // Weights 1 2 3 2 1 over 9 in each direction, rounded after each pass.
    EXPECT_EQ(AlphaAt(dot, 10, 10), 28); // 255 x 3/9 = 85, then 85 x 3/9
    // 57 is 255 x 2/9 = 56.7 rounded after the first pass; the 28 of the next line is 255 x 1/9 =
    // 28.3 rounded.
    EXPECT_EQ(AlphaAt(dot, 11, 10), 19); // 57 x 3/9
    EXPECT_EQ(AlphaAt(dot, 12, 12), 3);  // 28 x 1/9
    EXPECT_EQ(AlphaAt(dot, 13, 10), 0);
    EXPECT_EQ(AlphaAt(dot, 9, 9), AlphaAt(dot, 11, 11));

    // Edges repeat their pixels: a uniform image stays uniform up to its borders.
    juce::Image uniform = SingleChannel(7, 5);
    uniform.clear(uniform.getBounds(), juce::Colour(0xC8000000u));
    // The radius is larger than the image, so the window crosses the borders at every pixel.
    // Without repeated edges the sum would lack weight there and 200 (0xC8) would drop.
    StackBlur(uniform, 30);
    EXPECT_EQ(AlphaAt(uniform, 0, 0), 200);
    EXPECT_EQ(AlphaAt(uniform, 6, 4), 200);

    // Radius 1 blurs as 2; a huge radius as 254.
    juce::Image one = SingleChannel(21, 3);
    one.setPixelAt(10, 1, juce::Colours::white);
    StackBlur(one, 1);
    // Two pixels from the dot only a radius of 2 arrives; weights 1 2 1 would end at x = 11.
    EXPECT_GT(AlphaAt(one, 12, 1), 0);
    juce::Image wide = SingleChannel(600, 1);
    // The dot lies on the border, so it also counts for everything left of it. At x = 200 the
    // distances 200 to 254 carry the weights 55 to 1, together 1540 of 255 x 255, which leaves an
    // alpha of about 6. A single dot further inside would be too faint to measure there.
    wide.setPixelAt(0, 0, juce::Colours::white);
    StackBlur(wide, 100000);
    EXPECT_EQ(AlphaAt(wide, 300, 0), 0) << "beyond 254 pixels nothing arrives";
    EXPECT_GT(AlphaAt(wide, 250, 0) + AlphaAt(wide, 200, 0), 0);

    juce::Image argb = BlankImage(5, 5);
    argb.setPixelAt(2, 2, juce::Colours::white);
    StackBlur(argb, 2);
    EXPECT_EQ(argb.getPixelAt(2, 2), juce::Colours::white) << "only single-channel images";
}

TEST(ShadowEffectTest, ScaledValuesAndWhenNothingIsDrawn)
{
    ShadowEffect shadow = BlackShadow(6.6f, 4, -3, false);
    const std::optional<ShadowEffect::Scaled> one = shadow.GetScaled(1.0f);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->mRadius, 6);
    EXPECT_EQ(one->mOffsetX, 4);
    EXPECT_EQ(one->mOffsetY, -3);
    const std::optional<ShadowEffect::Scaled> two = shadow.GetScaled(1.5f);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->mRadius, 9);
    EXPECT_EQ(two->mOffsetX, 6);
    EXPECT_EQ(two->mOffsetY, -4) << "offsets truncate towards zero";

    shadow.mRadius = 0.4f;
    EXPECT_FALSE(shadow.GetScaled(2.0f)) << "int(0.8) is 0";
    // Scaling comes before the cut to an integer: 0.4 x 2.5 = 1 is drawn, while 0.4 cut first
    // would be 0 at any scale.
    EXPECT_TRUE(shadow.GetScaled(2.5f));
    // Far beyond the range of int, where a plain conversion has no defined result, the limit is
    // returned.
    shadow.mRadius = 3.0e30f;
    ASSERT_TRUE(shadow.GetScaled(1.0f));
    EXPECT_EQ(shadow.GetScaled(1.0f)->mRadius, ShadowEffect::kMaxScaledRadius);
    shadow.mColour = juce::Colour(0x00000000u);
    EXPECT_FALSE(shadow.GetScaled(1.0f)) << "alpha 0 draws nothing";
    // The colour is made opaque again first, so the switch is the only cause left for drawing
    // nothing.
    shadow.mColour = juce::Colours::black;
    shadow.mEnabled = false;
    EXPECT_FALSE(shadow.GetScaled(1.0f));
}

TEST(ShadowEffectTest, ThePathShadowFallsBesideTheShapeAndNeverUnderIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Rectangle<float> shape(30.0f, 30.0f, 40.0f, 20.0f);
    const ShadowEffect shadow = BlackShadow(6.0f, 4, 6, false);
    juce::Image image = BlankImage(120, 100);
    {
        juce::Graphics g(image);
        shadow.DrawForPath(g, RectanglePath(shape), 1.0f);
    }
    EXPECT_EQ(MaxAlpha(image, shape.toNearestInt()), 0) << "the shape itself is left out";
    // The moved shape spans x 34 to 74 and y 36 to 56, so (72, 45) lies 2 pixels inside its right
    // edge and (50, 53) lies 3 inside its bottom edge.
    EXPECT_GT(AlphaAt(image, 72, 45), 100) << "right of the shape";
    EXPECT_GT(AlphaAt(image, 50, 53), 100) << "below";
    EXPECT_GT(AlphaAt(image, 77, 58), 0) << "the far corner, within the radius";
    // The moved shape starts at (34, 36); the blur reaches 6 pixels further, no more.
    EXPECT_EQ(MaxAlpha(image, {0, 0, 120, 30}), 0) << "nothing above the shape";
    EXPECT_EQ(MaxAlpha(image, {0, 0, 28, 100}), 0) << "nothing left of the radius";
    // 74 + 6 = 80 and 56 + 6 = 62 are the furthest the shadow goes, hence clear from column 81 and
    // row 63.
    EXPECT_EQ(MaxAlpha(image, {81, 0, 39, 100}), 0);
    EXPECT_EQ(MaxAlpha(image, {0, 63, 120, 37}), 0);

    juce::Image scaled = BlankImage(120, 100);
    {
        juce::Graphics g(scaled);
        shadow.DrawForPath(g, RectanglePath(shape), 2.0f);
    }
    // Only radius and offset are scaled, not the path: the moved shape now ends at x = 78 and y =
    // 62, and 12 more pixels take in (83, 67), which at scale 1 lies beyond the reach.
    EXPECT_GT(AlphaAt(scaled, 83, 67), 0) << "offset 8,12 and radius 12 at render scale 2";
    EXPECT_EQ(AlphaAt(image, 83, 67), 0);
}

TEST(ShadowEffectTest, TheInnerPathShadowDarkensOnlyJustInsideTheEdge)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Rectangle<float> shape(20.0f, 20.0f, 60.0f, 40.0f);
    const ShadowEffect shadow = BlackShadow(5.0f, 0, 0, true);
    juce::Image image = BlankImage(100, 80);
    {
        juce::Graphics g(image);
        shadow.DrawForPath(g, RectanglePath(shape), 1.0f);
    }
    EXPECT_EQ(MaxAlpha(image, {0, 0, 100, 20}), 0) << "nothing outside the shape";
    EXPECT_EQ(MaxAlpha(image, {0, 0, 20, 80}), 0);
    EXPECT_GT(AlphaAt(image, 20, 40), 100) << "at the edge";
    EXPECT_GT(AlphaAt(image, 23, 40), 0);
    EXPECT_GT(AlphaAt(image, 20, 40), AlphaAt(image, 23, 40));
    // This area keeps 6 pixels from each edge of the shape, one more than the radius.
    EXPECT_EQ(MaxAlpha(image, {26, 26, 48, 28}), 0) << "the middle stays clear";

    // An offset moves the light: the shadow thickens on the top and left edges.
    juce::Image moved = BlankImage(100, 80);
    {
        juce::Graphics g(moved);
        BlackShadow(5.0f, 4, 4, true).DrawForPath(g, RectanglePath(shape), 1.0f);
    }
    // The clear area moves to x = 24 to 84. Column 24 lies on its border and is partly dark;
    // column 75 is 9 pixels from the right border, out of the blur's reach.
    EXPECT_GT(AlphaAt(moved, 24, 40), AlphaAt(moved, 75, 40));
}

TEST(ShadowEffectTest, TheGradientFormsFollowThePathForm)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Rectangle<float> shape(30.0f, 30.0f, 40.0f, 30.0f);
    // The ellipse form's gradient is circular: it follows circles.
    const juce::Rectangle<float> circle(30.0f, 30.0f, 40.0f, 40.0f);
    for (const bool inner : {false, true})
    {
        const ShadowEffect shadow = BlackShadow(6.0f, 3, 4, inner);
        juce::Image exact = BlankImage(100, 100);
        juce::Image rectangle = BlankImage(100, 100);
        juce::Image ellipse = BlankImage(100, 100);
        juce::Image ellipseExact = BlankImage(100, 100);
        {
            juce::Graphics g(exact);
            shadow.DrawForPath(g, RectanglePath(shape), 1.0f);
            juce::Graphics r(rectangle);
            shadow.DrawForRectangle(r, shape, 1.0f);
            juce::Graphics e(ellipse);
            shadow.DrawForEllipse(e, circle, 1.0f);
            juce::Path path;
            path.addEllipse(circle);
            juce::Graphics p(ellipseExact);
            shadow.DrawForPath(p, path, 1.0f);
        }
        // Each shadow is compared with the exact one over the image: the same places are dark
        // and the same are clear, within a quarter of the alpha range in the fading band (the
        // inner ellipse form fades more steeply at its end: it is only kept to its area).
        int worst = 0;
        int worstEllipse = 0;
        for (int y = 0; y < 100; ++y)
        {
            for (int x = 0; x < 100; ++x)
            {
                worst = std::max(worst, std::abs(AlphaAt(exact, x, y) - AlphaAt(rectangle, x, y)));
                worstEllipse = std::max(
                    worstEllipse, std::abs(AlphaAt(ellipseExact, x, y) - AlphaAt(ellipse, x, y)));
            }
        }
        EXPECT_LT(worst, 64) << "inner " << inner;
        if (!inner)
        {
            EXPECT_LT(worstEllipse, 64);
        }
        // The outer shadow starts at y = 30 + 4 - 6 = 28 and the inner one at the shape's top, 30,
        // so rows 0 to 25 are clear in both rounds with room to spare.
        EXPECT_EQ(MaxAlpha(rectangle, {0, 0, 100, 26}), 0) << "inner " << inner;
        EXPECT_EQ(MaxAlpha(ellipse, {0, 0, 100, 26}), 0) << "inner " << inner;
        if (inner)
        {
            EXPECT_EQ(MaxAlpha(rectangle, {0, 0, 30, 100}), 0) << "nothing outside";
            // The offset of 3 moves the clear area's left border to x = 33, so (31, 45) is on the
            // dark side of it.
            EXPECT_GT(AlphaAt(rectangle, 31, 45), 150) << "the lit side's edge";
            // The blur fades over 6 pixels inside the moved border, which leaves x 39 to 67 and y
            // 40 to 58 clear; the checked rectangle lies within that.
            EXPECT_EQ(MaxAlpha(rectangle, {45, 42, 20, 12}), 0) << "the middle stays clear";
            EXPECT_EQ(MaxAlpha(ellipse, {0, 0, 30, 100}), 0);
            EXPECT_GT(AlphaAt(ellipse, 31, 50), 150);
            // The centre (50, 50) moves by 3,4 to (53, 54), the middle of this square.
            EXPECT_EQ(MaxAlpha(ellipse, {47, 48, 12, 12}), 0) << "around the moved centre";
        }
        else
        {
            EXPECT_EQ(MaxAlpha(rectangle, shape.toNearestInt()), 0) << "not under the shape";
            EXPECT_GT(AlphaAt(rectangle, 71, 45), 150);
        }
    }
}

TEST(ShadowEffectTest, DegenerateShapesDrawNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const ShadowEffect outer = BlackShadow(6.0f, 4, 6, false);
    const ShadowEffect inner = BlackShadow(6.0f, 4, 6, true);
    juce::Image image = BlankImage(50, 50);
    {
        // All eight calls draw into one image, so a single maximum covers an empty path, zero
        // width, zero height and negative height for both kinds.
        juce::Graphics g(image);
        for (const ShadowEffect& shadow : {outer, inner})
        {
            shadow.DrawForPath(g, juce::Path(), 1.0f);
            shadow.DrawForRectangle(g, {10.0f, 10.0f, 0.0f, 20.0f}, 1.0f);
            shadow.DrawForEllipse(g, {10.0f, 10.0f, 20.0f, 0.0f}, 1.0f);
            shadow.DrawForRectangle(g, {10.0f, 10.0f, 20.0f, -5.0f}, 1.0f);
        }
    }
    EXPECT_EQ(MaxAlpha(image, image.getBounds()), 0);

    // A huge radius blurs as far as the blur reaches (254 pixels), no further.
    juce::Image huge = BlankImage(700, 20);
    {
        juce::Graphics g(huge);
        // Only the right edge, at x = 40, can fade within view; the others lie 300 pixels off the
        // image, further than the blur reaches. 40 + 254 = 294, so column 296 stays clear.
        BlackShadow(1.0e30f, 0, 0, false)
            .DrawForPath(g, RectanglePath({-300.0f, -300.0f, 340.0f, 620.0f}), 1.0f);
    }
    EXPECT_GT(AlphaAt(huge, 100, 10), 0);
    EXPECT_EQ(AlphaAt(huge, 296, 10), 0);
}

TEST_F(ShadowReaderTest, PrefixedAttributesFromTheElementThenItsStyle)
{
    // Constants are used in the ${} form, as a bare colour name and within arithmetic: ON = 1
    // switches the shadow on and R*2 gives 6.
    const ShadowEffect read =
        Read(R"(ring-drop-shadow="${ON}" ring-drop-shadow-color="SHADE" )"
             R"(ring-drop-shadow-radius="R*2" ring-drop-shadow-offset="${OFFSET}")",
             "ring-drop-");
    EXPECT_TRUE(read.mEnabled);
    EXPECT_EQ(read.mColour, juce::Colour(0x80102030u));
    EXPECT_EQ(read.mRadius, 6.0f);
    EXPECT_EQ(read.mOffsetX, 3);
    EXPECT_EQ(read.mOffsetY, -2);

    const ShadowEffect styled = Read(R"(bar-inner-shadow="true")", "bar-inner-",
                                     R"(bar-inner-shadow-radius="2.5" )"
                                     R"(bar-inner-shadow-offset="1.9,-1.9" bar-inner-shadow="0")");
    EXPECT_TRUE(styled.mEnabled) << "the element before its style";
    EXPECT_EQ(styled.mRadius, 2.5f);
    // Fractions are cut towards zero: -1.9 gives -1, not -2.
    EXPECT_EQ(styled.mOffsetX, 1);
    EXPECT_EQ(styled.mOffsetY, -1);
    EXPECT_EQ(styled.mColour, juce::Colours::black) << "absent keeps the record's colour";

    const ShadowEffect absent = Read(R"(ring-drop-shadow-offset="")", "ring-drop-");
    EXPECT_FALSE(absent.mEnabled) << "the switch alone is off when absent";
    EXPECT_EQ(absent.mRadius, 1.0f);
    EXPECT_EQ(absent.mOffsetX, 1) << "an empty offset keeps the offset";
}

TEST_F(ShadowReaderTest, RefusalsLeaveTheRecordAlone)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"(s-shadow-offset="4")",
         "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"4\"."},
        {R"(s-shadow-offset="1,2,3")",
         "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"1,2,3\"."},
        {R"(s-shadow-offset="1,Q")", "Unknown constant: Q"},
        {R"(s-shadow-offset="1,99999999999")",
         "[ShadowEffect] offset out of the integer range in \"1,99999999999\"."},
        {R"(s-shadow-radius="abc")", "Unknown constant: abc"},
        {R"(s-shadow-color="nocolour")", "Attribute color malformed nocolour"},
        {R"(s-shadow="maybe")", "Invalid argument for attribute s-shadow"},
    };
    for (const auto& [attributes, message] : cases)
    {
        const auto element = Element(attributes);
        ShadowEffect shadow = BlackShadow(1.0f, 1, 1, false);
        const std::string error = MessageOf(
            [&] { ReadShadowEffect(shadow, element->mFirstNode, nullptr, mShared, "s-"); });
        EXPECT_EQ(error.rfind(message, 0), 0u) << attributes << "\n" << error;
        // Six of the seven cases lack the switch, which a successful read would turn off. Finding
        // it still on shows that it is not written before the other values have passed.
        EXPECT_TRUE(shadow.mEnabled) << "unchanged: " << attributes;
    }
}

TEST_F(ShadowReaderTest, DropAndInnerReadersAddTheirWord)
{
    // Both attributes sit on one element, so a reader that added the wrong word would pick up the
    // other's number.
    const auto element = Element(R"(fx1-drop-shadow-radius="4" fx1-inner-shadow-radius="7")");
    ShadowEffect drop;
    ShadowEffect inner;
    ReadDropShadowEffect(drop, element->mFirstNode, nullptr, mShared, "fx1-");
    ReadInnerShadowEffect(inner, element->mFirstNode, nullptr, mShared, "fx1-");
    EXPECT_EQ(drop.mRadius, 4.0f);
    EXPECT_EQ(inner.mRadius, 7.0f);
}

// One table row: the attributes of an element and the record expected from reading the name c. An
// absent variant is expected to hold the fallback colour with its flag off.
struct VariantRow
{
    const char* mAttributes;
    uint32_t mNormal;
    uint32_t mHover;
    bool mHoverPresent;
    uint32_t mDisabled;
    bool mDisabledPresent;
};

class StateVariantsTest : public ::testing::TestWithParam<VariantRow>
{
};

constexpr uint32_t kKept = 0xFF010203u;
constexpr uint32_t kFallback = 0x00FFFFFFu;

// Rows three and four lack c itself: the normal colour is then kept, not replaced by the fallback
// as absent variants are.
const VariantRow kVariantRows[] = {
    {R"(c="#ff0000ff")", 0xFF0000FFu, kFallback, false, kFallback, false},
    {R"(c="#ff0000ff" hover-c="#ff00ff00")", 0xFF0000FFu, 0xFF00FF00u, true, kFallback, false},
    {R"(disable-c="#80808080")", kKept, kFallback, false, 0x80808080u, true},
    {R"(other="#ff0000ff")", kKept, kFallback, false, kFallback, false},
};

TEST_P(StateVariantsTest, NameHoverAndDisableVariants)
{
    const VariantRow& row = GetParam();
    DeclarativeUI::BasicShared context;
    const auto element = Element(row.mAttributes);
    ColourWithStateVariants colours;
    colours.mNormal = juce::Colour(kKept);
    // Both flags start on, so a row without the variant passes only if the read turns them off.
    colours.mHoverPresent = true;
    colours.mDisabledPresent = true;
    ReadAttributeWithStateVariants(colours, "c", element->mFirstNode, nullptr, context,
                                   juce::Colour(kFallback));
    EXPECT_EQ(colours.mNormal, juce::Colour(row.mNormal));
    EXPECT_EQ(colours.mHover, juce::Colour(row.mHover));
    EXPECT_EQ(colours.mHoverPresent, row.mHoverPresent);
    EXPECT_EQ(colours.mDisabled, juce::Colour(row.mDisabled));
    EXPECT_EQ(colours.mDisabledPresent, row.mDisabledPresent);
    EXPECT_EQ(colours.mFallback, juce::Colour(kFallback));
}

// These run as Rows/StateVariantsTest, so the plain test below can use the same suite name with
// another fixture.
INSTANTIATE_TEST_SUITE_P(Rows, StateVariantsTest, ::testing::ValuesIn(kVariantRows));

TEST(StateVariantsTest, AStyleGivesTheVariantsAnElementLacks)
{
    DeclarativeUI::BasicShared context;
    const auto element = Element(R"(c="red")");
    const auto style = Element(R"(hover-c="blue" c="green")");
    ColourWithStateVariants colours;
    ReadAttributeWithStateVariants(colours, "c", element->mFirstNode, style->mFirstNode, context,
                                   juce::Colours::black);
    EXPECT_EQ(colours.mNormal, juce::Colours::red);
    EXPECT_EQ(colours.mHover, juce::Colours::blue);
    EXPECT_TRUE(colours.mHoverPresent);

    const auto bad = Element(R"(c="red" disable-c="bogus")");
    const std::string error = MessageOf(
        [&]
        {
            ReadAttributeWithStateVariants(colours, "c", bad->mFirstNode, nullptr, context,
                                           juce::Colours::white);
        });
    EXPECT_EQ(error.rfind("Attribute color malformed bogus", 0), 0u) << error;
    // The failed call passed white as fallback, so black here is left from the first read; mNormal
    // could not tell, being red in both.
    EXPECT_EQ(colours.mFallback, juce::Colours::black) << "a failed read changes nothing";
}
