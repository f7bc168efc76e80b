#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the modulation family's tags: the action "modulationmanager" (ModulationManager)
    the destination editors "destination-editor-with-slots" and "destination-editor-with-matrix"
    the drag destination "modulation_drag_dest", the effect chains "effect-pedals"
    (EffectPedals), "stomps" and "stomp-cable" (Stomps) and "modulemanager" (ModuleManager), the
    sockets "stackable_cableinput" and "stackable_cableoutput" (StackableCableIO) and the voice
    display "voicemodulator" (VoiceModulator). @thread message */
void RegisterModulationWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
