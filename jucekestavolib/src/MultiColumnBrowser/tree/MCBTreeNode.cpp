/*
 * Implements the browser's tree node: building, changing, searching and walking a tree in which
 * each node owns its children. A node keeps its children in an ordered list and also in a map from
 * name to raw pointer, and each child knows its parent, index and depth, so a method that changes
 * the list must bring the others in line. Walks down the tree use explicit stacks rather than
 * recursion, visiting a node before its children and siblings in list order. Finding, collecting
 * and leaf lookups are all built on these walks.
 */
#include "MCBTreeNode.h"

#include "CLog.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Calls `piece` for every non-empty piece of a "/"-separated path; stops when it says false. */
template <typename Function> bool ForEachPathPiece(std::string_view path, Function piece)
{
    std::size_t start = 0;
    // Slashes at either end or in a row yield no piece: "/A//a1/" gives "A" and "a1". An empty
    // path calls nothing and returns true.
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
        {
            end = path.size();
        }
        if (end > start && !piece(path.substr(start, end - start)))
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}
} // namespace

MCBTreeNode::MCBTreeNode(std::string name, bool isLeaf)
    : mPath(name)
    , mIsLeaf(isLeaf)
{
    // Members are initialised in declaration order whatever the list says, so the name is moved
    // only here, once mPath has its own copy.
    mName = std::move(name);
}

MCBTreeNode::MCBTreeNode(std::string name, std::string path, bool isLeaf)
    : mName(std::move(name))
    , mPath(std::move(path))
    , mIsLeaf(isLeaf)
{
}

MCBTreeNode::~MCBTreeNode()
{
    // Subtrees are taken apart level by level, so a chain of any depth never recurses.
    std::vector<std::unique_ptr<MCBTreeNode>> pending = std::move(mChildren);
    while (!pending.empty())
    {
        std::unique_ptr<MCBTreeNode> node = std::move(pending.back());
        pending.pop_back();
        if (node)
        {
            for (auto& child : node->mChildren)
            {
                pending.push_back(std::move(child));
            }
            // The children now wait in `pending`, so when `node` is destroyed at the end of this
            // pass its own destructor finds nothing to descend into.
            node->mChildren.clear();
        }
    }
}

// Joins the paths from the root down without adding separators: "" + "/A" + "/a1" gives "/A/a1".
// Nodes whose path is just their name therefore run together.
std::string MCBTreeNode::GetFullPath(bool /*folderOnly*/) const
{
    if (mParent == nullptr)
    {
        return mPath;
    }
    return mParent->GetFullPath(false) + mPath;
}

MCBTreeNode* MCBTreeNode::FindChildByName(std::string_view name) const
{
    const auto found = mChildrenByName.find(std::string(name));
    return found == mChildrenByName.end() ? nullptr : found->second;
}

// Takes ownership and returns a plain pointer that stays valid while the child lives in the tree.
// A null child is ignored and gives null.
MCBTreeNode* MCBTreeNode::AddChild(std::unique_ptr<MCBTreeNode> child)
{
    KESTAVO_ASSERT_MSG(!IsLeaf(), "gui",
                       "MCBTreeNode::AddChild: node cannot be a leaf (dangles the unique_ptr)");
    if (!child)
    {
        return nullptr;
    }
    child->mParent = this;
    child->mIndex = mChildren.size();
    const std::uint64_t wanted = mDepth + 1;
    if (child->mDepth != wanted)
    {
        // The whole subtree moves by the same amount. The arithmetic is unsigned and wraps, so
        // moving up works too: a child of depth 3 added under depth 0 should have 1, the shift is
        // 1 - 3 modulo 2^64, and its own children go from 4 to 2.
        const std::uint64_t shift = wanted - child->mDepth;
        std::vector<MCBTreeNode*> pending{child.get()};
        while (!pending.empty())
        {
            MCBTreeNode* node = pending.back();
            pending.pop_back();
            node->mDepth += shift;
            for (const auto& grandChild : node->mChildren)
            {
                if (grandChild)
                {
                    pending.push_back(grandChild.get());
                }
            }
        }
    }
    MCBTreeNode* added = child.get();
    // Of several children with the same name, the one added last is found by name. This must come
    // before the move below, which empties `child`.
    mChildrenByName[std::string(child->GetName())] = added;
    mChildren.push_back(std::move(child));
    return added;
}

