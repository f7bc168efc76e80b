// The basic and the velocity curve editors built from GUI XML: points added, dragged and removed
// by synthetic mouse events on the editor and its points, the curve's paths and pixels, and the
// velocity editor's parameters (133 of the test model: 128 indicators, the point count and pairs)
// read and written, with the gestures a drag opens.
#include "CurveTestSupport.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "widgets/curves/BasicCurveEditor.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/curves/VelocityCurveEditor.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::CurvesTest
{
namespace
{
using JuceKestavoLib::BasicCurveEditor;
using JuceKestavoLib::DraggablePoint;
using JuceKestavoLib::VelocityCurveEditor;

/** The test builder with the curve editors, parameters from the test model. */
class PointCurveUiBuilder : public TestSupport::TestUiBuilder
{
public:
    PointCurveUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                        TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        JuceKestavoLib::RegisterCurveWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
        GetShared().AddStringConstant("PARAM_IDX", "0", false);
    }
};

/**
 * A root of 400 x 300 and the test model with "V0" .. "V140" (ids 1000 ..): V0 .. V127 the
 * indicators, V128 the point count (items "0" .. "4", so 4 points give 1.0), then x, y pairs.
 */
class PointCurveEditorTest : public ::testing::Test
{
protected:
    static constexpr int32_t kFirstId = 1000;
    static constexpr int32_t kCountId = kFirstId + 128;

    PointCurveEditorTest()
    {
        mRoot.setSize(400, 300);
        for (int i = 0; i <= 140; ++i)
        {
            mModel.AddParameter(kFirstId + i, "V" + std::to_string(i));
        }
        mModel.Parameter(kCountId).mItems = {"0", "1", "2", "3", "4"};
    }

    ~PointCurveEditorTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    static int32_t X(int point) { return kFirstId + 129 + 2 * point; }

    static int32_t Y(int point) { return X(point) + 1; }

    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<PointCurveUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    BasicCurveEditor& BuildBasic(const std::string& attributes = {})
    {
        Build(R"(<basiccurveeditor title="curve" x="0" y="0" w="200" h="100" )" + attributes +
              "/>");
        auto* editor = dynamic_cast<BasicCurveEditor*>(mBuilder->Find("curve"));
        if (editor == nullptr)
        {
            throw std::runtime_error("no basic curve editor");
        }
        return *editor;
    }

    /** A velocity editor over V0 .. V(128 + 2 pairs). */
    VelocityCurveEditor& BuildVelocity(int pairs = 4, const std::string& attributes = {})
    {
        Build(R"(<velocitycurveeditor title="curve" x="0" y="0" w="200" h="100" )"
              R"(multi-param="VPARAM_IDX" param-idx-min="0" param-idx-max=")" +
              std::to_string(128 + 2 * pairs) + "\" " + attributes + "/>");
        auto* editor = dynamic_cast<VelocityCurveEditor*>(mBuilder->Find("curve"));
        if (editor == nullptr)
        {
            throw std::runtime_error("no velocity curve editor");
        }
        return *editor;
    }

    std::string BuildError(const std::string& elements)
    {
        try
        {
            Build(elements);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            return text.substr(0, text.rfind('('));
        }
        return {};
    }

    static std::vector<juce::Point<int>> Centres(const BasicCurveEditor& editor)
    {
        std::vector<juce::Point<int>> centres;
        for (size_t i = 0; i < editor.GetPointCount(); ++i)
        {
            centres.push_back(editor.GetCentre(i));
        }
        return centres;
    }

    /** A left press on an empty place of the editor, a drag by (dx, dy) and the release. */
    static void ClickEditor(BasicCurveEditor& editor, juce::Point<float> at,
                            juce::Point<float> by = {}, juce::ModifierKeys mods = kLeft)
    {
        editor.mouseDown(EventOn(editor, at, at, mods));
        if (by != juce::Point<float>())
        {
            editor.mouseDrag(EventOn(editor, at + by, at, mods));
        }
        editor.mouseUp(EventOn(editor, at + by, at, juce::ModifierKeys()));
    }

    /** A press on point i, a drag by (dx, dy) unless zero, and the release. */
    static void DragPoint(BasicCurveEditor& editor, size_t i, juce::Point<float> by,
                          juce::ModifierKeys mods = kLeft)
    {
        DraggablePoint& point = editor.GetPoint(i);
        const juce::Point<float> at(static_cast<float>(point.getWidth() / 2),
                                    static_cast<float>(point.getWidth() / 2));
        point.mouseDown(EventOn(point, at, at, mods));
        if (by != juce::Point<float>())
        {
            point.mouseDrag(EventOn(point, at + by, at, mods));
            point.mouseUp(EventOn(point, at + by, at, juce::ModifierKeys()));
        }
    }

    static void RightClickPoint(BasicCurveEditor& editor, size_t i)
    {
        DraggablePoint& point = editor.GetPoint(i);
        const juce::Point<float> at(5.0f, 5.0f);
        point.mouseDown(EventOn(point, at, at, kRight));
    }

    /** Sets a parameter as the host would, telling the editor. */
    void SetParam(VelocityCurveEditor& editor, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        editor.UpdateViewFromModel(id);
    }

    /** The calls of the log that are writes or gestures, without the controllers' creation. */
    std::vector<std::string> Edits() const
    {
        std::vector<std::string> edits;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.starts_with("SetValue") || call.starts_with("BeginEdit") ||
                call.starts_with("EndEdit"))
            {
                edits.push_back(call);
            }
        }
        return edits;
    }

    static juce::Image Picture(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true);
    }

    static void Keep(const juce::Image& picture, const std::string& name)
    {
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            juce::File file(juce::String(folder) + "/" + name + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<PointCurveUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

TEST_F(PointCurveEditorTest, AFreshEditorJoinsTheCornersWithAGlowingLineOverAFadingFill)
{
    BasicCurveEditor& editor = BuildBasic(R"(bg-color="#FF20C0FF")");
    ASSERT_EQ(editor.GetPointCount(), 2u);
    EXPECT_EQ(Centres(editor), (std::vector<juce::Point<int>>{{0, kH}, {kW, 0}}));
    EXPECT_EQ(editor.GetPoint(0).getName(), "curve0");
    EXPECT_EQ(editor.GetPoint(1).getName(), "curve1");
    EXPECT_EQ(editor.GetPoint(0).getWidth(), BasicCurveEditor::kDefaultPointSize);

    // Points hidden: the curve alone.
    for (size_t i = 0; i < editor.GetPointCount(); ++i)
    {
        editor.GetPoint(i).setVisible(false);
    }
    const juce::Image picture = Picture(editor);
    Keep(picture, "basic_curve_fresh");
    // On the diagonal the line is the colour itself; off it, the glow fades out.
    const juce::Colour onLine = picture.getPixelAt(100, 50);
    EXPECT_GT(onLine.getAlpha(), 200);
    EXPECT_GT(onLine.getBlue(), 200);
    EXPECT_GT(picture.getPixelAt(100, 60).getAlpha(), picture.getPixelAt(100, 90).getAlpha())
        << "the fill fades towards the bottom";
    EXPECT_LT(picture.getPixelAt(100, 98).getAlpha(), 10);
    // Under the line near the top the fill is about half the colour's alpha.
    const int nearTop = picture.getPixelAt(190, 30).getAlpha();
    EXPECT_GT(nearTop, 60);
    EXPECT_LT(nearTop, 128);
    EXPECT_EQ(picture.getPixelAt(20, 10).getAlpha(), 0) << "above the curve, away from the glow";
}

TEST_F(PointCurveEditorTest, PinsHoldTheEndsOnlyForTheNumberOne)
{
    struct Case
    {
        const char* mValue;
        bool mPinned;
    };

    for (const Case& row : {Case{"1", true}, Case{"true", false}, Case{"2", false},
                            Case{"x", false}, Case{"99999999999", false}})
    {
        SCOPED_TRACE(row.mValue);
        BasicCurveEditor& editor = BuildBasic(std::string("firstxaxisfixed=\"") + row.mValue +
                                              "\" lastxaxisfixed=\"" + row.mValue + "\"");
        EXPECT_EQ(editor.IsFirstXFixed(), row.mPinned);
        EXPECT_EQ(editor.IsLastXFixed(), row.mPinned);
        ClickEditor(editor, {100.0f, 50.0f});
        ASSERT_EQ(editor.GetPointCount(), 3u);
        DragPoint(editor, 0, {60.0f, -30.0f});
        EXPECT_EQ(editor.GetCentre(0), juce::Point<int>(row.mPinned ? 0 : 60, 70));
        DragPoint(editor, 2, {-150.0f, 40.0f});
        EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(row.mPinned ? kW : 100, 40))
            << "the last point stops at its neighbour";
    }
}

TEST_F(PointCurveEditorTest, ClicksAddPointsInOrderAndRightClicksRemoveAllButTheEnds)
{
    BasicCurveEditor& editor = BuildBasic();
    // A drag that starts on an empty place moves the new point with the mouse.
    ClickEditor(editor, {100.0f, 50.0f}, {20.0f, 10.0f});
    ASSERT_EQ(editor.GetPointCount(), 3u);
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(120, 60));
    EXPECT_EQ(editor.GetPoint(1).getName(), "curve2") << "named by the count before insertion";

    // Left of the first centre (which moved right): the new point becomes the first.
    DragPoint(editor, 0, {30.0f, 0.0f});
    ASSERT_EQ(editor.GetCentre(0).x, 30);
    ClickEditor(editor, {10.0f, 80.0f});
    ASSERT_EQ(editor.GetPointCount(), 4u);
    EXPECT_EQ(editor.GetCentre(0), juce::Point<int>(10, 80));
    for (size_t i = 0; i < editor.GetPointCount(); ++i)
    {
        EXPECT_EQ(editor.GetPoint(i).mIndex, static_cast<int32_t>(i));
    }

    RightClickPoint(editor, 0);
    RightClickPoint(editor, editor.GetPointCount() - 1);
    EXPECT_EQ(editor.GetPointCount(), 4u) << "the ends stay";
    RightClickPoint(editor, 2);
    ASSERT_EQ(editor.GetPointCount(), 3u);
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(kW, 0));

    // A dragged point stops at its neighbours' centres and inside 0 .. H.
    DragPoint(editor, 1, {500.0f, 500.0f});
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(kW, kH));
    DragPoint(editor, 1, {-500.0f, -500.0f});
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(editor.GetCentre(0).x, 0));

    // Up to 32 points; the 33rd click adds nothing.
    while (editor.GetPointCount() < 32)
    {
        ClickEditor(editor, {150.0f, 20.0f});
    }
    ClickEditor(editor, {150.0f, 20.0f});
    EXPECT_EQ(editor.GetPointCount(), 32u);
}

