/*
 * Checks how one source list parameter, read as a binary number, is split by bit patterns into
 * values for other parameters, and how a destination can be merged back into it. The first test
 * parses patterns directly; the others read a param_splitter element through Read, which returns
 * the error text or an empty string, and most then set parameters and look at the values that
 * follow. List values are normalized, so Index turns an item number into the value to set or
 * expect.
 */
#include "actions/ParamSplitter.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
std::vector<std::string> Items(size_t count)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < count; ++i)
    {
        items.push_back(std::to_string(i));
    }
    return items;
}

// Normalized value of a list item: item 10 of 16 is 10 / 15. The count must be at least 2, or the
// divisor is zero.
float Index(size_t index, size_t count)
{
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

TEST(ParamSplitterPattern, Parses)
{
    const ParamSplitter::BitPattern pattern = ParamSplitter::ParseBitPattern("10a?");
    // Only the fixed digits count: 1 and 0 sit in bits 3 and 2, so the mask is 1100 (12) and the
    // value 1000 (8). The ? belongs to neither the mask nor a variable.
    EXPECT_EQ(pattern.mValue, 8u);
    EXPECT_EQ(pattern.mMask, 12u);
    ASSERT_EQ(pattern.mVariables.size(), 1u);
    EXPECT_EQ(pattern.mVariables.at('a').mLow, 1u);
    EXPECT_EQ(pattern.mVariables.at('a').mEnd, 2u);

    const ParamSplitter::BitPattern two = ParamSplitter::ParseBitPattern("aa?b");
    // mLow is the lowest bit and mEnd is one past the highest: aa covers bits 2 and 3, giving 2
    // and 4.
    EXPECT_EQ(two.mVariables.at('a').mLow, 2u);
    EXPECT_EQ(two.mVariables.at('a').mEnd, 4u);
    EXPECT_EQ(two.mVariables.at('b').mEnd, 1u);
    EXPECT_THROW(ParamSplitter::ParseBitPattern("a?a"), CException);
    EXPECT_NO_THROW(ParamSplitter::ParseBitPattern(std::string(32, 'x')));
    EXPECT_THROW(ParamSplitter::ParseBitPattern(std::string(33, 'x')), CException);
}

class ParamSplitterTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        // Sixteen items need four bits, the width of the patterns in the tests that move values.
        builder.List("Src", Items(16))
            .List("Dest5", Items(5))
            .Float("Level")
            .List("Part", Items(4));
        UseDescriptors(builder);
    }
};

TEST_F(ParamSplitterTest, FirstMatchingCaseWritesItsDestination)
{
    ASSERT_EQ(Read(R"(<rootnode><param_splitter param="Src">
        <case bit_pattern="10a?" param="Level" value="_a_ * 0.5"/>
        <case bit_pattern="11??" param="Level" value="INV"/>
        <case bit_pattern="0abc" param="Dest5" value="_a_ * 4 + _b_ * 2 + _c_"/>
    </param_splitter></rootnode>)"),
              "");
    Set("Src", Index(10, 16)); // 1010: a = 1
    EXPECT_EQ(Value("Level"), 0.5f);
    // Level is moved off 0.5 first, so that INV (1 - 0.25) gives a result the previous case could
    // not have left behind.
    Set("Level", 0.25f);
    Set("Src", Index(12, 16)); // 1100: INV
    EXPECT_EQ(Value("Level"), 0.75f);
    Set("Src", Index(3, 16)); // 0011: 3 of 5 items
    EXPECT_EQ(Value("Dest5"), 0.75f);
    Set("Src", Index(7, 16)); // 0111: 7, limited to the last item
    EXPECT_EQ(Value("Dest5"), 1.0f);
}

