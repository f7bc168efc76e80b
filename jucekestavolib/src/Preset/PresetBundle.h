#pragma once

#include "Preset/FileToImport.h"
#include "Preset/PresetData.h"
#include "Preset/SampleFileEntry.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

/// Outcome of a bundle export; `message` is empty on success.
struct ExportResult
{
    bool success = false;
    std::string message;
};

/// Appends the additional files of one exported preset; may point the preset's references to
/// those files at their places in the bundle (the preset is written after it).
using AdditionalFilesProvider = std::function<void(PresetData&, std::vector<SampleFileEntry>&)>;

/// Sees the additional files of one imported preset before they are written; may change their
/// paths (and the preset) and drop entries.
using AdditionalFilesHandler = std::function<void(PresetData&, std::vector<FileToImport>&)>;

/// Writes a preset bundle: one zip entry per preset ("<instrument>/User/<pack>/<name>") holding the
/// preset archive and its additional files, and the pack image of the first preset's pack.
/// Factory presets are turned into user presets in `presets` itself. The zip is written to a
/// temporary file beside `zipPath`, checked by reading it back, and only then renamed over an
/// existing bundle; on failure nothing at `zipPath` changes.
/// @thread message or the preset manager's worker
ExportResult Export(const std::filesystem::path& zipPath, std::vector<PresetData>& presets,
                    const AdditionalFilesProvider& provider);

/// Reads a preset bundle: appends its presets to `presets` (at the end, all at once), the
/// identities of presets whose files could not be written to `failed`, writes additional files
/// below `filesRoot` and the pack image to the pack-images folder as "__Bank_Image". Returns true
/// when every entry was read without error. Additional files whose path (after the handler) is
/// not inside `filesRoot` are refused; a relative path is taken below `filesRoot`. A zip that the
/// container refuses throws `CException` before anything is written.
/// @thread message or the preset manager's worker
bool Import(const std::filesystem::path& zipPath, std::vector<PresetData>& presets,
            std::vector<PresetDataId>& failed, const AdditionalFilesHandler& handler,
            const std::filesystem::path& filesRoot);

/// Appends one file-list archive of the files that could be read; writes nothing when none could.
void AddFilesToStream(std::ostream& out, const std::vector<SampleFileEntry>& files);

/// The whole content of a seekable stream.
std::string ReadWholeStream(std::istream& in);

/// Reads one file-list archive; false (logged) when it cannot be read.
bool ReadFilesToImport(std::istream& in, std::vector<FileToImport>& files);

/// Writes each file below `filesRoot` (through a temporary file and a rename). Returns true when at
/// least one file could not be written; refused paths count as such failures.
bool WriteAdditionalFiles(const std::vector<FileToImport>& files,
                          const std::filesystem::path& filesRoot);

} // namespace Kestavo::JuceKestavoLib
