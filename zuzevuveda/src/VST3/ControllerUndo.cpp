/*
 * Connects the undo history with the controller in both directions. On the way in, the Add
 * functions turn a described edit into a change object and hand it to the UndoSystem, giving
 * parameter, preset and mapping range changes this object as their replay target. On the way back,
 * a change reads and writes the controller through the same object. Nearly everything is looked up
 * in the controller at the time of the call, so a preset manager, mapping manager or parameter
 * that does not exist leads to an empty result or no action. The temporary preset functions differ
 * and throw when they cannot do their work.
 */
#include "VST3/ControllerUndo.h"

#include "Macros/ParamMappingMgr.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/MappingRangeUndoableChange.h"
#include "VST3/ParameterUndoableChange.h"
#include "VST3/PresetUndoableChange.h"

#include <filesystem>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::string NarrowText(const Steinberg::Vst::String128 text)
{
    // The first 127 characters, each taken by its low byte.
    std::string narrow;
    // String128 has 128 UTF-16 units, the last one meant for the terminator. The bound ends the
    // loop inside the array even when no zero is found.
    for (size_t i = 0; i < 127 && text[i] != 0; ++i)
    {
        // The degree sign, 0x00B0, becomes the single byte 0xB0 here and not a UTF-8 pair.
        narrow.push_back(static_cast<char>(text[i] & 0xff));
    }
    return narrow;
}
} // namespace

// The recorder gets this object twice, once as the history it adds to and once as the host it
// questions.
ControllerUndo::ControllerUndo(BaseController& controller, UndoSystem& history)
    : mController(controller)
    , mHistory(history)
    , mRecorder(*this, *this, nullptr)
{
}

void ControllerUndo::AddParameterChange(ParamId id, const ParamValue& oldValue,
                                        const ParamValue& newValue)
{
    // The change replays through *this, so this object has to outlive the changes kept in the
    // history.
    mHistory.AddChange(std::make_unique<ParameterUndoableChange>(id, oldValue, newValue, *this));
}

void ControllerUndo::AddPresetLoadChange(PresetLoadChange change)
{
    auto replay = std::make_unique<PresetUndoableChange>(
        *this, change.wasModifiedBefore, change.before, change.after, change.part,
        std::move(change.presetNameBefore), std::move(change.presetNameAfter), change.description,
        change.isModifiedAfter);
    // The paths have to be set before AddChange, because replay is null once it has been moved
    // from.
    replay->SetPresetPaths(std::move(change.presetPathBefore), std::move(change.presetPathAfter));
    mHistory.AddChange(std::move(replay));
}

void ControllerUndo::AddMappingRangeChange(ParamId id, const ParamValue& oldValue,
                                           const ParamValue& newValue, MappingRangeValues before)
{
    mHistory.AddChange(std::make_unique<MappingRangeUndoableChange>(id, oldValue, newValue,
                                                                    std::move(before), *this));
}

void ControllerUndo::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                     const std::string& name)
{
    mHistory.AddLambdaChange(std::move(redo), std::move(undo), name);
}

const ParameterDescriptors& ControllerUndo::GetParamDescriptor(ParamId id) const
{
    return mController.GetParamDescriptor(id);
}

// An unknown id gives nullopt, which keeps "no such parameter" apart from a parameter whose value
// happens to be zero.
std::optional<ParamValue> ControllerUndo::GetParamValueObject(ParamId id) const
{
    const ParamInterface* parameter = mController.FindParamOrNull(id);
    if (parameter == nullptr)
    {
        return std::nullopt;
    }
    return parameter->GetValue();
}

int32_t ControllerUndo::GetSlotProcessorId(uint32_t slot) const
{
    return mController.GetSlotProcessorId(slot);
}

bool ControllerUndo::IsRestoringState() const
{
    return mController.IsRestoringState();
}

bool ControllerUndo::IsInitializeFinished() const
{
    return mController.IsInitialized();
}

bool ControllerUndo::IsTerminating() const
{
    return mController.IsTerminating();
}

// Combines two sources: the state of slot 0 as the controller captures it now, and the identity
// and child data of the preset that is loaded. Without a manager or a current preset, the captured
// id and children stay as they are.
JuceKestavoLib::PresetData ControllerUndo::CapturePresetBeforeLoad() const
{
    JuceKestavoLib::PresetData data = mController.CaptureSlotState(0);
    if (const JuceKestavoLib::IPresetManager* manager = mController.GetPresetManager())
    {
        if (const JuceKestavoLib::PresetData* current = manager->GetCurrentPreset())
        {
            data.id = current->id;
            data.children = current->children;
            data.childParts = current->childParts;
        }
    }
    return data;
}

// Returns a reference, so the fallback has to be a member and not a local object. Callers get
// mNoPreset when there is no manager or no current preset, and never have to test for null.
const JuceKestavoLib::PresetData& ControllerUndo::GetCurrentPreset() const
{
    if (const JuceKestavoLib::IPresetManager* manager = mController.GetPresetManager())
    {
        if (const JuceKestavoLib::PresetData* current = manager->GetCurrentPreset())
        {
            return *current;
        }
    }
    return mNoPreset;
}

