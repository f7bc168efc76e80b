/*
 * Checks which rows a list column creates, how it lays them out in one or two sub-columns, and how
 * selection and hovering change them. Column() builds a browser and returns its first column; a
 * test sizes it with ClearAndResize() before reading items, then compares slots, bounds, colours
 * or emitted texts. A slot may exist without an item, which is why Created() and Range() compare
 * lists of indexes.
 */
#include "MultiColumnBrowser/MCBBrowserListContainer.h"

#include "BrowserFixture.h"
#include "BrowserTestDisplay.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::MCBBrowserListContainer;

/** The declared column of 400 pixels and its 40-pixel items, without separator. */
class MCBBrowserListContainerTest : public BrowserFixture
{
protected:
    MCBBrowserListContainer& Column(const std::string& extra = "", const std::string& column = "")
    {
        // The strings go to Build() in the opposite order: column holds attributes of the list
        // column, extra holds further elements such as separators. The duration of 0 leaves no
        // animation to wait for.
        TestMCBBrowser& browser = Build(R"(animation-duration-ms="0")", column, extra);
        return *browser.GetColumns()[0];
    }

    /** The slots whose item exists. */
    static std::vector<uint64_t> Created(const MCBBrowserListContainer& column)
    {
        std::vector<uint64_t> created;
        for (uint64_t i = 0; i < column.GetSlotCount(); ++i)
        {
            // A null item marks a slot that counts towards the size but has not been laid out yet.
            if (column.GetItem(i) != nullptr)
            {
                created.push_back(i);
            }
        }
        return created;
    }

    static std::vector<uint64_t> Range(uint64_t first, uint64_t last)
    {
        std::vector<uint64_t> range;
        // Both ends are included, so Range(0, 29) has 30 entries.
        for (uint64_t i = first; i <= last; ++i)
        {
            range.push_back(i);
        }
        return range;
    }
};

TEST_F(MCBBrowserListContainerTest, ItemsAreCreatedAPageAround)
{
    MCBBrowserListContainer& column = Column();
    EXPECT_EQ(column.GetItemHeight(), 40);
    EXPECT_EQ(column.GetSeparatorHeight(), 0);
    // A page is the number of whole items in view: 400 / 40 = 10.
    EXPECT_EQ(column.GetPage(), 10);
    column.ClearAndResize(50);
    // The content is as tall as all 50 rows, 50 * 40, although only 30 of them have an item.
    EXPECT_EQ(column.GetContent()->getHeight(), 2000);
    // LayoutItems (0), as LayoutItems (3): rows 0 to 29.
    EXPECT_EQ(Created(column), Range(0, 29));
    column.LayoutItems(3);
    EXPECT_EQ(Created(column), Range(0, 29));
    // LayoutItems (25) adds the missing rows of 15 to 44.
    column.LayoutItems(25);
    // Rows made earlier are kept. Row 25 asks for one page before it and two from it on, 15 to 44,
    // which joins 0 to 29 into 0 to 44.
    EXPECT_EQ(Created(column), Range(0, 44));
    // This constant is a request and not a size: it takes one slot off the current count, 50 to
    // 49.
    column.ClearAndResize(MCBBrowserListContainer::kSizeMinusOne);
    EXPECT_EQ(column.GetSlotCount(), 49u);
}

TEST_F(MCBBrowserListContainerTest, SizeMinusOneAndEmpty)
{
    MCBBrowserListContainer& column = Column();
    column.ClearAndResize(5);
    column.SelectItem(2, true);
    column.ClearAndResize(MCBBrowserListContainer::kSizeMinusOne);
    EXPECT_EQ(column.GetSlotCount(), 4u);
    // Slot 2 still exists among the four left, yet the resize drops both the selection and the
    // pre-selection.
    EXPECT_EQ(column.GetSelectedIndex(), MCBBrowserListContainer::kNone);
    EXPECT_EQ(column.GetPreSelectedIndex(), MCBBrowserListContainer::kNone);
    // Hidden beforehand to show that a size of 0 does not bring the column back, while the later
    // size of 2 does.
    column.setVisible(false);
    column.ClearAndResize(0);
    EXPECT_FALSE(column.isVisible());
    EXPECT_EQ(column.GetSlotCount(), 0u);
    EXPECT_EQ(column.GetContent()->getHeight(), 0);
    column.ClearAndResize(2);
    EXPECT_TRUE(column.isVisible());
    column.HideComponent();
    EXPECT_FALSE(column.isVisible());
    // Hiding also empties the column: both the slots and the child components are gone, so it must
    // be resized before it is used again.
    EXPECT_EQ(column.GetSlotCount(), 0u);
    EXPECT_EQ(column.GetContent()->GetSmartChildCount(), 0u);
}

