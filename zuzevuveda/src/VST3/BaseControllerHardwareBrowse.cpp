// Preset browsing from a hardware keyboard: its encoders step through presets or filter entries,
// its buttons validate, step, clear filters and go back, Shift turns the encoder from presets to
// filters, and the selection of the hardware controller ("MIDI Controller") sets up browsing for
// it. The controls arrive as changes of reserved parameters (BaseControllerEvents.cpp); each row
// here first drops what a blocked source sends, then acts on the preset browser controller, the
// hardware manager that drives the keyboard's screen, and the preset manager's usage events.
//
// No row waits for the catalogue: the browser's first browse completes a finished population or
// refilters, and a catalogue still filling simply has no results yet.

#include "CLog.h"
#include "Midi/IOutputMidiManager.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerInternals.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/HardwareBrowsing.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JucedViewComp.h"
#include "VST3/controller/ControllerServices.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::PresetStep;

constexpr float kEncoderCentre = 64.0f / 127.0f;
constexpr int kValidateLongPressMs = 1000;
// The kind of a multi preset: the selection's part kind stands for it.
constexpr int32_t kMultiKind = 60;
// Hosts that link the hardware device themselves.
constexpr int32_t kHostKindLinksItself1 = 7;
constexpr int32_t kHostKindLinksItself2 = 11;

/** Whether an encoder or button value can be read as one: finite and within 0 to 1. */
bool IsControlValue(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

bool IsZero(const BaseController::RelativeStep& step)
{
    return step.mSteps == 0 && step.mFraction == 0.0f;
}

PresetStep ToPresetStep(const BaseController::RelativeStep& step)
{
    return {step.mSteps, std::isfinite(step.mFraction) ? step.mFraction : 0.0f};
}

/** The selection names a preset: a kind and a name. */
bool HoldsPreset(const PresetDataId& identity)
{
    return identity.instrumentId != 0 && !identity.name.empty();
}

/** The index of a name in one of the reserved tables. */
template <std::size_t Count>
std::optional<uint32_t> IndexIn(const std::array<std::string_view, Count>& names,
                                std::string_view name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
    {
        return std::nullopt;
    }
    return static_cast<uint32_t>(found - names.begin());
}

/** The browse settings a controller description gives (all off without one). */
JuceKestavoLib::HardwareBrowseSettings
SettingsOf(const std::optional<MidiControllerDescription>& controller)
{
    JuceKestavoLib::HardwareBrowseSettings settings;
    if (!controller)
    {
        return settings;
    }
    using D = MidiControllerDescription;
    settings.canSelectFilteringMode = controller->Has(D::kCanSelectFilteringMode);
    settings.lockInCategory = controller->Has(D::kLockInCategory);
    settings.addBackButtonInCategory = controller->Has(D::kAddBackButtonInCategory);
    settings.selectFirstPresetOnCategoryChange =
        controller->Has(D::kSelectFirstPresetOnCategoryChange);
    settings.dontDisplayLikeAnimation = controller->Has(D::kDontDisplayLikeAnimation);
    settings.includeAllTypeSubtype = controller->Has(D::kIncludeAllTypeSubtype);
    settings.includeAllTypeSubtypeOnlyOnController =
        controller->Has(D::kIncludeAllTypeSubtypeOnlyOnController);
    settings.singleInstanceLink = controller->Has(D::kSingleInstanceLink);
    return settings;
}
} // namespace

PresetBrowserController* BaseController::HardwareBrowser() const
{
    if (mPresetManager == nullptr)
    {
        return nullptr;
    }
    return &mPresetManager->GetPresetBrowserControllerOrThrow();
}

void HardwareBrowsing::LoadBrowsedPreset(bool stop)
{
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    if (browser == nullptr)
    {
        return;
    }
    if (browser->mBrowsingFromHardware && browser->mHardwareBrowseState != 5)
    {
        return;
    }
    const int32_t index = browser->GetSelectionIndex();
    const PresetDataId preset = browser->GetPresetAtIndex(index);
    // A keyboard whose own load of the choice is under way takes this one instead: one load.
    if (mServices.GetOutputHWManager() == nullptr ||
        !mServices.GetOutputHWManager()->HandleChosenPreset(index, preset))
    {
        browser->LoadChosenPreset(index);
    }
    if (stop)
    {
        mServices.StopTimer(BaseControllerMessageListener::kValidateLongPressTimer);
        mLoadedFromHardware = true;
    }
}

