// The parameter selector's real popup menu on a display of its own: JUCE's menu window closes
// itself when the process loses the foreground or the display takes a click outside it, which
// other programs' windows on a shared display do by chance.

#include "ModalDismisser.h"
#include "ParamSelectorFixture.h"
#include "VST3/JucedViewComp.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
TEST_F(ParamSelectorTest, TheRealMenuOpensAtTheSelectorAndIsDismissed)
{
    JucedViewComp& root = Root(400, 200);
    ListedSelector selector(Manager(), {Candidate("VerbMix")});
    root.addAndMakeVisible(selector);
    root.addToDesktop(0);
    root.setVisible(true);
    Manager().AssignTarget(Id("__Macro1"), Id("VcfCutoff"), 0);
    const std::string before = selector.GetText();
    // Dismisses the menu as soon as it shows (before the helper's own dismissal).
    MenuWatch watch;
    mAccess.reset();
    Kestavo::TestSupport::ModalDismisser::ClickOnMessageThread(
        [&]
        {
            watch.startTimer(1);
            Click(selector);
            watch.stopTimer();
        });
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_TRUE(watch.mSeen);
    EXPECT_EQ(selector.GetText(), before);
    EXPECT_EQ(TargetOf("__Macro1"), Id("VcfCutoff"));
    root.removeFromDesktop();
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
