#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the store's widgets: the pack list "purchasablepacksfilter" (with the preset
    manager of the builder that builds it, whose browser controller is the store's) and the
    pack's preset list "storeresultlist" with its header "storeresultlistheader", the pack page
    "pack-info-viewer" and the store view "orvanta" that finds them all. @thread message */
void RegisterOrvantaWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
