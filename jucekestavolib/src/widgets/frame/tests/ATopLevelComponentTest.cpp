/*
 * Checks the behaviour of ATopLevelComponent: its flags, opening and closing, backdrop, stepping
 * aside, keys, reference placement and focus host. Most tests build a small tree from XML through
 * TestGui, fetch components by title and then call them directly, so no real mouse or keyboard
 * event is needed. Where a test has to control the creator's flags, the kind of parent or the
 * focused component, it constructs the panel itself. Positions are compared as exact pixels, so
 * the sizes in the XML and the expected points belong together.
 */
#include "FrameTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::FrameTest;

namespace
{
class ATopLevelComponentTest : public ::testing::Test
{
protected:
    // Declared before the tree, so JUCE is initialised before any component is built and shut down
    // after the last one is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestGui mTree;
};

// One row: the attributes written into the tag, the flags the creator passes to the constructor,
// and the flags expected after reading.
struct FlagCase
{
    const char* mAttributes;
    uint8_t mCreatorFlags;
    uint8_t mExpected;
};

// The flags are single bits, and 27 is 16 + 8 + 2 + 1. Clearing close-on-click takes away 1 and
// gives 26, clearing close-on-escape as well takes away 2 and gives 24, and clearing
// center-on-opening turns 16 into 0. In the other direction, capture-all-keys and darkening-parent
// together add 40 to 16. The first row shows that absent attributes leave the creator's flags as
// they are.
const FlagCase kFlagCases[] = {
    {"", 27, 27},
    {"close-on-click=\"false\"", 27, 26},
    {"close-on-click=\"0\" close-on-escape=\"0\"", 27, 24},
    {"center-on-opening=\"false\"", 16, 0},
    {"capture-all-keys=\"true\" darkening-parent=\"1\"", 16, 56},
    {"close-on-click=\"1\"", 16, 17},
};

// Needs no tree, since the panel is constructed directly, but still needs JUCE running for a
// component to exist.
class ATopLevelFlagTest : public ::testing::TestWithParam<FlagCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI mGui;
};
} // namespace

TEST_P(ATopLevelFlagTest, APresentFlagAttributeSetsOrClearsTheCreatorsFlagAnAbsentOneKeepsIt)
{
    const FlagCase& row = GetParam();
    auto document = ParseXmlString(std::string("<toplevel title=\"P\" ") + row.mAttributes + "/>");
    SShared shared;
    // The constructor sets the creator's flags and ReadAttributes alone is applied on top, so the
    // result depends on nothing else in the build.
    ATopLevelComponent panel("P", row.mCreatorFlags);
    panel.ReadAttributes(document->mFirstNode, "P", shared);
    EXPECT_EQ(panel.GetFlags(), row.mExpected) << row.mAttributes;
}

INSTANTIATE_TEST_SUITE_P(Flags, ATopLevelFlagTest, ::testing::ValuesIn(kFlagCases));

TEST_F(ATopLevelComponentTest, FlagAttributesThatAreNotBooleansFailTheBuild)
{
    // Each attribute gets a different wrong spelling: a word, a number other than 0 or 1, and
    // "yes". An empty error would mean that the tree was built.
    for (const char* attributes : {"close-on-click=\"maybe\"", "capture-all-keys=\"2\"",
                                   "disable-transparent-overlay=\"yes\""})
    {
        const std::string error =
            mTree.BuildError(std::string("<root><toplevel title=\"P\" w=\"10\" h=\"10\" ") +
                             attributes + "/></root>");
        EXPECT_FALSE(error.empty()) << attributes;
    }
}

