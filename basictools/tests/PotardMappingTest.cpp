#include "CException.h"
#include "math/mapping/PotardMappingUtils.h"
#include "math/mapping/TablePotardMapping.h"
#include "math/mapping/ValueRange.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Kestavo::MappingTools;
namespace Utils = Kestavo::PotardMappingUtils;

namespace
{
const TablePotardMapping& SharedTable()
{
    static const TablePotardMapping table({0.0f, 10.0f, 100.0f});
    return table;
}

PotardMappingHolder Make(unsigned type, float order = 1.0f, float center = 0.5f)
{
    PotardMappingHolder holder;
    return Utils::MakeMapping(holder, type, order, center);
}

// One row per curve: its holder, the range the value range spans, whether MapBlock works in
// groups of four (leaving the tail) or value by value.
struct CurveCase
{
    const char* mName;
    std::function<PotardMappingHolder()> mMake;
    float mMin;
    float mMax;
    bool mGroupsOfFour;
};

// The case as ctest and failure messages name it.
void PrintTo(const CurveCase& c, std::ostream* os)
{
    *os << c.mName;
}

const std::vector<CurveCase>& Curves()
{
    static const std::vector<CurveCase> curves = {
        {"linear", [] { return Make(1); }, -5.0f, 5.0f, false},
        {"reverse", [] { return Make(13); }, 0.0f, 10.0f, true},
        {"X(3)", [] { return Make(2, 3.0f); }, 0.0f, 100.0f, true},
        {"X(0.4)", [] { return Make(2, 0.4f); }, 0.0f, 1.0f, true},
        {"InvX(2.5)", [] { return Make(3, 2.5f); }, 0.0f, 1.0f, true},
        {"Exp(3)", [] { return Make(4, 3.0f); }, 20.0f, 20000.0f, true},
        {"Exp(-2)", [] { return Make(4, -2.0f); }, 0.0f, 1.0f, true},
        {"Exp(0)", [] { return Make(4, 0.0f); }, 0.0f, 1.0f, true},
        {"BipolarExp(4)", [] { return Make(5, 4.0f); }, -1.0f, 1.0f, true},
        {"BipolarX(3)", [] { return Make(6, 3.0f); }, -12.0f, 12.0f, false},
        {"BipolarVariableCenterInvPow(2,0.3)", [] { return Make(7, 2.0f, 0.3f); }, 0.0f, 1.0f,
         true},
        {"PotA", [] { return Make(8); }, 0.0f, 1.0f, true},
        {"EnveloppeTime", [] { return Make(9); }, 0.0f, 20.0f, false},
        {"MixerTime", [] { return Make(10); }, 0.0f, 1.0f, false},
        {"Harmonic(4)", [] { return Make(12, 4.0f); }, 0.0f, 1.0f, true},
        {"PiecewiseLinear(0.3)", [] { return Make(14, 0.3f); }, 0.0f, 1.0f, false},
        {"Inverse(20,20000)", [] { return Make(15, 20.0f, 20000.0f); }, 20.0f, 20000.0f, false},
        {"StToFreq(440,13)", [] { return Make(16, 440.0f, 13.0f); }, 0.0f, 1.0f, false},
        {"table", [] { return PotardMappingHolder(&SharedTable()); }, 0.0f, 1.0f, true},
    };
    return curves;
}

ValueRange RangeOf(const CurveCase& curve)
{
    ValueRange range;
    range.SetRange(curve.mMin, curve.mMax);
    range.SetMapping(curve.mMake());
    return range;
}

bool Near(float actual, float expected, float relative)
{
    return std::fabs(actual - expected) <= relative * std::max(1.0f, std::fabs(expected));
}

class CurveSweepTest : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(CurveSweepTest, RoundTripsOverAGrid)
{
    const ValueRange range = RangeOf(GetParam());
    for (int step = 0; step <= 200; ++step)
    {
        const float x = static_cast<float>(step) / 200.0f;
        const float back = range.ToNormalized(range.FromNormalized(x));
        EXPECT_NEAR(back, x, 2e-4f) << GetParam().mName << " at " << x;
    }
}

TEST_P(CurveSweepTest, RoundTripsReversed)
{
    ValueRange range = RangeOf(GetParam());
    range.SetReversed(true);
    for (int step = 0; step <= 40; ++step)
    {
        const float x = static_cast<float>(step) / 40.0f;
        EXPECT_NEAR(range.ToNormalized(range.FromNormalized(x)), x, 2e-4f) << GetParam().mName;
    }
}

TEST_P(CurveSweepTest, BlockFormEqualsScalarForm)
{
    const PotardMappingHolder holder = GetParam().mMake();
    const IPotardMapping& curve = *holder.Get();
    constexpr unsigned kCount = 4 * 50 + 2;
    std::vector<float> input(kCount);
    for (unsigned i = 0; i < kCount; ++i)
    {
        input[i] = static_cast<float>(i) / static_cast<float>(kCount - 1);
    }
    std::vector<float> block = input;
    curve.MapBlock(block.data(), kCount);

    for (unsigned i = 0; i < kCount; ++i)
    {
        const bool inTail = i >= kCount - kCount % 4;
        const float expected = inTail && GetParam().mGroupsOfFour ? input[i] : curve.Map(input[i]);
        EXPECT_TRUE(Near(block[i], expected, 2e-5f))
            << GetParam().mName << " at " << input[i] << ": " << block[i] << " vs " << expected;
    }
}

TEST_P(CurveSweepTest, FromNormalizedLimitsItsInput)
{
    const ValueRange range = RangeOf(GetParam());
    EXPECT_EQ(range.FromNormalized(-3.0f), range.FromNormalized(0.0f));
    EXPECT_EQ(range.FromNormalized(7.0f), range.FromNormalized(1.0f));
    EXPECT_EQ(range.FromNormalized(std::numeric_limits<float>::quiet_NaN()),
              range.FromNormalized(0.0f));
    const float normalized = range.ToNormalized(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(normalized >= 0.0f && normalized <= 1.0f) << GetParam().mName;
}

INSTANTIATE_TEST_SUITE_P(EveryCurve, CurveSweepTest, ::testing::ValuesIn(Curves()),
                         [](const auto& testInfo)
                         {
                             std::string name = testInfo.param.mName;
                             for (char& c : name)
                             {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                 {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(PotardMappingTest, SemiToneToFrequency)
{
    const SemiToneToFreqMapping curve(440.0f, 13.0f);
    EXPECT_FLOAT_EQ(curve.Map(1.0f), 880.0f);
    EXPECT_NEAR(curve.Map(0.5f), 622.25f, 0.01f);
    EXPECT_FLOAT_EQ(curve.Unmap(880.0f), 1.0f);
    EXPECT_EQ(curve.GetOrder(), 440.0f);
    EXPECT_EQ(curve.GetCenter(), 13.0f);
}

TEST(PotardMappingTest, EnvelopeAndMixerTimeTables)
{
    const EnveloppeTimeMapping envelope;
    EXPECT_FLOAT_EQ(envelope.Map(0.05f), 0.00027507564f);
    EXPECT_NEAR(envelope.Unmap(0.5333717f), 0.9f, 1e-6f);
    EXPECT_EQ(envelope.Map(-1.0f), 0.0f);
    EXPECT_EQ(envelope.Map(1.5f), 1.0f);

    const MixerTimeMapping mixer;
    EXPECT_EQ(mixer.Map(-0.1f), 0.0f);
    EXPECT_EQ(mixer.Map(1.2f), 1.0f);
    EXPECT_NEAR(mixer.Map(2.0f / 9.0f), 0.0041949414f, 1e-7f);
    EXPECT_NEAR(mixer.Unmap(0.28584823f), 7.0f / 9.0f, 1e-6f);
}

TEST(PotardMappingTest, VuMeter)
{
    const VuMeterMapping meter;
    EXPECT_NEAR(meter.Unmap(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(meter.Unmap(1.0f / 3.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(meter.Unmap(1.0f), 0.95f, 1e-5f);
    EXPECT_EQ(meter.Map(1.0f), 1.0f);
    EXPECT_EQ(meter.Map(0.99f), 0.0f);
}

TEST(PotardMappingTest, HarmonicValuesAreUsedUnscaled)
{
    const HarmonicMapping harmonic(4.0f);
    EXPECT_FLOAT_EQ(harmonic.Map(0.0f), 0.25f);
    EXPECT_EQ(harmonic.Map(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(harmonic.Map(1.0f), 4.0f);

    ValueRange range(10.0f, 20.0f, 12, 4.0f);
    EXPECT_TRUE(range.IsNoScaling());
    EXPECT_FLOAT_EQ(range.FromNormalized(0.0f), 0.25f);
    EXPECT_FLOAT_EQ(range.FromNormalized(1.0f), 4.0f);
}

TEST(PotardMappingTest, InverseRangeAndRefusals)
{
    ValueRange range;
    range.SetRange(20.0f, 20000.0f);
    range.SetMapping(Make(15, 20.0f, 20000.0f));
    EXPECT_FLOAT_EQ(range.FromNormalized(0.0f), 20000.0f);
    EXPECT_FLOAT_EQ(range.FromNormalized(1.0f), 20.0f);

    const auto messageOf = [](float min, float max)
    {
        try
        {
            InversePotardMapping curve(min, max);
        }
        catch (const Kestavo::CException& exception)
        {
            const std::string what = exception.what();
            return what.substr(0, what.rfind('('));
        }
        return std::string("accepted");
    };
    EXPECT_EQ(messageOf(-1.0f, 1.0f), "Inverse Mapping range should not cross 0 value");
    EXPECT_EQ(messageOf(0.0f, 1.0f), "Inverse Mapping range should not cross 0 value");
    EXPECT_EQ(messageOf(std::nanf(""), 1.0f), "Inverse Mapping range should not cross 0 value");
    EXPECT_EQ(messageOf(5.0f, 2.0f), "Max value must be bigger than min value");
    EXPECT_EQ(messageOf(-5.0f, -2.0f), "accepted");
}

TEST(PotardMappingTest, ExponentialOfOrderZeroIsTheStraightLine)
{
    for (const unsigned type : {4u, 5u})
    {
        const PotardMappingHolder holder = Make(type, 0.0f);
        for (const float x : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f})
        {
            EXPECT_FLOAT_EQ(holder.Get()->Map(x), x) << type;
            EXPECT_FLOAT_EQ(holder.Get()->Unmap(x), x) << type;
        }
    }
}

TEST(PotardMappingTest, ValueRangeWithEqualBoundsGivesTheCurvesStart)
{
    ValueRange exponential(3.0f, 3.0f, 4, 3.0f);
    ValueRange reverse(3.0f, 3.0f, 13, 1.0f);
    for (const float v : {-10.0f, 3.0f, 50.0f})
    {
        EXPECT_EQ(exponential.ToNormalized(v), exponential.GetMapping().Unmap(0.0f));
        EXPECT_EQ(reverse.ToNormalized(v), 1.0f);
    }
}

TEST(PotardMappingTest, ReversedLinearRange)
{
    ValueRange range(0.0f, 10.0f, 1, 1.0f);
    range.SetReversed(true);
    EXPECT_FLOAT_EQ(range.FromNormalized(0.2f), 8.0f);
    EXPECT_FLOAT_EQ(range.ToNormalized(8.0f), 0.2f);
}

TEST(PotardMappingTest, ExponentialBlockChangesOnlyWholeGroupsOfFour)
{
    const ExponentialPotardMapping curve(3.0f);
    float values[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    curve.MapBlock(values, 6);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(values[i], curve.Map(0.1f * static_cast<float>(i + 1)), 1e-6f);
    }
    EXPECT_EQ(values[4], 0.5f);
    EXPECT_EQ(values[5], 0.6f);
}

TEST(PotardMappingTest, TypeZeroRangeSpansZeroToOne)
{
    const ValueRange range(20.0f, 40.0f, 0, 3.0f);
    EXPECT_EQ(range.GetMin(), 0.0f);
    EXPECT_EQ(range.GetMax(), 1.0f);
    EXPECT_EQ(range.GetMappingHolder().GetKind(), PotardMappingHolder::kLinear);
}

TEST(PotardMappingTest, CopyAndMoveRepointTheCurve)
{
    ValueRange original(0.0f, 100.0f, 4, 3.0f);
    original.SetPrecision(2);
    original.SetFinePrecision(4);
    original.SetReversed(true);

    const ValueRange copy(original);
    EXPECT_EQ(copy.GetMappingHolder().GetKind(), PotardMappingHolder::kExponential);
    EXPECT_NE(&copy.GetMapping(), &original.GetMapping());
    EXPECT_EQ(copy.FromNormalized(0.3f), original.FromNormalized(0.3f));
    EXPECT_EQ(copy.GetPrecision(), 2);
    EXPECT_EQ(copy.GetFinePrecision(), 4);

    ValueRange moved(std::move(original));
    EXPECT_EQ(moved.FromNormalized(0.3f), copy.FromNormalized(0.3f));
    EXPECT_EQ(original.GetMappingHolder().GetKind(), PotardMappingHolder::kLinear);
    EXPECT_EQ(&original.GetMapping(), original.GetMappingHolder().Get());

    ValueRange assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.FromNormalized(0.3f), copy.FromNormalized(0.3f));
    EXPECT_EQ(moved.GetMappingHolder().GetKind(), PotardMappingHolder::kLinear);

    ValueRange tableRange;
    tableRange.SetMapping(PotardMappingHolder(&SharedTable()));
    const ValueRange tableCopy(tableRange);
    EXPECT_EQ(&tableCopy.GetMapping(), &SharedTable()) << "the table is referred to, not copied";
    EXPECT_TRUE(tableCopy.IsNoScaling());
}

TEST(PotardMappingTest, FormatValueModes)
{
    ValueRange range;
    range.SetPrecision(1);
    range.SetFinePrecision(3);
    EXPECT_EQ(range.FormatValue(0.5f, 2), "0.5");
    EXPECT_EQ(range.FormatValue(0.125f, 2), "0.125");
    EXPECT_EQ(range.FormatValue(0.5f, 0), "0.5");
    EXPECT_EQ(range.FormatValue(0.5f, 1), "0.500");

    range.SetPrecision(0);
    EXPECT_EQ(range.FormatValue(2.0f, 2), "2");
    range.SetPrecision(-1);
    range.SetFinePrecision(-1);
    EXPECT_EQ(range.FormatValue(50.0f, 0), "50.0");
}
} // namespace
