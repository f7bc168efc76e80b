/*
 * Keeps pairs of parameters in step: a sample parameter holding a serialized record (folder index
 * and path) and a path parameter holding the text of the file that record resolves to. A manager
 * is built by Create, whose constructor registers it as listener on both kinds. A changed sample
 * parameter is resolved against the indexed folders and its path parameter rewritten; a changed
 * path parameter is split into folder and rest, and the record rewritten. The pairing rests on
 * equal positions in mSampleParamIds and mPathParamIds. Notifications are ignored during a preset
 * load, so RefreshAllSamples has to run once the values are in.
 */
#include "actions/SamplesManager.h"

#include "CException.h"
#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "Vocabulary/ProductTable.h"
#include "actions/SampleExportHelper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The longest path text a path parameter takes (the engine's fixed buffer holds the NUL too).
constexpr size_t kMaxPathParamBytes = 259;
// The longest resolved path SetSample hands on.
constexpr size_t kMaxResolvedPathBytes = 255;

// Lower-casing lets "Kick.WAV" match an accepted ".wav"; the dot is part of the result, and a path
// without an extension gives an empty string.
std::string LowerCaseExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // the bytes of a UTF-8 name can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Path parameters are written with a closing NUL by SetSampleFromPath and SetPathParameter and
// without one by SetSample. Cutting at the first NUL, or at the end when there is none, gives the
// same text for both; a parameter without data gives an empty text.
std::string TextUpToNul(const std::optional<std::vector<uint8_t>>& data)
{
    if (!data)
    {
        return {};
    }
    const auto end = std::find(data->begin(), data->end(), uint8_t{0});
    return std::string(data->begin(), end);
}
} // namespace

std::unique_ptr<SamplesManager> SamplesManager::Create(const XmlNode* element,
                                                       const ParamIdResolver& resolver,
                                                       IActionController& controller,
                                                       SShared& shared, uint32_t productId)
{
    if (element == nullptr)
    {
        KESTAVO_THROW("No samplesmanager node.");
    }
    // Runs while the element is being read, so an unknown name throws before a manager exists or a
    // listener is registered.
    const auto check = [&resolver](const std::string& name)
    {
        if (resolver(name) == kNoParamId)
        {
            KESTAVO_THROW("[SAMPLES MANAGER] unknown parameter " + name);
        }
    };
    SampleLists lists;
    std::vector<std::string> extensions;
    SampleExportHelper::GetAllParametersAndExtensions(element, shared, productId, lists, extensions,
                                                      check);
    // Filled in the same loop so that position i in both vectors belongs to the same "sample"
    // element; FindSample's result is used as an index into the path ids.
    std::vector<uint32_t> sampleIds;
    std::vector<uint32_t> pathIds;
    for (size_t i = 0; i < lists.sampleParamNames.size(); ++i)
    {
        sampleIds.push_back(resolver(lists.sampleParamNames[i]));
        pathIds.push_back(resolver(lists.pathParamNames[i]));
    }
    std::unique_ptr<SamplesManager> manager(new SamplesManager(
        std::move(sampleIds), std::move(pathIds), lists.samplesFolder, controller, productId));
    // An element without "extension" items accepts ".wav" alone. Items, once given, replace that
    // default, so ".wav" must then be listed to stay accepted.
    manager->mExtensions =
        extensions.empty() ? std::vector<std::string>{".wav"} : std::move(extensions);
    manager->mExportSubfolders = std::move(lists.exportSubfolders);
    manager->mIgnoreExportExtensions = std::move(lists.ignoreExportExtensions);
    manager->mIgnoreExportFolders = std::move(lists.ignoreExportFolders);
    manager->mFullInAppExport = lists.fullInAppExport;
    return manager;
}

