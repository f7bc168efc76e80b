/*
 * Checks how the browser builds, cuts and scrolls its columns, how clicks and slots reach it, and
 * which declarations it refuses. The tests start from XML attributes, often add columns by hand,
 * and read the results from the columns, the view position or a listener. Slides are tested with a
 * clock that the test moves itself, followed by direct calls of the timer callback. Columns that
 * are cut leave the column list at once but wait in a queue while the view slides, so several
 * tests look at both. The last test renders the open browser and compares single pixels.
 */
#include "MultiColumnBrowser/IMCBBrowser.h"

#include "BrowserFixture.h"
#include "BrowserTestDisplay.h"
#include "CException.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "MultiColumnBrowser/IMCBBrowserItem.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "SignalRecorder.h"
#include "TestMCBBrowser.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "easing/Easing.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/containers/Flex.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/FrameWidgets.h"

#include <cmath>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::IMCBBrowser;
using JuceKestavoLib::IMCBBrowserItem;
using JuceKestavoLib::MCBBrowserListContainer;
using JuceKestavoLib::MCBSeparator;
using ::testing::HasSubstr;

using IMCBBrowserTest = BrowserFixture;

// The tree's first level has four entries, "Bass", "Keys", "Pads" and "Solo", and "Bass/Bass 1" is
// the initial entry. Showing the browser must fill one column per level of that path and select
// its row in both.
TEST_F(IMCBBrowserTest, BuildsColumnsAlongTheInitialEntry)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate")");
    ASSERT_NE(browser.GetCurrentNode(), nullptr);
    EXPECT_EQ(browser.GetCurrentNode()->GetName(), "Bass 1");
    EXPECT_EQ(browser.GetItemTemplate()->GetName(), "Item");
    EXPECT_EQ(browser.GetListTemplate()->GetName(), "ListTemplate");
    // The item template is kept by the browser but taken out of the widget tree, so a search
    // through the children no longer finds it.
    EXPECT_EQ(browser.FindChildByName("Item", true), nullptr);
    browser.ShowComponent();
    ASSERT_GE(browser.GetColumns().size(), 2u);
    MCBBrowserListContainer& first = *browser.GetColumns()[0];
    EXPECT_EQ(first.GetSlotCount(), 4u);
    EXPECT_EQ(first.GetSelectedIndex(), 0u);
    ASSERT_NE(first.GetItem(1), nullptr);
    EXPECT_EQ(first.GetItem(1)->GetText(), "Keys");
    // An item is named after its template and its row, here "Item" and row 1.
    EXPECT_EQ(first.GetItem(1)->GetName(), "Item_1");
    MCBBrowserListContainer& second = *browser.GetColumns()[1];
    EXPECT_EQ(second.GetName(), "List #1");
    EXPECT_EQ(second.GetSlotCount(), 2u);
    EXPECT_EQ(second.GetSelectedIndex(), 0u);
    // The arguments are column and row, both from zero. Row 3 is the last of the first column, so
    // row 4 gives null and not an error.
    EXPECT_EQ(browser.FindNodeAt(1, 1), browser.At({"Bass", "Bass 2"}));
    EXPECT_EQ(browser.FindNodeAt(0, 3), browser.At({"Solo"}));
    EXPECT_EQ(browser.FindNodeAt(0, 4), nullptr);
    const JuceKestavoLib::MCBItemInfo info = browser.GetItemInfo(0, 1);
    EXPECT_FALSE(info.mIsLeaf);
    EXPECT_EQ(info.mName, "Keys");
}

