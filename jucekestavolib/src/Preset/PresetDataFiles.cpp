/*
 * Reads and writes preset files together with the small side files that keep the favourite mark of
 * factory presets. A read loads the whole file into memory, parses it into a fresh object, lets
 * the file's place and the side file override parts of the identity, and hands the result to the
 * caller only when every step has succeeded. A save builds the archive in memory, writes it to a
 * temporary file, parses that file again and commits it only if it equals the preset. Reading and
 * writing a side file both go through GetFactoryEditInfoPath, so the two agree on its place.
 */
#include "ConfinedLibraryPath.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetData.h"
#include "Preset/PresetDataParseHelper.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetProducts.h"
#include "Preset/SafeFileWrite.h"
#include "QuotedPath.h"
#include "RegularFile.h"

#include <fstream>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// True only if the status query succeeds and finds something. A path that cannot be queried counts
// as absent, as does a link whose target is missing, because the query follows links. It never
// throws, so it can be called outside a try block.
bool PathExists(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

/** The name of a pack folder as the side-file tree names it. */
std::string SideFilePackFolder(const std::string& parentName)
{
    // Presets of this one pack keep their side files in a folder named after the factory bank;
    // other packs keep their own name.
    return parentName == VintageFactoryBankName ? std::string(PresetConstants::kFactoryBank)
                                                : parentName;
}

/** The bytes of a preset or side file, or false after logging why it cannot be read. */
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, const char* caller)
{
    // The size limit is applied here, before parsing, so an oversized file is refused without
    // reaching the archive reader.
    const RegularFileStatus status =
        ReadRegularFile(path.string(), bytes, PresetData::kMaxPresetFileBytes);
    if (status == RegularFileStatus::Ok)
        return true;
    if (status == RegularFileStatus::CannotOpen)
        PRESET_LOG(LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", caller, "] ",
                   "Could not read preset. File not found: ", QuotedPath(path));
    else
        PRESET_LOG(LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", caller, "] ",
                   "Could not read preset. ",
                   DescribeFileStatus(status, QuotedPath(path), PresetData::kMaxPresetFileBytes));
    return false;
}

/** Runs `read`, which parses the preset file at `path` and throws on bad data. A throw is logged
    as an invalid preset under the caller's name and gives false. */
template <typename Read>
bool ReadOrLog(const char* caller, const std::filesystem::path& path, Read&& read)
{
    // Parsing reports bad data by throwing, and this is where that becomes a false result. The
    // final catch also takes throws that do not derive from std::exception, so no parse failure
    // reaches the callers of ReadPresetId or ReadPresetBytes.
    try
    {
        read();
        return true;
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", caller, "] ",
                   "Invalid preset : could not read data \"", QuotedPath(path),
                   "\" with error : ", error.what());
    }
    catch (...)
    {
        PRESET_LOG(LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", caller, "] ",
                   "Invalid preset : could not read data \"", QuotedPath(path), "\"");
    }
    return false;
}
} // namespace

// Reads the identity through the parse helper instead of building a full PresetData. Unlike
// ReadPresetBytes, it calls neither UpdateVariationIndex nor UpdatePartMetadata.
bool PresetData::ReadPresetId(const std::filesystem::path& path, PresetDataId& identity,
                              unsigned options)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, __func__))
        return false;
    return ReadOrLog(__func__, path,
                     [&]
                     {
                         std::istringstream in(bytes);
                         PresetDataParseHelper helper;
                         helper.LoadFromArchiveStream(in);
                         PresetDataId read = std::move(helper.id);
                         if ((options & eRead_CheckAgainstFileSystem) != 0)
                             CheckPresetDataAgainstFileSystem(path, read);
                         // Whether a side file is looked up depends on the archive's own factory
                         // flag, not on the folder the file lies in. The result is ignored: a
                         // missing or unreadable side file leaves the favourite mark as the
                         // archive gave it.
                         if (read.isFactory)
                             ReadFactoryEditInfo(path, read);
                         if ((options & eRead_UpdateDerived) != 0)
                             read.UpgradeTypes();
                         // Assigned last, so a throw in an earlier step leaves the caller's
                         // identity as it was.
                         identity = std::move(read);
                     });
}

bool PresetData::ReadPresetFile(const std::filesystem::path& path, PresetData& preset,
                                unsigned options)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, __func__))
        return false;
    return ReadPresetBytes(bytes, path, preset, options);
}

