/*
 * Checks how a combo box maps the items of a parameter to the entries it displays, and how
 * stepping, wheel, slots and presses act on that mapping. Item indices follow the parameter's
 * list; display indices count the entries shown, main list first and sub-menus after it, with -1
 * where one has no counterpart. The tests change the parameter behind the combo box and then call
 * UpdateViewFromModel to make it look. Malformed attributes stop the build, while bad input at run
 * time is logged, ignored or replaced by a fallback.
 */
#include "ComboboxTestSupport.h"
#include "LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Kestavo;
using namespace Kestavo::ComboboxTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
class ComboboxTest : public ComboboxFixture
{
protected:
    // Sets the model only. A combo box that is already built keeps its old state until
    // UpdateViewFromModel is called.
    void SetItem(int32_t id, int item, int count)
    {
        mParameters.Parameter(id).mValue = ItemValue(item, count);
    }

    /** Counts the popups a combo box opens (each answered with 0). */
    int& CountPopups(Combobox& combobox)
    {
        // The answer 0 means dismissed, so counting popups never changes the parameter.
        combobox.SetPopupRunner(
            [this](juce::PopupMenu&, const juce::PopupMenu::Options&)
            {
                ++mPopups;
                return 0;
            });
        // Returned by reference, so the caller sees later popups without asking again. The counter
        // is shared by the combo boxes of one test.
        return mPopups;
    }

    int mPopups = 0;
};

// One display-order text on the five-item parameter and what building answers.
struct OrderCase
{
    const char* mName;
    const char* mOrder;
    const char* mError; // empty: it builds
    // As long as the item list, not the order text: slots behind the last entry hold -1. Left
    // empty in rows that expect an error, where it is not compared.
    std::vector<int32_t> mDisplayToParam;
};

// An underscore separates pieces and a-b is a range, so 3_0-2 gives 3, 0, 1, 2 and one slot of -1.
// In the row with six entries each index is valid by itself, so it is the count that is refused.
// The huge range must fail on its count too, before memory is filled with two billion entries. The
// item -1 is reported as 4294967295 because the message prints it as an unsigned 32-bit number.
const OrderCase kOrderCases[] = {
    {"a range after an index", "3_0-2", "", {3, 0, 1, 2, -1}},
    {"a range of one", "1-1", "", {1, -1, -1, -1, -1}},
    {"empty pieces are dropped", "_4__2_", "", {4, 2, -1, -1, -1}},
    {"six entries on five items",
     "0_1_2_3_4_0",
     "display-order 0_1_2_3_4_0 attribute on component C not well formed (idxVstX_idxVstY_...)",
     {}},
    {"a leading zero in a range",
     "02-4",
     "display-order 02-4 attribute on component C not well formed",
     {}},
    {"a range written backwards",
     "5-2",
     "display-order 5-2 attribute on component C not well formed",
     {}},
    {"a huge range is counted, not built",
     "0-2000000000",
     "display-order 0-2000000000 attribute on component C not well formed "
     "(idxVstX_idxVstY_...)",
     {}},
    {"an item beyond the list",
     "7",
     "display-order attribute on component C out of order for indexParam 7",
     {}},
    {"a negative item",
     "-1",
     "display-order attribute on component C out of order for indexParam 4294967295",
     {}},
};

// Joins the fixture's helpers with a table row per test, so one failing text does not hide the
// others.
class DisplayOrderTest : public ComboboxTest, public ::testing::WithParamInterface<OrderCase>
{
};
} // namespace

