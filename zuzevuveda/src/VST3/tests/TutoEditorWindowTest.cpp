// The tutorial editor's window over an editor built by the plug-in's builder
// (TutoEditorTestSupport.h), shown under the test display: its toolbar menu answered by the
// test, the step list, the step editor, and clicks through the buttons' own mouse handling.
// Text edits reach the editor's listeners through the message loop, as typing does.

#include "tutoeditor/TutoEditorWindow.h"

#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "TutoEditorTestSupport.h"
#include "lookandfeel/JuceText.h"
#include "tutoeditor/ContentWindow.h"
#include "tutoeditor/SubstepComponent.h"
#include "tutoeditor/TELookAndFeel.h"
#include "tutoeditor/TutoEditorToolbar.h"
#include "tutoeditor/TutoStepEditor.h"
#include "tutoeditor/TutoStepItem.h"
#include "tutoeditor/TutorialParser.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::KestavoDialog;
using JuceKestavoLib::TutoEditor::ContentWindow;
using JuceKestavoLib::TutoEditor::SubstepComponent;
using JuceKestavoLib::TutoEditor::TutoEditorToolbar;
using JuceKestavoLib::TutoEditor::TutoEditorWindow;
using JuceKestavoLib::TutoEditor::TutoStepEditor;
using JuceKestavoLib::TutoEditor::TutoStepItem;

// Drives the tutorial editor as a user would: tests write tutorial files, open the window over a
// built editor, press its buttons or answer its menu, then compare the widgets, the controller's
// current step and the saved XML. Open must come first, because the accessors go through mWindow.
// Choose sets mChoice and presses the Menu button, whose chooser reads it and keeps the menu in
// mMenu. The test normally holds message-thread access, so posted notices arrive only when Pump
// gives it up. TutoParseTest adds scripts and a captured dialog for the parser.
class TutoEditorWindowTest : public TutoEditorFixture
{
protected:
    void TearDown() override
    {
        // There is no builder when a test stopped before one was built, and teardown has to get
        // through in that case too.
        if (mBuilder != nullptr)
        {
            // The listener set in Open comes from the window. It is taken back first, because the
            // builder would otherwise keep a pointer into a destroyed window.
            mBuilder->SetTutoEditorListener(nullptr);
        }
        // The window was given plain pointers to the manager and the builder, so it is destroyed
        // while both still exist, before the base fixture's teardown.
        mWindow.reset();
        TutoEditorFixture::TearDown();
    }

    /** The editor, then the window over it, shown, with the controller as the builder's
        listener, and a menu that answers mChoice. */
    bool Open(bool debug = false)
    {
        // Failure is returned and not asserted here, since GoogleTest's ASSERT macros need a
        // function that returns void. Callers wrap Open in ASSERT_TRUE, which stops the test
        // before it touches a null mWindow.
        if (!Build(false))
        {
            return false;
        }
        mWindow = std::make_unique<TutoEditorWindow>(&mManager, mBuilder.get(), debug);
        // One fixed size gives the same layout in each run, which the pixel checks and the
        // screenshots depend on.
        mWindow->setBounds(0, 0, 1200, 700);
        mWindow->setVisible(true);
        mBuilder->SetTutoEditorListener(mWindow->GetTutoEditorListener());
        // The chooser reads mChoice at the moment the menu is asked, not when it is installed, so
        // this one lambda serves all later Choose calls. The menu is copied into mMenu so that a
        // test can still walk through its entries once the press has returned.
        Toolbar().SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                mMenu = menu;
                return mChoice;
            });
        // Notices posted while the window was set up arrive now, so they do not mix with the first
        // action of the test.
        Pump();
        return true;
    }

    /** Lets the message thread deliver what is posted to it (the text editors' change
        notices): the test gives up its access for a moment. */
    void Pump()
    {
        // The message thread can run only while the test does not hold its access. No component
        // may be touched between this reset and the new access two lines below.
        mAccess.reset();
        // Five milliseconds are a chance for delivery, not a promise. A test that needs a certain
        // result polls for it with WaitFor.
        juce::Thread::sleep(5);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    bool WaitFor(const std::function<bool()>& condition)
    {
        // The limit counts pumps, not clock time: 3000 / 5 gives at most 600 rounds, so a failing
        // wait lasts about three seconds or longer. The condition is tested before the first Pump,
        // so one that already holds costs nothing.
        for (int waited = 0; waited < 3000; waited += 5)
        {
            if (condition())
            {
                return true;
            }
            Pump();
        }
        // One more look, for whatever the last Pump delivered after the condition was tested in
        // the loop.
        return condition();
    }

    /** Press and release in the middle of a JUCE button. */
    static void Press(juce::Component& button)
    {
        // The event is moved to the centre so that both the press and the release fall inside the
        // component. The parameter is a plain Component because the items of the step list are
        // pressed through here as well as buttons.
        const juce::MouseEvent event =
            JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(button).withNewPosition(
                button.getLocalBounds().getCentre().toFloat());
        button.mouseDown(event);
        // The component is not used after the release: a click may rebuild the list that holds it,
        // as a Remove button does.
        button.mouseUp(event);
    }

    /** Chooses the menu item through the Menu button. */
    void Choose(int id)
    {
        // Set before the press, because the chooser runs during it. With 0, which in a JUCE menu
        // means that nothing was picked, the press only records the menu in mMenu.
        mChoice = id;
        Press(Toolbar().GetMenuButton());
    }

    /** Types over the editor's text as the keyboard does, then ends the edit with Tab; the
        change notices arrive through the message loop. */
    void Type(juce::TextEditor& editor, const std::string& text)
    {
        // With everything selected, the insertion replaces the old text. Inserting an empty string
        // therefore clears the field, which is how the title test empties a title.
        editor.selectAll();
        // Unlike the setText calls with false used in the prompt row, this insertion sends change
        // notices, so the editor's listeners hear of it.
        editor.insertTextAtCaret(JuceKestavoLib::ToJuceString(text));
        editor.keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
        // A single Pump may be too short for the notice to arrive, so callers that read the step
        // afterwards use WaitFor.
        Pump();
    }

    // This accessor and the ones built on it dereference mWindow, which is null until Open has
    // made the window.
    ContentWindow& Content() const { return mWindow->GetContent(); }

    TutoEditorToolbar& Toolbar() const { return Content().GetToolbar(); }

    TutoStepEditor& StepEditor() const { return Content().GetStepEditor(); }

    TutoEditorController& Controller() const { return mWindow->GetController(); }

    // Throws when no step is current. GoogleTest reports the exception as a failure of the running
    // test, whereas following the null pointer could end the whole test program.
    StepController& CurrentStep() const
    {
        StepController* step = Controller().GetCurrentStepController();
        if (step == nullptr)
        {
            throw std::runtime_error("no current step");
        }
        return *step;
    }

    // Joins the number label, the title label and a star for the current step, as in "Step 1: One
    // *". One comparison of the list thus covers the order, the numbering, shortened titles and
    // which step is current.
    Strings ListTexts() const
    {
        Strings texts;
        for (const std::unique_ptr<TutoStepItem>& item : Content().GetItems())
        {
            texts.push_back(item->GetNumberLabel().getText().toStdString() +
                            item->GetTitleLabel().getText().toStdString() +
                            (item->IsCurrent() ? " *" : ""));
        }
        return texts;
    }

    /** The window's content painted; kept in $VELTRANE_SHOT_DIR/fileName when that is set. */
    juce::Image ContentShot(const char* fileName) { return Shot(Content(), fileName); }

    /** The component painted; kept in $VELTRANE_SHOT_DIR/fileName when that is set. */
    static juce::Image Shot(juce::Component& component, const char* fileName)
    {
        // The snapshot covers the component's local bounds, so a pixel of the picture has the same
        // coordinates as the point in the component. The colour test relies on this.
        const juce::Image picture = component.createComponentSnapshot(component.getLocalBounds());
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
            // A JUCE file stream opens an existing file at its end. Without the deletion, a second
            // run would append its picture to the first one.
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        return picture;
    }

    // Owned here and null until Open. TearDown destroys it explicitly, ahead of the builder it
    // works on.
    std::unique_ptr<TutoEditorWindow> mWindow;
    // The id given back by the next menu; 0 picks nothing.
    int mChoice = 0;
    // A copy of the menu last offered to the chooser.
    juce::PopupMenu mMenu;
};

