#pragma once

#include <cstddef>
#include <cstdint>

class AAX_IMIDINode;

namespace Kestavo::Corvenna
{
class Corvenna_Parameters;

/** The private block of field 10: the instance's parameters object (owned by the host). */
struct Corvenna_PrivateData
{
    Corvenna_Parameters* mParameters;
};

static_assert(sizeof(Corvenna_PrivateData) == 8);

/**
 * What the host fills before each render call of one instance: eleven pointer-sized fields, the
 * field index being the position. Channel arrays hold one pointer per channel of the stereo
 * stem; a channel pointer may be null.
 */
struct Corvenna_AlgorithmContext
{
    enum Field : int32_t
    {
        kBypass = 0,
        kSampleRate = 1,
        kMidiInput = 2,
        kMidiOutput = 3,
        kTransport = 4,
        kAudioInput = 5,
        kAudioOutput = 6,
        kSideChain = 7,
        kBufferLength = 8,
        kOutputValue = 9,
        kPrivateData = 10,
        kFieldCount = 11,
    };

    /** Non-zero: the master bypass is on. */
    const int32_t* mBypass;
    const float* mSampleRate;
    AAX_IMIDINode* mMidiInput;
    AAX_IMIDINode* mMidiOutput;
    AAX_IMIDINode* mTransport;
    float* const* mInputs;
    float* const* mOutputs;
    /** A side-chain channel index; cleared by the callback before every render. */
    int32_t* mSideChain;
    /** Frames of this render call. */
    const int32_t* mBufferLength;
    /** An 8-byte block for one output value of the hosted render. */
    void* mOutputValue;
    Corvenna_PrivateData* mPrivateData;
};

#define CORVENNA_CONTEXT_FIELD(member, index)                                                      \
    static_assert(offsetof(Corvenna_AlgorithmContext, member) == (index) * sizeof(void*))
CORVENNA_CONTEXT_FIELD(mBypass, Corvenna_AlgorithmContext::kBypass);
CORVENNA_CONTEXT_FIELD(mSampleRate, Corvenna_AlgorithmContext::kSampleRate);
CORVENNA_CONTEXT_FIELD(mMidiInput, Corvenna_AlgorithmContext::kMidiInput);
CORVENNA_CONTEXT_FIELD(mMidiOutput, Corvenna_AlgorithmContext::kMidiOutput);
CORVENNA_CONTEXT_FIELD(mTransport, Corvenna_AlgorithmContext::kTransport);
CORVENNA_CONTEXT_FIELD(mInputs, Corvenna_AlgorithmContext::kAudioInput);
CORVENNA_CONTEXT_FIELD(mOutputs, Corvenna_AlgorithmContext::kAudioOutput);
CORVENNA_CONTEXT_FIELD(mSideChain, Corvenna_AlgorithmContext::kSideChain);
CORVENNA_CONTEXT_FIELD(mBufferLength, Corvenna_AlgorithmContext::kBufferLength);
CORVENNA_CONTEXT_FIELD(mOutputValue, Corvenna_AlgorithmContext::kOutputValue);
CORVENNA_CONTEXT_FIELD(mPrivateData, Corvenna_AlgorithmContext::kPrivateData);
#undef CORVENNA_CONTEXT_FIELD
static_assert(sizeof(Corvenna_AlgorithmContext) ==
              Corvenna_AlgorithmContext::kFieldCount * sizeof(void*));
} // namespace Kestavo::Corvenna
