/*
 * Tests the list screens by comparing the messages they hand to mSender with expected bytes
 * written as hexadecimal text. Small helpers build those strings, and some tests use literal
 * strings so that the helpers are checked too. Lists are mostly filled while disabled, so that the
 * messages compared come from the step under test. Two tables cover the visible window and the
 * messages sent when the selection moves; the remaining tests cover icons, clamping, text
 * conversion and the sender itself.
 */
#include "Midi/Controllers/Tessaro3/ListScreen.h"

#include "LogCapture.h"
#include "RecordingMidiPort.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TQR3Format
{
namespace
{
using TestSupport::HexBytes;
using Messages = std::vector<std::string>;

// The expected bytes are written out here from the wire format, independently of Message.
std::string Hex(unsigned byte)
{
    char pair[4];
    // The mask keeps the value to two digits, which with the terminator fit the buffer: 0x142
    // gives "42".
    std::snprintf(pair, sizeof(pair), "%02x", byte & 0xFF);
    return pair;
}

// Each character is cut to seven bits and a 00 ends the text, so "T" gives "54 00" and an empty
// text just "00".
std::string TextHex(const std::string& text)
{
    std::string hex;
    for (const char c : text)
    {
        hex += Hex(static_cast<unsigned char>(c) & 0x7F) + " ";
    }
    return hex + "00";
}

// The high seven bits go first, then the low seven, then a closing 00: 200 gives "01 48 00", and
// 16383, the largest value that fits, gives "7f 7f 00".
std::string Hex14(unsigned value)
{
    return Hex((value >> 7) & 0x7F) + " " + Hex(value & 0x7F) + " 00";
}

std::string ExpectedTitle(const std::string& title, unsigned count, bool sideIcons)
{
    // The identifiers are decimal here, so 20 and 40 appear as 14 and 28 in the text.
    return Hex(sideIcons ? 40 : 20) + " 00 " + TextHex(title) + " 02 " + Hex14(count);
}

// One line message. Identifier 21 adds the line at the end and 22 at the front; an empty icon or
// selection leaves its key out, while the mark is written even when it is 0.
struct ExpectedItem
{
    unsigned mIdentifier = 21;
    std::string mText;
    std::optional<unsigned> mIcon;
    std::optional<unsigned> mSelected;
    unsigned mMarked = 0;
};

// The keys come in rising order, which matters because whole strings are compared. Text "b" with
// icon 0x42 and selection 0 gives "15 00 62 00 01 42 00 02 00 00 03 00 00 00".
std::string Expected(const ExpectedItem& item)
{
    std::string hex = Hex(item.mIdentifier) + " 00 " + TextHex(item.mText);
    if (item.mIcon)
    {
        hex += " 01 " + Hex(*item.mIcon) + " 00";
    }
    hex += " 02 " + Hex(item.mMarked) + " 00";
    if (item.mSelected)
    {
        hex += " 03 " + Hex14(*item.mSelected);
    }
    return hex;
}

std::string Append(size_t line, std::optional<unsigned> selected)
{
    return Expected({21, "L" + std::to_string(line), std::nullopt, selected});
}

std::string Prepend(size_t line, std::optional<unsigned> selected)
{
    return Expected({22, "L" + std::to_string(line), std::nullopt, selected});
}

std::string SelectionOnly(unsigned selected)
{
    // Identifier 21 again, but with key 3 alone: no text, so no line is added.
    return "15 03 " + Hex14(selected);
}

/** A full refresh of the list "T" of count lines, window [begin, end) with selection s. */
Messages FullRefreshOf(unsigned count, size_t begin, size_t end, unsigned selected)
{
    Messages messages{ExpectedTitle("T", count, false)};
    for (size_t i = begin; i < end; ++i)
    {
        // In a full refresh every line carries the selection; when the list scrolls, only the
        // first line sent does.
        messages.push_back(Append(i, selected));
    }
    return messages;
}

std::string Describe(const Messages& messages)
{
    std::string text;
    for (const auto& message : messages)
    {
        text += "\n  " + message;
    }
    return text;
}

/** A plain list titled "T" whose sender records each message as hexadecimal text. */
class ListScreenTest : public ::testing::Test
{
protected:
    ListScreenTest()
    {
        mList.mSender = [this](const std::vector<uint8_t>& bytes)
        { mSent.push_back(HexBytes(bytes)); };
        mList.mSelectionChanged.connect([this](size_t oldIndex, size_t newIndex)
                                        { mChanges.emplace_back(oldIndex, newIndex); });
    }

    /** Lines "L0" ... added while disabled, so that nothing is sent. */
    void Fill(size_t count)
    {
        // Lines are added behind those already there, and the selection is not touched.
        mList.mEnabled = false;
        for (size_t i = 0; i < count; ++i)
        {
            mList.AddItem({"L" + std::to_string(i), {}, std::nullopt});
        }
        mList.mEnabled = true;
        mSent.clear();
    }

    // Hands over what was recorded and leaves the record empty, so each check sees only the
    // messages since the one before.
    Messages Take() { return std::exchange(mSent, {}); }

    PlainListScreen mList{"T"};
    Messages mSent;
    std::vector<std::pair<size_t, size_t>> mChanges;
};

// A list length and selection with the window expected for them; mEnd is one past the last visible
// line.
struct WindowCase
{
    size_t mCount;
    size_t mSelected;
    size_t mBegin;
    size_t mEnd;
};

// The window holds up to seven lines and ends three lines after the selection, within the list.
// With 20 lines, selection 4 ends it at 8 and so begins it at 1; selection 15 gives [12, 19). From
// 16 on it stays at [13, 20), and selections 0 to 3 keep [0, 7). Lists of seven lines or fewer are
// shown whole.
const WindowCase kWindowCases[] = {
    {0, 0, 0, 0},     {3, 2, 0, 3},     {5, 4, 0, 5},     {7, 6, 0, 7},  {8, 3, 0, 7},
    {8, 4, 1, 8},     {8, 7, 1, 8},     {20, 0, 0, 7},    {20, 3, 0, 7}, {20, 4, 1, 8},
    {20, 15, 12, 19}, {20, 16, 13, 20}, {20, 19, 13, 20},
};

class ListWindowTable : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(ListWindowTable, ShowsTheSelectionWithThreeLinesAfterIt)
{
    const WindowCase& c = GetParam();
    const ListWindow window = VisibleListWindow(c.mCount, c.mSelected);
    EXPECT_EQ(window.mBegin, c.mBegin) << c.mCount << " lines, selected " << c.mSelected;
    EXPECT_EQ(window.mEnd, c.mEnd) << c.mCount << " lines, selected " << c.mSelected;
    EXPECT_LE(window.mEnd - window.mBegin, kVisibleListLines);
    if (c.mSelected < c.mCount)
    {
        EXPECT_GE(c.mSelected, window.mBegin);
        EXPECT_LT(c.mSelected, window.mEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(TQR3Format, ListWindowTable, ::testing::ValuesIn(kWindowCases));

TEST_F(ListScreenTest, FullRefreshSendsTheTitleAndTheWindowWithTheSelection)
{
    Fill(3);
    mList.mSelected = 2;
    mList.FullRefresh();
    EXPECT_EQ(Take(), FullRefreshOf(3, 0, 3, 2));
    // Checks the helper against literal bytes, since the other expectations are built with it.
    EXPECT_EQ(ExpectedTitle("T", 3, false), "14 00 54 00 02 00 03 00");
}

TEST_F(ListScreenTest, EmptyListSendsTheTitleAlone)
{
    mList.FullRefresh();
    EXPECT_EQ(Take(), Messages{"14 00 54 00 02 00 00 00"});
}

TEST_F(ListScreenTest, FullRefreshLogsTheVisibleRange)
{
    Fill(20);
    // Has to exist before the refresh whose log lines it is to catch.
    TestSupport::LogCapture capture;
    mList.mSelected = 15;
    mList.FullRefresh();
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug, "Visible range [12, 19["))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug, "T has side icon: 0"))
        << capture.Dump();
}

struct MoveCase
{
    const char* mName;
    size_t mCount;
    size_t mFrom;
    size_t mTo;
    Messages mExpected;
};

const MoveCase kMoveCases[] = {
    {"DownOneLineScrollsInOneLine", 20, 0, 4, {Append(7, 4)}},
    {"UpOneLineScrollsBackTheFirstLine", 20, 4, 3, {Prepend(0, 3)}},
    {"InsideTheWindowSendsTheSelectionOnly", 20, 3, 2, {SelectionOnly(2)}},
    {"JumpOfSevenOrMoreRefreshesWhole", 20, 2, 15, FullRefreshOf(20, 12, 19, 15)},
    {"JumpBackOfSevenRefreshesWhole", 20, 19, 12, FullRefreshOf(20, 9, 16, 12)},
    {"DownSixAppendsEveryEnteringLine", 20, 0, 6, {Append(7, 6), Append(8, {}), Append(9, {})}},
    {"UpSixPrependsFromTheTopDown",
     20,
     9,
     3,
     {Prepend(5, 3), Prepend(4, {}), Prepend(3, {}), Prepend(2, {}), Prepend(1, {}),
      Prepend(0, {})}},
    {"DownAtTheEndOfTheListSendsTheSelectionOnly", 20, 16, 19, {SelectionOnly(19)}},
    {"ShortListDown", 5, 0, 4, {SelectionOnly(4)}},
    {"ShortListUp", 5, 4, 1, {SelectionOnly(1)}},
    {"ShortListOneDown", 5, 2, 3, {SelectionOnly(3)}},
    {"SevenLinesNeverScroll", 7, 6, 0, {SelectionOnly(0)}},
};

class ListMoveTable : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(ListMoveTable, SendsOnlyWhatEntersTheWindow)
{
    const MoveCase& c = GetParam();
    PlainListScreen list("T");
    Messages sent;
    list.mSender = [&sent](const std::vector<uint8_t>& bytes) { sent.push_back(HexBytes(bytes)); };
    list.mEnabled = false;
    for (size_t i = 0; i < c.mCount; ++i)
    {
        list.AddItem({"L" + std::to_string(i), {}, std::nullopt});
    }
    list.mEnabled = true;
    // Set directly, which sends nothing, so SetSelectedIndex below accounts for all messages.
    list.mSelected = c.mFrom;
    list.SetSelectedIndex(c.mTo);
    EXPECT_EQ(list.mSelected, c.mTo);
    EXPECT_EQ(sent, c.mExpected) << "sent:" << Describe(sent)
                                 << "\nexpected:" << Describe(c.mExpected);
}

// The row names become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TQR3Format, ListMoveTable, ::testing::ValuesIn(kMoveCases),
                         [](const auto& row) { return std::string(row.param.mName); });

