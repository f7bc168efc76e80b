// Drags of modulation sources over the drag destination, the source editor and its sidechain drop
// zones, delivered by calling the targets' drag-and-drop callbacks with a test drag source; the
// drag destination's construction, linking, hover and targets.

#include "DestinationEditorFixture.h"
#include "widgets/modulation/IDragSource.h"
#include "widgets/modulation/ModulationDragDest.h"
#include "widgets/modulation/SidechainDropZone.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/features/WithModulationDisplayTestAccess.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/** A modulation source being dragged: where the drag is, the test says. */
class TestDragSource : public SmartComponent, public IDragSource
{
public:
    explicit TestDragSource(uint8_t source)
        : SmartComponent("Drag")
        , mSource(source)
    {
    }

    void OnDragEnded() override { ++mEnded; }

    uint8_t GetSourceIndex() override { return mSource; }

    // Compares by pointer only, so a test moves the drag by assigning mOver and nothing depends on
    // real mouse positions. While mOver is null, no existing component counts as being under the
    // drag.
    bool IsDragOver(juce::Component* component) override { return component == mOver; }

    uint8_t mSource;
    // Not owned. Set it before calling an exit callback, because the target asks where the drag is
    // now to decide between hiding the popup and leaving it open.
    juce::Component* mOver = nullptr;
    int mEnded = 0;
};

/** A drag destination whose owner is null. */
class NullOwnerDest : public SmartComponent
{
public:
    // The null owner makes the constructor of mDest throw, so no object of this class is ever
    // completed; the exception comes out of the factory that called new.
    NullOwnerDest(const XmlNode* node, const std::string& name, SShared& shared)
        : SmartComponent(name)
        , mDest(nullptr, node, shared)
    {
    }

    ModulationDragDest mDest;
};

/** A zone drawn at render scale 2. */
class ScaledZone : public SidechainDropZone
{
public:
    using SidechainDropZone::SidechainDropZone;

    // Doubles the zone's pixel sizes: a zone size of 30 gives a child 60 pixels wide and high.
    float GetRenderScale() const override { return 2.0f; }
};

// Each test builds its document with BuildDrag, sets up the test editor's modulations and the ids
// it hands out, then calls the drag or mouse callbacks itself and reads the calls the editor
// recorded. No real drag runs, so the order of enter, exit and drop is entirely the test's
// responsibility.
class ModulationDragTest : public DestinationEditorFixture
{
protected:
    /** Drag destination "D" (destination 2) around the modulation knob "K" (entries on
        "Amount1" and "DestOn1") unless a plain child is asked, and source editor "S" with two
        knobs and their sidechain knobs. */
    void BuildDrag(bool withKnob = true, const std::string& editorName = "S")
    {
        // The knob's own parameter is entry 0, and the "mod-amount" child becomes entry 1, the one
        // that showing a modulation rebinds. The plain child has the same title and bounds but no
        // modulation display, so the destination finds no target in it.
        const std::string inside =
            withKnob ? R"(<softknob title="K" type="modulation" param="Amount0" x="5" y="5")"
                       R"( w="50" h="50"><multiple_params title="mod-amount" param="Amount1"/>)"
                       R"(<multiple_params title="mod-activated" param="DestOn1"/></softknob>)"
                     : R"(<smartcomponent title="K" x="5" y="5" w="50" h="50"/>)";
        // The editor name goes only into the destination's attribute; the editor itself is titled
        // "S" whatever is passed. Any other name therefore leaves the destination unlinked while
        // "S" still exists to be checked. The destination stands before the editor in the
        // document, so the link cannot depend on the editor being created first.
        Build(R"(<modulation_drag_dest title="D" x="200" y="20" w="60" h="60" dest-index="2")"
              R"( bg-color="#FF404040" source-editor-name=")" +
              editorName + R"(">)" + inside +
              R"(</modulation_drag_dest><testsourceeditor title="S" x="0" y="0" w="10" h="10")"
              R"( hide="1" nb-src="3" nb-dest="5" )" +
              kSourceColours +
              R"(><smartcomponent title="S Background" x="0" y="0" w="10" h="10")"
              R"( bg-color="#FF303030">)"
              R"(<softknob title="S Amount 1" param="Amount0" x="0" y="0" w="60" h="60"/>)"
              R"(<softknob title="S Sidechain 1" param="ScAmount" x="0" y="0" w="30" h="30"/>)"
              R"(<softknob title="S Amount 2" param="Amount0" x="0" y="0" w="60" h="60"/>)"
              R"(<softknob title="S Sidechain 2" param="ScAmount" x="0" y="0" w="30" h="30"/>)"
              R"(</smartcomponent></testsourceeditor>)");
    }

    // Looks the widget up by its title at each call, so it needs a built document and gives the
    // current widget again after Reset and another BuildDrag.
    ModulationDragDestComponent& Dest() const { return WidgetAs<ModulationDragDestComponent>("D"); }

    TestSourceEditor& Editor() const { return WidgetAs<TestSourceEditor>("S"); }

    // The description is empty and the position fixed, so the source component is the only thing
    // by which a target can accept or refuse the drag. The source must outlive the callback that
    // receives these details.
    static juce::DragAndDropTarget::SourceDetails Details(juce::Component& source)
    {
        return juce::DragAndDropTarget::SourceDetails(juce::var(), &source, {1, 1});
    }

    // Fills only the source and the amount parameter. The other fields keep their defaults; tests
    // that need a sidechain set its flag, source and amount afterwards.
    static ModulationEntry Entry(uint8_t source, int32_t amount)
    {
        ModulationEntry entry;
        entry.mSource = source;
        entry.mAmountParam = amount;
        return entry;
    }
};

