// The organ wave drawer built from GUI XML over a strip the test writes: where the sliders sit
// (read back from the picture), the values synthetic presses, drags and double clicks write, the
// edit gestures around them, the display-only form, and the build's errors.
#include "widgets/screens/VostrelleWaveDrawer.h"

#include "ShapesFixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::VostrelleWaveDrawer;

// Size of a strip frame, and so of a slider at load. The expected tops below follow from it: a
// drawer 200 high leaves 200 - 40 = 160 rows of travel.
constexpr int kSliderW = 20;
constexpr int kSliderH = 40;

// Makes an event to hand straight to the drawer's mouse handlers, so no hit testing takes part. A
// downAt with a negative x means the press began at (x, y) itself; drags and releases pass the
// point where it really began.
juce::MouseEvent DrawerMouseAt(juce::Component& component, float x, float y,
                               juce::Point<float> downAt = {-1.0f, -1.0f})
{
    const juce::Time when = juce::Time::getCurrentTime();
    const juce::Point<float> down = downAt.x < 0.0f ? juce::Point<float>(x, y) : downAt;
    // No modifiers are set and the click count is 1, even for double clicks: the handler a test
    // calls decides what the event means. The last argument marks the mouse as dragged once it has
    // left the press point.
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, when, down, when, 1,
        down != juce::Point<float>(x, y));
}

class VostrelleWaveDrawerTest : public ShapesFixture
{
protected:
    // The strip has to exist before a test body builds the drawer, because its image is looked up
    // during the build. A test that needs another frame size overwrites a frame first.
    VostrelleWaveDrawerTest() { WriteStrip("strip", 9, kSliderW, kSliderH); }

    // Names count from 1, so Params(2) yields the elements for H1 and H2. Their number against
    // nb-sliders decides whether the drawer can be edited.
    static std::string Params(int count)
    {
        std::string params;
        for (int k = 1; k <= count; ++k)
        {
            params += "<multiple_params param=\"H" + std::to_string(k) + "\"/>";
        }
        return params;
    }

    // The defaults pair nine parameters with nine sliders, which makes an editable drawer. extra
    // replaces the whole default text, so a caller that passes it must supply nb-sliders itself.
    VostrelleWaveDrawer& BuildDrawer(int params = 9, const std::string& extra = "nb-sliders=\"9\"",
                                     const std::string& size = "w=\"450\" h=\"200\"")
    {
        Build(R"(<vostrelle-wavedrawer title="D" x="0" y="0" )" + size + R"( image="strip.png" )" +
              extra + ">" + Params(params) + "</vostrelle-wavedrawer>");
        auto* drawer = dynamic_cast<VostrelleWaveDrawer*>(mBuilder->Find("D"));
        // Throwing ends the test with a readable reason instead of a null dereference. An ASSERT
        // macro would not compile here, since the method returns a value.
        if (drawer == nullptr)
        {
            throw std::runtime_error("no wave drawer");
        }
        return *drawer;
    }

    // k counts from 0, like the index of GetSlider: Value(3) belongs to the fourth slider.
    float Value(int k) const { return mModel.FindParameter(kFirstHarmonic + k)->mValue; }

