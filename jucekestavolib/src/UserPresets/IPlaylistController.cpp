/*
 * Reads playlists, songs and presets from the catalogue and keeps the current playlist as a flat
 * list of entries for the views. Queries go through model.mCatalogue, whose row callbacks append
 * records to a vector handed over as an untyped pointer. LoadPlaylistRows fills the list that
 * GetPlaylist and RefreshIfCurrentListed consult, so it has to run before them. SetCurrentPlaylist
 * and PlaylistModified lead to Rebuild, which refills songs and entries, tells the views and finds
 * the current entry again by uuid. The playlists menu is refreshed later, through closures posted
 * to the message loop.
 */
#include "UserPresets/IPlaylistController.h"

#include "CLog.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetDataId.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/IPlaylistsMenu.h"
#include "Vocabulary/ProductTable.h"

#include "Json/PlaylistFile.h"
#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <exception>
#include <juce_events/juce_events.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A column's leading decimal number as atoi reads it: leading blanks and a sign, then digits;
    0 for NULL, a text without digits or a value outside 32 bits. */
std::int32_t ReadDecimal(const char* text)
{
    if (text == nullptr)
        return 0;
    std::string_view view(text);
    // from_chars accepts neither blanks nor a plus sign, so both are stripped first. The cast
    // matters because isspace is undefined for negative char values.
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())) != 0)
        view.remove_prefix(1);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    (void)end;
    // Trailing text is no error: "12abc" gives 12. "abc" and "99999999999" both report an error
    // and give 0.
    return error == std::errc() ? value : 0;
}

std::string ReadText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

struct SongRows
{
    std::vector<PlaylistSongRecord> songs;
};

// The column order is that of the SELECT in LoadSongs, and data must point to a SongRows. A row
// with too few columns is passed over and still answers 0.
int ReadSongRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (columnCount < 3)
        return 0;
    PlaylistSongRecord song;
    song.position = ReadDecimal(texts[0]);
    song.name = ReadText(texts[1]);
    song.key = ReadDecimal(texts[2]);
    static_cast<SongRows*>(data)->songs.push_back(std::move(song));
    return 0;
}

// The indexes follow the fourteen columns selected in LoadSongPresets, and any other query given
// to QueryPresets must use the same order. As every column arrives as text, a swapped pair would
// go unnoticed and land in the wrong fields. The available flag is not a column; QueryPresets sets
// it afterwards.
int ReadPresetRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (columnCount < 14)
        return 0;
    PlaylistPresetRecord preset;
    preset.position = ReadDecimal(texts[0]);
    preset.name = ReadText(texts[1]);
    preset.filePath = ReadText(texts[2]);
    preset.typeName = ReadText(texts[3]);
    preset.subtypeName = ReadText(texts[4]);
    preset.instrumentKey = ReadDecimal(texts[5]);
    preset.songPosition = ReadDecimal(texts[6]);
    preset.songName = ReadText(texts[7]);
    preset.uuid = ReadText(texts[8]);
    preset.instrumentKeyPart1 = ReadDecimal(texts[9]);
    preset.instrumentKeyPart2 = ReadDecimal(texts[10]);
    preset.instrumentVersion = ReadText(texts[11]);
    preset.instrumentVersionPart1 = ReadText(texts[12]);
    preset.instrumentVersionPart2 = ReadText(texts[13]);
    static_cast<std::vector<PlaylistPresetRecord>*>(data)->push_back(std::move(preset));
    return 0;
}

int ReadPlaylistRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (columnCount < 2)
        return 0;
    static_cast<std::vector<PlaylistRow>*>(data)->push_back(
        {ReadText(texts[0]), ReadDecimal(texts[1])});
    return 0;
}
} // namespace

std::string GetPresetLabel(bool plural)
{
    return plural ? "Presets" : "Preset";
}

