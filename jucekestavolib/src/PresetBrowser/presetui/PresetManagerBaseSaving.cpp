/*
 * Writes presets to disk below the presets root and keeps the catalogue, the current preset and
 * the undo history in step with the files. Saving the live state and importing a list both end in
 * SavePresetFileAndUpdatePresetList, which checks names and place, writes the file and then enters
 * it in the catalogue. The flags mSkipRefreshOnSave and mImporting hold back the list refresh of a
 * save. An import settles the bank name first and then the name of each preset. Live state is
 * collected through mPresetParamWrapper, with PrepareCollect called before CollectPresetData. The
 * rest exports bundles, looks presets up and handles scratch files in the temporary folder.
 */
#include "ConfinedLibraryPath.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetNameRules.h"
#include "Preset/PresetTextRules.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "RegularFile.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"

#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <juce_core/juce_core.h>
#include <stdexcept>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

// RemoveTempFolder compares the resolved folder against this same name, so the creating and the
// removing side must share it.
constexpr const char* kTempFolderName = "tmp";

/** Whether a preset or pack name can become exactly one file or folder name. */
bool IsSavableName(const std::string& name)
{
    // Both tests are needed: the first asks whether the text can be a single path component, the
    // second applies the naming rules. Any verdict other than eName_NotAllowed passes.
    return IsSafePathComponent(name) && CheckNameValidity(name) != eName_NotAllowed;
}

/** Logs the refusal of a name that is not one safe file name; true when both are savable. */
bool CheckSavableNames(const PresetDataId& identity)
{
    // The preset name is tested first and ends the check, so a log shows one message even when
    // both names are bad.
    if (!IsSavableName(identity.name))
    {
        PRESET_LOG_AT(LogLevel::Error, GetNameValidityMessage("preset", eName_NotAllowed), " ",
                      identity.ToString());
        return false;
    }
    if (!IsSavableName(identity.pack))
    {
        PRESET_LOG_AT(LogLevel::Error, GetNameValidityMessage("bank", eName_NotAllowed), " ",
                      identity.ToString());
        return false;
    }
    return true;
}

/** The instrument folder of an identity below a root: its display name with version. Empty for
    an instrument the product table does not know. */
fs::path InstrumentFolder(const fs::path& root, std::int32_t instrumentId)
{
    // The sign is tested before the cast below: -1 would otherwise turn into 4294967295 and be
    // looked up as an id.
    if (root.empty() || instrumentId < 0)
        return {};
    const std::string name = GetInstrumentName(static_cast<std::uint32_t>(instrumentId), true);
    // An unknown instrument must not yield the root itself, or its presets would land directly in
    // the root. Callers test for the empty path.
    return name.empty() ? fs::path() : root / name;
}

/** The text a unique name is built on: without a trailing "_" + digits. */
std::string UniqueNameBase(const std::string& text)
{
    // "Bass_12" gives "Bass", while "Bass_" and "Bass_x1" stay whole. Only the last underscore
    // counts, so "A_1_2" gives "A_1". A name such as "_12" gives an empty base.
    const std::size_t underscore = text.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == text.size())
        return text;
    const bool digits = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(underscore) + 1,
                                    text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? text.substr(0, underscore) : text;
}

/** A pack image is a small picture; anything larger is not copied. */
constexpr std::uint64_t kMaxPackImageBytes = 64 * 1024 * 1024;
} // namespace

