#pragma once

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetBundle.h"
#include "Preset/PresetLoader.h"
#include "PresetBrowser/presetui/BrowserMenuQueries.h"
#include "PresetBrowser/presetui/IPresetManagerMessageListener.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IUndoSystem;
class PresetBrowserController;

/**
 * Ends an open undo transaction when an exception leaves the operation that opened it: armed, it
 * ends the transaction with its saved flag once. The normal path ends the transaction itself and
 * disarms it.
 */
class ScopedFlagRestorer
{
public:
    ScopedFlagRestorer(IUndoSystem* undo, bool armed, bool savedFlag)
        : mUndo(undo)
        , mArmed(armed)
        , mSavedFlag(savedFlag)
    {
    }

    ~ScopedFlagRestorer();

    ScopedFlagRestorer(const ScopedFlagRestorer&) = delete;
    ScopedFlagRestorer& operator=(const ScopedFlagRestorer&) = delete;

    void Disarm() { mArmed = false; }

private:
    IUndoSystem* mUndo;
    bool mArmed;
    bool mSavedFlag;
};

/**
 * What every preset manager holds: the current preset with its path, slot, edited part and
 * modified mark, the listeners and their message-thread notifications, the loader, the parameter
 * wrapper and the browser controller it owns, and the operations on the current preset and its
 * single/multi forms. The plug-in's manager and the library's basic one derive from it.
 * @thread message unless said otherwise
 */
class PresetManagerBase : public IPresetManager
{
public:
    using BrowserControllerPtr = std::unique_ptr<PresetBrowserController>;

    /** loader may be null (a derived manager installs its own, which then reaches it). */
    explicit PresetManagerBase(std::unique_ptr<PresetLoader> loader);
    /** Deletes the wrapper, the loader and the browser controller; listeners are not told and
        notifications still posted are dropped. */
    ~PresetManagerBase() override;

    PresetManagerBase(const PresetManagerBase&) = delete;
    PresetManagerBase& operator=(const PresetManagerBase&) = delete;

    // Listeners and notifications

    /** Adding one twice keeps one entry; null is ignored. */
    void AddListener(IListener* listener) override;
    /** Removing an unknown listener changes nothing; safe during a delivery. */
    void RemoveListener(IListener* listener) override;
    void NotifyPresetManagerChanged() override;
    void NotifyCurrentPresetChanged() override;
    /** At once on the message thread (or a thread holding its lock), posted from any other; false
       without a JUCE message manager. A kind-0 message reads the notified part members when it is
       delivered.
        @thread any */
    bool PostNotification(std::int32_t kind) override;
    /** Tells every listener of one kind: a listener removed meanwhile is skipped, one that
        throws is logged and the others are still told. */
    void DeliverNotification(std::int32_t kind);
    /** The landed load notification: OnCurrentPresetChanged and OnPresetLoaded, at once. */
    void NotifyListeners() override;

    std::size_t GetListenerCount() const { return mListeners.size(); }

    // IPresetManager

    bool IsLoadingPreset() const override;
    std::string GetInstrumentName(std::int32_t slot) const override;
    void NotifyParamModified(std::uint32_t paramId, std::uint32_t slot, std::int32_t part) override;

    const PresetData* GetCurrentPreset() const override { return &mCurrentPreset; }

    std::int32_t GetCurrentPart() const override { return mCurrentPart; }

    bool IsPresetModified() const override { return mModified; }

    /** Tells the listeners (OnPresetModifiedChanged) when the mark changes. */
    void SetPresetModified(bool modified) override;

    /** The wrapper's ids of slot 0 (its main set); empty without a wrapper. */
    std::vector<std::uint32_t> GetParameterList() const override
    {
        return mPresetParamWrapper != nullptr ? mPresetParamWrapper->GetParameterIds(0, 0)
                                              : std::vector<std::uint32_t>();
    }

    // The current preset

