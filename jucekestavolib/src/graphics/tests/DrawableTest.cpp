/*
 * Tests the fill and stroke drawables, first as holders of values and then as painters. The first
 * group checks how a child finds unset values, the render context and the repaint handler through
 * its parent, and how attributes and XML reach the members. The painting group draws into small
 * software images and compares single pixels, or sums of alpha, with numbers worked out from the
 * geometry. Parents, handlers and contexts are passed by address and declared before the drawables
 * that use them, so they outlive them.
 */
#include "GraphicsTestSupport.h"
#include "graphics/FilledDrawable.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"
#include "graphics/StrokeDrawable.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::Element;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
// Counts requests without painting, so a test can tell a change that asks for a repaint from one
// that does not.
struct CountingHandler : IDrawable::RepaintHandler
{
    void RequestRepaint(IDrawable&) override { ++mRequests; }

    int mRequests = 0;
};

// A look with a background member published under "bg-", as composite drawables publish theirs.
class Look : public AttributesHolder
{
public:
    const AttributeList& GetAttributeList() const override
    {
        // The table is built on the first call and shared by all instances. That works because the
        // background is located through a pointer to member, not through the address of one
        // object.
        static const AttributeList table = []
        {
            AttributeList list("look");
            list.AddPrefixedAttributes("bg-", AttributeList::LocateMember(&Look::mBackground),
                                       FilledDrawable::GetClassAttributeList());
            return list;
        }();
        return table;
    }

    FilledDrawable mBackground;
};

// The image starts cleared to transparent, so any alpha found later was drawn by the test. The
// software type keeps the pixels in ordinary memory.
juce::Image Blank(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// Compares channel by channel, since blending and gradient steps round to whole numbers.
void ExpectColourNear(juce::Colour actual, juce::Colour expected, int tolerance,
                      const std::string& where)
{
    EXPECT_NEAR(actual.getAlpha(), expected.getAlpha(), tolerance) << where;
    EXPECT_NEAR(actual.getRed(), expected.getRed(), tolerance) << where;
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), tolerance) << where;
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), tolerance) << where;
}

// Both ends of the range are included. A fully covered pixel adds 255, so the sum divided by 255
// is the width of an opaque black stroke crossing the row, fractions of a pixel included.
int AlphaSumOfRow(const juce::Image& image, int y, int fromX, int toX)
{
    int sum = 0;
    for (int x = fromX; x <= toX; ++x)
    {
        sum += image.getPixelAt(x, y).getAlpha();
    }
    return sum;
}
} // namespace

TEST(DrawableTest, AChildFollowsItsParentUntilItSetsItsOwnColour)
{
    FilledDrawable parent;
    FilledDrawable child;
    child.SetParentDrawable(&parent);
    EXPECT_EQ(child.GetColour(), juce::Colour()) << "transparent black when unset everywhere";
    parent.SetColour(juce::Colours::red);
    EXPECT_EQ(child.GetColour(), juce::Colours::red);
    parent.SetColour(juce::Colours::green);
    // The generic attribute getter follows the parent too, not just the typed one.
    EXPECT_EQ(child.GetAttribute("color").ToColour().mArgb, juce::Colours::green.getARGB());
    child.SetColour(juce::Colours::blue);
    // The child has its own colour by now, so the parent's change no longer reaches it.
    parent.SetColour(juce::Colours::white);
    EXPECT_EQ(child.GetColour(), juce::Colours::blue);
}

TEST(DrawableTest, RepaintsAreRequestedOnlyForChanges)
{
    CountingHandler handler;
    FilledDrawable parent;
    parent.SetRepaintHandler(&handler);
    FilledDrawable child;
    child.SetParentDrawable(&parent);
    parent.SetColour(juce::Colours::red);
    EXPECT_EQ(handler.mRequests, 1);
    // The child has no handler of its own; its request is counted by the one set on the parent.
    child.SetColour(juce::Colours::red);
    EXPECT_EQ(handler.mRequests, 2) << "a first set always repaints, even with the inherited value";
    child.SetAttribute("color", AttributeValue(ArgbColour(juce::Colours::red)));
    EXPECT_EQ(handler.mRequests, 2) << "an equal second set does not";
    child.SetAttribute("gradient", AttributeValue(true));
    EXPECT_EQ(handler.mRequests, 3);

    // Neither a parent nor a handler is set, so the change has nobody to notify and must still be
    // stored.
    FilledDrawable alone;
    alone.SetColour(juce::Colours::red);
    EXPECT_TRUE(alone.HasOwnColour());
}

