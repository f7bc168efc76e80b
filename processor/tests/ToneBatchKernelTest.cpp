// The batch tone kernel against its scalar form, bit for bit: every phase region of the step
// correction, the fade near Nyquist and beyond it, and pulses of many duties.

#include "tone/ToneBatchKernel.h"

#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

constexpr int kToneBatchLanes = 1024; // a multiple of ToneBatchKernel::kLanePadding

// Counts of whole groups of eight lanes, of groups of eight and a last one of four, and (for
// Render, whose count need not be padded) one whose last group of four has padding lanes.
constexpr int kCounts[] = {kToneBatchLanes, kToneBatchLanes - 4, kToneBatchLanes - 3};
// The stretch's high-pass takes four groups of lanes at a time: counts that leave none, three,
// two and one group after them, and the bass's two lanes (one group, half of it padding).
constexpr int kStretchCounts[] = {kToneBatchLanes, kToneBatchLanes - 4, 40, 4, 2};

using Testing::Bits;

// Phases and increments that reach every branch: the rising step (a < h), the falling step
// (a + h > 1), the plain ramp, the wrap of phase + increment past 1, the fade between 1/3 and 1/2
// and silence above 1/2.
struct Batch
{
    std::vector<double> mPhase = std::vector<double>(kToneBatchLanes);
    std::vector<double> mIncrement = std::vector<double>(kToneBatchLanes);
    std::vector<double> mInverseHalfStep = std::vector<double>(kToneBatchLanes);
    std::vector<double> mHistory[4];
    std::vector<double> mOutput = std::vector<double>(kToneBatchLanes);

    explicit Batch(std::uint32_t seed)
    {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double increments[] = {1e-6, 1e-3, 0.01, 0.1, 0.3, 1.0 / 3.0,
                                     0.34, 0.4,  0.49, 0.5, 0.7, 1.2};
        for (int i = 0; i < kToneBatchLanes; ++i)
        {
            const double increment = i % 3 == 0 ? increments[i % 12] : 0.5 * unit(random);
            double phase = unit(random);
            switch (i % 5)
            {
                case 0:
                    // Wraps within the sample.
                    phase = std::nextafter(1.0, 0.0) - std::min(increment, 0.999) * unit(random);
                    break;
                case 1:
                    phase = std::nextafter(1.0, 0.0);
                    break;
                case 2:
                    phase = 0.0;
                    break;
                default:
                    break;
            }
            mPhase[static_cast<std::size_t>(i)] = phase;
            mIncrement[static_cast<std::size_t>(i)] = increment;
            mInverseHalfStep[static_cast<std::size_t>(i)] = 2.0 / increment;
        }
        for (auto& h : mHistory)
        {
            h.resize(kToneBatchLanes);
            for (double& x : h)
            {
                x = 2.0 * unit(random) - 1.0;
            }
        }
    }

    ToneBatchKernel::Lanes Lanes(int count = kToneBatchLanes)
    {
        return {mPhase.data(),      mIncrement.data(),  mInverseHalfStep.data(),
                mHistory[0].data(), mHistory[1].data(), mHistory[2].data(),
                mHistory[3].data(), mOutput.data(),     count};
    }

    // The next sample's phases, as the banks would advance them.
    void Advance()
    {
        for (int i = 0; i < kToneBatchLanes; ++i)
        {
            double& p = mPhase[static_cast<std::size_t>(i)];
            p += mIncrement[static_cast<std::size_t>(i)];
            p -= std::floor(p);
        }
    }
};

// Lanes 0..count-1; the wider forms also compute the padding lanes up to a multiple of four.
void ExpectSameBits(const Batch& a, const Batch& b, int count, const char* form, double duty,
                    int step)
{
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        ASSERT_EQ(Bits(a.mOutput[at]), Bits(b.mOutput[at]))
            << form << " count " << count << " duty " << duty << " step " << step << " lane " << i
            << " phase " << a.mPhase[at] << " increment " << a.mIncrement[at];
        for (int k = 0; k < 4; ++k)
        {
            ASSERT_EQ(Bits(a.mHistory[k][at]), Bits(b.mHistory[k][at]))
                << form << " history " << k << " lane " << i;
        }
    }
}

using ToneBatchForm = bool (*)(const ToneBatchKernel::Lanes&, double);

struct ToneBatchFormCase
{
    const char* mName;
    ToneBatchForm mForm;
};

void PrintTo(const ToneBatchFormCase& form, std::ostream* os)
{
    *os << form.mName;
}

const ToneBatchFormCase kToneBatchForms[] = {{"sse2", &ToneBatchKernel::RenderSse2},
                                             {"avx2", &ToneBatchKernel::RenderAvx2},
                                             {"avx512", &ToneBatchKernel::RenderAvx512},
                                             {"selected",
                                              [](const ToneBatchKernel::Lanes& l, double duty)
                                              {
                                                  ToneBatchKernel::Render(l, duty);
                                                  return true;
                                              }}};

