/*
 * Checks that a dispatcher shows one of several browsers and passes slots, keys and signals
 * between that browser and the outside. BuildDispatcher() creates it with its child browsers,
 * Slot() and Index() call its slots by name, and mRecorder keeps the signals in the order they
 * fire. The active index can be unset, valid or beyond the list, and most tests follow how it
 * moves and what is forwarded in each case. The last test deletes either side first to check the
 * links between them.
 */
#include "MultiColumnBrowser/MCBDispatcher.h"

#include "BrowserFixture.h"
#include "StringTools.h"

#include <gmock/gmock.h>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::MCBDispatcher;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/** A test browser named NAME of shape SHAPE, with its columns, for a place in a dispatcher. */
std::string TestBrowser(const std::string& name, const std::string& shape)
{
    std::string text =
        Replace(kBrowser, {{"title=\"Browser\"", "title=\"" + name + "\""},
                           {"ATTRS", "test-shape=\"" + shape + "\" animation-duration-ms=\"0\""},
                           {"COLUMN", ""},
                           {"EXTRA", ""},
                           {"ITEM", R"(list-names="")"}});
    // Component names are unique in a build.
    for (const char* inner : {"\"Zoom", "\"Lists", "\"List #0", "\"ListTemplate", "\"Item"})
    {
        // With inner + 1 the opening quote is skipped and put back before the prefix: "Zoom turns
        // into "OneZoom for the browser One. Matching no closing quote also renames longer names
        // with the same start.
        text = ReplaceAll(text, inner, std::string("\"") + name + (inner + 1));
    }
    return text;
}

/** Two browsers "One" (x1, a2 in A) and "Two" (a1, a2 in A) under the dispatcher "Dispatch". */
class MCBDispatcherTest : public BrowserFixture
{
protected:
    // By default there are two browsers, One at index 0 and Two at index 1; an empty children text
    // gives a dispatcher without browsers.
    MCBDispatcher& BuildDispatcher(const std::string& attributes,
                                   const std::string& children = TestBrowser("One", "variant") +
                                                                 TestBrowser("Two", "small"),
                                   const std::string& params = "")
    {
        mBuilder = std::make_unique<BrowserBuilder>(mRoot);
        mBuilder->SetParameterModel(mParameters);
        // Strict ids make an unknown parameter name fail the build. This and the model have to be
        // set before Build(), which resolves the names.
        mBuilder->GetShared().SetStrictParamIds(true);
        mBuilder->Build("<gui>" + kPopup +
                        R"(<MCBDispatcher title="Dispatch" x="0" y="0" w="500" h="400" )" +
                        attributes + ">" + params + children + "</MCBDispatcher></gui>");
        auto* dispatcher = dynamic_cast<MCBDispatcher*>(mBuilder->Find("Dispatch"));
        if (dispatcher == nullptr)
        {
            throw std::runtime_error("no dispatcher");
        }
        return *dispatcher;
    }

    TestMCBBrowser& Browser(const std::string& name)
    {
        // The name must belong to a built browser, as the result of Find() is dereferenced
        // unchecked; a component of another type throws std::bad_cast.
        return dynamic_cast<TestMCBBrowser&>(*mBuilder->Find(name));
    }

    static void Slot(MCBDispatcher& dispatcher, const std::string& name)
    {
        // Going through the registered name checks the slot's binding as well as the operation
        // behind it.
        TestSupport::SlotOf<void()>(dispatcher, name)();
    }

    static void Index(MCBDispatcher& dispatcher, int32_t index)
    {
        TestSupport::SlotOf<void(int32_t)>(dispatcher, "ChangeActiveBrowserIndex")(index);
    }

    TestSupport::SignalRecorder mRecorder;
};