TEST_F(PointCurveEditorTest, GapsScaleWithTheHeightAndCoincidingPointsKeepThePreviousCurve)
{
    BasicCurveEditor& editor = BuildBasic(R"(gap-size="4")");
    const auto firstSegment = [&]
    {
        juce::Path::Iterator it(editor.GetStrokePath());
        std::vector<juce::Point<float>> ends;
        while (it.next() && ends.size() < 2)
        {
            ends.emplace_back(it.x1, it.y1);
        }
        return ends;
    };
    // The diagonal from (0, 100) to (200, 0): 4 pixels along it.
    const float length = std::hypot(200.0f, 100.0f);
    std::vector<juce::Point<float>> ends = firstSegment();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], juce::Point<float>(std::trunc(4.0f * 200.0f / length),
                                          std::trunc(100.0f - 4.0f * 100.0f / length)));
    EXPECT_EQ(ends[1], juce::Point<float>(std::trunc(200.0f - 4.0f * 200.0f / length),
                                          std::trunc(4.0f * 100.0f / length)));

    editor.setSize(kW, 2 * kH);
    ends = firstSegment();
    ASSERT_EQ(ends.size(), 2u);
    const float doubled = std::hypot(200.0f, 200.0f);
    EXPECT_EQ(ends[0], juce::Point<float>(std::trunc(8.0f * 200.0f / doubled),
                                          std::trunc(200.0f - 8.0f * 200.0f / doubled)));
    EXPECT_EQ(editor.GetPoint(0).getWidth(), 2 * BasicCurveEditor::kDefaultPointSize);

    // Both ends on one centre: no segment, the previous curve stays.
    const juce::Path before = editor.GetStrokePath();
    editor.ConstrainPoint(0, 0, 0);
    editor.ConstrainPoint(1, 0, 0);
    editor.UpdateCurvePaths();
    EXPECT_EQ(editor.GetStrokePath().getBounds(), before.getBounds());
}

