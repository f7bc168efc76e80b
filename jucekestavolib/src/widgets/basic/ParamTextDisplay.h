#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A readout of one parameter's value ("paramtext"): the text of a text-valued parameter, else
 * the parameter's formatted value text, shown as the component's text and refreshed at every
 * change of the parameter.
 * @thread message
 */
class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamTextDisplay(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId);
    ~ParamTextDisplay() override;

    /** The element: "param" is required ("Attribute (param) required not defined"); the
        parameter options and tooltip registration follow, then the first text. */
    static std::unique_ptr<ParamTextDisplay> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;

    /** The builder's attribute pass ends here: a look read from the element or its style (a
        font, a text colour) also resets the text part, so the parameter's text is shown again. */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    /** What the readout shows for the parameter now. */
    std::string GetShownText(int32_t id);
};
} // namespace Kestavo::JuceKestavoLib