TEST_F(ModulationDragTest, ConstructionAndLinking)
{
    // Keeps this text if nothing is thrown, so a destination that accepted a null owner would fail
    // the match below with a readable value.
    std::string refused = "built";
    try
    {
        // The tag must be known to the builder before the document that uses it is built.
        mBuilder->AddFactory(
            "nullownerdest",
            [](const XmlNode* node, const std::string& name, SShared& shared) -> SmartComponent*
            { return new NullOwnerDest(node, name, shared); });
        Build(R"(<nullownerdest title="N" x="0" y="0" w="9" h="9" source-editor-name="S"/>)");
    }
    catch (const CException& error)
    {
        refused = error.what();
    }
    EXPECT_THAT(refused,
                HasSubstr("[ModulationDragDest] The owner is not allowed to be null("
                          "Kestavo::JuceKestavoLib::ModulationDragDest::ModulationDragDest:"));
    EXPECT_THAT(BuildError(R"(<modulation_drag_dest title="D" x="0" y="0" w="9" h="9"/>)"),
                HasSubstr("Attribute (source-editor-name) required not defined"));

    Reset();
    // Has to exist before the build, since the warning is logged while the document is being
    // linked.
    TestSupport::LogCapture log;
    BuildDrag(true, "Nowhere");
    EXPECT_TRUE(log.Contains("gui", LogLevel::Warning,
                             "[ModulationDragDest] Source Editor Component not found in the map"));
    EXPECT_EQ(Dest().GetSourceEditor(), nullptr);
    Dest().OnMouseEnterGroup(EventAt(Dest(), {5, 5}));
    // The popup opens from a timer, so its absence can only be checked after running the message
    // loop for a while. Without this wait the check would pass even if an opening were pending.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(120);
    EXPECT_FALSE(Editor().isVisible()) << "an unlinked destination never opens a popup";

    Reset();
    BuildDrag();
    EXPECT_EQ(Dest().GetSourceEditor(), &Editor());
    ASSERT_EQ(Dest().GetTargets().size(), 1u);
    EXPECT_EQ(Dest().GetIndex(), 2);
    EXPECT_EQ(Dest().GetBounds(), juce::Rectangle<int>(200, 20, 60, 60));
    // Registered: the editor reaches its targets for destination 2.
    Editor().ShowTargetsForDestination(2, 1, SlotId(kSlotAmount, 3, 0));
    // Entry 0 is the knob's own value and must survive; only entry 1, the modulation amount, moves
    // from its built parameter to the one of slot 3.
    EXPECT_EQ(BoundId("K"), SlotId(kSlotAmount, 0, 0)) << "the knob's own parameter stays";
    EXPECT_EQ(WidgetAs<IViewControlled>("K").GetParamIdFromIdx(1), SlotId(kSlotAmount, 3, 0));
}

