/*
 * Drives an open browser through keys, clicks and slots and checks which entry is pre-selected,
 * which is current, and what reaches the bound parameters and the signals. Most tests use a small
 * tree in which the folders "A" and "B" hold entries such as "a1", "a2", "b1" and "b2". Moving the
 * pre-selection and validating it are separate steps, and the tests watch both sides. The removal
 * tests add the shared message popup, whose button callbacks are called directly, and change or
 * delete the browser while the question is pending.
 */
#include "BrowserFixture.h"
#include "BrowserTestDisplay.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "Resources.h"
#include "TempFolder.h"
#include "widgets/dialogs/MessagePopup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::MCBBrowserListContainer;

// The three ids are bound in Open to the roles selected item, pre-selected item and selected item
// name, and Data reads them back.
constexpr int32_t kSelected = 8;
constexpr int32_t kPreSelected = 9;
constexpr int32_t kSelectedName = 10;

/** The browser over the small tree, its bound path parameters, open. */
class IMCBBrowserNavigationTest : public BrowserFixture
{
protected:
    // Adds the parameters, builds the browser with test defaults and shows it. The parameters come
    // first because the XML refers to them by name while it is being built.
    TestMCBBrowser& Open(const std::string& attributes)
    {
        // The first pair spells out its type and the two braced pairs after it take the same one.
        for (const auto& [id, name] : {std::pair<int32_t, const char*>{kSelected, "Selected"},
                                       {kPreSelected, "PreSelected"},
                                       {kSelectedName, "SelectedName"}})
        {
            TestSupport::TestParameter& parameter = mParameters.AddParameter(id, name);
            parameter.mIsData = true;
            parameter.mDataLength = 256;
        }
        mModel = &mParameters;
        // A default is added when the test's own text does not mention the attribute, so it does
        // not occur twice in the element. The test is a plain substring search.
        const std::string shape =
            attributes.find("test-shape") == std::string::npos ? R"(test-shape="small" )" : "";
        // Zero duration makes slides jump to their end, so a test that is not about slides sees
        // the final columns without moving a clock.
        const std::string duration = attributes.find("animation-duration-ms") == std::string::npos
                                         ? R"(animation-duration-ms="0" )"
                                         : "";
        TestMCBBrowser& browser =
            Build(R"(list-template="ListTemplate" )" + duration + shape + attributes, "",
                  R"(<multiple_params title="selected-item" param="Selected"/>
               <multiple_params title="pre-selected-item" param="PreSelected"/>
               <multiple_params title="selected-item-name" param="SelectedName"/>)");
        browser.ShowComponent();
        return browser;
    }

    // The bytes may be padded with NUL, so the text ends at the first one: 'a', '2', NUL, NUL
    // gives "a2". Without a NUL the whole data is taken, and empty data gives an empty text.
    std::string Data(int32_t id)
    {
        const std::vector<uint8_t>& data = mParameters.Parameter(id).mData;
        std::string text(data.begin(), data.end());
        return text.substr(0, text.find('\0'));
    }

    // The result is the browser's own answer: true when it handled the key, false when the key is
    // left to others.
    static bool Key(TestMCBBrowser& browser, int code)
    {
        return browser.keyPressed(juce::KeyPress(code));
    }

    std::vector<std::string> mSignals;

    // Each signal is stored as "Name(text)", so one comparison checks names, texts and order
    // together. Connecting after Open keeps whatever the opening emits out of the list. The
    // captured name is a string literal and outlives the loop.
    void RecordSignals(TestMCBBrowser& browser)
    {
        for (const char* name : {"ParentItemNameChanged", "FirstColumnItemNameChanged",
                                 "ItemNameChanged", "ItemPathChanged"})
        {
            TestSupport::SignalOf<void(const std::string&)>(browser, name)
                ->connect([this, name](const std::string& text)
                          { mSignals.push_back(std::string(name) + "(" + text + ")"); });
        }
    }
};

// Down from "a1" moves the pre-selection to "a2" and writes that one parameter, while the current
// entry, its parameter and the signals stay untouched. Return then makes "a2" current, writes path
// and name, emits the four signals in a fixed order and hides the browser.
TEST_F(IMCBBrowserNavigationTest, DownMovesThePreSelectionAndReturnValidates)
{
    TestMCBBrowser& browser = Open("");
    RecordSignals(browser);
    ASSERT_EQ(browser.GetCurrentNode(), browser.At({"A", "a1"}));
    EXPECT_TRUE(Key(browser, juce::KeyPress::downKey));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At({"A", "a2"}));
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a1"}));
    EXPECT_EQ(Data(kPreSelected), "/A/a2");
    EXPECT_EQ(Data(kSelected), "");
    EXPECT_TRUE(mSignals.empty());
    EXPECT_TRUE(Key(browser, juce::KeyPress::returnKey));
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a2"}));
    EXPECT_EQ(Data(kSelected), "/A/a2");
    EXPECT_EQ(Data(kSelectedName), "a2");
    EXPECT_EQ(mSignals,
              (std::vector<std::string>{"ParentItemNameChanged(A)", "FirstColumnItemNameChanged(A)",
                                        "ItemNameChanged(a2)", "ItemPathChanged(/A/a2)"}));
    EXPECT_FALSE(browser.isVisible());
}

