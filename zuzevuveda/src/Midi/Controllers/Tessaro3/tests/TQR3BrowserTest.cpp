/*
 * Drives the keyboard's browser by three routes: its public methods, its named signals and slots,
 * and hardware events dispatched through the manager. Each test first calls Build, which creates
 * the browser from inline XML and drops what was written meanwhile. Effects are then read from the
 * browser's getters, from the manager's recorded calls in mCalls and from the messages returned by
 * Sent(). Reading with Sent() also empties the host's record, so each check covers the time since
 * the previous one and the statements cannot be reordered freely.
 */
#include "Midi/Controllers/Tessaro3/TQR3Browser.h"

#include "TQR3BrowserTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The keyboard's browser: its states, the accent colour it sends and its soft-connect clearing.

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::SignalOf;
using Testing::SlotOf;

class TQR3BrowserTest : public Testing::TQR3BrowserFixture
{
};

// Build discards the writes made during construction, so the default colour is visible here as the
// remembered last colour, and the update at the end finds nothing new to send.
TEST_F(TQR3BrowserTest, StartsHomeWithTheDefaultColourAlreadySent)
{
    TQR3Browser& browser = Build("<syxcomponent title='Home'/>");
    EXPECT_EQ(browser.GetState(), 0);
    EXPECT_EQ(browser.GetChangingTo(), TQR3Browser::kNoState);
    EXPECT_EQ(browser.GetFilterCategory(), 0);
    EXPECT_EQ(browser.GetControlledPartColour(), 0xFFFFFFFFu);
    EXPECT_EQ(browser.GetKeyboardSettingsColour(), TQR3Browser::kPart1Colour);
    EXPECT_EQ(browser.GetEditPresetColour(), TQR3Browser::kPart1Colour);
    EXPECT_EQ(browser.GetLastGlobalColour(), TQR3Browser::kDefaultColour);
    EXPECT_TRUE(browser.GetPresetPathToRestore().empty());
    EXPECT_EQ(browser.GetSavedPart(), 0);
    EXPECT_EQ(browser.ValidateHighlighted(0), 6);
    // Parts 1 and 2 have their own colours; -1, 0 and 3 all fall back to the default. The literals
    // pin the colour values themselves rather than the names of the constants.
    for (const int32_t part : {-1, 0, 1, 2, 3})
    {
        EXPECT_EQ(browser.GetSlotColour(part), part == 1   ? 0xFFFF792Fu
                                               : part == 2 ? 0xFF2AFF86u
                                                           : 0xFF00BCFAu)
            << part;
    }
    // A first update to the default colour sends nothing.
    browser.OnPresetChanged(Preset("Single", false).id);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TQR3BrowserTest, StatesOutsideTheSixAreLoggedAndKept)
{
    TQR3Browser& browser = Build("");
    TestSupport::LogCapture capture;
    // 6 is the first value past the valid range 0 to 5 and -1 the last one before it. A refused
    // state leaves the browser at 0 and puts the refused number into the log text.
    for (const int64_t state : {6, 7, -1})
    {
        browser.SetState(state, false);
        EXPECT_EQ(browser.GetState(), 0) << state;
        EXPECT_TRUE(capture.Contains("controllers ", LogLevel::Error,
                                     "[TQR3Browser] Trying to set a state that does not exists. " +
                                         std::to_string(state)))
            << capture.Dump();
    }
    // The slot goes through the same range check as the direct call, so a bad number arriving by
    // signal is refused too.
    SlotOf<void(int)>(browser, "ChangeState")(6);
    EXPECT_EQ(browser.GetState(), 0);
}

TEST_F(TQR3BrowserTest, TheHooksEnterTheirStates)
{
    TQR3Browser& browser = Build("");
    std::vector<int> changes;
    // Connected after Build, so the list holds the changes made by this test and none from
    // construction.
    SignalOf<void(int)>(browser, "StateChanged")
        ->connect([&](int state) { changes.push_back(state); });
    std::vector<std::string> texts;
    SignalOf<void(const std::string&)>(browser, "SetTextForAddOrReplaceSlot")
        ->connect([&](const std::string& text) { texts.push_back(text); });

    EXPECT_TRUE(browser.OpenAddOrReplaceSlot("Adding Part 2"));
    browser.OpenRemovePartConfirmation();
    browser.OpenKeyboardSettings();
    browser.OpenEditPreset();
    browser.ReturnHome();
    SlotOf<void()>(browser, "EnterKeyboardSettingsState")();
    SlotOf<void()>(browser, "EnterEditPresetState")();
    // The first five entries come from the public methods, the last two from the slots: 4 and 5
    // appear twice because both routes lead to the same states.
    EXPECT_EQ(changes, (std::vector<int>{2, 3, 4, 5, 0, 4, 5}));
    EXPECT_EQ(texts, std::vector<std::string>{"Adding Part 2"});
    // The same state again changes nothing.
    browser.SetState(5, false);
    // Still seven entries: a request for the current state must not emit StateChanged again.
    EXPECT_EQ(changes.size(), 7u);
}

