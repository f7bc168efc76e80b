#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the display widgets with the widget factory: the scrolling and zooming frame
 * "zoomablecomponent" and its edge bands "zoomableheader"; the level meters "softvumeter",
 * "imagevumeter" and "vumeter"; the file navigator "file_navigator" and the log view
 * "logger_output"; the row of partials "partialselector" and its copy icons "copyicon".
 * @thread message
 */
void RegisterDisplayWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
