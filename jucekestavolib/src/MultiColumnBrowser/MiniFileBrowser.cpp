/*
 * Runs a combo box that picks a file from configured folders and offers save, save as, delete and
 * open commands in one popup menu. Create turns the XML children into an ordered entry list, which
 * InitAfterAllGUILoaded, the folder scans and the menu then read. A choice goes through the
 * virtual SelectFile: the plain widget sets mCurrentFile directly, while the controlled one writes
 * a bound parameter and sets mCurrentFile when UpdateViewFromModel is called for it.
 * SetCurrentFile then emits the signals and updates the display. Saving only emits a signal with
 * the path; the listener has to write the file.
 */
#include "MultiColumnBrowser/MiniFileBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/FileBrowserAttributes.h"
#include "PathTools.h"
#include "Preset/ISamplesManager.h"
#include "Preset/PresetNameRules.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

// Paths are compared as plain strings in mKnownFiles and mUserChosenFiles, so they must use one
// separator style before they are stored or looked up.
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Going through u8string makes the path constructor decode the bytes as UTF-8. Built from a plain
// std::string, the path would use the platform's narrow encoding, which on Windows can garble
// non-ASCII names.
fs::path PathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The inverse of PathOf. The generic form gives '/' separators, which matches Slashed.
std::string Utf8Of(const fs::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Adds a separator only when one is needed: "/Presets" and "/Presets/" joined with "Lead.fxp" both
// give "/Presets/Lead.fxp". An empty folder returns the name alone, so a relative base does not
// turn into a root path.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
    {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Exists(const std::string& path)
{
    // The error_code overload keeps a failed query from throwing; a path that cannot be examined
    // counts as missing.
    std::error_code error;
    return fs::exists(PathOf(path), error);
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(PathOf(path), error);
}

/** A data parameter's text: fixed-length data is padded with NULs after the text. */
std::string TextUpToNul(std::string text)
{
    // An 8-byte value holding "Lead" and four NULs is cut to "Lead". Text without a NUL is
    // returned whole.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
    {
        text.resize(nul);
    }
    return text;
}

using FileBrowserAttributes::ReadBool;

// A missing attribute and an empty one both give the fallback. Only text that was actually found
// is resolved as a constant; the fallback is returned as it stands.
std::string ReadMiniBrowserText(const XmlNode* node, const char* name, const std::string& fallback,
                                DeclarativeUI::SShared& shared, const XmlNode* style = nullptr)
{
    const std::string text = ReadAttributeOrDefault(name, node, style, "");
    return text.empty() ? fallback : shared.ResolveConstant(text);
}
} // namespace

void MiniFileBrowser::Menu::AddItem(const std::string& text, std::function<void()> action)
{
    // The action is stored first, so the item id is its index plus one. The first action gets id
    // 1, because JUCE reserves 0 for a menu closed without a choice. mouseDown subtracts the one
    // again.
    mActions.push_back(std::move(action));
    mMenu.addItem(static_cast<int>(mActions.size()), ToJuceString(text));
}

MiniFileBrowser::MiniFileBrowser(const std::string& name, std::vector<Entry> entries,
                                 std::vector<std::string> extensions,
                                 DeclarativeUI::SShared* /*shared*/)
    : ComboboxView(name)
    , mEntries(std::move(entries))
    , mExtensions(std::move(extensions))
{
}

MiniFileBrowser::~MiniFileBrowser() = default;

std::string MiniFileBrowser::FileNameOf(const std::string& path)
{
    return GetFileName(Slashed(path));
}

std::string MiniFileBrowser::ExtensionOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    // The special folder names consist of dots only and must not be read as a name with an
    // extension.
    if (name == "." || name == "..")
    {
        return {};
    }
    return GetLowerCaseExtension(name);
}

std::string MiniFileBrowser::StemOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    if (name == "." || name == "..")
    {
        return name;
    }
    // Cuts the extension off by length, which relies on GetExtension returning the tail of the
    // name, dot included. "Lead.fxp" has 8 characters and ".fxp" has 4, so the first 4 remain:
    // "Lead".
    return name.substr(0, name.size() - GetExtension(name).size());
}

// Splits a semicolon-separated list and normalises each piece through ExtensionOf, so that
// ScanFolder can compare the results directly with the extensions of files. Empty text gives an
// empty list, which means that no filter applies.
std::vector<std::string> MiniFileBrowser::ReadExtensions(const std::string& text)
{
    std::vector<std::string> extensions;
    size_t start = 0;
    while (start <= text.size())
    {
        // Without a further ';' the piece runs to the end of the text. For ".wav;;.aif" (10
        // characters) the pieces are 0 to 4, an empty one at 5 that is skipped, and 6 to 10; start
        // then becomes 11 and the loop ends.
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty())
        {
            extensions.push_back(ExtensionOf(piece));
        }
        start = end + 1;
    }
    return extensions;
}