// Reads nothing from the catalogue: playlists stays empty until LoadPlaylistRows or
// ReloadPlaylists runs.
IPlaylistController::IPlaylistController(PresetBrowserModel& model_, IPresetManager* presetManager_,
                                         IPlaylistBrowser* browser_, bool localPlaylists_)
    : model(model_)
    , presetManager(presetManager_)
    , browser(browser_)
    , instrumentKey(std::to_string(ProductTable::kThisInstrumentId))
    , instrumentName(GetInstrumentName(ProductTable::kThisInstrumentId, true))
    , localPlaylists(localPlaylists_)
{
}

IPlaylistController::~IPlaylistController()
{
    *mAlive = false;
}

std::string IPlaylistController::GetPlaylistLabel(bool plural) const
{
    return plural ? "Playlists" : "Playlist";
}

// The singular form is also the stem of the names MakeNewSongName builds, so an override changes
// those too.
std::string IPlaylistController::GetSongLabel(bool plural) const
{
    return plural ? "Songs" : "Song";
}

std::string IPlaylistController::GetPlaylistFileExtension() const
{
    return kPlaylistExtension;
}

// Songs are collected completely before any preset is queried, so no query starts inside another
// one's row callback. The answer covers the song query only; the preset queries do not affect it.
bool IPlaylistController::LoadSongs(const std::string& playlist,
                                    std::vector<PlaylistSongRecord>& out)
{
    SongRows rows;
    const int result = model.mCatalogue.execute(
        SqlQuery("SELECT s.idx, s.name, s.key_id FROM Playlist_Songs s JOIN Playlists_V2 p ON "
                 "s.playlist_key = p.key_id WHERE p.name = ")
            .Bind(playlist)
            .Append(" AND p.instrument_key = ")
            .Bind(ReadDecimal(instrumentKey.c_str()))
            .Append(" ORDER BY s.idx ASC"),
        &ReadSongRow, &rows);
    for (PlaylistSongRecord& song : rows.songs)
    {
        // Has to come before the move below, since it fills the song's own preset list and reads
        // its key.
        LoadSongPresets(song.presets, playlist, song.key);
        out.push_back(std::move(song));
    }
    return result == 0;
}

void IPlaylistController::LoadSongPresets(std::vector<PlaylistPresetRecord>& out,
                                          const std::string& playlist, int songKey)
{
    SqlQuery query("SELECT pp.idx, p.name, p.file_path, t.name, st.name, p.instrument_key, "
                   "s.idx, s.name, pp.uuid, p.instrument_key_part1, p.instrument_key_part2, "
                   "p.instrument_version, p.instrument_version_part1, "
                   "p.instrument_version_part2 FROM Preset_Id p "
                   "JOIN Playlist_Presets pp ON pp.preset_key = p.key_id "
                   "JOIN Playlists_V2 pl ON pp.playlist_key = pl.key_id "
                   "JOIN Playlist_Songs s ON pp.song_key = s.key_id "
                   "JOIN Types_V2 t ON p.type_v2 = t.key_id "
                   "JOIN Subtypes_V2 st ON p.subtype_v2 = st.key_id WHERE pl.name = ");
    // The name is matched together with the instrument key, so a playlist of the same name under
    // another instrument contributes nothing.
    query.Bind(playlist)
        .Append(" AND pl.instrument_key = ")
        .Bind(ReadDecimal(instrumentKey.c_str()))
        .Append(" AND s.key_id = ")
        .Bind(songKey)
        .Append(" ORDER BY pp.idx");
    QueryPresets(out, query);
}

// Rows are gathered first and the browser is asked about availability once the query is over.
// Results are appended, so whatever out already holds stays in front.
void IPlaylistController::QueryPresets(std::vector<PlaylistPresetRecord>& out, const SqlQuery& sql)
{
    std::vector<PlaylistPresetRecord> rows;
    model.mCatalogue.execute(sql, &ReadPresetRow, &rows);
    for (PlaylistPresetRecord& preset : rows)
    {
        PresetDataId identity;
        identity.instrumentId = preset.instrumentKey;
        identity.instrumentPart1 = preset.instrumentKeyPart1;
        identity.instrumentPart2 = preset.instrumentKeyPart2;
        identity.instrumentVersion = preset.instrumentVersion;
        identity.instrumentVersionPart1 = preset.instrumentVersionPart1;
        identity.instrumentVersionPart2 = preset.instrumentVersionPart2;
        preset.available = browser->IsPresetAvailable(identity);
        out.push_back(std::move(preset));
    }
}