TEST_F(ParamSplitterTest, MergeWritesBack)
{
    ASSERT_EQ(Read(R"(<rootnode><param_splitter param="Src">
        <case bit_pattern="01aa" param="Part" value="_a_" merge="1"/>
    </param_splitter></rootnode>)"),
              "");
    Set("Part", Index(2, 4));
    // Item 2 is binary 10; placed after the fixed 01 it makes 0110, source item 6 of 0 to 15.
    EXPECT_FLOAT_EQ(Value("Src"), 6.0f / 15.0f);
    // Changes of source 6, and backward changes of source 4 or 5, are not passed on.
    Set("Part", Index(3, 4), ActionSource::kSplitterIgnored);
    Set("Part", Index(3, 4), ActionSource::kPresetLock);
    Set("Part", Index(3, 4), ActionSource::kSplitterIgnoredBackward);
    EXPECT_FLOAT_EQ(Value("Src"), 6.0f / 15.0f);
    // Forward: the splitter's own write to the merge destination is not echoed back.
    Set("Src", Index(5, 16));
    EXPECT_EQ(Value("Part"), Index(1, 4));
}

TEST_F(ParamSplitterTest, AThrowingListenerOfTheSourceLeavesTheSplitterWorking)
{
    ASSERT_EQ(Read(R"(<rootnode><param_splitter param="Src">
        <case bit_pattern="01aa" param="Part" value="_a_" merge="1"/>
    </param_splitter></rootnode>)"),
              "");

    // Another action on the source whose reaction fails while the splitter writes back.
    struct Throwing : IParamListener
    {
        void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override
        {
            throw std::runtime_error("listener failed");
        }
    } throwing;

    mController.AddParamListener(Id("Src"), &throwing);
    // The exception passes through the splitter's write to Src and out of Set. State held during
    // that write has to be undone on this path too, or the two directions checked below could stay
    // blocked.
    EXPECT_THROW(Set("Part", Index(2, 4)), std::runtime_error);
    // The listener lives on the stack, so it must be detached before the test ends.
    mController.UnregisterController(Id("Src"), &throwing);

    Set("Src", Index(5, 16)); // 0101: forward again
    EXPECT_EQ(Value("Part"), Index(1, 4));
    Set("Part", Index(3, 4)); // and backward
    EXPECT_FLOAT_EQ(Value("Src"), 7.0f / 15.0f);
}

TEST_F(ParamSplitterTest, BadExpressionsAreLoggedNotThrown)
{
    ASSERT_EQ(Read(R"(<rootnode><param_splitter param="Src">
        <case bit_pattern="????" param="Level" value="_a_ +"/></param_splitter></rootnode>)"),
              "");
    TestSupport::LogCapture capture;
    mController.ClearRecords();
    EXPECT_NO_THROW(Set("Src", 0.5f));
    // The one recorded write is the test's own to Src: the failed expression leaves Level
    // unwritten. Reading the element succeeded, so the unknown variable shows only when the case
    // is evaluated.
    EXPECT_EQ(mController.GetWrites().size(), 1u);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "Unknown constant: _a_"));
}

TEST_F(ParamSplitterTest, Refusals)
{
    const auto read = [&](const std::string& attributes, const std::string& cases)
    {
        return Read("<rootnode><param_splitter " + attributes + ">" + cases +
                    "</param_splitter></rootnode>");
    };
    EXPECT_EQ(read(R"(param="Nope")", ""), "[param_splitter] source param not found");
    EXPECT_EQ(read(R"(param="Level")", ""),
              "[param_splitter] source param must be discrete: Level");
    EXPECT_EQ(read(R"(param="Src")", "<when/>"), "[param_splitter] unknown node 'when'");
    EXPECT_EQ(
        read(R"(param="Src")", R"(<case bit_pattern="ab" param="Part" value="1" merge="1"/>)"),
        "Only 1 variable is allowed when using the `merge` attribute ");
    EXPECT_EQ(
        read(R"(param="Src")", R"(<case bit_pattern="a" param="Level" value="1" merge="1"/>)"),
        "Parameter declared with attribute `merge` are required to be discrete: `Level`");
    // Part has four items and needs two bits, but a is only one bit wide.
    EXPECT_EQ(
        read(R"(param="Src")", R"(<case bit_pattern="0a" param="Part" value="1" merge="1"/>)"),
        "The value does not fit in the bit pattern");
    EXPECT_EQ(read(R"(param="Src")", R"(<case bit_pattern="a?a" param="Part" value="1"/>)"),
              "[param_splitter] pattern for variable a is not continguous: a?a");
    EXPECT_EQ(read(R"(param="Src")", R"(<case param="Part" value="1"/>)"),
              "Attribute (bit_pattern) required not defined");
}
} // namespace
