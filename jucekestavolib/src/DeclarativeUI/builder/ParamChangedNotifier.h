#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// A throttled report of parameter changes: the first change of any of its parameters emits
// "oneParamChanged" at once; further changes emit nothing until one interval has passed since the
// last change. Not a component: the actions section declares it ("param_changed_notifier").
// @thread message
class ParamChangedNotifier : public IViewControlled,
                             public ISmartComponentListener,
                             public Signals,
                             public juce::Timer
{
public:
    static constexpr const char* kOneParamChangedSignal = "oneParamChanged";
    static constexpr int32_t kDefaultIntervalMs = 1500;

    ParamChangedNotifier(const std::string& name, IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& ids);
    ~ParamChangedNotifier() override;

    ParamChangedNotifier(const ParamChangedNotifier&) = delete;
    ParamChangedNotifier& operator=(const ParamChangedNotifier&) = delete;

    void UpdateViewFromModel(int32_t id) override;

    // The quiet period ends: the next change reports again (the timer keeps running).
    void timerCallback() override;

    // Milliseconds, at least 1.
    void SetInterval(int32_t milliseconds) { mInterval = milliseconds; }

    int32_t GetInterval() const { return mInterval; }

    bool IsPending() const { return mPending; }

private:
    bool mPending = false;
    boost::signals2::signal<void()> mOneParamChanged;
    int32_t mInterval = kDefaultIntervalMs;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
