/*
 * Builds screens and popups from their descriptions and checks what events and slot calls make of
 * them. Build returns the component titled 'S'; further ones are looked up in mShared by title.
 * Presets arrive through the manager and hardware events mostly through Dispatch, whose result
 * tells whether the event was taken. The outcome is read from the getters, from the calls the
 * manager recorded or from the bytes written to the host.
 */
#include "BrowserTestSupport.h"
#include "LogCapture.h"
#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/Controllers/Tessaro3/TQR3BrowsePresetsScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3KeyboardSettingsScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3Popup.h"
#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"
#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"
#include "Preset/PresetData.h"
#include "RecordingMidiPort.h"
#include "SysexTestComponents.h"
#include "Tessaro3TestScreens.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The keyboard's screens as a description builds them: under a browser with part colours, fed
// through the browser's dispatch, read back from "Hardware Display".

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::SlotOf;

JuceKestavoLib::PresetData ScreenPreset(const std::string& name, int32_t kind, int32_t part1 = 0,
                                        int32_t part2 = 0)
{
    JuceKestavoLib::PresetData preset;
    preset.id.name = name;
    preset.id.instrumentId = kind;
    preset.id.instrumentPart1 = part1;
    preset.id.instrumentPart2 = part2;
    preset.id.type = "Strings";
    return preset;
}

class TQR3ScreensBuiltTest : public ::testing::Test, protected Testing::BuiltScreens
{
};

TEST_F(TQR3ScreensBuiltTest, TwoLineScreenIconsAndLineTexts)
{
    TQR3Screen2L& right =
        Build<TQR3Screen2L>("<tqr3_screen2l title='S' text-l1='Hi' icon-right='edit'/>"
                            "<tqr3_screen2l title='T' text-l1='Hi' text-l2='Yo\nno' "
                            "icon-left='delete' icon-right='settings'/>");
    EXPECT_EQ(Shown(right), "0c 00 48 69 00 01 00 00 03 00 04 00 00");
    auto& both = *dynamic_cast<TQR3Screen2L*>(mShared.FindComponent("T"));
    EXPECT_EQ(Shown(both),
              "11 00 48 69 00 01 00 00 03 59 6f 00 04 00 00 06 46 00 07 42 00 08 00 00");

    TestSupport::LogCapture capture;
    auto setLine = SlotOf<void(const std::string&, int)>(right, "SetLineText");
    setLine("A\nB", 0);
    EXPECT_EQ(right.GetLine(0).mText, "A");
    // Cut at the line feed, then in the keyboard's characters: "\xC3\x80" goes as "A".
    setLine("\xC3\x80x\ny", 1);
    EXPECT_EQ(Shown(right), "0c 00 41 00 01 00 00 03 41 78 00 04 00 00");
    setLine("C", 2);
    EXPECT_EQ(right.GetLine(0).mText, "A");
    // The stored line keeps its UTF-8 bytes; the change to the keyboard's characters shows only in
    // the message.
    EXPECT_EQ(right.GetLine(1).mText, "\xC3\x80x");
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                 "Cannot change line text at index=2 on TQR3Screen2L S"));
}

TEST_F(TQR3ScreensBuiltTest, SplitShortcutGoesOnlyAfterTheReleaseDelay)
{
    auto& screen = Build<TQR3BrowsePresetsScreen>("<tqr3_browse_presets title='S'/>");
    auto shortcut = SlotOf<void(int)>(screen, "DisplaySplitShortcut");
    shortcut(1);
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);
    shortcut(0);
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);
    shortcut(1); // back within the delay: no gap
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);
    EXPECT_FALSE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
    shortcut(0);
    EXPECT_TRUE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);
    // No preset is announced in this test, so the type or an empty line will do as the regular
    // content. The real timer ends the delay here, so the test has to wait for it.
    EXPECT_TRUE(WaitFor(
        [&] { return screen.GetLine(1).mText == "Strings" || screen.GetLine(1).mText.empty(); }));
    EXPECT_FALSE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
}

