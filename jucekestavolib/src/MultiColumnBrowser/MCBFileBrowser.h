#pragma once

#include "MultiColumnBrowser/IMCBBrowser.h"
#include "MultiColumnBrowser/MCBFileBrowserTreeNode.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ITextInputPopup;

/**
 * The multi-column browser over files on disk ("MCBFileBrowser"): the contents of its root
 * folders below the base folder (the resources folder, or the sample folder) merged in the first
 * column beside the folders that the user added, every entry filtered by extension, sorted with
 * "Factory" first and "User" last. It never writes a file itself: "Save" and "Save As" announce
 * the path with "SaveFile", then rebuild and select the new entry.
 *
 * The list of added folders is a JSON file in the per-user data folder, read at every build.
 * Scans stop at kMaxScanEntries entries and kMaxScanLevels levels per build.
 * @thread message
 */
class MCBFileBrowser : public IMCBBrowser
{
public:
    static constexpr size_t kMaxScanEntries = 20000;
    static constexpr size_t kMaxScanLevels = 32;
    static constexpr uintmax_t kMaxUserFoldersFileBytes = 1024 * 1024;
    static constexpr size_t kMaxUserFolders = 256;
    static constexpr size_t kMaxSaveNameLength = 32;
    static constexpr const char* kSaveNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    /** Reads the file browser's attributes (creation steps 2 to 8); throws CException for a
        missing "root-folder" or both "wildcards" and "extensions". */
    MCBFileBrowser(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
                   const DeclarativeUI::ParamAttributes& params);
    ~MCBFileBrowser() override;

    static std::unique_ptr<MCBFileBrowser> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    MCBItemInfo GetItemInfo(uint64_t columnIndex, uint64_t row) override;
    void AskDeleteItem(MCBTreeNode* node) override;
    /** A listed user folder of the first column leaves the list (not the disk); otherwise only a
        regular file or an empty folder strictly below a root folder, outside the user folders,
        is removed. */
    bool DeleteItem(MCBTreeNode* node) override;
    void Save() override;
    void AfterTreeBuilt() override;
    MCBTreeNode* FindInitialNode() override;
    void CreateDataTree() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(int32_t id) override;

    /** Opens the text-input popup for a name in the user folder; only logs without one. */
    void SaveAs();
    /** The popup's validation: false keeps it open. */
    bool SaveAsAccept(const std::string& text);
    /** Announces the path with "SaveFile", rebuilds and selects the initial entry. */
    void SaveImpl(const std::string& path);

    void AddUserFolder(const std::string& path);
    void RemoveUserFolder(const std::string& path, bool rebuild);
    void LoadUserFolders();
    void SaveUserFolders();

    /** The list file: the per-user data folder + "user-folders-file". */
    std::filesystem::path GetUserFoldersFilePath() const;

    const std::filesystem::path& GetBaseFolder() const { return mBaseFolder; }

    const std::filesystem::path& GetUserFolder() const { return mUserFolder; }

    const std::vector<std::string>& GetExtensions() const { return mExtensions; }

    const std::vector<std::string>& GetIgnoredFolders() const { return mIgnoredFolders; }

    bool IgnoresAllSubfolders() const { return mIgnoreAllSubfolders; }

    const std::vector<std::string>& GetRootFolders() const { return mRootFolders; }

    const std::vector<std::filesystem::path>& GetUserFolders() const { return mUserFolders; }

    bool IsInitialPathMissing() const { return mInitialPathMissing; }

protected:
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    /** Adds the accepted entries of `folder` to `parent`; the folders added are returned. */
    std::vector<MCBFileBrowserTreeNode*>
    ScanFolder(MCBFileBrowserTreeNode& parent, const std::filesystem::path& folder, bool absolute);
    /** False once the build's entry cap is reached (logged once). */
    bool TakeScanBudget();
    bool IsBound(size_t role) const;
    std::string BoundText(size_t role);
    MCBTreeNode* FirstLeaf() const;
    MCBTreeNode* FindByFullPath(const std::string& path) const;
    bool IsListedUserFolder(const std::string& path) const;
    /** Whether path lies strictly below a root folder and outside every user folder. */
    bool IsRemovablePath(const std::filesystem::path& path) const;
    void ShowUserFolderError();

    std::filesystem::path mBaseFolder;
    std::filesystem::path mUserFolder;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredFolders;
    bool mIgnoreAllSubfolders = false;
    bool mUsesSampleFolder = false;
    std::string mUserFoldersFile;
    ITextInputPopup* mTextInputPopup = nullptr;
    std::vector<std::string> mRootFolders;
    std::vector<std::filesystem::path> mUserFolders;
    std::unique_ptr<TextSignal> mSaveFile;
    bool mInitialPathMissing = false;

    size_t mScannedEntries = 0;
    bool mScanCapLogged = false;
};
} // namespace Kestavo::JuceKestavoLib
