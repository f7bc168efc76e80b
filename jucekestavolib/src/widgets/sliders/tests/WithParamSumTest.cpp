// The parameter sum on soft knobs built from inline GUI XML through the slider factory
// (<slider view="softknob" type="parametersum">): the result written when the offset moves and
// the offset when the base or the result moves, for each offset type and on mapped values, the
// writes left out (no change, a busy model, the feature's own notifications), the entry titled
// "sum-result", and the refusals.

#include "widgets/sliders/features/WithParamSum.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;

// Tests a three-way relation, result = base + offset, where the offset's 0 to 1 value is read
// according to its type and the result is normally the slider's main parameter. A test seeds the
// model, builds the knob, changes one parameter with Move and reads what the feature wrote to
// another. Moving the offset rewrites the result, while moving the base or the result rewrites the
// offset. Where writes are counted, Clear has to come after the setup and before the Move, and the
// count includes the write made by Move itself.
constexpr int32_t kResult = SliderFeatureBench::kMain;
constexpr int32_t kSumBase = 21;
constexpr int32_t kSumOffset = 22;
// Bound just by the test with a "sum-result" entry, as a result parameter apart from the main one.
constexpr int32_t kOtherResult = 23;

std::string SumEntries()
{
    // The order fixes the indices: after the main parameter at 0 come the base at 1 and the offset
    // at 2, and an entry appended to them gets 3.
    return R"(<multiple_params title="sum-base" param="Base"/>)"
           R"(<multiple_params title="sum-offset" param="Offset"/>)";
}

class WithParamSumTest : public ::testing::Test
{
protected:
    WithParamSumTest()
    {
        // The names are what the param attributes in the XML refer to, so they have to match those
        // in SumEntries.
        mBench.mBench.mGenerator.AddParameter(kSumBase, "Base");
        mBench.mBench.mGenerator.AddParameter(kSumOffset, "Offset");
        mBench.mBench.mGenerator.AddParameter(kOtherResult, "Sum");
    }

    // Returns null when the element is refused. The children default to a valid base and offset
    // pair, so a caller passes others to add an entry or leave one out.
    ISlider* Build(const std::string& attributes, const std::string& children = SumEntries())
    {
        return mBench.Build(
            R"(<slider view="softknob" type="parametersum" title="F" param="Cutoff" x="0" y="0"
                       w="60" h="60" )" +
            attributes + ">" + children + "</slider>");
    }

    /** Base, offset and result set in the model before the knob is built. */
    ISlider& Make(const std::string& attributes, float base, float offset, float result)
    {
        Value(kSumBase) = base;
        Value(kSumOffset) = offset;
        Value(kResult) = result;
        ISlider* slider = Build(attributes);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // A reference to the stored number. Assigning through it is neither logged nor told to the
    // slider, unlike Move, so it prepares a state without setting the feature off.
    float& Value(int32_t id) { return mBench.mBench.mGenerator.Parameter(id).mValue; }

    /** A change of the parameter as the model tells it. */
    static void Move(ISlider& slider, int32_t id, float value)
    {
        slider.GetController(id).SetValue(value, true);
    }

    /** The writes to the parameter logged since the last Clear. */
    size_t WritesTo(int32_t id) const
    {
        // The trailing space closes the number, so that an id of 2 would not also match the
        // entries of 21 or 22.
        const std::string prefix = "SetValue " + std::to_string(id) + " ";
        const auto& calls = mBench.mBench.mGenerator.mCalls;
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                                 [&](const std::string& call)
                                                 { return call.rfind(prefix, 0) == 0; }));
    }

    void Clear() { mBench.mBench.mGenerator.mCalls.clear(); }

    SliderFeatureBench mBench;
};

