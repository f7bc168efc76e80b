#include "widgets/basic/ModulableButton.h"

#include "ButtonTestSupport.h"

#include <gtest/gtest.h>

// The modulable button built from inline GUI XML through the real builder on the test model,
// driven by a test modulation manager through its destination interface.

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::ModulableButton;
using JuceKestavoLib::ModulationManagerDest;

namespace
{
constexpr int kValueId = 3;
constexpr int kAmountId = 10;
constexpr int kFeedbackId = 11;
constexpr int kOtherAmountId = 12;

/** What the modulation manager does with a destination: rebinds the amount entry to the
    selected modulation's amount and switches assign mode. */
class TestModulationManager
{
public:
    explicit TestModulationManager(ModulableButton& button)
        : mButton(button)
    {
    }

    void Select(int32_t amountId)
    {
        ModulationManagerDest& dest = mButton;
        mButton.SetParamIdForIndex(static_cast<size_t>(dest.GetAmountParamIndex()), amountId);
    }

    void Assign(bool on)
    {
        ModulationManagerDest& dest = mButton;
        dest.SetAssignable(on);
    }

private:
    ModulableButton& mButton;
};

class ModulableButtonTest : public ButtonFixture
{
protected:
    ModulableButtonTest()
    {
        mParameters.AddParameter(kValueId, "Solo").mItems = {"Off", "On"};
        mParameters.AddParameter(kAmountId, "ModAmount").mItems = {"Off", "On"};
        mParameters.AddParameter(kFeedbackId, "Feedback").mItems = {"Off", "AssignedOff",
                                                                    "AssignedOn", "On"};
        mParameters.AddParameter(kOtherAmountId, "OtherAmount").mItems = {"Off", "On"};
        WritePng("plain.png", juce::Colour(0xFF0000FFu), 40, 20);
        WritePng("assigned_off.png", juce::Colour(0xFF00FF00u), 40, 20);
        WritePng("assigned_on.png", juce::Colour(0xFFFF0000u), 40, 20);
    }

    ModulableButton& BuildModulable(const std::string& children = kChildren)
    {
        return Build<ModulableButton>(
            R"(<modbutton title="M" x="0" y="0" w="40" h="20" param="Solo" img-off="plain.png" )"
            R"(img-on="plain.png" img-disable="plain.png" disable-color="#80000000" )"
            R"(img-assigned-off="assigned_off.png" )"
            R"(img-assigned-on="assigned_on.png">)" +
                children + "</modbutton>",
            "M");
    }

    void SetFeedback(ModulableButton& button, int item)
    {
        mParameters.Parameter(kFeedbackId).mValue = static_cast<float>(item) / 3.0f + 0.01f;
        button.UpdateViewFromModel(kFeedbackId);
    }

    static constexpr const char* kChildren =
        R"(<multiple_params title="Amount" param="ModAmount"/>
           <multiple_params title="Feedback" param="Feedback"/>)";
};
} // namespace

TEST_F(ModulableButtonTest, ItAnswersTheModulationManagersQuestions)
{
    ModulableButton& button = BuildModulable();
    ModulationManagerDest& dest = button;
    EXPECT_EQ(dest.GetAmountParamIndex(), 1);
    EXPECT_EQ(dest.GetActivatedParamIndex(), -1);
    EXPECT_EQ(dest.GetDestAssignedParamIndex(), -1);
    dest.SetDestIndex(42);
    EXPECT_FLOAT_EQ(dest.GetNeutralAmount(), 0.0f);
    EXPECT_FALSE(button.IsInAssignMode());
    dest.SetAssignable(true);
    EXPECT_TRUE(button.IsInAssignMode());
    EXPECT_TRUE(button.HasFeedback());
    EXPECT_EQ(button.GetModColour().getARGB(), 0xFFE88723u);
}