TEST_F(PointCurveEditorTest, AResizeKeepsRelativePlacesAndAnEvenDiameter)
{
    BasicCurveEditor& editor = BuildBasic();
    ClickEditor(editor, {50.0f, 40.0f});
    editor.setSize(300, 133);
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(75, 53));
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(300, 0));
    // 133 / 100 x 50 = 66.5, cut to 66: even already; 137 gives 68.5 -> 68; 135 gives 67 -> 68.
    EXPECT_EQ(editor.GetPoint(0).getWidth(), 66);
    editor.setSize(300, 135);
    EXPECT_EQ(editor.GetPoint(0).getWidth(), 68);
}

TEST_F(PointCurveEditorTest, AnEditorLoadedWithoutHeightTakesItsFirstHeightAsTheDesignHeight)
{
    BasicCurveEditor& editor = BuildBasic();
    // Children loaded while the editor had no height (a parent laid out later).
    editor.setSize(kW, 0);
    editor.UpdateAfterChildrenLoading();
    EXPECT_EQ(editor.GetDesignHeight(), 0);
    EXPECT_EQ(editor.Scale(), 1.0f);
    EXPECT_EQ(editor.GetPoint(0).getWidth(), BasicCurveEditor::kDefaultPointSize);
    editor.setSize(kW, kH);
    EXPECT_EQ(editor.GetDesignHeight(), kH);
    EXPECT_EQ(editor.GetPoint(0).getWidth(), BasicCurveEditor::kDefaultPointSize);
    // The height was 0: the points keep their places on that axis, then the bounds hold them.
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(kW, 0));
    EXPECT_EQ(editor.GetCentre(0).x, 0);
}

