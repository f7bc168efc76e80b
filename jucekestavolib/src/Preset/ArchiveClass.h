#pragma once

#include <cstddef>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** The text every preset archive, text or portable binary, begins with (after its length). */
inline constexpr std::string_view kArchiveSignature = "serialization::archive";

/** Every class of the preset archives that carries class information (tracking level and class
    version before its first object in an archive). Vectors of 32-bit integers carry none and are
    not listed. */
enum class ArchiveClass : std::size_t
{
    PresetData,
    PresetDataId,
    PresetDataFactoryModified,
    FileToImport,
    VectorOfPresetDataId,
    VectorOfVectorOfPresetDataId,
    VectorOfText,
    VectorOfFileToImport,
    MapTextToFloat,
    MapTextToText,
    PairTextFloat,
    PairTextText,
    Count
};
} // namespace Kestavo::JuceKestavoLib