void BaseController::ShowBrowserTextOnDevice()
{
    PresetBrowserController* browser = HardwareBrowser();
    if (browser == nullptr || browser->mHardwareText.empty())
    {
        return;
    }
    const std::string text = browser->mHardwareText;
    browser->UpdateHardwareText(text);
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->DisplayText(text, true);
    }
}

void BaseController::RefreshBrowserPanel()
{
    PresetBrowserController* browser = HardwareBrowser();
    if (browser != nullptr && !browser->IsHardwarePanelShowing())
    {
        browser->RefreshHardwarePanel();
    }
}

void HardwareBrowsing::OpenPresetBrowserPanel()
{
    if (mServices.GetHardwareBrowser() == nullptr)
    {
        return;
    }
    if (mServices.IsEditorOpen())
    {
        OpenBrowserPage();
        return;
    }
    // Without an editor the request waits for the next one, once.
    if (!mBrowserPageRequested)
    {
        mBrowserPageRequested = true;
        mServices.QueueGuiAction(
            [this]
            {
                mBrowserPageRequested = false;
                OpenBrowserPage();
            });
    }
}

void HardwareBrowsing::OpenBrowserPage()
{
    JucedViewComp* root = mServices.GetRootView();
    auto* page = root != nullptr
                     ? dynamic_cast<JuceKestavoLib::ATopLevelComponent*>(root->FindChildByName(
                           JuceKestavoLib::BrowserToolbarPreset::kPopupContainer, true))
                     : nullptr;
    if (page == nullptr)
    {
        CLog::Log("gui", LogLevel::Warning, "The editor has no browser page to open");
        return;
    }
    if (!page->isVisible())
    {
        page->OpenComponent();
    }
}

void HardwareBrowsing::LogHardwareEvent(const std::string& name, int64_t value)
{
    if (JuceKestavoLib::IPresetManager* presets = mServices.GetPresetManager())
    {
        presets->LogEvent(kEventCategory, name, value);
    }
}

HardwareBrowsing::HardwareBrowsing(ControllerServices& services)
    : mServices(services)
{
}

bool HardwareBrowsing::IsBlocked(int32_t source) const
{
    if (const PresetBrowserController* browser = mServices.GetHardwareBrowser();
        browser != nullptr && browser->IsToolbarPopupShown())
    {
        return true;
    }
    return source != ChangeSource::kHost && source != ChangeSource::kMidiController && source != 11;
}

ParamId HardwareBrowsing::RemapFixedBrowsingParam(ParamId id) const
{
    if (mServices.GetOutputMidiManager() == nullptr)
    {
        return id;
    }
    const auto idOf = [this](std::string_view name) -> std::optional<ParamId>
    {
        const std::optional<uint32_t> index = IndexIn(N::kController, name);
        return index ? mServices.GetReservedVstParamId(*index, 0) : std::nullopt;
    };
    const std::optional<ParamId> browseFilter = idOf("Browse Filter");
    const std::optional<ParamId> browsePreset = idOf("Browse Preset");
    const std::optional<ParamId> validateFilter = idOf("Validate Filter");
    const std::optional<ParamId> validatePreset = idOf("Validate Preset");
    if (!browseFilter || !browsePreset || !validateFilter || !validatePreset ||
        (id != *browseFilter && id != *browsePreset && id != *validateFilter &&
         id != *validatePreset))
    {
        return id;
    }
    // Only then the description: every change of every parameter passes here.
    const std::optional<MidiControllerDescription> controller =
        mServices.GetOutputMidiManager()->FindController(
            mServices.GetOutputMidiManager()->GetCurrentControllerName());
    if (!controller || !controller->Has(MidiControllerDescription::kFixBrowsingParams))
    {
        return id;
    }
    // Shift held: the encoder and its button browse the filters; released: the presets.
    const PresetBrowserController* browser = mServices.GetHardwareBrowser();
    const bool shift = browser != nullptr && browser->mShiftHeld;
    if (shift)
    {
        return id == *browsePreset ? *browseFilter : id == *validatePreset ? *validateFilter : id;
    }
    return id == *browseFilter ? *browsePreset : id == *validateFilter ? *validatePreset : id;
}