TEST_F(TutoEditorWindowTest, ThePresetToolbarsSettingsMenuOpensOneEditorWindowAndClosingForgetsIt)
{
    using JuceKestavoLib::BrowserToolbarPreset;
    WriteShipped("Intro", Screen("One"));
    // The settings menu is expected to offer the editor's entry when the mode file is there.
    SetModeFile(true);
    mManager.mBrowser = std::make_unique<RecordingBrowser>(mFolder.File("db.db3"), &mManager,
                                                           std::vector<std::string>{"Veltrane V2"});
    // The editor is built directly and not through Open, because here the toolbar's settings menu
    // has to create the window and register its listener. mWindow stays null, so the fixture's
    // accessors cannot be used in this test.
    ASSERT_TRUE(Build(false, R"(
        <preset-save-popup title="PresetSavePopup" x="0" y="0" w="400" h="300" hide="1">
          <label title="PresetSavePopup Toolbar_Save Title" x="0" y="0" w="200" h="20"/>
          <textbox title="PresetSavePopup Save Preset Name Editor" x="0" y="30" w="200" h="20"
                   editable="1"/>
          <textbox title="PresetSavePopup Save Author Name Editor" x="0" y="60" w="200" h="20"
                   editable="1"/>
          <browsercombobox title="PresetSavePopup Save Pack Selector" x="0" y="90" w="200" h="20"
                           item-type="Packs">
            <textbox title="PresetSavePopup Save Pack Selector text" x="0" y="0" w="180" h="20"/>
            <button title="PresetSavePopup Save Pack Selector button" x="180" y="0" w="20"
                    h="20"/>
          </browsercombobox>
          <browsercombobox title="PresetSavePopup Save Type Selector" x="0" y="120" w="200" h="20"
                           item-type="Types">
            <textbox title="PresetSavePopup Save Type Selector text" x="0" y="0" w="180" h="20"/>
            <button title="PresetSavePopup Save Type Selector button" x="180" y="0" w="20"
                    h="20"/>
          </browsercombobox>
          <textbox title="PresetSavePopup Save Comment Name Editor" x="0" y="150" w="200" h="20"
                   editable="1"/>
          <ibutton title="PresetSavePopup Save Buttons Cancel" x="0" y="250" w="80" h="20"/>
          <ibutton title="PresetSavePopup Save Buttons Ok" x="100" y="250" w="80" h="20"/>
        </preset-save-popup>
        <browser_toolbar_preset title="Preset Toolbar" x="0" y="0" w="400" h="30">
          <button title="Toolbar_Preset_Previous" x="0" y="0" w="30" h="30"/>
          <button title="Toolbar_Preset_Preset" x="30" y="0" w="200" h="30"/>
          <button title="Toolbar_Preset_Next" x="230" y="0" w="30" h="30"/>
          <button title="Toolbar_Preset_Favorite" x="260" y="0" w="30" h="30" toggle="1"/>
          <button title="Toolbar_Settings_Button" x="290" y="0" w="30" h="30" toggle="1"/>
        </browser_toolbar_preset>)"));
    auto* toolbar = dynamic_cast<BrowserToolbarPreset*>(&Find("Preset Toolbar"));
    // The cast gives null when the found widget is of another type, and the test stops before
    // using it.
    ASSERT_NE(toolbar, nullptr);

    // The settings menu's entry, run as the menu runs a chosen entry.
    const auto open = [toolbar]
    {
        // The menu is built anew for each opening and kept in a local variable, so it is still
        // alive while Run carries out the chosen entry.
        const JuceKestavoLib::ToolbarMenu menu = toolbar->BuildSettingsMenu();
        // The true makes the iterator enter submenus, so the entry is found at whatever depth it
        // sits. Its id is read from the item, and the test does not depend on the numbering.
        for (juce::PopupMenu::MenuItemIterator it(menu.GetMenu(), true); it.next();)
        {
            // The space at the end belongs to the entry's text. Without it nothing would match and
            // the lambda would return false.
            if (it.getItem().text == "Open Tuto Editor Window ")
            {
                return menu.Run(it.getItem().itemID);
            }
        }
        return false;
    };
    ASSERT_TRUE(open()) << "the entry is offered with the mode file";
    auto* window = dynamic_cast<TutoEditorWindow*>(toolbar->mTutorialEditorWindow.get());
    ASSERT_NE(window, nullptr);
    const juce::Rectangle<int> area =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Worked numbers: 1440 is three quarters of 1920 and 864 is four fifths of 1080. The left edge
    // of 240 centres the window, (1920 - 1440) / 2, while the top of 68 lies 40 above the centred
    // value of 108.
    EXPECT_EQ(BrowserToolbarPreset::TutorialEditorWindowBounds(1920, 1080),
              juce::Rectangle<int>(240, 68, 1440, 864));
    // The same function is applied to the real display's user area, so the check holds for any
    // screen size.
    EXPECT_EQ(window->getBounds(),
              BrowserToolbarPreset::TutorialEditorWindowBounds(area.getWidth(), area.getHeight()));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), &window->GetController());

    // A second opening keeps the window and its controller.
    ASSERT_TRUE(open());
    // The same pointer as before shows that the open window was reused and not replaced by an
    // equal one.
    EXPECT_EQ(toolbar->mTutorialEditorWindow.get(), window);
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), &window->GetController());

    // Closing forgets the listener before the window goes: a click on a widget then reaches
    // nobody.
    juce::Component::SafePointer<juce::Component> watched(window);
    window->closeButtonPressed();
    // A SafePointer turns null when its component is deleted. After the close, window itself
    // points to nothing valid and only watched may be asked.
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(toolbar->mTutorialEditorWindow, nullptr);
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), nullptr);
    // No expectation is needed: a listener left behind would make this click call into the
    // controller that has just been destroyed.
    Click("Btn4");

    // Opened again and left open, it goes with the toolbar, which forgets the listener too.
    ASSERT_TRUE(open());
    ASSERT_NE(mBuilder->GetTutoEditorListener(), nullptr);
    juce::Component::SafePointer<juce::Component> again(toolbar->mTutorialEditorWindow.get());
    auto* parent = dynamic_cast<SmartComponent*>(toolbar->getParentComponent());
    ASSERT_NE(parent, nullptr);
    // Deletes the toolbar through its parent, so neither toolbar nor the window it held may be
    // used below. Only the SafePointer and the builder are examined.
    parent->DeleteSmartChild(toolbar);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), nullptr);
}

TEST_F(TutoEditorWindowTest, TheWindowListsTheStepsOfTheTutorialLoadedFromTheMenu)
{
    // Ten characters longer than the list shows, so that the cut at 50 can be seen.
    const std::string longTitle(60, 'L');
    WriteShipped("Intro", Screen("One") + Screen("Two\nLines") + Screen(longTitle));
    WriteShipped("Bass", Screen("Low"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(mWindow->getName(), "Tutorial Editor");
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), &Controller());
    EXPECT_FALSE(mWindow->isAlwaysOnTop());
    EXPECT_TRUE(mWindow->isResizable());

    // Nothing open: the toolbar and an empty list.
    EXPECT_TRUE(Content().GetItems().empty());
    EXPECT_FALSE(StepEditor().isVisible());
    EXPECT_FALSE(Content().GetNewStepButton().isVisible());
    EXPECT_FALSE(Toolbar().GetSaveButton().isVisible());
    // Open was called without its debug argument. The tests that pass true see this button until a
    // tutorial is loaded or created.
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());

    // The menu: its items, the tutorials in the player's order under "Load".
    Choose(0);
    Strings items;
    // The iterator enters submenus, so the tutorials appear straight after their "Load" entry in
    // the flat list.
    for (juce::PopupMenu::MenuItemIterator it(mMenu, true); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        items.push_back(
            item.isSeparator ? "-" : item.text.toStdString() + " " + std::to_string(item.itemID));
    }
    // The fixed entries use ids 1 to 7 and the tutorials count on from 8. Bass is 8 and Intro 9
    // although Intro was written first. "Load" has id 0, as it only opens its submenu.
    EXPECT_EQ(items, (Strings{"New 1", "Duplicate 2", "Load 0", "Bass 8", "Intro 9", "-",
                              "Parse Google Docs 7", "-", "Delete 3", "Export 4", "Export All 5",
                              "-", "Run Tuto 6"}));

    Choose(9);
    EXPECT_EQ(Toolbar().GetTitleLabel().getText().toStdString(), "Intro");
    EXPECT_TRUE(Toolbar().GetSaveButton().isVisible());
    EXPECT_TRUE(StepEditor().isVisible());
    // After a load the first step is current. The line break in the second title is dropped
    // without a space in its place, and the 60 letters of the third are cut to 50.
    EXPECT_EQ(ListTexts(),
              (Strings{"Step 1: One *", "Step 2: TwoLines", "Step 3: " + std::string(50, 'L')}));
    ContentShot("tutoeditor_window.png");

    // A click on an item makes its step current; "Remove" removes it.
    Press(*Content().GetItems()[1]);
    // mIndex counts from 0 while the labels count from 1, so index 1 is the item shown as "Step
    // 2".
    EXPECT_EQ(CurrentStep().mIndex, 1);
    EXPECT_EQ(ListTexts()[1], "Step 2: TwoLines *");
    EXPECT_EQ(StepEditor().GetTitleEditor().getText().toStdString(), "TwoLines")
        << "the step editor shows the title without its line break";
    // Removes a step that is not the current one; the current step has to stay the same.
    Press(Content().GetItems()[2]->GetRemoveButton());
    EXPECT_EQ(ListTexts(), (Strings{"Step 1: One", "Step 2: TwoLines *"}));

    // An unknown id is logged.
    mCapture.Clear();
    // With two tutorials the ids end at 9, so 40 belongs to no entry. The log was cleared just
    // before, so the count holds only this message.
    Choose(40);
    EXPECT_EQ(mCapture.Count("[ButtonClicked] id 40 not found"), 1u) << mCapture.Dump();
}

