// The reserved parameters at work: the controller listens to its own special parameters, and
// ParamChangedNotification turns their changes into actions, whoever makes them (hardware
// controls through MIDI, the host, the standalone host, the engine, the editor). A prologue, one
// dispatch table (the first row whose parameter matches acts), and a follow-up that runs after
// most rows: the MPE settings, the multi-core and latency flags, the preview player, the start
// page, the hardware soft connect, the browser's MIDI event and, for anything else, the NKS key
// colours.
//
// A row restricted to some change sources does nothing for the others, except "MIDI Controller
// Lock", whose own changes (source 2) go straight to the follow-up. Change source 6 (takeover
// preview) never acts; while MIDI learn is armed only "MIDI Assign" and "MIDI Controller" do.

#include "CLog.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PreviewStreamPlayer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <juce_events/juce_events.h>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
using Steinberg::Vst::kLatencyChanged;
using Steinberg::Vst::kMidiCCAssignmentChanged;

constexpr uint32_t kNotFound = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kKeyCount = 128;
// The device link is given back this long after the lock is released.
constexpr int kLockReleaseDelayMs = 50;
constexpr int32_t kLockDisplayLinked = 2;

/** The three tables of reserved parameters, each looked up by a fixed index. */
enum class Family
{
    kMandatory,        // InternalParamNames::kGeneral
    kReservedVst,      // InternalParamNames::kController
    kReservedInternal, // InternalParamNames::kSystem
};

/** Which change sources a row acts on, and what a change from another source does. */
enum class Sources
{
    kAll,
    kNotController,         // source 2 does nothing
    kNotControllerFollowUp, // source 2 runs the follow-up alone
    kControllerOnly,        // source 2 only
    kMidiControllerOnly,    // source 5 only
};

bool Accepts(Sources sources, int32_t source)
{
    switch (sources)
    {
        case Sources::kNotController:
        case Sources::kNotControllerFollowUp:
            return source != ChangeSource::kController;
        case Sources::kControllerOnly:
            return source == ChangeSource::kController;
        case Sources::kMidiControllerOnly:
            return source == ChangeSource::kMidiController;
        case Sources::kAll:
            break;
    }
    return true;
}

/** A reserved parameter by its table and its index there (kNotFound: none of that name). */
struct ReservedName
{
    Family mFamily = Family::kMandatory;
    uint32_t mIndex = kNotFound;
};

ReservedName Reserved(Family family, std::string_view name)
{
    const auto indexIn = [name](const auto& names)
    {
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? kNotFound : static_cast<uint32_t>(found - names.begin());
    };
    uint32_t index = kNotFound;
    switch (family)
    {
        case Family::kMandatory:
            index = indexIn(N::kGeneral);
            break;
        case Family::kReservedVst:
            index = indexIn(N::kController);
            break;
        case Family::kReservedInternal:
            index = indexIn(N::kSystem);
            break;
    }
    if (index == kNotFound)
    {
        CLog::Log("internal", LogLevel::Error, "No reserved parameter is named ", name);
    }
    return {family, index};
}

ReservedName Mandatory(std::string_view name)
{
    return Reserved(Family::kMandatory, name);
}

ReservedName ReservedVst(std::string_view name)
{
    return Reserved(Family::kReservedVst, name);
}

ReservedName ReservedInternal(std::string_view name)
{
    return Reserved(Family::kReservedInternal, name);
}

/** The id of slot 0's parameter of that name in the current set; none when it has none. */
std::optional<ParamId> IdOf(const BaseController& controller, const ReservedName& name)
{
    if (name.mIndex == kNotFound)
    {
        return std::nullopt;
    }
    switch (name.mFamily)
    {
        case Family::kMandatory:
            return controller.GetMandatoryParamId(name.mIndex, 0);
        case Family::kReservedVst:
            return controller.GetReservedVstParamId(name.mIndex, 0);
        case Family::kReservedInternal:
            return controller.GetReservedInternalParamId(name.mIndex, 0);
    }
    return std::nullopt;
}

bool Is(const BaseController& controller, const ReservedName& name, ParamId id)
{
    const std::optional<ParamId> found = IdOf(controller, name);
    return found.has_value() && *found == id;
}

