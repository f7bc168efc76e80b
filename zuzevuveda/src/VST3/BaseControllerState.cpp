// The state chunk: the current preset as a preset archive with the controller's reserved
// entries, read on the host's thread into a fresh preset and applied on the message thread.
#include "CLog.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/HostDetection.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/StateStream.h"

#include "Json/PlaylistPaths.h"
#include <sstream>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

constexpr const char* kModifiedKey = "__STATE__RESERVED__MODIFIED";
constexpr const char* kLikedKey = "__STATE__RESERVED__LIKED";
constexpr const char* kPlaylistKey = "__STATE__RESERVED__PL";
constexpr const char* kPlaylistUuidKey = "__STATE__RESERVED__PL__UUID";
constexpr const char* kStageViewKey = "__STATE__RESERVED__STAGE_VIEW";
constexpr const char* kMidiConfigKey = "__STATE__RESERVED__MIDICONFIG";
constexpr const char* kStateName = "STATE";
constexpr int32_t kFlStudioDetectionCode = 15;
constexpr uint32_t kMidiControllerNameIndex = 8;

void StateTrace(int line, const char* function)
{
    CLog::Log("state", LogLevel::Debug, "In : ", __FILE_NAME__, ":", line, " [", function, "] ");
}

void LogFailedCondition(int line)
{
    CLog::CheckCondition("false", line, __FILE_NAME__, "state");
}

/** The preset key of a parameter: its name in slot 0, "_Slot<n>_" + name in slots 1 and 2. */
std::string PresetKey(uint32_t slot, const std::string& name)
{
    return slot == 0 ? name : "_Slot" + std::to_string(slot) + "_" + name;
}

