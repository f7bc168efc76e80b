/*
 * Picks the preset to start with and reads it into memory. FindDefaultPresetPath only yields a
 * path, either the user's absolute one or one relative to the root, and LoadDefaultPresetFile
 * accepts both forms given the same root. Ordinary failures come back as an empty string or false,
 * with the error code overloads of std::filesystem used for the checks. The functions share no
 * state, so the caller carries the path from one to the other.
 */
#include "VST3/DefaultPresetSearch.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Preset/PresetFolders.h"
#include "xml_tools.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Kestavo::ZuzevuvEda::DefaultPresetSearch
{
namespace
{
namespace fs = std::filesystem;

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Empty parts are dropped, so "a//b" and "a/b" both give "a" and "b". For "a/b" the start moves
// from 0 to 2 to 4, which is past the size of 3 and ends the loop.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
        {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

/** A relative path whose parts all stay below the folder it is taken in, written with "/". */
bool StaysBelow(const std::string& path)
{
    // SplitPath cuts only at "/", but Windows also takes a backslash as a separator. A path
    // holding one could therefore contain folder steps that the part checks do not see, so it is
    // refused outright.
    return path.find('\\') == std::string::npos && ConfinedLibraryPath::IsRelativeBelow(path);
}

// "First" is the order in which directory_iterator delivers entries, which the standard leaves
// unspecified; nothing is sorted here. The result is relative to root and uses "/".
std::string FirstFactoryFile(const std::string& root, const std::string& product,
                             const std::string& bank)
{
    const fs::path folder = fs::path(root) / product / "Factory" / bank;
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        return {};
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        // A separate error code, so a failed type query skips this entry without touching the
        // iterator's own error.
        std::error_code typeError;
        // Subfolders and names with a leading dot, such as ".DS_Store", are not taken for presets.
        if (!entry.is_regular_file(typeError) || (name.size() > 1 && name.front() == '.'))
        {
            continue;
        }
        return product + "/Factory/" + bank + "/" + name;
    }
    return {};
}
} // namespace

std::string FindDefaultPresetPath(const std::string& product, const std::string& root,
                                  const std::string& featuredName, const std::string& variant)
{
    if (product.empty())
    {
        return {};
    }
    const std::string userDefault = JuceKestavoLib::GetDefaultPresetPath(variant);
    // A user file that is configured but absent is no failure; the search goes on to the featured
    // list.
    if (!userDefault.empty() && Exists(userDefault))
    {
        return userDefault;
    }

    std::error_code error;
    const fs::path featured = fs::weakly_canonical(fs::path(root) / product / featuredName, error);
    if (error || !Exists(featured))
    {
        return {};
    }
    // Declared outside the try block so that both still exist while the loop walks the nodes
    // reached through rootNode.
    XmlDoc document;
    std::string buffer;
    const XmlNode* rootNode = nullptr;
    try
    {
        rootNode = OpenXmlRootNode(featured.string(), document, buffer);
    }
    catch (const std::exception& parseError)
    {
        CLog::Log("init", LogLevel::Error, "Featured presets not read: ", parseError.what());
        return {};
    }
    if (rootNode == nullptr)
    {
        return {};
    }
    for (const XmlNode* item = rootNode->first_node("item"); item != nullptr;
         item = item->next_sibling("item"))
    {
        const XmlAttribute* attribute = FindAttribute(item, "path");
        if (attribute == nullptr)
        {
            throw std::runtime_error("Attribute (path) required not defined");
        }
        // Items name their preset below the presets root, written with a leading "/" as the
        // catalogue's featured list reads them; a path without it is taken the same way.
        std::string path(attribute->value(), attribute->value_size());
        if (!path.empty() && path.front() == '/')
        {
            path.erase(0, 1);
        }
        const std::vector<std::string> parts = SplitPath(path);
        // The size tests come first so that parts[0] and parts[2] exist when they are read. With
        // product "P" and variant "B", "P/Factory/B/x" fits and "P/Factory/C/x" does not; without
        // a variant any path of two or more parts below "P" fits.
        if (parts.size() < 2 || parts[0] != product ||
            (!variant.empty() && (parts.size() < 3 || parts[2] != variant)))
        {
            continue;
        }
        if (!StaysBelow(path))
        {
            CLog::Log("init", LogLevel::Warning, "Featured preset path passed over: ", path);
            continue;
        }
        // The first fitting entry wins without a look at the disk; whether the file exists shows
        // in LoadDefaultPresetFile.
        return path;
    }
    // Without a variant the bank folder is itself named "Factory", so the search runs in
    // "<product>/Factory/Factory".
    return FirstFactoryFile(root, product, variant.empty() ? "Factory" : variant);
}

bool LoadDefaultPresetFile(const std::string& path, const std::string& root,
                           JuceKestavoLib::PresetData& out)
{
    if (path.empty())
    {
        CLog::Log("init", LogLevel::Error, "Load default preset failed - init preset path empty");
        return false;
    }
    std::string tried = path;
    if (!fs::path(path).is_absolute())
    {
        // An empty root would turn the path into "/" plus the item. Both that case and a path
        // leaving the root leave tried empty, which the next check reports as not found.
        tried = root.empty() || !StaysBelow(path) ? std::string() : root + "/" + path;
    }
    std::error_code error;
    if (tried.empty() || !fs::is_regular_file(tried, error))
    {
        CLog::Log("init", LogLevel::Error, "Load preset failed [File not found] ",
                  "\n[LOG] ## initPresetPath = ", path, "\n[LOG] ## path = ", tried,
                  "\n[LOG] ## presetDBFolder = ", root);
        return false;
    }
    // Read and normalised in a local object, then moved to out as the last step, so a failure at
    // any stage leaves the caller's data as it was.
    JuceKestavoLib::PresetData read;
    if (!JuceKestavoLib::PresetData::ReadPresetFile(tried, read, 0))
    {
        CLog::Log("init", LogLevel::Error, "Read preset failed : not a preset archive ",
                  "\n[LOG] ## initPresetPath = ", path, "\n[LOG] ## path = ", tried);
        return false;
    }
    try
    {
        read.NormalizeAfterLoad();
    }
    catch (const std::exception& upgradeError)
    {
        CLog::Log("init", LogLevel::Error, "Read preset failed : ", upgradeError.what(),
                  "\n[LOG] ## initPresetPath = ", path, "\n[LOG] ## path = ", tried);
        return false;
    }
    out = std::move(read);
    return true;
}
} // namespace Kestavo::ZuzevuvEda::DefaultPresetSearch
