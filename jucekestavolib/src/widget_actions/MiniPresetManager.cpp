/*
 * Loads and saves small presets: XML lists of key and value texts, each key tied to one parameter.
 * Create reads the keys with their enclosing conditions, and the constructor binds the parameters
 * and registers the slots. A load goes from a slot or a change of the load parameter through Load,
 * RunLoad and LoadFile, which resets the keys and hands each entry to ReadAndNotifyValue. Saving
 * runs the other way: SaveInternal asks GetValueText for each key whose conditions hold. Both
 * directions report int32_t codes, which ShowError turns into popup text.
 */
#include "widget_actions/MiniPresetManager.h"

#include "CException.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/ISamplesManager.h"
#include "Preset/IUndoSystem.h"
#include "Preset/PresetVersions.h"
#include "Resources.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"
#include "widgets/dialogs/IMessagePopup.h"

#include <algorithm>
#include <filesystem>
#include <locale>
#include <sstream>
#include <system_error>

// The located form of the log lines: "File.cpp:line [Function] " + the message.
#define MINI_PRESET_LOG(level, ...)                                                                \
    Kestavo::CLog::Log(kMiniPresetCategory, (level), __FILE_NAME__, ":", __LINE__, " [", __func__, \
                       "] ", __VA_ARGS__)

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::IParameterController;

constexpr const char* kMiniPresetCategory = "MiniPresetManager";
constexpr const char* kTag = "mini_preset_manager";
// FindMessagePopup searches the root component for this name; without such a child the error codes
// lead to no popup.
constexpr const char* kPopupName = "MessagePopup";

std::string NodeTag(const XmlNode* node)
{
    // The length is passed explicitly, so the name need not end in a zero byte.
    return std::string(node->name(), node->name_size());
}

// Gives both spellings of a path one form, so that "a\b.xml" and "a/b.xml" compare equal in the
// dont-reload test.
std::string Slashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The bytes up to the first zero byte: the text of a data parameter of fixed size.
std::string UpToZero(std::string text)
{
    const size_t end = text.find('\0');
    // A text without a zero byte is returned whole.
    if (end != std::string::npos)
    {
        text.erase(end);
    }
    return text;
}

// The last component of a path, with either separator.
std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole text as one float in the C locale (as StringIsFloat reads it).
bool ParseFloat(const std::string& text, float& value)
{
    // Stream extraction alone would accept a numeric prefix, reading "1.5abc" as 1.5, so the whole
    // text is tested first.
    if (!StringIsFloat(text))
    {
        return false;
    }
    std::istringstream stream(text);
    // Keeps the point as decimal separator whatever the global locale is; with a comma locale
    // "0.5" could stop at 0.
    stream.imbue(std::locale::classic());
    stream >> value;
    return !stream.fail();
}

// Gives the parameter id an attribute names, or -1 when the attribute is missing or its constant
// resolves to an empty text. The rest of the class treats -1 as "not configured".
int32_t ResolveOptionalParam(const XmlNode* node, std::string_view attributeName,
                             const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(node, attributeName);
    if (attribute == nullptr)
    {
        return -1;
    }
    const std::string parameter = shared.ResolveConstant(AttributeText(attribute));
    if (parameter.empty())
    {
        return -1;
    }
    bool internal = false;
    return DeclarativeUI::ResolveParamId(name, shared, parameter, internal);
}

bool ReadFlag(const XmlNode* node, std::string_view attributeName, bool fallback,
              DeclarativeUI::SShared& shared)
{
    return ReadBoolAttribute(attributeName, node, nullptr, fallback, shared.GetDoubleConstants());
}

