// The draggable slot container built from GUI XML by the real builder over the test parameter
// model (a 4-byte order and four 4-item positions), moved through its slots' drag callbacks and
// its own, and rearranged by order data from elsewhere.

#include "ContainersFixture.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "widgets/containers/DraggableSlot.h"
#include "widgets/containers/DraggableSlotContainer.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>
#include <vector>

namespace Kestavo::ContainersTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// Builds slot rows from XML, drags slots about and compares three things that must agree: the row
// on screen, the bytes of the order parameter and the values of the position parameters. A test
// calls BuildSlots or Build first, since the accessors look components up in the current builder,
// and a further build replaces those components. The parameter model belongs to the fixture and
// outlives a rebuild, so order data left by one round is still there in the next. Below the drag
// tests, a table of documents that must not build is run against the expected error texts.
const char* const kPositions = R"(<multiple_params param="POS0"/><multiple_params param="POS1"/>)"
                               R"(<multiple_params param="POS2"/><multiple_params param="POS3"/>)";

/** Slots A B C D of 50 x 50 with indexes 0 1 2 3, in four colours. */
std::string Slots(const std::string& extra = {})
{
    const char* const colours[] = {"#FFD04040", "#FF40A040", "#FF4060D0", "#FFD0A020"};
    std::string text;
    for (int k = 0; k < 4; ++k)
    {
        // Name and index run together: k = 2 gives slot "C" with slot-index 2, so a byte 2 in the
        // order data stands for C.
        const std::string name(1, static_cast<char>('A' + k));
        // The slots share the declared position 0, 0, so a spread along the row can come only from
        // the container's layout.
        text += R"(<draggable_slot title=")" + name +
                R"(" x="0" y="0" w="50" h="50" slot-index=")" + std::to_string(k) +
                R"(" bg-color=")" + colours[k] + "\" " + extra + "/>";
    }
    return text;
}

// Adds slot helpers to the shared fixture. The failure tests derive from it too, so a change here
// reaches them as well.
class DraggableSlotsTest : public ContainersFixture
{
protected:
    /** The container "S" (200 x 50, hidden slots keep their places) over ORDER, with the
        position parameters when asked, and the slots A B C D. */
    bool BuildSlots(bool positions, const std::string& slots = Slots(),
                    const std::string& before = {})
    {
        // ORDER has to stand before the positions, because the container takes its first parameter
        // as the order. The text in "before" lands outside the container, as an earlier sibling.
        // With ignore-visible-state a slot hidden during its drag still fills its place in the
        // row.
        return Build(before +
                     R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50")"
                     R"( ignore-visible-state="1"><multiple_params param="ORDER"/>)" +
                     std::string(positions ? kPositions : "") + slots +
                     "</draggable_slot_container>");
    }

    DraggableSlotContainer& S() const { return GetAs<DraggableSlotContainer>("S"); }

    // Slot titles are single letters. An unknown letter or a component of another class throws,
    // which fails the test.
    DraggableSlot& Slot(char name) const { return GetAs<DraggableSlot>(std::string(1, name)); }

    /** The slots' names from left to right. */
    std::string Row() const
    {
        // Sorting pairs compares x first and the name second, so slots standing at the same x are
        // read in alphabetical order.
        std::vector<std::pair<int, char>> placed;
        for (const char name : {'A', 'B', 'C', 'D'})
        {
            placed.emplace_back(Slot(name).getX(), name);
        }
        std::sort(placed.begin(), placed.end());
        std::string row;
        for (const auto& [x, name] : placed)
        {
            row += name;
        }
        return row;
    }

    // Returns a copy, so a result kept by a test does not change with later writes to the model.
    Bytes OrderData() { return mModel.Parameter(kOrder).mData; }

    // Plays one step of a drag. The assertion needs a void function, and when it fails it leaves
    // this helper but not the calling test.
    void DragOver(char dragged, char target)
    {
        // The dragged slot travels as the source component; the description is an empty var. The
        // target is asked for its interest before the enter call, in the order JUCE itself uses.
        const juce::DragAndDropTarget::SourceDetails details(juce::var(), &Slot(dragged), {});
        ASSERT_TRUE(Slot(target).isInterestedInDragSource(details));
        Slot(target).itemDragEnter(details);
    }

