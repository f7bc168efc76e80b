/*
 * Checks the plain text box from its markup attributes to what a user sees. Tables of cases cover
 * which attributes are refused, which characters each data type lets in, and how a committed text
 * is normalised. The tests keep two texts apart: EditorText is what the editor displays,
 * GetBoxText what the box has committed, and they differ while typing, after normalising and when
 * a long text is shortened. Tests with clicks and keys need the window on screen and a click on
 * the box before typing. Others compare the shortening with a slow reference or count colours in
 * rendered images.
 */
#include "TextBoxTestSupport.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

using namespace Kestavo;
using namespace Kestavo::TextBoxTest;
using Kestavo::TestSupport::LogCapture;
using TextBoxDataType = JuceKestavoLib::TextBoxDataType;

namespace
{
// One set of attributes and the result of building a box with it.
struct ReadCase
{
    // Also turned into the test's name, so it must stay unique once its spaces and signs have
    // become underscores.
    const char* mName;
    const char* mAttributes;
    const char* mError; // a prefix of the text thrown; empty: it builds
};

// The numeric rows sit just past a limit: 2147483648 is one above the largest int, and 4294967296
// is 2 to the power 32, which would wrap to 0 in 32 bits. The bullet is accepted although it takes
// three bytes, since one character counts, not one byte; the four-byte character beyond the basic
// plane is refused.
const ReadCase kReadCases[] = {
    {"an unknown data type", R"(data-type="octal")", "textbox: unknown data type 'octal'"},
    {"two password characters", R"(password-char="ab")",
     "textbox: password-char: must be only one unicode character."},
    {"a password character beyond the basic plane", "password-char=\"\xF0\x9F\x98\x80\"",
     "textbox: password-char: must be only one unicode character."},
    {"a bullet as password character", "password-char=\"\xE2\x80\xA2\"", ""},
    {"an empty password character", R"(password-char="")", ""},
    {"the unset colour", R"(focused-border-color="#00FFFFFF")",
     "Cannot use transparentwhite colour for attribute focused-border-color on component "
     "textbox as it is the default value"},
    {"an offset beyond int", R"(discrete-offset="2147483648")",
     "attribute discrete-offset too big: 2147483648"},
    {"a length beyond int", R"(max-length="4294967296")", "attribute max-length too big"},
    {"a length that is no number", R"(max-length="0/0")", "attribute max-length"},
    {"a scrollbar width that is no expression", R"(scrollbar-width="4 $")",
     "Unknown character or missing operator"},
    {"a negative length means no limit", R"(max-length="-3")", ""},
};

class TextBoxReadTest : public TextBoxFixture, public ::testing::WithParamInterface<ReadCase>
{
};
} // namespace

