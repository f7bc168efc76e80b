/*
 * Checks what the preset result list draws by painting it into images and comparing pixels. The
 * usual path is to paint once as a baseline, change one flag on a row, paint again, and require
 * the difference to lie in the square where the mark belongs. Colours are judged by the brightest
 * channel values in an area, since smoothed edges blend with the background. Row flags are written
 * straight into the list and put back between steps, so that each pair of pictures differs by one
 * thing. The last test also clicks the recommendation mark and follows the signal it sends.
 */
#include "PageTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::PageTest;

namespace
{
class PresetsResultListPaintTest : public PageFixture
{
protected:
    /** The list painted alone. */
    static juce::Image Paint(PresetsResultList& list)
    {
        // The image starts cleared, so pixels the list does not paint are equal in any two
        // pictures and never count as a difference.
        juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        juce::Graphics g(image);
        list.paintEntireComponent(g, false);
        return image;
    }

    /** The bounds of the pixels that differ between the two pictures; empty when none. */
    static juce::Rectangle<int> Changed(const juce::Image& a, const juce::Image& b)
    {
        // Starts empty and grows by one pixel at a time. Differences at (3, 5) and (7, 6) alone
        // give x 3, y 5, width 5 and height 2. Both pictures need the same size, since the loops
        // run over the first one's.
        juce::Rectangle<int> bounds;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    bounds = bounds.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                              : bounds.getUnion({x, y, 1, 1});
        return bounds;
    }

    /** The brightest red, green and blue within the area. */
    static juce::Colour Brightest(const juce::Image& image, juce::Rectangle<int> area)
    {
        // The channels are maximised separately, so the result may be a colour no pixel has: one
        // pixel with red 200 and another with blue 200 give 200, 0, 200. An empty area gives
        // black.
        int r = 0, g = 0, b = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const juce::Colour c = image.getPixelAt(x, y);
                r = std::max<int>(r, c.getRed());
                g = std::max<int>(g, c.getGreen());
                b = std::max<int>(b, c.getBlue());
            }
        return juce::Colour(static_cast<juce::uint8>(r), static_cast<juce::uint8>(g),
                            static_cast<juce::uint8>(b));
    }

    // Writes the picture for viewing only when the environment variable names a folder; otherwise
    // it does nothing, and no check depends on it.
    static void WritePng(const std::string& name, const juce::Image& image)
    {
        const char* folder = std::getenv("BROWSER_PAGE_PNG_DIR");
        if (folder == nullptr)
            return;
        juce::File file(juce::String(folder) + "/" + name + ".png");
        // JUCE's file stream appends to an existing file, so an earlier picture has to go first or
        // the new one would be written after it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
};

TEST_F(PresetsResultListPaintTest, FeaturedAndLikedMarksSitInTheirSquares)
{
    PresetBrowserResultList& list = BuildPage();
    const int32_t rh = list.GetRowHeight();
    const int32_t x0 = list.GetInsetX();
    const auto& c0 = list.mColumns[0];
    // The baseline for both kinds of mark. It stays valid because the featured flag is cleared
    // again after each painting.
    const juce::Image plain = Paint(list);

    for (const int offset : {40, 70})
    {
        SCOPED_TRACE(offset);
        list.mFeaturedIconOffset = offset;
        list.mRows[2].mFeatured = true;
        const juce::Image featured = Paint(list);
        list.mRows[2].mFeatured = false;
        // The offset counts back from the column's right edge to the centre of the icon, and half
        // a row height more gives the square's left side. With x0 10, width 300, scale 1, offset
        // 40 and row height 20, the centre is at 270 and the square runs from 260 to 280.
        const int32_t left =
            x0 + c0.mWidth - static_cast<int32_t>(list.GetRenderScale() * offset) - rh / 2;
        const juce::Rectangle<int> square(left, 2 * rh, rh, rh);
        const juce::Rectangle<int> changed = Changed(plain, featured);
        // Asserted first because an empty rectangle has no useful position to compare with the
        // square.
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE(square.contains(changed)) << changed.toString() << " in " << square.toString();
        EXPECT_NEAR(changed.getCentreX(), square.getCentreX(), 2);
        // The row's own text colour (white).
        EXPECT_GT(Brightest(featured, changed).getBrightness(), 0.8f);
        if (offset == 40)
            WritePng("featured_row", featured);
    }

    list.mRows[4].mLiked = true;
    const juce::Image liked = Paint(list);
    // The heart is centred in the space before the column's text. With x0 and mX at 10, mInnerX at
    // 40 and row height 20, the centre is at 25 and the square starts at 15.
    const juce::Rectangle<int> heart(x0 + (c0.mInnerX - c0.mX) / 2 - rh / 2, 4 * rh, rh, rh);
    const juce::Rectangle<int> changed = Changed(plain, liked);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(heart.contains(changed)) << changed.toString() << " in " << heart.toString();
    EXPECT_NEAR(changed.getCentreX(), heart.getCentreX(), 2);
    WritePng("liked_row", liked);

    // A selected liked row draws its heart in the active text colour (cyan) over the active
    // background (#A04040).
    list.SetSelection({4}, false);
    // The active background has only 64 (hex 40) of green and blue, so values above 200 must come
    // from the cyan heart. The square is reduced by 2 pixels to stay clear of its borders.
    const juce::Colour active = Brightest(Paint(list), heart.reduced(2));
    EXPECT_GT(active.getBlue(), 200);
    EXPECT_GT(active.getGreen(), 200);
}

TEST_F(PresetsResultListPaintTest, TheHoveredRowShowsAFaintOutlineAndUnavailableRowsFade)
{
    PresetBrowserResultList& list = BuildPage();
    const int32_t rh = list.GetRowHeight();
    const auto& c0 = list.mColumns[0];
    const juce::Rectangle<int> heart(list.GetInsetX() + (c0.mInnerX - c0.mX) / 2 - rh / 2, 3 * rh,
                                     rh, rh);
    // Half a row below the top of row 3 puts the pointer in its middle, which makes it the hovered
    // row for the paintings that follow.
    list.mouseMove(MouseAt(list, {300.0f, 3.5f * rh}));
    ASSERT_EQ(list.GetHoveredRow(), 3);
    const juce::Image hovered = Paint(list);
    list.mRows[3].mLiked = true;
    const juce::Image likedHovered = Paint(list);
    WritePng("hovered_outline", hovered);
    // The outline: text-hover yellow at alpha 51 over the hover background (#4060A0).
    const juce::Colour outline = Brightest(hovered, heart);
    // 51 / 255 is 0.2, so red goes from 64 to about 102 and green from 96 to about 128. Blue would
    // fall from 160 to 128, below the background around it, so the brightest blue says nothing of
    // the outline and is not compared.
    const juce::Colour expected =
        juce::Colour(0xFF4060A0).interpolatedWith(juce::Colour(0xFFFFFF00), 51.0f / 255.0f);
    EXPECT_NEAR(outline.getRed(), expected.getRed(), 8);
    EXPECT_NEAR(outline.getGreen(), expected.getGreen(), 8);
    // Liked and hovered: the full heart in the hover colour.
    EXPECT_GT(Brightest(likedHovered, heart).getRed(), 240);
    // The like is taken back before the pointer leaves, so that the next picture differs from the
    // hovered one through the hover alone.
    list.mRows[3].mLiked = false;
    list.mouseExit(MouseAt(list, {300.0f, 3.5f * rh}));
    EXPECT_TRUE(Changed(Paint(list), hovered).intersects(heart)) << "the outline goes";

    // A row that is not available: its name at half the text colour's alpha over black.
    list.mRows[6].mAvailable = false;
    list.mRows[6].mFeatured = true;
    const juce::Image faded = Paint(list);
    WritePng("unavailable_row", faded);
    // The area starts where the name starts and ends one row height short of the column's text
    // width. White at half alpha over black gives about 128, and the tolerance of 12 allows for
    // smoothed glyph edges.
    const juce::Rectangle<int> name(c0.mInnerX, 6 * rh, list.GetColumnTextWidth(0) - rh, rh);
    const juce::Colour text = Brightest(faded, name);
    EXPECT_NEAR(text.getRed(), 128, 12);
    EXPECT_NEAR(text.getGreen(), 128, 12);
    EXPECT_FALSE(list.IsRowClickable(6));
    EXPECT_TRUE(list.IsRowClickable(5));
}
} // namespace

