/*
 * Builds the drag-target view that a node asks for. The "view" attribute selects which base class
 * ModulationDragTargetT wraps, while "timer-delay" is handed to its constructor as the hold time;
 * both may come from the node or its predefined style.
 */
#include "widgets/modulation/ModulationDragTarget.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <limits>

namespace Kestavo::JuceKestavoLib::ModulationDragTarget
{
std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string view = ReadAttributeOrDefault("view", node, style, "button");
    const auto delay = ReadOptionalNumberAttribute<int32_t>(
        "timer-delay", node, style, kDefaultDelayMs, std::numeric_limits<int32_t>::max(),
        &shared.GetDoubleConstants());
    if (view == "smartcomponent")
    {
        return std::make_unique<ModulationDragTargetT<DeclarativeUI::SmartComponent>>(delay, name);
    }
    if (view == "smartcomponentmousegroup")
    {
        return std::make_unique<ModulationDragTargetT<DeclarativeUI::SmartComponentMouseGroup>>(
            delay, name);
    }
    if (view == "button")
    {
        // Only this view takes toggle attributes. They are set after construction, so the pointer
        // keeps its concrete type until the return converts it to SmartComponent.
        const ToggleAttributes toggle = Button::GetToggleAttribute(node, shared);
        auto button = std::make_unique<ModulationDragTargetT<Button>>(delay, name, true);
        button->SetToggleAttributes(toggle);
        return button;
    }
    // Names are matched exactly, case included, so "Button" ends here rather than at the default.
    throw CException("[ModulationDragTarget] Unsupported view: " + view +
                         ". You might need to implement it in ModulationDragTarget.h file first.",
                     "Kestavo::JuceKestavoLib::ModulationDragTarget::Create", __LINE__);
}
} // namespace Kestavo::JuceKestavoLib::ModulationDragTarget
