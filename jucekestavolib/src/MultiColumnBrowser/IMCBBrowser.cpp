/*
 * Shows a tree of entries as a row of list columns, one column per tree level, and keeps the two
 * in step. BuildTree fills and reshapes the tree; clicks, keys and slots then move one of two
 * cursors into it, mCurrentNode for the confirmed entry and mPreSelectedNode for the highlighted
 * one. Most moves end in SelectNode, which fills columns, emits signals and writes parameters.
 * Both cursors are plain pointers into the tree owned by mRoot, so they must be cleared or moved
 * before nodes go away. UpdateAfterChildrenLoading has to run first, as it finds the columns and
 * takes the templates.
 */
#include "MultiColumnBrowser/IMCBBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/IMCBBrowserItem.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "MultiColumnBrowser/tree/BrowserListFiles.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "graphics/ADrawable.h"
#include "widgets/containers/Flex.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int64_t kNanosPerMs = 1000000;

// The base names come first, so the extra names of a subclass follow from position 5 on. The
// constructor passes kBaseParamCount plus the number of extras as the count, so a name added here
// must go along with a change of that constant.
std::vector<std::string> ParamNames(const std::vector<std::string>& extra)
{
    std::vector<std::string> names{"selected-item", "pre-selected-item", "selected-item-name",
                                   "pre-selected-item-name", "legacy-activated"};
    names.insert(names.end(), extra.begin(), extra.end());
    return names;
}

// A null component gives false, because dynamic_cast of a null pointer is null.
// UpdateAfterChildrenLoading relies on this when it passes children in without a check.
bool IsBrowserItem(DeclarativeUI::SmartComponent* component)
{
    return dynamic_cast<IMCBBrowserItem*>(component) != nullptr;
}
} // namespace

// Reads the settings from the node, with its predefined style as second source. Templates, the
// list container and the zoomable component are stored by name here; UpdateAfterChildrenLoading
// looks them up once the children exist. The browser keeps the address of the shared state, not a
// copy.
IMCBBrowser::IMCBBrowser(const XmlNode* node, const std::string& name,
                         DeclarativeUI::SShared& shared,
                         const DeclarativeUI::ParamAttributes& params,
                         const std::vector<std::string>& extraParamNames)
    : SmartComponent(name)
    , IViewControlledWithParamList(
          shared.GetParameterControllerGenerator(), this, ParamNames(extraParamNames),
          kBaseParamCount + extraParamNames.size(), params.mTitles, params.mIds)
    , mShared(&shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](std::string_view attribute, bool fallback)
    { return ReadBoolAttribute(attribute, node, style, fallback, constants); };
    const auto text = [&](std::string_view attribute)
    { return ReadAttributeOrDefault(attribute, node, style, ""); };
    // Unlike the text lambda above, this one also resolves the value as a constant. So
    // "reorder-file" may name a constant, while "regroup-and-rename-file" is taken literally.
    const auto constantText = [&](std::string_view attribute, std::string_view fallback)
    { return shared.ResolveConstant(ReadAttributeOrDefault(attribute, node, style, fallback)); };

    mDefaultItem = text("default-item");
    mUseBrowsingRotation = flag("use-browsing-rotation", false);
    mPreSelection = flag("pre-selection", true);
    mCloseOnClick = flag("close-on-click", true);
    mCloseOnDoubleClick = flag("close-on-double-click", true);
    mCloseOnReturn = flag("close-on-return", true);
    mCloseOnEscape = flag("close-on-escape", true);
    mUsesFactoryUserPath = flag("uses-factory-user-path", true);
    mNotifyParamChange = flag("notify-param-change", true);
    mRandomRestrictionFile = text("random-restriction-file");
    mMergeDelimiter = text("merge-similar-node-delimiter");
    mReorderFile = constantText("reorder-file", "");
    mRegroupAndRenameFile = text("regroup-and-rename-file");
    mReorderUnlistedContent = text("reorder-unlisted-content");
    // The category is optional until "reorder-unlisted-content" is set; from then on it is fetched
    // as a required attribute.
    mUnlistedContentCategory =
        mReorderUnlistedContent.empty()
            ? text("unlisted-content-category")
            : shared.GetRequiredAttribute("unlisted-content-category", node, style, name);
    mSelectOnClick = flag("select-on-click", true);
    mDummyItem = text("dummy-item");
    mZoomableName = constantText("zoomable-component", "");
    mListContainerName = constantText("list-container", "");
    mListTemplateName = constantText("list-template", "");
    mItemTemplateName = constantText("item-template", "");
    mSeparatorTemplateName = constantText("separator-template", "");
    // A negative duration is raised to 0, which ScrollToColumn takes as a jump without animation:
    // -50 behaves like 0.
    mAnimationDurationMs =
        std::max(0, ReadOptionalNumberAttribute<int32_t>(
                        "animation-duration-ms", node, style, kDefaultAnimationMs,
                        std::numeric_limits<int32_t>::max(), &constants));
    mEasingType = ParseEasingFunction(constantText("easing", "InQuad"));
    mLeafIconText = constantText("leaf-icon-text", "");
    mLeafIconTextActive = constantText("leaf-icon-text-active", "");
    mNodeIconText = constantText("node-icon-text", "");
    mNodeIconTextActive = constantText("node-icon-text-active", "");

    // The returned lambda holds a reference to the member pointer, not to the signal behind it.
    // The signals don't exist yet at this point; CreateSignalOnDemand makes them later, and the
    // same emitter then finds them. Until that happens, emitting does nothing.
    const auto emitter = [](std::unique_ptr<TextSignal>& signal)
    {
        return [&signal](const std::string& value)
        {
            if (signal != nullptr)
            {
                (*signal)(value);
            }
        };
    };
    mSignalEmitters.emplace("ItemNameChanged", emitter(mItemNameChanged));
    mSignalEmitters.emplace("ParentItemNameChanged", emitter(mParentItemNameChanged));
    mSignalEmitters.emplace("FirstColumnItemNameChanged", emitter(mFirstColumnItemNameChanged));
    mSignalEmitters.emplace("ItemPathChanged", emitter(mItemPathChanged));
}

// The timer and the listener link are cut first, so that neither can call into a browser that is
// being taken apart.
IMCBBrowser::~IMCBBrowser()
{
    stopTimer();
    if (mListenedRoot != nullptr)
    {
        mListenedRoot->RemoveListener(this);
    }
    // Columns and their items outlive this body in the component tree: none may reach back.
    for (auto* columns : {&mColumns, &mPendingColumns})
    {
        for (MCBBrowserListContainer* column : *columns)
        {
            column->SetBrowser(nullptr);
        }
    }
    // Both cursors point into the tree, so they are cleared before the tree is freed.
    mCurrentNode = nullptr;
    mPreSelectedNode = nullptr;
    mRoot.reset();
}

// Answers for a cell of the column view by way of FindNodeAt. A cell with no entry behind it gets
// a placeholder with an empty name that counts as a factory leaf, so callers need no null check.
MCBItemInfo IMCBBrowser::GetItemInfo(uint64_t columnIndex, uint64_t row)
{
    const MCBTreeNode* node = FindNodeAt(columnIndex, row);
    if (node == nullptr)
    {
        return {true, true, true, std::string()};
    }
    return {node->IsFactory(), node->IsLeaf(), true, node->GetDisplayName()};
}

