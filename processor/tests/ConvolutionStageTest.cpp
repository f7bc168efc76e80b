/*
 * Checks the convolution stage against plain double sums and against itself in another mode, and
 * the wide SIMD complex kernels against the narrow ones. Seeded noise serves as response and
 * input, so repeated runs see the same data. The direct form and the kernels must match bit for
 * bit, while the split block convolution is held to error bounds, since transforms round
 * differently from a direct sum. A stage is prepared first and then fed consecutive blocks in
 * order, because its output depends on earlier input.
 */
#include "reverb/ConvolutionStage.h"

#include "reverb/ComplexKernels.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

// Values in [-1, 1) that depend only on count and seed. The stage tests give each channel of
// response and input its own seed, so that swapped channels change the result.
std::vector<float> Noise(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(count));
    for (float& x : v)
    {
        x = value(random);
    }
    return v;
}

/** Output n of the segment [offset, offset + length) of h, convolved with x, in double. */
double Reference(const std::vector<float>& x, const float* h, int offset, int length, int n)
{
    double sum = 0.0;
    // Input before sample 0 counts as silence, hence k <= n. The offset does not delay the output:
    // with offset 300, output 0 is h[300] * x[0] and output 1 is h[300] * x[1] + h[301] * x[0].
    for (int k = 0; k < length && k <= n; ++k)
    {
        sum += static_cast<double>(h[offset + k]) * x[static_cast<std::size_t>(n - k)];
    }
    return sum;
}

struct DirectCase
{
    int taps;
    int chunk;
};

class DirectStage : public ::testing::TestWithParam<DirectCase>
{
};

TEST_P(DirectStage, GivesTheScalarSumsBitForBit)
{
    // The SIMD paths take sixteen or eight outputs at a time, the scalar path the rest: either way
    // each output is the same double sum over the taps in ascending order.
    const DirectCase c = GetParam();
    const int frames = 1000;
    const std::vector<float> h0 = Noise(c.taps, 1u);
    const std::vector<float> h1 = Noise(c.taps, 2u);
    const float* response[2] = {h0.data(), h1.data()};
    ConvolutionStage stage;
    ASSERT_TRUE(stage.Prepare(response, 2, c.taps, 0, c.taps, 0));
    const std::vector<float> x0 = Noise(frames, 3u);
    const std::vector<float> x1 = Noise(frames, 4u);
    std::vector<float> y0(frames);
    std::vector<float> y1(frames);
    // The stage has to carry its input history from call to call: with 63 taps and chunks of 1, an
    // output needs 62 inputs from earlier calls.
    for (int at = 0; at < frames; at += c.chunk)
    {
        // Chunks of 77 make twelve full calls and a last one of 76 frames.
        const int n = std::min(c.chunk, frames - at);
        stage.ProcessDirect(x0.data() + at, x1.data() + at, n, y0.data() + at, y1.data() + at);
    }
    for (int n = 0; n < frames; ++n)
    {
        double expected0 = 0.0;
        double expected1 = 0.0;
        for (int k = 0; k < c.taps; ++k)
        {
            // With 7 taps and n = 2, at runs from -4 to 2: four taps meet silence, then come h[2]
            // * x[0], h[1] * x[1] and h[0] * x[2]. Adding in another order could round differently
            // and break the exact comparison.
            const int at = n - (c.taps - 1) + k; // reversed taps against the history
            const double input0 = at >= 0 ? x0[at] : 0.0;
            const double input1 = at >= 0 ? x1[at] : 0.0;
            expected0 += static_cast<double>(h0[c.taps - 1 - k]) * input0;
            expected1 += static_cast<double>(h1[c.taps - 1 - k]) * input1;
        }
        // The sum is rounded to float once, at the end; a running sum in float would not reliably
        // give the same bits.
        ASSERT_EQ(y0[n], static_cast<float>(expected0)) << n;
        ASSERT_EQ(y1[n], static_cast<float>(expected1)) << n;
    }
}