TEST_P(TextBoxReadTest, ReadsOrRefuses)
{
    const ReadCase& row = GetParam();
    const std::string error = BoxError(row.mAttributes);
    // The empty case is tested apart because an empty prefix would match whatever error was
    // thrown.
    if (std::string(row.mError).empty())
    {
        EXPECT_EQ(error, "");
    }
    else
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and the rest of the message is free to differ.
        EXPECT_EQ(error.rfind(row.mError, 0), 0u) << error;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names: "a length beyond int"
// becomes a_length_beyond_int.
INSTANTIATE_TEST_SUITE_P(Attributes, TextBoxReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& caseInfo)
                         {
                             std::string name = caseInfo.param.mName;
                             for (char& c : name)
                             {
                                 // isalnum is undefined for negative values, which a plain char
                                 // may hold, hence the cast.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(TextBoxFixture, TheAttributesReachTheEditor)
{
    TextBox& box = BuildBox("editable=\"1\" data-type=\"hex\" max-length=\"6\" "
                            "password-char=\"\xE2\x80\xA2\" empty-text=\"none\" "
                            "discrete-offset=\"3\" highlight-color=\"#FF102030\"");
    EXPECT_EQ(box.GetEditor().getName(), "T TextEditor");
    EXPECT_EQ(box.GetDataType(), TextBoxDataType::kHex);
    // The three bytes E2 80 A2 are the UTF-8 form of the single code point 0x2022.
    EXPECT_EQ(box.GetEditor().getPasswordCharacter(), 0x2022);
    EXPECT_EQ(box.GetEditor().getTextToShowWhenEmpty(), "none");
    EXPECT_EQ(box.GetDiscreteOffset(), 3);
    EXPECT_EQ(box.GetEditor().findColour(juce::TextEditor::highlightColourId).getARGB(),
              0xFF102030u);
    // Both start as true, so the check below passes only if the getter has really set them to
    // false.
    bool clicks = true;
    bool childClicks = true;
    box.GetEditor().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks);
    // Before any click the editor takes neither mouse nor keyboard, even in an editable box: the
    // click goes to the box, which then opens the editor.
    EXPECT_FALSE(box.GetEditor().getWantsKeyboardFocus());
    EXPECT_FALSE(box.GetEditor().isPopupMenuEnabled());
    const JuceKestavoLib::AttributeList& table = box.GetAttributeList();
    EXPECT_EQ(table.GetName(), "textbox");
}

// For tests that click and type: the box must be in a window on screen to receive the keyboard
// focus.
class TextBoxKeysTest : public TextBoxFixture
{
protected:
    void SetUp() override { PutOnScreen(); }
};

TEST_F(TextBoxKeysTest, FilenameTypeRemovesPathCharactersAndKeepsItsLength)
{
    TextBox& box = BuildBox(R"(editable="1" data-type="filename" max-length="8")");
    ClickOn(box, 10.0f, 15.0f);
    ASSERT_TRUE(box.GetEditor().hasKeyboardFocus(false));
    // Pasting puts several characters in at once, so the filter has to remove the slash and the
    // colon from the middle of a text. This replaces the content of the clipboard.
    juce::SystemClipboard::copyTextToClipboard("a/b:c");
    Key(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(EditorText(box), "abc");
    // The limit counts what is left after filtering: "abc" and five more letters make exactly 8.
    Type("defgh");
    EXPECT_EQ(EditorText(box), "abcdefgh");
    Type("i");
    EXPECT_EQ(EditorText(box), "abcdefgh") << "a ninth character is refused";
    // ".." and leading dots pass: this box makes no path of the name.
    EXPECT_EQ(box.FilterInputText("..", TextBoxDataType::kFilename), "..");
}

// Keys typed into a box of one data type, and what its editor keeps of them.
struct FilterCase
{
    const char* mType;
    const char* mTyped;
    const char* mShown;
};

// "#" is refused by limited-string but kept by string. The hex type lets the "x" of a 0x prefix
// through and stops "G". The last row holds a letter of two bytes, which must survive whole.
const FilterCase kFilterCases[] = {
    {"limited-string", "a#b (c)", "ab (c)"},
    {"dec", "1a2", "12"},
    {"hex", "0x1fG", "0x1f"},
    {"string", "a#\xC3\xA9", "a#\xC3\xA9"},
};

TEST_F(TextBoxKeysTest, EachTypeRefusesCharactersOutsideItsSet)
{
    int index = 0;
    for (const FilterCase& row : kFilterCases)
    {
        const std::string name = "F" + std::to_string(index++);
        // Immediate updates are off, so the editor shows the work of the key filter alone, without
        // a commit after each key.
        TextBox& box = BuildBox(
            std::string(R"(editable="1" immediate-text-update="0" data-type=")") + row.mType + "\"",
            "textbox", name.c_str());
        ClickOn(box, 10.0f, 15.0f);
        Type(row.mTyped);
        EXPECT_EQ(EditorText(box), row.mShown) << row.mType;
        // The boxes are built at the same place, so each one goes before the next is clicked. The
        // reference is dead from here on.
        mRoot.DeleteSmartChild(&box);
    }
}

// A typed text, the text the box holds after Return, and the log line this causes.
struct CommitCase
{
    const char* mType;
    const char* mTyped;
    const char* mHeld;
    const char* mLogged; // empty: nothing
    // Read only when mLogged is not empty; in the other rows its value has no effect.
    LogLevel mLevel;
};

// Numbers are normalised: "1F" gains the prefix and small letters, "0042" loses its zeros, and a
// number too big is held at 4294967295. A lone "x" passes the key filter, as it may belong to 0x,
// but is no number, so the box ends up empty with an error. An empty text stays empty for every
// type and is not turned into 0.
const CommitCase kCommitCases[] = {
    {"hex", "1F", "0x1f", "", LogLevel::Error},
    {"hex", "x", "", "the text entered in textbox is non hexadecimal : x", LogLevel::Error},
    {"dec", "99999999999", "4294967295", "the integer entered in textbox is too big : 99999999999.",
     LogLevel::Warning},
    {"dec", "0042", "42", "", LogLevel::Error},
    {"dec", "", "", "", LogLevel::Error},
    {"hex", "", "", "", LogLevel::Error},
    {"string", "", "", "", LogLevel::Error},
    {"filename", "", "", "", LogLevel::Error},
    {"limited-string", "", "", "", LogLevel::Error},
};

TEST_F(TextBoxKeysTest, ReturnCommitsTheNormalisedTextAndTheUserKeepsSeeingWhatHeTyped)
{
    int index = 0;
    for (const CommitCase& row : kCommitCases)
    {
        const std::string name = "C" + std::to_string(index++);
        TextBox& box = BuildBox(
            std::string(R"(editable="1" immediate-text-update="0" data-type=")") + row.mType + "\"",
            "textbox", name.c_str());
        ClickOn(box, 10.0f, 15.0f);
        Type(row.mTyped);
        // Opened after the typing and anew for each row, so that it holds only what Return logs.
        LogCapture capture;
        Return();
        EXPECT_EQ(box.GetBoxText(), row.mHeld) << row.mType << " " << row.mTyped;
        EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(false));
        EXPECT_EQ(EditorText(box), row.mTyped) << "shown as typed while focused";
        if (std::string(row.mLogged).empty())
        {
            EXPECT_EQ(capture.Count("entered in textbox"), 0u) << capture.Dump();
        }
        else
        {
            EXPECT_TRUE(capture.Contains("gui", row.mLevel, row.mLogged)) << capture.Dump();
        }
        // Removes the box before the next row builds another at the same place.
        mRoot.DeleteSmartChild(&box);
    }
}

TEST_F(TextBoxFixture, SetTextOnANumberBoxLogsWhatIsNoNumber)
{
    TextBox& box = BuildBox(R"(editable="1" data-type="dec")");
    // A valid number comes first, so that the empty text below shows the refused "x" clearing the
    // box and not leaving "12" in it.
    box.SetText("12");
    LogCapture capture;
    box.SetText("x");
    EXPECT_EQ(box.GetBoxText(), "");
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "the text entered in textbox is non decimal : x"))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("TextBox.cpp:")) << "with the location prefix";
    box.SetText("7");
    EXPECT_EQ(EditorText(box), "7") << "not focused: the committed text is shown";
    EXPECT_EQ(box.GetTooltip().mText, "7");
}