std::string IPlaylistController::GetCurrentPlaylistInfo()
{
    if (currentPlaylist.empty())
        return {};
    // The song count comes from the playlist's file, while the change time below comes from the
    // catalogue.
    PlaylistFile file(currentPlaylist, instrumentName, browser);
    const std::size_t count = file.GetData().songs.size();
    // One song gives "1 Song"; zero and two give "0 Songs" and "2 Songs".
    std::string text = std::to_string(count) + " " + GetSongLabel(count != 1);
    // The date is appended only after every step has succeeded. An empty or non-numeric stamp
    // makes stoull throw, and the caller then still gets the plain count, such as "3 Songs".
    try
    {
        const std::string stamp = model.mCatalogue.executeText(
            SqlQuery("SELECT last_change FROM Playlists_V2 WHERE name = ")
                .Bind(currentPlaylist)
                .Append(" AND instrument_key = ")
                .Bind(ReadDecimal(instrumentKey.c_str())));
        const auto seconds = static_cast<std::time_t>(std::stoull(stamp));
        std::tm local{};
        // A null result means the time cannot be expressed as a calendar date; throwing sends it
        // down the same path as an unreadable stamp.
        if (localtime_r(&seconds, &local) == nullptr)
            throw std::out_of_range("localtime");
        char formatted[64] = {};
        std::strftime(formatted, sizeof(formatted), "%d/%m/%Y - %H:%M", &local);
        text += " - Last updated on " + std::string(formatted);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the right "
                  "time ",
                  error.what());
    }
    return text;
}

void IPlaylistController::PlaylistModified(const std::string& playlist)
{
    // Stamped before the rebuild, so a view that asks for the playlist info while being told of
    // the reload finds the new time.
    model.TouchPlaylist(playlist);
    if (playlist == currentPlaylist)
        Rebuild();
}

void IPlaylistController::ReloadPlaylists()
{
    LoadPlaylistRows();
    PostWhileAlive(
        [](IPlaylistController& controller)
        {
            // Tested when the closure runs, not when it is posted, because the menu can register
            // or go away in between.
            if (controller.playlistsMenu != nullptr)
                controller.playlistsMenu->RebuildItems(true);
        });
}

bool IPlaylistController::SetCurrentPlaylist(std::string_view name)
{
    // Naming the current playlist again still goes on while the menu has not shown it yet; in that
    // case the entries are rebuilt but the current index is kept.
    if (menuShowsCurrent && name == currentPlaylist)
        return false;
    if (name != currentPlaylist)
    {
        currentPlaylist = std::string(name);
        // The index refers to the old entries, so it is dropped together with them. currentUuid is
        // kept, and Rebuild looks for it in the new playlist.
        current = -1;
        songs.clear();
        entries.clear();
    }
    if (!currentPlaylist.empty())
        Rebuild();
    return PostWhileAlive(
        [](IPlaylistController& controller)
        {
            // Reads the playlist current at this moment, not the name passed in, so after two
            // quick changes both closures act on the later one.
            if (!controller.currentPlaylist.empty() && controller.playlistsMenu != nullptr)
            {
                controller.playlistsMenu->OpenPlaylistsView();
                controller.menuShowsCurrent = true;
            }
            if (controller.playlistsMenu != nullptr)
                controller.playlistsMenu->RebuildItems(false);
        });
}

void IPlaylistController::RemoveView(IView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

PlaylistRow IPlaylistController::GetPlaylist(int index) const
{
    // The index is a place in the loaded list, not the idx column: with three playlists 0 to 2 are
    // valid, whatever positions the rows carry.
    if (index < 0 || static_cast<std::size_t>(index) >= playlists.size())
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistController] Error : GetPlaylist() called with argument ", index,
                  " when there is only ", playlists.size(), " playlists.");
        return {};
    }
    return playlists[static_cast<std::size_t>(index)];
}