// Reads the node into entries first, because the kind of widget to build depends on whether the
// node binds parameters. A bad folder or an unknown child throws here, while the GUI is being
// loaded, and not when the menu is opened.
std::unique_ptr<MiniFileBrowser> MiniFileBrowser::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         const std::string& guiFile,
                                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    std::string extensionText = ReadAttributeOrDefault("extension", node, style, "");
    std::vector<std::string> extensions = ReadExtensions(
        extensionText.empty() ? extensionText : shared.ResolveConstant(extensionText));
    const std::string guiFolder = guiFile.empty() ? std::string() : GetFolderOfPath(guiFile);

    // The order of the entries matters: it is the order of the menu, the search order of SetFile,
    // and it decides which folder LastWritableFolder returns.
    std::vector<Entry> entries;
    bool hasParamList = false;
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            const std::string tag = child->name();
            Entry entry;
            // This child only records that a parameter list exists. It returns before the
            // push_back below, so it adds no menu entry.
            if (tag == "multiple_params")
            {
                hasParamList = true;
                return;
            }
            if (tag == "folder")
            {
                entry.mKind = kFolder;
                const std::string path = shared.GetRequiredAttribute("path", child, nullptr, "");
                // A folder path is relative to the folder of the GUI file unless the node asks for
                // the sample folder. With an empty base, Join leaves the path as it was written.
                std::string base = guiFolder;
                if (ReadBool(child, "is-sample-path", shared))
                {
                    ISamplesManager* samples = shared.GetSamplesManager();
                    base = samples != nullptr ? samples->GetSamplesFolder() : std::string();
                }
                entry.mText = Slashed(Join(Slashed(base), path));
                if (ReadBool(child, "is-read-only", shared))
                {
                    entry.mFlags |= kReadOnly;
                }
                if (ReadBool(child, "create-if-doesnt-exist", shared))
                {
                    entry.mFlags |= kCreateIfMissing;
                }
                // A hidden folder is left out of the menu but still takes part in SetFile, in
                // RefreshKnownFiles and in the writable folder checks.
                if (ReadBool(child, "dont-show-in-list", shared))
                {
                    entry.mFlags |= kHidden;
                }
                // A folder that may be created is allowed to be missing at this point; BuildMenu
                // makes it when the menu is first opened.
                const bool exists = Exists(entry.mText);
                if (!exists && (entry.mFlags & kCreateIfMissing) == 0)
                {
                    KESTAVO_THROW("MiniFileBrowser : folder path " + entry.mText +
                                  " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node "
                                  "to force creating the folder at runtime.");
                }
                if (exists && !IsDirectory(entry.mText))
                {
                    KESTAVO_THROW("MiniFileBrowser : folder path " + entry.mText +
                                  " is not a directory.");
                }
            }
            else if (tag == "separator")
            {
                entry.mKind = kSeparator;
            }
            else if (tag == "save")
            {
                entry.mKind = kSave;
                entry.mText = ReadMiniBrowserText(child, "text", "Save", shared);
            }
            else if (tag == "save_as")
            {
                entry.mKind = kSaveAs;
                entry.mText = ReadMiniBrowserText(child, "text", "Save as...", shared);
                // With exactly one configured extension, Save as uses it. With none or several the
                // choice would be ambiguous, so the child node must name its own.
                entry.mExtension =
                    extensions.size() == 1
                        ? extensions.front()
                        : ExtensionOf(shared.GetRequiredAttribute("extension", child, nullptr, ""));
            }
            else if (tag == "delete")
            {
                entry.mKind = kDelete;
                entry.mText = ReadMiniBrowserText(child, "text", "Delete", shared);
            }
            else if (tag == "open")
            {
                entry.mKind = kOpen;
                entry.mText = ReadMiniBrowserText(child, "text", "Open...", shared);
            }
            else
            {
                KESTAVO_THROW("MiniFileBrowser : invalid sub-node " + tag);
            }
            entries.push_back(std::move(entry));
        },
        0);

    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::unique_ptr<MiniFileBrowser> widget;
    // Either a parameter list or a single main parameter calls for the controlled variant.
    if (hasParamList || params.mMainParamId != -1)
    {
        std::vector<std::string> titles = params.mTitles;
        std::vector<int32_t> ids = params.mIds;
        // A single main parameter is treated as a list of one, bound to the file path role.
        if (!hasParamList)
        {
            titles = {"file-path"};
            ids = {params.mMainParamId};
        }
        widget = std::make_unique<MiniFileBrowserControlled>(
            name, std::move(entries), std::move(extensions), &shared, titles, ids);
    }
    else
    {
        widget = std::make_unique<MiniFileBrowser>(name, std::move(entries), std::move(extensions),
                                                   &shared);
    }
    // Must be set before ShowName below, which shows this text when the name is empty.
    widget->mEmptySelectionText = ReadMiniBrowserText(node, "empty-selection-text", "", shared,
                                                      shared.GetPredefinedStyle(node));
    widget->ReadAttributes(node, shared);
    widget->ShowName({});
    return widget;
}

