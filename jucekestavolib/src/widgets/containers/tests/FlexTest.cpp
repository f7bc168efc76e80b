// Flex rows and columns built from GUI XML documents by the real builder, with labels of fixed
// sizes as children; bounds are read once the whole GUI is built, the length animation is stepped
// by calling its timer with the clock set here.

#include "widgets/containers/Flex.h"

#include "ContainersFixture.h"
#include "DeclarativeUI/core/SShared.h"
#include "graphics/GLRenderContext.h"

#include <cmath>
#include <gmock/gmock.h>
#include <vector>

namespace Kestavo::ContainersTest
{
namespace
{
using ::testing::HasSubstr;

// Checks where a Flex puts its children, which length it takes from them and how that length is
// animated. Most tests build a document, read child bounds through Top and Left, change a child or
// an attribute and read again. Children start away from their expected places, so an unchanged
// position shows that no layout ran. Animation depends on the fixture's gNow: a test moves the
// clock first and then calls the timer callback. Tables cover the item settings, the refused
// keywords and the choice of the measured side.
constexpr int64_t kMs = 1'000'000;

/** "label" children named C0, C1 .. of the given size (pixels at scale 1), with attributes. */
std::string Labels(int count, int width, int height, const std::string& attributes = {})
{
    std::string text;
    for (int k = 0; k < count; ++k)
    {
        // The declared y of 200 is a marker: a label still at 200 has not been laid out by its
        // column.
        text += R"(<label title="C)" + std::to_string(k) + R"(" x="0" y="200" w=")" +
                std::to_string(width) + R"(" h=")" + std::to_string(height) + "\" " + attributes +
                "/>";
    }
    return text;
}

// Short accessors for a Flex titled "F". They look the component up at each call, so they stay
// right after a rebuild, while a reference kept from before it does not.
class FlexTest : public ContainersFixture
{
protected:
    Flex& F() const { return GetAs<Flex>("F"); }

    int Top(const std::string& name) const { return Get(name).getY(); }

    int Left(const std::string& name) const { return Get(name).getX(); }
};

TEST_F(FlexTest, NothingIsLaidOutBeforeTheWholeGuiIsBuiltNorWhileTheFlexIsHidden)
{
    Flex flex("F", false);
    flex.setBounds(0, 0, 100, 300);
    // Shown from the start, so that being hidden cannot be the reason why nothing moves below.
    flex.setVisible(true);
    for (int k = 0; k < 2; ++k)
    {
        auto* child = new SmartComponent("C" + std::to_string(k));
        // Without margins the second child's place is exactly the height of the first, 40.
        child->GetFlexItem().mMargins = {0.0f, 0.0f, 0.0f, 0.0f};
        child->setBounds(5, 200, 30, 40);
        child->setVisible(true);
        flex.addChildComponent(child);
        flex.AddSmartChild(child);
    }
    // Three possible triggers in a row: children loaded, a direct layout call and a resize. None
    // may move a child before the Flex has been told that the GUI is complete.
    flex.UpdateAfterChildrenLoading();
    flex.PerformLayout();
    flex.setSize(100, 250);
    EXPECT_EQ(flex.GetSmartChild(1)->getY(), 200) << "not initialised";
    SShared shared;
    // This call opens the Flex for layout and lays out at once, with no further trigger.
    flex.InitAfterAllGUILoaded(shared);
    EXPECT_EQ(flex.GetSmartChild(0)->getY(), 0);
    EXPECT_EQ(flex.GetSmartChild(1)->getY(), 40);

    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300" hide="1">)" +
                      Labels(2, 30, 40) + "</flex-vertical>"))
        << Error();
    EXPECT_EQ(Top("C1"), 200) << "a hidden Flex waits";
    F().setVisible(true);
    EXPECT_EQ(Top("C1"), 40) << "and lays out when it shows";

    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300" hide="1")"
                      R"( ignore-own-visible-state="1">)" +
                      Labels(2, 30, 40) + "</flex-vertical>"))
        << Error();
    // The Flex is hidden here as well, but the attribute lets it lay out during the build.
    EXPECT_EQ(Top("C1"), 40);
}

