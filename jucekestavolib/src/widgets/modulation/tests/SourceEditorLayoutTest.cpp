// The source editor's popup over a test editor derived from SourceEditorBase: the knobs laid out
// in rows inside the background, the popup's place by its owner, the knobs' colours, tooltips and
// bindings, the pointer over a knob, and a picture.

#include "DestinationEditorFixture.h"
#include "graphics/GLRenderContext.h"
#include "widgets/modulation/SidechainDropZone.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;

// Shows the source editor's popup over a test owner and checks what it lays out, binds, colours
// and signals. The test fills mModulations with entries, Show hands the owner to the editor and
// waits until the popup appears, and the knobs are then looked up by title and compared. After a
// change to the modulations or colours of a popup already shown, the tests call Refresh before
// looking again. Popup and hover state run on timers, so the tests wait for conditions and not for
// fixed times.
class SourceEditorLayoutTest : public DestinationEditorFixture
{
protected:
    /** Editor "E" (3 sources, the attribute defaults) with six knobs and sidechain knobs inside
        "E Background" when asked, over owner "O" (index 2). */
    TestSourceEditor& BuildEditor(const std::string& owner = R"(x="200" y="20" w="60" h="20")",
                                  const std::string& attributes = {}, bool background = true,
                                  bool sidechains = true)
    {
        // Titles start with the editor's own title and number the knobs from 1. The amount knobs
        // are all declared on "Amount0" and the sidechain knobs on "ScAmount", so a different
        // bound id later shows that the editor rebound the knob to its modulation.
        std::string knobs;
        for (int j = 1; j <= 6; ++j)
        {
            const std::string n = std::to_string(j);
            knobs += R"(<softknob title="E Amount )" + n +
                     R"(" param="Amount0" x="0" y="0" w="60" h="60"/>)";
            if (sidechains)
            {
                knobs += R"(<softknob title="E Sidechain )" + n +
                         R"(" param="ScAmount" x="0" y="0" w="30" h="30"/>)";
            }
        }
        const std::string content =
            background ? R"(<smartcomponent title="E Background" x="0" y="0" w="10" h="10")"
                         R"( bg-color="#FF303030">)" +
                             knobs + "</smartcomponent>"
                       : knobs;
        Build(Owner(owner) +
              R"(<testsourceeditor title="E" x="0" y="0" w="10" h="10" hide="1")"
              R"( nb-src="3" nb-dest="5" src-limit="6" )" +
              std::string(kSourceColours) + " " + attributes + ">" + content +
              "</testsourceeditor>");
        auto& editor = WidgetAs<TestSourceEditor>("E");
        // The index is the destination the popup edits. It comes back in mAskedDestinations and as
        // the second argument of the destination signals.
        WidgetAs<TestOwner>("O").mIndex = 2;
        return editor;
    }

    /** n modulations of sources 0, 1, 2, 0, .. with amounts 100, 110, .. */
    static std::vector<ModulationEntry> Modulations(int n)
    {
        std::vector<ModulationEntry> entries;
        for (int i = 0; i < n; ++i)
        {
            ModulationEntry entry;
            // Sources repeat after three, matching nb-src. Modulation i sits in the first slot of
            // destination i, so its amount id is 100 + 10 x i.
            entry.mSource = static_cast<uint8_t>(i % 3);
            entry.mAmountParam = SlotId(kSlotAmount, i, 0);
            entries.push_back(entry);
        }
        return entries;
    }

    // The owner's pointer flag is set before the owner is handed over, because the popup appears
    // later, from a timer. The result is false if it did not appear within the wait, so callers
    // assert on it.
    bool Show(TestSourceEditor& editor)
    {
        auto& owner = WidgetAs<TestOwner>("O");
        owner.mMouseOver = true;
        editor.SetOwner(&owner);
        return WaitFor([&editor] { return editor.isVisible(); });
    }

    juce::Rectangle<int> BoundsOf(const std::string& name) const
    {
        return Widget(name).getBounds();
    }
};