// Finds the shared popups once the other components exist. Both pointers may stay null after this,
// so the methods that use them check first.
void MiniFileBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ComboboxView::InitAfterAllGUILoaded(shared);
    const auto has = [this](int32_t kind)
    {
        return std::any_of(mEntries.begin(), mEntries.end(),
                           [kind](const Entry& entry) { return entry.mKind == kind; });
    };
    // Cleared first so that a repeated initialisation cannot keep a pointer from the previous one.
    mTextInputPopup = nullptr;
    if (has(kSaveAs))
    {
        DeclarativeUI::SmartComponent& popup =
            shared.GetRequiredComponent("TextInputPopup", std::string(), std::string());
        mTextInputPopup = dynamic_cast<ITextInputPopup*>(&popup);
        if (mTextInputPopup == nullptr)
        {
            CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] ", getName().toStdString(),
                      ": the shared TextInputPopup is not a text input popup; Save as is off");
        }
        // Save as writes into the last writable folder, so a configuration without one is rejected
        // at load time instead of failing at the first save.
        if (LastWritableFolder().empty())
        {
            KESTAVO_THROW("[MiniFileBrowser] You're adding a SaveAs option but all folders are "
                          "read only.");
        }
    }
    mMessagePopup = nullptr;
    // The popup is looked up whatever the entries are, since Save as also uses it to confirm an
    // overwrite. Its absence is an error only when there is a Delete entry, which cannot work
    // without the question.
    if (DeclarativeUI::SmartComponent* popup = shared.FindComponent("MessagePopup"))
    {
        mMessagePopup = dynamic_cast<MessagePopup*>(popup);
        if (mMessagePopup == nullptr)
        {
            CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] ", getName().toStdString(),
                      ": the shared MessagePopup is not a message popup; Delete is off");
        }
    }
    else if (has(kDelete))
    {
        KESTAVO_THROW("Mandatory component MessagePopup not found");
    }
    RefreshKnownFiles();
}

// Goes through all entries without stopping, so the last writable folder in declaration order
// wins: with A writable, B read-only and C writable, the result is C. Empty when each folder is
// read-only or there is none.
std::string MiniFileBrowser::LastWritableFolder() const
{
    std::string folder;
    for (const Entry& entry : mEntries)
    {
        if (entry.mKind == kFolder && (entry.mFlags & kReadOnly) == 0)
        {
            folder = entry.mText;
        }
    }
    return folder;
}

// Lists the matching files of one folder, without descending into subfolders. The paths are added
// to mKnownFiles, and to the menu when one is given. Callers clear mKnownFiles beforehand, because
// this method only adds to it.
void MiniFileBrowser::ScanFolder(const std::string& folder, Menu* menu)
{
    if (!Exists(folder))
    {
        return;
    }
    std::vector<std::string> files;
    std::error_code error;
    fs::directory_iterator it(PathOf(folder), error);
    size_t count = 0;
    // The error_code forms keep an unreadable folder from throwing. Files collected before an
    // error are still used; the error is logged after the loop.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        // The count is taken before the filters, so subfolders and files of other types use up the
        // limit too. This bounds the time that opening the menu can take in a huge folder.
        if (++count > kMaxFolderEntries)
        {
            CLog::Log(kGui, LogLevel::Warning, "[MiniFileBrowser] more than ", kMaxFolderEntries,
                      " entries in ", folder, "; the rest is not listed");
            break;
        }
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
        {
            continue;
        }
        const std::string path = Slashed(Join(folder, Utf8Of(it->path().filename())));
        // Both sides come from ExtensionOf and are lower case, so "Kick.WAV" matches a configured
        // ".wav". An empty extension list accepts each regular file.
        if (mExtensions.empty() || std::find(mExtensions.begin(), mExtensions.end(),
                                             ExtensionOf(path)) != mExtensions.end())
        {
            files.push_back(path);
        }
    }
    if (error)
    {
        CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] cannot list ", folder, ": ",
                  error.message());
    }
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b)
              {
                  // A file whose stem is exactly "Default" goes ahead of the others: "Bass",
                  // "Default", "Lead" are listed as Default, Bass, Lead. This shapes the menu
                  // only, as mKnownFiles keeps its own order.
                  const bool aDefault = StemOf(a) == "Default";
                  const bool bDefault = StemOf(b) == "Default";
                  if (aDefault != bDefault)
                  {
                      return aDefault;
                  }
                  return a < b;
              });
    // The actions hold a SafePointer, which becomes null when the component is deleted, so an
    // action that runs late does nothing instead of touching a dead widget.
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    for (const std::string& path : files)
    {
        mKnownFiles.insert(path);
        if (menu != nullptr)
        {
            menu->AddItem(StemOf(path),
                          [self, path]
                          {
                              if (self != nullptr)
                              {
                                  self->SelectFile(path);
                              }
                          });
        }
    }
}