    /** Every value "DraggableItemIndexChanged" gives. */
    std::vector<int>& RecordIndexChanges()
    {
        // The entry carries the signal as a boost::any. The cast must name the exact pointer type,
        // void(int) included, or it throws. If the container has no such signal, nothing is
        // connected and the list stays empty.
        RegistryEntry entry;
        if (S().GetSignal("DraggableItemIndexChanged", entry))
        {
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
                ->connect([this](int index) { mIndexChanges.push_back(index); });
        }
        // A reference, so the caller also sees the values that arrive after this call.
        return mIndexChanges;
    }

    std::vector<int> mIndexChanges;
};

// Checks both directions of a move: the dragged slot goes behind a target that stood after it and
// in front of one that stood before it.
TEST_F(DraggableSlotsTest, DraggingASlotOverAnotherMovesItAndWritesTheOrder)
{
    ASSERT_TRUE(BuildSlots(false)) << Error();
    EXPECT_EQ(Row(), "ABCD");
    EXPECT_EQ(S().GetSlots().size(), 4u);
    EXPECT_EQ(Slot('A').GetContainer(), &S());
    DragOver('A', 'C');
    EXPECT_EQ(Row(), "BCAD") << "A stood before C: it goes after it";
    // The byte at a place is the slot-index of the slot standing there: B C A D reads 1 2 0 3.
    EXPECT_THAT(OrderData(), ElementsAre(1, 2, 0, 3));
    EXPECT_THAT(S().GetOrder(), ElementsAre(1, 2, 0, 3));
    DragOver('A', 'B');
    EXPECT_EQ(Row(), "ABCD") << "A stood after B: it goes before it";
    EXPECT_THAT(OrderData(), ElementsAre(0, 1, 2, 3));
    Picture("draggable_slots");
}

// The order lists slots by place, while the position parameters list places by slot, so one is the
// inverse of the other.
TEST_F(DraggableSlotsTest, ThePositionParametersFollowTheOrder)
{
    ASSERT_TRUE(BuildSlots(true)) << Error();
    EXPECT_EQ(S().GetFirstPositionParamId(), kPosition0);
    DragOver('A', 'C');
    ASSERT_THAT(OrderData(), ElementsAre(1, 2, 0, 3));
    // Four items span 0 to 1 in three steps, so a slot at place p has the value p / 3. In B C A D
    // slot B is at 0, C at 1 / 3, A at 2 / 3 and D at 1.
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 1).mValue, 0.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 2).mValue, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 0).mValue, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 3).mValue, 1.0f);
}

// The first set repeats 0 and lacks 3; the second has 7, which is no slot, in place of 3. Both
// have the right length, so it is the content that is refused.
TEST_F(DraggableSlotsTest, InvalidOrderDataIsResetAndWrittenBackWithoutMovingTheSlots)
{
    for (const Bytes& data : {Bytes{0, 0, 1, 2}, Bytes{0, 1, 2, 7}})
    {
        ASSERT_TRUE(BuildSlots(true)) << Error();
        // Moves the row away from A B C D first; otherwise slots that stayed could not be told
        // from slots that were reset.
        DragOver('A', 'C');
        // Drops the calls made by the build and the drag, so the log checked below holds just what
        // the update causes.
        mModel.mCalls.clear();
        // Writing the field directly tells no view. The update call that follows plays the
        // notification.
        mModel.Parameter(kOrder).mData = data;
        S().UpdateViewFromModel(kOrder);
        EXPECT_THAT(OrderData(), ElementsAre(0, 1, 2, 3));
        // Matches the whole log: one write of the order and no write to a position parameter.
        EXPECT_THAT(mModel.mCalls, ElementsAre("SetValueFromData 10 [00 01 02 03]"));
        EXPECT_EQ(Row(), "BCAD") << "the slots stay";
    }
}

TEST_F(DraggableSlotsTest, ValidOrderDataFromElsewhereRearrangesTheSlots)
{
    ASSERT_TRUE(BuildSlots(true)) << Error();
    const Bytes reversed{3, 2, 1, 0};
    // As a preset or an undo does: through the parameter, which tells its view.
    S().GetController(kOrder).SetValueFromData(reversed.data(), reversed.size(), true);
    EXPECT_EQ(Row(), "DCBA");
    // The flex item's order number is the slot's place in the row, not its slot-index: D has index
    // 3 but stands first.
    EXPECT_EQ(Slot('D').GetFlexItem().mOrder, 0);
    // POS3 belongs to D, now at place 0, and POS0 to A, now at place 3, which is 3 / 3.
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 3).mValue, 0.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 0).mValue, 1.0f);
    // Other parameters are not heard.
    mModel.Parameter(kOrder).mData = {0, 1, 2, 3};
    // The order data differs from the row at this point. An update naming another parameter must
    // not make the container read it.
    S().UpdateViewFromModel(kPosition0);
    EXPECT_EQ(Row(), "DCBA");
}