TEST_F(ATopLevelComponentTest, TheToplevelTagCentresOnOpeningAndAPanelOpensCentredInItsParent)
{
    mTree.Build(R"(<root w="301" h="200"><toplevel title="P" w="100" h="50"/></root>)");
    auto& panel = mTree.Get<ATopLevelComponent>("P");
    EXPECT_EQ(panel.GetFlags(), ATopLevelComponent::kCenterOnOpening);
    EXPECT_FALSE(panel.isVisible()) << "built hidden";
    panel.OpenComponent();
    EXPECT_TRUE(panel.isVisible());
    // Each half is an integer division: 301 / 2 - 100 / 2 = 100 and 200 / 2 - 50 / 2 = 75. The odd
    // parent width makes the rounding part of the check.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(100, 75, 100, 50));
    EXPECT_TRUE(panel.GetBackdrop().isVisible());
    EXPECT_EQ(panel.GetBackdrop().getBounds().getWidth(), 301);
    EXPECT_EQ(panel.GetBackdrop().getBounds().getHeight(), 200);
    EXPECT_TRUE(panel.isAlwaysOnTop());

    // Resizing the parent while the panel is open has to move it again, here to 200 - 50 = 150 and
    // 150 - 25 = 125.
    mTree.Root().setSize(401, 300);
    EXPECT_EQ(panel.getPosition(),
              juce::Point<int>(401 / 2 - panel.getWidth() / 2, 300 / 2 - panel.getHeight() / 2))
        << "follows the parent's size";
    panel.CloseComponent();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.GetBackdrop().isVisible());
    EXPECT_FALSE(panel.isAlwaysOnTop());
}

TEST_F(ATopLevelComponentTest, DarkeningColourCountsOnlyWithDarkeningParent)
{
    mTree.Build(R"(<root w="200" h="100">
        <toplevel title="Plain" w="20" h="20" darkening-color="#40102030"/>
        <toplevel title="Dark" w="20" h="20" darkening-parent="1" darkening-color="#40102030"/>
        <toplevel title="Default" w="20" h="20" darkening-parent="1"/>
        <toplevel title="Named" w="20" h="20" darkening-parent="1" darkening-color="window-bg"/>
    </root>)");
    // Without darkening-parent the given colour is ignored and the overlay has zero alpha. With
    // it, the given colour is used, or half-opaque black when there is none, and a colour may also
    // be given by name.
    const std::pair<const char*, juce::uint32> expected[] = {{"Plain", 0x00FFFFFFu},
                                                             {"Dark", 0x40102030u},
                                                             {"Default", 0x80000000u},
                                                             {"Named", 0xFF27272Du}};
    for (const auto& [name, argb] : expected)
    {
        auto& panel = mTree.Get<ATopLevelComponent>(name);
        panel.OpenComponent();
        EXPECT_EQ(panel.GetBackdrop().GetGLOverlayColour().getARGB(), argb) << name;
        panel.CloseComponent();
    }
}

TEST_F(ATopLevelComponentTest, TheBackdropTakesClicksBesideThePanelUnlessTheOverlayIsDisabled)
{
    TestSupport::LogCapture capture;
    mTree.Build(R"(<root w="200" h="100">
        <smartcomponent title="Behind" x="0" y="0" w="200" h="100"/>
        <toplevel title="P" w="50" h="50" close-on-click="1"/>
        <toplevel title="Q" w="50" h="50" disable-transparent-overlay="true"/>
    </root>)");
    auto& behind = mTree.Get<SmartComponent>("Behind");
    auto& p = mTree.Get<ATopLevelComponent>("P");
    auto& q = mTree.Get<ATopLevelComponent>("Q");
    EXPECT_EQ(q.GetBackdrop().getParentComponent(), nullptr) << "never enters the parent";
    EXPECT_EQ(p.GetBackdrop().getParentComponent(), &mTree.Root());

    // Both panels open centred at (75, 25) with a size of 50 by 50, so (5, 5) lies beside them and
    // (100, 50) inside.
    q.OpenComponent();
    EXPECT_EQ(mTree.Root().getComponentAt(5, 5), &behind);
    q.CloseComponent();

    p.OpenComponent();
    juce::Component* hit = mTree.Root().getComponentAt(5, 5);
    ASSERT_EQ(hit, &p.GetBackdrop());
    EXPECT_EQ(mTree.Root().getComponentAt(100, 50), &p);
    // Only the press is sent, with no release, so the panel must close on the press itself.
    hit->mouseDown(MouseAt(*hit, 5, 5));
    EXPECT_FALSE(p.isVisible()) << "closes at the press";
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Info, "Click on transparent panel P_TransparentPanel"));
}

