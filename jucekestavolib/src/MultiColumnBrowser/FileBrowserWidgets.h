#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the multi-column browsers' widgets with the widget factory: the column
 * "MCBBrowserlistcontainer", the item separator "MCBItemseparator", the text item
 * "MCBBrowsertextitem", the file browser "MCBFileBrowser", the toolbar's preset menu
 * "MCBToolbarPresetBrowser", the dispatcher "MCBDispatcher", the mini file browser
 * "mini_file_browser", the local preset combo boxes "localpresetcombobrowser" and
 * "localpresetcombobrowser_controlled", and the action "localpresetmanager".
 * @thread message
 */
void RegisterFileBrowserWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
