// A stand-in for the shared-port library: the nine functions of SingleMidiOutApi.h over one
// record. Built three times: whole, without SingleMidiOutput_UnlockPort
// (FAKE_SINGLEMIDIOUT_WITHOUT_UNLOCK) and without SingleMidiOutput_IsPortOpened
// (FAKE_SINGLEMIDIOUT_WITHOUT_IS_OPENED).
#include "FakeSingleMidiOut.h"

#include "Midi/SingleMidiOutApi.h"

#include <cstring>
#include <pthread.h>

// C linkage keeps the names plain, so dlsym can find them, and default visibility exports them
// even in a build that hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// With 16 ports open, a further open is refused with -1.
constexpr int kMaxPorts = 16;
constexpr int32_t kFirstHandle = 40; // handles differ from indexes, so a swap shows

// One slot of the port table. It is free while mOpen is false, and closing a port clears the whole
// slot.
struct OpenPort
{
    bool mOpen;
    int32_t mHandle;
    int32_t mIndex;
    SingleMidiOutPortStateCallback mCallback;
    void* mUserData;
};

// Filled by position, so the order must follow the struct's fields. At the start nothing is
// refused, the yes-or-no queries answer true, and the lock state is 1.
FakeSingleMidiOutState gState = {false, -1, 0, true, true, true, true, 1, false, 0, {}, 0, 0};
OpenPort gPorts[kMaxPorts] = {};
// Only ever counts up, so a closed port's handle is not given out again while the library stays
// loaded.
int32_t gNextHandle = kFirstHandle;
pthread_mutex_t gMutex = PTHREAD_MUTEX_INITIALIZER;

// Holds the mutex for a scope. The mutex is not recursive, so code that holds it must not enter
// another function that locks, nor run a port's callback.
class Locked
{
public:
    Locked() { pthread_mutex_lock(&gMutex); }

    ~Locked() { pthread_mutex_unlock(&gMutex); }
};

// The caller must hold the lock.
void Record(const char* name, int32_t handle, int32_t index, const uint8_t* bytes,
            int32_t byteCount, void* userData)
{
    // Counted before the capacity check: the 65th call gets slot 64, is not stored, and still
    // makes the count 65.
    const int32_t slot = gState.mCallCount++;
    if (slot >= static_cast<int32_t>(sizeof(gState.mCalls) / sizeof(gState.mCalls[0])))
    {
        return;
    }
    FakeSingleMidiOutCall& call = gState.mCalls[slot];
    // Clears what an earlier call left when a test has set the count back to 0, and supplies the
    // end of the name copied below.
    std::memset(&call, 0, sizeof(call));
    std::strncpy(call.mName, name, sizeof(call.mName) - 1);
    call.mHandle = handle;
    call.mIndex = index;
    call.mByteCount = byteCount;
    call.mUserData = userData;
    if (bytes != nullptr && byteCount > 0)
    {
        // mByteCount keeps the true length even when the bytes are cut: a send of 600 records 600
        // and stores 512.
        const size_t kept = static_cast<size_t>(byteCount) < sizeof(call.mBytes)
                                ? static_cast<size_t>(byteCount)
                                : sizeof(call.mBytes);
        std::memcpy(call.mBytes, bytes, kept);
    }
}

// The caller must hold the lock, and for as long as it uses the result, since a close clears the
// slot. Gives null for a handle that is unknown or already closed.
OpenPort* FindPort(int32_t handle)
{
    for (OpenPort& port : gPorts)
    {
        if (port.mOpen && port.mHandle == handle)
        {
            return &port;
        }
    }
    return nullptr;
}

struct Notification
{
    SingleMidiOutPortStateCallback mCallback;
    void* mUserData;
    bool mState;
};

void* RunNotification(void* argument)
{
    const Notification* notification = static_cast<const Notification*>(argument);
    notification->mCallback(notification->mUserData, notification->mState);
    return nullptr;
}
} // namespace

FAKE_EXPORT int32_t SingleMidiOutput_OpenPort(int32_t portIndex,
                                              SingleMidiOutPortStateCallback callback,
                                              void* userData)
{
    Locked locked;
    // Recorded before the refusal is decided, so refused opens show up too. The handle is -1
    // because none exists yet.
    Record("SingleMidiOutput_OpenPort", -1, portIndex, nullptr, 0, userData);
    if (gState.mRefuseOpen && gState.mRefusedOpenIndex == portIndex)
    {
        return -1;
    }
    for (OpenPort& port : gPorts)
    {
        if (!port.mOpen)
        {
            // Takes the first free slot, while the handle comes from the counter: 40 for the first
            // port, 41 for the next.
            port = {true, gNextHandle++, portIndex, callback, userData};
            ++gState.mOpenPorts;
            return port.mHandle;
        }
    }
    return -1;
}

