/*
 * Turns choices in the preset browser into load requests and keeps the model, the views and the
 * hardware display in step with them. Stepping moves the model's mPendingRow without loading;
 * LoadSelectedPreset then applies that row, and LoadResult passes a request to the preset manager
 * through SubmitLoadRequest. After a load into slot 0, NotifyPresetLoaded matches the loaded file
 * against the result rows and updates or clears the current preset. Many methods first ask
 * PlaylistModeOn and, when it holds, work on the playlist controller's entries, so an index means
 * a playlist entry in that mode and a result row otherwise.
 */
#include "CLog.h"
#include "CTiming.h"
#include "ConfinedLibraryPath.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/controller/PlaylistMode.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::int32_t kCursorDownKey = 65576;
constexpr std::int32_t kCursorUpKey = 65574;
/** An accumulated encoder fraction of at least this much (either way) makes one step. */
constexpr float kFractionStepThreshold = 0.55f;

/** The identity a playlist entry's preset record names. */
PresetDataId PlaylistEntryIdentity(const PlaylistPresetRecord& preset)
{
    // Only the name, instrument and version fields are filled. The others keep their defaults, so
    // the identity carries no pack.
    PresetDataId identity;
    identity.name = preset.name;
    identity.instrumentId = preset.instrumentKey;
    identity.instrumentPart1 = preset.instrumentKeyPart1;
    identity.instrumentPart2 = preset.instrumentKeyPart2;
    identity.instrumentVersion = preset.instrumentVersion;
    identity.instrumentVersionPart1 = preset.instrumentVersionPart1;
    identity.instrumentVersionPart2 = preset.instrumentVersionPart2;
    return identity;
}

/** The canonical form of a path whose file exists; empty when it does not or cannot be read. */
std::string CanonicalOrEmpty(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    const std::filesystem::path canonical =
        std::filesystem::canonical(std::filesystem::path(path), error);
    if (error)
        return {};
    // Forward slashes on each platform, because NotifyPresetLoaded compares this text with the
    // rows' paths character by character.
    return canonical.generic_string();
}

/**
 * The file a path names below the presets root: a path with a ".." part is refused, and so is
 * one whose resolved form (links followed) leaves the root. Empty when refused.
 */
std::filesystem::path ResolveUnderRoot(const std::filesystem::path& root, const std::string& path)
{
    if (ConfinedLibraryPath::HasParentStep(path))
        return {};
    // The texts are joined by hand because operator/ drops its left side when the right one is
    // absolute. With the root /data/presets, both "Bank/A" and "/Bank/A" become
    // /data/presets/Bank/A.
    const std::filesystem::path given = std::filesystem::path(path);
    // Catalogue path keys begin with a separator: they are appended to the root as they are.
    const std::filesystem::path joined = std::filesystem::path(
        root.generic_string() + (given.has_root_directory() ? "" : "/") + given.generic_string());
    if (!ConfinedLibraryPath::IsBelow(root, joined))
        return {};
    // A path without a comparable form also ends up empty, which the caller handles as a refusal.
    return ConfinedLibraryPath::Comparable(joined).value_or(std::filesystem::path());
}
} // namespace

// The common last step of the loads from a path and from a result row. A load into part 0 first
// sets the playlist's entry to -1, while other parts leave the playlist alone. OnBeforeLoadRequest
// runs even when there is no preset manager to take the request.
void PresetBrowserController::SubmitLoadRequest(const PresetLoadRequest& request)
{
    if (request.mPart == 0 && mPlaylistController != nullptr)
        mPlaylistController->SelectEntry(-1, true);
    OnBeforeLoadRequest(request.mPath);
    if (mPresetManager != nullptr)
        mPresetManager->RequestPresetLoad(request);
}

