/*
 * Drives the filled list widget through two fixtures plus one that reads attributes alone.
 * FilledComponentTest turns a fragment of GUI XML into widgets under its own root, then calls
 * slots or sends clicks and keys, and compares the recorded signals, item positions, focus and
 * snapshot pixels with expected values. SettingsTest skips the widget and checks how a node's
 * attributes become settings. FilledLayerTest builds a whole GUI file with its actions, so that
 * the Tab order comes from an accessibility layer. Tests that depend on keyboard focus first put
 * the root on the display, and a recorder sees just the signals fired after it is connected.
 */
#include "BuildPath.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/core/SShared.h"
#include "FiltersTestSupport.h"
#include "InvalidUtf8Cases.h"
#include "LogCapture.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/filters/FilledComponentSettings.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "RecordingTextInputPopup.h"
#include "Resources.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "Utf8Text.h"
#include "XmlDocument.h"
#include "actions/AccessibilityLayersManager.h"
#include "actions/UiActions.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/FrameWidgets.h"
#include "xml_tools.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The filled components ("simplefilledcomponent") built from inline GUI XML through the UI
// builder with the library's registration, under the test script's Xvfb: their attributes, fills,
// clicks, keys, layouts and paintings. Snapshots go to the test's binary folder as PNG files.

using namespace Kestavo;
using Kestavo::JuceKestavoLib::EditableButton;
using Kestavo::JuceKestavoLib::FilledComponentSettings;
using Kestavo::JuceKestavoLib::NotMatchingMode;
using Kestavo::JuceKestavoLib::SimpleFilledComponent;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::SignalRecorder;
using Kestavo::TestSupport::SlotOf;

namespace
{
using Kestavo::FiltersTest::Dispatch;

using Kestavo::FiltersTest::Snapshot;

/** The brightest red, green or blue value inside the area. */
int Brightest(const juce::Image& image, juce::Rectangle<int> area)
{
    // Zero is also the answer for an area wholly outside the image, because the intersection below
    // is then empty and neither loop runs.
    int best = 0;
    // Clipping first keeps the loops on pixels that exist, even when an item's bounds reach past
    // the snapshot.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // The largest single channel counts, not a luminance: a pixel of (10, 200, 30) gives
            // 200. For white text over black this measures how opaque the text was painted.
            best = std::max({best, static_cast<int>(c.getRed()), static_cast<int>(c.getGreen()),
                             static_cast<int>(c.getBlue())});
        }
    }
    return best;
}

using Kestavo::FiltersTest::Click;
using Kestavo::FiltersTest::MouseAt;

/** Every shared GUI needs the message popup. */
using Kestavo::FiltersTest::kMessagePopup;

/** A list whose matching names are given by the test. */
class MatchingList : public SimpleFilledComponent
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;

    // With an empty set every name matches, so a test makes items unmatched by naming them here.
    bool IsMatching(const std::string& name) override { return mUnmatched.count(name) == 0; }

    // Read at the moment the list asks about a name, so a test fills it before the call that
    // refreshes the items.
    std::set<std::string> mUnmatched;
};

/** A text-input popup that is a component of the GUI, as the shared one will be. */
class PopupComponent : public SmartComponent, public TestSupport::RecordingTextInputPopup
{
public:
    // The second base carries the popup interface, the first makes it buildable from XML. A list
    // can therefore find it by title and reach the interface with a cast across the two bases.
    explicit PopupComponent(const std::string& name)
        : SmartComponent(name)
    {
    }

    using TestSupport::RecordingTextInputPopup::SetText;
};

// Base for the tests that need real widgets. The members are built before the constructor body
// runs, so the builder exists by the time Register fills its catalogue, and no test has to
// register elements itself.
class FilledComponentTest : public ::testing::Test
{
protected:
    FilledComponentTest()
    {
        // Resource paths go to a shared singleton rather than to this fixture, so this runs before
        // any element is built and might look up a file.
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        // The size gives the children a 400 by 300 area to lie in; positions in the tests' XML are
        // chosen to fit it.
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
        Register(mBuilder);
    }