TEST_F(ATopLevelComponentTest, AsideThePanelLetsTheParentTakeTheClicksAndComesBack)
{
    mTree.Build(R"(<root w="400" h="200">
        <smartcomponent title="Behind" x="0" y="0" w="400" h="200"/>
        <toplevel title="P" x="100" y="50" w="100" h="50" center-on-opening="0"
                  aside-x="290" aside-y="170"/>
        <toplevel title="Q" x="10" y="10" w="50" h="50" center-on-opening="0"/>
    </root>)");
    auto& behind = mTree.Get<SmartComponent>("Behind");
    auto& p = mTree.Get<ATopLevelComponent>("P");
    // The slots are asked for by name, which shows that they can be connected to; the steps below
    // then call the methods directly.
    ASSERT_TRUE(p.CreateSlotOnDemand("StepAside"));
    ASSERT_TRUE(p.CreateSlotOnDemand("StepBack"));

    p.StepAside(); // closed: nothing
    EXPECT_FALSE(p.IsAside());
    p.OpenComponent();
    // While the panel is open normally, its backdrop takes the clicks beside it; the checks after
    // StepAside rely on this starting point.
    ASSERT_EQ(mTree.Root().getComponentAt(5, 5), &p.GetBackdrop());

    // Aside: moved where the element says, what it covered takes the clicks.
    p.StepAside();
    EXPECT_TRUE(p.IsAside());
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.getPosition(), juce::Point<int>(290, 170));
    EXPECT_EQ(mTree.Root().getComponentAt(5, 5), &behind);
    // This point lies within the panel's old area, x 100 to 200 and y 50 to 100, so neither the
    // panel nor its backdrop may be left there.
    EXPECT_EQ(mTree.Root().getComponentAt(150, 75), &behind) << "where it was";
    EXPECT_EQ(mTree.Root().getComponentAt(300, 180), &p);
    p.OpenComponent(); // opened again meanwhile (its button): it stays aside
    EXPECT_EQ(p.getPosition(), juce::Point<int>(290, 170));
    EXPECT_FALSE(p.GetBackdrop().isVisible());

    // Back: its place and its backdrop.
    p.StepBack();
    EXPECT_FALSE(p.IsAside());
    EXPECT_EQ(p.getPosition(), juce::Point<int>(100, 50));
    EXPECT_EQ(mTree.Root().getComponentAt(5, 5), &p.GetBackdrop());

    // Closed while aside: the next opening is a plain one.
    p.StepAside();
    // Closing has to clear the aside state as well; otherwise the next opening would keep the
    // panel at (290, 170) without a backdrop.
    p.CloseComponent();
    EXPECT_FALSE(p.IsAside());
    p.OpenComponent();
    EXPECT_EQ(p.getPosition(), juce::Point<int>(100, 50));
    EXPECT_TRUE(p.GetBackdrop().isVisible());
    p.CloseComponent();

    // Without a place to go, only the backdrop steps aside.
    auto& q = mTree.Get<ATopLevelComponent>("Q");
    q.OpenComponent();
    q.StepAside();
    EXPECT_EQ(q.getPosition(), juce::Point<int>(10, 10));
    EXPECT_EQ(mTree.Root().getComponentAt(300, 150), &behind);
    q.StepBack();
    EXPECT_EQ(mTree.Root().getComponentAt(300, 150), &q.GetBackdrop());

    // The two aside coordinates go together: giving just one of them fails the build.
    EXPECT_FALSE(
        mTree.BuildError(R"(<root><toplevel title="P" w="10" h="10" aside-x="4"/></root>)").empty())
        << "aside-x alone";
}