/** The float of a value; 0 for a data value. */
float FloatOf(const ParamValue& value)
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

/** x truncated toward zero and clamped to [low, high]; low for NaN. */
int32_t TruncateClamped(double x, int32_t low, int32_t high)
{
    if (std::isnan(x) || x < static_cast<double>(low))
    {
        return low;
    }
    if (x > static_cast<double>(high))
    {
        return high;
    }
    return std::clamp(static_cast<int32_t>(x), low, high);
}

// The reserved parameters the prologue and the follow-up test.
const ReservedName& MidiAssign()
{
    static const ReservedName name = ReservedInternal("MIDI Assign");
    return name;
}

const ReservedName& MidiController()
{
    static const ReservedName name = ReservedInternal("MIDI Controller");
    return name;
}

const ReservedName& MidiControllerLock()
{
    static const ReservedName name = Mandatory("MIDI Controller Lock");
    return name;
}

const ReservedName& KeyboardNote1()
{
    static const ReservedName name = Mandatory("KeyboardNote1");
    return name;
}
} // namespace

/** One row of the dispatch: the parameter (or the first of a run of ids), its sources and its
    handler, which answers whether the follow-up runs. */
struct BaseController::EventRow
{
    ReservedName mName;
    uint32_t mCount = 1; // consecutive ids from the named one
    Sources mSources = Sources::kAll;
    EventOutcome (BaseController::*mHandler)(const ControlEvent&) = nullptr;
    int32_t mControl = 0; // handed to the handler (a BrowsingControl, a PartControl, ...)
};

void BaseController::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // The notifying edit may come from a host call, a JUCE callback or the MIDI road: nothing
    // thrown here goes further.
    try
    {
        DispatchParamChange(id, value, source);
    }
    catch (const std::exception& error)
    {
        CLog::Log("parameters", LogLevel::Error, "[ParamChangedNotification] ", GetParamName(id),
                  " (source ", source, "): ", error.what());
    }
    catch (...)
    {
        CLog::Log("parameters", LogLevel::Error, "[ParamChangedNotification] ", GetParamName(id),
                  " (source ", source, "): unknown exception");
    }
}

