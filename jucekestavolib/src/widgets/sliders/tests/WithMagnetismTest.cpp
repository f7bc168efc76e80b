// The magnet feature on typed sliders built from inline GUI XML: the zones it lays out from
// "zone" and "magnet-values" children of the element and of its predefined style, drags through
// them (real mouse events, so through the slider's own drag), the zone a value belongs to, the
// wheel's steps from zone to zone, the tooltip templates, and the messages that refuse an element.
// With a secondary parameter, the magnets hold whatever the slider paints.

#include "widgets/sliders/features/WithMagnetism.h"

#include "ComposedSliderBuilder.h"
#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "SliderTestSupport.h"
#include "XmlDocument.h"
#include "widgets/sliders/features/WithFeedback.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/features/WithSecondaryParam.h"
#include "xml_tools.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// Nearly all tests drive Cutoff through this id, which is the bench's own main parameter. Tests
// write its mValue directly, as a starting position, and read it back to see what a drag or a
// wheel step stored.
constexpr int32_t kMagnetMain = SliderFeatureBench::kMain;
// The fixture registers Reso under this id. It has to differ from the main id and from 30, which
// the catalogue test adds to the same generator.
constexpr int32_t kMagnetSecondary = 40;

/** What the recording magnet feature below received, one line per step. */
std::vector<std::string>& StepLog()
{
    // One static log serves all recording sliders in the process, so entries would carry over from
    // test to test. The fixture's constructor empties it for that reason.
    static std::vector<std::string> log;
    return log;
}

/** The magnet feature noting the parameter id of each step it takes, and the painted one. */
class RecordingMagnetism : public WithMagnetism
{
public:
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId)
    {
        StepLog().push_back("mouse " + std::to_string(type) + " " + std::to_string(paramId) +
                            " painted " + std::to_string(GetSlider()->GetPaintedParamId()));
        return WithMagnetism::OnMouseEvent(type, event, paramId);
    }

    ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId)
    {
        StepLog().push_back("delta " + std::to_string(paramId));
        return WithMagnetism::ApplyValueDelta(value, delta, paramId);
    }

protected:
    ~RecordingMagnetism() = default;
};

using RecordedDoubleMagnetic =
    SliderComposer<ISlider, SliderTags::DoubleMagnetic, WithSecondaryParam, RecordingMagnetism>;

class WithMagnetismTest : public ::testing::Test
{
protected:
    // Cutoff starts at 0, so a drag distance times 0.01 is directly the position reached in drag
    // space. Reso must be registered here, before a slider is built, because some elements refer
    // to it by name.
    WithMagnetismTest()
    {
        Param(kMagnetMain).mValue = 0.0f;
        mBench.mBench.mGenerator.AddParameter(kMagnetSecondary, "Reso").mValue = 0.5f;
        StepLog().clear();
    }

    TestSupport::TestParameter& Param(int32_t id) { return mBench.mBench.mGenerator.Parameter(id); }

    /** A 20 x 200 bare slider of the type on Cutoff, 0.01 per pixel. */
    ISlider* BuildSlider(const std::string& attributes, const std::string& children,
                         const std::string& type = "magnetic")
    {
        return mBench.Build(
            R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" sensitivity="0.01" )"
            R"(type=")" +
            type + R"(" )" + attributes + ">" + children + "</slider>");
    }

    // For elements that are expected to build. A function that returns a value can't use the
    // ASSERT macros, so a refusal is recorded with EXPECT; tests that expect a refusal call
    // BuildSlider instead.
    ISlider& Slider(const std::string& attributes, const std::string& children)
    {
        ISlider* slider = BuildSlider(attributes, children);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    static WithMagnetism& Magnets(ISlider& slider) { return dynamic_cast<WithMagnetism&>(slider); }

    // The event carries both the current point and the point of the press. The default modifiers
    // are the left button, and the wheel tests pass 0 because no button is held during a wheel
    // move.
    static juce::MouseEvent At(ISlider& slider, float y, float downY, int mods = kLeft)
    {
        return SliderFixture::MouseAt(slider, 10, y, juce::ModifierKeys(mods), {10.0f, downY});
    }

    /** Presses at y = 150, then drags by each pixel distance in turn (up positive). */
    static void Drag(ISlider& slider, const std::vector<float>& pixels, int mods = kLeft)
    {
        slider.mouseDown(At(slider, 150, 150, mods));
        for (const float distance : pixels)
        {
            slider.mouseDrag(At(slider, 150 - distance, 150, mods));
        }
    }

    // The pointer is back at the press height in this event, wherever the drag ended. Tests
    // therefore read the dragged value before they release.
    static void Release(ISlider& slider, int mods = kLeft)
    {
        slider.mouseUp(At(slider, 150, 150, mods));
    }

    // The sizes are compared first so that the loop can't index past the shorter list. A failed
    // ASSERT leaves this helper only, and the calling test goes on. The bounds are float sums,
    // hence the tolerance.
    static void ExpectZones(const WithMagnetism& magnets, const std::vector<MagnetZone>& expected)
    {
        const std::vector<MagnetZone>& zones = magnets.GetZones();
        ASSERT_EQ(zones.size(), expected.size());
        for (size_t i = 0; i < zones.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(zones[i].dragFrom, expected[i].dragFrom, 1e-5f);
            EXPECT_NEAR(zones[i].dragTo, expected[i].dragTo, 1e-5f);
            EXPECT_NEAR(zones[i].valueFrom, expected[i].valueFrom, 1e-5f);
            EXPECT_NEAR(zones[i].valueTo, expected[i].valueTo, 1e-5f);
            EXPECT_EQ(zones[i].skipAtDragStart, expected[i].skipAtDragStart);
            EXPECT_EQ(zones[i].tooltip, expected[i].tooltip);
        }
    }

    /** The slider's tooltip records. */
    static std::vector<DeclarativeUI::ControlledParamInfo> Records(ISlider& slider)
    {
        std::vector<DeclarativeUI::ControlledParamInfo> list;
        slider.GetControlledParamsInfo(list);
        return list;
    }

    /** Builds the elements with one predefined style registered first. */
    ISlider* BuildWithStyle(const std::string& style, const std::string& element)
    {
        mStyles.push_back(ParseXmlString(style));
        mBench.mBuilder.reset();
        mBench.mRoot = std::make_unique<DeclarativeUI::SmartComponent>("Root");
        mBench.mRoot->setBounds(0, 0, 300, 300);
        mBench.mBuilder = std::make_unique<TestSupport::TestUiBuilder>(*mBench.mRoot);
        DeclarativeUI::SShared& shared = mBench.mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mBench.mGenerator);
        // Names are resolved by the bench's generator alone; the first argument and the flag are
        // ignored.
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mBench.mGenerator.Lookup(name); });
        shared.AddPredefinedStyle("zs", mStyles.back()->mFirstNode);
        RegisterSliderWidgets(mBench.mBuilder->GetCreatorCatalogue());
        mBench.mBuilder->Build("<gui>" + element + "</gui>");
        return dynamic_cast<ISlider*>(mBench.mBuilder->Find("F"));
    }

    SliderFeatureBench mBench;
    TestSupport::ComposedSliderBuilder mComposed{mBench.mBench.mGenerator};
    // What gets registered as a style is a node inside one of these documents, so they have to
    // outlive BuildWithStyle. Holding them by pointer keeps each document in place when the vector
    // grows.
    std::vector<std::unique_ptr<XmlDocument>> mStyles;
};

