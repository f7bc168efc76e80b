#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponentAH.h"
#include "widgets/basic/ComboboxView.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A combo box bound to a discrete parameter (one with item texts): the view shows the text of the
 * parameter's current item, a press opens a popup menu of the items, and a choice writes
 * item / (count - 1) within one edit gesture. GUI XML chooses the items the list shows and their
 * order ("display-order", "exclude-elements"), moves items into sub-menus, greys some out and
 * renames the shown text of others. A second, two-valued parameter shows as a tickable entry.
 *
 * Items are the parameter's indices; display indices number the entries of the list: the main
 * list first, then the sub-menus' entries in their order. Display index -1 (as uint32: all bits)
 * stands for a value whose item the list does not show.
 * @thread message
 */
class Combobox : public ComboboxView, public DeclarativeUI::IViewControlled
{
public:
    /** The role combo box for the accessibility clients. */
    class ComboboxAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit ComboboxAH(Combobox& owner)
            : DeclarativeUI::SmartComponentAH(owner, juce::AccessibilityRole::comboBox)
        {
        }
    };

    struct SubMenu
    {
        std::string mTitle;
        /** Display indices, in order. */
        std::vector<uint32_t> mEntries;
        bool mEnabled = true;
    };

    /** What the popup's build step made: the menu, the icon rows it wraps without owning, the
        tick entry's id (0: none) and the row height handed to JUCE (0: the menu's own). */
    struct Popup
    {
        juce::PopupMenu mMenu;
        std::vector<std::unique_ptr<ComboboxIconItem>> mRows;
        int mAdditionalId = 0;
        int mItemHeight = 0;
    };

    /** Shows a built menu with its options and returns the chosen id (0: dismissed). */
    using PopupRunner = std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)>;

    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;

    static constexpr uint32_t kNotDisplayed = 0xFFFFFFFFu;

    /** Throws CheckDiscreteParameter's exception for a parameter without items. */
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             int32_t id);
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& ids);
    ~Combobox() override;

    /**
     * The "combobox" element: its parameters (an entry titled "main-param" with an optional
     * "additional-param" of exactly two values, else the first parameter), then
     * SetComboboxAttributes. Throws what the readers throw (CException, and the standard
     * conversions' std::invalid_argument and std::out_of_range).
     */
    static std::unique_ptr<Combobox> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    /** The parameter binding, MIDI learn, the view's and the combo box's attributes, the
        sub-menus and the parameter options. */
    void SetComboboxAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                               const DeclarativeUI::ParamAttributes& params, bool singleParameter);

    // JUCE and SmartComponent.
    void mouseDown(const juce::MouseEvent& event) override;
    /**
     * With "use-wheel" (off by default) a wheel step selects the item below (wheel down) or
     * above (wheel up) in the shown order, without wrapping; a trackpad's small deltas add up to
     * one step. Without it, or while disabled, the wheel goes to the parent as usual.
     */
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void PaintOverDropDown(juce::Graphics& g) override;

    /** The shown text from the parameter's current item; "SwitchIdx" with that item. */
    virtual void UpdateTextValue();
    /** Writes the item of the current display index within one edit gesture. */
    virtual void ApplyDisplayedItem();

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;
    bool RegisterSignalImpl(DeclarativeUI::SmartComponent* component,
                            const std::string& name) override;
    bool RegisterSlotImpl(DeclarativeUI::SmartComponent* component,
                          const std::string& name) override;

    /** Table "combobox". */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /**
     * The main list from a display-order text: pieces separated by "_", each an item index or a
     * range "A-B" (A <= B, written as the numbers print). Throws "display-order " + text +
     * " attribute on component " + name + " not well formed" (+ " (idxVstX_idxVstY_...)" when
     * there are more entries than items) and the standard conversion errors.
     */
    void SetDisplayOrder(const std::string& text);
    /** The main list from item indices; an index beyond the items throws "... out of order". */
    void SetDisplayOrder(const std::vector<int32_t>& items);
    /** A sub-menu of items the main list left out; its entries take the next display indices. */
    void AddSubMenu(const std::string& title, const std::string& displayOrder);
    /** Replaces the shown text of item texts; pairs naming no item are logged and skipped. */
    void AddMainViewReplacementText(const std::map<std::string, std::string>& pairs);
    /** The "AddRenamedElements" slot: "item,replacement;item,replacement". */
    void AddRenamedElements(const std::string& text);

    /** The item of the shown value; -1 when the list does not show it. */
    int32_t GetParamIdxDisplayed();
    /** Writes item / (count - 1) to the main parameter, notified, without an edit gesture. */
    void SetParamValueFromIndex(int32_t item);

    /** Builds the popup, shows it (through the runner when one is set) and applies the choice.
        The combo box may be deleted while the menu is open: nothing runs after that. */
    int ShowPopupMenu();
    /** The popup's build step (refresh, header, entries, sub-menus, tick entry, row height). */
    Popup BuildPopupMenu();
    /** The options the popup is shown with. */
    juce::PopupMenu::Options GetPopupOptions(int itemHeight);
    /** Applies a chosen id (0: nothing). */
    void ApplyPopupResult(int result, const Popup& popup);

    /** Tests and tools answer the show step themselves; empty: the real modal menu. */
    void SetPopupRunner(PopupRunner runner) { mPopupRunner = std::move(runner); }

    uint32_t GetDisplayValue() const { return mDisplayValue; }

    void SetDisplayValue(uint32_t value) { mDisplayValue = value; }

    const std::vector<int32_t>& GetParamToDisplay() const { return mParamToDisplay; }

    const std::vector<int32_t>& GetDisplayToParam() const { return mDisplayToParam; }

    uint32_t GetDisplayCount() const { return mDisplayCount; }

    uint64_t GetMainCount() const { return mMainCount; }

    const std::vector<SubMenu>& GetSubMenus() const { return mSubMenus; }

    bool IsItemDisabled(size_t index) const { return index < mDisabled.size() && mDisabled[index]; }

    /** The items of the main parameter. */
    uint32_t GetItemCount() { return ItemCount(); }

    void SetItemDisabled(int32_t index, bool disabled);
    void SetAllItemsDisabled(bool disabled);
    void SetItemText(const std::string& text, int32_t item);

    bool HasAdditionalParameter() const { return mHasAdditionalParameter; }

    bool GetHeader() const { return mHeader; }

    bool GetUsesIcon() const { return mUsesIcon; }

    juce::Colour GetActiveBackgroundColour() const { return mActiveBackgroundColour; }

    int32_t GetItemHeight() const { return mItemHeight; }

    float GetItemHeightRatio() const { return mItemHeightRatio; }

    const std::string& GetHeaderName() const { return mHeaderName; }

    bool GetShowPopup() const { return mShowPopup; }

    /** Whether a press opens the item menu by itself; off where an owner opens it. */
    void SetShowPopup(bool show) { mShowPopup = show; }

    bool GetForceNotify() const { return mForceNotify; }

    bool GetUseWheel() const { return mUseWheel; }

    bool GetAlignPopupRight() const { return mAlignPopupRight; }

    bool GetUpdateSelectedText() const { return mUpdateSelectedText; }

    /** The item texts of the main parameter. */
    std::vector<std::string> GetTextArray();

    /** The text an entry shows in the popup: the item's own override, else its item text. */
    std::string GetItemText(int32_t item);

