/*
 * Builds a small GUI from XML in a real window and checks where the keyboard focus goes as keys
 * and clicks arrive. SetUp builds the widgets, puts the root on the desktop and waits until the
 * process is in the foreground. The tests then click a widget to fix the starting point, send keys
 * through the window's peer and compare the name of the focused component with the order the XML
 * declares. Each step starts from the focus the previous one left, so the order of the checks
 * matters.
 */
#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "actions/AccessibilityLayersManager.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// The plug-in's own builder and widgets in a window of the test's X display, with the editor's
// declared focus order; keys and clicks go through the window as the user sends them.
class AccessibilityLayersEditorTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // An ASSERT in the base SetUp returns only from that function, so without this check the
        // code below would go on with a controller that may not be set up.
        if (HasFatalFailure())
        {
            return;
        }
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        // The titles are the names C() looks up and Focused() returns, and the order inside each
        // accessibilitylayer is the Tab order the tests expect. A change here needs the same
        // change in the expected lists.
        const std::string path = mFolder.Write("layers_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300">
          <buttoncontrolled title="Violin" x="0" y="0" w="80" h="30" param="Violin"
                            bg-color="#FF303030" bg-active-color="#FFE0A040"/>
          <buttoncontrolled title="Cello" x="100" y="0" w="80" h="30" param="Cello"
                            bg-color="#FF303030" bg-active-color="#FFE0A040"/>
          <label title="Name" x="200" y="0" w="150" h="30" text="Strings"/>
          <toplevel title="Panel" x="50" y="100" w="300" h="150" bg-color="#FF202020"
                    close-on-escape="1">
            <label title="PanelA" x="10" y="10" w="100" h="30" text="A"/>
            <label title="PanelB" x="10" y="60" w="100" h="30" text="B"/>
          </toplevel>
        </components>
        <actions>
          <accessibilitylayer title="Main Layer">
            <smartcomponent title="Violin" name="Violin section" help="Turns the violins on"/>
            <smartcomponent title="Cello" name="Cello section"/>
            <smartcomponent title="Name" name="Preset name" shortcut="Ctrl+Shift+N"/>
            <accessibilitylayer title="Panel Layer"/>
          </accessibilitylayer>
          <accessibilitylayer title="Panel Layer" keep-focus="true">
            <smartcomponent title="PanelA"/><smartcomponent title="PanelB"/>
          </accessibilitylayer>
        </actions></root>)");
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        mRoot.addToDesktop(0);
        mRoot.setWantsKeyboardFocus(true);
        // Activation by the window system arrives as events, so each try runs the message loop for
        // 40 ms before the next look: 50 tries, about 2 s at most.
        for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
        {
            mRoot.toFront(true);
            mRoot.grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
        }
        ASSERT_TRUE(juce::Process::isForegroundProcess());
    }

    void TearDown() override
    {
        // The bound widgets go before the controller they are registered with.
        mBuilder.reset();
        // mRoot is a fixture member and is destroyed only after TearDown, so its children and its
        // window have to go explicitly here, while the controller still exists.
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
        ControllerFixture::TearDown();
    }

    // Throws for an unknown name, so a mistyped title fails the test with that name instead of
    // dereferencing null. The reference is valid only until the widget is deleted.
    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    JuceKestavoLib::ATopLevelComponent& Panel() const
    {
        return dynamic_cast<JuceKestavoLib::ATopLevelComponent&>(C("Panel"));
    }

    static std::string Focused()
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName().toStdString() : "<none>";
    }

    // A key press as the window hands it on: to the focused component, then up its parents.
    bool Press(const juce::KeyPress& key) { return mRoot.getPeer()->handleKeyPress(key); }

    // Records the focus after each press, so the starting widget is not in the list. The result of
    // Press is ignored: a Tab that moves nothing shows up as a repeated name.
    Strings Tabs(int count, bool forward = true)
    {
        Strings names;
        const juce::KeyPress tab(juce::KeyPress::tabKey,
                                 forward ? juce::ModifierKeys()
                                         : juce::ModifierKeys(juce::ModifierKeys::shiftModifier),
                                 0);
        for (int i = 0; i < count; ++i)
        {
            Press(tab);
            names.push_back(Focused());
        }
        return names;
    }

    // A left click at the component's centre through the window.
    void Click(SmartComponent& component)
    {
        juce::ComponentPeer* peer = mRoot.getPeer();
        // The peer takes coordinates relative to the root's window. Cello, at x 100 and 80 by 30
        // in size, is clicked at (140, 15).
        const juce::Point<float> at =
            mRoot.getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        // The button flag makes this event the press; the second event, with no flags and a
        // slightly later time, is the release.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time + 10);
    }

    // Declared before mBuilder, which holds a pointer to it from SetUp, so the root also outlives
    // the builder in member destruction.
    SmartComponent mRoot{"Root"};
    Kestavo::TestSupport::TempFolder mFolder;
    std::unique_ptr<JucedUIBuilder> mBuilder;
};

