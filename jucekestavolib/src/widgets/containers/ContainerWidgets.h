#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the containers' tags: "flex-horizontal", "flex-vertical",
    "draggable_slot_container", "draggable_slot", "shadower" and "glower", and the action tag
    "component-flasher". @thread message */
void RegisterContainerWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
