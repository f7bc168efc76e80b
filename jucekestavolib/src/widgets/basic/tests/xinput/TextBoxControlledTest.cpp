/*
 * Checks a text box bound to a parameter in both directions. A value placed in the parameter shows
 * as text once the box is refreshed, and a text set or typed comes out as a recorded run of edit
 * calls, which TakeCalls hands over and clears. The tests therefore empty that record after
 * building a box and before the action they examine. The gesture tests put the window on screen
 * and use clicks and keys to see where an edit begins and ends. The last test renders a code box
 * and counts the pixels of each highlight colour.
 */
#include "TextBoxTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::TextBoxTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
class TextBoxControlledTest : public TextBoxFixture
{
protected:
    // The attributes are appended as they stand, so they must be complete name="value" pairs and
    // must not repeat param or editable.
    TextBoxControlled& BuildBound(const std::string& param, const std::string& attributes)
    {
        return BuildBox<TextBoxControlled>("param=\"" + param + "\" editable=\"1\" " + attributes);
    }

    // Writes the item's value straight into the parameter; the tests call Refreshed afterwards to
    // bring the box up to date.
    void SetItem(int item) { mParameters.Parameter(kItems16).mValue = ItemValue(item, 16); }

    // A reference into the parameter, so a test can replace all its bytes. Assigned before the box
    // is built, they are what the box shows first.
    std::vector<uint8_t>& Data(int32_t id) { return mParameters.Parameter(id).mData; }

    /** What the box shows and holds after a value arrived from the parameter. */
    std::string Refreshed(TextBoxControlled& box)
    {
        box.UpdateViewFromModel(-1);
        return box.GetBoxText();
    }
};
} // namespace

TEST_F(TextBoxControlledTest, BothTagsBuildTheBoundBoxWhenAParameterIsGiven)
{
    for (const char* tag : {"textbox", "textbox-controlled"})
    {
        // The tag also serves as the title, which gives the two boxes distinct names under one
        // root.
        auto& box = BuildBox<TextBoxControlled>(R"(param="Items16" data-type="dec")", tag, tag);
        EXPECT_EQ(box.GetBoxText(), "0") << tag;
    }
    // Without a parameter the same tag builds a plain box, so the cast gives null.
    EXPECT_EQ(dynamic_cast<TextBoxControlled*>(&BuildBox("", "textbox", "plain")), nullptr);
}

TEST_F(TextBoxControlledTest, RefusesParametersItCannotShow)
{
    EXPECT_EQ(BoxError(R"(param="Level" data-type="dec")"),
              "T: TextBox parameter must be data or discrete.");
    EXPECT_EQ(BoxError(R"(param="Items16" data-type="string")"),
              "T: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".");
    // BoxError gives an empty string when the box builds.
    EXPECT_EQ(BoxError(R"(param="Data8" data-type="string")"), "");
}

TEST_F(TextBoxControlledTest, ADiscreteParameterIsTypedAsItsIndexPlusTheOffset)
{
    // The text is the item's index plus the offset, so index 0 reads "1" and index 15 reads "16";
    // a typed number goes the other way.
    auto& box = BuildBound("Items16", R"(data-type="dec" discrete-offset="1")");
    EXPECT_EQ(box.GetBoxText(), "1");
    SetItem(15);
    EXPECT_EQ(Refreshed(box), "16");
    SetItem(4);
    Refreshed(box);
    TakeCalls();

    struct Row
    {
        const char* mText;
        // The exact calls expected, in order; an empty list means that nothing is written.
        std::vector<std::string> mCalls;
        const char* mShown;
    };

    // With offset 1, "8" is index 7 of 0 to 15, and 7 / 15 = 0.466667. "20" is index 19, held at
    // 15, which gives 1.0; "0" is index -1, held at 0. The order of the rows matters: the last one
    // shows "1" because the row before it left the parameter at the first item.
    const Row rows[] = {
        // Within the items: written without notification.
        {"8", {"BeginEdit 20", "SetValue 20 0.466667", "EndEdit 20"}, "8"},
        // Beyond the last item: the last one, notified, and the box shows it.
        {"20", {"BeginEdit 20", "SetValue 20 1.000000 notify", "EndEdit 20"}, "16"},
        // Below the first: the first, notified.
        {"0", {"BeginEdit 20", "SetValue 20 0.000000 notify", "EndEdit 20"}, "1"},
        // Ten characters: the box shows the parameter again and writes nothing.
        {"1234567890", {}, "1"},
    };
    for (const Row& row : rows)
    {
        box.SetText(row.mText);
        EXPECT_EQ(TakeCalls(), row.mCalls) << row.mText;
        EXPECT_EQ(box.GetBoxText(), row.mShown) << row.mText;
    }
}

TEST_F(TextBoxControlledTest, AHugeHexTextClampsToTheLastItemInsteadOfThrowing)
{
    auto& box = BuildBound("Items16", R"(data-type="hex")");
    EXPECT_EQ(box.GetBoxText(), "0x0");
    TakeCalls();
    // Nine digits: above 32 bits, the commit keeps 0xffffffff (ten characters) ...
    box.SetText("FFFFFFFFF");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "a ten-character text writes nothing";
    // ... while nine hexadecimal characters read into 64 bits clamp to the last item.
    box.SetText("0xfffffff");
    // 0xfffffff is 268435455, far above the last index 15, so the value written is 15 / 15 = 1.0
    // and the box shows 0xf.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BeginEdit 20", "SetValue 20 1.000000 notify",
                                                     "EndEdit 20"}));
    EXPECT_EQ(box.GetBoxText(), "0xf");
}

