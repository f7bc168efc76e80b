/*
 * Runs combo box popups without opening a real menu: a runner set on the combo box stands in for
 * the menu and returns the id a user would have picked. Entries are read either straight from
 * BuildPopupMenu or from what the runner kept during ShowPopupMenu. A menu id is the display index
 * plus one, which leaves 0 for a dismissed menu. Writes to the model are compared as text through
 * TakeCalls, emptied just before the popup so that calls made while building do not count.
 */
#include "ComboboxTestSupport.h"
#include "graphics/GLRenderContext.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ComboboxTest;

namespace
{
class ComboboxPopupTest : public ComboboxFixture
{
protected:
    // Writes the model only, so the tests call it before Build, which then picks the value up.
    // Items spread evenly over 0 to 1: item 1 of 5 is 0.25.
    void SetItem(int32_t id, int item, int count)
    {
        mParameters.Parameter(id).mValue = ItemValue(item, count);
    }

    /** The combo box answers its popups with `id`; the options of the last one are kept. */
    void Answer(Combobox& combobox, int id)
    {
        combobox.SetPopupRunner(
            [this, id](juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
            {
                // The menu is only lent for this call, so its entries are read out here and not
                // later.
                mShown = ReadMenu(menu);
                mOptions = options;
                // Lets a test tell that the popup really ran, since untouched options would also
                // read as zeros.
                ++mRuns;
                return id;
            });
    }

    /** Records "ClickOnItem" and "ClickOnItemString". */
    void RecordClicks(Combobox& combobox)
    {
        Listen<void(int)>(combobox, "ClickOnItem", [this](int d) { mClicks.push_back(d); });
        Listen<void(const std::string&)>(combobox, "ClickOnItemString",
                                         [this](const std::string& t)
                                         { mClickTexts.push_back(t); });
    }

    // Replaced by each popup, unlike the click lists below, which grow through the whole test.
    std::vector<MenuEntry> mShown;
    juce::PopupMenu::Options mOptions;
    int mRuns = 0;
    std::vector<int> mClicks;
    std::vector<std::string> mClickTexts;
};

} // namespace

TEST_F(ComboboxPopupTest, TheHeaderIsTheHeaderNameElseTheParametersName)
{
    Combobox& named = Build(R"(header-name="Wave form")");
    std::vector<MenuEntry> menu = ReadMenu(named.BuildPopupMenu().mMenu);
    ASSERT_FALSE(menu.empty());
    EXPECT_TRUE(menu[0].mHeader);
    EXPECT_EQ(menu[0].mText, "Wave form");

    Combobox& plain = Build("", "", "LfoWave", "P");
    menu = ReadMenu(plain.BuildPopupMenu().mMenu);
    EXPECT_EQ(menu[0].mText, "LfoWave");
    // Texts skips the header, so five names come back from six entries.
    EXPECT_EQ(Texts(menu),
              (std::vector<std::string>{"Saw", "Square", "Triangle", "Sine", "Random"}));
    // The header takes position 0 of the menu but no item id, so position and id agree for the
    // entries after it.
    EXPECT_EQ(menu[1].mId, 1);
    EXPECT_EQ(menu[5].mId, 5);

    Combobox& bare = Build(R"(header="0")", "", "LfoWave", "B");
    menu = ReadMenu(bare.BuildPopupMenu().mMenu);
    EXPECT_FALSE(menu[0].mHeader);
    // Switching the header off removes the row instead of leaving it blank: five entries, not six.
    EXPECT_EQ(menu.size(), 5u);
}

TEST_F(ComboboxPopupTest, TheCurrentEntryIsTickedAndStaysEnabledWhenDisabled)
{
    SetItem(kLfoWave, 1, 5);
    Combobox& combobox = Build(R"(disable-elements="Saw,Square")");
    const std::vector<MenuEntry> menu = ReadMenu(combobox.BuildPopupMenu().mMenu);
    ASSERT_EQ(menu.size(), 6u);
    // Starts behind the header, so item 1 (Square) is found at position 2.
    for (size_t i = 1; i < menu.size(); ++i)
    {
        SCOPED_TRACE(menu[i].mText);
        EXPECT_EQ(menu[i].mTicked, i == 2);
        EXPECT_EQ(menu[i].mEnabled, i != 1) << "Saw is disabled, Square is the current value";
        EXPECT_FALSE(menu[i].mCustom);
    }

    // A refresh that changes the number of entries ticks nothing.
    mParameters.Parameter(kLfoWave).mItems.push_back("Noise");
    // No UpdateViewFromModel comes before this, so building the menu has to notice the longer item
    // list by itself. Seven entries are the header and six items.
    const std::vector<MenuEntry> grown = ReadMenu(combobox.BuildPopupMenu().mMenu);
    ASSERT_EQ(grown.size(), 7u);
    for (const MenuEntry& entry : grown)
    {
        EXPECT_FALSE(entry.mTicked) << entry.mText;
    }
    EXPECT_TRUE(grown[1].mEnabled) << "the new mapping has no disabled item";
}

TEST_F(ComboboxPopupTest, IconRowsAreNeitherTickedNorDisabledAndTheCurrentOneIsColoured)
{
    SetItem(kLfoWave, 2, 5);
    Combobox& combobox = Build(R"(uses-icon="1" bg-active-color="#FF3060C0" item-height="30"
        disable-elements="Triangle,Sine" hover-color="#FF404040" text-color="#FFEEEEEE")");
    // The ratio is the item height over the combo box's own height, 30 / 24 = 1.25.
    EXPECT_FLOAT_EQ(combobox.GetItemHeightRatio(), 30.0f / 24.0f);
    Combobox::Popup popup = combobox.BuildPopupMenu();
    const std::vector<MenuEntry> menu = ReadMenu(popup.mMenu);
    ASSERT_EQ(menu.size(), 6u);
    // The rows leave out the header, so row 2 here is position 3 in the menu.
    ASSERT_EQ(popup.mRows.size(), 5u);
    int index = 0;
    // Walks JUCE's own items because the custom component itself is needed.
    for (juce::PopupMenu::MenuItemIterator it(popup.mMenu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSectionHeader)
        {
            continue;
        }
        SCOPED_TRACE(index);
        EXPECT_FALSE(item.isTicked);
        // Triangle and Sine are both listed as disabled and only Triangle is current, so Sine
        // shows that icon rows ignore the list.
        EXPECT_TRUE(item.isEnabled);
        ASSERT_NE(item.customComponent, nullptr);
        int width = 0;
        int height = 0;
        item.customComponent->getIdealSize(width, height);
        EXPECT_EQ(width, 160);
        EXPECT_EQ(height, 30) << "the combo box's height scaled by the ratio";
        // The menu holds a wrapper whose first child is the row. Comparing pointers proves that
        // rows and entries come in the same order.
        EXPECT_EQ(item.customComponent->getChildComponent(0), popup.mRows[index].get());
        ++index;
    }
    for (size_t row = 0; row < popup.mRows.size(); ++row)
    {
        JuceKestavoLib::ComboboxIconItem& item = *popup.mRows[row];
        EXPECT_EQ(item.IsActive(), row == 2);
        // Only the current row gets a background colour of its own; the text and hover colours are
        // the same on each row.
        EXPECT_EQ(item.GetBackground().HasOwnColour(), row == 2);
        EXPECT_EQ(item.GetTextPart().GetColour().getARGB(), 0xFFEEEEEEu);
        EXPECT_EQ(item.GetHoverLook().GetBackground().GetColour().getARGB(), 0xFF404040u);
    }
    EXPECT_EQ(popup.mRows[2]->GetBackground().GetColour().getARGB(), 0xFF3060C0u);
    EXPECT_EQ(popup.mRows[2]->GetText(), "Triangle");

    // The current row paints in the active colour.
    popup.mRows[2]->setBounds(0, 0, 160, 30);
    // The row covers 160 x 30 = 4800 pixels. Asking for more than 3200 leaves room for what is
    // drawn over the background.
    EXPECT_GT(CountColour(Snapshot(*popup.mRows[2]), juce::Colour(0xFF3060C0u)), 160 * 20);
}

TEST_F(ComboboxPopupTest, ItemHeightFollowsTheRenderScaleInOneColumn)
{
    Combobox& combobox = Build(R"(item-height="30")");
    JuceKestavoLib::GLRenderContext context;
    // The expected height below is 30 x 2 = 60.
    context.SetRenderScale(2.0f);
    combobox.SetGLContext(&context);
    Answer(combobox, 0);
    combobox.ShowPopupMenu();
    // The context is local to this test while the combo box belongs to the fixture and outlives
    // it, so the pointer must be cleared before the scope ends.
    combobox.SetGLContext(nullptr);
    EXPECT_EQ(mRuns, 1);
    EXPECT_EQ(mOptions.getStandardItemHeight(), 60);
    EXPECT_EQ(mOptions.getMaximumNumColumns(), 1);
    EXPECT_EQ(mOptions.getTargetComponent(), &combobox);
    EXPECT_EQ(mOptions.getMinimumWidth(), 0);
    EXPECT_EQ(mOptions.getItemThatMustBeVisible(), 0);

    Combobox& free = Build("", "", "LfoWave", "F");
    Answer(free, 0);
    free.ShowPopupMenu();
    // The second popup has replaced mOptions, so these are the values of the combo box without an
    // item height.
    EXPECT_EQ(mOptions.getStandardItemHeight(), 0) << "the menu's own height";
    EXPECT_EQ(mOptions.getMaximumNumColumns(), 0) << "no limit";
}

TEST_F(ComboboxPopupTest, AlignedRightTheMenuTargetsTheBottomRightCorner)
{
    Combobox& combobox = Build(R"(align-popup-right="1" item-height="20")");
    Answer(combobox, 0);
    combobox.ShowPopupMenu();
    // The combo box is 160 x 24 and sits at (10, 10), so its bottom right corner is (170, 34) in
    // the root.
    const juce::Point<int> corner = combobox.localPointToGlobal(juce::Point<int>(160, 24));
    EXPECT_EQ(mOptions.getTargetScreenArea(), juce::Rectangle<int>(corner.x, corner.y, 0, 0));
    EXPECT_EQ(corner, mRoot.localPointToGlobal(juce::Point<int>(170, 34)));
    EXPECT_EQ(mOptions.getStandardItemHeight(), 20);
    // In JUCE, setting the target component also sets the target area to that component's bounds.
    // Finding both the corner and the component means the area was set last.
    EXPECT_EQ(mOptions.getTargetComponent(), &combobox);
}

TEST_F(ComboboxPopupTest, ChoosingTheCurrentEntryWritesOnlyWhenForced)
{
    SetItem(kLfoWave, 3, 5);
    Combobox& combobox = Build("");
    // Id 4 is display index 3, the item already selected.
    Answer(combobox, 4);
    TakeCalls();
    combobox.ShowPopupMenu();
    // The edit gesture is still opened and closed; only the write between is left out.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BeginEdit 1", "EndEdit 1"}));

    Combobox& forced = Build(R"(force-notify-param="1")", "", "LfoWave", "F");
    Answer(forced, 4);
    TakeCalls();
    forced.ShowPopupMenu();
    // Item 3 of 5 is written as 3 / 4 = 0.75, though the parameter already holds it.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 1", "SetValue 1 0.750000 notify", "EndEdit 1"}));
}

TEST_F(ComboboxPopupTest, ChoosingAnotherEntryWritesInOneGestureAndTellsWhichOne)
{
    Combobox& combobox = Build(R"(display-order="3_0-2")");
    RecordClicks(combobox);
    Answer(combobox, 1); // display index 0: item 3
    TakeCalls();
    // The raw menu id comes back, not the display index or the item.
    EXPECT_EQ(combobox.ShowPopupMenu(), 1);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 1", "SetValue 1 0.750000 notify", "EndEdit 1"}));
    // The click carries the display index 0, while the value written above belongs to item 3.
    EXPECT_EQ(mClicks, std::vector<int>{0});
    EXPECT_EQ(mClickTexts, std::vector<std::string>{"Sine"});
    EXPECT_EQ(combobox.GetText(), "Sine");
    EXPECT_EQ(Texts(mShown), (std::vector<std::string>{"Sine", "Saw", "Square", "Triangle"}));
}

TEST_F(ComboboxPopupTest, TheSecondParametersEntryFlipsItAndNothingElse)
{
    SetItem(kLfoWave, 1, 5);
    Combobox& combobox = BuildXml(R"(<combobox title="C" x="10" y="10" w="160" h="24">
        <multiple_params title="main-param" param="LfoWave"/>
        <multiple_params title="additional-param" param="LfoSync"/></combobox>)");
    RecordClicks(combobox);
    Combobox::Popup popup = combobox.BuildPopupMenu();
    const std::vector<MenuEntry> menu = ReadMenu(popup.mMenu);
    // Header, five waves, a separator and the second parameter make eight.
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_TRUE(menu[6].mSeparator);
    EXPECT_EQ(menu[7].mText, "LfoSync");
    // The main entries use ids 1 to 5, so the second parameter takes the next one.
    EXPECT_EQ(menu[7].mId, 6);
    EXPECT_FALSE(menu[7].mTicked);
    EXPECT_EQ(popup.mAdditionalId, 6);

    Answer(combobox, 6);
    TakeCalls();
    combobox.ShowPopupMenu();
    // The flip is written without an edit gesture and without notify, unlike a choice from the
    // main list.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetValue 3 1.000000"}));
    combobox.ShowPopupMenu();
    // The same id again writes 0, so the new value is worked out from the current one.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetValue 3 0.000000"}));
    EXPECT_TRUE(ReadMenu(combobox.BuildPopupMenu().mMenu)[7].mTicked == false);
    EXPECT_EQ(combobox.GetDisplayValue(), 1u);
    // The main parameter still holds item 1 of 5, 1 / 4.
    EXPECT_FLOAT_EQ(mParameters.Parameter(kLfoWave).mValue, 0.25f);
    EXPECT_TRUE(mClicks.empty());
    EXPECT_TRUE(mClickTexts.empty());
}

TEST_F(ComboboxPopupTest, DismissingWritesAndEmitsNothing)
{
    Combobox& combobox = Build("");
    RecordClicks(combobox);
    Answer(combobox, 0);
    TakeCalls();
    // 0 is what a menu closed without a choice answers, and it is handed on unchanged.
    EXPECT_EQ(combobox.ShowPopupMenu(), 0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(mClicks.empty());
    EXPECT_TRUE(mClickTexts.empty());
}

TEST_F(ComboboxPopupTest, NothingRunsAfterTheMenuWhenTheComboBoxWentMeanwhile)
{
    Combobox& combobox = Build("");
    Combobox* raw = &combobox;
    raw->SetPopupRunner(
        [this, raw](juce::PopupMenu&, const juce::PopupMenu::Options&)
        {
            // Deletes the combo box while its own ShowPopupMenu is still on the stack. From here
            // on ShowPopupMenu may not touch a member, and the test may not use raw again after
            // the call.
            mRoot.DeleteSmartChild(raw);
            return 3;
        });
    TakeCalls();
    EXPECT_EQ(raw->ShowPopupMenu(), 3);
    // Id 3 is a real choice, and even choosing the current entry opens a gesture, so an empty list
    // means the writing step was skipped altogether.
    EXPECT_TRUE(TakeCalls().empty()) << "nothing written for a combo box that is gone";
}
