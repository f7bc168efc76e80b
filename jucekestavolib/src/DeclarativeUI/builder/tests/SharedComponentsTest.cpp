/*
 * Builds documents with a sharedcomponents section and checks what becomes of the message manager,
 * the tooltip managers, the sample memories and the colour selector. The fixture registers makers
 * for test doubles in the builder's catalogue, and the doubles note what they were given. A
 * message manager belongs to the builder until the end of the build, when it moves into the widget
 * tree; a count of live instances shows who deletes it. The makers belong to one builder, so a
 * test that calls Make has to register them again if it needs them.
 */
#include "ActionsTestSupport.h"
#include "DeclarativeUI/builder/ColorSelector.h"
#include "GLTestWindow.h"
#include "TestParamTooltipManager.h"

namespace Kestavo::BuilderTest
{
namespace
{
// The message bar as the builder sees it: it notes how it was made and placed.
class TestMessageManager : public HitComponent
{
public:
    TestMessageManager(const MessageManagerRequest& request, int& alive)
        : HitComponent(request.mName)
        , mHosted(request.mHosted)
        , mRoot(request.mRoot)
        , mAlive(alive)
    {
        ++mAlive;
    }

    ~TestMessageManager() override { --mAlive; }

    // Counted and not just flagged, so that a test can tell one call from several.
    void UpdateAfterChildrenLoading() override { ++mLoaded; }

    bool mHosted;
    SmartComponent* mRoot;
    int& mAlive;
    int mLoaded = 0;
};

// A text tooltip manager that shows in the message manager, or (null) in a window of its own.
class TestTextTooltipManager : public ISmartComponentListener
{
public:
    explicit TestTextTooltipManager(SmartComponent* messageManager)
        : ISmartComponentListener("TextTooltips")
        , mMessageManager(messageManager)
    {
    }

    SmartComponent* mMessageManager;
};

class SharedComponentsTest : public ActionsFixture
{
protected:
    // The base fixture is complete at this point, so Actions can be used to reach the catalogue.
    SharedComponentsTest() { RegisterMakers(); }

    void RegisterMakers()
    {
        SharedComponentMakers& makers = Actions().GetCreatorCatalogue().GetSharedMakers();
        makers.mMessageManager = [this](const MessageManagerRequest& request)
        { return std::make_unique<TestMessageManager>(request, mAliveManagers); };
        makers.mTextTooltipManager = [](SmartComponent* messageManager)
        { return std::make_unique<TestTextTooltipManager>(messageManager); };
        makers.mParamTooltipManager = [](SmartComponent&)
        { return std::make_unique<TestSupport::TestParamTooltipManager>(); };
        makers.mMultiSampleMemory = [](const XmlNode* node, SShared&)
        {
            // std::stoi reads just a leading number, so index has to be a literal here: "1 + 1"
            // would give 1. Without the attribute the index is 0, and text without a leading
            // number throws.
            return std::make_shared<TestSampleMemory>(
                std::stoi(ReadAttributeOrDefault("index", node, nullptr, "0")),
                ReadAttributeOrDefault("title", node, nullptr, "Memory"));
        };
        // Both tags make the same double, so a test tells the memories apart by title and index.
        makers.mSwappableSampleMemory = makers.mMultiSampleMemory;
    }

    bool BuildShared(const std::string& shared, const std::string& components = {})
    {
        // Called for its effect only. Build asks Builder for the builder, and that makes a plain
        // TestBuilder if none exists yet.
        Actions();
        return Build("<root><sharedcomponents>" + shared + "</sharedcomponents><components>" +
                     components + "</components></root>");
    }

    TestMessageManager* Manager()
    {
        // Null when nothing is registered under the name, and also when the component is of
        // another type.
        return dynamic_cast<TestMessageManager*>(Find("Message Manager"));
    }

