// The state chunk: the current preset as a preset archive with the controller's reserved
// entries, read on the host's thread into a fresh preset and applied on the message thread.
#include "VST3/controller/ControllerState.h"

#include "CLog.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Macros/ParamMappingMgr.h"
#include "Midi/MidiConfigManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "VST3/ChangeSources.h"
#include "VST3/HostDetection.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/StateStream.h"

#include "Json/PlaylistPaths.h"
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// These keys share the stringParameters map with ordinary parameter values and are written into
// the host's session, so changing one of these texts would make entries in stored sessions go
// unrecognised.
constexpr const char* kModifiedKey = "__STATE__RESERVED__MODIFIED";
constexpr const char* kLikedKey = "__STATE__RESERVED__LIKED";
constexpr const char* kPlaylistKey = "__STATE__RESERVED__PL";
constexpr const char* kPlaylistUuidKey = "__STATE__RESERVED__PL__UUID";
constexpr const char* kStageViewKey = "__STATE__RESERVED__STAGE_VIEW";
constexpr const char* kMidiConfigKey = "__STATE__RESERVED__MIDICONFIG";
constexpr const char* kStateName = "STATE";
constexpr int32_t kFlStudioDetectionCode = 15;

// The line and function name come from the caller, because __LINE__ expanded here would give the
// same number for each call.
void StateTrace(int line, const char* function)
{
    CLog::Log("state", LogLevel::Debug, "In : ", __FILE_NAME__, ":", line, " [", function, "] ");
}

// Called from catch blocks, where no tested expression is left to print, so the literal text
// "false" stands in for the condition.
void LogFailedCondition(int line)
{
    CLog::CheckCondition("false", line, __FILE_NAME__, "state");
}

/** The preset key of a parameter: its name in slot 0, "_Slot<n>_" + name in slots 1 and 2. */
std::string PresetKey(uint32_t slot, const std::string& name)
{
    // Slot 0 keeps the bare name, which is why ApplyPresetValues can look entries up by descriptor
    // name alone. Slot 2 with the name "Gain" gives "_Slot2_Gain".
    return slot == 0 ? name : "_Slot" + std::to_string(slot) + "_" + name;
}

/** Names older versions stored for a hardware controller, and the name it has now. */
std::string CurrentControllerName(const std::string& stored)
{
    // The comparisons are exact and case-sensitive. A name that matches none of them, including
    // the empty string, comes back unchanged.
    if (stored == "Tessaro 25" || stored == "Tessaro 49" || stored == "Tessaro 61" ||
        stored == "Tessaro 88")
    {
        return "Tessaro";
    }
    if (stored == "Tessaro 3" || stored == "Tessaro mk3")
    {
        return "Tessaro mk3";
    }
    if (stored == "Tessaro mkII 88")
    {
        return "Tessaro mkII";
    }
    if (stored == "Pellino mkII" || stored == "Pellino MKII")
    {
        return "Pellino mkII";
    }
    return stored;
}
} // namespace

ControllerState::ControllerState(Host& host, JuceKestavoLib::MidiConfigManager& midiConfigs)
    : mHost(host)
    , mMidiConfigs(midiConfigs)
{
}

PresetData ControllerState::CaptureSlotState(uint32_t slot) const
{
    PresetData data;
    // Slots 0 to 2 are accepted. Any other index gives an empty preset before the host is asked
    // for slot data.
    if (slot >= kSlotCount)
    {
        return data;
    }
    const SlotData slotData = mHost.MainSlotData(slot);
    data.id.instrumentId = slotData.mSlot->mInstrumentId;
    const auto keep = [&](const BaseParameter* parameter, const ParameterDescriptors& descriptor)
    {
        // A missing parameter, or one without the savedinstate flag, leaves no key at all rather
        // than an empty entry.
        if (parameter == nullptr || !descriptor.HasFlag(ParamFlag::savedinstate))
        {
            return;
        }
        const ParamValue& value = parameter->GetValue();
        const std::string key = PresetKey(slot, descriptor.name);
        // The map is chosen here by the type of the current value, while ApplyPresetValues chooses
        // by the type of the descriptor's default value. A parameter is found again only while the
        // two types agree.
        if (value.IsFloat())
        {
            data.parameters[key] = value.GetFloat();
        }
        else
        {
            // The explicit size keeps zero bytes inside the data, which a plain C string
            // assignment would cut off.
            data.stringParameters[key].assign(reinterpret_cast<const char*>(value.GetData()),
                                              value.GetSize());
        }
    };
    const auto& internal = slotData.mSlot->mInternalParameters;
    // The index in the list is also the index in the parameter id, so the list order must match
    // the order of the descriptors.
    for (size_t i = 0; i < internal.size(); ++i)
    {
        keep(internal[i].get(),
             mHost.Descriptor(MakeInternalParamId(slot, static_cast<uint32_t>(i))));
    }
    for (size_t i = 0; i < slotData.GetVstParameterCount(); ++i)
    {
        keep(slotData.GetVstParameter(i),
             mHost.Descriptor(MakeVstParamId(slot, static_cast<uint32_t>(i))));
    }
    return data;
}

