#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One preset of the current pack in the store's preset list. */
struct StoreResultListRow
{
    std::string mName;
    std::string mPack;
    std::string mType;
    std::string mDesigner;
    std::string mInstrument;
    /** The preset file a click on the row loads. */
    std::string mPath;
    std::int32_t mPresetKey = 0;
    /** Only an allowed row can be selected and loaded. */
    bool mAllowed = false;

    bool operator==(const StoreResultListRow&) const = default;
};

/** The text the store's preset list shows in a cell: columns 0 to 4 are the name, designer,
    instrument, type and pack; any other column, and a row outside the list, the empty text. */
inline std::string GetStoreResultCellText(const std::vector<StoreResultListRow>& rows,
                                          std::int32_t row, std::int32_t column)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return {};
    const StoreResultListRow& cell = rows[static_cast<std::size_t>(row)];
    switch (column)
    {
        case 0:
            return cell.mName;
        case 1:
            return cell.mDesigner;
        case 2:
            return cell.mInstrument;
        case 3:
            return cell.mType;
        case 4:
            return cell.mPack;
        default:
            return {};
    }
}
} // namespace Kestavo::JuceKestavoLib