bool ControllerUndo::IsPresetModified() const
{
    const JuceKestavoLib::IPresetManager* manager = mController.GetPresetManager();
    return manager != nullptr && manager->IsPresetModified();
}

bool ControllerUndo::HasBrowserController() const
{
    return mController.HasPresetBrowserController();
}

std::string ControllerUndo::GetSelectedPresetName() const
{
    return mController.GetBrowserSelectedPresetName();
}

std::string ControllerUndo::GetCurrentPresetPath() const
{
    const JuceKestavoLib::IPresetManager* manager = mController.GetPresetManager();
    return manager != nullptr ? manager->GetCurrentPresetFilePath() : std::string();
}

std::optional<MappingRangeValues> ControllerUndo::CaptureMappingRange(ParamId id) const
{
    const ParamMappingMgr* mapping = mController.GetMappingManager();
    return mapping != nullptr ? mapping->CaptureRangeValues(id) : std::nullopt;
}

// Without a mapping manager the caller's values stay untouched, so they should hold something
// meaningful before the call.
void ControllerUndo::ReadMappingRange(MappingRangeValues& values) const
{
    if (const ParamMappingMgr* mapping = mController.GetMappingManager())
    {
        mapping->ReadRangeValues(values);
    }
}

void ControllerUndo::RestoreMappingRange(const MappingRangeValues& values)
{
    if (ParamMappingMgr* mapping = mController.GetMappingManager())
    {
        mapping->RestoreRangeValues(values);
    }
}

void ControllerUndo::BeginEdit(int32_t source, ParamId id)
{
    mController.BeginEdit(source, id);
}

void ControllerUndo::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    mController.SetParamValue(source, id, value);
}

void ControllerUndo::EndEdit(int32_t source, ParamId id)
{
    mController.EndEdit(source, id);
}

// Prefers the name of the existing parameter and falls back to its static descriptor, so an id
// without a parameter object still gets a label.
std::string ControllerUndo::GetParamName(ParamId id) const
{
    const ParamInterface* parameter = mController.FindParamOrNull(id);
    return parameter != nullptr ? parameter->GetName() : GetParamDescriptor(id).name;
}

std::string ControllerUndo::GetHostParamText(ParamId id, float value) const
{
    // The lookup takes two steps: the id gives its slot, and the slot's data is where the
    // parameter is searched.
    const VstParam* parameter =
        mController.FindVstParam(id, mController.GetSlotData(GetSlotOfParamId(id)));
    if (parameter == nullptr)
    {
        return {};
    }
    // Zero-initialised, so NarrowText meets a terminator at once if toString writes nothing.
    Steinberg::Vst::String128 text{};
    parameter->toString(value, text);
    return NarrowText(text);
}

std::string ControllerUndo::GetHostParamUnit(ParamId id) const
{
    const VstParam* parameter =
        mController.FindVstParam(id, mController.GetSlotData(GetSlotOfParamId(id)));
    if (parameter == nullptr)
    {
        return {};
    }
    return NarrowText(parameter->getInfo().units);
}

bool ControllerUndo::HasPresetManager() const
{
    return mController.GetPresetManager() != nullptr;
}

void ControllerUndo::MarkCurrentPresetModified()
{
    if (JuceKestavoLib::IPresetManager* manager = mController.GetPresetManager())
    {
        manager->SetPresetModified(true);
    }
}

std::string ControllerUndo::GetTemporaryPresetPath() const
{
    const std::string folder = Resources::GetInstance().GetUserDataFolder();
    // With an empty folder the result would be the relative path "tmp/undo_preset", which lands in
    // the working directory, hence the exception.
    if (folder.empty())
    {
        throw std::runtime_error("no per-user data folder for the temporary preset");
    }
    // No separator is added, so the folder text has to end in one: "/data/" gives
    // "/data/tmp/undo_preset". The name is fixed, which is how DeleteTemporaryPresetFile finds the
    // file without being given a path.
    return folder + "tmp/undo_preset";
}

std::string ControllerUndo::WriteTemporaryPresetFile(const JuceKestavoLib::PresetData& data)
{
    const std::string path = GetTemporaryPresetPath();
    // Does nothing when the folder already exists, and throws std::filesystem::filesystem_error
    // when it cannot be created.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The writer works on a copy, so nothing it does to its argument reaches the caller's const
    // data.
    JuceKestavoLib::PresetData copy = data;
    if (!JuceKestavoLib::PresetData::WritePresetFile(path, copy))
    {
        throw std::runtime_error("the temporary preset file could not be written: " + path);
    }
    return path;
}

void ControllerUndo::DeleteTemporaryPresetFile()
{
    std::error_code error;
    // The error code overload keeps a file that is missing or cannot be removed from throwing.
    // Only GetTemporaryPresetPath can still throw here, when there is no user data folder.
    std::filesystem::remove(GetTemporaryPresetPath(), error);
}

void ControllerUndo::LoadPresetFromPath(const std::string& path, const std::string& currentPath)
{
    mController.LoadPresetFromBrowser(path, currentPath);
}
} // namespace Kestavo::ZuzevuvEda