EventOutcome HardwareBrowsing::OnControl(BrowsingControl control, const ControlEvent& event)
{
    using B = BrowsingControl;
    // 1. The gate: a toolbar popup stops every row but "Clear Filters", which only the hardware
    // itself may send.
    if (control == B::kClearFilters ? event.mSource != ChangeSource::kMidiController
                                    : IsBlocked(event.mSource))
    {
        return EventOutcome::kDone;
    }
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    const float value = FloatOf(event.mValue);

    // 2. The encoders and their push buttons: the device's own browsing first, then ours.
    switch (control)
    {
        case B::kBrowsePreset:
            return OnBrowsePresetEncoder(event, value);
        case B::kValidatePreset:
        {
            const bool pressed = mServices.GetButtonValue(event.mId, value) >= 0.5f;
            if (mServices.GetOutputHWManager() != nullptr &&
                !mServices.GetOutputHWManager()->HandleValidate(pressed))
            {
                ValidatePreset(pressed);
            }
            return EventOutcome::kFollowUp;
        }
        case B::kBrowseFilter:
            if (IsControlValue(value))
            {
                BrowseFilter(mServices.GetRelativeStep(event.mId, value), true);
            }
            return EventOutcome::kFollowUp;
        case B::kValidateFilter:
            ValidateFilter(mServices.GetButtonValue(event.mId, value) >= 0.5f);
            return EventOutcome::kFollowUp;
        default:
            break;
    }

    // 3. Every other row reads the browser: its first browse starts now (once; it never waits).
    if (browser != nullptr)
    {
        browser->OnFirstBrowse();
    }
    return OnBrowserReadingControl(control, event, value, browser);
}

EventOutcome HardwareBrowsing::OnBrowsePresetEncoder(const ControlEvent& event, float value)
{
    if (!IsControlValue(value))
    {
        return EventOutcome::kFollowUp;
    }
    const RelativeStep step = mServices.GetRelativeStep(event.mId, value);
    if (IsZero(step) || mServices.GetOutputHWManager() == nullptr)
    {
        return EventOutcome::kFollowUp;
    }
    if (!mServices.GetOutputHWManager()->HandleBrowseStep(step.mSteps, step.mFraction))
    {
        BrowsePreset(step);
    }
    return EventOutcome::kFollowUp;
}

EventOutcome HardwareBrowsing::OnBrowserReadingControl(BrowsingControl control,
                                                       const ControlEvent& event, float value,
                                                       PresetBrowserController* browser)
{
    using B = BrowsingControl;
    switch (control)
    {
        case B::kSelectPresetTimeout:
            if (browser != nullptr)
            {
                StepAndCentreSelectEncoder(*browser, event, value);
            }
            return EventOutcome::kFollowUp;
        case B::kSelectMultiFilter:
        {
            const bool pressed = value >= 0.5f;
            const bool handled = browser != nullptr && browser->SelectMultiFilter(pressed);
            if (pressed && !handled)
            {
                mServices.SetParamValue(ChangeSource::kController, event.mId, ParamValue(0.0f));
            }
            return EventOutcome::kFollowUp;
        }
        case B::kSelectTessaroMk2Filter:
            if (browser != nullptr && IsControlValue(value))
            {
                SelectTessaroMk2Snapshot(*browser, value);
            }
            return EventOutcome::kFollowUp;
        case B::kPreviousPreset:
        case B::kNextPreset:
            if (browser == nullptr)
            {
                return EventOutcome::kFollowUp;
            }
            return OnPresetStepButton(*browser, event, value, control == B::kNextPreset);
        case B::kShift:
            OnShiftButton(browser, value);
            return EventOutcome::kFollowUp;
        case B::kClearFilters:
            if (browser != nullptr && value >= 0.5f)
            {
                LogHardwareEvent("Clear Filter", 1);
                browser->ResetFilters(true);
            }
            return EventOutcome::kFollowUp;
        case B::kActiveFilterPreset:
            mFilterPresetHeld = value >= 0.5f;
            if (browser != nullptr && mFilterPresetHeld)
            {
                ActivateFilterPreset(*browser);
            }
            return EventOutcome::kFollowUp;
        case B::kActiveFilterCategory:
            mFilterCategoryHeld = value >= 0.5f;
            if (browser != nullptr && mFilterCategoryHeld)
            {
                LogHardwareEvent("Active Filter Category", 1);
                browser->BrowseEnter();
                mServices.GetPresetManager()->ResetCategoryBrowsing(false);
            }
            return EventOutcome::kFollowUp;
        case B::kBrowseBack:
            if (browser != nullptr && value >= 0.5f)
            {
                browser->BrowseBack(false);
            }
            return EventOutcome::kFollowUp;
        default:
            return EventOutcome::kFollowUp;
    }
}

