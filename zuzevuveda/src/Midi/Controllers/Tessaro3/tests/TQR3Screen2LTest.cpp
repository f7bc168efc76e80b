/*
 * Checks how a two-line screen turns XML attributes, line setters and the split shortcut into
 * stored lines and wire bytes. AddScreen parses one element, hangs a TestScreen2L under the
 * recording root, applies the attributes and ends the build. A test then reads the lines through
 * the getters, or the bytes through DisplayedNow and Sent. The shortcut cases follow the base's
 * flag and timer into UpdateContent, whose call count shows whether a refresh came at once or was
 * put off.
 */
#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"

#include "LogCapture.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/OutputHWManager.h"
#include "RecordingMidiPort.h"
#include "SysexTestComponents.h"
#include "Tessaro3TestScreens.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::SlotOf;
using TestSupport::HexBytes;

/** A two-line screen whose content follows the split shortcut, as the preset and settings screens
    do, and whose value mode a test may set. */
class TestScreen2L : public TQR3Screen2L
{
public:
    using TQR3Screen2L::TQR3Screen2L;

    void UpdateContent(bool display) override
    {
        ++mUpdates;
        // The text depends on the base's flag at the moment of the call, so the flag has to be set
        // before UpdateContent runs. Index 1 is the lower line: indexes count from 0, the
        // attributes from 1.
        SetLineText(1, mSplitShortcutShown ? kSplitShortcutText : "normal");
        if (display)
        {
            Display(false);
        }
    }

    void SetValueMode(bool on) { mValueMode = on; }

    // Tells a put-off refresh from an immediate one where the line text reads the same in both
    // cases.
    int mUpdates = 0;
};

class TQR3Screen2LTest : public ::testing::Test, protected Testing::ScreenFixture
{
protected:
    /** A ready screen under the recording root, its attributes read from the element. */
    TestScreen2L& AddScreen(const std::string& element)
    {
        mDocument = ParseXmlString(element);
        // The root takes ownership; the cast is sound because AddChild hands back the child just
        // created as a TestScreen2L.
        auto* screen = static_cast<TestScreen2L*>(
            mRoot.AddChild(std::make_unique<TestScreen2L>("Screen", &mManager)));
        screen->SetScreenAttributes(mDocument->mFirstNode, mShared);
        screen->OnChildrenBuilt();
        return *screen;
    }

    SysexShared mShared;
    std::unique_ptr<XmlDocument> mDocument;
};

struct IconCase
{
    const char* mName;
    const char* mAttributes;
    bool mValueMode;
    // The identifier and a zero byte, then fields of key, value and closing zero. The colour bytes
    // fit 1 + c * 126 / 255 rounded down, which never gives a zero: 0x00 gives 01, 0xBC (188)
    // gives 93 = 5d and 0xFA (250) gives 124 = 7c.
    const char* mHex;
};

// Line 1 "A" in 0xFF00BCFA, line 2 "B" without colour: 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00
// 04 00 00.
const IconCase kIconCases[] = {
    {"NoIcon", "", false, "0c 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00"},
    {"RightIconAloneIsNotSent", "icon-right='edit'", false,
     "0c 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00"},
    {"LeftIcon", "icon-left='edit'", false,
     "10 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00 06 4d 00"},
    {"BothIcons", "icon-left='delete' icon-right='settings'", false,
     "11 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00 06 46 00 07 42 00 08 00 00"},
    {"UnknownIconName", "icon-left='Edit' icon-right='none'", false,
     "0c 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00"},
    {"ValueMode", "", true, "0e 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00"},
    {"ValueModeWithLeftIcon", "icon-left='edit'", true,
     "10 00 41 00 01 01 00 02 01 5d 7c 00 03 42 00 04 00 00 06 4d 00"},
};

class TQR3Screen2LIcons : public TQR3Screen2LTest, public ::testing::WithParamInterface<IconCase>
{
};

// The identifier is 0c for plain text, 0e in value mode, 10 with a left icon and 11 with both
// icons. A left icon outranks value mode, and a right icon without a left one changes nothing.
// Icon names match by case: 'edit' gives 4d, 'Edit' gives no icon.
TEST_P(TQR3Screen2LIcons, IdentifierFollowsTheIcons)
{
    const IconCase& row = GetParam();
    TestScreen2L& screen = AddScreen(
        std::string("<tqr3_screen2l title='Screen' text-l1='A' color-l1='#FF00BCFA' text-l2='B' ") +
        row.mAttributes + "/>");
    screen.SetValueMode(row.mValueMode);
    EXPECT_EQ(DisplayedNow(screen), row.mHex);
}