    // Static and given the builder, so that the fixture's own builder and the throwaway one in
    // BuildError know the same element names. An element registered for one alone would make a
    // valid fragment fail in the other.
    static void Register(TestSupport::TestUiBuilder& builder)
    {
        JuceKestavoLib::RegisterBrowserFilterWidgets(builder.GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(builder.GetCreatorCatalogue());
        JuceKestavoLib::RegisterFrameWidgets(builder.GetCreatorCatalogue());
        JuceKestavoLib::RegisterDisplayWidgets(builder.GetCreatorCatalogue());
        // Reads the attributes with the same function the settings tests exercise, so a
        // "matchinglist" accepts what a "simplefilledcomponent" accepts and differs in its
        // matching rule.
        builder.AddFactory("matchinglist",
                           [](const XmlNode* node, const std::string& name,
                              JuceKestavoLib::DeclarativeUI::SShared& shared) -> SmartComponent*
                           {
                               FilledComponentSettings settings;
                               JuceKestavoLib::ReadAttributes(settings, node, shared);
                               return new MatchingList(name, settings);
                           });
        builder.AddFactory("popupcomponent",
                           [](const XmlNode*, const std::string& name,
                              JuceKestavoLib::DeclarativeUI::SShared&) -> SmartComponent*
                           { return new PopupComponent(name); });
    }

    // The check sits here rather than in the constructor because a fatal GoogleTest failure needs
    // a function returning void. Failing in SetUp also keeps the test body from running.
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
        }
    }

    // The window does not own the root, which is a member of this fixture. Detaching it first
    // means the window goes away without a child that is still to be destroyed with the other
    // members.
    ~FilledComponentTest() override
    {
        if (mWindow != nullptr)
        {
            mWindow->removeChildComponent(&mRoot);
            mWindow.reset();
        }
    }

    /** The elements and the message popup built under the root; the list named "L". */
    template <class T = SimpleFilledComponent>
    T& Build(const std::string& elements, const std::string& name = "L")
    {
        // The popup goes in ahead of the elements because a list refuses to build without one.
        mBuilder.Build(std::string("<gui>") + kMessagePopup + elements + "</gui>");
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        // A missing name and a component of another type both end as a null cast, so both are
        // reported by the same exception. Callers can use the reference without a check.
        if (found == nullptr)
        {
            throw std::runtime_error("nothing of the right type named " + name);
        }
        return *found;
    }

    /** The text of the exception a build throws, without its throw site; empty when none. */
    std::string BuildError(const std::string& elements, bool withPopup = true)
    {
        try
        {
            // A separate root and builder keep a failed, half-finished build away from the
            // fixture's widgets, so a test may call this several times and still use Build
            // afterwards. The builder is declared second and is thus destroyed before the root it
            // refers to.
            SmartComponent root("Other");
            root.setBounds(0, 0, 400, 300);
            TestSupport::TestUiBuilder builder(root);
            Register(builder);
            builder.Build(std::string("<gui>") + (withPopup ? kMessagePopup : "") + elements +
                          "</gui>");
        }
        catch (const std::exception& error)
        {
            // The throw site is cut from the last " (" on, and just when ".cpp:" follows it. "Bad
            // value (Foo.cpp:12)" becomes "Bad value", while "Bad value (x)" stays whole. The
            // tests then don't depend on line numbers in the library.
            std::string text = error.what();
            const size_t open = text.rfind(" (");
            if (open != std::string::npos && text.find(".cpp:", open) != std::string::npos)
            {
                text.erase(open);
            }
            return text;
        }
        // An empty string stands for a build that succeeded, which is why the tests compare with
        // "" to say that a fragment is accepted.
        return {};
    }

    /** The root in a window on the display, so focus reaches it. */
    void Show()
    {
        // A plain component carries the root here, and the root keeps its own bounds and children.
        // Tests that send clicks or move focus call this after filling the list.
        mWindow = std::make_unique<juce::Component>("Window");
        mWindow->setBounds(0, 0, 400, 300);
        mWindow->addAndMakeVisible(mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        // The window manager or X server grants the foreground later, through messages, so each
        // round asks again and lets messages run. The loop gives up after 50 rounds instead of
        // hanging when the foreground is never granted.
        for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
        {
            mWindow->toFront(true);
            Dispatch(20);
        }
        // One more run of the message loop lets what followed the activation settle before a test
        // starts recording signals.
        Dispatch(30);
    }

    // Walks the shown count, not the item count. After a fill with "x" that follows one with
    // "a,b,c" this gives one text, although three items still exist.
    static std::vector<std::string> Texts(SimpleFilledComponent& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < list.GetShownCount(); ++i)
        {
            texts.push_back(list.GetItem(i)->GetText());
        }
        return texts;
    }

    // Walks all the items that exist, surplus ones included, and keeps the visible ones. The size
    // of the result is therefore the number of items on view, and the values show the columns in
    // item order.
    static std::vector<int> VisibleXs(SimpleFilledComponent& list)
    {
        std::vector<int> xs;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
        {
            if (list.GetItem(i)->isVisible())
            {
                xs.push_back(list.GetItem(i)->getX());
            }
        }
        return xs;
    }

    // Goes through the slot, as a signal from another widget would, so the names are split at
    // commas and the items end up selected. Tests that need empty texts or unselected items call
    // FillItems instead.
    static void Fill(SimpleFilledComponent& list, const std::string& names)
    {
        SlotOf<void(const std::string&)>(list, "FillWithNames")(names);
    }

    /** "AddOrRemoveNames(name,n)" into the recorder. */
    static void ConnectTextInt(SignalRecorder& recorder, SmartComponent& list)
    {
        // This signal has two arguments, a shape the recorder's three lists do not cover, so it
        // gets a lambda that writes the same "Name(arguments)" form. Pads switched on reads
        // "AddOrRemoveNames(Pads,1)".
        TestSupport::SignalOf<void(const std::string&, int32_t)>(list, "AddOrRemoveNames")
            ->connect(
                [&recorder](const std::string& name, int32_t n) {
                    recorder.mFired.push_back("AddOrRemoveNames(" + name + "," + std::to_string(n) +
                                              ")");
                });
    }

    static void ConnectAll(SignalRecorder& recorder, SmartComponent& list)
    {
        // The three lists hold signals without argument, with an integer and with a string, in
        // that order. A name in the wrong list would be looked up with the wrong signature.
        recorder.Connect(list, {"Reorganized", "ElementClicked", "LastAdditionalElementClicked"},
                         {"IsEmpty", "DisablePrevious", "DisableNext", "HideSeeAll"},
                         {"ElementClickedString", "SelectedNames", "UpdateListenersColor"});
        ConnectTextInt(recorder, list);
    }

    /** The recorded signals without the layout and state ones, which every fill sends. */
    static std::vector<std::string> Clicks(const SignalRecorder& recorder)
    {
        std::vector<std::string> kept;
        for (const std::string& fired : recorder.mFired)
        {
            // Finding a prefix at position 0 is a "starts with" test, so "IsEmpty(0)" and
            // "IsEmpty(1)" both go. DisablePrevious is not in the list and would stay in the
            // result. The order of the kept signals is untouched, and the click tests compare it.
            if (fired.rfind("Reorganized", 0) != 0 && fired.rfind("IsEmpty", 0) != 0 &&
                fired.rfind("DisableNext", 0) != 0 && fired.rfind("HideSeeAll", 0) != 0 &&
                fired.rfind("UpdateListenersColor", 0) != 0)
            {
                kept.push_back(fired);
            }
        }
        return kept;
    }

    // Declared first so that JUCE is initialised before any component is made and shut down after
    // the last one is gone. The order of these members matters: the window goes first, then the
    // builder, then the root it was built on.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::unique_ptr<juce::Component> mWindow;
};

// ---------------------------------------------------------------------------------------------
// Attributes.

class SettingsTest : public ::testing::Test
{
protected:
    // Puts the attributes on a list node and the optional style on a node registered as "Filters".
    // A test takes values from the style by writing predefined-style="Filters" among the
    // attributes. No widget and no display are involved.
    FilledComponentSettings Read(const std::string& attributes, const std::string& style = {})
    {
        // The document is stored before its nodes are used, since the node pointers taken below
        // point into it.
        mDocuments.push_back(ParseXmlString("<gui><styles><style " + style +
                                            "/></styles><simplefilledcomponent " + attributes +
                                            "/></gui>"));
        const XmlNode* top = mDocuments.back()->mFirstNode;
        const XmlNode* styleNode = top->first_node("styles")->first_node("style");
        mShared.AddPredefinedStyle("Filters", styleNode);
        FilledComponentSettings settings;
        JuceKestavoLib::ReadAttributes(settings, top->first_node("simplefilledcomponent"), mShared);
        return settings;
    }

    // Kept for the whole test, so a constant added before Read is known to the expressions in the
    // attributes.
    JuceKestavoLib::DeclarativeUI::SShared mShared;
    // Holds the parsed documents until the test ends. The style node given to mShared belongs to
    // one of them, so a second Read must not free the first one's nodes.
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
};

// The item height is the one attribute that has to be given, so this node is the smallest valid
// one. A changed default shows up here and nowhere else as plainly.
TEST_F(SettingsTest, ANodeWithOnlyTheItemHeightGetsEveryDefault)
{
    const FilledComponentSettings s = Read(R"(item-h="20")");
    EXPECT_EQ(s.mItemHeight, 20);
    EXPECT_EQ(s.mNotMatching, NotMatchingMode::Obscure);
    EXPECT_EQ(s.mImageType, "png");
    EXPECT_EQ(s.mTitleJustification, 36);
    EXPECT_FLOAT_EQ(s.mHighlightAlpha, 0.6f);
    EXPECT_TRUE(s.mMultipleSelection);
    EXPECT_TRUE(s.mMultipleSelectionUsingCommand);
    EXPECT_TRUE(s.mCloseOnClick);
    EXPECT_FALSE(s.mLastElement);
    EXPECT_FALSE(s.mSeparator);
    EXPECT_FALSE(s.mCross);
    EXPECT_EQ(s.mColumns, 0);
    EXPECT_EQ(s.mMaxRows, 0);
    EXPECT_FLOAT_EQ(s.mTitleFontRatio, 1.0f);
    EXPECT_EQ(s.mItemActiveColour.getARGB(), JuceKestavoLib::kUnsetButtonColour);
    EXPECT_TRUE(s.mImageFolder.empty());
}

