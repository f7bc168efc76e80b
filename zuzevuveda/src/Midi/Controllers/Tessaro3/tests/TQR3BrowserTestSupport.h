/*
 * Supplies the host, manager and fixture on which the browser and button tests run. Build wraps a
 * piece of XML, lets SysexUIBuilder create the components in mShared and fetches the finished
 * browser from the manager. Hardware events enter through Dispatch; what the components do comes
 * out as parameter writes in the host and as call strings in the manager. Both records grow until
 * a test clears them, and Build and Sent() clear the host's writes. The host also feeds writes to
 * its one live parameter back to the registered listeners, which closes the loop for buttons.
 */
#pragma once

#include "BrowserTestSupport.h"
#include "LogCapture.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/Controllers/Tessaro3/TQR3Browser.h"
#include "Midi/Controllers/Tessaro3/TQR3Format.h"
#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"
#include "Params/IParamListener.h"
#include "Params/ParamInterface.h"
#include "Params/ParamItemList.h"
#include "Preset/PresetData.h"
#include "RecordingMidiPort.h"
#include "SysexTestComponents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

// The keyboard's browser and buttons built from inline descriptions under a recording manager,
// with one live parameter in the host; messages read back from "Hardware Display".

namespace Kestavo::ZuzevuvEda::Testing
{
/** A live parameter whose changes reach the listeners registered on it, as the controller's do. */
class TQR3TestParameter : public ParamInterface
{
public:
    TQR3TestParameter(ParamId id, std::string name)
        : mId(id)
        , mName(std::move(name))
    {
    }

    const ParamValue& GetValue() const override { return mValue; }

    const std::string& GetName() const override { return mName; }

    ParamId GetId() const override { return mId; }

    // Fixed at 0 and unaffected by SetDefaultValue; the default of 0.25 is held by the host's
    // descriptor.
    float GetDefaultValue() const override { return 0.0f; }

    // Stays false even after the host is given value names, which mark only the descriptor as a
    // list.
    bool IsList() const override { return false; }

    size_t GetItemCount() const override { return 0; }

    void SetName(const std::string& name) override { mName = name; }

    void SetDefaultValue(float) override {}

    void NotifyListeners(const ParamValue& value, int32_t source) override
    {
        // Iterates over a copy because a listener may register or remove itself during the
        // callback, which would invalidate iterators into mListeners. A listener removed meanwhile
        // is still called in this round, so it has to stay alive until the round ends.
        const std::vector<IParamListener*> listeners = mListeners;
        for (IParamListener* listener : listeners)
        {
            listener->ParamChangedNotification(mId, value, source);
        }
    }

    void ApplyValue(const ParamValue& value, int32_t source) override
    {
        // Stored before the listeners run, so one that reads GetValue in its callback sees the new
        // value. NotifyListeners on its own leaves the stored value as it was.
        mValue = value;
        NotifyListeners(value, source);
    }

    // Not owned. A listener added twice is notified twice.
    std::vector<IParamListener*> mListeners;

private:
    ParamId mId;
    std::string mName;
    ParamValue mValue{0.0f};
};

/** BrowserTestHost with the parameter kParamId ("Drive", 0 to 10 dB, default 0.25) and the
    internal "ControlPartShortcuts" (kShortcutsId). */
class TQR3TestHost : public BrowserTestHost
{
public:
    static constexpr ParamId kParamId = 42;
    static constexpr int32_t kShortcutsId = 60;

    TQR3TestHost()
    {
        mParamDescriptor.name = "Drive";
        mParamDescriptor.unit = "dB";
        mParamDescriptor.mapping.SetRange(0.0f, 10.0f);
        mParamDescriptor.mDefaultValue = ParamValue(0.25f);
    }

