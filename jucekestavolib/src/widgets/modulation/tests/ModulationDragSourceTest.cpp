// The modulation drag source, its display and its container: the 150 ms press-and-move that
// starts a drag, the signals around it, the display shown on hover, the container's focused
// source, another source held over it, and a drag source without container. Pointer events are
// delivered by calling the components' mouse callbacks; timers are the real ones.

#include "widgets/modulation/ModulationDragSource.h"

#include "DestinationEditorFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The least that counts as a modulation source: a component that also implements IDragSource. The
// drag callbacks receive a plain component, so the interface has to be on the same object.
class OtherSource : public SmartComponent, public IDragSource
{
public:
    OtherSource()
        : SmartComponent("Other")
    {
    }

    // Nothing to undo, as this source never starts a drag of its own.
    void OnDragEnded() override {}

    uint8_t GetSourceIndex() override { return 0; }

    // Answers yes for whatever component is asked about, so a component checking whether the
    // source is still above it is never told that it has left.
    bool IsDragOver(juce::Component* /*component*/) override { return true; }
};

class ModulationDragSourceTest : public DestinationEditorFixture
{
protected:
    /** Container "C" holding source "Src" (index 2) with a display when asked, beside the
        destination editor "E". */
    ModulationDragSource& BuildSource(const std::string& attributes = {},
                                      const std::string& children = {}, bool container = true)
    {
        // The start tag is left open at this point, so that a test can add attributes before the
        // ">" and children after it.
        const std::string source =
            R"(<modulation_drag_source title="Src" x="10" y="10" w="40" h="20" source-index="2")"
            R"( destination-editor-name="E" )" +
            attributes + ">" + children + "</modulation_drag_source>";
        // The editor starts hidden through hide="1". A test that wants to see it being hidden must
        // show it first.
        Build(R"(<testdestinationeditor title="E" x="0" y="100" w="200" h="100" hide="1")"
              R"( nb-src="3" nb-dest="5" dest-names="D0,D1,D2,D3,D4"/>)" +
              (container
                   ? R"(<draggable_modulation_container title="C" x="0" y="0" w="200" h="60">)" +
                         source + "</draggable_modulation_container>"
                   : source));
        auto& built = WidgetAs<ModulationDragSource>("Src");
        // Signals are looked up by name and argument type, so those carrying an int and those
        // without arguments need separate loops. The name is copied into the lambda because the
        // loop's own string is gone when the signal fires.
        for (const char* name : {"IsDragging"})
        {
            const std::string text = name;
            TestSupport::SignalOf<void(int)>(built, text)
                ->connect([this, text](int a)
                          { mSeen.push_back(text + "(" + std::to_string(a) + ")"); });
        }
        for (const char* name : {"StartDragging", "StopDragging", "IsDraggedOverByASource"})
        {
            const std::string text = name;
            TestSupport::SignalOf<void()>(built, text)
                ->connect([this, text] { mSeen.push_back(text); });
        }
        // "FocusedSrc" belongs to the container, so there is nothing to connect to when the source
        // is built without one.
        if (container)
        {
            TestSupport::SignalOf<void(int)>(Widget("C"), "FocusedSrc")
                ->connect([this](int a)
                          { mSeen.push_back("FocusedSrc(" + std::to_string(a) + ")"); });
        }
        return built;
    }

    // Records all connected signals in the order they were emitted, with the argument in brackets
    // where there is one, such as "FocusedSrc(-1)". One shared list lets a test check the order
    // across signals.
    Strings mSeen;
};

