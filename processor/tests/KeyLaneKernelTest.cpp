// The key lanes' vector forms against their scalar form, bit for bit, over stretches of every
// length through every envelope and crescendo stage and its end, with and without the velocity
// low-passes, the Humana and the poly crescendo; a stretch against its samples one by one; and
// the biquad banks' lanes against the scalar biquads.

#include "KeyLaneKernel.h"

#include "Biquad.h"
#include "KeyEnvelope.h"
#include "SignalAnalysis.h"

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

// The most a call takes but two: the kernel pads to a multiple of KeyLaneKernel::kLanePadding.
constexpr int kKeyLanes = KeyLaneKernel::kMaxCount - 2;
// The patterns of stages and slots repeat in groups of the widest form's lanes.
constexpr int kGroup = 4;
constexpr int kPadded = KeyLaneKernel::PaddedCount(kKeyLanes);
constexpr int kSlots = kPadded; // the rows' length: any lane may read its own slot
constexpr int kLaneFrames = 32;

// Where the kernel writes output o of lane i at sample n.
std::size_t OutputAt(int o, int i, int n)
{
    return static_cast<std::size_t>((o * KeyLaneKernel::kRowLanes + i) * KeyLaneKernel::kMaxFrames +
                                    n);
}

using Testing::Bits;

// Keys in every stage, at levels next to each stage's end, and the tones they read: a stretch
// of rows of slots.
struct Keys
{
    static constexpr int kFields = 13;
    std::vector<double> mField[kFields];
    std::vector<double> mSawHighPassed = std::vector<double>(kSlots * kLaneFrames);
    std::vector<double> mSawOutput = std::vector<double>(kSlots * kLaneFrames);
    std::vector<double> mPulseOutput = std::vector<double>(kSlots * kLaneFrames);
    std::vector<int> mSlot[3];
    std::vector<double> mOutput = std::vector<double>(
        KeyLaneKernel::kMaxFrames * KeyLaneKernel::kOutputCount * KeyLaneKernel::kRowLanes);

    explicit Keys(std::uint32_t seed)
    {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (auto& f : mField)
        {
            f.resize(kPadded);
        }
        for (auto& s : mSlot)
        {
            s.resize(kPadded);
        }
        const double nearEnds[] = {0.0, 1e-9, 0.9999, 0.99999999, 1.0, 0.5};
        for (int i = 0; i < kPadded; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            // Envelope stages: all four side by side, then vectors of held and idle keys only
            // (which take the kernel's short form) beside vectors with one attack among them.
            int stage = i % 4;
            if (i >= 32)
            {
                stage = (i / kGroup) % 2 == 0 ? (i % 3 == 0 ? 0 : 2) : (i % kGroup == 1 ? 1 : 2);
            }
            mField[0][at] = static_cast<double>(stage);
            mField[1][at] = i % 3 == 0 ? nearEnds[i % 6] : unit(random);
            // Crescendo stages: alike in each vector, then mixed.
            mField[2][at] = static_cast<double>(i < 80 ? (i / kGroup) % 3 : i % 3);
            mField[3][at] = i % 5 == 0 ? nearEnds[(i / 5) % 6] : unit(random);
            mField[4][at] = unit(random); // velocity gain
            mField[5][at] = unit(random); // velocity
            if (i >= 48 && i < 112)
            {
                // At the gain's target (the tests' depth 0.6), where its step gives back its
                // bits: the kernel's form with the gains held.
                mField[4][at] = 1.0 - 0.6 * (1.0 - mField[5][at]);
            }
            mField[6][at] = 0.5 * unit(random);
            for (int f = 7; f < 13; ++f)
            {
                mField[f][at] = 2.0 * unit(random) - 1.0;
            }
            // The Humana's low-passes at rest in every fourth vector (without the Humana they stay
            // there), one lane among them at -0.
            if ((i / kGroup) % 4 == 3)
            {
                mField[9][at] = i % 32 == 13 ? -0.0 : 0.0;
                mField[10][at] = 0.0;
            }
            // Slots of the 8', 4' and pulse: vectors reading their own 8' and pulse slots (the
            // kernel's short form), their own 8' only, and none.
            for (auto& s : mSlot)
            {
                s[at] = static_cast<int>(random() % kSlots);
            }
            if ((i / kGroup) % 3 != 2)
            {
                mSlot[0][at] = i;
            }
            if ((i / kGroup) % 3 == 0)
            {
                mSlot[2][at] = i;
            }
        }
        for (std::size_t s = 0; s < mSawOutput.size(); ++s)
        {
            mSawHighPassed[s] = 2.0 * unit(random) - 1.0;
            mSawOutput[s] = 2.0 * unit(random) - 1.0;
            mPulseOutput[s] = 2.0 * unit(random) - 1.0;
        }
    }