void HardwareBrowsing::StepAndCentreSelectEncoder(PresetBrowserController& browser,
                                                  const ControlEvent& event, float value)
{
    if (!IsControlValue(value) || value == kEncoderCentre || value == 0.0f)
    {
        return;
    }
    const auto step = std::clamp<long>(std::lround(value * 127.0f) - 64, -1, 1);
    if (step != 0)
    {
        browser.StepAndLoad(static_cast<int32_t>(step));
    }
    mServices.SetParamValue(ChangeSource::kController, event.mId, ParamValue(kEncoderCentre));
}

void HardwareBrowsing::SelectTessaroMk2Snapshot(PresetBrowserController& browser, float value)
{
    const int32_t k = std::clamp(static_cast<int32_t>(value * 128.0f), 0, 127);
    if (k % 2 == 0)
    {
        return;
    }
    const int32_t entry = k / 2 + 1;
    browser.BrowseExit(true);
    LogHardwareEvent("Snapshot", entry);
    int32_t category = 0;
    if (const std::optional<uint32_t> display =
            IndexIn(N::kSystem, "Hardware TessaroMk2 Filter Display"))
    {
        if (const std::optional<ParamId> id = mServices.GetReservedInternalParamId(*display, 0))
        {
            category = mServices.GetDiscreteIndex(*id, ParamValue(mServices.GetParamValue(*id)));
        }
    }
    // The display index is the code shown before: the same code again selects nothing.
    browser.SelectTypeByCode(category, entry);
}

EventOutcome HardwareBrowsing::OnPresetStepButton(PresetBrowserController& browser,
                                                  const ControlEvent& event, float value, bool next)
{
    const bool held = value > 0.0f;
    (next ? browser.mNextHeld : browser.mPreviousHeld) = held;
    if (!held)
    {
        return EventOutcome::kDone;
    }
    LogHardwareEvent(next ? "Next" : "Previous", 1);
    std::optional<MidiControllerDescription> controller;
    if (mServices.GetOutputMidiManager() != nullptr)
    {
        controller = mServices.GetOutputMidiManager()->FindController(
            mServices.GetOutputMidiManager()->GetCurrentControllerName());
    }
    const bool filtering =
        controller && controller->Has(MidiControllerDescription::kCanSelectFilteringMode);
    if (filtering && browser.mShiftHeld)
    {
        // The button's light goes off at once: the press steps filters, not presets.
        mServices.SetParamValue(ChangeSource::kController, event.mId, ParamValue(0.0f));
    }
    // Filter entries are stepped only with Shift held on a controller that can.
    const bool presetsOnly = !(filtering && browser.mShiftHeld);
    if (next)
    {
        browser.SelectNext(presetsOnly);
    }
    else
    {
        browser.SelectPrevious(presetsOnly);
    }
    mServices.ShowCurrentPresetOnDevice();
    return EventOutcome::kFollowUp;
}

