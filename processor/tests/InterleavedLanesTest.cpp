/*
 * Compares the AVX-512 forms of the interleaving loops with the plain loops, byte for byte, on the
 * same noise. Both write into buffers that start out equal, so a difference comes from the loops
 * themselves. Each length is a test parameter, and a processor without AVX-512 skips the test.
 */
#include "reverb/InterleavedLanes.h"

#include "SignalAnalysis.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

class InterleavedLanesAvx512 : public ::testing::TestWithParam<int>
{
};

TEST_P(InterleavedLanesAvx512, GivesThePlainLoopsBits)
{
    // Has to come before the first wide call, which would be an illegal instruction on a processor
    // without AVX-512.
    if (!HasAvx512())
    {
        GTEST_SKIP() << "no AVX-512 on this processor";
    }
    namespace L = InterleavedLanes;
    const int n = GetParam();
    const auto bytes = sizeof(float) * static_cast<std::size_t>(n);
    // One float more than a pair array needs, so that a start at the first imaginary value fits.
    const std::vector<float> a = Testing::WhiteNoise(static_cast<std::size_t>(2 * n + 1), 1.0f, 1u);
    const std::vector<float> b = Testing::WhiteNoise(static_cast<std::size_t>(2 * n + 1), 1.0f, 2u);
    const std::vector<float> add = Testing::WhiteNoise(static_cast<std::size_t>(n), 1.0f, 3u);
    // Both outputs start at -7, so a value that only one form writes shows up as a difference.
    std::vector<float> plain(2 * static_cast<std::size_t>(n) + 1, -7.0f);
    std::vector<float> wide(plain);

    for (int part = 0; part < 2; ++part)
    {
        // Part 0 starts at the real values and part 1 at the imaginary ones: with n = 2 they read
        // indices 0, 2 and 1, 3.
        L::TakeEven(a.data() + part, plain.data(), n);
        L::TakeEvenAvx512(a.data() + part, wide.data(), n);
        EXPECT_EQ(std::memcmp(plain.data(), wide.data(), bytes), 0) << "TakeEven " << part;

        L::TakeEvenAdd(a.data() + part, add.data(), plain.data(), n);
        L::TakeEvenAddAvx512(a.data() + part, add.data(), wide.data(), n);
        EXPECT_EQ(std::memcmp(plain.data(), wide.data(), bytes), 0) << "TakeEvenAdd " << part;

        L::SumEven(a.data() + part, b.data() + part, plain.data(), n);
        L::SumEvenAvx512(a.data() + part, b.data() + part, wide.data(), n);
        EXPECT_EQ(std::memcmp(plain.data(), wide.data(), bytes), 0) << "SumEven " << part;
    }
    // A null pointer stands for imaginary values that are all zero. The cast gives both list
    // entries one type, which the loop needs.
    for (const float* im : {b.data(), static_cast<const float*>(nullptr)})
    {
        L::Interleave(a.data(), im, plain.data(), n);
        L::InterleaveAvx512(a.data(), im, wide.data(), n);
        // One float past the 2n written is compared too, so an overrun by the wide form is seen,
        // even at n = 0.
        EXPECT_EQ(std::memcmp(plain.data(), wide.data(), 2 * bytes + sizeof(float)), 0)
            << "Interleave" << (im == nullptr ? " with zero imaginary values" : "");
    }
}

// Below, at and around one register of sixteen, and block sizes the stages use.
INSTANTIATE_TEST_SUITE_P(Lengths, InterleavedLanesAvx512,
                         ::testing::Values(0, 1, 15, 16, 17, 31, 33, 64, 100, 256));

} // namespace
} // namespace Kestavo::Processor
