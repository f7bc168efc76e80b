/*
 * Moves MIDI configurations between XML text and the manager's two lists: loading, saving, import,
 * export and the plug-in state. A load parses the file and its companions into local lists, then
 * puts the entries into the main or fallback set, applies the default choices and finally
 * publishes the audio snapshot. Saving goes the other way and rebuilds the whole document from the
 * lists, so an edit held just in a working copy has to be committed first. Loads and saves share
 * mFileGuard: a failed read marks the path, and the next write to it consults that mark. Factory
 * configurations are loaded before the user's, whose default may name one of them.
 */
#include "Midi/MidiConfigManager.h"
#include "Midi/MidiLog.h"
#include "Midi/MidiXmlNodes.h"
#include "PathTools.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMidiFilesCategory = "midi";
constexpr const char* kExceptionCategory = "description";

void LogOpenError(const std::string& path)
{
    KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                     " Error on opening XML file : filename_plug_prefmidi = ", path);
}

// The reason is appended when `error` has a non-empty what(); otherwise the text and path stand
// alone, without a dangling " : ".
void LogException(const char* text, const std::string& path, const std::exception* error)
{
    if (error != nullptr && error->what() != nullptr && *error->what() != '\0')
    {
        KESTAVO_MIDI_LOG(kExceptionCategory, LogLevel::Error, text, path, " : ", error->what());
    }
    else
    {
        KESTAVO_MIDI_LOG(kExceptionCategory, LogLevel::Error, text, path);
    }
}

// Exact, case-sensitive match, so the loader renames "Default" before it asks.
bool IsLayoutName(std::string_view name)
{
    for (const std::string_view layout : MidiControllerModels::GetLayoutNames())
    {
        if (layout == name)
        {
            return true;
        }
    }
    return false;
}

/** The "defaultmidiconfig" and "defaultconfigcontrollers" choices of a file, read before use. */
struct FileDefaults
{
    bool hasDefault = false;
    MidiConfigKey defaultConfig;
    // Pairs of controller model name and configuration name, in file order. They own their strings
    // because the loader uses them after its XML document has gone out of scope.
    std::vector<std::pair<std::string, std::string>> controllerConfigs;
};

// Only collects; no member is touched, so the loader can call it while a failure may still abandon
// the load. `root` must not be null. Without a "defaultmidiconfig" node hasDefault stays false and
// the current selection is left alone.
FileDefaults ReadFileDefaults(const XmlNode* root)
{
    FileDefaults defaults;
    if (const XmlNode* node = FindChildElement(root, "defaultmidiconfig"))
    {
        defaults.hasDefault = true;
        if (const XmlAttribute* name = FindAttribute(node, "name"))
        {
            defaults.defaultConfig.name = std::string(ValueOf(name));
        }
        if (const XmlAttribute* factory = FindAttribute(node, "factory"))
        {
            defaults.defaultConfig.factory = GetAttributeAsBool(factory, "defaultmidiconfig");
        }
    }
    // Repeated nodes are all kept. The loader applies them in this order, so for a model listed
    // twice the later configuration wins.
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (IsElement(node, "defaultconfigcontrollers"))
        {
            std::string model = GetRequiredAttribute(node, "midicontrollername");
            std::string config = GetRequiredAttribute(node, "config");
            defaults.controllerConfigs.emplace_back(std::move(model), std::move(config));
        }
    }
    return defaults;
}
} // namespace

// Appends the configurations of the files named by "include" nodes to `read`, after those of the
// including file. It does not call itself for the included files. One that cannot be opened or
// parsed is logged and skipped, and the remaining includes are still read.
void MidiConfigManager::ReadIncludedConfigs(const std::string& path, const XmlNode* root,
                                            const ParamNameResolver& resolver,
                                            ConfigList& read) const
{
    const std::string folder = GetFolderOfPath(path);
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (!IsElement(node, "include"))
        {
            continue;
        }
        // The name is relative to the folder of the including file, not to the working directory.
        // This line is outside the inner try, so an exception raised here reaches the loader and
        // fails the whole load.
        const std::string includedPath = folder + "/" + GetRequiredAttribute(node, "controllers");
        try
        {
            XmlDoc document;
            std::string buffer;
            const XmlNode* includedRoot = OpenXmlRootNode(includedPath, document, buffer);
            if (includedRoot == nullptr)
            {
                LogOpenError(includedPath);
                continue;
            }
            // Parsed into a list of its own first: if the parser throws halfway, none of this
            // file's entries reach `read`.
            ConfigList included;
            GetMidiConfigsFromXmlDocument(included, includedRoot, resolver);
            for (MidiAssignmentConfig& config : included)
            {
                read.push_back(std::move(config));
            }
        }
        catch (const std::exception& error)
        {
            LogException("[XML] Error on parse midi config file ", includedPath, &error);
        }
    }
}

