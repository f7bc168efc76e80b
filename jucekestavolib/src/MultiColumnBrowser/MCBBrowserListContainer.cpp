/*
 * Shows the entries of a browser column as a scrolling list or grid of items cloned from a
 * template. ClearAndResize fixes the number of entries, sizes the content and fills mItems with
 * null slots; LayoutItems then creates items and separators only for a window around the rows in
 * view. Scrolling and selecting call LayoutItems again, and what it has created stays until
 * ClearItems. mItems holds plain pointers to components that sit in mContent, with a null meaning
 * "not created yet". Two indices, selected and pre-selected, decide the display state from 0 to 3
 * that each affected item is given.
 */
#include "MultiColumnBrowser/MCBBrowserListContainer.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "MultiColumnBrowser/IMCBBrowserItem.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/JuceText.h"
#include "widgets/containers/Flex.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Read by juce::Colour as ARGB: fully opaque, with green as the only colour part.
constexpr uint32_t kContentBackground = 0xFF008000u;

// Rounds down to whole pixels: 25 at a scale of 1.5 is 37.5 and gives 37.
int32_t FloorScaledTemplateLength(int value, float scale)
{
    return static_cast<int32_t>(std::floor(static_cast<double>(value) * scale));
}

// A CException from reading the attribute is thrown again with the column's name in front, so the
// message tells which element is wrong.
uint64_t ReadColumnCount(const std::string& name, const XmlNode* node,
                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    int32_t count = 1;
    try
    {
        count =
            GetIntAttributeInRange("number-of-column", node, style, 1,
                                   static_cast<int32_t>(MCBBrowserListContainer::kMaxColumnCount));
    }
    catch (const CException& error)
    {
        KESTAVO_THROW("MCBBrowserListContainer " + name + " : " + error.what());
    }
    // AutoScrollTo divides by the count and GetPage multiplies by it, so 0 must not get past this
    // point.
    if (count < 1)
    {
        KESTAVO_THROW("MCBBrowserListContainer " + name +
                      " : number-of-column must be at least 1, not " + std::to_string(count));
    }
    return static_cast<uint64_t>(count);
}
} // namespace

MCBBrowserListContainer::MCBBrowserListContainer(const std::string& name, const XmlNode* node,
                                                 DeclarativeUI::SShared& shared)
    : ZoomableComponent(name, name + "_viewport", false, false, false, false)
    , mShared(&shared)
{
    MakeContent(false);
    ReadAttributes(node, shared);
    mColumnCount = ReadColumnCount(name, node, shared);
}

// The constructor used by Clone: there is no node to read, so the settings come from
// CopyAppearanceFrom afterwards.
MCBBrowserListContainer::MCBBrowserListContainer(const std::string& name,
                                                 DeclarativeUI::SShared& shared)
    : ZoomableComponent(name, name + "_viewport", false, false, false, false)
    , mShared(&shared)
{
    MakeContent(true);
}

MCBBrowserListContainer::~MCBBrowserListContainer()
{
    // The items point at this column: they go before the templates they were cloned from.
    ClearItems();
}

std::unique_ptr<MCBBrowserListContainer>
MCBBrowserListContainer::Create(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared)
{
    return std::make_unique<MCBBrowserListContainer>(name, node, shared);
}

void MCBBrowserListContainer::MakeContent(bool fetchAsChild)
{
    const std::string contentName = GetName() + "_viewport";
    auto content = std::make_unique<DeclarativeUI::Flex>(contentName, false);
    // Provisional bounds; ClearAndResize gives the content its real size.
    content->setBounds(0, 0, getWidth(), 100);
    content->setName(ToJuceString(contentName));
    content->SetParentDrawable(GetParentDrawable());
    DeclarativeUI::Flex* raw = content.release();
    AddSmartChild(raw);
    mContent = fetchAsChild ? GetRequiredChildAs<DeclarativeUI::Flex*>(contentName, false) : raw;
    mContent->setVisible(true);
    addAndMakeVisible(mContent);
}

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Clone(const std::string& name)
{
    auto column = std::make_unique<MCBBrowserListContainer>(name, *mShared);
    column->CopyAppearanceFrom(*this);
    column->setBounds(getBounds());
    return column;
}

