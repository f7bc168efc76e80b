/*
 * Finds the neighbouring entry for a step through the browser, within a folder or across folders.
 * GetNext and GetPrevious give NextImpl a budget sized to the tree; it tries the siblings, then
 * the neighbours of each ancestor, then the edge of its own parent. NextImpl can answer with an
 * empty folder, so its callers walk on from there. Step repeats these walks and can then go down
 * to a leaf. Everything goes by stored sibling indexes and depths, so these must be up to date.
 */
#include "MCBTreeNode.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * Hops left for one walk. Skipping empty folders has no end when every entry reached is one,
 * and a failed climb is retried from every higher ancestor; the budget ends both, and the walk
 * then answers null.
 */
struct MCBTreeNode::WalkBudget
{
    std::uint64_t mLeft = 0;

    bool Spend()
    {
        if (mLeft == 0)
        {
            return false;
        }
        --mLeft;
        return true;
    }
};

namespace
{
std::uint64_t CountTree(const MCBTreeNode& node)
{
    // Counts from the root, not from the given node, because a walk can cross into other folders.
    const MCBTreeNode* top = &node;
    while (top->GetParent() != nullptr)
    {
        top = top->GetParent();
    }
    std::uint64_t count = 0;
    std::vector<const MCBTreeNode*> pending{top};
    while (!pending.empty())
    {
        const MCBTreeNode* current = pending.back();
        pending.pop_back();
        ++count;
        for (const auto& child : current->GetChildren())
        {
            if (child)
            {
                pending.push_back(child.get());
            }
        }
    }
    return count;
}

/** The child carrying `index`, looking first at the slot of that position. */
MCBTreeNode* ChildAt(const MCBTreeNode& parent, std::uint64_t index)
{
    const auto& children = parent.GetChildren();
    if (!parent.IsLeaf() && index < children.size() && children[index] &&
        children[index]->GetIndex() == index)
    {
        return children[index].get();
    }
    // Indexes can have gaps after ApplyNodeFilter: with children left at 0 and 2, index 2 sits in
    // slot 1, so the slot test fails and a search is needed.
    return parent.GetChildAt(index);
}

MCBTreeNode* EdgeChild(const MCBTreeNode& parent, bool forward)
{
    const std::uint64_t count = parent.GetChildCount();
    if (count == 0)
    {
        return nullptr;
    }
    // Null when no child carries that index, so callers test the result before going on.
    return ChildAt(parent, forward ? 0 : count - 1);
}
} // namespace

bool MCBTreeNode::IsFilledFolder() const
{
    return !IsLeaf() && !mChildren.empty();
}

bool MCBTreeNode::IsEmptyFolder() const
{
    return !IsLeaf() && mChildren.empty();
}

MCBTreeNode* MCBTreeNode::NextImpl(bool wrap, bool forward, WalkBudget& budget)
{
    // Recursive calls spend from the same budget. The root has no siblings, so a climb ends there
    // with null.
    if (!budget.Spend() || mParent == nullptr)
    {
        return nullptr;
    }
    if (mIndex)
    {
        // The siblings in walking order, empty folders skipped; with wrap the scan comes round
        // to this node last, so it never leaves the folder.
        const std::uint64_t count = mParent->GetChildCount();
        const std::int64_t n = mParent->IsLeaf() ? -1 : static_cast<std::int64_t>(count);
        std::uint64_t cursor = *mIndex;
        for (std::uint64_t k = 0; k < count; ++k)
        {
            if (forward)
            {
                if (static_cast<std::int64_t>(cursor) < n - 1 && cursor < count)
                {
                    ++cursor;
                }
                else if (wrap)
                {
                    cursor = 0;
                }
                else
                {
                    break;
                }
            }
            else
            {
                if (cursor > 0 && cursor <= count)
                {
                    --cursor;
                }
                else if (wrap && n > 0)
                {
                    cursor = count - 1;
                }
                else
                {
                    break;
                }
            }
            MCBTreeNode* candidate = ChildAt(*mParent, cursor);
            if (candidate == nullptr)
            {
                break;
            }
            if (!candidate->IsEmptyFolder())
            {
                return candidate;
            }
        }
    }
    // With folders X{a, b} and Y{c}, going forward from b without wrap runs out of siblings; X
    // answers Y, and since Y is less deep than b the loop below enters it and returns c. A leaf
    // met on the way down is returned at its lesser depth.
    for (MCBTreeNode* ancestor = mParent; ancestor != nullptr; ancestor = ancestor->mParent)
    {
        MCBTreeNode* found = ancestor->NextImpl(wrap, forward, budget);
        while (found != nullptr && found->IsEmptyFolder())
        {
            found = found->NextImpl(wrap, forward, budget);
        }
        if (found != nullptr)
        {
            while (found->IsFilledFolder() && found->mDepth < mDepth)
            {
                found = EdgeChild(*found, forward);
                if (found == nullptr)
                {
                    return nullptr;
                }
            }
            return found;
        }
        if (budget.mLeft == 0)
        {
            return nullptr;
        }
    }
    // No ancestor had a neighbour, so the walk comes round even without wrap: after the last of A,
    // B, C under the root it returns A, and backward from A it returns C.
    MCBTreeNode* current = mParent;
    // A root of depth kNone is never less deep than this node, so it needs the separate test for a
    // null parent to be entered at all.
    while (current->IsFilledFolder() && (current->mDepth < mDepth || current->mParent == nullptr))
    {
        current = EdgeChild(*current, forward);
        if (current == nullptr)
        {
            return nullptr;
        }
    }
    return current;
}

MCBTreeNode* MCBTreeNode::GetNext(bool wrap)
{
    WalkBudget budget{4 * CountTree(*this) + 64};
    MCBTreeNode* found = NextImpl(wrap, true, budget);
    while (found != nullptr && found->IsEmptyFolder() && found != this)
    {
        found = found->NextImpl(wrap, true, budget);
    }
    return found != nullptr && found->IsEmptyFolder() ? nullptr : found;
}

MCBTreeNode* MCBTreeNode::GetPrevious(bool wrap)
{
    WalkBudget budget{4 * CountTree(*this) + 64};
    MCBTreeNode* found = NextImpl(wrap, false, budget);
    while (found != nullptr && found->IsEmptyFolder() && found != this)
    {
        found = found->NextImpl(wrap, false, budget);
    }
    return found != nullptr && found->IsEmptyFolder() ? nullptr : found;
}

MCBTreeNode* MCBTreeNode::Step(MCBTreeNode* node, std::uint64_t count, bool forward, bool wrap,
                               bool toLeaf)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    for (std::uint64_t k = 0; k < count; ++k)
    {
        MCBTreeNode* next = forward ? node->GetNext(wrap) : node->GetPrevious(wrap);
        if (next == nullptr)
        {
            // Running out of entries is no failure here: the last node reached is kept.
            break;
        }
        node = next;
    }
    if (toLeaf)
    {
        // Forward enters first children and backward last ones; an empty folder ends the descent
        // and is returned itself.
        while (node->IsFilledFolder())
        {
            node = EdgeChild(*node, forward);
            if (node == nullptr)
            {
                return nullptr;
            }
        }
    }
    return node;
}
} // namespace Kestavo::JuceKestavoLib
