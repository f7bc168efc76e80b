/*
 * Installs the factory through which the preset toolbar obtains its sound-design window.
 * Registration creates no window: one is made each time the factory is called, and the returned
 * unique_ptr gives the caller ownership.
 */
#include "sounddesign/SoundDesignWidgets.h"

#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "sounddesign/SoundDesignerWindow.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterSoundDesignWidgets(DeclarativeUI::CreatorCatalogue& /*catalogue*/)
{
    BrowserToolbarPreset::SetSoundDesignWindowFactory(
        [](IPresetManager* presetManager, int width, int height,
           bool keepBehind) -> std::unique_ptr<ToolbarToolWindow>
        {
            return std::make_unique<SoundDesignManager::SoundDesignerWindow>(presetManager, width,
                                                                             height, keepBehind);
        });
}
} // namespace Kestavo::JuceKestavoLib
