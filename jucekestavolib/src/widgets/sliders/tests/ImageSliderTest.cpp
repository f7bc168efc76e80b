// The image slider built by the GUI builder from inline GUI XML over strips the tests write: the
// frame count from the file name, the frame of a value with and without a table, the refusals,
// the alpha hit test, the marker and the tints, read back from painted pixels.

#include "widgets/sliders/views/ImageSlider.h"

#include "ImageViewFixture.h"
#include "LogCapture.h"
#include "widgets/sliders/Sliders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ::testing::HasSubstr;
using TestSupport::Near;
using PlainImageSlider = SliderComposer<ImageSlider, SliderTags::NoFeature, WithNoFeature>;

// An empty count means that the name gives none, which is different from an error: the slider then
// needs image-nb.
struct NameCount
{
    const char* mPath;
    std::optional<int32_t> mCount;
};

class FrameCountFromNameTest : public ::testing::TestWithParam<NameCount>
{
};

TEST_P(FrameCountFromNameTest, TheNumberAfterTheLastUnderscore)
{
    EXPECT_EQ(ImageSlider::FrameCountFromName(GetParam().mPath), GetParam().mCount);
}

// Underscores in folders or earlier in the name don't count: "a_1/knob_+7.png" gives 7. A sign is
// accepted, but the rest up to the extension must be digits. "6x" and " 6" therefore give no
// count, although std::stoi alone would read 6 from both.
INSTANTIATE_TEST_SUITE_P(
    Names, FrameCountFromNameTest,
    ::testing::Values(NameCount{"knob_64.png", 64}, NameCount{"__SIZE__/my_knob_12.qstr", 12},
                      NameCount{"a_1/knob_+7.png", 7}, NameCount{"knob_-3.png", -3},
                      NameCount{"knob.png", std::nullopt}, NameCount{"knob_.png", std::nullopt},
                      NameCount{"knob_6x.png", std::nullopt},
                      NameCount{"knob_x6.png", std::nullopt}, NameCount{"knob_+.png", std::nullopt},
                      NameCount{"knob_ 6.png", std::nullopt}));

TEST(FrameCountFromName, ACountBeyondTheIntRangeIsTheStandardError)
{
    // 99999999999 is above 2147483647, the largest int32_t. The exception leaves the function
    // instead of becoming an empty count, and the refusal tests below look for its text.
    EXPECT_THROW(ImageSlider::FrameCountFromName("knob_99999999999.png"), std::out_of_range);
}

// Write the strip before calling Make: the slider looks for its images while it is built and is
// refused when they can't be found.
class ImageSliderTest : public TestSupport::ImageViewFixture
{
protected:
    /** A 40 x 20 image slider of the attributes. */
    ImageSlider& Make(const std::string& attributes, float value = 0.0f, int width = 40,
                      int height = 20)
    {
        return Build<ImageSlider>(R"(<imageslider title="S" param="Cutoff" x="0" y="0" w=")" +
                                      std::to_string(width) + R"(" h=")" + std::to_string(height) +
                                      R"(" )" + attributes + "/>",
                                  value);
    }
};

TEST_F(ImageSliderTest, TheFrameCountComesFromTheFileNameUnlessGiven)
{
    // A strip is a set of files, one for each frame, with the frame number from 1 up placed before
    // the extension: the name "knob_64.png" stands for "knob_641.png", "knob_642.png" and so on.
    WriteStrip("knob_64", 64, 4, 4);
    EXPECT_EQ(Make(R"(image="knob_64.png")").GetImageNb(), 64);
    // The attribute wins over the 64 in the file name.
    EXPECT_EQ(Make(R"(image="knob_64.png" image-nb="10")").GetImageNb(), 10);
    // This name has no underscore and so no count; without image-nb the slider has no source left
    // for it and is refused.
    WriteStrip("knob", 2, 4, 4);
    EXPECT_EQ(RefusalOf<PlainImageSlider>(
                  R"(<imageslider title="S" param="Cutoff" w="4" h="4" image="knob.png"/>)"),
              "S: Attribute (image-nb) required not defined");
}

