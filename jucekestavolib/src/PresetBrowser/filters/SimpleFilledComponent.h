#pragma once

#include "CLog.h"
#include "DeclarativeUI/components/ISimpleFilledAccessibility.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SmartComponentAH.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/filters/EditableButton.h"
#include "PresetBrowser/filters/FilledComponentSettings.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ITextInputPopup;
class MessagePopup;
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A list of short text items shown as toggle buttons in a grid of fixed columns or in flowing
 * rows ("simplefilledcomponent"), the base of the browser's filter widgets. Items are
 * EditableButtons named name + " filters button " + index, made on demand and only hidden when
 * the list shrinks; their texts are the item names. An item is selected while its toggle is on.
 * The add entry " + " and the last element ("last-element-name", appended to every fill when
 * "last-element" is on) are never reported as selected.
 *
 * Signals (made when GUI XML asks for them): "UpdateListenersColor" (text), "IsEmpty" (int),
 * "Reorganized", "ElementClicked", "ElementClickedString" (text),
 * "LastAdditionalElementClicked", "AddOrRemoveNames" (text, int), "SelectedNames" (text),
 * "ComponentChanged" (text), "DisablePrevious", "DisableNext", "HideSeeAll" (int). Slots:
 * "FillWithNames", "SelectedNames", "SetTextColorActive" (text), "ClearSelection",
 * "ClearSelectionAndRefilter", "ScrollPrevious", "ScrollNext", "ShowAll", "FocusFirstButton",
 * "GrabKeyboardFocus" (int). A slot's failure is logged on "gui", never thrown.
 *
 * No layout runs before the whole GUI is loaded; after that every resize rescales and lays out.
 * @thread message
 */
