// What the hardware feedback manager reads and writes through the controller: parameters of
// slot 0 by name, the mapping manager, the editor's message bar, the screen reader, the preset
// manager and the undo history.

#include "CLog.h"
#include "Macros/ParamMappingMgr.h"
#include "Midi/Controllers/SysexScreenDescription.h"
#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"
#include "Midi/IOutputMidiManager.h"
#include "Midi/OutputHWManager.h"
#include "Midi/OutputMidiManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "VST3/BaseController.h"
#include "VST3/ChangeSources.h"
#include "VST3/JucedViewComp.h"
#include "widgets/frame/MessageManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The editor's message bar: the first one in the tree. */
JuceKestavoLib::MessageManager* FindMessageBar(juce::Component& component)
{
    // The component is tested before its children, so a bar nearer the root wins over one nested
    // inside it, and the root itself may be the bar.
    if (auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(&component))
    {
        return bar;
    }
    // Depth first: the whole subtree of one child is searched before its next sibling, and the
    // first hit ends the search. Null means the tree holds no bar.
    for (juce::Component* child : component.getChildren())
    {
        if (JuceKestavoLib::MessageManager* bar = FindMessageBar(*child))
        {
            return bar;
        }
    }
    return nullptr;
}

constexpr const char* kQuitText = "_Q";
} // namespace

// Builds the manager and hands it to the caller, who owns it. The MIDI manager is passed as a
// plain pointer, null when mOutputMidiManager is empty or of another type. The stored builder
// captures this controller, so the manager must not build a description after the controller is
// gone.
std::unique_ptr<JuceKestavoLib::IOutputHWManager> BaseController::CreateOutputHWManager()
{
    auto manager = std::make_unique<OutputHWManager>(
        this, dynamic_cast<OutputMidiManager*>(mOutputMidiManager.get()));
    // The keyboard models' screen tags are known before any description is built.
    RegisterTessaro3Components();
    // The screens of a keyboard name parameters of slot 0 as the controller descriptions do.
    manager->SetScreenDescriptionBuilder(
        [this](OutputHWManager& owner, const std::string& name, const std::string& path,
               std::unique_ptr<ScreenDescription>& out)
        {
            // Read each time a description is built, not when the builder is installed, so a
            // screen built after an instrument change resolves names against the new instrument.
            const int32_t instrumentId = GetSlotInstrumentId(0);
            const ParamNameLookup lookup = [instrumentId](const std::string& parameter) -> int32_t {
                // A name the instrument does not know becomes kNoParam. Unlike FindSlotParamId,
                // this lookup does not ask HasParam whether the controller holds the parameter.
                return static_cast<int32_t>(
                    GetParamIdByName(instrumentId, 0, parameter).value_or(kNoParam));
            };
            return BuildScreenDescription(owner, name, path, out, this, lookup);
        });
    return manager;
}

void BaseController::OnControllerMadeCurrent(const std::string& name)
{
    // The cast gives null both when there is no hardware manager and when it is of another type;
    // in either case nothing is redrawn.
    if (auto* manager = dynamic_cast<OutputHWManager*>(mOutputHWManager.get()))
    {
        // Only a keyboard with screens is redrawn here: a plain one is told at its soft
        // connection, and keeps the quit text of the keyboard before until then.
        if (manager->BuildSysexBrowser(name, false) && manager->GetScreenDescription() != nullptr)
        {
            manager->RefreshBrowsing(true);
        }
    }
}

// Empty both when nothing is loaded and when the loaded preset has an empty name.
// GetCurrentPresetId tells the two apart.
std::string BaseController::GetCurrentPresetName() const
{
    const JuceKestavoLib::PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    return current != nullptr ? current->id.name : std::string();
}

std::optional<JuceKestavoLib::PresetDataId> BaseController::GetCurrentPresetId() const
{
    const JuceKestavoLib::PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    if (current == nullptr)
    {
        return std::nullopt;
    }
    return current->id;
}

