// Layouts built from GUI XML by the actions' test builder: children of a layout component "L",
// read back as their bounds.

#include "actions/Layout.h"

#include "actions/TabbedGroup.h"
#include "actions/tests/UiActionsFixture.h"
#include "graphics/GLRenderContext.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::HasSubstr;

std::string Child(const std::string& name, int x, int width, int height = 40,
                  const std::string& extra = {})
{
    return R"(<smartcomponent title=")" + name + R"(" x=")" + std::to_string(x) + R"(" y="0" w=")" +
           std::to_string(width) + R"(" h=")" + std::to_string(height) + R"(" )" + extra + "/>";
}

// A layout component of that width holding the children.
std::string Container(int width, const std::string& children, int height = 50)
{
    return R"(<smartcomponent title="L" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
           std::to_string(height) + R"(">)" + children + "</smartcomponent>";
}

std::string Item(const std::string& name, const std::string& attributes = {})
{
    return R"(<smartcomponent title=")" + name + R"(" )" + attributes + "/>";
}

std::string LayoutOf(const std::string& attributes, const std::string& items)
{
    return R"(<layout title="Y" component="L" )" + attributes + ">" + items + "</layout>";
}

class LayoutTest : public UiActionsFixture
{
protected:
    SmartComponent& C(const std::string& name) const
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    // "x+w" of each named component, joined by blanks.
    std::string Row(std::initializer_list<const char*> names) const
    {
        std::string text;
        for (const char* name : names)
        {
            const SmartComponent& component = C(name);
            text += (text.empty() ? "" : " ") + std::to_string(component.getX()) + "+" +
                    std::to_string(component.getWidth());
        }
        return text;
    }

    Layout& TheLayout() const { return *ActionAs<Layout>("Y"); }

    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(TheLayout().GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }
};

TEST_F(LayoutTest, FlexibleItemsShareWhatTheFixedOneLeaves)
{
    ASSERT_TRUE(Build(
        Container(300, Child("A", 0, 100) + Child("B", 100, 50) + Child("C", 150, 150)),
        LayoutOf(R"(horizontal="1")", Item("A", R"(fixed-length="1")") + Item("B") + Item("C"))))
        << Error();
    EXPECT_EQ(Row({"A", "B", "C"}), "0+100 100+50 150+150");
    EXPECT_EQ(C("L").getWidth(), 300);
    // The layout takes its tallest item's height, and every item the layout's.
    EXPECT_EQ(C("L").getHeight(), 40);
    EXPECT_EQ(C("B").getHeight(), 40);

    C("L").SetSize(200, 50);
    EXPECT_EQ(Row({"A", "B", "C"}), "0+100 100+25 125+75");
    EXPECT_EQ(C("L").getWidth(), 200);
}

TEST_F(LayoutTest, MinimumsScaleFractionsCarryAndHiddenItemsTakeNoRoom)
{
    ASSERT_TRUE(Build(Container(200, Child("B", 0, 50) + Child("C", 50, 150)),
                      LayoutOf(R"(horizontal="1")", Item("B", R"(min-length="40")") + Item("C"))))
        << Error();
    GLRenderContext context;
    context.SetRenderScale(1.5f);
    C("B").SetGLContext(&context);
    C("L").SetSize(100, 50);
    EXPECT_EQ(C("B").getWidth(), 60) << "40 at scale 1.5";
    C("B").SetGLContext(nullptr);

    ASSERT_TRUE(
        Build(Container(501, Child("A", 0, 167) + Child("B", 167, 167) + Child("C", 334, 167)),
              LayoutOf(R"(horizontal="1")", Item("A") + Item("B") + Item("C"))))
        << Error();
    C("L").SetSize(100, 50);
    EXPECT_EQ(Row({"A", "B", "C"}), "0+33 33+34 67+33");

    ASSERT_TRUE(Build(Container(150, Child("A", 0, 50) + Child("B", 50, 50) + Child("C", 100, 50)),
                      LayoutOf(R"(horizontal="1")", Item("A") + Item("B") + Item("C"))))
        << Error();
    C("B").setVisible(false);
    EXPECT_EQ(Row({"A", "C"}), "0+50 50+50");
    EXPECT_EQ(C("B").getX(), 50) << "at the next shown item's place";
    EXPECT_EQ(C("L").getWidth(), 100);
    C("B").setVisible(true);
    EXPECT_EQ(Row({"A", "B", "C"}), "0+50 50+50 100+50");
    EXPECT_EQ(C("L").getWidth(), 150);
}

