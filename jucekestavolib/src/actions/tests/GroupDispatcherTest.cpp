#include "actions/GroupDispatcher.h"

#include "CException.h"
#include "TestXDisplay.h"
#include "UiActionsFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::ElementsAre;

// Group parameters of five items (none, groups 1 to 4), ids 40 .. 43.
constexpr int32_t kFirstGroupParam = 40;

// A mid-grey backdrop under the members, so that white and grey outlines show.
const std::string kBackdrop =
    R"(<label title="Backdrop" x="0" y="0" w="400" h="300" bg-color="FF808080"/>)";

// A dark label with a 4-pixel outline, 30 pixels high, in a row 100 pixels apart.
std::string Member(const std::string& name, int column, int row = 0)
{
    return R"(<label title=")" + name + R"(" x=")" + std::to_string(10 + 100 * column) +
           R"(" y=")" + std::to_string(10 + 50 * row) +
           R"(" w="80" h="30" bg-color="FF202020" border="1" border-thickness="4"/>)";
}

std::string Node(const std::string& name, const std::string& param,
                 const std::vector<std::string>& components)
{
    std::string text = R"(<node name=")" + name + R"(" param=")" + param + R"(">)";
    for (const std::string& component : components)
    {
        text += R"(<component name=")" + component + R"("/>)";
    }
    return text + "</node>";
}

// The recorder R hears every signal: "changed,<position>,<group>", "empty,<group>",
// "nonempty,<group>", "select,<group>".
std::string Dispatcher(const std::string& nodes)
{
    return R"(<recorder title="R"/><group_dispatcher title="G">)" + nodes +
           R"x(</group_dispatcher>
        <connect signal="GroupChanged" src="G" slot="TextInt('changed', $1)" dest="R"/>
        <connect signal="GroupChanged" src="G" slot="IntInt" dest="R"/>
        <connect signal="GroupIsEmpty" src="G" slot="TextInt('empty', $1)" dest="R"/>
        <connect signal="GroupIsNonEmpty" src="G" slot="TextInt('nonempty', $1)" dest="R"/>
        <connect signal="SelectGroup" src="G" slot="TextInt('select', $1)" dest="R"/>)x";
}

