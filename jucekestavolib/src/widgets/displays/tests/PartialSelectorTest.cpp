// The row of partials built from GUI XML by the real UI builder over the test parameter model:
// its looks painted and read pixel by pixel, its statuses and parameter writes recorded, clicks
// and hovers sent to its items, the blink timer stepped by hand.

#include "PartialRowFixture.h"
#include "widgets/containers/ComponentFlasher.h"

#include <gmock/gmock.h>

namespace Kestavo::PartialRowTest
{
namespace
{
using ::testing::HasSubstr;

// The tests share one pattern. AddModel, SetSelectorItem and direct writes to parameters come
// before BuildRow, because the row takes its starting state from the model when it is built.
// Statuses() and Recorded("Active").Take() hand over what has gathered since the last call and
// empty the record, so a test calls them once to drop the build's own reports before it looks at
// the effect of a click or a hover.
class PartialSelectorTest : public PartialRowFixture
{
protected:
    // The colour the row's picture shows at the middle of an item.
    uint32_t Painted(const juce::Image& picture, int32_t index) const
    {
        // Items are 28 pixels wide and start 30 apart, so 30 * index + 14 is the middle of one;
        // index 2 reads x = 74.
        return picture.getPixelAt(30 * index + 14, 15).getARGB();
    }

    // One 28 x 30 picture per item and look, each filled with its own colour:
    // "<folder>/<i + 1><suffix>.png".
    std::string WriteImages(int32_t count)
    {
        const juce::File folder(juce::String((mTemp.Path() / "partials").string()));
        folder.createDirectory();
        for (int32_t i = 1; i <= count; ++i)
        {
            // Twelve items give 48 files. The four colours differ, so a single pixel of the
            // painted row tells which look was drawn.
            for (const auto& [suffix, colour] : kImageColours)
            {
                juce::Image image(juce::Image::ARGB, 28, 30, true);
                image.clear(image.getBounds(), juce::Colour(colour));
                const juce::File file =
                    folder.getChildFile(juce::String(std::to_string(i) + suffix + ".png"));
                // FileOutputStream goes on at the end of a file that exists, so an old picture has
                // to go first or its bytes would stay in front of the new ones.
                file.deleteFile();
                juce::FileOutputStream stream(file);
                juce::PNGImageFormat().writeImageToStream(image, stream);
            }
        }
        return folder.getFullPathName().toStdString();
    }

    std::string ImageOf(int32_t index) const { return Item(index).GetImagePath("bg-image"); }

    static std::string Leaf(const std::string& path)
    {
        // Without a slash find_last_of answers npos, and npos + 1 wraps to 0, so the whole string
        // comes back.
        return path.substr(path.find_last_of('/') + 1);
    }

    // The colours are opaque, so a painted pixel equals its entry exactly, with nothing from
    // behind the item mixed in.
    static constexpr std::pair<const char*, uint32_t> kImageColours[] = {
        {"", 0xFF303030u}, {"_sel", 0xFF3060F0u}, {"_dis", 0xFF101010u}, {"_act", 0xFFF0A020u}};

