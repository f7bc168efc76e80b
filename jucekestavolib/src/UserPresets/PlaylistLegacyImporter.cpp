/*
 * Reads the concert XML of a legacy playlist package and copies its presets into the user presets
 * folder. The calls build on each other: ParseFromFile fills the playlists, MakeUniqueName settles
 * the target's name, UpdatePathPresetToMove rewrites the preset paths and plans the copies, and
 * CopyPlaylists carries out that plan. Nothing is kept in between except what the caller passes on
 * and what lies on disk. Names from the XML are checked before they become parts of a destination
 * path. ClearPath stands apart and deletes a folder the import no longer needs.
 */
#include "UserPresets/PlaylistLegacyImporter.h"

#include "CLog.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "QuotedPath.h"
#include "StringTools.h"
#include "Vocabulary/ProductTable.h"
#include "xml_tools.h"

#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <exception>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kParseTag = "[ImportLegacyCalvenorV::ParseFromFile] ";
constexpr const char* kMoveTag = "[ImportLegacyCalvenorV::UpdatePathPresetToMove] ";
constexpr const char* kCopyTag = "[ImportLegacyCalvenorV::CopyPlaylists] ";
constexpr const char* kClearTag = "[ImportLegacyCalvenorV::ClearPath] ";
/** Ids of the product table whose folders may hold playlists. */
constexpr std::uint32_t kProductIds = 105;
/** Far beyond any real collision: a bound on MakeUniqueName's counter. */
constexpr int kMaxNumbering = 100000;

/** Whether anything, a dangling link too, is at the path. */
bool AnythingAt(const fs::path& path)
{
    // The error_code overload does not throw; a status that cannot be read counts as nothing
    // there.
    std::error_code code;
    return fs::exists(fs::symlink_status(path, code));
}

// Gives category and number rather than the message: value 2 of the generic category reads
// "generic:2".
std::string ErrorCodeText(const std::error_code& code)
{
    return std::string(code.category().name()) + ":" + std::to_string(code.value());
}

/** The relative path of the playlists folder of a product: "<product>/Playlists", or
    "Playlists" for id 0. */
std::string PlaylistsFolderOf(std::uint32_t id)
{
    // An id without a name falls back to the plain "Playlists" folder too, so MakeUniqueName may
    // look there more than once, which does no harm.
    const std::string product = GetInstrumentName(id, true);
    return product.empty() ? std::string("Playlists") : product + "/Playlists";
}

/** The user presets folder, or empty (logged) when there is none. */
std::string UserPresetsFolderOrEmpty(const char* tag)
{
    // Turns the exception into an empty string, which the callers take as a reason to stop; the
    // tag tells in the log which of them asked.
    try
    {
        return GetUserPresetsFolder();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kInitCategory, LogLevel::Error, tag, "No user presets folder: ", error.what());
        return {};
    }
}

void LogUnreadable(const std::string& source)
{
    CLog::Log(kInitCategory, LogLevel::Warning, kMoveTag, "Preset ", source, " could not be read");
}
} // namespace

