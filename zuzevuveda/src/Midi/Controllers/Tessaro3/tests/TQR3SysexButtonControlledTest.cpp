/*
 * Checks soft buttons bound to a parameter, in two roles: as the parameter's switch, or showing
 * its value and turning it with the encoder. BuildButton builds one button at index 2 for 'Drive'
 * and records the values and resets it emits in mValues. Tests drive it from both sides, through
 * hardware events and through SetFromElsewhere. They then compare mValues, the host's recorded
 * writes and steps, and the messages sent.
 */
#include "Midi/Controllers/Tessaro3/TQR3SysexButtonControlled.h"

#include "TQR3BrowserTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The soft buttons bound to a parameter: as its switch, or showing and turning its value.

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::SignalOf;
using Testing::TQR3TestHost;

class TQR3SysexButtonControlledTest : public Testing::TQR3BrowserFixture
{
protected:
    TQR3SysexButtonControlledTest()
    {
        // -1 stands for an unknown name. The lookup has to be in place before a build, because the
        // build itself resolves param and fails on an unknown one.
        mShared.SetParamNameLookup([](const std::string& name)
                                   { return name == "Drive" ? TQR3TestHost::kParamId : -1; });
    }

    TQR3SysexButtonControlled& BuildButton(const std::string& attributes)
    {
        Build("<tqr3_buttoncontrolled title='C' index='2' param='Drive' text='DRIVE' " +
              attributes + "/>");
        auto& button = Find<TQR3SysexButtonControlled>("C");
        // Connected only after the build, so whatever a button emits while being built is not in
        // mValues. An entry joins text and index, as in "High dB @2".
        SignalOf<void(const std::string&, int)>(button, "SendParamValueAndIndex")
            ->connect([this](const std::string& text, int index)
                      { mValues.push_back(text + " @" + std::to_string(index)); });
        SignalOf<void()>(button, "ResetControl")->connect([this] { mValues.push_back("reset"); });
        return button;
    }

    // Changes the parameter without adding to the host's recorded writes, so ParamWrites shows
    // just what the button wrote.
    void SetFromElsewhere(float value) { mHost.mParam.ApplyValue(ParamValue(value), 0); }

    static bool WaitFor(const std::function<bool()>& condition)
    {
        // Runs the message loop in up to 300 slices of 10 ms, about 3 s, because JUCE timers need
        // it to fire. The check after the loop counts a condition met in the last slice.
        for (int i = 0; i < 300 && !condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return condition();
    }

    std::vector<std::string> mValues;
};

TEST_F(TQR3SysexButtonControlledTest, AnUnknownParameterAbortsTheBuild)
{
    const std::string text = "<rootnode><syxcomponents><tqr3_browser title='B'>"
                             "<tqr3_buttoncontrolled title='X' param='Nothing'/>"
                             "</tqr3_browser></syxcomponents></rootnode>";
    EXPECT_EQ(Testing::ThrownMessage(
                  [&] { SysexUIBuilder::BuildSysexBrowserFromXML(mShared, text, "inline"); }),
              "TQR3SysexButtonControlled - Unknown parameter for comp X");
}

TEST_F(TQR3SysexButtonControlledTest, ListensToItsParameterWhileItLives)
{
    {
        // Declared before shared, which points to it, so it is destroyed after shared. Leaving the
        // block has to take the listener off the parameter, or a later change would call a
        // destroyed button.
        SysexComponent root("Tessaro");
        SysexShared shared(&mManager, nullptr, &root);
        shared.SetParamNameLookup([](const std::string&) { return TQR3TestHost::kParamId; });
        EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(
            shared,
            "<rootnode><syxcomponents><tqr3_browser title='B'><tqr3_buttoncontrolled title='X' "
            "param='Drive'/></tqr3_browser></syxcomponents></rootnode>",
            "inline"));
        EXPECT_EQ(mHost.mParam.mListeners.size(), 1u);
    }
    EXPECT_TRUE(mHost.mParam.mListeners.empty());
}

