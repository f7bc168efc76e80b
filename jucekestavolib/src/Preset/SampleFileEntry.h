#pragma once

#include <filesystem>

namespace Kestavo::JuceKestavoLib
{

/// One additional file of a preset to export.
struct SampleFileEntry
{
    /// The file on disk.
    std::filesystem::path source;
    /// Where the file belongs, relative to the bundle root; recorded as the `FileToImport` path.
    std::filesystem::path destination;
    /// Base folder of the sample; not read by bundle writing.
    std::filesystem::path baseFolder;
};

} // namespace Kestavo::JuceKestavoLib
