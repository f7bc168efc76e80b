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
    // Outside text (a search, a preset's name) may hold invalid UTF-8: it is dumped with U+FFFD
    // in its place, never thrown out of the setter that logs it.
    mUsageEvents.push_back(
        UsageEvent{category, event,
                   content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), rev});
}
} // namespace Kestavo::JuceKestavoLib
