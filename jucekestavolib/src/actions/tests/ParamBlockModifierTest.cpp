/*
 * Tests ParamBlockModifier from its XML definition down to the parameter writes it makes. A test
 * builds a modifier next to a recorder wired to its signals, then calls PasteBlock, SwapBlock or
 * ResetBlock and compares the model's call log, in order, with the expected texts. Expected values
 * follow from the fixture's id / 1000 start values, so a write also shows which parameter it was
 * read from. Reading the call log or the recorder empties it, so a later check sees just what
 * happened since. Refused definitions are covered by a table of XML fragments and error texts.
 */
#include "actions/ParamBlockModifier.h"

#include "ParamBlockFixture.h"

namespace Kestavo::UiActionsTest
{
namespace
{
// The tests share the action names "M" and "R", and a test has to get true from BuildModifier
// before it calls M().
class ParamBlockModifierTest : public ParamBlockFixture
{
protected:
    // A modifier "M" of the attributes and children given, and a recorder "R" that hears its
    // four signals as texts.
    bool BuildModifier(const std::string& attributes, const std::string& children = {})
    {
        mModel.mCalls.clear();
        // The connect rows use the raw string delimiter x because their slot text contains a
        // parenthesis followed by a quote, which would end a plain raw literal early. The
        // attributes land inside the opening tag and the children between the tags, so both must
        // be valid XML there.
        const bool built = Build(
            "",
            R"(<param_block_modifier title="M" )" + attributes + ">" + children +
                R"(</param_block_modifier><recorder title="R"/>)" +
                R"x(<connect src="M" signal="BeforePaste" slot="Text('BeforePaste')" dest="R"/>)x"
                R"x(<connect src="M" signal="AfterPaste" slot="Text('AfterPaste')" dest="R"/>)x"
                R"x(<connect src="M" signal="BeforeSwap" slot="Text('BeforeSwap')" dest="R"/>)x"
                R"x(<connect src="M" signal="AfterSwap" slot="Text('AfterSwap')" dest="R"/>)x");
        // Creating the modifier can itself leave calls in the model's log. Dropping them lets a
        // test compare the log with exactly what its own block action wrote.
        mModel.mCalls.clear();
        return built;
    }

    // Throws when no such action was built, since a fatal gtest assertion can't be used in a
    // function that returns a value. The exception ends the test as a failure instead of letting
    // it go on with a null pointer.
    ParamBlockModifier& M() const
    {
        auto* modifier = ActionAs<ParamBlockModifier>("M");
        if (modifier == nullptr)
        {
            throw std::runtime_error("no modifier");
        }
        return *modifier;
    }

    // Reduces a layout to pairs of first id and stride, in series order. Ignore lists and sizes
    // are left out, so a test that cares about them has to look at the layout itself.
    static std::vector<std::pair<int32_t, int32_t>> Series(const BlockLayout& layout)
    {
        std::vector<std::pair<int32_t, int32_t>> series;
        for (const BlockSeries& one : layout)
        {
            series.emplace_back(one.mFirstParamId, one.mStride);
        }
        return series;
    }
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(ParamBlockModifierTest, TwoTemplatesInOneAttributeGiveTwoSeriesInTheirOrder)
{
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Level,Env${BLOCK_IDX}Attack" )"
                              R"(max-block="3")"))
        << Error();
    ASSERT_EQ(M().GetLayouts().size(), 1u);
    // The stride is the distance between the ids of two neighbouring blocks: 105 - 100 = 5 for the
    // oscillators and 202 - 200 = 2 for the envelopes.
    EXPECT_EQ(Series(M().GetLayouts()[0]), (Pairs{{100, 5}, {200, 2}}))
        << "Osc1Level and Osc2Level, Env1Attack and Env2Attack: start value 1 gives 1 and 2";
    // Block indexes count from 0, so max-block 3 gives 2 as the last valid index, whatever number
    // the parameter names start with.
    EXPECT_EQ(M().GetMaxIndex(), 2);
    EXPECT_FALSE(BlockIndexDefined());
    // Every covered parameter is bound: three blocks of five and three of two.
    EXPECT_EQ(M().GetEntryCount(), 21u);
}

TEST_F(ParamBlockModifierTest, AlphabeticalIndexesUseLettersWhateverTheStartValue)
{
    // A start value of 9 is refused for numbered blocks, yet passes here because the letters start
    // at A regardless. LfoARate is 300 and LfoBRate 302, hence the stride of 2.
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Lfo${BLOCK_IDX}Rate" start-value="9" )"
                              R"(use-alphabetical-index="true" max-block="3")"))
        << Error();
    EXPECT_EQ(Series(M().GetLayouts()[0]), (Pairs{{300, 2}}));
}

