#pragma once

#include "Preset/PresetSaveAsHelper.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class BrowserCombobox;
class IButton;
class IPresetManager;
class SavePopupListener;
class SmartFilledComponent;
class TextBox;

/**
 * The popup in which the user names and classifies a preset before it is saved
 * ("preset-save-popup", shared as "PresetSavePopup"): name, author, optional artist, bank, type
 * and subtype, comment and characteristics. It never writes a file: it builds the identity from
 * its fields, refuses it (an information box of the shared message popup) or asks before
 * replacing a preset (a confirmation box), and hands the accepted identity to the listener that
 * opened it. Its children are found by the popup's name followed by a fixed suffix.
 * @thread message
 */
class PresetSavePopup : public ATopLevelComponent,
                        public PresetSaveAsHelper,
                        public PopupsHelper,
                        public juce::Timer,
                        public IPresetSavePopup
{
public:
    /** The characters names, banks, authors and characteristics may hold. */
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    /** Further characters of the type and comment fields. */
    static constexpr const char* kExtraCharacters = "+,;:!?=<>#/\\\"";
    /** What trimming removes at both ends. */
    static constexpr const char* kWhiteSpace = " \t\n\v\f\r";
    static constexpr int kFocusDelayMs = 500;

    static constexpr const char* kNameSuffix = " Save Preset Name Editor";
    static constexpr const char* kAuthorSuffix = " Save Author Name Editor";
    static constexpr const char* kArtistSuffix = " Save Artist Name Editor";
    static constexpr const char* kBankSuffix = " Save Pack Selector";
    static constexpr const char* kTypeSuffix = " Save Type Selector";
    static constexpr const char* kCommentSuffix = " Save Comment Name Editor";
    static constexpr const char* kViewerSuffix = " Save Viewer Characteristics ";
    static constexpr const char* kCancelSuffix = " Save Buttons Cancel";
    static constexpr const char* kOkSuffix = " Save Buttons Ok";
    static constexpr const char* kTitleSuffix = " Toolbar_Save Title";

    PresetSavePopup(const std::string& name, IPresetManager* manager);
    ~PresetSavePopup() override;

    /** The "preset-save-popup" element: scaled absolute bounds, the top-level attributes and
        "editable-characteristics" (default true), on the element or its style. */
    static std::unique_ptr<PresetSavePopup> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared,
                                                   IPresetManager* manager);

    /** Finds the children. Throws CException "Missing mandatory components in PresetSavePopup"
        when one is missing or of another type. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** Opens, and focuses the name editor with its text selected half a second later. */
    void OpenComponent() override;
    /** Closes and tells the listener. */
    void CloseComponent() override;

    // IPresetSavePopup.
    void SetPresetToSave(const PresetDataId& identity, SavePopupListener* listener,
                         std::int32_t number) override;

    void ShowSavePopup() override { OpenComponent(); }

    // PresetSaveAsHelper.
    PresetDataId BuildIdentityToSave() override;
    /** The manager's refusal in an information box. */
    bool RefuseInvalidSave(const PresetDataId& identity, std::int32_t number) override;
    /** A file of the name but for letter case, which the catalogue does not know. */
    bool RefuseExistingPreset(const PresetDataId& identity) override;
    /** In sound-design mode, a user preset saved over a factory one. */
    bool ConfirmFactoryOverwrite() override;
    bool ConfirmOverwrite(const PresetDataId& identity) override;

    /** The Ok action. */
    virtual void TrySave();
    /** Whether the catalogue holds a visible preset of the identity (factory flag matched);
        false without a browser controller. */
    virtual bool PresetExists(const PresetDataId& identity);
    /** The user banks, with the factory ones in sound-design mode. Throws std::runtime_error
        without a browser controller. */
    virtual std::vector<std::string> GetBankNames();
    /** Category to values. Throws std::runtime_error without a browser controller. */
    virtual std::map<std::string, std::vector<std::string>> GetCharacteristicValues();

    // Listener of the children.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentTextEditEnded(DeclarativeUI::SmartComponent* component,
                                       bool accepted) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;

    void timerCallback() override;

    /** The text without the white space at both ends. */
    static std::string Trim(const std::string& text);

    TextBox* GetNameEditor() const { return mNameEditor; }

    TextBox* GetAuthorEditor() const { return mAuthorEditor; }

    TextBox* GetArtistEditor() const { return mArtistEditor; }

    BrowserCombobox* GetBankSelector() const { return mBankSelector; }

    BrowserCombobox* GetTypeSelector() const { return mTypeSelector; }

    TextBox* GetCommentEditor() const { return mCommentEditor; }

    IButton* GetCancelButton() const { return mCancelButton; }

    IButton* GetOkButton() const { return mOkButton; }

    DeclarativeUI::SmartComponent* GetTitleComponent() const { return mTitle; }

    const std::vector<std::pair<std::string, SmartFilledComponent*>>& GetViewers() const
    {
        return mViewers;
    }

    bool GetEditableCharacteristics() const { return mEditableCharacteristics; }

    SavePopupListener* GetListener() const { return mListener; }

    const PresetDataId& GetStoredIdentity() const { return mSourceIdentity; }

private:
    /** The confirmation box: "Ok" saves the identity built again, "Cancel" reopens. */
    void AskToOverwrite(const std::string& message, const PresetDataId& identity);
    /** Closes, then hands the identity over: nothing of the popup is touched afterwards. */
    void Save(const PresetDataId& identity);

    SavePopupListener* mListener = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mAuthorEditor = nullptr;
    TextBox* mArtistEditor = nullptr;
    BrowserCombobox* mBankSelector = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    TextBox* mCommentEditor = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mViewers;
    IButton* mCancelButton = nullptr;
    IButton* mOkButton = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    bool mEditableCharacteristics = true;
};
} // namespace Kestavo::JuceKestavoLib