TEST_F(MCBDispatcherTest, WithoutBrowsersNothingIsForwardedNorLogged)
{
    MCBDispatcher& dispatcher = BuildDispatcher("", "");
    EXPECT_TRUE(dispatcher.GetBrowsers().empty());
    for (const char* name : {"Next", "Previous", "CloseBrowser", "OpenBrowser", "RefreshData"})
    {
        Slot(dispatcher, name);
    }
    EXPECT_FALSE(dispatcher.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // An empty dispatcher ignores its slots silently. The error is logged when browsers exist but
    // the index points at none of them.
    EXPECT_FALSE(mLog.Contains("has no active browser."));
}

TEST_F(MCBDispatcherTest, TheDefaultBrowserShowsAndTheIndexSwitches)
{
    MCBDispatcher& dispatcher = BuildDispatcher(R"(default-browser="Two")");
    TestMCBBrowser& one = Browser("One");
    TestMCBBrowser& two = Browser("Two");
    EXPECT_EQ(dispatcher.GetActiveIndex(), 1u);
    EXPECT_FALSE(one.isVisible());
    EXPECT_TRUE(two.isVisible());
    EXPECT_EQ(one.GetListener(), &dispatcher);
    EXPECT_EQ(two.GetListener(), &dispatcher);
    // Connected after the build, so the activation of the default browser is not among the
    // recorded signals.
    mRecorder.Connect(dispatcher, {}, {"ActiveBrowserChanged"});

    // Forwarded to the active browser's own operation.
    {
        JuceKestavoLib::MCBTreeNode* before = two.GetCurrentNode();
        Slot(dispatcher, "Next");
        // "Next" moves the current node of Two, the active browser, which shows that the slot was
        // forwarded.
        EXPECT_NE(two.GetCurrentNode(), before);
    }

    Index(dispatcher, 0);
    EXPECT_TRUE(one.isVisible());
    EXPECT_FALSE(two.isVisible());
    Index(dispatcher, 0);
    // Choosing index 0 a second time changes nothing and fires nothing, so there is one entry and
    // not two.
    EXPECT_THAT(mRecorder.mFired, ElementsAre("ActiveBrowserChanged(0)"));

    // Past the list: every browser hides, the index is kept and announced.
    Index(dispatcher, 2);
    EXPECT_FALSE(one.isVisible());
    EXPECT_FALSE(two.isVisible());
    EXPECT_EQ(dispatcher.GetActiveIndex(), 2u);
    Index(dispatcher, -1);
    // The index is stored unsigned, so -1 becomes UINT64_MAX, while the signal below still reports
    // -1.
    EXPECT_EQ(dispatcher.GetActiveIndex(), UINT64_MAX);
    EXPECT_THAT(mRecorder.mFired, ElementsAre("ActiveBrowserChanged(0)", "ActiveBrowserChanged(2)",
                                              "ActiveBrowserChanged(-1)"));
    Slot(dispatcher, "Next");
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "Dispatch has no active browser."));
    EXPECT_FALSE(dispatcher.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));

    TestSupport::SlotOf<void(const std::string&)>(dispatcher, "ChangeActiveBrowserString")("One");
    // A known name brings the dispatcher back from an invalid index; an unknown one leaves the
    // index as it is.
    EXPECT_EQ(dispatcher.GetActiveIndex(), 0u);
    TestSupport::SlotOf<void(const std::string&)>(dispatcher, "ChangeActiveBrowserString")("None");
    EXPECT_EQ(dispatcher.GetActiveIndex(), 0u);
}

TEST_F(MCBDispatcherTest, ADefaultNamingNoChildLeavesNoneActive)
{
    MCBDispatcher& dispatcher = BuildDispatcher(R"(default-browser="Three")");
    // No index at all is a state of its own, different from an index that is set but lies past the
    // list.
    EXPECT_FALSE(dispatcher.GetActiveIndex().has_value());
    EXPECT_EQ(dispatcher.GetActiveBrowser(), nullptr);
}

TEST_F(MCBDispatcherTest, AClickActivatesByNameTheLaterOfTwoWinning)
{
    MCBDispatcher& dispatcher = BuildDispatcher(
        R"(default-browser="One")", TestBrowser("One", "variant") + TestBrowser("Two", "small") +
                                        TestBrowser("Three", "small"));
    ASSERT_EQ(dispatcher.GetBrowsers().size(), 3u);
    // Two browsers of one component name (a build keeps names unique: renamed afterwards).
    dispatcher.GetBrowsers()[2]->SetName("Two");
    {
        // The click is matched by component name and not by pointer. Indexes 1 and 2 are both
        // called "Two" here, and the last match wins, so clicking index 1 activates index 2.
        JuceKestavoLib::IMCBBrowser* first = dispatcher.GetBrowsers()[1];
        first->onSmartComponentClicked(first, Event(*first));
    }
    EXPECT_EQ(dispatcher.GetActiveIndex(), 2u);
    EXPECT_TRUE(dispatcher.GetBrowsers()[2]->isVisible());
    EXPECT_FALSE(dispatcher.GetBrowsers()[1]->isVisible());
}

TEST_F(MCBDispatcherTest, OnlyTheActiveBrowsersSignalsAreRelayed)
{
    MCBDispatcher& dispatcher = BuildDispatcher(R"(default-browser="One")");
    mRecorder.Connect(dispatcher, {}, {}, {"ItemNameChanged", "ItemPathChanged"});
    // Two is not the active browser, so its signal is dropped.
    dispatcher.OnBrowserSignal(&Browser("Two"), "ItemNameChanged", "two");
    EXPECT_TRUE(mRecorder.mFired.empty());
    dispatcher.OnBrowserSignal(&Browser("One"), "ItemNameChanged", "one");
    // Requested by nobody: skipped.
    dispatcher.OnBrowserSignal(&Browser("One"), "ParentItemNameChanged", "parent");
    EXPECT_THAT(mRecorder.mFired, ElementsAre("ItemNameChanged(one)"));
    // A name the dispatcher does not know is an error, unlike a known signal with no listener,
    // which passes without a word.
    dispatcher.OnBrowserSignal(&Browser("One"), "Bogus", "x");
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "Signal not found for browser Dispatch : Bogus"));

    // The browser's own validation reaches the dispatcher's signal.
    mRecorder.mFired.clear();
    TestMCBBrowser& one = Browser("One");
    one.SelectNode(one.At({"B", "b2"}), false);
    EXPECT_THAT(mRecorder.mFired, ::testing::Contains("ItemNameChanged(b2)"));
}

