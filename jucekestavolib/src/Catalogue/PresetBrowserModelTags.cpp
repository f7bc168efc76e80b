// The catalogue's mirror of the tag and playlist files: tags and their presets, playlists of an
// instrument, their songs and preset entries.
#include "Catalogue/BuiltinTags.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/SqlRowCallbacks.h"

#include <algorithm>
#include <chrono>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The current time in whole seconds since 1970, as the playlists' `last_change` holds it. */
std::string CurrentTimeText()
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
}

// Takes the columns by position, so the query must select name, display name and colour in that
// order. NULL becomes empty text.
int ReadTagRow(void* tags, int columnCount, char** texts, char** /*names*/)
{
    if (tags == nullptr || columnCount < 3)
        return 0;
    const auto text = [texts](int column) { return texts[column] != nullptr ? texts[column] : ""; };
    static_cast<std::vector<CatalogueTag>*>(tags)->push_back({text(0), text(1), text(2)});
    return 0;
}

// Inserting into a set merges the names of several queries: a tag found by two chunks of
// GetTagsOfPresets appears once.
int ReadNameIntoSetRow(void* names, int columnCount, char** texts, char** /*names*/)
{
    if (names != nullptr && columnCount >= 1 && texts[0] != nullptr)
        static_cast<std::set<std::string>*>(names)->insert(texts[0]);
    return 0;
}

/** "FROM Tags_V2 ... WHERE pi.file_path" of the tags of presets given by path. */
constexpr const char* kTagsOfPresetsJoin =
    " FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id INNER JOIN Preset_Id pi "
    "ON pi.key_id = pt.preset_key WHERE pi.file_path";
} // namespace

// The order comes from the idx column and not from the names.
std::vector<CatalogueTag> PresetBrowserModel::GetTags(bool shownInMenuOnly)
{
    std::vector<CatalogueTag> tags;
    tags.reserve(kBuiltinTags.size());
    SqlQuery query("SELECT name, display_name, color FROM Tags_V2 ");
    if (shownInMenuOnly)
        query.Append("WHERE show_in_menu = 1 ");
    mCatalogue.execute(query.Append("ORDER BY idx"), &ReadTagRow, &tags);
    return tags;
}

// Deletes the tags that are not built in. The list cannot be cut into chunks as in
// GetTagsOfPresets: with NOT IN, each chunk would delete the tags named in the others. All the
// built-in names must therefore fit within the bound-variable limit of one statement.
void PresetBrowserModel::DeleteUnknownTags()
{
    std::vector<std::string_view> names;
    for (const BuiltinTag& tag : kBuiltinTags)
        names.push_back(tag.name);
    mCatalogue.execute(
        SqlQuery("DELETE FROM Tags_V2 WHERE name NOT IN (").BindList(names).Append(")"));
}

std::vector<std::string> PresetBrowserModel::GetPresetTagNames(const std::string& path)
{
    std::vector<std::string> names;
    // The path is put in the same absolute form that the preset rows are stored with; a raw path
    // could miss its row.
    mCatalogue.execute(SqlQuery("SELECT t.name")
                           .Append(kTagsOfPresetsJoin)
                           .Append(" = ")
                           .Bind(GetNormalizedPathKey(path, PathKeyForm::Absolute)),
                       &SqlFirstColumnListCallback, &names);
    return names;
}

// Gives the union of the tags: a name is included when at least one of the presets has it. No
// paths means no query and an empty set.
std::set<std::string> PresetBrowserModel::GetTagsOfPresets(const std::vector<std::string>& paths)
{
    std::set<std::string> names;
    std::vector<std::string> keys;
    keys.reserve(paths.size());
    for (const std::string& path : paths)
        keys.push_back(GetNormalizedPathKey(path, PathKeyForm::Absolute));
    // The paths are the only bound values, so nothing is held back from the limit.
    const std::size_t chunk = GetListChunkSize(0);
    for (std::size_t first = 0; first < keys.size(); first += chunk)
    {
        const std::size_t end = std::min(keys.size(), first + chunk);
        mCatalogue.execute(
            SqlQuery("SELECT DISTINCT t.name")
                .Append(kTagsOfPresetsJoin)
                .Append(" IN (")
                .BindList(std::vector<std::string>(keys.begin() + first, keys.begin() + end))
                .Append(")"),
            &ReadNameIntoSetRow, &names);
    }
    return names;
}

std::string PresetBrowserModel::GetTagKey(const std::string& name)
{
    if (name.empty())
        return {};
    return mCatalogue.executeText(SqlQuery("SELECT key_id FROM Tags_V2 WHERE name = ").Bind(name));
}