// Declared columns are usable without a template, but a further one cannot be made, and asking for
// it throws an error that names the missing attribute.
TEST_F(IMCBBrowserTest, WithoutListTemplateTheDeclaredColumnsStay)
{
    // The undeclared template is one more column here.
    TestMCBBrowser& browser = Build("");
    ASSERT_EQ(browser.GetColumns().size(), 2u);
    EXPECT_EQ(browser.GetColumns()[1]->GetName(), "ListTemplate");
    try
    {
        browser.GetOrCreateColumn(2);
        FAIL() << "no error";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("New list for index 2 requested, but there is no list "
                                            "template (see attribute \"list-template\")"));
    }
    // Even a count of zero leaves both columns in place here, since without a template they could
    // not be created again.
    browser.SetVisibleColumnCount(0);
    EXPECT_EQ(browser.GetColumns().size(), 2u);
}

// One request for index 3 has to fill the gap below it as well. New columns get their index in
// name and field, the browser as their owner, and the list container as parent.
TEST_F(IMCBBrowserTest, AskingColumnThreeMakesTheMissingOnes)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate")");
    // Cuts the columns made during the build and empties the queue, so that the request below
    // really has columns to create.
    browser.SetVisibleColumnCount(0);
    browser.RemovePendingColumns();
    browser.GetOrCreateColumn(3);
    ASSERT_EQ(browser.GetColumns().size(), 4u);
    for (uint64_t i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(browser.GetColumns()[i]->GetName(), "List #" + std::to_string(i));
        EXPECT_EQ(browser.GetColumns()[i]->GetColumnIndex(), i);
        EXPECT_EQ(browser.GetColumns()[i]->GetBrowser(), &browser);
        EXPECT_EQ(browser.GetColumns()[i]->getParentComponent(), browser.GetListContainer());
    }
    // An index that exists returns the existing column and does not create another.
    EXPECT_EQ(&browser.GetOrCreateColumn(2), browser.GetColumns()[2]);
}

// Keeping as many columns as there are must queue none, yet it still scrolls the last one into
// view.
TEST_F(IMCBBrowserTest, VisibleColumnCountOfAllColumnsCutsNothing)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate" animation-duration-ms="0")");
    browser.GetOrCreateColumn(3);
    browser.GetListContainer()->LayoutChildren();
    for (MCBBrowserListContainer* column : browser.GetColumns())
    {
        // Two slots per column keep them from being empty, because empty columns at the end do not
        // count for the scroll target.
        column->ClearAndResize(2);
    }
    browser.SetVisibleColumnCount(browser.GetColumns().size());
    EXPECT_TRUE(browser.GetPendingColumns().empty());
    EXPECT_EQ(browser.GetColumns().size(), 4u);
    const MCBBrowserListContainer& last = *browser.GetColumns()[3];
    EXPECT_GT(last.getX(), browser.GetColumns()[2]->getX());
    // The target puts the last column's right edge at the right edge of the 500-pixel view. With
    // zero duration the view is there already, without a timer tick.
    EXPECT_EQ(browser.GetScrollTarget(), last.getRight() - 500);
    EXPECT_EQ(ViewX(), last.getRight() - 500);
}

// Normally the queued columns wait for the slide to end. When a rebuild leaves no current entry
// they have to go immediately, and one child stays in the list container.
TEST_F(IMCBBrowserTest, RebuildWithoutCurrentEntryDropsQueuedColumnsAtOnce)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate")");
    browser.GetOrCreateColumn(3);
    browser.SetVisibleColumnCount(1);
    EXPECT_EQ(browser.GetColumns().size(), 1u);
    // Columns 1 to 3 are out of the list but still exist, waiting for removal.
    EXPECT_EQ(browser.GetPendingColumns().size(), 3u);
    browser.mNoInitialNode = true;
    TestSupport::SlotOf<void()>(browser, "RefreshData")();
    EXPECT_EQ(browser.GetCurrentNode(), nullptr);
    EXPECT_TRUE(browser.GetPendingColumns().empty());
    EXPECT_EQ(browser.GetListContainer()->GetSmartChildCount(), 1u);
}

