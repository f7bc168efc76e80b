/*
 * Exercises a result list through synthetic mouse, key and timer calls and checks row geometry,
 * selection, scrolling, painting, the marquee, dragging and style parsing. BuildList supplies a
 * list with a given number of rows; most tests then attach the recorder and compare the selection
 * with the notifications it collected. Row heights scale with the list's width, so the pixel
 * figures rest on rows of 20 at width 400 unless a test resizes the list. One extra row follows
 * the data rows: it can be hovered but not selected. In recorded activations the second number is
 * the kind of click: 0 double, 1 single, 2 secondary.
 */
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "InvalidUtf8Cases.h"
#include "ResultListTestSupport.h"
#include "Utf8Text.h"
#include "lookandfeel/AFont.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ResultListTest;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;

namespace
{
using Rows = std::vector<int32_t>;

class ResultListWidgetTest : public ResultListFixture
{
protected:
    void Click(TestList& list, int row, juce::ModifierKeys mods = {}, juce::int64 time = 0)
    {
        // Aims at the middle of the row: row 4 with rows of 20 gives y = 90.
        const float y = static_cast<float>(list.GetRowHeight() * row + list.GetRowHeight() / 2);
        // Goes straight to mouseUp, the event on which the list selects and activates. A time of 0
        // asks for the next spaced-out time, so 0 can't be used as a real click time.
        list.mouseUp(MouseAt(list, {30.0f, y}, mods, time == 0 ? NextTime() : time));
    }

    /** Far apart click times: no two clicks make a double click by accident. */
    juce::int64 NextTime()
    {
        // Steps of 10000 ms lie far beyond the 400 ms double-click limit.
        mTime += 10000;
        return mTime;
    }

    juce::int64 mTime = 1000000;
    Recorder mRecorder;
};

TEST_F(ResultListWidgetTest, RowsScaleWithTheWidthAndColumnsFollowThePadding)
{
    TestList& list = BuildList(R"(padding-x="0.05")", "L", 5);
    ASSERT_EQ(list.getWidth(), 400);
    EXPECT_EQ(list.GetRowHeight(), 20);
    // The padding is a fraction of the width: 0.05 * 400 = 20 on the left.
    EXPECT_EQ(list.GetInsetX(), 20);
    ASSERT_EQ(list.mColumns.size(), 2u);
    EXPECT_EQ(list.mColumns[0].mX, 20);
    // Column 0 runs from 20 to 149. Its text starts 25 pixels in, at 45, and takes the remaining
    // 129 - 25 = 104.
    EXPECT_EQ(list.mColumns[0].mWidth, 129);
    EXPECT_EQ(list.mColumns[0].mInnerX, 45);
    EXPECT_EQ(list.mColumns[0].mInnerWidth, 104);
    EXPECT_EQ(list.GetColumnTextWidth(0), 104);
    // With two columns, index 2 is the first past the end; a bad index gives width 0 rather than
    // an error.
    EXPECT_EQ(list.GetColumnTextWidth(2), 0);
    EXPECT_EQ(list.GetColumnTextWidth(-1), 0);
    // 5 rows and the extra row.
    EXPECT_EQ(list.getHeight(), 6 * 20);
    list.Fill(0);
    // With no data rows the extra row alone gives the height.
    EXPECT_EQ(list.getHeight(), 20);
    // Setting the field doesn't resize the list, hence the explicit call. With neither data nor
    // extra rows the height still stays at one row.
    list.mExtraRows = 0;
    list.ResizeToContent();
    EXPECT_EQ(list.getHeight(), 20);

    list.setSize(600, list.getHeight());
    // Rows scale with the width: 20 * 600 / 400 = 30.
    EXPECT_EQ(list.GetRowHeight(), 30);
}

TEST_F(ResultListWidgetTest, ZeroWidthsNeverGiveAZeroRowHeight)
{
    TestList& list = BuildList("", "L", 3);
    list.setSize(0, 10);
    // A width of 0 would scale the row height to 0, and turning a y into a row divides by it, so 1
    // is the floor.
    EXPECT_EQ(list.GetRowHeight(), 1);
    EXPECT_EQ(list.GetRowAtY(5), -1); // below 3 rows and the extra row
    EXPECT_EQ(list.GetRowAtY(2), 2);

    // Built by code: no declared width, and no width when the children are loaded.
    XmlDocument document(std::string("<testresultlist ") + kStyleAttributes + "/>");
    // The parser works in place and its nodes point into mText, so the document has to stay alive
    // while they are read.
    document.mDocument.parse<0>(document.mText.data());
    TestList unscaled("U", ResultList::GetResultListAttribute(document.mDocument.first_node(), "U",
                                                              mBuilder->GetShared()));
    unscaled.UpdateAfterChildrenLoading();
    // Sizes kept as fractions of the width can't be worked out by dividing by a width of 0; an
    // infinite or NaN font size would show up here.
    EXPECT_TRUE(std::isfinite(unscaled.mFontSize));
    unscaled.setSize(300, 10);
    EXPECT_EQ(unscaled.GetRowHeight(), 20); // no scaling from a declared width of 0
    // With no data the extra row is row 0 and covers y 0 to 19, so y 25 lies below it. One data
    // row more moves the extra row to 20 to 39.
    EXPECT_EQ(unscaled.GetRowAtY(25), -1);
    unscaled.mRows.push_back({"a", "b", true});
    EXPECT_EQ(unscaled.GetRowAtY(25), 1); // the extra row

    Reset();
    std::string attributes = kStyleAttributes;
    // 15 is the length of row-height="20", so the replacement swaps exactly that attribute.
    attributes.replace(attributes.find(R"(row-height="20")"), 15, R"(row-height="0.2")");
    mBuilder->Build(R"(<gui><testresultlist title="L" x="0" y="0" w="400" h="100" )" + attributes +
                    "/></gui>");
    auto& tiny = dynamic_cast<TestList&>(*mBuilder->Find("L"));
    tiny.Fill(3);
    EXPECT_EQ(tiny.GetRowHeight(), 1);
    EXPECT_EQ(tiny.GetRowAtY(2), 2);
    // The 0.2 units are raised to 1 pixel, so three data rows and the extra row make 4.
    EXPECT_EQ(tiny.getHeight(), 4);
}

TEST_F(ResultListWidgetTest, RowAtYAndRowYCoverTheExtraRow)
{
    TestList& list = BuildList("", "L", 5);
    list.setSize(600, list.getHeight()); // rows of 30

    struct Case
    {
        int mY;
        int mRow;
    };

    // With rows of 30 the five data rows cover 0 to 149 and the extra row 150 to 179. The cases
    // sit on both sides of each border.
    for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{29, 0}, Case{30, 1}, Case{149, 4},
                          Case{150, 5}, Case{179, 5}, Case{180, -1}})
    {
        EXPECT_EQ(list.GetRowAtY(c.mY), c.mRow) << c.mY;
    }

    struct RowCase
    {
        int mRow;
        int mY;
    };

    // GetRowY answers 0 for a row outside the list, the same value as for row 0. Row 5 is the
    // extra row and has a real position.
    for (const RowCase& c :
         {RowCase{-1, 0}, RowCase{0, 0}, RowCase{1, 30}, RowCase{5, 150}, RowCase{6, 0}})
    {
        EXPECT_EQ(list.GetRowY(c.mRow), c.mY) << c.mRow;
    }

    // The extra row is hovered (reported as -1) but never selected or activated.
    list.AddListener(&mRecorder);
    list.mouseMove(MouseAt(list, {10.0f, 160.0f}));
    // The list keeps the extra row's true index for itself, while listeners get -1, so they never
    // receive an index without data behind it.
    EXPECT_EQ(list.GetHoveredRow(), 5);
    EXPECT_EQ(mRecorder.mHovered, (Rows{-1}));
    list.mouseMove(MouseAt(list, {10.0f, 40.0f}));
    EXPECT_EQ(mRecorder.mHovered, (Rows{-1, 1}));
    // The click lands at y 165, inside the extra row.
    Click(list, 5);
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_TRUE(mRecorder.mActivated.empty());
    list.mouseExit(MouseAt(list, {10.0f, 40.0f}));
    EXPECT_EQ(mRecorder.mHovered.back(), -1);
    EXPECT_EQ(list.GetHoveredRow(), -1);
}

