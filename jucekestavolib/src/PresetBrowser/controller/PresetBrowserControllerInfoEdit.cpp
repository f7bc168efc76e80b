/*
 * Applies the edits of the info panel to one preset: its file, its place on disk, its catalogue
 * row and the tag files naming it. ApplyPresetInfoEdit first resolves the source and every target,
 * refusing before anything is moved. It then renames, writes the file, removes the old copy after
 * a pack change, and updates the row last. The helpers answer the file-system questions this order
 * depends on, above all whether a place is taken and whether two paths mean one file.
 */
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/CatalogueRowReaders.h"
#include "ConfinedLibraryPath.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/controller/CatalogueClock.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The whole text as a decimal 32-bit integer; the reason in `error` when it is not one. */
std::optional<std::int32_t> ParseWholeInt(const std::string& text, std::string& error)
{
    // Both the conversion and the end position are checked: "12a" stops early and is refused, as
    // are an empty text and "+5", while "-5" is accepted. "2147483648" is reported as out of
    // range.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, code] = std::from_chars(text.data(), end, value);
    if (code == std::errc::result_out_of_range)
        error = "out of range";
    else if (code != std::errc() || last != end)
        error = "invalid argument";
    else
        return value;
    return std::nullopt;
}

/** Weakly canonical, or the path as it is when the file system cannot resolve it. */
fs::path WeaklyCanonical(const fs::path& path)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

/** Whether anything (a dangling link too) has that place; false when it cannot be told. */
bool Occupied(const fs::path& path)
{
    std::error_code error;
    // The link itself is examined and not its destination, which is how a dangling link still
    // counts. An unknown status gives false.
    return fs::exists(fs::symlink_status(path, error));
}

/** Whether two existing paths name one file; false when either is missing. */
bool SameFile(const fs::path& first, const fs::path& second)
{
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

/** The file's last-write time in seconds since 1970; nothing when it cannot be read. */
std::optional<std::uint64_t> FileSeconds(const fs::path& path)
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(time).time_since_epoch())
                             .count();
    // Times before 1970 become 0, since a negative count would turn into a huge unsigned value.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

/** Moves a file, copying it across file systems; throws the file system's error. */
void MoveFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return;
    // EXDEV means source and destination are on different file systems, where a rename is
    // impossible. Only that error leads to the copy; others are thrown.
    if (error.value() != EXDEV)
        throw fs::filesystem_error("Cannot move preset file", from, to, error);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // Runs only after a complete copy, because a failing copy_file throws first and leaves the
    // source in place.
    fs::remove(from);
}
} // namespace

