#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the modulation family's tags: the action "modulationmanager" (ModulationManager)
    and the destination editors "destination-editor-with-slots" and
    "destination-editor-with-matrix". @thread message */
void RegisterModulationWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
