/*
 * Follows a gradient from text to paint: stop lists and directions are parsed, whole gradients are
 * read from XML attributes, compared, turned into a JUCE colour gradient for an area, and finally
 * changed through a drawable's attributes. Refused input is checked by the message of the
 * CException it throws. Stop lists run as a table of rows, each parsed and then either written
 * back or matched against an error.
 */
#include "graphics/Gradient.h"

#include "GraphicsTestSupport.h"
#include "graphics/FilledDrawable.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
// One input with its outcome. A row sets either the expected text or the error and leaves the
// other null.
struct StopsRow
{
    const char* mText;
    const char* mExpectedText; // GradientColoursToText of the result, or null for an error
    // Matched against the start of the message only; a closing "..." marks a shortened text and is
    // removed before comparing.
    const char* mError;
};

// Positions are expressions, so "0.5*2" satisfies the rule that the last one must be 1. Empty
// pieces between semicolons are skipped, which leaves "0,red;" with one positioned stop, too few
// to be accepted. A colour without a position is valid only as the whole text.
const StopsRow kStopRows[] = {
    {"", "", nullptr},
    {"red", "FFFF0000", nullptr},
    {"0,red;1,blue", "0.000000,FFFF0000;1.000000,FF0000FF", nullptr},
    {"0,red;0.5,white;1,blue", "0.000000,FFFF0000;0.500000,FFFFFFFF;1.000000,FF0000FF", nullptr},
    {";0,red;;1,blue;", "0.000000,FFFF0000;1.000000,FF0000FF", nullptr},
    {"0,red;0.5*2,blue", "0.000000,FFFF0000;1.000000,FF0000FF", nullptr},
    {"0,red;1.5,green;1,blue", "0.000000,FFFF0000;1.500000,FF008000;1.000000,FF0000FF", nullptr},
    {"0.1,red;1,blue", nullptr,
     "gradient-color attribute malformed. You must define at least 2 positions & colors. First "
     "position must be 0.0 and last one must be 1.0."},
    {"0,red;", nullptr, "gradient-color attribute malformed..."},
    {"0,red;1/0,blue", nullptr, "gradient-color attribute malformed..."},
    {"0,red;1 blue", nullptr,
     "Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\""},
    {"nocolour", nullptr, "Attribute color malformed nocolour"},
};

class GradientStopsTest : public ::testing::TestWithParam<StopsRow>
{
};

TEST_P(GradientStopsTest, ParsesAndWritesBack)
{
    const StopsRow& row = GetParam();
    if (row.mExpectedText != nullptr)
    {
        EXPECT_EQ(GradientColoursToText(ParseGradientAttribute(row.mText, nullptr)),
                  row.mExpectedText);
        return;
    }
    // MessageOf returns "<no exception>" when parsing succeeds, so a row that should fail but
    // doesn't is caught by the comparison below.
    const std::string message = MessageOf([&] { ParseGradientAttribute(row.mText, nullptr); });
    std::string expected = row.mError;
    if (expected.ends_with("..."))
    {
        expected.resize(expected.size() - 3);
    }
    EXPECT_EQ(message.substr(0, expected.size()), expected) << row.mText;
}

INSTANTIATE_TEST_SUITE_P(Rows, GradientStopsTest, ::testing::ValuesIn(kStopRows));

// Wraps the attributes in a single element and reads them into a default Gradient, so whatever the
// text leaves out keeps its default. Exceptions pass through to the caller, which lets MessageOf
// wrap this call.
Gradient ReadGradient(const std::string& attributes, const DeclarativeUI::BasicShared& context)
{
    // The document must stay alive during the read, since the node passed on belongs to it.
    auto document = ParseXmlString("<e " + attributes + "/>");
    Gradient gradient;
    gradient.ReadAttributes(document->mFirstNode, nullptr, context, "knob", "");
    return gradient;
}
} // namespace

