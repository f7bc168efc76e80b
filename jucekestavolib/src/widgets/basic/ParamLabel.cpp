/*
 * Shows one parameter as a whole number with its unit. Create reads the attributes and requires
 * both limits and a parameter id, and the constructor shows the value at once. Later notifications
 * go through UpdateViewFromModel, which brings the value into 0 to 1 before FormatValue scales it.
 * FormatValue does no clamping itself, so other callers must pass a value in that range.
 */
#include "widgets/basic/ParamLabel.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The decimal integer of a required attribute, saturated to the int range. */
int32_t ReadRequiredInteger(std::string_view name, const XmlNode* node, const XmlNode* style,
                            DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        // Has to throw, because the pointer is used right below.
        ThrowRequiredAttribute(name, "");
    }
    const int64_t value =
        DeclarativeUI::LeadingInteger(shared.ResolveConstant(AttributeText(attribute)));
    // A value of 3000000000 is held at 2147483647 instead of wrapping to a negative number in the
    // cast.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

ParamLabel::ParamLabel(const std::string& name, const ParamLabelAttributes& attributes,
                       DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId)
    : SmartComponent(name)
    , IViewControlled(generator, parameterId, this)
    , mUnit(attributes.mUnit)
    , mMinimum(attributes.mMinimum)
    , mMaximum(attributes.mMaximum)
{
    // Runs last, when the unit and limits it formats with are set.
    UpdateViewFromModel(parameterId);
}

ParamLabel::~ParamLabel() = default;

std::unique_ptr<ParamLabel> ParamLabel::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    ParamLabelAttributes attributes;
    if (const XmlAttribute* unit = GetAttributeFromNodeOrStyle("unit", node, style))
    {
        attributes.mUnit = shared.ResolveConstant(AttributeText(unit));
    }
    attributes.mMinimum = ReadRequiredInteger("min-val", node, style, shared);
    attributes.mMaximum = ReadRequiredInteger("max-val", node, style, shared);
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    auto label = std::make_unique<ParamLabel>(name, attributes,
                                              shared.GetParameterControllerGenerator(), id);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *label, false);
    return label;
}

std::string ParamLabel::FormatValue(float normalized) const
{
    // In double, so the ends of the int range neither overflow nor lose the unit's value.
    const double minimum = mMinimum;
    const double span = static_cast<double>(mMaximum) - minimum;
    // With limits -10 and 10, a value of 0.27 gives -4.6 and shows -4. A minimum above the maximum
    // also works: from 10 down to 0, 0.25 gives 7.5 and shows 7.
    const double shown = std::trunc(minimum + span * static_cast<double>(normalized));
    // The integer cast also turns a negative zero, as from -0.4, into a plain 0.
    return std::to_string(static_cast<int64_t>(shown)) + " " + mUnit;
}

void ParamLabel::UpdateViewFromModel(int32_t /*id*/)
{
    // Without an entry or a controller the label keeps its last text.
    if (GetEntryCount() <= static_cast<size_t>(mParamIndex) ||
        GetEntry(static_cast<size_t>(mParamIndex)).mController == nullptr)
    {
        return;
    }
    const float value = GetEntry(static_cast<size_t>(mParamIndex)).mController->GetValue();
    // The finite test comes first because clamp lets NaN through, and casting that to an integer
    // is undefined. Infinities also show the minimum.
    SetText(FormatValue(std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f));
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
