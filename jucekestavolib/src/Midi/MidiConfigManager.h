#pragma once

#include "Midi/MidiAssignmentConfig.h"
#include "Midi/MidiAssignmentSnapshot.h"
#include "Midi/MidiConfigXml.h"
#include "Midi/MidiControllerModels.h"
#include "Midi/MidiTakeoverMemory.h"
#include "UserFileGuard.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** A control change that moves a parameter. */
struct MidiControllerChannel
{
    int32_t cc = -1;
    int32_t channel = -1;

    bool operator==(const MidiControllerChannel&) const = default;
};

/**
 * Owns every MIDI configuration of one plug-in instance, in two sets ("fallbackSet" arguments):
 * - the main set (false): the factory configurations shipped with the instrument and the user's
 *   own; the current one drives MIDI learn and incoming controllers;
 * - the fallback set (true): one configuration per hardware controller model, read from the
 *   hardware-controller description file; the current one describes the connected keyboard.
 * Each set has a working copy of its current configuration that edits go to.
 *
 * Files: the factory configurations "plugin.prefmidi.xml" in the resources folder; the user's
 * "plugin.prefmidi.xml" and "controllers.prefmidi.xml" (edits of the fallback set) in the "tmp"
 * folder of the per-user data folder, never in the installed resources. A user file that cannot
 * be read is kept as "<name>.bad" before anything is written over it.
 *
 * Incoming controllers reach parameters on two roads: the edit controller's (message thread,
 * GetAssignment and takeover memory 0) and the processor host's (audio thread,
 * GetAudioAssignment and memory 1). The audio road reads an immutable MidiAssignmentSnapshot that
 * every operation changing the current configurations republishes; code that edits
 * GetCurrentConfig() directly calls PublishAudioSnapshot() afterwards.
 *
 * The plug-in controller derives from this class (through IMidiAssignmentManager) and overrides
 * some of its virtual operations.
 * @thread message unless marked otherwise
 */
class MidiConfigManager
{
public:
    using ConfigList = std::vector<MidiAssignmentConfig>;

    /** Notifications to the editor's views; every one defaults to nothing. */
    class IListener
    {
    public:
        virtual ~IListener() = default;

        virtual void OnMidiConfigChanged() {}

        virtual void OnSelectedParameterChanged(int32_t /*paramId*/, bool /*fallbackSet*/) {}

        virtual void OnMidiAssignmentChanged(int32_t /*paramId*/, int32_t /*cc*/,
                                             int32_t /*channel*/, float /*min*/, float /*max*/,
                                             bool /*fallbackSet*/)
        {
        }

        virtual void OnMidiMinMaxChanged(int32_t /*cc*/, int32_t /*channel*/, float /*min*/,
                                         float /*max*/, bool /*fallbackSet*/)
        {
        }

        virtual void OnMidiRelativeChanged(int32_t /*cc*/, bool /*fallbackSet*/) {}

        /** Sent by nothing in this library; kept for views that implement it. */
        virtual void OnMidiConfigListChanged() {}

        virtual void OnFallbackMidiConfigChanged() {}
    };

    static constexpr const char* kMainConfigFileName = "plugin.prefmidi.xml";
    static constexpr const char* kUserFallbackConfigFileName = "controllers.prefmidi.xml";
    static constexpr const char* kInstrumentControllerFileName = "Veltrane V2.xml";
    static constexpr const char* kEmptyConfigName = "Empty";
    static constexpr int32_t kMaxNameSuffix = 99;

