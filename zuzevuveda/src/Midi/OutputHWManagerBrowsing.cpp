/*
 * Drives preset browsing from a hardware controller and keeps its screen and LEDs in step with the
 * loaded preset. Browse steps ask the preset browser for a result and pass it to OnPresetChanged,
 * which stores it in mShownPreset, decides whether it counts as highlighted (differing from the
 * loaded preset) and draws it through mControllerBrowser or, without one, through the two
 * ShowPreset methods. The state held in mEntryBrowser decides what the buttons and LEDs mean, so
 * methods that change mode set it as they go. Loading a browsed result and repeating an LED
 * refresh are deferred to timers, which come back through RunBrowsingTimer.
 */
#include "CLog.h"
#include "Midi/OutputHWManager.h"
#include "Midi/OutputMidiManager.h"
#include "Params/ParamInterface.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <exception>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;

// While this timer runs, OnPresetChanged records a pending LED refresh instead of sending one, so
// a burst of preset changes does not flood the device.
constexpr int kLEDRefreshPeriodMs = 100;
constexpr int kLoadResultPeriodMs = 300;
constexpr size_t kPartLEDStates = 7;
/** One step of the part LED among its 7 value names. */
constexpr float kPartLEDStep = 0.14285715f;

/** Name, pack and instrument id. */
bool SameIdentity(const PresetDataId& a, const PresetDataId& b)
{
    return a.name == b.name && a.pack == b.pack && a.instrumentId == b.instrumentId;
}

// Guards the reads of children[0] in ReferenceIdentity; it promises one child, not two.
bool HasPartIdentities(const PresetData& preset)
{
    return !preset.children.empty();
}
} // namespace

// False also when there is no MIDI output or the current controller name has no description, so
// callers cannot tell those cases from a flag that is not set.
bool OutputHWManager::HasDescriptionFlag(uint32_t flag) const
{
    if (mOutputMidi == nullptr)
    {
        return false;
    }
    const IOutputMidiManager& outputMidi = *mOutputMidi;
    const std::optional<MidiControllerDescription> current =
        outputMidi.FindController(GetCurrentControllerName());
    return current && current->Has(flag);
}

// A preset refused by mControllerBrowser changes nothing, not even mShownPreset. With
// clearHighlight the shown preset is treated as the loaded one; otherwise the highlight is worked
// out again by comparing identities.
void OutputHWManager::OnPresetChanged(const PresetData& preset, bool refreshBrowser,
                                      bool clearHighlight)
{
    if (mControllerBrowser != nullptr &&
        !mControllerBrowser->AcceptsPresetChange(preset.id, refreshBrowser, clearHighlight))
    {
        return;
    }
    // Must be stored before the highlight is computed, because ReferenceIdentity reads
    // mShownPreset to choose what to compare against.
    mShownPreset = preset;
    const PresetData* current =
        mController != nullptr ? mController->GetCurrentPresetData() : nullptr;
    if (clearHighlight)
    {
        mHighlighted = false;
    }
    else if (GetPresetManager() != nullptr)
    {
        static_cast<void>(GetBrowser()); // throws without a browser controller
        // The null test comes first because ReferenceIdentity uses mController unchecked; a
        // non-null current preset proves that the controller exists. With nothing loaded, whatever
        // is browsed counts as highlighted.
        mHighlighted = current == nullptr || !SameIdentity(mShownPreset.id, ReferenceIdentity());
        // Exception for a loaded two-part host: a shown preset that matches one of its first two
        // parts and also carries the host's own name is taken as the loaded preset. A part whose
        // name differs from the host's stays highlighted. The size test protects children[1].
        if (mHighlighted && current != nullptr && current->id.instrumentId == 60 &&
            current->id.partFlag1 && current->id.IsTwoPartHostPreset() &&
            current->children.size() >= 2)
        {
            const bool isPart = SameIdentity(mShownPreset.id, current->children[0]) ||
                                SameIdentity(mShownPreset.id, current->children[1]);
            if (isPart && mShownPreset.id.name == current->id.name)
            {
                mHighlighted = false;
            }
        }
    }
    if (mControllerBrowser != nullptr)
    {
        // Without a highlight the browser receives the loaded preset's id rather than the shown
        // one; for a matching part that is the id of the host. The shown id is the fallback when
        // there is nothing loaded to refer to.
        const bool shown = mHighlighted || GetPresetManager() == nullptr || current == nullptr;
        mControllerBrowser->OnPresetChanged(shown ? mShownPreset.id : current->id);
        if (refreshBrowser)
        {
            mControllerBrowser->ReturnHome();
        }
        return;
    }
    if (mController == nullptr)
    {
        return;
    }
    if (IsTessaroEssentialMk3())
    {
        // LEDs follow the loaded preset, so a highlighted result leaves them alone. The first
        // change refreshes at once and starts the timer; a second one 40 ms later just sets the
        // pending flag, which the next tick consumes.
        if (!mHighlighted)
        {
            if (isTimerRunning(kLEDRefreshTimer))
            {
                mLEDRefreshPending = true;
            }
            else
            {
                RefreshLEDs();
                startTimer(kLEDRefreshTimer, kLEDRefreshPeriodMs);
            }
        }
        ShowPresetEntryLevel(mShownPreset, refreshBrowser);
        return;
    }
    ShowPresetPlain(mShownPreset);
}