// Condition values: "value", then "value2", "value3"...; without "value", "value1" on; up to
// the first missing or empty one.
std::vector<std::string> ReadConditionValues(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    std::vector<std::string> values;
    // Number of the next attribute to look for. With "value" present the count goes on at 2, so a
    // "value1" beside it is not read; without "value" it starts at 1.
    int32_t next = 1;
    if (const XmlAttribute* first = FindAttribute(node, "value"))
    {
        const std::string value = shared.ResolveConstant(AttributeText(first));
        if (value.empty())
        {
            // An empty "value" ends the list at once, even if numbered attributes follow; ReadKeys
            // then rejects the condition.
            return values;
        }
        values.push_back(value);
        next = 2;
    }
    // Stops at the first gap: value="A" value2="B" value4="D" gives A and B.
    for (;; ++next)
    {
        const XmlAttribute* attribute = FindAttribute(node, "value" + std::to_string(next));
        if (attribute == nullptr)
        {
            break;
        }
        std::string value = shared.ResolveConstant(AttributeText(attribute));
        if (value.empty())
        {
            break;
        }
        values.push_back(std::move(value));
    }
    return values;
}

// Walks one element's children, with the enclosing conditions on the stack.
void ReadKeys(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
              std::vector<MiniPresetCondition>& stack, std::vector<MiniPresetKey>& keys)
{
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            // Elements other than "param" and "condition" are passed over without an error.
            const std::string tag = NodeTag(child);
            if (tag == "param")
            {
                MiniPresetKey key;
                key.key = shared.GetRequiredAttribute("key", child, nullptr, {});
                // The list is shared by the whole recursion, so a key must be unique across the
                // element, also between different conditions. ReadAndNotifyValue depends on this,
                // as it takes the first match.
                for (const MiniPresetKey& other : keys)
                {
                    if (other.key == key.key)
                    {
                        KESTAVO_THROW("[MiniPresetManager] Key: " + key.key + " already found. [" +
                                      name + "]");
                    }
                }
                bool internal = false;
                key.paramId = DeclarativeUI::ResolveParamId(
                    name, shared, shared.GetRequiredAttribute("name", child, nullptr, {}),
                    internal);
                // A copy of the stack as it stands here: a param inside two nested conditions
                // carries both, and the later pops do not touch it.
                key.conditions = stack;
                keys.push_back(std::move(key));
                return;
            }
            if (tag != "condition")
            {
                return;
            }
            MiniPresetCondition condition;
            bool internal = false;
            condition.paramId = DeclarativeUI::ResolveParamId(
                name, shared, shared.GetRequiredAttribute("param", child, nullptr, {}), internal);
            condition.values = ReadConditionValues(child, shared);
            if (condition.values.empty())
            {
                KESTAVO_THROW("[MiniPresetManager] Condition values are undefined. Make sure to "
                              "define them as value=\"MyFirstValue\" (or value1=\"MyFirstValue\") "
                              "value2=\"MySecondValue\" etc.");
            }
            DeclarativeUI::IParameterControllerGenerator* generator =
                shared.GetParameterControllerGenerator();
            // The generator is needed to check the condition's values against the parameter's
            // items while building, so its absence is an error here.
            if (generator == nullptr)
            {
                KESTAVO_THROW("[MiniPresetManager] No parameter controller generator. [" + name +
                              "]");
            }
            {
                // This controller serves the checks alone and is destroyed at the end of the
                // block; the manager's own controllers are bound later, from BoundIds.
                const std::unique_ptr<IParameterController> controller =
                    generator->CreateParameterController(static_cast<uint32_t>(condition.paramId));
                // ConditionsHold compares item names, so a parameter without a list of items
                // cannot serve as a condition.
                if (!controller->IsDiscrete())
                {
                    KESTAVO_THROW("[MiniPresetManager] Condition parameter must be discrete: " +
                                  controller->GetName() + " [" + name + "]");
                }
                const std::vector<std::string> items = controller->GetItemNames();
                // The match is by exact text. A misspelled value would otherwise make a condition
                // that cannot hold for that value, with no sign of it when presets are saved.
                for (const std::string& value : condition.values)
                {
                    if (std::find(items.begin(), items.end(), value) == items.end())
                    {
                        KESTAVO_THROW("[MiniPresetManager] Condition value " + value +
                                      " not valid for parameter " + controller->GetName() + " [" +
                                      name + "]");
                    }
                }
            }
            // Push, recurse, pop: the condition applies to the children of this element and is
            // gone before its next sibling is read. After an exception the stack is left as it is,
            // which does no harm because it is local to CreateImpl.
            stack.push_back(std::move(condition));
            ReadKeys(child, name, shared, stack, keys);
            stack.pop_back();
        },
        0);
}
} // namespace

