// The parameter layouts behind the destination editors: the slot layout's expected names and
// derived slots, which slots give rows, the matrix ids and reads, the hidden destinations, the
// preset-loading hook, and the sizes they refuse.

#include "DestinationEditorFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Builds small GUIs from XML and checks which parameter ids and modulation rows the two
// destination editors derive from them. A slot editor declares its first slot per destination and
// the remaining slots are derived from it; a matrix editor declares the first cell of a block and
// computes the others by index. The tests write parameter values into the fixture's model, then
// ask the editor for the rows of one source, so values, ids and names are checked together. The
// static slot layout is also called directly, without a GUI, to check its names and the sizes it
// refuses. Build or BuildSlots must run before an editor is read.
class ModulationParamControllersTest : public DestinationEditorFixture
{
protected:
    /** A slot editor "E" of 3 sources over d destinations, l slots, with the declared
        parameters given and one row container. */
    DestinationEditorWithSlots& BuildSlots(int d, int l, const std::string& params)
    {
        // Gives "D0,D1,.." with one name per destination, so a row's name tells which destination
        // index it came from.
        std::string names;
        for (int k = 0; k < d; ++k)
        {
            names += (k == 0 ? "D" : ",D") + std::to_string(k);
        }
        Build(Owner() +
              R"(<destination-editor-with-slots title="E" x="0" y="0" w="200" h="100" hide="1")"
              R"( nb-src="3" nb-dest=")" +
              std::to_string(d) + R"(" src-limit=")" + std::to_string(l) + R"(" dest-names=")" +
              names + R"(">)" + params + Rows(3) + "</destination-editor-with-slots>");
        return WidgetAs<DestinationEditorWithSlots>("E");
    }

    /** A matrix editor "E" of 4 sources by 3 destinations with the declared parameters. */
    template <class Editor = DestinationEditorWithMatrix>
    Editor& BuildMatrix(const std::string& params, const std::string& attributes = {},
                        const std::string& tag = "destination-editor-with-matrix")
    {
        Build(Owner() + "<" + tag +
              R"( title="E" x="0" y="0" w="200" h="100" hide="1" nb-src="4" nb-dest="3" )" +
              attributes + ">" + params + Rows(3) + "</" + tag + ">");
        return WidgetAs<Editor>("E");
    }

    // Declares just the first parameter of each matrix block, which is enough because the other
    // ids follow by index. The names flag adds the parameter whose items serve as destination
    // names, for an editor built without the dest-names attribute.
    static std::string MatrixParams(bool names = false)
    {
        std::string text = R"(<multiple_params title="first-amount" param="M0"/>)"
                           R"(<multiple_params title="first-activated" param="MOn0"/>)"
                           R"(<multiple_params title="first-source-activated" param="MSrcOn0"/>)"
                           R"(<multiple_params title="preset-loading" param="PresetLoading"/>)";
        if (names)
        {
            text += R"(<multiple_params title="dest-names" param="MatrixNames"/>)";
        }
        return text;
    }

    // Flattens each row to "name:amount id:activation id", for example "D2:120:320", so that one
    // matcher covers the name, both ids and the order of the rows.
    static Strings DestNames(const std::vector<DestinationModulationRow>& rows)
    {
        Strings names;
        for (const DestinationModulationRow& row : rows)
        {
            names.push_back(row.mDestName + ":" + std::to_string(row.mAmountParamId) + ":" +
                            std::to_string(row.mActivationParamId));
        }
        return names;
    }
};