// True means that the request was submitted, not that the preset has loaded. An empty path is
// refused for slot 0; for other slots it is passed on empty. An absolute path that exists is used
// as it is, and any other is looked up below the presets root.
bool PresetBrowserController::LoadPresetFromPath(std::int32_t option, std::int32_t slot,
                                                 const std::string& path, std::int32_t flags)
{
    if (slot == 0 && path.empty())
        return false;
    CTiming timing("Kestavo::JuceKestavoLib::PresetBrowserController::LoadPresetFromPath", "timing",
                   LogLevel::Info);
    if (mPresetManager != nullptr && mPresetManager->IsInfoEditLocked())
    {
        CLog::Log("preset", LogLevel::Warning,
                  "Do not load the preset when we changed its info through the info panel");
        return false;
    }

    std::string resolved = path;
    std::error_code error;
    const std::filesystem::path given = std::filesystem::path(path);
    // The error_code form of exists does not throw: a path that cannot be examined counts as not
    // usable and goes on to the lookup below the root.
    const bool usable = given.is_absolute() && std::filesystem::exists(given, error) && !error;
    if (!path.empty() && !usable)
    {
        // The presets root is the catalogue's folder (the preset manager owns this controller);
        // without a catalogue path, the user presets folder.
        std::filesystem::path root = std::filesystem::path(mModel.mCatalogueFilePath).parent_path();
        if (mModel.mCatalogueFilePath.empty())
        {
            try
            {
                root = std::filesystem::path(GetUserPresetsFolder());
            }
            catch (const std::exception& exception)
            {
                CLog::Log("preset", LogLevel::Error, "No presets root for '", path,
                          "': ", exception.what());
                return false;
            }
        }
        const std::filesystem::path underRoot = ResolveUnderRoot(root, path);
        if (underRoot.empty())
        {
            CLog::Log("preset", LogLevel::Error,
                      "Preset path refused, it leaves the presets root: '", path, "'");
            return false;
        }
        resolved = underRoot.generic_string();
    }

    PresetLoadRequest request;
    request.mPath = resolved;
    request.mPart = slot;
    request.mOption = mInstrumentKey;
    // Clears the bit of value 2 and keeps the others: flags 3 gives 1, flags 4 stays 4.
    request.mReadMode = flags & ~2;
    request.mNotify = false;
    // The option argument travels in mAsync; mOption has been given the controller's instrument
    // key.
    request.mAsync = option;
    SubmitLoadRequest(request);
    return true;
}

// Returns false for a row out of range, a row without a path, or when there is no preset manager.
// In the last case the model has already been given the row as its current preset.
bool PresetBrowserController::LoadResult(std::int32_t row)
{
    const auto& rows = mModel.mResultRows;
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() ||
        rows[static_cast<std::size_t>(row)].path.empty())
        return false;
    // Copied: the model keeps references into its rows only while they stay.
    const PresetResultRow selected = rows[static_cast<std::size_t>(row)];
    mModel.SetCurrentPreset(selected, selected.path, row);
    if (mPresetManager == nullptr)
        return false;
    mPresetManager->BeginPresetChange(false);

    PresetLoadRequest request;
    request.mPath = mModel.mCurrentPresetPath;
    request.mPart = 0;
    request.mOption = mInstrumentKey;
    request.mReadMode = 1;
    request.mNotify = false;
    request.mAsync = 1;
    SubmitLoadRequest(request);
    if (mPlaylistController != nullptr)
        mPlaylistController->SelectEntry(-1, true);
    return true;
}

