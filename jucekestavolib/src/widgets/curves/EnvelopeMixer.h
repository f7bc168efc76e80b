#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The settings of an envelope mixer's element. */
struct EnvelopeMixerAttributes
{
    /** Empty, or the ten point images: prefix + "0Off.png", "0On.png", .. "4On.png". */
    std::vector<std::string> mImages;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -5;
    /** Whether a drag also writes the four corner weights (entries 10 to 13). */
    bool mComputeWeights = false;
    juce::Colour mLineColour{0x00000000u};
    juce::Colour mHighlightColour{0x00000000u};
};

/**
 * "envelopemixer": a path of five points over a unit square drawn as a diamond ((0, 0) at the
 * left corner, (1, 0) at the top, (1, 1) at the right, (0, 1) at the bottom), consecutive points
 * joined by straight segments, each point drawn as an image and dragged with the mouse.
 * Parameters by position: 2k and 2k + 1 the X and Y of point k (0 .. 4); with "compute-coeff",
 * 10 to 13 the bilinear weights of the corners (0, 0), (1, 0), (1, 1), (0, 1) of the dragged
 * point. The slots "segment-1-hl" .. "segment-4-hl" and "segment-1-no-hl" ..
 * "segment-4-no-hl" highlight segments (the first one set wins). @thread message
 */
class EnvelopeMixer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kPointCount = 5;
    static constexpr size_t kPointEntries = 10;
    static constexpr size_t kWeightEntries = 14;
    static constexpr float kTheta = -0.785379f;
    static constexpr float kLow = -0.08f;
    static constexpr float kSpan = 1.16f;
    /** Squared distance (point units) beyond which a press grabs nothing. */
    static constexpr float kReach = 0.013f;

    /** Throws CException for a list shorter than 10 (14 with weights) or an unresolved entry
        among 0 to 9. */
    EnvelopeMixer(const std::string& name, const EnvelopeMixerAttributes& attributes,
                  DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids);
    ~EnvelopeMixer() override;

    static std::unique_ptr<EnvelopeMixer> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** The image ratios from the first image (at the first layout with a size when the
        component has none yet). */
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;

    /** A point's (X, Y) to the view's diamond coordinates. */
    static juce::Point<float> ToView(juce::Point<float> point);
    juce::Point<int> ToPixel(juce::Point<float> point) const;
    /** A pointer position (pixels) to point units. */
    juce::Point<float> FromPointer(juce::Point<float> pointer) const;

    juce::Point<float> GetPoint(size_t k) const { return mPoints[k]; }

    /** -1, or the grabbed point 0 .. 4. */
    int32_t GetGrabbedPoint() const { return mGrabbed < 0 ? -1 : mGrabbed - 1; }

    /** 0, or the segment (1 .. 4) drawn in the highlight colour. */
    int32_t GetHighlightedSegment() const;

    float GetWidthRatio() const { return mWidthRatio; }

    float GetHeightRatio() const { return mHeightRatio; }

    int32_t GetDivisor() const { return mDivisor; }

    /** The image key of point k as it is drawn now ("img-path" + 2k while grabbed, else
        2k + 1). */
    std::string ImageKeyOf(size_t k) const;

private:
    void RefreshPoint(size_t k);
    void TakeImageRatios();
    void Write(size_t entry, float value);

    std::vector<int32_t> mIds;
    EnvelopeMixerAttributes mAttributes;
    std::array<juce::Point<float>, kPointCount> mPoints;
    std::array<bool, 4> mHighlight{};
    int32_t mGrabbed = -1;
    juce::Point<float> mPressPoint;
    juce::Point<float> mPressAt;
    int32_t mDivisor = -1;
    float mWidthRatio = 0.0f;
    float mHeightRatio = 0.0f;
    bool mRatiosPending = false;
    /** The grabbed point's two gestures from the press, the weights' from their first write;
        the release ends them all. */
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