// Without activation a destination takes two declared parameters, an amount and a source, so two
// destinations need 2 x 2 = 4. The declared names come first in declaration order, and the names
// of slot 1 are appended after all of them, destination by destination. The parameter list follows
// the same order, which is why a change to one must be matched in the other.
TEST_F(ModulationParamControllersTest, TwoDestinationsOfTwoSlotsWithoutActivation)
{
    DestinationEditorWithSlots& editor = BuildSlots(2, 2, SlotParams(2, false));
    EXPECT_FALSE(editor.IsActivationUsed());
    const SlotParamAttributes attributes =
        ModulationSlotsParamController::GetParamAttributesWithExpectedNames(
            {"dest0-amount-first", "dest0-src-first", "dest1-amount-first", "dest1-src-first"},
            {100, 200, 110, 210}, 2, 3, 2);
    EXPECT_THAT(attributes.mExpectedNames,
                ElementsAre("dest0-amount-first", "dest0-src-first", "dest1-amount-first",
                            "dest1-src-first", "dest0-INTERNAL-amount-1", "dest0-INTERNAL-src-1",
                            "dest1-INTERNAL-amount-1", "dest1-INTERNAL-src-1"));
    // The slot-1 ids are the slot-0 ids plus 1.
    EXPECT_THAT(editor.GetParamList(), ElementsAre(100, 200, 110, 210, 101, 201, 111, 211));
}

// The count alone selects the layout: 3 source activations plus 3 parameters for each of 2
// destinations make 9, against 4 without activation. The source activations lead the list (400 to
// 402), then come amount, source and activation of each destination's first slot, then the derived
// slots. Destination 1, slot 1 therefore ends the list with 111, 211, 311.
TEST_F(ModulationParamControllersTest, NineParametersTurnTheActivationOn)
{
    DestinationEditorWithSlots& editor = BuildSlots(2, 2, SlotParams(2, true));
    EXPECT_TRUE(editor.IsActivationUsed());
    EXPECT_THAT(editor.GetParamList(), ElementsAre(400, 401, 402, 100, 200, 300, 110, 210, 310, 101,
                                                   201, 301, 111, 211, 311));
    // The names and ids passed in are placeholders of the right count. The expected names are
    // computed from the sizes, so they come out the same whatever was declared.
    const SlotParamAttributes attributes =
        ModulationSlotsParamController::GetParamAttributesWithExpectedNames(
            Strings(9, "x"), std::vector<int32_t>(9, 1), 2, 3, 2);
    EXPECT_THAT(std::vector<std::string>(attributes.mExpectedNames.begin(),
                                         attributes.mExpectedNames.begin() + 6),
                ElementsAre("src0-activated", "src1-activated", "src2-activated",
                            "dest0-amount-first", "dest0-src-first", "dest0-activated-first"));
    // A derived activation slot is named "bypass", while the declared one is named "activated";
    // the two spellings are part of the expected layout.
    EXPECT_EQ(attributes.mExpectedNames.back(), "dest1-INTERNAL-bypass-1");
    EXPECT_EQ(editor.GetSourceActivatedParamId(1), 401);
    // Three sources give the valid indexes 0 to 2. An index on either side yields -1 instead of an
    // id from the neighbouring entries of the list.
    EXPECT_EQ(editor.GetSourceActivatedParamId(3), -1);
    EXPECT_EQ(editor.GetSourceActivatedParamId(-1), -1);
}

// With a limit of one slot the declared parameters are the whole layout, so the list holds the
// four declared ids and no derived ones.
TEST_F(ModulationParamControllersTest, OneSlotAddsNoInternalNames)
{
    DestinationEditorWithSlots& editor = BuildSlots(2, 1, SlotParams(2, false));
    EXPECT_THAT(editor.GetParamList(), ElementsAre(100, 200, 110, 210));
}

struct SlotRefusal
{
    std::string mParams;
    const char* mText;
};

