#include "FrameTestSupport.h"
#include "graphics/GLRenderContext.h"
#include "widgets/frame/CornerSizeConstrainer.h"
#include "widgets/frame/IWindowResizer.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::FrameTest;
using JuceKestavoLib::CornerSizeConstrainer;

namespace
{
struct ConstrainCase
{
    const char* mWhat;
    CornerSizeConstrainer mLimits;
    juce::Rectangle<int> mWanted;
    juce::Rectangle<int> mCurrent;
    juce::Rectangle<int> mExpected;
};

CornerSizeConstrainer Limits(int minW, int maxW, int minH, int maxH, double aspect)
{
    CornerSizeConstrainer c;
    c.mMinimumWidth = minW;
    c.mMaximumWidth = maxW;
    c.mMinimumHeight = minH;
    c.mMaximumHeight = maxH;
    c.mAspectRatio = aspect;
    return c;
}

constexpr int kFree = CornerSizeConstrainer::kUnbounded;

const ConstrainCase kConstrainCases[] = {
    {"free", Limits(0, kFree, 0, kFree, 0.0), {0, 0, 123, 45}, {0, 0, 10, 10}, {0, 0, 123, 45}},
    {"free, clamped", Limits(50, 100, 20, 30, 0.0), {0, 0, 10, 90}, {0, 0, 60, 25}, {0, 0, 50, 30}},
    // r_old 2 > r_new 1.5: the width follows the height.
    {"aspect, r_old above",
     Limits(0, kFree, 0, kFree, 2.0),
     {0, 0, 150, 100},
     {0, 0, 200, 100},
     {0, 0, 200, 100}},
    // r_old 1 <= r_new 3: the height follows the width, truncated.
    {"aspect, r_old below",
     Limits(0, kFree, 0, kFree, 2.0),
     {0, 0, 301, 100},
     {0, 0, 100, 100},
     {0, 0, 301, 150}},
    // The derived width 300 is above 250: clamped, then the height re-derived with + 0.5.
    {"aspect, width clamped",
     Limits(0, 250, 0, kFree, 3.0),
     {0, 0, 200, 100},
     {0, 0, 300, 100},
     {0, 0, 250, 83}},
    // The derived height 150 is above 120: clamped, the width 1.5 × 120 + 0.5 truncated.
    {"aspect, height clamped",
     Limits(0, kFree, 0, 120, 1.5),
     {0, 0, 225, 100},
     {0, 0, 10, 10},
     {0, 0, 180, 120}},
    {"no height", Limits(0, kFree, 0, kFree, 2.0), {0, 0, 100, 0}, {0, 0, 10, 10}, {0, 0, 100, 0}},
};

class ConstrainerTest : public ::testing::TestWithParam<ConstrainCase>
{
};

class CornersTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mGui;
    TestGui mTree;
};

/** A window resizer that is a button: its width counts while it is on. */
class TestResizer : public IButton, public JuceKestavoLib::IWindowResizer
{
public:
    TestResizer()
        : IButton("Resizer")
        , IWindowResizer(static_cast<JuceKestavoLib::ButtonBase&>(*this))
    {
    }

    int32_t GetExtraWidth() const override { return 100; }
};

void Drag(juce::Component& corner, float dx, float dy)
{
    corner.mouseDown(MouseAt(corner, 1.0f, 1.0f));
    corner.mouseDrag(MouseAt(corner, 1.0f + dx, 1.0f + dy, {}, {1.0f, 1.0f}));
}

void Release(juce::Component& corner, float dx, float dy)
{
    corner.mouseUp(MouseAt(corner, 1.0f + dx, 1.0f + dy, {}, {1.0f, 1.0f}));
}
} // namespace

TEST_P(ConstrainerTest, ConstrainsTheWantedSize)
{
    const ConstrainCase& row = GetParam();
    juce::Rectangle<int> wanted = row.mWanted;
    row.mLimits.Constrain(wanted, row.mCurrent);
    EXPECT_EQ(wanted, row.mExpected) << row.mWhat;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstrainerTest, ::testing::ValuesIn(kConstrainCases));