TEST_P(DisplayOrderTest, BuildsTheMappingOrRefusesTheText)
{
    const OrderCase& row = GetParam();
    const std::string attribute = std::string("display-order=\"") + row.mOrder + "\"";
    if (*row.mError != '\0')
    {
        // The whole message is compared, so the wording and the component's name in it are part of
        // what is tested.
        EXPECT_EQ(ComboError(attribute), row.mError);
        return;
    }
    Combobox& combobox = Build(attribute);
    EXPECT_EQ(combobox.GetDisplayToParam(), row.mDisplayToParam);
    for (size_t display = 0; display < row.mDisplayToParam.size(); ++display)
    {
        // A slot of -1 has no item, and cast to size_t it would index far outside the reverse
        // mapping.
        if (const int32_t item = row.mDisplayToParam[display]; item != -1)
        {
            // Both mappings must agree: for 3_0-2, display index 0 holds item 3, so item 3 has to
            // lead back to 0.
            EXPECT_EQ(combobox.GetParamToDisplay()[static_cast<size_t>(item)],
                      static_cast<int32_t>(display));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DisplayOrderTest, ::testing::ValuesIn(kOrderCases));

TEST_F(ComboboxTest, AnItemLeftOutOfTheOrderShowsItsTextWithoutADisplayIndex)
{
    Combobox& combobox = Build(R"(display-order="3_0-2")");
    EXPECT_EQ(combobox.GetMainCount(), 4u);
    EXPECT_EQ(combobox.GetDisplayCount(), 4u);
    // Item 4 is missing from the order, so the reverse mapping has no display index for it.
    EXPECT_EQ(combobox.GetParamToDisplay()[4], -1);

    // The model may still select an item that the menu does not offer.
    SetItem(kLfoWave, 4, 5);
    combobox.UpdateViewFromModel(kLfoWave);
    EXPECT_EQ(combobox.GetText(), "Random");
    // The text comes from the item and the display value from the mapping, so one can be present
    // without the other.
    EXPECT_EQ(combobox.GetDisplayValue(), Combobox::kNotDisplayed);
    EXPECT_EQ(combobox.GetParamIdxDisplayed(), -1);

    SetItem(kLfoWave, 3, 5);
    combobox.UpdateViewFromModel(kLfoWave);
    EXPECT_EQ(combobox.GetDisplayValue(), 0u);
    // Answers with the item index, 3, although the entry stands at display index 0.
    EXPECT_EQ(combobox.GetParamIdxDisplayed(), 3);
}

TEST_F(ComboboxTest, ConversionErrorsAndIncompatibleListsLeaveTheBuild)
{
    // Text that is no number leaves the build as the standard library's own exception, not as a
    // message about the component.
    EXPECT_THROW(Build(R"(display-order="x")"), std::invalid_argument);
    // 99999999999 does not fit in 32 bits, whose unsigned maximum is 4294967295.
    EXPECT_THROW(Build(R"(display-order="1_99999999999")"), std::out_of_range);
    // Each attribute is acceptable alone; having both is refused, although the order already
    // leaves items out.
    EXPECT_EQ(ComboError(R"(display-order="0_1" exclude-elements="Saw")"),
              "C: display-order and exclude-elements are not compatible");
    EXPECT_EQ(mBuilder.Find("C"), nullptr) << "no half-built combo box is left";
}

TEST_F(ComboboxTest, ListsCompareWholeItemTexts)
{
    // Pieces are split at the comma and not trimmed, so the blank stays part of the name and the
    // lookup fails.
    EXPECT_EQ(ComboError(R"(exclude-elements="Saw, Square")", "", "Waves"),
              "C: exclude-elements: ' Square' not found in text array.");
    EXPECT_EQ(ComboError(R"(disable-elements="Sine")", "", "Waves"),
              "C: disable-elements: 'Sine' not found in text array.");
    // A rename needs an old and a new text; a single word is refused before it is looked up.
    EXPECT_EQ(ComboError(R"(renamed-elements="Saw")", "", "Waves"),
              "C: renamed-elements badly formatted");
    EXPECT_EQ(ComboError(R"(renamed-elements="Sine,Wave")", "", "Waves"),
              "C: renamed-elements: 'Sine' not found in text array.");

    Combobox& excluded = Build(R"(exclude-elements="Saw,Triangle")", "", "Waves", "E");
    // Only Square is left. It moves up to display index 0, and the mapping keeps its length of
    // three.
    EXPECT_EQ(excluded.GetDisplayToParam(), (std::vector<int32_t>{1, -1, -1}));
    Combobox& disabled = Build(R"(disable-elements="Square,Triangle")", "", "Waves", "D");
    EXPECT_FALSE(disabled.IsItemDisabled(0));
    EXPECT_TRUE(disabled.IsItemDisabled(1));
    EXPECT_TRUE(disabled.IsItemDisabled(2));
}

TEST_F(ComboboxTest, ARenamedItemChangesTheShownTextButNotTheMenu)
{
    // Semicolons separate the pairs, and a comma separates the old text from the new one.
    Combobox& combobox = Build(R"(renamed-elements="Saw,Sawtooth;Triangle,Tri")", "", "Waves");
    combobox.SetPopupRunner([](juce::PopupMenu&, const juce::PopupMenu::Options&) { return 0; });
    EXPECT_EQ(combobox.GetText(), "Sawtooth");
    // The rename touches only the text of the closed combo box, so the menu still lists the item
    // as Saw.
    EXPECT_EQ(Texts(ReadMenu(combobox.BuildPopupMenu().mMenu)),
              (std::vector<std::string>{"Saw", "Square", "Triangle"}));

    // An item's own text shows in both.
    CallSlot<void(const std::string&, int)>(combobox, "SetItemText", std::string("Quad"), 1);
    // Selects the item whose text was just replaced, so that the closed combo box shows it too.
    SetItem(kWaves, 1, 3);
    combobox.UpdateViewFromModel(kWaves);
    EXPECT_EQ(combobox.GetText(), "Quad");
    EXPECT_EQ(Texts(ReadMenu(combobox.BuildPopupMenu().mMenu)),
              (std::vector<std::string>{"Saw", "Quad", "Triangle"}));

    // At run time: a bad pair is logged and skipped, a good one renames.
    LogCapture capture;
    // The good pair stands between two bad ones, so neither may end the loop. Square is still
    // recognised although item 1 was given the text Quad above: pairs are matched against the
    // parameter's own names.
    CallSlot<void(const std::string&)>(combobox, "AddRenamedElements",
                                       std::string("a,b,c;Square,Four;Sine,X"));
    EXPECT_TRUE(capture.Contains(
        "gui", LogLevel::Error,
        "Combobox \n[LOG] ## getName() = C received a badly formatted replacement text: a,b,c"))
        << capture.Dump();
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, " received a non valid replacement text: Sine"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "Combobox.cpp:"))
        << "the line starts with its place in the source";
    // The rename wins over the text set through SetItemText.
    EXPECT_EQ(combobox.GetText(), "Four");
}

