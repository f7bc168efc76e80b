#pragma once

#include <cstdint>

// The functions of the shared-port library "singlemidiout.so", which lets several plug-in
// instances (and the host) share one hardware MIDI output. Plain C functions: no object crosses
// the boundary. A handle is what SingleMidiOutput_OpenPort returned (0 or more); every later call
// for that port passes it with the port index.
extern "C"
{
    /** Called by the library on any thread of its own while the port is open, never after
        SingleMidiOutput_ClosePort, with the user data given at opening. */
    typedef void (*SingleMidiOutPortStateCallback)(void* userData, bool portState);

    typedef int32_t (*SingleMidiOutOpenPortFunction)(int32_t portIndex,
                                                     SingleMidiOutPortStateCallback callback,
                                                     void* userData);
    typedef bool (*SingleMidiOutIsPortOpenedFunction)(int32_t portIndex);
    typedef bool (*SingleMidiOutClosePortFunction)(int32_t handle, int32_t portIndex);
    typedef bool (*SingleMidiOutSendDataNowToPortFunction)(int32_t handle, int32_t portIndex,
                                                           const uint8_t* bytes, int32_t byteCount);
    typedef bool (*SingleMidiOutSendSoftDisconnectFunction)(int32_t handle, int32_t portIndex);
    typedef bool (*SingleMidiOutCanSpeakFunction)(int32_t handle, int32_t portIndex);
    typedef int32_t (*SingleMidiOutGetLockStateFunction)(int32_t handle, int32_t portIndex);
    typedef bool (*SingleMidiOutLockPortFunction)(int32_t handle, int32_t portIndex);
    typedef bool (*SingleMidiOutUnlockPortFunction)(int32_t handle, int32_t portIndex);
}
