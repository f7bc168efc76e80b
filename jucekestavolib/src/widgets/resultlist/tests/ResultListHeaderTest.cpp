/*
 * Builds a three-column result-list header from XML, drives it with synthetic mouse events and
 * checks its column state, what its listeners hear and what it paints. BuildHeader attaches a
 * recorder and a menu chooser to the new header; the chooser copies each menu into mMenus and
 * replies with mAnswer, so a test sets mAnswer before it clicks. Columns count from 0 in the code
 * and in recorded calls, but from 1 in the child names. The last test has a listener delete the
 * header in the middle of a notification.
 */
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "ResultListTestSupport.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/any.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ResultListTest;
using JuceKestavoLib::Button;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;

namespace
{
using Calls = std::vector<std::vector<int32_t>>;

// The same white as the text-color of the sort buttons in BuildHeader; change the two together, or
// the checks on the active column fail.
const juce::Colour kOwnText(0xFFFFFFFFu);
const juce::Colour kGrey(0xFF808080u);
const juce::Colour kHeaderColour(0xFF202020u);

// One item of a built menu, as a test chooser reads it.
struct MenuItem
{
    std::string mText;
    int mId;
    bool mTicked;
    bool mEnabled;

    // Compares all four fields, so one EXPECT_EQ on a whole menu also catches a wrong tick or a
    // disabled item.
    bool operator==(const MenuItem& other) const
    {
        return mText == other.mText && mId == other.mId && mTicked == other.mTicked &&
               mEnabled == other.mEnabled;
    }
};

// GoogleTest finds this operator by argument lookup and prints a mismatched item readably, such as
// "Bank#2 ticked", instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const MenuItem& item)
{
    return out << item.mText << "#" << item.mId << (item.mTicked ? " ticked" : "")
               << (item.mEnabled ? "" : " disabled");
}

class ResultListHeaderTest : public ResultListFixture
{
protected:
    /** A header "H" of three columns; children: the sort buttons (with), the selection button
        of column 2 and, with components, a header component per column. */
    TestHeader& BuildHeader(const std::string& attributes = R"(title-text="")",
                            bool sortButtons = true, bool components = false)
    {
        std::string children;
        for (int n = 1; n <= 3; ++n)
        {
            // The sort buttons start at x 90, 210 and 330. The header components start at 10, 130
            // and 250 and are 60 wide, so the two kinds don't overlap.
            const std::string x = std::to_string(120 * n - 30);
            if (sortButtons)
            {
                children +=
                    R"(<button title="H Sort Button )" + std::to_string(n) + R"(" x=")" + x +
                    R"(" y="10" w="20" h="20" font="fontawesome-webfont.ttf" )"
                    R"(fontsize="14" bg-color="#FF000000" text-color="#FFFFFFFF" text="&#xF0D7;"/>)";
            }
            if (components)
            {
                children += R"(<component title="H Header Component )" + std::to_string(n) +
                            R"(" x=")" + std::to_string(120 * n - 110) +
                            R"(" y="0" w="60" h="40" font="Inter-Regular.otf" fontsize="12"/>)";
            }
        }
        children += R"(<button title="H Sel Button 2" x="170" y="10" w="40" h="20" )"
                    R"(font="Inter-Regular.otf" fontsize="12" bg-color="#FF000000" text="Type"/>)";
        // Column 3 has a selection button but a single option, which gives the menu test a button
        // that must open nothing.
        children += R"(<button title="H Sel Button 3" x="290" y="10" w="40" h="20" )"
                    R"(font="Inter-Regular.otf" fontsize="12" bg-color="#FF000000" text="Info"/>)";
        mBuilder->Build(R"(<gui><testresultlistheader title="H" x="0" y="0" w="400" h="40" )" +
                        std::string(kStyleAttributes) + " " + attributes + ">" + children +
                        "</testresultlistheader></gui>");
        auto* header = dynamic_cast<TestHeader*>(mBuilder->Find("H"));
        if (header == nullptr)
        {
            // A missing widget and one of another type both give a null pointer here. Throwing
            // ends the test with a message before the reference is formed.
            throw std::runtime_error("no header H");
        }
        header->resized();
        // Attached after the build and the layout, so the recorder starts empty and holds just
        // what the test itself causes.
        header->AddListener(&mRecorder);
        // The chooser stands in for a popup on screen and answers at once, so a test can check the
        // outcome right after the click.
        header->SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                mMenus.emplace_back();
                for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                {
                    const juce::PopupMenu::Item& item = it.getItem();
                    mMenus.back().push_back(
                        {item.text.toStdString(), item.itemID, item.isTicked, item.isEnabled});
                }
                // The answer is an item ID, and IDs start at 1 because 0 means that the menu was
                // dismissed. Answer 2 therefore picks option index 1.
                return mAnswer;
            });
        return *header;
    }

    // Casting to a reference makes a widget that is not a Button throw std::bad_cast, so tests
    // need no null check of their own.
    Button& Find(const std::string& name) { return dynamic_cast<Button&>(*mBuilder->Find(name)); }

    // Calls the handlers directly with a press and a release at the same point, so no window or
    // real pointer is needed.
    static void Click(juce::Component& component)
    {
        component.mouseDown(MouseAt(component, {3.0f, 3.0f}));
        component.mouseUp(MouseAt(component, {3.0f, 3.0f}));
    }

    Recorder mRecorder;
    std::vector<std::vector<MenuItem>> mMenus;
    int mAnswer = 0;
};

