/*
 * Paints single look-and-feel elements into small transparent software images and checks chosen
 * pixels, so geometry and colours are tested without a window. The fixture gives each test a new
 * BaseLookAndFeel on freshly created colour and font singletons. Tests set colours directly or
 * through Apply, call one drawing method inside Draw, and then probe the returned image. Probe
 * points sit just inside or outside an expected edge, so a changed inset or size turns a specific
 * check red.
 */
#include "GraphicsTestSupport.h"
#include "LogCapture.h"
#include "Utils/BasicShared.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/BaseLookAndFeel.h"
#include "lookandfeel/LookAndFeelColourIds.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
class LookAndFeelDrawingTest : public ::testing::Test
{
protected:
    // The resources path comes first because the colours and fonts are loaded again from it once
    // their old instances are released. The look-and-feel is built last, on top of them.
    void SetUp() override
    {
        GraphicsTest::UseBuiltResources();
        AColour::ReleaseInstance();
        AFont::ReleaseInstance();
        mLookAndFeel = std::make_unique<BaseLookAndFeel>();
    }

    // The look-and-feel goes before the colours and fonts it was built on.
    void TearDown() override
    {
        mLookAndFeel.reset();
        AColour::ReleaseInstance();
        AFont::ReleaseInstance();
    }

    // The parsed document dies when this returns, so the look-and-feel has to hold its own copy of
    // whatever it takes from the nodes.
    void Apply(const std::string& children)
    {
        const auto document = ParseXmlString("<lookandfeel>" + children + "</lookandfeel>");
        mLookAndFeel->InitFromXML(document->mFirstNode, mContext);
    }

    // Paints with a fresh Graphics on a transparent image of that size.
    template <typename Paint> juce::Image Draw(int width, int height, Paint&& paint)
    {
        juce::Image image = GraphicsTest::BlankImage(width, height);
        juce::Graphics g(image);
        paint(g);
        // juce::Image is a reference-counted handle, so the caller gets the very pixels that g
        // painted.
        return image;
    }

    // Declared first, so JUCE is initialised before the other members are built and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::BasicShared mContext;
    std::unique_ptr<BaseLookAndFeel> mLookAndFeel;
};

// Counts exact matches in one column; a row blended by antialiasing does not count, so a blurred
// line fails the test.
int RowsOfColour(const juce::Image& image, int x, juce::Colour colour)
{
    int rows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        rows += image.getPixelAt(x, y) == colour ? 1 : 0;
    }
    return rows;
}

// Looks at alpha alone: an opaque black pixel counts as painted.
bool IsEmpty(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

TEST_F(LookAndFeelDrawingTest, SeparatorsAreATenthOfTheItemHigh)
{
    const juce::Colour separator(0xFF405060);
    mLookAndFeel->setColour(popupMenuSeparatorColourId, separator);
    // Height 20 gives a line of 2 rows and height 10 a line of 1. A tenth of the width 100 is 10
    // pixels, so column 5 lies left of the line and stays transparent.
    for (const auto& [height, rows] : {std::pair{20, 2}, std::pair{10, 1}})
    {
        const juce::Image item =
            Draw(100, height,
                 [&](juce::Graphics& g)
                 {
                     mLookAndFeel->drawPopupMenuItem(g, {0, 0, 100, height}, true, true, false,
                                                     false, false, "", "", nullptr, nullptr);
                 });
        EXPECT_EQ(RowsOfColour(item, 50, separator), rows) << height;
        EXPECT_EQ(item.getPixelAt(5, height / 2).getAlpha(), 0) << "inset by a tenth";
    }
}

TEST_F(LookAndFeelDrawingTest, HighlightedItemsRoundTheirCornersByTheConstant)
{
    const juce::Colour highlight(0xFF00FF00);
    mLookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId, highlight);
    const auto paintItem = [&](juce::Graphics& g)
    {
        mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 30}, false, true, true, false, false, "", "",
                                        nullptr, nullptr);
    };
    // Drawn before the constant is set: pixel (6, 3) is filled here and must be transparent once
    // the corners are round.
    const juce::Image square = Draw(200, 30, paintItem);
    EXPECT_EQ(square.getPixelAt(6, 3), highlight);

    Apply(R"(<constants name="popupmenu-rounded-corner-size" value="0.5"/>)");
    const juce::Image rounded = Draw(200, 30, paintItem);
    // The 28-pixel item starts at x = 4 (1.5 % inset); corner 14 centres its arc at (18, 15).
    EXPECT_EQ(rounded.getPixelAt(6, 3).getAlpha(), 0);
    // From the arc centre (18, 15) this point is 7 pixels away on both axes, about 9.9 in all and
    // within the radius of 14. Point (6, 3) is 12 away on both, about 17, and so outside.
    EXPECT_EQ(rounded.getPixelAt(11, 8), highlight);
    EXPECT_EQ(rounded.getPixelAt(18, 3), highlight);
    // One pixel left of the item's start at x = 4.
    EXPECT_EQ(rounded.getPixelAt(3, 15).getAlpha(), 0);
}