TEST_F(ModulationDragTest, ADestinationWithoutModulationDisplaysNeverRegistersButStillOpens)
{
    BuildDrag(false);
    EXPECT_TRUE(Dest().GetTargets().empty());
    Editor().mModulations = {Entry(0, SlotId(kSlotAmount, 0, 0))};
    Editor().ShowTargetsForDestination(2, 0, 100); // nothing registered: no crash, no target
    // A value the signal is not expected to send, so the 1 and the 0 seen below must have come
    // from the enter and the exit.
    int over = -1;
    TestSupport::SignalOf<void(int)>(Dest(), "MouseIsOverGroup")
        ->connect([&over](int v) { over = v; });
    Dest().OnMouseEnterGroup(EventAt(Dest(), {5, 5}));
    EXPECT_EQ(over, 1);
    EXPECT_TRUE(Dest().IsMouseOver());
    // Entering raises the signal at once but opens the popup later, hence the wait; leaving works
    // the same way, with 0 sent immediately and the popup hidden afterwards.
    ASSERT_TRUE(WaitFor([this] { return Editor().isVisible(); }));
    EXPECT_THAT(Editor().mAskedDestinations, ::testing::Contains(2u));
    // A y of 200 lies well outside the 60 pixel high destination, so this is a real departure and
    // not a move onto the knob inside it.
    Dest().OnMouseExitGroup(EventAt(Dest(), {5, 200}));
    EXPECT_EQ(over, 0);
    EXPECT_TRUE(WaitFor([this] { return !Editor().isVisible(); }));
}