TEST_F(ImageSliderTest, AlsoAsTheViewOfASliderElement)
{
    WriteStrip("knob_8", 8, 4, 4);
    ImageSlider& slider = Build<ImageSlider>(
        R"(<slider view="imageslider" title="S" param="Cutoff" x="0" y="0" w="8" h="8" )"
        R"(image="knob_8.png"/>)",
        1.0f);
    // The generic slider element picks the same class through its view attribute; value 1 then
    // lands on the last of the 8 frames.
    EXPECT_EQ(slider.GetViewName(), "imageslider");
    EXPECT_EQ(slider.GetCurrentFrame(), 8);
}

TEST_F(ImageSliderTest, WithoutASizeTheSliderTakesTheFirstFramesSize)
{
    WriteStrip("knob_8", 8, 6, 4);
    // Neither w nor h is given, so the 6 x 4 of the frame files shows up as the component's size.
    auto slider =
        mBench.Create<PlainImageSlider>(R"(<imageslider param="Cutoff" image="knob_8.png"/>)");
    EXPECT_EQ(slider->getWidth(), 6);
    EXPECT_EQ(slider->getHeight(), 4);
}

// Frames are numbered from 1, so the first is 1 and the last equals the frame count.
struct FrameCase
{
    const char* mAttributes;
    float mValue;
    int32_t mFrame;
};

class ImageSliderFrameTest : public ImageSliderTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P(ImageSliderFrameTest, TheValueChoosesTheFrameThatIsPainted)
{
    WriteStrip("knob_64", 64, 8, 4);
    WriteStrip("dial", 10, 8, 4);
    ImageSlider& slider = Make(GetParam().mAttributes, GetParam().mValue);
    EXPECT_EQ(slider.GetCurrentFrame(), GetParam().mFrame);
    const juce::Image image = Snapshot(slider);
    // Tolerance 0 works because each frame is one flat colour: stretching 8 x 4 to 40 x 20 creates
    // no new shades.
    EXPECT_TRUE(Near(image.getPixelAt(20, 10), FrameColour(GetParam().mFrame), 0));
    EXPECT_TRUE(Near(image.getPixelAt(0, 0), FrameColour(GetParam().mFrame), 0))
        << "the frame is stretched over the whole component";
}

// The expected frames fit 1 plus the whole part of value * count, capped at the count: 0.5 * 64 =
// 32 gives 33, and value 1 gives 64, not 65. A table is spread evenly over 0 .. 1 and
// interpolated: with "0, 0.8, 1" the value 0.25 lies halfway between the first two entries, giving
// 0.4 and frame 5, while 0.75 gives 0.9 and frame 10. A single entry applies to the whole range,
// so 0.5 gives frame 6 even at value 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, ImageSliderFrameTest,
    ::testing::Values(
        FrameCase{R"(image="knob_64.png")", 0.0f, 1}, FrameCase{R"(image="knob_64.png")", 0.5f, 33},
        FrameCase{R"(image="knob_64.png")", 1.0f, 64},
        FrameCase{R"(image="knob_64.png" reverse="1")", 1.0f, 1},
        FrameCase{R"(image="dial.png" image-nb="10")", 0.25f, 3},
        FrameCase{R"(image="dial.png" image-nb="10" image-mapping-table="0, 0.8, 1")", 0.25f, 5},
        FrameCase{R"(image="dial.png" image-nb="10" image-mapping-table="0, 0.8, 1")", 0.75f, 10},
        FrameCase{R"(image="dial.png" image-nb="10" image-mapping-table="0.5")", 0.0f, 6}));