class GroupDispatcherTest : public UiActionsFixture
{
protected:
    GroupDispatcherTest()
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            mModel.AddParameter(kFirstGroupParam + k, "GROUP" + std::to_string(k)).mItems = {
                "None", "1", "2", "3", "4"};
        }
        mModel.AddParameter(50, "SIX").mItems = {"a", "b", "c", "d", "e", "f"};
    }

    ~GroupDispatcherTest() override
    {
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            mRoot->removeFromDesktop();
        }
    }

    // Builds and shows the root in a window of the suite's display, to take real clicks.
    void BuildShown(const std::string& components, const std::string& actions)
    {
        ASSERT_TRUE(Build(kBackdrop + components, actions)) << Error();
        mRoot->setVisible(true);
        mRoot->addToDesktop(0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    GroupDispatcher& G() const { return *ActionAs<GroupDispatcher>("G"); }

    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* found = mBuilder->FindRegisteredComponent(name);
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *found;
    }

    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(G().GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    // A left click at the component's centre through the window, as the user makes it.
    void Click(SmartComponent& component)
    {
        juce::ComponentPeer* peer = mRoot->getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> at =
            mRoot->getLocalPoint(&component, component.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time + 10);
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    // What R heard, without the plain "position,group" pairs of GroupChanged.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> named;
        for (std::string& line : Recorded().Take())
        {
            if (line.find_first_not_of("0123456789,-") != std::string::npos)
            {
                named.push_back(std::move(line));
            }
        }
        return named;
    }

    // How the outline of a member at (column, row) of the Member layout paints: the colour in
    // the middle of its left edge, and whether its top edge has gaps (dashed).
    struct Outline
    {
        uint32_t mColour;
        bool mDashed;
    };

    Outline OutlineAt(const juce::Image& picture, int column, int row = 0) const
    {
        const int left = 10 + 100 * column;
        const int top = 10 + 50 * row;
        const juce::Colour edge = picture.getPixelAt(left + 1, top + 15);
        int gaps = 0;
        for (int x = left + 8; x < left + 72; ++x)
        {
            gaps += picture.getPixelAt(x, top + 1) != edge ? 1 : 0;
        }
        return {edge.getARGB(), gaps > 8};
    }
};

TEST_F(GroupDispatcherTest, AClickPutsTheNodeIntoTheCurrentGroupAndASecondTakesItOut)
{
    BuildShown(Member("A", 0) + Member("B", 1),
               Dispatcher(Node("N0", "GROUP0", {"A"}) + Node("N1", "GROUP1", {"B"})));
    CallSlot("EditModeChanged", 1);
    CallSlot("CurrentGroupNumberChanged", 2);
    ASSERT_TRUE(C("A").isEnabled());
    Recorded().Take();

    Click(C("A"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.5f) << "2 / 4";
    EXPECT_THAT(Recorded().Take(),
                ElementsAre("changed,0", "0,2", "empty,1", "nonempty,2", "empty,3", "empty,4"));
    const Outline grouped = OutlineAt(Picture("group_dispatcher_grouped.png"), 0);
    EXPECT_EQ(grouped.mColour, 0xFFEC9CF9u);
    EXPECT_FALSE(grouped.mDashed);
    EXPECT_FLOAT_EQ(C("A").GetBorderPart().GetDashLength(), -1.0f);

    Click(C("A"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.0f);
    EXPECT_THAT(Heard(), ElementsAre("changed,0", "empty,1", "empty,2", "empty,3", "empty,4"));
    // In edit mode a node without a group is outlined in white, dashed.
    const Outline ungrouped = OutlineAt(Picture("group_dispatcher_edit_ungrouped.png"), 0);
    EXPECT_EQ(ungrouped.mColour, 0xFFFFFFFFu);
    EXPECT_TRUE(ungrouped.mDashed);
    EXPECT_FLOAT_EQ(C("A").GetBorderPart().GetDashLength(), 2.0f);

    // Outside edit mode the same node is outlined in grey, and the members take no clicks.
    CallSlot("EditModeChanged", 0);
    EXPECT_FALSE(C("A").isEnabled());
    const Outline grey = OutlineAt(Picture("group_dispatcher_ungrouped.png"), 0);
    EXPECT_EQ(grey.mColour, 0xFF5E5E62u);
    EXPECT_TRUE(grey.mDashed);
    Recorded().Take();
    Click(C("B"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam + 1), 0.0f);
    EXPECT_TRUE(Recorded().Take().empty());
}

TEST_F(GroupDispatcherTest, EveryGroupPaintsItsOwnColourSolid)
{
    std::string members;
    std::string nodes;
    for (int k = 0; k < 4; ++k)
    {
        const std::string name = "M" + std::to_string(k);
        members += Member(name, k);
        nodes += Node("N" + std::to_string(k), "GROUP" + std::to_string(k), {name});
    }
    BuildShown(members, Dispatcher(nodes));
    CallSlot("EditModeChanged", 1);
    for (int k = 0; k < 4; ++k)
    {
        CallSlot("CurrentGroupNumberChanged", k + 1);
        Click(C("M" + std::to_string(k)));
    }
    const juce::Image picture = Picture("group_dispatcher_four_groups.png");
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(Value(kFirstGroupParam + static_cast<int32_t>(k)),
                        static_cast<float>(k + 1) / 4.0f);
        const Outline outline = OutlineAt(picture, static_cast<int>(k));
        EXPECT_EQ(outline.mColour, GroupDispatcher::kGroupColours[k + 1]) << "group " << k + 1;
        EXPECT_FALSE(outline.mDashed) << "group " << k + 1;
    }
}

TEST_F(GroupDispatcherTest, CurrentGroupZeroAssignsZeroAndRefreshGroupReportsInRangeOnly)
{
    mModel.Parameter(kFirstGroupParam).mValue = 0.75f; // group 3
    BuildShown(Member("A", 0) + Member("B", 1),
               Dispatcher(Node("N0", "GROUP0", {"A"}) + Node("N1", "GROUP1", {"B"})));
    CallSlot("EditModeChanged", 1);
    CallSlot("CurrentGroupNumberChanged", 0);
    Click(C("A"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.0f);

    mModel.Parameter(kFirstGroupParam + 1).mValue = 0.25f; // group 1
    Recorded().Take();
    for (const int outside : {-1, 2})
    {
        CallSlot("RefreshGroup", outside);
    }
    EXPECT_TRUE(Recorded().Take().empty()) << "-1 and the number of groups do nothing";
    CallSlot("RefreshGroup", 1);
    EXPECT_THAT(Recorded().Take(), ElementsAre("changed,1", "1,1"));
}

TEST_F(GroupDispatcherTest, ClearingAGroupEmptiesItAndSelectsNoGroup)
{
    mModel.Parameter(kFirstGroupParam).mValue = 0.75f;     // group 3
    mModel.Parameter(kFirstGroupParam + 1).mValue = 0.25f; // group 1
    mModel.Parameter(kFirstGroupParam + 2).mValue = 0.75f; // group 3
    ASSERT_TRUE(Build(Member("A", 0) + Member("B", 1) + Member("C", 2),
                      Dispatcher(Node("N0", "GROUP0", {"A"}) + Node("N1", "GROUP1", {"B"}) +
                                 Node("N2", "GROUP2", {"C"}))))
        << Error();
    CallSlot("ClearGroupInt", 3);
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.0f);
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam + 1), 0.25f);
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam + 2), 0.0f);
    const std::vector<std::string> heard = Heard();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(heard.end() - 2, heard.end()),
                ElementsAre("empty,3", "select,0"));

    // "ClearGroup" clears the current group.
    mModel.Parameter(kFirstGroupParam).mValue = 0.5f;
    CallSlot("CurrentGroupNumberChanged", 2);
    CallSlot("ClearGroup");
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.0f);
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam + 1), 0.25f);
}

