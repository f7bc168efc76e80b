// The select button's real menu: shown modally by a right click, then dismissed. A menu closes at
// once when no window of the process has the keyboard focus, so this program has the display to
// itself.

#include "../ModulationInteractionFixture.h"
#include "MenuCloser.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace Kestavo::ModulationTest
{
namespace
{

class ModulationMenuTest : public ModulationInteractionFixture
{
};

TEST_F(ModulationMenuTest, TheRealMenuOpensOnARightClickAndIsDismissed)
{
    const Strings entries{"first-amount", "current-mod-src", "current-mod-dest", "first-activated"};
    ASSERT_TRUE(Build(Widgets(), Manager(entries, R"(allow-rm-popup="true")", Sections())))
        << Error();
    Show();
    // The editor's window takes the keyboard focus first, as a user's click would give it.
    mRoot->setWantsKeyboardFocus(true);
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mRoot->toFront(true);
        mRoot->grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    Write(kAmount, 0.3f);
    Write(kAmount + 1, 0.7f);
    TakePairWrites();

    TestSupport::MenuCloser closer(*mRoot, "modulation-menu");
    closer.startTimer(300);
    Click("S0", true);
    EXPECT_TRUE(closer.mDismissed) << "a menu was open while the click waited";
    EXPECT_TRUE(TakePairWrites().empty()) << "a dismissed menu changes nothing";
    EXPECT_EQ(Value(kAmount), 0.3f);
    EXPECT_EQ(Value(kAmount + 1), 0.7f);
}
} // namespace
} // namespace Kestavo::ModulationTest
