/*
 * Takes a parameter change from its source to the stored value and on to the engine or the host.
 * Both value setters first deal with the shadow set and with calls from other threads, then meet
 * in PerformEdit, which checks the value, stores it, tells the mapping manager and picks a way
 * out. Internal parameters and slots other than 0 go straight to the engine, the rest as a rule
 * through performEdit. Gestures run beside this: BeginEdit and EndEdit share the list of open host
 * edits, under the id that GetEditTarget works out.
 */
#include "CLog.h"
#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/HostDetection.h"
#include "actions/PolyLimiter.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
using Steinberg::kResultOk;

// A target id above this gets no host gesture in BeginEdit or EndEdit, while its undo gesture
// still runs: 999999 passes, 1000000 does not.
constexpr uint32_t kLastSlot0HostId = 999999;

// A quiet edit is stored without notifying the parameter's listeners, is left out of
// RecordParamChange and does not mark the preset as modified. It still updates the mirror and
// reaches the mapping manager.
bool IsQuietSource(int32_t source)
{
    return source == ChangeSource::kStoreQuiet || source == ChangeSource::kStoreQuietPreset;
}

// PerformEdit does not report such a control to the host, and GetEditTarget moves its gesture to
// the mapped target. Both must use the same test, or the host could see a gesture on one id and a
// value on another.
bool IsMappedThroughSingleMapping(const ParameterDescriptors& descriptor)
{
    return descriptor.HasRole(MappingRole::mappable) && descriptor.nb_mapping == 1 &&
           descriptor.mapped_slot == -1;
}
} // namespace

// True can mean that the edit was only posted to the message thread, so a caller on another thread
// does not learn here whether it was refused. False covers an id without a slot, a missing
// parameter, a refused value and a takeover preview.
bool BaseController::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    if (IsShadowSetSelected() &&
        !(source == ChangeSource::kController &&
          PostIfNotOnMessageThread(PostMessageToMessageQueue::kSetParamValue, source,
                                   static_cast<int32_t>(id), value)))
    {
        // The shadow set only stores: this path does no recording, no preset mark and no sending
        // to engine or host.
        return StoreShadowValue(id, value, false);
    }
    if (PostIfNotOnMessageThread(PostMessageToMessageQueue::kSetParamValue, source,
                                 static_cast<int32_t>(id), value))
    {
        return true;
    }
    uint32_t slot = 0;
    if (!mDescProxy.GetSlotIdFromParamId(id, slot))
    {
        return false;
    }
    BaseParameter* parameter = LookUpForEdit(id);
    return PerformEdit(source, id, value, parameter, slot);
}

void BaseController::SetParamValue(ParamId id, const ParamValue& value, int32_t source)
{
    SetParamValue(source, id, value);
}

bool BaseController::SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value)
{
    if (IsShadowSetSelected() &&
        !(source == ChangeSource::kController &&
          PostIfNotOnMessageThread(PostMessageToMessageQueue::kSetParamValueIfChanged, source,
                                   static_cast<int32_t>(id), value)))
    {
        return StoreShadowValue(id, value, true);
    }
    if (PostIfNotOnMessageThread(PostMessageToMessageQueue::kSetParamValueIfChanged, source,
                                 static_cast<int32_t>(id), value))
    {
        return true;
    }
    uint32_t slot = 0;
    if (!mDescProxy.GetSlotIdFromParamId(id, slot))
    {
        return false;
    }
    BaseParameter* parameter = LookUpForEdit(id);
    if (parameter == nullptr || parameter->GetValue().IsFloat() != value.IsFloat())
    {
        return false;
    }
    if (parameter->GetValue() == value)
    {
        // An equal value counts as success but has no side effects: no gesture, no notification,
        // nothing sent. SetParamValue would run the whole edit again.
        return true;
    }
    return PerformEdit(source, id, value, parameter, slot);
}

