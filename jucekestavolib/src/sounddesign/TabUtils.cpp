#include "sounddesign/TabUtils.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
TabUtils::TabUtils(SoundDesignerModeController* controller)
    : mController(controller)
{
}

void TabUtils::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
