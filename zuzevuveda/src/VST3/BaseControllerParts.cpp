// The parts of a two-part preset from a hardware keyboard: its octave and transpose buttons step
// the transposition of the parts whose map tab is active, its tab buttons are held flags for the
// browser's display, and its map-tab button moves through the tabs ("Live", "Part 1", "Part 2")
// or, held, opens the split settings. While a part tab is active, an edited parameter is handed
// over to the part through its twin ("SlotTransfer" + part + "_" + name). The keyboard screens'
// steps of a part's MIDI channel and key ranges, and the on-screen keys, are here too.

#include "CLog.h"
#include "Macros/ParamMappingMgr.h"
#include "Midi/IOutputMidiManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerInternals.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/InternalParamNames.h"
#include "VST3/PartControls.h"
#include "VST3/controller/ControllerServices.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// How long the map-tab button must be held, in milliseconds. OnMapTabButton starts a timer with
// this length on press, and a release before it runs out counts as a short press.
constexpr int kMapTabLongPressMs = 1000;
// Indexed by the tab number, which OnControl caps at 2, so a change in the number of names has to
// go together with that cap.
constexpr const char* kTabNames[] = {"Live", "Part 1", "Part 2"};
// The value written for an on-screen key that is down, about 0.787 on the parameter's 0 to 1
// scale; a key that is up is written as 0.
constexpr float kKeyPressed = 100.0f / 127.0f;
constexpr uint32_t kNoteCount = 128;

/** The mandatory parameter of that name in slot 0; none when the instrument lacks it. */
std::optional<ParamId> MandatoryId(const ControllerServices& services, std::string_view name)
{
    // The position of the name in kGeneral is also the index GetMandatoryParamId expects, so
    // reordering that table changes which parameter a name resolves to.
    const auto found = std::find(N::kGeneral.begin(), N::kGeneral.end(), name);
    if (found == N::kGeneral.end())
    {
        return std::nullopt;
    }
    return services.GetMandatoryParamId(static_cast<uint32_t>(found - N::kGeneral.begin()), 0);
}

/** "Slot1_..." or "Slot2_..." of the part (1 or 2). */
std::optional<ParamId> PartParam(const ControllerServices& services, int32_t part,
                                 std::string_view role)
{
    // Other part numbers give no id, so callers that test the optional need no range check of
    // their own. Part 2 with the role "Transpose" looks up "Slot2_Transpose".
    if (part != 1 && part != 2)
    {
        return std::nullopt;
    }
    return MandatoryId(services, "Slot" + std::to_string(part) + "_" + std::string(role));
}

// Without a preset manager or a current preset the answer is false, so callers may pass the
// manager unchecked.
bool IsTwoPartPreset(const JuceKestavoLib::IPresetManager* presets)
{
    const JuceKestavoLib::PresetData* current =
        presets != nullptr ? presets->GetCurrentPreset() : nullptr;
    return current != nullptr && current->id.IsTwoPartHostPreset();
}

// No manager or no current preset counts as having no part. OnMapTabButton uses this to choose
// between its "No Part" and "Single part" messages.
bool HasNoPart(const JuceKestavoLib::IPresetManager* presets)
{
    const JuceKestavoLib::PresetData* current =
        presets != nullptr ? presets->GetCurrentPreset() : nullptr;
    return current == nullptr ||
           (current->id.instrumentPart1 == 0 && current->id.instrumentPart2 == 0);
}
} // namespace

// Speaks a text through exactly one of two roads, the browser's controller or the free function,
// so that it is not heard twice. It does nothing while announcements are switched off.
void PartControls::Announce(const std::string& text)
{
    if (!JuceKestavoLib::AreAccessibilityAnnouncementsEnabled())
    {
        return;
    }
    // The browser speaks for the plug-in when there is one.
    JuceKestavoLib::IPresetManager* presets = mServices.GetPresetManager();
    JuceKestavoLib::PresetBrowserController* browser =
        presets != nullptr ? presets->GetPresetBrowserController() : nullptr;
    if (browser != nullptr)
    {
        browser->PostAnnouncement(text);
    }
    else
    {
        JuceKestavoLib::PostAccessibilityAnnouncement(text);
    }
}