TEST_F(ResultListHeaderTest, ChildrenAreFoundByTheirNumberedNames)
{
    TestHeader& header = BuildHeader("", true, true);
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i + 1);
        // Index i pairs with name number i + 1: mColumns[0] holds "H Sort Button 1".
        EXPECT_EQ(header.mColumns[i].mSortButton, &Find("H Sort Button " + n));
        EXPECT_EQ(header.mColumns[i].mHeaderComponent, mBuilder->Find("H Header Component " + n));
    }
    EXPECT_EQ(header.mColumns[0].mSelectionButton, nullptr);
    EXPECT_EQ(header.mColumns[1].mSelectionButton, &Find("H Sel Button 2"));
    EXPECT_EQ(header.GetActiveColumn(), 0);
    // With header components only the active column's sort button shows.
    EXPECT_TRUE(header.mColumns[0].mSortButton->isVisible());
    EXPECT_FALSE(header.mColumns[1].mSortButton->isVisible());
    EXPECT_EQ(header.mColumns[0].mHeaderComponent->GetTextPart().GetColour(), kOwnText);
    EXPECT_EQ(header.mColumns[2].mHeaderComponent->GetTextPart().GetColour(), kGrey);
}

TEST_F(ResultListHeaderTest, TheActiveSortButtonTogglesTheDirectionAndGlyph)
{
    TestHeader& header = BuildHeader();
    Button& first = *header.mColumns[0].mSortButton;
    // Column 0 is active from the start, so this click flips its direction from false to true
    // rather than activating it.
    Click(first);
    EXPECT_TRUE(header.mColumns[0].mDirection);
    EXPECT_EQ(first.GetText(), ResultListHeader::kSortGlyphUp);
    Click(first);
    EXPECT_FALSE(header.mColumns[0].mDirection);
    EXPECT_EQ(first.GetText(), ResultListHeader::kSortGlyphDown);
    // Each recorded sort is column, option, direction, with the direction as 0 or 1.
    EXPECT_EQ(mRecorder.mSorts, (Calls{{0, 0, 1}, {0, 0, 0}}));

    // Another column's button keeps that column's flag and makes it active.
    header.mColumns[2].mDirection = true;
    // The flag was set to true beforehand so that the outcomes differ: a toggle or a reset on
    // activation would both report 0 here.
    Click(*header.mColumns[2].mSortButton);
    EXPECT_TRUE(header.mColumns[2].mDirection);
    EXPECT_EQ(header.GetActiveColumn(), 2);
    EXPECT_EQ(header.mColumns[2].mSortButton->GetText(), ResultListHeader::kSortGlyphUp);
    EXPECT_EQ(mRecorder.mSorts.back(), (std::vector<int32_t>{2, 0, 1}));
}