// A duration of zero must move the view inside the call itself, without starting an animation.
TEST_F(IMCBBrowserTest, SlideWithoutDurationJumps)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate" animation-duration-ms="0")");
    browser.GetOrCreateColumn(4);
    browser.GetListContainer()->LayoutChildren();
    browser.ScrollToColumn(3);
    EXPECT_FALSE(browser.IsAnimating());
    EXPECT_EQ(ViewX(), browser.GetColumns()[3]->getRight() - 500);
    // Rules out a target of zero, which a view that had not moved would also satisfy.
    EXPECT_GT(ViewX(), 0);
}

// A slide takes its progress from its start time. A new target halfway must keep the start time
// and the start position and replace just the destination.
TEST_F(IMCBBrowserTest, NewTargetDuringASlideChangesOnlyTheDestination)
{
    JuceKestavoLib::AnimationClock::SetSource(&TestNow);
    gNowNs = 1'000'000'000;
    TestMCBBrowser& browser =
        Build(R"(list-template="ListTemplate" animation-duration-ms="100 + 150" easing="InQuad")");
    // The attribute is an expression, so "100 + 150" is read as 250 ms.
    EXPECT_EQ(browser.GetAnimationDurationMs(), 250);
    EXPECT_EQ(browser.GetEasingType(), JuceKestavoLib::ParseEasingFunction("InQuad"));
    browser.GetOrCreateColumn(5);
    browser.GetListContainer()->LayoutChildren();
    // Runs a tick and puts the view back to the left edge, so the slide measured below starts from
    // position 0 with none under way.
    browser.timerCallback();
    browser.GetZoomable()->GetViewport().setViewPosition(0, 0);
    ASSERT_FALSE(browser.IsAnimating());

    // Empty next columns do not count: the target puts the column's right edge at the view's.
    const int third = browser.GetColumns()[3]->getRight() - 500;
    const int fourth = browser.GetColumns()[4]->getRight() - 500;
    ASSERT_GT(third, 100);
    browser.ScrollToColumn(3);
    ASSERT_TRUE(browser.IsAnimating());
    EXPECT_EQ(browser.GetScrollTarget(), third);
    // 100 of 250 ms is a progress of 0.4.
    gNowNs += 100'000'000;
    browser.timerCallback();
    const float eased = JuceKestavoLib::ApplyEasing(0.4f, 1);
    EXPECT_EQ(ViewX(), static_cast<int>(std::floor(eased * third)));
    // A quadratic ease-in lags behind linear motion at this point: 0.4 squared is 0.16 of the way,
    // well below the linear 0.4.
    EXPECT_LT(ViewX(), third * 4 / 10);

    browser.ScrollToColumn(4);
    EXPECT_EQ(browser.GetScrollTarget(), fourth);
    // Now 200 ms have passed since the first call, a progress of 0.8 measured from the old start.
    // If the second target had restarted the slide, it would be 0.4 again.
    gNowNs += 100'000'000;
    browser.timerCallback();
    const float later = JuceKestavoLib::ApplyEasing(0.8f, 1);
    EXPECT_EQ(ViewX(), static_cast<int>(std::floor(later * fourth)));
    // Brings the total to one nanosecond over 250 ms, so this tick ends the slide exactly on the
    // new target.
    gNowNs += 50'000'001;
    browser.timerCallback();
    EXPECT_FALSE(browser.IsAnimating());
    EXPECT_EQ(ViewX(), fourth);
}

// A known signal reaches its own listeners and is silent when it has none. An unknown name does
// not throw but leaves an error in the log with the browser's name.
TEST_F(IMCBBrowserTest, EmitsItsFourSignalsAndLogsOthers)
{
    TestMCBBrowser& browser = Build("");
    std::vector<std::string> fired;
    TestSupport::SignalOf<void(const std::string&)>(browser, "ItemPathChanged")
        ->connect([&fired](const std::string& text) { fired.push_back(text); });
    browser.EmitBrowserSignal("ItemPathChanged", "Bass/Bass 1");
    browser.EmitBrowserSignal("ItemNameChanged", "nobody listens");
    browser.EmitBrowserSignal("Unknown", "x");
    EXPECT_EQ(fired, std::vector<std::string>{"Bass/Bass 1"});
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "Signal not found for browser Browser : Unknown"));
}

