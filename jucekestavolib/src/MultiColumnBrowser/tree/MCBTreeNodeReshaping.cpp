/*
 * Rearranges a tree that is already built: moves, renames, groups and deletes nodes. ApplyReorder
 * and ApplyRegroupAndRename turn rules into MoveChild calls, which detach a child by name, extend
 * its path and append it elsewhere. A move leaves a null slot in the source, so
 * RemoveEmptyChildren has to follow; it also drops folders left childless and renumbers.
 * MergeSimilarChildren detaches leaves itself, and ApplyNodeFilter closes its slots without
 * renumbering.
 */
#include "CLog.h"
#include "MCBTreeNode.h"

#include <algorithm>
#include <map>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::string_view kRootKey = "##ROOT";
constexpr std::string_view kLegacyDestination = "##LEGACY";

std::string WithForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/** Joins two stored paths with "/" ("\" read as "/"); an empty side adds nothing. */
std::string JoinPaths(std::string left, std::string right)
{
    left = WithForwardSlashes(std::move(left));
    right = WithForwardSlashes(std::move(right));
    if (right.empty())
    {
        return left;
    }
    // One slash on either side is enough, and none is removed: "a/" and "/b" give "a//b".
    if (left.empty() || left.back() == '/' || right.front() == '/')
    {
        return left + right;
    }
    return left + "/" + right;
}

// "Keys\Piano" and "Keys/Piano" both give "Piano"; a path ending in a slash gives an empty string.
std::string LastPathComponent(const std::string& path)
{
    const std::string forward = WithForwardSlashes(path);
    const std::size_t slash = forward.find_last_of('/');
    return slash == std::string::npos ? forward : forward.substr(slash + 1);
}

// A node counts as inside itself, so MoveChild also refuses the moved node as its own destination.
bool IsInside(const MCBTreeNode* node, const MCBTreeNode* ancestor)
{
    for (; node != nullptr; node = node->GetParent())
    {
        if (node == ancestor)
        {
            return true;
        }
    }
    return false;
}

/** The last node of the "/"-separated path that exists below `from` (`from` itself at least). */
MCBTreeNode* DeepestExisting(MCBTreeNode& from, std::string_view path)
{
    MCBTreeNode* current = &from;
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
        {
            end = path.size();
        }
        // Empty pieces are skipped, so "a//b" and "a/b/" lead to the same node as "a/b". Nothing
        // is created, which lets MoveChild test a destination before it changes the tree.
        if (end > start)
        {
            MCBTreeNode* next = current->FindChildByName(path.substr(start, end - start));
            if (next == nullptr)
            {
                break;
            }
            current = next;
        }
        start = end + 1;
    }
    return current;
}
} // namespace

