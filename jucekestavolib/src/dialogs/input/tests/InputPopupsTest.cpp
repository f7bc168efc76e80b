/*
 * Drives the text popup and the combobox popup through pages built from XML, with clicks and keys
 * handed to the widgets much as a user would cause them. Each test builds its page first, looks
 * the popup up by title, opens it and then checks visibility and the texts its callbacks received.
 * Tests that need real keyboard focus also put the page on the desktop, and the ones that wait for
 * the activation timer run the message loop past its delay.
 */
#include "InputPopupTestSupport.h"
#include "LogCapture.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/save/BrowserSaveWidgets.h"
#include "PresetBrowserFixture.h"
#include "TestPictures.h"
#include "TestXDisplay.h"
#include "dialogs/input/BrowserComboboxMessagePopup.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "dialogs/input/TextInputPopup.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "widgets/frame/buttons/IButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Kestavo
{
namespace
{
using InputPopupTest::Click;
using JuceKestavoLib::BrowserCombobox;
using JuceKestavoLib::BrowserComboboxMessagePopup;
using JuceKestavoLib::ITextInputPopup;
using JuceKestavoLib::TextBox;
using JuceKestavoLib::TextInputPopup;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

/** The children every message popup of that name has: title, message and two buttons. */
std::string MessageChildren(const std::string& name)
{
    // The child titles are the popup's name plus a fixed suffix, so the name given here must equal
    // the popup's own title for the children to belong to it.
    return R"(<label title=")" + name +
           R"( Title" x="20" y="10" w="360" h="30" text-color="#FFFFFFFF" )"
           R"(font="Inter-Regular.otf" fontsize="18"/>)" +
           R"(<label title=")" + name +
           R"( Message" x="20" y="50" w="360" h="30" text-color="#FFC0C0C0" )"
           R"(font="Inter-Regular.otf" fontsize="14"/>)" +
           R"(<ibutton title=")" + name +
           R"( Buttons 1" x="280" y="150" w="100" h="30" bg-color="#FF2060A0" )"
           R"(text-color="#FFFFFFFF"/>)" +
           R"(<ibutton title=")" + name +
           R"( Buttons 2" x="160" y="150" w="100" h="30" bg-color="#FF404040" )"
           R"(text-color="#FFFFFFFF"/>)";
}

// Passing false for the entry, or a name without the expected word, gives the broken pages of the
// failure tests. The entry's title does not follow the name.
std::string TextPopupXml(const std::string& name = "TextInputPopup", bool entry = true,
                         const std::string& attributes = "")
{
    std::string xml = R"(<text-input-popup title=")" + name +
                      R"(" x="50" y="50" w="400" h="200" bg-color="#FF181C20" )" + attributes +
                      ">" + MessageChildren(name);
    if (entry)
        xml += R"(<textbox title="TextInputPopup Text Entry" x="20" y="100" w="360" h="28" )"
               R"(editable="1" bg-color="#FF303840" text-color="#FFFFFFFF" )"
               R"(font="Inter-Regular.otf" fontsize="14"/>)";
    return xml + "</text-input-popup>";
}

std::string ComboPopupXml(const std::string& attributes = "", bool combo = true)
{
    const std::string name = "BrowserComboboxMessagePopup";
    std::string xml = R"(<combobox-popup title=")" + name +
                      R"(" x="50" y="50" w="400" h="200" bg-color="#FF181C20" )" + attributes +
                      ">" + MessageChildren(name);
    // The text box and the button fill the combobox side by side: 332 + 28 = 360, its whole width.
    if (combo)
        xml += R"(<browsercombobox title="BrowserComboboxMessagePopup Save Pack Selector" )"
               R"(x="20" y="100" w="360" h="28" item-type="Packs">)"
               R"(<textbox title="Pack Selector text" x="0" y="0" w="332" h="28" editable="1" )"
               R"(bg-color="#FF303840" text-color="#FFFFFFFF" font="Inter-Regular.otf" )"
               R"(fontsize="14"/>)"
               R"(<button title="Pack Selector button" x="332" y="0" w="28" h="28" )"
               R"(bg-color="#FF405060"/></browsercombobox>)";
    return xml + "</combobox-popup>";
}