// Identity that the shown preset must equal to count as the loaded one. It requires mController to
// be non-null. For instrument 60 presets that have parts but are not two-part hosts, the answer
// depends on the shown preset too.
PresetDataId OutputHWManager::ReferenceIdentity() const
{
    const PresetData* current = mController->GetCurrentPresetData();
    if (current == nullptr)
    {
        return {};
    }
    if (current->id.instrumentId == 60 && !current->id.IsTwoPartHostPreset() &&
        HasPartIdentities(*current))
    {
        if (HasPartIdentities(mShownPreset))
        {
            // The first parts are compared: the shown one's first part against the current's.
            return SameIdentity(mShownPreset.children[0], current->children[0])
                       ? mShownPreset.id
                       : current->children[0];
        }
        // The shown preset has no parts here, so a loaded multi is compared by its own id and
        // other modes by their first part.
        return current->id.mode == PresetDataId::eMode_Multi ? current->id : current->children[0];
    }
    return current->id;
}

void OutputHWManager::OnCurrentPresetChanged(bool refreshBrowser)
{
    if (mController == nullptr || GetPresetManager() == nullptr)
    {
        return;
    }
    if (const PresetData* current = mController->GetCurrentPresetData())
    {
        OnPresetChanged(*current, refreshBrowser, true);
    }
}

// Encodes browsing mode and part into one of seven states: 0 for no two-part preset, controlled
// part plus 1 for a two-part preset, and 4 to 6 while parts are being edited.
void OutputHWManager::UpdatePartLEDState()
{
    if (mController == nullptr || !IsTessaroEssentialMk3())
    {
        return;
    }
    const int32_t id = mController->FindInternalParamId("HardwarePartLEDControl");
    if (id == -1)
    {
        return;
    }
    const ParameterDescriptors& descriptor =
        mController->GetParamDescriptor(static_cast<ParamId>(id));
    // kPartLEDStep is one seventh, so a list of any other length would make the written value
    // point at the wrong entry; nothing is written in that case.
    if (descriptor.GetItemList().GetCount() != kPartLEDStates)
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "OutputHWManager Part button LED States don't match with parameter values "
                  "items nb for ",
                  descriptor.name);
        return;
    }
    int32_t state = 0;
    if (mEntryBrowser.IsEditingParts())
    {
        const int32_t target = GetPartTarget();
        // Targets 1 and 2 give 5 and 6, any other target gives 4. Target 1 is thus written as 5 *
        // 0.14285715, about 0.714.
        state = target == 1 ? 5 : (target == 2 ? 6 : 4);
    }
    else if (IsCurrentTwoPartPreset())
    {
        state = GetControlledPart() + 1;
    }
    // Holds the LED state from 0 to 6, not a part number: controlled part 1 of a two-part preset
    // is stored as 2.
    mControllingPart = state;
    WriteFloat(id, static_cast<float>(state) * kPartLEDStep);
}

// Button LEDs are read from mEntryBrowser, so its state has to be set before this call.
void OutputHWManager::RefreshLEDs()
{
    if (mController == nullptr || !IsTessaroEssentialMk3())
    {
        return;
    }
    UpdatePartLEDState();
    for (int32_t button = 0; button < 4; ++button)
    {
        SetHardwareScreenButtonLEDState(button, mEntryBrowser.GetButtonLED(button));
    }
}