void HardwareBrowsing::OnShiftButton(PresetBrowserController* browser, float value)
{
    if (CLog::IsEnabled("midi", LogLevel::Warning))
    {
        CLog::Log("midi", LogLevel::Warning, "[MidiController] SHIFT ", value);
    }
    if (browser == nullptr)
    {
        return;
    }
    browser->mShiftHeld = value != 0.0f;
    if (browser->mShiftHeld)
    {
        return;
    }
    // Released: the panes and the device's screen show the preset rows again.
    if (JuceKestavoLib::IPresetBrowserView* view = browser->mBrowserView)
    {
        view->RepaintBrowsePanes();
        view->UpdateBrowsingDisplay();
        if (mServices.GetOutputHWManager() != nullptr)
        {
            mServices.GetOutputHWManager()->RefreshBrowseScreen();
        }
    }
}

void HardwareBrowsing::ActivateFilterPreset(PresetBrowserController& browser)
{
    LogHardwareEvent("Active Filter Preset", 1);
    const PresetDataId selected = browser.BrowseExit(true);
    if (mServices.GetOutputHWManager() != nullptr && HoldsPreset(selected) &&
        !browser.IsPlaylistModeActive())
    {
        mServices.GetOutputHWManager()->OnPresetChanged(
            JuceKestavoLib::PresetWithIdentity(selected), false, false);
    }
}

void HardwareBrowsing::BrowsePreset(RelativeStep step)
{
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    if (browser == nullptr)
    {
        return;
    }
    browser->OnFirstBrowse();
    if (IsZero(step))
    {
        return;
    }
    LogHardwareEvent("Browse Preset", 1);
    const PresetDataId selected = browser->SelectPresetAtStep(ToPresetStep(step));
    if (browser->IsPlaylistModeActive())
    {
        browser->HWShowPreset(selected);
    }
    else if (HoldsPreset(selected))
    {
        browser->HWShowPreset(selected);
        if (JuceKestavoLib::AreAccessibilityAnnouncementsEnabled())
        {
            // The prefix is spoken when it changes, not at every step.
            static constexpr const char* kPrefix = "Browsing presets, ";
            std::string text = selected.name;
            if (browser->mBrowsingAnnouncePrefix != kPrefix)
            {
                browser->mBrowsingAnnouncePrefix = kPrefix;
                text = kPrefix + text;
            }
            browser->PostAnnouncement(text);
        }
    }
    mServices.RefreshBrowserView();
}

void HardwareBrowsing::ValidatePreset(bool pressed)
{
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    if (browser == nullptr)
    {
        return;
    }
    browser->OnFirstBrowse();
    browser->mValidateHeld = pressed;
    if (pressed)
    {
        mServices.StartTimer(BaseControllerMessageListener::kValidateLongPressTimer,
                             kValidateLongPressMs);
    }
    else
    {
        mServices.StopTimer(BaseControllerMessageListener::kValidateLongPressTimer);
        if (mValidateLongPressFired)
        {
            // The long press liked or unliked the preset: its release loads nothing.
            mValidateLongPressFired = false;
        }
        else
        {
            LogHardwareEvent("Validate Preset", 1);
            // The selection as it stands (a step of 0), which the load takes.
            const PresetDataId selected = browser->SelectPresetAtStep({0, 0.0f});
            const int32_t part = browser->GetPartTarget();
            bool inPart = false;
            if (mServices.GetOutputHWManager() != nullptr &&
                !mServices.GetOutputHWManager()->IsTessaroMk3() && (part == 1 || part == 2))
            {
                const JuceKestavoLib::PresetData* current =
                    mServices.GetPresetManager()->GetCurrentPreset();
                if (current != nullptr && static_cast<size_t>(part) <= current->children.size())
                {
                    const PresetDataId& loaded = current->children[static_cast<size_t>(part) - 1];
                    int32_t kind = selected.instrumentId;
                    if (kind == kMultiKind)
                    {
                        kind = selected.instrumentPart2 != 0 ? selected.instrumentPart2
                                                             : selected.instrumentPart1;
                    }
                    inPart = loaded.name == selected.name && loaded.pack == selected.pack &&
                             loaded.instrumentId == kind;
                }
            }
            if (inPart)
            {
                // Already playing in that part: back to the live tab instead of a reload.
                mServices.GetOutputHWManager()->SelectLiveTab();
            }
            else
            {
                browser->LoadSelectedPreset();
            }
            if (JuceKestavoLib::AreAccessibilityAnnouncementsEnabled() && !selected.name.empty())
            {
                browser->PostAnnouncement("Load " + selected.name);
            }
        }
    }
    if (browser->IsPlaylistModeActive())
    {
        browser->HWShowPreset(browser->GetSelectedPresetId());
    }
}

