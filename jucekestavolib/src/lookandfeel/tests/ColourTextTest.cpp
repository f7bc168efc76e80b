/*
 * Checks how a text becomes a colour: hex digits, colour names, constants, a constant with an
 * alpha percentage, and blends that may nest. A table of rows runs through one parameterised test
 * with a fixed set of constants, and separate tests cover precedence, XML attributes, size limits
 * and the splitting of a blend. The last two tests turn to AColour, the shared table of named
 * colours, and to the swatch images it draws from a colour text. Errors are compared by their
 * message, so a change of wording in the parser shows up here.
 */
#include "lookandfeel/ColourText.h"

#include "GraphicsTestSupport.h"
#include "LogCapture.h"
#include "lookandfeel/AColour.h"

#include <gtest/gtest.h>
#include <regex>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
struct ColourRow
{
    const char* mText;
    uint32_t mExpected; // used when mError is null
    const char* mError; // the message, or its beginning when it ends with "..."
};

// GoogleTest builds a new fixture for each row, so no row sees a context that another row has
// changed.
class ColourTextTest : public ::testing::TestWithParam<ColourRow>
{
protected:
    // The string constants hold colour texts themselves: HEX a literal, ALPHA a constant's name
    // with an alpha, NAME a bare constant's name. The rows use them to show what is still resolved
    // after a substitution and what is not.
    ColourTextTest()
    {
        mContext.SetSyntaxVersion(2);
        mContext.AddColorConstant("C", 0xFF112233u, false);
        mContext.AddColorConstant("HALF", 0x80445566u, false);
        mContext.AddStringConstant("HEX", "#FF0000FF", false);
        mContext.AddStringConstant("ALPHA", "C/50", false);
        mContext.AddStringConstant("NAME", "C", false);
    }

    DeclarativeUI::BasicShared mContext;
};

// Computed with JUCE's own blend, so the expected value carries the same rounding as
// interpolatedWith. It must stand above kRows: these values are set at run time in order of
// declaration, and a table placed earlier would copy zeros.
const uint32_t kMidGrey =
    juce::Colours::black.interpolatedWith(juce::Colours::white, 0.5f).getARGB();
// The inner blend comes first and a quarter of red is then mixed into its result, as in the row
// mix(mix(black,white,0.5),red,0.25).
const uint32_t kNested = juce::Colours::black.interpolatedWith(juce::Colours::white, 0.5f)
                             .interpolatedWith(juce::Colours::red, 0.25f)
                             .getARGB();

