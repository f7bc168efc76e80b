// The source editors on slots and on a matrix over the test parameter model: the modulations
// they list, the values they write when a modulation or a sidechain is created or removed, the
// matrix's parameter ids, its destination count and its inert state, and both tags built.

#include "widgets/modulation/SourceEditors.h"

#include "DestinationEditorFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The matrix of three sources by two destinations, block by block: amount, activation,
// sidechain source (None, A, B, C), sidechain amount and sidechain activation.
constexpr int32_t kAmounts = 2000;
// A cell sits at first id + source + 3 * destination, so source 2 on destination 1 has its
// activation at 2105. The blocks are 100 ids apart and use six each.
constexpr int32_t kActivations = 2100;
constexpr int32_t kSidechains = 2200;
constexpr int32_t kSidechainAmounts = 2300;
constexpr int32_t kSidechainActivations = 2400;
// Four items; the last test writes 1/3 to reach item 1, the first value above 0.
constexpr int32_t kEditorsCurrentSrc = 2500;
constexpr int32_t kEditorsCurrentDest = 2501; // three items: two destinations
// Stands in for the current destination where the count has to differ from nb-dest: nine items
// give eight destinations.
constexpr int32_t kNineItems = 2502;
// One destination of three slots over four sources (selectors of five items).
constexpr int32_t kWideAmount = 3000;
// Selector of slot j at kWideSource + j. With None as item 0 of five, source s is stored as (s +
// 1) / 4.
constexpr int32_t kWideSource = 3010;

// Registers the matrix blocks and the wide slots in the model, then offers builders for the XML
// that binds editors to them. A test builds one editor, writes parameter values and reads the
// results back through Value().
class SourceEditorsTest : public DestinationEditorFixture
{
protected:
    SourceEditorsTest()
    {
        // Six cells are three sources by two destinations. The ids of a block must stay
        // consecutive, because the XML names just the first parameter and the editor reaches the
        // others by offset.
        for (int n = 0; n < 6; ++n)
        {
            const std::string i = std::to_string(n);
            // 0.5 is the centre of an amount and means no modulation, so a fresh matrix lists
            // nothing until a test moves a cell.
            mModel.AddParameter(kAmounts + n, "MA" + i).mValue = 0.5f;
            mModel.AddParameter(kActivations + n, "MOnA" + i).mValue = 1.0f;
            mModel.AddParameter(kSidechains + n, "MSc" + i).mItems = {"None", "A", "B", "C"};
            mModel.AddParameter(kSidechainAmounts + n, "MScA" + i).mValue = 0.5f;
            // Sidechain activation starts off while the modulation activation above starts on; the
            // checks of IsSidechainActive and CreateSidechain rely on this.
            mModel.AddParameter(kSidechainActivations + n, "MScOn" + i).mValue = 0.0f;
        }
        mModel.AddParameter(kEditorsCurrentSrc, "CurSrc").mItems = {"0", "1", "2", "3"};
        // The item count is one more than the number of destinations: three items for two.
        mModel.AddParameter(kEditorsCurrentDest, "CurDest").mItems = {"0", "1", "2"};
        mModel.AddParameter(kNineItems, "Nine").mItems = {"a", "b", "c", "d", "e",
                                                          "f", "g", "h", "i"};
        for (int j = 0; j < 3; ++j)
        {
            // Centred amounts leave the three wide slots free at the start.
            mModel.AddParameter(kWideAmount + j, "WA" + std::to_string(j)).mValue = 0.5f;
            mModel.AddParameter(kWideSource + j, "WS" + std::to_string(j)).mItems = {"None", "A",
                                                                                     "B", "C", "D"};
        }
        Reset();
    }

    // The id must be registered in the model, as the pointer found is dereferenced without a
    // check.
    float Value(int32_t id) const { return mModel.FindParameter(id)->mValue; }

    static std::string Param(const std::string& title, const std::string& name)
    {
        // Title and name go into the attributes unescaped, so they must not contain quotes or
        // other XML markup.
        return R"(<multiple_params title=")" + title + R"(" param=")" + name + R"("/>)";
    }

    /** Slot editor "S" over destinations 0 .. 4 of three slots, without activation. */
    SourceEditorWithSlots& BuildSlots()
    {
        Build(
            R"(<source-editor-with-slots title="S" x="0" y="0" w="10" h="10" hide="1")"
            R"( nb-src="3" nb-dest="5" src-limit="3" src-colors="#FFFF0000,#FF00FF00,#FF0000FF">)" +
            SlotParams(5, false) + "</source-editor-with-slots>");
        return WidgetAs<SourceEditorWithSlots>("S");
    }