TEST_F(DraggableSlotsTest, OrderDataOfAnyLengthIsCheckedAndPositionsStayWithinTheSlots)
{
    struct Case
    {
        Bytes mData;
        // The expected slot count stays 4 whatever the length of the data, since data must not add
        // or drop slots.
        size_t mSlots;
    };

    // Empty or short data is the identity order: every slot stays in reach.
    const Case cases[] = {
        {{}, 4}, {{1, 0}, 4}, {{0, 1, 2, 3, 4, 5}, 4}, {{5, 4, 3, 2, 1, 0}, 4}, {Bytes(255, 0), 4}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mData.size());
        ASSERT_TRUE(BuildSlots(true)) << Error();
        mModel.mCalls.clear();
        mModel.Parameter(kOrder).mData = row.mData;
        S().UpdateViewFromModel(kOrder);
        EXPECT_EQ(S().GetSlots().size(), row.mSlots);
        // The position parameters have the ids 11 to 14. A write to 15 would mean that data longer
        // than the row was followed past the last slot.
        for (const std::string& call : mModel.mCalls)
        {
            EXPECT_THAT(call, ::testing::Not(HasSubstr("SetValue 15"))) << "no slot 4";
        }
    }
    // Positions are written for the slots that exist: "5 4 3 2 1 0" places D C B A at 2 .. 5.
    ASSERT_TRUE(BuildSlots(true)) << Error();
    mModel.Parameter(kOrder).mData = {5, 4, 3, 2, 1, 0};
    S().UpdateViewFromModel(kOrder);
    // The six bytes are kept as they came, although four slots exist.
    EXPECT_THAT(S().GetOrder(), ElementsAre(5, 4, 3, 2, 1, 0));
    // Index 3 is found at place 2 and index 2 at place 3, giving 2 / 3 and 3 / 3. The places of B
    // and A, 4 and 5, lie beyond the four items.
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 3).mValue, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 2).mValue, 1.0f);
}

TEST_F(DraggableSlotsTest, EmptyOrShortOrderDataIsTheIdentityOrderAndADragWritesAFullOne)
{
    for (const Bytes& data : {Bytes{}, Bytes{2}, Bytes{1, 0, 2}})
    {
        SCOPED_TRACE(data.size());
        ASSERT_TRUE(BuildSlots(true)) << Error();
        // After the first round ORDER still holds 3 0 1 2 from the last drag, yet the rebuilt row
        // has to start at A B C D for this step to give B C A D.
        DragOver('A', 'C');
        ASSERT_EQ(Row(), "BCAD");
        // As a block reset or cut writes it: through the parameter.
        S().GetController(kOrder).SetValueFromData(data.data(), data.size(), true);
        EXPECT_EQ(Row(), "ABCD");
        EXPECT_EQ(S().GetSlots().size(), 4u);
        EXPECT_THAT(S().GetOrder(), ElementsAre(0, 1, 2, 3));
        EXPECT_FLOAT_EQ(mModel.Parameter(kPosition0 + 3).mValue, 1.0f);
        // D stands after A, so it goes before it. The write has four bytes even when the data
        // before it had none, one or three.
        DragOver('D', 'A');
        EXPECT_EQ(Row(), "DABC");
        EXPECT_THAT(OrderData(), ElementsAre(3, 0, 1, 2));
    }
}