TEST_F(TextBoxControlledTest, DataParametersHoldTextOrLittleEndianNumbers)
{
    // The lowest byte comes first: 34 12 reads as 0x1234, and 00 01 00 00 as 1 x 256. The bytes
    // are set before the boxes are built because no refresh follows.
    Data(kData2) = {0x34, 0x12};
    Data(kData4) = {0x00, 0x01, 0x00, 0x00};
    Data(kData8) = {'a', 'b', 'c', 0, 0, 0, 0, 0};
    auto& hex = BuildBox<TextBoxControlled>(R"(param="Data2" editable="1" data-type="hex")",
                                            "textbox", "H");
    auto& dec = BuildBox<TextBoxControlled>(R"(param="Data4" editable="1" data-type="dec")",
                                            "textbox", "D");
    auto& text = BuildBox<TextBoxControlled>(R"(param="Data8" editable="1" data-type="string")",
                                             "textbox", "S");
    EXPECT_EQ(hex.GetBoxText(), "0x1234");
    EXPECT_EQ(dec.GetBoxText(), "256");
    EXPECT_EQ(text.GetBoxText(), "abc");
    TakeCalls();

    // Three bytes are typed for a parameter of two. The low two are kept, lowest first, so ABCDEF
    // is written as ef cd and comes back as 0xcdef.
    hex.SetText("0xABCDEF");
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 21", "SetValueFromData 21 [ef cd] notify",
                                        "EndEdit 21"}));
    EXPECT_EQ(hex.GetBoxText(), "0xcdef") << "shown as the parameter holds it";

    // The write covers all eight bytes. A short or empty text is padded with zeros, so nothing of
    // a longer text stays behind it.
    text.SetText("");
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 23",
                                        "SetValueFromData 23 [00 00 00 00 00 00 00 00] notify",
                                        "EndEdit 23"}));
    text.SetText("abc");
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 23",
                                        "SetValueFromData 23 [61 62 63 00 00 00 00 00] notify",
                                        "EndEdit 23"}));
    EXPECT_EQ(text.GetBoxText(), "abc");

    // The capture has to exist before SetText in order to see its warning. 99999999999 is above
    // the 32-bit limit 4294967295, so four ff bytes are written.
    LogCapture capture;
    dec.SetText("99999999999");
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 22", "SetValueFromData 22 [ff ff ff ff] notify",
                                        "EndEdit 22"}));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "the integer entered in textbox is too big : 99999999999."));
}

TEST_F(TextBoxControlledTest, AnEmptyValueShowsTheForcedEmptyText)
{
    // No bytes are set here: the parameter as the fixture provides it reads as an empty text.
    auto& box = BuildBound("Data8", R"(data-type="string" force-empty-text="1" empty-text="-")");
    EXPECT_EQ(box.GetBoxText(), "-");
    EXPECT_EQ(EditorText(box), "-") << "as real text, not the editor's placeholder";
}

TEST_F(TextBoxControlledTest, TextUpdatedFollowsEveryRefresh)
{
    auto& box = BuildBound("Items16", R"(data-type="dec" discrete-offset="1")");
    // Recording starts after the build, so only the two refreshes count. The first one reports
    // although the value has not changed: the event follows the refresh, not a change.
    Record(box, "TextUpdated");
    Refreshed(box);
    SetItem(2);
    Refreshed(box);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TextUpdated(1)", "TextUpdated(3)"}));
}

TEST_F(TextBoxControlledTest, PastedBytesReachTheParameterDecoded)
{
    auto& box = BuildBound("Data8", R"(data-type="string")");
    TakeCalls();
    // Invalid UTF-8 and a NUL byte, as a slot might hand them on.
    CallSlot<void(const std::string&)>(box, "SetTextBoxText", std::string("a\xFF\0b", 4));
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 23",
                                        "SetValueFromData 23 [61 62 00 00 00 00 00 00] notify",
                                        "EndEdit 23"}));
}

// Adds a window on screen to the bound-box helpers, since clicks and typed keys need a component
// that can hold the keyboard focus.
class TextBoxGestureTest : public TextBoxControlledTest
{
protected:
    void SetUp() override { PutOnScreen(); }
};

