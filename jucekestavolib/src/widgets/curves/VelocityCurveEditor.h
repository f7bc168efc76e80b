#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/curves/BasicCurveEditor.h"
#include "widgets/curves/VelocityCurveParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The basic curve editor bound to parameters ("velocitycurveeditor"): the x and y of every point,
 * the number of points, and 128 indicators whose values show as fading vertical marks under the
 * curve (the velocities just played). The id list holds the 128 indicators, then the point count
 * (a discrete parameter whose item index is the number of points), then x, y pairs, one per
 * point the editor may hold. A point's centre is (x W, (1 - y) H); the first point always lies at
 * x 0 and the last at x 1 whatever their x parameters say.
 *
 * Every edit writes the whole curve back, count first, values on multiples of 1/127, without
 * notification. A drag opens one host gesture per parameter at its first write and closes them
 * all at the release; clicks are single writes. @thread message
 */
class VelocityCurveEditor : public BasicCurveEditor,
                            public DeclarativeUI::IViewControlled,
                            public juce::Timer
{
public:
    static constexpr int32_t kIndicatorLife = VelocityIndicators::kLife;

    VelocityCurveEditor(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& ids, bool firstXFixed, bool lastXFixed,
                        int32_t gapSize);
    ~VelocityCurveEditor() override;

    static std::unique_ptr<VelocityCurveEditor> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;
    /** The count and every point's pair; inside a drag each parameter's first write opens its
        gesture. */
    void WriteCurveToParams();

    void timerCallback() override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;

    int32_t GetIndicatorCounter(size_t slot) const { return mIndicators.GetCounter(slot); }

    float GetIndicatorPosition(size_t slot) const { return mIndicators.GetPosition(slot); }

    /** The x of an indicator's mark at a normalized position. */
    int32_t IndicatorX(float position) const;

    int32_t GetPointCountParam() const { return mParams.mCount; }

    const std::vector<int32_t>& GetPointParams() const { return mParams.mPoints; }

private:
    /** A value read for pixels: finite and within 0 .. 1. */
    float ReadUnit(int32_t id);
    /** The centre parameters of point t give, x of the first and last forced. */
    juce::Point<int> TargetCentre(size_t point, bool forceEnds);
    void WriteCurve(bool inDrag);

    VelocityCurveParams mParams;
    VelocityIndicators mIndicators;
    DragGestureSet mGestures;
};
} // namespace Kestavo::JuceKestavoLib