TEST_F(ResultListWidgetTest, OutOfRangeRowsAreEmptyAndIgnored)
{
    TestList& list = BuildList("", "L", 3);
    // Row 3 is the extra row, which has a position on screen but no cells and can't be selected.
    for (int row : {-5, -1, 3, 1000})
    {
        EXPECT_EQ(list.GetCellText(row, 0), "");
        list.AddRowToSelection(row);
        list.RemoveRowFromSelection(row);
        EXPECT_TRUE(list.GetSelection().empty()) << row;
    }
    EXPECT_EQ(list.GetCellText(1, 7), "");
    list.AddRowToSelection(1);
    list.AddRowToSelection(1);
    // Adding row 1 twice leaves one entry, and extending to a row that doesn't exist changes
    // nothing.
    list.ExtendSelectionTo(99);
    EXPECT_EQ(list.GetSelection(), (Rows{1}));
    list.SetSelection({2, -1, 9}, false);
    // Invalid rows are dropped one by one and the valid one is kept.
    EXPECT_EQ(list.GetSelection(), (Rows{2}));
}

TEST_F(ResultListWidgetTest, ScrollToRowBringsTheRowThreeRowsInside)
{
    TestList& list = BuildList("", "L", 100);
    ASSERT_EQ(list.GetScrollContainer(), &Zoomable());
    const auto view = [this] { return Zoomable().GetViewport().getViewArea(); };
    ASSERT_EQ(view().getY(), 0);
    list.ScrollToRow(40); // y 800, far below the 300-pixel view
    // Scrolling down puts the view's bottom three rows of 20 below the target's top: 800 + 60 =
    // 860, a view from 560 to 860.
    EXPECT_EQ(view().getBottom(), 800 + 60);
    list.ScrollToRow(0);
    EXPECT_EQ(view().getY(), 0);
    EXPECT_EQ(list.GetFirstVisibleRow(), 0);
    // The view's last line is 299, and 299 / 20 = 14; one row is added as a margin.
    EXPECT_EQ(list.GetLastVisibleRow(), 15); // row 14 holds the view's last line
    list.ScrollToRow(50);
    // By the rule checked for row 40 the view runs from 760 to 1060, so the first row is 760 / 20
    // - 1 = 37 and the last 1059 / 20 + 1 = 53. The - 1 on the bottom keeps a view ending on a row
    // border from counting the next row.
    EXPECT_EQ(list.GetFirstVisibleRow(), (view().getY() / 20) - 1);
    EXPECT_EQ(list.GetLastVisibleRow(), (view().getBottom() - 1) / 20 + 1);
}

