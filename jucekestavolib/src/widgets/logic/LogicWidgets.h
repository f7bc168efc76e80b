#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers "copyblockcomp", "cursor", "text-layout", "liveclock", "highlightcontainer",
    "highlight_overlay" and "highlightmenu" with the widget factory.
    @thread message */
void RegisterLogicWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
