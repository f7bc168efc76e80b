#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetDataId.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/presetui/PresetPopupMenu.h"
#include "PresetBrowser/presetui/SavePopupListener.h"
#include "widgets/dialogs/PopupsHelper.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class ITutoEditorListener;
class UIBuilder;
} // namespace DeclarativeUI
class ATopLevelComponent;
class Button;
class IPresetSavePopup;
class PresetBrowser;
class PresetBrowserController;

/**
 * A menu of the toolbar while it is built: its entries and the action of each entry, by id, in a
 * table its submenus share, so that whoever shows it runs the chosen entry's action afterwards
 * (the menu itself holds no callbacks). @thread message
 */
class ToolbarMenu
{
public:
    ToolbarMenu();

    /** An empty menu to add as a submenu: its entries share this menu's actions. */
    ToolbarMenu MakeSubMenu() const;
    void AddItem(const std::string& text, bool enabled, bool ticked, std::function<void()> action,
                 const juce::Image& image = {});
    void AddSeparator();
    void AddSubMenu(const std::string& name, const ToolbarMenu& subMenu, bool enabled = true);
    /** A menu built elsewhere whose entries carry their own actions (juce::PopupMenu::Item). */
    void AddForeignSubMenu(const std::string& name, const juce::PopupMenu& subMenu);

    const juce::PopupMenu& GetMenu() const { return mMenu; }

    /** Runs the action of the entry of that id: false for 0 (dismissed) or an unknown id. */
    bool Run(int id) const;

    /** Whether the menu holds an enabled entry, or a submenu that holds one. */
    static bool HasActiveEntry(const juce::PopupMenu& menu);

private:
    struct Actions
    {
        std::map<int, std::function<void()>> mById;
        std::vector<juce::PopupMenu> mForeign;
        /** Above the ids of foreign menus, which number theirs from 1. */
        int mNextId = 0x10000;
    };

    explicit ToolbarMenu(std::shared_ptr<Actions> actions);
    /** A separator asked for goes in before the next entry: never first nor last. */
    void PlacePendingSeparator();

    juce::PopupMenu mMenu;
    bool mSeparatorPending = false;
    std::shared_ptr<Actions> mActions;
};

/**
 * A tool window of the toolbar (the sound-design window, the tutorial editor): a desktop window
 * with minimise, maximise and close buttons, background 0xFFF0F0F0; its close button runs
 * mOnClose, which may delete the window. Stands in for the tools' own windows until they exist.
 * @thread message
 */
class ToolbarToolWindow : public juce::DocumentWindow
{
public:
    static constexpr std::uint32_t kBackground = 0xFFF0F0F0u;

    explicit ToolbarToolWindow(const juce::String& title);

    /** The window's own set-up once it is made; nothing here. */
    virtual void Initialise() {}

    /** The listener the builder gives every widget's clicks while the window is open (the
        tutorial editor's controller); none here. */
    virtual DeclarativeUI::ITutoEditorListener* GetTutoEditorListener() { return nullptr; }

    /**
     * Asked by Release before the window is deleted: true when the window cannot go now (work of
     * its own runs a nested message loop under the caller) and has taken its deletion over: it
     * has hidden itself, dropped mOnClose, asked that work to stop, and deletes itself once the
     * loop has returned. False here: the window goes at once.
     */
    virtual bool DeleteWhenIdle() { return false; }

    /** Every road on which an owner lets its tool window go (replaced, closed, the owner
        destroyed): deleted now, unless DeleteWhenIdle took it over. @thread message, or a thread
        that holds the message-manager lock */
    static void Release(std::unique_ptr<ToolbarToolWindow> window);

    void closeButtonPressed() override;

    std::function<void()> mOnClose;
};

/** FNV-1a over the bytes of a text (64 bits), the hash of the toolbar's variant counts. */
struct Fnv1aHash
{
    std::size_t operator()(const std::string& text) const;
    static std::uint64_t Of(const std::string& text);
};

/**
 * The preset toolbar: the current preset's name on a button ("Toolbar_Preset_Preset"; a click
 * opens the page's popup container or the preset menu), previous and next steps through the
 * browser's results with a load delay, the favourite toggle, the save (in place or through the
 * shared "PresetSavePopup"), the load results in the shared "MessagePopup", and the background
 * image of the preset info panel picked by the preset's type.
 *
 * Children and shared components are found by name once built and are not owned. Registers with
 * the preset manager (constructor) and, the main toolbar, with its browser controller (after the
 * children are built); the destructor undoes both and stops the load timer. Every operation that
 * needs the browser controller throws std::runtime_error "The preset Browser Controller hasn't been
 * created yet" without one. @thread message
 */
