// Envelope panels and envelope tabs built from GUI XML by the actions' test builder: panels and
// tabs nested in an editing area (found by name anywhere under the root), the selector, panel,
// tab and sync parameters from the test model. Parameter changes are made on the model and
// handed to the actions, as the parameter controllers do.

#include "actions/EnvelopePanels.h"

#include "actions/tests/UiActionsFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::HasSubstr;

constexpr uint32_t kEnvelopePanelColours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u, 0xFFC0C030u,
                                              0xFF30C0C0u};
// The selector (items None, Env 1, Env 2), the two envelopes' panel parameters (three items),
// the tab parameter (four items, the last one beyond the tabs) and the sync parameter.
constexpr int32_t kPanelSelector = 40;
constexpr int32_t kEnvelope1 = 41;
constexpr int32_t kEnvelope2 = 42;
constexpr int32_t kTab = 43;
constexpr int32_t kSync = 44;

class EnvelopePanelsTest : public UiActionsFixture
{
protected:
    EnvelopePanelsTest()
    {
        mModel.AddParameter(kPanelSelector, "SEL").mItems = {"None", "Env 1", "Env 2"};
        mModel.AddParameter(kEnvelope1, "E1").mItems = {"Left", "Middle", "Right"};
        mModel.AddParameter(kEnvelope2, "E2").mItems = {"Left", "Middle", "Right"};
        mModel.AddParameter(kTab, "TAB").mItems = {"Env", "Lfo", "Mseg", "Beyond"};
        mModel.AddParameter(kSync, "SYNC");
    }

    // Components named prefix0 .. prefix(count - 1), side by side inside an area.
    static std::string Area(const std::string& prefix, int count)
    {
        std::string text = R"(<smartcomponent title="Area" x="0" y="0" w="400" h="100">)";
        for (int i = 0; i < count; ++i)
        {
            char colour[16];
            std::snprintf(colour, sizeof(colour), "#%08X", kEnvelopePanelColours[i]);
            text += R"(<smartcomponent title=")" + prefix + std::to_string(i) + R"(" x=")" +
                    std::to_string(i * 80) + R"(" y="0" w="80" h="100" bg-color=")" + colour +
                    R"("/>)";
        }
        return text + "</smartcomponent>";
    }

    SmartComponent& Component(const std::string& name) const
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    std::string Shown(const std::string& prefix, int count) const
    {
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            text += Component(prefix + std::to_string(i)).isVisible() ? '1' : '0';
        }
        return text;
    }

    // The item of a three-item parameter.
    void SetItem(int32_t id, int item)
    {
        const auto items = static_cast<float>(mModel.Parameter(id).mItems.size());
        // The middle of the item's range, as hosts store discrete values.
        mModel.Parameter(id).mValue = (static_cast<float>(item) + 0.5f) / items;
    }

    void Change(const std::string& action, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        dynamic_cast<IViewControlled*>(mBuilder->FindRegisteredAction(action))
            ->UpdateViewFromModel(id);
    }

    void ChangeItem(const std::string& action, int32_t id, int item)
    {
        SetItem(id, item);
        dynamic_cast<IViewControlled*>(mBuilder->FindRegisteredAction(action))
            ->UpdateViewFromModel(id);
    }

    static std::string Manager(const std::string& panels, const std::string& envelopes = "2",
                               const std::string& params = R"(<multiple_params param="SEL"/>
              <multiple_params param="E1"/><multiple_params param="E2"/>)")
    {
        return R"(<envelopepanelmanager title="M" nb-env=")" + envelopes + R"(">)" + params +
               panels + "</envelopepanelmanager>";
    }

    static std::string Panels(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            text += R"(<panel name="Pa)" + std::to_string(i) + R"("/>)";
        }
        return text;
    }
};

TEST_F(EnvelopePanelsTest, TheSelectedEnvelopesPanelIsShownAndTheOthersHidden)
{
    SetItem(kPanelSelector, 2);
    SetItem(kEnvelope1, 2);
    SetItem(kEnvelope2, 1);
    ASSERT_TRUE(Build(Area("Pa", 3), Manager(Panels(3)))) << Error();
    auto* manager = ActionAs<EnvelopePanelManager>("M");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSelectedEnvelope(), 1);
    EXPECT_EQ(Shown("Pa", 3), "010");
    EXPECT_EQ(manager->GetShownPanel(), 1);

    // What the user sees: the middle panel alone.
    mRoot->setVisible(true);
    const juce::Image shot = Picture("envelope_panels.png");
    EXPECT_EQ(shot.getPixelAt(120, 50).getARGB(), kEnvelopePanelColours[1]);
    EXPECT_EQ(shot.getPixelAt(40, 50).getARGB(), 0u);
    EXPECT_EQ(shot.getPixelAt(200, 50).getARGB(), 0u);

    // Envelope 1 is not edited: its panel parameter changes nothing.
    ChangeItem("M", kEnvelope1, 0);
    EXPECT_EQ(Shown("Pa", 3), "010");
    ChangeItem("M", kEnvelope2, 0);
    EXPECT_EQ(Shown("Pa", 3), "100");
    ChangeItem("M", kEnvelope2, 2);
    EXPECT_EQ(Shown("Pa", 3), "001");
    // Envelope 1 selected: its parameter's panel, and now its changes count.
    ChangeItem("M", kPanelSelector, 1);
    EXPECT_EQ(Shown("Pa", 3), "100");
    ChangeItem("M", kEnvelope1, 1);
    EXPECT_EQ(Shown("Pa", 3), "010");
    // Selector item 0: the selector's own item names the panel.
    ChangeItem("M", kPanelSelector, 0);
    EXPECT_EQ(manager->GetSelectedEnvelope(), -1);
    EXPECT_EQ(Shown("Pa", 3), "100");
    // A parameter the manager does not hold.
    manager->UpdateViewFromModel(kTab);
    EXPECT_EQ(Shown("Pa", 3), "100");
}

