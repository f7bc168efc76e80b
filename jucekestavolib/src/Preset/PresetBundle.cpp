/*
 * Packs presets into a zip bundle and unpacks such bundles again. An exported preset becomes one
 * zip entry holding two archives back to back, first the preset and then its additional files, if
 * there are any; the pack image gets an entry of its own. Import sends entries ending in ".png" to
 * the image step and the others to the preset step, which reads the two archives in that same
 * order. An entry that throws does not stop an import, so the outcome is spread over the return
 * value, `failed` and the log.
 */
#include "Preset/PresetBundle.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetNameRules.h"
#include "Preset/PresetTextRules.h"
#include "Preset/SafeFileWrite.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"
#include "ZipFile.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{

namespace
{

namespace fs = std::filesystem;

constexpr const char* kBundleCategory = "preset";
constexpr std::streamsize kReadChunk = 8192;

// Backslashes are replaced by hand because POSIX paths treat them as ordinary characters, which
// `generic_string` would keep. An empty path gives an empty text, which Export uses to spot a
// preset without a path.
std::string Slashed(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The length test has to come first: for a text shorter than the suffix the subtraction would wrap
// around and `compare` would throw. The match is case-sensitive, so "A.PNG" does not end with
// ".png".
bool EndsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// The display name of a product without suffix or version; empty outside the table.
std::string InstrumentFolderName(std::int32_t instrumentId)
{
    // A negative id must be stopped before the cast, which would turn -1 into 4294967295 and look
    // that up.
    if (instrumentId < 0)
    {
        return {};
    }
    const ProductRow* row = ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId));
    return row != nullptr ? row->displayName : std::string();
}

/// Writes `bytes` to a temporary file beside `target` and renames it over `target`; the target
/// changes only when the whole content was written.
bool WriteFileReplacing(const fs::path& target, std::string_view bytes)
{
    SafeFileWrite write(target);
    std::string error;
    if (write.Write(bytes, error) && write.Commit(error))
    {
        return true;
    }
    CLog::Log(kBundleCategory, LogLevel::Error, "Cannot write ", Slashed(target), ": ", error);
    return false;
}

/// `requested` resolved below `root` (a relative path is taken from `root`), or empty when it
/// would leave `root`: ".." components, NUL bytes, or links whose target lies outside.
std::optional<fs::path> ConfinedPath(const fs::path& root, const fs::path& requested)
{
    // The NUL search is needed because system calls stop at the first NUL and would open a shorter
    // path than the one checked here.
    const std::string& native = requested.native();
    if (root.empty() || requested.empty() || native.find('\0') != std::string::npos)
    {
        return std::nullopt;
    }
    if (ConfinedLibraryPath::HasParentStep(requested.generic_string()))
    {
        return std::nullopt;
    }
    // Both kinds of request become one candidate, so a single containment test serves both. With
    // root "/data", "Kit/a.wav" is tested as "/data/Kit/a.wav", while "/other/a.wav" is tested as
    // it stands.
    const fs::path candidate = requested.is_absolute() ? requested : root / requested;
    if (!ConfinedLibraryPath::IsBelow(root, candidate))
    {
        return std::nullopt;
    }
    return ConfinedLibraryPath::Comparable(candidate);
}

/// Reads the written file back as a zip and checks that it holds exactly `expected`.
bool VerifyWrittenZip(const fs::path& path, const zip::ZipFile& expected)
{
    try
    {
        std::ifstream in(path, std::ios::binary);
        zip::ZipFile written;
        written.Load(in);
        return written.GetFiles() == expected.GetFiles();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kBundleCategory, LogLevel::Error,
                  "The exported bundle could not be read back: ", error.what());
        return false;
    }
}

ExportResult Failure(std::string message)
{
    return {false, std::move(message)};
}

