/*
 * Tests the filter widgets' hover, editing, attribute reading, delete button and search timing in
 * a real JUCE window. The fixture registers the widgets, builds them from inline XML under one
 * root, and puts that root on the display when a test calls Show. Clicks and keys are mostly
 * handed straight to the components, while hover goes through the window's peer. Hover updates,
 * editor notifications and timers arrive through the message loop, so a test has to dispatch
 * before it checks their effect.
 */
#include "BuildPath.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "EditorShot.h"
#include "FiltersTestSupport.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/filters/EditableButton.h"
#include "PresetBrowser/filters/SmartSearchBar.h"
#include "Resources.h"
#include "SignalRecorder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"
#include "xml_tools.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The browser's filter widgets built from inline GUI XML through the UI builder with the
// library's registration, in a window on the test script's Xvfb; real JUCE timers run with the
// message loop. Snapshots go to the test's picture folder as PNG files (TestPictures.h).

using namespace Kestavo;
using Kestavo::JuceKestavoLib::Button;
using Kestavo::JuceKestavoLib::EditableButton;
using Kestavo::JuceKestavoLib::MouseEnterGroup;
using Kestavo::JuceKestavoLib::SmartSearchBar;
using Kestavo::JuceKestavoLib::TextBox;
using Kestavo::JuceKestavoLib::TextBoxAttributes;
using Kestavo::JuceKestavoLib::DeclarativeUI::ISmartComponentListener;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::SignalRecorder;
using Kestavo::TestSupport::SlotOf;

namespace
{
using Clock = std::chrono::steady_clock;

/** Runs the message loop until the condition holds or the time is up. */
bool DispatchUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done())
    {
        if (Clock::now() > end)
        {
            return false;
        }
        // Short slices let the condition be tested again soon after the message that fulfils it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

using Kestavo::FiltersTest::Dispatch;

/** Paints over the editor's dark grey. */
juce::Image EditorSnapshot(juce::Component& component, const std::string& file)
{
    return FiltersTest::Snapshot(component, file, juce::Colour(0xff202020u));
}

/** Counts the toggle notifications a button gives its listeners; may delete the button. */
class ToggleListener : public ISmartComponentListener
{
public:
    ToggleListener()
        : ISmartComponentListener("toggles")
    {
    }

    void onSmartComponentStateChanged(SmartComponent* component) override
    {
        ++mChanges;
        // Only the button held by the watched pointer is deleted; notifications from other
        // components are just counted.
        if (mDeleteOnChange != nullptr && component == mDeleteOnChange->get())
        {
            // Destroys the sender in the middle of its own notification, which is the situation
            // the deletion test wants. The test's pointer becomes null, so it can see that this
            // happened.
            mDeleteOnChange->reset();
        }
    }

    bool onSmartComponentEscapeKey(SmartComponent*) override
    {
        mKeys.push_back("Escape");
        // False reports the key as not handled, so the search bar's keyPressed can return false
        // and the editor still gets the key.
        return false;
    }

    bool onSmartComponentUpDownKey(SmartComponent*, bool up) override
    {
        mKeys.push_back(up ? "Up" : "Down");
        return false;
    }

    int mChanges = 0;
    std::vector<std::string> mKeys;
    // Points at the test's owning pointer, not at the button, so that resetting it here also
    // clears the owner.
    std::unique_ptr<EditableButton>* mDeleteOnChange = nullptr;
};

// Shared setup for the widget tests: a 400 by 300 root, a builder that fills it, and an optional
// window. Tests that need no display input can skip Show and work on the built components
// directly.
class BrowserFiltersTest : public ::testing::Test
{
protected:
    BrowserFiltersTest()
    {
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
        // Registration has to come before the first Build, which looks the element names up in
        // this catalogue.
        JuceKestavoLib::RegisterBrowserFilterWidgets(mBuilder.GetCreatorCatalogue());
    }

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            // A fatal failure in SetUp keeps GoogleTest from running the test body, so a missing
            // display gives this message and not a failure somewhere inside JUCE.
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
        }
    }

    ~BrowserFiltersTest() override
    {
        if (mWindow != nullptr)
        {
            // The root is a member and not owned by the window, so it is detached before the
            // window goes. The window does not exist in tests that never called Show.
            mWindow->removeChildComponent(&mRoot);
            mWindow.reset();
        }
    }

    // Builds the elements into the fixture's root and returns the named one. It may be called
    // again in the same test: earlier components stay in place and their references stay usable. A
    // missing name and a wrong type both end in the exception, which GoogleTest reports as a
    // failure of the test.
    template <class T> T& Build(const std::string& elements, const std::string& name)
    {
        mBuilder.Build("<gui>" + elements + "</gui>");
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("nothing of the right type named " + name);
        }
        return *found;
    }

    /** The text of the exception the build throws, without its throw site. */
    std::string BuildError(const std::string& elements)
    {
        // A root and builder of their own keep a half-finished build out of the fixture's tree.
        // The widgets have to be registered again because the catalogue belongs to the builder.
        try
        {
            SmartComponent root("Other");
            root.setBounds(0, 0, 400, 300);
            TestSupport::TestUiBuilder builder(root);
            JuceKestavoLib::RegisterBrowserFilterWidgets(builder.GetCreatorCatalogue());
            builder.Build("<gui>" + elements + "</gui>");
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            const size_t open = text.rfind(" (");
            // The tail is cut only if it names a source file: "bad value (File.cpp:12)" becomes
            // "bad value", while "bad value (again)" stays whole.
            if (open != std::string::npos && text.find(".cpp:", open) != std::string::npos)
            {
                text.erase(open);
            }
            return text;
        }
        // An empty text means that the build did not throw.
        return {};
    }

    /** The root in a window on the display, so focus and the mouse reach it. */
    /** The root in a window of the display, with the display's pointer parked off it: the
        pointer stays where the test before on this display left it, and its crossings would
        change the hover the tests give through the window's peer. */
    juce::ComponentPeer& Show()
    {
        const Veltrane::Render::EditorShot shot;
        EXPECT_TRUE(shot.IsOpen() && shot.ParkPointer({0, 0, 400, 300}));
        mWindow = std::make_unique<juce::Component>("Window");
        mWindow->setBounds(0, 0, 400, 300);
        mWindow->addAndMakeVisible(mRoot);
        // Creates the native window and with it the peer; without this step getPeer() would return
        // null below.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Dispatch(50);
        return *mWindow->getPeer();
    }

    void MoveTo(juce::ComponentPeer& peer, float x, float y)
    {
        // The empty modifiers mean that no button is down, so this is a move and not a drag. The
        // position is in window coordinates, which equal the root's because the root sits at (0,
        // 0).
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, {},
                              juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation,
                              juce::Time::currentTimeMillis());
    }

    // Members are built in this order and destroyed in reverse. JUCE therefore starts before the
    // first component exists and shuts down after the last one is gone, and the builder never
    // outlives the root it refers to.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::unique_ptr<juce::Component> mWindow;
};

