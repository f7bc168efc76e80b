/*
 * Holds the main and the fallback configurations in two lists and, for each list, a working copy
 * of the one in use. Selecting copies from the list into the working copy, edits change the
 * working copy, and CommitCurrentConfig copies it back. An edit of range or relative mode runs in
 * a fixed order: change the working copy, mark it through MakeCurrentConfigEditable, publish a
 * snapshot for the audio thread, then tell the listeners. The last part works out where the
 * configuration files are, from folders that were set or else from Resources.
 */
#include "Midi/MidiConfigManager.h"

#include "Midi/MidiLog.h"
#include "Resources.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Turns "/data//" into "/data" but keeps a lone "/"; the size test also keeps back() from being
// called on an empty string.
std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
    {
        folder.pop_back();
    }
    return folder;
}
} // namespace

MidiConfigManager::MidiConfigManager()
{
    PublishAudioSnapshot();
}

MidiConfigManager::~MidiConfigManager() = default;

// Name and factory flag must both match, as a user configuration may have the same name as a
// factory one. The first match wins.
int32_t MidiConfigManager::FindConfigIndex(const MidiConfigKey& key, const ConfigList& list) const
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].GetName() == key.name && list[i].mFactory == key.factory)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool MidiConfigManager::HasConfigInList(const MidiConfigKey& key, const ConfigList& list) const
{
    return FindConfigIndex(key, list) >= 0;
}

bool MidiConfigManager::HasConfig(const MidiConfigKey& key) const
{
    return HasConfigInList(key, mConfigs);
}

// A missing key gives mEmptyConfig, so a caller that has to tell the two cases apart asks
// HasConfigInList. The reference leads into the list and may dangle once a configuration is added
// or erased.
const MidiAssignmentConfig& MidiConfigManager::GetConfigInList(const MidiConfigKey& key,
                                                               const ConfigList& list) const
{
    const int32_t index = FindConfigIndex(key, list);
    return index >= 0 ? list[static_cast<size_t>(index)] : mEmptyConfig;
}

const MidiAssignmentConfig& MidiConfigManager::GetConfig(const MidiConfigKey& key) const
{
    return GetConfigInList(key, mConfigs);
}

// Reads the main list alone and keeps its order; fallback configurations are not among the names.
std::vector<std::string> MidiConfigManager::GetConfigNames(bool factory) const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mConfigs)
    {
        if (config.mFactory == factory)
        {
            names.push_back(config.GetName());
        }
    }
    return names;
}

int32_t MidiConfigManager::GetConfigCount() const
{
    return static_cast<int32_t>(mConfigs.size());
}

// Gives the working copy itself, not the list entry: a change made through it reaches the list
// when CommitCurrentConfig runs with mModified set.
MidiAssignmentConfig& MidiConfigManager::GetCurrentConfig(bool fallbackSet)
{
    return fallbackSet ? mCurrentFallbackConfig : mCurrentConfig;
}

const std::string& MidiConfigManager::GetCurrentMidiConfigName() const
{
    return mCurrentConfigName;
}

std::string MidiConfigManager::GetCurrentFallbackMidiConfigName() const
{
    return mCurrentFallbackConfigName;
}

bool MidiConfigManager::HasFallbackConfig(const std::string& name) const
{
    return HasConfigInList({name, true}, mFallbackConfigs);
}

// The key picks the element to replace, but the stored configuration is found later by its own
// name and factory flag, so the two must agree. With key "A" and a configuration named "B", each
// call would add another "B" as long as there is no "A".
void MidiConfigManager::AddOrReplaceConfigInList(const MidiConfigKey& key,
                                                 MidiAssignmentConfig& config, ConfigList& list)
{
    // Cleared before the copy, so the caller's object and the stored one both count as unmodified;
    // this is why config is not const.
    config.mModified = false;
    const int32_t index = FindConfigIndex(key, list);
    if (index >= 0)
    {
        list[static_cast<size_t>(index)] = config;
    }
    else
    {
        list.push_back(config);
    }
}

void MidiConfigManager::AddOrReplaceConfig(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                           bool fallbackSet)
{
    AddOrReplaceConfigInList(key, config, ListFor(fallbackSet));
}

// Changes the list entry, not the working copy: if that configuration is in use, it has to be
// selected again to show the merged values. For a missing key even mModified is left alone.
void MidiConfigManager::MergeEditableValuesInList(const MidiConfigKey& key,
                                                  MidiAssignmentConfig& config, ConfigList& list)
{
    const int32_t index = FindConfigIndex(key, list);
    if (index < 0)
    {
        return;
    }
    config.mModified = false;
    list[static_cast<size_t>(index)].MergeEditableValuesFrom(config);
}

