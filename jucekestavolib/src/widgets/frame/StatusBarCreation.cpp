/*
 * Chooses between a plain and a parameter-driven bar for an XML element and applies the attributes
 * special to each kind of bar. The three public functions share CreateBar, which makes that choice
 * from the ids BoundIds returns. Their setters then work on the common base type, so they treat
 * both variants alike.
 */
#include "widgets/frame/StatusBarCreation.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/StatusBarControlled.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The ids the element binds: its "multiple_params" list, else its "param"; empty when it
    names none. */
std::vector<int32_t> BoundIds(const DeclarativeUI::ParamAttributes& params)
{
    // The list wins over the single parameter: with ids 4 and 7 in the list and 9 as main
    // parameter, the result is 4 and 7. An id of -1 means that no main parameter is set.
    if (!params.mIds.empty())
    {
        return params.mIds;
    }
    if (params.mMainParamId != -1)
    {
        return {params.mMainParamId};
    }
    return {};
}

/** The plain bar without parameter, the controlled one with. */
template <class Bar>
std::unique_ptr<Bar> CreateBar(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids = BoundIds(params);
    if (ids.empty())
    {
        // On this path "time-to-hide" and "close-on-hide" are not read;
        // StatusBarControlled::Create does that for bound bars.
        return std::make_unique<Bar>(name);
    }
    return StatusBarControlled<Bar>::Create(node, name, shared, params, ids);
}

/** A required size: finite, not negative, at most the largest float. */
float ReadSize(const char* attribute, const XmlNode* node, const XmlNode* style,
               const std::string& name, const DeclarativeUI::SShared& shared)
{
    const float value = ReadRequiredNumberAttribute<float>(attribute, node, style, name,
                                                           std::numeric_limits<float>::max(),
                                                           &shared.GetDoubleConstants());
    // NaN needs the isfinite test because NaN < 0 is false. Zero is accepted.
    if (!std::isfinite(value) || value < 0.0f)
    {
        // Quotes the attribute's text rather than the parsed number, so the message shows what the
        // element or its style contains.
        KESTAVO_THROW("attribute " + std::string(attribute) + " out of range: " +
                      AttributeText(GetAttributeFromNodeOrStyle(attribute, node, style)));
    }
    return value;
}
} // namespace

std::unique_ptr<StatusBar> CreateStatusBar(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    return CreateBar<StatusBar>(node, name, shared);
}

std::unique_ptr<ProgressBar> CreateProgressBar(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    // CreateBar may return the controlled variant, whose attributes and parameters are checked
    // before the two booleans are read.
    std::unique_ptr<ProgressBar> bar = CreateBar<ProgressBar>(node, name, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    bar->SetFullHide(ReadBoolAttribute("full-hide", node, style, false, constants));
    bar->SetConcatenate(
        ReadBoolAttribute("concatenate-percent-and-status", node, style, false, constants));
    return bar;
}

std::unique_ptr<CircularStatusBar> CreateCircularStatusBar(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // Both sizes are read before the bar is made, so a bad size throws before any parameter is
    // bound, and a bad radius is reported ahead of a bad thickness.
    const float radius = ReadSize("radius", node, style, name, shared);
    const float thickness = ReadSize("thickness", node, style, name, shared);
    std::unique_ptr<CircularStatusBar> bar = CreateBar<CircularStatusBar>(node, name, shared);
    bar->SetRadius(radius);
    bar->SetThickness(thickness);
    return bar;
}
} // namespace Kestavo::JuceKestavoLib
