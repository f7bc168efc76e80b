// Limits shared by every effect unit: bounded output at maximum feedback, rings never left at
// high sample rates, and a dry signal when the lines could not be allocated. (That processing
// never allocates is proven on the whole engine, effects included, by RealTimeSafetyTest.)

#include "SignalTools.h"
#include "effects/AnalogDelay.h"
#include "effects/Chorus.h"
#include "effects/DigitalDelay.h"
#include "effects/Ensemble.h"
#include "effects/Phaser.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

// One effect unit at its most extreme settings, behind a common face.
class Unit
{
public:
    virtual ~Unit() = default;
    virtual void Prepare(double sampleRate) = 0;
    virtual void Process(float* left, float* right, int frames, double sampleRate) = 0;
    // Largest output magnitude the unit may produce for inputs within +-inputPeak.
    virtual double Bound(double inputPeak) const = 0;
};

class EnsembleUnit : public Unit
{
public:
    void Prepare(double sampleRate) override
    {
        ASSERT_TRUE(mEnsemble.SetUp(sampleRate));
        mEnsemble.SetStereo(true);
    }

    void Process(float* left, float* right, int frames, double) override
    {
        mEnsemble.Process(left, right, frames, 1.0);
    }

    double Bound(double inputPeak) const override { return 4.0 * inputPeak; }

private:
    Ensemble mEnsemble;
};

class PhaserUnit : public Unit
{
public:
    explicit PhaserUnit(bool dual)
    {
        mPhaser.SetDefaults();
        mPhaser.SetDual(dual);
        for (int stage : {0, 1})
        {
            mPhaser.SetRate(stage, 1.0);
            mPhaser.SetFeedback(stage, 1.0);
            mPhaser.SetDepth(stage, 1.0);
        }
        mPhaser.SetMix(1.0);
    }

    void Prepare(double) override {}

    void Process(float* left, float* right, int frames, double sampleRate) override
    {
        mPhaser.Process(left, right, frames, sampleRate, 120.0);
    }

    double Bound(double inputPeak) const override { return 4.0 * (inputPeak + 1.0); }

private:
    Phaser mPhaser;
};

class ChorusUnit : public Unit
{
public:
    ChorusUnit()
    {
        mChorus.SetType(2);
        mChorus.SetRate(8.5);
        mChorus.SetAmount(0.4);
        mChorus.SetDelay(0.025);
        mChorus.SetStereoWidth(0.25);
        mChorus.SetStereoRate(1.5);
        mChorus.SetMix(1.0);
    }

    void Prepare(double) override {}

    void Process(float* left, float* right, int frames, double sampleRate) override
    {
        mChorus.Process(left, right, frames, sampleRate);
    }

    // Three voices of unit-weight splines.
    double Bound(double inputPeak) const override { return 3.0 * inputPeak + 1e-6; }

private:
    Chorus mChorus;
};

class AnalogDelayUnit : public Unit
{
public:
    AnalogDelayUnit()
    {
        mDelay.SetTime(1.0);
        mDelay.SetFeedback(1.0);
        mDelay.SetTone(0.0);
        mDelay.SetDepth(1.0);
        mDelay.SetRate(10.0);
        mDelay.SetMix(1.0);
    }

    void Prepare(double) override {}

    void Process(float* left, float* right, int frames, double sampleRate) override
    {
        mDelay.Process(left, right, frames, sampleRate);
    }

    double Bound(double) const override { return AnalogDelay::kHeadroom; }

private:
    AnalogDelay mDelay;
};

class DigitalDelayUnit : public Unit
{
public:
    explicit DigitalDelayUnit(bool pingPong)
        : mPingPong(pingPong)
    {
        mDelay.SetPingPong(pingPong);
        mDelay.SetTime(0, 1.0);
        mDelay.SetTime(1, 0.9);
        mDelay.SetFeedback(0, 1.0);
        mDelay.SetFeedback(1, 1.0);
        mDelay.SetDamping(0.0);
        mDelay.SetMix(1.0);
    }

    void Prepare(double) override {}

    void Process(float* left, float* right, int frames, double sampleRate) override
    {
        mDelay.Process(left, right, frames, sampleRate, 120.0);
    }

    // The saturator keeps each ring within 2 / K: K = 0.25, or 0.0375 in ping-pong mode.
    double Bound(double) const override { return 2.0 / (mPingPong ? 0.0375 : 0.25); }

private:
    DigitalDelay mDelay;
    bool mPingPong;
};

struct UnitCase
{
    std::string name;
    std::function<std::unique_ptr<Unit>()> make;
};