// The alpha after the slash is a percentage that scales the constant's own alpha: C/50 turns 0xFF
// into 0x80, and HALF/50 turns 0x80 into 0x40. It is held within 0 to 100, so C/150 keeps 0xFF and
// C/-5 gives 0. The slash must stand in the text before substitution: ${NAME}/50 works, while
// ${ALPHA}, which expands to C/50, is malformed. Red is accepted in another case or with spaces
// around it, white only exactly as written. Blend amounts are held within 0 to 1.
const ColourRow kRows[] = {
    {"#80112233", 0x80112233u, nullptr},
    {"112233", 0xFF112233u, nullptr},
    {"0x112233", 0xFF112233u, nullptr},
    {"0X80112233", 0x80112233u, nullptr},
    {"#123", 0, "Attribute color malformed #123"},
    {"#GG1122", 0, "Attribute color malformed #GG1122"},
    {"white", 0xFFFFFFFFu, nullptr},
    {"White", 0, "Attribute color malformed White"},
    {" white", 0, "Attribute color malformed  white"},
    {"Red", 0xFFFF0000u, nullptr},
    {" red ", 0xFFFF0000u, nullptr},
    {"C", 0xFF112233u, nullptr},
    {"{C}", 0xFF112233u, nullptr},
    {"${C}", 0xFF112233u, nullptr},
    {"${NAME}", 0xFF112233u, nullptr},
    {"${HEX}", 0xFF0000FFu, nullptr},
    {"${ALPHA}", 0, "Attribute color malformed C/50"},
    {"${NOPE}", 0, "In string \"${NOPE}\", constant not found: NOPE"},
    {"C/50", 0x80112233u, nullptr},
    {"HALF/50", 0x40445566u, nullptr},
    {"C/150", 0xFF112233u, nullptr},
    {"C/-5", 0x00112233u, nullptr},
    {"${NAME}/50", 0x80112233u, nullptr},
    {"white/50", 0, "white is not a valid color constant name."},
    {"C/50/2", 0,
     "Attribute color malformed C/50/2. Expecting color formated as COLOR_NAME/alpha_value."},
    {"/50", 0,
     "Attribute color malformed /50. Expecting color formated as COLOR_NAME/alpha_value."},
    {"C/half", 0,
     "Attribute color malformed C/half. Expecting color formated as COLOR_NAME/alpha_value."},
    {"mix(black,white,0.5)", kMidGrey, nullptr},
    {"mix(black,white,2)", 0xFFFFFFFFu, nullptr},
    {"mix(black,white,-1)", 0xFF000000u, nullptr},
    {"mix(black,white,+.5)", kMidGrey, nullptr},
    {"mix(mix(black,white,0.5),red,0.25)", kNested, nullptr},
    {"mix(black,white)", 0,
     "Attribute color malformed mix(black,white). Expecting color formated as "
     "mix(colorA,colorB,amountOfB)."},
    {"mix(black,white,5.)", 0, "Attribute color malformed mix(black,white,5.)..."},
    {"mix(black,white,half)", 0, "Attribute color malformed mix(black,white,half)..."},
    {"remix", 0, "Attribute color malformed remix. Expecting color formated as mix(..."},
    {"mix(red,mix(black,white,0.5),0.5)", 0, "Attribute color malformed red,mix(black,white..."},
    {"", 0, "Attribute color empty"},
};

TEST_P(ColourTextTest, ParsesOrNamesTheProblem)
{
    const ColourRow& row = GetParam();
    if (row.mError == nullptr)
    {
        juce::Colour colour;
        EXPECT_NO_THROW(colour = ParseColourValue(mContext, row.mText)) << row.mText;
        EXPECT_EQ(colour.getARGB(), row.mExpected) << row.mText;
        return;
    }
    const std::string message = MessageOf([&] { ParseColourValue(mContext, row.mText); });
    std::string expected = row.mError;
    // The dots belong to the table, not to the message: they are cut off and only the beginning is
    // compared, which keeps the long messages out of the rows.
    if (expected.ends_with("..."))
    {
        expected.resize(expected.size() - 3);
        EXPECT_EQ(message.substr(0, expected.size()), expected) << row.mText;
    }
    else
    {
        EXPECT_EQ(message, expected) << row.mText;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ColourTextTest, ::testing::ValuesIn(kRows));
} // namespace

TEST(ColourText, ConstantsWinOverNamesAndPlainSyntaxSubstitutes)
{
    // No syntax version is set here, unlike in the fixture, so the bare word BG is replaced by
    // BASE_BG, which is then found as a colour constant.
    DeclarativeUI::BasicShared context;
    context.AddColorConstant("red", 0xFF00FF00u, false);
    context.AddColorConstant("BASE_BG", 0xFF0000FFu, false);
    context.AddStringConstant("BG", "BASE_BG", false);
    // The constant named red is really green, which tells it apart from JUCE's colour of that
    // name. ParseColourText takes no context and therefore gives the real red below.
    EXPECT_EQ(ParseColourValue(context, "red").getARGB(), 0xFF00FF00u);
    EXPECT_EQ(ParseColourValue(context, "BG").getARGB(), 0xFF0000FFu) << "plain replacement";
    EXPECT_EQ(ParseColourValue(context, "BG/0").getARGB(), 0x000000FFu);
    EXPECT_EQ(ParseColourText("red")->getARGB(), 0xFFFF0000u) << "no constants here";
    // The literal is split because a hex escape takes in every hex digit after it: \xA9d would be
    // read as one escape too large for a char. A text that is not ASCII gives no colour here
    // instead of an exception.
    EXPECT_FALSE(ParseColourText("r\xC3\xA9"
                                 "d"));
    EXPECT_EQ(MessageOf([] { ParseColourTextOrThrow("nope"); }), "Attribute color malformed nope");
}

