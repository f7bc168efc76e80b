/*
 * Tests the list view template apart from the concrete screens, with a subclass that records
 * selections. A turn moves the selection, clamped to the list, and sends just what the display
 * needs; a release hands the selected index to SelectElement. The fixture builds a list under the
 * root with sending disabled, so what Sent returns afterwards comes from the event under test.
 */
#include "Midi/Controllers/Tessaro3/TQR3ListView.h"

#include "Midi/OutputHWManager.h"
#include "RecordingMidiPort.h"
#include "SysexTestComponents.h"
#include "Tessaro3TestScreens.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::Encoder;
using Testing::SlotOf;
using Testing::Turn;
using TestSupport::HexBytes;
using Messages = std::vector<std::string>;
using Changes = std::vector<std::pair<size_t, size_t>>;

/** Records what SelectElement is asked; the menu instance runs the line's action. */
template <typename T> class TestListView : public TQR3ListView<T>
{
public:
    using TQR3ListView<T>::TQR3ListView;

    bool SelectElement(size_t index) override
    {
        mSelections.push_back(index);
        // Must be decided at compile time, since a std::monostate payload cannot be called and the
        // branch would not compile for it. The index is not checked here, so the menu instance
        // needs an existing line.
        if constexpr (std::is_same_v<T, std::function<bool()>>)
        {
            return this->mList.mLines[index].mPayload();
        }
        return true;
    }

    std::vector<size_t> mSelections;
};

class TQR3ListViewTest : public ::testing::Test, protected Testing::ScreenFixture
{
protected:
    /** A ready list titled "T" of count lines "L0" ..., the selection at selected, nothing sent. */
    TestListView<std::monostate>& AddList(size_t count, size_t selected)
    {
        auto* view = static_cast<TestListView<std::monostate>*>(
            mRoot.AddChild(std::make_unique<TestListView<std::monostate>>("List", "T", &mManager)));
        auto& list = view->GetList();
        // Disabled while it is filled, so that adding lines does not send messages.
        list.mEnabled = false;
        for (size_t i = 0; i < count; ++i)
        {
            list.AddItem({"L" + std::to_string(i), {}, std::nullopt});
        }
        list.mEnabled = true;
        // Set directly and before the signal is connected, so the starting position is not
        // recorded as a change.
        list.mSelected = selected;
        list.mSelectionChanged.connect([this](size_t oldIndex, size_t newIndex)
                                       { mChanges.emplace_back(oldIndex, newIndex); });
        view->OnChildrenBuilt();
        Sent();
        return *view;
    }

    Changes mChanges;
};

struct TurnCase
{
    const char* mName;
    size_t mCount;
    size_t mFrom;
    int32_t mSteps;
    size_t mSelected;
    Messages mSent;
};