TEST_F(LayoutTest, AFixedWidthKeepsTheTotalWhenAnItemIsResized)
{
    ASSERT_TRUE(
        Build(Container(300, Child("A", 0, 100) + Child("B", 100, 100) + Child("C", 200, 100)),
              LayoutOf(R"(horizontal="1" fixed-width="1")", Item("A") + Item("B") + Item("C"))))
        << Error();
    C("B").SetSize(160, 50);
    EXPECT_EQ(Row({"A", "B", "C"}), "0+70 70+160 230+70");
    EXPECT_EQ(C("L").getWidth(), 300);

    // Outside the items: nothing.
    CallSlot("resize-end", 3);
    CallSlot("resize-end", -1);
    EXPECT_EQ(Row({"A", "B", "C"}), "0+70 70+160 230+70");
}

TEST_F(LayoutTest, AVerticalLayoutStacksAndFitsItsHeight)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="L" x="0" y="0" w="80" h="200">)"
                      R"(<smartcomponent title="A" x="0" y="0" w="30" h="20"/>)"
                      R"(<smartcomponent title="B" x="0" y="50" w="40" h="30"/></smartcomponent>)",
                      LayoutOf({}, Item("A") + Item("B"))))
        << Error();
    EXPECT_EQ(C("A").getBounds(), juce::Rectangle<int>(0, 0, 80, 20));
    EXPECT_EQ(C("B").getBounds(), juce::Rectangle<int>(0, 20, 80, 30));
    EXPECT_EQ(C("L").getHeight(), 50);
}

TEST_F(LayoutTest, ATabbedGroupReLaysOutThePageItsPageShows)
{
    ASSERT_TRUE(Build(
        Container(300, Child("P0", 0, 100) + Child("P1", 100, 60) + Child("P2", 160, 140)),
        R"(<tabbed_group title="G"><controller component="P0"/>
                         <controller component="P1"/><controller component="P2"/>
                         <default idx="0"/></tabbed_group>)" +
            LayoutOf(R"(horizontal="1" tabbed-group="G")", Item("P0") + Item("P1") + Item("P2"))))
        << Error();
    EXPECT_EQ(C("L").getWidth(), 100);
    TestSupport::LogCapture capture;
    ActionAs<TabbedGroup>("G")->SetActive(2, false);
    EXPECT_EQ(C("P2").getX(), 0);
    EXPECT_EQ(C("L").getWidth(), 140);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Info,
                                 "update width of layout 140 by adding component P2"))
        << capture.Dump();
}

struct LayoutRefusedCase
{
    const char* mName;
    std::string mLayout;
    const char* mError;
};

class LayoutRefusedTest : public LayoutTest, public ::testing::WithParamInterface<LayoutRefusedCase>
{
};

const LayoutRefusedCase kRefusedCases[] = {
    {"fixed width, vertical", LayoutOf({}, Item("A", R"(fixed-width="1")")),
     "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead "
     "of fixed-width or fixed-height."},
    {"fixed height, horizontal", LayoutOf(R"(horizontal="1")", Item("A", R"(fixed-height="1")")),
     "Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length "
     "instead of fixed-width or fixed-height."},
    {"min width, vertical", LayoutOf({}, Item("A", R"(min-width="3")")),
     "Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
     "min-width or min-height."},
    {"min height, horizontal", LayoutOf(R"(horizontal="1")", Item("A", R"(min-height="3")")),
     "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead "
     "of min-width or min-height."},
    {"keep ratio, fixed", LayoutOf({}, Item("A", R"(keep-ratio="1" fixed-length="1")")),
     R"(Layout item  A: can't have both "keep-ratio" and ("fixed-length" or "min-length"))"},
    {"keep ratio, minimum", LayoutOf({}, Item("A", R"(keep-ratio="1" min-length="4")")),
     R"(Layout item  A: can't have both "keep-ratio" and ("fixed-length" or "min-length"))"},
    {"not a direct child", LayoutOf({}, Item("Inner")),
     "The layout child component Inner has not been found. Must be a DIRECT child of layout "
     "component L"},
    {"unknown group", LayoutOf(R"(tabbed-group="NoGroup")", Item("A")),
     "The layout component NoGroup has not been found."},
    {"unknown component", R"(<layout title="Y" component="Nope"/>)",
     "The layout component Nope has not been found."},
    {"unknown node", LayoutOf({}, "<foo/>"), "[LAYOUT] Unknown node foo"},
    {"no title", LayoutOf({}, "<smartcomponent/>"), "Attribute (title) required not defined"},
    {"min width no integer", LayoutOf(R"(horizontal="1")", Item("A", R"(min-width="W")")),
     "invalid stoi argument"},
};

