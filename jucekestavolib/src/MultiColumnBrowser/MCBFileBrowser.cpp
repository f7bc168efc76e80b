/*
 * Shows folders on disk as a multi-column browser, in which the user can save, delete entries and
 * list extra folders. CreateDataTree reads the user folder list from its JSON file, scans the root
 * folders and the user folders breadth first under one entry budget, and AfterTreeBuilt sorts the
 * result. A changed list is written to the file before the tree is cleared, because the next scan
 * reads it anew. Saving emits "SaveFile" with a path, rebuilds the tree and picks the current node
 * through FindInitialNode. Popup answers come later, so their callbacks hold a safe pointer and
 * copied paths, not nodes.
 */
#include "MultiColumnBrowser/MCBFileBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "Preset/IPresetManager.h"
#include "Preset/ISamplesManager.h"
#include "Preset/PresetNameRules.h"
#include "Preset/SafeFileWrite.h"
#include "Resources.h"
#include "StringTools.h"
#include "Utf8Text.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kFileSystem = "filesystem";
// The key under which SaveUserFolders writes the array and LoadUserFolders looks for it; changing
// it makes existing list files read as empty.
constexpr const char* kUserFoldersKey = "user-folders";
/** The list file's object and its array: nothing deeper is kept. */
constexpr int kMaxUserFoldersNesting = 2;

/** Where a log line comes from, as the system writes it after a message. */
std::string Located(const char* function, int line)
{
    return std::string(" [MCBFileBrowser::") + function + ":" + std::to_string(line) + "]";
}

