#pragma once

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "MultiColumnBrowser/tree/MCBTreeNode.h"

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
 * and the leaf "Solo". Removal requests are recorded, never carried out.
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
    }

    static JuceKestavoLib::DeclarativeUI::SmartComponent*
    Create(const XmlNode* node, const std::string& name,
           JuceKestavoLib::DeclarativeUI::SShared& shared)
    {
        const auto params =
            JuceKestavoLib::DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        return new TestMCBBrowser(node, name, shared, params);
    }

    bool DeleteItem(Node*) override { return false; }

    void Save() override {}

    Node* FindInitialNode() override { return mNoInitialNode ? nullptr : mRoot->GetFirstLeaf(); }

    void CreateDataTree() override
    {
        mRoot = std::make_unique<Node>("root", "", false);
        mRoot->SetDepth(Node::kNone);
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
        ++mBuildCount;
    }

    void AskDeleteItem(Node* node) override { mDeleteRequests.push_back(node); }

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
    int mBuildCount = 0;
    std::vector<Node*> mDeleteRequests;
};
} // namespace Kestavo::MultiColumnBrowserTest