TEST_F(ModulationDragTest, ShowTargetsBindsColoursAndShowsTheModulation)
{
    BuildDrag();
    auto& knob = WidgetAs<WithModulationDisplay>("K");
    Write(SlotId(kSlotAmount, 4, 0), 0.9f);
    Dest().ShowTargets(SlotId(kSlotAmount, 4, 0), SlotId(kSlotActivation, 4, 0),
                       juce::Colour(0xFF00FF00u), true);
    auto& view = WidgetAs<IViewControlled>("K");
    // The knob is asked for its entry indices, so these checks do not depend on the order of its
    // parameter children.
    EXPECT_EQ(view.GetParamIdFromIdx(knob.GetAmountParamIndex()), SlotId(kSlotAmount, 4, 0));
    EXPECT_EQ(view.GetParamIdFromIdx(knob.GetActivatedParamIndex()), SlotId(kSlotActivation, 4, 0));
    EXPECT_EQ(WithModulationDisplayTestAccess::GetModColour(knob), juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsAmountBipolar(knob));
    mRoot->setVisible(true);
    const juce::Image shown = Picture("drag-dest-targets");
    int green = 0;
    // Scans the destination's rectangle in root coordinates, x 200 to 259 and y 20 to 79. Only
    // pixels of exactly the given colour count, so blended edge pixels are left out, and the same
    // scan after HideTargets must find none.
    for (int y = 20; y < 80; ++y)
    {
        for (int x = 200; x < 260; ++x)
        {
            green += shown.getPixelAt(x, y) == juce::Colour(0xFF00FF00u) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 0) << "the modulation span in the source's colour";
    Dest().HideTargets();
    const juce::Image hidden = Picture("drag-dest-hidden");
    int after = 0;
    for (int y = 20; y < 80; ++y)
    {
        for (int x = 200; x < 260; ++x)
        {
            after += hidden.getPixelAt(x, y) == juce::Colour(0xFF00FF00u) ? 1 : 0;
        }
    }
    EXPECT_EQ(after, 0);
}

TEST_F(ModulationDragTest, ADragCreatesAPendingModulationThatLeavingRemovesAndDroppingKeeps)
{
    BuildDrag();
    TestSourceEditor& editor = Editor();
    editor.mModulations = {Entry(0, SlotId(kSlotAmount, 0, 0))};
    // The id the test editor hands out for the next created modulation. An empty value stands for
    // a refused creation.
    editor.mCreatedId = SlotId(kSlotAmount, 1, 0);
    TestDragSource drag(1);
    drag.mOver = &Dest();
    ASSERT_TRUE(Dest().isInterestedInDragSource(Details(drag)));
    SmartComponent plain("Plain");
    EXPECT_FALSE(Dest().isInterestedInDragSource(Details(plain)));
    Dest().itemDragEnter(Details(plain)); // ignored
    EXPECT_TRUE(editor.mCalls.empty());

    // The destination carries only source 0, so dragging source 1 asks for a new modulation:
    // "create 1,2" is source 1 on destination 2. The new entry is shown after the existing one, at
    // index 1, marked as pending.
    Dest().itemDragEnter(Details(drag));
    EXPECT_THAT(editor.mCalls, ElementsAre("create 1,2"));
    EXPECT_TRUE(editor.isVisible()) << "shown at once";
    ASSERT_EQ(editor.GetDisplayedModulations().size(), 2u);
    EXPECT_TRUE(editor.GetDisplayedModulations()[1].mIsPending);
    EXPECT_TRUE(editor.mDragOverOwner);
    EXPECT_EQ(editor.GetOwnerIndex(), 2);
    // Every row reserves sidechain space during the drag; the zones show for the free knobs.
    EXPECT_EQ(editor.getHeight(), 60 + 30 + 20 + 30);
    EXPECT_TRUE(editor.GetDropZones()[0]->isVisible());
    Picture("drag-pending");

    // Leaving the destination away from the popup: removed and hidden.
    drag.mOver = nullptr;
    // The drag is over neither the destination nor the popup, so the pending modulation is taken
    // back under the id it was created with, the 110 in the recorded call, and the popup closes.
    Dest().itemDragExit(Details(drag));
    EXPECT_THAT(editor.mCalls, ElementsAre("create 1,2", "remove 110"));
    EXPECT_FALSE(editor.isVisible());

    // Again, leaving onto the open popup: removed, the popup and its knobs stay.
    Dest().itemDragEnter(Details(drag));
    // Taken before the drag leaves, to show that removing the pending entry does not lay the knobs
    // out again under the pointer.
    const juce::Point<int> first = Widget("S Amount 1").getPosition();
    drag.mOver = &editor;
    Dest().itemDragExit(Details(drag));
    EXPECT_EQ(editor.mCalls.back(), "remove 110");
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.mDragMovedIntoEditor);
    EXPECT_EQ(Widget("S Amount 1").getPosition(), first);
    editor.itemDragExit(Details(drag)); // still over the popup: nothing
    EXPECT_TRUE(editor.isVisible());
    // Ends the drag for the popup: both drag flags must be cleared here, since the destination
    // gets no drop callback when the release happens over the editor.
    editor.itemDropped(Details(drag));
    EXPECT_FALSE(editor.mDragMovedIntoEditor);
    EXPECT_FALSE(editor.mDragOverOwner);
    EXPECT_THAT(editor.mModulations, ::testing::SizeIs(1))
        << "dropping on the popup assigns nothing";

    // Dropping on the destination keeps it; the popup refreshes without the pending mark.
    drag.mOver = &Dest();
    Dest().itemDragEnter(Details(drag));
    Dest().itemDropped(Details(drag));
    // Dropping forgets the pending id without removing the modulation, so the last recorded call
    // is still the creation. A pending id left set would let a later exit delete a modulation the
    // user had kept.
    ASSERT_EQ(editor.GetDisplayedModulations().size(), 2u);
    EXPECT_FALSE(editor.GetDisplayedModulations()[1].mIsPending);
    EXPECT_FALSE(editor.mPendingModulation);
    EXPECT_EQ(editor.mCalls.back(), "create 1,2");

    // A source it already carries creates nothing and removes nothing.
    editor.mCalls.clear();
    // Source 1 was kept by the drop above, so entering creates nothing. With nothing pending, the
    // exit has nothing to remove either.
    Dest().itemDragEnter(Details(drag));
    drag.mOver = nullptr;
    Dest().itemDragExit(Details(drag));
    EXPECT_TRUE(editor.mCalls.empty());
}

