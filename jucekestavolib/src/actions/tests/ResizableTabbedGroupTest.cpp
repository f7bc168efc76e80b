// Resizable tabbed groups built from GUI XML by the actions' test builder: frame buttons B0 .. B2
// over pages P0 .. P2 of different sizes, drawn over a base component "Base" that frames them;
// the parameter-bound groups on the test model's WAVE (three items) or on a two-item switch.
// Bounds are read after each change; the group is painted to look at the frame around the page.

#include "actions/ResizableTabbedGroup.h"

#include "actions/tests/UiActionsFixture.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::HasSubstr;

// The same value is written as bg-color of Base in Components; change both together, or the pixel
// checks fail.
constexpr uint32_t kBaseColour = 0xFF404040u;
// Indexed by page. Components formats these values into the XML, so the picture test can compare
// against the same array.
constexpr uint32_t kResizablePageColours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u};
// The pages' sizes: each page differs in both directions.
constexpr int kPageSizes[][2] = {{200, 50}, {150, 80}, {250, 120}};

class ResizableTabbedGroupTest : public UiActionsFixture
{
protected:
    // Runs before any build, as both the button creator and the model's parameters must be there
    // when the XML is read.
    ResizableTabbedGroupTest()
    {
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            // Components describes its controls as button elements, so their creator is added to
            // the catalogue here.
            catalogue.Register(
                "button", [](const WidgetRequest& request)
                { return Button::Create(request.mNode, request.mName, request.mShared); });
        };
        // Two items make an on/off parameter: value 0 is item 0 and value 1 is item 1.
        mModel.AddParameter(30, "SWITCH").mItems = {"Off", "On"};
    }

    static std::string Components(const std::string& extra = {})
    {
        // Base comes first so that the pages, added later, are painted over it.
        std::string text = R"(<smartcomponent title="Base" x="10" y="30" w="100" h="100"
                                  bg-color="#FF404040"/>)";
        for (int i = 0; i < 3; ++i)
        {
            char colour[16];
            // Writes nine characters and the closing zero, which fit the 16 bytes.
            std::snprintf(colour, sizeof(colour), "#%08X", kResizablePageColours[i]);
            // Each raw literal ends where a parenthesis meets a quote, so the pieces put the
            // numbers between XML quotes: i = 1 gives title="B1" and x="60".
            text += R"(<button title="B)" + std::to_string(i) + R"(" x=")" +
                    std::to_string(i * 60) +
                    R"(" y="0" w="60" h="20" bg-color="#FF303030" bg-active-color="#FFE0A040"/>)";
            text += R"(<smartcomponent title="P)" + std::to_string(i) + R"(" x="15" y="40" w=")" +
                    std::to_string(kPageSizes[i][0]) + R"(" h=")" +
                    std::to_string(kPageSizes[i][1]) + R"(" bg-color=")" + colour + R"("/>)";
        }
        return text + extra;
    }

    // The default element decides the kind of group: idx gives a plain ResizableTabbedGroup, param
    // one bound to that model parameter. Page i is always paired with button i.
    static std::string Group(const std::string& attributes,
                             const std::string& defaults = "idx=\"0\"", int pages = 3)
    {
        std::string text = R"(<resizable_tabbed_group title="G" )" + attributes + ">";
        for (int i = 0; i < pages; ++i)
        {
            text += R"(<controller control="B)" + std::to_string(i) + R"(" component="P)" +
                    std::to_string(i) + R"("/>)";
        }
        return text + "<default " + defaults + "/></resizable_tabbed_group>";
    }

    bool BuildGroup(const std::string& group, const std::string& extra = {})
    {
        return Build(Components(extra), group);
    }

    SmartComponent& Component(const std::string& name) const
    {
        // The name must be registered, since the result is dereferenced without a check.
        return *mBuilder->FindRegisteredComponent(name);
    }

    // "wxh" of the base.
    std::string BaseSize() const
    {
        const SmartComponent& base = Component("Base");
        return std::to_string(base.getWidth()) + "x" + std::to_string(base.getHeight());
    }

    void Click(const std::string& button)
    {
        // Calls the mouse handlers directly, press then release at (5, 5), a point inside the 60 x
        // 20 button.
        SmartComponent& component = Component(button);
        component.mouseDown(MouseAt(component, 5, 5));
        component.mouseUp(MouseAt(component, 5, 5));
    }

    // The argument types pick the std::function type that any_cast asks for, and they must match
    // the slot exactly: an int literal asks for void(int), no argument for void(). Another type,
    // such as long, would throw.
    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        auto* slots = dynamic_cast<Slots*>(mBuilder->FindRegisteredAction("G"));
        ASSERT_NE(slots, nullptr);
        RegistryEntry entry;
        ASSERT_TRUE(slots->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }
};

