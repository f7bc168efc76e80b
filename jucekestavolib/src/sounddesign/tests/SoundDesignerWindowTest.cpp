// The "Sound Design Manager" window on the suite's Xvfb: opened through the preset toolbar with
// the window factory installed, its layout, tabs and toolbar, the bank box filled from a real
// catalogue, the information bar's pixels (createComponentSnapshot), and closing it while its
// task waits for the message thread.
#include "sounddesign/SoundDesignerWindow.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "SoundDesignTestSupport.h"
#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/ComboBoxSoundDesigner.h"
#include "sounddesign/ContentWindow.h"
#include "sounddesign/SDLookAndFeel.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/Tab.h"
#include "sounddesign/ToolbarSoundDesigner.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::ToolbarToolWindow;
using JuceKestavoLib::SoundDesignManager::BottomInfoBar;
using JuceKestavoLib::SoundDesignManager::ComboBoxSoundDesigner;
using JuceKestavoLib::SoundDesignManager::SDLookAndFeel;
using JuceKestavoLib::SoundDesignManager::SoundDesignerWindow;
using JuceKestavoLib::SoundDesignManager::Tab;
using JuceKestavoLib::SoundDesignManager::ToolbarSoundDesigner;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;

/** 0xRRGGBB of a snapshot pixel. */
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2)
{
    // Compares the three low bytes one channel at a time, so the alpha byte is ignored and a large
    // error in one channel can't be averaged away by the others. 0x27272D against 0x28262D passes,
    // as the differences are 1, 1 and 0, while 0x27272D against 0x2B272D fails on its red
    // difference of 4.
    for (int shift = 0; shift < 24; shift += 8)
    {
        // The bytes become int before the subtraction: an unsigned difference would wrap round
        // when the second colour is the brighter one.
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

// Builds a single click, not a drag, at (5, 5), for passing straight to a component's mouseDown().
// No pointer moves on the display. The event refers to the component as both its target and its
// originator, so the component must outlive it.
juce::MouseEvent PressOn(juce::Component& component)
{
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            at, juce::Time::getCurrentTime(), 1, false);
}

/** The banks of the bank box: "Alpha", "Zeta", "beta", and a preset without a bank name. */
std::vector<TestSupport::FixturePreset> BoxLibrary()
{
    std::vector<TestSupport::FixturePreset> presets(3);
    presets[0].mName = "Soft Pad";
    presets[0].mBank = "Alpha";
    // The lower-case "beta" beside "Zeta" makes the sort order visible: by bytes 'Z' (0x5A)
    // precedes 'b' (0x62), while an order that ignores case would put beta second.
    presets[1].mName = "Cold Lead";
    presets[1].mBank = "Zeta";
    presets[2].mName = "Low Bass";
    presets[2].mBank = "beta";
    return presets;
}

// Holds a preset library and the toolbar that owns the window. The window works on the library's
// manager, so the library is declared first and destroyed last.
class SoundDesignerWindowTest : public ::testing::Test
{
protected:
    SoundDesignerWindowTest()
    {
        JuceKestavoLib::DeclarativeUI::CreatorCatalogue catalogue;
        JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
        EXPECT_EQ(catalogue.GetCount(), 0u) << "no GUI XML tag";
        // The preset is written and indexed under a real bank name, and only then is the pack
        // renamed to the empty string. This leaves a catalogue row with an empty bank, for which
        // the bank box is expected to have no entry.
        mLibrary.mLibrary.WriteBankPreset("User", "Nameless", "Nameless", false);
        mLibrary.mBrowser->AddOrUpdatePresetFromFile(
            TestSupport::PresetsRootBuilder::MakePreset("Nameless", "Nameless", false).id,
            mLibrary.mCatalogue.PresetPath("Veltrane V2/User/Nameless/Nameless"), 0, true);
        mLibrary.RenamePack("Nameless", "");
    }

    ~SoundDesignerWindowTest() override
    {
        // The toolbar goes first and takes an open window with it, while the library is still
        // there. The factory is static, so leaving it set would carry it over into tests that run
        // later in the same process.
        mToolbar.reset();
        BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    }

    /** The window the toolbar opens, as its menu entry does. */
    SoundDesignerWindow& Open(bool standalone = false)
    {
        // The helper gets the owning pointer itself and may replace what it holds. No test uses
        // the reference from one Open() after calling it again, and new tests should keep to that.
        return OpenThroughToolbar(mToolbar, &mLibrary.mManager, standalone);
    }

    /** The window's content at 720 x 864, as a 1920 x 1040 display gives it. */
    SoundDesignerWindow& OpenLaidOut()
    {
        // The suite's screen gives a smaller window, so the content is sized by hand. The
        // rectangles and pixel positions in the tests that call this rest on 720 x 864.
        SoundDesignerWindow& window = Open();
        window.GetContent()->setSize(720, 864);
        return window;
    }

    SoundDesignLibrary mLibrary{BoxLibrary()};
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
};

TEST_F(SoundDesignerWindowTest, TheToolbarOpensTheWindowAtItsPlaceOnTopUnlessKeptBehind)
{
    const juce::Rectangle<int> area =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Stops the test on another screen size, since the expected bounds follow from this one: the
    // window is centred, with (1280 - 480) / 2 = 400 and (1024 - 896) / 2 = 64.
    ASSERT_EQ(area, juce::Rectangle<int>(0, 0, 1280, 1024)) << "the suite's screen";
    SoundDesignerWindow& window = Open();
    EXPECT_EQ(window.getName(), "Sound Design Manager");
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(400, 64, 480, 896));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isOnDesktop());
    EXPECT_TRUE(window.isAlwaysOnTop());
    EXPECT_TRUE(window.isResizable());
    EXPECT_EQ(window.getBackgroundColour(), juce::Colour(0xFFF0F0F0));
    ASSERT_NE(window.GetController(), nullptr);
    EXPECT_EQ(window.GetController()->GetInfoBar(), window.GetInfoBar());
    EXPECT_EQ(window.getContentComponent(), window.GetContent());

    SoundDesignerWindow& behind = Open(true);
    EXPECT_TRUE(behind.IsKeptBehind());
    EXPECT_FALSE(behind.isAlwaysOnTop());

    // Its close button: the toolbar deletes it.
    juce::Component::SafePointer<juce::Component> watched(&behind);
    // From here on `behind` refers to a deleted window. The SafePointer turns null when its
    // component is destroyed, so it can be asked in its place, along with the toolbar's own
    // pointer.
    behind.closeButtonPressed();
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(mToolbar->mSoundDesignWindow, nullptr);

    // Without the factory the toolbar keeps its plain window.
    BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    // The same toolbar opens again, which shows that the factory is looked up at each opening and
    // not kept from an earlier one.
    mToolbar->OpenSoundDesignWindow();
    ASSERT_NE(mToolbar->mSoundDesignWindow, nullptr);
    // The plain window bears the same title, so only the cast can tell the two kinds apart.
    EXPECT_EQ(dynamic_cast<SoundDesignerWindow*>(mToolbar->mSoundDesignWindow.get()), nullptr);
    EXPECT_EQ(mToolbar->mSoundDesignWindow->getName(), "Sound Design Manager");
}

