// The legacy basic and velocity curve editors: points placed by their corners inside the editor,
// a click that adds a point without dragging it, the modified flag, parameters written
// unrounded, whole curves loaded and read back, and the factory's choice of the legacy editor in
// the sibling product's secondary slots.
#include "CurveTestSupport.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "Vocabulary/ProductTable.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/curves/VelocityCurveEditor.h"
#include "widgets/curves/deprecated/DeprecatedVelocityCurveEditor.h"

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
using JuceKestavoLib::DeprecatedBasicCurveEditor;
using JuceKestavoLib::DeprecatedVelocityCurveEditor;
using JuceKestavoLib::VelocityCurveEditor;
// The literal numbers expected below fit a point size of 40: a corner can move over 200 - 40 = 160
// pixels across and 100 - 40 = 60 down, and a point centred on a click has its corner 20 pixels up
// and left of it.
constexpr int kS = DeprecatedBasicCurveEditor::kDefaultPointSize;

/**
 * The test model with "V0" .. "V136" (ids 2000 ..): 128 indicators, the count V128 (items
 * "0" .. "4") and four pairs, the second at (1, 1); builders of slot 0 or 1 for an instrument
 * name.
 */
class DeprecatedCurveEditorTest : public ::testing::Test
{
protected:
    static constexpr int32_t kFirstId = 2000;
    // The count follows the 128 indicators V0 .. V127, so it is id 2128, and the pairs start right
    // after it.
    static constexpr int32_t kCountId = kFirstId + 128;

    DeprecatedCurveEditorTest()
    {
        mRoot.setSize(400, 300);
        // The bound is inclusive: 128 indicators, one count and four pairs of two make 137
        // parameters.
        for (int i = 0; i <= 136; ++i)
        {
            mModel.AddParameter(kFirstId + i, "V" + std::to_string(i));
        }
        mModel.Parameter(kCountId).mItems = {"0", "1", "2", "3", "4"};
        // The default curve: the second pair at the top-right corner.
        mModel.Parameter(X(1)).mValue = 1.0f;
        mModel.Parameter(Y(1)).mValue = 1.0f;
    }

    // The builder was given a reference to the root, so it goes first and the components after it,
    // while the model and the JUCE initialiser still exist.
    ~DeprecatedCurveEditorTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // The pairs interleave x and y after the count: X(0) is 2129, Y(0) is 2130, X(1) is 2131, and
    // Y(3) is 2136, the last parameter of the model.
    static int32_t X(int point) { return kFirstId + 129 + 2 * point; }

    static int32_t Y(int point) { return X(point) + 1; }

    /** Builds a GUI file of the element through the builder's own file path. */
    juce::Component* BuildIn(int32_t slot, const std::string& instrument,
                             const std::string& element)
    {
        // Dropping the earlier builder and its components first means that Find("curve") can only
        // meet the new element. References to an editor built earlier are dead from here on.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot, nullptr, nullptr, slot);
        // The curve elements have to be in the catalogue, and the model set, before BuildUI reads
        // the file.
        JuceKestavoLib::RegisterCurveWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterModel(mModel);
        const std::string path =
            mFolder.Write("gui.xml", R"(<root><constants><string name="PARAM_IDX" value="0"/>)"
                                     R"(</constants><components x="0" y="0" w="400" h="300">)" +
                                         element + "</components></root>");
        if (!mBuilder->BuildUI(path, instrument, {}, false, nullptr))
        {
            // ADD_FAILURE records the error and lets the function return null; a fatal ASSERT
            // would not compile in a function that returns a value.
            ADD_FAILURE() << mBuilder->GetErrorText();
            return nullptr;
        }
        return mBuilder->Find("curve");
    }

