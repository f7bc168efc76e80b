#include "sounddesign/TabExport.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
TabExport::TabExport(SoundDesignerModeController* controller)
    : mController(controller)
{
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
