#pragma once

#include "Json/JsonFile.h"
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace JsonData
{
/** A pack description file: the pack's version, and whether the pack is only its preview. */
struct PresetPack
{
    std::string version;
    bool is_preview = false;

    bool operator==(const PresetPack&) const = default;
};

/** {"is_preview": bool, "version": text}. Reading needs "version" (a text); "is_preview" is
    false when absent and must be a boolean when present (the library's "type must be boolean,
    but is " + type otherwise). */
void to_json(nlohmann::json& json, const PresetPack& value);
void from_json(const nlohmann::json& json, PresetPack& value);

/** One entry: the record itself. */
std::size_t CountFileEntries(const PresetPack& value);
} // namespace JsonData

/**
 * The description file of a downloaded pack, "<pack folder>/<pack name>.json", kept in the
 * pack's "Presets" folder below the store's temporary folder or the factory presets folder. Only
 * files inside one of the given roots (links followed) are read or written, a file elsewhere
 * refused with one line logged; a pack name that is not one safe file name (IsSafePathComponent)
 * gives no path and nothing is read or written. Reading keeps the record as it was on any failure
 * (logged "[INVALID JSON] The json file is not valid " + path); writing rewrites an existing file
 * only, compact, through a temporary file. The file has no catalogue mirror.
 * @thread any (one object per thread)
 */
class PackDescriptionFile : public JsonFile<JsonData::PresetPack>
{
public:
    /** Reads "<folder>/<packName>.json" when it is there. */
    PackDescriptionFile(std::vector<std::filesystem::path> roots,
                        const std::filesystem::path& folder, const std::string& packName);

    /** Rewrites the existing file with the record; nothing when it does not exist. */
    void Save(bool updateDatabase) override;

    /** Whether the last Save wrote the file. */
    bool WasWritten() const { return mWritten; }

    bool UpdateDatabase() override { return true; }

    /** Reads the file again into the record (kept on failure). */
    void Read();

protected:
    bool IsInsideRoot(const std::string& path) const override;

private:
    std::vector<std::filesystem::path> mRoots;
    bool mWritten = false;
};
} // namespace Kestavo::JuceKestavoLib
