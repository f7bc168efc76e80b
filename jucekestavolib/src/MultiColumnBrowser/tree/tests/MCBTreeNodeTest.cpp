/*
 * Builds small trees through the helpers of TreeShape.h and checks how MCBTreeNode walks,
 * searches, numbers and edits them. The root owns the nodes, so the raw pointers held by a test
 * are valid only while the root lives and the node has not been removed. Structural results are
 * compared as the text of Shape, which shows depth, index and path together, so a change to one of
 * these shows up in several tests. The last walking test replaces hand-made trees with generated
 * ones to reach mixes the others don't name.
 */
#include "MCBTreeNode.h"

#include "LogCapture.h"
#include "MCBPresetTreeNode.h"
#include "TreeShape.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::JuceKestavoLib::TreeTest;

namespace
{
/** Root with folder A (a1, a2) and folder B (b1, b2). */
struct TwoFolders
{
    // Members are initialised in the order they are declared, so the root must stay first and each
    // folder must stand before its leaves. Reordering them would dereference pointers that are not
    // set yet.
    std::unique_ptr<MCBTreeNode> mRoot = MakeRoot();
    MCBTreeNode* mA = Folder(*mRoot, "A");
    MCBTreeNode* mA1 = Leaf(*mA, "a1");
    MCBTreeNode* mA2 = Leaf(*mA, "a2");
    MCBTreeNode* mB = Folder(*mRoot, "B");
    MCBTreeNode* mB1 = Leaf(*mB, "b1");
    MCBTreeNode* mB2 = Leaf(*mB, "b2");
};

// Turns a missing node into text, so a walk that gives null can be compared like the others and a
// failure prints names instead of addresses.
std::string NameOf(const MCBTreeNode* node)
{
    return node == nullptr ? "(null)" : std::string(node->GetName());
}
} // namespace

TEST(MCBTreeNodeTest, NextAndPreviousCrossFoldersWithoutWrapAndCycleWithIt)
{
    TwoFolders tree;
    // The flag is wrap. Without it the walk leaves the folder at its end, a2 to b1, and goes on
    // from the end of the tree to its start, b2 to a1. With it the walk stays among the siblings,
    // a2 back to a1.
    EXPECT_EQ(NameOf(tree.mA2->GetNext(false)), "b1");
    EXPECT_EQ(NameOf(tree.mB2->GetNext(false)), "a1");
    EXPECT_EQ(NameOf(tree.mA2->GetNext(true)), "a1");
    EXPECT_EQ(NameOf(tree.mA1->GetPrevious(false)), "b2");
    EXPECT_EQ(NameOf(tree.mA1->GetPrevious(true)), "a2");
    EXPECT_EQ(NameOf(tree.mB1->GetPrevious(false)), "a2");
    // Starting from a folder gives the neighbouring folder itself, not a leaf inside it. The root
    // has no siblings and gives null.
    EXPECT_EQ(NameOf(tree.mA->GetNext(false)), "B");
    EXPECT_EQ(NameOf(tree.mB->GetNext(false)), "A");
    EXPECT_EQ(NameOf(tree.mRoot->GetNext(false)), "(null)");
}

TEST(MCBTreeNodeTest, EmptyFolderBetweenTwoLeavesIsSkippedBothWays)
{
    auto root = MakeRoot();
    MCBTreeNode* first = Leaf(*root, "first");
    Folder(*root, "empty");
    MCBTreeNode* last = Leaf(*root, "last");
    EXPECT_EQ(first->GetNext(false), last);
    EXPECT_EQ(last->GetPrevious(false), first);
}

TEST(MCBTreeNodeTest, StepToLeafEndsOnALeaf)
{
    TwoFolders tree;
    // The arguments are start node, number of steps, forward, wrap and whether to end on a leaf.
    // Two steps from a1 go over a2 to b1.
    EXPECT_EQ(MCBTreeNode::Step(tree.mA1, 2, true, false, true), tree.mB1);
    // One step from A reaches B, which is then resolved to its first leaf, b1. Going backwards
    // from B reaches A and resolves to its last leaf, a2.
    EXPECT_EQ(MCBTreeNode::Step(tree.mA, 1, true, false, true), tree.mB1);
    EXPECT_EQ(MCBTreeNode::Step(tree.mB, 1, false, false, true), tree.mA2);
    EXPECT_EQ(MCBTreeNode::Step(tree.mA, 0, true, false, false), tree.mA);
    EXPECT_EQ(MCBTreeNode::Step(tree.mRoot.get(), 3, true, false, false), tree.mRoot.get())
        << "a step that yields nothing keeps the node reached";
}