INSTANTIATE_TEST_SUITE_P(TQR3Screen2L, TQR3Screen2LIcons, ::testing::ValuesIn(kIconCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(TQR3Screen2LTest, AttributesResolveConstantsAndCutAtTheFirstLineFeed)
{
    mShared.AddStringConstant("TITLE", "Top\nhidden", false);
    // The constant is looked up before the cut, so 'TITLE' ends as "Top"; &#10; is a line feed
    // written as an XML character reference.
    TestScreen2L& screen =
        AddScreen("<tqr3_screen2l title='Screen' text-l1='TITLE' text-l2='Low&#10;er' "
                  "color-l2='#FFFFFFFF' icon-left='settings'/>");
    EXPECT_EQ(screen.GetLine(0).mText, "Top");
    EXPECT_FALSE(screen.GetLine(0).mHasColour);
    EXPECT_EQ(screen.GetLine(1).mText, "Low");
    EXPECT_TRUE(screen.GetLine(1).mHasColour);
    EXPECT_EQ(screen.GetLine(1).mColour, 0xFFFFFFFFu);
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(66));
    EXPECT_EQ(screen.GetRightIcon(), std::nullopt);

    const std::unique_ptr<XmlDocument> bare = ParseXmlString("<tqr3_screen2l title='Screen'/>");
    // A second pass over a bare element must clear what the first one set: absent attributes mean
    // empty text, no colour and no icon, not the former values.
    screen.SetScreenAttributes(bare->mFirstNode, mShared);
    EXPECT_EQ(screen.GetLine(0).mText, "");
    EXPECT_FALSE(screen.GetLine(1).mHasColour);
    EXPECT_EQ(screen.GetLeftIcon(), std::nullopt);
}

TEST_F(TQR3Screen2LTest, MalformedColourIsRefused)
{
    mDocument = ParseXmlString("<tqr3_screen2l title='Screen' color-l1='zz'/>");
    TQR3Screen2L screen("Screen", &mManager);
    // A colour that cannot be read has to throw with a message, not leave a screen without colour.
    EXPECT_FALSE(
        Testing::ThrownMessage([&] { screen.SetScreenAttributes(mDocument->mFirstNode, mShared); })
            .empty());
}

TEST_F(TQR3Screen2LTest, SetLineTextKeepsWhatPrecedesTheLineFeedAndDisplays)
{
    TestScreen2L& screen = AddScreen("<tqr3_screen2l title='Screen' text-l2='B'/>");
    SlotOf<void(const std::string&, int)>(screen, "SetLineText")("A\nB", 0);
    EXPECT_EQ(screen.GetLine(0).mText, "A");
    EXPECT_EQ(Sent(), std::vector<std::string>{"0c 00 41 00 01 00 00 03 42 00 04 00 00"});
}

TEST_F(TQR3Screen2LTest, WrongLineIndexesAreLoggedAndChangeNothing)
{
    TestScreen2L& screen = AddScreen("<tqr3_screen2l title='Screen' text-l1='A' text-l2='B'/>");
    TestSupport::LogCapture capture;
    screen.SetLineText(2, "X");
    screen.SetLineText(-1, "X");
    screen.SetLineColour(5, 0xFF000000, true);
    // Reading past the two lines gives an empty, uncoloured line instead of throwing; the log is
    // what tells it from a blank line.
    const TQR3Format::Line line = screen.GetLine(3);
    EXPECT_EQ(line.mText, "");
    EXPECT_FALSE(line.mHasColour);
    EXPECT_EQ(screen.GetLine(0).mText, "A");
    EXPECT_EQ(screen.GetLine(1).mText, "B");
    EXPECT_FALSE(screen.GetLine(0).mHasColour);
    for (const char* text : {"Cannot change line text at index=2 on TQR3Screen2L Screen",
                             "Cannot change line text at index=-1 on TQR3Screen2L Screen",
                             "Cannot change line color at index=5 on TQR3Screen2L Screen",
                             "GetLine with wrong index 3 on TQR3Screen2L Screen"})
    {
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error, text)) << capture.Dump();
    }
}

TEST_F(TQR3Screen2LTest, SplitShortcutShowsAtOnceAndGoesAwayAfterTheDelay)
{
    TestScreen2L& screen = AddScreen("<tqr3_screen2l title='Screen'/>");
    auto split = SlotOf<void(int)>(screen, "DisplaySplitShortcut");
    split(1);
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);
    EXPECT_EQ(screen.mUpdates, 1);

    split(0);
    EXPECT_FALSE(screen.IsSplitShortcutShown());
    EXPECT_TRUE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);
    EXPECT_EQ(screen.mUpdates, 1);

    // The 250 ms delay ends.
    screen.timerCallback(TQR3Screen2L::kSplitShortcutTimer);
    // The callback has to stop the timer itself, as a JUCE timer repeats until it is stopped.
    EXPECT_FALSE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.GetLine(1).mText, "normal");
    EXPECT_EQ(screen.mUpdates, 2);
}

TEST_F(TQR3Screen2LTest, SplitShortcutPressedAgainWithinTheDelayShowsNoGap)
{
    TestScreen2L& screen = AddScreen("<tqr3_screen2l title='Screen'/>");
    auto split = SlotOf<void(int)>(screen, "DisplaySplitShortcut");
    split(1);
    split(0);
    split(1);
    EXPECT_FALSE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
    EXPECT_TRUE(screen.IsSplitShortcutShown());
    EXPECT_EQ(screen.mUpdates, 2);
    EXPECT_EQ(screen.GetLine(1).mText, TQR3Screen2L::kSplitShortcutText);

    // Without the shortcut shown, a release updates at once.
    split(0);
    // The first release only starts the timer; the second finds the flag already down, stops the
    // timer and refreshes. -3 counts as a release just as 0 does.
    split(-3);
    EXPECT_FALSE(screen.isTimerRunning(TQR3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.mUpdates, 3);
    EXPECT_EQ(screen.GetLine(1).mText, "normal");
}

} // namespace
} // namespace Kestavo::ZuzevuvEda
