// What the hardware feedback manager reads and writes through the controller: parameters of
// slot 0 by name, the mapping manager, the editor's message bar, the screen reader, the preset
// manager and the undo history.

#include "Macros/ParamMappingMgr.h"
#include "Midi/IOutputMidiManager.h"
#include "Midi/OutputHWManager.h"
#include "Midi/OutputMidiManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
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
    if (auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(&component))
    {
        return bar;
    }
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

std::unique_ptr<JuceKestavoLib::IOutputHWManager> BaseController::CreateOutputHWManager()
{
    return std::make_unique<OutputHWManager>(
        this, dynamic_cast<OutputMidiManager*>(mOutputMidiManager.get()));
}

int32_t BaseController::FindReservedParamId(const std::string& name) const
{
    return FindSlotParamId(name, 0);
}

int32_t BaseController::FindInternalParamId(const std::string& name) const
{
    return FindSlotParamId(name, 0);
}

int32_t BaseController::FindSlotParamId(const std::string& name, uint32_t slot) const
{
    const int32_t instrument = GetSlotInstrumentId(slot);
    if (instrument == 0)
    {
        return -1;
    }
    const std::optional<ParamId> id = GetParamIdByName(instrument, slot, name);
    return id && HasParam(*id) ? static_cast<int32_t>(*id) : -1;
}

void BaseController::SetHardwareParamValue(ParamId id, const ParamValue& value)
{
    SetParamValue(ChangeSource::kController, id, value);
}

std::string BaseController::GetParamValueText(ParamId id) const
{
    if (!HasParam(id))
    {
        return {};
    }
    const ParamValue& value = GetParamInterface(id).GetValue();
    if (!value.IsData() || value.GetData() == nullptr)
    {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}

bool BaseController::IsMappedControl(ParamId id) const
{
    return mMappingManager != nullptr && mMappingManager->IsMacroParameter(id);
}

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

std::optional<ParamId> BaseController::GetSingleMappingTarget(ParamId id) const
{
    ParamId target = 0;
    if (mMappingManager != nullptr && mMappingManager->GetSingleMapping(id, target))
    {
        return target;
    }
    return std::nullopt;
}

void BaseController::SelectSlotFromHardware(int32_t part, int32_t slot)
{
    if (mMappingManager != nullptr)
    {
        mMappingManager->SelectSlotFromHardware(static_cast<uint32_t>(part), slot);
    }
}

bool BaseController::HasEditor() const
{
    return mRootViewComp != nullptr;
}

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

const JuceKestavoLib::PresetData* BaseController::GetCurrentPresetData() const
{
    return mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
}

bool BaseController::IsPresetModified() const
{
    return mPresetManager != nullptr && mPresetManager->IsPresetModified();
}

bool BaseController::CanSaveOverCurrentPreset() const
{
    JuceKestavoLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    return browser != nullptr && browser->CanSaveCurrentPreset();
}

void BaseController::SendDeviceQuitText()
{
    if (mOutputHWManager != nullptr && mOutputHWManager->IsPellino3())
    {
        mOutputHWManager->DisplayText(kQuitText, true);
    }
}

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