// Rebuilds the set from disk with the hidden folders included, unlike BuildMenu, which fills it
// from the visible ones only.
void MiniFileBrowser::RefreshKnownFiles()
{
    mKnownFiles.clear();
    for (const Entry& entry : mEntries)
    {
        if (entry.mKind == kFolder)
        {
            ScanFolder(entry.mText, nullptr);
        }
    }
}

bool MiniFileBrowser::IsInsideWritableFolder(const std::string& path) const
{
    const fs::path file = PathOf(path);
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const Entry& entry)
                       {
                           return entry.mKind == kFolder && (entry.mFlags & kReadOnly) == 0 &&
                                  ConfinedLibraryPath::IsDirectlyIn(PathOf(entry.mText), file);
                       });
}

// A file outside the writable folders can still be saved over if the user picked it in the open
// dialog or named it through Save as. Both paths record it in mUserChosenFiles.
bool MiniFileBrowser::CanSave() const
{
    return !mCurrentFile.empty() &&
           (mUserChosenFiles.count(mCurrentFile) != 0 || IsInsideWritableFolder(mCurrentFile));
}

// Stricter than CanSave: having been chosen by the user is not enough, so a file opened from
// elsewhere can be saved over but not deleted.
bool MiniFileBrowser::CanDelete() const
{
    return !mCurrentFile.empty() && IsInsideWritableFolder(mCurrentFile);
}

// Built anew at each click, so the list follows the disk and Save and Delete appear only when the
// current file allows them. Scanning the folders also refills mKnownFiles.
MiniFileBrowser::Menu MiniFileBrowser::BuildMenu()
{
    Menu menu;
    mKnownFiles.clear();
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    for (const Entry& entry : mEntries)
    {
        switch (entry.mKind)
        {
            case kFolder:
            {
                if ((entry.mFlags & kHidden) != 0)
                {
                    break;
                }
                if (!Exists(entry.mText) && (entry.mFlags & kCreateIfMissing) != 0)
                {
                    // The error is not examined here because the directory check that follows
                    // catches a failed creation and logs it.
                    std::error_code error;
                    fs::create_directories(PathOf(entry.mText), error);
                }
                if (!IsDirectory(entry.mText))
                {
                    CLog::Log(kGui, LogLevel::Error,
                              "[MiniFileBroswer] Trying to read in an invalid path ", entry.mText);
                    break;
                }
                ScanFolder(entry.mText, &menu);
                break;
            }
            case kSeparator:
                menu.mMenu.addSeparator();
                break;
            case kSave:
                if (CanSave())
                {
                    menu.AddItem(entry.mText,
                                 [self]
                                 {
                                     if (self != nullptr)
                                     {
                                         self->SaveCurrentFile();
                                     }
                                 });
                }
                break;
            case kSaveAs:
            {
                const std::string extension = entry.mExtension;
                menu.AddItem(entry.mText,
                             [self, extension]
                             {
                                 if (self != nullptr)
                                 {
                                     self->SaveFileAs(extension);
                                 }
                             });
                break;
            }
            case kDelete:
                if (CanDelete())
                {
                    menu.AddItem(entry.mText,
                                 [self]
                                 {
                                     if (self != nullptr)
                                     {
                                         self->AskDeleteCurrentFile();
                                     }
                                 });
                }
                break;
            case kOpen:
                menu.AddItem(entry.mText,
                             [self]
                             {
                                 if (self != nullptr)
                                 {
                                     self->OpenFileDialog();
                                 }
                             });
                break;
            default:
                break;
        }
    }
    return menu;
}