TEST(MCBTreeNodeTest, WalksOverOnlyEmptyFoldersEndWithNull)
{
    auto root = MakeRoot();
    MCBTreeNode* top = Folder(*root, "top");
    MCBTreeNode* x = Folder(*top, "x");
    MCBTreeNode* y = Folder(*top, "y");
    Folder(*root, "other");
    for (const bool wrap : {false, true})
    {
        // Both x and y have a sibling, but an empty folder is not an acceptable answer, so the
        // search must give up with null instead of circling.
        EXPECT_EQ(x->GetNext(wrap), nullptr) << wrap;
        EXPECT_EQ(y->GetPrevious(wrap), nullptr) << wrap;
    }
    auto lone = MakeRoot();
    MCBTreeNode* only = Folder(*lone, "only");
    EXPECT_EQ(only->GetNext(true), nullptr);
    EXPECT_EQ(only->GetPrevious(false), nullptr);
}

TEST(MCBTreeNodeTest, ChainOfTwoThousandLevelsIsWalkedAndFreed)
{
    auto root = MakeRoot();
    MCBTreeNode* current = root.get();
    // Folder f0 has depth 0 and f1999 has depth 1999, so the leaf below has depth 2000. The chain
    // is this long so that a walk or destructor that recursed once per level would have to survive
    // 2000 nested calls.
    for (int level = 0; level < 2000; ++level)
    {
        current = Folder(*current, "f" + std::to_string(level));
    }
    MCBTreeNode* deepest = Leaf(*current, "leaf");
    EXPECT_EQ(deepest->GetDepth(), 2000u);
    // The only leaf is its own neighbour in both directions, so a full round ends where it began
    // and not with null.
    EXPECT_EQ(deepest->GetNext(false), deepest);
    EXPECT_EQ(deepest->GetPrevious(true), deepest);
    // The path holds one index per level below the root: 2000 folders and the leaf. Visit also
    // counts the root, hence 2002 further down.
    EXPECT_EQ(deepest->GetPathFromRoot().size(), 2001u);
    EXPECT_EQ(root->GetFirstLeaf(), deepest);
    EXPECT_EQ(root->FindLeafByDisplayName("leaf"), deepest);
    int visited = 0;
    root->Visit([&visited](MCBTreeNode&) { ++visited; });
    EXPECT_EQ(visited, 2002);
    EXPECT_EQ(deepest->GetTopLevelAncestor()->GetName(), "f0");
}

TEST(MCBTreeNodeTest, RemoveChildAtRenumbersAndDropsTheName)
{
    auto root = MakeRoot();
    Leaf(*root, "zero");
    Leaf(*root, "one");
    Leaf(*root, "two");
    root->RemoveChildAt(1);
    // Removing index 1 moves "two" from index 2 to 1. The lookup by name must forget "one" as
    // well, or it would hand out a destroyed node.
    EXPECT_EQ(Shape(*root), "zero d0 i0 pzero *\ntwo d0 i1 ptwo *\n");
    EXPECT_EQ(root->FindChildByName("one"), nullptr);
    // An index past the end changes nothing.
    root->RemoveChildAt(5);
    EXPECT_EQ(root->GetChildCount(), 2u);
}

TEST(MCBTreeNodeTest, PathsAreFoundAndMadeWithEmptyPiecesSkipped)
{
    auto root = MakeRoot();
    // An empty path names the node it is asked on. Finding never creates, so "A/B" is null until
    // FindOrCreatePath has made both folders.
    EXPECT_EQ(root->FindByPath(""), root.get());
    EXPECT_EQ(root->FindByPath("A/B"), nullptr);
    MCBTreeNode* made = root->FindOrCreatePath("A/B");
    EXPECT_EQ(Shape(*root), "A d0 i0 p\n  B d1 i0 p\n");
    EXPECT_EQ(root->FindByPath("A//B/"), made);
    // Leading, doubled and trailing slashes give empty pieces that are skipped, so this reaches
    // the existing B and makes no second one.
    EXPECT_EQ(root->FindOrCreatePath("/A//B/"), made);
    EXPECT_EQ(root->FindOrCreatePath(""), root.get());
    EXPECT_EQ(root->FindByPath("A/C"), nullptr);
    EXPECT_EQ(root->FindByPath("A/B/"), made);
}

