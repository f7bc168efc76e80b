// The soft image knob built by the GUI builder from inline GUI XML over images the tests write:
// the refusals for missing images, the centre rectangle in pixels and in fractions, its scaling
// with the height, the hover centre, the background tint and the ring hover image with its
// colour, read back from painted pixels, and the two tint slots.

#include "widgets/sliders/views/SoftImageKnob.h"

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "ImageViewFixture.h"
#include "LogCapture.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <boost/any.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::Near;
using PlainSoftImageKnob = SliderComposer<SoftImageKnob, SliderTags::NoFeature, WithNoFeature>;

// Checks an image-based knob by writing small single-colour pictures, building knobs over them and
// reading back which colour shows at chosen pixels. Since each picture has its own flat colour, a
// single pixel tells which image was drawn and whether it was tinted. Knobs normally come from
// Make through the GUI builder, while the ring tests assemble a subclass by hand that passes the
// pointer to a second parameter. The order of size and end of loading matters throughout, because
// the height at the end of loading becomes the base for later scaling.
constexpr int32_t kImageKnobSecond = 6;
const juce::Colour kCentre(0xFFFF0000u);
const juce::Colour kHoverColour(0xFF00FF00u);
const juce::Colour kBackground(0xFF808080u);
const juce::Colour kSpan(0xFFFFA500u);

/** A knob whose composition claims the pointer for a second parameter on every move, as a
    feature drawing on the ring would: the ring becomes a zone of its own. */
class ClaimingImageKnob : public PlainSoftImageKnob
{
public:
    using PlainSoftImageKnob::PlainSoftImageKnob;

    // Calls the base version first and then looks at the pointer zone, so a claim is made only for
    // a move that finds the pointer in zone 2. Other events and zones keep the parameter chosen by
    // the base, and its return value is passed on unchanged.
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId) override
    {
        const bool consumed = SoftImageKnob::InterceptMouseEvent(type, event, paramId);
        if (type == kSliderMouseMove && GetPointerZone() == 2)
        {
            paramId = kImageKnobSecond;
        }
        return consumed;
    }
};

class SoftImageKnobTest : public TestSupport::ImageViewFixture
{
protected:
    // The files must exist before a knob is built, since a missing image refuses the build. The
    // centre picture is 40 by 20, a size the rectangle tests rely on, and the hover picture
    // matches it so that swapping them changes nothing but the colour.
    SoftImageKnobTest()
    {
        mBench.mGenerator.AddParameter(kImageKnobSecond, "Depth");
        WriteFlatPng("centre.png", kCentre, 40, 20);
        WriteFlatPng("hover.png", kHoverColour, 40, 20);
        WriteFlatPng("bg.png", kBackground, 10, 10);
        WriteFlatPng("span.png", kSpan, 10, 10);
    }

    // The title S is the component name that appears in messages, and the trailing space before
    // the attributes keeps the XML valid.
    SoftImageKnob& Make(const std::string& attributes, int width = 100, int height = 100)
    {
        return Build<SoftImageKnob>(R"(<softimageknob title="S" param="Cutoff" x="0" y="0" w=")" +
                                    std::to_string(width) + R"(" h=")" + std::to_string(height) +
                                    R"(" )" + attributes + "/>");
    }

    /** A 100 x 100 claiming knob over "bg.png", built as Create builds a composition. */
    std::unique_ptr<ClaimingImageKnob> MakeClaiming(const std::string& attributes)
    {
        const XmlNode* node = mBench.Parse(
            R"(<softimageknob param="Cutoff" center-color="#FF222222" )" + attributes + "/>");
        ISliderAttribute common;
        // The common attributes are read before construction because the constructor takes them,
        // while the view attributes are applied to the finished knob.
        ISlider::ReadAttributes(node, "S", mBench.mShared, common);
        auto knob = std::make_unique<ClaimingImageKnob>("S", common, &mBench.mGenerator,
                                                        std::vector<int32_t>{kMain});
        knob->SetViewAttributes(node, mBench.mShared);
        EXPECT_TRUE(knob->SetImage("bg-image", "bg.png", true));
        // The size comes before the end of loading, so the knob is loaded with a height of 100 and
        // later scales from that.
        knob->setSize(100, 100);
        knob->UpdateAfterChildrenLoading();
        return knob;
    }
};