// Presses or releases one on-screen key by writing its parameter as a complete edit, from
// BeginEdit to EndEdit. Notes outside 0 to 127 and instruments without the key parameters are
// ignored. With force set, a release is written even when the key is already up.
void BaseController::SetKeyboardNote(int32_t note, bool on, bool force)
{
    if (note < 0 || note >= static_cast<int32_t>(kNoteCount))
    {
        return;
    }
    const std::optional<ParamId> first = GetMandatoryParamId(N::kKeyboardNote1, 0);
    if (!first)
    {
        return;
    }
    // The 128 key parameters have consecutive ids starting at that of kKeyboardNote1, so note 60
    // is the first id plus 60. HasParam below catches an id the instrument does not have.
    const ParamId id = *first + static_cast<ParamId>(note);
    if (!HasParam(id))
    {
        return;
    }
    const ParamData data = GetParamDataView(id);
    // A value of 0 alone does not count as off: when the parameter has a data record, the release
    // is still written.
    const bool off = !data.mFound && GetParamValue(id) == 0.0f;
    if (off && !on && !force)
    {
        return; // already off
    }
    BeginEdit(ChangeSource::kController, id);
    SetParamValue(ChangeSource::kController, id, ParamValue(on ? kKeyPressed : 0.0f));
    EndEdit(ChangeSource::kController, id);
}

PartControls::PartControls(ControllerServices& services)
    : mServices(services)
{
}

// Steps one part's octave or semitone parameter, then shows the result on the keyboard's screen
// and announces it. The parts are marked as changed first, even when the instrument turns out to
// lack the parameter.
void PartControls::StepPartTransposition(int32_t part, int32_t delta, bool semitones)
{
    if (mServices.GetMappingManager() != nullptr)
    {
        mServices.GetMappingManager()->SetPartsChanged(true);
    }
    const std::optional<ParamId> id =
        PartParam(mServices, part, semitones ? "Transpose" : "TransposeOctave");
    if (!id)
    {
        return;
    }
    mServices.StepParameter(*id, {delta, 0.0f});
    const ParamItemList& items = mServices.GetParamDescriptor(*id).GetItemList();
    // Read after StepParameter, so that the text is that of the new position. An index beyond the
    // item texts gives an empty text instead of an out-of-range access.
    const auto index = static_cast<size_t>(
        mServices.GetDiscreteIndex(*id, ParamValue(mServices.GetParamValue(*id))));
    const std::string text = index < items.mTexts.size() ? items.mTexts[index] : std::string();
    if (mServices.GetOutputHWManager() != nullptr)
    {
        mServices.GetOutputHWManager()->ShowPartTranspose(part, text, semitones, delta);
    }
    Announce(std::string(semitones ? "Transpose" : "Octave") + " Part " + std::to_string(part) +
             " " + text);
}

// Moves a part's MIDI channel by delta items and shows the new item on the keyboard's screen.
// Steps stop at both ends of the list and do not wrap round.
void PartControls::StepPartMidiChannel(int32_t part, int32_t delta)
{
    if (part != 1 && part != 2)
    {
        return;
    }
    if (mServices.GetMappingManager() != nullptr)
    {
        mServices.GetMappingManager()->SetPartsChanged(true);
    }
    const std::optional<ParamId> id = PartParam(mServices, part, "MidiChannel");
    if (!id)
    {
        return;
    }
    const ParamItemList& items = mServices.GetParamDescriptor(*id).GetItemList();
    const auto count = static_cast<int64_t>(items.GetCount());
    const int64_t current =
        mServices.GetDiscreteIndex(*id, ParamValue(mServices.GetParamValue(*id)));
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp requires that
    // the low bound not exceed the high one. With 17 items, index 16 plus 1 stays at 16.
    const int64_t index = std::clamp<int64_t>(current + delta, 0, std::max<int64_t>(count - 1, 0));
    // Turns the index into the parameter's 0 to 1 value: with 17 items, index 4 becomes 4 / 16 =
    // 0.25. A list of one item or none gives 0, which avoids dividing by zero.
    mServices.SetParamValue(
        ChangeSource::kController, *id,
        ParamValue(count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f));
    if (mServices.GetOutputHWManager() != nullptr)
    {
        const auto at = static_cast<size_t>(index);
        // If the item has no text, the bare index is shown.
        mServices.GetOutputHWManager()->ShowEditingPart(
            part, at < items.mTexts.size() ? items.mTexts[at] : std::to_string(index));
    }
}