TEST_F(TextBoxKeysTest, AClickActivatesAndReturnValidates)
{
    TextBox& box = BuildBox(R"(editable="1" focused-border-color="#FF00FF00" border="1"
        border-color="#FF808080" border-thickness="2")");
    Record(box, "CurrentlyEditing");
    Record(box, "ReturnKeyPressed");
    Record(box, "TextValidatedSuccessfully");
    // Recorded although no Escape is pressed: the exact lists below then also prove that it stays
    // silent.
    Record(box, "EscapeKeyPressed");
    EXPECT_EQ(box.GetBorderPart().GetColour().getARGB(), 0xFF808080u);

    ClickOn(box, 10.0f, 15.0f);
    EXPECT_TRUE(box.IsActive());
    EXPECT_EQ(box.GetBorderPart().GetColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(box.GetEditor().findColour(juce::CaretComponent::caretColourId).getARGB(),
              0xFF00FF00u);
    // TakeEvents empties the record, so the next list starts with Return.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"CurrentlyEditing(1)"}));

    Type("hello");
    EXPECT_EQ(box.GetBoxText(), "hello") << "every keystroke commits by default";
    Return();
    EXPECT_FALSE(box.IsActive());
    EXPECT_EQ(box.GetBorderPart().GetColour().getARGB(), 0xFF808080u);
    // The order is part of the check: editing ends first, then the key is reported, then the
    // validated text.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"CurrentlyEditing(0)", "ReturnKeyPressed",
                                                      "TextValidatedSuccessfully(hello)"}));
}

