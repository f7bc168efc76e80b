/*
 * Turns a load request into a checked and converted preset and hands it to the preset manager.
 * RequestLoad runs both halves: InitPresetToLoad stores the request, reads the file and refuses or
 * converts the preset, then LoadCheckedPreset passes the result on. LoadStep and LoadPreset do the
 * writing of a preset into a parameter wrapper. mWaiting stays true after InitPresetToLoad accepts
 * a preset, so LoadCheckedPreset or ResetRequest has to follow to end the wait. The request and
 * the last loaded path are shared under mRequestMutex.
 */
#include "Preset/PresetLoader.h"

#include "CTiming.h"
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLog.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool IsHostInstrument(std::int32_t id)
{
    return id == 1 || id == 50 || id == 60;
}

std::string TableName(std::int32_t id)
{
    return id < 0 ? std::string() : GetInstrumentTableName(static_cast<std::uint32_t>(id));
}

/** Present unless the file system reports it missing or can't tell; a directory is present. */
bool PathExists(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::none;
}
} // namespace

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

// 0 means applied; 1 covers both a null wrapper and a preset that LoadPreset turned down.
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
                                            bool recordUndo)
{
    // The flag is down while the request is swapped and rises again once the new one is complete.
    mWaiting.exchange(false);
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mCurrentRequest = request;
    }
    mWaiting.exchange(true);
    // The toolbar ignores current-preset changes while a load waits: a refusal ends the wait.
    const auto refuse = [this](std::int32_t code)
    {
        mWaiting.exchange(false);
        return code;
    };

    if (recordUndo)
    {
        mManager.BeginPresetLoadUndo(request.mPart);
    }

    if (!PathExists(request.mPath))
    {
        if (request.mPart == 0)
        {
            PRESET_LOG(LogLevel::Error,
                       "Error preset file does not exist at path: ", request.mPath);
            return refuse(kNotFound);
        }
        // Nothing loaded into a part removes that part.
        const PresetData* current = mManager.GetCurrentPreset();
        preset = current != nullptr ? *current : PresetData();
        // An empty name would make LoadCheckedPreset turn the preset down, and the part would then
        // not be removed.
        if (preset.id.name.empty())
        {
            preset.id.name = "Tmp";
        }
        preset.id.mode = PresetDataId::eMode_Multi;
        preset.RemoveSlot(static_cast<unsigned>(request.mPart));
        mManager.MarkCurrentPresetModified(request.mPart);
        return kLoaded;
    }

    if (!PresetData::ReadPresetFile(request.mPath, preset,
                                    static_cast<unsigned>(request.mReadMode)))
    {
        preset = PresetData();
        PRESET_LOG(LogLevel::Error, "Error could not read preset file");
        return refuse(kRefused);
    }

    // Runs before the conversions below, so the ids tested are those the file itself contains.
    if (HasForbiddenInstrument(preset))
    {
        PRESET_LOG(LogLevel::Error,
                   "Error preset includes forbidden instrument: ", DescribeInstruments(preset));
        return refuse(kRefused);
    }

    // Only versions with a dot are checked: "3.1" gives major 3, while "3" or an empty version
    // passes. ".5" has nothing before the dot, so std::stoi throws and the preset is refused. With
    // a negative instrument id the supported major is 0: "1.0" is refused and "0.9" passes.
    const std::string& version = preset.id.instrumentVersion;
    const std::size_t dot = version.find('.');
    if (!version.empty() && dot != std::string::npos)
    {
        try
        {
            // std::stoi's rules: leading blanks, trailing characters ignored; no number or one
            // beyond int throws.
            const int major = std::stoi(version.substr(0, dot));
            const std::int32_t supported =
                preset.id.instrumentId < 0
                    ? 0
                    : GetSupportedPresetMajorVersion(
                          static_cast<std::uint32_t>(preset.id.instrumentId));
            if (major > supported)
            {
                // The reset also changes version, which refers into preset; major and supported
                // are copies, so the log can still use them.
                preset = PresetData();
                PRESET_LOG(LogLevel::Error, "Error instrument preset version mismatch: ", major,
                           " > ", supported);
                return refuse(kRefused);
            }
        }
        catch (const std::exception& error)
        {
            preset = PresetData();
            PRESET_LOG(LogLevel::Error,
                       "Error while checking if the current plugin's version is compatible with "
                       "the preset's version",
                       error.what());
            return refuse(kRefused);
        }
    }

    // A playlist preset of a host instrument is being loaded for a single product. Slot 1 is
    // converted into a single preset, and the result must be the instrument named by mOption: with
    // mOption 7, a slot that turns out to hold instrument 9 is refused.
    if (preset.id.playlistPreset != 0 && !IsHostInstrument(request.mOption) &&
        IsHostInstrument(preset.id.instrumentId))
    {
        PRESET_LOG(LogLevel::Warning,
                   "Loading a playlist Calvenor preset into a single product: automatic "
                   "conversion done");
        preset.ConvertCalvenorSlotToPluginSingle(1, false);
        if (preset.id.instrumentId != request.mOption)
        {
            PRESET_LOG(LogLevel::Error, "Preset converted coming from instrument ",
                       TableName(preset.id.instrumentId));
            return refuse(kRefused);
        }
    }

    try
    {
        preset.NormalizeAfterLoad();
    }
    catch (const std::exception& error)
    {
        // An upgrade rule met a preset without the parameters it rewrites.
        PRESET_LOG(LogLevel::Error, "Error preset could not be upgraded: ", error.what());
        return refuse(kRefused);
    }

    // A part load ends in this branch and leaves the last loaded path and the record of opened
    // presets as they were; both follow whole presets only.
    if (request.mPart != 0)
    {
        if (!preset.ConvertPresetToCalvenorSlot(static_cast<unsigned>(request.mPart),
                                                PresetDataId::eMode_Multi))
        {
            PRESET_LOG(LogLevel::Error, "Error preset could not be converted into part ",
                       request.mPart);
            return refuse(kRefused);
        }
        mManager.MarkCurrentPresetModified(request.mPart);
        return kLoaded;
    }

    // The reverse of the playlist case: a single product's preset loaded into a host becomes its
    // part 1, in single mode and with default effect selectors.
    if (IsHostInstrument(request.mOption) && !IsHostInstrument(preset.id.instrumentId))
    {
        if (!preset.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Single))
        {
            PRESET_LOG(LogLevel::Error, "Error preset could not be converted into part ", 1);
            return refuse(kRefused);
        }
        preset.SetDefaultFxSelectors();
    }
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mLastLoadedPath.clear();
    }
    // A stand-in file is never the preset the user opened.
    std::string opened = request.mCurrentPath.value_or(request.mPath);
    std::replace(opened.begin(), opened.end(), '\\', '/');
    // Empty when mCurrentPath is set to an empty string, which value_or prefers to mPath; nothing
    // is recorded then.
    if (!opened.empty())
    {
        mManager.RecordPresetOpened(opened);
    }
    return kLoaded;
}