// The two rows fail at different checks. Five parameters match neither 4 nor 9, so the count is
// refused. The second row declares exactly four, which passes the count, and is refused for the
// unknown title. The double space in "4 or  9" is part of the message and HasSubstr compares it
// literally.
TEST_F(ModulationParamControllersTest, WrongDeclarationsAreRefused)
{
    const std::string five = SlotParams(2, false) + R"(<multiple_params title="src0-activated")"
                                                    R"( param="SrcOn0"/>)";
    const SlotRefusal cases[] = {
        {five, "[ModulationSlotsParamController] Must declare 4 or  9 param ids"},
        {R"(<multiple_params title="dest0-amount-first" param="Amount0"/>)"
         R"(<multiple_params title="dest0-src-first" param="Source0"/>)"
         R"(<multiple_params title="dest1-amount-first" param="Amount1"/>)"
         R"(<multiple_params title="bogus" param="Source1"/>)",
         "E : unsupported parameter bogus"},
    };
    for (const SlotRefusal& row : cases)
    {
        SCOPED_TRACE(row.mText);
        EXPECT_THAT(BuildError(Owner() +
                               R"(<destination-editor-with-slots title="E" w="200" h="100")"
                               R"( nb-src="3" nb-dest="2" src-limit="2" dest-names="D0,D1">)" +
                               row.mParams + Rows(1) + "</destination-editor-with-slots>"),
                    HasSubstr(row.mText));
    }
    // Declaring nothing is refused by the same count check, so an editor without parameters is an
    // error and not an empty layout.
    EXPECT_THAT(BuildError(R"(<destination-editor-with-slots title="E" w="200" h="100")"
                           R"( nb-src="3" nb-dest="2" src-limit="2" dest-names="D0,D1"/>)"),
                HasSubstr("Must declare 4 or  9 param ids"));
}

TEST_F(ModulationParamControllersTest, OversizedLayoutsAreRefusedBeforeAnyListIsBuilt)
{
    // Turns the outcome into text: the message of the exception, or "accepted" if the call
    // returned. A size that slips through then fails the matcher with a readable value. The empty
    // name and id lists show that the size check comes before the count check.
    const auto refused = [](uint32_t d, uint32_t s, uint32_t l)
    {
        try
        {
            ModulationSlotsParamController::GetParamAttributesWithExpectedNames({}, {}, d, s, l);
        }
        catch (const CException& error)
        {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    EXPECT_THAT(refused(4097, 3, 2),
                HasSubstr("[ModulationSlotsParamController] too many modulation slots"));
    EXPECT_THAT(refused(2, 5000, 2), HasSubstr("too many modulation slots"));
    // A large layout is refused on the combination too: 4096 destinations of 4096 slots would make
    // 16777216 slots.
    EXPECT_THAT(refused(4096, 3, 4096), HasSubstr("too many modulation slots"));
    // The largest 32-bit sizes must not pass by wrapping: 0xFFFFFFFF times itself is 1 in 32-bit
    // arithmetic, which would look like a tiny layout.
    EXPECT_THAT(refused(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu),
                HasSubstr("too many modulation slots"));
    // Small sizes get past the size check and fail at the next one, because the lists are empty.
    // This shows that the refusals above come from the sizes.
    EXPECT_THAT(refused(2, 3, 2), HasSubstr("Must declare 4 or  9")) << "sizes accepted";
    // The same limits seen from the XML side, where the attribute reader names the offending
    // attribute. 99999999999 does not fit in 32 bits, so it must be reported as too big and not
    // wrap to a small count; -1 must likewise be refused and not become a huge unsigned one.
    const char* readers[][2] = {
        {R"(nb-src="5000" nb-dest="2")", "attribute nb-src too big: 5000 (max 4096)"},
        {R"(nb-src="3" nb-dest="99999999999")", "attribute nb-dest too big"},
        {R"(nb-src="3" nb-dest="2" src-limit="4097")", "attribute src-limit too big"},
        {R"(nb-src="-1" nb-dest="2")", "nb-src"},
    };
    for (const auto& [attributes, text] : readers)
    {
        SCOPED_TRACE(attributes);
        EXPECT_THAT(BuildError(R"(<destination-editor-with-slots title="E" )" +
                               std::string(attributes) + "/>"),
                    HasSubstr(text));
    }
}

// A slot gives a row when it has a source and its amount differs from the neutral 0.5; an amount
// below neutral counts as much as one above. Ids encode the place: destination 2, slot 1 has
// amount 100 + 10 x 2 + 1 = 121 and activation 321. One destination can give several rows for the
// same source, in slot order.
TEST_F(ModulationParamControllersTest, SlotsGiveRowsOnlyWithASourceAndAnAmountOffNeutral)
{
    DestinationEditorWithSlots& editor = BuildSlots(5, 2, SlotParams(5, true));
    SetSlot(0, 0, -1, 0.9f); // no source
    SetSlot(1, 0, 0, 0.5f);  // neutral amount
    SetSlot(2, 0, 0, 0.25f);
    SetSlot(2, 1, 0, 0.75f); // two slots of one destination
    SetSlot(3, 1, 2, 0.6f);  // source C
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(0)),
                ElementsAre("D2:120:320", "D2:121:321"));
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(2)), ElementsAre("D3:131:331"));
    EXPECT_TRUE(editor.GetModulationsOfSource(1).empty());
    // Values from a host or preset outside the ranges only decide the rows.
    mModel.Parameter(SlotId(kSlotSource, 4, 0)).mValue = 7.0f; // clamped: the last item, C
    mModel.Parameter(SlotId(kSlotAmount, 4, 0)).mValue = -3.0f;
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(2)),
                ElementsAre("D3:131:331", "D4:140:340"));
    // A destination past the names is named by its index.
    editor.mDestNames.resize(3);
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(2)),
                ElementsAre("Dest 3:131:331", "Dest 4:140:340"));
}

