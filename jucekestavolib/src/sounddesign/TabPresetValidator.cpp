#include "sounddesign/TabPresetValidator.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
TabPresetValidator::TabPresetValidator(SoundDesignerModeController* controller, float /*width*/,
                                       float /*height*/)
    : mController(controller)
{
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