// The vector is cleared first and filled as the file is read, so after false it may hold the
// playlists read up to the failure. Use it only after true.
bool PlaylistLegacyImporter::ParseFromFile(const std::string& path,
                                           std::vector<LegacyPlaylist>& playlists)
{
    playlists.clear();
    CLog::Log(kInitCategory, LogLevel::Info, kParseTag, "Opening playlist XML file : ", path);
    if (!AnythingAt(path))
    {
        CLog::Log(kInitCategory, LogLevel::Info, kParseTag, "File not found : ", path);
        return false;
    }
    // Logs and returns false in one, so that a rejecting branch is a single return statement.
    const auto refuse = [&path]
    {
        CLog::Log(kInitCategory, LogLevel::Error, kParseTag,
                  "Error on opening playlist XML file : ", path);
        return false;
    };
    try
    {
        // Only a regular file within our cap is read: a FIFO would block, a huge file would
        // cost its size several times in memory.
        std::error_code code;
        // is_regular_file follows links, so a linked concert file is judged by its target. The
        // code is tested last because file_size reports its failure there.
        if (!fs::is_regular_file(path, code) || fs::file_size(path, code) > kMaxConcertFileBytes ||
            code)
            return refuse();
        XmlDoc document;
        std::string buffer;
        if (!ParseXmlFile(path, document, buffer))
            return refuse();
        const XmlNode* root = document.first_node("rootnode");
        if (root == nullptr)
            return refuse();

        // Counts over the whole file, while presetPosition starts again at 0 in each playlist.
        // Exactly kMaxConcertPresets presets pass; one more refuses the file, not just the
        // playlist it is in.
        std::size_t presetCount = 0;
        std::int32_t playlistPosition = 0;
        for (const XmlNode* node = root->first_node("playlist"); node != nullptr;
             node = node->next_sibling("playlist"), ++playlistPosition)
        {
            LegacyPlaylist playlist;
            // The position is that in the file, and a playlist left out below still uses one up:
            // if the second of three is dropped, the others keep 0 and 2.
            playlist.position = playlistPosition;
            playlist.name = KESTAVO_REQUIRE_ATTRIBUTE(node, "name");
            // Notes are optional. The text is copied by its length into the playlist, which
            // outlives the XML document.
            if (const XmlAttribute* notes = FindAttribute(node, "notes"))
                playlist.notes.assign(notes->value(), notes->value_size());
            std::int32_t presetPosition = 0;
            for (const XmlNode* preset = node->first_node("preset"); preset != nullptr;
                 preset = preset->next_sibling("preset"), ++presetPosition)
            {
                if (++presetCount > kMaxConcertPresets)
                {
                    CLog::Log(kInitCategory, LogLevel::Error, kParseTag, "More than ",
                              kMaxConcertPresets, " presets in ", path);
                    return refuse();
                }
                LegacyPresetEntry entry;
                entry.position = presetPosition;
                entry.path = KESTAVO_REQUIRE_ATTRIBUTE(preset, "path");
                // Becomes the name of the preset's own folder in UpdatePathPresetToMove, so two
                // presets of the same name in one playlist do not overwrite each other.
                entry.uuid = FillRandomHex(kUuidTemplate);
                if (const XmlAttribute* name = FindAttribute(preset, "name"))
                    entry.name.assign(name->value(), name->value_size());
                else
                {
                    // Without a name attribute the last part of the path serves: "Pads/Warm" has
                    // its slash at 4 and gives "Warm", and a path without a slash is taken whole.
                    const std::size_t slash = entry.path.rfind('/');
                    entry.name =
                        slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
                }
                playlist.presets.push_back(std::move(entry));
            }
            // The name becomes a folder of the user presets folder.
            if (!IsSafePathComponent(playlist.name))
            {
                CLog::Log(kInitCategory, LogLevel::Error, kParseTag, "Playlist \"", playlist.name,
                          "\" of ", path, " left out: its name is no single file name");
                continue;
            }
            playlists.push_back(std::move(playlist));
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kInitCategory, LogLevel::Error, "[ImportLegacyCalvenorV::ParseFromFile][XML] ",
                  "Error on parse playlist file ", path, " : ", error.what());
        return false;
    }
    // Reached when the file lists no playlist and also when each one was left out for its name.
    if (playlists.empty())
    {
        CLog::Log(kInitCategory, LogLevel::Error, kParseTag,
                  "Failed to parse playlist file, outInfo is empty", path);
        return false;
    }
    return true;
}

bool PlaylistLegacyImporter::UserPresetPathExists(const std::string& relativePath)
{
    // The argument must be relative, since joining an absolute path drops the folder on its left.
    // A missing user presets folder gives false, the same answer as a missing path.
    const std::string folder = UserPresetsFolderOrEmpty("[ImportLegacyCalvenorV] ");
    return !folder.empty() && AnythingAt(fs::path(folder) / relativePath);
}

