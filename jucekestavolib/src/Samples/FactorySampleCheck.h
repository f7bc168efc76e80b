#pragma once

#include "Preset/PresetData.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The third first component of a stored sample path that names a factory sample (beside
    "Factory" and "Kestavo"): this product's content folder. */
inline constexpr const char* kProductContentFolder = "Veltrane";

/**
 * Checks one single preset's samples against the development tree before it becomes a factory
 * preset, for the sample parameters GetSampleHelper lists for its instrument. With F the
 * development tree's factory sample folder of the instrument and I the installed one, for each
 * stored path g: a filled preview slot is emptied; g already below F: nothing; a user sample
 * whose file name lies below F: re-pointed there (with "/"); a factory sample found below I:
 * copied to F (never over an existing file). What it cannot resolve is returned as report lines
 * (each ended by "\n") and logged; a stored path that is absolute or climbs out of its folder
 * is reported and kept, never read. `modified` tells whether a parameter was rewritten.
 * Returns "" without touching the preset when the instrument has no sample description or the
 * tree has no folder for it. Throws what GetSampleHelper throws, before the preset changes.
 * @thread any
 */
std::string CheckFactorySamples(PresetData& preset, bool& modified);

/** Depth first below `folder`, in the order the file system lists each folder, without
    following symbolic links and at most 64 levels down: the first regular file named `name`.
    @thread any */
std::optional<std::filesystem::path> FindFileInFolderTree(const std::filesystem::path& folder,
                                                          const std::string& name);
} // namespace Kestavo::JuceKestavoLib