// No dead-zone-size is given, so each magnet takes the default drag length of 0.1. The two magnets
// stretch drag space from 1 to 1.2 while the values still run from 0 to 1.
constexpr const char* kTwoMagnets = R"(<magnet-values norm-values="0.25,0.5"/>)";

TEST_F(WithMagnetismTest, MagnetValuesLayOutRangesAndMagnetsAndDragsStickOnThem)
{
    ISlider& slider = Slider("", kTwoMagnets);
    ExpectZones(Magnets(slider), {{0.0f, 0.25f, 0.0f, 0.25f, false, ""},
                                  {0.25f, 0.35f, 0.25f, 0.25f, true, ""},
                                  {0.35f, 0.6f, 0.25f, 0.5f, false, ""},
                                  {0.6f, 0.7f, 0.5f, 0.5f, true, ""},
                                  {0.7f, 1.2f, 0.5f, 1.0f, false, ""}});
    // Drag position 0.3 lies inside the first magnet, 0.25 to 0.35, so the value sticks at 0.25.
    // Position 0.4 is 0.05 past that magnet and gives 0.25 + 0.05 = 0.3.
    EXPECT_NEAR(Magnets(slider).ApplyValueDelta(0.0f, 0.3f, kMagnetMain).value, 0.25f, 1e-5f);
    EXPECT_NEAR(Magnets(slider).ApplyValueDelta(0.0f, 0.4f, kMagnetMain).value, 0.3f, 1e-5f);

    // The same through a real drag from 0 at 0.01 per pixel.
    Drag(slider, {30});
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.25f, 1e-5f);
    // The pointer is now 40 pixels above the press. The delta of 0.4 is still measured from the
    // press value 0, not from the 0.25 the slider stuck on.
    slider.mouseDrag(At(slider, 110, 150));
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.3f, 1e-5f);
    Release(slider);
    // A trailing comma adds nothing.
    ISlider& trailing = Slider("", R"(<magnet-values norm-values="0.5,0.25,"/>)");
    EXPECT_EQ(Magnets(trailing).GetZones().size(), 5u);
}

TEST_F(WithMagnetismTest, MagnetsAtTheEndsCreateNothingAndTheSliderDragsAsWithoutTheFeature)
{
    ISlider& slider = Slider("", R"(<magnet-values norm-values="0,1,0"/>)");
    // A magnet at 0 or 1 gets no zone, even when it is listed twice. One plain range is left, and
    // drag space is as long as value space.
    ExpectZones(Magnets(slider), {{0.0f, 1.0f, 0.0f, 1.0f, false, ""}});
    ISlider* bare = mBench.Build(
        R"(<slider title="B" param="Reso" x="0" y="0" w="20" h="200" sensitivity="0.01"/>)", "B");
    ASSERT_NE(bare, nullptr);
    Param(kMagnetSecondary).mValue = 0.0f;
    ISlider& magnetic = Slider("", R"(<magnet-values norm-values="0,1"/>)");
    for (const float pixels : {7.0f, 37.0f, 63.0f, 99.0f})
    {
        SCOPED_TRACE(pixels);
        magnetic.mouseDown(At(magnetic, 150, 150));
        magnetic.mouseDrag(At(magnetic, 150 - pixels, 150));
        EXPECT_NEAR(Param(kMagnetMain).mValue, pixels * 0.01f, 1e-5f);
        // The feature does not clamp: with 99 pixels the sum is 0.2 + 0.99 = 1.19, and that is
        // what it returns.
        EXPECT_FLOAT_EQ(Magnets(magnetic).ApplyValueDelta(0.2f, pixels * 0.01f, kMagnetMain).value,
                        0.2f + pixels * 0.01f);
        magnetic.mouseUp(At(magnetic, 150 - pixels, 150));
        // A press takes the parameter's current value as its start, so each round has to begin
        // from 0 again for the expected value to be just pixels times 0.01.
        Param(kMagnetMain).mValue = 0.0f;
    }
}