TEST_F(ModulationDragSourceTest, APressShorterThanTheDelayStartsNoDrag)
{
    ModulationDragSource& source = BuildSource();
    EXPECT_EQ(source.GetSourceIndex(), 2);
    ASSERT_NE(source.GetContainer(), nullptr);
    ASSERT_NE(source.GetDestinationEditor(), nullptr);
    // The message loop does not run between these calls, so the timer cannot fire however slow the
    // machine is; the release always comes within the delay.
    source.mouseDown(EventAt(source, {5, 5}));
    source.mouseDrag(EventAt(source, {8, 5}));
    EXPECT_TRUE(source.isTimerRunning(ModulationDragSource::kDragTimer));
    source.mouseUp(EventAt(source, {8, 5}));
    EXPECT_FALSE(source.isTimerRunning(ModulationDragSource::kDragTimer));
    EXPECT_FALSE(source.IsDragging());
    // A release emits "IsDragging(0)" and "StopDragging" even though no drag began, so listeners
    // must cope with a stop that had no start. What must not appear is "IsDragging(1)".
    EXPECT_THAT(mSeen, ::testing::IsSupersetOf({"IsDragging(0)", "StopDragging"}));
    EXPECT_THAT(mSeen, ::testing::Not(::testing::Contains("IsDragging(1)")));
}

TEST_F(ModulationDragSourceTest, APressHeldPastTheDelayStartsADragAndHidesTheDestinationEditor)
{
    ModulationDragSource& source = BuildSource();
    auto& editor = WidgetAs<TestDestinationEditor>("E");
    // The editor was built hidden; without this line the later check that the drag hides it would
    // pass for no reason.
    editor.setVisible(true);
    source.mouseDown(EventAt(source, {5, 5}));
    source.mouseDrag(EventAt(source, {8, 5}));
    // WaitFor lets the message loop run, and so the drag timer fire. The drag begins in that
    // timer, not in mouseDrag.
    ASSERT_TRUE(WaitFor([&source] { return source.IsDragging(); }));
    // The exact list fixes the order: the state changes before the start is announced, and
    // starting a drag does not touch the container's focus.
    EXPECT_THAT(mSeen, ElementsAre("IsDragging(1)", "StartDragging"));
    EXPECT_FALSE(editor.isVisible());
    // Once dragging, a move updates the stored position. (30, 15) still lies inside the 40 x 20
    // source, while the editor begins at y 100, so the drag is over the first and not the second.
    source.mouseDrag(EventAt(source, {30, 15}));
    EXPECT_EQ(source.GetLastDragPosition(), juce::Point<int>(30, 15));
    EXPECT_TRUE(source.IsDragOver(&source));
    EXPECT_FALSE(source.IsDragOver(&Widget("E")));
    mSeen.clear();
    // Ending the drag this way resets the flag and clears the container's focus with -1, but emits
    // neither "IsDragging(0)" nor "StopDragging", which come with a mouse release.
    source.OnDragEnded(); // as the container does when the drag ends away from it
    EXPECT_FALSE(source.IsDragging());
    EXPECT_THAT(mSeen, ElementsAre("FocusedSrc(-1)"));
    // The last position is still inside the source, yet without a running drag the answer must be
    // no.
    EXPECT_FALSE(source.IsDragOver(&source));
}

TEST_F(ModulationDragSourceTest, WithoutContainerNoDragStarts)
{
    ModulationDragSource& source = BuildSource({}, {}, false);
    EXPECT_EQ(source.GetContainer(), nullptr);
    source.mouseDown(EventAt(source, {5, 5}));
    source.mouseDrag(EventAt(source, {8, 5}));
    // Waits for the timer to have stopped, so the checks below look at the state after the delay
    // and not during it.
    ASSERT_TRUE(
        WaitFor([&source] { return !source.isTimerRunning(ModulationDragSource::kDragTimer); }));
    EXPECT_FALSE(source.IsDragging());
    // Has to come before the release, since mouseUp emits its signals even when no drag took
    // place.
    EXPECT_THAT(mSeen, ::testing::IsEmpty());
    source.mouseUp(EventAt(source, {8, 5}));
}