void MidiConfigManager::MergeEditableValues(const MidiConfigKey& key, MidiAssignmentConfig& config,
                                            bool fallbackSet)
{
    MergeEditableValuesInList(key, config, ListFor(fallbackSet));
}

// Overwrites the working copy without storing it, so CommitCurrentConfig has to run first if its
// edits are to be kept. Listeners are not told here; SelectConfigForController does that after its
// call.
void MidiConfigManager::SetCurrentMidiConfigName(const MidiConfigKey& key)
{
    // Has to be compared before the name is overwritten. Selecting the same name again reloads the
    // configuration but keeps the takeover states.
    if (key.name != mCurrentConfigName)
    {
        mTakeoverStates.ResetAll();
    }
    mCurrentConfigName = key.name;
    CLog::Log(kMidiCategory, LogLevel::Notice, "SetCurrentMidiConfigName ", key.name);
    const int32_t index = FindConfigIndex(key, mConfigs);
    // For a missing configuration the first in the list is taken, and with an empty list the
    // working copy stays; the name asked for is stored in both cases.
    if (index >= 0)
    {
        mCurrentConfig = mConfigs[static_cast<size_t>(index)];
    }
    else if (!mConfigs.empty())
    {
        mCurrentConfig = mConfigs.front();
    }
    PublishAudioSnapshot();
}

// Unlike the main selection, this one saves the working copy to the list before leaving it, so
// fallback edits survive a change of name. Selecting the current name again saves nothing and
// reloads the working copy from the list.
void MidiConfigManager::SetCurrentFallbackMidiConfigName(const std::string& name)
{
    // Kept in a variable because the name is overwritten before the listeners are told.
    const bool changed = name != mCurrentFallbackConfigName;
    if (changed)
    {
        mTakeoverStates.ResetAll();
        const int32_t previous =
            FindConfigIndex({mCurrentFallbackConfigName, true}, mFallbackConfigs);
        if (previous >= 0)
        {
            mFallbackConfigs[static_cast<size_t>(previous)] = mCurrentFallbackConfig;
        }
    }
    CLog::Log(kMidiCategory, LogLevel::Notice, "SetCurrentFallbackMidiConfigName ", name);
    const int32_t index = FindConfigIndex({name, true}, mFallbackConfigs);
    // An unknown name means no fallback: the name becomes empty and the empty configuration is
    // used, not the first of the list as for the main one.
    if (index < 0)
    {
        mCurrentFallbackConfigName.clear();
        mCurrentFallbackConfig = mEmptyConfig;
    }
    else
    {
        mCurrentFallbackConfigName = name;
        mCurrentFallbackConfig = mFallbackConfigs[static_cast<size_t>(index)];
    }
    PublishAudioSnapshot();
    // Comes last, so listeners find the new name and configuration already in place.
    if (changed)
    {
        ForEachListener([](IListener& listener) { listener.OnFallbackMidiConfigChanged(); });
    }
}

void MidiConfigManager::CommitCurrentConfig(bool fallbackSet)
{
    MidiAssignmentConfig& current = GetCurrentConfig(fallbackSet);
    if (!current.mModified)
    {
        return;
    }
    // The factory flag comes from the working copy, so a factory configuration that
    // MakeCurrentConfigEditable turned into a user one does not replace the factory entry; its
    // first commit adds it to the list.
    const MidiConfigKey key{fallbackSet ? mCurrentFallbackConfigName : mCurrentConfigName,
                            current.mFactory};
    // Cleared before the copy, or the entry in the list would count as modified too.
    current.mModified = false;
    ConfigList& list = ListFor(fallbackSet);
    const int32_t index = FindConfigIndex(key, list);
    if (index >= 0)
    {
        list[static_cast<size_t>(index)] = current;
    }
    else
    {
        list.push_back(current);
        KESTAVO_MIDI_LOG(kMidiCategory, LogLevel::Warning,
                         "Cannot find current midi config in list. A new one will be created.");
    }
}