SamplesManager::SamplesManager(std::vector<uint32_t> sampleParamIds,
                               std::vector<uint32_t> pathParamIds, std::string samplesFolder,
                               IActionController& controller, uint32_t productId)
    : mController(controller)
    , mSampleParamIds(std::move(sampleParamIds))
    , mPathParamIds(std::move(pathParamIds))
    , mSamplesFolder(std::move(samplesFolder))
    , mInstrumentId(productId)
{
    // This check and the next come before the first AddParamListener, so a refused product or an
    // absent preset manager leaves no listener behind.
    if (!JuceKestavoLib::UsesSamples(productId))
    {
        KESTAVO_THROW("[SamplesManager] You need to add the current instrumentId to "
                      "`JuceKestavoLib::UsesSamples`");
    }
    JuceKestavoLib::IPresetManager* presetManager = mController.GetPresetManager();
    if (presetManager == nullptr)
    {
        KESTAVO_THROW("[SamplesManager] Preset Manager not initialized");
    }
    mSourceId = mController.TakeNextSourceId();
    for (const uint32_t id : mSampleParamIds)
    {
        mController.AddParamListener(id, this);
    }
    for (const uint32_t id : mPathParamIds)
    {
        mController.AddParamListener(id, this);
    }
    mIndexer = std::make_unique<FilePathIndexer>();
    int32_t slot = -1;
    if (!mSamplesFolder.empty())
    {
        mIndexer->AddPath(mSamplesFolder, slot);
    }
    // No value and an empty value differ: the first throws, the second just means that no user
    // folder is indexed here.
    const std::optional<std::string> browserFolder = presetManager->GetBrowserSampleFolder();
    if (!browserFolder)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    if (!browserFolder->empty())
    {
        // Either separator counts as an ending, so "/u/Lib" and "/u/Lib/" both lead to "/u/Lib/"
        // followed by the instrument name.
        const char last = browserFolder->back();
        const bool separated = last == '/' || last == '\\';
        SetUserSamplesFolder(*browserFolder + (separated ? "" : "/") +
                             JuceKestavoLib::GetInstrumentName(productId, true));
    }
}

SamplesManager::~SamplesManager() = default;

// Gives the position of the id, which also selects its partner in mPathParamIds; nullopt means the
// id is not a sample parameter.
std::optional<size_t> SamplesManager::FindSample(uint32_t sampleParamId) const
{
    const auto found = std::find(mSampleParamIds.begin(), mSampleParamIds.end(), sampleParamId);
    if (found == mSampleParamIds.end())
    {
        return std::nullopt;
    }
    return static_cast<size_t>(found - mSampleParamIds.begin());
}

// Holds mBusy during the write, so a notification that comes back from SetParamValue meanwhile is
// ignored rather than handled as an outside change. A null pointer with count 0 is how callers
// clear a path parameter.
void SamplesManager::WriteBytes(uint32_t id, const void* bytes, size_t count)
{
    const BusyScope busy(mBusy);
    mController.SetParamValue(mSourceId, id, ParamValue(bytes, count));
}

bool SamplesManager::AddIndexedPath(const std::string& folder, int32_t& slot)
{
    return mIndexer->AddPath(folder, slot);
}

bool SamplesManager::SetIndexedPath(int32_t slot, const std::string& folder)
{
    return mIndexer->SetSlot(slot, folder);
}

