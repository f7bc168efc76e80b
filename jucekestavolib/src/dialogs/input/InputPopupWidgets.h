#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the popups that take the user's input: "text-input-popup", "combobox-popup" and
    "sample-missing-popup" (the builder keeps the last one made).
    @thread message */
void RegisterInputPopupWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