TEST_F(ImageSliderTest, PaintingAnotherParameterShowsItsFrame)
{
    WriteStrip("knob_64", 64, 8, 4);
    mBench.mGenerator.AddParameter(6, "Depth").mValue = 1.0f;
    ImageSlider& slider = Build<ImageSlider>(
        R"(<imageslider title="S" param="Cutoff" x="0" y="0" w="40" h="20" image="knob_64.png">)"
        R"(<multiple_params param="Depth" title="second"/></imageslider>)",
        0.5f);
    ASSERT_EQ(slider.GetCurrentFrame(), 33);
    // The argument is the position in the slider's parameter list, not an id: 1 is "Depth", whose
    // id is 6. The frame changes at once, with no update from the model.
    slider.SetParamToPaint(1);
    EXPECT_EQ(slider.GetCurrentFrame(), 64);
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(5, 5), FrameColour(64), 0));
    // A change of the parameter no longer painted leaves the frame.
    mBench.mGenerator.Parameter(kMain).mValue = 0.0f;
    // Were the id not compared with the painted parameter, value 0 would move the frame from 64 to
    // 1.
    slider.UpdateViewFromModel(kMain);
    EXPECT_EQ(slider.GetCurrentFrame(), 64);
}

TEST_F(ImageSliderTest, TheFrameFollowsTheParameter)
{
    WriteStrip("knob_64", 64, 8, 4);
    ImageSlider& slider = Make(R"(image="knob_64.png")", 0.0f);
    ASSERT_EQ(slider.GetCurrentFrame(), 1);
    mBench.mGenerator.Parameter(kMain).mValue = 0.5f;
    // The test writes the value straight into the parameter, so it has to pass the change on to
    // the view itself.
    slider.UpdateViewFromModel(kMain);
    EXPECT_EQ(slider.GetCurrentFrame(), 33);
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(5, 5), FrameColour(33), 0));
}

struct ImageSliderRefusal
{
    const char* mAttributes;
    const char* mMessage;
};

class ImageSliderRefusalTest : public ImageSliderTest,
                               public ::testing::WithParamInterface<ImageSliderRefusal>
{
};

// The message is matched as a substring, so a row may give just the telling part of it.
TEST_P(ImageSliderRefusalTest, BadInputRefusesTheSlider)
{
    // No other strip is written here, so the names k, h and m in the rows stand for missing files.
    WriteStrip("knob_4", 4, 4, 4);
    const std::string refusal =
        RefusalOf<PlainImageSlider>(R"(<imageslider title="S" param="Cutoff" w="4" h="4" )" +
                                    std::string(GetParam().mAttributes) + "/>");
    EXPECT_THAT(refusal, HasSubstr(GetParam().mMessage));
}

// Rows about a missing file also give the count where one is needed, so that the file is what
// fails. The marker row without marker-image-nb shows the order: its file is missing too, but the
// missing count is reported. "stoi" is the text of the standard library's own exception, passed on
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ImageSliderRefusalTest,
    ::testing::Values(
        ImageSliderRefusal{R"(image="knob_4.png" image-mapping-table="0.2, 0.1")",
                           "TablePotardMapping: table is not striclty increasing."},
        ImageSliderRefusal{
            R"(image="knob_4.png" image-mapping-table="-0.1, 1")",
            "Can't read attribute image-mapping-table (must be bounded between 0 and 1) "
            "for slider S"},
        ImageSliderRefusal{R"(image="knob_4.png" image-mapping-table="0, 1.5")",
                           "must be bounded between 0 and 1"},
        ImageSliderRefusal{R"(image="k.png" image-nb="4")",
                           "Can't find image strip k.png for slider S"},
        ImageSliderRefusal{R"(image="knob_4.png" hover-image="h.png")",
                           "Can't find (hover) image strip h.png for slider S"},
        ImageSliderRefusal{R"(image="knob_4.png" marker-image="m.png" marker-image-nb="2")",
                           "Can't find marker image strip m.png for slider S"},
        ImageSliderRefusal{R"(image="knob_4.png" marker-image="m.png")",
                           "S: Attribute (marker-image-nb) required not defined"},
        ImageSliderRefusal{R"(image="knob_99999999999.png")", "stoi"},
        ImageSliderRefusal{R"(param="Cutoff")", "Attribute (image) required not defined"}));