// Without the special start, a small drag would stay stuck: from the magnet's lower edge at 0.25,
// a delta of 0.05 reaches 0.3 in drag space, which is still inside the magnet.
TEST_F(WithMagnetismTest, ADragStartingOnAMagnetLeavesItAtOnceAndThenReanchors)
{
    Param(kMagnetMain).mValue = 0.25f;
    ISlider& slider = Slider("", kTwoMagnets);
    WithMagnetism& magnets = Magnets(slider);
    slider.mouseDown(At(slider, 150, 150));
    EXPECT_TRUE(magnets.IsAtDragStart());
    EXPECT_FLOAT_EQ(magnets.GetPressValue(), 0.25f);

    // First movement: from the magnet's upper edge (0.35 in drag space) by 0.05.
    slider.mouseDrag(At(slider, 145, 150));
    // The start is 0.35 in drag space, so the position is 0.35 + 0.05 = 0.4, which is 0.05 into
    // the range after the magnet and so gives 0.3.
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.3f, 1e-5f);
    EXPECT_TRUE(magnets.IsAtDragStart());
    // Second: still measured from the press, now re-anchored at its result.
    slider.mouseDrag(At(slider, 140, 150));
    EXPECT_TRUE(magnets.HasLeftDragStart());
    // Ten pixels from the press make 0.35 + 0.1 = 0.45 in drag space, which is the value 0.35.
    // That value becomes the new drag start, so the following movements no longer depend on the
    // magnet.
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.35f, 1e-5f);
    EXPECT_NEAR(slider.GetDragStartValue(), 0.35f, 1e-5f);
    // Third: from the new base and the new pointer reference.
    slider.mouseDrag(At(slider, 135, 150));
    EXPECT_FALSE(magnets.HasLeftDragStart());
    // Only the 5 pixels since the last event count now. The value 0.35 sits at 0.45 in drag space,
    // and 0.45 + 0.05 = 0.5 maps to 0.4.
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.4f, 1e-5f);
    Release(slider);

    // Downwards the drag leaves from the lower edge.
    Param(kMagnetMain).mValue = 0.5f;
    slider.mouseDown(At(slider, 150, 150));
    slider.mouseDrag(At(slider, 155, 150));
    // The magnet at 0.5 covers 0.6 to 0.7 in drag space. Leaving from 0.6 by 0.05 gives 0.55, and
    // that maps to 0.25 + 0.2 = 0.45.
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.45f, 1e-5f);
    Release(slider);

    // A press on another parameter forgets the press value.
    int32_t other = kMagnetSecondary;
    magnets.OnMouseEvent(kSliderMouseDown, At(slider, 150, 150), other);
    EXPECT_FLOAT_EQ(magnets.GetPressValue(), -1.0f);
    EXPECT_FLOAT_EQ(magnets.ApplyValueDelta(0.2f, 0.1f, kMagnetSecondary).value, -1.0f);
}

// mZone is an index into GetZones. mLabel becomes part of the test's name, so it has to be unique
// and made of letters and digits.
struct FindCase
{
    const char* mLabel;
    float mValue;
    int mZone;
};

class WithMagnetismFindTest : public WithMagnetismTest,
                              public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(WithMagnetismFindTest, AValueBelongsToItsZoneElseToTheNearest)
{
    // Values 0 .. 0.25, 0.25 .. 0.5, a gap, then 0.75 .. 1.
    ISlider& slider = Slider(
        "", R"(<zone val-to="0.25"/><zone val-to="0.5"/><zone val-from="0.75" val-to="1"/>)");
    const WithMagnetism& magnets = Magnets(slider);
    const MagnetZone* zone = magnets.FindZone(GetParam().mValue);
    ASSERT_NE(zone, nullptr);
    // FindZone returns a pointer into the very vector GetZones exposes, so the distance from its
    // first element is the zone's index.
    EXPECT_EQ(zone - magnets.GetZones().data(), GetParam().mZone);
}

