/*
 * Decides which parameter edits reach the undo history and under what transaction name. An edit
 * passes through RecordParamChange, which drops echoes of macro edits, names special changes,
 * finds the old value and then adds the change. A preset load is bracketed by a begin call and an
 * end or cancel call; recording is disabled in between, so the load enters the history as one
 * change. The end call also replaces the tracked values with the loaded preset's, so later edits
 * are compared with those.
 */
#include "Macros/ParamEditUndoRecorder.h"

#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"

#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr int32_t kAnalysableVoicesProcessor = 26;
constexpr int32_t kStepSequencerProcessor = 22;

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Transaction names of the step sequencer's generation and reset parameters.
const char* SequencerTransactionName(const std::string& name)
{
    static const std::pair<const char*, const char*> kNames[] = {
        {"ArpSeq_GeneratePitch", "Pitch Random Generation"},
        {"ArpSeq_GenerateOnOff", "OnOff Random Generation"},
        {"ArpSeq_GenerateOctave", "Octave Random Generation"},
        {"ArpSeq_GenerateVelocity", "Velocity Random Generation"},
        {"ArpSeq_GenerateGateLength", "Gate Length Random Generation"},
        {"ArpSeq_GenerateSlide", "Slide Random Generation"},
        {"ArpSeq_ClearPitch", "Sequencer Reset Pitch"},
    };
    for (const auto& [parameter, transaction] : kNames)
    {
        if (name == parameter)
        {
            return transaction;
        }
    }
    return nullptr;
}
} // namespace

ParamEditUndoRecorder::ParamEditUndoRecorder(IUndoHistory& history, IUndoRecorderHost& host,
                                             const ParamMappingMgr* mapping)
    : mHistory(history)
    , mHost(host)
    , mMapping(mapping)
{
}

void ParamEditUndoRecorder::SetUndoActive(bool active, bool clear)
{
    mActive = active;
    // Deactivating without clear keeps the existing history; clear has no effect while activating.
    if (!active && clear)
    {
        mHistory.Clear();
    }
}

// Tests the state of the history and host first, then the descriptor flags, then the change
// source. The never-recorded flag wins over both flags that allow recording.
bool ParamEditUndoRecorder::IsEditRecordable(int32_t source, ParamId id) const
{
    if (!mActive || mHistory.IsBusy() || !mHistory.IsEnabled() || mHost.IsRestoringState())
    {
        return false;
    }
    const ParameterDescriptors& d = mHost.GetParamDescriptor(id);
    if (d.mFlags.test(kNeverRecordedBit) ||
        !(d.mFlags.test(kTrackedBit) || d.mFlags.test(kRecordableBit)))
    {
        return false;
    }
    switch (source)
    {
        case 3:
            return !d.mFlags.test(kNotFromEngineBit);
        case 5:
        case 9:
        case 10:
            return true;
        default:
            // Sources 0, 1, 2, 4, 6, 7 and 8 end here as not recordable, whatever the flags say.
            return source >= 11 && !d.mFlags.test(kNotFromGestureBit);
    }
}

// Swaps the new value into the tracked values and hands back the previous one. For a name not seen
// before it returns false and leaves oldValue alone, so the caller keeps the value it read from
// the host.
bool ParamEditUndoRecorder::TrackParamValue(ParamId id, ParamValue& oldValue,
                                            const ParamValue& newValue)
{
    const std::string& name = mHost.GetParamDescriptor(id).name;
    if (newValue.IsFloat())
    {
        auto& values = mCurrentValues.parameters;
        const auto found = values.find(name);
        if (found == values.end())
        {
            values.emplace(name, newValue.GetFloat());
            return false;
        }
        oldValue = ParamValue(found->second);
        found->second = newValue.GetFloat();
        return true;
    }
    auto& texts = mCurrentValues.stringParameters;
    const std::string bytes(reinterpret_cast<const char*>(newValue.GetData()), newValue.GetSize());
    const auto found = texts.find(name);
    if (found == texts.end())
    {
        texts.emplace(name, bytes);
        return false;
    }
    // The old value must be built before the stored bytes are overwritten on the next line.
    oldValue = ParamValue(found->second.data(), found->second.size());
    found->second = bytes;
    return true;
}

