#pragma once

#include "FunctionRef.h"
#include "ReshapeRule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A named entry of a multi-column browser: a folder or a leaf. A node owns its children; the
 * root is never shown and its children fill the first column. Indexes among siblings are
 * 0, 1, 2 ... in list order after every operation except ApplyNodeFilter. Depths count modulo
 * 2^64, so a root of depth kNone has first-column children of depth 0.
 * @thread message (no locks)
 */
class MCBTreeNode
{
public:
    static constexpr std::uint64_t kNone = UINT64_MAX;

    using Predicate = FunctionRef<bool(const MCBTreeNode&)>;
    using NodeFilter = std::function<bool(const MCBTreeNode&)>;

    /** The path is the name. */
    MCBTreeNode(std::string name, bool isLeaf);
    /** An empty path makes a folder that exists only in the browser. */
    MCBTreeNode(std::string name, std::string path, bool isLeaf);
    virtual ~MCBTreeNode();

    MCBTreeNode(const MCBTreeNode&) = delete;
    MCBTreeNode& operator=(const MCBTreeNode&) = delete;

    virtual std::string_view GetName() const { return mName; }

    virtual std::string GetDisplayName() const { return std::string(GetName()); }

    /** The parent's full path followed directly by this node's path; the base ignores the flag. */
    virtual std::string GetFullPath(bool folderOnly = false) const;

    bool IsLeaf() const { return mIsLeaf; }

    void SetName(std::string name) { mName = std::move(name); }

    const std::string& GetPath() const { return mPath; }

    void SetPath(std::string path) { mPath = std::move(path); }

    MCBTreeNode* GetParent() const { return mParent; }

    std::uint64_t GetDepth() const { return mDepth; }

    void SetDepth(std::uint64_t depth) { mDepth = depth; }

    /** kNone while the node has no index. */
    std::uint64_t GetIndex() const { return mIndex.value_or(kNone); }

    bool HasIndex() const { return mIndex.has_value(); }

    void SetIndex(std::optional<std::uint64_t> index) { mIndex = index; }

    /** Children in display order; a slot is null between a move and RemoveEmptyChildren. */
    const std::vector<std::unique_ptr<MCBTreeNode>>& GetChildren() const { return mChildren; }

    std::size_t GetChildCount() const { return mChildren.size(); }

    /** The child entered under that name (the name it had when added), or null. */
    MCBTreeNode* FindChildByName(std::string_view name) const;

    bool IsRelocated() const { return mRelocated; }

    void SetRelocated(bool relocated) { mRelocated = relocated; }

    bool IsFactory() const { return mIsFactory; }

    void SetFactory(bool isFactory) { mIsFactory = isFactory; }

    bool IsDummy() const { return mIsDummy; }

    void SetDummy(bool isDummy) { mIsDummy = isDummy; }

    /** Appends and owns the child; its subtree's depths shift to hang one below this node. */
    MCBTreeNode* AddChild(std::unique_ptr<MCBTreeNode> child);
    void ClearChildren();
    /** Deletes the child carrying that index and closes the gap; nothing for a missing index. */
    void RemoveChildAt(std::uint64_t index);
    /** Drops empty slots and childless folders among the direct children, then renumbers. */
    void RemoveEmptyChildren();
    /** Stable sort of the direct children (null slots last), then renumbered 0, 1, 2 ... */
    void SortChildren(FunctionRef<bool(const MCBTreeNode&, const MCBTreeNode&)> less);
    /** The first child carrying that index, or null. */
    MCBTreeNode* GetChildAt(std::uint64_t index) const;

    /** Pre-order over this node and its subtree; children added during the walk are visited. */
    void Visit(FunctionRef<void(MCBTreeNode&)> function);

    /** "/"-separated names, empty pieces skipped; "" is this node. */
    MCBTreeNode* FindByPath(std::string_view path) const;
    /** As FindByPath, creating each missing piece as a folder with an empty path. */
    MCBTreeNode* FindOrCreatePath(std::string_view path);

    void CollectIf(std::vector<MCBTreeNode*>& out, Predicate predicate) const;
    MCBTreeNode* FindIf(Predicate predicate) const;
    bool AnyOf(Predicate predicate) const;

    MCBTreeNode* FindLeafByDisplayName(std::string_view text) const;
    MCBTreeNode* GetFirstLeaf();

    /** Indexes from the root's child down to this node; empty for the root. */
    std::vector<std::uint64_t> GetPathFromRoot() const;
    /** The ancestor whose parent is the root (this node when its parent is the root). */
    MCBTreeNode* GetTopLevelAncestor();

    /** The next entry at the same level, crossing folders; null when the walk finds none. */
    MCBTreeNode* GetNext(bool wrap);
    MCBTreeNode* GetPrevious(bool wrap);
    /** `count` steps of GetNext or GetPrevious, then (toLeaf) down to a leaf of a folder. */
    static MCBTreeNode* Step(MCBTreeNode* node, std::uint64_t count, bool forward, bool wrap,
                             bool toLeaf);

    /**
     * Moves the child `name` of `sourceParent` to the folder `destination` below
     * `destinationRoot` (created when missing); "##LEGACY" deletes it instead. Null when nothing
     * moved. A destination inside the moved node itself is refused.
     */
    static MCBTreeNode* MoveChild(MCBTreeNode& destinationRoot, MCBTreeNode& sourceParent,
                                  std::string_view destination, std::string_view name);
    static void ApplyReorder(MCBTreeNode& root, const ReshapeRuleList& rules);
    static void ApplyRegroupAndRename(MCBTreeNode& root, const ReshapeRuleList& rules);
    /** Gathers the leaves of `parent` named "prefix<delimiter>rest" into folders "prefix". */
    static void MergeSimilarChildren(std::string_view delimiter, MCBTreeNode& root,
                                     MCBTreeNode& parent);

    /** Deletes every node the filter rejects, children first; sibling indexes are left as they
        are. An empty filter throws std::bad_function_call. */
    static void ApplyNodeFilter(MCBTreeNode& node, const NodeFilter& filter);

private:
    struct WalkBudget;

    MCBTreeNode* NextImpl(bool wrap, bool forward, WalkBudget& budget);
    bool IsFilledFolder() const;
    bool IsEmptyFolder() const;
    std::unique_ptr<MCBTreeNode> TakeChildByName(std::string_view name);

    std::vector<std::unique_ptr<MCBTreeNode>> mChildren;
    std::unordered_map<std::string, MCBTreeNode*> mChildrenByName;
    std::optional<std::uint64_t> mIndex;
    bool mRelocated = false;
    std::string mName;
    std::string mPath;
    MCBTreeNode* mParent = nullptr;
    std::uint64_t mDepth = 0;
    const bool mIsLeaf;
    bool mIsFactory = true;
    bool mIsDummy = false;
};

/** Every leaf below the start nodes (a leaf start node is itself), depth first in child order. */
std::vector<MCBTreeNode*> CollectLeaves(const std::vector<MCBTreeNode*>& startNodes);
} // namespace Kestavo::JuceKestavoLib
