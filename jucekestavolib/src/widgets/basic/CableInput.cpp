/*
 * Builds a cable socket from its element, taking the parameter id and two item indexes that the
 * cable manager later reads to place, disconnect or bypass its cable.
 */
#include "widgets/basic/CableInput.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
int32_t ReadIndex(std::string_view name, const XmlNode* node, const XmlNode* style)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return -1;
    }
    // Clamped before the narrowing cast, so 3000000000 becomes 2147483647 and does not wrap to a
    // negative index.
    return static_cast<int32_t>(std::clamp<int64_t>(
        DeclarativeUI::LeadingInteger(AttributeText(attribute)),
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

CableInput::CableInput(const std::string& name, int32_t paramId, int32_t noneIndex,
                       int32_t bypassIndex)
    : SmartComponent(name)
    , mParamId(paramId)
    , mNoneIndex(noneIndex)
    , mBypassIndex(bypassIndex)
{
}

std::unique_ptr<CableInput> CableInput::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    // The id is not checked here. CableManager looks it up in its own parameter list once the
    // children are loaded, and throws if it is not there.
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    return std::make_unique<CableInput>(name, params.mMainParamId,
                                        ReadIndex("none-index", node, style),
                                        ReadIndex("bypass-index", node, style));
}
} // namespace Kestavo::JuceKestavoLib