/** A path as the path type prints it: in double quotes, '"' and '&' escaped by '&'. */
std::string QuotedPath(const fs::path& path)
{
    std::string quoted = "\"";
    for (const char c : path.string())
    {
        if (c == '"' || c == '&')
        {
            quoted += '&';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string ForwardSlashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

/** A folder's text as a path: "\" read as "/", trailing separators dropped (not the root's). */
fs::path FolderPathOf(const std::string& text)
{
    std::string slashed = ForwardSlashed(text);
    // The size test keeps a lone "/", which would otherwise become an empty path. "/kits//" ends
    // as "/kits", and "/" stays as it is.
    while (slashed.size() > 1 && slashed.back() == '/')
    {
        slashed.pop_back();
    }
    return fs::path(slashed);
}

std::string LowerAscii(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares the text only, after normalising: "/a/b/../c.wav" and "/a/c.wav" are the same. The disk
// is not asked, so this also works for entries that no longer exist, and links are not followed.
bool IsSamePath(const std::string& a, const std::string& b)
{
    return fs::path(ForwardSlashed(a)).lexically_normal() ==
           fs::path(ForwardSlashed(b)).lexically_normal();
}

/** The file-system root or a mount point (its device differs from its parent's): what stands
    for a drive here. */
bool IsDriveLike(const fs::path& canonical)
{
    // A path without a parent has nothing to compare its device with.
    if (canonical == canonical.root_path() || !canonical.has_parent_path())
    {
        return true;
    }
    struct stat own = {};
    struct stat parent = {};
    if (::stat(canonical.c_str(), &own) != 0 ||
        ::stat(canonical.parent_path().c_str(), &parent) != 0)
    {
        // When either folder cannot be examined the answer is true, so AddUserFolder refuses the
        // folder in case of doubt.
        return true;
    }
    return own.st_dev != parent.st_dev;
}

// The same limit and character set that SaveAs gives the popup, tested again on the accepted text
// so that the rule does not depend on the input field. An empty text passes here; SaveAsAccept
// rejects it before.
bool IsAllowedSaveName(const std::string& text)
{
    const std::string_view allowed = MCBFileBrowser::kSaveNameCharacters;
    return text.size() <= MCBFileBrowser::kMaxSaveNameLength &&
           std::all_of(text.begin(), text.end(),
                       [&allowed](char c) { return allowed.find(c) != std::string_view::npos; });
}

/** A data parameter's text: fixed-length data is padded with NULs after the text. */
std::string DataText(std::string text)
{
    // "kick" followed by padding NULs becomes "kick"; a text that fills the whole data has no NUL
    // and is kept entirely.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
    {
        text.resize(nul);
    }
    return text;
}

/** The order of the first column and of every folder: "Factory" first, "User" last, folders
    before leaves, then the natural case-insensitive order of the display names. Two entries of
    one of the two names go on to the later rules, so the order stays strict. */
bool ShownBefore(const MCBTreeNode& a, const MCBTreeNode& b)
{
    const std::string nameA = a.GetDisplayName();
    const std::string nameB = b.GetDisplayName();
    if (nameA != nameB)
    {
        // Reached only with two different names, so "Factory" against "User" gives true and the
        // swapped call falls to the second test and gives false.
        if (nameA == "Factory" || nameB == "User")
        {
            return true;
        }
        if (nameA == "User" || nameB == "Factory")
        {
            return false;
        }
    }
    if (a.IsLeaf() != b.IsLeaf())
    {
        return !a.IsLeaf();
    }
    return NaturalLessNoCase(nameA, nameB);
}

// Sorts one folder and then goes down into its subfolders. The recursion is no deeper than the
// tree, whose depth CreateDataTree limits with kMaxScanLevels.
void SortAndNumber(MCBTreeNode& node)
{
    if (node.GetChildCount() == 0)
    {
        return;
    }
    const auto less = [](const MCBTreeNode& a, const MCBTreeNode& b) { return ShownBefore(a, b); };
    node.SortChildren(less);
    for (const auto& child : node.GetChildren())
    {
        if (child != nullptr && !child->IsLeaf())
        {
            SortAndNumber(*child);
        }
    }
}

/** Shows the message popup with the two standard buttons (or only the first). */
void PrepareButtons(MessagePopup& popup, std::function<bool()> ok, bool withCancel)
{
    for (size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(i);
        // Each slot is reset, also the unused ones, so that no callback from an earlier question
        // of the same popup is left behind.
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
        const bool shown = i == 0 || (i == 1 && withCancel);
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(shown);
            if (shown)
            {
                slot.mButton->SetText(i == 0 ? "Ok" : "Cancel");
            }
        }
    }
    // Must follow the loop, which would otherwise replace the callback of slot 0 with the default
    // one.
    popup.GetButtonSlot(0).mCallback = std::move(ok);
}

// The text goes to the message component, where the popup has one, and to the popup itself.
void SetPopupMessage(MessagePopup& popup, const std::string& message)
{
    if (DeclarativeUI::SmartComponent* text = popup.GetMessage())
    {
        text->SetText(message);
    }
    popup.SetMessage(message);
}
} // namespace

// Resolves the attributes once into members that the later scans use: base folder, root folders
// below it, extensions and ignored folders. No folder is scanned here.
MCBFileBrowser::MCBFileBrowser(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared,
                               const DeclarativeUI::ParamAttributes& params)
    : IMCBBrowser(node, name, shared, params)
{
    // Folders without any child are filtered out, such as those in which the scan found nothing
    // that matches; leaves pass.
    mNodeFilter = [](const MCBTreeNode& entry)
    { return entry.IsLeaf() || entry.GetChildCount() > 0; };

    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto text = [&](std::string_view attribute)
    { return shared.ResolveConstant(ReadAttributeOrDefault(attribute, node, style, "")); };

    mUsesSampleFolder = ReadBoolAttribute("uses-sample-folder", node, style, false, constants);
    mUserFoldersFile = text("user-folders-file");

    if (mUsesSampleFolder)
    {
        if (const ISamplesManager* samples = shared.GetSamplesManager())
        {
            // Both kinds of base folder go through FolderPathOf, so later joins start from forward
            // slashes and no trailing separator.
            mBaseFolder = FolderPathOf(samples->GetSamplesFolder());
        }
        else
        {
            CLog::Log(kGui, LogLevel::Error, name,
                      ": \"uses-sample-folder\" is set but there is no samples manager: no base "
                      "folder");
        }
    }
    else
    {
        mBaseFolder = FolderPathOf(Resources::GetInstance().GetResourcesFolder());
    }

    const std::string rootFolder =
        ForwardSlashed(shared.GetRequiredAttribute("root-folder", node, style, ""));
    if (UsesFactoryUserPath())
    {
        // The "User" side must come second, since mRootFolders[1] is read below. A root folder
        // "Kits" gives "Factory/Kits" and "User/Kits" with the sample folder, and "Kits/Factory"
        // and "Kits/User" without it.
        for (const char* side : {"Factory", "User"})
        {
            mRootFolders.push_back(mUsesSampleFolder ? std::string(side) + "/" + rootFolder
                                                     : rootFolder + "/" + side);
        }
    }
    else
    {
        mRootFolders.push_back(rootFolder);
    }

    const XmlAttribute* extensions = GetAttributeFromNodeOrStyle("extensions", node, style);
    const XmlAttribute* wildcards = GetAttributeFromNodeOrStyle("wildcards", node, style);
    const std::string extensionsText = text("extensions");
    if (extensions != nullptr && !extensionsText.empty())
    {
        // The entries need their leading dot, as in ".wav;.aif": ScanFolder compares them with the
        // path's extension, which includes it, and SaveAsAccept appends the first one directly to
        // the file name.
        SplitString(extensionsText, mExtensions, ";");
    }
    else
    {
        CLog::Log(kGui, LogLevel::Warning, name,
                  " MCBFileBrowser uses legacy attribute \"wildcards\", should be ported to "
                  "\"extensions\" and format should be adapted.");
        for (const std::string& piece : SplitString(text("wildcards"), ";"))
        {
            // "*.wav" becomes ".wav", the same form as in "extensions". A piece that does not
            // begin with a star is dropped.
            if (piece.front() == '*')
            {
                mExtensions.push_back(piece.substr(1));
            }
        }
    }
    // Tests whether the attributes are present, not what they hold, so an empty "extensions" next
    // to "wildcards" is refused too.
    if (extensions != nullptr && wildcards != nullptr)
    {
        KESTAVO_THROW("[MCBFileBrowser] cannot use both attributes 'wildcards' and "
                      "'extensions' together, prefer using attribute extensions");
    }

    SplitString(text("ignore-folder"), mIgnoredFolders, ";");
    // "all" has this meaning only as the first entry: "all;Old" drops the subfolders below the
    // first column, while "Old;all" just skips folders of those two names.
    mIgnoreAllSubfolders = !mIgnoredFolders.empty() && mIgnoredFolders.front() == "all";

    // mUserFolder stays empty unless both conditions hold, and SaveAs refuses to work while it is
    // empty.
    if (ReadBoolAttribute("create-user-directory", node, style, false, constants) &&
        UsesFactoryUserPath())
    {
        mUserFolder = mBaseFolder / fs::path(mRootFolders[1]) / "User";
        std::error_code error;
        if (!fs::create_directories(mUserFolder, error))
        {
            CLog::Log("init", LogLevel::Debug,
                      "Could not create folder. Path is : ", QuotedPath(mUserFolder));
        }
    }
}

MCBFileBrowser::~MCBFileBrowser() = default;

std::unique_ptr<MCBFileBrowser> MCBFileBrowser::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<MCBFileBrowser>(node, name, shared, params);
}

// Counts one listed entry and returns false once kMaxScanEntries is reached. The counter runs over
// all folders of one build, and CreateDataTree resets it together with the flag that keeps the
// warning to one per build.
bool MCBFileBrowser::TakeScanBudget()
{
    if (mScannedEntries < kMaxScanEntries)
    {
        ++mScannedEntries;
        return true;
    }
    if (!mScanCapLogged)
    {
        mScanCapLogged = true;
        CLog::Log(kFileSystem, LogLevel::Warning, GetName(), ": the folder scan stopped at ",
                  kMaxScanEntries, " entries; the rest is not listed");
    }
    return false;
}

// Adds the accepted entries of one folder to parent and returns only the new subfolders, which the
// caller scans next. With absolute set, a node holds the entry's whole path, as needed directly
// below the root; otherwise it holds just the name. The user-folder and factory marks are
// inherited from parent, so they have to be set there before this call.
std::vector<MCBFileBrowserTreeNode*>
MCBFileBrowser::ScanFolder(MCBFileBrowserTreeNode& parent, const fs::path& folder, bool absolute)
{
    std::vector<MCBFileBrowserTreeNode*> folders;
    // The root has no parent, so this is false for the first column. With "all" ignored, a folder
    // "Drums" in a root folder is listed while "Drums/Old" is not.
    const bool belowFirstColumn = parent.GetParent() != nullptr;
    std::error_code error;
    // The overloads with an error code keep an unreadable folder from throwing. An error ends the
    // loop, and the entries added so far stay in the tree.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        // An entry whose type cannot be read is treated like a link and skipped. Following links
        // could list a folder twice or lead the scan round in a circle.
        const bool isLink = entry.is_symlink(typeError) || typeError;
        const bool isDirectory = entry.is_directory(typeError);
        const bool acceptableFolder = isDirectory && !typeError &&
                                      std::find(mIgnoredFolders.begin(), mIgnoredFolders.end(),
                                                name) == mIgnoredFolders.end() &&
                                      name.front() != '.' &&
                                      !(mIgnoreAllSubfolders && belowFirstColumn);
        // Only the last extension counts: "a.tar.gz" yields ".gz". Both sides are lowered, so
        // ".WAV" on disk matches ".wav".
        const std::string extension = LowerAscii(entry.path().extension().string());
        const bool matches = std::any_of(mExtensions.begin(), mExtensions.end(),
                                         [&extension](const std::string& wanted)
                                         { return LowerAscii(wanted) == extension; });
        if (isLink || !(matches || acceptableFolder || mExtensions.empty()))
        {
            continue;
        }
        // Asked only after the entry has been accepted, so skipped files and links cost no budget.
        if (!TakeScanBudget())
        {
            break;
        }
        auto node = std::make_unique<MCBFileBrowserTreeNode>(
            name, absolute ? entry.path().string() : name, !isDirectory);
        node->SetRelocated(absolute);
        node->mIsUserFolder = parent.mIsUserFolder;
        node->SetFactory(parent.IsFactory());
        // AddChild takes the node over and returns it as its base type. The cast back holds
        // because the node was created as an MCBFileBrowserTreeNode just above.
        auto* added = static_cast<MCBFileBrowserTreeNode*>(parent.AddChild(std::move(node)));
        if (isDirectory)
        {
            folders.push_back(added);
        }
    }
    if (error)
    {
        CLog::Log(kFileSystem, LogLevel::Error, "Folder ", QuotedPath(folder),
                  " couldn't be read from the disk. Cannot create data tree",
                  Located(__func__, __LINE__));
    }
    return folders;
}