struct FlagsCase
{
    // The complete attribute text, or an empty string to leave the attribute out and test the
    // default.
    const char* mFlags;
    // The base after page 2 (250 x 120) is shown, then after P2 is resized to 90 x 60.
    const char* mShown;
    const char* mResized;
};

class ResizeFlagsTest : public ResizableTabbedGroupTest,
                        public ::testing::WithParamInterface<FlagsCase>
{
};

TEST_P(ResizeFlagsTest, TheBaseTakesThePageSizeAndItsMarginsInTheFlaggedDirections)
{
    const FlagsCase& flags = GetParam();
    // The margins are given as expressions: "4 * 5" has to be evaluated to 20.
    ASSERT_TRUE(BuildGroup(
        Group(std::string(R"(base-component="Base" base-w="10" base-h="4 * 5" )") + flags.mFlags)))
        << Error();
    auto* group = ActionAs<ResizableTabbedGroup>("G");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetBaseComponent(), &Component("Base"));
    EXPECT_EQ(group->GetBaseWidth(), 10);
    EXPECT_EQ(group->GetBaseHeight(), 20);

    // With both directions flagged, P2 gives 250 + 10 by 120 + 20, so 260x140. A direction that is
    // not flagged keeps Base's initial 100.
    CallSlot("SetActive", 2);
    EXPECT_EQ(BaseSize(), flags.mShown);
    // The base keeps its position.
    EXPECT_EQ(Component("Base").getPosition(), juce::Point<int>(10, 30));
    // No slot is called here: the group watches the page it shows and must pick up the new size,
    // 90 + 10 by 60 + 20.
    Component("P2").setSize(90, 60);
    EXPECT_EQ(BaseSize(), flags.mResized);
    // A page that is not shown does not move the base.
    Component("P0").setSize(10, 10);
    EXPECT_EQ(BaseSize(), flags.mResized);
}

// 1 stands for the width, and 3 covers width and height.
INSTANTIATE_TEST_SUITE_P(Flags, ResizeFlagsTest,
                         ::testing::Values(FlagsCase{R"(resize-flags="3")", "260x140", "100x80"},
                                           FlagsCase{R"(resize-flags="1")", "260x100", "100x100"},
                                           // The height alone by default.
                                           FlagsCase{"", "100x140", "100x80"},
                                           FlagsCase{R"(resize-flags="0")", "100x100", "100x100"}));

TEST_F(ResizableTabbedGroupTest, SlotsResizeAndClicksOnSeveralPagesDoNot)
{
    ASSERT_TRUE(
        BuildGroup(Group(R"(base-component="Base" base-w="10" base-h="20" resize-flags="3")")))
        << Error();
    // The default page came through the object's activation.
    EXPECT_EQ(BaseSize(), "210x70");
    // The click does change the page, yet the base keeps the size it had for P0.
    Click("B1");
    EXPECT_TRUE(Component("P1").isVisible());
    EXPECT_EQ(BaseSize(), "210x70");
    // ... until the next page change through the slots.
    CallSlot("SetActivePage_B1");
    // P1 was already visible, so asking for it through the slot has to resize even without a
    // change of page: 150 + 10 by 80 + 20.
    EXPECT_EQ(BaseSize(), "160x100");

    // What the user sees: the frame 5 px left and above the page, 5 and 15 px beyond it.
    mRoot->setVisible(true);
    const juce::Image shot = Picture("resizable_tabbed_group.png");
    // Base now covers x 10 to 169 and y 30 to 129, P1 x 15 to 164 and y 40 to 119. The first and
    // third points therefore hit the frame, the second the page, and the last two lie just past
    // the frame's right and lower edges, where nothing is painted.
    EXPECT_EQ(shot.getPixelAt(12, 35).getARGB(), kBaseColour);
    EXPECT_EQ(shot.getPixelAt(100, 90).getARGB(), kResizablePageColours[1]);
    EXPECT_EQ(shot.getPixelAt(167, 125).getARGB(), kBaseColour);
    EXPECT_EQ(shot.getPixelAt(172, 125).getARGB(), 0u);
    EXPECT_EQ(shot.getPixelAt(167, 132).getARGB(), 0u);
}