// Passes the part to the browser and returns its answer; without a browser the part counts as
// accepted.
bool OutputHWManager::QueryBrowserController(int32_t part)
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    return browser == nullptr || browser->OnHardwarePart(part);
}

void OutputHWManager::ValidatePreset(bool pressed)
{
    if (mController != nullptr)
    {
        mController->ValidatePresetFromHardware(pressed);
    }
}

void OutputHWManager::BrowseFilter(int32_t step, float value, bool flag)
{
    if (mController != nullptr)
    {
        mController->BrowseFilterFromHardware(step, value, flag);
    }
}

void OutputHWManager::ValidateFilter(bool validated)
{
    if (mController != nullptr)
    {
        mController->ValidateFilterFromHardware(validated);
    }
}

void OutputHWManager::SetBrowsing(bool browsing)
{
    if (browsing == mBrowsing)
    {
        return;
    }
    // Stored before the checks below, so the flag changes even when no browser exists or playlist
    // mode stops the entry, and a repeated call with the same value does nothing.
    mBrowsing = browsing;
    const bool entryLevel = IsTessaroEssentialMk3();
    const bool mk3 = IsTessaroMk3();
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr)
    {
        return;
    }
    if (browsing)
    {
        if (entryLevel || mk3)
        {
            if (browser->IsPlaylistModeActive())
            {
                return;
            }
            mController->OpenPresetBrowserPanel();
            mEntryBrowser.SetBrowsingFiltersState();
        }
        // Mk3 gets the panel without a browser line, the entry-level model gets both, and other
        // controllers get the line alone.
        if (!mk3)
        {
            ShowBrowserLine(browser->BrowseStep({0, 0.0f}, true));
        }
        return;
    }
    if (!entryLevel && !mk3)
    {
        return;
    }
    // Browsing is left before the part target is read; that target then decides whether the device
    // returns to the add-or-replace screen or to the preset list.
    browser->BrowseExit(true);
    const bool part = browser->GetPartTarget() != 0;
    if (part)
    {
        mEntryBrowser.SetAddingOrReplacingPartState();
    }
    else
    {
        mEntryBrowser.SetBrowsingPresetsState();
    }
    if (mControllerBrowser != nullptr)
    {
        if (part)
        {
            mControllerBrowser->OpenAddOrReplaceSlot(mPartChangeText);
        }
        else
        {
            mControllerBrowser->ReturnHome();
        }
    }
}

void OutputHWManager::StartBrowsing()
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr)
    {
        return;
    }
    if (mOutputMidi != nullptr &&
        (!mOutputMidi->GetInputDeviceName().empty() || mOutputMidi->GetOpenPort() != nullptr))
    {
        if (browser->IsPlaylistModeActive())
        {
            // A result is selected just when none is current and the list has rows, so an existing
            // selection survives.
            if (browser->mPlaylistController != nullptr)
            {
                browser->mPlaylistController->EnsureValidSelection();
            }
        }
        else if (browser->mModel.mCurrentRow == -1 && !browser->mModel.mResultRows.empty())
        {
            browser->ResetResultPosition(false);
            browser->SelectPresetAtStep({0, 0.0f});
        }
        if (!CanSelectFilteringMode())
        {
            ShowSelectedResult();
        }
    }
    if (IsTessaroEssentialMk3())
    {
        if (mEntryBrowser.GetStateId() == TQRL3Browser::kBrowsingFilters &&
            browser->GetPartTarget() != 0)
        {
            mEntryBrowser.SetAddingOrReplacingPartState();
        }
        else
        {
            mEntryBrowser.SetBrowsingPresetsState();
        }
    }
}

// The result carries an identity only and goes through the normal highlight comparison, so it
// shows as highlighted unless it matches the loaded preset.
void OutputHWManager::ShowSelectedResult()
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr)
    {
        return;
    }
    OnPresetChanged(JuceKestavoLib::PresetWithIdentity(browser->GetSelectedPresetId()), false,
                    false);
}