TEST_F(ResultListWidgetTest, SelectionAndHighlightScrollAndPaint)
{
    TestList& list = BuildList("", "L", 100);
    list.AddListener(&mRecorder);
    const auto view = [this] { return Zoomable().GetViewport().getViewArea(); };
    list.SetHighlightedRow(60);
    EXPECT_EQ(view().getBottom(), 60 * 20 + 60);
    EXPECT_EQ(list.GetHighlightedRow(), 60);
    const juce::Image shot = Zoomable().createComponentSnapshot(Zoomable().getLocalBounds());
    WritePng("highlighted", shot);
    // Turns the row's position in the list into one in the picture: 1200 - 960 + 5 = 245, five
    // pixels into the highlighted band.
    const int bandY = 60 * 20 - view().getY() + 5;
    EXPECT_EQ(shot.getPixelAt(380, bandY), juce::Colour(0xFF4060A0u));

    list.SetSelection({2}, true);
    // Setting a selection clears the highlight, so one of the two marks is left at a time.
    EXPECT_EQ(list.GetHighlightedRow(), -1);
    EXPECT_EQ(view().getY(), 0);
    EXPECT_EQ(mRecorder.mSelections.back(), (Rows{2}));
    // An empty selection with scrolling asked for has no row to scroll to and must pass quietly.
    list.SetSelection({}, true);
    EXPECT_TRUE(list.GetSelection().empty());

    list.SelectFirstRowAndFocus();
    EXPECT_EQ(list.GetSelection(), (Rows{0}));
    EXPECT_EQ(mRecorder.mActivated.back(), (Rows{0, 1}));
}

TEST_F(ResultListWidgetTest, AZoomableAttachedToAnotherNameIsNotBound)
{
    TestList& list = BuildList("", "Other", 100);
    // The zoomable names a list called "Other" while this one is "L", and binding goes by that
    // name.
    EXPECT_EQ(list.GetScrollContainer(), nullptr);
    EXPECT_EQ(list.GetFirstVisibleRow(), 0);
    // Without a container the whole list counts as visible, up to index 100, the extra row.
    EXPECT_EQ(list.GetLastVisibleRow(), 100);
    list.ScrollToRow(50); // nothing to scroll, no crash

    Reset();
    mBuilder->Build(std::string(R"(<gui><testresultlist title="L" x="0" y="0" w="400" h="100" )") +
                    kStyleAttributes + "/></gui>");
    auto& alone = dynamic_cast<TestList&>(*mBuilder->Find("L"));
    alone.Fill(7);
    EXPECT_EQ(alone.GetScrollContainer(), nullptr);
    EXPECT_EQ(alone.GetFirstVisibleRow(), 0);
    EXPECT_EQ(alone.GetLastVisibleRow(), 7);
}

TEST_F(ResultListWidgetTest, APaintTouchesOnlyTheVisibleRowsAndTheWheelScrolls)
{
    TestList& list = BuildList("", "L", 2000);
    // Forgets the rows asked for during building and filling, so what follows comes from the paint
    // alone.
    list.mAsked.clear();
    const juce::Image shot = Zoomable().createComponentSnapshot(Zoomable().getLocalBounds());
    WritePng("long_list", shot);
    ASSERT_FALSE(list.mAsked.empty());
    EXPECT_GE(*list.mAsked.begin(), 0);
    // A view of 300 holds 15 rows of 20. The limit of 17 leaves room for the margin rows but fails
    // if painting walks through all 2000.
    EXPECT_LE(*list.mAsked.rbegin(), 17);

    juce::MouseWheelDetails wheel{};
    // A negative delta moves the view down, towards later rows.
    wheel.deltaY = -1.0f;
    list.mouseWheelMove(MouseAt(list, {50.0f, 50.0f}), wheel);
    EXPECT_GT(Zoomable().GetViewport().getViewArea().getY(), 0);
}

// One mouse-up and what it leaves.
struct ClickCase
{
    // Used in the failure message and, cleaned up, as the test's name.
    const char* mName;
    Rows mBefore;
    int mRow;
    juce::ModifierKeys mMods;
    bool mSecondaryEnabled;
    bool mLocked;
    Rows mSelection;
    // One {row, kind} pair for each expected activation; empty when the click must just change the
    // selection.
    std::vector<Rows> mActivated;
};

const juce::ModifierKeys kCtrl = juce::ModifierKeys::ctrlModifier;
const juce::ModifierKeys kShift = juce::ModifierKeys::shiftModifier;
const juce::ModifierKeys kRight = juce::ModifierKeys::rightButtonModifier;

class ResultListClickTest : public ResultListWidgetTest,
                            public ::testing::WithParamInterface<ClickCase>
{
};

TEST_P(ResultListClickTest, AClickSelectsAndActivatesAsItsModifiersSay)
{
    const ClickCase& c = GetParam();
    TestList& list = BuildList("", "L", 8);
    list.mSecondaryClickEnabled = c.mSecondaryEnabled;
    list.mSelectionLocked = c.mLocked;
    // The starting selection is set before the recorder is attached, so the recorded calls come
    // from the click alone.
    list.SetSelection(c.mBefore, false);
    list.AddListener(&mRecorder);
    Click(list, c.mRow, c.mMods);
    EXPECT_EQ(list.GetSelection(), c.mSelection);
    EXPECT_EQ(mRecorder.mActivated, c.mActivated);
}

