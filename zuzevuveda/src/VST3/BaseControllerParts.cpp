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
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/InternalParamNames.h"
#include "VST3/PartControls.h"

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

constexpr int kMapTabLongPressMs = 1000;
constexpr const char* kEventCategory = "HW";
constexpr const char* kTabNames[] = {"Live", "Part 1", "Part 2"};
constexpr float kKeyPressed = 100.0f / 127.0f;
constexpr uint32_t kNoteCount = 128;

float FloatOf(const ParamValue& value)
{
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

/** The mandatory parameter of that name in slot 0; none when the instrument lacks it. */
std::optional<ParamId> MandatoryId(const BaseController& controller, std::string_view name)
{
    const auto found = std::find(N::kGeneral.begin(), N::kGeneral.end(), name);
    if (found == N::kGeneral.end())
    {
        return std::nullopt;
    }
    return controller.GetMandatoryParamId(static_cast<uint32_t>(found - N::kGeneral.begin()), 0);
}

/** "Slot1_..." or "Slot2_..." of the part (1 or 2). */
std::optional<ParamId> PartParam(const BaseController& controller, int32_t part,
                                 std::string_view role)
{
    if (part != 1 && part != 2)
    {
        return std::nullopt;
    }
    return MandatoryId(controller, "Slot" + std::to_string(part) + "_" + std::string(role));
}

bool IsTwoPartPreset(const JuceKestavoLib::IPresetManager* presets)
{
    const JuceKestavoLib::PresetData* current =
        presets != nullptr ? presets->GetCurrentPreset() : nullptr;
    return current != nullptr && current->id.IsTwoPartHostPreset();
}

bool HasNoPart(const JuceKestavoLib::IPresetManager* presets)
{
    const JuceKestavoLib::PresetData* current =
        presets != nullptr ? presets->GetCurrentPreset() : nullptr;
    return current == nullptr ||
           (current->id.instrumentPart1 == 0 && current->id.instrumentPart2 == 0);
}
} // namespace

void BaseController::Announce(const std::string& text)
{
    if (!JuceKestavoLib::AreAccessibilityAnnouncementsEnabled())
    {
        return;
    }
    // The browser speaks for the plug-in when there is one.
    JuceKestavoLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    if (browser != nullptr)
    {
        browser->PostAnnouncement(text);
    }
    else
    {
        JuceKestavoLib::PostAccessibilityAnnouncement(text);
    }
}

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
    const ParamId id = *first + static_cast<ParamId>(note);
    if (!HasParam(id))
    {
        return;
    }
    const ParamData data = GetParamDataView(id);
    const bool off = !data.mFound && GetParamValue(id) == 0.0f;
    if (off && !on && !force)
    {
        return; // already off
    }
    BeginEdit(ChangeSource::kController, id);
    SetParamValue(ChangeSource::kController, id, ParamValue(on ? kKeyPressed : 0.0f));
    EndEdit(ChangeSource::kController, id);
}

PartControls::PartControls(BaseController& controller)
    : mController(controller)
{
}

void PartControls::StepPartTransposition(int32_t part, int32_t delta, bool semitones)
{
    if (mController.mMappingManager != nullptr)
    {
        mController.mMappingManager->SetPartsChanged(true);
    }
    const std::optional<ParamId> id =
        PartParam(mController, part, semitones ? "Transpose" : "TransposeOctave");
    if (!id)
    {
        return;
    }
    mController.StepParameter(*id, {delta, 0.0f});
    const ParamItemList& items = mController.GetParamDescriptor(*id).GetItemList();
    const auto index = static_cast<size_t>(
        mController.GetDiscreteIndex(*id, ParamValue(mController.GetParamValue(*id))));
    const std::string text = index < items.mTexts.size() ? items.mTexts[index] : std::string();
    if (mController.mOutputHWManager != nullptr)
    {
        mController.mOutputHWManager->ShowPartTranspose(part, text, semitones, delta);
    }
    mController.Announce(std::string(semitones ? "Transpose" : "Octave") + " Part " +
                         std::to_string(part) + " " + text);
}