TEST_F(TutoEditorWindowTest, ThePartsOfTheWindowHaveTheirColours)
{
    // A title of 60 characters, each two bytes: the list cuts it after the 50th, never inside.
    std::string accented;
    // Builds 60 characters of two bytes each, 120 bytes in UTF-8.
    for (int n = 0; n < 60; ++n)
    {
        accented += "\xC3\xA9";
    }
    WriteShipped("Intro", Screen("One") + Screen(accented));
    // Opened with debug set, which is what makes the migration button visible here.
    ASSERT_TRUE(Open(true));
    EXPECT_TRUE(Toolbar().GetMigrationButton().isVisible());
    Choose(8);
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible()) << "gone after a load";
    ASSERT_EQ(Content().GetItems().size(), 2u);
    // 100 bytes are 50 characters of two bytes. A cut that counted bytes would stop at 50 bytes,
    // after 25 characters.
    EXPECT_EQ(Content().GetItems()[1]->GetTitleLabel().getText().toStdString(),
              accented.substr(0, 100));

    const auto colourOf = [](juce::Button& button, int id)
    { return button.findColour(id).getARGB(); };
    using Text = juce::TextButton;
    EXPECT_EQ(colourOf(Toolbar().GetMenuButton(), Text::buttonColourId), 0xFF00008Bu);
    EXPECT_EQ(colourOf(Toolbar().GetMigrationButton(), Text::buttonColourId), 0xFF008B8Bu);
    EXPECT_EQ(colourOf(Toolbar().GetSaveButton(), Text::buttonColourId), 0xFF008000u);
    // These three kinds of button have the same colour whether toggled on or off, so both colour
    // ids are checked.
    for (const int id : {Text::buttonColourId, Text::buttonOnColourId})
    {
        EXPECT_EQ(colourOf(Content().GetNewStepButton(), id), 0xFF008000u);
        EXPECT_EQ(colourOf(StepEditor().GetAddTextButton(), id), 0xFF008000u);
        EXPECT_EQ(colourOf(Content().GetItems()[0]->GetRemoveButton(), id), 0xFF8B0000u);
    }
    for (juce::Button* button : std::initializer_list<juce::Button*>{
             &Content().GetMoveUpButton(), &Content().GetMoveDownButton(),
             &StepEditor().GetComponentsButton(), &StepEditor().GetZonesButton()})
    {
        EXPECT_EQ(colourOf(*button, Text::buttonColourId), 0xFF00008Bu) << button->getName();
    }
    // Samples from the toolbar, the list and the step editor. A JUCE component without a look and
    // feel of its own takes its parent's, so the check covers buttons at different depths of the
    // window.
    for (juce::Button* button : std::initializer_list<juce::Button*>{
             &Toolbar().GetMenuButton(), &Content().GetNewStepButton(),
             &StepEditor().GetSignalButton(0), &StepEditor().GetPresetButton(),
             &StepEditor().GetZonesButton(), &Content().GetItems()[0]->GetRemoveButton()})
    {
        EXPECT_NE(
            dynamic_cast<JuceKestavoLib::TutoEditor::TELookAndFeel*>(&button->getLookAndFeel()),
            nullptr)
            << button->getButtonText();
    }

    // The painted window: its background, the toolbar's and the step editor's, the items' fill
    // and the current step's outline, and the hover fill.
    const auto pixelIn = [this](const juce::Image& picture, juce::Component& part, int x, int y)
    {
        // The picture shows the whole content, so a point given in a part's own coordinates has to
        // be converted before its pixel is read.
        const juce::Point<int> at = Content().getLocalPoint(&part, juce::Point<int>(x, y));
        return picture.getPixelAt(at.x, at.y).getARGB();
    };
    TutoStepItem& current = *Content().GetItems()[0];
    TutoStepItem& other = *Content().GetItems()[1];
    const juce::Image picture = ContentShot("tutoeditor_colours.png");
    EXPECT_EQ(
        picture.getPixelAt(Content().getWidth() / 3 - 10, Content().getHeight() / 2).getARGB(),
        0xFF1B1B20u);
    // One pixel inside the title label's left edge and near the top of the toolbar, a spot where
    // its background is expected.
    EXPECT_EQ(pixelIn(picture, Toolbar(), Toolbar().GetTitleLabel().getX() + 1, 1), 0xFF27272Du);
    EXPECT_EQ(pixelIn(picture, StepEditor(), 3, 40), 0xFF27272Du);
    // The corner and the pixel at x = 1 carry the outline colour, while (3, 3) has the fill. On
    // its left side the outline is therefore two or three pixels wide.
    EXPECT_EQ(pixelIn(picture, current, 0, 0), 0xFF007491u);
    EXPECT_EQ(pixelIn(picture, current, 1, current.getHeight() / 2), 0xFF007491u);
    EXPECT_EQ(pixelIn(picture, current, 3, 3), 0xFF27272Du);
    // A step that is not current has no outline, so its very corner already shows the fill.
    EXPECT_EQ(pixelIn(picture, other, 0, 0), 0xFF27272Du);
    // The handler is called directly, so the hover state does not depend on where the real pointer
    // is. The next snapshot paints the item in that state.
    other.mouseEnter(JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(other));
    EXPECT_EQ(pixelIn(ContentShot("tutoeditor_hover.png"), other, 3, 3), 0xFF47474Du);
}

TEST_F(TutoEditorWindowTest, StepsMoveWithTheirElementsAndNotAtTheEnds)
{
    WriteShipped("Intro", Screen("A") + Screen("B"));
    SetModeFile(true);
    ASSERT_TRUE(Open());
    Choose(8);
    mNotices.clear();
    // The observer is added after the load and so hears only what follows. It leaves "first" in
    // mNotices for a notice it gets, which makes an empty list the proof that nothing moved.
    Controller().AddObserver(&mFirst);
    Press(Content().GetMoveUpButton());
    EXPECT_TRUE(mNotices.empty()) << "the first step does not move up";
    // Makes B, the last step, current. The notices are cleared again afterwards, so that the
    // selection itself is not taken for a move.
    Controller().SelectStep(1);
    mNotices.clear();
    Press(Content().GetMoveDownButton());
    EXPECT_TRUE(mNotices.empty()) << "the last step does not move down";
    Press(Content().GetMoveUpButton());
    EXPECT_EQ(mNotices, (Strings{"first"}));
    // The step that moved stays current, and the numbers follow the new positions.
    EXPECT_EQ(ListTexts(), (Strings{"Step 1: B *", "Step 2: A"}));
    Press(Toolbar().GetSaveButton());
    // The save goes to the per-user folder and keeps the new order of the steps.
    EXPECT_EQ(FileTitles(OwnFolder() + "/Intro.xml"), (Strings{"B", "A"}));
    // Loaded again, the tutorial is the copy just saved.
    Choose(8);
    EXPECT_EQ(Controller().GetTutoPath(), OwnFolder() + "/Intro.xml");
    EXPECT_EQ(ListTexts(), (Strings{"Step 1: B *", "Step 2: A"}));

    // After the load B is current. The new step is put directly behind it, not at the end of the
    // list, and becomes the current one.
    Press(Content().GetNewStepButton());
    EXPECT_EQ(ListTexts(), (Strings{"Step 1: B", "Step 2: No Title *", "Step 3: A"}));
}

TEST_F(TutoEditorWindowTest, NewTutorialsAreNamedInThePromptRowAndDeletedAfterTheQuestion)
{
    WriteShipped("Intro", Screen("A"));
    ASSERT_TRUE(Open(true));
    EXPECT_TRUE(Toolbar().GetMigrationButton().isVisible());
    Choose(TutoEditorToolbar::kNew);
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());
    EXPECT_TRUE(Toolbar().GetTitleEditor().isVisible());
    EXPECT_FALSE(Toolbar().GetMenuButton().isVisible());
    EXPECT_FALSE(Content().GetListViewport().isVisible());

    // A slash, a colon and a letter outside ASCII: each makes the whole name refused.
    for (const std::string bad : {"a/b", "a:b", "Caf\xC3\xA9"})
    {
        // A refused name is overwritten by the error text in the same field, so each round has to
        // set its own text first. The false sends no change notice for it.
        Toolbar().GetTitleEditor().setText(JuceKestavoLib::ToJuceString(bad), false);
        Press(Toolbar().GetPromptSaveButton());
        EXPECT_EQ(Toolbar().GetTitleEditor().getText().toStdString(),
                  "Wrong character in tutorial name !")
            << bad;
    }
    // The characters are fine this time, but the name is that of the shipped tutorial. The prompt
    // stays open with the clash label shown, so the next name can be entered at once.
    Toolbar().GetTitleEditor().setText(JuceKestavoLib::ToJuceString("Intro"), false);
    Press(Toolbar().GetPromptSaveButton());
    EXPECT_TRUE(Toolbar().GetClashLabel().isVisible());
    // Spaces, digits and parentheses are accepted, and the name no longer clashes.
    Toolbar().GetTitleEditor().setText(JuceKestavoLib::ToJuceString("Intro (2)"), false);
    Press(Toolbar().GetPromptSaveButton());
    EXPECT_FALSE(Toolbar().GetClashLabel().isVisible());
    EXPECT_TRUE(Toolbar().GetMenuButton().isVisible());
    EXPECT_TRUE(Content().GetListViewport().isVisible());
    EXPECT_EQ(Toolbar().GetTitleLabel().getText().toStdString(), "Intro (2)");
    EXPECT_EQ(Controller().GetTutoPath(), OwnFolder() + "/Intro (2).xml");
    // A new tutorial is not empty: it starts with one step, which is current.
    EXPECT_EQ(ListTexts(), (Strings{"Step 1: Empty Title *"}));

    // Cancel returns to the normal row.
    Choose(TutoEditorToolbar::kDuplicate);
    // Duplicating uses the same prompt row as creating, so Cancel has to bring the menu button
    // back and hide the name field.
    Press(Toolbar().GetCancelButton());
    EXPECT_TRUE(Toolbar().GetMenuButton().isVisible());
    EXPECT_FALSE(Toolbar().GetTitleEditor().isVisible());

    // The entry only raises the question; the file goes when Yes is pressed.
    Choose(TutoEditorToolbar::kDelete);
    EXPECT_TRUE(Toolbar().GetYesButton().isVisible());
    Press(Toolbar().GetYesButton());
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Intro (2).xml"));
    EXPECT_EQ(Toolbar().GetTitleLabel().getText().toStdString(), "");
    EXPECT_FALSE(Controller().IsTutoLoaded());
    EXPECT_TRUE(Content().GetItems().empty());

    // Run Tuto with no tutorial open does nothing.
    Choose(TutoEditorToolbar::kRunTuto);
    // An id of -1 means that no tutorial is running. The migration test uses the same check.
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
}

