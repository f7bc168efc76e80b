#pragma once

#include "BrowserTestSupport.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"
#include "Midi/OutputHWManager.h"
#include "RecordingMidiPort.h"
#include "SysexTestComponents.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

// What the tests of the keyboard's screens stand on: a manager with a controller browser, and a
// root that keeps every message as hexadecimal text; or the screens as a description builds
// them, under a browser, read back from "Hardware Display".

namespace Kestavo::ZuzevuvEda::Testing
{
/** The encoder turned by whole steps, and the fraction of a step left over. */
inline HardwareEvent Turn(int32_t steps, float remainder = 0.0f)
{
    return HardwareEvent{HardwareEvent::BrowseStep{steps, remainder}};
}

/** The encoder pressed or released. */
inline HardwareEvent Encoder(bool pressed)
{
    return HardwareEvent{HardwareEvent::Validate{pressed}};
}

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

/** Part colours 0xFF102030 (part 1) and 0xFF405060 (part 2); journals "home", "state <n>",
    "remove part", "edit preset" and "keyboard settings". */
class PartColourBrowser : public TestBrowser
{
public:
    using TestBrowser::TestBrowser;

    uint32_t GetSlotColour(int32_t part) const override
    {
        return part == 1 ? 0xFF102030u : part == 2 ? 0xFF405060u : 0xFFFFFFFFu;
    }

    void ReturnHome() override { BrowserJournal().push_back("home"); }

    void ChangeState(int64_t state, bool fromUndo) override
    {
        BrowserJournal().push_back("state " + std::to_string(state));
        TestBrowser::ChangeState(state, fromUndo);
    }

    void OpenRemovePartConfirmation() override { BrowserJournal().push_back("remove part"); }

    void OpenEditPreset() override { BrowserJournal().push_back("edit preset"); }

    void OpenKeyboardSettings() override { BrowserJournal().push_back("keyboard settings"); }
};

/** The browsing calls of the screens, in order. */
class ScreensHWManager : public RecordingHWManager
{
public:
    using RecordingHWManager::RecordingHWManager;

    void ValidatePreset(bool pressed) override
    {
        mCalls.push_back(std::string("validate ") + (pressed ? "1" : "0"));
    }
};

/**
 * The keyboard's screens built from inline descriptions under a "test_colour_browser", on a
 * manager over the browser test host; what they send is read back from the host's "Hardware
 * Display" writes.
 */
class BuiltScreens
{
protected:
    BuiltScreens()
    {
        BrowserJournal().clear();
        RegisterTessaro3Components();
        SysexUIBuilder::RegisterComponentMaker(
            "test_colour_browser", [](const XmlNode&, const std::string& title, SysexShared& shared)
            { return std::make_unique<PartColourBrowser>(title, shared.GetOutputHWManager()); });
    }

    ~BuiltScreens() { mManager.SetControllerBrowser(nullptr); }

    /** Builds the screens under a browser; the screen named "S". */
    template <typename Screen = SysexScreen> Screen& Build(const std::string& screens)
    {
        const std::string text = "<rootnode><syxcomponents><test_colour_browser title='Browser'>" +
                                 screens + "</test_colour_browser></syxcomponents></rootnode>";
        EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(mShared, text, "inline"));
        auto* screen = dynamic_cast<Screen*>(mShared.FindComponent("S"));
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    PartColourBrowser& Browser()
    {
        return *dynamic_cast<PartColourBrowser*>(mManager.GetControllerBrowser());
    }

    /** Keeps the event for the test's length. */
    const HardwareEvent* Event(const HardwareEvent& event)
    {
        mEvents.push_back(std::make_unique<HardwareEvent>(event));
        return mEvents.back().get();
    }

    bool Dispatch(const HardwareEvent& event)
    {
        return mManager.GetControllerBrowser()->DispatchHardwareEvent(event);
    }

    /** The write to "Hardware Display" at index as "0c 00 ...". */
    std::string WriteAt(size_t index) const
    {
        const ParamValue& value = mHost.mWrites.at(index).second;
        return TestSupport::HexBytes(
            std::vector<uint8_t>(value.GetData(), value.GetData() + value.GetSize()));
    }

    /** The last write to "Hardware Display" as "0c 00 ...", or "(none)". */
    std::string LastWrite() const
    {
        return mHost.mWrites.empty() ? "(none)" : WriteAt(mHost.mWrites.size() - 1);
    }

    /** Every write from index on. */
    std::vector<std::string> WritesFrom(size_t index) const
    {
        std::vector<std::string> writes;
        for (size_t i = index; i < mHost.mWrites.size(); ++i)
        {
            writes.push_back(WriteAt(i));
        }
        return writes;
    }

    /** What the screen sends now, past the rate limiter. */
    std::string Shown(SysexComponent& screen)
    {
        screen.DisplayImpl();
        return LastWrite();
    }

    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 300 && !condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return condition();
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    BrowserTestHost mHost;
    ScreensHWManager mManager{&mHost, nullptr};
    SysexComponent mRoot{"Tessaro"};
    SysexShared mShared{&mManager, nullptr, &mRoot};
    std::vector<std::unique_ptr<HardwareEvent>> mEvents;
};
} // namespace Kestavo::ZuzevuvEda::Testing
