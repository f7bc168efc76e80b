#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the actions that need widget classes: "animation", "knob-mover",
    "exclusive_combobox", "groupvoicemanager", "mini_preset_manager",
    "click_and_drag_selector", "mouseboundsscroll", "multienvautozoom" and "copyselector". */
void RegisterWidgetActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