// Unlike the table, which starts each move on a new list, this runs the moves on one list, so each
// window follows from the one before.
TEST_F(ListScreenTest, TwentyLinesStepByStep)
{
    Fill(20);
    mList.SetSelectedIndex(4);
    EXPECT_EQ(Take(), Messages{Append(7, 4)});
    mList.SetSelectedIndex(3);
    EXPECT_EQ(Take(), Messages{Prepend(0, 3)});
    mList.SetSelectedIndex(2);
    EXPECT_EQ(Take(), Messages{"15 03 00 02 00"});
    mList.SetSelectedIndex(15);
    EXPECT_EQ(Take(), FullRefreshOf(20, 12, 19, 15));
}

TEST_F(ListScreenTest, ShortListEveryMoveSendsTheSelectionOnly)
{
    Fill(5);
    // No target equals the selection before it, starting from 0, so each move has something to
    // send.
    for (const size_t target : {1u, 4u, 0u, 3u, 2u})
    {
        mList.SetSelectedIndex(target);
        EXPECT_EQ(Take(), Messages{SelectionOnly(static_cast<unsigned>(target))}) << target;
    }
}

TEST_F(ListScreenTest, SetSelectedIndexClampsToTheLastLineAndTellsOldAndNew)
{
    Fill(20);
    mList.SetSelectedIndex(99);
    EXPECT_EQ(mList.mSelected, 19u);
    EXPECT_EQ(mChanges, (std::vector<std::pair<size_t, size_t>>{{0, 19}}));
    // A jump from 0 to 19 is far more than seven lines, hence the whole refresh.
    EXPECT_EQ(Take(), FullRefreshOf(20, 13, 20, 19));
    mList.SetSelectedIndex(19);
    // 99 is clamped to 19, which is already selected, so nothing is sent.
    mList.SetSelectedIndex(99);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mList.mSelected, 19u);
}

