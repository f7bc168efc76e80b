#pragma once

#include "Preset/PresetLoadRequest.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class IPresetParamWrapper;
struct PresetData;

/**
 * Reads, checks and loads preset files for a preset manager. This base loads synchronously on
 * the caller's thread; a derived loader may queue requests for a worker thread.
 *
 * Result codes of a request (handed to the preset manager's OnPresetLoadResult): 0 loaded,
 * 1 the file can't be found, 2 the load failed or was abandoned, 3 the preset was refused.
 */
class PresetLoader
{
public:
    static constexpr std::int32_t kLoaded = 0;
    static constexpr std::int32_t kNotFound = 1;
    static constexpr std::int32_t kFailed = 2;
    static constexpr std::int32_t kRefused = 3;

    explicit PresetLoader(IPresetManager& manager);
    virtual ~PresetLoader() = default;

    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    /** Loads at once on the caller's thread. @thread message */
    virtual void RequestLoad(const PresetLoadRequest& request);
    /** The load step the preset manager runs under its load lock: applies the preset through
        the wrapper; 0 loaded, 1 failed, 2 abandoned. */
    virtual std::int32_t LoadStep(PresetData& preset, const PresetLoadRequest& request,
                                  IPresetParamWrapper* wrapper);

    virtual void StopLoading() {}

    virtual bool IsLoading() const { return false; }

    /**
     * Makes the request current and marks a preset as waiting; with notify, first lets the
     * preset manager record the state before the load (undo); reads and checks the file into
     * preset. 0 when it can be loaded, else kNotFound or kRefused (logged).
     */
    std::int32_t InitPresetToLoad(const PresetLoadRequest& request, PresetData& preset,
                                  bool notify);
    /** Hands a checked preset to the preset manager's RequestPresetLoad; false for a preset
        without name or bank, or a whole-preset request without path. */
    bool LoadCheckedPreset(const PresetLoadRequest& request, PresetData& preset);
    /** Selects the wrapper's state or preset parameters and applies the preset to them; false
        (logged) for a preset without name or bank. */
    bool LoadPreset(PresetData& preset, std::int32_t part, IPresetParamWrapper& wrapper,
                    bool stateRestore, std::int32_t useAlternateSet);

    /** A copy of the request InitPresetToLoad made current. @thread any */
    PresetLoadRequest GetCurrentRequest() const;

    /** Whether a checked preset waits for its load. @thread any */
    bool IsPresetWaiting() const { return mWaiting.load(); }

    void ClearPresetWaiting() { mWaiting.store(false); }

    /** The path of the last whole preset handed to the preset manager. @thread any */
    std::string GetLastLoadedPath() const;

protected:
    IPresetManager& mManager;

private:
    mutable std::mutex mRequestMutex; // the current request and last path: read by any thread
    PresetLoadRequest mCurrentRequest;
    std::string mLastLoadedPath;
    std::atomic<bool> mWaiting{false};
};
} // namespace Kestavo::JuceKestavoLib
