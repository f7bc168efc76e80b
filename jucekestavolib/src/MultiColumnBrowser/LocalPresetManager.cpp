/*
 * Keeps lists of factory and user preset files and moves values between those files and the
 * parameter controllers, one target (a group of interface objects and single parameters) at a
 * time. Create reads the targets from XML, builds the manager, scans the folders and links the
 * handlers. LoadPreset and SavePreset both begin with InitParamIdsFromTarget, which fills the
 * shared scratch list mParams; a value is identified in a file by its place in that list, so both
 * directions depend on the same build order. A preset index counts factory names first, then user
 * names, and a rescan may shift it.
 */
#include "MultiColumnBrowser/LocalPresetManager.h"

#include "Base64.h"
#include "CException.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/FileBrowserAttributes.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Preset/ISamplesManager.h"
#include "Preset/IUndoSystem.h"
#include "Preset/LocalPresetFile.h"
#include "Preset/PresetNameRules.h"
#include "Preset/SafeFileWrite.h"
#include "Resources.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "XmlDocument.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <rapidxml/rapidxml_print.hpp>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kLocalPresetCategory = "Local Preset Manager";
constexpr const char* kFactory = "Factory";
// Serves twice: as the name of the user's folder and as the protection flag SavePreset writes into
// each file. Changing it affects both the place where presets are looked for and the content of
// new files.
constexpr const char* kUser = "User";

template <typename... Parts> void LogError(const Parts&... parts)
{
    CLog::Log(kLocalPresetCategory, LogLevel::Error, parts...);
}

// Gives an empty string for a missing attribute, so callers that test for emptiness treat an
// absent attribute and an empty one alike.
std::string Resolved(const XmlAttribute* attribute, const DeclarativeUI::SShared& shared)
{
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}

using FileBrowserAttributes::ReadBool;

// Turns a negative id from the builder into an exception, so the callers in Create can store the
// result without a further check. The owner's name is part of the lookup and of the message.
int32_t ResolveParam(DeclarativeUI::UIBuilder& builder, const std::string& owner,
                     const std::string& parameter)
{
    bool internal = false;
    const int32_t id = builder.GetParamIdFromName(owner, parameter, internal);
    if (id < 0)
    {
        KESTAVO_THROW(owner + ": parameter " + parameter + " not found.");
    }
    return id;
}

/** The text of a path as the system spells it (bytes, "/" separators). */
std::string PathText(const std::filesystem::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

/** Visible with every parent visible, and its window (when it has one) not minimised. */
bool IsComponentShowing(const juce::Component& component)
{
    // The loop leaves top at the outermost ancestor, whose window is the one examined after it.
    const juce::Component* top = &component;
    for (const juce::Component* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
        {
            return false;
        }
        top = c;
    }
    // A tree that is in no window still counts as showing, where JUCE's own isShowing would answer
    // false. Only the visible flags then decide.
    const juce::ComponentPeer* peer = top->getPeer();
    return peer == nullptr || !peer->isMinimised();
}

// The target keeps the object as a raw pointer, so the object must stay alive as long as the
// manager loads or saves. The parameter ids are not stored in the item: InitParamIdsFromTarget
// reads them again from the object each time. Here they only go into bound, the list handed to the
// base class constructor; negative ids mark entries without a parameter and are left out.
void AppendObject(LocalPresetManager::Target& target, std::vector<int32_t>& bound,
                  DeclarativeUI::IViewControlled* object)
{
    target.push_back({object, -1});
    for (size_t k = 0; k < object->GetEntryCount(); ++k)
    {
        const int32_t id = object->GetEntry(k).mParamId;
        if (id >= 0)
        {
            bound.push_back(id);
        }
    }
}

// Visits the component first and its children after it, in child order, which fixes the order of
// the saved positions. The walk descends only through SmartComponent children, so whatever lies
// below a plain JUCE component is not reached.
void AppendRecursive(LocalPresetManager::Target& target, std::vector<int32_t>& bound,
                     DeclarativeUI::SmartComponent* component)
{
    if (auto* object = dynamic_cast<DeclarativeUI::IViewControlled*>(component))
    {
        AppendObject(target, bound, object);
    }
    for (juce::Component* child : component->getChildren())
    {
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(child))
        {
            AppendRecursive(target, bound, smart);
        }
    }
}
} // namespace

LocalPresetManager::LocalPresetManager(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& ids, IPresetManager* presets)
    : IViewControlled(generator, ids, nullptr)
    , ISmartComponentListener(name)
    , mPresets(presets)
{
    // Listeners receive 1 when a load starts and 0 when it ends, whether it succeeded or failed.
    // The slots below capture this, which ties them to the address of this object.
    RegisterSignal("LocalPresetLoading", &mLocalPresetLoading);
    RegisterSlot<void()>("LoadPrevious", [this] { LoadPrevious(); });
    RegisterSlot<void()>("LoadNext", [this] { LoadNext(); });
    RegisterSlot<void(int)>("LoadIdx", [this](int index) { LoadIdx(index); });
}