// None of the exits here fails the export. The pack name becomes part of a path, so it is checked
// before it is joined to the images folder; a pack without an image file ends quietly.
void AddPackImage(zip::ZipFile& zip, const std::string& pack)
{
    const std::string imageName = pack + ".png";
    try
    {
        if (!IsSafePathComponent(pack))
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Bank image ", imageName,
                      " could not be exported in the zip");
            return;
        }
        const fs::path source =
            fs::path(Resources::GetInstance().GetPackImagesFolder()) / imageName;
        if (!fs::exists(source))
        {
            return;
        }
        std::stringstream stream;
        // The image is wrapped in a file list with one element, not stored as raw PNG bytes,
        // because WritePackImage unpacks the entry with ReadFilesToImport.
        AddFilesToStream(stream, {SampleFileEntry{source, imageName, {}}});
        if (!zip.AddFile(imageName, stream))
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Bank image ", imageName,
                      " could not be exported in the zip");
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kBundleCategory, LogLevel::Debug, "No bank image found in path : ", imageName,
                  ". error : ", error.what());
    }
}

// The target name is fixed, so neither the entry name nor the path inside the list decides where
// the image goes. A later image replaces an earlier one, and of several files in one list only the
// last is used.
void WritePackImage(const std::string& entryName, const std::string& bytes, bool& result)
{
    std::istringstream stream(bytes);
    std::vector<FileToImport> files;
    if (!ReadFilesToImport(stream, files) || files.empty())
    {
        return;
    }
    const fs::path folder = Resources::GetInstance().GetPackImagesFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path target = folder / PresetConstants::kPackImageName;
    if (error || !WriteFileReplacing(target, files.back().data))
    {
        CLog::Log(kBundleCategory, LogLevel::Error, "Couldn't import file: ", entryName,
                  " With error : cannot write ", Slashed(target));
        result = false;
    }
}

void ImportPreset(const std::string& entryName, const std::string& bytes,
                  const AdditionalFilesHandler& handler, const fs::path& filesRoot,
                  std::vector<PresetData>& working, std::vector<PresetDataId>& failed, bool& result)
{
    std::istringstream stream(bytes);
    PresetData preset;
    preset.LoadFromArchiveStream(stream);

    // Trimming comes before the emptiness test, so a name made of blanks counts as missing. The
    // pack is cut before it is checked as a path component, so that the check sees the shortened
    // text.
    PresetTextRules::Trim(preset.id.pack);
    PresetTextRules::Trim(preset.id.name);
    preset.id.pack = PresetTextRules::CutUtf8(preset.id.pack, PresetConstants::kPackNameMaxBytes);
    if (preset.id.pack.empty() || preset.id.name.empty())
    {
        return;
    }
    if (!IsSafePathComponent(preset.id.pack) || !IsSafePathComponent(preset.id.name))
    {
        CLog::Log(kBundleCategory, LogLevel::Error, "Couldn't import file: ", entryName,
                  " With error : the preset or pack name is not a valid file name");
        failed.push_back(preset.id);
        result = false;
        return;
    }

    std::vector<FileToImport> files;
    // This relies on the preset reader stopping just behind the preset archive, where the file
    // list starts. Fewer than 2 remaining bytes count as no list: in an entry of 1000 bytes,
    // position 998 is still read and 999 is not. A failed stream reports -1, which skips the step
    // too.
    const std::streamoff position = stream.tellg();
    if (position >= 0 && static_cast<size_t>(position) + 2 <= bytes.size())
    {
        std::istringstream rest(bytes.substr(static_cast<size_t>(position)));
        // When the list cannot be read, `files` stays empty and the preset itself can still be
        // imported.
        if (!ReadFilesToImport(rest, files))
        {
            result = false;
        }
    }
    if (handler)
    {
        handler(preset, files);
    }
    // True means failure here, unlike the other helpers. The preset is then reported in `failed`
    // and not added, but those of its files that could be written remain on disk.
    if (WriteAdditionalFiles(files, filesRoot))
    {
        failed.push_back(preset.id);
        return;
    }
    preset.id.UpgradeTypes();
    working.push_back(std::move(preset));
}

} // namespace

// The size comes from seeking to the end; a stream that cannot do this ends in the exception. A
// short read throws as well, so the caller never gets partly filled content. An empty stream skips
// the loop and gives an empty string.
std::string ReadWholeStream(std::istream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in)
    {
        throw std::runtime_error("Failed to read file.");
    }
    std::string content(static_cast<size_t>(size), '\0');
    std::streamoff done = 0;
    while (done < size && in.good())
    {
        // The last chunk shrinks to what is left: 20000 bytes are read as 8192, 8192 and 3616. A
        // fixed size would make the final read come up short and throw.
        const std::streamsize chunk = std::min<std::streamoff>(kReadChunk, size - done);
        in.read(content.data() + done, chunk);
        if (in.gcount() != chunk)
        {
            throw std::runtime_error("Failed to read file.");
        }
        done += chunk;
    }
    return content;
}

