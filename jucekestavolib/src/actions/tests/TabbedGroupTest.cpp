// Tabbed groups built from GUI XML by the actions' test builder: three frame buttons B0 .. B2
// over panels P0 .. P2, clicked with mouse events under the suite's Xvfb; the parameter-bound
// group on the test model's WAVE (three items).

#include "actions/TabbedGroup.h"

#include "actions/tests/UiActionsFixture.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>
#include <rapidxml/rapidxml.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// Opaque ARGB, used both as the panels' bg-color text and as the expected pixel value in the
// snapshot.
constexpr uint32_t kPanelColours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u};

std::string Buttons()
{
    std::string text;
    for (int i = 0; i < 3; ++i)
    {
        const std::string x = std::to_string(i * 60);
        // Three buttons of 60 x 20 in one row, so x = 30 lies in B0 and x = 90 in B1, which the
        // pixel checks use.
        text += R"(<button title="B)" + std::to_string(i) + R"(" x=")" + x +
                R"(" y="0" w="60" h="20" bg-color="#FF303030" bg-active-color="#FFE0A040"/>)";
    }
    return text;
}

std::string Panels()
{
    std::string text;
    for (int i = 0; i < 3; ++i)
    {
        char colour[16];
        std::snprintf(colour, sizeof(colour), "#%08X", kPanelColours[i]);
        // The panels share one rectangle below the buttons, so a pixel at (90, 90) has the colour
        // of whichever panel is shown.
        text += R"(<smartcomponent title="P)" + std::to_string(i) +
                R"(" x="0" y="40" w="180" h="100" bg-color=")" + colour + R"("/>)";
    }
    return text;
}

// Three pages, B<i> over P<i>, page 0 active at start.
std::string TabbedGroupXml(const std::string& attributes = {},
                           const std::string& defaults = R"(idx="0")")
{
    // The defaults argument replaces the attributes of the default child as a whole: passing
    // param="WAVE" also removes the idx="0", and the group is then bound to the parameter.
    return R"(<tabbed_group title="G" )" + attributes + R"(>
          <controller control="B0" component="P0"/>
          <controller control="B1" component="P1"/>
          <controller control="B2" component="P2"/>
          <default )" +
           defaults + R"(/></tabbed_group>)";
}

// The exception's message without the "(file:line)" of its throw site.
std::string Message(const CException& error)
{
    // The throw site comes last in the text, so the cut is at the last '(' and brackets inside the
    // message stay. Without a '(' rfind returns npos and the whole text is kept.
    const std::string text = error.what();
    return text.substr(0, text.rfind('('));
}

// Records the visibility requests of the components it watches ("P1 0" for a hide request).
class VisibilitySpy : public ISmartComponentListener
{
public:
    // Notes what was asked for, not what came of it, so a hide followed at once by a show is still
    // seen. Returning true lets the request through, so watching does not change the outcome.
    bool canSmartComponentChangeVisibility(SmartComponent* component, bool visible) override
    {
        mRequests.push_back(component->getName().toStdString() + (visible ? " 1" : " 0"));
        return true;
    }

    Strings mRequests;
};