    MidiConfigManager();
    virtual ~MidiConfigManager();

    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    /** Removes a main configuration; deleting the current one selects "Empty". */
    virtual void DeleteMidiConfig(const MidiConfigKey& key);
    /** Clears `config`'s modified flag, then stores a copy (replacing the entry of that key). */
    virtual void AddOrReplaceConfigInList(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                          ConfigList& list);
    virtual void AddOrReplaceConfig(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                    bool fallbackSet);
    /** Refreshes the editable slots of the stored entry of that key from `config`. */
    virtual void MergeEditableValuesInList(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                           ConfigList& list);
    virtual void MergeEditableValues(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                     bool fallbackSet);
    virtual bool HasConfigInList(const MidiConfigKey& key, const ConfigList& list) const;
    virtual bool HasConfig(const MidiConfigKey& key) const;
    /** The stored configuration, or an empty one. */
    virtual const MidiAssignmentConfig& GetConfigInList(const MidiConfigKey& key,
                                                        const ConfigList& list) const;
    virtual const MidiAssignmentConfig& GetConfig(const MidiConfigKey& key) const;
    /** Names of the main configurations with that factory flag, in list order. */
    virtual std::vector<std::string> GetConfigNames(bool factory) const;
    virtual int32_t GetConfigCount() const;
    /** The set's working copy. */
    virtual MidiAssignmentConfig& GetCurrentConfig(bool fallbackSet);
    virtual const std::string& GetCurrentMidiConfigName() const;
    /**
     * Selects a main configuration. A name in no list keeps the requested name while the working
     * copy becomes the first main configuration.
     */
    virtual void SetCurrentMidiConfigName(const MidiConfigKey& key);
    virtual bool SaveMIDIConfigs(const std::string& path, bool fallbackSet);
    /** Saves both user files; true when both were written. */
    virtual bool SaveAllMIDIConfigs();
    virtual bool AddMidiConfigAndSave(MidiAssignmentConfig& config, bool factory);
    /** Gives whether a main configuration of that key existed before. */
    virtual bool AddMidiConfigToFileAndSave(MidiAssignmentConfig& config, const std::string& path,
                                            bool fallbackSet);
    virtual bool LoadAllMIDIConfigs(bool withFactory);
    /**
     * The one loader. A factory load is neither fromController nor mergeOnly; a user load is
     * mergeOnly; fromController reads the fallback set (mergeOnly: the user's edits of it).
     */
    virtual bool LoadMIDIConfigs(const std::string& path, bool fromController,
                                 const ParamNameResolver& resolver, bool mergeOnly);
    virtual bool LoadMIDIConfigs(const std::string& path, bool factory);
    /** The current main configuration as an XML text for the plug-in state. */
    virtual std::string GetStateString() const;
    /**
     * Restores the current configuration from a state text: the stored configuration when one is
     * identical, else a modified user working copy. False (logged) for a text without a
     * configuration or that does not parse.
     */
    virtual bool SetStateString(const std::string& text);
    virtual bool ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name);
    /** Adds the file's configurations as user ones under free names; nothing is selected. */
    virtual bool ImportMIDIConfigFromFile(const std::string& path, std::string& outName);
    virtual void SetCurrentFallbackMidiConfigName(const std::string& name);
    virtual std::string GetCurrentFallbackMidiConfigName() const;
    virtual bool LoadFallbackMIDIConfigs(const std::string& path, const ParamNameResolver& resolver,
                                         bool mergeOnly);
    virtual bool HasFallbackConfig(const std::string& name) const;
    virtual void SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool fallbackSet);
    virtual void SetMIDICCMinMax(float min, float max, int32_t cc, int32_t channel,
                                 bool fallbackSet);
    virtual bool SetMIDICCEditable(bool value, int32_t cc, int32_t channel, bool fallbackSet);
    virtual void SetRPNEditable(bool value, int32_t number, int32_t channel, bool isNrpn,
                                bool fallbackSet);
    virtual void SetMIDICCNonExclusive(bool value, int32_t cc, int32_t channel, bool fallbackSet);
    virtual void SetRPNNonExclusive(bool value, int32_t number, int32_t channel, bool isNrpn,
                                    bool fallbackSet);
    /**
     * MIDI learn on the set's current configuration: binds (cc, channel) to the parameter, taking
     * it from whatever it moved. cc -1 takes the parameter's controllers away. notifyHost is for
     * the plug-in controller's override.
     */
    virtual bool SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool fallbackSet,
                                   bool notifyHost);
    virtual void NotifyMidiConfigChanged();
    virtual void NotifyMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel,
                                             float min, float max, bool fallbackSet);
    /** Index of the first entry with the key's name and factory flag, or -1. */
    virtual int32_t FindConfigIndex(const MidiConfigKey& key, const ConfigList& list) const;

    /** Listeners are not owned; each is called once per notification. */
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    /** The configuration remembered for that controller model, else its factory layout. */
    void SelectConfigForController(const std::string& controllerName);
    /** Marks the working copy edited; an edited factory configuration becomes a user one. */
    void MakeCurrentConfigEditable(bool fallbackSet);
    /** Stores an edited working copy back in its list. */
    void CommitCurrentConfig(bool fallbackSet);

    /** The control changes that move a parameter in the set's current configuration. */
    std::vector<MidiControllerChannel> GetControllersForParameter(int32_t paramId, bool fallbackSet,
                                                                  bool onlyNonExclusive) const;
    /** What a controller does now under the current configurations. */
    MidiAssignmentInfo GetAssignment(int32_t cc, int32_t channel, bool allowFallback) const;

    /**
     * The takeover decision for one control (MidiTakeover::Apply) with the given memory:
     * kEditControllerMemory on the message thread, kAudioMemory on the audio thread only.
     * An out-of-range control changes nothing and gives false.
     */
    bool ApplyMidiTakeover(int32_t memory, int32_t cc, int32_t channel, int32_t mode, float target,
                           float& value) noexcept;

    /**
     * The rule for an incoming controller value x (0 to 1) of an assignment found with
     * GetAssignment (memory 0) or GetAudioAssignment (memory 1) that has a parameter; `value`
     * holds the parameter's current value on entry. True and the new value when the parameter is
     * to be set. The caller skips controllers while MIDI learn is active.
     * @thread message for memory 0, audio for memory 1
     */
    bool ApplyIncomingControllerValue(int32_t memory, int32_t cc, int32_t channel,
                                      const MidiAssignmentInfo& info, float x,
                                      float& value) noexcept;

    /** GetAssignment(cc, channel, true) from the latest published snapshot. @thread audio */
    MidiAssignmentInfo GetAudioAssignment(int32_t cc, int32_t channel) noexcept;

    /** Both memories of that control start again. */
    void ResetTakeoverState(int32_t cc, int32_t channel);

    /** Both memories of every control start again. */
    void ResetAllTakeoverStates() { mTakeoverStates.ResetAll(); }

    /** A copy of one takeover memory entry (tests, diagnostics); memory 1 only off the audio road.
     */
    TakeoverState GetTakeoverState(int32_t memory, int32_t cc, int32_t channel);

    /**
     * cc + 130 x channel; logs an assertion failure ("internal") and gives -1 for a controller or
     * channel out of range.
     */
    static int32_t ControllerIndex(int32_t cc, int32_t channel);

    /** Resolves the current configurations for the audio thread and hands them over. */
    void PublishAudioSnapshot();

    /** Frees the snapshot the audio thread left (a timer may call it). */
    void CollectAudioSnapshots() { mAudioSnapshots.CollectRetired(); }

    /** When true a main assignment wins over the fallback one. */
    void SetMainConfigFirst(bool value);

    bool IsMainConfigFirst() const { return mMainConfigFirst; }

    /** The mode used for "global" and for main assignments without a mode. */
    void SetGlobalTakeoverMode(int32_t mode);

    int32_t GetGlobalTakeoverMode() const { return mGlobalTakeoverMode; }

    /** The configuration remembered for a controller model (empty: its factory layout). */
    const std::string& GetControllerConfigName(int32_t model) const;
    void SetControllerConfigName(int32_t model, const std::string& name);

    const MidiConfigKey& GetDefaultConfig() const { return mDefaultConfig; }

    /**
     * Where the files are: the factory file in `resourcesFolder`, the user files in
     * `userFolder`/tmp. Unset folders come from Resources (its resources and per-user folders).
     */
    void SetConfigFolders(const std::string& resourcesFolder, const std::string& userFolder);
    /** The instrument's own fallback configurations, read with the controller file when present. */
    void SetInstrumentControllerFile(const std::string& path);
    /** Empty when the folder is unknown (no data root): nothing is then read or written. */
    std::string GetFactoryMainConfigPath() const;
    std::string GetUserMainConfigPath() const;
    std::string GetUserFallbackConfigPath() const;
    std::string GetInstrumentControllerFile() const;

    const ConfigList& GetConfigs() const { return mConfigs; }

    const ConfigList& GetFallbackConfigs() const { return mFallbackConfigs; }