// A plain click replaces the selection and activates. Ctrl toggles one row and shift selects the
// range in either direction, both without activating. A right click selects, but activates just
// when the secondary click is enabled. A locked list keeps its selection yet still activates on a
// plain click.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ResultListClickTest,
    ::testing::Values(ClickCase{"plain", {1, 2}, 4, {}, false, false, {4}, {{4, 1}}},
                      ClickCase{"ctrl adds", {1}, 4, kCtrl, false, false, {1, 4}, {}},
                      ClickCase{"ctrl removes", {1, 4}, 4, kCtrl, false, false, {1}, {}},
                      ClickCase{"shift extends", {2}, 5, kShift, false, false, {2, 3, 4, 5}, {}},
                      ClickCase{"shift upwards", {5}, 2, kShift, false, false, {2, 3, 4, 5}, {}},
                      ClickCase{"shift without selection", {}, 3, kShift, false, false, {3}, {}},
                      ClickCase{"right, secondary off", {}, 3, kRight, false, false, {3}, {}},
                      ClickCase{"right, secondary on", {}, 3, kRight, true, false, {3}, {{3, 2}}},
                      ClickCase{"locked", {1}, 3, {}, false, true, {1}, {{3, 1}}},
                      ClickCase{"locked ctrl", {1}, 3, kCtrl, false, true, {1}, {}}),
    [](const ::testing::TestParamInfo<ClickCase>& row)
    {
        // GoogleTest accepts letters, digits and underscores in these names: "right, secondary
        // off" becomes "right__secondary_off". Two cases must not end up with the same name.
        std::string name = row.param.mName;
        for (char& ch : name)
        {
            // The cast matters because std::isalnum is undefined for negative char values.
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST_F(ResultListWidgetTest, ASecondClickWithin400MsOnTheSameRowIsADoubleClick)
{
    TestList& list = BuildList("", "L", 8);
    list.AddListener(&mRecorder);
    int doubleClicks = 0;
    RegistryEntry entry;
    ASSERT_TRUE(list.GetSignal("ListDoubleClicked", entry));
    // The entry holds a pointer to the list's own signal, so connecting here hooks into the real
    // one. A wrong pointer type would make any_cast throw.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
        ->connect([&doubleClicks] { ++doubleClicks; });

    Click(list, 2, {}, 5000);
    // 399 ms after the first click, the last moment that still counts as a double click.
    Click(list, 2, {}, 5399);
    EXPECT_EQ(mRecorder.mActivated, (std::vector<Rows>{{2, 1}, {2, 0}}));
    EXPECT_EQ(doubleClicks, 1);

    // On another row within the time: a new single click.
    Click(list, 3, {}, 5500);
    // 101 ms after the previous click, but on another row, so the row has to match as well as the
    // time.
    EXPECT_EQ(mRecorder.mActivated.back(), (Rows{3, 1}));
    // The same row after 400 ms: a single click again.
    Click(list, 3, {}, 5900);
    // 5900 - 5500 is exactly 400, so the limit itself is already outside the double-click time.
    EXPECT_EQ(mRecorder.mActivated.back(), (Rows{3, 1}));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(list.GetSelection(), (Rows{3}));
}

TEST_F(ResultListWidgetTest, ARowWithAnEmptyFirstCellIsNotActivated)
{
    TestList& list = BuildList("", "L", 4);
    // The first cell decides whether a row counts as filled. The info cell is left as it is, and
    // the row is refused all the same.
    list.mRows[2].mName.clear();
    list.AddListener(&mRecorder);
    Click(list, 2);
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_TRUE(mRecorder.mActivated.empty());
    // Calls SelectRow directly to show that the refusal holds for a double click too.
    list.SelectRow(ResultList::kDoubleClick, 2, 0, {});
    EXPECT_TRUE(mRecorder.mActivated.empty());
}

TEST_F(ResultListWidgetTest, CursorKeysWrapAndDeleteAsksTheListeners)
{
    TestList& list = BuildList("", "L", 30);
    list.AddListener(&mRecorder);
    const auto press = [&list](int key) { return list.keyPressed(juce::KeyPress(key)); };

    // With nothing selected, down starts at the first row.
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetSelection(), (Rows{0}));
    EXPECT_TRUE(press(juce::KeyPress::upKey));
    // Up from row 0 wraps to the last data row, 29, not to the extra row at index 30.
    EXPECT_EQ(list.GetSelection(), (Rows{29}));
    EXPECT_EQ(mRecorder.mActivated.back(), (Rows{29, 1}));
    // The wrap jumped the view to the end.
    EXPECT_GT(Zoomable().GetViewport().getViewArea().getBottom(), 29 * 20);
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetSelection(), (Rows{0}));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetSelection(), (Rows{1}));

    list.AddRowToSelection(4);
    EXPECT_TRUE(press(juce::KeyPress::deleteKey));
    // The listeners get the whole selection in one call; what happens to the rows is up to them.
    EXPECT_EQ(mRecorder.mDeleted, (std::vector<Rows>{{1, 4}}));
    list.mDeletionAllowed = false;
    // Returning false tells JUCE that the key was not used, so it can be offered to the parent
    // components.
    EXPECT_FALSE(press(juce::KeyPress::deleteKey));
    EXPECT_EQ(mRecorder.mDeleted.size(), 1u);
}

TEST_F(ResultListWidgetTest, AnEmptyListLeavesTheCursorKeysToTheComponent)
{
    TestList& list = BuildList("", "L", 0);
    list.AddListener(&mRecorder);
    // There is no row to move to, so the key is not consumed and no selection change is told.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(mRecorder.mSelections.empty());
}

TEST_F(ResultListWidgetTest, TabOnAnUnfocusedListGrabsTheFocus)
{
    juce::Component window;
    window.setBounds(0, 0, 600, 400);
    window.addAndMakeVisible(mRoot);
    // Keyboard focus needs a component that belongs to a native window, so the tree is put on the
    // desktop.
    window.addToDesktop(0);
    window.setVisible(true);
    TestList& list = BuildList("", "L", 3);
    // Lets pending window messages run, so that the focus state is settled before it is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ASSERT_FALSE(list.hasKeyboardFocus(false));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(list.hasKeyboardFocus(false));
    // The root belongs to the fixture and outlives this local window, so it is taken out before
    // the window is destroyed.
    window.removeChildComponent(&mRoot);
}