// The chunks call for different mixes of widths: 77 outputs can split into four sixteens, an eight
// and five scalars, 24 into a sixteen and an eight with nothing left, and 1 is scalar alone. One
// tap needs no history, while 64 taps with chunks of 13 reach back over several calls.
const DirectCase kDirectCases[] = {{1, 256},  {2, 8},   {7, 77},  {63, 1},
                                   {64, 256}, {64, 13}, {33, 32}, {48, 24}};

INSTANTIATE_TEST_SUITE_P(Cases, DirectStage, ::testing::ValuesIn(kDirectCases));

enum class Inputs
{
    Distinct,
    Identical,
    Mixed, // distinct, identical and silent blocks in turn, so both pairings come and go
};

/** Block b's inputs of `kind` Inputs: identical, silent or one-sided blocks in turn. */
void ShapeInputs(Inputs inputs, int blocks, int block, std::vector<float>& x0,
                 std::vector<float>& x1)
{
    for (int b = 0; b < blocks; ++b)
    {
        // Outside Mixed the bool becomes the kind: 1 for Identical, 0 for Distinct, which leaves
        // the noise as it is. Mixed runs through 0 to 4 and starts again: one distinct block, two
        // identical ones in a row, a silent one, then one with channel 0 alone silent.
        const int kind = inputs == Inputs::Mixed ? b % 5 : (inputs == Inputs::Identical);
        for (int j = 0; j < block; ++j)
        {
            const std::size_t n = static_cast<std::size_t>(b * block + j);
            if (kind == 1 || kind == 2)
            {
                x1[n] = x0[n];
            }
            if (kind == 3)
            {
                x0[n] = x1[n] = 0.0f;
            }
            if (kind == 4)
            {
                x0[n] = 0.0f;
            }
        }
    }
}

struct SplitCase
{
    int responseChannels;
    Inputs inputs;
    // Twice the block length, so 256 means blocks of 128 frames.
    int size = 256;
};

class SplitShares : public ::testing::TestWithParam<SplitCase>
{
};

