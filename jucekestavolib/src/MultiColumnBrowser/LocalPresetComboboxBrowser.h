#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "MultiColumnBrowser/LocalPresetManager.h"
#include "widgets/basic/ComboboxView.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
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
class LocalPresetPopupItem;

/**
 * "localpresetcombobrowser": a combo box over the local presets of one target of the
 * LocalPresetManager that names it as a handler. It shows the target's current preset name; a
 * press opens a menu of the factory presets, then the user's (one section per subfolder), and,
 * when asked, "Save", "Save As" and one custom item. A row's remove glyph (its right 15 %) asks
 * for the removal of a user preset in the shared "MessagePopup"; "Save As" asks for a name in
 * the shared "TextInputPopup".
 *
 * Preset indices run over the manager's factory names, then its user names; -1 is none. Slots
 * (no argument): "UnselectPreset", "CloseSavePopup", "ReloadCurrentPreset", "SaveGlobal",
 * "LoadGlobal", "SetNextItem", "SetPreviousItem". Signals, made when asked for:
 * "CustomItemClicked" () and "GlobalPresetClicked" (int, 1 when the preset loaded from the menu
 * is "Global").
 * @thread message
 */
class LocalPresetComboboxBrowser : public ComboboxView, public LocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kRequester = "localpresetcombobrowser";
    static constexpr const char* kGlobalName = "Global";
    /** U+EA1C of the symbol font, the "Save As" popup's icon. */
    static constexpr const char* kSaveAsGlyph = "\xEE\xA8\x9C";
    static constexpr size_t kSaveAsMaxLength = 256;
    static constexpr const char* kSaveAsCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    /** The menu of one press, alive while it is shown: its rows point back at it. */
    struct Popup
    {
        Popup() = default;
        Popup(const Popup&) = delete;
        Popup& operator=(const Popup&) = delete;

        juce::PopupMenu mMenu;
        juce::Colour mTextColour;
        juce::Colour mHighlightedTextColour;
        juce::Colour mHighlightedBackgroundColour;
        juce::Font mFont;
        /** Pixels, the nearest integer to 1.4 x the font's height in points. */
        int mItemHeight = 0;
        std::vector<std::unique_ptr<LocalPresetPopupItem>> mRows;
        /** Set by a row pressed on its remove glyph. */
        bool mRemoveRequested = false;
        /** Ids of the command items; 0 when absent. */
        int mSaveId = 0;
        int mSaveAsId = 0;
        int mCustomId = 0;
    };

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    static std::unique_ptr<LocalPresetComboboxBrowser>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The combo box's own attributes, then "browser-text-color" ... "use-global". */
    void ReadBrowserAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    /** Throws "Local Preset Combo Browser : no manager linked." without a manager; looks the
        two shared popups up. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void OnPresetNameChanged(int32_t target, const std::string& presetName) override;

    void PaintOverDropDown(juce::Graphics&) override {}

    /** Saves the target's values as the user preset `name`; a failure shows the manager's
        error. On success the saved preset becomes current. */
    bool SavePreset(const std::string& name, bool refuseOverwrite);
    /** The target's current preset name, else (unless the target changed) the current index's;
        shown with "show-preset-name", the none text when empty. */
    void UpdateDisplayedName(bool targetChanged);
    /** The manager's error text in the message popup, type Error, one "Ok". */
    void ShowError();

    /** Colours, font and row height of the menu, from the nearest look and feel. */
    void PreparePopup(Popup& popup);
    void BuildMenu(Popup& popup);
    /** Acts on the chosen id; false after a failed load. */
    bool ActOnResult(Popup& popup, int result);

    void UnselectPreset();
    void CloseSavePopup();
    void ReloadCurrentPreset();
    void SaveGlobal();
    void LoadGlobal();
    void SetNextItem();
    void SetPreviousItem();

    /** The linked manager when it is a LocalPresetManager; null otherwise, and then the menu
        and the slots do nothing. */
    LocalPresetManager* GetLocalPresetManager() const;

    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    const std::string& GetStoredName() const { return mStoredName; }

    int32_t GetCurrentPresetIndex() const { return mCurrentPresetIndex; }

    void SetCurrentPresetIndex(int32_t index) { mCurrentPresetIndex = index; }

    int32_t GetTargetIndex() const { return mTargetIndex; }

    int32_t GetPendingRemovalIndex() const { return mPendingRemovalIndex; }

    const std::string& GetHeader() const { return mHeader; }

    const std::string& GetNoneText() const { return mNoneText; }

    const std::string& GetCustomItemText() const { return mCustomItemText; }

    bool GetShowPresetName() const { return mShowPresetName; }

    bool GetShowSave() const { return mShowSave; }

    bool GetUseGlobal() const { return mUseGlobal; }

    bool HasHighlightedTextColour() const { return mHasHighlightedTextColour; }

    bool HasHighlightedBackgroundColour() const { return mHasHighlightedBackgroundColour; }

    juce::Colour GetHighlightedTextColour() const { return mHighlightedTextColour; }

    juce::Colour GetHighlightedBackgroundColour() const { return mHighlightedBackgroundColour; }

    /** The text the combo box shows now. */
    std::string GetShownText() const { return GetText(); }

