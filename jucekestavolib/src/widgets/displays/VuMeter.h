#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/displays/VuMeterImages.h"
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
 * A "vumeter": a stand-alone image meter with its own ballistics. With "go-back-to-zero" (on by
 * default) every rise is followed by a linear fall to 0 over "time-to-zero" ms; with "show-peak"
 * the level follows the value smoothly and the peak holds for "time-show-peak" ms before it falls.
 * It draws like the image meter ("fg-image", "image-nb", "peak-image", "peak-image-overlap");
 * without a foreground image it draws a "bg-color" bar with an "edge-color" edge of "edge-size"
 * units at its moving end. Values go through VuMeterCurve, or with "use-param-mapping" through the
 * parameter's value range. Updates run on a 40 ms timer while there is a fall or a peak.
 * @thread message
 */
class VuMeter : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public juce::Timer
{
public:
    static constexpr int kTickMs = 40;

    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
            int32_t paramId);
    ~VuMeter() override;

    /** The element: attributes, timer, images (VuMeterImages::LoadImages, with ".qstr" strips
        named by "[N]"), then "edge-color". */
    static std::unique_ptr<VuMeter> Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    /** The peak cursor ratio: cursor size over the length. */
    void UpdateAfterChildrenLoading() override;
    /** Peak segments take their frames again; the edge thickness follows the render scale. */
    void LayoutChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;

    /** One update; a tick also counts the countdowns down. */
    void Update(bool tick);

    /** The parameter's value as a position: through the value range with use-param-mapping
        (0 for a range without width), else through VuMeterCurve; 0 without parameter. */
    float GetMappedValue();

    float GetLevel() const { return mLevel; }

    float GetPeak() const { return mPeak; }

    float GetStep() const { return mStep; }

    bool IsVertical() const { return mVertical; }

    bool GoesBackToZero() const { return mGoBackToZero; }

    bool ShowsPeak() const { return mShowPeak; }

    int32_t GetFallTicks() const { return mFallTicks; }

    int32_t GetHoldTicks() const { return mHoldTicks; }

    int32_t GetPeakCursorSize() const { return mPeakCursorSize; }

    int32_t GetEdgeThickness() const { return mEdgeThickness; }

    juce::Colour GetEdgeColour() const { return mEdgeColour; }

    int32_t GetImageCount() const { return mImages.mImageCount; }

    int32_t GetFrameIndex() const { return mImages.mFrame; }

    int32_t GetPeakIndex() const { return mImages.mPeakIndex; }

    const std::vector<PeakImageSegment>& GetPeakSegments() const { return mImages.mPeakSegments; }

    /** How many repaints the updates asked for. */
    int64_t GetRepaintRequestCount() const { return mRepaintRequests; }

private:
    void UpdateLevel();
    void UpdatePeak();
    void Repaint();

    bool mVertical = true;
    bool mInvert = false;
    float mTarget = 0.0f;
    float mLevel = 0.0f;
    float mPeak = 0.0f;
    float mStep = 0.0f;
    bool mGoBackToZero = true;
    int32_t mFallTicks = 10;
    int32_t mLevelCountdown = -1;
    int32_t mPeakCountdown = -1;
    bool mShowPeak = false;
    int32_t mPeakCursorSize = 3;
    int32_t mHoldTicks = 10;
    float mPeakCursorRatio = 0.1f;
    bool mUseParamMapping = false;
    int32_t mEdgeSize = 4;
    int32_t mEdgeThickness = 0;
    juce::Colour mEdgeColour{0x00FFFFFFu};
    VuMeterImages mImages;
    int64_t mRepaintRequests = 0;
};
} // namespace Kestavo::JuceKestavoLib
