#pragma once

#include <cstdint>

// The record and the answers of the test stand-in for the shared-port library, read and set by
// the tests through FakeSingleMidiOut_State(). Plain data in static storage: nothing in the
// library stays behind to keep it loaded once its last user closes it.
extern "C"
{
    struct FakeSingleMidiOutCall
    {
        char mName[48];
        int32_t mHandle;
        int32_t mIndex;
        int32_t mByteCount;
        uint8_t mBytes[512]; // the first bytes of a send
        void* mUserData;     // OpenPort's
    };

    struct FakeSingleMidiOutState
    {
        // Answers. OpenPort gives -1 for mRefusedOpenIndex when mRefuseOpen is set.
        bool mRefuseOpen;
        int32_t mRefusedOpenIndex;
        int32_t mRefusedSendNumber; // the Nth send (from 1) answers false; 0: none
        bool mLockAnswer;
        bool mUnlockAnswer;
        bool mSoftDisconnectAnswer;
        bool mCanSpeakAnswer;
        int32_t mLockState;
        bool mNotifyInClose; // ClosePort calls the port's callback (false) before it returns

        // Record.
        int32_t mCallCount; // may exceed the capacity of mCalls; later calls are only counted
        FakeSingleMidiOutCall mCalls[64];
        int32_t mSendCount;
        int32_t mOpenPorts;
    };

    typedef FakeSingleMidiOutState* (*FakeSingleMidiOutStateFunction)();
    typedef bool (*FakeSingleMidiOutNotifyFunction)(int32_t handle, bool portState);
}

inline constexpr const char* kFakeSingleMidiOutStateName = "FakeSingleMidiOut_State";
// Calls the callback of the open port with that handle from a thread of the library's own and
// waits for it; false when no open port has that handle.
inline constexpr const char* kFakeSingleMidiOutNotifyName = "FakeSingleMidiOut_NotifyFromThread";