    void SetCurrentPreset(const PresetData& preset, const std::string& path,
                          std::int32_t slot) override;
    void SetCurrentPresetId(const PresetDataId& identity, std::int32_t kind) override;
    void SelectPresetPart(std::uint32_t paramId, std::int32_t part, std::int32_t subIndex) override;
    void RenamePartEntry(const std::string& name, std::int32_t part,
                         std::int32_t subIndex) override;
    std::vector<PresetDataId> GetPartEntries() const override;
    void SetPartEntry(std::int32_t index, const PresetDataId& identity) override;

    std::string GetModifiedMarker() const override { return mModified ? "*" : ""; }

    void MarkCurrentPresetModified(std::int32_t part) override;

    void SetCurrentPart(std::int32_t part) override { mCurrentPart = part; }

    void SetCurrentPresetFavorite(bool favorite) override
    {
        mCurrentPreset.id.isFavorite = favorite;
    }

    void ClearCurrentPresetKeyText() override { mCurrentPreset.id.comment.clear(); }

    /** Sets the catalogue's last-opened time of the preset at path; from another thread it is
        posted to the message thread. @thread any */
    void RecordPresetOpened(const std::string& path) override;

    bool HasPresetBrowserController() const override { return mPresetBrowserController != nullptr; }

    const std::string& GetCurrentPresetPath() const { return mCurrentPresetPath; }

    std::string GetCurrentPresetFilePath() const override { return mCurrentPresetPath; }

    void FollowCurrentPresetFile(const PresetDataId& identity, const std::string& path) override;

    bool IsInfoEditLocked() const override { return mInfoEditLock; }

    void SetInfoEditLock(bool locked) override { mInfoEditLock = locked; }

    bool IsSkipRefreshOnSave() const override { return mSkipRefreshOnSave; }

    void SetSkipRefreshOnSave(bool skip) override { mSkipRefreshOnSave = skip; }

    std::int32_t GetCurrentPresetSlot() const { return mCurrentPresetSlot; }

    /** The identity the editor works on: part mCurrentPart of a multi-host preset when it is a
        valid part, else the current preset's own. */
    PresetDataId& GetEditedIdentity();

    // Loading

    using IPresetManager::RequestPresetLoad;
    /** Hands the request to the loader (nothing without one). */
    void RequestPresetLoad(const PresetLoadRequest& request) override;
    /** Throws the CheckPresetParamWrapper text without a wrapper. */
    bool LoadPreset(PresetData& preset, const PresetLoadRequest& request) override;

    // Single and multi presets

    bool ConvertSingleOnSlot1ToMulti() override;
    bool TurnMultiToSingle(std::int32_t slot) override;
    void ConvertCurrentEditedPresetFromSingleToMulti(bool applyParameters) override;
    void ConvertCurrentEditedPresetFromMultiToSingle() override;
    /** Throws the CheckPresetParamWrapper text without a wrapper. */
    bool CopyPartParameters(std::int32_t source, std::int32_t target) override;
    /** Throws the CheckPresetParamWrapper text without a wrapper (an undo transaction it opened
        is ended with false). */
    bool LoadSinglePresetIntoSlot(const PresetDataId& identity, std::int32_t source,
                                  std::int32_t target) override;

    // Table operations that need this manager's members

    bool GetAuxiliaryFlag() const override { return mAuxiliaryFlag; }

    void SetAuxiliaryFlag(bool flag) override { mAuxiliaryFlag = flag; }

    /** "Veltrane V2": the product's display name with its version. */
    std::string GetProductNameWithVersion(std::int32_t slot) const override;
    PresetData CollectPresetData(std::int32_t slot) override;
    std::string GetParamLabel(std::uint32_t paramId) const override;
    std::string GetParamName(std::uint32_t paramId) const override;
    std::vector<std::uint32_t> GetSlotParamIds(std::int32_t slot) const override;
    std::vector<std::uint32_t> GetSlotParamIdsRefreshed(std::int32_t slot) override;