TEST_F(CornersTest, AScaleCornerDragStopsAtScaleOneAndAtMinScale)
{
    // The editor at render scale 0.5 shows 200 × 150 of an 400 × 300 design.
    mTree.Build(R"(<root w="200" h="150">
        <smartcomponent title="Editor" w="200" h="150">
            <scalecornercomponent title="Grip" x="180" y="130" w="20" h="20" min-scale="0.25"/>
        </smartcomponent>
    </root>)");
    auto& editor = mTree.Get<SmartComponent>("Editor");
    auto& grip = mTree.Get<ScaleCornerComponent>("Grip");
    JuceKestavoLib::GLRenderContext context;
    context.SetRenderScale(0.5f);
    grip.SetGLContext(&context);
    ASSERT_GE(JuceKestavoLib::ScreenRoomBelow(editor), 300) << "the test display is too small";

    Drag(grip, 5000.0f, 5000.0f);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 400, 300)) << "scale 1";
    EXPECT_EQ(grip.getPosition(), juce::Point<int>(400 - grip.getWidth(), 300 - grip.getHeight()))
        << "follows the corner";
    // At the full size the editor renders at scale 1.
    context.SetRenderScale(1.0f);
    Drag(grip, -5000.0f, -5000.0f);
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 100, 75)) << "min-scale of 400 × 300";
    grip.SetGLContext(nullptr);
}

TEST_F(CornersTest, AScaleCornerDragStopsAtTheScreensBottom)
{
    mTree.Build(R"(<root w="400" h="300">
        <scalecornercomponent title="Grip" x="380" y="280" w="20" h="20"/>
    </root>)");
    auto& grip = mTree.Get<ScaleCornerComponent>("Grip");
    // A top-level component's position is its place on the screen.
    const int room = JuceKestavoLib::ScreenRoomBelow(mTree.Root());
    mTree.Root().setTopLeftPosition(0, room - 200);
    const int roomNow = JuceKestavoLib::ScreenRoomBelow(mTree.Root());
    ASSERT_LT(roomNow, 300) << "the window could not be moved down";
    Drag(grip, 500.0f, 500.0f);
    EXPECT_EQ(mTree.Root().getHeight(), roomNow);
    EXPECT_EQ(grip.GetConstrainer().mMaximumHeight, roomNow);
}

TEST_F(CornersTest, ReleasePicksTheNearestResolutionNudgesAndSwitches)
{
    mTree.Build(R"(<root w="400" h="300">
        <scalecornercomponent title="Grip" x="380" y="280" w="20" h="20" resizers="Nope,Plain"/>
        <smartcomponent title="Plain"/>
    </root>)");
    auto& grip = mTree.Get<ScaleCornerComponent>("Grip");
    EXPECT_TRUE(grip.GetResizers().empty()) << "names that find no resizer are ignored";
    mTree.mScaleBuilder.mResolutions = {
        {"100%", "", 400, 300}, {"75%", "", 300, 225}, {"50%", "", 200, 150}};
    Drag(grip, -110.0f, -110.0f);
    // 290 × 217 is nearest to 300 / 400: the second resolution, nudged by −10.
    EXPECT_EQ(mTree.Root().getWidth(), 290);
    Release(grip, -110.0f, -110.0f);
    EXPECT_EQ(mTree.mScaleBuilder.mChosen, std::vector<size_t>{1});
    EXPECT_EQ(mTree.Root().getBounds(), juce::Rectangle<int>(0, 0, 280, 210));

    // The switch renders 280 of the 400 pixels wide design.
    JuceKestavoLib::GLRenderContext context;
    context.SetRenderScale(0.7f);
    grip.SetGLContext(&context);
    Drag(grip, 500.0f, 500.0f);
    Release(grip, 500.0f, 500.0f);
    grip.SetGLContext(nullptr);
    EXPECT_EQ(mTree.mScaleBuilder.mChosen, (std::vector<size_t>{1, 0}));
    EXPECT_EQ(mTree.Root().getWidth(), 400) << "+10 is clamped at scale 1";
}

TEST_F(CornersTest, AToggledResizerWidensTheReferenceOfTheSearch)
{
    mTree.Build(R"(<root w="400" h="300">
        <scalecornercomponent title="Grip" x="380" y="280" w="20" h="20" resizers="Resizer"/>
    </root>)");
    auto* resizer = new TestResizer;
    mTree.Root().addChildComponent(resizer);
    mTree.Root().AddSmartChild(resizer);
    auto& grip = mTree.Get<ScaleCornerComponent>("Grip");
    grip.UpdateAfterChildrenLoading();
    ASSERT_EQ(grip.GetResizers().size(), 1u);
    mTree.mScaleBuilder.mResolutions = {{"100%", "", 400, 300}, {"80%", "", 320, 240}};
    // Off: 400 / 400 is nearest to 400 / 400. On: 400 / 500 = 0.8 is nearest to 320 / 400.
    EXPECT_EQ(grip.FindNearestResolution(), std::optional<size_t>(0));
    resizer->SetToggleState(true);
    EXPECT_EQ(grip.FindNearestResolution(), std::optional<size_t>(1));
}