TEST_F(FlexTest, HiddenChildrenTakeNoPlaceUnlessTheFlexIgnoresTheirVisibility)
{
    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300">)" +
                      Labels(3, 30, 40) + "</flex-vertical>"))
        << Error();
    EXPECT_EQ(Top("C0"), 0);
    EXPECT_EQ(Top("C1"), 40);
    EXPECT_EQ(Top("C2"), 80);
    EXPECT_EQ(Get("C2").getHeight(), 40);
    // C2 moves up from 80 to 40 into the place of the hidden child.
    Get("C1").setVisible(false);
    EXPECT_EQ(Top("C2"), 40) << "hiding lays out again";
    Get("C1").setVisible(true);
    EXPECT_EQ(Top("C2"), 80);

    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300")"
                      R"( ignore-visible-state="1">)" +
                      Labels(3, 30, 40) + "</flex-vertical>"))
        << Error();
    // Puts C0 at 7 as a marker. Had hiding C1 caused a layout, C0 would be back at 0.
    Get("C0").setTopLeftPosition(0, 7); // a move alone lays nothing out
    Get("C1").setVisible(false);
    EXPECT_EQ(Top("C2"), 80) << "the hidden child keeps its place";
    EXPECT_EQ(Top("C0"), 7) << "hiding did not lay out";
}

// One child in a column and the flex item expected from it. At a render scale of 2 a scaled child
// of 30 x 40 gives 60 x 80, and its min-width of 5 gives 10.
struct ItemCase
{
    const char* mName;
    const char* mFlexAttributes;
    const char* mChildAttributes;
    // Applied after the build through a render context, so the declared sizes in the document stay
    // at scale 1.
    float mRenderScale;
    // A negative flex and a flex of 0 both give a growth of 0. They differ in the height: the
    // negative one keeps it, 0 leaves it unassigned.
    float mGrow;
    float mWidth;
    // In a column this is the main size. The value -1 is JUCE's mark for a size that is not
    // assigned, so the layout decides it.
    float mHeight;
    float mMinWidth;
    // Here -1 means no upper limit; multiplying it by a scale would turn the mark into a real
    // number.
    float mMaxWidth;
    float mMarginLeft;
    float mMarginTop;
};

// A column Flex of 100 x 300; the child is declared 30 x 40. Scaled values follow the render
// scale for force-scale-resize children and "using-scale"; -1 is never scaled.
const ItemCase kItemCases[] = {
    {"GrowingCrossSizeFixed", "", R"(flex="2" min-height="6")", 1.0f, 2.0f, 30.0f, -1.0f, 0.0f,
     -1.0f, 0.0f, 0.0f},
    {"ZeroDoesNotGrow", "", R"(flex="0" min-width="5")", 1.0f, 0.0f, 30.0f, -1.0f, 5.0f, -1.0f,
     0.0f, 0.0f},
    {"NegativeKeepsBothSizes", "", R"(flex="-1")", 1.0f, 0.0f, 30.0f, 40.0f, 0.0f, -1.0f, 0.0f,
     0.0f},
    {"ScaledByTheRenderScale", "",
     R"(min-width="5" max-width="50" flex-margin-left="3" flex-margin-top="-1")", 2.0f, 0.0f, 60.0f,
     80.0f, 10.0f, 100.0f, 6.0f, -1.0f},
    {"MinusOneStays", "", R"(max-width="-1" flex-margin-left="-1")", 2.0f, 0.0f, 60.0f, 80.0f, 0.0f,
     -1.0f, -1.0f, 0.0f},
    {"UnscaledWithoutForceScaleResize", R"(force-scale-resize="0")",
     R"(min-width="5" flex-margin-left="3" is-resizing="1")", 2.0f, 0.0f, 30.0f, 40.0f, 5.0f, -1.0f,
     3.0f, 0.0f},
    {"ScaledWithUsingScale", R"(force-scale-resize="0")",
     R"(min-width="5" flex-margin-left="3" using-scale="1")", 2.0f, 0.0f, 60.0f, 80.0f, 10.0f,
     -1.0f, 6.0f, 0.0f},
};

// Joins the Flex accessors with the table, so each row is reported as a test of its own.
class FlexItemTest : public FlexTest, public ::testing::WithParamInterface<ItemCase>
{
};