bool BaseController::StoreShadowValue(ParamId id, const ParamValue& value, bool onlyIfChanged)
{
    BaseParameter* parameter = LookUpForEdit(id);
    if (parameter == nullptr)
    {
        return false;
    }
    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    const ParamValue& defaultValue = descriptor.mDefaultValue;
    if (value.IsFloat() != defaultValue.IsFloat())
    {
        CLog::Log("parameters", LogLevel::Error, "Invalid parameter type ", descriptor.name);
        return false;
    }
    // The default value's size is the limit for data without the variablesize flag: with a default
    // of 16 bytes, 12 bytes pass and 20 are refused. PerformEdit keeps the same rule.
    if (value.IsData() && !descriptor.HasFlag(ParamFlag::variablesize) &&
        value.GetSize() > defaultValue.GetSize())
    {
        CLog::Log("parameters", LogLevel::Error, "parameter value size set (", value.GetSize(),
                  ") is bigger than the param data descriptor size (", defaultValue.GetSize(), ") ",
                  descriptor.name);
        return false;
    }
    if (onlyIfChanged && parameter->GetValue() == value)
    {
        return true;
    }
    parameter->SetValue(value, ChangeSource::kPresetLoading, BaseParameter::kDoNotNotify);
    return true;
}

bool BaseController::PerformEdit(int32_t source, ParamId id, const ParamValue& value,
                                 BaseParameter* parameter, uint32_t slot)
{
    if (parameter == nullptr)
    {
        return false;
    }
    if (source == ChangeSource::kOneShotHostEdit)
    {
        beginEdit(id);
    }
    if (!IsQuietSource(source) && source != ChangeSource::kPresetLoading)
    {
        RecordParamChange(source, id, value, false);
    }

    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    const ParamValue& defaultValue = descriptor.mDefaultValue;
    // A refused edit still closes the host gesture it opened: a gesture left open makes hosts
    // hold the parameter's automation.
    const auto refuse = [&]
    {
        if (source == ChangeSource::kOneShotHostEdit)
        {
            endEdit(id);
        }
        return false;
    };
    if (value.IsFloat() != defaultValue.IsFloat())
    {
        CLog::Log("parameters", LogLevel::Error, "Invalid parameter type ", descriptor.name);
        return refuse();
    }
    if (value.IsData() && !descriptor.HasFlag(ParamFlag::variablesize) &&
        value.GetSize() > defaultValue.GetSize())
    {
        CLog::Log("parameters", LogLevel::Error, "parameter value size set (", value.GetSize(),
                  ") is bigger than the param data descriptor size (", defaultValue.GetSize(), ") ",
                  descriptor.name);
        return refuse();
    }

    // Under Pro Tools a program change from the engine is handed to ProgramChangeToPreset in place
    // of the normal edit, so the storing and sending below are skipped. An exception is logged and
    // the edit still counts as done.
    if (mHostKind == HostKind::kProTools &&
        (descriptor.mVstFlags & VstParamFlags::kProgramChange) != 0 &&
        source == ChangeSource::kEngine)
    {
        try
        {
            ProgramChangeToPreset(id, value.GetFloat(), GetGlobalInputMidiChannel());
        }
        catch (const std::exception& error)
        {
            CLog::Log("midi", LogLevel::Error, error.what());
        }
        return true;
    }

    // The first host edit of a non-internal parameter claims this field until the end of the call,
    // and nested edits of other ids leave it alone. A return added between here and the reset near
    // the end would keep the claim, and later host edits could not set their own.
    if (source == ChangeSource::kHost && !IsInternalParamId(id) && mParamIdAutomation == kNoParam)
    {
        mParamIdAutomation = id;
        CLog::Log("parameters", LogLevel::Info, "Set mParamIdAutomation to ", id);
    }

    // Must run before SetValue: it compares the parameter's current value with the new one. After
    // the store the two would be equal, and only an edit from the host could still mark the
    // preset.
    MarkPresetModified(source, id, value, *parameter, descriptor, slot);

    bool result = true;
    // Kept for the kPresetLoading branch further down, which starts the host timer only if the
    // value really changed.
    const ParamValue previous = parameter->GetValue();
    if (source == ChangeSource::kTakeoverPreview)
    {
        // Only listeners hear it: widgets show where the hardware control is.
        parameter->NotifyListeners(value, source);
        result = false;
    }
    else
    {
        parameter->SetValue(value, source,
                            IsQuietSource(source) ? BaseParameter::kDoNotNotify
                                                  : BaseParameter::kAlwaysNotify);
    }
    // Read back instead of using value, so that the mirror, the mapping manager, the engine and
    // the host work from what the parameter holds, also after a preview that stored nothing.
    const ParamValue stored = parameter->GetValue();
    if (stored.IsFloat() && mProcessDataManager != nullptr)
    {
        // The values the audio thread drives from a macro start from what was written here last.
        mProcessDataManager->SetMirror(id, stored.GetFloat());
    }
    if (mMappingManager != nullptr && !mTerminating.load())
    {
        mMappingManager->OnParameterEdited(source, id, stored);
    }

    // The map tabs of the hardware parts, for the user's edits only: a preset load, the engine,
    // a restored state or a twin's own write never hand a parameter over.
    const bool userEdit = source == ChangeSource::kHost ||
                          source == ChangeSource::kMidiController || source == 10 || source >= 11;
    if (userEdit)
    {
        const ParamMappingMgr* tabs = mMappingManager.get();
        // Map tab 0 wins: while it is active, neither branch below runs, even if tab 1 or 2 is
        // active too. With only tab 1 or 2 the edit goes to the parts, and with none of them the
        // linked parameters follow.
        const bool live = tabs != nullptr && tabs->IsMapTabActive(0);
        const bool parts = tabs != nullptr && (tabs->IsMapTabActive(1) || tabs->IsMapTabActive(2));
        if (!live && parts)
        {
            ApplyEditToParts(id, stored);
        }
        else if (!live && stored.IsFloat())
        {
            // Each linked parameter gets a full edit of its own with the same source, and this
            // happens before the current id is sent.
            for (const auto& [linkedId, linkedValue] :
                 GetLinkedParameterValues(slot, id, stored.GetFloat()))
            {
                SetParamValue(source, linkedId, ParamValue(linkedValue));
            }
        }
    }

    // Notes held while the MIDI channel changes may never get their note-off on the new channel.
    // Sound is therefore stopped with a pulse of 1 and then 0, which leaves the control ready for
    // the next change, and the 128 MIDI notes are cleared on the keyboard.
    if (source >= 11 && slot == 0)
    {
        const auto midiChannel = GetReservedInternalParamId(N::kSystemMidiChannel, 0);
        if (midiChannel && *midiChannel == id)
        {
            if (const auto allSoundsOff =
                    GetMidiControllerBinding(0, static_cast<uint32_t>(N::kMidiAllSoundsOff), 0))
            {
                SetParamValue(ChangeSource::kController, *allSoundsOff, ParamValue(1.0f));
                SetParamValue(ChangeSource::kController, *allSoundsOff, ParamValue(0.0f));
            }
            for (int32_t note = 0; note < 128; ++note)
            {
                SetKeyboardNote(note, false, false);
            }
        }
    }

    bool wish = source == ChangeSource::kController || source > ChangeSource::kPresetLoading;
    if (mHostKind == HostKind::kFLStudio)
    {
        // FL Studio gets more: edits from a MIDI controller, and host edits of a parameter without
        // kCanAutomate if it is bound to pitch bend or the modulation wheel. A host edit of an
        // automatable parameter is not added here.
        wish =
            wish || source == ChangeSource::kMidiController ||
            (source == ChangeSource::kHost &&
             (descriptor.mVstFlags & VstParamFlags::kCanAutomate) == 0 && IsInFlStudioSendList(id));
    }
    // An audio sample path is sent whatever the source, even before initialization or during
    // termination, because its flag stands outside the bracket.
    const bool send = (wish && mInitialized && !mTerminating.load()) ||
                      descriptor.HasFlag(ParamFlag::is_audio_sample_path);
    if (send || source == ChangeSource::kEngine)
    {
        if (descriptor.HasFlag(ParamFlag::savedinpreffile) && mInitialized)
        {
            StoreSlotPreference(slot, descriptor, stored);
        }
    }
    if (send)
    {
        if (IsInternalParamId(id) || slot != 0)
        {
            const std::optional<int32_t> processor =
                mSlotHost != nullptr ? mSlotHost->GetPlayingProcessorId(slot) : std::nullopt;
            // Without a slot host the slot counts as ready, and PushParamToEngine then logs the
            // missing host. With one, a slot that has no playing processor, or reports -1, is sent
            // nothing.
            const bool slotReady = mSlotHost == nullptr || (processor && *processor != -1);
            // A parameter of another slot that a mapping drives gets its value from the
            // mapping; a gesture on it alone would fight it.
            const bool drivenByMapping = source >= 11 && slot != 0 && mMappingManager != nullptr &&
                                         !mMappingManager->GetSourcesOf(id).empty();
            if (slotReady && !drivenByMapping)
            {
                // The polyphony limiter decides what a parameter it watches sends.
                const PolyLimiter* limiter = GetPolyLimiter(slot);
                // The limit changes only what the engine receives; the parameter keeps the value
                // that was set.
                const std::optional<float> limited =
                    limiter != nullptr ? limiter->GetEngineValue(id) : std::nullopt;
                PushParamToEngine(id, limited ? ParamValue(*limited) : stored);
            }
        }
        else if (mHostKind == HostKind::kProTools && mParamIdAutomation != kNoParam &&
                 mParamIdAutomation != id)
        {
            CLog::Log("parameters", LogLevel::Warning, "dont performEdit ", id, " (",
                      descriptor.name, ") during parameter ", mParamIdAutomation,
                      " automation. Send directly to the processor.");
            // While the host's edit of id 100 is running, an edit of id 200 set off by it ends
            // here: performEdit for 200 would nest a second edit inside the first.
            PushParamToEngine(id, stored);
        }
        else if (!IsMappedThroughSingleMapping(descriptor) && stored.IsFloat())
        {
            // A NaN fails the range test as well. Both ends count as inside: 1 is sent, 1.01 is
            // not.
            const float normalized = stored.GetFloat();
            // A value outside 0 to 1 (-1: unknown) is never reported to the host.
            if (normalized >= 0.0f && normalized <= 1.0f)
            {
                CLog::Log("parameters", LogLevel::Notice, "[performEdit] ", id, " ",
                          descriptor.name);
                mPerformEditId = id;
                const Steinberg::tresult hostResult = performEdit(id, normalized);
                mPerformEditId = kNoParam;
                if (hostResult != kResultOk && !mInitializing)
                {
                    CLog::Log("message", LogLevel::Warning,
                              "could not send vst param perform edit : id ", id, " name ",
                              descriptor.name, " value ", normalized);
                }
            }
        }
    }

    else if (source == ChangeSource::kPresetLoading && slot == 0 && !IsInternalParamId(id) &&
             mInitialized && !mTerminating.load() && mMappingManager != nullptr &&
             mMessageListener != nullptr && !(previous == stored) && !mRestoringState.load() &&
             !mMappingManager->IsReloading() && !mMappingManager->IsReloadSuppressed() &&
             !mMappingManager->IsIgnoringNotifications() &&
             (mPresetManager == nullptr || !mPresetManager->IsLoadingPreset()) &&
             !mMappingManager->GetSourcesOf(id).empty())
    {
        // A value a macro drives: the host shows and saves what plays, yet an edit of its own
        // would be recorded as automation the host never made. It re-reads the values instead,
        // once for all that moved together. (A load, a restore or a mapping reload tells the
        // host itself when it ends.)
        if (!mMessageListener->isTimerRunning(BaseControllerMessageListener::kHostValuesTimer))
        {
            // Starting only when idle gives one refresh for a group of changes: with changes at 0,
            // 5 and 15 ms it fires near 20 ms, while a restart at each change would keep pushing
            // it back.
            mMessageListener->startTimer(BaseControllerMessageListener::kHostValuesTimer, 20);
        }
    }

    if (source == ChangeSource::kOneShotHostEdit)
    {
        endEdit(id);
    }
    if (source == ChangeSource::kHost && id == mParamIdAutomation)
    {
        CLog::Log("parameters", LogLevel::Info, "Reset mParamIdAutomation to -1");
        mParamIdAutomation = kNoParam;
    }
    return result;
}

