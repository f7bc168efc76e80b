// The LFO screen built from GUI XML on the test parameter model: roles, attributes and their
// failures, the displayed cycle (morph, alignment, warp, phase, smoothing) read back from its
// composite table and vertices, and synthetic drags.
#include "LfoShapeScreenFixture.h"
#include "widgets/screens/LfoShapeScreenTestAccess.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::LfoShapeScreen;
using JuceKestavoLib::LfoShapeScreenTestAccess;

// Samples in one cycle: the composite has one for each pixel column, and BuildScreen makes the
// screen 600 wide by default.
constexpr int kN = 600;

// Adds nothing to the fixture, but gives these tests a suite name of their own and the list tests
// below a base.
class LfoShapeScreenTest : public LfoShapeScreenFixture
{
};

/** The waveform's table value at sample s (modulo N) for a screen N wide. */
float TableAt(int32_t waveform, float s)
{
    // std::fmod keeps the sign of its first argument, so -10 stays -10 and needs the extra cycle
    // to become 590.
    float v = std::fmod(s, static_cast<float>(kN));
    if (v < 0.0f)
    {
        v += kN;
    }
    const auto j = static_cast<int>(std::floor(v));
    const float f = v - static_cast<float>(j);
    const auto at = [waveform](int k)
    {
        // The modulo wraps the right-hand neighbour: behind sample 599 comes sample 0.
        return LfoShapeScreen::WaveformValue(waveform,
                                             static_cast<float>(k % kN) / static_cast<float>(kN));
    };
    // Linear interpolation between two samples: position 150.25 takes 0.75 of sample 150 and 0.25
    // of sample 151.
    return (1.0f - f) * at(j) + f * at(j + 1);
}