TEST_P(FlexItemTest, TheChildsItemComesFromItsSettingsAndDeclaredSize)
{
    const ItemCase& row = GetParam();
    ASSERT_TRUE(Build(std::string(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300" )") +
                      row.mFlexAttributes + R"(><label title="C" x="0" y="0" w="30" h="40" )" +
                      row.mChildAttributes + "/></flex-vertical>"))
        << Error();
    // The context lives on this function's stack, while the Flex lives on in the fixture. It is
    // therefore taken away again before the function ends.
    GLRenderContext context;
    context.SetRenderScale(row.mRenderScale);
    F().SetGLContext(&context);
    // Makes the item directly without running a layout, so the values are the inputs to the flex
    // box and not its result.
    const juce::FlexItem item = F().MakeFlexItem(F().GetChildEntries().front());
    F().SetGLContext(nullptr);
    EXPECT_EQ(item.flexGrow, row.mGrow);
    EXPECT_EQ(item.flexBasis, 0.0f);
    EXPECT_EQ(item.width, row.mWidth);
    EXPECT_EQ(item.height, row.mHeight);
    EXPECT_EQ(item.minWidth, row.mMinWidth);
    EXPECT_EQ(item.maxWidth, row.mMaxWidth);
    EXPECT_EQ(item.margin.left, row.mMarginLeft);
    EXPECT_EQ(item.margin.top, row.mMarginTop);
    EXPECT_EQ(item.associatedComponent, &Get("C"));
}

std::string ItemCaseName(const ::testing::TestParamInfo<ItemCase>& row)
{
    return row.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Cases, FlexItemTest, ::testing::ValuesIn(kItemCases), ItemCaseName);

// A child as wide as its parent has the relative width 1. At a render scale of 2 its width must
// stay 100 and not become 200, in each of the three modes.
TEST_F(FlexTest, AChildOfRelativeWidthOneTakesTheFlexsWidthWhateverItsMode)
{
    for (const char* mode :
         {R"(is-resizing="1")", R"(using-scale="1")", R"(using-desktop-scale="1")"})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300">)"
                          R"(<label title="C" x="0" y="0" w="100" h="40" )" +
                          std::string(mode) + "/></flex-vertical>"))
            << Error();
        GLRenderContext context;
        context.SetRenderScale(2.0f);
        F().SetGLContext(&context);
        EXPECT_EQ(F().GetChildWidth(F().GetChildEntries().front()), 100);
        // The context is destroyed at the end of this round, so the Flex must let go of it first.
        F().SetGLContext(nullptr);
    }
}

TEST_F(FlexTest, DesktopScaledChildrenScaleTheirLimitsByTheDesktopScale)
{
    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="300")"
                      R"( force-scale-resize="0"><label title="C" x="0" y="0" w="30" h="40")"
                      R"( using-desktop-scale="1" min-width="5" flex-margin-left="-1"/>)"
                      R"(</flex-vertical>)"))
        << Error();
    // The desktop scale is shared by the whole process. It is put back right after the item is
    // made, before the checks, so later tests start at 1.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.5f);
    const juce::FlexItem item = F().MakeFlexItem(F().GetChildEntries().front());
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    // 5 x 1.5 = 7.5: limits stay fractional. The margin of -1 in the next check is a mark and is
    // not scaled.
    EXPECT_EQ(item.minWidth, 7.5f);
    EXPECT_EQ(item.margin.left, -1.0f);
    EXPECT_EQ(item.width, 15.0f) << "(1 x 30 + 1) / 2 without a render context";
}

