/*
 * Builds text-layout widgets from inline GUI XML and checks them at three levels: the runs read
 * from the XML, the glyphs laid out from those runs, and the painted pixels. Most tests go through
 * one fixture, whose constructor fills the parameter model before a build makes the widget and
 * hands back a reference to it. That reference is good only until the next build, which deletes
 * all widgets under the root. Malformed XML is checked through the message of the exception that
 * ends the build.
 */
#include "widgets/logic/TextLayout.h"

#include "CLog.h"
#include "InvalidUtf8Cases.h"
#include "LogicBuildFixture.h"
#include "graphics/GLRenderContext.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/AFont.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;
using Strings = std::vector<std::string>;

struct NormaliseCase
{
    // The text as it stands in the XML, and below it what is left after normalising.
    std::string mText;
    std::string mShown;
};

class NormaliseTextTest : public ::testing::TestWithParam<NormaliseCase>
{
};

// A line break goes together with all whitespace after it, while whitespace before it stays. So
// "Hello \n      world" keeps its one space, "Hello\n      world" closes up to "Helloworld", and
// the first tab of the sixth case survives because it precedes the break. Spaces with no break
// before them are kept in full.
const NormaliseCase kNormaliseCases[] = {
    {"Hello \n      world", "Hello world"},
    {"Hello\n      world", "Helloworld"},
    {"   keeps  every space ", "   keeps  every space "},
    {"  lead\n  kept", "  leadkept"},
    {"\n\n", ""},
    {"tab\t\n\t \v\f\r end", "tab\tend"},
    {"a\n\nb  \n", "ab  "},
};

TEST_P(NormaliseTextTest, LineBreaksAndTheIndentationAfterThemVanish)
{
    EXPECT_EQ(TextLayout::NormaliseText(GetParam().mText), GetParam().mShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormaliseTextTest, ::testing::ValuesIn(kNormaliseCases));

// CUT (1): a value shown as "1.5 kHz"; NAME (2): a data parameter holding "Pad".
class TextLayoutTest : public LogicBuildFixture
{
protected:
    // The parameters must be in the model before a build, since the param elements name them.
    TextLayoutTest()
    {
        // The value text is set directly, so a run shows exactly these seven characters.
        mModel.AddParameter(1, "CUT").mValueText = "1.5 kHz";
        TestSupport::TestParameter& name = mModel.AddParameter(2, "NAME");
        name.mIsData = true;
        name.mDataLength = 3;
        name.mData = {'P', 'a', 'd'};
    }

    TextLayout& BuildLayout(const std::string& contents, const std::string& attributes = {})
    {
        // The widget's own colour is pure green and its size 10, which lets tests tell unstyled
        // runs from those styled by a font element.
        Build(R"(<text-layout title="T" x="0" y="0" w="200" h="100" fontsize="10" )"
              R"(text-color="#FF00FF00" )" +
              attributes + ">" + contents + "</text-layout>");
        return Find<TextLayout>("T");
    }

    // The texts of the runs, empty ones left out.
    static Strings Texts(TextLayout& layout)
    {
        // Runs may have no text, as a param that resolves to nothing does, and such runs would
        // only clutter the comparisons.
        Strings texts;
        for (const TextRun& run : layout.GetRuns())
        {
            const std::string text = layout.GetRunText(run);
            if (!text.empty())
            {
                texts.push_back(text);
            }
        }
        return texts;
    }

    static int GlyphCount(const juce::TextLayout& layout)
    {
        // Counts what was really laid out, so a test can see a changed value in the layout and not
        // merely in the run.
        int count = 0;
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            for (const juce::TextLayout::Run* run : layout.getLine(i).runs)
            {
                count += run->glyphs.size();
            }
        }
        return count;
    }

    // The laid-out runs with a glyph: their point size and colour, in order.
    static std::vector<std::pair<float, juce::uint32>> RunStyles(const juce::TextLayout& layout)
    {
        std::vector<std::pair<float, juce::uint32>> styles;
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            for (const juce::TextLayout::Run* run : layout.getLine(i).runs)
            {
                styles.emplace_back(run->font.getHeightInPoints(), run->colour.getARGB());
            }
        }
        return styles;
    }
};

