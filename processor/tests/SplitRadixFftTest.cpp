/*
 * Checks the in-place split-radix FFT on interleaved real and imaginary floats, through its
 * mathematical properties and by comparing its instruction-set forms bit for bit. The
 * parameterized tests run at each size from AllSizes, with the tables set up by the fixture, while
 * the two plain tests call Init themselves. Inputs come from generators seeded by the size, so a
 * failure repeats on the next run. Forward leaves the bins in scrambled order and Inverse takes
 * them in that order, without dividing by the size.
 */
#include "reverb/SplitRadixFft.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

// Zeroed storage for complexCount interleaved complex values, starting on a 16-byte boundary. The
// four spare floats leave room to move the start forward, which takes three at the most.
struct AlignedBuffer
{
    explicit AlignedBuffer(int complexCount)
        : storage(2 * complexCount + 4, 0.0f)
    {
    }

    float* data()
    {
        auto address = reinterpret_cast<std::uintptr_t>(storage.data());
        // An address 8 past a boundary gives (16 - 8) % 16 = 8 bytes, so two floats are skipped;
        // an aligned address gives 16 % 16 = 0 and skips none.
        return storage.data() + ((16 - address % 16) % 16) / sizeof(float);
    }

    std::vector<float> storage;
};

std::vector<int> AllSizes()
{
    std::vector<int> sizes;
    for (int n = SplitRadixFft::kMinSize; n <= SplitRadixFft::kMaxSize; n *= 2)
    {
        sizes.push_back(n);
    }
    return sizes;
}

class SplitRadixFftSizes : public ::testing::TestWithParam<int>
{
protected:
    // Runs before each parameterized case, so Init has to tolerate repeated calls in one process.
    void SetUp() override { SplitRadixFft::Init(); }
};

TEST_P(SplitRadixFftSizes, ForwardThenInverseGivesNTimesTheInput)
{
    const int n = GetParam();
    AlignedBuffer buffer(n);
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> input(2 * static_cast<std::size_t>(n));
    for (float& x : input)
    {
        x = value(random);
    }
    std::copy(input.begin(), input.end(), buffer.data());
    SplitRadixFft::Forward(buffer.data(), n);
    SplitRadixFft::Inverse(buffer.data(), n);
    double worst = 0.0;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // The round trip scales by n, so dividing here brings the result back to the input's range
        // before the comparison.
        worst = std::max(worst, std::abs(buffer.data()[i] / n - static_cast<double>(input[i])));
    }
    EXPECT_LT(worst, 1e-5) << "size " << n;
}

TEST_P(SplitRadixFftSizes, SpectrumHoldsEveryBinOnceInScrambledOrder)
{
    const int n = GetParam();
    AlignedBuffer buffer(n);
    std::mt19937 random(static_cast<unsigned>(n) + 7u);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<std::complex<double>> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        x[i] = {value(random), value(random)};
        buffer.data()[2 * i] = static_cast<float>(x[i].real());
        buffer.data()[2 * i + 1] = static_cast<float>(x[i].imag());
    }
    SplitRadixFft::Forward(buffer.data(), n);
    if (n > 256)
    {
        return; // the naive DFT below is quadratic; the round trip covers large sizes
    }
    // Every bin of the naive DFT must appear exactly once in the output.
    std::vector<bool> used(static_cast<std::size_t>(n), false);
    // Each bin claims one unused output within the tolerance. With n bins and n outputs, finding
    // all of them means that no output is left over or counted twice, whatever the order.
    for (int k = 0; k < n; ++k)
    {
        std::complex<double> expected = 0.0;
        for (int t = 0; t < n; ++t)
        {
            expected += x[t] * std::polar(1.0, -2.0 * M_PI * k * t / n);
        }
        bool found = false;
        for (int i = 0; i < n && !found; ++i)
        {
            const std::complex<double> got(buffer.data()[2 * i], buffer.data()[2 * i + 1]);
            // The tolerance grows with sqrt(n), as the typical size of a bin of random input does:
            // 0.002 at size 4, 0.016 at size 256.
            if (!used[i] && std::abs(got - expected) < 1e-3 * std::sqrt(n))
            {
                used[i] = true;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "bin " << k << " of size " << n;
    }
}

TEST_P(SplitRadixFftSizes, ProductOfTransformsIsCircularConvolution)
{
    const int n = GetParam();
    AlignedBuffer a(n);
    AlignedBuffer b(n);
    std::mt19937 random(static_cast<unsigned>(3 * n));
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<std::complex<double>> x(static_cast<std::size_t>(n));
    std::vector<std::complex<double>> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        x[i] = {value(random), value(random)};
        y[i] = {value(random), value(random)};
        a.data()[2 * i] = static_cast<float>(x[i].real());
        a.data()[2 * i + 1] = static_cast<float>(x[i].imag());
        b.data()[2 * i] = static_cast<float>(y[i].real());
        b.data()[2 * i + 1] = static_cast<float>(y[i].imag());
    }
    SplitRadixFft::Forward(a.data(), n);
    SplitRadixFft::Forward(b.data(), n);
    // Multiplying slot by slot needs no reordering: both spectra are scrambled alike, so slot i
    // holds the same bin in each.
    for (int i = 0; i < n; ++i)
    {
        const std::complex<float> p(a.data()[2 * i], a.data()[2 * i + 1]);
        const std::complex<float> q(b.data()[2 * i], b.data()[2 * i + 1]);
        const std::complex<float> r = p * q;
        a.data()[2 * i] = r.real();
        a.data()[2 * i + 1] = r.imag();
    }
    SplitRadixFft::Inverse(a.data(), n);
    // Check a spread of output points against the naive circular convolution.
    const int step = std::max(1, n / 64);
    // Each point costs n products, so large sizes are sampled: size 1024 checks every 16th point,
    // 64 in all, while sizes below 128 check every point.
    for (int m = 0; m < n; m += step)
    {
        std::complex<double> expected = 0.0;
        for (int t = 0; t < n; ++t)
        {
            // Adding n keeps the index from going negative: m = 1, t = 3, n = 4 gives 2.
            expected += x[t] * y[(m - t + n) % n];
        }
        const std::complex<double> got(a.data()[2 * m] / n, a.data()[2 * m + 1] / n);
        EXPECT_LT(std::abs(got - expected), 2e-4 * std::sqrt(n)) << "size " << n << " at " << m;
    }
}

