/*
 * Builds a listener over three panels from XML, changes the panels' visibility and compares what
 * its "sendfirstvisible" signal delivers to a recorder. The signal carries the 0-based position of
 * the first listed panel whose own visible flag is set, and nothing is sent when no flag is set.
 * Further cases cover deletion of panels, teardown in both orders, lists made with aliases and
 * groups, refused XML and a layout driven by the signal. Taking the recorder's entries empties it,
 * so each check sees only what came since the one before.
 */
#include "actions/MultiComponentListener.h"

#include "InvalidUtf8Cases.h"
#include "UiActionsFixture.h"

#include <array>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// Three panels side by side in the box "Box", and a marker below them.
const std::string kListenedComponents = R"(
    <smartcomponent title="Box" x="0" y="0" w="300" h="140" bg-color="#FF202020">
      <label title="Panel1" x="0" y="0" w="100" h="100" bg-color="#FFE04040" is-resizing="0"/>
      <label title="Panel2" x="100" y="0" w="100" h="100" bg-color="#FF40E040" is-resizing="0"/>
      <label title="Panel3" x="200" y="0" w="100" h="100" bg-color="#FF4040E0" is-resizing="0"/>
      <label title="Marker" x="0" y="110" w="100" h="20" bg-color="#FFFFFFFF" is-resizing="0"/>
    </smartcomponent>)";

const std::string kThreePanels = R"(<smartcomponent title="Panel1"/>
    <smartcomponent title="Panel2"/><smartcomponent title="Panel3"/>)";

class MultiComponentListenerTest : public UiActionsFixture
{
protected:
    // The listener "M" over these children, its signal connected to the recorder's "Int".
    bool BuildListener(const std::string& children, const std::string& more = {})
    {
        // The constants "i" and "PANEL" serve the cases that build titles from aliases. "i" starts
        // at "0", a value no panel title uses, so a leaked change to it would show.
        return Build(kListenedComponents,
                     R"(<recorder title="R"/><multicomponentlistener title="M">)" + children +
                         R"(</multicomponentlistener>
                         <connect signal="sendfirstvisible" src="M" slot="Int" dest="R"/>)" +
                         more,
                     R"(<string name="i" value="0"/><string name="PANEL" value="Panel"/>)");
    }

    SmartComponent& C(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    MultiComponentListener& M() const
    {
        auto* listener = ActionAs<MultiComponentListener>("M");
        if (listener == nullptr)
        {
            throw std::runtime_error("no listener M");
        }
        return *listener;
    }

    // Panels are numbered from 1 but the signal counts from 0: Panel(3) is reported as "2".
    SmartComponent& Panel(int i) const { return C("Panel" + std::to_string(i)); }

    // The panels' own flags, set without any notification.
    void SetFlags(const std::array<bool, 3>& flags)
    {
        for (int i = 0; i < 3; ++i)
        {
            // The qualified call bypasses SmartComponent's own setVisible, so a combination of
            // flags can be prepared without filling the recorder.
            Panel(i + 1).juce::Component::setVisible(flags[static_cast<size_t>(i)]);
        }
    }

    // A showing change of the panel that leaves its flag as it is.
    void Touch(int i) { Panel(i).setVisible(Panel(i).isVisible()); }
};

// The panels' visible flags and what any showing change emits.
struct FirstVisibleCase
{
    const char* mName;
    std::array<bool, 3> mFlags;
    Strings mExpected;
};

// Lets a failing row be printed by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FirstVisibleCase& row)
{
    return out << row.mName;
}

// The lowest visible position wins: with the second and third panels visible the result is "1".
// With none visible nothing is sent, not even a special value.
const FirstVisibleCase kFirstVisible[] = {
    {"OnlyTheThird", {false, false, true}, {"2"}},
    {"TheSecondAndTheThird", {false, true, true}, {"1"}},
    {"TheFirstAndTheThird", {true, false, true}, {"0"}},
    {"All", {true, true, true}, {"0"}},
    {"None", {false, false, false}, {}},
};

class FirstVisible : public MultiComponentListenerTest,
                     public ::testing::WithParamInterface<FirstVisibleCase>
{
};

