/*
 * Checks the text a result list shows for a row and column, with empty text for anything out of
 * range.
 */
#include "Orvanta/StoreResultListRow.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;

TEST(StoreResultListRow, CellTexts)
{
    const std::vector<StoreResultListRow> rows{
        {"Name", "Pack", "Type", "Designer", "Instrument", "/p", 7, true}};
    // Column order differs from field order: Designer is the fourth field but column 1, and Pack
    // is the second field but column 4.
    const std::pair<std::int32_t, std::string> cells[] = {
        {0, "Name"}, {1, "Designer"}, {2, "Instrument"}, {3, "Type"},
        {4, "Pack"}, {5, ""},         {-1, ""}};
    for (const auto& [column, text] : cells)
        EXPECT_EQ(GetStoreResultCellText(rows, 0, column), text) << column;
    EXPECT_EQ(GetStoreResultCellText(rows, 1, 0), "");
    EXPECT_EQ(GetStoreResultCellText(rows, -1, 0), "");
    EXPECT_EQ(GetStoreResultCellText({}, 0, 0), "");
}
