#include "widgets/basic/SCList.h"

#include "ButtonTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::SCList;

namespace
{
constexpr uint32_t kActive = 0xFFE0A030u;
constexpr uint32_t kIdle = 0xFF202020u;

class SCListTest : public ButtonFixture
{
protected:
    /** A list "L" of count items 20 px high, each with a clean button. */
    SCList& BuildList(int count, const std::string& attributes = {},
                      const std::string& activeColour = "#FFE0A030")
    {
        // Each list of a test has a name of its own: "L", then "L2", "L3", ...
        const std::string name = ++mBuilt == 1 ? "L" : "L" + std::to_string(mBuilt);
        std::string items;
        for (int n = 1; n <= count; ++n)
        {
            const std::string item = name + "_Item_" + std::to_string(n);
            items += "<smartcomponent title=\"" + item + "\" x=\"0\" y=\"" +
                     std::to_string(20 * (n - 1)) +
                     "\" w=\"80\" h=\"20\" bg-color=\"#FF202020\"><smartcomponent title=\"" + item +
                     "_Clean\" x=\"60\" y=\"0\" w=\"20\" h=\"20\"/></smartcomponent>";
        }
        SCList& list = Build<SCList>(
            "<sclist title=\"" + name + R"(" x="0" y="0" w="100" h="200" active-color=")" +
                activeColour + "\" " + attributes + ">" + items + "</sclist>",
            name);
        RegistryEntry entry;
        for (const char* signal : {"SCList_LastActive", "SCList_CleanItem"})
        {
            EXPECT_TRUE(list.GetSignal(signal, entry));
            boost::any_cast<SCList::StringIntSignal*>(entry.value)
                ->connect(
                    [this, signal](const std::string& sender, int index) {
                        mSent.push_back(std::string(signal) + " " + sender + " " +
                                        std::to_string(index));
                    });
        }
        list.SetKeyQuery([this](int key) { return mHeld.count(key) != 0; });
        return list;
    }

    SmartComponent& Item(SCList& list, int index)
    {
        return *list.GetItems().at(static_cast<size_t>(index)).mItem;
    }

    /** A click on item index with modifiers, as the item tells its listeners. */
    void ClickItem(SCList& list, int index, juce::ModifierKeys mods = {})
    {
        list.onSmartComponentClicked(&Item(list, index), MouseAt(Item(list, index), 2, 2, mods));
    }

    /** Presses a navigation key while the query reports it held. */
    bool Press(SCList& list, int key)
    {
        mHeld = {key};
        const bool used = list.keyPressed(juce::KeyPress(key));
        mHeld.clear();
        return used;
    }

    std::vector<int> Highlighted(SCList& list)
    {
        std::vector<int> lit;
        for (size_t i = 0; i < list.GetItems().size(); ++i)
        {
            if (Item(list, static_cast<int>(i)).GetBackground().GetColour().getARGB() == kActive)
            {
                lit.push_back(static_cast<int>(i));
            }
        }
        return lit;
    }

    std::vector<std::string> mSent;
    std::set<int> mHeld;
    int mBuilt = 0;
};
} // namespace

TEST_F(SCListTest, AClickSelectsOneItemAndTheListTellsWhichAndPaintsIt)
{
    SCList& list = BuildList(4);
    ASSERT_EQ(list.GetItems().size(), 4u);
    EXPECT_EQ(list.GetVisibleCount(), 4u);
    Click(Item(list, 2));
    EXPECT_EQ(list.GetLastActive(), 2);
    EXPECT_EQ(Highlighted(list), std::vector<int>{2});
    ClickItem(list, 1);
    EXPECT_EQ(Highlighted(list), std::vector<int>{1});
    EXPECT_EQ(Item(list, 2).GetBackground().GetColour().getARGB(), kIdle)
        << "the colour it had comes back";
    EXPECT_EQ(mSent, (std::vector<std::string>{"SCList_LastActive L 2", "SCList_LastActive L 1"}));
    mSent.clear();
    Click(*Item(list, 3).FindChildByName("L_Item_4_Clean", false));
    EXPECT_EQ(mSent, std::vector<std::string>{"SCList_CleanItem L 3"});
    mSent.clear();
    Slot<void(int)>(list, "SCList_UpdateLastActive")(0);
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{0});
    EXPECT_EQ(mSent, std::vector<std::string>{"SCList_LastActive L 0"});
}

TEST_F(SCListTest, ShiftSelectsARangeAndTheActiveItemStays)
{
    SCList& list = BuildList(6);
    ClickItem(list, 2);
    mSent.clear();
    ClickItem(list, 5, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{3, 4, 5, 2}));
    EXPECT_EQ(list.GetLastActive(), 2);
    EXPECT_EQ(Highlighted(list), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(mSent, std::vector<std::string>{"SCList_LastActive L 2"}) << "one signal";
}