void RegisterFamilies(JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
{
    JuceKestavoLib::RegisterBrowserSaveWidgets(catalogue);
    JuceKestavoLib::RegisterInputPopupWidgets(catalogue);
}

// Timers and posted messages are delivered only while the message loop runs. The tests pass 700
// for the activation, which leaves 200 ms beyond the popup's delay of 500.
void RunFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** Types the text into the editor as the user would (through its input filter). */
void TypeInto(TextBox& box, const std::string& text)
{
    // Emptied first, without a change message, so that the insert replaces the old text and a
    // length limit counts the new characters alone.
    box.GetEditor().setText({}, false);
    box.GetEditor().insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
}

TestSupport::FixturePreset Preset(const std::string& name, const std::string& bank)
{
    TestSupport::FixturePreset preset;
    preset.mName = name;
    preset.mBank = bank;
    preset.mType = "Pad";
    preset.mDesigner = "Anna";
    return preset;
}

class InputPopupsTest : public ::testing::Test
{
protected:
    // The root leaves the desktop while the page still exists, as the members are destroyed after
    // this body.
    ~InputPopupsTest() override
    {
        if (mOnDesktop)
            mPage.Root().removeFromDesktop();
    }

    void Build(const std::string& popups)
    {
        mPage.Build("<gui>" + popups + "</gui>", RegisterFamilies);
    }

    // Finds the popup by the default title, so a page built under another name cannot be used with
    // it.
    TextInputPopup& Text() { return mPage.Get<TextInputPopup>("TextInputPopup"); }

    BrowserComboboxMessagePopup& Combo()
    {
        return mPage.Get<BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
    }

    // Index 0 is "Ok" and 1 is "Cancel". The slot's button is dereferenced unchecked, so the page
    // must contain both.
    JuceKestavoLib::IButton& Button(JuceKestavoLib::IMessagePopup& popup, size_t index)
    {
        return *popup.GetButtonSlot(index).mButton;
    }

    // Keyboard focus needs a native window. The loop then runs for a moment so that the window's
    // events arrive before the test goes on.
    void PutOnDesktop()
    {
        mPage.Root().addToDesktop(0);
        mPage.Root().setVisible(true);
        mPage.Root().toFront(true);
        mOnDesktop = true;
        RunFor(100);
    }

    // Declared first, hence built before the page and destroyed after it: the widgets need JUCE
    // running for their whole life.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::LogCapture mCapture;
    TestSupport::PresetBrowserFixture mPage{{Preset("Pad 1", "Pads"), Preset("Pad 2", "Pads")}};
    bool mOnDesktop = false;
};

// Goes through both ways of accepting, first with a refusing and then with an agreeing validation.
// The four recorded texts show which way each came from: "Pad" from the button, "  Pad  " from
// Return.
TEST_F(InputPopupsTest, OkTrimsTheTextForTheValidationReturnPassesItAsTyped)
{
    Build(TextPopupXml());
    TextInputPopup& popup = Text();
    EXPECT_TRUE(popup.HasFlag(TextInputPopup::kDarkeningParent));
    EXPECT_FALSE(popup.HasFlag(TextInputPopup::kCloseOnEscape));
    EXPECT_EQ(Button(popup, 0).GetText(), "Ok");
    EXPECT_EQ(Button(popup, 1).GetText(), "Cancel");
    Texts checked;
    bool answer = false;
    popup.SetValidationFunction(
        [&](const std::string& text)
        {
            checked.push_back(text);
            return answer;
        });
    popup.OpenComponent();
    TypeInto(*popup.GetEntry(), "  Pad  ");
    Click(Button(popup, 0));
    EXPECT_TRUE(popup.isVisible()) << "refused";
    TextBox& entry = *popup.GetEntry();
    // Calls the box as its editor would on Return, so no window or focus is needed.
    entry.textEditorReturnKeyPressed(entry.GetEditor());
    EXPECT_TRUE(popup.isVisible());
    answer = true;
    TypeInto(entry, "  Pad  ");
    Click(Button(popup, 0));
    EXPECT_FALSE(popup.isVisible());
    popup.OpenComponent();
    TypeInto(entry, "  Pad  ");
    entry.textEditorReturnKeyPressed(entry.GetEditor());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(checked, (Texts{"Pad", "  Pad  ", "Pad", "  Pad  "}));
}

TEST_F(InputPopupsTest, WithoutValidationOkAndReturnClose)
{
    Build(TextPopupXml());
    TextInputPopup& popup = Text();
    popup.OpenComponent();
    Click(Button(popup, 0));
    EXPECT_FALSE(popup.isVisible());
    popup.OpenComponent();
    popup.GetEntry()->textEditorReturnKeyPressed(popup.GetEntry()->GetEditor());
    EXPECT_FALSE(popup.isVisible());
}

// The count stays at 1 after the function is cleared, while the second click still closes the
// popup: closing does not depend on a function being set.
TEST_F(InputPopupsTest, CancelCallsTheCancelFunctionWhenOneIsSetAndCloses)
{
    Build(TextPopupXml());
    TextInputPopup& popup = Text();
    int cancels = 0;
    popup.SetCancelFunction([&cancels] { ++cancels; });
    EXPECT_TRUE(popup.HasCancelAction());
    popup.OpenComponent();
    Click(Button(popup, 1));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 1);
    popup.ClearCancelAction();
    EXPECT_FALSE(popup.HasCancelAction());
    popup.OpenComponent();
    Click(Button(popup, 1));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(Button(popup, 1).GetText(), "Cancel");
}