void AddFilesToStream(std::ostream& out, const std::vector<SampleFileEntry>& files)
{
    std::vector<FileToImport> collected;
    for (const SampleFileEntry& file : files)
    {
        // This only logs; a missing file is skipped when the open below fails.
        if (!fs::exists(file.source))
        {
            CLog::Log(kBundleCategory, LogLevel::Error,
                      "Couldn't find file to export: ", Slashed(file.source));
        }
        std::ifstream in(file.source, std::ios::binary);
        if (!in.is_open())
        {
            continue;
        }
        try
        {
            collected.push_back(FileToImport{file.destination, ReadWholeStream(in)});
        }
        catch (const std::runtime_error&)
        {
            CLog::Log(kBundleCategory, LogLevel::Error,
                      "Failed to read file for export: ", Slashed(file.source));
        }
    }
    if (!collected.empty())
    {
        // Appends behind what the stream already holds, which in Export is the preset archive, and
        // so keeps the order that ImportPreset reads.
        out.seekp(0, std::ios::end);
        PresetArchive::WriteFileList(out, collected);
    }
}

bool ReadFilesToImport(std::istream& in, std::vector<FileToImport>& files)
{
    try
    {
        files = PresetArchive::ReadFileList(in);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kBundleCategory, LogLevel::Error,
                  "Failed to read bank image in imported archive. With error : ", error.what());
        return false;
    }
}

bool WriteAdditionalFiles(const std::vector<FileToImport>& files, const fs::path& filesRoot)
{
    bool failure = false;
    for (const FileToImport& file : files)
    {
        // A bare file name is skipped and logged without counting as a failure: "kick.wav" is
        // passed over, while "Kit/kick.wav" goes on to the path check.
        if (file.path.parent_path().empty())
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Additional file: ", Slashed(file.path),
                      " has an empty parent directory");
            continue;
        }
        const std::optional<fs::path> target = ConfinedPath(filesRoot, file.path);
        if (!target)
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Additional file: ", Slashed(file.path),
                      " lies outside the folder ", Slashed(filesRoot), " and is refused");
            failure = true;
            continue;
        }
        std::error_code error;
        fs::create_directories(target->parent_path(), error);
        if (error || !fs::is_directory(target->parent_path()))
        {
            // The preset would lose this file: counted as a failure so the preset is not
            // imported half.
            CLog::Log(kBundleCategory, LogLevel::Error,
                      "Additional file: could not creat folder for : ", Slashed(file.path));
            failure = true;
            continue;
        }
        if (!WriteFileReplacing(*target, file.data))
        {
            CLog::Log(kBundleCategory, LogLevel::Error,
                      "Couldn't import additional file: ", Slashed(file.path));
            failure = true;
        }
    }
    return failure;
}

