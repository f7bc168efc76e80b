/*
 * Stands in for both ends of a controller browser, so that tests can read every effect back as
 * plain data. The host keeps parameter writes and filter commands, the recording manager turns
 * browsing calls into text, and the component doubles write to a journal. That journal is shared
 * by the whole process and has to be cleared before it is compared, while the lists inside the
 * doubles start empty with each object. The tags have to be registered before a description that
 * names them is built.
 */
#pragma once

#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/Controllers/SysexScreen.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/OutputHWManager.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A keyboard browser with a plain state number, a screen, a component that pings and is hit,
// the plug-in controller as the browser asks it (with a test's preset manager when it gives one),
// and a manager that records soft connection, all registered under test tags of the screen
// builder.

namespace Kestavo::ZuzevuvEda::Testing
{
/** What the test components did, in order; cleared by each fixture. */
inline std::vector<std::string>& BrowserJournal()
{
    // A static inside an inline function is one object for all sources that include this header,
    // so components and fixtures in different files see the same journal.
    static std::vector<std::string> journal;
    return journal;
}

class TestBrowser : public MidiControllerBrowser
{
public:
    using MidiControllerBrowser::MidiControllerBrowser;

    int64_t GetState() const override { return mState; }

    void ChangeState(int64_t state, bool fromUndo) override
    {
        // The old state is kept before the overwrite because ApplyStateChange needs both values.
        // Assigning mState first means a listener that asks GetState during the change already
        // gets the new one. From 0, ChangeState(3, false) passes on 0, 3 and false.
        const int64_t old = mState;
        mState = state;
        ApplyStateChange(old, state, fromUndo);
    }

    int32_t ValidateHighlighted(int32_t /*value*/) override { return 0; }

    void OnControlledSlotChanged(int32_t part) override { mControlledParts.push_back(part); }

    void OnSoftConnect(bool force) override
    {
        BrowserJournal().push_back(std::string("soft connect ") + (force ? "1" : "0"));
    }

    // Starts at 0, the state the tests treat as home.
    int64_t mState = 0;
    std::vector<int32_t> mControlledParts;
};

class TestScreen : public SysexScreen
{
public:
    using SysexScreen::SysexScreen;

    void UpdateContent(bool /*display*/) override {}
};

/** Signal "Ping" (none), slot "Hit" (none) that journals "hit <name>". */
class PingComponent : public SysexComponent
{
public:
    explicit PingComponent(std::string name)
        : SysexComponent(std::move(name))
    {
        // The signal is registered by address and the slot captures this, so a component must stay
        // where it was created. The name is read when the slot runs, not when it is registered.
        RegisterSignal("Ping", &mPing);
        RegisterSlot<void()>("Hit", [this] { BrowserJournal().push_back("hit " + mName); });
    }

    void OnBuildFinished(SysexShared& /*shared*/) override
    {
        BrowserJournal().push_back("finished " + mName);
    }

    boost::signals2::signal<void()> mPing;
};

/** Registers "test_browser", "test_screen", "test_ping" and "test_none" (a maker of nothing). */
inline void RegisterTestTags()
{
    SysexUIBuilder::RegisterComponentMaker(
        "test_browser", [](const XmlNode&, const std::string& title, SysexShared& shared)
        { return std::make_unique<TestBrowser>(title, shared.GetOutputHWManager()); });
    SysexUIBuilder::RegisterComponentMaker(
        "test_screen", [](const XmlNode&, const std::string& title, SysexShared& shared)
        { return std::make_unique<TestScreen>(title, shared.GetOutputHWManager()); });
    SysexUIBuilder::RegisterComponentMaker(
        "test_ping", [](const XmlNode&, const std::string& title, SysexShared&)
        { return std::make_unique<PingComponent>(title); });
    // Covers a tag that is known to the builder but yields an empty pointer, as opposed to a tag
    // nobody registered.
    SysexUIBuilder::RegisterComponentMaker("test_none",
                                           [](const XmlNode&, const std::string&, SysexShared&)
                                           { return std::unique_ptr<SysexComponent>(); });
}

/** "Hardware Display" (id 7, 1024 data bytes) unless mHasDisplay is false; a preset manager. */
class BrowserTestHost : public IHardwareControllerHost
{
public:
    static constexpr int32_t kDisplayId = 7;

