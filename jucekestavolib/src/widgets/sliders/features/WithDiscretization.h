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
} // namespace DeclarativeUI

/**
 * Drags move in equal steps of the main parameter's plain range ("steps" positions, ends
 * included), optionally only while one of the keys or buttons of "apply-discretization-only-on"
 * is held (the toolkit's current modifier state). The step takes no parameter id: whatever the
 * slider drags is discretized with the main parameter's range. @thread message
 */
class WithDiscretization : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** "steps" and "apply-discretization-only-on"; registers the slot
        "SetNbDiscretizationSteps" (int). Throws the readers' and the modifier parser's
        CException. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    /** {-1, false} when the modifiers are not held or there are fewer than 2 steps; the base
        value for a zero delta; else the nearest step, reanchoring when it moved. */
    ValueDeltaResult ApplyValueDelta(float value, float delta);

    int32_t GetSteps() const { return mSteps; }

    int32_t GetModifierMask() const { return mModifierMask; }

protected:
    WithDiscretization() = default;
    ~WithDiscretization() = default;

private:
    /** Positions over the range, ends included; below 2 none; -1 not given. */
    int32_t mSteps = -1;
    /** SliderMouseModifier bits; 0 always. */
    int32_t mModifierMask = 0;
};
} // namespace Kestavo::JuceKestavoLib