// The width is 2 knobs x 60 plus a margin of 10 on both sides, 140 for the background, plus 15
// around it on both sides, 170 in all; one row gives 60 + 20 + 30 = 110 in height. Knob positions
// are relative to the background. Knobs without a modulation are hidden.
TEST_F(SourceEditorLayoutTest, TwoModulationsAndASidechainRow)
{
    TestSourceEditor& editor = BuildEditor();
    editor.mModulations = Modulations(2);
    ASSERT_TRUE(Show(editor));
    EXPECT_EQ(editor.getWidth(), 170);
    EXPECT_EQ(editor.getHeight(), 110);
    EXPECT_EQ(BoundsOf("E Background"), juce::Rectangle<int>(15, 15, 140, 80));
    EXPECT_EQ(BoundsOf("E Amount 1"), juce::Rectangle<int>(10, 10, 60, 60));
    EXPECT_EQ(BoundsOf("E Amount 2"), juce::Rectangle<int>(70, 10, 60, 60));
    EXPECT_FALSE(Widget("E Amount 3").isVisible());
    EXPECT_FALSE(Widget("E Sidechain 1").isVisible());
    EXPECT_EQ(BoundId("E Amount 1"), SlotId(kSlotAmount, 0, 0));
    EXPECT_EQ(BoundId("E Amount 2"), SlotId(kSlotAmount, 1, 0));
    EXPECT_THAT(editor.mAskedDestinations, ElementsAre(2));
    EXPECT_EQ(editor.GetDropZones().size(), 6u);
    Picture("source-editor-two");

    editor.mModulations[0].mHasSidechain = true;
    editor.mModulations[0].mSidechainSource = 2;
    editor.mModulations[0].mSidechainAmountParam = kRowScAmount;
    // The sidechain knob hangs centred under its amount knob: x = 10 + (60 - 30) / 2 = 25 and y =
    // 10 + 60 = 70. Its 30 pixels raise the height from 110 to 140, and the width stays the same.
    editor.Refresh();
    EXPECT_EQ(editor.getWidth(), 170);
    EXPECT_EQ(editor.getHeight(), 140);
    EXPECT_EQ(BoundsOf("E Sidechain 1"), juce::Rectangle<int>(25, 70, 30, 30));
    EXPECT_TRUE(Widget("E Sidechain 1").isVisible());
    EXPECT_EQ(BoundId("E Sidechain 1"), kRowScAmount);
    EXPECT_EQ(WidgetAs<SoftKnob>("E Sidechain 1").GetForeground().GetColour(),
              juce::Colour(0xFF0000FFu))
        << "source 2's colour";
    Picture("source-editor-sidechain");
}

struct RowCase
{
    int mItems;
    std::vector<juce::Point<int>> mKnobs;
};

// A partial last row is centred in the width of the full rows. With five knobs the content is 4 x
// 60 = 240 wide and one knob is left, so x = 10 + (240 - 60) / 2 = 100; with six, two are left and
// start at 10 + (240 - 120) / 2 = 70. Three knobs form a single row and the popup shrinks to it.
TEST_F(SourceEditorLayoutTest, RowsOfFourWithAPartialLastRowCentred)
{
    // Step 60; column c at 10 + 60 c; row r at 10 + 60 r.
    const RowCase cases[] = {
        {5, {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {100, 70}}}, // column 2 minus half a step
        {6, {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {70, 70}, {130, 70}}},
        {3, {{10, 10}, {70, 10}, {130, 10}}},
    };
    for (const RowCase& row : cases)
    {
        SCOPED_TRACE(row.mItems);
        Reset();
        TestSourceEditor& editor = BuildEditor(R"(x="170" y="20" w="60" h="20")");
        editor.mModulations = Modulations(row.mItems);
        ASSERT_TRUE(Show(editor));
        for (size_t i = 0; i < row.mKnobs.size(); ++i)
        {
            EXPECT_EQ(Widget("E Amount " + std::to_string(i + 1)).getPosition(), row.mKnobs[i])
                << i;
        }
        const int columns = std::min(row.mItems, 4);
        // The 20 is the inner margin of 10 on both sides and the 30 the background's 15 on both
        // sides. Five items need (5 - 1) / 4 + 1 = 2 rows, a height of 170.
        EXPECT_EQ(editor.getWidth(), columns * 60 + 20 + 30);
        EXPECT_EQ(editor.getHeight(), ((row.mItems - 1) / 4 + 1) * 60 + 20 + 30);
    }
}

struct SourcePlaceCase
{
    const char* mOwner;
    juce::Point<int> mExpected;
};