// Parses bytes that are already in memory. The path is not opened as a preset here; it serves the
// log, the comparison with the folder and the search for the side file. No size limit is applied
// to the bytes, and log lines carry the name ReadPresetFile whoever the caller is.
bool PresetData::ReadPresetBytes(const std::string& bytes, const std::filesystem::path& path,
                                 PresetData& preset, unsigned options)
{
    std::istringstream in(bytes);
    return ReadOrLog(
        "ReadPresetFile", path,
        [&]
        {
            PresetData loaded;
            loaded.LoadFromArchiveStream(in);
            if ((options & eRead_CheckAgainstFileSystem) != 0)
                CheckPresetDataAgainstFileSystem(path, loaded.id);
            if (loaded.id.isFactory)
                ReadFactoryEditInfo(path, loaded.id);
            // An index of -1 means none was stored, so it is worked out now, ahead of the
            // normalisation below.
            if (loaded.id.variationIndex == -1)
                loaded.UpdateVariationIndex();
            const PresetDataId& identity = loaded.id;
            // A part counts as undescribed when its id is 0 or its version is empty, and the
            // update runs only if both parts are undescribed. With part 1 = 16 and version "1.0"
            // and part 2 = 0, part 1 is described and nothing is updated.
            if (IsTwoPartProduct(identity.instrumentId) &&
                (identity.instrumentPart1 == 0 || identity.instrumentVersionPart1.empty()) &&
                (identity.instrumentPart2 == 0 || identity.instrumentVersionPart2.empty()))
                loaded.UpdatePartMetadata();
            if ((options & eRead_UpdateDerived) != 0)
                loaded.NormalizeAfterLoad();
            PRESET_LOG(LogLevel::Info, "+ preset ", loaded.id.name, " in bank ", loaded.id.pack,
                       " from file ", QuotedPath(path));
            preset = std::move(loaded);
        });
}

// The preset is serialised before any file is opened for writing, so a failure in the archive code
// cannot touch an existing file. False means that one of the steps failed, and the reason has been
// logged.
bool PresetData::WritePresetFile(const std::filesystem::path& path, PresetData& preset)
{
    if (path.empty())
    {
        PRESET_LOG_AT(LogLevel::Error, "Couldn't write preset file, empty path");
        return false;
    }
    if (PathExists(path))
        PRESET_LOG_AT(LogLevel::Info, "Writing preset to a file that already exists.",
                      QuotedPath(path));

    std::string bytes;
    try
    {
        // A bare file name has an empty parent path, for which there is no folder to create.
        const std::filesystem::path folder = path.parent_path();
        if (!folder.empty() && !PathExists(folder))
            std::filesystem::create_directories(folder);
        std::ostringstream archive;
        preset.SaveToArchiveStream(archive);
        bytes = archive.str();
    }
    catch (const std::exception& error)
    {
        PRESET_LOG_AT(LogLevel::Error, "Failed to write data to ", QuotedPath(path),
                      " with error : ", error.what());
        return false;
    }

    SafeFileWrite write(path);
    std::string error;
    if (!write.IsTargetWritable() || !write.Write(bytes, error))
    {
        PRESET_LOG_AT(
            LogLevel::Error,
            "could not reopen preset for save for error checking permissions: ", path.string());
        PRESET_LOG_AT(LogLevel::Error, "Failed to write data to ", QuotedPath(path),
                      " with error : ", "output stream error");
        return false;
    }
    PRESET_LOG(LogLevel::Notice, "save preset to file : ", path.string());

    // The check must come before Commit: it parses the temporary file, so a file that does not
    // read back as the same preset is rejected while the target still has its earlier content.
    try
    {
        std::ifstream in(write.GetTempPath(), std::ios::binary);
        if (!in.is_open())
            PRESET_LOG_AT(LogLevel::Error,
                          "could not reopen preset after save for error checking: ", path.string());
        PresetData readBack;
        readBack.LoadFromArchiveStream(in);
        if (readBack != preset)
        {
            PRESET_LOG_AT(LogLevel::Error, "error while writing preset ", preset.id.ToString());
            return false;
        }
    }
    catch (const std::exception& readError)
    {
        PRESET_LOG_AT(LogLevel::Error, "Failed to check for errors in file ", QuotedPath(path),
                      " with error : ", readError.what());
        return false;
    }

    if (!write.Commit(error))
    {
        PRESET_LOG_AT(LogLevel::Error, "Failed to write data to ", QuotedPath(path),
                      " with error : ", error);
        return false;
    }
    return true;
}

// The file goes to root / bank / pack / name, with the bank chosen by isFactory. No instrument
// folder is added, so the root has to include it already.
bool PresetData::SaveToFile(const std::string& root)
{
    if (id.name.empty() || id.pack.empty())
    {
        PRESET_LOG_AT(LogLevel::Error,
                      "can not save a preset that has no pack nor preset name : ", id.ToString());
        return false;
    }
    // An empty root would place the preset relative to the working folder.
    if (root.empty())
    {
        PRESET_LOG_AT(LogLevel::Error, "can not save a preset with an empty path");
        return false;
    }
    // An empty result means the name or pack was refused, which GetPresetPath has already logged.
    const std::filesystem::path path = id.GetPresetPath(std::filesystem::path(root), id.isFactory);
    if (path.empty())
        return false;
    return WritePresetFile(path, *this);
}