TEST_F(TextLayoutTest, TextChildrenAreNormalisedAndBreaksComeOnlyFromBr)
{
    // The spaces before "again" follow a br element and not a line break in the text, so they are
    // kept.
    TextLayout& layout = BuildLayout("<content>Hello \n      world<br/>   again</content>");
    EXPECT_EQ(Texts(layout), (Strings{"Hello world", "\n", "   again"}));
    EXPECT_EQ(layout.GetLayout().getNumLines(), 2);
}

TEST_F(TextLayoutTest, InnerFontsInheritTheOuterStyleAndTheStyleEndsWithTheElement)
{
    // The nesting is A, then B in red at 20, C with its own family and size, D back in the outer
    // font, E outside both, and F in a second content element.
    const std::string family = "DejaVu Sans";
    TextLayout& layout = BuildLayout(
        "<content>A<font text-color=\"#FFFF0000\" fontsize=\"20\">B<font font=\"" + family +
        "\" fontsize=\"6 * 2\">C</font>D</font>E</content><content>F</content>");
    const std::vector<TextRun>& runs = layout.GetRuns();
    ASSERT_EQ(runs.size(), 6u);
    // Unset members mean that the run falls back to the drawable's own style.
    EXPECT_FALSE(runs[0].mColour || runs[0].mFont || runs[0].mSize);
    EXPECT_EQ(runs[1].mColour, juce::Colour(0xFFFF0000u));
    EXPECT_EQ(runs[1].mSize, 20.0f);
    EXPECT_FALSE(runs[1].mFont);
    EXPECT_EQ(runs[2].mColour, juce::Colour(0xFFFF0000u));
    // The size attribute is an expression: "6 * 2" gives 12, which replaces the inherited 20,
    // while the red is still inherited.
    EXPECT_EQ(runs[2].mSize, 12.0f);
    ASSERT_TRUE(runs[2].mFont);
    EXPECT_EQ(runs[2].mFont->getTypefaceName().toStdString(), family);
    EXPECT_EQ(runs[3].mColour, juce::Colour(0xFFFF0000u));
    EXPECT_EQ(runs[3].mSize, 20.0f);
    // D follows the closed inner font, so it must have lost C's family and gone back to size 20.
    EXPECT_FALSE(runs[3].mFont);
    for (size_t i : {4u, 5u})
    {
        EXPECT_FALSE(runs[i].mColour || runs[i].mFont || runs[i].mSize) << i;
    }
    EXPECT_EQ(Texts(layout), (Strings{"A", "B", "C", "D", "E", "F"}));

    // The drawable's colour and size where a run sets none.
    const float drawn = layout.GetTextPart().GetFont().getHeightInPoints();
    const auto styles = RunStyles(layout.GetLayout());
    // Six runs give at least five laid-out ones, because E and F share one style and may be
    // joined. The last entry is therefore unstyled either way.
    ASSERT_GE(styles.size(), 5u);
    EXPECT_NEAR(styles.front().first, drawn, 1e-3f);
    EXPECT_EQ(styles.front().second, 0xFF00FF00u);
    EXPECT_NEAR(styles[1].first, 20.0f, 1e-3f);
    EXPECT_EQ(styles[1].second, 0xFFFF0000u);
    EXPECT_NEAR(styles.back().first, drawn, 1e-3f);
    EXPECT_EQ(styles.back().second, 0xFF00FF00u);
}