TEST_F(ListScreenTest, SetSelectedIndexOnAnEmptyListDoesNothing)
{
    mList.SetSelectedIndex(3);
    EXPECT_EQ(mList.mSelected, 0u);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(mChanges.empty());
}

TEST_F(ListScreenTest, AddItemRefreshesOnlyWhenEnabledAndInsideTheWindow)
{
    mList.mEnabled = false;
    mList.AddItem({"L0", {}, std::nullopt});
    EXPECT_TRUE(Take().empty());
    mList.mEnabled = true;
    mList.FullRefresh();
    EXPECT_EQ(Take(), FullRefreshOf(1, 0, 1, 0));

    mList.AddItem({"L1", {}, std::nullopt});
    // An added line that falls inside the window refreshes the whole list, title included.
    EXPECT_EQ(Take(), FullRefreshOf(2, 0, 2, 0));
    for (size_t i = 2; i < 7; ++i)
    {
        mList.AddItem({"L" + std::to_string(i), {}, std::nullopt});
        // Drops the refresh that each of these lines causes, so the next check sees only what L7
        // does.
        Take();
    }
    mList.AddItem({"L7", {}, std::nullopt}); // outside lines 0 to 6
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mList.mLines.size(), 8u);
}

TEST_F(ListScreenTest, DefaultSideIconGoesOnLinesWithoutTheirOwn)
{
    mList.mEnabled = false;
    mList.mDefaultSideIcon = 59;
    mList.AddItem({"a", {}, std::nullopt});
    mList.AddItem({"b", {}, uint16_t{0x142}}); // the low byte is sent
    mList.mEnabled = true;
    mList.FullRefresh();
    // The default icon 59 goes on "a", while "b" keeps its own, sent as 0x42.
    EXPECT_EQ(Take(), (Messages{ExpectedTitle("T", 2, true), Expected({21, "a", 59, 0}),
                                Expected({21, "b", 0x42, 0})}));
}