void MCBTreeNode::ClearChildren()
{
    mChildrenByName.clear();
    // The old children are held locally and destroyed on return, when this node no longer refers
    // to them.
    std::vector<std::unique_ptr<MCBTreeNode>> children = std::move(mChildren);
    mChildren.clear();
}

void MCBTreeNode::RemoveChildAt(std::uint64_t index)
{
    if (index >= mChildren.size())
    {
        return;
    }
    // The search goes by the stored index rather than the list position, and skips null slots.
    const auto found =
        std::find_if(mChildren.begin(), mChildren.end(),
                     [index](const auto& child) { return child && child->mIndex == index; });
    if (found == mChildren.end())
    {
        return;
    }
    mChildrenByName.erase(std::string((*found)->GetName()));
    std::unique_ptr<MCBTreeNode> removed = std::move(*found);
    mChildren.erase(found);
    removed->mParent = nullptr;
    removed.reset();
    // Closes the gap: after removing 1 from 0, 1, 2, 3, the children that had 2 and 3 become 1 and
    // 2.
    for (auto& child : mChildren)
    {
        if (child && child->mIndex && *child->mIndex >= index)
        {
            *child->mIndex -= 1;
        }
    }
}

// Drops folders without children, and null slots with them. Direct children alone are tested, so a
// folder holding just an empty folder stays; clearing nested ones means working from the deepest
// level up.
void MCBTreeNode::RemoveEmptyChildren()
{
    std::vector<std::unique_ptr<MCBTreeNode>> kept;
    kept.reserve(mChildren.size());
    std::vector<std::unique_ptr<MCBTreeNode>> dropped;
    for (auto& child : mChildren)
    {
        if (child && (child->IsLeaf() || !child->mChildren.empty()))
        {
            kept.push_back(std::move(child));
        }
        else if (child)
        {
            const auto entry = mChildrenByName.find(std::string(child->GetName()));
            // The name may by now belong to a sibling with the same name, whose entry must
            // survive.
            if (entry != mChildrenByName.end() && entry->second == child.get())
            {
                mChildrenByName.erase(entry);
            }
            dropped.push_back(std::move(child));
        }
    }
    mChildren = std::move(kept);
    for (std::size_t i = 0; i < mChildren.size(); ++i)
    {
        mChildren[i]->mIndex = i;
    }
}

void MCBTreeNode::SortChildren(FunctionRef<bool(const MCBTreeNode&, const MCBTreeNode&)> less)
{
    // Stable, so children that `less` holds equal keep their order. `less` must be a strict
    // ordering and never sees null, as null slots go to the end. The name map needs no update
    // because the nodes themselves stay where they are in memory.
    std::stable_sort(
        mChildren.begin(), mChildren.end(),
        [&less](const std::unique_ptr<MCBTreeNode>& a, const std::unique_ptr<MCBTreeNode>& b)
        {
            if (!a || !b)
            {
                return a && !b;
            }
            return less(*a, *b);
        });
    for (std::size_t i = 0; i < mChildren.size(); ++i)
    {
        if (mChildren[i])
        {
            mChildren[i]->mIndex = i;
        }
    }
}

MCBTreeNode* MCBTreeNode::GetChildAt(std::uint64_t index) const
{
    if (IsLeaf() || index == kNone || index >= mChildren.size())
    {
        return nullptr;
    }
    // Matches the stored index, since the list position alone does not settle which child has it.
    for (const auto& child : mChildren)
    {
        if (child && child->mIndex == index)
        {
            return child.get();
        }
    }
    return nullptr;
}

void MCBTreeNode::Visit(FunctionRef<void(MCBTreeNode&)> function)
{
    // An explicit stack of (node, next child position): the function may add children to the
    // node it is given, and those are walked in turn.
    function(*this);
    std::vector<std::pair<MCBTreeNode*, std::size_t>> stack{{this, 0}};
    while (!stack.empty())
    {
        auto& [node, next] = stack.back();
        if (next >= node->mChildren.size())
        {
            stack.pop_back();
            continue;
        }
        // The position is advanced before the function runs, and the list size is read afresh on
        // each pass, which is what lets added children be reached. The function must not destroy
        // the node it is given or its ancestors, as the stack holds plain pointers to them.
        MCBTreeNode* child = node->mChildren[next++].get();
        if (child != nullptr)
        {
            function(*child);
            stack.emplace_back(child, 0);
        }
    }
}

