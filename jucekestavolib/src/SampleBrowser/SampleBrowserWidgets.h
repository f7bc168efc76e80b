#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the sample browser's widgets with the widget factory: the bank list
 * "samplebanklist", the sample list "samplelist" and the browser over them "samplebrowser".
 * @thread message
 */
void RegisterSampleBrowserWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