TEST_F(TQR3BrowserTest, TheRemovalConfirmationTakesTheEncoder)
{
    TQR3Browser& browser = Build("");
    browser.OpenRemovePartConfirmation();
    // Entering a state can itself record manager calls, so the list is emptied to let the check
    // below speak for the encoder events alone.
    mManager.mCalls.clear();
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{4, 0.0f}}));
    // Validate{true} is taken but removes nothing; the removal and the return home wait for
    // Validate{false}. Acting on both would run the removal twice for one push.
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{true}}));
    EXPECT_EQ(browser.GetState(), 3);
    EXPECT_TRUE(mManager.mCalls.empty());
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{false}}));
    EXPECT_EQ(browser.GetState(), 0);
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"remove 2"});

    // At home the encoder is the screens'.
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{4, 0.0f}}));
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::Validate{false}}));
}

TEST_F(TQR3BrowserTest, EditPresetColourGoesOutOnceWhenItsStateIsEntered)
{
    TQR3Browser& browser = Build("");
    mManager.OnPresetChanged(Preset("Single", false), false, true);
    // The choice is stored at home without being sent; entering state 5 is what makes it the
    // global colour.
    SlotOf<void(int)>(browser, "SetEditPresetControl")(1);
    EXPECT_TRUE(Sent().empty()); // home shows the controlled-part colour
    browser.SetState(5, false);
    EXPECT_EQ(Sent(), std::vector<std::string>{ColourMessage(TQR3Browser::kPart2Colour)});
    // Neither entering the same state nor choosing the same control again sends anything, because
    // the resulting colour equals the last one sent.
    browser.SetState(5, false);
    SlotOf<void(int)>(browser, "SetEditPresetControl")(1);
    EXPECT_TRUE(Sent().empty());
    browser.ReturnHome();
    EXPECT_EQ(Sent(), std::vector<std::string>{ColourMessage(TQR3Browser::kDefaultColour)});
    // A literal check of the format, since ColourMessage uses the same formatter as the browser.
    // The bytes agree with channels scaled from 0..255 to 1..127: for 0xFF2AFF86, 0x2A gives 1 +
    // 42 * 126 / 255 = 21 (15), 0xFF gives 127 (7f) and 0x86 gives 67 (43).
    EXPECT_EQ(ColourMessage(TQR3Browser::kPart2Colour), "00 00 15 7f 43 00");

    // Control 0 takes part 1's colour; 2 and the out-of-range -1 both take the default.
    for (const int value : {0, 2, -1})
    {
        SlotOf<void(int)>(browser, "SetEditPresetControl")(value);
        EXPECT_EQ(browser.GetEditPresetColour(),
                  value == 0 ? TQR3Browser::kPart1Colour : TQR3Browser::kDefaultColour)
            << value;
    }
}

TEST_F(TQR3BrowserTest, KeyboardSettingsColourFollowsThePresetsParts)
{
    TQR3Browser& browser = Build("");
    auto settings = SlotOf<void(int)>(browser, "SetKeyboardSettingsSlot");
    // With no multi preset loaded, slot 1 has no part to follow and yields the default colour.
    settings(1);
    EXPECT_EQ(browser.GetKeyboardSettingsColour(), TQR3Browser::kDefaultColour);
    mManager.OnPresetChanged(Preset("Layer", true), false, true);
    // The preset change puts the colour back to part 1's even though slot 1 was chosen before, so
    // the slot has to be set again to reach part 2's.
    EXPECT_EQ(browser.GetKeyboardSettingsColour(), TQR3Browser::kPart1Colour);
    settings(1);
    EXPECT_EQ(browser.GetKeyboardSettingsColour(), TQR3Browser::kPart2Colour);
    // Called only to empty the record, so that the next check sees just what opening the settings
    // sends.
    Sent();
    browser.OpenKeyboardSettings();
    EXPECT_EQ(Sent(), std::vector<std::string>{ColourMessage(TQR3Browser::kPart2Colour)});
    // While the settings are open, a slot change goes out at once instead of waiting for the next
    // state change.
    settings(0);
    EXPECT_EQ(Sent(), std::vector<std::string>{ColourMessage(TQR3Browser::kPart1Colour)});
}