TEST_F(SoundDesignerWindowTest, TheContentStacksToolbarTabsAndBar)
{
    SoundDesignerWindow& window = OpenLaidOut();
    // The three strips fill the height without a gap: 27 + 801 = 828, where the bar starts, and
    // 828 + 36 = 864.
    EXPECT_EQ(window.GetToolbar()->getBounds(), juce::Rectangle<int>(0, 0, 720, 27));
    EXPECT_EQ(window.GetTabs()->getBounds(), juce::Rectangle<int>(0, 27, 720, 801));
    EXPECT_EQ(window.GetInfoBar()->getBounds(), juce::Rectangle<int>(0, 828, 720, 36));
    ToolbarSoundDesigner& toolbar = *window.GetToolbar();
    // The bank box and the button share the width equally, 720 / 2 = 360 each.
    EXPECT_EQ(toolbar.GetBankBox().getBounds(), juce::Rectangle<int>(0, 0, 360, 27));
    EXPECT_EQ(toolbar.GetRefreshButton().getBounds(), juce::Rectangle<int>(360, 0, 360, 27));
    EXPECT_EQ(window.GetTabs()->getTabBarDepth(), 40);
    EXPECT_EQ(window.GetTabs()->getOrientation(), juce::TabbedButtonBar::TabsAtLeft);

    // The snapshot is rendered from the component and not read back from the screen, so windows
    // lying over it don't matter. The point (300, 400) is right of the 40 pixels of tab buttons
    // and between the toolbar and the bar, so it shows the page's background.
    const juce::Image picture = window.GetContent()->createComponentSnapshot({0, 0, 720, 864});
    EXPECT_TRUE(Near(Rgb(picture, 300, 400), 0x27272D)) << std::hex << Rgb(picture, 300, 400);
}

