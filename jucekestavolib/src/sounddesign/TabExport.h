#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The Export tab: the exports and imports of banks and the export folder. Until its controls exist
 * it is a plain panel in the tabs' colour. @thread message
 */
class TabExport : public juce::Component
{
public:
    static constexpr std::uint32_t kBackground = 0xFF27272D;

    explicit TabExport(SoundDesignerModeController* controller);

    void paint(juce::Graphics& g) override;

private:
    SoundDesignerModeController* mController;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