    // The default suffix has to be among these: a row with a partial-img-path but no
    // partial-default-img refuses to build, as ImagesWithoutDefaultSuffixStopTheBuild checks.
    static constexpr const char* kImageAttributes =
        R"(partial-default-img="" partial-selected-img="_sel" partial-disabled-img="_dis" )"
        R"(partial-active-img="_act")";
};

TEST_F(PartialSelectorTest, SelectorItemThreeMakesPartialTwoActive)
{
    AddModel(12, true);
    // Selector item n stands for partial n - 1 and item 0 for no partial, so item 3 makes partial
    // 2 active.
    SetSelectorItem(3);
    ASSERT_TRUE(BuildRow("")) << Error();
    PartialSelector& row = Row();
    EXPECT_EQ(row.GetPartialCount(), 12);
    EXPECT_EQ(row.GetActivePartial(), 2);
    EXPECT_FALSE(row.getWantsKeyboardFocus());
    EXPECT_EQ(Recorded("Active").Take().back(), "2");
    // Status 3 means active. The hover tests show the others used here: 2 for a hovered item, 0
    // for one at rest or disabled.
    EXPECT_EQ(StatusOf(Statuses(), 2), 3);
    EXPECT_FLOAT_EQ(Value(SelectionId(2)), 1.0f) << "the list selected the active partial";

    const juce::Image picture = Picture("partialselector_active.png");
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(Painted(picture, i), i == 2 ? kActiveColour : kDefaultColour) << i;
    }
}

TEST_F(PartialSelectorTest, SelectorItemZeroLeavesNoPartialActiveAndClearsTheSelection)
{
    AddModel(12, true);
    SetSelectorItem(0);
    // Two leftovers in the selection, one at full and one at half value, which the build has to
    // clear because no partial is active.
    mModel.Parameter(SelectionId(4)).mValue = 1.0f;
    mModel.Parameter(SelectionId(7)).mValue = 0.5f;
    ASSERT_TRUE(BuildRow("")) << Error();
    EXPECT_EQ(Row().GetActivePartial(), -1);
    const std::vector<std::string> statuses = Statuses();
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_FLOAT_EQ(Value(SelectionId(i)), 0.0f) << i;
        EXPECT_EQ(StatusOf(statuses, i), 0) << i;
    }
    // Clearing the selection must not move the selector itself.
    EXPECT_FLOAT_EQ(Value(kSelectorId), 0.0f);
}

TEST_F(PartialSelectorTest, ClicksWriteTheSelectorAndTheSelection)
{
    AddModel(12, true);
    SetSelectorItem(1);
    ASSERT_TRUE(BuildRow("")) << Error();
    // Drops what the build reported, so that the click below is seen to report exactly once.
    Recorded("Active").Take();
    mModel.mCalls.clear();

    ClickItem(5);
    EXPECT_EQ(Recorded("Active").Take(), std::vector<std::string>{"5"});
    // The selector spreads items 0 to 12 over 0 to 1: partial 5 is item 6, and 6 / 12 gives the
    // 0.5 looked for in the recorded calls below.
    EXPECT_FLOAT_EQ(Value(kSelectorId), 6.0f / 12.0f);
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_FLOAT_EQ(Value(SelectionId(i)), i == 5 ? 1.0f : 0.0f) << i;
    }
    // Parameter 100 is the selector and 101 + i the selection of partial i. So 106 switches
    // partial 5 on and 101 switches partial 0, active until now, off. Contains leaves the order of
    // the writes and further writes open.
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 100 0.500000 notify"));
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 106 1.000000 notify"));
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 101 0.000000 notify"));
    EXPECT_EQ(Row().GetActivePartial(), 5);

    // Ctrl toggles: item 8 joins (and becomes active), then leaves again.
    ClickItem(8, juce::ModifierKeys::ctrlModifier);
    // Unlike the plain click above, which replaced the selection, a Ctrl click leaves the other
    // selected items as they are.
    EXPECT_FLOAT_EQ(Value(SelectionId(5)), 1.0f);
    EXPECT_FLOAT_EQ(Value(SelectionId(8)), 1.0f);
    EXPECT_EQ(Row().GetActivePartial(), 8);
    ClickItem(8, juce::ModifierKeys::ctrlModifier);
    EXPECT_FLOAT_EQ(Value(SelectionId(8)), 0.0f);
    EXPECT_FLOAT_EQ(Value(SelectionId(5)), 1.0f);
    // When the active item leaves the selection, the active place goes back to partial 5, which is
    // still selected.
    EXPECT_EQ(Row().GetActivePartial(), 5);

    // Shift selects the range from the last active item, which stays active.
    ClickItem(2, juce::ModifierKeys::shiftModifier);
    // The range takes in both ends and may run downwards: from partial 5 to the clicked 2 it
    // covers 2, 3, 4 and 5.
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_FLOAT_EQ(Value(SelectionId(i)), i >= 2 && i <= 5 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(Row().GetActivePartial(), 5);
    const juce::Image picture = Picture("partialselector_range.png");
    for (int32_t i = 0; i < 12; ++i)
    {
        // Partial 5 is both selected and active, and the active look wins; 2 to 4 show the
        // selected look.
        const uint32_t expected =
            i == 5 ? kActiveColour : (i >= 2 && i < 5 ? kSelectedColour : kDefaultColour);
        EXPECT_EQ(Painted(picture, i), expected) << i;
    }
}

