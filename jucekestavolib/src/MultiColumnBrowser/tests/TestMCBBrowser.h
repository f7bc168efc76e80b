#pragma once

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "MultiColumnBrowser/tree/MCBTreeNode.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::MultiColumnBrowserTest
{
/**
 * A browser over a fixed tree, its first leaf the initial entry ("test-mcb-browser"):
 * "Bass" {"Bass 1", "Bass 2"}, "Keys" {"Piano", "Sub" {"Deep 1"}}, "Pads" {"Pad 0" .. "Pad 49"}
 * and the leaf "Solo"; or the small tree "A" {"a1", "a2"}, "B" {"b1", "b2"} (the names of a
 * second variant "A" {"x1", "a2"}), or two empty folders. Entries' paths are "/" + name, so full
 * paths read "/A/a1". Removal requests are recorded, and carried out through the base's popup
 * when mUsePopup is set; DeleteItem answers mAllowDelete.
 */
class TestMCBBrowser : public JuceKestavoLib::IMCBBrowser
{
public:
    using Node = JuceKestavoLib::MCBTreeNode;

    TestMCBBrowser(const XmlNode* node, const std::string& name,
                   JuceKestavoLib::DeclarativeUI::SShared& shared,
                   const JuceKestavoLib::DeclarativeUI::ParamAttributes& params)
        : IMCBBrowser(node, name, shared, params)
    {
        // The tree of the first build: "test-shape" (small, variant, empty) and "test-initial"
        // (a "/"-separated path of names).
        const std::string shape =
            JuceKestavoLib::ReadAttributeOrDefault("test-shape", node, nullptr, "");
        mShape = shape == "small"     ? Shape::kSmall
                 : shape == "variant" ? Shape::kSmallVariant
                 : shape == "empty"   ? Shape::kEmptyFolders
                                      : Shape::kFull;
        const std::string initial =
            JuceKestavoLib::ReadAttributeOrDefault("test-initial", node, nullptr, "");
        for (size_t start = 0; start < initial.size();)
        {
            const size_t end = std::min(initial.find('/', start), initial.size());
            mInitialPath.push_back(initial.substr(start, end - start));
            start = end + 1;
        }
    }

    static JuceKestavoLib::DeclarativeUI::SmartComponent*
    Create(const XmlNode* node, const std::string& name,
           JuceKestavoLib::DeclarativeUI::SShared& shared)
    {
        const auto params =
            JuceKestavoLib::DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        return new TestMCBBrowser(node, name, shared, params);
    }

    enum class Shape
    {
        kFull,
        kSmall,
        kSmallVariant,
        kEmptyFolders,
    };

    bool DeleteItem(Node* node) override
    {
        mDeleted.push_back(std::string(node->GetName()));
        return mAllowDelete;
    }

    void Save() override {}

    Node* FindInitialNode() override
    {
        if (mNoInitialNode)
        {
            return nullptr;
        }
        return mInitialPath.empty() ? mRoot->GetFirstLeaf() : At(mInitialPath);
    }

    static Node* Add(Node& parent, const std::string& name, bool leaf)
    {
        return parent.AddChild(std::make_unique<Node>(name, "/" + name, leaf));
    }

    void CreateDataTree() override
    {
        mRoot = std::make_unique<Node>("root", "", false);
        mRoot->SetDepth(Node::kNone);
        ++mBuildCount;
        if (mShape == Shape::kSmall || mShape == Shape::kSmallVariant)
        {
            Node* a = Add(*mRoot, "A", false);
            Add(*a, mShape == Shape::kSmall ? "a1" : "x1", true);
            Add(*a, "a2", true);
            Node* b = Add(*mRoot, "B", false);
            Add(*b, "b1", true);
            Add(*b, "b2", true);
            for (Node* leaf :
                 {a->GetChildAt(0), a->GetChildAt(1), b->GetChildAt(0), b->GetChildAt(1)})
            {
                leaf->SetFactory(false);
            }
            return;
        }
        if (mShape == Shape::kEmptyFolders)
        {
            Add(*mRoot, "A", false);
            Add(*mRoot, "B", false);
            return;
        }
        Node* bass = mRoot->AddChild(std::make_unique<Node>("Bass", false));
        bass->AddChild(std::make_unique<Node>("Bass 1", true));
        bass->AddChild(std::make_unique<Node>("Bass 2", true));
        Node* keys = mRoot->AddChild(std::make_unique<Node>("Keys", false));
        keys->AddChild(std::make_unique<Node>("Piano", true));
        Node* sub = keys->AddChild(std::make_unique<Node>("Sub", false));
        sub->AddChild(std::make_unique<Node>("Deep 1", true));
        Node* pads = mRoot->AddChild(std::make_unique<Node>("Pads", false));
        for (int i = 0; i < 50; ++i)
        {
            Node* pad = pads->AddChild(std::make_unique<Node>("Pad " + std::to_string(i), true));
            pad->SetFactory(i % 2 == 0);
        }
        mRoot->AddChild(std::make_unique<Node>("Solo", true));
    }

    void AskDeleteItem(Node* node) override
    {
        mDeleteRequests.push_back(node);
        if (mUsePopup)
        {
            IMCBBrowser::AskDeleteItem(node);
        }
    }

    /** The entry at the path of names from the root, or null. */
    Node* At(const std::vector<std::string>& names) const
    {
        Node* node = mRoot.get();
        for (const std::string& name : names)
        {
            node = node != nullptr ? node->FindChildByName(name) : nullptr;
        }
        return node;
    }

    bool mNoInitialNode = false;
    std::vector<std::string> mInitialPath;
    Shape mShape = Shape::kFull;
    bool mAllowDelete = false;
    bool mUsePopup = false;
    int mBuildCount = 0;
    std::vector<Node*> mDeleteRequests;
    std::vector<std::string> mDeleted;
};
} // namespace Kestavo::MultiColumnBrowserTest