// Reads the value through the host's own read path. That call is not const because it counts the
// read in mHostValueReads, hence the cast.
float BaseController::GetControlledPartValue() const
{
    // The id is -1 when slot 0 has no instrument, when the name is unknown or when the parameter
    // is not held, so it must be tested before the conversion to ParamId.
    const int32_t id = FindReservedParamId("MapControllerTab");
    if (mPresetManager == nullptr || id == -1)
    {
        return 0.0f;
    }
    return static_cast<float>(
        const_cast<BaseController*>(this)->getParamNormalized(static_cast<ParamId>(id)));
}

int32_t BaseController::GetBrowserPartTarget() const
{
    return mPresetManager != nullptr
               ? mPresetManager->GetPresetBrowserControllerOrThrow().GetPartTarget()
               : 0;
}

// Turns the keyboard's filter value into a call on the browser view: 1 applies the liked filter,
// while 0 or a negative value goes to the filter mode. Without a preset manager or a bound view
// the request is dropped, not kept for later.
void BaseController::SetBrowserLikedFilter(int32_t value)
{
    if (mPresetManager == nullptr)
    {
        return;
    }
    JuceKestavoLib::IPresetBrowserView* view =
        mPresetManager->GetPresetBrowserControllerOrThrow().GetBrowserView();
    if (view == nullptr)
    {
        return;
    }
    if (value > 0)
    {
        view->OnHardwareLikedFilter();
    }
    else
    {
        // A bound view is the browser showing, until the view reports its own visibility.
        view->OnHardwareFilterMode(true);
    }
}

void BaseController::LikeHighlightedPreset()
{
    // Keyboards do not highlight presets apart from the loaded one yet.
    CLog::Log("controllers", LogLevel::Debug, "No highlighted preset to like");
}

void BaseController::SetLoadedPresetLiked(bool liked)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->GetPresetBrowserControllerOrThrow().LikeCurrentPreset(liked);
    }
}

// Gives the same result as FindInternalParamId: both look only in slot 0 and answer -1 for a miss.
int32_t BaseController::FindReservedParamId(const std::string& name) const
{
    return FindSlotParamId(name, 0);
}

int32_t BaseController::FindInternalParamId(const std::string& name) const
{
    return FindSlotParamId(name, 0);
}

// Resolves a name to an id the controller really holds, or -1. Callers compare with -1 before
// using the result as a ParamId.
int32_t BaseController::FindSlotParamId(const std::string& name, uint32_t slot) const
{
    const int32_t instrument = GetSlotInstrumentId(slot);
    // Instrument id 0 stands for an empty slot here, so no name can be resolved in it.
    if (instrument == 0)
    {
        return -1;
    }
    const std::optional<ParamId> id = GetParamIdByName(instrument, slot, name);
    // Knowing the name is not enough: the id must also pass HasParam, so that callers can go on to
    // read the parameter.
    return id && HasParam(*id) ? static_cast<int32_t>(*id) : -1;
}

void BaseController::SetSplitPointModeFromHardware(bool on)
{
    if (mMappingManager != nullptr)
    {
        mMappingManager->SetSplitPointMode(on);
    }
}

// The change is marked kController, which tells it apart from the kHost writes made in
// SetParamNormalized.
void BaseController::SetHardwareParamValue(ParamId id, const ParamValue& value)
{
    SetParamValue(ChangeSource::kController, id, value);
}

// Copies the bytes of a parameter that holds data. A parameter that is not held, holds a number or
// has no bytes gives an empty string.
std::string BaseController::GetParamValueText(ParamId id) const
{
    // Must come before GetParamInterface, which is asked only for ids that are held.
    if (!HasParam(id))
    {
        return {};
    }
    const ParamValue& value = GetParamInterface(id).GetValue();
    if (!value.IsData() || value.GetData() == nullptr)
    {
        return {};
    }
    // The length comes from GetSize, so the bytes need no terminating zero, and a zero among them
    // stays in the string.
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}

bool BaseController::IsMappedControl(ParamId id) const
{
    return mMappingManager != nullptr && mMappingManager->IsMacroParameter(id);
}

