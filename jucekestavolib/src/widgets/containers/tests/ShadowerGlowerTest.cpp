// Shadowers and glowers built from GUI XML documents by the real builder around one child, their
// shadow and glow painted by the root into images under the test script's Xvfb.

#include "ContainersFixture.h"
#include "widgets/containers/Glower.h"
#include "widgets/containers/Shadower.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <gmock/gmock.h>
#include <string>

namespace Kestavo::ContainersTest
{
namespace
{
using ::testing::HasSubstr;

/** A shadower S on a white background around the blue child C, both declared in pixels. */
std::string ShadowedLabel(const std::string& attributes, int height = 100)
{
    // The attributes go into the start tag after bg-color, so they must be complete name="value"
    // pairs; an empty string leaves the shadower on its defaults. Pixel lengths become fractions
    // of the declared height, so with a height of 100 a radius of 6 is kept as 0.06.
    return R"(<shadower title="S" x="0" y="0" w="300" h=")" + std::to_string(height) +
           R"(" bg-color="#FFFFFFFF" )" + attributes +
           R"(><label title="C" x="100" y="25" w="80" h="50" bg-color="#FF0000FF"/></shadower>)";
}

// Exact comparison, so a pixel that differs from white by one level already counts as shadow or
// glow. Alpha is ignored.
bool IsWhite(juce::Colour colour)
{
    return colour.getRed() == 255 && colour.getGreen() == 255 && colour.getBlue() == 255;
}

class ShadowerTest : public ContainersFixture
{
protected:
    // Looks S up by title on each call, so a test that builds a second document gets the shadower
    // of the current tree.
    Shadower& S() const { return GetAs<Shadower>("S"); }
};

TEST_F(ShadowerTest, TheDefaultsScaleWithTheHeightTheShadowerHasWhenPainted)
{
    ASSERT_TRUE(Build(ShadowedLabel(""))) << Error();
    EXPECT_FLOAT_EQ(S().GetRadius(), 0.04f);
    EXPECT_FLOAT_EQ(S().GetOffsetX(), 0.02f);
    EXPECT_FLOAT_EQ(S().GetAlpha(), 0.4f);
    EXPECT_FALSE(S().GetClipShadow());
    EXPECT_EQ(S().GetToggleMode(), 1);

    // Doubling the height doubles every length in pixels: the radius is 0.04 x 200 = 8 and the
    // offset 0.02 x 200 = 4. The child is doubled by hand so that the sampled positions below are
    // known.
    S().setSize(400, 200);
    Get("C").setBounds(200, 50, 160, 100);
    const juce::DropShadow shadow = S().GetDropShadow();
    EXPECT_EQ(shadow.radius, 8);
    EXPECT_EQ(shadow.offset, juce::Point<int>(4, 4));
    EXPECT_EQ(shadow.colour, juce::Colour(0x66000000u)) << "0.4 x 255 rounded";

    const juce::Image picture = Picture("shadower-defaults-200");
    // The child covers x 200 to 360 and y 50 to 150, and the offset of 4 moves the shadow to 204
    // to 364 and 54 to 154. A blur of 8 reaches back to x 196 and y 46, so 194 and 40 stay white,
    // while 362 and 152 lie within the moved shadow.
    EXPECT_FALSE(IsWhite(picture.getPixelAt(362, 100))) << "2 px right of the child";
    EXPECT_TRUE(IsWhite(picture.getPixelAt(194, 100))) << "6 px left of the child";
    EXPECT_FALSE(IsWhite(picture.getPixelAt(280, 152))) << "below the child";
    EXPECT_TRUE(IsWhite(picture.getPixelAt(280, 40))) << "above the child";
}

TEST_F(ShadowerTest, ARadiusThatTruncatesToZeroDrawsWithRadiusOne)
{
    // 0.5 px of a height of 100 is kept as 0.005, which comes back as 0.5 when painted and
    // truncates to 0. JUCE's DropShadow asserts that its radius is above zero, so the smallest
    // radius handed to it is 1.
    ASSERT_TRUE(Build(ShadowedLabel(R"(radius="0.5" off-x="3" off-y="0" alpha="1")"))) << Error();
    EXPECT_EQ(S().GetDropShadow().radius, 1);
    const juce::Image picture = Picture("shadower-radius-1");
    // The shadow spans x 103 to 183. Pixel 181 is just outside the child and inside the shadow,
    // and 186 is past what a radius of 1 can reach.
    EXPECT_FALSE(IsWhite(picture.getPixelAt(181, 50)));
    EXPECT_TRUE(IsWhite(picture.getPixelAt(186, 50)));
}

