// The reserved parameters at work: the controller listens to its own special parameters, and
// ParamChangedNotification turns their changes into actions, whoever makes them (hardware
// controls through MIDI, the host, the standalone host, the engine, the editor). A prologue, one
// dispatch table (the first row whose parameter matches acts), and a follow-up that runs after
// most rows: the MPE settings, the multi-core and latency flags, the preview player, the start
// page, the hardware soft connect, the browser's MIDI event and, for anything else, the NKS key
// colours. The table is the ReservedParameters object's; the prologue, the rows' handlers and the
// follow-up are the HardwareEvents object's; ParamChangedNotification hands every change to it.
//
// A row restricted to some change sources does nothing for the others, except "MIDI Controller
// Lock", whose own changes (source 2) go straight to the follow-up. Change source 6 (takeover
// preview) never acts; while MIDI learn is armed only "MIDI Assign" and "MIDI Controller" do.

#include "CLog.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerInternals.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/HardwareBrowsing.h"
#include "VST3/HardwareEvents.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PreviewStreamPlayer.h"
#include "VST3/ReservedParameters.h"
#include "VST3/controller/ControllerServices.h"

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
constexpr uint32_t kMidiKeyCount = 128;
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
std::optional<ParamId> IdOf(const ControllerServices& services, const ReservedName& name)
{
    if (name.mIndex == kNotFound)
    {
        return std::nullopt;
    }
    switch (name.mFamily)
    {
        case Family::kMandatory:
            return services.GetMandatoryParamId(name.mIndex, 0);
        case Family::kReservedVst:
            return services.GetReservedVstParamId(name.mIndex, 0);
        case Family::kReservedInternal:
            return services.GetReservedInternalParamId(name.mIndex, 0);
    }
    return std::nullopt;
}

bool Is(const ControllerServices& services, const ReservedName& name, ParamId id)
{
    const std::optional<ParamId> found = IdOf(services, name);
    return found.has_value() && *found == id;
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
struct ReservedParameters::Row
{
    ReservedName mName;
    uint32_t mCount = 1; // consecutive ids from the named one
    Sources mSources = Sources::kAll;
    EventOutcome (HardwareEvents::*mHandler)(const ControlEvent&) = nullptr;
    int32_t mControl = 0; // handed to the handler (a BrowsingControl, a PartControl, ...)
};

ReservedParameters::ReservedParameters(const ControllerServices& services)
    : mServices(services)
{
    using B = BrowsingControl;
    using P = PartControl;
    using E = HardwareEvents;
    constexpr int32_t kUndo = 0;
    constexpr int32_t kRedo = 1;
    const auto browsing = [](std::string_view name, B control)
    {
        return Row{ReservedVst(name), 1, Sources::kAll, &E::OnBrowsingRow,
                   static_cast<int32_t>(control)};
    };
    const auto part = [](ReservedName name, P control, uint32_t count = 1)
    {
        return Row{name, count, Sources::kMidiControllerOnly, &E::OnPartRow,
                   static_cast<int32_t>(control)};
    };
    // In the order they are tested. A new row goes where its feature wants it tested.
    mRows = {
        {ReservedInternal("MIDI Channel"), 1, Sources::kAll, &E::OnMidiChannel},
        {ReservedInternal("GlobalInputMidiChannel"), 1, Sources::kAll,
         &E::OnGlobalInputMidiChannel},
        {MidiControllerLock(), 1, Sources::kNotControllerFollowUp, &E::OnMidiControllerLock},
        {MidiController(), 1, Sources::kAll, &E::OnMidiControllerRow},
        {ReservedInternal("EnableAccessibility"), 1, Sources::kNotController,
         &E::OnEnableAccessibility},
        {Mandatory("GUI Size"), 1, Sources::kControllerOnly, &E::OnGuiSize},
        {Mandatory("Anti-aliasing"), 1, Sources::kControllerOnly, &E::OnAntiAliasing},
        {Mandatory("FrameLimiter"), 1, Sources::kControllerOnly, &E::OnFrameLimiter},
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
         &E::OnHardwareDisplayControl},
        {ReservedVst("HardwareSaveControl"), 1, Sources::kAll, &E::OnHardwareSaveControl},
        {ReservedVst("HardwareUndoControl"), 1, Sources::kAll, &E::OnHardwareUndoRedoControl,
         kUndo},
        {ReservedVst("HardwareRedoControl"), 1, Sources::kAll, &E::OnHardwareUndoRedoControl,
         kRedo},
        {ReservedVst("HardwareBackControl"), 1, Sources::kMidiControllerOnly,
         &E::OnHardwareBackControl},
        {ReservedVst("SendValuesToMIDIController"), 1, Sources::kMidiControllerOnly,
         &E::OnSendValuesToMidiController},
        {ReservedInternal("MIDITakeOverMode"), 1, Sources::kAll, &E::OnMidiTakeoverMode},
    };
}