// SelectItem and SetHoveredItem dereference the template whenever an item exists, so it must not
// be set to null before ClearItems has run.
void MCBBrowserListContainer::SetItemTemplate(std::unique_ptr<IMCBBrowserItem> item)
{
    // Created items copy the template's settings but never point at it.
    mItemTemplate = std::move(item);
}

void MCBBrowserListContainer::SetRowSeparatorTemplate(std::unique_ptr<MCBSeparator> separator)
{
    mRowSeparatorTemplate = std::move(separator);
}

void MCBBrowserListContainer::SetColumnSeparatorTemplate(std::unique_ptr<MCBSeparator> separator)
{
    mColumnSeparatorTemplate = std::move(separator);
}

void MCBBrowserListContainer::UpdateAfterChildrenLoading()
{
    ZoomableComponent::UpdateAfterChildrenLoading();
    SetCheckBounds(false);
    mAdaptToChildrenHeight = false;
    mAdaptToChildrenWidth = false;
    mContent->SetAdaptToChildrenLength(true);
    mContent->SetDirection(juce::FlexBox::Direction::column);
    mContent->SetBackgroundColour(juce::Colour(kContentBackground));
    mContent->SetCheckBounds(true);
    GetViewport().SetScrollBarsShown(true, false, true, false);
    ClearItems();
}

void MCBBrowserListContainer::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ZoomableComponent::InitAfterAllGUILoaded(shared);
    // A grid switches off keyboard handling for the whole browser, not just for this column, and
    // lets the content wrap its items into lines.
    if (mColumnCount > 1)
    {
        if (mBrowser != nullptr)
        {
            mBrowser->SetKeyboardEnabled(false);
        }
        mContent->SetWrap(juce::FlexBox::Wrap::wrap);
    }
}

// The pointers and both indices are dropped before the components are deleted, so nothing that
// runs during the deletion can reach an item through mItems. A refill therefore starts without a
// selection, and the caller has to select again.
void MCBBrowserListContainer::ClearItems()
{
    mItems.clear();
    mSelectedIndex = kNone;
    mPreSelectedIndex = kNone;
    if (mContent != nullptr)
    {
        // A JUCE component leaves its parent when it is destroyed, so deleteAllChildren does not
        // meet again what the call before it has deleted.
        mContent->DeleteAllSmartChildren();
        mContent->deleteAllChildren();
    }
}

void MCBBrowserListContainer::HideComponent()
{
    ClearItems();
    setVisible(false);
}

int32_t MCBBrowserListContainer::GetItemHeight() const
{
    return mItemTemplate == nullptr
               ? 0
               : FloorScaledTemplateLength(mItemTemplate->getHeight(), GetRenderScale());
}

int32_t MCBBrowserListContainer::GetItemWidth() const
{
    return mItemTemplate == nullptr
               ? 0
               : FloorScaledTemplateLength(mItemTemplate->getWidth(), GetRenderScale());
}

int32_t MCBBrowserListContainer::GetSeparatorHeight() const
{
    return mRowSeparatorTemplate == nullptr
               ? 0
               : FloorScaledTemplateLength(mRowSeparatorTemplate->getHeight(), GetRenderScale());
}

int32_t MCBBrowserListContainer::GetRowHeight() const
{
    return GetItemHeight() + GetSeparatorHeight();
}

// At least 1 even for a column lower than one row, so a page is not empty and LayoutItems has
// something to create. A height of 400 with rows of 38 gives 10.
int64_t MCBBrowserListContainer::GetRowsThatFit() const
{
    const int32_t rowHeight = GetRowHeight();
    if (rowHeight <= 0)
    {
        return 1;
    }
    return std::max<int64_t>(1, getHeight() / rowHeight);
}