TEST(GradientTest, DirectionsAndTheirText)
{
    EXPECT_EQ(Gradient::Default().DirectionToText(), "0.000000,0.000000,0.000000,1.000000");
    // The four numbers are x0, y0, x1, y1 as fractions of the area, so "down" runs from (0, 0) to
    // (0, 1) and "up" swaps the two ends.
    EXPECT_EQ(ParseGradientDirection("down", "k"), (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(ParseGradientDirection("0,0,0,1", "k"), ParseGradientDirection("down", "k"));
    EXPECT_EQ(ParseGradientDirection("up", "k"), (std::array<float, 4>{0, 1, 0, 0}));
    EXPECT_EQ(ParseGradientDirection("left", "k"), (std::array<float, 4>{1, 0, 0, 0}));
    // Each coordinate may be an expression: 1/2+0.5 gives 1.
    EXPECT_EQ(ParseGradientDirection("0.5,0.5,1/2+0.5,0.5", "k"),
              (std::array<float, 4>{0.5f, 0.5f, 1, 0.5f}));
    // Direction words are case-sensitive. "Down" is taken as coordinates and fails for want of
    // four of them, like the three numbers below.
    EXPECT_EQ(MessageOf([] { ParseGradientDirection("Down", "knob"); }),
              "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for "
              "component knob");
    EXPECT_EQ(MessageOf([] { ParseGradientDirection("0,0,1", "knob"); }),
              "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for "
              "component knob");
    EXPECT_EQ(MessageOf([] { ParseGradientDirection("0,0,1,1x", ""); }).substr(0, 37),
              "Unknown character or missing operator");
    // Four coordinates are present, but 1/0 has no usable value and gets an error of its own.
    EXPECT_EQ(MessageOf([] { ParseGradientDirection("0,0,1,1/0", "k"); }).substr(0, 43),
              "[Gradient] GradientDirection coordinates mu");
}

TEST(GradientTest, ReadsKindsAndSwitches)
{
    DeclarativeUI::BasicShared context;
    context.AddDoubleConstant("HALF", 0.5, false);
    EXPECT_EQ(ReadGradient(R"(gradient-type="radial")", context).mType, 1);
    EXPECT_EQ(ReadGradient(R"(gradient-type="angular")", context).mType, 2);
    EXPECT_EQ(ReadGradient(R"(radial-gradient="true")", context).mType, 1);
    // An explicit gradient-type wins over radial-gradient, while an empty one counts as not given,
    // so the next line falls back to the switch.
    EXPECT_EQ(ReadGradient(R"(gradient-type="linear" radial-gradient="true")", context).mType, 0);
    EXPECT_EQ(ReadGradient(R"(gradient-type="" radial-gradient="1")", context).mType, 1);
    EXPECT_EQ(MessageOf([&] { ReadGradient(R"(gradient-type="Radial")", context); }),
              "Unknown gradient-type value. Authorized values are: linear, radial & angular.");
    EXPECT_EQ(ReadGradient(R"(gradient-size="HALF")", context).mSize, 0.5f);
    // HALF*2 evaluates to 1, which the last stop needs.
    EXPECT_EQ(ReadGradient(R"(gradient-color="0,red;HALF*2,blue")", context).mStops.size(), 2u);

    // With syntax version 2 constants are written as ${NAME}. A colour constant and a string
    // constant holding a colour name both work as a stop's colour.
    DeclarativeUI::BasicShared braced;
    braced.SetSyntaxVersion(2);
    braced.AddColorConstant("ACCENT", 0xFF123456u, false);
    braced.AddStringConstant("END", "blue", false);
    const Gradient constants = ReadGradient(R"(gradient-color="0,${ACCENT};1,${END}")", braced);
    EXPECT_EQ(GradientColoursToText(constants.mStops), "0.000000,FF123456;1.000000,FF0000FF");

    // Node a carries one gradient attribute and node b none, so reading gives a gradient for a and
    // an empty optional for b.
    auto document = ParseXmlString(R"(<root><a mirror-gradient="true"/><b title="x"/></root>)");
    const auto mirrored =
        Gradient::ReadFromXML(document->mFirstNode->first_node("a"), nullptr, context, "");
    ASSERT_TRUE(mirrored.has_value());
    Gradient expected;
    expected.mMirror = true;
    EXPECT_FALSE(mirrored->Differs(expected));
    EXPECT_FALSE(
        Gradient::ReadFromXML(document->mFirstNode->first_node("b"), nullptr, context, ""));
    // Attributes on either node are enough: b has none, but a has mirror-gradient.
    EXPECT_TRUE(HasGradientAttributes(document->mFirstNode->first_node("b"),
                                      document->mFirstNode->first_node("a"), ""));
}

TEST(GradientTest, DiffersComparesALoneStopByColour)
{
    Gradient a;
    // A single stop has nothing to blend with along the line, so the positions 0.3 and 1.0 make no
    // difference; only the colour does.
    a.mStops = {{0.3f, juce::Colours::red}};
    Gradient b;
    b.mStops = {{1.0f, juce::Colours::red}};
    EXPECT_FALSE(a.Differs(b));
    b.mStops[0].mColour = juce::Colours::blue;
    EXPECT_TRUE(a.Differs(b));
    Gradient none;
    Gradient two;
    two.mStops = ParseGradientAttribute("0,red;1,blue", nullptr);
    EXPECT_TRUE(none.Differs(two));
    Gradient sized;
    sized.mSize = 0.5f;
    EXPECT_TRUE(none.Differs(sized));
}

TEST(GradientTest, PointsAndStopsOfTheFill)
{
    // With a side of 100, a coordinate in the fill is the gradient's fraction times 100.
    const juce::Rectangle<float> area(0, 0, 100, 100);
    Gradient half;
    // A smaller size pulls the start towards the fixed end: the default line from y = 0 to 100
    // keeps half its length and starts at 50.
    half.mSize = 0.5f;
    const ColourGradientFill sized = half.ToColourGradient(area, juce::Colours::red);
    EXPECT_EQ(sized.mGradient.point1, juce::Point<float>(0, 50));
    EXPECT_EQ(sized.mGradient.point2, juce::Point<float>(0, 100));

    // Mirroring extends the line beyond its start by the same length. From y = 50 to 100 it
    // becomes 0 to 100, with the first stop in the middle and the last one at both ends.
    Gradient mirror;
    mirror.mMirror = true;
    mirror.mY0 = 0.5f;
    mirror.mStops = ParseGradientAttribute("0,red;1,blue", nullptr);
    const ColourGradientFill mirrored = mirror.ToColourGradient(area, juce::Colours::black);
    EXPECT_EQ(mirrored.mGradient.point1, juce::Point<float>(0, 0));
    EXPECT_EQ(mirrored.mGradient.point2, juce::Point<float>(0, 100));
    EXPECT_EQ(mirrored.mGradient.getColourAtPosition(0.5), juce::Colours::red);
    EXPECT_EQ(mirrored.mGradient.getColourAtPosition(0.0), juce::Colours::blue);
    EXPECT_EQ(mirrored.mGradient.getColourAtPosition(1.0), juce::Colours::blue);

    // Without stops the base colour's brightness runs from 0.9 to 1.1 times its value.
    const juce::Colour base = juce::Colour::fromHSV(0.3f, 0.5f, 0.5f, 1.0f);
    const ColourGradientFill shaded = Gradient().ToColourGradient(area, base);
    EXPECT_NEAR(shaded.mGradient.getColour(0).getBrightness(), 0.45f, 0.01f);
    EXPECT_NEAR(shaded.mGradient.getColour(1).getBrightness(), 0.55f, 0.01f);
    // White already has brightness 1, so 1.1 times that is capped and the colour stays white.
    const ColourGradientFill bright = Gradient().ToColourGradient(area, juce::Colours::white);
    EXPECT_EQ(bright.mGradient.getColour(1), juce::Colours::white);

    // One stop alone supplies the end colour; the base colour becomes the start.
    Gradient single;
    single.mStops = {{1.0f, juce::Colours::blue}};
    const ColourGradientFill toBlue = single.ToColourGradient(area, juce::Colours::red);
    EXPECT_EQ(toBlue.mGradient.getColour(0), juce::Colours::red);
    EXPECT_EQ(toBlue.mGradient.getColour(1), juce::Colours::blue);
    EXPECT_EQ(toBlue.mKind, GradientType::Linear);
}

TEST(GradientTest, AttributeSettersChangeOnlyTheHoldersOwnCopy)
{
    // Counts repaint requests. The handler is declared before the drawables and so outlives the
    // parent that holds its address.
    struct CountingHandler : IDrawable::RepaintHandler
    {
        void RequestRepaint(IDrawable&) override { ++mRequests; }

        int mRequests = 0;
    } handler;

    FilledDrawable parent;
    parent.SetRepaintHandler(&handler);
    parent.GetGradientForChange().mStops = ParseGradientAttribute("0,red;1,blue", nullptr);
    FilledDrawable child;
    // Until it has a gradient of its own, the child reports the parent's values.
    child.SetParentDrawable(&parent);
    EXPECT_FALSE(child.HasOwnGradient());
    EXPECT_EQ(child.GetAttribute("gradient-color").ToString(),
              "0.000000,FFFF0000;1.000000,FF0000FF");

    // The first write gives the child its own copy of the parent's gradient and changes the size
    // there, so the stops carry over and the parent keeps size 1.
    child.SetAttribute("gradient-size", AttributeValue(0.5));
    EXPECT_TRUE(child.HasOwnGradient());
    EXPECT_EQ(child.GetGradient().mSize, 0.5f);
    EXPECT_EQ(child.GetGradient().mStops.size(), 2u) << "copied from the parent first";
    EXPECT_EQ(parent.GetGradient().mSize, 1.0f);
    // The handler sits on the parent, and a change to the child's own copy must not ask the parent
    // to repaint.
    EXPECT_EQ(handler.mRequests, 0);

    child.SetAttribute("gradient-direction", AttributeValue("right"));
    EXPECT_EQ(child.GetAttribute("gradient-direction").ToString(),
              "0.000000,0.000000,1.000000,0.000000");
    // Two coordinates instead of four throw before anything is stored, so x1 keeps the 1 set by
    // "right".
    EXPECT_THROW(child.SetAttribute("gradient-direction", AttributeValue("0,1")), CException);
    EXPECT_EQ(child.GetGradient().mX1, 1.0f) << "a refused text changes nothing";
    // A lone colour replaces the whole list, here both copied stops.
    child.SetAttribute("gradient-color", AttributeValue("green"));
    EXPECT_EQ(child.GetAttribute("gradient-color").ToString(), "FF008000");
    child.SetAttribute("gradient-type", AttributeValue(2));
    child.SetAttribute("mirror-gradient", AttributeValue(true));
    EXPECT_EQ(child.GetGradient().mType, 2);
    EXPECT_TRUE(child.GetGradient().mMirror);
    EXPECT_EQ(parent.GetGradient().mType, 0);
}