// Attributes of a knob and the text expected from the attempt to build it, where "<built>" stands
// for success.
struct SoftImageKnobRefusal
{
    const char* mAttributes;
    const char* mMessage;
};

class SoftImageKnobRefusalTest : public SoftImageKnobTest,
                                 public ::testing::WithParamInterface<SoftImageKnobRefusal>
{
};

TEST_P(SoftImageKnobRefusalTest, AnImageTheResourcesLackRefusesTheKnob)
{
    EXPECT_EQ(RefusalOf<PlainSoftImageKnob>(R"(<softimageknob param="Cutoff" )" +
                                            std::string(GetParam().mAttributes) + "/>"),
              GetParam().mMessage);
}

// NO_IMAGE states that no picture is wanted, while a name that cannot be found is an error. In the
// first row neither image is given, so the hover image falls back to an empty centre path. That is
// why the message names the hover attribute and has two spaces where the path would be.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SoftImageKnobRefusalTest,
    ::testing::Values(SoftImageKnobRefusal{"", "Can't find center-hover-image  for component S"},
                      SoftImageKnobRefusal{R"(center-image="NO_IMAGE")", "<built>"},
                      SoftImageKnobRefusal{R"(center-hover-image="NO_IMAGE")", "<built>"},
                      SoftImageKnobRefusal{R"(center-image="centre.png")", "<built>"},
                      SoftImageKnobRefusal{R"(center-image="c.png")",
                                           "Can't find center-image c.png for component S"},
                      SoftImageKnobRefusal{R"(center-image="NO_IMAGE" center-hover-image="h.png")",
                                           "Can't find center-hover-image h.png for component S"},
                      SoftImageKnobRefusal{R"(center-image="NO_IMAGE" span-hover-image="s.png")",
                                           "Can't find span-hover-image s.png for component S"}));

TEST_F(SoftImageKnobTest, TheHoverImageFallsBackToTheCentreImage)
{
    SoftImageKnob& knob = Make(R"(center-image="centre.png")");
    // The fallback is visible in the stored path, and the forced hover then shows that it is also
    // the picture being painted.
    EXPECT_EQ(knob.GetImagePath("center-hover-image"), knob.GetImagePath("center-image"));
    knob.SetForcedHover(true);
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(20, 10), kCentre, 0));
}

TEST_F(SoftImageKnobTest, OneRelativeAttributeMakesTheRectangleFractions)
{
    // One relative attribute switches all four values to fractions. The width is 0.5 of 100, or
    // 50, and the missing height takes the full 60.
    SoftImageKnob& knob =
        Make(R"(center-image="centre.png" center-image-relative-w="0.5")", 100, 60);
    EXPECT_TRUE(knob.IsCenterRelative());
    EXPECT_FLOAT_EQ(knob.GetCenterRect().x, 0.0f);
    EXPECT_FLOAT_EQ(knob.GetCenterRect().y, 0.0f);
    EXPECT_FLOAT_EQ(knob.GetCenterRect().w, 50.0f);
    EXPECT_FLOAT_EQ(knob.GetCenterRect().h, 60.0f);
    // A second end of loading does not scale the fractions again.
    knob.UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(knob.GetCenterRect().w, 50.0f);
    const juce::Image image = Snapshot(knob);
    // The first sample is just inside the lower right corner of the 50 by 60 rectangle, the second
    // just right of it.
    EXPECT_TRUE(Near(image.getPixelAt(45, 55), kCentre, 0));
    EXPECT_EQ(image.getPixelAt(55, 5).getAlpha(), 0);
}

