// The modulation manager under the mouse: hover previews on its three one-shot timers (through
// the message loop), the click on a destination title with "only-one-src", the menu of a select
// button (read by a test chooser) and what its items write, and widgets or the manager deleted
// while they are used. Its windows are on the desktop: on a display shared with other tests, their
// windows and pointer moves sent real crossings that undid the previews, so this program has the
// display to itself.

#include "../ModulationInteractionFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
// Entry titles handed to Manager(). Each pair block starts at its own base id and holds six
// parameters, three sources by two destinations, at base + source + 3 x destination: source 1 on
// destination 1 has its amount at 1000 + 1 + 3 = 1004. kSelectors names the amounts and the two
// selectors, kEveryBlock adds the four other pair blocks.
const Strings kSelectors{"first-amount", "current-mod-src", "current-mod-dest"};
const Strings kEveryBlock{
    "first-amount",    "current-mod-src",        "current-mod-dest",         "first-activated",
    "first-sidechain", "first-sidechain-amount", "first-sidechain-activated"};

// The timers differ in what starts them: kSrc serves hovered source titles and
// SetCurrentSrcHovered, kDest hovered destinations, kSrcAmount amount widgets. Leaving an amount
// widget goes through kSrc and kDest, not kSrcAmount.
constexpr int kSrc = ModulationManager::kSrcPreviewTimer;
constexpr int kDest = ModulationManager::kDestPreviewTimer;
constexpr int kSrcAmount = ModulationManager::kSrcAmountPreviewTimer;

class ModulationManagerInteractionTest : public ModulationInteractionFixture
{
protected:
    void TakeAll()
    {
        for (const char* name : {"RF", "RH"})
        {
            Recorded(name).Take();
        }
    }

    /** The usual section with the entries and attributes, on the desktop. */
    void ShowSection(const Strings& entries, const std::string& attributes,
                     const std::string& children = Sections())
    {
        ASSERT_TRUE(Build(Widgets(), Manager(entries, attributes, children))) << Error();
        Show();
        // Drops what building and showing recorded, so that a test's first Take() sees only its
        // own actions.
        TakeAll();
    }
};

TEST_F(ModulationManagerInteractionTest, SourceTitlesHoveredInABurstFocusOnlyTheLastOnce)
{
    ShowSection(kSelectors, R"(hover-on-src="true")");
    // Selections count from one, with 0 for none, while the manager's indices count from zero with
    // -1 for none: 2 here is source index 1.
    SelectSrc(2); // B
    TakeAll();
    // Selecting B binds the knobs too; without this those calls would be counted among the
    // preview's rebindings below.
    mModel.mCalls.clear();
    // The test does not wait for the timer between the moves, so T2 replaces T0 and T1 as the
    // hovered title before anything is shown, and a single run follows.
    for (const char* title : {"T0", "T1", "T2"})
    {
        MoveOver(title);
    }
    EXPECT_TRUE(Manager().isTimerRunning(kSrc));
    EXPECT_EQ(Manager().GetHoveredSrc(), 2);
    EXPECT_EQ(EntryId("K0", 1), kAmount + 1) << "nothing before the timer";
    ASSERT_TRUE(WaitForTimer(kSrc));
    EXPECT_EQ(Recorded("RF").Take(), Strings{"3"}) << "one focus, the last title's";
    Strings rebinds;
    for (const std::string& call : mModel.mCalls)
    {
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        if (call.rfind("Rebind", 0) == 0)
        {
            rebinds.push_back(call);
        }
    }
    // Both knobs go from source 1 to source 2: destination 0 from 1000 + 1 to 1000 + 2,
    // destination 1 from 1000 + 1 + 3 to 1000 + 2 + 3.
    EXPECT_EQ(rebinds, (Strings{"Rebind 1001 -> 1002", "Rebind 1004 -> 1005"}))
        << "one rebinding pass over the destinations";
    EXPECT_EQ(EntryId("K0", 1), kAmount + 2);
    EXPECT_EQ(EntryId("K1", 1), kAmount + 5);
    // The selector still holds B: choices 0 to 3 are spread over 0 to 1, so choice 2 reads 2/3.
    EXPECT_EQ(Value(kCurrentSrc), 2.0f / 3.0f) << "a preview writes no parameter";

    // Leaving it re-applies the selected source after the delay.
    MoveAway();
    // The hovered index is cleared at once, but the focus and the bindings change only when the
    // timer runs.
    EXPECT_EQ(Manager().GetHoveredSrc(), -1);
    EXPECT_TRUE(Recorded("RF").Take().empty());
    ASSERT_TRUE(WaitForTimer(kSrc));
    EXPECT_EQ(Recorded("RF").Take(), (Strings{"2", "2"})) << "the timer's, then the re-applied";
    EXPECT_EQ(EntryId("K0", 1), kAmount + 1);
    EXPECT_EQ(EntryId("K1", 1), kAmount + 4);
}