    int mAliveManagers = 0;
};

TEST_F(SharedComponentsTest, EmptySectionMakesNothing)
{
    ASSERT_TRUE(BuildShared("")) << Builder().GetErrorText();
    // The makers are registered, so null here means that no shared object is made unless an
    // element asks for it.
    EXPECT_EQ(Actions().GetOwnedMessageManager(), nullptr);
    EXPECT_EQ(Actions().GetTextTooltipManager(), nullptr);
    EXPECT_EQ(Actions().GetOwnedParamTooltipManager(), nullptr);
    EXPECT_EQ(Actions().GetColorSelector(), nullptr);
    EXPECT_EQ(Builder().GetShared().GetMessageManager(), nullptr);
    EXPECT_EQ(Find("Message Manager"), nullptr);
}

TEST_F(SharedComponentsTest, MessageManagerIsPlacedLastUnderItsParentAtTheEnd)
{
    Actions().SetHosted(true);
    // Bar is declared after the shared section, so its name can be resolved only once the
    // components are built. It has a child of its own, which gives the placement an order to keep.
    ASSERT_TRUE(BuildShared(R"(<messagemanager parent="Bar"/>)",
                            R"(<hitter title="Bar" x="0" y="0" w="100" h="20">
                               <hitter title="Inside"@/></hitter>)"))
        << Builder().GetErrorText();
    TestMessageManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->mHosted);
    EXPECT_EQ(manager->mRoot, mRoot.get());
    EXPECT_EQ(manager->mLoaded, 1);
    EXPECT_TRUE(manager->isVisible());
    SmartComponent* bar = Find("Bar");
    ASSERT_EQ(manager->getParentComponent(), bar);
    // JUCE paints later children over earlier ones, so the last place puts the manager on top of
    // "Inside".
    EXPECT_EQ(bar->getChildComponent(bar->getNumChildComponents() - 1), manager);
    // The parent owns it now; the tooltip managers show in it.
    EXPECT_EQ(Actions().GetOwnedMessageManager(), nullptr);
    EXPECT_EQ(Builder().GetShared().GetMessageManager(), manager);
    auto* texts = dynamic_cast<TestTextTooltipManager*>(Actions().GetTextTooltipManager());
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->mMessageManager, manager);
    EXPECT_EQ(Builder().GetShared().GetTooltipManager(), texts);
    EXPECT_NE(Builder().GetShared().GetParamTooltipManager(), nullptr);
}

TEST_F(SharedComponentsTest, SecondMessageManagerReplacesTheFirst)
{
    // No component is called First, so the build would fail if the first element still counted.
    ASSERT_TRUE(BuildShared(R"(<messagemanager parent="First"/><messagemanager/>)"))
        << Builder().GetErrorText();
    // The replaced manager has been destroyed, not merely forgotten.
    EXPECT_EQ(mAliveManagers, 1);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->getParentComponent(), mRoot.get());
    // The second element has no parent attribute, so the name is empty and the manager goes under
    // the root.
    EXPECT_EQ(Actions().GetMessageManagerParentName(), "");
}

TEST_F(SharedComponentsTest, RereadingAfterThePlacementDeletesNothingTheTreeOwns)
{
    ASSERT_TRUE(BuildShared(R"(<messagemanager/>)")) << Builder().GetErrorText();
    TestMessageManager* placed = Manager();
    ASSERT_NE(placed, nullptr);
    // The next build reads the section again without "components": the placed manager stays.
    EXPECT_FALSE(Build("<root><sharedcomponents/></root>"));
    EXPECT_EQ(mAliveManagers, 1);
    EXPECT_EQ(placed->getParentComponent(), mRoot.get());
    // The builder has dropped its own pointers, although the widget is still alive in the tree.
    EXPECT_EQ(Actions().GetTextTooltipManager(), nullptr);
    EXPECT_EQ(Builder().GetShared().GetMessageManager(), nullptr);
    // The tree owns the manager, so deleting the root brings the count to 0 while the builder
    // still exists.
    mRoot.reset();
    EXPECT_EQ(mAliveManagers, 0);
}

TEST_F(SharedComponentsTest, UnplacedMessageManagerIsDeletedByTheBuilder)
{
    EXPECT_FALSE(BuildShared(R"(<messagemanager parent="Missing"/>)"));
    EXPECT_EQ(Error(), "Couldn't find component Missing (parent of messagemanager)");
    // The manager was already made when the lookup of its parent failed. It stays with the
    // builder, whose destruction then deletes it.
    EXPECT_EQ(mAliveManagers, 1);
    EXPECT_NE(Actions().GetOwnedMessageManager(), nullptr);
    mBuilder.reset();
    EXPECT_EQ(mAliveManagers, 0);
}