TEST_F(DraggableSlotsTest, TheIndexSignalFiresOnceAtTheEndOfEachDrag)
{
    // The hidden label carries the name of slot B with a suffix, and the checks below expect it to
    // become that slot's style component.
    ASSERT_TRUE(BuildSlots(false, Slots(),
                           R"(<label title="B_Drag_and_Drop_Style" x="0" y="100" w="10" h="10")"
                           R"( hide="1"/>)"))
        << Error();
    // Connects after the build, because a rebuild would replace the container and its signal.
    std::vector<int>& changes = RecordIndexChanges();
    const juce::DragAndDropTarget::SourceDetails fromB(juce::var(), &Slot('B'), {});
    S().dragOperationStarted(fromB);
    EXPECT_FALSE(Slot('B').isVisible()) << "the image stands for the slot";
    EXPECT_FALSE(Get("B_Drag_and_Drop_Style").isVisible());
    EXPECT_EQ(Slot('B').GetStyleComponent(), &Get("B_Drag_and_Drop_Style"));
    // The whole row is frozen during the drag, not just the slot being dragged.
    for (const char name : {'A', 'B', 'C', 'D'})
    {
        EXPECT_TRUE(Slot(name).IsFrozen());
    }
    // Two steps in one drag: A C B D, then A C D B.
    DragOver('B', 'C');
    DragOver('B', 'D');
    EXPECT_TRUE(changes.empty()) << "nothing while the drag runs";
    S().dragOperationEnded(fromB);
    // B ends at place 3. Place 2, where it stood between the two steps, is not reported.
    EXPECT_THAT(changes, ElementsAre(3));
    EXPECT_TRUE(Slot('B').isVisible());
    EXPECT_FALSE(Slot('C').IsFrozen());
    EXPECT_EQ(Row(), "ACDB");

    // Over itself: nothing moves, its position is told.
    const juce::DragAndDropTarget::SourceDetails fromA(juce::var(), &Slot('A'), {});
    S().dragOperationStarted(fromA);
    // A slot has to accept itself as a source, or the helper's assertion fails here.
    DragOver('A', 'A');
    S().dragOperationEnded(fromA);
    // A is at place 0, so 0 is added although the order did not change.
    EXPECT_THAT(changes, ElementsAre(3, 0));
    EXPECT_EQ(Row(), "ACDB");
}

