#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What a "param-label" element gives its label. */
struct ParamLabelAttributes
{
    std::string mUnit;
    int32_t mMinimum = 0;
    int32_t mMaximum = 0;
};

/**
 * A label bound to one parameter ("param-label"): it shows the normalized value scaled to the
 * integer range minimum .. maximum (truncated toward zero), a blank and the unit.
 * @thread message
 */
class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamLabel(const std::string& name, const ParamLabelAttributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId);
    ~ParamLabel() override;

    /**
     * The element: its parameter ("param"), "unit" (constants resolved), "min-val" and "max-val"
     * (decimal integers, both required: "Attribute (min-val) required not defined", then the
     * same for "max-val"), then the binding options.
     */
    static std::unique_ptr<ParamLabel> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /** The text for a normalized value. */
    std::string FormatValue(float normalized) const;

    /** Every notification shows the parameter again, whichever parameter it names. */
    void UpdateViewFromModel(int32_t id) override;

private:
    int32_t mParamIndex = 0;
    std::string mUnit;
    int32_t mMinimum;
    int32_t mMaximum;
};
} // namespace Kestavo::JuceKestavoLib
