#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the tutorial widgets with the widget factory: the step text "tuto_text_display",
 * the focus overlay "tuto_focus_component", the list "tuto-list" and the tutorial editor's zone
 * selection "tuto_zones_selection" (children of the last two not built); and
 * the tutorials' controller "tuto_action" with the action factory.
 * @thread message
 */
void RegisterTutorialWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