class SimpleFilledComponent : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::ISimpleFilledAccessibility,
                              public IFilledComponentView
{
public:
    using TextIntSignal = boost::signals2::signal<void(const std::string&, int32_t)>;

    /** The accessibility handler while the arrow keys move inside the list: a button. */
    class SimpleFilledComponentDefaultAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit SimpleFilledComponentDefaultAH(SimpleFilledComponent& owner);
    };

    /** The handler while Tab walks the items themselves: the list is ignored. */
    class SimpleFilledComponentIgnoredAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit SimpleFilledComponentIgnoredAH(SimpleFilledComponent& owner);
    };

    static constexpr const char* kAddEntry = " + ";
    static constexpr const char* kArrowKeysSuffix = ", use arrow keys to navigate through.";
    static constexpr const char* kTabSuffix = ", use tab to navigate through.";
    static constexpr int32_t kCharacterSetLength = 16;
    /** Alpha of the text of an item neither matching nor selected, in the obscure mode. */
    static constexpr uint8_t kObscuredAlpha = 102;
    /** Sizes a layout may give: a larger (or negative) figure of the GUI XML is held here. */
    static constexpr int32_t kMaxLength = 1 << 20;

    /** "title-bounds" and "element-bounds" are kept when they give exactly four pieces; a
        piece that is no integer throws std::stoi's exception. */
    SimpleFilledComponent(const std::string& name, const FilledComponentSettings& settings);
    ~SimpleFilledComponent() override;

    /** The "simplefilledcomponent" element: ReadAttributes, then the constructor. */
    static std::unique_ptr<SimpleFilledComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Appends every non-null child of the list's smart child entries, in their order. */
    static void GetItemComponents(DeclarativeUI::SmartComponent& list,
                                  std::vector<juce::Component*>& components);

    // The family's operations, in the order of their slots.
    std::vector<std::string> GetSelectedNames() override;
    std::vector<std::string> GetNames() override;
    virtual bool IsMatching(const std::string& name);
    bool IsSelected(const std::string& name) override;
    bool IsItemDisabled(const std::string& name) override;
    virtual void CommitNewName(const std::string& name);
    virtual void FocusFirstItem(bool forward);
    virtual void GrabFocus();
    /** Names (and the last element) into the items; `recordChanges` starts or ends recording,
        `clearChanges` empties the record. */
    void FillItems(const std::vector<std::string>& names, bool recordChanges,
                   bool clearChanges) override;
    virtual void SetItemCount(int32_t count);
    /** Throws std::out_of_range "SmartFilledComponent: index out of range" beyond the items. */
    void RefreshItem(int32_t index) override;
    /** `value` is not used; an index beyond the items does nothing, a negative one clears. */
    void HighlightItem(int32_t index, int32_t value) override;
    void ScrollToItem(int32_t index) override;
    virtual void UpdateLayout();

    virtual std::string GetAddEntryName() const { return kAddEntry; }

    virtual void OnItemToggled(bool selected, const std::string& name, bool commandDown,
                               bool notify);
    virtual void AddNames(const std::vector<std::string>& names, bool commandDown, bool notify);
    virtual void ClearSelection(bool refilter);
    virtual juce::Colour GetItemBackgroundColour(int32_t index, bool selected);
    /** "image-path" + ("hover/") + name + "." + "image-type" when the image manager finds it,
        else (useDefault) the "default." image, else ""; cached per name and hover state. */
    std::string GetItemImagePath(const std::string& name, bool hover, bool useDefault) override;
    virtual void PlaceItemExtras(int32_t index);
    virtual void DecorateItem(EditableButton& item, const std::string& name, bool selected,
                              bool matching);

    // Other operations.
    /** Throws std::out_of_range "SmartFilledComponent: index out of range" beyond the items. */
    void SetItemText(int32_t index, const std::string& text);
    void UpdateItemStates(const std::vector<std::string>& names, bool notify);
    std::set<std::string> GetVisibleNames();
    void SetItemsCharacterSet(const std::string& allowed);
    void SetDisplayFlagAndRefresh(bool onlySelected) override;
    void UpdateListenersColour() override;
    void SetTextColourActive(const std::string& text);
    /** The list's text size in pixels, given to the items it made before too (an item takes
        the list's size when it is made). */
    void SetItemsFontSize(float size);
    /** Pages a paged grid by one page less one element. */
    void Scroll(bool forward);
    void ClearHighlight();

    // IFilledComponentView.
    std::string GetImageFolder() const override { return mSettings.mImageFolder; }

    DeclarativeUI::SmartComponent* GetSmartComponent() override { return this; }

    // ISimpleFilledAccessibility.
    void SetArrowKeysNavigation(bool navigation) override;
    void SetAccessibilityTitleEnd(const std::string& titleEnd) override;

    // SmartComponent.
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // ISmartComponentListener: its items.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentFocusLost(DeclarativeUI::SmartComponent* component) override;

    // State, for derived widgets and tests.
    const FilledComponentSettings& GetSettings() const { return mSettings; }

    int32_t GetItemCount() const { return static_cast<int32_t>(mItems.size()); }

    /** Null beyond the created items. */
    EditableButton* GetItem(int32_t index) const;

    int32_t GetShownCount() const { return mShownCount; }

    int32_t GetRowCount() const { return mRowCount; }

    const std::vector<int32_t>& GetRowCounts() const { return mRowCounts; }

    int32_t GetFirstVisible() const { return mFirstVisible; }

    bool GetShowAll() const { return mShowAll; }

    float GetScale() const { return mScale; }

    bool IsInitialised() const { return mInitialised; }

    /** For lists made in code after the GUI was loaded: layouts run from now on. */
    void MarkInitialised() { mInitialised = true; }

    int32_t GetFocusedIndex() const { return mFocusedIndex; }

    std::optional<int32_t> GetHighlightedIndex() const
    {
        return mHasHighlight ? std::optional<int32_t>(mHighlightedIndex) : std::nullopt;
    }

    bool GetArrowKeysNavigation() const { return mArrowKeysNavigation; }

    const std::string& GetAccessibilityTitleEnd() const { return mTitleEnd; }

    /** Empty when not given as four integers. */
    std::optional<juce::Rectangle<int>> GetTitleBounds() const { return mTitleBounds; }

    std::optional<juce::Rectangle<int>> GetElementBounds() const { return mElementBounds; }

    const std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>>& GetSeparators() const
    {
        return mSeparators;
    }

    const std::vector<std::pair<std::string, bool>>& GetChanges() const { return mChanges; }

    bool IsRecordingChanges() const { return mRecordChanges; }

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

    ITextInputPopup* GetTextInputPopup() const { return mTextInputPopup; }

    ZoomableComponent* GetZoomable() const { return mZoomable; }

    const std::vector<std::unique_ptr<IDrawable>>& GetDecorations() const { return mDecorations; }

    void SetCommandDetection(bool detection) { mCommandDetection = detection; }

    void SetConsumeTab(bool consume) { mConsumeTab = consume; }

    /** The fixed width of the last item of a dynamic-width grid; 0: none. */
    void SetLastItemWidth(int32_t width) { mLastItemWidth = width; }

    /** Whether every fill appends the last element ("last-element"). */
    void SetLastElementShown(bool shown) { mSettings.mLastElement = shown; }

