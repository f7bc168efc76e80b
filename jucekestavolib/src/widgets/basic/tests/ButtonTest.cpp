/*
 * Checks the plain button: its images, mouse handling, notifications, painting, hit area and
 * attribute table. Behaviour with many variants is kept in tables whose rows build a fresh button
 * each, while the remaining tests mostly follow one button through several states. Signals and
 * listener calls can be written to one shared log, which is how their relative order is verified.
 * Visual results are read from single pixels of a snapshot, so the test images and colours are
 * chosen to make each possible source of a pixel distinguishable.
 */
#include "ButtonTestSupport.h"
#include "DeclarativeUI/components/ComponentFXStack.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;

namespace
{
const juce::Colour kButtonRed(0xFFFF0000u);
const juce::Colour kButtonGreen(0xFF00FF00u);
const juce::Colour kButtonBlue(0xFF0000FFu);
const juce::Colour kWhite(0xFFFFFFFFu);

class ButtonTest : public ButtonFixture
{
protected:
    // Writes a file for each name the image table can lead to. They all look the same, because
    // that test compares paths and not pictures.
    void WritePlayImages()
    {
        for (const char* name : {"b/PlayOn.png", "b/PlayOff.png", "b/PlayHoverOn.png",
                                 "b/PlayHoverOff.png", "x.png", "hx.png"})
        {
            WritePng(name, kButtonRed);
        }
    }
};

// Attributes of a button and the four image files it must end up with, relative to the resources
// folder.
struct ImageCase
{
    const char* mAttributes;
    const char* mOn;
    const char* mOff;
    const char* mHoverOn;
    const char* mHoverOff;
};

// The prefix "b/Play" is extended by On, Off, HoverOn or HoverOff and ".png". With no-hover-img
// the hover states reuse the normal images. An explicit img-on also replaces the hover-on image,
// even though b/PlayHoverOn.png exists, unless img-hover-on is given as well.
const ImageCase kImageCases[] = {
    {R"(img-path="b/Play")", "b/PlayOn.png", "b/PlayOff.png", "b/PlayHoverOn.png",
     "b/PlayHoverOff.png"},
    {R"(img-path="b/Play" no-hover-img="true")", "b/PlayOn.png", "b/PlayOff.png", "b/PlayOn.png",
     "b/PlayOff.png"},
    {R"(img-path="b/Play" img-on="x.png")", "x.png", "b/PlayOff.png", "x.png",
     "b/PlayHoverOff.png"},
    {R"(img-path="b/Play" img-on="x.png" img-hover-on="hx.png")", "x.png", "b/PlayOff.png",
     "hx.png", "b/PlayHoverOff.png"},
};

/** One row of the mouse table: the press and the release over the button. */
struct MouseCase
{
    const char* mAttributes;
    // The state is checked between press and release too, since the trigger setting shows only
    // there: both kinds of toggle button end up on.
    bool mAfterPress;
    bool mAfterRelease;
    bool mRightButton;
};

// A plain button flips at the release; with the trigger on press it flips at once and the release
// must not flip it back. A momentary button triggers on press by default and drops at the release,
// so without that trigger it never goes on. In the filter rows a click with the wrong mouse button
// changes nothing.
const MouseCase kMouseCases[] = {
    {"", false, true, false},
    {R"(istrigonmousedown="true")", true, true, false},
    {R"(monostable="true")", true, false, false},
    {R"(monostable="true" istrigonmousedown="false")", false, false, false},
    {R"(right-click-only="true")", false, false, false},
    {R"(right-click-only="true")", false, true, true},
    {R"(left-click-only="true")", false, false, true},
};

/** Records the toggle notifications a button sends its listeners. */
class StateListener : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    // The log is held by reference and must outlive the listener. A test may pass its own vector,
    // or the fixture's signal log to get signals and listener calls in one sequence.
    explicit StateListener(std::vector<std::string>& log)
        : mLog(log)
    {
    }

