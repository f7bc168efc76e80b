#pragma once

// The regeneration and drawing tools' cases, run on every editor class the tools are instantiated
// over. The including test file declares, in namespace Kestavo::RegenDrawingCases and before
// including this: Feature (the instance), kFeatureTag (its GUI XML tag) and
// RegisterFeatureWidgets (the registration of that tag in a widget catalogue).

#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "math/InterpolateWithCurve.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::RegenDrawingCases
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// The first three outputs of MT19937 from its default seed, as offsets in -1 .. 1.
constexpr float kOffsets[] = {0.6294473f, -0.7290460f, 0.8115839f};
constexpr int32_t kFirstRole = 200;
constexpr int kWidth = 400;
constexpr int kHeight = 200;
// Points of 16 pixels on the 400 x 200 editor: a level's centre is 8 + (1 - y) x 184.
constexpr int kBottom = 192;

class FeatureBuilder : public TestSupport::TestUiBuilder
{
public:
    FeatureBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root, nullptr, nullptr)
    {
        SetParameterModel(model);
        RegisterFeatureWidgets(GetCreatorCatalogue());
    }
};

juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at, juce::Point<float> down,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, 1,
                            at != down);
}

// Records the removals the editor tells its listeners of.
class RemovalRecorder : public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    bool PointRemoved(int index) override
    {
        mRemoved.push_back(index);
        return true;
    }

    std::vector<int> mRemoved;
};

struct EditorSetup
{
    int mMaxPoints = 8;
    std::vector<float> mXs{0.0f, 1.0f};
    std::vector<float> mYs{0.5f, 0.5f};
    // Parameters after the points and tensions, by name; "Drawing Tool" gets mToolItems items.
    Strings mRoles{BasicMultiPointEnvelopEditor::kPointCountName, "Env Snap To Grid", "Regen On",
                   "Env Regen Amount", "Drawing Tool"};
    size_t mToolItems = 4;
    std::string mAttributes = "grid-size=\"8\"";
};

