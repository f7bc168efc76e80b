#include "ComboboxTestSupport.h"
#include "MenuCloser.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ComboboxTest;

// A real menu needs the keyboard focus of the display: another test's window taking it closes
// the menu at once, so this test runs with the display to itself.
namespace
{
class ComboboxMenuTest : public ComboboxFixture
{
protected:
    /** Records "ClickOnItem". */
    void RecordClicks(Combobox& combobox)
    {
        Listen<void(int)>(combobox, "ClickOnItem", [this](int d) { mClicks.push_back(d); });
    }

    std::vector<int> mClicks;
};

} // namespace

TEST_F(ComboboxMenuTest, TheRealMenuOpensModallyAndIsDismissed)
{
    // A menu closes at once when no window of the process has the keyboard focus: the editor's
    // window takes it first, as a user's click would give it.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    mRoot.setWantsKeyboardFocus(true);
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mRoot.toFront(true);
        mRoot.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    Combobox& combobox = Build(R"(uses-icon="1" bg-active-color="#FF3060C0" bg-color="#FF202020"
        text-color="#FFEEEEEE")");
    RecordClicks(combobox);
    TestSupport::MenuCloser closer(mRoot, "combobox-menu");
    closer.startTimer(300);
    TakeCalls();
    EXPECT_EQ(combobox.ShowPopupMenu(), 0);
    EXPECT_TRUE(closer.mDismissed) << "a menu was open while the call waited";
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(mClicks.empty());
    mRoot.removeFromDesktop();
}