TEST_F(ImageSliderTest, TheBuilderReportsTheStandardErrorsForTheElement)
{
    WriteStrip("knob_4", 4, 4, 4);
    // Opened before the build, so that the messages logged during it are captured.
    TestSupport::LogCapture log;
    Build<DeclarativeUI::SmartComponent>(
        R"(<imageslider title="Big" param="Cutoff" x="0" y="0" w="4" h="4" )"
        R"(image="knob_99999999999.png"/>
           <imageslider title="Table" param="Cutoff" x="0" y="0" w="4" h="4" image="knob_4.png"
                        image-mapping-table="0.2, 0.1"/>
           <component title="S" x="0" y="0" w="4" h="4"/>)");
    // The builder catches the errors of single elements: one build reports both sliders, and the
    // first failure doesn't keep the second from being tried.
    EXPECT_EQ(mBuilder->Find("Big"), nullptr);
    EXPECT_EQ(mBuilder->Find("Table"), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "title = Big not built: stoi")) << log.Dump();
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "title = Table not built: TablePotardMapping"))
        << log.Dump();
}

// Pins the threshold between two neighbouring alphas. The frame has the component's own size, 40 x
// 20, so a point of the component is the same pixel of the frame.
TEST_F(ImageSliderTest, TheHitTestReadsTheAlphaOfTheCurrentFrame)
{
    // Left half alpha 63, right half alpha 64.
    juce::Image frame(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    frame.clear({0, 0, 20, 20}, juce::Colours::white.withAlpha(static_cast<uint8_t>(63)));
    frame.clear({20, 0, 20, 20}, juce::Colours::white.withAlpha(static_cast<uint8_t>(64)));
    // The 1 is the frame number; the attribute below names the strip without it.
    WritePng("hit1.png", frame);
    ImageSlider& slider = Make(R"(image="hit.png" image-nb="1")");
    EXPECT_FALSE(slider.hitTest(10, 10)) << "alpha 63 is outside";
    EXPECT_TRUE(slider.hitTest(30, 10)) << "alpha 64 is inside";
    EXPECT_FALSE(slider.hitTest(45, 10)) << "beyond the component";

    // With the alpha test switched off, the point refused above at alpha 63 is a hit.
    ImageSlider& everywhere = Make(R"(image="hit.png" image-nb="1" alpha-hit-test="false")");
    EXPECT_TRUE(everywhere.hitTest(10, 10));
}

TEST_F(ImageSliderTest, TheMarkerDrawsItsFrameIntoTheScaledBox)
{
    WriteStrip("knob_4", 4, 4, 4);
    WriteStrip("mark", 4, 10, 10);
    ImageSlider& slider =
        Make(R"(image="knob_4.png" marker-image="mark.png" marker-image-nb="4" marker-x="20" )"
             R"(marker-y="10")",
             0.0f, 100, 50);
    // marker-w and marker-h are left out, so the box takes its size from the strip.
    EXPECT_EQ(slider.GetMarkerBox().w, 10) << "the size of the marker strip's first frame";
    EXPECT_EQ(slider.GetMarkerBox().h, 10);
    slider.setSize(200, 100);
    // The component grew from 100 x 50 to 200 x 100, so position and size of the box (20, 10, 10,
    // 10) double.
    EXPECT_EQ(slider.GetScaledMarkerBox(), juce::Rectangle<int>(40, 20, 20, 20));

    juce::Image image(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics object, and with it the drawing, before the pixels are
        // read.
        juce::Graphics g(image);
        slider.PaintValueMarker(g, 0.5f, juce::Colours::white, juce::Colour(0x00FFFFFFu), kMain);
    }
    // The box covers x 40 .. 59 and y 20 .. 39. The first two probes lie just inside opposite
    // corners, the next two just outside its left and right edges. Value 0.5 of 4 frames is frame
    // 3.
    EXPECT_TRUE(Near(image.getPixelAt(41, 21), FrameColour(3), 0));
    EXPECT_TRUE(Near(image.getPixelAt(58, 38), FrameColour(3), 0));
    EXPECT_EQ(image.getPixelAt(39, 30).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(61, 30).getAlpha(), 0);

    // The first colour's alpha is the marker's opacity; value 1 is the last frame.
    juce::Image faded(juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g(faded);
        slider.PaintValueMarker(g, 1.0f, juce::Colours::white.withAlpha(0.5f),
                                juce::Colour(0x00FFFFFFu), kMain);
    }
    EXPECT_NEAR(faded.getPixelAt(50, 30).getAlpha(), 128, 2);
    // Raising the alpha back to 255 leaves the colour channels to compare. The default tolerance
    // allows for the precision that premultiplied storage loses at half alpha.
    EXPECT_TRUE(
        Near(faded.getPixelAt(50, 30).withAlpha(static_cast<uint8_t>(255)), FrameColour(4)));
}

TEST_F(ImageSliderTest, WithoutAMarkerStripNothingIsDrawn)
{
    WriteStrip("knob_4", 4, 4, 4);
    ImageSlider& slider = Make(R"(image="knob_4.png")");
    juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        // The image starts out transparent, so a marker painted over its corner would leave an
        // alpha above 0 there.
        slider.PaintValueMarker(g, 0.5f, juce::Colours::white, juce::Colours::red, kMain);
    }
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
}