void ParamEditUndoRecorder::RecordParamChange(int32_t source, ParamId id, const ParamValue& value,
                                              bool force)
{
    if (mHost.IsTerminating() || !mActive || source == 6)
    {
        return;
    }
    const ParameterDescriptors& d = mHost.GetParamDescriptor(id);
    if (d.name.empty())
    {
        return;
    }
    // Only a source 0 change of a parameter mapped to a plain one counts as macro driving. Its
    // single target is remembered, so that the change which then arrives for that target is not
    // recorded a second time.
    const bool macroDriving =
        source == 0 && mMapping != nullptr && mMapping->IsMappedToPlainParameter(id);
    if (!macroDriving)
    {
        // Erasing the mark makes it absorb one change only; the next edit of the same target is
        // handled normally.
        if (mMacroDriven.erase(id) != 0)
        {
            return; // arrives through a macro whose own change was recorded
        }
    }
    else
    {
        ParamId target = kNoTarget;
        if (mMapping->GetSingleMapping(id, target))
        {
            mMacroDriven.insert(target);
        }
    }
    // This runs before the recordable test and may open, close or name a transaction, even when
    // the edit itself is not recorded afterwards.
    const bool mayRecord = NameSpecialChange(source, id, value);
    ParamValue oldValue = mHost.GetParamValueObject(id).value_or(ParamValue());
    // Tracking happens for unrecorded edits too, so the next recorded one starts from the latest
    // value. For a name already tracked, the tracked value replaces the host's as the old value.
    if (d.mFlags.test(kTrackedBit))
    {
        TrackParamValue(id, oldValue, value);
    }
    // Force skips only the recordable test. A change held back by its name, or one that leaves the
    // value as it was, is still not added.
    if (mayRecord && (force || IsEditRecordable(source, id)) && !(oldValue == value))
    {
        // Read before the edit is stored: the whole destination as the edit finds it.
        if (std::optional<MappingRangeValues> range = mHost.CaptureMappingRange(id))
        {
            mHistory.AddMappingRangeChange(id, oldValue, value, std::move(*range));
        }
        else
        {
            mHistory.AddParameterChange(id, oldValue, value);
        }
        mHost.OnChangeRecorded();
    }
}

std::string ParamEditUndoRecorder::VoiceAnalysisSwitchName(int32_t voice)
{
    return "Voice" + std::to_string(voice) + "_AnalysisSwitch";
}

// Returns whether the change may be recorded. The answer is false only for sequencer step values
// from source 3 that have no pending name and would start a new transaction; every other path
// returns true.
bool ParamEditUndoRecorder::NameSpecialChange(int32_t source, ParamId id, const ParamValue& value)
{
    const uint32_t slot = GetSlotOfParamId(id);
    if (!mActive || slot > 2)
    {
        return true;
    }
    const std::string& name = mHost.GetParamDescriptor(id).name;
    const int32_t processor = mHost.GetSlotProcessorId(slot);
    if (processor == kAnalysableVoicesProcessor)
    {
        for (int32_t n = 1; n <= 10; ++n)
        {
            // Only a switch set to exactly 1 opens the transaction. It stays open over the
            // following changes until a wavetable path of one of the ten voices arrives, which
            // closes it.
            if (name == VoiceAnalysisSwitchName(n) && value.IsFloat() && value.GetFloat() == 1.0f)
            {
                mHistory.BeginTransaction("Track " + std::to_string(n) + " Convert To Synthesis",
                                          false);
                mVoiceAnalysisPending = true;
                return true;
            }
            if (mVoiceAnalysisPending &&
                name == "Voice" + std::to_string(n) + "_WavetableVoicePath")
            {
                mHistory.EndTransaction(true);
                mVoiceAnalysisPending = false;
                return true;
            }
        }
        return true;
    }
    if (processor != kStepSequencerProcessor || !StartsWith(name, "ArpSeq_"))
    {
        return true;
    }
    // A value that is not a float counts as 0, so it does not name the two triggers below.
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (name == "ArpSeq_Randomize")
    {
        if (number > 0.5f)
        {
            mHistory.SetNextChangeName("Sequencer Regen");
        }
        return true;
    }
    if (name == "ArpSeq_Apply")
    {
        if (number > 0.5f)
        {
            mHistory.SetNextChangeName("Sequencer Apply Random Values");
        }
        return true;
    }
    // Unlike the two triggers above, these name the next change whatever their value.
    if (const char* transaction = SequencerTransactionName(name))
    {
        mHistory.SetNextChangeName(transaction);
        return true;
    }
    for (const char* prefix :
         {"ArpSeq_Pitch", "ArpSeq_Octave", "ArpSeq_Velocity", "ArpSeq_TrigProba", "ArpSeq_OnOff",
          "ArpSeq_GateLength", "ArpSeq_Slide"})
    {
        const std::string step = prefix;
        // The name must go on past the prefix: "ArpSeq_Pitch1" is a step value, "ArpSeq_Pitch"
        // alone is not.
        if (name.size() > step.size() && StartsWith(name, step) && source == 3 &&
            !mHistory.HasPendingChangeName() && mHistory.WouldStartNewTransaction())
        {
            return false; // step values the engine writes open no transaction of their own
        }
    }
    return true;
}

