// The MSEG panel manager built from GUI XML as an action: two panels and two preset strips
// nested in an editing area (found by name anywhere under the root), the selector and the
// envelopes' flags from the test model. Parameter changes go through the manager's controllers,
// as the plug-in's parameter changes reach it.

#include "widgets/screens/MsegPanelManager.h"

#include "MsegFixture.h"

#include <gmock/gmock.h>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::MsegPanelManager;
using ::testing::HasSubstr;

constexpr uint32_t kOffColour = 0xFFC03030u;
constexpr uint32_t kOnColour = 0xFF30C030u;
constexpr uint32_t kPresetsOffColour = 0xFF3030C0u;
constexpr uint32_t kPresetsOnColour = 0xFFC0C030u;

class MsegPanelManagerTest : public MsegFixture
{
protected:
    // The panels "Off" and "On" side by side inside an area, their preset strips below them.
    static std::string Area()
    {
        return R"(<smartcomponent title="Area" x="0" y="0" w="400" h="200">
                    <smartcomponent title="Off" x="0" y="0" w="200" h="150" bg-color="#FFC03030"/>
                    <smartcomponent title="On" x="200" y="0" w="200" h="150" bg-color="#FF30C030"/>
                    <smartcomponent title="Strip" x="0" y="150" w="400" h="50">
                      <smartcomponent title="PresetsOff" x="0" y="0" w="200" h="50"
                          bg-color="#FF3030C0"/>
                      <smartcomponent title="PresetsOn" x="200" y="0" w="200" h="50"
                          bg-color="#FFC0C030"/>
                    </smartcomponent>
                  </smartcomponent>)";
    }

    static std::string Params(int count)
    {
        std::string text = R"(<multiple_params param="SEL"/>)";
        for (int i = 1; i < count; ++i)
        {
            text += R"(<multiple_params param="F)" + std::to_string(i) + R"("/>)";
        }
        return text;
    }

    static std::string Manager(const std::string& children, const std::string& envelopes = "3",
                               int params = 4)
    {
        return R"(<msegpanelmanager title="M" nb-envs=")" + envelopes + R"(">)" + Params(params) +
               children + "</msegpanelmanager>";
    }

    static std::string Children()
    {
        return R"(<panel name="Off"/><panel name="On"/>
                  <presets name="PresetsOff"/><presets name="PresetsOn"/>)";
    }

    MsegPanelManager& Manager() const
    {
        auto* manager = dynamic_cast<MsegPanelManager*>(mBuilder->FindRegisteredAction("M"));
        if (manager == nullptr)
        {
            throw std::runtime_error("no manager");
        }
        return *manager;
    }

    // Visibility of Off, On, PresetsOff, PresetsOn.
    std::string Shown() const
    {
        std::string text;
        for (const char* name : {"Off", "On", "PresetsOff", "PresetsOn"})
        {
            text += Component(name).isVisible() ? '1' : '0';
        }
        return text;
    }

    void Set(int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        Manager().UpdateViewFromModel(id);
    }

    void Select(int item) { Set(kSelector, ItemValue(item)); }
};

TEST_F(MsegPanelManagerTest, TheSelectedEnvelopesFlagPicksThePanelAndItsPresets)
{
    // Envelope 2 selected and on, envelope 1 on, envelope 3 off: the state as loaded.
    mModel.Parameter(kSelector).mValue = ItemValue(2);
    mModel.Parameter(kSelector + 1).mValue = 1.0f;
    mModel.Parameter(kSelector + 2).mValue = 1.0f;
    ASSERT_NO_THROW(Build(Area(), Manager(Children())));
    EXPECT_EQ(Manager().GetSelectedEnvelope(), 1);
    EXPECT_EQ(Shown(), "0101");
    EXPECT_EQ(Manager().GetCurrentPanel(), 1);

    // What the user sees: the "on" panel over its presets, the "off" side empty.
    const juce::Image shot = Picture("mseg_panels_on.png");
    EXPECT_EQ(shot.getPixelAt(300, 75).getARGB(), kOnColour);
    EXPECT_EQ(shot.getPixelAt(300, 175).getARGB(), kPresetsOnColour);
    EXPECT_EQ(shot.getPixelAt(100, 75).getARGB(), 0u);
    EXPECT_EQ(shot.getPixelAt(100, 175).getARGB(), 0u);

    // Envelopes 1 and 3 are not edited: their flags change nothing.
    Set(kSelector + 1, 0.0f);
    Set(kSelector + 3, 1.0f);
    EXPECT_EQ(Shown(), "0101");
    // The edited envelope's flag switches at once.
    Set(kSelector + 2, 0.0f);
    EXPECT_EQ(Shown(), "1010");
    EXPECT_EQ(Manager().GetCurrentPanel(), 0);
    // Selecting another envelope shows its flag's panel at once: 3 is on, 1 is off.
    Select(3);
    EXPECT_EQ(Shown(), "0101");
    EXPECT_EQ(Manager().GetSelectedEnvelope(), 2);
    Select(1);
    EXPECT_EQ(Shown(), "1010");
    const juce::Image off = Picture("mseg_panels_off.png");
    EXPECT_EQ(off.getPixelAt(100, 75).getARGB(), kOffColour);
    EXPECT_EQ(off.getPixelAt(100, 175).getARGB(), kPresetsOffColour);
    EXPECT_EQ(off.getPixelAt(300, 75).getARGB(), 0u);
    // Now envelope 1's flag counts, envelope 3's no longer.
    Set(kSelector + 1, 1.0f);
    EXPECT_EQ(Shown(), "0101");
    Set(kSelector + 3, 0.0f);
    EXPECT_EQ(Shown(), "0101");
}

