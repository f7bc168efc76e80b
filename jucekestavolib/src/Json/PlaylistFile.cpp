/*
 * Keeps three forms of one playlist in step: its JSON file, its folder of preset copies and its
 * catalogue rows. The constructor parses the file into mData and finds or makes the rows whose key
 * the later calls use. Save runs UpdateDatabase when asked, which first lets CheckPresets thin out
 * mData and then rewrites the preset rows, so the file written last holds the thinned list.
 * Rename, SetIndex and Delete change rows or folders at once and leave the file to a later Save or
 * remove it. Whatever builds or deletes a path first checks that names are single path components
 * and that copies lie inside the playlist folder.
 */
#include "Json/PlaylistFile.h"

#include "CException.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlQuery.h"
#include "Preset/PresetData.h"
#include "Preset/PresetVersions.h"
#include "Vocabulary/ProductTable.h"

#include "Json/PlaylistPaths.h"
#include <set>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The multi preset of the host product, whose parts are presets of other instruments. */
constexpr std::int32_t kPlaylistHostMultiId = 60;
constexpr const char* kUserPack = "User";

void LogMissingCopy(const std::string& fullPath)
{
    CLog::Log(kPlaylistsCategory, LogLevel::Error,
              "[PlaylistFile::CheckPresets] Couldn't find preset key or file : ", fullPath);
}

// Overwrites isFactory and pack, so a caller that wants to keep the factory origin must record it
// before this call.
void MakePlaylistCopyIdentity(PresetDataId& identity)
{
    identity.isFactory = false;
    identity.pack = kUserPack;
    identity.playlistPreset = 1;
}
} // namespace

PlaylistFile::PlaylistFile(const std::string& playlistName, const std::string& instrumentName,
                           IPresetFileCatalogue* browserController)
    : JsonFile<JsonData::Playlist>(browserController)
{
    if (mBrowserController == nullptr)
        KESTAVO_THROW("The preset Browser Controller hasn't been created yet");
    mPresetsRoot = mBrowserController->GetPresetsRoot();
    mPresetsRootText = mPresetsRoot.generic_string();
    // Both names go into mData before the check because HasValidNames reads them from there. When
    // it fails, mPath and mPlaylistKey stay empty.
    mName = playlistName;
    mData.name = playlistName;
    mData.instrument = instrumentName;
    if (!HasValidNames())
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile] Invalid playlist name \"",
                  playlistName, "\" or instrument name \"", instrumentName,
                  "\": nothing is read or registered");
        return;
    }
    mPath = GetJsonFilePathText(GetPlaylistFolder() / (playlistName + ".json"));
    // Parsing starts from defaults, so the names set above for the check cannot mix with what the
    // file gives.
    mData = JsonData::Playlist();
    ParseJsonFile(mPath, mDocument, mData);
    // A document still null after parsing means no usable content, so anything the parse left in
    // mData is dropped for defaults.
    if (mDocument.is_null())
        mData = JsonData::Playlist();

    // The file's own version is needed below to decide whether its idx counts, so it is saved
    // before the current version 2 replaces it.
    const std::int32_t previousVersion = mData.version;
    mData.version = 2;
    // The names come from the arguments, not from the file: a file whose text carries another name
    // still belongs to the folder it was read from.
    mData.name = mName;
    mData.instrument = instrumentName;

    PresetBrowserModel& model = *mModel;
    const std::int32_t instrumentId = GetInstrumentIdFromName(instrumentName);
    const std::string instrumentKey = std::to_string(instrumentId);
    mPlaylistKey = model.GetPlaylistKey(mData.name, instrumentKey);
    if (mPlaylistKey.empty())
    {
        // Without a file, or with one older than version 2, the playlist goes last. The count is
        // taken before the insert, so with three rows present (0, 1, 2) the new one gets 3. A
        // version 2 file keeps its own idx.
        if (mDocument.is_null() || previousVersion < 2)
            mData.idx = model.mCatalogue.executeInt(
                SqlQuery("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = ")
                    .Bind(instrumentId));
        model.InsertPlaylist(mData.name, instrumentKey, mData.idx);
        // The key is read back after the insert; if it is still empty, UpdateDatabase later
        // refuses to write rows.
        mPlaylistKey = model.GetPlaylistKey(mData.name, instrumentKey);
    }
    // Songs are registered even when the playlist row already existed, because UpdateDatabase
    // finds each song's key by name and fails for a song with presets but no row.
    for (const JsonData::Song& song : mData.songs)
        model.InsertPlaylistSong(mPlaylistKey, song.name, song.idx);
}

