// The NKS2 viewer's real menu on the screen: opened at the mouse by the text export of the shipped
// description, seen open, and dismissed.
#include "ControllerFixture.h"
#include "MenuCloser.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;

// Points HOME and the XDG desktop folder into a temporary folder for the controller's whole life,
// so the exported text file lands where the test can look for it.
class NksMenuTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
        {
            const char* value = std::getenv(name);
            // The value is copied because setenv below may invalidate getenv's pointer; nullopt
            // keeps an unset variable apart from an empty one.
            mSaved.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                       : std::nullopt);
        }
        // The unnamed stream closes at the end of this statement, so the file is on disk before
        // the variables point to its folder.
        std::ofstream(mFolder.Path() / "user-dirs.dirs")
            << "XDG_DESKTOP_DIR=\"" << mFolder.Path().string() << "\"\n";
        ::setenv("XDG_CONFIG_HOME", mFolder.Path().c_str(), 1);
        ::setenv("HOME", mFolder.Path().c_str(), 1);
        // Runs after the redirection, so the controller starts with the temporary folders in its
        // environment.
        ControllerFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
    }

    void TearDown() override
    {
        // The controller goes first, while the variables still point to the temporary folder.
        ControllerFixture::TearDown();
        for (const auto& [name, value] : mSaved)
        {
            if (value.has_value())
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    Kestavo::TestSupport::TempFolder mFolder;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};
} // namespace

TEST_F(NksMenuTest, TheRealMenuOpensAtTheMouseAndIsDismissed)
{
    // A lambda passed as a plain function pointer cannot capture, so input and results travel
    // through this struct. It can live on the stack because the call below waits for the lambda.
    struct Run
    {
        BaseController* mController = nullptr;
        bool mForeground = false;
        bool mDismissed = false;
    } run{mController};

    // A menu's modal loop runs on the message thread itself, and JUCE closes a menu at once
    // while none of the process's windows has the focus.
    mAccess.reset();
    juce::MessageManager::getInstance()->callFunctionOnMessageThread(
        [](void* data) -> void*
        {
            auto& state = *static_cast<Run*>(data);
            juce::Component window;
            window.setBounds(100, 100, 320, 200);
            window.setWantsKeyboardFocus(true);
            window.addToDesktop(0);
            window.setVisible(true);
            // Waits at most 50 times 40 ms, two seconds, for the focus.
            for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
            {
                window.toFront(true);
                window.grabKeyboardFocus();
                juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
            }
            state.mForeground = juce::Process::isForegroundProcess();
            Kestavo::TestSupport::MenuCloser closer(window, "nks-pages-menu");
            // Must start before the export, which keeps this thread in the menu's loop; the timer
            // fires inside that loop.
            closer.startTimer(300);
            state.mController->ExportNKSText();
            state.mDismissed = closer.mDismissed;
            return nullptr;
        },
        &run);
    // Taken back before the assertions, as a failing ASSERT_TRUE goes straight on to TearDown.
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    ASSERT_TRUE(run.mForeground);
    EXPECT_TRUE(run.mDismissed) << "a menu was open while the export waited";
    EXPECT_TRUE(fs::exists(mFolder.Path() / "Veltrane V2_NKS2.txt"));
}
} // namespace Kestavo::ZuzevuvEda
