#include "PresetBrowser/presetui/BasicPresetManager.h"

#include <nlohmann/json.hpp>

namespace Kestavo::JuceKestavoLib
{
BasicPresetManager::BasicPresetManager()
    : PresetManagerBase(nullptr)
{
    mPresetLoader = std::make_unique<PresetLoader>(*this);
}

void BasicPresetManager::LogUsageEvent(const std::string& category, const std::string& event,
                                       const nlohmann::json& content, std::int32_t rev)
{
    if (mUsageEvents.size() >= kMaxUsageEvents)
        mUsageEvents.pop_front();
    mUsageEvents.push_back(UsageEvent{category, event, content.dump(), rev});
}
} // namespace Kestavo::JuceKestavoLib