// Compares a whole cycle with a formula for sample i. The first five deviations are printed in
// full and the rest merely counted, so a wrong curve doesn't flood the log with 600 messages.
void ExpectCycle(const std::vector<float>& composite, const std::function<float(int)>& expected,
                 float tolerance = 2e-3f)
{
    // Leaves just this helper when the size is wrong, which keeps the loop from reading past the
    // end; the calling test goes on.
    ASSERT_EQ(composite.size(), static_cast<size_t>(kN));
    int wrong = 0;
    for (int i = 0; i < kN; ++i)
    {
        if (std::abs(composite[static_cast<size_t>(i)] - expected(i)) > tolerance)
        {
            if (wrong++ < 5)
            {
                ADD_FAILURE() << "sample " << i << ": " << composite[static_cast<size_t>(i)]
                              << " instead of " << expected(i);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LfoShapeScreenTest, TitlesBindRolesAndTheDefaultsHold)
{
    LfoShapeScreen& screen = BuildScreen("");
    for (int32_t role = 0; role < LfoShapeScreen::kRoleCount; ++role)
    {
        EXPECT_EQ(LfoShapeScreenTestAccess::GetRoleId(screen, role), Id(role))
            << LfoShapeScreen::kRoleNames[role];
    }
    EXPECT_TRUE(screen.NeedsGLRepaint());
    EXPECT_EQ(LfoShapeScreenTestAccess::GetWaveforms(screen), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFeedbackType(screen), LfoShapeScreen::kPoint);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFadeColour(screen), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFeedbackWidth(screen), 300.0f)
        << "half the width when read";
    // 8 % of 200 is 16, halved 8, and 8 / 200 = 0.04: the size is kept as a fraction of the
    // height.
    EXPECT_NEAR(LfoShapeScreenTestAccess::GetFeedbackPointSize(screen), 0.04f, 1e-6f)
        << "8 % of the height, halved";
    EXPECT_EQ(LfoShapeScreenTestAccess::GetBottomMargin(screen), 20.0f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetBandHeight(screen), 160.0f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetTable(screen, LfoShapeScreen::kRamp).size(),
              static_cast<size_t>(kN));
    EXPECT_TRUE(LfoShapeScreenTestAccess::GetDrawGlow(screen));
    EXPECT_TRUE(LfoShapeScreenTestAccess::GetDrawSampleAndHold(screen));

    // Three cases in one list: a title in the wrong case binds nothing, a correct one binds its
    // role, and one naming no role is accepted without an error.
    LfoShapeScreen& partial = BuildScreen("", R"(<multiple_params title="shape" param="SHAPE"/>
                           <multiple_params title="Symmetry" param="SYM"/>
                           <multiple_params title="Other" param="PLAIN"/>)");
    EXPECT_EQ(LfoShapeScreenTestAccess::GetRoleId(partial, LfoShapeScreen::kShape), -1)
        << "titles match case-sensitively";
    EXPECT_EQ(LfoShapeScreenTestAccess::GetRoleId(partial, LfoShapeScreen::kSymmetry),
              Id(LfoShapeScreen::kSymmetry));
}

TEST_F(LfoShapeScreenTest, TheAttributesAreRead)
{
    LfoShapeScreen& screen = BuildScreen(
        R"(unipolar="1" waveforms="Ramp,,Saw,Ramp" draw-glow="0" fade-color="#80102030"
           draw-snh="0" line-thickness="2.5" feedback-color="#FF00FF00" feedback-width="-1"
           feedback-point-size="40" feedback-type="hard-scanner")");
    EXPECT_TRUE(LfoShapeScreenTestAccess::IsUnipolar(screen));
    // The list keeps its order and its duplicates: Ramp is 5 and Saw is 4, and Ramp appears twice.
    EXPECT_EQ(LfoShapeScreenTestAccess::GetWaveforms(screen), (std::vector<int32_t>{5, 4, 5}))
        << "empty pieces skipped";
    EXPECT_FALSE(LfoShapeScreenTestAccess::GetDrawGlow(screen));
    EXPECT_FALSE(LfoShapeScreenTestAccess::GetDrawSampleAndHold(screen));
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFadeColour(screen), juce::Colour(0x80102030u));
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFeedbackColour(screen), juce::Colour(0xFF00FF00u));
    // The negative width is stored as it stands; what it means is worked out when a frame is
    // drawn.
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFeedbackWidth(screen), -1.0f);
    EXPECT_NEAR(LfoShapeScreenTestAccess::GetFeedbackPointSize(screen), 0.1f, 1e-6f)
        << "(40 / 2) / 200";
    EXPECT_EQ(LfoShapeScreenTestAccess::GetFeedbackType(screen), LfoShapeScreen::kHardScanner);
    // The thickness is stored divided by the render scale, so the attribute's 2.5 has to be
    // divided likewise.
    EXPECT_NEAR(LfoShapeScreenTestAccess::GetLineThickness(screen), 2.5f / screen.GetRenderScale(),
                1e-6f);
}

TEST_F(LfoShapeScreenTest, BadAttributesAndTooManyParametersAreRefused)
{
    struct Case
    {
        std::string mAttributes;
        // Part of the message is enough, since it is searched for within the whole error text.
        std::string mError;
    };

    const Case cases[] = {
        {R"(waveforms="Sine,Cosine")", "L: waveforms: 'Cosine' not found."},
        {R"(waveforms="sine")", "L: waveforms: 'sine' not found."},
        {R"(waveforms=",")", "L: waveforms: '' not found."},
        {R"(waveforms="")", "L: waveforms: '' not found."},
        {R"(feedback-type="dot")", "L: feedback-type unknown: dot"},
        {R"(feedback-width="1000000000000000000000000000000000000000")",
         "attribute feedback-width too big"},
        {R"(line-thickness="x")", "Unknown constant: x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        const std::string error = BuildError(
            R"(<lfoscreen title="L" x="0" y="0" w="600" h="200" )" + c.mAttributes + "/>");
        EXPECT_NE(error.find(c.mError), std::string::npos) << error;
    }
    EXPECT_EQ(BuildError(R"(<lfoscreen title="L" x="0" y="0" w="600" h="200" feedback-type=""/>)"),
              "");

    // One entry more than the twelve roles. None of the titles T0 to T12 names a role, so the
    // refusal must come from counting the entries and not the roles bound.
    std::string thirteen;
    for (int i = 0; i < 13; ++i)
    {
        thirteen += R"(<multiple_params title="T)" + std::to_string(i) + R"(" param=")" +
                    std::to_string(100 + i) + "\"/>";
    }
    EXPECT_EQ(BuildError(R"(<lfoscreen title="L" x="0" y="0" w="600" h="200">)" + thirteen +
                         "</lfoscreen>"),
              "[LfoShapeScreen] Too many parameters.");
}