// The colour has to reach the rows already shown and also the template, from which later rows take
// theirs.
TEST_F(IMCBBrowserTest, ItemsBackgroundColourSlot)
{
    TestMCBBrowser& browser = Build("");
    browser.ShowComponent();
    MCBBrowserListContainer& column = *browser.GetColumns()[0];
    TestSupport::SlotOf<void(const std::string&)>(browser, "SetItemsBGActiveColor")("FF112233");
    EXPECT_EQ(column.GetItem(0)->GetBackgroundActive(), juce::Colour(0xFF112233u));
    EXPECT_EQ(browser.GetItemTemplate()->GetBackgroundActive(), juce::Colour(0xFF112233u));
    // A text that is no colour is accepted and gives whatever the common hex conversion makes of
    // it, so the browser adds no rule of its own.
    browser.SetItemsBGActiveColor("not a colour");
    EXPECT_EQ(column.GetItem(0)->GetBackgroundActive(),
              JuceKestavoLib::ColourFromHexText("not a colour"));
}

// A click on a folder only pre-selects it and opens its content, a click on a leaf makes it
// current, and a double click closes the browser even though closing on click is off.
TEST_F(IMCBBrowserTest, ClicksReachTheBrowser)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate" close-on-click="0")");
    browser.ShowComponent();
    IMCBBrowserItem* keys = browser.GetColumns()[0]->GetItem(1);
    ASSERT_NE(keys, nullptr);
    keys->mouseDown(Event(*keys));
    keys->mouseUp(Event(*keys));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At({"Keys"}));
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"Bass", "Bass 1"}));
    ASSERT_GE(browser.GetColumns().size(), 2u);
    // After the click on "Keys" the second column lists the entries of that folder, so row 0 is
    // now "Piano" and no longer "Bass 1".
    IMCBBrowserItem* piano = browser.GetColumns()[1]->GetItem(0);
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->GetText(), "Piano");
    piano->mouseDown(Event(*piano));
    piano->mouseUp(Event(*piano));
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"Keys", "Piano"}));
    EXPECT_TRUE(browser.isVisible());
    // The item is fetched again because the validation may have refilled the column since the last
    // lookup.
    piano = browser.GetColumns()[1]->GetItem(0);
    piano->mouseDoubleClick(Event(*piano, 2));
    EXPECT_FALSE(browser.isVisible());
}

// Whether a row has a delete icon depends on its entry: the first-level row and the first pad have
// none, the second pad has one. A click on the icon asks for the deletion and must not select the
// row.
TEST_F(IMCBBrowserTest, DeleteIconClickAsksTheBrowser)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate")");
    browser.ShowComponent();
    MCBBrowserListContainer& column = *browser.GetColumns()[0];
    // The first-level entries are factory content: protected, no delete icon.
    EXPECT_EQ(column.GetItem(0)->GetDeleteIcon(), nullptr);
    // Row 2 is "Pads", a folder of 50 entries, which the second column shows after the click.
    Click(*column.GetItem(2));
    MCBBrowserListContainer& pads = *browser.GetColumns()[1];
    EXPECT_EQ(pads.GetSlotCount(), 50u);
    IMCBBrowserItem* pad = pads.GetItem(1);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->GetDeleteIcon(), nullptr);
    EXPECT_EQ(pads.GetItem(0)->GetDeleteIcon(), nullptr);
    juce::Component& icon = *pad->GetDeleteIcon();
    // The item receives the event, but the event names the icon as the component that was hit, and
    // this is how the click differs from one on the row.
    pad->mouseDown(Event(icon));
    pad->mouseUp(Event(icon));
    ASSERT_EQ(browser.mDeleteRequests.size(), 1u);
    EXPECT_EQ(browser.mDeleteRequests[0], browser.At({"Pads", "Pad 1"}));
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"Bass", "Bass 1"}));
}