// One text for a switch attribute and the state it must give.
struct SwitchCase
{
    std::string mValue;
    bool mOn;
};

// Runs the same check over several attribute texts, with Read inherited from the settings fixture.
class SwitchTest : public SettingsTest, public ::testing::WithParamInterface<SwitchCase>
{
};

// The three attributes share one text per case, which shows that they follow one rule: the value
// is a number and above zero means on. "-1" is off although it is not zero, and "1+0.5" is
// computed to 1.5 and is on.
TEST_P(SwitchTest, LastElementSeparatorAndCrossAreOnAboveZero)
{
    const std::string v = GetParam().mValue;
    const FilledComponentSettings s = Read(R"(item-h="20" last-element=")" + v +
                                           R"(" separator=")" + v + R"(" cross=")" + v + R"(")");
    EXPECT_EQ(s.mLastElement, GetParam().mOn);
    EXPECT_EQ(s.mSeparator, GetParam().mOn);
    EXPECT_EQ(s.mCross, GetParam().mOn);
    EXPECT_TRUE(s.mLastElementName.empty()) << "no name without last-element-name";
}

INSTANTIATE_TEST_SUITE_P(Values, SwitchTest,
                         ::testing::Values(SwitchCase{"0", false}, SwitchCase{"-1", false},
                                           SwitchCase{"2", true}, SwitchCase{"1+0.5", true}));

// Covers several conversions in one node. "ONE*20" uses the constant 1 and gives 20, "3.9" is cut
// to 3 columns, and "12abc" is read up to its first letter. Padding stands in both places, 7 in
// the node and 3 in the style, to show which wins.
TEST_F(SettingsTest, ConversionsStylesAndExpressions)
{
    // Has to come before Read, because the item height refers to ONE while the attributes are
    // read.
    mShared.AddDoubleConstant("ONE", 1.0, false);
    const FilledComponentSettings s =
        Read(R"(item-h="ONE*20" predefined-style="Filters" not-matching="fade" elem-by-row="3.9"
                nb-char-before-ellipsize="12abc" last-element="1" last-element-name="More"
                padding="7")",
             R"(padding="3" max-rows="2" image-type="jpg")");
    EXPECT_EQ(s.mItemHeight, 20);
    EXPECT_EQ(s.mNotMatching, NotMatchingMode::Obscure) << "an unknown mode keeps obscure";
    EXPECT_EQ(s.mColumns, 3) << "truncated";
    EXPECT_EQ(s.mEllipsisLength, 12);
    EXPECT_EQ(s.mLastElementName, "More");
    EXPECT_EQ(s.mPadding, 7) << "the node's value wins over its style's";
    EXPECT_EQ(s.mMaxRows, 2) << "the style gives what the node does not";
    EXPECT_EQ(s.mImageType, "jpg");
    EXPECT_EQ(Read(R"(item-h="1" not-matching="hide")").mNotMatching, NotMatchingMode::Hide);
    EXPECT_EQ(Read(R"(item-h="1" not-matching="show")").mNotMatching, NotMatchingMode::Show);
}

// FAIL catches the case where nothing is thrown. An exception of another type passes the handler
// and fails the test too, so the type is checked as well as the text.
TEST_F(SettingsTest, AMissingItemHeightThrows)
{
    try
    {
        Read(R"(elem-by-row="2")");
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Attribute (item-h) required not defined"),
                  std::string::npos)
            << error.what();
    }
}

// ---------------------------------------------------------------------------------------------
// Filling and clicks.

TEST_F(FilledComponentTest, AnEmptyFillSaysSoAndFillWithNamesSkipsEmptyPiecesAndSelectsAll)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3"/>)");
    SignalRecorder recorder;
    ConnectAll(recorder, list);
    Fill(list, "");
    EXPECT_NE(std::find(recorder.mFired.begin(), recorder.mFired.end(), "IsEmpty(1)"),
              recorder.mFired.end());
    EXPECT_EQ(VisibleXs(list).size(), 0u);

    Fill(list, "a,b,,c");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(VisibleXs(list).size(), 3u);
    // Item names carry the index counted from 0, so this is the second item. The focus tests rely
    // on the same names to tell the items apart.
    EXPECT_EQ(list.GetItem(1)->getName(), "L filters button 1");

    // A shorter fill hides the surplus and keeps it for the next one.
    EditableButton* third = list.GetItem(2);
    // The item count stays at 3 while one item is shown. Comparing the pointer after the next fill
    // proves that the same button is used again and not a new one with the same text.
    Fill(list, "x");
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(third->isVisible());
    Fill(list, "x,y,z");
    EXPECT_EQ(list.GetItem(2), third);
    EXPECT_TRUE(third->isVisible());
}

// Checks the order of the signals as well as their content: the change first, then the whole
// selection, then the click itself.
TEST_F(FilledComponentTest, AClickReportsTheItemAndTheWholeSelection)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3" bg-color="#ff202020"/>)");
    Fill(list, "Pads,Keys,Bass");
    // The fill has selected all three, so the selection is cut to Keys before recording starts.
    // The click on Pads then adds a name and the click on Keys removes one.
    SlotOf<void(const std::string&)>(list, "SelectedNames")("Keys");
    Show();
    SignalRecorder recorder;
    ConnectAll(recorder, list);
    Click(*list.GetItem(0));
    // The selection is reported sorted, not in click or item order: Pads is item 0 and was added
    // last, yet Keys comes first.
    EXPECT_EQ(Clicks(recorder),
              (std::vector<std::string>{"AddOrRemoveNames(Pads,1)", "SelectedNames(Keys,Pads)",
                                        "ElementClicked", "ElementClickedString(Pads)"}));
    recorder.mFired.clear();
    Click(*list.GetItem(1));
    EXPECT_EQ(Clicks(recorder),
              (std::vector<std::string>{"AddOrRemoveNames(Keys,0)", "SelectedNames(Pads)",
                                        "ElementClicked", "ElementClickedString(Keys)"}));
}