TEST_F(ParamBlockModifierTest, BlockSizeAcceptsATemplateInsideItsBlockAndLimitsTheWrites)
{
    // Osc1Pitch is the second parameter of its block, which is refused when no block-size is
    // given. With block-size 3 the covered range is 101 to 103, while the stride stays 5, the
    // distance to Osc2Pitch.
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Pitch" block-size="3" )"
                              R"(max-block="3")"))
        << Error();
    EXPECT_EQ(Series(M().GetLayouts()[0]), (Pairs{{101, 5}}));
    M().PasteBlock(0, 1, false);
    // A destination id is first id + stride * index + offset: 101 + 5 * 1 + 0 = 106, which
    // receives the 0.101 of parameter 101.
    EXPECT_EQ(Writes(), (Strings{Value(106, 0.101f), "SetValueFromData 107 [00 02 07] notify",
                                 Value(108, 0.103f)}))
        << "Osc2Pitch, Osc2Wave (bytes) and Osc2Shape; Osc2Tail and Osc3Level untouched";
}

struct ParamBlockModifierFailureCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores.
    const char* mLabel;
    const char* mAttributes;
    const char* mChildren;
    // Searched for as a part of the build error, so the real message may have more text around it.
    const char* mError;
};

// Each row breaks one rule of an otherwise plausible definition. Some depend on the fixture's ids:
// a block-size of 6 exceeds the stride of 5, and a group placed at Env1Attack puts 200 + 2 = 202,
// a number, against the wave bytes of 102. Changing the fixture's layout therefore means checking
// these rows too. In the row with 2147483647 blocks, five parameters a block would not fit in 32
// bits, and the build must stop at its limit of 4096.
const ParamBlockModifierFailureCase kParamBlockModifierFailures[] = {
    {"NotTheFirstOfItsBlock", R"(block-start-param="Osc${BLOCK_IDX}Pitch" max-block="3")", "",
     "M: block-start-param 'Osc${BLOCK_IDX}Pitch' is not the first param of the block. There's "
     "at least one parameter before: 'Osc1Level'"},
    {"BlockSizeAboveTheStride",
     R"(block-start-param="Osc${BLOCK_IDX}Level" block-size="6" max-block="3")", "",
     "M: param_block_modifier block-size is greater than the size of the block"},
    {"NoTemplate", R"(max-block="3")", "",
     "M: param_block_modifier needs at least one block-start-param attribute."},
    {"NoMacro", R"(block-start-param="Osc1Level" max-block="3")", "",
     "M: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute "
     "the block size."},
    {"TwoMacros", R"(block-start-param="Osc${BLOCK_IDX}Level${BLOCK_IDX}" max-block="3")", "",
     "M: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
    {"NegativeStart", R"(block-start-param="Osc${BLOCK_IDX}Level" start-value="-1" max-block="3")",
     "", "M: invalid start value."},
    {"StartAboveEight", R"(block-start-param="Osc${BLOCK_IDX}Level" start-value="9" max-block="3")",
     "", "M: can't have a start value greater than 8 (the code needs to be changed)."},
    {"NoMaxBlock", R"(block-start-param="Osc${BLOCK_IDX}Level")", "",
     "Attribute (max-block) required not defined"},
    {"BillionsOfControllers", R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="2147483647")",
     "", "M: param_block_modifier would bind more than 4096 parameters"},
    {"UnknownName", R"(block-start-param="Nope${BLOCK_IDX}" max-block="3")", "",
     "M: no parameter named 'Nope1'"},
    {"BlockChildWithoutTemplate", R"(max-block="3")", "<block/>",
     "M: Attribute (block-start-param) required not defined"},
    {"IgnoreListOfNoTemplate", R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="3")",
     R"(<copy_ignore block-start-param="Env${BLOCK_IDX}Attack">)"
     R"(<multiple_params param="Env${BLOCK_IDX}Release"/></copy_ignore>)",
     "Env${BLOCK_IDX}Attack is not a valid param name"},
    {"EmptyIgnoreList", R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="3")",
     R"(<swap_ignore block-start-param="Osc${BLOCK_IDX}Level"/>)",
     "No parameters found to add to the list of parameters to ignore"},
    {"GroupWithTooFewFirsts",
     R"(block-start-param="Osc${BLOCK_IDX}Level,Env${BLOCK_IDX}Attack" max-block="2")",
     R"(<group first-param-block-1="Osc1Level" first-param-block-2="Env1Attack"/>)"
     R"(<group first-param-block-1="Osc3Level"/>)",
     "M: group 2 gives 1 first parameters for 2 block series"},
    // The envelope blocks are numbers where the oscillator block holds its wave bytes.
    {"GroupOverAnotherTemplateOfOtherKinds",
     R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="2")",
     R"(<group first-param-block-1="Osc1Level"/><group first-param-block-1="Env1Attack"/>)",
     "M: group 2: parameter 202 is a number where its block's parameter 102 is a data "
     "parameter"},
    // Two parameters from Env3Release run past the last envelope block.
    {"GroupPastItsBlock", R"(block-start-param="Env${BLOCK_IDX}Attack" max-block="2")",
     R"(<group first-param-block-1="Env1Attack"/><group first-param-block-1="Env3Release"/>)",
     "M: group 2 reaches past its block: its series 1 needs 2 parameters from 205 and there is "
     "no parameter 206"},
};