/** Records what the browser tells the dispatcher; closing hides the browser. */
struct RecordingListener : IMCBBrowser::Listener
{
    void OnBrowserSignal(IMCBBrowser*, const std::string& signal, const std::string& text) override
    {
        mEvents.push_back(signal + "(" + text + ")");
    }

    void OnBrowserActivated(IMCBBrowser*) override { mEvents.push_back("activated"); }

    void OnBrowserClosing(IMCBBrowser* browser) override
    {
        mEvents.push_back("closing");
        browser->setVisible(false);
    }

    std::vector<std::string> mEvents;
};

// With a listener the browser reports its events and leaves the closing to it; without one it
// hides itself. The recorded list must match in full, so an extra or missing event also fails the
// test.
TEST_F(IMCBBrowserTest, TheListenerDecidesTheClosing)
{
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate")");
    RecordingListener listener;
    browser.SetListener(&listener);
    const int builds = browser.mBuildCount;
    TestSupport::SlotOf<void()>(browser, "OpenBrowser")();
    EXPECT_TRUE(browser.isVisible());
    // Opening rebuilds the tree exactly once, and the listener hears nothing about it: the
    // expected list below starts with the activation.
    EXPECT_EQ(browser.mBuildCount, builds + 1);
    // A click anywhere in the root reaches the browser, which takes the keyboard.
    mRoot.addAndMakeVisible(mRoot.GetSmartChild(0));
    browser.onSmartComponentClicked(&mRoot, Event(mRoot));
    // Row 3 is "Solo", a leaf on the first level. Its parent is therefore the root, and its path
    // is just its own name.
    Click(*browser.GetColumns()[0]->GetItem(3));
    // The leaf click validates, then "select-on-click" validates once more.
    const std::vector<std::string> validated{"ParentItemNameChanged(root)",
                                             "FirstColumnItemNameChanged(Solo)",
                                             "ItemNameChanged(Solo)", "ItemPathChanged(Solo)"};
    std::vector<std::string> expected{"activated"};
    expected.insert(expected.end(), validated.begin(), validated.end());
    expected.insert(expected.end(), validated.begin(), validated.end());
    expected.push_back("closing");
    EXPECT_EQ(listener.mEvents, expected);
    EXPECT_FALSE(browser.isVisible());
    // The listener has hidden the browser by now, so the toggle shows it again.
    TestSupport::SlotOf<void()>(browser, "ToggleVisibleBrowser")();
    EXPECT_TRUE(browser.isVisible());
    browser.SetListener(nullptr);
    TestSupport::SlotOf<void()>(browser, "CloseBrowser")();
    EXPECT_FALSE(browser.isVisible());
}

// Deletes the browser while a slide is running and columns are still queued, which is when a timer
// or a queue entry could outlive it.
TEST_F(IMCBBrowserTest, DeletedDuringASlideLeavesNothingBehind)
{
    JuceKestavoLib::AnimationClock::SetSource(&TestNow);
    gNowNs = 5'000'000'000;
    TestMCBBrowser& browser = Build(R"(list-template="ListTemplate")");
    browser.ShowComponent();
    browser.GetOrCreateColumn(4);
    browser.SetVisibleColumnCount(2);
    ASSERT_TRUE(browser.IsAnimating());
    ASSERT_FALSE(browser.GetPendingColumns().empty());
    gNowNs += 10'000'000;
    // One tick 10 ms after the clock's start, so the deletion follows a slide step that has
    // actually been processed.
    browser.timerCallback();
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    // The message loop runs the timers that might still point at the deleted widgets.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(mRoot.GetSmartChildCount(), 0u);
}