// Counted in items, not rows: 3 columns with 10 rows in view make a page of 30.
int64_t MCBBrowserListContainer::GetPage() const
{
    return static_cast<int64_t>(mColumnCount) * GetRowsThatFit();
}

// Null both for an index outside the list and for a slot whose item has not been created;
// SelectItem tells the two apart with IsValid.
IMCBBrowserItem* MCBBrowserListContainer::GetItem(uint64_t index) const
{
    return IsValid(index) ? mItems[index] : nullptr;
}

void MCBBrowserListContainer::ClearAndResize(int64_t count)
{
    // A count of 0 empties the column but leaves its visibility alone; HideComponent is the call
    // that hides it.
    if (count != 0)
    {
        setVisible(true);
    }
    // Has to be worked out before ClearItems, which empties the list whose size it needs. An empty
    // list stays empty.
    if (count == kSizeMinusOne)
    {
        count = mItems.empty() ? 0 : static_cast<int64_t>(mItems.size()) - 1;
    }
    count = std::max<int64_t>(0, count);
    ClearItems();
    const float scale = GetRenderScale();
    int64_t height = static_cast<int64_t>(GetItemHeight()) * count;
    int64_t width = GetItemWidth();
    if (mRowSeparatorTemplate != nullptr)
    {
        // One separator fewer than items: 10 items of 37 with separators of 1 need 370 + 9 = 379.
        // For a count of 0 this adds a negative height, which clampToInt raises to 0.
        height += static_cast<int64_t>(
                      FloorScaledTemplateLength(mRowSeparatorTemplate->getHeight(), scale)) *
                  (count - 1);
    }
    if (mColumnCount > 1)
    {
        const int64_t gap =
            mColumnSeparatorTemplate == nullptr
                ? 0
                : FloorScaledTemplateLength(mColumnSeparatorTemplate->getWidth(), scale);
        const auto columns = static_cast<int64_t>(mColumnCount);
        width = (width + gap * (columns - 1)) * columns;
        height /= columns;
    }
    // The lengths are computed in 64 bits because long lists exceed an int: 100 million rows of 37
    // are 3.7 billion, which is cut to INT32_MAX.
    const auto clampToInt = [](int64_t value)
    { return static_cast<int>(std::clamp<int64_t>(value, 0, INT32_MAX)); };
    mContent->setBounds(0, 0, clampToInt(width), clampToInt(height));
    UpdateChildEntryBounds(mContent, 0, 0, clampToInt(width), clampToInt(height));
    // Every index below count is valid from here on, although its item may still be missing.
    mItems.assign(static_cast<size_t>(count), nullptr);
    LayoutItems(0);
    repaint();
}

// Creates what is missing from one page before firstRow onwards. In a single column with a page of
// 10, firstRow 25 covers the indices 15 to 44, and firstRow 0 covers 0 to 29. Existing items are
// skipped, so repeated calls while scrolling cost little, and none are removed again.
void MCBBrowserListContainer::LayoutItems(int64_t firstRow)
{
    if (mItemTemplate == nullptr)
    {
        return;
    }
    const int64_t page = GetPage();
    const auto start = static_cast<uint64_t>(std::max<int64_t>(0, firstRow - page));
    const uint64_t limit = start + 3 * mColumnCount * static_cast<uint64_t>(page);
    for (uint64_t i = start; i < mItems.size() && i < limit; ++i)
    {
        if (mItems[i] != nullptr)
        {
            continue;
        }
        // The separator is made together with the item that follows it, so each gap gets one
        // separator and there is none above the first item.
        if ((mRowSeparatorTemplate != nullptr || mColumnSeparatorTemplate != nullptr) && i > 0)
        {
            CreateSeparatorAfter(i - 1);
        }
        CreateItem(i);
    }
}