TEST_F(LfoShapeScreenTest, OneWaveformShowsForEveryShape)
{
    for (int32_t waveform = 0; waveform < LfoShapeScreen::kWaveformCount; ++waveform)
    {
        LfoShapeScreen& screen = BuildScreen(std::string("waveforms=\"") +
                                             LfoShapeScreen::kWaveformNames[waveform] + "\"");
        // A list of one has no neighbour to morph towards, so the shape value must make no
        // difference.
        for (const float shape : {0.0f, 0.4f, 1.0f})
        {
            SCOPED_TRACE(std::string(LfoShapeScreen::kWaveformNames[waveform]) + " " +
                         std::to_string(shape));
            SetRole(screen, LfoShapeScreen::kShape, shape);
            // Waveforms 0 and 1, Sine and Triangle, are shown a quarter cycle on: sample 0 of the
            // screen is sample 150 of the table. The others start at the table's beginning.
            const float t = waveform <= 1 ? kN / 4.0f : 0.0f;
            ExpectCycle(Rebuilt(screen), [&](int i) { return TableAt(waveform, i + t); });
        }
    }
}

TEST_F(LfoShapeScreenTest, TheDefaultListMorphsFromSineToSampleAndHold)
{
    LfoShapeScreen& screen = BuildScreen("");

    struct Case
    {
        float mShape;
        int32_t mWaveform;
        float mShift;
        float mSampleAndHold;
    };

    // Four waveforms leave three steps, so the place in the list is the shape times 3: 0 is Sine,
    // 1/3 is Triangle and 1 is the last entry, SampleAndHold.
    for (const Case& c : {Case{0.0f, LfoShapeScreen::kSine, kN / 4.0f, 0.0f},
                          Case{1.0f / 3.0f, LfoShapeScreen::kTriangle, kN / 4.0f, 0.0f},
                          Case{1.0f, LfoShapeScreen::kSampleAndHold, 0.0f, 1.0f}})
    {
        SCOPED_TRACE(c.mShape);
        SetRole(screen, LfoShapeScreen::kShape, c.mShape);
        ExpectCycle(
            Rebuilt(screen), [&](int i) { return TableAt(c.mWaveform, i + c.mShift); }, 4e-3f);
        EXPECT_EQ(LfoShapeScreenTestAccess::GetSampleAndHoldWeight(screen), c.mSampleAndHold);
    }
    // Between Square and SampleAndHold the weight is the morph fraction.
    SetRole(screen, LfoShapeScreen::kShape, 2.5f / 3.0f);
    screen.RebuildComposite();
    EXPECT_NEAR(LfoShapeScreenTestAccess::GetSampleAndHoldWeight(screen), 0.5f, 1e-5f);
}

TEST_F(LfoShapeScreenTest, TheAlignmentOfTwoNeighbours)
{
    struct Case
    {
        std::string mList;
        float mShape; // over a list of 2: the morph fraction
        // Samples by which both tables are read ahead, at most a quarter cycle of 150. Next to
        // Square, Sine's shift depends on the fraction: for "Square,Sine" it is 75 at 0.25 and the
        // full 150 at 0.6. Sine with Triangle keeps 150 throughout, and Saw with Square has none.
        float mShift;
    };

    const Case cases[] = {
        {"Sine,Square", 0.25f, kN / 6.0f},   {"Sine,Square", 0.5f, 0.0f},
        {"Sine,Square", 0.75f, 0.0f},        {"Square,Sine", 0.25f, 2.0f * 0.25f * kN / 4.0f},
        {"Square,Sine", 0.6f, kN / 4.0f},    {"Sine,Triangle", 0.25f, kN / 4.0f},
        {"Sine,Triangle", 0.75f, kN / 4.0f}, {"Saw,Square", 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mList + " " + std::to_string(c.mShape));
        LfoShapeScreen& screen = BuildScreen("waveforms=\"" + c.mList + "\"");
        SetRole(screen, LfoShapeScreen::kShape, c.mShape);
        const std::vector<float> composite = Rebuilt(screen);
        const int32_t a = LfoShapeScreenTestAccess::GetWaveforms(screen)[0];
        const int32_t b = LfoShapeScreenTestAccess::GetWaveforms(screen)[1];
        ExpectCycle(composite,
                    [&](int i) {
                        // Both waveforms are read at the same shifted position and mixed by the
                        // morph fraction. Shifting just one of them would give a different curve.
                        return (1.0f - c.mShape) * TableAt(a, i + c.mShift) +
                               c.mShape * TableAt(b, i + c.mShift);
                    });
    }
}

