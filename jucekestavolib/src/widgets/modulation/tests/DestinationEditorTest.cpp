// The destination editors' popup under a source: its mechanics on real timers (owner, hover,
// show and hide), the rows filled from the reported destinations, its place under the owner, the
// zoomables around the rows, the destination groups, the signals, the sidechain display of a
// row, what the editor refuses, and a picture of the popup.

#include "DestinationEditorFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adds two ways to build the popup: the slot editor, whose rows come from slot parameters set with
// SetSlot, and the test editor, whose rows a test puts into mReported. The helpers find widgets by
// title, so "O", "E" and "S" are fixed names here and a build must come before any lookup.
class DestinationEditorTest : public DestinationEditorFixture
{
protected:
    /** Editor "E" of the slot layout with the rows, over owner "O", built and recorded. */
    DestinationEditorWithSlots& BuildSlots(const std::string& attributes = {},
                                           const std::string& children = Rows(3),
                                           bool activation = true)
    {
        // The owner precedes the editor in the XML. Recording starts once the build is over, so
        // nothing the editor emits while being built reaches the recorded signals.
        Build(Owner() + SlotEditor(attributes, children, activation));
        auto& editor = WidgetAs<DestinationEditorWithSlots>("E");
        Record(editor);
        return editor;
    }

    /** The test editor "E" (5 destinations D0 .. D4) with the children, its source editor "S",
        and owner "O". */
    TestDestinationEditor& BuildTestEditor(const std::string& children,
                                           const std::string& attributes = {})
    {
        // The number of dest-names has to match nb-dest, here five of each, or the build is
        // refused. The editor finds "S" through source-editor-name; a test about colours or
        // targets depends on that link.
        Build(Owner() +
              R"(<testsourceeditor title="S" x="0" y="200" w="10" h="10" hide="1" nb-src="3")"
              R"( nb-dest="5" )" +
              kSourceColours +
              R"(/><testdestinationeditor title="E" x="0" y="0" w="200" h="100" hide="1")"
              R"( bg-color="#FF202020" nb-src="3" nb-dest="5" dest-names="D0,D1,D2,D3,D4")"
              R"( source-editor-name="S" )" +
              attributes + ">" + children + "</testdestinationeditor>");
        auto& editor = WidgetAs<TestDestinationEditor>("E");
        Record(editor);
        return editor;
    }

    /** The owner takes the popup with the pointer on it; true once the popup shows. */
    bool ShowAtOwner(IModulationEditor& editor)
    {
        // The flag is set before SetOwner because the show timer shows the popup only while the
        // owner or the popup has the pointer. It stays set after the return, so a test that wants
        // the popup to hide clears it first.
        TheOwner().mMouseOver = true;
        editor.SetOwner(&TheOwner());
        return WaitFor([&editor] { return editor.isVisible(); });
    }

    // Looked up on every call instead of kept, so it still finds the right owner after a test has
    // built a new tree.
    TestOwner& TheOwner() const { return WidgetAs<TestOwner>("O"); }

    // RowOf(130, 3) gives amount parameter 130, destination 3 and the name "D3", matching the
    // dest-names of BuildTestEditor. The activation and sidechain ids keep their defaults, so a
    // test that needs them sets them afterwards.
    static DestinationModulationRow RowOf(int32_t amount, int32_t destination)
    {
        DestinationModulationRow row;
        row.mAmountParamId = amount;
        row.mDestIndex = destination;
        row.mDestName = "D" + std::to_string(destination);
        return row;
    }
};

