#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the basic widgets with the widget factory: the combo boxes "combobox" (its
 * "submenu" children are its own) and "combobox-custom", the image and text button ("button",
 * "icon-button"), the parameter-bound button ("buttoncontrolled", "icon-buttoncontrolled") and
 * the stepping button ("circularbutton"); and the tooltip managers of the shared components
 * "text_tooltip" and "messagemanager".
 */
void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