const std::vector<UnitCase>& Units()
{
    static const std::vector<UnitCase> units{
        {"Ensemble", [] { return std::make_unique<EnsembleUnit>(); }},
        {"Phaser", [] { return std::make_unique<PhaserUnit>(false); }},
        {"DualPhaser", [] { return std::make_unique<PhaserUnit>(true); }},
        {"Chorus", [] { return std::make_unique<ChorusUnit>(); }},
        {"AnalogDelay", [] { return std::make_unique<AnalogDelayUnit>(); }},
        {"DigitalDelay", [] { return std::make_unique<DigitalDelayUnit>(false); }},
        {"PingPongDelay", [] { return std::make_unique<DigitalDelayUnit>(true); }},
    };
    return units;
}

class EffectLimitsTest : public ::testing::TestWithParam<std::size_t>
{
protected:
    std::unique_ptr<Unit> Make() const { return Units()[GetParam()].make(); }
};

void RunUnit(Unit& unit, std::vector<float>& left, std::vector<float>& right, double sampleRate,
             int block)
{
    for (std::size_t i = 0; i < left.size(); i += static_cast<std::size_t>(block))
    {
        const int n = static_cast<int>(std::min<std::size_t>(block, left.size() - i));
        unit.Process(left.data() + i, right.data() + i, n, sampleRate);
    }
}

TEST_P(EffectLimitsTest, StaysFiniteAndBoundedForAMinuteAtMaximumFeedback)
{
    constexpr double sr = 44100.0;
    static const auto chord = Testing::Chord(static_cast<std::size_t>(60 * sr), sr);
    auto unit = Make();
    unit->Prepare(sr);
    auto left = chord;
    auto right = chord;
    RunUnit(*unit, left, right, sr, 32);
    EXPECT_TRUE(Testing::AllFinite(left));
    EXPECT_TRUE(Testing::AllFinite(right));
    const double bound = unit->Bound(Testing::Peak(chord));
    EXPECT_LE(Testing::Peak(left), bound);
    EXPECT_LE(Testing::Peak(right), bound);
    // The effect is audible: the output is not the dry chord.
    EXPECT_NE(left, chord);
}

TEST_P(EffectLimitsTest, HighSampleRatesStayInsideTheRings)
{
    for (double sr : {384000.0, 768000.0, 1000000.0})
    {
        auto unit = Make();
        unit->Prepare(sr);
        auto left = Testing::WhiteNoise(static_cast<std::size_t>(1.2 * sr), 0.5f, 5);
        auto right = Testing::WhiteNoise(left.size(), 0.5f, 6);
        RunUnit(*unit, left, right, sr, 32);
        EXPECT_TRUE(Testing::AllFinite(left)) << sr;
        EXPECT_TRUE(Testing::AllFinite(right)) << sr;
        EXPECT_LE(Testing::Peak(left), unit->Bound(0.5)) << sr;
    }
}

std::string UnitName(const ::testing::TestParamInfo<std::size_t>& info)
{
    return Units()[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Units, EffectLimitsTest, ::testing::Range<std::size_t>(0, 7), UnitName);

TEST(EffectAllocationTest, UnitsWithoutLinesLeaveTheSignalDry)
{
    auto* failing = std::pmr::null_memory_resource();
    auto chorus = std::make_unique<Chorus>(failing);
    auto analog = std::make_unique<AnalogDelay>(failing);
    auto digital = std::make_unique<DigitalDelay>(failing);
    Ensemble ensemble(failing);
    EXPECT_FALSE(ensemble.SetUp(48000.0));
    EXPECT_FALSE(chorus->HasLines());
    EXPECT_FALSE(analog->HasLine());
    EXPECT_FALSE(digital->HasLines());
    chorus->SetMix(1.0);
    analog->SetMix(1.0);
    digital->SetMix(1.0);

    const auto dryLeft = Testing::WhiteNoise(1024, 0.5f, 1);
    const auto dryRight = Testing::WhiteNoise(1024, 0.5f, 2);
    const std::vector<std::function<void(float*, float*)>> runs{
        [&](float* l, float* r) { chorus->Process(l, r, 1024, 48000.0); },
        [&](float* l, float* r) { analog->Process(l, r, 1024, 48000.0); },
        [&](float* l, float* r) { digital->Process(l, r, 1024, 48000.0, 120.0); },
    };
    for (const auto& run : runs)
    {
        auto left = dryLeft;
        auto right = dryRight;
        run(left.data(), right.data());
        EXPECT_EQ(left, dryLeft);
        EXPECT_EQ(right, dryRight);
    }

    // Without its lines the ensemble hands the voice signal to both sides.
    auto left = dryLeft;
    std::vector<float> right(left.size(), 0.0f);
    ensemble.Process(left.data(), right.data(), 1024, 1.0);
    EXPECT_EQ(left, dryLeft);
    EXPECT_EQ(right, dryLeft);
}

} // namespace
} // namespace Kestavo::Processor