TEST_F(DestinationEditorTest, ThePopupShowsAfterItsOwnerTookItAndHidesAfterThePointerLeftBoth)
{
    DestinationEditorWithSlots& editor = BuildSlots();
    // The arguments are destination, slot, source and amount: source 0 drives destination 1
    // through its slot 0 at 0.8. Source 0 needs at least one such destination, because a popup
    // without rows hides instead of showing.
    SetSlot(1, 0, 0, 0.8f);
    TheOwner().mMouseOver = true;
    editor.SetOwner(&TheOwner());
    EXPECT_FALSE(editor.isVisible()) << "shown by the timer, not at once";
    EXPECT_TRUE(editor.isTimerRunning(IModulationEditor::kShowTimer));
    // Index and bounds follow the owner at once, before the timer has shown anything. The bounds
    // are in the coordinates of the parent.
    EXPECT_EQ(editor.GetOwnerIndex(), 0);
    EXPECT_EQ(editor.GetOwnerBounds(), juce::Rectangle<int>(40, 20, 60, 20));
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    EXPECT_FALSE(editor.isTimerRunning(IModulationEditor::kShowTimer)) << "stopped itself";

    // The pointer enters the popup and leaves it away from the owner: hidden 50 ms later.
    editor.OnMouseEnterGroup(EventAt(editor, {10, 10}));
    EXPECT_TRUE(editor.IsHovered());
    // Cleared before the popup is left, so that neither the owner nor the popup has the pointer
    // when the hide timer fires.
    TheOwner().mMouseOver = false;
    // With the popup at (50, 40), the point (150, 90) is (200, 130) in the parent, well outside
    // the owner at (40, 20, 60, 20). That is what starts the hide timer.
    editor.OnMouseExitGroup(EventAt(editor, {150, 90}));
    EXPECT_FALSE(editor.IsHovered());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.isTimerRunning(IModulationEditor::kHideTimer));
    ASSERT_TRUE(WaitFor([&editor] { return !editor.isVisible(); }));
    EXPECT_FALSE(editor.isTimerRunning(IModulationEditor::kHideTimer)) << "stopped itself";

    // The show timer shows nothing while neither the owner nor the popup has the pointer.
    editor.SetOwner(&TheOwner());
    // Waits for the timer to stop rather than for a visible popup: only after its last tick does a
    // hidden popup mean that the timer decided against showing it.
    ASSERT_TRUE(
        WaitFor([&editor] { return !editor.isTimerRunning(IModulationEditor::kShowTimer); }));
    EXPECT_FALSE(editor.isVisible());
    // A hovered popup shows for its owner.
    editor.OnMouseEnterGroup(EventAt(editor, {10, 10}));
    // The owner's flag is still false here, so the hover of the popup alone lets the timer show
    // it.
    editor.SetOwner(&TheOwner());
    EXPECT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
}

TEST_F(DestinationEditorTest, LeavingThePopupIntoItsOwnersBoundsKeepsIt)
{
    DestinationEditorWithSlots& editor = BuildSlots();
    SetSlot(0, 0, 0, 0.8f);
    ASSERT_TRUE(ShowAtOwner(editor));
    editor.OnMouseEnterGroup(EventAt(editor, {10, 10}));
    // The owner's centre, (70, 30) in the parent, seen from the popup at (50, 40).
    const juce::Point<int> ownerCentre = TheOwner().getBounds().getCentre() - editor.getPosition();
    // The point is (70, 30) - (50, 40) = (20, -10) in the popup's coordinates; y is negative
    // because the owner lies above the popup.
    editor.OnMouseExitGroup(EventAt(editor, ownerCentre));
    EXPECT_FALSE(editor.isTimerRunning(IModulationEditor::kHideTimer));
    // 120 ms is more than twice the 50 ms hide delay, so a hide timer started by the exit would
    // have fired by the check below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(120);
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(DestinationEditorTest, ANewOwnerHidesThePopupAndEmitsOwnerChangedOnlyWhenAskedFor)
{
    Build(Owner() + Owner(R"(x="200" y="20" w="60" h="20")", "P") + SlotEditor({}, Rows(3)));
    auto& editor = WidgetAs<DestinationEditorWithSlots>("E");
    auto& other = WidgetAs<TestOwner>("P");
    // The owner's index selects the source whose destinations are listed: "O" stays at 0 for
    // source A, "P" stands for source B.
    other.mIndex = 1;
    // Source A drives only D0 and source B only D2, so the name in the first row tells which
    // source the rows were filled for.
    SetSlot(0, 0, 0, 0.8f);
    SetSlot(2, 0, 1, 0.3f);
    ASSERT_TRUE(ShowAtOwner(editor));
    editor.SetOwner(&TheOwner());
    EXPECT_TRUE(editor.isVisible()) << "the same owner again keeps it";

    // Nothing asked for "OwnerChanged" yet: the change hides the popup, no signal exists.
    other.mMouseOver = true;
    // A different owner hides the popup at once and starts the show timer again; the new rows are
    // checked only after the wait below.
    editor.SetOwner(&other);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.GetOwnerIndex(), 1);
    EXPECT_EQ(editor.GetOwnerBounds(), juce::Rectangle<int>(200, 20, 60, 20));
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    EXPECT_EQ(editor.GetRows().at(0).mDestName, "D2") << "source B's destination";

    // Two counters, one per connection, show which signal object an owner change reached. After
    // the second request the first counter stays at 1 while the second goes from 0 to 1.
    int first = 0;
    int second = 0;
    TestSupport::SignalOf<void()>(editor, "OwnerChanged")->connect([&first] { ++first; });
    editor.SetOwner(&TheOwner());
    EXPECT_EQ(first, 1);
    // A later request replaces the signal: the first one's connections are gone.
    ASSERT_TRUE(editor.CreateSignalOnDemand("OwnerChanged"));
    TestSupport::SignalOf<void()>(editor, "OwnerChanged")->connect([&second] { ++second; });
    editor.SetOwner(&other);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(DestinationEditorTest, ASourceThatModulatesNothingHidesThePopupInsteadOfShowingItEmpty)
{
    DestinationEditorWithSlots& editor = BuildSlots();
    SetSlot(0, 0, 1, 0.8f); // source B only
    // Made visible by hand, without the timer, so that there is something to hide.
    editor.setVisible(true);
    TheOwner().mIndex = 0;
    editor.SetOwner(&TheOwner());
    // SetOwner has just hidden the popup for its new owner. Without showing it again, the check
    // below would pass even if Refresh hid nothing.
    editor.setVisible(true);
    editor.Refresh();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.GetRows().empty());
}