TEST_F(TQR3ScreensBuiltTest, PresetScreenNamesAndIcons)
{
    auto& screen = Build<TQR3BrowsePresetsScreen>("<tqr3_browse_presets title='S'/>");
    JuceKestavoLib::PresetDataId loaded = ScreenPreset("Warm Strings", 12).id;
    mHost.mCurrentPreset = loaded;
    mManager.SetModifiedSnapshot(true);
    mManager.OnPresetChanged(ScreenPreset("Warm Strings", 12), false, true);
    EXPECT_EQ(screen.GetLine(0).mText, "Warm Strings*");
    EXPECT_EQ(screen.GetLine(1).mText, "Strings");
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(52));
    EXPECT_EQ(screen.GetRightIcon(), std::nullopt);

    mManager.SetShowingHighlighted(true);
    // The snapshot still counts as modified, yet a highlighted preset shows its name without the
    // star.
    mManager.OnPresetChanged(ScreenPreset("Dark Choir", 12), false, false);
    EXPECT_EQ(screen.GetLine(0).mText, "Dark Choir");
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(52));

    mManager.OnPresetChanged(ScreenPreset("Layer", 60, 3, 0), false, false);
    // The icon follows the instrument ids: both presets with id 12 show 52, while id 60 with parts
    // 3 and 0 shows 39.
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(39));

    // The modified mark follows the browser's notification.
    mManager.SetShowingHighlighted(false);
    mManager.SetModifiedSnapshot(false);
    dynamic_cast<MidiControllerBrowser*>(mManager.GetControllerBrowser())->EmitPresetModified();
    EXPECT_EQ(screen.GetLine(0).mText, "Layer");

    auto select = SlotOf<void(int)>(screen, "SetSelectedIcon");
    // 2 goes first so that 3 and -1 prove a fall back to 0, not a selection left as it was.
    for (const int value : {2, 3, -1})
    {
        select(value);
        EXPECT_EQ(screen.GetSelectedIcon(), value == 2 ? 2 : 0) << value;
    }
}

TEST_F(TQR3ScreensBuiltTest, PresetScreenBrowsesAndLoadsFromTheEncoder)
{
    auto& screen =
        Build<TQR3BrowsePresetsScreen>("<tqr3_browse_presets title='S'/>"
                                       "<tqr3_browse_presets title='H' is-hotswap-slot='true'/>");
    auto& hotswap = *dynamic_cast<TQR3BrowsePresetsScreen*>(mShared.FindComponent("H"));
    EXPECT_FALSE(screen.IsHotswapSlot());
    EXPECT_TRUE(hotswap.IsHotswapSlot());
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{-7, 0.5f}}));
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{true}}));
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{false}}));
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::ScreenButton{1, true}}));
    // Press and release of the encoder lead to one call between them, though both are taken. The
    // step appears once although two preset screens are under the browser.
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"browse -7", "browse 0 timer"}));

    mManager.mCalls.clear();
    SlotOf<void(int)>(screen, "HideComponent")(1);
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{true}}));
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Validate{false}}));
    // With 'S' hidden the pair is still taken, but now leads to "validate 0" in place of "browse 0
    // timer".
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"validate 0"}));
}

TEST_F(TQR3ScreensBuiltTest, EditPresetPageShowsTheActiveParameterAndGoesHome)
{
    auto& page = Build<TQR3ParamControlScreen>(
        "<tqr3_edit_preset title='S' color-l1='#FF00BCFA' color-l2='#FFFFFFFF'/>");
    SlotOf<void(int)>(page, "SetActiveControl")(2);
    // Control 2 has no parameter yet: the step is taken and dropped, so nothing reaches the
    // manager. Once the control has one, the same step is refused below and stays free for another
    // component.
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{3, 0.0f}}));
    EXPECT_TRUE(mManager.mCalls.empty());
    SlotOf<void(int, int)>(page, "SetControlActiveParam")(2, 3);
    SlotOf<void(const std::string&, int, int)>(page, "SetParamValue")("+2 dB", 2, 2);
    EXPECT_EQ(Shown(page),
              "0e 00 2b 32 20 64 42 00 01 00 00 03 54 52 45 42 4c 45 00 04 01 00 05 7f 7f 7f 00");
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::BrowseStep{3, 0.0f}}));

    // The release comes first to show that it does nothing on its own; the press is what goes
    // home.
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::Back{false}}));
    EXPECT_TRUE(Testing::BrowserJournal().empty());
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Back{true}}));
    EXPECT_EQ(Testing::BrowserJournal(), (std::vector<std::string>{"home"}));
}

TEST_F(TQR3ScreensBuiltTest, KeyboardSettingsTitleFollowsTheShownPreset)
{
    auto& page = Build<TQR3KeyboardSettingsScreen>("<tqr3_keyboard_settings title='S'/>");
    mManager.OnPresetChanged(ScreenPreset("Single", 12), false, true);
    // With false the lines are refreshed without asking for a display, and the getters can be
    // checked on their own.
    page.UpdateContent(false);
    EXPECT_EQ(page.GetLine(0).mText, "KEYBOARD SETTINGS");
    EXPECT_EQ(page.GetLine(1).mText, "EDITING PRESET");
    EXPECT_EQ(page.GetLeftIcon(), std::optional<uint16_t>(66));

    JuceKestavoLib::PresetData multi = ScreenPreset("Layer", 60, 3, 12);
    multi.id.mode = JuceKestavoLib::PresetDataId::eMode_Multi;
    mManager.OnPresetChanged(multi, false, true);
    page.UpdateContent(false);
    EXPECT_EQ(page.GetLine(1).mText, "EDITING PART 1");
    SlotOf<void(int, int)>(page, "SetControlActiveParam")(1, 3);
    SlotOf<void(int)>(page, "SetActiveControl")(1);
    // Parameter 3 reads TRANSPOSE on control 1 here but TREBLE on control 2 of the edit page, so
    // the number means nothing without its page and control.
    EXPECT_EQ(page.GetLine(1).mText, "TRANSPOSE");
}

