#pragma once

#include "widgets/displays/ZoomableComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class Flex;
class SShared;
} // namespace DeclarativeUI
class IMCBBrowser;
class IMCBBrowserItem;
class MCBSeparator;

/**
 * One column of a multi-column browser ("MCBBrowserlistcontainer"): a scrolling list with one
 * slot per entry of the tree level it shows, laid out in one or more sub-columns with separators
 * between the items. Item widgets are created lazily around the visible rows; the column keeps
 * a selected and a pre-selected row and reports their texts through "SelectedItemText" and
 * "PreSelectedItemText". Indexes are slots; kNone is never valid.
 * @thread message
 */
class MCBBrowserListContainer : public ZoomableComponent
{
public:
    static constexpr uint64_t kNone = UINT64_MAX;
    /** ClearAndResize's stand-in for the current slot count minus one. */
    static constexpr int64_t kSizeMinusOne = -3;
    static constexpr int64_t kMaxColumnCount = 2147483647;

    /** Reads the zoomable attributes and "number-of-column" (1 to 2147483647). */
    MCBBrowserListContainer(const std::string& name, const XmlNode* node,
                            DeclarativeUI::SShared& shared);
    /** Without attributes (one sub-column): the content must be the child name + "_viewport". */
    MCBBrowserListContainer(const std::string& name, DeclarativeUI::SShared& shared);
    ~MCBBrowserListContainer() override;

    static std::unique_ptr<MCBBrowserListContainer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** A column of the same look, position and size, owned by the caller. */
    virtual std::unique_ptr<MCBBrowserListContainer> Clone(const std::string& name);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void HideComponent() override;
    void AutoScrollTo(int x, int y, int border, int speed) override;
    void VisibleAreaChanged(const juce::Rectangle<int>& visibleArea) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** count slots, all empty; kSizeMinusOne for one less than now. Shows the column unless
        count is 0. */
    void ClearAndResize(int64_t count);
    /** Creates the missing items of the page around firstRow. */
    void LayoutItems(int64_t firstRow);
    void SelectItem(uint64_t index, bool movePreSelection);
    void SetHoveredItem(uint64_t index);
    void ScrollToPreSelected(bool forward, bool backward);
    void UpdateItems();
    /** The text read as a hexadecimal ARGB colour becomes the on-state background of the
        template and of every created item. */
    void SetItemsBGActiveColor(const std::string& text);

    int32_t GetItemHeight() const;
    int32_t GetSeparatorHeight() const;
    int32_t GetItemWidth() const;
    /** Rows of item height plus separator height that fit the column's height, at least 1. */
    int64_t GetRowsThatFit() const;
    /** Sub-columns times the rows that fit. */
    int64_t GetPage() const;

    void SetBrowser(IMCBBrowser* browser) { mBrowser = browser; }

    IMCBBrowser* GetBrowser() const { return mBrowser; }

    /** Owned by the column: a template it had before is deleted. */
    void SetItemTemplate(std::unique_ptr<IMCBBrowserItem> item);

    IMCBBrowserItem* GetItemTemplate() const { return mItemTemplate.get(); }

    void SetRowSeparatorTemplate(std::unique_ptr<MCBSeparator> separator);
    void SetColumnSeparatorTemplate(std::unique_ptr<MCBSeparator> separator);

    MCBSeparator* GetRowSeparatorTemplate() const { return mRowSeparatorTemplate.get(); }

    MCBSeparator* GetColumnSeparatorTemplate() const { return mColumnSeparatorTemplate.get(); }

    uint64_t GetColumnCount() const { return mColumnCount; }

    void SetColumnIndex(uint64_t index) { mColumnIndex = index; }

    uint64_t GetColumnIndex() const { return mColumnIndex; }

    uint64_t GetSelectedIndex() const { return mSelectedIndex; }

    uint64_t GetPreSelectedIndex() const { return mPreSelectedIndex; }

    size_t GetSlotCount() const { return mItems.size(); }

    /** The item of the slot; null for an empty slot or an invalid index. */
    IMCBBrowserItem* GetItem(uint64_t index) const;

    DeclarativeUI::Flex* GetContent() const { return mContent; }

    bool IsValid(uint64_t index) const { return index < mItems.size(); }

protected:
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    void MakeContent(bool fetchAsChild);
    void ClearItems();
    void CreateSeparatorAfter(uint64_t itemIndex);
    void CreateItem(uint64_t index);
    void EmitText(std::unique_ptr<TextSignal>& signal, const char* name,
                  const IMCBBrowserItem& item);
    int32_t GetRowHeight() const;

    DeclarativeUI::Flex* mContent = nullptr;
    IMCBBrowser* mBrowser = nullptr;
    DeclarativeUI::SShared* mShared;
    std::unique_ptr<IMCBBrowserItem> mItemTemplate;
    std::unique_ptr<MCBSeparator> mRowSeparatorTemplate;
    std::unique_ptr<MCBSeparator> mColumnSeparatorTemplate;
    uint64_t mColumnCount = 1;
    uint64_t mSelectedIndex = kNone;
    uint64_t mPreSelectedIndex = kNone;
    uint64_t mColumnIndex = kNone;
    std::vector<IMCBBrowserItem*> mItems;
    std::unique_ptr<TextSignal> mPreSelectedItemText;
    std::unique_ptr<TextSignal> mSelectedItemText;
};
} // namespace Kestavo::JuceKestavoLib