using Kestavo::FiltersTest::MouseAt;

// Calls the handlers directly, past JUCE's hit testing, so the component gets the click even if a
// child covers that point.
void ClickAt(juce::Component& component, float x = 20.0f, float y = 10.0f)
{
    component.mouseDown(MouseAt(component, x, y));
    component.mouseUp(MouseAt(component, x, y));
}

void PressKey(juce::TextEditor& editor, int code)
{
    // Given to the editor directly, so the test does not depend on which component has the
    // keyboard focus.
    editor.keyPressed(juce::KeyPress(code));
    // The editor tells its listeners through a posted message.
    Dispatch(20);
}

// Several tests rely on this geometry: the 200 by 40 size gives the editor's bounds and the delete
// button's place, and the offset of (10, 10) matters for positions sent through the peer.
const char* const kEditableButton =
    R"(<editablebutton title="Item" x="10" y="10" w="200" h="40" editable="1" text="Strings"
                       bg-color="#ff303a50" text-color="#ffffffff" fontsize="16"/>)";

// ---------------------------------------------------------------------------------------------
// Mouse enter group: the cases beside moving between children and leaving.

class CountingGroup : public MouseEnterGroup
{
public:
    // Counts the group's two hooks, so a test can tell no report from one report or several.
    explicit CountingGroup(juce::Component* owner)
        : MouseEnterGroup(owner)
    {
    }

    void OnMouseEnterGroup(const juce::MouseEvent&) override { ++mEnters; }

    void OnMouseExitGroup(const juce::MouseEvent&) override { ++mExits; }

    int mEnters = 0;
    int mExits = 0;
};

// A group reports from a deferred update, so an enter that is undone before the update must give
// no report, and a group deleted with an update pending must not be touched by it.
TEST_F(BrowserFiltersTest, MouseGroupIgnoresAnEnterUndoneBeforeTheUpdateAndAGroupDeletedMeanwhile)
{
    juce::Component owner("owner");
    juce::Component child("child");
    owner.setBounds(50, 50, 200, 100);
    // In root coordinates the child covers 50 to 150 both ways. The point (60, 60) is therefore on
    // the child, while (10, 10) is outside the owner.
    child.setBounds(0, 0, 100, 100);
    owner.addAndMakeVisible(child);
    mRoot.addAndMakeVisible(owner);
    juce::ComponentPeer& peer = Show();

    auto group = std::make_unique<CountingGroup>(&owner);
    // Gives the peer a known starting position outside the owner before the moves that count.
    MoveTo(peer, 10, 10);
    Dispatch(40);
    MoveTo(peer, 60, 60); // into the child
    MoveTo(peer, 10, 10); // and out before the update runs
    // Long enough for the pending update to run; without the wait the zeros below would prove
    // nothing.
    Dispatch(80);
    EXPECT_EQ(group->mEnters, 0);
    EXPECT_EQ(group->mExits, 0);

    MoveTo(peer, 60, 60);
    // One enter is waited for first, so that the next move out leaves a real exit pending when the
    // group is deleted.
    ASSERT_TRUE(DispatchUntil([&] { return group->mEnters == 1; }, 5000));
    MoveTo(peer, 10, 10);
    group.reset(); // its update is pending
    // Passes if the loop runs the left-over update without a crash; there is nothing to count any
    // more.
    Dispatch(80);
    mRoot.removeChildComponent(&owner);
}