// Leaves the resolved file in path on Success. Otherwise path keeps the last candidate tried, or
// the record's own text if no slot is filled, for LogIfMissing to show. The status returned on
// failure is that of the last filled slot, so an earlier slot's FileNotFound can be replaced by a
// later FolderMissing.
SampleStatus SamplesManager::ResolveSamplePath(const AudioSample& sample, std::string& path)
{
    path = std::string(sample.GetPath());
    if (path.empty())
    {
        return SampleStatus::EmptySample;
    }
    // The engine opens what this gives, and a preset may name anything: only a regular file
    // with an accepted sample extension is a sample (not a device, a FIFO or a folder).
    const auto isSampleFile = [this](const std::string& candidate)
    {
        return IsRegularFile(candidate) &&
               std::find(mExtensions.begin(), mExtensions.end(), LowerCaseExtension(candidate)) !=
                   mExtensions.end();
    };
    // Only an absolute path is looked at as it is: a relative one means nothing on its own (the
    // current folder is never searched).
    if (sample.folderIndex == -1 && IsAbsolutePath(path) && isSampleFile(path))
    {
        return SampleStatus::Success;
    }
    std::string relative = path;
    // An absolute path that was not accepted above is also tried below the folders: "/Kicks/a.wav"
    // becomes "Kicks/a.wav". Without the strip it would stay rooted and not count as relative to a
    // folder.
    while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\'))
    {
        relative.erase(relative.begin());
    }
    // A relative record stays inside its folder: ".." may fold inside it, never climb out.
    relative = NormalizePath(relative);
    const bool climbsOut = FirstPathElement(relative) == "..";
    // Every filled slot is tried in slot order; the record's folder index does not choose one.
    SampleStatus result = SampleStatus::PathNotFoundInIndexer;
    for (int32_t slot = 0; slot < FilePathIndexer::kCapacity; ++slot)
    {
        const std::string& folder = mIndexer->GetSlot(slot);
        if (folder.empty())
        {
            continue;
        }
        path = ToForwardSlashes(folder + "/" + relative);
        if (!PathExistsNoThrow(folder))
        {
            result = SampleStatus::FolderMissing;
        }
        else if (IsRegularFile(folder))
        {
            result = SampleStatus::InvalidFolder;
        }
        else if (climbsOut || !IsInsideFolder(folder, path))
        {
            // Out by "..", or by a link that leads elsewhere.
            result = SampleStatus::InvalidFileName;
        }
        else if (!PathExistsNoThrow(path))
        {
            result = SampleStatus::FileNotFound;
        }
        else if (isSampleFile(path))
        {
            // The first slot with a usable file wins; later slots are not looked at.
            return SampleStatus::Success;
        }
        else
        {
            result = SampleStatus::InvalidFileName;
        }
    }
    return result;
}

// Expects a canonical path with "/" separators, as SetSampleFromPath passes it, because folders
// are compared byte by byte in that form. With "/x/Samples" in slot 0, "/x/Samples/Kicks/a.wav"
// gives {0, "Kicks/a.wav"}. The first matching slot wins, even if a later one holds a deeper
// folder; no match gives -1 and the unchanged path.
std::pair<int32_t, std::string> SamplesManager::SplitFullPath(const std::string& fullPath) const
{
    for (int32_t slot = 0; slot < FilePathIndexer::kCapacity; ++slot)
    {
        const std::string& folder = mIndexer->GetSlot(slot);
        if (folder.empty())
        {
            continue;
        }
        const std::string canonical = ToForwardSlashes(WeaklyCanonicalPath(folder));
        if (canonical.empty() || fullPath.size() < canonical.size() ||
            fullPath.compare(0, canonical.size(), canonical) != 0)
        {
            continue;
        }
        // "/x/Samples" does not hold "/x/Samples2/a.wav": the folder must end at a separator.
        if (fullPath.size() > canonical.size() && canonical.back() != '/' &&
            fullPath[canonical.size()] != '/')
        {
            continue;
        }
        // The rest must not start with "/", since the record stores it relative to the folder. A
        // folder that itself ends in "/" leaves no separator to remove.
        std::string rest = fullPath.substr(canonical.size());
        if (!rest.empty() && rest.front() == '/')
        {
            rest.erase(rest.begin());
        }
        return {slot, rest};
    }
    return {-1, fullPath};
}

