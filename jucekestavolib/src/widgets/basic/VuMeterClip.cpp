/*
 * Drives a latching clip light from a level parameter and a one-shot timer. Create reads the XML
 * element, picks the peak and reset mode parameters and sets the hold time. After that, parameter
 * changes arrive at UpdateViewFromModel, which lights the button at full scale and starts the hold
 * once the level has dropped. The timer, a click and the "ResetClip" slot all end in ResetClip.
 * These paths share mLatched, mAutoReset and mResetTimeMs, while painting squeezes what Button
 * draws.
 */
#include "widgets/basic/VuMeterClip.h"

#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kVuMeterClipLevel = 0.999f;
} // namespace

// Binds the parameters but leaves the peak and reset mode ids at -1. Until Create fills them in,
// UpdateViewFromModel returns without reading a parameter.
VuMeterClip::VuMeterClip(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& parameterIds)
    : Button(name, true)
    , IViewControlled(generator, parameterIds, this)
{
}

VuMeterClip::~VuMeterClip()
{
    // The juce::Timer base is destroyed after this class's own part, so the timer is stopped here,
    // before timerCallback could reach a half-destroyed object.
    stopTimer();
}

std::unique_ptr<VuMeterClip> VuMeterClip::Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    int32_t peak = -1;
    int32_t resetMode = -1;
    // Ids and titles are matched by index, so the loop ends with the shorter list. If a title
    // occurs twice, the last one wins.
    for (size_t i = 0; i < params.mIds.size() && i < params.mTitles.size(); ++i)
    {
        if (params.mTitles[i] == "Reset Mode")
        {
            resetMode = params.mIds[i];
        }
        else if (params.mTitles[i] == "Peak")
        {
            peak = params.mIds[i];
        }
    }
    // The main parameter may be missing from the list; it is then put first so that it is bound
    // like the others. Ids {5, 6} with main 4 become {4, 5, 6}.
    if (params.mMainParamId != -1 &&
        std::find(ids.begin(), ids.end(), params.mMainParamId) == ids.end())
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    if (ids.empty())
    {
        ThrowRequiredAttribute("param", name);
    }
    if (peak == -1)
    {
        // Without a title the light watches its main parameter.
        peak = params.mMainParamId != -1 ? params.mMainParamId : ids.front();
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto clip = std::make_unique<VuMeterClip>(name, shared.GetParameterControllerGenerator(), ids);
    clip->mPeakParamId = peak;
    clip->mResetModeParamId = resetMode;
    clip->SetToggleAttributes(toggle);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *clip, false);

    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    constexpr double kMax = std::numeric_limits<double>::max();
    const double resetTime =
        ReadOptionalNumberAttribute<double>("reset-time", node, style, 0.0, kMax, &constants);
    // The clamp keeps the cast in range: a double beyond int32_t has no defined conversion, so
    // 1e12 becomes 2147483647. This call and a "Reset Mode" update write the same fields, so the
    // later of them decides the hold.
    clip->SetResetTime(static_cast<int32_t>(
        std::clamp(resetTime, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()))));
    clip->mGlowMarginVertical = static_cast<float>(ReadOptionalNumberAttribute<double>(
        "glow-margin-vertical", node, style, 0.0, kMax, &constants));
    clip->mGlowMarginHorizontal = static_cast<float>(ReadOptionalNumberAttribute<double>(
        "glow-margin-horizontal", node, style, 0.0, kMax, &constants));
    DeclarativeUI::RegisterParamTooltip(clip.get(), *clip, shared.GetParamTooltipManager(), params);
    return clip;
}

void VuMeterClip::SetResetTime(int32_t ms)
{
    if (ms <= 0)
    {
        mAutoReset = false;
        stopTimer();
    }
    else
    {
        mAutoReset = true;
        // This starts the countdown even while the light is out; the callback then finds nothing
        // lit and changes nothing visible.
        startTimer(ms);
    }
    mResetTimeMs = ms;
}

void VuMeterClip::ResetClip()
{
    mLatched = false;
    // SetToggleState comes last, so code it runs already sees IsLatched() false, and no member is
    // touched after it.
    Button::SetToggleState(false);
}