bool IPlaylistController::PlaylistExists(const std::string& name) const
{
    // Asks the catalogue rather than the loaded list, so it also sees a playlist added since the
    // last LoadPlaylistRows.
    return !model.GetPlaylistKey(name, instrumentKey).empty();
}

void IPlaylistController::LoadPlaylistRows()
{
    // Filled aside and moved in at the end, so the old list is replaced rather than added to; a
    // query without rows leaves it empty.
    std::vector<PlaylistRow> rows;
    model.mCatalogue.execute(SqlQuery("SELECT name, idx FROM Playlists_V2 WHERE instrument_key = ")
                                 .Bind(ReadDecimal(instrumentKey.c_str()))
                                 .Append(" ORDER BY idx"),
                             &ReadPlaylistRow, &rows);
    playlists = std::move(rows);
}

void IPlaylistController::BuildEntries(const std::string& playlist,
                                       std::vector<PlaylistSongRecord>& songsOut,
                                       std::vector<PlaylistEntry>& entriesOut)
{
    // LoadSongs appends, so without clearing, a second build would double the songs.
    songsOut.clear();
    entriesOut.clear();
    LoadSongs(playlist, songsOut);
    for (const PlaylistSongRecord& song : songsOut)
    {
        // Entries hold copies, not references into songsOut. Two songs with two presets and none
        // give header, preset, preset, header, so the second song's header is entry 3.
        PlaylistEntry header;
        header.isSongHeader = true;
        header.song = song;
        entriesOut.push_back(std::move(header));
        for (const PlaylistPresetRecord& preset : song.presets)
        {
            PlaylistEntry entry;
            entry.preset = preset;
            entriesOut.push_back(std::move(entry));
        }
    }
}

void IPlaylistController::Rebuild()
{
    if (busy)
        return;
    BuildEntries(currentPlaylist, songs, entries);
    // Walks a copy, so a view may call RemoveView from inside the call without breaking the loop.
    // A view removed during the round is still in the copy and must live until the round ends.
    for (IView* view : std::vector<IView*>(views))
        view->PlaylistReloaded();
    // Done after the views have reloaded, so an index they hear about refers to the list they now
    // show. The entry may have moved, which is why the uuid is used and not the old index.
    if (!currentUuid.empty())
        SelectEntryByUuid(currentUuid);
}

std::string IPlaylistController::MakeNewSongName() const
{
    const std::string key = std::to_string(GetInstrumentIdFromName(instrumentName));
    // Fills gaps: with "Song 1" and "Song 3" present the result is "Song 2". The loop ends at the
    // first name the catalogue does not have.
    for (int n = 1;; ++n)
    {
        std::string name = GetSongLabel(false) + " " + std::to_string(n);
        if (!model.SongExists(currentPlaylist, key, name))
            return name;
    }
}

void IPlaylistController::RefreshIfCurrentListed()
{
    if (currentPlaylist.empty())
        return;
    // Looks at the list as last loaded, so after a rename or deletion the rows must be read again
    // first. A current playlist that is no longer listed is neither stamped nor rebuilt.
    const bool listed =
        std::any_of(playlists.begin(), playlists.end(),
                    [this](const PlaylistRow& row) { return row.name == currentPlaylist; });
    if (listed)
        PlaylistModified(currentPlaylist);
}

bool IPlaylistController::PostWhileAlive(std::function<void(IPlaylistController&)> closure)
{
    // The closure holds the flag weakly and touches this only after finding it alive and true. The
    // answer says whether the closure was queued, not whether it ran.
    std::weak_ptr<bool> alive = mAlive;
    return juce::MessageManager::callAsync(
        [alive, this, closure = std::move(closure)]
        {
            const std::shared_ptr<bool> flag = alive.lock();
            if (flag && *flag)
                closure(*this);
        });
}
} // namespace Kestavo::JuceKestavoLib