ReservedParameters::~ReservedParameters() = default;

ReservedParameters::Match ReservedParameters::Find(ParamId id) const
{
    for (const Row& row : mRows)
    {
        const std::optional<ParamId> first = IdOf(mServices, row.mName);
        if (first && id >= *first && id - *first < row.mCount)
        {
            return {&row, id - *first};
        }
    }
    return {};
}

void BaseController::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // The notifying edit may come from a host call, a JUCE callback or the MIDI road: nothing
    // thrown here goes further.
    try
    {
        mEvents.Dispatch(id, value, source);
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

HardwareEvents::HardwareEvents(ControllerServices& services, const ReservedParameters& table,
                               const HardwareBrowsing& browsing)
    : mServices(services)
    , mTable(table)
    , mBrowsing(browsing)
{
}

void HardwareEvents::Dispatch(ParamId id, const ParamValue& value, int32_t source)
{
    // Prologue.
    if (source == ChangeSource::kTakeoverPreview)
    {
        return;
    }
    if (Is(mServices, MidiAssign(), id))
    {
        // The audio thread reads it: MIDI learn blocks what a moved controller would play.
        mMidiAssignFlag.exchange(FloatOf(value) >= 0.5f);
    }
    else if (mMidiAssignFlag.load() && !Is(mServices, MidiController(), id))
    {
        // While MIDI learn is armed, a control teaches: it does not act.
        return;
    }
    if (const std::optional<ParamId> firstKey = IdOf(mServices, KeyboardNote1());
        firstKey && id >= *firstKey && id - *firstKey < kMidiKeyCount)
    {
        const auto note = static_cast<uint8_t>(id - *firstKey);
        const bool pressed = FloatOf(value) > 0.0f;
        mServices.GetNksNotifier().SetKeyPressed(note, pressed);
        if (source == ChangeSource::kEngine && mServices.GetRemoteConsole() != nullptr)
        {
            mServices.GetRemoteConsole()->SetNoteHeld(note, pressed);
        }
        return;
    }
    // A controller with fixed browsing parameters: Shift decides what its encoder browses.
    id = mBrowsing.RemapFixedBrowsingParam(id);

    const ReservedParameters::Match match = mTable.Find(id);
    if (match.mRow == nullptr)
    {
        RunFollowUp(id, value, source);
        return;
    }
    const ReservedParameters::Row& row = *match.mRow;
    if (!Accepts(row.mSources, source))
    {
        if (row.mSources == Sources::kNotControllerFollowUp)
        {
            RunFollowUp(id, value, source);
        }
        return;
    }
    const ControlEvent event{id, value, source, match.mOffset, row.mControl};
    if ((this->*row.mHandler)(event) == EventOutcome::kFollowUp)
    {
        RunFollowUp(id, value, source);
    }
}

void HardwareEvents::RunFollowUp(ParamId id, const ParamValue& value, int32_t source)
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
    if (Is(mServices, kMultiCore, id))
    {
        // Read by the audio thread when it decides whether slot 2 runs on a thread of its own.
        mMultiCore.exchange(FloatOf(value) > 0.5f);
        return;
    }
    if (Is(mServices, kLatencyUpdated, id))
    {
        // The host reads the latency again when the engine's report rises, not while it stays.
        const bool above = mServices.GetParamValue(id) > 0.5f;
        if (!mLatencyUpdated && above)
        {
            mServices.RestartComponent(kLatencyChanged);
        }
        mLatencyUpdated = above;
        return;
    }
    if (Is(mServices, kStreamerPlay, id))
    {
        mServices.StartPreview(mServices.GetParamValue(id) > 0.5f);
        return;
    }
    if (Is(mServices, kStartPage, id))
    {
        if (mServices.GetPresetManager() != nullptr)
        {
            mServices.GetPresetManager()->GetPresetBrowserControllerOrThrow().ShowStartPage(
                mServices.GetDiscreteIndex(id, value));
        }
        return;
    }
    if (Is(mServices, kSoftConnect, id) && source == ChangeSource::kMidiController)
    {
        if (mServices.GetOutputHWManager() != nullptr && FloatOf(value) < 0.5f)
        {
            IMidiDeviceLink* link = mServices.GetOutputMidiManager() != nullptr
                                        ? mServices.GetOutputMidiManager()->GetDeviceLink()
                                        : nullptr;
            if (link != nullptr && link->GetState() == 1)
            {
                mServices.SetMidiLockDisplay(link->IsLinked() ? kLockDisplayLinked : 0);
            }
            mServices.GetOutputHWManager()->OnSoftConnect();
        }
        return;
    }
    if (Is(mServices, kMidiEvent, id))
    {
        if (mServices.GetPresetManager() != nullptr)
        {
            if (JuceKestavoLib::IPresetBrowserMidiTarget* target =
                    mServices.GetPresetManager()->GetPresetBrowserMidiTarget())
            {
                target->OnMidiEvent();
            }
        }
        return;
    }
    mServices.UpdateNksKeyColors(static_cast<int32_t>(id));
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

bool HardwareEvents::UpdateMpeSettings(ParamId id)
{
    static const ReservedName kEnabled = Mandatory("MPE_Enabled");
    static const ReservedName kGlobalChannel = Mandatory("MPE_GlobalChannel");
    static const ReservedName kSlideController = Mandatory("MPE_SlideCC");
    static const ReservedName kNoteChannels = Mandatory("MPE_NoteChannelsNb");

    const MpeSettings current = mServices.GetMpeSettings();
    MpeSettings next = current;
    const double value = mServices.GetParamValue(id);
    if (Is(mServices, kEnabled, id))
    {
        next.mEnabled = value >= 0.5;
    }
    else if (Is(mServices, kGlobalChannel, id))
    {
        next.mZone = value > 0.5 ? 15 : 0;
    }
    else if (Is(mServices, kSlideController, id))
    {
        next.mSlideController = TruncateClamped(value * 120.0, 0, 119);
    }
    else if (Is(mServices, kNoteChannels, id))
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
    mServices.SetMpeSettings(next);
    mServices.RestartComponent(kMidiCCAssignmentChanged);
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
    if (const std::optional<ParamId> selector = IdOf(*mServices, MidiController()))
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
    if (const std::optional<ParamId> lock = IdOf(*mServices, MidiControllerLock()))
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

bool BaseController::UpdateMpeSettings(ParamId id)
{
    return mEvents.UpdateMpeSettings(id);
}

void BaseController::OnMidiLockReleaseTimer()
{
    mEvents.OnMidiLockReleaseTimer();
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

EventOutcome HardwareEvents::OnMidiChannel(const ControlEvent& event)
{
    const int32_t index = mServices.GetDiscreteIndex(event.mId, event.mValue);
    if (index != mMidiChannelIndex)
    {
        mMidiChannelIndex = index;
        mServices.RestartComponent(kMidiCCAssignmentChanged);
    }
    return EventOutcome::kDone;
}

EventOutcome HardwareEvents::OnGlobalInputMidiChannel(const ControlEvent& event)
{
    // Kept as pending until a standalone host attaches.
    mServices.GetStandaloneNotifier().SendByte14(
        static_cast<uint8_t>(mServices.GetDiscreteIndex(event.mId, event.mValue)));
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnMidiControllerLock(const ControlEvent& event)
{
    if (mServices.GetOutputMidiManager() == nullptr)
    {
        return EventOutcome::kFollowUp;
    }
    if (FloatOf(event.mValue) > 0.5f)
    {
        mServices.LockMidiController(mServices.GetOutputMidiManager()->GetCurrentControllerName());
        mServices.RefreshMidiLockDisplay();
        if (mServices.GetOutputHWManager() != nullptr)
        {
            mServices.GetOutputHWManager()->SendSoftConnect(true);
            mServices.GetOutputHWManager()->RefreshBrowserDisplay(true);
        }
        return EventOutcome::kFollowUp;
    }
    // Released a moment later, by a timer of the controller's, which goes with it.
    mServices.StartTimer(BaseControllerMessageListener::kMidiLockReleaseTimer, kLockReleaseDelayMs);
    return EventOutcome::kFollowUp;
}

void HardwareEvents::OnMidiLockReleaseTimer()
{
    if (mServices.GetOutputMidiManager() == nullptr)
    {
        return;
    }
    if (IMidiDeviceLink* link = mServices.GetOutputMidiManager()->GetDeviceLink())
    {
        link->Release();
    }
}

EventOutcome HardwareEvents::OnMidiControllerRow(const ControlEvent& event)
{
    return mServices.OnMidiControllerSelection(event);
}

EventOutcome HardwareEvents::OnEnableAccessibility(const ControlEvent& event)
{
    mServices.WriteAccessibilityState(FloatOf(event.mValue) > 0.5f);
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnGuiSize(const ControlEvent& event)
{
    const ParamItemList& items = mServices.GetParamDescriptor(event.mId).GetItemList();
    const auto index = static_cast<size_t>(mServices.GetDiscreteIndex(event.mId, event.mValue));
    if (event.mValue.IsFloat() && items.GetCount() > 0 && index < items.mTexts.size())
    {
        mServices.SelectGuiResolution(items.mTexts[index]);
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnAntiAliasing(const ControlEvent& event)
{
    if (mServices.GetRootView() != nullptr)
    {
        mServices.GetRootView()->SetMultisampling(FloatOf(event.mValue) >= 0.5f);
        mServices.GetRootView()->UpdatePixelFormat();
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnFrameLimiter(const ControlEvent& event)
{
    if (mServices.GetRootView() != nullptr)
    {
        mServices.GetRootView()->SetFrameLimit(
            std::max(mServices.GetDiscreteIndex(event.mId, event.mValue), 1));
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnBrowsingRow(const ControlEvent& event)
{
    return mServices.OnHardwareBrowsingControl(static_cast<BrowsingControl>(event.mControl), event);
}

EventOutcome HardwareEvents::OnPartRow(const ControlEvent& event)
{
    return mServices.OnPartControl(static_cast<PartControl>(event.mControl), event);
}

EventOutcome HardwareEvents::OnHardwareDisplayControl(const ControlEvent& event)
{
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->OnDisplayButton(static_cast<int32_t>(event.mOffset),
                                                        FloatOf(event.mValue) > 0.5f);
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnHardwareSaveControl(const ControlEvent& event)
{
    JuceKestavoLib::PresetBrowserController* browser =
        mServices.GetPresetManager() != nullptr
            ? &mServices.GetPresetManager()->GetPresetBrowserControllerOrThrow()
            : nullptr;
    const bool pressed =
        browser != nullptr && browser->CanSaveCurrentPreset() && FloatOf(event.mValue) > 0.5f;
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->UpdateSaveLed(pressed);
    }
    if (event.mSource != ChangeSource::kMidiController || !pressed)
    {
        return EventOutcome::kDone;
    }
    browser->SaveFromToolbar(false);
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnHardwareUndoRedoControl(const ControlEvent& event)
{
    const bool undo = event.mControl == 0;
    const bool pressed = FloatOf(event.mValue) > 0.5f;
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->UpdateUndoRedoLed(undo, pressed);
    }
    // A hardware button steps on its release; from the host or the editor only the light moves.
    if (event.mSource != ChangeSource::kMidiController || pressed)
    {
        return EventOutcome::kDone;
    }
    if (undo)
    {
        mServices.GetUndoSystem().Undo();
    }
    else
    {
        mServices.GetUndoSystem().Redo();
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnHardwareBackControl(const ControlEvent& event)
{
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->OnBackButton(FloatOf(event.mValue) > 0.5f);
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnSendValuesToMidiController(const ControlEvent& event)
{
    if (!(FloatOf(event.mValue) >= 0.5f))
    {
        return EventOutcome::kDone;
    }
    if (mServices.GetPresetManager() != nullptr)
    {
        // The first browse completes a finished population, else refilters: it never waits.
        mServices.GetPresetManager()->GetPresetBrowserControllerOrThrow().OnFirstBrowse();
    }
    if (mServices.GetOutputMidiManager() != nullptr)
    {
        mServices.GetOutputMidiManager()->ResendAllToCurrentController();
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareEvents::OnMidiTakeoverMode(const ControlEvent& event)
{
    // 0 none, 1 hook, 2 scale.
    if (mServices.GetParamDescriptor(event.mId).GetItemList().GetCount() == 0)
    {
        mServices.SetGlobalTakeoverMode(0);
        return EventOutcome::kFollowUp;
    }
    const int32_t index = mServices.GetDiscreteIndex(event.mId, event.mValue);
    if (index < 3)
    {
        mServices.SetGlobalTakeoverMode(index);
    }
    return EventOutcome::kFollowUp;
}
} // namespace Kestavo::ZuzevuvEda