class RegenDrawingTest : public ::testing::Test
{
protected:
    RegenDrawingTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        mRoot.addToDesktop(0);
    }

    ~RegenDrawingTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
    }

    // The points, tensions and roles of the setup in a fresh model; "E" built from them.
    Feature& Build(const EditorSetup& setup, const std::string& more = {})
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mModel = TestSupport::TestParameterControllerGenerator();
        const int max = setup.mMaxPoints;
        Strings names;
        for (int i = 0; i < max; ++i)
        {
            names.push_back("Point" + std::to_string(i + 1) + "X");
            names.push_back("Point" + std::to_string(i + 1) + "Y");
        }
        for (int j = 0; j + 1 < max; ++j)
        {
            names.push_back("Tension" + std::to_string(j + 1));
        }
        for (size_t p = 0; p < names.size(); ++p)
        {
            mModel.AddParameter(100 + static_cast<int32_t>(p), names[p]).mValue = 0.5f;
        }
        for (size_t i = 0; i < setup.mXs.size(); ++i)
        {
            mModel.Parameter(100 + 2 * static_cast<int32_t>(i)).mValue = setup.mXs[i];
            mModel.Parameter(101 + 2 * static_cast<int32_t>(i)).mValue = setup.mYs[i];
        }
        int32_t id = kFirstRole;
        for (const std::string& role : setup.mRoles)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id++, role);
            parameter.mValue = 0.0f;
            if (role == BasicMultiPointEnvelopEditor::kPointCountName)
            {
                parameter.mItems.assign(static_cast<size_t>(max), "item");
                parameter.mValue =
                    static_cast<float>(setup.mXs.size() - 1) / static_cast<float>(max - 1);
            }
            else if (role == "Drawing Tool")
            {
                parameter.mItems.assign(setup.mToolItems, "tool");
            }
            names.push_back(role);
        }
        std::string xml =
            std::string("<gui><") + kFeatureTag + " title=\"E\" x=\"0\" y=\"0\" w=\"" +
            std::to_string(kWidth) + "\" h=\"" + std::to_string(kHeight) +
            "\" segment-color=\"#FF40C0FF\" widgets-scale=\"0.25\" max-points=\"" +
            std::to_string(max) + "\" cursor-color=\"#FFFF2010\" " + setup.mAttributes + ">";
        for (const std::string& name : names)
        {
            xml += "<multiple_params param=\"" + name + "\"/>";
        }
        xml += std::string("</") + kFeatureTag + ">" + more + "</gui>";
        mBuilder = std::make_unique<FeatureBuilder>(mRoot, mModel);
        mBuilder->Build(xml);
        return Find("E");
    }

    Feature& Find(const std::string& name)
    {
        auto* feature = dynamic_cast<Feature*>(mBuilder->Find(name));
        if (feature == nullptr)
        {
            throw std::runtime_error("no feature " + name);
        }
        return *feature;
    }

    int32_t Id(const std::string& name) const { return static_cast<int32_t>(mModel.Lookup(name)); }

    void HostSets(Feature& feature, const std::string& name, float value)
    {
        mModel.Parameter(Id(name)).mValue = value;
        feature.UpdateViewFromModel(Id(name));
    }

    // The tool's item of a "Drawing Tool" of items items.
    void ChooseTool(Feature& feature, int tool, size_t items = 4)
    {
        HostSets(feature, "Drawing Tool",
                 (static_cast<float>(tool) + 0.5f) / static_cast<float>(items));
        ASSERT_EQ(feature.mDrawingTool, tool);
    }

    float PointY(int i) { return mModel.Parameter(101 + 2 * i).mValue; }

    static juce::Point<int> Centre(const Feature& feature, int i)
    {
        const DraggablePoint& point = *feature.mPoints[static_cast<size_t>(i)];
        return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
    }

    static std::vector<int> CentresX(const Feature& feature)
    {
        std::vector<int> xs;
        for (int i = 0; i < feature.mPointCount; ++i)
        {
            xs.push_back(Centre(feature, i).x);
        }
        return xs;
    }

    static void Press(Feature& feature, juce::Point<float> at,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        feature.mouseDown(EventOn(feature, at, at, mods));
    }

    static void Drag(Feature& feature, juce::Point<float> from, juce::Point<float> to,
                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        feature.mouseDrag(EventOn(feature, to, from, mods));
    }

    static void Release(Feature& feature, juce::Point<float> from, juce::Point<float> to,
                        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        feature.mouseUp(EventOn(feature, to, from, mods));
    }

    static juce::Image Snapshot(juce::Component& component, const std::string& name)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            component.paintEntireComponent(g, false);
        }
        juce::File file =
            juce::File(Kestavo::TestSupport::TestPicture(std::string("veltrane-") + kFeatureTag +
                                                         "-" + name + ".png")
                           .string());
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    // Three points at x 0, 0.5, 1 and y 0.5.
    static EditorSetup ThreePoints(const std::string& attributes = {})
    {
        EditorSetup setup;
        setup.mXs = {0.0f, 0.5f, 1.0f};
        setup.mYs = {0.5f, 0.5f, 0.5f};
        setup.mAttributes += " " + attributes;
        return setup;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<FeatureBuilder> mBuilder;
};

// ---------------------------------------------------------------------------------------------
// Regeneration

TEST_F(RegenDrawingTest, RaisingRegenOnDrawsTargetsThatTheAmountBlendsTo)
{
    Feature& feature = Build(ThreePoints());
    ASSERT_EQ(feature.mPointCount, 3);
    HostSets(feature, "Regen On", 1.0f);
    ASSERT_EQ(feature.mTargetValues.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(feature.mBaseValues[i], 0.5f) << i;
        EXPECT_NEAR(feature.mTargetValues[i], 0.5f + kOffsets[i], 1.0e-6f) << i;
    }
    EXPECT_FLOAT_EQ(PointY(1), 0.5f) << "the levels stay until the amount moves";

    struct Step
    {
        float mAmount;
        float mYs[3];
    };

    const Step steps[] = {
        {0.5f, {0.8147237f, 0.1354770f, 0.9057920f}},
        {1.0f, {1.0f, 0.0f, 1.0f}},
        {0.0f, {0.5f, 0.5f, 0.5f}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mAmount);
        HostSets(feature, "Env Regen Amount", step.mAmount);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(PointY(i), step.mYs[i], 1.0e-5f) << i;
            EXPECT_FLOAT_EQ(feature.mYValues[static_cast<size_t>(i)], PointY(i)) << i;
            EXPECT_EQ(Centre(feature, i).y,
                      static_cast<int>(8.0f + (1.0f - feature.mYValues[size_t(i)]) * 184.0f))
                << "placed " << i;
        }
    }
    Snapshot(mRoot, "regenerated");
}