// Returns false when the key, the path, a target or the writing of the file fails. A failed rename
// leaves as an exception from MoveFile, before the file is written or the row updated.
bool PresetBrowserController::ApplyPresetInfoEdit(const PresetInfoEdit& edit,
                                                  const std::string& keyText,
                                                  bool replaceCharacteristics)
{
    std::string conversionError;
    const std::optional<std::int32_t> key = ParseWholeInt(keyText, conversionError);
    if (!key)
    {
        CLog::Log("Preset", LogLevel::Error, "Failed to convert '", keyText, "' to an int. ",
                  conversionError);
        return false;
    }

    // What the info panel showed before the edit.
    std::string recordKey;
    // `record` is the state in the catalogue, `preset` further down the state in the file. The new
    // name is compared with the first, the new pack with the second.
    const PresetDataId record = QueryPresetIdentity(SqlQuery("pi.key_id=").Bind(*key), recordKey);
    const std::string storedPath = GetPresetFilePathByKey(keyText);
    const fs::path& root = mModel.mPresetsRoot;
    const std::optional<fs::path> confined =
        storedPath.empty()
            ? std::nullopt
            : ConfinedLibraryPath::Confine(root, fs::u8path(storedPath), "ApplyPresetInfoEdit");
    // Only a path outside the presets root ends here; an empty one goes on and is reported by the
    // read check below.
    if (!storedPath.empty() && !confined)
        return false;
    const fs::path originalPath = confined.value_or(fs::path());
    fs::path currentPath = originalPath;

    // Read from the catalogue, so with `replaceCharacteristics` the new assignments must already
    // be stored there when this method is called.
    CharacteristicLists characteristics;
    mModel.mCatalogue.execute(
        SqlQuery("SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
                 "Characteristics_Types ct ON ct.key_id = c.type_key INNER JOIN "
                 "Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER JOIN "
                 "Preset_Id pi ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON i.key_id "
                 "= pi.instrument_key  WHERE pc.preset_key = ")
            .Bind(*key),
        &ReadCharacteristicRow, &characteristics);

    PresetData preset;
    if (currentPath.empty() ||
        !PresetData::ReadPresetFile(currentPath, preset, PresetData::eRead_CheckAgainstFileSystem))
    {
        CLog::Log("Preset", LogLevel::Error, "Error Can't read preset File ",
                  currentPath.empty() ? storedPath : currentPath.generic_string());
        return false;
    }

    // Set before the targets are worked out, because the flag selects the Factory or User folder
    // and goes into the pack lookup.
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
        preset.id.isFactory = true;

    const bool hidden = record.playlistPreset != 0;
    // Settled before the rename, as SameFile needs both paths to exist: afterwards the remembered
    // path would be gone and the comparison false.
    bool isCurrent = false;
    if (hidden)
        isCurrent = IsPlaylistModeActive() && mPlaylistController != nullptr &&
                    SameFile(fs::u8path(mPlaylistController->GetCurrentEntryPath()), currentPath);
    else
        isCurrent = !mModel.mCurrentPresetPath.empty() &&
                    SameFile(fs::u8path(mModel.mCurrentPresetPath), currentPath);

    // Every target is settled before anything moves, so a refusal changes nothing.
    const bool rename = !edit.name.empty() && edit.name != record.name;
    std::optional<fs::path> renamedPath;
    if (rename)
    {
        renamedPath = ConfinedLibraryPath::Join(currentPath.parent_path(), {edit.name},
                                                "ApplyPresetInfoEdit");
        if (!renamedPath)
            return false;
        // The catalogue name can differ while the file already bears the new one; then there is
        // nothing to move.
        if (currentPath.filename() == renamedPath->filename())
            renamedPath.reset();
        else if (Occupied(*renamedPath) && !SameFile(*renamedPath, currentPath))
        {
            CLog::Log(kPresetCategory, LogLevel::Error,
                      "[ApplyPresetInfoEdit] Refused to rename over another preset: `",
                      renamedPath->generic_string(), "`");
            return false;
        }
    }
    const std::string finalName = rename ? edit.name : preset.id.name;

    // An empty pack name means no change, as do empty type, subtype and designer fields further
    // down.
    const bool packChanged = !edit.packName.empty() && edit.packName != preset.id.pack;
    std::optional<fs::path> packFolder;
    if (packChanged && !hidden)
    {
        // The folder is the root, then the instrument name, Factory or User, and the pack. A
        // negative instrument id is raised to 0 first, since the cast would turn -1 into
        // 4294967295.
        packFolder = ConfinedLibraryPath::Join(
            root,
            {GetInstrumentName(static_cast<std::uint32_t>(std::max(preset.id.instrumentId, 0)),
                               true),
             preset.id.isFactory ? "Factory" : "User", edit.packName},
            "ApplyPresetInfoEdit");
        // Without a rename the final name comes from the preset file and has not passed through
        // Join, so it is checked before it becomes part of a path.
        if (!packFolder || !IsSafePathComponent(finalName))
            return false;
        const fs::path movedPath = *packFolder / fs::u8path(finalName);
        // The same-file test lets a preset stay where it is when the new pack leads to the same
        // place, for example by a change of case on a file system that ignores case.
        if (Occupied(movedPath) && !SameFile(movedPath, currentPath))
        {
            CLog::Log(kPresetCategory, LogLevel::Error,
                      "[ApplyPresetInfoEdit] Refused to move over another preset: `",
                      movedPath.generic_string(), "`");
            return false;
        }
    }

    // Comes after the refusals, so a refused edit adds no designer to the catalogue.
    const std::int32_t designerKey = mModel.GetOrInsertSoundDesignerKey(
        edit.soundDesigner.empty() ? record.soundDesigner : edit.soundDesigner);
    if (renamedPath)
    {
        MoveFile(currentPath, *renamedPath);
        currentPath = *renamedPath;
    }
    preset.id.name = finalName;

    if (!edit.soundDesigner.empty())
        preset.id.soundDesigner = edit.soundDesigner;
    // Decides what empty fields mean. With rows selected, an empty artist or comment leaves the
    // old value and the favourite is not written; without a selection, empty values are taken as
    // entered.
    const bool anySelected = mBrowserView != nullptr
                                 ? !mBrowserView->GetSelectedResultRows().empty()
                                 : !mModel.mSelectedRows.empty();
    std::string artistKey;
    if (edit.clearArtist)
    {
        preset.id.artist.clear();
        artistKey = "0";
    }
    else
    {
        // Skipped for an empty artist when rows are selected or the catalogue has none either.
        // With no selection, a recorded artist and an empty field, the artist is cleared.
        if (!(edit.artist.empty() && (anySelected || record.artist.empty())))
            preset.id.artist = edit.artist;
        artistKey = std::to_string(mModel.GetOrInsertArtistKey(preset.id.artist));
    }
    if (!edit.typeName.empty())
        preset.id.type = edit.typeName;
    if (!edit.subtypeName.empty())
        preset.id.subtype = edit.subtypeName;
    if (replaceCharacteristics)
        preset.id.characteristics = characteristics;
    preset.id.saveTime = NowSeconds();

    const bool writeComment = !anySelected || !edit.comment.empty();
    const bool writeFavorite = !anySelected;
    if (writeComment)
        preset.id.comment = edit.comment;
    if (writeFavorite)
        preset.id.isFavorite = edit.favorite == "1";

    // Links are resolved, so writing reaches the real file and the row gets its path.
    fs::path target = WeaklyCanonical(currentPath);
    if (packChanged)
    {
        preset.id.pack = edit.packName;
        // Unset for hidden presets: their pack name changes in the file, but the file keeps its
        // folder.
        if (packFolder)
        {
            std::error_code error;
            fs::create_directories(*packFolder, error);
            // Not fatal here: if the folder is really missing, the write below fails and takes the
            // error exit.
            if (error)
                CLog::Log(kPresetCategory, LogLevel::Error, "[ApplyPresetInfoEdit] ",
                          error.message());
            target = *packFolder / fs::u8path(finalName);
        }
    }

    if (!PresetData::WritePresetFile(target, preset))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[ApplyPresetInfoEdit] Cannot write preset ",
                  target.generic_string());
        // Undoes the rename, so the unchanged catalogue row still leads to an existing file.
        if (renamedPath)
        {
            std::error_code error;
            fs::rename(currentPath, originalPath, error);
        }
        return false;
    }

    // The old file goes only when the new one stands at a different place; without the same-file
    // test the sole copy could be deleted. A failed removal is logged and the edit goes on.
    if (packChanged && Occupied(target) && !SameFile(target, currentPath))
    {
        std::error_code error;
        fs::remove(currentPath, error);
        if (error)
            CLog::Log(kPresetCategory, LogLevel::Error, "[ApplyPresetInfoEdit] ", error.message());
    }

    const std::string targetText = target.generic_string();
    if (isCurrent)
    {
        PresetResultRow row;
        row.id = preset.id;
        row.key = *key;
        row.path = targetText;
        mModel.SetCurrentPreset(row, targetText, -1);
        if (mBrowserView != nullptr && mPresetManager != nullptr)
            mPresetManager->SetCurrentPresetId(preset.id, ProductTable::kThisInstrumentId);
    }

    PresetRowUpdate update;
    update.presetKey = keyText;
    update.soundDesignerKey = std::to_string(designerKey);
    update.favorite = edit.favorite == "1";
    update.writeFavorite = writeFavorite;
    update.comment = edit.comment;
    update.writeComment = writeComment;
    // Takes the time from the file just written, so the row agrees with the disk; the time set
    // before writing is the fallback.
    update.saveTime = FileSeconds(target).value_or(preset.id.saveTime);
    update.modeText = std::to_string(preset.id.mode);
    update.typeKey = edit.typeKey;
    update.subtypeKey = edit.subtypeKey;
    update.packKey = edit.packKey;
    // A key supplied with the edit has priority; the pack is looked up or created by name only
    // when that key is empty.
    if (packChanged && update.packKey.empty())
        update.packKey =
            std::to_string(mModel.GetOrInsertPackKey(edit.packName, preset.id.isFactory));
    update.artistKey = artistKey;
    update.variationKey = edit.variationKey;
    update.name = preset.id.name;
    update.path = targetText;
    update.hidden = hidden;
    update.instrumentId = preset.id.instrumentId;
    update.version = preset.id.instrumentVersion;
    update.instrumentPart1 = preset.id.instrumentPart1;
    update.instrumentPart2 = preset.id.instrumentPart2;
    update.variationPart1Key =
        mModel.GetVariationKey(preset.id.variationIndexPart1, preset.id.instrumentPart1, false);
    update.variationPart2Key =
        mModel.GetVariationKey(preset.id.variationIndexPart2, preset.id.instrumentPart2, false);
    update.versionPart1 = preset.id.instrumentVersionPart1;
    update.versionPart2 = preset.id.instrumentVersionPart2;
    // Has to precede the tag loop, which asks for the tags by the new path, and the row carries
    // that path only from here on. After a move the original path no longer exists, so SameFile is
    // false and the loop runs.
    mModel.UpdatePresetRow(update);

    // The tag files name the preset by its path: they follow a rename as well as a move.
    if (mTagMenu != nullptr && !SameFile(target, originalPath))
        for (const std::string& tag : mModel.GetPresetTagNames(targetText))
            mTagMenu->ReplacePresetPathInTag(originalPath.generic_string(), targetText,
                                             {tag, tag, {}, true});
    return true;
}
} // namespace Kestavo::JuceKestavoLib
