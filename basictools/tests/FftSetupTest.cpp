/*
 * Checks the scaling, bin layout and size handling of FftSetup, and the digits written by
 * AppendDecimal. The transform must be given a size by SetSize before it does anything.
 */
#include "AppendDecimal.h"
#include "FftSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using Kestavo::FftSetup;

// A cosine with a whole number of periods in the block has all its energy in one bin. With
// amplitude 1 and an unscaled transform that bin has the magnitude 1024 / 2 = 512.
TEST(FftSetupTest, CosinePeaksAtItsBin)
{
    FftSetup fft;
    ASSERT_TRUE(fft.SetSize(1024));
    EXPECT_EQ(fft.GetOrder(), 10);
    for (const int bin : {1, 37, 200, 511})
    {
        std::vector<float> input(1024);
        for (size_t i = 0; i < input.size(); ++i)
        {
            input[i] = static_cast<float>(
                std::cos(2.0 * std::numbers::pi * bin * static_cast<double>(i) / 1024.0));
        }
        // Real input of 1024 samples gives bins 0 to 512, which is 513 pairs of real and imaginary
        // part, or 1026 floats.
        std::vector<float> output(1024 + 2);
        fft.Forward(input.data(), output.data());
        int peak = -1;
        double peakMagnitude = 0.0;
        for (int k = 0; k <= 512; ++k)
        {
            const double magnitude = std::hypot(output[2 * k], output[2 * k + 1]);
            if (magnitude > peakMagnitude)
            {
                peakMagnitude = magnitude;
                peak = k;
            }
        }
        EXPECT_EQ(peak, bin);
        EXPECT_NEAR(peakMagnitude, 512.0, 0.01) << "unscaled forward transform";
    }
}

TEST(FftSetupTest, InverseIsDividedBySize)
{
    FftSetup fft;
    ASSERT_TRUE(fft.SetSize(64));
    std::vector<float> input(64);
    for (size_t i = 0; i < input.size(); ++i)
    {
        // The offset puts energy in bin 0 too, so the round trip also covers the constant part.
        input[i] = std::sin(0.3f * static_cast<float>(i)) + 0.25f;
    }
    std::vector<float> spectrum(66);
    std::vector<float> back(64);
    fft.Forward(input.data(), spectrum.data());
    fft.Inverse(spectrum.data(), back.data());
    for (size_t i = 0; i < input.size(); ++i)
    {
        EXPECT_NEAR(back[i], input[i], 1e-5f);
    }
}

TEST(FftSetupTest, SizeChanges)
{
    FftSetup fft;
    EXPECT_EQ(fft.GetSize(), 0u);
    ASSERT_TRUE(fft.SetSize(1024));
    // The address serves as identity: if it is unchanged, asking for the same size did not rebuild
    // anything.
    const float* buffer = fft.GetWorkBuffer();
    ASSERT_TRUE(fft.SetSize(1024));
    EXPECT_EQ(fft.GetWorkBuffer(), buffer) << "the same size keeps the same set-up";
    ASSERT_TRUE(fft.SetSize(2048));
    EXPECT_EQ(fft.GetOrder(), 11);
    EXPECT_EQ(fft.GetSize(), 2048u);

    // Sizes must be powers of two within a limit: 2 to the power of 40 is one, yet too big. A
    // refused size also drops the set-up made before, leaving size 0 and no buffer.
    for (const uint64_t refused : {uint64_t{0}, uint64_t{1000}, uint64_t{3}, uint64_t{1} << 40})
    {
        EXPECT_FALSE(fft.SetSize(refused)) << refused;
        EXPECT_EQ(fft.GetSize(), 0u);
        EXPECT_EQ(fft.GetWorkBuffer(), nullptr);
    }
    std::vector<float> data(4, 1.0f);
    fft.Forward(data.data(), data.data());
    EXPECT_EQ(data[0], 1.0f) << "an empty set-up transforms nothing";
}

TEST(AppendDecimalTest, SmallAndLargeValues)
{
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {9, "9"}, {10, "10"}, {99, "99"}, {100, "100"}, {255, "255"}, {256, "256"},
        {1000000, "1000000"}, {std::numeric_limits<uint64_t>::max(), "18446744073709551615"}};
    for (const auto& [value, text] : cases)
    {
        std::string out = "x=";
        EXPECT_EQ(Kestavo::AppendDecimal(out, value), std::string("x=") + text);
    }
    // Two appends in a row give 4294967295 followed by 7, so the text is extended and not
    // replaced.
    std::string out;
    Kestavo::AppendDecimal(out, std::numeric_limits<uint32_t>::max());
    Kestavo::AppendDecimal(out, uint32_t{7});
    EXPECT_EQ(out, "42949672957");
}
