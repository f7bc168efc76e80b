/*
 * Covers what the bank and sample lists share: stepping between rows, the demand for a zoomable
 * parent, and the look and hover behaviour of a row. The stepping test calls static functions with
 * no GUI at all. The others build lists through the fixture, and the hover test also opens a
 * window and moves the real pointer, because enter and exit events are what it checks.
 */
#include "PointerGesture.h"
#include "SampleBrowserFixture.h"

#include <optional>

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;

namespace
{
using Strings = std::vector<std::string>;
using SampleBrowserItemTest = SampleBrowserFixture;

// A start position and row count with the expected target of each direction; nullopt means there
// is nowhere to go.
struct StepCase
{
    size_t mIndex;
    size_t mCount;
    std::optional<size_t> mNext;
    std::optional<size_t> mPrevious;
};

constexpr size_t kNone = SampleBrowserList::kNoIndex;

// With no selection both directions go to row 0. From row 2 of 3, next wraps to 0 and previous
// gives 1, while previous from row 0 gives nothing. A lone row wraps to itself, and an empty list
// gives nothing either way.
const StepCase kStepCases[] = {
    {kNone, 3, 0, 0},
    {0, 3, 1, std::nullopt},
    {1, 3, 2, 0},
    {2, 3, 0, 1},
    {kNone, 0, std::nullopt, std::nullopt},
    {0, 1, 0, std::nullopt},
};

TEST(SampleBrowserStepping, NextWrapsAndPreviousStopsAtTheFirstRow)
{
    for (const StepCase& row : kStepCases)
    {
        EXPECT_EQ(SampleBrowserList::NextIndex(row.mIndex, row.mCount), row.mNext)
            << row.mIndex << " of " << row.mCount;
        EXPECT_EQ(SampleBrowserList::PreviousIndex(row.mIndex, row.mCount), row.mPrevious)
            << row.mIndex << " of " << row.mCount;
    }
}

TEST_F(SampleBrowserItemTest, AListOutsideAZoomableFailsWithItsName)
{
    // An ordinary component as parent is refused just like the bare root in the second case; the
    // message carries the list's title.
    EXPECT_EQ(BuildError(R"(<smartcomponent title="Frame" x="0" y="0" w="300" h="300">
                              <samplelist title="Loose" x="0" y="0" w="300" h="100"/>
                            </smartcomponent>)"),
              "Parent of SampleBrowserList \"Loose\" should be a zoomablecomponent");
    // Clears whatever the failed build left under the root, so the second build starts from an
    // empty one.
    SampleBrowserFixture::mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(BuildError(R"(<samplebanklist title="Top" x="0" y="0" w="300" h="100"/>)"),
              "Parent of SampleBrowserList \"Top\" should be a zoomablecomponent");
}

TEST_F(SampleBrowserItemTest, TheRemoveButtonShowsWhileThePointerIsOverTheRow)
{
    Folder("User/Mine");
    SampleBankList& list = BuildBankList();
    // Factory rows off, so row 0 is the default user bank and row 1 is "Mine", the one with a
    // remove button.
    list.SetShowFactory(false);
    list.SetDefaultUserBank("My Bank");
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(Names(list), (Strings{"My Bank", "Mine"}));
    SampleBrowserItem& row = Row(list, 1);
    Button& remove = *row.GetRemoveButton();
    EXPECT_FALSE(remove.isVisible());
    Show();
    // The display's real pointer: a pointer another test left over the window would otherwise
    // send its own enter and exit events between synthetic ones.
    TestSupport::PointerGesture gesture(*mWindow);
    ASSERT_TRUE(gesture.IsReady());

    // Inside the 600 x 500 window but beyond the 300 x 400 zoomable, so the pointer is over no
    // row.
    const juce::Point<int> outside = TestSupport::PointerGesture::OnScreen(*mWindow, 450, 450);
    const juce::Point<int> onText = TestSupport::PointerGesture::OnScreen(row, 10, 20);
    const juce::Point<int> onRemove = TestSupport::PointerGesture::OnScreen(remove, 5, 5);
    // Starting outside makes the next move a true entry into the row.
    ASSERT_TRUE(gesture.MoveTo(outside));
    ASSERT_TRUE(gesture.MoveTo(onText));
    ASSERT_TRUE(WaitFor([&remove] { return remove.isVisible(); }));
    EXPECT_TRUE(row.IsHovered());
    ASSERT_TRUE(gesture.MoveTo(onRemove));
    // The condition never holds, so this just dispatches messages for about 50 ms, giving a late
    // exit event time to hide the button if it were going to.
    WaitFor([] { return false; }, 50);
    EXPECT_TRUE(remove.isVisible()) << "the button belongs to the row's group";
    ASSERT_TRUE(gesture.MoveTo(outside));
    ASSERT_TRUE(WaitFor([&remove] { return !remove.isVisible(); }));
    EXPECT_FALSE(row.IsHovered());
    EXPECT_FALSE(Row(list, 0).GetRemoveButton() != nullptr) << "the default user bank";
}

TEST_F(SampleBrowserItemTest, StyleAndColoursReachTheRowAndItsButtons)
{
    Folder("Factory/Fac");
    Folder("User/Usr");
    SampleBankList& list = BuildBankList(R"(text-color="#FF102030" text-x="7"
        border-color-selected="#FF00FF00" text-color-selected="#FFFF0000")");
    // The folder "Usr" already exists, so it becomes the default user bank and no extra row
    // appears.
    list.SetDefaultUserBank("Usr");
    // Has to come before SetFolder; without it the protected factory row would have no remove
    // button to measure.
    mPresetManager.mWrite = true;
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(Names(list), (Strings{"Fac", "Usr"}));
    SampleBrowserItem& row = Row(list, 0);
    ASSERT_NE(row.GetLogo(), nullptr);
    ASSERT_NE(row.GetRemoveButton(), nullptr);
    // 300 wide: rows 274 x 51, logo and remove button squares of the height.
    EXPECT_EQ(row.GetLogo()->getBounds(), juce::Rectangle<int>(0, 0, 51, 51));
    // The button sits at the right edge: 274 - 51 = 223.
    EXPECT_EQ(row.GetRemoveButton()->getBounds(), juce::Rectangle<int>(223, 0, 51, 51));
    const juce::Rectangle<float> text = row.GetTextPart().GetRelativeBounds();
    // 51 x 0.9 is 45.9, cut to 45, so the text starts at 7 + 45 = 52. The width left before the
    // remove button is 274 - 7 - 45 - 51 = 171.
    EXPECT_EQ(text.getX(), 7.0f + 45.0f) << "text x and trunc(51 x 0.9)";
    EXPECT_EQ(text.getWidth(), 274.0f - 7.0f - 45.0f - 51.0f);
    // The button takes the row's text colour with its alpha lowered to 26 of 255, about a tenth.
    // Selecting the row switches to the selected colour and raises the alpha to 178, about seven
    // tenths.
    EXPECT_EQ(row.GetRemoveButton()->GetTextColourInactive().getARGB(),
              juce::Colour(0xFF102030u).withAlpha(static_cast<juce::uint8>(26)).getARGB());
    EXPECT_EQ(row.GetRemoveButton()->GetText(), "\xEE\xA8\x8A");
    EXPECT_EQ(row.GetRemoveButton()->GetTextPart().GetFontSize(), 51.0f * 0.6f);

    list.SelectItem("Fac");
    EXPECT_EQ(row.GetTextPart().GetColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(row.GetLogo()->GetTextPart().GetColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(row.GetBorderPart().GetColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(row.GetRemoveButton()->GetTextColourInactive().getARGB(),
              juce::Colour(0xFFFF0000u).withAlpha(static_cast<juce::uint8>(178)).getARGB());
    // Clearing has to bring back the normal colour on the same row object, with no rescan in
    // between.
    list.ClearSelection();
    EXPECT_EQ(row.GetTextPart().GetColour().getARGB(), 0xFF102030u);
}
} // namespace