TEST_F(ComboboxTest, SubMenusTakeTheDisplayIndicesAfterTheMainList)
{
    Combobox& combobox = Build(R"(display-order="0_1")", R"(
        <submenu title="More" display-order="2-4"/>
        <submenu title="Ignored" display-order=""/>
        <submenu title="" display-order="3"/>
        <submenu title="No order"/>)");
    // Of the four sub-menus only the first has both a title and a non-empty order. The others are
    // dropped silently, and the build goes on.
    ASSERT_EQ(combobox.GetSubMenus().size(), 1u);
    EXPECT_EQ(combobox.GetSubMenus()[0].mTitle, "More");
    // The order runs straight through from 0 to 4, so display indices and item indices have the
    // same values here.
    EXPECT_EQ(combobox.GetSubMenus()[0].mEntries, (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(combobox.GetMainCount(), 2u);
    // Two entries of the main list plus three of the sub-menu.
    EXPECT_EQ(combobox.GetDisplayCount(), 5u);
    EXPECT_EQ(combobox.GetDisplayToParam(), (std::vector<int32_t>{0, 1, 2, 3, 4}));

    const std::vector<MenuEntry> menu = ReadMenu(combobox.BuildPopupMenu().mMenu);
    // The header, two waves and one entry that opens the sub-menu.
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(menu[0].mHeader);
    EXPECT_EQ(menu[3].mText, "More");
    ASSERT_EQ(menu[3].mSubMenu.size(), 3u);
    EXPECT_EQ(menu[3].mSubMenu[0].mText, "Triangle");
    // Ids run on into the sub-menu: display index 2 has id 3 and the last one, 4, has id 5. An
    // answer therefore needs no word on which menu it came from.
    EXPECT_EQ(menu[3].mSubMenu[0].mId, 3);
    EXPECT_EQ(menu[3].mSubMenu[2].mId, 5);

    // A sub-menu beside a main list that uses every item has no display index left.
    EXPECT_EQ(ComboError("", R"(<submenu title="More" display-order="2"/>)", "LfoWave"),
              "display-order 2 attribute on component C out of order for indexParam 5");
}

TEST_F(ComboboxTest, ANewItemCountResetsTheMappingAndDropsTheSubMenus)
{
    Combobox& combobox = Build(R"(display-order="0_1" disable-elements="Square")",
                               R"(<submenu title="More" display-order="2-4"/>)");
    // Makes sure there is a sub-menu to lose, otherwise the check for an empty list below would
    // prove nothing.
    ASSERT_EQ(combobox.GetSubMenus().size(), 1u);
    // Fewer items: the sub-menu's display indices would point past the new mapping.
    mParameters.Parameter(kLfoWave).mItems = {"Saw", "Square", "Triangle"};
    SetItem(kLfoWave, 2, 3);
    // The mapping was built for five items and the parameter now has three, which makes this
    // refresh start over instead of only updating the text.
    combobox.UpdateViewFromModel(kLfoWave);
    EXPECT_TRUE(combobox.GetSubMenus().empty());
    // The display order from the attribute is gone as well: each item simply stands at its own
    // index.
    EXPECT_EQ(combobox.GetDisplayToParam(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(combobox.GetDisplayCount(), 3u);
    // Square was disabled by the attribute, and the reset clears that too.
    EXPECT_FALSE(combobox.IsItemDisabled(1));
    EXPECT_EQ(combobox.GetDisplayValue(), 2u);
    EXPECT_EQ(Texts(ReadMenu(combobox.BuildPopupMenu().mMenu)),
              (std::vector<std::string>{"Saw", "Square", "Triangle"}));
    CallSlot<void()>(combobox, "SetNextItem");
    // Stepping on from index 2 lands on 0, so wrapping uses the new count of three and not the old
    // five.
    EXPECT_EQ(combobox.GetDisplayValue(), 0u);
}

TEST_F(ComboboxTest, NextAndPreviousWrapThroughTheSubMenus)
{
    Combobox& combobox =
        Build(R"(display-order="0_1")", R"(<submenu title="More" display-order="2-4"/>)");
    // Item 4 is the last entry of the sub-menu, so the next step has to wrap.
    SetItem(kLfoWave, 4, 5);
    combobox.UpdateViewFromModel(kLfoWave);
    TakeCalls();

    CallSlot<void()>(combobox, "SetNextItem");
    EXPECT_EQ(combobox.GetDisplayValue(), 0u);
    // One step is one complete gesture: begin, a single write, end.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 1", "SetValue 1 0.000000 notify", "EndEdit 1"}));
    CallSlot<void()>(combobox, "SetPreviousItem");
    // Wrapping backwards from 0 reaches the last entry of the sub-menu, not the last one of the
    // main list.
    EXPECT_EQ(combobox.GetDisplayValue(), 4u);
    EXPECT_FLOAT_EQ(mParameters.Parameter(kLfoWave).mValue, 1.0f);
    CallSlot<void()>(combobox, "SetPreviousItem");
    CallSlot<void()>(combobox, "SetPreviousItem");
    EXPECT_EQ(combobox.GetDisplayValue(), 2u) << "into the sub-menu's entries";
    // Two steps back from 4 give display index 2, written as 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(mParameters.Parameter(kLfoWave).mValue, 0.5f);

    // With every item left out there is nothing to step through.
    Combobox& empty = Build(R"(exclude-elements="Saw,Square,Triangle")", "", "Waves", "E");
    EXPECT_EQ(empty.GetDisplayCount(), 0u);
    TakeCalls();
    CallSlot<void()>(empty, "SetNextItem");
    CallSlot<void()>(empty, "SetPreviousItem");
    // With no entries there is no index to wrap to, so not even an empty edit gesture may reach
    // the model.
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ComboboxTest, WithUseWheelAWheelStepSelectsTheNextItemWithoutWrapping)
{
    const auto wheel = [](float deltaY, bool inertial = false)
    {
        // The braces zero the fields that are not set below; JUCE gives them no defaults.
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        details.isInertial = inertial;
        return details;
    };
    Combobox& combobox = Build(R"(use-wheel="1")");
    EXPECT_TRUE(combobox.GetUseWheel());
    SetItem(kLfoWave, 3, 5);
    combobox.UpdateViewFromModel(kLfoWave);
    // Drops the calls made so far, so the next check sees the wheel's own edit and nothing else.
    TakeCalls();
    // One notch down (X11 gives about 0.2 a notch): the item after, as one edit.
    combobox.mouseWheelMove(MouseAt(combobox, 10.0f, 10.0f), wheel(-0.2f));
    EXPECT_EQ(combobox.GetDisplayValue(), 4u);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 1", "SetValue 1 1.000000 notify", "EndEdit 1"}));
    // At the end of the list nothing wraps; inertial and small moves do nothing yet.
    combobox.mouseWheelMove(MouseAt(combobox, 10.0f, 10.0f), wheel(-0.2f));
    // Must not be added to the running sum either: 0.3 is more than a step and would move the
    // selection.
    combobox.mouseWheelMove(MouseAt(combobox, 10.0f, 10.0f), wheel(0.3f, true));
    // Too small for a step, but kept for the next move.
    combobox.mouseWheelMove(MouseAt(combobox, 10.0f, 10.0f), wheel(0.05f));
    EXPECT_EQ(combobox.GetDisplayValue(), 4u);
    EXPECT_TRUE(TakeCalls().empty());
    // A trackpad's small moves add up to a step up.
    combobox.mouseWheelMove(MouseAt(combobox, 10.0f, 10.0f), wheel(0.06f));
    EXPECT_EQ(combobox.GetDisplayValue(), 3u);

    // Without the attribute the wheel is not the combo box's.
    Combobox& plain = Build("", "", "LfoWave", "P");
    EXPECT_FALSE(plain.GetUseWheel());
    plain.UpdateViewFromModel(kLfoWave);
    TakeCalls();
    // The same move that selected the next item above; here it must leave the parameter alone.
    plain.mouseWheelMove(MouseAt(plain, 10.0f, 10.0f), wheel(-0.2f));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ComboboxTest, SwitchToIdxWritesWithoutAnEditGestureAndIgnoresBadIndexes)
{
    Combobox& combobox = Build("", "", "Resonator Mode");
    std::vector<std::pair<int, float>> written;
    // Collects what the combo box announces, next to the calls it makes on the model.
    Listen<void(int, float)>(combobox, "ParameterValueChangedWithParamId",
                             [&written](int id, float value) { written.emplace_back(id, value); });
    TakeCalls();
    for (int item = 0; item < 8; ++item)
    {
        CallSlot<void(int)>(combobox, "SwitchToIdx", item);
        // Eight items span 0 to 1 in seven steps, so the value is item / 7.
        EXPECT_FLOAT_EQ(mParameters.Parameter(kResonatorMode).mValue,
                        static_cast<float>(item) / 7.0f);
    }
    const std::vector<std::string> calls = TakeCalls();
    // One call per item. With a gesture around each write there would be 24.
    EXPECT_EQ(calls.size(), 8u);
    // Item 3 of 8 is 3 / 7 = 0.428571.
    EXPECT_EQ(calls[3], "SetValue 2 0.428571 notify");
    EXPECT_EQ(written.size(), 8u);
    EXPECT_EQ(written[3].first, kResonatorMode);

    // One past the last item, then one before the first: the two nearest indices that must be
    // ignored.
    CallSlot<void(int)>(combobox, "SwitchToIdx", 8);
    CallSlot<void(int)>(combobox, "SwitchToIdx", -1);
    EXPECT_TRUE(TakeCalls().empty());
    // Item 7, the last one the loop selected, is still shown.
    EXPECT_EQ(combobox.GetText(), "All");
}

TEST_F(ComboboxTest, DisabledBitsAndColourSlots)
{
    Combobox& combobox = Build(R"(display-drop-down="1")");
    CallSlot<void(int, int)>(combobox, "SetItemDisabled", 2, 1);
    // The list has items 0 to 4, so this index and the -1 after it must change nothing. The loop
    // below would show any other item they had disabled.
    CallSlot<void(int, int)>(combobox, "SetItemDisabled", 5, 1);
    CallSlot<void(int, int)>(combobox, "SetItemDisabled", -1, 1);
    for (size_t item = 0; item < 5; ++item)
    {
        EXPECT_EQ(combobox.IsItemDisabled(item), item == 2) << item;
    }
    CallSlot<void(int)>(combobox, "SetAllItemDisabled", 1);
    EXPECT_TRUE(combobox.IsItemDisabled(4));
    CallSlot<void(int)>(combobox, "SetAllItemDisabled", 0);
    // Clearing all of them also clears item 2, which was disabled on its own before.
    EXPECT_FALSE(combobox.IsItemDisabled(2));

    // The slot takes plain hexadecimal digits with alpha first and no leading number sign.
    CallSlot<void(const std::string&)>(combobox, "SetDropDownColor", std::string("FF00FF00"));
    EXPECT_EQ(combobox.GetDropDownColour().getARGB(), 0xFF00FF00u);
    CallSlot<void(const std::string&)>(combobox, "SetDropDownColor", std::string("green"));
    // Text that cannot be read as a colour does not keep the previous green but gives transparent
    // white.
    EXPECT_EQ(combobox.GetDropDownColour().getARGB(), 0x00FFFFFFu) << "not hexadecimal";
    // Nine digits are valid hexadecimal but do not fit in 32 bits.
    CallSlot<void(const std::string&)>(combobox, "SetDropDownColorHover", std::string("1FFFFFFFF"));
    EXPECT_EQ(combobox.GetDropDownHoverColour().getARGB(), 0x00FFFFFFu) << "out of range";
    CallSlot<void(const std::string&)>(combobox, "SetTextColorHover", std::string("ff112233"));
    // This slot sets the text of the hover look, not a drop-down colour, and it accepts lower-case
    // digits.
    EXPECT_EQ(combobox.GetHoverLook().GetTextPart().GetColour().getARGB(), 0xFF112233u);
}

// One value the model hands the combo box and what it shows.
struct ValueCase
{
    const char* mName;
    float mValue;
    const char* mLog; // empty: nothing logged
    const char* mShown;
    // The item the change signal must carry, after clamping.
    int mItem;
};

// With five items a value picks item value x 4, so 0.5 gives 2, Triangle. Not-a-number compares
// false with everything, so a plain test for below 0 would let it through; it has to end at item 0
// with the message for negative values. Exactly 1 belongs to the range and must not be logged.
const ValueCase kValueCases[] = {
    {"below 0", -0.2f, "Combobox updated to a negative value", "Saw", 0},
    {"not a number", std::numeric_limits<float>::quiet_NaN(),
     "Combobox updated to a negative value", "Saw", 0},
    {"above 1", 1.5f, "Combobox updated to a > 1 value", "Random", 4},
    {"inside", 0.5f, "", "Triangle", 2},
    {"exactly 1", 1.0f, "", "Random", 4},
};

class ComboboxValueTest : public ComboboxTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(ComboboxValueTest, ValuesOutsideTheRangeAreLoggedAndClamped)
{
    const ValueCase& row = GetParam();
    Combobox& combobox = Build("");
    std::vector<int> items;
    // Connected after the build, so that only the refresh below is recorded.
    Listen<void(int)>(combobox, "DiscreteParameterValueChanged",
                      [&items](int item) { items.push_back(item); });
    LogCapture capture;
    mParameters.Parameter(kLfoWave).mValue = row.mValue;
    combobox.UpdateViewFromModel(kLfoWave);
    EXPECT_EQ(combobox.GetText(), row.mShown);
    // One refresh emits exactly one change, even when the value had to be clamped.
    EXPECT_EQ(items, std::vector<int>{row.mItem});
    if (*row.mLog != '\0')
    {
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, row.mLog)) << capture.Dump();
        // The error continues over further lines with the component's name and the value, so each
        // part is looked for separately.
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "\n[LOG] ## getName() = C"));
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "\n[LOG] ## param_value = "));
    }
    else
    {
        // Only this message must be absent; other log lines do not matter.
        EXPECT_FALSE(capture.Contains("Combobox updated")) << capture.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ComboboxValueTest, ::testing::ValuesIn(kValueCases));

