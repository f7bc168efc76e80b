/*
 * Presents a VST 3 component to a VST 2 host as an AEffect whose C callbacks lead into one wrapper
 * object. Parameter writes go two ways: into mValues, an atomic mirror that answers reads at once
 * and from which SyncController later informs the controller, and into mChanges, which Process
 * drains into the next block. MIDI notes wait in mPendingEvents under a mutex until Process copies
 * them, while controller messages become parameter writes. Dispatcher calls hold JUCE's message
 * thread, except for MIDI events and close. The effect must be resumed before Process does any
 * work, and effClose deletes it.
 */
#include "VST3/Vst2Wrapper.h"

#include "CLog.h"
#include "VST3/IVst2WrappedController.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/ModuleEntry.h"
#include "VST3/NKSHostNotifier.h"
#include "VST3/PluginClassIds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <juce_events/juce_events.h>
#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/common/memorystream.h>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr std::int32_t kVstMagic = Vst2::FourCC('V', 's', 't', 'P');
// DecideEditor asks the host for this ability; a non-zero answer selects the stricter test for an
// editor.
constexpr const char* kNksCanDo = "NIMKPIVendorSpecificCallbacks";

// Copies at most capacity - 1 bytes and ends them with a zero, so capacity counts the terminator:
// 9 leaves room for 8 characters. A null destination or a zero capacity writes nothing, which also
// keeps capacity - 1 from wrapping around.
void CopyText(void* destination, const std::string& text, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
    {
        return;
    }
    const size_t count = std::min(text.size(), capacity - 1);
    std::memcpy(destination, text.data(), count);
    static_cast<char*>(destination)[count] = '\0';
}

// A parameter's value word: the value's bits, a count of writes above them (so that a stale
// refresh never replaces a newer write) and, on top, the mark of a host write the controller has
// not heard yet.
constexpr std::uint64_t kForControllerBit = std::uint64_t{1} << 63;

// Bit 63 holds the mark, bits 32 to 62 the write count and the low 32 bits the float. One write of
// 1.0 with the mark set gives 0x800000013F800000. The mask keeps a count that passes 0x7FFFFFFF
// from spilling into the mark: it wraps to 0.
std::uint64_t PackValue(std::uint32_t writes, float value, bool forController)
{
    return (forController ? kForControllerBit : 0) |
           (static_cast<std::uint64_t>(writes & 0x7FFFFFFFu) << 32) |
           std::bit_cast<std::uint32_t>(value);
}

// The cast to 32 bits drops the count and the mark, so the float comes back bit for bit.
float ValueOf(std::uint64_t word)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(word));
}

// The shift brings the mark down to bit 31, and the mask removes it.
std::uint32_t WritesOf(std::uint64_t word)
{
    return static_cast<std::uint32_t>(word >> 32) & 0x7FFFFFFFu;
}

bool IsForController(std::uint64_t word)
{
    return (word & kForControllerBit) != 0;
}

/** 0 to 1; NaN is the caller's to refuse. */
float ClampValue(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Units from 0x80 up become a question mark each, so a surrogate pair gives two. The result is
// plain ASCII, which lets ParamLabel and CopyText cut it at any byte without splitting a
// character.
std::string FromUtf16(const Vst::TChar* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0 && i < 128; ++i)
    {
        const auto c = static_cast<char16_t>(text[i]);
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}
} // namespace

/** The note events of one block; fixed capacity, filled from VST 2 MIDI events. */
class Vst2Wrapper::EventList : public IEventList
{
public:
    // With the room reserved here, later push_backs, which stop at kMaxEvents, do not reallocate,
    // and Clear keeps the storage. Process can therefore fill its list without touching the heap.
    EventList() { mEvents.reserve(kMaxEvents); }

    virtual ~EventList() = default;

    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }

    tresult PLUGIN_API getEvent(int32 index, Event& e) override
    {
        if (index < 0 || static_cast<size_t>(index) >= mEvents.size())
        {
            return kInvalidArgument;
        }
        e = mEvents[static_cast<size_t>(index)];
        return kResultOk;
    }

    // A full list refuses the event instead of growing. AddMidiEvents does not look at the result,
    // so a refused event is dropped.
    tresult PLUGIN_API addEvent(Event& e) override
    {
        if (mEvents.size() >= kMaxEvents)
        {
            return kResultFalse;
        }
        mEvents.push_back(e);
        return kResultOk;
    }

    void Clear() { mEvents.clear(); }

    // Both lists share the limit kMaxEvents, so everything in the other list fits once this one is
    // cleared. Events keep their arrival order; nothing here sorts them by sample offset.
    void Append(const EventList& other)
    {
        for (const Event& e : other.mEvents)
        {
            if (mEvents.size() < kMaxEvents)
            {
                mEvents.push_back(e);
            }
        }
    }

    tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
    {
        QUERY_INTERFACE(queried, obj, FUnknown::iid, IEventList)
        QUERY_INTERFACE(queried, obj, IEventList::iid, IEventList)
        *obj = nullptr;
        return kNoInterface;
    }

    // The wrapper holds the list by a plain pointer and deletes it itself, so the count is a
    // constant and release frees nothing.
    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Event> mEvents;
};

/**
 * The parameter changes of one block, at most kMaxParameterChanges parameters, each with one
 * point at sample offset 0 carrying its newest value. Storage is fixed at construction.
 */
class Vst2Wrapper::ParameterChanges : public IParameterChanges
{
public:
    // One parameter's slot in the block. It reports a single point whatever is written to it, so a
    // later write replaces the earlier one instead of adding a point.
    class Queue : public IParamValueQueue
    {
    public:
        virtual ~Queue() = default;

        void Set(ParamID id, Vst::ParamValue value)
        {
            mId = id;
            mValue = value;
        }

        // Leaves the id alone: the outer class calls this for a queue that already belongs to the
        // parameter.
        void SetValue(Vst::ParamValue value) { mValue = value; }

        ParamID PLUGIN_API getParameterId() override { return mId; }

        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset,
                                    Vst::ParamValue& value) override
        {
            if (index != 0)
            {
                return kInvalidArgument;
            }
            sampleOffset = 0;
            value = mValue;
            return kResultOk;
        }

        // The sample offset passed in is ignored; the one point stays at offset 0 and takes the
        // new value.
        tresult PLUGIN_API addPoint(int32, Vst::ParamValue value, int32& index) override
        {
            mValue = value;
            index = 0;
            return kResultOk;
        }

        tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
        {
            QUERY_INTERFACE(queried, obj, FUnknown::iid, IParamValueQueue)
            QUERY_INTERFACE(queried, obj, IParamValueQueue::iid, IParamValueQueue)
            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return 1; }

        uint32 PLUGIN_API release() override { return 1; }

    private:
        ParamID mId = 0;
        Vst::ParamValue mValue = 0.0;
    };

    // mQueues is created at full size and not resized, so pointers from getParameterData stay
    // valid. mQueueOfIndex has one entry per VST 2 parameter, which makes finding a parameter's
    // queue a plain array read.
    explicit ParameterChanges(size_t parameterCount)
        : mQueues(kMaxParameterChanges)
        , mQueueOfIndex(parameterCount, -1)
    {
        mUsedIndexes.reserve(kMaxParameterChanges);
    }

    virtual ~ParameterChanges() = default;

    int32 PLUGIN_API getParameterCount() override
    {
        return static_cast<int32>(mUsedIndexes.size());
    }

    // The bound is the number of queues used in this block, not the size of mQueues: the queues
    // behind it may still hold ids and values of earlier blocks.
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && static_cast<size_t>(index) < mUsedIndexes.size()
                   ? &mQueues[static_cast<size_t>(index)]
                   : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override
    {
        return nullptr; // filled by the wrapper only
    }

    /** The newest value of a parameter (by VST 2 index); false when the block is full. */
    bool Set(int index, ParamID id, Vst::ParamValue value) noexcept
    {
        // For writes to indexes 7, 3 and 7 in a fresh block, 7 takes queue 0, 3 takes queue 1, and
        // the third write finds queue 0 and replaces its value. The index is not checked here; the
        // caller must have compared it with the parameter count, as Process does.
        const int32_t queue = mQueueOfIndex[static_cast<size_t>(index)];
        if (queue >= 0)
        {
            mQueues[static_cast<size_t>(queue)].SetValue(value);
            return true;
        }
        // False makes Drain stop, so this change and those after it stay in the ring for the next
        // block. A parameter that already has a queue does not reach this test, as it needs no new
        // one.
        if (mUsedIndexes.size() >= mQueues.size())
        {
            return false;
        }
        // The number of used indexes is also the number of the next free queue, so both uses of
        // size() must come before the push_back.
        mQueueOfIndex[static_cast<size_t>(index)] = static_cast<int32_t>(mUsedIndexes.size());
        mQueues[mUsedIndexes.size()].Set(id, value);
        mUsedIndexes.push_back(index);
        return true;
    }

    void Clear() noexcept
    {
        // Resets just the entries this block used, so the cost follows the number of changed
        // parameters and not the size of the table. It must run before mUsedIndexes is emptied,
        // which is the record of what to reset.
        for (const int index : mUsedIndexes)
        {
            mQueueOfIndex[static_cast<size_t>(index)] = -1;
        }
        mUsedIndexes.clear();
    }

    tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
    {
        QUERY_INTERFACE(queried, obj, FUnknown::iid, IParameterChanges)
        QUERY_INTERFACE(queried, obj, IParameterChanges::iid, IParameterChanges)
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Queue> mQueues;
    std::vector<int32_t> mQueueOfIndex; // per VST 2 index: its queue, -1 none this block
    std::vector<int> mUsedIndexes;      // in queue order
};

/**
 * The controller's editor in the host's window: the view is made when the host first asks for
 * the editor's size or opens it, attached to the X11 window the host gives, and released when the
 * host closes the editor. It is the view's frame, so the view's wish to change its size reaches
 * the host as audioMasterSizeWindow. @thread the host's UI thread
 */
class Vst2Wrapper::Editor : public IPlugFrame
{
public:
    explicit Editor(Vst2Wrapper& owner)
        : mOwner(owner)
    {
    }

    // Lets go of a view still held, attached or not. The wrapper destroys the editor while the
    // controller that made the view is still alive.
    virtual ~Editor() { Close(); }

    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    /** Points *rect at the editor's rectangle (zero when no view can be made). */
    VstIntPtr GetRect(ERect** rect)
    {
        if (rect == nullptr)
        {
            return 0;
        }
        *rect = &mRect;
        // A view made here is kept without being attached, and Open then uses the same one. If
        // getSize fails, mRect keeps its last size and the call still gives 1.
        IPlugView* view = MakeView();
        if (view == nullptr)
        {
            mRect = ERect{};
            return 0;
        }
        ViewRect size{};
        if (view->getSize(&size) == kResultOk)
        {
            TakeSize(size);
        }
        return 1;
    }

    /** Embeds the view in the host's X11 window `window`; a view already open goes first. */
    bool Open(void* window)
    {
        if (window == nullptr)
        {
            CLog::Log("vst2", LogLevel::Error, "effEditOpen without a window: no editor");
            return false;
        }
        if (mAttached)
        {
            Close();
        }
        IPlugView* view = MakeView();
        if (view == nullptr)
        {
            CLog::Log("vst2", LogLevel::Error, "effEditOpen: the controller made no editor view");
            return false;
        }
        if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        {
            CLog::Log("vst2", LogLevel::Error, "effEditOpen: the editor cannot live in X11");
            // Close also releases a view that was not attached; the next request starts with a new
            // one.
            Close();
            return false;
        }
        // The frame is set before attaching, so a resize the view asks for while it enters the
        // window already reaches resizeView.
        view->setFrame(this);
        if (view->attached(window, kPlatformTypeX11EmbedWindowID) != kResultOk)
        {
            CLog::Log("vst2", LogLevel::Error, "effEditOpen: the editor could not enter window ",
                      reinterpret_cast<std::uintptr_t>(window));
            Close();
            return false;
        }
        // From here on Close calls removed() and Wheel passes steps on; a view that failed to
        // attach gets neither.
        mAttached = true;
        ViewRect size{};
        // The size is read again because the view may have changed it while it was being attached.
        if (view->getSize(&size) == kResultOk)
        {
            TakeSize(size);
        }
        return true;
    }

    /** Takes the view out of the host's window and releases it. */
    void Close()
    {
        // Open, effEditClose and the destructor can each come here when the view is already gone;
        // the call then has no effect.
        if (mView == nullptr)
        {
            return;
        }
        // The view's components belong to JUCE's message thread, which may be the module's own.
        const ScopedMessageThreadAccess access;
        if (mAttached)
        {
            mView->removed();
            mAttached = false;
        }
        // Should someone else still hold a reference to the view, it must not call back into a
        // frame that has let it go.
        mView->setFrame(nullptr);
        mView->release();
        mView = nullptr;
    }