// A colour of 0 stands for no tint: the plain colour of frame 1 is expected.
struct TintCase
{
    const char* mName;
    const char* mAttributes;
    bool mDisabled;
    bool mHovered;
    uint32_t mColour;
};

class ImageSliderTintTest : public ImageSliderTest, public ::testing::WithParamInterface<TintCase>
{
};

TEST_P(ImageSliderTintTest, EachTintAddsItsMaskPass)
{
    WriteStrip("knob_4", 4, 4, 4);
    ImageSlider& slider = Make(std::string(R"(image="knob_4.png" )") + GetParam().mAttributes);
    slider.setEnabled(!GetParam().mDisabled);
    if (GetParam().mHovered)
    {
        // Hovering is simulated by calling the handler directly; no real pointer is needed.
        slider.mouseEnter(TestSupport::SliderFixture::MouseAt(slider, 5, 5));
    }
    const juce::Colour expected =
        GetParam().mColour == 0 ? FrameColour(1) : juce::Colour(GetParam().mColour);
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), expected, 1)) << GetParam().mName;
}

// The opaque tints replace the frame's colour completely, which makes a missing pass easy to see.
// The hover colour must stay away without the pointer, and a disable-color with alpha 0 leaves a
// disabled slider untinted.
INSTANTIATE_TEST_SUITE_P(
    Tints, ImageSliderTintTest,
    ::testing::Values(
        TintCase{"none", "", false, false, 0},
        TintCase{"foreground", R"(fg-color="#FF00FF00")", false, false, 0xFF00FF00u},
        TintCase{"hover background while hovered", R"(hover-color="#FFFFFF00")", false, true,
                 0xFFFFFF00u},
        TintCase{"hover background without the pointer", R"(hover-color="#FFFFFF00")", false, false,
                 0},
        TintCase{"disabled overlay", R"(disable-color="#FF0000FF")", true, false, 0xFF0000FFu},
        TintCase{"no disabled overlay", R"(disable-color="#00000000")", true, false, 0}));

TEST_F(ImageSliderTest, AHalfTransparentTintBlendsOverTheFrame)
{
    WriteStrip("knob_4", 4, 4, 4);
    ImageSlider& slider = Make(R"(image="knob_4.png" fg-color="#800000FF")");
    // The expected colour is an ordinary source-over blend: 0x80 is an alpha of about one half, so
    // the frame still shows through. The tolerance of 2 covers rounding in the painter.
    const juce::Colour expected = FrameColour(1).overlaidWith(juce::Colour(0x800000FFu));
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), expected, 2));
}

TEST_F(ImageSliderTest, MidiLearnTintsTheFrameOfAnActiveSliderOnly)
{
    WriteStrip("knob_4", 4, 4, 4);
    mBench.mGenerator.Parameter(kMain).mMidiAssignable = true;
    // The transparent disable-color keeps the disabled overlay out of the last check, which has to
    // see the bare frame.
    ImageSlider& slider = Make(R"(image="knob_4.png" disable-color="#00000000")");
    slider.GetMidiAssignable(kMain).SetMidiLearnMode(true);
    const juce::Colour learn = slider.GetMidiAssignable(kMain).GetLearnOverlayColour();
    // With a transparent learn colour the next check would pass without any tint being painted.
    ASSERT_NE(learn.getAlpha(), 0);
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), FrameColour(1).overlaidWith(learn), 2));
    // Learn mode is still on here; disabling the slider alone takes the tint away.
    slider.setEnabled(false);
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), FrameColour(1), 0));
}