TEST_F(LfoShapeScreenTest, SymmetryWarpsAndPhaseShifts)
{
    LfoShapeScreen& screen = BuildScreen(R"(waveforms="Ramp")");
    // Symmetry 0.5 is the neutral setting: the cycle comes out unwarped.
    SetRole(screen, LfoShapeScreen::kSymmetry, 0.5f);
    ExpectCycle(Rebuilt(screen), [](int i) { return TableAt(LfoShapeScreen::kRamp, i); });

    // Symmetry 0: the second half stretched over the width; 1: the first half.
    SetRole(screen, LfoShapeScreen::kSymmetry, 0.0f);
    // Screen sample i reads table position 300 + i / 2. The last one, 599, reads 599.5, between
    // the table's last and first samples, so the interpolation wraps around there.
    ExpectCycle(Rebuilt(screen),
                [](int i) { return TableAt(LfoShapeScreen::kRamp, kN / 2.0f + i / 2.0f); });
    SetRole(screen, LfoShapeScreen::kSymmetry, 1.0f);
    // Now the positions run from 0 to 299.5, so the ramp gets no further than its middle.
    ExpectCycle(Rebuilt(screen), [](int i) { return TableAt(LfoShapeScreen::kRamp, i / 2.0f); });

    // Back to the neutral symmetry, so that the phase acts alone: 0.25 x 600 shifts the cycle by
    // 150 samples.
    SetRole(screen, LfoShapeScreen::kSymmetry, 0.5f);
    SetRole(screen, LfoShapeScreen::kPhase, 0.25f);
    ExpectCycle(Rebuilt(screen),
                [](int i) { return TableAt(LfoShapeScreen::kRamp, i + kN / 4.0f); });
}