TEST_F(ComboboxTest, TheParametersMustBeDiscreteAndTheSecondTwoValued)
{
    // Level has no item list, so there is nothing a combo box could offer.
    EXPECT_EQ(ComboError("", "", "Level"),
              "IViewControlled - The parameter Level(attached to C) should be discrete but isn't, "
              "maybe you forgot to assign an item list for this parameter.");
    // The second parameter is shown as a single entry that flips, which only works with two
    // values. Three has one too many.
    const std::string three = BuildError(R"(<combobox title="C" x="0" y="0" w="100" h="20">
        <multiple_params title="main-param" param="LfoWave"/>
        <multiple_params title="additional-param" param="Three"/></combobox>)");
    EXPECT_EQ(three, "IViewControlled - The parameter Three(attached to C) have 3 discrete "
                     "values but this not match to the component nb values (2)");

    Combobox& pair = BuildXml(R"(<combobox title="P" x="0" y="0" w="100" h="20">
        <multiple_params title="additional-param" param="LfoSync"/>
        <multiple_params title="main-param" param="Resonator Mode"/></combobox>)",
                              "P");
    EXPECT_TRUE(pair.HasAdditionalParameter());
    // The XML names the second parameter first. Eight texts are those of Resonator Mode, so the
    // title decides the role and not the order.
    EXPECT_EQ(pair.GetTextArray().size(), 8u) << "the main parameter comes first";
}

