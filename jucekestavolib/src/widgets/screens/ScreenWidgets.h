#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the DSP screens with the widget factory: the spectrum display "spectrum", the EQ
 * spectrum "eq_spectrum" and the stream tracers "streamfeedbacktracer", "env-follower-visualizer"
 * and "circular-bands-view", and the sample markers "samplemarker".
 * @thread message
 */
void RegisterScreenWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