class TabbedGroupTest : public UiActionsFixture
{
protected:
    TabbedGroupTest()
    {
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            catalogue.Register(
                "button", [](const WidgetRequest& request)
                { return Button::Create(request.mNode, request.mName, request.mShared); });
        };
    }

    bool BuildGroup(const std::string& group, const std::string& extraComponents = {})
    {
        // The recorder R is there as a target for <connect> lines. It is the way to see signals
        // sent while the GUI loads, since Watch connects only after the build.
        if (!Build(Buttons() + Panels() + extraComponents, R"(<recorder title="R"/>)" + group))
        {
            return false;
        }
        // Reached only after a successful build. After a failed one mGroup may still point to the
        // group of an earlier build and must not be used.
        mGroup = ActionAs<TabbedGroup>("G");
        if (mGroup == nullptr)
        {
            return false;
        }
        Watch(*mGroup);
        return true;
    }

    // Every signal of the group, named, into mSignals.
    void Watch(TabbedGroup& group)
    {
        for (const char* name :
             {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
        {
            RegistryEntry entry;
            ASSERT_TRUE(group.GetSignal(name, entry));
            // The signal is held as a pointer in a boost::any, so the cast must name its exact
            // type or it throws bad_any_cast. mSignals is not emptied here, so tests clear it
            // before they compare.
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
                ->connect([this, name](int index)
                          { mSignals.push_back(std::string(name) + " " + std::to_string(index)); });
        }
        RegistryEntry entry;
        ASSERT_TRUE(group.GetSignal("ChangeFinished", entry));
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
            ->connect([this] { mSignals.emplace_back("ChangeFinished"); });
    }

    Button& ButtonAt(int i) const
    {
        return *dynamic_cast<Button*>(mBuilder->FindRegisteredComponent("B" + std::to_string(i)));
    }

    SmartComponent& Component(const std::string& name) const
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    void Click(juce::Component& component)
    {
        // Calls the handlers directly, without a window or hit test. The press and the release are
        // both needed, and (5, 5) lies inside the 60 x 20 button.
        component.mouseDown(MouseAt(component, 5, 5));
        component.mouseUp(MouseAt(component, 5, 5));
    }

    // "101": which panels are visible; the same for the buttons' toggle states.
    std::string Shown() const
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
        {
            text += Component("P" + std::to_string(i)).isVisible() ? '1' : '0';
        }
        return text;
    }

    std::string Toggles() const
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
        {
            text += ButtonAt(i).GetToggleState() ? '1' : '0';
        }
        return text;
    }

    // The argument types are deduced from the call and must match the slot's type exactly: a plain
    // 2 asks for std::function<void(int)>, and another type throws bad_any_cast. An exception
    // thrown by the slot itself also reaches the caller, which the tests of bad indexes use.
    template <class... Args> void CallSlot(Slots& slots, const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(slots.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    bool HasSlot(Slots& slots, const std::string& name)
    {
        RegistryEntry entry;
        return slots.GetSlot(name, entry);
    }

    // Returns the model's calls and leaves the list empty, so the next check sees only what came
    // after this one.
    std::vector<std::string> TakeCalls() { return std::exchange(mModel.mCalls, {}); }

    TabbedGroup* mGroup = nullptr;
    Strings mSignals;
};

TEST_F(TabbedGroupTest, AClickSwitchesThePagesAndEmitsTheFourSignalsInOrder)
{
    ASSERT_TRUE(BuildGroup(TabbedGroupXml())) << Error();
    EXPECT_EQ(Shown(), "100");
    EXPECT_EQ(Toggles(), "100");
    // Whatever was recorded so far is dropped, so the list below holds the click alone. The
    // click's own signal comes first and "ChangeFinished" last.
    mSignals.clear();

    Click(ButtonAt(1));
    EXPECT_EQ(Toggles(), "010");
    EXPECT_EQ(Shown(), "010");
    EXPECT_THAT(mSignals, ElementsAre("SwitchVisibleByClick 1", "SwitchVisible 1",
                                      "ChangeFinishedForComponent 1", "ChangeFinished"));

    // What the user sees: B1 lit, the second panel's colour in the page area.
    mRoot->setVisible(true);
    const juce::Image shot = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    // The picture is written only when the environment variable names a folder. The pixel checks
    // below do not need the file.
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(std::string(folder) + "/tabbed_group.png");
        // juce::FileOutputStream writes at the end of an existing file, so an old picture has to
        // go first or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    EXPECT_EQ(shot.getPixelAt(90, 90).getARGB(), kPanelColours[1]);
    EXPECT_EQ(shot.getPixelAt(90, 10).getARGB(), 0xFFE0A040u);
    EXPECT_EQ(shot.getPixelAt(30, 10).getARGB(), 0xFF303030u);

    // Clicking the active page's button again keeps the page (its button comes back on).
    mSignals.clear();
    // The press would switch the active button off, so the group has to turn it on again. The
    // click is reported even though the page does not change.
    Click(ButtonAt(1));
    EXPECT_EQ(Toggles(), "010");
    EXPECT_EQ(Shown(), "010");
    EXPECT_EQ(mSignals.front(), "SwitchVisibleByClick 1");
}

TEST_F(TabbedGroupTest, APanelOfTwoPagesStaysVisibleBetweenThem)
{
    ASSERT_TRUE(BuildGroup(R"(<tabbed_group title="G">
          <controller control="B0" component="P0"/>
          <controller control="B1" component="P1,S"/>
          <controller control="B2" component="P2,S"/>
          <default idx="1"/></tabbed_group>)",
                           R"(<smartcomponent title="S" x="200" y="40" w="20" h="20"/>)"))
        << Error();
    // Attached after the build, when page 1 and with it S are already shown, so it records only
    // the two switches below.
    VisibilitySpy spy;
    Component("S").AddListener(&spy);
    mGroup->SetActive(2, false);
    EXPECT_TRUE(Component("S").isVisible());
    // S belongs to the old page and to the new one. A single show request proves it was not hidden
    // in between, which would have been recorded as "S 0" before "S 1".
    EXPECT_THAT(spy.mRequests, ElementsAre("S 1"));
    mGroup->SetActive(0, false);
    EXPECT_FALSE(Component("S").isVisible());
    // The spy is a local object and the component outlives it, so the listener has to be removed
    // before the test ends.
    Component("S").RemoveListener(&spy);
}