    // The colour list has one entry per source; a test that passes another nb-src passes a list of
    // matching length.
    static constexpr const char* kThreeSources =
        R"(nb-src="3" nb-dest="2" src-colors="#FFFF0000,#FF00FF00,#FF0000FF")";

    /** Matrix editor "M" with three knobs, hidden, of three sources unless told. */
    static std::string Matrix(const std::string& params, const std::string& sizes = kThreeSources)
    {
        std::string knobs;
        for (int j = 1; j <= 3; ++j)
        {
            // The three knobs start on the same parameter. Refresh() binds them to the listed
            // modulations, which the last test sees when knob 1 moves on to source 1's amount.
            knobs += R"(<softknob title="M Amount )" + std::to_string(j) +
                     R"(" param="Amount0" x="0" y="0" w="60" h="60"/>)";
        }
        return R"(<source-editor-with-matrix title="M" x="0" y="0" w="10" h="10" hide="1")"
               R"( src-limit="3" )" +
               sizes + ">" + params + knobs + "</source-editor-with-matrix>";
    }

    // Names cell 0 of each of the five blocks and the two current-selection parameters. Leaving
    // out first-amount makes the build fail, as MatrixIdsAndTheDestinationCount shows.
    static std::string AllBlocks()
    {
        return Param("first-amount", "MA0") + Param("first-activated", "MOnA0") +
               Param("first-sidechain", "MSc0") + Param("first-sidechain-amount", "MScA0") +
               Param("first-sidechain-activated", "MScOn0") + Param("current-mod-src", "CurSrc") +
               Param("current-mod-dest", "CurDest");
    }

    SourceEditorWithMatrix& BuildMatrix(const std::string& params = AllBlocks())
    {
        // The owner is built together with the matrix so that a test can fetch it as "O" and hand
        // it to SetOwner().
        Build(Owner() + Matrix(params));
        return WidgetAs<SourceEditorWithMatrix>("M");
    }
};

TEST_F(SourceEditorsTest, SlotsTakeTheFirstFreeSlotAndRefuseWhenAllAreUsed)
{
    SourceEditorWithSlots& editor = BuildSlots();
    for (int j = 0; j < 3; ++j)
    {
        // Slot j takes source j at 0.75, off centre, so destination 0 has no free slot left.
        SetSlot(0, j, j, 0.75f);
    }
    ASSERT_EQ(editor.GetModulations(0).size(), 3u);
    EXPECT_EQ(editor.CreateModulation(1, 0), std::nullopt);
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ(Value(SlotId(kSlotAmount, 0, j)), 0.75f) << "nothing written";
    }
    // A slot whose source is set but whose amount is centred holds nothing.
    Write(SlotId(kSlotAmount, 0, 1), 0.5f);
    EXPECT_EQ(editor.GetModulations(0).size(), 2u);
    // Slot 1 was freed just above, so it is the one reused. Source 2 already sits in slot 2, and a
    // second modulation from the same source is still accepted.
    EXPECT_EQ(editor.CreateModulation(2, 0), SlotId(kSlotAmount, 0, 1));
    // A new modulation starts 0.125 above the centre; at exactly 0.5 the slot would still count as
    // free.
    EXPECT_EQ(Value(SlotId(kSlotAmount, 0, 1)), 0.625f);
    EXPECT_FLOAT_EQ(Value(SlotId(kSlotSource, 0, 1)), 1.0f) << "(2 + 1) / 3";
    const std::vector<ModulationEntry> listed = editor.GetModulations(0);
    ASSERT_EQ(listed.size(), 3u);
    // The list follows slot order, so the refilled slot 1 comes back at index 1 and not at the
    // end.
    EXPECT_EQ(listed[1].mSource, 2);
    EXPECT_EQ(listed[1].mAmountParam, SlotId(kSlotAmount, 0, 1));
    EXPECT_FALSE(listed[1].mActivationParam);
    EXPECT_FALSE(listed[1].mHasSidechain);
    EXPECT_EQ(editor.CreateSidechain(0, 0, 1, std::nullopt), std::nullopt) << "no sidechains";

    editor.RemoveModulation(9999);
    EXPECT_EQ(editor.GetModulations(0).size(), 3u) << "no slot amount: nothing written";
    editor.RemoveModulation(SlotId(kSlotAmount, 0, 2));
    // Removal writes both halves of the slot: the amount returns to the centre and the selector to
    // item 0, None.
    EXPECT_EQ(Value(SlotId(kSlotAmount, 0, 2)), 0.5f);
    EXPECT_EQ(Value(SlotId(kSlotSource, 0, 2)), 0.0f);
    EXPECT_EQ(editor.GetModulations(0).size(), 2u);
}