TEST_F(ComboboxTest, APressOpensThePopupUnlessMidiLearnTakesIt)
{
    Combobox& combobox = Build("");
    // A reference to the shared counter, so the checks below read the running total.
    int& popups = CountPopups(combobox);
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    TestSupport::TestParameter& wave = mParameters.Parameter(kLfoWave);

    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(wave.mTouches, 1) << "the press tells MIDI learn";

    // Two conditions are needed for MIDI learn to keep the popup closed: the parameter takes the
    // touch and it can be assigned. The next steps switch them off one at a time.
    wave.mTakesTouch = true;
    wave.mMidiAssignable = true;
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, right));
    EXPECT_EQ(popups, 1) << "MIDI learn took the press of an assignable parameter";

    wave.mMidiAssignable = false;
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, right));
    EXPECT_EQ(popups, 2) << "a parameter MIDI learn cannot take still opens";

    // Switched off again so that only the disabled state can hold back the next popup.
    wave.mTakesTouch = false;
    combobox.setEnabled(false);
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f));
    EXPECT_EQ(popups, 2) << "a disabled combo box";

    Combobox& silent = Build(R"(show-popup="0")", "", "LfoWave", "S");
    // The returned reference can be ignored, since popups already refers to the same counter.
    CountPopups(silent);
    silent.mouseDown(MouseAt(silent, 3.0f, 3.0f));
    EXPECT_EQ(popups, 2) << "show-popup off";
}