TEST_F(TabbedGroupTest, OnePageIsASwitchWithItsOffComponent)
{
    // With a single page, index 0 means off, so the default idx="0" starts with the page hidden
    // and its off component shown.
    ASSERT_TRUE(BuildGroup(R"(<tabbed_group title="G">
          <controller control="B0" component="P0" component_off="Off"/>
          <default idx="0"/></tabbed_group>)",
                           R"(<smartcomponent title="Off" x="200" y="40" w="20" h="20"/>)"))
        << Error();
    SmartComponent& off = Component("Off");
    EXPECT_FALSE(Component("P0").isVisible());
    EXPECT_TRUE(off.isVisible());
    // Any index above 0 opens the page and the others close it, so no index is out of range here.
    // The order alternates open and closed and ends open, so the click after the loop closes the
    // page.
    for (const int index : {2, 0, 1, -5, 7})
    {
        mSignals.clear();
        mGroup->SetActive(index, false);
        const bool open = index > 0;
        EXPECT_EQ(Component("P0").isVisible(), open) << index;
        EXPECT_EQ(off.isVisible(), !open) << index;
        EXPECT_EQ(ButtonAt(0).GetToggleState(), open) << index;
        EXPECT_THAT(mSignals, ElementsAre("ChangeFinished")) << index;
    }
    // A click on the button switches it.
    Click(ButtonAt(0));
    EXPECT_FALSE(Component("P0").isVisible());
    EXPECT_TRUE(off.isVisible());
    // The one page counts as two states, off and on, so slots for index 1 exist too.
    EXPECT_TRUE(HasSlot(*mGroup, "HidePage_1"));
    EXPECT_TRUE(HasSlot(*mGroup, "SetActivePage_1"));

    // A component_off makes the group a switch of one page, so the second controller is refused
    // during the build.
    EXPECT_FALSE(BuildGroup(R"(<tabbed_group title="G">
          <controller control="B0" component="P0" component_off="Off"/>
          <controller control="B1" component="P1"/></tabbed_group>)",
                            R"(<smartcomponent title="Off" x="200" y="40" w="20" h="20"/>)"));
    EXPECT_THAT(Error(), HasSubstr("Cannot add another connection when using a tabbed group "
                                   "controlled by one toggle for component G"));
}

TEST_F(TabbedGroupTest, PreviousPageAndAllOffIndex)
{
    ASSERT_TRUE(BuildGroup(TabbedGroupXml())) << Error();
    mGroup->SetActive(2, false);
    mGroup->SetActive(0, false);
    // Page 0 was entered from page 2. Going back uses up the remembered page and leaves -1, so the
    // second call changes nothing and emits nothing.
    EXPECT_EQ(mGroup->GetPrevious(), 2);
    CallSlot(*mGroup, "SetPrevious");
    EXPECT_EQ(Shown(), "001");
    EXPECT_EQ(mGroup->GetPrevious(), -1);
    mSignals.clear();
    CallSlot(*mGroup, "SetPrevious");
    EXPECT_EQ(Shown(), "001");
    EXPECT_TRUE(mSignals.empty());

    // With all-off-idx the active button may be switched off, and the group then goes to the given
    // page. The click is reported with that page, 0, and not with the button's own index 1.
    ASSERT_TRUE(BuildGroup(TabbedGroupXml(R"(all-off-idx="0")"))) << Error();
    Click(ButtonAt(1));
    EXPECT_EQ(Shown(), "010");
    mSignals.clear();
    // Switching the active page's button off goes to page 0.
    Click(ButtonAt(1));
    EXPECT_EQ(Shown(), "100");
    EXPECT_EQ(Toggles(), "100");
    EXPECT_EQ(mSignals.front(), "SwitchVisibleByClick 0");
}

