/*
 * Checks KestavoDialog directly, without XML: the pixel layout of description, fields and buttons,
 * then its life in a window. Layout tests need no window and compare bounds after adding children.
 * Modal tests prepare Steps first, because ShowModal blocks and the clicks must come from its own
 * message loop; what the steps saw is kept in locals and checked after the run. Non-modal tests
 * open the dialog, close or hide it and call PumpMessages, since the teardown happens on a later
 * turn. Field values are collected as the window goes away, so GetAttributeValue has them
 * afterwards.
 */
#include "CException.h"
#include "DialogTestSupport.h"
#include "LogCapture.h"
#include "TestXDisplay.h"
#include "lookandfeel/AColour.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::DialogTest;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// Serves as the callback of buttons and text fields alike; for a button, true means that the
// dialog may close with that button's index.
bool AnswerTrue(KestavoDialog&)
{
    return true;
}

class KestavoDialogTest : public ::testing::Test
{
protected:
    KestavoDialogTest()
    {
        mParent.setBounds(0, 0, 800, 600);
        mParent.setVisible(true);
    }

    /** A dialog of that size under the test's parent, as the builder leaves it. */
    KestavoDialog& MakeChild(int width, int height)
    {
        auto* dialog = new KestavoDialog("D", width, height, nullptr, true);
        // addChildComponent adds the dialog without showing it, so it stays hidden until a test
        // opens it.
        mParent.addChildComponent(dialog);
        mParent.AddSmartChild(dialog);
        // Has to follow the two adds, because it examines the parent: with a plain juce::Component
        // there it throws.
        dialog->UpdateAfterChildrenLoading();
        return *dialog;
    }

    // JUCE must be running before the look-and-feel is set, and that must be in place before
    // mParent, the first component; members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    EditorLook mLook;
    SmartComponent mParent{"Parent"};
};

struct ButtonRowCase
{
    int mWidth;
    int mButtons;
    int mButtonWidth;
    // Expected left edges, one for each button; the test indexes it by button, so its length must
    // equal mButtons.
    std::vector<int> mXs;
};

// The expected places follow one pattern: a button takes its width plus 20, counted from the right
// edge. Three of 80 in 600 start at 600 - 3 * 100 = 300. Five in 400 have 400 / 5 = 80 apiece,
// which leaves a width of 60. Three in 30 have 10 apiece, less than the gap, so the width is 0 and
// the row starts at 30 - 3 * 20 = -30.
const ButtonRowCase kButtonRows[] = {
    {600, 0, 0, {}},
    {600, 1, 80, {500}},
    {600, 3, 80, {300, 400, 500}},
    {400, 5, 60, {0, 80, 160, 240, 320}},
    // Too narrow for any button: nothing of negative width.
    {30, 3, 0, {-30, -10, 10}},
};
} // namespace

TEST_F(KestavoDialogTest, TheButtonRowSitsAtTheBottomRightAndNarrowsWhenItMustFit)
{
    for (const ButtonRowCase& row : kButtonRows)
    {
        SCOPED_TRACE(std::to_string(row.mWidth) + " wide, " + std::to_string(row.mButtons));
        KestavoDialog dialog("D", row.mWidth, 130, nullptr, true);
        for (int i = 0; i < row.mButtons; ++i)
        {
            dialog.AddButton("B" + std::to_string(i), AnswerTrue);
        }
        // Stops the test on a wrong count, since the loop below uses the count to index mXs.
        ASSERT_EQ(dialog.GetButtonCount(), static_cast<size_t>(row.mButtons));
        for (size_t i = 0; i < dialog.GetButtonCount(); ++i)
        {
            const juce::TextButton& button = dialog.GetButton(i);
            // The top is 103 and the height 22, so the button ends at 125, 5 pixels above the
            // dialog's bottom edge.
            EXPECT_EQ(button.getBounds(),
                      juce::Rectangle<int>(row.mXs[i], 130 - 27, row.mButtonWidth, 22));
            EXPECT_EQ(button.getName(), "B" + juce::String(static_cast<int>(i)));
            EXPECT_EQ(button.getButtonText(), button.getName());
            EXPECT_TRUE(button.isVisible());
        }
        if (row.mButtons == 0)
        {
            // Nothing but the description.
            EXPECT_EQ(dialog.getNumChildComponents(), 1);
            EXPECT_EQ(dialog.getChildComponent(0), &dialog.GetDescription());
        }
    }
}