TEST_F(GroupDispatcherTest, RefreshEmptynessReportsTheFourGroupsInOrder)
{
    mModel.Parameter(kFirstGroupParam).mValue = 0.25f;     // group 1
    mModel.Parameter(kFirstGroupParam + 1).mValue = 0.25f; // group 1
    mModel.Parameter(kFirstGroupParam + 2).mValue = 1.0f;  // group 4
    ASSERT_TRUE(Build(Member("A", 0) + Member("B", 1) + Member("C", 2),
                      Dispatcher(Node("N0", "GROUP0", {"A"}) + Node("N1", "GROUP1", {"B"}) +
                                 Node("N2", "GROUP2", {"C"}))))
        << Error();
    Recorded().Take();
    CallSlot("RefreshEmptyness");
    EXPECT_THAT(Recorded().Take(), ElementsAre("nonempty,1", "empty,2", "empty,3", "nonempty,4"));
}

TEST_F(GroupDispatcherTest, ComponentsAreToldApartByNameAndTheFirstNodeWins)
{
    BuildShown(Member("A", 0) + Member("B", 1),
               Dispatcher(Node("N0", "GROUP0", {"A"}) + Node("N1", "GROUP1", {"B"})));
    // Two components of different nodes with one name.
    C("B").setName("A");
    CallSlot("EditModeChanged", 1);
    CallSlot("CurrentGroupNumberChanged", 4);
    Click(C("B"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 1.0f);
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam + 1), 0.0f);
}

TEST_F(GroupDispatcherTest, EditModeChangesTheMembersOnlyWhenTheGroupNumberFollows)
{
    BuildShown(Member("A", 0), Dispatcher(Node("N0", "GROUP0", {"A"})));
    CallSlot("EditModeChanged", 0);
    ASSERT_FALSE(C("A").isEnabled());

    CallSlot("EditModeChanged", 1);
    EXPECT_FALSE(C("A").isEnabled()) << "turning edit mode on refreshes nothing";
    CallSlot("CurrentGroupNumberChanged", 1);
    EXPECT_TRUE(C("A").isEnabled());
    bool self = false;
    bool children = true;
    C("A").getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    Click(C("A"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.25f);

    CallSlot("EditModeChanged", 0);
    EXPECT_FALSE(C("A").isEnabled());
    C("A").getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    Click(C("A"));
    EXPECT_FLOAT_EQ(Value(kFirstGroupParam), 0.25f) << "a disabled member delivers no click";
}

TEST_F(GroupDispatcherTest, DeletedMembersAreLeftAlone)
{
    BuildShown(Member("A", 0) + Member("B", 1), Dispatcher(Node("N0", "GROUP0", {"A", "B"})));
    SmartComponent* b = &C("B");
    mRoot->DeleteSmartChild(b);
    ASSERT_EQ(G().GetGroups()[0].mMembers.size(), 1u);
    CallSlot("EditModeChanged", 0);
    mModel.Parameter(kFirstGroupParam).mValue = 0.5f;
    G().UpdateViewFromModel(kFirstGroupParam);
    EXPECT_EQ(OutlineAt(Picture("group_dispatcher_deleted.png"), 0).mColour, 0xFFEC9CF9u);
}

struct GroupDispatcherFailureCase
{
    const char* mNodes;
    const char* mError;
};

const GroupDispatcherFailureCase kGroupDispatcherFailures[] = {
    {R"(<node name="N"><component name="A"/></node>)",
     "[Group Dispatcher] G : The node N does not have a parameter "},
    {R"(<node name="N" param="NOSUCH"><component name="A"/></node>)",
     "[Group Dispatcher] G : The node N does not have a parameter "},
    {R"(<node name="N" param="GROUP0"><component name="Missing"/></node>)",
     "[Group Dispatcher] G : Child component Missing of node N does not exist."},
    {R"(<node name="N" param="SIX"><component name="A"/></node>)",
     "[Group Dispatcher] G : The node N has a parameter of more than 5 items"},
};

class GroupDispatcherFailureTest : public GroupDispatcherTest,
                                   public ::testing::WithParamInterface<GroupDispatcherFailureCase>
{
};

TEST_P(GroupDispatcherFailureTest, StopsTheBuildWithItsText)
{
    EXPECT_FALSE(Build(Member("A", 0), Dispatcher(GetParam().mNodes)));
    EXPECT_EQ(Error(), GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(Nodes, GroupDispatcherFailureTest,
                         ::testing::ValuesIn(kGroupDispatcherFailures));
} // namespace
} // namespace Kestavo::UiActionsTest