// For slot 0, a playlist preset or a file that is not among the rows clears the current preset. A
// file that is found becomes the current one if its identity has an instrument id; with id 0 the
// model's current preset stays as it was. The marks and the toolbar are refreshed for other slots
// too.
void PresetBrowserController::NotifyPresetLoaded(std::int32_t slot)
{
    CTiming timing("Kestavo::JuceKestavoLib::PresetBrowserController::NotifyPresetLoaded", "timing",
                   LogLevel::Info);
    if (slot == 0 && mPresetManager != nullptr)
    {
        const PresetData* current = mPresetManager->GetCurrentPreset();
        // A default identity stands in when there is no current preset, so that the tests below
        // need no null check.
        const PresetDataId identity = current != nullptr ? current->id : PresetDataId();
        // A file gone since it was loaded has no canonical form: it is none of the rows.
        const std::string path = CanonicalOrEmpty(mPresetManager->GetCurrentPresetFilePath());
        if (identity.playlistPreset > 0)
        {
            mModel.ClearCurrentPreset();
            if (mBrowserView != nullptr)
                mBrowserView->SetSelectedResult(-1);
            mModel.mCurrentPathEntry = -1;
        }
        else
        {
            std::int32_t found = -1;
            for (std::size_t i = 0; i < mModel.mResultRows.size(); ++i)
                if (mModel.mResultRows[i].path == path)
                {
                    found = static_cast<std::int32_t>(i);
                    break;
                }
            // The empty path is tested as well because a row may have an empty path too, and would
            // then match a file that is gone.
            if (found < 0 || path.empty())
            {
                mModel.ClearCurrentPreset();
                if (mBrowserView != nullptr)
                    mBrowserView->SetSelectedResult(-1);
            }
            else if (identity.instrumentId != 0)
            {
                mModel.mCurrentPreset = identity;
                mModel.mCurrentPresetPath = path;
                mModel.mCurrentRow = found;
                // Drops the stepped row, so that GetSelectionIndex follows the loaded preset
                // again.
                mModel.mPendingRow = -1;
            }
            mModel.mCurrentPathEntry = -1;
            for (std::size_t i = 0; i < mModel.mPathEntries.size(); ++i)
                if (mModel.mPathEntries[i].second == path)
                {
                    mModel.mCurrentPathEntry = static_cast<std::int32_t>(i);
                    break;
                }
        }
    }
    if (mBrowserView != nullptr)
        mBrowserView->RefreshResultMarks();
    if (mToolbar != nullptr)
        mToolbar->RefreshPresetDisplay();
}

// Moves the selection by whole steps plus the collected encoder fraction and returns the identity
// reached, without loading a result row. In playlist mode the fraction is ignored and a count of
// any size moves one entry; a count of 0 just makes sure that the selection is valid.
PresetDataId PresetBrowserController::SelectPresetAtStep(PresetStep step)
{
    if (PlaylistModeOn(*this))
    {
        if (step.count >= 1)
            mPlaylistController->SelectNextPreset();
        else if (step.count < 0)
            mPlaylistController->SelectPreviousPreset();
        else
            mPlaylistController->EnsureValidSelection();
        AnnounceToScreenReader(mPlaylistController->GetFocusedEntryDisplayName(true));
        return GetSelectedPresetId();
    }

    std::int64_t count = step.count;
    // A NaN would stay in mStepFraction through every later addition, so values that are not
    // finite are left out.
    if (std::isfinite(step.fraction))
    {
        // Bounded, so that one huge fraction cannot keep stepping on every later call.
        mStepFraction = std::clamp(mStepFraction + step.fraction, -1.0f, 1.0f);
        // A step takes a whole 1.0 off although it is made at 0.55. Two turns of 0.3 add up to
        // 0.6: one step is made and -0.4 remains, so the next step the same way needs 0.95 more.
        if (mStepFraction >= kFractionStepThreshold)
        {
            mStepFraction -= 1.0f;
            ++count;
        }
        else if (mStepFraction <= -kFractionStepThreshold)
        {
            mStepFraction += 1.0f;
            --count;
        }
    }

    const auto& rows = mModel.mResultRows;
    const auto n = static_cast<std::int64_t>(rows.size());
    if (n == 0)
        return {};
    // Starts at the row reached by earlier steps, otherwise at the current preset's row, otherwise
    // at the first row.
    std::int64_t start = mModel.mPendingRow;
    if (start < 0)
        start = std::max<std::int64_t>(
            mModel.FindResultRow(mModel.mCurrentPreset, mModel.mCurrentRow), 0);
    // A row remembered from a longer list can lie past the end of the present one.
    if (start >= n)
        start = 0;

    PresetDataId result;
    // Whole rounds are dropped: with 5 rows, a count of 7 is a stride of 2, and from row 4 it
    // leads to row 1. The remainder keeps the sign of the count, so n is added below before the
    // second modulo: from row 0, a stride of -1 gives 4.
    const std::int64_t stride = count % n;
    for (std::int64_t i = 1; i <= n; ++i)
    {
        // Rows with instrument id 0 are passed over by taking the same stride again. After n tries
        // the sum is back at the start, so a list without a suitable row ends where it began.
        const std::int64_t candidate = (((start + i * stride) % n) + n) % n;
        mModel.mPendingRow = static_cast<std::int32_t>(candidate);
        result = rows[static_cast<std::size_t>(candidate)].id;
        if (result.instrumentId != 0)
            break;
    }

    if (mBrowserView != nullptr)
    {
        mBrowserView->RefreshResultMarks();
        mBrowserView->ShowSteppedResult(mModel.mPendingRow, mStepFraction);
        if (mPresetManager != nullptr)
            mPresetManager->SetBrowseStateValue(1.0f);
        if (mToolbar != nullptr)
            mToolbar->RefreshPresetDisplay();
        // Compared with the adjusted start, so a step that comes round to the same row, as in a
        // list of one, reports no change.
        if (mModel.mPendingRow != start)
            OnBrowsedResultChanged();
    }
    return result;
}