PresetData ControllerState::GetStateAsPreset() const
{
    // The values are the live ones of slot 0. What is taken from the current preset below is its
    // identity, its children and its child parts, never its parameter values.
    PresetData data = CaptureSlotState(0);
    JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager();
    const PresetData* current =
        presetManager != nullptr ? presetManager->GetCurrentPreset() : nullptr;
    if (current != nullptr)
    {
        // The slot's instrument id is set aside because the next line replaces the whole identity.
        // It is put back only where the current preset has none: slot 7 and preset 0 give 7, slot
        // 7 and preset 5 give 5.
        const int32_t instrumentId = data.id.instrumentId;
        data.id = current->id;
        data.children = current->children;
        data.childParts = current->childParts;
        if (data.id.instrumentId == 0)
        {
            data.id.instrumentId = instrumentId;
        }
    }
    return data;
}

void ControllerState::AddReservedStateEntries(PresetData& data) const
{
    JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager();
    if (presetManager == nullptr)
    {
        return;
    }
    auto& entries = data.stringParameters;
    // This mark is written in both cases, as "1" or "0", whereas the browsing entries below
    // express "off" by being absent.
    entries[kModifiedKey] = presetManager->IsPresetModified() ? "1" : "0";
    // Entries already in the data are removed first, so that each one present afterwards describes
    // the browser as it is now.
    entries.erase(kLikedKey);
    entries.erase(kPlaylistKey);
    entries.erase(kPlaylistUuidKey);
    entries.erase(kStageViewKey);
    JuceKestavoLib::PresetBrowserController* browser = presetManager->GetPresetBrowserController();
    if (browser != nullptr && browser->GetViewMode() == 1)
    {
        // The liked list stays shown only while the state's preset is in it.
        try
        {
            // The lookup uses the preset's identity, so GetState fills in a missing name and pack
            // before it calls this method. A failed lookup costs the liked mark, not the whole
            // state.
            if (browser->IsPresetLiked(data.id))
            {
                entries[kLikedKey] = "1";
            }
        }
        catch (const std::exception& error)
        {
            CLog::Log("state", LogLevel::Error, "The liked mark is not saved: ", error.what());
        }
    }
    // The playlist name and the entry's uuid are written together or not at all: with no current
    // uuid, the state carries no playlist.
    if (browser != nullptr && browser->mPlaylistController != nullptr &&
        !browser->mPlaylistController->currentUuid.empty())
    {
        entries[kPlaylistKey] = browser->mPlaylistController->currentPlaylist;
        entries[kPlaylistUuidKey] = browser->mPlaylistController->currentUuid;
    }
    if (browser != nullptr && browser->IsStageView())
    {
        entries[kStageViewKey] = "1";
    }
    // The configuration is left out in one case alone, a standalone host with an unmodified
    // configuration. In a plug-in host it is written whether modified or not.
    if (mHost.IsStandaloneHost() && !mMidiConfigs.GetCurrentConfig(false).mModified)
    {
        entries.erase(kMidiConfigKey);
    }
    else
    {
        entries[kMidiConfigKey] = mMidiConfigs.GetStateString();
    }
}