TEST_F(ModulationDragSourceTest, TheDisplayShowsOnHoverAndOnlyOneIsAllowed)
{
    // Kept in a variable because the text is used twice: as the one allowed display, and as the
    // first of two in the refused case.
    const std::string display =
        R"(<modulation_drag_source_display title="Disp" x="0" y="0" w="40" h="20" bg-color="#FF00FF00"/>)";
    ModulationDragSource& source = BuildSource(R"(show-display-comp-on-hover="1")", display);
    auto& shown = WidgetAs<ModulationDragSourceDisplay>("Disp");
    // The link is made in both directions while loading, and the display reports its owner's
    // index, 2, having no such attribute itself.
    EXPECT_EQ(source.GetDisplay(), &shown);
    EXPECT_EQ(shown.GetOwner(), &source);
    EXPECT_EQ(shown.GetSourceIndex(), 2);
    EXPECT_FALSE(shown.isVisible());
    source.mouseEnter(EventAt(source, {5, 5}));
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(WidgetAs<TestDestinationEditor>("E").isTimerRunning(IModulationEditor::kShowTimer))
        << "hovering opens the destination editor";
    source.mouseExit(EventAt(source, {5, 5}));
    EXPECT_FALSE(shown.isVisible());
    // Hovers again so that the display is visible when the press begins; after the exit above it
    // was already hidden, and the check during the drag would show nothing.
    source.mouseEnter(EventAt(source, {5, 5}));
    source.mouseDown(EventAt(source, {5, 5}));
    source.mouseDrag(EventAt(source, {8, 5}));
    ASSERT_TRUE(WaitFor([&source] { return source.IsDragging(); }));
    EXPECT_FALSE(shown.isVisible()) << "hidden while it is dragged";
    source.mouseUp(EventAt(source, {8, 5}));

    // A second display inside the same source is refused while building instead of silently
    // replacing the first.
    EXPECT_THAT(
        BuildError(
            R"(<draggable_modulation_container title="C" x="0" y="0" w="200" h="60">)"
            R"(<modulation_drag_source title="Src" x="0" y="0" w="40" h="20" source-index="1">)" +
            display +
            R"(<modulation_drag_source_display title="Disp2" x="0" y="0" w="40" h="20"/>)"
            R"(</modulation_drag_source></draggable_modulation_container>)"),
        HasSubstr("[ModulationDragSource] Several ModulationDragSourceDisplay have been "
                  "defined inside the dragsource. There must be only one"));
    EXPECT_THAT(BuildError(R"(<modulation_drag_source title="Src" x="0" y="0" w="40" h="20"/>)"),
                HasSubstr("source-index"));
    // The index is returned as a uint8_t, whose largest value is 255, so 256 would wrap to 0 if it
    // were accepted. The test leaves the wording of the message open.
    EXPECT_THAT(BuildError(R"(<modulation_drag_source title="Src" source-index="256"/>)"),
                ::testing::Not(HasSubstr("built")));
}