TEST_F(TutoEditorWindowTest, TheStepEditorLaysOutAndEditsTheCurrentStep)
{
    // Step B has one text for each case below: a style the box can show, the title style, and a
    // third text that moves up when the second is removed. "Hte" is misspelt on purpose for the
    // spelling check.
    WriteShipped("Intro", Screen("A") + Screen("B", {},
                                               R"(<body style="header" text="Hte strings."/>)"
                                               R"(<body style="title" text="Warm pad"/>)"
                                               R"(<body style="tips" text="Third"/>)"));
    ASSERT_TRUE(Open());
    Choose(8);
    // The bounds are set directly, so the positions below follow from 600 by 600 and not from the
    // window's size.
    StepEditor().setBounds(0, 0, 600, 600);
    EXPECT_EQ(StepEditor().GetSignalButton(0).getBounds(), juce::Rectangle<int>(20, 50, 75, 30));
    EXPECT_EQ(StepEditor().GetSignalButton(1).getX(), 105);
    // The signal buttons are 75 wide with a gap of 10: 20 + 85 = 105, and 105 + 85 = 190.
    EXPECT_EQ(StepEditor().GetSignalButton(2).getX(), 190);
    // The slot box begins where its button ends, at 50 + 30.
    EXPECT_EQ(StepEditor().GetSlotBox(0).getY(), 80);
    // 600 x 0.8333333 in single precision is 500 exactly (499.99998 in double): 500 - 165.
    EXPECT_EQ(StepEditor().GetTextsViewport().getBounds(), juce::Rectangle<int>(20, 115, 570, 335));
    // The button is 30 high and ends at the bottom edge: 570 + 30 = 600.
    EXPECT_EQ(StepEditor().GetAddTextButton().getBounds(), juce::Rectangle<int>(0, 570, 100, 30));
    EXPECT_EQ(StepEditor().GetComponentsButton().getX(), 400);
    EXPECT_EQ(StepEditor().GetZonesButton().getX(), 500);

    Controller().SelectStep(1);
    EXPECT_EQ(StepEditor().GetTitleLabel().getText().toStdString(), "Step 2 title ");
    ASSERT_EQ(StepEditor().GetRows().size(), 3u);
    EXPECT_EQ(StepEditor().GetRows()[0]->GetStyleBox().getText().toStdString(), "header");
    // The title style has no entry in the box. Selected id 0 is JUCE's value for no selection, not
    // the id of a style.
    EXPECT_EQ(StepEditor().GetRows()[1]->GetStyleBox().getSelectedId(), 0) << "title";
    EXPECT_EQ(StepEditor().GetRows()[2]->GetStyleBox().getText().toStdString(), "tips");

    // A text of style 0 edited keeps its style.
    Type(StepEditor().GetRows()[1]->GetEditor(), "Soft pad");
    // The change arrives through the message loop, so the test waits for it before reading the
    // kind of the same text.
    ASSERT_TRUE(WaitFor([this] { return CurrentStep().mTexts[1].mText == "Soft pad"; }));
    // Had the edit taken its kind from the box, which has nothing selected, the style of this text
    // would have been lost.
    EXPECT_EQ(CurrentStep().mTexts[1].mKind, 0);

    Press(StepEditor().GetSpellButton());
    ASSERT_EQ(StepEditor().GetWarnings().size(), 1u);
    // Searching backwards from position 0 only tests the start of the string. The correction after
    // the arrow is left open, since it depends on the dictionary's suggestions.
    EXPECT_EQ(StepEditor().GetWarnings()[0]->getText().toStdString().rfind("Hte -> ", 0), 0u);

    // A new text goes to the end of the list, empty and with the header style.
    Press(StepEditor().GetAddTextButton());
    ASSERT_EQ(StepEditor().GetRows().size(), 4u);
    EXPECT_EQ(StepEditor().GetRows()[3]->GetStyleBox().getText().toStdString(), "header");
    EXPECT_EQ(CurrentStep().mTexts.back().mText, "");
    Press(StepEditor().GetRows()[1]->GetRemoveButton());
    ASSERT_EQ(StepEditor().GetRows().size(), 3u);
    // With the second row gone, the third text takes index 1. The rows are fetched again after
    // each change, because no earlier reference can be relied on.
    EXPECT_EQ(StepEditor().GetRows()[1]->GetEditor().getText().toStdString(), "Third");

    // The title: a refused character leaves the stored one; an empty one is accepted.
    Type(StepEditor().GetTitleEditor(), "Bad!");
    // The refusal replaces the typed title in the field itself, so that text is what the test
    // waits for.
    ASSERT_TRUE(WaitFor(
        [this] {
            return StepEditor().GetTitleEditor().getText().toStdString() ==
                   TutoStepEditor::kWrongTitle;
        }));
    // Field and step differ at this point: the field shows the refusal and the step still has its
    // last accepted title.
    EXPECT_EQ(CurrentStep().mTitle, "B");
    Type(StepEditor().GetTitleEditor(), "Good (2)");
    ASSERT_TRUE(WaitFor([this] { return CurrentStep().mTitle == "Good (2)"; }));
    Press(Toolbar().GetSaveButton());
    EXPECT_EQ(FileTitles(OwnFolder() + "/Intro.xml"), (Strings{"A", "Good (2)"}));
    Type(StepEditor().GetTitleEditor(), "");
    ASSERT_TRUE(WaitFor([this] { return CurrentStep().mTitle.empty(); }));
}

TEST_F(TutoEditorWindowTest, SignalButtonsZonesAndThePresetOfAStep)
{
    WriteShipped("Intro", Screen("A") + Screen("B"));
    ASSERT_TRUE(Open());
    Choose(8);
    TutoStepEditor& editor = StepEditor();

    Press(editor.GetSignalButton(0));
    EXPECT_EQ(Controller().GetSelectionMode(), TutoEditorController::kModeSignals);
    // Pressing another signal button while the first is on moves the selection from index 0 to
    // index 2. The mode stays, and the first button switches off.
    Press(editor.GetSignalButton(2));
    EXPECT_EQ(Controller().GetSelectionMode(), TutoEditorController::kModeSignals);
    EXPECT_EQ(Controller().GetSignalIndex(), 2);
    EXPECT_FALSE(editor.GetSignalButton(0).getToggleState());
    // A button of the plug-in's editor fills the signal button and shows its slot box.
    Click("Btn4");
    // The click on the plug-in's own widget reached the controller through the builder's listener,
    // which assigned the widget to the signal chosen before.
    EXPECT_EQ(editor.GetSignalButton(2).getButtonText().toStdString(), "Btn4");
    EXPECT_TRUE(editor.GetSlotBox(2).isVisible());
    // The synchronous notice is delivered before this call returns, so the save right after it
    // already sees the slot. Id 2 is written as "SwitchOff".
    editor.GetSlotBox(2).setSelectedId(2, juce::sendNotificationSync);
    Press(Toolbar().GetSaveButton());
    const std::string saved = Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml");
    EXPECT_NE(saved.find(R"(dest="Btn4" slot="SwitchOff")"), std::string::npos) << saved;
    // Pressing the button that is already on ends the selection mode.
    Press(editor.GetSignalButton(2));
    EXPECT_EQ(Controller().GetSelectionMode(), TutoEditorController::kModeNone);

    // Zones: on shows the zone editor and ends the other modes; a zone drawn and the button off
    // is kept in the step.
    Press(editor.GetComponentsButton());
    EXPECT_EQ(Controller().GetSelectionMode(), TutoEditorController::kModeComponents);
    Press(editor.GetZonesButton());
    EXPECT_EQ(editor.GetZonesButton().getButtonText().toStdString(), "Save Zones");
    EXPECT_EQ(Controller().GetSelectionMode(), TutoEditorController::kModeZones);
    EXPECT_FALSE(editor.GetComponentsButton().getToggleState());
    EXPECT_TRUE(mZones->isVisible());
    TutoZone zone;
    zone.mRectangle = {10, 100, 50, 40};
    // Both rectangles get the same values, so the numbers expected in the step and in the file are
    // exactly those set here.
    zone.mScaledRectangle = zone.mRectangle;
    // Sets the zone directly in place of a mouse drag. It reaches the step only when the zone mode
    // ends.
    mZones->SetZones({zone});
    Press(editor.GetZonesButton());
    EXPECT_EQ(editor.GetZonesButton().getButtonText().toStdString(), "Zones Selection");
    EXPECT_FALSE(mZones->isVisible());
    ASSERT_EQ(CurrentStep().mZones.size(), 1u);
    Press(Toolbar().GetSaveButton());
    EXPECT_NE(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml")
                  .find(R"(<zone x="10" y="100" w="50" h="40")"),
              std::string::npos);

    // Switching to "Component Selection" while the zones are edited commits them too.
    Press(editor.GetZonesButton());
    // Other values than those of the first zone, so the check can tell a new commit from the zone
    // kept earlier.
    zone.mRectangle = {30, 200, 60, 20};
    zone.mScaledRectangle = zone.mRectangle;
    mZones->SetZones({zone});
    Press(editor.GetComponentsButton());
    EXPECT_EQ(Controller().GetSelectionMode(), TutoEditorController::kModeComponents);
    EXPECT_EQ(editor.GetZonesButton().getButtonText().toStdString(), "Zones Selection");
    EXPECT_FALSE(editor.GetZonesButton().getToggleState());
    // Still one zone: the commit replaces the step's zones and does not add to them.
    ASSERT_EQ(CurrentStep().mZones.size(), 1u);
    EXPECT_EQ(CurrentStep().mZones[0].mRectangle, zone.mRectangle);
    Press(editor.GetComponentsButton());

    Press(editor.GetPresetButton());
    // The preset's name is built from the tutorial and the step's number counted from 1, so the
    // first step of Intro gives "Intro_Step1".
    EXPECT_EQ(editor.GetPresetLabel().getText().toStdString(),
              "Preload preset: /Veltrane V2/Tutorials/Intro_Step1");
    EXPECT_TRUE(fs::exists(Controller().GetTutoPresetsFolder() + "/Intro_Step1"));
    ContentShot("tutoeditor_step.png");
}