// Builds a new tree from the disk in two stages: the first column from the root folders and user
// folders, then the deeper levels. The contents of all root folders are merged into the first
// column without a node for the root folder itself, whereas each user folder gets a node of its
// own.
void MCBFileBrowser::CreateDataTree()
{
    // Comes first because the test below needs the list: a missing base folder ends the build only
    // when there are no user folders either.
    LoadUserFolders();
    mScannedEntries = 0;
    mScanCapLogged = false;
    std::error_code error;
    if (!fs::exists(mBaseFolder, error) && mUserFolders.empty())
    {
        CLog::Log(kFileSystem, LogLevel::Error, "Root folder ", QuotedPath(mBaseFolder),
                  "not found on disk. Cannot create data tree", Located(__func__, __LINE__));
        // Leaves before anything is reset, so an earlier tree and the pointers into it stay valid
        // together.
        return;
    }
    // Both point into the old tree, which is destroyed when mRoot is replaced below.
    mCurrentNode = nullptr;
    mPreSelectedNode = nullptr;
    const std::string baseText = mBaseFolder.string();
    auto root = std::make_unique<MCBFileBrowserTreeNode>(baseText, baseText, false);
    root->SetDepth(MCBTreeNode::kNone);
    root->SetRelocated(true);
    MCBFileBrowserTreeNode& top = *root;
    // Only the ownership moves; the node stays where it is, so the reference top remains valid.
    mRoot = std::move(root);

    std::vector<MCBFileBrowserTreeNode*> level;
    for (const std::string& rootFolder : mRootFolders)
    {
        const fs::path folder = mBaseFolder / fs::path(rootFolder);
        if (fs::is_directory(folder, error))
        {
            const std::vector<MCBFileBrowserTreeNode*> added = ScanFolder(top, folder, true);
            level.insert(level.end(), added.begin(), added.end());
        }
        else
        {
            CLog::Log(kFileSystem, LogLevel::Error, "Folder ", folder.string(),
                      " not found on disk. Cannot create data tree", Located(__func__, __LINE__));
        }
    }
    for (const fs::path& userFolder : mUserFolders)
    {
        // The directory test stands first, so a missing folder uses no budget. The second branch
        // tests again, so a folder left out for lack of budget is not reported as missing.
        if (fs::is_directory(userFolder, error) && TakeScanBudget())
        {
            auto node = std::make_unique<MCBFileBrowserTreeNode>(userFolder.string(),
                                                                 userFolder.string(), false);
            node->SetRelocated(true);
            // Set before the folder is scanned, because ScanFolder copies the mark to the entries
            // below, where GetItemInfo and DeleteItem rely on it.
            node->mIsUserFolder = true;
            level.push_back(static_cast<MCBFileBrowserTreeNode*>(top.AddChild(std::move(node))));
        }
        else if (!fs::is_directory(userFolder, error))
        {
            CLog::Log(kFileSystem, LogLevel::Warning, "Folder ", QuotedPath(userFolder),
                      " not found on disk. Did not add it to the data-tree.",
                      Located(__func__, __LINE__));
        }
    }
    for (MCBFileBrowserTreeNode* folder : level)
    {
        // Has to run before the deeper scan, which copies the mark downwards. Both slashes are
        // needed for a match: "/data/Kits/Factory/Drums" counts, a path that ends in "/Factory"
        // does not.
        folder->SetFactory(folder->GetFullPath().find("/Factory/") != std::string::npos);
    }
    // Breadth first, one level of folders at a time.
    for (size_t depth = 1; !level.empty(); ++depth)
    {
        // Level 1 is already listed when the loop starts. With a limit of 3, the folders of levels
        // 1 and 2 are read, and those of level 3 are listed but not opened. The warning appears
        // only if folders are left over.
        if (depth >= kMaxScanLevels)
        {
            CLog::Log(kFileSystem, LogLevel::Warning, GetName(), ": the folder scan stopped at ",
                      kMaxScanLevels, " levels; deeper folders are not listed");
            break;
        }
        std::vector<MCBFileBrowserTreeNode*> next;
        for (MCBFileBrowserTreeNode* folder : level)
        {
            const std::vector<MCBFileBrowserTreeNode*> added =
                ScanFolder(*folder, fs::path(folder->GetFullPath()), false);
            // ScanFolder is given the node's full path as the folder to read, so GetFullPath must
            // return a path on disk even for nodes that hold only a name.
            next.insert(next.end(), added.begin(), added.end());
        }
        level = std::move(next);
    }
}