// Two stages with the same filter run side by side. Early plus newest share must equal both the
// whole stage's output and the exact sum, and the newest share is also checked alone, so an error
// that moves between the shares cannot cancel out.
TEST_P(SplitShares, AddUpToTheWholeBlockConvolution)
{
    const SplitCase c = GetParam();
    const int kSize = c.size;
    const int kBlock = kSize / 2;
    // Nonzero, and no multiple of the block lengths used here, so the segment's start inside the
    // response matters.
    constexpr int kOffset = 300;
    // 8 partitions of the small size, 3 of the large ones (whose spectra are half spectra with
    // a stereo response); as many blocks as the sums allow in reasonable time.
    const int kLength = kSize <= 256 ? 1000 : 5 * kBlock / 2;
    // More blocks than partitions in both cases, 30 against 8 and 7 against 3, so the oldest
    // partition gets input too. Seven blocks also cover the full Mixed cycle of five.
    const int kBlocks = kSize <= 256 ? 30 : 7;
    const std::vector<float> h0 = Noise(kOffset + kLength, 5u);
    const std::vector<float> h1 = Noise(kOffset + kLength, 6u);
    const float* response[2] = {h0.data(), h1.data()};
    ConvolutionStage whole;
    ConvolutionStage split;
    ASSERT_TRUE(
        whole.Prepare(response, c.responseChannels, kOffset + kLength, kOffset, kLength, kSize));
    ASSERT_TRUE(split.Prepare(response, c.responseChannels, kOffset + kLength, kOffset, kLength,
                              kSize, true));

    std::vector<float> x0 = Noise(kBlocks * kBlock, 7u);
    std::vector<float> x1 = Noise(kBlocks * kBlock, 8u);
    ShapeInputs(c.inputs, kBlocks, kBlock, x0, x1);

    std::vector<float> early0(kBlock);
    std::vector<float> early1(kBlock);
    std::vector<float> newest0(kBlock);
    std::vector<float> newest1(kBlock);
    std::vector<float> whole0(kBlock);
    std::vector<float> whole1(kBlock);
    // A response of one channel serves both inputs, so the reference for channel 1 then uses h0 as
    // well.
    const float* h[2] = {h0.data(), c.responseChannels == 2 ? h1.data() : h0.data()};
    double error = 0.0;
    double norm = 0.0;
    for (int b = 0; b < kBlocks; ++b)
    {
        const float* in0 = x0.data() + b * kBlock;
        const float* in1 = x1.data() + b * kBlock;
        whole.ProcessBlock(in0, in1, whole0.data(), whole1.data());
        // This call receives no input: what it returns for block b can come only from blocks
        // before b. It therefore runs ahead of ProcessNewest, which brings in block b itself.
        split.FinishEarly(early0.data(), early1.data(), kBlock);
        split.ProcessNewest(in0, in1, newest0.data(), newest1.data(), 0);
        for (int j = 0; j < kBlock; ++j)
        {
            const int n = b * kBlock + j;
            const double exact0 = Reference(x0, h[0], kOffset, kLength, n);
            const double exact1 = Reference(x1, h[1], kOffset, kLength, n);
            // Added in double, so the test puts no float rounding of its own on top of the two
            // shares.
            const double split0 = static_cast<double>(early0[j]) + newest0[j];
            const double split1 = static_cast<double>(early1[j]) + newest1[j];
            error += (split0 - exact0) * (split0 - exact0) + (split1 - exact1) * (split1 - exact1);
            norm += exact0 * exact0 + exact1 * exact1;
            ASSERT_NEAR(split0, whole0[j], 1e-4) << n;
            ASSERT_NEAR(split1, whole1[j], 1e-4) << n;
            // The newest share of output j uses only input 0 to j of its block.
            double direct0 = 0.0;
            double direct1 = 0.0;
            for (int m = 0; m <= j; ++m)
            {
                // For j = 2 this sums in0[0] * h[302], in0[1] * h[301] and in0[2] * h[300]. No
                // bound on the tap is needed, as j stays below the block length and the segment is
                // longer than a block.
                direct0 += static_cast<double>(in0[m]) * h[0][kOffset + j - m];
                direct1 += static_cast<double>(in1[m]) * h[1][kOffset + j - m];
            }
            ASSERT_NEAR(newest0[j], direct0, 1e-4) << n;
            ASSERT_NEAR(newest1[j], direct1, 1e-4) << n;
        }
    }
    // Relative error over the whole run rather than per block: in a silent stretch the exact
    // output can be zero, and a ratio taken there would mean nothing.
    EXPECT_LE(std::sqrt(error / norm), 1e-6);
}

// The large sizes run with both stereo and mono responses, since half spectra belong to the stereo
// ones.
const SplitCase kSplitCases[] = {{2, Inputs::Distinct},       {2, Inputs::Identical},
                                 {2, Inputs::Mixed},          {1, Inputs::Distinct},
                                 {1, Inputs::Mixed},          {2, Inputs::Mixed, 4096},
                                 {2, Inputs::Distinct, 8192}, {1, Inputs::Mixed, 4096}};

INSTANTIATE_TEST_SUITE_P(Cases, SplitShares, ::testing::ValuesIn(kSplitCases));

struct HalfCase
{
    int size;
    Inputs inputs;
};

class HalfSpectra : public ::testing::TestWithParam<HalfCase>
{
};

