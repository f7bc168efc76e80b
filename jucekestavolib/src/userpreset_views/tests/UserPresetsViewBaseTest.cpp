/*
 * Exercises UserPresetsViewBase through TestView, a minimal concrete subclass that lays out plain
 * buttons as rows. BuildView is the common entry: it builds a page from inline XML in which the
 * tag testview makes a TestView, lets the base read the attributes under test, and connects the
 * recorder. The tests then add or remove rows and check signals, item styling, snapshot pixels or
 * the dragging line. The last one moves and presses a pointer on a desktop window, so it needs
 * XTest.
 */
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PointerGesture.h"
#include "TagsListTestSupport.h"

// The list base on a small view of the test's own built from inline GUI XML: its signal, the
// styling of its items, the separators, the dragging line and the item kept while the mouse is
// held on it.

using namespace Kestavo;
using namespace Kestavo::TagsTest;
using JuceKestavoLib::Button;
using JuceKestavoLib::UserPresetsViewBase;

namespace
{
class TestView : public UserPresetsViewBase
{
public:
    using UserPresetsViewBase::UserPresetsViewBase;

    bool isInterestedInDragSource(const SourceDetails&) override { return false; }

    void itemDropped(const SourceDetails&) override {}

    void SetDrawSeparators(bool draw) { mDrawSeparators = draw; }

    /** Rows of the item height, as the subclasses lay them out. */
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto item = std::make_unique<Button>(
                getName().toStdString() + "_Item_" + std::to_string(i), true);
            // Rows touch without a gap: with an item height of 40, row 1 covers y 40 to 79. The
            // item spacing is not added here.
            item->setBounds(0, i * GetItemHeight(), getWidth(), GetItemHeight());
            item->SetHitEverywhere(true);
            AddItem(std::move(item));
        }
    }
};

class UserPresetsViewBaseTest : public TagsListFixture
{
protected:
    TestView& BuildView(const std::string& attributes)
    {
        mPage.BuildWithBuilder(
            std::string(R"(<gui><testview title="View" x="0" y="0" w="100" h="200" )") +
                attributes + "/></gui>",
            [](TestSupport::TestUiBuilder& builder)
            {
                builder.AddFactory("testview",
                                   [](const XmlNode* node, const std::string& name,
                                      JuceKestavoLib::DeclarativeUI::SShared& shared)
                                       -> JuceKestavoLib::DeclarativeUI::SmartComponent*
                                   {
                                       // The unique_ptr frees the view if ReadAttributes throws;
                                       // release() then hands the raw pointer to the builder.
                                       auto view = std::make_unique<TestView>(name);
                                       UserPresetsViewBase::ReadAttributes(*view, node, shared);
                                       return view.release();
                                   });
            });
        TestView& view = mPage.Get<TestView>("View");
        // Connected after the build, so signals emitted while building are not recorded.
        mSignals.Connect(view, {}, {"IsEmpty"});
        return view;
    }

    TestSupport::SignalRecorder mSignals;
};

TEST_F(UserPresetsViewBaseTest, IsEmptyOnEveryAddAndEveryRemove)
{
    TestView& view = BuildView(R"(item-h="20")");
    view.RemoveAllItems();
    view.AddRows(2);
    view.RemoveAllItems();
    view.RemoveAllItems();
    // Adding signals once per item, removing once per call even on an empty list: the first 1
    // comes from clearing the empty view, the two 0s from the two rows.
    EXPECT_EQ(mSignals.mFired,
              (Texts{"IsEmpty(1)", "IsEmpty(0)", "IsEmpty(0)", "IsEmpty(1)", "IsEmpty(1)"}));
    EXPECT_TRUE(view.GetItems().empty());
    EXPECT_EQ(view.GetFocusedIndex(), -1);
}