    /** The top-left corner of slider k's colour in the drawer's picture; (-1, -1) when absent. */
    static juce::Point<int> Found(const juce::Image& picture, int k)
    {
        // Rows are scanned from the top and columns from the left, so the first hit is the corner
        // of a solid rectangle. The comparison is exact; a blended edge pixel does not count.
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                if (picture.getPixelAt(x, y) == FrameColour(k + 1))
                {
                    return {x, y};
                }
            }
        }
        return {-1, -1};
    }

    size_t Count(const std::string& prefix) const
    {
        // rfind with start position 0 can match at the front of the entry and nowhere else, so
        // "BeginEdit" counts its calls for whatever parameter id follows.
        return static_cast<size_t>(std::count_if(mModel.mCalls.begin(), mModel.mCalls.end(),
                                                 [&](const std::string& call)
                                                 { return call.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(VostrelleWaveDrawerTest, SlidersComeFromTheStripAtTheirBasePositions)
{
    VostrelleWaveDrawer& drawer = BuildDrawer();
    ASSERT_TRUE(drawer.IsBuilt());
    EXPECT_FALSE(drawer.IsDisplayOnly());
    EXPECT_EQ(drawer.GetLoadWidth(), 450);
    EXPECT_EQ(drawer.GetBaseX(0), 0);
    // Bases lie 49 pixels apart: 8 x 49 = 392.
    EXPECT_EQ(drawer.GetBaseX(8), 392);
    for (int k = 0; k < 9; ++k)
    {
        SCOPED_TRACE(k);
        const std::string name = "DSlider" + std::to_string(k + 1);
        JuceKestavoLib::DeclarativeUI::SmartComponent* slider = drawer.GetSlider(k);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getName().toStdString(), name);
        EXPECT_EQ(drawer.FindChildByName(name, false), slider);
        EXPECT_EQ(slider->getWidth(), kSliderW);
        EXPECT_EQ(slider->getHeight(), kSliderH);
        // Both flags start as true, so a false afterwards must come from the slider. The sliders
        // let clicks through to the drawer, which picks the slider itself from the mouse position.
        bool self = true;
        bool children = true;
        slider->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
        EXPECT_FALSE(children);
    }
    // Every parameter at 0.25: e = 0.75, so x = int(1.01125 base x), y = int(160 x 0.75) = 120.
    const juce::Image picture = Picture(drawer);
    Keep(picture, "wave_drawer_quarter");
    for (int k = 0; k < 9; ++k)
    {
        // For the last slider 1.01125 x 392 = 396.41, cut to 396: a slider drifts right as it
        // sinks, in proportion to its base.
        EXPECT_EQ(Found(picture, k),
                  juce::Point<int>(static_cast<int>(1.01125f * drawer.GetBaseX(k)), 120))
            << k;
    }
}

// One press and one drag on the same slider: the two mouse heights, then the value expected after
// each.
struct DrawerPressCase
{
    float mY;
    float mDragY;
    float mValue;
    float mDragValue;
};

class WaveDrawerPressTest : public VostrelleWaveDrawerTest,
                            public ::testing::WithParamInterface<DrawerPressCase>
{
};

TEST_P(WaveDrawerPressTest, TheMouseHeightIsTheValue)
{
    // The value comes from the full height of 200, while the slider travels 160 rows. A press at
    // 50 gives 1 - 50/200 = 0.75 and puts the slider at 160 x 0.25 = 40, so it covers rows 40 to
    // 79 and stays under the mouse.
    const DrawerPressCase& c = GetParam();
    VostrelleWaveDrawer& drawer = BuildDrawer();
    const float x = static_cast<float>(drawer.GetBaseX(3)) + 2.0f;
    drawer.mouseDown(DrawerMouseAt(drawer, x, c.mY));
    EXPECT_FLOAT_EQ(Value(3), c.mValue);
    drawer.mouseDrag(DrawerMouseAt(drawer, x, c.mDragY, {x, c.mY}));
    EXPECT_FLOAT_EQ(Value(3), c.mDragValue);
    drawer.mouseUp(DrawerMouseAt(drawer, x, c.mDragY, {x, c.mY}));
    // The slider moved with it: value 1 at the top, 0 at the bottom.
    const juce::Rectangle<int> bounds = drawer.GetSlider(3)->getBounds();
    const float e = 1.0f - c.mDragValue;
    EXPECT_EQ(bounds.getY(), static_cast<int>((200.0f - kSliderH) * e));
    EXPECT_EQ(bounds.getX(), static_cast<int>((1.0f + 0.015f * e) * drawer.GetBaseX(3)));
    // The drag stays in one column, so the neighbours must keep the 0.25 they were built with.
    for (int k = 0; k < 9; ++k)
    {
        if (k != 3)
        {
            EXPECT_FLOAT_EQ(Value(k), 0.25f) << k;
        }
    }
}

// The first two rows go past the edges: heights -80 and 500 are held to 1 and 0. The third stays
// inside, and the last leaves through the top during the drag, from 0.5 to 1.
INSTANTIATE_TEST_SUITE_P(Heights, WaveDrawerPressTest,
                         ::testing::Values(DrawerPressCase{0.0f, -80.0f, 1.0f, 1.0f},
                                           DrawerPressCase{200.0f, 500.0f, 0.0f, 0.0f},
                                           DrawerPressCase{50.0f, 150.0f, 0.75f, 0.25f},
                                           DrawerPressCase{100.0f, -1.0f, 0.5f, 1.0f}));

TEST_F(VostrelleWaveDrawerTest, SweepingWritesEverySliderPassedOver)
{
    VostrelleWaveDrawer& drawer = BuildDrawer();
    // One height per slider, with uneven steps, so a value written to a neighbour would show up.
    // Height 10 stands for 0.95 and height 190 for 0.05.
    const std::vector<float> heights{10, 40, 70, 100, 130, 160, 190, 20, 180};
    const juce::Point<float> down(static_cast<float>(drawer.GetBaseX(0)), heights[0]);
    drawer.mouseDown(DrawerMouseAt(drawer, down.x, down.y));
    for (int k = 1; k < 9; ++k)
    {
        drawer.mouseDrag(DrawerMouseAt(drawer, static_cast<float>(drawer.GetBaseX(k)) + 1.0f,
                                       heights[static_cast<size_t>(k)], down));
    }
    // The release repeats the last drag height, 180, so the last slider is expected at 0.1 whether
    // or not a release writes.
    drawer.mouseUp(DrawerMouseAt(drawer, 400.0f, 180.0f, down));
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_NEAR(Value(k), 1.0f - heights[static_cast<size_t>(k)] / 200.0f, 1e-6) << k;
    }
    const juce::Image picture = Picture(drawer);
    Keep(picture, "wave_drawer_swept");
    for (int k = 0; k < 9; ++k)
    {
        // e is read back from the stored value, not worked out from the height, because the cut to
        // int reacts to rounding: with 0.8f stored, 1 - 0.8f is just under 0.2 and 160 times it
        // gives 31, not 32.
        const float e = 1.0f - Value(k);
        EXPECT_EQ(Found(picture, k).y, static_cast<int>((200.0f - kSliderH) * e)) << k;
    }
}

TEST_F(VostrelleWaveDrawerTest, OnePressGivesOneBeginAndOneEndPerParameter)
{
    VostrelleWaveDrawer& drawer = BuildDrawer();
    // Drops whatever the build logged, so the counts below start at the press.
    mModel.mCalls.clear();
    drawer.mouseDown(DrawerMouseAt(drawer, 10.0f, 50.0f));
    // The press opens the edit of all nine parameters, not just the one under the mouse, so a drag
    // can cross to another slider without opening a new edit. The release closes them together.
    EXPECT_EQ(Count("BeginEdit"), 9u);
    EXPECT_EQ(Count("EndEdit"), 0u);
    // Steps of 15 pixels against a slider spacing of 49 visit the same slider several times in a
    // row; the begin count must still stay at nine.
    for (float x = 10.0f; x < 440.0f; x += 15.0f)
    {
        drawer.mouseDrag(DrawerMouseAt(drawer, x, 60.0f, {10.0f, 50.0f}));
    }
    drawer.mouseUp(DrawerMouseAt(drawer, 440.0f, 60.0f, {10.0f, 50.0f}));
    EXPECT_EQ(Count("BeginEdit"), 9u);
    EXPECT_EQ(Count("EndEdit"), 9u);
    for (int k = 0; k < 9; ++k)
    {
        const std::string id = std::to_string(kFirstHarmonic + k);
        // A total of nine could also be one parameter begun nine times, so each id is counted by
        // its whole log entry.
        EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "BeginEdit " + id), 1);
        EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "EndEdit " + id), 1);
    }
    // A release without a press ends nothing.
    drawer.mouseUp(DrawerMouseAt(drawer, 440.0f, 60.0f));
    EXPECT_EQ(Count("EndEdit"), 9u);
}

