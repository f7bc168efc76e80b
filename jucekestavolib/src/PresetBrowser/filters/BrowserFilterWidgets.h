#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the browser's filter widgets: "editablebutton", "smartsearchbar",
    "simplefilledcomponent", "smartfilledcomponent", "editablesmartfilledcomponent",
    "smartfilledicon", "smartfilledtypes", "smartfilledwithimage" and the active filter chips
    "activefilterscomponent".
    @thread message */
void RegisterBrowserFilterWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