TEST_F(CornersTest, WithoutResolutionsTheReleaseKeepsTheDraggedSize)
{
    mTree.Build(R"(<root w="400" h="300">
        <scalecornercomponent title="Grip" x="380" y="280" w="20" h="20"/>
    </root>)");
    auto& grip = mTree.Get<ScaleCornerComponent>("Grip");
    Drag(grip, -100.0f, -100.0f);
    const juce::Rectangle<int> dragged = mTree.Root().getBounds();
    Release(grip, -100.0f, -100.0f);
    EXPECT_EQ(mTree.Root().getBounds(), dragged);
    EXPECT_TRUE(mTree.mScaleBuilder.mChosen.empty());
}

TEST_F(CornersTest, TheGripLinesAreDarkWithALightLineOnePixelUpLeft)
{
    mTree.Build(R"(<root w="400" h="300">
        <scalecornercomponent title="Grip" x="360" y="260" w="40" h="40"/>
    </root>)");
    const juce::Image image = Snapshot(mTree.Get<ScaleCornerComponent>("Grip"));
    // The step is a quarter of 40: lines from (30, 40), (20, 40) and (10, 40) up to the right.
    for (const int start : {30, 20, 10})
    {
        for (const int i : {0, 3, 9})
        {
            EXPECT_EQ(image.getPixelAt(start + i, 39 - i).getARGB(), 0xFF555555u) << start << i;
            EXPECT_EQ(image.getPixelAt(start + i - 1, 38 - i).getARGB(), 0xFFD3D3D3u) << start << i;
        }
    }
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0) << "nothing else";
}

TEST_F(CornersTest, AUniformCornerKeepsTheAspectOfThePressAndOneDirectionModesMoveOneSide)
{
    mTree.Build(R"(<root w="600" h="400">
        <smartcomponent title="Box" w="200" h="100">
            <resizablecornercomponent title="U" x="190" y="90" w="10" h="10" mode="uniform"/>
        </smartcomponent>
        <smartcomponent title="VBox" w="200" h="100">
            <resizablecornercomponent title="V" x="190" y="90" w="10" h="10" mode="vertical"
                resize-max-height="130"/>
        </smartcomponent>
    </root>)");
    auto& box = mTree.Get<SmartComponent>("Box");
    auto& uniform = mTree.Get<ResizableCornerComponent>("U");
    Drag(uniform, 0.0f, 50.0f);
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(0, 0, 300, 150));
    EXPECT_EQ(uniform.getPosition(),
              juce::Point<int>(300 - uniform.getWidth(), 150 - uniform.getHeight()));
    Release(uniform, 0.0f, 50.0f);

    auto& vbox = mTree.Get<SmartComponent>("VBox");
    auto& vertical = mTree.Get<ResizableCornerComponent>("V");
    Drag(vertical, 80.0f, 80.0f);
    EXPECT_EQ(vbox.getBounds(), juce::Rectangle<int>(0, 0, 200, 130));
}

TEST_F(CornersTest, AParentWithoutHeightGivesNoAspectRatio)
{
    mTree.Build(R"(<root w="600" h="400">
        <smartcomponent title="Flat" w="200" h="0">
            <resizablecornercomponent title="U" x="190" y="0" w="10" h="10" mode="uniform"/>
        </smartcomponent>
    </root>)");
    auto& flat = mTree.Get<SmartComponent>("Flat");
    flat.setSize(200, 0);
    auto& corner = mTree.Get<ResizableCornerComponent>("U");
    Drag(corner, 10.0f, 20.0f);
    EXPECT_EQ(corner.GetConstrainer().mAspectRatio, 0.0);
    EXPECT_EQ(flat.getBounds(), juce::Rectangle<int>(0, 0, 210, 20));
}

TEST_F(CornersTest, BadLimitsAndScalesFailWithReaderErrors)
{
    const char* const cases[] = {
        R"(<scalecornercomponent title="G" min-scale="0"/>)",
        R"(<scalecornercomponent title="G" min-scale="-1"/>)",
        R"(<scalecornercomponent title="G" min-scale="0/0"/>)",
        R"(<resizablecornercomponent title="R" resize-min-width="0/0"/>)",
        R"(<resizablecornercomponent title="R" resize-max-height="3000000000"/>)",
    };
    for (const char* element : cases)
    {
        TestGui tree;
        EXPECT_FALSE(tree.BuildError(std::string("<root>") + element + "</root>").empty())
            << element;
    }
}
