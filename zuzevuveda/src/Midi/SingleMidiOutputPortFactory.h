#pragma once

#include "DynamicLibrary.h"
#include "Midi/IMidiOutputPortFactory.h"
#include "Midi/SingleMidiOutApi.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class SingleMidiOutputPortFactory;

/** A port opened through the shared-port library; closes it there when destroyed. */
class SingleMidiOutputPort : public IMidiOutputPort
{
public:
    SingleMidiOutputPort(int32_t portIndex, SingleMidiOutputPortFactory* factory);
    ~SingleMidiOutputPort() override;

    SingleMidiOutputPort(const SingleMidiOutputPort&) = delete;
    SingleMidiOutputPort& operator=(const SingleMidiOutputPort&) = delete;

    bool LockPort() override;
    bool UnlockPort() override;
    bool SendDataNow(const juce::MidiMessage& message) override;
    bool SendBufferNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    bool CanSpeak() override;
    int32_t GetLockState() override;

    int32_t GetPortIndex() const { return mPortIndex; }

    int32_t GetNativeHandle() const { return mNativeHandle; }

    SingleMidiOutputPortFactory* GetFactory() const { return mFactory; }

private:
    friend class SingleMidiOutputPortFactory;

    int32_t mPortIndex;
    int32_t mNativeHandle = -1;
    SingleMidiOutputPortFactory* mFactory; // not owned; outlives the port
};

/** No shared library folder holds "singlemidiout.so" (every other refusal is a plain error). */
class SingleMidiOutLibraryNotFound : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * Opens ports through "singlemidiout.so", found by Resources::FindLibraryFile in the shared
 * library folders. The constructor throws SingleMidiOutLibraryNotFound when the library is
 * absent, and std::runtime_error when it is refused (see below), not loadable or lacks one of its
 * nine functions; the library is then released and the caller uses JUCE's ports instead.
 *
 * The library is code loaded into the host: it is loaded only when it is a regular file (not a
 * link) owned by the user or root, and neither it nor its folder is writable by group or others.
 * @thread message
 */
class SingleMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    /** Told the port state (0 or 1) on whatever thread the library calls back; may be empty. */
    using Notification = std::function<void(int32_t)>;

    explicit SingleMidiOutputPortFactory(Notification notification);
    ~SingleMidiOutputPortFactory() override = default;

    SingleMidiOutputPortFactory(const SingleMidiOutputPortFactory&) = delete;
    SingleMidiOutputPortFactory& operator=(const SingleMidiOutputPortFactory&) = delete;

    /** Always none: shared ports are opened by index. */
    std::unique_ptr<IMidiOutputPort> OpenPortByIdentifier(const juce::String& identifier) override;
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t portIndex) override;
    std::string GetOpenFailureMessage(const std::string& portName) const override;

    /** The function handed to SingleMidiOutput_OpenPort; `userData` is the port. @thread any */
    static void PortStateCallback(void* userData, bool portState);

private:
    friend class SingleMidiOutputPort;

    Notification mNotification;
    SingleMidiOutOpenPortFunction mOpenPort = nullptr;
    SingleMidiOutIsPortOpenedFunction mIsPortOpened = nullptr;
    SingleMidiOutClosePortFunction mClosePort = nullptr;
    SingleMidiOutSendDataNowToPortFunction mSendDataNowToPort = nullptr;
    SingleMidiOutSendSoftDisconnectFunction mSendSoftDisconnect = nullptr;
    SingleMidiOutGetLockStateFunction mGetLockState = nullptr;
    SingleMidiOutCanSpeakFunction mCanSpeak = nullptr;
    SingleMidiOutLockPortFunction mLockPort = nullptr;
    SingleMidiOutUnlockPortFunction mUnlockPort = nullptr;
    DynamicLibrary mLibrary;
    std::string mLibraryName = "singlemidiout";
};
} // namespace Kestavo::ZuzevuvEda