void OutputHWManager::BrowseResult(int32_t step, bool load)
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr)
    {
        return;
    }
    const PresetDataId identity = browser->SelectPresetAtStep({step, 0.0f});
    OnPresetChanged(JuceKestavoLib::PresetWithIdentity(identity), false, false);
    if (load)
    {
        // The load waits 300 ms and each further loading step restarts the wait, so quick
        // scrolling does not load the presets passed on the way.
        RestartTimer(kLoadResultTimer, kLoadResultPeriodMs);
    }
}

// Returns true when a step back was made inside the browser. False means there was no level to go
// back to, or that this controller or state does not handle it.
bool OutputHWManager::BrowseBack()
{
    const bool entryLevel = IsTessaroEssentialMk3();
    if (!entryLevel && !IsTessaroMk3())
    {
        return false;
    }
    if (entryLevel && mEntryBrowser.GetStateId() != TQRL3Browser::kBrowsingFilters)
    {
        return false;
    }
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr)
    {
        return false;
    }
    const JuceKestavoLib::Subvisitable* category = browser->mCurrentNode;
    // Stepping back applies below the root category. At "Root", or while mBrowsingFilters is set,
    // the code instead leaves for the part or preset state.
    if (!browser->mBrowsingFilters && (category == nullptr || category->mName != "Root"))
    {
        browser->BrowseBack(false);
        return true;
    }
    if (browser->GetPartTarget() != 0)
    {
        mEntryBrowser.SetAddingOrReplacingPartState();
    }
    else
    {
        mEntryBrowser.SetBrowsingPresetsState();
    }
    return false;
}

void OutputHWManager::SetFilterCategory(int32_t category)
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr)
    {
        return;
    }
    // Filters and search text are cleared before the category is checked, so an unknown category
    // still resets them and is stored in mFilterCategory. The numbers here are not the browser's
    // own: 0 maps to 1, 1 to 4 and 3 to 0, while 2 opens the sound banks.
    browser->ResetFilters(category == 1);
    browser->SetSearchText(std::string());
    mFilterCategory = category;
    switch (category)
    {
        case 0:
            browser->SetCurrentFilterCategory(1);
            break;
        case 1:
            browser->mGenreFilterTitle = "Genres";
            browser->SetCurrentFilterCategory(4);
            break;
        case 2:
            browser->BrowseSoundBanks();
            break;
        case 3:
            browser->SetCurrentFilterCategory(0);
            break;
        default:
            CLog::Log(kControllersCategory, LogLevel::Warning,
                      "OutputHWManager - Filter category not implemented : ", category);
            break;
    }
}

void OutputHWManager::SelectPartFromHardware()
{
    if (mController == nullptr || GetPresetManager() == nullptr)
    {
        return;
    }
    const int32_t tab = mController->FindInternalParamId("MapControllerTab");
    if (tab == -1)
    {
        return;
    }
    const int32_t slot = mController->GetMappingSlot();
    // Part 1 is kept when the loaded preset has instrument parts but partFlag1 is not set.
    int32_t part = 1;
    const PresetData* current = mController->GetCurrentPresetData();
    const bool noParts = current == nullptr ||
                         (current->id.instrumentPart1 == 0 && current->id.instrumentPart2 == 0);
    if (noParts || current->id.partFlag1)
    {
        // Slots are split in threes after adding one: slot 4 gives 5 / 3 = 1 for the browser query
        // and 5 % 3 = 2 as the part, while slot 2 gives part 0, which leads back to preset
        // browsing.
        const bool controllable = QueryBrowserController((slot + 1) / 3);
        part = (slot + 1) % 3;
        if (controllable && mEntryBrowser.GetStateId() != TQRL3Browser::kAddingOrReplacingPart)
        {
            if (part != 0)
            {
                mEntryBrowser.SetControllingPartState();
            }
            else
            {
                mEntryBrowser.SetBrowsingPresetsState();
            }
        }
    }
    if (current != nullptr && current->id.IsTwoPartHostPreset())
    {
        // A browser busy loading keeps its part: the load goes on into the part it started on.
        const JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
        if (browser == nullptr || !browser->IsBusy())
        {
            SetControlledPart(part);
            // The part becomes a normalized tab value in thirds, so part 2 is written as about
            // 0.667. The slot selection at the end is skipped for two-part hosts.
            mController->SetHardwareParamValue(static_cast<ParamId>(tab),
                                               ParamValue(static_cast<float>(part) * 0.33333334f));
        }
        return;
    }
    mController->SelectSlotFromHardware(slot, part);
}

