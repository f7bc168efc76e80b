#pragma once

#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderKeywords.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The slider view that shows its main parameter as the bend of a quadratic curve across a square
 * (centred in the component, "margin" unscaled pixels from its shorter side), from one corner to
 * the opposite one: bottom-left to top-right when "rising", top-left to bottom-right otherwise.
 * The middle value draws the straight diagonal; towards either end the curve bows to one of the
 * two other corners. It is stroked "curve-size" unscaled pixels wide in the normal look's text
 * colour. Reading the element sets the slider's reverse flag equal to "rising", so the bend
 * follows the value the same way in both orientations. @thread message
 */
class CurveSlopeSlider : public ISlider
{
public:
    CurveSlopeSlider(const std::string& name, const ISliderAttribute& attributes,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds);
    ~CurveSlopeSlider() override;

    /** Table "curveslopeslider": the slider's entries, "curve-size", "margin" and "rising". */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    // JUCE callbacks.
    /** The cursor (up-down resize while active), then the component's handling. */
    void enablementChanged() override;

    // SmartComponent.
    /** Sets the cursor. */
    void UpdateAfterChildrenLoading() override;
    /** The component's painting, then the curve. */
    void PaintSmartComponent(juce::Graphics& g) override;

    // ISlider.
    /** "rising", "margin", "curve-size"; then reverse = rising. Throws the readers' CException
        for numbers that are no finite expression. */
    void SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    /** The curve's path in component pixels (start, control point, end) for a normalized value
        of the main parameter. */
    juce::Path GetCurvePath(float value) const;

    bool GetRising() const { return mRising; }

    float GetMargin() const { return mMargin; }

    float GetCurveSize() const { return mCurveSize; }

private:
    friend struct CurveSlopeSliderTable;

    void UpdateCursor();

    bool mRising = true;
    /** Unscaled pixels. */
    float mMargin = 6.0f;
    /** Unscaled pixels. */
    float mCurveSize = 4.0f;
};

template <> struct SliderViewTraits<CurveSlopeSlider>
{
    static const std::string& Keyword() { return SliderViewKeywords::kCurveSlopeSlider; }
};
} // namespace Kestavo::JuceKestavoLib