    // frames samples of the first count keys from row `row` on (stride 0: that row every
    // sample).
    KeyLaneKernel::Stretch Stretch(int frames, int row, int stride, int count = kKeyLanes)
    {
        auto f = [this](int i) { return mField[i].data(); };
        const std::size_t from = static_cast<std::size_t>(row * kSlots);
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
                mSawHighPassed.data() + from,
                mSawOutput.data() + from,
                stride,
                mPulseOutput.data() + from,
                stride,
                mSlot[0].data(),
                mSlot[1].data(),
                mSlot[2].data(),
                frames,
                mOutput.data(),
                count};
    }
};

using KeyLaneForm = bool (*)(const KeyLaneKernel::Stretch&, const KeyLaneKernel::Settings&);

struct KeyLaneFormCase
{
    const char* mName;
    KeyLaneForm mForm;
};

void PrintTo(const KeyLaneFormCase& form, std::ostream* os)
{
    *os << form.mName;
}

const KeyLaneFormCase kKeyLaneForms[] = {
    {"sse2", &KeyLaneKernel::RunStretchSse2},
    {"avx2", &KeyLaneKernel::RunStretchAvx2},
    {"selected", [](const KeyLaneKernel::Stretch& l, const KeyLaneKernel::Settings& s)
     {
         KeyLaneKernel::RunStretch(l, s);
         return true;
     }}};

class KeyLaneKernelForms : public ::testing::TestWithParam<KeyLaneFormCase>
{
};

} // namespace

