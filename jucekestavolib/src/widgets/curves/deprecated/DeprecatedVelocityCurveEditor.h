#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/curves/VelocityCurveParams.h"
#include "widgets/curves/deprecated/DeprecatedBasicCurveEditor.h"
#include "xml_tools.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The legacy velocity curve editor, which "velocitycurveeditor" builds in the sibling product's
 * secondary slots. The parameters of the velocity curve editor, mapped to the points' top-left
 * corners: x = value x (W - s), y = (1 - value) (H - s), written unrounded. A new point count
 * piles the extra points on the bottom-right corner until their own pairs arrive. The whole curve
 * can be handed out and loaded (the velocity-curve files); loading writes no parameter.
 * @thread message
 */
class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    using CurvePoint = std::pair<float, float>;

    DeprecatedVelocityCurveEditor(const std::string& name,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& ids, bool firstXFixed,
                                  bool lastXFixed, int32_t gapSize);
    ~DeprecatedVelocityCurveEditor() override;

    static std::unique_ptr<DeprecatedVelocityCurveEditor>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Every point as the normalized values WriteCurveToParams writes. */
    std::vector<CurvePoint> GetCurvePoints() const;
    /** Replaces the curve (y 1 at the top); more points than the editor holds throw "Velocity
        curve editor - Trying to load too many points" with the curve unchanged. */
    void SetCurvePoints(const std::vector<CurvePoint>& points);

    void UpdateViewFromModel(int32_t id) override;
    void WriteCurveToParams();

    void timerCallback() override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void PointDragged(int32_t index, juce::Point<int> corner) override;
    void PointPressed(int32_t index, const juce::MouseEvent& event) override;
    void PointReleased(int32_t index) override;

    int32_t GetIndicatorCounter(size_t slot) const { return mIndicators.GetCounter(slot); }

    /** The x of an indicator's mark at a normalized position. */
    int32_t IndicatorX(float position) const;

private:
    /** The normalized value of a corner on an axis of the given extent; 0 without room. */
    static float ToValue(int corner, int room);
    void WriteCurve(bool inDrag);

    VelocityCurveParams mParams;
    VelocityIndicators mIndicators;
    DragGestureSet mGestures;
};
} // namespace Kestavo::JuceKestavoLib