    void onSmartComponentStateChanged(SmartComponent*) override { mLog.push_back("listener"); }

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override
    {
        mLog.push_back("clicked");
    }

private:
    std::vector<std::string>& mLog;
};
} // namespace

TEST_F(ButtonTest, ImagePathsComeFromThePrefixAndTheExplicitImagesWin)
{
    // The images have to exist before the build, because a button whose image is not found fails
    // to build.
    WritePlayImages();
    for (const ImageCase& row : kImageCases)
    {
        SCOPED_TRACE(row.mAttributes);
        SmartComponent root("R");
        TestSupport::TestUiBuilder builder(root);
        JuceKestavoLib::RegisterBasicWidgets(builder.GetCreatorCatalogue());
        builder.Build(std::string(R"(<gui><button title="B" x="0" y="0" w="40" h="20" )") +
                      row.mAttributes + "/></gui>");
        auto* button = dynamic_cast<Button*>(builder.Find("B"));
        ASSERT_NE(button, nullptr);
        // The stored paths are the files found in the resources folder.
        const std::string folder = mImages.Path().string() + "/";
        // All four paths are checked for every row, so a row also shows which images its
        // attributes leave alone.
        EXPECT_EQ(button->GetImagePath("img-on"), folder + row.mOn);
        EXPECT_EQ(button->GetImagePath("img-off"), folder + row.mOff);
        EXPECT_EQ(button->GetImagePath("img-hover-on"), folder + row.mHoverOn);
        EXPECT_EQ(button->GetImagePath("img-hover-off"), folder + row.mHoverOff);
    }
}

TEST_F(ButtonTest, AMissingImageFailsAndTheOnImageGivesTheSize)
{
    // The message names the button by its title, not the file that is missing.
    EXPECT_EQ(BuildError(R"(<button title="Play" x="0" y="0" img-on="none.png"/>)"),
              "Can't find image for button Play");
    WritePng("big.png", kButtonRed, 48, 30);
    Button& button = Build(R"(<button title="B" x="5" y="6" img-on="big.png"/>)");
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(5, 6, 48, 30));
    Button& sized = Build(R"(<button title="C" x="0" y="0" w="20" img-on="big.png"/>)", "C");
    // The given width wins and the missing height comes from the image, unscaled: it stays 30 and
    // does not shrink with the width from 48 to 20.
    EXPECT_EQ(sized.getBounds(), juce::Rectangle<int>(0, 0, 20, 30));
}

TEST_F(ButtonTest, PressAndReleaseFollowTheToggleFlagTheTriggerAndTheClickFilters)
{
    for (const MouseCase& row : kMouseCases)
    {
        SCOPED_TRACE(std::string(row.mAttributes) + (row.mRightButton ? " right" : " left"));
        SmartComponent root("R");
        TestSupport::TestUiBuilder builder(root);
        JuceKestavoLib::RegisterBasicWidgets(builder.GetCreatorCatalogue());
        builder.Build(std::string(R"(<gui><button title="B" x="0" y="0" w="40" h="20" )") +
                      R"(bg-color="#FF202020" )" + row.mAttributes + "/></gui>");
        auto* button = dynamic_cast<Button*>(builder.Find("B"));
        ASSERT_NE(button, nullptr);
        // Press and release carry the same mouse button, as in a real click, so the filters see
        // consistent events.
        const juce::ModifierKeys mods(row.mRightButton ? juce::ModifierKeys::rightButtonModifier
                                                       : juce::ModifierKeys::leftButtonModifier);
        button->mouseDown(MouseAt(*button, 2, 2, mods));
        EXPECT_EQ(button->GetToggleState(), row.mAfterPress);
        button->mouseUp(MouseAt(*button, 2, 2, mods));
        EXPECT_EQ(button->GetToggleState(), row.mAfterRelease);
    }
}

TEST_F(ButtonTest, AReleaseOutsideChangesNothingAndReportsNoClick)
{
    Button& button = Build(R"(<button title="B" x="0" y="0" w="40" h="20" bg-color="#FF000000"/>)");
    std::vector<std::string> log;
    StateListener listener(log);
    button.AddListener(&listener);
    button.mouseDown(MouseAt(button, 2, 2));
    // The button is 40 pixels wide, so x 60 lies outside. Releasing there cancels the gesture: as
    // this button flips at the release, there is no earlier change to undo.
    button.mouseUp(MouseAt(button, 60, 2));
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_TRUE(log.empty());
    // Over it, the same gesture flips and is reported.
    Click(button);
    EXPECT_TRUE(button.GetToggleState());
    // The state change is reported before the click, so a listener that handles the click already
    // sees the new state.
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "clicked"}));
    // The listener lives on the stack and is gone before the fixture's button, which must not keep
    // a pointer to it.
    button.RemoveListener(&listener);
}