bool PlaylistFile::HasValidNames() const
{
    return IsSafePathComponent(mData.name) && IsSafePathComponent(mData.instrument);
}

std::filesystem::path PlaylistFile::GetPlaylistFolder() const
{
    return GetPlaylistFolder(mData.name);
}

// Takes the name as an argument so that Rename can build the old and the new folder side by side.
// It checks nothing; callers validate the name first.
std::filesystem::path PlaylistFile::GetPlaylistFolder(const std::string& playlistName) const
{
    return mPresetsRoot / mData.instrument / "Playlists" / playlistName;
}

void PlaylistFile::Save(bool updateDatabase)
{
    if (!HasValidNames())
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::Save] Invalid playlist name \"", mData.name,
                  "\": nothing written");
        return;
    }
    // Checked before the catalogue is touched, so a refused playlist leaves both its rows and its
    // file as they were. The count includes entries that CheckPresets would drop.
    if (JsonData::CountFileEntries(mData) > kMaxJsonFileEntries)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::Save] The playlist \"",
                  mData.name, "\" holds ", MoreEntriesThanTheCap(), ": nothing written");
        return;
    }
    // Must precede the write: it may remove and renumber entries in mData, and the file has to
    // list the same ones as the rows. On failure the old file stays.
    if (updateDatabase && !UpdateDatabase())
        return;
    CLog::Log(kPlaylistsCategory, LogLevel::Info, "Saving playlist ", mData.name);
    SerializeJsonFile(mPath, mData);
}

std::map<std::string, std::string> PlaylistFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    if (!HasValidNames())
        return keys;
    const std::filesystem::path folder = GetPlaylistFolder();
    // Catalogue keys met so far, shared by all songs, so a copy listed in two different songs is
    // caught as well.
    std::set<std::string> seenKeys;
    for (JsonData::Song& song : mData.songs)
    {
        bool lostEntries = false;
        std::vector<JsonData::PlaylistPreset> kept;
        kept.reserve(song.presets.size());
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string fullPath = JoinEntryPath(mPresetsRootText, entry.path);
            // An entry leaving the folder is a missing copy, and nothing is deleted through it.
            if (!IsPlaylistEntryInside(mPresetsRootText, entry.path, folder))
            {
                LogMissingCopy(fullPath);
                lostEntries = true;
                continue;
            }
            const std::string key = mModel->GetPresetKeyFromPath(fullPath);
            // Either half missing makes the entry unusable. A row without a file is stale and is
            // deleted; a file without a row has no key to delete by, so only its entry goes.
            if (key.empty() || !JsonFilePathExists(fullPath))
            {
                LogMissingCopy(fullPath);
                if (!key.empty())
                    mBrowserController->DeletePreset(key, fullPath);
                lostEntries = true;
                continue;
            }
            // A second entry of one copy would make every insert of the rows fail.
            if (!seenKeys.insert(key).second)
            {
                CLog::Log(kPlaylistsCategory, LogLevel::Warning,
                          "[PlaylistFile::CheckPresets] Preset already in the playlist, entry "
                          "dropped : ",
                          fullPath);
                lostEntries = true;
                continue;
            }
            // The path is copied into the map before the entry is moved from on the next line;
            // swapping the two would store an emptied path.
            keys.emplace(entry.path, key);
            kept.push_back(std::move(entry));
        }
        // Closes the gaps: if the entry with idx 1 is lost from 0, 1, 2, 3, the remaining 0, 2, 3
        // become 0, 1, 2. A song that lost nothing keeps its stored idx values, whatever they are.
        if (lostEntries)
            for (std::size_t index = 0; index < kept.size(); ++index)
                kept[index].idx = static_cast<std::int32_t>(index);
        song.presets = std::move(kept);
    }
    return keys;
}

