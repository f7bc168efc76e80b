/*
 * Drives the parameter change notifier and the colour selector by hand: the tests call
 * timerCallback and changeListenerCallback themselves, so no timer has to elapse and no message
 * loop has to run. A Counter wired to the widget's signal through SignalConnector shows how often
 * it was sent. The colour tests need PrepareTestDisplay to succeed before they create a selector.
 */
#include "BuilderTestSupport.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/ColorSelector.h"
#include "DeclarativeUI/builder/ParamChangedNotifier.h"
#include "GLTestWindow.h"

#include <cstdlib>
#include <optional>

namespace Kestavo::BuilderTest
{
namespace
{
// Counts what a signal without arguments sends.
class Counter : public Slots
{
public:
    Counter()
    {
        // ConnectByName finds the slot by this text, so it must match the name used in the
        // connections. The lambda holds this, so it counts into this very object.
        RegisterSlot<void()>("Count", [this] { ++mCount; });
    }

    int mCount = 0;
};

class SmallWidgetsTest : public BuilderFixture
{
};

TEST_F(SmallWidgetsTest, NotifierReportsTheFirstChangeOfABurstOnly)
{
    ParamChangedNotifier notifier("N", &Builder(), {4, 5});
    Counter counter;
    ASSERT_TRUE(SignalConnector(&notifier, &counter).ConnectByName("oneParamChanged", "Count"));
    EXPECT_EQ(notifier.GetInterval(), 1500);
    // Three changes within one interval (100 ms apart in use) report once.
    notifier.UpdateViewFromModel(4);
    // Parameter 5 has not reported yet, but it is held back too: the interval belongs to the
    // notifier, not to each parameter.
    notifier.UpdateViewFromModel(5);
    notifier.UpdateViewFromModel(4);
    EXPECT_EQ(counter.mCount, 1);
    EXPECT_TRUE(notifier.IsPending());
    EXPECT_TRUE(notifier.isTimerRunning());
    // Once an interval passed quietly, the next change reports again.
    notifier.timerCallback();
    EXPECT_FALSE(notifier.IsPending());
    notifier.UpdateViewFromModel(5);
    EXPECT_EQ(counter.mCount, 2);
    EXPECT_EQ(notifier.GetEntryCount(), 2u);
}

TEST_F(SmallWidgetsTest, ColorSelectorStepsThroughItsSwatchesWithWrapping)
{
    ASSERT_TRUE(TestSupport::PrepareTestDisplay());
    ColorSelector selector("Color Selector", juce::ColourSelector::showColourspace);
    EXPECT_EQ(selector.GetSelectedIndex(), -1);
    selector.AddSwatch(0xFFFF0000u, "Red");
    selector.AddSwatch(0xFF00FF00u, "Green");
    selector.AddSwatch(0xFF0000FFu, "Blue");
    // The first swatch added becomes the selected one (-1 to 0); the later ones leave the
    // selection alone.
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
    // The first flag steps back, the second steps forward. Back from 0 wraps to the last swatch,
    // 2; forward from 2 wraps to 0; with neither flag the index stays.
    selector.StepSwatch(true, false);
    EXPECT_EQ(selector.GetSelectedIndex(), 2);
    EXPECT_EQ(selector.getName(), "Color Selector : Blue");
    EXPECT_EQ(selector.GetSelector().getCurrentColour(), juce::Colour(0xFF0000FFu));
    selector.StepSwatch(false, true);
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
    selector.StepSwatch(false, false);
    EXPECT_EQ(selector.GetSelectedIndex(), 0);
}

TEST_F(SmallWidgetsTest, ColorChangesAreStoredWrittenAndAnnounced)
{
    ASSERT_TRUE(TestSupport::PrepareTestDisplay());
    // Both variables must be set before the path is asked for. They lead the Desktop lookup to
    // user-dirs.dirs in the temporary folder, so the colours go to its Bureau folder and not to
    // the user's real Desktop.
    ScopedVariable home("HOME", mTemp.Path().string());
    ScopedVariable config("XDG_CONFIG_HOME", (mTemp.Path() / "config").string());
    mTemp.Write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    std::filesystem::create_directories(mTemp.Path() / "Bureau");
    const std::string path = ColorSelector::GetColorFilePath();
    EXPECT_EQ(path, (mTemp.Path() / "Bureau" / "color.txt").string());

    ColorSelector selector("Color Selector", juce::ColourSelector::showColourspace);
    selector.AddSwatch(0xFFFF0000u, "MyColor");
    selector.AddSwatch(0x0000000Fu, "Small");
    Counter counter;
    ASSERT_TRUE(SignalConnector(&selector, &counter).ConnectByName("ColorChanged", "Count"));
    // A change of the selector's colour reaches the selected swatch with full alpha.
    selector.GetSelector().setCurrentColour(juce::Colour(0x80FF0000u), juce::dontSendNotification);
    // The colour was set without notification, so this call is the only one that can send the
    // signal, and the count is exact.
    selector.changeListenerCallback(&selector.GetSelector());
    EXPECT_EQ(counter.mCount, 1);
    EXPECT_EQ(selector.GetSwatches()[0].mArgb, 0xFFFF0000u);
    // Colours are written as hex without leading zeros: 0x0000000F becomes "f".
    EXPECT_EQ(TestSupport::TempFolder::Read(path), "MyColor : ffff0000\nSmall : f\n");

    // Without a Desktop folder nothing is written, and the change is still announced.
    std::filesystem::remove_all(mTemp.Path() / "Bureau");
    selector.changeListenerCallback(&selector.GetSelector());
    EXPECT_EQ(counter.mCount, 2);
    EXPECT_FALSE(std::filesystem::exists(path));
}
} // namespace
} // namespace Kestavo::BuilderTest
