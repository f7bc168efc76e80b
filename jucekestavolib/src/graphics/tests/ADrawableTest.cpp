/*
 * Exercises ADrawable from attribute text to pixels. Most tests build a drawable, set its bounds,
 * feed it attributes through the fixture's Read, and then compare the computed outline, the
 * inherited values or a small rendered image. Paths are flattened to their end points by Steps so
 * that the geometry can be compared by number. Bounds are set before the geometry is asked for,
 * since the expected coordinates follow from them.
 */
#include "graphics/ADrawable.h"

#include "GraphicsTestSupport.h"
#include "Utils/BasicShared.h"
#include "lookandfeel/AFont.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
// One element of a path as juce::Path::Iterator reports it: the kind and the end point.
struct PathStep
{
    juce::Path::Iterator::PathElementType mKind;
    float mX;
    float mY;
};

// Walks the path once and keeps one step per element. JUCE puts the end point in a different
// coordinate pair for each kind: the first for moves and lines, the second for quadratics and the
// third for cubics, the earlier pairs being control points.
std::vector<PathStep> Steps(const juce::Path& path)
{
    std::vector<PathStep> steps;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
            case juce::Path::Iterator::lineTo:
                steps.push_back({it.elementType, it.x1, it.y1});
                break;
            case juce::Path::Iterator::quadraticTo:
                steps.push_back({it.elementType, it.x2, it.y2});
                break;
            case juce::Path::Iterator::cubicTo:
                steps.push_back({it.elementType, it.x3, it.y3});
                break;
            case juce::Path::Iterator::closePath:
                // Closing a path carries no point of its own, so zeros stand in.
                steps.push_back({it.elementType, 0.0f, 0.0f});
                break;
        }
    }
    return steps;
}

class ADrawableTest : public ::testing::Test
{
protected:
    void SetUp() override { GraphicsTest::UseBuiltResources(); }

    // GoogleTest runs this before the fixture's members are destroyed, so the font instance is
    // released while mGui still keeps JUCE initialised.
    void TearDown() override { AFont::ReleaseInstance(); }

    // The attributes become those of a single element, so the text must be valid XML attribute
    // syntax. The prefix picks the attributes that belong to this look, as in "hover-" for
    // hover-border-thickness.
    void Read(ADrawable& drawable, const std::string& attributes, std::string_view prefix = "")
    {
        const auto document = ParseXmlString("<e " + attributes + "/>");
        drawable.InitFromXML(document->mFirstNode, nullptr, mContext, prefix, true);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::BasicShared mContext;
};
} // namespace

TEST_F(ADrawableTest, SideFlagTextsGiveFlagsOrFailWithTheirMessage)
{
    struct Row
    {
        // A row with an empty mMessage expects the flags; a row with a message expects the call to
        // fail with exactly that text, and its mFlags is not looked at.
        std::string mText;
        size_t mMaxLetters;
        int32_t mFlags;
        std::string mMessage;
    };

    // The sides are bits: t is 1, tl is 5, so l is 4, and blr at 14 leaves 2 and 8 for b and r.
    // All four make 15. Repeated letters and capitals are accepted, as TT shows. Text that reads
    // as a number gives 15 for one and 0 for 0, 2 and 5. The limit counts letters, so tlr fails at
    // 2 while blr passes at 3.
    const Row rows[] = {
        {"1", 2, 15, ""},
        {"a", 2, 15, ""},
        {"t", 2, 1, ""},
        {"tl", 2, 5, ""},
        {"TT", 2, 1, ""},
        {"blr", 3, 14, ""},
        {"0", 2, 0, ""},
        {"2", 2, 0, ""},
        {"5", 2, 0, ""},
        {"0x1", 2, 15, ""},
        {"tlr", 2, 0, "Bad corner flag for drawable d: \"tlr\"."},
        {"", 2, 0, "Bad corner flag for drawable d: \"\"."},
        {std::string(3000, 'a'), 3, 0,
         "Bad corner flag for drawable d: \"" + std::string(3000, 'a') + "\"."},
        {"x", 2, 0, "Unknown Corner flag 'x' for drawable d: \"x\"."},
        {"t\xE9", 2, 0, "Unknown Corner flag '\xE9' for drawable d: \"t\xE9\"."},
    };
    for (const Row& row : rows)
    {
        // The trace is cut to ten characters so that the row of 3000 letters does not flood a
        // failure report.
        SCOPED_TRACE(row.mText.substr(0, 10));
        if (row.mMessage.empty())
        {
            EXPECT_EQ(ADrawable::GetSidesFromAttribute(row.mText, "d", row.mMaxLetters),
                      row.mFlags);
        }
        else
        {
            EXPECT_EQ(
                MessageOf([&]
                          { ADrawable::GetSidesFromAttribute(row.mText, "d", row.mMaxLetters); }),
                row.mMessage);
        }
    }
}