// Prepares and opens the confirmation popup; nothing is deleted here. The deletion runs later from
// the callback of the first button. Before InitAfterAllGUILoaded has found the popup, the call has
// no effect.
void IMCBBrowser::AskDeleteItem(MCBTreeNode* node)
{
    if (node == nullptr || mMessagePopup == nullptr)
    {
        return;
    }
    mMessagePopup->SetType(IMessagePopup::kTypeDelete);
    const std::string message = "Are you sure you want to remove this file ?";
    if (DeclarativeUI::SmartComponent* text = mMessagePopup->GetMessage())
    {
        text->SetText(message);
    }
    mMessagePopup->SetMessage(message);
    // The popup is found through the shared state, so its buttons may still carry callbacks from
    // an earlier use. All slots are therefore reset to a closing button that does nothing. The
    // first two become "Ok" and "Cancel", the rest are hidden, and slot 0 receives its real action
    // afterwards.
    for (size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(i);
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(i < 2);
            if (i < 2)
            {
                slot.mButton->SetText(i == 0 ? "Ok" : "Cancel");
            }
        }
    }
    // The popup may stay open across a rebuild of the tree: the action finds the entry again by
    // its path and acts only on the same entry.
    const juce::Component::SafePointer<IMCBBrowser> self(this);
    mMessagePopup->GetButtonSlot(0).mCallback =
        [self, path = node->GetPathFromRoot(), fullPath = node->GetFullPath()]
    {
        if (self == nullptr)
        {
            return true;
        }
        MCBTreeNode* found = self->FindByIndexPath(path);
        // An index path alone doesn't identify an entry: if the first file of a folder has
        // vanished meanwhile, path {2, 0} leads to the file that moved up. Comparing the full path
        // catches this, and the click then deletes nothing.
        if (found == nullptr || found->GetFullPath() != fullPath)
        {
            return true;
        }
        return self->DeleteNodeAndRefresh(found);
    };
    mMessagePopup->OpenComponent();
}

// Takes one child index per level, starting at the root: {2, 0} is the first child of the third
// top-level entry. The walk stops at the first missing child and gives null. An empty path also
// gives null rather than the root, so callers can't get hold of the root this way.
MCBTreeNode* IMCBBrowser::FindByIndexPath(const std::vector<uint64_t>& path) const
{
    MCBTreeNode* node = mRoot.get();
    for (size_t i = 0; node != nullptr && i < path.size(); ++i)
    {
        node = node->GetChildAt(path[i]);
    }
    return path.empty() ? nullptr : node;
}

// Deletes the item, moves the cursors off its node, takes the node out of the tree and redraws, in
// that order. Returns false for null or when DeleteItem refuses; the tree node is removed only
// after DeleteItem has succeeded.
bool IMCBBrowser::DeleteNodeAndRefresh(MCBTreeNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    // If the current entry lies somewhere inside the folder being deleted, its pointer would
    // dangle after RemoveNode. The climb starts at the parent, so the case where the current entry
    // is itself the deleted node is left to the branch further down.
    for (const MCBTreeNode* above = mCurrentNode != nullptr ? mCurrentNode->GetParent() : nullptr;
         above != nullptr; above = above->GetParent())
    {
        if (above == node)
        {
            mCurrentNode = nullptr;
            break;
        }
    }
    if (!DeleteItem(node))
    {
        return false;
    }
    // The replacement must be found while the node is still in the tree, because Navigate works
    // from its position. With several rows in the column it steps forward with wrapping forced, so
    // the last row has somewhere to go; with a single row it steps back. If the cursor still sits
    // on the node after that, it is cleared.
    if (node == mCurrentNode)
    {
        const uint64_t depth = node->GetDepth();
        if (depth < mColumns.size())
        {
            if (mColumns[depth]->GetSlotCount() > 1)
            {
                Navigate(1, false, true, false);
            }
            else
            {
                Navigate(-1, false, false, false);
            }
            if (mCurrentNode == node)
            {
                mCurrentNode = nullptr;
            }
        }
        else
        {
            mCurrentNode = nullptr;
        }
    }
    if (mPreSelectedNode == node)
    {
        mPreSelectedNode = nullptr;
    }
    RemoveNode(node);
    // The highlight may have been on something inside the removed folder. Setting it to the
    // surviving current entry, or to null, leaves no pointer to a removed node before the columns
    // are redrawn.
    mPreSelectedNode = mCurrentNode;
    RefreshColumns();
    return true;
}

// Looks the node up again by its path and removes it through its parent, which needs its index. An
// entry without index or parent, such as the root, is left alone. Callers should treat their
// pointer as gone afterwards.
void IMCBBrowser::RemoveNode(MCBTreeNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    MCBTreeNode* found = FindByIndexPath(node->GetPathFromRoot());
    if (found == nullptr || !found->HasIndex() || found->GetParent() == nullptr)
    {
        return;
    }
    found->ClearChildren();
    found->GetParent()->RemoveChildAt(found->GetIndex());
}

// Moves a cursor to the node and brings columns, signals and parameters in line. With preSelect
// the highlight moves; without it the entry becomes the confirmed one, and a leaf also emits the
// name and path signals. A null node is ignored.
void IMCBBrowser::SelectNode(MCBTreeNode* node, bool preSelect)
{
    if (node == nullptr)
    {
        return;
    }
    GetOrCreateColumn(node->GetDepth());
    RevealNode(node, preSelect);
    const bool shallow = node->IsLeaf() || node->GetChildCount() == 0;
    // A leaf or an empty folder needs the columns up to its own level, and a filled folder needs
    // one more for its content. At depth 2 that makes 3 columns for a leaf and 4 for a filled
    // folder.
    SetVisibleColumnCount(node->GetDepth() + (shallow ? 1 : 2));
    // The column count is tested again because SetVisibleColumnCount may just have shortened
    // mColumns. A node without an index has no row to mark.
    if (node->HasIndex() && node->GetDepth() < mColumns.size())
    {
        MCBBrowserListContainer& column = *mColumns[node->GetDepth()];
        const uint64_t row = node->GetIndex();
        if (preSelect)
        {
            mPreSelectedNode = node;
            if (IMCBBrowserItem* item = column.GetItem(row))
            {
                column.AutoScrollTo(0, item->getY(), 0, column.getHeight());
                column.SetHoveredItem(row);
            }
        }
        else
        {
            mCurrentNode = node;
            column.SelectItem(row, true);
            if (node->IsLeaf())
            {
                if (MCBTreeNode* parent = node->GetParent())
                {
                    EmitBrowserSignal("ParentItemNameChanged", parent->GetDisplayName());
                    // An entry directly below the root is its own first-column entry. Otherwise
                    // the ancestor is taken from the parent: for Bass/Deep/Sub the parent signal
                    // carries "Deep" and the first-column signal "Bass".
                    MCBTreeNode* top =
                        parent->GetParent() == nullptr ? node : parent->GetTopLevelAncestor();
                    EmitBrowserSignal("FirstColumnItemNameChanged", top->GetDisplayName());
                }
                EmitBrowserSignal("ItemNameChanged", node->GetDisplayName());
                EmitBrowserSignal("ItemPathChanged", node->GetFullPath());
            }
        }
    }
    // Folders don't reach the parameters. For leaves both kinds of move are written, each to its
    // own pair of parameters.
    if (mNotifyParamChange && node->IsLeaf())
    {
        WriteEntryParameters(*node, preSelect);
    }
    // Marks the whole way down to the confirmed entry: for path {1, 4, 2}, columns 0, 1 and 2
    // select rows 1, 4 and 2. The loop also stops at the end of mColumns, as there may be fewer
    // columns than levels. A top-level entry has no levels above it, so it is skipped.
    if (!preSelect && mCurrentNode != nullptr && mCurrentNode->GetDepth() > 0)
    {
        const std::vector<uint64_t> path = mCurrentNode->GetPathFromRoot();
        for (size_t level = 0; level < path.size() && level < mColumns.size(); ++level)
        {
            mColumns[level]->SelectItem(path[level], false);
        }
    }
    for (MCBBrowserListContainer* column : mColumns)
    {
        column->UpdateItems();
    }
}