TEST_F(VostrelleWaveDrawerTest, PlainDoubleClickResetsOnlyTheNearestSlider)
{
    VostrelleWaveDrawer& drawer = BuildDrawer();
    // Moves every slider off 0.25 first; otherwise a reset to 0.25 could not be told from no
    // reset.
    for (int k = 0; k < 9; ++k)
    {
        drawer.SetValue(kFirstHarmonic + k, 0.9f, true);
    }
    drawer.mouseDoubleClick(
        DrawerMouseAt(drawer, static_cast<float>(drawer.GetBaseX(5)) + 3.0f, 90.0f));
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_FLOAT_EQ(Value(k), k == 5 ? 0.25f : 0.9f) << k;
    }
}

TEST_F(VostrelleWaveDrawerTest, NearestSliderLeansRightLowerDown)
{
    VostrelleWaveDrawer& drawer = BuildDrawer();
    // Between slider 5 (base 196) and slider 6 (base 245): halfway at the top picks 5 on the tie.
    EXPECT_EQ(drawer.FindNearestSlider(220.5f, 0.0f), 4);
    // Distance is measured to the sliders' left edges at the mouse's height. At the top 220.5 is
    // 24.5 from both 196 and 245 and the lower index wins; 221 is already closer to 245.
    EXPECT_EQ(drawer.FindNearestSlider(221.0f, 0.0f), 5);
    // At the bottom the sliders sit 1.5 % further right: 220.5 is nearer to slider 5 (198.94).
    EXPECT_EQ(drawer.FindNearestSlider(222.0f, 200.0f), 4);
    // Points far outside the drawer still yield a valid index, the first or the last slider.
    EXPECT_EQ(drawer.FindNearestSlider(-50.0f, 100.0f), 0);
    EXPECT_EQ(drawer.FindNearestSlider(5000.0f, 100.0f), 8);
}