TEST_F(SoundDesignerWindowTest, ThreeTabsOrValidationAloneAndTheRefreshButtonFollows)
{
    SoundDesignerWindow& window = OpenLaidOut();
    Tab& tabs = *window.GetTabs();
    // An assertion and not an expectation, as the tab indices used below mean something only in
    // this order.
    ASSERT_EQ(tabs.getTabNames(), juce::StringArray({"Validation", "Utilities", "Export"}));
    juce::TextButton& refresh = window.GetToolbar()->GetRefreshButton();
    EXPECT_EQ(refresh.getButtonText(), "Validate/Refresh") << "from the start";
    EXPECT_TRUE(refresh.isVisible());
    Controller& controller = *window.GetController();
    EXPECT_EQ(controller.GetCurrentTab(), Controller::kValidationTab);

    // Leaves the Validation tab, visits both others and comes back. The return is needed to show
    // that the button reappears, and it leaves Validation as the current tab for the check after
    // the loop.
    const struct
    {
        int mIndex;
        std::int32_t mTab;
        bool mShown;
    } steps[] = {{1, Controller::kUtilitiesTab, false},
                 {2, Controller::kExportTab, false},
                 {0, Controller::kValidationTab, true}};

    for (const auto& step : steps)
    {
        tabs.setCurrentTabIndex(step.mIndex);
        EXPECT_EQ(controller.GetCurrentTab(), step.mTab);
        EXPECT_EQ(refresh.isVisible(), step.mShown);
        EXPECT_EQ(refresh.getButtonText(), "Validate/Refresh");
    }
    // A tab of another name changes nothing.
    tabs.currentTabChanged(5, "Elsewhere");
    EXPECT_EQ(controller.GetCurrentTab(), Controller::kValidationTab);

    // The flags are changed before the second Open(), and the tabs are then read from the window
    // which that call returns.
    mLibrary.mManager.mSoundDesign = false;
    mLibrary.mManager.mValidator = true;
    SoundDesignerWindow& validator = Open();
    EXPECT_EQ(validator.GetTabs()->getTabNames(), juce::StringArray({"Validation"}));
}

TEST_F(SoundDesignerWindowTest, ThePressFillsTheBankBoxFromTheCatalogue)
{
    SoundDesignerWindow& window = OpenLaidOut();
    ComboBoxSoundDesigner& box = window.GetToolbar()->GetBankBox();
    EXPECT_EQ(box.getTextWhenNothingSelected(), "Select Bank");
    // The press itself fills the box, so no Refill() is needed before the menu is read.
    box.mouseDown(PressOn(box));
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return box.isPopupActive(); }));
    std::vector<std::pair<std::string, int>> items;
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        // A separator has no text of its own, so it's entered as "---" to make its place in the
        // order comparable.
        items.emplace_back(item.isSeparator ? "---" : item.text.toStdString(), item.itemID);
    }
    // The ids run on across the separator, from 4 to 5, and the bank without a name has no row. Id
    // 0 can't stand for a choice, because JUCE uses it for "nothing selected".
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"Alpha", 2},
                                                               {"Zeta", 3},
                                                               {"beta", 4},
                                                               {"---", 0},
                                                               {"Full Result List", 5},
                                                               {"From Selection", 6}}));

    // Choosing one selects it; the next press discards the shown choice, the controller's stays.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return !box.isPopupActive(); }));
    // On the Utilities tab a choice only selects the bank. On the Validation tab it would also
    // start a background task.
    window.GetTabs()->setCurrentTabIndex(1);
    // With the synchronous notification the controller has been told by the time the call returns,
    // so its selection can be read on the next line.
    box.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(window.GetController()->GetSelectedPack(), "Alpha");
    box.mouseDown(PressOn(box));
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return box.isPopupActive(); }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return !box.isPopupActive(); }));
    // The second menu was dismissed without a choice, so the box is left at id 0 while the
    // controller still holds "Alpha".
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_TRUE(box.getText().isEmpty()) << "\"Select Bank\" shows";
    EXPECT_EQ(window.GetController()->GetSelectedPack(), "Alpha");
}

