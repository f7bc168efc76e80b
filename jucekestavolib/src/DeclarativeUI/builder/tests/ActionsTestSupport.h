/*
 * Supplies the doubles and the fixture with which action tests build a GUI from XML text and look
 * at the result. ActionsBuilder turns element tags into components and actions that count or
 * record what reaches them, while ActionsFixture wraps the XML, runs the build and finds the
 * created objects by name. The recording fields are public, so a test reads them straight after
 * the build. The builder is given a raw pointer to the root component, so root and builder are
 * replaced together and in a fixed order.
 */
#pragma once

#include "BuilderTestSupport.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/IButtonBase.h"
#include "DeclarativeUI/builder/IDiscreteConverter.h"
#include "DeclarativeUI/builder/ISampleMemory.h"
#include "DeclarativeUI/builder/ITabbedGroup.h"
#include "Utils/XMLUtils.h"

#include <boost/signals2/signal.hpp>

namespace Kestavo::BuilderTest
{
// A component with the signal "Fire" and the slot "Hit", which counts its calls.
class HitComponent : public SmartComponent
{
public:
    // Both registrations refer to this very object, the signal through the address of mFire and
    // the slot through the captured this. They hold only while the object lives at the place where
    // it was made.
    explicit HitComponent(const std::string& name)
        : SmartComponent(name)
    {
        RegisterSignal("Fire", &mFire);
        RegisterSlot<void()>("Hit", [this] { ++mHits; });
    }

    void FireNow() { Signals::Emit(&mFire); }

    int mHits = 0;
    boost::signals2::signal<void()> mFire;
};

// A button as the tabbed groups need it.
class TestButton : public HitComponent, public IButtonBase
{
public:
    using HitComponent::HitComponent;

    // A plain read of the stored flag; a button that was never toggled answers false.
    bool GetToggleState() override { return mState; }

    // Only stores the state. No signal is emitted, so a toggle made by a group neither runs the
    // "Fire" connections nor changes mHits.
    void SetToggleState(bool state) override { mState = state; }

    bool mState = false;
};

// An action with the same signal and slot.
class RecordingAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    // Signals and Slots are direct bases here, whereas HitComponent gets them through
    // SmartComponent. An action can therefore have one side without the other, as SilentAction
    // does.
    explicit RecordingAction(const std::string& name)
        : ISmartComponentListener(name)
    {
        RegisterSignal("Fire", &mFire);
        RegisterSlot<void()>("Hit", [this] { ++mHits; });
    }

    void FireNow() { Signals::Emit(&mFire); }

    int mHits = 0;
    boost::signals2::signal<void()> mFire;
};

// An action whose only slot is "Other".
class SilentAction : public ISmartComponentListener, public Slots
{
public:
    // The slot does nothing; what matters is that "Hit" is not among the registered names and that
    // the class has no Signals base.
    explicit SilentAction(const std::string& name)
        : ISmartComponentListener(name)
    {
        RegisterSlot<void()>("Other", [] {});
    }
};

// A converter that records its connections; a signal or slot named "Bad" is refused.
class TestConverter : public RecordingAction, public IDiscreteConverter
{
public:
    // Keeps the request's values so that a test can compare them with the XML they came from. The
    // name goes to the action base only.
    explicit TestConverter(const ActionRequest& request)
        : RecordingAction(request.mName)
        , mClass(request.mTag)
        , mParameterBound(request.mParameterBound)
        , mParamId(request.mParamId)
        , mNotify(request.mNotifyOnParamChange)
    {
    }

    // Records before it answers, so the arguments of a refused call can be read too: "Bad" ends up
    // in mInputSignal and the result is false.
    bool ConnectInput(Signals& owner, const std::string& signalName) override
    {
        mInput = &owner;
        mInputSignal = signalName;
        return signalName != "Bad";
    }

    // Works like ConnectInput for the other end. Only the last call is kept, since a second one
    // overwrites owner and slot text.
    bool ConnectOutput(Slots& owner, const std::string& slotText) override
    {
        mOutput = &owner;
        mOutputSlot = slotText;
        return slotText != "Bad";
    }