TEST_F(DestinationEditorTest, RowsShowTheModulatedDestinationsBoundToTheirParameters)
{
    // The extra button is declared with SrcOn2, so the binding to source A's switch found further
    // down comes from the popup and not from the XML.
    DestinationEditorWithSlots& editor =
        BuildSlots({}, Rows(3) + R"(<buttoncontrolled title="E OffOn" param="SrcOn2" x="180")"
                                 R"( y="80" w="15" h="15"/>)");
    SetSlot(0, 0, 0, 0.8f);
    // Destination 1 is driven by both sources: slot 1 belongs to source A and slot 0, set next, to
    // source B. The row for source A therefore has to bind the parameters of slot 1.
    SetSlot(1, 1, 0, 0.2f);
    SetSlot(1, 0, 1, 0.9f); // source B: not a row of source A
    SetSlot(2, 0, 0, 0.7f);
    SetSlot(3, 0, 0, 0.6f);
    SetSlot(4, 1, 0, 0.1f);
    ASSERT_TRUE(ShowAtOwner(editor));
    ASSERT_EQ(editor.GetRows().size(), 3u) << "five destinations, three rows";
    // Expected ids by destination and slot. The middle row uses slot 1 because slot 0 of
    // destination 1 belongs to source B; the other two use slot 0.
    const int32_t amounts[] = {SlotId(kSlotAmount, 0, 0), SlotId(kSlotAmount, 1, 1),
                               SlotId(kSlotAmount, 2, 0)};
    const int32_t switches[] = {SlotId(kSlotActivation, 0, 0), SlotId(kSlotActivation, 1, 1),
                                SlotId(kSlotActivation, 2, 0)};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Row titles count from 1 and destinations from 0: for i = 0, "E Dest 1 Text" shows "D0".
        const std::string p = "E Dest " + std::to_string(i + 1) + " ";
        EXPECT_TRUE(Widget(p + "Container").isVisible());
        EXPECT_EQ(Widget(p + "Text").GetText(), "D" + std::to_string(i));
        EXPECT_EQ(BoundId(p + "Amount"), amounts[i]);
        EXPECT_EQ(BoundId(p + "OffOn"), switches[i]);
    }
    EXPECT_EQ(BoundId("E OffOn"), kSourceOn) << "source A's switch";
    const juce::Image picture = Picture("destination-editor-three-rows");
    EXPECT_EQ(ColourAt(picture, "E Dest 3 Container", {2, 14}), juce::Colour(0xFF303840u));
    EXPECT_EQ(ColourAt(picture, "E Dest 3 Amount", {58, 10}), juce::Colour(0xFFFFC000u))
        << "the bar at 0.7 of its length";

    // One destination left: the other containers hide.
    for (int k = 1; k < 5; ++k)
    {
        // Source -1 frees a slot. Both slots of destinations 1 to 4 are freed, so source A keeps
        // destination 0 alone.
        SetSlot(k, 0, -1, 0.5f);
        SetSlot(k, 1, -1, 0.5f);
    }
    // The popup stays shown with the same owner; Refresh reads the destinations again and hides
    // the containers that have no row left.
    editor.Refresh();
    EXPECT_TRUE(Widget("E Dest 1 Container").isVisible());
    EXPECT_FALSE(Widget("E Dest 2 Container").isVisible());
    EXPECT_FALSE(Widget("E Dest 3 Container").isVisible());
    const juce::Image one = Picture("destination-editor-one-row");
    EXPECT_EQ(ColourAt(one, "E Dest 2 Container", {2, 14}), juce::Colour(0xFF202020u))
        << "the popup's own background";
}

