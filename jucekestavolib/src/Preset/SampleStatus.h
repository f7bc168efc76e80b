#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Outcome of resolving a sample reference or of a samples manager's set operation. The numbers
    travel to the sample loaders of the editor and into the log; FilePathIndexer::StatusText
    gives their texts (StatusText). */
enum class SampleStatus : std::int32_t
{
    Success = 0,
    /** The parameter given is not one of the manager's sample data parameters. */
    InternalError = 1,
    IndexerNotFound = 2,
    PathNotFoundInIndexer = 3,
    /** The indexed folder does not exist. */
    FolderMissing = 4,
    /** The indexed folder is a file. */
    InvalidFolder = 5,
    FileNotFound = 6,
    /** The file exists but its extension is not one the instrument accepts. */
    InvalidFileName = 7,
    /** Kept for the numbering; never produced. */
    InvalidNodeDependency = 8,
    EmptySample = 9,
    PathTooLong = 10,
};

/** "Success", "Internal error", ... for the codes 0 to 10; empty for any other code.
    @thread any */
std::string StatusText(SampleStatus status);
std::string StatusText(std::int32_t code);
} // namespace Kestavo::JuceKestavoLib
