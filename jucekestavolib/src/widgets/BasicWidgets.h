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
 * "icon-button"), the parameter-bound button ("buttoncontrolled", "icon-buttoncontrolled"),
 * the stepping button ("circularbutton"), the scale selector ("scales"), the text box ("textbox"
 * and "textbox-controlled", bound to a parameter when "param" is given), the code box
 * ("codebox") and the parameter readout ("paramtext"); and the tooltip managers of the shared
 * components "text_tooltip" and "messagemanager".
 */
void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