TEST_F(DestinationEditorTest, RowsKeepTheReportedOrderAndASwitchWithoutActivationKeepsItsBinding)
{
    TestDestinationEditor& editor = BuildTestEditor(Rows(3));
    editor.mReported = {RowOf(130, 3), RowOf(100, 0)};
    // Only the first reported row gets an activation parameter; the second keeps the default of
    // -1, which leaves the switch bound as the XML declared it.
    editor.mReported[0].mActivationParamId = 330;
    ASSERT_TRUE(ShowAtOwner(editor));
    EXPECT_EQ(Widget("E Dest 1 Text").GetText(), "D3");
    EXPECT_EQ(Widget("E Dest 2 Text").GetText(), "D0");
    EXPECT_EQ(BoundId("E Dest 1 OffOn"), 330);
    EXPECT_EQ(BoundId("E Dest 2 OffOn"), SlotId(kSlotActivation, 0, 0)) << "-1: not rebound";
    EXPECT_FALSE(Widget("E Dest 3 Container").isVisible());
    // One entry: showing the popup asked for the destinations of source 0 a single time.
    EXPECT_THAT(editor.mAsked, ElementsAre(0));
}

// One placement: the owner's bounds as XML attributes, the horizontal offset from the owner, and
// the popup's expected top left corner in the parent.
struct DestinationPlaceCase
{
    const char* mOwner;
    int32_t mOffset;
    juce::Point<int> mExpected;
};

TEST_F(DestinationEditorTest, ThePopupSitsUnderItsOwnerInsideItsParent)
{
    // The popup goes to the owner's x plus the offset and to the owner's bottom edge, with x kept
    // inside the parent. First case: 40 + 10 = 50 and 20 + 20 = 40. Second: 5 - 20 = -15 becomes
    // 0, and 100 + 30 = 130. Third: 350 + 10 = 360 would run past the right edge, so x becomes
    // 200.
    const DestinationPlaceCase cases[] = {
        {R"(x="40" y="20" w="60" h="20")", 10, {50, 40}},
        {R"(x="5" y="100" w="60" h="30")", -20, {0, 130}},
        {R"(x="350" y="20" w="40" h="20")", 10, {200, 40}}, // 400 - 200
    };
    for (const DestinationPlaceCase& row : cases)
    {
        SCOPED_TRACE(row.mOwner);
        Reset();
        Build(Owner(row.mOwner) +
              SlotEditor("offset-x-from-source=\"" + std::to_string(row.mOffset) + "\"", Rows(3)));
        // Fetched inside the loop because every case builds a new tree, and the slots are set
        // after the build for the same reason.
        auto& editor = WidgetAs<DestinationEditorWithSlots>("E");
        SetSlot(0, 0, 0, 0.8f);
        ASSERT_TRUE(ShowAtOwner(editor));
        EXPECT_EQ(editor.getPosition(), row.mExpected);
        EXPECT_EQ(editor.getWidth(), 200) << "the size stays";
        EXPECT_EQ(editor.getHeight(), 100);
    }
}