// ---------------------------------------------------------------------------------------------
// Editable button.

struct EllipsisCase
{
    // A text, the length limit given to SetEllipsisLength, and the label expected from the two. A
    // limit of 0 means no cutting.
    std::string mText;
    int mLength;
    std::string mShown;
};

class EllipsisTest : public BrowserFiltersTest, public ::testing::WithParamInterface<EllipsisCase>
{
};

TEST_P(EllipsisTest, TheLabelIsCutInTheMiddleByCharactersAndGetTextKeepsItWhole)
{
    const EllipsisCase& c = GetParam();
    auto& button = Build<EditableButton>(kEditableButton, "Item");
    button.SetEllipsisLength(c.mLength);
    button.SetText(c.mText);
    EXPECT_EQ(button.GetTextPart().GetText(), c.mShown);
    // Checks that no character was split: É takes two bytes in UTF-8, so a cut at an odd byte
    // would leave an invalid string. The last argument only bounds how many bytes are read.
    EXPECT_TRUE(
        juce::CharPointer_UTF8::isValidString(button.GetTextPart().GetText().c_str(), 1 << 20));
    EXPECT_EQ(button.GetText(), c.mText);
}

// The cut texts keep the last 4 characters and put the limit less 4 in front, never less than
// none. With 10 that is 6 + "..." + 4, so the label shows 13 characters; 5 keeps one in front, and
// 3 and 4 keep none. A text exactly as long as the limit stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, EllipsisTest,
    ::testing::Values(EllipsisCase{"ABCDEFGHIJKLMNOPQRST", 10, "ABCDEF...QRST"},
                      EllipsisCase{"ABCDEFGHIJKLMNOPQRST", 0, "ABCDEFGHIJKLMNOPQRST"},
                      EllipsisCase{"ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
                      EllipsisCase{"ABCDEFGHIJ", 3, "...GHIJ"},
                      EllipsisCase{"ABCDEFGHIJ", 4, "...GHIJ"},
                      EllipsisCase{"ABCDEFGHIJ", 5, "A...GHIJ"},
                      // Twelve two-byte characters: the cut falls between characters.
                      EllipsisCase{"ÉÉÉÉÉÉÉÉÉÉÉÉ", 10, "ÉÉÉÉÉÉ...ÉÉÉÉ"}));

// Takes one button through three edits, ended by Return, by Escape and by loss of focus. Each part
// starts from the text the one before left, so their order matters.
TEST_F(BrowserFiltersTest, AClickOpensTheEditorOverTheLabelAndEachKeyEndsTheEditAsItShould)
{
    auto& button = Build<EditableButton>(kEditableButton, "Item");
    ToggleListener listener;
    button.AddListener(&listener);
    Show();
    EditorSnapshot(button, "editablebutton_closed.png");

    ClickAt(button);
    TextBox* editor = button.GetEditor();
    // Fatal, because the pointer is used from the next line on.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getName(), "Item_textEditor");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 200, 40));
    EXPECT_EQ(editor->GetEditor().getHighlightedText(), "Strings") << "all its text selected";
    EXPECT_FALSE(button.GetTextDisplay()) << "the label hides under the editor";
    EXPECT_TRUE(button.GetToggleState());
    // The number of notifications for opening is not fixed by the test. The later check only asks
    // that closing adds at least one more.
    const int afterOpen = listener.mChanges;
    EXPECT_GE(afterOpen, 1);
    EditorSnapshot(button, "editablebutton_editing.png");

    // Return keeps what is typed.
    editor->GetEditor().insertTextAtCaret("Brass");
    // The old text was selected, so the inserted word replaced it and the result is "Brass", not
    // "StringsBrass".
    PressKey(editor->GetEditor(), juce::KeyPress::returnKey);
    EXPECT_EQ(button.GetText(), "Brass");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(button.GetTextDisplay());
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_GT(listener.mChanges, afterOpen);
    EditorSnapshot(button, "editablebutton_after_return.png");

    // Escape brings the previous text back.
    ClickAt(button);
    // The pointer from the first click is used again: the box is hidden after an edit and shown
    // for the next one, not made anew.
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetEditor().getText(), "Brass");
    editor->GetEditor().insertTextAtCaret("Winds");
    PressKey(editor->GetEditor(), juce::KeyPress::escapeKey);
    // "Winds" had already replaced the text in the editor, so this shows that Escape drops the
    // typed text.
    EXPECT_EQ(button.GetText(), "Brass");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(button.GetToggleState());

    // Focus lost keeps what is typed (the box and then the button hear it, as from the editor).
    ClickAt(button);
    editor->GetEditor().insertTextAtCaret("Keys");
    button.textEditorFocusLost(editor->GetEditor()); // as the editor tells its listeners
    EXPECT_EQ(button.GetText(), "Keys");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(button.GetToggleState());
    button.RemoveListener(&listener);
}