// With pre-selection off a single click is enough to validate. Column 1 shows the content of "A",
// so its row 1 is "a2". Closing on click is turned off to show that validation alone does not hide
// the browser.
TEST_F(IMCBBrowserNavigationTest, WithoutPreSelectionAClickOnALeafValidates)
{
    TestMCBBrowser& browser = Open(R"(pre-selection="0" close-on-click="0")");
    IMCBBrowserItem* a2 = browser.GetColumns()[1]->GetItem(1);
    ASSERT_NE(a2, nullptr);
    Click(*a2);
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a2"}));
    EXPECT_EQ(Data(kSelected), "/A/a2");
    EXPECT_TRUE(browser.isVisible());
}

// One case: the extra browser attributes and the path of the entry that must be pre-selected after
// the key.
struct WrapRow
{
    const char* mAttributes;
    std::vector<std::string> mExpected;
};

class IMCBBrowserWrapTest : public IMCBBrowserNavigationTest,
                            public ::testing::WithParamInterface<WrapRow>
{
};

// "b2" is the last entry of the last folder, so Down has no next row. By default the step goes
// round the whole tree to "A/a1"; with browsing rotation it stays in the folder and returns to
// "B/b1".
TEST_P(IMCBBrowserWrapTest, DownOnTheLastEntryOfTheLastFolder)
{
    TestMCBBrowser& browser = Open(std::string(R"(test-initial="B/b2" )") + GetParam().mAttributes);
    ASSERT_EQ(browser.GetPreSelectedNode(), browser.At({"B", "b2"}));
    EXPECT_TRUE(Key(browser, juce::KeyPress::downKey));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At(GetParam().mExpected));
    // The columns show the pre-selected entry's folder.
    const MCBBrowserListContainer& second = *browser.GetColumns()[1];
    // In both cases the expected entry is the first of its folder, so row 0 of the second column
    // must carry its name. For "A/a1" this also proves that the column was refilled, as it showed
    // the entries of "B" before.
    const IMCBBrowserItem* first = second.GetItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), GetParam().mExpected.back());
    EXPECT_EQ(second.GetPreSelectedIndex(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, IMCBBrowserWrapTest,
                         ::testing::Values(WrapRow{"", {"A", "a1"}},
                                           WrapRow{R"(use-browsing-rotation="1")", {"B", "b1"}}));

// A folder can be the current entry, but stepping from it must end on a leaf. The test leaves open
// which leaf that is.
TEST_F(IMCBBrowserNavigationTest, NextOnAFolderGoesDownToALeaf)
{
    TestMCBBrowser& browser = Open(R"(pre-selection="0" test-initial="A")");
    ASSERT_EQ(browser.GetCurrentNode(), browser.At({"A"}));
    TestSupport::SlotOf<void()>(browser, "Next")();
    ASSERT_NE(browser.GetCurrentNode(), nullptr);
    EXPECT_TRUE(browser.GetCurrentNode()->IsLeaf());
}

// A key without effect returns false and leaves the pre-selection alone. This covers Escape with
// closing turned off, Left in the first column, an ordinary character, and a handled key while the
// keyboard is disabled.
TEST_F(IMCBBrowserNavigationTest, KeysThatAreNotHandled)
{
    TestMCBBrowser& browser = Open(R"(close-on-escape="0")");
    EXPECT_FALSE(Key(browser, juce::KeyPress::escapeKey));
    EXPECT_TRUE(browser.isVisible());
    // Up to the folder "A", then left in the first column: nothing.
    EXPECT_TRUE(Key(browser, juce::KeyPress::leftKey));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At({"A"}));
    EXPECT_FALSE(Key(browser, juce::KeyPress::leftKey));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At({"A"}));
    EXPECT_FALSE(Key(browser, 'x'));
    browser.SetKeyboardEnabled(false);
    EXPECT_FALSE(Key(browser, juce::KeyPress::downKey));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At({"A"}));
    // Turning the keyboard on again resumes from the untouched pre-selection: Right enters "A" and
    // lands on its first entry.
    browser.SetKeyboardEnabled(true);
    EXPECT_TRUE(Key(browser, juce::KeyPress::rightKey));
    EXPECT_EQ(browser.GetPreSelectedNode(), browser.At({"A", "a1"}));
}