// The way back from the text shown to the user to the name that GetTagKey expects.
std::string PresetBrowserModel::GetTagName(const std::string& displayName)
{
    if (displayName.empty())
        return {};
    return mCatalogue.executeText(
        SqlQuery("SELECT name FROM Tags_V2 WHERE display_name = ").Bind(displayName));
}

// A plain INSERT, so a tag that conflicts with a stored one makes the statement fail and leaves
// the stored one as it is. Changes to a known tag go through UpdateTag.
void PresetBrowserModel::InsertTag(const std::string& name, const std::string& displayName,
                                   std::int32_t idx, bool showInMenu, const std::string& colour)
{
    mCatalogue.execute(SqlQuery("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, "
                                "color) VALUES (")
                           .Bind(name)
                           .Append(", ")
                           .Bind(displayName)
                           .Append(", ")
                           .Bind(idx)
                           .Append(", ")
                           .AppendInteger(showInMenu ? 1 : 0)
                           .Append(", ")
                           .Bind(colour)
                           .Append(")"));
}

// Writes all five columns, so the caller must pass the present value of those that are to stay.
// The key does not change, which keeps the links in Preset_Tags_V2 valid even when the name does.
void PresetBrowserModel::UpdateTag(const std::string& tagKey, const std::string& name,
                                   const std::string& displayName, std::int32_t idx,
                                   bool showInMenu, const std::string& colour)
{
    const std::optional<std::int64_t> key = ParseKeyText(tagKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("UPDATE Tags_V2 SET name = ")
                           .Bind(name)
                           .Append(", display_name = ")
                           .Bind(displayName)
                           .Append(", idx = ")
                           .Bind(idx)
                           .Append(", show_in_menu = ")
                           .AppendInteger(showInMenu ? 1 : 0)
                           .Append(", color = ")
                           .Bind(colour)
                           .Append(" WHERE key_id = ")
                           .Bind(*key));
}

// Changes the one flag without needing the other values of the tag, which UpdateTag would
// overwrite.
void PresetBrowserModel::SetTagShownInMenu(const std::string& tagKey, bool showInMenu)
{
    const std::optional<std::int64_t> key = ParseKeyText(tagKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("UPDATE Tags_V2 SET show_in_menu = ")
                           .AppendInteger(showInMenu ? 1 : 0)
                           .Append(" WHERE key_id = ")
                           .Bind(*key));
}

std::vector<std::string> PresetBrowserModel::GetPlaylistNames(const std::string& instrumentKey)
{
    std::vector<std::string> names;
    const std::optional<std::int64_t> instrument = ParseKeyText(instrumentKey);
    // Without a usable instrument key the list is empty, the same answer as for an instrument
    // without playlists.
    if (!instrument)
        return names;
    mCatalogue.execute(SqlQuery("SELECT name FROM Playlists_V2 WHERE instrument_key = ")
                           .Bind(*instrument)
                           .Append(" ORDER BY idx"),
                       &SqlFirstColumnListCallback, &names);
    return names;
}

void PresetBrowserModel::InsertPlaylist(const std::string& name, const std::string& instrumentKey,
                                        std::int32_t idx)
{
    const std::optional<std::int64_t> instrument = ParseKeyText(instrumentKey);
    if (!instrument)
        return;
    // With OR IGNORE, a playlist that conflicts with a stored one is left alone, its position and
    // time of last change included.
    mCatalogue.execute(SqlQuery("INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, "
                                "last_change) VALUES (")
                           .Bind(name)
                           .Append(", ")
                           .Bind(*instrument)
                           .Append(", ")
                           .Bind(idx)
                           .Append(", ")
                           .Bind(CurrentTimeText())
                           .Append(")"));
}

// Matches by name alone: playlists with this name under several instruments all get the new time.
void PresetBrowserModel::TouchPlaylist(const std::string& name)
{
    mCatalogue.execute(SqlQuery("UPDATE Playlists_V2 SET last_change = ")
                           .Bind(CurrentTimeText())
                           .Append(" WHERE name = ")
                           .Bind(name));
}

// A playlist is identified by name and instrument together, since two instruments may use the same
// name. Empty text means that there is none.
std::string PresetBrowserModel::GetPlaylistKey(const std::string& name,
                                               const std::string& instrumentKey)
{
    const std::optional<std::int64_t> instrument = ParseKeyText(instrumentKey);
    if (!instrument)
        return {};
    return mCatalogue.executeText(SqlQuery("SELECT key_id FROM Playlists_V2 WHERE name = ")
                                      .Bind(name)
                                      .Append(" AND instrument_key = ")
                                      .Bind(*instrument));
}