TEST_F(ComboboxTest, TheAttributeTableAndTheAccessibilityRole)
{
    Combobox& combobox = Build(R"(header="0" item-height="30")");
    const JuceKestavoLib::AttributeList& table = combobox.GetAttributeList();
    EXPECT_EQ(table.GetName(), "combobox");
    // A sample of the combo box's own entries. Find answers null for a name that is not in the
    // table.
    for (const char* name : {"header", "header-name", "show-popup", "uses-icon", "bg-active-color",
                             "default-text", "item-height"})
    {
        EXPECT_NE(table.Find(name), nullptr) << name;
    }
    EXPECT_NE(table.Find("bg-color"), nullptr) << "the smart component's entries too";
    // The getter is handed the component to read from, so the answer is this combo box's value
    // from the XML, not a default.
    EXPECT_FALSE(table.At("header").mGetter(combobox).ToBool());
    EXPECT_EQ(table.At("item-height").mGetter(combobox).ToInt(), 30);
    // The XML switched the header off, so seeing it on afterwards proves that the slot had an
    // effect.
    CallSlot<void(int)>(combobox, "SetHeader", 1);
    EXPECT_TRUE(combobox.GetHeader()) << "through the attribute slot";

    // Created directly from the combo box, and the caller owns the result.
    const std::unique_ptr<juce::AccessibilityHandler> handler =
        combobox.createAccessibilityHandler();
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::comboBox);
}