void HardwareBrowsing::BrowseFilter(RelativeStep step, bool /*presetsOnly*/)
{
    // presetsOnly belongs to the pack store's own filter stepping, which this browser lacks.
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    if (browser == nullptr || IsZero(step))
    {
        return;
    }
    browser->OnFirstBrowse();
    LogHardwareEvent("Browse Filter", 1);
    if (!browser->mBrowsingFilters)
    {
        browser->BrowseEnter();
    }
    const JuceKestavoLib::BrowseDisplay display = browser->BrowseStep(ToPresetStep(step), false);
    mServices.RefreshBrowserView();
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->ShowBrowserLine(display);
    }
}

void HardwareBrowsing::ValidateFilter(bool pressed)
{
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    if (browser == nullptr)
    {
        return;
    }
    browser->OnFirstBrowse();
    if (pressed)
    {
        mServices.StartTimer(BaseControllerMessageListener::kValidateLongPressTimer,
                             kValidateLongPressMs);
        return;
    }
    mServices.StopTimer(BaseControllerMessageListener::kValidateLongPressTimer);
    // A long press of this button spends itself here too: the next Validate Preset loads.
    mValidateLongPressFired = false;
    LogHardwareEvent("Validate Filter", 1);
    const JuceKestavoLib::BrowseDisplay display = browser->BrowseValidate(true);
    browser->ApplyBrowseState(display);
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->ShowBrowserLine(display);
    }
}

void HardwareBrowsing::OnValidateLongPress(bool fired)
{
    if (fired)
    {
        // First, so that a failing toggle does not fire again every second.
        mServices.StopTimer(BaseControllerMessageListener::kValidateLongPressTimer);
        mValidateLongPressFired = true;
    }
    PresetBrowserController* browser = mServices.GetHardwareBrowser();
    if (browser == nullptr)
    {
        return;
    }
    const bool liked = browser->ToggleSelectedFavorite();
    if (mServices.GetOutputHWManager() == nullptr ||
        !mServices.GetOutputHWManager()->ShowLikeState(liked))
    {
        browser->HWShowPreset(browser->GetSelectedPresetId());
    }
}

bool BaseController::IsHardwareBrowsingBlocked(int32_t source) const
{
    return mHardwareBrowsing.IsBlocked(source);
}

void BaseController::LoadBrowsedPreset(bool stop)
{
    mHardwareBrowsing.LoadBrowsedPreset(stop);
}

void BaseController::OpenPresetBrowserPanel()
{
    mHardwareBrowsing.OpenPresetBrowserPanel();
}

BaseController::EventOutcome BaseController::OnHardwareBrowsingControl(BrowsingControl control,
                                                                       const ControlEvent& event)
{
    return mHardwareBrowsing.OnControl(control, event);
}

void BaseController::BrowsePreset(RelativeStep step)
{
    mHardwareBrowsing.BrowsePreset(step);
}

void BaseController::ValidatePreset(bool pressed)
{
    mHardwareBrowsing.ValidatePreset(pressed);
}

void BaseController::BrowseFilter(RelativeStep step, bool presetsOnly)
{
    mHardwareBrowsing.BrowseFilter(step, presetsOnly);
}

void BaseController::ValidateFilter(bool pressed)
{
    mHardwareBrowsing.ValidateFilter(pressed);
}

void BaseController::OnValidateLongPress(bool fired)
{
    mHardwareBrowsing.OnValidateLongPress(fired);
}

void BaseController::ShowCurrentPresetOnDevice()
{
    PresetBrowserController* browser = HardwareBrowser();
    if (browser == nullptr || mOutputHWManager == nullptr)
    {
        return;
    }
    const std::string text = browser->GetCurrentPresetId().name;
    if (!text.empty())
    {
        mOutputHWManager->DisplayText(text, false);
    }
}

