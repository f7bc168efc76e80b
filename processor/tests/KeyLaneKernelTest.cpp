// The key lanes' vector forms against their scalar form, bit for bit, through every envelope and
// crescendo stage and its end, with and without the velocity low-passes, the Humana and the
// poly crescendo; and the biquad banks' lanes against the scalar biquads.

#include "KeyLaneKernel.h"

#include "Biquad.h"
#include "KeyEnvelope.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

constexpr int kLanes = 256; // a multiple of KeyLaneKernel::kLanePadding
constexpr int kSlots = 64;

std::uint64_t Bits(double x)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof(b));
    return b;
}

// Keys in every stage, at levels next to each stage's end, and the tones they read.
struct Keys
{
    static constexpr int kFields = 17;
    std::vector<double> mField[kFields];
    std::vector<double> mSawHighPassed = std::vector<double>(kSlots);
    std::vector<double> mSawOutput = std::vector<double>(kSlots);
    std::vector<double> mPulseOutput = std::vector<double>(kSlots);
    std::vector<int> mSlot[3];

    explicit Keys(std::uint32_t seed)
    {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (auto& f : mField)
        {
            f.resize(kLanes);
        }
        for (auto& s : mSlot)
        {
            s.resize(kLanes);
        }
        const double nearEnds[] = {0.0, 1e-9, 0.9999, 0.99999999, 1.0, 0.5};
        for (int i = 0; i < kLanes; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            mField[0][at] = static_cast<double>(i % 4); // envelope stage
            mField[1][at] = i % 3 == 0 ? nearEnds[i % 6] : unit(random);
            mField[2][at] = static_cast<double>((i / 4) % 3); // crescendo stage
            mField[3][at] = i % 5 == 0 ? nearEnds[(i / 5) % 6] : unit(random);
            mField[4][at] = unit(random); // velocity gain
            mField[5][at] = unit(random); // velocity
            mField[6][at] = 0.5 * unit(random);
            for (int f = 7; f < 13; ++f)
            {
                mField[f][at] = 2.0 * unit(random) - 1.0;
            }
            for (auto& s : mSlot)
            {
                s[at] = static_cast<int>(random() % kSlots);
            }
        }
        for (int s = 0; s < kSlots; ++s)
        {
            mSawHighPassed[static_cast<std::size_t>(s)] = 2.0 * unit(random) - 1.0;
            mSawOutput[static_cast<std::size_t>(s)] = 2.0 * unit(random) - 1.0;
            mPulseOutput[static_cast<std::size_t>(s)] = 2.0 * unit(random) - 1.0;
        }
    }

    KeyLaneKernel::Lanes Lanes()
    {
        auto f = [this](int i) { return mField[i].data(); };
        return {f(0),
                f(1),
                f(2),
                f(3),
                f(4),
                f(5),
                f(6),
                {f(7), f(8)},
                {f(9), f(10)},
                {f(11), f(12)},
                mSawHighPassed.data(),
                mSawOutput.data(),
                mPulseOutput.data(),
                mSlot[0].data(),
                mSlot[1].data(),
                mSlot[2].data(),
                f(13),
                f(14),
                f(15),
                f(16),
                kLanes};
    }
};

using Form = bool (*)(const KeyLaneKernel::Lanes&, const KeyLaneKernel::Settings&);

struct FormCase
{
    const char* mName;
    Form mForm;
};

void PrintTo(const FormCase& form, std::ostream* os)
{
    *os << form.mName;
}

const FormCase kForms[] = {{"sse2", &KeyLaneKernel::RunSse2},
                           {"avx2", &KeyLaneKernel::RunAvx2},
                           {"selected",
                            [](const KeyLaneKernel::Lanes& l, const KeyLaneKernel::Settings& s)
                            {
                                KeyLaneKernel::Run(l, s);
                                return true;
                            }}};

class KeyLaneKernelForms : public ::testing::TestWithParam<FormCase>
{
};

} // namespace

