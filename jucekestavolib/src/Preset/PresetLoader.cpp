#include "Preset/PresetLoader.h"

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLog.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
PresetLoader::PresetLoader(IPresetManager& manager)
    : mManager(manager)
{
}

void PresetLoader::RequestLoad(const PresetLoadRequest& request)
{
    PresetData preset;
    if (InitPresetToLoad(request, preset, true) == kLoaded)
    {
        LoadCheckedPreset(GetCurrentRequest(), preset);
    }
}

std::int32_t PresetLoader::LoadStep(PresetData& preset, const PresetLoadRequest& request,
                                    IPresetParamWrapper* wrapper)
{
    if (wrapper == nullptr)
    {
        return 1;
    }
    return LoadPreset(preset, request.mPart, *wrapper, mManager.IsApplyingHostState(),
                      request.mAsync)
               ? 0
               : 1;
}

std::int32_t PresetLoader::InitPresetToLoad(const PresetLoadRequest& request, PresetData& preset,
                                            bool notify)
{
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mCurrentRequest = request;
    }
    mWaiting.store(true);
    if (notify)
    {
        mManager.BeginPresetLoadUndo(request.mPart);
    }
    std::error_code error;
    const std::filesystem::path path(request.mPath);
    if (request.mPath.empty() || !std::filesystem::is_regular_file(path, error))
    {
        PRESET_LOG(LogLevel::Error, "Load preset failed [File not found] ", request.mPath);
        mWaiting.store(false);
        return kNotFound;
    }
    PresetData read;
    if (!PresetData::ReadPresetFile(path, read, static_cast<unsigned>(request.mReadMode)))
    {
        // The reader logged why; the current preset stays.
        mWaiting.store(false);
        return kRefused;
    }
    preset = std::move(read);
    return kLoaded;
}

bool PresetLoader::LoadCheckedPreset(const PresetLoadRequest& request, PresetData& preset)
{
    if (preset.id.name.empty() || preset.id.pack.empty() ||
        (request.mPart == 0 && request.mPath.empty()))
    {
        mWaiting.store(false);
        return false;
    }
    if (request.mPart == 0)
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mLastLoadedPath = request.mPath;
    }
    const bool loaded = mManager.RequestPresetLoad(preset, request);
    mWaiting.store(false);
    if (request.mAsync != 0)
    {
        return loaded;
    }
    if (request.mNotify)
    {
        mManager.NotifyListeners();
    }
    mManager.OnPartOrWholeLoaded(request.mPart != 0);
    return loaded;
}

bool PresetLoader::LoadPreset(PresetData& preset, std::int32_t part, IPresetParamWrapper& wrapper,
                              bool stateRestore, std::int32_t useAlternateSet)
{
    if (stateRestore)
    {
        wrapper.SelectStateParameters();
    }
    else
    {
        wrapper.SelectPresetParametersForLoad();
    }
    if (preset.id.name.empty() || preset.id.pack.empty())
    {
        PRESET_LOG(LogLevel::Error, "can not load a preset that has no bank nor preset name : ",
                   preset.id.ToString());
        return false;
    }
    std::string label = "PresetLoader::LoadPreset " + preset.id.ToString();
    for (const PresetDataId& child : preset.children)
    {
        label += "\n Single - " + child.ToString();
    }
    const auto start = std::chrono::steady_clock::now();
    const bool applied = wrapper.ApplyPresetToParameters(preset, part, useAlternateSet);
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CLog::Log("timing", LogLevel::Notice, label, " : ", elapsed, " ms");
    return applied;
}

PresetLoadRequest PresetLoader::GetCurrentRequest() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mCurrentRequest;
}

std::string PresetLoader::GetLastLoadedPath() const
{
    std::lock_guard<std::mutex> lock(mRequestMutex);
    return mLastLoadedPath;
}
} // namespace Kestavo::JuceKestavoLib