TEST_F(TutoEditorWindowTest, ASignalWhoseWidgetLeavesTheEditorShowsSelectComponentAndIsKept)
{
    WriteShipped("Intro", Screen("A", {}, R"(<signal dest="Btn4" slot="SwitchOff"/>)"));
    ASSERT_TRUE(Open());
    Choose(8);
    TutoStepEditor& editor = StepEditor();
    EXPECT_EQ(editor.GetSignalButton(0).getButtonText().toStdString(), "Btn4");
    EXPECT_TRUE(editor.GetSlotBox(0).isVisible());
    // The slot name in the file selects entry 2, the reverse of what the signal test writes.
    EXPECT_EQ(editor.GetSlotBox(0).getSelectedId(), 2);

    // The widget goes from the editor; at the next rebuild (its step clicked in the list) the
    // button has no component, and the step keeps the destination.
    SmartComponent& widget = Find("Btn4");
    // The parent is looked up while the widget still exists, since deletion goes through it. The
    // reference to the widget is dead afterwards.
    auto* parent = dynamic_cast<SmartComponent*>(widget.getParentComponent());
    ASSERT_NE(parent, nullptr);
    parent->DeleteSmartChild(&widget);
    Press(*Content().GetItems()[0]);
    EXPECT_EQ(editor.GetSignalButton(0).getButtonText().toStdString(), "Select Component");
    EXPECT_FALSE(editor.GetSlotBox(0).isVisible());
    // Signals are keyed by their destination. The key survives although the button can no longer
    // show a component for it.
    ASSERT_EQ(CurrentStep().mSignals.size(), 1u);
    EXPECT_EQ(CurrentStep().mSignals.begin()->first, "Btn4");
    // Saving must not drop a signal just because its widget is absent from the editor.
    Press(Toolbar().GetSaveButton());
    EXPECT_NE(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml")
                  .find(R"(dest="Btn4" slot="SwitchOff")"),
              std::string::npos);
}

TEST_F(TutoEditorWindowTest, MigrationGivesParentlessZonesTheirParentsAndWritesOnlyChangedFiles)
{
    // This zone already names a parent, so the tutorial that holds it gives the migration nothing
    // to change.
    const std::string placed =
        R"(<zone x="1" y="5" w="20" h="10" id="1" parent="Toolbar_Container" offset-y="5" />)";
    const std::string alpha = WriteShipped("Alpha", Screen("A", {}, placed));
    // The original text is kept so that the shipped file can later be compared byte for byte.
    const std::string alphaText = Kestavo::TestSupport::TempFolder::Read(alpha);
    // Beta's first step loads a preset when it runs: the migration does not run it.
    const std::string beta =
        WriteShipped("Beta", Screen("B1", R"(preset="/Factory/Warm")",
                                    R"(<zone x="3" y="565" w="20" h="30" id="1"/>)") +
                                 Screen("B2", {}, R"(<zone x="2" y="5" w="20" h="10" id="1"/>)"));
    const std::string betaText = Kestavo::TestSupport::TempFolder::Read(beta);
    // Cut off in the middle of a tag, so it cannot be parsed. It must neither stop the migration
    // of the others nor be rewritten.
    const std::string broken = mFolder.Write("res/gui_xml/tutorials/Broken.xml", "<rootnode><scr");
    // This browser records the presets it is asked to load. An empty record later shows that the
    // migration ran no step.
    mManager.mBrowser = std::make_unique<RecordingBrowser>(mFolder.File("db.db3"), &mManager,
                                                           std::vector<std::string>{"Veltrane V2"});
    ASSERT_TRUE(Open(true));
    const fs::path presets = fs::path(JuceKestavoLib::GetUserPresetsFolder()) / "Factory";
    fs::create_directories(presets);
    // The preset named by Beta's first step really exists. If it did not, the absence of a load
    // would prove nothing about whether the step had run.
    std::ofstream(presets / "Warm", std::ios::binary) << "preset";
    mAction->ReloadTutorials(mBuilder->GetShared());
    // Three files were written but only two are listed, since the one that does not parse is left
    // out.
    ASSERT_EQ(mAction->GetTutoNames().size(), 2u) << mCapture.Dump();
    mCapture.Clear();
    SetModeFile(true);
    KestavoDialog* report = nullptr;
    // The runner only notes which dialog it was given, so the press returns without waiting for
    // anyone to close it.
    Toolbar().SetDialogRunner([&report](KestavoDialog& shown) { report = &shown; });
    Press(Toolbar().GetMigrationButton());

    // What it did is said; the sound, the open tutorial and the toolbar are as they were.
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report, Toolbar().GetMigrationDialog());
    EXPECT_EQ(report->GetTitle(), "Migration");
    const std::string said = report->GetDescription().getText().toStdString();
    // The figures follow from the files: Alpha and Beta are read, only Beta is rewritten, and its
    // two steps hold one zone each without a parent.
    EXPECT_NE(said.find("2 tutorials read, 1 rewritten: 2 zones placed in a part of the editor, "
                        "0 left as they were."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("No tutorial was run: the sound is as it was."), std::string::npos);
    EXPECT_TRUE(mManager.mBrowser->mLoads.empty());
    EXPECT_EQ(mAction->GetCurrentTutoId(), -1);
    EXPECT_FALSE(Controller().IsTutoLoaded());
    EXPECT_TRUE(Toolbar().GetTitleLabel().getText().isEmpty());
    EXPECT_FALSE(Toolbar().GetSaveButton().isVisible());

    EXPECT_EQ(mCapture.Count("Start migrating tuto: Alpha"), 1u) << mCapture.Dump();
    EXPECT_EQ(mCapture.Count("Start migrating tuto: Beta"), 1u);
    EXPECT_EQ(mCapture.Count("End migration of all tuto"), 1u);
    EXPECT_FALSE(Toolbar().GetMigrationButton().isVisible());

    // Every zone of Alpha has its parent: nothing is written, not even a copy.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(alpha), alphaText);
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Alpha.xml"));
    // Beta's zones get the parents they lie in, in both steps, in the per-user copy only.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(beta), betaText);
    const std::string migrated = Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Beta.xml");
    EXPECT_NE(migrated.find(R"(parent="Toolbar_bottom_BG")"), std::string::npos) << migrated;
    EXPECT_NE(migrated.find(R"(parent="Toolbar_Container")"), std::string::npos) << migrated;
    EXPECT_EQ(FileTitles(OwnFolder() + "/Beta.xml"), (Strings{"B1", "B2"}));
    // Loaded after the migration, Beta is its migrated copy.
    const Strings names = Controller().GetTutoAction()->GetTutoNames();
    // Menu ids follow the order of the names, so the id is the first load id plus Beta's index.
    // With Alpha and Beta listed, that index is 1.
    Choose(TutoEditorToolbar::kLoadFirst +
           static_cast<int>(std::find(names.begin(), names.end(), "Beta") - names.begin()));
    EXPECT_EQ(Controller().GetTutoPath(), OwnFolder() + "/Beta.xml");
    // The file that does not parse is left as it is.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(broken), "<rootnode><scr");
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Broken.xml"));
}