// Writes to exactly the given path, which is not compared with the name and pack in the identity.
// If they differ, a later read with eRead_CheckAgainstFileSystem takes both from the path, or only
// the name for a playlist preset.
bool PresetData::SaveToFileFromFullPath(const std::string& fullPath)
{
    if (id.name.empty() || id.pack.empty())
    {
        PRESET_LOG_AT(LogLevel::Error,
                      "can not save a preset that has no pack nor preset name : ", id.ToString());
        return false;
    }
    if (fullPath.empty())
    {
        PRESET_LOG_AT(LogLevel::Error, "can not save a preset with an empty path");
        return false;
    }
    return WritePresetFile(std::filesystem::path(fullPath), *this);
}

void PresetData::CheckPresetDataAgainstFileSystem(const std::filesystem::path& path,
                                                  PresetDataId& identity)
{
    const std::string fileName = path.filename().string();
    const std::string folderName = path.parent_path().filename().string();
    // A playlist preset may lie in a folder that is not named after its pack, so only its file
    // name has to match.
    if (identity.name == fileName && (identity.playlistPreset != 0 || identity.pack == folderName))
        return;
    // Only the identity in memory follows the file's place; the user's file is left untouched
    // (a read never rewrites it) and is corrected the next time the preset is saved.
    identity.name = fileName;
    if (identity.playlistPreset == 0)
        identity.pack = folderName;
    PRESET_LOG(LogLevel::Notice,
               "preset name and pack taken from the file's place : ", path.string());
}

// Maps root/instrument/bank/pack/name to root/kFactoryEditFolder/instrument/bank/pack/name.info.
// For example, /lib/A/Factory/P/Lead gives /lib/, the edit folder, then A/Factory/P/Lead.info. An
// empty result means the path has no side file, and both callers then return false.
std::filesystem::path PresetData::GetFactoryEditInfoPath(const std::filesystem::path& presetPath)
{
    const std::filesystem::path parent = presetPath.parent_path();
    const std::filesystem::path second = parent.parent_path();
    const std::filesystem::path third = second.parent_path();
    // Four named levels and a parent above them are required. The relative path A/Factory/P/Lead
    // is refused, since nothing is left above A to serve as the root.
    if (presetPath.filename().empty() || parent.filename().empty() || second.filename().empty() ||
        third.filename().empty() || !third.has_parent_path())
        return {};
    std::filesystem::path root = third.parent_path();
    // The factory presets shipped in the bundle keep their side files in the user presets
    // folder: the bundle may be read-only, and it is never written.
    const std::string shipped = GetShippedPresetsRoot();
    if (!shipped.empty() &&
        ConfinedLibraryPath::IsBelow(std::filesystem::u8path(shipped), presetPath))
    {
        const std::string user = FindUserPresetsFolder();
        // If the user folder is unknown or itself lies inside the shipped root, the redirect would
        // lead nowhere or back into the bundle, so no path is given.
        if (user.empty() || ConfinedLibraryPath::IsBelow(std::filesystem::u8path(shipped),
                                                         std::filesystem::u8path(user)))
            return {};
        root = std::filesystem::u8path(user);
    }
    return root / PresetConstants::kFactoryEditFolder / third.filename() / second.filename() /
           SideFilePackFolder(parent.filename().string()) /
           (presetPath.filename().string() + ".info");
}

// Changes only isFavorite, and only after the side file has been parsed completely. Failures are
// not logged, because a factory preset without a side file is an ordinary case.
bool PresetData::ReadFactoryEditInfo(const std::filesystem::path& path, PresetDataId& identity)
{
    try
    {
        const std::filesystem::path infoPath = GetFactoryEditInfoPath(path);
        if (infoPath.empty())
            return false;
        std::string bytes;
        if (ReadRegularFile(infoPath.string(), bytes, kMaxPresetFileBytes) != RegularFileStatus::Ok)
            return false;
        std::istringstream in(bytes);
        identity.isFavorite = PresetArchive::ReadFactoryModified(in).isFavorite;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Stores the favourite mark alone; no other change to the identity is kept. The preset file itself
// is not opened.
bool PresetData::WriteFactoryEditInfo(const std::filesystem::path& path,
                                      const PresetDataId& identity)
{
    try
    {
        const std::filesystem::path infoPath = GetFactoryEditInfoPath(path);
        if (infoPath.empty())
            return false;
        if (!PathExists(infoPath.parent_path()))
            std::filesystem::create_directories(infoPath.parent_path());
        std::ostringstream archive;
        PresetArchive::WriteFactoryModified(archive,
                                            PresetDataFactoryModified{identity.isFavorite});
        SafeFileWrite write(infoPath);
        std::string error;
        // Commit is reached only if Write succeeded.
        return write.Write(archive.str(), error) && write.Commit(error);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace Kestavo::JuceKestavoLib