void MCBBrowserListContainer::CreateSeparatorAfter(uint64_t itemIndex)
{
    MCBSeparator* model = mRowSeparatorTemplate.get();
    // In a grid the last item of a line is followed by the row separator, the others by the column
    // separator. With 3 columns, items 0 and 1 get the column separator and item 2, as 2 % 3 is 2,
    // the row separator. In a single column it is always the row separator.
    if (mColumnCount > 1 && itemIndex % mColumnCount != mColumnCount - 1)
    {
        model = mColumnSeparatorTemplate.get();
    }
    if (model == nullptr)
    {
        return;
    }
    std::unique_ptr<MCBSeparator> separator = MCBSeparator::Clone(*model);
    separator->SetParentDrawable(GetParentDrawable());
    separator->SetIndex(static_cast<int64_t>(itemIndex));
    const int32_t itemHeight = GetItemHeight();
    const int32_t itemWidth = GetItemWidth();
    const auto perRow = static_cast<int64_t>(mColumnCount);
    separator->InitFromTemplate(*model, static_cast<int64_t>(itemIndex), itemHeight, itemWidth,
                                perRow, GetSeparatorHeight());
    MCBSeparator* raw = separator.release();
    mContent->AddSmartChild(raw);
    raw->Place(*model, itemHeight, itemWidth, perRow, GetSeparatorHeight());
    mContent->addAndMakeVisible(raw);
}

void MCBBrowserListContainer::CreateItem(uint64_t index)
{
    // A column without a browser still gets items, with all flags set and an empty name.
    const MCBItemInfo info = mBrowser != nullptr ? mBrowser->GetItemInfo(mColumnIndex, index)
                                                 : MCBItemInfo{true, true, true, std::string()};
    std::unique_ptr<IMCBBrowserItem> item = mItemTemplate->Clone(info.mName);
    // The grid's gaps: beside an item the column separator's width (the row separator spans a
    // whole item, its width is no gap), below a line the row separator's height.
    const float scale = GetRenderScale();
    const juce::Point<int> gaps(
        mColumnSeparatorTemplate == nullptr || mColumnCount < 2
            ? 0
            : FloorScaledTemplateLength(mColumnSeparatorTemplate->getWidth(), scale),
        mRowSeparatorTemplate == nullptr
            ? 0
            : FloorScaledTemplateLength(mRowSeparatorTemplate->getHeight(), scale));
    item->SetParentDrawable(GetParentDrawable());
    item->SetColumn(this);
    item->SetRow(static_cast<int64_t>(index));
    // Has to come before ApplyTemplate, which picks the icon of a factory entry by its protected
    // state.
    item->SetProtected(info.mIsFactory);
    item->InitFromTemplate(*mItemTemplate, static_cast<int64_t>(index), gaps);
    item->SetLabel(info.mName);
    item->ApplyTemplate(*mItemTemplate, info.mIsLeaf, info.mDeletable);
    IMCBBrowserItem* raw = item.release();
    // The slot is filled before the item enters the content, so GetItem already finds it while it
    // is being added and placed. From here the item belongs to the content and mItems merely
    // refers to it.
    mItems[index] = raw;
    mContent->addAndMakeVisible(raw);
    mContent->AddSmartChild(raw);
    raw->PlaceInColumn(*mItemTemplate, gaps);
    if (mBrowser != nullptr)
    {
        const std::string& icon =
            info.mIsLeaf ? mBrowser->GetLeafIconText() : mBrowser->GetNodeIconText();
        const std::string& active =
            info.mIsLeaf ? mBrowser->GetLeafIconTextActive() : mBrowser->GetNodeIconTextActive();
        raw->SetIconTexts(icon, active);
    }
}