TEST_F(VostrelleWaveDrawerTest, ResizeScalesTheSlidersUniformly)
{
    VostrelleWaveDrawer& drawer = BuildDrawer();
    drawer.SetValue(kFirstHarmonic + 8, 1.0f, true);
    // Half of the load size in both directions gives the scale 0.5. Base positions stay in load
    // coordinates: 392 shows at 196, and row 120 at row 60.
    drawer.setSize(225, 100);
    EXPECT_FLOAT_EQ(drawer.GetScale(), 0.5f);
    const juce::Image picture = Picture(drawer);
    Keep(picture, "wave_drawer_half");
    // Slider 9 at the top, at half its base x; the others at 0.25 of the height.
    EXPECT_EQ(Found(picture, 8), juce::Point<int>(196, 0));
    EXPECT_EQ(Found(picture, 0), juce::Point<int>(0, 60));
    // getBoundsInParent includes the component's transform, which carries the scale; getBounds
    // alone would still report the unscaled width.
    EXPECT_EQ(drawer.GetSlider(8)->getBoundsInParent().getWidth(), kSliderW / 2);
    // A press is read in the scaled drawer: the nearest slider of x 100 is slider 5 (base 196).
    drawer.mouseDown(DrawerMouseAt(drawer, 100.0f, 25.0f));
    // x 100 is 200 in load coordinates, next to base 196, and height 25 of 100 is the value 0.75.
    drawer.mouseUp(DrawerMouseAt(drawer, 100.0f, 25.0f));
    EXPECT_FLOAT_EQ(Value(4), 0.75f);
}

TEST_F(VostrelleWaveDrawerTest, OtherParameterCountIsADisplayAtMidHeight)
{
    // Eight parameters for nine sliders cannot be paired, so the drawer falls back to showing the
    // sliders at 160 x 0.5 = 80.
    VostrelleWaveDrawer& drawer = BuildDrawer(8);
    ASSERT_TRUE(drawer.IsDisplayOnly());
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ(drawer.GetKey(k), k);
        EXPECT_EQ(drawer.GetSlider(k)->getY(), 80) << k;
    }
    const juce::Image picture = Picture(drawer);
    Keep(picture, "wave_drawer_display_only");
    EXPECT_EQ(Found(picture, 8).y, 80);
    mModel.mCalls.clear();
    drawer.mouseDown(DrawerMouseAt(drawer, 10.0f, 10.0f));
    drawer.mouseDrag(DrawerMouseAt(drawer, 200.0f, 10.0f, {10.0f, 10.0f}));
    drawer.mouseUp(DrawerMouseAt(drawer, 200.0f, 10.0f, {10.0f, 10.0f}));
    drawer.mouseDoubleClick(DrawerMouseAt(drawer, 10.0f, 10.0f));
    EXPECT_TRUE(mModel.mCalls.empty());
    // A model update must not move a display-only slider either: the parameter's 0.25 would put it
    // at 120.
    drawer.UpdateViewFromModel(kFirstHarmonic);
    EXPECT_EQ(drawer.GetSlider(0)->getY(), 80);
}

