#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetDataId.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/presetui/PresetPopupMenu.h"
#include "PresetBrowser/presetui/SavePopupListener.h"
#include "dialogs/PopupsHelper.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI
class ATopLevelComponent;
class Button;
class IPresetSavePopup;
class PresetBrowser;
class PresetBrowserController;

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
    virtual void ImportBackupFile() {}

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
    void Emit(const std::string& name);
    void EmitInt(const std::string& name, std::int32_t value);
    void EmitText(const std::string& name, const std::string& value);

private:
    void OnCurrentPresetLoaded();
    /** The preset menu's tick and, on the main toolbar, the browser's current result (where
        the steps go from) follow the manager's current preset of that identity. */
    void FollowCurrentPreset(const PresetDataId& identity);
    void Step(bool next);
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