TEST_F(KestavoDialogTest, FieldsStackUnderTheDescriptionAtTheInsetWithTheirLabelsOnTheLeft)
{
    KestavoDialog dialog("D", 600, 200, nullptr, true);
    dialog.SetDescription("Name the curve", 40);
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 580, 40));
    dialog.AddTextEditor("Name", "Name", "first", 25, 20, AnswerTrue);
    dialog.AddTextEditor("Folder", "Folder", "", 30, 64, AnswerTrue);
    ASSERT_EQ(dialog.GetTextFieldCount(), 2u);
    // The inset of 100 applies on both sides, so 600 - 200 leaves 400. The first field starts 5
    // below the description, at 5 + 40 + 5 = 50, and the second 5 below the first, at 50 + 25 + 5
    // = 80.
    EXPECT_EQ(dialog.GetTextField(0).getBounds(), juce::Rectangle<int>(100, 50, 400, 25));
    EXPECT_EQ(dialog.GetTextField(1).getBounds(), juce::Rectangle<int>(100, 80, 400, 30));
    EXPECT_EQ(dialog.GetTextField(0).getName(), "Name");
    EXPECT_EQ(dialog.GetTextField(0).getText(), "first");
    EXPECT_EQ(dialog.GetTextLengthLimit(), 64) << "the last field's maximum";
    for (size_t i = 0; i < 2; ++i)
    {
        const juce::Label& label = dialog.GetFieldLabel(i);
        EXPECT_EQ(label.getParentComponent(), &dialog);
        EXPECT_EQ(label.getRight(), dialog.GetTextField(i).getX());
        EXPECT_EQ(label.getY(), dialog.GetTextField(i).getY());
        EXPECT_EQ(label.getText(), dialog.GetTextField(i).getName());
    }

    // An inset beyond half the dialog leaves the fields no width, never a negative one.
    dialog.SetFieldInset(350);
    dialog.LayoutChildren();
    // 600 - 2 * 350 would be -100, so the width stops at 0, while the left edge still follows the
    // inset and the row keeps its y and height.
    EXPECT_EQ(dialog.GetTextField(0).getBounds(), juce::Rectangle<int>(350, 50, 0, 25));
}