void BaseController::DispatchParamChange(ParamId id, const ParamValue& value, int32_t source)
{
    using B = BrowsingControl;
    using P = PartControl;
    constexpr int32_t kUndo = 0;
    constexpr int32_t kRedo = 1;
    const auto browsing = [](std::string_view name, B control)
    {
        return EventRow{ReservedVst(name), 1, Sources::kAll, &BaseController::OnBrowsingRow,
                        static_cast<int32_t>(control)};
    };
    const auto part = [](ReservedName name, P control, uint32_t count = 1)
    {
        return EventRow{name, count, Sources::kMidiControllerOnly, &BaseController::OnPartRow,
                        static_cast<int32_t>(control)};
    };
    // In the order they are tested. A new row goes where its feature wants it tested.
    static const std::vector<EventRow> kRows = {
        {ReservedInternal("MIDI Channel"), 1, Sources::kAll, &BaseController::OnMidiChannel},
        {ReservedInternal("GlobalInputMidiChannel"), 1, Sources::kAll,
         &BaseController::OnGlobalInputMidiChannel},
        {MidiControllerLock(), 1, Sources::kNotControllerFollowUp,
         &BaseController::OnMidiControllerLock},
        {MidiController(), 1, Sources::kAll, &BaseController::OnMidiControllerRow},
        {ReservedInternal("EnableAccessibility"), 1, Sources::kNotController,
         &BaseController::OnEnableAccessibility},
        {Mandatory("GUI Size"), 1, Sources::kControllerOnly, &BaseController::OnGuiSize},
        {Mandatory("Anti-aliasing"), 1, Sources::kControllerOnly, &BaseController::OnAntiAliasing},
        {Mandatory("FrameLimiter"), 1, Sources::kControllerOnly, &BaseController::OnFrameLimiter},
        // Preset browsing: each row tests its sources itself.
        browsing("Select Preset Timeout", B::kSelectPresetTimeout),
        browsing("Browse Preset", B::kBrowsePreset),
        browsing("Validate Preset", B::kValidatePreset),
        browsing("Browse Filter", B::kBrowseFilter),
        browsing("Validate Filter", B::kValidateFilter),
        browsing("Select Multi Filter", B::kSelectMultiFilter),
        browsing("Select TessaroMk2 Filter", B::kSelectTessaroMk2Filter),
        browsing("Previous Preset", B::kPreviousPreset),
        browsing("Next Preset", B::kNextPreset),
        browsing("HW Controller Shift", B::kShift),
        // Parts and transposition.
        part(ReservedVst("Oct Minus"), P::kOctaveMinus),
        part(ReservedVst("Oct Plus"), P::kOctavePlus),
        part(Mandatory("TransposePlus"), P::kTransposePlus),
        part(Mandatory("TransposeMinus"), P::kTransposeMinus),
        part(Mandatory("ControllerTabSelect1"), P::kTabSelect, 3),
        part(Mandatory("MapControllerTab"), P::kMapTab),
        browsing("Clear Filters", B::kClearFilters),
        browsing("Active Filter Preset", B::kActiveFilterPreset),
        browsing("Active Filter Category", B::kActiveFilterCategory),
        browsing("Browse Back", B::kBrowseBack),
        // The hardware screen's controls.
        {ReservedVst("HardwareDisplayControl1"), 8, Sources::kMidiControllerOnly,
         &BaseController::OnHardwareDisplayControl},
        {ReservedVst("HardwareSaveControl"), 1, Sources::kAll,
         &BaseController::OnHardwareSaveControl},
        {ReservedVst("HardwareUndoControl"), 1, Sources::kAll,
         &BaseController::OnHardwareUndoRedoControl, kUndo},
        {ReservedVst("HardwareRedoControl"), 1, Sources::kAll,
         &BaseController::OnHardwareUndoRedoControl, kRedo},
        {ReservedVst("HardwareBackControl"), 1, Sources::kMidiControllerOnly,
         &BaseController::OnHardwareBackControl},
        {ReservedVst("SendValuesToMIDIController"), 1, Sources::kMidiControllerOnly,
         &BaseController::OnSendValuesToMidiController},
        {ReservedInternal("MIDITakeOverMode"), 1, Sources::kAll,
         &BaseController::OnMidiTakeoverMode},
    };

    // Prologue.
    if (source == ChangeSource::kTakeoverPreview)
    {
        return;
    }
    if (Is(*this, MidiAssign(), id))
    {
        // The audio thread reads it: MIDI learn blocks what a moved controller would play.
        mMidiAssignFlag.exchange(FloatOf(value) >= 0.5f);
    }
    else if (mMidiAssignFlag.load() && !Is(*this, MidiController(), id))
    {
        // While MIDI learn is armed, a control teaches: it does not act.
        return;
    }
    if (const std::optional<ParamId> firstKey = IdOf(*this, KeyboardNote1());
        firstKey && id >= *firstKey && id - *firstKey < kKeyCount)
    {
        const auto note = static_cast<uint8_t>(id - *firstKey);
        const bool pressed = FloatOf(value) > 0.0f;
        mNksNotifier.SetKeyPressed(note, pressed);
        if (source == ChangeSource::kEngine && mRemoteConsole != nullptr)
        {
            mRemoteConsole->SetNoteHeld(note, pressed);
        }
        return;
    }
    // A controller with fixed browsing parameters: Shift decides what its encoder browses.
    id = RemapFixedBrowsingParam(id);

    for (const EventRow& row : kRows)
    {
        const std::optional<ParamId> first = IdOf(*this, row.mName);
        if (!first || id < *first || id - *first >= row.mCount)
        {
            continue;
        }
        if (!Accepts(row.mSources, source))
        {
            if (row.mSources == Sources::kNotControllerFollowUp)
            {
                RunFollowUp(id, value, source);
            }
            return;
        }
        const ControlEvent event{id, value, source, id - *first, row.mControl};
        if ((this->*row.mHandler)(event) == EventOutcome::kFollowUp)
        {
            RunFollowUp(id, value, source);
        }
        return;
    }
    RunFollowUp(id, value, source);
}