protected:
    DeclarativeUI::IParameterController& MainController() { return GetController(-1); }

    int32_t MainParamId() { return GetParamIdFromIdx(0); }

    uint32_t ItemCount();

    /** Fires a signal the combo box owns, catching what its slots throw. */
    template <class Signal, class... Args>
    void EmitOwn(const char* name, const std::unique_ptr<Signal>& signal, Args&&... args)
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, signal,
                                             std::forward<Args>(args)...);
    }

    std::unique_ptr<IntSignal> mClickOnItem;

private:
    void Construct();
    void ResetDisplayMapping();
    void ExcludeElements(const std::vector<std::string>& texts);
    void DisableElements(const std::vector<std::string>& texts);
    /** The entries of a display-order text, expanded and counted as they go. */
    std::vector<int32_t> ExpandDisplayOrder(const std::string& text, bool rejectNegative);
    void ReadSubMenus(const XmlNode* node, DeclarativeUI::SShared& shared);
    void SetNextItem();
    void SetPreviousItem();
    std::unique_ptr<ComboboxIconItem> MakeIconRow(const std::string& text, bool active);
    juce::Rectangle<int> GetScreenBottomRight() const;

    uint32_t mDisplayValue = 0;
    bool mHeader = true;
    bool mUsesIcon = false;
    juce::Colour mActiveBackgroundColour{kNoColour};
    int32_t mItemHeight = -1;
    bool mUpdateSelectedText = true;
    bool mForceNotify = false;
    bool mUseWheel = false;
    // The wheel's movement not yet taken as a step.
    float mWheelSum = 0.0f;
    bool mAlignPopupRight = false;
    std::vector<int32_t> mParamToDisplay;
    std::vector<int32_t> mDisplayToParam;
    uint32_t mDisplayCount = 0;
    uint64_t mMainCount = 0;
    bool mHasAdditionalParameter = false;
    std::vector<bool> mDisabled;
    std::unordered_map<uint32_t, std::string> mItemTexts;
    std::unordered_map<std::string, std::string> mReplacementTexts;
    std::string mHeaderName;
    bool mShowPopup = true;
    float mItemHeightRatio = 1.0f;
    std::vector<SubMenu> mSubMenus;
    std::unique_ptr<IntSignal> mSwitchIdx;
    std::unique_ptr<StringSignal> mClickOnItemString;
    PopupRunner mPopupRunner;
};
} // namespace Kestavo::JuceKestavoLib