TEST_F(EnvelopePanelsTest, TwoPanelsAreNeverShownOrHidden)
{
    SetItem(kPanelSelector, 1);
    SetItem(kEnvelope1, 1);
    ASSERT_TRUE(Build(Area("Pa", 3), Manager(Panels(2)))) << Error();
    Component("Pa1").setVisible(false);
    for (const int item : {0, 1, 2})
    {
        ChangeItem("M", kEnvelope1, item);
        ChangeItem("M", kPanelSelector, item);
        EXPECT_EQ(Shown("Pa", 3), "101");
    }
}

TEST_F(EnvelopePanelsTest, TheManagerRefusesBadDeclarationsWithTheirTexts)
{
    struct Case
    {
        std::string mActions;
        std::string mError;
    };

    const std::vector<Case> cases = {
        {Manager(Panels(3), "2", R"(<multiple_params param="SEL"/><multiple_params param="E1"/>)"),
         "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 2"},
        {Manager(Panels(3), "0"),
         "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 3"},
        {Manager(Panels(4)), "[Envelope Panel Manager] Trying to have more than 3 panels."},
        {Manager(R"(<panel name="Pa0"/><panel name="Elsewhere"/>)"),
         "[Env Panel Manager] Component Elsewhere does not exist."},
    };
    for (const Case& bad : cases)
    {
        EXPECT_FALSE(Build(Area("Pa", 4), bad.mActions)) << bad.mActions;
        EXPECT_EQ(Error(), bad.mError);
    }
}

TEST_F(EnvelopePanelsTest, BadInputToTheManagerAddressesNothingThatIsNotThere)
{
    // A selector item beyond the envelopes; a panel without name is skipped (and logged).
    mModel.Parameter(kPanelSelector).mItems = {"None", "Env 1", "Env 2", "Env 3", "Env 4"};
    SetItem(kPanelSelector, 4);
    TestSupport::LogCapture capture;
    ASSERT_TRUE(Build(Area("Pa", 3), Manager(R"(<panel/><panel name="Pa0"/><other name="Pa1"/>
                                 <panel name="Pa1"/><panel name="Pa2"/>)",
                                             "2")))
        << Error();
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "a panel element without name"))
        << capture.Dump();
    auto* manager = ActionAs<EnvelopePanelManager>("M");
    EXPECT_EQ(manager->GetPanels().size(), 3u);
    EXPECT_EQ(Shown("Pa", 3), "111");
    EXPECT_EQ(manager->GetSelectedEnvelope(), 3);
    ChangeItem("M", kEnvelope2, 2);
    EXPECT_EQ(Shown("Pa", 3), "111");
    // A deleted panel is skipped; the others still follow.
    ChangeItem("M", kPanelSelector, 2);
    EXPECT_EQ(Shown("Pa", 3), "001");
    Component("Area").DeleteSmartChild(&Component("Pa2"));
    ChangeItem("M", kEnvelope2, 0);
    EXPECT_EQ(Shown("Pa", 2), "10");
    ChangeItem("M", kEnvelope2, 2);
    EXPECT_EQ(Shown("Pa", 2), "00");

    // Huge envelope counts are compared without overflow.
    EXPECT_FALSE(Build(Area("Pa", 3), Manager(Panels(3), "2147483647")));
    EXPECT_EQ(Error(), "[Envelope Panel Manager] Wrong number of parameters, expected : "
                       "2147483648, actual : 3");
}

TEST_F(EnvelopePanelsTest, TabsFollowTheTabParameterWithoutSync)
{
    SetItem(kTab, 1);
    ASSERT_TRUE(Build(Area("T", 3), R"(<env_tabbed_group title="E" param="TAB" synced-param="0">
          <envelope component="T0"/><envelope component="T1"/><envelope component="T2"/>
        </env_tabbed_group>)"))
        << Error();
    auto* group = ActionAs<EnvelopeTabbedGroup>("E");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->IsSynced());
    EXPECT_EQ(Shown("T", 3), "010");
    ChangeItem("E", kTab, 2);
    EXPECT_EQ(Shown("T", 3), "001");
    // An item beyond the tabs hides every tab.
    ChangeItem("E", kTab, 3);
    EXPECT_EQ(Shown("T", 3), "000");
}