TEST_F(BrowserFiltersTest, TheEditorRefusesCharactersOutsideTheNameSetAndA33rdCharacter)
{
    auto& button = Build<EditableButton>(kEditableButton, "Item");
    Show();
    ClickAt(button);
    juce::TextEditor& editor = button.GetEditor()->GetEditor();
    // The slash, the star and the two-byte É are refused one by one while the letters and the
    // space around them stay; the insertion is not rejected as a whole.
    editor.insertTextAtCaret("a/b*c\xc3\x89 d");
    EXPECT_EQ(editor.getText(), "abc d");
    // With the five characters selected, the 40 new ones replace them, and the limit cuts the
    // insertion to 32.
    editor.selectAll();
    editor.insertTextAtCaret(juce::String::repeatedString("x", 40));
    EXPECT_EQ(editor.getText().length(), 32);
    PressKey(editor, juce::KeyPress::returnKey);
    // The committed text has the limited length too, not just the editor's view of it.
    EXPECT_EQ(button.GetText(), std::string(32, 'x'));
}

TEST_F(BrowserFiltersTest, KeepTextDisplayWithALookWithoutTextLeavesTheLabelEmpty)
{
    auto& button = Build<EditableButton>(
        R"(<editablebutton title="Item" x="0" y="0" w="200" h="40" editable="1" text="Pads"
                           text-display="0" respect-text-display="1"/>)",
        "Item");
    // Comes from respect-text-display. Together with text-display off it makes the label stay
    // without text, even after an edit is committed.
    EXPECT_TRUE(button.GetKeepTextDisplay());
    Show();
    ClickAt(button);
    button.GetEditor()->GetEditor().insertTextAtCaret("Lead");
    PressKey(button.GetEditor()->GetEditor(), juce::KeyPress::returnKey);
    // Return did close the edit, but the typed "Lead" does not become the button's text.
    EXPECT_EQ(button.GetText(), "");
}

TEST_F(BrowserFiltersTest, ANonEditableButtonIsAPlainToggle)
{
    auto& button = Build<EditableButton>(
        R"(<editablebutton title="Item" x="0" y="0" w="200" h="40" text="Pads"
                           bg-color="#ff303a50"/>)",
        "Item");
    EXPECT_FALSE(button.IsEditable());
    Show();
    ClickAt(button);
    EXPECT_TRUE(button.GetToggleState());
    // The click toggled the button without even creating an editor. The second click then toggles
    // it back, since no edit is open to be ended.
    EXPECT_EQ(button.GetEditor(), nullptr);
    ClickAt(button);
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(BrowserFiltersTest, SwitchingEditingOffCommitsAndClosesAnOpenEditor)
{
    auto& button = Build<EditableButton>(kEditableButton, "Item");
    Show();
    ClickAt(button);
    ASSERT_TRUE(button.IsEditorOpen());
    // Must close the open editor itself; there is no Return, Escape or loss of focus in this test
    // to do it.
    button.SetEditable(false);
    EXPECT_FALSE(button.IsEditorOpen());
    // A further click shows that the button now refuses to open an editor, and not merely that the
    // old one was closed.
    ClickAt(button);
    EXPECT_FALSE(button.IsEditorOpen());
}

// Covers both moments at which the toggle notification can delete the button: when a click is
// about to open the editor, and when Return has just ended an edit. Code in the button that runs
// after either notification must not touch its members.
TEST_F(BrowserFiltersTest, AListenerMayDeleteTheButtonFromItsToggleNotification)
{
    auto button = std::make_unique<EditableButton>("Item", true);
    button->SetBackgroundColour(juce::Colours::grey);
    button->setBounds(0, 0, 200, 40);
    // Passed as a raw pointer, so the root does not own the button and the listener's reset is
    // what destroys it.
    mRoot.addAndMakeVisible(button.get());
    Show();
    ToggleListener listener;
    listener.mDeleteOnChange = &button;
    button->AddListener(&listener);
    ClickAt(*button); // the toggle deletes it before the editor would open
    EXPECT_EQ(button, nullptr);

    button = std::make_unique<EditableButton>("Item", true);
    button->SetBackgroundColour(juce::Colours::grey);
    button->setBounds(0, 0, 200, 40);
    mRoot.addAndMakeVisible(button.get());
    ClickAt(*button);
    // The listener is attached only after the editor is open. Attached earlier, it would delete
    // the button at the click, and the path through Return would not be reached.
    ASSERT_TRUE(button->IsEditorOpen());
    listener.mDeleteOnChange = &button;
    button->AddListener(&listener);
    PressKey(button->GetEditor()->GetEditor(), juce::KeyPress::returnKey);
    EXPECT_EQ(button, nullptr);
}