// Saves the live parameters under the id, children and child parts of `preset`. With makeCurrent
// the saved preset also becomes the current one, but not before the file is written: a failed save
// leaves the current preset as it was.
bool PresetManagerBase::SaveCurrentPreset(const PresetData& preset, std::int32_t slot,
                                          bool makeCurrent)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareCollect();
    PresetData data = mPresetParamWrapper->CollectPresetData(slot);
    // The collected data carries the id of what was loaded; the target id decides name, bank and
    // place of the file.
    data.id = preset.id;
    if (mPresetBrowserController != nullptr)
        mPresetBrowserController->OnPresetSavedByManager(data);
    // Cleared after the controller was told of the save, so the controller still receives the
    // artist while the file outside sound-design mode does not.
    if (!IsSoundDesignMode())
        data.id.artist.clear();
    data.children = preset.children;
    data.childParts = preset.childParts;

    // The callee works on its own copy. A slot conversion done there therefore does not show in
    // `data`, which is used below as the current preset.
    const PresetSaveResult result =
        SavePresetFileAndUpdatePresetList(data, slot, false, makeCurrent);
    if (!result.ok)
        return false;

    if (makeCurrent)
    {
        // This is a reference into mCurrentPreset, so the comparison has to be finished before
        // SetCurrentPreset replaces what it refers to.
        const PresetDataId& current = mCurrentPreset.id;
        const bool changed = current.name != data.id.name || current.pack != data.id.pack ||
                             current.instrumentId != data.id.instrumentId;
        // Saving over the same name, bank and instrument opens no undo step; the step is for a
        // change of identity, and it has to enclose SetCurrentPreset.
        if (changed)
            BeginPresetLoadUndo(0);
        SetCurrentPreset(data, result.path, slot);
        if (changed)
            EndPresetLoadUndo();
    }
    return true;
}

// The common road of every save here: prepare a copy, check its names, find its place, write it,
// enter it in the catalogue. `ok` tells whether the file was written, not whether the catalogue
// took it. `refresh` is merely handed on to RefreshResults.
PresetSaveResult PresetManagerBase::SavePresetFileAndUpdatePresetList(const PresetData& preset,
                                                                      std::int32_t slot,
                                                                      bool keepVersions,
                                                                      bool refresh)
{
    PresetSaveResult result;
    // The flag holds for this one save, whatever becomes of it.
    const bool skipRefresh = mSkipRefreshOnSave;
    mSkipRefreshOnSave = false;
    PresetData data = preset;
    // Presets saved in sound-design mode belong to the factory library.
    data.id.isFactory = IsSoundDesignMode();
    // Slot 0 stands for the whole preset and is written as it is; a positive slot is first turned
    // into a preset of its own.
    if (slot > 0)
        data.ConvertCalvenorSlotToPluginSingle(static_cast<unsigned>(slot), false);
    data.UpdateVariationIndex();
    data.UpdatePartMetadata();
    // An import can ask to keep the versions its presets came with; otherwise they are stamped
    // anew from the wrapper.
    if (!keepVersions)
    {
        CheckPresetParamWrapper();
        mPresetParamWrapper->StampInstrumentVersions(data);
    }

    // Name and pack become path components below, so they are checked before any path is built
    // from them.
    if (!CheckSavableNames(data.id))
        return result;
    // The factory banks' names are no user bank's, whichever road led here.
    if (!data.id.isFactory && data.id.playlistPreset == 0 && IsReservedBankName(data.id.pack))
    {
        PRESET_LOG_AT(LogLevel::Error, GetReservedBankNameMessage(data.id.pack),
                      ": the user preset is not saved ", data.id.ToString());
        return result;
    }

    const fs::path root = GetUserPresetsRoot();
    fs::path path;
    bool written = false;
    // A playlist preset is written back to the file of the current playlist entry. Its path comes
    // from the playlist controller and not from the id, so it needs its own check against the
    // root.
    if (data.id.playlistPreset != 0)
    {
        const PlaylistController* playlists =
            mPresetBrowserController != nullptr
                ? mPresetBrowserController->mPlaylistController.get()
                : nullptr;
        const std::string songPath =
            playlists != nullptr ? playlists->GetCurrentEntryPath() : std::string();
        if (!songPath.empty() && !IsPathStrictlyInside(songPath, root))
        {
            PRESET_LOG_AT(LogLevel::Error,
                          "the playlist song's preset lies outside the presets "
                          "root, not saved : ",
                          songPath);
        }
        else
        {
            // Kept for the result and the catalogue entry, which need the full path in both
            // branches.
            path = songPath;
            written = data.SaveToFileFromFullPath(songPath);
        }
    }
    else
    {
        // The path is worked out here for the check and the result, while SaveToFile receives just
        // the instrument folder.
        const fs::path folder = InstrumentFolder(root, data.id.instrumentId);
        path = folder.empty() ? fs::path() : data.id.GetPresetPath(folder, data.id.isFactory);
        // The check follows the links of the existing folders: none may lead out of the root.
        if (path.empty() || !IsPathStrictlyInside(path, root))
        {
            PRESET_LOG_AT(LogLevel::Error, "no place below the presets root for ",
                          data.id.ToString());
        }
        else
        {
            written = data.SaveToFile(folder.string());
        }
    }
    // Both refusals above leave `written` false, so they arrive here too and log this second,
    // general line.
    if (!written)
    {
        PRESET_LOG_AT(LogLevel::Error, "could not save to file ", data.id.ToString());
        return result;
    }
    result.path = path.generic_string();

    if (mPresetBrowserController != nullptr)
    {
        // The file exists by now. A catalogue that throws is logged and the save still counts as
        // done, since reporting failure would deny a file that is on disk.
        try
        {
            mPresetBrowserController->AddOrUpdatePresetFromFile(data.id, result.path, 0, true);
        }
        catch (const std::exception& error)
        {
            PRESET_LOG_AT(LogLevel::Error,
                          "the saved preset is not in the catalogue : ", result.path, " ",
                          error.what());
        }
        // During an import a refresh per preset would be repeated work; AddPresetsToDataBase
        // refilters once at its end instead.
        if (!mImporting && !skipRefresh)
        {
            mPresetBrowserController->Refilter(false);
            mPresetBrowserController->RefreshResults(true, refresh);
        }
    }
    // Cleared by each successful save, which is why the import loop has to set it again for every
    // preset.
    mImporting = false;
    result.ok = true;
    return result;
}