// Moves the key-range limit that the keyboard's screen currently shows. The page lives in the
// hardware manager, so without that manager there is nothing to step.
void PartControls::StepRangeBoundary(int32_t delta)
{
    if (mServices.GetOutputHWManager() == nullptr)
    {
        return;
    }
    if (mServices.GetMappingManager() != nullptr)
    {
        mServices.GetMappingManager()->SetPartsChanged(true);
    }
    static constexpr const char* kPages[] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote",
                                             "Slot2_HighNote"};
    // The page number selects both the part and the end of its range: page 2 is the low note of
    // part 2. The order of kPages must match the screen's pages.
    const int32_t page = mServices.GetOutputHWManager()->GetRangePage();
    if (page < 0 || page > 3)
    {
        return;
    }
    const std::optional<ParamId> id = MandatoryId(mServices, kPages[page]);
    if (!id)
    {
        return;
    }
    const auto count =
        static_cast<int64_t>(mServices.GetParamDescriptor(*id).GetItemList().GetCount());
    const int64_t current =
        mServices.GetDiscreteIndex(*id, ParamValue(mServices.GetParamValue(*id)));
    // Same clamping and scaling as in StepPartMidiChannel. With 128 items, index 127 plus 1 stays
    // at 127, which is written as 1.0.
    const int64_t index = std::clamp<int64_t>(current + delta, 0, std::max<int64_t>(count - 1, 0));
    mServices.SetParamValue(
        ChangeSource::kController, *id,
        ParamValue(count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f));
    // Draws the same page again, after the value is set, so that the screen shows the new limit.
    mServices.GetOutputHWManager()->ShowSplitAndRanges(page, false);
}

// Activates the next map tab and deactivates the others, wrapping from the last to the first. For
// a two-part preset the choice is also written to the "MapControllerTab" parameter.
void PartControls::CycleMapTab()
{
    if (mServices.GetMappingManager() == nullptr)
    {
        return;
    }
    const int32_t active = mServices.GetMappingManager()->GetActiveMapTab();
    // A negative active tab means that none is active, and the cycle then starts at tab 0.
    // Otherwise it moves on by one: 0 gives 1, and the last tab gives 0 through the remainder.
    const int32_t next =
        (std::max(active, 0) + (active < 0 ? 0 : 1)) % ParamMappingMgr::kMapTabCount;
    // Every tab is written, not just the old and the new one, which leaves exactly one active even
    // if several were before.
    for (int32_t tab = 0; tab < ParamMappingMgr::kMapTabCount; ++tab)
    {
        mServices.GetMappingManager()->SetMapTabActive(tab, tab == next);
    }
    if (IsTwoPartPreset(mServices.GetPresetManager()))
    {
        if (const std::optional<ParamId> tab = MandatoryId(mServices, "MapControllerTab"))
        {
            // The tab number is scaled by thirds: tab 1 is written as about 0.333 and tab 2 as
            // about 0.667.
            mServices.SetParamValue(ChangeSource::kController, *tab,
                                    ParamValue(static_cast<float>(next) / 3.0f));
        }
    }
}

// Called when the hold time has run out while the button is still down. One keyboard model opens
// its split settings if the preset has two parts; in the other cases a long press moves to the
// next tab, as a short one can.
void PartControls::OnMapTabLongPress()
{
    mServices.StopTimer(BaseControllerMessageListener::kMapTabLongPressTimer);
    // Tells the release that follows that this press has been dealt with; without it
    // OnMapTabButton would treat the release as a short press too.
    mMapTabLongPressFired = true;
    if (mServices.GetOutputHWManager() != nullptr && mServices.GetOutputMidiManager() != nullptr &&
        mServices.GetOutputMidiManager()->GetCurrentControllerName() == "Tessaro Essential mk3" &&
        IsTwoPartPreset(mServices.GetPresetManager()))
    {
        mServices.GetOutputHWManager()->ShowSplitPointSetting();
        return;
    }
    CycleMapTab();
}