// One element with the two flags it should end up with, whether they come from the node, from its
// style or from neither.
struct FactoryCase
{
    std::string mElements;
    bool mEditable;
    bool mKeepTextDisplay;
};

class EditableFactoryTest : public BrowserFiltersTest,
                            public ::testing::WithParamInterface<FactoryCase>
{
};

TEST_P(EditableFactoryTest, EditableAndKeepTextDisplayComeFromTheNodeOrItsStyle)
{
    const FactoryCase& c = GetParam();
    const std::unique_ptr<XmlDocument> item =
        ParseXmlString(R"(<predefined-style title="item" editable="1" respect-text-display="1"/>)");
    const std::unique_ptr<XmlDocument> plain =
        ParseXmlString(R"(<predefined-style title="plain" fontsize="12"/>)");
    // Both styles are registered before Build, because a predefined-style name that is not known
    // fails the build.
    mBuilder.GetShared().AddPredefinedStyle("item", item->mFirstNode);
    mBuilder.GetShared().AddPredefinedStyle("plain", plain->mFirstNode);
    auto& button = Build<EditableButton>(c.mElements, "Item");
    EXPECT_EQ(button.IsEditable(), c.mEditable);
    EXPECT_EQ(button.GetKeepTextDisplay(), c.mKeepTextDisplay);
    EXPECT_EQ(button.GetTextColour().getARGB(), 0x00FFFFFFu) << "the text colour is not set";
}

// The node wins over its style attribute by attribute: with the "item" style and editable="0" on
// the node, editing is off while respect-text-display still comes from the style. Flags set
// nowhere are false, and "true" is accepted as well as "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditableFactoryTest,
    ::testing::Values(
        FactoryCase{R"(<editablebutton title="Item" x="0" y="0" w="100" h="20"/>)", false, false},
        FactoryCase{
            R"(<editablebutton title="Item" x="0" y="0" w="100" h="20" predefined-style="plain"/>)",
            false, false},
        FactoryCase{
            R"(<editablebutton title="Item" x="0" y="0" w="100" h="20" predefined-style="item"/>)",
            true, true},
        FactoryCase{
            R"(<editablebutton title="Item" x="0" y="0" w="100" h="20" predefined-style="item"
                                       editable="0"/>)",
            false, true},
        FactoryCase{R"(<editablebutton title="Item" x="0" y="0" w="100" h="20" editable="true"/>)",
                    true, false}));

TEST_F(BrowserFiltersTest, BadAttributesFailTheBuildWithTheReadersTexts)
{
    // Each element is paired with a part of the message it must give. For the delay, 2147483648 is
    // one above the largest int32_t, -1 is refused by Create's own check, and "soon" is taken for
    // the name of a constant.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<editablebutton title="B" x="0" y="0" w="10" h="10" editable="maybe"/>)", "maybe"},
        {R"(<editablebutton title="B" x="0" y="0" w="10" h="10" respect-text-display="2"/>)", "2"},
        {R"(<editablebutton title="B" x="0" y="0" w="10" h="10" predefined-style="nope"/>)",
         "Style nope not existing"},
        {R"(<smartsearchbar title="S" x="0" y="0" w="10" h="10" refresh-delay="-1"/>)",
         "attribute refresh-delay out of range: -1"},
        {R"(<smartsearchbar title="S" x="0" y="0" w="10" h="10" refresh-delay="2147483648"/>)",
         "attribute refresh-delay too big"},
        {R"(<smartsearchbar title="S" x="0" y="0" w="10" h="10" refresh-delay="soon"/>)",
         "Unknown constant: soon"},
    };
    for (const auto& [element, expected] : cases)
    {
        const std::string error = BuildError(element);
        // A search for part of the text, so extra wording around it does not fail the case. An
        // empty error means the element was built without complaint, which fails the case as well.
        EXPECT_NE(error.find(expected), std::string::npos)
            << element << "\n gave: " << (error.empty() ? "no error" : error);
    }
}