TEST_F(LookAndFeelDrawingTest, AScrollBarWithoutThumbStaysTransparent)
{
    juce::ScrollBar bar(true);
    bar.setSize(10, 100);
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colours::red);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::blue);
    // The thumb size is 0 here, and then not even the red background may be painted.
    EXPECT_TRUE(IsEmpty(Draw(10, 100,
                             [&](juce::Graphics& g) {
                                 mLookAndFeel->drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 0,
                                                             false, false);
                             })));
    const juce::Image drawn =
        Draw(10, 100,
             [&](juce::Graphics& g)
             { mLookAndFeel->drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 40, false, false); });
    // The thumb covers rows 20 to 59: row 10 shows the background above it and row 40 the thumb.
    EXPECT_EQ(drawn.getPixelAt(5, 10), juce::Colours::red);
    EXPECT_EQ(drawn.getPixelAt(5, 40), juce::Colours::blue);
    EXPECT_EQ(drawn.getPixelAt(1, 40), juce::Colours::red) << "the thumb is indented by 2";
}

TEST_F(LookAndFeelDrawingTest, ButtonsAndMenuBarsUseTheFlatDarkColours)
{
    juce::TextButton button("b");
    button.setSize(40, 20);
    const auto background = [&](bool highlighted)
    {
        return Draw(40, 20,
                    [&](juce::Graphics& g) {
                        mLookAndFeel->drawButtonBackground(g, button, juce::Colours::red,
                                                           highlighted, false);
                    });
    };
    EXPECT_EQ(background(false).getPixelAt(20, 10), juce::Colour(0xFF1B1B20));
    EXPECT_EQ(background(false).getPixelAt(0, 10).getAlpha(), 0);
    const juce::Image highlighted = background(true);
    EXPECT_EQ(highlighted.getPixelAt(20, 10), juce::Colour(0xFF111116));
    const juce::Colour outline = highlighted.getPixelAt(0, 10);
    EXPECT_GT(outline.getAlpha(), 0);
    // The outline is translucent, so its alpha is raised to full before the colour is compared.
    // The cast selects the 0 to 255 overload of withAlpha instead of the float one.
    EXPECT_EQ(outline.withAlpha(uint8_t(255)), juce::Colour(0xFF00BCFA));

    juce::MenuBarComponent menuBar;
    const juce::Image bar = Draw(
        50, 10,
        [&](juce::Graphics& g) { mLookAndFeel->drawMenuBarBackground(g, 50, 10, false, menuBar); });
    EXPECT_EQ(bar.getPixelAt(25, 5), juce::Colour(0xFF1C1C1C));
}

TEST_F(LookAndFeelDrawingTest, OwnToggleDrawingHasATwentyPixelTickBoxAndTextAfterIt)
{
    // This element switches from JUCE's toggle drawing to our own.
    Apply("<user_togglebutton/>");
    juce::ToggleButton toggle("WWW");
    toggle.setSize(100, 30);
    toggle.setToggleState(true, juce::dontSendNotification);
    const juce::Image image =
        Draw(100, 30,
             [&](juce::Graphics& g) { mLookAndFeel->drawToggleButton(g, toggle, false, false); });
    EXPECT_EQ(image.getPixelAt(2, 10), juce::Colour(0xFF2A2A2A));
    EXPECT_EQ(image.getPixelAt(10, 25).getAlpha(), 0) << "the box is 20 pixels high";
    EXPECT_EQ(image.getPixelAt(10, 10), AColour::GetInstance().GetColour("kestavo-blue"))
        << "ticked";
    // Stays -1 when no text is painted, which then fails the lower bound below.
    int firstTextColumn = -1;
    // Starts just right of the 20-pixel box. The inner break leaves the column and the loop
    // condition then ends the scan at the first column with ink.
    for (int x = 21; x < 100 && firstTextColumn < 0; ++x)
    {
        for (int y = 0; y < 30; ++y)
        {
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                firstTextColumn = x;
                break;
            }
        }
    }
    // A range instead of one value, since the first inked column also depends on the left bearing
    // of the glyph.
    EXPECT_GE(firstTextColumn, 28);
    EXPECT_LE(firstTextColumn, 30);
}

TEST_F(LookAndFeelDrawingTest, OnlyTheCloseButtonIsOurs)
{
    // JUCE hands over ownership of the created button, hence the unique_ptr.
    const std::unique_ptr<juce::Button> close(
        mLookAndFeel->createDocumentWindowButton(juce::DocumentWindow::closeButton));
    const auto* drawable = dynamic_cast<juce::DrawableButton*>(close.get());
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getName(), "Close");
    EXPECT_EQ(drawable->getStyle(), juce::DrawableButton::ImageOnButtonBackground);
    const auto* normal = dynamic_cast<const juce::DrawableText*>(drawable->getNormalImage());
    ASSERT_NE(normal, nullptr);
    // The code point is in the Unicode private use area, so it means something only with the right
    // typeface; the font is checked along with the text.
    EXPECT_EQ(normal->getText(), juce::String::charToString(0xE905));
    EXPECT_EQ(normal->getFont().getTypefaceName(), "Kestavo");

    const std::unique_ptr<juce::Button> minimise(
        mLookAndFeel->createDocumentWindowButton(juce::DocumentWindow::minimiseButton));
    EXPECT_EQ(dynamic_cast<juce::DrawableButton*>(minimise.get()), nullptr);
    EXPECT_EQ(minimise->getName(), "minimise");
}

TEST_F(LookAndFeelDrawingTest, TooltipsAreLeftToTheEditor)
{
    // The capture must exist before the drawing call, which logs the error while painting nothing.
    TestSupport::LogCapture capture;
    EXPECT_TRUE(IsEmpty(
        Draw(40, 20, [&](juce::Graphics& g) { mLookAndFeel->drawTooltip(g, "tip", 40, 20); })));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "A reactiver si c'est necessaire"));
}
