// The select button's real menu: shown modally by a right click, then dismissed. A menu closes at
// once when no window of the process has the keyboard focus, so this program has the display to
// itself.

#include "../ModulationInteractionFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace Kestavo::ModulationTest
{
namespace
{
/** Dismisses every open menu from the message loop, and tells whether one was open. */
class MenuCloser : public juce::Timer
{
public:
    explicit MenuCloser(juce::Component& editor)
        : mEditor(editor)
    {
    }

    void timerCallback() override
    {
        stopTimer();
        // The picture of the open menu, for the eyes of whoever runs the test.
        const char* folder = std::getenv("VELTRANE_SHOT_DIR");
        juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); folder != nullptr && --i >= 0;)
        {
            juce::Component* window = desktop.getComponent(i);
            if (window != nullptr && window != &mEditor && window->getWidth() > 0)
            {
                juce::File file(juce::String(folder) + "/modulation-menu.png");
                file.deleteFile();
                juce::FileOutputStream out(file);
                juce::PNGImageFormat().writeImageToStream(
                    window->createComponentSnapshot(window->getLocalBounds()), out);
                break;
            }
        }
        mDismissed = juce::PopupMenu::dismissAllActiveMenus();
    }

    juce::Component& mEditor;
    bool mDismissed = false;
};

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

    MenuCloser closer(*mRoot);
    closer.startTimer(300);
    Click("S0", true);
    EXPECT_TRUE(closer.mDismissed) << "a menu was open while the click waited";
    EXPECT_TRUE(TakePairWrites().empty()) << "a dismissed menu changes nothing";
    EXPECT_EQ(Value(kAmount), 0.3f);
    EXPECT_EQ(Value(kAmount + 1), 0.7f);
}
} // namespace
} // namespace Kestavo::ModulationTest