void PresetBrowserController::LoadSelectedPreset()
{
    if (PlaylistModeOn(*this))
        mPlaylistController->SelectEntry(mPlaylistController->current, false);
    else
        LoadSelectedResult();
}

void PresetBrowserController::LoadSelectedResult()
{
    LoadRowLogged([this] { return mModel.ApplyPendingSelection(); });
}

// The row is chosen inside the try block, so an exception from choosing it is handled like one
// from loading. The index -1 means that there is nothing to load, yet the popup is still closed.
// After an exception the preset manager is told that loading has ended, so that the broken load is
// not left marked as running.
void PresetBrowserController::LoadRowLogged(const std::function<std::int32_t()>& row)
{
    try
    {
        const std::int32_t index = row();
        if (index != -1)
            LoadResult(index);
        if (mBrowserView != nullptr && !mLoadingFirstResult)
            mBrowserView->CloseResultPopup();
    }
    catch (const std::exception& exception)
    {
        CLog::Log("preset", LogLevel::Error, "Error during preset loading ! ", exception.what());
        if (mPresetManager != nullptr)
            mPresetManager->SetPresetLoading(false, 0);
    }
    catch (...)
    {
        CLog::Log("preset", LogLevel::Error, "Error during preset loading !");
        if (mPresetManager != nullptr)
            mPresetManager->SetPresetLoading(false, 0);
    }
}

// A row reached by stepping goes before the row of the loaded preset. The index fits
// GetPresetAtIndex only while the playlist mode stays the same.
std::int32_t PresetBrowserController::GetSelectionIndex() const
{
    if (PlaylistModeOn(*this))
        return mPlaylistController->current;
    return mModel.mPendingRow >= 0 ? mModel.mPendingRow : mModel.mCurrentRow;
}

PresetDataId PresetBrowserController::GetPresetAtIndex(std::int32_t index) const
{
    if (PlaylistModeOn(*this))
    {
        // A song header takes up an index of its own but names no preset, so it gives a default
        // identity, as an index out of range does.
        const std::vector<PlaylistEntry>& entries = mPlaylistController->entries;
        if (index < 0 || static_cast<std::size_t>(index) >= entries.size() ||
            entries[static_cast<std::size_t>(index)].isSongHeader)
            return {};
        return PlaylistEntryIdentity(entries[static_cast<std::size_t>(index)].preset);
    }
    if (index < 0 || static_cast<std::size_t>(index) >= mModel.mResultRows.size())
        return {};
    return mModel.mResultRows[static_cast<std::size_t>(index)].id;
}

void PresetBrowserController::LoadChosenPreset(std::int32_t index)
{
    if (PlaylistModeOn(*this))
    {
        mPlaylistController->SelectEntry(index, false);
        return;
    }
    LoadRowLogged(
        [this, index]
        {
            // Forgets an earlier step, which would otherwise still count as the selection in place
            // of the row chosen here.
            mModel.mPendingRow = -1;
            return index;
        });
}