TEST_F(TQR3BrowserTest, FilterCategoriesOutsideTheSixAreLogged)
{
    TQR3Browser& browser = Build("");
    auto category = SlotOf<void(int)>(browser, "SetCurrentFilterCategory");
    TestSupport::LogCapture capture;
    category(7);
    EXPECT_EQ(browser.GetFilterCategory(), 0);
    EXPECT_TRUE(capture.Contains("controllers ", LogLevel::Error,
                                 "[TQR3Browser] Trying to set a filter category that does not "
                                 "exists. 7"))
        << capture.Dump();
    category(5);
    EXPECT_EQ(browser.GetFilterCategory(), 5);
    // A refused category keeps the last good one, here 5, rather than falling back to 0.
    category(-1);
    EXPECT_EQ(browser.GetFilterCategory(), 5);

    // Entering filter browsing opens the category with the restore mark set meanwhile.
    category(2);
    mManager.mCalls.clear();
    SlotOf<void(int)>(browser, "ChangeState")(1);
    // The "restore" suffix is noted at the moment SetBrowsing is called, which proves the mark was
    // already set by then; the line below shows it is taken off again afterwards.
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"browsing 1 restore", "filter 2"}));
    EXPECT_FALSE(mManager.IsRestoringFilterSelection());
    mManager.mCalls.clear();
    browser.ReturnHome();
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"browsing 0"});
}

TEST_F(TQR3BrowserTest, ControlledPartColourAndItsText)
{
    TQR3Browser& browser = Build("");
    std::vector<int> parts;
    std::vector<std::string> colours;
    SignalOf<void(int)>(browser, "ControlledSlotChanged")
        ->connect([&](int part) { parts.push_back(part); });
    SignalOf<void(const std::string&)>(browser, "ControlledSlotColorChanged")
        ->connect([&](const std::string& text) { colours.push_back(text); });

    // A multi preset has to be loaded first: with a single one every part would give the default
    // colour, as the end of this test shows.
    mManager.OnPresetChanged(Preset("Layer", true), false, true);
    Sent();
    parts.clear();
    colours.clear();
    browser.OnControlledSlotChanged(1);
    EXPECT_EQ(Sent(), std::vector<std::string>{ColourMessage(TQR3Browser::kPart1Colour)});
    EXPECT_EQ(parts, std::vector<int>{1});
    EXPECT_EQ(colours, std::vector<std::string>{"ffff792f"});

    browser.OnControlledSlotChanged(2);
    EXPECT_EQ(colours.back(), "ff2aff86");
    browser.OnControlledSlotChanged(0);
    EXPECT_EQ(colours.back(), "ff00bcfa");
    EXPECT_EQ(browser.GetControlledPartColour(), TQR3Browser::kDefaultColour);

    TestSupport::LogCapture capture;
    // Part 2 is selected before the bad part 5, so the check can tell a kept colour from a reset
    // one.
    browser.OnControlledSlotChanged(2);
    browser.OnControlledSlotChanged(5);
    EXPECT_EQ(browser.GetControlledPartColour(), TQR3Browser::kPart2Colour);
    EXPECT_TRUE(
        capture.Contains("controllers ", LogLevel::Error, "[TQR3Browser] Slot does not exist 5"));

    // A highlighted preset: white, and part 0 is told.
    mManager.SetShowingHighlighted(true);
    // Three results part ways here: the colour is white, the signal reports part 0, yet the colour
    // text is still that of part 1.
    browser.OnControlledSlotChanged(1);
    EXPECT_EQ(browser.GetControlledPartColour(), 0xFFFFFFFFu);
    EXPECT_EQ(parts.back(), 0);
    EXPECT_EQ(colours.back(), "ffff792f");

    // The browser choosing a part's preset: that part's colour.
    mHost.mPartTarget = 2;
    // The highlight is still on, so this also shows that the browser's part target outranks it.
    // The colour is that of target part 2 while the signal reports part 1, the one passed in.
    browser.OnControlledSlotChanged(1);
    EXPECT_EQ(browser.GetControlledPartColour(), TQR3Browser::kPart2Colour);
    EXPECT_EQ(parts.back(), 1);

    // A single preset: the default colour whatever the part.
    mHost.mPartTarget = 0;
    // The part target and the highlight are both switched off first; otherwise one of them could
    // decide the colour instead of the single preset.
    mManager.SetShowingHighlighted(false);
    mManager.OnPresetChanged(Preset("Single", false), false, true);
    browser.OnControlledSlotChanged(1);
    EXPECT_EQ(browser.GetControlledPartColour(), TQR3Browser::kDefaultColour);
    EXPECT_EQ(colours.back(), "ff00bcfa");
}