TEST_F(FlexTest, AnAdaptingColumnTakesItsLastChildsBottomAndTellsItsParent)
{
    ASSERT_TRUE(Build(R"(<component title="P" x="0" y="0" w="400" h="300">)"
                      R"(<flex-vertical title="F" x="0" y="0" w="100" h="10")"
                      R"( adapt-to-children-length="1">)" +
                      Labels(2, 30, 40) +
                      R"(<label title="C2" x="0" y="0" w="30" h="40" flex-margin-bottom="5"/>)"
                      R"(</flex-vertical></component>)"))
        << Error();
    // Two children of 40, the third child's 40, its bottom margin of 5, and 1 more pixel: 126.
    EXPECT_EQ(F().getHeight(), 80 + 40 + 5 + 1);
    const SmartChildEntry& entry = Get("P").GetChildEntries().front();
    // The parent keeps its own record of the child's size, relative to its height: 126 / 300 =
    // 0.42. Were the record not updated, the parent's next layout would bring back the declared
    // height of 10.
    EXPECT_NEAR(entry.mRelativeHeight, 126.0 / 300.0, 1e-6);
    EXPECT_DOUBLE_EQ(entry.mAbsoluteHeight, 126.0);
    // Only the width changes, which is enough to make the parent lay out again; 0.42 x 300 is
    // still 126.
    Get("P").setSize(800, 300);
    EXPECT_EQ(F().getHeight(), 126) << "the parent's layout keeps the length";

    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="10" reverse="1")"
                      R"( adapt-to-children-length="1">)" +
                      Labels(3, 30, 40) + "</flex-vertical>"))
        << Error();
    // In a reversed column the first child is the lowest, so its bottom gives the length.
    EXPECT_FALSE(F().GetLengthMode().mLastItem);
    EXPECT_EQ(F().getHeight(), Get("C0").getBottom() + 1) << "a reversed Flex measures its first";

    ASSERT_TRUE(Build(R"(<flex-horizontal title="F" x="0" y="0" w="100" h="30")"
                      R"( adapt-to-children-length="1"/>)"))
        << Error();
    // With nothing to measure, just the extra pixel remains.
    EXPECT_EQ(F().getWidth(), 1) << "no counted children";
}

TEST_F(FlexTest, TheLengthAnimationFollowsTheEasingAndEndsOnTheTarget)
{
    // The opening tag is left unclosed so that both builds below can add their own children.
    const std::string flex =
        R"(<flex-vertical title="F" x="0" y="0" w="100" h="10" adapt-to-children-length="1")"
        R"( animate-resize="1" )";
    ASSERT_TRUE(Build(flex + ">" + Labels(3, 30, 40) + "</flex-vertical>")) << Error();
    ASSERT_TRUE(F().IsAnimating());
    EXPECT_EQ(F().GetAnimationDuration(), 200);
    EXPECT_EQ(F().GetEasingType(), 5) << "OutCubic";
    EXPECT_TRUE(F().isTimerRunning());
    EXPECT_EQ(F().getTimerInterval(), 1) << "1000 frames per second";
    // The target is 3 x 40 + 1 = 121, but the height stays at 10 until the first timer step.
    EXPECT_EQ(F().getHeight(), 10);
    std::vector<int> heights;
    // The limit of 5 ends the loop should the animation not stop; four steps of 50 ms fill the 200
    // ms.
    for (int step = 0; step < 5 && F().IsAnimating(); ++step)
    {
        // The clock counts nanoseconds and is moved before the callback, which reads it to find
        // the progress: 50 of 200 ms is 0.25.
        gNow += 50 * kMs;
        F().timerCallback();
        heights.push_back(F().getHeight());
    }
    std::vector<int> expected;
    for (const float progress : {0.25f, 0.5f, 0.75f, 1.0f})
    {
        // The eased distance is cut to whole pixels before the start height is added. Halfway,
        // OutCubic gives 0.875, and 0.875 x 111 = 97.125 becomes 97, so the height is 107.
        expected.push_back(static_cast<int>(ApplyEasing(progress, 5) * 111.0f) + 10);
    }
    EXPECT_EQ(heights, expected);
    EXPECT_EQ(heights.back(), 121);
    EXPECT_FALSE(F().IsAnimating());
    EXPECT_FALSE(F().isTimerRunning());

    // During a resolution change the length applies at once.
    ASSERT_TRUE(Build(flex + R"(><label title="C0" x="0" y="0" w="30" h="40"/></flex-vertical>)"))
        << Error();
    // The root answers IsSizing with this flag. Setting it is how the test plays a resolution
    // change.
    mRoot->mSizing = true;
    // The entry gets the new length before the component is resized, so the layout caused by the
    // resize already finds 60. The result is 60 + 1.
    F().UpdateChildEntryLength(&Get("C0"), true, 60);
    Get("C0").setSize(30, 60);
    EXPECT_FALSE(F().IsAnimating());
    EXPECT_EQ(F().getHeight(), 61);
}

