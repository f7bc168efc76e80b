/*
 * Reads text drawables from XML attributes, lays texts out as glyphs and paints them, and checks
 * flags, messages, sizes and line counts. Layout tests use a font from the resources, and bounds
 * taken from its measured width or height make shrinking and cutting happen at known points. The
 * fixture releases the font singleton before and after each test, so no font cached by one test
 * carries over to the next.
 */
#include "graphics/TextDrawable.h"

#include "GraphicsTestSupport.h"
#include "Utils/BasicShared.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/AFont.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <set>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
class TextDrawableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsTest::UseBuiltResources();
        AFont::ReleaseInstance();
    }

    // Runs while mGui still exists, so the fonts go before JUCE shuts down.
    void TearDown() override { AFont::ReleaseInstance(); }

    // Inter from the resources, so measurements do not depend on the machine's fonts.
    static juce::Font Inter() { return AFont::GetInstance().GetFont("Inter-Regular.otf"); }

    void Read(TextDrawable& text, const std::string& attributes)
    {
        const auto document = ParseXmlString("<e " + attributes + "/>");
        text.InitFromXML(document->mFirstNode, nullptr, mContext, "", false);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::BasicShared mContext;
};

std::string Characters(juce::GlyphArrangement& arrangement)
{
    std::string text;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        text += static_cast<char>(arrangement.getGlyph(i).getCharacter());
    }
    return text;
}

std::set<float> Baselines(juce::GlyphArrangement& arrangement)
{
    // Glyphs of one line share their baseline, so the size of the set is the number of lines.
    std::set<float> baselines;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        baselines.insert(arrangement.getGlyph(i).getBaselineY());
    }
    return baselines;
}
} // namespace

TEST_F(TextDrawableTest, JustificationTextsGiveFlagsOrFailWithTheirMessage)
{
    struct Row
    {
        std::string mText;
        int32_t mFlags;
        std::string mMessage;
    };

    const std::string tail = " for drawable d: \"";
    // An empty message marks a row that succeeds. The numbers are JUCE's Justification flags: tl
    // is 1 + 8, and a missing direction is centred, so b is 16 + 4 and c is 4 + 32. A repeated
    // letter counts once, and a decimal or hexadecimal number is taken as it stands (0x21 = 33).
    // More than two letters are refused before they are looked up: top fails for its length, not
    // for the unknown o.
    const Row rows[] = {
        {"c", 36, ""},
        {"cc", 36, ""},
        {"tl", 9, ""},
        {"lt", 9, ""},
        {"br", 18, ""},
        {"J", 96, ""},
        {"0x21", 33, ""},
        {"b", 20, ""},
        {"36", 36, ""},
        {"0", 0, ""},
        {"x", 0, "Unknown justification flag 'x'" + tail + "x\"."},
        {"lr", 0, "2 horizontal flags in justification type" + tail + "lr\"."},
        {"tb", 0, "2 vertical flags in justification type" + tail + "tb\"."},
        {"top", 0, "Bad justification type" + tail + "top\"."},
        {"", 0, "Bad justification type" + tail + "\"."},
        {std::string(5000, 'l'), 0,
         "Bad justification type" + tail + std::string(5000, 'l') + "\"."},
        {"l\xFF", 0, "Unknown justification flag '\xFF'" + tail + "l\xFF\"."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mText.substr(0, 10));
        if (row.mMessage.empty())
        {
            EXPECT_EQ(TextDrawable::GetJustificationFromAttribute(row.mText, "d"), row.mFlags);
        }
        else
        {
            EXPECT_EQ(
                MessageOf([&] { TextDrawable::GetJustificationFromAttribute(row.mText, "d"); }),
                row.mMessage);
        }
    }
}