// A zone's end is not part of it, so 0.25 falls to zone 1. At 0.5 no zone contains the value, and
// zone 1 is nearest at distance 0. The middle of the gap is 0.625, which a float holds exactly, so
// that case is a true tie: 0.125 to either side.
INSTANTIATE_TEST_SUITE_P(Cases, WithMagnetismFindTest,
                         ::testing::Values(FindCase{"Start", 0.0f, 0}, FindCase{"Inside", 0.1f, 0},
                                           FindCase{"EndBelongsToTheNext", 0.25f, 1},
                                           FindCase{"EndBeforeAGap", 0.5f, 1},
                                           FindCase{"NearerTheEarlier", 0.5625f, 1},
                                           FindCase{"TieGoesToTheEarlier", 0.625f, 1},
                                           FindCase{"NearerTheLater", 0.6875f, 2},
                                           FindCase{"PastTheLast", 1.0f, 2},
                                           FindCase{"BelowTheFirst", -0.5f, 0}),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithMagnetismTest, ADragPastTheLastZoneYieldsThePositionOrWrapsAround)
{
    const char* magnet = R"(<magnet-values norm-values="0.5"/>)";
    ISlider& slider = Slider("", magnet);
    // With one magnet, drag space is 1.1 long and the value 0.9 sits at 1.0. Adding 0.2 gives 1.2,
    // past the last zone, and the raw drag position comes back. The drag that follows shows the
    // slider limiting the same result to 1.
    EXPECT_NEAR(Magnets(slider).ApplyValueDelta(0.9f, 0.2f, kMagnetMain).value, 1.2f, 1e-5f);
    Param(kMagnetMain).mValue = 0.9f;
    Drag(slider, {20});
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 1.0f) << "clamped by the slider";
    Release(slider);

    ISlider& wrapping = Slider(R"(value-wrap="1")", magnet);
    // Drag space ends at 1.1: 1.2 comes back as 0.1, in the first zone.
    EXPECT_NEAR(Magnets(wrapping).ApplyValueDelta(0.9f, 0.2f, kMagnetMain).value, 0.1f, 1e-5f);
    // Going down, the value 0.1 sits at 0.1 in drag space and the step leads to -0.1. Adding the
    // length 1.1 gives 1.0, which is the value 0.9 in the last zone.
    EXPECT_NEAR(Magnets(wrapping).ApplyValueDelta(0.1f, -0.2f, kMagnetMain).value, 0.9f, 1e-5f);
    Param(kMagnetMain).mValue = 0.9f;
    Drag(wrapping, {20});
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.1f, 1e-5f);
    Release(wrapping);
}

// Each zone here holds a single value over a drag length of 1. The wheel moves to the neighbouring
// zone's value, and a true result means that the event was consumed, even when there is no further
// zone to go to.
TEST_F(WithMagnetismTest, TheWheelStepsFromMagnetToMagnet)
{
    ISlider& slider =
        Slider(R"(use-wheel="1")",
               R"(<zone val="0" size="1"/><zone val="0.5" size="1"/><zone val="1" size="1"/>)");
    int32_t id = kMagnetMain;
    const auto wheel = [&](float delta, bool reversed = false, bool inertial = false)
    {
        return slider.InterceptMouseWheel(
            At(slider, 100, 100, 0), SliderFixture::Wheel(delta, false, reversed, inertial), id);
    };
    EXPECT_TRUE(wheel(0.5f));
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.5f);
    EXPECT_TRUE(wheel(0.5f));
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 1.0f);
    EXPECT_TRUE(wheel(0.5f)) << "consumed at the top";
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 1.0f);
    EXPECT_TRUE(wheel(-0.5f));
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.5f);
    EXPECT_TRUE(wheel(0.5f, true)) << "reversed: down";
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.0f);
    EXPECT_TRUE(wheel(-0.5f)) << "consumed at the bottom";
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.0f);
    // Inertial events keep coming after the fingers have left the trackpad. The magnet step
    // declines them, as it declines a zero delta, and leaves the value untouched.
    EXPECT_FALSE(wheel(0.5f, false, true)) << "inertial";
    EXPECT_FALSE(wheel(0.0f));
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.0f);

    // A real wheel event goes through the same step.
    slider.mouseWheelMove(At(slider, 100, 100, 0), SliderFixture::Wheel(0.5f));
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.5f);
}

// A false result hands the event back to the slider's own wheel handling, so the parameter must
// not have changed by then. The values tried cover the three ranges and both magnets of the
// layout.
TEST_F(WithMagnetismTest, InsideARangeAndOnAGeneratedMagnetTheWheelIsTheSliders)
{
    ISlider& slider = Slider("", kTwoMagnets);
    int32_t id = kMagnetMain;
    const auto wheel = [&](float delta) {
        return slider.InterceptMouseWheel(At(slider, 100, 100, 0), SliderFixture::Wheel(delta), id);
    };
    for (const float value : {0.1f, 0.25f, 0.4f, 0.5f, 0.75f})
    {
        SCOPED_TRACE(value);
        Param(kMagnetMain).mValue = value;
        EXPECT_FALSE(wheel(0.5f));
        EXPECT_FALSE(wheel(-0.5f));
        EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, value);
    }
    // At the start of a range zone going down, the previous zone's end is no lower.
    Param(kMagnetMain).mValue = 0.0f;
    EXPECT_TRUE(wheel(-0.5f));
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.0f);
}

TEST_F(WithMagnetismTest, MappedValuesGoThroughTheMainParametersRange)
{
    Param(kMagnetMain).mRange.SetRange(0.0f, 100.0f);
    // With the range 0 to 100, 25 becomes 0.25. The second zone starts at the value the first one
    // left, 0.25, and without a size its drag length is its value span: 0.75, from 0.5 to 1.25.
    ISlider& slider =
        Slider("", R"(<zone mapped-val="25" size="0.5"/><zone mapped-val-to="100"/>)");
    ExpectZones(Magnets(slider),
                {{0.0f, 0.5f, 0.25f, 0.25f, false, ""}, {0.5f, 1.25f, 0.25f, 1.0f, false, ""}});
    // List entries are expressions and need not be in order: 10*2 is 20, and its magnet at 0.2
    // comes before the one at 0.5. A dead zone of 0 keeps the magnets as zones of no length, so
    // drag space stays 1 long.
    ISlider& listed = Slider("", R"(<magnet-values mapped-values="50, 10*2" dead-zone-size="0"/>)");
    ExpectZones(Magnets(listed), {{0.0f, 0.2f, 0.0f, 0.2f, false, ""},
                                  {0.2f, 0.2f, 0.2f, 0.2f, true, ""},
                                  {0.2f, 0.5f, 0.2f, 0.5f, false, ""},
                                  {0.5f, 0.5f, 0.5f, 0.5f, true, ""},
                                  {0.5f, 1.0f, 0.5f, 1.0f, false, ""}});
}