TEST_F(FlexTest, ZeroFramesPerSecondHoldsTheAnimationUntilAChildChanges)
{
    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="10")"
                      R"( adapt-to-children-length="1" animate-resize="1")"
                      R"( animation-frames-per-second="0">)" +
                      Labels(2, 30, 40) + "</flex-vertical>"))
        << Error();
    // With no frame rate there is no timer, yet the animation counts as running and the height
    // waits at its start value.
    EXPECT_TRUE(F().IsAnimating());
    EXPECT_FALSE(F().isTimerRunning());
    EXPECT_EQ(F().getHeight(), 10);
    // A child's change stops the animation; the next one starts from the current length.
    Get("C1").setVisible(false);
    EXPECT_TRUE(F().IsAnimating());
    // Just C0 is counted now: 40 + 1.
    EXPECT_EQ(F().GetAnimationTarget(), 41);
}

TEST_F(FlexTest, AChildsResizeDeletionOrShowingChangeStopsARunningAnimation)
{
    const std::string document = R"(<flex-vertical title="F" x="0" y="0" w="100" h="10")"
                                 R"( adapt-to-children-length="1" animate-resize="1">)" +
                                 Labels(3, 30, 40) + "</flex-vertical>";
    // Each change stops the running animation and lays out again, which starts a new one
    // towards the new target.
    ASSERT_TRUE(Build(document)) << Error();
    // The last child shrinks to 20, so the new target is 40 + 40 + 20 + 1 = 101.
    F().UpdateChildEntryLength(&Get("C2"), true, 20);
    Get("C2").setSize(30, 20);
    EXPECT_EQ(F().GetAnimationTarget(), 101);

    ASSERT_TRUE(Build(document)) << Error();
    Get("C2").setVisible(false);
    EXPECT_EQ(F().GetAnimationTarget(), 81);

    ASSERT_TRUE(Build(document)) << Error();
    // Detaching hands the child to the test, which then destroys it. The Flex must count it no
    // longer, either in the target, 2 x 40 + 1, or in its list of items.
    std::unique_ptr<SmartComponent> gone = F().DetachChildByName("C2", false);
    gone.reset();
    EXPECT_EQ(F().GetAnimationTarget(), 81);
    EXPECT_EQ(F().GetFlexBox().items.size(), 2);
}

TEST_F(FlexTest, ADurationOfZeroOrLessAppliesTheLengthAtOnce)
{
    // Zero and a negative duration take the same path: no animation is started, and the full 2 x
    // 40 + 1 is there after the build.
    for (const char* duration : {"0", "-5"})
    {
        SCOPED_TRACE(duration);
        ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="10")"
                          R"( adapt-to-children-length="1" animate-resize="1")"
                          R"( animation-duration=")" +
                          std::string(duration) + "\">" + Labels(2, 30, 40) + "</flex-vertical>"))
            << Error();
        EXPECT_FALSE(F().IsAnimating());
        EXPECT_EQ(F().getHeight(), 81);
    }
}

TEST_F(FlexTest, SpaceEvenlySharesTheFreeSpaceInEqualGaps)
{
    ASSERT_TRUE(Build(R"(<flex-horizontal title="F" x="0" y="0" w="200" h="50")"
                      R"( horizontal-align="space-evenly">)" +
                      Labels(2, 50, 50) + "</flex-horizontal>"))
        << Error();
    const int first = Left("C0");
    const int second = Left("C1");
    // The gap before the first child, between the two and after the last. The free 100 pixels
    // shared by three gaps give 33.3, hence the tolerance of one pixel for rounding.
    const std::vector<int> gaps = {first, second - (first + 50), 200 - (second + 50)};
    for (const int gap : gaps)
    {
        EXPECT_NEAR(gap, 33, 1);
    }
    EXPECT_EQ(gaps[0] + gaps[1] + gaps[2], 100);

    // Wrapped lines share their own space: three 80-wide items in 200 make lines of 2 and 1.
    ASSERT_TRUE(Build(R"(<flex-horizontal title="F" x="0" y="0" w="200" h="200" wrap="wrap")"
                      R"( horizontal-align="space-evenly">)" +
                      Labels(3, 80, 50) + "</flex-horizontal>"))
        << Error();
    // The first line has 200 - 160 = 40 pixels free in three gaps of 13.3, so the second item
    // starts at 13.3 + 80 + 13.3 = 106.7.
    EXPECT_NEAR(Left("C0"), 13, 1);
    EXPECT_NEAR(Left("C1"), 107, 1);
    // Alone on its line, the third item has 120 pixels free in two gaps of 60.
    EXPECT_EQ(Left("C2"), 60);
    EXPECT_EQ(Top("C2"), 50);
}

