#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the browser's filter widgets: "editablebutton", "smartsearchbar" and
    "simplefilledcomponent".
    @thread message */
void RegisterBrowserFilterWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