// Changes the name in place until no product's playlists folder holds it. It only looks and
// reserves nothing, so another import can still take the name afterwards. On an unusable name or
// without a user presets folder the name stays as it was.
void PlaylistLegacyImporter::MakeUniqueName(std::string& name)
{
    if (!IsSafePathComponent(name))
    {
        CLog::Log(kInitCategory, LogLevel::Error, "[ImportLegacyCalvenorV::MakeUniqueName] \"",
                  name, "\" is no single file name: left as it is");
        return;
    }
    const std::string folder = UserPresetsFolderOrEmpty("[ImportLegacyCalvenorV::MakeUniqueName] ");
    if (folder.empty())
        return;
    const fs::path root(folder);
    int counter = 0;
    // A name that is free in one folder may be taken in another that was already searched, so
    // after a change the search starts over. It ends with a full pass over the product ids that
    // finds nothing.
    for (bool found = true; found;)
    {
        found = false;
        for (std::uint32_t id = 0; id < kProductIds; ++id)
        {
            const fs::path playlists = root / PlaylistsFolderOf(id);
            if (!AnythingAt(playlists / name))
                continue;
            found = true;
            std::string candidate;
            do
            {
                // The counter goes on through the folders and passes instead of starting again,
                // which bounds the whole search. With "Set" and "Set (1)" in one folder, 1 is
                // taken and 2 gives "Set (2)". When the bound is exceeded, the name may still be
                // taken on return.
                if (++counter > kMaxNumbering)
                {
                    CLog::Log(kInitCategory, LogLevel::Error,
                              "[ImportLegacyCalvenorV::MakeUniqueName] No free name for ", name);
                    return;
                }
                candidate = name + " (" + std::to_string(counter) + ")";
            } while (AnythingAt(playlists / candidate));
            name = candidate;
        }
    }
}

// Plans without writing to disk: entry paths are changed to their destinations, and the copies are
// left to CopyPlaylists. A preset that is refused or unreadable keeps its path, gets no move and
// does not fail the call; target.moves is replaced only on success.
bool PlaylistLegacyImporter::UpdatePathPresetToMove(const std::string& concertPlaylistFolder,
                                                    std::vector<LegacyPlaylist>& playlists,
                                                    LegacyImportTarget& target)
{
    const std::string userFolder = UserPresetsFolderOrEmpty(kMoveTag);
    if (userFolder.empty() || !IsSafePathComponent(target.name))
    {
        CLog::Log(kInitCategory, LogLevel::Error, kMoveTag, "Cannot relocate into \"", target.name,
                  "\": no user presets folder or no single file name");
        return false;
    }
    const fs::path concert(concertPlaylistFolder);
    const std::string targetFolder =
        userFolder + "/" + GetProductDisplayName() + "/Playlists/" + target.name;
    std::vector<PresetFileMove> plan;
    for (LegacyPlaylist& playlist : playlists)
    {
        for (LegacyPresetEntry& entry : playlist.presets)
        {
            std::string relative = entry.path;
            // Paths written on Windows separate with backslashes.
            std::replace(relative.begin(), relative.end(), '\\', '/');
            // For playlist "Live" and path "Pads\Warm" this is "Live/Pads/Warm" below the concert
            // folder.
            const std::string source = concertPlaylistFolder + "/" + playlist.name + "/" + relative;
            // Nothing outside the concert is read; every name joined below is one component.
            const bool safe = IsSafePathComponent(playlist.name) &&
                              IsSafePathComponent(entry.name) && IsSafePathComponent(entry.uuid) &&
                              !relative.empty() && relative.front() != '/' &&
                              IsPathStrictlyInside(source, concert);
            // The leading slash has its own test because the joined text would hide it: "/Warm"
            // appended to the playlist's folder still looks like a path inside the concert.
            if (!safe)
            {
                CLog::Log(kInitCategory, LogLevel::Error, kMoveTag, "Preset \"", entry.name,
                          "\" at ", source,
                          " is no file of the concert's folder or no single file name");
                LogUnreadable(source);
                continue;
            }
            // Read merely as a test: the loaded data is dropped, and success alone decides whether
            // the file is copied.
            PresetData preset;
            if (!PresetData::ReadPresetFile(source, preset,
                                            PresetData::eRead_CheckAgainstFileSystem |
                                                PresetData::eRead_UpdateDerived))
            {
                LogUnreadable(source);
                continue;
            }
            PresetFileMove move;
            move.source = source;
            // The result has the form "<target>/Live/<uuid>/Warm" below the product's Playlists
            // folder. The folder is kept beside the full file path because CopyPlaylists has to
            // create it and compares the two.
            move.destinationFolder = targetFolder + "/" + playlist.name + "/" + entry.uuid;
            move.destinationFile = move.destinationFolder + "/" + entry.name;
            entry.path = move.destinationFile;
            plan.push_back(std::move(move));
        }
    }
    // An import in which no preset can be copied counts as failed, even if the concert itself was
    // parsed.
    if (plan.empty())
    {
        CLog::Log(kInitCategory, LogLevel::Warning, kMoveTag, "No preset to move from playlists ");
        return false;
    }
    target.moves = std::move(plan);
    return true;
}