TEST_F(ModulationManagerInteractionTest, WithoutHoverOnSrcTitlesAreNotListenedTo)
{
    ShowSection(kSelectors, "");
    MoveOver("T1");
    EXPECT_FALSE(Manager().isTimerRunning(kSrc));
    EXPECT_EQ(Manager().GetHoveredSrc(), -1);
}

TEST_F(ModulationManagerInteractionTest, HoveringADestinationShowsItOnlyWhileNoneIsSelected)
{
    ShowSection(kSelectors, R"(hover-on-src="true")");
    // K1 and S1 belong to the same destination, index 1, so both must give the same preview. Each
    // pass ends with the pointer away and the timer run out, so that the second one starts from no
    // hovered destination.
    for (const char* hovered : {"K1", "S1"})
    {
        MoveOver(hovered);
        EXPECT_EQ(Manager().GetHoveredDest(), 1) << hovered;
        ASSERT_TRUE(WaitForTimer(kDest));
        EXPECT_EQ(Recorded("RH").Take(), Strings{"2"}) << hovered;
        // Source 0 on destination 1 is 1000 + 0 + 3.
        EXPECT_EQ(EntryId("A0", 0), kAmount + 3) << "destination 1 shown";
        MoveAway();
        EXPECT_EQ(Manager().GetHoveredDest(), -1);
        ASSERT_TRUE(WaitForTimer(kDest));
        EXPECT_EQ(Recorded("RH").Take(), Strings{"0"});
    }

    SelectDest(1); // D0
    TakeAll();
    MoveOver("K1");
    EXPECT_FALSE(Manager().isTimerRunning(kDest));
    EXPECT_EQ(Manager().GetHoveredDest(), -1);
    MoveAway();
    EXPECT_FALSE(Manager().isTimerRunning(kDest));
    EXPECT_TRUE(Recorded("RH").Take().empty());
    EXPECT_EQ(EntryId("A0", 0), kAmount) << "destination 0 stays shown";
}

TEST_F(ModulationManagerInteractionTest, AnAmountWidgetPreviewsItsSourceOnTheSelectedDestination)
{
    ShowSection(kSelectors, "");
    // Without a selected destination an amount widget previews nothing.
    MoveOver("A0");
    EXPECT_FALSE(Manager().isTimerRunning(kSrcAmount));
    MoveAway();
    // Lets both timers finish before the selections, so that no late run records or rebinds
    // anything among the checks below.
    ASSERT_TRUE(WaitForTimer(kSrc));
    ASSERT_TRUE(WaitForTimer(kDest));

    // The order matters: selecting D1 afterwards clears the current source, yet the knobs stay
    // bound to C. That leaves a selected destination without a selected source, and K0 on an id
    // the preview of source 0 would visibly change if it touched it.
    SelectSrc(3);  // C on both destinations
    SelectDest(2); // D1, which deselects C
    ASSERT_EQ(Manager().GetCurrentSrc(), -1);
    ASSERT_EQ(EntryId("K0", 1), kAmount + 2);
    TakeAll();
    MoveOver("A0");
    EXPECT_EQ(Manager().GetHoveredSrc(), 0);
    // The pointer is over no destination widget: the index comes from the selected D1, which
    // completes the pair (0, 1).
    EXPECT_EQ(Manager().GetHoveredDest(), 1);
    ASSERT_TRUE(WaitForTimer(kSrcAmount));
    EXPECT_EQ(Recorded("RF").Take(), Strings{"1"});
    EXPECT_EQ(EntryId("K1", 1), kAmount + 3) << "source 0 on destination 1";
    EXPECT_EQ(EntryId("K0", 1), kAmount + 2) << "the other destination is left alone";

    MoveAway();
    EXPECT_EQ(Manager().GetHoveredSrc(), -1);
    EXPECT_EQ(Manager().GetHoveredDest(), -1);
    // The preview of a pair is undone in two halves, the source by one timer and the destination
    // by the other.
    EXPECT_TRUE(Manager().isTimerRunning(kSrc));
    EXPECT_TRUE(Manager().isTimerRunning(kDest));
    ASSERT_TRUE(WaitForTimer(kSrc));
    ASSERT_TRUE(WaitForTimer(kDest));
    EXPECT_EQ(Recorded("RF").Take(), (Strings{"0", "0"})) << "no source selected";
    EXPECT_EQ(Recorded("RH").Take(), Strings{"0"});
    EXPECT_EQ(EntryId("A0", 0), kAmount + 3) << "destination 1 re-shown";
    EXPECT_EQ(Value(kCurrentDest), 1.0f);
}

