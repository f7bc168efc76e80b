// The AAX editor's parameter gestures: a bound widget's first parameter reaches the planted host.

#include "VST3/AAXParameterGestures.h"

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "TestParameterController.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::DeclarativeUI::IViewControlled;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::TestParameterControllerGenerator;

// A component that is also bound to parameter ids, which is what makes NotifyAAXHost report it.
// The view update does nothing because the test looks at the events and not at the drawing.
class BoundWidget : public SmartComponent, public IViewControlled
{
public:
    BoundWidget(TestParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
        : SmartComponent("Knob")
        , IViewControlled(generator, ids, this)
    {
    }

    void UpdateViewFromModel(int32_t) override {}
};

// Keeps the events in arrival order, so that one comparison checks the ids, the kinds and the
// order.
class RecordingAAXHost : public IAAXHost
{
public:
    void HandleParameterMouseEvent(int32_t id, int32_t kind) override
    {
        mEvents.emplace_back(id, kind);
    }

    std::vector<std::pair<int32_t, int32_t>> mEvents;
};

TEST(AAXParameterGesturesTest, BoundWidgetsReachTheHostOthersDoNot)
{
    // JUCE components need the GUI initialised, so this is declared before the widgets and
    // destroyed after them.
    juce::ScopedJuceInitialiser_GUI juce;
    Kestavo::TestSupport::LogCapture capture;
    TestParameterControllerGenerator generator;
    generator.AddParameter(7, "Cutoff");
    BoundWidget bound(&generator, {7});
    SmartComponent plain("Label");
    RecordingAAXHost host;

    NotifyAAXHost(&host, &bound, IAAXHost::kMouseDown);
    NotifyAAXHost(&host, &bound, IAAXHost::kMouseDrag);
    NotifyAAXHost(&host, &bound, IAAXHost::kMouseUp);
    // A component without a binding, a null component and a null host must each be ignored without
    // adding an event.
    NotifyAAXHost(&host, &plain, IAAXHost::kMouseDown);
    NotifyAAXHost(&host, nullptr, IAAXHost::kMouseDown);
    NotifyAAXHost(nullptr, &bound, IAAXHost::kMouseDown);
    // The kinds are not numbered in gesture order: down is 0, drag is 2 and up is 1, so the
    // sequence reads 0, 2, 1.
    EXPECT_EQ(host.mEvents, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}, {7, 2}, {7, 1}}));

    AAXHostNotifier notifier;
    // The notifier starts without a host and hands back the very pointer it was given.
    EXPECT_EQ(notifier.GetAAXHost(), nullptr);
    notifier.SetAAXHost(&host);
    EXPECT_EQ(notifier.GetAAXHost(), &host);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
