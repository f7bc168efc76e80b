#pragma once
// A small host for engine tests: creates a processor through the factory, drives it the way the
// processor host does (parameters, events at sample offsets, 32-frame blocks) and keeps the audio
// and the engine's output events.

#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorFactory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::Processor::Testing
{

struct RecordedEvent
{
    long long mBlock; // index of the block after which it was collected
    int mNote;
    int mVelocity;
};

class EngineTestHost
{
public:
    explicit EngineTestHost(float sampleRate = 48000.0f)
        : mSampleRate(sampleRate)
    {
        mProcessor.reset(static_cast<IProcessor_V5*>(mFactory.CreateProcessor()));
        mProcessor->Init(nullptr, nullptr, 0);
        mProcessor->SetSampleRate(&mSampleRate);
        // Stored value 0 means two octaves down; tests play untransposed.
        Set("UpperTranspose", 0.5f);
        Set("BassTranspose", 0.5f);
        Collect(); // drop the all-notes-off events of the set-up
        mEvents.clear();
    }

    IProcessor_V5& Processor() { return *mProcessor; }

    float SampleRate() const { return mSampleRate; }

    // Sets an engine parameter by name; returns false when the name is unknown.
    bool Set(const std::string& name, float value)
    {
        for (std::uint32_t i = 0; i < kParameterCount; ++i)
        {
            char text[256];
            EngineParameters::FormatName(i, text, sizeof(text));
            if (name == text)
            {
                return mProcessor->SetParameter(i, value);
            }
        }
        return false;
    }

    // A step parameter's value for step s (the middle of its range).
    static float Step(int s, int stepCount) { return (static_cast<float>(s) + 0.5f) / stepCount; }

    void QueueMidi(int offset, int status, int data1, int data2, std::int64_t kind = 3)
    {
        MidiEvent e{};
        e.mStatus = static_cast<std::uint8_t>(status);
        e.mData1 = static_cast<std::uint8_t>(data1);
        e.mData2 = static_cast<std::uint8_t>(data2);
        e.mSampleOffset = offset;
        e.mKind = kind;
        mPending.push_back(e);
    }

    void NoteOn(int note, int velocity = 100, int offset = 0, int channel = 0)
    {
        QueueMidi(offset, 0x90 | channel, note, velocity);
    }

    void NoteOff(int note, int offset = 0, int channel = 0)
    {
        QueueMidi(offset, 0x80 | channel, note, 0);
    }

    // Renders one block; the queued events go with it.
    void RenderBlock()
    {
        float left[32];
        float right[32];
        ProcessBlock(*mProcessor, left, right, mPending, {mTempo, mPlaying, 0});
        mPending.clear();
        mLeft.insert(mLeft.end(), left, left + 32);
        mRight.insert(mRight.end(), right, right + 32);
        Collect();
        ++mBlock;
    }

    void RenderSeconds(double seconds)
    {
        const long long blocks = static_cast<long long>(seconds * mSampleRate / 32.0 + 0.5);
        for (long long b = 0; b < blocks; ++b)
        {
            RenderBlock();
        }
    }

    void ClearAudio()
    {
        mLeft.clear();
        mRight.clear();
    }

    const std::vector<float>& Left() const { return mLeft; }

    const std::vector<float>& Right() const { return mRight; }

    const std::vector<RecordedEvent>& Events() const { return mEvents; }

    long long BlockIndex() const { return mBlock; }

    float mTempo = 120.0f;
    bool mPlaying = false;

private:
    void Collect()
    {
        const MidiEvent* list = nullptr;
        std::int32_t count = 0;
        mProcessor->GetOutputEvents(&list, &count);
        for (int i = 0; i < count; ++i)
        {
            mEvents.push_back({mBlock, list[i].mData1, list[i].mData2});
        }
    }

    struct Deleter
    {
        void operator()(IProcessor_V5* p) const { delete p; }
    };

    float mSampleRate;
    VeltraneProcessorFactory mFactory;
    std::unique_ptr<IProcessor_V5, Deleter> mProcessor;
    std::vector<MidiEvent> mPending;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::vector<RecordedEvent> mEvents;
    long long mBlock = 0;
};

// A clean test voice: only the given upper voices, full volumes, no effects.
inline void SetUpperOnly(EngineTestHost& host, const std::vector<std::string>& voices)
{
    host.Set("UpperVol", 1.0f);
    host.Set("MasterVol", 0.45f);
    host.Set("UpperSus", 0.0f);
    for (const std::string& voice : voices)
    {
        host.Set(voice, 1.0f);
    }
}

// The engine behind the host, for the tests that read its state.
inline VeltraneProcessor& Engine(EngineTestHost& host)
{
    return static_cast<VeltraneProcessor&>(host.Processor());
}

} // namespace Kestavo::Processor::Testing