std::string ParamEditUndoRecorder::SelectedPresetName() const
{
    if (!mHost.HasBrowserController())
    {
        throw std::runtime_error(kNoBrowser);
    }
    return mHost.GetSelectedPresetName();
}

// Takes the state before a load and disables recording until the load is closed. A second call
// while a load is open is ignored, so the first snapshot stays.
void ParamEditUndoRecorder::BeginPresetLoadUndo(int32_t slot)
{
    if (mPresetLoadOpen || mHistory.IsBusy() || mHost.IsRestoringState() ||
        !mHost.IsInitializeFinished() || !mActive)
    {
        return;
    }
    // Without a browser controller nothing is opened: recording must not stay disabled.
    std::string nameBefore = SelectedPresetName();
    // The enabled state must be read before the next line overwrites it; ending or cancelling the
    // load puts it back.
    mSavedEnabled = mHistory.IsEnabled();
    mHistory.SetEnabled(false);
    mLoadSlot = slot;
    mPresetBefore = mHost.CapturePresetBeforeLoad();
    mModifiedBefore = mHost.IsPresetModified();
    mPresetLoadOpen = true;
    mPresetNameBefore = std::move(nameBefore);
    mPresetPathBefore = mHost.GetCurrentPresetPath();
}

void ParamEditUndoRecorder::EndPresetLoadUndo()
{
    if (!mActive)
    {
        return;
    }
    if (mHost.IsRestoringState() || !mHost.IsInitializeFinished())
    {
        // A load that ends during a state restore or before initialization has finished adds no
        // change and empties the history instead.
        mHistory.Clear();
        return;
    }
    if (!mPresetLoadOpen || mHistory.IsBusy())
    {
        return;
    }
    mCurrentValues = mHost.GetCurrentPreset();
    // The enabled state comes back and the load closes whatever happens below.
    mHistory.SetEnabled(mSavedEnabled);
    mPresetLoadOpen = false;
    const std::string nameAfter = SelectedPresetName();
    PresetLoadChange change;
    change.before = mPresetBefore;
    change.after = mCurrentValues;
    change.wasModifiedBefore = mModifiedBefore;
    change.isModifiedAfter = false;
    change.part = mLoadSlot;
    change.presetNameBefore = mPresetNameBefore;
    change.presetNameAfter = nameAfter;
    change.description = DescribePresetLoad(mCurrentValues, mLoadSlot);
    change.presetPathBefore = mPresetPathBefore;
    change.presetPathAfter = mHost.GetCurrentPresetPath();
    mHistory.AddPresetLoadChange(std::move(change));
    mLoadSlot = 0;
}

void ParamEditUndoRecorder::CancelPresetLoadUndo()
{
    if (!mPresetLoadOpen)
    {
        return;
    }
    mHistory.SetEnabled(mSavedEnabled);
    mPresetLoadOpen = false;
    mLoadSlot = 0;
}

std::string ParamEditUndoRecorder::DescribePresetLoad(const JuceKestavoLib::PresetData& after,
                                                      int32_t part)
{
    if (part != 0)
    {
        // Parts count from 1, so part 2 reads children[1]. With a single child the index is out of
        // range and the text ends after "Preset Load (Part 2) : ". A negative part wraps to a huge
        // index, but the test for part > 0 stops it first.
        const auto index = static_cast<size_t>(part - 1);
        const std::string name =
            part > 0 && index < after.children.size() ? after.children[index].name : std::string();
        return "Preset Load (Part " + std::to_string(part) + ") : " + name;
    }
    return "Preset Load : " + after.id.name;
}
} // namespace Kestavo::ZuzevuvEda
