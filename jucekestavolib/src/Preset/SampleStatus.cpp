/*
 * Turns a status, given as enum or raw number, into a fixed English text by using the number as
 * the index of a table.
 */
#include "Preset/SampleStatus.h"

#include <iterator>

namespace Kestavo::JuceKestavoLib
{
std::string StatusText(SampleStatus status)
{
    return StatusText(static_cast<std::int32_t>(status));
}

std::string StatusText(std::int32_t code)
{
    // The position is the code, so the order must follow SampleStatus: entry 4 belongs to
    // FolderMissing.
    static const char* const kTexts[] = {"Success",
                                         "Internal error",
                                         "Indexer not found",
                                         "Path not found in indexer",
                                         "Path doesn't exist on filesystem",
                                         "Invalid folder path format",
                                         "File not found on filesystem",
                                         "Invalid filename format",
                                         "Invalid node dependency",
                                         "Empty sample",
                                         "Path to sample file is too long"};
    // The bound follows the table: with its 11 texts, -1 and 11 both give an empty string.
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(kTexts)))
    {
        return {};
    }
    return kTexts[code];
}
} // namespace Kestavo::JuceKestavoLib