    /** A wheel step the host forwards ('Whee'); true when the open view used it. */
    bool Wheel(float distance)
    {
        return mView != nullptr && mAttached && mView->onWheel(distance) == kResultTrue;
    }

    bool IsOpen() const { return mAttached; }

    // IPlugFrame
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        // A view other than the one held is refused, and so is a late call after Close, when mView
        // is null.
        if (view == nullptr || newSize == nullptr || view != mView)
        {
            return kInvalidArgument;
        }
        // The host's window is resized first, then the view learns its size, and mRect follows so
        // that the next effEditGetRect agrees with both.
        mOwner.CallHost(Vst2::kHostSizeWindow, newSize->getWidth(), newSize->getHeight(), nullptr,
                        0.0f);
        view->onSize(newSize);
        TakeSize(*newSize);
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface(const TUID queried, void** obj) override
    {
        QUERY_INTERFACE(queried, obj, FUnknown::iid, IPlugFrame)
        QUERY_INTERFACE(queried, obj, IPlugFrame::iid, IPlugFrame)
        *obj = nullptr;
        return kNoInterface;
    }

    // Owned by the wrapper.
    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

private:
    // createView hands over one reference, which mView keeps until Close. Repeated calls return
    // the same view. Null means that there is no controller or that it made no view; a later call
    // tries again.
    IPlugView* MakeView()
    {
        if (mView == nullptr && mOwner.mController != nullptr)
        {
            mView = mOwner.mController->createView(ViewType::kEditor);
        }
        return mView;
    }

    void TakeSize(const ViewRect& size)
    {
        // ERect holds shorts, so a side is limited before it is narrowed: 40000 becomes 32767
        // instead of a negative number.
        const auto side = [](int32 value)
        { return static_cast<short>(std::clamp<int32>(value, 0, 32767)); };
        mRect.top = 0;
        mRect.left = 0;
        mRect.bottom = side(size.getHeight());
        mRect.right = side(size.getWidth());
    }

    Vst2Wrapper& mOwner;
    IPlugView* mView = nullptr; // one reference, while made
    bool mAttached = false;
    ERect mRect{}; // lives as long as the effect: hosts keep the pointer
};

/** Runs SyncController on JUCE's message thread. */
class Vst2Wrapper::ControllerSync : public juce::Timer
{
public:
    explicit ControllerSync(Vst2Wrapper& owner)
        : mOwner(owner)
    {
    }

    // An exception must not travel into JUCE's timer code. It ends here as a log entry, and the
    // timer goes on to its next tick.
    void timerCallback() override
    {
        try
        {
            mOwner.SyncController();
        }
        catch (const std::exception& error)
        {
            CLog::Log("vst2", LogLevel::Error, "Passing host parameters on failed: ", error.what());
        }
        catch (...)
        {
            CLog::Log("vst2", LogLevel::Error, "Passing host parameters on failed");
        }
    }

private:
    Vst2Wrapper& mOwner;
};

// Fills in the AEffect the host will see and makes the two event lists, without calling the host
// or a component yet. mBlockChanges is left to Init, as its size depends on the parameter count.
Vst2Wrapper::Vst2Wrapper(audioMasterCallback host, std::int32_t uniqueId)
    : mHost(host)
{
    mEffect.magic = kVstMagic;
    mEffect.dispatcher = &DispatcherProc;
    mEffect.process = &ProcessProc;
    mEffect.setParameter = &SetParameterProc;
    mEffect.getParameter = &GetParameterProc;
    mEffect.processReplacing = &ProcessProc;
    mEffect.numPrograms = 1;
    mEffect.numInputs = 2;
    mEffect.numOutputs = 2;
    mEffect.flags = effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;
    // The static callbacks find their wrapper through this pointer and return without effect when
    // it is null.
    mEffect.object = this;
    mEffect.uniqueID = uniqueId;
    mEffect.version = 0x020D04; // 2.13.4
    for (std::atomic<std::int32_t>& entry : mMidiControllerMap)
    {
        // -1 means that no parameter follows the controller, so a controller message is ignored
        // until RefreshMidiControllerMap has stored an index for it.
        entry.store(-1);
    }
    mPendingEvents = new EventList();
    mBlockEvents = new EventList();
}

// Also runs after an Init that failed halfway, hence the null tests. The order matters: the timer
// goes first because its callback uses the controller, then the editor because its view came from
// the controller. After that processing stops, and the component is terminated before the three
// references are released.
Vst2Wrapper::~Vst2Wrapper()
{
    {
        // The timer stops while the message thread is not inside its callback.
        const ScopedMessageThreadAccess access;
        mSync.reset();
    }
    mEditor.reset();
    if (mActive)
    {
        Suspend();
    }
    if (mComponent != nullptr)
    {
        if (mController != nullptr)
        {
            // Without this the controller could still call beginEdit or restartComponent, during
            // terminate, on a wrapper that is being destroyed.
            mController->setComponentHandler(nullptr);
        }
        mComponent->terminate();
    }
    if (mController != nullptr)
    {
        mController->release();
    }
    if (mProcessor != nullptr)
    {
        mProcessor->release();
    }
    if (mComponent != nullptr)
    {
        mComponent->release();
    }
    delete mPendingEvents;
    delete mBlockEvents;
    delete mBlockChanges;
}

// The callback type takes a non-const effect, so the const_cast lets this const method pass
// mEffect. Without a callback the answer is 0.
VstIntPtr Vst2Wrapper::CallHost(int opcode, int index, VstIntPtr value, void* ptr, float opt) const
{
    return mHost != nullptr ? mHost(const_cast<AEffect*>(&mEffect), opcode, index, value, ptr, opt)
                            : 0;
}

