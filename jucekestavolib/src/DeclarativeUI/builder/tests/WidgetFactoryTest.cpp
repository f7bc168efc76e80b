/*
 * Follows a tag on its way to a widget: through a creator in the catalogue, through the builder's
 * own handling, or in the end through a product or plugin hook. The test builder records the names
 * passed to the hooks in mProductCalls and mPluginCalls, which shows the route a tag took. The
 * route also depends on the slot given to MakeBuilder and on the instrument name given to Build,
 * so both have to be set before the widget is created.
 */
#include "BuilderTestSupport.h"
#include "DeclarativeUI/builder/SmartComponentOver.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "Preset/ProductTable.h"

#include <typeinfo>

namespace Kestavo::BuilderTest
{
namespace
{
class WidgetFactoryTest : public BuilderFixture
{
protected:
    // Asks the builder for one widget without a whole build. The tag is passed separately from the
    // node, which is an empty element, and the widget's name is "n" each time, the name the hook
    // lists then show. buildChildren goes in as true and comes back false if the widget's child
    // elements are not to be built.
    std::unique_ptr<SmartComponent> Create(const std::string& tag, bool& buildChildren)
    {
        auto document = ParseXmlString("<e/>");
        buildChildren = true;
        return Builder().CreateComponent(document->mFirstNode, tag, "n", buildChildren);
    }
};

TEST_F(WidgetFactoryTest, CatalogueTakesKnownTagsOnly)
{
    // Register refuses a tag that is not in the widget table ("knobs") and a creator that is
    // empty, so only the first of the three calls adds an entry. "fader" is a known tag but still
    // has no creator.
    CreatorCatalogue catalogue;
    const WidgetCreator make = [](const WidgetRequest& request)
    { return std::make_unique<SmartComponent>(request.mName); };
    EXPECT_TRUE(catalogue.Register("knob", make));
    EXPECT_FALSE(catalogue.Register("knobs", make));
    EXPECT_FALSE(catalogue.Register("fader", WidgetCreator()));
    EXPECT_EQ(catalogue.GetCount(), 1u);
    EXPECT_NE(catalogue.Find(*FindWidgetTag("knob")), nullptr);
    EXPECT_EQ(catalogue.Find(*FindWidgetTag("fader")), nullptr);
}

TEST_F(WidgetFactoryTest, LibraryRegistersItsOwnWidgets)
{
    RegisterDeclarativeUIWidgets(Builder().GetCreatorCatalogue());
    EXPECT_EQ(Builder().GetCreatorCatalogue().GetCount(), 5u)
        << "three groups, the about panel and the CPU meter";
    ASSERT_TRUE(Build(R"(<root><components><smartcomponentover title="over"@/>
        <smartcomponentmousegroup title="group"@/></components></root>)"))
        << Builder().GetErrorText();
    EXPECT_NE(dynamic_cast<SmartComponentOver*>(Find("over")), nullptr);
    EXPECT_NE(dynamic_cast<SmartComponentMouseGroup*>(Find("group")), nullptr);
}

TEST_F(WidgetFactoryTest, KnobKeepsItsChildElements)
{
    std::vector<std::string> seen;
    // The creator holds references to locals of this test and stays in the catalogue, so no knob
    // may be built once the test body has ended.
    Builder().GetCreatorCatalogue().Register(
        "knob",
        [&](const WidgetRequest& request)
        {
            seen.push_back(std::string(request.mTag) + ":" + request.mName);
            // The flag is already false when the creator is called: the knob's child elements are
            // its own data and not components to build.
            EXPECT_FALSE(request.mBuildChildren);
            EXPECT_EQ(&request.mBuilder, &Builder());
            return std::make_unique<SmartComponent>(request.mName);
        });
    // The child has no title: built as a component it would fail.
    ASSERT_TRUE(Build("<root><components><knob title=\"k\"@><label/></knob></components></root>"))
        << Builder().GetErrorText();
    EXPECT_EQ(seen, std::vector<std::string>{"knob:k"});
    EXPECT_EQ(Find("k")->GetSmartChildCount(), 0u);
}

TEST_F(WidgetFactoryTest, SecondarySlotGetsBarePresetBrowser)
{
    MakeBuilder(1);
    ASSERT_TRUE(Build(R"(<root><components><presetbrowser title="pb"@><label/></presetbrowser>
        <preset-viewer title="pv"@/><toolbar_midiconfig title="tm"@/></components></root>)"))
        << Builder().GetErrorText();
    SmartComponent* browser = Find("pb");
    ASSERT_NE(browser, nullptr);
    // typeid compares the exact type; a dynamic_cast would also accept a real browser derived from
    // SmartComponent.
    EXPECT_EQ(typeid(*browser), typeid(SmartComponent));
    EXPECT_EQ(browser->GetSmartChildCount(), 0u);
    EXPECT_TRUE(Builder().mPluginCalls.empty());

    // The main slot asks for the real browser: without its creator, the hooks have no widget.
    mBuilder.reset();
    MakeBuilder(0);
    // The same tag that built without help in the secondary slot now fails, and the plugin hook
    // was asked for it by name first.
    EXPECT_FALSE(Build(R"(<root><components><presetbrowser title="pb"@/></components></root>)"));
    EXPECT_EQ(Builder().mPluginCalls, std::vector<std::string>{"pb"});
    EXPECT_NE(Builder().GetErrorText().find("Node not existing presetbrowser title = pb"),
              std::string::npos);
}

struct FallbackCase
{
    const char* mTag;
    bool mReachesPluginHook;
};

TEST_F(WidgetFactoryTest, UnknownTagsReachTheHooks)
{
    // The hook has to receive any tag the builder does not handle, even an empty one or one with
    // bytes outside ASCII. The last two rows are built without asking it.
    const FallbackCase cases[] = {{"mcbfilebrowser", true},  {"", true},
                                  {"\xE9t\xE9", true},       {"MCBFileBrowser", true},
                                  {"smartcomponent", false}, {"tuto_title", false}};
    for (const FallbackCase& row : cases)
    {
        // Cleared for each row, so that the size below counts only this row's calls.
        Builder().mPluginCalls.clear();
        bool children = true;
        auto widget = Create(row.mTag, children);
        EXPECT_EQ(Builder().mPluginCalls.size(), row.mReachesPluginHook ? 1u : 0u) << row.mTag;
        // The plugin hook gives no widget while mPluginWidgets is off, so a widget exists exactly
        // when the hook was not needed.
        EXPECT_EQ(widget != nullptr, !row.mReachesPluginHook) << row.mTag;
        EXPECT_TRUE(children) << row.mTag;
    }
    Builder().mPluginWidgets = true;
    bool children = true;
    EXPECT_NE(Create("mywidget", children), nullptr);
}

TEST_F(WidgetFactoryTest, ProductHookForItsProducts)
{
    bool children = true;
    // The empty build only serves to set the current instrument, which decides whether the product
    // hook or the plugin hook is asked.
    Build("<root><components/></root>",
          GetInstrumentName(static_cast<uint32_t>(kProductHookIds[0]), true));
    Create("unknown", children);
    EXPECT_EQ(Builder().mProductCalls, std::vector<std::string>{"n"});
    EXPECT_TRUE(Builder().mPluginCalls.empty());

    Build("<root><components/></root>", GetInstrumentName(kSiblingProductId, true));
    Create("unknown", children);
    EXPECT_EQ(Builder().mPluginCalls, std::vector<std::string>{"n"});
}

TEST_F(WidgetFactoryTest, SiblingRowsInASecondarySlot)
{
    MakeBuilder(1);
    Build("<root><components/></root>", GetInstrumentName(kSiblingProductId, true));
    bool children = true;
    auto popup = Create("preset-save-popup", children);
    ASSERT_NE(popup, nullptr);
    // The widget is created, but its child elements are not to be built.
    EXPECT_FALSE(children);
    Build("<root><components/></root>", GetInstrumentName(kSecondSiblingProductId, true));
    // Create sets the flag to true again, so the check below does not just see the result of the
    // first widget.
    auto toolbar = Create("browser_toolbar_preset", children);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(children);
    EXPECT_TRUE(Builder().mPluginCalls.empty());
}

TEST_F(WidgetFactoryTest, MainSlotToolbarAsksThePluginFirst)
{
    // With plugin widgets on, the hook supplies the toolbar. In the secondary slot above the same
    // tag is built without asking it.
    Builder().mPluginWidgets = true;
    bool children = true;
    auto toolbar = Create("browser_toolbar_preset", children);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Builder().mPluginCalls, std::vector<std::string>{"n"});
}

TEST_F(WidgetFactoryTest, ThrowingCreatorLeavesNothingAttached)
{
    bool destroyed = false;

    // Reports its destruction through a reference, so the flag is declared before the builds and
    // outlives the widgets.
    struct Watched : SmartComponent
    {
        Watched(const std::string& name, bool& flag)
            : SmartComponent(name)
            , mFlag(flag)
        {
        }

        ~Watched() override { mFlag = true; }

        bool& mFlag;
    };

    Builder().GetCreatorCatalogue().Register("cpumeter",
                                             [&](const WidgetRequest& request)
                                             {
                                                 auto widget = std::make_unique<Watched>(
                                                     request.mName, destroyed);
                                                 // The widget is still owned by the local pointer, so
                                                 // unwinding frees it. The return below is never
                                                 // reached, but it gives the lambda its return type.
                                                 throw std::runtime_error("creator failed");
                                                 return widget;
                                             });
    // Build catches the creator's exception and returns false; its message ends up in the error
    // text.
    EXPECT_FALSE(Build("<root><components><cpumeter title=\"m\"@/></components></root>"));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(mRoot->getNumChildComponents(), 0);
    EXPECT_NE(Builder().GetErrorText().find("creator failed"), std::string::npos);

    // A widget whose attributes fail is freed too, and leaves its parent's children.
    destroyed = false;
    Builder().GetCreatorCatalogue().Register(
        "cpumeter", [&](const WidgetRequest& request)
        { return std::make_unique<Watched>(request.mName, destroyed); });
    // This time the creator succeeds and the element fails later, when its attributes are read.
    // The widget may have a parent by then, so both its destruction and the empty root are
    // checked.
    EXPECT_FALSE(Build("<root><components><cpumeter title=\"m\"/></components></root>"));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(mRoot->getNumChildComponents(), 0);
}
} // namespace
} // namespace Kestavo::BuilderTest