TEST_F(SoundDesignerWindowTest, PackNamesOfAnyBytesAreShownAndChosenByTheirBytes)
{
    // Five bytes: three letters, then 0xFF and 0xFE, which can't occur in valid UTF-8.
    const std::string broken("Bad\xff\xfe", 5);
    const std::string long10k(10 * 1024, 'L');
    int n = 0;
    // The rows get paths made from a running number, "Odd 0" to "Odd 2", so neither the slash, the
    // broken bytes nor the 10240 characters of a pack name end up in a path.
    for (const std::string& name : {broken, long10k, std::string("Left/Right")})
    {
        const std::string preset = "Odd " + std::to_string(n++);
        mLibrary.AddRow("Veltrane V2/User/Odd/" + preset,
                        TestSupport::PresetsRootBuilder::MakePreset(preset, name, false).id);
    }
    SoundDesignerWindow& window = OpenLaidOut();
    window.GetTabs()->setCurrentTabIndex(1);
    ComboBoxSoundDesigner& box = window.GetToolbar()->GetBankBox();
    // Fills the box directly, without a press and its popup menu.
    box.Refill();
    // Ids are looked up by the shown text, so the test doesn't depend on where these odd names
    // sort among the library's other banks.
    std::map<std::string, int> ids;
    for (int i = 0; i < box.getNumItems(); ++i)
        ids[box.getItemText(i).toStdString()] = box.getItemId(i);
    // Shown as valid text (a broken sequence as U+FFFD), the long name cut.
    ASSERT_EQ(ids.count("Bad\xef\xbf\xbd\xef\xbf\xbd"), 1u);
    ASSERT_EQ(ids.count(std::string(ComboBoxSoundDesigner::kMaxShownCharacters, 'L') + "..."), 1u);
    ASSERT_EQ(ids.count("Left/Right"), 1u);

    Controller& controller = *window.GetController();
    box.setSelectedId(ids["Bad\xef\xbf\xbd\xef\xbf\xbd"], juce::sendNotificationSync);
    EXPECT_EQ(controller.GetSelectedPack(), broken) << "the catalogue's bytes, not the shown text";
    // The status message carries the raw bytes as well; they turn into valid text only when the
    // bar shows them.
    EXPECT_EQ(controller.GetStatus().mMessage, "Selected Pack " + broken);
    box.setSelectedId(ids[std::string(ComboBoxSoundDesigner::kMaxShownCharacters, 'L') + "..."],
                      juce::sendNotificationSync);
    // The shown text was cut, yet the full 10240-byte name is selected, so the choice can't have
    // been made from the item's text.
    EXPECT_EQ(controller.GetSelectedPack(), long10k);
    EXPECT_EQ(controller.GetStatus().mKind, Controller::kSuccess);
    // The bar shows such a status at its tick.
    BottomInfoBar& bar = *window.GetInfoBar();
    bar.SetStatus(Controller::kSuccess, "Selected Pack " + broken);
    EXPECT_EQ(bar.GetLabel().getText().toStdString(), "Selected Pack Bad\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(SoundDesignerWindowTest, ABankChosenOnTheUtilitiesTabIsSelectedButNotValidated)
{
    SoundDesignerWindow& window = OpenLaidOut();
    Controller& controller = *window.GetController();
    ComboBoxSoundDesigner& box = window.GetToolbar()->GetBankBox();
    window.GetTabs()->setCurrentTabIndex(1);
    box.Refill();
    // Ids start at 2 with "Alpha", so 3 is "Zeta".
    box.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(controller.GetSelectedPack(), "Zeta");
    EXPECT_EQ(controller.GetStatus().mMessage, "Selected Pack Zeta");
    EXPECT_EQ(controller.GetTaskState(), Controller::kIdle) << "no validation started";
    window.GetToolbar()->GetRefreshButton().triggerClick();
    // triggerClick() only posts the click. The condition is never true, so this just lets messages
    // run for a short while; without it the next check would pass before the click had arrived.
    SoundDesignLibrary::WaitFor([] { return false; }, 50);
    EXPECT_EQ(controller.GetTaskState(), Controller::kIdle);

    // On the Validation tab the same choice validates in the background.
    window.GetTabs()->setCurrentTabIndex(0);
    box.Refill();
    box.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(controller.GetSelectedPack(), "Alpha");
    // The synchronous notification has already started the task when setSelectedId() returns.
    EXPECT_NE(controller.GetTaskState(), Controller::kIdle);
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return controller.GetTaskState() == Controller::kIdle; }));
    EXPECT_EQ(controller.GetStatus().mMessage, "Alpha is not valid") << "its designer is unknown";
    // Progress tells how far the run got and not how it turned out: it ends at 1.0 although the
    // pack is not valid.
    EXPECT_EQ(controller.GetProgress(), 1.0);
}