TEST_F(TutoEditorWindowTest, AMigratedCopyIsWrittenOnlyAsAFileOfThePerUserFolder)
{
    // Beta needs its zones placed; its per-user copy's place holds a link to a file elsewhere
    // that does not exist yet (a link that leads to nothing is not listed as a tutorial).
    WriteShipped("Beta", Screen("B", {}, R"(<zone x="2" y="5" w="20" h="10" id="1"/>)"));
    const fs::path elsewhere = mFolder.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(OwnFolder());
    const fs::path copy = fs::path(OwnFolder()) / "Beta.xml";
    // Opening this path for writing in the ordinary way would follow the link and create the file
    // in the other folder. The test shows that this does not happen.
    fs::create_symlink(elsewhere / "Beta.xml", copy);
    ASSERT_TRUE(Open(true));
    mAction->ReloadTutorials(mBuilder->GetShared());
    // Only the shipped Beta is listed, so the migration has a file to read and a refused place to
    // write to.
    ASSERT_EQ(mAction->GetTutoNames(), (Strings{"Beta"})) << mCapture.Dump();
    mCapture.Clear();
    SetModeFile(true);
    KestavoDialog* report = nullptr;
    Toolbar().SetDialogRunner([&report](KestavoDialog& shown) { report = &shown; });
    Press(Toolbar().GetMigrationButton());

    ASSERT_NE(report, nullptr);
    const std::string said = report->GetDescription().getText().toStdString();
    EXPECT_NE(said.find("0 rewritten"), std::string::npos) << said;
    // The tutorial that could not be written is named to the user and not silently passed over.
    EXPECT_NE(said.find("Not read: Beta."), std::string::npos) << said;
    EXPECT_TRUE(mCapture.Contains("TutoEditor", LogLevel::Error, "[Migration] Refused, a link"))
        << mCapture.Dump();
    // symlink_status looks at the link itself. A plain status call would follow it and report that
    // nothing exists.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(copy)));
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written where the link leads";
    std::vector<std::string> names;
    // The folder must hold the link and nothing else, which also rules out leftovers of a write
    // begun and given up.
    for (const fs::directory_entry& entry : fs::directory_iterator(OwnFolder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (Strings{"Beta.xml"})) << "no temporary file left";
}

TEST_F(TutoEditorWindowTest, LongMalformedAndMarkupTextsAreStoredAsUtf8AndWrittenEscaped)
{
    // A megabyte without a break, a megabyte of words, and a text with broken bytes.
    const std::string run(1u << 20, 'x');
    std::string words;
    // Each round adds five bytes, so the loop ends at the first multiple of five that reaches
    // 1048576, which is 1048580.
    while (words.size() < (1u << 20))
    {
        words += "word ";
    }
    // The four texts cover four cases in order: one long run, long prose, a short text that can be
    // edited, and one with a byte 0xFF, which does not occur in valid UTF-8.
    WriteShipped("Intro", Screen("A", {},
                                 R"(<body style="header" text=")" + run +
                                     R"("/>)"
                                     R"(<body style="body" text=")" +
                                     words +
                                     R"("/>)"
                                     R"(<body style="tips" text="short"/>)"
                                     "<body style=\"tips\" text=\"bro\xFFken\"/>"));
    SetModeFile(true);
    ASSERT_TRUE(Open());
    Choose(8);
    ASSERT_EQ(StepEditor().GetRows().size(), 4u);
    // The long texts show their start and a note, read-only, and are never sent back.
    for (size_t n = 0; n < 2; ++n)
    {
        SubstepComponent& row = *StepEditor().GetRows()[n];
        EXPECT_TRUE(row.IsPreview()) << n;
        EXPECT_TRUE(row.GetEditor().isReadOnly()) << n;
        // The allowance of 100 characters is for the note that follows the shortened text.
        EXPECT_LT(row.GetEditor().getTotalNumChars(), SubstepComponent::kEditableLength + 100);
        EXPECT_TRUE(row.GetEditor().getText().contains("too long to edit here, kept unchanged"));
    }
    ContentShot("tutoeditor_long_texts.png");
    EXPECT_FALSE(StepEditor().GetRows()[2]->IsPreview());
    // The broken bytes read from the file are held as UTF-8 once the row shows them.
    EXPECT_EQ(CurrentStep().mTexts[3].mText, "bro\xEF\xBF\xBDken");

    // Invalid bytes, markup, quotes and a line break typed into the third text.
    Type(StepEditor().GetRows()[2]->GetEditor(), "a\xC3\x28 \xFF<b>\"&'\nnext");
    // The wait ends on any change from the old value, since the exact result for the invalid bytes
    // is left open.
    ASSERT_TRUE(WaitFor([this] { return CurrentStep().mTexts[2].mText != "short"; }));
    const std::string stored = CurrentStep().mTexts[2].mText;
    EXPECT_TRUE(
        juce::CharPointer_UTF8::isValidString(stored.c_str(), static_cast<int>(stored.size())))
        << stored;
    // Only the valid end of the typed text is compared. It shows that markup, quotes and the line
    // break are stored as typed and escaped only in the file.
    EXPECT_NE(stored.find("<b>\"&'\nnext"), std::string::npos) << stored;

    Press(Toolbar().GetSaveButton());
    const auto savedTexts = [this]
    {
        // The document and the buffer are declared here because the nodes are read while both are
        // alive. The texts are copied into strings before the two go out of scope.
        XmlDoc document;
        std::string buffer;
        Strings texts;
        // If the file does not open or has no screen, the pointers stay null and the list stays
        // empty. The comparison then fails and no null pointer is followed.
        XmlNode* root = OpenXmlRootNode(OwnFolder() + "/Intro.xml", document, buffer);
        XmlNode* screen = root != nullptr ? root->first_node("screen") : nullptr;
        for (XmlNode* body = screen != nullptr ? screen->first_node() : nullptr; body != nullptr;
             body = body->next_sibling())
        {
            const XmlAttribute* text = body->first_attribute("text");
            texts.push_back(text != nullptr ? text->value() : "");
        }
        return texts;
    };
    // The long texts are expected whole, not as the shortened previews in the rows. In the last
    // one the single broken byte has become the three bytes of the Unicode replacement character.
    const Strings expected{run, words, stored, "bro\xEF\xBF\xBDken"};
    EXPECT_EQ(savedTexts(), expected) << "the written file parses and holds every text whole";

    // Opened again from the saved file, the long texts are still kept byte for byte.
    const std::string saved = Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml");
    Choose(8);
    ASSERT_EQ(StepEditor().GetRows().size(), 4u);
    // Gives any notice from the freshly filled rows time to arrive. If a preview row sent back its
    // shortened text, the file saved next would differ.
    Pump();
    Press(Toolbar().GetSaveButton());
    // The strings are compared inside EXPECT_TRUE, so a difference prints the short message and
    // not two files of more than two megabytes each.
    EXPECT_TRUE(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml") == saved)
        << "the file written again differs";

    // What is typed or pasted into a row stops at the length it edits.
    juce::TextEditor& editor = StepEditor().GetRows()[2]->GetEditor();
    Type(editor, std::string(SubstepComponent::kEditableLength + 500, 'y'));
    // Waits for the first character only. The length is left to the exact comparison that follows,
    // so a wrong limit shows up there.
    ASSERT_TRUE(WaitFor([this] { return CurrentStep().mTexts[2].mText.front() == 'y'; }));
    EXPECT_EQ(CurrentStep().mTexts[2].mText,
              std::string(static_cast<size_t>(SubstepComponent::kEditableLength), 'y'));
}

TEST_F(TutoEditorWindowTest, AnEditOnItsWayWhenItsStepIsRemovedChangesNoOtherStep)
{
    WriteShipped("Intro", Screen("A", {}, R"(<body style="header" text="First"/>)") +
                              Screen("B", {}, R"(<body style="header" text="Second"/>)"));
    WriteShipped("Other", Screen("C", {}, R"(<body style="header" text="Kept"/>)"));
    ASSERT_TRUE(Open());
    Choose(8);
    Controller().SelectStep(1);
    ASSERT_EQ(StepEditor().GetRows().size(), 1u);

    // The text is typed, and its step removed before the change notice arrives.
    juce::TextEditor& editor = StepEditor().GetRows()[0]->GetEditor();
    // Type is not used here because it pumps the message loop. The change notice has to be still
    // pending when the step is removed.
    editor.selectAll();
    editor.insertTextAtCaret(JuceKestavoLib::ToJuceString("Typed"));
    ASSERT_EQ(Content().GetItems().size(), 2u);
    // Removes B, whose text was just typed. The editor reference is not used after this, as the
    // row belonged to that step.
    Press(Content().GetItems()[1]->GetRemoveButton());
    ASSERT_EQ(Controller().GetSteps().size(), 1u);
    // Nothing is expected to change, so there is no condition to wait for. Two pumps give the late
    // notice time to do harm if it could.
    Pump();
    Pump();
    EXPECT_EQ(CurrentStep().mTitle, "A");
    ASSERT_EQ(CurrentStep().mTexts.size(), 1u);
    EXPECT_EQ(CurrentStep().mTexts[0].mText, "First");

    // A slot box change on its way when the step goes finds nothing to change either.
    StepEditor().GetSlotBox(0).setSelectedId(2, juce::sendNotificationAsync);
    // The slot change above was only posted. Removing the last step before it is delivered leaves
    // no current step for it to act on.
    Press(Content().GetItems()[0]->GetRemoveButton());
    Pump();
    Pump();
    EXPECT_TRUE(Controller().GetSteps().empty());
    EXPECT_TRUE(Content().GetItems().empty());

    // A text typed, and the tutorial deleted before the notice arrives: nothing is written.
    Choose(9);
    // Id 9 is taken from the order of the names, Intro before Other, and is confirmed by the title
    // before the test goes on.
    ASSERT_EQ(Toolbar().GetTitleLabel().getText().toStdString(), "Other");
    ASSERT_EQ(StepEditor().GetRows().size(), 1u);
    juce::TextEditor& typed = StepEditor().GetRows()[0]->GetEditor();
    typed.selectAll();
    typed.insertTextAtCaret(JuceKestavoLib::ToJuceString("Late"));
    // The deletion happens while the typed text is still on its way, so its notice arrives when no
    // tutorial is open.
    Choose(TutoEditorToolbar::kDelete);
    Press(Toolbar().GetYesButton());
    Pump();
    Pump();
    EXPECT_FALSE(Controller().IsTutoLoaded());
    EXPECT_TRUE(StepEditor().GetRows().empty());
}