// An impulse at sample 0 puts 1 + 0i in every bin, so the expected output doesn't depend on the
// scrambled order.
TEST_P(SplitRadixFftSizes, UnitImpulseTransformsToAllOnes)
{
    const int n = GetParam();
    AlignedBuffer buffer(n);
    buffer.data()[0] = 1.0f;
    SplitRadixFft::Forward(buffer.data(), n);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR(buffer.data()[2 * i], 1.0f, 1e-6f);
        EXPECT_NEAR(buffer.data()[2 * i + 1], 0.0f, 1e-6f);
    }
}

TEST_P(SplitRadixFftSizes, SelectedFormGivesTheSse2FormsBits)
{
    const int n = GetParam();
    AlignedBuffer selected(n);
    AlignedBuffer reference(n);
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < 2 * n; ++i)
    {
        // One draw feeds both buffers, so they start with the same bits.
        selected.data()[i] = reference.data()[i] = value(random);
    }
    const auto bytes = sizeof(float) * 2 * static_cast<std::size_t>(n);
    SplitRadixFft::Forward(selected.data(), n);
    SplitRadixFft::ForwardSse2(reference.data(), n);
    // memcmp is stricter than comparing floats, as it tells -0 from +0. The assertion ends the
    // test on a mismatch, so the inverses below start from equal spectra and a difference there is
    // their own.
    ASSERT_EQ(std::memcmp(selected.data(), reference.data(), bytes), 0);
    SplitRadixFft::Inverse(selected.data(), n);
    SplitRadixFft::InverseSse2(reference.data(), n);
    ASSERT_EQ(std::memcmp(selected.data(), reference.data(), bytes), 0);
}

TEST_P(SplitRadixFftSizes, Avx2FormGivesTheSse2FormsBits)
{
    // Where the processor has AVX-512 the selected form is the AVX-512 one: the AVX2 form is held
    // to the SSE2 bits here.
    __builtin_cpu_init();
    // This has to come before the direct ForwardAvx2 call, since running AVX2 instructions on a
    // processor without them would kill the test program.
    if (__builtin_cpu_supports("avx2") == 0)
    {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    const int n = GetParam();
    AlignedBuffer wide(n);
    AlignedBuffer reference(n);
    std::mt19937 random(static_cast<unsigned>(n) + 1u);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < 2 * n; ++i)
    {
        wide.data()[i] = reference.data()[i] = value(random);
    }
    const auto bytes = sizeof(float) * 2 * static_cast<std::size_t>(n);
    SplitRadixFft::ForwardAvx2(wide.data(), n);
    SplitRadixFft::ForwardSse2(reference.data(), n);
    ASSERT_EQ(std::memcmp(wide.data(), reference.data(), bytes), 0);
    SplitRadixFft::InverseAvx2(wide.data(), n);
    SplitRadixFft::InverseSse2(reference.data(), n);
    ASSERT_EQ(std::memcmp(wide.data(), reference.data(), bytes), 0);
}

INSTANTIATE_TEST_SUITE_P(AllSizes, SplitRadixFftSizes, ::testing::ValuesIn(AllSizes()));

// Pins the exact slot order, which the matching test above leaves open. For the real input 1, 2,
// 3, 4, bin 1 is 1 - 2i - 3 + 4i = -2 + 2i, and it lands in the last slot.
TEST(SplitRadixFft, SizeFourUsesTheDocumentedOrder)
{
    SplitRadixFft::Init();
    alignas(16) float data[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    SplitRadixFft::Forward(data, 4);
    // X0 = 10, X1 = -2 + 2i, X2 = -2, X3 = -2 - 2i; stored X0, X2, X3, X1.
    const float expected[8] = {10, 0, -2, 0, -2, -2, -2, 2};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(data[i], expected[i]) << i;
    }
}

TEST(SplitRadixFft, UnsupportedSizeLeavesDataUnchanged)
{
    SplitRadixFft::Init();
    // Twelve complex values take 24 floats, so the array matches the size passed to Forward; the
    // twelve floats not listed are zero.
    alignas(16) float data[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    SplitRadixFft::Forward(data, 12);
    SplitRadixFft::Inverse(data, 1);
    EXPECT_FLOAT_EQ(data[0], 1.0f);
    EXPECT_FLOAT_EQ(data[11], 12.0f);
    EXPECT_FALSE(SplitRadixFft::IsSupportedSize(65536));
}

} // namespace
} // namespace Kestavo::Processor