TEST_F(KestavoDialogTest, AFillingDescriptionLeavesItsFieldsInsideAndGrowsTheDialogForItsText)
{
    KestavoDialog dialog("D", 500, 150, nullptr, true);
    std::string words;
    for (int n = 0; n < 40; ++n)
    {
        words += "warning ";
    }
    // A height of -1 asks for whatever the fields and the button row leave over, instead of a
    // fixed number of pixels.
    dialog.SetDescription(words, -1);
    dialog.AddTextEditor("id", "Identifier", "", 75, 20, AnswerTrue);
    dialog.AddButton("Go", AnswerTrue);
    // The field and its label stay above the button row, under the description.
    const juce::Label& description = dialog.GetDescription();
    // The 37 are 5 above the description, 5 above the button row and the row's 27; the 80 are the
    // field's 75 and its gap of 5. That leaves 33, so the field runs from 43 to 118 and the
    // buttons start at 123.
    EXPECT_EQ(description.getBounds(), juce::Rectangle<int>(10, 5, 480, 150 - 37 - 80));
    EXPECT_EQ(dialog.GetTextField(0).getY(), description.getBottom() + 5);
    EXPECT_LE(dialog.GetTextField(0).getBottom(), dialog.GetButton(0).getY());
    EXPECT_TRUE(dialog.getLocalBounds().contains(dialog.GetFieldLabel(0).getBounds()));

    // Three lines of text do not fit in 33 pixels: the dialog grows, and only so far.
    dialog.GrowToShowDescription();
    // The label's look-and-feel is asked for the font so that the text is measured as it will be
    // drawn. getLabelFont takes a non-const Label, hence the cast.
    const juce::Font font =
        description.getLookAndFeel().getLabelFont(const_cast<juce::Label&>(description));
    // Compares lengths rather than breaking the text: the whole lines that fit, times the usable
    // 470 pixels of a line, must be at least the length of the text written in one line.
    const int lines = static_cast<int>((description.getHeight() - 2) / font.getHeight());
    EXPECT_GE(lines * (description.getWidth() - 10), font.getStringWidthFloat(words));
    const float fullLines = std::ceil(font.getStringWidthFloat(words) /
                                      static_cast<float>(description.getWidth() - 10));
    EXPECT_LT(static_cast<float>(description.getHeight() - 2), font.getHeight() * (fullLines + 2))
        << "at most one line more than the text would take without breaks at words";
    // The field and the buttons must have moved down with the grown description, keeping the same
    // gaps as before.
    EXPECT_EQ(dialog.GetTextField(0).getY(), description.getBottom() + 5);
    EXPECT_LE(dialog.GetTextField(0).getBottom(), dialog.GetButton(0).getY());
    EXPECT_EQ(dialog.GetButton(0).getBottom(), dialog.getHeight() - 5);

    // A description of a given height never grows the dialog.
    KestavoDialog fixed("F", 500, 150, nullptr, true);
    // The same long text as above, so an unchanged height of 150 comes from the fixed 20 and not
    // from text that happens to fit.
    fixed.SetDescription(words, 20);
    fixed.GrowToShowDescription();
    EXPECT_EQ(fixed.getHeight(), 150);
}

TEST_F(KestavoDialogTest, TheDescriptionFillsTheDialogShrinksWhenEmptyAndShowsErrorsInRed)
{
    KestavoDialog dialog("D", 600, 130, nullptr, true);
    dialog.SetDescription("A long explanation", -1);
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 580, 130 - 37));
    EXPECT_EQ(dialog.GetDescription().getText(), "A long explanation");
    EXPECT_EQ(dialog.GetDescription().getName(), "DialogDescription");

    // An empty text wins over the requested height of 40: the label shrinks to nothing, and the
    // next field starts at 5 + 0 + 5 = 10.
    dialog.SetDescription("", 40);
    EXPECT_EQ(dialog.GetDescription().getBounds(), juce::Rectangle<int>(10, 5, 0, 0));
    dialog.AddTextEditor("Name", "Name", "", 25, 32, AnswerTrue);
    EXPECT_EQ(dialog.GetTextField(0).getY(), 10) << "right under an empty description";

    // Hidden on purpose, so that the visibility check below shows that SetErrorMessage brings the
    // label back.
    dialog.GetDescription().setVisible(false);
    // The 1 comes out as a label 30 pixels high, which pushes the field from 10 down to 5 + 30 + 5
    // = 40 without a separate layout call.
    dialog.SetErrorMessage("Something went wrong", 1);
    const juce::Label& description = dialog.GetDescription();
    EXPECT_EQ(description.getBounds(), juce::Rectangle<int>(10, 5, 580, 30));
    EXPECT_EQ(description.getText(), "Something went wrong");
    EXPECT_TRUE(description.getFont().isBold());
    EXPECT_EQ(description.findColour(juce::Label::textColourId).getARGB(), 0xFFFF0000u);
    EXPECT_TRUE(description.isVisible());
    EXPECT_EQ(dialog.GetTextField(0).getY(), 40);
}

TEST_F(KestavoDialogTest, TheDialogCentresInItsParentAndWaitsHiddenWithItsBackdrop)
{
    KestavoDialog& dialog = MakeChild(300, 100);
    dialog.LayoutChildren();
    EXPECT_EQ(dialog.getBounds().getCentre(), juce::Point<int>(400, 300));
    EXPECT_FALSE(dialog.isVisible());
    SmartComponent& backdrop = dialog.GetBackdrop();
    // The backdrop is named after the dialog and is its sibling under mParent, not its child, so
    // it can cover the parent while the dialog sits in a window of its own.
    EXPECT_EQ(backdrop.getName(), "D_TransparentPanel");
    EXPECT_EQ(backdrop.getParentComponent(), &mParent);
    EXPECT_FALSE(backdrop.isVisible());
    EXPECT_EQ(dialog.GetDialogParent(), &mParent);
}