bool PlaylistFile::UpdateDatabase()
{
    // Runs before the transaction opens, so the rows it deletes and the entries it drops from
    // mData stay gone even if the inserts below are rolled back.
    const std::map<std::string, std::string> keys = CheckPresets();
    const std::optional<std::int64_t> playlistKey = ParseKeyText(mPlaylistKey);
    if (!HasValidNames() || !playlistKey)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::UpdateDatabase] Playlist ",
                  mData.name, " has no catalogue row");
        return false;
    }
    Database& database = mModel->mCatalogue;
    // Every return before Commit leaves the previous Playlist_Presets rows in place, including
    // those deleted on the next line.
    ScopedTransaction transaction(database);
    mModel->DeletePlaylistPresets(mPlaylistKey);
    std::vector<SqlQuery> rows;
    for (const JsonData::Song& song : mData.songs)
    {
        // An empty song adds no rows, so a missing Playlist_Songs row for it does not fail the
        // update.
        if (song.presets.empty())
            continue;
        const std::optional<std::int64_t> songKey =
            ParseKeyText(mModel->GetPlaylistSongKey(mPlaylistKey, song.name));
        if (!songKey)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::UpdateDatabase] Song ",
                      song.name, " of playlist ", mData.name, " has no catalogue row");
            return false;
        }
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            // The map is keyed by the entry's path text exactly as stored, so the paths must not
            // change between CheckPresets and this lookup.
            const auto found = keys.find(entry.path);
            const std::optional<std::int64_t> presetKey =
                found != keys.end() ? ParseKeyText(found->second) : std::nullopt;
            if (!presetKey)
                continue;
            // The order of the bound values must match the column list of the INSERT below:
            // preset, playlist, song, idx, uuid.
            rows.push_back(SqlQuery("(")
                               .Bind(*presetKey)
                               .Append(", ")
                               .Bind(*playlistKey)
                               .Append(", ")
                               .Bind(*songKey)
                               .Append(", ")
                               .Bind(entry.idx)
                               .Append(", ")
                               .Bind(entry.uuid)
                               .Append(")"));
        }
    }
    if (database.executeInChunks(SqlQuery("INSERT INTO Playlist_Presets (preset_key, "
                                          "playlist_key, song_key, idx, uuid) VALUES "),
                                 rows) != 0)
        return false;
    transaction.Commit();
    return true;
}

// The file keeps the old position until the next Save; without a usable key only the data in
// memory changes.
void PlaylistFile::SetIndex(std::int32_t position)
{
    mData.idx = position;
    if (const std::optional<std::int64_t> key = ParseKeyText(mPlaylistKey))
        mModel->mCatalogue.execute(SqlQuery("UPDATE Playlists_V2 SET idx = ")
                                       .Bind(position)
                                       .Append(" WHERE key_id = ")
                                       .Bind(*key));
}