    // The last index is 128 + 2 * pairs: 136 for four pairs, which is the whole model, and 130 for
    // one pair, which the last test uses as a list that is too short.
    static std::string Element(int pairs = 4, const std::string& attributes = {})
    {
        return R"(<velocitycurveeditor title="curve" x="0" y="0" w="200" h="100" )"
               R"(multi-param="VPARAM_IDX" param-idx-min="0" param-idx-max=")" +
               std::to_string(128 + 2 * pairs) + "\" " + attributes + "/>";
    }

    // Builds slot 1 of the sibling product. A failed build and an editor of another class both end
    // as a null cast, and the throw then fails the test, since a reference cannot report it. The
    // reference lasts until the next build.
    DeprecatedVelocityCurveEditor& BuildLegacy(const std::string& attributes = {})
    {
        auto* editor = dynamic_cast<DeprecatedVelocityCurveEditor*>(
            BuildIn(1,
                    JuceKestavoLib::GetInstrumentName(
                        JuceKestavoLib::DeclarativeUI::kSiblingProductId, true),
                    Element(4, attributes)));
        if (editor == nullptr)
        {
            throw std::runtime_error("no legacy velocity curve editor");
        }
        return *editor;
    }

    // Positions are in the point's own coordinates, so a single drag event at the press position
    // plus the offset moves the corner by that offset. The release carries no buttons.
    static void DragPoint(DeprecatedBasicCurveEditor& editor, size_t i, juce::Point<float> by)
    {
        DeprecatedBasicCurveEditor::DeprecatedBasicPoint& point = editor.GetPoint(i);
        const juce::Point<float> at(5.0f, 5.0f);
        point.mouseDown(EventOn(point, at, at, kLeft));
        point.mouseDrag(EventOn(point, at + by, at, kLeft));
        point.mouseUp(EventOn(point, at + by, at, juce::ModifierKeys()));
    }

    static void Click(juce::Component& component, juce::Point<float> at)
    {
        component.mouseDown(EventOn(component, at, at, kLeft));
        component.mouseUp(EventOn(component, at, at, juce::ModifierKeys()));
    }

    // The point may be gone when this returns, so the reference passed in must not be used again;
    // fetch points anew by index.
    static void RightPress(juce::Component& point)
    {
        point.mouseDown(EventOn(point, {5.0f, 5.0f}, {5.0f, 5.0f}, kRight));
    }

    // The editor is told only the id, so the model has to hold the new value before the call.
    void SetParam(DeprecatedVelocityCurveEditor& editor, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        editor.UpdateViewFromModel(id);
    }

    // Keeps the recorded writes and gesture calls in their order and drops other calls, so that
    // tests can check the first and last entry as well as the number.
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

    // Declared first and therefore destroyed last: JUCE stays initialised until the components,
    // the model and the builder are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

TEST_F(DeprecatedCurveEditorTest, TheSiblingsSecondarySlotsBuildTheLegacyEditor)
{
    const std::string sibling =
        JuceKestavoLib::GetInstrumentName(JuceKestavoLib::DeclarativeUI::kSiblingProductId, true);
    const std::string other = JuceKestavoLib::GetInstrumentName(
        JuceKestavoLib::DeclarativeUI::kSecondSiblingProductId, true);

    struct Case
    {
        int32_t mSlot;
        // A reference is enough here because both names are locals that outlive the rows.
        const std::string& mInstrument;
        bool mLegacy;
    };

    // The legacy editor needs both conditions. The second row changes only the slot and the third
    // only the product, and either change alone brings the current editor.
    for (const Case& row : {Case{1, sibling, true}, Case{0, sibling, false}, Case{1, other, false}})
    {
        SCOPED_TRACE(row.mSlot);
        juce::Component* built = BuildIn(row.mSlot, row.mInstrument, Element());
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(dynamic_cast<DeprecatedVelocityCurveEditor*>(built) != nullptr, row.mLegacy);
        // The second cast rules out a build that gives neither class, which the first one alone
        // would accept in the last two rows.
        EXPECT_EQ(dynamic_cast<VelocityCurveEditor*>(built) != nullptr, !row.mLegacy);
    }
}