TEST_F(ResultListWidgetTest, TheMarqueeWaitsSlidesWaitsAndRestarts)
{
    TestList& list = BuildList("", "L", 3);
    list.mScrollLongText = true;
    const std::string text = "A rather long preset name that does not fit";
    list.mRows[1].mName = text;
    list.mRows[1].mInfo = "short";
    // Column 0's text width: 40 pixels less than the text.
    const juce::Font rowFont =
        JuceKestavoLib::AFont::GetInstance().GetFont("Inter-Regular.otf").withHeight(14.0f);
    // Measured with the same font and height as the rows and rounded up, because the expected
    // offsets depend on the exact overflow.
    const int textWidth =
        static_cast<int>(std::ceil(rowFont.getStringWidthFloat(juce::String(text))));
    list.mColumns[0].mMarginRatio = 0.0f;
    // The extra half pixel keeps float rounding from landing just below the wanted width and
    // losing a pixel when the ratio is turned back into whole pixels.
    list.mColumns[0].mWidthRatio = (static_cast<float>(textWidth - 40) + 0.5f) / 400.0f;
    list.resized();
    // The figures below assume an overflow of exactly 40, so the test stops here if the layout
    // gives anything else.
    ASSERT_EQ(list.GetColumnTextWidth(0), textWidth - 40);

    list.mouseMove(MouseAt(list, {10.0f, 30.0f}));
    ASSERT_EQ(list.GetMarqueeRow(), 1);
    std::vector<std::pair<int, int>> seen; // (elapsed before the tick, offset of column 0)
    for (int tick = 0; tick < 70; ++tick)
    {
        // Read before the tick, because the tick uses this time for the offset and then advances
        // it.
        const int elapsed = static_cast<int>(list.GetMarqueeElapsed());
        list.timerCallback(ResultList::kMarqueeTimer);
        ASSERT_EQ(list.GetMarqueeOffsets().size(), 2u);
        seen.push_back({elapsed, list.GetMarqueeOffsets()[0]});
        EXPECT_EQ(list.GetMarqueeOffsets()[1], 0); // "short" fits
    }
    const auto offsetAt = [&seen](int elapsed)
    {
        for (const auto& [e, o] : seen)
        {
            if (e == elapsed)
            {
                return o;
            }
        }
        // Offsets are 0 or negative, so 999 can't pass for one when a time was never seen.
        return 999;
    };
    // The text rests for the first 500 ms, sampled in steps of 30, so that its beginning can be
    // read.
    for (int e = 0; e <= 510; e += 30)
    {
        EXPECT_EQ(offsetAt(e), 0) << e;
    }
    // The figures fit one pixel per 20 ms after the rest: (540 - 500) / 20 = 2 and (900 - 500) /
    // 20 = 20.
    EXPECT_EQ(offsetAt(540), -2);
    EXPECT_EQ(offsetAt(900), -20);
    // The 40 pixels of overflow are used up at 1300 ms; the offset is held there until 1800, so
    // the end of the text can be read too.
    for (int e = 1320; e <= 1800; e += 30)
    {
        EXPECT_EQ(offsetAt(e), -40) << e;
    }
    // After 1800 the elapsed time starts again: 61 ticks (0 .. 1800) then 0.
    EXPECT_EQ(seen[61].first, 0);
    EXPECT_EQ(seen[61].second, 0);
    const juce::Image shot = list.createComponentSnapshot({0, 0, 400, 80});
    WritePng("marquee", shot);

    // No column moves further than its own overflow: column 1 overflows by less.
    list.mRows[1].mInfo = text;
    list.mColumns[1].mWidthRatio = (static_cast<float>(textWidth - 10) + 0.5f) / 400.0f;
    list.resized();
    // Asks for 40 pixels on both columns. Column 1 lacks just 10, so it stops at -10 and its text
    // doesn't slide past its end.
    list.SetMarqueeOffset(1, -40);
    EXPECT_EQ(list.GetMarqueeOffsets()[0], -40);
    EXPECT_EQ(list.GetMarqueeOffsets()[1], -10);
}

// A JUCE drag looks for a DragAndDropContainer among the source's parents, so the window around
// the list has to be one.
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{
};