class ToneBatchKernelForms : public ::testing::TestWithParam<ToneBatchFormCase>
{
};

} // namespace

TEST_P(ToneBatchKernelForms, EqualsTheScalarFormBitForBit)
{
    const ToneBatchFormCase form = GetParam();
    for (int count : kCounts)
    {
        for (double duty : {-1.0, 0.05, 0.25, 0.5, 0.731, 0.95})
        {
            Batch scalar(42);
            Batch wide(42);
            for (int step = 0; step < 64; ++step)
            {
                ToneBatchKernel::RenderScalar(scalar.Lanes(count), duty);
                if (!form.mForm(wide.Lanes(count), duty))
                {
                    GTEST_SKIP() << form.mName << " is not supported by this processor";
                }
                ExpectSameBits(scalar, wide, count, form.mName, duty, step);
                scalar.Advance();
                wide.Advance();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, ToneBatchKernelForms, ::testing::ValuesIn(kToneBatchForms),
                         [](const ::testing::TestParamInfo<ToneBatchFormCase>& form)
                         { return std::string(form.param.mName); });

namespace
{

// A stretch of up to 32 samples over every class and octave scale, with pitch factors that take
// some lanes past half the rate, rendered by one form into its own copy of the states. With
// nearEdges the master phases lie within two increments of the ramp's edge, on either side, so that
// the lowest octaves' sub-sample phases fall at and around the half increment from it.
struct StretchBatch
{
    static constexpr int kFrames = 32;
    std::vector<double> mMaster = std::vector<double>(kFrames * 12);
    std::vector<double> mFactor = std::vector<double>(kFrames);
    std::vector<double> mInverseFactor = std::vector<double>(kFrames);
    std::vector<double> mDuty = std::vector<double>(kFrames);
    std::vector<int> mClass = std::vector<int>(kToneBatchLanes);
    std::vector<double> mScale = std::vector<double>(kToneBatchLanes);
    std::vector<double> mStep = std::vector<double>(kToneBatchLanes);
    std::vector<double> mInverseStep = std::vector<double>(kToneBatchLanes);
    std::vector<double> mHistory[4];
    std::vector<double> mState = std::vector<double>(kToneBatchLanes);
    std::vector<double> mCoefficient = std::vector<double>(kToneBatchLanes);
    std::vector<double> mOutput = std::vector<double>(kFrames * kToneBatchLanes);
    std::vector<double> mHighPassed = std::vector<double>(kFrames * kToneBatchLanes);

    StretchBatch(std::uint32_t seed, double factorScale, bool nearEdges = false)
    {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int n = 0; n < kFrames; ++n)
        {
            for (int c = 0; c < 12; ++c)
            {
                mMaster[static_cast<std::size_t>(n * 12 + c)] =
                    c == 0 ? std::nextafter(1.0, 0.0) : unit(random);
            }
            mFactor[static_cast<std::size_t>(n)] = factorScale * (0.9 + 0.2 * unit(random));
            mInverseFactor[static_cast<std::size_t>(n)] =
                1.0 / mFactor[static_cast<std::size_t>(n)];
            mDuty[static_cast<std::size_t>(n)] = 0.05 + 0.9 * unit(random);
            for (int c = 1; c < 12 && nearEdges; ++c)
            {
                // The increment of class c at scale 1 in this frame, and an offset of 0 to 2 of
                // them from the edge, give or take half a percent.
                const double increment =
                    mFactor[static_cast<std::size_t>(n)] * 5.0 / 48000.0 * (1.0 + c / 12.0);
                const double offset =
                    std::abs(increment * (0.5 * (n % 5) + 0.01 * (unit(random) - 0.5)));
                mMaster[static_cast<std::size_t>(n * 12 + c)] = n % 2 == 0 ? 1.0 - offset : offset;
            }
        }
        for (int i = 0; i < kToneBatchLanes; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            mClass[at] = i % 12;
            mScale[at] = std::ldexp(1.0, i % 13);
            const double master = 5.0 / 48000.0 * (1.0 + (i % 12) / 12.0);
            mStep[at] = mScale[at] * master;
            mInverseStep[at] = 2.0 / mStep[at];
            mState[at] = unit(random) - 0.5;
            mCoefficient[at] = 0.001 * unit(random);
        }
        for (auto& h : mHistory)
        {
            h.resize(kToneBatchLanes);
            for (double& x : h)
            {
                x = 2.0 * unit(random) - 1.0;
            }
        }
    }

    ToneBatchKernel::Stretch Stretch(bool pulse, bool highPass, int frames,
                                     int count = kToneBatchLanes)
    {
        return {mMaster.data(),
                mFactor.data(),
                mInverseFactor.data(),
                pulse ? mDuty.data() : nullptr,
                frames,
                mClass.data(),
                mScale.data(),
                mStep.data(),
                mInverseStep.data(),
                mHistory[0].data(),
                mHistory[1].data(),
                mHistory[2].data(),
                mHistory[3].data(),
                mState.data(),
                mCoefficient.data(),
                mOutput.data(),
                highPass ? mHighPassed.data() : nullptr,
                kToneBatchLanes,
                count};
    }
};

using StretchForm = bool (*)(const ToneBatchKernel::Stretch&);

struct StretchFormCase
{
    const char* mName;
    StretchForm mForm;
};

void PrintTo(const StretchFormCase& form, std::ostream* os)
{
    *os << form.mName;
}

const StretchFormCase kStretchForms[] = {{"sse2", &ToneBatchKernel::RenderStretchSse2},
                                         {"avx2", &ToneBatchKernel::RenderStretchAvx2},
                                         {"avx512", &ToneBatchKernel::RenderStretchAvx512},
                                         {"selected", [](const ToneBatchKernel::Stretch& t)
                                          {
                                              ToneBatchKernel::RenderStretch(t);
                                              return true;
                                          }}};

class ToneBatchKernelStretchForms : public ::testing::TestWithParam<StretchFormCase>
{
};

} // namespace

TEST_P(ToneBatchKernelStretchForms, EqualsTheScalarStretchBitForBit)
{
    const StretchFormCase form = GetParam();
    // Low pitch factors keep every lane below half the rate's increment bound; high ones take
    // the upper octaves past it.
    for (double factorScale : {0.25, 1.0, 4.0})
    {
        for (int batch = 0; batch < 4 * static_cast<int>(std::size(kStretchCounts)); ++batch)
        {
            const bool pulse = (batch & 1) != 0;
            const bool highPass = (batch & 2) != 0;
            const int count = kStretchCounts[batch >> 2];
            // Odd counts end on a single frame after the pairs; one frame is that frame alone.
            for (const auto& [nearEdges, frames] : {std::pair{false, 32}, std::pair{true, 32},
                                                    std::pair{true, 31}, std::pair{false, 1}})
            {
                StretchBatch scalar(11, factorScale, nearEdges);
                StretchBatch wide(11, factorScale, nearEdges);
                ToneBatchKernel::RenderStretchScalar(
                    scalar.Stretch(pulse, highPass, frames, count));
                if (!form.mForm(wide.Stretch(pulse, highPass, frames, count)))
                {
                    GTEST_SKIP() << form.mName << " is not supported by this processor";
                }
                for (std::size_t at = 0; at < scalar.mOutput.size(); ++at)
                {
                    if (static_cast<int>(at % kToneBatchLanes) >= count)
                    {
                        continue; // a padding lane: what a form leaves there is its own
                    }
                    ASSERT_EQ(Bits(scalar.mOutput[at]), Bits(wide.mOutput[at]))
                        << form.mName << " factor " << factorScale << " pulse " << pulse
                        << " count " << count << " near edges " << nearEdges << " frames " << frames
                        << " frame " << at / kToneBatchLanes << " lane " << at % kToneBatchLanes;
                    if (highPass)
                    {
                        ASSERT_EQ(Bits(scalar.mHighPassed[at]), Bits(wide.mHighPassed[at]));
                    }
                }
                const auto lanes = [count](const std::vector<double>& values)
                { return std::vector<double>(values.begin(), values.begin() + count); };
                for (int k = 0; k < 4; ++k)
                {
                    EXPECT_EQ(lanes(scalar.mHistory[k]), lanes(wide.mHistory[k]))
                        << form.mName << " count " << count;
                }
                EXPECT_EQ(lanes(scalar.mState), lanes(wide.mState))
                    << form.mName << " count " << count;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, ToneBatchKernelStretchForms, ::testing::ValuesIn(kStretchForms),
                         [](const ::testing::TestParamInfo<StretchFormCase>& form)
                         { return std::string(form.param.mName); });

TEST(ToneBatchKernelTest, IsSilentAtAndAboveHalfTheSampleRate)
{
    Batch batch(7);
    for (int i = 0; i < kToneBatchLanes; ++i)
    {
        batch.mIncrement[static_cast<std::size_t>(i)] = 0.5 + 0.001 * i;
        batch.mInverseHalfStep[static_cast<std::size_t>(i)] = 2.0 / (0.5 + 0.001 * i);
    }
    ToneBatchKernel::Render(batch.Lanes(), -1.0);
    for (double y : batch.mOutput)
    {
        ASSERT_EQ(y, 0.0);
    }
}

TEST(ToneBatchKernelTest, SelectsAKnownForm)
{
    const std::string form = ToneBatchKernel::SelectedForm();
    EXPECT_TRUE(form == "avx512" || form == "avx2" || form == "sse2") << form;
}
