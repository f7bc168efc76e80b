#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the actions that need widget classes: "animation", "knob-mover",
    "exclusive_combobox", "groupvoicemanager" and "mini_preset_manager". */
void RegisterWidgetActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