TEST_F(EnvelopePanelsTest, TheSyncParameterPicksTheVariantOfTheThirdTab)
{
    SetItem(kTab, 2);
    mModel.Parameter(kSync).mValue = 0.7f;
    // Synced by default; the fifth envelope is ignored; names may be string constants.
    ASSERT_TRUE(Build(Area("T", 5), R"(<env_tabbed_group title="E" param="TAB">
          <multiple_params param="TAB"/><multiple_params param="SYNC"/>
          <envelope component="T0"/><envelope component="${SECOND}"/><envelope component="T2"/>
          <envelope component="T3"/><envelope component="T4"/>
        </env_tabbed_group>)",
                      R"(<string name="SECOND" value="T1"/>)"))
        << Error();
    auto* group = ActionAs<EnvelopeTabbedGroup>("E");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsSynced());
    EXPECT_EQ(group->GetTabs().size(), 4u);
    EXPECT_TRUE(Component("T4").isVisible()) << "not a tab of the group";
    EXPECT_EQ(Shown("T", 4), "0001");
    EXPECT_EQ(group->GetShownTab(), 3);

    mRoot->setVisible(true);
    const juce::Image shot = Picture("env_tabbed_group.png");
    EXPECT_EQ(shot.getPixelAt(280, 50).getARGB(), kEnvelopePanelColours[3]);
    EXPECT_EQ(shot.getPixelAt(200, 50).getARGB(), 0u);

    Change("E", kSync, 0.2f);
    EXPECT_EQ(Shown("T", 4), "0010");
    ChangeItem("E", kTab, 0);
    EXPECT_EQ(Shown("T", 4), "1000");
    // Sync away from the third tab changes nothing; back on it, it counts.
    Change("E", kSync, 0.9f);
    EXPECT_EQ(Shown("T", 4), "1000");
    ChangeItem("E", kTab, 2);
    EXPECT_EQ(Shown("T", 4), "0001");
    // An item beyond the third tab changes nothing when synced.
    ChangeItem("E", kTab, 3);
    EXPECT_EQ(Shown("T", 4), "0001");
}

TEST_F(EnvelopePanelsTest, TheTabGroupRefusesBadDeclarationsWithTheirTexts)
{
    struct Case
    {
        std::string mActions;
        std::string mError;
    };

    const std::vector<Case> cases = {
        // Sync absent means synced.
        {R"(<env_tabbed_group title="E" param="TAB"><envelope component="T0"/></env_tabbed_group>)",
         "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1"},
        {R"(<env_tabbed_group title="E" synced-param="false"><multiple_params param="TAB"/>
            <multiple_params param="SYNC"/></env_tabbed_group>)",
         "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2"},
        {R"(<env_tabbed_group title="E" param="TAB" synced-param="0">
            <envelope component="Elsewhere"/></env_tabbed_group>)",
         "[EnvTabbedGroup] Component Elsewhere does not exist."},
    };
    for (const Case& bad : cases)
    {
        EXPECT_FALSE(Build(Area("T", 4), bad.mActions)) << bad.mActions;
        EXPECT_EQ(Error(), bad.mError);
    }
    EXPECT_FALSE(Build(Area("T", 4), R"(<env_tabbed_group title="E" param="TAB"
        synced-param="maybe"/>)"));
    EXPECT_THAT(Error(), HasSubstr("Invalid argument for attribute synced-param"));
}

TEST_F(EnvelopePanelsTest, FewerTabsThanShownAreSkippedAndTheStyleMayUnsync)
{
    SetItem(kTab, 2);
    mModel.Parameter(kSync).mValue = 1.0f;
    TestSupport::LogCapture capture;
    ASSERT_TRUE(Build(Area("T", 2), R"(<env_tabbed_group title="E" param="TAB">
          <multiple_params param="TAB"/><multiple_params param="SYNC"/>
          <envelope/><envelope component="T0"/><envelope component="T1"/>
        </env_tabbed_group>)"))
        << Error();
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "an envelope element without component"));
    EXPECT_EQ(Shown("T", 2), "00");
    Change("E", kSync, 0.0f);
    ChangeItem("E", kTab, 1);
    EXPECT_EQ(Shown("T", 2), "01");

    ASSERT_TRUE(Build(Area("T", 3), R"(<env_tabbed_group title="E" param="TAB"
          predefined-style="Unsynced"><envelope component="T0"/></env_tabbed_group>)",
                      {}, R"(<predefined-style title="Unsynced" synced-param="0"/>)"))
        << Error();
    EXPECT_FALSE(ActionAs<EnvelopeTabbedGroup>("E")->IsSynced());
    EXPECT_EQ(Shown("T", 3), "011") << "tab 0 hidden for item 2; the others are none of its tabs";
}
} // namespace
} // namespace Kestavo::UiActionsTest
