#pragma once

#include "Utils/AttributeList.h"
#include "math/mapping/ValueRange.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Makes the drag sensitivity (normalized value per pixel of pointer travel) follow the dragged
 * parameter's value: the value, as a position 0 .. 1, goes through the curve of
 * "sensitivity-mapping" scaled from "min-sensitivity" to "max-sensitivity". With
 * "bipolar-sensitivity" on a resetable parameter the position is measured from the reset value
 * outwards on each side. Ctrl or the right button divide it by 16. It always answers, so it
 * decides the sensitivity of its compositions. @thread message
 */
class WithMappedSensitivity : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** Throws CException "(" + componentName + ") WithMappedSensitivity: Invalid min
        sensitivity" (or "max sensitivity") unless the value is above 0, and the curve factory's
        CException for an unknown curve name. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    float GetSensitivity(const juce::MouseEvent& event, int32_t paramId);

    bool IsBipolarSensitivity() const { return mBipolarSensitivity; }

    const MappingTools::ValueRange& GetSensitivityRange() const { return mSensitivityRange; }

    /** Where the value v (view orientation) of a parameter lies on the curve, 0 .. 1. */
    float PositionOf(float v, int32_t paramId);

protected:
    WithMappedSensitivity() = default;
    ~WithMappedSensitivity() = default;

private:
    bool mBipolarSensitivity = false;
    /** Position to sensitivity. */
    MappingTools::ValueRange mSensitivityRange;
};
} // namespace Kestavo::JuceKestavoLib