TEST_F(BrowserFiltersTest, TheDeleteButtonSitsAtTheRightEndAndLeavesItsClicksToTheButton)
{
    auto& button = Build<EditableButton>(kEditableButton, "Item");
    button.CreateDeleteButton(
        juce::String::charToString(EditableButton::kDeleteGlyph).toStdString());
    Button* deleteButton = button.GetDeleteButton();
    ASSERT_NE(deleteButton, nullptr);
    EXPECT_EQ(deleteButton->getName(), "Item delete");
    // The right edge is 200 - 6 - 5 = 189, where 6 is 0.2 of the button's size of 30, so the left
    // edge is 159.
    EXPECT_EQ(deleteButton->getBounds(), juce::Rectangle<int>(159, 6, 30, 30));
    EXPECT_EQ(deleteButton->getRight(), 200 - static_cast<int>(0.2 * 30) - 5);
    bool self = true;
    bool children = true;
    deleteButton->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    // The point lies inside the delete button's square, 159 to 189 by 6 to 36. The hit test passes
    // through it because it does not intercept clicks.
    EXPECT_EQ(button.getComponentAt(170, 20), &button) << "a click there is the button's";
    // Works out to 1.2 / 30 = 0.04 for the delete glyph. The plain "x" further down gives 2 / 30,
    // about 0.067.
    EXPECT_FLOAT_EQ(button.GetDeleteIconRatio(), 2.0f / 200.0f * 200.0f * 0.6f / 30.0f);

    button.CreateDeleteButton("x");
    EXPECT_EQ(button.GetDeleteButton(), deleteButton) << "only once";
    // The second call must leave the ratio alone too, although its text would give a different
    // one.
    EXPECT_FLOAT_EQ(button.GetDeleteIconRatio(), 2.0f / 200.0f * 200.0f * 0.6f / 30.0f);

    auto& other = Build<EditableButton>(
        R"(<editablebutton title="Other" x="10" y="60" w="200" h="40" text="Other"/>)", "Other");
    other.CreateDeleteButton("x");
    EXPECT_FLOAT_EQ(other.GetDeleteIconRatio(), 2.0f / 30.0f) << "f is 1 for another text";

    const juce::Image image = EditorSnapshot(button, "editablebutton_delete.png");
    // The cross is drawn in the label's white inside the delete button's square.
    int light = 0;
    // Walks the 30 by 30 pixels of the delete button. The background's brightness is about 0.31,
    // well under 0.7, so only the cross can count as light, and asking for more than 10 pixels
    // leaves room for soft edges.
    for (int y = 6; y < 36; ++y)
    {
        for (int x = 159; x < 189; ++x)
        {
            light += image.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
        }
    }
    EXPECT_GT(light, 10) << "see editablebutton_delete.png";
}

TEST_F(BrowserFiltersTest, LeavingTheGroupResetsTheBackgroundToTheToggleStatesColour)
{
    auto& button = Build<EditableButton>(
        R"(<editablebutton title="Item" x="10" y="10" w="200" h="40" text="Pads"
                           bg-color="#ff303a50" bg-active-color="#ff2060c0"/>)",
        "Item");
    button.CreateDeleteButton("x");
    // Both toggle states are tried, since each has a background colour of its own to return to.
    for (const bool state : {false, true})
    {
        button.SetToggleState(state);
        // Red is neither of the button's two colours, so finding the expected one afterwards
        // proves that the exit set it.
        button.SetBackgroundColour(juce::Colours::red);
        button.OnMouseExitGroup(MouseAt(button, 300, 300));
        const juce::Colour expected =
            state ? button.GetBackgroundActive() : button.GetBackgroundInactive();
        EXPECT_EQ(button.GetBackground().GetColour().getARGB(), expected.getARGB()) << state;
    }
}

TEST_F(BrowserFiltersTest, TheMouseOverTheButtonAndItsDeleteButtonIsOneHover)
{
    auto& button = Build<EditableButton>(kEditableButton, "Item");
    button.CreateDeleteButton("x");
    juce::ComponentPeer& peer = Show();
    // Starts from outside the button, so that the next move is a real crossing into it.
    MoveTo(peer, 300, 200);
    Dispatch(40);
    MoveTo(peer, 30, 30); // onto the button
    // The group reports its hover from an update through the message loop.
    ASSERT_TRUE(DispatchUntil([&] { return button.IsReportedInside(); }, 5000));
    // The button starts at (10, 10) in the window, so its delete button covers 169 to 199 by 16 to
    // 46 there and this point is on it.
    MoveTo(peer, 185, 30); // across onto the delete button: still the group
    // Gives an unwanted exit the time to be reported before the state is checked again.
    Dispatch(60);
    EXPECT_TRUE(button.IsReportedInside());
    // A marker colour, as in the test above: only the reset on leaving can bring the inactive
    // colour back.
    button.SetBackgroundColour(juce::Colours::red);
    MoveTo(peer, 300, 200); // out from the delete button
    EXPECT_TRUE(DispatchUntil([&] { return !button.IsReportedInside(); }, 5000));
    EXPECT_EQ(button.GetBackground().GetColour().getARGB(),
              button.GetBackgroundInactive().getARGB());
}

