/*
 * Drives an IButton built from a small XML tree and checks how its toggle state, its parameter and
 * its signals stay in step. The fixture sets up fake parameter 7, builds the button titled "B",
 * and can collect emitted signals in mSignals. A test then acts from one side, by mouse, setter,
 * slot or model update, and reads the other: the shown state, or the parameter's list of writes.
 * Some tests use tables of cases, and two put the tree in a real desktop window to see what its
 * removal does.
 */
#include "FrameTestSupport.h"
#include "TestXDisplay.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::FrameTest;

namespace
{

class IButtonTest : public ::testing::Test
{
protected:
    // Item count and start value go into parameter 7 before the tree is built, so the button meets
    // them at its creation. The attributes are pasted into the tag as they stand, after a fixed
    // size of 40 by 20 that the mouse, pixel and hit tests rely on. A button without param="7"
    // ignores this setup.
    IButton& Build(const std::string& attributes, size_t items = 0, float value = 0.0f)
    {
        mTree.mGenerator.mParameters[7].mItems = items;
        mTree.mGenerator.mParameters[7].mValue = value;
        mTree.Build("<root><ibutton title=\"B\" w=\"40\" h=\"20\" " + attributes + "/></root>");
        return mTree.Get<IButton>("B");
    }

    FakeParameter& Parameter() { return mTree.mGenerator.mParameters[7]; }

    /** Records the button's three signals. */
    std::vector<std::string> Record(IButton& button)
    {
        std::vector<std::string> names;
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        // The lambdas keep the bare pointer to the name, which is fine because string literals
        // live as long as the program.
        for (const char* name : {"ToggledOn", "ToggledOff"})
        {
            EXPECT_TRUE(button.GetSignal(name, entry));
            // The registry hands out a pointer to the signal inside an any. The cast must name the
            // exact signal type, otherwise boost throws bad_any_cast and the test fails.
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
                ->connect([this, name] { mSignals.push_back(name); });
        }
        EXPECT_TRUE(button.GetSignal("ToggleStateChanged", entry));
        boost::any_cast<boost::signals2::signal<void(int32_t)>*>(entry.value)
            ->connect([this](int32_t s)
                      { mSignals.push_back("ToggleStateChanged(" + std::to_string(s) + ")"); });
        return names;
    }

    // Must stay the first member: members are built in this order and destroyed in reverse, so
    // JUCE is running before the tree exists and until after it is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestGui mTree;
    std::vector<std::string> mSignals;
};
} // namespace

TEST_F(IButtonTest, ABoundMonostableButtonWritesTheActiveValueAtThePressAndTheInactiveAtTheRelease)
{
    IButton& button = Build(R"(param="7" monostable="1")");
    ASSERT_TRUE(button.IsBound());
    Record(button);
    button.mouseDown(MouseAt(button, 2, 2));
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_EQ(Parameter().mWrites, std::vector<float>{1.0f});
    button.mouseUp(MouseAt(button, 2, 2));
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(Parameter().mWrites, (std::vector<float>{1.0f, 0.0f}));
    // The order matters as well as the content: the general signal with the number comes before
    // the specific one, for both edges.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStateChanged(1)", "ToggledOn",
                                                  "ToggleStateChanged(0)", "ToggledOff"}));
}

TEST_F(IButtonTest, APressTakenByTheSelectionHookChangesNothingNorDoesItsRelease)
{
    IButton& button = Build(R"(param="7" monostable="1")");
    // With the hook taking the press, the touch is still counted once, but the monostable button
    // neither switches on at the press nor writes its inactive value at the release.
    Parameter().mTakesPress = true;
    Click(button);
    EXPECT_EQ(Parameter().mTouches, 1);
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_TRUE(Parameter().mWrites.empty());
}