TEST_F(WithMagnetismTest, OnAReversedSliderAMappedMagnetHoldsTheParameterAtItsMappedValue)
{
    Param(kMagnetMain).mRange.SetRange(0.0f, 100.0f);
    // 20 is the parameter's 0.2, shown at 0.8 by the reversed slider.
    ISlider& slider =
        Slider(R"(reverse="1")", R"(<magnet-values mapped-values="20" dead-zone-size="0.1"/>)");
    ExpectZones(Magnets(slider), {{0.0f, 0.8f, 0.0f, 0.8f, false, ""},
                                  {0.8f, 0.9f, 0.8f, 0.8f, true, ""},
                                  {0.9f, 1.1f, 0.8f, 1.0f, false, ""}});
    // Position 0.7 + 0.15 = 0.85 lies in the magnet between 0.8 and 0.9, so the shown value is
    // held at 0.8. Setting that value passes through the reversal again and stores 0.2, which is
    // 20 in the parameter's range.
    const ValueDeltaResult held = slider.ApplyValueDelta(0.7f, 0.15f, kMagnetMain);
    EXPECT_FLOAT_EQ(held.value, 0.8f);
    slider.SetMainNormalizedValue(held.value);
    EXPECT_NEAR(Param(kMagnetMain).mValue, 0.2f, 1e-6f);
    EXPECT_NEAR(Param(kMagnetMain).mRange.FromNormalized(Param(kMagnetMain).mValue), 20.0f, 1e-4f);
    // A single mapped zone likewise.
    ISlider& zone = Slider(R"(reverse="1")", R"(<zone mapped-val="25" size="0.5"/>)");
    ExpectZones(Magnets(zone), {{0.0f, 0.5f, 0.75f, 0.75f, false, ""}});
}

// mTemplate is pasted into the zone's tooltip attribute, so it must not contain characters that
// would end the attribute or break the XML. mText is the complete text expected in the tooltip
// record.
struct MagnetismTooltipCase
{
    const char* mLabel;
    const char* mTemplate;
    const char* mText;
};

class WithMagnetismTooltipTest : public WithMagnetismTest,
                                 public ::testing::WithParamInterface<MagnetismTooltipCase>
{
};

TEST_P(WithMagnetismTooltipTest, ThePlaceholdersAreEvaluatedAtTheValue)
{
    // Half of a 0 to 200 range makes mval 100. The zone runs from 0.25 to 0.75, so zval, the
    // position inside it, is (0.5 - 0.25) / 0.5 = 0.5 and happens to equal nval here.
    Param(kMagnetMain).mValue = 0.5f;
    Param(kMagnetMain).mRange.SetRange(0.0f, 200.0f);
    ISlider& slider = Slider(R"(param-tooltip-color="#FF112233")",
                             R"(<zone val-from="0.25" val-to="0.75" tooltip=")" +
                                 std::string(GetParam().mTemplate) + R"("/>)");
    const std::vector<DeclarativeUI::ControlledParamInfo> list = Records(slider);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mValueText, GetParam().mText);
    EXPECT_EQ(list[0].mParamId, kMagnetMain);
    EXPECT_EQ(list[0].mTitle, slider.GetParamTitle(-1));
    EXPECT_EQ(list[0].mColour.getARGB(), 0xFF112233u);
}

// The part after the colon is the number of decimals; when it is absent or not a number, the
// automatic format applies, which gives 0.500 for nval and 100 for mval. A brace that is never
// closed is left in the text as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithMagnetismTooltipTest,
    ::testing::Values(MagnetismTooltipCase{"Percent", "{nval*100:0} %", "50 %"},
                      MagnetismTooltipCase{"Automatic", "{nval}", "0.500"},
                      MagnetismTooltipCase{"TwoDecimals", "{nval:2}", "0.50"},
                      MagnetismTooltipCase{"NoDigitsIsAutomatic", "{nval:x}", "0.500"},
                      MagnetismTooltipCase{"ZoneValue", "{zval*100:1}", "50.0"},
                      MagnetismTooltipCase{"MappedValue", "{mval} Hz", "100 Hz"},
                      MagnetismTooltipCase{"Several", "{nval:1} / {mval:0}", "0.5 / 100"},
                      MagnetismTooltipCase{"NoPlaceholder", "plain", "plain"},
                      MagnetismTooltipCase{"UnclosedBrace", "{nval", "{nval"}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithMagnetismTest, AZoneWithoutATooltipShowsNoParameterTooltipWhenOthersHaveOne)
{
    ISlider& slider = Slider("", R"(<zone val-to="0.5" tooltip="low {nval}"/><zone val-to="1"/>)");
    // One template among the zones is enough to switch off the slider's own tooltip. Otherwise a
    // value of 0.7, in the zone without a template, would still bring up the ordinary record.
    EXPECT_FALSE(slider.mSliderTooltip);
    Param(kMagnetMain).mValue = 0.7f;
    EXPECT_TRUE(Records(slider).empty());
    Param(kMagnetMain).mValue = 0.25f;
    const std::vector<DeclarativeUI::ControlledParamInfo> list = Records(slider);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mValueText, "low 0.250");

    // Without any template the slider's own record stands.
    ISlider& plain = Slider("", R"(<zone val-to="1"/>)");
    EXPECT_TRUE(plain.mSliderTooltip);
    ASSERT_EQ(Records(plain).size(), 1u);
    EXPECT_EQ(Records(plain)[0].mParamId, kMagnetMain);
}