// The text popup lacks the close-on-escape flag, as the first test checks, so the closing seen
// here has to come from the entry's own Escape handling.
TEST_F(InputPopupsTest, EscapeFromTheEntryCloses)
{
    Build(TextPopupXml());
    TextInputPopup& popup = Text();
    popup.OpenComponent();
    popup.GetEntry()->textEditorEscapeKeyPressed(popup.GetEntry()->GetEditor());
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(InputPopupsTest, HalfASecondAfterOpeningTheEntryIsFocusedAndTypedInto)
{
    Build(TextPopupXml());
    PutOnDesktop();
    TextInputPopup& popup = Text();
    // Going through the interface picks the entry's SetText and GetText, not the drawable text
    // operations of the component.
    ITextInputPopup& asked = popup;
    asked.SetText("Bank");
    popup.OpenComponent();
    TextBox& entry = *popup.GetEntry();
    // Right after opening the timer is only pending; the entry must not be active before the loop
    // has run.
    EXPECT_TRUE(popup.isTimerRunning());
    EXPECT_FALSE(entry.IsActive());
    RunFor(700);
    EXPECT_TRUE(entry.IsActive());
    EXPECT_TRUE(entry.GetEditor().hasKeyboardFocus(false));
    // "Bank" has four characters, so the selection is 0 to 4 and the caret stands at 4.
    EXPECT_EQ(entry.GetEditor().getHighlightedRegion(), juce::Range<int>(0, 4));
    EXPECT_EQ(entry.GetEditor().getCaretPosition(), 4);
    // What the user types goes to the focused entry, over the selection.
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE(focused, nullptr);
    // The "L" replaces the selected "Bank" and the other three letters are appended, which leaves
    // "Lead". Without the selection the old text would remain in the result.
    for (const char c : std::string("Lead"))
        focused->keyPressed(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)));
    EXPECT_EQ(asked.GetText(), "Lead");
    popup.CloseComponent();
    EXPECT_FALSE(entry.IsActive());
    EXPECT_FALSE(popup.isTimerRunning());
}