TEST_F(DestinationEditorTest, AZoomableAroundTheRowsTakesTheHeightOfTheShownRows)
{
    DestinationEditorWithSlots& editor =
        BuildSlots({}, R"(<zoomablecomponent title="E Zoom" x="0" y="0" w="200" h="100")"
                       R"( attached_comp="E Rows" adapt-to-children-height="1" max-height="300">)"
                       R"(<flex-vertical title="E Rows" x="0" y="0" w="200" h="90")"
                       R"( adapt-to-children-length="1">)" +
                           Rows(3) + "</flex-vertical></zoomablecomponent>");
    ASSERT_EQ(editor.GetZoomables().size(), 1u);
    ASSERT_EQ(editor.GetRowWidgets().size(), 3u) << "found inside the zoomable";
    auto& zoomable = WidgetAs<ZoomableComponent>("E Zoom");
    for (int k = 0; k < 3; ++k)
    {
        SetSlot(k, 0, 0, 0.8f);
    }
    ASSERT_TRUE(ShowAtOwner(editor));
    // Measured after the popup has shown, since filling the rows is what changes the height. The
    // XML declares 100 for the zoomable and 90 for the flex box; both now follow the three visible
    // rows of at least 28 each.
    const int three = zoomable.getHeight();
    EXPECT_EQ(three, Widget("E Rows").getHeight());
    EXPECT_GE(three, 3 * 28);
    Picture("destination-editor-zoomable-three");
    SetSlot(1, 0, -1, 0.5f);
    SetSlot(2, 0, -1, 0.5f);
    editor.Refresh();
    EXPECT_EQ(zoomable.getHeight(), Widget("E Rows").getHeight());
    // Together with the next check this leaves a height from 28 up to 55: room for one row and
    // some spacing, but not for two rows.
    EXPECT_LT(zoomable.getHeight(), 2 * 28) << "fewer rows, a shorter zoomable";
    EXPECT_GE(zoomable.getHeight(), 28);
    Picture("destination-editor-zoomable-one");
}

TEST_F(DestinationEditorTest, DestinationGroupsComeFromTheContentNodes)
{
    // A group without an id is numbered by its position in its content node. Destination 1 gets
    // group 1 from the first node and 9 from the second. Destination 4 gets group 0 from the range
    // 2 .. 4 and again from "H", which the set keeps once. Parent 44 reaches only the destinations
    // of "G", not destination 1.
    TestDestinationEditor& editor = BuildTestEditor(
        R"(<content><dest-group name="G" dests="0, 3" dest-from="2" dest-to="4" dest-from2="7")"
        R"( dest-to2="7" dest-from3="5" dest-to3="6" parent="300"/><dest-group dests="1"/>)"
        R"(</content><content><dest-group name="H" dests="4"/><dest-group id="9" dests="1"/>)"
        R"(</content>)" +
        Rows(1));
    using Groups = std::map<uint32_t, std::set<uint8_t>>;
    // Group 0 takes 0 and 3, then 2 .. 4; the range 7 .. 7 ends its list; parent 300 is 44.
    EXPECT_EQ(editor.GetGroupsByDest(),
              (Groups{{0, {0, 44}}, {1, {1, 9}}, {2, {0, 44}}, {3, {0, 44}}, {4, {0, 44}}}));
    // The second content numbers from 0 again: its group 0 keeps the first name.
    EXPECT_EQ(editor.GetGroupNames(), (std::map<uint8_t, std::string>{{0, "G"}, {1, ""}, {9, ""}}));
    // Group ids are kept as uint8_t, so 255 is the largest one and an explicit 256 stops the
    // build.
    EXPECT_THAT(BuildError(R"(<testdestinationeditor title="E" nb-src="1" nb-dest="1")"
                           R"( dest-names="D"><content><dest-group id="256"/></content>)"
                           R"(</testdestinationeditor>)"),
                HasSubstr("attribute id too big: 256 (max 255)"));
}

