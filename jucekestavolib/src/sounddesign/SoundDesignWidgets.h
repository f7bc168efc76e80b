#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** The sound-design tools declare no GUI XML tag: this installs their window as the preset
    toolbar's sound-design window (BrowserToolbarPreset::SetSoundDesignWindowFactory), so that
    "Open Sound Design Window " opens a SoundDesignerWindow. @thread message */
void RegisterSoundDesignWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