// A dummy entry can be selected like another entry, but path and name are written as empty texts
// instead of "A/none".
TEST_F(IMCBBrowserNavigationTest, TheDummyEntryWritesEmptyTexts)
{
    TestMCBBrowser& browser = Open(R"(dummy-item="A/none" close-on-click="0")");
    // Puts a non-empty value in place, so an empty text afterwards shows that the selection really
    // wrote it.
    mParameters.Parameter(kSelected).mData = {'x'};
    JuceKestavoLib::MCBTreeNode* dummy = browser.At({"A", "none"});
    ASSERT_NE(dummy, nullptr);
    ASSERT_TRUE(dummy->IsDummy());
    browser.SelectNode(dummy, false);
    EXPECT_EQ(Data(kSelected), "");
    EXPECT_EQ(Data(kSelectedName), "");
}

// "A" has no leaf below it in this shape, so the pick has no candidate and must leave the current
// entry as it is.
TEST_F(IMCBBrowserNavigationTest, RandomPickOnATreeWithoutLeavesDoesNothing)
{
    TestMCBBrowser& browser = Open(R"(test-shape="empty" test-initial="A")");
    ASSERT_EQ(browser.GetCurrentNode(), browser.At({"A"}));
    TestSupport::SlotOf<void()>(browser, "SelectRandom")();
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A"}));
}

TEST_F(IMCBBrowserNavigationTest, RandomPickValidatesALeaf)
{
    TestMCBBrowser& browser = Open(R"(close-on-click="0")");
    // Fixes the sequence of std::rand. The checks hold for any leaf: it must be current and
    // pre-selected at once, and its full path must be in the parameter.
    std::srand(7);
    TestSupport::SlotOf<void()>(browser, "SelectRandom")();
    ASSERT_NE(browser.GetCurrentNode(), nullptr);
    EXPECT_TRUE(browser.GetCurrentNode()->IsLeaf());
    EXPECT_EQ(browser.GetCurrentNode(), browser.GetPreSelectedNode());
    EXPECT_EQ(Data(kSelected), browser.GetCurrentNode()->GetFullPath());
}

// The restriction file has two lines, "A" and "B;Solo". The picks must land directly below "A", so
// the second line may not bring in "Solo" or an entry of "B".
TEST_F(IMCBBrowserNavigationTest, RandomPickStaysBelowTheRestrictionsFolders)
{
    TestSupport::TempFolder resources;
    resources.Write("random.txt", "A\nB;Solo\n");
    Resources& known = Resources::GetInstance();
    // Resources is a single instance shared by the whole process, so its folder is remembered here
    // and put back after the loop. The switch comes before Open, so the file is in place when the
    // browser is built.
    const std::string before = known.GetResourcesFolder();
    known.SetResourcesFolder(resources.Path().string());
    TestMCBBrowser& browser = Open(R"(random-restriction-file="random.txt" close-on-click="0")");
    // Sixteen seeds give sixteen separate picks, so an entry from outside "A" has many chances to
    // show up.
    for (unsigned seed = 1; seed <= 16; ++seed)
    {
        std::srand(seed);
        TestSupport::SlotOf<void()>(browser, "SelectRandom")();
        ASSERT_NE(browser.GetCurrentNode(), nullptr);
        EXPECT_EQ(browser.GetCurrentNode()->GetParent(), browser.At({"A"}));
    }
    known.SetResourcesFolder(before);
}

/** The removal through the shared popup, on the current entry "A/a2". */
class IMCBBrowserRemovalTest : public IMCBBrowserNavigationTest
{
protected:
    // With mUsePopup set, a delete request goes to the real popup, where the tests answer it with
    // Press.
    TestMCBBrowser& OpenOnA2()
    {
        TestMCBBrowser& browser = Open(R"(test-initial="A/a2")");
        browser.mUsePopup = true;
        return browser;
    }

    JuceKestavoLib::MessagePopup& Popup()
    {
        return dynamic_cast<JuceKestavoLib::MessagePopup&>(*mBuilder->Find("MessagePopup"));
    }

    // Runs a button's callback without a mouse click: index 0 confirms and index 1 cancels. In
    // these tests the result is true after a cancel or a finished removal and false when the
    // removal is refused.
    bool Press(size_t button) { return Popup().GetButtonSlot(button).mCallback(); }
};

// Cancelling must not even reach the deletion step, which would add the entry's name to mDeleted.
TEST_F(IMCBBrowserRemovalTest, CancelChangesNothing)
{
    TestMCBBrowser& browser = OpenOnA2();
    browser.AskDeleteItem(browser.At({"A", "a2"}));
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetMessage()->GetText(), "Are you sure you want to remove this file ?");
    EXPECT_TRUE(Press(1));
    EXPECT_TRUE(browser.mDeleted.empty());
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a2"}));
}