TEST(MCBTreeNodeTest, AddedSubtreesShiftTheirDepths)
{
    auto deep = std::make_unique<MCBTreeNode>("deep", false);
    deep->SetDepth(3);
    auto subtree = std::make_unique<MCBTreeNode>("sub", false);
    Leaf(*subtree, "child");
    EXPECT_EQ(subtree->GetDepth(), 0u);
    // The whole subtree has to move with its top: "sub" goes from depth 0 to 3 + 1 = 4, and its
    // child must follow to 5.
    MCBTreeNode* added = deep->AddChild(std::move(subtree));
    EXPECT_EQ(added->GetDepth(), 4u);
    EXPECT_EQ(added->GetChildAt(0)->GetDepth(), 5u);
    EXPECT_EQ(added->GetParent(), deep.get());

    auto root = MakeRoot();
    EXPECT_EQ(Leaf(*root, "first")->GetDepth(), 0u);
}

TEST(MCBTreeNodeTest, SameNameTwiceKeepsBothAndIndexesTheSecond)
{
    auto root = MakeRoot();
    Leaf(*root, "twin");
    MCBTreeNode* second = Leaf(*root, "twin");
    EXPECT_EQ(root->GetChildCount(), 2u);
    // The name lookup answers with the later twin, while the earlier one stays reachable by index
    // only.
    EXPECT_EQ(root->FindChildByName("twin"), second);
    EXPECT_EQ(root->GetChildAt(1), second);
    EXPECT_EQ(root->GetChildAt(2), nullptr);
    EXPECT_EQ(root->GetChildAt(MCBTreeNode::kNone), nullptr);
}

TEST(MCBTreeNodeTest, PathFromRootAndFullPath)
{
    auto root = MakeRoot();
    EXPECT_TRUE(root->GetPathFromRoot().empty());
    Leaf(*root, "a");
    Leaf(*root, "b");
    MCBTreeNode* third = Folder(*root, "c");
    EXPECT_EQ(third->GetPathFromRoot(), std::vector<std::uint64_t>{2});
    // Name and path differ here on purpose: the full path uses the node's path "/x.txt", not its
    // name "x", and joins it to "c" with a single slash.
    MCBTreeNode* inner = third->AddChild(std::make_unique<MCBTreeNode>("x", "/x.txt", true));
    EXPECT_EQ(inner->GetPathFromRoot(), (std::vector<std::uint64_t>{2, 0}));
    EXPECT_EQ(inner->GetFullPath(true), "c/x.txt");
    EXPECT_EQ(inner->GetTopLevelAncestor(), third);
    EXPECT_EQ(third->GetTopLevelAncestor(), third);
}

TEST(MCBTreeNodeTest, SearchesWalkTheDescendantsInOrder)
{
    TwoFolders tree;
    std::vector<MCBTreeNode*> found;
    // Rejecting A does not prune it: a1 and a2 are still collected, followed by B, b1 and b2. The
    // root is not tested itself, or its empty name would make six.
    tree.mRoot->CollectIf(found, [](const MCBTreeNode& node) { return node.GetName() != "A"; });
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0], tree.mA1);
    EXPECT_EQ(found[2], tree.mB);
    EXPECT_EQ(tree.mRoot->FindIf([](const MCBTreeNode& node) { return node.GetName() == "b2"; }),
              tree.mB2);
    EXPECT_FALSE(tree.mA->AnyOf([](const MCBTreeNode& node) { return node.GetName() == "b1"; }));
    EXPECT_TRUE(tree.mRoot->AnyOf([](const MCBTreeNode& node) { return node.GetName() == "b1"; }));
    EXPECT_EQ(tree.mRoot->FindLeafByDisplayName("B"), nullptr) << "folders are never answered";
    // The result follows the order of the given nodes, not that of the tree, and a leaf stands for
    // itself.
    EXPECT_EQ(CollectLeaves({tree.mB, tree.mA1}),
              (std::vector<MCBTreeNode*>{tree.mB1, tree.mB2, tree.mA1}));
    tree.mB->ClearChildren();
    EXPECT_EQ(tree.mB->FindChildByName("b1"), nullptr);
    EXPECT_EQ(tree.mB->GetFirstLeaf(), nullptr);
}

TEST(MCBTreeNodeTest, RemoveEmptyChildrenDropsChildlessFoldersAndRenumbers)
{
    auto root = MakeRoot();
    Folder(*root, "hollow");
    Leaf(*root, "kept");
    Leaf(*Folder(*root, "full"), "inner");
    // A leaf has no children either but must stay; only folders without children go. The remaining
    // nodes move from indices 1 and 2 to 0 and 1.
    root->RemoveEmptyChildren();
    EXPECT_EQ(Shape(*root), "kept d0 i0 pkept *\nfull d0 i1 pfull\n  inner d1 i0 pinner *\n");
    EXPECT_EQ(root->FindChildByName("hollow"), nullptr);
}

