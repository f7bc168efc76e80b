#pragma once

#include "Preset/PresetDataId.h"
#include "Preset/PresetFileIssue.h"
#include "Version.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** A preset in memory: parameter values by name, named string values, the identity and, for
    multi presets, the identities of the parts. A plain value: copyable, no locking; preset
    operations change it in place.
    @thread any (one object belongs to one thread at a time) */
struct PresetData
{
    /** Options of ReadPresetId and ReadPresetFile. */
    enum ReadOptions : unsigned
    {
        eRead_None = 0,
        /** Correct the identity's name and pack from the file's place on disk. */
        eRead_CheckAgainstFileSystem = 1,
        /** Update derived fields (type conversion, upgrade of older presets). */
        eRead_UpdateDerived = 2,
    };

    /** Parameter name to normalized value, in byte-wise key order. */
    std::map<std::string, float> parameters;
    /** Named string values; some hold 4-byte integers as raw bytes. */
    std::map<std::string, std::string> stringParameters;
    PresetDataId id;
    /** One identity per part of a multi preset; element 0 is part 1. */
    std::vector<PresetDataId> children;
    /** For each element of `children`, that part's own children; index-aligned. */
    std::vector<std::vector<PresetDataId>> childParts;

    PresetData() = default;
    explicit PresetData(const PresetDataId& identity);

    /** True when identities, parameters (absolute tolerance 0.00001), string parameters,
        children or child parts differ. The first differing parameter pair is logged. */
    bool operator!=(const PresetData& other) const;

    bool operator==(const PresetData& other) const { return !(*this != other); }

    /** Writes the preset archive. Non-finite parameter values become 0 and `metadata` is
        brought in line with the typed members, in this object. Throws ArchiveException. */
    void SaveToArchiveStream(std::ostream& out);

    /** Reads a preset archive. The object changes only when the whole read succeeds; throws
        ArchiveException, std::runtime_error (class version too high, or a collection larger
        than PresetArchive's limits) or the integer conversion's std::invalid_argument /
        std::out_of_range. */
    void LoadFromArchiveStream(std::istream& in);

    /** Parts of multi instruments (0 = the preset itself). */
    static std::pair<std::int32_t, std::int32_t> GetMainInstrumentAndPart(const PresetData& preset);
    /** The instrument that plays the preset: part 1's for a single preset held by a
        multi-host instrument (0 when it has fewer than two parts), else its own. */
    std::int32_t GetEffectiveInstrumentId() const;
    /** The preset's instrument id, then each part's. */
    std::vector<std::int32_t> GetInstrumentIds() const;
    // Part queries: part 0 is the preset itself, 1 to the number of parts a part. Any other
    // number is logged (category "preset", info) and answered 0, -1 or "".
    std::int32_t GetInstrumentOfPart(std::int32_t part) const;
    /** Part 0 as stored (possibly -1); a part's negative index reads 0. */
    std::int32_t GetVariationOfPart(std::int32_t part) const;
    std::string GetInstrumentVersionOfPart(std::int32_t part) const;
    /** The part's version text cut to its first three numbers, parsed; all zero when empty. */
    Version ParseVersionOfPart(std::int32_t part) const;

    /** Preset and side files larger than this are refused unread: the archive's smallest
        records cost many times their size in memory. */
    static constexpr std::uint64_t kMaxPresetFileBytes = 16 * 1024 * 1024;

    // Preset files and ".info" side files. @thread message or the preset loader's worker.
    // Only regular files of 1 byte to kMaxPresetFileBytes are read (a FIFO is refused without
    // waiting); every refusal and reading error is logged with its reason and gives false.
    static bool ReadPresetId(const std::filesystem::path& path, PresetDataId& identity,
                             unsigned options);
    static bool ReadPresetFile(const std::filesystem::path& path, PresetData& preset,
                               unsigned options);
    /** ReadPresetFile on the bytes of a preset file already read (standard input for a tool);
        `path` names the file in messages and serves the options that look at its place. */
    static bool ReadPresetBytes(const std::string& bytes, const std::filesystem::path& path,
                                PresetData& preset, unsigned options);
    /** Writes to a temporary file beside `path`, reads it back, compares, then renames it over
        `path`; on any failure the previous file stays as it was. */
    static bool WritePresetFile(const std::filesystem::path& path, PresetData& preset);
    bool SaveToFile(const std::string& root);
    bool SaveToFileFromFullPath(const std::string& fullPath);
    /** Corrects the identity's name and pack from the file's place; never rewrites the file. */
    static void CheckPresetDataAgainstFileSystem(const std::filesystem::path& path,
                                                 PresetDataId& identity);
    /** The ".info" side file that keeps the user's like of a factory preset: <presets root>/
        "FactoryEdit"/<instrument>/<kind>/<pack>/<name>.info, the presets root being the user
        presets folder for the presets shipped in the bundle; empty without four folders above the
        preset (or, for a shipped preset, without a user presets folder). */
    static std::filesystem::path GetFactoryEditInfoPath(const std::filesystem::path& presetPath);
    static bool ReadFactoryEditInfo(const std::filesystem::path& path, PresetDataId& identity);
    static bool WriteFactoryEditInfo(const std::filesystem::path& path,
                                     const PresetDataId& identity);

    // Variation index. Part selector: 0 the preset's own instrument, 1 part 1, 2 part 2.
    bool UpdatePartVariationIndex(std::int32_t part);
    bool CheckVariationIndex(std::int32_t part) const;

    /** Name checks of the pack validation; appends its findings to `errors`. */
    void CheckNameForValidation(std::vector<PresetFileIssue>& errors,
                                const std::string& diskName) const;

    // Part and slot conversions; defined with the conversion sources.
    bool ConvertPresetToCalvenorSlot(unsigned slot, std::int32_t mode);
    bool ConvertCalvenorSlotToPluginSingle(unsigned slot, bool keepName);
    bool ReplaceCalvenorSlotWithPluginSingle(const PresetData& source, unsigned slot);
    bool RemoveSlot(unsigned slot);
    bool ConvertPresetChildXToChildY(std::int32_t sourceChild, std::int32_t destinationChild);
    static PresetData BuildForPart(const PresetDataId& identity, const PresetData& current,
                                   unsigned part, std::int32_t instrumentId);
    bool UpdatePartMetadata();
    bool UpdateVariationIndex();
    bool SetDefaultFxSelectors();

    // Macro and mapping parameters; defined with the conversion sources.
    bool RemoveParameters(const std::vector<std::string>& names,
                          const std::vector<std::string>& stringNames);
    bool RemoveMacrosParameters(std::int32_t part, std::optional<std::int32_t> macroIndex = {});
    bool SetDefaultMacroNames(std::optional<std::int32_t> macroIndex = {});
    bool NormalizeMacroNames();
    bool RemoveReservedStateParameters();
    bool RemoveMacroMappings();
    void RebaseMappedIndices(unsigned first, unsigned last);

    // Upgrade on load; defined with the upgrade sources.
    bool NormalizeAfterLoad();
    bool UpgradePart(std::int32_t part);
};
} // namespace Kestavo::JuceKestavoLib