namespace
{
TEST_F(PresetsResultListPaintTest, RecommendationsMarkTheSelectedRowAndOpenOnItsMark)
{
    PresetBrowserResultList& list = BuildPage();
    const int32_t rh = list.GetRowHeight();
    const int32_t key6 = Row("Key 6");
    const std::string path = mPage.Model().mResultRows[static_cast<size_t>(key6)].path;
    JuceKestavoLib::PresetData current;
    ASSERT_TRUE(JuceKestavoLib::PresetData::ReadPresetFile(path, current, 0));
    mPage.Manager().SetCurrentPreset(current, path, 0);
    // -1 means no row, although the current preset is in the results. The same call finds Key 6 as
    // soon as recommendations are switched on.
    EXPECT_EQ(list.GetCurrentPresetRow({}), -1) << "off in this instrument";
    list.mShowRecommendations = true;
    EXPECT_EQ(list.GetCurrentPresetRow({}), key6);

    const juce::Image plain = Paint(list);
    list.SetSelection({key6}, false);
    const juce::Image selected = Paint(list);
    list.SetSelection({key6, 2}, false);
    const juce::Image two = Paint(list);
    // A square of one row height at the right end of the row. In a list 500 wide with rows of 20
    // it covers x 480 to 500.
    const juce::Rectangle<int> mark(list.getWidth() - rh, key6 * rh, rh, rh);
    // The mark alone differs once the row's selection band is left aside.
    const auto marked = [&](const juce::Image& image)
    { return Brightest(image, mark.reduced(3)).getBlue() > 200; };
    EXPECT_FALSE(marked(plain));
    EXPECT_TRUE(marked(selected));
    EXPECT_TRUE(marked(two)) << "two selected: the current preset's row is the reference";
    WritePng("recommendation", selected);

    TestSupport::SignalRecorder signals;
    signals.Connect(list, {"OpenRecommendation"}, {});
    list.SetSelection({key6}, false);
    // Two pixels from the right edge lies within the mark. On the selected row such a click opens
    // the recommendation and leaves the selection alone.
    ClickAt(list, key6, static_cast<float>(list.getWidth() - 2));
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"OpenRecommendation"}));
    EXPECT_EQ(list.GetSelection(), (Rows{key6}));
    ClickAt(list, 1, static_cast<float>(list.getWidth() - 2));
    EXPECT_EQ(list.GetSelection(), (Rows{1})) << "an unselected row is selected as usual";
    TestSupport::SlotOf<void()>(list, "OpenRecommendation")();
    // One signal from the click on Key 6 and one from this slot. The click on row 1 in between
    // sent none.
    EXPECT_EQ(signals.mFired.size(), 2u);
}
} // namespace