// The popup is centred on its owner: 200 + 30 - 170 / 2 = 145. Near an edge it is held inside the
// parent: the owner at 380 would give 305, limited to 230, and the one at 0 would give -75,
// limited to 0. Below the owner, y is 20 + 20 - 15 - 1 = 24, so the visible background overlaps
// the owner by one pixel and the pointer meets no gap.
TEST_F(SourceEditorLayoutTest, ThePopupStaysInsideItsParentBesideItsOwner)
{
    const SourcePlaceCase cases[] = {
        {R"(x="200" y="20" w="60" h="20")", {145, 24}},
        {R"(x="380" y="20" w="20" h="20")", {230, 24}}, // 400 - 170
        {R"(x="0" y="20" w="20" h="20")", {0, 24}},
        {R"(x="200" y="250" w="60" h="20")", {145, 141}}, // above: 250 - 110 + 1
    };
    for (const SourcePlaceCase& row : cases)
    {
        SCOPED_TRACE(row.mOwner);
        Reset();
        TestSourceEditor& editor = BuildEditor(row.mOwner);
        editor.mModulations = Modulations(2);
        ASSERT_TRUE(Show(editor));
        EXPECT_EQ(editor.getPosition(), row.mExpected);
    }
    EXPECT_EQ(141 + 110, 250 + 1) << "its bottom edge one pixel below the owner's top";
}

// Without a background the outer 15 pixels fall away: 2 x 60 + 20 = 140 by 60 + 20 = 80. The popup
// itself then overlaps the owner by one pixel, at y = 40 - 1 = 39, and is centred at 230 - 70 =
// 160.
TEST_F(SourceEditorLayoutTest, WithoutABackgroundThePopupIsTheContentSize)
{
    TestSourceEditor& editor = BuildEditor(R"(x="200" y="20" w="60" h="20")", {}, false);
    editor.mModulations = Modulations(2);
    ASSERT_TRUE(Show(editor));
    EXPECT_EQ(editor.getWidth(), 140);
    EXPECT_EQ(editor.getHeight(), 80);
    EXPECT_EQ(editor.getPosition(), juce::Point<int>(160, 39));
}

TEST_F(SourceEditorLayoutTest, KnobColoursAndTooltips)
{
    TestSourceEditor& editor =
        BuildEditor(R"(x="200" y="20" w="60" h="20")", R"(src-tooltips="LFO 1,LFO 2,Env")");
    editor.mModulations = Modulations(3);
    editor.mModulations[2].mHasSidechain = true;
    // A sidechain source past the colours does not drop its modulation, unlike a main source past
    // them, which is skipped.
    editor.mModulations[2].mSidechainSource = 7; // past the colours
    editor.mModulations[2].mSidechainAmountParam = kRowScAmount;
    editor.mInactive = {1};
    ASSERT_TRUE(Show(editor));
    EXPECT_EQ(WidgetAs<SoftKnob>("E Amount 1").GetForeground().GetColour(),
              juce::Colour(0xFFFF0000u));
    // An inactive source keeps its hue and loses opacity: 0x33 is 51 of 255, one fifth. The knob's
    // border is dimmed together with its foreground.
    EXPECT_EQ(WidgetAs<SoftKnob>("E Amount 2").GetForeground().GetColour(),
              juce::Colour(0x3300FF00u))
        << "inactive: alpha 51";
    EXPECT_EQ(WidgetAs<SoftKnob>("E Amount 2").GetBorderPart().GetColour(),
              juce::Colour(0x3300FF00u));
    EXPECT_EQ(editor.GetDisplayedModulations()[2].mSidechainColour, juce::Colour(0xff0000ffu));
    // The tooltip is the source's text followed by a pattern. For a sidechain source without a
    // text the name part is empty and the pattern remains.
    EXPECT_EQ(Widget("E Amount 2").GetTooltip().mText, "LFO 2: @");
    EXPECT_EQ(Widget("E Sidechain 3").GetTooltip().mText, " SC: @") << "no tooltip for 7";
    TestSupport::SlotOf<void(const std::string&, int)>(editor, "SetSrcColor")("#FF00FFFF", 0);
    editor.Refresh();
    EXPECT_EQ(WidgetAs<SoftKnob>("E Amount 1").GetForeground().GetColour(),
              juce::Colour(0xFF00FFFFu));
    Picture("source-editor-colours");

    Reset();
    TestSourceEditor& plain = BuildEditor();
    plain.mModulations = Modulations(1);
    ASSERT_TRUE(Show(plain));
    EXPECT_EQ(Widget("E Amount 1").GetTooltip().mText, "") << "no src-tooltips: no tooltip";
}

