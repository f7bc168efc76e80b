// The ghost and discretization features on typed sliders built from inline GUI XML: the ghost
// span a soft knob paints and who repaints for a ghost value; drags snapped to steps of the main
// parameter's plain range, under modifier conditions, and the step count's slot.

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithDiscretization.h"
#include "widgets/sliders/features/WithGhost.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::RepaintCounter;

/** Value arc red, track grey (the soft knob's colours). */
constexpr const char* kKnobLook = R"(fg-color="#FF0000" bg-color="#808080" )";

// The bench is rebuilt for each test, since gtest makes a new fixture object per test; within a
// test the knobs share one parameter.
class SliderGhostTest : public ::testing::Test
{
protected:
    // Builds a 100 x 100 soft knob of the given type. Build drops the previous builder and root
    // first, so a reference from an earlier call is dead once Knob runs again.
    ISlider& Knob(const std::string& type, float value)
    {
        // Written straight into the parameter before the build, so no change notification is sent
        // and the ghost stays unset.
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = value;
        ISlider* knob = mBench.Build(R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100"
                                                  h="100" fader-size="10" type=")" +
                                     type + R"(" )" + kKnobLook + "/>");
        EXPECT_NE(knob, nullptr);
        return *knob;
    }

    SliderFeatureBench mBench;
};