// The list holds three kinds of item: an ordinary "A", the " + " entry and the "More" that
// last-element appends after the filled texts, here at index 2.
TEST_F(FilledComponentTest, TheLastElementAndTheAddEntryAreNeverSelected)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="4" last-element="1"
                              last-element-name="More"/>)");
    list.FillItems({"A", " + "}, false, true);
    ASSERT_EQ(Texts(list), (std::vector<std::string>{"A", " + ", "More"}));
    Show();
    SignalRecorder recorder;
    ConnectAll(recorder, list);
    // A click on the last element sends its own signal alone, without ElementClicked, so a
    // listener can tell it from a choice in the list.
    Click(*list.GetItem(2));
    EXPECT_EQ(Clicks(recorder), (std::vector<std::string>{"LastAdditionalElementClicked"}));
    recorder.mFired.clear();
    // The add entry does report a click, but neither AddOrRemoveNames nor SelectedNames comes with
    // it.
    Click(*list.GetItem(1));
    EXPECT_EQ(Clicks(recorder),
              (std::vector<std::string>{"ElementClicked", "ElementClickedString( + )"}));
    // Forcing the toggle state on all three shows that the selection is filtered when it is read.
    // The two special items stay out of it whatever their buttons say.
    for (int i = 0; i < 3; ++i)
    {
        list.GetItem(i)->SetToggleState(true);
    }
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(list.GetItem(1)->IsEditable()) << "the add entry is the editable item";
    EXPECT_FALSE(list.GetItem(0)->IsEditable());
}

// GetSelectedNames gives each name once and in order, while GetNames keeps the items as filled,
// with Pads twice.
TEST_F(FilledComponentTest, SelectedNamesAreSortedWithoutDuplicatesAndChangesAreRecorded)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="4"/>)");
    list.FillItems({"Pads", "Bass", "Pads"}, true, true);
    list.UpdateItemStates({"Pads", "Bass"}, false);
    EXPECT_EQ(list.GetSelectedNames(), (std::vector<std::string>{"Bass", "Pads"}));
    EXPECT_TRUE(list.IsSelected("Pads"));
    EXPECT_FALSE(list.IsSelected("Keys"));
    EXPECT_EQ(list.GetNames(), (std::vector<std::string>{"Pads", "Bass", "Pads"}));
    // Bass goes off and later on again, with Keys in between. One entry per name remains, holding
    // the last state, so Bass is listed once as true and the earlier false is gone.
    list.OnItemToggled(false, "Bass", false, true);
    list.OnItemToggled(true, "Keys", false, true);
    list.OnItemToggled(true, "Bass", false, true);
    EXPECT_EQ(list.GetChanges(),
              (std::vector<std::pair<std::string, bool>>{{"Bass", true}, {"Keys", true}}));
}

// Three numbers do not make bounds, so the title gets none, while four give a rectangle. The two
// lists differ in their highlight alpha, and both values lie at or past an end of the range 0 to
// 1.
TEST_F(FilledComponentTest, BoundsTextsAndHoverBorderAlpha)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="2" title-bounds="1,2,3"
                              element-bounds="1,2,3,4" border="1" border-thickness="1"
                              text-color-active="#FF40C0FF" highlight-alpha="0"/>
                       <simplefilledcomponent title="M" x="0" y="40" w="300" h="20"
                              item-h="20" elem-by-row="2" border="1" border-thickness="1"
                              text-color-active="#FF40C0FF" highlight-alpha="1.5"/>)");
    EXPECT_FALSE(list.GetTitleBounds().has_value());
    EXPECT_EQ(list.GetElementBounds(), juce::Rectangle<int>(1, 2, 3, 4));
    Fill(list, "A");
    auto& other = *dynamic_cast<SimpleFilledComponent*>(mBuilder.Find("M"));
    Fill(other, "A");
    // The fill leaves the items selected, so the selection is cleared to read the hover look of an
    // unselected item.
    SlotOf<void()>(list, "ClearSelection")();
    SlotOf<void()>(other, "ClearSelection")();
    // An alpha of 0 gives 0, and 1.5 is held at 1, which is 255 as a colour component rather than
    // a wrapped value.
    EXPECT_EQ(list.GetItem(0)->GetHoverLook().GetBorderPart().GetColour().getAlpha(), 0);
    EXPECT_EQ(other.GetItem(0)->GetHoverLook().GetBorderPart().GetColour().getAlpha(), 255);
}

// The number of pieces and their content are treated differently. A piece that is no integer stops
// the build, whereas a fifth number is accepted, and three numbers merely leave the bounds unset
// in the test above.
TEST_F(FilledComponentTest, BoundsWithAPieceThatIsNoIntegerFailTheBuild)
{
    EXPECT_FALSE(BuildError(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                                   item-h="20" title-bounds="1,2,x,4"/>)")
                     .empty());
    EXPECT_FALSE(BuildError(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                                   item-h="20" element-bounds="a,2,3,4"/>)")
                     .empty());
    EXPECT_EQ(BuildError(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                                item-h="20" element-bounds="1,2,3,4,5"/>)"),
              "");
}