TEST_F(LfoShapeScreenTest, SmoothingStartsFromZeroAndFollowsTheSetting)
{
    LfoShapeScreen& screen = BuildScreen(R"(waveforms="Square")");
    // The unsmoothed cycle, kept as input for the filter recomputed below and as the reference for
    // the cases where smoothing must be off.
    const std::vector<float> raw = Rebuilt(screen);
    SetRole(screen, LfoShapeScreen::kSmooth, 0.0f);
    EXPECT_EQ(Rebuilt(screen), raw) << "Smooth 0 leaves the cycle";

    SetRole(screen, LfoShapeScreen::kSmooth, 0.2f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSettingValue(screen, 0), 0.2f);
    const std::vector<float> smoothed = Rebuilt(screen);
    // The time constant is half the Smooth value in cycles: 0.5 x 0.2 x 600 = 60 samples. That
    // makes a about 0.983, so each sample covers some 1.7 % of the remaining distance.
    const float a = std::exp(-1.0f / (0.5f * 0.2f * kN));
    EXPECT_NEAR(smoothed[0], raw[0] * (1.0f - a), 1e-6f) << "from 0 at the left edge";
    // Repeats the one-pole filter step by step. It runs once from left to right starting at 0, so
    // the end of the cycle is not carried over to its beginning.
    float y = 0.0f;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        y += (raw[i] - y) * (1.0f - a);
        ASSERT_NEAR(smoothed[i], y, 1e-5f) << i;
    }

    // Smooth's plain value through its own range: a range of 0 .. 0.5 halves the time constant.
    mModel.Parameter(Id(LfoShapeScreen::kSmooth)).mRange =
        MappingTools::ValueRange(0.0f, 0.5f, 1, 1.0f);
    const std::vector<float> ranged = Rebuilt(screen);
    // The normalized 0.2 in the range 0 to 0.5 is a plain 0.1, which gives a time constant of 30
    // samples instead of 60.
    const float b = std::exp(-1.0f / (0.5f * 0.1f * kN));
    EXPECT_NEAR(ranged[0], raw[0] * (1.0f - b), 1e-6f);

    // Setting to Fade: Smooth becomes its default (0), Fade its current value.
    mModel.Parameter(Id(LfoShapeScreen::kFade)).mValue = 0.7f;
    // The value 1 selects index 2 of the three items. The 0.7 was written to the model without
    // telling the screen, so it must be fetched at this change.
    SetRole(screen, LfoShapeScreen::kSetting, 1.0f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSettingIndex(screen), 2);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSettingValue(screen, 0), 0.0f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSettingValue(screen, 2), 0.7f);
    // With Smooth back at 0 the cycle must match the raw one exactly, leaving no remnant of the
    // filter.
    EXPECT_EQ(Rebuilt(screen), raw);
    // An update for a parameter that the setting does not select is ignored, while the one for
    // Fade further down is taken over.
    SetRole(screen, LfoShapeScreen::kSmooth, 0.9f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSettingValue(screen, 0), 0.0f)
        << "Smooth is not the one shown";
    SetRole(screen, LfoShapeScreen::kFade, 0.3f);
    EXPECT_EQ(LfoShapeScreenTestAccess::GetSettingValue(screen, 2), 0.3f);
}

TEST_F(LfoShapeScreenTest, TheVerticesFollowTheBandAndEndInZeros)
{
    LfoShapeScreen& screen = BuildScreen(R"(waveforms="Ramp")");
    const std::vector<float> composite = Rebuilt(screen);
    const std::vector<float>& vertices = LfoShapeScreenTestAccess::GetVertices(screen);
    // Two floats, x and y, for each sample, followed by the padding.
    ASSERT_EQ(vertices.size(), 2u * kN + LfoShapeScreen::kVertexPadding);
    // A step of 37 checks 17 samples spread over the width, the last at 592.
    for (size_t i = 0; i < static_cast<size_t>(kN); i += 37)
    {
        EXPECT_EQ(vertices[2 * i], static_cast<float>(i));
        // Maps -1 to 1 onto the band: -1 gives 20, 0 gives 100 and 1 gives 180, measured from the
        // bottom.
        EXPECT_NEAR(vertices[2 * i + 1], (composite[i] + 1.0f) * 0.5f * 160.0f + 20.0f, 1e-4f);
    }
    for (size_t i = 2u * kN; i < vertices.size(); ++i)
    {
        ASSERT_EQ(vertices[i], 0.0f);
    }
    // Rebuilding clears the dirty flag, so an unchanged screen is not marked for another rebuild.
    EXPECT_FALSE(LfoShapeScreenTestAccess::IsDirty(screen));
}

TEST_F(LfoShapeScreenTest, BrokenValuesStayInsideTheListAndTables)
{
    LfoShapeScreen& screen = BuildScreen("");
    // Values below and above the range, its upper end, and the two kinds that are not finite. NaN
    // fails every ordered comparison, so it needs separate attention wherever a value is limited.
    for (const float v : {-3.0f, 7.5f, 1.0f, NAN, INFINITY})
    {
        SCOPED_TRACE(v);
        SetRole(screen, LfoShapeScreen::kShape, v);
        SetRole(screen, LfoShapeScreen::kSymmetry, v);
        SetRole(screen, LfoShapeScreen::kPhase, v);
        for (const float sample : Rebuilt(screen))
        {
            ASSERT_TRUE(std::isfinite(sample));
            // The small excess over 1 leaves room for rounding in the interpolation and mixing.
            ASSERT_LE(std::abs(sample), 1.0001f);
        }
    }
    // Resized to nothing, the screen keeps empty tables.
    LfoShapeScreen& empty = BuildScreen(R"(feedback-point-size="-5" line-thickness="0")");
    empty.setSize(0, 0);
    EXPECT_TRUE(Rebuilt(empty).empty());
    // The padding stays although there are no samples, so the vertex table is never quite empty.
    EXPECT_EQ(LfoShapeScreenTestAccess::GetVertices(empty).size(), LfoShapeScreen::kVertexPadding);
}