// The modal menu runs other events while it is open, and the chosen action can reach listeners.
// Either may delete this widget, so self is tested after each before a member is used.
void MiniFileBrowser::mouseDown(const juce::MouseEvent&)
{
    // Menu is a local object, so the actions stay alive for the call below even if the widget goes
    // away.
    const Menu menu = BuildMenu();
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    const int chosen =
        mMenuChooser ? mMenuChooser(menu.mMenu) : DeclarativeUI::ShowMenuModally(menu.mMenu, this);
    if (self == nullptr)
    {
        return;
    }
    // Zero means that the menu was dismissed. Valid ids run from 1 to the number of actions, so id
    // 3 runs mActions[2].
    if (chosen > 0 && static_cast<size_t>(chosen) <= menu.mActions.size())
    {
        menu.mActions[static_cast<size_t>(chosen) - 1]();
    }
    if (self != nullptr)
    {
        // The menu may have taken the real mouse exit event, so one is made up to let the widget
        // leave its hover state.
        mouseExit(DeclarativeUI::MakeSyntheticMouseEvent(*this));
    }
}

// A signal object exists only after CreateSignalOnDemand was asked for it; a null one has no
// connection and is skipped.
void MiniFileBrowser::Emit(std::unique_ptr<TextSignal>& signal, const char* name,
                           const std::string& text)
{
    if (signal != nullptr)
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, signal.get(), text);
    }
}

// Writes nothing itself: the SaveFile listener receives the path. CanSave is asked again because
// the current file may have changed while the menu was open.
void MiniFileBrowser::SaveCurrentFile()
{
    if (!CanSave())
    {
        CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] ", getName().toStdString(),
                  ": not saving over ", mCurrentFile, ", which lies outside the writable folders");
        return;
    }
    Emit(mSaveFile, "SaveFile", mCurrentFile);
}

// Prepares the shared text popup and returns; the rest happens in CheckSaveAsName when the user
// presses OK. The title, text and actions are set on each use, since the popup may still hold
// those of another user.
void MiniFileBrowser::SaveFileAs(const std::string& extension)
{
    if (mTextInputPopup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] ", getName().toStdString(),
                  ": no text input popup, Save as refused");
        return;
    }
    // The folder is fixed now and captured by value, so the callback does not depend on later
    // state.
    const std::string folder = LastWritableFolder();
    ITextInputPopup& popup = *mTextInputPopup;
    popup.SetTitle("Save As");
    popup.SetMessage("");
    popup.SetTextRestrictions(static_cast<size_t>(mNameLengthLimit), kAllowedNameCharacters);
    popup.SetText(StemOf(mCurrentFile));
    if (popup.HasCancelAction())
    {
        popup.ClearCancelAction();
    }
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    // If the widget is gone by then, the callback returns true, the same answer as for a name that
    // was accepted.
    popup.SetOkAction(
        [self, extension, folder](ITextInputPopup& asked)
        { return self == nullptr || self->CheckSaveAsName(asked.GetText(), extension, folder); });
    popup.Show();
}