TEST_P(KeyLaneKernelForms, EqualsTheScalarFormBitForBit)
{
    const KeyLaneFormCase form = GetParam();
    // Key counts that fill their groups of lanes and that leave padding lanes, below a group
    // too.
    const int counts[] = {kKeyLanes, kKeyLanes - 3, 12, 10, 5, 3, 2};
    for (int run = 0; run < 7 * 8; ++run)
    {
        const int count = counts[run / 8];
        const int flags = run % 8;
        const KeyLaneKernel::Settings settings{
            0.0016, 0.00031, 0.0063,           2.3e-5,           0.37,
            0.6,    0.0063,  (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
        Keys scalar(17);
        Keys wide(17);
        // Enough samples for the fast ramps to reach their ends and the stages to move on, in
        // stretches of every length, some reading one row throughout.
        for (int round = 0; round < 40; ++round)
        {
            const int frames = 1 + round * 13 % kLaneFrames;
            const int stride = round % 5 == 0 ? 0 : kSlots;
            KeyLaneKernel::RunStretchScalar(scalar.Stretch(frames, 0, stride, count), settings);
            if (!form.mForm(wide.Stretch(frames, 0, stride, count), settings))
            {
                GTEST_SKIP() << form.mName << " is not supported by this processor";
            }
            for (int f = 0; f < Keys::kFields; ++f)
            {
                for (int i = 0; i < count; ++i)
                {
                    const auto at = static_cast<std::size_t>(i);
                    ASSERT_EQ(Bits(scalar.mField[f][at]), Bits(wide.mField[f][at]))
                        << form.mName << " count " << count << " flags " << flags << " round "
                        << round << " field " << f << " lane " << i;
                }
            }
            for (int n = 0; n < frames; ++n)
            {
                for (int o = 0; o < KeyLaneKernel::kOutputCount; ++o)
                {
                    if (o == KeyLaneKernel::kBrass8 && !settings.mPolyMode)
                    {
                        continue; // not written: it is kStrings8's
                    }
                    if (o == KeyLaneKernel::kHumanaOut && !settings.mHumanaOn && !settings.mLowPass)
                    {
                        continue; // +0, and so not always written
                    }
                    for (int i = 0; i < count; ++i)
                    {
                        const auto at = OutputAt(o, i, n);
                        ASSERT_EQ(Bits(scalar.mOutput[at]), Bits(wide.mOutput[at]))
                            << form.mName << " count " << count << " flags " << flags << " round "
                            << round << " sample " << n << " output " << o << " lane " << i;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, KeyLaneKernelForms, ::testing::ValuesIn(kKeyLaneForms),
                         [](const ::testing::TestParamInfo<KeyLaneFormCase>& form)
                         { return std::string(form.param.mName); });

TEST(KeyLaneKernelTest, AStretchGivesTheBitsOfItsSamplesOneByOne)
{
    // The same samples as one stretch and as stretches of one sample each.
    const KeyLaneKernel::Settings settings{0.0016, 0.00031, 0.0063, 2.3e-5, 0.37,
                                           0.6,    0.0063,  true,   true,   true};
    Keys whole(9);
    Keys single(9);
    KeyLaneKernel::RunStretch(whole.Stretch(kLaneFrames, 0, kSlots), settings);
    for (int n = 0; n < kLaneFrames; ++n)
    {
        KeyLaneKernel::RunStretch(single.Stretch(1, n, kSlots), settings);
        for (int o = 0; o < KeyLaneKernel::kOutputCount; ++o)
        {
            for (int i = 0; i < kKeyLanes; ++i)
            {
                ASSERT_EQ(Bits(whole.mOutput[OutputAt(o, i, n)]),
                          Bits(single.mOutput[OutputAt(o, i, 0)]))
                    << "sample " << n << " output " << o << " lane " << i;
            }
        }
    }
    for (int f = 0; f < Keys::kFields; ++f)
    {
        for (int i = 0; i < kKeyLanes; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(Bits(whole.mField[f][at]), Bits(single.mField[f][at]))
                << "field " << f << " lane " << i;
        }
    }
}

TEST(KeyLaneKernelTest, StagesEndAsTheEnvelopeAndCrescendoDo)
{
    // One key in each envelope stage; the scalar envelope and swell steps are the reference.
    // A key adds nothing from the sample in which its envelope ends.
    Keys keys(3);
    const KeyLaneKernel::Settings settings{0.25, 0.25, 0.25, 0.25,  0.5,
                                           0.0,  1.0,  true, false, false};
    std::vector<KeyEnvelope> envelopes(kKeyLanes);
    for (int i = 0; i < kKeyLanes; ++i)
    {
        envelopes[static_cast<std::size_t>(i)].mStage = static_cast<EnvelopeStage>(
            static_cast<int>(keys.mField[0][static_cast<std::size_t>(i)]));
        envelopes[static_cast<std::size_t>(i)].mLevel = keys.mField[1][static_cast<std::size_t>(i)];
    }
    for (int round = 0; round < 8; ++round)
    {
        const int frames = 1 + round * 5 % 9;
        KeyLaneKernel::RunStretch(keys.Stretch(frames, 0, kSlots), settings);
        for (int n = 0; n < frames; ++n)
        {
            for (int i = 0; i < kKeyLanes; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                envelopes[at].Step(settings.mAttack, settings.mRelease);
                const double strings8 = keys.mOutput[OutputAt(KeyLaneKernel::kStrings8, i, n)];
                if (!envelopes[at].IsSounding())
                {
                    ASSERT_EQ(Bits(strings8), Bits(0.0)) << "round " << round << " lane " << i;
                }
            }
        }
        for (int i = 0; i < kKeyLanes; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(keys.mField[0][at],
                      static_cast<double>(static_cast<int>(envelopes[at].mStage)))
                << "round " << round << " lane " << i;
            ASSERT_EQ(Bits(keys.mField[1][at]), Bits(envelopes[at].mLevel))
                << "round " << round << " lane " << i;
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
        const Double4 x = {unit(random), unit(random), unit(random), unit(random)};
        Double4 y;
        lanes.Process(x, y);
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(Bits(y[i]), Bits(scalar[i].Process(x[i]))) << "sample " << n << " lane " << i;
        }
    }
}