SampleStatus SamplesManager::SetSampleFromPath(const std::string& path, uint32_t sampleParamId,
                                               bool writePath)
{
    // Only the lookup uses the canonical form. When no folder holds the file, the record gets
    // index -1 and the path as the caller wrote it.
    const auto [slot, rest] = SplitFullPath(ToForwardSlashes(WeaklyCanonicalPath(path)));
    AudioSample record;
    record.kind = 0;
    record.folderIndex = slot;
    record.SetPath(slot >= 0 ? rest : path);

    const std::optional<size_t> index = FindSample(sampleParamId);
    if (index)
    {
        const std::string bytes = JuceKestavoLib::SerializeAudioSample(record);
        WriteBytes(sampleParamId, bytes.data(), bytes.size());
    }
    // The record is written by now, so the results below concern the path parameter alone: after
    // PathTooLong the record still names the file.
    if (!writePath)
    {
        return SampleStatus::Success;
    }
    if (!index)
    {
        return SampleStatus::InternalError;
    }
    const uint32_t pathId = mPathParamIds[*index];
    if (path.empty())
    {
        WriteBytes(pathId, nullptr, 0);
        return SampleStatus::EmptySample;
    }
    // The limit leaves room for the NUL: 259 bytes are written as 260, while a path of 260 bytes
    // clears the parameter.
    if (path.size() > kMaxPathParamBytes)
    {
        WriteBytes(pathId, nullptr, 0);
        return SampleStatus::PathTooLong;
    }
    WriteBytes(pathId, path.c_str(), path.size() + 1);
    return SampleStatus::Success;
}

// Resolves the record and writes the file found to the paired path parameter. On failure that
// parameter is cleared but the sample parameter is left alone, so the record can still resolve on
// a later refresh. Pass writeData as false when the record was just read from the parameter.
SampleStatus SamplesManager::SetSample(const AudioSample& sample, uint32_t sampleParamId,
                                       bool writeData, std::string& path)
{
    path.clear();
    const std::optional<size_t> index = FindSample(sampleParamId);
    if (!index)
    {
        return SampleStatus::InternalError;
    }
    const uint32_t pathId = mPathParamIds[*index];
    const SampleStatus status = ResolveSamplePath(sample, path);
    if (status != SampleStatus::Success)
    {
        WriteBytes(pathId, nullptr, 0);
        return status;
    }
    // Measured on the resolved path, folder included: 255 bytes pass, 256 do not. The path stays
    // filled so that the caller can log it.
    if (path.size() > kMaxResolvedPathBytes)
    {
        WriteBytes(pathId, nullptr, 0);
        return SampleStatus::PathTooLong;
    }
    WriteBytes(pathId, path.data(), path.size());
    if (writeData)
    {
        const std::string bytes = JuceKestavoLib::SerializeAudioSample(sample);
        WriteBytes(sampleParamId, bytes.data(), bytes.size());
    }
    return SampleStatus::Success;
}

// Writes the text to the given parameter without touching the paired record; the resulting
// notification is ignored because WriteBytes holds mBusy.
SampleStatus SamplesManager::SetPathParameter(const std::string& path, uint32_t paramId)
{
    if (path.size() > kMaxPathParamBytes)
    {
        WriteBytes(paramId, nullptr, 0);
        return SampleStatus::PathTooLong;
    }
    WriteBytes(paramId, path.c_str(), path.size() + 1);
    return SampleStatus::Success;
}