TEST_F(KestavoDialogTest, UnderAPlainJuceParentTheDialogRefusesToBeBuilt)
{
    juce::Component plain;
    KestavoDialog dialog("D", 300, 100, nullptr, true);
    plain.addChildComponent(dialog);
    try
    {
        dialog.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // The message continues with the throw site after the parenthesis, so the comparison ends
        // there.
        EXPECT_THAT(error.what(),
                    ::testing::StartsWith("The parent component of toplevel D should be a "
                                          "smartcomponent("));
    }
    plain.removeChildComponent(&dialog);
}

TEST_F(KestavoDialogTest, BeforeTheFirstShowAValueIsEmptyAndLogged)
{
    TestSupport::LogCapture capture;
    KestavoDialog dialog("D", 300, 100, nullptr, true);
    dialog.AddTextEditor("Name", "Name", "typed", 25, 32, AnswerTrue);
    // The editor already holds "typed", but values are read from the fields when a window closes
    // or hides, and this dialog has had none. The answer is therefore empty, with a warning.
    EXPECT_EQ(dialog.GetAttributeValue("Name"), "");
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning, "Attribute Name not found for dialog D"))
        << capture.Dump();
}

TEST_F(KestavoDialogTest, AButtonAnsweringTrueEndsTheModalRunWithItsIndexOneAnsweringFalseDoesNot)
{
    KestavoDialog& dialog = MakeChild(400, 150);
    dialog.SetTitle("Save curve");
    int declined = 0;
    // Button 0 declines and button 1 accepts, so the result 1 can be told apart from a run that
    // the first click ended.
    dialog.AddButton("Keep",
                     [&declined](KestavoDialog&)
                     {
                         ++declined;
                         return false;
                     });
    dialog.AddButton("Save", AnswerTrue);
    dialog.AddTextEditor("Name", "Name", "", 25, 32, AnswerTrue);
    SignalCounter signals(dialog, {"IsVisible", "IsNotVisible", "ButtonClosePressed"});

    bool openAfterDecline = false;
    bool backdropShown = false;
    Steps steps({
        [&]
        {
            backdropShown = dialog.GetBackdrop().isVisible() &&
                            dialog.GetBackdrop().getBounds() == mParent.getLocalBounds();
            TempDialog* window = dialog.GetWindow();
            // A failing ASSERT leaves just this lambda; the next step still clicks "Save", so the
            // modal run can end.
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isCurrentlyModal(false));
            EXPECT_EQ(window->getName(), "Save curve");
            EXPECT_EQ(window->getBackgroundColour().getARGB(), 0xFF27272Du);
            EXPECT_TRUE(window->isAlwaysOnTop());
            EXPECT_EQ(window->getContentComponent(), &dialog);
            EXPECT_EQ(dialog.getBounds(),
                      window->getContentComponentBorder().subtractedFrom(window->getLocalBounds()))
                << "the dialog fills the window under its title bar";
            EXPECT_EQ(signals.Count("IsVisible"), 1);
            dialog.GetTextField(0).setText("Warm strings");
            // The click is posted and not handled here, which is why the next step, one tick
            // later, looks whether the dialog is still open.
            dialog.GetButton(0).triggerClick();
        },
        [&]
        {
            openAfterDecline = IsOpen(dialog);
            dialog.GetButton(1).triggerClick();
        },
    });
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_TRUE(backdropShown);
    EXPECT_EQ(declined, 1);
    EXPECT_TRUE(openAfterDecline);
    EXPECT_EQ(dialog.GetAttributeValue("Name"), "Warm strings");
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    // The dialog moved into the window for the run and is not put back under mParent afterwards.
    EXPECT_EQ(dialog.getParentComponent(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.GetBackdrop().isVisible());
    EXPECT_EQ(signals.Count("IsVisible"), 1);
    EXPECT_EQ(signals.Count("IsNotVisible"), 1);
    // This signal belongs to closing without an answer; a button that ends the run does not raise
    // it.
    EXPECT_EQ(signals.Count("ButtonClosePressed"), 0);
}

