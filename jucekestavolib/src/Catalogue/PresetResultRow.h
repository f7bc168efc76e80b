#pragma once

#include "Preset/PresetDataId.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** One row of the browser's result list, as the results query read it from the catalogue. */
struct PresetResultRow
{
    /** Name, pack, type, subtype, designer, artist, instrument and part instruments, variation
        indexes, versions, favourite and factory flags, mode. */
    PresetDataId id;
    /** `key_id` of the preset in Preset_Id. */
    std::int64_t key = 0;
    /** The preset file's path (`file_path`). */
    std::string path;
    /** The preset has a featured position for the current instrument. */
    bool featured = false;
    /** The row's host-product factory mark (`calvenor_factory` is "1"). */
    bool hostFactory = false;

    /** Assigns every field at once; the sound-design tools build rows of their own with it. */
    void Set(const std::string& pack, const std::string& name, const std::string& type,
             const std::string& soundDesigner, std::int32_t mode, std::int32_t instrumentId,
             std::int32_t instrumentPart1, std::int32_t instrumentPart2,
             std::int32_t variationIndexPart1, std::int32_t variationIndexPart2,
             const std::string& instrumentVersion, const std::string& instrumentVersionPart1,
             const std::string& instrumentVersionPart2, bool favorite, bool factory,
             bool hostFactoryMark, std::int32_t variationIndex, std::int64_t keyId,
             const std::string& filePath, const std::string& subtype, bool isFeatured,
             const std::string& artist);
};
} // namespace Kestavo::JuceKestavoLib