TEST_F(ModulationDragSourceTest, TheGroupFocusesTheSourceAndAnotherSourceHeldOverItSignals)
{
    ModulationDragSource& source = BuildSource();
    // The group callbacks, unlike mouseEnter, are checked for their effect on the container:
    // entering focuses index 2 and leaving sends -1. The exit event lies at x -5, outside the
    // source.
    source.OnMouseEnterGroup(EventAt(source, {5, 5}));
    EXPECT_TRUE(source.IsMouseOver());
    source.OnMouseExitGroup(EventAt(source, {-5, 5}));
    EXPECT_FALSE(source.IsMouseOver());
    EXPECT_THAT(mSeen, ElementsAre("FocusedSrc(2)", "FocusedSrc(-1)"));
    // The wait further down ends at the first recorded signal, so the focus signals must be
    // cleared first.
    mSeen.clear();

    // The two components differ in whether they implement IDragSource, which is what the source
    // under test must decide on.
    OtherSource other;
    SmartComponent plain("Plain");
    const juce::DragAndDropTarget::SourceDetails fromOther{juce::var(), &other, {5, 5}};
    const juce::DragAndDropTarget::SourceDetails fromPlain{juce::var(), &plain, {5, 5}};
    EXPECT_FALSE(source.isInterestedInDragSource(fromPlain));
    // Called directly although JUCE would not deliver it after the refusal above: itemDragEnter
    // must check the component for itself and start no timer.
    source.itemDragEnter(fromPlain);
    EXPECT_FALSE(source.isTimerRunning(ModulationDragSource::kDraggedOverTimer));
    // Entering and leaving without running the message loop must cancel the wait. The second entry
    // then stays, and its timer is the one that brings the signal.
    source.itemDragEnter(fromOther);
    source.itemDragExit(fromOther);
    EXPECT_FALSE(source.isTimerRunning(ModulationDragSource::kDraggedOverTimer));
    source.itemDragEnter(fromOther);
    ASSERT_TRUE(WaitFor([this] { return !mSeen.empty(); }));
    EXPECT_THAT(mSeen, ElementsAre("IsDraggedOverByASource"));
}

/** A container whose drag ending the test can call. */
class EndingContainer : public DraggableModulationContainer
{
public:
    using DraggableModulationContainer::DraggableModulationContainer;
    using DraggableModulationContainer::dragOperationEnded;
};

TEST_F(ModulationDragSourceTest, ASourceDeletedMidDragIsReachedByNothing)
{
    // Built by hand instead of from XML, because the test needs EndingContainer and control over
    // when the objects are destroyed.
    EndingContainer container("C");
    // A raw pointer, because ownership passes to the container: DeleteSmartChild below destroys
    // the object, and the pointer must not be used after that.
    auto* source = new ModulationDragSource("Src");
    // The source is registered twice, as a JUCE child and as a smart child.
    // UpdateAfterChildrenLoading must follow, for that is when the source learns of its container.
    container.addChildComponent(source);
    container.AddSmartChild(source);
    container.UpdateAfterChildrenLoading();
    ASSERT_EQ(source->GetContainer(), &container);
    source->mouseDown(EventAt(*source, {5, 5}));
    source->mouseDrag(EventAt(*source, {8, 5}));
    ASSERT_TRUE(source->isTimerRunning(ModulationDragSource::kDragTimer));
    // SourceDetails keeps its component as a weak reference, so after the deletion it yields null
    // and does not dangle.
    const juce::DragAndDropTarget::SourceDetails details{juce::var(), source, {5, 5}};
    source->itemDragEnter(details);
    container.DeleteSmartChild(source); // the editor closed mid-drag
    EXPECT_EQ(container.getNumChildComponents(), 0);
    // The drag's end arrives when its source is already gone, so the container must cope with
    // details that no longer name a component.
    container.dragOperationEnded(details);
    // Runs the loop well beyond the 150 ms of the drag timer, which was running at the deletion. A
    // callback into the destroyed source would come here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(400); // past both timers

    // And a container gone before its source: the source no longer reaches it.
    auto other = std::make_unique<EndingContainer>("C2");
    ModulationDragSource orphan("Orphan");
    orphan.SetContainer(other.get());
    // Destroys the container first, the reverse of the case above. The source must then report
    // null, so that OnDragEnded and a held press behave as if it never had a container.
    other.reset();
    EXPECT_EQ(orphan.GetContainer(), nullptr);
    orphan.OnDragEnded();
    orphan.mouseDown(EventAt(orphan, {5, 5}));
    orphan.mouseDrag(EventAt(orphan, {8, 5}));
    ASSERT_TRUE(
        WaitFor([&orphan] { return !orphan.isTimerRunning(ModulationDragSource::kDragTimer); }));
    EXPECT_FALSE(orphan.IsDragging());
}
} // namespace
} // namespace Kestavo::ModulationTest
