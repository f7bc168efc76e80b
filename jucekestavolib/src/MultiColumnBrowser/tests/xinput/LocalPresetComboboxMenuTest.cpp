#include "LocalPresetComboboxFixture.h"
#include "MenuCloser.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A real menu needs the keyboard focus of the display: another test's window taking it closes
// the menu at once, so this test runs with the display to itself.

namespace Kestavo::LocalPresetComboboxBrowserTest
{
namespace
{
TEST_F(LocalPresetComboboxBrowserTest, TheRealMenuShowsTheRowsModallyAndIsDismissed)
{
    FivePresets();
    ASSERT_TRUE(Build(R"(show-save="1" browser-header="Presets")")) << Error();
    TestSupport::SlotOf<void()>(Combo(), "SetNextItem")();
    Combo().SetMenuChooser(nullptr);
    // A menu closes at once when no window of the process has the keyboard focus: the editor's
    // window takes it first, as a user's click would give it.
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    mRoot->setWantsKeyboardFocus(true);
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mRoot->toFront(true);
        mRoot->grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    TestSupport::MenuCloser closer(*mRoot, "localpreset-menu");
    closer.startTimer(300);
    Press(Combo(), 0.5f);
    EXPECT_TRUE(closer.mDismissed) << "a menu was open while the press waited";
    // Dismissed: nothing else was loaded and the hover state is gone.
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(CurrentName(), "Alpha");
    EXPECT_FALSE(Message().isVisible());
    mRoot->removeFromDesktop();
}
} // namespace
} // namespace Kestavo::LocalPresetComboboxBrowserTest