TEST_F(TQR3ScreensBuiltTest, ParameterPopupKnobOrControlInItsColour)
{
    auto& popup = Build<TQR3Popup>("<tqr3_popup title='S' event-type='param-value'/>");
    EXPECT_EQ(popup.GetKind(), TQR3Popup::kParamValue);
    EXPECT_EQ(popup.GetParamColour(), 0xFFFFFFFFu);
    TestSupport::LogCapture capture;
    auto setColour = SlotOf<void(const std::string&)>(popup, "SetParamValueColor");
    setColour("#FF00FF00");
    // A bad colour at run time is logged and the last good one stays, whereas a bad colour
    // attribute on a two-line screen throws.
    setColour("not a colour\nat all");
    EXPECT_EQ(popup.GetParamColour(), 0xFF00FF00u);
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error, "on TQR3Popup S"))
        << capture.Dump();
    const size_t before = mHost.mWrites.size();
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareParameter{false, "Cutoff", "50%\nx", 64}}));
    // Ends the test when the event wrote nothing or wrote twice, since the bytes compared next
    // would then belong to another message.
    ASSERT_EQ(mHost.mWrites.size(), before + 1);
    // Key 0 is the value cut at its line feed, "50%", key 1 the name and key 2 the position, 64 =
    // 40 in hex. Keys 3 and 4 are the colour flag and 00 FF 00 as 01 7f 01.
    EXPECT_EQ(LastWrite(), "1c 00 35 30 25 00 01 43 75 74 6f 66 66 00 02 40 00 03 01 00 04 01 7f "
                           "01 00");
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareParameter{true, "Mode", "On", 127}}));
    // The first member of HardwareParameter picks the identifier: false gave 1c above, true gives
    // 1d.
    EXPECT_EQ(LastWrite().substr(0, 2), "1d");
    // Nothing new: a plain display sends nothing.
    const size_t after = mHost.mWrites.size();
    popup.Display(false);
    EXPECT_EQ(mHost.mWrites.size(), after);
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::SplitPoint{60, 1}}));
}

TEST_F(TQR3ScreensBuiltTest, TranspositionAndSplitPopups)
{
    auto& transpose = Build<TQR3Popup>("<tqr3_popup title='S' event-type='transpose-event'/>"
                                       "<tqr3_popup title='P' event-type='split-point' "
                                       "text-l1='Split'/>"
                                       "<tqr3_popup title='N' text-l1='Plain'/>");
    // Line 2 in part 2's 0xFF405060 (20 28 30 on the wire), key 6 = 81 for a negative amount.
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::PartTranspose{2, "-1", true, -1}}));
    // Key 0 ends after fifteen characters, "Part 2 - Transp". Key 3 is the amount "-1", coloured
    // by keys 4 and 5: 0x40 (64) becomes 1 + 31 = 32, which is 20 in hex.
    EXPECT_EQ(LastWrite(), "1b 00 50 61 72 74 20 32 20 2d 20 54 72 61 6e 73 70 00 01 00 00 03 2d "
                           "31 00 04 01 00 05 20 28 30 00 06 51 00");
    EXPECT_EQ(transpose.GetKind(), TQR3Popup::kTranspose);

    auto& split = *dynamic_cast<TQR3Popup*>(mShared.FindComponent("P"));
    EXPECT_TRUE(
        split.HandleHardwareEvent(Event(HardwareEvent{HardwareEvent::SplitPoint{0x80, 0}})));
    EXPECT_EQ(LastWrite(), "18 00 53 70 6c 69 74 20 00 01 00 00 03 4f 46 46 00 04 00 00");
    EXPECT_TRUE(split.HandleHardwareEvent(Event(HardwareEvent{HardwareEvent::SplitPoint{60, 1}})));
    EXPECT_EQ(LastWrite(), "18 00 53 70 6c 69 74 20 43 33 00 01 00 00 03 4f 4e 00 04 00 00");

    auto& plain = *dynamic_cast<TQR3Popup*>(mShared.FindComponent("N"));
    EXPECT_EQ(plain.GetKind(), TQR3Popup::kPlain);
    // A popup without event-type is plain and refuses the transposition that the first popup took.
    EXPECT_FALSE(plain.HandleHardwareEvent(
        Event(HardwareEvent{HardwareEvent::PartTranspose{1, "0", false, 0}})));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