TEST_F(ResultListWidgetTest, DraggingBuildsTheImageAndKeepsTheSelection)
{
    DragWindow window;
    window.setBounds(0, 0, 600, 400);
    window.addAndMakeVisible(mRoot);
    window.addToDesktop(0);
    TestList& list = BuildList("", "L", 40);
    list.mDragEnabled = true;
    std::vector<int32_t> thirty;
    for (int i = 0; i < 30; ++i)
    {
        thirty.push_back(i);
    }
    // Thirty rows, more than the drag image shows, so that the image's limit and the dragged set
    // can be told apart.
    list.SetSelection(thirty, false);

    const juce::Point<float> press{100.0f, 50.0f}; // row 2
    // The distance is measured from the press point: 6 pixels is still a click, 7 starts the drag.
    list.mouseDrag(MouseAt(list, {100.0f, 56.0f}, {}, 0, press));
    EXPECT_TRUE(list.mDragImages.empty()); // 6 pixels: nothing
    EXPECT_FALSE(list.IsDragInProgress());
    list.mouseDrag(MouseAt(list, {100.0f, 57.0f}, {}, 0, press));
    ASSERT_EQ(list.mDragImages.size(), 1u);
    EXPECT_EQ(list.mDragImages[0].getWidth(), 390);
    // The image stops at 25 rows to bound its size, while all 30 rows are dragged.
    EXPECT_EQ(list.mDragImages[0].getHeight(), 25 * 20);
    // That is (-100, -50): the image's corner lies so far from the pointer that the pointer sits
    // over row 2 of the image, the row that was pressed.
    EXPECT_EQ(list.mDragOffsets[0], juce::Point<int>(-100, 10 - 20 * 3));
    EXPECT_EQ(list.GetSelection(), thirty);
    EXPECT_EQ(list.GetDraggedRows(), thirty);
    WritePng("drag_image", list.mDragImages[0]);

    // The mouse-up that ends the gesture does nothing else.
    list.AddListener(&mRecorder);
    // Row 35 is outside the selection, so a mouse-up treated as a normal click would replace the
    // selection and show up below.
    Click(list, 35);
    EXPECT_TRUE(mRecorder.mActivated.empty());
    EXPECT_EQ(list.GetSelection(), thirty);
    EXPECT_FALSE(list.IsDragInProgress());
    window.removeChildComponent(&mRoot);
}

TEST_F(ResultListWidgetTest, TheDragOfAnUnselectedRowDragsThatRowAlone)
{
    DragWindow window;
    window.setBounds(0, 0, 600, 400);
    window.addAndMakeVisible(mRoot);
    TestList& list = BuildList("", "L", 10);
    list.mDragEnabled = true;
    list.SetSelection({1}, false);
    // Pressed at y 90 in row 4 and moved to y 100, the first line of row 5, so the rows under the
    // press and under the pointer differ.
    list.mouseDrag(MouseAt(list, {100.0f, 100.0f}, {}, 0, {100.0f, 90.0f}));
    ASSERT_EQ(list.mDragImages.size(), 1u);
    EXPECT_EQ(list.GetDraggedRows(), (Rows{5})); // the row under the pointer now
    EXPECT_EQ(list.mDragImages[0].getHeight(), 20);
    // Dragging an unselected row takes that row alone and leaves the selection as it was.
    EXPECT_EQ(list.GetSelection(), (Rows{1}));
    window.removeChildComponent(&mRoot);
}

class ResultListPaintTest : public ResultListWidgetTest
{
protected:
    static juce::Colour Background() { return juce::Colour(0xFF000000u); }

    static juce::Colour Separator(juce::Colour under)
    {
        // A separator is white at alpha 26 of 255, about a tenth, laid over whatever band lies
        // beneath, so its colour depends on the row's state.
        return under.overlaidWith(
            juce::Colour(0xFFFFFFFFu).withAlpha(static_cast<juce::uint8>(26)));
    }
};

TEST_F(ResultListPaintTest, BandsSeparatorsAndColourSlots)
{
    TestList& list = BuildList("", "L", 6);
    list.SetSelection({1}, false);
    // y 70 lies in row 3, which covers 60 to 79. Row 1 is selected, so both bands appear in one
    // picture.
    list.mouseMove(MouseAt(list, {10.0f, 70.0f})); // row 3
    juce::Image shot = list.createComponentSnapshot({0, 0, 400, 140});
    WritePng("bands", shot);
    // x 395 is close to the right edge, clear of the texts, so the band's own colour is read.
    EXPECT_EQ(shot.getPixelAt(395, 25), juce::Colour(0xFFA04040u)); // selected
    EXPECT_EQ(shot.getPixelAt(395, 65), juce::Colour(0xFF4060A0u)); // hovered
    EXPECT_EQ(shot.getPixelAt(395, 105), Background());             // plain
    // The separator is the last line of a row: 19, 39 and 79. Blending rounds, so the comparison
    // allows a small difference.
    EXPECT_TRUE(Near(shot.getPixelAt(395, 19), Separator(Background())));
    EXPECT_TRUE(Near(shot.getPixelAt(395, 39), Separator(juce::Colour(0xFFA04040u))));
    EXPECT_TRUE(Near(shot.getPixelAt(395, 79), Separator(juce::Colour(0xFF4060A0u))));

    // The texts: the selected row's in text-active, a plain row's first column in the text
    // colour and its second in text-grey.
    const auto has = [&shot](juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                if (Near(shot.getPixelAt(x, y), colour, 8))
                {
                    return true;
                }
            }
        }
        return false;
    };
    // 28 and 144 are the left edges of the two text areas. The height of 19 leaves out the
    // separator line, whose blended colour could disturb the search.
    EXPECT_TRUE(has({28, 20, 100, 19}, juce::Colour(0xFF00FFFFu)));
    EXPECT_TRUE(has({28, 60, 100, 19}, juce::Colour(0xFFFFFF00u)));
    EXPECT_TRUE(has({28, 80, 100, 19}, juce::Colour(0xFFFFFFFFu)));
    EXPECT_TRUE(has({144, 80, 100, 19}, juce::Colour(0xFF808080u)));
    EXPECT_FALSE(has({144, 80, 100, 19}, juce::Colour(0xFFFFFFFFu)));

    for (const auto& [slot, colour] :
         std::vector<std::pair<std::string, std::string>>{{"SetBgActiveColor", "#FF00FF00"},
                                                          {"SetTextActiveColor", "#FFFF00FF"},
                                                          {"SetTextHoverColor", "#FF0000FF"}})
    {
        RegistryEntry entry;
        ASSERT_TRUE(list.GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(colour);
    }
    // A new picture is needed to see the slots' effect, and the lambda reads it because it holds
    // shot by reference.
    shot = list.createComponentSnapshot({0, 0, 400, 140});
    WritePng("bands_after_slots", shot);
    EXPECT_EQ(shot.getPixelAt(395, 25), juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(has({28, 20, 100, 19}, juce::Colour(0xFFFF00FFu)));
    EXPECT_TRUE(has({28, 60, 100, 19}, juce::Colour(0xFF0000FFu)));
}

TEST_F(ResultListPaintTest, ANonClickableRowIsDimmedWithItsIcon)
{
    // U+F023, the padlock.
    TestList& list = BuildList("non-clickable-icon=\"\xEF\x80\xA3\"", "L", 3);
    // The same text in both rows makes their brightness comparable, so a difference can come just
    // from the dimming.
    list.mRows[1].mName = list.mRows[0].mName;
    list.mRows[1].mClickable = false;
    const juce::Image shot = list.createComponentSnapshot({0, 0, 400, 60});
    WritePng("non_clickable", shot);
    // The red channel is enough as a measure of brightness here, because the first column's text
    // is white.
    const auto brightest = [&shot](juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                best = std::max(best, static_cast<int>(shot.getPixelAt(x, y).getRed()));
            }
        }
        return best;
    };
    const int clickable = brightest({28, 0, 60, 19});
    const int dimmed = brightest({28, 20, 60, 19});
    EXPECT_GT(clickable, 240);
    // About half of 255: the text is drawn at half strength over black. The tolerance covers
    // antialiasing.
    EXPECT_NEAR(dimmed, 128, 12);
    // The icon sits right-aligned in column 0's text area, rh / 2 short of its end.
    const int iconRight = 28 + 104 - 10;
    EXPECT_GT(brightest({iconRight - 16, 20, 16, 19}), 60);
    // The clickable row is black in the same area, which shows that the light found in row 1 is
    // the icon and not the name.
    EXPECT_EQ(brightest({iconRight - 16, 0, 16, 19}), 0);
}

