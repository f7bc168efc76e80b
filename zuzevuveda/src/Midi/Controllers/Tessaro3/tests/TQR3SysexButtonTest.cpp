/*
 * Checks the bytes soft buttons send for their style, texts, colours and icons, and how the back
 * button toggles. Tests build buttons from descriptions and find them by title. Shown then forces
 * one display and returns its message, while the name and style tables are checked through static
 * functions. The first byte of a message is the button's index plus one, so a button without index
 * has nothing to send.
 */
#include "Midi/Controllers/Tessaro3/TQR3SysexButton.h"

#include "Midi/Controllers/Tessaro3/TQR3BackButton.h"
#include "TQR3BrowserTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The soft buttons' messages and the back button's toggle, built from descriptions.

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::SlotOf;

class TQR3SysexButtonTest : public Testing::TQR3BrowserFixture
{
protected:
    /** What the button sends now, past the rate limiter. */
    std::string Shown(SysexComponent& button)
    {
        Sent();
        button.DisplayImpl();
        const std::vector<std::string> sent = Sent();
        // A count other than one comes back as text, so a mismatch prints readably and silence can
        // be expected as "(0 messages)".
        return sent.size() == 1 ? sent.front() : "(" + std::to_string(sent.size()) + " messages)";
    }
};

TEST_F(TQR3SysexButtonTest, StyleAndIconNames)
{
    const std::pair<const char*, TQR3SysexButton::Style> styles[] = {
        {"folded", TQR3SysexButton::kFolded},
        {"active", TQR3SysexButton::kActive},
        {"active-tab", TQR3SysexButton::kActiveTab},
        {"active-tab-colored", TQR3SysexButton::kActiveTabColoured},
        {"on", TQR3SysexButton::kOn},
        {"On", TQR3SysexButton::kPlain},
        {"", TQR3SysexButton::kPlain}};
    for (const auto& style : styles)
    {
        // Names match by case and an unknown one falls back to kPlain: "on" is a style, "On" is
        // not.
        EXPECT_EQ(TQR3SysexButton::StyleFromName(style.first), style.second) << style.first;
    }
    // These codes are the buttons' own: "delete" is 16 and "edit" 24 here, while two-line screens
    // send 70 and 77. "settings", 66 there, is no button icon. A missing code is compared as -1.
    const std::pair<const char*, int> icons[] = {{"arrow-top", 1},       {"arrow-bottom", 2},
                                                 {"validate", 15},       {"delete", 16},
                                                 {"favorite-empty", 17}, {"favorite-filled", 18},
                                                 {"search", 22},         {"edit", 24},
                                                 {"settings", -1},       {"", -1}};
    for (const auto& icon : icons)
    {
        const std::optional<uint16_t> code = TQR3SysexButton::IconFromName(icon.first);
        EXPECT_EQ(code.has_value() ? static_cast<int>(*code) : -1, icon.second) << icon.first;
    }
}

TEST_F(TQR3SysexButtonTest, WireStyleTable)
{
    struct Row
    {
        TQR3SysexButton::Style mStyle;
        bool mIcon;
        int mUntoggled;
        int mToggled;
    };

    // An icon moves plain from 1 to 10 and on from 3 to 11 but leaves folded at 4. A plain button
    // without icon has 1 in both states, so its style cannot show the toggle.
    const Row rows[] = {
        {TQR3SysexButton::kPlain, true, 10, 12},
        {TQR3SysexButton::kPlain, false, 1, 1},
        {TQR3SysexButton::kFolded, false, 4, 6},
        {TQR3SysexButton::kFolded, true, 4, 6},
        {TQR3SysexButton::kActive, false, 2, 3},
        {TQR3SysexButton::kActiveTab, false, 5, 7},
        {TQR3SysexButton::kActiveTabColoured, false, 5, 6},
        {TQR3SysexButton::kOn, false, 3, 3},
        {TQR3SysexButton::kOn, true, 11, 11},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(TQR3SysexButton::WireStyle(row.mStyle, false, row.mIcon), row.mUntoggled)
            << row.mStyle << " " << row.mIcon;
        EXPECT_EQ(TQR3SysexButton::WireStyle(row.mStyle, true, row.mIcon), row.mToggled)
            << row.mStyle << " " << row.mIcon;
    }
}