TEST_F(ADrawableTest, ABorderOnSomeSidesIsAnOpenPathReachingTheOpenEdges)
{
    ADrawable drawable("d");
    drawable.SetBounds({0.0f, 0.0f, 100.0f, 50.0f});
    Read(drawable, R"(border-style="blr" border-thickness="2" border-color="white")");
    const std::vector<PathStep> steps = Steps(drawable.ComputeBorderPath().mPath);
    ASSERT_EQ(steps.size(), 4u);
    // The path is the centre line of a stroke 2 wide, so it lies 1 inside the drawn sides: x = 99,
    // y = 49 and x = 1. The top side is absent, so both ends run on to y = 0 instead of stopping
    // at 1.
    const PathStep expected[] = {{juce::Path::Iterator::startNewSubPath, 99.0f, 0.0f},
                                 {juce::Path::Iterator::lineTo, 99.0f, 49.0f},
                                 {juce::Path::Iterator::lineTo, 1.0f, 49.0f},
                                 {juce::Path::Iterator::lineTo, 1.0f, 0.0f}};
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].mKind, expected[i].mKind) << i;
        EXPECT_FLOAT_EQ(steps[i].mX, expected[i].mX) << i;
        EXPECT_FLOAT_EQ(steps[i].mY, expected[i].mY) << i;
    }

    // With the top alone there are no neighbouring sides to make room for, so the line goes from 0
    // to 100 without an inset.
    drawable.SetBorderStyle(ADrawable::kSideTop);
    const std::vector<PathStep> top = Steps(drawable.ComputeBorderPath().mPath);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_FLOAT_EQ(top[0].mX, 0.0f);
    EXPECT_FLOAT_EQ(top[1].mX, 100.0f) << "a lone side spans the whole width";
}

TEST_F(ADrawableTest, AVisibleBorderEnlargesTheCornersOfTheInsetFills)
{
    ADrawable drawable("d");
    drawable.SetBounds({0.0f, 0.0f, 100.0f, 50.0f});
    Read(drawable, R"(border-thickness="2" border-color="white" rounded-corners-size="6"
                      border-offset="1")");
    EXPECT_EQ(drawable.GetRoundedCorners(), 15) << "a corner size alone rounds every corner";
    const std::vector<PathStep> bordered = Steps(drawable.ComputeOutline().mPath);
    ASSERT_FALSE(bordered.empty());
    // The inset of 1 is the thickness 2 less the offset 1. The corner grows by the same amount,
    // from 6 to 7, so the outline starts on the left edge at y = 1 + 7 = 8.
    EXPECT_FLOAT_EQ(bordered[0].mX, 1.0f);
    EXPECT_FLOAT_EQ(bordered[0].mY, 1.0f + 7.0f) << "corner 2 + 6 - 1 from the inset top";

    // A transparent colour makes the border invisible but keeps its thickness: the inset of 1
    // remains and just the corner falls back to 6, giving y = 7.
    drawable.SetBorderColour(juce::Colours::transparentBlack);
    const std::vector<PathStep> plain = Steps(drawable.ComputeOutline().mPath);
    EXPECT_FLOAT_EQ(plain[0].mY, 1.0f + 6.0f) << "an invisible border leaves the corner";
}

TEST_F(ADrawableTest, ABorderThicknessAloneSwitchesTheBorderOn)
{
    ADrawable normal("normal");
    normal.SetBounds({0.0f, 0.0f, 100.0f, 40.0f});
    Read(normal, R"(border-thickness="2" border-color="white")");
    EXPECT_TRUE(normal.GetBorder());
    const DrawableShape inside = normal.GetBorderOutline();
    // A border of 2 on each side takes 4 from both dimensions: 100 by 40 becomes 96 by 36.
    EXPECT_EQ(inside.mRectangle, juce::Rectangle<float>(2.0f, 2.0f, 96.0f, 36.0f));

    ADrawable hover("hover");
    hover.SetParentDrawable(&normal);
    // The hover look sets nothing but a thickness; the border switch and the colour have to come
    // from its parent.
    Read(hover, R"(hover-border-thickness="3")", "hover-");
    EXPECT_TRUE(hover.GetBorder()) << "inherited from the normal look";
    EXPECT_EQ(hover.GetBorderPart().GetColour(), juce::Colours::white);

    ADrawable off("off");
    off.SetBounds({0.0f, 0.0f, 100.0f, 40.0f});
    // An explicit border="false" wins over the thickness, and the outline inside the border is
    // then the full bounds.
    Read(off, R"(border-thickness="2" border="false")");
    EXPECT_FALSE(off.GetBorder());
    EXPECT_EQ(off.GetBorderOutline().mRectangle, juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 40.0f));
}