// An attribute with a word outside its list, and the message that names both.
struct KeywordCase
{
    const char* mAttributes;
    const char* mError;
};

// Some of these words are close to valid ones: the wrap keyword is spelled "wrapReverse", as a
// document further down shows.
const KeywordCase kKeywordCases[] = {
    {R"(wrap="wrap-reverse")", "wrap: 'wrap-reverse' doesn't exist."},
    {R"(horizontal-align="left")", "horizontal-align: 'left' doesn't exist."},
    {R"(align-content="baseline")", "align-content: 'baseline' doesn't exist."},
    {R"(align-items="space-between")", "align-items: 'space-between' doesn't exist."},
};

TEST_F(FlexTest, KeywordsOutsideTheirListsStopTheBuild)
{
    for (const KeywordCase& row : kKeywordCases)
    {
        SCOPED_TRACE(row.mAttributes);
        EXPECT_FALSE(Build(std::string(R"(<flex-horizontal title="F" x="0" y="0" w="9" h="9" )") +
                           row.mAttributes + "/>"));
        EXPECT_THAT(Error(), HasSubstr(row.mError));
    }
    // The vertical Flex reads its justification from "vertical-align".
    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="9" h="9" vertical-align="center")"
                      R"( horizontal-align="nonsense" wrap="wrapReverse"/>)"))
        << Error();
    // The same document has a meaningless "horizontal-align". It builds all the same, because a
    // vertical Flex does not read that attribute.
    EXPECT_EQ(F().GetJustify(), Flex::kJustifyCenter);
    EXPECT_EQ(F().GetWrap(), juce::FlexBox::Wrap::wrapReverse);
    EXPECT_EQ(F().GetAlignItems(), juce::FlexBox::AlignItems::stretch) << "GUI XML's default";
}

TEST_F(FlexTest, TheAttributeListsDirectionAndWrapLookTheLengthModeUpAgain)
{
    ASSERT_TRUE(Build(R"(<flex-horizontal title="F" x="0" y="0" w="300" h="50">)" +
                      Labels(2, 50, 50) + "</flex-horizontal>"))
        << Error();
    const AttributeList& list = F().GetAttributeList();
    ASSERT_NE(list.Find("horizontal-align"), nullptr);
    // A row without wrapping adapts its width, so the height flag starts as false.
    EXPECT_EQ(F().GetLengthMode().mHeight, false);
    // The setters take the number of the JUCE enumerator: 2 is column for the direction, and 1
    // below is wrap.
    list.At("direction").mSetter(F(), AttributeValue(int64_t{2}));
    EXPECT_EQ(F().GetDirection(), juce::FlexBox::Direction::column);
    EXPECT_TRUE(F().GetLengthMode().mHeight) << "column noWrap adapts its height";
    list.At("wrap").mSetter(F(), AttributeValue(int64_t{1}));
    EXPECT_FALSE(F().GetLengthMode().mHeight) << "column wrap adapts its width";
    list.At("direction").mSetter(F(), AttributeValue(int64_t{0}));
    list.At("horizontal-align").mSetter(F(), AttributeValue(int64_t{Flex::kJustifyCenter}));
    // C1 still stands directly behind C0, at 50, although centring has been set.
    EXPECT_EQ(Left("C1"), 50) << "other setters wait for the next layout";
    EXPECT_EQ(list.At("horizontal-align").mGetter(F()).ToInt(), Flex::kJustifyCenter);
    F().PerformLayout();
    // Two children of 50 leave 200 of the 300 pixels free, and half of that lies before C0.
    EXPECT_EQ(Left("C0"), 100);
}