TEST_F(ResultListPaintTest, AListBeforeItsChildrenAreLoadedPaintsNothing)
{
    ResultListStyle style;
    style.mFont = "Inter-Regular.otf";
    style.mRowHeight = 20.0f;
    style.mFontSize = 14.0f;
    style.mBgActiveColour = juce::Colour(0xFFA04040u);
    TestList list("Loose", style);
    list.setBounds(0, 0, 200, 100);
    list.mRows.push_back({"Row", "Info", true});
    // A selected row would get a coloured band if anything were painted, so an empty picture can't
    // be put down to there being nothing to draw.
    list.SetSelection({0}, false);
    const juce::Image shot = list.createComponentSnapshot(list.getLocalBounds());
    for (int y = 0; y < 100; y += 5)
    {
        for (int x = 0; x < 200; x += 5)
        {
            // The component is not opaque, so untouched pixels keep alpha 0. Every fifth pixel is
            // enough to meet a band or the rows' background.
            ASSERT_EQ(shot.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        }
    }
}

TEST_F(ResultListPaintTest, HugeSizesPaintNothingOutsideTheComponent)
{
    TestList& list = BuildList(R"(fontsize="100000")", "L", 3);
    const juce::Image shot = Zoomable().createComponentSnapshot(Zoomable().getLocalBounds());
    EXPECT_EQ(shot.getWidth(), 400);
    EXPECT_EQ(list.getWidth(), 400);
}

// A listener that removes itself, or deletes the list, while being told.
struct SelfRemover : ResultList::IListener
{
    // Acts while the list is still going through its listeners. With mDelete set it destroys the
    // list, otherwise it takes itself off.
    void OnSelectionChanged(const Rows&) override
    {
        ++mCalls;
        if (mDelete != nullptr)
        {
            // Runs a local copy, so the callable and what it captured last until the call returns.
            std::function<void()> remove = *mDelete;
            remove();
        }
        else
        {
            mList->RemoveListener(this);
        }
    }

    ResultList* mList = nullptr;
    std::function<void()>* mDelete = nullptr;
    int mCalls = 0;
};

TEST_F(ResultListWidgetTest, AListenerMayRemoveItselfOrDeleteTheList)
{
    TestList& list = BuildList("", "L", 5);
    SelfRemover first;
    first.mList = &list;
    // Added before the recorder, so it leaves the listener set while another listener is still
    // waiting to be told.
    list.AddListener(&first);
    list.AddListener(&mRecorder);
    Click(list, 1);
    Click(list, 2);
    // The second click no longer reaches it, while the recorder goes on receiving.
    EXPECT_EQ(first.mCalls, 1);
    EXPECT_FALSE(mRecorder.mSelections.empty());

    SelfRemover deleter;
    std::function<void()> remove = [this, &list]
    {
        // The list is detached from its parent and then destroyed with the other children of "Z";
        // from here on the reference dangles.
        list.getParentComponent()->removeChildComponent(&list);
        mBuilder->Find("Z")->DeleteAllSmartChildren();
    };
    deleter.mDelete = &remove;
    list.AddListener(&deleter);
    // Click works out the position before it calls mouseUp and doesn't touch the list afterwards,
    // so the deletion inside the call is harmless to the helper.
    Click(list, 3);
    EXPECT_EQ(deleter.mCalls, 1);
}

TEST_F(ResultListWidgetTest, StyleAttributesComeFromTheElementThenItsStyle)
{
    AddStyle(
        R"(<style title="S" font="Inter-Bold.otf" fontsize="9" row-height="25" display-title="false"/>)");
    std::string attributes = kStyleAttributes;
    for (const char* name : {R"(font="Inter-Regular.otf" )", R"(row-height="20" )"})
    {
        // With font and row-height gone from the element, their values have to come from the
        // style. The element keeps its fontsize, which the style also sets to 9.
        attributes.erase(attributes.find(name), std::string(name).size());
    }
    mBuilder->Build(
        R"(<gui><testresultlist title="L" x="0" y="0" w="400" h="100" predefined-style="S" )" +
        attributes + "/></gui>");
    auto& list = dynamic_cast<TestList&>(*mBuilder->Find("L"));
    EXPECT_EQ(list.mFontName, "Inter-Bold.otf");       // from the style
    EXPECT_EQ(list.mRowHeightUnits, 25.0f);            // from the style
    // The font size is kept as a fraction of the width, 14 / 400 = 0.035, so it is multiplied back
    // before comparing.
    EXPECT_NEAR(list.mFontSize * 400.0f, 14.0f, 1e-4); // the element wins
}

TEST_F(ResultListWidgetTest, StyleFailuresNameTheWidgetAndTheAttribute)
{
    AddStyle(R"(<style title="NoTitle" display-title="false"/>)");
    std::string withoutFont = kStyleAttributes;
    // 25 is the length of the font attribute with its closing space.
    withoutFont.erase(withoutFont.find(R"(font="Inter-Regular.otf" )"), 25);
    EXPECT_EQ(
        BuildError(R"(<testresultlist title="L" x="0" y="0" w="40" h="10" )" + withoutFont + "/>"),
        "L: Attribute (font) required not defined");

    const XmlNode* none = nullptr;
    (void)none;
    std::string text;
    try
    {
        XmlDocument document(R"(<testresultlist/>)");
        document.mDocument.parse<0>(document.mText.data());
        ResultList::GetResultListAttribute(document.mDocument.first_node(), "",
                                           mBuilder->GetShared());
    }
    catch (const std::exception& error)
    {
        text = error.what();
    }
    // Matching at position 0 checks that the text begins this way: with an empty title there is no
    // "name: " prefix, unlike the "L: " above.
    EXPECT_EQ(text.rfind("Attribute (title-color) required not defined", 0), 0u) << text;

    for (const char* bad : {R"(fontsize="big")", R"(row-height="x")"})
    {
        std::string attributes = kStyleAttributes;
        const std::string name = std::string(bad).substr(0, std::string(bad).find('='));
        const size_t at = attributes.find(name + "=\"");
        // Removes the valid attribute first, so that the bad value is the one read. For
        // fontsize="14" the search starts at the value, at + 10, and finds the closing quote at at
        // + 12. Adding 2 takes in that quote and the space after it, 14 characters in all.
        attributes.erase(at, attributes.find('"', at + name.size() + 2) + 2 - at);
        // Any error will do, so the wording of a failed number conversion is left open.
        EXPECT_NE(BuildError(R"(<testresultlist title="L" x="0" y="0" w="40" h="10" )" +
                             attributes + " " + bad + "/>"),
                  "")
            << bad;
    }

    // display-title is read from the element only.
    XmlDocument document(std::string(R"(<testresultlist predefined-style="NoTitle" )") +
                         kStyleAttributes + "/>");
    document.mDocument.parse<0>(document.mText.data());
    EXPECT_TRUE(ResultList::GetResultListAttribute(document.mDocument.first_node(), "L",
                                                   mBuilder->GetShared())
                    .mDisplayTitle);
}
} // namespace

