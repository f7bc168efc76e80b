// The modulation drag target: its views and delay from the GUI, and the signal of a source held
// over it on the real message-thread timer, with drags delivered by calling its drag-and-drop
// callbacks with a test drag source.

#include "widgets/modulation/ModulationDragTarget.h"

#include "DestinationEditorFixture.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/modulation/IDragSource.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;

// A component that also implements IDragSource, which is what the target looks for in whatever is
// dragged over it. It says yes to every IsDragOver question, so it counts as held until the test
// reports an exit.
class HeldSource : public SmartComponent, public IDragSource
{
public:
    HeldSource()
        : SmartComponent("Held")
    {
    }

    void OnDragEnded() override {}

    uint8_t GetSourceIndex() override { return 1; }

    bool IsDragOver(juce::Component* /*component*/) override { return true; }
};

class ModulationDragTargetTest : public DestinationEditorFixture
{
protected:
    // Can be called several times in a test: it drops the previous GUI, builds a new target and
    // starts counting from zero. A reference from an earlier call is dead afterwards. The cast
    // throws std::bad_cast if the widget is no drag-and-drop target.
    juce::DragAndDropTarget& Target(const std::string& attributes)
    {
        Reset();
        Build(R"(<modulation-drag-target title="T" x="0" y="0" w="40" h="40" )" + attributes +
              "/>");
        mCount = 0;
        TestSupport::SignalOf<void()>(Widget("T"), "IsDraggedOverByASource")
            ->connect([this] { ++mCount; });
        return dynamic_cast<juce::DragAndDropTarget&>(Widget("T"));
    }

    // The position (5, 5) lies inside the 40 x 40 target, and the description is left empty.
    juce::DragAndDropTarget::SourceDetails From(juce::Component& source) const
    {
        return {juce::var(), &source, {5, 5}};
    }

    // Looks the widget up anew on each call, so it refers to the target built last.
    juce::Timer& TimerOf() { return dynamic_cast<juce::Timer&>(Widget("T")); }

    HeldSource mSource;
    SmartComponent mOther{"Other"};
    int mCount = 0;
};

TEST_F(ModulationDragTargetTest, ViewsAndTheirDefaults)
{
    Target("");
    // Instantiations of the template for different views are unrelated types, so a successful cast
    // proves which view was chosen.
    auto* button = dynamic_cast<ModulationDragTargetT<Button>*>(&Widget("T"));
    ASSERT_NE(button, nullptr) << "without view: a button";
    EXPECT_TRUE(button->IsToggle());
    // The delay in milliseconds when "timer-delay" is absent.
    EXPECT_EQ(button->GetDelay(), 300);
    Target(R"(view="smartcomponent" timer-delay="20")");
    EXPECT_NE(dynamic_cast<ModulationDragTargetT<SmartComponent>*>(&Widget("T")), nullptr);
    Target(R"(view="smartcomponentmousegroup")");
    EXPECT_NE(dynamic_cast<ModulationDragTargetT<SmartComponentMouseGroup>*>(&Widget("T")),
              nullptr);
    const std::string error = BuildError(R"(<modulation-drag-target title="T" view="slider"/>)");
    EXPECT_THAT(error, HasSubstr("[ModulationDragTarget] Unsupported view: slider. You might need "
                                 "to implement it in ModulationDragTarget.h file first."));
    EXPECT_THAT(error, HasSubstr("Kestavo::JuceKestavoLib::ModulationDragTarget::Create"));
}

TEST_F(ModulationDragTargetTest, NoDelayEmitsOnEntry)
{
    // Zero and a negative delay must act alike: the signal comes from within itemDragEnter, so it
    // is counted without the message loop having run, and no timer is left behind.
    for (const char* delay : {R"(timer-delay="0")", R"(timer-delay="-5")"})
    {
        SCOPED_TRACE(delay);
        juce::DragAndDropTarget& target = Target(delay);
        target.itemDragEnter(From(mSource));
        EXPECT_EQ(mCount, 1);
        EXPECT_FALSE(TimerOf().isTimerRunning());
    }
}

TEST_F(ModulationDragTargetTest, ASourceHeldForTheDelayEmitsOnce)
{
    juce::DragAndDropTarget& target = Target(R"(view="smartcomponent")");
    EXPECT_FALSE(target.isInterestedInDragSource(From(mOther)));
    EXPECT_TRUE(target.isInterestedInDragSource(From(mSource)));
    // The entry is delivered in spite of the refusal above, to show that itemDragEnter checks the
    // source as well.
    target.itemDragEnter(From(mOther));
    EXPECT_FALSE(TimerOf().isTimerRunning()) << "not a modulation source";

    target.itemDragEnter(From(mSource));
    // A move during the wait must not emit anything by itself; the count is still exactly 1 once
    // the timer has fired.
    target.itemDragMove(From(mSource));
    ASSERT_TRUE(WaitFor([this] { return mCount > 0; }));
    EXPECT_EQ(mCount, 1);
    EXPECT_FALSE(TimerOf().isTimerRunning());

    // Leaving before the delay: nothing.
    target.itemDragEnter(From(mSource));
    // The exit comes before the message loop runs again, so the timer is stopped before it can
    // fire.
    target.itemDragExit(From(mSource));
    EXPECT_FALSE(TimerOf().isTimerRunning());

    // A drop within the delay: the signal still comes when it has passed.
    mCount = 0;
    target.itemDragEnter(From(mSource));
    // Unlike an exit, a drop leaves the timer running, so the signal follows later, once.
    target.itemDropped(From(mSource));
    EXPECT_TRUE(TimerOf().isTimerRunning());
    ASSERT_TRUE(WaitFor([this] { return mCount > 0; }));
    EXPECT_EQ(mCount, 1);
}
} // namespace
} // namespace Kestavo::ModulationTest