TEST_F(MsegPanelManagerTest, ASelectorItemBeyondTheEnvelopesChangesNoPanel)
{
    mModel.Parameter(kSelector).mValue = ItemValue(1);
    mModel.Parameter(kSelector + 1).mValue = 1.0f;
    ASSERT_NO_THROW(Build(Area(), Manager(Children())));
    EXPECT_EQ(Shown(), "0101");
    // Item 4 names a fourth envelope the list has no flag for.
    Select(4);
    EXPECT_EQ(Manager().GetSelectedEnvelope(), 3);
    EXPECT_EQ(Shown(), "0101");
    // No envelope is selected: no flag follows.
    for (int32_t flag = 1; flag <= 3; ++flag)
    {
        Set(kSelector + flag, 0.0f);
    }
    EXPECT_EQ(Shown(), "0101");
    EXPECT_FALSE(mLog.Contains("[Mseg Panel Manager]")) << mLog.Dump();
}

TEST_F(MsegPanelManagerTest, WithOnePanelTheManagerShowsAndHidesNothing)
{
    mModel.Parameter(kSelector).mValue = ItemValue(1);
    ASSERT_NO_THROW(Build(Area(), Manager(R"(<panel name="On"/><presets name="PresetsOff"/>)")));
    EXPECT_EQ(Shown(), "1111");
    Set(kSelector + 1, 1.0f);
    Select(2);
    EXPECT_EQ(Shown(), "1111");
    EXPECT_EQ(Manager().GetPanels().size(), 1u);
}

TEST_F(MsegPanelManagerTest, TheParameterListHoldsTheSelectorAndOneFlagPerEnvelope)
{
    struct Case
    {
        std::string mEnvelopes;
        int mParams;
        std::string mError;
    };

    const Case cases[] = {
        {"3", 4, ""},
        {"3", 3, "[Envelope Panel Manager] Wrong number of parameters, expected : 4, actual : 3"},
        {"3", 5, "[Envelope Panel Manager] Wrong number of parameters, expected : 4, actual : 5"},
        // Not a number, and below zero: no envelopes, the selector alone.
        {"many", 1, ""},
        {"-2", 1, ""},
        {"-2", 2, "[Envelope Panel Manager] Wrong number of parameters, expected : 1, actual : 2"},
    };
    // A fifth parameter for the case of five.
    mModel.AddParameter(kSelector + 4, "F4");
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mEnvelopes + " / " + std::to_string(test.mParams));
        EXPECT_EQ(BuildError(Area(), Manager(Children(), test.mEnvelopes, test.mParams)),
                  test.mError);
    }
    // Absent: no envelopes.
    EXPECT_EQ(BuildError(Area(), R"(<msegpanelmanager title="M"><multiple_params param="SEL"/>
                                    </msegpanelmanager>)"),
              "");
    EXPECT_EQ(Manager().GetEnvelopeCount(), 0);
    // The count may come from the element's style.
    EXPECT_EQ(BuildError(Area(),
                         R"(<msegpanelmanager title="M" predefined-style="Three">)" + Params(4) +
                             Children() + "</msegpanelmanager>",
                         R"(<predefined-style title="Three" nb-envs="3"/>)"),
              "");
    EXPECT_EQ(Manager().GetEnvelopeCount(), 3);
}

TEST_F(MsegPanelManagerTest, DeclarationErrorsFailTheBuildWithTheirMessage)
{
    const std::pair<std::string, std::string> cases[] = {
        {Children() + R"(<panel name="Strip"/>)",
         "[Envelope Panel Manager] Trying to have more than 2 panels."},
        {Children() + R"(<presets name="Strip"/>)",
         "[Envelope Panel Manager] Trying to have more than 2 presets."},
        {R"(<panel name="Off"/><panel name="Gone"/>)",
         "[Mseg Panel Manager] Component Gone does not exist."},
        {R"(<presets name="Nowhere"/>)", "[Mseg Panel Manager] Component Nowhere does not exist."},
        {R"(<panel name="Off"/><panel/>)", "[Mseg Panel Manager] M: a panel element needs a name."},
        {R"(<presets/>)", "[Mseg Panel Manager] M: a presets element needs a name."},
    };
    for (const auto& [children, error] : cases)
    {
        SCOPED_TRACE(children);
        EXPECT_THAT(BuildError(Area(), Manager(children)), HasSubstr(error));
    }
}

TEST_F(MsegPanelManagerTest, APanelDeletedWhileTheManagerLivesIsSkipped)
{
    mModel.Parameter(kSelector).mValue = ItemValue(1);
    ASSERT_NO_THROW(Build(Area(), Manager(Children())));
    EXPECT_EQ(Shown(), "1010");
    SmartComponent& strip = Component("Strip");
    strip.DeleteSmartChild(&Component("PresetsOn"));
    Set(kSelector + 1, 1.0f);
    EXPECT_EQ(Component("Off").isVisible(), false);
    EXPECT_EQ(Component("On").isVisible(), true);
    EXPECT_EQ(Manager().GetPresets()[1], nullptr);
}
} // namespace
} // namespace Kestavo::ScreensTest