void PartControls::StepPartMidiChannel(int32_t part, int32_t delta)
{
    if (part != 1 && part != 2)
    {
        return;
    }
    if (mController.mMappingManager != nullptr)
    {
        mController.mMappingManager->SetPartsChanged(true);
    }
    const std::optional<ParamId> id = PartParam(mController, part, "MidiChannel");
    if (!id)
    {
        return;
    }
    const ParamItemList& items = mController.GetParamDescriptor(*id).GetItemList();
    const auto count = static_cast<int64_t>(items.GetCount());
    const int64_t current =
        mController.GetDiscreteIndex(*id, ParamValue(mController.GetParamValue(*id)));
    const int64_t index = std::clamp<int64_t>(current + delta, 0, std::max<int64_t>(count - 1, 0));
    mController.SetParamValue(
        ChangeSource::kController, *id,
        ParamValue(count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f));
    if (mController.mOutputHWManager != nullptr)
    {
        const auto at = static_cast<size_t>(index);
        mController.mOutputHWManager->ShowEditingPart(
            part, at < items.mTexts.size() ? items.mTexts[at] : std::to_string(index));
    }
}

void PartControls::StepRangeBoundary(int32_t delta)
{
    if (mController.mOutputHWManager == nullptr)
    {
        return;
    }
    if (mController.mMappingManager != nullptr)
    {
        mController.mMappingManager->SetPartsChanged(true);
    }
    static constexpr const char* kPages[] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote",
                                             "Slot2_HighNote"};
    const int32_t page = mController.mOutputHWManager->GetRangePage();
    if (page < 0 || page > 3)
    {
        return;
    }
    const std::optional<ParamId> id = MandatoryId(mController, kPages[page]);
    if (!id)
    {
        return;
    }
    const auto count =
        static_cast<int64_t>(mController.GetParamDescriptor(*id).GetItemList().GetCount());
    const int64_t current =
        mController.GetDiscreteIndex(*id, ParamValue(mController.GetParamValue(*id)));
    const int64_t index = std::clamp<int64_t>(current + delta, 0, std::max<int64_t>(count - 1, 0));
    mController.SetParamValue(
        ChangeSource::kController, *id,
        ParamValue(count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f));
    mController.mOutputHWManager->ShowSplitAndRanges(page, false);
}

void PartControls::CycleMapTab()
{
    if (mController.mMappingManager == nullptr)
    {
        return;
    }
    const int32_t active = mController.mMappingManager->GetActiveMapTab();
    const int32_t next =
        (std::max(active, 0) + (active < 0 ? 0 : 1)) % ParamMappingMgr::kMapTabCount;
    for (int32_t tab = 0; tab < ParamMappingMgr::kMapTabCount; ++tab)
    {
        mController.mMappingManager->SetMapTabActive(tab, tab == next);
    }
    if (IsTwoPartPreset(mController.mPresetManager.get()))
    {
        if (const std::optional<ParamId> tab = MandatoryId(mController, "MapControllerTab"))
        {
            mController.SetParamValue(ChangeSource::kController, *tab,
                                      ParamValue(static_cast<float>(next) / 3.0f));
        }
    }
}

void PartControls::OnMapTabLongPress()
{
    if (mController.mMessageListener != nullptr)
    {
        mController.mMessageListener->stopTimer(
            BaseControllerMessageListener::kMapTabLongPressTimer);
    }
    mMapTabLongPressFired = true;
    if (mController.mOutputHWManager != nullptr && mController.mOutputMidiManager != nullptr &&
        mController.mOutputMidiManager->GetCurrentControllerName() == "Tessaro Essential mk3" &&
        IsTwoPartPreset(mController.mPresetManager.get()))
    {
        mController.mOutputHWManager->ShowSplitPointSetting();
        return;
    }
    CycleMapTab();
}