TEST_F(DestinationEditorTest, SignalsTellWhatIsEditedOnShowHideAndAmountHover)
{
    // Group 3 holds destinations 0 and 2 and has parent 300, kept as 44; the second group is
    // number 1 by its position and holds 1 and 2. So destination 2 belongs to 1, 3 and 44, and
    // destination 0 to 3 and 44. The signal lists below follow from this.
    TestDestinationEditor& editor =
        BuildTestEditor(R"(<content><dest-group id="3" name="G" dests="0,2" parent="300"/>)"
                        R"(<dest-group dest-from="1" dest-to="2"/></content>)" +
                        Rows(3));
    // Destination 2 is reported first, so row 1 edits it and row 2 edits destination 0. The
    // signals come in this row order, not by destination number.
    editor.mReported = {RowOf(120, 2), RowOf(100, 0)};
    auto& sources = WidgetAs<TestSourceEditor>("S");
    ASSERT_TRUE(ShowAtOwner(editor));
    // The first argument of DestIsEdited, GrouptIsEdited and AmountIsHovered is on or off;
    // DestSwitchModId carries the amount parameter and the destination. The off signals cover all
    // five destinations but only the declared groups 1 and 3, not the parent 44.
    EXPECT_THAT(TakeSignals(),
                ElementsAre(
                    // SetOwner hid the popup first.
                    "DestIsEdited(0,0)", "DestIsEdited(0,1)", "DestIsEdited(0,2)",
                    "DestIsEdited(0,3)", "DestIsEdited(0,4)", "GrouptIsEdited(0,1)",
                    "GrouptIsEdited(0,3)",
                    // Shown with its two rows.
                    "DestIsEdited(1,2)", "DestSwitchModId(120,2)", "GrouptIsEdited(1,1)",
                    "GrouptIsEdited(1,3)", "GrouptIsEdited(1,44)", "DestIsEdited(1,0)",
                    "DestSwitchModId(100,0)", "GrouptIsEdited(1,3)", "GrouptIsEdited(1,44)",
                    "AmountIsHovered(0,2)", "AmountIsHovered(0,0)"));
    // Each "show" lists destination, source and amount parameter. The exchange empties the list,
    // so the next check sees only what the hover adds.
    EXPECT_THAT(std::exchange(sources.mTargets, {}), ElementsAre("show 2,0,120", "show 0,0,100"));

    // The pointer enters the second row's amount bar, then leaves it.
    SmartComponent& bar = Widget("E Dest 2 Amount");
    bar.mouseEnter(EventAt(bar, {5, 5}));
    // Row 2 edits destination 0. Both declared groups are switched off first, then the groups of
    // the hovered destination come on, so group 1, which belongs to destination 2, stays off.
    EXPECT_THAT(TakeSignals(),
                ElementsAre("GrouptIsEdited(0,1)", "GrouptIsEdited(0,3)", "AmountIsHovered(1,0)",
                            "GrouptIsEdited(1,3)", "GrouptIsEdited(1,44)"));
    // While one amount is hovered the source editor keeps only that destination's target: 2 is
    // hidden and 0 is shown again.
    EXPECT_THAT(std::exchange(sources.mTargets, {}), ElementsAre("hide 2", "show 0,0,100"));
    bar.mouseExit(EventAt(bar, {5, 5}));
    // Leaving sends the same group signals as entering, but with the hover off, and the source
    // editor hides the targets of both rows.
    EXPECT_THAT(TakeSignals(),
                ElementsAre("GrouptIsEdited(0,1)", "GrouptIsEdited(0,3)", "AmountIsHovered(0,0)",
                            "GrouptIsEdited(1,3)", "GrouptIsEdited(1,44)"));
    EXPECT_THAT(std::exchange(sources.mTargets, {}), ElementsAre("hide 2", "hide 0"));

    // Hidden directly, without the timer. The popup withdraws what it announced: every
    // destination, the declared groups, then the hover of each row in row order.
    editor.HideComponent();
    EXPECT_THAT(TakeSignals(),
                ElementsAre("DestIsEdited(0,0)", "DestIsEdited(0,1)", "DestIsEdited(0,2)",
                            "DestIsEdited(0,3)", "DestIsEdited(0,4)", "GrouptIsEdited(0,1)",
                            "GrouptIsEdited(0,3)", "AmountIsHovered(0,2)", "AmountIsHovered(0,0)"));
    EXPECT_THAT(sources.mTargets, ElementsAre("hide 2", "hide 0"));
}