TEST_F(ModulationManagerInteractionTest, SetCurrentSrcHoveredPreviewsAfterTheDelay)
{
    ShowSection(kSelectors, "");
    // The slot takes a zero-based index, so 1 is focused as "2".
    CallSlot<void(int)>("SetCurrentSrcHovered", 1);
    EXPECT_TRUE(Recorded("RF").Take().empty());
    ASSERT_TRUE(WaitForTimer(kSrc));
    EXPECT_EQ(Recorded("RF").Take(), Strings{"2"});
    EXPECT_EQ(EntryId("K0", 1), kAmount + 1);
    // Sources run from 0 to 2 and -1 means none. 3 is the first index past the end and -2 the
    // first below; a refused value must leave the earlier external source 1 in place.
    for (const int ignored : {3, -2, 1000})
    {
        CallSlot<void(int)>("SetCurrentSrcHovered", ignored);
        EXPECT_FALSE(Manager().isTimerRunning(kSrc)) << ignored;
        EXPECT_EQ(Manager().GetExternalSrc(), 1) << ignored;
    }
    // A hovered title comes before the external source; with neither, the selected one.
    Manager().timerCallback(kSrc);
    // The callback is called directly, without waiting for a delay. No title is hovered, so the
    // external source 1 is focused again.
    EXPECT_EQ(Recorded("RF").Take(), Strings{"2"});
    // -1 is accepted and clears the external source. Nothing is selected either, so the next run
    // ends with no source.
    CallSlot<void(int)>("SetCurrentSrcHovered", -1);
    Manager().timerCallback(kSrc);
    EXPECT_EQ(Recorded("RF").Take(), (Strings{"0", "0"}));
    // Timer 2 without a hovered pair does nothing.
    Manager().timerCallback(kSrcAmount);
    EXPECT_TRUE(Recorded("RF").Take().empty());
}

TEST_F(ModulationManagerInteractionTest, OnlyOneSrcKeepsTheSelectedSourceOnItsDestination)
{
    ShowSection(kSelectors, "",
                R"(<src title="T0" amount="A0"/><src title="T1" amount="A1"/>)"
                R"(<src title="T2" amount="A2"/>)"
                R"(<dest title="K0" select="S0" only-one-src="true"/>)"
                R"(<dest title="K1" select="S1"/>)");
    // Puts all the amounts used here off 0.5, so that a cleared one shows, then discards the
    // recorded writes so that only the following click counts. It has to run again before each
    // click, as a click on K0 may have cleared some of them.
    const auto reset = [this]
    {
        Write(kAmount, 0.8f);
        Write(kAmount + 1, 0.9f);
        Write(kAmount + 2, 0.2f);
        Write(kAmount + 3, 0.7f);
        TakePairWrites();
    };
    reset();
    Click("K0");
    EXPECT_TRUE(TakePairWrites().empty()) << "no source selected";
    EXPECT_EQ(Value(kAmount), 0.8f);

    SelectSrc(2); // B
    reset();
    Click("K0");
    // With source 1 selected, the others on destination 0 are 1000 + 0 and 1000 + 2. 1001 is the
    // source kept, and 1003 already belongs to destination 1.
    EXPECT_EQ(TakePairWrites(), (Strings{"SetValue 1000 0.500000", "SetValue 1002 0.500000"}))
        << "A and C, without notification";
    EXPECT_EQ(Value(kAmount + 1), 0.9f);
    EXPECT_EQ(Value(kAmount + 3), 0.7f) << "the other destination";

    reset();
    Click("K1");
    EXPECT_TRUE(TakePairWrites().empty()) << "K1 keeps every source";
}