tresult ControllerState::GetState(Steinberg::IBStream* state)
{
    // Declared outside the try block, so the access lasts through the catch handler and until the
    // method returns.
    ScopedMessageThreadAccess access;
    StateTrace(__LINE__, "getState");
    try
    {
        if (state == nullptr || mHost.PresetManager() == nullptr)
        {
            // The throw is caught at the end of this method, so a missing stream or manager
            // follows the same path as any other failure: logged, then kResultFalse.
            throw std::runtime_error("no stream or no preset manager");
        }
        PresetData data = GetStateAsPreset();
        // One empty field replaces both, so a preset named "Lead" without a pack is stored as
        // STATE in both fields rather than as a mixture.
        if (data.id.name.empty() || data.id.pack.empty())
        {
            data.id.name = kStateName;
            data.id.pack = kStateName;
        }
        AddReservedStateEntries(data);
        CLog::Log("state", LogLevel::Info, "[getState] Bank:", data.id.pack,
                  " Preset:", data.id.name);
        // The archive data is complete before the first byte is written, so a failure while
        // collecting it leaves the host's stream untouched.
        StateStream::WriteStateToStream(*state, data);
        mHost.DumpArchive(data, "debug_getStateController.bin");
        return kResultOk;
    }
    catch (...)
    {
        // An exception from the work above ends here as a result code instead of passing through
        // the host's call.
        LogFailedCondition(__LINE__);
    }
    return kResultFalse;
}

tresult ControllerState::ReadStateAt(Steinberg::IBStream* stream, PresetData& target)
{
    // Everything is read and prepared in a local preset and moved to the target as the last step,
    // so neither a false result nor an exception leaves the target half filled.
    PresetData read;
    if (!StateStream::ReadHostState(*stream, read))
    {
        return kResultFalse;
    }
    // SetState also uses this flag to tell whether a component state is waiting to be merged.
    read.id.fromHostState = true;
    {
        // The text is carried over from the previous state instead of being taken from the stream.
        // The mutex is not recursive, so callers must not hold it when they read a state.
        std::lock_guard<std::mutex> lock(mStateMutex);
        read.id.runtimeText = mLastState.id.runtimeText;
    }
    read.id.partFlag1 = false;
    read.id.partFlag2 = false;
    read.NormalizeAfterLoad();
    target = std::move(read);
    return kResultOk;
}

tresult ControllerState::ReadState(Steinberg::IBStream* stream, PresetData& target)
{
    StateTrace(__LINE__, "readState");
    try
    {
        if (stream == nullptr)
        {
            CLog::Log("state", LogLevel::Notice, __FILE_NAME__, ":", __LINE__,
                      " [readState] Empty component state");
            return kInvalidArgument;
        }
        // The stream need not begin at zero, so its position is noted before the probe below moves
        // it.
        Steinberg::int64 start = 0;
        stream->tell(&start);
        char probe = 0;
        Steinberg::int32 got = 0;
        // One byte is read to tell an empty stream from an unreadable one: the first gives
        // kInvalidArgument, the second kResultFalse. The count is checked as well, since a read at
        // the end can succeed with no bytes.
        if (stream->read(&probe, 1, &got) != kResultOk || got != 1)
        {
            CLog::Log("state", LogLevel::Notice, __FILE_NAME__, ":", __LINE__,
                      " [readState] Size null");
            return kInvalidArgument;
        }
        Steinberg::int64 ignored = 0;
        // Goes back over the probe byte: from a start of 16 the probe leaves the stream at 17, and
        // the archive reader would otherwise miss its first byte.
        stream->seek(start, Steinberg::IBStream::kIBSeekSet, &ignored);
        return ReadStateAt(stream, target);
    }
    catch (const std::exception& error)
    {
        LogFailedCondition(__LINE__);
        CLog::Log("state", LogLevel::Error, "state not read: ", error.what());
    }
    catch (...)
    {
        LogFailedCondition(__LINE__);
    }
    return kResultFalse;
}