TEST(ColourText, AttributesAndTheirMessages)
{
    DeclarativeUI::BasicShared context;
    auto document = ParseXmlString(R"(<root><e color="blue"/><s fill="#FF00FF00"/></root>)");
    const XmlNode* e = document->mFirstNode->first_node("e");
    const XmlNode* s = document->mFirstNode->first_node("s");
    // Each attribute stands on one node only, so these two lines show that the second node is
    // searched for what the first lacks. The last argument is put before the error message, and
    // its colon goes away when it is empty.
    EXPECT_EQ(ReadColourAttribute("color", e, s, context, "Knob").getARGB(), 0xFF0000FFu);
    EXPECT_EQ(ReadColourAttribute("fill", e, s, context, "Knob").getARGB(), 0xFF00FF00u);
    EXPECT_EQ(MessageOf([&] { ReadColourAttribute("x", e, s, context, "Knob"); }),
              "Knob: Attribute (x) required not defined");
    EXPECT_EQ(MessageOf([&] { ReadColourAttribute("x", e, s, context, ""); }),
              "Attribute (x) required not defined");
    EXPECT_EQ(ReadColourAttributeOrDefault("x", e, s, juce::Colours::pink, context),
              juce::Colours::pink);
    EXPECT_EQ(MessageOf([&] { ParseColourAttribute(nullptr, context); }),
              "Attribute color empty - should be tested before calling function");
}

TEST(ColourText, HugeOrDeeplyNestedTextsAreRefusedNotRecursed)
{
    DeclarativeUI::BasicShared context;
    std::string nested;
    // The depth comes from the text, so a parser that recursed without a limit could run out of
    // stack here. The answer must be an ordinary error.
    for (int i = 0; i < 5000; ++i)
    {
        nested += "mix(";
    }
    nested += "black";
    for (int i = 0; i < 5000; ++i)
    {
        nested += ",white,0.5)";
    }
    // 25 is the length of the expected phrase; the rest of the message is not compared.
    EXPECT_EQ(MessageOf([&] { ParseColourValue(context, nested); }).substr(0, 25),
              "Attribute color malformed");

    // Here the blend is only one level deep, and the sheer length of a name is what the parser has
    // to cope with.
    const std::string longText = "mix(" + std::string(200000, 'a') + ",b,0.5)";
    EXPECT_EQ(MessageOf([&] { ParseColourValue(context, longText); }).substr(0, 25),
              "Attribute color malformed");

    // 31 levels must still be accepted. An amount of 1 takes the second colour whole, so each
    // level gives white whatever lies inside it, and the innermost black leaves no trace.
    std::string within;
    for (int i = 0; i < 31; ++i)
    {
        within += "mix(";
    }
    within += "black";
    for (int i = 0; i < 31; ++i)
    {
        within += ",white,1)";
    }
    EXPECT_EQ(ParseColourValue(context, within), juce::Colours::white);
}

TEST(ColourText, BlendSplitMatchesTheRegularExpression)
{
    // The first group is greedy, so the colours part at the last comma that still lets the rest
    // match. In mix(a,mix(b,c,1),0) the parts are "a,mix(b,c", "1)" and "0", which is why a blend
    // can nest in the first colour but not in the second. The amount needs a digit after its
    // point, so 5. does not match.
    const std::regex expression(R"(mix\((.*),(.*),([+-]?([0-9]*[.])?[0-9]+)\))");
    // The texts with a line feed or a carriage return must not split, because the dot of this
    // expression matches neither.
    const char* texts[] = {"mix(a,b,0.5)",        "mix(a,b,c,1)", "mix(mix(a,b,0.5),c,0.3)",
                           "mix(a,mix(b,c,1),0)", "mix(,,1)",     "mix(a,b,)",
                           "mix(a,b,.5)",         "mix(a,b,5.)",  "mix(a,b,-0)",
                           "mix(a,b,1))",         "xmix(a,b,1)",  "mix(a,b,1)x",
                           "mix(a\n,b,1)",        "mix(a,b\r,1)", "mix(a,b,1",
                           "mix(a,b,+-1)",        "mix(a;b,1)",   "mix((a,b),(c,d),0.25)",
                           "mix(a,b,1.2.3)",      "mix(a,b, 1)",  "mix()"};
    for (const char* text : texts)
    {
        std::cmatch match;
        const bool matched = std::regex_match(text, match, expression);
        const auto parts = SplitColourBlend(text);
        // An ASSERT, as the lines below read through parts, which must hold a value whenever the
        // expression matched.
        ASSERT_EQ(parts.has_value(), matched) << text;
        if (matched)
        {
            EXPECT_EQ(parts->mFirst, match.str(1)) << text;
            EXPECT_EQ(parts->mSecond, match.str(2)) << text;
            EXPECT_EQ(parts->mAmount, match.str(3)) << text;
        }
    }
}

TEST(AColourTest, NamedColoursAndTheirFallbacks)
{
    // The table is shared by the whole process. Releasing it first brings back the default colours
    // whatever ran before, and the release at the end keeps changes from later tests.
    AColour::ReleaseInstance();
    AColour& colours = AColour::GetInstance();
    EXPECT_EQ(colours.GetColours().size(), 23u);
    EXPECT_EQ(colours.GetColour("popupmenu-bg").getARGB(), 0xFF2E3033u);
    EXPECT_EQ(colours.GetColour("scrollbar-bg").getARGB(), 0x00FFFFFFu);
    {
        TestSupport::LogCapture capture;
        // Reading an unknown name logs an error and gives red, while setting one throws. Neither
        // adds an entry, so the size stays 23.
        EXPECT_EQ(colours.GetColour("nope").getARGB(), 0xFFFF0000u);
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "Colour nope not found."));
    }
    EXPECT_EQ(MessageOf([&] { colours.SetColour("nope", juce::Colours::blue); }),
              "Colour nope not defined.");
    EXPECT_EQ(colours.GetColours().size(), 23u);

    colours.SetColour("window-bg", juce::Colours::blue);
    EXPECT_EQ(colours.GetColour("window-bg"), juce::Colours::blue);
    AColour::ReleaseInstance();
    EXPECT_EQ(AColour::GetInstance().GetColour("window-bg").getARGB(), 0xFF27272Du);
    AColour::ReleaseInstance();
}