TEST_F(ModulationManagerInteractionTest, TheMenuOpensOnARightClickWithAllowRmPopupOnly)
{
    ShowSection(kSelectors, R"(allow-rm-popup="true")");
    RecordMenus();
    Click("S0");
    EXPECT_TRUE(mMenus.empty()) << "a left click";
    Click("S0", true);
    ASSERT_EQ(mMenus.size(), 1u);
    // The parentheses mark a disabled item; its id is 1, but choosing it has no effect, as the
    // "TheDisabledItem" row below checks.
    EXPECT_EQ(mMenus[0], Strings{"(1) No modulation assigned"});

    ShowSection(kSelectors, "");
    RecordMenus();
    // The menu of the first section is still in the list and would hide the result of this click.
    mMenus.clear();
    Click("S0", true);
    EXPECT_TRUE(mMenus.empty()) << "without allow-rm-popup";
}

TEST_F(ModulationManagerInteractionTest, TheMenuListsTheAssignedSources)
{
    ShowSection(kSelectors, R"(allow-rm-popup="true")");
    RecordMenus();

    struct Row
    {
        std::vector<std::pair<int32_t, float>> mAmounts;
        Strings mMenu;
    };

    // Item ids run on without gaps: one Remove per assigned source, then Mute All and Unmute All,
    // and Remove All only from two sources on. With one source the mute items are 2 and 3, with
    // two they are 3 and 4. An amount on either side of 0.5 counts as assigned, as 0.3 shows for
    // A.
    const std::vector<Row> rows{
        {{}, {"(1) No modulation assigned"}},
        {{{kAmount + 1, 0.7f}},
         {"header Modulators", "1 Remove B", "---", "2 Mute All", "3 Unmute All"}},
        {{{kAmount, 0.3f}, {kAmount + 1, 0.7f}},
         {"header Modulators", "1 Remove A", "2 Remove B", "---", "3 Mute All", "4 Unmute All",
          "5 Remove All"}},
        {{{kAmount + 3, 0.1f}}, {"(1) No modulation assigned"}}, // another destination's pair
    };
    for (const Row& row : rows)
    {
        // Sets all six pairs back to 0.5, or the sources of one row would still be listed in the
        // next.
        for (int32_t id = kAmount; id < kAmount + 6; ++id)
        {
            Write(id, 0.5f);
        }
        for (const auto& [id, value] : row.mAmounts)
        {
            Write(id, value);
        }
        mMenus.clear();
        Click("S0", true);
        ASSERT_EQ(mMenus.size(), 1u);
        EXPECT_EQ(mMenus[0], row.mMenu);
    }
}

// One menu run: the blocks the manager knows, the sources assigned beforehand, the item answered
// and the writes it must cause.
struct MenuChoice
{
    const char* mName;
    Strings mEntries;
    /** The sources assigned to destination 0 (amount 0.7). */
    std::vector<int32_t> mAssigned;
    // The item id the test chooser returns; 0 stands for a dismissed menu.
    int mAnswer;
    // The expected writes in order, source by source and, within a source, block by block.
    Strings mWrites;
    /** Whether the destination is shown again (a chosen item of the menu). */
    bool mShown = true;
};

// GoogleTest finds this by the argument's type and prints the row's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const MenuChoice& row, std::ostream* out)
{
    *out << row.mName;
}