TEST_F(ButtonTest, BothClickFiltersAreRefused)
{
    // Each filter shuts out the other mouse button, so together they would leave a button that no
    // click can operate. The build fails instead.
    EXPECT_EQ(BuildError(R"(<button title="B" x="0" y="0" w="40" h="20" left-click-only="1"
                                 right-click-only="1"/>)"),
              "Does not support both left-click-only and right-click-only used together.");
}

TEST_F(ButtonTest, AChangeSendsItsSignalsThenTheListenersThenTheStatus)
{
    Button& button = Build(R"(<button title="B" x="0" y="0" w="40" h="20"/>)");
    // The first list holds signals without an argument and the second those with one, which is
    // logged in brackets after the name.
    Record(button, {"ToggleOn", "ToggleOff"},
           {"ToggleStateChanged", "ToggleStateChangedInverted", "ToggleStatus",
            "ToggleStatusInverted"});
    // The listener writes into the same log as the signals, so the comparison below covers the
    // order across both kinds of notification.
    StateListener listener(mSignals);
    button.AddListener(&listener);

    button.SetToggleState(true);
    // State signals come first, then the matching on signal, then the listeners and last the
    // status pair. Receivers may depend on this, for instance on the listeners having run before
    // ToggleStatus arrives.
    EXPECT_EQ(mSignals, (std::vector<std::string>{
                            "ToggleStateChanged(1)", "ToggleStateChangedInverted(0)", "ToggleOn",
                            "listener", "ToggleStatus(1)", "ToggleStatusInverted(0)"}));
    mSignals.clear();
    button.SetToggleState(true);
    // Setting the state the button already has is no change, so signals and listeners stay silent.
    // The status pair is sent all the same, because it reports the state and not a change.
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStatus(1)", "ToggleStatusInverted(0)"}));
    mSignals.clear();
    JuceKestavoLib::DeclarativeUI::SShared shared;
    // Once the whole interface is loaded the status is sent again, which gives receivers connected
    // during loading their starting value.
    button.InitAfterAllGUILoaded(shared);
    EXPECT_EQ(mSignals, (std::vector<std::string>{"ToggleStatus(1)", "ToggleStatusInverted(0)"}));

    // The state slots.
    struct SlotCase
    {
        double mValue;
        bool mState;
    };

    const auto middle = Slot<void(double)>(button, "ChangeToggleStateBasedOnMiddle");
    // The comparison is strictly greater than one half, so 0.5 itself means off. The button is on
    // before the first row and each row flips it, so no row can pass on a state left over from the
    // one before.
    for (const SlotCase& row : {SlotCase{0.5, false}, SlotCase{0.51, true}, SlotCase{0.0, false}})
    {
        middle(row.mValue);
        EXPECT_EQ(button.GetToggleState(), row.mState) << row.mValue;
    }
    // Each of these four calls also flips the state, so a slot that does nothing would be noticed:
    // 0 reversed means on, 0 means off, then on by inversion and off again.
    Slot<void(int)>(button, "ChangeToggleStateReversed")(0);
    EXPECT_TRUE(button.GetToggleState());
    Slot<void(int)>(button, "ChangeToggleState")(0);
    EXPECT_FALSE(button.GetToggleState());
    Slot<void()>(button, "InverseToggleState")();
    EXPECT_TRUE(button.GetToggleState());
    Slot<void()>(button, "SwitchOff")();
    EXPECT_FALSE(button.GetToggleState());
    button.RemoveListener(&listener);
}