// Builds an event in the screen's own coordinates. The press position stays at (300, 100) whatever
// x and y are, which matches where DragLfoScreen presses.
juce::MouseEvent LfoMouseAt(LfoShapeScreen& screen, float x, float y)
{
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &screen, &screen, juce::Time::getCurrentTime(),
        {300.0f, 100.0f}, juce::Time::getCurrentTime(), 1, false);
}

/** Presses at (300, 100), drags through the points and releases at the last. */
void DragLfoScreen(LfoShapeScreen& screen, const std::vector<juce::Point<float>>& points)
{
    screen.mouseDown(LfoMouseAt(screen, 300.0f, 100.0f));
    for (const juce::Point<float>& p : points)
    {
        screen.mouseDrag(LfoMouseAt(screen, p.x, p.y));
    }
    // Without points there is no back() to read, so the release happens where the press was.
    const juce::Point<float> last =
        points.empty() ? juce::Point<float>{300.0f, 100.0f} : points.back();
    screen.mouseUp(LfoMouseAt(screen, last.x, last.y));
}

TEST_F(LfoShapeScreenTest, DragsEditShapeVerticallyAndSymmetryHorizontally)
{
    LfoShapeScreen& screen = BuildScreen("");
    const int32_t shapeEdit = Id(LfoShapeScreen::kShapeEdit);
    const int32_t symmetryEdit = Id(LfoShapeScreen::kSymmetryEdit);

    // Past the threshold (16 up), then 600 pixels up in steps.
    std::vector<juce::Point<float>> up{{300.0f, 84.0f}};
    // The drag ends at y = 84 - 600 = -516, far above the screen; the movement keeps counting
    // outside its bounds.
    for (int step = 1; step <= 60; ++step)
    {
        up.push_back({300.0f, 84.0f - 10.0f * static_cast<float>(step)});
    }
    mModel.mCalls.clear();
    DragLfoScreen(screen, up);
    // 600 pixels after the threshold cover the full range from 0 to 1. The first 16 pixels choose
    // the axis and don't change the value.
    EXPECT_NEAR(mModel.Parameter(shapeEdit).mValue, 1.0f, 1e-5f);
    EXPECT_EQ(mModel.Parameter(symmetryEdit).mValue, 0.0f);
    const auto count = [&](const std::string& call)
    { return std::count(mModel.mCalls.begin(), mModel.mCalls.end(), call); };
    // All sixty steps belong to one gesture, so the host sees a single begin and a single end.
    EXPECT_EQ(count("BeginEdit " + std::to_string(shapeEdit)), 1);
    EXPECT_EQ(count("EndEdit " + std::to_string(shapeEdit)), 1);

    // Less than 16 pixels on both axes: nothing.
    mModel.Parameter(shapeEdit).mValue = 0.5f;
    // Both points are 15 pixels from the press on each axis, one short of the threshold.
    DragLfoScreen(screen, {{315.0f, 85.0f}, {285.0f, 115.0f}});
    EXPECT_EQ(mModel.Parameter(shapeEdit).mValue, 0.5f);
    EXPECT_EQ(mModel.Parameter(symmetryEdit).mValue, 0.0f);

    // Right: 16 to choose the axis, then 60 more.
    DragLfoScreen(screen, {{316.0f, 100.0f}, {376.0f, 100.0f}});
    // 60 of 600 pixels are a tenth of the range; the 16 that chose the axis add nothing.
    EXPECT_NEAR(mModel.Parameter(symmetryEdit).mValue, 0.1f, 1e-5f);
    EXPECT_EQ(mModel.Parameter(shapeEdit).mValue, 0.5f);
}