// A cell's id is the first id plus the source plus the number of sources times the destination:
// 1000 + 2 + 4 x 1 = 1006. Each index is checked against its own range, because source 4 on
// destination 0 would otherwise give 1004, the id of source 0 on destination 1.
TEST_F(ModulationParamControllersTest, MatrixIdsAndRows)
{
    DestinationEditorWithMatrix& editor =
        BuildMatrix(MatrixParams(), R"(dest-names="Cutoff,Level,Pan")");
    EXPECT_EQ(editor.GetParamId(1000, 2, 1), 1006);
    TestSupport::LogCapture log;
    EXPECT_EQ(editor.GetParamId(1000, 4, 0), -1);
    EXPECT_TRUE(log.Contains("param", LogLevel::Error,
                             "ModulationMatrixParamController: out of range src index."));
    EXPECT_EQ(editor.GetParamId(1000, 0, 3), -1);
    EXPECT_TRUE(log.Contains("out of range dest index."));
    EXPECT_EQ(editor.GetParamId(-1, 0, 0), -1);
    // 0x7FFFFFF8 + 3 + 4 x 2 is 2147483651, four past the largest signed 32-bit value, so the
    // answer is -1 and not a wrapped negative id.
    EXPECT_EQ(editor.GetParamId(0x7FFFFFF8, 3, 2), -1) << "past the 32-bit ids";

    Write(kMatrixAmount + 2 + 4 * 1, 0.8f); // source 2 on destination 1
    // 0.1 lies below neutral and still gives a row. The write for source 1 further down must not
    // show up among the rows of source 2.
    Write(kMatrixAmount + 2 + 4 * 2, 0.1f); // and on destination 2
    Write(kMatrixAmount + 1 + 4 * 0, 0.7f); // source 1 on destination 0
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(2)),
                ElementsAre("Level:1006:1106", "Pan:1010:1110"));
    // Reading source 2 ends at its last destination, whose amount is 1000 + 2 + 4 x 2 = 1010. The
    // entry changes with each read, so its value is meaningful just until the next one.
    EXPECT_EQ(editor.GetParamIdFromIdx(ModulationMatrixParamController::kInternalParamGetter), 1010)
        << "the getter entry holds the last id read";
    EXPECT_EQ(editor.GetSourceActivatedParamId(2), kMatrixSourceOn + 2);
    editor.mDestNames.resize(2);
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(2)), ElementsAre("Level:1006:1106"))
        << "a destination without a name gives no row";
    // The same message was logged by the id lookups above, so the capture has to be emptied for
    // this check to prove anything.
    log.Clear();
    EXPECT_TRUE(editor.GetModulationsOfSource(4).empty());
    EXPECT_TRUE(log.Contains("out of range src index."));
}