// ---------------------------------------------------------------------------------------------
// Smart search bar.

/** Records the bar's signals with the time since a reference, rounded to 10 ms steps. */
struct TimedRecorder
{
    // Connects to the three signals by name. The bar registers a signal when it is first asked
    // for, so nothing has to be set up in the XML.
    void Connect(SmartComponent& bar)
    {
        TestSupport::SignalOf<void()>(bar, "SearchChanged")
            ->connect([this] { Note("SearchChanged"); });
        TestSupport::SignalOf<void(const std::string&)>(bar, "SearchChangedString")
            ->connect([this](const std::string& t) { Note("SearchChangedString(" + t + ")"); });
        TestSupport::SignalOf<void(int)>(bar, "IsEmpty")
            ->connect([this](int n) { Note("IsEmpty(" + std::to_string(n) + ")"); });
    }

    void Note(const std::string& what)
    {
        // Both vectors grow together, so equal indexes describe the same signal as long as the two
        // are also cleared together.
        mFired.push_back(what);
        mAt.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - mFrom).count());
    }

    // Tests move this forward to the moment from which they want the delay measured.
    Clock::time_point mFrom = Clock::now();
    std::vector<std::string> mFired;
    std::vector<long> mAt;
};

TEST_F(BrowserFiltersTest, TypingQuicklyGivesOneSearchAfterTheDelayAndEmptinessAtOnce)
{
    auto& bar = Build<SmartSearchBar>(
        R"(<smartsearchbar title="Search" x="0" y="0" w="200" h="30" text-color="#ffffffff"/>)",
        "Search");
    EXPECT_TRUE(bar.IsEditable()) << "editable is forced on";
    EXPECT_EQ(bar.GetRefreshDelay(), 400);
    TimedRecorder recorder;
    recorder.Connect(bar);
    Show();
    juce::TextEditor& editor = bar.GetEditor();
    for (const char* key : {"v", "i", "o"})
    {
        editor.insertTextAtCaret(key);
        // Far shorter than the 400 ms delay, so each key restarts the timer before it can expire.
        Dispatch(15);
    }
    // Drops the IsEmpty signals of the three keys and measures from the last one, leaving just the
    // search signals to come.
    recorder.mFrom = Clock::now();
    recorder.mAt.clear();
    recorder.mFired.clear();
    ASSERT_TRUE(DispatchUntil([&] { return recorder.mFired.size() >= 2; }, 2000));
    // The exact match also shows that three keys gave one search, carrying the final text.
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"SearchChanged", "SearchChangedString(vio)"}));
    // JUCE's timer thread counts a new timer's first interval from its own last wake, so the
    // first expiry after an idle spell can come early: the bound is loose.
    EXPECT_GE(recorder.mAt.front(), 200) << "the delay runs from the last key";
    EditorSnapshot(bar, "smartsearchbar_typed.png");

    recorder.mFired.clear();
    recorder.mFrom = Clock::now();
    editor.selectAll();
    // PressKey dispatches for only 20 ms, so the emptiness signal is in while the search is still
    // waiting.
    PressKey(editor, juce::KeyPress::backspaceKey);
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"IsEmpty(1)"})) << "at once";
    ASSERT_TRUE(DispatchUntil([&] { return recorder.mFired.size() >= 3; }, 2000));
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"IsEmpty(1)", "SearchChanged", "SearchChangedString()"}));
    EXPECT_GE(recorder.mAt[1], 200) << "after the delay";
}

TEST_F(BrowserFiltersTest, EveryKeyReportsWhetherTheBarIsEmpty)
{
    auto& bar = Build<SmartSearchBar>(
        R"(<smartsearchbar title="Search" x="0" y="0" w="200" h="30"/>)", "Search");
    SignalRecorder recorder;
    recorder.Connect(bar, {}, {"IsEmpty"});
    Show();
    for (const char* key : {"a", "b", "c"})
    {
        bar.GetEditor().insertTextAtCaret(key);
        Dispatch(15);
    }
    // The value is 0 three times running: the signal goes out for each change of the text and not
    // only when emptiness changes.
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"IsEmpty(0)", "IsEmpty(0)", "IsEmpty(0)"}));
}

TEST_F(BrowserFiltersTest, ClearSearchBarEmptiesAndSearchesAfterTheDelay)
{
    auto& bar = Build<SmartSearchBar>(
        R"(<smartsearchbar title="Search" x="0" y="0" w="200" h="30"/>)", "Search");
    bar.SetText("cello");
    // Lets the search started by SetText expire before the recorder is connected, so that it
    // cannot be mistaken for the one from clearing.
    Dispatch(500);
    TimedRecorder recorder;
    recorder.Connect(bar);
    // Goes through the named slot, as a connection made in the GUI would, and so also covers its
    // creation on demand.
    SlotOf<void()>(bar, "ClearSearchBar")();
    EXPECT_EQ(bar.GetBoxText(), "");
    // Exactly one IsEmpty: the bar holds back the usual report of a text change while it clears
    // itself.
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"IsEmpty(1)"}));
    ASSERT_TRUE(DispatchUntil([&] { return recorder.mFired.size() >= 3; }, 2000));
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"IsEmpty(1)", "SearchChanged", "SearchChangedString()"}));
    EXPECT_GE(recorder.mAt[1], 200);
}