bool PlaylistFile::Rename(const std::string& newName)
{
    if (!HasValidNames() || !IsSafePathComponent(newName))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::Rename] Cannot rename playlist \"", mData.name, "\" to \"",
                  newName, "\": not a valid name");
        return false;
    }
    const std::string oldName = mData.name;
    // Has to come before the folder test, which would otherwise find the playlist's own folder and
    // report the name as taken.
    if (newName == oldName)
        return true;
    const std::filesystem::path oldFolder = GetPlaylistFolder(oldName);
    const std::filesystem::path newFolder = GetPlaylistFolder(newName);
    if (JsonFilePathExists(newFolder))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::Rename] Cannot rename playlist ", oldName, " to ", newName, ": ",
                  newFolder.generic_string(), " already exists");
        return false;
    }
    // A playlist whose folder was never made has nothing to move; its row and its data are still
    // renamed.
    if (JsonFilePathExists(oldFolder))
    {
        std::error_code code;
        std::filesystem::rename(oldFolder, newFolder, code);
        if (code)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::Rename] Cannot rename ",
                      oldFolder.generic_string(), " to ", newFolder.generic_string(), ": ",
                      code.message());
            return false;
        }
        // The folder moved whole; the file of the old name goes only now, so a failed rename
        // above lost nothing.
        const std::string movedFile = (newFolder / (oldName + ".json")).generic_string();
        // mPath still names the old file here. If that file could not be read, its content exists
        // nowhere else, so it is set aside, "Red.json" as "Red.json.bad" in the new folder,
        // instead of being removed. The mark is cleared only once that worked.
        if (!mUnreadablePath.empty() && mUnreadablePath == mPath)
        {
            if (KeepUnreadableJsonFile(movedFile))
                mUnreadablePath.clear();
        }
        else
            std::filesystem::remove(movedFile, code);
    }

    if (const std::optional<std::int64_t> key = ParseKeyText(mPlaylistKey))
        mModel->mCatalogue.execute(SqlQuery("UPDATE Playlists_V2 SET name = ")
                                       .Bind(newName)
                                       .Append(" WHERE key_id = ")
                                       .Bind(*key));
    // From here GetPlaylistFolder() gives the new folder, which is why the loop below uses the
    // oldFolder value taken earlier.
    mData.name = newName;
    mName = newName;
    mPath = GetJsonFilePathText(newFolder / (newName + ".json"));
    for (JsonData::Song& song : mData.songs)
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            // Entry paths still hold the old playlist name at this point, so they are tested
            // against the old folder. An entry that fails keeps its path and its catalogue row.
            if (!IsSafePathComponent(song.name) || !IsSafePathComponent(entry.uuid) ||
                !IsSafePathComponent(entry.name) ||
                !IsPlaylistEntryInside(mPresetsRootText, entry.path, oldFolder))
                continue;
            // Only the playlist component differs between the two paths:
            // ".../Playlists/Red/Intro/uuid/Lead" becomes ".../Playlists/Blue/Intro/uuid/Lead".
            // The row is updated by full path, while the entry stores the path relative to the
            // presets root.
            const std::string oldCopy =
                (oldFolder / song.name / entry.uuid / entry.name).generic_string();
            const std::string newCopy =
                (newFolder / song.name / entry.uuid / entry.name).generic_string();
            mModel->UpdatePresetFilePath(oldCopy, newCopy);
            entry.path = mModel->GetRelativePathKey(newCopy);
        }
    return true;
}

void PlaylistFile::Delete()
{
    if (!HasValidNames())
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::Delete] Invalid playlist name \"", mData.name,
                  "\": nothing deleted");
        return;
    }
    const std::filesystem::path folder = GetPlaylistFolder();
    // Removing the folder below would take the files but not their catalogue rows, so each copy is
    // first deleted singly. mData is not cleared and still lists the songs afterwards.
    for (const JsonData::Song& song : mData.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            if (IsPlaylistEntryInside(mPresetsRootText, entry.path, folder))
                DeletePresetFile(JoinEntryPath(mPresetsRootText, entry.path));
    mModel->DeletePlaylist(mPlaylistKey);
    // remove_all removes symbolic links themselves, never what they point to.
    std::error_code code;
    // The overload with an error code does not throw; a folder that cannot be removed is logged,
    // with the rows already deleted.
    std::filesystem::remove_all(folder, code);
    if (code)
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::Delete] Cannot remove ",
                  folder.generic_string(), ": ", code.message());
}

bool PlaylistFile::IsPresetCopyPath(const std::filesystem::path& fullPath) const
{
    if (!HasValidNames())
        return false;
    // Normalising first resolves ".." steps, so "Intro/uuid/../../Lead" counts as the one
    // component "Lead" and is refused.
    const std::filesystem::path copy = fullPath.lexically_normal();
    const std::filesystem::path folder = GetPlaylistFolder().lexically_normal();
    const std::filesystem::path relative = copy.lexically_relative(folder);
    std::size_t components = 0;
    bool valid = IsPathStrictlyInside(copy, folder);
    for (const std::filesystem::path& component : relative)
    {
        valid = valid && IsSafePathComponent(component.string());
        ++components;
    }
    // Exactly song, uuid and file: "Intro/uuid/Lead" passes, "Intro/Lead" does not.
    // DeletePresetFile removes the parent of an accepted path, and with fewer components that
    // parent would be a whole song folder or the playlist folder.
    return valid && components == 3;
}