void MidiConfigManager::ReadInstrumentControllerConfigs(const ParamNameResolver& resolver,
                                                        ConfigList& read) const
{
    const std::string path = GetInstrumentControllerFile();
    // The instrument's file is optional, so its absence is not logged.
    if (path.empty() || !PathExists(path))
    {
        return;
    }
    try
    {
        XmlDoc document;
        std::string buffer;
        const XmlNode* root = OpenXmlRootNode(path, document, buffer);
        if (root == nullptr)
        {
            LogOpenError(path);
            return;
        }
        ConfigList instrumentConfigs;
        GetMidiConfigsFromXmlDocument(instrumentConfigs, root, resolver);
        for (MidiAssignmentConfig& config : instrumentConfigs)
        {
            read.push_back(std::move(config));
        }
    }
    catch (const std::exception& error)
    {
        LogException("[XML] Error on parse midi config file ", path, &error);
    }
}

// Works in three stages: parse into locals, move the entries into the lists, then apply the
// defaults, which can select only what the lists already hold. The flags (fromController,
// mergeOnly) give four loads: (false, false) factory, (false, true) user, (true, false) controller
// descriptions, (true, true) the user's edits of those.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool fromController,
                                        const ParamNameResolver& resolver, bool mergeOnly)
{
    const bool factoryLoad = !fromController && !mergeOnly;
    ConfigList read;
    FileDefaults defaults;
    // Everything is read and checked before the lists change, so a damaged file changes nothing.
    try
    {
        XmlDoc document;
        std::string buffer;
        const XmlNode* root = path.empty() ? nullptr : OpenXmlRootNode(path, document, buffer);
        if (root == nullptr)
        {
            LogOpenError(path);
            // Remembered for WriteSetDocument, whose PrepareWrite call then keeps the unreadable
            // file before a save replaces it.
            mFileGuard.MarkDamaged(path);
            return false;
        }
        GetMidiConfigsFromXmlDocument(read, root, resolver);
        ReadIncludedConfigs(path, root, resolver, read);
        if (fromController)
        {
            ReadInstrumentControllerConfigs(resolver, read);
        }
        // The user's fallback file carries no default choices, as WriteSetDocument writes them for
        // the main set only.
        if (!(fromController && mergeOnly))
        {
            defaults = ReadFileDefaults(root);
        }
    }
    catch (const std::exception& error)
    {
        LogException("[XML] Error on parse midi config file ", path, &error);
        mFileGuard.MarkDamaged(path);
        return false;
    }
    // This read succeeded, so a mark left by an earlier failure must not make the next save treat
    // the file as damaged.
    mFileGuard.ClearDamaged(path);

    for (MidiAssignmentConfig& config : read)
    {
        if (factoryLoad)
        {
            config.mFactory = true;
            if (config.GetName() == "Default")
            {
                config.SetName("Generic");
            }
            if (!IsLayoutName(config.GetName()))
            {
                KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error, "The factory midi config ",
                                 config.GetName(),
                                 " is not recognized as one of the expected layout");
                return false;
            }
        }
        if (fromController)
        {
            // Fallback entries always carry the factory flag, whatever the file says. The user's
            // edits therefore get the same key as the controller description they belong to, and
            // the merge below can find it.
            config.mFactory = true;
        }
        // Built after the renaming and the flag changes above: a factory entry read as "Default"
        // is stored under {"Generic", true}.
        const MidiConfigKey key{config.GetName(), config.mFactory};
        if (!fromController)
        {
            // "Empty" is reserved for the factory configuration guaranteed below, so a user file
            // cannot bring in its own.
            if (mergeOnly && config.GetName() == kEmptyConfigName)
            {
                continue;
            }
            AddOrReplaceConfig(key, config, false);
        }
        else if (mergeOnly)
        {
            MergeEditableValues(key, config, true);
        }
        else
        {
            AddOrReplaceConfig(key, config, true);
        }
    }

    // DeleteMidiConfig falls back to "Empty", so a factory load has to leave one in the list even
    // when the file has none.
    if (factoryLoad && !HasConfig({kEmptyConfigName, true}))
    {
        MidiAssignmentConfig empty;
        empty.SetName(kEmptyConfigName);
        empty.mFactory = true;
        AddOrReplaceConfig({kEmptyConfigName, true}, empty, false);
    }

    if (!(fromController && mergeOnly))
    {
        // A user file sets and selects the main default, and a controller file selects the
        // fallback configuration. For a factory file neither branch applies, so its default is
        // ignored.
        if (defaults.hasDefault)
        {
            if (!fromController && mergeOnly)
            {
                mDefaultConfig = defaults.defaultConfig;
                SetCurrentMidiConfigName(mDefaultConfig);
            }
            else if (fromController)
            {
                SetCurrentFallbackMidiConfigName(defaults.defaultConfig.name);
            }
        }
        for (const auto& [model, config] : defaults.controllerConfigs)
        {
            const int32_t index = MidiControllerModels::GetControllerModelIndex(model);
            mControllerConfigNames[static_cast<size_t>(index)] = config;
        }
    }
    else
    {
        // The merge changed the stored entries, while the manager works with a copy of the current
        // one. Selecting the same name again brings the merged values into that copy.
        SetCurrentFallbackMidiConfigName(GetCurrentFallbackMidiConfigName());
    }
    // Comes after the selections, because the snapshot is resolved from the current
    // configurations.
    PublishAudioSnapshot();
    return true;
}