#ifndef FAKE_SINGLEMIDIOUT_WITHOUT_IS_OPENED
// Searches by index, unlike the other calls, because the caller may have no handle for the port.
FAKE_EXPORT bool SingleMidiOutput_IsPortOpened(int32_t portIndex)
{
    Locked locked;
    Record("SingleMidiOutput_IsPortOpened", -1, portIndex, nullptr, 0, nullptr);
    for (const OpenPort& port : gPorts)
    {
        if (port.mOpen && port.mIndex == portIndex)
        {
            return true;
        }
    }
    return false;
}
#endif

// Works in two locked steps with the callback between them, so the callback runs without the lock
// and may call the library itself.
FAKE_EXPORT bool SingleMidiOutput_ClosePort(int32_t handle, int32_t portIndex)
{
    SingleMidiOutPortStateCallback callback = nullptr;
    void* userData = nullptr;
    {
        Locked locked;
        Record("SingleMidiOutput_ClosePort", handle, portIndex, nullptr, 0, nullptr);
        OpenPort* port = FindPort(handle);
        if (port == nullptr)
        {
            return false;
        }
        if (gState.mNotifyInClose)
        {
            // Copied under the lock, because the slot may change once the lock is released.
            callback = port->mCallback;
            userData = port->mUserData;
        }
    }
    // The last call the contract allows: the user data is still the caller's live port.
    if (callback != nullptr)
    {
        callback(userData, false);
    }
    Locked locked;
    // Looked up again, since the port may have been closed while the lock was free; the count then
    // drops only once.
    if (OpenPort* port = FindPort(handle))
    {
        *port = {};
        --gState.mOpenPorts;
    }
    return true;
}

FAKE_EXPORT bool SingleMidiOutput_SendDataNowToPort(int32_t handle, int32_t portIndex,
                                                    const uint8_t* bytes, int32_t byteCount)
{
    Locked locked;
    Record("SingleMidiOutput_SendDataNowToPort", handle, portIndex, bytes, byteCount, nullptr);
    ++gState.mSendCount;
    // The count is raised first, so it is at least 1 here and a refused number of 0 matches no
    // send. Sends with an unknown handle are counted as well.
    return FindPort(handle) != nullptr && gState.mSendCount != gState.mRefusedSendNumber;
}

// Like the speak and lock calls below, this gives the answer that was set, whether or not the
// handle belongs to an open port.
FAKE_EXPORT bool SingleMidiOutput_SendSoftDisconnect(int32_t handle, int32_t portIndex)
{
    Locked locked;
    Record("SingleMidiOutput_SendSoftDisconnect", handle, portIndex, nullptr, 0, nullptr);
    return gState.mSoftDisconnectAnswer;
}

FAKE_EXPORT bool SingleMidiOutput_CanSpeak(int32_t handle, int32_t portIndex)
{
    Locked locked;
    Record("SingleMidiOutput_CanSpeak", handle, portIndex, nullptr, 0, nullptr);
    return gState.mCanSpeakAnswer;
}

FAKE_EXPORT int32_t SingleMidiOutput_GetLockState(int32_t handle, int32_t portIndex)
{
    Locked locked;
    Record("SingleMidiOutput_GetLockState", handle, portIndex, nullptr, 0, nullptr);
    return gState.mLockState;
}

FAKE_EXPORT bool SingleMidiOutput_LockPort(int32_t handle, int32_t portIndex)
{
    Locked locked;
    Record("SingleMidiOutput_LockPort", handle, portIndex, nullptr, 0, nullptr);
    return gState.mLockAnswer;
}

#ifndef FAKE_SINGLEMIDIOUT_WITHOUT_UNLOCK
FAKE_EXPORT bool SingleMidiOutput_UnlockPort(int32_t handle, int32_t portIndex)
{
    Locked locked;
    Record("SingleMidiOutput_UnlockPort", handle, portIndex, nullptr, 0, nullptr);
    return gState.mUnlockAnswer;
}
#endif

// Hands out the record itself and not a copy, so the caller sees later calls through the same
// pointer.
FAKE_EXPORT FakeSingleMidiOutState* FakeSingleMidiOut_State()
{
    return &gState;
}

FAKE_EXPORT bool FakeSingleMidiOut_NotifyFromThread(int32_t handle, bool portState)
{
    Notification notification = {};
    {
        Locked locked;
        const OpenPort* port = FindPort(handle);
        if (port == nullptr)
        {
            return false;
        }
        // Copied so that the lock can be released before the callback runs.
        notification = {port->mCallback, port->mUserData, portState};
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &RunNotification, &notification) != 0)
    {
        return false;
    }
    // The thread reads the notification from this function's stack, so the function may not return
    // before the thread ends.
    pthread_join(thread, nullptr);
    return true;
}

#undef FAKE_EXPORT