void MCBBrowserListContainer::EmitText(std::unique_ptr<TextSignal>& signal, const char* name,
                                       const IMCBBrowserItem& item)
{
    // Sends the text shown on the item, which for a path is its last element. The holder is null
    // until CreateSignalOnDemand has been asked for the signal.
    Signals::EmitCatching(GetName(), name, signal, item.GetText());
}

// Returns the old item to state 0, then marks the new one. With movePreSelection both indices move
// and the item gets state 3; without it the item gets 2, or 3 if it was already the pre-selected
// one. An index outside the list is stored as well and thus leaves no item selected.
void MCBBrowserListContainer::SelectItem(uint64_t index, bool movePreSelection)
{
    if (IMCBBrowserItem* selected = GetItem(mSelectedIndex))
    {
        selected->SetSelected(false);
        selected->SetDisplayState(*mItemTemplate, 0, static_cast<int64_t>(mSelectedIndex));
    }
    if (movePreSelection)
    {
        if (IMCBBrowserItem* preSelected = GetItem(mPreSelectedIndex))
        {
            preSelected->SetDisplayState(*mItemTemplate, 0,
                                         static_cast<int64_t>(mPreSelectedIndex));
        }
        mSelectedIndex = index;
        mPreSelectedIndex = index;
    }
    else
    {
        mSelectedIndex = index;
    }
    if (!IsValid(index))
    {
        return;
    }
    // The entry may lie far from the rows created so far. In a single column with a page of 10,
    // selecting 200 creates the items 190 to 219 first.
    if (mItems[index] == nullptr)
    {
        LayoutItems(static_cast<int64_t>(index));
    }
    IMCBBrowserItem* item = mItems[index];
    // Still null when there is no item template, as LayoutItems then creates nothing.
    if (item == nullptr)
    {
        return;
    }
    item->SetSelected(true);
    item->SetDisplayState(*mItemTemplate, mPreSelectedIndex == mSelectedIndex ? 3 : 2,
                          static_cast<int64_t>(index));
    EmitText(mSelectedItemText, "SelectedItemText", *item);
}

// Does not create items: for a slot that is still empty only the index is kept, and no signal is
// sent.
void MCBBrowserListContainer::SetHoveredItem(uint64_t index)
{
    if (IMCBBrowserItem* preSelected = GetItem(mPreSelectedIndex))
    {
        preSelected->SetDisplayState(*mItemTemplate, 0, static_cast<int64_t>(mPreSelectedIndex));
    }
    mPreSelectedIndex = index;
    if (IMCBBrowserItem* item = GetItem(index))
    {
        item->SetDisplayState(*mItemTemplate, index == mSelectedIndex ? 3 : 1,
                              static_cast<int64_t>(index));
        item->OnPreSelected();
        EmitText(mPreSelectedItemText, "PreSelectedItemText", *item);
    }
    // The selected item is set once more because it may have been the pre-selected one and so was
    // reset to 0 above. With item 4 both selected and pre-selected, moving to 5 takes item 4 from
    // 3 to 0 and then to 2, while item 5 gets 1.
    if (IMCBBrowserItem* selected = GetItem(mSelectedIndex))
    {
        selected->SetDisplayState(*mItemTemplate, mSelectedIndex == mPreSelectedIndex ? 3 : 2,
                                  static_cast<int64_t>(mSelectedIndex));
    }
}

void MCBBrowserListContainer::ScrollToPreSelected(bool forward, bool backward)
{
    IMCBBrowserItem* item = GetItem(mPreSelectedIndex);
    if (item == nullptr)
    {
        return;
    }
    const int64_t rows = GetRowsThatFit();
    // The target lies some rows away from the item, so that its neighbours come into view. With 10
    // rows in view that is 6 rows further for forward, 2 rows back for backward and 3 further for
    // neither; forward wins if both are set.
    const int64_t k = forward ? rows / 2 + 1 : (backward ? -(rows / 4) : rows / 4 + 1);
    const int64_t y = item->getY() + k * GetRowHeight();
    AutoScrollTo(0, static_cast<int>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)), 0,
                 mContent->getHeight());
    repaint();
}

