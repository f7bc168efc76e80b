#pragma once

#include "PresetBrowser/controller/SmartFilledController.h"

#include <array>

namespace Kestavo::JuceKestavoLib
{
/**
 * The instruments filter: the display names of the instrument variations, with a fixed set of
 * instrument keys left out, and the "Multi" entry for the host's multi presets. @thread message
 */
class FilterVariationsController : public SmartFilledController
{
public:
    /** Instrument keys whose presets never list their variations, ascending. */
    static constexpr std::array<std::int32_t, 11> kExcludedInstrumentKeys = {1, 3,  4,  6,  7, 8,
                                                                             9, 16, 17, 18, 28};
    /** The product whose multi presets the "Multi" entry stands for. */
    static constexpr const char* kHostProductName = "Calvenor";
    static constexpr const char* kMultiItem = "Multi";

    FilterVariationsController();

    /** The condition handed in must be a non-empty WHERE clause: the exclusion joins it with
        " AND ". */
    SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                             const std::string& alias, const SqlQuery& extraColumns,
                             const std::string& prefix) override;
    std::string GetItemImagePath(const std::string& name) override;
    void BuildCondition(const std::string& separator, SqlQuery& condition,
                        SqlQuery& joins) override;
};
} // namespace Kestavo::JuceKestavoLib