TEST_F(ListScreenTest, ALineWithAnIconMakesTheTitleSaySo)
{
    mList.mEnabled = false;
    mList.AddItem({"a", {}, std::nullopt});
    mList.AddItem({"b", {}, uint16_t{7}});
    mList.mEnabled = true;
    EXPECT_TRUE(mList.mAnyLineHasIcon);
    mList.FullRefresh();
    // The title takes its icon form because of "b" alone, and "a" still goes out without key 1.
    EXPECT_EQ(Take(), (Messages{ExpectedTitle("T", 2, true), Expected({21, "a", std::nullopt, 0}),
                                Expected({21, "b", 7, 0})}));
    mList.Clear();
    EXPECT_FALSE(mList.mAnyLineHasIcon);
    EXPECT_EQ(mList.mSelected, 0u);
    mList.FullRefresh();
    // One title and nothing else also shows that Clear sends no message of its own.
    EXPECT_EQ(Take(), Messages{ExpectedTitle("T", 0, false)});
}

TEST_F(ListScreenTest, ListWithoutIconsUsesTheTitleWithoutIconsAndNoKeyOne)
{
    Fill(1);
    mList.FullRefresh();
    EXPECT_EQ(Take(), (Messages{"14 00 54 00 02 00 01 00", "15 00 4c 30 00 02 00 00 03 00 00 00"}));
}