// One start state, one move and one expected value. The start offset is not a field, since the
// test gives every row the same one.
struct SumCase
{
    const char* mLabel;
    const char* mAttributes;
    float mBase;
    float mResult;
    /** The parameter the model moves, and where. */
    int32_t mMoved;
    float mTo;
    /** The parameter the feature writes, and what it then holds. */
    int32_t mWritten;
    // A normalized value like mBase, mResult and mTo, after clamping to 0 to 1.
    float mExpected;
};

class WithParamSumCaseTest : public WithParamSumTest, public ::testing::WithParamInterface<SumCase>
{
};

TEST_P(WithParamSumCaseTest, TheFeatureWritesTheOtherSideOfTheSum)
{
    const SumCase& row = GetParam();
    // 0.5 is the neutral middle of a bipolar offset and is not the expected offset of any row, so
    // an expected offset cannot be there by chance.
    ISlider& slider = Make(row.mAttributes, row.mBase, 0.5f, row.mResult);
    EXPECT_NE(dynamic_cast<SoftKnob*>(&slider), nullptr);
    EXPECT_EQ(slider.GetTypeName(), "parametersum");
    Move(slider, row.mMoved, row.mTo);
    EXPECT_NEAR(Value(row.mWritten), row.mExpected, 1e-5f);
    // The moved parameter has to keep what it was given; a write back to it would show here.
    EXPECT_NEAR(Value(row.mMoved), row.mTo, 1e-6f);
}

// A bipolar offset u counts as 2u - 1: base 0.3 with u = 0.75 gives 0.3 + 0.5 = 0.8. The way back
// is u = (result - base + 1) / 2, so result 0.9 gives 1.6 / 2 = 0.8. A positive offset counts as u
// itself, 0.2 + 0.5 = 0.7. Whatever leaves 0 to 1 is clamped: 0.7 + 1 = 1.7 is written as 1, and
// 0.1 - 0.2 = -0.1 as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithParamSumCaseTest,
    ::testing::Values(
        SumCase{"BipolarOffsetMoves", "", 0.3f, 0.0f, kSumOffset, 0.75f, kResult, 0.8f},
        SumCase{"BipolarSumClamped", "", 0.7f, 0.0f, kSumOffset, 1.0f, kResult, 1.0f},
        SumCase{"BipolarResultMoves", "", 0.3f, 0.5f, kResult, 0.9f, kSumOffset, 0.8f},
        SumCase{"BipolarBaseMoves", "", 0.3f, 0.8f, kSumBase, 0.5f, kSumOffset, 0.65f},
        SumCase{"BipolarBaseMovesResultStays", "", 0.3f, 0.8f, kSumBase, 0.5f, kResult, 0.8f},
        SumCase{"Positive", R"(sum-offset-type="positive")", 0.2f, 0.0f, kSumOffset, 0.5f, kResult,
                0.7f},
        SumCase{"PositiveClampedOffset", R"(sum-offset-type="positive")", 0.2f, 0.5f, kResult, 0.1f,
                kSumOffset, 0.0f},
        // The negative offset is -u; its inverse u = -(result - base).
        SumCase{"NegativeOffsetMoves", R"(sum-offset-type="negative")", 0.8f, 0.0f, kSumOffset,
                0.25f, kResult, 0.55f},
        SumCase{"NegativeResultMoves", R"(sum-offset-type="negative")", 0.8f, 0.0f, kResult, 0.5f,
                kSumOffset, 0.3f},
        SumCase{"NegativeClamped", R"(sum-offset-type="negative")", 0.2f, 0.0f, kResult, 0.5f,
                kSumOffset, 0.0f},
        // A reversed slider only shows mirrored values: the sum holds between the
        // parameters' own values.
        SumCase{"ReversedPositive", R"(reverse="1" sum-offset-type="positive")", 0.2f, 0.0f,
                kSumOffset, 0.5f, kResult, 0.7f},
        SumCase{"ReversedPositiveResultMoves", R"(reverse="1" sum-offset-type="positive")", 0.2f,
                0.5f, kResult, 0.9f, kSumOffset, 0.7f},
        SumCase{"ReversedNegative", R"(reverse="1" sum-offset-type="negative")", 0.8f, 0.0f,
                kSumOffset, 0.25f, kResult, 0.55f},
        SumCase{"ReversedBipolarBaseMoves", R"(reverse="1")", 0.3f, 0.8f, kSumBase, 0.5f,
                kSumOffset, 0.65f}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithParamSumTest, TheTwoNegativeRulesUndoEachOther)
{
    // The base equals the largest offset of the loop, so the result goes no lower than 0 and
    // nothing is clamped. A clamped result could not be turned back into its offset.
    ISlider& slider = Make(R"(sum-offset-type="negative")", 0.9f, 0.0f, 0.9f);
    for (float offset : {0.0f, 0.25f, 0.6f, 0.9f})
    {
        Move(slider, kSumOffset, offset);
        const float result = Value(kResult);
        EXPECT_NEAR(result, 0.9f - offset, 1e-5f);
        // A base notification then finds the offset consistent with the result: no write.
        Clear();
        // The base already holds 0.9; the move just makes the feature work out the offset again,
        // for example 0.9 - 0.65 = 0.25.
        Move(slider, kSumBase, 0.9f);
        EXPECT_EQ(WritesTo(kSumOffset), 0u) << offset;
    }
}