TEST_F(TextBoxKeysTest, TheCaretLandsWhereTheUserClicked)
{
    TextBox& box = BuildBox(R"(editable="1")");
    box.SetText("abcdefghij");
    // The text starts 4 pixels in, so x = 6 falls on the first letter and the caret goes before or
    // after it, at 0 or 1. x = 190 lies beyond the ten letters, so the caret goes to 10.
    ClickOn(box, 6.0f, 15.0f);
    const int nearStart = box.GetEditor().getCaretPosition();
    ClickOn(box, 190.0f, 15.0f);
    const int atEnd = box.GetEditor().getCaretPosition();
    EXPECT_LT(nearStart, 2);
    EXPECT_EQ(atEnd, 10);
    EXPECT_TRUE(box.GetEditor().getHighlightedRegion().isEmpty());
}

TEST_F(TextBoxKeysTest, EscapeRestoresTheLastCommittedText)
{
    // With immediate updates on, each key would commit and "kept" would no longer be the last
    // committed text.
    TextBox& box = BuildBox(R"(editable="1" immediate-text-update="0")");
    box.SetText("kept");
    Record(box, "EscapeKeyPressed");
    Record(box, "TextValidatedSuccessfully");
    ClickOn(box, 10.0f, 15.0f);
    Type("typed");
    // The typed letters go in at the caret, somewhere in "kept", so the test looks for them inside
    // the text.
    EXPECT_NE(EditorText(box).find("typed"), std::string::npos) << EditorText(box);
    Escape();
    EXPECT_EQ(EditorText(box), "kept");
    EXPECT_EQ(box.GetBoxText(), "kept");
    EXPECT_FALSE(box.IsActive());
    // Escape gives no validation event, unlike Return.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"EscapeKeyPressed"}));
}

TEST_F(TextBoxKeysTest, AClickOnAnotherWidgetDeactivatesAndTheFocusLossValidates)
{
    // Both boxes come from one piece of markup so that they exist together; the second lies lower
    // and does not overlap the first.
    BuildXml<TextBox>(R"(<textbox title="T" x="20" y="20" w="200" h="30" editable="1"
        immediate-text-update="0"/><textbox title="U" x="20" y="80" w="200" h="30"
        editable="1"/>)",
                      "T");
    auto& box = *dynamic_cast<TextBox*>(mBuilder.Find("T"));
    auto& other = *dynamic_cast<TextBox*>(mBuilder.Find("U"));
    Record(box, "TextValidatedSuccessfully");
    Record(box, "TextEditorFocusLost");
    ClickOn(box, 10.0f, 15.0f);
    Type("abc");
    // Nothing is committed yet, so the "abc" found after the second click comes from the loss of
    // focus.
    EXPECT_EQ(box.GetBoxText(), "");
    ClickOn(other, 10.0f, 15.0f);
    EXPECT_FALSE(box.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(box.GetBoxText(), "abc");
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"TextValidatedSuccessfully(abc)", "TextEditorFocusLost"}));
    // The flag is down again once the focus loss has been handled.
    EXPECT_FALSE(box.GetCommitOnFocusLost());
}

TEST_F(TextBoxKeysTest, WithoutSimpleClickEditingOnlyADoubleClickActivates)
{
    TextBox& box = BuildBox(R"(editable="1" dont-edit-on-simple-click="1")");
    Record(box, "CurrentlyEditing");
    ClickOn(box, 10.0f, 15.0f);
    EXPECT_FALSE(box.IsActive());
    EXPECT_FALSE(box.GetEditor().hasKeyboardFocus(false));
    // A simple click still sends the event, with 0, although no edit was opened.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"CurrentlyEditing(0)"}));
    // The last argument makes this a double click.
    ClickOn(box, 10.0f, 15.0f, true);
    EXPECT_TRUE(box.IsActive());
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(false));
    const std::vector<std::string> events = TakeEvents();
    // Stops the test before back() is called on an empty list, which would be undefined. Only the
    // last event matters here, so earlier ones are allowed.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "CurrentlyEditing(1)");
}

