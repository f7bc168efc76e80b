#include "ActionsTestSupport.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/ColorSelector.h"
#include "DeclarativeUI/builder/ParamChangedNotifier.h"
#include "GLTestWindow.h"

// An attribute slot throws when its value cannot be converted ("w" is an integer attribute, "abc"
// no number). Wired from GUI XML to a signal that a JUCE callback or a parameter notification
// fires, it must end in one logged error, never in an exception thrown into JUCE or the host.

namespace Kestavo::BuilderTest
{
namespace
{
constexpr const char* kThrowingSlot = "SetAttributeStr('w','abc')";

class ThrowingSlotsTest : public ActionsFixture
{
protected:
    /** How many errors on "gui" name the signal as failed. */
    static size_t FailuresOf(const TestSupport::LogCapture& capture, const std::string& signal)
    {
        size_t count = 0;
        for (const TestSupport::LogLine& line : capture.Lines())
        {
            if (line.mCategory == "gui" && line.mLevel == LogLevel::Error &&
                line.mText.find("signal " + signal + " failed") != std::string::npos)
            {
                ++count;
            }
        }
        return count;
    }
};
} // namespace

TEST_F(ThrowingSlotsTest, TheNotifiersSignalLogsAThrowingSlot)
{
    ASSERT_TRUE(BuildActions(std::string(R"(<param_changed_notifier title="N" param="3"/>
        <connect signal="oneParamChanged" src="N" slot=")") +
                             kThrowingSlot + R"(" dest="A"/>
        <connect signal="oneParamChanged" src="N" slot="Hit" dest="B"/>)"))
        << Builder().GetErrorText();
    auto* notifier = ActionAs<ParamChangedNotifier>("N");
    ASSERT_NE(notifier, nullptr);
    const int width = Find("A")->getWidth();

    TestSupport::LogCapture capture;
    EXPECT_NO_THROW(notifier->UpdateViewFromModel(3));
    EXPECT_EQ(FailuresOf(capture, "oneParamChanged"), 1u) << capture.Dump();
    EXPECT_EQ(Find("A")->getWidth(), width);
    EXPECT_TRUE(notifier->IsPending()) << "the notifier carries on";

    // The next report after the quiet period fails the same way, once.
    notifier->timerCallback();
    EXPECT_NO_THROW(notifier->UpdateViewFromModel(3));
    EXPECT_EQ(FailuresOf(capture, "oneParamChanged"), 2u) << capture.Dump();
}

TEST_F(ThrowingSlotsTest, TheColourSelectorsSignalLogsAThrowingSlot)
{
    ASSERT_TRUE(TestSupport::PrepareTestDisplay());
    // The selector writes its colours to the Desktop: the test's own, which does not exist.
    const ScopedVariable home("HOME", mTemp.Path().string());
    const ScopedVariable config("XDG_CONFIG_HOME", (mTemp.Path() / "config").string());
    Actions();
    ASSERT_TRUE(Build(R"(<root><sharedcomponents><color_selector/></sharedcomponents>
        <components><hitter title="A"@/></components></root>)"))
        << Builder().GetErrorText();
    ColorSelector* selector = Actions().GetColorSelector();
    ASSERT_NE(selector, nullptr);
    SmartComponent* target = Find("A");
    ASSERT_NE(target, nullptr);
    // The colour selector is no signal source of the actions section: wired as it would wire.
    ASSERT_TRUE(SignalConnector(selector, target).ConnectByName("ColorChanged", kThrowingSlot));
    const int width = target->getWidth();

    // JUCE delivers the selector's change asynchronously, to changeListenerCallback.
    TestSupport::LogCapture capture;
    selector->GetSelector().setCurrentColour(juce::Colour(0xFF00FF00u), juce::sendNotification);
    const auto end = juce::Time::getMillisecondCounter() + 20000u;
    while (FailuresOf(capture, "ColorChanged") == 0 && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_EQ(FailuresOf(capture, "ColorChanged"), 1u) << capture.Dump();
    EXPECT_EQ(target->getWidth(), width);
    EXPECT_EQ(selector->GetSwatches()[0].mArgb, 0xFF00FF00u) << "the swatch took the colour";
}
} // namespace Kestavo::BuilderTest