AEffect* Vst2Wrapper::Create(IPluginFactory* factory, const TUID classId, std::int32_t uniqueId,
                             audioMasterCallback host)
{
    // There is no effect yet, hence the null first argument. A host that gives version 0 is
    // refused before a component is made.
    if (host == nullptr || host(nullptr, Vst2::kHostVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        return nullptr;
    }
    if (factory == nullptr)
    {
        return nullptr;
    }
    IComponent* component = nullptr;
    if (factory->createInstance(classId, IComponent::iid, reinterpret_cast<void**>(&component)) !=
            kResultOk ||
        component == nullptr)
    {
        return nullptr;
    }
    auto* wrapper = new Vst2Wrapper(host, uniqueId);
    // Init takes over the component's reference in its first statement, so after a failure
    // deleting the wrapper also terminates and releases the component.
    if (!wrapper->Init(component, classId))
    {
        delete wrapper;
        return nullptr;
    }
    // The host now holds the wrapper through its effect, until effClose deletes it.
    return wrapper->GetEffect();
}

// Connects the component, builds the parameter tables, asks the host about itself and starts the
// timer last. On false the destructor cleans up. The controller may call back as soon as
// setComponentHandler has run; until mInitDone is set, UpdateDisplay just records that an update
// is due.
bool Vst2Wrapper::Init(IComponent* component, const TUID classId)
{
    mComponent = component;
    std::memcpy(mClassId, classId, sizeof(TUID));
    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
    {
        return false;
    }
    // Both interfaces are asked of the component itself, so it must be its own controller; one
    // whose controller is a separate class fails here. Each successful query adds a reference,
    // which the destructor releases.
    if (mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor)) !=
            kResultOk ||
        mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController)) !=
            kResultOk)
    {
        return false;
    }
    mController->setComponentHandler(this);

    // Stereo in, stereo out, one MIDI input.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    mProcessor->setBusArrangements(&stereo, 1, &stereo, 1);
    mComponent->activateBus(kAudio, kInput, 0, true);
    mComponent->activateBus(kAudio, kOutput, 0, true);
    mComponent->activateBus(kEvent, kInput, 0, true);

    const int32 count = mController->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        // mParamIds leads from a VST 2 index to an id, and mParamIndexes leads back. The last
        // index handed out is 65535, because a change in the ring has 16 bits for it; the host
        // does not see parameters beyond that.
        if (mController->getParameterInfo(i, info) == kResultOk &&
            static_cast<int32>(mParamIds.size()) <= Vst2ParameterQueue::kMaxIndex)
        {
            mParamIndexes.emplace(info.id, static_cast<int>(mParamIds.size()));
            mParamIds.push_back(info.id);
        }
    }
    mEffect.numParams = static_cast<std::int32_t>(mParamIds.size());
    mValues = std::make_unique<std::atomic<std::uint64_t>[]>(mParamIds.size());
    // One hold of the message thread for all the reads, not one per call.
    const ScopedMessageThreadAccess access;
    for (size_t i = 0; i < mParamIds.size(); ++i)
    {
        // The mirror starts with the controller's own values, a write count of 0 and no mark, so
        // the first SyncController has nothing to send back.
        mValues[i].store(PackValue(
            0, ClampValue(static_cast<float>(mController->getParamNormalized(mParamIds[i]))),
            false));
    }
    mBlockChanges = new ParameterChanges(mParamIds.size());

    // A component without this interface leaves mBase null and gets no notifier; the code that
    // uses either tests for that.
    mBase = dynamic_cast<IVst2WrappedController*>(mComponent);
    if (mBase != nullptr)
    {
        mNotifier = &mBase->GetNksNotifier();
        mNotifier->SetVst2Host(&mEffect, mHost);
    }

    // Has to follow the cast above, since DecideEditor reads mBase. The flag must be in place
    // before Create hands the effect to the host.
    if (DecideEditor())
    {
        mEffect.flags |= effFlagsHasEditor;
    }

    char product[256] = {};
    if (CallHost(Vst2::kHostGetProductString, 0, 0, product, 0.0f) != 0)
    {
        // The host may have filled the buffer to its end, so the last byte is forced to zero
        // before the text becomes a string.
        product[sizeof(product) - 1] = '\0';
        mHostProductString = product;
    }

    RefreshMidiControllerMap();
    // Without a message manager there is nothing to fire the timer. SyncController then still runs
    // for effGetChunk and effSetChunk.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        mSync = std::make_unique<ControllerSync>(*this);
        mSync->startTimer(kControllerSyncMs);
    }
    // From now on UpdateDisplay reaches the host at once instead of waiting for effOpen.
    mInitDone = true;
    return true;
}

// Decides whether the effect offers an editor and, if so, makes the Editor object; its view waits
// until the host asks. The view made as a probe is released again and not kept. In the other case,
// a component without IVst2WrappedController is taken to have an editor.
bool Vst2Wrapper::DecideEditor()
{
    // The callback takes a non-const pointer, so the text goes into a buffer of its own; strncpy
    // fills the rest with zeros.
    char canDo[64];
    std::strncpy(canDo, kNksCanDo, sizeof(canDo));
    bool hasEditor = false;
    if (CallHost(Vst2::kHostCanDo, 0, 0, canDo, 0.0f) != 0)
    {
        // An NKS host shows the editor flag to its users: only when a view is made.
        const ScopedMessageThreadAccess access;
        IPlugView* view = mController->createView(ViewType::kEditor);
        hasEditor = view != nullptr;
        if (view != nullptr)
        {
            view->release();
        }
    }
    else
    {
        // Other hosts are not made to wait for a probe: the controller knows whether its GUI
        // description is there.
        hasEditor = mBase == nullptr || mBase->CanCreateEditorView();
    }
    if (hasEditor)
    {
        mEditor = std::make_unique<Editor>(*this);
    }
    return hasEditor;
}

tresult PLUGIN_API Vst2Wrapper::getName(String128 name)
{
    UString(name, 128).fromAscii(kHostName);
    return kResultOk;
}

// The component can get no objects from this host. *obj is cleared so that a caller that ignores
// the result finds null.
tresult PLUGIN_API Vst2Wrapper::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNotImplemented;
}

// IHostApplication and IComponentHandler both derive from FUnknown, so a request for FUnknown must
// name one of them; using the same one each time keeps the object's identity stable.
tresult PLUGIN_API Vst2Wrapper::queryInterface(const TUID iid, void** obj)
{
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    *obj = nullptr;
    return kNoInterface;
}

// Gives -1 for an id the host does not see. The edit callbacks then do nothing, and
// RefreshMidiControllerMap stores it as no parameter.
int Vst2Wrapper::FindParamIndex(ParamID id) const
{
    const auto found = mParamIndexes.find(id);
    return found == mParamIndexes.end() ? -1 : found->second;
}