// Return can be answered by the editor and again by the box while the key travels up the parents.
// The counter proves that the validation runs once for one key press.
TEST_F(InputPopupsTest, OneReturnTypedIntoTheEntryAcceptsTheTextOnce)
{
    Build(TextPopupXml());
    PutOnDesktop();
    TextInputPopup& popup = Text();
    int accepted = 0;
    popup.SetValidationFunction(
        [&accepted](const std::string&)
        {
            ++accepted;
            return true;
        });
    popup.OpenComponent();
    RunFor(700);
    ASSERT_TRUE(popup.GetEntry()->GetEditor().hasKeyboardFocus(false));
    // The key as the window hands it over: to the focused editor, then up its parents.
    juce::ComponentPeer* peer = mPage.Root().getPeer();
    ASSERT_NE(peer, nullptr);
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    // Gives anything posted by the key press time to arrive, so that a late second acceptance
    // would be counted too.
    RunFor(100);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(accepted, 1) << "the editor's answer to Return and the box's own";
}

TEST_F(InputPopupsTest, ThePopupAnswersAsTheEditorsTextInputPopup)
{
    Build(TextPopupXml());
    JuceKestavoLib::PopupsHelper helper;
    helper.InitPopups([this](const std::string& name) { return mPage.Builder().Find(name); });
    // Compares interface pointers: the helper has to find this very popup by name and see it as an
    // ITextInputPopup.
    ASSERT_EQ(helper.GetTextInputPopup(), static_cast<ITextInputPopup*>(&Text()));
    ITextInputPopup& popup = *helper.GetTextInputPopup();
    popup.SetTitle("New Bank");
    EXPECT_EQ(Text().GetTitle()->GetText(), "New Bank");
    // Without a title icon child the icon is ignored.
    ASSERT_EQ(Text().GetTitleIcon(), nullptr);
    popup.SetIcon("\xEE\xA7\xBE");
    // An empty message hides the label, and the next text has to bring it back.
    popup.SetMessage("");
    EXPECT_FALSE(Text().GetMessage()->isVisible());
    popup.SetMessage("Name it");
    EXPECT_TRUE(Text().GetMessage()->isVisible());
    EXPECT_EQ(Text().GetMessage()->GetText(), "Name it");
    popup.SetTextRestrictions(5, "abc ");
    // The filter drops the "d" first, giving "abcabcabc", and then cuts to five characters:
    // "abcab". Cutting first would have left "abca".
    TypeInto(*Text().GetEntry(), "abcdabcabc");
    EXPECT_EQ(popup.GetText(), "abcab");
    // The action reads the text that is checked: trimmed for "Ok".
    Texts read;
    popup.SetOkAction(
        [&read](ITextInputPopup& self)
        {
            read.push_back(self.GetText());
            return true;
        });
    popup.Show();
    TypeInto(*Text().GetEntry(), " ab ");
    Click(Button(Text(), 0));
    EXPECT_EQ(read, Texts{"ab"});
    // During the action GetText gave the trimmed "ab"; with the override gone it reads the editor,
    // where the blanks still are.
    EXPECT_EQ(popup.GetText(), " ab ") << "as typed again once the check is over";
    EXPECT_FALSE(Text().isVisible());
    // Text of any length lays out; invalid UTF-8 is shown as JUCE decodes it.
    EXPECT_NO_THROW(popup.SetMessage(std::string(100000, 'm')));
    EXPECT_NO_THROW(popup.SetText(std::string(100000, 'a')));
    popup.SetTextRestrictions(0, "");
    EXPECT_NO_THROW(popup.SetText("ab\xC3\x28\xFF"));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // "ab" and leaves open how the invalid bytes are decoded.
    EXPECT_EQ(popup.GetText().rfind("ab", 0), 0u);
}

