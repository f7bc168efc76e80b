/*
 * Compares the sample paths stored in one preset with two folders, the factory samples of the
 * development tree and the installed samples, and brings preset and tree into line. Each listed
 * parameter is deserialized, its path is split into checked components, and these are joined below
 * both folders, so one stored path gives two candidate files. Depending on which of them exists,
 * the parameter is left alone, rewritten, copied into the tree or turned into a report line. User
 * samples are looked up by file name with the same depth-first search that FindFileInFolderTree
 * offers to other callers.
 */
#include "Samples/FactorySampleCheck.h"

#include "AtomicFile.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "PathTools.h"
#include "Preset/AudioSample.h"
#include "Resources.h"
#include "Samples/SampleHelper.h"
#include "Vocabulary/ProductTable.h"

#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

// Bounds the recursion of FindIn: the starting folder is level 1, a folder at level 64 is still
// listed, but folders inside it are not entered.
constexpr int kMaxFolderDepth = 64;

std::string Text(const fs::path& path)
{
    return path.generic_string();
}

/** The stored path's components ("/" or "\" between them) when each is a name of its own and
    the first is no drive: the path then stays below any folder it is joined to. */
std::optional<std::vector<std::string>> SplitStoredPath(std::string_view stored)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // The <= allows a last pass when start equals the size: "a/" gives "a" and then an empty
    // component, which goes through the same check. The loop also runs once for an empty text, so
    // front() below has an element.
    while (start <= stored.size())
    {
        std::size_t end = stored.find_first_of("/\\", start);
        if (end == std::string_view::npos)
        {
            end = stored.size();
        }
        const std::string_view component = stored.substr(start, end - start);
        if (!IsSafePathComponent(component))
        {
            return std::nullopt;
        }
        components.emplace_back(component);
        start = end + 1;
    }
    // On Windows, appending a path with its own drive can replace the folder instead of extending
    // it. "C:\kick.wav" splits into "C:" and "kick.wav" and is refused here.
    const std::string& first = components.front();
    if (first.size() == 2 && first[1] == ':')
    {
        return std::nullopt;
    }
    return components;
}

fs::path Join(const fs::path& folder, const std::vector<std::string>& components)
{
    fs::path path = folder;
    for (const std::string& component : components)
    {
        path /= fs::u8path(component);
    }
    return path;
}