TEST_F(ATopLevelComponentTest, EscapeClosesOnlyWithoutModifiersAndCaptureAllKeysConsumesEveryKey)
{
    mTree.Build(R"(<root w="200" h="100">
        <toplevel title="E" w="50" h="50" close-on-escape="1"/>
        <toplevel title="C" w="50" h="50" capture-all-keys="1"/>
    </root>)");
    auto& escape = mTree.Get<ATopLevelComponent>("E");
    escape.OpenComponent();
    const juce::KeyPress shiftEscape(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier,
                                     0);
    // A false result means that the key was not consumed. Shift with escape is neither consumed
    // nor closes the panel.
    EXPECT_FALSE(escape.keyPressed(shiftEscape));
    EXPECT_TRUE(escape.isVisible());
    EXPECT_FALSE(escape.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(escape.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(escape.isVisible());

    auto& capture = mTree.Get<ATopLevelComponent>("C");
    capture.OpenComponent();
    // Escape is among the keys on purpose: it has to be consumed like the others without closing
    // the panel, because capturing keys and closing on escape are separate flags.
    for (const juce::KeyPress& key :
         {juce::KeyPress('a'), juce::KeyPress(juce::KeyPress::escapeKey), shiftEscape,
          juce::KeyPress(juce::KeyPress::F5Key)})
    {
        EXPECT_TRUE(capture.keyPressed(key)) << key.getTextDescription();
    }
    EXPECT_TRUE(capture.isVisible()) << "close-on-escape is clear";
}

TEST_F(ATopLevelComponentTest, APlainJuceParentFailsWhenTheChildrenAreLoaded)
{
    juce::Component parent;
    ATopLevelComponent panel("P", ATopLevelComponent::kCenterOnOpening);
    // Adding the panel to a plain parent is accepted; the parent's type is checked later, in
    // UpdateAfterChildrenLoading.
    parent.addChildComponent(panel);
    try
    {
        panel.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the rest free.
        EXPECT_EQ(std::string(error.what())
                      .rfind("The parent component of toplevel P should be a smartcomponent(", 0),
                  0u)
            << error.what();
    }
    panel.OpenComponent();
    EXPECT_FALSE(panel.isVisible()) << "without a parent nothing opens";
}

TEST_F(ATopLevelComponentTest, OpenFinishedIsEmittedAtTheEndOfEveryOpening)
{
    mTree.Build(R"(<root w="200" h="100"><toplevel title="P" w="50" h="50"/></root>)");
    auto& panel = mTree.Get<ATopLevelComponent>("P");
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(panel.GetSignal("OpenFinished", entry));
    int count = 0;
    bool visibleAtSignal = false;
    // The registry entry holds a pointer to the signal in a boost::any. The cast must name the
    // exact signal type, or it throws.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
        ->connect(
            [&]
            {
                ++count;
                // Visibility is recorded inside the handler, which shows that the signal comes
                // after the panel is shown and not before.
                visibleAtSignal = panel.isVisible();
            });
    panel.OpenComponent();
    panel.CloseComponent();
    panel.OpenComponent();
    // Two openings give two signals; the close between them adds none.
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(visibleAtSignal);
}

TEST_F(ATopLevelComponentTest, AFailedReferencePlacementIsLoggedAndKeepsThePosition)
{
    TestSupport::LogCapture capture;
    mTree.Build(R"(<root w="300" h="200">
        <smartcomponent title="Small" x="10" y="50" w="20" h="20"/>
        <smartcomponent title="Edge" x="280" y="100" w="20" h="20"/>
        <toplevel title="P" w="60" h="40" rf-container-ref="Edge;Small"/>
    </root>)");
    auto& panel = mTree.Get<ATopLevelComponent>("P");
    EXPECT_EQ(panel.GetWorkingPosition().mCurrentReference, "Small") << "the last name listed";
    panel.OpenComponent();
    // Without an alignment the opening centres it on the reference, kept inside the parent.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(0, 40));

    auto slot = [&panel](const std::string& reference)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(panel.GetSlot("SetReferencePosition", entry));
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(reference);
    };
    capture.Clear();
    // Placed at Edge's left edge (x 280), 60 wide: past the parent's 300.
    slot("Edge");
    // The panel would end at 280 + 60 = 340. The failure is logged rather than thrown, and the
    // panel keeps the place it had.
    EXPECT_TRUE(capture.Contains("[ATopLevelComponent]", LogLevel::Error,
                                 "Can not set the reference position: Component too large - "
                                 "x:280.000000 w:60 pw:300 for component Edge"))
        << capture.Dump();
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(0, 40));

    capture.Clear();
    // An unknown reference name leaves the panel where it is, and no error is logged for it.
    slot("Nobody");
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(0, 40));
    EXPECT_FALSE(capture.Contains("[ATopLevelComponent]", LogLevel::Error, "")) << capture.Dump();
}