TEST_F(SoundDesignerWindowTest, TheBarFlashesTheKindsColourShowsProgressAndHelp)
{
    SoundDesignerWindow& window = OpenLaidOut();
    Controller& controller = *window.GetController();
    BottomInfoBar& bar = *window.GetInfoBar();
    // Renders the bar anew on each call, so a colour read through it is that of the moment.
    const auto shot = [&] { return bar.createComponentSnapshot(bar.getLocalBounds()); };
    EXPECT_EQ(bar.GetLabel().getText(), "Please select a Pack and press Validate");
    EXPECT_FALSE(bar.GetCancelButton().isVisible());

    controller.SetStatus(Controller::kSuccess, "Selected Pack Alpha");
    controller.RefreshInfoBar();
    EXPECT_TRUE(bar.isTimerRunning());
    EXPECT_TRUE(bar.GetCancelButton().isVisible()) << "until the next tick";
    // Ticks are made by hand and the message loop doesn't run in between, so the real timer adds
    // none and the count below is exact.
    bar.timerCallback();
    EXPECT_FALSE(bar.GetCancelButton().isVisible());
    EXPECT_EQ(bar.GetLabel().getText(), "Selected Pack Alpha");
    // With the Cancel button hidden the label takes the whole width; with it shown the label has
    // 540 pixels.
    EXPECT_EQ(bar.GetLabel().getBounds(), juce::Rectangle<int>(0, 0, 720, 36));
    EXPECT_TRUE(Near(Rgb(shot(), 2, 2), 0x008000)) << std::hex << Rgb(shot(), 2, 2);
    // One tick has been made above and the loop adds 98, for tick 1 to 98, which makes 99. The
    // single call after it is the hundredth, which stops the timer and returns the background to
    // black.
    for (int tick = 1; tick < 99; ++tick)
        bar.timerCallback();
    EXPECT_TRUE(bar.isTimerRunning()) << "99 ticks";
    bar.timerCallback();
    EXPECT_FALSE(bar.isTimerRunning()) << "100 ticks";
    EXPECT_EQ(Rgb(shot(), 2, 2), 0x000000u);

    // A kind outside the table changes neither the text nor the colour.
    bar.SetStatus(7, "Other");
    EXPECT_EQ(bar.GetLabel().getText(), "Selected Pack Alpha");
    // The stored status colour outlives the flash: it's still green here although the bar is
    // already drawn black.
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFF008000));

    // An issue group's help: goldenrod until it goes, then the status again.
    bar.ShowHelp("[HELP] Remove characteristics not authorized.");
    EXPECT_TRUE(Near(Rgb(shot(), 2, 2), 0xDAA520)) << std::hex << Rgb(shot(), 2, 2);
    EXPECT_EQ(bar.GetLabel().getText(), "[HELP] Remove characteristics not authorized.");
    bar.HideHelp();
    EXPECT_EQ(bar.GetLabel().getText(), "Selected Pack Alpha");
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFF008000));

    // A running task at half way: 270 of the 720 pixels from the left, over black.
    std::atomic<bool> release{false};
    // The task blocks until this test sets `release` further down, so it has to run on another
    // thread; run in place, it would never return. The flag is atomic because the two threads
    // share it.
    controller.RunTask(
        [&]
        {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        true);
    // The progress is drawn over the label's 540 pixels, beside the 180 of the button. Half of 540
    // is 270, so the filled part covers columns 0 to 269 and black runs from 270 to 539.
    controller.SetProgress(0.5);
    EXPECT_EQ(bar.GetCancelButton().getBounds(), juce::Rectangle<int>(540, 0, 180, 36));
    EXPECT_EQ(bar.GetLabel().getBounds(), juce::Rectangle<int>(0, 0, 540, 36));
    const juce::Image running = shot();
    EXPECT_EQ(Rgb(running, 0, 2), 0x03BCFAu);
    EXPECT_EQ(Rgb(running, 269, 2), 0x03BCFAu);
    EXPECT_EQ(Rgb(running, 270, 2), 0x000000u);
    EXPECT_EQ(Rgb(running, 539, 2), 0x000000u);
    release = true;
    // The task refers to the local `release`, so it must be over before the test leaves this
    // scope.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return controller.GetTaskState() == Controller::kIdle; }));
}