TEST_F(LfoShapeScreenTest, ADisabledScreenIgnoresDragsUnlessAskedNot)
{
    for (const bool react : {false, true})
    {
        SCOPED_TRACE(react);
        LfoShapeScreen& screen = BuildScreen(std::string("react-to-mouse-when-disabled=\"") +
                                             (react ? "1" : "0") + "\"");
        screen.setEnabled(false);
        const int32_t shapeEdit = Id(LfoShapeScreen::kShapeEdit);
        // Both rounds share the model, so the value is put back to 0 before each drag.
        mModel.Parameter(shapeEdit).mValue = 0.0f;
        DragLfoScreen(screen, {{300.0f, 80.0f}, {300.0f, 20.0f}});
        // The first point passes the threshold at 20 pixels up, and the next 60 pixels give 60 /
        // 600 = 0.1.
        EXPECT_NEAR(mModel.Parameter(shapeEdit).mValue, react ? 0.1f : 0.0f, 1e-5f);
    }
}

TEST_F(LfoShapeScreenTest, ADragWithoutParametersDoesNothingAndAnUnboundRoleEditsTheFirst)
{
    // Without entries no role has a parameter, so the drag has nothing to edit and merely has to
    // get through.
    LfoShapeScreen& none = BuildScreen("", "");
    DragLfoScreen(none, {{300.0f, 80.0f}, {300.0f, 20.0f}});

    // Shape is bound but the edit role that a vertical drag uses is not, so the edit goes to the
    // first parameter of the list, which here is Shape itself.
    LfoShapeScreen& screen = BuildScreen("", R"(<multiple_params title="Shape" param="SHAPE"/>)");
    mModel.Parameter(Id(LfoShapeScreen::kShape)).mValue = 0.0f;
    DragLfoScreen(screen, {{300.0f, 80.0f}, {300.0f, 20.0f}});
    EXPECT_NEAR(mModel.Parameter(Id(LfoShapeScreen::kShape)).mValue, 0.1f, 1e-5f);
}
} // namespace
} // namespace Kestavo::ScreensTest

namespace Kestavo::ScreensTest
{
namespace
{
/** A shape parameter that is a list of five items, the waveforms of the shipped LFO. */
class LfoShapeListTest : public LfoShapeScreenTest
{
protected:
    // The order matters: each waveform stands at the index of its item in the constructor below.
    // Some names differ, such as Ramp and "Ramp Up", so the position is what links them.
    static constexpr const char* kFiveWaves =
        R"(waveforms="Triangle,Ramp,Saw,Square,SampleAndHold")";

