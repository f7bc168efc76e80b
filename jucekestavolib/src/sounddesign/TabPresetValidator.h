#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The Validation tab: the issues the last validation found, by kind. Until its lists exist it is
 * a plain panel in the tabs' colour. @thread message
 */
class TabPresetValidator : public juce::Component
{
public:
    static constexpr std::uint32_t kBackground = 0xFF27272D;

    /** The tab's width and height as the tab container gives them (its own less the tab bar). */
    TabPresetValidator(SoundDesignerModeController* controller, float width, float height);

    void paint(juce::Graphics& g) override;

private:
    SoundDesignerModeController* mController;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