TEST_F(ResizableTabbedGroupTest, AOnePageGroupResizesOnClicksForThePageOrItsOffComponent)
{
    // With a single page the index works as a switch: 1 shows P0 and 0 shows its off component.
    ASSERT_TRUE(BuildGroup(R"(<resizable_tabbed_group title="G" base-component="Base" base-w="10"
          base-h="20" resize-flags="3">
          <controller control="B0" component="P0" component_off="P2"/>
          <default idx="1"/></resizable_tabbed_group>)"))
        << Error();
    EXPECT_EQ(BaseSize(), "210x70");
    // Unlike in a group of several pages, this click resizes at once, here to P2's 250 + 10 by 120
    // + 20.
    Click("B0");
    EXPECT_FALSE(Component("P0").isVisible());
    EXPECT_EQ(BaseSize(), "260x140");
    Click("B0");
    EXPECT_EQ(BaseSize(), "210x70");
    // The off component, when shown, is the one the base follows.
    Click("B0");
    Component("P2").setSize(40, 40);
    // P2's new size plus the margins, 40 + 10 by 40 + 20, so the watch has moved from P0 to the
    // off component.
    EXPECT_EQ(BaseSize(), "50x60");
}

TEST_F(ResizableTabbedGroupTest, ABoundGroupResizesAfterClicksAndItemZeroOfOnePageIsTheOffComponent)
{
    // WAVE is at item 1.
    ASSERT_TRUE(BuildGroup(Group(
        R"(base-component="Base" base-w="10" base-h="20" resize-flags="3")", R"(param="WAVE")")))
        << Error();
    // The param default produces the bound type, which is looked up here as such.
    auto* group = ActionAs<ResizableTabbedGroupControlled>("G");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetBaseWidth(), 10);
    EXPECT_EQ(BaseSize(), "160x100");
    Click("B2");
    // The click writes to the model: the last of three items is the normalised value 1, and item 1
    // is 0.5.
    EXPECT_FLOAT_EQ(mModel.Parameter(2).mValue, 1.0f);
    EXPECT_EQ(BaseSize(), "260x140");
    // Item 0 of a group of several pages is page 0, framed like the others.
    Click("B0");
    EXPECT_TRUE(Component("P0").isVisible());
    EXPECT_EQ(BaseSize(), "210x70");
    EXPECT_EQ(group->GetCurrentComponent(), &Component("P0"));
    // Automation resizes too.
    mModel.Parameter(2).mValue = 0.5f;
    // Setting mValue only writes a field, so the test passes the change on itself, as an update
    // for parameter 2.
    group->UpdateViewFromModel(2);
    EXPECT_EQ(BaseSize(), "160x100");

    // One page on a switch: item 0 is the off component (without one the margins alone),
    // item 1 the page.
    mModel.Parameter(30).mValue = 0.0f;
    ASSERT_TRUE(BuildGroup(R"(<resizable_tabbed_group title="G" base-component="Base" base-w="10"
          base-h="20" resize-flags="3">
          <controller control="B0" component="P0"/>
          <default param="SWITCH"/></resizable_tabbed_group>)"))
        << Error();
    // With nothing to show for item 0 the page counts as 0 x 0, which leaves the margins, 10 by
    // 20.
    EXPECT_EQ(BaseSize(), "10x20");
    Click("B0");
    EXPECT_EQ(BaseSize(), "210x70");
    // Set before the build, so the second group starts on its page and the click below switches to
    // the off component.
    mModel.Parameter(30).mValue = 1.0f;
    ASSERT_TRUE(BuildGroup(R"(<resizable_tabbed_group title="G" base-component="Base" base-w="10"
          base-h="20" resize-flags="3">
          <controller control="B0" component="P0" component_off="P2"/>
          <default param="SWITCH"/></resizable_tabbed_group>)"))
        << Error();
    EXPECT_EQ(BaseSize(), "210x70");
    Click("B0");
    EXPECT_FLOAT_EQ(mModel.Parameter(30).mValue, 0.0f);
    EXPECT_EQ(BaseSize(), "260x140");
}

TEST_F(ResizableTabbedGroupTest, ABoundGroupWithoutOffComponentOrWithAnItemBeyondItsPages)
{
    // The number 31 keeps clear of the SWITCH parameter that the constructor has added as 30.
    TestSupport::TestParameter& many = mModel.AddParameter(31, "MANY");
    many.mItems = {"A", "B", "C", "D", "E"};
    // Five items lie 0.25 apart, so this is item 1, which still has a page; the value 1 further
    // down is item 4, beyond the three pages.
    many.mValue = 0.25f;
    ASSERT_TRUE(BuildGroup(Group(R"(base-component="Base" base-h="20")", R"(param="MANY")")))
        << Error();
    EXPECT_EQ(BaseSize(), "100x100") << "item 1 -> page 1 (80 + 20 high), width kept";
    EXPECT_EQ(Component("Base").getHeight(), 100);
    many.mValue = 1.0f;
    // Must exist before the update, or the error it is to catch would already have passed.
    TestSupport::LogCapture capture;
    ActionAs<ResizableTabbedGroupControlled>("G")->UpdateViewFromModel(31);
    EXPECT_EQ(BaseSize(), "100x100");
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "Idx 4 not valid"));
}