bool PresetLoader::LoadCheckedPreset(const PresetLoadRequest& request, PresetData& preset)
{
    // An empty path is accepted for a part, because InitPresetToLoad takes a path that doesn't
    // exist as the wish to remove that part.
    if (preset.id.name.empty() || preset.id.pack.empty() ||
        (request.mPart == 0 && request.mPath.empty()))
    {
        mWaiting.exchange(false);
        return false;
    }
    if (request.mPart == 0)
    {
        // The lock covers the assignment only. std::mutex isn't recursive, so if it were still
        // held during RequestPresetLoad, a call to GetLastLoadedPath or GetCurrentRequest on the
        // same thread would block.
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mLastLoadedPath = request.mPath;
    }
    const bool loaded = mManager.RequestPresetLoad(preset, request);
    // Ends the wait before the listeners are told, as the toolbar ignores preset changes while a
    // load waits.
    mWaiting.exchange(false);
    // An asynchronous load is applied on the worker thread, so the notifications below, meant for
    // a finished load, are left out here.
    if (request.mAsync != 0)
    {
        return loaded;
    }
    if (request.mNotify)
    {
        mManager.NotifyListeners();
    }
    mManager.OnPartOrWholeLoaded(request.mPart != 0);
    if (!mManager.HasPresetBrowserController())
    {
        // Menu and timer callbacks reach here: the manager applied the preset, so its answer
        // stands.
        PRESET_LOG(LogLevel::Error, "The preset Browser Controller hasn't been created yet");
    }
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
    // Has to stay a named variable: it lives until the function returns and so spans
    // ApplyPresetToParameters, while an unnamed temporary would end on this line.
    const CTiming timing(std::move(label), "timing", LogLevel::Info, true);
    return wrapper.ApplyPresetToParameters(preset, part, useAlternateSet);
}

bool PresetLoader::HasForbiddenInstrument(const PresetData& preset) const
{
    const std::vector<std::int32_t> ids = preset.GetInstrumentIds();
    return std::any_of(ids.begin(), ids.end(),
                       [this](std::int32_t id) { return mForbiddenInstruments.count(id) != 0; });
}

std::string PresetLoader::DescribeInstruments(const PresetData& preset)
{
    std::string text;
    bool first = true;
    for (const std::int32_t id : preset.GetInstrumentIds())
    {
        if (!first)
        {
            text += ", ";
        }
        first = false;
        text += TableName(id);
    }
    return text;
}

// Puts the request back to its defaults and ends a wait without loading; the last loaded path
// stays.
void PresetLoader::ResetRequest()
{
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mCurrentRequest = PresetLoadRequest();
    }
    mWaiting.exchange(false);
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