// Makes the node visible in its column and, for a filled folder, prepares the next column. It
// emits no signals and writes no parameters. In pre-selection mode it moves the highlight even
// when preSelect is false, and SelectNode, OnItemClicked and SelectRandom depend on that.
void IMCBBrowser::RevealNode(MCBTreeNode* node, bool preSelect)
{
    if (node == nullptr || !node->HasIndex())
    {
        return;
    }
    const uint64_t depth = node->GetDepth();
    const uint64_t row = node->GetIndex();
    MCBBrowserListContainer& column = GetOrCreateColumn(depth);
    // An empty column has no rows to mark yet, so it is first sized to the number of siblings.
    if (column.GetSlotCount() == 0 && node->GetParent() != nullptr)
    {
        column.ClearAndResize(static_cast<int64_t>(node->GetParent()->GetChildCount()));
    }
    if (mPreSelection || preSelect)
    {
        mPreSelectedNode = node;
        // The row may have no item at the moment. Laying out the column with this row as the
        // argument comes before the highlight is set on it.
        if (column.GetItem(row) == nullptr)
        {
            column.LayoutItems(static_cast<int64_t>(row));
        }
        column.SetHoveredItem(row);
    }
    else
    {
        mCurrentNode = node;
        column.SelectItem(row, true);
        column.UpdateItems();
    }
    if (!node->IsLeaf() && node->GetChildCount() > 0)
    {
        MCBBrowserListContainer& next = GetOrCreateColumn(depth + 1);
        next.ClearAndResize(static_cast<int64_t>(node->GetChildCount()));
        // The refilled column starts without a selection. If the current entry lies below this
        // folder, the row leading to it is marked again: with the current path {1, 4, 2},
        // revealing folder {1} marks row 4.
        next.SelectItem(MCBBrowserListContainer::kNone, true);
        for (const MCBTreeNode* onPath = mCurrentNode; onPath != nullptr;
             onPath = onPath->GetParent())
        {
            if (onPath->GetParent() == node)
            {
                next.SelectItem(onPath->GetIndex(), true);
                break;
            }
        }
    }
    // mLastColumnIndex follows the depth of the cursor that is in use. GoToParent and GoToChild
    // take it as the column that holds the keyboard focus.
    MCBTreeNode* last = mPreSelection ? mPreSelectedNode : mCurrentNode;
    mLastColumnIndex = last != nullptr ? last->GetDepth() : depth;
}

// Writes path and name as raw bytes with their length, without a closing zero. A dummy entry
// writes empty strings, which replaces the former value instead of keeping it. A role whose id is
// -1 isn't bound to a parameter and is skipped, so path and name can be bound independently.
void IMCBBrowser::WriteEntryParameters(const MCBTreeNode& node, bool preSelect)
{
    const size_t pathRole = preSelect ? kPreSelectedItem : kSelectedItem;
    const size_t nameRole = preSelect ? kPreSelectedItemName : kSelectedItemName;
    const std::string path = node.IsDummy() ? std::string() : node.GetFullPath();
    const std::string name = node.IsDummy() ? std::string() : node.GetDisplayName();
    if (pathRole < mParamList.size() && mParamList[pathRole] != -1)
    {
        SetValueFromData(mParamList[pathRole], reinterpret_cast<const uint8_t*>(path.data()),
                         path.size(), true);
    }
    if (nameRole < mParamList.size() && mParamList[nameRole] != -1)
    {
        SetValueFromData(mParamList[nameRole], reinterpret_cast<const uint8_t*>(name.data()),
                         name.size(), true);
    }
}

// Confirms what the active cursor points to, provided it is a leaf; on a folder or null nothing
// happens. In pre-selection mode the highlighted entry becomes the current one. Otherwise the
// current entry is selected once more, which repeats its signals and parameter writes.
void IMCBBrowser::ValidateSelection()
{
    if (mPreSelection)
    {
        if (mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf())
        {
            mCurrentNode = mPreSelectedNode;
            SelectNode(mCurrentNode, false);
        }
    }
    else if (mCurrentNode != nullptr && mCurrentNode->IsLeaf())
    {
        SelectNode(mCurrentNode, false);
    }
}

// Turns a cell of the view into a tree entry, selects it and may close the browser. The return
// value tells whether the cursor's path changed. The old path is copied up front because the
// selection moves the cursor. Without a cursor the click is ignored and false is returned.
bool IMCBBrowser::OnItemClicked(uint64_t columnIndex, uint64_t row)
{
    MCBTreeNode* start = mPreSelection ? mPreSelectedNode : mCurrentNode;
    if (start == nullptr)
    {
        return false;
    }
    const std::vector<uint64_t> before = start->GetPathFromRoot();
    if (columnIndex < mColumns.size())
    {
        // One level per column before the clicked one: the start's path while it lasts, then
        // the first child of each folder.
        const MCBTreeNode* folder = mRoot.get();
        for (uint64_t level = 0; folder != nullptr && level < columnIndex; ++level)
        {
            // With the cursor at {1, 4, 2}, a click on row 3 of column 1 goes through child 1 of
            // the root to entry {1, 3}. With the cursor at {1, 4}, a click in column 3 continues
            // through first children and lands below {1, 4, 0}, matching the columns that Navigate
            // opens ahead.
            folder = folder->GetChildAt(level < before.size() ? before[level] : 0);
        }
        MCBTreeNode* entry = folder != nullptr ? folder->GetChildAt(row) : nullptr;
        if (entry != nullptr)
        {
            // A leaf is confirmed at once if a click is set to select or to close, since closing
            // with a mere highlight would lose the choice. Folders in pre-selection mode are just
            // highlighted.
            const bool leafClick = entry->IsLeaf() && (mCloseOnClick || mSelectOnClick);
            SelectNode(entry, !leafClick && mPreSelection);
        }
    }
    if (mSelectOnClick)
    {
        ValidateSelection();
    }
    MCBTreeNode* after = mPreSelection ? mPreSelectedNode : mCurrentNode;
    if (mCloseOnClick && after != nullptr && after->IsLeaf())
    {
        HideComponent();
    }
    return after == nullptr || after->GetPathFromRoot() != before;
}

// Confirms the entry, then closes if both the caller and the setting ask for it. In pre-selection
// mode a highlighted folder keeps the browser open; without pre-selection the kind of entry isn't
// checked.
void IMCBBrowser::OnItemDoubleClicked(bool close)
{
    ValidateSelection();
    if (close && mCloseOnDoubleClick &&
        (!mPreSelection || (mPreSelectedNode != nullptr && mPreSelectedNode->IsLeaf())))
    {
        HideComponent();
    }
}

// Climbs from the current entry until it meets a direct child of the folder and marks that row. If
// the current entry lies elsewhere, the column keeps its state.
void IMCBBrowser::SelectCurrentRowIn(MCBBrowserListContainer& column, const MCBTreeNode& folder,
                                     bool validating)
{
    for (const MCBTreeNode* onPath = mCurrentNode; onPath != nullptr; onPath = onPath->GetParent())
    {
        if (onPath->GetParent() == &folder)
        {
            column.SelectItem(onPath->GetIndex(), validating);
            return;
        }
    }
}