TEST_F(ResultListHeaderTest, AllSortButtonsStayVisibleAndOnlyColoursMarkTheActiveOne)
{
    TestHeader& header = BuildHeader();
    header.SetActiveColumn(1);
    for (size_t i = 0; i < 3; ++i)
    {
        Button& button = *header.mColumns[i].mSortButton;
        EXPECT_TRUE(button.isVisible()) << i;
        // Without header components the inactive sort buttons stay on show, and grey is what sets
        // them apart. Both the active and the inactive colour of a button must carry it.
        const juce::Colour expected = i == 1 ? kOwnText : kGrey;
        EXPECT_EQ(button.GetTextColourInactive(), expected) << i;
        EXPECT_EQ(button.GetTextColourActive(), expected) << i;
    }
    WritePng("header_sort_buttons", header.createComponentSnapshot(header.getLocalBounds()));
    // Column 1 is active at this point, so an index that fell back to column 0 instead of being
    // ignored would be noticed.
    header.SetActiveColumn(7); // ignored
    header.SetActiveColumn(-1);
    EXPECT_EQ(header.GetActiveColumn(), 1);
}

TEST_F(ResultListHeaderTest, TheSelectionMenuChoosesTheColumnsOption)
{
    TestHeader& header = BuildHeader();
    Button& selection = Find("H Sel Button 2");

    mAnswer = 0; // dismissed
    Click(selection);
    ASSERT_EQ(mMenus.size(), 1u);
    // Item ID is option index plus 1, and the tick marks the current option, here index 0.
    EXPECT_EQ(mMenus[0],
              (std::vector<MenuItem>{{"Type", 1, true, true}, {"Bank", 2, false, true}}));
    EXPECT_TRUE(mRecorder.mOptions.empty());
    EXPECT_TRUE(mRecorder.mSorts.empty());
    EXPECT_EQ(header.GetActiveColumn(), 0);

    mAnswer = 2;
    Click(selection);
    // Answer 2 becomes option index 1, and the button then shows that option's label.
    EXPECT_EQ(header.mColumns[1].mCurrentOption, 1);
    EXPECT_EQ(selection.GetText(), "Bank");
    EXPECT_EQ(mRecorder.mOptions, (Calls{{1, 1, 1}}));
    EXPECT_EQ(header.GetActiveColumn(), 1);
    // Choosing an option in an inactive column also activates it, which is why a sort is told as
    // well; the direction stays at 0.
    EXPECT_EQ(mRecorder.mSorts, (Calls{{1, 1, 0}}));

    // The current option again: still told, from a click.
    Click(selection);
    EXPECT_EQ(mMenus.back()[1].mTicked, true);
    EXPECT_EQ(mRecorder.mOptions.back(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(mRecorder.mSorts.size(), 1u); // already active

    // A column with one option ignores its selection button.
    Click(Find("H Sel Button 3"));
    // The three clicks on column 2 opened three menus; the click on column 3 must not add a
    // fourth.
    EXPECT_EQ(mMenus.size(), 3u);
}

TEST_F(ResultListHeaderTest, AHeaderComponentSortsOrActivatesItsColumn)
{
    TestHeader& header = BuildHeader("", true, true);
    SmartComponent& second = *header.mColumns[1].mHeaderComponent;
    // The first click on an inactive column activates it and leaves its direction alone. The
    // second click, below, finds it active and toggles: {1, 0, 0}, then {1, 0, 1}.
    header.onSmartComponentClicked(&second, MouseAt(second, {3.0f, 3.0f}));
    EXPECT_EQ(header.GetActiveColumn(), 1);
    EXPECT_EQ(mRecorder.mOptions, (Calls{{1, 0, 1}}));
    EXPECT_EQ(mRecorder.mSorts, (Calls{{1, 0, 0}}));
    EXPECT_TRUE(header.mColumns[1].mSortButton->isVisible());
    EXPECT_FALSE(header.mColumns[0].mSortButton->isVisible());
    header.onSmartComponentClicked(&second, MouseAt(second, {3.0f, 3.0f}));
    EXPECT_TRUE(header.mColumns[1].mDirection);
    EXPECT_EQ(header.mColumns[1].mSortButton->GetText(), ResultListHeader::kSortGlyphUp);
    EXPECT_EQ(mRecorder.mSorts.back(), (std::vector<int32_t>{1, 0, 1}));

    SmartComponent& third = *header.mColumns[2].mHeaderComponent;
    // Column 2 is not active, so its text takes the own colour just while the pointer is over it.
    header.onSmartComponentMouseEnter(&third, MouseAt(third, {3.0f, 3.0f}));
    EXPECT_EQ(third.GetTextPart().GetColour(), kOwnText);
    header.onSmartComponentMouseExit(&third, MouseAt(third, {3.0f, 3.0f}));
    EXPECT_EQ(third.GetTextPart().GetColour(), kGrey);
}

TEST_F(ResultListHeaderTest, PaintsLabelsTitleAndBar)
{
    // Built without sort buttons, because the active one's white glyph would be a second source of
    // the colour that the label checks search for.
    TestHeader& header = BuildHeader("", false);
    juce::Image shot = header.createComponentSnapshot(header.getLocalBounds());
    WritePng("header_no_title", shot);
    // Captures shot by reference, so the same lambda searches the new picture once shot is
    // reassigned below. One pixel within a tolerance of 10 is enough, as antialiased text has few
    // pixels of the pure colour.
    const auto has = [&shot](juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                if (Near(shot.getPixelAt(x, y), colour, 10))
                {
                    return true;
                }
            }
        }
        return false;
    };
    // No title: the labels use the whole height; the active one in the own text colour.
    EXPECT_TRUE(has({0, 10, 60, 20}, kOwnText));
    EXPECT_FALSE(has({120, 0, 60, 40}, kOwnText));
    EXPECT_TRUE(has({120, 0, 60, 40}, kHeaderColour));
    EXPECT_EQ(shot.getPixelAt(200, 36), juce::Colour(0xFF303030u)); // bar at d - 4

    header.mTitleText = "Results";
    header.mCountText = "12 presets";
    header.mTitleColour = juce::Colour(0xFF00FF00u);
    // At d = 80 the title takes y 20 to 39 and the labels start at 40. Their search area is 36
    // high and ends at 76, just above the bar at d - 4.
    header.setSize(400, 80);
    header.resized();
    shot = header.createComponentSnapshot(header.getLocalBounds());
    WritePng("header_title", shot);
    // Title band: the title in (x0, d/4, inner, d/4), the labels below the band.
    EXPECT_TRUE(has({0, 20, 90, 20}, juce::Colour(0xFF00FF00u)));
    EXPECT_TRUE(has({100, 20, 200, 20}, juce::Colour(0xFF00FFFFu)));
    EXPECT_FALSE(has({0, 0, 400, 40}, kOwnText));
    EXPECT_TRUE(has({0, 40, 60, 36}, kOwnText));
}