void PartControls::OnMapTabButton(bool pressed)
{
    if (pressed)
    {
        if (mController.mMessageListener != nullptr)
        {
            mController.mMessageListener->startTimer(
                BaseControllerMessageListener::kMapTabLongPressTimer, kMapTabLongPressMs);
        }
        return;
    }
    if (!mMapTabLongPressFired)
    {
        const bool essential =
            mController.mOutputMidiManager != nullptr &&
            mController.mOutputMidiManager->GetCurrentControllerName() == "Tessaro Essential mk3";
        if (essential && !IsTwoPartPreset(mController.mPresetManager.get()))
        {
            if (mController.mOutputHWManager != nullptr)
            {
                mController.mOutputHWManager->ShowMessage(
                    HasNoPart(mController.mPresetManager.get()) ? "No Part" : "Single part",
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
        if (IsTwoPartPreset(mController.mPresetManager.get()) &&
            mController.mOutputHWManager != nullptr)
        {
            mController.mOutputHWManager->SelectMapTab(0);
            mController.mOutputHWManager->ShowSplitAndRanges(0, false);
        }
        mMapTabLongPressFired = false;
    }
    if (mController.mMessageListener != nullptr)
    {
        mController.mMessageListener->stopTimer(
            BaseControllerMessageListener::kMapTabLongPressTimer);
    }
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
            if (!(value > 0.0f))
            {
                return EventOutcome::kFollowUp;
            }
            static constexpr const char* kEvents[] = {"Oct Minus", "Oct Plus", "Transpose Plus",
                                                      "Transpose Minus"};
            if (mController.mPresetManager != nullptr)
            {
                mController.mPresetManager->LogEvent(kEventCategory,
                                                     kEvents[static_cast<int32_t>(control)], 1);
            }
            const bool editsOnDevice =
                mController.mOutputHWManager != nullptr &&
                mController.mOutputMidiManager != nullptr &&
                mController.mOutputMidiManager->GetCurrentControllerName() == "Tessaro mk3" &&
                mController.mOutputHWManager->IsEditingPart();
            const int32_t editedIndex =
                editsOnDevice ? mController.mOutputHWManager->GetEditedPartIndex() : -1;
            const int32_t delta =
                control == P::kOctaveMinus || control == P::kTransposeMinus ? -1 : 1;
            const bool semitones = control == P::kTransposeMinus || control == P::kTransposePlus;
            for (const int32_t part : {1, 2})
            {
                const bool tabActive = mController.mMappingManager != nullptr &&
                                       mController.mMappingManager->IsMapTabActive(part);
                if (tabActive || editedIndex == part - 1)
                {
                    StepPartTransposition(part, delta, semitones);
                }
            }
            return EventOutcome::kFollowUp;
        }
        case P::kTabSelect:
        {
            if (mController.mPresetManager != nullptr)
            {
                mController.mPresetManager->GetPresetBrowserControllerOrThrow().OnFirstBrowse();
            }
            const uint32_t tab = std::min<uint32_t>(event.mOffset, 2);
            const bool pressed = value > 0.0f;
            if (pressed)
            {
                mController.Announce(std::string("Select ") + kTabNames[tab]);
                if (mController.mPresetManager != nullptr)
                {
                    mController.mPresetManager->LogUsageEvent(kEventCategory, "Pressed",
                                                              nlohmann::json(kTabNames[tab]), 1);
                }
            }
            if (mController.mPresetManager != nullptr)
            {
                mController.mPresetManager->GetPresetBrowserControllerOrThrow().mTabHeld[tab] =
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

void PartControls::ApplyEditToParts(ParamId id)
{
    if (mController.mMappingManager == nullptr || !mController.HasParam(id))
    {
        return;
    }
    const std::string name = mController.GetParamDescriptor(id).name;
    if (name.empty())
    {
        return;
    }
    const bool part1 = mController.mMappingManager->IsMapTabActive(1);
    const bool part2 = mController.mMappingManager->IsMapTabActive(2);
    bool toggled = false;
    float shown = 0.0f;
    for (const int32_t part : {1, 2})
    {
        if (!(part == 1 ? part1 : part2))
        {
            continue;
        }
        const std::optional<ParamId> twin =
            GetParamIdByName(mController.Record(0, false).mInstrumentId, 0,
                             "SlotTransfer" + std::to_string(part) + "_" + name);
        if (!twin || !mController.HasParam(*twin) ||
            mController.mMappingManager->IsTwinToggled(*twin) ||
            mController.GetParamDataView(*twin).mFound)
        {
            continue;
        }
        mController.mMappingManager->AddToggledTwin(*twin);
        mController.mMappingManager->SetPartsChanged(true);
        const float x = 1.0f - mController.GetParamValue(*twin);
        mController.SetParamValue(ChangeSource::kController, *twin, ParamValue(x));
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
    mController.ShowHardwareText(name + ":\n" + prefix + state);
    mController.Announce(name + prefix + state);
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

void BaseController::ApplyEditToParts(ParamId id, const ParamValue& /*value*/)
{
    mParts.ApplyEditToParts(id);
}
} // namespace Kestavo::ZuzevuvEda