TEST_F(PartialSelectorTest, HoverShowsTheHoverColourOnEnabledItemsOnly)
{
    AddModel(12, true);
    SetSelectorItem(1);
    mModel.Parameter(SecondId(6)).mValue = 1.0f; // partial 6 is disabled
    ASSERT_TRUE(BuildRow("")) << Error();
    EXPECT_FALSE(Row().IsPartialEnabled(6));
    // Empties the record of the build's statuses, so that the lookups below see what the mouse
    // caused.
    Statuses();

    Hover(Item(3));
    EXPECT_EQ(StatusOf(Statuses(), 3), 2);
    EXPECT_EQ(ItemColour(3), kHoverColour);
    EXPECT_EQ(Painted(Picture("partialselector_hover.png"), 3), kHoverColour);
    Leave(Item(3));
    EXPECT_EQ(StatusOf(Statuses(), 3), 0);
    EXPECT_EQ(ItemColour(3), kDefaultColour);

    Hover(Item(6));
    EXPECT_EQ(StatusOf(Statuses(), 6), 0) << "a disabled item stays disabled";
    EXPECT_EQ(ItemColour(6), kDefaultColour);
    Leave(Item(6));

    // The active item (the list's last active one) does not follow the mouse.
    Hover(Item(0));
    // No hover status arrives for partial 0, which selector item 1 made active: the lookup gives
    // -1 instead of the 2 that partial 3 got.
    EXPECT_EQ(StatusOf(Statuses(), 0), -1);
}

// One value for the third group of partial 4, and whether partials without such a value stay
// enabled beside it.
struct ThirdGroupCase
{
    float mThird;
    bool mOthersEnabled;
};

class PartialSelectorThirdGroupTest : public PartialSelectorTest,
                                      public ::testing::WithParamInterface<ThirdGroupCase>
{
};