TEST_F(TabbedGroupTest, BringToFrontCloseInsteadOfOpenAndMouseEntry)
{
    ASSERT_TRUE(BuildGroup(TabbedGroupXml(R"(bring-to-front="1")"))) << Error();
    // In this mode the panels stay visible and the choice of page only changes which one is on
    // top.
    EXPECT_EQ(Shown(), "111");
    for (const int page : {2, 0, 1})
    {
        mGroup->SetActive(page, false);
        EXPECT_EQ(Shown(), "111");
        // The page's panel is the top-most child of the root.
        SmartComponent& panel = Component("P" + std::to_string(page));
        // JUCE paints children in list order, so the last index is the front-most one.
        EXPECT_EQ(mRoot->getIndexOfChildComponent(&panel), mRoot->getNumChildComponents() - 1);
    }

    ASSERT_TRUE(BuildGroup(TabbedGroupXml(R"(close-instead-of-open="true")"))) << Error();
    // The meaning is turned round: the active page's panel is hidden and the others are shown, so
    // page 0 active gives "011".
    EXPECT_EQ(Shown(), "011");
    mGroup->SetActive(1, false);
    EXPECT_EQ(Shown(), "101");
    // The reversal applies to the page slots too: "AllVisible" hides the panels and their buttons,
    // and "HidePage" brings panel 2 and its button back.
    CallSlot(*mGroup, "AllVisible");
    EXPECT_EQ(Shown(), "000");
    EXPECT_FALSE(ButtonAt(2).isVisible());
    CallSlot(*mGroup, "HidePage", 2);
    EXPECT_TRUE(ButtonAt(2).isVisible());
    EXPECT_TRUE(Component("P2").isVisible());

    EXPECT_FALSE(BuildGroup(TabbedGroupXml(R"(bring-to-front="1" close-instead-of-open="1")")));
    EXPECT_EQ(Error(), "Attributes bring-to-front and close-instead-of-open are exclusives");

    ASSERT_TRUE(BuildGroup(TabbedGroupXml(R"(select-on-mouse-entry="1")"))) << Error();
    // In this mode entering the button selects its page, and the click on B1 that follows changes
    // nothing.
    ButtonAt(2).mouseEnter(MouseAt(ButtonAt(2), 5, 5));
    EXPECT_EQ(Shown(), "001");
    Click(ButtonAt(1));
    EXPECT_EQ(Shown(), "001");
}

TEST_F(TabbedGroupTest, PageSlotsAndInvalidIndexes)
{
    ASSERT_TRUE(BuildGroup(TabbedGroupXml())) << Error();
    // A page has numbered slots, and its button's name works as a suffix as well. The numbers end
    // at the last page, so "HidePage_3" is absent with three pages.
    for (const char* name :
         {"HidePage_0", "HidePage_2", "SetActivePage_2", "SetActivePage_B2", "AllVisible",
          "SetActive", "HidePage", "ShowPage", "SetPrevious", "ResetActive"})
    {
        EXPECT_TRUE(HasSlot(*mGroup, name)) << name;
    }
    EXPECT_FALSE(HasSlot(*mGroup, "HidePage_3"));
    CallSlot(*mGroup, "SetActivePage_B2");
    EXPECT_EQ(Shown(), "001");
    CallSlot(*mGroup, "HidePage_2");
    // Hiding a page hides its button too and does not activate another page, so none is left until
    // "ShowPage" or "ResetActive". The latter returns to the default page 0.
    EXPECT_EQ(Shown(), "000");
    EXPECT_FALSE(ButtonAt(2).isVisible());
    CallSlot(*mGroup, "ShowPage", 2);
    EXPECT_EQ(Shown(), "001");
    CallSlot(*mGroup, "ResetActive");
    EXPECT_EQ(Shown(), "100");

    TestSupport::LogCapture capture;
    mSignals.clear();
    // One index below and one above the valid range 0 to 2. These two slots write to the log and
    // leave the pages and signals alone, so each message is expected twice, once per index.
    for (const int index : {-1, 3})
    {
        CallSlot(*mGroup, "ShowPage", index);
        CallSlot(*mGroup, "HidePage", index);
    }
    EXPECT_EQ(Shown(), "100");
    EXPECT_TRUE(mSignals.empty());
    EXPECT_EQ(capture.Count("Inavlid index for TabbedGroup::HidePage "), 2u) << capture.Dump();
    EXPECT_EQ(capture.Count("TabbedGroup::ShowPage"), 2u);
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "\n[LOG] ## inIdx = 3\n[LOG] ## mName = G"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "\n[LOG] ## inIdx = -1"));

    try
    {
        // "SetActive" differs from the two slots above: it throws on a bad index, before it has
        // changed a page.
        CallSlot(*mGroup, "SetActive", 3);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(Message(error), "Idx 3 not valid for tabbed button group G");
    }
    EXPECT_EQ(Shown(), "100");
}

