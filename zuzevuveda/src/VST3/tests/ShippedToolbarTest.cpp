// The preset toolbar of the shipped top bar, built by the controller from the bundle's GUI XML
// over the factory catalogue of a data folder of the test's own, its root on the screen: the
// buttons it finds, stepping through the browser's results with the real preset manager and its
// asynchronous loader, the name, the preset menu's tick and the steps following the current
// preset whichever source made it current, and a failed load reaching the message popup.
#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "PathTools.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/save/PresetSavePopup.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "Resources.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "ToolRun.h"
#include "TourOffered.h"
#include "Tutorials/TutorialAction.h"
#include "VST3/ChangeSources.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "lookandfeel/JuceText.h"
#include "tutoeditor/ContentWindow.h"
#include "tutoeditor/TutoEditorController.h"
#include "tutoeditor/TutoEditorToolbar.h"
#include "tutoeditor/TutoEditorWindow.h"
#include "tutoeditor/TutoStepEditor.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::Button;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetResultRow;

// Fixture for the toolbar tests. SetUp points the data root at a temporary folder, loads the GUI
// and puts its root on the desktop; TearDown undoes this in reverse order. The root and toolbar
// pointers are borrowed from the controller's GUI and are valid only between those two calls. Test
// bodies run holding the message thread access of the base fixture, and RunMessageThread is the
// one place here that gives it up for a while.
class ShippedToolbarTest : public TestSupport::ControllerFixture
{
protected:
    // The order matters: the data root variable comes first, then the resources that give the user
    // data folder, then the base SetUp, and the GUI last because it needs the controller.
    void SetUp() override
    {
        // A catalogue of the bundle's factory presets alone, never the user's.
        if (const char* previous = std::getenv(kDataRootVariable))
        {
            // The value is copied into a string because the pointer from getenv may stop being
            // valid once setenv changes the same variable.
            mSavedDataRoot = previous;
        }
        ::setenv(kDataRootVariable, mData.Path().c_str(), 1);
        // A second start: the tour's offer would cover the controls these tests click.
        Resources::GetInstance().EnsureInitialized();
        Kestavo::TestSupport::MarkTourOfferedInFolder(
            std::filesystem::u8path(Resources::GetInstance().GetUserDataFolder()));
        ControllerFixture::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function. Without this check
        // the code below would go on with a controller that may not have been made.
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        JucedUIBuilder& builder = mController->GetUIBuilder(0);
        ASSERT_EQ(builder.GetErrorText(), "");
        mRoot = mController->GetRootViewComp();
        ASSERT_NE(mRoot, nullptr);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        // The builder returns a component found by its registered name. The cast gives null both
        // for a missing name and for a component of another class, so the assertion below covers
        // the two cases.
        mToolbar =
            dynamic_cast<BrowserToolbarPreset*>(builder.FindRegisteredComponent("ToolbarPreset"));
        ASSERT_NE(mToolbar, nullptr);
        ASSERT_NE(Browser(), nullptr);
        // Tests index the rows directly and compute size() - 1, which would wrap to a huge number
        // on an empty list, so an empty catalogue stops the test here.
        ASSERT_FALSE(Rows().empty()) << mCapture.Dump();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the root may still be
        // null.
        if (mRoot != nullptr)
        {
            // The root leaves the desktop while its controller still exists; the base TearDown
            // comes afterwards.
            mRoot->removeFromDesktop();
        }
        mToolbar = nullptr;
        ControllerFixture::TearDown();
        // The variable is restored only after the base TearDown, so the controller lives its whole
        // life with the test's folder. The optional tells a variable that was unset from one that
        // was set to an empty text: the first is unset again, the second gets its empty text back.
        if (mSavedDataRoot.has_value())
        {
            ::setenv(kDataRootVariable, mSavedDataRoot->c_str(), 1);
        }
        else
        {
            ::unsetenv(kDataRootVariable);
        }
    }

