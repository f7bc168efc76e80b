// The fader feature on typed sliders built from inline GUI XML ("fader" on a slider or a soft
// knob): its refusals, the thumb painted into images and read pixel by pixel, the hit box, the
// jump to the press, the drag sensitivity of discrete parameters, the drag release, the popup
// point, its slots and the arrow glyphs.

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "SliderTestSupport.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

/** A 20 x 100 vertical fader slider on Cutoff with the attributes added. */
std::string FaderXml(const std::string& attributes)
{
    // The literal leaves the tag open and ends in a space, so the attributes can follow directly.
    // An empty string gives a fader with neither image nor size.
    return R"(<slider title="F" type="fader" param="Cutoff" x="0" y="0" w="20" h="100" )" +
           attributes + "/>";
}

// Builds its sliders through one bench whose Cutoff parameter stands at 0.5 until a test moves it.
// The thumb is therefore centred at half the height, and the expected rows in the tests follow
// from that: in 100 rows a thumb of length 10 covers rows 45 to 54. Changing the start value or
// the element size shifts these numbers throughout.
class SliderFaderTest : public ::testing::Test
{
protected:
    // For elements that are expected to build. Tests of a refusal call mBench.Build themselves and
    // check for null.
    ISlider& Make(const std::string& attributes)
    {
        ISlider* slider = mBench.Build(FaderXml(attributes));
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // A cross cast from the slider interface to the feature composed into the same object. As a
    // reference cast it throws std::bad_cast when the slider was built without the fader.
    static WithFader& FaderOf(ISlider& slider) { return dynamic_cast<WithFader&>(slider); }

    /** The pixel at x = 10 of each row. */
    static std::vector<uint32_t> Column(const juce::Image& image, int x = 10)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            pixels.push_back(image.getPixelAt(x, y).getARGB());
        }
        return pixels;
    }

    // The expected column: rows from to to, both included, in the colour and the rest clear.
    // Band(100, 45, 54, kRed) has ten red rows, and a to below from, as in Band(100, 0, -1,
    // kClear), colours none. The last row must stay below height.
    static std::vector<uint32_t> Band(int height, int from, int to, uint32_t colour)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(height), kClear);
        for (int y = from; y <= to; ++y)
        {
            pixels[static_cast<size_t>(y)] = colour;
        }
        return pixels;
    }

    SliderFeatureBench mBench;
};

// The label becomes part of the test's name, so it must be unique among the rows and hold only
// letters, digits and underscores.
struct FaderRefusal
{
    const char* mLabel;
    const char* mAttributes;
    const char* mMessage;
};

class SliderFaderRefusalTest : public SliderFaderTest,
                               public ::testing::WithParamInterface<FaderRefusal>
{
};