TEST_F(ModulationDragTest, AZoneIsACircleAtTheBottomCentre)
{
    const std::vector<juce::Colour> colours{juce::Colour(0xFFFF0000u)};
    ScaledZone zone("Z", nullptr, 30, juce::Colour(0xFF2B2B2Bu), colours);
    auto* child = new SmartComponent("Z Zone");
    zone.addChildComponent(child);
    zone.SetZoneChild(child);
    zone.AddSmartChild(child);
    // Sized only after the zone child is attached, so that the resize lays the child out.
    zone.setBounds(0, 0, 120, 180);
    zone.setVisible(true);
    // Size 30 at scale 2 is 60 pixels. Centred in a width of 120 that gives x = (120 - 60) / 2 =
    // 30, and resting on the bottom of 180 it gives y = 180 - 60 = 120. The corner size of 30 is
    // half the side, which makes the square a circle.
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(30, 120, 60, 60));
    EXPECT_EQ(child->GetRoundedCorners(), 15);
    EXPECT_FLOAT_EQ(child->GetRoundedCornersSize(), 30.0f);
    EXPECT_FLOAT_EQ(child->GetBorderPart().GetThickness(), 3.0f);
    EXPECT_TRUE(child->GetBorder());
    EXPECT_EQ(child->GetBorderPart().GetColour(), juce::Colour(0xFF2B2B2Bu));
    EXPECT_EQ(child->GetBackground().GetColour(), juce::Colour(0xFF2B2B2Bu));
    TestDragSource drag(0);
    zone.itemDragEnter(Details(drag)); // no editor: nothing
    EXPECT_EQ(child->GetBackground().GetColour(), juce::Colour(0xFF2B2B2Bu));
}