TEST_F(SCListTest, CtrlTogglesAndKeepsAnItemUnlessTheSelectionMayBeEmpty)
{
    SCList& list = BuildList(3, R"(allow-empty-selection="0")");
    ClickItem(list, 1);
    ClickItem(list, 1, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{1}) << "the only one stays";
    ClickItem(list, 2, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(list.GetLastActive(), 2);
    ClickItem(list, 2, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{1});
    EXPECT_EQ(list.GetLastActive(), 1);

    SCList& open = BuildList(3);
    ClickItem(open, 1);
    ClickItem(open, 1, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE(open.GetSelection().empty());
    EXPECT_EQ(open.GetLastActive(), -1);
    EXPECT_TRUE(Highlighted(open).empty());
}

TEST_F(SCListTest, WithMultiSelectOrderACtrlClickedItemJoinsUnlit)
{
    SCList& list = BuildList(3, R"(multi-select-order="1")");
    ClickItem(list, 0);
    mSent.clear();
    ClickItem(list, 2, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(list.GetLastActive(), 0);
    EXPECT_EQ(Highlighted(list), std::vector<int>{0});
    EXPECT_EQ(mSent, std::vector<std::string>{"SCList_LastActive L 0"});
}

TEST_F(SCListTest, WithoutAnActiveColourNothingLightsButSelectionWorks)
{
    SCList& list = BuildList(3, {}, "#00000000");
    ClickItem(list, 1);
    EXPECT_EQ(list.GetLastActive(), 1);
    EXPECT_TRUE(Highlighted(list).empty());
    EXPECT_EQ(Item(list, 1).GetBackground().GetColour().getARGB(), kIdle);
}

struct KeyCase
{
    int mCount;
    int mStart;
    int mKey;
    int mExpected;
};

const KeyCase kKeyCases[] = {
    {10, 3, juce::KeyPress::pageDownKey, 4}, {25, 3, juce::KeyPress::pageDownKey, 6},
    {25, 1, juce::KeyPress::pageUpKey, 0},   {10, 9, juce::KeyPress::downKey, 9},
    {10, 0, juce::KeyPress::upKey, 0},       {10, 4, juce::KeyPress::upKey, 3},
};

TEST_F(SCListTest, NavigationKeysMoveTheActiveItemWithinTheList)
{
    for (const KeyCase& row : kKeyCases)
    {
        SCOPED_TRACE(std::to_string(row.mCount) + " items from " + std::to_string(row.mStart));
        SCList& list = BuildList(row.mCount);
        ClickItem(list, row.mStart);
        EXPECT_TRUE(Press(list, row.mKey));
        EXPECT_EQ(list.GetLastActive(), row.mExpected);
        EXPECT_EQ(Highlighted(list), std::vector<int>{row.mExpected});
    }
    SCList& list = BuildList(3);
    EXPECT_FALSE(Press(list, 'a')) << "other keys are left to others";
    TestSupport::LogCapture capture;
    ClickItem(list, 0);
    Press(list, juce::KeyPress::downKey);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice,
                                 "Downkey pressed on SCList " + list.getName().toStdString() +
                                     ", current idx = 1"));

    SCList& empty = Build<SCList>(R"(<sclist title="E" x="0" y="0" w="10" h="10"/>)", "E");
    empty.SetKeyQuery([this](int key) { return mHeld.count(key) != 0; });
    for (const int key : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey,
                          juce::KeyPress::pageDownKey})
    {
        Press(empty, key);
        EXPECT_EQ(empty.GetLastActive(), -1);
    }
}

TEST_F(SCListTest, FittingStacksTheVisibleItemsAndFollowsTheirHeights)
{
    SCList& list = BuildList(3, R"(fit-on-child-resize="1")");
    Item(list, 0).setSize(80, 50);
    EXPECT_EQ(Item(list, 1).getY(), 50);
    EXPECT_EQ(Item(list, 2).getY(), 70);
    EXPECT_EQ(list.getHeight(), 90);
    Item(list, 1).setVisible(false);
    EXPECT_EQ(list.GetVisibleCount(), 2u);
    list.ReorganizeToFit(0);
    EXPECT_EQ(Item(list, 2).getY(), 50) << "a hidden item takes no room";
    EXPECT_EQ(list.getHeight(), 70);
    list.setSize(120, 70);
    EXPECT_EQ(Item(list, 0).getWidth(), 120) << "items take the list's width";

    TestSupport::LogCapture capture;
    list.ReorganizeToFit(7);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "SCList: ReorganizeToFit called with invalid index 7 (size = 3)"));
    EXPECT_EQ(list.getHeight(), 70);
}
