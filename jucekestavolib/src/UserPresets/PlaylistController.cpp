/*
 * Ties the shared playlist operations to the preset browser: a reload of the rows also rebuilds
 * the browser's playlist category, and selecting a playlist is logged before the base class does
 * it. The constructor refuses a null browser, so the methods use it unchecked, while the preset
 * manager may be null and is tested. A separate cleanup compares the catalogue's rows with the
 * folders on disk and drops rows whose folder is gone. The remaining methods answer from the rows
 * and entries already loaded.
 */
#include "UserPresets/PlaylistController.h"

#include "CLog.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Preset/IPresetManager.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/IPlaylistsMenu.h"
#include "Vocabulary/ProductTable.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// One catalogue row as text, a candidate until its folder has been looked for.
struct OrphanRow
{
    std::string key;
    std::string name;
    std::string instrumentKey;
};

int ReadOrphanRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    // Returning 0 skips just this row; in an SQLite callback a non-zero value would stop the
    // query.
    if (columnCount < 3)
        return 0;
    const auto text = [texts](int column)
    { return texts[column] != nullptr ? std::string(texts[column]) : std::string(); };
    static_cast<std::vector<OrphanRow>*>(data)->push_back({text(0), text(1), text(2)});
    return 0;
}

/** atoi's reading of a key column: its leading digits, 0 when it has none. */
std::uint32_t LeadingNumber(const std::string& text)
{
    // 64 bits let the overflow be seen: 4294967295 is kept, 4294967296 gives 0. "12ab" reads as
    // 12, and "-5" as 0.
    std::uint64_t value = 0;
    for (const char digit : text)
    {
        if (digit < '0' || digit > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<std::uint32_t>(value);
}
} // namespace

PlaylistController::PlaylistController(PresetBrowserModel& model_, IPresetManager* presetManager_,
                                       IPlaylistBrowser* browser_, bool localPlaylists_)
    : IPlaylistController(model_, presetManager_, browser_, localPlaylists_)
{
    if (browser_ == nullptr)
        throw std::runtime_error("Creating a PlaylistController without a "
                                 "PresetBrowserController is not allowed !");
}

void PlaylistController::ReloadPlaylists()
{
    // The base class goes first, since the test and the category below depend on the rows it
    // reloads.
    IPlaylistController::ReloadPlaylists();
    if (!playlists.empty())
        browser->BuildPlaylistCategory();
}

bool PlaylistController::SetCurrentPlaylist(std::string_view name)
{
    if (presetManager != nullptr)
        presetManager->LogUsageEvent("Playlist", "Set", std::string(name), 1);
    return IPlaylistController::SetCurrentPlaylist(name);
}

void PlaylistController::ForwardToBrowser(int, int, int)
{
    browser->RefreshHardwareDisplay();
}

void PlaylistController::RemoveOrphanPlaylistRows()
{
    // All rows are collected before the first is deleted, so the table is not changed while the
    // query still walks through it.
    std::vector<OrphanRow> rows;
    model.mCatalogue.execute(SqlQuery("SELECT key_id, name, instrument_key FROM Playlists_V2"),
                             &ReadOrphanRow, &rows);
    const std::filesystem::path root = browser->GetPresetsRoot();
    for (const OrphanRow& row : rows)
    {
        const std::string instrument = GetInstrumentName(LeadingNumber(row.instrumentKey), true);
        // A name that is no single path component names no folder of its own: such a row is
        // left alone rather than tested against some other folder.
        if (!IsSafePathComponent(instrument) || !IsSafePathComponent(row.name))
            continue;
        std::error_code error;
        const std::filesystem::path folder = root / std::filesystem::u8path(instrument) /
                                             "Playlists" / std::filesystem::u8path(row.name);
        // A plain file at that path gives no error and is no directory, so its rows are removed as
        // well.
        if (std::filesystem::is_directory(folder, error))
            continue;
        // Only a folder known to be missing removes rows, never one that could not be read.
        if (error && error != std::errc::no_such_file_or_directory)
            continue;
        CLog::Log(kPlaylistsCategory, LogLevel::Info,
                  "[PlaylistController::RemoveOrphanPlaylistRows] ",
                  "Removing the rows of the playlist ", row.name, " whose folder is gone");
        model.DeletePlaylist(row.key);
    }
}

void PlaylistController::LeavePlaylistMode()
{
    // Cleared before the post, so the flag is already down when the menu is rebuilt.
    menuShowsCurrent = false;
    PostWhileAlive(
        [](IPlaylistController& controller)
        {
            if (controller.playlistsMenu != nullptr)
                controller.playlistsMenu->RebuildItems(false);
        });
}

std::string PlaylistController::GetCurrentEntryPath() const
{
    // `current` can be negative or past the end of the list; both give an empty path, as a song
    // header does.
    if (current < 0 || static_cast<std::size_t>(current) >= entries.size())
        return {};
    const PlaylistEntry& entry = entries[static_cast<std::size_t>(current)];
    return entry.isSongHeader ? std::string() : entry.preset.filePath;
}

// Returns a copy, so it outlives a reload. An unknown name comes back with position -1, which
// callers can test for.
PlaylistRow PlaylistController::GetPlaylistRow(const std::string& name) const
{
    for (const PlaylistRow& row : playlists)
        if (row.name == name)
            return row;
    return {name, -1};
}

// The names keep the order of `playlists`, so an index here matches the one the menu is given.
std::vector<std::string> PlaylistController::GetPlaylistNames() const
{
    std::vector<std::string> names;
    names.reserve(playlists.size());
    for (const PlaylistRow& row : playlists)
        names.push_back(row.name);
    return names;
}
} // namespace Kestavo::JuceKestavoLib