TEST_F(SoftImageKnobTest, ANegativeWidthTakesTheImagesAndTheRectangleScalesWithTheHeight)
{
    // Without a width or height the picture's own 40 by 20 is used, so the rectangle ends at x 70
    // and y 60. The samples lie just inside two corners and just outside the left and bottom
    // edges.
    SoftImageKnob& knob =
        Make(R"(center-image="centre.png" center-image-x="30" center-image-y="40")");
    EXPECT_FALSE(knob.IsCenterRelative());
    EXPECT_EQ(knob.GetCenterDestination(), juce::Rectangle<float>(30.0f, 40.0f, 40.0f, 20.0f));
    juce::Image image = Snapshot(knob);
    EXPECT_TRUE(Near(image.getPixelAt(31, 41), kCentre, 0));
    EXPECT_TRUE(Near(image.getPixelAt(68, 58), kCentre, 0));
    EXPECT_EQ(image.getPixelAt(28, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 62).getAlpha(), 0);

    // The height doubles from the 100 it had at loading, so position and size double too: x 30
    // becomes 60 and the width of 40 becomes 80.
    knob.setSize(200, 200);
    EXPECT_EQ(knob.GetCenterDestination(), juce::Rectangle<float>(60.0f, 80.0f, 80.0f, 40.0f));
    image = Snapshot(knob);
    EXPECT_TRUE(Near(image.getPixelAt(61, 81), kCentre, 0));
    EXPECT_TRUE(Near(image.getPixelAt(138, 118), kCentre, 0));
    EXPECT_EQ(image.getPixelAt(58, 100).getAlpha(), 0);
}

TEST_F(SoftImageKnobTest, AKnobWithoutHeightAtLoadScalesByOne)
{
    // Created without a size, the knob has a height of zero when loading ends, which cannot serve
    // as the base of a ratio. The rectangle must then keep its pixel values at whatever height
    // follows.
    auto knob = mBench.Create<PlainSoftImageKnob>(
        R"(<softimageknob param="Cutoff" center-image="centre.png" center-image-x="30"/>)");
    knob->UpdateAfterChildrenLoading();
    knob->setSize(100, 100);
    EXPECT_EQ(knob->GetCenterDestination(), juce::Rectangle<float>(30.0f, 0.0f, 40.0f, 20.0f));
}

TEST_F(SoftImageKnobTest, MidiLearnTintsTheCentreImage)
{
    // Set before the knob is built, so that it is created over an assignable parameter.
    mBench.mGenerator.Parameter(kMain).mMidiAssignable = true;
    SoftImageKnob& knob = Make(R"(center-image="centre.png")");
    knob.GetMidiAssignable(kMain).SetMidiLearnMode(true);
    const juce::Colour learn = knob.GetMidiAssignable(kMain).GetLearnOverlayColour();
    // With a fully transparent overlay the comparison below would pass without any tint, so that
    // case ends the test here.
    ASSERT_NE(learn.getAlpha(), 0);
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(20, 10), kCentre.overlaidWith(learn), 2));
}

TEST_F(SoftImageKnobTest, TheHoveredCentreShowsTheHoverImage)
{
    SoftImageKnob& knob = Make(R"(center-image="centre.png" center-hover-image="hover.png")");
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(20, 10), kCentre, 0));
    knob.SetForcedHover(true);
    EXPECT_TRUE(Near(Snapshot(knob).getPixelAt(20, 10), kHoverColour, 0));
}