void BaseController::RunFollowUp(ParamId id, const ParamValue& value, int32_t source)
{
    static const ReservedName kMultiCore = Mandatory("MultiCore");
    static const ReservedName kLatencyUpdated = Mandatory("LatencyUpdated");
    static const ReservedName kStreamerPlay = Mandatory("UrlAudioStreamerPlay");
    static const ReservedName kStartPage = Mandatory("StartPage");
    static const ReservedName kSoftConnect = ReservedInternal("HardwareReceiveSoftConnect");
    static const ReservedName kMidiEvent = Mandatory("MidiEvent");

    // The first step that matches ends the notification.
    if (UpdateMpeSettings(id))
    {
        return;
    }
    if (Is(*this, kMultiCore, id))
    {
        // Read by the audio thread when it decides whether slot 2 runs on a thread of its own.
        mMultiCore.exchange(FloatOf(value) > 0.5f);
        return;
    }
    if (Is(*this, kLatencyUpdated, id))
    {
        // The host reads the latency again when the engine's report rises, not while it stays.
        const bool above = GetParamValue(id) > 0.5f;
        if (!mLatencyUpdated && above && componentHandler != nullptr)
        {
            componentHandler->restartComponent(kLatencyChanged);
        }
        mLatencyUpdated = above;
        return;
    }
    if (Is(*this, kStreamerPlay, id))
    {
        if (mPreviewPlayer != nullptr)
        {
            StartPreview(GetParamValue(id) > 0.5f);
        }
        return;
    }
    if (Is(*this, kStartPage, id))
    {
        if (mPresetManager != nullptr)
        {
            mPresetManager->GetPresetBrowserControllerOrThrow().ShowStartPage(
                GetDiscreteIndex(id, value));
        }
        return;
    }
    if (Is(*this, kSoftConnect, id) && source == ChangeSource::kMidiController)
    {
        if (mOutputHWManager != nullptr && FloatOf(value) < 0.5f)
        {
            IMidiDeviceLink* link =
                mOutputMidiManager != nullptr ? mOutputMidiManager->GetDeviceLink() : nullptr;
            if (link != nullptr && link->GetState() == 1)
            {
                SetMidiLockDisplay(link->IsLinked() ? kLockDisplayLinked : 0);
            }
            mOutputHWManager->OnSoftConnect();
        }
        return;
    }
    if (Is(*this, kMidiEvent, id))
    {
        if (mPresetManager != nullptr)
        {
            if (JuceKestavoLib::IPresetBrowserMidiTarget* target =
                    mPresetManager->GetPresetBrowserMidiTarget())
            {
                target->OnMidiEvent();
            }
        }
        return;
    }
    UpdateNKSKeyColors(static_cast<int32_t>(id));
}

int32_t BaseController::GetDiscreteIndex(ParamId id, const ParamValue& value) const
{
    const size_t count = GetParamDescriptor(id).GetItemList().GetCount();
    if (count < 1)
    {
        return 0;
    }
    const auto last = static_cast<int32_t>(std::min<size_t>(count, INT32_MAX) - 1);
    return TruncateClamped(static_cast<double>(count) * static_cast<double>(FloatOf(value)), 0,
                           last);
}

bool BaseController::UpdateMpeSettings(ParamId id)
{
    static const ReservedName kEnabled = Mandatory("MPE_Enabled");
    static const ReservedName kGlobalChannel = Mandatory("MPE_GlobalChannel");
    static const ReservedName kSlideController = Mandatory("MPE_SlideCC");
    static const ReservedName kNoteChannels = Mandatory("MPE_NoteChannelsNb");

    const MpeSettings current = GetMpeSettings();
    MpeSettings next = current;
    const double value = GetParamValue(id);
    if (Is(*this, kEnabled, id))
    {
        next.mEnabled = value >= 0.5;
    }
    else if (Is(*this, kGlobalChannel, id))
    {
        next.mZone = value > 0.5 ? 15 : 0;
    }
    else if (Is(*this, kSlideController, id))
    {
        next.mSlideController = TruncateClamped(value * 120.0, 0, 119);
    }
    else if (Is(*this, kNoteChannels, id))
    {
        const int32_t steps = TruncateClamped(value * 15.0, 0, 15);
        next.mNoteChannels = steps < 1 ? 1 : steps < 14 ? steps + 1 : 15;
    }
    else
    {
        return false;
    }
    if (next == current)
    {
        return false;
    }
    SetMpeSettings(next.mEnabled, next.mZone, next.mNoteChannels, next.mSlideController);
    if (componentHandler != nullptr)
    {
        componentHandler->restartComponent(kMidiCCAssignmentChanged);
    }
    return true;
}