// Hands ownership to the caller and leaves a null slot, so the indexes of the siblings stay as
// they are until RemoveEmptyChildren. The child needs an index entry under the name and must still
// bear that name.
std::unique_ptr<MCBTreeNode> MCBTreeNode::TakeChildByName(std::string_view name)
{
    const auto entry = mChildrenByName.find(std::string(name));
    if (entry == mChildrenByName.end())
    {
        return nullptr;
    }
    mChildrenByName.erase(entry);
    for (auto& child : mChildren)
    {
        if (child && child->GetName() == name)
        {
            std::unique_ptr<MCBTreeNode> taken = std::move(child);
            taken->mParent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

MCBTreeNode* MCBTreeNode::MoveChild(MCBTreeNode& destinationRoot, MCBTreeNode& sourceParent,
                                    std::string_view destination, std::string_view name)
{
    if (destination == kLegacyDestination)
    {
        // Deletion closes its gap at once, unlike a move, which leaves the slot for the caller to
        // clear.
        if (MCBTreeNode* child = sourceParent.FindChildByName(name))
        {
            sourceParent.RemoveChildAt(child->GetIndex());
        }
        return nullptr;
    }
    // A destination below the moved node would make it its own ancestor: refused before any
    // folder of the destination is made.
    if (MCBTreeNode* moving = sourceParent.FindChildByName(name);
        moving != nullptr && IsInside(DeepestExisting(destinationRoot, destination), moving))
    {
        CLog::Log("gui", LogLevel::Warning, "MCBTreeNode::MoveChild: cannot move ", name,
                  " into itself (", destination, ")");
        return nullptr;
    }
    // Nor does a destination that runs into a leaf: a leaf never holds children.
    if (DeepestExisting(destinationRoot, destination)->IsLeaf())
    {
        CLog::Log("gui", LogLevel::Warning, "MCBTreeNode::MoveChild: destination ", destination,
                  " runs into a leaf; ", name, " stays");
        return nullptr;
    }
    MCBTreeNode* target = destinationRoot.FindOrCreatePath(destination);
    std::unique_ptr<MCBTreeNode> node = sourceParent.TakeChildByName(name);
    if (!node)
    {
        return nullptr;
    }
    // GetFullPath puts the parent's path in front, and that parent is about to change, so the old
    // folder's path moves into the node: "Lead" from "Synths" becomes "Synths/Lead". A child of
    // the root keeps its path as it is.
    const bool fromRoot = sourceParent.GetParent() == nullptr || name.empty();
    node->mPath = JoinPaths(fromRoot ? std::string() : sourceParent.mPath, node->mPath);
    node->mRelocated = true;
    return target->AddChild(std::move(node));
}

void MCBTreeNode::ApplyReorder(MCBTreeNode& root, const ReshapeRuleList& rules)
{
    if (root.IsLeaf())
    {
        return;
    }
    for (const ReshapeRule& rule : rules)
    {
        MCBTreeNode* folder = rule.mKey == kRootKey ? &root : root.FindByPath(rule.mKey);
        if (folder == nullptr)
        {
            continue;
        }
        for (const auto& [first, second] : rule.mEntries)
        {
            // The two forms read the rule differently. With "*" the source is found from the root
            // and the destination lies below the key's folder; otherwise the key's folder is the
            // source and the destination starts at the root.
            if (!first.empty() && first.back() == '*')
            {
                const std::string_view sourcePath =
                    std::string_view(first).substr(0, first.size() >= 2 ? first.size() - 2 : 0);
                MCBTreeNode* source = root.FindByPath(sourcePath);
                if (source == nullptr)
                {
                    continue;
                }
                // Names are gathered first because a move empties slots of this list, and may
                // append to it when the destination lies inside the source.
                std::vector<std::string> names;
                for (const auto& child : source->mChildren)
                {
                    if (child)
                    {
                        names.push_back(LastPathComponent(child->mPath));
                    }
                }
                for (const std::string& childName : names)
                {
                    MoveChild(*folder, *source, second, childName);
                }
                source->RemoveEmptyChildren();
            }
            else
            {
                MoveChild(root, *folder, second, first);
            }
        }
        folder->RemoveEmptyChildren();
    }
    // Cleaning a rule's folder drops only that folder's children; a top-level folder that the
    // rules emptied is itself dropped here.
    root.RemoveEmptyChildren();
}

void MCBTreeNode::ApplyRegroupAndRename(MCBTreeNode& root, const ReshapeRuleList& rules)
{
    if (root.IsLeaf())
    {
        return;
    }
    for (const ReshapeRule& rule : rules)
    {
        MCBTreeNode* folder = rule.mKey == kRootKey ? &root : root.FindByPath(rule.mKey);
        if (folder == nullptr)
        {
            continue;
        }
        for (const auto& [destination, prefix] : rule.mEntries)
        {
            std::vector<std::string> names;
            for (const auto& child : folder->mChildren)
            {
                // A name shorter than the prefix compares as a whole and fails; an empty prefix
                // matches every child. The names are copied before any move, since the destination
                // may be a new folder in this same list.
                if (child && child->GetName().substr(0, prefix.size()) == prefix)
                {
                    names.emplace_back(child->GetName());
                }
            }
            for (const std::string& name : names)
            {
                MCBTreeNode* moved = MoveChild(root, *folder, destination, name);
                // A name that is the prefix alone has nothing after it and keeps its name.
                if (moved != nullptr && name.size() > prefix.size())
                {
                    // Drops the prefix and one more character, whatever it is: with "Bass", both
                    // "Bass_Deep" and "Bass Sub" lose five characters and become "Deep" and "Sub".
                    // The parent's name index keeps the name from before.
                    moved->SetName(name.substr(prefix.size() + 1));
                }
            }
            folder->RemoveEmptyChildren();
        }
    }
}

void MCBTreeNode::MergeSimilarChildren(std::string_view delimiter, MCBTreeNode& root,
                                       MCBTreeNode& parent)
{
    // An empty delimiter would be found at position 0 of every name and put all leaves into one
    // group.
    if (delimiter.empty())
    {
        return;
    }
    // The map orders the new folders by prefix, while the leaves of a group keep their sibling
    // order.
    std::map<std::string, std::vector<std::unique_ptr<MCBTreeNode>>> groups;
    for (auto& child : parent.mChildren)
    {
        if (!child || !child->IsLeaf())
        {
            continue;
        }
        const std::string name(child->GetName());
        // Only the first delimiter splits: "Pad - Air - Wide" goes to "Pad" as "Air - Wide", which
        // another call on that folder can split again.
        const std::size_t at = name.find(delimiter);
        if (at == std::string::npos)
        {
            continue;
        }
        const auto entry = parent.mChildrenByName.find(name);
        // Siblings may share a name, so the entry is erased only when it points to this child.
        if (entry != parent.mChildrenByName.end() && entry->second == child.get())
        {
            parent.mChildrenByName.erase(entry);
        }
        child->SetName(name.substr(at + delimiter.size()));
        child->mDepth = parent.mDepth + 2;
        child->mParent = nullptr;
        groups[name.substr(0, at)].push_back(std::move(child));
    }
    // Closes the slots of the detached leaves before folders are appended, so the new folders come
    // after all remaining children.
    parent.RemoveEmptyChildren();
    for (auto& [prefix, leaves] : groups)
    {
        // Looked up among the root's children, not the parent's: a top-level folder of that name
        // takes the leaves wherever the parent lies.
        MCBTreeNode* existing = root.FindChildByName(prefix);
        if (existing == nullptr)
        {
            auto folder = std::make_unique<MCBTreeNode>(prefix, "", false);
            folder->mDepth = parent.mDepth + 1;
            for (auto& leaf : leaves)
            {
                folder->AddChild(std::move(leaf));
            }
            parent.AddChild(std::move(folder));
        }
        else if (!existing->IsLeaf())
        {
            // The folder's path would also be put in front of the arriving leaves, which did not
            // come from it. It is therefore pushed down into the present children, "Warm" in "Pad"
            // becoming "Pad/Warm", and cleared before the leaves are added.
            if (!existing->mPath.empty())
            {
                for (auto& child : existing->mChildren)
                {
                    if (child)
                    {
                        child->mPath = existing->mPath + "/" + child->mPath;
                    }
                }
                existing->mPath.clear();
            }
            for (auto& leaf : leaves)
            {
                existing->AddChild(std::move(leaf));
            }
        }
        // A leaf of that name at the top: the group's leaves go with `leaves`.
    }
}

void MCBTreeNode::ApplyNodeFilter(MCBTreeNode& node, const NodeFilter& filter)
{
    for (auto& child : node.mChildren)
    {
        if (!child)
        {
            continue;
        }
        // The subtree is filtered first, so the filter sees a folder with its rejected children
        // already gone. The start node itself is not tested.
        ApplyNodeFilter(*child, filter);
        if (!filter(*child))
        {
            // The entry must go before the reset, because both its key and the comparison need the
            // living child.
            const auto entry = node.mChildrenByName.find(std::string(child->GetName()));
            if (entry != node.mChildrenByName.end() && entry->second == child.get())
            {
                node.mChildrenByName.erase(entry);
            }
            child.reset();
        }
    }
    node.mChildren.erase(std::remove(node.mChildren.begin(), node.mChildren.end(), nullptr),
                         node.mChildren.end());
}
} // namespace Kestavo::JuceKestavoLib