// An answer counts menu items, not sources: with sources 0 and 2 assigned, answer 2 removes source
// 2, hence 1002 and 1008. Removing sets the amount to 0.5, activated to 1, the sidechain to 0, its
// amount to 0.5 and its activated to 1, skipping blocks the manager was not given. Muting writes
// only the assigned sources, so 1007 is absent. Without an activated block it writes nothing,
// though the destination is still shown again. With one source the last id is 3, which puts 4 past
// the menu.
const std::vector<MenuChoice> kChoices{
    {"RemoveB",
     kEveryBlock,
     {1},
     1,
     {"SetValue 1001 0.500000", "SetValue 1007 1.000000", "SetValue 1013 0.000000",
      "SetValue 1019 0.500000", "SetValue 1025 1.000000"}},
    {"RemoveBWithoutTheOtherBlocks", kSelectors, {1}, 1, {"SetValue 1001 0.500000"}},
    {"RemoveTheSecondOfTwo",
     {"first-amount", "current-mod-src", "current-mod-dest", "first-activated"},
     {0, 2},
     2,
     {"SetValue 1002 0.500000", "SetValue 1008 1.000000"}},
    {"MuteAll", kEveryBlock, {0, 2}, 3, {"SetValue 1006 0.000000", "SetValue 1008 0.000000"}},
    {"UnmuteAll", kEveryBlock, {0, 2}, 4, {"SetValue 1006 1.000000", "SetValue 1008 1.000000"}},
    {"MuteOneWithoutActivated", kSelectors, {1}, 2, {}},
    {"UnmuteWithoutActivated", kSelectors, {0, 1}, 4, {}},
    {"RemoveAll",
     {"first-amount", "current-mod-src", "current-mod-dest", "first-sidechain"},
     {0, 2},
     5,
     {"SetValue 1000 0.500000", "SetValue 1012 0.000000", "SetValue 1002 0.500000",
      "SetValue 1014 0.000000"}},
    {"Dismissed", kEveryBlock, {0, 1}, 0, {}, false},
    {"AnIdPastTheMenu", kEveryBlock, {1}, 4, {}, false},
    {"TheDisabledItem", kEveryBlock, {}, 1, {}, false},
};

class MenuChoiceTest : public ModulationInteractionFixture,
                       public ::testing::WithParamInterface<MenuChoice>
{
};

