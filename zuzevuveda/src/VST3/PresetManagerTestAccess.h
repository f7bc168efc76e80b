#pragma once

#include "VST3/PresetManager.h"

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/** The tests' peer of the plug-in's preset manager: what they reach that the product never reads.
 */
class PresetManagerTestAccess
{
public:
    /** The result code of the last finished request (PresetLoader's codes), -1 before. */
    static std::int32_t GetLastLoadResult(const PresetManager& manager)
    {
        return manager.mLastLoadResult.load();
    }

    static AsyncPresetLoader& GetLoader(PresetManager& manager) { return *manager.mLoader; }

    static PresetParamWrapper& GetParamWrapper(PresetManager& manager) { return *manager.mWrapper; }

    /** The usage statistics as the shutdown writes them. */
    static const nlohmann::json& GetStatistics(const PresetManager& manager)
    {
        return manager.mStatistics;
    }

    static const JuceKestavoLib::IStoreService* GetStoreService(const PresetManager& manager)
    {
        return manager.mStoreService.get();
    }
};
} // namespace Kestavo::ZuzevuvEda