// Runs the controller's real dialog against the page's catalogue, so the result is checked in the
// popup and in the database.
TEST_F(InputPopupsTest, TheControllersNewBankDialogCreatesTheBankOrStaysOpen)
{
    Build(TextPopupXml());
    ITextInputPopup& popup = Text();
    auto& controller = mPage.Controller();
    controller.ShowNewBankPopup({mPage.Paths()[0]}, popup, nullptr);
    EXPECT_TRUE(Text().isVisible());
    EXPECT_EQ(Text().GetTitle()->GetText(), "New bank");
    EXPECT_EQ(popup.GetText(), "New bank");

    // A name the controller refuses: the popup stays open and says why.
    TypeInto(*Text().GetEntry(), "CON");
    Click(Button(Text(), 0));
    EXPECT_TRUE(Text().isVisible());
    EXPECT_EQ(Text().GetTitle()->GetText(), "Cannot create bank");
    EXPECT_EQ(Text().GetMessage()->GetText(),
              "This bank name cannot be used because it's reserved by the system.");
    EXPECT_TRUE(mPage.Catalogue().Query("SELECT name FROM Packs WHERE name = 'CON'").empty());

    // The same open popup is used again after the refusal. The blanks are trimmed by "Ok", so the
    // row is found under "My Bank".
    TypeInto(*Text().GetEntry(), "  My Bank ");
    Click(Button(Text(), 0));
    EXPECT_FALSE(Text().isVisible());
    EXPECT_EQ(mPage.Catalogue().Query("SELECT name FROM Packs WHERE name = 'My Bank'").size(), 1u)
        << mCapture.Dump();
}

// The button and Return reach the validation by different code, so both are tried: an exception
// must count as a refusal on each.
TEST_F(InputPopupsTest, AValidationThatThrowsIsLoggedAndKeepsThePopupOpen)
{
    Build(TextPopupXml());
    TextInputPopup& popup = Text();
    popup.SetValidationFunction([](const std::string&) -> bool
                                { throw std::runtime_error("no disk"); });
    popup.OpenComponent();
    Click(Button(popup, 0));
    EXPECT_TRUE(popup.isVisible());
    popup.GetEntry()->textEditorReturnKeyPressed(popup.GetEntry()->GetEditor());
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "no disk"));
}

TEST_F(InputPopupsTest, APopupDestroyedWhileItsTimerRunsLeavesNothingBehind)
{
    Build(TextPopupXml() + ComboPopupXml());
    Text().OpenComponent();
    Combo().OpenComponent();
    // Deletes both popups while their activation timers are pending. The loop then runs past the
    // delay, so a timer that outlived its popup would call into a deleted object; reaching the end
    // is the whole check.
    mPage.Root().DeleteAllSmartChildren();
    RunFor(700);
    SUCCEED();
}

// The label becomes part of the test's name, where googletest accepts only letters, digits and
// underscores; the error need only be contained in the message.
struct BuildFailure
{
    const char* label;
    std::string xml;
    const char* error;
};

class InputPopupsFailureTest : public InputPopupsTest,
                               public ::testing::WithParamInterface<BuildFailure>
{
};

TEST_P(InputPopupsFailureTest, APopupWithoutItsWordOrItsChildFailsTheBuild)
{
    // Build is wrapped in a lambda because the matcher has to make the call itself to catch what
    // it throws.
    EXPECT_THAT([this] { Build(GetParam().xml); },
                ::testing::ThrowsMessage<std::exception>(HasSubstr(GetParam().error)));
}

// One row per cause: a text popup without its entry, a title that does not end in the required
// word, and a combobox popup without its combobox.
INSTANTIATE_TEST_SUITE_P(
    Popups, InputPopupsFailureTest,
    ::testing::Values(BuildFailure{"TextNoEntry", TextPopupXml("TextInputPopup", false),
                                   "Missing mandatory TextBox in TextInputPopup"},
                      BuildFailure{"TextNoWord", TextPopupXml("Name Popup"),
                                   "Popup title must have the format \"<some optional string> "
                                   "TextInputPopup\""},
                      BuildFailure{
                          "ComboNoCombobox", ComboPopupXml("", false),
                          "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup"}),
    [](const auto& row) { return std::string(row.param.label); });