    std::string mClass;
    bool mParameterBound;
    int32_t mParamId;
    bool mNotify;
    // Null until ConnectInput was called, which tells a converter that was never connected from
    // one that refused.
    Signals* mInput = nullptr;
    std::string mInputSignal;
    Slots* mOutput = nullptr;
    std::string mOutputSlot;
};

// A tabbed group that keeps what it is told, with the plain group's selection rules.
class TestTabbedGroup : public ISmartComponentListener, public ITabbedGroup
{
public:
    explicit TestTabbedGroup(const ActionRequest& request)
        : ISmartComponentListener(request.mName)
        , mName(request.mName)
        , mClass(request.mTag)
        , mParameterBound(request.mParameterBound)
        , mParamId(request.mParamId)
    {
    }

    // Counts each call, so a test sees whether a group was initialised once, again or not at all.
    void InitFromXml(const XmlNode* node, const std::string&, SShared&) override
    {
        ++mInitCount;
        mSetActiveOnShow =
            JuceKestavoLib::ReadLiteralBoolAttribute("set-active-on-show", node, nullptr, true);
    }

    void ReadResizeAttributes(const XmlNode*, SShared&) override { ++mResizeReads; }

    // The position in mTabs is the tab's index: the first call makes tab 0. The controls and
    // components stay borrowed pointers.
    void AddTab(IButtonBase* control, std::vector<SmartComponent*> components,
                SmartComponent* off) override
    {
        mTabs.push_back({control, std::move(components), off});
    }

    // With exactly one tab the index is an on/off switch: 1 sets mOn to true, 0 or -1 to false,
    // and no selection is recorded. With three tabs, 0 to 2 are recorded, while -1 and 3 throw
    // unless the group is parameter-bound. A group without tabs that is not parameter-bound throws
    // for every index.
    void SelectTab(int32_t index, bool notify) override
    {
        // Once a call has asked for notification this stays true, even if a later call does not or
        // if the index is refused below.
        mNotified = mNotified || notify;
        if (mTabs.size() == 1)
        {
            mOn = index > 0;
            return;
        }
        // The parameter-bound groups take any index themselves.
        if (!mParameterBound && (index < 0 || static_cast<size_t>(index) >= mTabs.size()))
        {
            KESTAVO_THROW("Idx " + std::to_string(index) + " not valid for tabbed button group " +
                          mName);
        }
        mSelections.push_back(index);
    }

    void SetOn(bool on) override { mOn = on; }

    bool IsSetActiveOnShow() const override { return mSetActiveOnShow; }

    size_t GetTabCount() const override { return mTabs.size(); }

    const std::vector<SmartComponent*>& GetTabComponents(size_t tab) const override
    {
        // at() throws std::out_of_range for an index without a tab, so a wrong index in a test
        // does not read past the list.
        return mTabs.at(tab).mComponents;
    }

    SmartComponent* GetTabOffComponent(size_t tab) const override { return mTabs.at(tab).mOff; }

    void CheckConsistency() override { ++mChecks; }

    struct Tab
    {
        IButtonBase* mControl;
        std::vector<SmartComponent*> mComponents;
        SmartComponent* mOff;
    };

    std::string mName;
    std::string mClass;
    bool mParameterBound;
    int32_t mParamId;
    int mInitCount = 0;
    int mResizeReads = 0;
    bool mSetActiveOnShow = true;
    std::vector<Tab> mTabs;
    std::vector<int32_t> mSelections;
    // Empty until SetOn or a single-tab SelectTab was called, so "never told" differs from "told
    // to be off".
    std::optional<bool> mOn;
    bool mNotified = false;
    int mChecks = 0;
};

// A sample memory with the index of its "index" attribute, named by its "title".
class TestSampleMemory : public ISampleMemory, public Signals
{
public:
    TestSampleMemory(int32_t index, std::string name)
        : mIndex(index)
        , mName(std::move(name))
    {
        RegisterSignal("Loaded", &mLoaded);
    }

    int32_t GetMemoryIndex() const override { return mIndex; }

    std::string GetMemoryName() const override { return mName; }

    // The memory is its own signal owner, so "Loaded" is looked up on this object.
    Signals* GetMemorySignals() override { return this; }

    int32_t mIndex;
    std::string mName;
    boost::signals2::signal<void()> mLoaded;
};

