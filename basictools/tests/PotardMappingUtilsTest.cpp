#include "math/mapping/PotardMappingUtils.h"

#include "CException.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using Kestavo::MappingTools::PotardMappingHolder;
namespace Utils = Kestavo::PotardMappingUtils;

namespace
{
const std::string kMalformedTail =
    " - Expected: Type(Order,Center), where order is a float and type can be "
    "X,InvX,Exp,BipolarExp,BipolarX";

PotardMappingHolder FromName(const std::string& text)
{
    PotardMappingHolder holder;
    return Utils::MakeMappingFromName(holder, text);
}

std::string FromNameError(const std::string& text)
{
    try
    {
        FromName(text);
    }
    catch (const Kestavo::CException& exception)
    {
        const std::string what = exception.what();
        return what.substr(0, what.rfind('('));
    }
    return "accepted";
}

struct MappingNameCase
{
    const char* mText;
    int mKind;
    float mOrder;
    float mCenter;
};

// The case as ctest and failure messages name it.
void PrintTo(const MappingNameCase& c, std::ostream* os)
{
    *os << '"' << c.mText << '"';
}

class MakeMappingFromNameTest : public ::testing::TestWithParam<MappingNameCase>
{
};

const MappingNameCase kNameCases[] = {
    {"linear", PotardMappingHolder::kLinear, 0.0f, 0.0f},
    {"reverse", PotardMappingHolder::kReverse, 0.0f, 0.0f},
    {"X(2)", PotardMappingHolder::kPolynomial, 2.0f, 0.0f},
    {"InvX(3)", PotardMappingHolder::kInvPolynomial, 3.0f, 0.0f},
    {"Exp(3)", PotardMappingHolder::kExponential, 3.0f, 0.0f},
    {"Exp", PotardMappingHolder::kExponential, 1.0f, 0.0f},
    {"Exp( 2.5)", PotardMappingHolder::kExponential, 2.5f, 0.0f},
    {"BipolarExp(2)", PotardMappingHolder::kBipolarExp, 2.0f, 0.0f},
    {"BipolarX(3)", PotardMappingHolder::kBipolarPolynomial, 3.0f, 0.0f},
    {"BipolarVariableCenterInvPow(2,0.3)", PotardMappingHolder::kBipolarVariableCenterInvPow, 2.0f,
     0.3f},
    {"BipolarVariableCenterInvPow(2)", PotardMappingHolder::kBipolarVariableCenterInvPow, 2.0f,
     0.5f},
    {"PotA", PotardMappingHolder::kExponential, 4.429489f, 0.0f},
    {"PotA(anything at all", PotardMappingHolder::kExponential, 4.429489f, 0.0f},
    {"EnveloppeTime", PotardMappingHolder::kEnveloppeTime, 0.0f, 0.0f},
    {"MixerTime(x)", PotardMappingHolder::kMixerTime, 0.0f, 0.0f},
    {"VuMeter", PotardMappingHolder::kVuMeter, 0.0f, 0.0f},
    {"Harmonic(4)", PotardMappingHolder::kHarmonic, 4.0f, 0.0f},
    {"PiecewiseLinear(0.2)", PotardMappingHolder::kPiecewiseLinear, 0.2f, 0.0f},
    {"Inverse(20,20000)", PotardMappingHolder::kInverse, 20.0f, 20000.0f},
    {"StToFreq(440,13)", PotardMappingHolder::kSemiToneToFreq, 440.0f, 13.0f},
};

TEST_P(MakeMappingFromNameTest, MakesTheNamedCurve)
{
    const MappingNameCase& c = GetParam();
    const PotardMappingHolder holder = FromName(c.mText);
    EXPECT_EQ(holder.GetKind(), c.mKind) << c.mText;
    EXPECT_FLOAT_EQ(holder.Get()->GetOrder(), c.mOrder) << c.mText;
    EXPECT_FLOAT_EQ(holder.Get()->GetCenter(), c.mCenter) << c.mText;
}

INSTANTIATE_TEST_SUITE_P(Table, MakeMappingFromNameTest, ::testing::ValuesIn(kNameCases));

TEST(PotardMappingUtilsTest, ExponentialScaleAndPotAShape)
{
    const PotardMappingHolder exp3 = FromName("Exp(3)");
    EXPECT_FLOAT_EQ(exp3.Get()->Map(1.0f), 1.0f);
    EXPECT_NEAR(exp3.Get()->Map(0.5f), (std::exp(1.5) - 1.0) / (std::exp(3.0) - 1.0), 1e-6);
    EXPECT_NEAR(FromName("PotA").Get()->Map(0.5f), 0.0984f, 1e-4f);
}

TEST(PotardMappingUtilsTest, Refusals)
{
    EXPECT_EQ(FromNameError("Exp()"), "Not well formed mapping tag Exp()" + kMalformedTail);
    EXPECT_EQ(FromNameError("Exp("), "Not well formed mapping tag Exp(" + kMalformedTail);
    EXPECT_EQ(FromNameError("Exp(abc)"), "Not well formed mapping tag Exp(abc)" + kMalformedTail);
    EXPECT_EQ(FromNameError("Exp(2,)"), "Not well formed mapping tag Exp(2,)" + kMalformedTail);
    EXPECT_EQ(FromNameError("Exp(1e99)"), "Not well formed mapping tag Exp(1e99)" + kMalformedTail);
    EXPECT_EQ(FromNameError("Foo(abc)"), "Not well formed mapping tag Foo(abc)" + kMalformedTail);
    EXPECT_EQ(FromNameError("Foo(2)"), "Potard Mapping not found Foo(2)");
    EXPECT_EQ(FromNameError("EXP(3)"), "Potard Mapping not found EXP(3)");
    EXPECT_EQ(FromNameError("Inverse"), "Max value must be bigger than min value");
    EXPECT_EQ(FromNameError("Inverse(-1,1)"), "Inverse Mapping range should not cross 0 value");
}

TEST(PotardMappingUtilsTest, TypeNumbersAboveSixteenAreRefused)
{
    PotardMappingHolder holder;
    try
    {
        Utils::MakeMapping(holder, 17, 1.0f, 0.5f);
        FAIL();
    }
    catch (const Kestavo::CException& exception)
    {
        EXPECT_EQ(std::string(exception.what()).rfind("Potard Mapping not found.(", 0), 0u);
    }
    for (unsigned type = 0; type <= 16; ++type)
    {
        if (type != 15)
        {
            EXPECT_NO_THROW(Utils::MakeMapping(holder, type, 2.0f, 0.5f)) << type;
        }
    }
}
} // namespace