    PresetManager& Manager()
    {
        // The cast result is dereferenced at once, so this may be called only after SetUp has made
        // the controller, and only while its preset manager is of this class.
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager());
    }

    PresetBrowserController* Browser() { return Manager().GetPresetBrowserController(); }

    // This is a reference to the browser's live list, not a copy. The index of a row is also the
    // number the tests hand to LoadResult, so an index holds only as long as the results stay the
    // same.
    const std::vector<PresetResultRow>& Rows() { return Browser()->mModel.mResultRows; }

    /** The row of the page's results that holds the preset of that name. */
    size_t RowOf(const std::string& name)
    {
        // The first row with the name wins if several share it.
        for (size_t i = 0; i < Rows().size(); ++i)
        {
            if (Rows()[i].id.name == name)
            {
                return i;
            }
        }
        // The failure is recorded without ending the test, and the caller goes on with row 0. A
        // caller that cannot work with row 0 has to check for it, as the Cathedral step does.
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    Button& Named(const std::string& name)
    {
        auto* button =
            dynamic_cast<Button*>(mController->GetUIBuilder(0).FindRegisteredComponent(name));
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    /** Lets the message thread run posted work and timers until `done` answers true. */
    bool RunMessageThread(const std::function<bool()>& done)
    {
        // The test thread gives up its access here. While it held on to it, the message thread
        // could not run the posted work and timers that the condition waits for.
        mAccess.reset();
        bool answered = false;
        // Up to 600 rounds with a 5 ms sleep after each unsuccessful one give a limit of roughly 3
        // seconds, plus the time spent in the checks. A condition that is already true returns on
        // the first round without sleeping.
        for (int i = 0; i < 600 && !answered; ++i)
        {
            {
                // The condition reads components and the preset manager, so it runs under access
                // of its own. The inner braces end that access before the sleep, which leaves the
                // message thread free to work in between.
                const ScopedMessageThreadAccess access;
                answered = done();
            }
            if (!answered)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Access is taken back whether the condition came true or the time ran out, so the caller
        // can go on touching components as before.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return answered;
    }

    /** Waits until the manager's current preset is the file of that row. */
    bool CurrentBecomes(size_t row)
    {
        // The path is copied before the wait, so the comparison does not depend on the row list
        // staying unchanged while the message thread runs. An index outside the list throws from
        // at().
        const std::string path = Rows().at(row).path;
        return RunMessageThread([&] { return Manager().GetCurrentPresetPath() == path; });
    }

    /** A press and a release of the mouse inside the component. */
    static void Click(juce::Component& component)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::Point<float> at{2.0f, 2.0f};
        // One event object describes a single left click that was not dragged, with the same point
        // and time for the press and for the event itself.
        const juce::MouseEvent event(
            juce::Desktop::getInstance().getMainMouseSource(), at,
            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
            &component, now, at, now, 1, false);
        // The handlers are called directly, without JUCE's search for the component under the
        // mouse. Whatever they do synchronously is finished when Click returns, so a test can
        // check it on the next line.
        component.mouseDown(event);
        component.mouseUp(event.withNewPosition(at));
    }

    /** The names the toolbar's preset menu (the one of a GUI without a page) ticks. */
    std::set<std::string> TickedInPresetMenu()
    {
        std::set<std::string> ticked;
        // The lambda is held in a std::function so that it can call itself for submenus.
        const std::function<void(const juce::PopupMenu&)> walk = [&](const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                if (item.subMenu != nullptr)
                {
                    // An entry with a submenu is only a way down: its own tick is not collected,
                    // just those of the leaves below it.
                    walk(*item.subMenu);
                }
                else if (item.isTicked && item.itemID > 0)
                {
                    // A set keeps a name once even if the preset is ticked under several
                    // categories, so the tests can compare with a set of one name.
                    ticked.insert(item.text.toStdString());
                }
            }
        };
        // The menu is built anew on each call, so the ticks reflect the state at that moment and
        // not that of an earlier call.
        walk(mToolbar->mPresetMenu.BuildPopupMenu(JuceKestavoLib::PresetPopupMenu::eKind_Types));
        return ticked;
    }

    Kestavo::TestSupport::TempFolder mData;
    std::optional<std::string> mSavedDataRoot;
    juce::Component* mRoot = nullptr;
    BrowserToolbarPreset* mToolbar = nullptr;
};