TEST(ColourText, SwatchesAreFilledDiscsOrRingsOfTheirColour)
{
    const juce::Colour red(0xFFE41D1Du);
    for (const char* text : {"E41D1D", "#E41D1D", "0xFFE41D1D"})
    {
        SCOPED_TRACE(text);
        const juce::Image disc = AColour::CreateColourImage(text, true);
        ASSERT_EQ(disc.getWidth(), 100);
        ASSERT_EQ(disc.getHeight(), 100);
        // The image is 100 by 100 with its centre at (50, 50). The point (2, 2) is about 68 away,
        // beyond a disc of radius 50. On the ring, (50, 15) lies 35 from the centre and is inked,
        // while (50, 3) lies 47 away and is already outside.
        EXPECT_EQ(disc.getPixelAt(50, 50), red);
        EXPECT_EQ(disc.getPixelAt(2, 2).getAlpha(), 0) << "outside the disc";
        const juce::Image ring = AColour::CreateColourImage(text, false);
        EXPECT_EQ(ring.getPixelAt(50, 50).getAlpha(), 0) << "a ring is hollow";
        EXPECT_EQ(ring.getPixelAt(50, 15), red) << "on the ring";
        EXPECT_EQ(ring.getPixelAt(50, 3).getAlpha(), 0) << "outside the ring";
    }
    EXPECT_EQ(AColour::CreateColourImage("orange", true).getPixelAt(50, 50), juce::Colours::orange);
    for (const char* bad : {"", "E41D", "not a colour"})
    {
        // rfind from position 0 returns 0 only when the message begins with the given text. An
        // empty text is reported as malformed here, whereas ParseColourValue has a message of its
        // own for it.
        EXPECT_EQ(MessageOf([&] { AColour::CreateColourImage(bad, true); })
                      .rfind(std::string("Attribute color malformed ") + bad, 0),
                  0u)
            << bad;
    }
}
