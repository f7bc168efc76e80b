/*
 * Checks how PresetBrowserModel keeps its result rows and its selection. The tests fill
 * mResultRows and mPendingRow directly, call one method and read the public fields back. A
 * selection consists of mCurrentRow, mCurrentPresetPath and mCurrentPreset, which change together,
 * while mPendingRow holds a row still to be applied; -1 means none in both indexes. Steps within a
 * test build on the state left by the earlier ones, so their order matters.
 */
#include "Catalogue/PresetBrowserModel.h"

#include "CatalogueFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;

namespace
{
/** A row of pack, name and path for the selection tests; instrument 12 unless told. */
PresetResultRow MakeRow(const std::string& pack, const std::string& name, const std::string& path,
                        std::int32_t instrument = 12)
{
    PresetResultRow row;
    row.id.pack = pack;
    row.id.name = name;
    row.id.instrumentId = instrument;
    row.path = path;
    return row;
}

class PresetBrowserModelTest : public ::testing::Test
{
protected:
    PresetBrowserModel& Model() { return mCatalogue.Model(); }

    // Replaces the rows only. The current and the pending selection stay as they were, even if
    // they no longer fit the new list.
    void SetRows(std::vector<PresetResultRow> rows) { Model().mResultRows = std::move(rows); }

    CatalogueFixture mCatalogue;
};
} // namespace

TEST_F(PresetBrowserModelTest, StartsWithNameAscendingAndDesignerSecond)
{
    const PresetBrowserModel& model = Model();
    EXPECT_EQ(model.mSortKey, 1);
    EXPECT_FALSE(model.mSortDescending);
    EXPECT_EQ(model.mSecondarySortKey, 3);
    EXPECT_FALSE(model.mSecondarySortDescending);
    EXPECT_EQ(model.mResultsMode, 0);
    EXPECT_FALSE(model.mFavoritesFirst || model.mFeaturedOrder || model.mLimitToOne);
    EXPECT_EQ(model.mCurrentRow, -1);
    EXPECT_EQ(model.mPendingRow, -1);
    EXPECT_EQ(model.mCurrentPathEntry, -1);
    EXPECT_EQ(model.mCurrentPreset.instrumentId, 0);
    EXPECT_TRUE(model.mResultRows.empty());
    // Checks reserved capacity, not content: the list is empty but can take 10000 rows without
    // reallocating.
    EXPECT_GE(model.mResultRows.capacity(), 10000u);
    EXPECT_GE(model.mPathEntries.capacity(), 3u);
    EXPECT_EQ(model.mCatalogueFilePath, mCatalogue.CataloguePath());
    EXPECT_EQ(model.mPresetsRoot, mCatalogue.PresetsRoot());
}

TEST_F(PresetBrowserModelTest, ApplyPendingSelection)
{
    SetRows({MakeRow("Bank", "A", "/a"), MakeRow("Bank", "B", "/b")});
    // Only rows 0 and 1 exist, so the request is dropped and the pending row is used up all the
    // same.
    Model().mPendingRow = 3;
    EXPECT_EQ(Model().ApplyPendingSelection(), -1);
    EXPECT_EQ(Model().mPendingRow, -1);

    // With nothing pending the current row is returned as it stands, without a check against the
    // two existing rows.
    Model().mCurrentRow = 5;
    EXPECT_EQ(Model().ApplyPendingSelection(), 5);
    EXPECT_EQ(Model().mPendingRow, -1);

    Model().mPendingRow = 1;
    EXPECT_EQ(Model().ApplyPendingSelection(), 1);
    EXPECT_EQ(Model().mCurrentRow, 1);
    EXPECT_EQ(Model().mCurrentPresetPath, "/b");
    EXPECT_EQ(Model().mCurrentPreset.name, "B");
    EXPECT_EQ(Model().mPendingRow, -1);

    // Row 1 is current here. A pending -1 would return it, but -2 counts as a request that fits no
    // row and gives -1.
    Model().mPendingRow = -2;
    EXPECT_EQ(Model().ApplyPendingSelection(), -1);
    EXPECT_EQ(Model().mPendingRow, -1);
}

