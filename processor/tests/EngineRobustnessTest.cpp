// Random parameters, random (often malformed) events and odd block shapes: the output always
// stays finite and bounded, and the engine keeps answering.

#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "VeltraneProcessorFactory.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Kestavo::Processor;

TEST(EngineRobustnessTest, RandomInputKeepsTheOutputFiniteAndBounded)
{
    VeltraneProcessorFactory factory;
    std::unique_ptr<IProcessor> base(factory.CreateProcessor());
    auto* processor = static_cast<IProcessor_V5*>(base.get());
    processor->Init(nullptr, nullptr, 0);
    const float rate = 48000.0f;
    processor->SetSampleRate(&rate);

    std::mt19937 random(20261217u);
    auto uniform = [&](int low, int high)
    { return std::uniform_int_distribution<int>(low, high)(random); };
    auto unit = [&]() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); };

    // A playable start, so that the random walk actually sounds.
    for (std::uint32_t index : {kViola, kViolin, kHumana, kTrumpet, kContrabass, kCello})
    {
        processor->SetParameter(index, 1.0f);
    }
    processor->SetParameter(kUpperVol, 1.0f);
    processor->SetParameter(kBassVol, 1.0f);
    processor->SetParameter(kMasterVol, 0.6f);
    processor->SetParameter(kBassSplit, 0.4f);

    std::vector<float> left(64);
    std::vector<float> right(64);
    float* outputs[2] = {left.data(), right.data()};
    std::vector<MidiEvent> events;
    double peak = 0.0;
    long nonFinite = 0;
    int processingMode = 0;
    int modeSwitches = 0;
    for (int block = 0; block < 30000; ++block)
    {
        processor->BeginParameterUpdate();
        const int changes = uniform(0, 3);
        for (int i = 0; i < changes; ++i)
        {
            // Mostly the sound-shaping parameters; rarely the ones that silence everything.
            std::uint32_t index = static_cast<std::uint32_t>(uniform(0, 160));
            if ((index == kPanic || index == kPresetLoading || index == kAllNotesOff ||
                 index == kUpperTranspose || index == kBassTranspose || index == kMidiCh ||
                 index == kUpperCh || index == kBassCh || index == kMasterVol) &&
                uniform(0, 50) != 0)
            {
                continue;
            }
            float value = unit();
            switch (uniform(0, 20))
            {
                case 0:
                    value = std::numeric_limits<float>::quiet_NaN();
                    break;
                case 1:
                    value = -value * 5.0f;
                    break;
                case 2:
                    value = 1.0f + value * 5.0f;
                    break;
                default:
                    break;
            }
            processor->SetParameter(index, value);
        }
        processor->EndParameterUpdate();

        events.clear();
        const int count = uniform(0, 4);
        for (int i = 0; i < count; ++i)
        {
            MidiEvent e{};
            const int kind = uniform(0, 9);
            e.mStatus = static_cast<std::uint8_t>(kind < 5   ? 0x90 | uniform(0, 1)
                                                  : kind < 8 ? 0x80
                                                             : uniform(0, 255));
            e.mData1 = static_cast<std::uint8_t>(kind == 9 ? uniform(0, 255) : uniform(24, 96));
            e.mData2 = static_cast<std::uint8_t>(kind == 9 ? uniform(0, 255) : uniform(0, 127));
            e.mSampleOffset = uniform(-40, 80);
            e.mKind = uniform(0, 30) == 0 ? uniform(0, 5) : kMidiEventKindChannel;
            events.push_back(e);
        }
        Testing::BlockOptions options;
        options.mOutputChannelCount = uniform(0, 200) == 0 ? uniform(0, 3) : 2;
        options.mFrameCount = uniform(0, 200) == 0 ? uniform(0, 64) : 32;
        // Hosts switch between real-time and offline processing rarely. Each offline model
        // selection waits for a whole reverb layout, so the offline stretches are the shorter
        // ones: about 2500 blocks in real time, then about 1000 offline.
        if (uniform(0, processingMode == 0 ? 2499 : 999) == 0)
        {
            processingMode = 1 - processingMode;
            ++modeSwitches;
        }
        options.mProcessingMode = processingMode;
        options.mTempo = uniform(0, 100) == 0 ? -1.0f : 60.0f + 120.0f * unit();
        options.mPlaying = uniform(0, 1) == 1;
        KestavoProcessData data = Testing::MakeBlock(outputs, events, options);
        ASSERT_TRUE(processor->Process_V4(&data));
        const MidiEvent* out = nullptr;
        std::int32_t outCount = -1;
        ASSERT_TRUE(processor->GetOutputEvents(&out, &outCount));
        ASSERT_GE(outCount, 0);
        ASSERT_LE(outCount, 128);
        for (int i = 0; i < 32; ++i)
        {
            nonFinite += std::isfinite(left[i]) && std::isfinite(right[i]) ? 0 : 1;
            peak = std::max({peak, std::fabs(static_cast<double>(left[i])),
                             std::fabs(static_cast<double>(right[i]))});
        }
    }
    EXPECT_EQ(nonFinite, 0);
    EXPECT_GE(modeSwitches, 4) << modeSwitches; // both modes were visited, more than once
    EXPECT_GT(peak, 0.0);
    // MasterVol tops out at +15 dB; a full chord through resonators and a resonant ladder stays
    // well inside this.
    EXPECT_LT(peak, 100.0) << peak;
}