TEST_F(KestavoDialogTest, TheCloseButtonAndCloseComponentEndTheRunWithMinusOne)
{
    // The closers take the dialog as a parameter because each round builds a new one; both routes
    // must meet the same expectations.
    const std::function<void(KestavoDialog&)> closers[] = {
        [](KestavoDialog& dialog) { dialog.GetWindow()->getCloseButton()->triggerClick(); },
        [](KestavoDialog& dialog) { dialog.CloseComponent(); },
    };
    for (const auto& close : closers)
    {
        KestavoDialog dialog("D", 300, 120, nullptr, false);
        dialog.AddButton("Ok", AnswerTrue);
        dialog.AddTextEditor("Name", "Name", "kept", 25, 32, AnswerTrue);
        SignalCounter signals(dialog, {"IsVisible", "IsNotVisible", "ButtonClosePressed"});
        // Starts as the opposite of what is expected, so a step that did not run would fail the
        // check. The dialog is built with false as its last argument, and its modal window follows
        // that.
        bool onTop = true;
        Steps steps({[&]
                     {
                         onTop = dialog.GetWindow()->isAlwaysOnTop();
                         close(dialog);
                     }});
        EXPECT_EQ(dialog.ShowModal(), KestavoDialog::kClosedResult);
        EXPECT_FALSE(onTop);
        EXPECT_EQ(dialog.GetAttributeValue("Name"), "kept");
        EXPECT_EQ(signals.Count("ButtonClosePressed"), 1);
        EXPECT_EQ(signals.Count("IsVisible"), 1);
        EXPECT_EQ(signals.Count("IsNotVisible"), 1);
        EXPECT_EQ(dialog.GetWindow(), nullptr);
    }
}

TEST_F(KestavoDialogTest, AThrowingCallbackIsLoggedAndTheDialogStaysOpen)
{
    TestSupport::LogCapture capture;
    KestavoDialog dialog("D", 300, 120, nullptr, true);
    // The return type is spelled out because the body just throws; it would otherwise be deduced
    // as void and not fit a callback that answers bool.
    dialog.AddButton("Fail", [](KestavoDialog&) -> bool { throw std::runtime_error("disk full"); });
    bool open = false;
    // Two steps are needed: the posted click is handled between them, so the second sees the
    // dialog after the exception. It must also close the dialog, or ShowModal would not return.
    Steps steps({[&] { dialog.GetButton(0).triggerClick(); },
                 [&]
                 {
                     open = IsOpen(dialog);
                     dialog.CloseComponent();
                 }});
    EXPECT_EQ(dialog.ShowModal(), KestavoDialog::kClosedResult);
    EXPECT_TRUE(open);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "disk full")) << capture.Dump();
}

TEST_F(KestavoDialogTest, ADialogDeletedDuringItsModalRunReturnsMinusOne)
{
    auto dialog = std::make_unique<KestavoDialog>("D", 300, 120, nullptr, true);
    dialog->AddButton("Ok", AnswerTrue);
    dialog->AddTextEditor("Name", "Name", "", 25, 32, AnswerTrue);
    KestavoDialog* raw = dialog.get();
    // As a host closing the editor from the nested loop would.
    Steps steps({[&dialog] { dialog.reset(); }});
    // Called through raw because the step empties the unique_ptr during the call. The object is
    // gone when ShowModal returns, so raw must not be used after this line.
    EXPECT_EQ(raw->ShowModal(), KestavoDialog::kClosedResult);
    EXPECT_EQ(dialog, nullptr);
    // Lets messages posted before the deletion arrive; they must not touch the deleted dialog.
    PumpMessages();
}