// Three builds tell the cases apart: no message popup, which throws; a component with the text
// popup's title but without its interface, which is accepted; and a real one, which the list
// finds.
TEST_F(FilledComponentTest, TheMessagePopupIsMandatoryAndTheTextInputPopupOptional)
{
    const std::string list = R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                                   item-h="20"/>)";
    EXPECT_NE(BuildError(list, false).find("Mandatory component MessagePopup not found."),
              std::string::npos)
        << BuildError(list, false);
    EXPECT_EQ(BuildError(list + R"(<smartcomponent title="TextInputPopup" x="0" y="0" w="1"
                                       h="1"/>)"),
              "")
        << "a foreign popup is allowed";
    auto& built = Build(list + R"(<popupcomponent title="TextInputPopup" x="0" y="0" w="1"
                                      h="1"/>)");
    EXPECT_NE(built.GetMessagePopup(), nullptr);
    EXPECT_EQ(built.GetTextInputPopup(),
              dynamic_cast<JuceKestavoLib::ITextInputPopup*>(mBuilder.Find("TextInputPopup")));
    // Needed beside the comparison above, which would also hold if both sides were null.
    EXPECT_NE(built.GetTextInputPopup(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Obscure and hide modes.

TEST_F(FilledComponentTest, AnItemNeitherMatchingNorSelectedIsObscuredOrHidden)
{
    auto& list = Build<MatchingList>(
        R"(<matchinglist title="L" x="0" y="0" w="300" h="30" item-h="30" elem-by-row="3"
                         text-color="#FFFFFFFF" fontsize="20" bg-color="#FF000000"/>
           <matchinglist title="H" x="0" y="40" w="300" h="30" item-h="30" elem-by-row="3"
                         not-matching="hide" text-color="#FFFFFFFF"/>)");
    // Set before the fill, so the name is already unmatched whenever the list asks.
    list.mUnmatched = {"Gone"};
    Fill(list, "Here,Gone");
    // A fill selects everything, and a selected item is neither obscured nor hidden. Emptying the
    // selection is what makes the matching rule take effect.
    SlotOf<void(const std::string&)>(list, "SelectedNames")("");
    list.SetDisplayFlagAndRefresh(false);
    EditableButton& gone = *list.GetItem(1);
    EXPECT_TRUE(gone.isVisible()) << "it keeps its place";
    EXPECT_FALSE(gone.isEnabled());
    // The text is white, so its alpha of 102 out of 255, or 0.4, is also about the brightest value
    // it can reach over the black background. The picture is checked against that below.
    EXPECT_EQ(gone.GetTextColourInactive().getAlpha(), 102);
    EXPECT_TRUE(list.GetItem(0)->isEnabled());
    const juce::Image picture = Snapshot(list, "filled_obscure.png");
    // The limits leave room for the smoothed edges of the letters. They separate full white, above
    // 200, from the faded text, between 60 and 130.
    const int matching = Brightest(picture, list.GetItem(0)->getBounds());
    const int obscured = Brightest(picture, gone.getBounds());
    EXPECT_GT(matching, 200);
    EXPECT_GT(obscured, 60);
    EXPECT_LT(obscured, 130) << "text at alpha 102 over black";

    // Only the selected ones once the display flag is on.
    SlotOf<void(const std::string&)>(list, "SelectedNames")("Gone");
    list.SetDisplayFlagAndRefresh(true);
    EXPECT_FALSE(list.GetItem(0)->isVisible());
    EXPECT_TRUE(gone.isVisible());
    EXPECT_TRUE(gone.isEnabled()) << "selected";

    auto& hidden = *dynamic_cast<MatchingList*>(mBuilder.Find("H"));
    hidden.mUnmatched = {"Gone"};
    Fill(hidden, "Here,Gone");
    SlotOf<void(const std::string&)>(hidden, "SelectedNames")("");
    hidden.SetDisplayFlagAndRefresh(false);
    EXPECT_FALSE(hidden.GetItem(1)->isVisible());
    EXPECT_TRUE(hidden.GetItem(0)->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Layouts.

TEST_F(FilledComponentTest, GridCellsGapsRowsAndHeights)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="100" h="20"
                              item-h="20" elem-by-row="3" padding="5"/>
                       <simplefilledcomponent title="B" x="0" y="100" w="100" h="20"
                              item-h="20" elem-by-row="3" padding="5" bottom-padding="1"/>)");
    Fill(list, "");
    EXPECT_EQ(list.GetRowCount(), 0);
    // An empty list keeps a height of 1 rather than 0, although it has no row.
    EXPECT_EQ(list.getHeight(), 1);
    Fill(list, "a,b,c,d");
    EXPECT_EQ(VisibleXs(list), (std::vector<int>{0, 35, 70, 0}));
    EXPECT_EQ(list.GetItem(0)->getWidth(), 30);
    EXPECT_EQ(list.GetItem(3)->getY(), 25);
    EXPECT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.getHeight(), 57);
    auto& bottom = *dynamic_cast<SimpleFilledComponent*>(mBuilder.Find("B"));
    Fill(bottom, "a,b,c,d");
    // The same four items stand 25 higher than in the other list, 82 against 57. That equals one
    // item height of 20 plus one padding of 5.
    EXPECT_EQ(bottom.getHeight(), 82);
}

// One row of four columns makes a page of four. Each step moves by three, so the last item of a
// page is the first of the next: 0, then 3, then 6. With ten items the page from 6 to 9 ends the
// list, and there DisableNext(1) is sent.
TEST_F(FilledComponentTest, APagedGridMovesByAPageLessOneElement)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="400" h="20"
                              item-h="20" elem-by-row="4" max-rows="1"/>)");
    Fill(list, "0,1,2,3,4,5,6,7,8,9");
    SignalRecorder recorder;
    recorder.Connect(list, {}, {"DisablePrevious", "DisableNext"});
    // Collects indexes instead of positions, because it is the choice of items on view that a
    // scroll changes.
    const auto page = [&list]
    {
        std::vector<int> visible;
        for (int i = 0; i < list.GetItemCount(); ++i)
        {
            if (list.GetItem(i)->isVisible())
            {
                visible.push_back(i);
            }
        }
        return visible;
    };
    EXPECT_EQ(page(), (std::vector<int>{0, 1, 2, 3}));
    SlotOf<void()>(list, "ScrollNext")();
    EXPECT_EQ(list.GetFirstVisible(), 3);
    EXPECT_EQ(page(), (std::vector<int>{3, 4, 5, 6}));
    SlotOf<void()>(list, "ScrollNext")();
    EXPECT_EQ(list.GetFirstVisible(), 6);
    EXPECT_EQ(page(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(recorder.mFired.back(), "DisableNext(1)");
    // Going back uses the same step of three, so the pages on the way back are those seen on the
    // way forward.
    SlotOf<void()>(list, "ScrollPrevious")();
    EXPECT_EQ(list.GetFirstVisible(), 3);
    SlotOf<void()>(list, "ScrollPrevious")();
    EXPECT_EQ(list.GetFirstVisible(), 0);
    EXPECT_EQ(page(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(std::find(recorder.mFired.begin(), recorder.mFired.end(), "DisablePrevious(1)"),
              recorder.mFired.end());

    // Fewer items than a page: nothing pages.
    Fill(list, "a,b");
    SlotOf<void()>(list, "ScrollNext")();
    EXPECT_EQ(list.GetFirstVisible(), 0);
    SlotOf<void(int32_t)>(list, "ShowAll")(1);
    EXPECT_TRUE(list.GetShowAll());
}

// Without elem-by-row the items flow, with widths taken from their texts. FillItems is used
// because FillWithNames would drop the empty text before the layout ever saw it.
TEST_F(FilledComponentTest, FlowingRowsHideEmptyTextsWidenShortItemsAndAdaptTheWidth)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="100" h="20"
                              item-h="20" padding="2" fontsize="12"/>
                       <simplefilledcomponent title="A" x="0" y="100" w="10" h="20"
                              item-h="20" padding="2" fontsize="12"
                              adapt-to-children-width="1"/>)");
    list.FillItems({"x", "", "A much longer name"}, false, true);
    EXPECT_FALSE(list.GetItem(1)->isVisible());
    // "x" needs far less than 40 pixels, so this width is the minimum of twice the item height of
    // 20, not a measured one.
    EXPECT_EQ(list.GetItem(0)->getWidth(), 40) << "twice its height";
    EXPECT_EQ(list.GetItem(2)->getX(), 0) << "on a row of its own";
    // The second row starts at the item height of 20 plus the padding of 2. The hidden empty item
    // takes no row, as the row count of 2 confirms.
    EXPECT_EQ(list.GetItem(2)->getY(), 22);
    EXPECT_EQ(list.GetRowCount(), 2);

    // A shrunk list never shows the items of an earlier fill.
    list.FillItems({"y"}, false, true);
    // Item 2 was placed and visible a moment ago, and a new layout of one item has to hide it
    // explicitly, since surplus items are kept.
    EXPECT_FALSE(list.GetItem(2)->isVisible());

    auto& adapt = *dynamic_cast<SimpleFilledComponent*>(mBuilder.Find("A"));
    adapt.FillItems({"one", "two"}, false, true);
    const int right = adapt.GetItem(1)->getRight();
    EXPECT_EQ(adapt.getHeight(), 20);
    EXPECT_EQ(adapt.GetItem(1)->getY(), 0) << "a single row";
    // The list was declared 10 wide and grows to the right edge of its last item plus one padding.
    // Both items stay on one row instead of wrapping at the original width.
    EXPECT_EQ(adapt.getWidth(), right + 2);
}

// Seven items in three columns fill three rows, which gives two separators; none lies above the
// first row.
TEST_F(FilledComponentTest, SeparatorsLieAboveTheSecondAndThirdRows)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3" padding="4" separator="1"
                              separator-color="#FFFF0000"/>)");
    Fill(list, "a,b,c,d,e,f,g");
    ASSERT_EQ(list.GetSeparators().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const SmartComponent& separator = *list.GetSeparators()[i];
        EXPECT_TRUE(separator.isVisible());
        EXPECT_EQ(separator.getHeight(), 2);
        EXPECT_EQ(separator.getWidth(), 300);
        // Separator 0 belongs to item 3 and separator 1 to item 6, the first items of rows two and
        // three. A line is 2 high and ends where its row starts, so it lies in the lower half of
        // the 4 pixel gap.
        EXPECT_EQ(separator.getY(), list.GetItem(static_cast<int>((i + 1) * 3))->getY() - 2);
    }
    const juce::Image picture = Snapshot(list, "filled_separators.png");
    // Samples the middle of the list's width on the first separator. High red with low green tells
    // the separator's colour from a light background, which would have both high.
    const juce::Colour line = picture.getPixelAt(150, list.GetSeparators()[0]->getY());
    EXPECT_GT(line.getRed(), 200);
    EXPECT_LT(line.getGreen(), 60);
}