TEST_F(PresetBrowserModelTest, GetResultPathsSkipsIndexesOutOfRange)
{
    SetRows({MakeRow("Bank", "A", "/a"), MakeRow("Bank", "B", "/b"), MakeRow("Bank", "C", "/c")});
    // The paths follow the order of the request, not of the rows: index 1 comes before 0, and -1
    // and 7 are left out.
    EXPECT_EQ(Model().GetResultPaths({1, -1, 7, 0}), (std::vector<std::string>{"/b", "/a"}));
    EXPECT_TRUE(Model().GetResultPaths({}).empty());
}

TEST_F(PresetBrowserModelTest, SetCurrentPresetAndClearing)
{
    SetRows({MakeRow("Bank", "A", "/a")});
    // A pending row set beforehand shows which calls reset it: a successful selection does, a
    // refused or clearing one does not.
    Model().mPendingRow = 4;
    Model().SetCurrentPreset(MakeRow("Bank", "Zero", "/zero", 0), "/zero", 0);
    EXPECT_EQ(Model().mCurrentRow, -1);
    EXPECT_EQ(Model().mCurrentPresetPath, "");
    EXPECT_EQ(Model().mPendingRow, 4) << "a row of instrument 0 changes nothing";

    Model().SetCurrentPreset(Model().mResultRows[0], "/a", 0);
    EXPECT_EQ(Model().mCurrentRow, 0);
    EXPECT_EQ(Model().mCurrentPresetPath, "/a");
    EXPECT_EQ(Model().mCurrentPreset.name, "A");
    EXPECT_EQ(Model().mPendingRow, -1);

    Model().mPendingRow = 2;
    // An empty path clears the selection even though the row itself is valid.
    Model().SetCurrentPreset(Model().mResultRows[0], "", 0);
    EXPECT_EQ(Model().mCurrentRow, -1);
    EXPECT_EQ(Model().mCurrentPresetPath, "");
    EXPECT_EQ(Model().mCurrentPreset.name, "");
    EXPECT_EQ(Model().mPendingRow, 2) << "clearing keeps the pending row";

    Model().SetCurrentPreset(Model().mResultRows[0], "/a", 0);
    // Afterwards mCurrentRow is 0 while the list is empty, so the index must not be used on
    // mResultRows without a range check.
    Model().ClearResults();
    EXPECT_TRUE(Model().mResultRows.empty());
    EXPECT_EQ(Model().mPendingRow, -1);
    EXPECT_EQ(Model().mCurrentRow, 0) << "the current preset stays until selected again";
    EXPECT_EQ(Model().mCurrentPresetPath, "/a");
}

TEST_F(PresetBrowserModelTest, FindResultRowPrefersAMatchingHint)
{
    PresetDataId identity;
    identity.pack = "Bank";
    identity.name = "Pad";
    EXPECT_EQ(Model().FindResultRow(identity, 0), -1);

    // Rows 1 and 3 both match the identity, so the results below tell a used hint from a search.
    SetRows({MakeRow("Other", "Pad", "/o"), MakeRow("Bank", "Pad", "/1"),
             MakeRow("Bank", "Lead", "/l"), MakeRow("Bank", "Pad", "/2")});
    EXPECT_EQ(Model().FindResultRow(identity, 3), 3);
    // Row 2 has another name, so the hint fails and the search from the top finds row 1. Hints
    // outside the list end the same way.
    EXPECT_EQ(Model().FindResultRow(identity, 2), 1);
    EXPECT_EQ(Model().FindResultRow(identity, -1), 1);
    EXPECT_EQ(Model().FindResultRow(identity, 99), 1);
    identity.name = "pad";
    EXPECT_EQ(Model().FindResultRow(identity, 1), -1) << "names compare byte for byte";
}