TEST_F(KestavoDialogTest, HidingTheNonModalWindowCollectsAndTearsDownOnTheNextTurn)
{
    KestavoDialog& dialog = MakeChild(300, 120);
    dialog.SetModal(false);
    dialog.AddTextEditor("Name", "Name", "Bright", 25, 32, AnswerTrue);
    SignalCounter signals(dialog, {"IsVisible", "IsNotVisible"});

    dialog.OpenComponent();
    TempDialog* window = dialog.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsOpen(dialog));
    EXPECT_FALSE(window->isCurrentlyModal(false));
    EXPECT_TRUE(window->isAlwaysOnTop()) << "whatever the dialog's flag";
    EXPECT_EQ(window->getBackgroundColour(),
              JuceKestavoLib::AColour::GetInstance().GetColour("window-bg"));
    EXPECT_TRUE(dialog.GetBackdrop().isVisible());
    EXPECT_EQ(signals.Count("IsVisible"), 1);

    dialog.GetTextField(0).setText("Dark");
    // Hiding the window works in two stages: the field values are collected inside this call,
    // while removing the window and raising IsNotVisible wait for the message loop.
    window->setVisible(false);
    EXPECT_EQ(dialog.GetAttributeValue("Name"), "Dark") << "collected as the window hides";
    EXPECT_EQ(dialog.GetWindow(), window) << "torn down later";
    EXPECT_EQ(signals.Count("IsNotVisible"), 0);

    PumpMessages();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.GetBackdrop().isVisible());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(signals.Count("IsVisible"), 1);
    EXPECT_EQ(signals.Count("IsNotVisible"), 1);

    // CloseComponent takes the same road, and the dialog opens again.
    dialog.OpenComponent();
    ASSERT_TRUE(IsOpen(dialog));
    dialog.CloseComponent();
    PumpMessages();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
    // The counters run on from the first round, so 2 means that the second opening and closing
    // raised one signal each.
    EXPECT_EQ(signals.Count("IsVisible"), 2);
    EXPECT_EQ(signals.Count("IsNotVisible"), 2);
}

TEST_F(KestavoDialogTest, TheWindowHasOnlyACloseButtonScaleOneAndEscapeHidesIt)
{
    KestavoDialog dialog("D", 300, 120, nullptr, true);
    dialog.SetTitle("Rename");
    dialog.SetModal(false);
    dialog.ShowNonModal();
    TempDialog* window = dialog.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->getCloseButton(), nullptr);
    EXPECT_EQ(window->getMinimiseButton(), nullptr);
    EXPECT_EQ(window->getMaximiseButton(), nullptr);
    EXPECT_TRUE(window->isOnDesktop());
    // A reference to the base class, where getDesktopScaleFactor and keyPressed are public
    // whatever access TempDialog gives its overrides.
    juce::Component& asComponent = *window;
    EXPECT_FLOAT_EQ(asComponent.getDesktopScaleFactor(), 1.0f);

    // The title bar is painted: the title text starts near its left edge, not centred.
    const juce::Image picture = window->createComponentSnapshot(window->getLocalBounds());
    const juce::Rectangle<int> titleBar = window->getTitleBarArea();
    // Sampled 2 pixels from the left edge at mid-height, a spot taken to be free of text; another
    // colour further on counts as part of the title.
    const juce::Colour background = picture.getPixelAt(titleBar.getX() + 2, titleBar.getCentreY());
    int firstText = -1;
    // Scans column by column from the left. The break leaves the inner loop alone, so the outer
    // condition on firstText is what ends the search at the leftmost hit.
    for (int x = titleBar.getX(); x < titleBar.getRight() && firstText < 0; ++x)
    {
        for (int y = titleBar.getY(); y < titleBar.getBottom(); ++y)
        {
            if (picture.getPixelAt(x, y) != background)
            {
                firstText = x;
                break;
            }
        }
    }
    // If nothing was painted firstText is still -1 and fails here, so an empty title bar does not
    // pass.
    EXPECT_GE(firstText, titleBar.getX() + 6);
    EXPECT_LT(firstText, titleBar.getX() + 40);

    // True means that the window consumed the key. Escape just hides the window; the teardown
    // follows on the next turn, as for the other ways of closing.
    EXPECT_TRUE(asComponent.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(window->isVisible());
    PumpMessages();
    EXPECT_EQ(dialog.GetWindow(), nullptr);
}