TEST_F(ImageSliderTest, TheHoverStripShowsWhileThePointerIsOver)
{
    WriteStrip("knob_4", 4, 4, 4);
    for (int frame = 1; frame <= 4; ++frame)
    {
        // The hover strip follows the same naming, "over_41.png" to "over_44.png". Its frames are
        // all orange, so the test shows which strip is painted, not which of its frames.
        WriteFlatPng("over_4" + std::to_string(frame) + ".png", juce::Colours::orange, 4, 4);
    }
    ImageSlider& slider = Make(R"(image="knob_4.png" hover-image="over_4.png")");
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), FrameColour(1), 0));
    slider.mouseEnter(TestSupport::SliderFixture::MouseAt(slider, 5, 5));
    EXPECT_TRUE(slider.IsHoveredByPointer());
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), juce::Colours::orange, 0));
    // x 50 is outside the component, which is 40 wide.
    slider.mouseExit(TestSupport::SliderFixture::MouseAt(slider, 50, 5));
    EXPECT_TRUE(Near(Snapshot(slider).getPixelAt(20, 10), FrameColour(1), 0));
}

TEST_F(ImageSliderTest, AFrameThatCannotBeReadDrawsNothing)
{
    // The name promises 4 frames but just 1 and 2 are written, and the next line puts unreadable
    // data in the place of frame 3. Value 0.6 selects it, as 0.6 * 4 = 2.4 gives 3. The slider is
    // still built; the bad frame shows up as an empty picture, not as an error.
    WriteStrip("knob_4", 2, 4, 4);
    mFolder.Write("knob_43.png", "not a png");
    ImageSlider& slider = Make(R"(image="knob_4.png")", 0.6f);
    ASSERT_EQ(slider.GetCurrentFrame(), 3);
    EXPECT_EQ(Snapshot(slider).getPixelAt(20, 10).getAlpha(), 0);
}

TEST_F(ImageSliderTest, TheAttributeTableNamesTheMarkerBox)
{
    WriteStrip("knob_4", 4, 4, 4);
    ImageSlider& slider = Make(R"(image="knob_4.png")");
    // The qualified call picks ImageSlider's own version, whatever the composed class around it
    // provides.
    const AttributeList& list = slider.ImageSlider::GetAttributeList();
    EXPECT_EQ(list.GetName(), "imageslider");
    for (const char* name :
         {"image-nb", "marker-image-nb", "marker-x", "marker-y", "marker-w", "marker-h"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