TEST_F(ADrawableTest, LooksInheritPartByPart)
{
    ADrawable normal("normal");
    normal.SetBounds({0.0f, 0.0f, 60.0f, 20.0f});
    Read(normal, R"(bg-color="red" text="Play" text-color="white" text-display="false"
                    font="Inter-Regular.otf" fontsize="20" uppercase="1")");
    ADrawable hover("hover");
    hover.SetParentDrawable(&normal);
    hover.SetBounds({0.0f, 0.0f, 60.0f, 20.0f});
    // Two attributes are given, but just the background takes effect; the font below still comes
    // from the normal look.
    Read(hover, R"(hover-bg-color="blue" hover-font="Inter-Bold.otf")", "hover-");

    EXPECT_EQ(hover.GetBackground().GetColour(), juce::Colours::blue);
    EXPECT_EQ(hover.GetText(), "Play");
    EXPECT_FALSE(hover.GetTextDisplay());
    EXPECT_EQ(hover.GetAttribute("font").ToString(), "Inter-Regular.otf")
        << "short text attributes are read for the normal look only";
    EXPECT_EQ(hover.GetAttribute("fontsize").ToDouble(), 20.0);
    EXPECT_TRUE(hover.GetAttribute("uppercase").ToBool());

    hover.SetAttribute("text-w", AttributeValue(-5.0));
    // A negative text width is stored as 0, not as -5.
    EXPECT_EQ(hover.GetTextPart().GetRelativeBounds().getWidth(), 0.0f);
    // The title is marked as not copied, and the hover look reports its own name for it instead of
    // "normal".
    EXPECT_EQ(hover.GetAttributeEntry("title").mFlags, kAttributeNoCopy);
    EXPECT_EQ(hover.GetAttribute("title").ToString(), "hover");
    // The entry's parser turns corner letters into the same bits as the side flags: t and l make 1
    // + 4 = 5.
    EXPECT_EQ(normal.GetAttributeEntry("rounded-corners").mParser("tl", "normal").ToInt(), 5);
}

TEST_F(ADrawableTest, DrawFillsThenStrokesInsideTheOutline)
{
    ADrawable drawable("d");
    drawable.SetBounds({0.0f, 0.0f, 20.0f, 20.0f});
    Read(drawable, R"(bg-color="red" border-thickness="2" border-color="white")");
    juce::Image image = GraphicsTest::BlankImage(20, 20);
    {
        // The inner scope destroys the Graphics before the pixels are read.
        juce::Graphics g(image);
        drawable.Draw(g);
    }
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::red);
    // The border covers columns 0 and 1 completely and leaves column 2 to the fill, which shows
    // that it lies inside the bounds and not across their edge.
    EXPECT_EQ(image.getPixelAt(0, 10), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(1, 10), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(2, 10), juce::Colours::red);

    juce::Image highlight = GraphicsTest::BlankImage(20, 20);
    {
        juce::Graphics g(highlight);
        // The order matters: the stroke is laid over the fill. Its width of 3 replaces the
        // border's own 2, so columns 0 to 2 are green and column 3 is blue again.
        drawable.FillWithColour(g, juce::Colours::blue);
        drawable.StrokeOutlineWithColour(g, juce::Colours::green, 3.0f, {});
    }
    EXPECT_EQ(highlight.getPixelAt(10, 10), juce::Colours::blue);
    EXPECT_EQ(highlight.getPixelAt(2, 10), juce::Colours::green);
    EXPECT_EQ(highlight.getPixelAt(3, 10), juce::Colours::blue);
}

TEST_F(ADrawableTest, HexColourTextsNeverFail)
{
    // Leading spaces and 0x are skipped, and reading stops at the first character that is no hex
    // digit, so 12zz gives 0x12. Text without digits, a negative number or a value beyond 32 bits,
    // such as the nine digits of 1FFFFFFFF, gives transparent white, 0x00FFFFFF.
    const std::pair<std::string, uint32_t> rows[] = {
        {"FF102030", 0xFF102030u}, {"  0x80ff0000", 0x80FF0000u},
        {"12zz", 0x12u},           {"zz", 0x00FFFFFFu},
        {"", 0x00FFFFFFu},         {"1FFFFFFFF", 0x00FFFFFFu},
        {"-1", 0x00FFFFFFu},       {std::string(100, 'F'), 0x00FFFFFFu},
    };
    for (const auto& [text, argb] : rows)
    {
        EXPECT_EQ(ColourFromHexText(text).getARGB(), argb) << text;
    }
}