// Three closings but two results: the empty text is replaced by the default "User", Return passes
// "Pads", and "Cancel" passes nothing.
TEST_F(InputPopupsTest, TheComboPopupPassesTheTextOrTheDefault)
{
    Build(ComboPopupXml());
    BrowserComboboxMessagePopup& popup = Combo();
    EXPECT_TRUE(popup.HasFlag(BrowserComboboxMessagePopup::kCloseOnEscape));
    EXPECT_TRUE(popup.HasFlag(BrowserComboboxMessagePopup::kCenterOnOpening));
    Texts results;
    popup.SetDefaultText("User");
    popup.SetResultFunction([&results](const std::string& text) { results.push_back(text); });
    popup.OpenComponent();
    TextBox& text = *popup.GetCombobox()->GetTextBox();
    TypeInto(text, "");
    text.CommitText();
    Click(Button(popup, 0));
    EXPECT_FALSE(popup.isVisible());
    popup.OpenComponent();
    TypeInto(text, "Pads");
    text.textEditorReturnKeyPressed(text.GetEditor());
    EXPECT_FALSE(popup.isVisible());
    popup.OpenComponent();
    Click(Button(popup, 1));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(results, (Texts{"User", "Pads"}));
}

TEST_F(InputPopupsTest, TheComboPopupsKeys)
{
    Build(ComboPopupXml());
    BrowserComboboxMessagePopup& popup = Combo();
    Texts results;
    popup.SetResultFunction([&results](const std::string& text) { results.push_back(text); });
    popup.OpenComponent();
    popup.GetCombobox()->SetText("Keys");
    // Return with Shift is not taken: the call answers false, and the popup stays open with no
    // result.
    EXPECT_FALSE(popup.keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(results, Texts{"Keys"});
    popup.OpenComponent();
    EXPECT_TRUE(popup.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(popup.isVisible());

    // A new page is built, so the popup is looked up again instead of being reached through the
    // reference above, which belongs to the first page.
    Build(ComboPopupXml(R"(close-on-escape="0")"));
    Combo().OpenComponent();
    Combo().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(Combo().isVisible()) << "Escape closes only with close on escape";
}

TEST_F(InputPopupsTest, TheComboPopupsTextTakesThirtyTwoNameCharacters)
{
    Build(ComboPopupXml());
    TextBox& text = *Combo().GetCombobox()->GetTextBox();
    // One character more than the limit, so the last "b" is cut and 32 remain.
    TypeInto(text, std::string(33, 'b'));
    EXPECT_EQ(text.GetEditor().getText().length(), 32);
    // The slash and the colon are dropped and the letters around them kept: "a/b:c" becomes "abc".
    TypeInto(text, "a/b:c");
    EXPECT_EQ(text.GetEditor().getText(), "abc");
}

TEST_F(InputPopupsTest, TheComboPopupActivatesItsTextAfterOpening)
{
    Build(ComboPopupXml());
    PutOnDesktop();
    Combo().OpenComponent();
    RunFor(700);
    EXPECT_TRUE(Combo().GetCombobox()->GetTextBox()->IsActive());
    // The timer has to stop itself after the activation, or it would go on firing while the popup
    // is open.
    EXPECT_FALSE(Combo().isTimerRunning());
}

TEST_F(InputPopupsTest, ThePopupsPaintAsTheUserSeesThem)
{
    Build(TextPopupXml());
    TextInputPopup& popup = Text();
    ITextInputPopup& asked = popup;
    asked.SetTitle("New Bank");
    asked.SetMessage("Name the new bank");
    asked.SetText("My Bank");
    popup.OpenComponent();
    // The area holds the whole popup, which the XML places at 50, 50 with a size of 400 by 200,
    // ending at 450, 250.
    const juce::Image picture = mPage.Root().createComponentSnapshot({0, 0, 500, 300});
    juce::File out = juce::File(Kestavo::TestSupport::TestPicture("text_input_popup.png").string());
    // A JUCE file stream writes on at the end of an existing file, so an old picture has to go
    // first.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    // The first point lies below the buttons, which end at 180, and left of the children, which
    // start at 20, so it shows the popup's bare background. The second is 5 right of and 4 below
    // the entry's corner at 20, 100, inside its box.
    EXPECT_EQ(picture.getPixelAt(popup.getX() + 5, popup.getY() + 195).getARGB(), 0xFF181C20u);
    EXPECT_EQ(picture.getPixelAt(popup.getX() + 25, popup.getY() + 104).getARGB(), 0xFF303840u);
}
} // namespace
} // namespace Kestavo