void MCBBrowserListContainer::AutoScrollTo(int x, int y, int border, int speed)
{
    if (mItemTemplate != nullptr)
    {
        // Unscaled heights, as the rows were declared.
        const int64_t rowHeight =
            mItemTemplate->getHeight() +
            (mRowSeparatorTemplate == nullptr ? 0 : mRowSeparatorTemplate->getHeight());
        if (rowHeight > 0)
        {
            // Fills the window around the present position, before the base class scrolls;
            // VisibleAreaChanged does the same for a new area.
            LayoutItems(GetViewport().getViewPositionY() / rowHeight /
                        static_cast<int64_t>(mColumnCount));
        }
    }
    ZoomableComponent::AutoScrollTo(x, y, border, speed);
}

void MCBBrowserListContainer::VisibleAreaChanged(const juce::Rectangle<int>& visibleArea)
{
    ZoomableComponent::VisibleAreaChanged(visibleArea);
    const int32_t rowHeight = GetRowHeight();
    // Without templates the row height is 0 and must not be divided by. Otherwise an area starting
    // at 950 with rows of 38 begins at row 25.
    if (rowHeight > 0)
    {
        LayoutItems(visibleArea.getY() / rowHeight);
    }
}

void MCBBrowserListContainer::UpdateItems()
{
    for (IMCBBrowserItem* item : mItems)
    {
        if (item != nullptr)
        {
            item->repaint();
        }
    }
    mContent->repaint();
}

void MCBBrowserListContainer::SetItemsBGActiveColor(const std::string& text)
{
    const juce::Colour colour = ColourFromHexText(text);
    // An item that is switched on shows the active colour at this moment, so it is applied at once
    // instead of at the next state change.
    const auto apply = [colour](IMCBBrowserItem& item)
    {
        item.SetBackgroundColourActive(colour);
        if (item.GetToggleState())
        {
            item.ApplyStateColours(true);
        }
    };
    // The template gets the colour too, so that items created later by scrolling match those
    // already there.
    if (mItemTemplate != nullptr)
    {
        apply(*mItemTemplate);
    }
    for (IMCBBrowserItem* item : mItems)
    {
        if (item != nullptr)
        {
            apply(*item);
            item->repaint();
        }
    }
}

void MCBBrowserListContainer::mouseEnter(const juce::MouseEvent& event)
{
    if (mBrowser != nullptr)
    {
        mBrowser->mouseEnter(event);
    }
    ZoomableComponent::mouseEnter(event);
}

bool MCBBrowserListContainer::keyPressed(const juce::KeyPress& key)
{
    // The base's result is dropped: whether the key counts as used is the browser's decision.
    // Without a browser the answer is false, and JUCE offers the key to the parent component.
    ZoomableComponent::keyPressed(key);
    return mBrowser != nullptr && mBrowser->keyPressed(key);
}

bool MCBBrowserListContainer::CreateSignalOnDemand(const std::string& name)
{
    std::unique_ptr<TextSignal>* holder = nullptr;
    if (name == "PreSelectedItemText")
    {
        holder = &mPreSelectedItemText;
    }
    else if (name == "SelectedItemText")
    {
        holder = &mSelectedItemText;
    }
    if (holder == nullptr)
    {
        return ZoomableComponent::CreateSignalOnDemand(name);
    }
    // An existing signal is kept and registered again, so asking twice does not replace the object
    // that EmitText sends through.
    if (*holder == nullptr)
    {
        *holder = std::make_unique<TextSignal>();
    }
    RegisterSignal(name, holder->get());
    return true;
}

bool MCBBrowserListContainer::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SetItemsBGActiveColor")
    {
        // The slot captures this, so it must not be called after the column is gone.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text)
                                               { SetItemsBGActiveColor(text); });
        return true;
    }
    return ZoomableComponent::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