TEST_F(ModulationDragTest, DraggingOverAZoneGivesTheModulationAProvisionalSidechain)
{
    BuildDrag();
    TestSourceEditor& editor = Editor();
    editor.mModulations = {Entry(0, SlotId(kSlotAmount, 0, 0)),
                           Entry(1, SlotId(kSlotAmount, 1, 0))};
    // Row 1 already has a sidechain while row 0 has none, so only the first zone is offered during
    // the drag.
    editor.mModulations[1].mHasSidechain = true;
    editor.mModulations[1].mSidechainSource = 0;
    editor.mModulations[1].mSidechainAmountParam = kRowScAmount;
    editor.mSidechainId = kRowScSource;
    TestDragSource drag(2);
    drag.mOver = &Dest();
    // Refuses the modulation the drag would create, so the rows stay the two set above and the
    // zones can be checked by themselves.
    editor.mCreatedId.reset();
    Dest().itemDragEnter(Details(drag));
    SidechainDropZone& zone = *editor.GetDropZones()[0];
    SmartComponent& child = *zone.GetZoneChild();
    EXPECT_TRUE(zone.isVisible()) << "a modulation without sidechain";
    EXPECT_FALSE(editor.GetDropZones()[1]->isVisible()) << "this one has its sidechain";
    EXPECT_EQ(zone.GetSlotSource(), 0);
    // Drops the calls made on entering the destination, leaving only those the zone causes.
    editor.mCalls.clear();

    zone.itemDragEnter(Details(drag));
    // The 0 is the source of the modulation the zone belongs to; the dragged source and the
    // destination are both number 2.
    EXPECT_THAT(editor.mCalls, ElementsAre("sidechain 0,2,2,none"));
    EXPECT_EQ(editor.mPendingSidechain, kRowScSource);
    // The colour of source 2, 0xFF0000FF, with its alpha lowered to 0x80.
    EXPECT_EQ(child.GetBackground().GetColour(), juce::Colour(0x800000FFu));
    zone.itemDragExit(Details(drag));
    EXPECT_THAT(editor.mCalls, ElementsAre("sidechain 0,2,2,none",
                                           "remove sidechain " + std::to_string(kRowScSource)));
    EXPECT_FALSE(editor.mPendingSidechain);
    EXPECT_EQ(child.GetBackground().GetColour(), zone.GetZoneColour());

    // The exit removed the first provisional sidechain, so entering makes a new one. The drop then
    // keeps it: the pending id is cleared and no remove call follows.
    zone.itemDragEnter(Details(drag));
    zone.itemDropped(Details(drag));
    EXPECT_FALSE(editor.mPendingSidechain) << "cleared, not removed";
    EXPECT_EQ(editor.mCalls.back(), "sidechain 0,2,2,none");
    EXPECT_FALSE(editor.mDragOverOwner);
    EXPECT_FALSE(zone.isVisible()) << "the editor restored";

    // Over a modulation that has its sidechain, only the colour changes; a refused sidechain
    // leaves nothing pending.
    SidechainDropZone& second = *editor.GetDropZones()[1];
    // Aims the zone at source 1, the modulation whose sidechain is already set, so entering must
    // not replace it.
    second.SetSlotSource(1);
    editor.mCalls.clear();
    second.itemDragEnter(Details(drag));
    EXPECT_TRUE(editor.mCalls.empty());
    EXPECT_EQ(second.GetZoneChild()->GetBackground().GetColour(), juce::Colour(0x800000FFu));
    editor.mSidechainId.reset();
    zone.itemDragEnter(Details(drag));
    EXPECT_FALSE(editor.mPendingSidechain);
}
} // namespace
} // namespace Kestavo::ModulationTest