TEST_F(WithParamSumTest, AWriteThatWouldNotChangeItsTargetIsLeftOut)
{
    // 0.25 + (2 * 0.75 - 1) = 0.75 holds from the start, in numbers a float stores exactly, so
    // both moves below find their target in place.
    ISlider& slider = Make("", 0.25f, 0.75f, 0.75f);
    Clear();
    Move(slider, kSumOffset, 0.75f);
    EXPECT_EQ(WritesTo(kResult), 0u);
    Clear();
    Move(slider, kSumBase, 0.25f);
    EXPECT_EQ(WritesTo(kSumOffset), 0u);
    // A sum above 1 against a result at 1 already: nothing either.
    Value(kResult) = 1.0f;
    // The sum is now 0.75 + 1 = 1.75. It has to be clamped before it is compared with the target,
    // or it would differ from the 1 held there and be written.
    Value(kSumBase) = 0.75f;
    Clear();
    Move(slider, kSumOffset, 1.0f);
    EXPECT_EQ(WritesTo(kResult), 0u);
}

TEST_F(WithParamSumTest, TheFeaturesOwnWritesDoNotSetItOffAgain)
{
    // The result clamped at 1 would give the offset 0.65 if its notification were taken.
    ISlider& slider = Make("", 0.7f, 0.5f, 0.7f);
    Clear();
    Move(slider, kSumOffset, 1.0f);
    EXPECT_FLOAT_EQ(Value(kResult), 1.0f);
    EXPECT_FLOAT_EQ(Value(kSumOffset), 1.0f);
    EXPECT_EQ(WritesTo(kResult), 1u);
    // This one write is the test's own Move; a second would be the feature answering its write of
    // the result.
    EXPECT_EQ(WritesTo(kSumOffset), 1u);
}

TEST_F(WithParamSumTest, AResultThatRoundsToWhatItHoldsIsNotWrittenAgain)
{
    // The result rounds to whole units of 0 .. 100: 0.3 + 0.5 * 2 - 1 + 0.004 gives 30.4.
    TestSupport::TestParameter& result = mBench.mBench.mGenerator.Parameter(kResult);
    // On this scale one whole unit is 0.01 of the normalized value. Offset 0.502 adds 0.004, less
    // than half a unit, and is lost in rounding, while 0.52 adds 0.04 and reaches 34 units.
    result.mRange.SetRange(0.0f, 100.0f);
    result.mRange.SetPrecision(0);
    ISlider& slider = Make("", 0.3f, 0.5f, 0.3f);
    Clear();
    Move(slider, kSumOffset, 0.502f);
    EXPECT_EQ(WritesTo(kResult), 0u) << "0.304 rounds to the 0.3 it holds";
    Clear();
    Move(slider, kSumOffset, 0.52f);
    EXPECT_EQ(WritesTo(kResult), 1u);
    EXPECT_NEAR(Value(kResult), 0.34f, 1e-5f);
    EXPECT_EQ(WritesTo(kSumOffset), 1u)
        << "the move itself: the rounded result writes nothing back";
    EXPECT_FLOAT_EQ(Value(kSumOffset), 0.52f);
}

