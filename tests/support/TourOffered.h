#pragma once

// The editor offers its guided tour ("Welcome") the first time it opens on a data root. Tests of
// other things mark the tour as offered in their data root first, as a second start would find
// it, so that the offer covers nothing they look at; the tests of the tour itself start fresh.

#include <filesystem>
#include <fstream>

namespace Kestavo::TestSupport
{
/** The plug-in's preferences file below a data root. */
inline std::filesystem::path PreferencesFileOf(const std::filesystem::path& dataRoot)
{
    return dataRoot / "Kestavo" / "veltrane_vst3" / "tmp" / "plugin.pref.xml";
}

/** Writes the preferences of a start after the tour was offered ("StartTutoOnLaunch" 0,
    "StartNewsTuto" 2) into a product's own data folder (Resources::GetUserDataFolder), unless it
    already has preferences. */
inline bool MarkTourOfferedInFolder(const std::filesystem::path& userDataFolder)
{
    const std::filesystem::path file = userDataFolder / "tmp" / "plugin.pref.xml";
    std::error_code error;
    if (std::filesystem::exists(file, error))
    {
        return true;
    }
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
           "\t<param name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n"
           "\t<param name=\"StartNewsTuto\" value=\"2.000000\"/>\n</rootnode>\n";
    return static_cast<bool>(out);
}

/** As MarkTourOfferedInFolder, for the plug-in bundle's data folder below a data root. */
inline bool MarkTourOffered(const std::filesystem::path& dataRoot)
{
    return MarkTourOfferedInFolder(PreferencesFileOf(dataRoot).parent_path().parent_path());
}
} // namespace Kestavo::TestSupport