TEST_F(RegenDrawingTest, WithTheLinkTheLastPointFollowsTheFirst)
{
    Feature& feature = Build(ThreePoints("link-first-last=\"true\""));
    HostSets(feature, "Regen On", 1.0f);
    EXPECT_FLOAT_EQ(feature.mTargetValues[2], feature.mBaseValues[0]);
    EXPECT_NEAR(feature.mTargetValues[1], 0.5f + kOffsets[1], 1.0e-6f);
    for (const float amount : {0.5f, 1.0f, 0.25f})
    {
        SCOPED_TRACE(amount);
        HostSets(feature, "Env Regen Amount", amount);
        EXPECT_FLOAT_EQ(PointY(2), PointY(0));
        EXPECT_NE(PointY(0), 0.5f);
    }
}

TEST_F(RegenDrawingTest, EveryEditorMadeDrawsTheSameSequence)
{
    std::vector<float> first;
    for (int round = 0; round < 2; ++round)
    {
        Feature& feature = Build(ThreePoints());
        HostSets(feature, "Regen On", 1.0f);
        if (round == 0)
        {
            first = feature.mTargetValues;
        }
        else
        {
            EXPECT_EQ(feature.mTargetValues, first);
        }
    }
    // Two in one GUI, each with its own engine.
    EditorSetup setup = ThreePoints();
    Feature& a = Build(setup, std::string("<") + kFeatureTag + R"( title="F" x="0" y="200" w="400"
        h="200" segment-color="#FF40C0FF" max-points="8" grid-size="8"
        param="Point1X"/>)");
    Feature& b = Find("F");
    a.Regenerate();
    b.Regenerate();
    EXPECT_EQ(a.mTargetValues, first);
    ASSERT_EQ(b.mTargetValues.size(), 2u) << "its two points";
    EXPECT_FLOAT_EQ(b.mTargetValues[0] - b.mBaseValues[0], first[0] - 0.5f);
    EXPECT_FLOAT_EQ(b.mTargetValues[1] - b.mBaseValues[1], first[1] - 0.5f);
}

TEST_F(RegenDrawingTest, TheAmountMovesNothingWhileRegenIsOffOrTheEditorHidden)
{
    Feature& feature = Build(ThreePoints());
    HostSets(feature, "Env Regen Amount", 0.7f);
    EXPECT_FLOAT_EQ(PointY(0), 0.5f) << "regen off";
    HostSets(feature, "Regen On", 1.0f);
    feature.setVisible(false);
    HostSets(feature, "Env Regen Amount", 0.3f);
    EXPECT_FLOAT_EQ(PointY(0), 0.5f) << "hidden";
    EXPECT_FLOAT_EQ(feature.mYValues[1], 0.5f);
    feature.setVisible(true);
    HostSets(feature, "Env Regen Amount", 0.5f);
    EXPECT_NEAR(PointY(0), 0.8147237f, 1.0e-5f) << "shown again";
}