TEST_F(SliderGhostTest, TheSpanFromTheValueToTheGhostIsPaintedInTheGhostColour)
{
    ISlider& knob = Knob("ghost", 0.2f);
    EXPECT_EQ(dynamic_cast<WithGhost&>(knob).GetGhostColour().getARGB(), 0x3FFFFFFFu);
    const juce::Image plain = SliderFeatureBench::Snapshot(knob, "ghost-none");
    // The parameter's own mValue stays at 0.2, so the notified 0.6 opens a span from 0.2 to 0.6,
    // which covers 0.5 at the top of the knob.
    knob.OnParamValueChanged(SliderFeatureBench::kMain, 0.6f);
    const juce::Image ghost = SliderFeatureBench::Snapshot(knob, "ghost-0.6");

    // At 12 o'clock (value 0.5) the grey track is lightened by white at alpha 63 on the span's
    // inner ring; at 3 o'clock (0.8, past the ghost) nothing changes.
    const auto lightened = [&](int x0, int y0, int dx, int dy)
    {
        int count = 0;
        for (int i = 0; i < 30; ++i)
        {
            const juce::Colour before = plain.getPixelAt(x0 + i * dx, y0 + i * dy);
            const juce::Colour after = ghost.getPixelAt(x0 + i * dx, y0 + i * dy);
            // White at alpha 63 lifts grey 128 by about 127 x 63 / 255 = 31, so a threshold of 20
            // catches the ghost but ignores small rounding differences.
            count += after.getRed() > before.getRed() + 20 ? 1 : 0;
        }
        return count;
    };
    // Walks 30 pixels down from the top edge, crossing the ring at 12 o'clock without having to
    // know its exact radius.
    EXPECT_GT(lightened(50, 0, 0, 1), 0);
    EXPECT_EQ(lightened(70, 50, 1, 0), 0);
    // Past the ghost (3 o'clock lies near 0.75) and outside the ring nothing changes.
    EXPECT_EQ(ghost.getPixelAt(92, 50), plain.getPixelAt(92, 50));
    EXPECT_EQ(ghost.getPixelAt(50, 50), plain.getPixelAt(50, 50));

    // A negative value takes the ghost away again, so the picture must match the one taken before
    // a ghost was set. Every third pixel in both directions is compared.
    knob.OnParamValueChanged(SliderFeatureBench::kMain, -1.0f);
    const juce::Image none = SliderFeatureBench::Snapshot(knob);
    for (int y = 0; y < 100; y += 3)
    {
        for (int x = 0; x < 100; x += 3)
        {
            ASSERT_EQ(none.getPixelAt(x, y), plain.getPixelAt(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(SliderGhostTest, AGhostValueRepaintsOnlyWhereAFeatureDrawsIt)
{
    for (const auto& [type, repaints] :
         {std::pair{"ghost", true}, std::pair{"ghostfader", true}, std::pair{"fader", false}})
    {
        SCOPED_TRACE(type);
        ISlider& knob = Knob(type, 0.2f);
        knob.setVisible(true);
        RepaintCounter& counter = RepaintCounter::Install(knob);
        // Building and showing the knob may already have asked for repaints, so the count starts
        // again just before the notification under test.
        counter.mRequests = 0;
        knob.OnParamValueChanged(SliderFeatureBench::kMain, 0.6f);
        EXPECT_EQ(counter.mRequests > 0, repaints);
        // The plain fader keeps the ghost value too; it differs in not asking for a repaint,
        // because nothing in it draws the ghost.
        EXPECT_FLOAT_EQ(knob.GetGhostValue(), 0.6f);
    }
}

class SliderDiscretizationTest : public ::testing::Test
{
protected:
    SliderDiscretizationTest()
    {
        // With a plain range of 0 to 100, five steps lie at 0, 25, 50, 75 and 100, which are
        // quarters of the normalized value.
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mRange.SetRange(0.0f, 100.0f);
    }

    // currentModifiers is a static shared by the whole process, so keys set by one test would
    // otherwise still count as held in the next.
    ~SliderDiscretizationTest() override { juce::ModifierKeys::currentModifiers = {}; }

    ISlider& Make(const std::string& attributes, const std::string& type = "discretized")
    {
        ISlider* slider =
            mBench.Build(R"(<slider title="F" type=")" + type +
                         R"(" param="Cutoff" x="0" y="0" w="20" h="100" )" + attributes + "/>");
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // Asks the slider for one drag step directly, without mouse events. Value and delta are both
    // normalized, and nothing is written to the parameter.
    static ValueDeltaResult Step(ISlider& slider, float value, float delta)
    {
        return slider.ApplyValueDelta(value, delta, SliderFeatureBench::kMain);
    }

    SliderFeatureBench mBench;
};

// One drag step and its expected answer. mReanchor tells whether the drag must measure its next
// delta from the new value.
struct GhostStepCase
{
    const char* mLabel;
    float mValue;
    float mDelta;
    float mResult;
    bool mReanchor;
};

TEST_F(SliderDiscretizationTest, FiveStepsSnapDragsToQuartersOfTheRange)
{
    ISlider& slider = Make(R"(steps="5")");
    // 0.5 + 0.12 is 62 on the plain range, nearer to 50 than to 75, so it stays; 0.13 gives 63 and
    // moves to 75. A new base is asked for in just those rows where the value moves. A zero delta
    // returns 0.37 as it is, off the grid.
    const GhostStepCase cases[] = {
        {"FromZero", 0.0f, 0.1f, 0.0f, false},     {"ToAQuarter", 0.0f, 0.13f, 0.25f, true},
        {"TwelveStays", 0.5f, 0.12f, 0.5f, false}, {"ThirteenMoves", 0.5f, 0.13f, 0.75f, true},
        {"Down", 0.5f, -0.13f, 0.25f, true},       {"ToTheTop", 0.9f, 0.2f, 1.0f, true},
        {"ZeroDelta", 0.37f, 0.0f, 0.37f, false},
    };
    for (const GhostStepCase& row : cases)
    {
        SCOPED_TRACE(row.mLabel);
        const ValueDeltaResult result = Step(slider, row.mValue, row.mDelta);
        EXPECT_NEAR(result.value, row.mResult, 1e-6f);
        EXPECT_EQ(result.reanchor, row.mReanchor);
    }
}

TEST_F(SliderDiscretizationTest, FewerThanTwoStepsOrAnEmptyRangeLeaveTheDragAlone)
{
    for (const char* attributes : {R"(steps="1")", R"(steps="0")", ""})
    {
        SCOPED_TRACE(attributes);
        // Five steps would have pulled 0.62 back to 0.5, so the unchanged sum shows that no
        // snapping took place.
        const ValueDeltaResult result = Step(Make(attributes), 0.5f, 0.12f);
        EXPECT_FLOAT_EQ(result.value, 0.62f);
        EXPECT_FALSE(result.reanchor);
    }
    // A range of zero width has no distance to divide into steps, so even five steps must leave
    // the sum alone.
    mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mRange.SetRange(50.0f, 50.0f);
    EXPECT_FLOAT_EQ(Step(Make(R"(steps="5")"), 0.5f, 0.12f).value, 0.62f);
}

TEST_F(SliderDiscretizationTest, AModifierConditionSnapsOnlyWhileOneOfItsKeysIsHeld)
{
    using Keys = juce::ModifierKeys;

    struct Case
    {
        const char* mCondition;
        int mHeld;
        bool mSnaps;
    };

    // One of the listed keys is enough, and a further key that is not listed does not block the
    // snapping.
    const Case cases[] = {
        {"shift", 0, false},
        {"shift", Keys::shiftModifier, true},
        {"shift", Keys::shiftModifier | Keys::ctrlModifier, true},
        {"shift", Keys::ctrlModifier, false},
        {"shift+alt", Keys::altModifier, true},
        {"shift+alt", Keys::shiftModifier, true},
        {"shift+alt", Keys::ctrlModifier, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(std::string(row.mCondition) + " " + std::to_string(row.mHeld));
        ISlider& slider = Make(std::string(R"(steps="5" apply-discretization-only-on=")") +
                               row.mCondition + "\"");
        // Step carries no mouse event, so the held keys can reach the feature just through this
        // static.
        Keys::currentModifiers = Keys(row.mHeld);
        EXPECT_FLOAT_EQ(Step(slider, 0.5f, 0.13f).value, row.mSnaps ? 0.75f : 0.63f);
    }
    // With the condition met a zero delta answers the base value.
    Keys::currentModifiers = Keys(Keys::shiftModifier);
    const ValueDeltaResult zero = Step(Make(R"(apply-discretization-only-on="shift")"), 0.3f, 0.0f);
    EXPECT_FLOAT_EQ(zero.value, 0.3f);
}

TEST_F(SliderDiscretizationTest, AnUnknownModifierFailsTheElement)
{
    // The capture has to be in place before the build, because the error is logged while the
    // element is being created.
    LogCapture log;
    EXPECT_EQ(mBench.Build(R"(<slider title="F" type="discretized" param="Cutoff" x="0" y="0"
                                     w="20" h="100" apply-discretization-only-on="hyper"/>)"),
              nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "unknown mouse modifier 'hyper'"))
        << log.Dump();
}

TEST_F(SliderDiscretizationTest, TheStepSlotMakesAContinuousSliderDiscreteForTheNextDrag)
{
    ISlider& slider = Make("");
    EXPECT_FLOAT_EQ(Step(slider, 0.5f, 0.1f).value, 0.6f);
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetNbDiscretizationSteps", entry));
    // any_cast matches the stored type exactly and throws on a mismatch, so the signature here has
    // to be the one the slot was registered with.
    boost::any_cast<std::function<void(int)>>(entry.value)(3);
    EXPECT_EQ(dynamic_cast<WithDiscretization&>(slider).GetSteps(), 3);
    // Three steps lie at 0, 0.5 and 1: a sum of 0.6 falls back to 0.5, while 0.8 goes on to 1.
    EXPECT_FLOAT_EQ(Step(slider, 0.5f, 0.1f).value, 0.5f);
    EXPECT_FLOAT_EQ(Step(slider, 0.5f, 0.3f).value, 1.0f);
}

TEST_F(SliderDiscretizationTest, TheGhostFadersDragStepIsTheDiscretizations)
{
    ISlider& slider = Make(R"(steps="5" fader-size="10")", "ghostfader");
    // 0.63 moves to 0.75 and asks for a new base, the same answer the plain discretized type
    // gives, so adding the ghost does not change the step.
    const ValueDeltaResult result = Step(slider, 0.5f, 0.13f);
    EXPECT_FLOAT_EQ(result.value, 0.75f);
    EXPECT_TRUE(result.reanchor);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