TEST_F(WithMagnetismTest, AFailingTooltipExpressionIsLoggedAndAddsNoRecord)
{
    ISlider& slider = Slider("", R"(<zone val-to="1" tooltip="{nval+} %"/>)");
    // The capture starts after the slider has been built, so the errors found below come from
    // asking for the records. A bad tooltip expression does not refuse the element; it shows only
    // when the text is evaluated.
    LogCapture log;
    EXPECT_TRUE(Records(slider).empty());
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "Failed to evaluate expression {nval+} %"))
        << log.Dump();
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "Unexpected end in expression:\nnval+\n"))
        << log.Dump();
    ISlider& unknown = Slider("", R"(<zone val-to="1" tooltip="{gain}"/>)");
    EXPECT_TRUE(Records(unknown).empty());
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "Unknown constant: gain")) << log.Dump();
}

TEST_F(WithMagnetismTest, TheTooltipsOfGeneratedZonesFollowTheNextMagnetOrTheOneBefore)
{
    // The magnets are listed as 0.5, then 0.25, and are put in order across both elements, each
    // keeping its own tooltip. A range takes the text of the magnet at its end, and the last
    // range, which has none there, takes the one before it.
    ISlider& slider = Slider("", R"(<magnet-values norm-values="0.5" tooltip="half"/>)"
                                 R"(<magnet-values norm-values="0.25" tooltip="quarter"/>)");
    ExpectZones(Magnets(slider), {{0.0f, 0.25f, 0.0f, 0.25f, false, "quarter"},
                                  {0.25f, 0.35f, 0.25f, 0.25f, true, "quarter"},
                                  {0.35f, 0.6f, 0.25f, 0.5f, false, "half"},
                                  {0.6f, 0.7f, 0.5f, 0.5f, true, "half"},
                                  {0.7f, 1.2f, 0.5f, 1.0f, false, "half"}});
    // The flag on the magnet at 0.25 gives its text to the range that follows as well, so the
    // range up to 0.5 reads "q" instead of "h".
    ISlider& after = Slider("", R"(<magnet-values norm-values="0.25" tooltip="q" )"
                                R"(use-tooltip-after="1"/>)"
                                R"(<magnet-values norm-values="0.5" tooltip="h"/>)");
    ExpectZones(Magnets(after), {{0.0f, 0.25f, 0.0f, 0.25f, false, "q"},
                                 {0.25f, 0.35f, 0.25f, 0.25f, true, "q"},
                                 {0.35f, 0.6f, 0.25f, 0.5f, false, "q"},
                                 {0.6f, 0.7f, 0.5f, 0.5f, true, "h"},
                                 {0.7f, 1.2f, 0.5f, 1.0f, false, "h"}});
}

TEST_F(WithMagnetismTest, NormalizeDragRescalesDragSpaceToItsLength)
{
    ISlider& slider = Slider(R"(normalize-drag="2")", kTwoMagnets);
    // Two default magnets make drag space 1.2 long, and each drag bound is multiplied by 2 / 1.2.
    // The first bound moves from 0.25 to about 0.417; the values stay as they were.
    const float scale = 2.0f / 1.2f;
    ExpectZones(Magnets(slider), {{0.0f, 0.25f * scale, 0.0f, 0.25f, false, ""},
                                  {0.25f * scale, 0.35f * scale, 0.25f, 0.25f, true, ""},
                                  {0.35f * scale, 0.6f * scale, 0.25f, 0.5f, false, ""},
                                  {0.6f * scale, 0.7f * scale, 0.5f, 0.5f, true, ""},
                                  {0.7f * scale, 2.0f, 0.5f, 1.0f, false, ""}});

    // Zones that end at 0 are neither scaled nor wrapped: no division by zero.
    ISlider& punctual =
        Slider(R"(normalize-drag="2" value-wrap="1")", R"(<zone val="0.5" size="0"/>)");
    ExpectZones(Magnets(punctual), {{0.0f, 0.0f, 0.5f, 0.5f, false, ""}});
    // On a zone without length, a real step only has to give a finite number, while a zero step
    // must return the value it was given.
    const ValueDeltaResult step = Magnets(punctual).ApplyValueDelta(0.5f, 0.1f, kMagnetMain);
    EXPECT_TRUE(std::isfinite(step.value));
    EXPECT_FLOAT_EQ(Magnets(punctual).ApplyValueDelta(0.5f, 0.0f, kMagnetMain).value, 0.5f);
}