namespace
{
using Kestavo::TestSupport::InvalidUtf8Case;

// Cells whose bytes are not UTF-8, as the catalogue keeps a preset's, bank's or designer's name:
// 46 more characters make the text outrun its column (the marquee measures it), selection makes
// it the list's title, and the painted rows show each broken sequence as U+FFFD.
class ResultListInvalidUtf8Test : public ResultListWidgetTest,
                                  public ::testing::WithParamInterface<InvalidUtf8Case>
{
};

TEST_P(ResultListInvalidUtf8Test, CellsAreMeasuredPaintedAndTitledAsValidText)
{
    const InvalidUtf8Case& c = GetParam();
    TestList& list = BuildList("", "L", 3);
    list.mScrollLongText = true;
    const std::string tail(46, 'x');
    // Broken bytes in the middle of a long name and alone in a cell cover both text that surrounds
    // them and text made of nothing else.
    list.mRows[0].mName = "Bad " + c.mBytes + tail;
    list.mRows[0].mInfo = c.mBytes;
    list.mRows[1].mName = c.mBytes;
    // The cells were changed directly in mRows, so the list has to be told before it is used
    // again.
    list.RowsChanged();
    list.mouseMove(MouseAt(list, {10.0f, 10.0f}));
    // A running marquee shows that the text was measured and found too wide, so the ticks below do
    // work on the broken bytes.
    ASSERT_EQ(list.GetMarqueeRow(), 0);
    for (int tick = 0; tick < 3; ++tick)
        list.timerCallback(ResultList::kMarqueeTimer);
    list.AddRowToSelection(0);
    const juce::Image shot = list.createComponentSnapshot({0, 0, 400, 60});
    EXPECT_EQ(shot.getWidth(), 400);
    const std::string title = list.getTitle().toStdString();
    EXPECT_TRUE(IsValidUtf8(title)) << title;
    // The title joins the row's two cells with ", ", and in both the broken bytes appear in the
    // case's expected replacement form.
    EXPECT_EQ(title, "Bad " + c.mJuce + tail + ", " + c.mJuce);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultListInvalidUtf8Test,
                         ::testing::ValuesIn(Kestavo::TestSupport::InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
