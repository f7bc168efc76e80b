#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers "copyblockcomp", "cursor", "text-layout", "liveclock", "highlightcontainer",
    "highlight_overlay", "highlightmenu", "windowresizerbutton", "windowresizerbuttoncontrolled",
    "filedroptarget" and "dispersion_panel" with the widget factory.
    @thread message */
void RegisterLogicWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