TEST_F(VostrelleWaveDrawerTest, AStripImageOfItsOwnSizeIsPlacedBySize)
{
    // Frames count from 1, so frame 5 is slider index 4. Its travel is 200 - 60 = 140 rows and its
    // top 140 x 0.75 = 105, while its neighbour keeps 120.
    WriteFrame("strip", 5, 30, 60);
    VostrelleWaveDrawer& drawer = BuildDrawer();
    EXPECT_EQ(drawer.GetSlider(4)->getWidth(), 30);
    EXPECT_EQ(drawer.GetSlider(4)->getHeight(), 60);
    EXPECT_EQ(drawer.GetSlider(4)->getY(), static_cast<int>((200.0f - 60.0f) * 0.75f));
    EXPECT_EQ(drawer.GetSlider(3)->getY(), 120);
}

TEST_F(VostrelleWaveDrawerTest, NoWidthAtLoadScalesByOne)
{
    // A drawer laid out before it had a size (the builder refuses a declared width of 0).
    std::vector<int32_t> ids;
    for (int k = 0; k < 9; ++k)
    {
        ids.push_back(kFirstHarmonic + k);
    }
    VostrelleWaveDrawer drawer("D", &mModel, ids, 9, "strip.png");
    // The layout runs at width 0, so the load width cannot serve as a divisor and the scale stays
    // 1. The bases collapse to 0 as well, and a later resize does not spread them: the sliders
    // remain stacked at x 0.
    drawer.setSize(0, 200);
    drawer.UpdateAfterChildrenLoading();
    EXPECT_EQ(drawer.GetLoadWidth(), 0);
    drawer.setSize(450, 200);
    EXPECT_FLOAT_EQ(drawer.GetScale(), 1.0f);
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_TRUE(drawer.GetSlider(k)->getTransform().isIdentity()) << k;
        EXPECT_EQ(drawer.GetSlider(k)->getBounds(),
                  juce::Rectangle<int>(0, 120, kSliderW, kSliderH));
    }
}

struct DrawerErrorCase
{
    const char* mName;
    const char* mAttributes;
    const char* mError;
};

class WaveDrawerErrorTest : public VostrelleWaveDrawerTest,
                            public ::testing::WithParamInterface<DrawerErrorCase>
{
};

TEST_P(WaveDrawerErrorTest, BuildFailsWithTheMessage)
{
    // Three frames for four sliders: the lookup fails at the fourth, which the message gives as
    // short.png[4].
    WriteStrip("short", 3, kSliderW, kSliderH);
    const DrawerErrorCase& c = GetParam();
    const std::string error =
        BuildError(std::string(R"(<vostrelle-wavedrawer title="D" x="0" y="0" w="450" h="200" )") +
                   c.mAttributes + ">" + Params(4) + "</vostrelle-wavedrawer>");
    EXPECT_THAT(error, ::testing::HasSubstr(c.mError));
}

// The count cases sit just outside the limits, 0 below 1 and 257 above 256. mName becomes the
// test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Errors, WaveDrawerErrorTest,
    ::testing::Values(DrawerErrorCase{"MissingStripImage", R"(image="short.png" nb-sliders="4")",
                                      "Can't find image short.png[4] for vostrelle-wavedrawer D"},
                      DrawerErrorCase{"NoImage", R"(nb-sliders="4")",
                                      "Attribute (image) required not defined"},
                      DrawerErrorCase{"NoCount", R"(image="strip.png")",
                                      "Attribute (nb-sliders) required not defined"},
                      DrawerErrorCase{"ZeroSliders", R"(image="strip.png" nb-sliders="0")",
                                      "nb-sliders must be at least 1"},
                      DrawerErrorCase{"NegativeSliders", R"(image="strip.png" nb-sliders="-3")",
                                      "nb-sliders must be at least 1"},
                      DrawerErrorCase{"TooManySliders", R"(image="strip.png" nb-sliders="257")",
                                      "attribute nb-sliders too big: 257 (max 256)"}),
    [](const ::testing::TestParamInfo<DrawerErrorCase>& row) { return row.param.mName; });

TEST_F(VostrelleWaveDrawerTest, TheMissingImageErrorNamesItsLocation)
{
    WriteStrip("short", 3, kSliderW, kSliderH);
    try
    {
        Build(R"(<vostrelle-wavedrawer title="D" x="0" y="0" w="450" h="200" image="short.png"
                 nb-sliders="4">)" +
              Params(4) + "</vostrelle-wavedrawer>");
        // Reached when the build does not throw; without it the test would pass silently.
        ADD_FAILURE() << "built";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(
            error.what(),
            ::testing::HasSubstr(
                "Kestavo::JuceKestavoLib::VostrelleWaveDrawer::UpdateAfterChildrenLoading"));
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