TEST_F(DestinationEditorTest, ASidechainRowShowsItsBarInTheSelectedSourcesColour)
{
    TestDestinationEditor& editor = BuildTestEditor(Row(1, true));
    DestinationModulationRow row = RowOf(100, 0);
    row.mSidechainSourceParamId = kRowScSource;
    row.mSidechainAmountParamId = kRowScAmount;
    editor.mReported = {row};
    auto& bar = WidgetAs<SoftBar>("E Dest 1 Sidechain Amount");
    SmartComponent& border = Widget("E Dest 1 Sidechain Amount Border");
    // Both colours are read before the popup first shows, because filling the row may recolour the
    // bar and its border.
    const juce::Colour barColour = bar.GetForeground().GetColour();
    const juce::Colour borderColour = border.GetBorderPart().GetColour();

    // The selector has four items and item j is written as j / 3. Item 0 selects no source, so bar
    // and border hide; item j above 0 stands for source j - 1.
    Write(kRowScSource, 0.0f);
    ASSERT_TRUE(ShowAtOwner(editor));
    EXPECT_EQ(BoundId("E Dest 1 Sidechain Source"), kRowScSource);
    EXPECT_EQ(BoundId("E Dest 1 Sidechain Amount"), kRowScAmount);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(border.isVisible());
    EXPECT_EQ(bar.GetForeground().GetColour(), barColour) << "item 0 changes no colour";
    EXPECT_EQ(border.GetBorderPart().GetColour(), borderColour);

    Write(kRowScSource, 2.0f / 3.0f); // item 2: source 1
    editor.Refresh();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(border.isVisible());
    // The bar and its border both take the colour that "S" gives source 1, which is why this test
    // needs the source editor.
    EXPECT_EQ(bar.GetForeground().GetColour(), juce::Colour(0xFF00FF00u));
    EXPECT_EQ(border.GetBorderPart().GetColour(), juce::Colour(0xFF00FF00u));
    Picture("destination-editor-sidechain");

    // A drag on the selector updates the display at once.
    Write(kRowScSource, 0.0f);
    SmartComponent& selector = Widget("E Dest 1 Sidechain Source");
    // No Refresh here: the drag handler alone reads the selector, now back at item 0, and hides
    // the bar.
    editor.onSmartComponentMouseDrag(&selector, EventAt(selector, {2, 2}));
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(DestinationEditorTest, WithoutItsSourceEditorTheSidechainKeepsItsColours)
{
    // source-editor-name points to the owner "O", a component that exists but is no source editor.
    // The build accepts this and the editor simply has none.
    Build(Owner() +
          R"(<testdestinationeditor title="E" x="0" y="0" w="200" h="100" hide="1")"
          R"( nb-src="3" nb-dest="1" dest-names="D0" source-editor-name="O">)" +
          Row(1, true) + "</testdestinationeditor>");
    auto& editor = WidgetAs<TestDestinationEditor>("E");
    EXPECT_EQ(editor.GetSourceEditor(), nullptr) << "a component of another kind";
    DestinationModulationRow row = RowOf(100, 0);
    row.mSidechainSourceParamId = kRowScSource;
    row.mSidechainAmountParamId = kRowScAmount;
    editor.mReported = {row};
    auto& bar = WidgetAs<SoftBar>("E Dest 1 Sidechain Amount");
    const juce::Colour barColour = bar.GetForeground().GetColour();
    // The last item, 3, selects source 2. The bar still shows, as its visibility depends on the
    // selector alone; only the colour needs a source editor.
    Write(kRowScSource, 1.0f);
    ASSERT_TRUE(ShowAtOwner(editor));
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.GetForeground().GetColour(), barColour);
}

// GUI XML that must not build, with a part of the error text it has to give.
struct DestinationRefusalCase
{
    std::string mXml;
    const char* mText;
};