bool PresetBrowserController::IsBusy() const
{
    return mPresetManager != nullptr && mPresetManager->IsLoadingPreset();
}

void PresetBrowserController::StepAndLoad(std::int32_t count)
{
    // A rest left by the encoder is dropped, so that the next turn starts from zero after a whole
    // step.
    mStepFraction = 0.0f;
    SelectPresetAtStep({count, 0.0f});
    LoadSelectedPreset();
}

// Unlike GetSelectionIndex, this falls back to the first row when nothing is pending and the
// current preset is not in the list. A default identity therefore comes back when the list is
// empty or the pending row lies beyond it.
PresetDataId PresetBrowserController::GetSelectedPresetId()
{
    if (PlaylistModeOn(*this))
    {
        const std::int32_t entry = mPlaylistController->current;
        const std::vector<PlaylistEntry>& entries = mPlaylistController->entries;
        if (entry < 0 || static_cast<std::size_t>(entry) >= entries.size() ||
            entries[static_cast<std::size_t>(entry)].isSongHeader)
            return {};
        return PlaylistEntryIdentity(entries[static_cast<std::size_t>(entry)].preset);
    }
    std::int32_t index = mModel.mPendingRow;
    if (index < 0)
        index = std::max(mModel.FindResultRow(mModel.mCurrentPreset, mModel.mCurrentRow), 0);
    if (static_cast<std::size_t>(index) >= mModel.mResultRows.size())
        return {};
    return mModel.mResultRows[static_cast<std::size_t>(index)].id;
}

// Outside playlist mode, a hardware call steps and loads even while filters are being browsed;
// other calls then go to StepResultsInBrowse. In playlist mode whole songs are stepped only while
// browsing, for a call not from hardware, and with at least two songs.
void PresetBrowserController::SelectPrevious(bool fromHardware)
{
    if (PlaylistModeOn(*this))
    {
        PlaylistController& playlist = *mPlaylistController;
        if (!mBrowsingFilters || fromHardware || playlist.songs.size() < 2)
            playlist.SelectPreviousPreset();
        else
            playlist.StepSong(false);
        return;
    }
    if (!mBrowsingFilters || fromHardware)
        StepAndLoad(-1);
    else
        StepResultsInBrowse(-1);
}

// Mirrors SelectPrevious. The conditions of the two have to stay alike, or a step forward and one
// back could move by different units.
void PresetBrowserController::SelectNext(bool fromHardware)
{
    if (PlaylistModeOn(*this))
    {
        PlaylistController& playlist = *mPlaylistController;
        if (!mBrowsingFilters || fromHardware || playlist.songs.size() < 2)
            playlist.SelectNextPreset();
        else
            playlist.StepSong(true);
        return;
    }
    if (!mBrowsingFilters || fromHardware)
        StepAndLoad(1);
    else
        StepResultsInBrowse(1);
}

// Setting the mode already in force does nothing. Entering mode 3 keeps the filters, and so does
// going from 3 to 0, whatever resetFilters says; the other non-zero modes reset them. From 1 to 0
// with resetFilters, ResetFilters(true) takes the place of the separate refresh.
void PresetBrowserController::SetResultListMode(std::int32_t mode, bool resetFilters)
{
    const std::int32_t previous = mModel.mResultsMode;
    if (mode == previous)
        return;
    mModel.mResultsMode = mode;
    if (mode != 0)
    {
        if (mode != 3)
            ResetFilters(false);
        if (mBrowserView != nullptr)
            mBrowserView->ScrollResultsToTop();
        RefreshResults(true, true);
    }
    else if (resetFilters && previous != 3)
        ResetFilters(true);
    else
        RefreshResults(true, true);

    // The hardware is told only when mode 1 is entered or left: going from 1 to 2 sends false,
    // going from 0 to 2 sends nothing.
    if (mPresetManager != nullptr)
        if (IOutputHWManager* hardware = mPresetManager->GetOutputHWManager();
            hardware != nullptr && (mode == 1 || previous == 1))
            hardware->SetLikedMode(mode == 1);

    // The new mode may have made the browse node's selected item unavailable. Where the controller
    // lists the items it is asked about the item; otherwise the index is checked against the
    // children. A selection that still holds is clicked again, any other is moved.
    if (Subvisitable* node = mCurrentNode)
    {
        bool valid = false;
        if (node->mListsControllerItems && node->mController != nullptr)
            valid = node->mSelectedIndex >= 0 &&
                    node->mController->IsItemAvailable(
                        node->mController->GetItemAt(node->mSelectedIndex), false);
        else
            valid = node->mSelectedIndex >= 0 &&
                    static_cast<std::size_t>(node->mSelectedIndex) < node->mChildren.size();
        if (valid)
            ClickItemButton(node);
        else
            MoveBrowseSelection(-1, 2, true);
    }
    HWShowBrowseDisplay(GetBrowseDisplay());
    // The current preset's row is selected again in the new list.
    SelectCurrentPresetRow();
}