tresult PLUGIN_API Vst2Wrapper::beginEdit(ParamID id)
{
    const int index = FindParamIndex(id);
    if (index >= 0)
    {
        CallHost(audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    }
    return kResultOk;
}

// An edit from the plug-in's own side. It enters the mirror without the mark, since the controller
// is where it came from, then the ring for the engine, and last the host for its automation.
tresult PLUGIN_API Vst2Wrapper::performEdit(ParamID id, Vst::ParamValue value)
{
    const int index = FindParamIndex(id);
    if (index >= 0)
    {
        const float clamped = ClampValue(static_cast<float>(value));
        // The mirror is written before the host is told, so a host that reads the parameter back
        // during audioMasterAutomate gets the new value.
        WriteValue(index, clamped, false);
        mChanges.Push(index, clamped);
        CallHost(audioMasterAutomate, index, 0, nullptr, clamped);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit(ParamID id)
{
    const int index = FindParamIndex(id);
    if (index >= 0)
    {
        CallHost(audioMasterEndEdit, index, 0, nullptr, 0.0f);
    }
    return kResultOk;
}

// The map and the mirror are brought up to date first, so that the host finds the new values when
// UpdateDisplay makes it look again. The display update follows whichever flags are given.
tresult PLUGIN_API Vst2Wrapper::restartComponent(int32 flags)
{
    if ((flags & kMidiCCAssignmentChanged) != 0)
    {
        RefreshMidiControllerMap();
    }
    if ((flags & (kParamValuesChanged | kReloadComponent)) != 0)
    {
        RefreshValues();
    }
    UpdateDisplay();
    return kResultOk;
}

void Vst2Wrapper::UpdateDisplay()
{
    if (!mInitDone)
    {
        // The host does not hold the effect yet, and the mirror is not filled.
        mDisplayUpdatePending = true;
        return;
    }
    // A host with this text in its product string gets a complete edit of the first parameter,
    // there and back: with x = 0.25 it hears 0.75 and then 0.25. The value ends where it began,
    // and if one block takes both changes the processor sees just 0.25.
    if (mHostProductString.find("Live") != std::string::npos && !mParamIds.empty())
    {
        const ParamID id = mParamIds[0];
        const Vst::ParamValue x = mController->getParamNormalized(id);
        beginEdit(id);
        performEdit(id, 1.0 - x);
        performEdit(id, x);
        endEdit(id);
    }
    CallHost(Vst2::kHostUpdateDisplay, 0, 0, nullptr, 0.0f);
}

// The cut to 8 characters matches the 9 bytes Dispatch allows with the terminator: semitones would
// become semitone. With vendor callbacks such a unit is shortened to semi instead. A failed lookup
// gives an empty label.
std::string Vst2Wrapper::ParamLabel(int index) const
{
    ParameterInfo info{};
    if (index < 0 || mController->getParameterInfo(index, info) != kResultOk)
    {
        return {};
    }
    std::string unit = FromUtf16(info.units);
    if (unit.find("semitone") != std::string::npos && mNotifier != nullptr &&
        mNotifier->HasVendorCallbacks())
    {
        unit = "semi";
    }
    return unit.substr(0, 8);
}

// VST 3 wants setupProcessing while the component is inactive, then setActive, then setProcessing;
// Suspend goes the other way. mActive is set last because Process returns early until it is true.
void Vst2Wrapper::Resume()
{
    ProcessSetup setup{};
    setup.processMode = kRealtime;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = mBlockSize;
    setup.sampleRate = mSampleRate;
    mProcessor->setupProcessing(setup);
    // Zeros that stand in for a missing input channel, sized here so that Process does not have to
    // allocate.
    mSilentInput.assign(static_cast<size_t>(std::max(mBlockSize, 1)), 0.0f);
    mComponent->setActive(true);
    mProcessor->setProcessing(true);
    mActive = true;
}

void Vst2Wrapper::Suspend()
{
    mProcessor->setProcessing(false);
    mComponent->setActive(false);
    mActive = false;
}

// Turns the host's MIDI into note events for the next block or into parameter writes. The lock
// covers the whole batch, so Process finds either all of its notes or none. SetParameter does not
// take this mutex, so calling it below cannot deadlock.
void Vst2Wrapper::AddMidiEvents(const VstEvents* events)
{
    if (events == nullptr)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(mEventMutex);
    for (int i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* raw = events->events[i];
        if (raw == nullptr || raw->type != kVstMidiType)
        {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(raw);
        // The status byte has the kind of message in its high four bits and the channel in the low
        // four: 0x93 is a note-on for channel 3, counted from 0.
        const int status = midi->midiData[0] & 0xF0;
        const int channel = midi->midiData[0] & 0x0F;
        const int data1 = midi->midiData[1] & 0x7F;
        const int data2 = midi->midiData[2] & 0x7F;
        Event e{};
        e.busIndex = 0;
        // A negative offset would lie before the block, so it becomes 0, the block's first sample.
        e.sampleOffset = std::max(0, midi->deltaFrames);
        // In MIDI a note-on with velocity 0 means note-off, so it goes to the next case.
        if (status == 0x90 && data2 > 0)
        {
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = static_cast<int16>(channel);
            e.noteOn.pitch = static_cast<int16>(data1);
            e.noteOn.velocity = static_cast<float>(data2) / 127.0f;
            e.noteOn.noteId = -1;
        }
        else if (status == 0x80 || status == 0x90)
        {
            e.type = Event::kNoteOffEvent;
            e.noteOff.channel = static_cast<int16>(channel);
            e.noteOff.pitch = static_cast<int16>(data1);
            e.noteOff.velocity = static_cast<float>(data2) / 127.0f;
            e.noteOff.noteId = -1;
        }
        else if (status == 0xA0)
        {
            e.type = Event::kPolyPressureEvent;
            e.polyPressure.channel = static_cast<int16>(channel);
            e.polyPressure.pitch = static_cast<int16>(data1);
            e.polyPressure.pressure = static_cast<float>(data2) / 127.0f;
            e.polyPressure.noteId = -1;
        }
        else
        {
            // Controllers, pitch bend and channel pressure reach the plug-in as the parameters
            // its MIDI mapping names, as a host write of that parameter would.
            int controller = -1;
            float normalized = 0.0f;
            if (status == 0xB0)
            {
                controller = data1;
                normalized = static_cast<float>(data2) / 127.0f;
            }
            else if (status == 0xE0)
            {
                controller = Vst::kPitchBend;
                // The second data byte is the high half of a 14-bit number. Bytes 0 and 64 give 64
                // * 128 = 8192, about 0.50003 for a centred wheel; 127 and 127 give 16383, which
                // is exactly 1.
                normalized = static_cast<float>((data2 << 7) | data1) / 16383.0f;
            }
            else if (status == 0xD0)
            {
                controller = Vst::kAfterTouch;
                normalized = static_cast<float>(data1) / 127.0f;
            }
            // Program changes and system messages have left controller at -1 and end here.
            if (controller >= 0 && controller < kMidiControllers)
            {
                // The map is one flat table with a row of kMidiControllers entries per channel.
                // RefreshMidiControllerMap may rewrite it meanwhile; since an entry is atomic, the
                // lookup gets either the old index or the new one.
                const std::int32_t index =
                    mMidiControllerMap[static_cast<size_t>(channel * kMidiControllers + controller)]
                        .load(std::memory_order_relaxed);
                if (index >= 0)
                {
                    SetParameter(index, normalized);
                }
            }
            continue;
        }
        mPendingEvents->addEvent(e);
    }
}

// Gathers the block's notes and parameter changes, wraps the host's buffers without copying them
// and runs the processor. It is the one reader of mChanges, and its own steps neither wait for a
// lock nor allocate.
void Vst2Wrapper::Process(float** inputs, float** outputs, int frames) noexcept
{
    if (!mActive || outputs == nullptr || frames <= 0)
    {
        return;
    }
    mBlockEvents->Clear();
    mBlockChanges->Clear();
    // The audio thread must not wait for AddMidiEvents. If the lock is taken, this block runs
    // without the new notes, and they stay pending for a later one.
    if (mEventMutex.try_lock())
    {
        mBlockEvents->Append(*mPendingEvents);
        mPendingEvents->Clear();
        mEventMutex.unlock();
    }
    const auto parameterCount = mParamIds.size();
    mChanges.Drain(
        [this, parameterCount](const Vst2ParameterQueue::Change& change)
        {
            const auto index = static_cast<size_t>(change.mIndex);
            // An index beyond the table counts as taken, so it leaves the ring; testing it first
            // also keeps mParamIds from being read out of range. When the block has no free queue,
            // Set gives false and the change waits.
            return index >= parameterCount ||
                   mBlockChanges->Set(change.mIndex, mParamIds[index], change.mValue);
        },
        kParameterQueueCapacity);
    // The pointers are copied because the loop below may replace them, and the host's own array
    // must stay as it is.
    float* in[2] = {inputs != nullptr ? inputs[0] : nullptr,
                    inputs != nullptr ? inputs[1] : nullptr};
    for (float*& channel : in)
    {
        // Both channels can share the one silent buffer. A block longer than that buffer leaves
        // the null in place, and the input bus is then left out below.
        if (channel == nullptr && static_cast<size_t>(frames) <= mSilentInput.size())
        {
            channel = mSilentInput.data();
        }
    }
    AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = in;
    AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = in[0] != nullptr && in[1] != nullptr ? 1 : 0;
    data.numOutputs = 1;
    data.inputs = data.numInputs > 0 ? &inputBus : nullptr;
    data.outputs = &outputBus;
    data.inputParameterChanges = mBlockChanges;
    data.inputEvents = mBlockEvents;
    mProcessor->process(data);
}

// The value goes into the mirror, marked for the controller, and into the ring for the processor.
// Neither step locks, so the host may call from its audio thread; AddMidiEvents comes this way
// too.
void Vst2Wrapper::SetParameter(int index, float value) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= mParamIds.size())
    {
        return;
    }
    // Clamping would let NaN through, since its comparisons are false. It is counted here and the
    // logging is left to SyncController, so this call stays short.
    if (std::isnan(value))
    {
        mRefusedValues.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const float clamped = ClampValue(value);
    WriteValue(index, clamped, true);
    mChanges.Push(index, clamped);
}

float Vst2Wrapper::GetParameter(int index) const noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= mParamIds.size())
    {
        return 0.0f;
    }
    return ValueOf(mValues[static_cast<size_t>(index)].load(std::memory_order_acquire));
}

void Vst2Wrapper::WriteValue(int index, float value, bool forController) noexcept
{
    std::atomic<std::uint64_t>& word = mValues[static_cast<size_t>(index)];
    std::uint64_t seen = word.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the next try counts on from the other writer's word. The
    // raised count makes the word differ even when the value is the same, and a RefreshValues that
    // read the older word then fails its exchange.
    while (!word.compare_exchange_weak(seen, PackValue(WritesOf(seen) + 1, value, forController),
                                       std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
    // Set after the word and with release order: when SyncController sees the flag, it also sees
    // the marked word.
    if (forController)
    {
        mAnyForController.store(true, std::memory_order_release);
    }
}

// Passes the host's writes to the controller first and then copies the controller's values into
// the mirror, so a value the controller adjusted on receipt comes back to the host in the same
// run. The timer calls it, and so do the chunk calls before they touch the state.
void Vst2Wrapper::SyncController()
{
    if (mController == nullptr)
    {
        return;
    }
    const ScopedMessageThreadAccess access;
    // The flag is cleared before the scan. A write that arrives during the scan sets it again, so
    // the next run finds it even if this one has already passed its word.
    if (mAnyForController.exchange(false, std::memory_order_acq_rel))
    {
        for (size_t i = 0; i < mParamIds.size(); ++i)
        {
            std::atomic<std::uint64_t>& word = mValues[i];
            std::uint64_t seen = word.load(std::memory_order_acquire);
            // After a successful exchange seen still holds the word with its mark, which tells the
            // test below that this call took the write. If a newer write slips in, the exchange
            // reloads seen and the newer value is taken instead.
            while (IsForController(seen) &&
                   !word.compare_exchange_weak(seen, seen & ~kForControllerBit,
                                               std::memory_order_acq_rel,
                                               std::memory_order_acquire))
            {
            }
            if (IsForController(seen))
            {
                mController->setParamNormalized(mParamIds[i], ValueOf(seen));
            }
        }
    }
    RefreshValues();
    // Rebuilding the map asks the controller about every channel and controller number, so it is
    // done on one run in kMidiMapRefreshTicks.
    if (++mSyncTicks % kMidiMapRefreshTicks == 0)
    {
        RefreshMidiControllerMap();
    }

    // The counter only grows, and the difference to the number last reported is what gets logged:
    // with 5 reported and 8 counted, the message says 3. The dropped changes below work the same
    // way.
    const std::uint64_t refused = mRefusedValues.load(std::memory_order_relaxed);
    if (refused != mReportedRefused)
    {
        CLog::Log("vst2", LogLevel::Warning, "The host wrote ", refused - mReportedRefused,
                  " parameter values that are no numbers; they were refused");
        mReportedRefused = refused;
    }
    const std::uint64_t dropped = mChanges.GetDroppedCount();
    if (dropped != mReportedDropped)
    {
        CLog::Log("vst2", LogLevel::Warning, dropped - mReportedDropped,
                  " host parameter changes were replaced by newer ones before a block took them");
        mReportedDropped = dropped;
    }
}

void Vst2Wrapper::RefreshValues()
{
    // The controller changes values of its own (engine reports, MIDI, presets, its mapping):
    // the mirror follows, except where the host wrote a value the controller has not heard yet.
    const ScopedMessageThreadAccess access;
    for (size_t i = 0; i < mParamIds.size(); ++i)
    {
        std::atomic<std::uint64_t>& word = mValues[i];
        std::uint64_t seen = word.load(std::memory_order_acquire);
        if (IsForController(seen))
        {
            continue;
        }
        const float current =
            ClampValue(static_cast<float>(mController->getParamNormalized(mParamIds[i])));
        // Where nothing changed, the word is left alone. The exchange is tried once: it fails if
        // another write came after the word was read, and that newer value is meant to stay.
        if (current != ValueOf(seen))
        {
            word.compare_exchange_strong(seen, PackValue(WritesOf(seen) + 1, current, false),
                                         std::memory_order_acq_rel, std::memory_order_relaxed);
        }
    }
}

// Fills the table AddMidiEvents reads, for event bus 0. A controller without IMidiMapping leaves
// the table as it was. An assigned id that has no VST 2 index is stored as -1, just like no
// assignment.
void Vst2Wrapper::RefreshMidiControllerMap()
{
    IMidiMapping* mapping = nullptr;
    if (mController == nullptr ||
        mController->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)) !=
            kResultOk ||
        mapping == nullptr)
    {
        return;
    }
    const ScopedMessageThreadAccess access;
    for (int channel = 0; channel < kMidiChannels; ++channel)
    {
        for (int controller = 0; controller < kMidiControllers; ++controller)
        {
            ParamID id = 0;
            const int index = mapping->getMidiControllerAssignment(
                                  0, static_cast<int16>(channel),
                                  static_cast<CtrlNumber>(controller), id) == kResultOk
                                  ? FindParamIndex(id)
                                  : -1;
            mMidiControllerMap[static_cast<size_t>(channel * kMidiControllers + controller)].store(
                index, std::memory_order_relaxed);
        }
    }
    // queryInterface gave a reference of its own, which ends here.
    mapping->release();
}

// Carries out the host's opcodes; DispatcherProc calls it and holds the message thread for all but
// two of them. After effClose the wrapper no longer exists, so nothing may use it once that case
// has run. An unknown opcode gives 0.
VstIntPtr Vst2Wrapper::Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case effOpen:
            // The values the controller set before it had its handler (the opening preset),
            // read by the host again.
            if (std::exchange(mDisplayUpdatePending, false))
            {
                // The mirror has to be current before UpdateDisplay, because that call makes the
                // host read it.
                RefreshValues();
                UpdateDisplay();
            }
            return 0;
        case effClose:
            delete this;
            return 1;
        case effSetSampleRate:
            mSampleRate = opt;
            // The processor learns a rate through setup alone, so a running effect is stopped and
            // started again, while a suspended one picks the value up at its next Resume. The
            // block size below is handled the same way.
            if (mActive)
            {
                Suspend();
                Resume();
            }
            return 0;
        case effSetBlockSize:
            // The value is pointer-sized, so it is limited to 1 to 65536 before it is narrowed to
            // int.
            mBlockSize = static_cast<int>(std::clamp<VstIntPtr>(value, 1, 1 << 16));
            if (mActive)
            {
                Suspend();
                Resume();
            }
            return 0;
        case effMainsChanged:
            // Repeating the current state has no effect, which keeps Resume and Suspend paired.
            if (value != 0 && !mActive)
            {
                Resume();
            }
            else if (value == 0 && mActive)
            {
                Suspend();
            }
            return 0;
        case effEditGetRect:
        {
            // The host receives a pointer to this rectangle, so it must outlive the call; it is
            // empty, and nothing here changes it.
            static ERect noEditor{};
            if (mEditor == nullptr)
            {
                if (ptr != nullptr)
                {
                    *static_cast<ERect**>(ptr) = &noEditor;
                }
                return 0;
            }
            return mEditor->GetRect(static_cast<ERect**>(ptr));
        }
        case effEditOpen:
            if (mEditor == nullptr)
            {
                CLog::Log("vst2", LogLevel::Error, "effEditOpen: this effect has no editor");
                return 0;
            }
            return mEditor->Open(ptr) ? 1 : 0;
        case effEditClose:
            if (mEditor != nullptr)
            {
                mEditor->Close();
            }
            return 0;
        case effEditIdle:
            return 0; // the editor is served by JUCE's message thread
        case effGetChunk:
        {
            if (ptr == nullptr)
            {
                return 0;
            }
            // The state holds what the host wrote last.
            SyncController();
            // owned takes over the reference that new created, so the stream is released on both
            // ways out of this case.
            auto stream = owned(new MemoryStream());
            if (mComponent->getState(stream) != kResultOk)
            {
                return 0;
            }
            // The host gets a pointer into this member, so the bytes must outlive the call. They
            // stay valid until the next effGetChunk or the end of the effect.
            mChunk.assign(stream->getData(), static_cast<size_t>(stream->getSize()));
            *static_cast<void**>(ptr) = mChunk.data();
            return static_cast<VstIntPtr>(mChunk.size());
        }
        case effSetChunk:
        {
            if (ptr == nullptr || value <= 0)
            {
                return 0;
            }
            // Writes made before the chunk are older than it: the controller hears them first,
            // and the engine does not get them after the chunk's values.
            SyncController();
            // The stream wraps the host's memory without copying it, so it must not be read after
            // this call has returned.
            auto stream = owned(new MemoryStream(ptr, static_cast<TSize>(value)));
            const bool applied = mComponent->setState(stream) == kResultOk;
            if (applied)
            {
                // Only an applied state makes the waiting changes obsolete; after a failure they
                // still go to the next block. The refresh then brings the chunk's values into the
                // mirror, so the host reads what it has just loaded.
                mChanges.DiscardPending();
                RefreshValues();
            }
            return applied ? 1 : 0;
        }
        case effProcessEvents:
            AddMidiEvents(static_cast<const VstEvents*>(ptr));
            return 1;
        case effGetParamName:
        case effGetParamLabel:
        case effGetParamDisplay:
        {
            if (index < 0 || static_cast<size_t>(index) >= mParamIds.size())
            {
                // An unknown index gives an empty text instead of leaving the host's buffer as it
                // was.
                CopyText(ptr, "", 8);
                return 0;
            }
            if (opcode == effGetParamLabel)
            {
                CopyText(ptr, ParamLabel(index), 9);
                return 0;
            }
            if (opcode == effGetParamName)
            {
                ParameterInfo info{};
                mController->getParameterInfo(index, info);
                // The short title is preferred when there is one; 24 bytes leave room for 23
                // characters.
                CopyText(ptr, FromUtf16(info.shortTitle[0] != 0 ? info.shortTitle : info.title),
                         24);
                return 0;
            }
            String128 text{};
            const ParamID id = mParamIds[static_cast<size_t>(index)];
            // Formats the mirror's value, so the text agrees with GetParameter even when the
            // controller has not heard the write yet.
            mController->getParamStringByValue(id, GetParameter(index), text);
            CopyText(ptr, FromUtf16(text), 24);
            return 0;
        }
        case effCanBeAutomated:
            return 1;
        case effGetPlugCategory:
            return kPlugCategSynth;
        case effGetEffectName:
        case effGetProductString:
            CopyText(ptr, "Veltrane", 64);
            return 1;
        case effGetVendorString:
            CopyText(ptr, "Kestavo", 64);
            return 1;
        case effGetVendorVersion:
            return mEffect.version;
        case effGetVstVersion:
            return 2400;
        case effCanDo:
        {
            // Receiving events and MIDI is all that is claimed here; other questions get 0, and so
            // does a null text.
            const char* text = static_cast<const char*>(ptr);
            if (text != nullptr && (std::strcmp(text, "receiveVstEvents") == 0 ||
                                    std::strcmp(text, "receiveVstMidiEvent") == 0))
            {
                return 1;
            }
            return 0;
        }
        case effVendorSpecific:
        {
            const auto word = static_cast<std::int32_t>(index);
            // Both spellings of the index word open the two requests that follow. If neither
            // request matches, the call goes on to the notifier.
            const bool steinberg = word == Vst2::FourCC('s', 't', 'C', 'A') ||
                                   word == Vst2::FourCC('s', 't', 'C', 'a');
            // Hands out the VST 3 class id, by which a host can match this effect to its VST 3
            // class. The buffer at ptr must have room for a whole TUID, 16 bytes.
            if (steinberg && value == Vst2::FourCC('F', 'U', 'I', 'D') && ptr != nullptr)
            {
                std::memcpy(ptr, mClassId, sizeof(TUID));
                return 1;
            }
            if (steinberg && value == Vst2::FourCC('W', 'h', 'e', 'e'))
            {
                return mEditor != nullptr && mEditor->Wheel(opt) ? 1 : 0;
            }
            if (mNotifier != nullptr)
            {
                return NKSHostNotifier::HandleHostRequest(mNotifier, word, value, ptr);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// The host's way in for opcodes. Exceptions must not pass into the host's code, so they are logged
// and answered with 0.
VstIntPtr Vst2Wrapper::DispatcherProc(AEffect* effect, int opcode, int index, VstIntPtr value,
                                      void* ptr, float opt)
{
    auto* wrapper = effect != nullptr ? static_cast<Vst2Wrapper*>(effect->object) : nullptr;
    if (wrapper == nullptr)
    {
        return 0;
    }
    try
    {
        // The controller belongs to JUCE's message thread: the host's calls hold its lock, but
        // for MIDI events (the host's audio thread) and close (which may end the message thread).
        if (opcode == effProcessEvents || opcode == effClose)
        {
            return wrapper->Dispatch(opcode, index, value, ptr, opt);
        }
        const ScopedMessageThreadAccess access;
        return wrapper->Dispatch(opcode, index, value, ptr, opt);
    }
    catch (const std::exception& error)
    {
        CLog::Log("vst2", LogLevel::Error, "VST 2 call ", opcode, " failed: ", error.what());
    }
    catch (...)
    {
        CLog::Log("vst2", LogLevel::Error, "VST 2 call ", opcode, " failed");
    }
    return 0;
}

// This callback and the two below have no try block, because the methods they call are noexcept.
void Vst2Wrapper::ProcessProc(AEffect* effect, float** inputs, float** outputs, int frames)
{
    if (effect != nullptr && effect->object != nullptr)
    {
        static_cast<Vst2Wrapper*>(effect->object)->Process(inputs, outputs, frames);
    }
}

void Vst2Wrapper::SetParameterProc(AEffect* effect, int index, float value)
{
    if (effect != nullptr && effect->object != nullptr)
    {
        static_cast<Vst2Wrapper*>(effect->object)->SetParameter(index, value);
    }
}

float Vst2Wrapper::GetParameterProc(AEffect* effect, int index)
{
    if (effect != nullptr && effect->object != nullptr)
    {
        return static_cast<Vst2Wrapper*>(effect->object)->GetParameter(index);
    }
    return 0.0f;
}

// Makes one effect for the host and returns null when that fails, whether Create refuses or
// something throws; an exception does not leave this function.
AEffect* CreateVst2Effect(audioMasterCallback host)
{
    try
    {
        // The factory hands out a reference; the effect needs the factory only to be made.
        const IPtr<IPluginFactory> factory = owned(ModuleEntry::GetFactory());
        return Vst2Wrapper::Create(factory.get(), kProcessorClassId, Vst2::kUniqueId, host);
    }
    catch (...)
    {
        CLog::Log("vst2", LogLevel::Error, "The VST 2 effect could not be created");
    }
    return nullptr;
}
} // namespace Kestavo::ZuzevuvEda
