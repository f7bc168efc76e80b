#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the basic widgets with the widget factory: the combo boxes "combobox" (its
 * "submenu" children are its own) and "combobox-custom".
 */
void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