// Reads attributes and keys first and builds the manager last, so a fault in the XML throws before
// any slot is registered. Unless set in the XML, "dont-reload" and "undo-redo-transaction" are off
// and "reversed-undo" is on.
std::unique_ptr<DeclarativeUI::ISmartComponentListener>
MiniPresetManager::Create(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared)
{
    Settings settings;
    settings.mLoadParamId = ResolveOptionalParam(node, "load", name, shared);
    settings.mPresetLoadingParamId = ResolveOptionalParam(node, "preset-loading", name, shared);
    std::vector<MiniPresetKey> keys;
    CreateImpl(node, name, shared, keys);
    settings.mDontReload = ReadFlag(node, "dont-reload", false, shared);
    settings.mUndoRedoTransaction = ReadFlag(node, "undo-redo-transaction", false, shared);
    settings.mReversedUndo = ReadFlag(node, "reversed-undo", true, shared);
    return std::make_unique<MiniPresetManager>(name, shared, std::move(keys), settings);
}

// Starts the recursion with an empty condition stack, so params directly below the element get no
// conditions. Keys are appended in document order, which is also the order of saving and of the
// undo snapshot.
void MiniPresetManager::CreateImpl(const XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared, std::vector<MiniPresetKey>& keys)
{
    std::vector<MiniPresetCondition> stack;
    ReadKeys(node, name, shared, stack, keys);
}

// Collects the ids the base class is to bind: load and preset-loading if configured, then the keys
// and their conditions. FindController can find just these, so a parameter used elsewhere in the
// class has to be added here too.
std::vector<int32_t> MiniPresetManager::BoundIds(const Settings& settings,
                                                 const std::vector<MiniPresetKey>& keys)
{
    std::vector<int32_t> ids;
    for (const int32_t id : {settings.mLoadParamId, settings.mPresetLoadingParamId})
    {
        if (id != -1)
        {
            ids.push_back(id);
        }
    }
    for (const MiniPresetKey& key : keys)
    {
        ids.push_back(key.paramId);
        for (const MiniPresetCondition& condition : key.conditions)
        {
            ids.push_back(condition.paramId);
        }
    }
    // One parameter may appear several times, for instance as a key and as the condition of
    // others. unique drops neighbours alone, hence the sort: 7, 3, 5, 3 becomes 3, 5, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The base class is initialised before the members, so BoundIds still sees the full key list
// before mKeys takes it over by move. Throws if the load parameter is configured but is not a
// bound data parameter.
MiniPresetManager::MiniPresetManager(const std::string& name, DeclarativeUI::SShared& shared,
                                     std::vector<MiniPresetKey> keys, const Settings& settings)
    : IViewControlled(shared.GetParameterControllerGenerator(), BoundIds(settings, keys), nullptr)
    , ISmartComponentListener(name)
    , mShared(shared)
    , mKeys(std::move(keys))
    , mSettings(settings)
    , mAlive(std::make_shared<MiniPresetManager*>(this))
{
    if (mSettings.mLoadParamId != -1)
    {
        IParameterController* load = FindController(mSettings.mLoadParamId);
        if (load == nullptr || !load->IsData())
        {
            KESTAVO_THROW("[MiniPresetManager] Load param should be a data representing a file "
                          "path. [" +
                          name + "]");
        }
    }
    mResourcesFolder = Resources::GetInstance().GetResourcesFolder();
    if (DeclarativeUI::UIBuilder* builder = shared.GetBuilder())
    {
        mRootComponent = builder->GetRootComponent();
    }

    using TextSlot = void(const std::string&);
    // The slots differ in how they complete the path: as given, below the samples folder, or below
    // the resources folder. The lambdas read the folder members when called, so mSamplesFolder may
    // be set after the registration.
    RegisterSlot<TextSlot>("LoadPreset", [this](const std::string& path) { Load(path); });
    RegisterSlot<TextSlot>("LoadPresetFromSampleFolder",
                           [this](const std::string& path) { Load(mSamplesFolder + path); });
    RegisterSlot<TextSlot>("LoadPresetFromResourcesFolder",
                           [this](const std::string& path) { Load(InResourcesFolder(path)); });
    RegisterSlot<TextSlot>("SavePreset", [this](const std::string& path) { Save(path); });

    if (ISamplesManager* samples = shared.GetSamplesManager())
    {
        // Load and ReadAndNotifyValue put file names straight behind this text without adding a
        // separator, so the folder has to bring its own.
        mSamplesFolder = samples->GetSamplesFolder();
    }
}

MiniPresetManager::~MiniPresetManager()
{
    // Expires the tokens held by undo steps before members and bases are destroyed; a step run
    // after this does nothing.
    mAlive.reset();
}

// Joins with exactly one added '/' where the folder lacks it: "/res" and "a.xml" give
// "/res/a.xml". With an empty folder the path is returned unchanged, not turned into an absolute
// one.
std::string MiniPresetManager::InResourcesFolder(const std::string& path) const
{
    // Resources gives its folder with a trailing separator.
    std::string folder = mResourcesFolder;
    if (!folder.empty() && folder.back() != '/')
    {
        folder += '/';
    }
    return folder + path;
}

// The slot's entry: adds the popup to SaveInternal, which itself just logs and returns a code.
void MiniPresetManager::Save(const std::string& path)
{
    const int32_t code = SaveInternal(path);
    if (code != kDone)
    {
        ShowError(code, path);
    }
}

// Looks through the bound entries for the id. The result is null for -1, for an id that is not
// bound and for an entry without a controller, so callers test it. The entry keeps ownership of
// the controller.
IParameterController* MiniPresetManager::FindController(int32_t id)
{
    if (id == -1)
    {
        return nullptr;
    }
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mParamId == id && entry.mController != nullptr)
        {
            return entry.mController.get();
        }
    }
    return nullptr;
}