class BrowserToolbarPreset : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IPresetManager::IListener,
                             public SavePopupListener,
                             public PopupsHelper,
                             public juce::MultiTimer,
                             public IPresetToolbarView
{
public:
    static constexpr const char* kPresetButton = "Toolbar_Preset_Preset";
    static constexpr const char* kSettingsButton = "Toolbar_Settings_Button";
    static constexpr const char* kNextButton = "Toolbar_Preset_Next";
    static constexpr const char* kPreviousButton = "Toolbar_Preset_Previous";
    static constexpr const char* kFavoriteButton = "Toolbar_Preset_Favorite";
    static constexpr const char* kLibraryButton = "Toolbar_Preset_Lib";
    static constexpr const char* kBanner = "Toolbar_banner";
    static constexpr const char* kInfoImage = "preset info viewer image background";
    static constexpr const char* kPopupContainer = "PresetToolbarPopup Container";
    static constexpr const char* kSavePopup = "PresetSavePopup";
    static constexpr const char* kProductName = "Veltrane V2";
    /** The load timer's id. */
    static constexpr int kLoadTimer = 0;

    BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager, bool standalone,
                         std::int32_t hostKind, std::int32_t partNumber);
    ~BrowserToolbarPreset() override;

    /** Form C: unless the build is secondary, hands "extension" and "backup-extension" to the
        browser controller; then constructs T and applies the attributes. A "preset-load-delay"
        that is not a number throws the attribute reader's text. */
    template <class T>
    static std::unique_ptr<T> Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared, IPresetManager* presetManager)
    {
        HandExtensions(node, shared, presetManager);
        auto toolbar = std::make_unique<T>(name, presetManager, shared.IsStandalone(),
                                           shared.GetHostKind(), shared.GetPartNumber());
        toolbar->ApplyAttributes(node, shared);
        return toolbar;
    }

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Own operations, in slot order.
    /** A file of the backup extension handed to Import; ignored here. */
    virtual void ImportBackupFile(const std::string& /*path*/) {}

    virtual void OpenPresetMenu();
    virtual void ClosePresetPopup();
    void ShowLoadResult(std::int32_t code) override;
    virtual void UpdateFavoriteButton();
    virtual void EmitPresetName();

    virtual void OnPresetNameEmitted() {}

    virtual bool IsPlaylistPreset();
    void Save(SaveRequest request) override;

    virtual void OnNewPreset() {}

    virtual bool HandleNext() { return false; }

    virtual bool HandlePrevious() { return false; }

    virtual void UpdateBanner();

    virtual void SetInstrumentsImagePath(const std::string& /*path*/) {}

    virtual void RequestSave();
    virtual void FocusPresetLibButton();

    // The settings menu and the preset info menu: each group of entries is added by its own
    // builder, given the menu being built.
    virtual bool AddNewPresetItem(ToolbarMenu& menu);
    virtual void AddSaveItems(ToolbarMenu& menu);
    virtual void AddDeleteItem(ToolbarMenu& menu);
    virtual void AddDefaultPresetItem(ToolbarMenu& menu);
    virtual void AddImportExportItems(ToolbarMenu& menu);
    virtual void AddResizeMenu(ToolbarMenu& menu);
    virtual void AddThemeMenu(ToolbarMenu& menu);
    virtual void AddAudioMidiSettingsItem(ToolbarMenu& menu);
    virtual void AddTutorialsItem(ToolbarMenu& menu);
    virtual void AddHelpMenu(ToolbarMenu& menu);
    virtual void AddAboutItem(ToolbarMenu& menu);
    virtual void AddDeveloperItems(ToolbarMenu& menu);

    virtual void AddExtraSettingsItems(ToolbarMenu& /*menu*/) {}

    virtual void AddDiscoverSimilarItem(ToolbarMenu& menu);
    virtual void AddTagItems(ToolbarMenu& menu, const PresetDataId& identity);
    virtual void AddPlaylistItems(ToolbarMenu& menu, const PresetDataId& identity);

    /** Sound design window of the main display's user area W x H, not yet shown: the installed
        factory's (SetSoundDesignWindowFactory) with the toolbar's preset manager and its
        stand-alone flag as the keep-behind flag, else a plain "Sound Design Manager" window. */
    virtual std::unique_ptr<ToolbarToolWindow> CreateSoundDesignerWindow(int width, int height);

    /** The settings menu at the settings button (toggled on while it shows); the chosen
        entry's action runs after it closes. Nothing while a playlist import waits. */
    void ShowSettingsMenu();
    /** The preset info menu at the mouse; needs the browser controller. Nothing while a
        playlist import waits. */
    void ShowPresetInfoMenu();
    ToolbarMenu BuildSettingsMenu();
    ToolbarMenu BuildPresetInfoMenu();
    /** Asks "Are you sure you want to change the opening preset?"; "Overwrite" writes it. */
    void ConfirmDefaultPreset();
    /** Writes the current preset with its present values to the default preset path (through
        a temporary file: a failed write keeps the previous one); false on failure. */
    bool WriteDefaultPreset();
    /** The files of the browser's selected rows when two or more are selected, else the file
        of the identity. */
    std::vector<std::string> SelectedPresetPaths(const PresetDataId& identity);
    /** The editor builds its GUI again 200 ms later; nothing without a builder and its view. */
    void RebuildGuiSoon();

    // Import and export, on the message thread with the file dialogs run modally.
    void ExportPreset();
    /** Exports the bank's user presets (factory ones too in sound-design mode), in query
        order, as one bundle. */
    void ExportBank(const std::string& bank) override;
    /** Asks for files (several in sound-design mode) and imports each in turn. */
    void ImportFromDialog(const std::string& presetFilePattern);
    /** Imports one file: a SysEx file, a playlist, a backup (ignored) or a preset bundle or
        preset file; false, with the reason in the message popup, on failure. The banks that
        received presets are added to GetImportedBanks; while the filters follow the import, the
        results show those banks with no search text left. */
    bool Import(const std::string& path);

    /** The banks the imports of the last dialog put presets in, in the order first met. */
    const std::vector<std::string>& GetImportedBanks() const { return mImportedBanks; }

    /** The success message of an import dialog: where the presets went when there were any. */
    static std::string ImportSuccessMessage(const std::vector<std::string>& banks);
    /** The message popup as information with that title and message, opened. */
    void ShowMessage(const std::string& title, const std::string& message);
    /** "%Y%m%d_%Hh%M" of `time` in local time; every field 0 when that cannot be worked out. */
    static std::string MakeDateSuffix(std::time_t time);

    // Tool windows.
    void OpenSoundDesignWindow();
    /** Opens the tutorial editor once; nothing while it is open. */
    void OpenTutorialEditorWindow();
    /** x W/2 - 3W/16, y H/2 - 7H/16, 3W/8 x 7H/8 (integer divisions). */
    static juce::Rectangle<int> SoundDesignWindowBounds(int width, int height);
    /** x W/2 - 6W/16, y H/2 - 7H/16, 6W/8 x 4H/5 (integer divisions). */
    static juce::Rectangle<int> TutorialEditorWindowBounds(int width, int height);

    /** Makes the tutorial editor's window (preset manager, builder, debug flag); the
        developer tools install theirs. Null: the plain "Tutorial Editor" window. */
    using TutorialWindowFactory = std::function<std::unique_ptr<ToolbarToolWindow>(
        IPresetManager*, DeclarativeUI::UIBuilder*, bool debug)>;
    static void SetTutorialWindowFactory(TutorialWindowFactory factory);

    /** Makes the sound-design window (preset manager, the main display's user-area width and
        height, keep-behind: not always on top); the sound-design tools install theirs. Null, or
        a factory that gives null: the plain window. */
    using SoundDesignWindowFactory = std::function<std::unique_ptr<ToolbarToolWindow>(
        IPresetManager*, int width, int height, bool keepBehind)>;
    static void SetSoundDesignWindowFactory(SoundDesignWindowFactory factory);

    /** Replaces the file dialog's run step (tests answer it); RunFileChooserModally by
        default. */
    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    /** The identity the toolbar shows: part N's for a part toolbar when the current preset has
        N parts, else the current preset's (empty without one). */
    PresetDataId GetToolbarPresetId() const;
    /** The favourite toggle shows `liked`; then the hardware display follows. */
    void SetFavoriteButtonState(bool liked);
    void LoadNextPreset();
    void LoadPreviousPreset();
    /** Shows the controller's current result on the preset button and (re)starts the load
        timer; nothing for a result marked not loadable. */
    void ShowSelectedPresetAndScheduleLoad();
    /** Slot "NewPresetToLoad". */
    void LoadPresetFile(const std::string& path, std::int32_t part);
    /** The info image shows the background variant of the identity's type. */
    void UpdatePresetInfoImage(const PresetDataId& identity);
    /** Counts the variant folders per type under <image root>/<size folder>/preset_bg. */
    void ScanBackgroundFolders();
    /** type + "/" + (FNV-1a of the name mod count + 1) + "/"; empty for a type without
        variants. */
    std::string PickBackgroundVariant(const PresetDataId& identity) const;
    /** The name + marker, or its longest head (whole characters) + "..." + marker that fits in
        `width` pixels of `font`. */
    static std::string FitPresetName(const std::string& name, const std::string& marker,
                                     const juce::Font& font, float width);
    /** False, logged, when one of the five mandatory buttons is missing. */
    bool IsMandatoryButtonsDefined() const;

    // IPresetToolbarView.
    void RefreshPresetDisplay() override { OnCurrentPresetLoaded(); }

    bool IsPopupShown() const override;

    void SetLikeButtonState(bool liked) override { SetFavoriteButtonState(liked); }

    void FollowCurrentPresetInResults() override { FollowCurrentPreset(GetToolbarPresetId()); }

    /** The model's current preset when it is loadable: shown, logged and loaded when the load
        timer runs out. */
    void TakeBrowserPreset() override;

    // IPresetManager::IListener.
    void OnPresetManagerChanged() override;
    void OnPresetPartChanged(const PresetDataId& identity, std::int32_t part,
                             std::int32_t index) override;

    void OnCurrentPresetChanged() override { OnCurrentPresetLoaded(); }

    void OnPresetModifiedChanged() override { OnCurrentPresetLoaded(); }

    void OnPresetLoadingFinished() override;

    // SavePopupListener.
    void OnPresetSave(const PresetDataId& identity, bool confirmed) override;
    void OnSavePopupClosed() override;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void timerCallback(int timerId) override;

    /** The text the preset button shows now. */
    const std::string& GetPresetButtonText() const { return mPresetButtonText; }

    /** Replaces the image root (tests, other installs) and rescans the variants. */
    void SetImageRoot(const std::string& root);

    const std::string& GetInfoImageFolder() const { return mInfoImageFolder; }

    const std::string& GetVersionMessage() const { return mVersionMessage; }

    /** The variant folders counted per type. */
    const std::unordered_map<std::string, std::int32_t, Fnv1aHash>& GetVariantCounts() const
    {
        return mVariantCounts;
    }

    IPresetManager* mPresetManager;
    std::int32_t mPartNumber;
    bool mStandalone;
    std::int32_t mHostKind;
    PresetBrowser* mBrowserView = nullptr;
    Button* mPresetButton = nullptr;
    Button* mSettingsButton = nullptr;
    Button* mNextButton = nullptr;
    Button* mPreviousButton = nullptr;
    Button* mFavoriteButton = nullptr;
    Button* mLibraryButton = nullptr;
    DeclarativeUI::SmartComponent* mBanner = nullptr;
    DeclarativeUI::SmartComponent* mInfoImage = nullptr;
    ATopLevelComponent* mPopupContainer = nullptr;
    /** The shared save popup (an IPresetSavePopup), main toolbar only. */
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    PresetPopupMenu mPresetMenu;
    /** Shows the quick menus (the simple toolbar's); tests answer without showing. */
    DeclarativeUI::MenuChooser mMenuChooser;
    /** The picture the info image was given last. */
    std::string mInfoImagePath;
    std::string mLastStepPath;
    std::string mLastStepName;
    std::int32_t mSavePart = 0;
    std::int32_t mLoadDelay = 10;
    bool mEnableSave = true;
    bool mUpdateFiltersAfterImport = true;
    bool mInlineDelete = false;
    bool mPopupShowSubtype = false;
    std::vector<std::string> mPopupShowSubtypeForTypes;
    bool mAudioSettingsEnabled = false;
    bool mAnnounced = false;
    /** The GUI builder that made the toolbar (resolutions, themes, rebuilds); may be null. */
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    /** Whether the GUI uses playlists (the "Add To Playlist" submenu). */
    bool mUsingPlaylists = true;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
    /** Opens the help links (http and https only); UrlLauncher::Open when empty. */
    std::function<bool(const std::string&)> mUrlOpener;
    /** The time of the export file names; now when empty. */
    std::function<std::time_t()> mClock;
    /** Where the next file dialog starts: the folder of the last chosen file. */
    juce::File mLastFolder;
    std::vector<std::string> mImportedBanks;
    /** Set while a playlist import waits: the menus do not open meanwhile. */
    bool mImportWaiting = false;
    std::unique_ptr<ToolbarToolWindow> mSoundDesignWindow;
    std::unique_ptr<ToolbarToolWindow> mTutorialEditorWindow;

