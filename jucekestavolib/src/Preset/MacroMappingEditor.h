#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

struct PresetData;

/// Renumbers the destination mappings of one macro ("<prefix><macro>_Mapped<i>", i = 1 to 36)
/// after parameters were inserted into an instrument. Holds the preset by reference: it must
/// outlive the editor. @thread any (one preset belongs to one thread at a time)
class MacroMappingEditor
{
public:
    static constexpr int kDestinationCount = 36;

    MacroMappingEditor(PresetData& preset, std::string prefix);

    /// Each destination holding an old index of `oldIndices` (with bit 31 set) gets `base` plus
    /// its distance from the first old index, with bit 31 set.
    void RemapDestinations(const std::string& macro, const std::vector<std::uint32_t>& oldIndices,
                           std::uint32_t base);

    /// Each destination is moved past the inserted parameters: for each threshold in order, the
    /// value (as already shifted, compared unsigned) grows by the matching shift when it has
    /// reached the threshold. Does nothing when the two lists differ in length.
    void ShiftDestinations(const std::string& macro, const std::vector<std::uint32_t>& thresholds,
                           const std::vector<std::uint32_t>& shifts);

private:
    std::string DestinationName(const std::string& macro, int destination) const;

    /// Gives `change` the stored value of each mapped destination of `macro` (absent, unreadable
    /// and -1 destinations are skipped); a value it returns is written back.
    void
    UpdateDestinations(const std::string& macro,
                       const std::function<std::optional<std::uint32_t>(std::uint32_t)>& change);

    PresetData& mPreset;
    std::string mPrefix;
};

} // namespace Kestavo::JuceKestavoLib