void OutputHWManager::SetActivePlaylist(int32_t /*playlist*/)
{
    CLog::Log(kControllersCategory, LogLevel::Warning,
              "TODO: setting active playlist not implemented");
}

// Accepts slots 1 and 2; any other number is logged and leaves the preset as it is.
void OutputHWManager::RemoveSlotOnCurrentPreset(int32_t slot)
{
    if (slot != 1 && slot != 2)
    {
        CLog::Log(kControllersCategory, LogLevel::Error,
                  "OutputHWManager - Trying to remove a slot that does not exists : ", slot);
        return;
    }
    if (JuceKestavoLib::PresetBrowserController* browser = GetBrowser())
    {
        browser->LoadPresetFromPath(0, slot, std::string(), 3);
    }
}

void OutputHWManager::SelectSlot(int32_t slot)
{
    if (mController == nullptr || !mController->IsHardwareSlotSelectionEnabled())
    {
        return;
    }
    mController->SelectSlotFromHardware(slot, slot);
    if (JuceKestavoLib::PresetBrowserController* browser = GetBrowser())
    {
        browser->OnHardwarePart(0);
    }
}

void OutputHWManager::RefreshBrowsing(bool force)
{
    if (mController == nullptr || GetPresetManager() == nullptr)
    {
        return;
    }
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    // While filters are browsed the loaded preset is not redrawn, as it would replace the filter
    // display. The line is sent again if at least one of the three marks is set and both of its
    // texts are filled.
    if (browser->mBrowsingFilters)
    {
        const auto& marks = browser->mHardwareBrowseMarks;
        if (marks[0] || marks[1] || marks[2])
        {
            const JuceKestavoLib::FilterInfo line = browser->GetBrowseDisplay();
            if (!line.line1.empty() && !line.line2.empty())
            {
                ShowBrowserLine(line);
            }
        }
        return;
    }
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->OnSoftConnect(force);
    }
    // The browser goes back to its home view just when no part is targeted, so a refresh does not
    // throw the user out of choosing a part.
    OnCurrentPresetChanged(browser->GetPartTarget() == 0);
}

// Returns true when a deferred load was pending and has been replaced by loading this index. The
// timer is stopped first so that it cannot load the selected result afterwards. False leaves the
// choice to the caller.
bool OutputHWManager::HandleChosenPreset(int32_t index,
                                         const JuceKestavoLib::PresetDataId& /*preset*/)
{
    if (!isTimerRunning(kLoadResultTimer))
    {
        return false;
    }
    stopTimer(kLoadResultTimer);
    if (JuceKestavoLib::PresetBrowserController* browser = GetBrowser())
    {
        browser->LoadChosenPreset(index);
    }
    return true;
}

void OutputHWManager::LoadSelectedResultFromTimer()
{
    if (JuceKestavoLib::PresetBrowserController* browser = GetBrowser())
    {
        browser->LoadSelectedResult();
    }
}

void OutputHWManager::OnLikedTimer()
{
    if (mController != nullptr && GetPresetManager() != nullptr)
    {
        // The modified state is captured before the preset is shown again, and the highlight is
        // then recomputed rather than cleared.
        mModifiedSnapshot = mController->IsPresetModified();
    }
    OnPresetChanged(mShownPreset, true, false);
}

// Standard exceptions, including the one GetBrowser can throw, are logged here with the timer id
// so that they do not escape into the timer callback. Unknown ids are ignored.
void OutputHWManager::RunBrowsingTimer(int timerId)
{
    try
    {
        switch (timerId)
        {
            case kLikedTimer:
                OnLikedTimer();
                break;
            case kLEDRefreshTimer:
                if (mLEDRefreshPending)
                {
                    mLEDRefreshPending = false;
                    RefreshLEDs();
                }
                break;
            case kLoadResultTimer:
                LoadSelectedResultFromTimer();
                break;
            default:
                break;
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, "OutputHWManager timer ", timerId, ": ",
                  error.what());
    }
}
} // namespace Kestavo::ZuzevuvEda