// `factory` is the inverse of mergeOnly, hence the negation. No parameter name resolver is
// supplied on this road.
bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool factory)
{
    const bool loaded = LoadMIDIConfigs(path, false, ParamNameResolver(), !factory);
    if (factory && !loaded)
    {
        KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                         "Failed to load factory MIDI Config on file ", path);
    }
    return loaded;
}

bool MidiConfigManager::LoadFallbackMIDIConfigs(const std::string& path,
                                                const ParamNameResolver& resolver, bool mergeOnly)
{
    const bool loaded = LoadMIDIConfigs(path, true, resolver, mergeOnly);
    if (!loaded)
    {
        KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                         "Failed to load controller MIDI Config on file ", path);
    }
    return loaded;
}

// Loads the main set only. A missing file is no failure: both results start as true and change
// only when a load is tried. The factory file goes first so that a user default such as
// {"Generic", true} finds its entry, and a failed factory load does not stop the user's.
bool MidiConfigManager::LoadAllMIDIConfigs(bool withFactory)
{
    bool factoryLoaded = true;
    const std::string factoryPath = GetFactoryMainConfigPath();
    if (withFactory && !factoryPath.empty() && PathExists(factoryPath))
    {
        factoryLoaded = LoadMIDIConfigs(factoryPath, true);
    }
    bool userLoaded = true;
    const std::string userPath = GetUserMainConfigPath();
    if (!userPath.empty() && PathExists(userPath))
    {
        userLoaded = LoadMIDIConfigs(userPath, false);
    }
    return factoryLoaded && userLoaded;
}