// Imports a list into one bank. `presets` is changed in place: afterwards the entries carry the
// bank and names they were given here. A preset that cannot be saved is logged and the others
// still go in.
void PresetManagerBase::AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions)
{
    if (presets.empty())
        return;
    PresetBrowserController* browser = mPresetBrowserController.get();
    // The first preset speaks for the whole list; the loop below puts this bank on every entry,
    // whatever pack it named.
    std::string bank = presets.front().id.pack;
    // An import that names a factory bank goes into the default user bank, as a save of a
    // factory preset offers it: no user bank takes a factory bank's name.
    if (!IsSoundDesignMode() && IsReservedBankName(bank))
    {
        PRESET_LOG(LogLevel::Notice, "Import : ", GetReservedBankNameMessage(bank),
                   ", the presets go to the bank ", PresetConstants::kUserBank);
        bank = PresetConstants::kUserBank;
        for (PresetData& preset : presets)
            preset.id.pack = bank;
    }
    if (browser != nullptr)
    {
        // One existing preset is enough to move the whole list to a new bank, so the import stays
        // together. If "Pads" has a clash, all its presets go to "Pads_1", provided that name is
        // free.
        const bool clash = std::any_of(presets.begin(), presets.end(),
                                       [&](const PresetData& preset)
                                       { return browser->PresetExists(preset.id, false); });
        if (clash)
            MakeUniqueBankName(bank);
    }
    // The image file is named after the bank, so this has to wait until the bank name is final.
    RenamePackImage(bank);

    // Shared by the whole loop, so names given earlier in this import count as taken and the
    // numbering goes on instead of starting over.
    TakenPresetNames taken;
    for (PresetData& preset : presets)
    {
        preset.id.pack = bank;
        // The pack must already be set in the id, because the lookup is made with the complete id.
        if (browser != nullptr && browser->PresetExists(preset.id, true))
            MakeUniquePresetName(preset.id, taken);
        else
            taken.mNames.insert(preset.id.name);
        preset.id.isFactory = false;
        mImporting = true;
        bool saved = false;
        // Caught per preset, so that one exception does not end the import of those that follow.
        try
        {
            saved = SavePresetFileAndUpdatePresetList(preset, 0, keepVersions, false).ok;
        }
        catch (const std::exception& error)
        {
            PRESET_LOG_AT(LogLevel::Error, error.what());
        }
        if (!saved)
            PRESET_LOG_AT(LogLevel::Error, "Import : could not save to file ",
                          preset.id.ToString());
    }
    // The last save may have failed before it cleared the flag. Left set, it would suppress the
    // list refresh of the next ordinary save.
    mImporting = false;
    if (browser != nullptr)
        browser->Refilter(true);
}