class ParamBlockModifierFailureTest
    : public ParamBlockModifierTest,
      public ::testing::WithParamInterface<ParamBlockModifierFailureCase>
{
};

TEST_P(ParamBlockModifierFailureTest, FailsTheBuildAndLeavesNoMacroBehind)
{
    const ParamBlockModifierFailureCase& failure = GetParam();
    ASSERT_FALSE(BuildModifier(failure.mAttributes, failure.mChildren));
    EXPECT_NE(Error().find(failure.mError), std::string::npos) << Error();
    // A failed build has to remove the macro as well, because a modifier refuses to be created
    // while BLOCK_IDX is defined.
    EXPECT_FALSE(BlockIndexDefined());
    EXPECT_EQ(ActionAs<ParamBlockModifier>("M"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParamBlockModifierFailureTest,
                         ::testing::ValuesIn(kParamBlockModifierFailures),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(ParamBlockModifierTest, AMacroAlreadyDefinedIsRefused)
{
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="3")"))
        << Error();
    SShared& shared = mBuilder->GetShared();
    // The first build has already removed its own macro, so this definition is the sole reason for
    // the refusal below.
    shared.SetStringConstant("BLOCK_IDX", "1");
    const auto document = ParseXmlString(
        R"(<param_block_modifier block-start-param="Osc${BLOCK_IDX}Level" max-block="3"/>)");
    try
    {
        ParamBlockModifier::Create(document->mDocument.first_node(), "M", shared);
        FAIL() << "built";
    }
    catch (const CException& error)
    {
        // Comparing rfind from position 0 with 0 is a prefix test: the message must start with
        // this text but may continue after it.
        EXPECT_EQ(
            std::string(error.what())
                .rfind("M: macro BLOCK_IDX is already defined. Can't use param_block_modifier :(",
                       0),
            0u)
            << error.what();
    }
    shared.RemoveStringConstant("BLOCK_IDX");
}

TEST_F(ParamBlockModifierTest, RefusedIndexesAreLoggedAndChangeNothing)
{
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="3")"))
        << Error();
    M().SwapBlock(0, 0);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "inLIdx: 0must be different than inRIdx:0"));
    M().PasteBlock(1, 1, false);
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "inSrcIdx: 1must be different than inDestIdx:1"));
    // With three blocks the valid indexes are 0 to 2, so these are the nearest values outside on
    // both sides.
    for (const int32_t index : {3, -1})
    {
        M().ResetBlock(index);
        EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                                  "Trying to reset slot: " + std::to_string(index) +
                                      " whereas mMaxIndex=2"));
    }
    M().PasteBlock(0, 3, false);
    // Covers all the refused calls above at once, as the log has not been read since the build.
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Recorded().Take().empty()) << "a refused paste announces nothing";
}