TEST_P(MenuChoiceTest, WritesThePairParametersWithoutNotification)
{
    const MenuChoice& row = GetParam();
    ASSERT_TRUE(Build(Widgets(), Manager(row.mEntries, R"(allow-rm-popup="true")", Sections())))
        << Error();
    Show();
    for (const int32_t src : row.mAssigned)
    {
        // Each starting value differs from whatever a menu item may write there: activated starts
        // at 0.25 because muting writes 0 and unmuting 1. A write that did not reach the model
        // would fail the value check below.
        Write(kAmount + src, 0.7f);
        Write(kActivated + src, 0.25f);
        Write(kSidechain + src, 0.5f);
        Write(kScAmount + src, 0.9f);
        Write(kScActivated + src, 0.0f);
    }
    RecordMenus();
    mAnswer = row.mAnswer;
    TakePairWrites();
    // What the click itself shows is the button's business: only what follows the menu counts.
    mWhileOpen = [this] { Recorded("RH").Take(); };
    Click("S0", true);
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(TakePairWrites(), row.mWrites);
    for (const std::string& write : row.mWrites)
    {
        // In "SetValue 1001 0.500000" the id starts at character 9 and the value at 14; the fixed
        // offsets rely on ids of four digits.
        const int32_t id = std::stoi(write.substr(9, 4));
        EXPECT_EQ(Value(id), std::stof(write.substr(14))) << write;
    }
    // HoveredDest opens every ShowDestination.
    EXPECT_EQ(Recorded("RH").Take().size(), row.mShown ? 1u : 0u);
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique, so
// mName must keep to that.
INSTANTIATE_TEST_SUITE_P(Menu, MenuChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(ModulationManagerInteractionTest, AManagerDeletedWhileItsMenuIsOpenDoesNothing)
{
    ShowSection(kEveryBlock, R"(allow-rm-popup="true")");
    Write(kAmount + 1, 0.7f);
    RecordMenus();
    // Answer 1 is "Remove B", which would set 1001 to 0.5 if the manager were still there to act
    // on it.
    mAnswer = 1;
    // Destroys the builder, and the manager with it, between the opening of the menu and its
    // answer.
    mWhileOpen = [this] { mBuilder.reset(); };
    TakePairWrites();
    // Looked up while the builder still exists; the references are used again after the click has
    // destroyed it.
    SmartComponent& select = Widget("S0");
    SmartComponent& amount = Widget("A1");
    Click(select, true);
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_TRUE(TakePairWrites().empty());
    EXPECT_EQ(Value(kAmount + 1), 0.7f);
    // The widgets stay, and the manager no longer listens to them.
    Click(select, true);
    Click(amount, false);
    EXPECT_EQ(mMenus.size(), 1u);
}

TEST_F(ModulationManagerInteractionTest, ASelectButtonDeletedWhileItsMenuIsOpenDoesNothing)
{
    ShowSection(kEveryBlock, R"(allow-rm-popup="true")");
    Write(kAmount + 1, 0.7f);
    RecordMenus();
    mAnswer = 1;
    // This deletes S0 itself, the button whose click is still being handled.
    mWhileOpen = [this] { mRoot->DeleteAllSmartChildren(); };
    TakePairWrites();
    Click("S0", true);
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_TRUE(TakePairWrites().empty());
    EXPECT_EQ(Value(kAmount + 1), 0.7f);
    // The manager goes on without them.
    CallSlot<void(int)>("SetCurrentSrcHovered", 1);
    ASSERT_TRUE(WaitForTimer(kSrc));
    // No check follows these two: the point is that selecting still works once the widgets are
    // gone.
    SelectDest(1);
    SelectSrc(2);
}

TEST_F(ModulationManagerInteractionTest, DeletedWidgetsLeaveTheListsAndArePassedOver)
{
    std::string widgets = Widgets();
    std::string panel;
    // Cuts the three elements out of the markup and collects them for a panel, so that they can be
    // deleted together while the other widgets stay.
    for (const char* name : {"T0", "A0", "K0"})
    {
        const std::string open = std::string("title=\"") + name + "\"";
        const size_t at = widgets.find(open);
        // The title sits inside the tag, so the element starts at the nearest '<' before it.
        const size_t start = widgets.rfind('<', at);
        const bool knob = std::string(name) == "K0";
        // K0 has nested elements, so the first "/>" after its title would cut it short; its end is
        // the closing tag, 11 characters long. The other two close themselves with the 2
        // characters of "/>".
        const size_t end = knob ? widgets.find("</softknob>", at) + 11 : widgets.find("/>", at) + 2;
        panel += widgets.substr(start, end - start);
        widgets.erase(start, end - start);
    }
    widgets += R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300">)" + panel +
               "</smartcomponent>";
    ASSERT_TRUE(Build(
        widgets, Manager(kSelectors, R"(hover-on-src="true" allow-rm-popup="true")", Sections())))
        << Error();
    Show();
    ModulationManager& manager = Manager();
    // Leaves hover state behind that refers to T0 and A0 just before they are deleted; the
    // selected destination is what lets A0 form a pair.
    MoveOver("T0");
    SelectDest(1);
    MoveOver("A0");
    Widget("Panel").DeleteAllSmartChildren();
    // The empty panel, over the whole root, would take the pointer.
    Widget("Panel").setVisible(false);
    EXPECT_EQ(manager.mSrcTitles.size(), 2u);
    EXPECT_EQ(manager.mSrcAmounts.size(), 2u);
    EXPECT_EQ(manager.mDests.Size(), 1u);
    // The slot of index 0 stays and is marked empty, so destination 1 keeps its own index.
    EXPECT_EQ(manager.mDestsByIndex[0], -1);
    EXPECT_EQ(manager.FindDestByIndex(0), nullptr);

    // Later previews, slots and menus pass over them.
    for (const int timer : {kSrc, kDest, kSrcAmount})
    {
        manager.timerCallback(timer);
    }
    // Back to no selected destination, since hovering K1 previews only then.
    SelectDest(0);
    MoveOver("T1");
    ASSERT_TRUE(WaitForTimer(kSrc));
    EXPECT_EQ(EntryId("K1", 1), kAmount + 4);
    MoveOver("K1");
    ASSERT_TRUE(WaitForTimer(kDest));
    RecordMenus();
    Write(kAmount + 1, 0.7f);
    // S0 was not moved into the panel: it outlives its destination's title and still opens the
    // menu.
    Click("S0", true);
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0],
              (Strings{"header Modulators", "1 Remove B", "---", "2 Mute All", "3 Unmute All"}))
        << "destination 0 without its title: the neutral amount is 0.5";
}
} // namespace
} // namespace Kestavo::ModulationTest