TEST_F(ATopLevelComponentTest, AnEmptyParentPlacesNothing)
{
    mTree.Build(R"(<root w="300" h="200">
        <smartcomponent title="Small" x="10" y="50" w="20" h="20"/>
        <toplevel title="P" w="60" h="40" rf-container-ref="Small"/>
    </root>)");
    auto& panel = mTree.Get<ATopLevelComponent>("P");
    panel.OpenComponent();
    panel.getParentComponent()->setSize(0, 200);
    // Set after the parent has shrunk, so that UpdatePosition is the only call left that could
    // move the panel away from (7, 9).
    panel.setTopLeftPosition(7, 9);
    panel.UpdatePosition();
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(7, 9));
}

TEST_F(ATopLevelComponentTest, ReopeningWhileOpenKeepsTheFocusHostOutsideThePanel)
{
    // The focused component is given by the test: the test display gives windows no focus.
    class FocusedPanel : public ATopLevelComponent
    {
    public:
        FocusedPanel()
            : ATopLevelComponent("P", kCenterOnOpening)
        {
        }

        juce::Component* mFocused = nullptr;

    protected:
        // Replaces the panel's own question for the focused component, so the test decides what
        // has the focus at each opening.
        juce::Component* GetFocusedComponent() const override { return mFocused; }
    };

    mTree.Build(R"(<root w="300" h="200">
        <smartcomponent title="Field" x="0" y="0" w="40" h="20"/>
    </root>)");
    auto& field = mTree.Get<SmartComponent>("Field");
    auto* panel = new FocusedPanel;
    panel->setBounds(0, 0, 100, 50);
    auto* inner = new SmartComponent("Inner");
    panel->addAndMakeVisible(inner);
    panel->AddSmartChild(inner);
    // The panel enters both JUCE's child list and the tree's list of smart children, and the
    // loading step below is called by hand, because no XML build does it here.
    mTree.Root().addChildComponent(panel);
    mTree.Root().AddSmartChild(panel);
    panel->UpdateAfterChildrenLoading();

    // The focus is set before the opening, because that is when the panel takes its focus host.
    panel->mFocused = &field;
    panel->OpenComponent();
    EXPECT_EQ(panel->GetFocusHost(), &field);
    for (juce::Component* focused :
         {static_cast<juce::Component*>(inner), static_cast<juce::Component*>(panel)})
    {
        panel->mFocused = focused;
        // A layout while open opens again.
        panel->setSize(panel->getWidth() + 10, 60);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->GetFocusHost(), &field) << "neither the panel nor its child";
    }
    panel->CloseComponent();
    EXPECT_EQ(panel->GetFocusHost(), nullptr);
    // Closing has to undo both halves of the link: the stored host and the panel's registration as
    // a listener.
    EXPECT_FALSE(field.GetListeners().count(panel)) << "no longer listens to the focus host";
}

TEST_F(ATopLevelComponentTest, ADeletedFocusHostIsForgotten)
{
    mTree.Build(R"(<root w="300" h="200">
        <smartcomponent title="Field" x="0" y="0" w="40" h="20"/>
        <toplevel title="P" w="100" h="50"/>
    </root>)");
    auto& panel = mTree.Get<ATopLevelComponent>("P");
    auto* field = &mTree.Get<SmartComponent>("Field");
    // The registration and the deletion notice are made by hand, so the panel's reaction can be
    // checked while the field still exists.
    field->AddListener(&panel);
    panel.onSmartComponentDeleted(field);
    EXPECT_EQ(panel.GetFocusHost(), nullptr);
    // Now the field is really deleted. Opening and closing afterwards must work without it, which
    // would fail if the panel still held the old pointer.
    mTree.Root().DeleteSmartChild(field);
    panel.OpenComponent();
    panel.CloseComponent();
    EXPECT_FALSE(panel.isVisible());
}
