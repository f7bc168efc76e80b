#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the actions that need widget classes: "animation", "knob-mover",
    "exclusive_combobox" and "groupvoicemanager". */
void RegisterWidgetActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