// A press just starts the hold timer. The action waits for the release, because only then is it
// known whether the press was short or long.
void PartControls::OnMapTabButton(bool pressed)
{
    if (pressed)
    {
        mServices.StartTimer(BaseControllerMessageListener::kMapTabLongPressTimer,
                             kMapTabLongPressMs);
        return;
    }
    if (!mMapTabLongPressFired)
    {
        const bool essential =
            mServices.GetOutputMidiManager() != nullptr &&
            mServices.GetOutputMidiManager()->GetCurrentControllerName() == "Tessaro Essential mk3";
        // On this model a short press has no tabs to move through unless the preset has two parts,
        // so a hint is shown instead. Other keyboards go on to CycleMapTab with any preset.
        if (essential && !IsTwoPartPreset(mServices.GetPresetManager()))
        {
            if (mServices.GetOutputHWManager() != nullptr)
            {
                mServices.GetOutputHWManager()->ShowMessage(
                    HasNoPart(mServices.GetPresetManager()) ? "No Part" : "Single part",
                    "Long press to edit");
            }
        }
        else
        {
            CycleMapTab();
        }
    }
    else
    {
        // Release after a long press: for a two-part preset the screen goes to map tab 0 and the
        // first range page, which is the page StepRangeBoundary then edits.
        if (IsTwoPartPreset(mServices.GetPresetManager()) &&
            mServices.GetOutputHWManager() != nullptr)
        {
            mServices.GetOutputHWManager()->SelectMapTab(0);
            mServices.GetOutputHWManager()->ShowSplitAndRanges(0, false);
        }
        // Cleared on release and not on press, so the flag lasts exactly from the long press to
        // the end of that hold.
        mMapTabLongPressFired = false;
    }
    // Reached on every release. After a short press this keeps the timer from firing later, with
    // the button already up.
    mServices.StopTimer(BaseControllerMessageListener::kMapTabLongPressTimer);
}

EventOutcome PartControls::OnControl(PartControl control, const ControlEvent& event)
{
    using P = PartControl;
    const float value = FloatOf(event.mValue);
    switch (control)
    {
        case P::kOctaveMinus:
        case P::kOctavePlus:
        case P::kTransposeMinus:
        case P::kTransposePlus:
        {
            // Acts on the press and ignores the release, which arrives as 0; written as a negation
            // so that NaN is ignored as well.
            if (!(value > 0.0f))
            {
                return EventOutcome::kFollowUp;
            }
            static constexpr const char* kEvents[] = {"Oct Minus", "Oct Plus", "Transpose Plus",
                                                      "Transpose Minus"};
            if (mServices.GetPresetManager() != nullptr)
            {
                mServices.GetPresetManager()->LogEvent(kEventCategory,
                                                       kEvents[static_cast<int32_t>(control)], 1);
            }
            const bool editsOnDevice =
                mServices.GetOutputHWManager() != nullptr &&
                mServices.GetOutputMidiManager() != nullptr &&
                mServices.GetOutputMidiManager()->GetCurrentControllerName() == "Tessaro mk3" &&
                mServices.GetOutputHWManager()->IsEditingPart();
            // Counts from 0, while parts count from 1. The value -1 means that no part is being
            // edited on the device, and it matches neither part in the loop below.
            const int32_t editedIndex =
                editsOnDevice ? mServices.GetOutputHWManager()->GetEditedPartIndex() : -1;
            const int32_t delta =
                control == P::kOctaveMinus || control == P::kTransposeMinus ? -1 : 1;
            const bool semitones = control == P::kTransposeMinus || control == P::kTransposePlus;
            for (const int32_t part : {1, 2})
            {
                const bool tabActive = mServices.GetMappingManager() != nullptr &&
                                       mServices.GetMappingManager()->IsMapTabActive(part);
                // A part is stepped if its map tab is active or if it is being edited on the
                // device. Both being true still gives one step, and with both tabs active both
                // parts move.
                if (tabActive || editedIndex == part - 1)
                {
                    StepPartTransposition(part, delta, semitones);
                }
            }
            return EventOutcome::kFollowUp;
        }
        case P::kTabSelect:
        {
            if (mServices.GetPresetManager() != nullptr)
            {
                mServices.GetPresetManager()->GetPresetBrowserControllerOrThrow().OnFirstBrowse();
            }
            // The offset is the button's number in its group; anything above 2 is taken as the
            // last tab, which keeps kTabNames and mTabHeld within range.
            const uint32_t tab = std::min<uint32_t>(event.mOffset, 2);
            const bool pressed = value > 0.0f;
            if (pressed)
            {
                Announce(std::string("Select ") + kTabNames[tab]);
                if (mServices.GetPresetManager() != nullptr)
                {
                    mServices.GetPresetManager()->LogUsageEvent(kEventCategory, "Pressed",
                                                                nlohmann::json(kTabNames[tab]), 1);
                }
            }
            // Runs on press and release alike, unlike the announcement and the usage log above,
            // because the browser needs to know when the button is let go.
            if (mServices.GetPresetManager() != nullptr)
            {
                mServices.GetPresetManager()->GetPresetBrowserControllerOrThrow().mTabHeld[tab] =
                    pressed;
            }
            return EventOutcome::kFollowUp;
        }
        case P::kMapTab:
            OnMapTabButton(value > 0.5f);
            return EventOutcome::kFollowUp;
    }
    return EventOutcome::kFollowUp;
}

