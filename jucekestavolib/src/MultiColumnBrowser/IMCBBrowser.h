#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "MultiColumnBrowser/tree/MCBTreeNode.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI
class IMCBBrowserItem;
class MCBBrowserListContainer;
class MCBSeparator;
class MessagePopup;
class ZoomableComponent;

/** What a column needs to know of the entry it shows in a row. */
struct MCBItemInfo
{
    bool mIsFactory = true;
    bool mIsLeaf = true;
    bool mDeletable = true;
    std::string mName;
};

/**
 * The base of the multi-column browsers: a tree shown as a row of columns, column i holding the
 * children of the entry selected in column i - 1, in a zoomable component that slides (eased, on
 * a 20 ms timer) so that the deepest shown column stays in view. Subclasses make the tree
 * (CreateDataTree) and name the entry selected after a build (FindInitialNode).
 *
 * The bound parameters start with "selected-item", "pre-selected-item", "selected-item-name",
 * "pre-selected-item-name" and "legacy-activated"; a subclass appends its own names.
 * Configuration faults of the GUI XML throw CException while the editor is built.
 * @thread message
 */
class IMCBBrowser : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public juce::MessageListener,
                    public juce::Timer
{
public:
    /** Implemented by the dispatcher that routes several browsers. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBrowserSignal(IMCBBrowser* browser, const std::string& signal,
                                     const std::string& text) = 0;
        virtual void OnBrowserActivated(IMCBBrowser* browser) = 0;
        virtual void OnBrowserClosing(IMCBBrowser* browser) = 0;
    };

    enum ParamRole : size_t
    {
        kSelectedItem = 0,
        kPreSelectedItem,
        kSelectedItemName,
        kPreSelectedItemName,
        kLegacyActivated,
        kBaseParamCount,
    };

    static constexpr int32_t kSlideTimerMs = 20;
    static constexpr int32_t kDefaultAnimationMs = 250;

    /** Reads the attribute table from the node or its style; extraParamNames follow the five
        bound names. */
    IMCBBrowser(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
                const DeclarativeUI::ParamAttributes& params,
                const std::vector<std::string>& extraParamNames = {});
    ~IMCBBrowser() override;

    // Own virtual operations.
    /** The base: true, true, true and an empty name without an entry there, else the entry's
        factory flag, leaf flag, true and display name. */
    virtual MCBItemInfo GetItemInfo(uint64_t columnIndex, uint64_t row);
    /** The removal's confirmation in the shared message popup: "Ok" removes the entry (found
        again by its path, when it is still the same entry), "Cancel" changes nothing. */
    virtual void AskDeleteItem(MCBTreeNode* node);
    virtual bool DeleteItem(MCBTreeNode* node) = 0;
    /** Pre-selects (preSelect) or validates the node: its column shows it, a folder's children
        fill the next column, and a validated leaf emits the four signals. */
    virtual void SelectNode(MCBTreeNode* node, bool preSelect);
    virtual void Save() = 0;

    virtual void AfterTreeBuilt() {}

    virtual MCBTreeNode* FindInitialNode() = 0;
    /** Makes mRoot. */
    virtual void CreateDataTree() = 0;
    /** An item's click (first of a sequence): true when the pre-selected (or current) entry's
        path changed. */
    virtual bool OnItemClicked(uint64_t columnIndex, uint64_t row);
    virtual void OnItemDoubleClicked(bool close);

    // Overrides.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void ShowComponent() override;
    void HideComponent() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void UpdateViewFromModel(int32_t id) override;

    void handleMessage(const juce::Message&) override {}

    /** One step of the column slide. */
    void timerCallback() override;

    /** CreateDataTree, then the reshaping the attributes ask for, then AfterTreeBuilt. */
    void BuildTree();
    /** Rebuilds the tree and shows the initial entry's path. */
    void ClearTree();
    void SelectInitialNode();
    /** Fills the columns along the current entry's path (only while showing on screen). */
    void RefreshColumns();
    /** The column; missing ones up to index are cloned from the list template. */
    MCBBrowserListContainer& GetOrCreateColumn(uint64_t index);
    /** Queues the columns from count on for removal (with a list template) and scrolls. */
    void SetVisibleColumnCount(uint64_t count);
    /** Slides (or, with a duration of 0, jumps) so that the column and the next one show. */
    void ScrollToColumn(uint64_t index);
    void RemovePendingColumns();
    /** Shows the node in its column (hovered with pre-selection, else selected) and a folder's
        children in the next column. */
    void RevealNode(MCBTreeNode* node, bool preSelect);
    /** DeleteItem, then steps the current entry away from the node and drops it from the tree;
        false when DeleteItem refuses. */
    bool DeleteNodeAndRefresh(MCBTreeNode* node);
    /** The node found again by its path from the root loses its children and its place. */
    void RemoveNode(MCBTreeNode* node);
    /** The entry at the index path from the root; null for an empty or broken path. */
    MCBTreeNode* FindByIndexPath(const std::vector<uint64_t>& path) const;
    /** |step| entries on from the pre-selected (preSelect) or current entry, wrapping with
        "use-browsing-rotation" or forcedWrap, down to a leaf with toLeaf; false when none. */
    bool Navigate(int64_t step, bool preSelect, bool forcedWrap, bool toLeaf);
    /** Up to the entry's folder; false in the first column. */
    bool GoToParent(bool preSelect);
    /** Into the folder's first child; false for a leaf or without a next column. */
    bool GoToChild(bool preSelect);
    /** A leaf picked with rand() below the root, or below the top-level folders that the
        "random-restriction-file" names for the current entry; then validated. */
    void SelectRandom();
    /** The entry at the row of the column along the selected (or pre-selected) path. */
    MCBTreeNode* FindNodeAt(uint64_t columnIndex, uint64_t row) const;
    /** Emits one of the four text signals and tells the listener; other names are logged. */
    void EmitBrowserSignal(const std::string& name, const std::string& text);
    void SetItemsBGActiveColor(const std::string& text);

    void SetListener(Listener* listener) { mListener = listener; }

    Listener* GetListener() const { return mListener; }

    void SetKeyboardEnabled(bool enabled) { mKeyboardEnabled = enabled; }

    bool IsKeyboardEnabled() const { return mKeyboardEnabled; }

    bool IsLegacyActivated() const { return mLegacyActivated; }

    bool IsAnimating() const { return mAnimating; }

    /** The view x the slide heads for. */
    int GetScrollTarget() const { return mScrollTarget; }

    MCBTreeNode* GetRoot() const { return mRoot.get(); }

    MCBTreeNode* GetCurrentNode() const { return mCurrentNode; }

    MCBTreeNode* GetPreSelectedNode() const { return mPreSelectedNode; }

    const std::vector<MCBBrowserListContainer*>& GetColumns() const { return mColumns; }

    const std::vector<MCBBrowserListContainer*>& GetPendingColumns() const
    {
        return mPendingColumns;
    }

    uint64_t GetLastColumnIndex() const { return mLastColumnIndex; }

    ZoomableComponent* GetZoomable() const { return mZoomable; }

    DeclarativeUI::SmartComponent* GetListContainer() const { return mListContainer; }

    IMCBBrowserItem* GetItemTemplate() const { return mItemTemplate.get(); }

    MCBBrowserListContainer* GetListTemplate() const { return mListTemplate.get(); }

    MCBSeparator* GetSeparatorTemplate() const { return mSeparatorTemplate.get(); }

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

    int32_t GetAnimationDurationMs() const { return mAnimationDurationMs; }

    uint32_t GetEasingType() const { return mEasingType; }

    const std::string& GetLeafIconText() const { return mLeafIconText; }

    const std::string& GetLeafIconTextActive() const { return mLeafIconTextActive; }

    const std::string& GetNodeIconText() const { return mNodeIconText; }

    const std::string& GetNodeIconTextActive() const { return mNodeIconTextActive; }

    bool UsesPreSelection() const { return mPreSelection; }

    const std::string& GetDefaultItem() const { return mDefaultItem; }

    const std::string& GetDummyItem() const { return mDummyItem; }

    bool UsesFactoryUserPath() const { return mUsesFactoryUserPath; }

protected:
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    /** With pre-selection, a pre-selected leaf becomes the current entry; the current leaf is
        then selected. */
    void ValidateSelection();

    void SetLastColumnIndex(uint64_t index) { mLastColumnIndex = index; }

    std::unique_ptr<MCBTreeNode> mRoot;
    MCBTreeNode* mCurrentNode = nullptr;
    MCBTreeNode* mPreSelectedNode = nullptr;
    std::optional<MCBTreeNode::NodeFilter> mNodeFilter;
    DeclarativeUI::SShared* mShared;

private:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    void SetViewX(int x);
    /** "selected-item" and "selected-item-name" (or the pre-selected pair): the full path and the
        display name, empty for the dummy entry. */
    void WriteEntryParameters(const MCBTreeNode& node, bool preSelect);
    /** The row of the current entry's path in the column showing the folder's children. */
    void SelectCurrentRowIn(MCBBrowserListContainer& column, const MCBTreeNode& folder,
                            bool validating);
    void CollectColumns(DeclarativeUI::SmartComponent& parent);

    // Attributes.
    std::string mDefaultItem;
    bool mUseBrowsingRotation = false;
    bool mPreSelection = true;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = true;
    bool mCloseOnReturn = true;
    bool mCloseOnEscape = true;
    bool mUsesFactoryUserPath = true;
    bool mNotifyParamChange = true;
    std::string mRandomRestrictionFile;
    std::string mMergeDelimiter;
    std::string mReorderFile;
    std::string mRegroupAndRenameFile;
    std::string mReorderUnlistedContent;
    std::string mUnlistedContentCategory;
    bool mSelectOnClick = true;
    std::string mDummyItem;
    std::string mZoomableName;
    std::string mListContainerName;
    std::string mListTemplateName;
    std::string mItemTemplateName;
    std::string mSeparatorTemplateName;
    int32_t mAnimationDurationMs = kDefaultAnimationMs;
    uint32_t mEasingType = 1;
    std::string mLeafIconText;
    std::string mLeafIconTextActive;
    std::string mNodeIconText;
    std::string mNodeIconTextActive;

    std::vector<MCBBrowserListContainer*> mColumns;
    std::vector<MCBBrowserListContainer*> mPendingColumns;
    /** Columns made without a list container to hold them. */
    std::vector<std::unique_ptr<MCBBrowserListContainer>> mOwnedColumns;
    uint64_t mLastColumnIndex = 0;
    DeclarativeUI::SmartComponent* mListContainer = nullptr;
    ZoomableComponent* mZoomable = nullptr;
    std::unique_ptr<MCBBrowserListContainer> mListTemplate;
    std::unique_ptr<IMCBBrowserItem> mItemTemplate;
    std::unique_ptr<MCBSeparator> mSeparatorTemplate;
    MessagePopup* mMessagePopup = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mListenedRoot;
    Listener* mListener = nullptr;
    bool mKeyboardEnabled = true;
    bool mLegacyActivated = false;

    std::unique_ptr<TextSignal> mItemNameChanged;
    std::unique_ptr<TextSignal> mParentItemNameChanged;
    std::unique_ptr<TextSignal> mFirstColumnItemNameChanged;
    std::unique_ptr<TextSignal> mItemPathChanged;
    std::unordered_map<std::string, std::function<void(const std::string&)>> mSignalEmitters;

    // The slide: view x in pixels, times in steady-clock nanoseconds.
    bool mAnimating = false;
    int mScrollStart = 0;
    int mScrollTarget = 0;
    int64_t mStartTimeNs = 0;
    int64_t mEndTimeNs = 0;
};
} // namespace Kestavo::JuceKestavoLib
