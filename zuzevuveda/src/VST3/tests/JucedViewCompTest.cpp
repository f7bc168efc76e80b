#include "EditorRootTestSupport.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
class JucedViewCompTest : public EditorRootFixture
{
protected:
    /** The height a root without a view may take on its display: the display's room below
        its top, at least the design minimum at render scale 1. */
    static int32_t RoomOnDisplay(JucedViewComp& root)
    {
        const juce::Displays::Display* display =
            JucedViewComp::FindDisplayContaining(root.getScreenPosition());
        EXPECT_NE(display, nullptr) << "the root stands on no display";
        const int32_t room = display != nullptr ? display->userArea.getHeight() - root.getY() : 0;
        return std::max(JucedViewComp::kMinimumDesignHeight, room);
    }

    // A builder of slot 0 that tells whether the host is an NKS host.
    JucedUIBuilder& Builder(JucedViewComp& root, bool nks)
    {
        JucedUIBuilder& builder = mController->CreateUIBuilderForSlot(0, "", &root);
        builder.SetNksHost(nks);
        return builder;
    }
};
} // namespace

TEST_F(JucedViewCompTest, ArrowKeysAreConsumedWithTheirDirection)
{
    JucedViewComp& root = Root();
    std::vector<int> upDown;
    std::vector<int> leftRight;
    SignalOf<void(int)>(root, "UpOrDownArrowKeyPressed")
        .connect([&](int v) { upDown.push_back(v); });
    SignalOf<void(int)>(root, "LeftOrRightArrowKeyPressed")
        .connect([&](int v) { leftRight.push_back(v); });
    using juce::KeyPress;
    using juce::ModifierKeys;
    EXPECT_TRUE(root.keyPressed(KeyPress(KeyPress::upKey, ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(root.keyPressed(
        KeyPress(KeyPress::downKey, ModifierKeys::ctrlModifier | ModifierKeys::altModifier, 0)));
    EXPECT_TRUE(root.keyPressed(KeyPress(KeyPress::leftKey)));
    EXPECT_TRUE(root.keyPressed(KeyPress(KeyPress::rightKey, ModifierKeys::commandModifier, 0)));
    EXPECT_EQ(upDown, (std::vector<int>{1, 0}));
    EXPECT_EQ(leftRight, (std::vector<int>{0, 1}));
}

TEST_F(JucedViewCompTest, OptimizeSizeFitsTheRootToItsDisplay)
{
    JucedViewComp& root = Root(1000, 2000);
    ASSERT_EQ(root.GetRequestedHeight(), 2000);
    // The room the display leaves below the root, at least the design minimum at render scale
    // 1 (on the suite's 1024 px screens the minimum beats the room).
    const int32_t room = RoomOnDisplay(root);
    ASSERT_LT(room, 2000) << "the test needs a display less than 2000 px high";
    EXPECT_EQ(root.GetAvailableHeightOnScreen(), room);
    CallSlot(root, "OptimizeSize");
    EXPECT_EQ(root.getHeight(), room);
    EXPECT_FALSE(root.HasOptimizeRequest());

    // Where no display holds the root there is no limit.
    root.setTopLeftPosition(100000, 100000);
    EXPECT_EQ(root.GetAvailableHeightOnScreen(), INT_MAX);
    CallSlot(root, "OptimizeSize");
    EXPECT_EQ(root.getHeight(), 2000);
}

TEST_F(JucedViewCompTest, CanOptimizeSizeIsRaisedOnlyOnChanges)
{
    JucedViewComp& root = Root(1000, 2000);
    const int32_t room = RoomOnDisplay(root);
    ASSERT_LT(room, 2000) << "the test needs a display less than 2000 px high";
    std::vector<int> answers;
    SignalOf<void(int)>(root, "CanOptimizeSize").connect([&](int v) { answers.push_back(v); });
    root.setSize(1000, room - 250);
    root.UpdateSize();
    root.UpdateSize();
    root.setSize(1000, room);
    root.UpdateSize();
    root.UpdateSize();
    EXPECT_EQ(answers, (std::vector<int>{1, 0}));
}

TEST_F(JucedViewCompTest, InNksHostsTheUpdatesWaitAndNeverGoBelow500)
{
    JucedViewComp& root = Root(1000, 2000);
    int loaded = 0;
    SignalOf<void()>(root, "BaseViewLoaded").connect([&] { ++loaded; });
    JucedBaseView& view = View(&root, &Builder(root, true));
    root.SetBaseView(&view);
    EXPECT_EQ(loaded, 1);
    JucedViewComp::SizeUpdaterTimer* updater = root.GetSizeUpdater();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->isTimerRunning(1));
    EXPECT_EQ(updater->getTimerInterval(1), 1000);
    EXPECT_FALSE(updater->isTimerRunning(0));

    updater->timerCallback(1);
    EXPECT_FALSE(updater->isTimerRunning(1));
    EXPECT_TRUE(updater->isTimerRunning(0));
    EXPECT_EQ(updater->getTimerInterval(0), 100);

    root.LayoutChildren();
    EXPECT_FALSE(updater->isTimerRunning(0));
    EXPECT_TRUE(updater->isTimerRunning(1));

    // A view low on the screen leaves less than 500 px: the limit stays 500.
    view.setVisible(true);
    view.setTopLeftPosition(0, 700);
    root.UpdateSize();
    EXPECT_EQ(root.GetLastHeightLimit(), JucedViewComp::kMinimumNksHeight);
    EXPECT_EQ(root.getHeight(), 500);

    root.SetBaseView(nullptr);
    EXPECT_EQ(root.GetSizeUpdater(), nullptr);
}

TEST_F(JucedViewCompTest, OrdinaryHostsUpdateAfter100MsThenSettleTo500Ms)
{
    JucedViewComp& root = Root();
    JucedBaseView& view = View(&root, &Builder(root, false));
    root.SetBaseView(&view);
    JucedViewComp::SizeUpdaterTimer* updater = root.GetSizeUpdater();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->isTimerRunning(0));
    EXPECT_EQ(updater->getTimerInterval(0), 100);
    updater->timerCallback(0);
    EXPECT_TRUE(updater->isTimerRunning(0));
    EXPECT_EQ(updater->getTimerInterval(0), 500) << "nothing asked: the updates settle";
    // A request to optimise the size is served at the working pace, then the updates settle.
    root.SetOptimizeRequest();
    EXPECT_EQ(updater->getTimerInterval(0), 100);
    updater->timerCallback(0);
    EXPECT_FALSE(root.HasOptimizeRequest());
    EXPECT_EQ(updater->getTimerInterval(0), 500);
    // The view takes the root's size when it is fitted to it.
    root.SetSize(700, 500);
    root.FitBaseViewToRoot();
    EXPECT_EQ(view.getWidth(), 700);
    EXPECT_EQ(view.getHeight(), 500);
    EXPECT_EQ(root.GetLastFitHeight(), 500);
    EXPECT_FALSE(view.IsResizing());
}

TEST_F(JucedViewCompTest, GuiVariationsNameTheirSplashImage)
{
    JucedViewComp& root = Root();
    std::vector<std::string> paths;
    SignalOf<void(const std::string&)>(root, "CurrentGuiVariation")
        .connect([&](const std::string& path) { paths.push_back(path); });
    root.SetCurrentGuiVariation("Grand");
    root.SetCurrentGuiVariation("");
    EXPECT_EQ(paths, (std::vector<std::string>{"images/instrument_splash/Grand.jpg", ""}));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
