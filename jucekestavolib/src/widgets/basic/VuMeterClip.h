#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/frame/buttons/Button.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A clip light ("vumeterclip"): a toggle button whose light comes on when the parameter titled
 * "Peak" reaches full scale (0.999 or more) and stays on until clicked, until the slot
 * "ResetClip", or, with a hold time, that long after the level last fell below full scale. The
 * hold time is "reset-time" (ms; 0 or less: no automatic reset) or follows the parameter titled
 * "Reset Mode": item 0 200 ms, 2 1500 ms, 3 3000 ms, any other none. "glow-margin-vertical"
 * (a fraction of the width) and "glow-margin-horizontal" (of the height) narrow the drawn
 * image on both sides.
 * @thread message
 */
class VuMeterClip : public Button, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& parameterIds);
    ~VuMeterClip() override;

    /** The element: the parameter list (without "Peak" the main or first parameter is the peak),
        the toggle attributes, "reset-time" and the glow margins. */
    static std::unique_ptr<VuMeterClip> Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    /** ms at or below 0 stops the automatic reset. */
    void SetResetTime(int32_t ms);

    /** Puts the light out. */
    void ResetClip();

    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;

    /** The light goes out; the release does nothing more. */
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    bool IsLatched() const { return mLatched; }

    bool IsAutoReset() const { return mAutoReset; }

    int32_t GetResetTime() const { return mResetTimeMs; }

    int32_t GetPeakParamId() const { return mPeakParamId; }

    int32_t GetResetModeParamId() const { return mResetModeParamId; }

private:
    int32_t mPeakParamId = -1;
    int32_t mResetModeParamId = -1;
    bool mLatched = false;
    bool mAutoReset = false;
    int32_t mResetTimeMs = 0;
    float mGlowMarginVertical = 0.0f;
    float mGlowMarginHorizontal = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