TEST_F(TabbedGroupTest, ASlotThatThrowsIsLoggedAndTheClickStillSwitches)
{
    // G's page changes drive H, which has two pages: page 2 is no page of H.
    ASSERT_TRUE(BuildGroup(TabbedGroupXml() + R"(<tabbed_group title="H">
          <controller component="Q0"/><controller component="Q1"/></tabbed_group>
        <connect signal="SwitchVisible" src="G" slot="SetActive" dest="H"/>
        <connect signal="ChangeFinished" src="G" slot="Void" dest="R"/>)",
                           R"(<smartcomponent title="Q0" x="300" y="0" w="10" h="10"/>
                              <smartcomponent title="Q1" x="300" y="20" w="10" h="10"/>)"))
        << Error();
    TestSupport::LogCapture capture;
    Click(ButtonAt(2));
    EXPECT_EQ(Shown(), "001");
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "Idx 2 not valid for tabbed button group H"))
        << capture.Dump();
    // The later signals still went out.
    EXPECT_EQ(mSignals.back(), "ChangeFinished");
    // The second connection runs after the one that threw, so a failing slot ends neither the
    // signals that follow nor the click.
    EXPECT_THAT(Recorded().Take(), ElementsAre("void"));
    // Index 1 is valid in H, which shows that the connection still works after the exception.
    Click(ButtonAt(1));
    EXPECT_TRUE(Component("Q1").isVisible());
    EXPECT_FALSE(Component("Q0").isVisible());
}

class TabbedGroupControlledTest : public TabbedGroupTest
{
protected:
    TabbedGroupControlled& Controlled() const
    {
        // Valid only when the group was built with a param in its default child: for another group
        // the cast gives null, which must not be dereferenced.
        return *dynamic_cast<TabbedGroupControlled*>(mGroup);
    }
};

