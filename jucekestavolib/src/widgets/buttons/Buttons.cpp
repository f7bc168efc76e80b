/*
 * Builds a button from its XML node and style: unbound without a parameter, otherwise bound
 * through the shared controller generator. A non-empty type, an unknown parameter or a lacking
 * generator ends in an exception, so no half-bound button is returned.
 */
#include "CException.h"
#include "DeclarativeUI/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/buttons/IButton.h"

// Creation of the "ibutton" element. The compositions a "type" names join here with their
// features; none is built yet.

namespace Kestavo::JuceKestavoLib
{
std::unique_ptr<IButton> IButton::Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string type =
        shared.ResolveConstant(ReadAttributeOrDefault("type", node, style, ""));
    if (!type.empty())
    {
        KESTAVO_THROW("IButton: Button unknown type='" + type + "'");
    }
    const XmlAttribute* param = GetAttributeFromNodeOrStyle("param", node, style);
    // Only a missing attribute gives an unbound button; one that is present but empty still goes
    // through the lookup below.
    if (param == nullptr)
    {
        return std::make_unique<IButton>(name);
    }
    const std::string paramName = shared.ResolveConstant(AttributeText(param));
    bool internal = true;
    const uint32_t id = shared.GetParamIdFromName(name, paramName, internal);
    if (id == DeclarativeUI::SShared::kNoParameter)
    {
        KESTAVO_THROW("Param id not found " + paramName);
    }
    // Asked for only once a parameter is known, so unbound buttons need no generator.
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    if (generator == nullptr)
    {
        KESTAVO_THROW("[IButton] " + name + ": no parameter controller generator for param " +
                      paramName);
    }
    return std::make_unique<IButton>(name, *generator, id);
}
} // namespace Kestavo::JuceKestavoLib
