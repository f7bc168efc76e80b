#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the curve editors with the widget factory: the basic curve editor
 * "basiccurveeditor" and the velocity curve editor "velocitycurveeditor" (the legacy one in the
 * sibling product's secondary slots) with its library of curve files "browsablevelocityeditor".
 * @thread message
 */
void RegisterCurveWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