TEST_F(SoftImageKnobTest, TheBackgroundImageIsTintedByItsColour)
{
    SoftImageKnob& plain = Make(R"(center-image="NO_IMAGE" bg-image="bg.png")");
    EXPECT_TRUE(Near(Snapshot(plain).getPixelAt(2, 2), kBackground, 0));
    // The opaque blue replaces the grey of the picture completely, which is why the expected pixel
    // is the tint itself and not a mix.
    SoftImageKnob& tinted =
        Make(R"(center-image="NO_IMAGE" bg-image="bg.png" bg-image-color="#FF0000FF")");
    EXPECT_TRUE(Near(Snapshot(tinted).getPixelAt(2, 2), juce::Colour(0xFF0000FFu), 0));
}

// A tint text and the colour expected at the sampled pixel while the pointer is on the ring.
struct ImageKnobSpanCase
{
    const char* mColour;
    uint32_t mOnRing;
};

class SoftImageKnobSpanTest : public SoftImageKnobTest,
                              public ::testing::WithParamInterface<ImageKnobSpanCase>
{
};

TEST_P(SoftImageKnobSpanTest, TheRingHoverImageShowsWhileThePointerIsOnTheRing)
{
    auto knob = MakeClaiming(R"(center-image="NO_IMAGE" span-hover-image="span.png" )"
                             R"(span-hover-image-color=")" +
                             std::string(GetParam().mColour) + R"(")");
    // Reads the background before any pointer event, which gives the state that the exit must
    // bring back.
    EXPECT_TRUE(Near(Snapshot(*knob).getPixelAt(2, 2), kBackground, 0)) << "off the ring";
    // R 50, ring 0.4: 40 pixels right of the centre is on the ring.
    knob->mouseMove(TestSupport::SliderFixture::MouseAt(*knob, 90, 50));
    // The row that expects the plain background would also pass with the pointer off the ring, so
    // the zone is confirmed first.
    ASSERT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 1);
    EXPECT_TRUE(Near(Snapshot(*knob).getPixelAt(2, 2), juce::Colour(GetParam().mOnRing), 0));
    knob->mouseExit(TestSupport::SliderFixture::MouseAt(*knob, 150, 50));
    EXPECT_TRUE(Near(Snapshot(*knob).getPixelAt(2, 2), kBackground, 0));
}

// Fully zero hides the ring image and leaves the background. White with zero alpha shows the image
// in its own orange, and an opaque colour paints it in that colour.
INSTANTIATE_TEST_SUITE_P(Colours, SoftImageKnobSpanTest,
                         ::testing::Values(ImageKnobSpanCase{"0x00000000", 0xFF808080u},
                                           ImageKnobSpanCase{"0x00FFFFFF", 0xFFFFA500u},
                                           ImageKnobSpanCase{"#FF0000FF", 0xFF0000FFu}));

/** Calls a text slot of the knob by name. */
void CallSlot(SoftImageKnob& knob, const std::string& name, const std::string& argument)
{
    // The cast must name the stored function type exactly, including the const reference, or it
    // throws.
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(knob.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)(argument);
}

TEST_F(SoftImageKnobTest, TheTintSlotsKeepTheColourOfABadText)
{
    SoftImageKnob& knob = Make(R"(center-image="NO_IMAGE")");
    // Valid colours go in first, so the checks at the end can tell a kept colour from a default
    // one.
    CallSlot(knob, "SetBgImageColor", "#FF00FF00");
    EXPECT_EQ(knob.GetBgImageColour(), juce::Colour(0xFF00FF00u));
    CallSlot(knob, "SetSpanHoverImageColor", "#800000FF");
    EXPECT_EQ(knob.GetSpanHoverImageColour(), juce::Colour(0x800000FFu));
    {
        TestSupport::LogCapture capture;
        // An empty text counts as a bad colour, not as a request to clear the tint. It is logged
        // under the slot's name, like the unreadable text after it.
        CallSlot(knob, "SetBgImageColor", "");
        CallSlot(knob, "SetSpanHoverImageColor", "not a colour");
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "SetBgImageColor"));
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "SetSpanHoverImageColor"));
    }
    EXPECT_EQ(knob.GetBgImageColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(knob.GetSpanHoverImageColour(), juce::Colour(0x800000FFu));
}

TEST_F(SoftImageKnobTest, TheAttributeTableAddsTheImagesTintsAndRectangle)
{
    SoftImageKnob& knob = Make(R"(center-image="NO_IMAGE")");
    // The qualified call skips virtual dispatch, so the table read here is the view's own even
    // though the knob is a composed type.
    const AttributeList& list = knob.SoftImageKnob::GetAttributeList();
    EXPECT_EQ(list.GetName(), "softimageknob");
    for (const char* name : {"center-image", "center-hover-image", "span-hover-image",
                             "bg-image-color", "span-hover-image-color", "center-image-x",
                             "center-image-y", "center-image-w", "center-image-h", "angle"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
