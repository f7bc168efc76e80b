/*
 * Builds a readout for a single parameter and keeps its text equal to the parameter's. Creation,
 * the attribute pass and parameter updates all end in UpdateViewFromModel, which asks the
 * controller for the text and repaints, so no copy of the value is kept in this class.
 */
#include "widgets/basic/ParamTextDisplay.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib
{
ParamTextDisplay::ParamTextDisplay(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t parameterId)
    : SmartComponent(name)
    , IViewControlled(generator, parameterId, this)
{
}

ParamTextDisplay::~ParamTextDisplay() = default;

std::unique_ptr<ParamTextDisplay> ParamTextDisplay::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // An id of -1 stands for no parameter. The check comes before construction, so Create does not
    // hand out a readout that has nothing to show.
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    auto display =
        std::make_unique<ParamTextDisplay>(name, shared.GetParameterControllerGenerator(), id);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *display, false);
    DeclarativeUI::RegisterParamTooltip(display.get(), *display, shared.GetParamTooltipManager(),
                                        params);
    // The first text needs the controller set up by the constructor, so it is fetched last, after
    // the parameter options are applied.
    display->UpdateViewFromModel(id);
    return display;
}

std::string ParamTextDisplay::GetShownText(int32_t id)
{
    const DeclarativeUI::IParameterController& controller = GetController(id);
    return controller.HasTextValue() ? controller.GetTextValue() : controller.GetValueText();
}

void ParamTextDisplay::SetAttributes(const XmlNode* node, const XmlNode* style,
                                     DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, style, shared);
    // Has to follow the base call, which can reset the text. Entry 0 is the single parameter
    // passed to the constructor.
    UpdateViewFromModel(GetEntry(0).mParamId);
}

void ParamTextDisplay::UpdateViewFromModel(int32_t id)
{
    SetText(GetShownText(id));
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