TEST_P(KeyLaneKernelForms, EqualsTheScalarFormBitForBit)
{
    const FormCase form = GetParam();
    for (int flags = 0; flags < 8; ++flags)
    {
        const KeyLaneKernel::Settings settings{
            0.0016, 0.00031, 0.0063,           2.3e-5,           0.37,
            0.6,    0.0063,  (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
        Keys scalar(17);
        Keys wide(17);
        // Enough steps for the fast ramps to reach their ends and the stages to move on.
        for (int step = 0; step < 400; ++step)
        {
            KeyLaneKernel::RunScalar(scalar.Lanes(), settings);
            if (!form.mForm(wide.Lanes(), settings))
            {
                GTEST_SKIP() << form.mName << " is not supported by this processor";
            }
            for (int f = 0; f < Keys::kFields; ++f)
            {
                for (int i = 0; i < kLanes; ++i)
                {
                    const auto at = static_cast<std::size_t>(i);
                    ASSERT_EQ(Bits(scalar.mField[f][at]), Bits(wide.mField[f][at]))
                        << form.mName << " flags " << flags << " step " << step << " field " << f
                        << " lane " << i;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, KeyLaneKernelForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& form)
                         { return std::string(form.param.mName); });

TEST(KeyLaneKernelTest, StagesEndAsTheEnvelopeAndCrescendoDo)
{
    // One key in each envelope stage; the scalar envelope and swell steps are the reference.
    Keys keys(3);
    const KeyLaneKernel::Settings settings{0.25, 0.25, 0.25, 0.25,  0.5,
                                           0.0,  1.0,  true, false, false};
    for (int step = 0; step < 64; ++step)
    {
        std::vector<KeyEnvelope> envelopes(kLanes);
        for (int i = 0; i < kLanes; ++i)
        {
            envelopes[static_cast<std::size_t>(i)].mStage = static_cast<EnvelopeStage>(
                static_cast<int>(keys.mField[0][static_cast<std::size_t>(i)]));
            envelopes[static_cast<std::size_t>(i)].mLevel =
                keys.mField[1][static_cast<std::size_t>(i)];
            envelopes[static_cast<std::size_t>(i)].Step(settings.mAttack, settings.mRelease);
        }
        KeyLaneKernel::Run(keys.Lanes(), settings);
        for (int i = 0; i < kLanes; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(keys.mField[0][at],
                      static_cast<double>(static_cast<int>(envelopes[at].mStage)))
                << "step " << step << " lane " << i;
            ASSERT_EQ(Bits(keys.mField[1][at]), Bits(envelopes[at].mLevel))
                << "step " << step << " lane " << i;
        }
    }
}

TEST(KeyLaneKernelTest, SelectsAKnownForm)
{
    const std::string form = KeyLaneKernel::SelectedForm();
    EXPECT_TRUE(form == "avx2" || form == "sse2") << form;
}

TEST(BiquadLanesTest, EachLaneGivesItsScalarBiquadsBits)
{
    Biquad scalar[4];
    scalar[0].SetHighPass(180.0, 0.404, 48000.0);
    scalar[1].SetLowPass(2700.0, 0.326, 48000.0);
    scalar[2].SetHighPass(60.0, 1.0, 44100.0);
    scalar[3].SetLowPass(4500.0, 2.871, 96000.0);
    BiquadLanes lanes;
    for (int i = 0; i < 4; ++i)
    {
        lanes.SetLane(i, scalar[i]);
    }
    lanes.Clear();
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int n = 0; n < 4096; ++n)
    {
        const BiquadLanes::Double4 x = {unit(random), unit(random), unit(random), unit(random)};
        BiquadLanes::Double4 y;
        lanes.Process(x, y);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(Bits(y[i]), Bits(scalar[i].Process(x[i]))) << "sample " << n << " lane " << i;
        }
    }
}