TEST_F(DeprecatedCurveEditorTest, PointsLieInsideByTheirCornersAndAClickAddsOneWithoutDraggingIt)
{
    DeprecatedVelocityCurveEditor& editor = BuildLegacy();
    ASSERT_EQ(editor.GetPointCount(), 2u);
    // Pixel y grows downwards, so the value 0 lies at the lowest corner, 100 - 40 = 60, and the
    // value 1 at 0.
    EXPECT_EQ(editor.GetCorner(0), juce::Point<int>(0, kH - kS));
    EXPECT_EQ(editor.GetCorner(1), juce::Point<int>(kW - kS, 0));
    EXPECT_EQ(editor.GetPoint(0).getWidth(), kS);

    editor.SetModified(false);
    Click(editor, {100.0f, 50.0f});
    // The new point takes index 1 because its x of 80 lies between the ends at 0 and 160; the
    // right end moves up to index 2.
    ASSERT_EQ(editor.GetPointCount(), 3u);
    EXPECT_EQ(editor.GetCorner(1), juce::Point<int>(80, 30)) << "centred at the click";
    EXPECT_TRUE(editor.IsModified());
    // The mouse moving on does not carry it.
    editor.mouseDrag(EventOn(editor, {150.0f, 80.0f}, {100.0f, 50.0f}, kLeft));
    EXPECT_EQ(editor.GetCorner(1), juce::Point<int>(80, 30));

    // A drag past the right edge stops with the point's right side on it; neither it nor a
    // removal touches the modified flag.
    editor.SetModified(false);
    DragPoint(editor, 2, {300.0f, 0.0f});
    EXPECT_EQ(editor.GetCorner(2), juce::Point<int>(kW - kS, 0));
    // From (80, 30) the drag asks for (380, 330) and stops at (160, 60), the same x as the right
    // end, so two points may share an x.
    DragPoint(editor, 1, {300.0f, 300.0f});
    EXPECT_EQ(editor.GetCorner(1), juce::Point<int>(kW - kS, kH - kS));
    // A right press deletes the point: no release reaches it.
    RightPress(editor.GetPoint(1));
    EXPECT_EQ(editor.GetPointCount(), 2u);
    RightPress(editor.GetPoint(0));
    EXPECT_EQ(editor.GetPointCount(), 2u) << "the ends stay";
    EXPECT_FALSE(editor.IsModified());
}

TEST_F(DeprecatedCurveEditorTest, ParametersMapToCornersAndDragsWriteThemUnroundedInGestures)
{
    DeprecatedVelocityCurveEditor& editor = BuildLegacy();
    // The count is set as a normalized value: at 0 the editor showed two points, at 1 it shows
    // four.
    SetParam(editor, kCountId, 1.0f);
    ASSERT_EQ(editor.GetPointCount(), 4u);
    // Two points piled on the bottom-right corner until their pairs change.
    EXPECT_EQ(editor.GetCorner(2), juce::Point<int>(kW - kS, kH - kS));
    EXPECT_EQ(editor.GetCorner(3), juce::Point<int>(kW - kS, kH - kS));
    SetParam(editor, X(1), 0.5f);
    SetParam(editor, Y(1), 0.5f);
    // 0.5 * 160 = 80 across and (1 - 0.5) * 60 = 30 down.
    EXPECT_EQ(editor.GetCorner(1), juce::Point<int>(80, 30)) << "the corner, not the centre";

    // Clears what the build and the host's changes recorded, so that the first entry checked below
    // belongs to the drag.
    mModel.mCalls.clear();
    DragPoint(editor, 1, {-13.0f, 7.0f});
    ASSERT_EQ(editor.GetCorner(1), juce::Point<int>(67, 37));
    // The corner went from (80, 30) to (67, 37). The values are the plain fractions 0.41875 and
    // about 0.3833, not snapped to a step.
    EXPECT_FLOAT_EQ(mModel.Parameter(X(1)).mValue, 67.0f / 160.0f);
    EXPECT_FLOAT_EQ(mModel.Parameter(Y(1)).mValue, 1.0f - 37.0f / 60.0f);
    const std::vector<std::string> edits = Edits();
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.front(), "BeginEdit " + std::to_string(kCountId));
    EXPECT_EQ(edits.back().rfind("EndEdit", 0), 0u);
    // Nine gestures for one dragged point: as many as the count and the eight coordinates of the
    // four pairs together.
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(),
                            [](const std::string& e) { return e.starts_with("BeginEdit"); }),
              9);
}

