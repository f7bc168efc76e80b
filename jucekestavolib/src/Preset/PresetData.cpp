/*
 * Implements the preset value: comparison, reading and writing through PresetArchive, and
 * questions about the instruments of its parts. The part queries share one numbering, where 0 is
 * the preset's own `id` and part n is `children[n - 1]`. Nothing is cached, so answers follow the
 * members as they are at the time of the call.
 */
#include "Preset/PresetData.h"

#include "Preset/PresetArchive.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetProducts.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Parameter values closer than this are equal. */
constexpr float kParameterTolerance = 0.00001f;

void LogMissingChild(std::int32_t part, std::size_t count)
{
    PRESET_LOG(LogLevel::Info, "Cannot get instrument on slot ", part, " - only ", count,
               " slots availables");
}
} // namespace

PresetData::PresetData(const PresetDataId& identity)
    : id(identity)
{
}

bool PresetData::operator!=(const PresetData& other) const
{
    if (!(id == other.id))
        return true;

    auto mine = parameters.begin();
    auto theirs = other.parameters.begin();
    for (; mine != parameters.end() && theirs != other.parameters.end(); ++mine, ++theirs)
    {
        // Both maps are in key order, so equal presets give matching pairs in step. The negated
        // test makes NaN count as different, even from NaN, which a plain `>=` would miss. Under
        // one name, 0.5 and 0.500005 are equal, while 0.5 and 0.50002 are not.
        if (mine->first != theirs->first ||
            !(std::fabs(mine->second - theirs->second) < kParameterTolerance))
        {
            PRESET_LOG(LogLevel::Info, "Preset are different ", mine->first, " : ", mine->second,
                       " =/= ", theirs->first, " : ", theirs->second);
            return true;
        }
    }
    // The loop ends with the shorter map, so leftover entries in the longer one show up only here.
    if (parameters.size() != other.parameters.size())
        return true;

    if (stringParameters != other.stringParameters)
        return true;
    if (children != other.children)
        return true;
    return childParts != other.childParts;
}

void PresetData::SaveToArchiveStream(std::ostream& out)
{
    PresetArchive::Write(out, *this);
}

void PresetData::LoadFromArchiveStream(std::istream& in)
{
    PresetData fresh;
    PresetArchive::Read(in, fresh);
    // An exception from Read leaves before this line, so a half-read preset never gets out of
    // `fresh`.
    std::swap(*this, fresh);
}

// Returns an instrument and the part it was found in; the first match wins. For a two-part product
// that is not a host preset, the two part fields come before the children: with `instrumentPart1`
// 0 and `instrumentPart2` 26 the result is {26, 2}. Children matter only when both fields are 0.
std::pair<std::int32_t, std::int32_t> PresetData::GetMainInstrumentAndPart(const PresetData& preset)
{
    const PresetDataId& identity = preset.id;
    if (!IsTwoPartProduct(identity.instrumentId))
        return {identity.instrumentId, 0};
    if (identity.IsTwoPartHostPreset())
        return {identity.instrumentId, 0};
    if (identity.instrumentPart1 != 0)
        return {identity.instrumentPart1, 1};
    if (identity.instrumentPart2 != 0)
        return {identity.instrumentPart2, 2};
    if (preset.children.size() >= 2)
    {
        if (preset.children[0].instrumentId != 0)
            return {preset.children[0].instrumentId, 1};
        if (preset.children[1].instrumentId != 0)
            return {preset.children[1].instrumentId, 2};
    }
    return {0, 0};
}

std::int32_t PresetData::GetEffectiveInstrumentId() const
{
    if (!IsTwoPartProduct(id.instrumentId) || id.mode != PresetDataId::eMode_Single)
        return id.instrumentId;
    return children.size() >= 2 ? children[0].instrumentId : 0;
}

std::vector<std::int32_t> PresetData::GetInstrumentIds() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(children.size() + 1);
    ids.push_back(id.instrumentId);
    for (const PresetDataId& part : children)
        ids.push_back(part.instrumentId);
    return ids;
}

std::int32_t PresetData::GetInstrumentOfPart(std::int32_t part) const
{
    if (part == 0)
        return id.instrumentId;
    // The sign is tested before the cast, which would turn a negative number into a huge one. With
    // two children, parts 1 and 2 pass and part 3 is logged.
    if (part < 0 || static_cast<std::size_t>(part) > children.size())
    {
        LogMissingChild(part, children.size());
        return 0;
    }
    return children[static_cast<std::size_t>(part) - 1].instrumentId;
}

std::int32_t PresetData::GetVariationOfPart(std::int32_t part) const
{
    if (part == 0)
        return id.variationIndex;
    if (part < 0 || static_cast<std::size_t>(part) > children.size())
    {
        LogMissingChild(part, children.size());
        return -1;
    }
    const std::int32_t index = children[static_cast<std::size_t>(part) - 1].variationIndex;
    return index < 0 ? 0 : index;
}

std::string PresetData::GetInstrumentVersionOfPart(std::int32_t part) const
{
    if (part == 0)
        return id.instrumentVersion;
    if (part < 0 || static_cast<std::size_t>(part) > children.size())
    {
        LogMissingChild(part, children.size());
        return {};
    }
    return children[static_cast<std::size_t>(part) - 1].instrumentVersion;
}

Version PresetData::ParseVersionOfPart(std::int32_t part) const
{
    // Works on a copy and cuts from the end: "1.2.3.45.6" loses ".6" and then ".45", while "1.2"
    // is parsed as it is.
    std::string version = GetInstrumentVersionOfPart(part);
    if (version.empty())
        return {};
    // Build numbers after the third one are not part of the comparison.
    while (std::count(version.begin(), version.end(), '.') > 2)
        version.erase(version.rfind('.'));
    return ParseVersion(version);
}
} // namespace Kestavo::JuceKestavoLib