/** Names older versions stored for a hardware controller, and the name it has now. */
std::string CurrentControllerName(const std::string& stored)
{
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

PresetData BaseController::CaptureSlotState(uint32_t slot) const
{
    PresetData data;
    if (slot >= kSlotCount)
    {
        return data;
    }
    const SlotData slotData = MakeSlotData(slot, false);
    data.id.instrumentId = slotData.mSlot->mInstrumentId;
    const auto keep = [&](const BaseParameter* parameter, const ParameterDescriptors& descriptor)
    {
        if (parameter == nullptr || !descriptor.HasFlag(ParamFlag::savedinstate))
        {
            return;
        }
        const ParamValue& value = parameter->GetValue();
        const std::string key = PresetKey(slot, descriptor.name);
        if (value.IsFloat())
        {
            data.parameters[key] = value.GetFloat();
        }
        else
        {
            data.stringParameters[key].assign(reinterpret_cast<const char*>(value.GetData()),
                                              value.GetSize());
        }
    };
    const auto& internal = slotData.mSlot->mInternalParameters;
    for (size_t i = 0; i < internal.size(); ++i)
    {
        keep(internal[i].get(),
             GetParamDescriptor(MakeInternalParamId(slot, static_cast<uint32_t>(i))));
    }
    for (size_t i = 0; i < slotData.GetVstParameterCount(); ++i)
    {
        keep(slotData.GetVstParameter(i),
             GetParamDescriptor(MakeVstParamId(slot, static_cast<uint32_t>(i))));
    }
    return data;
}

PresetData BaseController::GetStateAsPreset() const
{
    PresetData data = CaptureSlotState(0);
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    if (current != nullptr)
    {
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

void BaseController::AddReservedStateEntries(PresetData& data) const
{
    if (mPresetManager == nullptr)
    {
        return;
    }
    auto& entries = data.stringParameters;
    entries[kModifiedKey] = mPresetManager->IsPresetModified() ? "1" : "0";
    entries.erase(kLikedKey);
    entries.erase(kPlaylistKey);
    entries.erase(kPlaylistUuidKey);
    entries.erase(kStageViewKey);
    JuceKestavoLib::PresetBrowserController* browser = mPresetManager->GetPresetBrowserController();
    if (browser != nullptr && browser->GetViewMode() == 1)
    {
        // The liked list stays shown only while the state's preset is in it.
        try
        {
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
    auto& self = const_cast<BaseController&>(*this);
    if (IsStandaloneHost() && !self.GetCurrentConfig(false).mModified)
    {
        entries.erase(kMidiConfigKey);
    }
    else
    {
        entries[kMidiConfigKey] = GetStateString();
    }
}

tresult PLUGIN_API BaseController::getState(Steinberg::IBStream* state)
{
    ScopedMessageThreadAccess access;
    StateTrace(__LINE__, "getState");
    try
    {
        if (state == nullptr || mPresetManager == nullptr)
        {
            throw std::runtime_error("no stream or no preset manager");
        }
        PresetData data = GetStateAsPreset();
        if (data.id.name.empty() || data.id.pack.empty())
        {
            data.id.name = kStateName;
            data.id.pack = kStateName;
        }
        AddReservedStateEntries(data);
        CLog::Log("state", LogLevel::Info, "[getState] Bank:", data.id.pack,
                  " Preset:", data.id.name);
        StateStream::WriteStateToStream(*state, data);
        DumpStateArchive(data, "debug_getStateController.bin");
        return kResultOk;
    }
    catch (...)
    {
        LogFailedCondition(__LINE__);
    }
    return kResultFalse;
}

tresult BaseController::ReadStateAt(Steinberg::IBStream* stream, PresetData& target)
{
    PresetData read;
    if (!StateStream::ReadHostState(*stream, read))
    {
        return kResultFalse;
    }
    read.id.fromHostState = true;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        read.id.runtimeText = mLastState.id.runtimeText;
    }
    read.id.partFlag1 = false;
    read.id.partFlag2 = false;
    read.NormalizeAfterLoad();
    target = std::move(read);
    return kResultOk;
}

tresult BaseController::readState(Steinberg::IBStream* stream, PresetData& target)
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
        Steinberg::int64 start = 0;
        stream->tell(&start);
        char probe = 0;
        Steinberg::int32 got = 0;
        if (stream->read(&probe, 1, &got) != kResultOk || got != 1)
        {
            CLog::Log("state", LogLevel::Notice, __FILE_NAME__, ":", __LINE__,
                      " [readState] Size null");
            return kInvalidArgument;
        }
        Steinberg::int64 ignored = 0;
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

tresult PLUGIN_API BaseController::setState(Steinberg::IBStream* state)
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
            return kResultOk;
        }
        ++mSetStateCount;
        const std::string count = std::to_string(mSetStateCount);
        DumpStateStream(state, "debug_setStateControllerIBStream" + count + ".bin");
        PresetData read;
        const tresult result = readState(state, read);
        CLog::Log("state", LogLevel::Info, "[setState] Bank:", read.id.pack,
                  " Preset:", read.id.name);
        if (result != kResultOk)
        {
            CLog::Log("state", LogLevel::Warning, "setState error", result);
            return result == kInvalidArgument ? kResultOk : result;
        }
        DumpStateArchive(read, "debug_setStateController" + count + ".bin");
        PresetData previous;
        {
            std::lock_guard<std::mutex> lock(mStateMutex);
            if (mComponentState.id.fromHostState)
            {
                for (const auto& [name, value] : mComponentState.parameters)
                {
                    read.parameters[name] = value;
                }
                mComponentState = PresetData();
            }
            previous = std::move(mLastState);
            mLastState = std::move(read);
        }
        // Off the message thread the state is applied there later; here it is applied now, and
        // a state that cannot be applied changes nothing and is refused.
        if (!PostIfNotOnMessageThread(PostMessageToMessageQueue::kApplyRestoredState, 2, -1,
                                      ParamValue(0.0f)) &&
            !ApplyRestoredState())
        {
            {
                std::lock_guard<std::mutex> lock(mStateMutex);
                mLastState = std::move(previous);
            }
            CLog::Log("state", LogLevel::Warning, "setState error: the state was not applied");
            return kResultFalse;
        }
        mStateRestored = true;
        OnStateRead();
        return kResultOk;
    }
    catch (...)
    {
        LogFailedCondition(__LINE__);
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::setComponentState(Steinberg::IBStream* state)
{
    ScopedMessageThreadAccess access;
    if (!IsVST3AUWrapperHost() ||
        DetectHost(GetHostExecutablePath()).mCode != kFlStudioDetectionCode)
    {
        return kResultOk;
    }
    PresetData read;
    const tresult result = readState(state, read);
    if (result == kResultOk)
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        mComponentState = std::move(read);
    }
    return result;
}

PresetData BaseController::GetLastState() const
{
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mLastState;
}

bool BaseController::ApplyRestoredState()
{
    PresetData state = GetLastState();
    bool result = false;
    {
        // The mapping is reloaded once, after the whole state, not by the load inside it; the
        // suppression is lowered whatever way the load leaves.
        struct ReloadBracket
        {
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

            ReloadBracket(const ReloadBracket&) = delete;
            ReloadBracket& operator=(const ReloadBracket&) = delete;
        } const bracket(mMappingManager.get());

        result = setStateFromPresetData(state, true);
    }
    if (!result)
    {
        return false; // nothing of it was applied: the controller and MIDI selections stay
    }
    if (mMappingManager != nullptr)
    {
        // The reload applies the restored mapping: it is part of the state the host gave, not a
        // change of the preset, so the preset's modified mark stays as the state left it.
        const bool modified = mPresetManager != nullptr && mPresetManager->IsPresetModified();
        mMappingManager->ReloadSlots(0);
        if (mPresetManager != nullptr && !modified && mPresetManager->IsPresetModified())
        {
            mPresetManager->SetPresetModified(false);
        }
    }

    if (!IsStandaloneHost())
    {
        std::string stored;
        if (const auto id = GetReservedInternalParamId(kMidiControllerNameIndex, 0))
        {
            const ParamData bytes = GetParamDataView(*id);
            if (bytes.mFound)
            {
                const auto* text = reinterpret_cast<const char*>(bytes.mData);
                stored.assign(text, strnlen(text, bytes.mSize));
            }
        }
        CLog::Log("state", LogLevel::Notice, "Midi controller saved in state ", stored);
        ApplyMidiControllerSetting(CurrentControllerName(stored));
    }

    const auto config = state.stringParameters.find(kMidiConfigKey);
    if (config != state.stringParameters.end())
    {
        SetStateString(config->second);
    }
    else if (!IsStandaloneHost())
    {
        const std::string name = GetCurrentMidiConfigName();
        if (!name.empty())
        {
            SetCurrentMidiConfigName({name, false});
        }
    }
    return result;
}

void BaseController::ApplyMidiControllerSetting(const std::string& selected)
{
    SelectMidiController(selected);
}

bool BaseController::setStateFromPresetData(PresetData& data, bool honourModified)
{
    CLog::Log("state", LogLevel::Info, "In : ", __FILE_NAME__, ":", __LINE__,
              " [setStateFromPresetData] ");
    if (mPresetManager == nullptr)
    {
        return false;
    }
    auto* managerBase = dynamic_cast<JuceKestavoLib::PresetManagerBase*>(mPresetManager.get());
    JuceKestavoLib::PresetLoader* loader =
        managerBase != nullptr ? managerBase->GetPresetLoader() : nullptr;
    if (loader != nullptr)
    {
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
    mRestoringState.store(true);
    // The browsing entries never reach the preset data: they are the browser's. The liked view
    // and the stage view are applied now, the playlist entry once the load is asked.
    JuceKestavoLib::PresetBrowserController* browser = mPresetManager->GetPresetBrowserController();
    bool restoredContext = false;
    if (const auto found = data.stringParameters.find(kLikedKey);
        found != data.stringParameters.end())
    {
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
        data.stringParameters.erase(found);
    }
    if (const auto found = data.stringParameters.find(kStageViewKey);
        found != data.stringParameters.end())
    {
        restoredContext = true;
        if (browser != nullptr)
        {
            browser->SetStageView(found->second == "1");
        }
        data.stringParameters.erase(found);
    }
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
    if (honourModified && modified != data.stringParameters.end() && modified->second == "1" &&
        mInitialized.load())
    {
        markModified = true;
        data.stringParameters.erase(modified);
    }

    // The newest request wins: a preset still loading (clicked just before) never completes
    // over the state.
    mPresetManager->CancelPendingLoads();
    bool result = false;
    try
    {
        result = mPresetManager->RequestPresetLoad(data);
    }
    catch (...)
    {
        mRestoringState.store(false);
        throw;
    }
    if (result && markModified)
    {
        mPresetManager->SetPresetModified(true);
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
        if (JuceKestavoLib::IOutputHWManager* hardware = GetOutputHWManager())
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
    mRestoringState.store(false);
    CLog::Log("state", LogLevel::Info, "Out : ", __FILE_NAME__, ":", __LINE__,
              " [setStateFromPresetData] ");
    return result;
}

void BaseController::RestorePlaylistSelection(const std::string& playlist,
                                              const std::optional<std::string>& uuid)
{
    JuceKestavoLib::PresetBrowserController* browser = mPresetManager->GetPresetBrowserController();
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
    if (uuid && !playlists.SelectEntryByUuid(*uuid))
    {
        playlists.SelectSongPreset(0, 0, true);
    }
}

bool BaseController::ApplyPresetValues(const PresetData& data)
{
    const SlotData slotData = MakeSlotData(0, false);
    if (slotData.mSlot->mInstrumentId == 0)
    {
        return false;
    }
    const auto apply =
        [&](BaseParameter* parameter, const ParameterDescriptors& descriptor, ParamId id)
    {
        if (parameter == nullptr || (!descriptor.HasFlag(ParamFlag::savedinstate) &&
                                     !descriptor.HasFlag(ParamFlag::savedinpreset)))
        {
            return;
        }
        ParamValue value;
        if (descriptor.mDefaultValue.IsFloat())
        {
            const auto found = data.parameters.find(descriptor.name);
            if (found == data.parameters.end())
            {
                return;
            }
            value.SetFloat(found->second);
        }
        else
        {
            const auto found = data.stringParameters.find(descriptor.name);
            if (found == data.stringParameters.end() ||
                (!descriptor.HasFlag(ParamFlag::variablesize) &&
                 found->second.size() > descriptor.mDefaultValue.GetSize()))
            {
                return;
            }
            value.SetData(found->second.data(), found->second.size());
        }
        parameter->SetValue(value, ChangeSource::kStoreQuietPreset, BaseParameter::kDoNotNotify);
        parameter->NotifyListeners(parameter->GetValue(), ChangeSource::kStoreQuietPreset);
        (void)id;
    };
    auto& internal = slotData.mSlot->mInternalParameters;
    for (size_t i = 0; i < internal.size(); ++i)
    {
        const ParamId id = MakeInternalParamId(0, static_cast<uint32_t>(i));
        apply(internal[i].get(), GetParamDescriptor(id), id);
    }
    for (size_t i = 0; i < slotData.GetVstParameterCount(); ++i)
    {
        const ParamId id = MakeVstParamId(0, static_cast<uint32_t>(i));
        apply(slotData.GetVstParameter(i), GetParamDescriptor(id), id);
    }

    // The engine takes every value at once, between two blocks.
    if (mPlugInsManager != nullptr)
    {
        mPlugInsManager->LockSlotFromUI(true, 0);
        PluginSlot& place = mPlugInsManager->GetPlugInSlot(0);
        if (place.HasEngine())
        {
            mPlugInsManager->BindVst3AndEngineParameters(place, false, 0,
                                                         slotData.mSlot->mInstrumentId);
            mPlugInsManager->PushSlotParameterValues(0, slotData.mSlot->mInstrumentId,
                                                     *place.handler, place.processorId, false, {});
        }
        if (mProcessDataManager != nullptr)
        {
            mProcessDataManager->SetUpSlot(0);
        }
        mPlugInsManager->LockSlotFromUI(false, 0);
    }
    if (componentHandler && mInitialized.load())
    {
        componentHandler->restartComponent(Steinberg::Vst::kParamValuesChanged);
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