TEST_F(WithParamSumTest, WhileTheModelIsBusyOnlyAnOffsetMoveWrites)
{
    ISlider& slider = Make("", 0.3f, 0.5f, 0.3f);
    // Busy holds back the writes to the offset, which follow a base or result move, but not the
    // writes to the result.
    mBench.mBench.mGenerator.mBusy = true;
    Clear();
    Move(slider, kSumBase, 0.5f);
    Move(slider, kResult, 0.9f);
    EXPECT_EQ(WritesTo(kSumOffset), 0u);
    EXPECT_FLOAT_EQ(Value(kSumOffset), 0.5f);
    // The base kept the 0.5 it was moved to while busy, so the result is 0.5 + 0.5 = 1 and not the
    // 0.8 that the old base of 0.3 would give.
    Move(slider, kSumOffset, 0.75f);
    EXPECT_NEAR(Value(kResult), 1.0f, 1e-6f);
    mBench.mBench.mGenerator.mBusy = false;
    // Writing the offset resumes with the next move: (0.9 - 0.5 + 1) / 2 = 0.7.
    Move(slider, kResult, 0.9f);
    EXPECT_NEAR(Value(kSumOffset), 0.7f, 1e-6f);
}

TEST_F(WithParamSumTest, MappedValuesAddThroughEachParametersMapping)
{
    // The ranges differ in width and origin, so adding normalized values would give other results.
    // The offset's own range supplies the sign here: 0.75 counts as 25, without the 2u - 1 of an
    // unmapped sum.
    mBench.mBench.mGenerator.Parameter(kSumBase).mRange.SetRange(0.0f, 100.0f);
    mBench.mBench.mGenerator.Parameter(kSumOffset).mRange.SetRange(-50.0f, 50.0f);
    mBench.mBench.mGenerator.Parameter(kResult).mRange.SetRange(0.0f, 200.0f);
    ISlider& slider = Make(R"(sum-mapped-values="1")", 0.5f, 0.5f, 0.25f);
    // 50 + 25 = 75 of 0 .. 200.
    Move(slider, kSumOffset, 0.75f);
    EXPECT_NEAR(Value(kResult), 0.375f, 1e-5f);
    // 100 - 50 = 50 of -50 .. 50.
    Move(slider, kResult, 0.5f);
    EXPECT_NEAR(Value(kSumOffset), 1.0f, 1e-5f);
    // 100 - 80 = 20.
    Move(slider, kSumBase, 0.8f);
    // Back on the normalized scale, 20 within -50 to 50 is (20 + 50) / 100 = 0.7.
    EXPECT_NEAR(Value(kSumOffset), 0.7f, 1e-5f);
}

TEST_F(WithParamSumTest, AnEntryTitledSumResultTakesThePlaceOfTheMainParameter)
{
    Value(kSumBase) = 0.3f;
    Value(kOtherResult) = 0.3f;
    ISlider* slider =
        Build("", SumEntries() + R"(<multiple_params title="sum-result" param="Sum"/>)");
    ASSERT_NE(slider, nullptr);
    const auto& sum = dynamic_cast<WithParamSum&>(*slider);
    EXPECT_EQ(sum.GetResultEntry(), 3);
    // Read after the build, so that the comparison below covers the move alone.
    const float main = Value(kResult);
    Move(*slider, kSumOffset, 0.75f);
    EXPECT_NEAR(Value(kOtherResult), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(kResult), main);
}

