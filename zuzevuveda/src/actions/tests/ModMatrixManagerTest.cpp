/*
 * Checks the matrix manager, which turns user cells with row and column selectors into the amounts
 * of an engine that has one parameter per source and destination. A row selects a source, a column
 * selects a destination, and cells that meet on the same pair are summed. The tests read a matrix
 * from XML, move selectors and cells through the controller and then read the engine amounts.
 * Changes made during a preset load are not applied one by one; the preset notification afterwards
 * rebuilds the amounts.
 */
#include "actions/ModMatrixManager.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
constexpr uint32_t kSources = 3;
constexpr uint32_t kDestinations = 4;

// Engine amounts E<d><s>, two row selectors (none + 3 sources), two column selectors (none + 4
// destinations) and 2 x 2 cells whose plain range is -1 .. 1.
class ModMatrixManagerTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // The order of creation fixes the ids: sources run fastest, so the amount of source s and
        // destination d lies at the first id plus d * 3 + s.
        for (uint32_t d = 0; d < kDestinations; ++d)
        {
            for (uint32_t s = 0; s < kSources; ++s)
            {
                builder.Float("E" + std::to_string(d) + std::to_string(s), true, 0.5f);
                // The manager refuses engine amounts that are saved in presets, so the flag has to
                // be cleared on each of them.
                builder.Last().SetFlag(ParamFlag::savedinpreset, false);
            }
        }
        builder.List("Row0", {"-", "s0", "s1", "s2"}).List("Row1", {"-", "s0", "s1", "s2"});
        builder.List("Col0", {"-", "d0", "d1", "d2", "d3"})
            .List("Col1", {"-", "d0", "d1", "d2", "d3"});
        // The cells need consecutive ids in row order, because a gui_amounts run names its first
        // cell and counts on from there. The default of 0.5 is the plain value 0, which adds
        // nothing to a sum.
        for (const char* cell : {"Cell00", "Cell01", "Cell10", "Cell11", "Spare"})
        {
            builder.Float(cell, true, 0.5f, -1.0f, 1.0f);
        }
        builder.Float("Saved");
        UseDescriptors(builder);
        mController.SetPresetManager(&mPresets);
    }

    // Both arguments have defaults for a valid matrix, so a test replaces just the part it wants
    // to vary: the runs of cells or the first engine amount.
    std::string
    ReadMatrix(const std::string& runs = R"(<gui_amounts nb_amounts="4" param="Cell00"/>)",
               const std::string& first = "E00")
    {
        return Read(R"(<rootnode><modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3"
            engine-dest="4"><first_amount param=")" +
                    first + R"("/><first_gui_src param="Row0"/>
            <first_gui_dest param="Col0"/>)" +
                    runs + "</modmatrixmanager></rootnode>");
    }

    // The plain cell value v as a normalized value.
    void SetCell(const std::string& cell, float plain) { Set(cell, (plain + 1.0f) * 0.5f); }

    // The arguments are source first, while the parameter name has the destination first.
    float Engine(uint32_t source, uint32_t destination) const
    {
        return Value("E" + std::to_string(destination) + std::to_string(source));
    }
};

TEST_F(ModMatrixManagerTest, SelectionsAndAmountIds)
{
    ASSERT_EQ(ReadMatrix(), "");
    const ModMatrixManager* manager = Only<ModMatrixManager>();
    // Source 2 and destination 1 give offset 5, which is E12.
    EXPECT_EQ(manager->GetEngineAmountParamId(2, 1), Id("E00") + 1 * 3 + 2);
    EXPECT_THROW(manager->GetEngineAmountParamId(3, 0), CException);
    EXPECT_THROW(manager->GetEngineAmountParamId(0, 4), CException);

    // Entry 0 of a selector means none, so the index is one less than the list entry: 1/3 of 3 is
    // entry 1 and gives source 0, and 1.0 is entry 3 and gives source 2.
    EXPECT_FALSE(ModMatrixManager::Select(0.0f, 3).mEngaged);
    EXPECT_EQ(ModMatrixManager::Select(1.0f / 3.0f, 3).mIndex, 0u);
    EXPECT_EQ(ModMatrixManager::Select(1.0f, 3).mIndex, 2u);
    // A count this large engages nothing, even at the top value.
    EXPECT_FALSE(ModMatrixManager::Select(1.0f, 2147483647u).mEngaged);
}