bool FindIn(const fs::path& folder, const std::string& name, int depth, fs::path& found)
{
    std::error_code error;
    // A folder that cannot be opened counts as one without a match, so the caller's loop goes on
    // with its siblings.
    fs::directory_iterator entries(folder, error);
    if (error)
    {
        return false;
    }
    for (const fs::directory_entry& entry : entries)
    {
        // symlink_status describes the link itself, so a link is neither a regular file nor a
        // directory here. That keeps a link to a parent folder from leading the search in a
        // circle.
        const fs::file_status status = entry.symlink_status(error);
        if (error)
        {
            continue;
        }
        if (fs::is_regular_file(status) && entry.path().filename().string() == name)
        {
            found = entry.path();
            return true;
        }
        if (fs::is_directory(status) && depth < kMaxFolderDepth &&
            FindIn(entry.path(), name, depth + 1, found))
        {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<fs::path> FindFileInFolderTree(const fs::path& folder, const std::string& name)
{
    fs::path found;
    if (FindIn(folder, name, 1, found))
    {
        return found;
    }
    return std::nullopt;
}

std::string CheckFactorySamples(PresetData& preset, bool& modified)
{
    // Set before the early returns, so the caller reads a defined value on each of them.
    modified = false;
    std::int32_t instrumentId = preset.id.instrumentId;
    SampleHelper helper;
    if (!GetSampleHelper(instrumentId, helper))
    {
        return {};
    }
    const ProductRow* row = ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId));
    const std::string instrument =
        GetInstrumentName(static_cast<std::uint32_t>(instrumentId), true);
    // Both names become folder names in the paths below, so they must pass the component check
    // before they are joined.
    if (row == nullptr || !IsSafePathComponent(row->codeName) || !IsSafePathComponent(instrument))
    {
        return {};
    }
    const fs::path component = fs::u8path(GetDevelopmentRoot()) / fs::u8path(row->codeName);
    const fs::path factoryFolder = component / "data" / "sample" / fs::u8path(instrument);
    const fs::path installedFolder =
        fs::u8path(GetFolderOfPath(Resources::GetInstance().GetResourcesFolder())) / "sample" /
        fs::u8path(instrument);
    // The overloads with an error code return false on failure, so a folder that cannot be reached
    // is treated like a missing one.
    std::error_code error;
    if (!fs::is_directory(component, error) || !fs::is_directory(factoryFolder, error))
    {
        return {};
    }
    const std::string& name = preset.id.name;
    std::string report;
    for (const SampleParameterEntry& entry : helper.samples)
    {
        const auto value = preset.stringParameters.find(entry.param);
        if (value == preset.stringParameters.end())
        {
            continue;
        }
        // A decoded copy: a change reaches the preset only when the copy is serialized back into
        // value->second.
        AudioSample sample = DeserializeAudioSample(value->second);
        const std::string stored(sample.GetPath());
        if (stored.empty())
        {
            continue;
        }
        // Handled before the path is split, so a preview slot is emptied whatever its path looks
        // like. This is logged as a warning and adds no report line.
        if (entry.preview == 1)
        {
            CLog::Log(kSampleCategory, LogLevel::Warning, "Preview slot not empty for preset ",
                      name, " : removing ", stored, " from slot.");
            value->second = SerializeAudioSample(AudioSample());
            modified = true;
            continue;
        }
        const std::optional<std::vector<std::string>> components = SplitStoredPath(stored);
        if (!components)
        {
            report += "Invalid sample path : " + stored + " for preset " + name + "\n";
            continue;
        }
        const fs::path development = Join(factoryFolder, *components);
        const fs::path installed = Join(installedFolder, *components);
        const std::string& first = components->front();
        // An exact comparison of the first component: "Factory/Drums/kick.wav" is a factory path,
        // "User/kick.wav" a user path.
        const bool factoryPath =
            first == "Factory" || first == "Kestavo" || first == kProductContentFolder;
        if (fs::exists(development, error))
        {
            continue;
        }
        if (!factoryPath)
        {
            // The file name alone is searched, so the folders may differ. Stored "User/kick.wav"
            // with a match at Drums/kick.wav below factoryFolder gives the new path
            // "Drums/kick.wav".
            const std::optional<fs::path> found =
                FindFileInFolderTree(factoryFolder, components->back());
            if (!found)
            {
                report +=
                    "User Sample in preset : " + name + " not found in Factory : " + stored + "\n";
                continue;
            }
            const std::string newPath = Text(found->lexically_relative(factoryFolder));
            const bool installedExists = fs::is_regular_file(installed, error);
            // A match by name is accepted when the sizes agree; the contents are not compared.
            // With no installed file there is nothing to compare, and the match is taken as it is.
            if (installedExists && fs::file_size(installed, error) != fs::file_size(*found, error))
            {
                report += "Sample " + stored +
                          " found but file not corresponding to the one in Factory for preset " +
                          name + "\n";
                continue;
            }
            if (!installedExists)
            {
                // This line informs without stopping: the path is still changed below, since the
                // file was found in the factory folder.
                report += "Fail to find non Factory sample : " + Text(installed) + " for preset " +
                          name + "\n";
            }
            CLog::Log(kSampleCategory, LogLevel::Notice, "Found User sample in Factory for preset ",
                      name, ", changing path : ", stored, " to ", newPath);
            sample.SetPath(newPath);
            sample.kind = 0;
            value->second = SerializeAudioSample(sample);
            modified = true;
            continue;
        }
        if (!fs::exists(installed, error))
        {
            report += "Missing Factory Sample : " + Text(installed) + " not existing for preset " +
                      name + "\n";
            continue;
        }
        std::string message;
        fs::create_directories(development.parent_path(), error);
        if (error)
        {
            message = error.message();
        }
        // A message left by create_directories short-circuits the condition, so no copy is tried
        // into a folder that could not be made.
        if (!message.empty() || !CopyFileWithoutReplacing(installed, development, message))
        {
            CLog::Log(kSampleCategory, LogLevel::Error,
                      "Error when trying to copy sample : ", Text(installed), " in ",
                      Text(development), " \nError: ", message);
        }
        CLog::Log(kSampleCategory, LogLevel::Notice, "Copy Factory Sample : ", stored,
                  " from preset ", name, " in component ", row->codeName,
                  " samples folder : ", Text(development));
    }
    if (!report.empty())
    {
        CLog::Log(kSampleCategory, LogLevel::Error, report);
    }
    return report;
}
} // namespace Kestavo::JuceKestavoLib