// Reacts to the load parameter and ignores changes of the other bound ones. The path is taken from
// the parameter's data and goes through Load, so it gets the same undo step and error popup as a
// slot call.
void MiniPresetManager::UpdateViewFromModel(int32_t id)
{
    if (id == -1 || id != mSettings.mLoadParamId)
    {
        return;
    }
    IParameterController* load = FindController(id);
    if (load == nullptr)
    {
        return;
    }
    // A path written into the data ends at its first zero byte.
    const std::string path = UpToZero(load->GetDataAsString());
    // While the controller is busy the path is noted but not loaded. With dont-reload set, a later
    // load of the same path is then skipped, and the current parameter values stay.
    if (load->IsBusy())
    {
        mLastLoadedPath = Slashes(path);
        return;
    }
    Load(path);
}

// Does nothing when no preset-loading parameter is configured, since FindController gives null for
// -1.
void MiniPresetManager::SetPresetLoading(float value)
{
    if (IParameterController* flag = FindController(mSettings.mPresetLoadingParamId))
    {
        flag->SetValue(value, false);
    }
}

// Keeps the preset-loading parameter at 1 while the values change, so that whoever watches it can
// tell a load from single edits. An error is shown before it drops back to 0.
void MiniPresetManager::RunLoad(const std::string& fullPath, bool force)
{
    SetPresetLoading(1.0f);
    const int32_t code = LoadFile(fullPath, force);
    if (code != kDone)
    {
        ShowError(code, fullPath);
    }
    SetPresetLoading(0.0f);
}

// Puts back a snapshot taken by Load, in the order given. Values go through ReadAndNotifyValue, so
// they must be in the form GetValueText writes. There is no ResetKeys first: keys outside the
// snapshot keep their present values.
void MiniPresetManager::RunRestore(const std::vector<std::pair<std::string, std::string>>& values)
{
    SetPresetLoading(1.0f);
    for (const auto& [key, text] : values)
    {
        const int32_t code = ReadAndNotifyValue(key, text);
        if (code != kDone)
        {
            // The first failing value ends the restore; those before it stay applied. There is no
            // file here, so the message gets an empty path.
            ShowError(code, std::string());
            break;
        }
    }
    SetPresetLoading(0.0f);
}