    LfoShapeListTest()
    {
        // The displayed shape and the edited one are separate parameters, so both get the list.
        for (const int32_t role : {LfoShapeScreen::kShape, LfoShapeScreen::kShapeEdit})
        {
            mModel.Parameter(Id(role)).mItems = {"Triangle", "Ramp Up", "Ramp Down", "Square",
                                                 "Random"};
        }
    }
};

// For example 0.7 x 5 = 3.5, cut off to 3, is Square.
struct ListRow
{
    float mValue;      // what a host, an automation ramp or a MIDI controller sent
    int32_t mWaveform; // what the engine plays: the item of the value times five, truncated
};

// GoogleTest finds this function by argument-dependent lookup and prints the value instead of the
// struct's raw bytes.
void PrintTo(const ListRow& row, std::ostream* out)
{
    *out << row.mValue;
}

class LfoShapeListRowTest : public LfoShapeListTest, public ::testing::WithParamInterface<ListRow>
{
};

TEST_P(LfoShapeListRowTest, AListShapeShowsTheWholeItemTheEnginePlays)
{
    LfoShapeScreen& screen = BuildScreen(kFiveWaves);
    SetRole(screen, LfoShapeScreen::kShape, GetParam().mValue);
    const int32_t waveform = GetParam().mWaveform;
    const float shift = waveform == LfoShapeScreen::kTriangle ? kN / 4.0f : 0.0f;
    ExpectCycle(
        Rebuilt(screen), [&](int i) { return TableAt(waveform, i + shift); }, 4e-3f);
    // At full height: a ramp or a square reaches both ends of the band.
    const std::vector<float>& composite = LfoShapeScreenTestAccess::GetComposite(screen);
    // A mix of neighbours would fall short of these ends. Read as a continuous morph, 0.7 would be
    // 0.7 x 4 = 2.8, a blend of Saw and Square, and not Square alone.
    EXPECT_NEAR(*std::max_element(composite.begin(), composite.end()), 1.0f, 0.01f);
    EXPECT_NEAR(*std::min_element(composite.begin(), composite.end()), -1.0f, 0.01f);
}

// The 0.2 row sits on the border between two items: 0.2 x 5 = 1 already belongs to Ramp.
INSTANTIATE_TEST_SUITE_P(Rows, LfoShapeListRowTest,
                         ::testing::Values(ListRow{0.7f, LfoShapeScreen::kSquare},
                                           ListRow{0.1f, LfoShapeScreen::kTriangle},
                                           ListRow{0.25f, LfoShapeScreen::kRamp},
                                           ListRow{0.2f, LfoShapeScreen::kRamp},
                                           ListRow{0.45f, LfoShapeScreen::kSaw},
                                           ListRow{0.75f, LfoShapeScreen::kSquare},
                                           ListRow{0.0f, LfoShapeScreen::kTriangle}));

TEST_F(LfoShapeListTest, ADragStepsAListShapeByWholeItemsInOneGesture)
{
    LfoShapeScreen& screen = BuildScreen(kFiveWaves);
    const int32_t shapeEdit = Id(LfoShapeScreen::kShapeEdit);
    // Negative pixels drag downwards, though the 16 pixels that choose the axis go up in either
    // case.
    const auto dragUp = [&](int pixels)
    {
        // 16 pixels take the vertical axis, then the pixels in steps of at most 10.
        std::vector<juce::Point<float>> points{{300.0f, 84.0f}};
        for (int moved = 0; moved < std::abs(pixels);)
        {
            // Limiting the last step makes the drag end at the distance asked for: 156 would go 10
            // at a time to 150 and then 6 more.
            moved = std::min(moved + 10, std::abs(pixels));
            points.push_back({300.0f, 84.0f - static_cast<float>(pixels > 0 ? moved : -moved)});
        }
        DragLfoScreen(screen, points);
    };
    const auto count = [&](const std::string& call)
    { return std::count(mModel.mCalls.begin(), mModel.mCalls.end(), call); };

    struct Step
    {
        float mFrom;
        int mPixels;
        float mTo;
        // Begin and end calls expected: 0 when the drag reaches no other item, otherwise 1.
        int mGestures;
    };

    // One item every 150 pixels (600 for the whole range, four steps), from the item the drag
    // starts on, to the item's own value.
    for (const Step& step :
         {Step{0.0f, 100, 0.0f, 0}, Step{0.0f, 200, 0.25f, 1}, Step{0.0f, 150, 0.25f, 1},
          Step{0.0f, 460, 0.75f, 1}, Step{0.0f, 900, 1.0f, 1}, Step{0.7f, 160, 1.0f, 1},
          Step{0.7f, -100, 0.7f, 0}, Step{0.7f, -160, 0.5f, 1}, Step{0.25f, -400, 0.0f, 1}})
    {
        SCOPED_TRACE(std::to_string(step.mFrom) + " " + std::to_string(step.mPixels));
        // Each row starts from its own value, and the call list is cleared so that the counts
        // cover this drag alone.
        mModel.Parameter(shapeEdit).mValue = step.mFrom;
        mModel.mCalls.clear();
        dragUp(step.mPixels);
        // From 0.7, item 3, 160 pixels up reach item 4, whose value is 4 / 4 = 1, and 160 down
        // reach item 2 at 0.5. A drag of 100 down reaches no other item and leaves 0.7 as it was,
        // not rounded to 0.75. Longer drags stop at the first or last item.
        EXPECT_NEAR(mModel.Parameter(shapeEdit).mValue, step.mTo, 1e-6f);
        EXPECT_EQ(count("BeginEdit " + std::to_string(shapeEdit)), step.mGestures);
        EXPECT_EQ(count("EndEdit " + std::to_string(shapeEdit)), step.mGestures);
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