// The result tells the caller whether the key was used up; outside playlist mode no key is.
bool PresetBrowserController::HandlePlaylistKey(std::int32_t keyCode)
{
    if (!PlaylistModeOn(*this))
        return false;
    if (keyCode == kCursorDownKey)
    {
        mPlaylistController->SelectNextPreset();
        return true;
    }
    if (keyCode == kCursorUpKey)
    {
        mPlaylistController->SelectPreviousPreset();
        return true;
    }
    return false;
}

bool PresetBrowserController::OpenPlaylistAt(std::int32_t index)
{
    if (mPlaylistController == nullptr || index < 0)
        return false;
    const std::vector<PlaylistRow>& playlists = mPlaylistController->playlists;
    if (static_cast<std::size_t>(index) >= playlists.size())
        return false;
    // Copied: the rows may be read again meanwhile.
    const std::string name = playlists[static_cast<std::size_t>(index)].name;
    mPlaylistController->SetCurrentPlaylist(name);
    // A start song is an index into the songs of one playlist, so it is dropped once another
    // playlist has been set.
    mPlaylistController->startSong = -1;
    return true;
}

bool PresetBrowserController::IsPlaylistEntryAvailable(std::int32_t index) const
{
    if (mPlaylistController == nullptr || mPlaylistController->entries.empty())
        return false;
    return mPlaylistController->HasPresetAtPosition(index);
}

// The index counts the songs of the current playlist and is kept in startSong. One out of range
// changes nothing and returns false.
bool PresetBrowserController::SetPendingPlaylistIndex(std::int32_t index)
{
    if (mPlaylistController == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= mPlaylistController->songs.size())
        return false;
    mPlaylistController->startSong = index;
    return true;
}

bool PresetBrowserController::IsPresetAvailable(const PresetDataId& /*identity*/) const
{
    return true;
}

void PresetBrowserController::RefreshHardwareDisplay()
{
    if (mPresetManager != nullptr)
        if (IOutputHWManager* hardware = mPresetManager->GetOutputHWManager())
            hardware->RefreshFilters();
}

void PresetBrowserController::SelectPlaylist(std::int32_t playlist)
{
    // An index out of range is ignored, since the false result is dropped.
    OpenPlaylistAt(playlist);
}

void PresetBrowserController::SelectSong(std::int32_t song)
{
    SetPendingPlaylistIndex(song);
}

void PresetBrowserController::SelectProgram(std::int32_t program)
{
    if (PlaylistModeOn(*this))
        mPlaylistController->SelectPresetByPosition(program);
}

// Reads the preset manager and not the model, so this is the preset in use, while
// GetSelectedPresetId already follows steps that have not been loaded.
PresetDataId PresetBrowserController::GetCurrentPresetId() const
{
    if (mPresetManager == nullptr || mPresetManager->GetCurrentPreset() == nullptr)
        return {};
    return mPresetManager->GetCurrentPreset()->id;
}

std::string
PresetBrowserController::GetInstrumentBaseNameOfPreset(const PresetDataId& identity) const
{
    return GetInstrumentBaseNameOfId(identity.instrumentId);
}