// The window holds seven lines. In a list of 20, moving from 0 to 4 shifts it from L0-L6 to L1-L7,
// so one 15 message brings in L7 at the bottom; going back to 3 brings in L0 at the top with a 16
// message. If the window stays put, a 15 message carries just key 03, the new index. The smallest
// int is written as a subtraction because 2147483648 does not fit an int.
const TurnCase kTurnCases[] = {
    {"BackPastTheTopStopsAtTheFirstLine", 20, 1, -3, 0, {"15 03 00 00 00"}},
    {"ForwardPastTheEndStopsAtTheLastLine", 5, 0, 10, 4, {"15 03 00 04 00"}},
    {"ForwardInsideTheList", 20, 0, 4, 4, {"15 00 4c 37 00 02 00 00 03 00 04 00"}},
    {"BackInsideTheList", 20, 4, -1, 3, {"16 00 4c 30 00 02 00 00 03 00 03 00"}},
    {"AtTheLastLineForwardSendsNothing", 5, 4, 3, 4, {}},
    {"AtTheFirstLineBackSendsNothing", 5, 0, -2, 0, {}},
    {"NoStepSendsNothing", 5, 2, 0, 2, {}},
    {"HugeStepsAreClamped", 20, 16, 2147483647, 19, {"15 03 00 13 00"}},
    {"HugeBackStepsAreClamped", 5, 3, -2147483647 - 1, 0, {"15 03 00 00 00"}},
    {"EmptyListChangesNothing", 0, 0, 3, 0, {}},
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which the fixture
// already has.
class TQR3ListViewTurns : public TQR3ListViewTest, public ::testing::WithParamInterface<TurnCase>
{
};

TEST_P(TQR3ListViewTurns, EncoderMovesTheSelectionWithinTheList)
{
    const TurnCase& row = GetParam();
    auto& view = AddList(row.mCount, row.mFrom);
    const HardwareEvent event = Turn(row.mSteps);
    EXPECT_TRUE(view.HandleHardwareEvent(&event));
    EXPECT_EQ(view.GetList().mSelected, row.mSelected);
    EXPECT_EQ(Sent(), row.mSent);
    // A turn that ends where it began must not raise the change signal, even though the event is
    // still taken.
    const Changes expected =
        row.mSelected == row.mFrom ? Changes{} : Changes{{row.mFrom, row.mSelected}};
    EXPECT_EQ(mChanges, expected);
    EXPECT_TRUE(view.mSelections.empty());
}

INSTANTIATE_TEST_SUITE_P(TQR3ListView, TQR3ListViewTurns, ::testing::ValuesIn(kTurnCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(TQR3ListViewTest, ReleaseSelectsTheSelectedLineAndPushesAreTaken)
{
    auto& view = AddList(5, 2);
    const HardwareEvent push = Encoder(true);
    const HardwareEvent release = Encoder(false);
    EXPECT_TRUE(view.HandleHardwareEvent(&push));
    EXPECT_TRUE(view.mSelections.empty());
    EXPECT_TRUE(view.HandleHardwareEvent(&release));
    EXPECT_EQ(view.mSelections, std::vector<size_t>{2});
    EXPECT_TRUE(Sent().empty());
}

// The view does not check for lines before calling, so an override of SelectElement has to cope
// with index 0 of an empty list.
TEST_F(TQR3ListViewTest, EmptyListStillSelectsOnRelease)
{
    auto& view = AddList(0, 0);
    const HardwareEvent release = Encoder(false);
    EXPECT_TRUE(view.HandleHardwareEvent(&release));
    EXPECT_EQ(view.mSelections, std::vector<size_t>{0});
}

TEST_F(TQR3ListViewTest, OtherEventsAreNotTaken)
{
    auto& view = AddList(3, 0);
    const HardwareEvent back{HardwareEvent::Back{true}};
    const HardwareEvent button{HardwareEvent::ScreenButton{1, true}};
    EXPECT_FALSE(view.HandleHardwareEvent(&back));
    EXPECT_FALSE(view.HandleHardwareEvent(&button));
    // A null event is refused like an event of another kind.
    EXPECT_FALSE(view.HandleHardwareEvent(nullptr));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TQR3ListViewTest, DisplaySendsTheWholeWindowUpTheTree)
{
    auto& view = AddList(2, 1);
    view.Display(false);
    // The title message carries the line count 2, and both line messages repeat the selected index
    // 1 in key 03. No icon is set, so key 01 is absent.
    EXPECT_EQ(Sent(), (Messages{"14 00 54 00 02 00 02 00", "15 00 4c 30 00 02 00 00 03 00 01 00",
                                "15 00 4c 31 00 02 00 00 03 00 01 00"}));
}

TEST_F(TQR3ListViewTest, SetScreenTitleRenamesAndDisplays)
{
    auto& view = AddList(0, 0);
    SlotOf<void(const std::string&)>(view, "SetScreenTitle")("Ab");
    EXPECT_EQ(view.GetList().mTitle, "Ab");
    // With no lines the title message goes out alone, with a count of 0.
    EXPECT_EQ(Sent(), Messages{"14 00 41 62 00 02 00 00 00"});
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    EXPECT_TRUE(view.GetSignal("CloseRequested", entry));
}

// The template's own SelectElement returns false whatever the index, even on an empty list, so a
// screen must override it to act.
TEST_F(TQR3ListViewTest, TheTemplateSelectsNothing)
{
    TQR3PlainListView plain("Plain", "P", &mManager);
    EXPECT_FALSE(plain.SelectElement(0));
    TQR3ActionListView menu("Menu", "M", &mManager);
    EXPECT_FALSE(menu.SelectElement(3));
}

TEST_F(TQR3ListViewTest, MenuLinesRunTheirActionOnRelease)
{
    auto* menu = static_cast<TestListView<std::function<bool()>>*>(mRoot.AddChild(
        std::make_unique<TestListView<std::function<bool()>>>("Menu", "MORE", &mManager)));
    int edits = 0;
    int settings = 0;
    menu->GetList().mEnabled = false;
    // The actions count their runs through references to locals, so the menu must not run them
    // after this test returns.
    menu->GetList().AddItem({"EDIT", [&edits] { return ++edits > 0; }, std::nullopt});
    menu->GetList().AddItem({"SETTINGS", [&settings] { return ++settings > 0; }, std::nullopt});
    menu->GetList().mEnabled = true;
    menu->OnChildrenBuilt();

    const HardwareEvent push = Encoder(true);
    const HardwareEvent release = Encoder(false);
    const HardwareEvent down = Turn(1);
    menu->HandleHardwareEvent(&push);
    EXPECT_EQ(edits, 0);
    menu->HandleHardwareEvent(&release);
    EXPECT_EQ(edits, 1);
    // Moves from "EDIT" to "SETTINGS". The second release then runs the other action, and edits
    // staying at 1 shows that the first one is not run again.
    menu->HandleHardwareEvent(&down);
    menu->HandleHardwareEvent(&release);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(settings, 1);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