TEST_F(TextBoxKeysTest, SlotsOpenTheEditorAndSwitchEditingOff)
{
    TextBox& box = BuildBox(R"(editable="1" bg-color="#FF203040" disable-color="#FF777777")");
    box.SetText("selected");
    // Opening through the slot selects the whole text, which is why typing "new" replaces
    // "selected" and is not inserted into it.
    CallSlot<void(int)>(box, "OpenEditor", 1);
    EXPECT_TRUE(box.IsActive());
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(false));
    EXPECT_EQ(box.GetEditor().getHighlightedText(), "selected");

    Type("new");
    CallSlot<void(int)>(box, "SetEditable", 0);
    EXPECT_FALSE(box.IsActive());
    EXPECT_EQ(box.GetBoxText(), "new");
    EXPECT_FALSE(box.GetEditor().isEnabled());
    // Switching editing off also swaps the background to disable-color; switching it on again
    // brings bg-color back.
    EXPECT_EQ(box.GetBackground().GetColour().getARGB(), 0xFF777777u);
    Type("more");
    EXPECT_EQ(EditorText(box), "new") << "a box that is not editable takes no keys";
    CallSlot<void(int)>(box, "SetEditable", 1);
    EXPECT_EQ(box.GetBackground().GetColour().getARGB(), 0xFF203040u);
    CallSlot<void(const std::string&)>(box, "SetTextBoxText", std::string("slot"));
    EXPECT_EQ(box.GetBoxText(), "slot");
}

TEST_F(TextBoxKeysTest, ForcedEmptyTextIsCommittedOnReturn)
{
    // The raw string needs its own delimiter X, since the )" after "none" would end a plain one.
    TextBox& box = BuildBox(R"X(editable="1" force-empty-text="1" empty-text="(none)")X");
    Record(box, "TextValidatedSuccessfully");
    ClickOn(box, 10.0f, 15.0f);
    // Return is pressed with nothing typed: the empty-text then becomes the real content, in the
    // editor, in the committed text and in the event.
    Return();
    EXPECT_EQ(EditorText(box), "(none)");
    EXPECT_EQ(box.GetBoxText(), "(none)");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TextValidatedSuccessfully((none))"}));
}

TEST_F(TextBoxKeysTest, ALongTextIsShortenedUntilClicked)
{
    TextBox& box = BuildBox(R"(editable="1" text-ellipsize="1" text-fontsize="16")");
    const std::string text = "a text far too long to be shown whole in this little box";
    box.SetText(text);
    const std::string shown = EditorText(box);
    EXPECT_TRUE(box.WasTextShortened());
    // Needed before the subtraction below: size() is unsigned, and a text shorter than three would
    // wrap to a huge position.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // What stands before the dots must be an unchanged beginning of the text.
    EXPECT_EQ(text.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown;
    EXPECT_EQ(box.GetBoxText(), text);
    // Only the display was shortened, so the click can bring back the full text for editing.
    ClickOn(box, 10.0f, 15.0f);
    EXPECT_EQ(EditorText(box), text);
}

/** The shortening as the box's own rule states it: drop the last character while the text is
    too wide for the editor, then end what is left with "...". */
std::string DroppedOneByOne(const std::string& text, const juce::Font& font, float width)
{
    juce::String shown = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    bool removed = false;
    // The width is rounded up to whole pixels before it is compared: 200.1 counts as 201 and does
    // not fit into 200. Measuring again after each dropped character is slow but leaves no doubt
    // where the cut falls.
    while (shown.isNotEmpty() && std::ceil(font.getStringWidthFloat(shown)) > width)
    {
        shown = shown.dropLastCharacters(1);
        removed = true;
    }
    // Three more characters make room for the dots, so ten that fit become seven and "...". With
    // three or fewer left, only the dots remain. A text that fits is returned unchanged.
    return removed ? (shown.dropLastCharacters(3) + "...").toStdString() : text;
}

/** Text of the length from a sentence with wide and narrow letters, accents included. */
std::string LongText(size_t length)
{
    const juce::String sentence =
        juce::String::fromUTF8("Wide MMM and narrow iii, caf\xC3\xA9 l\xC3\xA0. ");
    juce::String text;
    while (static_cast<size_t>(text.length()) < length)
    {
        text += sentence;
    }
    // Cuts by characters, not bytes, so an accented letter is not split and the result may have
    // more bytes than the length asked for. A length of 0 skips the loop and gives an empty text.
    return text.substring(0, static_cast<int>(length)).toStdString();
}

TEST_F(TextBoxFixture, AnEllipsizedTextIsCutWhereDroppingOneCharacterAtATimeCutsIt)
{
    for (const char* size : {"11", "16", "23"})
    {
        SCOPED_TRACE(size);
        // The size is part of the title, as the boxes of the three rounds exist side by side.
        TextBox& box = BuildBox(std::string(R"(text-ellipsize="1" text-fontsize=")") + size + "\"",
                                "textbox", (std::string("T") + size).c_str());
        const juce::Font font = box.GetTextPart().GetFont();
        // The whole width of the editor, with its left indent not taken off; the reference must
        // use the same limit as the box.
        const auto width = static_cast<float>(box.GetEditor().getWidth());
        // The lengths run from empty and one character, which fit, to far more than the box can
        // show; 27, 28 and 29 differ by a single character.
        for (const size_t length : {0u, 1u, 3u, 10u, 27u, 28u, 29u, 60u, 400u, 2000u})
        {
            SCOPED_TRACE(length);
            const std::string text = LongText(length);
            box.SetText(text);
            EXPECT_EQ(EditorText(box), DroppedOneByOne(text, font, width));
            // The flag must be set exactly when the display differs from the text, and so stay off
            // for texts that fit.
            EXPECT_EQ(box.WasTextShortened(), EditorText(box) != text);
            EXPECT_EQ(box.GetBoxText(), text);
        }
    }
}

TEST_F(TextBoxFixture, AHundredThousandCharacterTextIsShortenedToItsStart)
{
    TextBox& box = BuildBox(R"(text-ellipsize="1" text-fontsize="16")");
    const std::string text = LongText(100000);
    CallSlot<void(const std::string&)>(box, "SetTextBoxText", text);
    const std::string shown = EditorText(box);
    EXPECT_TRUE(box.WasTextShortened());
    // The same cut as for its first hundred characters.
    box.SetText(text.substr(0, 100));
    // The two agree because a hundred characters are already too wide for this box: the cut
    // depends only on the beginning of the text.
    EXPECT_EQ(shown, EditorText(box));
}

TEST_F(TextBoxFixture, TheEditorSitsInTheTextAreaWithItsLineCentred)
{
    TextBox& box = BuildBox(R"(editable="1" text-fontsize="14")");
    const juce::TextEditor& editor = box.GetEditor();
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 200, 30));
    EXPECT_EQ(editor.getLeftIndent(), 4);
    const int fontHeight = static_cast<int>(box.GetTextPart().GetFont().getHeight());
    // Half of the height left over goes above the line: a font 14 high would give (30 - 14) / 2 =
    // 8. The division drops a half pixel.
    EXPECT_EQ(editor.getTopIndent(), (30 - fontHeight) / 2);
}