std::string PresetBrowserController::GetInstrumentBaseNameOfId(std::int32_t instrumentId) const
{
    // The cast below would turn -1 into 4294967295, so negative ids are answered here.
    if (instrumentId < 0)
        return {};
    return GetInstrumentBaseName(static_cast<std::uint32_t>(instrumentId));
}

// Derives the path a preset with this identity has below the presets root; the file need not
// exist, which CopyPresetToPack relies on for its new copy. A negative instrument id or an
// identity without a path gives an empty text.
std::string PresetBrowserController::GetPresetFileOfId(const PresetDataId& identity) const
{
    if (identity.instrumentId < 0)
        return {};
    std::string folder = mModel.mPresetsRoot.generic_string() + "/" +
                         GetInstrumentName(static_cast<std::uint32_t>(identity.instrumentId), true);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::filesystem::path path =
        identity.GetPresetPath(std::filesystem::path(folder), identity.isFactory);
    if (path.empty())
        return {};
    std::error_code error;
    // The weak form resolves the part of the path that exists and keeps the rest, where canonical
    // would fail on a missing file. If even that fails, the path is returned unresolved.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return (error ? path : canonical).generic_string();
}

bool PresetBrowserController::IsToolbarPopupShown() const
{
    return mToolbar != nullptr && mToolbar->IsPopupShown();
}

void PresetBrowserController::ShowInfoMessage(const std::string& text)
{
    if (mBrowserView != nullptr)
        mBrowserView->ShowInfoLine(text, mInfoHighlight);
    // Kept even when there is no view to show it.
    mInfoText = text;
}

void PresetBrowserController::SetInfoState(std::int32_t state)
{
    if (mBrowserView != nullptr)
        mBrowserView->SetInfoState(state);
    mInfoState = state;
}

void PresetBrowserController::RefreshInfoPanel()
{
    if (mBrowserView != nullptr)
        mBrowserView->RepaintInfoPanel();
}

void PresetBrowserController::RefreshViewPanel()
{
    if (mBrowserView != nullptr)
        mBrowserView->RepaintViewPanel();
}

void PresetBrowserController::ApplyResultListPreferences()
{
    if (mPresetManager == nullptr || mBrowserView == nullptr)
        return;
    // Tells a missing preference from a bad one: a missing one gives nullopt, while a text that is
    // not a number, or not a finite one, gives 0.
    const auto read = [this](const char* name) -> std::optional<float>
    {
        std::string value;
        if (!mPresetManager->GetPreferenceValue(name, value, 0))
            return std::nullopt;
        try
        {
            const float number = std::stof(value);
            return std::isfinite(number) ? std::optional<float>(number)
                                         : std::optional<float>(0.0f);
        }
        catch (const std::exception&)
        {
            CLog::Log("gui", LogLevel::Warning, "Preference ", name, " is not a number: '", value,
                      "'");
            return 0.0f;
        }
    };
    // The range is checked before the cast because converting a float that does not fit an
    // unsigned integer is undefined. 2.7 becomes 2; negative and oversized values become 0. A
    // missing preference leaves the view's column as it is.
    if (const auto type = read("Pref_presetbrowserresultlist_column2_type"))
        mBrowserView->SetSecondColumnType(
            *type > 0.0f && *type < 4294967295.0f ? static_cast<std::uint32_t>(*type) : 0u);
    if (const auto liked = read("Pref_presetbrowserresultlist_favorites"))
        mBrowserView->SetLikedToggle(*liked > 0.0f);
    // Unlike the liked toggle, this one is also set when the preference is missing, and is then
    // on. A text that is not a number reads as 0 and turns it off.
    const auto featured = read("Pref_presetbrowserresultlist_featured");
    mBrowserView->SetFeaturedToggle(!featured || *featured > 0.0f);
}

// Only stores the text; the result list is not refreshed here. An empty text clears the search
// without logging a usage event.
void PresetBrowserController::SetSearchText(const std::string& text)
{
    mModel.mSearchText = text;
    if (!text.empty() && mPresetManager != nullptr)
        mPresetManager->LogUsageEvent("Filter", "Search", nlohmann::json(text), 1);
}
} // namespace Kestavo::JuceKestavoLib