TEST_F(TextDrawableTest, XmlValuesAreReadInTheirUnitsAndCases)
{
    TextDrawable text;
    // Title case lowers the rest of each word as well, so wORLD becomes World. The XML gives the
    // angle in degrees, the attribute table in radians: 90 becomes pi/2.
    Read(text, R"(text="hello wORLD" text-titlecase="true" text-rotate="90" text-justify="tl"
                  text-multiline="true" text-fitted="false")");
    EXPECT_EQ(text.GetCasedText(), "Hello World");
    EXPECT_FLOAT_EQ(static_cast<float>(text.GetAttribute("text-rotate").ToDouble()),
                    juce::MathConstants<float>::halfPi);
    EXPECT_EQ(text.GetJustification(), 9);
    EXPECT_EQ(text.GetDisplayMode(), TextDrawable::kMultiLine);

    // A case flag that is present but false does not clash with one that is true.
    Read(text, R"(text="Mixed Case" text-uppercase="true" text-lowercase="false")");
    EXPECT_EQ(text.GetCasedText(), "MIXED CASE");
    EXPECT_EQ(text.GetDisplayMode(), TextDrawable::kMultiLine) << "kept when neither is present";
    EXPECT_EQ(text.GetRotation(), 0.0f) << "unset when absent";

    text.SetAttribute("text-rotate", AttributeValue(1.0));
    EXPECT_EQ(text.GetRotation(), 1.0f) << "the table takes radians";
    // The t after the two bytes of the accented letter stays small, because those bytes count as
    // part of a word; the tab ends a word, so abc gets its capital.
    EXPECT_EQ(TextDrawable::ApplyTextCase("\xC3\xA9t\xC3\xA9 \tabc", TextDrawable::kCaseTitle),
              "\xC3\xA9t\xC3\xA9 \tAbc")
        << "bytes beyond ASCII are neither changed nor spaces";
}

TEST_F(TextDrawableTest, ContradictoryXmlFailsKeepingWhatWasReadBefore)
{
    const std::pair<std::string, std::string> rows[] = {
        {R"(text="kept" text-rotate-style="Left")",
         "[TextDrawable] Invalid rotation type attribute: Left"},
        {R"(text="kept" text-multiline="true" text-fitted="true")",
         "[TextDrawable] Attributes text-multiline and text-fitted are exclusive."},
        {R"(text="kept" text-uppercase="true" text-titlecase="1")",
         "[TextDrawable] Attributes text-uppercase and text-lowercase and text-titlecase are "
         "exclusive."},
    };
    for (const auto& [attributes, message] : rows)
    {
        SCOPED_TRACE(attributes);
        TextDrawable text;
        EXPECT_EQ(MessageOf([&] { Read(text, attributes); }), message);
        // The text is stored before the contradictory attributes are refused, and a failed read is
        // not undone: the caller gets the message and a partly changed drawable.
        EXPECT_EQ(text.GetText(), "kept");
    }
}

TEST_F(TextDrawableTest, SingleLineTextShrinksToTheWidthWhenAskedTo)
{
    TextDrawable text;
    text.SetFont(Inter());
    text.SetText("Filter Cutoff");
    text.SetColour(juce::Colours::white);
    const float width = Inter().getStringWidthFloat("Filter Cutoff");
    // Half the measured width forces a factor of 0.5: the height of 14 must come down to 7 once
    // reduction is on, and stays 14 while it is off.
    text.SetBounds({0.0f, 0.0f, width / 2.0f, 30.0f});

    juce::GlyphArrangement kept;
    text.DrawText(kept, text.GetText(), true);
    EXPECT_FLOAT_EQ(kept.getGlyph(0).getBounds().getHeight(), 14.0f);

    text.SetAutoReduceFontSize(true);
    juce::GlyphArrangement reduced;
    text.DrawText(reduced, text.GetText(), true);
    EXPECT_NEAR(reduced.getGlyph(0).getBounds().getHeight(), 7.0f, 0.01f);
    EXPECT_EQ(reduced.getNumGlyphs(), 13) << "the whole text fits";
}