// One list gets negative figures and the other figures far beyond an int, and both are laid out
// with a width of 0. A size computed without limits would turn negative or overflow here.
TEST_F(FilledComponentTest, OutOfScaleFiguresGiveNoNegativeSizes)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="1" h="20"
                              item-h="-30" elem-by-row="-4" padding="-9"/>
                       <simplefilledcomponent title="G" x="0" y="50" w="1" h="20"
                              item-h="1000000000000" elem-by-row="1000000000000"
                              padding="1000000000000"/>)");
    for (SimpleFilledComponent* widget :
         {&list, dynamic_cast<SimpleFilledComponent*>(mBuilder.Find("G"))})
    {
        widget->setSize(0, 20);
        widget->FillItems({"a", "b", "c"}, false, true);
        EXPECT_GE(widget->getHeight(), 0);
        // The upper limit matters as much as the lower one: it shows that the huge height was held
        // to a multiple of the widget's own maximum.
        EXPECT_LE(widget->getHeight(), SimpleFilledComponent::kMaxLength * 4);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(widget->GetItem(i)->getWidth(), 0);
            EXPECT_GE(widget->GetItem(i)->getHeight(), 0);
            EXPECT_GE(widget->GetItem(i)->getX(), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard, highlight, scrolling.

TEST_F(FilledComponentTest, HomeEndAndArrowsMoveTheFocusAndTabGivesItBack)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="5"/>)");
    Fill(list, "a,b,c,d,e");
    list.GetItem(1)->setVisible(false);
    list.GetItem(3)->setEnabled(false);
    // Comes before GrabFocus, because a component that isn't on the display cannot hold the
    // keyboard focus.
    Show();
    list.GrabFocus();
    const auto focused = []
    {
        juce::Component* c = juce::Component::getCurrentlyFocusedComponent();
        return c != nullptr ? c->getName().toStdString() : std::string("<none>");
    };
    ASSERT_EQ(focused(), "L");
    // The keys are handed straight to the list, so the result doesn't depend on how the display
    // delivers key events. The return value says that the list has used the key.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::endKey)));
    EXPECT_EQ(focused(), "L filters button 4");
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(focused(), "L filters button 2") << "the disabled one is skipped";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(focused(), "L filters button 0") << "the hidden one is skipped";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(focused(), "L filters button 0");
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::homeKey)));
    EXPECT_EQ(list.GetFocusedIndex(), 0);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(focused(), "L filters button 2");
    // Tab leaves the items and puts the focus on the list itself. The remembered index returns to
    // 0, so a later entry starts at the first item again.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(focused(), "L");
    EXPECT_EQ(list.GetFocusedIndex(), 0);
}

// Two kinds of bad index are treated differently. Highlighting item 7 of 3 is ignored and the old
// highlight stays, while setting a text or refreshing an item past the end throws
// std::out_of_range.
TEST_F(FilledComponentTest, HighlightMovesTheHoverAndBadIndexesChangeNothing)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3"/>)");
    Fill(list, "a,b,c");
    list.HighlightItem(0, 1);
    EXPECT_TRUE(list.GetItem(0)->IsHovered());
    list.HighlightItem(2, 1);
    EXPECT_FALSE(list.GetItem(0)->IsHovered());
    EXPECT_TRUE(list.GetItem(2)->IsHovered());
    list.HighlightItem(7, 1);
    EXPECT_EQ(list.GetHighlightedIndex(), 2);
    EXPECT_TRUE(list.GetItem(2)->IsHovered());
    EXPECT_THROW(list.SetItemText(3, "x"), std::out_of_range);
    EXPECT_THROW(list.RefreshItem(3), std::out_of_range);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"}));
    try
    {
        list.RefreshItem(-1);
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "SmartFilledComponent: index out of range");
    }
}

// The list is the child that the zoomable names in attached_comp, and it finds that zoomable
// itself. The viewport is about 60 high and the list far higher, so there is something to scroll.
TEST_F(FilledComponentTest, InsideAZoomableScrollToItemAutoScrollsToTheItem)
{
    auto& list = Build(R"(<zoomablecomponent title="Z" x="0" y="0" w="200" h="60"
                              attached_comp="L">
                            <simplefilledcomponent title="L" x="0" y="0" w="200" h="20"
                              item-h="20" elem-by-row="1"/>
                          </zoomablecomponent>)");
    ASSERT_EQ(list.GetZoomable(), mBuilder.Find("Z"));
    std::string names;
    for (int i = 0; i < 30; ++i)
    {
        // A comma goes before every number but the first, giving "0,1,2" up to 29.
        names += (names.empty() ? "" : ",") + std::to_string(i);
    }
    Fill(list, names);
    auto& viewport = list.GetZoomable()->GetViewport();
    // Thirty rows of 20 already make 600, so this confirms that one column was laid out before the
    // scrolling is judged.
    ASSERT_GT(list.getHeight(), 600);
    // There is no item 99, and the view stays at the top instead of moving to the end.
    list.ScrollToItem(99);
    EXPECT_EQ(viewport.getViewPositionY(), 0);
    // Item 25 starts near 25 * 20 = 500, well below the visible part, so the view has to move.
    list.ScrollToItem(25);
    EXPECT_GT(viewport.getViewPositionY(), 0);
}

// ---------------------------------------------------------------------------------------------
// Colours, images, decorations.