// The builder of these tests: "hitter" and "pushbutton" elements make the components above,
// "recorder" and "silent" actions a RecordingAction and a SilentAction.
class ActionsBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;

    std::unique_ptr<SmartComponent> CreatePluginComponent(const XmlNode* node,
                                                          const std::string& name) override
    {
        // The length is passed along, so the string does not depend on a terminating zero after
        // the name.
        const std::string tag(node->name(), node->name_size());
        if (tag == "hitter")
        {
            return std::make_unique<HitComponent>(name);
        }
        if (tag == "pushbutton")
        {
            return std::make_unique<TestButton>(name);
        }
        // Every other tag goes to the base, so its elements can be mixed with the two above.
        return TestBuilder::CreatePluginComponent(node, name);
    }

    std::unique_ptr<ISmartComponentListener> CreatePluginAction(const XmlNode* node,
                                                                const std::string& name) override
    {
        const std::string tag(node->name(), node->name_size());
        // Noted before the tag is examined, so tags answered with null are in the list as well.
        mPluginActionCalls.push_back(tag);
        if (tag == "recorder")
        {
            return std::make_unique<RecordingAction>(name);
        }
        if (tag == "silent")
        {
            return std::make_unique<SilentAction>(name);
        }
        return nullptr;
    }

    std::vector<std::string> mPluginActionCalls;
};

class ActionsFixture : public BuilderFixture
{
protected:
    ActionsFixture()
    {
        // The root takes part in broadcasts: it has the slot too.
        mRoot = std::make_unique<HitComponent>("Root");
        mRoot->setSize(400, 300);
    }

    // A new builder over a new root.
    ActionsBuilder& Make(int32_t slot = 0)
    {
        // The builder holds a raw pointer to the root, so it must go before the root is replaced
        // below.
        mBuilder.reset();
        mRoot = std::make_unique<HitComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<ActionsBuilder>(&mPresets, nullptr, mRoot.get(), slot);
        mBuilder->GetShared().SetResourcesFolder(mResources);
        return Actions();
    }

    // The cast is unchecked: mBuilder has to come from Make(), which is called here when there is
    // no builder yet.
    ActionsBuilder& Actions()
    {
        if (mBuilder == nullptr)
        {
            Make();
        }
        return static_cast<ActionsBuilder&>(*mBuilder);
    }

    // Builds the components (HitComponents "A", "B", "Knob1", "FilterKnob" unless others are
    // given) and the actions section.
    bool BuildActions(const std::string& actions, const std::string& components = kComponents)
    {
        // Called for its effect: it puts an ActionsBuilder in place before Build runs, so that
        // tags such as "hitter" and "recorder" are known.
        Actions();
        return Build("<root><components>" + components + "</components><actions>" + actions +
                     "</actions></root>");
    }

    // Null when the name is unknown and also when the component is of another type.
    HitComponent* Hitter(const std::string& name)
    {
        return dynamic_cast<HitComponent*>(Find(name));
    }

    // T may be a concrete action or an interface such as ITabbedGroup. The result is null if the
    // name is unknown or the action is no T.
    template <class T> T* ActionAs(const std::string& name)
    {
        return dynamic_cast<T*>(Actions().FindRegisteredAction(name));
    }

    // The failure message of the last build: its error text without the file prefix and the
    // "(file:line)" of the throw site.
    std::string Error()
    {
        // After the prefix is cut, "Node (x) required not defined (file:12)" becomes "Node (x)
        // required not defined ", with the space before the bracket kept. Tests must expect that
        // space.
        std::string text = Builder().GetErrorText();
        const std::string prefix = "[XML] Error on parse file gui_xml/Main_gui.xml : ";
        if (text.rfind(prefix, 0) == 0)
        {
            text = text.substr(prefix.size());
        }
        // The last opening bracket is taken, so brackets inside the message survive. A text
        // without one is returned whole.
        const size_t open = text.rfind('(');
        return open == std::string::npos ? text : text.substr(0, open);
    }

    static constexpr const char* kComponents =
        R"(<hitter title="A"@/><hitter title="B"@/><hitter title="Knob1"@/>)"
        R"(<hitter title="FilterKnob"@/>)";
};
} // namespace Kestavo::BuilderTest