TEST(MCBTreeNodeTest, AddingToALeafIsReportedThroughTheAssertion)
{
    // The capture must exist before AddChild runs. The assertion only logs, so the test carries on
    // after it.
    Kestavo::TestSupport::LogCapture capture;
    MCBTreeNode leaf("leaf", true);
    leaf.AddChild(std::make_unique<MCBTreeNode>("child", true));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "assert fail  => !IsLeaf()\nat file : MCBTreeNode.cpp:"))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains(
        "gui", LogLevel::Error,
        "\nMCBTreeNode::AddChild: node cannot be a leaf (dangles the unique_ptr)"));
    EXPECT_EQ(leaf.GetChildAt(0), nullptr) << "a leaf's children are never looked up";
}

TEST(MCBTreeNodeTest, PresetNodeIsALeafOfDepthOneHoldingItsEntry)
{
    // A made-up address that is only stored and compared. It points to no object and must not be
    // dereferenced.
    const auto* entry = reinterpret_cast<const PresetDataId*>(0x10);
    MCBPresetTreeNode node("Warm Pad", entry);
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_EQ(node.GetDepth(), 1u);
    EXPECT_EQ(node.GetPath(), "Warm Pad");
    EXPECT_EQ(node.GetDisplayName(), "Warm Pad");
    EXPECT_EQ(node.GetPreset(), entry);
}

TEST(MCBTreeNodeTest, EveryWalkEndsOnEveryShape)
{
    // Small trees of every mix of leaves, empty folders and nested folders, from a fixed seed.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so each run builds the same trees.
        // The low bits of such a generator repeat quickly, so 8 are shifted out. The first draw
        // turns 12345 into 87628868, which shifts to 342300; modulo 12 that is 0, so the first
        // tree has one node.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int shape = 0; shape < 300; ++shape)
    {
        auto root = MakeRoot();
        std::vector<MCBTreeNode*> folders{root.get()};
        std::vector<MCBTreeNode*> all;
        const std::uint32_t size = 1 + next(12);
        for (std::uint32_t n = 0; n < size; ++n)
        {
            // The list starts with the root, so the bound passed to next is at least 1 and the
            // modulo never divides by zero.
            MCBTreeNode* parent = folders[next(static_cast<std::uint32_t>(folders.size()))];
            const bool leaf = next(2) == 0;
            MCBTreeNode* made = leaf ? Leaf(*parent, "l" + std::to_string(n))
                                     : Folder(*parent, "f" + std::to_string(n));
            all.push_back(made);
            if (!leaf)
            {
                folders.push_back(made);
            }
        }
        for (MCBTreeNode* node : all)
        {
            for (const bool wrap : {false, true})
            {
                for (MCBTreeNode* found : {node->GetNext(wrap), node->GetPrevious(wrap),
                                           MCBTreeNode::Step(node, 3, true, wrap, true),
                                           MCBTreeNode::Step(node, 3, false, wrap, true)})
                {
                    // Null is a valid outcome, as in a tree of empty folders only. The main check
                    // is that the calls return at all.
                    if (found != nullptr)
                    {
                        EXPECT_NE(found, root.get()) << Shape(*root);
                    }
                }
                if (MCBTreeNode* found = node->GetNext(wrap))
                {
                    EXPECT_TRUE(found->IsLeaf() || found->GetChildCount() > 0) << Shape(*root);
                }
            }
        }
    }
}

TEST(MCBTreeNodeTest, MergeJoinsAnExistingTopFolderOrDropsTheGroupOnATopLeaf)
{
    auto root = MakeRoot();
    MCBTreeNode* pad = root->AddChild(std::make_unique<MCBTreeNode>("Pad", "Pads", false));
    Leaf(*pad, "Old");
    MCBTreeNode* bank = Folder(*root, "Bank");
    Leaf(*bank, "Pad:New");
    Leaf(*bank, "Solo:Gone");
    Leaf(*root, "Solo");
    // "Pad:New" is split at the separator and "New" joins the existing Pad folder, keeping its
    // path "Pad:New". "Solo:Gone" meets a leaf named Solo, which can't take children, so it
    // disappears. Bank stays, now empty.
    MCBTreeNode::MergeSimilarChildren(":", *root, *bank);
    EXPECT_EQ(Shape(*root), "Pad d0 i0 p\n"
                            "  Old d1 i0 pPads/Old *\n"
                            "  New d1 i1 pPad:New *\n"
                            "Bank d0 i1 pBank\n"
                            "Solo d0 i2 pSolo *\n");
}
