/*
 * Builds a comma-terminated list of tags in memory and stores it under a name derived from the GUI
 * file. The set supplies both the order and the absence of duplicates.
 */
#include "DeclarativeUI/buildercore/UsedComponentsFile.h"

#include "CLog.h"
#include "Preset/SafeFileWrite.h"

#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
std::string UsedComponentsFileName(const std::string& guiPath)
{
    std::string name = guiPath;
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos)
    {
        name.erase(0, separator + 1);
    }
    // Only the last extension goes: "gui/main.v2.xml" gives "usedcomponents_main.v2.csv". The
    // folder is already gone, so a dot in its name cannot cut the text.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    return "usedcomponents_" + name + ".csv";
}

bool WriteUsedComponentsFile(const std::string& folder, const std::string& guiPath,
                             const std::set<std::string>& tags)
{
    std::string content;
    for (const std::string& tag : tags)
    {
        content += tag;
        content += ',';
    }
    std::string base = folder;
    // Stops at one character so that a bare "/" is not emptied.
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\'))
    {
        base.pop_back();
    }
    const std::filesystem::path target =
        std::filesystem::path(base + "/" + UsedComponentsFileName(guiPath));
    std::error_code created;
    std::filesystem::create_directories(target.parent_path(), created);
    SafeFileWrite writer(target);
    std::string error;
    // Commit runs only after a successful Write; whichever fails supplies the logged error.
    if (!writer.Write(content, error) || !writer.Commit(error))
    {
        CLog::Log("gui", LogLevel::Error, "[XML] Could not write the used components file ",
                  target.string(), " : ", error);
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