TEST(DrawableTest, DesignSizesFollowTheRenderScale)
{
    GLRenderContext context;
    // The scale is set on the context that only the parent is given; the child finds it through
    // its parent.
    context.SetRenderScale(2.0f);
    StrokeDrawable parent;
    parent.SetGLContext(&context);
    StrokeDrawable child;
    child.SetParentDrawable(&parent);
    child.SetAttribute("thickness", AttributeValue(10.0));
    // The attribute is in design units and the stored value is divided by the scale: 10 / 2 = 5.
    // Reading the attribute multiplies it back to 10.
    EXPECT_EQ(child.GetOwnThickness(), 5.0f);
    EXPECT_EQ(child.GetAttribute("thickness").ToDouble(), 10.0);
    context.SetRenderScale(1.0f);
    // The stored 5 is not converted again when the scale changes.
    EXPECT_EQ(child.GetThickness(), 5.0f);
    EXPECT_EQ(StrokeDrawable().GetThickness(), 0.0f);
    // 1e300 does not fit a float and is reported as out of range, while text that is no number is
    // an invalid argument.
    EXPECT_THROW(child.SetAttribute("thickness", AttributeValue(1e300)), std::out_of_range);
    EXPECT_THROW(child.SetAttribute("thickness", AttributeValue("wide")), std::invalid_argument);
}

TEST(DrawableTest, PositionsAreKeptAsFractionsOfTheBounds)
{
    FilledDrawable drawable;
    drawable.SetBounds({10, 20, 200, 100});
    // Without a position of its own the drawable covers its whole bounds, measured from their
    // corner, so the 10 and 20 do not appear.
    EXPECT_EQ(drawable.GetRelativeBounds(), juce::Rectangle<float>(0, 0, 200, 100));
    drawable.SetBounds({0, 0, 200, 100});
    drawable.SetRelativeBounds({50, 25, 100, 50});
    // The fractions are 50 / 200, 25 / 100, 100 / 200 and 50 / 100. Doubling the bounds afterwards
    // doubles the pixel rectangle while the fractions stay.
    EXPECT_EQ(*drawable.GetOwnRelativeBounds(), juce::Rectangle<float>(0.25f, 0.25f, 0.5f, 0.5f));
    drawable.SetBounds({0, 0, 400, 200});
    EXPECT_EQ(drawable.GetRelativeBounds(), juce::Rectangle<float>(100, 50, 200, 100));

    // Before any bounds the pixel rectangle stays pending.
    FilledDrawable early;
    early.SetRelativeBounds({5, 5, 10, 10});
    EXPECT_EQ(early.GetRelativeBounds(), juce::Rectangle<float>(5, 5, 10, 10));
    early.SetBounds({0, 0, 20, 20});
    // The pending pixels are turned into fractions once bounds arrive: 5 / 20 = 0.25 and 10 / 20 =
    // 0.5.
    EXPECT_EQ(*early.GetOwnRelativeBounds(), juce::Rectangle<float>(0.25f, 0.25f, 0.5f, 0.5f));

    // An x alone read without bounds gives a pending width of -10, replaced by the full width.
    DeclarativeUI::BasicShared context;
    const auto document = Element(R"(fg-x="10")");
    FilledDrawable read;
    read.InitFromXML(document->mFirstNode, nullptr, context, "fg-", true);
    EXPECT_EQ(read.GetPendingPosition()->getWidth(), -10.0f);
    read.SetBounds({0, 0, 100, 50});
    // The x of 10 is kept beside the full width of 100, so the rectangle ends at 110, beyond the
    // bounds.
    EXPECT_EQ(read.GetRelativeBounds(), juce::Rectangle<float>(10, 0, 100, 50));

    const auto none = Element(R"(color="red")");
    FilledDrawable untouched;
    untouched.InitFromXML(none->mFirstNode, nullptr, context, "", true);
    // Without position attributes nothing is left pending, which differs from a pending empty
    // rectangle.
    EXPECT_FALSE(untouched.GetPendingPosition().has_value());
    EXPECT_FALSE(untouched.GetOwnRelativeBounds().has_value());
}

