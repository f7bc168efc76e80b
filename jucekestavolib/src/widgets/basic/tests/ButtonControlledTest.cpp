/*
 * Checks how a button bound to a model parameter reads that parameter and writes it back. The
 * fixture registers a three-item parameter and a continuous one, and most tests build a button on
 * one of them from markup. State then flows two ways: a click goes through the button into the
 * parameter stub, whose call log is filtered down to the edits, while SetParameter changes the
 * stub first and then asks the button to refresh. Tests that compare edits clear the log after the
 * build, so that only calls caused by the gesture count.
 */
#include "widgets/basic/ButtonControlled.h"

#include "ButtonTestSupport.h"
#include "Midi/BasicMidiAssignmentManager.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::ButtonControlled;

namespace
{
constexpr int kSwitchId = 5;
constexpr int kButtonControlledLevelId = 6;

class ButtonControlledTest : public ButtonFixture
{
protected:
    ButtonControlledTest()
    {
        // Having items is what makes this parameter discrete: its three entries give the valid
        // indexes 0 to 2. Level has none, which the error table uses to provoke the "non-discrete
        // parameter" messages.
        mParameters.AddParameter(kSwitchId, "Trumpet").mItems = {"Off", "Half", "On"};
        mParameters.AddParameter(kButtonControlledLevelId, "Level");
    }

    // The attributes go into the tag unchanged, so they must already be valid markup with their
    // own quotes. The name serves both as the title and as the key by which the built button is
    // looked up, so a second button in the same test gets a different one.
    ButtonControlled& BuildBound(const std::string& attributes, const std::string& param = "Level",
                                 const std::string& name = "B")
    {
        return Build<ButtonControlled>("<buttoncontrolled title=\"" + name +
                                           R"(" x="0" y="0" w="40" h="20" )"
                                           R"(bg-color="#FF000000" param=")" +
                                           param + "\" " + attributes + "/>",
                                       name);
    }

    /** The edits of the call log, in order ("BeginEdit 6", "SetValue 6 1.000000 notify", ...). */
    std::vector<std::string> Edits()
    {
        std::vector<std::string> edits;
        for (const std::string& call : mParameters.mCalls)
        {
            // A search with rfind that starts at position 0 can match only there, so this is a
            // prefix test. Other logged calls are dropped, which lets tests compare the exact edit
            // sequence without depending on how often the model is read.
            if (call.rfind("BeginEdit", 0) == 0 || call.rfind("EndEdit", 0) == 0 ||
                call.rfind("SetValue", 0) == 0)
            {
                edits.push_back(call);
            }
        }
        return edits;
    }

    /** The parameter changed by someone else: its controllers tell their views. */
    void SetParameter(ButtonControlled& button, float value)
    {
        // The stub's value is assigned directly, so the change itself is no edit by the button. It
        // has to come before the refresh, because UpdateViewFromModel is given just the id and not
        // the new value.
        mParameters.Parameter(button.GetParamIdFromIdx(0)).mValue = value;
        button.UpdateViewFromModel(button.GetParamIdFromIdx(0));
    }
};

// One markup fragment that must make the build fail, the parameter it is bound to, and the
// complete message expected. The message is compared as a whole, spacing and punctuation included.
struct DiscreteErrorCase
{
    const char* mAttributes;
    const char* mParam;
    const char* mError;
};

// The numbers sit outside the accepted ranges: with three items the last index is 2, so 3 is the
// first one refused, and the reset time exceeds the 2147483647 maximum quoted in its message.
const DiscreteErrorCase kDiscreteErrors[] = {
    {R"(state-on-discrete-value="3")", "Trumpet",
     "buttoncontrolled B: using state-on-discrete-value=\"3\" but param has 3 discrete values."},
    {R"(state-on-value="1" state-on-discrete-value="1")", "Trumpet",
     "buttoncontrolled B: state-on-value and state-on-discrete-value are exclusive."},
    {R"(state-on-discrete-value="1")", "Level",
     "buttoncontrolled B: can't use state-on-discrete-value with non-discrete parameter.Level"},
    {R"(state-off-discrete-value="1")", "Level",
     "buttoncontrolled B: can't use state-off-discrete-value with non-discrete parameter Level"},
    {R"(automatic-reset-ms="1000000000000")", "Level",
     "attribute automatic-reset-ms too big: 1000000000000 (max 2147483647)"},
};
} // namespace