// Stops at the first failure and leaves the files copied so far where they are. The sources stay
// in the package, which the import clears on its own.
bool PlaylistLegacyImporter::CopyPlaylists(const std::vector<PresetFileMove>& moves)
{
    const std::string userFolder = UserPresetsFolderOrEmpty(kCopyTag);
    if (userFolder.empty())
        return false;
    const fs::path playlistsRoot = fs::path(userFolder) / GetProductDisplayName() / "Playlists";
    for (const PresetFileMove& move : moves)
    {
        // The plan is checked again against the playlists folder before anything is written. A
        // file name that contained a slash, such as "x/Warm", would have the parent "<uuid>/x" and
        // so differ from the move's folder.
        const fs::path folder(move.destinationFolder);
        const fs::path file(move.destinationFile);
        // Only a file of its own folder inside the playlists folder, links followed.
        if (file.parent_path() != folder || !IsPathStrictlyInside(folder, playlistsRoot) ||
            !IsSafePathComponent(file.filename().string()))
        {
            CLog::Log(kInitCategory, LogLevel::Error, kCopyTag, "Refused : ", move.destinationFile,
                      " is no file of a playlist folder of ", playlistsRoot.string());
            return false;
        }
        std::error_code code;
        if (!fs::is_directory(folder, code))
        {
            // The test for a missing folder may have left an error in the code, which must not be
            // taken for one of create_directories.
            code.clear();
            fs::create_directories(folder, code);
            if (code)
            {
                CLog::Log(kInitCategory, LogLevel::Error, kCopyTag,
                          "Couldn't create directory : ", move.destinationFolder, " ",
                          ErrorCodeText(code));
                return false;
            }
        }
        // The copy replaces a file there, never what a link there points to.
        if (fs::is_symlink(fs::symlink_status(file, code)))
            fs::remove(file, code);
        code.clear();
        // An existing file is overwritten instead of reported as an error, so a repeated
        // destination does not stop the copy.
        fs::copy_file(move.source, file, fs::copy_options::overwrite_existing, code);
        if (code)
        {
            CLog::Log(kInitCategory, LogLevel::Error, kCopyTag, "Couldn't copy file : \n",
                      move.source, " to \n", move.destinationFile, " ", ErrorCodeText(code));
            return false;
        }
    }
    // A second pass once the copies are done, so that true means each destination was found on
    // disk before the playlists that name them are saved.
    for (const PresetFileMove& move : moves)
        if (!AnythingAt(move.destinationFile))
        {
            CLog::Log(kInitCategory, LogLevel::Error, kCopyTag, "File doesn't exist : \n",
                      move.destinationFile);
            return false;
        }
    return true;
}

// Returns true when nothing is left at the path, and so also when nothing was there to begin with.
bool PlaylistLegacyImporter::ClearPath(const fs::path& path)
{
    // Guards remove_all against an empty path and a bare root: "/" has no relative part and is
    // refused.
    if (path.empty() || !path.has_relative_path())
    {
        CLog::Log(kInitCategory, LogLevel::Error, kClearTag, "Refused to delete ",
                  QuotedPath(path));
        return false;
    }
    if (!AnythingAt(path))
    {
        CLog::Log(kInitCategory, LogLevel::Notice, kClearTag,
                  "The directory doesn't exist : ", QuotedPath(path));
        return true;
    }
    // Both handlers turn a failing delete into false. ImportFolderRemover relies on that, as it
    // calls this from its destructor, where an escaping exception would end the program.
    try
    {
        // remove_all removes a link itself, never what it points to.
        fs::remove_all(path);
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::Log(kInitCategory, LogLevel::Error, kClearTag,
                  "Failed to delete old playlist directory : ", path.generic_string(), ": ",
                  error.what());
        return false;
    }
    catch (...)
    {
        CLog::Log(kInitCategory, LogLevel::Error, kClearTag,
                  "Failed to delete old playlist directory (Unknown Error) : ", QuotedPath(path));
        return false;
    }
    // Success is judged by the state of the disk, not by the number of entries remove_all reports.
    if (AnythingAt(path))
    {
        CLog::Log(kInitCategory, LogLevel::Error, kClearTag,
                  "Failed to delete old playlist directory : ", QuotedPath(path));
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