// Moves a cursor by a number of steps; the sign of step gives the direction and its magnitude the
// distance, so -1 is one entry back. The target search is left to MCBTreeNode::Step, and this
// method then rebuilds the columns the move affects. Returns false, with nothing changed, when
// there is no start or no target.
bool IMCBBrowser::Navigate(int64_t step, bool preSelect, bool forcedWrap, bool toLeaf)
{
    MCBTreeNode* start = preSelect ? mPreSelectedNode : mCurrentNode;
    if (start == nullptr)
    {
        return false;
    }
    const auto count = static_cast<uint64_t>(step < 0 ? -step : step);
    MCBTreeNode* target =
        MCBTreeNode::Step(start, count, step >= 0, mUseBrowsingRotation || forcedWrap, toLeaf);
    if (target == nullptr)
    {
        return false;
    }
    const std::vector<uint64_t> from = start->GetPathFromRoot();
    // Two entries share a folder when their paths differ at most in the last index: {1, 4, 2} and
    // {1, 4, 3} do, {1, 4, 2} and {1, 5, 0} don't. Within one folder the columns are already
    // filled, so the rebuild below is skipped.
    const std::vector<uint64_t> to = target->GetPathFromRoot();
    const bool sameFolder =
        from.size() == to.size() && std::equal(from.begin(), from.end() - 1, to.begin());
    if (!sameFolder)
    {
        const MCBTreeNode* folder = mRoot.get();
        // Walks down the target path and refills one column per level. The folder is advanced at
        // the end of the pass, since its child count and the current row in it are needed before.
        for (size_t level = 0; folder != nullptr && level < to.size(); ++level)
        {
            MCBTreeNode* entry = folder->GetChildAt(to[level]);
            if (entry == nullptr)
            {
                break;
            }
            MCBBrowserListContainer& column = GetOrCreateColumn(level);
            column.ClearAndResize(static_cast<int64_t>(folder->GetChildCount()));
            RevealNode(entry, false);
            // A level that comes out at a smaller index than before, or that the old path didn't
            // have, counts as backward. Going from {1, 4} to {1, 3, 7}, levels 1 and 2 are
            // backward and level 0 isn't.
            const bool backward = level >= from.size() || to[level] < from[level];
            column.ScrollToPreSelected(false, backward);
            column.UpdateItems();
            column.repaint();
            SelectCurrentRowIn(column, *folder, !preSelect);
            folder = entry;
        }
        SetVisibleColumnCount(to.size());
    }
    mLastColumnIndex = to.empty() ? 0 : to.size() - 1;
    SelectNode(target, preSelect);
    if (mLastColumnIndex < mColumns.size() && !to.empty())
    {
        // Compares the deepest level both paths have: for {1, 4, 2} and {1, 5} that is index 1,
        // and 5 against 4 means forward. The empty test on the next line must stay in front,
        // because 0 - 1 wraps round to a huge index.
        const size_t compared = std::min(from.size(), to.size()) - 1;
        const bool backward = !from.empty() && to[compared] < from[compared];
        mColumns[mLastColumnIndex]->ScrollToPreSelected(false, backward);
    }
    if (!target->IsLeaf() && target->GetChildCount() > 0)
    {
        uint64_t shown = to.size();
        // Landing on a folder also opens the chain of first children below it, until a leaf or an
        // empty folder ends it. For target {1} whose first child is a folder of files, columns 1
        // and 2 are filled and shown ends at 3.
        for (const MCBTreeNode* w = target->GetChildAt(0); w != nullptr;
             w = w->IsLeaf() || w->GetChildCount() == 0 ? nullptr : w->GetChildAt(0))
        {
            MCBBrowserListContainer& column = GetOrCreateColumn(w->GetDepth());
            column.ClearAndResize(static_cast<int64_t>(w->GetParent()->GetChildCount()));
            SelectCurrentRowIn(column, *w->GetParent(), !preSelect);
            shown = w->GetDepth() + 1;
        }
        SetVisibleColumnCount(shown);
    }
    return true;
}

// Moves the cursor one level up and hands the keyboard focus to the column on the left. Refuses
// with false in the first column or when the parent is the root, which has no row of its own.
bool IMCBBrowser::GoToParent(bool preSelect)
{
    MCBTreeNode* entry = preSelect ? mPreSelectedNode : mCurrentNode;
    if (entry == nullptr || entry->GetParent() == nullptr || mLastColumnIndex == 0 ||
        mLastColumnIndex >= mColumns.size() || !entry->HasIndex() ||
        entry->GetParent() == mRoot.get())
    {
        return false;
    }
    MCBBrowserListContainer& column = *mColumns[mLastColumnIndex];
    if (IMCBBrowserItem* item = column.GetItem(entry->GetIndex()))
    {
        item->SetDisplayState(*column.GetItemTemplate(), 0,
                              static_cast<int64_t>(entry->GetIndex()));
    }
    // The old column gives up the focus before the selection moves. SelectNode changes
    // mLastColumnIndex and can shorten mColumns, so the column is looked up again behind a new
    // range check and the reference from above isn't used any more.
    column.setWantsKeyboardFocus(false);
    SelectNode(entry->GetParent(), preSelect);
    if (mLastColumnIndex < mColumns.size())
    {
        MCBBrowserListContainer& now = *mColumns[mLastColumnIndex];
        now.setWantsKeyboardFocus(true);
        if (!now.hasKeyboardFocus(false) && now.isShowing())
        {
            now.grabKeyboardFocus();
        }
    }
    return true;
}

// Moves the cursor to the first child. It creates no columns itself: the next column must already
// be there, otherwise it returns false. An empty folder returns true without moving, so keyPressed
// still counts the key as handled.
bool IMCBBrowser::GoToChild(bool preSelect)
{
    MCBTreeNode* entry = preSelect ? mPreSelectedNode : mCurrentNode;
    if (entry == nullptr || entry->IsLeaf() || mLastColumnIndex + 1 >= mColumns.size() ||
        entry->GetDepth() + 1 >= mColumns.size())
    {
        return false;
    }
    mColumns[mLastColumnIndex]->setWantsKeyboardFocus(false);
    MCBTreeNode* child = entry->GetChildAt(0);
    if (child == nullptr)
    {
        return true;
    }
    SelectNode(child, preSelect);
    if (mLastColumnIndex < mColumns.size())
    {
        MCBBrowserListContainer& now = *mColumns[mLastColumnIndex];
        now.setWantsKeyboardFocus(true);
        if (!now.hasKeyboardFocus(false) && now.isShowing())
        {
            now.grabKeyboardFocus();
        }
        if (IMCBBrowserItem* item = now.GetItem(now.GetPreSelectedIndex()))
        {
            const int64_t rowHeight = now.GetItemHeight() + now.GetSeparatorHeight();
            // Aims half a page plus one row below the item, so that it doesn't end up at the edge.
            // With rows of 20 pixels, 10 of them fitting and the item at 0, y is 0 + 20 * (5 + 1)
            // = 120. The sum is 64 bits wide and is capped before it is narrowed to int.
            const int64_t y = item->getY() + rowHeight * (now.GetRowsThatFit() / 2 + 1);
            now.AutoScrollTo(0, static_cast<int>(std::min<int64_t>(y, INT32_MAX)), 0,
                             now.GetContent()->getHeight());
            now.repaint();
        }
    }
    return true;
}