TEST_F(ButtonTest, TheActiveTextAndTheActiveBackgroundShowWhenOn)
{
    Button& button = Build(R"(<button title="B" x="0" y="0" w="60" h="20" text="Play"
        text-active="Stop" text-color="#FFFFFFFF" bg-color="#FF000000"/>)");
    // The text is swapped, not added to: switching off must bring the first one back.
    button.SetToggleState(true);
    EXPECT_EQ(button.GetText(), "Stop");
    button.SetToggleState(false);
    EXPECT_EQ(button.GetText(), "Play");

    Slot<void(const std::string&)>(button, "SetBackgroundColorActive")("ff00ff00");
    // The point (1, 1) is in the corner, away from the label, so it shows the background only.
    // Setting the active colour while the button is off must not change what is painted.
    EXPECT_EQ(Snapshot(button).getPixelAt(1, 1), juce::Colour(0xFF000000u)) << "off: black";
    button.SetToggleState(true);
    EXPECT_EQ(Snapshot(button).getPixelAt(1, 1), kButtonGreen) << "on: green";
    // While the button is on, its hover look takes the active background as well, so moving the
    // mouse over it does not bring back the off colour.
    EXPECT_EQ(button.GetHoverLook().GetBackground().GetColour(), kButtonGreen);
    button.SetToggleState(false);
    EXPECT_EQ(Snapshot(button).getPixelAt(1, 1), juce::Colour(0xFF000000u));
}

TEST_F(ButtonTest, ATransparentWhiteColourAttributeIsRefused)
{
    // Transparent white marks a colour attribute as not set. Given explicitly it could not be told
    // from a missing one, so the build refuses it instead of ignoring it.
    EXPECT_EQ(BuildError(R"(<button title="B" x="0" y="0" w="40" h="20"
                                 text-color-active="#00FFFFFF"/>)"),
              "Cannot use transparentwhite colour for attribute text-color-active on component "
              "buttonas it is the default value");
}

TEST_F(ButtonTest, AnEffectShowsInTheStatesItsAttributesName)
{
    // fx1-on hides the effect in general and fx1-on-state-on makes an exception for the on state.
    // The effect stays in the stack throughout and is only switched between active and inactive,
    // so it is found at index 0 each time.
    Button& button = Build(R"(<button title="B" x="10" y="10" w="40" h="20" bg-color="#FF000000"
        fx1="drop-shadow" fx1-drop-shadow-radius="4" fx1-on="false" fx1-on-state-on="true"/>)");
    ASSERT_EQ(button.GetFxVisibility().size(), 1u);
    JuceKestavoLib::DeclarativeUI::ComponentFXStack* effects = button.GetEffectStack();
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(effects->Get(0)->IsActive());
    button.SetToggleState(true);
    EXPECT_TRUE(effects->Get(0)->IsActive());
    button.SetToggleState(false);
    EXPECT_FALSE(effects->Get(0)->IsActive());
}