TEST_F(TabbedGroupControlledTest, TheParameterAndThePageFollowEachOther)
{
    // WAVE is at 1/2: item 1 of Saw, Square, Pulse.
    mModel.Parameter(2).mDefault = 1.0f;
    ASSERT_TRUE(BuildGroup(TabbedGroupXml({}, R"(param="WAVE")") +
                           R"(<connect signal="SwitchVisible" src="G" slot="Int" dest="R"/>)"))
        << Error();
    ASSERT_NE(dynamic_cast<TabbedGroupControlled*>(mGroup), nullptr);
    EXPECT_EQ(Shown(), "010");
    // The GUI's end: "SwitchVisible" with the parameter's page.
    EXPECT_THAT(Recorded().Take(), ElementsAre("1"));
    EXPECT_TRUE(Controlled().IsInitialized());

    // Drops the calls made while loading, so the next list holds only the click's edit.
    TakeCalls();
    Click(ButtonAt(2));
    EXPECT_EQ(Shown(), "001");
    EXPECT_THAT(TakeCalls(), ElementsAre("BeginEdit 2", "SetValue 2 1.000000 notify", "EndEdit 2"));
    EXPECT_FLOAT_EQ(mModel.Parameter(2).mValue, 1.0f);

    // Item 2 is already active, so nothing is written. The numbered slot below differs: called
    // twice with item 0, it writes both times.
    CallSlot(*mGroup, "ActivateParameter", 2);
    EXPECT_TRUE(TakeCalls().empty());
    CallSlot(*mGroup, "ActivateParameterIdx_0");
    EXPECT_THAT(TakeCalls(), ElementsAre("BeginEdit 2", "SetValue 2 0.000000 notify", "EndEdit 2"));
    EXPECT_EQ(Shown(), "100");
    CallSlot(*mGroup, "ActivateParameterIdx_0");
    EXPECT_THAT(TakeCalls(), ElementsAre("BeginEdit 2", "SetValue 2 0.000000 notify", "EndEdit 2"));
    EXPECT_FALSE(HasSlot(*mGroup, "ActivateParameterIdx_3"));
    CallSlot(*mGroup, "ResetParameter");
    EXPECT_THAT(TakeCalls(), ElementsAre("BeginEdit 2", "SetValue 2 1.000000 notify", "EndEdit 2"));
    EXPECT_EQ(Shown(), "001");

    // The page slots bring the parameter's page back and write nothing.
    CallSlot(*mGroup, "SetActive", 0);
    EXPECT_EQ(Shown(), "001");
    CallSlot(*mGroup, "SetActivePage_B1");
    EXPECT_EQ(Shown(), "001");
    EXPECT_TRUE(TakeCalls().empty());

    // Automation.
    mModel.Parameter(2).mValue = 0.4f;
    Controlled().UpdateViewFromModel(2);
    EXPECT_EQ(Shown(), "010");
    CallSlot(*mGroup, "RefreshParameter");
    EXPECT_EQ(Shown(), "010");

    // Once a panel is gone no page is left: automation is logged, not thrown at the host.
    mRoot->DeleteSmartChild(&Component("P0"));
    TestSupport::LogCapture capture;
    EXPECT_NO_THROW(Controlled().UpdateViewFromModel(2));
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "Idx 1 not valid for tabbed button group G"));
}

TEST_F(TabbedGroupControlledTest, ADefaultComponentActivatesItsPageByThePlainRule)
{
    // WAVE is on item 1; the "default" names the third page's panel, whose page the plain
    // group's own activation shows (the controlled one would go back to the parameter's page).
    ASSERT_TRUE(BuildGroup(TabbedGroupXml({}, R"(param="WAVE" component="P2")"))) << Error();
    EXPECT_EQ(Shown(), "001");
    EXPECT_EQ(Toggles(), "001");
    // Showing a page other than the parameter's must not write it back to the host. Other calls
    // may occur, so only those that start with "SetValue" are counted.
    const Strings calls = TakeCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("SetValue", 0) == 0; }),
              0);
    // The next parameter change brings the parameter's page.
    Controlled().UpdateViewFromModel(2);
    EXPECT_EQ(Shown(), "010");
}

TEST_F(TabbedGroupControlledTest, NoChangeAfterInitStopsAutomationOnceTheGuiIsLoaded)
{
    ASSERT_TRUE(Build(Buttons() + Panels(), {})) << Error();
    std::string text = R"(<tabbed_group no-change-after-init="1"/>)";
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it changes the text, and the nodes point into it, so the string
    // must live as long as the document is used.
    document.parse<0>(text.data());
    SShared shared;
    // The group is a local object made by hand, so the test can send a change both before and
    // after onAllGUILoaded.
    TabbedGroupControlled group("G", &mModel, 2);
    group.InitFromXML(document.first_node(), "G", shared);
    mGroup = &group;
    for (int i = 0; i < 3; ++i)
    {
        group.AddPage(&ButtonAt(i), {&Component("P" + std::to_string(i))}, nullptr);
    }
    mModel.Parameter(2).mValue = 1.0f;
    group.UpdateViewFromModel(2);
    EXPECT_EQ(Shown(), "001");
    // From here on neither automation nor a plain "SetActive" moves the page: the parameter is at
    // item 0 while page 2 stays shown.
    group.onAllGUILoaded();
    mModel.Parameter(2).mValue = 0.0f;
    group.UpdateViewFromModel(2);
    group.SetActive(0, false);
    EXPECT_EQ(Shown(), "001");
    // The user's own actions are not blocked. The click shows page 1 and writes 1 / 2 = 0.5, and
    // "ActivateParameter" works as well.
    Click(ButtonAt(1));
    EXPECT_EQ(Shown(), "010");
    EXPECT_FLOAT_EQ(mModel.Parameter(2).mValue, 0.5f);
    CallSlot(group, "ActivateParameter", 0);
    EXPECT_EQ(Shown(), "100");
    // The group ends with this test body, so the fixture must not keep its address.
    mGroup = nullptr;
}

