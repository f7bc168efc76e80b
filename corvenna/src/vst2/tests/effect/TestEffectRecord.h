#pragma once

// What the tests' own VST 2 effect records and how it answers; the effect's `object` field points
// at it. Shared by the effect module and the tests that host it.
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <pluginterfaces/fst/aeffectx.h>

namespace Kestavo::Corvenna::Vst2Test
{
/** The vendor-specific opcode through which a test makes the effect call its host. */
constexpr int kCallHost = 50;

struct TestEffectRecord
{
    static constexpr int kMaxOpcodes = 512;
    static constexpr int kMaxEvents = 16;
    static constexpr int kChunkSize = 1000;

    audioMasterCallback mHost = nullptr;
    int mOpcodes[kMaxOpcodes] = {};
    int mOpcodeCount = 0;
    int mProgram = -1;
    VstIntPtr mVendorVersion = 0x020D04;
    /** effEditGetRect gives no rectangle. */
    bool mNoRect = false;
    ERect mRect{0, 0, 300, 400};
    void* mEditParent = nullptr;
    int mEditIdles = 0;
    float mParameters[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    /** The events of the effProcessEvents calls, one record each. */
    int mEventCounts[kMaxEvents] = {};
    int mEventFlags[kMaxEvents] = {};
    int mEventDelta[kMaxEvents] = {};
    unsigned char mEventData[kMaxEvents][4] = {};
    int mEventCalls = 0;
    unsigned char mChunk[kChunkSize] = {};
    VstIntPtr mSetChunkSize = -1;
    unsigned char mSetChunkFirst = 0;
    float mSampleRate = 0.0f;
    int mProcessCalls = 0;
    /** Sent to the host with audioMasterProcessEvents during the next processReplacing. */
    VstEvents* mOutputEvents = nullptr;
    /** What audioMasterGetTime gave during the last processReplacing. */
    VstTimeInfo mTimeSeen{};
    bool mTimeAnswered = false;

    int Count(int opcode) const
    {
        int count = 0;
        for (int i = 0; i < mOpcodeCount; ++i)
        {
            count += mOpcodes[i] == opcode ? 1 : 0;
        }
        return count;
    }
};

inline TestEffectRecord& RecordOf(AEffect* effect)
{
    return *static_cast<TestEffectRecord*>(effect->object);
}
} // namespace Kestavo::Corvenna::Vst2Test
