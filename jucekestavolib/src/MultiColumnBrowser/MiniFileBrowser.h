#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "widgets/basic/ComboboxView.h"
#include "xml_tools.h"

#include <boost/signals2.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI
class ITextInputPopup;
class MessagePopup;

/**
 * A combo box over the files of folders declared in GUI XML ("mini_file_browser"): it shows the
 * current file's stem and, when pressed, a menu of the folders' matching files and the declared
 * commands ("Save", "Save as...", "Delete", "Open..."). It steps to the previous or next file,
 * chooses a file by name and reports every change of the current file through its signals. It
 * never reads or writes file contents: "SaveFile" announces the path to write.
 *
 * Paths are UTF-8 with "/" separators. Folder scans keep at most kMaxFolderEntries entries. A file
 * name asked for by name is a single name: separators, NUL, "." and ".." are refused. @thread
 * message
 */
class MiniFileBrowser : public ComboboxView
{
public:
    enum EntryKind : int32_t
    {
        kFolder = 0,
        kSeparator = 1,
        kSave = 2,
        kSaveAs = 3,
        kDelete = 4,
        kOpen = 5,
    };

    static constexpr int32_t kReadOnly = 1;
    static constexpr int32_t kCreateIfMissing = 2;
    static constexpr int32_t kHidden = 4;
    static constexpr size_t kMaxFolderEntries = 10000;
    static constexpr int32_t kNameLengthLimit = 32;
    static constexpr const char* kAllowedNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    struct Entry
    {
        int32_t mKind = kFolder;
        std::string mText;
        std::string mExtension;
        int32_t mFlags = 0;
    };

    /** The menu as built: its items and the action of each by id. */
    struct Menu
    {
        juce::PopupMenu mMenu;
        std::vector<std::function<void()>> mActions;

        void AddItem(const std::string& text, std::function<void()> action);
    };

    MiniFileBrowser(const std::string& name, std::vector<Entry> entries,
                    std::vector<std::string> extensions, DeclarativeUI::SShared* shared);
    ~MiniFileBrowser() override;

    /** The "mini_file_browser" element: the plain or the controlled widget. */
    static std::unique_ptr<MiniFileBrowser> Create(const XmlNode* node, const std::string& name,
                                                   const std::string& guiFile,
                                                   DeclarativeUI::SShared& shared);

    /** The file name's extension by this widget's rule: "." and ".." have none. */
    static std::string ExtensionOf(const std::string& path);
    static std::string FileNameOf(const std::string& path);
    static std::string StemOf(const std::string& path);
    /** Each ";"-piece reduced to its lower-case extension; empty pieces skipped. */
    static std::vector<std::string> ReadExtensions(const std::string& text);

    void mouseDown(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    void PaintOverDropDown(juce::Graphics&) override {}

    virtual void SaveCurrentFile();
    virtual void SaveFileAs(const std::string& extension);
    virtual void SelectFile(const std::string& path);
    virtual void AskDeleteCurrentFile();
    virtual void OpenFileDialog();
    virtual void SetDisplayName(const std::string& text);

    void SetCurrentFile(const std::string& path);
    /** "prev", "next" or a file name. */
    void SetFile(const std::string& text);
    void SetFilePath(const std::string& path);
    void ResetFileName();

    /** The save-as check: true closes the popup. */
    bool CheckSaveAsName(const std::string& name, const std::string& extension,
                         const std::string& folder);
    /** The "Ok" of the delete confirmation. */
    void DeleteCurrentFile();

    Menu BuildMenu();
    void RefreshKnownFiles();
    bool CanSave() const;
    bool CanDelete() const;

    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    const std::string& GetCurrentFile() const { return mCurrentFile; }

    const std::set<std::string>& GetKnownFiles() const { return mKnownFiles; }

    const std::vector<Entry>& GetEntries() const { return mEntries; }

    const std::vector<std::string>& GetExtensions() const { return mExtensions; }

    const std::string& GetEmptySelectionText() const { return mEmptySelectionText; }

    void SetEmptySelectionText(const std::string& text) { mEmptySelectionText = text; }

    /** The text the combo box shows now. */
    std::string GetShownText() const { return GetText(); }

protected:
    /** Shows the text, or the empty selection text when it is empty. */
    void ShowName(const std::string& text);

    bool CreateSlotOnDemand(const std::string& name) override;
    bool CreateSignalOnDemand(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    void Emit(std::unique_ptr<TextSignal>& signal, const char* name, const std::string& text);
    void ScanFolder(const std::string& folder, Menu* menu);
    bool IsInsideWritableFolder(const std::string& path) const;
    std::string LastWritableFolder() const;

    int32_t mNameLengthLimit = kNameLengthLimit;
    std::vector<Entry> mEntries;
    std::set<std::string> mKnownFiles;
    std::vector<std::string> mExtensions;
    ITextInputPopup* mTextInputPopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    std::string mCurrentFile;
    std::string mEmptySelectionText;
    std::unique_ptr<TextSignal> mFileNameChanged;
    std::unique_ptr<TextSignal> mFileNameWithExtensionChanged;
    std::unique_ptr<TextSignal> mFilePathChanged;
    std::unique_ptr<TextSignal> mSaveFile;
    /** Files the user picked in the open dialog or saved as since the widget was built. */
    std::set<std::string> mUserChosenFiles;
    DeclarativeUI::MenuChooser mMenuChooser;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
};

/**
 * The mini file browser with its current file in parameters: "file-path" (the full path) and
 * "file-name" (the shown name), both data parameters, either unbound. @thread message
 */
class MiniFileBrowserControlled : public MiniFileBrowser,
                                  public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr size_t kFilePath = 0;
    static constexpr size_t kFileName = 1;

    MiniFileBrowserControlled(const std::string& name, std::vector<Entry> entries,
                              std::vector<std::string> extensions, DeclarativeUI::SShared* shared,
                              const std::vector<std::string>& titles,
                              const std::vector<int32_t>& ids);

    void SelectFile(const std::string& path) override;
    void SetDisplayName(const std::string& text) override;
    void UpdateViewFromModel(int32_t id) override;

private:
    bool IsBound(size_t role) const;
};
} // namespace Kestavo::JuceKestavoLib
