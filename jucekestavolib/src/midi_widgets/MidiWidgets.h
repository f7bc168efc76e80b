#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the MIDI configuration widgets: "toolbar_midiconfig", with the MIDI configuration
    manager of the builder that builds it. */
void RegisterMidiWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
