/*
 * Changes the favourite state of presets and deletes presets, working through the file, the
 * catalogue, the loaded rows and the views. LikeCurrentPreset and ToggleSelectedFavorite both end
 * in SetFavorite, which writes the file first and touches catalogue and display only once that
 * write has succeeded. DeletePreset likewise removes the file before its rows, and
 * DeleteSelectedPresets runs it over the selection before a single refresh. The key text looked up
 * from a file path ties these steps together.
 */
#include "CLog.h"
#include "CTiming.h"
#include "Catalogue/CatalogueNames.h"
#include "ConfinedLibraryPath.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A catalogue row's file below the presets root, or below the factory presets shipped in the
    bundle (`shipped` then set); nothing, logged, elsewhere. */
std::optional<fs::path> ConfineRowFile(const fs::path& root, const fs::path& shippedRoot,
                                       const std::string& stored, bool& shipped)
{
    shipped = false;
    if (stored.empty())
        return std::nullopt;
    const fs::path path = fs::u8path(stored);
    // The presets root wins when a path lies below both roots; the shipped folder is tried only
    // for a path outside the presets root.
    if (!shippedRoot.empty() && !ConfinedLibraryPath::IsBelow(root, path) &&
        ConfinedLibraryPath::IsBelow(shippedRoot, path))
    {
        shipped = true;
        return ConfinedLibraryPath::Confine(shippedRoot, path, "SetFavorite");
    }
    return ConfinedLibraryPath::Confine(root, path, "SetFavorite");
}

/** The multi-host kinds whose single presets play their first part. */
bool IsMultiHost(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == 60;
}
} // namespace

// Returns false, with catalogue, rows and views untouched, when the key is empty or the file
// cannot be resolved, read or written. With `notify` the manager's current preset and the toolbar
// change too, so a caller sets it only when `keyText` is that preset.
bool PresetBrowserController::SetFavorite(const std::string& keyText, bool liked, bool notify,
                                          std::int32_t rowIndex, bool updateCatalogue)
{
    CTiming timing("SetFavorite", "timing", LogLevel::Info);
    if (keyText.empty())
        return false;

    const std::string stored = GetPresetFilePathByKey(keyText);
    bool shipped = false;
    // An empty stored path also ends up here as no path, so an unknown key takes the same error
    // exit as an unreadable file.
    const std::optional<fs::path> path =
        ConfineRowFile(mModel.mPresetsRoot, GetShippedPresetsFolder(), stored, shipped);
    PresetData preset;
    if (!path || !PresetData::ReadPresetFile(*path, preset,
                                             PresetData::eRead_CheckAgainstFileSystem |
                                                 PresetData::eRead_UpdateDerived))
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[PresetBrowserController::SetFavorite] Cannot read preset ", stored);
        return false;
    }
    preset.id.isFavorite = liked;

    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent("Preset", liked ? "Liked" : "Unliked", preset.id.ToJson(), 1);

    // A factory preset's file stays as shipped: the user's state lives in its side file, in the
    // user presets folder for the presets of the bundle, which is never written.
    const bool written = preset.id.isFactory ? PresetData::WriteFactoryEditInfo(*path, preset.id)
                         : shipped           ? false
                                             : PresetData::WritePresetFile(*path, preset);
    if (!written)
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[PresetBrowserController::SetFavorite] Cannot write preset ", stored);
        return false;
    }

    // Comes after the write, so that a failed write cannot leave the catalogue saying something
    // else than the file.
    if (updateCatalogue)
        mModel.SetFavorite(keyText, liked);

    auto& rows = mModel.mResultRows;
    const std::optional<std::int64_t> key = ParseKeyText(keyText);
    // An index in range is used without comparing keys, so it must belong to `keyText`. Passing -1
    // selects the search by key, which stops at the first match.
    if (rowIndex >= 0 && static_cast<std::size_t>(rowIndex) < rows.size())
        rows[static_cast<std::size_t>(rowIndex)].id.isFavorite = liked;
    else if (key)
        for (PresetResultRow& row : rows)
            if (row.key == *key)
            {
                row.id.isFavorite = liked;
                break;
            }

    if (mBrowserView != nullptr && key)
        mBrowserView->SetResultEntryLiked(*key, liked);

    if (notify && mPresetManager != nullptr)
    {
        mPresetManager->SetCurrentPresetFavorite(liked);
        if (mToolbar != nullptr)
            mToolbar->SetLikeButtonState(liked);
        HWShowCurrentPreset(false);
    }

    PostAnnouncement(preset.id.name + " : " + (liked ? "Liked" : "Unliked"));

    // In these two displays the favourite state decides the place or the presence of a row: in
    // mode 1 an unliked preset has to leave the list. Patching the row in place is not enough
    // there.
    if (updateCatalogue && (mModel.mFavoritesFirst || mModel.mResultsMode == 1))
        RefreshResults(true, true);
    return true;
}

