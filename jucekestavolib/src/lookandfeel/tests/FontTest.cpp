/*
 * Checks the fonts that AFont hands out by name, whether read from a shipped file or installed on
 * the system, and the letters drawn from a system font when the shipped one lacks them. The
 * fixture releases AFont before and after each test, so counts of log lines and file reads start
 * from nothing. Glyph tests lay a character out at the origin, turn it into a path and probe
 * points of it. JUCE's y axis points down and the baseline is at 0, so ink above the baseline has
 * a negative y.
 */
#include "GraphicsTestSupport.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/FallbackTypeface.h"
#include "lookandfeel/JuceText.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

namespace
{
class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsTest::UseBuiltResources();
        AFont::ReleaseInstance();
    }

    void TearDown() override { AFont::ReleaseInstance(); }

    // As a member it is built before SetUp and destroyed after TearDown, so JUCE is still running
    // when the fonts are released.
    juce::ScopedJuceInitialiser_GUI mGui;
};

// The pen starts at (0, 0), so the path's coordinates are distances from the glyph's origin and
// from the baseline.
juce::Path GlyphOutline(const juce::Font& font, juce::juce_wchar character)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText(font, juce::String::charToString(character), 0.0f, 0.0f);
    juce::Path path;
    arrangement.createPath(path);
    return path;
}
} // namespace

TEST_F(FontTest, AFileFontIsReadOnceAndAnswersToTheNameItWasAskedBy)
{
    TestSupport::LogCapture capture;
    AFont& fonts = AFont::GetInstance();
    const juce::Font first = fonts.GetFont("Inter-Regular.otf");
    const juce::Font second = fonts.GetFont("Inter-Regular.otf");

    // Both messages must appear exactly once for two requests: the second is answered without
    // asking the system or the disk again.
    EXPECT_EQ(capture.Count("Font Inter-Regular.otf not available on the system"), 1u)
        << capture.Dump();
    EXPECT_EQ(capture.Count("[CONF] File found on"), 1u) << "the file is read once";
    EXPECT_EQ(first.getTypefaceName(), second.getTypefaceName());
    // The typeface name comes from inside the file and is not the name that was asked for.
    // GetFontName has to lead back from "Inter" to "Inter-Regular.otf", at another height too; a
    // font that was never requested keeps its own typeface name.
    EXPECT_EQ(first.getTypefaceName(), "Inter");
    EXPECT_EQ(first.getHeight(), 14.0f);
    EXPECT_EQ(fonts.GetFontName(first.withHeight(30.0f)), "Inter-Regular.otf");
    EXPECT_EQ(fonts.GetFontName(juce::Font("Never Asked For", 12.0f, 0)), "Never Asked For");
    EXPECT_FALSE(GlyphOutline(first, 'A').isEmpty()) << "the OpenType outlines are read";
}

TEST_F(FontTest, SystemNamesNeedNoFile)
{
    TestSupport::LogCapture capture;
    AFont& fonts = AFont::GetInstance();
    // DejaVu Sans has to be installed on the machine that runs this test.
    for (const char* name : {"<Sans-Serif>", "<Monospaced>", "DejaVu Sans"})
    {
        const juce::Font font = fonts.GetFont(name);
        EXPECT_EQ(font.getTypefaceName(), name);
        EXPECT_EQ(fonts.GetFontName(font), name);
    }
    EXPECT_FALSE(capture.Contains("not available on the system")) << capture.Dump();
    EXPECT_FALSE(capture.Contains("[CONF] File")) << "no font file is looked up";
}

TEST_F(FontTest, NamesThatAreNeitherInstalledNorShippedThrow)
{
    EXPECT_EQ(MessageOf([] { AFont::GetInstance().GetFont("x.ttf"); }),
              "Font x.ttf not existing on folder fonts/");
}

TEST_F(FontTest, FilesFreeTypeCannotReadThrowNamingTheFile)
{
    TestSupport::TempFolder folder;
    const std::string garbage = folder.Write("fonts/broken.ttf", "this is no font at all");
    const std::string empty = folder.Write("fonts/empty.ttf", "");
    // GetFont now finds the two bad files by name, just as it finds the shipped ones.
    Resources::GetInstance().AddNewResourcesPath(folder.Path().string());

    EXPECT_EQ(MessageOf([] { AFont::GetInstance().GetFont("broken.ttf"); }),
              "Font file " + garbage + " is not a readable font");
    // The empty file already fails at being opened, so its message differs from that of the file
    // with unreadable contents.
    EXPECT_EQ(MessageOf([] { AFont::GetInstance().GetFont("empty.ttf"); }),
              "Failed to open file " + empty);
    // Puts the built resources back in place while the temporary folder still exists.
    GraphicsTest::UseBuiltResources();
}