/** "Parse Google Docs" with scripts of the test as the parser: a private folder holds them and
    the token file, the preferences name them, and the per-user folder holds one tutorial. */
class TutoParseTest : public TutoEditorWindowTest
{
public:
    void SetUp() override
    {
        // The base fixture comes first, as the paths below are made in its temporary folder.
        TutoEditorWindowTest::SetUp();
        mParserFolder = mFolder.File("parser");
        fs::create_directories(mParserFolder);
        // The permissions are replaced, not added to, so the result does not depend on the umask.
        // A parser in a folder that others can write to is refused, as one of the cases below
        // shows.
        fs::permissions(mParserFolder, fs::perms::owner_all, fs::perm_options::replace);
        mArguments = mParserFolder + "/arguments";
        // Readable and writable by the owner alone. The token cases below start from this file and
        // show that one more reader is enough for a refusal.
        mToken = Private("token.json", "{}", fs::perms::owner_read | fs::perms::owner_write);
        // A script that writes one tutorial and the arguments it was given, one per line after
        // their count.
        const std::string source =
            Private("source.xml", "<rootnode>" + Screen("Parsed step") + "</rootnode>",
                    fs::perms::owner_read);
        // The script gets "-id", the id, "-o", the folder, "-token" and the token path, so its
        // fourth argument is the output folder. That argument ends in a slash, and the file name
        // is appended to it directly.
        mWriter = Private("writer.sh",
                          "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + mArguments + "'\ncp '" +
                              source + "' \"${4}Parsed.xml\"\n",
                          fs::perms::owner_all);
        // The tutorial that a successful start moves to the backup and a refused one leaves in
        // place.
        mOld = WriteOwn("Old.xml", "<rootnode>" + Screen("Old step") + "</rootnode>");
        SetModeFile(true);
    }

    /** A file of the private folder with these permissions. */
    std::string Private(const std::string& name, const std::string& content, fs::perms perms)
    {
        const std::string path = mParserFolder + "/" + name;
        // The stream is a temporary and closes at the end of this statement, before the
        // permissions change. That matters for the scripts too, as Linux does not execute a file
        // that is still open for writing.
        std::ofstream(path, std::ios::binary) << content;
        fs::permissions(path, perms, fs::perm_options::replace);
        return path;
    }

    /** A path in the test's temporary folder, outside the private one. */
    std::string Scratch(const std::string& relative) const { return mFolder.File(relative); }

    // Stores both settings where the manager hands them out. The hanging script is configured
    // while the dialog is already open, so the values have to be read when a parse starts, not
    // when the dialog is made.
    void Configure(const std::string& program, const std::string& token)
    {
        mManager.mSlotValues[JuceKestavoLib::TutoEditor::TutorialParser::kProgramSetting] = program;
        mManager.mSlotValues[JuceKestavoLib::TutoEditor::TutorialParser::kTokenSetting] = token;
    }

    /** The dialog as the menu opens it, its show left to the test. */
    KestavoDialog& OpenDialog()
    {
        // The runner only remembers the dialog, so the menu choice returns at once and the test
        // can type into the fields.
        Toolbar().SetDialogRunner([this](KestavoDialog& shown) { mShown = &shown; });
        Choose(TutoEditorToolbar::kParse);
        // Catches both a menu entry that showed nothing and one that showed some other dialog than
        // the toolbar's own. A test that opens the dialog twice has to clear mShown first, or the
        // old pointer could hide the first case.
        if (mShown == nullptr || mShown != Toolbar().GetParseDialog())
        {
            throw std::runtime_error("the menu showed no parse dialog");
        }
        // The field's own notice of its first text arrives before anything is typed, as it
        // does before a user can type.
        Pump();
        return *mShown;
    }

    /** The id typed into the dialog's field, then "Parse" pressed; the dialog's text. */
    std::string Parse(KestavoDialog& dialog, const std::string& id)
    {
        Type(dialog.GetTextField(0), id);
        // The text is read as soon as the press returns, so the parser has to be finished, or
        // refused, within the press.
        Press(dialog.GetButton(0));
        return dialog.GetDescription().getText().toStdString();
    }

    Strings BackupFolders() const
    {
        // Looks beside the tutorial folder, not inside it. Only the start of the name is compared,
        // since the rest is not known to the test.
        Strings folders;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(OwnFolder()).parent_path()))
        {
            if (entry.path().filename().string().rfind("tutorials_backup_", 0) == 0)
            {
                folders.push_back(entry.path().string());
            }
        }
        return folders;
    }

    /** Nothing ran and nothing moved: the script wrote no arguments, the tutorial is in place
        and there is no backup. */
    void ExpectNothingDone() const
    {
        EXPECT_FALSE(fs::exists(mArguments));
        EXPECT_TRUE(fs::exists(mOld));
        EXPECT_TRUE(BackupFolders().empty());
    }

    std::string mParserFolder;
    // Written by writer.sh alone, so the existence of this file is the proof that the script ran.
    std::string mArguments;
    std::string mToken;
    std::string mWriter;
    std::string mOld;
    // The dialog last given to the runner. It is not owned here and becomes invalid when the
    // toolbar replaces its dialog.
    KestavoDialog* mShown = nullptr;
};