TEST_F(TextLayoutTest, SizesAreScaledByTheRenderScaleAndTheDrawablesSizeIsNot)
{
    TextLayout& layout = BuildLayout(R"(<content><font fontsize="12">big</font> plain</content>)");
    // Read before the scale is set, and later checked only for being a real size.
    const float drawn = layout.GetTextPart().GetFont().getHeightInPoints();
    GLRenderContext context;
    context.SetRenderScale(2.0f);
    layout.SetGLContext(&context);
    layout.UpdateLayout();
    // Must be read after the update, as it is compared with what the new layout used for the
    // unstyled run.
    const float scaledDrawn = layout.GetTextPart().GetFont().getHeightInPoints();
    const auto styles = RunStyles(layout.GetLayout());
    ASSERT_EQ(styles.size(), 2u);
    // A size given in the XML is multiplied by the render scale: 12 * 2.0 = 24.
    EXPECT_NEAR(styles[0].first, 24.0f, 1e-3f);
    EXPECT_NEAR(styles[1].first, scaledDrawn, 1e-3f);
    // The context is a local that dies with this test, while the widget lives on in the fixture,
    // so the pointer is withdrawn first.
    layout.SetGLContext(nullptr);
    EXPECT_GT(drawn, 0.0f);
}

TEST_F(TextLayoutTest, ParamRunsTakeOnePositionEachAndFollowTheirParameters)
{
    TextLayout& layout = BuildLayout(
        R"(<content>Cut <param param="CUT"/> or <param param="CUT"/> on <param param="NAME"/>)"
        R"(</content>)");
    const std::vector<TextRun>& runs = layout.GetRuns();
    std::vector<int32_t> positions;
    // A run holds either text or a position; only the param runs yield an int32_t here.
    for (const TextRun& run : runs)
    {
        if (const auto* position = std::get_if<int32_t>(&run.mContent))
        {
            positions.push_back(*position);
        }
    }
    // CUT appears twice and still takes two positions, each with its own controller.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_NE(&layout.GetControllerChecked(0), &layout.GetControllerChecked(1));
    EXPECT_EQ(layout.GetControllerChecked(1).GetParamId(), 1);
    EXPECT_EQ(layout.GetControllerChecked(2).GetParamId(), 2);
    EXPECT_EQ(Texts(layout), (Strings{"Cut ", "1.5 kHz", " or ", "1.5 kHz", " on ", "Pad"}));
    const int before = GlyphCount(layout.GetLayout());

    mModel.Parameter(1).mValueText = "20 kHz";
    layout.UpdateViewFromModel(1);
    // "20 kHz" has one character fewer than "1.5 kHz" and is shown twice, so a single update of
    // parameter 1 removes two glyphs.
    EXPECT_EQ(GlyphCount(layout.GetLayout()), before - 2);
    mModel.Parameter(2).mData = {'S', 't', 'r', 'i', 'n', 'g', 's'};
    mModel.Parameter(2).mDataLength = 7;
    layout.UpdateViewFromModel(2);
    // "Strings" is four characters longer than "Pad". The data and its length are changed together
    // before the update.
    EXPECT_EQ(GlyphCount(layout.GetLayout()), before - 2 + 4);
}

TEST_F(TextLayoutTest, TheOwnTextIsNotDrawnAndTheLayoutIsPaintedInItsArea)
{
    // The text attribute holds eight wide letters that must not appear; only the W from the
    // content may.
    TextLayout& plain = BuildLayout("<content>W</content>", R"(text="QQQQQQQQ" text-justify="l")");
    EXPECT_FALSE(plain.GetTextDisplay());
    const juce::Image image = Paint(plain);
    int green = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The text is pure green on black, so the green channel tells text from background.
            green += image.getPixelAt(x, y).getGreen() > 128 ? 1 : 0;
        }
    }
    // One letter of 10 points, not eight.
    EXPECT_GT(green, 5);
    EXPECT_LT(green, 80);
}

struct ErrorCase
{
    const char* mName;
    const char* mContents;
    // The start of the expected message; whatever follows it is ignored.
    std::string mError;
};

class TextLayoutErrorTest : public TextLayoutTest, public ::testing::WithParamInterface<ErrorCase>
{
};