// Picks a leaf from the folders named by the restriction file, or from the whole tree if that file
// isn't set or yields nothing. The choice is confirmed straight away, also in pre-selection mode.
// Without a cursor or without leaves nothing happens.
void IMCBBrowser::SelectRandom()
{
    MCBTreeNode* current = mPreSelection ? mPreSelectedNode : mCurrentNode;
    if (current == nullptr || mRoot == nullptr)
    {
        return;
    }
    std::vector<MCBTreeNode*> starts;
    if (!mRandomRestrictionFile.empty() && mCurrentNode != nullptr)
    {
        starts =
            ReadRandomRestriction(GetListFilePath(mRandomRestrictionFile), *mRoot, *mCurrentNode);
    }
    if (starts.empty())
    {
        starts.push_back(mRoot.get());
    }
    const std::vector<MCBTreeNode*> leaves = CollectLeaves(starts);
    if (leaves.empty())
    {
        return;
    }
    // The GUI's random pick, as the C library gives it.
    MCBTreeNode* picked = leaves[static_cast<size_t>(std::rand()) % leaves.size()];
    // RevealNode puts the active cursor on the picked leaf, and ValidateSelection then confirms
    // whatever that cursor points to. The other way round, the previous entry would be confirmed.
    RevealNode(picked, false);
    ValidateSelection();
}

// Searches the component tree depth first, so the order of the children decides which column
// belongs to which level. It doesn't look inside a column once it has found one.
void IMCBBrowser::CollectColumns(DeclarativeUI::SmartComponent& parent)
{
    for (size_t i = 0; i < parent.GetSmartChildCount(); ++i)
    {
        DeclarativeUI::SmartComponent* child = parent.GetSmartChild(i);
        if (child == nullptr)
        {
            continue;
        }
        if (auto* column = dynamic_cast<MCBBrowserListContainer*>(child))
        {
            mColumns.push_back(column);
            continue;
        }
        CollectColumns(*child);
    }
}

// Completes the browser once its children exist, and throws on a setup that couldn't work. The
// order matters: templates are detached before the columns are collected, or the list template
// would be counted as a real column. Columns get their owner and index before the tree selects its
// first entry, and the item and separator models are handed out last.
void IMCBBrowser::UpdateAfterChildrenLoading()
{
    const std::string& name = GetName();
    if (!mZoomableName.empty())
    {
        mZoomable = GetRequiredChildAs<ZoomableComponent*>(mZoomableName, true);
    }
    mListContainer =
        mListContainerName.empty() ? nullptr : FindChildByName(mListContainerName, true);

    // typeTag is a null pointer that merely carries the wanted type. The child's type is tested
    // before it is detached, so a child of the wrong type stays in place and the exception
    // follows. The final static_cast relies on that test.
    const auto takeTemplate =
        [this](const std::string& templateName, const char* kind, const auto* typeTag)
    {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(typeTag)>>;
        std::unique_ptr<DeclarativeUI::SmartComponent> child;
        if (dynamic_cast<T*>(FindChildByName(templateName, true)) != nullptr)
        {
            child = DetachChildByName(templateName, true);
        }
        if (child == nullptr)
        {
            KESTAVO_THROW(std::string("The declared ") + kind + " template " + templateName +
                          " could not be found !");
        }
        return std::unique_ptr<T>(static_cast<T*>(child.release()));
    };
    if (!mItemTemplateName.empty())
    {
        mItemTemplate =
            takeTemplate(mItemTemplateName, "item", static_cast<const IMCBBrowserItem*>(nullptr));
    }
    if (!mListTemplateName.empty())
    {
        mListTemplate = takeTemplate(mListTemplateName, "list",
                                     static_cast<const MCBBrowserListContainer*>(nullptr));
    }
    if (!mSeparatorTemplateName.empty())
    {
        mSeparatorTemplate = takeTemplate(mSeparatorTemplateName, "separator",
                                          static_cast<const MCBSeparator*>(nullptr));
    }

    mColumns.clear();
    CollectColumns(*this);
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        mColumns[i]->SetBrowser(this);
        mColumns[i]->SetColumnIndex(i);
    }
    mLastColumnIndex = mColumns.empty() ? 0 : mColumns.size() - 1;

    BuildTree();
    SelectInitialNode();

    const auto columnsNamed = [this](const std::string& columnName)
    {
        std::vector<MCBBrowserListContainer*> found;
        for (MCBBrowserListContainer* column : mColumns)
        {
            if (column->GetName() == columnName)
            {
                found.push_back(column);
            }
        }
        return found;
    };
    // The per-column models leave the view; the browser keeps them.
    std::vector<DeclarativeUI::SmartComponent*> items;
    std::vector<MCBSeparator*> separators;
    // Looks at direct children only, unlike CollectColumns. Items and separators are gathered
    // first and taken out of the view in later loops, so this loop walks an unchanging list.
    for (size_t i = 0; i < GetSmartChildCount(); ++i)
    {
        DeclarativeUI::SmartComponent* child = GetSmartChild(i);
        if (IsBrowserItem(child))
        {
            items.push_back(child);
        }
        else if (auto* separator = dynamic_cast<MCBSeparator*>(child))
        {
            separators.push_back(separator);
        }
    }
    for (DeclarativeUI::SmartComponent* child : items)
    {
        auto& item = static_cast<IMCBBrowserItem&>(*child);
        // An item may name several lists, and a name may fit several columns. Each match gets its
        // own clone, because a column takes ownership of its model.
        for (const std::string& listName : item.GetListNames())
        {
            for (MCBBrowserListContainer* column : columnsNamed(listName))
            {
                std::unique_ptr<IMCBBrowserItem> model = item.Clone("Template_Item");
                model->SetProtected(false);
                model->InitFromTemplate(item, -1, {0, 0});
                column->SetItemTemplate(std::move(model));
            }
        }
        removeChildComponent(child);
    }
    // Columns without a model of their own fall back to a clone of the browser's default item.
    // With neither of them the column couldn't draw a row, so loading stops here.
    for (MCBBrowserListContainer* column : mColumns)
    {
        if (column->GetItemTemplate() != nullptr)
        {
            continue;
        }
        if (mItemTemplate == nullptr)
        {
            KESTAVO_THROW("List " + column->GetName() +
                          " has no dedicated item template, and there is no default item "
                          "template in browser");
        }
        std::unique_ptr<IMCBBrowserItem> model = mItemTemplate->Clone("Template_Item");
        model->SetProtected(false);
        model->InitFromTemplate(*mItemTemplate, -1, {0, 0});
        column->SetItemTemplate(std::move(model));
    }
    for (MCBSeparator* separator : separators)
    {
        for (const std::string& listName : separator->GetListNames())
        {
            for (MCBBrowserListContainer* column : columnsNamed(listName))
            {
                std::unique_ptr<MCBSeparator> model = MCBSeparator::Clone(*separator);
                model->InitFromTemplate(*separator, -1, 0, 0, -1);
                // The orientation decides the role: a vertical separator becomes the column
                // separator, a horizontal one goes between the rows.
                if (separator->IsVertical())
                {
                    column->SetColumnSeparatorTemplate(std::move(model));
                }
                else
                {
                    column->SetRowSeparatorTemplate(std::move(model));
                }
            }
        }
        removeChildComponent(separator);
    }
    for (MCBBrowserListContainer* column : mColumns)
    {
        if (column->GetItemTemplate() == nullptr)
        {
            KESTAVO_THROW("smartcomponent " + column->GetName() +
                          " has no specified IMCBBrowserItem defined.");
        }
        // Scroll positions are computed from item height plus separator height, so a sum of 0
        // would place the rows on top of each other. An item of height 0 passes if its separator
        // has a height.
        if (column->GetItemHeight() + column->GetSeparatorHeight() <= 0)
        {
            KESTAVO_THROW("List " + column->GetName() + " of browser " + name +
                          " : its rows have no height (item template " +
                          column->GetItemTemplate()->GetName() + " without separator)");
        }
    }
    // The same concern for columns that GetOrCreateColumn will clone later. Testing the templates
    // now reports the problem at loading instead of at the first deep folder.
    if (mItemTemplate != nullptr && mItemTemplate->getHeight() <= 0 && mListTemplate != nullptr &&
        mListTemplate->GetRowSeparatorTemplate() == nullptr)
    {
        KESTAVO_THROW("List template " + mListTemplate->GetName() + " of browser " + name +
                      " : its rows have no height (item template " + mItemTemplate->GetName() +
                      " without separator)");
    }
}

