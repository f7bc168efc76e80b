// The custom shape built from GUI XML: its path from the "point" children (loops included), the
// cubic and JUCE corners, the pictures of closed and open shapes, the scaling on resize, the drop
// shadow that follows the outline, and the errors of bad points and attributes.
#include "widgets/screens/CustomShapedComponent.h"

#include "ShapesFixture.h"

#include <gmock/gmock.h>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::CustomShapedComponent;

// Clockwise on screen from the top left, and as large as BuildShape's default bounds, so path
// coordinates equal the shape's own pixels.
const std::string kSquarePoints =
    R"(<point x="0" y="0"/><point x="100" y="0"/><point x="100" y="100"/><point x="0" y="100"/>)";

// A path element copied out of JUCE's iterator. The list holds three points whatever the type, but
// a move or a line defines just the first, a cubic defines all three and a close defines none, so
// readers have to look at the type first.
struct PathElement
{
    juce::Path::Iterator::PathElementType mType;
    std::vector<juce::Point<float>> mPoints;
};

std::vector<PathElement> ElementsOf(const juce::Path& path)
{
    std::vector<PathElement> elements;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        PathElement element{it.elementType, {}};
        // Copies the three pairs without regard to the type; pairs that the element does not
        // define carry no meaning.
        element.mPoints = {{it.x1, it.y1}, {it.x2, it.y2}, {it.x3, it.y3}};
        elements.push_back(element);
    }
    return elements;
}

class CustomShapedComponentTest : public ShapesFixture
{
protected:
    // The default bounds put the shape at (100, 50) in the root, which is why tests reading a
    // snapshot of the root add 100 and 50 to shape coordinates. Each build uses the title S, so a
    // test that builds twice finishes with the first shape before it makes the second.
    CustomShapedComponent&
    BuildShape(const std::string& attributes, const std::string& points,
               const std::string& bounds = R"(x="100" y="50" w="100" h="100")")
    {
        Build(R"(<custom-shaped-component title="S" )" + bounds + " " + attributes + ">" + points +
              "</custom-shaped-component>");
        auto* shape = dynamic_cast<CustomShapedComponent*>(mBuilder->Find("S"));
        // Null stands for both a missing component and one of another type.
        if (shape == nullptr)
        {
            throw std::runtime_error("no shape");
        }
        return *shape;
    }
};