// Gives the image that came with an import the name of its bank. Failure is logged and not
// reported to the caller: the presets are imported with or without a picture.
void PresetManagerBase::RenamePackImage(const std::string& bank)
{
    const fs::path folder = GetPackImagesFolder();
    if (folder.empty())
        return;
    try
    {
        const fs::path source = folder / mBankImageFileName;
        std::error_code error;
        // The status is that of the entry itself, not of a link's target. A missing image, a
        // folder or a link ends the work quietly.
        if (fs::symlink_status(source, error).type() != fs::file_type::regular)
            return;
        // The bank name comes from imported data, so the target is joined through a check that can
        // refuse it.
        const std::optional<fs::path> target =
            ConfinedLibraryPath::Join(folder, {bank + ".png"}, "rename bank png file");
        if (!target)
            return;
        // Another bank's image (or a file that took its name) is never replaced.
        if (fs::exists(fs::symlink_status(*target, error)))
        {
            PRESET_LOG_AT(LogLevel::Error, "could not rename bank png file to ", bank,
                          ".png: the file exists");
            return;
        }
        // On POSIX systems a rename replaces an existing target without asking, hence the
        // existence test before it. That test sees a dangling link as existing too.
        fs::rename(source, *target, error);
        if (!error)
            return;
        // Another volume: the bytes go through a temporary file beside the target.
        std::string bytes;
        if (ReadRegularFile(source.string(), bytes, kMaxPackImageBytes) != RegularFileStatus::Ok)
            throw std::runtime_error("cannot read " + source.string());
        std::string writeError;
        if (!SafeFileWrite::WriteWhole(*target, bytes, writeError))
            throw std::runtime_error(writeError);
        // Removed after the copy is completely written, so a failure on the way leaves the source
        // image in place.
        fs::remove(source);
    }
    catch (const std::exception& error)
    {
        PRESET_LOG_AT(LogLevel::Error, "could not rename bank png file to ", bank, ".png ",
                      error.what());
    }
}

// For a single name; a caller with several names should share one TakenPresetNames, or each call
// reads the catalogue again.
void PresetManagerBase::MakeUniquePresetName(PresetDataId& identity)
{
    TakenPresetNames taken;
    MakeUniquePresetName(identity, taken);
}

// Changes the name when it is taken, and records the result in `taken` either way. With "Lead" and
// "Lead_1" taken, a first "Lead" becomes "Lead_2" and the next one "Lead_3". Without a controller
// the name stays as it is.
void PresetManagerBase::MakeUniquePresetName(PresetDataId& identity, TakenPresetNames& taken)
{
    PresetBrowserController* browser = mPresetBrowserController.get();
    if (browser == nullptr)
        return;
    const std::string base = UniqueNameBase(identity.name);
    // The presence of a counter also marks that the catalogue was read for this base, so the read
    // happens once per base.
    auto next = taken.mNextSuffix.find(base);
    if (next == taken.mNextSuffix.end())
    {
        // The name passed in begins with its base, so this one read holds every candidate.
        for (std::string& name : browser->GetPresetNamesStartingWith(base))
            taken.mNames.insert(std::move(name));
        next = taken.mNextSuffix.emplace(base, 1).first;
    }
    // Every suffix below the kept one was taken when it was passed, and names are only added.
    if (taken.mNames.count(identity.name) != 0)
    {
        // A reference into the map, so the loop advances the counter kept for the next call.
        std::uint64_t& n = next->second;
        identity.name = base + "_" + std::to_string(n);
        while (taken.mNames.count(identity.name) != 0)
            identity.name = base + "_" + std::to_string(++n);
        // Steps past the suffix just used, so the next name with this base does not test it again.
        ++n;
    }
    taken.mNames.insert(identity.name);
}

// Numbers the bank until its name is unused; an unused name comes back unchanged. The base is
// fixed before the loop, so "Pads_3" is retried as "Pads_1" and not as "Pads_3_1".
void PresetManagerBase::MakeUniqueBankName(std::string& bank)
{
    PresetBrowserController* browser = mPresetBrowserController.get();
    if (browser == nullptr)
        return;
    const std::string base = UniqueNameBase(bank);
    for (std::uint64_t n = 1; browser->IsPackNameUsed(bank); ++n)
    {
        const std::string suffix = "_" + std::to_string(n);
        // The limit counts bytes and includes the suffix: "_10" leaves three bytes less for the
        // base. The base is cut, not the number, since a cut number could repeat a name already
        // tried.
        const std::size_t room =
            kMaxBankNameBytes > suffix.size() ? kMaxBankNameBytes - suffix.size() : 0;
        bank = PresetTextRules::CutUtf8(base, room) + suffix;
    }
}

