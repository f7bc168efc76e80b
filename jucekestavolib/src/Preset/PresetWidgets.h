#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers "presetloader"; each widget takes the preset manager of the builder that builds
    it. @thread message */
void RegisterPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
