/*
 * Checks the strip of active filter chips against the controller's filter list and the search bar
 * beside it, on a page built by the shared fixture. Tests activate filters, then click chips or
 * send keys, and compare the strip, the list, the type and pack selections and the keyboard focus.
 * Tests that depend on the focus call Show after Build, since a component must be on screen to
 * hold it. A second fixture compares painted chips pixel by pixel after chips were removed and
 * filled again.
 */
#include "SearchBarTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::SearchBarTest;

namespace
{
// Click calls the mouse handlers of the chip directly, so it also works on a chip that is hidden
// or covered. ShownChips reads the strip as a user sees it, in strip order.
class ActiveFiltersTest : public SearchBarFixture
{
protected:
    /** A left press and release at the middle of the chip. */
    static void Click(juce::Component& chip)
    {
        const juce::Point<float> at(static_cast<float>(chip.getWidth()) / 2.0f,
                                    static_cast<float>(chip.getHeight()) / 2.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        const auto event = [&](juce::ModifierKeys mods)
        {
            // Press and release share one position and one time, so the pair counts as a single
            // click without a drag.
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                    1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &chip, &chip, now, at, now, 1,
                                    false);
        };
        chip.mouseDown(event(juce::ModifierKeys::leftButtonModifier));
        // The release carries no button, as the left one is up by then.
        chip.mouseUp(event({}));
    }

    std::vector<std::string> ShownChips()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Chips().GetShownCount(); ++i)
        {
            // GetShownCount also counts a last element that is hidden while it stands alone, so
            // visibility is checked for each item.
            if (Chips().GetItem(i)->isVisible())
                names.push_back(Chips().GetItem(i)->GetText());
        }
        return names;
    }
};

// Two filters with the same text but different categories: a removal that searched by name would
// hit the type at index 0, while the click is on the bank at index 1.
TEST_F(ActiveFiltersTest, AClickRemovesTheChipAtItsPositionNotTheFirstOfItsName)
{
    Build();
    Activate(FilterEntry::kType, "Strings");
    Activate(FilterEntry::kBank, "Strings");
    ASSERT_EQ(ShownChips(), (std::vector<std::string>{"Strings", "Strings"}));
    // The link has to exist in both directions: the strip reads its entries from the list, and the
    // list tells its view about changes.
    EXPECT_EQ(Chips().GetActiveFilterList(), &mPage.Controller().mActiveFilterList);
    EXPECT_EQ(mPage.Controller().mActiveFilterList.mView,
              static_cast<JuceKestavoLib::IFilledComponentView*>(&Chips()));

    for (int32_t i = 0; i < 2; ++i)
    {
        JuceKestavoLib::EditableButton& chip = *Chips().GetItem(i);
        EXPECT_FALSE(chip.GetToggleState()) << "never shown as selected";
        EXPECT_EQ(chip.getTitle().toStdString(),
                  "Strings: Active filter, press Enter to remove it or arrow keys to navigate "
                  "through other active filters.");
        ASSERT_NE(chip.GetDeleteButton(), nullptr);
        EXPECT_EQ(chip.GetDeleteButton()->GetIconAttributes().mText, "\xEE\xA4\x85");
    }
    Chips().setBounds(Chips().getX(), Chips().getY(), 300, 24);
    Paint(Chips(), "active_filters.png");
    TestSupport::SignalRecorder signals;
    signals.Connect(Chips(), {"ElementClicked"}, {}, {"ElementClickedString"});
    // The bank's chip. Afterwards the type must still be selected, the packs selection must be
    // empty and the one entry left must be of the type category.
    Click(*Chips().GetItem(1));
    EXPECT_EQ(mPage.Controller().mTypesController.GetSelection(),
              std::vector<std::string>{"Strings"});
    EXPECT_TRUE(mPage.Controller().mPacksController.GetSelection().empty());
    ASSERT_EQ(mPage.Controller().mActiveFilterList.GetEntries().size(), 1u);
    EXPECT_EQ(mPage.Controller().mActiveFilterList.GetEntries()[0].GetCategory(),
              FilterEntry::kType);
    EXPECT_EQ(ShownChips(), std::vector<std::string>{"Strings"});
    EXPECT_FALSE(Chips().GetItem(0)->GetToggleState()) << "not selected after the refresh";
    // Removing a filter through its chip is not reported as a click on an element, neither by the
    // plain signal nor by the string one.
    EXPECT_TRUE(signals.mFired.empty());

    // A click on a chip that the list no longer has, and clicks without a list: nothing.
    JuceKestavoLib::EditableButton& stale = *Chips().GetItem(1);
    // The strip keeps the button after its filter has gone, so the reference stays valid, but
    // index 1 now lies past the single entry in the list.
    Click(stale);
    EXPECT_EQ(mPage.Controller().mActiveFilterList.GetEntries().size(), 1u);
    Chips().SetActiveFilterList(nullptr);
    // This chip still stands for a filter in the controller; without a list the click must leave
    // that selection alone.
    Click(*Chips().GetItem(0));
    EXPECT_EQ(mPage.Controller().mTypesController.GetSelection(),
              std::vector<std::string>{"Strings"});
}