// Reads the preset from its file, not from the catalogue entry. No controller, no known path and
// an unreadable file all give the same empty result.
std::optional<PresetData> PresetManagerBase::ReadPresetFromBrowser(const PresetDataId& identity)
{
    if (mPresetBrowserController == nullptr)
        return std::nullopt;
    const std::string path = mPresetBrowserController->FindPresetFilePath(identity, true);
    if (path.empty())
        return std::nullopt;
    PresetData data;
    if (!PresetData::ReadPresetFile(
            path, data, PresetData::eRead_CheckAgainstFileSystem | PresetData::eRead_UpdateDerived))
        return std::nullopt;
    return data;
}

// Takes the list by value because an entry may be replaced by the live state before the bundle is
// written.
ExportResult PresetManagerBase::ExportPresets(const std::filesystem::path& bundlePath,
                                              std::vector<PresetData> presets)
{
    if (mPresetParamWrapper != nullptr)
    {
        mPresetParamWrapper->PrepareCollect();
        for (PresetData& preset : presets)
        {
            // The preset being edited is exported as it sounds now, including changes not yet
            // saved. The first match by bank and name is replaced and the search ends there.
            if (preset.id.pack == mCurrentPreset.id.pack &&
                preset.id.name == mCurrentPreset.id.name)
            {
                preset = mPresetParamWrapper->CollectPresetData(0);
                break;
            }
        }
    }
    return Export(bundlePath, presets,
                  [this](PresetData& preset, std::vector<SampleFileEntry>& entries)
                  {
                      // Called for a preset during the export to name the extra files that belong
                      // to it; each is entered under its bare file name.
                      std::vector<std::string> files;
                      AddAdditionalFiles(preset, files, 0);
                      for (const std::string& file : files)
                      {
                          const fs::path source(file);
                          entries.push_back(SampleFileEntry{source, source.filename(), {}});
                      }
                  });
}

// Answers from the disk and not from the catalogue, so files the catalogue does not list are found
// as well.
bool PresetManagerBase::PresetFileExists(const PresetDataId& identity)
{
    const fs::path folder = InstrumentFolder(GetPresetsRoot(), identity.instrumentId);
    if (folder.empty())
        return false;
    const fs::path path = identity.GetPresetPath(folder, identity.isFactory);
    if (path.empty())
        return false;
    std::error_code error;
    // The quick exact test. It looks at the entry itself, so a link of that name counts as
    // existing even when its target is gone.
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found && !error)
        return true;
    // Names are compared without regard to case, as on the file systems the libraries are
    // shared with: two presets of a bank never differ by case only.
    const juce::String wanted = ToJuceString(path.filename().string());
    // A missing bank folder sets `error`, the loop is not entered and the answer is false. The
    // error-code forms keep a folder that cannot be read from throwing.
    fs::directory_iterator entry(path.parent_path(), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
    {
        if (wanted.equalsIgnoreCase(ToJuceString(entry->path().filename().string())))
            return true;
    }
    return false;
}

fs::path PresetManagerBase::GetTempFolder() const
{
    const fs::path root = GetPresetsRoot();
    return root.empty() ? fs::path() : root / kTempFolderName;
}

fs::path PresetManagerBase::GetPackImagesFolder() const
{
    try
    {
        return fs::path(Resources::GetInstance().GetPackImagesFolder());
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(LogLevel::Error, "No pack images folder: ", error.what());
        return {};
    }
}