TEST_F(DestinationEditorTest, GuiFaultsAreRefusedWithTheirTexts)
{
    // The tag is left open so that each case can add its own nb-dest, names and children. The last
    // case writes its own tag because it has to lack nb-src.
    const std::string editor =
        R"(<testdestinationeditor title="E" x="0" y="0" w="200" h="100" nb-src="3" )";
    // The first two cases each leave out one of the two widgets a row container needs: the text,
    // then the amount slider. The next two differ in the number of names: two for three
    // destinations, then none for two. 4097 is the first value above the limit for nb-dest.
    const DestinationRefusalCase cases[] = {
        {editor + R"(nb-dest="1" dest-names="D0"><smartcomponent title="E Dest 1 Container")"
                  R"( x="0" y="0" w="10" h="10"><softbar title="E Dest 1 Amount" param="Amount0")"
                  R"( x="0" y="0" w="5" h="5"/></smartcomponent></testdestinationeditor>)",
         "[DestinationEditorBase] must define a Text component and an Amount Slider"},
        {editor +
             R"(nb-dest="1" dest-names="D0"><smartcomponent title="E Dest 1 Container")"
             R"( x="0" y="0" w="10" h="10"><label title="E Dest 1 Text" x="0" y="0" w="5" h="5"/></smartcomponent>)"
             R"(</testdestinationeditor>)",
         "[DestinationEditorBase] must define a Text component and an Amount Slider"},
        {editor + R"(nb-dest="3" dest-names="D0,D1"/>)",
         "[DestinationEditorBase] dest-names: Must declare 3 destination names. Only 2 "
         "destination names are declared"},
        {editor + R"(nb-dest="2"/>)",
         "[DestinationEditorBase] wrong number of destination names defined 0 (param) vs 2 (gui "
         "attribute)"},
        {editor + R"(nb-dest="4097"/>)", "attribute nb-dest too big: 4097 (max 4096)"},
        {R"(<testdestinationeditor title="E" x="0" y="0" w="9" h="9" nb-dest="1"/>)",
         "Attribute (nb-src) required"},
    };
    for (const DestinationRefusalCase& row : cases)
    {
        SCOPED_TRACE(row.mXml);
        EXPECT_THAT(BuildError(row.mXml), HasSubstr(row.mText));
    }
    // The two faults in the names are found at different moments: missing names only once the
    // children are loaded, a wrong number of declared names already in the constructor. The
    // function in the text tells them apart.
    EXPECT_THAT(BuildError(editor + R"(nb-dest="2"/>)"),
                HasSubstr("(Kestavo::JuceKestavoLib::DestinationEditorBase::"
                          "UpdateAfterChildrenLoading:"))
        << "the function names the origin";
    EXPECT_THAT(BuildError(editor + R"(nb-dest="3" dest-names="D0,D1"/>)"),
                HasSubstr("(Kestavo::JuceKestavoLib::DestinationEditorBase::"
                          "DestinationEditorBase:"));
    EXPECT_EQ(BuildError(editor + R"(nb-dest="1" dest-names="D0"/>)"), "built")
        << "rows are optional; such a popup never shows";
}

TEST_F(DestinationEditorTest, SetDestNameReplacesANameAndLogsAnInvalidIndex)
{
    TestDestinationEditor& editor = BuildTestEditor(Rows(1));
    auto slot = TestSupport::SlotOf<void(const std::string&, int)>(editor, "SetDestName");
    ASSERT_TRUE(slot);
    slot("Cutoff", 1);
    EXPECT_EQ(editor.GetDestNames().at(1), "Cutoff");
    // Capturing starts after the valid call, so the log holds what the two invalid ones write.
    TestSupport::LogCapture log;
    slot("x", 7);
    slot("y", -1);
    EXPECT_TRUE(
        log.Contains("gui", LogLevel::Error,
                     "[DestinationEditorBase] Slot SetDestNameused with an invalid index 7"));
    EXPECT_TRUE(log.Contains("invalid index -1"));
    // An invalid index is only logged: neither 7 nor -1 adds a name, and the list keeps its five
    // entries.
    EXPECT_EQ(editor.GetDestNames().size(), 5u);
}
} // namespace
} // namespace Kestavo::ModulationTest
