/*
 * Sets up the columns of the store's preset list and of its header from one shared table, so
 * titles and cells line up. SetRows keeps the rows twice, as given for the store and as cells for
 * the generic list, and then runs RowsChanged to lay out, repaint and notify. IsRowClickable is
 * the one test of whether a row may be chosen, and SetSelection filters through it.
 */
#include "Orvanta/widgets/StoreResultList.h"

#include <array>

namespace Kestavo::JuceKestavoLib
{
namespace
{
struct StoreColumn
{
    const char* mTitle;
    float mWidth;
    float mIndent;
};

// The widths are shares of the whole: 0.28 + 3 * 0.24 = 1. Changing one means adjusting another,
// or the header's fifth column comes into view.
constexpr std::array<StoreColumn, 4> kStoreColumns{{
    {"Name", 0.28f, 0.005f},
    {"Designer", 0.24f, 0.0f},
    {"Instrument", 0.24f, 0.0f},
    {"Type", 0.24f, 0.0f},
}};

/** A new column: half the width, no indent, left and vertically centred. */
ResultListColumn DefaultColumn()
{
    ResultListColumn column;
    column.mWidthRatio = 0.5f;
    column.mMarginRatio = 0.0f;
    column.mJustification = juce::Justification::centredLeft;
    return column;
}

// Stops at the shorter of the two, so the header's fifth column keeps the default half width and
// an empty name.
void SetStoreLayout(std::vector<ResultListColumn>& columns, bool withTitles)
{
    for (size_t i = 0; i < kStoreColumns.size() && i < columns.size(); ++i)
    {
        columns[i].mWidthRatio = kStoreColumns[i].mWidth;
        columns[i].mMarginRatio = kStoreColumns[i].mIndent;
        columns[i].mJustification = juce::Justification::centredLeft;
        if (withTitles)
            columns[i].mName = kStoreColumns[i].mTitle;
    }
}
} // namespace

std::string StoreResultListCell::GetCellText(int32_t column) const
{
    switch (column)
    {
        case 0:
            return mName;
        case 1:
            return mDesigner;
        case 2:
            return mInstrument;
        case 3:
            return mType;
        case 4:
            return mPack;
        default:
            return {};
    }
}

StoreResultListHeader::StoreResultListHeader(const std::string& name, const ResultListStyle& style)
    : ResultListHeader(name, style)
{
    mTitleText.clear();
    mCountText.clear();
    mColumns.assign(5, DefaultColumn());
    SetStoreLayout(mColumns, true);
}

std::unique_ptr<StoreResultListHeader> StoreResultListHeader::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    return std::make_unique<StoreResultListHeader>(
        name, ResultList::GetResultListAttribute(node, name, shared));
}

// SRows stands before ResultList among the bases, so the rows part is already constructed when its
// reference is passed on.
StoreResultList::StoreResultList(const std::string& name, const ResultListStyle& style)
    : ResultList(name, style, static_cast<ISRows&>(*this))
{
    mMultiSelection = false;
    mDeletionAllowed = false;
    mColumns.assign(4, DefaultColumn());
    SetStoreLayout(mColumns, false);
}

StoreResultList::~StoreResultList() = default;

std::unique_ptr<StoreResultList> StoreResultList::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<StoreResultList>(
        name, ResultList::GetResultListAttribute(node, name, shared));
}

void StoreResultList::SetRows(const std::vector<StoreResultListRow>& rows)
{
    mStoreRows = rows;
    // Each row converts to a cell here. Both copies must be filled before RowsChanged, whose
    // listeners may read either.
    mRows.assign(rows.begin(), rows.end());
    RowsChanged();
}

bool StoreResultList::IsRowClickable(int32_t row)
{
    // The range is checked before the cast, which would turn -1 into a huge index.
    return row >= 0 && row < GetNumRows() && mRows[static_cast<size_t>(row)].mAllowed;
}

void StoreResultList::SetSelection(const std::vector<int32_t>& rows, bool scroll)
{
    std::vector<int32_t> allowed;
    for (int32_t row : rows)
        if (IsRowClickable(row))
            allowed.push_back(row);
    // An empty request passes and clears the selection. With only row 2 allowed, {1, 2} selects
    // {2}, while {1} leaves the old selection standing.
    if (!rows.empty() && allowed.empty())
        return;
    ResultList::SetSelection(allowed, scroll);
}

void StoreResultList::RowsChanged()
{
    // The hovered index belonged to the old rows, so it is dropped before anything is laid out.
    ForgetHoveredRow();
    mSuppressAutoScroll = true;
    LayoutChildren();
    mSuppressAutoScroll = false;
    repaint();
    EmitListChanged();
}
} // namespace Kestavo::JuceKestavoLib
