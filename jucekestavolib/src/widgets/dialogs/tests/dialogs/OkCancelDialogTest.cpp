/*
 * Drives an OkCancelDialog from the outside: a test fills its text fields, clicks Ok or presses a
 * key, and reads the description label, the buttons and the count of accepted Oks. The fixture's
 * callback counts into mOkCalls and answers mOkAnswer, so a count of 0 after a click means
 * validation stopped it. JUCE delivers clicks and text changes as posted messages, so the tests
 * run PumpMessages() between an action and its check. Tests of the modal run hand their actions to
 * Steps beforehand, because ShowModal() returns only when the dialog ends.
 */
#include "widgets/dialogs/OkCancelDialog.h"

#include "DialogTestSupport.h"
#include "LogCapture.h"
#include "TestXDisplay.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::DialogTest;
using JuceKestavoLib::OkCancelDialog;

namespace
{
class OkCancelDialogTest : public ::testing::Test
{
protected:
    /** A dialog whose Ok counts its calls and answers mOkAnswer. */
    std::unique_ptr<OkCancelDialog> Make(const std::string& description = "Name the curve")
    {
        // The last four arguments are the Ok text, the Cancel text, the anchor and the don't-show
        // text, in the order that the dialog titled "N" in the first test makes visible.
        return std::make_unique<OkCancelDialog>(
            "Save As", description,
            [this](KestavoDialog&)
            {
                // The callback captures the fixture, so a dialog must not outlive its test. The
                // tests keep it in a local unique_ptr, which is gone before the fixture is.
                ++mOkCalls;
                return mOkAnswer;
            },
            "", "", nullptr, "");
    }

    /** A key as the user types it into the field: the editor's own handling. */
    static void Press(juce::TextEditor& editor, int key) { editor.keyPressed(juce::KeyPress(key)); }