// Returns false for a name that is refused, and true once the name is dealt with, which includes
// the case where the overwrite question is still open. "Lead" with ".fxp" in "/Presets" becomes
// "/Presets/Lead.fxp".
bool MiniFileBrowser::CheckSaveAsName(const std::string& name, const std::string& extension,
                                      const std::string& folder)
{
    if (name.empty() || CheckNameValidity(name) != eName_Valid)
    {
        return false;
    }
    const std::string path = Slashed(Join(folder, name + extension));
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    const auto save = [self, path]
    {
        if (self != nullptr)
        {
            // The order matters. The path is recorded first, so that CanSave accepts it later; the
            // signal comes next, so that the listener can write the file before it is selected.
            // The listener may delete the widget, hence the second test of self.
            self->mUserChosenFiles.insert(path);
            self->Emit(self->mSaveFile, "SaveFile", path);
            if (self != nullptr)
            {
                self->SelectFile(path);
            }
        }
    };
    if (Exists(path) && mMessagePopup != nullptr)
    {
        mMessagePopup->SetType(IMessagePopup::kTypeSave);
        if (mMessagePopup->GetTitle() != nullptr)
        {
            mMessagePopup->GetTitle()->SetText("Save As");
        }
        const std::string message =
            "File '" + name + "' already exists. Do you want to replace it?";
        if (DeclarativeUI::SmartComponent* text = mMessagePopup->GetMessage())
        {
            text->SetText(message);
        }
        mMessagePopup->SetMessage(message);
        // The popup is shared, so each slot is reset. Otherwise a callback or a visible button
        // from an earlier question could remain. Only the first two buttons are used here.
        for (size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
        {
            IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(i);
            slot.mCallback = [] { return true; };
            slot.mCloses = true;
            if (slot.mButton != nullptr)
            {
                slot.mButton->setVisible(i < 2);
            }
        }
        IMessagePopup::ButtonSlot& ok = mMessagePopup->GetButtonSlot(0);
        if (ok.mButton != nullptr)
        {
            ok.mButton->SetText("Ok");
        }
        // Holds its own copy of save, because this function returns before the user answers.
        ok.mCallback = [save]
        {
            save();
            return true;
        };
        if (IMessagePopup::ButtonSlot& cancel = mMessagePopup->GetButtonSlot(1);
            cancel.mButton != nullptr)
        {
            cancel.mButton->SetText("Cancel");
        }
        mMessagePopup->OpenComponent();
        return true;
    }
    save();
    return true;
}

// Only asks the question; DeleteCurrentFile does the work from the OK button. As for the overwrite
// question, all slots are reset before the OK callback is installed, since the loop would replace
// it.
void MiniFileBrowser::AskDeleteCurrentFile()
{
    if (mMessagePopup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] ", getName().toStdString(),
                  ": no message popup, Delete refused");
        return;
    }
    mMessagePopup->SetType(IMessagePopup::kTypeDelete);
    const std::string message = "Are you sure you want to remove this file?";
    if (DeclarativeUI::SmartComponent* text = mMessagePopup->GetMessage())
    {
        text->SetText(message);
    }
    mMessagePopup->SetMessage(message);
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    for (size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(i);
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(i < 2);
            slot.mButton->SetText(i == 0 ? "Ok" : "Cancel");
        }
    }
    mMessagePopup->GetButtonSlot(0).mCallback = [self]
    {
        if (self != nullptr)
        {
            self->DeleteCurrentFile();
        }
        return true;
    };
    mMessagePopup->OpenComponent();
}

void MiniFileBrowser::DeleteCurrentFile()
{
    // The parameter may have changed since the question: check the file again.
    const std::string file = mCurrentFile;
    if (!CanDelete())
    {
        CLog::Log(kMiniFileBrowserCategory, LogLevel::Error, "Failed to remove file", file,
                  "Error code:", "not inside a writable folder");
    }
    else
    {
        std::error_code error;
        const fs::path path = PathOf(file);
        // symlink_status looks at the entry itself and does not follow a link, so a symbolic link
        // is refused here even if it points to a regular file.
        if (!fs::is_regular_file(fs::symlink_status(path, error)))
        {
            CLog::Log(kMiniFileBrowserCategory, LogLevel::Error, "Failed to remove file", file,
                      "Error code:", "not a regular file");
        }
        else if (!fs::remove(path, error))
        {
            CLog::Log(kMiniFileBrowserCategory, LogLevel::Error, "Failed to remove file", file,
                      "Error code:", error.message());
        }
    }
    SetCurrentFile({});
}

// Lets the user pick a file outside the configured folders. For the extensions ".wav" and ".aif"
// the filter becomes "*.wav;*.aif"; with no extensions it is "*", so that files of all types can
// be picked.
void MiniFileBrowser::OpenFileDialog()
{
    std::string pattern;
    for (const std::string& extension : mExtensions)
    {
        if (!pattern.empty())
        {
            pattern += ";";
        }
        pattern += "*";
        pattern += extension;
    }
    if (juce::String(ToJuceString(pattern)).trim().isEmpty())
    {
        pattern.assign(1, '*');
    }
    DeclarativeUI::FileChooserRequest request;
    request.title = "Find a file";
    request.filter = ToJuceString(pattern);
    request.flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    // Without a runner the result is an empty array, which is handled like a cancelled dialog.
    const juce::Array<juce::File> chosen =
        mFileChooserRunner ? mFileChooserRunner(request) : juce::Array<juce::File>();
    if (self == nullptr || chosen.isEmpty() || !chosen.getFirst().existsAsFile())
    {
        return;
    }
    const std::string path = Slashed(chosen.getFirst().getFullPathName().toStdString());
    // Recorded before the selection, so that CanSave already holds for the file when listeners
    // hear of it.
    mUserChosenFiles.insert(path);
    SelectFile(path);
}