// Skipping moves the rest up: the second modulation, amount 110, takes the first knob, so knob
// number and modulation index need not agree. The log count stays at one although the modulations
// are gathered again by Refresh.
TEST_F(SourceEditorLayoutTest, ASourcePastTheColoursIsSkippedAndLoggedOnce)
{
    TestSourceEditor& editor = BuildEditor();
    editor.mModulations = Modulations(2);
    editor.mModulations[0].mSource = 5;
    TestSupport::LogCapture log;
    ASSERT_TRUE(Show(editor));
    editor.Refresh();
    ASSERT_EQ(editor.GetDisplayedModulations().size(), 1u);
    EXPECT_EQ(BoundId("E Amount 1"), SlotId(kSlotAmount, 1, 0));
    EXPECT_EQ(log.Count("modulation of source 5 skipped"), 1u);
}

TEST_F(SourceEditorLayoutTest, ThePointerOverAKnobHighlightsItsSources)
{
    TestSourceEditor& editor = BuildEditor();
    editor.mModulations = Modulations(2);
    editor.mModulations[1].mHasSidechain = true;
    editor.mModulations[1].mSidechainSource = 2;
    editor.mModulations[1].mSidechainAmountParam = kRowScAmount;
    ASSERT_TRUE(Show(editor));
    // Collects the signals of both signatures in one list, so that their order across different
    // signals can be compared as well.
    Strings seen;
    for (const char* name :
         {"SrcAssignedToCurrentDst", "EditedModAmountId", "EditedModAmountDestId", "SrcIsEdited"})
    {
        const std::string text = name;
        TestSupport::SignalOf<void(int, int)>(editor, text)
            ->connect(
                [&seen, text](int a, int b) {
                    seen.push_back(text + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
                });
    }
    for (const char* name : {"OneAmountIsHovered", "EditedModAmountSrc"})
    {
        const std::string text = name;
        TestSupport::SignalOf<void(int)>(editor, text)
            ->connect([&seen, text](int a)
                      { seen.push_back(text + "(" + std::to_string(a) + ")"); });
    }
    SmartComponent& knob = Widget("E Amount 2");
    knob.mouseEnter(EventAt(knob, {30, 30}));
    // The hovered modulation uses source 1 and sidechain source 2, so those two are reported with
    // 1 and source 0 with 0. Then follow the amount id 110 with destination 2, the start of
    // editing on that destination, and the main source.
    EXPECT_THAT(seen, ElementsAre("SrcAssignedToCurrentDst(0,0)", "SrcAssignedToCurrentDst(1,1)",
                                  "SrcAssignedToCurrentDst(1,2)", "OneAmountIsHovered(1)",
                                  "EditedModAmountId(110,2)", "EditedModAmountDestId(1,2)",
                                  "EditedModAmountSrc(1)"));
    EXPECT_TRUE(editor.isTimerRunning(SourceEditorBase::kTargetsTimer));
    seen.clear();
    knob.mouseExit(EventAt(knob, {30, 30}));
    // Leaving the knob ends the editing of the destination at once and stops the timer.
    // OneAmountIsHovered(0) is not sent yet; it follows after the pointer has left the whole
    // popup.
    EXPECT_THAT(seen, ElementsAre("EditedModAmountDestId(0,2)"));
    EXPECT_FALSE(editor.isTimerRunning(SourceEditorBase::kTargetsTimer));

    // The pointer leaves the popup: 100 ms later nothing is hovered any more.
    seen.clear();
    // Show left the owner's flag set, so it is cleared before the pointer leaves the popup, which
    // is then expected to hide.
    WidgetAs<TestOwner>("O").mMouseOver = false;
    editor.OnMouseEnterGroup(EventAt(editor, {5, 5}));
    editor.OnMouseExitGroup(EventAt(editor, {-50, 200}));
    ASSERT_TRUE(
        WaitFor([&seen] { return !seen.empty() && seen.back() == "OneAmountIsHovered(0)"; }));
    ASSERT_TRUE(WaitFor([&editor] { return !editor.isVisible(); }));
    // The sidechain clean-up when the pointer left, and again when the popup hid 50 ms later.
    EXPECT_THAT(editor.mCalls, ElementsAre("clean 1,2", "clean 1,2"));
    // Hiding reports all three sources as no longer edited. The matcher accepts further signals in
    // between, since the list also holds those sent when the pointer left.
    EXPECT_THAT(seen, ::testing::IsSupersetOf(
                          {"SrcIsEdited(0,0)", "SrcIsEdited(0,1)", "SrcIsEdited(0,2)"}));
}

// Each change of visibility sends one value per source, in index order. While the popup shows,
// sources 0 and 1 give 1 and the unmodulated source 2 gives 0; when it hides, all give 0. Calling
// setVisible(true) on a popup already visible sends the report again, so receivers must accept
// repeats.
TEST_F(SourceEditorLayoutTest, ShowingAndHidingThePopupReportsEverySourceInOrder)
{
    TestSourceEditor& editor = BuildEditor();
    editor.mModulations = Modulations(2); // sources 0 and 1
    Strings edited;
    TestSupport::SignalOf<void(int, int)>(editor, "SrcIsEdited")
        ->connect([&edited](int a, int b)
                  { edited.push_back(std::to_string(a) + "," + std::to_string(b)); });
    ASSERT_TRUE(Show(editor));
    // The new owner hides the popup first, then the show timer shows it.
    EXPECT_THAT(edited, ElementsAre("0,0", "0,1", "0,2", "1,0", "1,1", "0,2"));
    edited.clear();
    editor.setVisible(true);
    EXPECT_THAT(edited, ElementsAre("1,0", "1,1", "0,2"));
    edited.clear();
    editor.HideComponent();
    EXPECT_THAT(edited, ElementsAre("0,0", "0,1", "0,2"));
}

// The context is local to the test body, while the fixture's GUI would live on until the fixture
// is torn down and keep a pointer to it. The editor creates its six drop zones itself, and both a
// zone and its child must get the context set on the root.
TEST_F(SourceEditorLayoutTest, TheDropZonesShareTheEditorsOpenGLContext)
{
    GLRenderContext context;
    mRoot->SetGLContext(&context);
    BuildEditor();
    TestSourceEditor& editor = WidgetAs<TestSourceEditor>("E");
    ASSERT_EQ(editor.GetDropZones().size(), 6u);
    for (SidechainDropZone* zone : editor.GetDropZones())
    {
        EXPECT_EQ(zone->GetGLContext(), &context) << zone->getName();
        EXPECT_EQ(zone->GetZoneChild()->GetGLContext(), &context);
    }
    Reset(); // before the context goes
}

// The same slot name works on a knob and a bar. It takes a hex value or a colour name; text that
// is neither leaves the last good colour, red here, and is logged. The typed setters at the end
// reach the same foreground without parsing any text.
TEST_F(SourceEditorLayoutTest, TheKnobAndBarColourSlotsGoThroughTheTypedSetters)
{
    Build(
        R"(<softknob title="K" param="Amount0" x="0" y="0" w="60" h="60" fg-color="#FF101010"/>)"
        R"(<softbar title="B" param="Amount0" x="0" y="70" w="60" h="20" fg-color="#FF101010"/>)");
    for (const char* name : {"K", "B"})
    {
        SCOPED_TRACE(name);
        SmartComponent& view = Widget(name);
        auto slot = TestSupport::SlotOf<void(const std::string&)>(view, "SetForegroundColor");
        ASSERT_TRUE(slot);
        slot("#FF00FF00");
        EXPECT_EQ(view.GetForeground().GetColour(), juce::Colour(0xFF00FF00u));
        slot("red");
        EXPECT_EQ(view.GetForeground().GetColour(), juce::Colours::red);
        TestSupport::LogCapture log;
        slot("#nothing");
        EXPECT_EQ(view.GetForeground().GetColour(), juce::Colours::red) << "kept";
        EXPECT_TRUE(log.Contains("SetForegroundColor")) << log.Dump();
    }
    WidgetAs<SoftKnob>("K").SetKnobColour(juce::Colour(0xFF123456u));
    EXPECT_EQ(Widget("K").GetForeground().GetColour(), juce::Colour(0xFF123456u));
    WidgetAs<SoftBar>("B").SetBarColour(juce::Colour(0xFF654321u));
    EXPECT_EQ(Widget("B").GetForeground().GetColour(), juce::Colour(0xFF654321u));
}
} // namespace
} // namespace Kestavo::ModulationTest