TEST_F(TQR3SysexButtonTest, TextFormCutsTextsToTenBytes)
{
    // Text C has 11 characters in 14 bytes. Its first ten go out as "ElephantaX"; ten bytes of
    // UTF-8 would end before the last accented letter. The letters after the escapes are not
    // hexadecimal digits, which would be read as part of the escape.
    Build("<tqr3_button title='A' index='0' style='active' text='ABCDEFGHIJKL'/>"
          "<tqr3_button title='B' index='1' style='folded' text='Off' text-active='On' "
          "color='#FF0000FF' color-active='#FF00FF00'/>"
          "<tqr3_button title='C' index='2' style='active' "
          "text='\xC3\x89l\xC3\xA9phant\xC3\xA0XY'/>");
    auto& active = Find<TQR3SysexButton>("A");
    EXPECT_EQ(active.GetStyle(), TQR3SysexButton::kActive);
    // Key 0 style 2, key 1 one text, key 2 no colour, key 5 empty, key 6 the first 10 bytes.
    EXPECT_EQ(Shown(active), "01 00 02 00 01 01 00 02 00 00 05 00 06 41 42 43 44 45 46 47 48 49 "
                             "4a 00");

    // Ten of the keyboard's characters, not ten bytes of the UTF-8 text: no letter is split.
    EXPECT_EQ(Shown(Find<TQR3SysexButton>("C")),
              "03 00 02 00 01 01 00 02 00 00 05 00 06 45 6c 65 70 68 61 6e 74 61 58 00");

    auto& folded = Find<TQR3SysexButton>("B");
    // Key 2 is 1 because a colour is given, and key 4 holds it: 0xFF0000FF goes as 01 01 7f.
    // Toggling moves the style from 4 to 6.
    EXPECT_EQ(Shown(folded), "02 00 04 00 01 01 00 02 01 00 04 01 01 7f 00 05 00 06 4f 66 66 00");
    folded.SetToggle(true, false);
    // The two texts match the keys of the message: true gives the one in key 6, false the one in
    // key 5, empty here.
    EXPECT_EQ(folded.GetDisplayText(true), "On");
    EXPECT_EQ(folded.GetDisplayText(false), "");
    // Toggled: the active text in the active colour.
    EXPECT_EQ(Shown(folded), "02 00 06 00 01 01 00 02 01 00 04 01 7f 01 00 05 00 06 4f 6e 00");
}

TEST_F(TQR3SysexButtonTest, IconFormSendsTheStatesIcon)
{
    Build("<tqr3_button title='S' index='2' icon='search'/>"
          "<tqr3_button title='F' index='3' style='on' icon='favorite-empty' "
          "icon-active='favorite-filled'/>"
          "<tqr3_button title='U' index='4' icon='unknown' text='Plain'/>");
    auto& search = Find<TQR3SysexButton>("S");
    EXPECT_EQ(search.GetActiveIcon(), search.GetIcon());
    // Key 3 carries the icon, 22 = 16 in hex, and keys 1, 5 and 6 of the text form are left out.
    // One icon serves both states, so the style, 10 and then 12, is what tells them apart.
    EXPECT_EQ(Shown(search), "03 00 0a 00 02 00 00 03 16 00");
    search.SetToggle(true, false);
    EXPECT_EQ(Shown(search), "03 00 0c 00 02 00 00 03 16 00");

    auto& favourite = Find<TQR3SysexButton>("F");
    EXPECT_EQ(Shown(favourite), "04 00 0b 00 02 00 00 03 11 00");
    favourite.SetToggle(true, false);
    // Style on stays 11 in both states, so the icon's change from 17 to 18 is what shows the
    // toggle.
    EXPECT_EQ(Shown(favourite), "04 00 0b 00 02 00 00 03 12 00");

    // An unknown icon name gives no icon: the text form.
    EXPECT_EQ(Shown(Find<TQR3SysexButton>("U")),
              "05 00 01 00 01 01 00 02 00 00 05 00 06 50 6c 61 69 6e 00");
}

