#pragma once

#include "MCBTreeNode.h"

#include <memory>
#include <sstream>
#include <string>

namespace Kestavo::JuceKestavoLib::TreeTest
{
/** One line per node below `root`, indented by level: "name d<depth> i<index> p<path>"; a leaf
    ends with " *", a dummy with " dummy". */
inline std::string Shape(const MCBTreeNode& root)
{
    std::ostringstream out;

    struct Walker
    {
        std::ostringstream& mOut;

        void Walk(const MCBTreeNode& node, int level)
        {
            for (const auto& child : node.GetChildren())
            {
                if (!child)
                {
                    mOut << std::string(level * 2, ' ') << "(empty slot)\n";
                    continue;
                }
                mOut << std::string(level * 2, ' ') << child->GetName() << " d"
                     << static_cast<long long>(child->GetDepth()) << " i"
                     << static_cast<long long>(child->GetIndex()) << " p" << child->GetPath()
                     << (child->IsLeaf() ? " *" : "") << (child->IsDummy() ? " dummy" : "") << "\n";
                Walk(*child, level + 1);
            }
        }
    };

    Walker{out}.Walk(root, 0);
    return out.str();
}

/** A browser root: depth none, so its children have depth 0. */
inline std::unique_ptr<MCBTreeNode> MakeRoot()
{
    auto root = std::make_unique<MCBTreeNode>("", "", false);
    root->SetDepth(MCBTreeNode::kNone);
    return root;
}

inline MCBTreeNode* Folder(MCBTreeNode& parent, const std::string& name)
{
    return parent.AddChild(std::make_unique<MCBTreeNode>(name, false));
}

inline MCBTreeNode* Leaf(MCBTreeNode& parent, const std::string& name)
{
    return parent.AddChild(std::make_unique<MCBTreeNode>(name, true));
}
} // namespace Kestavo::JuceKestavoLib::TreeTest