TEST_F(SoundDesignerWindowTest, BackgroundObserversAreToldAtTheBarsTickAfterTheTask)
{
    SoundDesignerWindow& window = OpenLaidOut();
    Controller& controller = *window.GetController();
    // Both observers write to one log, so it also records the order in which they're told: that of
    // their AddObserver() calls.
    std::vector<std::string> log;
    RecordingObserver first("first", log);
    RecordingObserver second("second", log);
    controller.AddObserver(&first);
    controller.AddObserver(&second);
    std::atomic<bool> returned{false};
    // A plain bool is enough: it's written in the observer's callback, which the checks below
    // expect on the message thread, and read there too. `returned` is set by the task's thread and
    // so is atomic.
    bool returnedWhenTold = false;
    // Samples the flag at the moment of telling. Reading it after the wait would prove nothing, as
    // the task is over by then in either case.
    first.mWhenTold = [&] { returnedWhenTold = returned.load(); };
    window.GetTabs()->setCurrentTabIndex(2);
    controller.RunTask([&] { returned = true; }, true);
    // The wait runs the message loop, which the bar's timer needs to tick and thus to tell the
    // observers.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return controller.GetTaskState() == Controller::kIdle; }));
    EXPECT_EQ(log, (Texts{"first finished 2", "second finished 2"}));
    EXPECT_TRUE(first.mOnMessageThread);
    EXPECT_TRUE(second.mOnMessageThread);
    EXPECT_TRUE(returnedWhenTold);
}

TEST_F(SoundDesignerWindowTest, CancelStopsTheRunningTask)
{
    SoundDesignerWindow& window = OpenLaidOut();
    Controller& controller = *window.GetController();
    std::atomic<bool> sawStop{false};
    // Stopping is cooperative: nothing interrupts the task, it ends because it keeps asking
    // IsStopRequested(). Without the click below this loop would not end.
    controller.RunTask(
        [&]
        {
            while (!controller.IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        },
        true);
    juce::TextButton& cancel = window.GetInfoBar()->GetCancelButton();
    ASSERT_TRUE(cancel.isVisible());
    cancel.triggerClick();
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return controller.GetTaskState() == Controller::kIdle; }));
    // Shows that the task itself saw the request and left its loop, and not merely that the state
    // went back to idle.
    EXPECT_TRUE(sawStop.load());
}