void MCBFileBrowser::AfterTreeBuilt()
{
    // There is no root when CreateDataTree gave up on its first run.
    if (mRoot != nullptr)
    {
        SortAndNumber(*mRoot);
    }
}

// Returns an empty path when there is no user data folder or when the configured name is not a
// relative path below it. LoadUserFolders then lists nothing, and SaveUserFolders logs that it
// could not save.
fs::path MCBFileBrowser::GetUserFoldersFilePath() const
{
    const std::string dataFolder = Resources::GetInstance().GetUserDataFolder();
    const std::string name = ForwardSlashed(mUserFoldersFile);
    if (dataFolder.empty() || !ConfinedLibraryPath::IsRelativeBelow(name))
    {
        return {};
    }
    return FolderPathOf(dataFolder) / name;
}

void MCBFileBrowser::LoadUserFolders()
{
    // Cleared before any check, so each early return leaves an empty list and no entries from an
    // earlier load.
    mUserFolders.clear();
    const fs::path file = GetUserFoldersFilePath();
    std::error_code error;
    if (file.empty() || !fs::is_regular_file(file, error))
    {
        return;
    }
    const uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxUserFoldersFileBytes)
    {
        CLog::Log(kFileSystem, LogLevel::Error, "The user folder list ", QuotedPath(file),
                  " is larger than ", kMaxUserFoldersFileBytes, " bytes: no user folder listed");
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    // At most the size found above, however the file changes meanwhile.
    std::string text(static_cast<size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    // If the file became shorter after its size was taken, the bytes that were not read are
    // dropped.
    text.resize(static_cast<size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    // Parsing without exceptions gives a discarded value on bad input. The callback drops what
    // lies too deep: the array starts at depth 1 and its strings have depth 2, which is kept,
    // while a string in an array nested inside it has depth 3 and is dropped.
    const nlohmann::json document = nlohmann::json::parse(
        text,
        [](int depth, nlohmann::json::parse_event_t, nlohmann::json&)
        { return depth <= kMaxUserFoldersNesting; },
        false);
    if (document.is_discarded() || !document.is_object())
    {
        CLog::Log(kFileSystem, LogLevel::Error, "The user folder list ", QuotedPath(file),
                  " is not valid JSON: no user folder listed");
        return;
    }
    const auto list = document.find(kUserFoldersKey);
    if (list == document.end() || !list->is_array())
    {
        // A valid object without the array is not an error; it just lists no user folder.
        return;
    }
    for (const nlohmann::json& entry : *list)
    {
        if (!entry.is_string())
        {
            continue;
        }
        if (mUserFolders.size() >= kMaxUserFolders)
        {
            CLog::Log(kFileSystem, LogLevel::Warning, "The user folder list ", QuotedPath(file),
                      " holds more than ", kMaxUserFolders, " folders: the rest is not listed");
            break;
        }
        mUserFolders.emplace_back(entry.get<std::string>());
    }
}

// Writes the whole list anew. A failure is logged and not returned, so callers continue with the
// list in memory until the next load replaces it.
void MCBFileBrowser::SaveUserFolders()
{
    juce::Array<juce::var> folders;
    for (const fs::path& folder : mUserFolders)
    {
        folders.add(juce::var(ToJuceString(folder.string())));
    }
    auto* object = new juce::DynamicObject();
    object->setProperty(kUserFoldersKey, juce::var(folders));
    // The temporary var takes over the reference-counted object and releases it at the end of this
    // statement, so object must not be used afterwards.
    const std::string text = juce::JSON::toString(juce::var(object), false).toStdString();

    const fs::path file = GetUserFoldersFilePath();
    std::error_code error;
    std::string reason;
    bool written = false;
    if (!file.empty() && !fs::is_directory(file, error))
    {
        // The folder of the list file may not exist yet on the first save. An error here is not
        // examined separately; the write that follows then decides.
        fs::create_directories(file.parent_path(), error);
        written = SafeFileWrite::WriteWhole(file, text, reason);
    }
    if (!written)
    {
        CLog::Log(kGui, LogLevel::Error, "Could not open user folder list JSON file ",
                  mUserFoldersFile, " for saving");
    }
}

void MCBFileBrowser::ShowUserFolderError()
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
    {
        return;
    }
    popup->SetType(IMessagePopup::kTypeSave);
    if (DeclarativeUI::SmartComponent* title = popup->GetTitle())
    {
        title->SetText("User Folder Error");
    }
    SetPopupMessage(*popup, "Hard drives cannot be added as a user folder.\nOnly folders "
                            "containing audio files can be added.");
    PrepareButtons(
        *popup, [] { return true; }, false);
    popup->OpenComponent();
}

// Adds one folder in its canonical form, so that different spellings or links to the same place
// give one entry. A relative path, a missing folder or a drive is logged and shown to the user; a
// duplicate returns silently, and a full list is only logged.
void MCBFileBrowser::AddUserFolder(const std::string& path)
{
    std::error_code error;
    const fs::path given(ForwardSlashed(path));
    fs::path canonical;
    if (given.is_absolute())
    {
        canonical = fs::canonical(given, error);
    }
    // A folder is listed by its canonical UTF-8 path (the list file is JSON text); the root and
    // mount points stand for the drives that cannot be added.
    if (!given.is_absolute() || error || !fs::is_directory(canonical, error) ||
        !IsValidUtf8(canonical.string()) || IsDriveLike(canonical))
    {
        CLog::Log(kFileSystem, LogLevel::Error,
                  "Tried to add unsupported user path to MCB : ", GetName(),
                  ". Error path is : ", path);
        ShowUserFolderError();
        return;
    }
    if (std::find(mUserFolders.begin(), mUserFolders.end(), canonical) != mUserFolders.end())
    {
        return;
    }
    if (mUserFolders.size() >= kMaxUserFolders)
    {
        CLog::Log(kFileSystem, LogLevel::Error, GetName(), ": already ", kMaxUserFolders,
                  " user folders, ", path, " is not added");
        return;
    }
    mUserFolders.push_back(canonical);
    // Saved before the tree is cleared: CreateDataTree empties mUserFolders and reads the file
    // again, so an entry that is only in memory would be lost.
    SaveUserFolders();
    ClearTree();
}

// Takes the folder off the list; nothing on disk is removed except its line in the list file. With
// rebuild false the caller has to clear the tree itself, as the answer to the delete question
// does.
void MCBFileBrowser::RemoveUserFolder(const std::string& path, bool rebuild)
{
    std::error_code error;
    const fs::path given(ForwardSlashed(path));
    // canonical fails for a folder that no longer exists, which leads into the branch below, where
    // the path is compared as written.
    fs::path wanted = given.is_absolute() ? fs::canonical(given, error) : fs::path();
    if (!given.is_absolute() || error)
    {
        CLog::Log(kFileSystem, LogLevel::Error,
                  "Tried to delete unsupported user path to MCB : ", GetName(),
                  ". Error path is : ", path);
        // A listed folder that left the disk can still leave the list: it was listed canonical,
        // so its text as written is the entry.
        wanted = given.lexically_normal();
        if (std::find(mUserFolders.begin(), mUserFolders.end(), wanted) == mUserFolders.end())
        {
            return;
        }
    }
    const auto found = std::find(mUserFolders.begin(), mUserFolders.end(), wanted);
    if (found != mUserFolders.end())
    {
        mUserFolders.erase(found);
    }
    SaveUserFolders();
    if (rebuild)
    {
        ClearTree();
    }
}

bool MCBFileBrowser::IsListedUserFolder(const std::string& path) const
{
    return std::any_of(mUserFolders.begin(), mUserFolders.end(),
                       [&path](const fs::path& folder)
                       { return IsSamePath(folder.string(), path); });
}

// Extends the base information with the right to delete. Of a user folder only the entry in the
// first column qualifies, since deleting it merely takes it off the list, and its contents do not.
// Of the other entries, factory ones qualify only when the sound design marker is present.
MCBItemInfo MCBFileBrowser::GetItemInfo(uint64_t columnIndex, uint64_t row)
{
    MCBItemInfo info = IMCBBrowser::GetItemInfo(columnIndex, row);
    if (const auto* node =
            dynamic_cast<const MCBFileBrowserTreeNode*>(FindNodeAt(columnIndex, row)))
    {
        const DeclarativeUI::IParameterControllerGenerator* generator =
            mShared->GetParameterControllerGenerator();
        const IPresetManager* manager =
            generator != nullptr ? generator->GetPresetManager() : nullptr;
        const bool soundDesign = manager != nullptr && manager->IsSoundDesignMarkerPresent();
        info.mDeletable = (columnIndex == 0 && node->mIsUserFolder) ||
                          (!node->mIsUserFolder && (!node->IsFactory() || soundDesign));
    }
    return info;
}

// Asks before a user folder is taken off the list; other entries go to the base class. The
// question is opened only for a first-column entry that is still listed, not for something inside
// a user folder.
void MCBFileBrowser::AskDeleteItem(MCBTreeNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    const auto* file = dynamic_cast<const MCBFileBrowserTreeNode*>(node);
    if (file == nullptr || !file->mIsUserFolder)
    {
        IMCBBrowser::AskDeleteItem(node);
        return;
    }
    MessagePopup* popup = GetMessagePopup();
    if (node->GetDepth() != 0 || !IsListedUserFolder(node->GetFullPath()) || popup == nullptr)
    {
        return;
    }
    popup->SetType(IMessagePopup::kTypeDelete);
    if (DeclarativeUI::SmartComponent* title = popup->GetTitle())
    {
        title->SetText("Remove Folder");
    }
    SetPopupMessage(*popup, "Are you sure you want to remove this folder (it will not be deleted "
                            "from the disk) ?");
    // The popup may stay open across a rebuild: the entry is found again by its place and path.
    const juce::Component::SafePointer<MCBFileBrowser> self(this);
    PrepareButtons(
        *popup,
        [self, place = node->GetPathFromRoot(), fullPath = node->GetFullPath()]
        {
            if (self == nullptr)
            {
                return true;
            }
            MCBTreeNode* found = self->FindByIndexPath(place);
            // After a rebuild another entry may stand at the same place. The path must match too,
            // otherwise nothing is deleted and the question counts as done.
            if (found == nullptr || found->GetFullPath() != fullPath)
            {
                return true;
            }
            if (!self->DeleteNodeAndRefresh(found))
            {
                return false;
            }
            // DeleteItem removes a user folder without a rebuild, so the tree is cleared here.
            self->ClearTree();
            return true;
        },
        true);
    popup->OpenComponent();
}

// Limits deletion to files and folders below one of the root folders and outside every user
// folder. An entry that cannot be examined is refused.
bool MCBFileBrowser::IsRemovablePath(const fs::path& path) const
{
    // symlink_status looks at the entry itself, so a link is neither a regular file nor a
    // directory here and is refused.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !(fs::is_regular_file(status) || fs::is_directory(status)))
    {
        return false;
    }
    const fs::path folder = fs::canonical(path.parent_path(), error);
    if (error)
    {
        return false;
    }
    // The entry itself, not where a link of that name leads: removing a link removes the link.
    const fs::path entry = folder / path.filename();
    for (const fs::path& userFolder : mUserFolders)
    {
        // The weak form also resolves a listed folder that is missing from the disk, where
        // canonical would report an error.
        const fs::path canonical = fs::weakly_canonical(userFolder, error);
        if (!error && ConfinedLibraryPath::IsAtOrBelow(canonical, entry, PathLinks::AsWritten))
        {
            return false;
        }
    }
    return std::any_of(
        mRootFolders.begin(), mRootFolders.end(),
        [this, &entry](const std::string& rootFolder)
        {
            std::error_code rootError;
            const fs::path root = fs::canonical(mBaseFolder / fs::path(rootFolder), rootError);
            // The comparison is "below" and not "at or below", so a root folder itself cannot be
            // removed: with the base "/data" and the root folder "Kits", "/data/Kits/a.wav"
            // qualifies and "/data/Kits" does not.
            return !rootError && ConfinedLibraryPath::IsBelow(root, entry, PathLinks::AsWritten);
        });
}

// Takes a user folder off the list, or removes another entry from the disk if IsRemovablePath
// allows it. True means that the entry is gone; each failure is logged with a reason and returns
// false.
bool MCBFileBrowser::DeleteItem(MCBTreeNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    const std::string path = node->GetFullPath();
    if (node->GetDepth() == 0 && !node->IsLeaf() && IsListedUserFolder(path))
    {
        RemoveUserFolder(path, false);
        return true;
    }
    const auto* file = dynamic_cast<const MCBFileBrowserTreeNode*>(node);
    std::error_code error;
    bool removed = false;
    if (file != nullptr && !file->mIsUserFolder && IsRemovablePath(fs::path(path)))
    {
        // Does not work recursively: a folder that still has contents stays and gives an error.
        removed = fs::remove(fs::path(path), error);
    }
    else
    {
        error = std::make_error_code(std::errc::operation_not_permitted);
    }
    if (!removed)
    {
        // fs::remove reports a path that does not exist as false without an error, so a reason is
        // filled in for the log.
        if (!error)
        {
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        CLog::Log(kMcbFileBrowserCategory, LogLevel::Error, "Failed to remove file", path,
                  "Error code:", error.message());
        return false;
    }
    return true;
}

void MCBFileBrowser::Save()
{
    if (mCurrentNode != nullptr)
    {
        SaveImpl(mCurrentNode->GetFullPath());
    }
}

void MCBFileBrowser::SaveAs()
{
    if (mUserFolder.empty())
    {
        CLog::Log("init", LogLevel::Debug, "User folder is none. Can't save file.");
        return;
    }
    if (mTextInputPopup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, GetName(), ": no text input popup, Save As refused");
        return;
    }
    ITextInputPopup& popup = *mTextInputPopup;
    popup.SetTitle("Save As");
    popup.SetIcon("");
    // The current entry's name is offered as a starting point, and an empty field when nothing is
    // selected.
    popup.SetText(mCurrentNode != nullptr ? mCurrentNode->GetDisplayName() : std::string());
    popup.SetTextRestrictions(kMaxSaveNameLength, kSaveNameCharacters);
    const juce::Component::SafePointer<MCBFileBrowser> self(this);
    // The popup may outlive the browser, hence the safe pointer. The result of SaveAsAccept is
    // handed back to the popup, with false for a refused name.
    popup.SetOkAction([self](ITextInputPopup& asked)
                      { return self == nullptr || self->SaveAsAccept(asked.GetText()); });
    // Removes a cancel action that an earlier use of the popup has left, so that it does not run
    // for this question.
    if (popup.HasCancelAction())
    {
        popup.ClearCancelAction();
    }
    popup.Show();
}

bool MCBFileBrowser::SaveAsAccept(const std::string& text)
{
    // One file name inside the user folder: the popup's characters and length, and no name the
    // file system would read otherwise.
    if (text.empty() || CheckNameValidity(text) != eName_Valid || !IsAllowedSaveName(text))
    {
        return false;
    }
    // "Kick" with the first extension ".wav" becomes "Kick.wav"; without extensions the name is
    // used as typed.
    const std::string fileName = text + (mExtensions.empty() ? std::string() : mExtensions.front());
    const std::string path = ForwardSlashed((mUserFolder / fileName).string());
    std::error_code error;
    // Looks at the name itself and not at the target of a link, so a link that leads nowhere also
    // counts as an existing file.
    const bool exists = fs::exists(fs::symlink_status(fs::path(path), error));
    MessagePopup* popup = GetMessagePopup();
    if (exists && popup != nullptr)
    {
        popup->SetType(IMessagePopup::kTypeSave);
        SetPopupMessage(*popup, "File '" + text + "' already exists. Do you want to replace it?");
        const juce::Component::SafePointer<MCBFileBrowser> self(this);
        PrepareButtons(
            *popup,
            [self, path]
            {
                if (self != nullptr)
                {
                    self->SaveImpl(path);
                }
                return true;
            },
            true);
        popup->OpenComponent();
        return true;
    }
    const juce::Component::SafePointer<MCBFileBrowser> self(this);
    SaveImpl(path);
    // A subscriber of "SaveFile" may have deleted the browser during SaveImpl, so its members are
    // used only if it still exists.
    if (self != nullptr)
    {
        EmitBrowserSignal("ItemNameChanged", text);
    }
    return true;
}

// Hands the path to the subscribers of "SaveFile", which do the writing, and then reads the disk
// again so that the new file appears. The order matters: a tree built before the signal would not
// contain the file.
void MCBFileBrowser::SaveImpl(const std::string& path)
{
    // When only the name parameter is bound it receives the file name without its extension,
    // "Kick" for "/kits/Kick.wav". FindInitialNode searches for that name below, so it must be set
    // before.
    if (!IsBound(kSelectedItem) && IsBound(kSelectedItemName))
    {
        SetValueFromString(mParamList[kSelectedItemName], fs::path(path).stem().string(), false);
    }
    const juce::Component::SafePointer<MCBFileBrowser> self(this);
    if (mSaveFile != nullptr)
    {
        DeclarativeUI::Signals::EmitCatching(GetName(), "SaveFile", mSaveFile.get(), path);
        // A subscriber may delete the browser while the signal runs.
        if (self == nullptr)
        {
            return;
        }
    }
    try
    {
        // An exception is only logged, since the file has already been handed over; the selection
        // and the columns are still updated afterwards.
        BuildTree();
    }
    catch (const std::exception& exception)
    {
        const std::string what = exception.what();
        CLog::Log(kFileSystem, LogLevel::Error, "Folder ",
                  what.empty() ? std::string("Unknown exception") : what,
                  Located(__func__, __LINE__));
    }
    // The rebuild may have destroyed the nodes that these pointers referred to, so both are looked
    // up again before the columns are refreshed.
    mCurrentNode = FindInitialNode();
    mPreSelectedNode = mCurrentNode;
    RefreshColumns();
}

// A role is a position in the parameter list. The list may be shorter than the role, and an id of
// -1 marks a role without a parameter.
bool MCBFileBrowser::IsBound(size_t role) const
{
    return role < mParamList.size() && mParamList[role] != -1;
}

std::string MCBFileBrowser::BoundText(size_t role)
{
    return IsBound(role) ? DataText(GetController(mParamList[role]).GetDataAsString())
                         : std::string();
}

MCBTreeNode* MCBFileBrowser::FirstLeaf() const
{
    if (mRoot == nullptr)
    {
        return nullptr;
    }
    for (const auto& child : mRoot->GetChildren())
    {
        if (MCBTreeNode* leaf = child != nullptr ? child->GetFirstLeaf() : nullptr)
        {
            return leaf;
        }
    }
    return nullptr;
}

// Searches below the root, whose own path is the base folder and not an entry. The comparison
// ignores differences in slashes and in "." or ".." parts.
MCBTreeNode* MCBFileBrowser::FindByFullPath(const std::string& path) const
{
    if (mRoot == nullptr)
    {
        return nullptr;
    }
    for (const auto& child : mRoot->GetChildren())
    {
        if (child == nullptr)
        {
            continue;
        }
        if (MCBTreeNode* found = child->FindIf([&path](const MCBTreeNode& node)
                                               { return IsSamePath(node.GetFullPath(), path); }))
        {
            return found;
        }
    }
    return nullptr;
}

// Chooses the node to start from: by the path parameter if it is bound, otherwise by the name
// parameter. An empty path stands for the dummy item or, without one, for the default item. When
// nothing fits, the first leaf is returned, and mInitialPathMissing tells UpdateViewFromModel that
// a wanted path was not found.
MCBTreeNode* MCBFileBrowser::FindInitialNode()
{
    const bool pathBound = IsBound(kSelectedItem);
    const bool nameBound = IsBound(kSelectedItemName);
    if (!pathBound && !nameBound && GetDefaultItem().empty())
    {
        mInitialPathMissing = true;
        return FirstLeaf();
    }
    if (!pathBound)
    {
        mInitialPathMissing = false;
        if (!nameBound)
        {
            return mRoot.get();
        }
        // A name that no leaf carries falls back to the first leaf, yet mInitialPathMissing stays
        // false, because it concerns paths only.
        MCBTreeNode* found =
            mRoot != nullptr ? mRoot->FindLeafByDisplayName(BoundText(kSelectedItemName)) : nullptr;
        return found != nullptr ? found : FirstLeaf();
    }
    std::string wanted = ForwardSlashed(BoundText(kSelectedItem));
    if (wanted.empty() && !GetDummyItem().empty() && mRoot != nullptr)
    {
        if (MCBTreeNode* dummy =
                mRoot->FindIf([](const MCBTreeNode& node) { return node.IsDummy(); }))
        {
            mInitialPathMissing = false;
            return dummy;
        }
        // A "dummy-item" that marks no entry: the first leaf stands in for it.
        mInitialPathMissing = false;
        return FirstLeaf();
    }
    if (wanted.empty() && !GetDefaultItem().empty())
    {
        // The default item is relative to the base folder: "Kits/a.wav" below "/data" gives
        // "/data/Kits/a.wav". An absolute default replaces the base, as the path operator does.
        wanted = (mBaseFolder / fs::path(ForwardSlashed(GetDefaultItem()))).string();
    }
    if (!wanted.empty())
    {
        if (MCBTreeNode* found = FindByFullPath(wanted))
        {
            mInitialPathMissing = false;
            return found;
        }
    }
    mInitialPathMissing = true;
    return FirstLeaf();
}

// When the path parameter changes, selects the matching row in each column and reports the new
// item through the four item signals. The base class is called in any case, for the other
// parameters too.
void MCBFileBrowser::UpdateViewFromModel(int32_t id)
{
    if (IsBound(kSelectedItem) && id == mParamList[kSelectedItem] && mRoot != nullptr)
    {
        SelectInitialNode();
        MCBTreeNode* current = mCurrentNode;
        if (current != nullptr)
        {
            SetLastColumnIndex(current->GetDepth());
            if (current->GetParent() != nullptr && current->HasIndex())
            {
                // The parent's path plus the node's own index gives one row per column. For a
                // parent at row 2 of the first column and a node at index 5, column 0 selects row
                // 2 and column 1 selects row 5.
                std::vector<uint64_t> path = current->GetParent()->GetPathFromRoot();
                path.push_back(current->GetIndex());
                try
                {
                    for (size_t i = 0; i < path.size(); ++i)
                    {
                        GetOrCreateColumn(i).SelectItem(path[i], true);
                    }
                }
                catch (const CException& exception)
                {
                    CLog::Log(kGui, LogLevel::Error, GetName(), ": ", exception.what());
                }
            }
            // The root has no parent and is not an item, so nothing is reported for it.
            if (current->GetParent() != nullptr)
            {
                if (mInitialPathMissing)
                {
                    const std::string value = BoundText(kSelectedItem);
                    EmitBrowserSignal("ItemPathChanged", "");
                    EmitBrowserSignal("ItemNameChanged",
                                      !IsLegacyActivated() && !value.empty()
                                          ? fs::path(ForwardSlashed(value)).stem().string()
                                          : std::string());
                    EmitBrowserSignal("ParentItemNameChanged", "");
                    EmitBrowserSignal("FirstColumnItemNameChanged", "");
                }
                else
                {
                    EmitBrowserSignal("ItemPathChanged", std::string(current->GetName()));
                    EmitBrowserSignal("ItemNameChanged", current->GetDisplayName());
                    EmitBrowserSignal("ParentItemNameChanged",
                                      current->GetParent()->GetDisplayName());
                    EmitBrowserSignal("FirstColumnItemNameChanged",
                                      current->GetTopLevelAncestor()->GetDisplayName());
                }
            }
        }
        RefreshColumns();
    }
    IMCBBrowser::UpdateViewFromModel(id);
}

void MCBFileBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // The popup can be looked up only after the whole interface has been loaded. Until then
    // mTextInputPopup is not set by this class, and SaveAs checks it for null.
    IMCBBrowser::InitAfterAllGUILoaded(shared);
    mTextInputPopup =
        &shared.GetRequiredComponentAs<ITextInputPopup>("TextInputPopup", GetName(), "");
}