// With undo-redo-transaction set, a load becomes a single undo step: snapshot, add the step, pause
// recording, load, resume recording. If the generator, preset manager or undo manager is missing,
// the load runs without a step.
void MiniPresetManager::Load(const std::string& path)
{
    if (path.empty())
    {
        return;
    }
    IUndoSystem* undo = nullptr;
    if (mSettings.mUndoRedoTransaction)
    {
        DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
        IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
        undo = presets != nullptr ? presets->GetUndoManager() : nullptr;
    }
    bool wasRecording = false;
    if (undo != nullptr)
    {
        // Has to be taken before RunLoad, which overwrites the values. Conditions are judged by
        // the state before the load, so keys inactive at that moment are left out.
        std::vector<std::pair<std::string, std::string>> snapshot;
        for (const MiniPresetKey& key : mKeys)
        {
            IParameterController* controller = FindController(key.paramId);
            if (controller != nullptr && ConditionsHold(key))
            {
                snapshot.emplace_back(key.key, GetValueText(*controller));
            }
        }
        // With keys A, B, C the undo then restores C, B, A; with reversed-undo off it keeps the
        // order of the keys.
        if (mSettings.mReversedUndo)
        {
            std::reverse(snapshot.begin(), snapshot.end());
        }
        // The undo history may keep the step longer than this manager lives, so the lambdas hold a
        // weak token instead of this and look it up on each run. They return true even when the
        // manager is gone.
        const std::weak_ptr<MiniPresetManager*> token = mAlive;
        // The redo reads the file again even where dont-reload would skip the path just loaded.
        undo->AddLambdaChange(
            [token, path]
            {
                if (const std::shared_ptr<MiniPresetManager*> self = token.lock())
                {
                    (*self)->RunLoad(path, true);
                }
                return true;
            },
            [token, snapshot = std::move(snapshot)]
            {
                if (const std::shared_ptr<MiniPresetManager*> self = token.lock())
                {
                    (*self)->RunRestore(snapshot);
                }
                return true;
            },
            "Load " + FileName(path));
        // The values the load sets are this one step, not parameter edits of their own.
        wasRecording = undo->IsEnabled();
        undo->SetEnabled(false);
    }
    RunLoad(path, false);
    // A recorder that was already off stays off.
    if (undo != nullptr && wasRecording)
    {
        undo->SetEnabled(true);
    }
}

// The conditions of a key must hold together, while within one condition any of its values is
// enough. With items Off, Low, High and index 2, the values Low and High hold, Off alone does not.
// A key without conditions passes; a condition whose controller is missing fails.
bool MiniPresetManager::ConditionsHold(const MiniPresetKey& key)
{
    for (const MiniPresetCondition& condition : key.conditions)
    {
        IParameterController* controller = FindController(condition.paramId);
        if (controller == nullptr)
        {
            return false;
        }
        const std::vector<std::string> items = controller->GetItemNames();
        const size_t index = controller->GetItemIndex();
        // The range test comes first, as it guards items[index] in the second half.
        if (index >= items.size() || std::find(condition.values.begin(), condition.values.end(),
                                               items[index]) == condition.values.end())
        {
            return false;
        }
    }
    return true;
}

// Puts the keys back to their defaults before a file is read, so that a key absent from the file
// does not keep its value from the previous preset. Conditions are not consulted, and parameters
// that do not allow a reset keep their value.
void MiniPresetManager::ResetKeys()
{
    for (const MiniPresetKey& key : mKeys)
    {
        IParameterController* controller = FindController(key.paramId);
        if (controller == nullptr || !controller->AllowsReset())
        {
            continue;
        }
        if (controller->IsData())
        {
            // Data has no default value to ask for; it is reset by passing an empty block.
            controller->SetValueFromData(nullptr, 0, false);
        }
        else
        {
            controller->SetValue(controller->GetDefaultValue(), false);
        }
    }
}

// Loads without popup, undo step or preset-loading signal; the caller gets the code. dont-reload
// applies here too, and a skipped file counts as kDone.
int32_t MiniPresetManager::LoadFromFile(const std::string& path)
{
    return LoadFile(path, false);
}