// The step that MiniFileBrowserControlled overrides in order to go through a parameter. The
// qualified call runs this class's SetCurrentFile.
void MiniFileBrowser::SelectFile(const std::string& path)
{
    MiniFileBrowser::SetCurrentFile(path);
}

// Stores the file, then announces it as path, name with extension and bare name:
// "/Presets/Lead.fxp", "Lead.fxp", "Lead". An empty path clears the selection and sends empty
// strings.
void MiniFileBrowser::SetCurrentFile(const std::string& path)
{
    mCurrentFile = Slashed(path);
    // A listener may set another file during the first signal. The local copy keeps the three
    // signals and the displayed name of this call about the same file.
    const std::string file = mCurrentFile;
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    Emit(mFilePathChanged, "FilePathChanged", file);
    // Each signal may lead to the deletion of this widget, so self is tested before the next
    // member is used.
    if (self == nullptr)
    {
        return;
    }
    Emit(mFileNameWithExtensionChanged, "FileNameWithExtensionChanged",
         file.empty() ? std::string() : FileNameOf(file));
    if (self == nullptr)
    {
        return;
    }
    const std::string stem = file.empty() ? std::string() : StemOf(file);
    Emit(mFileNameChanged, "FileNameChanged", stem);
    if (self != nullptr)
    {
        SetDisplayName(stem);
    }
}

void MiniFileBrowser::ShowName(const std::string& text)
{
    std::string shown = text.empty() ? mEmptySelectionText : text;
    TruncateToMaxLength(shown);
    repaint();
}

// Separate from ShowName so that the controlled variant can route the name through its parameter
// and call ShowName only when the value comes back.
void MiniFileBrowser::SetDisplayName(const std::string& text)
{
    ShowName(text);
}

// Takes either the words "prev" and "next", which step through the known files, or a single file
// name including its extension, which is looked up in the folders.
void MiniFileBrowser::SetFile(const std::string& text)
{
    if (text == "prev" || text == "next")
    {
        // Rescans so that files added or removed on disk are respected and hidden folders take
        // part, even if BuildMenu last filled the set.
        RefreshKnownFiles();
        if (mKnownFiles.size() < 2)
        {
            return;
        }
        auto found = mKnownFiles.find(mCurrentFile);
        std::string chosen;
        if (text == "next")
        {
            // Stepping wraps around. With files A, B and C, "next" on C gives A and "prev" on A
            // gives C. If the current file is not in the set, "next" starts at the first and
            // "prev" at the last.
            if (found == mKnownFiles.end() || std::next(found) == mKnownFiles.end())
            {
                chosen = *mKnownFiles.begin();
            }
            else
            {
                chosen = *std::next(found);
            }
        }
        else
        {
            if (found == mKnownFiles.end() || found == mKnownFiles.begin())
            {
                chosen = *mKnownFiles.rbegin();
            }
            else
            {
                chosen = *std::prev(found);
            }
        }
        SelectFile(chosen);
        return;
    }
    // The text is appended to folder paths below, so anything other than a single name is refused
    // before it can be joined.
    if (!IsSafePathComponent(text))
    {
        CLog::Log(kGui, LogLevel::Error, "[MiniFileBrowser] ", getName().toStdString(),
                  ": refused file name ", text, " (a single file name is expected)");
        return;
    }
    for (const Entry& entry : mEntries)
    {
        if (entry.mKind != kFolder)
        {
            continue;
        }
        const std::string path = Slashed(Join(entry.mText, text));
        // The first folder in entry order that holds the name wins, hidden and read-only ones
        // included. If none does, the selection stays as it is.
        if (Exists(path))
        {
            SelectFile(path);
            return;
        }
    }
}

// An empty or missing path is ignored, so this slot cannot clear the selection. It calls
// SetCurrentFile directly and not SelectFile, so it does not write a bound file path parameter.
void MiniFileBrowser::SetFilePath(const std::string& path)
{
    if (!path.empty() && Exists(path))
    {
        MiniFileBrowser::SetCurrentFile(path);
    }
}

// Clears the announced and displayed name only. mCurrentFile stays and FilePathChanged is not
// emitted, so Save and Delete still refer to the same file.
void MiniFileBrowser::ResetFileName()
{
    const juce::Component::SafePointer<MiniFileBrowser> self(this);
    Emit(mFileNameWithExtensionChanged, "FileNameWithExtensionChanged", std::string());
    if (self != nullptr)
    {
        Emit(mFileNameChanged, "FileNameChanged", std::string());
    }
    if (self != nullptr)
    {
        SetDisplayName({});
    }
}