TEST_F(ModMatrixManagerTest, CellSumsBecomeEngineAmounts)
{
    ASSERT_EQ(ReadMatrix(), "");
    SetCell("Cell00", 0.5f);
    // This cell belongs to row 1, which selects no source yet, so it does not count until Row1 is
    // set.
    SetCell("Cell10", 0.8f);
    Set("Row0", 2.0f / 3.0f); // source 1
    Set("Col0", 0.75f);       // destination 2
    // One cell of 0.5 is engaged, and (0.5 + 1) * 0.5 gives 0.75 on the normalized scale.
    EXPECT_FLOAT_EQ(Engine(1, 2), 0.75f);
    // Both rows on source 1: (0.5 + 0.8 + 1) * 0.5 limited to 1.
    Set("Row1", 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Engine(1, 2), 1.0f);
    // When row 1 lets go, its share is taken out again although the sum had been limited to 1
    // before.
    Set("Row1", 0.0f);
    EXPECT_FLOAT_EQ(Engine(1, 2), 0.75f);
    // The last row leaving source 1 puts its amounts back to the middle.
    Set("Row0", 0.0f);
    EXPECT_FLOAT_EQ(Engine(1, 2), 0.5f);

    // Changes during a load, or of sources 1 and 4, are left to the rebuild that follows.
    Set("Row0", 1.0f, ActionSource::kPresetLike);
    Set("Row0", 1.0f, ActionSource::kPresetLock);
    mController.SetPresetLoading(true);
    SetCell("Cell00", -1.0f);
    mController.SetPresetLoading(false);
    EXPECT_FLOAT_EQ(Engine(2, 2), 0.5f);
    // The rebuild sees row 0 on source 2 with a cell of -1, hence (-1 + 1) * 0.5 = 0. Source 1 is
    // selected by no row and stays at the middle, 0.5.
    mPresets.MakePresetCurrent();
    EXPECT_FLOAT_EQ(Engine(2, 2), 0.0f);
    EXPECT_FLOAT_EQ(Engine(1, 2), 0.5f);
}

TEST_F(ModMatrixManagerTest, RunsFillRowsThenMoveOn)
{
    // 4 ids from (0,0) fill (0,0) .. (1,1); the next run starts one row further on, so it must be
    // placed with its indexes.
    ASSERT_EQ(ReadMatrix(R"(<gui_amounts nb_amounts="3" param="Cell00"/>
        <gui_amounts nb_amounts="1" param="Cell11" source_index="1" dest_index="1"/>)"),
              "");
    const auto& cells = Only<ModMatrixManager>()->GetCellAmounts();
    EXPECT_EQ(cells.at(Id("Cell10")), (ModMatrixManager::Cell{1, 0}));
    EXPECT_EQ(cells.at(Id("Cell11")), (ModMatrixManager::Cell{1, 1}));
    // The first run fills row 0. The second has no indexes and would start beyond row 1, so it is
    // refused.
    EXPECT_EQ(ReadMatrix(R"(<gui_amounts nb_amounts="2" param="Cell00"/>
        <gui_amounts nb_amounts="1" param="Cell10"/>)"),
              "[ModMatrixManager] gui_amounts run goes past the 2 x 2 matrix");
}

TEST_F(ModMatrixManagerTest, Refusals)
{
    EXPECT_EQ(ReadMatrix("", "E00"),
              "[ModMatrixManager] must declare at least one gui_amounts node");
    // Saved has the normal preset flag, which makes it unfit as the first engine amount.
    EXPECT_EQ(ReadMatrix(R"(<gui_amounts nb_amounts="1" param="Cell00"/>)", "Saved"),
              "[ModMatrixManager] engine amounts parameter must not be saved in preset. Use "
              "notsedmodified=1");
    // The failed manager left nothing behind.
    EXPECT_EQ(mController.GetListenerCount(Id("Row0")), 0u);
    EXPECT_TRUE(mPresets.mListeners.empty());
    EXPECT_EQ(ReadMatrix(R"(<gui_amounts nb_amounts="1" param="Nope"/>)"),
              "[ModMatrixManager] unknown param Nope");
    EXPECT_EQ(Read(R"(<rootnode><modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3"
        engine-dest="4"/></rootnode>)"),
              "[ModMatrixManager] node first_amount missing");
    // 2000 x 2000 is 4000000 cells. The size is tested before the child nodes, since first_amount
    // is absent here too and is not what gets reported.
    EXPECT_EQ(Read(R"(<rootnode><modmatrixmanager nb-rows="2000" nb-cols="2000" engine-src="3"
        engine-dest="4"/></rootnode>)"),
              "[ModMatrixManager] the matrix has more than 1000000 cells or engine amounts");
    EXPECT_EQ(Read(R"(<rootnode><modmatrixmanager nb-cols="2"/></rootnode>)"),
              "Attribute (nb-rows) required not defined");
}
} // namespace