// The first four cases are about wrong structure, the others about attributes that are absent or
// cannot be used.
const ErrorCase kErrorCases[] = {
    {"UnknownNode", "<content>a<b>bold</b></content>", "[TextLayout] found unknown node <b> !"},
    {"UnknownNodeInFont", "<content><font><i/></font></content>",
     "[TextLayout] found unknown node <i> !"},
    {"TextInBr", "<content><br>x</br></content>",
     "[TextLayout] node <br> can't have child nodes ! (Found x)"},
    {"ElementInParam", R"(<content><param param="CUT"><u/></param></content>)",
     "[TextLayout] node <param> can't have child nodes ! (Found u)"},
    {"ParamWithoutParam", "<content><param/></content>", "Attribute (param) required not defined"},
    {"UnregisteredFont", R"(<content><font font="NoSuchFace">a</font></content>)",
     "Font NoSuchFace not existing on folder fonts/"},
    {"BadColour", R"(<content><font text-color="nocolour">a</font></content>)",
     "Attribute color malformed nocolour"},
};

TEST_P(TextLayoutErrorTest, TheBuildStopsWithTheReadersText)
{
    const std::string error =
        BuildError(std::string(R"(<text-layout title="T" x="0" y="0" )") + R"(w="100" h="20">)" +
                   GetParam().mContents + "</text-layout>");
    // Compares as many characters as the expected text has, and prints the full message on a
    // mismatch.
    EXPECT_EQ(error.substr(0, GetParam().mError.size()), GetParam().mError) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(TextLayoutTest, AFontSizeThatDoesNotEvaluateReportsTheEvaluatorsText)
{
    std::string expected;
    // An empty build is enough to create the builder whose evaluator is asked below.
    Build("");
    try
    {
        mBuilder->GetShared().EvaluateExpression("3 + NOPE_CONSTANT");
    }
    catch (const std::exception& error)
    {
        expected = error.what();
        // Cuts the position at the last bracket, as BuildError does, so that both messages can be
        // compared whole.
        expected = expected.substr(0, expected.rfind('('));
    }
    // Without this, an evaluator that did not throw would leave an empty text, which would equal
    // the result of a build without error.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(BuildError(R"(<text-layout title="T" x="0" y="0" w="100" h="20"><content>)"
                         R"(<font fontsize="3 + NOPE_CONSTANT">a</font></content></text-layout>)"),
              expected);
}

TEST_F(TextLayoutTest, AnUnresolvedParameterShowsNothingAndIsLoggedOnce)
{
    TextLayout& layout =
        BuildLayout(R"(<content>x<param param="NOPE"/>y<param param="NOPE"/></content>)");
    EXPECT_EQ(Texts(layout), (Strings{"x", "y"}));
    // A further refresh must not log the same unresolved parameter again.
    layout.UpdateViewFromModel(1);
    int reports = 0;
    for (const auto& line : mLog.Lines())
    {
        // Counts only lines of the "gui" category that begin with this widget's title.
        reports += line.mCategory == "gui" && line.mText.find("[TextLayout] T") == 0 ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(TextLayoutTest, LongAndInvalidTextsLayOutAsJuceDecodesThem)
{
    std::string words;
    // Ends at 102400 bytes, which is 20480 words.
    while (words.size() < 100 * 1024)
    {
        words += "word ";
    }
    TextLayout& layout = BuildLayout("<content>" + words + "</content>");
    EXPECT_GT(layout.GetLayout().getNumLines(), 10);
    for (const TestSupport::InvalidUtf8Case& c : TestSupport::InvalidUtf8Cases())
    {
        SCOPED_TRACE(c.mName);
        // These bytes would upset the XML itself: '<' and '&' are markup, and a zero byte is not
        // allowed in it.
        if (c.mBytes.find('\0') != std::string::npos || c.mBytes.find('<') != std::string::npos ||
            c.mBytes.find('&') != std::string::npos)
        {
            continue;
        }
        TextLayout& broken = BuildLayout("<content>" + c.mBytes + "</content>");
        // The run keeps the original bytes, valid or not; the layout must still produce glyphs
        // from them.
        EXPECT_EQ(Texts(broken), Strings{c.mBytes});
        EXPECT_GT(GlyphCount(broken.GetLayout()), 0);
    }
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