// Pieces are matched against names, not stored paths, starting below this node. An empty path
// gives this node itself, and the first unknown piece ends the search with null.
MCBTreeNode* MCBTreeNode::FindByPath(std::string_view path) const
{
    const MCBTreeNode* current = this;
    const bool found = ForEachPathPiece(path,
                                        [&current](std::string_view piece)
                                        {
                                            current = current->FindChildByName(piece);
                                            return current != nullptr;
                                        });
    return found ? const_cast<MCBTreeNode*>(current) : nullptr;
}

MCBTreeNode* MCBTreeNode::FindOrCreatePath(std::string_view path)
{
    MCBTreeNode* current = this;
    ForEachPathPiece(path,
                     [&current](std::string_view piece)
                     {
                         MCBTreeNode* next = current->FindChildByName(piece);
                         if (next == nullptr)
                         {
                             // Missing pieces become folders with an empty path, which add nothing
                             // to GetFullPath. The node they are added to must not be a leaf.
                             next = current->AddChild(
                                 std::make_unique<MCBTreeNode>(std::string(piece), "", false));
                         }
                         current = next;
                         return true;
                     });
    return current;
}

// Appends in walking order and keeps what `out` already holds. The starting node is left out, even
// if it would match.
void MCBTreeNode::CollectIf(std::vector<MCBTreeNode*>& out, Predicate predicate) const
{
    const_cast<MCBTreeNode*>(this)->Visit(
        [this, &out, &predicate](MCBTreeNode& node)
        {
            if (&node != this && predicate(node))
            {
                out.push_back(&node);
            }
        });
}

MCBTreeNode* MCBTreeNode::FindIf(Predicate predicate) const
{
    // Has its own walk because Visit cannot stop early. The starting node is not tested, so the
    // result lies strictly below it.
    std::vector<std::pair<const MCBTreeNode*, std::size_t>> stack{{this, 0}};
    while (!stack.empty())
    {
        auto& [node, next] = stack.back();
        if (next >= node->mChildren.size())
        {
            stack.pop_back();
            continue;
        }
        MCBTreeNode* child = node->mChildren[next++].get();
        if (child != nullptr)
        {
            if (predicate(*child))
            {
                return child;
            }
            stack.emplace_back(child, 0);
        }
    }
    return nullptr;
}

bool MCBTreeNode::AnyOf(Predicate predicate) const
{
    return FindIf(predicate) != nullptr;
}

MCBTreeNode* MCBTreeNode::FindLeafByDisplayName(std::string_view text) const
{
    return FindIf([text](const MCBTreeNode& node)
                  { return node.IsLeaf() && node.GetDisplayName() == text; });
}

MCBTreeNode* MCBTreeNode::GetFirstLeaf()
{
    // Needed because FindIf does not test its starting node. A tree of empty folders has no leaf
    // and gives null.
    if (IsLeaf())
    {
        return this;
    }
    return FindIf([](const MCBTreeNode& node) { return node.IsLeaf(); });
}

std::vector<MCBTreeNode*> CollectLeaves(const std::vector<MCBTreeNode*>& startNodes)
{
    std::vector<MCBTreeNode*> leaves;
    for (MCBTreeNode* start : startNodes)
    {
        if (start == nullptr)
        {
            continue;
        }
        // CollectIf would skip the start itself, so a leaf is added directly. Overlapping starts
        // repeat leaves: for "Keys" {"Piano", "Sub" {"Deep 1"}}, starting at both "Keys" and "Sub"
        // lists "Deep 1" twice.
        if (start->IsLeaf())
        {
            leaves.push_back(start);
            continue;
        }
        start->CollectIf(leaves, [](const MCBTreeNode& node) { return node.IsLeaf(); });
    }
    return leaves;
}

std::vector<std::uint64_t> MCBTreeNode::GetPathFromRoot() const
{
    std::vector<std::uint64_t> path;
    // Indexes are gathered from the node upwards and then reversed. A node at index 0 of a folder
    // at 1, itself in a top-level folder at 1, gives {1, 1, 0}; the root gives an empty path.
    for (const MCBTreeNode* node = this; node->mParent != nullptr && node->mIndex;
         node = node->mParent)
    {
        path.push_back(*node->mIndex);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

MCBTreeNode* MCBTreeNode::GetTopLevelAncestor()
{
    MCBTreeNode* current = this;
    // Stops at the node whose parent is the root, so a top-level node returns itself, as does a
    // node without a parent.
    while (current->mParent != nullptr && current->mParent->mParent != nullptr)
    {
        current = current->mParent;
    }
    return current;
}
} // namespace Kestavo::JuceKestavoLib