// Filters before it notifies: quiet sources and preset loading never count, and the engine counts
// only for parameters with updatepresetchangefromengine. The parameter must also carry one of the
// three saved flags.
void BaseController::MarkPresetModified(int32_t source, ParamId id, const ParamValue& value,
                                        const BaseParameter& parameter,
                                        const ParameterDescriptors& descriptor, uint32_t slot)
{
    if (mPresetManager == nullptr || IsQuietSource(source) ||
        source == ChangeSource::kPresetLoading ||
        (source == ChangeSource::kEngine && !descriptor.updatepresetchangefromengine))
    {
        return;
    }
    const bool saved = descriptor.HasFlag(ParamFlag::savedinstate) ||
                       descriptor.HasFlag(ParamFlag::savedinpreset) ||
                       descriptor.HasFlag(ParamFlag::savedinpreffile);
    // The mapping manager's bulk changes (its suppress flag) are not the user's edits.
    if (!saved || descriptor.HasFlag(ParamFlag::notsetmodified) ||
        mPresetManager->IsLoadingPreset() || mInitializing ||
        (mMappingManager != nullptr && mMappingManager->IsIgnoringNotifications()))
    {
        return;
    }
    // One busy slot is enough to hold back the mark, even when the edit is in another slot.
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        if (Record(i, false).mBusy)
        {
            return;
        }
    }
    // Setting 0.5 on a parameter that holds 0.5 is no modification, except from the host, whose
    // edits pass whether or not the value differs.
    if (parameter.GetValue() == value && source != ChangeSource::kHost)
    {
        return;
    }
    mPresetManager->NotifyParamModified(id, slot, descriptor.singleid);
}