TEST_F(IButtonTest, TriggerOnMouseDownFlipsAtThePressAndTheReleaseDoesNothing)
{
    IButton& button = Build(R"(param="7" trig-on-mouse-down="true")");
    button.mouseDown(MouseAt(button, 2, 2));
    EXPECT_TRUE(button.GetToggleState());
    button.mouseUp(MouseAt(button, 2, 2));
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_EQ(Parameter().mWrites, std::vector<float>{1.0f});
    // The button is still on from the first press, so a whole click now brings it back to off.
    // This shows that the flip happens once per press and not once per event.
    Click(button);
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(IButtonTest, SettingTheCurrentStateEmitsAndWritesNothing)
{
    IButton& button = Build(R"(param="7")");
    Record(button);
    // Off is already the state after creation, so this call is no change and must stay silent
    // towards both listeners and parameter.
    button.SetToggleState(false);
    EXPECT_TRUE(mSignals.empty());
    EXPECT_TRUE(Parameter().mWrites.empty());
}

TEST_F(IButtonTest, TheParameterDrivesTheStateWithoutBeingWrittenBack)
{
    IButton& button = Build(R"(param="7")");
    // Only the active value itself counts as on. 0.999 is far closer to 1 than to 0 and still
    // shows off, so the state is not found by rounding to the nearer value. The last row switches
    // on again after a run of off states.
    const std::pair<float, bool> cases[] = {
        {1.0f, true}, {0.5f, false}, {0.0f, false}, {0.999f, false}, {1.0f, true}};
    for (const auto& [value, state] : cases)
    {
        Parameter().mValue = value;
        button.UpdateViewFromModel(7);
        EXPECT_EQ(button.GetToggleState(), state) << value;
    }
    EXPECT_TRUE(Parameter().mWrites.empty());
}

TEST_F(IButtonTest, InvertSwapsTheWrittenValuesAndTheShownState)
{
    IButton& button = Build(R"(param="7" invert="1")");
    button.SetToggleState(true);
    EXPECT_EQ(Parameter().mWrites, std::vector<float>{0.0f});
    // The button is on at this point, so the model's 1.0, which is the inactive value under
    // invert, has to cause a real change to off.
    Parameter().mValue = 1.0f;
    button.UpdateViewFromModel(7);
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(IButtonTest, ADiscreteParameterGivesTheValuesOfItsItems)
{
    struct Case
    {
        const char* mAttributes;
        size_t mItems;
        float mActive;
        float mInactive;
    };

    // With n items, index i stands for i / (n - 1). For 5 items, index 2 gives 2 / 4 = 0.5, index
    // 1 gives 0.25 and index 3 gives 0.75. Without a discrete index the ends 1 and 0 apply, and in
    // the last row, without items, the plain values are taken as written.
    const Case cases[] = {
        {R"(param="7")", 5, 1.0f, 0.0f},
        {R"(param="7" active-discrete-value="2")", 5, 0.5f, 0.0f},
        {R"(param="7" active-discrete-value="1" inactive-discrete-value="3")", 5, 0.25f, 0.75f},
        {R"(param="7" active-value="0.8" inactive-value="0.2")", 0, 0.8f, 0.2f},
    };
    for (const Case& row : cases)
    {
        // A fresh tree for each row, in place of the fixture's, keeps one row's item count and
        // button out of the next.
        TestGui tree;
        tree.mGenerator.mParameters[7].mItems = row.mItems;
        tree.Build(std::string("<root><ibutton title=\"B\" ") + row.mAttributes + "/></root>");
        auto& button = tree.Get<IButton>("B");
        EXPECT_FLOAT_EQ(button.GetActiveValue(), row.mActive) << row.mAttributes;
        EXPECT_FLOAT_EQ(button.GetInactiveValue(), row.mInactive) << row.mAttributes;
    }
}

TEST_F(IButtonTest, WithoutAnActiveImageTheHitTestIsTheRectangle)
{
    IButton& button = Build(R"(alpha-hit-test="1")");
    // The button is 40 by 20 and its far edges are exclusive: (39, 19) is the last point inside, x
    // = 40 is already outside. Alpha testing is asked for, but there is no image to take alpha
    // from.
    for (const auto& [x, y, inside] : {std::tuple{0, 0, true}, std::tuple{39, 19, true},
                                       std::tuple{40, 5, false}, std::tuple{-1, 5, false}})
    {
        EXPECT_EQ(button.hitTest(x, y), inside) << x << "," << y;
    }
}

TEST_F(IButtonTest, TheSetToggleStateSlotSwitchesOnAbove0)
{
    IButton& button = Build("");
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(button.GetSlot("SetToggleState", entry));
    auto slot = boost::any_cast<std::function<void(int32_t)>>(entry.value);
    // The arguments alternate between on and off, so each call has to change the state and a slot
    // that did nothing would be noticed. The loop ends switched off, which makes the SwitchOn
    // below a real change too.
    for (const auto& [argument, state] :
         {std::pair{1, true}, std::pair{0, false}, std::pair{5, true}, std::pair{-1, false}})
    {
        slot(argument);
        EXPECT_EQ(button.GetToggleState(), state) << argument;
    }
    ASSERT_TRUE(button.GetSlot("SwitchOn", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_TRUE(button.GetToggleState());
    ASSERT_TRUE(button.GetSlot("SwitchOff", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(IButtonTest, CreationErrorsNameTheButton)
{
    // Expected texts are fragments searched for in the whole error. In the second row both indexes
    // are 3 of 5 items, so both values come to 0.75 and clash just like the plain 0.5 pair.
    // 3000000000 is above 2147483647, the largest signed 32-bit number.
    const std::tuple<const char*, size_t, const char*> cases[] = {
        {R"(param="7" active-value="0.5" inactive-value="0.5")", 0,
         "[IButton] B: active-value and inactive-value cannot be the same."},
        {R"(param="7" active-discrete-value="3" inactive-discrete-value="3")", 5,
         "[IButton] B: active-value and inactive-value cannot be the same."},
        {R"(type="dial")", 0, "IButton: Button unknown type='dial'"},
        {R"(active-bg-image="missing/none.png")", 0,
         "Can't find image missing/none.png for component B"},
        {R"(param="7" active-discrete-value="3000000000")", 5, "too big"},
    };
    for (const auto& [attributes, items, message] : cases)
    {
        TestGui tree;
        tree.mGenerator.mParameters[7].mItems = items;
        const std::string error =
            tree.BuildError(std::string("<root><ibutton title=\"B\" ") + attributes + "/></root>");
        EXPECT_NE(error.find(message), std::string::npos) << attributes << ": " << error;
    }
}

TEST_F(IButtonTest, ActiveLooksPaintTheActiveState)
{
    IButton& button = Build(R"(bg-color="#FF0000FF" active-bg-color="#FFFF0000")");
    // Colours are written as alpha, red, green, blue, so the first is opaque blue and the active
    // one opaque red. The pixel is the centre of the 40 by 20 button.
    EXPECT_EQ(Snapshot(button).getPixelAt(20, 10).getARGB(), 0xFF0000FFu);
    button.SetToggleState(true);
    EXPECT_EQ(Snapshot(button).getPixelAt(20, 10).getARGB(), 0xFFFF0000u);
}

TEST_F(IButtonTest, AMonostableButtonHeldWhileItsWindowGoesWritesItsInactiveValue)
{
    IButton& button = Build(R"(param="7" monostable="1")");
    // The editor's window, as a host opens it around the tree.
    juce::Component window;
    window.setBounds(0, 0, 400, 300);
    // A component only counts as showing when its top-level parent has a native window, so without
    // this step the isShowing check below would fail.
    window.addToDesktop(0);
    window.setVisible(true);
    window.addAndMakeVisible(mTree.Root());
    ASSERT_TRUE(button.isShowing());
    button.mouseDown(MouseAt(button, 2, 2));
    EXPECT_EQ(Parameter().mWrites, std::vector<float>{1.0f});

    // The host closes the editor: the tree leaves the window without a release.
    window.removeChildComponent(&mTree.Root());
    // No mouseUp ever arrives here. Leaving the window has to do the release's work, or the
    // parameter would stay at its active value after the editor is closed.
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(Parameter().mWrites, (std::vector<float>{1.0f, 0.0f}));
    // Only once: the window coming back or going again writes nothing.
    window.addAndMakeVisible(mTree.Root());
    window.removeChildComponent(&mTree.Root());
    EXPECT_EQ(Parameter().mWrites, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(IButtonTest, AReleasedButtonWritesNothingWhenItsWindowGoes)
{
    IButton& button = Build(R"(param="7" monostable="1")");
    juce::Component window;
    window.setBounds(0, 0, 400, 300);
    window.addToDesktop(0);
    window.setVisible(true);
    window.addAndMakeVisible(mTree.Root());
    button.mouseDown(MouseAt(button, 2, 2));
    button.mouseUp(MouseAt(button, 2, 2));
    // The release has already written 0.0, so the removal must not add a third entry to the
    // writes.
    window.removeChildComponent(&mTree.Root());
    EXPECT_EQ(Parameter().mWrites, (std::vector<float>{1.0f, 0.0f}));
}
