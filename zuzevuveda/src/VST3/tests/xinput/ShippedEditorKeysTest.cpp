// The shipped editor in a host's X window, walked with the keyboard: Tab, Shift+Tab, Alt+p and
// Escape typed through the X server (XTest), as a keyboard user types them.

#include "ControllerTestSupport.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "RunLoopFrame.h"
#include "TestXDisplay.h"
#include "TestXWindow.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedBaseView.h"
#include "actions/AccessibilityLayer.h"
#include "actions/AccessibilityLayersManager.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pluginterfaces/gui/iplugview.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// X keycodes of the server's default map.
constexpr uint32_t kEscape = 9;
constexpr uint32_t kTab = 23;
constexpr uint32_t kP = 33;
constexpr uint32_t kShift = 50;
constexpr uint32_t kAlt = 64;

class ShippedEditorKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kestavo::TestSupport::PrepareTestDisplay();
        mController = new TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // The test's thread is the host's UI thread and pumps the messages itself.
        JuceMessageThread::AttachHostRunLoop(&mHostLoop);
        mHostLoopAttached = true;
        ASSERT_TRUE(Parent().IsOpen());
        mView = mController->createView("editor");
        ASSERT_NE(mView, nullptr) << mCapture.Dump();
        mView->setFrame(&mFrame);
        ASSERT_EQ(mView->attached(Parent().AsParent(), kX11), Steinberg::kResultOk);
        mBuilder = &mController->GetUIBuilder(0);
        ASSERT_EQ(mBuilder->GetErrorText(), "");
        mManager = dynamic_cast<JuceKestavoLib::AccessibilityLayersManager*>(
            &mBuilder->GetAccessibilityLayers());
        ASSERT_NE(mManager, nullptr);
        ASSERT_NE(mManager->GetMainLayer(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return C("Knob_VcfCutoff").isShowing(); }));
    }

    void TearDown() override
    {
        if (mView != nullptr)
        {
            mView->removed();
            mView->release();
        }
        if (mHostLoopAttached)
        {
            JuceMessageThread::DetachHostRunLoop(&mHostLoop);
        }
        mController->terminate();
        mController->release();
    }

    /**
     * The host's window, made once and kept for the whole program, as a host keeps its window
     * while editors come and go. Its connection also keeps the X server from resetting (which
     * it does when its last client leaves) under the tests that follow.
     */
    static TestXWindow& Parent()
    {
        static TestXWindow window(1200, 675);
        return window;
    }

    /** Runs the message loop until `done` holds (5 s at most). */
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 250 && !done(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        }
        return done();
    }

    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    static std::string Focused()
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName().toStdString() : "<none>";
    }

    /** Gives a widget the focus as a click would, and waits until the window has it. */
    void Focus(const std::string& name)
    {
        C(name).grabKeyboardFocus();
        ASSERT_TRUE(PumpUntil([&] { return Focused() == name; })) << Focused();
    }

    /** Types a key (with its modifier held) and waits until the focus has moved off the widget
        that had it (3 s at most). */
    void Type(uint32_t key, uint32_t modifier = 0)
    {
        const std::string from = Focused();
        if (modifier != 0)
        {
            Parent().PressKey(modifier, true);
        }
        Parent().PressKey(key, true);
        Parent().PressKey(key, false);
        if (modifier != 0)
        {
            Parent().PressKey(modifier, false);
        }
        for (int i = 0; i < 150 && Focused() == from; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    Strings Tabs(size_t count, bool forward)
    {
        Strings names;
        for (size_t i = 0; i < count; ++i)
        {
            Type(kTab, forward ? 0 : kShift);
            names.push_back(Focused());
        }
        return names;
    }

    /** The layer's widgets, then its child layers', depth first: the declared order. */
    static void Walk(const JuceKestavoLib::AccessibilityLayer& layer, Strings& names)
    {
        for (const SmartComponent* component : layer.GetComponents())
        {
            names.push_back(component->getName().toStdString());
        }
        for (const JuceKestavoLib::AccessibilityLayer* child : layer.GetChildLayers())
        {
            Walk(*child, names);
        }
    }

    JuceKestavoLib::ATopLevelComponent& Settings() const
    {
        return dynamic_cast<JuceKestavoLib::ATopLevelComponent&>(C("Settings"));
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost{"Standalone Kestavo"};
    TestController* mController = nullptr;
    RunLoopFrame mHostLoop;
    RunLoopFrame mFrame;
    bool mHostLoopAttached = false;
    Steinberg::IPlugView* mView = nullptr;
    JucedUIBuilder* mBuilder = nullptr;
    JuceKestavoLib::AccessibilityLayersManager* mManager = nullptr;
};

TEST_F(ShippedEditorKeysTest, TabWalksThePanelInOrderShiftTabWalksBackAltPFindsThePreset)
{
    // A screen reader announces the knob by its parameter's display name.
    juce::AccessibilityHandler* cutoff = C("Knob_VcfCutoff").getAccessibilityHandler();
    ASSERT_NE(cutoff, nullptr);
    EXPECT_EQ(cutoff->getTitle(), "Cutoff");

    Focus("Knob_VcfCutoff");
    Type(kP, kAlt);
    ASSERT_EQ(Focused(), "Toolbar_Preset_Preset");

    // The top bar: the Browse button, the history button (Undo and Redo are passed over while
    // there is nothing to undo or redo), the preset's actions, heart and arrows, the A/B
    // buttons, the macros button, the panic buttons.
    EXPECT_EQ(Tabs(10, true),
              (Strings{"Toolbar_Preset_Lib", "ShowHistory", "Toolbar_Preset_Actions",
                       "Toolbar_Preset_Favorite", "Toolbar_Preset_Previous", "Toolbar_Preset_Next",
                       "AB_Toggle", "AB_Copy", "MacrosButton", "Momentary_VST3_CtrlAllNotesOff"}));
    EXPECT_EQ(
        Tabs(10, false),
        (Strings{"MacrosButton", "AB_Copy", "AB_Toggle", "Toolbar_Preset_Next",
                 "Toolbar_Preset_Previous", "Toolbar_Preset_Favorite", "Toolbar_Preset_Actions",
                 "ShowHistory", "Toolbar_Preset_Lib", "Toolbar_Preset_Preset"}));

    // Once round the panel: the rows in the declared order, the closed settings passed over.
    Strings order;
    Walk(*mManager->GetMainLayer(), order);
    Strings showing;
    for (const std::string& name : order)
    {
        // Disabled controls take no focus.
        if (C(name).isShowing() && C(name).isEnabled())
        {
            showing.push_back(name);
        }
    }
    ASSERT_GT(showing.size(), 150u);
    // The 49 keys follow each other in note order, each announced by its parameter's name.
    const auto firstKey = std::find(showing.begin(), showing.end(), "Keys_Key0");
    ASSERT_GE(std::distance(firstKey, showing.end()), 49);
    for (int i = 0; i < 49; ++i)
    {
        const std::string& name = *(firstKey + i);
        EXPECT_EQ(name, "Keys_Key" + std::to_string(i));
        juce::AccessibilityHandler* key = C(name).getAccessibilityHandler();
        ASSERT_NE(key, nullptr) << name;
        EXPECT_EQ(key->getTitle().toStdString(), "Key" + std::to_string(i + 1)) << name;
    }
    Strings forward(showing.begin() + 1, showing.end());
    forward.push_back(showing.front());
    EXPECT_EQ(Tabs(showing.size(), true), forward);
    const Strings backward(showing.rbegin(), showing.rend());
    EXPECT_EQ(Tabs(showing.size(), false), backward);
}

TEST_F(ShippedEditorKeysTest, TheSettingsWindowKeepsTheFocusAndGivesItBackWhenItCloses)
{
    Focus("Knob_VcfCutoff");
    Settings().OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return Settings().isShowing(); }));
    Focus("Selector_MidiCh");
    EXPECT_EQ(Tabs(9, true),
              (Strings{"Selector_UpperCh", "Selector_BassCh", "Settings_ZoomOut", "Settings_ZoomIn",
                       "Midi_Settings_Select_MidiController", "Toolbar_MidiConfig_MidiMenu",
                       "Settings_About", "Selector_MidiCh", "Selector_UpperCh"}));
    EXPECT_EQ(Tabs(2, false), (Strings{"Selector_MidiCh", "Settings_About"}));
    Type(kEscape);
    EXPECT_TRUE(PumpUntil([&] { return !Settings().isVisible(); }));
    EXPECT_EQ(Focused(), "Knob_VcfCutoff");

    // Opened while no control had the focus: closing gives it to the preset name.
    juce::Component::unfocusAllComponents();
    Settings().OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return Settings().isShowing(); }));
    Focus("Settings_ZoomIn");
    Type(kEscape);
    EXPECT_TRUE(PumpUntil([&] { return !Settings().isVisible(); }));
    EXPECT_EQ(Focused(), "Toolbar_Preset_Preset");
}

