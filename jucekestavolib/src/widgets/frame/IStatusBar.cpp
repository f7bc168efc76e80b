/*
 * Gives status bars their shared progress value, hide timer and route for values from other
 * threads. SetProgress stores the number and passes its address to the derived ShowStatus. A
 * poster does the same later, through a message posted to the message thread, and the hide timer
 * ends in the virtual HideStatus.
 */
#include "widgets/frame/IStatusBar.h"

namespace Kestavo::JuceKestavoLib
{
IStatusBar::IStatusBar(const std::string& name)
    : SmartComponent(name)
    , mPostTarget(std::make_shared<PostTarget>(PostTarget{this}))
{
    RegisterSlot<void(double)>("SetProgress", [this](double value) { SetProgress(value, true); });
}

IStatusBar::~IStatusBar()
{
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
}

void IStatusBar::HideStatus()
{
    stopTimer(kHideTimer);
}

void IStatusBar::SetProgress(double value, bool showPercentage)
{
    mProgress = value;
    // The address of the member is passed, not the argument, which is gone once this call returns.
    ShowStatus(&mProgress, showPercentage, std::string());
}

IStatusBar::ProgressPoster IStatusBar::GetProgressPoster() const
{
    // The weak pointer is locked on the message thread, where the bar is also destroyed: a
    // bar that was alive at the lock stays alive while SetProgress runs.
    return [target = std::weak_ptr<PostTarget>(mPostTarget)](double value)
    {
        juce::MessageManager::callAsync(
            [target, value]
            {
                // The bar holds the lasting reference, so the lock fails after its destruction and
                // the posted value is dropped.
                if (const std::shared_ptr<PostTarget> alive = target.lock())
                {
                    IStatusBar* bar = alive->mBar;
                    bar->GuardCallback("SetProgress",
                                       [bar, value] { bar->SetProgress(value, true); });
                }
            });
    };
}

void IStatusBar::timerCallback(int timerId)
{
    GuardCallback("timerCallback",
                  [this, timerId]
                  {
                      // Other timer ids are ignored here; a derived bar handles its own before
                      // delegating.
                      if (timerId == kHideTimer)
                      {
                          HideStatus();
                      }
                  });
}

void IStatusBar::PaintSmartComponent(juce::Graphics& g)
{
    GetCurrentDrawable().DrawBackground(g);
}
} // namespace Kestavo::JuceKestavoLib