TEST_F(TextBoxGestureTest, TheFirstCommitOpensOneGestureAndValidationClosesIt)
{
    // With immediate updates off, keystrokes stay in the editor until Return, so both letters
    // arrive in a single write.
    auto& box = BuildBound("Data8", R"(data-type="string" immediate-text-update="0")");
    TakeCalls();
    ClickOn(box, 10.0f, 15.0f);
    Type("ab");
    EXPECT_TRUE(TakeCalls().empty()) << "nothing is written while typing";
    Return();
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 23",
                                        "SetValueFromData 23 [61 62 00 00 00 00 00 00] notify",
                                        "EndEdit 23"}));
    EXPECT_FALSE(box.IsEditInProgress());
}

// Immediate updates are the default here. Each key writes the whole eight-byte value, but
// BeginEdit comes only with the first write and EndEdit only with Return.
TEST_F(TextBoxGestureTest, ImmediateUpdatesWriteEveryKeystrokeInOneGesture)
{
    auto& box = BuildBound("Data8", R"(data-type="string")");
    TakeCalls();
    ClickOn(box, 10.0f, 15.0f);
    Type("ab");
    Return();
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{
                  "BeginEdit 23", "SetValueFromData 23 [61 00 00 00 00 00 00 00] notify",
                  "SetValueFromData 23 [61 62 00 00 00 00 00 00] notify", "EndEdit 23"}));
}

TEST_F(TextBoxGestureTest, EscapeWritesTheRestoredTextThenClosesTheGesture)
{
    // Set before the build, so that "old" is the text Escape goes back to.
    Data(kData8) = {'o', 'l', 'd', 0, 0, 0, 0, 0};
    auto& box = BuildBound("Data8", R"(data-type="string" immediate-text-update="0")");
    TakeCalls();
    ClickOn(box, 10.0f, 15.0f);
    Type("x");
    Escape();
    EXPECT_EQ(EditorText(box), "old");
    // The typed "x" does not reach the parameter. The restored text is written even though the
    // parameter already holds it, and that write has its own begin and end.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 23",
                                        "SetValueFromData 23 [6f 6c 64 00 00 00 00 00] notify",
                                        "EndEdit 23"}));
}

TEST_F(TextBoxGestureTest, SwitchingEditingOffCommitsWithoutAGesture)
{
    auto& box = BuildBound("Data8", R"(data-type="string" immediate-text-update="0")");
    ClickOn(box, 10.0f, 15.0f);
    Type("q");
    // Drops whatever the click and the typing recorded, so the list below belongs to SetEditable
    // alone.
    TakeCalls();
    CallSlot<void(int)>(box, "SetEditable", 0);
    // The pending "q" (71) is still written and notified, but with no BeginEdit or EndEdit around
    // it.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"SetValueFromData 23 [71 00 00 00 00 00 00 00] notify"}));
}

TEST_F(TextBoxFixture, TheCodeBoxColoursMarkupStringsAndText)
{
    auto& box = BuildBox<CodeBox>(R"(multiline="1" editable="1" bg-color="#FF000000"
        text-fontsize="28")",
                                  "codebox");
    box.setSize(360, 60);
    const std::string code = "<a b=\"c\">t</a>";
    box.SetHighlightedText(code);
    EXPECT_EQ(EditorText(box), code) << "every character, in order";
    EXPECT_EQ(box.GetBoxText(), code);
    // At scale 2 the 360 x 60 box gives an image of 720 x 120 pixels.
    const juce::Image image = ComboboxTest::Snapshot(box, 2.0f);
    SavePicture(image, "codebox.png");
    // Lower bounds rather than exact counts, because the number of pixels depends on how the font
    // is drawn.
    EXPECT_GT(ComboboxTest::CountColour(image, juce::Colour(CodeBox::kMarkupColour)), 50);
    EXPECT_GT(ComboboxTest::CountColour(image, juce::Colour(CodeBox::kQuotedColour)), 50);
    EXPECT_GT(ComboboxTest::CountColour(image, juce::Colour(CodeBox::kTextColour)), 50);

    // The runs, read back from where each character is drawn: the quoted run is orange alone.
    box.SetHighlightedText("ab \"cd");
    const juce::Image open = ComboboxTest::Snapshot(box, 2.0f);
    EXPECT_EQ(ComboboxTest::CountColour(open, juce::Colour(CodeBox::kMarkupColour)), 0);
    EXPECT_GT(ComboboxTest::CountColour(open, juce::Colour(CodeBox::kQuotedColour)), 50);
    // In image pixels, not box units: the full height of 120 and the first 20 units of the width,
    // where the text before the quote is drawn.
    const juce::Rectangle<int> left(0, 0, 40, 120);
    EXPECT_GT(ComboboxTest::CountColour(open, juce::Colour(CodeBox::kTextColour), left), 20);
    EXPECT_EQ(ComboboxTest::CountColour(open, juce::Colour(CodeBox::kQuotedColour), left), 0);
    EXPECT_EQ(EditorText(box), "ab \"cd");
}