TEST_F(SharedComponentsTest, TooltipWindowAndMessageManagerExcludeEachOtherInOneOrder)
{
    EXPECT_FALSE(BuildShared(R"(<text_tooltip/><messagemanager/>)"));
    EXPECT_EQ(Error(), "Can't have both \"text_tooltip\" and \"messagemanager\".");

    Make();
    RegisterMakers();
    // The other order is accepted. The text_tooltip element comes last, so its manager, made
    // without a message manager, is the one that stays.
    ASSERT_TRUE(BuildShared(R"(<messagemanager/><text_tooltip/>)")) << Builder().GetErrorText();
    auto* texts = dynamic_cast<TestTextTooltipManager*>(Actions().GetTextTooltipManager());
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->mMessageManager, nullptr) << "shown in a window of its own";
}

TEST_F(SharedComponentsTest, OtherElementsAreIgnoredOrRefused)
{
    // The misspelled messagemanagr passes without an error and makes nothing, whereas an unknown
    // tag under components fails the build.
    ASSERT_TRUE(BuildShared(R"(<messagemanagr/><dialog_midi_assign/>
        <predefined-style title="S" bg-color="#FF0000"/>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Find("Message Manager"), nullptr);

    // Without a maker the class is not linked.
    Make();
    ASSERT_FALSE(BuildShared(R"(<messagemanager/>)"));
    EXPECT_EQ(Error(), "sharedcomponent - Node not existing messagemanager");
}

TEST_F(SharedComponentsTest, SampleMemoriesAreFoundByIndexAndName)
{
    ASSERT_TRUE(BuildShared(R"(<multi_sample_memory title="M1" index="1"/>
        <swappable_sample_memory title="M2" index="2"/>)"))
        << Builder().GetErrorText();
    ASSERT_EQ(Actions().GetSampleMemories().size(), 2u);
    // The attribute is an expression: "1 + 1" gives 2 and finds M2. Index 7 matches no memory and
    // the third element has no index; both give null.
    auto element = ParseXmlString(R"(<w memory-index="1 + 1"/><w memory-index="7"/><w/>)");
    const XmlNode* first = element->mFirstNode;
    std::shared_ptr<ISampleMemory> found = Actions().FindSampleMemory(first);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetMemoryName(), "M2");
    EXPECT_EQ(Actions().FindSampleMemory(first->next_sibling()), nullptr);
    EXPECT_EQ(Actions().FindSampleMemory(first->next_sibling()->next_sibling()), nullptr);
    // Addresses are compared: the signals found by name are the memory's own, not a copy.
    EXPECT_EQ(&Builder().GetShared().GetSignalsByName("M1"),
              Actions().GetSampleMemories()[0]->GetMemorySignals());

    // A widget's share keeps the memory after the builder is gone.
    mBuilder.reset();
    // The builder's share went with it, so the one held here is the last and the memory is still
    // usable.
    EXPECT_EQ(found.use_count(), 1);
    EXPECT_EQ(found->GetMemoryIndex(), 2);
}

TEST_F(SharedComponentsTest, ColorSelectorOpensOnItsFirstSwatch)
{
    // The selector opens as a window, so the display has to be ready before the build; otherwise
    // the test stops here.
    ASSERT_TRUE(TestSupport::PrepareTestDisplay());
    ASSERT_TRUE(BuildShared(R"(<color_selector/>)")) << Builder().GetErrorText();
    ColorSelector* selector = Actions().GetColorSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getName(), "Color Selector : MyColor");
    EXPECT_EQ(selector->getWidth(), 400);
    EXPECT_EQ(selector->getHeight(), 200);
    EXPECT_TRUE(selector->isVisible());
    // The element declares no swatch, yet there is one. It is opaque red, with alpha in the top
    // byte, and the selector starts on its colour.
    ASSERT_EQ(selector->GetSwatches().size(), 1u);
    EXPECT_EQ(selector->GetSwatches()[0].mArgb, 0xFFFF0000u);
    EXPECT_EQ(selector->GetSelector().getCurrentColour(), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(selector->getContentComponent(), &selector->GetSelector());
}
} // namespace
} // namespace Kestavo::BuilderTest