// A fallback configuration is edited under its own name, but a main factory configuration becomes
// a user one at its first edit. With factory "Keys" in use, the user one is named "Keys" if no
// user configuration has that name, else "Keys_1", or "Keys_2" if that is taken too. Later edits
// find mFactory false and just set the flag.
void MidiConfigManager::MakeCurrentConfigEditable(bool fallbackSet)
{
    if (fallbackSet)
    {
        mCurrentFallbackConfig.mModified = true;
        return;
    }
    if (!mCurrentConfig.mModified && mCurrentConfig.mFactory)
    {
        std::string candidate = mCurrentConfigName;
        if (HasConfig({candidate, false}))
        {
            for (int32_t n = 1; n <= kMaxNameSuffix; ++n)
            {
                candidate = mCurrentConfigName + "_" + std::to_string(n);
                if (!HasConfig({candidate, false}))
                {
                    break;
                }
            }
        }
        mCurrentConfig.SetName(candidate);
        // Read back because SetName may cut the name; CommitCurrentConfig searches the list under
        // mCurrentConfigName, so the two must be the same.
        mCurrentConfigName = mCurrentConfig.GetName();
        mCurrentConfig.mFactory = false;
    }
    mCurrentConfig.mModified = true;
}

void MidiConfigManager::SelectConfigForController(const std::string& controllerName)
{
    const int32_t model = MidiControllerModels::GetControllerModelIndex(controllerName);
    const int32_t layout = MidiControllerModels::GetControllerLayoutIndex(controllerName);
    // An empty name means that nothing is remembered for this model; the factory configuration
    // named after the layout is used then.
    const std::string& remembered = mControllerConfigNames[static_cast<size_t>(model)];
    if (!remembered.empty())
    {
        SetCurrentMidiConfigName({remembered, false});
    }
    else
    {
        const std::string_view layoutName =
            MidiControllerModels::GetLayoutNames()[static_cast<size_t>(layout)];
        SetCurrentMidiConfigName({std::string(layoutName), true});
    }
    NotifyMidiConfigChanged();
}

void MidiConfigManager::DeleteMidiConfig(const MidiConfigKey& key)
{
    const int32_t index = FindConfigIndex(key, mConfigs);
    if (index >= 0)
    {
        mConfigs.erase(mConfigs.begin() + index);
        // The erased configuration is still in the working copy, so another one has to be selected
        // when its name was the current one.
        if (key.name == mCurrentConfigName)
        {
            SetCurrentMidiConfigName({kEmptyConfigName, true});
        }
    }
    // Remembered names stand for user configurations, as SelectConfigForController looks them up
    // with factory false, so deleting a factory one leaves them alone. This part runs even when
    // the key was not in the list.
    if (!key.factory)
    {
        for (std::string& name : mControllerConfigNames)
        {
            if (name == key.name)
            {
                name.clear();
                break;
            }
        }
    }
}

// MakeCurrentConfigEditable changes just the name and flags, so the edit made before it is kept.
// It runs even when the slot does not exist, and the configuration then counts as modified all the
// same.
void MidiConfigManager::SetMIDICCRelative(bool relative, int32_t cc, int32_t channel,
                                          bool fallbackSet)
{
    GetCurrentConfig(fallbackSet).SetCCRelative(cc, channel, relative ? 1 : 0);
    MakeCurrentConfigEditable(fallbackSet);
    PublishAudioSnapshot();
    ForEachListener([&](IListener& listener) { listener.OnMidiRelativeChanged(cc, fallbackSet); });
}

void MidiConfigManager::SetMIDICCMinMax(float min, float max, int32_t cc, int32_t channel,
                                        bool fallbackSet)
{
    GetCurrentConfig(fallbackSet).SetCCMinMax(cc, channel, min, max);
    MakeCurrentConfigEditable(fallbackSet);
    PublishAudioSnapshot();
    // Listeners get min and max as they were passed, not as stored: 0.5 is stored as step 64,
    // which reads back as about 0.504.
    ForEachListener([&](IListener& listener)
                    { listener.OnMidiMinMaxChanged(cc, channel, min, max, fallbackSet); });
}

// The flag is not part of MidiAssignmentInfo, so no snapshot is published. mModified is not set
// either, so this call by itself gives CommitCurrentConfig nothing to store.
bool MidiConfigManager::SetMIDICCEditable(bool value, int32_t cc, int32_t channel, bool fallbackSet)
{
    return GetCurrentConfig(fallbackSet).SetCCEditable(cc, channel, value);
}

void MidiConfigManager::SetRPNEditable(bool value, int32_t number, int32_t channel, bool isNrpn,
                                       bool fallbackSet)
{
    GetCurrentConfig(fallbackSet).SetRPNEditable(number, channel, value, isNrpn);
}

// Affects how later assignments share a parameter; controllers assigned already are neither
// released nor restored.
void MidiConfigManager::SetMIDICCNonExclusive(bool value, int32_t cc, int32_t channel,
                                              bool fallbackSet)
{
    GetCurrentConfig(fallbackSet).SetCCNonExclusive(cc, channel, value);
}

