#pragma once

#include "Macros/IUndoHistory.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class ParamMappingMgr;

// What the undo recording needs of the plug-in controller and its preset manager. @thread message
class IUndoRecorderHost
{
public:
    virtual ~IUndoRecorderHost() = default;

    // The descriptor of an id's slot instrument (a default descriptor for slots above 2).
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId id) const = 0;
    // The current value of a parameter; none for an unknown id.
    virtual std::optional<ParamValue> GetParamValueObject(ParamId id) const = 0;
    // The processor id a slot plays (26 and 22 name some of their edits).
    virtual int32_t GetSlotProcessorId(uint32_t slot) const = 0;

    virtual bool IsRestoringState() const = 0;
    virtual bool IsInitializeFinished() const = 0;
    virtual bool IsTerminating() const = 0;

    // The parameters as they are now, with the current preset's identity and parts.
    virtual JuceKestavoLib::PresetData CapturePresetBeforeLoad() const = 0;
    // The preset manager's current preset.
    virtual const JuceKestavoLib::PresetData& GetCurrentPreset() const = 0;
    virtual bool IsPresetModified() const = 0;
    virtual bool HasBrowserController() const = 0;
    // The name of the preset selected in the browser; empty when no valid row is selected.
    virtual std::string GetSelectedPresetName() const = 0;

    // The file the preset manager's current preset is current under (empty: none).
    virtual std::string GetCurrentPresetPath() const { return {}; }

    // The macro destination a range parameter belongs to, as it is now; none for another
    // parameter (or without a mapping manager).
    virtual std::optional<MappingRangeValues> CaptureMappingRange(ParamId /*id*/) const
    {
        return std::nullopt;
    }

    // Called after each recorded parameter change.
    virtual void OnChangeRecorded() {}
};

// The controller's side of the undo history: which parameter edits become undoable changes, how
// an edit's old value is found, how a preset load becomes one change, and the transaction names
// of special parameters. @thread message
class ParamEditUndoRecorder
{
public:
    // Descriptor flag bits read here (bits of ParameterDescriptors::mFlags).
    static constexpr size_t kTrackedBit = 1;         // recordable, and its value is tracked
    static constexpr size_t kNeverRecordedBit = 5;   // never recorded
    static constexpr size_t kRecordableBit = 7;      // recordable
    static constexpr size_t kNotFromGestureBit = 13; // not recorded from change sources 11 and up
    static constexpr size_t kNotFromEngineBit = 14;  // not recorded from the engine (source 3)

    // The mapping manager may be null (no mapping queries then).
    ParamEditUndoRecorder(IUndoHistory& history, IUndoRecorderHost& host,
                          const ParamMappingMgr* mapping);

    void SetUndoActive(bool active, bool clear);

    bool IsUndoActive() const { return mActive; }

    bool IsEditRecordable(int32_t source, ParamId id) const;
    bool TrackParamValue(ParamId id, ParamValue& oldValue, const ParamValue& newValue);
    void RecordParamChange(int32_t source, ParamId id, const ParamValue& value, bool force);
    bool NameSpecialChange(int32_t source, ParamId id, const ParamValue& value);

    // Throw std::runtime_error "The preset Browser Controller hasn't been created yet" without a
    // browser controller.
    void BeginPresetLoadUndo(int32_t slot);
    void EndPresetLoadUndo();
    // A load that was refused after its bracket opened: recording comes back as it was and
    // nothing is added.
    void CancelPresetLoadUndo();

    bool IsPresetLoadOpen() const { return mPresetLoadOpen; }

    const JuceKestavoLib::PresetData& GetCurrentValues() const { return mCurrentValues; }

    // "Preset Load : " + the preset's name, or "Preset Load (Part n) : " + the part's name.
    static std::string DescribePresetLoad(const JuceKestavoLib::PresetData& after, int32_t part);

    // The name under which processor 26 declares the analysis switch of voice n.
    static std::string VoiceAnalysisSwitchName(int32_t voice);

private:
    std::string SelectedPresetName() const;

    IUndoHistory& mHistory;
    IUndoRecorderHost& mHost;
    const ParamMappingMgr* mMapping;
    bool mActive = false;
    std::set<ParamId> mMacroDriven;
    JuceKestavoLib::PresetData mCurrentValues;
    bool mPresetLoadOpen = false;
    bool mSavedEnabled = true;
    JuceKestavoLib::PresetData mPresetBefore;
    bool mModifiedBefore = false;
    int32_t mLoadSlot = 0;
    std::string mPresetNameBefore;
    std::string mPresetPathBefore;
    bool mVoiceAnalysisPending = false;
};
} // namespace Kestavo::ZuzevuvEda
