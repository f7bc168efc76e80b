#pragma once

#include "Midi/IOutputMidiManager.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** A device link whose state the test sets; counts its releases (from any thread). */
class RecordingMidiDeviceLink : public ZuzevuvEda::IMidiDeviceLink
{
public:
    int32_t GetState() const override { return mState; }

    bool IsLinked() const override { return mLinked; }

    void Release() override { ++mReleases; }

    int32_t mState = 1;
    bool mLinked = false;
    std::atomic<int> mReleases{0};
};

/**
 * A manager of hardware MIDI controllers with the controllers and ports the test gives it; every
 * operation that acts is recorded by name ("LockController Tessaro 61"). The device link is the
 * test's (not owned, may be null).
 */
class RecordingOutputMidiManager : public ZuzevuvEda::IOutputMidiManager
{
public:
    std::string GetCurrentControllerName() const override { return mCurrentName; }

    /** No port of its own: every choice reaches SelectForOutput. */
    bool IsConnectedTo(const std::string& /*name*/) const override { return false; }

    std::optional<ZuzevuvEda::MidiControllerDescription>
    FindController(const std::string& name) const override
    {
        for (const ZuzevuvEda::MidiControllerDescription& controller : mControllers)
        {
            if (controller.mName == name)
            {
                return controller;
            }
        }
        return std::nullopt;
    }

    std::string GetConfiguredInputPortName() const override { return mInputPort; }

    std::string GetConfiguredOutputPortName() const override { return mOutputPort; }

    ZuzevuvEda::StandaloneMidiSettings GetStandaloneSettings() const override
    {
        return mStandalone;
    }

    std::vector<std::string> GetControllerNames() const override { return mControllerNames; }

    bool SelectControllerByDeviceName(const std::string& deviceName) override
    {
        mCalls.push_back("SelectControllerByDeviceName " + deviceName);
        return FindController(deviceName).has_value();
    }

    void CloseController(const std::string& name) override
    {
        mCalls.push_back("CloseController " + name);
    }

    void ResendAllToCurrentController() override
    {
        mCalls.emplace_back("ResendAllToCurrentController");
    }

    void LockController(const std::string& name) override
    {
        mCalls.push_back("LockController " + name);
    }

    void SelectForOutput(const std::string& name, bool linkDevice) override
    {
        mCalls.push_back("SelectForOutput " + name + (linkDevice ? " linked" : ""));
    }

    ZuzevuvEda::IMidiDeviceLink* GetDeviceLink() const override { return mLink; }

    /** The calls recorded so far, which are forgotten. */
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }

    std::string mCurrentName;
    std::vector<ZuzevuvEda::MidiControllerDescription> mControllers;
    std::vector<std::string> mControllerNames;
    ZuzevuvEda::StandaloneMidiSettings mStandalone;
    std::string mInputPort;
    std::string mOutputPort;
    ZuzevuvEda::IMidiDeviceLink* mLink = nullptr;
    std::vector<std::string> mCalls;
};
} // namespace Kestavo::TestSupport