TEST_F(PresetBrowserModelTest, SelectNextAndPreviousSkipRowsWithoutPath)
{
    // Only rows 0 and 2 can be selected: rows 1 and 4 have no path, and row 3 has a path but
    // instrument 0.
    SetRows({MakeRow("Bank", "A", "/a"), MakeRow("Bank", "Gap", ""), MakeRow("Bank", "C", "/c"),
             MakeRow("Bank", "Zero", "/z", 0), MakeRow("Bank", "Last", "")});
    Model().mPendingRow = 2;

    // The argument is the row where the walk starts, and that row is a candidate itself; row 1 has
    // no path, so the walk goes on to row 2.
    Model().SelectNextResultRow(1);
    EXPECT_EQ(Model().mCurrentRow, 2);
    EXPECT_EQ(Model().mCurrentPresetPath, "/c");
    EXPECT_EQ(Model().mPendingRow, -1);

    Model().SelectNextResultRow(4);
    Model().SelectNextResultRow(3);
    Model().SelectNextResultRow(-1);
    EXPECT_EQ(Model().mCurrentRow, 2) << "the last row has no path; row 3 is of instrument 0";

    Model().SelectPreviousResultRow(1);
    EXPECT_EQ(Model().mCurrentRow, 0);
    EXPECT_EQ(Model().mCurrentPreset.name, "A");

    Model().SelectPreviousResultRow(5);
    // The walk ends at row 3 because it has a path, and the selection is then refused for
    // instrument 0. Had the row been skipped, row 2 would now be current.
    Model().SelectPreviousResultRow(3);
    EXPECT_EQ(Model().mCurrentRow, 0) << "from the row count nothing; row 3 is of instrument 0";

    SetRows({MakeRow("Bank", "Gap", ""), MakeRow("Bank", "B", "/b")});
    // Row 0 has no path and nothing lies below it. The walk does not turn round to row 1, so the
    // selection from the former list remains.
    Model().SelectPreviousResultRow(0);
    EXPECT_EQ(Model().mCurrentRow, 0);
    EXPECT_EQ(Model().mCurrentPreset.name, "A") << "walking below row 0 selects nothing";
}

TEST_F(PresetBrowserModelTest, SetFillsEveryFieldOfTheRow)
{
    PresetResultRow row;
    // The numbers all differ from one another, and so do the texts, so two swapped arguments of
    // the same kind would show. Key, path, hostFactory and featured belong to the row itself, the
    // other values to its id.
    row.Set("Bank", "Pad", "Strings", "Ann", 1, 12, 60, 61, 2, 3, "2", "1", "4", true, true, true,
            5, 77, "/p/Pad", "Warm", true, "Artist");
    EXPECT_EQ(row.id.pack, "Bank");
    EXPECT_EQ(row.id.name, "Pad");
    EXPECT_EQ(row.id.type, "Strings");
    EXPECT_EQ(row.id.soundDesigner, "Ann");
    EXPECT_EQ(row.id.mode, 1);
    EXPECT_EQ(row.id.instrumentId, 12);
    EXPECT_EQ(row.id.instrumentPart1, 60);
    EXPECT_EQ(row.id.instrumentPart2, 61);
    EXPECT_EQ(row.id.variationIndexPart1, 2);
    EXPECT_EQ(row.id.variationIndexPart2, 3);
    EXPECT_EQ(row.id.instrumentVersion, "2");
    EXPECT_EQ(row.id.instrumentVersionPart1, "1");
    EXPECT_EQ(row.id.instrumentVersionPart2, "4");
    EXPECT_TRUE(row.id.isFavorite);
    EXPECT_TRUE(row.id.isFactory);
    EXPECT_TRUE(row.hostFactory);
    EXPECT_EQ(row.id.variationIndex, 5);
    EXPECT_EQ(row.key, 77);
    EXPECT_EQ(row.path, "/p/Pad");
    EXPECT_EQ(row.id.subtype, "Warm");
    EXPECT_TRUE(row.featured);
    EXPECT_EQ(row.id.artist, "Artist");
}