TEST_P(LayoutRefusedTest, TheBuildFailsWithTheText)
{
    const std::string components = Container(
        200, Child("A", 0, 50) + R"(<smartcomponent title="Box" x="50" y="0" w="50" h="40">)" +
                 Child("Inner", 0, 10) + "</smartcomponent>");
    ASSERT_FALSE(Build(components, GetParam().mLayout, R"(<double name="W" value="40"/>)"));
    EXPECT_EQ(Error(), GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<LayoutRefusedCase>& row)
                         {
                             std::string name = row.param.mName;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), ',', '_');
                             return name;
                         });

TEST_F(LayoutTest, ExpressionErrorsComeFromTheEvaluator)
{
    ASSERT_FALSE(Build(Container(200, Child("A", 0, 50)),
                       LayoutOf(R"(horizontal="1")", Item("A", R"(min-length="4 +* 2")"))));
    EXPECT_THAT(Error(), HasSubstr("in expression:"));
    EXPECT_THAT(Error(), HasSubstr("^"));
    ASSERT_TRUE(Build(Container(200, Child("A", 0, 50) + Child("B", 50, 70)),
                      LayoutOf(R"(horizontal="1")", Item("A", R"(min-length="2 * W")") + Item("B")),
                      R"(<double name="W" value="40"/>)"))
        << Error();
    ASSERT_EQ(TheLayout().GetItems().size(), 2u);
    EXPECT_EQ(TheLayout().GetItems()[0].mMinLength, 80);
}

// Counts how deep ApplyLayout nests.
class CountingLayout : public Layout
{
public:
    using Layout::Layout;

    void ApplyLayout(bool fullCross) override
    {
        ++mCalls;
        ++mDepth;
        mMaxDepth = std::max(mMaxDepth, mDepth);
        Layout::ApplyLayout(fullCross);
        --mDepth;
    }

    int mCalls = 0;
    int mDepth = 0;
    int mMaxDepth = 0;
};

TEST_F(LayoutTest, ResizesByTheLayoutItselfDoNotReEnterIt)
{
    ASSERT_TRUE(Build(Container(150, Child("A", 0, 50) + Child("B", 50, 100)), {})) << Error();
    LayoutAttributes attributes;
    attributes.mComponent = &C("L");
    attributes.mHorizontal = true;
    for (const char* name : {"A", "B"})
    {
        LayoutItem item;
        item.mComponent = &C(name);
        item.mLength = static_cast<float>(C(name).getWidth());
        attributes.mItems.push_back(item);
    }
    CountingLayout layout("Counting", attributes);
    TestSupport::LogCapture capture;
    layout.onAllGUILoaded();
    EXPECT_EQ(layout.mMaxDepth, 1);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Info,
                                 "update width of layout 150 by adding component B"));
    layout.mCalls = 0;
    C("L").SetSize(300, 40);
    EXPECT_EQ(layout.mMaxDepth, 1);
    EXPECT_LE(layout.mCalls, 2);
    EXPECT_EQ(Row({"A", "B"}), "0+100 100+200");
    EXPECT_FALSE(layout.IsApplying());
    EXPECT_FALSE(layout.IsResizing());
}