TEST_P(PartialSelectorThirdGroupTest, OnlyExactlyOneCounts)
{
    AddModel(12, true);
    SetSelectorItem(0);
    // Partial 4 has a third-group value; partial 9 a second-group value of 1.
    mModel.Parameter(ThirdId(4)).mValue = GetParam().mThird;
    mModel.Parameter(SecondId(9)).mValue = 1.0f;
    ASSERT_TRUE(BuildRow("")) << Error();
    for (int32_t i = 0; i < 12; ++i)
    {
        // With 1.0 on partial 4 the test expects that partial alone to be enabled. With 0.5 or 0.0
        // the third group has no say, and the second-group value of 1 still disables partial 9,
        // which leaves eleven enabled.
        const bool expected = i == 4 || (GetParam().mOthersEnabled && i != 9);
        EXPECT_EQ(Row().IsPartialEnabled(i), expected) << i;
        Statuses();
        Hover(Item(i));
        EXPECT_EQ(StatusOf(Statuses(), i), expected ? 2 : 0) << i;
        Leave(Item(i));
    }

    // A change of a third-group value through the model redraws every partial.
    mModel.Parameter(ThirdId(4)).mValue = GetParam().mThird == 1.0f ? 0.0f : 1.0f;
    // The value was written straight into the test parameter, so the test passes the change on to
    // the row itself.
    Row().UpdateViewFromModel(ThirdId(4));
    // Partial 0 is asked although partial 4 changed. In the 1.0 case the value drops to 0.0 and
    // partial 0 becomes enabled; in the other two it rises to 1.0 and partial 0 becomes disabled.
    EXPECT_EQ(Row().IsPartialEnabled(0), GetParam().mThird == 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Values, PartialSelectorThirdGroupTest,
                         ::testing::Values(ThirdGroupCase{1.0f, false}, ThirdGroupCase{0.5f, true},
                                           ThirdGroupCase{0.0f, true}));

TEST_F(PartialSelectorTest, ImagesShowTheLookOfEachItem)
{
    AddModel(12, true);
    SetSelectorItem(1);
    mModel.Parameter(SecondId(7)).mValue = 1.0f;
    const std::string folder = WriteImages(12);
    ASSERT_TRUE(BuildRow(R"(partial-img-path=")" + folder + R"(" )" + kImageAttributes)) << Error();
    // The clicks lead to a selected item that is not active: {0}, then {0, 3} with 3 active, then
    // {3}, then {3, 5} with 5 active. Partial 7 stays disabled through its second-group value.
    ClickItem(0);
    ClickItem(3, juce::ModifierKeys::ctrlModifier);
    ClickItem(0, juce::ModifierKeys::ctrlModifier); // partial 0 leaves: 3 stays, active
    ClickItem(5, juce::ModifierKeys::ctrlModifier); // 5 joins and becomes active
    EXPECT_EQ(Row().GetActivePartial(), 5);
    EXPECT_FLOAT_EQ(Value(SelectionId(3)), 1.0f);
    // File names count from 1 and items from 0, so item 3 shows a picture whose name starts with
    // 4.
    EXPECT_EQ(ImageOf(3), folder + "/4_sel.png");
    EXPECT_EQ(Leaf(ImageOf(5)), "6_act.png");
    EXPECT_EQ(Leaf(ImageOf(7)), "8_dis.png");
    EXPECT_EQ(Leaf(ImageOf(1)), "2.png");

    const juce::Image picture = Picture("partialselector_images.png");
    EXPECT_EQ(Painted(picture, 3), 0xFF3060F0u);
    EXPECT_EQ(Painted(picture, 5), 0xFFF0A020u);
    EXPECT_EQ(Painted(picture, 7), 0xFF101010u);
    EXPECT_EQ(Painted(picture, 1), 0xFF303030u);
}

TEST_F(PartialSelectorTest, BlinkAlternatesThenShowsTheOwnLookAndStops)
{
    AddModel(12, true);
    SetSelectorItem(1);
    const std::string folder = WriteImages(12);
    ASSERT_TRUE(BuildRow(R"(partial-img-path=")" + folder + R"(" )" + kImageAttributes)) << Error();
    PartialSelector& row = Row();
    // The slot takes a position counted from 0; position 2 shows the pictures named 3.
    ASSERT_TRUE(CallSlot<void(int)>(row, "PartialSelect_Blink", 2));
    EXPECT_TRUE(row.isTimerRunning());
    EXPECT_EQ(row.getTimerInterval(), 200);
    std::vector<std::string> shown;
    for (int tick = 0; tick < 5; ++tick)
    {
        // Stepping by hand makes the number of steps exact, whatever the real time between them.
        row.timerCallback();
        shown.push_back(Leaf(ImageOf(2)));
    }
    // A blink lasts 800 ms, as the next test reads from the counter. At 200 ms a step that makes
    // four alternating looks, and the fifth step brings back the item's own look and stops the
    // timer.
    EXPECT_EQ(shown, (std::vector<std::string>{"3_dis.png", "3_act.png", "3_dis.png", "3_act.png",
                                               "3.png"}));
    EXPECT_FALSE(row.isTimerRunning());
    EXPECT_EQ(Leaf(ImageOf(0)), "1_act.png") << "the other items keep their looks";
}

TEST_F(PartialSelectorTest, BlinkDuringTheActiveBlinkKeepsItsPeriod)
{
    AddModel(12, true);
    SetSelectorItem(4);
    const std::string folder = WriteImages(12);
    ASSERT_TRUE(BuildRow(R"(partial-img-path=")" + folder + R"(" )" + kImageAttributes)) << Error();
    PartialSelector& row = Row();
    ASSERT_TRUE(CallSlot<void()>(row, "PartialSelect_BlinkActive"));
    // Selector item 4 makes partial 3 the active one, so its counter is the one that starts.
    EXPECT_EQ(row.GetBlinkCounter(3), 900);
    EXPECT_EQ(row.getTimerInterval(), 300);
    ASSERT_TRUE(CallSlot<void(int)>(row, "PartialSelect_Blink", 7));
    // The second blink joins the running timer: the interval stays at 300 instead of the 200 that
    // a blink on its own sets.
    EXPECT_EQ(row.getTimerInterval(), 300);
    EXPECT_EQ(row.GetBlinkCounter(7), 800);
    std::vector<std::string> active;
    for (int tick = 0; tick < 4; ++tick)
    {
        row.timerCallback();
        active.push_back(Leaf(ImageOf(3)));
    }
    // The active blink starts with the active look, and 900 / 300 gives three alternating steps.
    // The fourth picture is the item's own look again, which is the active one too.
    EXPECT_EQ(active,
              (std::vector<std::string>{"4_act.png", "4_dis.png", "4_act.png", "4_act.png"}));
    // Counter 7 runs 800, 500, 200, -100. It ends below zero because 800 is no multiple of 300,
    // and the fourth step takes nothing more off, so the end has to be found by "not above zero"
    // and not by "equal to zero".
    EXPECT_EQ(row.GetBlinkCounter(7), 800 - 3 * 300) << "three steps, then its own look";
}

TEST_F(PartialSelectorTest, BlinkBeyondTheTwelveCountedPositionsDoesNothing)
{
    AddModel(14, false);
    SetSelectorItem(1);
    ASSERT_TRUE(BuildRow(R"(nb-partial="14")", 14, false)) << Error();
    PartialSelector& row = Row();
    EXPECT_EQ(row.GetItems().size(), 14u);
    // Positions 12 and 13 are real items of this row of 14 but have no blink counter; 14 and -1
    // lie outside the row. The slot is found and called in each case, yet no timer starts.
    for (const int position : {12, 13, 14, -1})
    {
        ASSERT_TRUE(CallSlot<void(int)>(row, "PartialSelect_Blink", position));
        EXPECT_FALSE(row.isTimerRunning()) << position;
    }
}

TEST_F(PartialSelectorTest, FlashingItemsShareOneFlasher)
{
    AddModel(12, true);
    SetSelectorItem(1);
    ASSERT_TRUE(BuildRow(R"(flash-partial="true")")) << Error();
    // One flasher serves the whole row, so its component count is the number of items.
    ComponentFlasher* flasher = Row().GetFlasher();
    ASSERT_NE(flasher, nullptr);
    EXPECT_EQ(flasher->GetListenerName(), "flash-box-opt-PS");
    EXPECT_EQ(flasher->GetComponentCount(), 12u);
    EXPECT_EQ(flasher->mFadeInLength, 2u);
    EXPECT_EQ(flasher->mHoldLength, 0u);
    EXPECT_EQ(flasher->mFadeOutLength, 4u);
    EXPECT_EQ(flasher->GetPeriodMilliseconds(), 50);
    // After one step of a blink the flasher's own timer has to be running.
    ASSERT_TRUE(CallSlot<void(int)>(Row(), "PartialSelect_Blink", 2));
    Row().timerCallback();
    EXPECT_TRUE(flasher->isTimerRunning());
}

TEST_F(PartialSelectorTest, ItemColoursComeFromTheItemsWithUsesAlphas)
{
    AddModel(12, true);
    SetSelectorItem(3);
    // The attributes of the items have to be set before BuildRow, which puts them into the XML.
    mItemAttributes = R"(fg-color="#8020E040")";
    ASSERT_TRUE(BuildRow(R"(uses-alphas="true")")) << Error();
    // The selection goes {2}, then {2, 5}, then {5}. Moving the selector back to partial 2
    // afterwards gives a selected and an active item side by side.
    ClickItem(2);
    ClickItem(5, juce::ModifierKeys::ctrlModifier);
    ClickItem(2, juce::ModifierKeys::ctrlModifier);
    // Partial 5 is selected, partial 2 active again through the selector.
    SetSelectorItem(3);
    Row().UpdateViewFromModel(kSelectorId);
    const SmartComponent& active = Item(2);
    EXPECT_EQ(active.GetForeground().GetColour().getARGB(), 0x8020E040u);
    EXPECT_TRUE(active.GetForeground().GetUseGradient());
    ASSERT_EQ(active.GetForeground().GetGradient().mStops.size(), 1u);
    // The gradient stop keeps the foreground's red, green and blue but has alpha 0x60 where the
    // colour itself has 0x80.
    EXPECT_EQ(active.GetForeground().GetGradient().mStops[0].mColour.getARGB(), 0x6020E040u);
    EXPECT_EQ(ItemColour(5), 0xFF202020u) << "the item's own background as selected colour";
    // An item that is neither selected nor active gets a fully transparent foreground and no
    // gradient.
    EXPECT_EQ(Item(7).GetForeground().GetColour().getARGB(), 0x00FFFFFFu);
    EXPECT_FALSE(Item(7).GetForeground().GetUseGradient());
}

TEST_F(PartialSelectorTest, NbPartialAbsentGivesTwelve)
{
    AddModel(12, false);
    SetSelectorItem(1);
    ASSERT_TRUE(BuildRow("", 12, false)) << Error();
    EXPECT_EQ(Row().GetPartialCount(), 12);
    // Missing groups count as 0: every partial is enabled.
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_TRUE(Row().IsPartialEnabled(i)) << i;
    }
}

