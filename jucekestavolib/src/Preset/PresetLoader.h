#pragma once

#include "Preset/PresetLoadRequest.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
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
 * 1 the file of a whole preset can't be found, 2 the preset was refused (unreadable, a
 * forbidden instrument, too new a version, a failed conversion), 3 it passed its checks but
 * could not be applied (or the load was abandoned).
 *
 * Instrument ids 1, 50 and 60 are the multi-instrument host's (60: a preset made of parts);
 * every other id is a single product.
 */
class PresetLoader
{
public:
    static constexpr std::int32_t kLoaded = 0;
    static constexpr std::int32_t kNotFound = 1;
    static constexpr std::int32_t kRefused = 2;
    static constexpr std::int32_t kFailed = 3;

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
     * Makes the request current and marks a preset as waiting; with recordUndo, first lets the
     * preset manager record the state before the load (undo). Then checks and converts:
     * a missing file of a whole preset gives kNotFound (preset untouched); a missing file for a
     * part gives the current preset made multi without that part (kLoaded, current preset
     * marked modified); a file that can't be read, a forbidden instrument, a major version above
     * the product table's, a version text whose major number can't be parsed, or a failed
     * conversion give kRefused. A playlist preset of the host loaded whole into a single
     * product becomes its part 1; a preset loaded into a part becomes that part of a multi
     * preset; a single preset loaded whole into the host becomes its part 1 with the default
     * effects. Each refusal is logged once on "preset" and clears the waiting flag.
     * @thread message, or the loader's worker
     */
    std::int32_t InitPresetToLoad(const PresetLoadRequest& request, PresetData& preset,
                                  bool recordUndo);
    /**
     * Hands a checked preset to the preset manager's RequestPresetLoad and returns its answer;
     * false without calling anything for a preset without name or bank, or a whole-preset
     * request without path. After a synchronous load with mNotify the listeners are told; a
     * synchronous load without a browser controller is logged as an error (the preset was
     * applied all the same). @thread message, or the loader's worker
     */
    bool LoadCheckedPreset(const PresetLoadRequest& request, PresetData& preset);
    /** Selects the wrapper's state or preset parameters and applies the preset to them, timed
        on "timing"; false (logged) for a preset without name or bank. */
    static bool LoadPreset(PresetData& preset, std::int32_t part, IPresetParamWrapper& wrapper,
                           bool stateRestore, std::int32_t useAlternateSet);

    /** Whether the preset's instrument or one of its parts' is forbidden here. @thread any */
    bool HasForbiddenInstrument(const PresetData& preset) const;
    /** The product table names of the preset's instrument and of each part's, joined by ", "
        (ids outside the table give an empty name). */
    static std::string DescribeInstruments(const PresetData& preset);

    /** Forbids loading presets that hold an instrument. Nothing in the product forbids any;
        not thread-safe against loads running meanwhile. */
    void ForbidInstrument(std::int32_t instrumentId) { mForbiddenInstruments.insert(instrumentId); }

    /** The request as the loader is built with, and no preset waiting: a host state is about
        to be loaded. @thread message */
    void ResetRequest();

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
    std::set<std::int32_t> mForbiddenInstruments;
};
} // namespace Kestavo::JuceKestavoLib