TEST(DrawableTest, APrefixedEntryActsOnTheMember)
{
    Look look;
    look.SetAttribute("bg-color", AttributeValue(ArgbColour(0xFF102030u)));
    // The value set through the prefixed name is found in the member itself, so the holder keeps
    // no second copy that could differ.
    EXPECT_EQ(look.mBackground.GetColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(look.GetAttribute("bg-color").ToColour().mArgb, 0xFF102030u);
    // Just the prefixed name is published; the member's plain name is unknown to the look.
    EXPECT_THROW(look.GetAttributeEntry("color"), std::out_of_range);
    EXPECT_EQ(look.GetAttributeEntry("bg-gradient-direction").mDefault.ToString(), "down");
}

TEST(DrawableTest, ReadingXmlStoresWithoutRepaintAndLeavesAbsentValuesInherited)
{
    DeclarativeUI::BasicShared context;
    CountingHandler handler;
    FilledDrawable parent;
    parent.SetColour(juce::Colours::red);
    FilledDrawable child;
    child.SetParentDrawable(&parent);
    child.SetRepaintHandler(&handler);
    const auto document = Element(R"(bg-gradient="1" bg-gradient-color="0,red;1,blue")");
    child.InitFromXML(document->mFirstNode, nullptr, context, "bg-", false);
    EXPECT_EQ(handler.mRequests, 0);
    // The document has no bg-color, so the child still counts as unset and shows the parent's red.
    EXPECT_FALSE(child.HasOwnColour());
    EXPECT_EQ(child.GetColour(), juce::Colours::red);
    EXPECT_TRUE(child.GetUseGradient());
    EXPECT_TRUE(child.HasOwnGradient());

    // A malformed colour stands beside a valid gradient switch. The switch must not be applied
    // either, which shows that a failing read does not store part of its values. The message names
    // the attribute without its prefix.
    const auto bad = Element(R"(bg-color="nope" bg-gradient="0")");
    EXPECT_EQ(
        MessageOf([&] { child.InitFromXML(bad->mFirstNode, nullptr, context, "bg-", false); }),
        "Attribute color malformed nope");
    EXPECT_TRUE(child.GetUseGradient()) << "a failed read keeps the earlier values";
}

TEST(DrawablePaintingTest, FillsNothingWithoutAColour)
{
    juce::Image image = Blank(20, 20);
    juce::Graphics g(image);
    FilledDrawable fill;
    fill.SetBounds({0, 0, 20, 20});
    // Three draws that must leave no trace: no colour at all, a colour with alpha 0, and a
    // rectangle of zero width.
    fill.Draw(g);
    fill.SetColour(juce::Colours::red.withAlpha(0.0f));
    fill.Draw(g);
    fill.SetColour(juce::Colours::red);
    fill.FillShape(g, DrawableShape::FromRectangle({5, 5, 0, 10}));
    EXPECT_TRUE(IsFullyTransparent(image));
    // The same drawable now has a visible colour and its full bounds; this shows that the empty
    // image above was not due to a broken setup.
    fill.Draw(g);
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::red);
}