TEST_F(WithMagnetismTest, TheElementsZonesComeBeforeTheStylesWithOneRunningValue)
{
    // The style's zone has no start of its own. It continues from 0.25, the value of the element's
    // zone, so it covers 0.25 to 1; had the style come first, it would have started at 0.
    const std::string style =
        R"(<predefined-style title="zs"><zone val-to="1"/></predefined-style>)";
    ISlider* slider = BuildWithStyle(
        style, R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type="magnetic" )"
               R"(predefined-style="zs"><zone val="0.25" size="0.5"/></slider>)");
    ASSERT_NE(slider, nullptr);
    ExpectZones(Magnets(*slider),
                {{0.0f, 0.5f, 0.25f, 0.25f, false, ""}, {0.5f, 1.25f, 0.25f, 1.0f, false, ""}});

    // The style's magnet values count only when the element has no zones.
    const std::string magnets =
        R"(<predefined-style title="zs" normalize-drag="3"><magnet-values norm-values="0.5"/>)"
        R"(</predefined-style>)";
    slider = BuildWithStyle(
        magnets, R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type="magnetic" )"
                 R"(predefined-style="zs"><zone val-to="1"/></slider>)");
    ASSERT_NE(slider, nullptr);
    ExpectZones(Magnets(*slider), {{0.0f, 3.0f, 0.0f, 1.0f, false, ""}});
    slider = BuildWithStyle(
        magnets, R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type="magnetic" )"
                 R"(predefined-style="zs"/>)");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Magnets(*slider).GetZones().size(), 3u);
    EXPECT_NEAR(Magnets(*slider).GetZones().back().dragTo, 3.0f, 1e-5f);
}

TEST_F(WithMagnetismTest, ZonesMayComeFromLoops)
{
    // The loop's end is included, so i takes 0, 1 and 2. The division is not an integer one: the
    // middle zone lands on 0.5.
    ISlider& slider =
        Slider("", R"(<for src="i" from="0" to="2"><zone val="${i}/2" size="1"/></for>)");
    ExpectZones(Magnets(slider), {{0.0f, 1.0f, 0.0f, 0.0f, false, ""},
                                  {1.0f, 2.0f, 0.5f, 0.5f, false, ""},
                                  {2.0f, 3.0f, 1.0f, 1.0f, false, ""}});
}

struct MagnetismRefusal
{
    const char* mLabel;
    const char* mChildren;
    const char* mMessage;
};

class WithMagnetismRefusalTest : public WithMagnetismTest,
                                 public ::testing::WithParamInterface<MagnetismRefusal>
{
};

