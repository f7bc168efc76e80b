/*
 * Builds sliders from inline element attributes, renders them to an image and compares single
 * pixels, cursor rectangles and hit tests with values worked out by hand. Image files are written
 * before the slider that names them is built, because the strip or cursor is loaded during the
 * build. SetParameter moves the slider's own value, while a bare OnParamValueChanged leaves that
 * value alone and moves the ghost. Fill colours are opaque red, blue and green so that a pixel can
 * be compared exactly, and an alpha of 0 means nothing was painted there.
 */
#include "Midi/BasicMidiAssignmentManager.h"
#include "SliderTestSupport.h"
#include "widgets/basic/Slider.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SliderTest;
using Kestavo::ButtonTest::Snapshot;

namespace
{
const juce::Colour kSliderPaintRed(0xFFFF0000u);
const juce::Colour kSliderPaintBlue(0xFF0000FFu);
const juce::Colour kSliderPaintGreen(0xFF00FF00u);

// Adds pixel readers and image writers to the slider fixture. ColumnsOf and Span turn one row of a
// picture into the first and last column of a colour.
class SliderPaintTest : public SliderFixture
{
protected:
    /** The columns (x) of a row that hold the colour. */
    static std::vector<int> ColumnsOf(const juce::Image& image, int y, juce::Colour colour)
    {
        // Columns count on exact equality, so a blended or antialiased edge pixel is left out.
        std::vector<int> columns;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt(x, y) == colour)
            {
                columns.push_back(x);
            }
        }
        return columns;
    }

    // Both ends are inclusive: a bar 25 pixels wide that starts at 25 gives {25, 49}. {-1, -1}
    // stands for a row without the colour.
    static std::pair<int, int> Span(const std::vector<int>& columns)
    {
        return columns.empty() ? std::pair<int, int>{-1, -1}
                               : std::pair<int, int>{columns.front(), columns.back()};
    }

    /** A cursor image: opaque green. */
    void WriteCursor(int width, int height)
    {
        WritePng("images/cursor.png", kSliderPaintGreen, width, height);
    }

    /** A strip whose frames are opaque in their middle and transparent (alpha `edge`) in a
        2-pixel frame around it. */
    void WriteFramedStrip(const std::string& stem, int frames, juce::uint8 edge)
    {
        // Frames are numbered from 1 and the number goes between stem and extension, so the strip
        // "images/round_4.png" is read from round_41.png to round_44.png.
        for (int k = 1; k <= frames; ++k)
        {
            juce::Image image(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
            // clear() replaces pixels and does not blend. The whole frame gets the edge alpha
            // first and the 16 by 16 middle is then made opaque; the other way round the middle
            // would be lost.
            image.clear(image.getBounds(), FrameColour(k).withAlpha(edge));
            image.clear({2, 2, 16, 16}, FrameColour(k));
            WritePng(stem + std::to_string(k) + ".png", image);
        }
    }
};
} // namespace