TEST_F(FontTest, TheSymbolFontHasTheCloseCross)
{
    // The codes looked up in this font, here and in the tests below, lie in Unicode's private use
    // area. No standard gives them a shape, so only these tests notice when an edited font file
    // moves or loses one.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    EXPECT_EQ(symbols.getTypefaceName(), "Kestavo");
    const juce::Rectangle<float> cross = GlyphOutline(symbols, 0xE905).getBounds();
    EXPECT_GT(cross.getWidth(), 30.0f);
    EXPECT_NEAR(cross.getWidth(), cross.getHeight(), 1.0f) << "a square cross";
}

TEST_F(FontTest, TheSymbolFontHasTheKnobsValuePointer)
{
    // The soft knob's default centre-value icon: an upright pointer, taller than wide.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    const juce::Rectangle<float> pointer = GlyphOutline(symbols, 0xE913).getBounds();
    EXPECT_GT(pointer.getHeight(), 30.0f);
    EXPECT_GT(pointer.getHeight(), pointer.getWidth());
}

TEST_F(FontTest, TheSymbolFontHasTheTextSlidersArrows)
{
    // Two triangles, up over down, with a gap between them at the glyph's middle.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    const juce::Path arrows = GlyphOutline(symbols, 0xEA4A);
    const juce::Rectangle<float> bounds = arrows.getBounds();
    EXPECT_GT(bounds.getHeight(), 25.0f);
    EXPECT_GT(bounds.getHeight(), bounds.getWidth());
    EXPECT_FALSE(arrows.contains(bounds.getCentre()));
    // The probes lie at equal distances from the middle, one in each triangle: in a glyph 30 high
    // they are 9 and 21 below its top, 6 either side of the gap's centre.
    EXPECT_TRUE(arrows.contains(bounds.getCentreX(), bounds.getY() + bounds.getHeight() * 0.3f));
    EXPECT_TRUE(arrows.contains(bounds.getCentreX(), bounds.getY() + bounds.getHeight() * 0.7f));
}

TEST_F(FontTest, TheSymbolFontHasTheHighlightsEditPencil)
{
    // A pencil leaning right, point at the bottom left: taller than wide, narrow enough for the
    // Edit button's 24 x 34 box at 1.2 times its height, inked along its diagonal only.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    const juce::Path pencil = GlyphOutline(symbols, 0xE97D);
    const juce::Rectangle<float> bounds = pencil.getBounds();
    EXPECT_GT(bounds.getHeight(), 40.0f);
    // The limit is a share of the font height, so it holds at any size: 36 at this height of 60,
    // and about 24.5 at the button's 1.2 x 34 = 40.8.
    EXPECT_LT(bounds.getWidth(), 0.6f * 60.0f);
    EXPECT_GT(bounds.getHeight(), bounds.getWidth());
    EXPECT_TRUE(pencil.contains(bounds.getCentre()));
    // The probes sit 2 units inside the corners of the bounds. Empty corners at the top left and
    // bottom right, with ink at the bottom left, tell this pencil from one that leans the other
    // way.
    EXPECT_FALSE(pencil.contains(bounds.getX() + 2.0f, bounds.getY() + 2.0f));
    EXPECT_FALSE(pencil.contains(bounds.getRight() - 2.0f, bounds.getBottom() - 2.0f));
    EXPECT_TRUE(pencil.contains(bounds.getX() + 2.0f, bounds.getBottom() - 2.0f)) << "the point";
}

TEST_F(FontTest, TheSymbolFontHasTheEnvelopeEditorsCursors)
{
    // Both stand on the baseline from the glyph's origin, the cursors' hot spot: the drawing
    // pencil with its point there and its cap at the top right, the band between two bars.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    const juce::Path pencil = GlyphOutline(symbols, 0xE9FE);
    const juce::Path band = GlyphOutline(symbols, 0xE9F1);
    for (const juce::Path* glyph : {&pencil, &band})
    {
        const juce::Rectangle<float> bounds = glyph->getBounds();
        EXPECT_GT(bounds.getHeight(), 40.0f);
        // A cursor's hot spot is the glyph's origin, so a glyph shifted sideways or off the
        // baseline would point beside the place that is clicked.
        EXPECT_NEAR(bounds.getX(), 0.0f, 0.5f);
        EXPECT_NEAR(bounds.getBottom(), 0.0f, 0.5f) << "on the baseline";
    }
    // One unit right of the origin and one above the baseline, since y grows downwards.
    EXPECT_TRUE(pencil.contains(1.0f, -1.0f)) << "the point";
    EXPECT_TRUE(pencil.contains(pencil.getBounds().getCentre()));
    EXPECT_FALSE(pencil.contains(pencil.getBounds().getTopLeft() + juce::Point<float>(3.0f, 3.0f)));
    EXPECT_TRUE(band.contains(1.0f, -1.0f)) << "the left bar";
    // Halfway between the bars and 5 above the baseline. Without this probe a solid block would
    // pass the other checks on the band.
    EXPECT_FALSE(band.contains(band.getBounds().getCentreX(), -5.0f)) << "open below the arrow";
    EXPECT_TRUE(band.contains(band.getBounds().getCentre())) << "the arrow";
}

