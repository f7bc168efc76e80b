/*
 * Exercises the builder's development aids: the mode files it looks up in the data folder, the
 * debug window, and the debug and tutorial listeners it hands to its components. The listener
 * cases build components A and B, change the listener through the builder, then look at both
 * components, so a change that reaches just one of them fails. Build must run before the helper
 * checks, which find the components by title.
 */
#include "DeclarativeUI/builder/DebugWindow.h"
#include "LogCapture.h"
#include "RootViewTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::RootViewTest;
using JuceKestavoLib::DeclarativeUI::DebugWindow;
using JuceKestavoLib::DeclarativeUI::ISmartComponentListener;

namespace
{
class DevAidsTest : public RootViewFixture
{
protected:
    void Build()
    {
        mBuilder.Build(R"(<gui>
            <smartcomponent title="A" x="0" y="0" w="10" h="10"/>
            <smartcomponent title="B" x="0" y="0" w="10" h="10"/></gui>)");
    }

    bool ListensToAll(ISmartComponentListener* listener)
    {
        return mBuilder.Find("A")->GetListeners().count(listener) == 1 &&
               mBuilder.Find("B")->GetListeners().count(listener) == 1;
    }

    // Not the opposite of ListensToAll: a listener left on A alone makes both checks false, so a
    // half-finished removal is caught as well as a half-finished registration.
    bool ListensToNone(ISmartComponentListener* listener)
    {
        return mBuilder.Find("A")->GetListeners().count(listener) == 0 &&
               mBuilder.Find("B")->GetListeners().count(listener) == 0;
    }

    bool InDebugMode()
    {
        return mBuilder.Find("A")->IsDebugMode() && mBuilder.Find("B")->IsDebugMode();
    }

    // Both components must have left debug mode. Negating InDebugMode would already pass with one
    // of them still in it.
    bool OutOfDebugMode()
    {
        return !mBuilder.Find("A")->IsDebugMode() && !mBuilder.Find("B")->IsDebugMode();
    }
};

// Keeps the address it is handed, so a test can compare it with the builder's own shared state. It
// doesn't own that state.
class TutoListener : public JuceKestavoLib::DeclarativeUI::ITutoEditorListener
{
public:
    void SetShared(JuceKestavoLib::DeclarativeUI::SShared& shared) override { mShared = &shared; }

    JuceKestavoLib::DeclarativeUI::SShared* mShared = nullptr;
};
} // namespace

TEST_F(DevAidsTest, AModeIsOnWhenItsFileExistsEvenEmpty)
{
    // Asked before the file exists, so the later true can come only from creating it.
    EXPECT_FALSE(UIBuilder::HasModeFile("debug"));
    std::filesystem::create_directories(mDataRoot.Path() / "Kestavo");
    // The unnamed stream creates an empty file and closes it at the end of the statement. The word
    // "debug" maps to Kestavo/debugmode.txt under the data root.
    std::ofstream{mDataRoot.Path() / "Kestavo" / "debugmode.txt"};
    EXPECT_TRUE(UIBuilder::HasModeFile("debug"));
    EXPECT_FALSE(UIBuilder::HasModeFile("tutoeditor"));
    EXPECT_EQ(std::filesystem::file_size(mDataRoot.Path() / "Kestavo" / "debugmode.txt"), 0u)
        << "nothing written";
}

TEST_F(DevAidsTest, AWordThatIsNoFileNameHasNoMode)
{
    // Files the words would reach if they were joined as they are.
    std::filesystem::create_directories(mDataRoot.Path() / "Kestavo");
    // Joined unchecked, "../x" would give Kestavo/../xmode.txt, which is this file.
    std::ofstream{mDataRoot.Path() / "xmode.txt"};
    std::ofstream{mDataRoot.Path() / "Kestavo" / "mode.txt"};
    EXPECT_FALSE(UIBuilder::HasModeFile("../x"));
    EXPECT_FALSE(UIBuilder::HasModeFile(""));
    // A folder of a mode file's name is no mode file.
    std::filesystem::create_directories(mDataRoot.Path() / "Kestavo" / "tooltipmode.txt");
    EXPECT_FALSE(UIBuilder::HasModeFile("tooltip"));
}