TEST_F(DeprecatedCurveEditorTest, WholeCurvesLoadWithoutWritingAndComeBackWithinAPixel)
{
    DeprecatedVelocityCurveEditor& editor = BuildLegacy();
    const std::vector<DeprecatedVelocityCurveEditor::CurvePoint> five = {
        {0.0f, 0.0f}, {0.2f, 0.3f}, {0.4f, 0.5f}, {0.6f, 0.7f}, {1.0f, 1.0f}};
    // EXPECT_THROW checks only the type, so the inner handler checks the text and rethrows for the
    // outer check to see. Five points are one more than the four pairs can hold.
    EXPECT_THROW(
        {
            try
            {
                editor.SetCurvePoints(five);
            }
            catch (const std::exception& error)
            {
                EXPECT_TRUE(std::string(error.what())
                                .starts_with("Velocity curve editor - Trying to load too many "
                                             "points"));
                throw;
            }
        },
        std::exception);
    EXPECT_EQ(editor.GetPointCount(), 2u) << "the curve stays";

    mModel.mCalls.clear();
    // The last two y values are bad on purpose: the NaN is expected back as 0 and the 7 limited to
    // 1.
    const std::vector<DeprecatedVelocityCurveEditor::CurvePoint> three = {
        {0.0f, 0.1f}, {0.35f, std::nanf("")}, {1.0f, 7.0f}};
    editor.SetCurvePoints(three);
    ASSERT_EQ(editor.GetPointCount(), 3u);
    EXPECT_TRUE(Edits().empty()) << "loading writes no parameter";
    const std::vector<DeprecatedVelocityCurveEditor::CurvePoint> back = editor.GetCurvePoints();
    const std::vector<DeprecatedVelocityCurveEditor::CurvePoint> expected = {
        {0.0f, 0.1f}, {0.35f, 0.0f}, {1.0f, 1.0f}};
    for (size_t i = 0; i < back.size(); ++i)
    {
        // Corners are whole pixels, so a value can come back off by up to one pixel's share: 1/160
        // across and 1/60 down.
        EXPECT_NEAR(back[i].first, expected[i].first, 1.0f / 160.0f) << i;
        EXPECT_NEAR(back[i].second, expected[i].second, 1.0f / 60.0f) << i;
    }
}

TEST_F(DeprecatedCurveEditorTest, AnEditorNoWiderThanAPointWritesZerosAndShortListsAreRefused)
{
    DeprecatedVelocityCurveEditor& editor = BuildLegacy();
    // The width now equals the point size, which leaves 0 pixels of travel. Dividing by that would
    // give NaN or infinity, so x must come out as exactly 0, while y still has its 60 pixels.
    editor.setSize(kS, kH);
    for (const auto& [x, y] : editor.GetCurvePoints())
    {
        EXPECT_EQ(x, 0.0f);
        EXPECT_TRUE(std::isfinite(y));
    }
    for (size_t i = 0; i < editor.GetPointCount(); ++i)
    {
        EXPECT_EQ(editor.GetCorner(i).x, 0);
    }

    // Builds by hand because BuildIn reports a failed build as a test failure, and here the
    // refusal is the expected result. The editor above is destroyed by this.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot, nullptr, nullptr, 1);
    JuceKestavoLib::RegisterCurveWidgets(mBuilder->GetCreatorCatalogue());
    mBuilder->SetParameterModel(mModel);
    const std::string path = mFolder.Write(
        "short.xml", R"(<root><constants><string name="PARAM_IDX" value="0"/></constants>)"
                     R"(<components x="0" y="0" w="400" h="300">)" +
                         Element(1) + "</components></root>");
    EXPECT_FALSE(mBuilder->BuildUI(
        path,
        JuceKestavoLib::GetInstrumentName(JuceKestavoLib::DeclarativeUI::kSiblingProductId, true),
        {}, false, nullptr));
    EXPECT_NE(
        mBuilder->GetErrorText().find("Velocity curve editor - Wrong number of curve parameters"),
        std::string::npos)
        << mBuilder->GetErrorText();
}
} // namespace
} // namespace Kestavo::CurvesTest