TEST_F(TutoParseTest, TheParserWritesTheTutorialsAfterTheOldOnesMovedToTheBackup)
{
    Configure(mWriter, mToken);
    ASSERT_TRUE(Open());
    KestavoDialog& dialog = OpenDialog();
    EXPECT_EQ(dialog.getName(), "TEST");
    EXPECT_EQ(dialog.getWidth(), 500);
    // The warning needs three lines: the dialog is as much higher than 150 as that takes, and
    // the warning, the field with its label and "Parse" all lie inside it, one under the other.
    EXPECT_GE(dialog.getHeight(), 150);
    // The warning may add at most 40 to the base height of 150. A larger value would point to a
    // wrong measurement of the text.
    EXPECT_LE(dialog.getHeight(), 150 + 40);
    const juce::Rectangle<int> inside = dialog.getLocalBounds();
    const juce::Label& warning = dialog.GetDescription();
    for (const juce::Component* part : std::initializer_list<const juce::Component*>{
             &warning, &dialog.GetFieldLabel(0), &dialog.GetTextField(0), &dialog.GetButton(0)})
    {
        EXPECT_TRUE(inside.contains(part->getBounds())) << part->getName();
    }
    EXPECT_EQ(dialog.GetTextField(0).getHeight(), 75);
    EXPECT_LE(warning.getBottom(), dialog.GetTextField(0).getY());
    EXPECT_LE(dialog.GetTextField(0).getBottom(), dialog.GetButton(0).getY());
    const juce::Font font =
        warning.getLookAndFeel().getLabelFont(const_cast<juce::Label&>(warning));
    // Counts the whole lines that fit after a margin of 2 pixels; the cast drops the fraction.
    // With a font height of 15, the label would need at least 47 pixels: (47 - 2) / 15 = 3.
    EXPECT_GE(static_cast<int>((warning.getHeight() - 2) / font.getHeight()), 3)
        << "room for the three lines of the warning";
    EXPECT_EQ(dialog.GetTitle(), "Parse Tutorials from Google Docs");
    EXPECT_EQ(dialog.GetDescription().getText().toStdString(),
              "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence "
              "deleting zones and linked presets. A backup will be created in the tutorial root "
              "folder.");
    ASSERT_EQ(dialog.GetTextFieldCount(), 1u);
    EXPECT_EQ(dialog.GetTextField(0).getName(), "tuto_id");
    EXPECT_EQ(dialog.GetTextField(0).getText(), "Tuto ID");
    EXPECT_EQ(dialog.GetFieldLabel(0).getText(), "Tuto ID");
    ASSERT_EQ(dialog.GetButtonCount(), 1u);
    EXPECT_EQ(dialog.GetButton(0).getButtonText(), "Parse");
    Shot(dialog, "tutoeditor_parse_dialog.png");

    // The id mixes digits, letters of both cases, a hyphen and an underscore, and all of them are
    // accepted.
    EXPECT_EQ(Parse(dialog, "1aB-x_9Z"), "Tutorials successfully parsed");
    EXPECT_EQ(Toolbar().GetParseDialog(), &dialog) << "the dialog stays";
    // Six arguments, each as it was handed over.
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(mArguments),
              "6\n-id\n1aB-x_9Z\n-o\n" + OwnFolder() + "/\n-token\n" + mToken + "\n");
    // The old tutorial went to the backup, the parsed one is listed by the player.
    const Strings backups = BackupFolders();
    // Exactly one backup folder for one parse.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(fs::exists(backups[0] + "/Old.xml"));
    EXPECT_FALSE(fs::exists(mOld));
    EXPECT_TRUE(fs::exists(OwnFolder() + "/Parsed.xml"));
    const Strings names = Controller().GetTutoAction()->GetTutoNames();
    // The player's list was refreshed without reopening the window: the new tutorial is in it and
    // the one moved away is not.
    EXPECT_NE(std::find(names.begin(), names.end(), "Parsed"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Old"), names.end());

    // A second opening replaces the dialog.
    const juce::Component::SafePointer<KestavoDialog> first(&dialog);
    // Cleared so that OpenDialog cannot mistake the first dialog's pointer for a new one.
    mShown = nullptr;
    KestavoDialog& second = OpenDialog();
    // The first dialog is gone, so the reference named dialog must not be used from here on.
    EXPECT_EQ(first.getComponent(), nullptr);
    // The field starts from its initial text again; the id typed into the first dialog is not
    // carried over.
    EXPECT_EQ(second.GetTextField(0).getText(), "Tuto ID");
}

TEST_F(TutoParseTest, AParserThatWritesNothingOrHangsEndsWithTheNoFileText)
{
    const std::string nothing = "Error parsing the tutorial, no file were generated. Check the "
                                "Tuto ID.";
    // The script ends with the success code but writes no file. The code alone must not count as a
    // successful parse.
    Configure(Private("silent.sh", "#!/bin/sh\nexit 0\n", fs::perms::owner_all), mToken);
    ASSERT_TRUE(Open());
    KestavoDialog& dialog = OpenDialog();
    EXPECT_EQ(Parse(dialog, "doc"), nothing);
    // The old tutorials are moved before the parser starts, so a backup exists even when nothing
    // was generated.
    EXPECT_EQ(BackupFolders().size(), 1u) << "the backup came first";

    // One that forks a child, then floods its output without end: killed at the time limit
    // with what it started.
    const std::string child = mParserFolder + "/child";
    // The script starts a sleeping child, notes its process id, and then exec replaces the shell
    // with yes. Ending only the started process would leave the child running for up to 60
    // seconds, which the check at the end would notice.
    Configure(Private("hang.sh", "#!/bin/sh\nsleep 60 &\necho $! > '" + child + "'\nexec yes\n",
                      fs::perms::owner_all),
              mToken);
    Type(dialog.GetTextField(0), "doc");
    const auto start = std::chrono::steady_clock::now();
    // Called directly and not through the button, so that the time limit can be set to 300
    // milliseconds.
    Toolbar().ParseTutorials(dialog, std::chrono::milliseconds(300));
    // Reaching the full limit shows that the script really ran and was stopped, and did not fail
    // at its start.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(dialog.GetDescription().getText().toStdString(), nothing);
    ASSERT_TRUE(fs::exists(child));
    // The script's echo ended the process id with a line break, so only the part before it goes
    // into the path.
    const std::string stat = "/proc/" +
                             Kestavo::TestSupport::TempFolder::Read(child).substr(
                                 0, Kestavo::TestSupport::TempFolder::Read(child).find('\n')) +
                             "/stat";
    // Gone, or a zombie waiting for its new parent.
    EXPECT_TRUE(WaitFor(
        [&stat]
        {
            // The stat line reads like "123 (sleep) Z 1", with the state after the program name in
            // brackets. Searching for the last bracket also works when the name itself contains
            // one. An empty text means that the process is gone.
            const std::string text = Kestavo::TestSupport::TempFolder::Read(stat);
            const size_t end = text.rfind(')');
            return text.empty() || (end != std::string::npos && text.compare(end, 3, ") Z") == 0);
        }));
}

// One refused setting. The paths come from a function because the cases are created before any
// fixture exists; the test calls it after SetUp, when the private folder and its files are in
// place.
struct RefusedParser
{
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the others.
    const char* mName;
    /** The program and token paths to configure, made in the fixture's private folder. */
    std::function<std::pair<std::string, std::string>(TutoParseTest&)> mPaths;
    // Chooses which of the two messages is expected, and with it which of the two paths the
    // message ends with.
    bool mTokenRefused;
};

class TutoParserRefusalTest : public TutoParseTest,
                              public ::testing::WithParamInterface<RefusedParser>
{
};

TEST_P(TutoParserRefusalTest, NothingRunsAndNothingMoves)
{
    // The function may also change permissions or create links, so it runs before the settings are
    // stored and the dialog is opened.
    const auto [program, token] = GetParam().mPaths(*this);
    Configure(program, token);
    ASSERT_TRUE(Open());
    KestavoDialog& dialog = OpenDialog();
    EXPECT_EQ(Parse(dialog, "doc"),
              GetParam().mTokenRefused
                  ? "The token file must be readable by its owner only: " + token
                  : "The parser hasn't been found in : " + program);
    // A refusal has to come before the backup, otherwise the old tutorial would already have been
    // moved.
    ExpectNothingDone();
}

// The cases start from the pair mWriter and mToken, which parses successfully in the test above,
// and spoil one side of it. The lambdas lie outside the fixture class, which is why its members
// are public.
INSTANTIATE_TEST_SUITE_P(
    Settings, TutoParserRefusalTest,
    ::testing::ValuesIn(std::vector<RefusedParser>{
        {"NoProgram",
         [](TutoParseTest& fixture) {
             return std::pair{std::string(), fixture.mToken};
         },
         false},
        {"RelativePath",
         [](TutoParseTest& fixture) {
             // The path names the real script seen from the test's folder, but what it leads to
             // would depend on the working directory.
             return std::pair{std::string("parser/writer.sh"), fixture.mToken};
         },
         false},
        {"MissingProgram",
         [](TutoParseTest& fixture) {
             return std::pair{fixture.mParserFolder + "/none.sh", fixture.mToken};
         },
         false},
        {"AFolder",
         [](TutoParseTest& fixture) {
             // A folder exists and has its execute bits set, so a check of existence and that bit
             // alone would accept it.
             return std::pair{fixture.mParserFolder, fixture.mToken};
         },
         false},
        {"NotExecutable",
         [](TutoParseTest& fixture)
         {
             // Takes away the execute bit and leaves the rest as it was.
             fs::permissions(fixture.mWriter, fs::perms::owner_read | fs::perms::owner_write,
                             fs::perm_options::replace);
             return std::pair{fixture.mWriter, fixture.mToken};
         },
         false},
        {"GroupWritable",
         [](TutoParseTest& fixture)
         {
             // Adds a single bit: the owner's rights stay complete, and the group may now write to
             // the script.
             fs::permissions(fixture.mWriter, fs::perms::group_write, fs::perm_options::add);
             return std::pair{fixture.mWriter, fixture.mToken};
         },
         false},
        {"OthersWriteItsFolder",
         [](TutoParseTest& fixture)
         {
             const std::string open = fixture.Scratch("open");
             fs::create_directories(open);
             fs::permissions(open, fs::perms::all, fs::perm_options::replace);
             const std::string copy = open + "/writer.sh";
             // The copy takes over the script's own permissions, so only the folder around it
             // differs from the accepted case.
             fs::copy_file(fixture.mWriter, copy);
             return std::pair{copy, fixture.mToken};
         },
         false},
        {"ALink",
         [](TutoParseTest& fixture)
         {
             const std::string link = fixture.mParserFolder + "/link.sh";
             // The link lies in the private folder and leads to the accepted script, so the
             // refusal can only be due to the link itself.
             fs::create_symlink(fixture.mWriter, link);
             return std::pair{link, fixture.mToken};
         },
         false},
        {"NoToken",
         [](TutoParseTest& fixture) {
             return std::pair{fixture.mWriter, std::string()};
         },
         true},
        {"MissingToken",
         [](TutoParseTest& fixture) {
             return std::pair{fixture.mWriter, fixture.mParserFolder + "/none.json"};
         },
         true},
        {"TokenReadByTheGroup",
         [](TutoParseTest& fixture)
         {
             // The file goes from owner only to readable by the group; its content and place are
             // unchanged.
             fs::permissions(fixture.mToken, fs::perms::group_read, fs::perm_options::add);
             return std::pair{fixture.mWriter, fixture.mToken};
         },
         true},
        {"TokenLink",
         [](TutoParseTest& fixture)
         {
             const std::string link = fixture.mParserFolder + "/link.json";
             // As with the script, the target would be accepted by itself, and the link in front
             // of it is what gets refused.
             fs::create_symlink(fixture.mToken, link);
             return std::pair{fixture.mWriter, link};
         },
         true},
    }),
    [](const ::testing::TestParamInfo<RefusedParser>& refused) { return refused.param.mName; });

class TutoParseIdTest : public TutoParseTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(TutoParseIdTest, AnIdOfOtherCharactersRunsNothing)
{
    // Program and token are the accepted ones, so only the id can be the cause of the refusal.
    Configure(mWriter, mToken);
    ASSERT_TRUE(Open());
    KestavoDialog& dialog = OpenDialog();
    // A refused id has its own message, different from those for the program and the token.
    EXPECT_EQ(Parse(dialog, GetParam()), "Error parsing the tutorial (internal).");
    ExpectNothingDone();
}

// The empty id is refused as well. The others each contain something outside the letters, digits,
// hyphen and underscore that the accepted id uses: a space, a quote, dots and slashes, a
// semicolon, or a letter beyond ASCII.
INSTANTIATE_TEST_SUITE_P(Ids, TutoParseIdTest,
                         ::testing::Values(std::string(), "two words", "quo\"te", "../up",
                                           "semi;colon", "caf\xc3\xa9", "slash/x"));
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