struct AlphaCase
{
    // Used both as the suffix of the test's name and in the picture's name, so it must be unique
    // within the table.
    const char* mName;
    // Attribute text rather than a number, so that a row can also hold an expression.
    const char* mAlpha;
    // The alpha expected in the colour of GetDropShadow(), from 0 to 255, after clamping and
    // rounding.
    uint8_t mShadowAlpha;
    /** The painted grey level of a pixel inside the shadow, on white. */
    int mGrey;
};

// Black of alpha a over white leaves 255 - a. For "0.5", 127.5 rounds to 128 and leaves 127; for
// "1/4", 63.75 rounds to 64 and leaves 191. A new row has to keep the two numbers in step.
constexpr AlphaCase kAlphaCases[] = {
    {"AboveOneIsOpaque", "1.5", 255, 0}, {"OneIsOpaque", "1", 255, 0},
    {"HalfIsHalf", "0.5", 128, 127},     {"ZeroIsNone", "0", 0, 255},
    {"NegativeIsNone", "-2", 0, 255},    {"AnExpression", "1/4", 64, 191},
};

class ShadowerAlphaTest : public ShadowerTest, public ::testing::WithParamInterface<AlphaCase>
{
};

TEST_P(ShadowerAlphaTest, TheAlphaIsClampedToOpaqueAndInvisible)
{
    // The row's text is closed with its own quote when the attributes are put together, so mAlpha
    // must not contain one.
    const AlphaCase& row = GetParam();
    // A shadow 30 px to the right of the child, sharp enough to be uniform in its middle.
    ASSERT_TRUE(Build(ShadowedLabel(std::string(R"(radius="1" off-x="30" off-y="0" alpha=")") +
                                    row.mAlpha + "\"")))
        << Error();
    // Checks the computed colour first and the painted pixel afterwards, so a failure tells
    // whether the clamping or the painting went wrong.
    EXPECT_EQ(S().GetDropShadow().colour.getAlpha(), row.mShadowAlpha);
    // The child ends at x 180 and the shadow, moved by 30, ends at 210. Pixel 195 is 15 px from
    // both edges, out of reach of the blur and not covered by the child.
    const juce::Colour pixel =
        Picture(std::string("shadower-alpha-") + row.mName).getPixelAt(195, 50);
    EXPECT_NEAR(pixel.getRed(), row.mGrey, 2);
    // Equal red and blue mean a neutral grey, so none of the child's blue is in the sample.
    EXPECT_EQ(pixel.getRed(), pixel.getBlue());
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, which limits what mName can hold.
std::string AlphaCaseName(const ::testing::TestParamInfo<AlphaCase>& row)
{
    return row.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowerAlphaTest, ::testing::ValuesIn(kAlphaCases), AlphaCaseName);

TEST_F(ShadowerTest, AClippedShadowDoesNotShowThroughAHalfTransparentChild)
{
    // Both settings run on the same document, so the clip-shadow attribute is the only difference
    // between the two pictures.
    for (const bool clip : {false, true})
    {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(Build(std::string(R"(<shadower title="S" x="0" y="0" w="300" h="100")"
                                      R"( bg-color="#FFFFFFFF" radius="6" off-x="0" off-y="0")"
                                      R"( alpha="1" clip-shadow=")") +
                          (clip ? "1" : "0") +
                          R"("><label title="C" x="100" y="25" w="80" h="50")"
                          R"( bg-color="#80FF0000"/></shadower>)"))
            << Error();
        EXPECT_EQ(S().GetClipShadow(), clip);
        const juce::Image picture = Picture(clip ? "shadower-clipped" : "shadower-unclipped");
        // With no offset the shadow lies right under the child, so the centre shows what is behind
        // the half-transparent red. Over black it comes out near red 128, green 0; over white near
        // red 255, green 127. Green therefore tells the cases apart, and red only proves that the
        // child was painted.
        const juce::Colour centre = picture.getPixelAt(140, 50);
        EXPECT_GT(centre.getRed(), 100);
        if (clip)
        {
            EXPECT_GT(centre.getGreen(), 100) << "white through the red";
            // Clipping removes just the part under the child: x 182 is 2 px past its right edge
            // and within the radius of 6.
            EXPECT_FALSE(IsWhite(picture.getPixelAt(182, 50))) << "the shadow outside remains";
        }
        else
        {
            EXPECT_LT(centre.getGreen(), 30) << "black through the red";
        }
    }
}

struct ToggleCase
{
    const char* mName;
    // A whole attribute, not just its value; the empty string leaves toggle-mode out, so that row
    // tests the default of 1.
    const char* mMode;
    // Whether the shadow is expected once the button has reported being off, and in mVisibleOn
    // once it has reported being on.
    bool mVisibleOff;
    bool mVisibleOn;
};

// The rows cover the three behaviours: 0 ignores the button, 1 shows the shadow while it is off,
// and another value, here 7, shows it while it is on.
constexpr ToggleCase kToggleCases[] = {
    {"ModeOneShowsWhileOff", "", true, false},
    {"ModeZeroIgnoresTheState", R"(toggle-mode="0")", true, true},
    {"AnotherModeShowsWhileOn", R"(toggle-mode="7")", false, true},
};

class ShadowerToggleTest : public ShadowerTest, public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P(ShadowerToggleTest, TheShadowFollowsAButtonChildsToggleState)
{
    const ToggleCase& row = GetParam();
    ASSERT_TRUE(Build(std::string(R"(<shadower title="S" x="0" y="0" w="300" h="100")"
                                  R"( bg-color="#FFFFFFFF" radius="1" off-x="10" off-y="0" )") +
                      row.mMode +
                      R"(><button title="B" x="100" y="25" w="80" h="50" bg-color="#FF0000FF"/>)"
                      R"(</shadower>)"))
        << Error();
    auto& button = GetAs<Button>("B");
    // Holds for the mode 7 row too, although its button is still off: the state is taken over when
    // the button reports a change, not when the document is built.
    EXPECT_TRUE(S().IsShadowVisible()) << "true until the child reports a change";
    // On comes before off so that both calls change the state and make the button report it. The
    // shadow spans x 110 to 190, so pixel 185 lies in the 10 px strip beside the button.
    button.SetToggleState(true);
    EXPECT_EQ(S().IsShadowVisible(), row.mVisibleOn);
    EXPECT_EQ(IsWhite(Picture(std::string("shadower-toggle-on-") + row.mName).getPixelAt(185, 50)),
              !row.mVisibleOn);
    button.SetToggleState(false);
    EXPECT_EQ(S().IsShadowVisible(), row.mVisibleOff);
    EXPECT_EQ(IsWhite(Picture(std::string("shadower-toggle-off-") + row.mName).getPixelAt(185, 50)),
              !row.mVisibleOff);
}

std::string ToggleCaseName(const ::testing::TestParamInfo<ToggleCase>& row)
{
    return row.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowerToggleTest, ::testing::ValuesIn(kToggleCases),
                         ToggleCaseName);

TEST_F(ShadowerTest, HidingTheChildHidesTheShadowAndAnIButtonKeepsItWhateverItsState)
{
    ASSERT_TRUE(Build(ShadowedLabel(R"(radius="1" off-x="10" off-y="0")"))) << Error();
    // A label has no toggle state, so here visibility alone decides. Showing the child again must
    // bring the shadow back without a rebuild.
    Get("C").setVisible(false);
    EXPECT_FALSE(S().IsShadowVisible());
    EXPECT_TRUE(IsWhite(Picture("shadower-hidden-child").getPixelAt(185, 50)));
    Get("C").setVisible(true);
    EXPECT_TRUE(S().IsShadowVisible());
    EXPECT_FALSE(IsWhite(Picture("shadower-shown-child").getPixelAt(185, 50)));

    ASSERT_TRUE(Build(R"(<shadower title="S" x="0" y="0" w="300" h="100" radius="1" off-x="10">)"
                      R"(<ibutton title="B" x="100" y="25" w="80" h="50"/></shadower>)"))
        << Error();
    // The toggle mode is left at its default of 1, which hides the shadow of a Button that is on.
    // An IButton child must not be treated that way.
    auto* button = dynamic_cast<IButton*>(&Get("B"));
    ASSERT_NE(button, nullptr);
    button->SetToggleState(true);
    EXPECT_TRUE(S().IsShadowVisible());
    button->SetToggleState(false);
    EXPECT_TRUE(S().IsShadowVisible());
}

TEST_F(ShadowerTest, AChildDeletedFirstLeavesNoShadow)
{
    ASSERT_TRUE(Build(ShadowedLabel(R"(radius="1" off-x="10" off-y="0")"))) << Error();
    // The shadower outlives its child here, so painting afterwards must cope with the child being
    // gone. Pixel 185 would be dark if the old bounds were still used.
    S().DeleteSmartChild(&Get("C"));
    EXPECT_TRUE(IsWhite(Picture("shadower-child-deleted").getPixelAt(185, 50)));
}

TEST_F(ShadowerTest, AttributesComeFromThePredefinedStyleAndAreBounded)
{
    // The second argument declares the constant R and the third the style that uses it. R = 20
    // gives 20 / 100 = 0.2 and off-x gives -10 / 100 = -0.1, so negative offsets are allowed.
    // off-y is in neither place and keeps its default of 0.02.
    ASSERT_TRUE(Build(R"(<shadower title="S" x="0" y="0" w="300" h="100" predefined-style="Soft">)"
                      R"(<label title="C" x="0" y="0" w="10" h="10"/></shadower>)",
                      R"(<double name="R" value="20"/>)",
                      R"(<predefined-style title="Soft" radius="R" off-x="-10" alpha="0.75")"
                      R"( toggle-mode="3"/>)"))
        << Error();
    EXPECT_FLOAT_EQ(S().GetRadius(), 0.2f);
    EXPECT_FLOAT_EQ(S().GetOffsetX(), -0.1f);
    EXPECT_FLOAT_EQ(S().GetOffsetY(), 0.02f);
    EXPECT_FLOAT_EQ(S().GetAlpha(), 0.75f);
    EXPECT_EQ(S().GetToggleMode(), 3);

    // The first three exceed the largest float, about 3.4e38, and the last is one more than the
    // largest 32-bit int. Each must fail the build instead of overflowing.
    for (const char* attribute :
         {R"(radius="1000000000000000000000000000000000000000")",
          R"(off-x="350000000000000000000000000000000000000")",
          R"(alpha="1000000000000000000000000000000000000000")", R"(toggle-mode="2147483648")"})
    {
        SCOPED_TRACE(attribute);
        EXPECT_FALSE(Build(ShadowedLabel(attribute)));
        EXPECT_THAT(Error(), HasSubstr("too big"));
    }
    // The limits themselves are accepted: the radius rounds to the largest float, and the toggle
    // mode is the largest int.
    ASSERT_TRUE(Build(ShadowedLabel(
        R"(radius="340282350000000000000000000000000000000" toggle-mode="2147483647")")))
        << Error();
    EXPECT_EQ(S().GetToggleMode(), 2147483647);
}

TEST_F(ShadowerTest, TwoChildrenOrNoneFailTheBuild)
{
    // Left open inside the title, so that the text added below completes it to C1 and C2 and the
    // two labels have different titles.
    const std::string label = R"(<label title="C)";
    for (const std::string& children :
         {std::string(), label + R"(1" x="0" y="0" w="10" h="10"/>)" + label +
                             R"(2" x="0" y="0" w="10" h="10"/>)"})
    {
        EXPECT_FALSE(Build(R"(<shadower title="S" x="0" y="0" w="300" h="100">)" + children +
                           "</shadower>"));
        EXPECT_THAT(Error(), HasSubstr("Shadower component S must have only one child."));
        // Both required glower attributes are given, so the number of children is the only reason
        // left for the failure.
        EXPECT_FALSE(Build(R"(<glower title="G" x="0" y="0" w="300" h="100" glow-thickness="4")"
                           R"( glow-color="#FF00FF00">)" +
                           children + "</glower>"));
        EXPECT_THAT(Error(), HasSubstr("Glower component G must have only one child."));
    }
}

class GlowerTest : public ContainersFixture
{
protected:
    Glower& G() const { return GetAs<Glower>("G"); }
};

TEST_F(GlowerTest, BothAttributesAreRequired)
{
    // Carries the closing glower tag as well, so each case below only writes its own start tag.
    const std::string child = R"(<label title="C" x="0" y="0" w="10" h="10"/></glower>)";
    EXPECT_FALSE(
        Build(R"(<glower title="G" x="0" y="0" w="30" h="30" glow-thickness="4">)" + child));
    EXPECT_THAT(Error(), HasSubstr("Attribute (glow-color) required not defined"));
    EXPECT_FALSE(
        Build(R"(<glower title="G" x="0" y="0" w="30" h="30" glow-color="#FF00FF00">)" + child));
    EXPECT_THAT(Error(), HasSubstr("Attribute (glow-thickness) required not defined"));
    // Both attributes are present this time; the thickness is above the largest float.
    EXPECT_FALSE(Build(R"(<glower title="G" x="0" y="0" w="30" h="30" glow-color="#FF00FF00")"
                       R"( glow-thickness="1000000000000000000000000000000000000000">)" +
                       child));
    EXPECT_THAT(Error(), HasSubstr("too big"));
}

TEST_F(GlowerTest, ATopMaskRoundsOnlyTheTwoTopCornersOfTheOutline)
{
    ASSERT_TRUE(Build(R"(<glower title="G" x="0" y="0" w="300" h="100" bg-color="#FFFFFFFF")"
                      R"( glow-thickness="20" glow-color="#FF00A000"><label title="C" x="100")"
                      R"( y="25" w="80" h="50" bg-color="#FF0000FF" rounded-corners="t")"
                      R"( rounded-corners-size="12"/></glower>)"))
        << Error();
    // The mask "t" is read as 1. This is asserted first because the corner checks below mean
    // nothing under another mask.
    ASSERT_EQ(Get("C").GetRoundedCorners(), 1);
    const juce::Path outline = G().GetGlowOutline();
    // The outline is in the glower's coordinates: it starts at the child's position, not at 0, 0.
    EXPECT_EQ(outline.getBounds(), juce::Rectangle<float>(100.0f, 25.0f, 80.0f, 50.0f));
    // Each point lies 1 px inside a corner of the rectangle. With a corner radius of 12 centred on
    // (112, 37), the point (101, 26) is about 15.6 px away and so outside the curve, while the
    // square bottom corners still contain theirs.
    EXPECT_FALSE(outline.contains(101.0f, 26.0f)) << "top left";
    EXPECT_FALSE(outline.contains(179.0f, 26.0f)) << "top right";
    EXPECT_TRUE(outline.contains(101.0f, 74.0f)) << "bottom left";
    EXPECT_TRUE(outline.contains(179.0f, 74.0f)) << "bottom right";

    ASSERT_TRUE(Build(R"(<glower title="G" x="0" y="0" w="300" h="100" glow-thickness="2")"
                      R"( glow-color="#FF00A000"><label title="C" x="100" y="25" w="80" h="50"/>)"
                      R"(</glower>)"))
        << Error();
    EXPECT_TRUE(G().GetGlowOutline().contains(101.0f, 26.0f)) << "no mask, a plain rectangle";
}

TEST_F(GlowerTest, TheGlowIsFourFaintStrokesScaledWithTheHeightAndTheOutlineInTheFullColour)
{
    ASSERT_TRUE(Build(R"(<glower title="G" x="0" y="0" w="300" h="100" bg-color="#FFFFFFFF")"
                      R"( glow-thickness="20" glow-color="#FF00A000"><label title="C" x="100")"
                      R"( y="25" w="80" h="50" bg-color="#FF0000FF"/></glower>)"))
        << Error();
    // 20 px of a height of 100 is kept as 0.2, which at the new height of 200 gives the 40 px used
    // below.
    EXPECT_FLOAT_EQ(G().GetGlowThickness(), 0.2f);
    G().setSize(600, 200);
    Get("C").setBounds(200, 50, 160, 100);
    const juce::Image picture = Picture("glower-200");
    // A glow radius of 40: the widest stroke reaches 20 px beyond the outline.
    const auto expected = [](const std::vector<float>& alphas)
    {
        // Starts from the glower's white background and lays the strokes over it one by one, as
        // painting does. Red falls from 255 to about 250, 240, 226 and 203.
        juce::Colour colour(0xFFFFFFFFu);
        for (const float alpha : alphas)
        {
            colour = colour.overlaidWith(juce::Colour(0xFF00A000u).withAlpha(alpha));
        }
        return colour;
    };
    // 18 px out only the widest stroke (x 0.02) covers the pixel, 14 px out the two widest,
    // 10 px out three, 5 px out all four.
    const std::vector<std::pair<int, std::vector<float>>> rows = {
        {18, {5.0f / 255}},
        {14, {5.0f / 255, 10.0f / 255}},
        {10, {5.0f / 255, 10.0f / 255, 15.0f / 255}},
        {5, {5.0f / 255, 10.0f / 255, 15.0f / 255, 26.0f / 255}},
    };
    for (const auto& [distance, alphas] : rows)
    {
        SCOPED_TRACE(distance);
        // The child's left edge is at x 200, so the distance is counted leftwards from there, at
        // half the child's height and far from its corners.
        const juce::Colour pixel = picture.getPixelAt(200 - distance, 100);
        const juce::Colour want = expected(alphas);
        EXPECT_NEAR(pixel.getRed(), want.getRed(), 4);
        EXPECT_NEAR(pixel.getGreen(), want.getGreen(), 4);
    }
    EXPECT_TRUE(IsWhite(picture.getPixelAt(200 - 22, 100))) << "beyond the glow";
    // A 1 px line centred on x 200 covers half of pixel 199. The four strokes alone would leave
    // red near 203, so a value below 140 needs the outline in full colour as well.
    const juce::Colour outline = picture.getPixelAt(199, 100);
    EXPECT_LT(outline.getRed(), 140) << "the 1-pixel outline, half on the child's edge";
}
} // namespace
} // namespace Kestavo::ContainersTest