    // Saving, importing and exporting presets. Every file goes through a temporary file and a
    // rename, below its root; names that are not one safe file name are refused before anything
    // is written.

    /** Saves `preset` (its identity, parts and sub-slots) with the live values of `slot`, then
        makes it current when asked. Throws the CheckPresetParamWrapper text without a wrapper. */
    bool SaveCurrentPreset(const PresetData& preset, std::int32_t slot, bool makeCurrent) override;
    /** Writes slot `slot` of the preset as a single preset: into the current playlist song's
        file for a playlist preset, else below GetUserPresetsRoot (factory in sound-design mode,
        user otherwise), records it in the catalogue and, unless importing, refilters and
        refreshes the browser (`refresh` reselects). Versions are stamped unless kept. */
    PresetSaveResult SavePresetFileAndUpdatePresetList(const PresetData& preset, std::int32_t slot,
                                                       bool keepVersions, bool refresh) override;
    /** Saves an imported batch as user presets of the first preset's pack, renamed when that
        pack exists (the pack image "__Bank_Image" follows it), each preset renamed when its name
        is taken; one refilter at the end. Gives each entry of `presets` its saved identity. */
    void AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions) override;
    /** Base + "_" + n (n from 1) until no catalogue preset has the name; the base drops a
        trailing "_" + digits. Unchanged without a browser controller. */
    void MakeUniquePresetName(PresetDataId& identity);

    /** The names an import has seen taken, by base: each base's catalogue names are read once
        and every name the import gives is added, so that a batch renames in linear time. */
    struct TakenPresetNames
    {
        std::unordered_set<std::string> mNames;
        /** Per base, the catalogue names are read and the next suffix to try. */
        std::unordered_map<std::string, std::uint64_t> mNextSuffix;
    };

    /** MakeUniquePresetName against `taken`, which it keeps up to date (the result is added). */
    void MakeUniquePresetName(PresetDataId& identity, TakenPresetNames& taken);
    /** As MakeUniquePresetName for packs; results stay within kMaxBankNameBytes, cut at a
        character boundary. */
    void MakeUniqueBankName(std::string& bank);
    /** Writes the presets into a bundle at `bundlePath`, the current preset's entry with its
        live values, each preset with its additional files. */
    ExportResult ExportPresets(const std::filesystem::path& bundlePath,
                               std::vector<PresetData> presets);
    bool PresetFileExists(const PresetDataId& identity) override;
    /** The catalogue's file of the identity, read (no value without a browser controller, for
        an unknown identity or an unreadable file). */
    std::optional<PresetData> ReadPresetFromBrowser(const PresetDataId& identity) override;
    /** Throws the CheckPresetParamWrapper text without a wrapper. */
    bool WriteSlotToTempFile(std::string& path, std::int32_t slot) override;
    /** Throws the CheckPresetParamWrapper text without a wrapper. */
    bool WriteCurrentToTempFile(std::string& path) override;
    bool WritePresetToTempFile(std::string& path, const PresetData& preset) override;
    bool WriteFileSlotToTempFile(std::string& path, std::int32_t slot, const std::string& file,
                                 std::int32_t subSlot) override;
    /** Removes the temporary folder (presets root / "tmp") with everything below it; true when
        something was removed. A "tmp" that is a link or not a folder is left alone. */
    bool RemoveTempFolder();
    /** Presets root / "tmp"; empty without a presets root. */
    std::filesystem::path GetTempFolder() const;

    /** Pack names longer than this many bytes are not made by MakeUniqueBankName. */
    static constexpr std::size_t kMaxBankNameBytes = 24;

    // Owned collaborators

    /** Null until the browser is created. */
    PresetBrowserController* GetPresetBrowserController() const override
    {
        return mPresetBrowserController.get();
    }

    /** The browser controller; null until it is created. */
    IPresetBrowserMidiTarget* GetPresetBrowserMidiTarget() const override;

    /** The menu reads of the browser controller; null while there is none. */
    IPresetMenuQueries* GetPresetMenuQueries() const override;
    /** Takes the browser controller, deleting the previous one. */
    void SetPresetBrowserController(BrowserControllerPtr controller);
    /** The browser refilters its lists and results while it shows every preset. */
    void OnCatalogueChanged() override;
    /** Throws CException while no parameter wrapper is installed. */
    void CheckPresetParamWrapper() const;

    IPresetParamWrapper* GetPresetParamWrapper() const { return mPresetParamWrapper.get(); }

    /** Takes the parameter wrapper, deleting the previous one. */
    void SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper);

    PresetLoader* GetPresetLoader() const { return mPresetLoader.get(); }

    /** The root preset files are saved below: the catalogue's folder once a browser
        controller exists, else the user presets folder. */
    virtual std::filesystem::path GetPresetsRoot() const;
    /** The root user presets are written below: GetPresetsRoot, taken on first use (and again
        once a browser controller arrives). Empty when there is no per-user folder. */
    const std::filesystem::path& GetUserPresetsRoot();

    const std::string mBankImageFileName = "__Bank_Image";
    /** Set while the preset's information is edited: the browser refuses loads meanwhile. */
    bool mInfoEditLock = false;
    /** Set by the info panel around a save it asks for: that save leaves the browser as it is. */
    bool mSkipRefreshOnSave = false;
    /** Set around each save of an import, so the browser is not refreshed per file. */
    bool mImporting = false;
    PresetDataId mNotifiedPartId;
    std::int32_t mNotifiedPart = 0;
    std::int32_t mNotifiedSubIndex = -1;