TEST_F(ShippedToolbarTest, TheTopBarIsThePresetToolbarWithItsButtonsAndTheHeartBesideTheName)
{
    EXPECT_EQ(Browser()->GetToolbar(), mToolbar);
    for (const char* name :
         {BrowserToolbarPreset::kPresetButton, BrowserToolbarPreset::kNextButton,
          BrowserToolbarPreset::kPreviousButton, BrowserToolbarPreset::kFavoriteButton,
          BrowserToolbarPreset::kLibraryButton})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(mToolbar->isParentOf(&Named(name)));
        // isShowing() needs each parent to be visible too and the top one to be on the desktop,
        // which is why SetUp puts the root there.
        EXPECT_TRUE(Named(name).isShowing());
    }
    // The heart sits right of the name and left of Previous, overlapping neither.
    const juce::Rectangle<int> name = Named(BrowserToolbarPreset::kPresetButton).getBounds();
    // getBounds() is relative to a component's parent, so the three rectangles are compared
    // directly as areas in one shared parent.
    const juce::Rectangle<int> heart = Named(BrowserToolbarPreset::kFavoriteButton).getBounds();
    const juce::Rectangle<int> previous = Named(BrowserToolbarPreset::kPreviousButton).getBounds();
    EXPECT_GT(heart.getX(), name.getRight());
    EXPECT_LT(heart.getRight(), previous.getX());
    EXPECT_EQ(heart.getCentreY(), name.getCentreY());
    EXPECT_TRUE(mToolbar->getLocalBounds().contains(heart));
    EXPECT_TRUE(Named(BrowserToolbarPreset::kFavoriteButton).IsToggle());
    // Previous and Next still drive their host parameters.
    auto* next =
        dynamic_cast<JuceKestavoLib::ButtonControlled*>(&Named(BrowserToolbarPreset::kNextButton));
    auto* before = dynamic_cast<JuceKestavoLib::ButtonControlled*>(
        &Named(BrowserToolbarPreset::kPreviousButton));
    ASSERT_TRUE(next != nullptr && before != nullptr);
    EXPECT_EQ(next->GetParamIdFromIdx(0), static_cast<int32_t>(Id("NextPreset")));
    EXPECT_EQ(before->GetParamIdFromIdx(0), static_cast<int32_t>(Id("PrevPreset")));
    // The shared save popup and message popup are the shipped ones.
    EXPECT_NE(mController->GetUIBuilder(0).FindRegisteredComponent("PresetSavePopup"), nullptr);
    EXPECT_NE(mToolbar->GetMessagePopup(), nullptr);
}

TEST_F(ShippedToolbarTest, PreviousAndNextWrapThroughThePagesRowsAndWriteTheirParameters)
{
    TestSupport::RecordingListener heard;
    mController->AddParamListener(Id("NextPreset"), &heard);
    mController->AddParamListener(Id("PrevPreset"), &heard);
    // Starting on the last row makes the very next step a wrap. With 5 rows, last is 4: Next has
    // to go from 4 to 0, and Previous from 0 back to 4.
    const size_t last = Rows().size() - 1;
    ASSERT_TRUE(Browser()->LoadResult(static_cast<int32_t>(last)));
    ASSERT_TRUE(CurrentBecomes(last)) << mCapture.Dump();

    Click(Named(BrowserToolbarPreset::kNextButton));
    // The load is asynchronous, so each step is awaited before the name is checked or the next
    // click is made; otherwise the second step could start from the old preset.
    ASSERT_TRUE(CurrentBecomes(0)) << mCapture.Dump();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), Rows()[0].id.name);
    Click(Named(BrowserToolbarPreset::kPreviousButton));
    ASSERT_TRUE(CurrentBecomes(last)) << mCapture.Dump();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), Rows()[last].id.name);

    std::vector<std::pair<std::string, float>> writes;
    for (const auto& one : heard.mHeard)
    {
        // The listener was added for two parameters only, so an id other than NextPreset can be
        // labelled Prev.
        writes.emplace_back(one.id == Id("NextPreset") ? "Next" : "Prev", one.value);
    }
    // Each click has to leave a 1 followed by a 0 on its own parameter. The comparison covers the
    // whole list in order, so an extra write, for instance one repeated after the load, fails as
    // well.
    const std::vector<std::pair<std::string, float>> expected{
        {"Next", 1.0f}, {"Next", 0.0f}, {"Prev", 1.0f}, {"Prev", 0.0f}};
    EXPECT_EQ(writes, expected);
    // The listener is a local object of this test, so the controller must let go of it before it
    // goes out of scope.
    mController->UnregisterController(Id("NextPreset"), &heard);
    mController->UnregisterController(Id("PrevPreset"), &heard);
}

