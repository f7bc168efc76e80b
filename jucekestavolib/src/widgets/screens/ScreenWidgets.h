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
 * and "circular-bands-view", the sample markers "samplemarker", and the rulers "zoomruler",
 * "timeruler" and "syncedtimeruler", the loopable envelope editor "loopablemultisegment" with
 * its regeneration and drawing tools ("regen-drawing_loopablemultisegment"), the XY controls
 * "xypad", "xyparameterpin" and "vocalfilter", the shapes and waves
 * "custom-shaped-component", "waveformdisplay" and "vostrelle-wavedrawer", the multi-band EQ
 * editor "multibandeq", the MSEG preset strip "msegpresetbrowser", the multimode filter screen
 * "filterscreen_multimode", the bit matrix "matrixhighlight" with its "matrixline" rows, the
 * gate ring "trance-gate-sequencer-editor", the distortion curve "distortion-screen", the scale
 * "graduation" and the velocity scale "velocityviewer", the phaser, Tarvo, Diderar and Orvex
 * filter screens "filterscreen_phaser", "filterscreen_tarvo", "vezoridivevu_rivavov" and
 * "filterscreen_orvex"; and the action "msegpanelmanager".
 * @thread message
 */
void RegisterScreenWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