    BrowserTestHost()
    {
        // The default value sets the display's size: a message of 2000 bytes is expected to arrive
        // as 1024.
        mDisplayDescriptor.mDefaultValue = ParamValue(std::vector<uint8_t>(1024, 0).data(), 1024);
    }

    bool GetPreferenceString(const std::string&, std::string&, uint32_t) const override
    {
        return false;
    }

    int32_t FindReservedParamId(const std::string& name) const override
    {
        // The flag is read on each call, so a test can take the display away halfway through; the
        // lookup then answers -1, as it does for any other name.
        return mHasDisplay && name == "Hardware Display" ? kDisplayId : -1;
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        return id == kDisplayId ? mDisplayDescriptor
                                : IHardwareControllerHost::GetParamDescriptor(id);
    }

    void SetHardwareParamValue(ParamId id, const ParamValue& value) override
    {
        mWrites.emplace_back(id, value);
    }

    bool HasPresetManager() const override { return true; }

    std::string GetCurrentPresetName() const override { return mPresetName; }

    std::optional<JuceKestavoLib::PresetDataId> GetCurrentPresetId() const override
    {
        // The optional returned here is always filled, with a default-constructed preset until a
        // test sets the fields.
        return mCurrentPreset;
    }

    float GetControlledPartValue() const override { return mControlledPart; }

    /** Null unless a test gives one (with its preset browser controller). */
    JuceKestavoLib::IPresetManager* GetHardwarePresetManager() const override
    {
        return mPresetManager;
    }

    void BrowseFilterFromHardware(int32_t step, float fraction, bool flag) override
    {
        // std::to_string writes a float with six decimals, so step 1, fraction 0.5 and a true flag
        // give "browse filter 1 0.500000 1".
        mCommands.push_back("browse filter " + std::to_string(step) + " " +
                            std::to_string(fraction) + (flag ? " 1" : " 0"));
    }

    void ValidateFilterFromHardware(bool pressed) override
    {
        mCommands.push_back(std::string("validate filter ") + (pressed ? "1" : "0"));
    }

    int32_t GetBrowserPartTarget() const override
    {
        if (!mHasBrowserController)
        {
            // Reproduces a controller that is not there yet: the flag is checked before
            // mPartTarget, so the target is never returned in that condition.
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        }
        return mPartTarget;
    }

    bool mHasDisplay = true;
    bool mHasBrowserController = true;
    ParameterDescriptors mDisplayDescriptor;
    std::vector<std::pair<ParamId, ParamValue>> mWrites;
    std::string mPresetName = "Warm Strings";
    JuceKestavoLib::PresetDataId mCurrentPreset;
    float mControlledPart = 0.0f;
    int32_t mPartTarget = 0;
    // Not owned: the test that sets it must keep the manager alive for as long as the host may be
    // asked.
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
    std::vector<std::string> mCommands; // the keyboard's filter commands
};

// The overrides that write to mCalls do not run the base, so a browse or part change leaves a line
// of text and no other effect.
class RecordingHWManager : public OutputHWManager
{
public:
    using OutputHWManager::OutputHWManager;

    void SendSoftConnect(bool active) override { mSoftConnects.push_back(active); }

    void DropHighlight() override
    {
        // Counts and then runs the base, unlike the other overrides, so the highlight state
        // checked afterwards is the manager's real one.
        ++mDroppedHighlights;
        OutputHWManager::DropHighlight();
    }

    void BrowseResult(int32_t step, bool restartTimer) override
    {
        // The suffix appears only for a true flag: step -1 with the timer gives "browse -1 timer",
        // step 1 without it gives "browse 1".
        mCalls.push_back("browse " + std::to_string(step) + (restartTimer ? " timer" : ""));
    }

    void SetFilterCategory(int32_t category) override
    {
        mCalls.push_back("filter " + std::to_string(category));
    }

    void RemoveSlotOnCurrentPreset(int32_t part) override
    {
        mCalls.push_back("remove " + std::to_string(part));
    }

    void SetHotswappedPart(int32_t part) override
    {
        mCalls.push_back("hotswap " + std::to_string(part));
    }

    void SetControlledPart(int32_t part) override
    {
        mCalls.push_back("part " + std::to_string(part));
    }

    // Kept apart from mCalls, so the order between a soft connection and a browsing call is not
    // recorded.
    std::vector<bool> mSoftConnects;
    int mDroppedHighlights = 0;
    std::vector<std::string> mCalls;
};
} // namespace Kestavo::ZuzevuvEda::Testing