// Binds a switch and a path to their roles. A change of the switch has to rebuild the tree, while
// a change of the path parameter must not.
TEST_F(IMCBBrowserTest, LegacyParameterRebuildsTheTree)
{
    TestSupport::TestParameterControllerGenerator& model = mParameters;
    model.AddParameter(7, "Legacy").mItems = {"Off", "On"};
    model.AddParameter(8, "Path").mIsData = true;
    // Chosen before Build, which passes the model to the builder.
    mModel = &model;
    TestMCBBrowser& browser = Build("", "",
                                    R"(<multiple_params title="legacy-activated" param="Legacy"/>
           <multiple_params title="selected-item" param="Path"/>)");
    // The list has a fixed place per role and -1 for a role that is not bound: the selected item
    // comes first and the legacy switch last.
    EXPECT_EQ(browser.GetParamList(), (std::vector<int32_t>{8, -1, -1, -1, 7}));
    const int builds = browser.mBuildCount;
    browser.UpdateViewFromModel(8);
    EXPECT_EQ(browser.mBuildCount, builds);
    // Selects "On", the second of the two items. The view follows when it is told about id 7, and
    // the initial entry is current again after the rebuild.
    model.Parameter(7).mValue = 1.0f;
    browser.UpdateViewFromModel(7);
    EXPECT_TRUE(browser.IsLegacyActivated());
    EXPECT_EQ(browser.mBuildCount, builds + 1);
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"Bass", "Bass 1"}));
}

// One refused declaration: the texts for the four placeholders and a part of the error it must
// give.
struct BadBrowser
{
    const char* mAttributes;
    const char* mColumn;
    const char* mExtra;
    const char* mItem;
    const char* mError;
};

// The rows cover templates that do not exist, templates of the wrong kind, which give the same
// text as missing ones, and a column count of 0 or of 2147483648, one more than a signed 32-bit
// integer holds. A template height of 0.5 gives rows without height; "Flat" names "List #0" and so
// becomes that list's own template. The last row asks for reordering without naming the category
// it needs.
const BadBrowser kBadBrowsers[] = {
    {R"(list-template="Nope")", "", "", R"(list-names="")",
     "The declared list template Nope could not be found !"},
    {R"(separator-template="Nope")", "", "", R"(list-names="")",
     "The declared separator template Nope could not be found !"},
    {R"(list-template="Item")", "", "", R"(list-names="")",
     "The declared list template Item could not be found !"},
    {R"(separator-template="Item")", "", "", R"(list-names="")",
     "The declared separator template Item could not be found !"},
    {"", R"(number-of-column="0")", "", R"(list-names="")", "List #0"},
    {"", R"(number-of-column="2147483648")", "", R"(list-names="")", "List #0"},
    {"", "",
     R"(<MCBBrowsertextitem title="Flat" x="0" y="0" w="200" h="0.5" list-names="List #0"/>)",
     R"(list-names="")", "List List #0 of browser Browser : its rows have no height"},
    {R"(reorder-unlisted-content="top.txt")", "", "", R"(list-names="")",
     "unlisted-content-category"},
};

class IMCBBrowserBadInputTest : public IMCBBrowserTest,
                                public ::testing::WithParamInterface<BadBrowser>
{
};

// The comparison looks for a part of the text, so a row may give just the name that has to appear
// in the message. An accepted declaration gives an empty text and fails.
TEST_P(IMCBBrowserBadInputTest, RefusedWithItsText)
{
    const BadBrowser& row = GetParam();
    EXPECT_THAT(BuildError(row.mAttributes, row.mColumn, row.mExtra, row.mItem),
                HasSubstr(row.mError));
}

INSTANTIATE_TEST_SUITE_P(Rows, IMCBBrowserBadInputTest, ::testing::ValuesIn(kBadBrowsers));

