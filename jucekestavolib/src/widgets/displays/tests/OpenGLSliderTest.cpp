// The OpenGL knob's frame read back under the test script's Xvfb: where its pointer and value arc
// lie for a value, bipolar or not, and its look while MIDI learn shows it.
#include "widgets/displays/OpenGLSlider.h"

#include "DeclarativeUI/components/MidiAssignable.h"
#include "ScopeFixture.h"

namespace Kestavo::ScopeTest
{
namespace
{
using JuceKestavoLib::OpenGLSlider;

// Must equal the w and h written in Knob's markup: SliderPixelAt turns fractions of the width into
// pixels with it, and the saved pictures are cropped to it.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;
// The same value as disc_color in Knob's markup, so a match shows that the knob took its colour
// from the attribute.
const juce::Colour kDisc(0xFFE0A020u);
const juce::Colour kDark(OpenGLSlider::kDarkColour);
const juce::Colour kRing(OpenGLSlider::kRingColour);

// Alpha is compared as well, so a transparent pixel never passes for opaque black. The channels
// are promoted to int before the subtraction, so a negative difference does not wrap.
bool NearSliderColour(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** The pixel at a radius (a fraction of the width) and angle (degrees, clockwise from +x on
    screen) around the knob's centre (W / 2, 0.53515625 W). */
juce::Colour SliderPixelAt(const juce::Image& pixels, float radius, float degrees)
{
    // Angles above 360 need no wrapping, as cosine and sine repeat: 400 degrees reads the same
    // pixel as 40. The centre is (64, 68.5) and the casts truncate, so radius 0.34 at 200 degrees
    // gives about (23.1, 53.6) and reads pixel (23, 53). This holds for a knob at the frame's
    // origin, where Knob puts it.
    const float angle = degrees * kPi / 180.0f;
    const float cx = kSize / 2.0f;
    const float cy = kSize * 0.53515625f;
    return pixels.getPixelAt(static_cast<int>(cx + radius * kSize * std::cos(angle)),
                             static_cast<int>(cy + radius * kSize * std::sin(angle)));
}

class OpenGLSliderTest : public ScopeFixture
{
protected:
    OpenGLSlider& Knob(float value, bool bipolar)
    {
        // The value goes into the model before the knob is built, so the first frame already has
        // to show it.
        mModel.Parameter(kKnobId).mValue = value;
        // The bipolar case is written as a sum giving 2, so it covers both an evaluated expression
        // and a true value other than 1.
        OpenGLSlider& knob = Build<OpenGLSlider>(
            std::string(R"(<opengl_knob title="K" x="0" y="0" w="128" h="128" param="KNOB"
                disc_color="#FFE0A020" bipolar=")") +
                (bipolar ? "1 + 1" : "0") + R"("/>)",
            "K");
        return knob;
    }
};

// One knob state and the angles to sample for it. Angles run on past 360 so that the sweep stays
// monotonic from 120 (value 0) to 420 (value 1).
struct KnobCase
{
    const char* mName;
    float mValue;
    bool mBipolar;
    // The value angle, 120 + 300 * value: 0.75 gives 345.
    float mPointerDegrees;
    std::vector<float> mArcDegrees;  // the value arc's outer band in the disc colour
    std::vector<float> mDarkDegrees; // the ring's dark colour there, no arc
};

// A plain knob's arc runs from 120 degrees to the value angle, a bipolar one's between 270 and the
// value angle. So 0.25 bipolar fills 195 to 270: 210 and 260 lie on the arc, 150 and 300 beside
// it. At 0.5 bipolar the arc is empty.
const KnobCase kKnobCases[] = {
    {"zero", 0.0f, false, 120.0f, {}, {200.0f, 300.0f, 400.0f}},
    {"one", 1.0f, false, 420.0f, {130.0f, 200.0f, 300.0f, 400.0f}, {}},
    {"half", 0.5f, false, 270.0f, {130.0f, 200.0f, 260.0f}, {300.0f, 400.0f}},
    {"bipolar half", 0.5f, true, 270.0f, {}, {200.0f, 300.0f}},
    {"bipolar three quarters", 0.75f, true, 345.0f, {280.0f, 330.0f}, {200.0f, 400.0f}},
    {"bipolar quarter", 0.25f, true, 195.0f, {210.0f, 260.0f}, {150.0f, 300.0f}},
};

class OpenGLSliderValueTest : public OpenGLSliderTest,
                              public ::testing::WithParamInterface<KnobCase>
{
};

TEST_P(OpenGLSliderValueTest, ThePointerAndTheValueArcFollowTheValue)
{
    const KnobCase& row = GetParam();
    OpenGLSlider& knob = Knob(row.mValue, row.mBipolar);
    EXPECT_TRUE(knob.NeedsGLRepaint());
    EXPECT_EQ(knob.mBipolar, row.mBipolar);
    // ValueAngle returns radians, the table holds degrees.
    EXPECT_NEAR(OpenGLSlider::ValueAngle(row.mValue) * 180.0f / kPi, row.mPointerDegrees, 0.01f);
    const juce::Image pixels = RenderFrame(knob);
    ASSERT_TRUE(pixels.isValid());
    Save(pixels.getClippedImage({0, 0, kSize, kSize}),
         "opengl_knob_" + CaseName(::testing::TestParamInfo<KnobCase>(row, 0)));

    // The pointer spans 7.2 degrees from the value angle, 0 at its start and 1 at its end.
    const float pointer = row.mPointerDegrees + 7.2f * (0.5f - row.mValue);
    // The sampled angle is the middle of the pointer: 123.6 for value 0, 270 for 0.5 and 416.4 for
    // 1. The pointer thus stays within the sweep at both ends.
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.27f, pointer), kDisc))
        << Text(SliderPixelAt(pixels, 0.27f, pointer));
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.35f, pointer), kDisc))
        << Text(SliderPixelAt(pixels, 0.35f, pointer));
    for (const float degrees : row.mArcDegrees)
    {
        EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.34f, degrees), kDisc))
            << degrees << " " << Text(SliderPixelAt(pixels, 0.34f, degrees));
    }
    for (const float degrees : row.mDarkDegrees)
    {
        EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.34f, degrees), kDark))
            << degrees << " " << Text(SliderPixelAt(pixels, 0.34f, degrees));
    }
    // The ring away from the pointer, the lighter segment over the gap and the end dots.
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.22f, 200.0f), kDark))
        << Text(SliderPixelAt(pixels, 0.22f, 200.0f));
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.27f, 90.0f), kRing))
        << Text(SliderPixelAt(pixels, 0.27f, 90.0f));
    // The two dots mirror each other about the centre line x = 64: pixel centres 31.5 and 96.5 are
    // both 32.5 away.
    EXPECT_TRUE(NearSliderColour(pixels.getPixelAt(31, 117), kDisc))
        << Text(pixels.getPixelAt(31, 117));
    EXPECT_TRUE(NearSliderColour(pixels.getPixelAt(96, 117), kDisc))
        << Text(pixels.getPixelAt(96, 117));
    // The centre dot of a bipolar knob above the ring.
    const juce::Colour top = pixels.getPixelAt(64, 5);
    // Comparing with the flag checks both directions: the dot has to be there on a bipolar knob
    // and absent on a plain one.
    EXPECT_EQ(NearSliderColour(top, kDisc), row.mBipolar) << Text(top);
    EXPECT_EQ(pixels.getPixelAt(2, 64).getAlpha(), 0) << "no frame";
}