// The messages are logged while the element is being built, so the capture has to exist before
// BuildSlider is called.
TEST_P(WithMagnetismRefusalTest, TheElementIsRefusedWithTheMessage)
{
    LogCapture log;
    EXPECT_EQ(BuildSlider("", GetParam().mChildren), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// A size of -1 ends the zone below its start and gets the same message as an explicit 'to' below
// 'from'. An empty piece in the middle of a list is refused, unlike the trailing comma accepted
// earlier. Some rows give just a fragment of the message, enough to identify the reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithMagnetismRefusalTest,
    ::testing::Values(
        MagnetismRefusal{"Exclusive", R"(<zone val-to="1"/><magnet-values norm-values="0.5"/>)",
                         "(F) WithMagnetism: <zone> and <magnet-values> are exclusive."},
        MagnetismRefusal{"NoZone", "", "(F) WithMagnetism: need at least one <zone>."},
        MagnetismRefusal{
            "SingleValueWithoutSize", R"(<zone val="0.5"/>)",
            "(F) WithMagnetism: zones with val or mapped-val must have a size or from/to "
            "attributes"},
        MagnetismRefusal{"PunctualRange", R"(<zone val-from="0.2" val-to="0.5" size="0"/>)",
                         "(F) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        MagnetismRefusal{
            "ToBelowFrom", R"(<zone val="0.5" from="0.5" to="0.2"/>)",
            "(F) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        MagnetismRefusal{
            "NegativeSize", R"(<zone val="0.5" size="-1"/>)",
            "(F) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        MagnetismRefusal{
            "SkipOnARange", R"(<zone val-to="0.5" skip-at-drag-start="1"/>)",
            "(F) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
        MagnetismRefusal{"NoList", R"(<magnet-values dead-zone-size="0.2"/>)",
                         "(F) magnet-values: needs either norm-values or mapped-values attribute."},
        MagnetismRefusal{"BothLists", R"(<magnet-values norm-values="0.5" mapped-values="0.5"/>)",
                         "(F) magnet-values: needs either norm-values or mapped-values attribute."},
        MagnetismRefusal{"EmptyPiece", R"(<magnet-values norm-values="0.25,,0.5"/>)",
                         "not built: Unexpected end in expression:\n\n^\n"},
        MagnetismRefusal{"UnknownConstant", R"(<magnet-values norm-values="0.25,half"/>)",
                         "not built: Unknown constant: half in expression:\nhalf\n^\n"},
        MagnetismRefusal{"BadExpression", R"(<zone val="0.5 +" size="1"/>)", "in expression:"},
        MagnetismRefusal{"BadFlag", R"(<zone val="0.5" size="1" skip-at-drag-start="maybe"/>)",
                         "skip-at-drag-start"},
        MagnetismRefusal{"NegativeDeadZone",
                         R"(<magnet-values norm-values="0.5" dead-zone-size="-0.1"/>)",
                         "(F) WithMagnetism: dead-zone-size can't be negative."}),
    [](const auto& row) { return std::string(row.param.mLabel); });

// Zones and magnet values written in the same style are refused just as they are on the element;
// only a style list next to the element's own zones is passed over.
TEST_F(WithMagnetismTest, TheStylesZonesAndMagnetValuesAreExclusiveToo)
{
    LogCapture log;
    EXPECT_EQ(BuildWithStyle(R"(<predefined-style title="zs"><zone val-to="1"/>)"
                             R"(<magnet-values norm-values="0.5"/></predefined-style>)",
                             R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" )"
                             R"(type="magnetic" predefined-style="zs"/>)"),
              nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error,
                             "(F) WithMagnetism: <zone> and <magnet-values> are exclusive."))
        << log.Dump();
}

TEST_F(WithMagnetismTest, WithASecondaryParameterTheMagnetsHoldThePaintedOne)
{
    Param(kMagnetSecondary).mValue = 0.25f;
    RecordedDoubleMagnetic& slider = mComposed.Build<RecordedDoubleMagnetic>(
        R"(<slider title="S" param="Cutoff" x="0" y="0" w="20" h="200" sensitivity="0.01">)"
        R"(<multiple_params title="secondary" param="Reso"/>)" +
        std::string(kTwoMagnets) + "</slider>");
    // Anything the slider logged while being built is dropped, because the whole log is compared
    // below.
    StepLog().clear();
    const auto at = [&](float y, int mods) {
        return SliderFixture::MouseAt(slider, 10, y, juce::ModifierKeys(mods), {10.0f, 150.0f});
    };
    // With shift held, the drag works on Reso. It rests on the magnet at 0.25, so 5 pixels up lead
    // from the upper edge at 0.35 to 0.4 in drag space, which is the value 0.3.
    slider.mouseDown(at(150, kShift | kLeft));
    slider.mouseDrag(at(145, kShift | kLeft));
    EXPECT_FLOAT_EQ(static_cast<WithMagnetism&>(slider).GetPressValue(), 0.25f);
    // The release comes after the painted parameter went back to the main one: forgotten.
    slider.mouseUp(at(145, kShift | kLeft));
    EXPECT_FLOAT_EQ(static_cast<WithMagnetism&>(slider).GetPressValue(), -1.0f);
    const std::string secondary = std::to_string(kMagnetSecondary);
    // The order of the lines matters: press (0), drag (2) with a single value step, then release
    // (1). The release still carries Reso's id although Cutoff is painted again, and this
    // difference is what makes the press value be forgotten.
    EXPECT_EQ(StepLog(), (std::vector<std::string>{
                             "mouse 0 " + secondary + " painted " + secondary,
                             "mouse 2 " + secondary + " painted " + secondary, "delta " + secondary,
                             "mouse 1 " + secondary + " painted " + std::to_string(kMagnetMain)}));
    // The secondary value left its magnet from the edge; the main one never moved.
    EXPECT_NEAR(Param(kMagnetSecondary).mValue, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(Param(kMagnetMain).mValue, 0.0f);
}

// mType is the type attribute, the expected GetTypeName and the test's name all at once. The two
// flags tell whether the built slider must contain the secondary and the magnet feature, so false
// demands that the feature be absent.
struct CatalogueCase
{
    const char* mType;
    bool mSecondary;
    bool mMagnets;
};

class MagneticCatalogueTest : public WithMagnetismTest,
                              public ::testing::WithParamInterface<CatalogueCase>
{
};

TEST_P(MagneticCatalogueTest, TheTypeBuildsItsFeaturesOnEveryView)
{
    mBench.mBench.mGenerator.AddParameter(30, "Amount").mValue = 0.5f;
    // The same children go to every type, including those that have no use for them: "double" is
    // given a zone and must still build.
    const std::string children = R"(<multiple_params title="secondary" param="Reso"/>)"
                                 R"(<multiple_params title="mod-amount" param="Amount"/>)"
                                 R"(<zone val-to="1"/>)";
    LogCapture log;
    // The view name serves as the element's tag and is also what GetViewName must return.
    for (const char* view : {"slider", "softknob", "softbar"})
    {
        SCOPED_TRACE(view);
        ISlider* slider = mBench.Build(
            std::string("<") + view +
            R"( title="F" param="Cutoff" x="0" y="0" w="40" h="40" fader-size="10" type=")" +
            GetParam().mType + R"(">)" + children + "</" + view + ">");
        ASSERT_NE(slider, nullptr) << log.Dump();
        EXPECT_EQ(slider->GetTypeName(), GetParam().mType);
        EXPECT_EQ(slider->GetViewName(), view);
        // The feature classes are bases of the composed slider, so a successful cast shows that
        // the type was really composed with that feature.
        EXPECT_EQ(dynamic_cast<WithSecondaryParam*>(slider) != nullptr, GetParam().mSecondary);
        EXPECT_EQ(dynamic_cast<WithMagnetism*>(slider) != nullptr, GetParam().mMagnets);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, MagneticCatalogueTest,
                         ::testing::Values(CatalogueCase{"double", true, false},
                                           CatalogueCase{"magnetic", false, true},
                                           CatalogueCase{"doublemagnetic", true, true},
                                           CatalogueCase{"magneticfader", false, true},
                                           CatalogueCase{"magneticmodulation", false, true},
                                           CatalogueCase{"magneticmodfader", false, true},
                                           CatalogueCase{"doubleandmod", true, false},
                                           CatalogueCase{"doublemodfader", true, false},
                                           CatalogueCase{"magneticdiscretized", false, true},
                                           CatalogueCase{"magneticfeedback", false, true}),
                         [](const auto& row) { return std::string(row.param.mType); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
