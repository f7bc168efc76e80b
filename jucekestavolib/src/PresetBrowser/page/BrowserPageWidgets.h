#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the widgets of the preset browser page: "presetbrowserresultlist" (with the preset
    manager of the builder that builds it), "presetbrowserresultlistheader", the search bar
    "smartsearchbarpresetbrowser" and its result panel "search-result-dialog". @thread message */
void RegisterBrowserPageWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