INSTANTIATE_TEST_SUITE_P(Values, OpenGLSliderValueTest, ::testing::ValuesIn(kKnobCases),
                         CaseName<KnobCase>);

TEST_F(OpenGLSliderTest, MidiLearnTintsTheColoursHalfWayAndFramesTheSelectedKnob)
{
    OpenGLSlider& knob = Knob(0.5f, false);
    JuceKestavoLib::MidiAssignable& learn = knob.GetMidiAssignable(kKnobId);
    learn.SetMidiLearnMode(true);
    const juce::Colour overlay = learn.GetLearnOverlayColour();
    // With a fully transparent overlay there would be no tint to look for.
    ASSERT_NE(overlay.getAlpha(), 0);
    // The expected mixes use an opaque copy, since mixing with a translucent colour would lower
    // the alpha too, which NearSliderColour compares.
    const juce::Colour opaque = overlay.withAlpha(static_cast<juce::uint8>(255));
    juce::Image pixels = RenderFrame(knob);
    ASSERT_TRUE(pixels.isValid());
    // The three samples cover one base colour each. At value 0.5 the arc fills 120 to 270 degrees,
    // so 330 is dark ring and 200 is arc.
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.22f, 330.0f),
                                 kDark.interpolatedWith(opaque, 0.5f)))
        << Text(SliderPixelAt(pixels, 0.22f, 330.0f));
    EXPECT_TRUE(
        NearSliderColour(SliderPixelAt(pixels, 0.27f, 90.0f), kRing.interpolatedWith(opaque, 0.5f)))
        << Text(SliderPixelAt(pixels, 0.27f, 90.0f));
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.35f, 200.0f),
                                 kDisc.interpolatedWith(opaque, 0.5f)))
        << Text(SliderPixelAt(pixels, 0.35f, 200.0f));
    EXPECT_EQ(pixels.getPixelAt(0, 64).getAlpha(), 0) << "no frame before it is selected";
    // The recorded colour is the overlay with its own alpha, not the opaque copy used for the
    // mixes.
    EXPECT_EQ(knob.GetLastLearnColour(), overlay);
    EXPECT_FALSE(knob.GetLastFrameFlag());

    learn.SetLearnSelected(true);
    pixels = RenderFrame(knob);
    ASSERT_TRUE(pixels.isValid());
    Save(pixels.getClippedImage({0, 0, kSize, kSize}), "opengl_knob_learn");
    // All four edges are sampled, 127 being the last row and column. On the left both x = 0 and x
    // = 1 have to be black, while x = 4 below stays transparent, so the frame there is two to four
    // pixels wide.
    for (const juce::Point<int> edge :
         {juce::Point<int>(0, 64), juce::Point<int>(1, 64), juce::Point<int>(64, 0),
          juce::Point<int>(127, 64), juce::Point<int>(64, 127)})
    {
        // Only alpha tells the black frame from an empty pixel, whose colour channels are zero as
        // well.
        EXPECT_TRUE(NearSliderColour(pixels.getPixelAt(edge.x, edge.y), juce::Colour(0xFF000000u)))
            << edge.x << ", " << edge.y << " " << Text(pixels.getPixelAt(edge.x, edge.y));
    }
    EXPECT_EQ(pixels.getPixelAt(4, 64).getAlpha(), 0) << "the frame stays at the edge";
    EXPECT_TRUE(knob.GetLastFrameFlag());

    // The selection is not cleared here, so leaving learn mode alone has to remove both the tint
    // and the frame.
    learn.SetMidiLearnMode(false);
    pixels = RenderFrame(knob);
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.27f, 90.0f), kRing)) << "untinted again";
    EXPECT_EQ(pixels.getPixelAt(1, 64).getAlpha(), 0);
}