TEST_P(HalfSpectra, GiveTheBitsOfWholeSpectraInHalfTheDelayLine)
{
    // A stereo response's large stages keep each input block's spectrum at half length: the
    // output must be the whole spectra's, bit for bit, with blocks that pair and part.
    const HalfCase c = GetParam();
    const int block = c.size / 2;
    const int length = 6 * block + 77; // 7 partitions, the last one short
    // More than twice the 7 partitions, so spectra in the delay line are replaced repeatedly while
    // pairings change.
    const int blocks = 16;
    const std::vector<float> h0 = Noise(length, 11u);
    const std::vector<float> h1 = Noise(length, 12u);
    const float* response[2] = {h0.data(), h1.data()};
    const auto half = ConvolutionStage::BuildFilter(response, 2, length, 0, length, c.size);
    const auto whole =
        ConvolutionStage::BuildFilter(response, 2, length, 0, length, c.size, {}, false);
    ASSERT_TRUE(half && whole);
    // Without these two checks the test could compare two filters of the same form and pass
    // without proving anything.
    ASSERT_NE(half->half, nullptr) << "no half spectra at this size";
    ASSERT_EQ(whole->half, nullptr);
    ConvolutionStage halfStage;
    ConvolutionStage wholeStage;
    ASSERT_TRUE(halfStage.Prepare(half));
    ASSERT_TRUE(wholeStage.Prepare(whole));

    std::vector<float> x0 = Noise(blocks * block, 13u);
    std::vector<float> x1 = Noise(blocks * block, 14u);
    ShapeInputs(c.inputs, blocks, block, x0, x1);
    std::vector<float> halfOut(2 * static_cast<std::size_t>(block));
    std::vector<float> wholeOut(2 * static_cast<std::size_t>(block));
    // The second round feeds the same input after Clear, so a remnant left in just one of the
    // stages would show as a difference.
    for (int round = 0; round < 2; ++round)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const float* in0 = x0.data() + b * block;
            const float* in1 = x1.data() + b * block;
            // Both channels share one buffer, channel 1 starting at block, so a single memcmp
            // covers the two. Comparing bytes also tells 0.0f from -0.0f, which == would not.
            halfStage.ProcessBlock(in0, in1, halfOut.data(), halfOut.data() + block);
            wholeStage.ProcessBlock(in0, in1, wholeOut.data(), wholeOut.data() + block);
            ASSERT_EQ(std::memcmp(halfOut.data(), wholeOut.data(), sizeof(float) * halfOut.size()),
                      0)
                << "round " << round << ", block " << b;
        }
        // Cleared, the stage starts again from silence with the same bits.
        halfStage.Clear();
        wholeStage.Clear();
    }
}

const HalfCase kHalfCases[] = {{4096, Inputs::Distinct},
                               {4096, Inputs::Mixed},
                               {8192, Inputs::Identical},
                               {8192, Inputs::Mixed},
                               {16384, Inputs::Distinct}};

INSTANTIATE_TEST_SUITE_P(Cases, HalfSpectra, ::testing::ValuesIn(kHalfCases));