bool MCBFileBrowser::CreateSignalOnDemand(const std::string& name)
{
    if (name != "SaveFile")
    {
        return IMCBBrowser::CreateSignalOnDemand(name);
    }
    // Created at the first request and kept, so a second lookup does not drop existing
    // connections. Until then SaveImpl finds no signal and emits nothing.
    if (mSaveFile == nullptr)
    {
        mSaveFile = std::make_unique<TextSignal>();
    }
    RegisterSignal(name, mSaveFile.get());
    return true;
}

bool MCBFileBrowser::CreateSlotOnDemand(const std::string& name)
{
    if (name == "Save")
    {
        RegisterSlot<void()>(name, [this] { Save(); });
        return true;
    }
    if (name == "SaveAs")
    {
        RegisterSlot<void()>(name, [this] { SaveAs(); });
        return true;
    }
    if (name == "DeletePreSelected")
    {
        RegisterSlot<void()>(name, [] {});
        return true;
    }
    if (name == "AddUserFolder")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path)
                                               { AddUserFolder(path); });
        return true;
    }
    if (name == "RemoveUserFolder")
    {
        // Called with rebuild set, because no caller behind the slot would clear the tree
        // afterwards.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path)
                                               { RemoveUserFolder(path, true); });
        return true;
    }
    return IMCBBrowser::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