TEST_F(AccessibilityLayersEditorTest, TabFollowsTheDeclaredOrderAndShortcutsJump)
{
    auto* manager = dynamic_cast<JuceKestavoLib::AccessibilityLayersManager*>(
        &mBuilder->GetAccessibilityLayers());
    ASSERT_NE(manager, nullptr) << "the plug-in's builder has the layers";
    juce::AccessibilityHandler* violin = C("Violin").getAccessibilityHandler();
    ASSERT_NE(violin, nullptr);
    EXPECT_EQ(violin->getTitle(), "Violin section");
    EXPECT_EQ(violin->getHelp(), "Turns the violins on");
    // This widget declares a shortcut but no help text, so the shortcut sentence is the whole
    // help. The comparison is exact, including the trailing space.
    EXPECT_EQ(C("Name").getAccessibilityHandler()->getHelp(), "Shortcut: Ctrl+Shift+N . ");

    // The panel's widgets are not showing while it is closed: Tab passes over them.
    Click(C("Violin"));
    ASSERT_EQ(Focused(), "Violin");
    // Three steps over three widgets come back to the start, which proves the wrap; the two steps
    // back then wrap the other way and leave the focus on Cello.
    EXPECT_EQ(Tabs(3), (Strings{"Cello", "Name", "Violin"}));
    EXPECT_EQ(Tabs(2, false), (Strings{"Name", "Cello"}));

    // The focus is on Cello here, so reaching Name can only come from the shortcut.
    EXPECT_TRUE(Press(juce::KeyPress(
        'N', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(Focused(), "Name");

    // An open panel whose layer keeps the focus: Tab stays inside; Escape closes it and the
    // focus goes back to where it was.
    Panel().OpenComponent();
    ASSERT_TRUE(Panel().isShowing());
    Click(C("PanelA"));
    ASSERT_EQ(Focused(), "PanelA");
    // With two widgets in the layer, the third Tab shows that the focus wraps inside the panel
    // instead of leaving for Violin.
    EXPECT_EQ(Tabs(3), (Strings{"PanelB", "PanelA", "PanelB"}));
    EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Focused(), "Name");
}

TEST_F(AccessibilityLayersEditorTest, APanelWhoseFocusHostWasDeletedGivesTheFocusToTheFirstWidget)
{
    Click(C("Cello"));
    ASSERT_EQ(Focused(), "Cello");
    Panel().OpenComponent();
    Click(C("PanelB"));
    ASSERT_EQ(Focused(), "PanelB");
    // Cello had the focus when the panel opened, so it is the place to return to. It is deleted
    // while the panel is still open, and the panel must then report null, not a stale pointer.
    mRoot.DeleteSmartChild(&C("Cello"));
    EXPECT_EQ(Panel().GetFocusHost(), nullptr);
    EXPECT_TRUE(Press(juce::KeyPress(juce::KeyPress::escapeKey)));
    // With no host to return to, the focus falls to the first widget of the main layer.
    EXPECT_EQ(Focused(), "Violin");

    // The deleted widget left the walk.
    EXPECT_EQ(Tabs(2), (Strings{"Name", "Violin"}));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
