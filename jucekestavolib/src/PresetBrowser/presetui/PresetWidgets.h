#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers "presetloader" and "presetmultiloader"; each widget takes the preset manager of
    the builder that builds it, the multi loader also its processor slot. @thread message */
void RegisterPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