TEST_F(CustomShapedComponentTest, CubicCornersOfASquareHaveTheRadiusAndControlPoints)
{
    CustomShapedComponent& shape =
        BuildShape(R"(rounded-corners-size="10" cubic-rounded-corners="true" bg-color="#FFFF0000")",
                   kSquarePoints);
    ASSERT_TRUE(shape.HasCubicRoundedCorners());
    // Corner by corner (previous point, then next): start 10 pixels towards the previous point,
    // controls 4.5 pixels from the corner, end 10 pixels towards the next point.
    const std::vector<std::array<juce::Point<float>, 4>> expected{
        {{{0, 10}, {0, 4.5f}, {4.5f, 0}, {10, 0}}},
        {{{90, 0}, {95.5f, 0}, {100, 4.5f}, {100, 10}}},
        {{{100, 90}, {100, 95.5f}, {95.5f, 100}, {90, 100}}},
        {{{10, 100}, {4.5f, 100}, {0, 95.5f}, {0, 90}}},
    };
    std::vector<std::array<juce::Point<float>, 4>> cubics;
    // A cubic element does not carry its own start, which is where the element before it ended, so
    // the end point is tracked along the way.
    juce::Point<float> last;
    for (const PathElement& element : ElementsOf(shape.GetScaledPath()))
    {
        if (element.mType == juce::Path::Iterator::cubicTo)
        {
            cubics.push_back({last, element.mPoints[0], element.mPoints[1], element.mPoints[2]});
            last = element.mPoints[2];
        }
        else if (element.mType != juce::Path::Iterator::closePath)
        {
            // A move or a line ends at its first point. Closing has no usable points and must not
            // overwrite the tracked one.
            last = element.mPoints[0];
        }
    }
    // Has to stop the test on a mismatch, since the loops below index four entries.
    ASSERT_EQ(cubics.size(), 4u);
    for (size_t c = 0; c < 4; ++c)
    {
        for (size_t p = 0; p < 4; ++p)
        {
            EXPECT_NEAR(cubics[c][p].x, expected[c][p].x, 1e-3) << c << " " << p;
            EXPECT_NEAR(cubics[c][p].y, expected[c][p].y, 1e-3) << c << " " << p;
        }
    }
    // The background fills only inside the shape.
    const juce::Image picture = Picture(shape);
    Keep(picture, "custom_shape_cubic_square");
    // The curve is close to a quarter circle of radius 10 around (10, 10). The centre of pixel (1,
    // 1) is about 12 away from there and stays empty; that of (5, 5) is about 6.4 away and is
    // filled. Pixel (98, 98) mirrors (1, 1) at the opposite corner.
    EXPECT_EQ(picture.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(1, 1).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(98, 98).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(50, 50), juce::Colour(0xFFFF0000u));
    // The middle of the left edge is filled right to the border, so rounding does not inset the
    // straight edges.
    EXPECT_EQ(picture.getPixelAt(0, 50), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(picture.getPixelAt(5, 5), juce::Colour(0xFFFF0000u));
}

TEST_F(CustomShapedComponentTest, CornersOutsideTheVerticalAndHorizontalStayPlain)
{
    // A diagonal edge: no rounding there, the vertex itself (never the origin).
    const CustomShapedComponent::Corner diagonal =
        CustomShapedComponent::RoundCorner({50, 50}, {0, 0}, {100, 50}, 10.0f);
    // The corner comes first in the call, then its two neighbours. One slanted edge is enough to
    // refuse the rounding, although the other edge is horizontal; start and end then both fall
    // back to the corner.
    EXPECT_FALSE(diagonal.mRounded);
    EXPECT_EQ(diagonal.mStart, juce::Point<float>(50, 50));
    EXPECT_EQ(diagonal.mEnd, juce::Point<float>(50, 50));
    // Two horizontal edges (a straight run) are no corner either.
    EXPECT_FALSE(CustomShapedComponent::RoundCorner({50, 0}, {0, 0}, {100, 0}, 10.0f).mRounded);
    // A triangle: only its right-angled corner at (0, 0) gets a cubic.
    CustomShapedComponent& shape =
        BuildShape(R"(rounded-corners-size="10" cubic-rounded-corners="1" bg-color="#FF00FF00")",
                   R"(<point x="0" y="0"/><point x="100" y="0"/><point x="0" y="100"/>)");
    // The corners at (100, 0) and (0, 100) each touch the slanted side, which leaves one corner to
    // round.
    int cubics = 0;
    for (const PathElement& element : ElementsOf(shape.GetScaledPath()))
    {
        cubics += element.mType == juce::Path::Iterator::cubicTo ? 1 : 0;
        for (const juce::Point<float>& p : element.mPoints)
        {
            // Closing elements have no coordinates of their own, so theirs are not judged. For the
            // others a negative coordinate would mean a point pushed out past the corner at the
            // origin.
            if (element.mType != juce::Path::Iterator::closePath)
            {
                EXPECT_FALSE(p.x < -0.01f || p.y < -0.01f);
            }
        }
    }
    EXPECT_EQ(cubics, 1);
    const juce::Rectangle<float> bounds = shape.GetScaledPath().getBounds();
    // The two unrounded tips still reach 100, so nothing was cut off them.
    EXPECT_NEAR(bounds.getRight(), 100.0f, 1e-3);
    EXPECT_NEAR(bounds.getBottom(), 100.0f, 1e-3);
}

TEST_F(CustomShapedComponentTest, JuceRoundingWithoutCubicCorners)
{
    CustomShapedComponent& plain = BuildShape(R"(bg-color="#FFFF0000")", kSquarePoints);
    // Without a corner size the path is the bare square, and its corner pixel is fully painted.
    EXPECT_EQ(plain.GetScaledPath().getBounds(), juce::Rectangle<float>(0, 0, 100, 100));
    EXPECT_EQ(Picture(plain).getPixelAt(0, 0), juce::Colour(0xFFFF0000u));
    CustomShapedComponent& rounded =
        BuildShape(R"(rounded-corners-size="10" bg-color="#FFFF0000")", kSquarePoints);
    const juce::Image picture = Picture(rounded);
    Keep(picture, "custom_shape_juce_rounded");
    // The corner is cut here as well, though no cubic corners were asked for.
    EXPECT_EQ(picture.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(50, 50), juce::Colour(0xFFFF0000u));
    // The normalized path keeps the plain points: rounding is done at every layout.
    EXPECT_EQ(rounded.GetNormalizedPath().getBounds(), juce::Rectangle<float>(0, 0, 1, 1));
}

TEST_F(CustomShapedComponentTest, ClosedShapeLayersBorderImageAndForegroundInTheClip)
{
    // Right angle at the top left; a point is inside while x + y stays below 100.
    const std::string triangle =
        R"(<point x="0" y="0"/><point x="100" y="0"/><point x="0" y="100"/>)";
    const std::string looks = R"(bg-color="#FF0000FF" border-color="#FFFFFFFF"
        border-thickness="4" fg-color="#40000000")";
    CustomShapedComponent& shape = BuildShape(looks, triangle);
    juce::Image picture = Picture(shape);
    Keep(picture, "custom_shape_layers");
    // The foreground's quarter black over everything: 255 becomes 191.
    const juce::Colour border(0xFFBFBFBFu);
    // Only the blue channel was lit, so just that one is left at 191 (0xBF) under the foreground;
    // the white border keeps 191 in all three.
    const juce::Colour background(0xFF0000BFu);
    // The border: 4 pixels inside the clip along each edge (the stroke is twice as thick).
    EXPECT_TRUE(picture.getPixelAt(50, 1) == border) << picture.getPixelAt(50, 1).toString();
    EXPECT_TRUE(picture.getPixelAt(1, 50) == border);
    // Row 6 lies past the 4 visible pixels of the border, so the background shows again.
    EXPECT_TRUE(picture.getPixelAt(50, 6) == background);
    EXPECT_TRUE(picture.getPixelAt(30, 30) == background);
    // Outside the triangle (beyond its diagonal) nothing at all.
    EXPECT_EQ(picture.getPixelAt(80, 80).getAlpha(), 0);
    // This pixel begins about 3.5 pixels beyond the diagonal ((105 - 100) / 1.41), within reach of
    // the stroke's outer half, so it also shows that the border is clipped.
    EXPECT_EQ(picture.getPixelAt(60, 45).getAlpha(), 0);
    // The image comes over the border and under the foreground, in the clip.
    WriteFrame("tile", 1, 10, 10);
    // The frame written just above with name tile and number 1 is what this attribute finds as
    // tile1.png, so it has to be on disk before the build.
    CustomShapedComponent& imaged = BuildShape(looks + R"( bg-image="tile1.png")", triangle);
    picture = Picture(imaged);
    Keep(picture, "custom_shape_layers_image");
    // The foreground's alpha of 0x40 is 64 / 255 = 0.251, not exactly a quarter, and the tolerance
    // of 2 below absorbs that and the rounding.
    const juce::Colour shaded = FrameColour(1).interpolatedWith(juce::Colours::black, 0.25f);
    // The first pixel showed the border and the second the background before; both must now show
    // the shaded image.
    for (const juce::Point<int> p : {juce::Point<int>(50, 1), juce::Point<int>(30, 30)})
    {
        const juce::Colour c = picture.getPixelAt(p.x, p.y);
        EXPECT_NEAR(c.getRed(), shaded.getRed(), 2) << p.toString();
        EXPECT_NEAR(c.getGreen(), shaded.getGreen(), 2) << p.toString();
        EXPECT_NEAR(c.getBlue(), shaded.getBlue(), 2) << p.toString();
    }
    EXPECT_EQ(picture.getPixelAt(80, 80).getAlpha(), 0);
}

// An end cap as written in the XML, the style number it should turn into and which pixels beyond
// the segment it covers.
struct CapCase
{
    const char* mCap;
    // 0 for butt, 1 for square and 2 for rounded; 0 is also expected when the attribute is left
    // out.
    int32_t mStyle;
    bool mBeforeStart; // (27, 50): 3 pixels before the segment, inside a 10-pixel cap
    bool mCapCorner;   // (25, 45): the corner of a square cap
};

class CustomShapeCapTest : public CustomShapedComponentTest,
                           public ::testing::WithParamInterface<CapCase>
{
};

TEST_P(CustomShapeCapTest, OpenSegmentIsOneStrokeWithItsEnds)
{
    const CapCase& c = GetParam();
    // The attribute is written only if the row's cap has characters, so the first row exercises
    // the default.
    CustomShapedComponent& shape = BuildShape(
        std::string(R"(closed-shape="false" border-color="#FF00FF00" border-thickness="10")") +
            (c.mCap[0] != 0 ? std::string(" end-cap-style=\"") + c.mCap + "\"" : std::string()),
        R"(<point x="30" y="50"/><point x="70" y="50"/>)");
    EXPECT_FALSE(shape.IsClosed());
    EXPECT_EQ(shape.GetEndCapStyle(), c.mStyle);
    const std::vector<PathElement> elements = ElementsOf(shape.GetScaledPath());
    // A move and a line, with no closing element, is what makes this an open path; the size is
    // asserted before the two are indexed.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].mType, juce::Path::Iterator::startNewSubPath);
    EXPECT_EQ(elements[1].mType, juce::Path::Iterator::lineTo);
    const juce::Image picture = Picture(shape);
    Keep(picture, std::string("custom_shape_cap_") + (c.mCap[0] != 0 ? c.mCap : "none"));
    // A thickness of 10 around y = 50 covers y from 45 to 55, so row 46 is painted and row 40 is
    // not.
    EXPECT_EQ(picture.getPixelAt(50, 50), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(picture.getPixelAt(50, 46), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(picture.getPixelAt(50, 40).getAlpha(), 0);
    // Caps add half the thickness, stretching the segment from 30 .. 70 to 25 .. 75. Pixel 27
    // checks the start and pixel 72 the far end. Testing for more than 128 accepts softened edges.
    EXPECT_EQ(picture.getPixelAt(27, 50).getAlpha() > 128, c.mBeforeStart);
    EXPECT_EQ(picture.getPixelAt(72, 50).getAlpha() > 128, c.mBeforeStart);
    // The centre of this pixel is about 6.4 from the segment's end, outside a round cap of radius
    // 5 but inside the square one.
    EXPECT_EQ(picture.getPixelAt(25, 45).getAlpha() > 128, c.mCapCorner);
    // Its outline is the stroke, with the same ends.
    const juce::Rectangle<float> outline = shape.GetOutline().mRectangle;
    // A butt end starts at the point itself, x = 30, and the two longer caps start 5 pixels
    // earlier.
    EXPECT_NEAR(outline.getX(), c.mStyle == 0 ? 30.0f : 25.0f, 0.5f);
    EXPECT_NEAR(outline.getHeight(), 10.0f, 0.5f);
    // For an open shape the stroke is already the outline, and the separate border outline is
    // expected to be empty.
    EXPECT_TRUE(shape.GetBorderOutline().mRectangle.isEmpty());
}

// The default and butt rows expect the same result; rounded differs from square just in the cap's
// corner.
INSTANTIATE_TEST_SUITE_P(Caps, CustomShapeCapTest,
                         ::testing::Values(CapCase{"", 0, false, false},
                                           CapCase{"butt", 0, false, false},
                                           CapCase{"square", 1, true, true},
                                           CapCase{"rounded", 2, true, false}));

TEST_F(CustomShapedComponentTest, PointsComeThroughTheBuildersLoops)
{
    CustomShapedComponent& shape =
        BuildShape(R"(closed-shape="false")",
                   R"(<for src="i" from="0" to="4"><point x="i * 20" y="50 + i"/></for>)");
    // The loop's upper bound is included, so 0 to 4 gives five points; i = 3 gives (3 * 20, 50 +
    // 3) = (60, 53).
    const std::vector<juce::Point<float>> expected{{0, 50}, {20, 51}, {40, 52}, {60, 53}, {80, 54}};
    EXPECT_EQ(shape.GetPoints(), expected);
    // Open and without a border: no outline to shade or hit.
    EXPECT_TRUE(shape.GetOutline().mRectangle.isEmpty());
}

TEST_F(CustomShapedComponentTest, ResizingScalesEachDirectionOnItsOwn)
{
    CustomShapedComponent& shape = BuildShape(R"(bg-color="#FFFF0000")",
                                              R"(<point x="50" y="0"/><point x="100" y="100"/>
                                                 <point x="0" y="100"/>)");
    EXPECT_EQ(shape.GetScaledPath().getBounds(), juce::Rectangle<float>(0, 0, 100, 100));
    // Three times as wide and 0.4 times as high, so a scaling that kept the proportions would fail
    // the next check.
    shape.setSize(300, 40);
    EXPECT_EQ(shape.GetScaledPath().getBounds(), juce::Rectangle<float>(0, 0, 300, 40));
    const juce::Image picture = Picture(shape);
    Keep(picture, "custom_shape_resized");
    // The apex moved to x 150, the base to the bottom edge.
    EXPECT_EQ(picture.getPixelAt(150, 2), juce::Colour(0xFFFF0000u));
    // At this height the triangle is barely 19 pixels wide, from about 141 to 159, so x = 100 is
    // outside.
    EXPECT_EQ(picture.getPixelAt(100, 2).getAlpha(), 0);
    // Near the base the sides run from about 2 to 298, so pixels 5 and 295 lie just inside.
    EXPECT_EQ(picture.getPixelAt(5, 39), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(picture.getPixelAt(295, 39), juce::Colour(0xFFFF0000u));
}

TEST_F(CustomShapedComponentTest, NoSizeAtLoadLeavesOnlyTheImage)
{
    // Loaded before it had a size (the builder refuses a declared size of 0).
    WriteFrame("tile", 1, 10, 10);
    // Made directly rather than through the builder, closed and with four points, so its points
    // are valid and only the size is lacking.
    CustomShapedComponent shape("S", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    shape.SetBackgroundColour(juce::Colour(0xFFFF0000u));
    ASSERT_TRUE(shape.SetImage("bg-image", "tile1.png", false));
    // The order is the point of the test: the points are turned into a normalized path at this
    // step, while the size is still zero. The later setSize does not bring the path back.
    shape.UpdateAfterChildrenLoading();
    shape.setSize(40, 40);
    EXPECT_TRUE(shape.GetNormalizedPath().isEmpty());
    EXPECT_TRUE(shape.GetScaledPath().isEmpty());
    const juce::Image picture = Picture(shape);
    // With no path there is no red background and no clipping, so the image shows in the middle
    // and right up to the corner.
    EXPECT_EQ(picture.getPixelAt(20, 20), FrameColour(1));
    EXPECT_EQ(picture.getPixelAt(0, 0), FrameColour(1));
}

TEST_F(CustomShapedComponentTest, DropShadowFollowsTheShape)
{
    const std::string shadow =
        R"( fx1="drop-shadow" fx1-drop-shadow-color="#ff000000" fx1-drop-shadow-radius="1"
            fx1-drop-shadow-offset="10,10")";
    // A closed triangle: the shadow is the triangle moved by (10, 10), not the bounds.
    BuildShape(R"(bg-color="#FFFF0000")" + shadow,
               R"(<point x="0" y="0"/><point x="100" y="0"/><point x="0" y="100"/>)");
    // Takes the root rather than the shape, because the shadow falls partly outside the shape's
    // own bounds.
    juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), true);
    Keep(picture, "custom_shape_shadow_closed");
    // In shape coordinates (60, 55) is beyond the diagonal, but moved back by (10, 10) it is (50,
    // 45) and inside, so what is seen there is shadow alone.
    EXPECT_GT(picture.getPixelAt(100 + 60, 50 + 55).getAlpha(), 200);
    // Moved back this is (85, 70), outside the triangle but inside its bounding square; a shadow
    // of the bounds would darken it.
    EXPECT_EQ(picture.getPixelAt(100 + 95, 50 + 80).getAlpha(), 0);
    // The shape and its shadow overlap here, and the shape must be on top.
    EXPECT_EQ(picture.getPixelAt(100 + 20, 50 + 20), juce::Colour(0xFFFF0000u));
    // An open segment with a border: the shadow is its stroke moved down.
    BuildShape(
        R"(closed-shape="false" border-color="#FF00FF00" border-thickness="6" fx1="drop-shadow"
                  fx1-drop-shadow-color="#ff000000" fx1-drop-shadow-radius="1"
                  fx1-drop-shadow-offset="0,20")",
        R"(<point x="10" y="50"/><point x="90" y="50"/>)");
    picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), true);
    Keep(picture, "custom_shape_shadow_open");
    // The stroke covers y from 47 to 53 and its shadow 67 to 73, so 70 is in the middle of the
    // shadow and 85 is below it.
    EXPECT_GT(picture.getPixelAt(100 + 50, 50 + 70).getAlpha(), 200);
    EXPECT_EQ(picture.getPixelAt(100 + 50, 50 + 85).getAlpha(), 0);
    // Twenty pixels above the stroke, where a shadow cast the wrong way would land.
    EXPECT_EQ(picture.getPixelAt(100 + 50, 50 + 30).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(100 + 50, 50 + 50), juce::Colour(0xFF00FF00u));
}

// A faulty element, split into attributes and points, and the text its build error has to contain.
struct ShapeErrorCase
{
    const char* mName;
    const char* mAttributes;
    const char* mPoints;
    const char* mError;
};

class CustomShapeErrorTest : public CustomShapedComponentTest,
                             public ::testing::WithParamInterface<ShapeErrorCase>
{
};

TEST_P(CustomShapeErrorTest, BuildFailsWithTheMessage)
{
    const ShapeErrorCase& c = GetParam();
    // BuildError hands back the text of the failed build, so the test compares wording and not
    // merely the fact of failing.
    const std::string error = BuildError(
        std::string(R"(<custom-shaped-component title="S" x="0" y="0" w="100" h="100" )") +
        c.mAttributes + ">" + c.mPoints + "</custom-shaped-component>");
    // Matched as a part of the text, so the builder may put more around the message.
    EXPECT_THAT(error, ::testing::HasSubstr(c.mError));
}

// Point numbers in the messages count from 1: a missing y on the second point is reported as point
// 2. The NotANumber row stops after the point's number and leaves the rest of the wording open. In
// the NotFinite row 1/0 is taken as an expression and refused as out of range. The first row shows
// that round is not accepted in place of rounded.
INSTANTIATE_TEST_SUITE_P(
    Errors, CustomShapeErrorTest,
    ::testing::Values(
        ShapeErrorCase{"RoundIsNoCap", R"(closed-shape="false" end-cap-style="round")",
                       R"(<point x="0" y="0"/><point x="10" y="0"/>)",
                       "CustomShapedComponent S has invalid end-cap-style : round"},
        ShapeErrorCase{"ClosedWithTwoPoints", "", R"(<point x="0" y="0"/><point x="10" y="0"/>)",
                       "CustomShapedComponent S needs at least 2 points to be drawn, 3 points if "
                       "closed"},
        ShapeErrorCase{"OpenWithOnePoint", R"(closed-shape="false")", R"(<point x="0" y="0"/>)",
                       "CustomShapedComponent S needs at least 2 points to be drawn, 3 points if "
                       "closed"},
        ShapeErrorCase{"MissingY", "", R"(<point x="0" y="0"/><point x="10"/><point x="0" y="9"/>)",
                       "CustomShapedComponent S point 2: Attribute (y) required not defined"},
        ShapeErrorCase{"NotANumber", "",
                       R"(<point x="0" y="0"/><point x="10" y="0"/><point x="abc" y="9"/>)",
                       "CustomShapedComponent S point 3: "},
        ShapeErrorCase{"NotFinite", "",
                       R"(<point x="0" y="0"/><point x="10" y="1/0"/><point x="0" y="9"/>)",
                       "CustomShapedComponent S point 2: attribute y out of range: 1/0"}),
    [](const ::testing::TestParamInfo<ShapeErrorCase>& row) { return row.param.mName; });
} // namespace
} // namespace Kestavo::ScreensTest