TEST_F(DevAidsTest, TheDebugWindowOpensOnceAndListensToEveryComponent)
{
    Build();
    TestView& view = OpenView(false);
    mBuilder.OpenDebugWindow(true);
    DebugWindow* window = mBuilder.GetDebugWindow();
    ASSERT_NE(window, nullptr);
    // Asks for the other mode on purpose: the window must stay the same object, and IsAdvanced
    // below must still be true from the first call.
    mBuilder.OpenDebugWindow(false);
    EXPECT_EQ(mBuilder.GetDebugWindow(), window) << "one window";
    EXPECT_EQ(window->getName(), "Debug Tool Window");
    EXPECT_EQ(window->getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->IsAdvanced());
    EXPECT_EQ(window->GetListener().GetRebuildTarget(), &view);
    EXPECT_TRUE(ListensToAll(&window->GetListener()));
    EXPECT_EQ(window->GetTool(), nullptr) << "no maker: the window opens empty";
    EXPECT_TRUE(InDebugMode());

    // The close button removes the listener and the window.
    ISmartComponentListener* listener = &window->GetListener();
    // The listener's address is taken beforehand because the window is gone after this call. From
    // here on the pointer serves only as a key to look up and must not be dereferenced, and
    // neither must window.
    window->closeButtonPressed();
    EXPECT_EQ(mBuilder.GetDebugWindow(), nullptr);
    EXPECT_EQ(mBuilder.GetDebugListener(), nullptr);
    EXPECT_TRUE(ListensToNone(listener));
    EXPECT_TRUE(OutOfDebugMode());
}

TEST_F(DevAidsTest, TheDebugListenerFollowsTheBuildersViewAndForgetsOneThatGoes)
{
    Build();
    TestView& view = OpenView(false);
    DebugWindow::Listener listener;
    mBuilder.SetDebugListener(&listener);
    EXPECT_EQ(listener.GetRebuildTarget(), &view);
    // Destroys the view while the listener is still registered, so the builder has to clear the
    // rebuild target or it would dangle.
    mView.reset();
    EXPECT_EQ(listener.GetRebuildTarget(), nullptr) << "the view's end clears it";
    // The listener is a local and the builder outlives it, so it is taken off before it goes out
    // of scope.
    mBuilder.SetDebugListener(nullptr);
}

TEST_F(DevAidsTest, ListenersMoveBetweenTheComponents)
{
    Build();
    DebugWindow::Listener first;
    DebugWindow::Listener second;
    mBuilder.SetDebugListener(&first);
    EXPECT_TRUE(ListensToAll(&first));
    EXPECT_TRUE(InDebugMode());
    mBuilder.SetDebugListener(&first);
    EXPECT_TRUE(ListensToAll(&first)) << "the same listener twice changes nothing";
    // Replacing goes straight from one listener to the other, with no null between: the first must
    // leave both components and debug mode must stay on.
    mBuilder.SetDebugListener(&second);
    EXPECT_TRUE(ListensToNone(&first));
    EXPECT_TRUE(ListensToAll(&second));
    EXPECT_TRUE(InDebugMode());
    mBuilder.SetDebugListener(nullptr);
    EXPECT_TRUE(ListensToNone(&second)) << "none removes it everywhere";
    EXPECT_TRUE(OutOfDebugMode());

    TutoListener tuto;
    // Beyond registering on the components, this passes the builder's shared state to the listener
    // through SetShared.
    mBuilder.SetTutoEditorListener(&tuto);
    EXPECT_TRUE(ListensToAll(&tuto));
    EXPECT_EQ(tuto.mShared, &mBuilder.GetShared());
    mBuilder.SetTutoEditorListener(nullptr);
    EXPECT_TRUE(ListensToNone(&tuto));
}
