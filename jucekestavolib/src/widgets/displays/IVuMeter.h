#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The base of the level meters "softvumeter" and "imagevumeter": reads the bound parameter,
 * turns its value into a position from 0 to 1 (a level in "ppm" through VuMeterCurve, the value
 * itself in "param"), and moves the shown level and the peak with the meter ballistics: instant
 * rise, a linear release over the release ticks, and a peak that holds for the hold ticks and then
 * falls over the peak release ticks. Ticks are those of a 40 ms timer, which runs only when there
 * is a release or a peak to show; without it every parameter change updates the meter at once.
 * Subclasses draw and say which changes need a repaint. @thread message
 */
class IVuMeter : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::IViewControlled,
                 public juce::Timer
{
public:
    enum class Mapping : int32_t
    {
        Ppm = 0,   // the value is a linear amplitude
        Param = 1, // the value is the position
    };

    static constexpr int kTickMs = 40;

    IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             int32_t paramId);
    ~IVuMeter() override;

    /**
     * "horizontal", "release-time", "peak-release-time", "peak-hold-time" (ms, counted in ticks of
     * 40 ms, negative as 0), "peak-cursor-size" (px), "infinite-peak", "peak-color", "invert" and
     * "vu-mapping" ("ppm" or "param"), each from the node, else from its "predefined-style"; then
     * show peak := hold ticks > 0 and cursor size > 0. Any other mapping throws CException.
     */
    virtual void InitFromXML(const XmlNode* node, DeclarativeUI::SShared& shared);
    /** The look's own reading, which the meter's overload would otherwise hide. */
    using ADrawable::InitFromXML;

    /** The meters' common factory: the parameter attributes, the meter on its parameter, its
        tooltip, then InitFromXML. Defined in IVuMeter.cpp for the meters that use it. */
    template <class Meter>
    static std::unique_ptr<Meter> CreateMeter(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /** Whether the change of the shown level (or of the peak) from a to b changes the picture. */
    virtual bool NeedsRepaint(float oldValue, float newValue, bool isPeak) = 0;

    /** Called after the shown level moved, before the repaint decision. */
    virtual void OnLevelChanged() {}

    /** Called after the peak moved, before its repaint decision. */
    virtual void OnPeakChanged() {}

    /** Fixes the peak cursor ratio, then starts the timer when there is a release or a peak. */
    void UpdateAfterChildrenLoading() override;

    /** The bound parameter's value becomes the input level. */
    void UpdateViewFromModel(int32_t id) override;

    void timerCallback() override;

    /** One step of the ballistics: shown level, its signal and repaint, then the peak. */
    void UpdateMeter();

    Mapping GetMapping() const { return mMapping; }

    bool IsVertical() const { return mVertical; }

    bool IsInverted() const { return mInvert; }

    int32_t GetReleaseTicks() const { return mReleaseTicks; }

    int32_t GetPeakHoldTicks() const { return mPeakHoldTicks; }

    int32_t GetPeakReleaseTicks() const { return mPeakReleaseTicks; }

    int32_t GetPeakCursorSize() const { return mPeakCursorSize; }

    bool IsInfinitePeak() const { return mInfinitePeak; }

    bool ShowsPeak() const { return mShowPeak; }

    float GetInputLevel() const { return mInputLevel; }

    float GetShownLevel() const { return mShownLevel; }

    float GetPeak() const { return mPeak; }

    float GetPeakCursorRatio() const { return mPeakCursorRatio; }

    /** How many repaints the ballistics asked for. */
    int64_t GetRepaintRequestCount() const { return mRepaintRequests; }

protected:
    /** Repaints when the meter is on screen and the subclass says the change shows. */
    void RepaintIfNeeded(float oldValue, float newValue, bool isPeak);

    Mapping mMapping = Mapping::Ppm;
    bool mVertical = true;
    int32_t mReleaseTicks = 0;
    int32_t mPeakHoldTicks = 0;
    int32_t mPeakReleaseTicks = 0;
    int32_t mPeakCursorSize = 0;
    bool mInvert = false;
    float mInputLevel = 0.0f;
    float mShownLevel = 0.0f;
    float mPeak = 0.0f;
    int32_t mPeakHoldCounter = 0;
    bool mShowPeak = false;
    float mPeakCursorRatio = 0.1f;
    bool mInfinitePeak = false;
    juce::Colour mPeakColour;
    bool mHasPeakColour = false;

private:
    int64_t mRepaintRequests = 0;
};

/** Ticks of 40 ms in a time of ms: trunc(ms * 0.025), negative times as 0. */
int32_t VuMeterTicks(double milliseconds);
} // namespace Kestavo::JuceKestavoLib