// Opens the file, resets the keys, then applies the entries. force bypasses the dont-reload test;
// the redo needs this because its path may equal mLastLoadedPath although the values have changed
// since.
int32_t MiniPresetManager::LoadFile(const std::string& path, bool force)
{
    const std::string normalised = Slashes(path);
    if (!force && mSettings.mDontReload && normalised == mLastLoadedPath)
    {
        return kDone;
    }
    mLastLoadedPath = normalised;

    // Declared outside the try because root is part of document and is used until the last entry
    // has been applied.
    XmlDoc document;
    std::string buffer;
    const XmlNode* root = nullptr;
    try
    {
        root = OpenXmlRootNode(normalised, document, buffer);
    }
    catch (const std::exception& error)
    {
        MINI_PRESET_LOG(LogLevel::Error, " cannot parse ", normalised, ": ", error.what());
        return kCannotOpen;
    }
    if (root == nullptr)
    {
        MINI_PRESET_LOG(LogLevel::Error, " no rootnode in ", normalised);
        return kCannotOpen;
    }

    // Comes after the file has been opened, so a file that cannot be read leaves the parameters as
    // they were. From here on a failure leaves the values applied so far in place.
    ResetKeys();

    // The file's own directives run in a context of their own over a copy of the build's
    // constants, so that nothing a file defines stays behind in the build.
    DeclarativeUI::SShared context;
    context.SetSyntaxVersion(mShared.GetSyntaxVersion());
    for (const auto& [name, value] : mShared.GetStringConstants())
    {
        context.SetStringConstant(name, value);
    }
    for (const auto& [name, value] : mShared.GetColorConstants())
    {
        context.SetColorConstant(name, value);
    }
    for (const auto& [name, value] : mShared.GetDoubleConstants())
    {
        context.SetDoubleConstant(name, value);
    }
    context.SetParameterControllerGenerator(GetGenerator());

    // Set by any bad entry and not cleared again. The remaining entries are still applied, so
    // kCorrupted can go with a partly loaded preset.
    bool failed = false;
    try
    {
        DeclarativeUI::BuildArrayNodes(
            root, context, "param",
            [&](const XmlNode* element)
            {
                const XmlAttribute* key = FindAttribute(element, "key");
                const XmlAttribute* value = FindAttribute(element, "value");
                if (key == nullptr || value == nullptr)
                {
                    failed = true;
                    return;
                }
                std::string keyText;
                std::string valueText;
                // Caught per entry: an unresolvable constant spoils this entry alone. In the outer
                // catch it would end the walk and drop the entries after it.
                try
                {
                    keyText = context.ResolveConstant(AttributeText(key));
                    valueText = context.ResolveConstant(AttributeText(value));
                }
                catch (const std::exception&)
                {
                    failed = true;
                    return;
                }
                // The call stands on the left of || on purpose: with failed first,
                // short-circuiting would skip the remaining values after one error.
                failed = ReadAndNotifyValue(keyText, valueText) != kDone || failed;
            },
            0);
    }
    catch (const std::exception& error)
    {
        MINI_PRESET_LOG(LogLevel::Error, " cannot read ", normalised, ": ", error.what());
        failed = true;
    }
    return failed ? kCorrupted : kDone;
}

