#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/**
 * Keeps a dragged value between the current values of the slider's entries titled
 * "constrain-upper" and "constrain-lower" (either may be missing), less "constrain-upper-margin"
 * below the upper one and "constrain-lower-margin" above the lower one; when the two limits
 * cross, the lower one wins. The limits are read from the constraining parameters when the
 * slider is built and follow their changes; dragging a constraining parameter itself is left to
 * the slider. Limits are the parameters' normalized values; a "reverse" slider mirrors the
 * dragged value into them and back. @thread message
 */
class WithParamConstrainer : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** Finds the two entries and reads the margins. Throws CException "(" + componentName + ")
        WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\" or
        \"constrain-lower\"" when neither entry is there. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** A change of a constraining parameter moves its limit. */
    void UpdateViewFromModel(int32_t id);
    /** {-1, false} for a constraining parameter; else the value limited, never reanchoring. */
    ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId);

    float GetUpperMargin() const { return mUpperMargin; }

    float GetLowerMargin() const { return mLowerMargin; }

    /** Entry indices in the slider's parameter list; -1 none. */
    int32_t GetUpperParamIndex() const { return mUpperParamIndex; }

    int32_t GetLowerParamIndex() const { return mLowerParamIndex; }

    float GetUpperLimit() const { return mUpperLimit; }

    float GetLowerLimit() const { return mLowerLimit; }

protected:
    WithParamConstrainer() = default;
    ~WithParamConstrainer() = default;

private:
    /** The parameter id of an entry; -1 for none. */
    int32_t IdOf(int32_t index);
    /** The limit of a constraining entry from its parameter's current value; none for -1. */
    void ReadLimit(int32_t index);

    float mUpperMargin = 0.0f;
    float mLowerMargin = 0.0f;
    int32_t mUpperParamIndex = -1;
    int32_t mLowerParamIndex = -1;
    float mUpperLimit = 1.0f;
    float mLowerLimit = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