TEST_F(ModulableButtonTest, AFeedbackFromAnAssignSourceDisablesTheButtonAndShowsItsImage)
{
    ModulableButton& button = BuildModulable();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(Snapshot(button).getPixelAt(20, 10).getARGB(), 0xFF0000FFu);

    SetFeedback(button, 1);
    EXPECT_EQ(button.GetFeedbackState(), 1);
    EXPECT_FALSE(button.isEnabled());
    // The assigned image under the half-black disabled overlay.
    const juce::Colour off = Snapshot(button).getPixelAt(20, 10);
    EXPECT_NEAR(off.getGreen(), 0x80, 2);
    EXPECT_EQ(off.getRed(), 0);
    EXPECT_EQ(off.getBlue(), 0);
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> records;
    button.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mValueText, "Off (Controlled by an ASSIGN source)");

    SetFeedback(button, 2);
    const juce::Colour on = Snapshot(button).getPixelAt(20, 10);
    EXPECT_NEAR(on.getRed(), 0x80, 2);
    EXPECT_EQ(on.getGreen(), 0);
    button.GetControlledParamsInfo(records);
    EXPECT_EQ(records[0].mValueText, "On (Controlled by an ASSIGN source)");

    SetFeedback(button, 3);
    EXPECT_TRUE(button.isEnabled());
    Click(button);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kValueId).mValue, 1.0f) << "a plain toggle again";
}

TEST_F(ModulableButtonTest, InAssignModeAClickSwitchesOnlyTheAmount)
{
    ModulableButton& button = BuildModulable();
    Record(button, {}, {"HasModulation"});
    SetFeedback(button, 1);
    TestModulationManager manager(button);
    manager.Assign(true);
    EXPECT_TRUE(button.isEnabled()) << "whatever the feedback";

    Click(button);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kAmountId).mValue, 1.0f);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kValueId).mValue, 0.0f);
    // Entering assign mode reports the amount as it is, the click its new value.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"HasModulation(0)", "HasModulation(1)"}));
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> records;
    button.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mValueText, "Off") << "no source note while assigning";
    EXPECT_EQ(records[1].mValueText, "On");
    EXPECT_EQ(Snapshot(button).getPixelAt(20, 10).getARGB(), 0xFFE88723u)
        << "the amount fills the shape";

    Click(button);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kAmountId).mValue, 0.0f);
    EXPECT_EQ(Snapshot(button).getPixelAt(20, 10).getARGB(), 0xFF00FF00u);

    mSignals.clear();
    manager.Assign(false);
    EXPECT_EQ(mSignals, std::vector<std::string>{"HasModulation(0)"});
    EXPECT_FALSE(button.isEnabled()) << "the feedback holds again";
}

TEST_F(ModulableButtonTest, TheManagerRebindsTheAmountOfTheSelectedModulation)
{
    ModulableButton& button = BuildModulable();
    TestModulationManager manager(button);
    manager.Select(kOtherAmountId);
    manager.Assign(true);
    Click(button);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kOtherAmountId).mValue, 1.0f);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kAmountId).mValue, 0.0f);
}

TEST_F(ModulableButtonTest, ABadParameterListIsRefused)
{
    mParameters.AddParameter(20, "Three").mItems = {"A", "B", "C"};
    const std::pair<const char*, const char*> cases[] = {
        {"", "ModulableButton need a param for the on/off value and a param for the modulation."},
        {R"(<multiple_params title="Amount" param="Three"/>)",
         "ModulableButton: Mod Amount must be a On/Off parameter."},
        {R"(<multiple_params title="Amount" param="ModAmount"/>
            <multiple_params title="Feedback" param="Three"/>)",
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, "
         "Note Assigned On, and On."},
    };
    for (const auto& [children, error] : cases)
    {
        EXPECT_EQ(BuildError(R"(<modbutton title="M" x="0" y="0" w="40" h="20" param="Solo">)" +
                             std::string(children) + "</modbutton>"),
                  error)
            << children;
        EXPECT_EQ(mBuilder.Find("M"), nullptr);
    }
}