TEST_F(SourceEditorsTest, SlotsOfFourSourcesWriteTheSelectorAsAQuarterPerSource)
{
    // Only the first amount and the first selector are named; slot 1 is found at the next id of
    // each.
    Build(R"(<source-editor-with-slots title="S" x="0" y="0" w="10" h="10" hide="1")"
          R"( nb-src="4" nb-dest="1" src-limit="3")"
          R"( src-colors="#FFFF0000,#FF00FF00,#FF0000FF,#FFFFFFFF">)" +
          Param("dest0-amount-first", "WA0") + Param("dest0-src-first", "WS0") +
          "</source-editor-with-slots>");
    auto& editor = WidgetAs<SourceEditorWithSlots>("S");
    EXPECT_EQ(editor.CreateModulation(0, 0), kWideAmount);
    EXPECT_FLOAT_EQ(Value(kWideSource), 0.25f);
    // Slot 0 is now off centre, so the second modulation moves on to slot 1. Its selector is (3 +
    // 1) / 4 = 1.0.
    EXPECT_EQ(editor.CreateModulation(3, 0), kWideAmount + 1);
    EXPECT_FLOAT_EQ(Value(kWideSource + 1), 1.0f);
}

TEST_F(SourceEditorsTest, MatrixIdsAndTheDestinationCount)
{
    Build(Matrix(Param("first-amount", "ScSource"),
                 R"(nb-src="4" nb-dest="3" src-colors="#FFFF0000,#FF00FF00,#FF0000FF,#FFFFFFFF")"));
    auto& editor = WidgetAs<SourceEditorWithMatrix>("M");
    // Sources run fastest: 500 + 1 + 2 * 4 = 509. The base is passed in, so it need not be the id
    // of a registered parameter.
    EXPECT_EQ(editor.GetParamId(500, 1, 2), 509);
    // The capture has to exist before the calls below, which log their errors as they return.
    TestSupport::LogCapture log;
    // With four sources the valid indices are 0 to 3, so 4 is the first one refused; likewise 3
    // for the three destinations further down.
    EXPECT_EQ(editor.GetParamId(500, 4, 0), -1);
    EXPECT_TRUE(
        log.Contains("param", LogLevel::Error, "SourceEditorWithMatrix: out of range src index."))
        << log.Dump();
    EXPECT_EQ(editor.GetParamId(500, 0, 3), -1);
    EXPECT_TRUE(log.Contains("SourceEditorWithMatrix: out of range dest index."));
    EXPECT_EQ(editor.GetParamId(-1, 0, 0), -1);

    Reset();
    SourceEditorWithMatrix& nine =
        BuildMatrix(Param("first-amount", "MA0") + Param("current-mod-dest", "Nine"));
    // Nine items less one gives 8, although this matrix was built with nb-dest="2".
    EXPECT_EQ(nine.GetDestinationCount(), 8u) << "whatever nb-dest says";

    EXPECT_THAT(BuildError(Matrix(Param("first-activated", "MOnA0"))),
                HasSubstr("M: Missing required parameter"));
}

TEST_F(SourceEditorsTest, MatrixListsModulationsAndWritesSidechains)
{
    SourceEditorWithMatrix& editor = BuildMatrix();
    Write(kAmounts + 0 + 3 * 1, 0.8f);           // source 0 on destination 1
    // An amount below the centre counts as well: 0.3 is listed just like 0.8, since the test is
    // for a value away from 0.5.
    Write(kAmounts + 2 + 3 * 1, 0.3f);           // source 2 on destination 1
    Write(kSidechains + 0 + 3 * 1, 2.0f / 3.0f); // item 2: source 1, amount still 0.5
    std::vector<ModulationEntry> listed = editor.GetModulations(1);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].mSource, 0);
    EXPECT_EQ(listed[0].mAmountParam, kAmounts + 3);
    EXPECT_EQ(listed[0].mActivationParam, kActivations + 3);
    EXPECT_FALSE(listed[0].mHasSidechain) << "a centred sidechain amount is none";
    EXPECT_EQ(listed[1].mSource, 2);
    EXPECT_FALSE(editor.IsSidechainActive(0, 1)) << "its activation is off";
    // The modulation itself still stands at 0.8, yet the source goes back to None, because the
    // sidechain has a centred amount and is switched off.
    editor.CleanUpSidechain(0, 1, std::nullopt);
    EXPECT_EQ(Value(kSidechains + 3), 0.0f);

    // A sidechain dropped on a zone: 0.75, (t + 1) / S and 1.0.
    EXPECT_EQ(editor.CreateSidechain(0, 1, 2, std::nullopt), kSidechains + 3);
    EXPECT_EQ(Value(kSidechainAmounts + 3), 0.75f);
    EXPECT_FLOAT_EQ(Value(kSidechains + 3), 1.0f);
    EXPECT_EQ(Value(kSidechainActivations + 3), 1.0f);
    // The list is a snapshot, so it has to be fetched again to show the new sidechain.
    listed = editor.GetModulations(1);
    ASSERT_TRUE(listed[0].mHasSidechain);
    EXPECT_EQ(listed[0].mSidechainSource, 2);
    EXPECT_EQ(listed[0].mSidechainAmountParam, kSidechainAmounts + 3);
    EXPECT_EQ(listed[0].mSidechainActivationParam, kSidechainActivations + 3);
    editor.CleanUpSidechain(0, 1, std::nullopt);
    EXPECT_FLOAT_EQ(Value(kSidechains + 3), 1.0f) << "kept while the modulation stays";

    // The modulation removed: its sidechain source goes at the next clean-up.
    editor.RemoveModulation(kAmounts + 3);
    EXPECT_EQ(Value(kAmounts + 3), 0.5f);
    editor.CleanUpSidechain(0, 1, std::nullopt);
    EXPECT_EQ(Value(kSidechains + 3), 0.0f);

    // A matrix has one fixed cell for each pair of source and destination, so nothing is searched:
    // source 1 on destination 0 is kAmounts + 1.
    EXPECT_EQ(editor.CreateModulation(1, 0), kAmounts + 1);
    EXPECT_EQ(Value(kAmounts + 1), 0.625f);
    EXPECT_TRUE(editor.IsModulationActive(1, 0));
    // The amount stays at 0.625; switching the activation off is enough to make the modulation
    // inactive.
    Write(kActivations + 1, 0.0f);
    EXPECT_FALSE(editor.IsModulationActive(1, 0));
    EXPECT_EQ(editor.CreateModulation(3, 0), std::nullopt) << "source out of range";
}

