/*
 * Checks how names are turned into signal and slot owners, and how connect elements are read
 * through those lookups. Components have to be registered before their name can be found, and tab
 * groups are added as actions that share the same name lookup. Reading a connector resolves its
 * source and destination separately, and the resulting pair can be handed to a SignalConnector.
 */
#include "Midi/Controllers/SysexShared.h"

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexTabGroup.h"
#include "SysexTestComponents.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::ThrownMessage;

class SysexSharedTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Must stay above mShared, which is given its address and is destroyed before it.
    SysexComponent mRoot{"root"};
    SysexShared mShared{nullptr, nullptr, &mRoot};
};

TEST_F(SysexSharedTest, ComponentsAreNamedOnceAndTheRootNever)
{
    SysexComponent& screen = *mRoot.AddChild(std::make_unique<SysexComponent>("Screen"));
    mShared.RegisterComponent(screen);
    EXPECT_EQ(mShared.FindComponent("Screen"), &screen);
    EXPECT_EQ(&mShared.GetSignalsByName("Screen"), &screen);
    EXPECT_EQ(&mShared.GetSlotsByName("Screen"), &screen);
    EXPECT_EQ(mShared.GetRootComponent(), &mRoot);

    // Two children of one parent may carry the same name; it is the registration that refuses the
    // second, and the first stays registered.
    SysexComponent& twin = *mRoot.AddChild(std::make_unique<SysexComponent>("Screen"));
    EXPECT_EQ(ThrownMessage([&] { mShared.RegisterComponent(twin); }),
              "[SYXML] Component Screen already found.");
    EXPECT_EQ(mShared.FindComponent("Screen"), &screen);

    // The root is reachable through GetRootComponent, but it was never registered, so its name
    // finds nothing.
    EXPECT_EQ(ThrownMessage([&] { mShared.GetSignalsByName("root"); }),
              "[SYXML] 'root' not found in components and actions.");
    EXPECT_EQ(ThrownMessage([&] { mShared.GetSlotsByName("Nothing"); }),
              "[SYXML] 'Nothing' not found in components and actions.");
}

TEST_F(SysexSharedTest, ActionNamedLikeAComponentTakesItsSignalsAndSlots)
{
    SysexComponent& tabs = *mRoot.AddChild(std::make_unique<SysexComponent>("Tabs"));
    mShared.RegisterComponent(tabs);
    // Component and action lookups stay separate and each finds its own object. The shared signal
    // and slot lookups prefer the action when both have the name.
    SysexTabGroup& group = mShared.AddTabGroup(std::make_unique<SysexTabGroup>("Tabs"));
    EXPECT_EQ(&mShared.GetSignalsByName("Tabs"), &group);
    EXPECT_EQ(&mShared.GetSlotsByName("Tabs"), &group);
    EXPECT_EQ(mShared.FindComponent("Tabs"), &tabs);
    EXPECT_EQ(mShared.FindAction("Tabs"), &group);

    // A repeated name raises no error here, unlike with components. The group is still kept, so
    // the list has 2 entries while the name leads to the first.
    SysexTabGroup& second = mShared.AddTabGroup(std::make_unique<SysexTabGroup>("Tabs"));
    EXPECT_EQ(mShared.FindAction("Tabs"), &group) << "a second action of a name is skipped";
    EXPECT_EQ(&mShared.GetSignalsByName("Tabs"), &group);
    EXPECT_EQ(mShared.GetTabGroups().size(), 2u);
    EXPECT_FALSE(second.IsComponent());
}

TEST_F(SysexSharedTest, ConnectorsReadTheirPairsThroughTheLookups)
{
    mShared.AddStringConstant("SOURCE", "Button", false);
    SysexComponent& button = *mRoot.AddChild(std::make_unique<SysexComponent>("Button"));
    SysexComponent& page = *mRoot.AddChild(std::make_unique<SysexComponent>("Page"));
    mShared.RegisterComponent(button);
    mShared.RegisterComponent(page);
    // The xml delimiter is needed because HideComponent(0)" contains the two characters that would
    // end a plain raw string.
    const std::unique_ptr<XmlDocument> document = ParseXmlString(R"xml(<actions>
        <connect signal="Hidden" src="SOURCE" slot="HideComponent(0)" dest="Page"/>
        <connect signal="Hidden"/>
        <connect slot="SetText"/>
        <connect signal="Hidden" src="Ghost"/>
        <connect/>
    </actions>)xml");
    const XmlNode* connect = document->mFirstNode->first_node();

    std::string signal;
    std::string src;
    std::string slot;
    std::string dest;
    // SOURCE in the src attribute resolves to "Button" before the lookup, so both the returned
    // pointer and the src string refer to the real name.
    auto* signals = mShared.ReadConnectorSource(connect, signal, src);
    auto* slots = mShared.ReadConnectorDestination(connect, slot, dest);
    EXPECT_EQ(signals, &button);
    EXPECT_EQ(slots, &page);
    EXPECT_EQ(src, "Button");
    EXPECT_EQ(slot, "HideComponent(0)");
    JuceKestavoLib::DeclarativeUI::SignalConnector connector(signals, slots);
    // The slot text keeps its argument in parentheses, and connecting by name accepts it in that
    // form.
    EXPECT_TRUE(connector.ConnectByName(signal, slot));

    connect = connect->next_sibling();
    EXPECT_EQ(ThrownMessage([&] { mShared.ReadConnectorSource(connect, signal, src); }),
              "connect: can't have attribute signal without attribute src.");
    connect = connect->next_sibling();
    EXPECT_EQ(ThrownMessage([&] { mShared.ReadConnectorDestination(connect, slot, dest); }),
              "connect: can't have attribute slot without attribute dest.");
    connect = connect->next_sibling();
    // Both attributes are present here, so the pairing rule is met and the error comes from the
    // name lookup.
    EXPECT_EQ(ThrownMessage([&] { mShared.ReadConnectorSource(connect, signal, src); }),
              "[SYXML] 'Ghost' not found in components and actions.");
    connect = connect->next_sibling();
    // With neither attribute of a pair there is no error, just a null result, so a caller has to
    // check for null before using it.
    EXPECT_EQ(mShared.ReadConnectorSource(connect, signal, src), nullptr);
    EXPECT_EQ(mShared.ReadConnectorDestination(connect, slot, dest), nullptr);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