// Fetches what exists only after the whole GUI is loaded. The method may run more than once: the
// listener moves when the root component has changed, and an unchanged root isn't registered a
// second time.
void IMCBBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    mMessagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", GetName(), "");
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    DeclarativeUI::SmartComponent* root =
        builder != nullptr ? builder->GetRootComponent() : nullptr;
    if (root != nullptr && root != mListenedRoot.getComponent())
    {
        if (mListenedRoot != nullptr)
        {
            mListenedRoot->RemoveListener(this);
        }
        root->AddListener(this);
        mListenedRoot = root;
    }
}

// Reached through the listener registration on the root component. The browser takes the keyboard
// and tells its own listener that it is now the active one.
void IMCBBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    grabKeyboardFocus();
    if (mListener != nullptr)
    {
        mListener->OnBrowserActivated(this);
    }
}

// Takes the focus when the pointer enters, so the arrow keys work without a click first.
void IMCBBrowser::mouseEnter(const juce::MouseEvent& event)
{
    if (!hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
    }
    SmartComponent::mouseEnter(event);
}

// Returning false lets JUCE offer the key to the parent component. Return is consumed even if it
// closes nothing, Escape is passed on when closing with it is off, and the arrow keys are passed
// on when the move isn't possible.
bool IMCBBrowser::keyPressed(const juce::KeyPress& key)
{
    if (!mKeyboardEnabled)
    {
        return false;
    }
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        ValidateSelection();
        if (mCloseOnReturn)
        {
            HideComponent();
        }
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        if (!mCloseOnEscape)
        {
            return false;
        }
        HideComponent();
        return true;
    }
    if (code == juce::KeyPress::leftKey)
    {
        return GoToParent(mPreSelection);
    }
    if (code == juce::KeyPress::upKey)
    {
        return Navigate(-1, mPreSelection, false, false);
    }
    if (code == juce::KeyPress::rightKey)
    {
        return GoToChild(mPreSelection);
    }
    if (code == juce::KeyPress::downKey)
    {
        return Navigate(1, mPreSelection, false, false);
    }
    return false;
}