TEST_F(ParamBlockModifierTest, ACutResetsItsResettableSourcesWithoutAnnouncingIt)
{
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="3")",
                              R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}Level">)"
                              R"(<multiple_params param="Osc${BLOCK_IDX}Level"/></copy_ignore>)"))
        << Error();
    // The third argument turns the paste into a cut. A resettable source is reset right after its
    // own copy step, which is why the reset of 102 comes between the writes to 112 and 113.
    M().PasteBlock(0, 2, true);
    EXPECT_EQ(
        Writes(),
        (Strings{Value(100, 0.3f), Value(111, 0.101f), "SetValueFromData 112 [00 02 07] notify",
                 "SetValueFromData 102 [] notify", Value(113, 0.103f), Value(114, 0.104f)}))
        << "Osc1Level is kept from Osc3Level by the ignore list and reset all the same; the "
           "data goes as bytes and is reset to no bytes; Pitch, Shape and Tail are not resettable";
    EXPECT_TRUE(Recorded().Take().empty());

    // An ordinary paste is announced. The ignore list names a template, so it holds for this pair
    // of blocks too: 100 gets no write and keeps the default from the cut.
    M().PasteBlock(1, 0, false);
    EXPECT_EQ(Recorded().Take(), (Strings{"BeforePaste", "AfterPaste"}));
    EXPECT_EQ(Writes(), (Strings{Value(101, 0.106f), "SetValueFromData 102 [01 02 07] notify",
                                 Value(103, 0.108f), Value(104, 0.109f)}));
}

TEST_F(ParamBlockModifierTest, ASwapReadsTheWholeSeriesFirstAndWritesWithoutNotification)
{
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="3")",
                              R"(<swap_ignore block-start-param="Osc${BLOCK_IDX}Level">)"
                              R"(<multiple_params param="Osc${BLOCK_IDX}Tail"/></swap_ignore>)"))
        << Error();
    M().SwapBlock(0, 1);
    EXPECT_EQ(Recorded().Take(), (Strings{"BeforeSwap", "AfterSwap"}));
    // Within a pair the second block is written first. Parameter 100 still receives 0.105, the old
    // value of 105, which has just been overwritten with 0.100, so both values must be read before
    // either write.
    EXPECT_EQ(
        Writes(),
        (Strings{Value(105, 0.100f, false), Value(100, 0.105f, false), Value(106, 0.101f, false),
                 Value(101, 0.106f, false), Value(108, 0.103f, false), Value(103, 0.108f, false),
                 "SetValueFromData 107 [00 02 07]", "SetValueFromData 102 [01 02 07]"}))
        << "values first, then data, Tail left alone";
    EXPECT_FLOAT_EQ(mModel.Parameter(100).mValue, 0.105f);
    EXPECT_FLOAT_EQ(mModel.Parameter(105).mValue, 0.100f);

    M().ResetBlock(1);
    // Of block 1, just Level (105) and Wave (107) are resettable. Unlike the swap, a reset
    // notifies.
    EXPECT_EQ(Writes(), (Strings{Value(105, 0.3f), "SetValueFromData 107 [] notify"}));
}