TEST_F(UserPresetsViewBaseTest, HoverColours)
{
    struct Case
    {
        const char* attributes;
        bool hasHover;
        std::uint32_t colour;
    };

    // Without the attribute the item still has a hover colour of its own, fully transparent; white
    // with zero alpha stands for no own colour.
    const Case cases[] = {
        {R"(item-h="20")", true, 0x00000000u},
        {R"(item-h="20" item-hover-color="#00FFFFFF")", false, 0},
        {R"(item-h="20" item-hover-color="#FF102030")", true, 0xFF102030u},
    };
    for (const Case& row : cases)
    {
        TestView& view = BuildView(row.attributes);
        view.AddRows(1);
        const auto& background = view.GetItems()[0]->GetHoverLook().GetBackground();
        EXPECT_EQ(background.HasOwnColour(), row.hasHover) << row.attributes;
        if (row.hasHover)
        {
            EXPECT_EQ(background.GetColour().getARGB(), row.colour) << row.attributes;
        }
    }
}

TEST_F(UserPresetsViewBaseTest, AttributesFromTheNodeOrItsStyle)
{
    // The height is an expression: 12.7*2 gives 25.4, and the integer item height is 25. An
    // unknown component name must leave a null pointer, not fail the build.
    TestView& view = BuildView(R"(item-h="12.7*2" item-spacing="3" separator-color="#FF00FF00" )"
                               R"(minimum-height-component="Missing")");
    EXPECT_EQ(view.GetItemHeight(), 25);
    EXPECT_FLOAT_EQ(view.GetItemSpacing(), 3.0f);
    EXPECT_EQ(view.GetSeparatorColour().getARGB(), 0xFF00FF00u);
    EXPECT_EQ(view.GetMinimumHeightComponent(), nullptr);
}

TEST_F(UserPresetsViewBaseTest, SeparatorsOnTheRowsBottomEdges)
{
    // Two rows of 40 end at y 39 and 79. The pixel at 38 must not be green, so the separator is
    // one pixel thick here.
    TestView& view = BuildView(R"(item-h="40" separator-color="#FF00FF00" bg-color="#FF000000")");
    view.AddRows(2);
    const juce::Image image = Snapshot(view);
    for (const int y : {39, 79})
        EXPECT_EQ(image.getPixelAt(50, y).getARGB(), 0xFF00FF00u) << y;
    EXPECT_NE(image.getPixelAt(50, 38).getARGB(), 0xFF00FF00u);
    view.SetDrawSeparators(false);
    EXPECT_NE(Snapshot(view).getPixelAt(50, 39).getARGB(), 0xFF00FF00u);

    // The scale is cut down to whole pixels with a minimum of one: 2.9 gives 2, and 0.5 gives 1
    // instead of a vanishing line.
    const std::pair<float, int> thicknesses[] = {{0.5f, 1}, {1.0f, 1}, {1.5f, 1},
                                                 {2.0f, 2}, {2.9f, 2}, {3.0f, 3}};
    for (const auto& [scale, pixels] : thicknesses)
        EXPECT_EQ(UserPresetsViewBase::SeparatorThickness(scale), pixels) << scale;
}

TEST_F(UserPresetsViewBaseTest, DraggingLineInsideTheView)
{
    TestView& view = BuildView(R"(item-h="40" dragging-line-color="#FFFF0000")");
    view.ShowDraggingLine(0);
    EXPECT_TRUE(view.GetDraggingLine().isVisible());
    EXPECT_EQ(view.GetDraggingLine().getBounds(), juce::Rectangle<int>(0, 0, 100, 3));
    // The line is 3 pixels high and centred on the asked y, hence 50 gives 49. It is kept inside
    // the 200 pixel view, so 500 ends at 200 - 3 = 197.
    view.ShowDraggingLine(50);
    EXPECT_EQ(view.GetDraggingLine().getY(), 49);
    view.ShowDraggingLine(500);
    EXPECT_EQ(view.GetDraggingLine().getBounds(), juce::Rectangle<int>(0, 197, 100, 3));
    EXPECT_EQ(view.GetDraggingLine().getName().toStdString(), "View_DraggingLine");
    view.HideDraggingLine();
    EXPECT_FALSE(view.GetDraggingLine().isVisible());
}

TEST_F(UserPresetsViewBaseTest, TheItemUnderAHeldButtonOutlivesTheRemoval)
{
    TestView& view = BuildView(R"(item-h="40")");
    PutOnDesktop();
    view.AddRows(3);
    TestSupport::PointerGesture pointer(mWindow);
    ASSERT_TRUE(pointer.IsReady()) << "needs XTest";
    // With rows of 40, y 60 falls in the second row, which is item 1.
    ASSERT_TRUE(pointer.MoveTo({50, 60}));
    ASSERT_TRUE(pointer.Button(1, true));
    Button* held = view.GetItems()[1].get();
    view.RemoveAllItems();
    // An ASSERT, since the next line dereferences held, which is valid only if the view kept it.
    ASSERT_EQ(view.GetPressedItem(), held);
    EXPECT_FALSE(held->isVisible());
    EXPECT_TRUE(view.GetItems().empty());
    ASSERT_TRUE(pointer.Button(1, false));
    view.RemoveAllItems();
    EXPECT_EQ(view.GetPressedItem(), nullptr) << "deleted at the next call without a button";
}
} // namespace
