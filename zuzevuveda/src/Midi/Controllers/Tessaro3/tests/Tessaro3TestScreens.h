#pragma once

#include "Midi/OutputHWManager.h"
#include "RecordingMidiPort.h"
#include "SysexTestComponents.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <string>
#include <vector>

// What the tests of the keyboard's screens stand on: a manager with a controller browser, and a
// root that keeps every message as hexadecimal text.

namespace Kestavo::ZuzevuvEda::Testing
{
class StandInBrowser : public IControllerBrowser
{
public:
    bool DispatchHardwareEvent(const HardwareEvent& /*event*/) override { return false; }

    void Display(bool /*force*/) override {}
};

class ScreenFixture
{
protected:
    ScreenFixture() { mManager.SetControllerBrowser(&mBrowser); }

    ~ScreenFixture() { mManager.SetControllerBrowser(nullptr); }

    /** What reached the root since the last call, as "0c 00 41 ..." each. */
    std::vector<std::string> Sent()
    {
        std::vector<std::string> hex;
        for (const std::string& message : mRoot.mMessages)
        {
            hex.push_back(
                TestSupport::HexBytes(std::vector<uint8_t>(message.begin(), message.end())));
        }
        mRoot.mMessages.clear();
        return hex;
    }

    /** The message the component would send now, bypassing the rate limiter. */
    std::string DisplayedNow(SysexComponent& component)
    {
        Sent();
        component.DisplayImpl();
        const std::vector<std::string> sent = Sent();
        return sent.size() == 1 ? sent.front() : "(" + std::to_string(sent.size()) + " messages)";
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    OutputHWManager mManager{nullptr, nullptr};
    StandInBrowser mBrowser;
    TestRoot mRoot;
};
} // namespace Kestavo::ZuzevuvEda::Testing
