// Out of memory at the module's entry points: no exception reaches the host. Creation gives no
// processor, a sample-rate change without memory for the reverb's models leaves the reverb out
// and the instrument playing. The shared allocation counter makes the allocations fail.

#include "AllocationCounter.h"
#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorFactory.h"
#include "VeltraneProcessorTestAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Kestavo::Processor;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::AllocationFailure;

namespace
{

// Keeps the messages in storage made beforehand: it is called while allocations fail.
class RecordingHandler : public IProcessorHandler
{
public:
    RecordingHandler() { mMessages.reserve(16); }

    void LogMessage(const char* text, std::int32_t level) override
    {
        if (mMessages.size() < mMessages.capacity())
        {
            Message& message = mMessages.emplace_back();
            message.mLevel = level;
            std::snprintf(message.mText, sizeof(message.mText), "%s", text);
        }
    }

    void DumpData(const void*, std::size_t) override {}

    bool Logged(std::int32_t level, const char* text) const
    {
        return std::any_of(mMessages.begin(), mMessages.end(),
                           [&](const Message& m)
                           { return m.mLevel == level && std::strcmp(m.mText, text) == 0; });
    }

    struct Message
    {
        std::int32_t mLevel = 0;
        char mText[128] = {};
    };

    std::vector<Message> mMessages;
};

// The failure points to try out of `total` allocations: every one of the first few, then spread.
std::vector<long> FailurePoints(long total)
{
    std::vector<long> points;
    for (long k = 0; k < total; k += k < 16 ? 1 : std::max(1L, total / 24))
    {
        points.push_back(k);
    }
    return points;
}

// Peak of both channels over `blocks` engine blocks holding `note` from the first one.
float PlayAndMeasure(IProcessor_V5& processor, int blocks)
{
    float left[32];
    float right[32];
    float peak = 0.0f;
    bool finite = true;
    for (int b = 0; b < blocks; ++b)
    {
        std::vector<MidiEvent> events;
        if (b == 0)
        {
            events.push_back(MidiEvent{0x90, 60, 100, 0, 0, kMidiEventKindChannel});
        }
        Testing::ProcessBlock(processor, left, right, events);
        for (int i = 0; i < 32; ++i)
        {
            finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
        }
    }
    return finite ? peak : -1.0f;
}

void SetAudible(IProcessor_V5& processor)
{
    processor.SetParameter(kViolin, 1.0f);
    processor.SetParameter(kUpperVol, 1.0f);
    processor.SetParameter(kMasterVol, 0.5f);
    processor.SetParameter(kUpperTranspose, 0.5f);
}

} // namespace

TEST(EngineAllocationFailureTest, CreationWithoutMemoryGivesNoProcessor)
{
    VeltraneProcessorFactory factory;
    long total = 0;
    {
        AllocationCounter counter;
        std::unique_ptr<IProcessor> probe(factory.CreateProcessor());
        total = counter.Count();
        ASSERT_NE(probe, nullptr);
    }
    ASSERT_GT(total, 0);

    int refusedCreations = 0;
    for (const long allowed : FailurePoints(total))
    {
        IProcessor* created = nullptr;
        {
            AllocationFailure failure(allowed);
            EXPECT_NO_THROW(created = factory.CreateProcessor()) << "allowed " << allowed;
        }
        std::unique_ptr<IProcessor_V5> processor(static_cast<IProcessor_V5*>(created));
        if (!processor)
        {
            ++refusedCreations;
            continue;
        }
        // A processor that was made (a unit without its lines plays dry) renders sound.
        processor->Init(nullptr, nullptr, 0);
        SetAudible(*processor);
        EXPECT_GT(PlayAndMeasure(*processor, 200), 0.0f) << "allowed " << allowed;
    }
    EXPECT_GT(refusedCreations, 0);
}

TEST(EngineAllocationFailureTest, SampleRateChangeWithoutMemoryLeavesTheReverbOut)
{
    VeltraneProcessorFactory factory;
    std::unique_ptr<IProcessor_V5> processor(
        static_cast<IProcessor_V5*>(factory.CreateProcessor()));
    ASSERT_NE(processor, nullptr);
    RecordingHandler handler;
    processor->Init(&handler, nullptr, 0);
    auto& engine = static_cast<VeltraneProcessor&>(*processor);

    // 47000 Hz: a rate no other processor of this process holds resampled models for.
    const float rate = 47000.0f;
    long total = 0;
    {
        AllocationCounter counter;
        ASSERT_TRUE(processor->SetSampleRate(&rate));
        total = counter.Count();
    }
    for (const long allowed : {0L, 1L, 2L, 3L, total / 2})
    {
        const float home = 44100.0f;
        ASSERT_TRUE(processor->SetSampleRate(&home));
        handler.mMessages.clear();
        bool done = false;
        {
            // operator new only: libsoxr, which resamples the models, does not survive a null
            // from malloc.
            AllocationFailure failure(allowed, false);
            EXPECT_NO_THROW(done = processor->SetSampleRate(&rate)) << "allowed " << allowed;
        }
        EXPECT_TRUE(done) << "allowed " << allowed;
        EXPECT_EQ(VeltraneProcessorTestAccess::GetSampleRate(engine), 47000.0);
        const auto& bank = VeltraneProcessorTestAccess::GetImpulseResponses(engine);
        const bool reverbOut =
            handler.Logged(1, "## Veltrane V Processor - Reverb may not be available.");
        if (allowed == 0)
        {
            EXPECT_TRUE(reverbOut);
            for (int model = 0; model < ImpulseResponseBank::kModelCount; ++model)
            {
                EXPECT_EQ(bank.Slot(model).Length(0), 0) << model;
            }
        }
        SetAudible(*processor);
        EXPECT_GT(PlayAndMeasure(*processor, 200), 0.0f) << "allowed " << allowed;
    }

    // With memory back, the next change brings the reverb back: the selected model at once,
    // the others when the reverb first prepares them.
    const float other = 46000.0f;
    ASSERT_TRUE(processor->SetSampleRate(&other));
    const auto& bank = VeltraneProcessorTestAccess::GetImpulseResponses(engine);
    if (bank.CurrentModel() >= 0)
    {
        EXPECT_GT(bank.Slot(bank.CurrentModel()).Length(0), 0);
    }
    for (int model = 0; model < ImpulseResponseBank::kModelCount; ++model)
    {
        const ImpulseResponseSlot& slot = bank.Slot(model);
        EXPECT_TRUE(slot.Length(0) > 0 || slot.IsOnDemand()) << model;
    }
}