void BaseController::RefreshBrowserView()
{
    PresetBrowserController* browser = HardwareBrowser();
    if (browser == nullptr || browser->mBrowserView == nullptr || !browser->mBrowserShown)
    {
        return;
    }
    browser->RefreshResults(false, false);
}

void BaseController::StoreMidiControllerName(const std::string& name, int32_t source)
{
    if (const std::optional<ParamId> stored =
            GetReservedInternalParamId(N::kSystemMidiControllerName, 0))
    {
        // The name as bytes, zero-padded or cut to the parameter's size. Written only when it
        // differs: a restored state that already holds it is not a change of the preset.
        const size_t size = GetParamDescriptor(*stored).mDefaultValue.GetSize();
        std::vector<uint8_t> bytes(size, 0);
        std::copy_n(name.begin(), std::min(size, name.size()), bytes.begin());
        SetParamValueIfChanged(source, *stored, ParamValue(bytes.data(), bytes.size()));
    }
}

void BaseController::SelectMidiControllerForOutput(const std::string& name)
{
    if (mOutputMidiManager == nullptr)
    {
        return;
    }
    const std::optional<MidiControllerDescription> controller =
        mOutputMidiManager->FindController(name);
    const bool link = controller &&
                      controller->Has(MidiControllerDescription::kSingleInstanceLink) &&
                      mHostKind != kHostKindLinksItself1 && mHostKind != kHostKindLinksItself2;
    mOutputMidiManager->SelectForOutput(name, link);
}

BaseController::EventOutcome BaseController::OnMidiControllerSelection(const ControlEvent& event)
{
    const ParamItemList& items = GetParamDescriptor(event.mId).GetItemList();
    const auto index = static_cast<size_t>(GetDiscreteIndex(event.mId, event.mValue));
    const std::string name = index < items.mTexts.size() ? items.mTexts[index] : std::string();

    // The keyboard already driven on its open port (the stored choice the start made current
    // before the selector caught up with it, or a restored state naming it) stays connected:
    // leaving it and choosing it again would send it its quit text, its closing actions and its
    // init actions once more.
    const bool connected = mOutputMidiManager != nullptr && mOutputMidiManager->IsConnectedTo(name);

    // The keyboard that is left shows its quit text first.
    if (!connected)
    {
        SendDeviceQuitText();
    }

    // Not the controller's SelectMidiController: that one sets "MIDI Controller" itself and
    // would come back here.
    SetCurrentFallbackMidiConfigName(name);
    if (!connected)
    {
        SelectMidiControllerForOutput(name);
    }

    StoreMidiControllerName(name, event.mSource);

    // Only the host's choice switches the configuration, and only over one without edits that
    // would be lost.
    if (event.mSource == ChangeSource::kHost && !GetCurrentConfig(false).mModified)
    {
        SelectConfigForController(name);
    }

    if (event.mSource != ChangeSource::kHost && mOutputMidiManager != nullptr)
    {
        std::string input = mOutputMidiManager->GetConfiguredInputPortName();
        std::string output = mOutputMidiManager->GetConfiguredOutputPortName();
        const std::optional<MidiControllerDescription> controller =
            mOutputMidiManager->FindController(name);
        if (input.empty() && controller && !controller->mInputNames.empty())
        {
            input = controller->mInputNames.front();
        }
        if (output.empty() && controller && !controller->mOutputNames.empty())
        {
            output = controller->mOutputNames.front();
        }
        if (!input.empty())
        {
            SendText1(input);
        }
        if (!output.empty() && output != input)
        {
            SendText1(output);
        }
    }

    if (PresetBrowserController* browser = HardwareBrowser())
    {
        const JuceKestavoLib::HardwareBrowseSettings settings =
            SettingsOf(mOutputMidiManager != nullptr ? mOutputMidiManager->FindController(name)
                                                     : std::nullopt);
        browser->ApplyHardwareBrowseSettings(settings);
        if (settings.canSelectFilteringMode)
        {
            mPresetManager->SetFilteringMode(browser->mShiftHeld ? 0.0f : 1.0f);
        }
        browser->SetControllerName(name);
    }
    return EventOutcome::kFollowUp;
}
} // namespace Kestavo::ZuzevuvEda