protected:
    PresetBrowserController& Browser() const;
    void ApplyAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);
    static void HandExtensions(const XmlNode* node, DeclarativeUI::SShared& shared,
                               IPresetManager* presetManager);
    /** Shows the preset name on the button and the accessibility title. */
    void ShowOnPresetButton(const std::string& text, bool notify);
    /** Sets up the shared message popup: type, message and the shown buttons. */
    void ShowMessage(std::int32_t type, const std::string& message,
                     const std::vector<std::pair<std::string, std::function<void()>>>& buttons);
    /** The menu shown at `target` (at the mouse when null) through the menu chooser. */
    int ChooseFromMenu(const juce::PopupMenu& menu, juce::Component* target);
    /** The message popup reset to `type` with title and message, every button hidden. */
    bool PrepareMessagePopup(std::int32_t type, const std::string& title,
                             const std::string& message);
    /** Button `index` of the message popup shows `text` (or stays hidden) and runs `action`,
        whose answer closes the popup. */
    void SetMessageButton(std::size_t index, const std::string& text, bool shown,
                          std::function<bool()> action);
    /** The message popup as a wait popup: no closing by clicks or Escape, a hidden button. */
    void ShowWaitPopup(std::int32_t type, const std::string& title, const std::string& message);
    void CloseMessagePopup();
    /** The error popup of a failed export: the library's text, else `fallback`. */
    void ShowExportError(const std::string& text, const std::string& fallback);
    /** The start of a save dialog: `name` in the last folder while it exists, else the documents
        folder when it exists, else the home folder (ExistingStartFolder). */
    juce::File ProposedFile(const std::string& name) const;
    /** The chosen file, or, when it does not exist, the file of that name with the extension
        of one of the filter's patterns ("*.kplst;*.vtp") that does. */
    static juce::File ListedFileOf(const juce::File& chosen, const std::string& filter);
    /** The export dialog's filter: the browser's preset file pattern, "*" when blank. */
    std::string ExportFilter();
    /** Runs the export dialog over the wait popup; the chosen file, or none when it was cancelled
        (the popup closed) or the toolbar went meanwhile. Remembers the chosen folder. */
    std::optional<juce::File> ChooseExportTarget(const std::string& title,
                                                 const std::string& proposedName);
    /** Reads a preset bundle, or a single preset file, into `presets`. */
    bool ReadImportFile(const std::string& path, std::vector<PresetData>& presets,
                        std::vector<PresetDataId>& failed);
    void OpenHelpLink(const std::string& key);
    /** Sets a skin: the stored "__SKIN__", the GUI constant, and a rebuild 200 ms later. */
    void SelectTheme(const std::string& skin);
    void Emit(const std::string& name);
    void EmitInt(const std::string& name, std::int32_t value);
    void EmitText(const std::string& name, const std::string& value);

private:
    void OnCurrentPresetLoaded();
    /** The preset menu's tick and, on the main toolbar, the browser's current result (where
        the steps go from) follow the manager's current preset of that identity. */
    void FollowCurrentPreset(const PresetDataId& identity);
    void Step(bool next);
    /** Shows the model's current result and (re)starts the load timer; a menu's choice is
        logged with its path. */
    void ScheduleCurrentResultLoad(bool fromMenu);
    void RegisterSignalsAndSlots();
    Button** ButtonSlots(std::size_t index);

    std::map<std::string, std::unique_ptr<VoidSignal>> mVoidSignals;
    std::map<std::string, std::unique_ptr<IntSignal>> mIntSignals;
    std::map<std::string, std::unique_ptr<StringSignal>> mStringSignals;
    std::string mPresetButtonText;
    std::string mImageRoot;
    std::string mInfoImageFolder;
    std::unordered_map<std::string, std::int32_t, Fnv1aHash> mVariantCounts;
    std::string mVersionMessage;
    bool mRegisteredWithBrowser = false;
};
} // namespace Kestavo::JuceKestavoLib
