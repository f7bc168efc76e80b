// The "function-generator" action built from GUI XML by the actions' test builder; the tests call
// the timer's callback themselves and read every written value back from the test parameter
// model's call log.

#include "actions/FunctionGenerator.h"

#include "actions/tests/UiActionsFixture.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Kestavo::UiActionsTest
{
namespace
{
using Values = std::vector<float>;

// Index of CUTOFF in the test model; Tick() finds the generator's writes in the call log by this
// number.
constexpr int32_t kGeneratedCutoff = 1;
// Index under which the fixture adds its own parameter, used as the second one that sets the
// period.
constexpr int32_t kPeriod = 6;
// The log writes values with six decimals.
constexpr float kLogged = 1.0e-6f;

class FunctionGeneratorTest : public UiActionsFixture
{
protected:
    // Half way by default, so tests can tell a period taken from this parameter from one taken at
    // its lower end.
    FunctionGeneratorTest() { mModel.AddParameter(kPeriod, "PERIOD").mValue = 0.5f; }

    // A generator "F" with these attributes; false with the error in Error().
    bool BuildGenerator(const std::string& attributes, const std::string& children = {})
    {
        if (!Build({}, R"(<function-generator title="F" )" + attributes + ">" + children +
                           "</function-generator>"))
        {
            return false;
        }
        // Fetched anew after each successful build, since a test may build several generators in a
        // row and must not tick an earlier one.
        mGenerator = ActionAs<FunctionGenerator>("F");
        return mGenerator != nullptr;
    }

    // The values the next ticks write into CUTOFF.
    Values Tick(int count)
    {
        // Removes earlier calls, so the number of values can be compared with the number of ticks.
        mModel.mCalls.clear();
        for (int i = 0; i < count; ++i)
        {
            // Calling the timer's callback directly makes the ticks exact in number and needs no
            // waiting.
            mGenerator->timerCallback();
        }
        Values values;
        // The space after the index keeps "SetValue 1 " from matching the calls for an index such
        // as 10.
        const std::string prefix = "SetValue " + std::to_string(kGeneratedCutoff) + " ";
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind(prefix, 0) == 0)
            {
                // A write has to notify as well, or the other listeners of the parameter would not
                // follow the generator.
                EXPECT_NE(call.find(" notify"), std::string::npos) << call;
                float value = 0.0f;
                // Reads the number with a dot whatever the locale and stops by itself at the text
                // after it.
                std::from_chars(call.data() + prefix.size(), call.data() + call.size(), value);
                values.push_back(value);
            }
        }
        // Each tick must write exactly one value, also when that value equals the last one.
        EXPECT_EQ(values.size(), static_cast<size_t>(count));
        return values;
    }

    static void ExpectValues(const Values& actual, const Values& expected)
    {
        // Stops before the loop could read beyond the shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            // Rounding to six decimals in the log costs up to half a unit; the rest leaves room
            // for float arithmetic.
            EXPECT_NEAR(actual[i], expected[i], 2 * kLogged) << "tick " << i;
        }
    }

    FunctionGenerator* mGenerator = nullptr;
};

struct GeneratorRefusedCase
{
    const char* mAttributes;
    const char* mError;
};

// A period must span enough increments: 200 with an increment of 100 is refused, while other tests
// build 350 with the same increment. The order of the checks shows in the row with a period of 150
// and no type, which reports the increment. Type names are case-sensitive, and "min-val" requires
// "max-val".
const GeneratorRefusedCase kRefused[] = {
    {R"(param="CUTOFF" increment-time="100" function-time="200" function-type="linear")",
     "Invalid increment time for this action"},
    {R"(param="CUTOFF" increment-time="0" function-time="1000" function-type="linear")",
     "Invalid increment time for this action"},
    {R"(param="CUTOFF" increment-time="-20" function-time="1000" function-type="linear")",
     "Invalid increment time for this action"},
    // No number reads 0.
    {R"(param="CUTOFF" increment-time="fast" function-time="1000" function-type="linear")",
     "Invalid increment time for this action"},
    {R"(param="CUTOFF" function-time="1000" function-type="linear")",
     "Attribute (increment-time) required not defined"},
    {R"(param="CUTOFF" increment-time="100" function-type="linear")",
     "Attribute (function-time) required not defined"},
    // The increment is checked before the type is read.
    {R"(param="CUTOFF" increment-time="100" function-time="150")",
     "Invalid increment time for this action"},
    {R"(param="CUTOFF" increment-time="100" function-time="1000")",
     "Attribute (function-type) required not defined"},
    {R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="triangle")",
     "Invalid function type : triangle"},
    {R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="Sine")",
     "Invalid function type : Sine"},
    {R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="sine" )"
     R"(reverse="maybe")",
     "Invalid argument for attribute reverse in node function-generator: required one of 0, "
     "false, 1, true instead of : maybe"},
    {R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="linear" )"
     R"(min-val="0.2")",
     "Attribute (max-val) required not defined"},
    {R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="linear" )"
     R"(min-val="0.2" max-val="0.1")",
     "Invalid range : min is higher than max"},
};

