// The function editor's real popup menu on a display of its own: JUCE's menu window dismisses
// itself when the process loses the foreground or the display takes a click outside it, which
// other programs' windows on a shared display do by chance.

#include "../FunctionEditorFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::FunctionEditorTest
{
namespace
{
TEST_F(GesturesTest, TheRealBackgroundMenuOpensAndIsDismissed)
{
    ParamDataFunctionEditor& editor = Four();
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    bool sawMenu = false;
    int checks = 0;
    // Waits for the menu's window, then dismisses it.
    std::function<void()> check;
    check = [&]
    {
        ++checks;
        if (editor.IsMenuShowing() && juce::PopupMenu::dismissAllActiveMenus())
        {
            sawMenu = true;
            return;
        }
        if (checks < 100)
        {
            juce::Timer::callAfterDelay(20, check);
        }
    };
    juce::Timer::callAfterDelay(20, check);
    const juce::Point<float> at(260.0f, 40.0f);
    Press(editor, at, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(sawMenu) << checks << " checks";
    EXPECT_FALSE(editor.IsMenuShowing());
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 4u) << "dismissed: nothing done";
    mRoot.removeFromDesktop();
}
} // namespace
} // namespace Kestavo::FunctionEditorTest