TEST_F(TabbedGroupControlledTest, TheItemCountMustFitThePages)
{
    ASSERT_TRUE(BuildGroup(R"(<tabbed_group title="G">
          <controller control="B0" component="P0"/>
          <controller control="B1" component="P1"/>
          <default param="WAVE"/></tabbed_group>)"))
        << Error();
    try
    {
        // The build accepts two pages on a parameter of three items. The mismatch is found only by
        // this separate call.
        mGroup->CheckConsistency();
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(Message(error), ::testing::EndsWith("comp: 2 param: 3"));
        EXPECT_THAT(error.what(), HasSubstr("in the tabbed group 'G'"));
    }
    ASSERT_TRUE(BuildGroup(R"(<tabbed_group title="G">
          <controller control="B0" component="P0"/>
          <default param="WAVE"/></tabbed_group>)"))
        << Error();
    try
    {
        // A single page stands for the two states off and on, so it needs a parameter of two
        // items, and the message therefore speaks of 2 elements.
        mGroup->CheckConsistency();
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(Message(error), "Parameter used for tabbed group 'G' with 2 elements should "
                                  "have 2 items instead of 3");
    }
    ASSERT_TRUE(BuildGroup(TabbedGroupXml({}, R"(param="WAVE")"))) << Error();
    EXPECT_NO_THROW(mGroup->CheckConsistency());
}

TEST_F(TabbedGroupTest, DeletingAWatchedComponentDropsEveryPage)
{
    // A button in one round and a panel in the other: the loss of either empties the group.
    for (const char* name : {"B1", "P2"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(BuildGroup(TabbedGroupXml())) << Error();
        SmartComponent& component = Component(name);
        // The reference component is dead after this call and must not be used again.
        mRoot->DeleteSmartChild(&component);
        EXPECT_EQ(mGroup->GetTabCount(), 0u);
        try
        {
            CallSlot(*mGroup, "SetActive", 0);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& error)
        {
            EXPECT_EQ(Message(error), "Idx 0 not valid for tabbed button group G");
        }
        TestSupport::LogCapture capture;
        CallSlot(*mGroup, "HidePage", 0);
        EXPECT_TRUE(capture.Contains("Inavlid index for TabbedGroup::HidePage "));
        // The remaining buttons still click; nothing follows.
        Click(ButtonAt(0));
        // The group goes before the other components.
        mBuilder.reset();
    }
}

TEST_F(TabbedGroupTest, BadInputIsBuiltOrRefusedWithItsText)
{
    // Names keep their blanks.
    EXPECT_FALSE(BuildGroup(R"(<tabbed_group title="G"><controller control="B0" component="P0, P1"/>
          </tabbed_group>)"));
    EXPECT_THAT(Error(), HasSubstr("Mandatory component  P1 not found."));

    // "all-off-idx" that is no number reads 0.
    ASSERT_TRUE(BuildGroup(TabbedGroupXml(R"(all-off-idx="first")"))) << Error();
    EXPECT_EQ(mGroup->GetAllOffIdx(), 0);
    EXPECT_FALSE(BuildGroup(TabbedGroupXml(R"(select-on-mouse-entry="yes")")));
    EXPECT_THAT(Error(), HasSubstr("Invalid argument for attribute select-on-mouse-entry"));

    // Thousands of pages.
    ASSERT_TRUE(Build({}, {})) << Error();
    TabbedGroup group("Many");
    std::vector<std::unique_ptr<SmartComponent>> pages;
    for (int i = 0; i < 3000; ++i)
    {
        pages.push_back(std::make_unique<SmartComponent>("C" + std::to_string(i)));
        group.AddPage(nullptr, {pages.back().get()}, nullptr);
    }
    group.SetActive(2999, false);
    // The pages have no parent here, so the test reads the visibility asked of them.
    EXPECT_TRUE(pages.back()->GetRequestedVisibility());
    EXPECT_FALSE(pages.front()->GetRequestedVisibility());
    EXPECT_THROW(group.SetActive(3000, false), CException);
    // The components go first: the group forgets its pages at the first.
    pages.clear();
    EXPECT_EQ(group.GetTabCount(), 0u);
}
} // namespace
} // namespace Kestavo::UiActionsTest