// Flips the transfer twin of an edited parameter for each part whose map tab is active, then shows
// and announces the outcome. For a parameter named "Cutoff" and part 1, the twin is
// "SlotTransfer1_Cutoff". Nothing is shown when no twin was flipped.
void PartControls::ApplyEditToParts(ParamId id)
{
    if (mServices.GetMappingManager() == nullptr || !mServices.HasParam(id))
    {
        return;
    }
    const std::string name = mServices.GetParamDescriptor(id).name;
    if (name.empty())
    {
        return;
    }
    const bool part1 = mServices.GetMappingManager()->IsMapTabActive(1);
    const bool part2 = mServices.GetMappingManager()->IsMapTabActive(2);
    bool toggled = false;
    float shown = 0.0f;
    for (const int32_t part : {1, 2})
    {
        if (!(part == 1 ? part1 : part2))
        {
            continue;
        }
        const std::optional<ParamId> twin = GetParamIdByName(
            mServices.GetMainInstrumentId(), 0, "SlotTransfer" + std::to_string(part) + "_" + name);
        // A twin already on the toggled list is skipped. Without this, a knob movement that
        // arrives as many edits would flip the twin on and off again with each of them.
        if (!twin || !mServices.HasParam(*twin) ||
            mServices.GetMappingManager()->IsTwinToggled(*twin) || mServices.HoldsData(*twin))
        {
            continue;
        }
        // Entered in the list before the value is set, so an edit caused by that very change
        // already finds the twin marked.
        mServices.GetMappingManager()->AddToggledTwin(*twin);
        mServices.GetMappingManager()->SetPartsChanged(true);
        // The twin works as a switch: 0 becomes 1 and 1 becomes 0.
        const float x = 1.0f - mServices.GetParamValue(*twin);
        mServices.SetParamValue(ChangeSource::kController, *twin, ParamValue(x));
        shown = x;
        toggled = true;
    }
    if (!toggled)
    {
        return;
    }
    const std::string state = shown == 1.0f ? "On" : "Off";
    const std::string prefix = part1 && part2 ? "Part 1 & 2 : "
                               : part1        ? "Part 1 "
                               : part2        ? "Part 2 "
                                              : "";
    mServices.ShowHardwareText(name + ":\n" + prefix + state);
    Announce(name + prefix + state);
}

// The controller's methods of the topic.

BaseController::EventOutcome BaseController::OnPartControl(PartControl control,
                                                           const ControlEvent& event)
{
    return mParts.OnControl(control, event);
}

void BaseController::StepPartTransposition(int32_t part, int32_t delta, bool semitones)
{
    mParts.StepPartTransposition(part, delta, semitones);
}

void BaseController::StepPartMidiChannel(int32_t part, int32_t delta)
{
    mParts.StepPartMidiChannel(part, delta);
}

void BaseController::StepRangeBoundary(int32_t delta)
{
    mParts.StepRangeBoundary(delta);
}

void BaseController::CycleMapTab()
{
    mParts.CycleMapTab();
}

void BaseController::OnMapTabLongPress()
{
    mParts.OnMapTabLongPress();
}

// The edited value is dropped on purpose: the hand-over flips the twin and does not copy the value
// into it.
void BaseController::ApplyEditToParts(ParamId id, const ParamValue& /*value*/)
{
    mParts.ApplyEditToParts(id);
}
} // namespace Kestavo::ZuzevuvEda
