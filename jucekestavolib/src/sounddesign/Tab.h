#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;
class ToolbarSoundDesigner;

/**
 * The sound-design window's tabs, on the left: "Validation", then "Utilities" and "Export"
 * unless only the validator mode is on. The visible tab is the controller's current tab; the
 * Validation tab shows the toolbar's refresh button ("Validate/Refresh"), the others hide it.
 * Owns its tab pages. @thread message
 */
class Tab : public juce::TabbedComponent
{
public:
    static constexpr int kTabBarDepth = 40;
    static constexpr std::uint32_t kTabColour = 0xFF27272D;

    /** `width` and `height`: the main display's user area when the window opened. */
    Tab(SoundDesignerModeController* controller, ToolbarSoundDesigner* toolbar, float width,
        float height);

    /** By the tab's name: the controller's current tab and the refresh button follow. */
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    SoundDesignerModeController* mController;
    ToolbarSoundDesigner* mToolbar;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