// The manager fills in a name and a prefix; only the name is returned and the prefix is dropped.
std::string BaseController::GetMappedControlDisplayName(ParamId id) const
{
    if (mMappingManager == nullptr)
    {
        return {};
    }
    std::string name;
    std::string prefix;
    mMappingManager->GetTargetDisplayName(id, name, prefix);
    return name;
}

// Empty both without a mapping manager and when GetSingleMapping reports failure, so the zero set
// at the start is never returned in place of a real target.
std::optional<ParamId> BaseController::GetSingleMappingTarget(ParamId id) const
{
    ParamId target = 0;
    if (mMappingManager != nullptr && mMappingManager->GetSingleMapping(id, target))
    {
        return target;
    }
    return std::nullopt;
}

// The part becomes unsigned on its way to the manager, so callers must pass zero or more: -1 would
// arrive as 4294967295. The slot keeps its sign.
void BaseController::SelectSlotFromHardware(int32_t part, int32_t slot)
{
    if (mMappingManager != nullptr)
    {
        mMappingManager->SelectSlotFromHardware(static_cast<uint32_t>(part), slot);
    }
}

int32_t BaseController::GetMappingSlot() const
{
    return mMappingManager != nullptr ? static_cast<int32_t>(mMappingManager->GetCurrentSlot()) : 0;
}

void BaseController::SelectPartFromHardware()
{
    if (auto* manager = dynamic_cast<OutputHWManager*>(mOutputHWManager.get()))
    {
        manager->SelectPartFromHardware();
    }
}

bool BaseController::HasEditor() const
{
    return mRootViewComp != nullptr;
}

// Without an open editor the text is dropped, not queued. The bar is looked up again for each
// message, so no pointer to it is kept that could outlive the view.
void BaseController::ShowEditorMessage(const std::string& text)
{
    if (mRootViewComp == nullptr)
    {
        return;
    }
    if (JuceKestavoLib::MessageManager* bar = FindMessageBar(*mRootViewComp))
    {
        bar->ShowMessage(text);
    }
}

bool BaseController::IsAccessibilityEnabled() const
{
    return IsAccessibilityOn();
}

void BaseController::AnnounceToScreenReader(const std::string& text)
{
    JuceKestavoLib::PostAccessibilityAnnouncement(text);
}

// Hands on the preset manager's pointer as it is, and it may be null. Code that must keep the
// identity of the preset can take the copy from GetCurrentPresetId instead.
const JuceKestavoLib::PresetData* BaseController::GetCurrentPresetData() const
{
    return mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
}

bool BaseController::IsPresetModified() const
{
    return mPresetManager != nullptr && mPresetManager->IsPresetModified();
}

// Uses the getter that returns a pointer and tests it, so a missing browser simply means that
// saving over the preset is not possible.
bool BaseController::CanSaveOverCurrentPreset() const
{
    JuceKestavoLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    return browser != nullptr && browser->CanSaveCurrentPreset();
}

// Only a keyboard for which IsPellino3 holds gets the text; for others the call does nothing.
void BaseController::SendDeviceQuitText()
{
    if (mOutputHWManager != nullptr && mOutputHWManager->IsPellino3())
    {
        mOutputHWManager->DisplayText(kQuitText, true);
    }
}

// Passes a change to the hardware manager only if the current keyboard's description has
// kDisplayValues. The description is looked up by name on each call, so a change of keyboard
// counts from the next parameter on. A name without a description shows nothing.
void BaseController::ShowParameterOnDevice(ParamId id, float value, int32_t controlNumber,
                                           bool knob, bool applied)
{
    if (mOutputHWManager == nullptr || mOutputMidiManager == nullptr)
    {
        return;
    }
    const std::optional<MidiControllerDescription> current =
        mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName());
    if (current && current->Has(MidiControllerDescription::kDisplayValues))
    {
        mOutputHWManager->OnParameterChanged(static_cast<int32_t>(id), value, controlNumber, knob,
                                             applied);
    }
}
} // namespace Kestavo::ZuzevuvEda
