// The audio path allocates and logs nothing: this test binary links the shared allocation counter,
// which replaces operator new (and malloc outside sanitizer builds) and counts the calls made on
// the counting thread.

#include "AllocationCounter.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "VeltraneProcessorFactory.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <optional>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

class CountingHandler : public IProcessorHandler
{
public:
    void LogMessage(const char*, std::int32_t) override { ++mMessages; }

    void DumpData(const void*, std::size_t) override { ++mMessages; }

    int mMessages = 0;
};

MidiEvent Event(int status, int note, int value, int offset)
{
    return MidiEvent{static_cast<std::uint8_t>(status),
                     static_cast<std::uint8_t>(note),
                     static_cast<std::uint8_t>(value),
                     0,
                     offset,
                     3};
}

} // namespace

TEST(RealTimeSafetyTest, ProcessAllocatesAndLogsNothing)
{
    VeltraneProcessorFactory factory;
    IProcessor_V5* processor = static_cast<IProcessor_V5*>(factory.CreateProcessor());
    CountingHandler handler;
    processor->Init(&handler, nullptr, 0);
    const float rate = 48000.0f;
    processor->SetSampleRate(&rate);

    const int sizes[] = {0, 1, 31, 32, 33, 512, 4096};
    std::vector<float> left(4096);
    std::vector<float> right(4096);
    float* outputs[2] = {left.data(), right.data()};
    std::vector<MidiEvent> events;
    for (int i = 0; i < 40; ++i)
    {
        events.push_back(Event(0x90 | (i % 3), 30 + i, 1 + i * 3, i % 40));
        events.push_back(Event(0xA0, 30 + i, i * 3, i % 40));
        events.push_back(Event(0x80, 30 + (i * 7) % 40, 0, 35));
    }
    // Parameters that reroute, silence, switch the arpeggiator, effects, reverb and ramps.
    const std::uint32_t touched[] = {
        kUpperVol,  kMasterVol,  kViola,          kViolin,       kHumana,      kTrumpet,
        kHorn,      kContrabass, kCello,          kBassVol,      kArp,         kArpMode,
        kArpSync,   kLfoSync,    kLfoWave,        kVibDepth,     kTremDepth,   kVcfRes,
        kResMode,   kResGain2,   kCrescendo,      kEnsemble,     kFx1Type,     kFx1Mix,
        kFx2Type,   kFx2Mix,     kVerbMix,        kVerbModel,    kPhaserSync,  kDigiDelaySync,
        kSplitMode, kBassSplit,  kUpperTranspose, kSustainPedal, kAllNotesOff, kPanic,
        kPitchBend, kAfterTouch, kKey1 + 10,      kKey1 + 30};

    std::optional<Kestavo::TestSupport::AllocationCounter> counter(std::in_place);
    for (int round = 0; round < 6; ++round)
    {
        for (int frames : sizes)
        {
            processor->BeginParameterUpdate();
            for (std::uint32_t index : touched)
            {
                processor->SetParameter(index,
                                        static_cast<float>((round * 7 + index) % 11) / 10.0f);
            }
            processor->EndParameterUpdate();
            for (int block = 0; block < 4; ++block)
            {
                KestavoProcessData data{};
                data.mOutputs = outputs;
                data.mOutputChannelCount = 2;
                data.mFrameCount = frames;
                data.mInputEventCount = static_cast<std::int32_t>(events.size());
                data.mInputEvents = events.data();
                data.mProcessingMode = round % 2;
                data.mTempo = 90.0f + static_cast<float>(round);
                data.mTransportPlaying = static_cast<std::uint8_t>(block % 2);
                processor->Process_V4(&data);
                const OutputParameterChange* changes = nullptr;
                const OutputParameterData* records = nullptr;
                const MidiEvent* out = nullptr;
                std::int32_t count = 0;
                processor->GetOutputParameterChanges(&changes, &count);
                processor->GetOutputParameterData(&records, &count);
                processor->GetOutputEvents(&out, &count);
            }
        }
    }
    EXPECT_EQ(counter->Count(), 0);
    counter.reset();
    EXPECT_EQ(handler.mMessages, 0);

    // The counter itself works.
    {
        Kestavo::TestSupport::AllocationCounter probeCounter;
        auto probe = std::make_unique<std::vector<int>>(8);
        EXPECT_GE(probeCounter.Count(), 1);
    }
    delete processor;
}

TEST(RealTimeSafetyTest, DecayingTailsNeverProduceDenormals)
{
    VeltraneProcessorFactory factory;
    IProcessor_V5* processor = static_cast<IProcessor_V5*>(factory.CreateProcessor());
    processor->Init(nullptr, nullptr, 0);
    for (std::uint32_t index : {kViola, kViolin, kHumana, kTrumpet, kContrabass, kCello})
    {
        processor->SetParameter(index, 1.0f);
    }
    processor->SetParameter(kUpperVol, 1.0f);
    processor->SetParameter(kBassVol, 1.0f);
    processor->SetParameter(kMasterVol, 0.5f);
    processor->SetParameter(kBassSplit, 0.5f);
    processor->SetParameter(kUpperTranspose, 0.5f);
    processor->SetParameter(kBassTranspose, 0.5f);

    float left[32];
    float right[32];
    float* outputs[2] = {left, right};
    std::vector<MidiEvent> on = {Event(0x90, 40, 100, 0), Event(0x90, 64, 100, 0)};
    std::vector<MidiEvent> off = {Event(0x80, 40, 0, 0), Event(0x80, 64, 0, 0)};
    long subnormals = 0;
    for (int block = 0; block < 3000; ++block)
    {
        KestavoProcessData data{};
        data.mOutputs = outputs;
        data.mOutputChannelCount = 2;
        data.mFrameCount = 32;
        data.mTempo = 120.0f;
        if (block == 0 || block == 100)
        {
            const auto& list = block == 0 ? on : off;
            data.mInputEvents = list.data();
            data.mInputEventCount = static_cast<std::int32_t>(list.size());
        }
        processor->Process_V4(&data);
        for (int i = 0; i < 32; ++i)
        {
            subnormals += std::fpclassify(left[i]) == FP_SUBNORMAL ? 1 : 0;
            subnormals += std::fpclassify(right[i]) == FP_SUBNORMAL ? 1 : 0;
        }
    }
    EXPECT_EQ(subnormals, 0);
    EXPECT_EQ(left[31], 0.0f); // the tail has ended in true silence
    delete processor;
}