TEST_F(TQR3SysexButtonTest, HidingAButtonClearsIt)
{
    Build("<tqr3_button title='B' index='3' text='X'/><tqr3_button title='N' text='Y'/>");
    Sent();
    SlotOf<void(int)>(Find<TQR3SysexButton>("B"), "HideComponent")(1);
    // 04 is index 3 plus one; style 0 with no further field blanks the button.
    EXPECT_EQ(Sent(), std::vector<std::string>{"04 00 00 00"});
    // Without index a button sends nothing.
    SlotOf<void(int)>(Find<TQR3SysexButton>("N"), "HideComponent")(1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Shown(Find<TQR3SysexButton>("N")), "(0 messages)");
}

TEST_F(TQR3SysexButtonTest, IndexesOutsideTheEightButtonsAreLoggedAtBuildEnd)
{
    struct Row
    {
        const char* mIndex;
        bool mLogged;
    };

    const Row rows[] = {
        {"0", false}, {"7", false}, {"8", true}, {"-1", true}, {"2147483647", true}};
    for (const Row& row : rows)
    {
        // Each row gets its own root, shared state and capture, so an error logged for one index
        // cannot count for the next.
        SysexComponent root("Tessaro");
        SysexShared shared(&mManager, nullptr, &root);
        TestSupport::LogCapture capture;
        const std::string text = std::string("<rootnode><syxcomponents><tqr3_browser title='B'>"
                                             "<tqr3_button title='X' index='") +
                                 row.mIndex + "'/></tqr3_browser></syxcomponents></rootnode>";
        // A wrong index is reported but does not fail the build. The attribute counts from 0 to 7,
        // the logged range from 1 to 8. 2147483647 is the largest 32-bit int, where adding one
        // would overflow.
        EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(shared, text, "inline"));
        EXPECT_EQ(capture.Contains("midi", LogLevel::Error,
                                   "[TQR3SysexButton] Index assignment must be within 1..8 "
                                   "(inclusive)"),
                  row.mLogged)
            << row.mIndex;
    }
}

TEST_F(TQR3SysexButtonTest, TheBackButtonFollowsTheBackButtonOnly)
{
    Build("<tqr3_back_button title='Back' index='1' monostable='false'/>");
    auto& back = Find<TQR3BackButton>("Back");
    // The attribute monostable='false' has no effect on a back button: it is on while pressed and
    // off at release.
    EXPECT_TRUE(back.IsMonostable());
    Testing::Journal journal;
    Testing::Record(back, "back", journal, {"ToggleOn", "ToggleOff"}, {"ToggleStatus"});
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Back{true}}));
    EXPECT_TRUE(back.IsToggled());
    EXPECT_TRUE(Dispatch(HardwareEvent{HardwareEvent::Back{false}}));
    // The status goes out before the matching on or off signal, so a listener to both hears the
    // new state first.
    EXPECT_EQ(journal, (Testing::Journal{"back:ToggleStatus(1)", "back:ToggleOn",
                                         "back:ToggleStatus(0)", "back:ToggleOff"}));
    // Soft buttons, its own index included, are not its.
    EXPECT_FALSE(Dispatch(Testing::ButtonEvent(1, true)));
    EXPECT_FALSE(Dispatch(Testing::ButtonEvent(1, false)));
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::Validate{true}}));
    EXPECT_EQ(journal.size(), 4u);
    // The toggles are told through signals alone; nothing is sent to the keyboard, although the
    // button has an index.
    EXPECT_TRUE(Sent().empty());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