TEST_F(ShippedEditorKeysTest, TheMacrosWindowKeepsTheFocusOnItsShownControls)
{
    auto& macros = dynamic_cast<JuceKestavoLib::ATopLevelComponent&>(C("MacroPopup"));
    Focus("Knob_VcfCutoff");
    macros.OpenComponent();
    ASSERT_TRUE(PumpUntil([&] { return macros.isShowing(); }));
    Focus("Macro 1 Knob");
    // The four macros, the edited macro and "Add destination", then the range of each of the
    // default first macro's three destinations (the hidden rows are passed over), and round.
    // A name box gives the focus to its text editor.
    EXPECT_EQ(Tabs(17, true),
              (Strings{"Macro 1 Name TextEditor", "Macro 2 Knob", "Macro 2 Name TextEditor",
                       "Macro 3 Knob", "Macro 3 Name TextEditor", "Macro 4 Knob",
                       "Macro 4 Name TextEditor", "Selector_Macro Edited",
                       "Panel Macro Add Destination", "Macro Min 1 Knob", "Macro Max 1 Knob",
                       "Macro Min 2 Knob", "Macro Max 2 Knob", "Macro Min 3 Knob",
                       "Macro Max 3 Knob", "Macro 1 Knob", "Macro 1 Name TextEditor"}));
    EXPECT_EQ(Tabs(2, false), (Strings{"Macro 1 Knob", "Macro Max 3 Knob"}));
    Type(kEscape);
    EXPECT_TRUE(PumpUntil([&] { return !macros.isVisible(); }));
    EXPECT_EQ(Focused(), "Knob_VcfCutoff");
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