TEST_F(ResultListHeaderTest, ColourSlotsRepaintTheTitleAndCount)
{
    TestHeader& header = BuildHeader();
    for (const auto& [slot, colour] : std::vector<std::pair<std::string, std::string>>{
             {"SetTitleColor", "#FF00FF00"}, {"SetTextActiveColor", "#FFFF0000"}})
    {
        RegistryEntry entry;
        ASSERT_TRUE(header.GetSlot(slot, entry)) << slot;
        // The any_cast needs the exact function type and throws if the slot was registered with
        // another signature.
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(colour);
    }
    EXPECT_EQ(header.mTitleColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(header.mTextActiveColour, juce::Colour(0xFFFF0000u));
}

// A listener that deletes the header while being told.
struct Deleter : ResultListHeader::IListener
{
    void OnSortChanged(int32_t, int32_t, bool) override
    {
        // Counts first, since mDelete destroys the header that is making this call.
        ++mCalls;
        mDelete();
    }

    std::function<void()> mDelete;
    int mCalls = 0;
};

TEST_F(ResultListHeaderTest, AListenerMayDeleteTheHeader)
{
    TestHeader& header = BuildHeader();
    Deleter deleter;
    // Destroys the whole tree under mRoot, so the header reference dangles afterwards; the closing
    // check reads just the deleter's own counter.
    deleter.mDelete = [this] { mRoot.DeleteAllSmartChildren(); };
    header.RemoveListener(&mRecorder);
    header.AddListener(&deleter);
    // The header's handler is called directly rather than through Click, so no button's mouse
    // handler is on the stack when the buttons are destroyed. Column 1 is inactive, so the click
    // activates it and sends the sort notification that triggers the deletion.
    header.onSmartComponentClicked(
        header.mColumns[1].mSortButton,
        juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.0f, &header, &header, juce::Time(), {}, juce::Time(), 1,
                         false));
    EXPECT_EQ(deleter.mCalls, 1);
}
} // namespace
