// The engine's parameter and event entry: the input is a program of host calls, one operation
// per leading byte (its low three bits):
//   0  SetParameter: index byte (0..255, the engine has 154), value as 4 raw float bytes
//   1  MIDI event into the next block: status, data 1, data 2, offset byte (signed), kind byte
//   2  process one block in real time: frame byte (32 most times; any count up to 64 otherwise),
//      tempo as 4 raw float bytes, transport byte
//   3  SetSampleRate: a choice byte below 3 gives the current rate (44100 Hz); otherwise 4 raw
//      float bytes, passed when they lie outside 8 kHz to 768 kHz (refused rates)
//   4  GetParameter of an index byte; 5 Reset; 6 GetParameterInfo and GetParameterIdAndInfo of an
//      index byte; 7 read and drop the output parameter changes and events
// The output must stay finite.
//
// One processor serves the whole process, brought back before each input to the state of a new
// one (initial parameter values, states cleared, keys silent; only free-running phases carry
// over): building a processor, preparing the reverb for another rate, or waiting for its
// preparation as offline processing does, takes a second or more under the sanitizers. Other
// rates and offline processing are left to the engine's own tests.

#include "EngineParameters.h"
#include "FuzzSupport.h"
#include "KestavoProcessorContract.h"
#include "VeltraneProcessorFactory.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kestavo::Processor;

namespace
{
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : mData(data)
        , mSize(size)
    {
    }

    bool Empty() const { return mPosition >= mSize; }

    std::uint8_t Byte() { return mPosition < mSize ? mData[mPosition++] : 0; }

    float Float()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
        {
            bits = (bits << 8) | Byte();
        }
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition = 0;
};

constexpr int kMaxFrames = 64;
constexpr std::size_t kMaxEventsPerBlock = 512;
constexpr float kRate = 44100.0f; // the rate a new processor starts at

class SharedProcessor
{
public:
    SharedProcessor()
        : mProcessor(static_cast<IProcessor_V5*>(mFactory.CreateProcessor()))
    {
        mProcessor->Init(nullptr, nullptr, 0);
        mInitialValues.resize(static_cast<std::size_t>(mProcessor->GetParameterCount()));
        for (std::size_t i = 0; i < mInitialValues.size(); ++i)
        {
            mProcessor->GetParameter(static_cast<std::uint32_t>(i), &mInitialValues[i]);
        }
    }

    // The processor as a new one starts.
    IProcessor_V5& Fresh()
    {
        mProcessor->BeginParameterUpdate();
        mProcessor->SetParameter(kPanic, 1.0f); // every key silent, every state cleared
        for (std::size_t i = 0; i < mInitialValues.size(); ++i)
        {
            mProcessor->SetParameter(static_cast<std::uint32_t>(i), mInitialValues[i]);
        }
        mProcessor->EndParameterUpdate();
        mProcessor->Reset();
        const MidiEvent* events = nullptr;
        std::int32_t count = 0;
        mProcessor->GetOutputEvents(&events, &count);
        return *mProcessor;
    }

private:
    VeltraneProcessorFactory mFactory;
    std::unique_ptr<IProcessor_V5> mProcessor;
    std::vector<float> mInitialValues;
};

void DrainOutputs(IProcessor_V5& processor)
{
    const OutputParameterChange* changes = nullptr;
    const OutputParameterData* records = nullptr;
    const MidiEvent* output = nullptr;
    std::int32_t count = 0;
    processor.GetOutputParameterChanges(&changes, &count);
    processor.GetOutputParameterData(&records, &count);
    processor.GetOutputEvents(&output, &count);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SharedProcessor shared;
    IProcessor_V5& processor = shared.Fresh();

    std::vector<float> left(kMaxFrames);
    std::vector<float> right(kMaxFrames);
    float* outputs[2] = {left.data(), right.data()};
    std::vector<MidiEvent> events;
    Input input(data, size);
    bool inUpdate = false;
    while (!input.Empty())
    {
        const std::uint8_t operation = input.Byte() & 7;
        if (operation == 0)
        {
            // Parameter changes come in updates, as the processor host sends them.
            if (!inUpdate)
            {
                processor.BeginParameterUpdate();
                inUpdate = true;
            }
            const std::uint8_t index = input.Byte();
            processor.SetParameter(index, input.Float());
            continue;
        }
        if (inUpdate)
        {
            processor.EndParameterUpdate();
            inUpdate = false;
        }
        switch (operation)
        {
            case 1:
            {
                MidiEvent event{};
                event.mStatus = input.Byte();
                event.mData1 = input.Byte();
                event.mData2 = input.Byte();
                event.mSampleOffset = static_cast<std::int8_t>(input.Byte());
                event.mKind = input.Byte() % 5;
                if (events.size() < kMaxEventsPerBlock)
                {
                    events.push_back(event);
                }
                break;
            }
            case 2:
            {
                const std::uint8_t frames = input.Byte();
                KestavoProcessData block{};
                block.mOutputs = outputs;
                block.mOutputChannelCount = 2;
                block.mFrameCount = frames < 192 ? 32 : frames % (kMaxFrames + 1);
                block.mProcessingMode = 0;
                block.mTempo = input.Float();
                block.mTransportPlaying = input.Byte() & 1;
                block.mInputEventCount = static_cast<std::int32_t>(events.size());
                block.mInputEvents = events.empty() ? nullptr : events.data();
                processor.Process_V4(&block);
                events.clear();
                for (int f = 0; f < block.mFrameCount; ++f)
                {
                    VELTRANE_FUZZ_CHECK(std::isfinite(left[f]) && std::isfinite(right[f]));
                }
                break;
            }
            case 3:
            {
                float rate = kRate;
                if (input.Byte() >= 3)
                {
                    rate = input.Float();
                    if (rate >= 8000.0f && rate <= 768000.0f)
                    {
                        break;
                    }
                }
                processor.SetSampleRate(&rate);
                break;
            }
            case 4:
            {
                float value = 0.0f;
                processor.GetParameter(input.Byte(), &value);
                break;
            }
            case 5:
                processor.Reset();
                break;
            case 6:
            {
                const std::uint8_t index = input.Byte();
                ParameterInfo info{};
                std::int32_t id = 0;
                processor.GetParameterInfo(index, &info);
                processor.GetParameterIdAndInfo(index, &id, &info);
                break;
            }
            default:
                DrainOutputs(processor);
                break;
        }
    }
    if (inUpdate)
    {
        processor.EndParameterUpdate();
    }
    DrainOutputs(processor);
    return 0;
}