// The column finds no item template at all: the declared one is dedicated to a list called
// "Other", and the browser names no default.
TEST_F(IMCBBrowserTest, ColumnWithoutDefaultItemTemplateIsRefused)
{
    // Built by hand because the template text contains the default item template, which Build has
    // no way to leave out. Storing the builder in the fixture keeps the usual order of
    // destruction.
    mBuilder = std::make_unique<BrowserBuilder>(mRoot);
    std::string xml =
        Replace(kBrowser,
                {{"ATTRS", ""}, {"COLUMN", ""}, {"EXTRA", ""}, {"ITEM", R"(list-names="Other")"}});
    // Removes the attribute in a second pass over the filled text.
    xml = Replace(xml, {{R"(item-template="Item")", ""}});
    try
    {
        mBuilder->Build("<gui>" + kPopup + xml + "</gui>");
        FAIL() << "no error";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(error.what(),
                    HasSubstr("List List #0 has no dedicated item template, and there "
                              "is no default item template in browser"));
    }
}

// Opens three levels by clicks and checks colours at chosen pixels, which proves the layout, the
// separator and the selection as they are drawn. The zero duration lets the view reach its place
// before the picture is taken.
TEST_F(IMCBBrowserTest, PictureOfTheOpenBrowser)
{
    TestMCBBrowser& browser =
        Build(R"(list-template="ListTemplate" animation-duration-ms="0" close-on-click="0")", "",
              R"(<MCBItemseparator title="Sep" list-names="List #0"
                                             x="0" y="0" w="200" h="2" bg-color="FFFFFFFF"/>)",
              R"(list-names="" text-color="FFE0E0E0" text-color-active="FFFFFF00" fontsize="16")");
    browser.ShowComponent();
    // The clicks go from left to right, because each column gets its rows from the click before
    // it. They hit "Keys", then "Sub", then "Deep 1".
    Click(*browser.GetColumns()[0]->GetItem(1));
    Click(*browser.GetColumns()[1]->GetItem(1));
    Click(*browser.GetColumns()[2]->GetItem(0));
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"Keys", "Sub", "Deep 1"}));
    EXPECT_TRUE(browser.isVisible());
    const juce::Image shot = mRoot.createComponentSnapshot({0, 0, 500, 400}, true, 1.0f);
    // The picture is written to a file just when this environment variable names a folder; the
    // checks below use the image in memory.
    if (const char* folder = std::getenv("MCB_BROWSER_SHOT"))
    {
        juce::FileOutputStream out(juce::File(folder).getChildFile("browser.png"));
        // A JUCE file stream starts at the end of an existing file, so an older picture has to be
        // cut off before writing.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    ASSERT_EQ(browser.GetColumns().size(), 3u);
    // The view slid so that the third column ends at its right edge: the first column is cut.
    const int first = browser.GetColumns()[0]->getRight() - ViewX();
    const int third = browser.GetColumns()[2]->getX() - ViewX();
    EXPECT_EQ(ViewX(), browser.GetColumns()[2]->getRight() - 500);
    // "Keys" selected in row 1, below the 2-pixel separator; "Deep 1" selected in the third.
    EXPECT_EQ(shot.getPixelAt(first - 5, 42 + 5), juce::Colour(0xFF0000FFu));
    // Rows are 40 high and the separator 2, so row 0 takes pixels 0 to 39, the separator 40 and
    // 41, and row 1 begins at 42. Pixel 41 is the separator's last line.
    EXPECT_EQ(shot.getPixelAt(first - 5, 41), juce::Colour(0xFFFFFFFFu));
    // Row 2 begins at 84, after two rows and two separators (2 * 42), and shows the normal
    // background because it is not selected.
    EXPECT_EQ(shot.getPixelAt(first - 5, 84 + 5), juce::Colour(0xFF202020u));
    // Row 0 of the third column is "Deep 1", drawn in the active colour because it is the current
    // entry.
    EXPECT_EQ(shot.getPixelAt(third + 5, 5), juce::Colour(0xFF0000FFu));
}
} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
