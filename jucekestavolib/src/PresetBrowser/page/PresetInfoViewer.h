#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/page/PresetInfoRecord.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class BrowserCombobox;
class MessagePopup;
class PresetBrowserController;
class SmartFilledComponent;
class TextBox;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The info panel of the preset browser ("preset-viewer"): shows the name, comment, designer,
 * artist, type, bank and characteristics of the current preset, or of the rows selected in the
 * result list, lets them be edited in place and writes them back to the preset files and the
 * catalogue through the browser controller; it also deletes the selected presets after asking.
 * Fields that differ between several shown presets show "Multiple Selection" and are left as
 * each preset has them unless a value is typed.
 *
 * Children, found by name below it: "preset_viewer_characteristics" (the shown presets'
 * characteristics), "Preset Comments Editor", "Preset Name Editor", "Preset Sound Designer
 * Editor", "Preset Type Selector", "Preset Pack Selector" (required), "Preset Artist Editor"
 * (only editable in sound-design mode) and "Preset Playlist Title" (optional); and the shared
 * lists "Characteristics Set Styles", "... Genres", "... Characteristics" to pick them from.
 *
 * Slots: "AddOrRemoveCharacteristicsView", "AddOrRemoveCharacteristicsSet" (text, int),
 * "UpdateInfo", "component-event" (text, int: ignored), "SaveChanges", "SavePreset" (int),
 * "delete-preset", "SaveAndLoadNextPreset", "ToggleEdit" (int). Signals "Save", "SaveAs",
 * "DisableEdit". In sound-design mode the keys q (edit), z (save and stop editing) and d (next
 * result) act while it shows. @thread message
 */
class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetManager::IListener
{
public:
    using VoidSignal = boost::signals2::signal<void()>;
    /** Set name -> (item name, selected) changes recorded in that set. */
    using PendingChanges = std::map<std::string, std::vector<std::pair<std::string, bool>>>;

    static constexpr const char* kCharacteristicsView = "preset_viewer_characteristics";
    static constexpr const char* kCommentsEditor = "Preset Comments Editor";
    static constexpr const char* kNameEditor = "Preset Name Editor";
    static constexpr const char* kDesignerEditor = "Preset Sound Designer Editor";
    static constexpr const char* kArtistEditor = "Preset Artist Editor";
    static constexpr const char* kTypeSelector = "Preset Type Selector";
    static constexpr const char* kPackSelector = "Preset Pack Selector";
    static constexpr const char* kPlaylistTitle = "Preset Playlist Title";
    static constexpr const char* kMultipleSelection = "Multiple Selection";
    /** Letters, digits and ._- (){}[]&' : what a name, bank, designer or artist may hold. */
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    /** What a comment and a type may hold besides the name characters. */
    static constexpr const char* kExtraCharacters = "+,;:!?=<>#/\\\"";
    /** The instrument whose preset names are shorter. */
    static constexpr std::int32_t kShortNameInstrument = 66;
    /** Characters a typed preset name (of the short-name instrument) and bank may hold. */
    static constexpr std::int32_t kNameLength = 32;
    static constexpr std::int32_t kShortNameLength = 13;
    static constexpr std::int32_t kBankLength = 24;

    /** Throws std::runtime_error "The preset Browser Controller hasn't been created yet"
        without a browser controller. */
    PresetInfoViewer(const std::string& name, IPresetManager& presetManager);
    ~PresetInfoViewer() override;

    /** The "preset-viewer" element; needs the preset manager. */
    static std::unique_ptr<PresetInfoViewer> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared,
                                                    IPresetManager* presetManager);

    /** Shows the current preset, or the selected rows when there are two or more; an edit still
        typed in an editor is saved first, for the presets it was typed for. */
    void UpdateInfo();
    /** Saves the edit an editor still holds uncommitted (SaveChanges); false when there is
        none or it was refused. */
    bool SavePendingEdit();
    /** The record into the editors; true. */
    bool ShowInfo(const PresetInfoRecord& record);
    bool CanEdit();
    void UpdateEditState();
    void SetEditMode(bool editable);
    /** Applies the editors to the shown presets; whether something was applied. */
    bool SaveChanges();
    /** The "SavePreset" slot. */
    void SavePreset(std::int32_t value);
    void AskDeletePresets();
    void ShowSaveError(const std::string& title, const std::string& message);
    void AddOrRemoveCharacteristicsView(const std::string& name, std::int32_t state);
    void AddOrRemoveCharacteristicsSet(const std::string& name, std::int32_t state);

    bool IsEditing() const { return mEditing; }

    bool IsAddEntryShown() const { return mAddEntry; }

    PresetInfoModel& GetModel() { return mModel; }

    /** The edited record the last SaveChanges handed over (its mixed bits included). */
    const PresetInfoRecord& GetLastEdit() const { return mLastEdit; }

    const CharacteristicLists& GetCharacteristicCatalogue() const { return mCatalogue; }

    const std::vector<std::pair<std::string, SmartFilledComponent*>>& GetCharacteristicSets() const
    {
        return mSets;
    }

    TextBox* GetNameEditor() const { return mNameEditor; }

    TextBox* GetCommentsEditor() const { return mCommentsEditor; }

    TextBox* GetDesignerEditor() const { return mDesignerEditor; }

    TextBox* GetArtistEditor() const { return mArtistEditor; }

    BrowserCombobox* GetTypeSelector() const { return mTypeSelector; }

    BrowserCombobox* GetPackSelector() const { return mPackSelector; }

    SmartFilledComponent* GetCharacteristicsView() const { return mCharacteristicsView; }

    // SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void InitAsynchronouslyAtTheEnd() override;

    // ISmartComponentListener: the editors.
    void onSmartComponentTextEditEnded(DeclarativeUI::SmartComponent* component,
                                       bool accepted) override;

    // IPresetManager::IListener.
    void OnCurrentPresetChanged() override;

private:
    PresetBrowserController& Browser() const;
    std::int32_t SelectedRowCount() const;
    const PresetDataId* CurrentIdentity() const;
    bool IsCurrentHidden() const;
    bool IsShortNameInstrument() const;
    void FillCharacteristicsView(const CharacteristicLists& lists);
    void FillCharacteristicSets(const CharacteristicLists& lists);
    /** The characteristics of every shown preset (several) or the record's map (one). */
    CharacteristicLists ShownCharacteristics();
    void LoadCharacteristicCatalogue();
    void FocusResultListIfInside();
    void RestrictNameEditor(bool editing);
    void SetEditorsPlaceholder(const std::string& nameText, const std::string& otherText);
    void CommitAll();
    bool HandleKey(juce::juce_wchar character);

    IPresetManager& mPresetManager;
    PresetBrowserController* mBrowser;
    PresetInfoModel mModel;
    PresetInfoRecord mLastEdit;
    SmartFilledComponent* mCharacteristicsView = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mSets;
    MessagePopup* mMessagePopup = nullptr;
    bool mEditing = false;
    bool mAddEntry = true;
    bool mArtistCleared = false;
    bool mSaving = false;
    TextBox* mNameEditor = nullptr;
    TextBox* mDesignerEditor = nullptr;
    TextBox* mArtistEditor = nullptr;
    TextBox* mCommentsEditor = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    CharacteristicLists mCatalogue;
    VoidSignal mSave;
    VoidSignal mSaveAs;
    VoidSignal mDisableEdit;
};
} // namespace Kestavo::JuceKestavoLib
