#pragma once

#include "DeclarativeUI/buildercore/ResolutionEntry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * How the builder reads resolution names, and its two reports about them (category "gui",
 * level error). Message thread, like the builder.
 */
class ResolutionNames
{
public:
    /**
     * The number of a resolution name or path: the text without its last character, read in base
     * 10 after leading white space (an optional sign, then digits; whatever follows is ignored).
     * None when no digit comes first or the value does not fit 32 bits. "90%" gives 90, " 75%"
     * 75, "75px%" 75 and "120" 12. Reads the C locale's white space whatever the global locale.
     * @thread any
     */
    static std::optional<int32_t> GetNumber(std::string_view name);

    /** The first entry named exactly `name` (bytes, letter case counts), or null. @thread any */
    static const ResolutionEntry* Find(const std::vector<ResolutionEntry>& entries,
                                       std::string_view name);

    /**
     * The lookup of a requested resolution: Find(), and when nothing is found for a non-empty
     * name, the report "Resolution " + name + " not found in UIBuilder". @thread message
     */
    static const ResolutionEntry* FindRequested(const std::vector<ResolutionEntry>& entries,
                                                std::string_view name);

    /**
     * The percentage of the current resolution's name, for sizing the root component: GetNumber(),
     * and when that fails, the report "Resolution " + name + " Invalid name, should be of type
     * 90% ". @thread message
     */
    static std::optional<int32_t> GetCurrentPercent(std::string_view name);
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