TEST_F(WithParamSumTest, TheTypeJoinsTheViewsOfTheCatalogue)
{
    for (const std::string view :
         {"slider", "softbar", "softknob", "slidingknob", "textslider", "curveslopeslider"})
    {
        SCOPED_TRACE(view);
        // Reset on each pass. After the first one the result already holds 0.8, and the last check
        // would pass even if nothing were written.
        Value(kSumBase) = 0.3f;
        Value(kSumOffset) = 0.5f;
        Value(kResult) = 0.3f;
        // The element's own name selects the view here, where Build puts a view attribute on a
        // slider element.
        ISlider* slider = mBench.Build("<" + view +
                                       R"( type="parametersum" title="F" param="Cutoff" x="0"
                                          y="0" w="60" h="60">)" +
                                       SumEntries() + "</" + view + ">");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetViewName(), view);
        EXPECT_EQ(slider->GetTypeName(), "parametersum");
        Move(*slider, kSumOffset, 0.75f);
        EXPECT_NEAR(Value(kResult), 0.8f, 1e-5f);
    }
}

TEST_F(WithParamSumTest, ReadsItsOptionsWithTheirDefaults)
{
    ISlider& slider = Make("", 0.3f, 0.5f, 0.3f);
    const auto& sum = dynamic_cast<WithParamSum&>(slider);
    // The entries count from 1 because index 0 is the main parameter, which serves as the result
    // when no entry claims that role.
    EXPECT_EQ(sum.GetBaseEntry(), 1);
    EXPECT_EQ(sum.GetOffsetEntry(), 2);
    EXPECT_EQ(sum.GetResultEntry(), 0);
    EXPECT_EQ(sum.GetOffsetType(), SumOffsetType::Bipolar);
    EXPECT_FALSE(sum.SumsMappedValues());
    // No entry of its own in the attribute table.
    EXPECT_EQ(slider.GetAttributeList().Size(), SoftKnob::GetClassAttributeList().Size() + 1);
}

struct SumRefusal
{
    const char* mLabel;
    const char* mAttributes;
    // Takes the place of SumEntries, so a row can leave one of the entries out.
    const char* mChildren;
    // The text looked for in the log at error level; a row may give just the attribute's name.
    const char* mMessage;
};

class WithParamSumRefusalTest : public WithParamSumTest,
                                public ::testing::WithParamInterface<SumRefusal>
{
};

TEST_P(WithParamSumRefusalTest, FailsTheElementWithItsMessage)
{
    // Created before the build, because the message is logged while the element is being built.
    LogCapture log;
    EXPECT_EQ(Build(GetParam().mAttributes, GetParam().mChildren), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// The first two rows expect the same text, since the message names both titles whichever one is
// missing. The other two supply both entries, so the attribute alone causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithParamSumRefusalTest,
    ::testing::Values(
        SumRefusal{
            "NoOffset", "", R"(<multiple_params title="sum-base" param="Base"/>)",
            R"((F) WithParamSum misses multiple-param with title "sum-base" or "sum-offset")"},
        SumRefusal{
            "NoBase", "", R"(<multiple_params title="sum-offset" param="Offset"/>)",
            R"((F) WithParamSum misses multiple-param with title "sum-base" or "sum-offset")"},
        SumRefusal{"OffsetTypeUp", R"(sum-offset-type="up")",
                   R"(<multiple_params title="sum-base" param="Base"/>
                      <multiple_params title="sum-offset" param="Offset"/>)",
                   "(F) WithParamSum invalid offset type up"},
        SumRefusal{"BadMappedFlag", R"(sum-mapped-values="2")",
                   R"(<multiple_params title="sum-base" param="Base"/>
                      <multiple_params title="sum-offset" param="Offset"/>)",
                   "sum-mapped-values"}),
    [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::JuceKestavoLib
