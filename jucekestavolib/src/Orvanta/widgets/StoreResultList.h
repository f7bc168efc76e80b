#pragma once

#include "Orvanta/StoreResultListRow.h"
#include "widgets/resultlist/ISRows.h"
#include "widgets/resultlist/ResultList.h"
#include "widgets/resultlist/ResultListHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** A store row as the generic rows model reads it. */
struct StoreResultListCell : StoreResultListRow
{
    StoreResultListCell() = default;

    StoreResultListCell(StoreResultListRow row) // NOLINT: rows convert freely
        : StoreResultListRow(std::move(row))
    {
    }

    /** Columns 0 to 4: name, designer, instrument, type, pack; any other the empty text. */
    std::string GetCellText(int32_t column) const;
};

/**
 * The header of the store's preset list ("storeresultlistheader"): five columns, the first four
 * titled "Name", "Designer", "Instrument", "Type"; their widths add up to the whole width, so the
 * fifth (the pack) starts at the right edge and is never seen. No title text. @thread message
 */
class StoreResultListHeader : public ResultListHeader
{
public:
    StoreResultListHeader(const std::string& name, const ResultListStyle& style);

    /** The element's list style, read as the generic list reads it. */
    static std::unique_ptr<StoreResultListHeader>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
};

/**
 * The store's list of the current pack's presets ("storeresultlist"): the columns name, designer,
 * instrument and type, one row selected at a time, no deletion, and rows whose allowed flag is
 * clear drawn dimmed and never selected, by click or by code. The row the stepping keys reached is
 * the list's highlighted row. @thread message
 */
class StoreResultList : public SRows<StoreResultListCell>, public ResultList
{
public:
    StoreResultList(const std::string& name, const ResultListStyle& style);
    ~StoreResultList() override;

    static std::unique_ptr<StoreResultList> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /** Replaces the rows and tells the list they changed. */
    void SetRows(const std::vector<StoreResultListRow>& rows);

    /** The rows as the store controller reads them. */
    const std::vector<StoreResultListRow>& GetStoreRows() const { return mStoreRows; }

    /** The row exists and is allowed. */
    bool IsRowClickable(int32_t row) override;
    /** Rows that are not allowed are left out; a request made only of such rows does nothing. */
    void SetSelection(const std::vector<int32_t>& rows, bool scroll) override;
    void RowsChanged() override;

private:
    std::vector<StoreResultListRow> mStoreRows;
};
} // namespace Kestavo::JuceKestavoLib