SamplesManager::AudioSample SamplesManager::GetAudioSample(uint32_t sampleParamId) const
{
    if (!FindSample(sampleParamId))
    {
        return {};
    }
    const std::optional<std::vector<uint8_t>> data = mController.GetParamDataValue(sampleParamId);
    if (!data)
    {
        return JuceKestavoLib::DeserializeAudioSample({});
    }
    return JuceKestavoLib::DeserializeAudioSample(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

void SamplesManager::LogIfMissing(SampleStatus status, const std::string& path) const
{
    // An empty sample is a normal state and is not logged. An empty path, as SetSample leaves for
    // an unknown id, gives nothing to name.
    if (status != SampleStatus::Success && status != SampleStatus::EmptySample && !path.empty())
    {
        CLog::Log("preset", LogLevel::Error, "Missing sample: ", path, ": ",
                  FilePathIndexer::StatusText(status));
    }
}

void SamplesManager::ParamChangedNotification(ParamId id, const ParamValue&, int32_t)
{
    // A preset load resolves every sample once its values are all in (RefreshAllSamples).
    if (mBusy || mController.IsPresetLoading())
    {
        return;
    }
    // Held for the whole handler, which also covers the direct SetParamValue below that does not
    // go through WriteBytes. Otherwise updating one half of a pair could set off the update of the
    // other.
    const BusyScope busy(mBusy);
    if (FindSample(id))
    {
        std::string path;
        const SampleStatus status = SetSample(GetAudioSample(id), id, false, path);
        LogIfMissing(status, path);
        NotifySampleResolved(id, status, path);
        return;
    }
    const auto found = std::find(mPathParamIds.begin(), mPathParamIds.end(), id);
    if (found == mPathParamIds.end())
    {
        return;
    }
    const uint32_t sampleId = mSampleParamIds[static_cast<size_t>(found - mPathParamIds.begin())];
    std::string text = TextUpToNul(mController.GetParamDataValue(id));
    const bool relative = !IsAbsolutePath(text);
    // Relative text is taken from the instrument's samples folder only: "Kicks/a.wav" becomes
    // "/x/Samples/Kicks/a.wav". Empty text stays empty, or clearing the parameter would select the
    // folder itself.
    if (relative && !text.empty())
    {
        text = mSamplesFolder + "/" + text;
    }
    std::string resolved;
    // Both sides are made canonical, so different spellings of one file compare equal and the
    // existing record is kept instead of being rewritten.
    if (ResolveSamplePath(GetAudioSample(sampleId), resolved) == SampleStatus::Success &&
        ToForwardSlashes(WeaklyCanonicalPath(text)) ==
            ToForwardSlashes(WeaklyCanonicalPath(resolved)))
    {
        // The same file: only a relative text is turned into the absolute one, as if the engine
        // had sent it.
        if (relative)
        {
            const std::string withNul = text + '\0';
            mController.SetParamValue(ActionSource::kEngine, id,
                                      ParamValue(withNul.data(), withNul.size()));
        }
        return;
    }
    // An absolute text is already in the path parameter, so only the record needs writing; a
    // relative one is written back as the absolute path too.
    SetSampleFromPath(text, sampleId, relative);
}

// Does for each sample what a notification would have done, since those arriving during a preset
// load are dropped. Records are only read; the path parameters are rewritten or cleared.
void SamplesManager::RefreshAllSamples()
{
    for (const uint32_t id : mSampleParamIds)
    {
        std::string path;
        const SampleStatus status = SetSample(GetAudioSample(id), id, false, path);
        LogIfMissing(status, path);
        NotifySampleResolved(id, status, path);
    }
}

// The first successful call takes a slot and later calls replace the folder in that slot, so other
// folders keep their indexes. If adding fails, mUserFolderSlot stays -1 and the next call tries
// again.
void SamplesManager::SetUserSamplesFolder(const std::string& folder)
{
    if (mUserFolderSlot == -1)
    {
        int32_t slot = -1;
        if (AddIndexedPath(folder, slot))
        {
            mUserFolderSlot = slot;
        }
        return;
    }
    SetIndexedPath(mUserFolderSlot, folder);
}

// Rebuilds the lists from the live manager, with names taken from the parameter descriptors.
// Sample names, path names and export subfolders stay parallel, one position per sample.
SampleLists SamplesManager::GetSampleLists() const
{
    SampleLists lists;
    for (const uint32_t id : mSampleParamIds)
    {
        lists.sampleParamNames.push_back(mController.GetParamDescriptor(id).name);
    }
    for (const uint32_t id : mPathParamIds)
    {
        lists.pathParamNames.push_back(mController.GetParamDescriptor(id).name);
    }
    lists.ignoreExportExtensions = mIgnoreExportExtensions;
    lists.ignoreExportFolders = mIgnoreExportFolders;
    lists.exportSubfolders = mExportSubfolders;
    lists.samplesFolder = mSamplesFolder;
    lists.fullInAppExport = mFullInAppExport;
    // Replaces the ".wav" that a new SampleLists starts with, so exports accept the same
    // extensions as ResolveSamplePath.
    lists.extensions = mExtensions;
    return lists;
}
} // namespace Kestavo::ZuzevuvEda