TEST_F(ButtonControlledTest, DiscreteOnValuesAreItemFractionsAndTheDisplayComparesItems)
{
    // An item index becomes a value by dividing it by the item count less one. With three items,
    // index 2 gives 2/2 = 1.0 and index 1 gives 1/2 = 0.5.
    EXPECT_FLOAT_EQ(BuildBound(R"(state-on-discrete-value="2")", "Trumpet").mStateOnValue, 1.0f);
    ButtonControlled& button = BuildBound(R"(state-on-discrete-value="1")", "Trumpet", "C");
    EXPECT_FLOAT_EQ(button.mStateOnValue, 0.5f);
    // The display does not compare with 0.5 itself but with the item a value falls in, each item
    // covering a third of the range. So 0.3 is still item 0, 0.34 and 0.6 are item 1 and show on,
    // and 0.67 is already item 2.
    const std::pair<float, bool> cases[] = {{0.0f, false}, {0.3f, false},  {0.34f, true},
                                            {0.6f, true},  {0.67f, false}, {1.0f, false}};
    for (const auto& [value, on] : cases)
    {
        SetParameter(button, value);
        EXPECT_EQ(button.GetToggleState(), on) << value;
    }
}

TEST_F(ButtonControlledTest, BadBoundValuesFailWithTheirMessages)
{
    for (const DiscreteErrorCase& row : kDiscreteErrors)
    {
        EXPECT_EQ(BuildError(std::string(R"(<buttoncontrolled title="B" x="0" y="0" w="40" )") +
                             "h=\"20\" param=\"" + row.mParam + "\" " + row.mAttributes + "/>"),
                  row.mError)
            << row.mAttributes;
    }
    // Leaving out the param attribute altogether is also a build error, and here the message
    // starts with the button's title.
    EXPECT_EQ(BuildError(R"(<buttoncontrolled title="B" x="0" y="0" w="40" h="20"/>)"),
              "B: Attribute (param) required not defined");
}

TEST_F(ButtonControlledTest, InvertShowsTheOffValueAsOnAndAClickWritesTheOnValue)
{
    // With invert the two states swap values: off stands for 1 and on for 0. The untouched
    // parameter at 0 therefore shows on, and the click that turns the button off writes 1.
    ButtonControlled& button = BuildBound(R"(invert="true")");
    EXPECT_TRUE(button.GetToggleState()) << "the parameter at 0 shows on";
    mParameters.mCalls.clear();
    Click(button);
    EXPECT_FALSE(button.GetToggleState());
    // The write must lie between one begin and one end of the edit gesture. Comparing the whole
    // vector also catches a doubled or missing bracket.
    EXPECT_EQ(Edits(),
              (std::vector<std::string>{"BeginEdit 6", "SetValue 6 1.000000 notify", "EndEdit 6"}));
    EXPECT_FLOAT_EQ(mParameters.Parameter(kButtonControlledLevelId).mValue, 1.0f);
}

TEST_F(ButtonControlledTest, AClickWritesNothingWhenTheParameterHoldsTheStatesValue)
{
    // Momentary without trigger on press: it never goes on, its value is the parameter's.
    ButtonControlled& button = BuildBound(R"(monostable="1" istrigonmousedown="0")");
    // The parameter starts at 0, which is already the value of the off state. The click leaves the
    // button off, so there is no difference to write and not even an empty begin/end pair may
    // appear.
    mParameters.mCalls.clear();
    Click(button);
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_TRUE(Edits().empty());
}

TEST_F(ButtonControlledTest, MidiOnlyNeverWritesButStillSendsTheValueSignal)
{
    ButtonControlled& button = BuildBound(R"(midi-only="true")");
    std::vector<std::pair<int, float>> sent;
    RegistryEntry entry;
    // Asserted rather than expected, since the cast below needs a filled entry. The any_cast must
    // name the exact signal signature: a changed parameter list would make it throw instead of
    // connecting.
    ASSERT_TRUE(button.GetSignal("ParameterValueChangedWithParamId", entry));
    boost::any_cast<boost::signals2::signal<void(int, float)>*>(entry.value)
        ->connect([&sent](int id, float value) { sent.emplace_back(id, value); });
    mParameters.mCalls.clear();
    Click(button);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_TRUE(Edits().empty());
    // The state's value at the toggle and again at the release, never written.
    ASSERT_FALSE(sent.empty());
    // The number of emissions is left open; each one has to carry the bound id and the value of
    // the on state.
    for (const auto& [id, value] : sent)
    {
        EXPECT_EQ(id, kButtonControlledLevelId);
        EXPECT_FLOAT_EQ(value, 1.0f);
    }
    // The button shows on while the model still holds 0, so in this mode the two may differ.
    EXPECT_FLOAT_EQ(mParameters.Parameter(kButtonControlledLevelId).mValue, 0.0f);
}

TEST_F(ButtonControlledTest, APressTakenByTheControllerNeitherTogglesNorWrites)
{
    ButtonControlled& button = BuildBound("");
    // The stub now claims the press for itself. A single touch is expected for the whole click, so
    // the release must not offer it a second time.
    mParameters.Parameter(kButtonControlledLevelId).mTakesTouch = true;
    mParameters.mCalls.clear();
    Click(button);
    EXPECT_EQ(mParameters.Parameter(kButtonControlledLevelId).mTouches, 1);
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_TRUE(Edits().empty());
    // The same button is used again to show that a claimed press leaves nothing behind: the next
    // click toggles and writes as usual.
    mParameters.Parameter(kButtonControlledLevelId).mTakesTouch = false;
    Click(button);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_EQ(Edits(),
              (std::vector<std::string>{"BeginEdit 6", "SetValue 6 1.000000 notify", "EndEdit 6"}));
}