TEST(DrawablePaintingTest, ThinStrokesAreDrawnATenthOfAPixelWide)
{
    struct Row
    {
        // The bounds leave room for rounding. Thickness 0.05 and 0.1 share one range around 0.1 ×
        // 255 = 25.5, since thinner strokes are raised to a tenth; 0.5 gives about 127, and 0
        // draws nothing.
        float mThickness;
        int mMinimum;
        int mMaximum;
    };

    // Coverage summed across the left edge of a rectangle: thickness × 255.
    for (const Row& row :
         {Row{0.05f, 20, 32}, Row{0.1f, 20, 32}, Row{0.5f, 120, 136}, Row{0.0f, 0, 0}})
    {
        juce::Image image = Blank(20, 20);
        juce::Graphics g(image);
        StrokeDrawable stroke;
        stroke.SetColour(juce::Colours::black);
        stroke.SetThickness(row.mThickness);
        stroke.StrokeShape(g, DrawableShape::FromRectangle({5, 5, 10, 10}));
        // Row 10 crosses the left edge at x = 5 away from the corners, and column 8 is well short
        // of the right edge at 15, so just one side is measured.
        const int sum = AlphaSumOfRow(image, 10, 2, 8);
        EXPECT_GE(sum, row.mMinimum) << row.mThickness;
        EXPECT_LE(sum, row.mMaximum) << row.mThickness;
    }
}