TEST(ComplexKernels, WideFormsGiveTheNarrowFormsBits)
{
    __builtin_cpu_init();
    // Running the AVX2 forms on a processor without them would stop the program with an illegal
    // instruction, so the test is skipped there.
    if (__builtin_cpu_supports("avx2") == 0)
    {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    constexpr int kComplex = 64;
    const std::vector<float> a = Noise(2 * kComplex, 1);
    const std::vector<float> b = Noise(2 * kComplex, 2);
    const std::vector<float> start = Noise(2 * kComplex, 3);
    alignas(32) float narrow[2 * kComplex];
    alignas(32) float wide[2 * kComplex];

    ComplexKernels::Multiply(a.data(), b.data(), narrow, kComplex);
    ComplexKernels::MultiplyAvx2(a.data(), b.data(), wide, kComplex);
    EXPECT_EQ(std::memcmp(narrow, wide, sizeof(narrow)), 0);

    // The adding forms read their output buffer, so both need the same starting values; the plain
    // products above can begin with uninitialised buffers.
    std::memcpy(narrow, start.data(), sizeof(narrow));
    std::memcpy(wide, start.data(), sizeof(wide));
    ComplexKernels::MultiplyAdd(a.data(), b.data(), narrow, kComplex);
    ComplexKernels::MultiplyAddAvx2(a.data(), b.data(), wide, kComplex);
    EXPECT_EQ(std::memcmp(narrow, wide, sizeof(narrow)), 0);

    ComplexKernels::MultiplyConjugate(a.data(), b.data(), narrow, kComplex);
    ComplexKernels::MultiplyConjugateAvx2(a.data(), b.data(), wide, kComplex);
    EXPECT_EQ(std::memcmp(narrow, wide, sizeof(narrow)), 0);

    std::memcpy(narrow, start.data(), sizeof(narrow));
    std::memcpy(wide, start.data(), sizeof(wide));
    ComplexKernels::MultiplyAddConjugate(a.data(), b.data(), narrow, kComplex);
    ComplexKernels::MultiplyAddConjugateAvx2(a.data(), b.data(), wide, kComplex);
    EXPECT_EQ(std::memcmp(narrow, wide, sizeof(narrow)), 0);
}

TEST(ComplexKernels, Avx512FormsGiveTheNarrowFormsBits)
{
    if (!HasAvx512())
    {
        GTEST_SKIP() << "no AVX-512 on this processor";
    }
    // 68 values: four registers of eight and a last four in AVX2.
    constexpr int kComplex = 68;
    const std::vector<float> a = Noise(2 * kComplex, 6);
    const std::vector<float> b = Noise(2 * kComplex, 7);
    const std::vector<float> start = Noise(2 * kComplex, 8);
    using Kernel = void (*)(const float*, const float*, float*, int) noexcept;

    // One table runs the four kernels through the same steps; the shared pointer type requires
    // their signatures to agree.
    const struct
    {
        Kernel narrow;
        Kernel wide;
    } kForms[] = {
        {ComplexKernels::Multiply, ComplexKernels::MultiplyAvx512},
        {ComplexKernels::MultiplyAdd, ComplexKernels::MultiplyAddAvx512},
        {ComplexKernels::MultiplyConjugate, ComplexKernels::MultiplyConjugateAvx512},
        {ComplexKernels::MultiplyAddConjugate, ComplexKernels::MultiplyAddConjugateAvx512}};

    for (const auto& form : kForms)
    {
        alignas(64) float narrow[2 * kComplex];
        alignas(64) float wide[2 * kComplex];
        // Refilled for each form, so that no result of the previous kernel enters the next
        // comparison.
        std::memcpy(narrow, start.data(), sizeof(narrow));
        std::memcpy(wide, start.data(), sizeof(wide));
        form.narrow(a.data(), b.data(), narrow, kComplex);
        form.wide(a.data(), b.data(), wide, kComplex);
        EXPECT_EQ(std::memcmp(narrow, wide, sizeof(narrow)), 0);
    }
}

TEST(ComplexKernels, ConjugateFormsMultiplyByTheConjugates)
{
    constexpr int kComplex = 16;
    const std::vector<float> a = Noise(2 * kComplex, 4);
    std::vector<float> b = Noise(2 * kComplex, 5);
    alignas(16) float direct[2 * kComplex];
    alignas(16) float conjugated[2 * kComplex];
    // Has to run before the loop below changes b in place.
    ComplexKernels::MultiplyConjugate(a.data(), b.data(), direct, kComplex);
    for (int i = 0; i < kComplex; ++i)
    {
        // Values are interleaved, real at 2i and imaginary at 2i + 1. For a = 1 + 2i and b = 3 +
        // 4i both ways give 11 + 2i. Negation is exact, so the results can be compared bit for
        // bit.
        b[2 * i + 1] = -b[2 * i + 1];
    }
    ComplexKernels::Multiply(a.data(), b.data(), conjugated, kComplex);
    EXPECT_EQ(std::memcmp(direct, conjugated, sizeof(direct)), 0);
}

} // namespace
} // namespace Kestavo::Processor
