#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the multi-column browsers' widgets with the widget factory: the item separator
 * "MCBItemseparator" and the text item "MCBBrowsertextitem".
 * @thread message
 */
void RegisterFileBrowserWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