TEST_F(FontTest, TheSymbolFontHasThePlusSign)
{
    // U+EB2B: two bars crossing in the middle, the corners between them empty.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    const juce::Path plus = GlyphOutline(symbols, 0xEB2B);
    const juce::Rectangle<float> bounds = plus.getBounds();
    EXPECT_GT(bounds.getHeight(), 30.0f);
    EXPECT_NEAR(bounds.getWidth(), bounds.getHeight(), 1.0f) << "as wide as high";
    EXPECT_TRUE(plus.contains(bounds.getCentre()));
    EXPECT_TRUE(plus.contains(bounds.getCentreX(), bounds.getY() + 2.0f)) << "the upright bar";
    EXPECT_TRUE(plus.contains(bounds.getX() + 2.0f, bounds.getCentreY())) << "the level bar";
    // The empty corner is what tells the plus from a filled square, which would meet every check
    // above.
    EXPECT_FALSE(plus.contains(bounds.getX() + 2.0f, bounds.getY() + 2.0f)) << "a corner";
}

TEST_F(FontTest, TheSymbolFontHasTheBankMenuIcons)
{
    // Delete, rename, export and import image: each a drawn glyph of at least half the height.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    // 0xE9FE, the rename icon, is the same glyph as the envelope editor's drawing pencil, so
    // redrawing it changes both.
    for (const juce::juce_wchar code : {0xEA0A, 0xE9FE, 0xEA1A, 0xEA1B})
    {
        const juce::Rectangle<float> bounds = GlyphOutline(symbols, code).getBounds();
        // The cast makes the failure text show the code as a number, in hex as it is written in
        // the list.
        EXPECT_GT(bounds.getHeight(), 30.0f) << std::hex << static_cast<int>(code);
        EXPECT_GT(bounds.getWidth(), 30.0f) << std::hex << static_cast<int>(code);
    }
}

TEST_F(FontTest, TheSymbolFontHasTheSampleBrowserIcons)
{
    // Sample file, folder, user bank, open and closed folder: each a drawn glyph.
    const juce::Font symbols = AFont::GetInstance().GetFont("Kestavo.ttf").withHeight(60.0f);
    for (const juce::juce_wchar code : {0xEA16, 0xE9F2, 0xEA82, 0xEA46, 0xEA48})
    {
        const juce::Rectangle<float> bounds = GlyphOutline(symbols, code).getBounds();
        // The bound is a third of the font height, lower than the half asked of the bank menu's
        // icons.
        EXPECT_GT(bounds.getHeight(), 20.0f) << std::hex << static_cast<int>(code);
        EXPECT_GT(bounds.getWidth(), 20.0f) << std::hex << static_cast<int>(code);
    }
}

namespace
{
/** The outline and the advance of each character of the text as the font lays it out. */
std::vector<std::pair<juce::Path, float>> Layout(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText(font, text, 0.0f, 0.0f);
    std::vector<std::pair<juce::Path, float>> glyphs;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        juce::Path outline;
        arrangement.getGlyph(i).createPath(outline);
        // The second value is the place where the glyph starts on the line. It contains the
        // advances and the kerning of all the glyphs before it, so one wrong pair shows in every
        // later glyph.
        glyphs.emplace_back(outline, arrangement.getGlyph(i).getLeft());
    }
    return glyphs;
}

// The comparison is exact and includes the position: the same letter at another place on the line
// is a different outline. Both paths must therefore be laid out from the same starting point.
bool SameOutline(const juce::Path& a, const juce::Path& b)
{
    return a.getBounds() == b.getBounds() && a.toString() == b.toString();
}