TEST_P(SliderFaderRefusalTest, FailsTheElementWithItsMessage)
{
    // The two images differ by one row, 8 against 9, which is enough for the size mismatch. The
    // files h.png and thumb.png are not written here, because their rows need them missing.
    mBench.WritePng("t.png", juce::Colour(kRed), 20, 8);
    mBench.WritePng("big.png", juce::Colour(kRed), 20, 9);
    LogCapture log;
    EXPECT_EQ(mBench.Build(FaderXml(GetParam().mAttributes)), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// Each row satisfies the checks that would otherwise speak first: HoverWithoutImage gives a
// fader-size so that the missing size is not what gets reported, and MissingHoverImage names a
// thumb image that exists. The number in BadSize lies far beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Messages, SliderFaderRefusalTest,
    ::testing::Values(
        FaderRefusal{"NoImageNoSize", "", "Fader F needs a fader-image or a fader-size"},
        FaderRefusal{"MissingImage", R"(fader-image="thumb.png")",
                     "Fader image thumb.png doesn't exist."},
        FaderRefusal{"HoverWithoutImage", R"(fader-size="10" fader-image-hover="h.png")",
                     "Fader F needs a fader-image to have a fader-image-hover"},
        FaderRefusal{"MissingHoverImage", R"(fader-image="t.png" fader-image-hover="h.png")",
                     "Fader hover image h.png doesn't exists."},
        FaderRefusal{"HoverOfAnotherSize", R"(fader-image="t.png" fader-image-hover="big.png")",
                     "The sizes of images fader-image and fader-image-hover do not match"},
        FaderRefusal{"UnknownShape", R"(fader-size="10" fader-shape="star")",
                     "F: Fader shape star doesn't exist."},
        FaderRefusal{"BothTexts",
                     R"(fader-size="10" fader-with-text="1" fader-with-static-text="1")",
                     ": cannot have both fader-display-text and fader-display-static-text."},
        FaderRefusal{"BadSize", R"(fader-size="1000000000000000000000000000000000000000000")",
                     "attribute fader-size too big"}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(SliderFaderTest, TheTypeOnASoftKnobComposesTheKnobWithTheFader)
{
    ISlider* knob = mBench.Build(
        R"(<softknob title="F" type="fader" param="Cutoff" x="0" y="0" w="60" h="60"
                     fader-size="10"/>)");
    ASSERT_NE(knob, nullptr);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // of the template argument list.
    EXPECT_TRUE(
        (dynamic_cast<SliderComposer<SoftKnob, SliderTags::Fader, WithFader>*>(knob) != nullptr));
    EXPECT_EQ(knob->GetTypeName(), "fader");
}

TEST_F(SliderFaderTest, WithoutASizeTheThumbIsAsLongAsTheImageAlongTheAxis)
{
    // The sides differ so that the axis shows: a vertical fader takes the height 6 as its length,
    // a horizontal one the width 14. At value 0.5 the 6 rows centred on 50 are 47 to 52.
    mBench.WritePng("thumb.png", juce::Colour(kGreen), 14, 6);
    EXPECT_EQ(FaderOf(Make(R"(fader-image="thumb.png")")).GetFaderSize(), 6.0f);
    EXPECT_EQ(FaderOf(Make(R"(fader-image="thumb.png" horizontal="1")")).GetFaderSize(), 14.0f);

    // The image is drawn stretched over the thumb box.
    ISlider& slider = Make(R"(fader-image="thumb.png")");
    EXPECT_EQ(Column(SliderFeatureBench::Snapshot(slider, "fader-image")),
              Band(100, 47, 52, kGreen));
}

TEST_F(SliderFaderTest, AVectorThumbFillsItsBoxAtTheValue)
{
    const std::vector<uint32_t> band = Band(100, 45, 54, kRed);
    EXPECT_EQ(Column(SliderFeatureBench::Snapshot(Make(R"(fader-size="10" fader-color="#FF0000")"),
                                                  "fader-red"),
                     10),
              band);
    // A negative padding counts as none: the box is filled to both edges.
    const juce::Image padded = SliderFeatureBench::Snapshot(
        Make(R"(fader-size="10" fader-color="#FF0000" fader-padding-width="-3")"), "fader-padded");
    // The snapshot is as wide as the slider, so column 0 below is its true left edge and column 18
    // the one before the last.
    ASSERT_EQ(padded.getWidth(), 20);

    EXPECT_EQ(FaderOf(Make(R"(fader-size="10" fader-padding-width="-3")")).GetPaddingWidth(), 0);
    EXPECT_EQ(Column(padded, 0), band);
    // (The last column is covered to within the antialiasing of the path's edge.)
    EXPECT_EQ(Column(padded, 18), band);

    // No colour: nothing drawn, and with the hit test on, never hit.
    ISlider& none = Make(R"(fader-size="10" enable-hit-test="1")");
    EXPECT_EQ(Column(SliderFeatureBench::Snapshot(none), 10), Band(100, 0, -1, kClear));
    // The steps include rows 45 and 50, where a coloured thumb of this size would be hit.
    for (int y = 0; y < 100; y += 5)
    {
        EXPECT_FALSE(FaderOf(none).HitTest(10, y)) << y;
    }
}

TEST_F(SliderFaderTest, TheGlowSizeSwitchesTheGlowOnUnlessTheGlowSaysOtherwise)
{
    EXPECT_FALSE(FaderOf(Make(R"(fader-size="10")")).GetGlow());
    // The default glow size of 17 does not switch the glow on by itself; only a size written in
    // the element does.
    EXPECT_EQ(FaderOf(Make(R"(fader-size="10")")).GetGlowSize(), 17.0f);
    WithFader& sized = FaderOf(Make(R"(fader-size="10" fader-glow-size="4")"));
    EXPECT_TRUE(sized.GetGlow());
    EXPECT_EQ(sized.GetGlowSize(), 4.0f);
    EXPECT_FALSE(
        FaderOf(Make(R"(fader-size="10" fader-glow-size="4" fader-glow="false")")).GetGlow());
}

TEST_F(SliderFaderTest, AHoveredSliderTakesTheHoverColourWhenThePointerIsNotOverTheFeature)
{
    ISlider& slider = Make(R"(fader-size="10" fader-color="#FF0000" fader-hover-color="#00FF00")");
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider).getPixelAt(10, 50).getARGB(), kRed);
    slider.SetForcedHover(true);
    // These two checks fix the situation under test: the slider counts as hovered while the
    // pointer is not over the feature, so the green below can come only from the slider's hover
    // state.
    ASSERT_TRUE(slider.IsHovered());
    ASSERT_FALSE(slider.IsPointerOver());
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider, "fader-hover").getPixelAt(10, 50).getARGB(),
              kGreen);
}

TEST_F(SliderFaderTest, APressBesideTheThumbJumpsThereAndOneOnItDrags)
{
    TestSupport::TestParameter& cutoff =
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain);
    // The last part of this test puts the parameter into MIDI learn.
    cutoff.mMidiAssignable = true;
    ISlider& slider = Make(R"(fader-size="10" fader-color="#FF0000")");
    std::vector<std::string>& calls = mBench.mBench.mGenerator.mCalls;

    // On the thumb: not consumed, the slider's own drag starts from the value.
    calls.clear();
    slider.mouseDown(SliderFixture::MouseAt(slider, 10, 50));
    EXPECT_FLOAT_EQ(cutoff.mValue, 0.5f);
    // Rows count downwards, so dragging from row 50 up to row 40 raises the value. The last
    // argument is the point where the press began.
    slider.mouseDrag(SliderFixture::MouseAt(slider, 10, 40, {}, {10.0f, 50.0f}));
    EXPECT_GT(cutoff.mValue, 0.5f) << "the drag moved it";
    slider.mouseUp(SliderFixture::MouseAt(slider, 10, 40, {}, {10.0f, 50.0f}));

    // Beside it: the value at once, inside an edit.
    calls.clear();
    int32_t id = SliderFeatureBench::kMain;
    EXPECT_TRUE(
        FaderOf(slider).OnMouseEvent(kSliderMouseDown, SliderFixture::MouseAt(slider, 10, 20), id));
    // The jump maps the full height to the value from the bottom up: row 20 of 100 gives 1 -
    // 20/100 = 0.8, whatever the value was before.
    EXPECT_FLOAT_EQ(cutoff.mValue, 0.8f);
    ASSERT_FALSE(calls.empty());
    // The edit has to be opened before the value changes, so BeginEdit must be the first call and
    // not merely one of them.
    EXPECT_EQ(calls.front(), "BeginEdit 20");

    // In MIDI learn the press belongs to learning.
    cutoff.mValue = 0.5f;
    slider.GetMidiAssignable(SliderFeatureBench::kMain).SetMidiLearnMode(true);
    // Cleared after learn mode is entered, so that the empty list checked below speaks for the
    // press alone.
    calls.clear();
    EXPECT_FALSE(
        FaderOf(slider).OnMouseEvent(kSliderMouseDown, SliderFixture::MouseAt(slider, 10, 20), id));
    EXPECT_FLOAT_EQ(cutoff.mValue, 0.5f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SliderFaderTest, TheHitBoxIsTheThumbWithItsExpansion)
{
    WithFader& fader =
        FaderOf(Make(R"(fader-size="10" fader-color="#FF0000" enable-hit-test="1")"));
    // The thumb covers rows 45 .. 54 and columns 0 .. 19.
    EXPECT_TRUE(fader.HitTest(0, 45));
    EXPECT_TRUE(fader.HitTest(19, 54));
    EXPECT_FALSE(fader.HitTest(20, 50));
    EXPECT_FALSE(fader.HitTest(10, 55));
    EXPECT_FALSE(fader.HitTest(10, 44));

    // The expansion is added to the whole length and shared by both ends: 10 + 4 = 14, which is 2
    // more rows above and 2 below.
    WithFader& expanded = FaderOf(Make(
        R"(fader-size="10" fader-color="#FF0000" enable-hit-test="1" fader-hit-box-expand="4")"));
    // 14 long: rows 43 .. 56.
    EXPECT_TRUE(expanded.HitTest(10, 43));
    EXPECT_TRUE(expanded.HitTest(10, 56));
    EXPECT_FALSE(expanded.HitTest(10, 57));

    // Without the switch everything is hit.
    EXPECT_TRUE(FaderOf(Make(R"(fader-size="10")")).HitTest(10, 5));
}

TEST_F(SliderFaderTest, DiscreteVerticalSlidersGetAHalfPixelPerHeightSensitivity)
{
    // A list of items makes this parameter a discrete one, in contrast to Cutoff, which stands for
    // the continuous case further down.
    mBench.mBench.mGenerator.AddParameter(21, "Mode").mItems = {"a", "b", "c"};
    // Builds a new slider for each element text, then asks for the sensitivity of a press on it
    // with the given modifier keys.
    const auto sensitivity = [&](const std::string& element, juce::ModifierKeys mods = {})
    {
        ISlider* slider = mBench.Build(element);
        EXPECT_NE(slider, nullptr);
        return FaderOf(*slider).GetSensitivity(SliderFixture::MouseAt(*slider, 5, 5, mods),
                                               slider->GetMainParamId());
    };
    // Left open without its closing "/>", so that each call can add attributes before closing it.
    const std::string modeFader =
        R"(<slider title="F" type="fader" param="Mode" x="0" y="0" w="20" h="100" fader-size="10")";
    // Half a pixel per height: 0.5 / 100 = 0.005. This holds only for a discrete, vertical slider
    // that does not follow the mouse and is pressed without Ctrl. Otherwise the result is 1000, as
    // the next lines check one condition at a time.
    EXPECT_FLOAT_EQ(sensitivity(modeFader + "/>"), 0.005f);
    EXPECT_EQ(sensitivity(modeFader + R"( horizontal="1"/>)"), 1000.0f);
    EXPECT_EQ(sensitivity(modeFader + R"( follow-mouse="1"/>)"), 1000.0f);
    EXPECT_EQ(sensitivity(modeFader + "/>", juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)),
              1000.0f);
    EXPECT_EQ(sensitivity(FaderXml(R"(fader-size="10")")), 1000.0f) << "continuous";
    // A slider without height has no pixel scale.
    ISlider* flat = mBench.Build(modeFader + "/>");
    ASSERT_NE(flat, nullptr);
    // The height is taken away after the build. Half a pixel over a height of 0 would be a
    // division by zero, so the result must fall back to 1000.
    flat->setSize(20, 0);
    EXPECT_EQ(FaderOf(*flat).GetSensitivity(SliderFixture::MouseAt(*flat, 5, 0), 21), 1000.0f);
}

TEST_F(SliderFaderTest, TheDragReleaseFollowsTheThumbUnlessTheElementChoosesIt)
{
    // With no attribute the release point follows the value, an automatic reset moves it to the
    // middle, and a drag-release-pos in the element is taken as written.
    EXPECT_EQ(Make(R"(fader-size="10")").mDragReleasePos, kDragReleaseValue);
    EXPECT_EQ(Make(R"(fader-size="10" automatic-reset-ms="200")").mDragReleasePos,
              kDragReleaseMiddle);
    EXPECT_EQ(Make(R"(fader-size="10" drag-release-pos="click")").mDragReleasePos,
              kDragReleaseClick);

    // The element chooses "click" but also forces the fader's own choice. That override lasts only
    // while the button is down: the press switches to the value and the release brings "click"
    // back, so the two events must come in this order. Neither is consumed.
    ISlider& forced = Make(
        R"(fader-size="10" drag-release-pos="click" fader-force-drag-release-pos="1" jump-to-mouse="0")");
    ASSERT_TRUE(FaderOf(forced).GetForceDragReleasePos());
    int32_t id = SliderFeatureBench::kMain;
    EXPECT_FALSE(
        FaderOf(forced).OnMouseEvent(kSliderMouseDown, SliderFixture::MouseAt(forced, 10, 50), id));
    EXPECT_EQ(forced.mDragReleasePos, kDragReleaseValue);
    EXPECT_FALSE(
        FaderOf(forced).OnMouseEvent(kSliderMouseUp, SliderFixture::MouseAt(forced, 10, 50), id));
    EXPECT_EQ(forced.mDragReleasePos, kDragReleaseClick);
}

TEST_F(SliderFaderTest, ThePopupFollowsTheThumbWhenTracking)
{
    ISlider& tracking =
        Make(R"(fader-size="10" fader-padding-width="2" fader-tooltip-tracking="1")");
    // The point is the right edge of the thumb at its centre: x = 20 - 2 of padding = 18, and y =
    // 50 for the value 0.5. Without tracking both coordinates stay unset.
    EXPECT_EQ(tracking.GetPopupPosition(), (std::pair<int32_t, int32_t>{18, 50}));
    EXPECT_EQ(Make(R"(fader-size="10" fader-padding-width="2")").GetPopupPosition(),
              (std::pair<int32_t, int32_t>{kUnset, kUnset}));
}

TEST_F(SliderFaderTest, TheColourSlotRepaintsTheThumbAndKeepsItOnABadText)
{
    ISlider& slider = Make(R"(fader-size="10" fader-color="#FF0000")");
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetFaderColor", entry));
    // any_cast needs the exact type that was stored. A slot registered with another signature
    // would throw here instead of being converted.
    const auto slot = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
    // Eight digits without a "#" are read with the alpha first: ff alpha, 00 red, ff green, 00
    // blue.
    slot("ff00ff00");
    EXPECT_EQ(FaderOf(slider).GetFaderColour().getARGB(), kGreen);
    EXPECT_EQ(SliderFeatureBench::Snapshot(slider, "fader-slot").getPixelAt(10, 50).getARGB(),
              kGreen);

    LogCapture log;
    // A slot is called at run time, when there is no element left to refuse. A bad text is
    // therefore logged and the previous colour kept, with no exception reaching the caller.
    EXPECT_NO_THROW(slot("not a colour"));
    EXPECT_EQ(FaderOf(slider).GetFaderColour().getARGB(), kGreen);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "SetFaderColor")) << log.Dump();

    ASSERT_TRUE(slider.GetSlot("SetFaderImage", entry));
    const auto image = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
    // The same message as the refusal at load time, but here it is only logged.
    EXPECT_NO_THROW(image("missing.png"));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "Fader image missing.png doesn't exist."))
        << log.Dump();
}

TEST_F(SliderFaderTest, ArrowGlyphsStandAboveAndBelowTheThumb)
{
    ISlider* slider = mBench.Build(
        R"(<slider title="F" type="fader" param="Cutoff" x="0" y="0" w="40" h="200"
                   fader-size="20" fader-color="#FF0000" fader-display-arrows="1"
                   fader-arrows-color="#00FF00"/>)");
    ASSERT_NE(slider, nullptr);
    const juce::Image image = SliderFeatureBench::Snapshot(*slider, "fader-arrows");
    // The thumb covers rows 90 .. 109; the glyphs are about 15 pixels high.
    const auto inked = [&](int fromY, int toY)
    {
        int count = 0;
        for (int y = fromY; y < toY; ++y)
        {
            for (int x = 0; x < 40; ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                count += pixel.getAlpha() > 128 && pixel.getGreen() > 128 ? 1 : 0;
            }
        }
        return count;
    };
    // The 20 rows directly above and below the thumb must hold some ink. The low threshold does
    // not depend on the exact shape of the glyph, while the two zero counts after it make sure
    // that nothing is drawn further away.
    EXPECT_GT(inked(70, 90), 5) << "next glyph above";
    EXPECT_GT(inked(110, 130), 5) << "previous glyph below";
    EXPECT_EQ(inked(0, 60), 0);
    EXPECT_EQ(inked(140, 200), 0);
}

TEST_F(SliderFaderTest, TheThumbCarriesTheValueTextAndADisabledSliderItsDisabledImage)
{
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValueText = "88";
    ISlider* slider = mBench.Build(
        R"(<slider title="F" type="fader" param="Cutoff" x="0" y="0" w="60" h="100"
                   fader-size="30" fader-color="#0000FF" fader-with-text="1" text-color="#FFFFFF"
                   text-fontsize="20"/>)");
    ASSERT_NE(slider, nullptr);
    const juce::Image text = SliderFeatureBench::Snapshot(*slider, "fader-text");
    // The thumb covers rows 35 .. 64; the text lies over its blue in the middle.
    int inked = 0;
    // Red tells the white text from the blue thumb, whose red part is 0. The pixel at (2, 37)
    // checked afterwards lies inside the thumb but clear of the text, so it must be pure blue.
    for (int y = 35; y < 65; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            inked += text.getPixelAt(x, y).getRed() > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(text.getPixelAt(2, 37).getARGB(), 0xFF0000FFu);

    mBench.WritePng("thumb.png", juce::Colour(kRed), 20, 10);
    mBench.WritePng("off.png", juce::Colour(kGreen), 20, 10);
    ISlider& images = Make(R"(fader-image="thumb.png" fader-image-disabled="off.png")");
    EXPECT_EQ(SliderFeatureBench::Snapshot(images).getPixelAt(10, 50).getARGB(), kRed);
    // The image is swapped on the same slider without building it again. Pixel (10, 50) lies
    // inside the 10 rows of the thumb, so it shows whichever image is in use.
    images.setEnabled(false);
    EXPECT_EQ(SliderFeatureBench::Snapshot(images, "fader-disabled").getPixelAt(10, 50).getARGB(),
              kGreen);
}

TEST_F(SliderFaderTest, BordersMoustacheBoxesAndTheHoverRatioShapeTheThumb)
{
    // The colour and size of the element are shared by the cases below; each adds only the
    // attributes that shape its thumb.
    const auto build = [&](const std::string& attributes)
    {
        ISlider* slider = mBench.Build(
            R"(<slider title="F" type="fader" param="Cutoff" x="0" y="0" w="40" h="100"
                       fader-color="#FF0000" )" +
            attributes + "/>");
        EXPECT_NE(slider, nullptr);
        return slider;
    };
    // A 20 long thumb covers rows 40 .. 59; a border of 2 lies inside its edges.
    ISlider* bordered = build(R"(fader-size="20" fader-border-thickness="2"
                                 fader-border-color="#00FF00")");
    const juce::Image border = SliderFeatureBench::Snapshot(*bordered, "fader-border");
    // Row 40 and column 1 lie within the 2 pixels of the border and the centre keeps the fill. Row
    // 38 is transparent, so the border does not widen the thumb outwards.
    EXPECT_EQ(border.getPixelAt(20, 40).getARGB(), kGreen);
    EXPECT_EQ(border.getPixelAt(1, 50).getARGB(), kGreen);
    EXPECT_EQ(border.getPixelAt(20, 50).getARGB(), kRed);
    EXPECT_EQ(border.getPixelAt(20, 38).getAlpha(), 0);

    // The moustache: a wide box of 30 around the value and a narrow one over the middle half.
    ISlider* moustache = build(R"(fader-size="10" fader-shape="moustache-box"
                                  fader-moustache-box-external-size="30")");
    const juce::Image wide = SliderFeatureBench::Snapshot(*moustache, "fader-moustache");
    // Column 2 is outside the middle half, columns 10 to 29, so this pixel can come only from the
    // wide box. Its 30 rows are 35 to 64, which leaves row 33 empty.
    EXPECT_EQ(wide.getPixelAt(2, 37).getARGB(), kRed) << "the wide box reaches row 35";
    EXPECT_EQ(wide.getPixelAt(2, 33).getAlpha(), 0);
    EXPECT_EQ(wide.getPixelAt(20, 50).getARGB(), kRed);

    // Hovered, the thumb grows by the ratio: 20 long instead of 10.
    ISlider* growing = build(R"(fader-size="10" fader-hover-size-ratio="2")");
    // Row 42 separates the two lengths: it is outside rows 45 to 54 and inside rows 40 to 59.
    EXPECT_EQ(SliderFeatureBench::Snapshot(*growing).getPixelAt(20, 42).getAlpha(), 0);
    growing->SetForcedHover(true);
    EXPECT_EQ(
        SliderFeatureBench::Snapshot(*growing, "fader-hover-ratio").getPixelAt(20, 42).getARGB(),
        kRed);
}

TEST_F(SliderFaderTest, ACircleScalesWithTheSlidersHeight)
{
    ISlider* slider = mBench.Build(
        R"(<slider title="F" type="fader" param="Cutoff" x="0" y="0" w="60" h="100"
                   fader-size="20" fader-color="#FF0000" fader-shape="circle"/>)");
    ASSERT_NE(slider, nullptr);
    // Diameter 20 centred on (30, 50).
    const juce::Image small = SliderFeatureBench::Snapshot(*slider, "fader-circle");
    // Row 42 is 8 from the centre and inside the radius of 10; row 38 is 12 away and outside.
    EXPECT_EQ(small.getPixelAt(30, 42).getARGB(), kRed);
    EXPECT_EQ(small.getPixelAt(30, 38).getAlpha(), 0);
    // Only the height changes, so the scale is 200 / 100 = 2 and the radius becomes 20. Row 83 is
    // 17 from the centre and filled, row 78 is 22 away and clear.
    slider->setSize(60, 200);
    // Twice the loaded height: diameter 40 centred on (30, 100).
    const juce::Image large = SliderFeatureBench::Snapshot(*slider, "fader-circle-2x");
    EXPECT_EQ(large.getPixelAt(30, 83).getARGB(), kRed);
    EXPECT_EQ(large.getPixelAt(30, 78).getAlpha(), 0);
    // Column 12 is 18 left of the centre, so the circle has grown sideways too although the width
    // stayed at 60. A thumb stretched only in height would leave this pixel empty.
    EXPECT_EQ(large.getPixelAt(12, 100).getARGB(), kRed);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
