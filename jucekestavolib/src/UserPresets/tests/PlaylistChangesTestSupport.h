#pragma once

// What the tests of the playlist changes read back after each operation: the three things the
// controller keeps in step, the catalogue's rows, the playlist's JSON file and its folder.

#include "PlaylistControllerTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Kestavo::TestSupport
{
class PlaylistChangesTest : public PlaylistControllerTest
{
protected:
    std::filesystem::path Folder(const std::string& playlist) const
    {
        return mCatalogue.PresetsRoot() / kInstrument / "Playlists" / playlist;
    }

    std::filesystem::path JsonPath(const std::string& playlist) const
    {
        return Folder(playlist) / (playlist + ".json");
    }

    static std::string Bytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    nlohmann::json Json(const std::string& playlist) const
    {
        return nlohmann::json::parse(Bytes(JsonPath(playlist)));
    }

    /** "song: preset preset ..." per song of the JSON file, in file order. */
    std::vector<std::string> JsonSongs(const std::string& playlist) const
    {
        std::vector<std::string> lines;
        const nlohmann::json file = Json(playlist);
        for (const nlohmann::json& song : file.at("songs"))
        {
            std::string line = song.at("name").get<std::string>() + " " +
                               std::to_string(song.at("idx").get<int>()) + ":";
            for (const nlohmann::json& preset : song.at("presets"))
                line += " " + preset.at("name").get<std::string>();
            lines.push_back(line);
        }
        return lines;
    }

    /** "name idx" of this instrument's Playlists_V2 rows, by idx then name. */
    std::vector<std::string> PlaylistRows()
    {
        return Joined(mCatalogue.Query("SELECT name, idx FROM Playlists_V2 WHERE instrument_key "
                                       "= 12 ORDER BY idx, name"));
    }

    /** "song idx:" then the preset names of its Playlist_Presets rows by their idx. */
    std::vector<std::string> SongRows(const std::string& playlist)
    {
        std::vector<std::string> lines;
        const CatalogueFixture::Rows songs = mCatalogue.Query(
            "SELECT s.name, s.idx, s.key_id FROM Playlist_Songs s JOIN Playlists_V2 p ON "
            "s.playlist_key = p.key_id WHERE p.name = '" +
            Quoted(playlist) + "' ORDER BY s.idx, s.name");
        for (const CatalogueFixture::Row& song : songs)
        {
            std::string line = song[0] + " " + song[1] + ":";
            for (const CatalogueFixture::Row& preset : mCatalogue.Query(
                     "SELECT i.name FROM Playlist_Presets pp JOIN Preset_Id i ON i.key_id = "
                     "pp.preset_key WHERE pp.song_key = " +
                     song[2] + " ORDER BY pp.idx"))
                line += " " + preset[0];
            lines.push_back(line);
        }
        return lines;
    }

    /** The paths below the playlist's folder, relative, sorted; uuids read "U". */
    std::vector<std::string> Listing(const std::string& playlist) const
    {
        std::vector<std::string> paths;
        std::error_code code;
        for (auto it = std::filesystem::recursive_directory_iterator(Folder(playlist), code);
             it != std::filesystem::recursive_directory_iterator(); ++it)
        {
            std::string relative = it->path().lexically_relative(Folder(playlist)).generic_string();
            std::string masked;
            std::istringstream parts(relative);
            for (std::string part; std::getline(parts, part, '/');)
                masked += (masked.empty() ? "" : "/") + (IsUuid(part) ? std::string("U") : part);
            paths.push_back(masked);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static bool IsUuid(const std::string& text)
    {
        if (text.size() != 19)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const bool dash = i == 4 || i == 9 || i == 14;
            const char c = text[i];
            if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return false;
        }
        return true;
    }

    static std::string Quoted(const std::string& text)
    {
        std::string out;
        for (const char c : text)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }

    static std::vector<std::string> Joined(const CatalogueFixture::Rows& rows)
    {
        std::vector<std::string> lines;
        for (const CatalogueFixture::Row& row : rows)
        {
            std::string line;
            for (const std::string& column : row)
                line += (line.empty() ? "" : " ") + column;
            lines.push_back(line);
        }
        return lines;
    }

    /** "H name" for a header, "P name" for a preset entry. */
    static std::vector<std::string> Lines(const std::vector<JuceKestavoLib::PlaylistEntry>& list)
    {
        std::vector<std::string> lines;
        for (const JuceKestavoLib::PlaylistEntry& entry : list)
            lines.push_back(entry.isSongHeader ? "H " + entry.song.name : "P " + entry.preset.name);
        return lines;
    }

    /** The controller with `playlist` current and its entries read. */
    JuceKestavoLib::PlaylistController& WithCurrent(const std::string& playlist)
    {
        JuceKestavoLib::PlaylistController& controller = Controller();
        controller.SetCurrentPlaylist(playlist);
        return controller;
    }

    /** Presets to add, by the paths of new source files. */
    std::vector<JuceKestavoLib::PlaylistPresetToAdd> ToAdd(const std::vector<std::string>& names)
    {
        std::vector<JuceKestavoLib::PlaylistPresetToAdd> presets;
        for (const std::string& name : names)
            presets.push_back({{}, std::filesystem::path(Source(name))});
        return presets;
    }

    /** Sets the file's last-write time an hour back, so a rewrite shows. */
    static void Age(const std::filesystem::path& path)
    {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                   std::chrono::hours(1));
    }
};
} // namespace Kestavo::TestSupport
