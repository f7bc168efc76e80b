#include "widgets/basic/CircularButton.h"

#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::CircularButton;

namespace
{
constexpr int kCircularWaveId = 8;
constexpr int kDepthId = 9;

class CircularButtonTest : public ButtonFixture
{
protected:
    CircularButtonTest()
    {
        mParameters.AddParameter(kCircularWaveId, "LfoWave").mItems = {"Sine", "Triangle", "Saw",
                                                                       "Square"};
        mParameters.AddParameter(kDepthId, "Depth");
    }

    /** Each stepper of a test gets its own name. */
    CircularButton& BuildStepper(const std::string& attributes,
                                 const std::string& param = "LfoWave")
    {
        const std::string name = "B" + std::to_string(++mBuilt);
        return Build<CircularButton>("<circularbutton title=\"" + name +
                                         R"(" x="0" y="0" w="40" h="20" )"
                                         R"(bg-color="#FF000000" param=")" +
                                         param + "\" " + attributes + "/>",
                                     name);
    }

    int mBuilt = 0;

    float Wave() { return mParameters.Parameter(kCircularWaveId).mValue; }

    void SetWave(float value) { mParameters.Parameter(kCircularWaveId).mValue = value; }
};

struct StepCase
{
    const char* mAttributes;
    float mStart;
    std::vector<float> mAfterClicks;
};

const StepCase kStepCases[] = {
    {"", 0.0f, {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 0.0f}},
    {R"(wrap="0")", 2.0f / 3.0f, {1.0f, 1.0f}},
    {R"(step="-1")", 0.0f, {1.0f, 2.0f / 3.0f}},
    {R"(values-skipped="1,2")", 0.0f, {1.0f, 0.0f}},
    {R"(values-skipped=" 1, 2,3")", 0.0f, {0.0f}},
    {R"(step="2" values-skipped="2")", 0.0f, {1.0f}},
    // Without wrap a skipped end is not written: the value stays.
    {R"(wrap="0" values-skipped="3")", 2.0f / 3.0f, {2.0f / 3.0f}},
};
} // namespace

TEST_F(CircularButtonTest, EachClickStepsToTheNextAllowedValue)
{
    for (const StepCase& row : kStepCases)
    {
        SCOPED_TRACE(row.mAttributes);
        SetWave(row.mStart);
        CircularButton& button = BuildStepper(row.mAttributes);
        for (const float expected : row.mAfterClicks)
        {
            Click(button);
            EXPECT_FLOAT_EQ(Wave(), expected);
            EXPECT_FALSE(button.GetToggleState()) << "released";
        }
    }
}

TEST_F(CircularButtonTest, EachStepIsOneEditGestureAndAPressOnlyShowsItPressed)
{
    SetWave(0.0f);
    CircularButton& button = BuildStepper("");
    mParameters.mCalls.clear();
    button.mouseDown(MouseAt(button, 2, 2));
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_TRUE(mParameters.mCalls.empty());
    // Released outside the button, it still steps.
    button.mouseUp(MouseAt(button, 90, 2));
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(mParameters.mCalls,
              (std::vector<std::string>{"BeginEdit 8", "SetValue 8 0.333333 notify", "EndEdit 8"}));

    CircularButton& onPress = Build<CircularButton>(
        R"(<circularbutton title="C" x="0" y="0" w="40" h="20" param="LfoWave"
            istrigonmousedown="true"/>)",
        "C");
    SetWave(0.0f);
    onPress.mouseDown(MouseAt(onPress, 2, 2));
    EXPECT_FLOAT_EQ(Wave(), 1.0f / 3.0f);
    onPress.mouseUp(MouseAt(onPress, 2, 2));
    EXPECT_FLOAT_EQ(Wave(), 1.0f / 3.0f) << "the release does nothing more";
}

TEST_F(CircularButtonTest, SkippingEveryValueIsRefusedAndTheSlotChangesTheSkippedValues)
{
    EXPECT_EQ(BuildStepper(R"(values-skipped="0,1,2")").GetSkippedValues().size(), 3u);
    EXPECT_EQ(BuildError(R"(<circularbutton title="D" x="0" y="0" w="40" h="20" param="LfoWave"
                                 values-skipped="0,1,2,3"/>)"),
              "[CircularButton] You should not skip as many values as the number of discrete "
              "values of the parameter controlled");
    EXPECT_EQ(BuildError(R"(<circularbutton title="D" x="0" y="0" w="40" h="20" param="LfoWave"
                                 values-skipped="1,x"/>)"),
              "invalid stoi argument");
    EXPECT_EQ(BuildError(R"(<circularbutton title="D" x="0" y="0" w="40" h="20" param="LfoWave"
                                 values-skipped="99999999999"/>)"),
              "stoi argument out of range");

    CircularButton& button = BuildStepper("");
    const auto skip = Slot<void(int, int)>(button, "SetValueSkipped");
    skip(2, 1);
    EXPECT_EQ(button.GetSkippedValues().count(2), 1u);
    skip(2, 0);
    EXPECT_EQ(button.GetSkippedValues().count(2), 0u);
    skip(2, 1);
    skip(2, 2);
    EXPECT_EQ(button.GetSkippedValues().count(2), 0u);
    skip(3, 0);
    EXPECT_TRUE(button.GetSkippedValues().empty());

    // Every value skipped at run time: the click keeps the value and says so.
    TestSupport::LogCapture capture;
    for (int value = 0; value < 4; ++value)
    {
        skip(value, 1);
    }
    SetWave(1.0f / 3.0f);
    mParameters.mCalls.clear();
    Click(button);
    EXPECT_FLOAT_EQ(Wave(), 1.0f / 3.0f);
    EXPECT_TRUE(mParameters.mCalls.empty());
    EXPECT_TRUE(capture.Contains("param", LogLevel::Error, "no value left to step to"));
}

TEST_F(CircularButtonTest, AContinuousParameterIsRefusedAtEachClick)
{
    CircularButton& button = BuildStepper("", "Depth");
    TestSupport::LogCapture capture;
    Click(button);
    Click(button);
    EXPECT_EQ(capture.Count("Parameter is not discrete for circular button"), 2u);
    EXPECT_TRUE(capture.Contains("param", LogLevel::Error,
                                 "Parameter is not discrete for circular button"));
    EXPECT_FLOAT_EQ(mParameters.Parameter(kDepthId).mValue, 0.0f);
}