TEST_F(ShippedToolbarTest, TheBarShowsTicksAndStepsFromThePresetAnySourceMadeCurrent)
{
    // The controller opened on the plug-in's default preset.
    const PresetData* current = Manager().GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->id.name, "Default") << mCapture.Dump();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Default");
    EXPECT_EQ(TickedInPresetMenu(), std::set<std::string>{"Default"});
    const size_t defaultRow = RowOf("Default");
    // Row defaultRow + 1 must exist, because the step below is expected to land there without
    // wrapping.
    ASSERT_LT(defaultRow + 1, Rows().size());
    Click(Named(BrowserToolbarPreset::kNextButton));
    ASSERT_TRUE(CurrentBecomes(defaultRow + 1)) << mCapture.Dump();
    const std::string after = Rows()[defaultRow + 1].id.name;
    EXPECT_EQ(mToolbar->GetPresetButtonText(), after);
    EXPECT_EQ(TickedInPresetMenu(), std::set<std::string>{after});

    // A host's state restores another preset: the bar follows it and steps from it.
    const size_t cathedral = RowOf("Cathedral");
    // The indexes are unsigned, so cathedral - 1 needs a row above 0. This also stops the test
    // when RowOf found no such name and returned 0.
    ASSERT_GT(cathedral, 0u);
    PresetData restored;
    // The preset is read into a local object and applied as a state, so this change does not go
    // through the browser's LoadResult.
    ASSERT_TRUE(PresetData::ReadPresetFile(Rows()[cathedral].path, restored,
                                           PresetData::eRead_CheckAgainstFileSystem));
    ASSERT_TRUE(mController->setStateFromPresetData(restored, true));
    // The wait is on the shown text, since following the restored state is the toolbar's job and
    // may happen only once the message thread runs.
    ASSERT_TRUE(RunMessageThread([&] { return mToolbar->GetPresetButtonText() == "Cathedral"; }))
        << mToolbar->GetPresetButtonText();
    EXPECT_EQ(TickedInPresetMenu(), std::set<std::string>{"Cathedral"});
    Click(Named(BrowserToolbarPreset::kPreviousButton));
    ASSERT_TRUE(CurrentBecomes(cathedral - 1)) << mCapture.Dump();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), Rows()[cathedral - 1].id.name);

    // A load from the page: the same.
    const size_t chosen = defaultRow + 2 < Rows().size() ? defaultRow + 2 : 1;
    // The chosen row is two after Default, or row 1 when the list ends before that. With Default
    // at row 3 of 10 it is row 5; with Default at row 8, 10 is not below 10, so it is row 1.
    ASSERT_TRUE(Browser()->LoadResult(static_cast<int32_t>(chosen)));
    ASSERT_TRUE(CurrentBecomes(chosen)) << mCapture.Dump();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), Rows()[chosen].id.name);
    Click(Named(BrowserToolbarPreset::kNextButton));
    // The remainder covers a choice on the last row: with 10 rows and row 9 chosen, (9 + 1) % 10
    // expects row 0.
    ASSERT_TRUE(CurrentBecomes((chosen + 1) % Rows().size())) << mCapture.Dump();

    // An edit marks the name.
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kHost, Id("VcfCutoff"), ParamValue(0.123f)));
    const std::string marked = Rows()[(chosen + 1) % Rows().size()].id.name + "*";
    EXPECT_TRUE(RunMessageThread([&] { return mToolbar->GetPresetButtonText() == marked; }))
        << mToolbar->GetPresetButtonText();
}

TEST_F(ShippedToolbarTest, AMissingFileLoadedAsynchronouslyShowsTheCodeOnePopup)
{
    JuceKestavoLib::MessagePopup* popup = mToolbar->GetMessagePopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->isVisible());
    // The path is kept from before the attempt, to show further down that a failed load leaves the
    // current preset as it was.
    const std::string before = Manager().GetCurrentPresetPath();
    const std::string missing = (mData.Path() / "Veltrane V2/User/Gone/Nothing").string();
    Manager().LoadPresetFile(missing, 0, true);
    // The load call can return before the failure is known, so the popup is awaited with the
    // message thread running.
    ASSERT_TRUE(RunMessageThread([&] { return popup->isVisible(); })) << mCapture.Dump();
    EXPECT_EQ(popup->GetMessage()->GetText(), "The preset can't be found.");
    EXPECT_EQ(Manager().GetCurrentPresetPath(), before);
    EXPECT_EQ(mToolbar->GetPresetButtonText(), "Default");
}