TEST_F(FunctionGeneratorTest, RefusesWhatItCannotGenerate)
{
    for (const GeneratorRefusedCase& row : kRefused)
    {
        EXPECT_FALSE(BuildGenerator(row.mAttributes)) << row.mAttributes;
        EXPECT_EQ(Error(), row.mError) << row.mAttributes;
    }
    // The "param" attribute already counts as one, so two child elements make three parameters.
    EXPECT_FALSE(BuildGenerator(
        R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="linear")",
        R"(<multiple_params param="PERIOD"/><multiple_params param="FREQ"/>)"));
    EXPECT_EQ(Error(),
              "Too many parameters attached to this function, only 2 parameters can be used");
}

TEST_F(FunctionGeneratorTest, ALinearRampClimbsOverElevenTicksThenRestarts)
{
    ASSERT_TRUE(BuildGenerator(
        R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="linear")"))
        << Error();
    // 1000 / 100 = 10 steps. The ramp still has 11 values, because both ends, f(0) = 0 and f(10) =
    // 1, are written.
    EXPECT_EQ(mGenerator->GetStepsPerPeriod(), 10);
    EXPECT_EQ(mGenerator->getTimerInterval(), 100);
    Values expected;
    for (int n = 0; n <= 10; ++n)
    {
        expected.push_back(static_cast<float>(n) / 10.0f);
    }
    ExpectValues(Tick(11), expected);
    // The restarting tick goes back to the start, the next one is f(1).
    ExpectValues(Tick(2), {0.0f, 0.1f});
    // The model itself holds the last value, so the writes reached the parameter and not just the
    // log.
    EXPECT_FLOAT_EQ(mModel.Parameter(kGeneratedCutoff).mValue, 0.1f);
}

// The lists run from the first tick after the build, and most go past the end of the period to
// show the restart. With 400 / 100 = 4 steps, sine is 0.5 + 0.5 * sin(2 pi n / 4), giving 0.5, 1,
// 0.5, 0, 0.5. A range moves it: 0.2 to 0.6 has its centre at 0.4 and swings by 0.2. The
// exponential is 1 - exp(-5 n / 4), and its reverse exp(-5 n / 4).
TEST_F(FunctionGeneratorTest, EachWaveformStartsWhereItShould)
{
    const struct
    {
        const char* mAttributes;
        Values mFirst;
    } cases[] = {
        // Square toggles on every tick whatever N.
        {R"(function-type="square" function-time="1000")", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {R"(function-type="square" function-time="350")", {1, 0, 1, 0, 1, 0, 1, 0}},
        {R"(function-type="square" function-time="350" reverse="1")", {0, 1, 0, 1}},
        {R"(function-type="linear" function-time="400" reverse="true" min-val="0.2" )"
         R"(max-val="0.6")",
         {0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.6f, 0.5f}},
        {R"(function-type="sine" function-time="400")", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 0.5f}},
        {R"(function-type="sine" function-time="400" min-val="0.2" max-val="0.6")",
         {0.4f, 0.6f, 0.4f, 0.2f, 0.4f, 0.4f}},
        {R"(function-type="cosine" function-time="400")", {1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
        // Negative halves are limited to 0.
        {R"(function-type="pure-sine" function-time="400")", {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {R"(function-type="pure-cosine" function-time="400")",
         {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
        {R"(function-type="exponential" function-time="400")",
         {0.0f, 1.0f - std::exp(-1.25f), 1.0f - std::exp(-2.5f), 1.0f - std::exp(-3.75f),
          1.0f - std::exp(-5.0f), 0.0f}},
        {R"(function-type="exponential" function-time="400" reverse="1")",
         {1.0f, std::exp(-1.25f), std::exp(-2.5f), std::exp(-3.75f), std::exp(-5.0f), 1.0f}},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.mAttributes);
        // A new generator for each row, so that counting starts at f(0) again.
        ASSERT_TRUE(BuildGenerator(std::string(R"(param="CUTOFF" increment-time="100" )") +
                                   row.mAttributes))
            << Error();
        // The length of the expected list decides how many ticks are made.
        ExpectValues(Tick(static_cast<int>(row.mFirst.size())), row.mFirst);
    }
}

// A pure sine swings between -1 and 1, while a parameter takes 0 to 1. GetValue() gives the
// computed number and the log the limited one, so the two can be compared.
TEST_F(FunctionGeneratorTest, ThePureWavesAreComputedBeyondTheRangeButNeverWrittenThere)
{
    ASSERT_TRUE(BuildGenerator(
        R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="pure-sine")"))
        << Error();
    float lowest = 1.0f;
    for (int n = 0; n <= 10; ++n)
    {
        // Ticks one at a time, because GetValue() shows the latest value and the lowest would be
        // lost in a longer run.
        const Values written = Tick(1);
        lowest = std::min(lowest, mGenerator->GetValue());
        EXPECT_GE(written.at(0), 0.0f);
        EXPECT_LE(written.at(0), 1.0f);
        EXPECT_NEAR(written.at(0),
                    std::clamp(std::sin(6.2831855f * static_cast<float>(n) / 10.0f), 0.0f, 1.0f),
                    2 * kLogged);
    }
    // At n = 7 the sine is about -0.95, while the value written for that tick is 0.
    EXPECT_LT(lowest, -0.9f);
}

TEST_F(FunctionGeneratorTest, RandomValuesStayWithinTheRange)
{
    ASSERT_TRUE(BuildGenerator(R"(param="CUTOFF" increment-time="100" function-time="1000" )"
                               R"(function-type="random" min-val="0.3" max-val="0.6")"))
        << Error();
    const Values values = Tick(300);
    // Gives iterators to the smallest and largest value; they can be dereferenced because 300
    // ticks leave the list filled.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The log's rounding may put a value just outside the limits, hence the small allowance.
    EXPECT_GE(*low, 0.3f - kLogged);
    EXPECT_LE(*high, 0.6f + kLogged);
    // A third of the range of 0.3 is enough to tell 300 random values from a constant.
    EXPECT_GT(*high - *low, 0.1f) << "the values vary";
}

TEST_F(FunctionGeneratorTest, TheRangeIsLimitedToTheNormalizedValues)
{
    // Limits outside 0 to 1 are cut to it: 1.5 becomes 1 and -0.5 becomes 0. A text that is no
    // number reads as 0, and a range of NaN gives the whole 0 to 1.
    const struct
    {
        const char* mRange;
        float mMin;
        float mMax;
    } cases[] = {
        {R"(min-val="0.2" max-val="1.5")", 0.2f, 1.0f},
        {R"(min-val="-0.5" max-val="0.5")", 0.0f, 0.5f},
        // Without "min-val" the range is the whole one.
        {R"(max-val="0.1")", 0.0f, 1.0f},
        {R"(min-val="low" max-val="0.5")", 0.0f, 0.5f},
        {R"(min-val="nan" max-val="nan")", 0.0f, 1.0f},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.mRange);
        ASSERT_TRUE(BuildGenerator(std::string(R"(param="CUTOFF" increment-time="100" )") +
                                   R"(function-time="400.9e3" function-type="linear" )" +
                                   row.mRange))
            << Error();
        // "400.9e3" reads 400 as atoi does: N = 4.
        ASSERT_EQ(mGenerator->GetStepsPerPeriod(), 4);
        Values expected;
        for (int n = 0; n <= 4; ++n)
        {
            // For 0.2 to 1.0 this gives 0.2, 0.4, 0.6, 0.8 and 1.0: the ramp is stretched over the
            // limited range and not cut off at its ends.
            expected.push_back(row.mMin + static_cast<float>(n) / 4.0f * (row.mMax - row.mMin));
        }
        ExpectValues(Tick(5), expected);
    }
}

TEST_F(FunctionGeneratorTest, ASecondParameterSetsThePeriodAtEveryTick)
{
    const std::string attributes =
        R"(param="CUTOFF" increment-time="100" function-time="1000" function-type="linear")";
    const std::string second = R"(<multiple_params param="PERIOD"/>)";
    ASSERT_TRUE(BuildGenerator(attributes, second)) << Error();
    // The period now comes from the second parameter, and the function time of 1000 in the
    // attributes no longer decides it. 990000 / 100 gives the 9900 steps.
    EXPECT_EQ(mGenerator->GetFunctionTime(), 990000);
    EXPECT_EQ(mGenerator->GetStepsPerPeriod(), 9900);
    ExpectValues(Tick(2), {0.0f, 1.0f / 9900.0f});

    mModel.Parameter(kPeriod).mValue = 0.0f;
    // The count goes on when the period changes: this is the third tick, so n = 2, now divided by
    // the new 9999 steps. Starting over would have written 0.
    ExpectValues(Tick(1), {2.0f / 9999.0f});
    EXPECT_EQ(mGenerator->GetFunctionTime(), 999900);
    EXPECT_EQ(mGenerator->GetStepsPerPeriod(), 9999);
    EXPECT_EQ(mGenerator->GetCurrentType(), kFunctionLinear);

    // A period of no steps: the square toggle, whatever the type.
    ASSERT_TRUE(BuildGenerator(attributes + R"( max-time="100")", second)) << Error();
    // With no steps there is no n / N to compute, as it would divide by zero. Toggling between 1
    // and 0 needs no period.
    ExpectValues(Tick(5), {1, 0, 1, 0, 1});
    EXPECT_EQ(mGenerator->GetFunctionTime(), 0);
    EXPECT_EQ(mGenerator->GetStepsPerPeriod(), 0);
    // The type in use changes, although the attribute still says "linear".
    EXPECT_EQ(mGenerator->GetCurrentType(), kFunctionSquare);
}

// Times beyond the 32-bit range are held at its ends: 99999999999 behaves like the largest int and
// -99999999999 gives the smallest. A negative period leaves no steps to go through, so those rows
// end in the square toggle.
TEST_F(FunctionGeneratorTest, PeriodsNearTheIntLimitDoNotOverflow)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

    const struct
    {
        const char* mAttributes;
        float mPeriod;
        int32_t mFunctionTime;
        int32_t mCurrentType;
    } cases[] = {
        // 2 x 2147483646 is beyond the int range.
        {R"(increment-time="1" function-time="2147483647" max-time="2147483647")", 0.0f, kMax,
         kFunctionLinear},
        {R"(increment-time="1" function-time="99999999999" max-time="99999999999")", 0.5f, kMax - 1,
         kFunctionLinear},
        {R"(increment-time="1000" function-time="1000000" max-time="-2147483648")", 0.5f, kMin,
         kFunctionSquare},
        {R"(increment-time="1000" function-time="1000000" max-time="-99999999999")", 0.0f, kMin,
         kFunctionSquare},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.mAttributes);
        // Set ahead of the build, so that neither the build nor a tick works with the previous
        // row's period.
        mModel.Parameter(kPeriod).mValue = row.mPeriod;
        ASSERT_TRUE(BuildGenerator(std::string(R"(param="CUTOFF" function-type="linear" )") +
                                       row.mAttributes,
                                   R"(<multiple_params param="PERIOD"/>)"))
            << Error();
        const Values written = Tick(2);
        EXPECT_EQ(mGenerator->GetFunctionTime(), row.mFunctionTime);
        EXPECT_EQ(mGenerator->GetCurrentType(), row.mCurrentType);
        // The range is all that is checked: one step in two billion is too small to show in a log
        // with six decimals.
        for (const float value : written)
        {
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
        }
    }
    // One parameter: the period is the function time itself.
    ASSERT_TRUE(BuildGenerator(R"(param="CUTOFF" increment-time="1000" )"
                               R"(function-time="2147483647" function-type="linear")"))
        << Error();
    // Integer division drops the rest: 2147483647 / 1000 gives 2147483 steps.
    EXPECT_EQ(mGenerator->GetStepsPerPeriod(), kMax / 1000);
}
} // namespace
} // namespace Kestavo::UiActionsTest