void VuMeterClip::timerCallback()
{
    GuardCallback("timerCallback",
                  [this]
                  {
                      // JUCE timers repeat until stopped. Stopping first makes the hold a single
                      // shot, and leaves isTimerRunning() false for the next clip.
                      stopTimer();
                      ResetClip();
                  });
}

void VuMeterClip::UpdateViewFromModel(int32_t id)
{
    GuardCallback(
        "UpdateViewFromModel",
        [this, id]
        {
            // Without a reset mode mResetModeParamId is -1, so the second test keeps an id of -1
            // from matching it.
            if (id == mResetModeParamId && id != -1)
            {
                const size_t mode = GetController(id).GetItemIndex();
                const int32_t hold = mode == 0 ? 200 : mode == 2 ? 1500 : mode == 3 ? 3000 : 0;
                if (hold > 0)
                {
                    mAutoReset = true;
                    // A light that is already on goes out after the new hold, counted from this
                    // change of mode. With no hold, the branch below cancels the countdown and the
                    // light waits for a click or the slot.
                    startTimer(hold);
                }
                else
                {
                    mAutoReset = false;
                    stopTimer();
                }
                mResetTimeMs = hold;
                return;
            }
            if (mPeakParamId == -1)
            {
                return;
            }
            // The peak is read whichever bound parameter changed, not just when its own id comes
            // in.
            const float level = GetController(mPeakParamId).GetValue();
            if (level >= kVuMeterClipLevel)
            {
                // A new clip cancels a running hold, so the countdown begins again from the next
                // update below full scale.
                stopTimer();
                mLatched = true;
                Button::SetToggleState(true);
            }
            else if (mLatched && mAutoReset && !isTimerRunning() && mResetTimeMs > 0)
            {
                startTimer(mResetTimeMs);
            }
        });
}

void VuMeterClip::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      // Putting the light out can run code that deletes this component. The
                      // checker notices that, and the base handler is then skipped.
                      const juce::Component::BailOutChecker checker(this);
                      ResetClip();
                      if (!checker.shouldBailOut())
                      {
                          SmartComponent::mouseDown(event);
                      }
                  });
}

void VuMeterClip::mouseUp(const juce::MouseEvent& event)
{
    // The light is no switch: a release never lights it.
    GuardCallback("mouseUp", [this, &event] { SmartComponent::mouseUp(event); });
}

bool VuMeterClip::CreateSlotOnDemand(const std::string& name)
{
    if (name == "ResetClip")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 // An exception ends here as a log entry with the component's name
                                 // instead of passing on to whoever fired the slot.
                                 try
                                 {
                                     ResetClip();
                                 }
                                 catch (const std::exception& error)
                                 {
                                     CLog::Log("gui", LogLevel::Error, "[VuMeterClip] ",
                                               getName().toStdString(),
                                               ": slot ResetClip failed: ", error.what());
                                 }
                             });
        return true;
    }
    return Button::CreateSlotOnDemand(name);
}

void VuMeterClip::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state(g);
    const int width = getWidth();
    const int height = getHeight();
    // The vertical margin takes precedence when both are set. The width test also prevents a
    // division by zero.
    if (mGlowMarginVertical > 0.0f && width > 0)
    {
        // With width 40 and margin 0.25, drawn is 20, the scale 0.5 and the shift 10, so the image
        // covers x 10 to 30. An odd remainder leaves the extra pixel on the right.
        const int drawn = static_cast<int>((1.0f - 2.0f * mGlowMarginVertical) * width);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(drawn) / width, 1.0f)
                           .translated(static_cast<float>((width - drawn) / 2), 0.0f));
    }
    else if (mGlowMarginHorizontal > 0.0f && height > 0)
    {
        const int drawn = static_cast<int>((1.0f - 2.0f * mGlowMarginHorizontal) * height);
        g.addTransform(juce::AffineTransform::scale(1.0f, static_cast<float>(drawn) / height)
                           .translated(0.0f, static_cast<float>((height - drawn) / 2)));
    }
    Button::PaintSmartComponent(g);
}
} // namespace Kestavo::JuceKestavoLib