/** Whether a font of the system has the character, as fontconfig's `fc-list` answers. */
bool SystemCovers(juce::juce_wchar character)
{
    const std::string code = juce::String::toHexString(static_cast<int>(character)).toStdString();
    const TestSupport::ToolRun run =
        TestSupport::RunTool("fc-list", "':charset=" + code + "' family");
    // fc-list also ends with status 0 when no font matches, so the output has to be looked at too.
    // If the tool fails, the character counts as not covered.
    return run.mStatus == 0 && !run.mOutput.empty();
}
} // namespace

TEST_F(FontTest, WhatTheShippedFontHasIsDrawnAsItsOwnTypefaceDrawsIt)
{
    const juce::Font shipped = AFont::GetInstance().GetFont("Inter-Medium.otf").withHeight(20.0f);
    const std::string bytes = TestSupport::TempFolder::Read(std::string(VELTRANE_BINARY_DIR) +
                                                            "/resources/fonts/Inter-Medium.otf");
    ASSERT_FALSE(bytes.empty());
    // The reference is a typeface that JUCE builds directly from the bytes of the same file,
    // without AFont taking part.
    const juce::Font plain =
        juce::Font(juce::Typeface::createSystemTypefaceFor(bytes.data(), bytes.size()))
            .withHeight(20.0f);
    // Kerned pairs, Latin, Greek and Cyrillic letters, digits and signs.
    const juce::String text =
        juce::String::fromUTF8("AVATAR Ty Wo 50% Swell \"Air\" \xCE\xA9mega "
                               "\xD0\xA1\xD1\x82\xD1\x80\xD1\x83\xD0\xBD\xD1\x8B");
    const auto ours = Layout(shipped, text);
    const auto theirs = Layout(plain, text);
    // An ASSERT, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i)
    {
        EXPECT_TRUE(SameOutline(ours[i].first, theirs[i].first)) << "glyph " << i;
        EXPECT_FLOAT_EQ(ours[i].second, theirs[i].second) << "glyph " << i;
    }
    EXPECT_EQ(shipped.getAscent(), plain.getAscent());
    EXPECT_EQ(shipped.getTypefaceName(), plain.getTypefaceName());
    EXPECT_EQ(shipped.getTypefaceStyle(), plain.getTypefaceStyle());
}

TEST_F(FontTest, ChineseAndJapaneseLettersTheFontLacksAreDrawnFromTheSystemsFont)
{
    const juce::Font shipped = AFont::GetInstance().GetFont("Inter-Medium.otf").withHeight(20.0f);
    auto* typeface = dynamic_cast<FallbackTypeface*>(shipped.getTypefacePtr().get());
    // The cast gives null for any other typeface, and typeface is dereferenced in the loop.
    ASSERT_NE(typeface, nullptr);
    // U+5F26 and U+697D ("弦楽"), U+3042 (hiragana a): Inter has none of them.
    for (const juce::juce_wchar character : {0x5F26, 0x697D, 0x3042})
    {
        SCOPED_TRACE(static_cast<int>(character));
        // If the shipped font had the letter, the checks below would pass without the system's
        // font ever being used.
        ASSERT_FALSE(typeface->HasOwnGlyph(character));
        // The box and the letter are both laid out alone at the origin, so SameOutline compares
        // their shapes and not their places.
        const juce::Path box = GlyphOutline(shipped, 0x10FFFD); // a character no font has
        const juce::Path drawn = GlyphOutline(shipped, character);
        // A machine without a suitable font stops here with a hint on what to install, before the
        // outline checks fail for a less obvious reason.
        ASSERT_TRUE(SystemCovers(character))
            << "no font of this machine covers it: scripts/install-deps.sh installs fonts-noto-cjk";
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_FALSE(SameOutline(drawn, box)) << "a glyph, not the font's empty box";
        // A letter of the line's size, on its baseline.
        const juce::Rectangle<float> bounds = drawn.getBounds();
        // At a height of 20 the letter must be more than 8 high. Its bottom may reach down to the
        // descent and its top up to the ascent, negated because y grows downwards, with half a
        // unit to spare for each.
        EXPECT_GT(bounds.getHeight(), shipped.getHeight() * 0.4f);
        EXPECT_LT(bounds.getBottom(), shipped.getDescent() + 0.5f);
        EXPECT_GT(bounds.getY(), -shipped.getAscent() - 0.5f);
    }
    // A whole name: as wide as its letters, none of them the empty box.
    const juce::String name = ToJuceString("\xE5\xBC\xA6\xE6\xA5\xBD 12");
    // Being wider than twice "12" means that the two letters and the space take up more room than
    // the digits do.
    EXPECT_GT(shipped.getStringWidthFloat(name), shipped.getStringWidthFloat("12") * 2.0f);
}