void PresetBrowserController::LikeCurrentPreset(bool liked)
{
    if (mPresetManager == nullptr || mPresetManager->GetCurrentPreset() == nullptr)
        return;
    const PresetData& current = *mPresetManager->GetCurrentPreset();
    // A copy, so that swapping in the first child below leaves the manager's preset alone.
    // Instrument 50 in single mode with two children is looked up as its first child; without
    // children it keeps its own identity.
    PresetDataId identity = current.id;
    if (IsMultiHost(identity.instrumentId) && identity.mode == PresetDataId::eMode_Single &&
        !current.children.empty())
        identity = current.children.front();
    const std::string path = FindPresetFilePath(identity, true);
    if (path.empty())
        return;
    SetFavorite(mModel.GetPresetKeyFromPath(path), liked, true, -1, true);
}

bool PresetBrowserController::IsPresetLiked(const PresetDataId& identity)
{
    // An identity without a file path counts as not liked; otherwise the model answers by key and
    // the preset file is not opened.
    const std::string path = FindPresetFilePath(identity, true);
    return !path.empty() && mModel.IsFavorite(mModel.GetPresetKeyFromPath(path));
}

// Returns the new state that was asked for: true after a like, false after an unlike. False also
// comes back when no preset is selected.
bool PresetBrowserController::ToggleSelectedFavorite()
{
    // Has to run before the current path is read, or the toggle could act on the selection before
    // the pending one.
    mModel.ApplyPendingSelection();
    const std::string path = mModel.mCurrentPresetPath;
    if (path.empty())
        return false;
    const PresetDataId identity = GetPresetIdentityByPath(path);
    const std::string key = mModel.GetPresetKeyFromPath(path);
    const PresetData* managed =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    // The selected preset need not be the one the manager holds. Only when both give the same
    // preset path does SetFavorite get `notify`; otherwise the like button would show the state of
    // another preset.
    const bool same = managed != nullptr &&
                      managed->id.GetPresetPath({}, managed->id.isFactory) ==
                          mModel.mCurrentPreset.GetPresetPath({}, mModel.mCurrentPreset.isFactory);
    const bool liked = !identity.isFavorite;
    SetFavorite(key, liked, same, mModel.mCurrentRow, true);
    return liked;
}

bool PresetBrowserController::DeletePreset(const std::string& presetKey, const std::string& path)
{
    // Only the presets root is accepted here, so unlike in SetFavorite the shipped folder is no
    // alternative.
    const std::optional<fs::path> file =
        ConfinedLibraryPath::Confine(mModel.mPresetsRoot, fs::u8path(path), "DeletePreset");
    if (!file)
        return false;
    try
    {
        // The file goes first: a file that stays keeps its rows.
        std::error_code error;
        // A file that is already gone is no error for this overload, so its leftover rows are
        // still deleted.
        fs::remove(*file, error);
        // Thrown only to share the handler below with runtime errors from the row deletion.
        if (error)
            throw std::runtime_error(error.message());
        mModel.DeletePresetRows(presetKey, !mPopulating.load());
        return true;
    }
    catch (const std::runtime_error& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, __FILE_NAME__, ":", __LINE__,
                  " [DeletePreset] Failed to remove preset ", presetKey,
                  " with error : ", error.what());
        return false;
    }
}

void PresetBrowserController::DeleteSelectedPresets()
{
    // The paths are collected up front because the deletions change the rows they come from.
    const std::vector<std::string> paths = mModel.GetResultPaths(mModel.mSelectedRows);
    if (paths.empty())
        return;
    std::int32_t current = mModel.mCurrentRow;
    // A preset that cannot be deleted does not stop the others, and the refresh waits until the
    // whole selection is done.
    for (const std::string& path : paths)
        DeletePreset(mModel.GetPresetKeyFromPath(path), path);
    RefreshResults(true, true);

    const auto count = static_cast<std::int32_t>(mModel.mResultRows.size());
    // Keeps the selection on the last row when that row was deleted: with five rows and row 4
    // removed, `count` is 4 and `current` becomes 3. With the only row removed, 0 becomes -1 and
    // nothing is loaded.
    if (current == count)
        --current;
    if (current >= 0 && current < count)
    {
        if (mBrowserView != nullptr)
            mBrowserView->SetSelectedResult(current);
        LoadResult(current);
    }
}
} // namespace Kestavo::JuceKestavoLib