TEST_F(TQR3BrowserTest, FilterBrowsingShowsThePartBeingChosen)
{
    TQR3Browser& browser = Build("");
    mHost.mPartTarget = 2;
    SlotOf<void(int)>(browser, "ChangeState")(1);
    // State 1 takes its colour from the host's part target, 2 here, and not from the controlled
    // part.
    EXPECT_EQ(browser.GetLastGlobalColour(), TQR3Browser::kPart2Colour);
    // Without the preset browser controller the query fails to the caller.
    mHost.mHasBrowserController = false;
    EXPECT_THROW(browser.UpdateGlobalColor(), std::runtime_error);
}

TEST_F(TQR3BrowserTest, HotSwappingAPartSelectsItsSlotAndChoosesItsPreset)
{
    TQR3Browser& browser = Build("");
    // Slot 0 is passed on to the manager as a selection but does not leave home; slot 2 is
    // selected and also enters state 2.
    SlotOf<void(int)>(browser, "SetHotswappedSlot")(0);
    EXPECT_EQ(browser.GetState(), 0);
    SlotOf<void(int)>(browser, "SetHotswappedSlot")(2);
    EXPECT_EQ(browser.GetState(), 2);
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"select 0", "select 2"}));

    // Leaving for the removal confirmation keeps the part; undo from there comes back to it.
    mHost.mPartTarget = 2;
    mManager.mCalls.clear();
    browser.OpenRemovePartConfirmation();
    // The saved part comes from the host's part target at the time of leaving, and UndoState later
    // selects that same part again.
    EXPECT_EQ(browser.GetSavedPart(), 2);
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"reset mapping"});
    mManager.mCalls.clear();
    SlotOf<void()>(browser, "UndoState")();
    EXPECT_EQ(browser.GetState(), 2);
    EXPECT_EQ(mManager.mCalls, std::vector<std::string>{"select 2"});
}

TEST_F(TQR3BrowserTest, PresetChangesWaitWhileAChangeAwayFromHomeRuns)
{
    TQR3Browser& browser = Build("");
    EXPECT_TRUE(browser.AcceptsPresetChange({}, false, false));
    // Leaving filter browsing stops the manager's browsing while the change runs.
    browser.ChangeState(1, false);
    browser.OpenKeyboardSettings();
    browser.ChangeState(1, false);
    browser.ReturnHome();
    // One entry for each SetBrowsing call: entering state 1, leaving it for 4, entering 1 again,
    // leaving it for 0. Only the last change leads home, so only there are preset changes accepted
    // while it runs.
    EXPECT_EQ(mManager.mAcceptsDuringBrowsing, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(browser.GetChangingTo(), TQR3Browser::kNoState);
    EXPECT_TRUE(browser.AcceptsPresetChange({}, false, false));
}

TEST_F(TQR3BrowserTest, ASoftConnectClearsTheEightButtons)
{
    TQR3Browser& browser = Build("");
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::SoftConnect{}}));
    // One message for each button, its first byte running from 1 to 8, sent in that order.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"01 00 00 00", "02 00 00 00", "03 00 00 00",
                                                "04 00 00 00", "05 00 00 00", "06 00 00 00",
                                                "07 00 00 00", "08 00 00 00"}));
    // Unforced and outside a state change: nothing.
    browser.OnSoftConnect(false);
    EXPECT_TRUE(Sent().empty());

    // The keyboard that connected again gets its accent colour at the next update.
    browser.OnPresetChanged(Preset("Single", false).id);
    // The default colour was already the last one sent, and yet it goes out: the soft connect
    // makes the browser forget what it sent. The second update shows that this happens once.
    EXPECT_EQ(Sent(), std::vector<std::string>{ColourMessage(TQR3Browser::kDefaultColour)});
    browser.OnPresetChanged(Preset("Single", false).id);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TQR3BrowserTest, TheSplitShortcutSetsTheSplitPointMode)
{
    TQR3Browser& browser = Build("");
    // The slot takes an int but the host wants a bool: 1 turns the mode on, while 0 and -3 turn it
    // off, so a negative value does not count as pressed.
    auto split = SlotOf<void(int)>(browser, "SplitShortcutPressed");
    split(1);
    split(0);
    split(-3);
    EXPECT_EQ(mHost.mSplitModes, (std::vector<bool>{true, false, false}));
    // Another keyboard than the third generation's: the part shortcut does nothing.
    SlotOf<void(int, int)>(browser, "PartShortcutPressed")(1, 1);
    EXPECT_TRUE(mHost.mWrites.empty());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