TEST_F(TextBoxFixture, FitToTextSetsTheHeightFromTheText)
{
    TextBox& box = BuildBox(R"(editable="1" fit-to-text="1" text-fontsize="14")");
    box.SetText("one line");
    // The text's height is rounded up before the constant 30 is added: bounds 16.2 high would give
    // 17 + 30 = 47.
    const int expected = static_cast<int>(std::ceil(
                             box.GetTextPart().GetTextBounds("one line", false).getHeight())) +
                         30;
    EXPECT_EQ(box.getHeight(), expected);
}

TEST_F(TextBoxFixture, HiddenEditorLetsTheDrawableDrawTheText)
{
    TextBox& box = BuildBox(R"(editable="1" hide-editor-if-not-focused="1" text-color="#FFFFFFFF"
        bg-color="#FF000000" text-fontsize="20")");
    EXPECT_TRUE(box.GetEditor().isVisible()) << "an empty box shows its editor";
    box.SetText("WWW");
    EXPECT_FALSE(box.GetEditor().isVisible());
    EXPECT_TRUE(box.GetTextDisplay());
    const juce::Image image = ComboboxTest::Snapshot(box);
    // The background is black and the editor hidden, so white pixels can only come from the text
    // the box draws itself.
    EXPECT_GT(ComboboxTest::CountColour(image, juce::Colour(0xFFFFFFFFu)), 20)
        << "the drawable draws the text";
}

