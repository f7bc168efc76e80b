// The sliding knob built by the GUI builder from inline GUI XML: where its thumb lies on the ring
// for each thumb position, read from painted pixels at the matching angles, and its refusals.

#include "widgets/sliders/views/SlidingKnob.h"

#include "ImageViewFixture.h"
#include "widgets/sliders/Sliders.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::Near;
using PlainSlidingKnob = SliderComposer<SlidingKnob, SliderTags::NoFeature, WithNoFeature>;

// These two must stay equal to fg-color and bg-color in the XML below, because the tests recognise
// thumb and track by colour alone.
const juce::Colour kThumb(0xFFFF0000u);
const juce::Colour kTrack(0xFF808080u);

/** A 100 x 100 knob (R 50, ring 30 .. 50 pixels from the centre) whose thumb is 0.1 of the
    default sweep of 2 x 2.6703539 radians. */
constexpr const char* kSlidingKnobLook =
    R"(fg-color="#FF0000" bg-color="#808080" thumb-angle="0.53407078" )";

// A knob's extra attributes, its parameter value, and the expected start of the thumb as a share
// of the sweep, where 0 is the sweep's beginning and 1 its end.
struct ThumbCase
{
    const char* mAttributes;
    float mValue;
    float mStart;
};

class SlidingKnobTest : public TestSupport::ImageViewFixture,
                        public ::testing::WithParamInterface<ThumbCase>
{
protected:
    SlidingKnob& Make(const std::string& attributes, float value)
    {
        return Build<SlidingKnob>(
            R"(<slidingknob title="S" param="Cutoff" x="0" y="0" w="100" h="100" )" +
                std::string(kSlidingKnobLook) + attributes + "/>",
            value);
    }

    /** The pixel on the ring's middle (40 pixels out) at a position along the sweep. */
    static juce::Colour RingAt(const juce::Image& image, float position)
    {
        // Turns a position into radians clockwise from the top: 0 gives -2.67, 0.5 gives 0 and 1
        // gives +2.67.
        const double angle = 2.0 * 2.6703539 * position - 2.6703539;
        // With the angle measured from the top, sine gives x and cosine gives y, subtracted
        // because image rows count downwards. Position 0.5 is therefore pixel (50, 10).
        const int x = static_cast<int>(std::lround(50.0 + 40.0 * std::sin(angle)));
        const int y = static_cast<int>(std::lround(50.0 - 40.0 * std::cos(angle)));
        return image.getPixelAt(x, y);
    }
};

TEST_P(SlidingKnobTest, TheThumbSitsWhereItsPositionSays)
{
    SlidingKnob& knob = Make(GetParam().mAttributes, GetParam().mValue);
    const juce::Image image = Snapshot(knob);
    const float start = GetParam().mStart;
    EXPECT_TRUE(Near(RingAt(image, start + 0.05f), kThumb)) << "the thumb's middle";
    EXPECT_TRUE(Near(RingAt(image, start + 0.01f), kThumb)) << "just after its start";
    EXPECT_TRUE(Near(RingAt(image, start + 0.09f), kThumb)) << "just before its end";
    // A thumb starting at 0 has no track before it, and one starting at 0.9 has none after it:
    // -0.02 and 1.02 lie outside the sweep, so those samples are left out.
    if (start - 0.02f >= 0.0f)
    {
        EXPECT_TRUE(Near(RingAt(image, start - 0.02f), kTrack)) << "before the thumb";
    }
    if (start + 0.12f <= 1.0f)
    {
        EXPECT_TRUE(Near(RingAt(image, start + 0.12f), kTrack)) << "after the thumb";
    }
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0) << "no centre";
}

// In the standard position the thumb travels over the remaining 0.9 of the sweep, so 0.5 starts at
// 0.45 and 1 at 0.9. Left ends the thumb at the value, 0.5 - 0.1 = 0.4, and right starts it there.
// Reversed, 0.25 becomes 0.75 and starts at 0.75 * 0.9 = 0.675.
INSTANTIATE_TEST_SUITE_P(Positions, SlidingKnobTest,
                         ::testing::Values(ThumbCase{"", 0.0f, 0.0f}, ThumbCase{"", 1.0f, 0.9f},
                                           ThumbCase{"", 0.5f, 0.45f},
                                           ThumbCase{R"(thumb-position="standard")", 0.5f, 0.45f},
                                           ThumbCase{R"(thumb-position="centered")", 0.5f, 0.45f},
                                           ThumbCase{R"(thumb-position="left")", 0.5f, 0.4f},
                                           ThumbCase{R"(thumb-position="right")", 0.5f, 0.5f},
                                           ThumbCase{R"(reverse="1")", 0.25f, 0.675f}));