TEST_F(PointCurveEditorTest, TheVelocityEditorWritesItsCurveOnSteps127AndOpensGesturesOnlyForDrags)
{
    VelocityCurveEditor& editor = BuildVelocity();
    ASSERT_EQ(editor.GetMaximumPoints(), 4);
    ClickEditor(editor, {60.0f, 70.0f});
    ASSERT_EQ(editor.GetPointCount(), 3u);
    mModel.mCalls.clear();

    // A press-drag-release of the middle point to the centre: 100 / 200 x 127 = 63.5 -> 64.
    DragPoint(editor, 1, {40.0f, -20.0f});
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(100, 50));
    EXPECT_FLOAT_EQ(mModel.Parameter(X(1)).mValue, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(Y(1)).mValue, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(kCountId).mValue, 0.75f);
    std::vector<std::string> edits = Edits();
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.front(), "BeginEdit " + std::to_string(kCountId));
    for (const int32_t id : {kCountId, X(0), Y(0), X(1), Y(1), X(2), Y(2)})
    {
        const std::string begin = "BeginEdit " + std::to_string(id);
        const auto opened = std::find(edits.begin(), edits.end(), begin);
        ASSERT_NE(opened, edits.end()) << id;
        const auto written = std::find_if(
            edits.begin(), edits.end(),
            [&](const std::string& e) { return e.starts_with("SetValue " + std::to_string(id)); });
        EXPECT_LT(opened, written) << "the gesture opens before the first write";
        EXPECT_EQ(std::count(edits.begin(), edits.end(), begin), 1);
        EXPECT_EQ(std::count(edits.begin(), edits.end(), "EndEdit " + std::to_string(id)), 1);
        EXPECT_TRUE(std::find(edits.begin(), edits.end(), "EndEdit " + std::to_string(id)) >
                    written);
    }
    for (const std::string& edit : edits)
    {
        EXPECT_EQ(edit.find("notify"), std::string::npos) << edit;
    }

    // A click without a drag and right clicks: writes without gestures.
    mModel.mCalls.clear();
    ClickEditor(editor, {150.0f, 20.0f});
    ASSERT_EQ(editor.GetPointCount(), 4u);
    ClickEditor(editor, {170.0f, 20.0f});
    EXPECT_EQ(editor.GetPointCount(), 4u) << "full: adds nothing";
    RightClickPoint(editor, 0);
    EXPECT_EQ(editor.GetPointCount(), 4u);
    edits = Edits();
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(),
                            [](const std::string& e) { return e.starts_with("SetValue"); }),
              3 * 9);
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(),
                            [](const std::string& e) { return !e.starts_with("SetValue"); }),
              0);
    EXPECT_FLOAT_EQ(mModel.Parameter(kCountId).mValue, 1.0f);
}

