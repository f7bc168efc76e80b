/*
 * Builds a small Subvisitable tree and checks the defaults of a new child, what adding an items
 * child changes in its parent, lookup by name and kind, and clearing.
 */
#include "PresetBrowser/controller/Subvisitable.h"

#include "PresetBrowser/controller/SmartFilledController.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;

TEST(SubvisitableTest, ChildrenAreMadeFoundAndCleared)
{
    Subvisitable root("Root", 5, nullptr, nullptr, nullptr);
    SmartFilledController types;
    Subvisitable* category = root.AddChild("Types", 1, &types, nullptr);
    EXPECT_EQ(category->mParent, &root);
    EXPECT_EQ(category->mSelectedIndex, 0);
    EXPECT_TRUE(category->mResetOnOpen);
    EXPECT_EQ(category->mAutoOpen, 0);
    EXPECT_FALSE(category->mListsControllerItems);

    // Adding an items child changes the parent too: it is marked as listing its controller's items
    // and mAutoOpen goes from 0 to 1. ClearChildren later takes the mark back.
    Subvisitable* chosen = category->AddItemsChild(2, 1, &types, nullptr);
    EXPECT_TRUE(category->mListsControllerItems);
    EXPECT_EQ(category->mAutoOpen, 1);
    EXPECT_EQ(chosen->mName, "");
    EXPECT_EQ(chosen->mKind, 2);
    EXPECT_EQ(chosen->mController, &types);

    // The repeated lookup returns the same child and adds none, so Types and the two favourites of
    // kinds 6 and 7 make three.
    Subvisitable* favourites = root.FindOrAddChild("My Favorites", 6);
    EXPECT_EQ(favourites->mController, nullptr);
    EXPECT_EQ(root.FindOrAddChild("My Favorites", 6), favourites);
    EXPECT_NE(root.FindOrAddChild("My Favorites", 7), favourites) << "kind and name both count";
    EXPECT_EQ(root.mChildren.size(), 3u);

    category->ClearChildren();
    EXPECT_TRUE(category->mChildren.empty());
    EXPECT_FALSE(category->mListsControllerItems);
}