TEST_F(BrowserFiltersTest, ARefreshDelayOfZeroSearchesAfterEveryChange)
{
    auto& bar = Build<SmartSearchBar>(
        R"(<smartsearchbar title="Search" x="0" y="0" w="200" h="30" refresh-delay="0"/>)",
        "Search");
    EXPECT_EQ(bar.GetRefreshDelay(), 0);
    SignalRecorder recorder;
    recorder.Connect(bar, {"SearchChanged"}, {});
    Show();
    for (const char* key : {"a", "b"})
    {
        bar.GetEditor().insertTextAtCaret(key);
        // JUCE raises a timer interval of 0 to 1 ms, so this wait is ample for the first search to
        // run before the second key.
        Dispatch(60);
    }
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"SearchChanged", "SearchChanged"}));
}

/** The browser's kind of bar: its hooks journaled. */
class HookedSearchBar : public SmartSearchBar
{
public:
    // The lambda is called on the spot because the base constructor needs finished attributes.
    // Editing is switched on by hand, as this bar does not go through Create, which would force
    // it.
    explicit HookedSearchBar(std::vector<std::string>& journal)
        : SmartSearchBar("Hooked",
                         []
                         {
                             TextBoxAttributes attributes;
                             attributes.mEditable = true;
                             return attributes;
                         }())
        , mJournal(journal)
    {
    }

    void OnSearchTextChanged() override { mJournal.push_back("search"); }

    void OnReturnPressed() override { mJournal.push_back("return"); }

private:
    // Refers to the test's vector, which must therefore be declared before the bar and outlive it.
    std::vector<std::string>& mJournal;
};

TEST_F(BrowserFiltersTest, ReturnWithAPendingChangeRunsTheSearchFirst)
{
    std::vector<std::string> journal;
    auto bar = std::make_unique<HookedSearchBar>(journal);
    bar->setBounds(0, 0, 200, 30);
    mRoot.addAndMakeVisible(bar.get());
    Show();
    bar->GetEditor().insertTextAtCaret("horn");
    // Much less than the delay, so the search is still pending when Return comes.
    Dispatch(10);
    PressKey(bar->GetEditor(), juce::KeyPress::returnKey);
    ASSERT_TRUE(DispatchUntil([&] { return journal.size() >= 2; }, 2000));
    // The search is due 400 ms after the text and Return's hook 405 ms after the key, so the
    // search comes first by the 5 ms and the time between the two.
    EXPECT_EQ(journal, (std::vector<std::string>{"search", "return"}));
}

TEST_F(BrowserFiltersTest, KeysTypedInTheEditorReachTheBarsListeners)
{
    auto& bar = Build<SmartSearchBar>(
        R"(<smartsearchbar title="Search" x="0" y="0" w="200" h="30"/>)", "Search");
    ToggleListener listener;
    bar.AddListener(&listener);
    juce::TextEditor& editor = bar.GetEditor();
    for (const int code :
         {juce::KeyPress::escapeKey, juce::KeyPress::upKey, juce::KeyPress::downKey})
    {
        // What the editor's key listener hears of a key typed in it.
        EXPECT_FALSE(bar.keyPressed(juce::KeyPress(code), &editor)) << "the editor gets it too";
    }
    // The order shows that each key reached the listener once, and the two arrow keys with the
    // right direction.
    EXPECT_EQ(listener.mKeys, (std::vector<std::string>{"Escape", "Up", "Down"}));
    bar.RemoveListener(&listener);
}

TEST_F(BrowserFiltersTest, ABarDestroyedWithItsSearchPendingSendsNothing)
{
    std::vector<std::string> journal;
    auto bar = std::make_unique<HookedSearchBar>(journal);
    SignalRecorder recorder;
    recorder.Connect(*bar, {"SearchChanged"}, {});
    bar->SetText("violin");
    // Proves that a search really was waiting; otherwise the silence checked below would mean
    // nothing. It also shows that text set from code starts the delay just as typing does.
    ASSERT_TRUE(bar->isTimerRunning(SmartSearchBar::kSearchTimer));
    bar.reset();
    // Longer than the 400 ms delay, so a timer that survived the bar would have expired by now.
    Dispatch(600);
    EXPECT_TRUE(recorder.mFired.empty());
    EXPECT_TRUE(journal.empty());
}
} // namespace