TEST_F(DraggableSlotsTest, WithHandlesOnlyAHandleDragsAndAReleaseEndsTheDraggingState)
{
    ASSERT_TRUE(Build(R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50">)"
                      R"(<multiple_params param="ORDER"/>)"
                      R"(<draggable_slot title="A" x="0" y="0" w="50" h="50" slot-index="0")"
                      R"( drag-handles="AH"><label title="AH" x="0" y="0" w="10" h="10"/>)"
                      R"(</draggable_slot>)"
                      R"(<draggable_slot title="B" x="0" y="0" w="50" h="50" slot-index="1"/>)"
                      R"(</draggable_slot_container>)"))
        << Error();
    // A has a handle inside it; B has none and is there to make a second slot.
    DraggableSlot& a = Slot('A');
    SmartComponent& handle = Get("AH");
    ASSERT_THAT(a.GetDragHandles(), ElementsAre(&handle));
    // One event serves the calls below; the handle passed beside it tells the slot which component
    // was touched.
    const juce::MouseEvent event = SmartComponent::SynthesizedMouseEvent();
    a.mouseDrag(event);
    EXPECT_FALSE(a.IsDragging()) << "the slot's own surface does not drag";
    a.onSmartComponentMouseEnter(&handle, event);
    EXPECT_TRUE(handle.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
    a.onSmartComponentMouseExit(&handle, event);
    EXPECT_TRUE(handle.getMouseCursor() == juce::MouseCursor::NormalCursor);
    a.onSmartComponentMouseDrag(&handle, event);
    EXPECT_TRUE(a.IsDragging());
    EXPECT_TRUE(a.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
    a.onSmartComponentMouseUp(&handle, event);
    EXPECT_FALSE(a.IsDragging());
    EXPECT_TRUE(a.getMouseCursor() == juce::MouseCursor::NormalCursor);
    // Starts the dragging state again so that the second way of ending it, a release on the slot
    // itself, can be checked.
    a.onSmartComponentMouseDrag(&handle, event);
    a.mouseUp(event);
    EXPECT_FALSE(a.IsDragging()) << "a release on the slot ends it too";
}

// One document that must fail, and a part of the error it must give.
struct SlotsFailureCase
{
    const char* mName;
    const char* mDocument;
    const char* mError;
};

// Counts behind some rows: LONG has 5 bytes against 4 slots; ORDER, POS0 and POS1 are the 3
// parameters in the message, so the order is counted too; POS5 has 5 items where 4 are needed; 256
// is one above the largest value a byte of order data can hold.
const SlotsFailureCase kSlotsFailures[] = {
    {"NoParameter", R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50"/>)",
     "DraggableSlotContainer: missing mandatory parameter (processing order)."},
    {"FirstIsNotData",
     R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50" param="PLAIN"/>)",
     "DraggableSlotContainer: the first parameter must be a data (processing order)."},
    {"UnknownFirst",
     R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50" param="NONE"/>)",
     "DraggableSlotContainer: the first parameter must be a data (processing order)."},
    {"DataLongerThanTheSlots",
     R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50" param="LONG"/>)",
     "DraggableSlotContainer: data size > number of slot. Should be 4 bytes."},
    {"ThreeParameters",
     R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50">)"
     R"(<multiple_params param="ORDER"/><multiple_params param="POS0"/>)"
     R"(<multiple_params param="POS1"/></draggable_slot_container>)",
     "DraggableSlotContainer: the number of slot defined in the xml attribute (4) is different "
     "than the number of parameters( 3)."},
    {"FiveItems",
     R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50">)"
     R"(<multiple_params param="ORDER"/><multiple_params param="POS0"/>)"
     R"(<multiple_params param="POS1"/><multiple_params param="POS2"/>)"
     R"(<multiple_params param="POS5"/></draggable_slot_container>)",
     "DraggableSlotContainer: wrong discrete value nb for part size."},
    {"MissingHandle",
     R"(<draggable_slot title="A" x="0" y="0" w="50" h="50" slot-index="0" drag-handles="H"/>)",
     "[DraggableSlot] component H not found"},
    {"NoSlotIndex", R"(<draggable_slot title="A" x="0" y="0" w="50" h="50"/>)",
     "Attribute (slot-index) required not defined"},
    {"SlotIndexOnlyInTheStyle",
     R"(<draggable_slot title="A" x="0" y="0" w="50" h="50" predefined-style="Indexed"/>)",
     "Attribute (slot-index) required not defined"},
    {"SlotIndexBeyondAByte",
     R"(<draggable_slot title="A" x="0" y="0" w="50" h="50" slot-index="256"/>)",
     "[DraggableSlot] A: slot-index 256.000000 is outside 0 .. 255"},
};

class DraggableSlotsFailureTest : public DraggableSlotsTest,
                                  public ::testing::WithParamInterface<SlotsFailureCase>
{
};

// The style is supplied to each case but used by one of them. It holds a slot-index, and that
// build must still fail, because the required attribute has to stand on the element itself.
TEST_P(DraggableSlotsFailureTest, TheBuildStopsWithTheReason)
{
    EXPECT_FALSE(
        Build(GetParam().mDocument, {}, R"(<predefined-style title="Indexed" slot-index="1"/>)"));
    EXPECT_THAT(Error(), HasSubstr(GetParam().mError));
}

// GoogleTest uses this as the suffix of the test name, so the names in the table must be unique
// and free of spaces.
std::string FailureName(const ::testing::TestParamInfo<SlotsFailureCase>& row)
{
    return row.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Cases, DraggableSlotsFailureTest, ::testing::ValuesIn(kSlotsFailures),
                         FailureName);

TEST_F(DraggableSlotsTest, TheSecondReadingTakesTheStyleAndAVerticalContainerIsAColumn)
{
    ASSERT_TRUE(Build(R"(<label title="H" x="0" y="250" w="10" h="10"/>)"
                      R"(<draggable_slot_container title="S" x="0" y="0" w="50" h="200")"
                      R"( horizontal-container="0" param="ORDER">)" +
                          Slots(R"(predefined-style="Handled")") + "</draggable_slot_container>",
                      R"(<string name="HANDLE" value="H"/>)",
                      R"(<predefined-style title="Handled" drag-handles="${HANDLE}"/>)"))
        << Error();
    EXPECT_EQ(S().GetDirection(), juce::FlexBox::Direction::column);
    // C is the third slot of a column of 50 high slots, so its top is 2 x 50.
    EXPECT_EQ(Slot('C').getY(), 100);
    EXPECT_EQ(Slot('C').GetSlotIndex(), 2);
    // The handle is reached in three steps: the style gives drag-handles, the constant turns
    // ${HANDLE} into H, and H names the label outside the container. The four slots share that one
    // handle.
    EXPECT_THAT(Slot('C').GetDragHandles(), ElementsAre(&Get("H")));
}
} // namespace
} // namespace Kestavo::ContainersTest
