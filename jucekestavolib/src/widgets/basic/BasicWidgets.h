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
 * ("codebox"), the parameter readout ("paramtext"), the modulable and confirmation buttons
 * ("modbutton", "confirmationbutton"), the clip light ("vumeterclip"), the peak readout
 * ("vumeterpeak"), the stand-alone sliders ("knob" and "fader", "double_knob" and
 * "double_fader", "hoverable_knob"), the XY pad ("joystick"), the parameter label
 * ("param-label"), the busy indicator ("spinner"), the selectable list ("sclist"), the patch
 * panel ("cablemanager") with its sockets ("cableinput", "cableoutput"), the dynamic list
 * ("dynalist"); and the tooltip
 * managers of the shared components "text_tooltip" and "messagemanager".
 */
void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
