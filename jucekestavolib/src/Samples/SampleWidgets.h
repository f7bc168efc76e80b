#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the sample widgets with the widget factory: the waveform viewer
 * "samplewaveformviewer", the sample viewers "sampleviewer" and "discretesampleviewer", and
 * the sample loader "sampleloader" (given the build context's samples manager), and
 * the shared components "multi_sample_memory" and "swappable_sample_memory" (owned by the
 * builder, with its root component as owner).
 * @thread message
 */
void RegisterSampleWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