tresult ControllerState::SetState(Steinberg::IBStream* state)
{
    // The host's thread acts as the message thread for the call: the state is applied before
    // setState returns, so the host reads the restored values at once.
    ScopedMessageThreadAccess access;
    StateTrace(__LINE__, "setState");
    try
    {
        if (state == nullptr)
        {
            CLog::Log("state", LogLevel::Notice, __FILE_NAME__, ":", __LINE__,
                      " [setState] Empty state");
            // No stream means nothing to restore. The host is told the call succeeded, and the
            // current state stays.
            return kResultOk;
        }
        // Counts the calls that bring a stream, and numbers the dump names so that successive
        // calls do not share one. The third gives "debug_setStateController3.bin".
        ++mSetStateCount;
        const std::string count = std::to_string(mSetStateCount);
        mHost.DumpStream(state, "debug_setStateControllerIBStream" + count + ".bin");
        PresetData read;
        const tresult result = ReadState(state, read);
        CLog::Log("state", LogLevel::Info, "[setState] Bank:", read.id.pack,
                  " Preset:", read.id.name);
        if (result != kResultOk)
        {
            CLog::Log("state", LogLevel::Warning, "setState error", result);
            // An empty stream is reported to the host as success, like a null one, while a state
            // that could not be read is passed on as a failure.
            return result == kInvalidArgument ? kResultOk : result;
        }
        mHost.DumpArchive(read, "debug_setStateController" + count + ".bin");
        PresetData previous;
        {
            // The lock covers just the exchange of states. It has to be released before the apply
            // below, because ApplyRestoredState takes the same mutex through GetLastState.
            std::lock_guard<std::mutex> lock(mStateMutex);
            if (mComponentState.id.fromHostState)
            {
                // Values from the component state win over those of the same name in the
                // controller's chunk. With "Gain" at 0.2 in the chunk and 0.8 in the component
                // state, 0.8 is kept. String parameters are not merged.
                for (const auto& [name, value] : mComponentState.parameters)
                {
                    read.parameters[name] = value;
                }
                // Cleared after use, so the component state affects one setState and not the ones
                // after it.
                mComponentState = PresetData();
            }
            // The old state is moved out before the new one takes its place, so that it can be put
            // back if the apply is refused.
            previous = std::move(mLastState);
            mLastState = std::move(read);
        }
        // Off the message thread the state is applied there later; here it is applied now, and
        // a state that cannot be applied changes nothing and is refused.
        if (!mHost.PostApplyRestoredState() && !mHost.ApplyRestoredState())
        {
            {
                std::lock_guard<std::mutex> lock(mStateMutex);
                mLastState = std::move(previous);
            }
            CLog::Log("state", LogLevel::Warning, "setState error: the state was not applied");
            return kResultFalse;
        }
        // Reached both when the state has been applied here and when its apply has merely been
        // posted, so the values may not be in place yet.
        mHost.MarkStateRestored();
        mHost.OnStateRead();
        return kResultOk;
    }
    catch (...)
    {
        LogFailedCondition(__LINE__);
    }
    return kResultFalse;
}

tresult ControllerState::SetComponentState(Steinberg::IBStream* state)
{
    ScopedMessageThreadAccess access;
    // In other hosts the stream is not even read, and the call succeeds. The wrapper test comes
    // first, so the host executable is examined only when it matters.
    if (!mHost.IsVST3AUWrapperHost() ||
        DetectHost(mHost.HostExecutablePath()).mCode != kFlStudioDetectionCode)
    {
        return kResultOk;
    }
    PresetData read;
    const tresult result = ReadState(state, read);
    if (result == kResultOk)
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        // The values are kept, not applied: they wait for the next SetState to merge them. A
        // second component state arriving before that replaces the first.
        mComponentState = std::move(read);
    }
    // Unlike SetState, this hands kInvalidArgument for a null or empty stream back to the caller
    // unchanged.
    return result;
}

PresetData ControllerState::GetLastState() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mLastState;
}