TEST_F(RegenDrawingTest, RegenOnAgainTakesANewSnapshotFromTheCurrentLevels)
{
    Feature& feature = Build(ThreePoints());
    HostSets(feature, "Regen On", 1.0f);
    HostSets(feature, "Env Regen Amount", 0.5f);
    const std::vector<float> levels = {PointY(0), PointY(1), PointY(2)};
    const std::vector<float> firstTargets = feature.mTargetValues;
    HostSets(feature, "Regen On", 0.8f);
    EXPECT_EQ(feature.mTargetValues, firstTargets) << "no rising edge";
    HostSets(feature, "Regen On", 0.5f);
    HostSets(feature, "Regen On", 1.0f);
    EXPECT_EQ(feature.mBaseValues, levels);
    EXPECT_NE(feature.mTargetValues, firstTargets);
    // The amount is still 0.5: a change back to 0 restores the new snapshot's levels.
    HostSets(feature, "Env Regen Amount", 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(PointY(i), levels[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(RegenDrawingTest, PointsAddedSinceTheSnapshotKeepTheirLevels)
{
    Feature& feature = Build(ThreePoints());
    HostSets(feature, "Regen On", 1.0f);
    ASSERT_GE(feature.InsertPoint(300, 40, 0.5f, 0.5f, true), 0);
    ASSERT_EQ(feature.mPointCount, 4);
    // The snapshot covers the first three positions; the end point is now the fourth.
    HostSets(feature, "Env Regen Amount", 1.0f);
    EXPECT_FLOAT_EQ(feature.mYValues[3], 0.5f) << "past the snapshot";
    EXPECT_FLOAT_EQ(feature.mYValues[0], 1.0f);
    EXPECT_FLOAT_EQ(feature.mYValues[1], 0.0f);
    EXPECT_FLOAT_EQ(feature.mYValues[2], 1.0f);
    // Fewer points than the snapshot: only those there are blended.
    feature.RemovePoint(2, true);
    feature.RemovePoint(1, true);
    ASSERT_EQ(feature.mPointCount, 2);
    HostSets(feature, "Env Regen Amount", 0.0f);
    EXPECT_FLOAT_EQ(feature.mYValues[0], 0.5f);
    EXPECT_FLOAT_EQ(feature.mYValues[1], 0.5f);
}

struct MissingRole
{
    const char* mName;
    Strings mRoles;
    size_t mToolItems;
};

class RegenDrawingMissingTest : public RegenDrawingTest,
                                public ::testing::WithParamInterface<MissingRole>
{
};

TEST_P(RegenDrawingMissingTest, TheMissingRoleStaysInactive)
{
    EditorSetup setup = ThreePoints();
    setup.mRoles = GetParam().mRoles;
    setup.mToolItems = GetParam().mToolItems;
    Feature& feature = Build(setup);
    for (const std::string& role : setup.mRoles)
    {
        if (role == "Regen On" || role == "Env Regen Amount" || role == "Drawing Tool")
        {
            HostSets(feature, role, 1.0f);
        }
    }
    const bool blends =
        std::find(setup.mRoles.begin(), setup.mRoles.end(), "Regen On") != setup.mRoles.end() &&
        std::find(setup.mRoles.begin(), setup.mRoles.end(), "Env Regen Amount") !=
            setup.mRoles.end();
    EXPECT_EQ(PointY(0) != 0.5f, blends);
    const bool tools = setup.mToolItems > 1 && std::find(setup.mRoles.begin(), setup.mRoles.end(),
                                                         "Drawing Tool") != setup.mRoles.end();
    EXPECT_EQ(feature.mDrawingTool, tools ? static_cast<int>(setup.mToolItems) - 1 : 0);
    // A press draws only with a tool; it always runs the base editor's insertion.
    Press(feature, {125.0f, 60.0f});
    Release(feature, {125.0f, 60.0f}, {125.0f, 60.0f});
    EXPECT_EQ(feature.mPointCount, tools ? 7 : 4);
}

constexpr const char* kCount = BasicMultiPointEnvelopEditor::kPointCountName;

const MissingRole kMissingRoles[] = {
    {"ToolOfOneItem", {kCount, "Env Snap To Grid", "Drawing Tool"}, 1},
    {"ToolOfTwoItems", {kCount, "Env Snap To Grid", "Drawing Tool"}, 2},
    {"NoAmount", {kCount, "Env Snap To Grid", "Regen On", "Drawing Tool"}, 4},
    {"NoRegenOn", {kCount, "Env Snap To Grid", "Env Regen Amount"}, 4},
    {"RegenOnAlone", {kCount, "Env Snap To Grid", "Regen On"}, 4},
    {"Everything", {kCount, "Env Snap To Grid", "Regen On", "Env Regen Amount", "Drawing Tool"}, 4},
};

INSTANTIATE_TEST_SUITE_P(Roles, RegenDrawingMissingTest, ::testing::ValuesIn(kMissingRoles),
                         [](const auto& row) { return std::string(row.param.mName); });

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(RegenDrawingTest, APressDrawsTheColumnAsFourPoints)
{
    Feature& feature = Build(EditorSetup());
    ChooseTool(feature, 1);
    Press(feature, {125.0f, 60.0f});
    ASSERT_EQ(feature.mPointCount, 6) << "the ends, the base's insert and three more";
    EXPECT_EQ(feature.mLastPaintedCell, 2);
    ASSERT_EQ(feature.mCellList, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(CentresX(feature), (std::vector<int>{0, 100, 100, 150, 150, 400}));
    EXPECT_NEAR(Centre(feature, 2).y, 60, 1);
    EXPECT_NEAR(Centre(feature, 3).y, 60, 1);
    // The envelope just outside the column: from (0, 100) to the inserted (125, 60), and from
    // there to (400, 100), both straight.
    const float left = InterpolateWithCurve(0.0f, 100.0f, 125.0f, 60.0f, 100.0f, 0.0f);
    const float right = InterpolateWithCurve(125.0f, 60.0f, 400.0f, 100.0f, 150.0f, 0.0f);
    EXPECT_NEAR(Centre(feature, 1).y, std::trunc(left), 1);
    EXPECT_NEAR(Centre(feature, 4).y, std::trunc(right), 1);
    EXPECT_EQ(Centre(feature, 5), juce::Point<int>(400, 100)) << "the end stays";

    // Up and down in the same column: only the middle two follow.
    const juce::Point<int> outer[] = {Centre(feature, 1), Centre(feature, 4)};
    for (const float y : {30.0f, 150.0f})
    {
        SCOPED_TRACE(y);
        Drag(feature, {125.0f, 60.0f}, {140.0f, y});
        EXPECT_EQ(feature.mPointCount, 6);
        EXPECT_NEAR(Centre(feature, 2).y, y, 1);
        EXPECT_NEAR(Centre(feature, 3).y, y, 1);
        EXPECT_EQ(Centre(feature, 1), outer[0]);
        EXPECT_EQ(Centre(feature, 4), outer[1]);
    }
    Snapshot(mRoot, "column");
    Release(feature, {125.0f, 60.0f}, {140.0f, 150.0f});
    EXPECT_EQ(feature.mLastPaintedCell, -1);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(feature.mPointCentres[static_cast<size_t>(i)], Centre(feature, i)) << i;
    }
}

struct ToolCase
{
    int mTool;
    bool mLeftOnMouse;
    bool mRightOnMouse;
};

class RegenDrawingToolTest : public RegenDrawingTest, public ::testing::WithParamInterface<ToolCase>
{
};

TEST_P(RegenDrawingToolTest, TheToolShapesTheColumn)
{
    const ToolCase& tool = GetParam();
    EditorSetup setup;
    setup.mToolItems = 5;
    Feature& feature = Build(setup);
    ChooseTool(feature, tool.mTool, setup.mToolItems);
    Press(feature, {125.0f, 60.0f});
    ASSERT_EQ(feature.mPointCount, 6);
    EXPECT_EQ(Centre(feature, 2).x, 100);
    EXPECT_EQ(Centre(feature, 3).x, 150);
    EXPECT_NEAR(Centre(feature, 2).y, tool.mLeftOnMouse ? 60 : kBottom, 1);
    EXPECT_NEAR(Centre(feature, 3).y, tool.mRightOnMouse ? 60 : kBottom, 1);
    Snapshot(mRoot, "tool-" + std::to_string(tool.mTool));
}

const ToolCase kTools[] = {
    {1, true, true},
    {2, false, true},
    {3, true, false},
    {4, false, false},
};

INSTANTIATE_TEST_SUITE_P(Tools, RegenDrawingToolTest, ::testing::ValuesIn(kTools),
                         [](const auto& row) { return "Tool" + std::to_string(row.param.mTool); });

TEST_F(RegenDrawingTest, TheFirstColumnPullsTheStartDownAndTheLastLeavesTheEnd)
{
    {
        Feature& feature = Build(EditorSetup());
        ChooseTool(feature, 1);
        Press(feature, {25.0f, 60.0f});
        ASSERT_EQ(feature.mPointCount, 5) << "the first point is the column's first";
        EXPECT_EQ(Centre(feature, 0), juce::Point<int>(0, kBottom));
        EXPECT_EQ(CentresX(feature), (std::vector<int>{0, 0, 50, 50, 400}));
    }
    {
        Feature& feature = Build(EditorSetup());
        ChooseTool(feature, 1);
        Press(feature, {375.0f, 60.0f});
        ASSERT_EQ(feature.mPointCount, 5) << "the end point is the column's last";
        EXPECT_EQ(feature.mLastPaintedCell, 7);
        EXPECT_EQ(Centre(feature, 4), juce::Point<int>(400, 100)) << "the end stays";
        EXPECT_EQ(Centre(feature, 2).x, 350);
        EXPECT_NEAR(Centre(feature, 2).y, 60, 1);
    }
}

TEST_F(RegenDrawingTest, DragsPastTheEdgesDrawTheOuterColumns)
{
    Feature& feature = Build(EditorSetup());
    ChooseTool(feature, 1);
    Press(feature, {175.0f, 60.0f});
    ASSERT_EQ(feature.mLastPaintedCell, 3);
    Drag(feature, {175.0f, 60.0f}, {-30.0f, 80.0f});
    EXPECT_EQ(feature.mLastPaintedCell, 0);
    EXPECT_EQ(Centre(feature, 0), juce::Point<int>(0, kBottom));
    Drag(feature, {175.0f, 60.0f}, {400.0f, 80.0f});
    EXPECT_EQ(feature.mLastPaintedCell, 7);
    Drag(feature, {175.0f, 60.0f}, {900.0f, 80.0f});
    EXPECT_EQ(feature.mLastPaintedCell, 7);
    EXPECT_EQ(feature.mPointCount, 8) << "max points";
    Snapshot(mRoot, "edges");
}

// Eight points of eight, six of them in column 2 (x 100 .. 150).
EditorSetup SixInAColumn(const std::string& attributes = {})
{
    EditorSetup setup;
    setup.mXs = {0.0f, 0.25f, 0.275f, 0.3f, 0.325f, 0.35f, 0.375f, 1.0f};
    setup.mYs.assign(8, 0.5f);
    setup.mAttributes += " " + attributes;
    return setup;
}

TEST_F(RegenDrawingTest, AColumnOfSixLosesItsFifthThenItsFourth)
{
    Feature& feature = Build(SixInAColumn("min-points=\"2\""));
    RemovalRecorder recorder;
    feature.mListeners.push_back(&recorder);
    ChooseTool(feature, 1);
    Press(feature, {125.0f, 60.0f});
    EXPECT_EQ(recorder.mRemoved, (std::vector<int>{5, 4}));
    EXPECT_EQ(feature.mPointCount, 6);
    EXPECT_EQ(feature.mCellList, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(CentresX(feature), (std::vector<int>{0, 100, 100, 150, 150, 400}));
    feature.mListeners.pop_back();
}

TEST_F(RegenDrawingTest, ARefusedRemovalStillDropsItsEntry)
{
    Feature& feature = Build(SixInAColumn("min-points=\"8\""));
    ChooseTool(feature, 1);
    Press(feature, {125.0f, 60.0f});
    EXPECT_EQ(feature.mPointCount, 8);
    EXPECT_EQ(feature.mCellList, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(RegenDrawingTest, AFullEditorOnlyMovesThePointsItHas)
{
    // Eight of eight; column 2 holds the points at 100 and 150 only.
    EditorSetup setup;
    setup.mXs = {0.0f, 0.25f, 0.375f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f};
    setup.mYs.assign(8, 0.5f);
    Feature& feature = Build(setup);
    ChooseTool(feature, 1);
    const std::vector<int> before = CentresX(feature);
    Press(feature, {125.0f, 60.0f});
    EXPECT_EQ(feature.mPointCount, 8) << "no insert, no removal";
    ASSERT_EQ(feature.mCellList, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(Centre(feature, 1).x, 100);
    EXPECT_EQ(Centre(feature, 2).x, 100) << "the second column point goes to the left edge";
    EXPECT_NEAR(Centre(feature, 2).y, 60, 1);
    for (int i = 3; i < 8; ++i)
    {
        EXPECT_EQ(Centre(feature, i).x, before[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(Centre(feature, i).y, 100) << i;
    }
}

TEST_F(RegenDrawingTest, WithoutAToolADragEditsLikeTheBaseEditor)
{
    Feature& feature = Build(EditorSetup());
    Press(feature, {300.0f, 50.0f});
    ASSERT_EQ(feature.mPointCount, 3);
    Drag(feature, {300.0f, 50.0f}, {320.0f, 90.0f});
    EXPECT_EQ(Centre(feature, 1).x, 320);
    EXPECT_NEAR(Centre(feature, 1).y, 90, 1);
    Release(feature, {300.0f, 50.0f}, {320.0f, 90.0f});
    EXPECT_EQ(feature.mPointCount, 3);
    EXPECT_EQ(feature.mPointCentres[1], Centre(feature, 1));
}

// ---------------------------------------------------------------------------------------------
// Band deletion

TEST_F(RegenDrawingTest, ARightDragRemovesThePointsInItsBand)
{
    EditorSetup setup;
    setup.mXs = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 1.0f};
    setup.mYs = {0.5f, 0.9f, 0.1f, 0.9f, 0.1f, 0.5f};
    Feature& feature = Build(setup);
    ChooseTool(feature, 1);
    const auto right = juce::ModifierKeys::rightButtonModifier;
    Press(feature, {80.0f, 20.0f}, right);
    EXPECT_EQ(feature.getMouseCursor(), feature.mBandCursor);
    Drag(feature, {80.0f, 20.0f}, {250.0f, 30.0f}, right);
    EXPECT_EQ(feature.mBand, juce::Rectangle<int>(80, 0, 170, kHeight));
    const juce::Image banded = Snapshot(mRoot, "band");
    // The cursor colour at alpha 38 over black, in the band only.
    EXPECT_NEAR(banded.getPixelAt(160, 10).getRed(), 38, 2);
    EXPECT_EQ(banded.getPixelAt(330, 10).getRed(), 0);
    EXPECT_EQ(feature.mPointCount, 6) << "nothing removed while dragging";
    Release(feature, {80.0f, 20.0f}, {250.0f, 30.0f}, right);
    EXPECT_EQ(CentresX(feature), (std::vector<int>{0, 50, 300, 400})) << "100 and 200 went";
    EXPECT_TRUE(feature.mBand.isEmpty());
    EXPECT_EQ(feature.getMouseCursor(), feature.mPencilCursor) << "back to the tool's";
    EXPECT_EQ(Snapshot(mRoot, "band-released").getPixelAt(160, 10).getRed(), 0);

    // Over everything: the first point stays, and the constrained end too.
    Press(feature, {-5.0f, 20.0f}, right);
    Drag(feature, {-5.0f, 20.0f}, {420.0f, 30.0f}, right);
    Release(feature, {-5.0f, 20.0f}, {420.0f, 30.0f}, right);
    EXPECT_EQ(CentresX(feature), (std::vector<int>{0, 400}));
}

TEST_F(RegenDrawingTest, ARightClickRemovesNothing)
{
    EditorSetup setup;
    setup.mXs = {0.0f, 0.5f, 1.0f};
    setup.mYs = {0.5f, 0.5f, 0.5f};
    Feature& feature = Build(setup);
    const auto right = juce::ModifierKeys::rightButtonModifier;
    Press(feature, {200.0f, 150.0f}, right);
    Release(feature, {200.0f, 150.0f}, {200.0f, 150.0f}, right);
    EXPECT_EQ(feature.mPointCount, 3);
    EXPECT_EQ(feature.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

// ---------------------------------------------------------------------------------------------
// Cursors

TEST_F(RegenDrawingTest, TheCursorsAreTheGlyphsInTheCursorColour)
{
    Feature& feature = Build(EditorSetup());
    EXPECT_EQ(feature.mCursorColour, juce::Colour(0xFFFF2010u));
    for (const auto& [image, name] :
         {std::pair(&feature.mPencilImage, "pencil"), std::pair(&feature.mBandImage, "band")})
    {
        juce::ImageComponent view;
        view.setImage(image->rescaled(120, 120, juce::Graphics::lowResamplingQuality));
        view.setBounds(0, 0, 120, 120);
        Snapshot(view, std::string("cursor-") + name);
    }
    for (const juce::Image* image : {&feature.mPencilImage, &feature.mBandImage})
    {
        ASSERT_TRUE(image->isValid());
        ASSERT_EQ(image->getWidth(), 30);
        ASSERT_EQ(image->getHeight(), 30);
        int inked = 0;
        for (int y = 0; y < 30; ++y)
        {
            for (int x = 0; x < 30; ++x)
            {
                const juce::Colour pixel = image->getPixelAt(x, y);
                if (pixel.getAlpha() < 200)
                {
                    continue;
                }
                ++inked;
                EXPECT_NEAR(pixel.getRed(), 0xFF, 3) << x << "," << y;
                EXPECT_NEAR(pixel.getGreen(), 0x20, 3) << x << "," << y;
                EXPECT_NEAR(pixel.getBlue(), 0x10, 3) << x << "," << y;
            }
        }
        EXPECT_GT(inked, 40);
        EXPECT_GT(image->getPixelAt(0, 29).getAlpha(), 0) << "the hot spot is on the glyph";
    }
    // The pencil's point is its bottom-left corner; its other end is top right.
    EXPECT_EQ(feature.mPencilImage.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(feature.mPencilImage.getPixelAt(29, 29).getAlpha(), 0);
    EXPECT_GT(feature.mPencilImage.getPixelAt(15, 14).getAlpha(), 200);

    EXPECT_EQ(feature.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    ChooseTool(feature, 2);
    EXPECT_EQ(feature.getMouseCursor(), feature.mPencilCursor);
    ChooseTool(feature, 0);
    EXPECT_EQ(feature.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST_F(RegenDrawingTest, WithoutColumnsNothingIsDrawnAndThatIsLoggedOnce)
{
    const EditorSetup sizes[] = {
        []
        {
            EditorSetup s;
            s.mAttributes = "grid-size=\"0\"";
            return s;
        }(),
        []
        {
            EditorSetup s;
            s.mAttributes = "grid-size=\"-3\"";
            return s;
        }(),
        []
        {
            // No snapping role: the grid size is not read.
            EditorSetup s;
            s.mRoles = {"Drawing Tool"};
            s.mAttributes = {};
            return s;
        }(),
    };
    for (const EditorSetup& setup : sizes)
    {
        SCOPED_TRACE(setup.mAttributes);
        Feature& feature = Build(setup);
        ChooseTool(feature, 1);
        const TestSupport::LogCapture capture;
        for (const float x : {125.0f, 300.0f})
        {
            Press(feature, {x, 60.0f});
            Drag(feature, {x, 60.0f}, {x + 5.0f, 70.0f});
            Release(feature, {x, 60.0f}, {x + 5.0f, 70.0f});
        }
        EXPECT_EQ(feature.mPointCount, 4) << "the base editor's inserts only";
        EXPECT_TRUE(feature.mCellList.empty());
        EXPECT_EQ(capture.Count("nothing is drawn"), 1u) << capture.Dump();
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning, "grid-size")) << capture.Dump();
    }
}

TEST_F(RegenDrawingTest, ADisabledEditorNeitherDrawsNorRemoves)
{
    EditorSetup setup;
    setup.mXs = {0.0f, 0.5f, 1.0f};
    setup.mYs = {0.5f, 0.5f, 0.5f};
    Feature& feature = Build(setup);
    ChooseTool(feature, 1);
    feature.setEnabled(false);
    Press(feature, {125.0f, 60.0f});
    Drag(feature, {125.0f, 60.0f}, {130.0f, 20.0f});
    Release(feature, {125.0f, 60.0f}, {130.0f, 20.0f});
    const auto right = juce::ModifierKeys::rightButtonModifier;
    Press(feature, {100.0f, 60.0f}, right);
    Drag(feature, {100.0f, 60.0f}, {300.0f, 60.0f}, right);
    Release(feature, {100.0f, 60.0f}, {300.0f, 60.0f}, right);
    EXPECT_EQ(CentresX(feature), (std::vector<int>{0, 200, 400}));
    EXPECT_TRUE(feature.mBand.isEmpty());
}

TEST_F(RegenDrawingTest, AnEditorWithoutWidthDrawsNothing)
{
    Feature& feature = Build(EditorSetup());
    ChooseTool(feature, 1);
    feature.setSize(0, kHeight);
    const int count = feature.mPointCount;
    const juce::Point<float> at(0.0f, 60.0f);
    feature.ApplyDrawingTool(EventOn(feature, at, at));
    EXPECT_EQ(feature.mPointCount, count);
    EXPECT_EQ(feature.mLastPaintedCell, -1);
}
} // namespace Kestavo::RegenDrawingCases
