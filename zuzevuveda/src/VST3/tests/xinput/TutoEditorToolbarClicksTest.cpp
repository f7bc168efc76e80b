// The tutorial editor's toolbar clicked with the display's real pointer (XTest) in a window of
// the default width (1440 pixels, six eighths of a 1920 display) and a narrow one (1100): the
// debug mode's Migration beside the title, the new tutorial's name row with its Save and Cancel
// inside the toolbar, a third of the window wide.

#include "PointerGesture.h"
#include "TestXDisplay.h"
#include "TutoEditorTestSupport.h"
#include "tutoeditor/ContentWindow.h"
#include "tutoeditor/TutoEditorToolbar.h"
#include "tutoeditor/TutoEditorWindow.h"
#include "widgets/dialogs/KestavoDialog.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::KestavoDialog;
using JuceKestavoLib::TutoEditor::TutoEditorToolbar;
using JuceKestavoLib::TutoEditor::TutoEditorWindow;
using Kestavo::TestSupport::PointerGesture;

class TutoEditorToolbarClicksTest : public TutoEditorFixture,
                                    public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        if (mBuilder != nullptr)
        {
            mBuilder->SetTutoEditorListener(nullptr);
        }
        mWindow.reset();
        TutoEditorFixture::TearDown();
    }

    /** A real click in the middle of the component. */
    static bool ClickOn(PointerGesture& gesture, const juce::Component& component)
    {
        const juce::Point<int> middle = PointerGesture::OnScreen(
            component, component.getWidth() / 2, component.getHeight() / 2);
        return gesture.MoveTo(middle) && gesture.Button(1, true) && gesture.Button(1, false);
    }

    /** The toolbar painted; kept in $VELTRANE_SHOT_DIR when that is set. */
    static void Shot(juce::Component& component, const std::string& fileName)
    {
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::Image picture =
                component.createComponentSnapshot(component.getLocalBounds());
            const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
    }

    std::unique_ptr<TutoEditorWindow> mWindow;
};

TEST_P(TutoEditorToolbarClicksTest, MigrationAndTheNameRowsButtonsTakeRealClicks)
{
    const int width = GetParam();
    WriteShipped("Intro", Screen("One"));
    ASSERT_TRUE(Build(false));
    mWindow = std::make_unique<TutoEditorWindow>(&mManager, mBuilder.get(), true);
    mWindow->setBounds(0, 0, width, 700);
    mWindow->setVisible(true);
    mBuilder->SetTutoEditorListener(mWindow->GetTutoEditorListener());
    TutoEditorToolbar& toolbar = mWindow->GetContent().GetToolbar();
    KestavoDialog* report = nullptr;
    toolbar.SetDialogRunner([&report](KestavoDialog& shown) { report = &shown; });
    int choice = 0;
    toolbar.SetMenuChooser([&choice](const juce::PopupMenu&) { return choice; });
    ASSERT_EQ(toolbar.getWidth(), mWindow->GetContent().getWidth() / 3);
    ASSERT_GE(mWindow->GetContent().getWidth(), width - 8);

    PointerGesture gesture(*mWindow);
    PointerGesture::Pump(100);
    ASSERT_TRUE(gesture.IsReady());

    // Migration beside the title: the click reaches it, and the report comes.
    ASSERT_TRUE(toolbar.GetMigrationButton().isVisible());
    EXPECT_FALSE(
        toolbar.GetTitleLabel().getBounds().intersects(toolbar.GetMigrationButton().getBounds()));
    Shot(toolbar, "tutoeditor_toolbar_" + std::to_string(width) + ".png");
    ASSERT_TRUE(ClickOn(gesture, toolbar.GetMigrationButton()));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return report != nullptr; }));
    EXPECT_FALSE(toolbar.GetMigrationButton().isVisible());

    // "New": the name row inside the toolbar; Cancel closes it.
    choice = TutoEditorToolbar::kNew;
    ASSERT_TRUE(ClickOn(gesture, toolbar.GetMenuButton()));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return toolbar.GetCancelButton().isVisible(); }));
    for (const juce::Component* part :
         {static_cast<const juce::Component*>(&toolbar.GetTitleEditor()),
          static_cast<const juce::Component*>(&toolbar.GetPromptSaveButton()),
          static_cast<const juce::Component*>(&toolbar.GetCancelButton())})
    {
        EXPECT_TRUE(toolbar.getLocalBounds().contains(part->getBounds()))
            << part->getBounds().toString();
        EXPECT_GE(part->getWidth(), 40);
    }
    EXPECT_FALSE(toolbar.GetPromptSaveButton().getBounds().intersects(
        toolbar.GetCancelButton().getBounds()));
    EXPECT_FALSE(
        toolbar.GetTitleEditor().getBounds().intersects(toolbar.GetPromptSaveButton().getBounds()));
    Shot(toolbar, "tutoeditor_name_row_" + std::to_string(width) + ".png");
    ASSERT_TRUE(ClickOn(gesture, toolbar.GetCancelButton()));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return toolbar.GetMenuButton().isVisible(); }));
    EXPECT_FALSE(toolbar.GetCancelButton().isVisible());

    // And its Save takes a valid name.
    ASSERT_TRUE(ClickOn(gesture, toolbar.GetMenuButton()));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return toolbar.GetCancelButton().isVisible(); }));
    toolbar.GetTitleEditor().setText(juce::String("Fresh"));
    ASSERT_TRUE(ClickOn(gesture, toolbar.GetPromptSaveButton()));
    ASSERT_TRUE(PointerGesture::WaitFor(
        [&] { return toolbar.GetTitleLabel().getText() == juce::String("Fresh"); }));
    EXPECT_TRUE(toolbar.GetSaveButton().isVisible());
    EXPECT_TRUE(mWindow->GetController().IsTutoLoaded());
}

INSTANTIATE_TEST_SUITE_P(Widths, TutoEditorToolbarClicksTest, ::testing::Values(1440, 1100));
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