// Slots are registered when first asked for by name. Names that are not handled here go to the
// base class, whose result tells whether the slot exists.
bool MiniFileBrowser::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SetFile")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text) { SetFile(text); });
        return true;
    }
    if (name == "SetFilePath")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& path)
                                               { SetFilePath(path); });
        return true;
    }
    if (name == "ResetFileName")
    {
        RegisterSlot<void()>(name, [this] { ResetFileName(); });
        return true;
    }
    return ComboboxView::CreateSlotOnDemand(name);
}

bool MiniFileBrowser::CreateSignalOnDemand(const std::string& name)
{
    // Points at the member that owns the requested signal, so that the creation and registration
    // below are written once for the four names.
    std::unique_ptr<TextSignal>* holder = nullptr;
    if (name == "FileNameChanged")
    {
        holder = &mFileNameChanged;
    }
    else if (name == "FileNameWithExtensionChanged")
    {
        holder = &mFileNameWithExtensionChanged;
    }
    else if (name == "FilePathChanged")
    {
        holder = &mFilePathChanged;
    }
    else if (name == "SaveFile")
    {
        holder = &mSaveFile;
    }
    if (holder == nullptr)
    {
        return ComboboxView::CreateSignalOnDemand(name);
    }
    if (*holder == nullptr)
    {
        *holder = std::make_unique<TextSignal>();
    }
    // The registry gets a raw pointer while the member keeps ownership. An existing signal is
    // reused, so Emit and the registry refer to the same object.
    RegisterSignal(name, holder->get());
    return true;
}

// The two titles name the roles that kFilePath and kFileName index in mParamList. Either role may
// stay unbound, and a bound one must be a data parameter, since paths and names are exchanged as
// bytes.
MiniFileBrowserControlled::MiniFileBrowserControlled(const std::string& name,
                                                     std::vector<Entry> entries,
                                                     std::vector<std::string> extensions,
                                                     DeclarativeUI::SShared* shared,
                                                     const std::vector<std::string>& titles,
                                                     const std::vector<int32_t>& ids)
    : MiniFileBrowser(name, std::move(entries), std::move(extensions), shared)
    , IViewControlledWithParamList(shared != nullptr ? shared->GetParameterControllerGenerator()
                                                     : nullptr,
                                   this, {"file-path", "file-name"}, 2, titles, ids)
{
    if (IsBound(kFilePath) && !GetController(mParamList[kFilePath]).IsData())
    {
        KESTAVO_THROW("MiniFileBrowser : file path param must be a data.");
    }
    if (IsBound(kFileName) && !GetController(mParamList[kFileName]).IsData())
    {
        KESTAVO_THROW("MiniFileBrowser : file name param must be a data.");
    }
}

// A role counts as bound when the list is long enough and its id is not -1. Callers test this
// before they index mParamList.
bool MiniFileBrowserControlled::IsBound(size_t role) const
{
    return role < mParamList.size() && mParamList[role] != -1;
}

void MiniFileBrowserControlled::SelectFile(const std::string& path)
{
    if (!IsBound(kFilePath))
    {
        MiniFileBrowser::SelectFile(path);
        return;
    }
    // Only the parameter is written here. mCurrentFile and the signals follow in
    // UpdateViewFromModel, so a choice made in the menu and a value set from outside take the same
    // route. The length excludes a terminating NUL.
    SetValueFromData(mParamList[kFilePath], reinterpret_cast<const uint8_t*>(path.data()),
                     path.size(), true);
}

void MiniFileBrowserControlled::SetDisplayName(const std::string& text)
{
    if (!IsBound(kFileName))
    {
        MiniFileBrowser::SetDisplayName(text);
        return;
    }
    // The shown text is not changed here; ShowName runs when UpdateViewFromModel is called for
    // this parameter.
    SetValueFromString(mParamList[kFileName], text, true);
}

// Brings parameter values into the widget. It uses the base SetCurrentFile for the path, because
// SelectFile would write the same parameter again. For the name it calls ShowName, because
// SetDisplayName would write back in the same way.
void MiniFileBrowserControlled::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    if (IsBound(kFilePath) && id == mParamList[kFilePath])
    {
        MiniFileBrowser::SetCurrentFile(TextUpToNul(GetController(id).GetDataAsString()));
    }
    else if (IsBound(kFileName) && id == mParamList[kFileName])
    {
        ShowName(TextUpToNul(GetController(id).GetDataAsString()));
    }
}
} // namespace Kestavo::JuceKestavoLib