// The lookup is static and needs no display, builder or component, so this test runs without the
// fixture.
TEST(FlexLengthModeTest, TheTwelveRowsAndTheFallback)
{
    using D = juce::FlexBox::Direction;
    using W = juce::FlexBox::Wrap;

    // Whether the last item is measured rather than the first, and whether the height is adapted
    // rather than the width.
    struct Row
    {
        D mDirection;
        W mWrap;
        bool mLast;
        bool mHeight;
    };

    const Row rows[] = {
        {D::row, W::noWrap, true, false},
        {D::row, W::wrap, true, true},
        {D::row, W::wrapReverse, false, true},
        {D::column, W::noWrap, true, true},
        {D::column, W::wrap, true, false},
        {D::column, W::wrapReverse, false, false},
        {D::rowReverse, W::noWrap, false, false},
        {D::rowReverse, W::wrap, true, false},
        {D::rowReverse, W::wrapReverse, false, true},
        {D::columnReverse, W::noWrap, false, true},
        {D::columnReverse, W::wrap, true, false},
        {D::columnReverse, W::wrapReverse, false, false},
    };
    for (const Row& row : rows)
    {
        const Flex::LengthMode mode = Flex::LookUpLengthMode(row.mDirection, row.mWrap);
        EXPECT_EQ(mode.mLastItem, row.mLast);
        EXPECT_EQ(mode.mHeight, row.mHeight);
    }
    // The number 9 matches none of the four directions. The answer is then the same as for a row
    // without wrapping: last item, width.
    const Flex::LengthMode fallback = Flex::LookUpLengthMode(static_cast<D>(9), W::noWrap);
    EXPECT_TRUE(fallback.mLastItem);
    EXPECT_FALSE(fallback.mHeight);
}

TEST_F(FlexTest, ThousandsOfChildrenHugeMarginsZeroSizesAndFastFramesStayInRange)
{
    ASSERT_TRUE(Build(R"(<flex-horizontal title="F" x="0" y="0" w="400" h="300" wrap="wrap")"
                      R"( adapt-to-children-length="1">)" +
                      Labels(3000, 10, 10) + "</flex-horizontal>"))
        << Error();
    EXPECT_EQ(F().GetFlexBox().items.size(), 3000);
    // 400 / 10 puts 40 children on a line, so 3000 make 75 lines. The last one starts at 74 x 10 =
    // 740, and the adapted height is 750 + 1.
    EXPECT_EQ(Get("C2999").getY(), 740);
    EXPECT_EQ(F().getHeight(), 751);

    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="10" h="10">)" + Labels(3, 10, 10) +
                      "</flex-vertical>"))
        << Error();
    F().setSize(0, 0); // the builder refuses a declared size of 0
    // With no room at all the children may shrink to nothing, but positions and sizes must not
    // turn negative.
    EXPECT_GE(Top("C2"), 0);
    EXPECT_GE(Get("C2").getHeight(), 0);

    // Margins of the largest int on two children add up to far more than an int can hold, so the
    // layout has to limit the result. The y of 5 matters: a height of the full int range would
    // push the bottom edge past it.
    ASSERT_TRUE(
        Build(R"(<flex-vertical title="F" x="0" y="5" w="100" h="100")"
              R"( adapt-to-children-length="1">)" +
              Labels(2, 10, 10, R"(flex-margin-top="2147483647" flex-margin-bottom="2147483647")") +
              "</flex-vertical>"))
        << Error();
    EXPECT_GE(Top("C1"), 0);
    // Adds in 64 bits, so the check itself cannot overflow.
    EXPECT_LE(static_cast<int64_t>(F().getY()) + F().getHeight(), int64_t{2147483647});

    ASSERT_TRUE(Build(R"(<flex-vertical title="F" x="0" y="0" w="100" h="10")"
                      R"( adapt-to-children-length="1" animate-resize="1")"
                      R"( animation-frames-per-second="5000">)" +
                      Labels(2, 10, 10) + "</flex-vertical>"))
        << Error();
    // 5000 frames per second would need 0.2 ms, less than the timer's whole milliseconds can
    // express, so the interval stays at 1 and does not fall to 0.
    EXPECT_EQ(F().getTimerInterval(), 1);
}
} // namespace
} // namespace Kestavo::ContainersTest