// The editor is built without the dest-names attribute, so the names can come just from the items
// of the declared parameter. Source 3 on destination 2 is id 1000 + 3 + 4 x 2 = 1011.
TEST_F(ModulationParamControllersTest, DeclaredDestNamesAreTheParametersItemNames)
{
    DestinationEditorWithMatrix& editor = BuildMatrix(MatrixParams(true));
    EXPECT_THAT(editor.GetDestNames(), ElementsAre("X0", "X1", "X2"));
    Write(kMatrixAmount + 3 + 4 * 2, 0.9f);
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(3)), ElementsAre("X2:1011:1111"));
}

TEST_F(ModulationParamControllersTest, TheMatrixEditorRequiresItsFirstAmount)
{
    EXPECT_THAT(BuildError(R"(<destination-editor-with-matrix title="E" nb-src="4" nb-dest="3")"
                           R"( dest-names="A,B,C"><multiple_params title="first-activated")"
                           R"( param="MOn0"/></destination-editor-with-matrix>)"),
                HasSubstr("E: Missing required parameter ."));
}

// The flags are held per destination, not per cell: hiding destination 1 removes its row for
// source 1 and for source 0 alike, although both amounts are off neutral. The amounts are not
// touched, so clearing the flag brings the row back in its old place. Indexes 3 and -1 are ignored
// and leave the flags as they were.
TEST_F(ModulationParamControllersTest, HideDestHidesDestinationsFromTheNextRefresh)
{
    DestinationEditorWithMatrix& editor =
        BuildMatrix(MatrixParams(), R"(dest-names="Cutoff,Level,Pan" allow-hiding-dests="1")");
    EXPECT_THAT(editor.GetHiddenFlags(), ElementsAre(0, 0, 0));
    for (int d = 0; d < 3; ++d)
    {
        Write(kMatrixAmount + 1 + 4 * d, 0.8f);
    }
    auto hide = TestSupport::SlotOf<void(int, int)>(editor, "HideDest");
    ASSERT_TRUE(hide);
    hide(1, 1);
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(1)),
                ElementsAre("Cutoff:1001:1101", "Pan:1009:1109"));
    Write(kMatrixAmount + 0 + 4 * 1, 0.8f);
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(0)), ElementsAre()) << "every source";
    hide(3, 1);
    hide(-1, 1);
    EXPECT_THAT(editor.GetHiddenFlags(), ElementsAre(0, 1, 0));
    hide(1, 0);
    EXPECT_THAT(DestNames(editor.GetModulationsOfSource(1)),
                ElementsAre("Cutoff:1001:1101", "Level:1005:1105", "Pan:1009:1109"));
    hide(2, 0x102); // the low byte
    EXPECT_THAT(editor.GetHiddenFlags(), ElementsAre(0, 0, 2));
}

TEST_F(ModulationParamControllersTest, WithoutAllowHidingDestsThereIsNoHideDestSlot)
{
    DestinationEditorWithMatrix& editor =
        BuildMatrix(MatrixParams(), R"(dest-names="Cutoff,Level,Pan")");
    // The flag list stays empty here, whereas with the attribute it starts with one 0 per
    // destination. Code that reads the flags must therefore not index them without checking the
    // size.
    EXPECT_TRUE(editor.GetHiddenFlags().empty());
    TestSupport::LogCapture log;
    EXPECT_FALSE(TestSupport::SlotOf<void(int, int)>(editor, "HideDest"));
    EXPECT_TRUE(log.Contains("this slot has not been created: HideDest")) << log.Dump();
}

TEST_F(ModulationParamControllersTest, PresetLoadingAboveHalfCallsTheHook)
{
    // The tag and the template argument must name the same editor, since WidgetAs looks up "E" as
    // that type.
    auto& editor = BuildMatrix<RecordingMatrixEditor>(
        MatrixParams(), R"(dest-names="Cutoff,Level,Pan")", "recordingmatrixeditor");
    // Both writes reach the hook: 0.8 as true and 0.2 as false, so it reports the end of loading
    // as well as the start.
    Write(kPresetLoading, 0.8f);
    Write(kPresetLoading, 0.2f);
    Write(kMatrixAmount, 0.9f); // another parameter: no call
    EXPECT_THAT(editor.mLoading, ElementsAre(true, false));
}
} // namespace
} // namespace Kestavo::ModulationTest