void MidiConfigManager::SetRPNNonExclusive(bool value, int32_t number, int32_t channel, bool isNrpn,
                                           bool fallbackSet)
{
    GetCurrentConfig(fallbackSet).SetRPNNonExclusive(number, channel, value, isNrpn);
}

void MidiConfigManager::NotifyMidiConfigChanged()
{
    ForEachListener([](IListener& listener) { listener.OnMidiConfigChanged(); });
}

void MidiConfigManager::NotifyMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel,
                                                    float min, float max, bool fallbackSet)
{
    ForEachListener(
        [&](IListener& listener)
        { listener.OnMidiAssignmentChanged(paramId, cc, channel, min, max, fallbackSet); });
}

// The raw pointer is kept, so a listener has to be removed before it is destroyed.
void MidiConfigManager::AddListener(IListener* listener)
{
    if (listener != nullptr)
    {
        mListeners.insert(listener);
    }
}

void MidiConfigManager::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

// The audio thread reads answers resolved beforehand, so a new setting reaches it through a new
// snapshot.
void MidiConfigManager::SetMainConfigFirst(bool value)
{
    mMainConfigFirst = value;
    PublishAudioSnapshot();
}

void MidiConfigManager::SetGlobalTakeoverMode(int32_t mode)
{
    mGlobalTakeoverMode = mode;
    PublishAudioSnapshot();
}

// A model out of range throws, while an empty result is a valid answer and means that nothing is
// remembered.
const std::string& MidiConfigManager::GetControllerConfigName(int32_t model) const
{
    if (model < 0 || model >= static_cast<int32_t>(mControllerConfigNames.size()))
    {
        throw std::out_of_range("controller model " + std::to_string(model));
    }
    return mControllerConfigNames[static_cast<size_t>(model)];
}

void MidiConfigManager::SetControllerConfigName(int32_t model, const std::string& name)
{
    if (model < 0 || model >= static_cast<int32_t>(mControllerConfigNames.size()))
    {
        throw std::out_of_range("controller model " + std::to_string(model));
    }
    mControllerConfigNames[static_cast<size_t>(model)] = name;
}

// An empty folder is accepted: the path getters then ask Resources each time they are called.
void MidiConfigManager::SetConfigFolders(const std::string& resourcesFolder,
                                         const std::string& userFolder)
{
    mResourcesFolder = WithoutTrailingSeparator(resourcesFolder);
    mUserFolder = WithoutTrailingSeparator(userFolder);
}

void MidiConfigManager::SetInstrumentControllerFile(const std::string& path)
{
    mInstrumentControllerFile = path;
    // Set for an empty path too, so GetInstrumentControllerFile gives that back and does not turn
    // to the shared folder.
    mInstrumentControllerFileSet = true;
}

std::string MidiConfigManager::GetFactoryMainConfigPath() const
{
    std::string folder = mResourcesFolder;
    if (folder.empty())
    {
        folder = WithoutTrailingSeparator(Resources::GetInstance().GetResourcesFolder());
    }
    // Without a folder from either place the result is empty, not a path that starts at the root.
    return folder.empty() ? std::string() : folder + "/" + kMainConfigFileName;
}

std::string MidiConfigManager::GetUserMainConfigPath() const
{
    std::string folder = mUserFolder;
    if (folder.empty())
    {
        folder = WithoutTrailingSeparator(Resources::GetInstance().GetUserDataFolder());
    }
    // Builds the path alone; the tmp folder is not created here.
    return folder.empty() ? std::string() : folder + "/tmp/" + kMainConfigFileName;
}

std::string MidiConfigManager::GetUserFallbackConfigPath() const
{
    std::string folder = mUserFolder;
    if (folder.empty())
    {
        folder = WithoutTrailingSeparator(Resources::GetInstance().GetUserDataFolder());
    }
    return folder.empty() ? std::string() : folder + "/tmp/" + kUserFallbackConfigFileName;
}

std::string MidiConfigManager::GetInstrumentControllerFile() const
{
    if (mInstrumentControllerFileSet)
    {
        return mInstrumentControllerFile;
    }
    try
    {
        // Joined without a separator, so the shared folder has to end with one, unlike the trimmed
        // folders above.
        return Resources::GetInstance().GetSharedFolder() + "controllers/" +
               kInstrumentControllerFileName;
    }
    catch (const std::exception&)
    {
        return {}; // no shared folder: there is no such file to read
    }
}
} // namespace Kestavo::JuceKestavoLib
