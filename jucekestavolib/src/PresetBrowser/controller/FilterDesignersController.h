#pragma once

#include "PresetBrowser/controller/SmartFilledController.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
/**
 * The sound-designer filter: designers in descending order of their number of presets in the
 * whole catalogue; those with fewer than kMinimumPresets are left out. @thread message
 */
class FilterDesignersController : public SmartFilledController
{
public:
    static constexpr std::int32_t kMinimumPresets = 15;

    /** Counts every designer's presets, then loads the items as the base does. */
    void LoadItems(const SqlQuery& query, bool dropVanishedSelection) override;
    /** Counted designers with enough presets by count, then the uncounted names in their
        order. */
    void SortItems(std::vector<std::string>& names) override;

    /** (designer, preset count), descending by count. */
    std::vector<std::pair<std::string, std::int32_t>> mPresetCounts;
};
} // namespace Kestavo::JuceKestavoLib
