#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "TestXDisplay.h"
#include "lookandfeel/ALookAndFeel.h"
#include "widgets/dialogs/KestavoDialog.h"
#include "widgets/dialogs/TempDialog.h"

#include <boost/signals2/signal.hpp>
#include <functional>
#include <juce_events/juce_events.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Helpers of the dialog tests: steps run from a timer while a modal run waits, one turn of the
// message loop, and counts of a dialog's signals. The dialogs open real windows on the test
// display.

namespace Kestavo::DialogTest
{
using JuceKestavoLib::KestavoDialog;
using JuceKestavoLib::TempDialog;

/**
 * Runs its steps one per timer tick, in order, from the message loop (a modal run's loop
 * included). A step posted by an earlier one (a triggered click) is handled before the next
 * step, which the timer posts later.
 */
class Steps : private juce::Timer
{
public:
    explicit Steps(std::vector<std::function<void()>> steps)
        : mSteps(std::move(steps))
    {
        startTimer(1);
    }

    ~Steps() override { stopTimer(); }

    size_t GetDone() const { return mDone; }

private:
    void timerCallback() override
    {
        if (mDone >= mSteps.size())
        {
            stopTimer();
            return;
        }
        const std::function<void()> step = mSteps[mDone++];
        step();
    }

    std::vector<std::function<void()>> mSteps;
    size_t mDone = 0;
};

/** Handles every message posted so far: posts a marker and runs the loop until it arrives. */
inline void PumpMessages()
{
    bool arrived = false;
    juce::MessageManager::callAsync([&arrived] { arrived = true; });
    while (!arrived)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
}

/** Counts the no-argument signals of a component it is connected to. */
class SignalCounter
{
public:
    SignalCounter(JuceKestavoLib::DeclarativeUI::SmartComponent& component,
                  const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
            if (!component.GetSignal(name, entry))
            {
                throw std::runtime_error("no signal " + name);
            }
            auto* signal = boost::any_cast<boost::signals2::signal<void()>*>(entry.value);
            mConnections.push_back(signal->connect([this, name] { ++mCounts[name]; }));
        }
    }

    ~SignalCounter()
    {
        for (boost::signals2::connection& connection : mConnections)
        {
            connection.disconnect();
        }
    }

    int Count(const std::string& name) const
    {
        const auto found = mCounts.find(name);
        return found == mCounts.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> mCounts;
    std::vector<boost::signals2::connection> mConnections;
};

/** The editor's look-and-feel as the default one while it lives, as the plug-in sets it. Make it
    after the JUCE initialiser and before any component. */
class EditorLook
{
public:
    EditorLook() { JuceKestavoLib::InitialiseJuceGui(); }

    ~EditorLook() { JuceKestavoLib::ShutdownJuceGui(); }

    EditorLook(const EditorLook&) = delete;
    EditorLook& operator=(const EditorLook&) = delete;
};

/** Whether the dialog is shown in its window now. */
inline bool IsOpen(KestavoDialog& dialog)
{
    return dialog.GetWindow() != nullptr && dialog.GetWindow()->isVisible() &&
           dialog.getParentComponent() == dialog.GetWindow();
}
} // namespace Kestavo::DialogTest