TEST_F(TQR3SysexButtonControlledTest, AsTheParametersSwitch)
{
    auto& button = BuildButton("param-control-state='true'");
    EXPECT_TRUE(button.IsParamDrivingState());
    EXPECT_EQ(button.GetDisplayText(false), "");
    EXPECT_TRUE(Dispatch(Testing::ButtonEvent(2, true)));
    EXPECT_TRUE(Dispatch(Testing::ButtonEvent(2, false)));
    EXPECT_TRUE(button.IsToggled());
    EXPECT_TRUE(Dispatch(Testing::ButtonEvent(2, true)));
    EXPECT_TRUE(Dispatch(Testing::ButtonEvent(2, false)));
    EXPECT_FALSE(button.IsToggled());
    // A full press and release gives one write: 1 when it switches on, 0 when it switches off.
    EXPECT_EQ(mHost.ParamWrites(), (std::vector<float>{1.0f, 0.0f}));

    // From elsewhere: the button follows and sends no value.
    SetFromElsewhere(0.8f);
    EXPECT_TRUE(button.IsToggled());
    SetFromElsewhere(0.3f);
    EXPECT_FALSE(button.IsToggled());
    EXPECT_EQ(mHost.ParamWrites().size(), 2u);
    EXPECT_TRUE(mValues.empty());
    // The encoder is not the switch's.
    button.SetToggle(true, false);
    // Even while on, a switch refuses the step; a button that shows its value takes it when on.
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{1, 0.0f}}));
}

TEST_F(TQR3SysexButtonControlledTest, ShowsAndSendsTheValueText)
{
    mHost.SetValueNames({"Off", "Low", "High"});
    SetFromElsewhere(0.5f);
    auto& button = BuildButton("unit='true'");
    EXPECT_EQ(button.GetValueText(), "Low dB");
    // The value stands in key 5 and the label in key 6.
    Sent();
    button.DisplayImpl();
    // 03 is index 2 plus one, key 1 counts two texts and key 2 says there is no colour.
    EXPECT_EQ(Sent(), std::vector<std::string>{"03 00 01 00 01 02 00 02 00 00 05 4c 6f 77 20 64 "
                                               "42 00 06 44 52 49 56 45 00"});

    SetFromElsewhere(0.9f);
    EXPECT_EQ(button.GetValueText(), "High dB");
    SetFromElsewhere(0.95f); // the same text: nothing
    EXPECT_EQ(mValues, std::vector<std::string>{"High dB @2"});

    // Switched on, and shown again while on, it tells its value.
    mValues.clear();
    button.SetToggle(true, true);
    Testing::SlotOf<void(int)>(button, "HideComponent")(1);
    Testing::SlotOf<void(int)>(button, "ShowComponent")(1);
    // One entry comes from switching on and one from being shown again; hiding adds none.
    EXPECT_EQ(mValues, (std::vector<std::string>{"High dB @2", "High dB @2"}));
}

TEST_F(TQR3SysexButtonControlledTest, WhileOnTheEncoderTurnsTheParameter)
{
    auto& button = BuildButton("");
    EXPECT_EQ(button.GetValueText(), "0.00");
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{3, 0.5f}}));
    button.SetToggle(true, false);
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{3, 0.5f}}));
    EXPECT_EQ(mHost.mSteps, std::vector<std::string>{"42 3 0.500000"});
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{true}}));
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{false}}));
    // "0.00 @2" comes from switching on, even with false as the second argument. Press and release
    // of the encoder give a reset each, and the step adds no text because the value still reads
    // 0.00.
    EXPECT_EQ(mValues, (std::vector<std::string>{"0.00 @2", "reset", "reset"}));

    // Hidden, it leaves the encoder alone.
    Testing::SlotOf<void(int)>(button, "HideComponent")(1);
    // The button is still on, so being hidden is what makes it refuse.
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{3, 0.5f}}));
    EXPECT_EQ(mHost.mSteps.size(), 1u);
}

TEST_F(TQR3SysexButtonControlledTest, ALongPressResetsTheParameter)
{
    BuildButton("");
    SetFromElsewhere(0.9f);
    // No release is sent: the reset has to come from the hold itself while the message loop runs,
    // and puts 0.25 in place of 0.9.
    EXPECT_TRUE(Dispatch(Testing::ButtonEvent(2, true)));
    EXPECT_TRUE(WaitFor([this] { return !mHost.ParamWrites().empty(); }));
    EXPECT_EQ(mHost.ParamWrites(), std::vector<float>{0.25f});
    EXPECT_FLOAT_EQ(mHost.mParam.GetValue().GetFloat(), 0.25f);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
