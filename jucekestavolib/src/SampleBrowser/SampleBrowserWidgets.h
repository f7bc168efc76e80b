#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the sample browser's widgets with the widget factory: the bank list
 * "samplebanklist" and the sample list "samplelist".
 * @thread message
 */
void RegisterSampleBrowserWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