bool BaseController::IsInFlStudioSendList(ParamId id) const
{
    for (const size_t row : {N::kMidiPitchBend, N::kMidiModWheel})
    {
        for (uint32_t column = 0; column < N::kMidiColumnCount; ++column)
        {
            const auto bound = GetMidiControllerBinding(0, static_cast<uint32_t>(row), column);
            if (bound && *bound == id)
            {
                return true;
            }
        }
    }
    return false;
}

void BaseController::StoreSlotPreference(uint32_t slot, const ParameterDescriptors& descriptor,
                                         const ParamValue& value)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    Preferences& preferences = Record(slot, false).mPreferences;
    if (value.IsFloat())
    {
        preferences.SetFloatValue(descriptor.name, value.GetFloat());
    }
    else
    {
        preferences.SetDataValue(descriptor.name, value.GetData(), value.GetSize());
    }
    preferences.Save();
}

void BaseController::PushParamToEngine(ParamId id, const ParamValue& value)
{
    if (mSlotHost == nullptr || mProcessDataManager == nullptr)
    {
        CLog::Log("parameters", LogLevel::Error,
                  "Processor: could not process internal paramdata (id:", id,
                  ", name:", GetParamName(id), ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    const void* data = value.GetData();
    if (!mProcessDataManager->PushParamDataToProcessorFromUIThread(id, data, value.GetSize()))
    {
        CLog::Log("parameters", LogLevel::Error,
                  "Processor: could not process internal paramdata (id:", id,
                  ", name:", GetParamName(id), ")");
    }
}

// Works in three steps, each able to replace the answer of the one before: the single mapping,
// then the mapping's curve or range, then the driving control of another slot. An id that none of
// them touches is returned as it is.
ParamId BaseController::GetEditTarget(ParamId id) const
{
    // Without a mapping manager every parameter stands for itself.
    if (mMappingManager == nullptr || id == kNoParam)
    {
        return id;
    }
    const ParameterDescriptors& descriptor = GetParamDescriptor(id);
    ParamId target = id;
    ParamId mapped = kNoParam;
    // A control with one mapping reaches the host through its target.
    if (IsMappedThroughSingleMapping(descriptor))
    {
        ParamId single = kNoTarget;
        if (mMappingManager->GetSingleMapping(id, single))
        {
            mapped = single;
        }
    }
    // A curve point, minimum or maximum of a mapping edits how its target moves.
    if (descriptor.HasRole(MappingRole::is_mapping_amount_env_param) ||
        descriptor.HasRole(MappingRole::is_mapping_minvalue_param) ||
        descriptor.HasRole(MappingRole::is_mapping_maxvalue_param))
    {
        ParamId ranged = kNoTarget;
        // The index is tested first: cast to size_t, -1 would become a huge number. On failure
        // ranged is set again, as the lookup may have written to it.
        if (descriptor.mapping_index < 0 ||
            !mMappingManager->GetMappingByName(descriptor.mappable_param, ranged,
                                               static_cast<size_t>(descriptor.mapping_index),
                                               GetSlotOfParamId(id)))
        {
            ranged = kNoTarget;
        }
        mapped = ranged;
        target = ranged;
    }
    // A parameter of another slot is represented by the control that drives it.
    const uint32_t targetSlot = GetSlotOfParamId(target);
    // The slot comes from target, not from mapped: for a single mapping it is still the slot of
    // the control itself, for a curve or range parameter it is that of the mapped one.
    if (target != kNoParam && (targetSlot == 1 || targetSlot == 2))
    {
        for (const ParamId source : mMappingManager->GetSourcesOf(target))
        {
            // With several sources the last one in the list wins; with none, the earlier answer
            // stands.
            mapped = source;
        }
    }
    return mapped != kNoParam ? mapped : target;
}

bool BaseController::IsHostEditOpen(ParamId id) const
{
    return std::find(mHostEdits.begin(), mHostEdits.end(), id) != mHostEdits.end();
}

// The host gesture goes to the edit target, the undo gesture to id itself, and the undo result is
// what is returned. A second begin for an open target does not reach the host, so the host sees
// one beginEdit for it.
bool BaseController::BeginEdit(int32_t source, ParamId id)
{
    const ParamId target = GetEditTarget(id);
    if (target <= kLastSlot0HostId && !IsHostEditOpen(target))
    {
        if (!mHostEdits.empty())
        {
            CLog::Log("parameters", LogLevel::Error, "[BeginEdit] Currently editing param ",
                      mHostEdits.back(), " while receiving another param ", target);
        }
        mHostEdits.push_back(target);
        CLog::Log("parameters", LogLevel::Notice, "[BeginEdit] ", target);
        beginEdit(target);
    }
    return BeginUndoGesture(source, id);
}

void BaseController::EndEdit(int32_t source, ParamId id)
{
    const ParamId target = GetEditTarget(id);
    if (target <= kLastSlot0HostId && !mHostEdits.empty())
    {
        const auto open = std::find(mHostEdits.begin(), mHostEdits.end(), target);
        if (open == mHostEdits.end())
        {
            // The host never saw this gesture begin: ending it would be a stray endEdit, and the
            // gestures that are open still wait for their own ends.
            CLog::Log("parameters", LogLevel::Error, "[EndEdit] Trying to end parameter ", target,
                      " while the edited parameter is ", mHostEdits.back());
        }
        else
        {
            CLog::Log("parameters", LogLevel::Notice, "[EndEdit] ", target);
            // Removed before the host call, as BeginEdit adds before its own, so IsHostEditOpen
            // already gives the new state if the host calls back.
            mHostEdits.erase(open);
            endEdit(target);
        }
    }
    EndUndoGesture(source, id);
}

void BaseController::BeginParamEdit(int32_t token, ParamId id, int32_t /*argument*/)
{
    BeginEdit(token, id);
}

void BaseController::EndParamEdit(int32_t token, ParamId id, int32_t /*argument*/)
{
    EndEdit(token, id);
}

void BaseController::NotifyParamValueChanged(ParamId id, void* data)
{
    if (mEditObserver != nullptr)
    {
        mEditObserver->OnParamValueNotified(id, data);
    }
}

void BaseController::NotifyParamGestureBegin(ParamId id, void* data)
{
    if (mEditObserver != nullptr)
    {
        mEditObserver->OnParamGestureBegin(id, data);
    }
}

void BaseController::NotifyParamGestureEnd(ParamId id, void* data)
{
    if (mEditObserver != nullptr)
    {
        mEditObserver->OnParamGestureEnd(id, data);
    }
}

void BaseController::OnHostValuesTimer()
{
    // Tested again here because the state may have changed since the timer was started.
    // kParamValuesChanged asks the host to read the parameter values anew, so one call covers the
    // whole group.
    if (componentHandler && mInitialized.load() && !mTerminating.load())
    {
        componentHandler->restartComponent(Steinberg::Vst::kParamValuesChanged);
    }
}
} // namespace Kestavo::ZuzevuvEda