TEST_P(FirstVisible, AnyShowingChangeEmitsTheFirstVisiblePosition)
{
    ASSERT_TRUE(BuildListener(kThreePanels)) << Error();
    EXPECT_TRUE(Recorded().Take().empty()) << "nothing at creation nor when the GUI is loaded";
    SetFlags(GetParam().mFlags);
    // The answer depends on the flags and not on which panel changed, so touching each of the
    // three has to give the same entry, exactly once.
    for (int i = 1; i <= 3; ++i)
    {
        SCOPED_TRACE(i);
        Touch(i);
        EXPECT_EQ(Recorded().Take(), GetParam().mExpected);
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, FirstVisible, ::testing::ValuesIn(kFirstVisible),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(MultiComponentListenerTest, ShowingAndHidingEmitTheNewFirstVisible)
{
    ASSERT_TRUE(BuildListener(kThreePanels)) << Error();
    Panel(1).setVisible(false);
    Panel(2).setVisible(false);
    Panel(3).setVisible(false);
    Panel(2).setVisible(true);
    // Hiding the first panel gives "1" and hiding the second gives "2". Hiding the third leaves
    // none and sends nothing, and showing the second gives "1" again.
    EXPECT_EQ(Recorded().Take(), (Strings{"1", "2", "1"}));
}

TEST_F(MultiComponentListenerTest, APanelInAHiddenParentCountsAsVisible)
{
    ASSERT_TRUE(BuildListener(kThreePanels)) << Error();
    SetFlags({false, true, false});
    C("Box").setVisible(false);
    // The panel is not showing, because its parent is hidden, yet position 1 is still reported:
    // the panel's own flag decides.
    EXPECT_FALSE(Panel(2).isShowing());
    EXPECT_EQ(Recorded().Take(), (Strings{"1"})) << "told through its hidden parent";
    Touch(3);
    EXPECT_EQ(Recorded().Take(), (Strings{"1"}));
}

TEST_F(MultiComponentListenerTest, AfterAPanelIsDeletedNothingIsEmitted)
{
    ASSERT_TRUE(BuildListener(kThreePanels)) << Error();
    C("Box").DeleteSmartChild(&Panel(1));
    // One deleted panel empties the whole list, so the two that remain are no longer reported
    // either.
    EXPECT_TRUE(M().GetComponents().empty());
    Touch(2);
    Panel(3).setVisible(false);
    EXPECT_TRUE(Recorded().Take().empty());
}

// The panels go before the actions or the actions first: under AddressSanitizer neither order
// touches a deleted component.
class MultiTeardown : public MultiComponentListenerTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MultiTeardown, NothingTouchesADeletedComponent)
{
    // Each panel is listed twice, so one deletion concerns two entries of the list.
    ASSERT_TRUE(BuildListener(kThreePanels + kThreePanels)) << Error();
    EXPECT_EQ(M().GetComponents().size(), 6u) << "a panel may be listed twice";
    if (GetParam())
    {
        mRoot->DeleteAllSmartChildren();
        mBuilder.reset();
    }
    else
    {
        // Taken before the builder goes, as Panel() looks components up through it. The panel
        // itself lives on under mRoot.
        SmartComponent& panel = Panel(2);
        mBuilder.reset();
        // A visibility change after the listener is gone must not reach it.
        panel.setVisible(false);
        mRoot->DeleteAllSmartChildren();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, MultiTeardown, ::testing::Bool(),
                         [](const auto& row)
                         { return std::string(row.param ? "ComponentsFirst" : "ActionsFirst"); });

TEST_F(MultiComponentListenerTest, AnArrayWatchesEachPositionAndLeavesTheConstantsAlone)
{
    // The replace element repeats the child for i = 1, 2 and 3, and "${PANEL}${i}" becomes
    // "Panel1" to "Panel3".
    ASSERT_TRUE(BuildListener(R"(<replace src="i" from="1" to="3"/>
                                 <smartcomponent title="${PANEL}${i}"/>)"))
        << Error();
    ASSERT_EQ(M().GetComponents().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(M().GetComponents()[static_cast<size_t>(i)], &Panel(i + 1));
    }
    // The counting worked on a copy: the shared constant still has its first value.
    EXPECT_EQ(mBuilder->GetShared().GetStringConstants().at("i"), "0");
    SetFlags({false, false, true});
    Touch(1);
    EXPECT_EQ(Recorded().Take(), (Strings{"2"}));
}

TEST_F(MultiComponentListenerTest, GroupsListTheirPanelsInTheirOrder)
{
    // An alias may count down: from 3 to 2 lists Panel3 before Panel2. The second group then finds
    // i at 2, so its last title is Panel2 once more.
    ASSERT_TRUE(BuildListener(R"(<group><replace src="i" from="3" to="2"/>
                                   <smartcomponent title="Panel${i}"/></group>
                                 <group><smartcomponent title="Panel1"/>
                                   <smartcomponent title="Panel${i}"/></group>)"))
        << Error();
    ASSERT_EQ(M().GetComponents().size(), 4u);
    // The second group has no aliases of its own: the working copy keeps the last value.
    EXPECT_EQ(M().GetComponents(),
              (std::vector<SmartComponent*>{&Panel(3), &Panel(2), &Panel(1), &Panel(2)}));
    EXPECT_EQ(mBuilder->GetShared().GetStringConstants().at("i"), "0");
}

// A listener element's children and the exact text of its refusal.
struct ListenerRefusalCase
{
    const char* mName;
    std::string mChildren;
    std::string mExpected;
};

std::ostream& operator<<(std::ostream& out, const ListenerRefusalCase& row)
{
    return out << row.mName;
}

// In "UnknownTitle" the first child is valid, so a single bad title is enough to refuse the whole
// listener.
const ListenerRefusalCase kListenerRefusals[] = {
    {"ComponentChild", R"(<component title="Panel1"/>)",
     "[MultiComponentListener] Unknown node component"},
    {"NoTitle", R"(<smartcomponent name="Panel1"/>)", "Attribute (title) required not defined"},
    {"UnknownTitle", R"(<smartcomponent title="Panel1"/><smartcomponent title="Panel9"/>)",
     "The component Panel9 has not been found."},
    {"TitleWithABlank", R"(<smartcomponent title="Panel 1"/>)",
     "The component Panel 1 has not been found."},
    {"AliasOfNoConstant",
     R"(<replace src="nope" from="1" to="2"/><smartcomponent title="Panel1"/>)",
     "Constant nope has not been defined in string constants"},
};

class MultiRefusal : public MultiComponentListenerTest,
                     public ::testing::WithParamInterface<ListenerRefusalCase>
{
};

TEST_P(MultiRefusal, RefusesWithItsText)
{
    EXPECT_FALSE(BuildListener(GetParam().mChildren));
    EXPECT_EQ(Error(), GetParam().mExpected);
    // A refused listener must not remain registered under its title.
    EXPECT_EQ(mBuilder->FindRegisteredAction("M"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Elements, MultiRefusal, ::testing::ValuesIn(kListenerRefusals),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(MultiComponentListenerTest, TitlesOfInvalidUtf8AreRefusedAsUnknown)
{
    for (const TestSupport::InvalidUtf8Case& bytes : TestSupport::InvalidUtf8Cases())
    {
        SCOPED_TRACE(bytes.mName);
        // XML text cannot hold a zero byte, so such a case could not test the title lookup.
        if (bytes.mBytes.find('\0') != std::string::npos)
        {
            continue;
        }
        EXPECT_FALSE(BuildListener(R"(<smartcomponent title=")" + bytes.mBytes + R"("/>)"));
        // Only the start is compared, because the message goes on with the title and that holds
        // the invalid bytes.
        EXPECT_EQ(Error().rfind("The component ", 0), 0u) << Error();
    }
}

TEST_F(MultiComponentListenerTest, APictureShowsAMarkerUnderTheFirstVisiblePanel)
{
    // The first visible position chooses the marker's layout.
    ASSERT_TRUE(BuildListener(kThreePanels, R"(
        <positionner title="P" parent="Box">
          <layout name="Under1"><component name="Marker" x="0"/></layout>
          <layout name="Under2"><component name="Marker" x="100"/></layout>
          <layout name="Under3"><component name="Marker" x="200"/></layout>
          <layouts><item name="Under1"/><item name="Under2"/><item name="Under3"/></layouts>
        </positionner>
        <connect signal="sendfirstvisible" src="M" slot="UseLayout" dest="P"/>)"))
        << Error();
    mRoot->setVisible(true);
    // Position 1 is now the first visible, which selects the second layout, "Under2", and moves
    // the marker to x = 100.
    Panel(1).setVisible(false);
    EXPECT_EQ(C("Marker").getX(), 100);
    const juce::Image picture = Picture("multicomponentlistener.png");
    const juce::Colour white(0xFFFFFFFF);
    // The marker is 100 wide, so at x = 100 it covers (150, 120) but neither (50, 120) nor (250,
    // 120), where the other two layouts would put it.
    EXPECT_NE(picture.getPixelAt(50, 120), white);
    EXPECT_EQ(picture.getPixelAt(150, 120), white);
    EXPECT_NE(picture.getPixelAt(250, 120), white);
    // Panel2's own colour above the marker shows that the picture contains the panel the marker
    // points to.
    EXPECT_EQ(picture.getPixelAt(150, 50), juce::Colour(0xFF40E040));
}
} // namespace
} // namespace Kestavo::UiActionsTest