std::string PlaylistFile::GetInstrumentKey() const
{
    return std::to_string(GetInstrumentIdFromName(mData.instrument));
}

// Exact comparison, first match in song order. The pointer leads into mData.songs and is invalid
// once that vector grows or shrinks.
JsonData::Song* PlaylistFile::FindSong(const std::string& name)
{
    for (JsonData::Song& song : mData.songs)
        if (song.name == name)
            return &song;
    return nullptr;
}

bool PlaylistFile::DeletePresetFile(const std::string& fullPath)
{
    // Only song / uuid / file inside this playlist's folder: the uuid folder goes with the copy.
    const std::filesystem::path copy = std::filesystem::path(fullPath).lexically_normal();
    if (!IsPresetCopyPath(copy))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::DeletePresetFile] ",
                  fullPath, " is not a preset copy of playlist ", mData.name, ": nothing deleted");
        return false;
    }
    // The key is looked up by path while the catalogue row still exists, and the rows go before
    // the folder. The entry in mData is left for the caller to remove.
    mBrowserController->DeletePreset(mModel->GetPresetKeyFromPath(fullPath), fullPath);
    std::error_code code;
    std::filesystem::remove_all(copy.parent_path(), code);
    if (code)
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::DeletePresetFile] Cannot remove ",
                  copy.parent_path().generic_string(), ": ", code.message());
    // True means the path was accepted; a folder that could not be removed is only logged.
    return true;
}

bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& preset, const std::string& source,
                                                 const std::string& destination)
{
    // The source is read completely into memory before anything is written, which is what lets
    // source and destination be the same file.
    if (!PresetData::ReadPresetFile(source, preset,
                                    PresetData::eRead_CheckAgainstFileSystem |
                                        PresetData::eRead_UpdateDerived))
    {
        CLog::Log("internal", LogLevel::Error, "Preset ", source, " could not be read");
        return false;
    }
    const std::int32_t instrumentId = GetInstrumentIdFromName(mData.instrument);
    PresetDataId& identity = preset.id;
    StampCalvenorVersions(instrumentId, identity, true);
    // Must come before MakePlaylistCopyIdentity clears isFactory and sets the pack to "User". A
    // source that is not a factory preset, such as another playlist's copy, keeps the origin
    // fields it already has.
    if (identity.isFactory)
    {
        identity.originalFactory = true;
        identity.originalPackName = identity.pack;
        identity.originalPresetName = identity.name;
    }
    MakePlaylistCopyIdentity(identity);
    // A copy is nobody's liked preset yet.
    identity.isFavorite = false;
    // Conversion depends on both sides: a host multi stays whole in a host playlist and is reduced
    // to a single preset in any other; any other preset becomes a slot in a host playlist and is
    // otherwise not converted.
    if (identity.instrumentId == kPlaylistHostMultiId)
    {
        // Parts carry identities of their own, so each is marked as a playlist copy too; their
        // factory origin is not recorded here.
        for (PresetDataId& part : preset.children)
            MakePlaylistCopyIdentity(part);
        if (instrumentId != kPlaylistHostMultiId)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Warning, "[Playlist] Convert preset ",
                      identity.name, " from a (by mistake) Calvenor preset to a ", mData.instrument,
                      " preset.");
            preset.ConvertCalvenorSlotToPluginSingle(1, true);
        }
    }
    else if (instrumentId == kPlaylistHostMultiId)
    {
        preset.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Single);
        preset.SetDefaultFxSelectors();
    }
    // After a failed write the caller's preset still holds the converted data, not what was read.
    if (!PresetData::WritePresetFile(destination, preset))
    {
        CLog::Log("internal", LogLevel::Error, "Preset ", destination, " could not be written");
        return false;
    }
    return true;
}

// Returns a copy, so changing the result does not change the playlist.
std::optional<JsonData::PlaylistPreset>
PlaylistFile::FindPresetByUuid(const std::string& uuid) const
{
    for (const JsonData::Song& song : mData.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            if (entry.uuid == uuid)
                return entry;
    return std::nullopt;
}
} // namespace Kestavo::JuceKestavoLib