// Turns one text into a parameter value; the kind of controller decides how it is read. The
// branches mirror those of GetValueText and must be changed together with them. Conditions are not
// checked, so an entry is applied even if its key would not be saved at present.
int32_t MiniPresetManager::ReadAndNotifyValue(const std::string& key, const std::string& text)
{
    const auto found = std::find_if(mKeys.begin(), mKeys.end(),
                                    [&](const MiniPresetKey& entry) { return entry.key == key; });
    if (found == mKeys.end())
    {
        // An unknown key is ignored, not an error, so a file may hold entries this manager does
        // not have.
        return kDone;
    }
    IParameterController* controller = FindController(found->paramId);
    if (controller == nullptr)
    {
        return kDone;
    }
    // Must stand before the general data branch: a file path is data as well, but is stored as
    // plain text and not as Base64.
    if (controller->IsData() && controller->IsFilePath())
    {
        const std::string stored = Slashes(text);
        // An empty text stays empty instead of becoming the bare folder, so "no file" survives
        // saving and loading.
        const bool joined = !stored.empty() && !mSamplesFolder.empty();
        std::string path = joined ? mSamplesFolder + stored : stored;
        if (path.size() > kMaxPathBytes)
        {
            path.resize(kMaxPathBytes);
        }
        // A stored path stays inside the samples folder, also where the cut ends it.
        if (joined && (!ConfinedLibraryPath::IsRelativeBelow(stored) ||
                       (path.size() > mSamplesFolder.size() &&
                        !ConfinedLibraryPath::IsRelativeBelow(path.substr(mSamplesFolder.size())))))
        {
            MINI_PRESET_LOG(LogLevel::Error, " path outside the samples folder for key ", key);
            return kCorrupted;
        }
        controller->SetValueFromData(reinterpret_cast<const uint8_t*>(path.data()), path.size(),
                                     false);
        return kDone;
    }
    if (controller->IsData())
    {
        // The parameter's own length sets the size, not the text; a negative length counts as 0.
        const size_t size = static_cast<size_t>(std::max(controller->GetDataLength(), 0));
        juce::MemoryOutputStream decoded(size);
        if (!juce::Base64::convertFromBase64(decoded, ToJuceString(text)))
        {
            MINI_PRESET_LOG(LogLevel::Error, " cannot decode data for key ", key);
            return kCorrupted;
        }
        // Fits the decoded bytes to that size: for a length of 8, 5 decoded bytes are followed by
        // 3 zeros, and of 12 the first 8 are used.
        std::vector<uint8_t> bytes(size, 0);
        std::copy_n(static_cast<const uint8_t*>(decoded.getData()),
                    std::min(size, decoded.getDataSize()), bytes.begin());
        controller->SetValueFromData(bytes.data(), bytes.size(), false);
        return kDone;
    }
    if (controller->IsDiscrete())
    {
        const std::vector<std::string> items = controller->GetItemNames();
        const auto item = std::find(items.begin(), items.end(), text);
        float value = 0.0f;
        // Spreads the items evenly over 0 to 1: the third of five gives 2 / 4 = 0.5. With a single
        // item the divisor would be 0, so the value stays 0. An unknown item name also gives 0,
        // the first item, and is not an error.
        if (items.size() > 1 && item != items.end())
        {
            value = static_cast<float>(item - items.begin()) / static_cast<float>(items.size() - 1);
        }
        controller->SetValue(value, false);
        return kDone;
    }
    float plain = 0.0f;
    if (!ParseFloat(text, plain))
    {
        MINI_PRESET_LOG(LogLevel::Error, " cannot decode float value for key ", key);
        return kCorrupted;
    }
    // The file holds the value in the parameter's own range; the controller takes the normalized
    // one.
    controller->SetValue(controller->GetValueRange().ToNormalized(plain), false);
    return kDone;
}

// The counterpart of ReadAndNotifyValue, used for saving and for the undo snapshot; what it writes
// for a kind of parameter has to be readable there.
std::string MiniPresetManager::GetValueText(const IParameterController& controller) const
{
    if (controller.IsData() && controller.IsFilePath())
    {
        std::string path = UpToZero(controller.GetDataAsString());
        // Stores paths relative to the samples folder, so a preset still fits when that folder
        // lies elsewhere: "/s/kit/a.wav" with folder "/s/" becomes "kit/a.wav". A path shorter
        // than the folder simply compares unequal.
        if (!mSamplesFolder.empty() && path.compare(0, mSamplesFolder.size(), mSamplesFolder) == 0)
        {
            path.erase(0, mSamplesFolder.size());
        }
        return path;
    }
    if (controller.IsData())
    {
        size_t size = 0;
        const uint8_t* data = controller.GetData(size);
        // Null data gives an empty text.
        return data != nullptr ? juce::Base64::toBase64(data, size).toStdString() : std::string();
    }
    if (controller.IsDiscrete())
    {
        const std::vector<std::string> items = controller.GetItemNames();
        const size_t index = controller.GetItemIndex();
        return index < items.size() ? items[index] : std::string();
    }
    // Writes the value in the parameter's own range, as the last branch of ReadAndNotifyValue
    // expects.
    return FormatFixed(controller.GetValueRange().FromNormalized(controller.GetValue()), 6);
}

