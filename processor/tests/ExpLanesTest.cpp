// The engine's exp and exp2 of many values against the C library's, bit for bit: across the
// ranges the engine uses, every entry of the method's table, the edges of the common range and
// the values beyond it, in runs of every length.

#include "ExpLanes.h"

#include "SignalAnalysis.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

using Testing::Bits;

std::vector<double> Arguments()
{
    std::vector<double> x;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // What the LFO's shape, the vibrato, the filter's cutoff and stage gains ask.
    for (int i = 0; i < 20000; ++i)
    {
        x.push_back(-4.0 * unit(random));
        x.push_back(2.0 - 4.0 * unit(random));
        x.push_back(4.31748811353631 * 2.0 * unit(random));
        x.push_back(-2.0 * 3.141592653589793 * 0.5 * unit(random));
        x.push_back(0.0833 * (2.0 * unit(random) - 1.0) + (unit(random) - 0.5) * 4.0);
        x.push_back((unit(random) - 0.5) * 1020.0);
    }
    // Every table entry from both sides, and each one's centre.
    for (int k = -4096; k <= 4096; ++k)
    {
        const double centre = static_cast<double>(k) / 128.0;
        x.push_back(centre);
        x.push_back(std::nextafter(centre + 1.0 / 256.0, 0.0));
        x.push_back(centre * 0.6931471805599453);
    }
    // The edges of the common range and beyond it.
    const double inf = std::numeric_limits<double>::infinity();
    for (double edge :
         {0x1.0p-54, 0x1.0p-55, 0x1.0p-1074, 0x1.0p-1022, 511.9999999, 512.0, 700.0, 709.78, 710.0,
          1024.0, 1100.0, inf, std::numeric_limits<double>::quiet_NaN(), 0.0})
    {
        x.push_back(edge);
        x.push_back(-edge);
        x.push_back(std::nextafter(edge, 0.0));
        x.push_back(std::nextafter(edge, inf));
    }
    return x;
}

struct Function
{
    const char* mName;
    const char* mForm;
    ExpLanes::Function (*mOfForm)(const char*);
    double (*mLibrary)(double);
};

double LibraryExp(double v)
{
    return std::exp(v);
}

double LibraryExp2(double v)
{
    return std::exp2(v);
}

// Each form of each function, and the one in use.
const Function kFunctions[] = {
    {"exp", "selected", nullptr, &LibraryExp},
    {"exp", "avx512-fma", &ExpLanes::ExpOfForm, &LibraryExp},
    {"exp", "avx2-fma", &ExpLanes::ExpOfForm, &LibraryExp},
    {"exp", "library", &ExpLanes::ExpOfForm, &LibraryExp},
    {"exp2", "selected", nullptr, &LibraryExp2},
    {"exp2", "avx512", &ExpLanes::Exp2OfForm, &LibraryExp2},
    {"exp2", "avx2", &ExpLanes::Exp2OfForm, &LibraryExp2},
    {"exp2", "sse2", &ExpLanes::Exp2OfForm, &LibraryExp2},
    {"exp2", "library", &ExpLanes::Exp2OfForm, &LibraryExp2},
};

class ExpLanesFunctions : public ::testing::TestWithParam<Function>
{
};

} // namespace

TEST_P(ExpLanesFunctions, GiveTheLibrarysBits)
{
    const Function& f = GetParam();
    ExpLanes::Function lanes = nullptr;
    if (f.mOfForm == nullptr)
    {
        lanes = std::string(f.mName) == "exp" ? &ExpLanes::Exp : &ExpLanes::Exp2;
    }
    else
    {
        lanes = f.mOfForm(f.mForm);
        if (lanes == nullptr)
        {
            GTEST_SKIP() << "this processor cannot run the " << f.mForm << " form";
        }
    }
    const std::vector<double> x = Arguments();
    std::vector<double> y(x.size());
    // Runs of 1 to 37 values: whole vectors and every tail.
    std::size_t at = 0;
    for (int run = 1; at < x.size(); run = run % 37 + 1)
    {
        const int count = static_cast<int>(std::min<std::size_t>(run, x.size() - at));
        lanes(x.data() + at, y.data() + at, count);
        at += static_cast<std::size_t>(count);
    }
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double expected = f.mLibrary(x[i]);
        if (std::isnan(expected))
        {
            ASSERT_TRUE(std::isnan(y[i])) << f.mName << "(" << x[i] << ")";
            continue;
        }
        ASSERT_EQ(Bits(y[i]), Bits(expected)) << f.mName << "(" << std::hexfloat << x[i]
                                              << ") = " << y[i] << ", the library's " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ExpLanesFunctions, ::testing::ValuesIn(kFunctions),
                         [](const ::testing::TestParamInfo<Function>& f)
                         {
                             std::string name = std::string(f.param.mName) + "_" + f.param.mForm;
                             for (char& c : name)
                             {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

TEST(ExpLanesTest, UsesAVectorFormWhereTheProcessorHasOne)
{
    const std::string exp = ExpLanes::ExpForm();
    const std::string exp2 = ExpLanes::Exp2Form();
    EXPECT_TRUE(exp == "avx512-fma" || exp == "avx2-fma" || exp == "library") << exp;
    EXPECT_TRUE(exp2 == "avx512" || exp2 == "avx2" || exp2 == "sse2") << exp2;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    {
        EXPECT_EQ(exp, "avx512-fma");
        EXPECT_EQ(exp2, "avx512");
    }
    else if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    {
        EXPECT_EQ(exp, "avx2-fma");
        EXPECT_EQ(exp2, "avx2");
    }
}