// Replaces the whole file with what is in memory; nothing of the old content is merged in.
// Exceptions pass through to SaveMIDIConfigs.
bool MidiConfigManager::WriteSetDocument(const std::string& path, bool fallbackSet)
{
    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    if (root == nullptr)
    {
        KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error, " Error on opening XML document.");
        return false;
    }
    AppendXmlAttribute(document, root, "version", "2");
    if (!fallbackSet)
    {
        XmlNode* defaultNode = AppendXmlChildNode(document, "defaultmidiconfig", root);
        AppendXmlAttribute(document, defaultNode, "deprecated", "1");
        AppendXmlAttribute(document, defaultNode, "name", mDefaultConfig.name);
        AppendXmlAttribute(document, defaultNode, "factory", mDefaultConfig.factory ? "1" : "0");
        const auto& models = MidiControllerModels::GetModelNames();
        // Entry i of mControllerConfigNames belongs to model i of GetModelNames. An empty entry
        // means the factory layout and is left out.
        for (size_t model = 0; model < models.size(); ++model)
        {
            if (mControllerConfigNames[model].empty())
            {
                continue;
            }
            XmlNode* node = AppendXmlChildNode(document, "defaultconfigcontrollers", root);
            AppendXmlAttribute(document, node, "midicontrollername", models[model]);
            AppendXmlAttribute(document, node, "config", mControllerConfigNames[model]);
        }
        for (const MidiAssignmentConfig& config : mConfigs)
        {
            // Factory configurations come from the resources folder at each factory load, so the
            // user's file holds just the user's own.
            if (!config.mFactory)
            {
                WriteMidiConfigNode(document, root, config, false);
            }
        }
    }
    else
    {
        for (const MidiAssignmentConfig& config : mFallbackConfigs)
        {
            WriteMidiConfigNode(document, root, config, true);
        }
    }
    // The order matters: PrepareWrite has to deal with a damaged file before SaveXmlDocument
    // overwrites it, and when it gives false the file is not written.
    if (path.empty() || !mFileGuard.PrepareWrite(path, kMidiFilesCategory) ||
        !SaveXmlDocument(path, &document))
    {
        KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                         " Failed to save midi config pref on file ", path);
        return false;
    }
    return true;
}

bool MidiConfigManager::SaveMIDIConfigs(const std::string& path, bool fallbackSet)
{
    // The document is written from the list, so the fallback working copy is stored there first.
    // The main set gets no such commit: its pending edits are saved only if the caller has called
    // CommitCurrentConfig(false).
    if (fallbackSet)
    {
        CommitCurrentConfig(true);
    }
    try
    {
        return WriteSetDocument(path, fallbackSet);
    }
    catch (const std::exception& error)
    {
        LogException("[XML] Error on write midi config file ", path, &error);
        return false;
    }
}

bool MidiConfigManager::SaveAllMIDIConfigs()
{
    // Two separate results, so the fallback file is still written when the main one fails; calling
    // both inside one && would skip it.
    const bool mainSaved = SaveMIDIConfigs(GetUserMainConfigPath(), false);
    const bool fallbackSaved = SaveMIDIConfigs(GetUserFallbackConfigPath(), true);
    return mainSaved && fallbackSaved;
}

bool MidiConfigManager::AddMidiConfigToFileAndSave(MidiAssignmentConfig& config,
                                                   const std::string& path, bool fallbackSet)
{
    // Saving rewrites the whole file, so for a user configuration the file is read first to keep
    // entries not yet in memory. The result is ignored, since the file may not exist yet.
    LoadMIDIConfigs(path, config.mFactory);
    const MidiConfigKey key{config.GetName(), config.mFactory};
    // Asked before the configuration is added; afterwards the answer would always be true.
    const bool existed = HasConfig(key);
    AddOrReplaceConfig(key, config, fallbackSet);
    SetCurrentMidiConfigName(key);
    CommitCurrentConfig(false);
    SaveMIDIConfigs(path, false);
    return existed;
}

bool MidiConfigManager::AddMidiConfigAndSave(MidiAssignmentConfig& config, bool factory)
{
    if (factory)
    {
        return AddMidiConfigToFileAndSave(config, GetFactoryMainConfigPath(), true);
    }
    return AddMidiConfigToFileAndSave(config, GetUserMainConfigPath(), false);
}

std::string MidiConfigManager::MakeImportName(std::string name) const
{
    // Only user configurations count as taken. With "Bass" and "Bass_1" present, "Bass" becomes
    // "Bass_1" and then "Bass_1_1". kMaxNameSuffix limits the length of the name here, not the
    // number of rounds: once the name is longer than 99 characters the loop stops.
    while (HasConfig({name, false}) && name.size() <= static_cast<size_t>(kMaxNameSuffix))
    {
        name += "_1";
    }
    name = MidiAssignmentConfig::CutName(name);
    // A long name that is still taken gets a numbered suffix inside the name's limit, so an
    // import never replaces a configuration of the user.
    const std::string base = name;
    // Cutting can make a name collide again. The base is shortened by the suffix length, two
    // characters for "_1" and three for "_10", so the result stays within kMaxNameLength. Each n
    // gives a different name and the list is finite, so a free one is found.
    for (int32_t n = 1; HasConfig({name, false}); ++n)
    {
        const std::string suffix = "_" + std::to_string(n);
        name = MidiAssignmentConfig::CutName(
                   base.substr(0, MidiAssignmentConfig::kMaxNameLength - suffix.size())) +
               suffix;
    }
    return name;
}

bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& path, std::string& outName)
{
    ConfigList read;
    try
    {
        XmlDoc document;
        std::string buffer;
        const XmlNode* root = path.empty() ? nullptr : OpenXmlRootNode(path, document, buffer);
        if (root == nullptr)
        {
            LogOpenError(path);
            return false;
        }
        GetMidiConfigsFromXmlDocument(read, root, ParamNameResolver());
    }
    catch (const std::exception& error)
    {
        LogException("[XML] Error on parse midi config file ", path, &error);
        return false;
    }
    // Each entry is stored before the next name is chosen, so two entries called "Lead" in one
    // file become "Lead" and "Lead_1". Nothing is saved to disk here, and the current
    // configuration stays as it was.
    for (MidiAssignmentConfig& config : read)
    {
        // Imported configurations are the user's, so their names are free among the user's.
        const std::string name = MakeImportName(config.GetName());
        config.SetName(name);
        config.mFactory = false;
        AddOrReplaceConfigInList({config.GetName(), false}, config, mConfigs);
        outName = config.GetName();
    }
    // outName is meaningful for a single configuration only: several clear it, and a file with
    // none leaves the caller's text unchanged while still giving true.
    if (read.size() > 1)
    {
        outName.clear();
    }
    return true;
}

bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& path,
                                                      const std::string& name)
{
    try
    {
        // Exports the working copy, including edits not yet committed. The new name and user flag
        // go to a copy, so the current configuration keeps its own.
        MidiAssignmentConfig copy = mCurrentConfig;
        copy.SetName(name);
        copy.mFactory = false;
        XmlDoc document;
        XmlNode* root = CreateXmlDocument(&document);
        if (root == nullptr)
        {
            KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                             " Error on opening XML document.");
            return false;
        }
        WriteMidiConfigNode(document, root, copy, false);
        if (path.empty() || !SaveXmlDocument(path, &document))
        {
            KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                             " Failed to save midi config pref on file ", path);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogException("[XML] Error on write midi config file ", path, &error);
        return false;
    }
}

// Writes the working copy itself rather than a reference to a stored entry, so the state can be
// restored where the user's files differ or are absent.
std::string MidiConfigManager::GetStateString() const
{
    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    WriteMidiConfigNode(document, root, mCurrentConfig, false);
    return PrintXmlNode(&document);
}

bool MidiConfigManager::SetStateString(const std::string& text)
{
    ConfigList read;
    try
    {
        const std::unique_ptr<XmlDocument> document = ParseXmlString(text);
        GetMidiConfigsFromXmlDocument(read, document->mFirstNode, ParamNameResolver());
    }
    catch (const std::exception& error)
    {
        KESTAVO_MIDI_LOG(kMidiFilesCategory, LogLevel::Error,
                         "The MIDI configuration of the state is unreadable : ", error.what());
        return false;
    }
    if (read.empty())
    {
        return false;
    }
    // Only the first configuration of the text is used.
    MidiAssignmentConfig& state = read.front();
    const MidiConfigKey key{state.GetName(), state.mFactory};
    const int32_t index = FindConfigIndex(key, mConfigs);
    // The key alone is not enough, since the stored entry may have been edited since the state was
    // saved. If "Generic" now differs, the state's version becomes a modified user working copy
    // and the stored one is left untouched.
    if (index >= 0 && mConfigs[static_cast<size_t>(index)].HasSameControlChanges(state))
    {
        SetCurrentMidiConfigName(key);
    }
    else
    {
        mCurrentConfig = std::move(state);
        // Read from mCurrentConfig because `state` has just been moved from.
        mCurrentConfigName = mCurrentConfig.GetName();
        mCurrentConfig.mFactory = false;
        mCurrentConfig.mModified = true;
        PublishAudioSnapshot();
    }
    // Sent last, so listeners that query the manager see the restored configuration.
    NotifyMidiConfigChanged();
    return true;
}
} // namespace Kestavo::JuceKestavoLib