protected:
    ConfigList& ListFor(bool fallbackSet) { return fallbackSet ? mFallbackConfigs : mConfigs; }

    /** Calls `call` on every registered listener that is still registered when its turn comes. */
    template <typename Call> void ForEachListener(Call&& call)
    {
        const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
        for (IListener* listener : listeners)
        {
            if (mListeners.count(listener) != 0)
            {
                call(*listener);
            }
        }
    }

    MidiAssignmentConfig mEmptyConfig;
    std::string mCurrentConfigName;
    ConfigList mConfigs;
    MidiAssignmentConfig mCurrentConfig;
    MidiAssignmentConfig mCurrentFallbackConfig;
    std::string mCurrentFallbackConfigName;
    ConfigList mFallbackConfigs;
    bool mMainConfigFirst = false;
    std::array<std::string, MidiControllerModels::kNbModels> mControllerConfigNames;
    MidiConfigKey mDefaultConfig;
    int32_t mGlobalTakeoverMode = kTakeoverNone;
    MidiTakeoverMemory mTakeoverStates;
    std::unordered_set<IListener*> mListeners;

private:
    /** A name not yet used by a user configuration: name, name_1_1... as an import does. */
    std::string MakeImportName(std::string name) const;
    void ReadIncludedConfigs(const std::string& path, const XmlNode* root,
                             const ParamNameResolver& resolver, ConfigList& read) const;
    /** The instrument's own fallback configurations; a damaged file contributes nothing. */
    void ReadInstrumentControllerConfigs(const ParamNameResolver& resolver, ConfigList& read) const;
    bool WriteSetDocument(const std::string& path, bool fallbackSet);

    MidiSnapshotExchange mAudioSnapshots;
    UserFileGuard mFileGuard;
    std::string mResourcesFolder;
    std::string mUserFolder;
    std::string mInstrumentControllerFile;
    bool mInstrumentControllerFileSet = false;
};
} // namespace Kestavo::JuceKestavoLib