protected:
    /** Fires an own signal, catching what its slots throw; false when the widget was deleted. */
    template <class Signal, class... Args>
    bool Emit(const char* name, const std::unique_ptr<Signal>& signal, const Args&... args);

    /** Runs a slot's body, logging what it throws on "gui". */
    template <class Body> void GuardSlot(const char* slot, Body&& body) noexcept;

    void StyleNewItem(EditableButton& item);
    void ApplyItemColours(Button& item);
    juce::Colour OwnTextColour() const;
    bool LookHasBorder() const;
    /** The border thickness items take from the widget's look (at least 0.1, 0 without). */
    float LookBorderThickness() const;
    /** The item's width for its text in the flowing layout or a dynamic-width grid. */
    int32_t NaturalWidth(EditableButton& item, bool withSecondary);
    int32_t LayoutGrid(int32_t columns);
    int32_t LayoutFlowing();
    void PlaceSeparators();
    void MoveFocus(bool forward);
    void FocusItem(int32_t index);
    void UpdateItemTitle(EditableButton& item, const std::string& name, bool selected,
                         bool matching);
    /** The nearest smart ancestor records the widget's bounds as its stored position. */
    void StoreOwnBounds();
    bool IsEditableName(const std::string& name) const;
    int32_t IndexOfItem(const juce::Component* component) const;
    bool IsLastElement(int32_t index) const;

    FilledComponentSettings mSettings;
    std::optional<juce::Rectangle<int>> mTitleBounds;
    std::optional<juce::Rectangle<int>> mElementBounds;
    std::vector<std::unique_ptr<EditableButton>> mItems;
    int32_t mShownCount = 0;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mSeparators;
    std::vector<int32_t> mRowCounts;
    int32_t mRowCount = 0;
    int32_t mFirstVisible = -1;
    bool mShowAll = true;
    float mScale = 1.0f;
    bool mInitialised = false;
    int32_t mFocusedIndex = 0;
    int32_t mHighlightedIndex = 0;
    bool mHasHighlight = false;
    bool mArrowKeysNavigation = true;
    int32_t mNextAccessibilityPosition = 1;
    std::string mTitleEnd{kArrowKeysSuffix};
    int32_t mEditMaxLength = 0;
    std::string mEditAllowed;
    bool mOnlySelectedShown = false;
    bool mRecordChanges = false;
    std::vector<std::pair<std::string, bool>> mChanges;
    bool mCommandDetection = true;
    bool mConsumeTab = true;
    int32_t mLastItemWidth = 0;
    std::unordered_map<std::string, std::string> mImagePaths;
    std::vector<std::unique_ptr<IDrawable>> mDecorations;
    MessagePopup* mMessagePopup = nullptr;
    ITextInputPopup* mTextInputPopup = nullptr;
    ZoomableComponent* mZoomable = nullptr;
    bool mLayoutInProgress = false;
    bool mRefreshInProgress = false;

    std::unique_ptr<StringSignal> mUpdateListenersColor;
    std::unique_ptr<IntSignal> mIsEmpty;
    std::unique_ptr<VoidSignal> mReorganized;
    std::unique_ptr<VoidSignal> mElementClicked;
    std::unique_ptr<StringSignal> mElementClickedString;
    std::unique_ptr<VoidSignal> mLastAdditionalElementClicked;
    std::unique_ptr<TextIntSignal> mAddOrRemoveNames;
    std::unique_ptr<StringSignal> mSelectedNames;
    std::unique_ptr<IntSignal> mDisablePrevious;
    std::unique_ptr<IntSignal> mDisableNext;
    std::unique_ptr<IntSignal> mHideSeeAll;
};

template <class Signal, class... Args>
bool SimpleFilledComponent::Emit(const char* name, const std::unique_ptr<Signal>& signal,
                                 const Args&... args)
{
    if (signal == nullptr)
    {
        return true;
    }
    const juce::Component::BailOutChecker checker(this);
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, signal, args...);
    return !checker.shouldBailOut();
}

template <class Body> void SimpleFilledComponent::GuardSlot(const char* slot, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[SimpleFilledComponent] ", getName().toStdString(),
                  ": slot ", slot, " failed: ", error.what());
    }
    catch (...)
    {
        CLog::Log("gui", LogLevel::Error, "[SimpleFilledComponent] ", getName().toStdString(),
                  ": slot ", slot, " failed");
    }
}
} // namespace Kestavo::JuceKestavoLib