TEST_F(LayoutTest, ZeroSizesAndTinyTotalsStayFinite)
{
    ASSERT_TRUE(Build(Container(2, Child("A", 0, 1) + Child("B", 1, 1), 1),
                      LayoutOf(R"(horizontal="1")", Item("A") + Item("B"))))
        << Error();
    C("A").SetSize(0, 1);
    C("B").SetSize(0, 1);
    for (const int width : {0, 1, 7, 0})
    {
        C("L").SetSize(width, 10);
        for (const LayoutItem& item : TheLayout().GetItems())
        {
            EXPECT_TRUE(std::isfinite(item.mLength)) << width;
            EXPECT_GE(item.mComponent->getWidth(), 0) << width;
        }
    }
    ASSERT_TRUE(Build(Container(101, Child("A", 0, 1) + Child("B", 1, 100)),
                      LayoutOf(R"(horizontal="1" fixed-width="1")", Item("A") + Item("B"))))
        << Error();
    for (const int width : {0, 30, 0})
    {
        C("A").SetSize(width, 10);
        for (const LayoutItem& item : TheLayout().GetItems())
        {
            EXPECT_TRUE(std::isfinite(item.mLength)) << width;
        }
        EXPECT_EQ(C("L").getWidth(), 101);
    }
}

TEST_F(LayoutTest, ThousandsOfItemsShareTheirLayout)
{
    ASSERT_TRUE(Build(Container(3000, {}), {})) << Error();
    SmartComponent& container = C("L");
    LayoutAttributes attributes;
    attributes.mComponent = &container;
    attributes.mHorizontal = true;
    for (int i = 0; i < 3000; ++i)
    {
        auto* child = new SmartComponent("I" + std::to_string(i));
        child->setBounds(i, 0, 1, 10);
        container.addAndMakeVisible(child);
        container.AddSmartChild(child);
        LayoutItem item;
        item.mComponent = child;
        item.mLength = 1.0f;
        attributes.mItems.push_back(item);
    }
    Layout layout("Many", attributes);
    layout.onAllGUILoaded();
    container.SetSize(6000, 10);
    EXPECT_EQ(attributes.mItems.back().mComponent->getBounds(),
              juce::Rectangle<int>(5998, 0, 2, 10));
    EXPECT_EQ(container.getWidth(), 6000);
}

TEST_F(LayoutTest, DeletingAnItemDropsTheItemsAndTheLayoutComponentMayGo)
{
    ASSERT_TRUE(Build(Container(150, Child("A", 0, 50) + Child("B", 50, 100)),
                      LayoutOf(R"(horizontal="1")", Item("A") + Item("B"))))
        << Error();
    C("L").DeleteSmartChild(&C("A"));
    EXPECT_TRUE(TheLayout().GetItems().empty());
    EXPECT_EQ(TheLayout().GetLayoutComponent(), nullptr);
    CallSlot("resizelayout");

    ASSERT_TRUE(Build(Container(150, Child("A", 0, 50)), LayoutOf(R"(horizontal="1")", Item("A"))))
        << Error();
    mRoot->DeleteSmartChild(&C("L"));
    EXPECT_EQ(TheLayout().GetLayoutComponent(), nullptr);
    CallSlot("resizelayout");
    mBuilder.reset();
}

TEST_F(LayoutTest, IgnoredWhenHostedAndTheRootByDefault)
{
    ASSERT_TRUE(Build(Child("A", 0, 50) + Child("B", 50, 60),
                      R"(<layout title="Y" horizontal="1" ignore-if-hosted="1">)" + Item("A") +
                          Item("B") + "</layout>"))
        << Error();
    EXPECT_EQ(TheLayout().GetLayoutComponent(), mRoot.get());
    EXPECT_EQ(mRoot->getWidth(), 110);

    // Hosted, the layout has neither component nor items and changes nothing.
    mHosted = true;
    ASSERT_TRUE(Build(Child("A", 0, 50) + Child("B", 50, 60),
                      R"(<layout title="Y" horizontal="1" ignore-if-hosted="1">)" + Item("A") +
                          Item("B") + "</layout>"))
        << Error();
    EXPECT_EQ(TheLayout().GetLayoutComponent(), nullptr);
    EXPECT_TRUE(TheLayout().GetItems().empty());
    EXPECT_EQ(mRoot->getWidth(), 400);
    CallSlot("resizelayout");
    EXPECT_EQ(mRoot->getWidth(), 400);
}
} // namespace
} // namespace Kestavo::UiActionsTest