TEST_F(PartialSelectorTest, ImagesWithoutDefaultSuffixStopTheBuild)
{
    AddModel(12, true);
    // The folder does not exist either, but the missing suffix is what the error names.
    EXPECT_FALSE(BuildRow(R"(partial-img-path="/nowhere")"));
    EXPECT_EQ(Error(), "Partial Editor - Missing default image suffix");
}

// A row that must not build: its attributes, the number of partial parameters handed to it, and a
// part of the expected error.
struct RefusedRow
{
    const char* mAttributes;
    int32_t mParams;
    const char* mMessage;
};

class PartialSelectorRefusalTest : public PartialSelectorTest,
                                   public ::testing::WithParamInterface<RefusedRow>
{
};

TEST_P(PartialSelectorRefusalTest, RefusedAtCreation)
{
    AddModel(12, false);
    EXPECT_FALSE(BuildRow(GetParam().mAttributes, GetParam().mParams, false));
    EXPECT_THAT(Error(), HasSubstr(GetParam().mMessage));
    // The error also has to name the row, so that its place in the GUI can be found.
    EXPECT_THAT(Error(), HasSubstr("PS"));
}

// The first six have an nb-partial that is no whole number or is out of range; 99999999999 does
// not even fit 32 bits. The last two have too few parameters. Their message counts the selector
// too: 11 partial parameters read "got 12", 1 reads "got 2".
INSTANTIATE_TEST_SUITE_P(
    BadInput, PartialSelectorRefusalTest,
    ::testing::Values(RefusedRow{R"(nb-partial="abc")", 12, "nb-partial"},
                      RefusedRow{R"(nb-partial="0")", 12, "nb-partial"},
                      RefusedRow{R"(nb-partial="129")", 12, "nb-partial"},
                      RefusedRow{R"(nb-partial="-3")", 12, "nb-partial"},
                      RefusedRow{R"(nb-partial="2.5")", 12, "nb-partial"},
                      RefusedRow{R"(nb-partial="99999999999")", 12, "nb-partial"},
                      RefusedRow{"", 11, "got 12"}, RefusedRow{R"(nb-partial="3")", 1, "got 2"}));