    // Declared first, so JUCE is up before mLook is constructed and shuts down after mLook is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    EditorLook mLook;
    int mOkCalls = 0;
    bool mOkAnswer = true;
};

// One field text and the description expected after Ok. Pairs of rows mark the borders: 32
// characters pass and 33 fail, and ".hidden" passes while a name made of dots alone fails.
struct ValidationCase
{
    std::string mText;
    const char* mMessage; // null when the name is accepted
};

const ValidationCase kValidationCases[] = {
    {std::string(32, 'a'), nullptr},
    {"Warm (2) & co's [x]{y}_-.", nullptr},
    {std::string(33, 'a'), "The name's length cannot exceed 32 characters"},
    {"", "Please enter a name for this config"},
    {"a/b", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
    {"caf\xC3\xA9", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
    // The folder itself and its parent once the name becomes a file name.
    {".", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
    {"..", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
    {"...", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
    {".hidden", nullptr},
};
} // namespace

TEST_F(OkCancelDialogTest, ItHasItsSizeItsThreeButtonsAndItsDescription)
{
    // The buttons are laid out from the bottom right: Ok ends at 500 + 80 = 580, 20 short of the
    // width 600, Cancel ends at 480, 20 before Ok, and both end at 103 + 22 = 125, 5 above the
    // bottom.
    std::unique_ptr<OkCancelDialog> dialog = Make();
    EXPECT_EQ(dialog->getWidth(), 600);
    EXPECT_EQ(dialog->getHeight(), 130);
    EXPECT_EQ(dialog->GetAnchor(), nullptr);
    EXPECT_TRUE(dialog->IsAlwaysOnTop());
    ASSERT_EQ(dialog->GetButtonCount(), 3u);
    EXPECT_EQ(dialog->GetDontShowButton().getButtonText(), "Don't show this again");
    EXPECT_FALSE(dialog->GetDontShowButton().isVisible());
    EXPECT_EQ(dialog->GetCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ(dialog->GetOkButton().getButtonText(), "Ok");
    EXPECT_EQ(dialog->GetOkButton().getBounds(), juce::Rectangle<int>(500, 103, 80, 22));
    EXPECT_EQ(dialog->GetCancelButton().getBounds(), juce::Rectangle<int>(400, 103, 80, 22));
    EXPECT_EQ(dialog->GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 580, 50));
    EXPECT_EQ(dialog->GetDescription().getText(), "Name the curve");

    // Whatever height is asked; then the fields come 20 from the sides, or further right where
    // the label beside a field needs more room for its text.
    dialog->SetDescription("Other", 10);
    EXPECT_EQ(dialog->GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 580, 50));
    EXPECT_EQ(dialog->GetFieldInset(), 20);
    dialog->AddTextField("Name", "Name", "Strings");
    juce::Label& label = dialog->GetFieldLabel(0);
    juce::LookAndFeel& lookAndFeel = label.getLookAndFeel();
    // Adding 0.5 before rounding makes a fractional text width round up, so the text is not cut.
    // With a text of 27.3 and borders of 5 on each side the label is 28 + 10 = 38 wide, and the
    // field starts at x 48.
    const int labelWidth =
        juce::roundToInt(lookAndFeel.getLabelFont(label).getStringWidthFloat("Name") + 0.5f) +
        lookAndFeel.getLabelBorderSize(label).getLeftAndRight();
    // The bounds below hold only where the label, not the inset of 20, decides the field's x, so a
    // narrower label must stop the test here.
    ASSERT_GT(labelWidth + 10, 20) << "more than the inset";
    const int x = labelWidth + 10;
    // The width 580 - x keeps the field's right edge at 580 wherever the label pushes its left
    // edge.
    EXPECT_EQ(dialog->GetTextField(0).getBounds(), juce::Rectangle<int>(x, 60, 580 - x, 25));
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(10, 60, labelWidth, 25))
        << "the whole text, the margin from the side";
    EXPECT_EQ(label.getText(), "Name");
    EXPECT_EQ(dialog->GetTextLengthLimit(), 32);

    // Passing nullptr as the Ok function does no harm here, since this dialog is never clicked.
    OkCancelDialog named("N", "", nullptr, "Save", "Back", nullptr, "Never again");
    EXPECT_EQ(named.GetOkButton().getButtonText(), "Save");
    EXPECT_EQ(named.GetCancelButton().getButtonText(), "Back");
    EXPECT_EQ(named.GetDontShowButton().getButtonText(), "Never again");
    EXPECT_EQ(named.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 0, 0));
}

TEST_F(OkCancelDialogTest, OkValidatesEveryFieldShowsTheFailureInRedAndKeepsTheDialogOpen)
{
    // Each row gets a new dialog, because a refusal leaves the description red and Ok disabled,
    // which would spoil the next row. The counter belongs to the fixture and has to be reset by
    // hand.
    for (const ValidationCase& row : kValidationCases)
    {
        SCOPED_TRACE("text: " + row.mText);
        mOkCalls = 0;
        std::unique_ptr<OkCancelDialog> dialog = Make();
        // A text given to AddTextField is not cut at the limit: the row with 33 characters reaches
        // the check whole. Only that way can the length message appear for plain letters, as
        // inserted text is shortened to 32.
        dialog->AddTextField("Name", "Name", row.mText);
        PumpMessages();
        // triggerClick() only posts the click; the validation runs inside the PumpMessages() that
        // follows.
        dialog->GetOkButton().triggerClick();
        PumpMessages();
        if (row.mMessage == nullptr)
        {
            EXPECT_EQ(mOkCalls, 1);
            EXPECT_EQ(dialog->GetDescription().getText(), "Name the curve");
            // An accepted name leaves the description as it was, so the checks below apply to
            // refused rows only.
            continue;
        }
        EXPECT_EQ(mOkCalls, 0);
        const juce::Label& description = dialog->GetDescription();
        EXPECT_EQ(description.getText(), row.mMessage);
        EXPECT_EQ(description.findColour(juce::Label::textColourId).getARGB(), 0xFFFF0000u);
        EXPECT_TRUE(description.getFont().isBold());
        EXPECT_FALSE(dialog->GetOkButton().isEnabled());
        EXPECT_EQ(dialog->GetAttributeValue("Name"), row.mText) << "collected before the check";
    }
}

TEST_F(OkCancelDialogTest, TheFirstFailingFieldIsTheOneShown)
{
    // The second field breaks the character rule and the third is empty. If a later failure
    // replaced an earlier one, the description would ask for a name instead.
    std::unique_ptr<OkCancelDialog> dialog = Make();
    dialog->AddTextField("Name", "Name", "Fine");
    dialog->AddTextField("Folder", "Folder", "a/b");
    dialog->AddTextField("Other", "Other", "");
    PumpMessages();
    dialog->GetOkButton().triggerClick();
    PumpMessages();
    EXPECT_EQ(dialog->GetDescription().getText(),
              "Please use alphanumeric characters or any of ' _-.&(){}[]'");
    EXPECT_EQ(mOkCalls, 0);
}

TEST_F(OkCancelDialogTest, ReturnClicksOkOnlyWithTextAndATypedTextEnablesOkAgain)
{
    std::unique_ptr<OkCancelDialog> dialog = Make();
    dialog->AddTextField("Name", "Name", "");
    juce::TextEditor& field = dialog->GetTextField(0);
    PumpMessages();
    Press(field, juce::KeyPress::returnKey);
    PumpMessages();
    // The second pump also delivers a click that is posted only while the first one handles the
    // key.
    PumpMessages();
    EXPECT_EQ(mOkCalls, 0) << "an empty field";

    // Unlike Return, a direct click on Ok does reach the validation with an empty field. The
    // refusal disables Ok, which is the state the typed "V" has to undo.
    dialog->GetOkButton().triggerClick();
    PumpMessages();
    ASSERT_FALSE(dialog->GetOkButton().isEnabled());
    // The editor reports its change through a posted message, so Ok is enabled again only after
    // the pump.
    field.insertTextAtCaret("V");
    PumpMessages();
    EXPECT_TRUE(dialog->GetOkButton().isEnabled());

    Press(field, juce::KeyPress::returnKey);
    EXPECT_EQ(mOkCalls, 0) << "the click comes later, as a user's";
    PumpMessages();
    PumpMessages();
    EXPECT_EQ(mOkCalls, 1);
}

TEST_F(OkCancelDialogTest, ReturnWithTextEndsTheRunWithOkAndEscapeWithCancel)
{
    // A key with the value ShowModal() returns for it, 2 for Ok and 1 for Cancel, and the number
    // of Ok calls it causes.
    struct Case
    {
        int mKey;
        int mResult;
        int mOkCalls;
    };

    for (const Case& row :
         {Case{juce::KeyPress::returnKey, 2, 1}, Case{juce::KeyPress::escapeKey, 1, 0}})
    {
        mOkCalls = 0;
        std::unique_ptr<OkCancelDialog> dialog = Make();
        dialog->AddTextField("Name", "Name", "");
        juce::TextEditor& field = dialog->GetTextField(0);
        // The step is queued before ShowModal(), which blocks until the dialog closes. It holds
        // references to field and row, and steps, declared after the dialog, is destroyed before
        // it.
        Steps steps({[&]
                     {
                         field.insertTextAtCaret("Cello");
                         Press(field, row.mKey);
                     }});
        EXPECT_EQ(dialog->ShowModal(), row.mResult);
        EXPECT_EQ(mOkCalls, row.mOkCalls);
        // Holds for both rows: the field's text is collected when the dialog is cancelled too.
        EXPECT_EQ(dialog->GetAttributeValue("Name"), "Cello");
    }
}

TEST_F(OkCancelDialogTest, AnInvalidNameKeepsTheModalRunGoingUntilItIsMended)
{
    std::unique_ptr<OkCancelDialog> dialog = Make();
    dialog->AddTextField("Name", "Name", std::string(33, 'x'));
    juce::TextEditor& field = dialog->GetTextField(0);
    // Recorded inside a step and checked later, because the dialog is no longer open once
    // ShowModal() has returned.
    bool openAfterRefusal = false;
    Steps steps({[&] { dialog->GetOkButton().triggerClick(); },
                 [&]
                 {
                     openAfterRefusal = IsOpen(*dialog) && !dialog->GetOkButton().isEnabled();
                     // Changing the text enables Ok again. Without that the click of the last step
                     // would be ignored by the disabled button and the modal run would not end.
                     field.setText("Viola");
                 },
                 [&] { dialog->GetOkButton().triggerClick(); }});
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(mOkCalls, 1);
    EXPECT_EQ(dialog->GetAttributeValue("Name"), "Viola");
}

TEST_F(OkCancelDialogTest, PastedTextIsCutAtTheLimitAndWhatIsLeftIsStillChecked)
{
    struct Case
    {
        juce::String mText;
        int mKept; // characters the field keeps; -1: as JUCE decodes them
        bool mAccepted;
    };

    std::string accents;
    // 34 characters in 68 bytes. Keeping 32 of them shows that the limit counts characters, not
    // bytes; the name is then refused for its characters and not for its length.
    for (int i = 0; i < 34; ++i)
    {
        accents += "\xC3\xA9";
    }
    // Lead bytes without their continuation: JUCE's own counts of such a text disagree, so its
    // limit may keep more than 32 of them; the check at Ok refuses the name all the same.
    const std::string broken(40, '\xC3');
    const Case cases[] = {
        {juce::String(std::string(40, 'p')), 32, true},
        {juce::String::fromUTF8(accents.data(), static_cast<int>(accents.size())), 32, false},
        {juce::String::fromUTF8(broken.data(), static_cast<int>(broken.size())), -1, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mText.toStdString());
        mOkCalls = 0;
        std::unique_ptr<OkCancelDialog> dialog = Make();
        dialog->AddTextField("Name", "Name", "");
        juce::TextEditor& field = dialog->GetTextField(0);
        // insertTextAtCaret() is the way typed and pasted text enters the editor, so the limit
        // applies here, unlike for the initial text given to AddTextField.
        field.insertTextAtCaret(row.mText);
        if (row.mKept >= 0)
        {
            EXPECT_EQ(field.getText().length(), row.mKept);
        }
        dialog->GetOkButton().triggerClick();
        PumpMessages();
        EXPECT_EQ(mOkCalls, row.mAccepted ? 1 : 0);
        // Ok stays enabled after an accepted name, so its state tells the two outcomes apart as
        // well as the counter does.
        EXPECT_EQ(dialog->GetOkButton().isEnabled(), row.mAccepted);
    }
}

TEST_F(OkCancelDialogTest, AThrowingOkIsLoggedAndTheDialogStaysOpen)
{
    TestSupport::LogCapture capture;
    // The return type has to be spelled out: a lambda that only throws is deduced as void and
    // would not fit a callback that answers bool.
    OkCancelDialog dialog(
        "D", "Sure?", [](KestavoDialog&) -> bool { throw std::runtime_error("no space left"); }, "",
        "", nullptr, "");
    dialog.AddTextField("Name", "Name", "Fine");
    bool open = false;
    // The throwing Ok does not end the modal run, so the second step has to cancel it. That is why
    // ShowModal() returns 1 here and not 2.
    Steps steps({[&] { dialog.GetOkButton().triggerClick(); },
                 [&]
                 {
                     open = IsOpen(dialog);
                     dialog.GetCancelButton().triggerClick();
                 }});
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_TRUE(open);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "no space left")) << capture.Dump();
}