ExportResult Export(const fs::path& zipPath, std::vector<PresetData>& presets,
                    const AdditionalFilesProvider& provider)
{
    if (presets.empty())
    {
        CLog::Log(kBundleCategory, LogLevel::Error, "Cannot export an empty preset list",
                  Slashed(zipPath));
        return Failure("Cannot export an empty preset list");
    }

    zip::ZipFile zip;
    for (PresetData& preset : presets)
    {
        // This has to run before the entry name is built and the archive is saved, since both use
        // the converted preset.
        if (preset.id.instrumentId == ProductTable::kHostProductId &&
            preset.id.mode == PresetDataId::eMode_Single)
        {
            preset.ConvertCalvenorSlotToPluginSingle(1, false);
        }
        // The originals are copied before the flag is cleared. Because `presets` is changed in
        // place, a second export of the same list finds `isFactory` false and leaves the recorded
        // originals alone.
        if (preset.id.isFactory)
        {
            preset.id.originalFactory = true;
            preset.id.originalPackName = preset.id.pack;
            preset.id.originalPresetName = preset.id.name;
            preset.id.isFactory = false;
        }

        const std::string entryName =
            Slashed(preset.id.GetPresetPath(InstrumentFolderName(preset.id.instrumentId), false));
        if (entryName.empty())
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Preset ", preset.id.name,
                      " could not be exported in the zip");
            return Failure("Cannot export preset " + preset.id.name);
        }

        std::vector<SampleFileEntry> files;
        if (provider)
        {
            provider(preset, files);
        }
        std::stringstream stream;
        preset.SaveToArchiveStream(stream);
        AddFilesToStream(stream, files);

        if (!zip.AddFile(entryName, stream))
        {
            // The lookup tells two refusals apart. If the entry exists, an earlier preset took the
            // name and only this one is skipped; if it does not, the whole export fails.
            if (zip.FindEntry(entryName) == nullptr)
            {
                CLog::Log(kBundleCategory, LogLevel::Error, "Preset ", entryName,
                          " could not be exported in the zip");
                return Failure("Cannot export preset " + preset.id.name);
            }
            continue; // the zip logged the duplicate name; this preset is left out
        }
    }

    AddPackImage(zip, presets.front().id.pack);

    std::error_code error;
    const fs::path folder = zipPath.parent_path();
    if (!folder.empty())
    {
        fs::create_directories(folder, error);
        if (error || !fs::is_directory(folder))
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Cannot create the folder of the bundle ",
                      Slashed(zipPath));
            return Failure("Cannot create folder " + Slashed(folder));
        }
    }

    std::ostringstream bytes;
    zip.Save(bytes);
    // Asked before the commit, because afterwards the path exists either way and a replacement
    // could not be told from a new bundle.
    const bool replacing = fs::exists(zipPath);
    SafeFileWrite write(zipPath);
    std::string writeError;
    // The order of this chain matters: the zip is written to the temporary file, read back from
    // there, and only then renamed over the target. The first failure ends the chain, so Commit
    // cannot put an unverified file in place.
    if (!bytes || !write.Write(bytes.str(), writeError) ||
        !VerifyWrittenZip(write.GetTempPath(), zip) || !write.Commit(writeError))
    {
        CLog::Log(kBundleCategory, LogLevel::Error,
                  "The bundle could not be written: ", Slashed(zipPath), " ", writeError);
        return Failure("Cannot write " + Slashed(zipPath));
    }
    if (replacing)
    {
        CLog::Log(kBundleCategory, LogLevel::Info,
                  "This file is already existing, it was replaced: ", Slashed(zipPath));
    }
    return {true, {}};
}

bool Import(const fs::path& zipPath, std::vector<PresetData>& presets,
            std::vector<PresetDataId>& failed, const AdditionalFilesHandler& handler,
            const fs::path& filesRoot)
{
    if (!fs::is_regular_file(zipPath))
    {
        CLog::Log(kBundleCategory, LogLevel::Error,
                  "can only import regular files : ", Slashed(zipPath));
        return false;
    }
    std::ifstream in(zipPath, std::ios::binary);
    if (!in)
    {
        CLog::Log(kBundleCategory, LogLevel::Error,
                  "can only import regular files : ", Slashed(zipPath));
        return false;
    }
    zip::ZipFile zip;
    // Loading happens outside the per-entry handlers, so its exceptions reach the caller while
    // `presets` and `failed` are still untouched.
    zip.Load(in);

    bool result = true;
    // New presets are gathered in a copy that is moved back after the loop, so the caller's list
    // is never half filled. `failed`, in contrast, is appended to directly.
    std::vector<PresetData> working = presets;
    working.reserve(working.size() + zip.GetEntryCount());
    for (const auto& [entryName, bytes] : zip.GetFiles())
    {
        // Each entry has its own handlers, so a damaged one costs only itself. The second handler
        // takes exceptions that do not derive from `std::exception`.
        try
        {
            if (EndsWith(entryName, ".png"))
            {
                WritePackImage(entryName, bytes, result);
            }
            else
            {
                ImportPreset(entryName, bytes, handler, filesRoot, working, failed, result);
            }
        }
        catch (const std::exception& error)
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Couldn't import file: ", entryName,
                      " With error : ", error.what());
            result = false;
        }
        catch (...)
        {
            CLog::Log(kBundleCategory, LogLevel::Error, "Couldn't import file: ", entryName);
            result = false;
        }
    }
    presets = std::move(working);
    return result;
}

} // namespace Kestavo::JuceKestavoLib
