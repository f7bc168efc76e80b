// Slots dragged by the display's pointer (XTest) in a window of their own: the press, the moves
// and the release go through the X server, JUCE's drag and drop and the slots' callbacks.

#include "ContainersFixture.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "EditorShot.h"
#include "widgets/containers/DraggableSlot.h"
#include "widgets/containers/DraggableSlotContainer.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>
#include <optional>

namespace Kestavo::ContainersTest
{
namespace
{
using ::testing::ElementsAre;

// A's background colour without its alpha byte, as compared with pixels grabbed from the screen.
constexpr uint32_t kRed = 0xD04040;
constexpr uint32_t kBlack = 0x000000;

class DraggableSlotDragTest : public ContainersFixture
{
protected:
    // Takes the window off the desktop before the base fixture is torn down. The checks cover a
    // test that stopped before Show() had built the root or opened its window.
    ~DraggableSlotDragTest() override
    {
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            mRoot->removeFromDesktop();
        }
    }

    /** The container of A B C D (A red with a black band as its drag-and-drop style, shown only
        in the drag image) in a window at (100, 100); extra goes into A's element. */
    void Show(const std::string& extra = {}, const std::string& inA = {})
    {
        // The slots are all declared at x 0; the container lays them out by slot-index, 50 px
        // each, from left to right. extra lands inside A's start tag and inA among its children,
        // ahead of the style label.
        ASSERT_TRUE(Build(R"(<draggable_slot_container title="S" x="0" y="0" w="200" h="50")"
                          R"( ignore-visible-state="1"><multiple_params param="ORDER"/>)"
                          R"(<draggable_slot title="A" x="0" y="0" w="50" h="50" slot-index="0")"
                          R"( bg-color="#FFD04040" )" +
                          extra + ">" + inA +
                          R"(<label title="A_Drag_and_Drop_Style" x="0" y="0" w="50" h="10")"
                          R"( bg-color="#FF000000" hide="1"/></draggable_slot>)"
                          R"(<draggable_slot title="B" x="0" y="0" w="50" h="50" slot-index="1")"
                          R"( bg-color="#FF40A040"/>)"
                          R"(<draggable_slot title="C" x="0" y="0" w="50" h="50" slot-index="2")"
                          R"( bg-color="#FF4060D0"/>)"
                          R"(<draggable_slot title="D" x="0" y="0" w="50" h="50" slot-index="3")"
                          R"( bg-color="#FFD0A020"/></draggable_slot_container>)"))
            << Error();
        // JUCE creates temporary windows on X11 as override-redirect, so a window manager does not
        // move this one away from (100, 100), which the screen grabs rely on.
        mRoot->setTopLeftPosition(100, 100);
        mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mRoot->setVisible(true);
        // Lets the window appear before a pointer event is aimed at it.
        Run(300);
        RegistryEntry entry;
        ASSERT_TRUE(S().GetSignal("DraggableItemIndexChanged", entry));
        // The registry hands the signal out as a pointer inside a boost::any. The cast must name
        // the exact signal type, or it throws.
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
            ->connect([this](int index) { mIndexChanges.push_back(index); });
    }

    DraggableSlotContainer& S() const { return GetAs<DraggableSlotContainer>("S"); }

    /** Where the middle of the component is on the screen now. */
    juce::Point<int> Centre(const std::string& name) const
    {
        // Screen coordinates, because the pointer is moved on the display and not within the
        // window. Ask again after a drag, since the slots have moved.
        return Get(name).getScreenBounds().getCentre();
    }

    static void Run(int milliseconds)
    {
        // Events sent through the X server reach the components only while the message loop runs,
        // so every injected step is followed by a Run().
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** Presses at `from`, moves in steps of 5 pixels to `to` (calling `during` halfway) and
        releases there. */
    void Drag(juce::Point<int> from, juce::Point<int> to, const std::function<void()>& during = {})
    {
        ASSERT_TRUE(mShot.MovePointer(from.x, from.y));
        Run(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        Run(50);
        // Counted from the horizontal distance alone: A to C is 100 px, giving 20 steps with
        // `during` called at the tenth. The minimum of 1 avoids dividing by zero, but with a
        // single step `during` is not called.
        const int steps = std::max(1, std::abs(to.x - from.x) / 5);
        for (int k = 1; k <= steps; ++k)
        {
            // Multiplying before dividing makes the last step land exactly on `to`, whatever the
            // rounding on the way.
            const int x = from.x + (to.x - from.x) * k / steps;
            const int y = from.y + (to.y - from.y) * k / steps;
            ASSERT_TRUE(mShot.MovePointer(x, y));
            Run(20);
            if (k == steps / 2 && during)
            {
                during();
            }
        }
        Run(50);
        ASSERT_TRUE(mShot.PressButton(1, false));
        // Gives the drop and its callbacks time to finish before the caller reads the order.
        Run(300);
    }

    // The titles from left to right as they are laid out now: with A at 100, B at 0, C at 50 and D
    // at 150 the result is "BCAD".
    std::string Row() const
    {
        std::vector<std::pair<int, char>> placed;
        for (const char name : {'A', 'B', 'C', 'D'})
        {
            placed.emplace_back(Get(std::string(1, name)).getX(), name);
        }
        std::sort(placed.begin(), placed.end());
        std::string row;
        for (const auto& entry : placed)
        {
            row += entry.second;
        }
        return row;
    }

    Veltrane::Render::EditorShot mShot;
    // Collects the indices over all drags of a test and is not cleared between them.
    std::vector<int> mIndexChanges;
};

TEST_F(DraggableSlotDragTest, APointerDragOfAOverCReordersTheSlotsAndShowsTheStyledImage)
{
    ASSERT_TRUE(mShot.IsOpen());
    ASSERT_TRUE(mShot.HasXTest());
    Show();
    const juce::Point<int> a = Centre("A");
    const juce::Point<int> c = Centre("C");
    std::optional<Veltrane::Render::ShotImage> middle;
    // Starts as false, so the expectation below also fails if the halfway callback never ran.
    bool hiddenDuring = false;
    Drag(a, c,
         [&]
         {
             const juce::Point<int> pointer = juce::Desktop::getMousePosition();
             // A slot-sized square centred on the pointer. A was picked up at its centre, so the
             // drag image should fill it.
             middle = mShot.Grab(pointer.x - 25, pointer.y - 25, 50, 50);
             hiddenDuring = !Get("A").isVisible();
         });
    EXPECT_EQ(Row(), "BCAD");
    // The parameter lists the slot indices from left to right: B is 1, C is 2, A is 0 and D is 3.
    EXPECT_THAT(mModel.Parameter(kOrder).mData, ElementsAre(1, 2, 0, 3));
    EXPECT_THAT(mIndexChanges, ElementsAre(2)) << "once, at the end, A's final position";
    EXPECT_TRUE(hiddenDuring) << "the image stands for the slot while it is dragged";
    EXPECT_TRUE(Get("A").isVisible());
    EXPECT_FALSE(Get("A_Drag_and_Drop_Style").isVisible());
    EXPECT_FALSE(dynamic_cast<DraggableSlot&>(Get("A")).IsDragging());
    // Under the pointer: the slot's snapshot with its drag-and-drop style band on top.
    ASSERT_TRUE(middle.has_value());
    // Row 30 is below the 10 px band and shows A's red; row 4 is inside the band and shows black.
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(middle->At(25, 30), kRed, 24))
        << std::hex << middle->At(25, 30);
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(middle->At(25, 4), kBlack, 24))
        << std::hex << middle->At(25, 4);
    const std::optional<Veltrane::Render::ShotImage> after = mShot.Grab(100, 100, 200, 50);
    ASSERT_TRUE(after.has_value());
    // The third place covers x 100 to 150 of the row, so 125 is its middle.
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(after->At(125, 25), kRed, 24)) << "A is third";
    const char* folder = std::getenv("VELTRANE_TEST_OUTPUT_DIR");
    const std::string output = folder != nullptr ? folder : mTemp.Path().string();
    Veltrane::Render::EditorShot::WritePpm(*middle, output + "/slot_drag_image.ppm");
    Veltrane::Render::EditorShot::WritePpm(*after, output + "/slots_after_drag.ppm");

    // And back over B.
    Drag(Centre("A"), Centre("B"));
    // A went back from the third place to the first, and its new index 0 is added after the 2 of
    // the first drag.
    EXPECT_EQ(Row(), "ABCD");
    EXPECT_THAT(mModel.Parameter(kOrder).mData, ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(mIndexChanges, ElementsAre(2, 0));
}

TEST_F(DraggableSlotDragTest, WithAHandleTheSurfaceDoesNotDragButTheHandleDoes)
{
    ASSERT_TRUE(mShot.HasXTest());
    // The handle is a child label named by its title. It covers y 40 to 50 of the slot, so the
    // slot's centre at y 25 is outside it.
    Show(R"(drag-handles="AH")",
         R"(<label title="AH" x="0" y="40" w="50" h="10" bg-color="#FFFFFFFF"/>)");
    Drag(Centre("A"), Centre("C"));
    EXPECT_EQ(Row(), "ABCD") << "the slot's own surface does not drag";
    EXPECT_TRUE(mIndexChanges.empty());
    // The handle's centre is at y 45 and C's at 25, so adding 20 keeps the drag level.
    Drag(Centre("AH"), Centre("C") + juce::Point<int>(0, 20));
    EXPECT_EQ(Row(), "BCAD");
    EXPECT_THAT(mIndexChanges, ElementsAre(2));
    EXPECT_FALSE(dynamic_cast<DraggableSlot&>(Get("A")).IsDragging())
        << "the release on the handle ends the dragging state";
}
} // namespace
} // namespace Kestavo::ContainersTest
