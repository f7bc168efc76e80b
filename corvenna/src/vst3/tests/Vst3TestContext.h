/*
 * Supplies the AAX side of a render call without a running AAX host. A test builds a context for a
 * number of frames, queues MIDI packets and sets transport values on its node, then passes the
 * context to the code under test, which reads through the pointers in it. Requests going the other
 * way, such as parameter edits and latency, arrive at the recording controller. The test changes
 * the fields directly between calls, and the next read sees the new values.
 */
#pragma once

// What the wrapper's AAX side hands the VST3 host in tests: an AAX controller that records the
// requests, MIDI and transport nodes, and one algorithm context with its channel arrays.
#include "Corvenna_AlgorithmContext.h"
#include "aax/AAX_IController.h"
#include "aax/AAX_IMIDINode.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::Corvenna::Vst3Test
{
// Answers queries from its fields and stores requests in order of arrival. Parameter requests take
// the mutex, while latency goes through an atomic.
class RecordingController : public AAX_IController
{
public:
    float mRate = 48000.0f;
    // Set to an error to make the rate query fail. The rate is written all the same, so the caller
    // has to look at the result.
    AAX_Result mRateResult = AAX_SUCCESS;

    AAX_Result GetSampleRate(float* rate) const override
    {
        *rate = mRate;
        return mRateResult;
    }

    AAX_Result GetInputStemFormat(AAX_EStemFormat*) const override { return AAX_SUCCESS; }

    AAX_Result GetOutputStemFormat(AAX_EStemFormat*) const override { return AAX_SUCCESS; }

    /** Called by every render call: lock-free, so the render path stays measurable. */
    AAX_Result SetSignalLatency(int32_t frames) override
    {
        mLatency.store(frames);
        return AAX_SUCCESS;
    }

    AAX_Result PostPacket(AAX_CFieldIndex, const void*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result SetParameterNormalizedValue(const char* id, double value) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The id is copied into a string, so the record does not depend on the caller's buffer.
        mValues.emplace_back(id, value);
        return AAX_SUCCESS;
    }

    AAX_Result TouchParameter(const char* id) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTouched.emplace_back(id);
        return AAX_SUCCESS;
    }

    AAX_Result ReleaseParameter(const char* id) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased.emplace_back(id);
        return AAX_SUCCESS;
    }

    // Guards the three request vectors. A test reading them while requests may still arrive must
    // hold it too.
    std::mutex mMutex;
    // Starts at -1, which no real latency can be, so a reported 0 differs from no report.
    std::atomic<int32_t> mLatency{-1};
    std::vector<std::pair<std::string, double>> mValues;
    std::vector<std::string> mTouched;
    std::vector<std::string> mReleased;
};

class TestTransport : public AAX_ITransport
{
public:
    double mTempo = 120.0;
    int32_t mNumerator = 3;
    int32_t mDenominator = 4;
    bool mPlaying = false;
    int64_t mSamples = 4800;
    int64_t mTicks = 1920000;
    // Differs from mTicks, so a test can tell which of the two positions was read.
    int64_t mCustomTicks = 2880000;

    AAX_Result GetCurrentTempo(double* tempo) const override
    {
        *tempo = mTempo;
        return AAX_SUCCESS;
    }

    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override
    {
        *numerator = mNumerator;
        *denominator = mDenominator;
        return AAX_SUCCESS;
    }

    AAX_Result IsTransportPlaying(bool* playing) const override
    {
        *playing = mPlaying;
        return AAX_SUCCESS;
    }

    AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const override
    {
        *location = mSamples;
        return AAX_SUCCESS;
    }

    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override
    {
        *ticks = mTicks;
        return AAX_SUCCESS;
    }

    AAX_Result GetCustomTickPosition(int64_t* ticks, int64_t) const override
    {
        *ticks = mCustomTicks;
        return AAX_SUCCESS;
    }
};

/** An input node with the packets of one render call, and the transport. */
class TestMidiNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override
    {
        // Size and pointer are taken afresh on each call because adding a packet can move the
        // vector's storage. The returned stream is good until the next Add.
        mStream.mBufferSize = static_cast<uint32_t>(mPackets.size());
        mStream.mBuffer = mPackets.empty() ? nullptr : mPackets.data();
        return &mStream;
    }

    AAX_Result PostMIDIPacket(AAX_CMidiPacket*) override { return AAX_SUCCESS; }

    AAX_ITransport* GetTransport() override { return &mTransport; }

    // Three data bytes are stored whatever the length; a shorter length tells the reader to ignore
    // the rest. Packets keep the order of the calls and are not sorted by timestamp.
    void Add(uint32_t timestamp, uint8_t status, uint8_t d1, uint8_t d2, bool immediate = false,
             uint32_t length = 3)
    {
        AAX_CMidiPacket packet{};
        packet.mTimestamp = timestamp;
        packet.mLength = length;
        packet.mData[0] = status;
        packet.mData[1] = d1;
        packet.mData[2] = d2;
        packet.mIsImmediate = immediate;
        mPackets.push_back(packet);
    }

    std::vector<AAX_CMidiPacket> mPackets;
    AAX_CMidiStream mStream{};
    TestTransport mTransport;
};

/** One stereo render call's context over buffers of `frames`. */
struct TestContext
{
    // The context points into this object's own members, so a copy would still point at the
    // original's scalars and buffers. Samples start at zero.
    explicit TestContext(int32_t frames)
        : mFrames(frames)
        , mIn(2, std::vector<float>(static_cast<size_t>(frames)))
        , mOut(2, std::vector<float>(static_cast<size_t>(frames)))
    {
        mInputs[0] = mIn[0].data();
        mInputs[1] = mIn[1].data();
        mOutputs[0] = mOut[0].data();
        mOutputs[1] = mOut[1].data();
        mContext.mBypass = &mBypass;
        mContext.mSampleRate = &mRate;
        mContext.mMidiInput = &mMidi;
        // One node serves as both MIDI input and transport source, so mMidi.mTransport holds the
        // values the render call sees.
        mContext.mTransport = &mMidi;
        mContext.mInputs = mInputs;
        mContext.mOutputs = mOutputs;
        mContext.mSideChain = &mSideChain;
        mContext.mBufferLength = &mFrames;
    }

    // Read through mBufferLength at render time. A test may lower it for a shorter block, but not
    // raise it above the size the buffers were made with.
    int32_t mFrames;
    int32_t mBypass = 0;
    float mRate = 48000.0f;
    int32_t mSideChain = 0;
    std::vector<std::vector<float>> mIn;
    std::vector<std::vector<float>> mOut;
    float* mInputs[2]{};
    float* mOutputs[2]{};
    TestMidiNode mMidi;
    Corvenna_AlgorithmContext mContext{};
};
} // namespace Kestavo::Corvenna::Vst3Test