TEST_F(SlidingKnobTest, TheStartOfEachPosition)
{
    SlidingKnob& knob = Make(R"(thumb-position="left")", 0.0f);
    EXPECT_EQ(knob.GetThumbPosition(), SlidingKnob::kThumbLeft);
    EXPECT_FLOAT_EQ(knob.GetThumbAngle(), 0.53407078f);
    EXPECT_FLOAT_EQ(knob.GetThumbStart(0.5f, 0.1f), 0.4f);
    EXPECT_EQ(Make("", 0.0f).GetThumbPosition(), SlidingKnob::kThumbStandard);
}

TEST_F(SlidingKnobTest, MidiLearnLaysItsColourOverTheWholeTrack)
{
    mBench.mGenerator.Parameter(kMain).mMidiAssignable = true;
    SlidingKnob& knob = Make("", 0.5f);
    knob.GetMidiAssignable(kMain).SetMidiLearnMode(true);
    const juce::Colour learn = knob.GetMidiAssignable(kMain).GetLearnOverlayColour();
    // A fully transparent overlay would leave both colours as they were, and the comparisons below
    // would pass without any overlay being painted.
    ASSERT_NE(learn.getAlpha(), 0);
    const juce::Image image = Snapshot(knob);
    // At 0.5 the thumb covers 0.45 to 0.55, so this sample reads the thumb and the one at 0.2
    // reads bare track.
    EXPECT_TRUE(Near(RingAt(image, 0.5f), kThumb.overlaidWith(learn)));
    EXPECT_TRUE(Near(RingAt(image, 0.2f), kTrack.overlaidWith(learn)));
}

TEST_F(SlidingKnobTest, AlsoAsTheViewOfASliderElement)
{
    SlidingKnob& knob = Build<SlidingKnob>(
        R"(<slider view="slidingknob" title="S" param="Cutoff" x="0" y="0" w="100" h="100" )" +
            std::string(kSlidingKnobLook) + R"(thumb-position="right"/>)",
        0.5f);
    EXPECT_EQ(knob.GetViewName(), "slidingknob");
    // Right starts the thumb at the value, so it covers 0.5 to 0.6 and 0.55 is its middle.
    EXPECT_TRUE(Near(RingAt(Snapshot(knob), 0.55f), kThumb));
}

// Attributes for one knob and the whole text expected from the attempt to build it.
struct SlidingKnobRefusal
{
    const char* mAttributes;
    const char* mMessage;
};

// A parameterised suite has one parameter type, so the refusals need a class apart from the thumb
// cases.
class SlidingKnobRefusalTest : public TestSupport::ImageViewFixture,
                               public ::testing::WithParamInterface<SlidingKnobRefusal>
{
};

TEST_P(SlidingKnobRefusalTest, BadInputRefusesTheKnob)
{
    EXPECT_EQ(RefusalOf<PlainSlidingKnob>(R"(<slidingknob param="Cutoff" )" +
                                          std::string(GetParam().mAttributes) + "/>"),
              GetParam().mMessage);
}

// The names of the positions are case-sensitive, so "Standard" is refused. The last row is the
// counter-check: a valid position must report "<built>" instead of a message.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SlidingKnobRefusalTest,
    ::testing::Values(SlidingKnobRefusal{R"(thumb-position="Standard")",
                                         "S: thumb-position unknown: 'Standard'."},
                      SlidingKnobRefusal{R"(thumb-position="")", "S: thumb-position unknown: ''."},
                      SlidingKnobRefusal{R"(bipolar="1")", "S: SlidingKnob can't be bipolar."},
                      SlidingKnobRefusal{R"(thumb-position="right")", "<built>"}));
} // namespace
} // namespace Kestavo::JuceKestavoLib