// Builds the document in memory, makes sure the target folder exists and writes the file. The
// result is a code for ShowError; nothing is shown from here.
int32_t MiniPresetManager::SaveInternal(const std::string& path)
{
    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    if (root == nullptr)
    {
        MINI_PRESET_LOG(LogLevel::Error, " Error on creating XML document.");
        return kCannotCreate;
    }
    XmlNode* version = AppendXmlChildNode(document, "instrument_version", root);
    AppendXmlAttribute(document, version, "value", kPluginVersionText);
    for (const MiniPresetKey& key : mKeys)
    {
        IParameterController* controller = FindController(key.paramId);
        // Keys whose conditions do not hold are left out. When the file is loaded, ResetKeys gives
        // them their defaults, where the parameter allows it.
        if (controller == nullptr || !ConditionsHold(key))
        {
            continue;
        }
        XmlNode* param = AppendXmlChildNode(document, "param", root);
        AppendXmlAttribute(document, param, "key", key.key);
        AppendXmlAttribute(document, param, "value", GetValueText(*controller));
        // An addition for non-data parameters; LoadFile reads "key" and "value" and does not use
        // it.
        if (!controller->IsData())
        {
            AppendXmlAttribute(document, param, "normalized",
                               FormatFixed(controller->GetValue(), 6));
        }
    }

    std::error_code error;
    // Making the path absolute gives a bare file name a parent folder as well, the current
    // directory. The error_code overloads report failures without throwing, and a failure here
    // does not end the save: the write below decides the result.
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    if (!error && !folder.empty())
    {
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (error || status.type() == std::filesystem::file_type::not_found)
        {
            std::filesystem::create_directories(folder, error);
        }
    }
    if (!SaveXmlDocument(path, &document))
    {
        MINI_PRESET_LOG(LogLevel::Error, " Failed to save preset ", path);
        return kCannotWrite;
    }
    return kDone;
}

// Finds the popup on first need and keeps it. The kept pointer is used again while mPopupComponent
// is set as well; otherwise the search is repeated, so a popup added later is still found.
IMessagePopup* MiniPresetManager::FindMessagePopup()
{
    if (mMessagePopup != nullptr && mPopupComponent != nullptr)
    {
        return mMessagePopup;
    }
    // Cleared before the early return and the new search, so that a pointer from an earlier search
    // cannot be handed out.
    mMessagePopup = nullptr;
    if (mRootComponent == nullptr)
    {
        return nullptr;
    }
    // A child of that name without the IMessagePopup interface gives null, the same as no child.
    auto* popup = dynamic_cast<IMessagePopup*>(mRootComponent->FindChildByName(kPopupName, true));
    if (popup != nullptr)
    {
        mMessagePopup = popup;
        mPopupComponent = &popup->GetComponent();
    }
    return mMessagePopup;
}

// Builds the text for a failure code and shows it in the popup. Without a popup it returns
// silently, and the log lines written where the failure arose are what remains.
void MiniPresetManager::ShowError(int32_t code, const std::string& path)
{
    std::string message;
    switch (code)
    {
        case kCannotOpen:
            message = "An error occured when loading file " + path + ". File could not be opened.";
            break;
        case kCorrupted:
            message = "An error occured when loading file " + path + ". File content is corrupted.";
            break;
        case kCannotCreate:
            message = "An error occured when saving file " + path +
                      ". File content could not be created.";
            break;
        case kCannotWrite:
            message = "An error occured when saving file " + path +
                      ". File could not be written on disk.";
            break;
        // Codes without a text, kDone among them, open no popup.
        default:
            return;
    }
    IMessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
    {
        return;
    }
    popup->SetType(IMessagePopup::kTypeError);
    if (DeclarativeUI::SmartComponent* text = popup->GetMessage())
    {
        text->setVisible(!message.empty());
        text->SetText(message);
        popup->SetMessage(message);
    }
    // Comes last, so the popup appears with its type and text already set.
    popup->GetComponent().ShowComponent();
}
} // namespace Kestavo::JuceKestavoLib

#undef MINI_PRESET_LOG