    /** Value names make the parameter a list parameter. */
    void SetValueNames(std::vector<std::string> names)
    {
        // The names move into mItems first, and the list flag is then taken from mItems, since the
        // moved-from argument no longer tells whether there were any names. An empty list makes
        // the parameter an ordinary one again.
        mItems.mTexts = std::move(names);
        mParamDescriptor.mIsList = !mItems.mTexts.empty();
        // Points into this host, so a copy of the host would still refer to the original's items.
        mParamDescriptor.mItemList = &mItems;
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        return id == kParamId ? mParamDescriptor : BrowserTestHost::GetParamDescriptor(id);
    }

    const ParamInterface& GetParamInterface(ParamId id) const override
    {
        return id == kParamId ? mParam : BrowserTestHost::GetParamInterface(id);
    }

    void AddParamListener(ParamId id, IParamListener* listener) override
    {
        // Listeners for other ids are dropped without a word, because only this parameter ever
        // notifies.
        if (id == kParamId)
        {
            mParam.mListeners.push_back(listener);
        }
    }

    void RemoveParamListener(ParamId id, IParamListener* listener) override
    {
        if (id == kParamId)
        {
            auto& listeners = mParam.mListeners;
            // Takes out every registration of the listener, including duplicates; one that was not
            // registered changes nothing.
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener),
                            listeners.end());
        }
    }

    int32_t FindInternalParamId(const std::string& name) const override
    {
        // Any other name gives -1.
        return name == "ControlPartShortcuts" ? kShortcutsId : -1;
    }

    void SetHardwareParamValue(ParamId id, const ParamValue& value) override
    {
        // The base class sees every write and sees it first; only then does the live parameter
        // change and call its listeners, with 2 as the source.
        BrowserTestHost::SetHardwareParamValue(id, value);
        if (id == kParamId)
        {
            mParam.ApplyValue(value, 2);
        }
    }

    void SetSplitPointModeFromHardware(bool on) override { mSplitModes.push_back(on); }

    void StepParamFromHardware(ParamId id, int32_t steps, float fraction) override
    {
        // Kept as text such as "42 1 0.000000", since std::to_string prints a float with six
        // decimals. The step is only noted and does not move the parameter.
        mSteps.push_back(std::to_string(id) + " " + std::to_string(steps) + " " +
                         std::to_string(fraction));
    }

    /** The parameter's values written by the buttons, in order. */
    std::vector<float> ParamWrites() const
    {
        // Unlike Sent() this leaves the record in place, so a second call returns the earlier
        // values again.
        std::vector<float> values;
        for (const auto& write : mWrites)
        {
            if (write.first == kParamId)
            {
                values.push_back(write.second.GetFloat());
            }
        }
        return values;
    }

    ParameterDescriptors mParamDescriptor;
    ParamItemList mItems;
    mutable TQR3TestParameter mParam{kParamId, "Drive"};
    std::vector<bool> mSplitModes;
    std::vector<std::string> mSteps;
};

/** RecordingHWManager that also records the part and browsing calls of the keyboard's browser. */
class TQR3TestManager : public RecordingHWManager
{
public:
    using RecordingHWManager::RecordingHWManager;

    // This override and the two below only note the call and do not pass it on to
    // RecordingHWManager.
    void SelectSlot(int32_t slot) override { mCalls.push_back("select " + std::to_string(slot)); }

    void ResetMappingSlot() override { mCalls.push_back("reset mapping"); }

    void SetBrowsing(bool browsing) override
    {
        mCalls.push_back(std::string("browsing ") + (browsing ? "1" : "0") +
                         (IsRestoringFilterSelection() ? " restore" : ""));
        // Null while no browser is set, in which case the call is noted without an answer. Asking
        // from inside SetBrowsing catches the browser in the middle of its state change, a moment
        // a test could not observe from outside.
        if (IControllerBrowser* browser = GetControllerBrowser())
        {
            mAcceptsDuringBrowsing.push_back(browser->AcceptsPresetChange({}, false, false));
        }
    }