TEST_F(PointCurveEditorTest, ParameterChangesMoveOrRebuildThePoints)
{
    // Four pairs: (0, 0), (0.25, 0.5), (0.5, 0.75), (x, 1).
    const float pairs[4][2] = {{0.3f, 0.0f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.2f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        mModel.Parameter(X(i)).mValue = pairs[i][0];
        mModel.Parameter(Y(i)).mValue = pairs[i][1];
    }
    mModel.Parameter(kCountId).mValue = 1.0f;
    VelocityCurveEditor& editor = BuildVelocity();
    EXPECT_EQ(Centres(editor),
              (std::vector<juce::Point<int>>{{0, 100}, {50, 50}, {100, 25}, {200, 0}}))
        << "the ends at x 0 and 1 whatever their x parameters say";

    // The first point's y moves it vertically at x 0, its x parameter ignored.
    SetParam(editor, Y(0), 0.4f);
    SetParam(editor, X(0), 0.9f);
    EXPECT_EQ(editor.GetCentre(0), juce::Point<int>(0, 60));

    // Three of four: rebuilt from the first three pairs (no end forced).
    mModel.Parameter(X(0)).mValue = 0.0f;
    SetParam(editor, kCountId, 0.75f);
    ASSERT_EQ(editor.GetPointCount(), 3u);
    EXPECT_EQ(editor.GetCentre(1), juce::Point<int>(50, 50));
    EXPECT_EQ(editor.GetCentre(2), juce::Point<int>(100, 25));
    // A pair beyond the count changes nothing; a count below 2 neither.
    SetParam(editor, Y(3), 0.1f);
    SetParam(editor, kCountId, 0.2f);
    EXPECT_EQ(editor.GetPointCount(), 3u);

    // Values outside 0 .. 1 or not numbers become pixels inside the editor.
    SetParam(editor, Y(1), 7.0f);
    EXPECT_EQ(editor.GetCentre(1).y, 0);
    SetParam(editor, Y(1), std::nanf(""));
    EXPECT_EQ(editor.GetCentre(1).y, kH);
}

TEST_F(PointCurveEditorTest, IndicatorMarksFadeOverTwentyTicksAndTheTimerStops)
{
    // The diagonal: the last point's y parameter at the top.
    mModel.Parameter(Y(1)).mValue = 1.0f;
    VelocityCurveEditor& editor = BuildVelocity(4, R"(bg-color="#FF2040FF")");
    for (size_t i = 0; i < editor.GetPointCount(); ++i)
    {
        editor.GetPoint(i).setVisible(false);
    }
    SetParam(editor, kFirstId + 7, 0.75f);
    EXPECT_EQ(editor.GetIndicatorCounter(7), VelocityCurveEditor::kIndicatorLife);
    EXPECT_TRUE(editor.isTimerRunning());
    const int x = static_cast<int>(std::trunc((kW - 50) * 0.75f + 25));
    EXPECT_EQ(editor.IndicatorX(0.75f), x);

    // The mark: light grey from the curve down to the bottom, one pixel wide.
    juce::Image picture = Picture(editor);
    Keep(picture, "velocity_curve_indicator");
    const int curveY = kH - x * kH / kW;
    const juce::Colour mark = picture.getPixelAt(x, kH - 3);
    EXPECT_GT(mark.getAlpha(), 200);
    EXPECT_GT(mark.getRed(), 180);
    EXPECT_EQ(picture.getPixelAt(x + 2, kH - 3).getAlpha(),
              picture.getPixelAt(x + 4, kH - 3).getAlpha())
        << "one column only";
    EXPECT_LT(picture.getPixelAt(x, curveY - 20).getAlpha(), mark.getAlpha())
        << "nothing above the curve";

    // Ten ticks (0.6 s): half alpha when the second mark is set.
    for (int tick = 0; tick < 10; ++tick)
    {
        editor.timerCallback();
    }
    SetParam(editor, kFirstId + 3, 0.25f);
    EXPECT_EQ(editor.GetIndicatorCounter(7), 10);
    EXPECT_EQ(editor.GetIndicatorCounter(3), 20);
    // Out of (0, 1]: ignored.
    SetParam(editor, kFirstId + 9, 0.0f);
    SetParam(editor, kFirstId + 10, 1.2f);
    EXPECT_EQ(editor.GetIndicatorCounter(9), 0);
    EXPECT_EQ(editor.GetIndicatorCounter(10), 0);
    for (int tick = 0; tick < 20; ++tick)
    {
        editor.timerCallback();
    }
    EXPECT_FALSE(editor.isTimerRunning());
}

TEST_F(PointCurveEditorTest, IdListsThatCannotHoldTwoPairsAreRefused)
{
    const std::string refused = "Velocity curve editor - Wrong number of curve parameters";
    for (const int last : {128, 130, 131, 135})
    {
        SCOPED_TRACE(last);
        EXPECT_EQ(BuildError(R"(<velocitycurveeditor title="curve" x="0" y="0" w="200" h="100" )"
                             R"(multi-param="VPARAM_IDX" param-idx-min="0" param-idx-max=")" +
                             std::to_string(last) + "\"/>"),
                  refused);
    }
    EXPECT_EQ(BuildError(R"(<velocitycurveeditor title="curve" x="0" y="0" w="200" h="100" )"
                         R"(multi-param="VPARAM_IDX" param-idx-min="0" param-idx-max="132"/>)"),
              "");
}
} // namespace
} // namespace Kestavo::CurvesTest