TEST_F(ShippedToolbarTest, SaveOnTheFactoryDefaultOpensTheSavePopupOverTheEditor)
{
    auto* popup = dynamic_cast<JuceKestavoLib::PresetSavePopup*>(
        mController->GetUIBuilder(0).FindRegisteredComponent("PresetSavePopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->isVisible());
    // The toggle is switched on by hand so that the last check means something: it must be closing
    // the popup that switches it off.
    Named(BrowserToolbarPreset::kNextButton).SetToggleState(true);
    mToolbar->Save(JuceKestavoLib::SaveRequest{false, 0});
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(mToolbar->IsPopupShown());
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Save As");
    EXPECT_EQ(popup->GetNameEditor()->GetBoxText(), "Default");
    // Over the editor, inside it, above the top bar.
    EXPECT_TRUE(mRoot->getLocalBounds().contains(
        mRoot->getLocalArea(popup->getParentComponent(), popup->getBounds())));
    // The picture is for looking at; no assertion reads it.
    const juce::Image shot = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    const juce::File out(
        juce::File(Kestavo::TestSupport::TestPicture("shipped_save_popup.png").string()));
    // JUCE's FileOutputStream writes at the end of an existing file, so a picture from an earlier
    // run has to go first.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(shot, stream);
    // Steps wait while it is open; closing it clears the step toggles.
    const std::string shown = mToolbar->GetPresetButtonText();
    // The step is called directly on the toolbar while the popup is open, and the name has to stay
    // as it was.
    mToolbar->LoadNextPreset();
    EXPECT_EQ(mToolbar->GetPresetButtonText(), shown);
    popup->CloseComponent();
    EXPECT_FALSE(Named(BrowserToolbarPreset::kNextButton).GetToggleState());
}

TEST_F(ShippedToolbarTest, TheSettingsButtonBesideTheGearOpensTheMenuWhoseEntriesReachTheView)
{
    Button& settings = Named(BrowserToolbarPreset::kSettingsButton);
    EXPECT_TRUE(settings.isShowing());
    EXPECT_TRUE(mToolbar->isParentOf(&settings));
    // Right of the master knob, left of the gear, on the gear's row.
    auto& gear = *mController->GetUIBuilder(0).FindRegisteredComponent("SettingsButton");
    auto& master = *mController->GetUIBuilder(0).FindRegisteredComponent("Knob_MasterVol");
    // Each area is converted to the root's coordinates, because the button, the gear and the knob
    // need not share a parent and their own bounds could then not be compared.
    const juce::Rectangle<int> button = mRoot->getLocalArea(&settings, settings.getLocalBounds());
    const juce::Rectangle<int> gearArea = mRoot->getLocalArea(&gear, gear.getLocalBounds());
    const juce::Rectangle<int> knob = mRoot->getLocalArea(&master, master.getLocalBounds());
    EXPECT_LT(button.getRight(), gearArea.getX());
    EXPECT_LT(gearArea.getX() - button.getRight(), 16);
    EXPECT_GT(button.getX(), knob.getRight());
    EXPECT_EQ(button.getCentreY(), gearArea.getCentreY());
    // The controls declared after the toolbar still take their own clicks.
    EXPECT_EQ(mRoot->getComponentAt(knob.getCentre()), &master);

    std::vector<std::string> read;
    std::string pick;
    // The chooser stands in for showing the menu: it gets the built menu and returns the id of the
    // picked entry, or 0 for no choice. It records each path it sees, so the same lambda serves
    // both for listing the entries and for picking one.
    mToolbar->mMenuChooser = [&read, &pick](const juce::PopupMenu& menu)
    {
        int chosen = 0;
        std::function<void(const juce::PopupMenu&, const std::string&)> walk =
            [&](const juce::PopupMenu& level, const std::string& prefix)
        {
            for (juce::PopupMenu::MenuItemIterator it(level); it.next();)
            {
                const auto& item = it.getItem();
                if (item.isSeparator)
                    continue;
                // Paths join the levels with a slash: the entry "Export Preset..." inside "Export"
                // is read as "Export/Export Preset...". The parent entry is recorded too, under
                // its own name.
                const std::string path = prefix + item.text.toStdString();
                read.push_back(path);
                if (path == pick)
                    chosen = item.itemID;
                if (item.subMenu != nullptr)
                    walk(*item.subMenu, path + "/");
            }
        };
        walk(menu, "");
        return chosen;
    };
    Click(settings);
    // The entries are looked up one by one, so other entries and a different order do not fail the
    // test.
    for (const char* entry :
         {"Save Preset", "Save Preset As...", "Save as Opening Preset", "Import...",
          "Export/Export Preset...", "Resize Window/Zoom In", "Help/User Manual", "About"})
        EXPECT_NE(std::find(read.begin(), read.end(), entry), read.end()) << entry;
    // The shipped GUI answers "TutoClicked" with the list of the tutorials.
    EXPECT_NE(std::find(read.begin(), read.end(), "Tutorials"), read.end());
    EXPECT_FALSE(settings.GetToggleState());

    // "About", "Zoom In" and "Zoom Out" reach the view's slots, as the settings window's
    // buttons do; the menu entry fires its signal.
    auto* view = mController->GetUIBuilder(0).FindRegisteredComponent("View Component");
    ASSERT_NE(view, nullptr);
    std::set<std::string> connected;
    // The pointer is cast to the Slots base because that is what the connection key stores. Only
    // connections to the view whose signal and slot share a name are collected, and the set below
    // has to match exactly, with nothing missing or added.
    for (const auto& [key, connection] : mToolbar->GetConnections())
        if (key.slotOwner == static_cast<const JuceKestavoLib::DeclarativeUI::Slots*>(view) &&
            key.signalName == key.slotName)
            connected.insert(key.signalName);
    EXPECT_EQ(connected, (std::set<std::string>{"OpenAbout", "ZoomIn", "ZoomOut"}));
    int abouts = 0;
    // The scoped connection ends with the test, so the toolbar's signal cannot call a lambda whose
    // counter is gone.
    const boost::signals2::scoped_connection counting =
        Kestavo::TestSupport::SignalOf<void()>(*mToolbar, "OpenAbout")
            ->connect([&abouts] { ++abouts; });
    pick = "About";
    Click(settings);
    EXPECT_EQ(abouts, 1);
    auto* help = mController->GetUIBuilder(0).FindRegisteredComponent("TutoHelp");
    ASSERT_NE(help, nullptr);
    // The list must be hidden first, so that its showing after the click is due to the "Tutorials"
    // entry.
    EXPECT_FALSE(help->isVisible());
    pick = "Tutorials";
    Click(settings);
    EXPECT_TRUE(help->isVisible());
    // The chooser refers to local variables of this test and must not outlive them.
    mToolbar->mMenuChooser = {};
}

TEST_F(ShippedToolbarTest, WhatTheShippedExportWritesTheShippedImportDialogLists)
{
    Kestavo::TestSupport::TempFolder disk;
    std::vector<JuceKestavoLib::DeclarativeUI::FileChooserRequest> requests;
    // A dialog that answers the name the user typed, as JUCE's own browser does.
    mToolbar->SetFileChooserRunner(
        [&](const JuceKestavoLib::DeclarativeUI::FileChooserRequest& request)
        {
            requests.push_back(request);
            // One runner answers both dialogs and tells them apart by the save flag: the export
            // gets a file name, while the import gets an empty list, which stands for a cancelled
            // dialog. The import is run only to capture its request.
            if ((request.flags & juce::FileBrowserComponent::saveMode) != 0)
                return juce::Array<juce::File>{
                    juce::File(juce::String::fromUTF8((disk.Path() / "My strings").c_str()))};
            return juce::Array<juce::File>();
        });
    mToolbar->ExportPreset();
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(disk.Path()))
        written.push_back(entry.path());
    // Exactly one file must have been written, which also makes front() below valid.
    ASSERT_EQ(written.size(), 1u);
    // The dialog answered "My strings" without an extension, so the ".vtp" here must have been
    // added by the export.
    EXPECT_EQ(written.front().filename(), "My strings.vtp") << "the bundle has its extension";

    mToolbar->ImportFromDialog(Browser()->mImportWildcard);
    ASSERT_EQ(requests.size(), 2u);
    // The filter text of the last request, the import, is put into JUCE's own filter class, so the
    // match is decided by the same rules a JUCE file browser uses.
    const juce::WildcardFileFilter filter(requests.back().filter, "*", "import");
    EXPECT_TRUE(filter.isFileSuitable(juce::File(juce::String::fromUTF8(written.front().c_str()))))
        << requests.back().filter;
    // The filter looks at names only, so these files need not exist on the disk.
    for (const char* kind : {"Live.kplst", "bundle.zip"})
        EXPECT_TRUE(
            filter.isFileSuitable(juce::File(juce::String::fromUTF8((disk.Path() / kind).c_str()))))
            << kind;
    EXPECT_FALSE(filter.isFileSuitable(
        juce::File(juce::String::fromUTF8((disk.Path() / "notes.txt").c_str()))));
}

TEST_F(ShippedToolbarTest, ABundleThatNamesTheFactoryBankIsImportedIntoTheUserBankUser)
{
    // A user's preset made from a factory one, its bank the factory bank's name, bundled by the
    // preset tool.
    Kestavo::TestSupport::TempFolder disk;
    const std::string cathedral =
        std::string(VELTRANE_BUNDLE_DIR) +
        "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Cathedral";
    const fs::path sneaky = disk.Path() / "imp" / "Factory" / "Sneaky";
    fs::create_directories(sneaky.parent_path());
    // The tool runs as a separate program with its arguments in one string; the paths are put in
    // single quotes so that blanks in them, as in the bank folder's name, do not split them.
    const auto tool = [](const std::string& arguments)
    { return Kestavo::TestSupport::RunTool(VELTRANE_PRESET_TOOL, arguments); };
    ASSERT_EQ(tool("write '" + sneaky.string() + "' --from '" + cathedral +
                   "' @pack=Factory @isFactory=0")
                  .mStatus,
              0);
    const fs::path bundle = disk.Path() / "factory-bank.zip";
    ASSERT_EQ(tool("bundle '" + bundle.string() + "' '" + sneaky.string() + "'").mStatus, 0);

    // Import... from the settings menu, the dialog answering the bundle.
    mToolbar->SetFileChooserRunner(
        [&](const JuceKestavoLib::DeclarativeUI::FileChooserRequest&) {
            return juce::Array<juce::File>{
                juce::File(JuceKestavoLib::ToJuceString(bundle.string()))};
        });
    // This chooser looks at the top level of the menu only, where "Import..." is, and returns 0
    // when the entry is not there.
    mToolbar->mMenuChooser = [](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == "Import...")
                return it.getItem().itemID;
        return 0;
    };
    Click(Named(BrowserToolbarPreset::kSettingsButton));
    mToolbar->mMenuChooser = {};

    // Under this folder each bank is a folder of its own, so the import is expected at
    // User/User/Sneaky, the second "User" being the bank.
    const fs::path user = Manager().GetPresetsRoot() / "Veltrane V2" / "User";
    EXPECT_TRUE(fs::is_regular_file(user / "User" / "Sneaky")) << mCapture.Dump();
    // The bank name from the bundle must not turn up as a folder beside the user's banks, nor, as
    // checked next, in the browser's list of them.
    EXPECT_FALSE(fs::exists(user / "Factory"));
    const std::vector<std::string> userBanks = Browser()->GetPackNamesByFactory(1);
    EXPECT_EQ(std::find(userBanks.begin(), userBanks.end(), "Factory"), userBanks.end());
    EXPECT_NE(std::find(userBanks.begin(), userBanks.end(), "User"), userBanks.end());
    for (const PresetResultRow& row : Rows())
        if (row.id.name == "Sneaky")
        {
            EXPECT_FALSE(row.id.isFactory);
            EXPECT_EQ(row.id.pack, "User");
        }
    EXPECT_NE(mCapture.Dump().find("Factory is a reserved bank name, the presets go to the bank "
                                   "User"),
              std::string::npos);
    // The whole bank folder is removed, not just the imported preset.
    fs::remove_all(user / "User");
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
// The fixture is in the unnamed namespace above, which stays visible in the rest of this source
// file, so tests in the reopened namespace can use it.
TEST_F(ShippedToolbarTest, TheNks2ViewerEntryWritesThePagesAndShowsTheirMenu)
{
    // The developer mode file, and a desktop of the test's own through the XDG user folders.
    const fs::path mode = mData.Path() / "Kestavo" / "nks2mode.txt";
    // An ofstream does not create missing folders, so they must exist before the file is opened.
    fs::create_directories(mode.parent_path());
    // The temporary stream creates an empty file and closes it at once, so the mode can depend on
    // nothing but the file being there.
    std::ofstream{mode};
    const fs::path desktop = mData.Path() / "Desk";
    fs::create_directories(desktop);
    // The stream is a temporary as well: it is flushed and closed at the end of this statement,
    // before the click makes anything look up the desktop folder.
    std::ofstream(mData.Path() / "user-dirs.dirs")
        << "XDG_DESKTOP_DIR=\"" << desktop.string() << "\"\n";
    std::optional<std::string> savedConfig;
    if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
    {
        savedConfig = previous;
    }
    ::setenv("XDG_CONFIG_HOME", mData.Path().c_str(), 1);

    bool offered = false;
    // The walk goes through submenus too and compares the whole text, including the blank at the
    // end of the entry's name.
    mToolbar->mMenuChooser = [&offered](const juce::PopupMenu& menu)
    {
        int chosen = 0;
        const std::function<void(const juce::PopupMenu&)> walk = [&](const juce::PopupMenu& level)
        {
            for (juce::PopupMenu::MenuItemIterator it(level); it.next();)
            {
                const auto& item = it.getItem();
                if (item.subMenu != nullptr)
                    walk(*item.subMenu);
                else if (item.text == "NKS2 Viewer ")
                {
                    offered = true;
                    chosen = item.itemID;
                }
            }
        };
        walk(menu);
        return chosen;
    };
    std::vector<std::string> shown;
    // The viewer's own menu is a second one with a chooser of its own. It records the entries and
    // returns 0, so nothing in it is chosen.
    mController->SetNksMenuChooser(
        [&shown](const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                shown.push_back(it.getItem().text.toStdString());
            return 0;
        });
    // This one click runs the whole chain: the settings menu, the viewer entry, the written file
    // and the second menu. The changed environment is therefore needed only up to here.
    Click(Named(BrowserToolbarPreset::kSettingsButton));
    mToolbar->mMenuChooser = {};
    mController->SetNksMenuChooser({});
    // Choosers, environment and mode file are put back before the first assertion, so a failed
    // check cannot leave them changed for later tests.
    if (savedConfig.has_value())
        ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    fs::remove(mode, ignored);

    EXPECT_TRUE(offered);
    // front() on an empty vector is undefined, so an empty menu has to end the test here.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Performance");
    std::ifstream file(desktop / "Veltrane V2_NKS2.txt");
    std::string first;
    // If the file is not there, getline leaves the text empty and the comparison below fails.
    std::getline(file, first);
    EXPECT_EQ(first, "# PERFORMANCE");
}

TEST_F(ShippedToolbarTest, TheTutorialEditorModeOffersTheEditorWindowThatEditsTheShippedTour)
{
    const fs::path mode = mData.Path() / "Kestavo" / "tutoeditormode.txt";
    fs::create_directories(mode.parent_path());
    std::ofstream{mode};
    bool offered = false;
    mToolbar->mMenuChooser = [&offered](const juce::PopupMenu& menu)
    {
        // With true as its second argument the iterator goes into submenus by itself, so no
        // recursive walk is needed here.
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().text == "Open Tuto Editor Window ")
            {
                offered = true;
                return it.getItem().itemID;
            }
        return 0;
    };
    Click(Named(BrowserToolbarPreset::kSettingsButton));
    mToolbar->mMenuChooser = {};
    ASSERT_TRUE(offered);
    // The toolbar owns the window and the test only borrows it; the assertion below also catches a
    // window of another class.
    auto* window = dynamic_cast<JuceKestavoLib::TutoEditor::TutoEditorWindow*>(
        mToolbar->mTutorialEditorWindow.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    JucedUIBuilder& builder = mController->GetUIBuilder(0);
    JuceKestavoLib::TutoEditor::TutoEditorController& editor = window->GetController();
    EXPECT_EQ(builder.GetTutoEditorListener(), &editor);
    EXPECT_NE(editor.GetZoneSelection(), nullptr) << "the tour's zone editor over the panel";
    ASSERT_NE(editor.GetTutoAction(), nullptr);
    const std::vector<std::string> names = editor.GetTutoAction()->GetTutoNames();
    // The first name is compared with the editor's title further down, so the list must not be
    // empty.
    ASSERT_FALSE(names.empty());

    // "Load" > the first tutorial of the tour: its steps in the list, the first one's editor.
    JuceKestavoLib::TutoEditor::ContentWindow& content = window->GetContent();
    JuceKestavoLib::TutoEditor::TutoEditorToolbar& toolbar = content.GetToolbar();
    // The answer is fixed whatever the menu holds: the id that loads the first tutorial.
    toolbar.SetMenuChooser([](const juce::PopupMenu&)
                           { return JuceKestavoLib::TutoEditor::TutoEditorToolbar::kLoadFirst; });
    Click(toolbar.GetMenuButton());
    EXPECT_EQ(toolbar.GetTitleLabel().getText().toStdString(), names.front());
    EXPECT_TRUE(toolbar.GetSaveButton().isVisible());
    ASSERT_FALSE(editor.GetSteps().empty());
    // The list must show one item for each step of the loaded tutorial.
    EXPECT_EQ(content.GetItems().size(), editor.GetSteps().size());
    JuceKestavoLib::TutoEditor::TutoStepEditor& step = content.GetStepEditor();
    EXPECT_TRUE(step.isShowing());
    EXPECT_EQ(step.GetTitleLabel().getText().toStdString(), "Step 1 title ");
    EXPECT_EQ(step.GetRows().size(), editor.GetCurrentStepController()->mTexts.size());

    // Closing must make the toolbar give up the window. The window pointer and the references
    // taken from it, such as the editor, content and step, may not be used after this line, so the
    // checks below go through the toolbar and the builder.
    window->closeButtonPressed();
    EXPECT_EQ(mToolbar->mTutorialEditorWindow, nullptr);
    EXPECT_EQ(builder.GetTutoEditorListener(), nullptr);
    std::error_code ignored;
    fs::remove(mode, ignored);
}
} // namespace Kestavo::ZuzevuvEda