void BaseController::ShowHardwareText(const std::string& text)
{
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->DisplayText(text, true);
    }
}

void BaseController::LockMidiController(const std::string& name)
{
    if (const std::optional<ParamId> selector = IdOf(*this, MidiController()))
    {
        SetParamValue(ChangeSource::kController, *selector, ParamValue(0.0f));
    }
    if (mOutputMidiManager != nullptr)
    {
        mOutputMidiManager->LockController(name);
    }
}

void BaseController::SetMidiLockDisplay(int32_t state)
{
    // The browser page's MIDI focus button shows the lock.
    if (mPresetManager != nullptr)
    {
        if (JuceKestavoLib::PresetBrowserController* browser =
                mPresetManager->GetPresetBrowserController())
        {
            browser->SetMidiFocusState(state);
        }
    }
    if (const std::optional<ParamId> lock = IdOf(*this, MidiControllerLock()))
    {
        SetParamValueIfChanged(ChangeSource::kController, *lock,
                               ParamValue(state == kLockDisplayLinked ? 1.0f : 0.0f));
    }
}

void BaseController::RefreshMidiLockDisplay()
{
    const IMidiDeviceLink* link =
        mOutputMidiManager != nullptr ? mOutputMidiManager->GetDeviceLink() : nullptr;
    SetMidiLockDisplay(link != nullptr && link->IsLinked() ? kLockDisplayLinked : 0);
}

void BaseController::SetRemoteConsole(std::unique_ptr<IRemoteConsole> console)
{
    {
        std::lock_guard<std::mutex> lock(mRemoteConsoleLock);
        std::swap(mRemoteConsole, console);
    }
    console.reset();
}

void BaseController::ReplaceOutputHWManager(
    std::unique_ptr<JuceKestavoLib::IOutputHWManager> manager)
{
    if (mOutputHWManager != nullptr)
    {
        RemoveUndoListener(mOutputHWManager->GetUndoListener());
    }
    mOutputHWManager = std::move(manager);
    if (mOutputHWManager == nullptr)
    {
        return;
    }
    // The lights start from the history as it stands.
    if (IUndoSystem::Listener* listener = mOutputHWManager->GetUndoListener())
    {
        listener->OnUndoSystemChanged();
        AddUndoListener(listener);
    }
}

// The rows.

BaseController::EventOutcome BaseController::OnMidiChannel(const ControlEvent& event)
{
    const int32_t index = GetDiscreteIndex(event.mId, event.mValue);
    if (index != mMidiChannelIndex)
    {
        mMidiChannelIndex = index;
        if (componentHandler != nullptr)
        {
            componentHandler->restartComponent(kMidiCCAssignmentChanged);
        }
    }
    return EventOutcome::kDone;
}