TEST_F(FilledComponentTest, ListenerColourFollowsTheSelectionAndSetTextColorActive)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3" text-color="#FF112233"
                              text-color-active="#FF445566" title-text-color="#80ABCDEF"
                              border="1" border-thickness="1"/>)");
    SignalRecorder recorder;
    recorder.Connect(list, {}, {}, {"UpdateListenersColor"});
    list.FillItems({"a", "b"}, false, true);
    EXPECT_EQ(recorder.mFired.back(), "UpdateListenersColor(80ABCDEF)");
    list.UpdateItemStates({"a"}, false);
    // The update is asked for explicitly after the states change, so the last recorded signal is
    // certain to describe the new selection.
    list.UpdateListenersColour();
    EXPECT_EQ(recorder.mFired.back(), "UpdateListenersColor(FF445566)");
    // This slot sends the signal by itself and also recolours the existing items, both their
    // active text and their border, without a new fill.
    SlotOf<void(const std::string&)>(list, "SetTextColorActive")("#FFC0FFEE");
    EXPECT_EQ(recorder.mFired.back(), "UpdateListenersColor(FFC0FFEE)");
    EXPECT_EQ(list.GetItem(0)->GetTextColourActive().getARGB(), 0xFFC0FFEEu);
    EXPECT_EQ(list.GetItem(0)->GetBorderPart().GetColour().getARGB(), 0xFFC0FFEEu);

    // A bad colour is logged, never thrown.
    TestSupport::LogCapture capture;
    SlotOf<void(const std::string&)>(list, "SetTextColorActive")("not a colour");
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "SetTextColorActive")) << capture.Dump();
}

// The first flag asks for the hover image and the second allows default.png to stand in. Pads has
// both images. Keys has none, so it gets the default when that is allowed and an empty path
// otherwise.
TEST_F(FilledComponentTest, ItemImagesFallBackToTheDefaultAndAreCached)
{
    TestSupport::TempFolder temp;
    juce::Image dot(juce::Image::ARGB, 4, 4, true);
    for (const char* file : {"flt/default.png", "flt/Pads.png", "flt/hover/Pads.png"})
    {
        // Each picture is written and its stream closed within one round of the loop, so the files
        // are complete before the list looks for them.
        juce::File target(temp.File(file));
        target.getParentDirectory().createDirectory();
        juce::FileOutputStream stream(target);
        juce::PNGImageFormat().writeImageToStream(dot, stream);
    }
    // Registered before the build, since the paths the list returns, such as "flt/Pads.png", are
    // relative to a resource folder.
    Resources::GetInstance().AddNewResourcesPath(temp.Path().string() + "/");
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" image-path="flt/"/>
                       <simplefilledcomponent title="N" x="0" y="30" w="300" h="20"
                              item-h="20"/>)");
    EXPECT_EQ(list.GetItemImagePath("Pads", false, false), "flt/Pads.png");
    EXPECT_EQ(list.GetItemImagePath("Pads", true, false), "flt/hover/Pads.png");
    EXPECT_EQ(list.GetItemImagePath("Keys", false, true), "flt/default.png");
    EXPECT_EQ(list.GetItemImagePath("Keys", true, false), "");
    EXPECT_EQ(list.GetImageFolder(), "flt/");
    // With the file gone, an answer other than the default can come only from an earlier lookup
    // that was remembered.
    std::filesystem::remove(temp.File("flt/Pads.png"));
    EXPECT_EQ(list.GetItemImagePath("Pads", false, false), "flt/Pads.png") << "cached";
    auto& none = *dynamic_cast<SimpleFilledComponent*>(mBuilder.Find("N"));
    // Without image-path there is no folder to search, so even a permitted default gives an empty
    // path.
    EXPECT_EQ(none.GetItemImagePath("Pads", false, true), "");
}

// The drawable declared in the list serves as a pattern for its items: it leaves the list's own
// drawables and appears once in each item made by the fill.
TEST_F(FilledComponentTest, DecorationsAreCopiedIntoEveryItem)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3">
                            <graphics><drawable title="Deco" bg-color="#FF00FF00"/></graphics>
                          </simplefilledcomponent>)");
    ASSERT_EQ(list.GetDecorations().size(), 1u);
    EXPECT_TRUE(list.GetFrontDrawables().empty()) << "taken out of the widget's own drawables";
    Fill(list, "a,b");
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(list.GetItem(i)->GetFrontDrawables().size(), 1u);
    }
    const juce::Image picture = Snapshot(list, "filled_decorations.png");
    // Item 1 is sampled rather than item 0, 5 pixels in and at half its height, to show that the
    // copies are painted in place and not just stored.
    EXPECT_GT(picture.getPixelAt(list.GetItem(1)->getX() + 5, 10).getGreen(), 200);
}

// The result list starts with the root in it, so four entries afterwards show that the three
// children were added behind it and nothing was cleared.
TEST_F(FilledComponentTest, GetItemComponentsKeepsTheOrderOfTheChildEntries)
{
    auto& parent = Build<SmartComponent>(R"(<smartcomponent title="P" x="0" y="0" w="300" h="20">
               <smartcomponent title="C1" x="0" y="0" w="10" h="10"/>
               <smartcomponent title="C2" x="0" y="0" w="10" h="10"/>
               <smartcomponent title="C3" x="0" y="0" w="10" h="10"/>
             </smartcomponent>)",
                                         "P");
    std::vector<juce::Component*> found{&mRoot};
    SimpleFilledComponent::GetItemComponents(parent, found);
    ASSERT_EQ(found.size(), 4u) << "appended to what the list held";
    EXPECT_EQ(found[1]->getName(), "C1");
    EXPECT_EQ(found[2]->getName(), "C2");
    EXPECT_EQ(found[3]->getName(), "C3");
}

// ---------------------------------------------------------------------------------------------
// Slots from GUI XML with what does not exist.