bool ControllerState::ApplyRestoredState()
{
    // Works on a copy, because SetStateFromPresetData removes entries from the preset it is given
    // and the last state must keep them.
    PresetData state = GetLastState();
    bool result = false;
    {
        // The mapping is reloaded once, after the whole state, not by the load inside it; the
        // suppression is lowered whatever way the load leaves.
        struct ReloadBracket
        {
            // Holds the manager whose suppression was raised, so the same one is lowered even if
            // the host hands out another manager after the load.
            ParamMappingMgr* mManager;

            explicit ReloadBracket(ParamMappingMgr* manager)
                : mManager(manager)
            {
                if (mManager != nullptr)
                    mManager->SetReloadSuppressed(true);
            }

            ~ReloadBracket()
            {
                if (mManager != nullptr)
                    mManager->SetReloadSuppressed(false);
            }

            // A copy would lower the suppression a second time, possibly too early.
            ReloadBracket(const ReloadBracket&) = delete;
            ReloadBracket& operator=(const ReloadBracket&) = delete;
        } const bracket(mHost.MappingManager());

        // The bracket ends with this block, before ReloadSlots is called below. The MIDI
        // configuration entry has to survive this call, as it is looked up in the same preset
        // afterwards.
        result = SetStateFromPresetData(state, true);
    }
    if (!result)
    {
        return false; // nothing of it was applied: the controller and MIDI selections stay
    }
    if (ParamMappingMgr* mapping = mHost.MappingManager())
    {
        // The reload applies the restored mapping: it is part of the state the host gave, not a
        // change of the preset, so the preset's modified mark stays as the state left it.
        JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager();
        // Sampled before the reload so that only a mark the reload itself set is cleared.
        // Unmodified before and modified after is reset, while modified before stays modified.
        const bool modified = presetManager != nullptr && presetManager->IsPresetModified();
        mapping->ReloadSlots(0);
        if (presetManager != nullptr && !modified && presetManager->IsPresetModified())
        {
            presetManager->SetPresetModified(false);
        }
    }

    if (!mHost.IsStandaloneHost())
    {
        std::string stored;
        if (const auto id =
                mHost.ReservedInternalParamId(InternalParamNames::kSystemMidiControllerName, 0))
        {
            const uint8_t* bytes = nullptr;
            size_t size = 0;
            // The name is read from the live parameter after the load, not from the preset. If the
            // parameter or its bytes are missing, the name stays empty and is still passed on.
            if (mHost.ParamBytes(*id, bytes, size))
            {
                const auto* text = reinterpret_cast<const char*>(bytes);
                // The text ends at the first zero byte or at the data's size, whichever comes
                // first. A 32-byte value holding "Abc" and then zeros gives three characters, and
                // one without a terminator is not read past its end.
                stored.assign(text, strnlen(text, size));
            }
        }
        CLog::Log("state", LogLevel::Notice, "Midi controller saved in state ", stored);
        mHost.ApplyMidiControllerSetting(CurrentControllerName(stored));
    }

    const auto config = state.stringParameters.find(kMidiConfigKey);
    if (config != state.stringParameters.end())
    {
        mMidiConfigs.SetStateString(config->second);
    }
    else if (!mHost.IsStandaloneHost())
    {
        // A plug-in state without the entry selects the current configuration again by name. A
        // standalone host gets neither branch and keeps its configuration, matching the case where
        // AddReservedStateEntries leaves the entry out.
        const std::string name = mMidiConfigs.GetCurrentMidiConfigName();
        if (!name.empty())
        {
            mMidiConfigs.SetCurrentMidiConfigName({name, false});
        }
    }
    return result;
}