TEST_F(MCBBrowserListContainerTest, TwoSubColumnsSeparateByKind)
{
    MCBBrowserListContainer& column =
        Column(R"(<MCBItemseparator title="RowSep" list-names="List #0" x="0" y="0" w="200" h="4"/>
                  <MCBItemseparator title="ColSep" list-names="List #0" is-vertical="1"
                      x="0" y="0" w="6" h="40"/>)",
               R"(number-of-column="2")");
    EXPECT_EQ(column.GetColumnCount(), 2u);
    // A browser whose column has two sub-columns turns the keyboard off.
    EXPECT_FALSE(mBrowser->IsKeyboardEnabled());
    column.ClearAndResize(4);
    JuceKestavoLib::DeclarativeUI::SmartComponent& content = *column.GetContent();
    // (200 + 6) * 2 wide; 4 items of 40 and 3 row separators of 4, on two lines.
    EXPECT_EQ(content.getWidth(), 412);
    // The halved sum is (160 + 12) / 2 = 86.
    EXPECT_EQ(content.getHeight(), (4 * 40 + 3 * 4) / 2);
    // A separator carries the index of the item it follows. Item 0 ends no line, so a vertical one
    // comes after it; item 1 ends the first line, so a horizontal one does.
    auto* afterFirst =
        dynamic_cast<JuceKestavoLib::MCBSeparator*>(content.FindChildByName("ColSep_0", false));
    auto* afterSecond =
        dynamic_cast<JuceKestavoLib::MCBSeparator*>(content.FindChildByName("RowSep_1", false));
    ASSERT_NE(afterFirst, nullptr);
    ASSERT_NE(afterSecond, nullptr);
    EXPECT_EQ(content.FindChildByName("RowSep_0", false), nullptr);
    EXPECT_EQ(content.FindChildByName("ColSep_1", false), nullptr);
    EXPECT_TRUE(afterFirst->IsVertical());
    EXPECT_EQ(afterFirst->getBounds(), juce::Rectangle<int>(200, 0, 6, 40));
    EXPECT_EQ(afterSecond->getBounds(), juce::Rectangle<int>(0, 40, 200, 4));
    // The separators shift the items: the second starts at 200 + 6 = 206, and the third, on the
    // next line, at 40 + 4 = 44.
    EXPECT_EQ(column.GetItem(1)->getBounds(), juce::Rectangle<int>(206, 0, 200, 40));
    EXPECT_EQ(column.GetItem(2)->getBounds(), juce::Rectangle<int>(0, 44, 200, 40));
    // A clone has one sub-column, whatever its model declares.
    EXPECT_EQ(column.Clone("Copy")->GetColumnCount(), 1u);
}

TEST_F(MCBBrowserListContainerTest, SelectionAndPreSelectionStates)
{
    MCBBrowserListContainer& column = Column();
    column.ClearAndResize(4);
    std::vector<std::string> selected;
    std::vector<std::string> preSelected;
    TestSupport::SignalOf<void(const std::string&)>(column, "SelectedItemText")
        ->connect([&selected](const std::string& text) { selected.push_back(text); });
    TestSupport::SignalOf<void(const std::string&)>(column, "PreSelectedItemText")
        ->connect([&preSelected](const std::string& text) { preSelected.push_back(text); });
    // The reference stays usable through the test because the column is not resized again.
    IMCBBrowserItem& second = *column.GetItem(2);
    // Hovering pre-selects: it emits its own signal and the green background, but does not make
    // the row selected.
    column.SetHoveredItem(2);
    EXPECT_EQ(preSelected, std::vector<std::string>{"Pads"});
    EXPECT_EQ(second.GetBackgroundActive(), juce::Colour(0xFF00FF00u));
    EXPECT_FALSE(second.IsSelected());
    column.SelectItem(2, false);
    EXPECT_EQ(selected, std::vector<std::string>{"Pads"});
    // State 3: the selected colours and the folder's sub-menu icon.
    EXPECT_TRUE(second.IsSelected());
    EXPECT_EQ(second.GetBackgroundActive(), juce::Colour(0xFF0000FFu));
    ASSERT_NE(second.GetSubMenuIcon(), nullptr);
    EXPECT_TRUE(second.GetSubMenuIcon()->isVisible());
    // The pre-selection moves on: the selected row shows state 2.
    column.SetHoveredItem(1);
    EXPECT_TRUE(second.IsSelected());
    EXPECT_FALSE(second.GetSubMenuIcon()->isVisible());
    EXPECT_EQ(column.GetPreSelectedIndex(), 1u);
    // Moving the pre-selection emits no second selected text.
    EXPECT_EQ(selected.size(), 1u);
    // An invalid index clears the highlighting and emits nothing.
    column.SelectItem(MCBBrowserListContainer::kNone, true);
    EXPECT_FALSE(second.IsSelected());
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(MCBBrowserListContainerTest, ItemsBackgroundColourSlot)
{
    MCBBrowserListContainer& column = Column();
    column.ClearAndResize(3);
    column.SelectItem(1, true);
    TestSupport::SlotOf<void(const std::string&)>(column, "SetItemsBGActiveColor")("FF445566");
    // The text is read as eight hex digits, alpha first, and reaches a row that is not the
    // selected one.
    EXPECT_EQ(column.GetItem(0)->GetBackgroundActive(), juce::Colour(0xFF445566u));
    // The template takes the colour too, as rows are cloned from it.
    EXPECT_EQ(column.GetItemTemplate()->GetBackgroundActive(), juce::Colour(0xFF445566u));
}
} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