TEST_F(ParamBlockModifierTest, NoValueGoesBetweenADataParameterAndANumber)
{
    // A fourth oscillator block whose third parameter is a number, not wave bytes.
    for (int32_t k = 0; k < 5; ++k)
    {
        // Ids 115 to 119 continue the stride of 5, so 117 lines up with the data parameters 102,
        // 107 and 112.
        mModel.AddParameter(115 + k, "Osc4P" + std::to_string(k)).mValue = 0.5f;
    }
    ASSERT_TRUE(BuildModifier(R"(block-start-param="Osc${BLOCK_IDX}Level" max-block="4")"))
        << Error();
    Writes();
    TestSupport::LogCapture log;
    M().PasteBlock(0, 3, false);
    // The mismatched pair 102 and 117 is skipped and the paste carries on with the offsets after
    // it.
    EXPECT_EQ(Writes(), (Strings{Value(115, 0.100f), Value(116, 0.101f), Value(118, 0.103f),
                                 Value(119, 0.104f)}));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "are of different kinds")) << log.Dump();
    M().SwapBlock(3, 1);
    const Strings swapped = Writes();
    EXPECT_EQ(swapped.size(), 8u) << "four pairs; the wave bytes and the number stay";
    for (const std::string& write : swapped)
    {
        // The spaces around the id keep it from matching digits inside a value such as 0.107000.
        EXPECT_EQ(write.find(" 107 "), std::string::npos) << write;
        EXPECT_EQ(write.find(" 117 "), std::string::npos) << write;
    }
    EXPECT_FLOAT_EQ(mModel.Parameter(117).mValue, 0.5f);
}

TEST_F(ParamBlockModifierTest, GroupsCopyLayoutOntoLayoutWithShiftedIgnoreLists)
{
    ASSERT_TRUE(BuildModifier(
        R"(block-start-param="Osc${BLOCK_IDX}Level,Env${BLOCK_IDX}Attack" max-block="5")",
        R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}Level">)"
        R"(<multiple_params param="Osc${BLOCK_IDX}Shape"/></copy_ignore>)"
        R"(<group first-param-block-1="Osc1Level" first-param-block-2="Env1Attack"/>)"
        R"(<group first-param-block-1="Osc3Level" first-param-block-2="Env3Attack"/>)"))
        << Error();
    ASSERT_EQ(M().GetLayouts().size(), 2u);
    // With groups, an index picks a whole layout instead of a block within a series. The second
    // group moves the first ids to 110 and 204 and keeps the strides.
    EXPECT_EQ(Series(M().GetLayouts()[1]), (Pairs{{110, 5}, {204, 2}}));
    // Osc1Shape is 103 in the first layout. The second starts 110 - 100 = 10 higher, so its
    // ignored id is 113.
    EXPECT_EQ(M().GetLayouts()[1][0].mCopyIgnore, (std::vector<int32_t>{113}));
    EXPECT_EQ(M().GetMaxIndex(), 1) << "an index past the groups names no layout";

    M().PasteBlock(0, 1, false);
    EXPECT_EQ(Writes(), (Strings{Value(110, 0.100f), Value(111, 0.101f),
                                 "SetValueFromData 112 [00 02 07] notify", Value(114, 0.104f),
                                 Value(204, 0.200f), Value(205, 0.201f)}));
    M().PasteBlock(1, 0, false);
    const Strings back = Writes();
    EXPECT_EQ(std::count(back.begin(), back.end(), Value(103, 0.113f)), 0)
        << "group 1's ignore list is shifted with it";
    // Five oscillator parameters less the ignored Shape, plus two envelope parameters.
    EXPECT_EQ(back.size(), 6u);
    // Index 2 is below max-block 5 but past the two groups, so nothing is written.
    M().PasteBlock(0, 2, false);
    EXPECT_TRUE(Writes().empty());
}
} // namespace
} // namespace Kestavo::UiActionsTest