TEST_F(ResizableTabbedGroupTest, ADeletedBaseStopsTheResizingAndKeepsThePages)
{
    // Runs once for each kind of group, as both share the resizing base class. Each pass builds
    // its own Base again before deleting it.
    for (const char* defaults : {R"(idx="0")", R"(param="WAVE")"})
    {
        SCOPED_TRACE(defaults);
        ASSERT_TRUE(BuildGroup(Group(R"(base-component="Base" resize-flags="3")", defaults)))
            << Error();
        auto* group = dynamic_cast<ResizableTabbedGroupBase*>(mBuilder->FindRegisteredAction("G"));
        auto* tabs = dynamic_cast<TabbedGroup*>(mBuilder->FindRegisteredAction("G"));
        ASSERT_NE(group, nullptr);
        // Only the base goes away: the group has to clear its pointer and still keep its three
        // tabs.
        mRoot->DeleteSmartChild(&Component("Base"));
        EXPECT_EQ(group->GetBaseComponent(), nullptr);
        EXPECT_EQ(tabs->GetTabCount(), 3u);
        Click("B2");
        EXPECT_TRUE(Component("P2").isVisible());
        // ActivateParameter is asked for only on the bound kind; on the plain group the slot
        // lookup in CallSlot could fail the test.
        if (dynamic_cast<TabbedGroupControlled*>(tabs) != nullptr)
        {
            CallSlot("ActivateParameter", 0);
        }
        // The slot call and the resize below are both paths that would size the base, and both
        // must do nothing without one.
        CallSlot("SetActive", 1);
        Component("P1").setSize(20, 20);
    }
}

TEST_F(ResizableTabbedGroupTest, MissingBaseNeverResizesSilentlyAndTwoComponentsPerPageFail)
{
    TestSupport::LogCapture capture;
    // An unknown base is no build error: the group works without one, and nothing is logged about
    // the name.
    ASSERT_TRUE(BuildGroup(Group(R"(base-component="Nowhere" base-w="10" resize-flags="3")")))
        << Error();
    auto* group = ActionAs<ResizableTabbedGroup>("G");
    EXPECT_EQ(group->GetBaseComponent(), nullptr);
    CallSlot("SetActive", 2);
    EXPECT_EQ(BaseSize(), "100x100");
    EXPECT_EQ(capture.Count("Nowhere"), 0u) << capture.Dump();

    // The second controller lists two components, which would leave no single page size to follow,
    // so the whole group is refused.
    ASSERT_FALSE(BuildGroup(R"(<resizable_tabbed_group title="G">
          <controller control="B0" component="P0"/>
          <controller control="B1" component="P1,P2"/>
          <default idx="0"/></resizable_tabbed_group>)"));
    EXPECT_EQ(Error(),
              "ResizableTabbedGroup can only deal with 1 component per controller. Name:G");

    // The margin expression lacks its right operand, which must make the build fail.
    ASSERT_FALSE(BuildGroup(Group(R"(base-component="Base" base-w="10 +")")));
    EXPECT_THAT(Error(), HasSubstr("in expression:"));
}

TEST_F(ResizableTabbedGroupTest, SetBaseComponentTakesTheBaseOwnSizeForMissingMargins)
{
    ASSERT_TRUE(BuildGroup(Group(R"(resize-flags="3")"))) << Error();
    auto* group = ActionAs<ResizableTabbedGroup>("G");
    EXPECT_EQ(group->GetResizeFlags(), 3);
    // A margin of 0 or below is replaced by the base's present size in that direction, 100 by 100
    // here.
    group->SetBaseComponent(&Component("Base"), 0, -5);
    EXPECT_EQ(group->GetBaseWidth(), 100);
    EXPECT_EQ(group->GetBaseHeight(), 100);
    group->SetBaseComponent(&Component("Base"), 4, 6);
    CallSlot("SetActive", 1);
    // P1 plus the margins just set: 150 + 4 by 80 + 6.
    EXPECT_EQ(BaseSize(), "154x86");
    // Huge margins stay within what JUCE's edges can hold; negative ones give no negative size.
    group->SetBaseComponent(&Component("Base"), 2147483647, 6);
    CallSlot("SetActive", 0);
    // 200 plus the largest int would overflow, so the width is held at 1048576.
    EXPECT_EQ(Component("Base").getWidth(), 1 << 20);
    ASSERT_TRUE(BuildGroup(Group(R"(base-component="Base" base-w="-1000" resize-flags="1")")))
        << Error();
    CallSlot("SetActive", 2);
    // 250 - 1000 is negative and becomes 0, while the height is not flagged and stays 100. A
    // negative base-w from the XML is thus used as it is, not replaced as in SetBaseComponent.
    EXPECT_EQ(BaseSize(), "0x100");
    // The base watched: deleting it now leaves no dangling base.
    mRoot->DeleteSmartChild(&Component("Base"));
    EXPECT_EQ(ActionAs<ResizableTabbedGroup>("G")->GetBaseComponent(), nullptr);
}
} // namespace
} // namespace Kestavo::UiActionsTest