TEST_F(SoundDesignerWindowTest, ClosingTheWindowWhileItsTaskWaitsToSaveReturns)
{
    SoundDesignerWindow& window = OpenLaidOut();
    // Taken as a pointer and copied into the task. It's not used here after the close, when the
    // window and its controller are gone.
    Controller* controller = window.GetController();
    std::atomic<bool> entered{false};
    JuceKestavoLib::PresetSaveResult saved;
    // Starts as true, so a false at the end can only come from the result that the save handed
    // back.
    saved.ok = true;
    const PresetData preset = TestSupport::PresetsRootBuilder::MakePreset("Late", "Alpha", false);
    controller->RunTask(
        [&entered, &saved, &preset, controller]
        {
            entered = true;
            saved = controller->SavePresetOnMessageThread(preset);
        },
        true);
    // The message loop does not run here: the task waits for the lock while the window closes.
    ASSERT_TRUE(SoundDesignLibrary::SpinFor([&] { return entered.load(); }));
    // `entered` is set just before the save call, so this pause gives the task time to get from
    // there into its wait for the message thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window.closeButtonPressed();
    EXPECT_EQ(mToolbar->mSoundDesignWindow, nullptr);
    // `saved` is a plain local written by the task's thread. Reading it here, and leaving the
    // scope afterwards, relies on the close having waited for the task to end.
    EXPECT_FALSE(saved.ok) << "nothing saved once the window closed";
    EXPECT_FALSE(fs::exists(mLibrary.mCatalogue.PresetsRoot() / "Veltrane V2/Factory/Alpha/Late"));
}

TEST(SDLookAndFeelTest, TheToggleTriangleTurnsWhenOn)
{
    // This test has no fixture and sets up JUCE itself. The initialiser is declared first so that
    // it's destroyed after the look and feel and the button.
    juce::ScopedJuceInitialiser_GUI gui;
    SDLookAndFeel lookAndFeel;
    EXPECT_EQ(lookAndFeel.GetName(), "SDLookAndFeel");
    EXPECT_FALSE(lookAndFeel.areScrollbarButtonsVisible());
    // An equilateral triangle with a side of 20 has a height of 20 * sqrt(3) / 2 = 17.3205.
    const juce::Rectangle<float> off = SDLookAndFeel::ToggleTriangle(20.0f, false).getBounds();
    EXPECT_NEAR(off.getWidth(), 20.0f, 0.01f);
    EXPECT_NEAR(off.getHeight(), 17.3205f, 0.01f);
    const juce::Rectangle<float> on = SDLookAndFeel::ToggleTriangle(20.0f, true).getBounds();
    // Turned by half a radian about its first corner: taller, narrower.
    EXPECT_NEAR(on.getHeight(), 20.0f * std::sin(0.5f) * 0.5f + 17.3205f * std::cos(0.5f), 0.01f);
    EXPECT_NEAR(on.getRight(), 20.0f * std::cos(0.5f), 0.01f);

    // Drawn: white inside the triangle, nothing outside it.
    juce::ToggleButton toggle;
    toggle.setSize(20, 20);
    toggle.setLookAndFeel(&lookAndFeel);
    const juce::Image picture = toggle.createComponentSnapshot({0, 0, 20, 20});
    // The button is off, so the triangle points down with its tip at (10, 17.32). Row 3 is well
    // inside it at x = 10, while row 19 is below the tip and must stay transparent.
    EXPECT_EQ(picture.getPixelAt(10, 3).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(picture.getPixelAt(10, 19).getAlpha(), 0);
    // JUCE requires that no component still uses a look and feel when it's destroyed. Detaching it
    // here keeps that true whatever the order of the two declarations.
    toggle.setLookAndFeel(nullptr);
}
} // namespace
} // namespace Kestavo::SoundDesignTest
