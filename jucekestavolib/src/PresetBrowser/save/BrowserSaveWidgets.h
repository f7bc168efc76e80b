#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the widgets of the save side of the preset browser, both with the preset manager of
    the builder that builds them: "browsercombobox" and "preset-save-popup". @thread message */
void RegisterBrowserSaveWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
