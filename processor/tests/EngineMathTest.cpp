// The inline exponentials against the C library's over their whole input ranges, and their
// AVX2 and baseline forms against each other.

#include "EngineMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

// The difference of two finite doubles in units in the last place of the second.
double Ulps(double value, double reference)
{
    const double ulp = std::nextafter(std::abs(reference), INFINITY) - std::abs(reference);
    return std::abs(value - reference) / ulp;
}

__attribute__((target("avx2"))) void FillAvx2(const std::vector<double>& x,
                                              std::vector<double>& exp, std::vector<double>& exp2)
{
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        exp[i] = FastExp(x[i]);
        exp2[i] = FastExp2(x[i]);
    }
}

void FillBaseline(const std::vector<double>& x, std::vector<double>& exp, std::vector<double>& exp2)
{
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        exp[i] = FastExp(x[i]);
        exp2[i] = FastExp2(x[i]);
    }
}

struct Range
{
    double low;
    double high;
};

} // namespace

TEST(EngineMathTest, FastFormsStayWithinOneUnitInTheLastPlaceOfTheLibrary)
{
    // The whole ranges, then the ones the engine feeds them: the LFO's smooth triangle (-2..0),
    // the filter's cutoff (0..8.7) and stage gain (-pi..0), the vibrato's pitch (about -1..1),
    // and around 0.
    const Range expRanges[] = {
        {-708.0, 709.0}, {-2.0, 0.0}, {0.0, 8.7}, {-3.2, 0.0}, {-1e-3, 1e-3}};
    const Range exp2Ranges[] = {{-1022.0, 1023.0}, {-1.1, 1.1}, {-1e-3, 1e-3}};
    std::mt19937_64 generator(7);
    int differing = 0;
    for (const Range& r : expRanges)
    {
        std::uniform_real_distribution<double> draw(r.low, r.high);
        double worst = 0.0;
        for (int i = 0; i < 400000; ++i)
        {
            const double x = draw(generator);
            const double ulps = Ulps(FastExp(x), std::exp(x));
            worst = std::max(worst, ulps);
            differing += ulps > 0.0 ? 1 : 0;
        }
        EXPECT_LE(worst, 1.0) << "exp over " << r.low << " .. " << r.high;
    }
    for (const Range& r : exp2Ranges)
    {
        std::uniform_real_distribution<double> draw(r.low, r.high);
        double worst = 0.0;
        for (int i = 0; i < 400000; ++i)
        {
            const double x = draw(generator);
            worst = std::max(worst, Ulps(FastExp2(x), std::exp2(x)));
        }
        EXPECT_LE(worst, 1.0) << "exp2 over " << r.low << " .. " << r.high;
    }
    // The forms are not the library's: some results differ in the last place.
    EXPECT_GT(differing, 0);
    // Exact points.
    EXPECT_EQ(FastExp(0.0), 1.0);
    EXPECT_EQ(FastExp2(0.0), 1.0);
    for (int k = -1022; k <= 1023; ++k)
    {
        ASSERT_EQ(FastExp2(k), std::ldexp(1.0, k)) << k;
    }
}

TEST(EngineMathTest, Avx2AndBaselineFormsGiveTheSameBits)
{
    if (!__builtin_cpu_supports("avx2"))
    {
        GTEST_SKIP() << "no AVX2 here";
    }
    std::mt19937_64 generator(11);
    std::uniform_real_distribution<double> draw(-700.0, 700.0);
    std::vector<double> x(200000);
    for (double& v : x)
    {
        v = draw(generator);
    }
    std::vector<double> exp(x.size());
    std::vector<double> exp2(x.size());
    std::vector<double> wideExp(x.size());
    std::vector<double> wideExp2(x.size());
    FillBaseline(x, exp, exp2);
    FillAvx2(x, wideExp, wideExp2);
    EXPECT_EQ(std::memcmp(exp.data(), wideExp.data(), exp.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(exp2.data(), wideExp2.data(), exp2.size() * sizeof(double)), 0);
}
