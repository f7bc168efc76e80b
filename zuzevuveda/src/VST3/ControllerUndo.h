/*
 * Joins three interfaces in one object so that recording and replaying share a single view of the
 * controller. An edit travels from the recorder through an Add function into the UndoSystem, and a
 * later undo or redo comes back through the IUndoTarget functions. Calls that only steer the
 * history are forwarded inline, while those that build changes or question the controller are
 * defined in the source file. The object keeps little state of its own: the recorder and an empty
 * preset.
 */
#pragma once

#include "Macros/IUndoHistory.h"
#include "Macros/ParamEditUndoRecorder.h"
#include "VST3/IUndoTarget.h"
#include "VST3/UndoSystem.h"

#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class BaseController;

/**
 * The controller's undo side: the undo history as the mapping manager and the edit recording
 * reach it, what the recording asks of the controller and its preset manager, and what the
 * recorded changes need to replay themselves. Owned by the controller. @thread message
 */
class ControllerUndo : public IUndoHistory, public IUndoRecorderHost, public IUndoTarget
{
public:
    // Both arguments are kept by reference and not owned, so they have to outlive this object.
    ControllerUndo(BaseController& controller, UndoSystem& history);

    // The recorder is a member, so the reference is valid only as long as this object.
    ParamEditUndoRecorder& GetRecorder() { return mRecorder; }

    UndoSystem& GetUndoSystem() { return mHistory; }

    // IUndoHistory
    bool IsBusy() const override { return mHistory.IsBusy(); }

    bool IsEnabled() const override { return mHistory.IsEnabled(); }

    void SetEnabled(bool enabled) override { mHistory.SetEnabled(enabled); }

    void Clear() override { mHistory.Clear(); }

    void BeginTransaction(const std::string& name, bool reverseUndo) override
    {
        mHistory.BeginTransaction(name, reverseUndo);
    }

    void EndTransaction(bool keepMerging) override { mHistory.EndTransaction(keepMerging); }

    void SetNextChangeName(const std::string& name) override { mHistory.SetNextChangeName(name); }

    bool HasPendingChangeName() const override { return mHistory.HasPendingChangeName(); }

    bool WouldStartNewTransaction() const override { return mHistory.WouldStartNewTransaction(); }

    void AddParameterChange(ParamId id, const ParamValue& oldValue,
                            const ParamValue& newValue) override;
    void AddPresetLoadChange(PresetLoadChange change) override;
    void AddMappingRangeChange(ParamId id, const ParamValue& oldValue, const ParamValue& newValue,
                               MappingRangeValues before) override;
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& name) override;

    // IUndoRecorderHost (GetParamDescriptor is shared with IUndoTarget)
    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override;
    // Empty when the controller has no parameter with this id.
    std::optional<ParamValue> GetParamValueObject(ParamId id) const override;
    int32_t GetSlotProcessorId(uint32_t slot) const override;
    bool IsRestoringState() const override;
    bool IsInitializeFinished() const override;
    bool IsTerminating() const override;
    JuceKestavoLib::PresetData CapturePresetBeforeLoad() const override;
    // The reference leads either into the preset manager or to mNoPreset. Copy the data if it is
    // needed after another preset may have been loaded.
    const JuceKestavoLib::PresetData& GetCurrentPreset() const override;
    bool IsPresetModified() const override;
    bool HasBrowserController() const override;
    std::string GetSelectedPresetName() const override;
    std::string GetCurrentPresetPath() const override;
    // Empty also when the controller has no mapping manager.
    std::optional<MappingRangeValues> CaptureMappingRange(ParamId id) const override;

    // IUndoTarget
    void BeginEdit(int32_t source, ParamId id) override;
    void SetParamValue(int32_t source, ParamId id, const ParamValue& value) override;
    void EndEdit(int32_t source, ParamId id) override;
    std::string GetParamName(ParamId id) const override;
    // Gives an empty text when the id has no VST parameter in its slot; the unit lookup below does
    // the same.
    std::string GetHostParamText(ParamId id, float value) const override;
    std::string GetHostParamUnit(ParamId id) const override;
    bool HasPresetManager() const override;
    void MarkCurrentPresetModified() override;
    // Returns the path written. Throws std::runtime_error when there is no user data folder or the
    // write fails.
    std::string WriteTemporaryPresetFile(const JuceKestavoLib::PresetData& data) override;
    void DeleteTemporaryPresetFile() override;
    void LoadPresetFromPath(const std::string& path, const std::string& currentPath) override;
    void ReadMappingRange(MappingRangeValues& values) const override;
    void RestoreMappingRange(const MappingRangeValues& values) override;

    /** Where the temporary preset file of a replayed preset load goes. */
    std::string GetTemporaryPresetPath() const;

private:
    BaseController& mController;
    UndoSystem& mHistory;
    // Declared after the two references because members are initialised in this order: the
    // recorder's constructor receives this object, and by then both references are bound.
    ParamEditUndoRecorder mRecorder;
    // Stays default-constructed; it is what GetCurrentPreset refers to when no preset is loaded.
    JuceKestavoLib::PresetData mNoPreset;
};
} // namespace Kestavo::ZuzevuvEda