TEST(DrawablePaintingTest, XmlThicknessIsDrawnAtTheRenderScale)
{
    DeclarativeUI::BasicShared context;
    GLRenderContext gl;
    gl.SetRenderScale(2.0f);
    const auto document = Element(R"(border-thickness="2" border-color="#FF0000FF")");
    StrokeDrawable stroke;
    stroke.SetGLContext(&gl);
    stroke.InitFromXML(document->mFirstNode, nullptr, context, "border-", false);
    // A thickness read from XML is stored as written, unlike one set as an attribute, which is
    // divided by the scale.
    EXPECT_EQ(stroke.GetOwnThickness(), 2.0f);

    juce::Image image = Blank(40, 40);
    juce::Graphics g(image);
    stroke.StrokeShape(g, DrawableShape::FromRectangle({10, 10, 20, 20}));
    for (int x = 7; x <= 12; ++x)
    {
        // At scale 2 the stroke is 2 × 2 = 4 pixels wide, centred on the edge at x = 10, so it
        // covers columns 8 to 11.
        const bool inside = x >= 8 && x <= 11;
        EXPECT_EQ(image.getPixelAt(x, 20).getAlpha(), inside ? 255 : 0) << x;
    }
}

TEST(DrawablePaintingTest, DashesAndGapsHaveTheDashLength)
{
    juce::Image image = Blank(40, 20);
    juce::Graphics g(image);
    StrokeDrawable stroke;
    stroke.SetColour(juce::Colours::black);
    stroke.SetThickness(2.0f);
    stroke.SetDashLength(3.0f);
    DrawableShape line;
    line.mKind = DrawableShape::PathShape;
    line.mRectangle = {0, 0, 40, 20};
    line.mPath.startNewSubPath(0, 10);
    line.mPath.lineTo(40, 10);
    stroke.StrokeShape(g, line);
    for (int x = 0; x < 36; ++x)
    {
        // Dashes start at the path's first point: columns 0 to 2 are opaque, 3 to 5 empty, and so
        // on. Row 9 lies within the stroke, which is 2 thick around y = 10 and covers rows 9 and
        // 10.
        const bool dash = (x / 3) % 2 == 0;
        EXPECT_EQ(image.getPixelAt(x, 9).getAlpha(), dash ? 255 : 0) << x;
    }
}

TEST(DrawablePaintingTest, LinearGradientsRunAlongTheDirection)
{
    struct Row
    {
        float mSize;
        int mY;
        float mShareOfBlue;
    };

    // At size 1 the blend runs over all 100 rows. At size 0.5 the first half stays red and the
    // blend fills the second, so row 75 is halfway to blue.
    for (const Row& row : {Row{1.0f, 0, 0.0f}, Row{1.0f, 99, 1.0f}, Row{1.0f, 50, 0.5f},
                           Row{0.5f, 25, 0.0f}, Row{0.5f, 49, 0.0f}, Row{0.5f, 75, 0.5f}})
    {
        juce::Image image = Blank(20, 100);
        juce::Graphics g(image);
        FilledDrawable fill;
        fill.SetBounds({0, 0, 20, 100});
        fill.SetUseGradient(true);
        fill.GetGradientForChange().mStops = ParseGradientAttribute("0,red;1,blue", nullptr);
        fill.GetGradientForChange().mSize = row.mSize;
        fill.Draw(g);
        ExpectColourNear(image.getPixelAt(10, row.mY),
                         juce::Colours::red.interpolatedWith(juce::Colours::blue, row.mShareOfBlue),
                         3, "size " + std::to_string(row.mSize) + " y " + std::to_string(row.mY));
    }
}

TEST(DrawablePaintingTest, AngularGradientsSweepClockwiseFromTheSecondPoint)
{
    struct Row
    {
        int mX;
        int mY;
        float mShareOfBlue;
    };

    juce::Image image = Blank(100, 100);
    juce::Graphics g(image);
    FilledDrawable fill;
    fill.SetBounds({0, 0, 100, 100});
    fill.SetUseGradient(true);
    fill.SetAttribute("gradient-color", AttributeValue("0,red;1,blue"));
    // The four numbers are two points as fractions of the bounds: the centre and the middle of the
    // top edge. The sweep turns around the first and starts towards the second.
    fill.SetAttribute("gradient-direction", AttributeValue("0.5,0.5,0.5,0"));
    fill.SetAttribute("gradient-type", AttributeValue(2));
    fill.Draw(g);
    for (const Row& row :
         {Row{50, 10, 0.0f}, Row{90, 50, 0.25f}, Row{50, 90, 0.5f}, Row{10, 50, 0.75f}})
    {
        // The sampled points go round from top to right, bottom and left, a quarter of the sweep
        // apart. Column 50 at the top lies just clockwise of the seam, where red begins; on its
        // other side the colour would be almost blue.
        ExpectColourNear(image.getPixelAt(row.mX, row.mY),
                         juce::Colours::red.interpolatedWith(juce::Colours::blue, row.mShareOfBlue),
                         3, std::to_string(row.mX) + "," + std::to_string(row.mY));
    }

    // Strokes take the sweep over their outline, at the context's pixel scale.
    juce::Image scaled = Blank(200, 200);
    juce::Graphics doubled(scaled);
    doubled.addTransform(juce::AffineTransform::scale(2.0f));
    StrokeDrawable ring;
    ring.SetThickness(10.0f);
    ring.SetUseGradient(true);
    ring.SetAttribute("gradient-color", AttributeValue("0,red;1,blue"));
    ring.SetAttribute("gradient-direction", AttributeValue("0.5,0.5,0.5,0"));
    ring.SetAttribute("gradient-type", AttributeValue(2));
    DrawableShape circle;
    circle.mKind = DrawableShape::Ellipse;
    circle.mRectangle = {10, 10, 80, 80};
    ring.StrokeShape(doubled, circle);
    // The ring's centre line runs at y = 10 and y = 90 before scaling. With a thickness of 10 it
    // covers pixel rows 10 to 29 and 170 to 189 after doubling, so rows 22 and 178 are inside it.
    ExpectColourNear(scaled.getPixelAt(100, 22), juce::Colours::red, 4, "top of the ring");
    ExpectColourNear(scaled.getPixelAt(100, 178),
                     juce::Colours::red.interpolatedWith(juce::Colours::blue, 0.5f), 4,
                     "bottom of the ring");
}

TEST(DrawablePaintingTest, EnormousDashCountsAreBounded)
{
    juce::Image image = Blank(50, 50);
    juce::Graphics g(image);
    StrokeDrawable stroke;
    stroke.SetColour(juce::Colours::black);
    stroke.SetThickness(1.0f);
    // A path of a million units with dashes of a millionth would need about 1e12 alternating
    // dashes and gaps, far too many to build one by one.
    stroke.SetDashLength(1e-6f);
    DrawableShape line;
    line.mKind = DrawableShape::PathShape;
    line.mRectangle = {0, 0, 50, 50};
    line.mPath.startNewSubPath(0, 25);
    line.mPath.lineTo(1.0e6f, 25);
    stroke.StrokeShape(g, line);
    // No pixel is checked: the test passes once StrokeShape returns.
    SUCCEED();
}