protected:
    /** The folder of the pack images (Resources' pack-images folder); empty when there is
        none. */
    virtual std::filesystem::path GetPackImagesFolder() const;

    /** Renames the imported pack image ("__Bank_Image") of the pack-image folder to bank +
        ".png"; an existing bank + ".png" (another bank's image), an unsafe name or a failure is
        logged and changes nothing. */
    void RenamePackImage(const std::string& bank);

    /** SetCurrentPreset without the notification, for a load road that tells its listeners
        itself. */
    void ApplyCurrentPreset(const PresetData& preset, const std::string& path, std::int32_t slot);

    /** The catalogue file's folder the browser controller uses; empty while it has none. Its
        owner tells it here. */
    void SetCatalogueFolder(const std::filesystem::path& folder)
    {
        mCatalogueFolder = folder;
        mUserPresetsRoot.clear();
    }

    /** Calls fn for each listener registered when the walk started and still registered when
        its turn comes; an exception is logged on "preset" and the walk goes on. */
    void ForEachListener(const std::function<void(IListener&)>& fn);
    /** Kind 0 with the given part, when there are listeners. */
    void PostPartChanged(const PresetDataId& identity, std::int32_t part, std::int32_t subIndex);
    /** The edited part's entries (see GetPartEntries), to change them. */
    std::vector<PresetDataId>& EditablePartEntries();

    std::set<IListener*> mListeners;
    IPresetManagerMessageListener mMessageListener;
    BrowserControllerPtr mPresetBrowserController;
    std::unique_ptr<PresetLoader> mPresetLoader;
    PresetData mCurrentPreset;
    bool mModified = false;
    std::string mCurrentPresetPath;
    std::int32_t mCurrentPresetSlot = 0;
    std::int32_t mCurrentPart = 0;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    bool mAuxiliaryFlag = false;
    std::string mResourcesFolder;
    std::filesystem::path mCatalogueFolder;
    std::filesystem::path mUserPresetsRoot;
    /** Reads mPresetBrowserController; handed out only while there is one. */
    mutable BrowserMenuQueries mMenuQueries{*this};
    /** Cleared by the destructor: calls posted to the message thread drop out. */
    std::shared_ptr<std::atomic<bool>> mBaseAlive = std::make_shared<std::atomic<bool>>(true);
};
} // namespace Kestavo::JuceKestavoLib