    /** Whether the browser took preset changes when each SetBrowsing came. */
    std::vector<bool> mAcceptsDuringBrowsing;
};

class TQR3BrowserFixture : public ::testing::Test
{
protected:
    // Makes the components known before Build needs them by element name. googletest creates a new
    // fixture for every test, so this registration is repeated within one run.
    TQR3BrowserFixture() { RegisterTessaro3Components(); }

    // The destructor's body runs before the members are destroyed, so the manager has let go of
    // the browser by the time the component tree is taken down.
    ~TQR3BrowserFixture() override { mManager.SetControllerBrowser(nullptr); }

    /** Builds the components under a "tqr3_browser"; the browser. */
    TQR3Browser& Build(const std::string& components, const std::string& actions = {})
    {
        const std::string text = "<rootnode><syxcomponents><tqr3_browser title='Browser'>" +
                                 components + "</tqr3_browser></syxcomponents><actions>" + actions +
                                 "</actions></rootnode>";
        EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(mShared, text, "inline"));
        auto* browser = dynamic_cast<TQR3Browser*>(mManager.GetControllerBrowser());
        EXPECT_NE(browser, nullptr);
        // Messages sent during construction are dropped, so the first Sent() in a test starts from
        // nothing.
        mHost.mWrites.clear();
        return *browser;
    }

    template <typename Component> Component& Find(const std::string& name)
    {
        // A component of another type gives null just like an unknown name, so both fail the check
        // below.
        auto* component = dynamic_cast<Component*>(mShared.FindComponent(name));
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }

    /** The messages written to "Hardware Display" since the last call, as "00 00 7f ...". */
    std::vector<std::string> Sent()
    {
        std::vector<std::string> hex;
        for (const auto& write : mHost.mWrites)
        {
            if (write.first == static_cast<ParamId>(BrowserTestHost::kDisplayId))
            {
                const ParamValue& value = write.second;
                hex.push_back(TestSupport::HexBytes(
                    std::vector<uint8_t>(value.GetData(), value.GetData() + value.GetSize())));
            }
        }
        // Drops writes to other ids as well, so ParamWrites() has to be read before this call if
        // both are needed.
        mHost.mWrites.clear();
        return hex;
    }

    /** The global colour message of a colour. */
    static std::string ColourMessage(uint32_t colour)
    {
        // Uses the real formatter, so expectations built with it follow any change of the byte
        // format.
        TQR3Format::Message message(TQR3Format::MessageId::kGlobalColour);
        message.SetField(0, TQR3Format::ColourValue{colour});
        return TestSupport::HexBytes(message.Serialize());
    }

    static JuceKestavoLib::PresetData Preset(const std::string& name, bool multi)
    {
        JuceKestavoLib::PresetData preset;
        preset.id.name = name;
        // Instrument, part ids and mode are switched together: a multi preset gets 60, 3 and 12, a
        // single one 12 with both part ids at 0.
        preset.id.instrumentId = multi ? 60 : 12;
        preset.id.instrumentPart1 = multi ? 3 : 0;
        preset.id.instrumentPart2 = multi ? 12 : 0;
        preset.id.mode = multi ? JuceKestavoLib::PresetDataId::eMode_Multi
                               : JuceKestavoLib::PresetDataId::eMode_Single;
        return preset;
    }

    bool Dispatch(const HardwareEvent& event)
    {
        // Needs an earlier Build, which is what gives the manager its browser. The result tells
        // whether the browser took the event.
        return mManager.GetControllerBrowser()->DispatchHardwareEvent(event);
    }

    // The order of these members matters: JUCE is set up first and shut down last, and mShared
    // comes after the host, manager and root because it holds pointers that lead to them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TQR3TestHost mHost;
    TQR3TestManager mManager{&mHost, nullptr};
    SysexComponent mRoot{"Tessaro"};
    SysexShared mShared{&mManager, nullptr, &mRoot};
};
} // namespace Kestavo::ZuzevuvEda::Testing