TEST_F(MCBDispatcherTest, AParameterPathActivatesTheFirstBrowserHoldingIt)
{
    mParameters.AddParameter(8, "Path").mIsData = true;
    MCBDispatcher& dispatcher =
        BuildDispatcher(R"(default-browser="One" param="Path")",
                        TestBrowser("One", "variant") + TestBrowser("Two", "small"));
    EXPECT_EQ(dispatcher.GetParamList(), (std::vector<int32_t>{8}));
    // Stores the text as the parameter's raw bytes and then reports the change, since writing the
    // data alone does not tell the dispatcher.
    const auto set = [this, &dispatcher](const std::string& text)
    {
        mParameters.Parameter(8).mData.assign(text.begin(), text.end());
        dispatcher.UpdateViewFromModel(8);
    };
    set("/A/a1");
    // Only Two holds a1, so the dispatcher leaves the default browser for it.
    EXPECT_EQ(dispatcher.GetActiveIndex(), 1u);
    set("/A/a2");
    // Both browsers hold a2. The search starts at the first child and not at the active one, so
    // One wins although Two was showing.
    EXPECT_EQ(dispatcher.GetActiveIndex(), 0u);
    set("/A/nowhere");
    // A path that no browser holds keeps the active index.
    EXPECT_EQ(dispatcher.GetActiveIndex(), 0u);
    set("/A/a1");
    dispatcher.UpdateViewFromModel(9);
    EXPECT_EQ(dispatcher.GetActiveIndex(), 1u);
}

TEST_F(MCBDispatcherTest, ARelayoutOfTheOpenDispatcherClosesIt)
{
    MCBDispatcher& dispatcher = BuildDispatcher(R"(default-browser="One")");
    dispatcher.ShowComponent();
    EXPECT_TRUE(dispatcher.isVisible());
    EXPECT_TRUE(Browser("One").isVisible());
    EXPECT_FALSE(Browser("Two").isVisible());
    // Laying out the children again closes an open dispatcher, so whoever does it has to show the
    // dispatcher again.
    dispatcher.LayoutChildren();
    EXPECT_FALSE(dispatcher.isVisible());

    // The active browser's close reports to the dispatcher, which closes.
    dispatcher.ShowComponent();
    Slot(dispatcher, "CloseBrowser");
    EXPECT_FALSE(dispatcher.isVisible());
}

TEST_F(MCBDispatcherTest, CreationReadsTheDeclaredParametersInOrder)
{
    mParameters.AddParameter(8, "Path").mIsData = true;
    mParameters.AddParameter(9, "Other").mIsData = true;
    MCBDispatcher& dispatcher = BuildDispatcher("", "",
                                                R"(<multiple_params title="first" param="Other"/>
                           <multiple_params title="second" param="Path"/>)");
    // The ids follow the order of the elements, 9 before 8, and are not sorted.
    EXPECT_EQ(dispatcher.GetParamList(), (std::vector<int32_t>{9, 8}));

    std::string error;
    try
    {
        BuildDispatcher(R"(param="Nope")", TestBrowser("One", "small"));
    }
    catch (const std::exception& thrown)
    {
        error = thrown.what();
    }
    EXPECT_THAT(error, HasSubstr("Param id not found Nope"));
    // mBuilder was already replaced when Build() threw, so this asks the new builder, which has
    // kept no half-built dispatcher.
    EXPECT_EQ(mBuilder->Find("Dispatch"), nullptr);
}

TEST_F(MCBDispatcherTest, NoLinkOutlivesEitherSide)
{
    MCBDispatcher& dispatcher = BuildDispatcher(R"(default-browser="One")");
    // A browser deleted first.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent> two =
        dispatcher.DetachChildByName("Two", false);
    ASSERT_NE(two, nullptr);
    two.reset();
    // The deleted browser leaves a null entry in the list, so the indexes of the others do not
    // shift. Code that walks the browsers has to allow for null.
    EXPECT_EQ(dispatcher.GetBrowsers()[1], nullptr);
    // Choosing the empty place and then index 0 must cope with the null entry and still show One.
    Index(dispatcher, 1);
    Index(dispatcher, 0);
    EXPECT_TRUE(Browser("One").isVisible());

    // The dispatcher deleted first.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent> one =
        dispatcher.DetachChildByName("One", false);
    ASSERT_NE(one, nullptr);
    auto& kept = dynamic_cast<TestMCBBrowser&>(*one);
    // Detaching a browser does not cut its link to the dispatcher; the link ends when either of
    // the two is destroyed.
    EXPECT_EQ(kept.GetListener(), &dispatcher);
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    // The browser outlives its dispatcher here, and the dispatcher's destruction has to clear the
    // listener, or the browser would keep a dangling pointer.
    EXPECT_EQ(kept.GetListener(), nullptr);
    one.reset();
}
} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
