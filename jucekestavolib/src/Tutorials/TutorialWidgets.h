#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the tutorial widgets with the widget factory: the step text "tuto_text_display"
 * and the focus overlay "tuto_focus_component".
 * @thread message
 */
void RegisterTutorialWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
