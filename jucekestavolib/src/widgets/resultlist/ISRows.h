#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The rows model of a result list: it answers for any row and column. @thread message */
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual int32_t GetNumRows() const = 0;
    /** Empty outside 0 .. GetNumRows() - 1 and for a column the row type does not show. */
    virtual std::string GetCellText(int32_t row, int32_t column) const = 0;
    /** Called by the owner after it replaced the rows. */
    virtual void RowsChanged() = 0;
};

/**
 * The rows model over a vector of records; the record type says what each column shows through
 * its member `std::string GetCellText(int32_t column) const`. The concrete list implements
 * RowsChanged.
 */
template <class Row> class SRows : public ISRows
{
public:
    int32_t GetNumRows() const override { return static_cast<int32_t>(mRows.size()); }

    std::string GetCellText(int32_t row, int32_t column) const override
    {
        if (row < 0 || row >= GetNumRows())
        {
            return {};
        }
        return mRows[static_cast<size_t>(row)].GetCellText(column);
    }

    std::vector<Row> mRows;
};
} // namespace Kestavo::JuceKestavoLib