// Removes the playlist with its songs and preset entries. The presets' own rows in Preset_Id are
// not touched; those go through DeletePresetRows.
void PresetBrowserModel::DeletePlaylist(const std::string& playlistKey)
{
    const std::optional<std::int64_t> key = ParseKeyText(playlistKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("DELETE FROM Playlists_V2 WHERE key_id = ").Bind(*key));
    mCatalogue.execute(SqlQuery("DELETE FROM Playlist_Songs WHERE playlist_key = ").Bind(*key));
    DeletePlaylistPresets(playlistKey);
}

// Empties the playlist of presets but keeps the playlist itself and its songs, so the entries can
// be written anew under the same key.
void PresetBrowserModel::DeletePlaylistPresets(const std::string& playlistKey)
{
    const std::optional<std::int64_t> key = ParseKeyText(playlistKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("DELETE FROM Playlist_Presets WHERE playlist_key = ").Bind(*key));
}

void PresetBrowserModel::InsertPlaylistSong(const std::string& playlistKey, const std::string& name,
                                            std::int32_t idx)
{
    const std::optional<std::int64_t> key = ParseKeyText(playlistKey);
    if (!key)
        return;
    // A song that conflicts with a stored one keeps its old position; SetSongIndex is the way to
    // move it.
    mCatalogue.execute(
        SqlQuery("INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (")
            .Bind(*key)
            .Append(", ")
            .Bind(name)
            .Append(", ")
            .Bind(idx)
            .Append(")"));
}

// Moves only this song. The others are not shifted, so a reordering needs a call for each song
// whose position changes.
void PresetBrowserModel::SetSongIndex(const std::string& playlistKey, const std::string& name,
                                      std::int32_t idx)
{
    const std::optional<std::int64_t> key = ParseKeyText(playlistKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("UPDATE Playlist_Songs SET idx = ")
                           .Bind(idx)
                           .Append(" WHERE playlist_key = ")
                           .Bind(*key)
                           .Append(" AND name = ")
                           .Bind(name));
}

// The row is changed in place, so the song keeps its key and its position, and a key read earlier
// with GetPlaylistSongKey stays valid. The playlist key limits the change to one playlist, as
// others may hold a song of the same name.
void PresetBrowserModel::RenameSong(const std::string& playlistKey, const std::string& oldName,
                                    const std::string& newName)
{
    const std::optional<std::int64_t> key = ParseKeyText(playlistKey);
    if (!key)
        return;
    mCatalogue.execute(SqlQuery("UPDATE Playlist_Songs SET name = ")
                           .Bind(newName)
                           .Append(" WHERE name = ")
                           .Bind(oldName)
                           .Append("   AND playlist_key = ")
                           .Bind(*key));
}

std::string PresetBrowserModel::GetPlaylistSongKey(const std::string& playlistKey,
                                                   const std::string& name)
{
    const std::optional<std::int64_t> key = ParseKeyText(playlistKey);
    // An empty name or an unusable key gives empty text, the same answer as for a song that is not
    // there.
    if (name.empty() || !key)
        return {};
    return mCatalogue.executeText(
        SqlQuery("SELECT key_id FROM Playlist_Songs WHERE playlist_key = ")
            .Bind(*key)
            .Append(" AND name = ")
            .Bind(name));
}

// Starts from the playlist's name and not its key, so one join does the work of GetPlaylistKey
// followed by GetPlaylistSongKey. A song of the same name in another playlist or under another
// instrument does not count.
bool PresetBrowserModel::SongExists(const std::string& playlistName,
                                    const std::string& instrumentKey, const std::string& songName)
{
    const std::optional<std::int64_t> instrument = ParseKeyText(instrumentKey);
    if (!instrument)
        return false;
    // The key is read only to see whether there is one: any text at all means that the song
    // exists.
    return !mCatalogue
                .executeText(
                    SqlQuery("SELECT ps.key_id FROM Playlist_Songs ps INNER JOIN "
                             "Playlists_V2 p ON p.key_id = ps.playlist_key WHERE p.name = ")
                        .Bind(playlistName)
                        .Append("  AND p.instrument_key = ")
                        .Bind(*instrument)
                        .Append("  AND ps.name = ")
                        .Bind(songName))
                .empty();
}
} // namespace Kestavo::JuceKestavoLib
