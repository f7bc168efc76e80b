#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class BottomInfoBar;
class Tab;
class ToolbarSoundDesigner;

/**
 * The sound-design window's content: the toolbar (h/32 high) over the tabs over the information
 * bar (h/24 high), on 0xFF1B1B20. Shows the three parts as children; owns none. @thread message
 */
class ContentWindow : public juce::Component
{
public:
    static constexpr std::uint32_t kBackground = 0xFF1B1B20;

    ContentWindow(ToolbarSoundDesigner* toolbar, Tab* tabs, BottomInfoBar* infoBar);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    ToolbarSoundDesigner* mToolbar;
    BottomInfoBar* mInfoBar;
    Tab* mTabs;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