TEST_F(TextDrawableTest, EllipsisEndsAfterTheLastWholeWordThatLeavesRoomForTheDots)
{
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    TextDrawable text;
    text.SetFont(Inter());
    text.SetText(words);
    text.SetDisplayMode(TextDrawable::kMultiLine);
    text.SetEllipsize(true);
    text.SetJustification(juce::Justification::topLeft);
    const float lineHeight = Inter().getHeight();
    // Room for two lines and one pixel to spare against rounding; a third line does not fit, so
    // the text has to be cut.
    text.SetBounds({0.0f, 0.0f, 120.0f, lineHeight * 2.0f + 1.0f});

    juce::GlyphArrangement arrangement;
    text.DrawText(arrangement, words, true);
    const std::string shown = Characters(arrangement);
    ASSERT_GT(shown.size(), 3u);
    ASSERT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    // Spaces are glyphs too, so what is shown before the dots must match the source character by
    // character, and the next source character must be the space after the last whole word.
    EXPECT_EQ(words.substr(0, kept.size()), kept);
    EXPECT_EQ(words[kept.size()], ' ') << "cut after a whole word: " << kept;
    EXPECT_EQ(Baselines(arrangement).size(), 2u);
    EXPECT_LE(arrangement.getGlyph(arrangement.getNumGlyphs() - 1).getRight(), 120.5f);
    EXPECT_NEAR(arrangement.getBoundingBox(0, -1, false).getY(), 0.0f, 0.5f) << "top-justified";
}

TEST_F(TextDrawableTest, FittedTextShrinksUntilItTakesFewEnoughLines)
{
    TextDrawable text;
    text.SetFont(Inter());
    text.SetDisplayMode(TextDrawable::kFitted);
    text.SetFittedMaxLines(2);
    text.SetBounds({0.0f, 0.0f, 100.0f, 100.0f});
    juce::GlyphArrangement arrangement;
    // The explicit breaks make three lines where two are allowed, so the text shrinks although it
    // would fit the area. The narrow range of 7.85 to 8 also catches shrinking that goes on too
    // far.
    text.DrawText(arrangement, "one\ntwo\nthree", true);
    const float height = arrangement.getGlyph(0).getBounds().getHeight();
    EXPECT_LE(height, 8.0f);
    EXPECT_GT(height, 7.85f);
}

TEST_F(TextDrawableTest, GlowAndUnsetSizeFollowTheAreaAndTheRenderScale)
{
    TextDrawable text;
    text.SetColour(juce::Colours::white);
    text.SetBounds({0.0f, 0.0f, 80.0f, 25.0f});
    const juce::DropShadow glow = text.GetGlowShadow();
    EXPECT_EQ(glow.radius, 12);
    EXPECT_EQ(glow.colour.getAlpha(), 26);

    GLRenderContext context;
    context.SetRenderScale(2.0f);
    TextDrawable parent;
    parent.SetGLContext(&context);
    // Only the parent is given the context, so the scale has to be found through it: an unset size
    // gives 14 x 2 = 28.
    text.SetParentDrawable(&parent);
    EXPECT_EQ(text.GetAttribute("text-fontsize").ToDouble(), 28.0);
    EXPECT_EQ(text.GetFont().getHeight(), 28.0f);
}

TEST_F(TextDrawableTest, InvisibleTextsPaintNothing)
{
    struct Row
    {
        const char* mText;
        float mSize;
        juce::Colour mColour;
    };

    const Row rows[] = {
        {"", 14.0f, juce::Colours::white},
        {"Hi", 0.0f, juce::Colours::white},
        {"Hi", 14.0f, juce::Colours::white.withAlpha(uint8_t(0))},
        {"Hi", 14.0f, juce::Colours::white},
    };
    for (const Row& row : rows)
    {
        TextDrawable text;
        text.SetFont(Inter());
        text.SetText(row.mText);
        text.SetFontSize(row.mSize);
        text.SetColour(row.mColour);
        // Glow is on in all rows, so an invisible text must not leave its glow behind either.
        text.SetGlow(true);
        text.SetBounds({0.0f, 0.0f, 40.0f, 20.0f});
        juce::Image image = GraphicsTest::BlankImage(40, 20);
        {
            juce::Graphics g(image);
            text.Draw(g);
        }
        // The expectation comes from IsInvisible(), which ties that query to what Draw() paints.
        // The first three rows each lack one thing, text, size or opacity; the last one lacks
        // none.
        const bool visible = !text.IsInvisible();
        bool painted = false;
        for (int y = 0; y < 20; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                painted = painted || image.getPixelAt(x, y).getAlpha() > 0;
            }
        }
        EXPECT_EQ(painted, visible) << "'" << row.mText << "' " << row.mSize;
    }
}