TEST_F(ButtonTest, AnImagelessTransparentButtonIsNotHitAndAnImageIsHitByItsAlpha)
{
    Button& clear = Build(R"(<button title="B" x="0" y="0" w="40" h="20"/>)");
    // Without an image or a visible background there is nothing to hit, although the point lies
    // inside the bounds.
    EXPECT_FALSE(clear.hitTest(5, 5));
    Button& filled =
        Build(R"(<button title="C" x="0" y="0" w="40" h="20" bg-color="#FF000000"/>)", "C");
    EXPECT_TRUE(filled.hitTest(5, 5));
    // An image whose left half is transparent.
    juce::Image half(juce::Image::ARGB, 20, 10, true, juce::SoftwareImageType());
    // Only the columns from 10 to 19 are filled. Shown at twice its size on the 40 × 20 button,
    // the point (5, 5) falls on a transparent pixel near column 2 and (30, 5) on a red one at
    // column 15.
    half.clear({10, 0, 10, 10}, kButtonRed);
    WritePng("half.png", half);
    Button& image =
        Build(R"(<button title="D" x="0" y="0" w="40" h="20" img-off="half.png"/>)", "D");
    EXPECT_FALSE(image.hitTest(5, 5));
    EXPECT_TRUE(image.hitTest(30, 5));
}

TEST_F(ButtonTest, ADisabledImageButtonTintsItsStateImageAndOnlyAnImagelessOneGetsTheFill)
{
    juce::Image round(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    // The disabled image is opaque only from 5 to 14, whereas off.png is filled everywhere. An
    // opaque pixel at (1, 1) would therefore reveal that the off image or a plain fill had been
    // painted.
    round.clear({5, 5, 10, 10}, kButtonRed);
    WritePng("round.png", round);
    WritePng("off.png", kButtonRed);
    Button& button = Build(R"(<button title="B" x="0" y="0" w="20" h="20" img-off="off.png"
        img-disable="round.png" disable-color="#FF0000FF"/>)");
    button.setEnabled(false);
    const juce::Image picture = Snapshot(button);
    EXPECT_EQ(picture.getPixelAt(10, 10), kButtonBlue) << "the disabled image's shape, tinted";
    EXPECT_EQ(picture.getPixelAt(1, 1).getAlpha(), 0) << "outside its alpha nothing";
    juce::Image overlay(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g(overlay);
        // Called directly on an empty image to see this step alone. The tint of an image button is
        // applied when its image is drawn, so nothing may be added here or the fill would cover
        // the transparent parts.
        button.PaintDisabledOverlay(g);
    }
    EXPECT_EQ(overlay.getPixelAt(10, 10).getAlpha(), 0) << "no plain fill over a state image";

    Button& plain = Build(R"(<button title="C" x="0" y="0" w="20" h="20" bg-color="#FF000000"
        disable-color="#FF0000FF"/>)",
                          "C");
    plain.setEnabled(false);
    {
        // The same image can be used again, because the button with a state image left it empty at
        // this point.
        juce::Graphics g(overlay);
        plain.PaintDisabledOverlay(g);
    }
    EXPECT_EQ(overlay.getPixelAt(10, 10), kButtonBlue);
    EXPECT_EQ(Snapshot(plain).getPixelAt(10, 10), kButtonBlue)
        << "its foreground takes the overlay";
}

TEST_F(ButtonTest, AMomentaryButtonHeldOnPaintsItsNormalDrawable)
{
    Button& button = Build(R"(<button title="B" x="0" y="0" w="20" h="20" monostable="1"
        bg-color="#FF00FF00" hover-bg-color="#FFFF0000"/>)");
    // Hover is forced without a mouse. The first snapshot proves that it takes effect, since
    // otherwise the green one further down would say nothing about the pressed state.
    button.SetForcedHover(true);
    EXPECT_EQ(Snapshot(button).getPixelAt(5, 5), kButtonRed) << "hovered while off";
    button.mouseDown(MouseAt(button, 2, 2));
    ASSERT_TRUE(button.GetToggleState());
    // Addresses are compared, so it has to be the normal look itself and not another one that
    // merely has the same colours.
    EXPECT_EQ(&button.GetCurrentDrawable(), &button.GetNormalLook());
    EXPECT_EQ(Snapshot(button).getPixelAt(5, 5), kButtonGreen);
    button.mouseUp(MouseAt(button, 2, 2));
}

TEST_F(ButtonTest, TheButtonTableListsItsEntriesAfterTheSmartComponents)
{
    const JuceKestavoLib::AttributeList& table = Button::GetClassAttributeList();
    EXPECT_EQ(table.GetName(), "button");
    // The vectors are compared with their order, so a new attribute has to be entered here at the
    // matching position.
    const std::vector<std::string> expected{"img-on",
                                            "img-off",
                                            "img-disable",
                                            "img-hover-on",
                                            "img-hover-off",
                                            "monostable",
                                            "istrigonmousedown",
                                            "right-click-only",
                                            "left-click-only",
                                            "text-color-active",
                                            "text-active",
                                            "text-color-hover",
                                            "text-color-hover-active",
                                            "bg-active-color",
                                            "border-hover-color",
                                            "border-active-color",
                                            "border-hover-active-color",
                                            "hover-active-color",
                                            "hover-text",
                                            "is-icon",
                                            "icon-text",
                                            "icon-text-active",
                                            "icon-font",
                                            "icon-fontsize",
                                            "icon-margin-before",
                                            "icon-margin-after",
                                            "vertical-icon",
                                            "text-before-icon",
                                            "switch-inactive-color",
                                            "switch-border-thickness",
                                            "switch-border-color"};
    EXPECT_EQ(
        std::vector<std::string>(Button::kAttributeNames.begin(), Button::kAttributeNames.end()),
        expected);
    for (const std::string& name : expected)
    {
        EXPECT_NE(table.Find(name), nullptr) << name;
    }
    // "hover-text" takes the place of the hover look's text entry.
    EXPECT_EQ(table.Size(),
              JuceKestavoLib::DeclarativeUI::SmartComponent::GetClassAttributeList().Size() +
                  expected.size() - 1);

    // Setting through the table acts as the slot does.
    Button& button = Build(R"(<button title="B" x="0" y="0" w="20" h="20" bg-color="#FF000000"/>)");
    // The active background is painted only in the on state, so the button must be on for the
    // setter's effect to reach the pixel.
    button.SetToggleState(true);
    table.At("bg-active-color")
        .mSetter(button, JuceKestavoLib::AttributeValue(JuceKestavoLib::ArgbColour(0xFF0000FFu)));
    EXPECT_EQ(Snapshot(button).getPixelAt(5, 5), kButtonBlue);
    // The getter reads from the button passed in; this one was built without the attribute and
    // reports false.
    EXPECT_TRUE(table.At("monostable").mGetter(button).ToBool() == false);
}

TEST_F(ButtonTest, AListenerOrASlotThatDeletesTheButtonEndsTheNotification)
{
    // Created by hand so that the test owns it and can destroy it in the middle of a notification.
    auto button = std::make_unique<Button>("B", true);
    button->setBounds(0, 0, 20, 20);
    button->SetBackgroundColour(juce::Colour(0xFF000000u));
    // ToggleStatus comes after the listeners in a normal change. If it shows up in the log, the
    // button went on notifying after it had been deleted.
    Record(*button, {}, {"ToggleStatus"});

    class Deleter : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
    {
    public:
        // Takes the owning pointer by reference, because the callback has to reset the test's own
        // pointer.
        explicit Deleter(std::unique_ptr<Button>& button)
            : mButton(button)
        {
        }

        // Destroys the button while its own code is still on the call stack. After the listeners
        // return, the button must find out that it is gone before it touches a member or goes on
        // to the click report.
        void onSmartComponentStateChanged(SmartComponent*) override { mButton.reset(); }

    private:
        std::unique_ptr<Button>& mButton;
    } deleter(button);

    button->AddListener(&deleter);
    // The listener is not removed afterwards, because the button that held it no longer exists.
    Click(*button);
    EXPECT_EQ(button, nullptr);
    EXPECT_TRUE(mSignals.empty()) << "nothing after the deletion";

    // A slot connected to a signal may delete it too.
    auto owned = std::make_unique<Button>("C", true);
    RegistryEntry entry;
    ASSERT_TRUE(owned->GetSignal("ToggleOn", entry));
    // ToggleOn is sent before the listeners, so here the deletion happens at an earlier point of
    // the same sequence. The check for a deleted button is therefore needed after the signals too,
    // not just after the listeners.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
        ->connect([&owned] { owned.reset(); });
    Slot<void()>(*owned, "SwitchOn")();
    EXPECT_EQ(owned, nullptr);
}