namespace Kestavo::ModulationTest
{
namespace
{
TEST_F(ModulationDragTest, HoveringAKnobShowsItsModulationOnTheOwnersTargets100MsLater)
{
    BuildDrag();
    TestSourceEditor& editor = Editor();
    // The editor's knobs follow the order of this list and not the source numbers: the second row,
    // "S Amount 2", shows source 2 through slot 3.
    editor.mModulations = {Entry(0, SlotId(kSlotAmount, 0, 0)),
                           Entry(2, SlotId(kSlotAmount, 3, 0))};
    Strings edited;
    TestSupport::SignalOf<void(int, int)>(editor, "SrcIsEdited")
        ->connect([&edited](int a, int b)
                  { edited.push_back(std::to_string(a) + "," + std::to_string(b)); });
    Dest().OnMouseEnterGroup(EventAt(Dest(), {5, 5}));
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    // The first number is the edited flag and the second the source: sources 0 and 2 modulate this
    // destination, giving "1,0" and "1,2", and source 1 does not, giving "0,1". Further emissions
    // are allowed.
    EXPECT_THAT(edited, ::testing::IsSupersetOf({"1,0", "0,1", "1,2"}));
    SmartComponent& knob = Widget("S Amount 2");
    knob.mouseEnter(EventAt(knob, {30, 30}));
    auto& view = WidgetAs<IViewControlled>("K");
    auto& display = WidgetAs<WithModulationDisplay>("K");
    // Entering the knob only starts the timer; the target keeps its previous amount until it
    // fires.
    EXPECT_NE(view.GetParamIdFromIdx(display.GetAmountParamIndex()), SlotId(kSlotAmount, 3, 0));
    // Waits for the timer itself to stop, so the check does not depend on how exactly the 100 ms
    // are kept.
    ASSERT_TRUE(
        WaitFor([&editor] { return !editor.isTimerRunning(SourceEditorBase::kTargetsTimer); }));
    EXPECT_EQ(view.GetParamIdFromIdx(display.GetAmountParamIndex()), SlotId(kSlotAmount, 3, 0));
    EXPECT_EQ(WithModulationDisplayTestAccess::GetModColour(display), juce::Colour(0xFF0000FFu))
        << "source 2's colour";
    mRoot->setVisible(true);
    Picture("source-editor-knob-hovered");
}

TEST_F(ModulationDragTest, ASidechainReservesSpaceOnEveryRowDuringADragAndOnlyOnItsRowAfter)
{
    BuildDrag();
    TestSourceEditor& editor = Editor();
    editor.mModulations = {Entry(0, SlotId(kSlotAmount, 0, 0))};
    editor.mModulations[0].mHasSidechain = true;
    editor.mModulations[0].mSidechainSource = 1;
    editor.mModulations[0].mSidechainAmountParam = kRowScAmount;
    editor.mCreatedId = SlotId(kSlotAmount, 1, 0);
    TestDragSource drag(2);
    drag.mOver = &Dest();
    Dest().itemDragEnter(Details(drag));
    ASSERT_EQ(editor.GetDisplayedModulations().size(), 2u);
    // Both modulations sit in one row of knobs: 60 for the knobs, 30 for the sidechain space, and
    // 20 and 30 for the rest, 140 in all.
    EXPECT_EQ(editor.getHeight(), 60 + 30 + 20 + 30) << "one row, its sidechain row";
    EXPECT_FALSE(editor.GetDropZones()[0]->isVisible()) << "it has a sidechain";
    Dest().itemDropped(Details(drag));
    // The space stays after the drop because source 0 still has a sidechain to show there.
    EXPECT_EQ(editor.getHeight(), 60 + 30 + 20 + 30) << "the first modulation keeps its row";
    EXPECT_FALSE(editor.mDragOverOwner);

    // Without any sidechain the drag reserves a row, the drop gives it back.
    editor.mModulations = {Entry(0, SlotId(kSlotAmount, 0, 0)),
                           Entry(1, SlotId(kSlotAmount, 2, 0))};
    editor.mCreatedId = SlotId(kSlotAmount, 4, 0);
    Dest().itemDragEnter(Details(drag));
    EXPECT_EQ(editor.getHeight(), 60 + 30 + 20 + 30);
    for (int i = 0; i < 2; ++i)
    {
        SidechainDropZone& zone = *editor.GetDropZones()[static_cast<size_t>(i)];
        EXPECT_TRUE(zone.isVisible()) << i;
        // During a drag the zone's border shows which source would become the sidechain; the
        // background changes only once the drag enters the zone.
        EXPECT_EQ(zone.GetZoneChild()->GetBorderPart().GetColour(), juce::Colour(0xFF0000FFu))
            << "the dragged source's colour";
    }
    Dest().itemDropped(Details(drag));
    // No modulation has a sidechain, so the 30 reserved during the drag are given back: 140 - 30 =
    // 110.
    EXPECT_EQ(editor.getHeight(), 60 + 20 + 30);
}

TEST_F(ModulationDragTest, DragsFromOtherComponentsAreIgnoredEverywhere)
{
    BuildDrag();
    SmartComponent plain("Plain");
    const auto details = Details(plain);
    EXPECT_FALSE(Dest().isInterestedInDragSource(details));
    EXPECT_FALSE(Editor().isInterestedInDragSource(details));
    EXPECT_FALSE(Editor().GetDropZones()[0]->isInterestedInDragSource(details));
    // JUCE does not send these callbacks to a target that declined the drag. Calling them directly
    // checks that each one also tests the source for itself and leaves the editor's modulations
    // alone.
    Editor().GetDropZones()[0]->itemDragEnter(details);
    Editor().itemDragExit(details);
    Dest().itemDragExit(details);
    Dest().itemDropped(details);
    EXPECT_TRUE(Editor().mCalls.empty());
}
} // namespace
} // namespace Kestavo::ModulationTest