void IMCBBrowser::ShowComponent()
{
    // The browser must be visible before the tree is rebuilt, because RefreshColumns, which
    // ClearTree calls, gives up on a hidden component and the columns would stay as they were.
    setVisible(true);
    ClearTree();
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

// With a listener, closing is just announced: the browser stays visible and the listener decides
// what happens. Without one it hides itself. In both cases it stops asking for the keyboard, which
// ShowComponent restores.
void IMCBBrowser::HideComponent()
{
    setWantsKeyboardFocus(false);
    if (mListener != nullptr)
    {
        mListener->OnBrowserClosing(this);
        return;
    }
    setVisible(false);
}

// Reacts to the "legacy-activated" parameter alone and ignores other ids, an unbound parameter and
// calls made before a tree exists. An item index of 1 or more means on. The new state affects how
// the tree is shaped, hence the full rebuild.
void IMCBBrowser::UpdateViewFromModel(int32_t id)
{
    if (mParamList.size() <= kLegacyActivated || mParamList[kLegacyActivated] == -1 ||
        id != mParamList[kLegacyActivated] || mRoot == nullptr)
    {
        return;
    }
    mLegacyActivated = GetController(id).GetItemIndex() >= 1;
    ClearTree();
}

// The cursors are cleared before the old tree is freed. CreateDataTree has to leave the new tree
// in mRoot; if it leaves null, the browser stays empty and neither the reshaping nor
// AfterTreeBuilt runs. No entry is selected here, so callers follow up with SelectInitialNode.
void IMCBBrowser::BuildTree()
{
    mCurrentNode = nullptr;
    mPreSelectedNode = nullptr;
    mRoot.reset();
    CreateDataTree();
    if (mRoot == nullptr)
    {
        return;
    }
    // The settings are gathered anew for each build, so a change of mLegacyActivated or
    // mNodeFilter takes effect with the next one.
    BrowserTreeSettings settings;
    settings.mDummyItemPath = mDummyItem;
    settings.mMergeDelimiter = mMergeDelimiter;
    settings.mReorderFile = mReorderFile;
    settings.mUnlistedContentFile = mReorderUnlistedContent;
    settings.mUnlistedContentCategory = mUnlistedContentCategory;
    settings.mRegroupAndRenameFile = mRegroupAndRenameFile;
    settings.mLegacyActivated = mLegacyActivated;
    settings.mNodeFilter = mNodeFilter;
    ReshapeBrowserTree(*mRoot, settings);
    AfterTreeBuilt();
}

// Despite its name this leaves a freshly built tree with its initial entry selected, not an empty
// one. If no initial entry is found, the pending columns are dropped and the remaining columns
// aren't refreshed.
void IMCBBrowser::ClearTree()
{
    mCurrentNode = nullptr;
    mPreSelectedNode = nullptr;
    mRoot.reset();
    BuildTree();
    SelectInitialNode();
    if (mCurrentNode == nullptr)
    {
        RemovePendingColumns();
        return;
    }
    mLastColumnIndex = mCurrentNode->GetDepth();
    RefreshColumns();
}

// Places the cursors without going through SelectNode, so opening or refreshing the browser emits
// no signals and writes no parameters from here. In pre-selection mode both cursors start on the
// same entry. A folder gets one column more than a leaf, for its content.
void IMCBBrowser::SelectInitialNode()
{
    mCurrentNode = nullptr;
    MCBTreeNode* node = mRoot != nullptr ? FindInitialNode() : nullptr;
    mCurrentNode = node;
    if (mPreSelection)
    {
        mPreSelectedNode = node;
    }
    if (node != nullptr)
    {
        SetVisibleColumnCount(node->GetDepth() + (node->IsLeaf() ? 1 : 2));
    }
}

// Refills the columns along the path of the current entry and scrolls to its rows. A browser that
// isn't on screen is skipped; ShowComponent rebuilds the content when it opens.
void IMCBBrowser::RefreshColumns()
{
    if (!isVisible() || !isShowing())
    {
        return;
    }
    if (mRoot != nullptr && mCurrentNode != nullptr)
    {
        const std::vector<uint64_t> path = mCurrentNode->GetPathFromRoot();
        const MCBTreeNode* parent = mRoot.get();
        for (size_t level = 0; level < path.size(); ++level)
        {
            MCBTreeNode* entry = parent != nullptr ? parent->GetChildAt(path[level]) : nullptr;
            MCBBrowserListContainer& column = GetOrCreateColumn(level);
            // Once a level is missing, parent stays null and the deeper levels fail in the same
            // way. Their columns are still created but not filled.
            if (entry == nullptr)
            {
                parent = nullptr;
                continue;
            }
            const uint64_t row = path[level];
            column.ClearAndResize(static_cast<int64_t>(parent->GetChildCount()));
            column.SelectItem(row, true);
            if (IMCBBrowserItem* item = column.GetItem(row))
            {
                const int64_t rowHeight = column.GetItemHeight() + column.GetSeparatorHeight();
                const int64_t y = item->getY() + rowHeight * (column.GetRowsThatFit() / 2 + 1);
                column.AutoScrollTo(
                    0, static_cast<int>(std::min<int64_t>(y, INT32_MAX)), 0,
                    column.GetContent() != nullptr ? column.GetContent()->getHeight() : 0);
                column.repaint();
            }
            column.SetHoveredItem(row);
            parent = entry;
        }
    }
    else
    {
        SetVisibleColumnCount(0);
    }
    for (MCBBrowserListContainer* column : mColumns)
    {
        column->UpdateItems();
    }
}

// Returns the column for a level and clones missing ones from the templates. Gaps are filled as
// well: with 2 columns, asking for index 4 makes columns 2, 3 and 4. Throws if a column is missing
// and there is no list or item template to make it from.
MCBBrowserListContainer& IMCBBrowser::GetOrCreateColumn(uint64_t index)
{
    if (index < mColumns.size())
    {
        return *mColumns[index];
    }
    const auto missing = [index](const char* what, const char* attribute)
    {
        KESTAVO_THROW("New list for index " + std::to_string(index) +
                      " requested, but there is no " + what + " (see attribute \"" + attribute +
                      "\")");
    };
    if (mListTemplate == nullptr)
    {
        missing("list template", "list-template");
    }
    if (mItemTemplate == nullptr)
    {
        missing("item template", "item-template");
    }
    if (mListContainer != nullptr)
    {
        // Columns waiting for removal still sit in the container. They have to go first, or the
        // new columns would be placed behind them.
        RemovePendingColumns();
    }
    for (uint64_t i = mColumns.size(); i <= index; ++i)
    {
        std::unique_ptr<MCBBrowserListContainer> column =
            mListTemplate->Clone("List #" + std::to_string(i));
        std::unique_ptr<IMCBBrowserItem> model = mItemTemplate->Clone("tmp");
        model->CopySettingsFrom(*mItemTemplate);
        model->UpdateAfterChildrenLoading();
        column->SetItemTemplate(std::move(model));
        if (MCBSeparator* separator = mListTemplate->GetRowSeparatorTemplate())
        {
            auto copy = MCBSeparator::Clone(*separator);
            copy->InitFromTemplate(*separator, -1, 0, 0, -1);
            column->SetRowSeparatorTemplate(std::move(copy));
        }
        column->SetBrowser(this);
        column->SetGLContext(GetGLContext() != nullptr ? GetGLContext() : FindGLContext());
        column->SetColumnIndex(i);
        column->ClearAndResize(0);
        column->UpdateAfterChildrenLoading();
        MCBBrowserListContainer* raw = column.get();
        // Ownership takes one of two ways. With a list container the raw pointer is released into
        // the component tree, and RemovePendingColumns later deletes it through the parent;
        // otherwise mOwnedColumns holds it. mColumns merely refers to the column in both cases.
        if (mListContainer != nullptr)
        {
            mListContainer->addAndMakeVisible(column.release());
            mListContainer->AddSmartChild(raw);
        }
        else
        {
            mOwnedColumns.push_back(std::move(column));
        }
        mColumns.push_back(raw);
        if (mListContainer != nullptr)
        {
            mListContainer->UpdateAfterChildrenLoading();
            if (mZoomable != nullptr)
            {
                mZoomable->UpdateAfterChildrenLoading();
            }
        }
    }
    return *mColumns[index];
}

// Drops surplus columns and scrolls to the last one wanted; it doesn't add any. Columns are
// dropped only if a list template exists to make them again. With 5 columns and a count of 3, two
// become pending and the view goes to index 2. Pending columns stay in the component tree for now,
// so they remain visible while the view slides.
void IMCBBrowser::SetVisibleColumnCount(uint64_t count)
{
    int64_t target = static_cast<int64_t>(std::min<uint64_t>(count, INT64_MAX));
    if (count < mColumns.size() && mListTemplate != nullptr)
    {
        mPendingColumns.insert(mPendingColumns.end(), mColumns.begin() + static_cast<long>(count),
                               mColumns.end());
        mColumns.resize(count);
        target -= 1;
    }
    if (target >= 0)
    {
        ScrollToColumn(static_cast<uint64_t>(target));
    }
}

void IMCBBrowser::SetViewX(int x)
{
    if (mZoomable != nullptr)
    {
        mZoomable->GetViewport().setViewPosition(x, 0);
    }
}

// Slides the view to a column, or jumps there when the duration is 0. An index one past the end
// means the last column, which is what SetVisibleColumnCount passes when nothing was dropped.
// Without a zoomable component there is no view to move.
void IMCBBrowser::ScrollToColumn(uint64_t index)
{
    if (index == mColumns.size() && index > 0)
    {
        index -= 1;
    }
    if (index >= mColumns.size() || mColumns[index] == nullptr || mZoomable == nullptr)
    {
        return;
    }
    const MCBBrowserListContainer& column = *mColumns[index];
    const MCBBrowserListContainer* next =
        index + 1 < mColumns.size() ? mColumns[index + 1] : nullptr;
    const bool nextCounts = next != nullptr && next->isVisible() && next->GetSlotCount() > 0;
    const int right = nextCounts ? next->getRight() : column.getRight();
    // Shows the filled next column too, but doesn't scroll past the left edge of the wanted one.
    // For a column at 400, a next column ending at 800 and a view of 500, the target is min(400,
    // 300) = 300. If the next one ended at 1000, it would be min(400, 500) = 400.
    const int target = std::min(column.getX(), right - mZoomable->getWidth());
    if (mAnimationDurationMs <= 0)
    {
        mScrollTarget = target;
        SetViewX(target);
        return;
    }
    mScrollTarget = target;
    // A slide already under way keeps its start position and end time and just gets the new
    // target, so fast navigation doesn't keep restarting it.
    if (!mAnimating)
    {
        mScrollStart = mZoomable->GetViewport().getViewPositionX();
        mStartTimeNs = AnimationClock::Now();
        mEndTimeNs = mStartTimeNs + static_cast<int64_t>(mAnimationDurationMs) * kNanosPerMs;
        mAnimating = true;
        startTimer(kSlideTimerMs);
    }
}

void IMCBBrowser::timerCallback()
{
    if (!mAnimating)
    {
        stopTimer();
        return;
    }
    const int64_t now = AnimationClock::Now();
    if (now > mEndTimeNs)
    {
        // Past the end time the view is set to the exact target, as the last eased step may fall
        // short of it. Only now are the pending columns deleted, since they could still be seen
        // during the slide.
        mAnimating = false;
        SetViewX(mScrollTarget);
        stopTimer();
        if (mListContainer != nullptr)
        {
            RemovePendingColumns();
        }
        return;
    }
    if (now < mStartTimeNs)
    {
        return;
    }
    const double elapsedMs = static_cast<double>(now - mStartTimeNs) / kNanosPerMs;
    // Progress runs from 0 to 1: 100 ms into a slide of 400 ms gives 0.25. If easing returned 0.25
    // as well, a slide from 100 to 300 would stand at 100 + 0.25 * 200 = 150.
    const auto progress = static_cast<float>(elapsedMs / mAnimationDurationMs);
    const double value = ApplyEasing(progress, mEasingType);
    const double x = mScrollStart + value * (mScrollTarget - mScrollStart);
    SetViewX(static_cast<int>(std::floor(x)));
}

void IMCBBrowser::RemovePendingColumns()
{
    std::vector<MCBBrowserListContainer*> pending;
    // The list is emptied before any column is destroyed, so a call that comes back here during
    // the loop finds nothing to delete twice.
    pending.swap(mPendingColumns);
    for (MCBBrowserListContainer* column : pending)
    {
        // The link to the browser is cut before the column is destroyed. After the erase below the
        // pointer is invalid, which is why the loop moves on at once.
        column->SetBrowser(nullptr);
        const auto owned =
            std::find_if(mOwnedColumns.begin(), mOwnedColumns.end(),
                         [column](const auto& held) { return held.get() == column; });
        if (owned != mOwnedColumns.end())
        {
            mOwnedColumns.erase(owned);
            continue;
        }
        if (auto* parent =
                dynamic_cast<DeclarativeUI::SmartComponent*>(column->getParentComponent()))
        {
            parent->removeChildComponent(column);
            parent->DeleteSmartChild(column);
        }
    }
    if (mListContainer != nullptr && !pending.empty())
    {
        mListContainer->LayoutChildren();
    }
}

// Follows the marked row of each column in front of the wanted one, then takes the given row in
// the folder it arrives at. In pre-selection mode the highlighted rows count, otherwise the
// selected ones. Null comes back when there is no tree or when a column on the way leads to no
// entry.
MCBTreeNode* IMCBBrowser::FindNodeAt(uint64_t columnIndex, uint64_t row) const
{
    const MCBTreeNode* node = mRoot.get();
    if (node == nullptr)
    {
        return nullptr;
    }
    for (const MCBBrowserListContainer* column : mColumns)
    {
        if (column->GetColumnIndex() == columnIndex)
        {
            break;
        }
        const uint64_t index =
            mPreSelection ? column->GetPreSelectedIndex() : column->GetSelectedIndex();
        node = node->GetChildAt(index);
        if (node == nullptr)
        {
            return nullptr;
        }
    }
    return node->GetChildAt(row);
}

// Sends the text to the signal of that name and then to the listener. The listener hears of it
// even if nobody has asked for the signal object yet. An unknown name is logged and reaches
// neither.
void IMCBBrowser::EmitBrowserSignal(const std::string& name, const std::string& text)
{
    const auto found = mSignalEmitters.find(name);
    if (found == mSignalEmitters.end())
    {
        CLog::Log(kGui, LogLevel::Error, "Signal not found for browser ", GetName(), " : ", name);
        return;
    }
    found->second(text);
    if (mListener != nullptr)
    {
        mListener->OnBrowserSignal(this, name, text);
    }
}

// The templates are changed along with the live columns, because GetOrCreateColumn clones later
// columns from them and those should match. An item template that is toggled on also has its
// colours applied at once.
void IMCBBrowser::SetItemsBGActiveColor(const std::string& text)
{
    const juce::Colour colour = ColourFromHexText(text);
    if (mListTemplate != nullptr)
    {
        mListTemplate->SetItemsBGActiveColor(text);
    }
    for (MCBBrowserListContainer* column : mColumns)
    {
        column->SetItemsBGActiveColor(text);
        column->repaint();
    }
    if (mItemTemplate != nullptr)
    {
        mItemTemplate->SetBackgroundColourActive(colour);
        if (mItemTemplate->GetToggleState())
        {
            mItemTemplate->ApplyStateColours(true);
        }
    }
}

// Creates a signal object the first time its name is asked for and reuses it afterwards. The
// browser owns it and registers a plain pointer. Names it doesn't know go to the base class.
bool IMCBBrowser::CreateSignalOnDemand(const std::string& name)
{
    std::unique_ptr<TextSignal>* holder = nullptr;
    if (name == "ItemNameChanged")
    {
        holder = &mItemNameChanged;
    }
    else if (name == "ParentItemNameChanged")
    {
        holder = &mParentItemNameChanged;
    }
    else if (name == "FirstColumnItemNameChanged")
    {
        holder = &mFirstColumnItemNameChanged;
    }
    else if (name == "ItemPathChanged")
    {
        holder = &mItemPathChanged;
    }
    if (holder == nullptr)
    {
        return SmartComponent::CreateSignalOnDemand(name);
    }
    if (*holder == nullptr)
    {
        *holder = std::make_unique<TextSignal>();
    }
    RegisterSignal(name, holder->get());
    return true;
}

// Registers the handler for a slot the first time it is asked for by name, and passes unknown
// names to the base class. The handlers capture this, so they must not be called after the browser
// is gone.
bool IMCBBrowser::CreateSlotOnDemand(const std::string& name)
{
    if (name == "CloseBrowser")
    {
        RegisterSlot<void()>(name, [this] { HideComponent(); });
        return true;
    }
    if (name == "OpenBrowser")
    {
        RegisterSlot<void()>(name, [this] { ShowComponent(); });
        return true;
    }
    if (name == "ToggleVisibleBrowser")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 if (isVisible())
                                 {
                                     HideComponent();
                                 }
                                 else
                                 {
                                     ShowComponent();
                                 }
                             });
        return true;
    }
    if (name == "RefreshData")
    {
        RegisterSlot<void()>(name, [this] { ClearTree(); });
        return true;
    }
    if (name == "Validate")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 // On a folder, or with nothing highlighted, the slot tries to go
                                 // one level down; on a leaf it confirms. GoToChild copes with a
                                 // missing highlight by returning false.
                                 if (mPreSelectedNode == nullptr || !mPreSelectedNode->IsLeaf())
                                 {
                                     GoToChild(true);
                                 }
                                 else
                                 {
                                     ValidateSelection();
                                 }
                             });
        return true;
    }
    if (name == "SetItemsBGActiveColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text)
                                               { SetItemsBGActiveColor(text); });
        return true;
    }
    // Moves from leaf to leaf for "Previous" and "Next". It only highlights when pre-selection is
    // on, the browser is on screen and a click doesn't select; in a hidden browser the new entry
    // is confirmed at once, as nobody could see a highlight. The slots below copy this lambda,
    // because the local one ends with the call.
    const auto step = [this](int64_t direction)
    {
        const bool preSelect = mPreSelection && isVisible() && isShowing() && !mSelectOnClick;
        Navigate(direction, preSelect, false, true);
    };
    if (name == "Previous" || name == "Next")
    {
        const int64_t direction = name == "Next" ? 1 : -1;
        RegisterSlot<void()>(name, [step, direction] { step(direction); });
        return true;
    }
    // These match the up and down keys: they may stop on folders and follow the pre-selection
    // setting even while the browser is hidden.
    if (name == "NavigateToPrevious" || name == "NavigateToNext")
    {
        const int64_t direction = name == "NavigateToNext" ? 1 : -1;
        RegisterSlot<void()>(name, [this, direction]
                             { Navigate(direction, mPreSelection, false, false); });
        return true;
    }
    if (name == "Back")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 MCBTreeNode* entry =
                                     mPreSelection ? mPreSelectedNode : mCurrentNode;
                                 if (entry != nullptr && entry->GetParent() != nullptr)
                                 {
                                     GoToParent(mPreSelection);
                                 }
                             });
        return true;
    }
    if (name == "SelectRandom")
    {
        RegisterSlot<void()>(name, [this] { SelectRandom(); });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