TEST_F(TextBoxKeysTest, TheLooksOfTheStatesAsAPersonSeesThem)
{
    BuildXml<TextBox>(
        R"(<textbox title="A" x="10" y="10" w="220" h="30" editable="1" bg-color="#FF202020"
            text-color="#FFEEEEEE" border="1" border-color="#FF606060" border-thickness="2"
            focused-border-color="#FF00C0FF" empty-text="type a name" text-fontsize="15"/>
           <textbox title="B" x="10" y="50" w="220" h="30" editable="1" bg-color="#FF202020"
            text-color="#FFEEEEEE" border="1" border-color="#FF606060" border-thickness="2"
            focused-border-color="#FF00C0FF" text-fontsize="15"/>
           <textbox title="C" x="10" y="90" w="220" h="30" editable="0" bg-color="#FF202020"
            disable-color="#FF505050" text-color="#FFEEEEEE" text-fontsize="15"/>)",
        "A");
    auto& empty = *dynamic_cast<TextBox*>(mBuilder.Find("A"));
    auto& active = *dynamic_cast<TextBox*>(mBuilder.Find("B"));
    auto& locked = *dynamic_cast<TextBox*>(mBuilder.Find("C"));
    locked.SetText("not editable");
    // Only B is clicked, so the picture shows one active box beside an empty one and a locked one.
    ClickOn(active, 10.0f, 15.0f);
    Type("Strings 1");
    const juce::Image picture = ComboboxTest::Snapshot(mRoot, 2.0f);
    SavePicture(picture, "textbox_states.png");

    // The empty text at 70 % of the text colour over the background.
    const juce::Image emptyImage = ComboboxTest::Snapshot(empty);
    // 178 / 255 is 0.698. From 32 to 238 in each channel, this gives 32 + 206 x 0.698, about 176.
    const juce::Colour placeholder =
        juce::Colour(0xFF202020u).interpolatedWith(juce::Colour(0xFFEEEEEEu), 178.0f / 255.0f);
    EXPECT_GT(ComboboxTest::CountColour(emptyImage, placeholder), 10);
    // A has the same focused-border-color as B but was not clicked, so none of that colour may
    // appear.
    EXPECT_EQ(ComboboxTest::CountColour(emptyImage, juce::Colour(0xFF00C0FFu)), 0);
    // The active box: its border in the focused colour.
    const juce::Image activeImage = ComboboxTest::Snapshot(active);
    // A border 2 thick around 220 x 30 covers about 980 pixels, so 200 leaves ample room for how
    // it is drawn.
    EXPECT_GT(ComboboxTest::CountColour(activeImage, juce::Colour(0xFF00C0FFu)), 200);
    // The box that is not editable: the disabled colour as background.
    const juce::Image lockedImage = ComboboxTest::Snapshot(locked);
    // The whole box has 6600 pixels; the text and its soft edges take some of them, so less than
    // half is asked for.
    EXPECT_GT(ComboboxTest::CountColour(lockedImage, juce::Colour(0xFF505050u)), 3000);
}

TEST_F(TextBoxKeysTest, ADragSelectsTheTextBetweenPressAndRelease)
{
    TextBox& box = BuildBox(R"(editable="1")");
    box.SetText("abcdefghij");
    juce::ComponentPeer* peer = mRoot.getPeer();
    // Hands raw mouse events to the window, because a drag needs moves with the button held. The
    // point is converted from the box to the root, whose coordinates the window expects.
    const auto send = [&](float x, juce::ModifierKeys mods)
    {
        // The large step in time keeps the press from being joined to an earlier click as a double
        // click.
        mMouseTime += 2000;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               mRoot.getLocalPoint(&box, juce::Point<float>(x, 15.0f)), mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, mMouseTime);
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // A move without a button comes first, then the press, two moves with the button held, and the
    // release. The drag runs from the text's left edge to beyond its last letter, so all ten
    // letters are selected.
    send(4.0f, {});
    send(4.0f, left);
    send(100.0f, left);
    send(196.0f, left);
    send(196.0f, {});
    Pump();
    EXPECT_EQ(box.GetEditor().getHighlightedText(), "abcdefghij");
    EXPECT_TRUE(box.IsActive()) << "a release after a selecting drag keeps the edit";
}

TEST_F(TextBoxKeysTest, GainingTheFocusActivatesTheBox)
{
    TextBox& box = BuildBox(R"(editable="1")");
    box.SetText("focus");
    Record(box, "CurrentlyEditing");
    // Without this the box would not take the focus itself and the request would be passed on to
    // another component.
    box.setWantsKeyboardFocus(true);
    box.grabKeyboardFocus();
    // Lets pending messages be handled before the state is read.
    Pump();
    EXPECT_TRUE(box.IsActive());
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(false));
    // Gaining the focus selects the whole text, whereas a click only places the caret.
    EXPECT_EQ(box.GetEditor().getHighlightedText(), "focus");
    const std::vector<std::string> events = TakeEvents();
    // front() on an empty list would be undefined, so the test stops here if nothing was recorded.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "CurrentlyEditing(1)");
}