bool ControllerState::SetStateFromPresetData(PresetData& data, bool honourModified)
{
    CLog::Log("state", LogLevel::Info, "In : ", __FILE_NAME__, ":", __LINE__,
              " [setStateFromPresetData] ");
    JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager();
    if (presetManager == nullptr)
    {
        return false;
    }
    // The forbidden instrument check needs the loader, which is reached through this base class. A
    // manager of another type is used without the check.
    auto* managerBase = dynamic_cast<JuceKestavoLib::PresetManagerBase*>(presetManager);
    JuceKestavoLib::PresetLoader* loader =
        managerBase != nullptr ? managerBase->GetPresetLoader() : nullptr;
    if (loader != nullptr)
    {
        // This comes before the restoring flag and the browser are touched, so a refused state
        // leaves both as they were.
        if (loader->HasForbiddenInstrument(data))
        {
            CLog::Log("state", LogLevel::Error,
                      "State refused, its preset includes a forbidden "
                      "instrument: ",
                      JuceKestavoLib::PresetLoader::DescribeInstruments(data));
            return false;
        }
        loader->ResetRequest();
    }
    mHost.SetRestoringState(true);
    // The browsing entries never reach the preset data: they are the browser's. The liked view
    // and the stage view are applied now, the playlist entry once the load is asked.
    JuceKestavoLib::PresetBrowserController* browser = presetManager->GetPresetBrowserController();
    bool restoredContext = false;
    if (const auto found = data.stringParameters.find(kLikedKey);
        found != data.stringParameters.end())
    {
        // The entry's presence counts as browsing context, whatever its value, so even "0" marks
        // the context as restored.
        restoredContext = true;
        if (browser != nullptr && found->second == "1")
        {
            try
            {
                browser->SetViewMode(1, true);
            }
            catch (const std::exception& error)
            {
                CLog::Log("state", LogLevel::Error,
                          "The liked list is not restored: ", error.what());
            }
        }
        // The erase comes last because it invalidates the iterator whose value was just read.
        data.stringParameters.erase(found);
    }
    if (const auto found = data.stringParameters.find(kStageViewKey);
        found != data.stringParameters.end())
    {
        restoredContext = true;
        if (browser != nullptr)
        {
            // An entry other than "1" turns the stage view off, while a missing entry leaves the
            // view as it is.
            browser->SetStageView(found->second == "1");
        }
        data.stringParameters.erase(found);
    }
    // The optionals keep a missing entry distinct from an empty text. The values are copied
    // because both entries are erased before the load.
    std::optional<std::string> playlist;
    std::optional<std::string> playlistUuid;
    if (const auto found = data.stringParameters.find(kPlaylistKey);
        found != data.stringParameters.end())
    {
        playlist = found->second;
    }
    if (const auto found = data.stringParameters.find(kPlaylistUuidKey);
        found != data.stringParameters.end())
    {
        playlistUuid = found->second;
    }
    data.stringParameters.erase(kPlaylistKey);
    data.stringParameters.erase(kPlaylistUuidKey);
    data.stringParameters.erase(kStageViewKey);
    bool markModified = false;
    const auto modified = data.stringParameters.find(kModifiedKey);
    // The stored mark is taken over only if the caller asks for it and the controller is
    // initialized. It is set after the load request succeeds, so a refused load does not mark the
    // preset as modified.
    if (honourModified && modified != data.stringParameters.end() && modified->second == "1" &&
        mHost.IsInitialized())
    {
        markModified = true;
        data.stringParameters.erase(modified);
    }

    // The newest request wins: a preset still loading (clicked just before) never completes
    // over the state.
    presetManager->CancelPendingLoads();
    bool result = false;
    try
    {
        result = presetManager->RequestPresetLoad(data);
    }
    catch (...)
    {
        // The flag is lowered before the exception goes on, since the normal reset at the end of
        // the method is skipped on this path.
        mHost.SetRestoringState(false);
        throw;
    }
    if (result && markModified)
    {
        presetManager->SetPresetModified(true);
    }
    if (playlist)
    {
        restoredContext = true;
        RestorePlaylistSelection(*playlist, playlistUuid);
    }
    if (browser != nullptr && restoredContext)
    {
        browser->mRestoredContext = 1;
    }
    if (result)
    {
        if (JuceKestavoLib::IOutputHWManager* hardware = mHost.HardwareManager())
        {
            // The keyboard's screen follows when it can; the restored state stands either way.
            try
            {
                hardware->OnPresetChanged(data, false, false);
            }
            catch (const std::exception& error)
            {
                CLog::Log("controllers", LogLevel::Error, "[setStateFromPresetData] ",
                          error.what());
            }
        }
    }
    mHost.SetRestoringState(false);
    CLog::Log("state", LogLevel::Info, "Out : ", __FILE_NAME__, ":", __LINE__,
              " [setStateFromPresetData] ");
    return result;
}

void ControllerState::RestorePlaylistSelection(const std::string& playlist,
                                               const std::optional<std::string>& uuid)
{
    // Requires a preset manager, which SetStateFromPresetData has already checked before it calls
    // this method.
    JuceKestavoLib::PresetBrowserController* browser =
        mHost.PresetManager()->GetPresetBrowserController();
    if (browser == nullptr || browser->mPlaylistController == nullptr)
    {
        return;
    }
    JuceKestavoLib::PlaylistController& playlists = *browser->mPlaylistController;
    // A name from the host's state names a folder only as a single path component.
    if (!IsSafePathComponent(playlist) || !playlists.PlaylistExists(playlist))
    {
        CLog::Log("state", LogLevel::Notice,
                  "The playlist of the state is not restored: ", playlist);
        return;
    }
    playlists.SetCurrentPlaylist(playlist);
    // Without a uuid the playlist alone is selected. A uuid that is no longer found falls back to
    // position 0, 0.
    if (uuid && !playlists.SelectEntryByUuid(*uuid))
    {
        playlists.SelectSongPreset(0, 0, true);
    }
}