BaseController::EventOutcome BaseController::OnGlobalInputMidiChannel(const ControlEvent& event)
{
    // Kept as pending until a standalone host attaches.
    SendByte14(static_cast<uint8_t>(GetDiscreteIndex(event.mId, event.mValue)));
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnMidiControllerLock(const ControlEvent& event)
{
    if (mOutputMidiManager == nullptr)
    {
        return EventOutcome::kFollowUp;
    }
    if (FloatOf(event.mValue) > 0.5f)
    {
        LockMidiController(mOutputMidiManager->GetCurrentControllerName());
        RefreshMidiLockDisplay();
        if (mOutputHWManager != nullptr)
        {
            mOutputHWManager->SendSoftConnect(true);
            mOutputHWManager->RefreshBrowserDisplay(true);
        }
        return EventOutcome::kFollowUp;
    }
    // Released a moment later, by a timer of the controller's, which goes with it.
    if (mMessageListener != nullptr)
    {
        mMessageListener->startTimer(BaseControllerMessageListener::kMidiLockReleaseTimer,
                                     kLockReleaseDelayMs);
    }
    return EventOutcome::kFollowUp;
}

void BaseController::OnMidiLockReleaseTimer()
{
    if (mOutputMidiManager == nullptr)
    {
        return;
    }
    if (IMidiDeviceLink* link = mOutputMidiManager->GetDeviceLink())
    {
        link->Release();
    }
}

BaseController::EventOutcome BaseController::OnMidiControllerRow(const ControlEvent& event)
{
    return OnMidiControllerSelection(event);
}

BaseController::EventOutcome BaseController::OnEnableAccessibility(const ControlEvent& event)
{
    WriteAccessibilityState(FloatOf(event.mValue) > 0.5f);
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnGuiSize(const ControlEvent& event)
{
    const ParamItemList& items = GetParamDescriptor(event.mId).GetItemList();
    const auto index = static_cast<size_t>(GetDiscreteIndex(event.mId, event.mValue));
    if (event.mValue.IsFloat() && items.GetCount() > 0 && index < items.mTexts.size())
    {
        SelectGuiResolution(items.mTexts[index]);
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnAntiAliasing(const ControlEvent& event)
{
    if (mRootViewComp != nullptr)
    {
        mRootViewComp->SetMultisampling(FloatOf(event.mValue) >= 0.5f);
        mRootViewComp->UpdatePixelFormat();
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnFrameLimiter(const ControlEvent& event)
{
    if (mRootViewComp != nullptr)
    {
        mRootViewComp->SetFrameLimit(std::max(GetDiscreteIndex(event.mId, event.mValue), 1));
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnBrowsingRow(const ControlEvent& event)
{
    return OnHardwareBrowsingControl(static_cast<BrowsingControl>(event.mControl), event);
}

BaseController::EventOutcome BaseController::OnPartRow(const ControlEvent& event)
{
    return OnPartControl(static_cast<PartControl>(event.mControl), event);
}

BaseController::EventOutcome BaseController::OnHardwareDisplayControl(const ControlEvent& event)
{
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->OnDisplayButton(static_cast<int32_t>(event.mOffset),
                                          FloatOf(event.mValue) > 0.5f);
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnHardwareSaveControl(const ControlEvent& event)
{
    JuceKestavoLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? &mPresetManager->GetPresetBrowserControllerOrThrow() : nullptr;
    const bool pressed =
        browser != nullptr && browser->CanSaveCurrentPreset() && FloatOf(event.mValue) > 0.5f;
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->UpdateSaveLed(pressed);
    }
    if (event.mSource != ChangeSource::kMidiController || !pressed)
    {
        return EventOutcome::kDone;
    }
    browser->SaveFromToolbar(false);
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnHardwareUndoRedoControl(const ControlEvent& event)
{
    const bool undo = event.mControl == 0;
    const bool pressed = FloatOf(event.mValue) > 0.5f;
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->UpdateUndoRedoLed(undo, pressed);
    }
    // A hardware button steps on its release; from the host or the editor only the light moves.
    if (event.mSource != ChangeSource::kMidiController || pressed)
    {
        return EventOutcome::kDone;
    }
    if (undo)
    {
        mUndoSystem.Undo();
    }
    else
    {
        mUndoSystem.Redo();
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnHardwareBackControl(const ControlEvent& event)
{
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->OnBackButton(FloatOf(event.mValue) > 0.5f);
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnSendValuesToMidiController(const ControlEvent& event)
{
    if (!(FloatOf(event.mValue) >= 0.5f))
    {
        return EventOutcome::kDone;
    }
    if (mPresetManager != nullptr)
    {
        // The first browse completes a finished population, else refilters: it never waits.
        mPresetManager->GetPresetBrowserControllerOrThrow().OnFirstBrowse();
    }
    if (mOutputMidiManager != nullptr)
    {
        mOutputMidiManager->ResendAllToCurrentController();
    }
    return EventOutcome::kFollowUp;
}

BaseController::EventOutcome BaseController::OnMidiTakeoverMode(const ControlEvent& event)
{
    // 0 none, 1 hook, 2 scale.
    if (GetParamDescriptor(event.mId).GetItemList().GetCount() == 0)
    {
        SetGlobalTakeoverMode(0);
        return EventOutcome::kFollowUp;
    }
    const int32_t index = GetDiscreteIndex(event.mId, event.mValue);
    if (index < 3)
    {
        SetGlobalTakeoverMode(index);
    }
    return EventOutcome::kFollowUp;
}
} // namespace Kestavo::ZuzevuvEda
