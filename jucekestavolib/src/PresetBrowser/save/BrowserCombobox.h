#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI
class ButtonBase;
class IPresetManager;
class PresetBrowserController;
class TextBox;

/**
 * The combo box of the save popup ("browsercombobox"): a text box (the child whose name contains
 * "text") with a drop-down button (the child whose name contains "button"). In bank mode
 * ("Packs") the menu offers the bank names and the user may type a new one; in type mode
 * ("Types") it offers each type of the taxonomy as a submenu of the subtypes presets use, each
 * ending with " + New" to type a new subtype under that type.
 *
 * Signal "TextIsEditable" (int: 1 or 0 whenever text editing is switched on or off); slots
 * "SetEllipsis" and "SetNoEllipsis". Its listeners hear the text box's editing finished and
 * Return as the combo box's own.
 * @thread message
 */
class BrowserCombobox : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    enum ItemType : int32_t
    {
        kTypes = 0,
        kPacks = 1,
        kNoItemType = 2,
    };

    using IntSignal = boost::signals2::signal<void(int32_t)>;

    static constexpr const char* kNewEntry = " + New";

    /** Throws std::runtime_error "The preset Browser Controller hasn't been created yet"
        without a browser controller. */
    BrowserCombobox(const std::string& name, IPresetManager* manager, bool fixedButtonWidth);
    ~BrowserCombobox() override;

    /** The "browsercombobox" element: "fixed-button-w" (default false), then the required
        "item-type" ("Types", "Packs", anything else none), on the element or its style. */
    static std::unique_ptr<BrowserCombobox> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared,
                                                   IPresetManager* manager);

    // JUCE.
    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // SmartComponent.
    /** Finds the text box and the button. Throws CException for a "text" child that is no
        TextBox or a "button" child that is no button. */
    void UpdateAfterChildrenLoading() override;
    /** The text box's text. */
    void SetText(std::string_view text) override;

    // Listener of the text box and the button.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentTextEditEnded(DeclarativeUI::SmartComponent* component,
                                       bool accepted) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentUpDownKey(DeclarativeUI::SmartComponent* component, bool up) override;

    /** Switches typing into the text box on or off; "TextIsEditable" tells. */
    void SetTextEditing(bool on);
    /** The items of the menu from the catalogue (banks) or the taxonomy (types). */
    void RefreshItems();
    /** The menu of the current items (and, in type mode, of their subtypes); fills the shown
        subtypes. */
    juce::PopupMenu BuildMenu();
    /** Refreshes, builds and shows the menu, then applies the choice. */
    void ShowMenu();
    /** What choosing the menu entry of that id does (0: dismissed, nothing). */
    void ApplyMenuChoice(int32_t id);

    void SetEllipsis();
    void SetNoEllipsis();

    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    /** The text box's text; empty without a text box. */
    std::string GetComboText() const;

    TextBox* GetTextBox() const { return mTextBox; }

    ButtonBase* GetButton() const { return mButton; }

    int32_t GetItemType() const { return mItemType; }

    void SetItemType(int32_t type) { mItemType = type; }

    bool IsFixedButtonWidth() const { return mFixedButtonWidth; }

    bool GetEllipsisState() const { return mEllipsis; }

    int32_t GetChosenIndex() const { return mChosenIndex; }

    const std::vector<std::string>& GetItems() const { return mItems; }

    const std::vector<std::string>& GetShownSubtypes() const { return mShownSubtypes; }

    // Read and written by the save popup.
    std::string mRememberedType;
    std::string mPreviousType;
    bool mNewEntry = false;

private:
    void Narrow(bool narrow);

    TextBox* mTextBox = nullptr;
    ButtonBase* mButton = nullptr;
    bool mEllipsis = false;
    int32_t mChosenIndex = -1;
    PresetBrowserController* mBrowserController;
    IPresetManager* mPresetManager;
    std::vector<std::string> mItems;
    std::vector<std::string> mShownSubtypes;
    /** The type of each subtype entry of the last type menu, parallel to mShownSubtypes. */
    std::vector<std::string> mShownSubtypeTypes;
    int32_t mItemType = kNoItemType;
    bool mFixedButtonWidth;
    IntSignal mTextIsEditable;
    DeclarativeUI::MenuChooser mMenuChooser;
};
} // namespace Kestavo::JuceKestavoLib