bool ControllerState::ApplyPresetValues(const PresetData& data)
{
    const SlotData slotData = mHost.MainSlotData(0);
    // With no instrument in slot 0 nothing is applied, and the caller learns it from the false
    // result.
    if (slotData.mSlot->mInstrumentId == 0)
    {
        return false;
    }
    const auto apply =
        [&](BaseParameter* parameter, const ParameterDescriptors& descriptor, ParamId id)
    {
        // Wider than the capture: parameters flagged for presets are accepted too, not just those
        // flagged for the state.
        if (parameter == nullptr || (!descriptor.HasFlag(ParamFlag::savedinstate) &&
                                     !descriptor.HasFlag(ParamFlag::savedinpreset)))
        {
            return;
        }
        ParamValue value;
        if (descriptor.mDefaultValue.IsFloat())
        {
            const auto found = data.parameters.find(descriptor.name);
            // A parameter the preset does not mention keeps its current value instead of going
            // back to its default.
            if (found == data.parameters.end())
            {
                return;
            }
            value.SetFloat(found->second);
        }
        else
        {
            const auto found = data.stringParameters.find(descriptor.name);
            // Data of fixed size may be shorter than the default but not longer. With a 16-byte
            // default, 5 or 16 bytes are taken and 17 are skipped. The variablesize flag lifts
            // this limit.
            if (found == data.stringParameters.end() ||
                (!descriptor.HasFlag(ParamFlag::variablesize) &&
                 found->second.size() > descriptor.mDefaultValue.GetSize()))
            {
                return;
            }
            value.SetData(found->second.data(), found->second.size());
        }
        // The value is stored silently, then listeners are notified with what the parameter now
        // holds, read back from it rather than taken from the preset.
        parameter->SetValue(value, ChangeSource::kStoreQuietPreset, BaseParameter::kDoNotNotify);
        parameter->NotifyListeners(parameter->GetValue(), ChangeSource::kStoreQuietPreset);
        (void)id;
    };
    auto& internal = slotData.mSlot->mInternalParameters;
    for (size_t i = 0; i < internal.size(); ++i)
    {
        const ParamId id = MakeInternalParamId(0, static_cast<uint32_t>(i));
        apply(internal[i].get(), mHost.Descriptor(id), id);
    }
    for (size_t i = 0; i < slotData.GetVstParameterCount(); ++i)
    {
        const ParamId id = MakeVstParamId(0, static_cast<uint32_t>(i));
        apply(slotData.GetVstParameter(i), mHost.Descriptor(id), id);
    }

    // The engine takes every value at once, between two blocks.
    if (mHost.PlugIns() != nullptr)
    {
        // The slot stays locked across binding, pushing and setup, so these steps form one change.
        // It is released before the host is notified below.
        mHost.PlugIns()->LockSlotFromUI(true, 0);
        PluginSlot& place = mHost.PlugIns()->GetPlugInSlot(0);
        // Without an engine there is nothing to bind or push, but the processing data of the slot
        // is still set up.
        if (place.HasEngine())
        {
            mHost.PlugIns()->BindVst3AndEngineParameters(place, false, 0,
                                                         slotData.mSlot->mInstrumentId);
            mHost.PlugIns()->PushSlotParameterValues(0, slotData.mSlot->mInstrumentId,
                                                     *place.handler, place.processorId, false, {});
        }
        if (ProcessDataManager* processData = mHost.ProcessData())
        {
            processData->SetUpSlot(0);
        }
        mHost.PlugIns()->LockSlotFromUI(false, 0);
    }
    Steinberg::Vst::IComponentHandler* handler = mHost.ComponentHandler();
    if (handler != nullptr && mHost.IsInitialized())
    {
        // Asks the host to read the parameter values again, since they changed without individual
        // edits being reported here.
        handler->restartComponent(Steinberg::Vst::kParamValuesChanged);
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