// The handlers are components of the same tree; one that went first has forgotten itself.
LocalPresetManager::~LocalPresetManager()
{
    // Clears the back pointers so that a handler outliving the manager sees null and not a
    // dangling address.
    for (GuiHandler* handler : mHandlers)
    {
        handler->mManager = nullptr;
    }
}

void LocalPresetManager::ForgetHandler(GuiHandler* handler)
{
    // Removes each occurrence, which matters because Create adds a handler once for each time it
    // is named. A handler that is not in the list changes nothing.
    mHandlers.erase(std::remove(mHandlers.begin(), mHandlers.end(), handler), mHandlers.end());
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
LocalPresetManager::Create(const XmlNode* node, const std::string& name, IPresetManager* presets,
                           DeclarativeUI::UIBuilder& builder)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    // The targets are collected before the manager exists because the base class constructor needs
    // the complete list of bound ids. targets and nameParams grow together, one element per block,
    // so the same index addresses both.
    std::vector<Target> targets;
    std::vector<int32_t> nameParams;
    std::vector<int32_t> bound;
    DeclarativeUI::BuildArrayNodes(
        node, shared, "controlled-block",
        [&](const XmlNode* block)
        {
            targets.emplace_back();
            // This reference holds only until targets grows again. The nested loop below adds to
            // the target itself and never to targets.
            Target& target = targets.back();
            const std::string nameParam =
                Resolved(FindAttribute(block, "preset-name-param"), shared);
            if (!nameParam.empty())
            {
                const int32_t id = ResolveParam(builder, name, nameParam);
                bound.push_back(id);
                nameParams.push_back(id);
            }
            else
            {
                // The placeholder keeps nameParams aligned with targets when a block names no
                // parameter.
                nameParams.push_back(-1);
            }
            DeclarativeUI::BuildArrayNodes(
                block, shared, "controlled",
                [&](const XmlNode* controlled)
                {
                    const XmlAttribute* objectName = FindAttribute(controlled, "name");
                    const XmlAttribute* param = FindAttribute(controlled, "param");
                    if (objectName != nullptr && param != nullptr)
                    {
                        KESTAVO_THROW(name + ": " + "controlled" +
                                      " can't have both 'name' and 'param' attribute.");
                    }
                    if (objectName == nullptr && param == nullptr)
                    {
                        KESTAVO_THROW(name + ": " + "controlled" +
                                      " requires either 'name' or 'param' attribute.");
                    }
                    if (param != nullptr)
                    {
                        const int32_t id = ResolveParam(builder, name, Resolved(param, shared));
                        bound.push_back(id);
                        // An item without an object stands for a single parameter;
                        // InitParamIdsFromTarget tells the two kinds apart by the null pointer.
                        target.push_back({nullptr, id});
                        return;
                    }
                    const std::string text = Resolved(objectName, shared);
                    // Components are looked up before actions. Once a component has the name, the
                    // search ends there, even if it is not an IViewControlled and adds nothing to
                    // the target.
                    if (DeclarativeUI::SmartComponent* component = shared.FindComponent(text))
                    {
                        if (ReadBool(controlled, "recursive", shared))
                        {
                            AppendRecursive(target, bound, component);
                        }
                        else if (auto* object =
                                     dynamic_cast<DeclarativeUI::IViewControlled*>(component))
                        {
                            AppendObject(target, bound, object);
                        }
                        return;
                    }
                    // The name may also belong to an action. When the lookup or the cast yields
                    // null, the entry is passed over without an error.
                    if (auto* object =
                            dynamic_cast<DeclarativeUI::IViewControlled*>(shared.FindAction(text)))
                    {
                        AppendObject(target, bound, object);
                    }
                },
                DeclarativeUI::BuildArrayOption::kNumericAsDouble);
        },
        DeclarativeUI::BuildArrayOption::kNumericAsDouble);

    auto manager = std::make_unique<LocalPresetManager>(
        name, shared.GetParameterControllerGenerator(), bound, presets);
    // From here on mTargets, mNameParamIds and mCurrentNames have the same length and share one
    // index, the target. SetCurrentPresetName checks only mTargets before it indexes the other
    // two.
    manager->mTargets = std::move(targets);
    manager->mNameParamIds = std::move(nameParams);
    manager->mCurrentNames.assign(manager->mTargets.size(), std::string());

    // The extension is given without its dot, which ScanFolder and the path builders add. The
    // check that follows passes an explicit length of 3 to the string, because the null character
    // in the set would otherwise end the literal early.
    manager->mExtension = shared.GetRequiredAttribute("extension", node, nullptr, name);
    // The extension is part of every file name the manager writes: it may not lead elsewhere.
    if (manager->mExtension.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    {
        KESTAVO_THROW(name + ": the extension " + manager->mExtension + " is no file extension.");
    }
    const bool pathShared = ReadBool(node, "path_shared", shared);
    const std::string path = shared.GetRequiredAttribute("path", node, nullptr, name);
    // The instrument name matters only to a shared path, where it becomes the first folder below
    // the shared one.
    const std::string instrument =
        presets != nullptr ? presets->GetInstrumentName(static_cast<int32_t>(shared.GetSlotIndex()))
                           : std::string();
    // The first scan lists top-level files only: "show-subfolders" is read afterwards.
    manager->SetPath(GetFolderOfPath(shared.GetResourcesFolder()), path, pathShared, instrument);

    manager->mShowSubfolders = ReadBool(node, "show-subfolders", shared);
    manager->mSaveOnlyShownTargets = ReadBool(node, "save-only-shown-targets", shared);
    manager->mSaveAllTargets = ReadBool(node, "save-all-targets", shared);
    manager->mHistoryDescription = Resolved(FindAttribute(node, "history-description"), shared);
    manager->mReverseUndo = ReadBool(node, "reverse-undo", shared);
    manager->mVerboseSave = ReadBool(node, "verbose-save", shared);

    for (const XmlAttribute* attribute = node->first_attribute("handler"); attribute != nullptr;
         attribute = attribute->next_attribute("handler"))
    {
        // Handlers may be given as a comma-separated list, as repeated attributes or both. Empty
        // pieces, such as the middle one in "a,,b", are skipped.
        for (const std::string& handlerName : SplitString(Resolved(attribute, shared), ","))
        {
            if (handlerName.empty())
            {
                continue;
            }
            DeclarativeUI::SmartComponent& component = shared.GetRequiredComponent(
                handlerName, kLocalPresetCategory, "Must be a GuiHandler.");
            auto* handler = dynamic_cast<GuiHandler*>(&component);
            if (handler == nullptr)
            {
                KESTAVO_THROW(std::string("[") + kLocalPresetCategory + "] Mandatory component " +
                              handlerName + " has wrong type. Must be a GuiHandler.");
            }
            manager->mHandlers.push_back(handler);
            // The link runs both ways with raw pointers. If a later handler or attribute makes
            // Create throw, the manager is destroyed during unwinding and its destructor takes
            // this pointer back. Returning the unique_ptr does not move the object, so the address
            // stays valid.
            handler->mManager = manager.get();
        }
    }

    // The default of -1 matches no entry, since InitParamIdsFromTarget counts from 0; the order of
    // the parameters then stays as declared.
    manager->mPrioritaryParam =
        GetIntAttributeInRange("prioritary-param", node, nullptr, -1, 1 << 20);
    if (ISamplesManager* samples = shared.GetSamplesManager())
    {
        // Without a samples manager the folder stays empty, and sample paths are then saved and
        // loaded unchanged.
        manager->mUserSamplesFolder = samples->GetSamplesFolder();
    }
    return manager;
}

// Derives both folders from one relative path, then creates and scans them. With the path
// "Presets/Lfo" and shared false, relative is "resources/Presets/Lfo": the factory folder is that
// path below builderFolder plus "Factory", and the user folder is the same path below the user
// data folder plus "User". Backslashes are turned first, so that the parent step test and the
// joins see a single separator.
void LocalPresetManager::SetPath(const std::string& builderFolder, const std::string& path,
                                 bool shared, const std::string& instrumentName)
{
    if (path.empty())
    {
        KESTAVO_THROW("Local Preset Manager : The preset path is empty.");
    }
    std::string normalized = path;
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    if (ConfinedLibraryPath::HasParentStep(normalized))
    {
        // The user's folder is this path below the per-user data folder: it stays below it.
        KESTAVO_THROW("Local Preset Manager : The preset path leaves its folder (" + path + ").");
    }
    std::string relative;
    if (shared)
    {
        std::string sharedFolder;
        try
        {
            sharedFolder = Resources::GetInstance().GetSharedFolder();
        }
        catch (const std::exception& error)
        {
            KESTAVO_THROW(std::string("Local Preset Manager : ") + error.what());
        }
        relative = instrumentName + "/" + normalized;
        mRoot = std::filesystem::path(sharedFolder) / relative;
    }
    else
    {
        relative = "resources/" + normalized;
        mRoot = std::filesystem::path(builderFolder) / relative;
    }
    mFactoryFolder = mRoot / kFactory;
    // With no user data folder, the user's presets lie beside the factory ones below mRoot.
    const std::string userData = Resources::GetInstance().GetUserDataFolder();
    mUserFolder =
        userData.empty() ? mRoot / kUser : std::filesystem::path(userData) / relative / kUser;
    std::error_code error;
    // The installed folders may be read-only: a folder that cannot be made is simply not there.
    std::filesystem::create_directories(mFactoryFolder, error);
    std::filesystem::create_directories(mUserFolder, error);
    RescanPresets();
}

// Appends the names of the matching files without their extension, as "name" for the top level and
// "folder/name" for subfolders. The callers pass an empty list, which the first sort relies on, as
// it orders the whole vector. A file that cannot be examined is skipped, and an iteration error
// ends the walk with what was found so far.
void LocalPresetManager::ScanFolder(const std::filesystem::path& folder,
                                    std::vector<std::string>& names, bool defaultFirst) const
{
    const std::string wanted = "." + mExtension;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
    {
        std::error_code typeError;
        // extension() yields the part from the last dot on, and the comparison respects case. With
        // the extension "xml", "Warm.Pad.xml" is listed as "Warm.Pad" and "Warm.XML" is not
        // listed.
        if (it->is_regular_file(typeError) && it->path().extension().string() == wanted)
        {
            names.push_back(it->path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    if (defaultFirst)
    {
        const auto found = std::find(names.begin(), names.end(), "Default");
        if (found != names.end())
        {
            // The rotation lifts "Default" to the front and keeps the order of the rest: "Bass",
            // "Default", "Lead" becomes "Default", "Bass", "Lead".
            std::rotate(names.begin(), found, found + 1);
        }
    }
    if (!mShowSubfolders)
    {
        return;
    }
    // Marks where the subfolder entries begin. The final sort covers only that part, so the
    // top-level presets stay in front and the files of one folder stay together.
    const size_t first = names.size();
    error.clear();
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
    {
        std::error_code typeError;
        if (!it->is_directory(typeError))
        {
            continue;
        }
        const std::string directory = it->path().filename().string();
        std::error_code inner;
        // Only one level is opened; folders inside a subfolder are not searched. This matches the
        // single "/" that IsSafeSaveName splits a name at.
        for (std::filesystem::directory_iterator file(it->path(), inner), last;
             !inner && file != last; file.increment(inner))
        {
            if (file->is_regular_file(typeError) && file->path().extension().string() == wanted)
            {
                names.push_back(directory + "/" + file->path().stem().string());
            }
        }
    }
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
}

void LocalPresetManager::RescanPresets()
{
    // Both lists are emptied first, so if the factory folder is not there, both remain empty.
    // Names are sorted anew, so an index taken before a rescan can mean another preset afterwards:
    // a new factory preset, for example, moves each user index up by one.
    mFactoryNames.clear();
    mUserNames.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(mFactoryFolder, error))
    {
        return;
    }
    ScanFolder(mFactoryFolder, mFactoryNames, true);
    if (std::filesystem::is_directory(mUserFolder, error))
    {
        ScanFolder(mUserFolder, mUserNames, false);
    }
}

// An empty result means failure, with the reason already recorded through Fail. With 3 factory
// names, index 4 is the user name at position 1.
std::string LocalPresetManager::GetPresetPathFromIdx(size_t preset)
{
    if (preset >= GetPresetCount())
    {
        LogError(" Preset idx out of bounds.");
        Fail(kFileNotFound);
        return {};
    }
    const bool factory = preset < mFactoryNames.size();
    const std::string& name =
        factory ? mFactoryNames[preset] : mUserNames[preset - mFactoryNames.size()];
    const std::filesystem::path path =
        (factory ? mFactoryFolder : mUserFolder) / (name + "." + mExtension);
    // The lists date from the last scan, so the file may have been removed since then.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        Fail(kCorrupted);
        return {};
    }
    return PathText(path);
}

// Unlike GetPresetPathFromIdx, this does not touch the disk; only an index out of range yields an
// empty name.
std::string LocalPresetManager::GetPresetNameFromIdx(size_t preset)
{
    if (preset >= GetPresetCount())
    {
        LogError(" Preset idx out of bounds.");
        Fail(kFileNotFound);
        return {};
    }
    const std::string& name = preset < mFactoryNames.size()
                                  ? mFactoryNames[preset]
                                  : mUserNames[preset - mFactoryNames.size()];
    // With subfolders shown, only the part after the first "/" is returned, so "Bass/Deep" gives
    // "Deep".
    const size_t slash = name.find('/');
    if (mShowSubfolders && slash != std::string::npos && slash != 0)
    {
        return name.substr(slash + 1);
    }
    return name;
}

const XmlNode* LocalPresetManager::OpenPreset(const std::string& path,
                                              std::unique_ptr<XmlDocument>& document)
{
    if (path.empty())
    {
        // Only logs, because LoadPreset and RemovePreset get the path from GetPresetPathFromIdx,
        // which has already recorded a more exact error that should remain.
        LogError(" OpenPreset : specified path is empty.");
        return nullptr;
    }
    const XmlNode* root = LocalPresetFile::Open(path, document);
    if (root == nullptr)
    {
        LogError(" Error on opening XML file (", path, ")");
        Fail(kCannotOpen);
    }
    return root;
}

// Compares the declared number of parameters with the file's content. On success count holds that
// number, which LoadPreset passes on as the limit for ReadRecords.
bool LocalPresetManager::IsPresetValid(const XmlNode* root, int64_t& count)
{
    switch (LocalPresetFile::ReadSize(root, count))
    {
        case LocalPresetFile::SizeStatus::Ok:
            return true;
        case LocalPresetFile::SizeStatus::NoSizeNode:
            LogError(" Invalid preset : no size node found.");
            break;
        case LocalPresetFile::SizeStatus::NoCount:
            LogError(" Invalid preset : invalid size node format.");
            break;
        case LocalPresetFile::SizeStatus::Inconsistent:
            LogError(
                " Invalid preset : inconsistent nb of param between size node and param nodes.");
            break;
    }
    Fail(kCorrupted);
    return false;
}

bool LocalPresetManager::IsFactory(const XmlNode* root)
{
    const LocalPresetFile::Protection protection = LocalPresetFile::ReadProtection(root);
    if (protection == LocalPresetFile::Protection::Unknown)
    {
        LogError(" Unkonwn protection flag. Set to User by default");
    }
    // An unknown flag is logged and then treated like a user preset, so it does not stop
    // RemovePreset.
    return protection == LocalPresetFile::Protection::Factory;
}

// Rebuilds mParams for one target, or for all of them with mSaveAllTargets, when target serves
// only for the range check. The resulting order is part of the file format: SavePreset writes
// positions in this list and LoadPreset indexes the list with them, so a change to the order or to
// the filter at the end makes existing presets address other parameters.
bool LocalPresetManager::InitParamIdsFromTarget(size_t target)
{
    if (target >= mTargets.size())
    {
        LogError(" Trying to set param ids from an out of bounds target");
        Fail(kCannotInitParams);
        return false;
    }
    mParams.clear();
    const size_t first = mSaveAllTargets ? 0 : target;
    const size_t last = mSaveAllTargets ? mTargets.size() : target + 1;
    for (size_t t = first; t < last; ++t)
    {
        for (const Item& item : mTargets[t])
        {
            if (item.mObject == nullptr)
            {
                // A parameter named directly has no component whose visibility could be tested, so
                // it counts as shown.
                mParams.push_back({item.mParamId, true});
                continue;
            }
            bool shown = true;
            if (mSaveOnlyShownTargets)
            {
                const juce::Component* component = item.mObject->GetOwner();
                if (component == nullptr)
                {
                    // Without an owner the object itself may be the component. If it is not one
                    // either, it stays marked as shown.
                    component = dynamic_cast<const juce::Component*>(item.mObject);
                }
                if (component != nullptr)
                {
                    shown = IsComponentShowing(*component);
                }
            }
            // k counts only entries with a valid id and starts again for each object, so the
            // priority applies once per object.
            int32_t k = 0;
            for (size_t e = 0; e < item.mObject->GetEntryCount(); ++e)
            {
                const int32_t id = item.mObject->GetEntry(e).mParamId;
                if (id < 0)
                {
                    continue;
                }
                if (k++ == mPrioritaryParam)
                {
                    // Inserts at the front of the whole list, not of the object's part. With
                    // mPrioritaryParam 1 and two objects holding ids 5, 6, 7 and 8, 9, the list
                    // becomes 6, 5, 7 and then 9, 6, 5, 7, 8.
                    mParams.insert(mParams.begin(), {id, shown});
                }
                else
                {
                    mParams.push_back({id, shown});
                }
            }
        }
    }
    // Keeps a parameter if it takes part in preset loading or holds a file path. This happens
    // before positions are written or read, so a dropped parameter leaves no gap.
    mParams.erase(std::remove_if(mParams.begin(), mParams.end(),
                                 [this](const Entry& entry)
                                 {
                                     DeclarativeUI::IParameterController& controller =
                                         GetController(entry.mParamId);
                                     return !controller.IsPresetLoadingParam() &&
                                            !controller.IsFilePath();
                                 }),
                  mParams.end());
    return true;
}

// Ends what LoadPreset began. After a failure mLoading is cleared before the signal, so a listener
// may start another load from it; after a success the flag is still set during the signal, and
// such a nested load is refused.
void LocalPresetManager::FinishLoad(bool running)
{
    if (!running)
    {
        mLoading = false;
    }
    mLocalPresetLoading(0);
    mLoading = false;
    mParams.clear();
    if (mPresets != nullptr)
    {
        mPresets->SetLocalPresetLoading(false);
    }
}

// Converts one stored text according to the controller's kind: sample path, raw data or number. A
// false result means the parameter was left as it was; LoadPreset ignores it and goes on, so one
// bad value does not abort the preset.
bool LocalPresetManager::ApplyRecord(size_t ordinal, int32_t id, const std::string& value)
{
    DeclarativeUI::IParameterController& controller = GetController(id);
    if (controller.IsData() && controller.IsFilePath())
    {
        std::string path = value;
        std::replace(path.begin(), path.end(), '\\', '/');
        if (ConfinedLibraryPath::HasParentStep(path))
        {
            LogError(" Error while reading preset (sample path leaving the samples folder for param"
                     " index ",
                     ordinal, " - name ", controller.GetName(), ")");
            return false;
        }
        // An empty path stays empty and does not turn into the bare samples folder. Otherwise the
        // folder is put back in front, the reverse of SampleValueForSave.
        if (!path.empty())
        {
            path = mUserSamplesFolder + path;
        }
        if (path.size() > kMaxSamplePathBytes)
        {
            path.resize(kMaxSamplePathBytes);
        }
        SetValueFromData(id, reinterpret_cast<const uint8_t*>(path.data()), path.size(), true);
        return true;
    }
    if (controller.IsData())
    {
        std::vector<uint8_t> bytes;
        if (!DecodeBase64(value, bytes))
        {
            LogError(" Error while reading preset (bad data for param index ", ordinal, " - name ",
                     controller.GetName(), ")");
        }
        // The block is fitted to the controller's length, cut or padded with zeros: 5 decoded
        // bytes for a length of 8 gain 3 zeros. A decoding error is only logged, and the write
        // still takes place. The max keeps a negative length from becoming a huge size.
        bytes.resize(static_cast<size_t>(std::max(controller.GetDataLength(), 0)), 0);
        SetValueFromData(id, bytes.data(), bytes.size(), true);
        return true;
    }
    double number = 0.0;
    if (!LocalPresetFile::ParseNumber(value, number))
    {
        LogError(" Error while reading preset (bad value for param index ", ordinal, " - name ",
                 controller.GetName(), ")");
        return false;
    }
    SetValue(id, static_cast<float>(number), true);
    return true;
}

bool LocalPresetManager::LoadPreset(size_t preset, int32_t target)
{
    // Refuses a load started from within another one, for instance by a listener of the signal.
    // This must come before any state changes, since the outer load is still using mParams.
    if (mLoading)
    {
        return false;
    }
    if (mPresets != nullptr)
    {
        mPresets->SetLocalPresetLoading(true);
    }
    // From here on each return has to pass through FinishLoad. Without it mLoading would stay set
    // and later loads would be refused.
    mLoading = true;
    mLocalPresetLoading(1);
    mLastError = kNoError;
    if (target < 0 || !InitParamIdsFromTarget(static_cast<size_t>(target)))
    {
        if (target < 0)
        {
            LogError(" Trying to set param ids from an out of bounds target");
            Fail(kCannotInitParams);
        }
        FinishLoad(false);
        return false;
    }
    const std::string path = GetPresetPathFromIdx(preset);
    // root points into this document, so the document has to live until the records have been
    // read.
    std::unique_ptr<XmlDocument> document;
    const XmlNode* root = OpenPreset(path, document);
    int64_t count = 0;
    if (root == nullptr || !IsPresetValid(root, count))
    {
        FinishLoad(false);
        return false;
    }
    // The whole file is read before any parameter is written, so a file rejected up to this point
    // leaves the values untouched.
    std::vector<LocalPresetFile::Record> records;
    switch (LocalPresetFile::ReadRecords(root, static_cast<size_t>(count), records))
    {
        case LocalPresetFile::RecordsStatus::Ok:
            break;
        case LocalPresetFile::RecordsStatus::MissingValue:
            FinishLoad(false);
            return false;
        case LocalPresetFile::RecordsStatus::TooMany:
            LogError(" Error while reading preset ", path);
            Fail(kCannotRead);
            FinishLoad(false);
            return false;
    }

    IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoManager() : nullptr;
    // A caller that opened its own step (the envelope strip) keeps the load in it.
    if (undo != nullptr && undo->IsInTransaction())
    {
        undo = nullptr;
    }
    const std::string presetName = GetPresetNameFromIdx(preset);
    if (undo != nullptr)
    {
        // Groups the whole load into one undo step, named for example "Load Deep" when no history
        // description is set.
        undo->BeginTransaction(
            (mHistoryDescription.empty() ? std::string("Load") : mHistoryDescription) + " " +
                presetName,
            mReverseUndo);
    }
    for (size_t ordinal = 0; ordinal < records.size(); ++ordinal)
    {
        const LocalPresetFile::Record& record = records[ordinal];
        // The sign is tested before the cast, as a negative position would otherwise turn into a
        // large unsigned one. A record beyond the list, such as position 7 with 5 parameters, is
        // skipped.
        if (record.mPosition < 0 || static_cast<uint64_t>(record.mPosition) >= mParams.size())
        {
            continue;
        }
        ApplyRecord(ordinal, mParams[static_cast<size_t>(record.mPosition)].mParamId,
                    record.mValue);
    }
    for (size_t k = records.size(); k < mParams.size(); ++k)
    {
        const int32_t id = mParams[k].mParamId;
        if (!GetController(id).IsData())
        {
            SetValue(id, GetParamDefaultValue(id), true);
        }
    }
    mParams.clear();
    SetCurrentPresetName(static_cast<size_t>(target), presetName);
    // LoadPrevious, LoadNext and LoadIdx start from these two values, which change only after a
    // successful load.
    mCurrentTarget = static_cast<size_t>(target);
    mCurrentPreset = preset;
    if (undo != nullptr)
    {
        // The step is closed after the preset's name has been set, so that change falls inside it
        // too.
        undo->EndTransaction(false);
    }
    FinishLoad(true);
    return true;
}

// Makes the path relative to the samples folder, so "/S/kick.wav" with the folder "/S/" is stored
// as "kick.wav". A path outside that folder is stored as an empty text.
std::string LocalPresetManager::SampleValueForSave(const std::string& path) const
{
    if (mUserSamplesFolder.empty())
    {
        return path;
    }
    if (path.size() >= mUserSamplesFolder.size() &&
        path.compare(0, mUserSamplesFolder.size(), mUserSamplesFolder) == 0)
    {
        return path.substr(mUserSamplesFolder.size());
    }
    return {};
}

// With subfolders shown, "Bass/Deep" is split at its first "/" and both halves must pass as path
// components. Otherwise the whole name is tested as one component. The null character is ruled out
// first, for either form.
bool LocalPresetManager::IsSafeSaveName(const std::string& name) const
{
    if (name.find('\0') != std::string::npos)
    {
        return false;
    }
    const size_t slash = name.find('/');
    if (slash == std::string::npos || !mShowSubfolders)
    {
        return IsSafePathComponent(name);
    }
    return IsSafePathComponent(name.substr(0, slash)) &&
           IsSafePathComponent(name.substr(slash + 1));
}

// Collects the target's parameters, builds the XML in memory and writes it in one go, then
// rescans. mParams is only scratch space, so each exit after it has been filled clears it.
bool LocalPresetManager::SavePreset(const std::string& name, size_t target, bool refuseOverwrite)
{
    mLastError = kNoError;
    if (name.empty() || !IsSafeSaveName(name))
    {
        Fail(kInvalidName);
        return false;
    }
    if (!InitParamIdsFromTarget(target))
    {
        Fail(kCannotCreate);
        return false;
    }
    std::error_code error;
    const std::filesystem::path file = mUserFolder / (name + "." + mExtension);
    // A name such as "Bass/Deep" needs its folder "Bass" before the file can be written. An error
    // here is not examined; the write below then fails and reports it.
    std::filesystem::create_directories(file.parent_path(), error);
    if (refuseOverwrite && std::filesystem::exists(file, error))
    {
        mParams.clear();
        Fail(kAlreadyExisting);
        return false;
    }

    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    if (root == nullptr)
    {
        LogError(" Error on creating XML document.");
        mParams.clear();
        Fail(kCannotCreate);
        return false;
    }
    AppendXmlAttribute(document, AppendXmlChildNode(document, "protection", root), "flag", kUser);
    // Must equal the number of "param" nodes written below, because IsPresetValid rejects a file
    // in which the two differ. Both therefore use mShown.
    const auto shown = std::count_if(mParams.begin(), mParams.end(),
                                     [](const Entry& entry) { return entry.mShown; });
    AppendXmlAttribute(document, AppendXmlChildNode(document, "size", root), "nb-params",
                       std::to_string(shown));
    for (size_t position = 0; position < mParams.size(); ++position)
    {
        const Entry& entry = mParams[position];
        if (!entry.mShown)
        {
            continue;
        }
        DeclarativeUI::IParameterController& controller = GetController(entry.mParamId);
        XmlNode* param = AppendXmlChildNode(document, "param", root);
        if (mVerboseSave)
        {
            AppendXmlAttribute(document, param, "param-name", controller.GetName());
            if (!controller.IsData())
            {
                std::string mapped;
                if (controller.IsDiscrete())
                {
                    const std::vector<std::string> items = controller.GetItemNames();
                    if (!items.empty())
                    {
                        const auto count = static_cast<int64_t>(items.size());
                        // Maps the normalised value to an item: with 4 items, 0.5 gives index 2,
                        // while 1.0 gives 4 and is clamped to 3.
                        const auto index = std::clamp<int64_t>(
                            static_cast<int64_t>(static_cast<double>(count) *
                                                 static_cast<double>(controller.GetValue())),
                            0, count - 1);
                        mapped = items[static_cast<size_t>(index)];
                    }
                }
                else
                {
                    mapped = FormatFixed(controller.GetPlainValue(), 6);
                }
                AppendXmlAttribute(document, param, "mapped-value", mapped);
            }
        }
        // The position counts the entries left out as well: with three entries and the middle one
        // not shown, the ids are 0 and 2 and nb-params is 2.
        AppendXmlAttribute(document, param, "id", std::to_string(position));
        std::string value;
        if (controller.IsData())
        {
            size_t size = 0;
            const uint8_t* bytes = controller.GetData(size);
            if (controller.IsFilePath())
            {
                std::string path(bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "",
                                 bytes != nullptr ? size : 0);
                // Cuts the text at the first null character, as the data block may be longer than
                // the path. Without one, find returns npos and min keeps the full size.
                path.resize(std::min(path.find('\0'), path.size()));
                value = SampleValueForSave(path);
            }
            else
            {
                value = EncodeBase64(bytes, bytes != nullptr ? size : 0);
            }
        }
        else
        {
            value = FormatFixed(controller.GetValue(), 6);
        }
        AppendXmlAttribute(document, param, "value", value);
    }
    std::string text;
    rapidxml::print(std::back_inserter(text), document, 0);
    std::string writeError;
    if (!SafeFileWrite::WriteWhole(file, text, writeError))
    {
        LogError(" Failed to save preset ", PathText(file), " : ", writeError);
        mParams.clear();
        Fail(kCannotCreate);
        return false;
    }
    mParams.clear();
    // The new file has to enter the lists before it can be reached by index. As the names are
    // sorted, it may shift the user presets that follow it.
    RescanPresets();
    SetCurrentPresetName(target, name);
    return true;
}

// The flag inside the file decides whether it is a factory preset, not the folder it lies in. A
// successful removal ends with a rescan, after which indices held by callers may be out of date.
bool LocalPresetManager::RemovePreset(size_t preset)
{
    mLastError = kNoError;
    const std::string path = GetPresetPathFromIdx(preset);
    if (path.empty())
    {
        return false;
    }
    std::unique_ptr<XmlDocument> document;
    // An unreadable file has no protection and counts as the user's.
    const XmlNode* root = OpenPreset(path, document);
    if (root != nullptr && IsFactory(root))
    {
        Fail(kFactoryRemoval);
        return false;
    }
    std::string folder;
    if (!Resources::GetInstance().FindFile(path, folder, false))
    {
        return false;
    }
    std::error_code error;
    // The call also returns false, with no error set, when the file is already gone; that too is
    // reported as a failed removal.
    if (!std::filesystem::remove(folder + path, error))
    {
        LogError(" Failed to remove preset ", path);
        return false;
    }
    RescanPresets();
    return true;
}

void LocalPresetManager::SetCurrentPresetName(size_t target, const std::string& name)
{
    if (target >= mTargets.size())
    {
        return;
    }
    // The name is kept for each target, including those without a name parameter, for which
    // nothing further is written.
    mCurrentNames[target] = name;
    const int32_t id = mNameParamIds[target];
    if (id >= 0)
    {
        SetValueFromString(id, name, false);
    }
}

void LocalPresetManager::UpdateViewFromModel(int32_t id)
{
    // Targets without a name parameter are stored as -1, so the id -1 would match the first of
    // them in the search below.
    if (mHandlers.empty() || id == -1)
    {
        return;
    }
    const auto found = std::find(mNameParamIds.begin(), mNameParamIds.end(), id);
    if (found == mNameParamIds.end())
    {
        return;
    }
    const auto target = static_cast<size_t>(found - mNameParamIds.begin());
    size_t size = 0;
    const uint8_t* bytes = GetController(id).GetData(size);
    std::string name(bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "",
                     bytes != nullptr ? size : 0);
    name.resize(std::min(name.find('\0'), name.size()));
    mCurrentNames[target] = name;
    // Walks a copy, because a handler that calls ForgetHandler during the callback erases from
    // mHandlers and would invalidate the iterators of this loop.
    for (GuiHandler* handler : std::vector<GuiHandler*>(mHandlers))
    {
        handler->OnPresetNameChanged(static_cast<int32_t>(target), name);
    }
}

void LocalPresetManager::LoadPrevious()
{
    const size_t count = GetPresetCount();
    // Wraps from the first preset to the last: with 5 presets, index 0 leads to 4. With no presets
    // the index is out of range, and LoadPreset fails without changing a value.
    LoadPreset(mCurrentPreset == 0 ? count - 1 : mCurrentPreset - 1,
               static_cast<int32_t>(mCurrentTarget));
}

void LocalPresetManager::LoadNext()
{
    const size_t count = GetPresetCount();
    // Wraps from the last preset to the first: with 5 presets, (4 + 1) % 5 is 0. The test for zero
    // avoids a division by zero when there are none.
    LoadPreset(count == 0 ? 0 : (mCurrentPreset + 1) % count, static_cast<int32_t>(mCurrentTarget));
}

void LocalPresetManager::LoadIdx(int index)
{
    // An index out of range is ignored here, before LoadPreset could emit its signals or record an
    // error.
    if (index >= 0 && static_cast<size_t>(index) < GetPresetCount())
    {
        LoadPreset(static_cast<size_t>(index), static_cast<int32_t>(mCurrentTarget));
    }
}
} // namespace Kestavo::JuceKestavoLib