TEST_F(PartialSelectorTest, IndexesOutsideTheItemsAreIgnored)
{
    AddModel(12, true);
    // With 20 entries in the selector, item 15 is a valid choice there although the row has no
    // partial 14.
    mModel.Parameter(kSelectorId).mItems.resize(20, "X");
    SetSelectorItem(15); // beyond the items: no partial active
    ASSERT_TRUE(BuildRow("")) << Error();
    const std::vector<std::string> statuses = Statuses();
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_NE(StatusOf(statuses, i), 3) << i;
    }
    PartialSelector& row = Row();
    const float selector = Value(kSelectorId);
    // One index below the items, the first one past them and one far beyond. Both slots must take
    // them without a status or a write to the selector.
    for (const int index : {-5, 12, 100})
    {
        ASSERT_TRUE(CallSlot<void(int, int)>(row, "PartialSelect_UpdateItemStatus", index, 0));
        ASSERT_TRUE(CallSlot<void(const std::string&, int)>(row, "PartialSelect_LastActive",
                                                            std::string("PS"), index));
    }
    EXPECT_TRUE(Statuses().empty());
    EXPECT_FLOAT_EQ(Value(kSelectorId), selector);
    ASSERT_TRUE(CallSlot<void()>(row, "PartialSelect_SendAllStatus"));
    // One status for each of the twelve items, which also shows that the record was still
    // listening when it stayed empty above.
    EXPECT_EQ(Statuses().size(), 12u);
}
} // namespace
} // namespace Kestavo::PartialRowTest