namespace
{
/** Writes `preset` to folder / [pack /] name below the temporary folder, which must lie inside
    the presets root; `path` receives the target. */
bool WriteTempPreset(const fs::path& tempFolder, PresetData& preset, bool withPack,
                     std::string& path)
{
    // Emptied first, so an early refusal does not leave an older path with the caller.
    path.clear();
    if (tempFolder.empty() || !CheckSavableNames(preset.id))
        return false;
    const fs::path target =
        withPack ? tempFolder / preset.id.pack / preset.id.name : tempFolder / preset.id.name;
    // GetTempFolder puts the folder directly below the presets root, so its parent is the root to
    // check against.
    if (!IsPathStrictlyInside(target, tempFolder.parent_path()))
    {
        PRESET_LOG_AT(LogLevel::Error,
                      "the temporary folder lies outside the presets root : ", tempFolder.string());
        return false;
    }
    // Set before the write, so a failed write also leaves the target here; the return value tells
    // whether the file is good.
    path = target.string();
    return PresetData::WritePresetFile(target, preset);
}
} // namespace

bool PresetManagerBase::WriteCurrentToTempFile(std::string& path)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareCollect();
    PresetData data = mPresetParamWrapper->CollectPresetData(0);
    return WriteTempPreset(GetTempFolder(), data, false, path);
}

// Like WriteCurrentToTempFile, but a positive slot is turned into a preset of its own before it is
// written.
bool PresetManagerBase::WriteSlotToTempFile(std::string& path, std::int32_t slot)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareCollect();
    PresetData data = mPresetParamWrapper->CollectPresetData(slot);
    if (slot > 0)
        data.ConvertCalvenorSlotToPluginSingle(static_cast<unsigned>(slot), false);
    return WriteTempPreset(GetTempFolder(), data, false, path);
}

// Keeps the pack as a subfolder, so presets of equal name from different packs do not overwrite
// each other.
bool PresetManagerBase::WritePresetToTempFile(std::string& path, const PresetData& preset)
{
    PresetData data = preset;
    return WriteTempPreset(GetTempFolder(), data, true, path);
}

bool PresetManagerBase::WriteFileSlotToTempFile(std::string& path, std::int32_t slot,
                                                const std::string& file, std::int32_t subSlot)
{
    path.clear();
    PresetData data;
    if (!PresetData::ReadPresetFile(
            file, data, PresetData::eRead_CheckAgainstFileSystem | PresetData::eRead_UpdateDerived))
        return false;
    // Here a non-zero subSlot sets the flag which the other conversions pass as false.
    if (slot > 0)
        data.ConvertCalvenorSlotToPluginSingle(static_cast<unsigned>(slot), subSlot != 0);
    return WriteTempPreset(GetTempFolder(), data, true, path);
}

// Deletes the temporary folder with its content and returns true when something was removed. The
// steps before the deletion make sure that it is the real folder directly below the root.
bool PresetManagerBase::RemoveTempFolder()
{
    const fs::path root = GetPresetsRoot();
    if (root.empty())
        return false;
    const fs::path folder = root / kTempFolderName;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || status.type() == fs::file_type::not_found)
        return false;
    // Only the folder itself: a link named "tmp" must not lead the removal to its target.
    if (status.type() != fs::file_type::directory)
    {
        PRESET_LOG_AT(LogLevel::Warning,
                      "not removing the temporary folder, it is no folder : ", folder.string());
        return false;
    }
    // The root may itself be reached through a link, so both sides are resolved before they are
    // compared. If the root leads to /data/p, the folder has to resolve to /data/p/tmp.
    const fs::path resolvedRoot = fs::canonical(root, error);
    if (error)
        return false;
    const fs::path resolved = fs::canonical(folder, error);
    if (error || resolved != resolvedRoot / kTempFolderName)
    {
        PRESET_LOG_AT(LogLevel::Warning,
                      "not removing the temporary folder, it is elsewhere : ", folder.string());
        return false;
    }
    // Works on the resolved path that was just compared, not on the one it was derived from.
    const std::uintmax_t removed = fs::remove_all(resolved, error);
    if (error)
    {
        PRESET_LOG_AT(LogLevel::Error, "could not remove the temporary folder ", folder.string(),
                      " : ", error.message());
        // remove_all reports an error as the largest value of its type, which must not be taken
        // for a count of removed files.
        return removed != static_cast<std::uintmax_t>(-1) && removed > 0;
    }
    return removed > 0;
}
} // namespace Kestavo::JuceKestavoLib
