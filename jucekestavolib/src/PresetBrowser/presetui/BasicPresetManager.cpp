#include "PresetBrowser/presetui/BasicPresetManager.h"

namespace Kestavo::JuceKestavoLib
{
BasicPresetManager::BasicPresetManager()
    : PresetManagerBase(nullptr)
{
    mPresetLoader = std::make_unique<PresetLoader>(*this);
}
} // namespace Kestavo::JuceKestavoLib