// The extra element sits behind the filters and is there to act on them, so it has nothing to
// offer while no filter is active.
TEST_F(ActiveFiltersTest, TheLastElementHidesWhileAloneAndFollowsTheFilters)
{
    Build(PageXml(R"(cross="1" last-element="1" last-element-name="Clear all")"));
    // Fills the strip with no filter active: the element is counted, giving 1, but not visible.
    mPage.Controller().mActiveFilterList.Refresh();
    ASSERT_EQ(Chips().GetShownCount(), 1);
    EXPECT_FALSE(Chips().GetItem(0)->isVisible());
    Activate(FilterEntry::kType, "Keys");
    ASSERT_EQ(Chips().GetShownCount(), 2);
    JuceKestavoLib::EditableButton& filter = *Chips().GetItem(0);
    // The filter took index 0 and moved the extra element to index 1.
    JuceKestavoLib::EditableButton& last = *Chips().GetItem(1);
    EXPECT_TRUE(last.isVisible());
    EXPECT_EQ(last.GetText(), "Clear all");
    EXPECT_GT(last.getX(), filter.getX());
    EXPECT_FALSE(last.IsToggle()) << "momentary";
    EXPECT_TRUE(filter.IsToggle());
    // It stands for no filter, so it gets no cross even though the strip is built with cross="1".
    EXPECT_EQ(last.GetDeleteButton(), nullptr);
    EXPECT_EQ(last.GetTextColour(), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(filter.GetTextColour(), juce::Colour(0xFF80FF80u));
    TestSupport::SignalRecorder signals;
    signals.Connect(Chips(), {"LastAdditionalElementClicked"}, {});
    // The strip just emits the signal. "Keys" stays selected, which shows that clearing the
    // filters is left to whoever listens.
    Click(last);
    EXPECT_EQ(signals.mFired, std::vector<std::string>{"LastAdditionalElementClicked"});
    EXPECT_EQ(mPage.Controller().mTypesController.GetSelection(), std::vector<std::string>{"Keys"});
}

// Walks three chips with Right, then leaves the strip in each of three ways: Right at the last
// chip, Left at the first, and Tab.
TEST_F(ActiveFiltersTest, ArrowsAtEitherEndHandTheKeyboardToTheSearchBox)
{
    Build();
    Show();
    Activate(FilterEntry::kType, "Strings");
    Activate(FilterEntry::kType, "Keys");
    Activate(FilterEntry::kBank, "Pads");
    ASSERT_EQ(ShownChips().size(), 3u);
    EXPECT_EQ(ShownChips(), mPage.Controller().mActiveFilterList.GetNames()) << "in list order";
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    // The focus comes once the window has the display's focus: wait until a chip holds it.
    const auto chipFocused = [&]
    {
        return DispatchUntil([&] { return focused() != nullptr && Chips().isParentOf(focused()); },
                             5000);
    };

    Chips().FocusFirstItem(true);
    ASSERT_TRUE(chipFocused());
    ASSERT_EQ(focused(), Chips().GetItem(0));
    EXPECT_TRUE(Chips().GetItem(0)->IsHovered()) << "the focused chip looks hovered";
    Key(juce::KeyPress::rightKey);
    EXPECT_EQ(focused(), Chips().GetItem(1));
    EXPECT_FALSE(Chips().GetItem(0)->IsHovered());
    Key(juce::KeyPress::rightKey);
    EXPECT_EQ(focused(), Chips().GetItem(2));
    // Gives the editor some text, so the highlighted text further down proves that the whole of it
    // is selected on arrival.
    Bar().SetText("pad");
    // From index 2, the last chip, there is no next one, so the focus goes to the editor and the
    // view is asked to close its panel.
    Key(juce::KeyPress::rightKey);
    // The counter runs on through the test: 1, 2 and 3 stand for one closing with each way out.
    EXPECT_EQ(mView.mPanelClosings, 1);
    EXPECT_TRUE(Bar().GetEditor().hasKeyboardFocus(false));
    EXPECT_EQ(Bar().GetEditor().getHighlightedText(), "pad");

    Chips().FocusFirstItem(true);
    ASSERT_TRUE(chipFocused());
    // The focus was put on index 0, so Left has no chip before it and leaves at once.
    Key(juce::KeyPress::leftKey);
    EXPECT_EQ(mView.mPanelClosings, 2);
    EXPECT_TRUE(Bar().GetEditor().hasKeyboardFocus(false));

    // Backward entry. Tab then leaves from wherever the focus is, without passing through the
    // other chips.
    Chips().FocusFirstItem(false);
    ASSERT_TRUE(chipFocused());
    Key(juce::KeyPress::tabKey);
    EXPECT_EQ(mView.mPanelClosings, 3);
    // With true, the focus may be on the bar or on its editor; the test leaves open which.
    EXPECT_TRUE(Bar().hasKeyboardFocus(true));
}

TEST_F(ActiveFiltersTest, TheBarMovesIntoTheChipsAtTheEndsOfItsText)
{
    Build();
    Show();
    StartEditing();
    Type("pad", false);
    juce::TextEditor& editor = Bar().GetEditor();
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };

    // No chip: the announcement, and the key goes on to the editor.
    editor.setCaretPosition(3);
    // Caret 3 in "pad" is at the end, so the bar tries the chips, finds none and announces it.
    // False means the key was not consumed.
    EXPECT_FALSE(Bar().HandleKey(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(mAnnouncements, std::vector<std::string>{"No active filter"});
    editor.setCaretPosition(1);
    // Caret 1 is below 3 - 1 = 2, so the bar does not try the chips and the number of
    // announcements stays at 1.
    EXPECT_FALSE(Bar().HandleKey(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(mAnnouncements.size(), 1u) << "inside the text";
    EXPECT_TRUE(Bar().HandleKey(juce::KeyPress(juce::KeyPress::upKey))) << "handled, nothing more";
    EXPECT_TRUE(editor.hasKeyboardFocus(false));
    EXPECT_TRUE(Bar().HandleKey(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mAnnouncements.back(), "No filter found");

    Activate(FilterEntry::kType, "Strings");
    Activate(FilterEntry::kType, "Brass & Winds");
    // 2 is the smallest caret position in "pad" from which Right leaves the text.
    editor.setCaretPosition(2);
    Key(juce::KeyPress::rightKey);
    EXPECT_EQ(focused(), Chips().GetItem(0)) << "before the last character";
    StartEditing();
    editor.setCaretPosition(0);
    // Left enters the strip from its far end, so the last chip, index 1, gets the focus and not
    // the first.
    Key(juce::KeyPress::leftKey);
    EXPECT_EQ(focused(), Chips().GetItem(1));

    // The focused bar itself.
    TestSupport::SignalRecorder signals;
    signals.Connect(Bar(), {"DeleteKeyPressed"}, {});
    // From here the bar holds the focus and not its editor, so the same keys mean something else:
    // Backspace emits a signal, Right enters the chips at once and Return starts editing with the
    // text selected.
    Bar().TakeFocus();
    Dispatch(20);
    ASSERT_EQ(focused(), &Bar());
    Key(juce::KeyPress::backspaceKey);
    EXPECT_EQ(signals.mFired, std::vector<std::string>{"DeleteKeyPressed"});
    Key(juce::KeyPress::rightKey);
    EXPECT_EQ(focused(), Chips().GetItem(0));
    Bar().TakeFocus();
    Dispatch(20);
    Key(juce::KeyPress::returnKey);
    EXPECT_TRUE(editor.hasKeyboardFocus(false));
    EXPECT_EQ(editor.getHighlightedText(), "pad");
    // Tab in the editor goes back to the bar itself, which closes the circle.
    Key(juce::KeyPress::tabKey);
    EXPECT_EQ(focused(), &Bar());
}

TEST_F(ActiveFiltersTest, TitlesTellTheActiveFilters)
{
    Build();
    Show();
    // The titles are written when the bar gains the focus, so it has to take it before they are
    // read.
    Bar().TakeFocus();
    Dispatch(20);
    EXPECT_EQ(Bar().getTitle(), "Preset Searchbar : Currently  no active filters.");
    EXPECT_EQ(Bar().GetEditor().getTitle().toStdString(),
              std::string("Search editor, Currently  no active filters.") +
                  SmartSearchBarPresetBrowser::kEmptyHint);
    EXPECT_TRUE(Bar().GetEditor().getTitle().endsWith(
        " Type in to search presets then press Enter to apply filter, use arrow keys to select "
        "filters or tab to exit the editor. "));

    Activate(FilterEntry::kType, "Strings");
    Activate(FilterEntry::kType, "Brass & Winds");
    Bar().SetText("Vio");
    // Moves the focus away first: a bar that already holds it gets no new focusGained, and the
    // titles would not be rebuilt for the two filters.
    Chips().FocusFirstItem(true);
    Bar().TakeFocus();
    Dispatch(20);
    const std::vector<std::string> names = mPage.Controller().mActiveFilterList.GetNames();
    ASSERT_EQ(names.size(), 2u);
    // Built from the list's own names, so the test does not depend on the order in which the list
    // keeps them. The separator also follows the last name.
    const std::string list = names[0] + ", " + names[1] + ", ";
    EXPECT_EQ(Bar().getTitle().toStdString(),
              "Preset Searchbar : Currently 2 Active filters : " + list);
    EXPECT_EQ(Bar().GetEditor().getTitle().toStdString(),
              "Search editor, Currently 2 Active filters : " + list +
                  " Press Enter to filter by current name : Vio, type in to change it, use arrow "
                  "keys to select filters or tab to exit the editor. ");

    Build(PageXml(R"(cross="1")", DialogChildren(), "", kDialogColours, false));
    // This exact wording, with a single space, is what the bar answers when it found no strip of
    // chips at all, unlike the text for an empty strip above.
    EXPECT_EQ(Bar().DescribeActiveFilters(), "Currently no active filters.");
}
} // namespace

namespace
{
// Adds picture comparison, since a chip can have the right text, colour and cross in its
// properties and still be drawn differently.
class ActiveFiltersRefillTest : public ActiveFiltersTest
{
protected:
    /** The first chip painted over the page's background. */
    juce::Image ChipPicture(const std::string& file)
    {
        JuceKestavoLib::EditableButton& chip = *Chips().GetItem(0);
        const juce::Image strip = Paint(Chips(), file);
        // A clipped image shares its pixels with the strip's picture; the copy makes the chip's
        // picture independent of it.
        return strip.getClippedImage(chip.getBounds()).createCopy();
    }

    static int DifferentPixels(const juce::Image& a, const juce::Image& b)
    {
        // Pictures of different size give one more than the pixel count, 961 for 40 x 24, so they
        // can never pass as equal with 0.
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight() + 1;
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return count;
    }
};

TEST_F(ActiveFiltersRefillTest, AChipAfterARemovalDrawsItsCrossAndTextAsTheFirstDid)
{
    Build();
    Show();
    Activate(FilterEntry::kType, "Strings");
    ASSERT_EQ(ShownChips(), std::vector<std::string>{"Strings"});
    const juce::Image first = ChipPicture("active_filters_first.png");
    // Held through the loop below: the strip must fill this same button again after each removal,
    // not make a new one.
    JuceKestavoLib::EditableButton& chip = *Chips().GetItem(0);
    ASSERT_NE(chip.GetDeleteButton(), nullptr);
    EXPECT_TRUE(chip.GetDeleteButton()->isVisible());
    const juce::Colour text = chip.GetTextColour();

    // Removed by its click, another type chosen and removed, then the first again.
    for (const char* type : {"Keys", "Strings"})
    {
        // The first round turns "Strings" into "Keys", the second turns it back. Ending on the
        // first text matters, because the two pictures can be compared only with the same label.
        Click(*Chips().GetItem(0));
        ASSERT_TRUE(ShownChips().empty());
        Activate(FilterEntry::kType, type);
        ASSERT_EQ(ShownChips(), std::vector<std::string>{type});
        ASSERT_NE(chip.GetDeleteButton(), nullptr);
        EXPECT_TRUE(chip.GetDeleteButton()->isVisible()) << type << ": its cross shows";
        EXPECT_EQ(chip.GetTextColour(), text) << type;
    }
    // Zero is strict: one pixel of the cross, text or background that differs fails the test.
    EXPECT_EQ(DifferentPixels(ChipPicture("active_filters_again.png"), first), 0)
        << "the chip looks as it did the first time";

    // A second chip made after the removals has its cross too.
    Activate(FilterEntry::kType, "Keys");
    ASSERT_EQ(ShownChips().size(), 2u);
    ASSERT_NE(Chips().GetItem(1)->GetDeleteButton(), nullptr);
    EXPECT_TRUE(Chips().GetItem(1)->GetDeleteButton()->isVisible());
}
} // namespace