TEST_F(SourceEditorsTest, AMatrixWithACurrentSourceAboveZeroHidesAndStaysInert)
{
    SourceEditorWithMatrix& editor = BuildMatrix();
    auto& owner = WidgetAs<TestOwner>("O");
    owner.mMouseOver = true;
    Write(kAmounts + 1, 0.8f); // source 1 on destination 0
    editor.SetOwner(&owner);
    // Waits instead of checking at once, so the editor may appear some time after SetOwner().
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    // 1/3 of a four-item parameter is item 1, a current source above 0.
    Write(kEditorsCurrentSrc, 1.0f / 3.0f);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.mRefreshSuppressed);
    // While refreshing is suppressed, even a direct call must not bring the editor back, although
    // the modulation on destination 0 still exists.
    editor.Refresh();
    EXPECT_FALSE(editor.isVisible()) << "inert";
    Write(kEditorsCurrentDest, 0.0f);
    EXPECT_TRUE(editor.mRefreshSuppressed) << "the source is still above 0";
    Write(kEditorsCurrentSrc, 0.0f);
    EXPECT_FALSE(editor.mRefreshSuppressed);
    // Suppression has ended, so the same call that did nothing above now shows the editor.
    editor.Refresh();
    EXPECT_TRUE(editor.isVisible());
    // Source 1 holds the one modulation of destination 0, so the first knob leaves its XML
    // parameter Amount0 for that amount.
    EXPECT_EQ(BoundId("M Amount 1"), kAmounts + 1);
}

} // namespace
} // namespace Kestavo::ModulationTest