TEST_F(ButtonControlledTest, AutomaticResetFadesThenShowsOffAtFullOpacity)
{
    // The option has to be set before the build, because the use of the attribute is recorded
    // while the markup is processed.
    mBuilder.SetBuildOptions(JuceKestavoLib::DeclarativeUI::UIBuilder::kOptionRecordUsedComponents);
    ButtonControlled& button = BuildBound(R"(automatic-reset-ms="100")");
    EXPECT_EQ(mBuilder.GetShared().GetUsedComponents().count("buttoncontrolled_automatic-reset-ms"),
              1u);
    SetParameter(button, 1.0f);
    ASSERT_TRUE(button.GetToggleState());
    // Going from on to off is what starts the fade. The toggle state deliberately lags behind the
    // parameter, so code that needs the real value must ask the model during this time.
    SetParameter(button, 0.0f);
    EXPECT_TRUE(button.GetToggleState()) << "stays on while it fades";
    EXPECT_TRUE(button.GetResetTimer().isTimerRunning());
    // Real timers: the level falls below one half within the reset time.
    bool faded = false;
    // The loop is bounded at 200 turns of 5 ms, about a second for a 100 ms reset, so a fade that
    // never ends fails the test instead of hanging it. The reduced opacity has to be noted inside
    // the loop, since it is back at 1 once the button shows off.
    for (int i = 0; i < 200 && button.GetToggleState(); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        faded = faded || button.getAlpha() < 1.0f;
    }
    EXPECT_TRUE(faded);
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);

    // On again during a fade: on at full opacity.
    SetParameter(button, 1.0f);
    SetParameter(button, 0.0f);
    // Pumping messages for 25 of the 100 ms aims to leave the fade under way when the parameter
    // goes on again. That must stop the timer as well as restore the opacity, or a late tick could
    // still switch the button off.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(25);
    SetParameter(button, 1.0f);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_FLOAT_EQ(button.getAlpha(), 1.0f);
    EXPECT_FALSE(button.GetResetTimer().isTimerRunning());

    ButtonControlled& now = Build<ButtonControlled>(
        R"(<buttoncontrolled title="C" x="0" y="0" w="40" h="20" param="Level"
            automatic-reset-ms="0"/>)",
        "C");
    // No message loop runs between these steps, so the button has to show off within the refresh
    // call itself.
    SetParameter(now, 1.0f);
    SetParameter(now, 0.0f);
    EXPECT_FALSE(now.GetToggleState()) << "without a reset time it shows off at once";
}

TEST_F(ButtonControlledTest, TheLearnOverlayFillsTheStateImagesAlpha)
{
    juce::Image round(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    // Only the square from 5 to 14 in both directions is opaque. The pixel checks rely on this:
    // (10, 10) lies inside it and (2, 10) outside.
    round.clear({5, 5, 10, 10}, juce::Colour(0xFF000000u));
    WritePng("round.png", round);
    mParameters.Parameter(kButtonControlledLevelId).mMidiAssignable = true;
    SmartComponent root("R");
    // This test needs a builder that knows the MIDI assignment manager, so it does not use the
    // fixture's. Widgets and parameter model are set up before Build, which resolves the tag and
    // its param attribute.
    TestSupport::TestUiBuilder builder(root,
                                       &JuceKestavoLib::BasicMidiAssignmentManager::GetInstance());
    JuceKestavoLib::RegisterBasicWidgets(builder.GetCreatorCatalogue());
    UseParameterModel(builder);
    builder.Build(R"(<gui><buttoncontrolled title="B" x="0" y="0" w="20" h="20" param="Level"
        img-off="round.png" img-on="round.png"/></gui>)");
    auto* button = dynamic_cast<ButtonControlled*>(builder.Find("B"));
    ASSERT_NE(button, nullptr);
    // The picture before learn mode is the reference; the test asks for a difference inside the
    // image and does not fix the tint colour.
    const juce::Colour plain = Snapshot(*button).getPixelAt(10, 10);
    button->GetMidiAssignable(kButtonControlledLevelId).SetMidiLearnMode(true);
    const juce::Image learning = Snapshot(*button);
    EXPECT_NE(learning.getPixelAt(10, 10), plain) << "tinted inside the image";
    EXPECT_EQ(learning.getPixelAt(2, 10).getAlpha(), 0) << "nothing outside its alpha";
    button->GetMidiAssignable(kButtonControlledLevelId).SetMidiLearnMode(false);
}