// The origin counts from the top and the value from the bottom. In a height of 100, origin 0.25 is
// y 25 and value 0.5 is y 50, so rows 25 to 49 are red.
TEST_F(SliderPaintTest, AKnobWithoutImageDrawsABarFromTheOriginAtLeastOnePixelHigh)
{
    Slider& knob = BuildSlider(
        R"(x="0" y="0" w="20" h="100" param="Level" origin="0.25" fg-color="#FFFF0000" )"
        R"(bg-color="#FF0000FF")");
    SetParameter(knob, kLevelId, 0.5f);
    juce::Image picture = Snapshot(knob);
    EXPECT_EQ(picture.getPixelAt(10, 25), kSliderPaintRed);
    EXPECT_EQ(picture.getPixelAt(10, 49), kSliderPaintRed);
    // Outside the bar the picture is transparent although bg-color is set: this knob paints its
    // background when there is no foreground to draw, as the last step shows.
    EXPECT_EQ(picture.getPixelAt(10, 50).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(10, 24).getAlpha(), 0);

    // Value 0.75 is y 25, the origin itself. The bar would have no height there, so one row is
    // kept to leave the knob visible.
    SetParameter(knob, kLevelId, 0.75f);
    picture = Snapshot(knob);
    EXPECT_EQ(picture.getPixelAt(10, 25), kSliderPaintRed) << "value at the origin: one pixel";
    EXPECT_EQ(picture.getPixelAt(10, 26).getAlpha(), 0);

    // A transparent-white foreground draws the background and the border only.
    knob.GetForeground().SetColour(juce::Colour(0x00FFFFFFu));
    SetParameter(knob, kLevelId, 0.5f);
    picture = Snapshot(knob);
    EXPECT_EQ(picture.getPixelAt(10, 30), kSliderPaintBlue);
}

TEST_F(SliderPaintTest, BarsFillFromTheOriginAndTheirInnerWidth)
{
    const struct
    {
        const char* mAttributes;
        float mValue;
        int mRow;
        std::pair<int, int> mRed;
    } cases[] = {
        {R"(w="100" h="10" style="kHorizontalBar" origin="0.5")", 0.25f, 5, {25, 49}},
        {R"(w="100" h="10" style="kHorizontalBar")", 0.25f, 5, {0, 24}},
        {R"(w="100" h="40" style="kHorizontalBar" inner-width="0.5")", 1.0f, 10, {0, 99}},
        {R"(w="100" h="40" style="kHorizontalBar" inner-width="0.5")", 1.0f, 9, {-1, -1}},
        {R"(w="100" h="50" style="kVerticalBar" inner-width="0.5")", 1.0f, 20, {25, 74}},
        {R"(w="100" h="50" style="kVerticalBar")", 0.5f, 30, {0, 99}},
        {R"(w="100" h="50" style="kVerticalBar")", 0.5f, 20, {-1, -1}},
        // The icon's bar starts at half its own width.
        {R"(w="100" h="50" style="kDraggableIcon" origin="1" inner-width="0.5")",
         1.0f,
         20,
         {25, 74}},
        {R"(w="100" h="50" style="kDraggableIcon" origin="1" inner-width="0.2")",
         1.0f,
         20,
         {10, 29}},
    };

    // The sliders of one test share a builder, so the index gives each its own title to be found
    // by.
    int index = 0;
    for (const auto& row : cases)
    {
        const std::string name = "S" + std::to_string(index++);
        Slider& slider =
            BuildSlider(std::string(R"(x="0" y="0" param="Level" )") +
                            R"(fg-color="#FFFF0000" bg-color="#FF0000FF" )" + row.mAttributes,
                        "fader", name);
        SetParameter(slider, kLevelId, row.mValue);
        EXPECT_EQ(Span(ColumnsOf(Snapshot(slider), row.mRow, kSliderPaintRed)), row.mRed)
            << row.mAttributes << " at " << row.mValue << " row " << row.mRow;
    }
}

// The cursor is a single image, which cannot serve the alpha hit test, so the elements switch that
// test off themselves.
TEST_F(SliderPaintTest, AVerticalFaderCursorShiftsAndCropsByItsAttributes)
{
    WriteCursor(40, 20);
    Slider& fader =
        BuildSlider(R"(x="0" y="0" w="40" h="200" param="Level" style="kVerticalFader" )"
                    R"(image="images/cursor.png" alpha-hit-test="0" shift-px="10")",
                    "fader");
    // The 20 high cursor travels 200 - 20 = 180 pixels, from y 180 at value 0 to y 0 at value 1.
    // Over the same way its x goes from 0 to the shift of 10, and its width is cut to 40 - 10 = 30
    // at both ends so that it stays inside the widget.
    EXPECT_EQ(fader.GetCursorBounds(40, 20, 0.0f), juce::Rectangle<int>(0, 180, 30, 20));
    EXPECT_EQ(fader.GetCursorBounds(40, 20, 1.0f), juce::Rectangle<int>(10, 0, 30, 20));
    SetParameter(fader, kLevelId, 1.0f);
    const juce::Image picture = Snapshot(fader);
    // At value 1 the cursor covers x 10 to 39 and y 0 to 19. The points lie just left of it,
    // inside it near both sides, and below it.
    EXPECT_EQ(picture.getPixelAt(9, 10).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(11, 10), kSliderPaintGreen);
    EXPECT_EQ(picture.getPixelAt(37, 10), kSliderPaintGreen);
    EXPECT_EQ(picture.getPixelAt(20, 30).getAlpha(), 0);

    // Twice the loaded height: the shift doubles; the cursor keeps the width's proportion.
    fader.setSize(40, 400);
    EXPECT_EQ(fader.GetCursorBounds(40, 20, 1.0f), juce::Rectangle<int>(20, 0, 20, 20));

    Slider& cropped =
        BuildSlider(R"(x="0" y="0" w="40" h="200" param="Level" style="kVerticalFader" )"
                    R"(image="images/cursor.png" alpha-hit-test="0" cropping-min="15" )"
                    R"(cropping-max="30")",
                    "fader", "C");
    // The cropping values widen the travel beyond the widget: the top goes from 0 to -15 and the
    // bottom position from 180 to 180 + 30 = 210.
    EXPECT_EQ(cropped.GetCursorBounds(40, 20, 1.0f).getY(), -15) << "15 px past the top";
    EXPECT_EQ(cropped.GetCursorBounds(40, 20, 0.0f).getY(), 210) << "30 px past the bottom";
    // A cursor image without width gives an empty rectangle, so nothing gets scaled by a zero
    // size.
    EXPECT_TRUE(cropped.GetCursorBounds(0, 20, 0.5f).isEmpty());

    Slider& horizontal =
        BuildSlider(R"(x="0" y="0" w="200" h="20" param="Level" style="kHorizontalFader" )"
                    R"(image="images/cursor.png" alpha-hit-test="0")",
                    "fader", "H");
    // The travel is 200 - 40 = 160, and half of it is 80.
    EXPECT_EQ(horizontal.GetCursorBounds(40, 20, 0.5f), juce::Rectangle<int>(80, 0, 40, 20));
}

TEST_F(SliderPaintTest, TheGhostDrawsAtHalfOpacityAndTheForegroundTints)
{
    WriteStrip("images/knob_8", ".png", 8);
    Slider& ghost = BuildSlider(R"(x="0" y="0" w="20" h="20" param="Level" )"
                                R"(image="images/knob_8.png" show-ghost="1" bg-color="#FF000000")");
    // The notification announces 1.0 while the slider's own value stays at 0. The ghost goes to
    // frame 8 and the slider still shows frame 1, so the pixel is an even mix of both.
    ghost.OnParamValueChanged(kLevelId, 1.0f);
    EXPECT_EQ(ghost.GetGhostFrame(), 8);
    const juce::Colour mixed = Snapshot(ghost).getPixelAt(10, 10);
    const juce::Colour expected = FrameColour(1).interpolatedWith(FrameColour(8), 0.5f);
    // Mixing 8-bit channels rounds, so a difference of 2 is allowed.
    EXPECT_NEAR(mixed.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(mixed.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(mixed.getBlue(), expected.getBlue(), 2);

    Slider& plain = BuildSlider(
        R"(x="0" y="0" w="20" h="20" param="Level" image="images/knob_8.png")", "knob", "P");
    plain.OnParamValueChanged(kLevelId, 1.0f);
    EXPECT_EQ(Snapshot(plain).getPixelAt(10, 10), FrameColour(1)) << "no ghost without show-ghost";

    // An opaque foreground colour replaces the frame's own colour completely where the frame is
    // opaque.
    Slider& tinted =
        BuildSlider(R"(x="0" y="0" w="20" h="20" param="Level" image="images/knob_8.png" )"
                    R"(fg-color="#FF00FF00")",
                    "knob", "T");
    EXPECT_EQ(Snapshot(tinted).getPixelAt(10, 10), kSliderPaintGreen);
}

TEST_F(SliderPaintTest, TheLearnOverlayFillsTheFramesAlpha)
{
    // The outer two pixels of these frames have alpha 0, so pixel (1, 10) is transparent and pixel
    // (10, 10) opaque.
    WriteFramedStrip("images/round_4", 4, 0);
    mParameters.Parameter(kLevelId).mMidiAssignable = true;
    // This test has its own builder because it passes in the MIDI assignment manager. root is
    // declared before the builder that refers to it and is therefore destroyed after it.
    JuceKestavoLib::DeclarativeUI::SmartComponent root("R");
    TestSupport::TestUiBuilder builder(root,
                                       &JuceKestavoLib::BasicMidiAssignmentManager::GetInstance());
    JuceKestavoLib::RegisterBasicWidgets(builder.GetCreatorCatalogue());
    UseParameterModel(builder);
    builder.Build(R"(<gui><knob title="S" x="0" y="0" w="20" h="20" param="Level"
        image="images/round_4.png"/></gui>)");
    auto* knob = dynamic_cast<Slider*>(builder.Find("S"));
    ASSERT_NE(knob, nullptr);
    const juce::Colour plain = Snapshot(*knob).getPixelAt(10, 10);
    knob->GetMidiAssignable(kLevelId).SetMidiLearnMode(true);
    const juce::Image learning = Snapshot(*knob);
    EXPECT_NE(learning.getPixelAt(10, 10), plain) << "filled inside the frame";
    EXPECT_EQ(learning.getPixelAt(1, 10).getAlpha(), 0) << "nothing outside its alpha";
    // Learn mode ends while the knob still exists; the manager is a shared instance that lives on
    // after this test.
    knob->GetMidiAssignable(kLevelId).SetMidiLearnMode(false);
}

// The 20 by 20 frames are shown at 40 by 40, so (1, 1) falls in the faint edge and (20, 20) in the
// opaque middle. A pixel counts as hit from alpha 64: 50 misses and 70 hits.
TEST_F(SliderPaintTest, AKnobMissesItsTransparentPixelsAndBarsAlwaysHit)
{
    WriteFramedStrip("images/faint_4", 4, 50);
    WriteFramedStrip("images/solid_4", 4, 70);
    Slider& faint = BuildSlider(
        R"(x="0" y="0" w="40" h="40" param="Level" image="images/faint_4.png")", "knob", "F");
    EXPECT_FALSE(faint.hitTest(1, 1)) << "alpha 50 is below 64";
    EXPECT_TRUE(faint.hitTest(20, 20));
    Slider& solid = BuildSlider(
        R"(x="0" y="0" w="40" h="40" param="Level" image="images/solid_4.png")", "knob", "G");
    EXPECT_TRUE(solid.hitTest(1, 1)) << "alpha 70";
    // The same faint strip that lets the knob miss at (1, 1) is hit there when the style is a bar,
    // and also when alpha-hit-test is 0.
    Slider& bar = BuildSlider(R"(x="0" y="0" w="40" h="40" param="Level" style="kVerticalBar" )"
                              R"(image="images/faint_4.png")",
                              "fader", "B");
    EXPECT_TRUE(bar.hitTest(1, 1));
    Slider& off = BuildSlider(R"(x="0" y="0" w="40" h="40" param="Level" alpha-hit-test="0" )"
                              R"(image="images/faint_4.png")",
                              "knob", "O");
    EXPECT_TRUE(off.hitTest(1, 1));
}

TEST_F(SliderPaintTest, FramesPastTheStripDrawNothing)
{
    // The name promises 8 frames but 4 files are written. Such a strip still builds; value 1.0
    // selects frame 8, which has no picture, and the knob stays empty until the value returns to a
    // frame that exists.
    WriteStrip("images/short_8", ".png", 4);
    Slider& knob = BuildSlider(
        R"(x="0" y="0" w="20" h="20" param="Level" image="images/short_8.png")", "knob");
    SetParameter(knob, kLevelId, 1.0f);
    EXPECT_EQ(knob.GetCurrentFrame(), 8);
    EXPECT_EQ(Snapshot(knob).getPixelAt(10, 10).getAlpha(), 0);
    SetParameter(knob, kLevelId, 0.0f);
    EXPECT_EQ(Snapshot(knob).getPixelAt(10, 10), FrameColour(1));
}

// In a height of 100, value 0.5 fills from row 50 down and the ghost at 0.8 reaches up to row 20.
// Row 30 is therefore in the ghost's band, row 10 above it and row 60 in the bar.
TEST_F(SliderPaintTest, ABarsGhostIsABandOfTheForegroundMadeContrasting)
{
    Slider& bar = BuildSlider(R"(x="0" y="0" w="20" h="100" param="Level" style="kVerticalBar" )"
                              R"(show-ghost="1" fg-color="#FFFF0000" bg-color="#FF0000FF")",
                              "fader");
    SetParameter(bar, kLevelId, 0.5f);
    bar.OnParamValueChanged(kLevelId, 0.8f);
    const juce::Image picture = Snapshot(bar);
    const juce::Colour band = picture.getPixelAt(10, 30);
    EXPECT_NE(band, kSliderPaintBlue) << "the ghost between 0.8 and the value";
    EXPECT_NE(band, kSliderPaintRed);
    // The exact blend is left open; the test asks for a colour that differs from both bar and
    // background and leans towards the foreground.
    EXPECT_GT(band.getRed(), band.getBlue()) << "half the foreground over the background";
    EXPECT_EQ(picture.getPixelAt(10, 10), kSliderPaintBlue) << "above the ghost";
    EXPECT_EQ(picture.getPixelAt(10, 60), kSliderPaintRed);

    // -1 is outside the value range and takes the ghost away, so the band shows the plain
    // background again.
    bar.OnParamValueChanged(kLevelId, -1.0f);
    EXPECT_EQ(Snapshot(bar).getPixelAt(10, 30), kSliderPaintBlue) << "no ghost";
}
