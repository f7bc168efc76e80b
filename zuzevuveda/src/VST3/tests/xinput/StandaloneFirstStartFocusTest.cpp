// The first-start message takes the keyboard focus only while shown: the focus of a window on a
// display of its own, as another program's window on a shared display can take the X input focus
// at any moment.

#include "StandaloneHostFixture.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "widgets/dialogs/MessagePopup.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
TEST_F(StandaloneHostTest, TheFirstStartMessageTakesTheFocusOnlyWhenShown)
{
    // No editor yet: nothing to focus, and no error.
    Send(4);

    Steinberg::IPlugView* view = mController->createView("editor");
    ASSERT_NE(view, nullptr) << mCapture.Dump();
    auto* editor = dynamic_cast<JucedBaseView*>(view);
    ASSERT_NE(editor, nullptr);
    JucedViewComp* root = mController->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    auto* popup = dynamic_cast<JuceKestavoLib::MessagePopup*>(
        root->FindChildByName("First Start MessagePopup", true));
    ASSERT_NE(popup, nullptr) << mCapture.Dump();

    JuceKestavoLib::DeclarativeUI::SmartComponent* block = root->FindChildByName("Block", true);
    ASSERT_NE(block, nullptr);
    block->setWantsKeyboardFocus(true);

    editor->addToDesktop(0);
    editor->setVisible(true);
    // The window can take the focus: the block has it first.
    const auto blockFocused = [block]
    {
        block->grabKeyboardFocus();
        return block->hasKeyboardFocus(false);
    };
    ASSERT_TRUE(WaitOnMessageThread(blockFocused));

    popup->CloseComponent();
    ASSERT_FALSE(popup->isShowing());
    ASSERT_TRUE(WaitOnMessageThread(blockFocused));
    Send(4);
    EXPECT_FALSE(popup->hasKeyboardFocus(true)) << "hidden";
    EXPECT_TRUE(block->hasKeyboardFocus(false));

    // Opened, then the focus elsewhere (the popup takes it itself as it opens).
    popup->OpenComponent();
    ASSERT_TRUE(popup->isShowing());
    ASSERT_TRUE(WaitOnMessageThread(blockFocused));
    ASSERT_FALSE(popup->hasKeyboardFocus(true));
    Send(4);
    EXPECT_TRUE(popup->hasKeyboardFocus(true));

    editor->removeFromDesktop();
    view->release();
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