TEST_F(OpenGLSliderTest, ItDragsAndSnapsAsAKnobAndTheModelRedrawsIt)
{
    // The items are set before the knob is built, so it is a stepped knob from the start.
    mModel.Parameter(kKnobId).mItems = {"a", "b", "c", "d", "e"};
    OpenGLSlider& knob = Knob(0.0f, false);
    EXPECT_EQ(knob.GetStyle(), JuceKestavoLib::kRotaryKnob);
    // Five items: 0.55 lies in item 2, drawn at its step 2 / 4.
    mModel.Parameter(kKnobId).mValue = 0.55f;
    // The value was written straight into the model, so the knob is told of the change by hand
    // before the frame is drawn.
    knob.UpdateViewFromModel(kKnobId);
    const juce::Image pixels = RenderFrame(knob);
    ASSERT_TRUE(pixels.isValid());
    // 0.55 * 5 = 2.75 selects item 2, and its step 2 / 4 = 0.5 lies at 120 + 150 = 270 degrees.
    // Unsnapped, 0.55 would put the value angle at 285 and the pointer clear of this sample.
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.27f, 270.0f), kDisc))
        << Text(SliderPixelAt(pixels, 0.27f, 270.0f));
    EXPECT_TRUE(NearSliderColour(SliderPixelAt(pixels, 0.34f, 300.0f), kDark))
        << "the arc ends at the step";
}
} // namespace
} // namespace Kestavo::ScopeTest