TEST_F(ListScreenTest, TitleIconAndMarkedLine)
{
    Fill(3);
    mList.mTitleIcon = uint16_t{0x105};
    mList.mMarkedLine = 1;
    // The title's own icon goes out as key 1, cut to its low byte 05. It leaves the identifier at
    // 14, which changes for side icons only.
    EXPECT_EQ(HexBytes(mList.TitleMsg()), "14 00 54 00 01 05 00 02 00 03 00");
    EXPECT_EQ(HexBytes(mList.AppendMsg(1, mList.mLines[1], std::nullopt)),
              Expected({21, "L1", std::nullopt, std::nullopt, 1}));
    EXPECT_EQ(HexBytes(mList.PrependMsg(0, mList.mLines[0], uint16_t{2})),
              Expected({22, "L0", std::nullopt, 2, 0}));
}

TEST_F(ListScreenTest, CountsAndSelectionsAbove16383AreClamped)
{
    Fill(20000);
    EXPECT_EQ(HexBytes(mList.TitleMsg()), ExpectedTitle("T", 16383, false));
    mList.mSelected = 17000;
    mList.FullRefresh();
    const Messages sent = Take();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], "14 00 54 00 02 7f 7f 00");
    EXPECT_EQ(sent[1], Expected({21, "L16997", std::nullopt, 16383}));
    mList.SetSelectedIndex(17001);
    EXPECT_EQ(Take(), Messages{Expected({21, "L17004", std::nullopt, 16383})});
}

TEST_F(ListScreenTest, TextsGoInTheKeyboardsSevenBitCharacters)
{
    mList.mTitle = "\xC3\x89t\xC3\xA9";
    mList.AddItem({"caf\xC3\xA9\nbar \xE2\x82\xAC", {}, std::nullopt});
    // Accented letters become their base letter, the euro sign becomes a question mark (3f) and
    // the line break stays 0a. The list is enabled here, so AddItem sends the refresh by itself.
    EXPECT_EQ(Take(), (Messages{"14 00 45 74 65 00 02 00 01 00",
                                "15 00 63 61 66 65 0a 62 61 72 20 3f 00 02 00 00 03 00 00 00"}));
}

TEST(ListScreenSenderTest, AnEmptySenderThrowsOnTheFirstSend)
{
    PlainListScreen list("T");
    // mSender is an empty std::function, and calling one throws std::bad_function_call. A disabled
    // list does not get as far as the call.
    EXPECT_THROW(list.FullRefresh(), std::bad_function_call);
    list.mEnabled = false;
    EXPECT_NO_THROW(list.FullRefresh());
    EXPECT_NO_THROW(list.AddItem({"a", {}, std::nullopt}));
}

TEST(ListScreenSenderTest, MenuLinesCarryTheirActions)
{
    ActionListScreen menu("MORE");
    Messages sent;
    menu.mSender = [&sent](const std::vector<uint8_t>& bytes) { sent.push_back(HexBytes(bytes)); };
    int calls = 0;
    menu.mEnabled = false;
    // Returns true on its first call only, so the checks below would fail if the refresh had
    // already run the action.
    menu.AddItem({"EDIT", [&calls] { return ++calls == 1; }, std::nullopt});
    menu.mEnabled = true;
    menu.FullRefresh();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "14 00 4d 4f 52 45 00 02 00 01 00");
    EXPECT_TRUE(menu.mLines[0].mPayload());
    EXPECT_EQ(calls, 1);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TQR3Format