protected:
    bool CreateSignalOnDemand(const std::string& name) override;

    /** The target the combo box loads and saves. */
    int32_t mTargetIndex = 0;

private:
    void AddPresetRow(Popup& popup, const std::string& name, int id, bool user,
                      std::string& lastFolder);
    bool RemovePendingPreset();
    ITextInputPopup* GetTextInputPopup() const;
    void ShowName(const std::string& name);
    /** The index of `name` among the user presets, or -1. */
    static int32_t FindName(const std::vector<std::string>& names, const std::string& name);

    std::string mStoredName;
    int32_t mCurrentPresetIndex = -1;
    juce::Colour mHighlightedTextColour;
    bool mHasHighlightedTextColour = false;
    juce::Colour mHighlightedBackgroundColour;
    bool mHasHighlightedBackgroundColour = false;
    std::string mHeader;
    bool mShowPresetName = false;
    bool mShowSave = false;
    std::string mNoneText = "None";
    std::string mCustomItemText;
    bool mUseGlobal = false;
    // The shared popups belong to the tree and may go first.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTextInputPopup;
    juce::Component::SafePointer<MessagePopup> mMessagePopup;
    int32_t mPendingRemovalIndex = -1;
    std::unique_ptr<boost::signals2::signal<void()>> mCustomItemClicked;
    std::unique_ptr<boost::signals2::signal<void(int)>> mGlobalPresetClicked;
    DeclarativeUI::MenuChooser mMenuChooser;
};

/**
 * "localpresetcombobrowser_controlled": the combo box whose target is the value index of a
 * discrete parameter ("param") minus "target-id-offset", 0 below 1.
 * @thread message
 */
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser,
                                             public DeclarativeUI::IViewControlled
{
public:
    /** Throws "Local Preset Combo Browser Controlled: parameter must be discrete." */
    LocalPresetComboboxBrowserControlled(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         int32_t paramId);
    ~LocalPresetComboboxBrowserControlled() override;

    void UpdateViewFromModel(int32_t id) override;
    /** The target from the parameter's value as the GUI is built, then the base's set-up. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    int32_t GetTargetOffset() const { return mTargetOffset; }

    void SetTargetOffset(int32_t offset) { mTargetOffset = offset; }

private:
    int32_t TargetFromParameter();

    int32_t mParamId;
    int32_t mTargetOffset = 0;
};

/**
 * One row of the local preset menu: the preset's text in the menu font and, on a removable
 * row, the remove glyph U+E905 at its right end, a press on which (beyond 85 % of the width)
 * asks the menu for a removal. JUCE holds it through a custom-item wrapper, its parent.
 * @thread message
 */
class LocalPresetPopupItem : public DeclarativeUI::SmartComponent
{
public:
    /** U+E905 of the symbol font. */
    static constexpr const char* kRemoveGlyph = "\xEE\xA4\x85";
    static constexpr float kRemoveZone = 0.85f;

    LocalPresetPopupItem(LocalPresetComboboxBrowser::Popup& popup, int id, const std::string& text,
                         bool removable, bool current);
    ~LocalPresetPopupItem() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** Each of red, green and blue moved a sixth of the way to 255 (truncated). */
    static juce::Colour Lightened(juce::Colour colour);

    int GetId() const { return mId; }

    const std::string& GetRowText() const { return mRowText; }

    bool IsRemovable() const { return mRemovable; }

    bool IsCurrent() const { return mCurrent; }

    int GetIdealWidth() const { return mIdealWidth; }

    /** Highlighted by the menu (its wrapper) or hovered. */
    bool IsRowHighlighted();

private:
    LocalPresetComboboxBrowser::Popup* mPopup;
    int mId;
    std::string mRowText;
    juce::Font mItemFont;
    bool mRemovable;
    bool mCurrent;
    juce::Colour mHighlightedTextColour;
    int mIdealWidth = 0;
};
} // namespace Kestavo::JuceKestavoLib