// "a2" is the last of two rows, so no following entry can take over the selection and it wraps to
// "a1". The tree and the shown column must both drop to one entry.
TEST_F(IMCBBrowserRemovalTest, RemovingTheLastRowWrapsToTheFirst)
{
    TestMCBBrowser& browser = OpenOnA2();
    browser.mAllowDelete = true;
    browser.AskDeleteItem(browser.At({"A", "a2"}));
    EXPECT_TRUE(Press(0));
    EXPECT_EQ(browser.mDeleted, std::vector<std::string>{"a2"});
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a1"}));
    EXPECT_EQ(browser.At({"A"})->GetChildCount(), 1u);
    EXPECT_EQ(browser.GetColumns()[1]->GetSlotCount(), 1u);
}

// mAllowDelete is left unset, so the attempt is recorded in mDeleted but refused. The callback
// then returns false, and both children of "A" and the current entry stay.
TEST_F(IMCBBrowserRemovalTest, ARefusedRemovalLeavesTreeAndSelection)
{
    TestMCBBrowser& browser = OpenOnA2();
    browser.AskDeleteItem(browser.At({"A", "a2"}));
    EXPECT_FALSE(Press(0));
    EXPECT_EQ(browser.mDeleted, std::vector<std::string>{"a2"});
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a2"}));
    EXPECT_EQ(browser.At({"A"})->GetChildCount(), 2u);
}

// The question names an entry, and the tree may be rebuilt before it is answered. The confirmation
// has to find that same entry again and must not act on whatever sits at its old place.
TEST_F(IMCBBrowserRemovalTest, OkAfterARebuildActsOnlyOnTheSameEntry)
{
    TestMCBBrowser& browser = OpenOnA2();
    browser.mAllowDelete = true;
    browser.AskDeleteItem(browser.At({"A", "a1"}));
    // The tree is rebuilt while the popup is open: another entry sits at that place now.
    browser.mShape = TestMCBBrowser::Shape::kSmallVariant;
    // The refresh builds the variant tree while the question about "a1" is still pending. Ok then
    // returns true but deletes nothing, and "A" keeps two children.
    TestSupport::SlotOf<void()>(browser, "RefreshData")();
    EXPECT_TRUE(Press(0));
    EXPECT_TRUE(browser.mDeleted.empty());
    EXPECT_EQ(browser.At({"A"})->GetChildCount(), 2u);
    // The same entry after a rebuild is found again and removed.
    browser.AskDeleteItem(browser.At({"A", "a2"}));
    // This rebuild yields the same tree again, so "a2" is found in it and removed although its
    // node was built anew.
    TestSupport::SlotOf<void()>(browser, "RefreshData")();
    EXPECT_TRUE(Press(0));
    EXPECT_EQ(browser.mDeleted, std::vector<std::string>{"a2"});
    EXPECT_EQ(browser.At({"A", "a2"}), nullptr);
}

// The popup outlives the browser that asked the question, so its callback must cope with a browser
// that is gone.
TEST_F(IMCBBrowserRemovalTest, BrowserDeletedWithThePopupOpen)
{
    TestMCBBrowser& browser = OpenOnA2();
    browser.mAllowDelete = true;
    browser.AskDeleteItem(browser.At({"A", "a2"}));
    // The popup is looked up before the deletion, so the last step uses nothing but the popup
    // itself.
    JuceKestavoLib::MessagePopup& popup = Popup();
    mRoot.DeleteSmartChild(&browser);
    EXPECT_TRUE(popup.GetButtonSlot(0).mCallback());
}

// A removal refills the columns while cut ones are still queued for the end of a slide. The slide
// must still finish, empty the queue and leave "a1" current.
TEST_F(IMCBBrowserRemovalTest, RemovalDuringASlide)
{
    JuceKestavoLib::AnimationClock::SetSource(&TestNow);
    gNowNs = 9'000'000'000;
    TestMCBBrowser& browser = Open(R"(test-initial="A/a2" animation-duration-ms="250")");
    browser.mUsePopup = true;
    browser.mAllowDelete = true;
    // Asking for column 3 creates the missing ones up to it. Cutting back to two then queues the
    // surplus and starts the slide.
    browser.GetOrCreateColumn(3);
    browser.SetVisibleColumnCount(2);
    ASSERT_TRUE(browser.IsAnimating());
    browser.AskDeleteItem(browser.At({"A", "a2"}));
    EXPECT_TRUE(Press(0));
    // 300 ms is past the 250 ms duration, so the single tick that follows is the last one of the
    // slide.
    gNowNs += 300'000'000;
    browser.timerCallback();
    EXPECT_FALSE(browser.IsAnimating());
    EXPECT_TRUE(browser.GetPendingColumns().empty());
    EXPECT_EQ(browser.GetCurrentNode(), browser.At({"A", "a1"}));
}

} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