TEST_F(FilledComponentTest, SlotsWithUnknownIndexesOrNamesDoNothing)
{
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="300" h="20"
                              item-h="20" elem-by-row="3"/>)");
    Fill(list, "a,b");
    SlotOf<void(const std::string&)>(list, "SelectedNames")("zz,,yy");
    EXPECT_TRUE(list.GetSelectedNames().empty());
    SlotOf<void(int32_t)>(list, "ShowAll")(1);
    SlotOf<void()>(list, "ScrollNext")();
    SlotOf<void(int32_t)>(list, "FocusFirstButton")(0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// In an accessibility layer declared in GUI XML, built by the whole build with the actions.

namespace
{
// Builds a complete GUI file, with its components and its actions, where the other fixture's
// builder takes a fragment. The actions have to be registered too, because the accessibility layer
// is declared among them.
class LayerBuilder : public JuceKestavoLib::DeclarativeUI::UIBuilder
{
public:
    explicit LayerBuilder(SmartComponent* root)
        : UIBuilder(nullptr, nullptr, root, 0)
    {
        JuceKestavoLib::DeclarativeUI::RegisterDeclarativeUIWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterUiActions(GetCreatorCatalogue());
        JuceKestavoLib::RegisterBrowserFilterWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterFrameWidgets(GetCreatorCatalogue());
        // The builder takes the manager over, and it has to be in place before BuildUI reads the
        // layers.
        SetAccessibilityLayers(std::make_unique<JuceKestavoLib::AccessibilityLayersManager>());
    }

    // No element in these tests is tied to a parameter. One that was would fail the build at once
    // with its id in the message.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t id) override
    {
        throw std::runtime_error("no parameter " + std::to_string(id));
    }
};

// Fixture for lists inside an accessibility layer. It points the data folder to a temporary one,
// and a test calls BuildShown once before it looks up components or moves the focus.
class FilledLayerTest : public ::testing::Test
{
protected:
    FilledLayerTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        // Released after the variable is set, so that the instance created next starts with the
        // temporary data folder in its environment.
        Resources::ReleaseInstance();
    }

    // The order is the reverse of the building: off the desktop, then the builder, then the root
    // it was given as a plain pointer. The resources are released again so that the next test
    // doesn't inherit an instance tied to this folder.
    ~FilledLayerTest() override
    {
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            mRoot->removeFromDesktop();
        }
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    // Writes the document to a file, because BuildUI takes a path, then shows the root and waits
    // for the foreground. The popup is added for the tests, so they pass their own components and
    // actions.
    void BuildShown(const std::string& components, const std::string& actions)
    {
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<LayerBuilder>(mRoot.get());
        const std::string path = mTemp.Write(
            "gui_xml/Test_gui.xml",
            std::string(R"(<root syntax_version="2"><constants/><predefined-styles/>)") +
                R"(<components x="0" y="0" w="400" h="300">)" + kMessagePopup + components +
                "</components><actions>" + actions + "</actions></root>");
        // The builder reports a failure by its return value and keeps the reason, which is added
        // to the message here.
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        mRoot->setVisible(true);
        mRoot->addToDesktop(0);
        mRoot->setWantsKeyboardFocus(true);
        // The focus is asked for again in each round, since a request made before the window is in
        // the foreground may have no effect. The assertion after the loop stops here if the
        // foreground never came, rather than let later focus checks fail for that reason.
        for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
        {
            mRoot->toFront(true);
            mRoot->grabKeyboardFocus();
            Dispatch(40);
        }
        ASSERT_TRUE(juce::Process::isForegroundProcess());
    }

    // Throws for an unknown name, so a misspelt title ends the test with that name instead of a
    // null pointer.
    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    static std::string Focused()
    {
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName().toStdString() : "<none>";
    }

    static void Tab()
    {
        if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        {
            focused->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
        }
    }

    // First for the same reason as in the other fixture: components must not outlive JUCE's
    // initialisation.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<LayerBuilder> mBuilder;
};

// With arrow keys turned off for the list, its items become stops in the Tab order, between the
// component before the list and the one after it. The title ending from the layer is appended to
// each item's own text.
TEST_F(FilledLayerTest, WithoutArrowKeysTabWalksTheItemsAfterTheListAndLeavesThemBeforeTheyHide)
{
    BuildShown(R"(<label title="Before" x="0" y="0" w="100" h="20"/>
                  <simplefilledcomponent title="L" x="0" y="40" w="300" h="20" item-h="20"
                                         elem-by-row="3"/>
                  <label title="After" x="0" y="100" w="100" h="20"/>)",
               R"(<accessibilitylayer title="Main Layer">
                    <smartcomponent title="Before"/>
                    <smartcomponent title="L" simplefilled-arrow-keys-navigation="0"
                                    simplefilled-accessibility-title-end=", a filter"/>
                    <smartcomponent title="After"/>
                  </accessibilitylayer>)");
    auto& list = dynamic_cast<SimpleFilledComponent&>(C("L"));
    EXPECT_FALSE(list.GetArrowKeysNavigation());
    EXPECT_EQ(list.GetAccessibilityTitleEnd(), ", a filter");
    list.FillItems({"a", "b", "c"}, false, true);
    EXPECT_EQ(list.GetItem(1)->getTitle(), "b, a filter");

    C("Before").grabKeyboardFocus();
    std::vector<std::string> walk{Focused()};
    // Four steps from "Before" pass the three items and end on "After". The list never appears in
    // the walk as a stop of its own.
    for (int i = 0; i < 4; ++i)
    {
        Tab();
        walk.push_back(Focused());
    }
    // The list itself (ignored by accessibility) only holds the items' place in the order.
    EXPECT_EQ(walk, (std::vector<std::string>{"Before", "L filters button 0", "L filters button 1",
                                              "L filters button 2", "After"}));

    // Emptied while an item holds the focus: the focus moves on before the items hide.
    list.GetItem(1)->grabKeyboardFocus();
    ASSERT_EQ(Focused(), "L filters button 1");
    // An empty fill hides all three items, so the focus can't go to a neighbouring item and lands
    // on the next component outside the list.
    list.FillItems({}, false, true);
    EXPECT_FALSE(list.GetItem(1)->isVisible());
    EXPECT_EQ(Focused(), "After");
}
} // namespace

namespace
{
// Names from the catalogue that are not UTF-8 (banks, types, designers): a flowing list measures
// each to size its item, and paints them, each broken sequence as U+FFFD.
class FilledComponentInvalidUtf8Test
    : public FilledComponentTest,
      public ::testing::WithParamInterface<Kestavo::TestSupport::InvalidUtf8Case>
{
};

// Each case puts its broken bytes alone in one item and inside a longer text in another, with a
// plain text for comparison. The test passes through measuring, titles and painting, any of which
// would meet the bytes.
TEST_P(FilledComponentInvalidUtf8Test, ItemsAreMeasuredAndPaintedAsValidText)
{
    const Kestavo::TestSupport::InvalidUtf8Case& c = GetParam();
    auto& list = Build(R"(<simplefilledcomponent title="L" x="0" y="0" w="400" h="20"
                              item-h="20" padding="2" fontsize="12"/>)");
    // The 46 letters make this text clearly longer than "Plain", so a width below Plain's would
    // mean that the text was cut off or lost at the broken bytes.
    const std::string longer = "Bad " + c.mBytes + std::string(46, 'x');
    list.FillItems({c.mBytes, longer, "Plain"}, false, true);
    ASSERT_EQ(list.GetShownCount(), 3);
    EXPECT_GE(list.GetItem(1)->getWidth(), list.GetItem(2)->getWidth());
    for (int32_t i = 0; i < list.GetShownCount(); ++i)
        EXPECT_TRUE(Kestavo::IsValidUtf8(list.GetItem(i)->getTitle().toStdString())) << i;
    // The snapshot makes the items paint without a window on the display. Its width of 400 is the
    // root's, which confirms that a picture was made.
    const juce::Image shot = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
    EXPECT_EQ(shot.getWidth(), 400);
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FilledComponentInvalidUtf8Test,
                         ::testing::ValuesIn(Kestavo::TestSupport::InvalidUtf8Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
