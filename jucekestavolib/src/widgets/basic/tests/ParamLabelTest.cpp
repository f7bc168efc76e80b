#include "widgets/basic/ParamLabel.h"

#include "ButtonTestSupport.h"
#include "widgets/basic/Spinner.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::ParamLabel;
using JuceKestavoLib::Spinner;

namespace
{
constexpr int kMixId = 4;

class ParamLabelTest : public ButtonFixture
{
protected:
    ParamLabelTest() { mParameters.AddParameter(kMixId, "Mix"); }

    ParamLabel& BuildLabel(const std::string& attributes)
    {
        const std::string name = "L" + std::to_string(++mBuilt);
        return Build<ParamLabel>("<param-label title=\"" + name +
                                     R"(" x="0" y="0" w="60" h="20" param="Mix" )" + attributes +
                                     "/>",
                                 name);
    }

    int mBuilt = 0;

    std::string Shown(ParamLabel& label, float value)
    {
        mParameters.Parameter(kMixId).mValue = value;
        label.UpdateViewFromModel(kMixId);
        return label.GetText();
    }
};

struct LabelCase
{
    const char* mAttributes;
    float mValue;
    const char* mText;
};

const LabelCase kLabelCases[] = {
    {R"(min-val="0" max-val="100" unit="%")", 0.555f, "55 %"},
    {R"(min-val="0" max-val="100" unit="%")", 1.0f, "100 %"},
    // Without a unit the blank stays.
    {R"(min-val="-12" max-val="12")", 0.5f, "0 "},
    // The ends of the int range neither overflow nor wrap.
    {R"(min-val="-2147483648" max-val="2147483647")", 1.0f, "2147483647 "},
    {R"(min-val="-2147483648" max-val="2147483647")", 0.0f, "-2147483648 "},
};
} // namespace

TEST_F(ParamLabelTest, ShowsTheValueScaledToItsIntegerRangeWithTheUnit)
{
    for (const LabelCase& row : kLabelCases)
    {
        SCOPED_TRACE(row.mAttributes);
        ParamLabel& label = BuildLabel(row.mAttributes);
        EXPECT_EQ(Shown(label, row.mValue), row.mText);
    }
}

TEST_F(ParamLabelTest, ShowsTheParameterFromTheStartAndRefusesAMissingBound)
{
    mParameters.Parameter(kMixId).mValue = 0.25f;
    EXPECT_EQ(BuildLabel(R"(min-val="0" max-val="8" unit="st")").GetText(), "2 st");
    EXPECT_EQ(BuildError(R"(<param-label title="L" param="Mix" max-val="1"/>)"),
              "Attribute (min-val) required not defined");
    EXPECT_EQ(BuildError(R"(<param-label title="L" param="Mix" min-val="1"/>)"),
              "Attribute (max-val) required not defined");
}

namespace
{
class SpinnerTest : public ButtonFixture
{
protected:
    Spinner& BuildSpinner(const std::string& attributes)
    {
        const std::string name = "S" + std::to_string(++mBuilt);
        return Build<Spinner>("<spinner title=\"" + name +
                                  R"(" x="0" y="0" w="20" h="20" text="*" )" + attributes + "/>",
                              name);
    }

    int mBuilt = 0;

    static float Angle(Spinner& spinner)
    {
        return spinner.GetNormalLook().GetTextPart().GetRotation();
    }
};
} // namespace

TEST_F(SpinnerTest, TurnsOneFullTurnPerPeriodInTwentyMillisecondSteps)
{
    Spinner& spinner = BuildSpinner(R"(period="1")");
    EXPECT_FLOAT_EQ(spinner.GetStep(), static_cast<float>(M_PI / 25.0));
    for (int tick = 0; tick < 25; ++tick)
    {
        spinner.timerCallback();
    }
    EXPECT_NEAR(Angle(spinner), M_PI, 1e-4);
    for (int tick = 0; tick < 25; ++tick)
    {
        spinner.timerCallback();
    }
    EXPECT_NEAR(std::fmod(Angle(spinner), 2.0 * M_PI), 0.0, 1e-4) << "a full turn after 50 ticks";
    EXPECT_EQ(spinner.GetNormalLook().GetTextPart().GetRotationStyle(), 0);
}

TEST_F(SpinnerTest, RunsItsTimerOnlyWhileSpinningAndShowing)
{
    Spinner& spinner = BuildSpinner(R"(period="0.5")");
    EXPECT_TRUE(spinner.IsSpinning());
    EXPECT_FALSE(spinner.IsTurning()) << "the root is on no screen";

    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    spinner.setVisible(false);
    spinner.setVisible(true);
    EXPECT_TRUE(spinner.IsTurning());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_GT(Angle(spinner), 0.0f) << "the real timer turned it";

    spinner.setVisible(false);
    EXPECT_FALSE(spinner.IsTurning()) << "a hidden spinner runs no timer";
    spinner.setVisible(true);
    const std::function<void(int)> slot = Slot<void(int)>(spinner, "SetSpinning");
    slot(0);
    EXPECT_FALSE(spinner.IsTurning());
    EXPECT_FLOAT_EQ(Angle(spinner), 0.0f) << "stopped, the text shows unrotated";
    slot(1);
    EXPECT_TRUE(spinner.IsTurning());
    mRoot.removeFromDesktop();
}

TEST_F(SpinnerTest, ReadsItsPeriodAndRefusesOneThatIsNotPositive)
{
    EXPECT_FALSE(BuildSpinner(R"(period="2" spinning="0")").IsSpinning());
    EXPECT_EQ(BuildError(R"(<spinner title="S"/>)"), "Attribute (period) required not defined");
    for (const char* period : {"0", "-1"})
    {
        EXPECT_EQ(BuildError(std::string(R"(<spinner title="S" period=")") + period + "\"/>"),
                  "Spinner S: period must be positive")
            << period;
    }
}
