/*
 * Exercises the multi-point envelope editor from its XML attributes to its painted pixels. Mouse
 * events are handed straight to its child points and handles, and results are read from its
 * values, its path or an image. The editor under test keeps its model in plain vectors, so what it
 * sends out can be compared with what it holds. A test builds the editor through the fixture, acts
 * on it and checks it; building again needs a Reset first, which destroys the previous editor.
 * Unless a test sets them otherwise, sizes are 400 x 200 pixels with points at x 0, 100, 200 and
 * 400.
 */
#include "CException.h"
#include "EnvelopeEditorTestSupport.h"
#include "LogCapture.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "widgets/displays/IMultiPointEnvelopeEditor.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using EnvelopeEditorTest::EventOn;
using EnvelopeEditor = IMultiPointEnvelopeEditor;

// An editor over value lists of its own. Absolute x: pixel = W x value; with "x-relative" each x
// is the distance from the previous point. y: P / 2 + (1 - value) x (h - P).
class ListEnvelopeEditor : public IMultiPointEnvelopeEditor
{
public:
    explicit ListEnvelopeEditor(const std::string& name)
        : IMultiPointEnvelopeEditor(name)
    {
    }

    int GetModelPointCount() override { return mModelCount; }

    // An index past the list reads as 0, so a model count larger than its lists can be tried
    // without reading out of bounds.
    float GetModelPointX(int i) override { return At(mModelX, i); }

    float GetModelPointY(int i) override { return At(mModelY, i); }

    float GetModelTension(int i) override { return At(mModelTension, i); }

    // With relative x the result is the distance from the point at index previous, whose position
    // is the sum of the distances up to it. Pixel 140 of 400 is 0.35; with 0.25 already summed it
    // becomes 0.1. A previous of -1 sums to 0.
    float PixelToNormalizedX(int x, int previous) override
    {
        const float value = static_cast<float>(x) / static_cast<float>(getWidth());
        return mXRelative ? value - Sum(previous) : value;
    }

    // Inverse of PointYToPixel, apart from the cut to whole pixels, and not clamped: with h 200
    // and P 16, y 8 gives 1, y 192 gives 0 and y 0 gives about 1.04.
    float PixelToNormalizedY(int y) override
    {
        const int p = PointSize();
        return 1.0f - static_cast<float>(y - p / 2) / static_cast<float>(getHeight() - p);
    }

    // The cast cuts towards zero, so 0.4249 of 400 pixels is 169. In the absolute case i must be a
    // valid index, as it is not checked.
    int PointXToPixel(int i) override
    {
        const float value = mXRelative ? Sum(i) : mXValues[static_cast<size_t>(i)];
        return static_cast<int>(static_cast<float>(getWidth()) * value);
    }

    int PointYToPixel(int i) override
    {
        const int p = PointSize();
        return static_cast<int>(static_cast<float>(p / 2) +
                                (1.0f - mYValues[static_cast<size_t>(i)]) *
                                    static_cast<float>(getHeight() - p));
    }

    // Grows the model first, because an inserted point can have an index the model lists do not
    // reach yet.
    void SendPointValues(int i) override
    {
        Grow(i);
        mModelX[static_cast<size_t>(i)] = mXValues[static_cast<size_t>(i)];
        mModelY[static_cast<size_t>(i)] = mYValues[static_cast<size_t>(i)];
    }

    // Copies the count alone. The model lists are not shortened after a removal, so entries from
    // the count onwards are leftovers.
    void SendPointCount() override { mModelCount = mPointCount; }

    // Unlike SendPointValues this ignores an index that has no tension, since the last point
    // begins no segment.
    void SendTension(int i) override
    {
        if (i >= 0 && static_cast<size_t>(i) < mTensions.size())
        {
            Grow(i);
            mModelTension[static_cast<size_t>(i)] = mTensions[static_cast<size_t>(i)];
        }
    }

    // Keeps a copy of the path before the base class rebuilds it and counts only rebuilds that
    // gave a different one, which lets a test tell a change from a mere rebuild.
    void RebuildEnvelopePath() override
    {
        const juce::Path before = GetEnvelopePath();
        IMultiPointEnvelopeEditor::RebuildEnvelopePath();
        if (!(before == GetEnvelopePath()) || before.isEmpty() != GetEnvelopePath().isEmpty())
        {
            ++mPathChanges;
        }
    }

    // Centre in the editor's pixels, comparable with PointXToPixel: a 16-pixel point for x 0
    // begins at -8 and reports 0.
    int CentreX(int i) const
    {
        const DraggablePoint& point = *mPoints[static_cast<size_t>(i)];
        return point.getX() + point.getWidth() / 2;
    }

    int mModelCount = 4;
    std::vector<float> mModelX{0.0f, 0.25f, 0.5f, 1.0f};
    std::vector<float> mModelY{0.5f, 0.8f, 0.2f, 0.5f};
    // One entry fewer than the points: entry i bends the segment from point i to point i + 1, and
    // 0.5 is straight.
    std::vector<float> mModelTension{0.5f, 0.5f, 0.5f};
    int mPathChanges = 0;

private:
    static float At(const std::vector<float>& values, int i)
    {
        return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)]
                                                                : 0.0f;
    }

    // Includes upTo itself and stops at the list's end, so -1 gives 0 and an index that is too
    // large gives the total.
    float Sum(int upTo) const
    {
        float sum = 0.0f;
        for (int i = 0; i <= upTo && static_cast<size_t>(i) < mXValues.size(); ++i)
        {
            sum += mXValues[static_cast<size_t>(i)];
        }
        return sum;
    }

    // Fills new places with 0 and never shrinks. The lists grow together, so the tension list can
    // end up as long as the point lists.
    void Grow(int i)
    {
        const size_t needed = static_cast<size_t>(i) + 1;
        for (auto* values : {&mModelX, &mModelY, &mModelTension})
        {
            if (values->size() < needed)
            {
                values->resize(needed, 0.0f);
            }
        }
    }
};

class VetoingListener : public EnvelopeEditor::EnvelopeListener
{
public:
    // Returning false refuses the removal. The index is recorded so that a test can tell a refusal
    // from never having been asked.
    bool PointRemoved(int index) override
    {
        mAsked.push_back(index);
        return false;
    }

    std::vector<int> mAsked;
};

constexpr juce::uint32 kEnvelopeGreen = 0xFF00FF00u;
constexpr juce::uint32 kEnvelopeBlue = 0xFF0000FFu;

class MultiPointEnvelopeEditorTest : public ::testing::Test
{
protected:
    MultiPointEnvelopeEditorTest()
    {
        // Wide enough for the 4000-pixel editor of the clipping test.
        mRoot.setSize(4200, 400);
        Reset();
    }

    // Drops the builder before the components it was made over, then starts with an empty root so
    // that Find cannot return an earlier E. References returned by Build dangle after this call.
    void Reset()
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        mBuilder->AddFactory("testenvelope",
                             [](const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared) -> SmartComponent*
                             {
                                 // Held by a unique_ptr until the attributes are read, so the
                                 // half-built editor is freed should ReadAttributes throw. After
                                 // release the caller owns it.
                                 auto editor = std::make_unique<ListEnvelopeEditor>(name);
                                 editor->ReadAttributes({}, node, shared);
                                 return editor.release();
                             });
    }

    // "E" at the root's origin: points of 16 pixels, handles of 6 x 9.
    ListEnvelopeEditor& Build(const std::string& attributes, int width = 400, int height = 200,
                              const std::string& colour = "segment-color=\"#FF00FF00\"")
    {
        // The default scale is added only when the attributes do not name one, because XML forbids
        // the same attribute twice in an element. An empty colour leaves segment-color out.
        mBuilder->Build("<gui><testenvelope title=\"E\" x=\"0\" y=\"0\" w=\"" +
                        std::to_string(width) + "\" h=\"" + std::to_string(height) + "\" " +
                        colour + " " +
                        (attributes.find("widgets-scale") == std::string::npos
                             ? std::string("widgets-scale=\"0.25\" ")
                             : std::string()) +
                        attributes + "/></gui>");
        auto* editor = dynamic_cast<ListEnvelopeEditor*>(mBuilder->Find("E"));
        // Turns a failed build into an exception instead of a null dereference in the test; the
        // bad-attribute test depends on this.
        if (editor == nullptr)
        {
            throw std::runtime_error("no editor E");
        }
        return *editor;
    }

    // Presses point i, drags it by (dx, dy) and releases it.
    static void DragPoint(EnvelopeEditor& editor, int i, int dx, int dy,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Positions are in the point's own coordinates, as a component's mouse callbacks expect,
        // with the press at its centre. With the right button and no movement the same sequence
        // serves as the removal gesture.
        DraggablePoint& point = *editor.mPoints[static_cast<size_t>(i)];
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        const juce::Point<float> to = centre + juce::Point<float>(float(dx), float(dy));
        point.mouseDown(EventOn(point, centre, centre, mods));
        point.mouseDrag(EventOn(point, to, centre, mods));
        point.mouseUp(EventOn(point, to, centre, mods));
    }

    // Sends no mouseUp, so the handle is still held when this returns. For dy 50 the offsets are
    // 10, 20, 30, 40 and 50, each measured from the press and not from the step before.
    static void DragHandle(EnvelopeEditor& editor, int segment, int dy,
                           juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        EnvelopeEditor::BendableSegment& handle = *editor.mSegments[static_cast<size_t>(segment)];
        const juce::Point<float> centre = handle.getLocalBounds().getCentre().toFloat();
        handle.mouseDown(EventOn(handle, centre, centre, mods));
        // In steps of at most 10 pixels, as a real drag reports them.
        const int steps = std::max(1, std::abs(dy) / 10);
        // A dy below 10 still gets one step, and the last offset is dy itself.
        for (int step = 1; step <= steps; ++step)
        {
            const float offset =
                static_cast<float>(dy) * static_cast<float>(step) / static_cast<float>(steps);
            handle.mouseDrag(
                EventOn(handle, centre + juce::Point<float>(0.0f, offset), centre, mods));
        }
    }

    // The envelope alone (no points or handles), painted into an image of the editor's size.
    static juce::Image PaintedEnvelope(EnvelopeEditor& editor)
    {
        // Cleared to transparent, so alpha found in the image later comes from the editor's
        // painting.
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g(image);
        editor.PaintEnvelope(g);
        return image;
    }

    // Covered pixels of column x, summed as alpha fractions.
    static float ColumnCoverage(const juce::Image& image, int x)
    {
        // Anti-aliased edges count by their share, so a level 3-pixel stroke sums to about 3
        // wherever it falls between pixel rows.
        float sum = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            sum += static_cast<float>(image.getPixelAt(x, y).getAlpha()) / 255.0f;
        }
        return sum;
    }

    static void SavePicture(const juce::Image& image, const std::string& name)
    {
        juce::File file = juce::File(
            Kestavo::TestSupport::TestPicture("veltrane-envelope-" + name + ".png").string());
        // A juce FileOutputStream opens an existing file at its end, so without this a second run
        // would append its picture to the old one.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    // The first member, hence constructed before the components and destroyed after them, as they
    // need JUCE running. The builder is last so that it goes before the root it works on.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

// ---------------------------------------------------------------------------------------------
// Constraints

struct ConstraintCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* mName;
    std::string mAttributes;
    int mPoint;
    int mDx;
    bool mShift;
    // Expected centre x of every point afterwards.
    std::vector<int> mCentres;
};

class EnvelopeConstraintTest : public MultiPointEnvelopeEditorTest,
                               public ::testing::WithParamInterface<ConstraintCase>
{
};

TEST_P(EnvelopeConstraintTest, PointsStayWithinTheirNeighbours)
{
    const ConstraintCase& c = GetParam();
    ListEnvelopeEditor& editor = Build("max-points=\"8\" " + c.mAttributes);
    if (editor.mXRelative)
    {
        // Read as distances, the default model would put the points at 0, 100, 300 and 700 pixels.
        // These distances add up to 0, 0.25, 0.5 and 1, so the relative case starts from the same
        // pixels as the others.
        editor.mModelX = {0.0f, 0.25f, 0.25f, 0.5f};
        // Writing to the vectors tells the editor nothing, so it has to be made to read them
        // again.
        editor.RebuildPoints(false);
    }
    DragPoint(editor, c.mPoint, c.mDx, 0,
              c.mShift ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                            juce::ModifierKeys::shiftModifier)
                       : juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    // An ASSERT because with more points than expected the loop below would index past mCentres.
    ASSERT_EQ(editor.mPointCount, static_cast<int>(c.mCentres.size()));
    for (int i = 0; i < editor.mPointCount; ++i)
    {
        EXPECT_EQ(editor.CentreX(i), c.mCentres[static_cast<size_t>(i)]) << "point " << i;
    }
    // Relative x values are distances and need not rise, so the order is checked for absolute ones
    // only.
    for (int i = 1; i < editor.mPointCount && !editor.mXRelative; ++i)
    {
        EXPECT_LE(editor.mXValues[static_cast<size_t>(i)], 1.0f);
        EXPECT_GE(editor.mXValues[static_cast<size_t>(i)],
                  editor.mXValues[static_cast<size_t>(i - 1)]);
    }
}

// Point 1 starts at 100 between 0 and 200. Dragged by 300 it would land on 400 and is held at 200.
// Where the tail moves along, 40 takes points 1 and 2 to 140 and 240, while the last would reach
// 440 and is held at the right edge, 400. In the relative row the distance of point 1 becomes
// 0.35, so point 2 stays at 200 only if its own shrinks from 0.25 to 0.15.
INSTANTIATE_TEST_SUITE_P(
    Drags, EnvelopeConstraintTest,
    ::testing::Values(
        ConstraintCase{"FirstStaysLeft", "", 0, 120, false, {0, 100, 200, 400}},
        ConstraintCase{"LastStaysRight", "", 3, -150, false, {0, 100, 200, 400}},
        ConstraintCase{"StopsOnRightNeighbour", "", 1, 300, false, {0, 200, 200, 400}},
        ConstraintCase{"StopsOnLeftNeighbour", "", 2, -300, false, {0, 100, 100, 400}},
        ConstraintCase{"ShiftMovesTheTail",
                       "constrained-last-point=\"false\"",
                       1,
                       40,
                       true,
                       {0, 140, 240, 400}},
        ConstraintCase{"ForcedRelativeMove",
                       "constrained-last-point=\"false\" force-relative-move=\"true\"",
                       1,
                       40,
                       false,
                       {0, 140, 240, 400}},
        ConstraintCase{"WithoutShiftOnlyThePoint",
                       "constrained-last-point=\"false\"",
                       1,
                       40,
                       false,
                       {0, 140, 200, 400}},
        ConstraintCase{
            "XRelativeNextKeepsItsPlace", "x-relative=\"true\"", 1, 40, false, {0, 140, 200, 400}}),
    [](const ::testing::TestParamInfo<ConstraintCase>& row) { return row.param.mName; });

TEST_F(MultiPointEnvelopeEditorTest, TheFirstAndConstrainedLastPointAreNeverRemoved)
{
    // A minimum of 1 rules out the point count as the reason for the two refusals, leaving only
    // the position of the point.
    ListEnvelopeEditor& editor = Build("max-points=\"8\" min-points=\"1\"");
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    DragPoint(editor, 0, 0, 0, right);
    DragPoint(editor, 3, 0, 0, right);
    EXPECT_EQ(editor.mPointCount, 4);
    // Point 2 held 0.2 and the last point 0.5, so 0.5 at index 2 afterwards shows that the lists
    // closed up.
    DragPoint(editor, 2, 0, 0, right);
    EXPECT_EQ(editor.mPointCount, 3);
    EXPECT_EQ(editor.mModelCount, 3);
    EXPECT_FLOAT_EQ(editor.mModelY[2], 0.5f) << "the last point's values moved down";
}

// ---------------------------------------------------------------------------------------------
// Insert and remove

TEST_F(MultiPointEnvelopeEditorTest, ABackgroundPressInsertsAPointThatFollowsTheDrag)
{
    // The model already has four points, so this editor starts full.
    ListEnvelopeEditor& full = Build("max-points=\"4\"");
    full.mouseDown(EventOn(full, {150.0f, 60.0f}, {150.0f, 60.0f}));
    full.mouseUp(EventOn(full, {150.0f, 60.0f}, {150.0f, 60.0f}));
    EXPECT_EQ(full.mPointCount, 4) << "at max points a press does nothing";

    Reset();
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    const juce::Point<float> down(150.0f, 60.0f);
    // x 150 lies between point 1 at 100 and point 2 at 200, so the new point takes index 2 and the
    // old 2 and 3 become 3 and 4. The model hears of it on the press, before any drag.
    editor.mouseDown(EventOn(editor, down, down));
    ASSERT_EQ(editor.mPointCount, 5);
    EXPECT_EQ(editor.mInsertingPoint, 2) << "after the segment the press fell in";
    EXPECT_EQ(editor.mEditedPoint, 2);
    EXPECT_EQ(editor.mModelCount, 5);
    EXPECT_FLOAT_EQ(editor.mYValues[3], 0.2f) << "values after the new point shift";
    EXPECT_FLOAT_EQ(editor.mYValues[4], 0.5f);
    editor.mouseDrag(EventOn(editor, down + juce::Point<float>(20.0f, 0.0f), down));
    editor.mouseUp(EventOn(editor, down + juce::Point<float>(20.0f, 0.0f), down));
    EXPECT_EQ(editor.CentreX(2), 170);
    EXPECT_NEAR(editor.mModelX[2], 170.0f / 400.0f, 1e-6f);
    EXPECT_EQ(editor.mInsertingPoint, -1);
    // A position left of the first point has no segment; one past the last point gives that
    // point's index, 4 with five points.
    EXPECT_EQ(editor.FindSegmentAt(-3), -1);
    EXPECT_EQ(editor.FindSegmentAt(1000), 4);
}

TEST_F(MultiPointEnvelopeEditorTest, RemovalsRefusedByMinimumOrListener)
{
    // Four points at a minimum of four, so a single removal would already go below it.
    ListEnvelopeEditor& atMinimum = Build("max-points=\"8\" min-points=\"4\"");
    DragPoint(atMinimum, 1, 0, 0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(atMinimum.mPointCount, 4);

    Reset();
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    VetoingListener listener;
    editor.mListeners.push_back(&listener);
    DragPoint(editor, 1, 0, 0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(editor.mPointCount, 4);
    EXPECT_EQ(listener.mAsked, std::vector<int>{1});
    // Left set, the flag would say that a removal is still to come after the listener refused it.
    EXPECT_FALSE(editor.mRemovalPending);
}

TEST_F(MultiPointEnvelopeEditorTest, HoverSelectsAndLeavingRestores)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    // Gives the hover something to return to: leaving must bring back 1, not keep the hovered 3.
    editor.SetEditedPoint(1, true);
    DraggablePoint& third = *editor.mPoints[3];
    const juce::Point<float> centre = third.getLocalBounds().getCentre().toFloat();
    third.mouseEnter(EventOn(third, centre, centre, {}));
    EXPECT_EQ(editor.mEditedPoint, 3);
    third.mouseExit(EventOn(third, centre, centre, {}));
    EXPECT_EQ(editor.mEditedPoint, 1);
}

TEST_F(MultiPointEnvelopeEditorTest, ADoubleClickResetsTheHeight)
{
    for (const bool bipolar : {false, true})
    {
        Reset();
        ListEnvelopeEditor& editor =
            Build(std::string("max-points=\"8\" bipolar=\"") + (bipolar ? "true" : "false") + "\"");
        DraggablePoint& point = *editor.mPoints[1];
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        point.mouseDoubleClick(EventOn(point, centre, centre, {}, 2));
        // The height returns to the resting level, 0 or the bipolar middle 0.5. With h 200 and P
        // 16 that is 8 + 184 = 192 or 8 + 92 = 100 pixels.
        EXPECT_FLOAT_EQ(editor.mModelY[1], bipolar ? 0.5f : 0.0f);
        EXPECT_EQ(point.getBounds().getCentreY(), bipolar ? 100 : 192);
    }
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST_F(MultiPointEnvelopeEditorTest, HandlesBendWithinMaxTensionAndStraightenOnDoubleClick)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    EnvelopeEditor::BendableSegment& handle = *editor.mSegments[0];
    EXPECT_EQ(handle.getName(), "Segment 0");
    EXPECT_EQ(handle.getWidth(), 6);
    EXPECT_EQ(handle.getHeight(), 9);
    // Far more travel than the limit allows, in both directions. The bend stops at 10 either way,
    // and the model tension has -10, 0 and 10 as 0, 0.5 and 1.
    for (const int dy : {-5000, 5000})
    {
        DragHandle(editor, 0, dy);
        EXPECT_FLOAT_EQ(std::fabs(handle.mBend), 10.0f) << dy;
        EXPECT_FLOAT_EQ(editor.mModelTension[0], handle.mBend > 0.0f ? 1.0f : 0.0f);
    }
    const juce::Point<float> centre = handle.getLocalBounds().getCentre().toFloat();
    handle.mouseDoubleClick(EventOn(handle, centre, centre, {}, 2));
    EXPECT_EQ(handle.mBend, 0.0f);
    EXPECT_FLOAT_EQ(editor.mModelTension[0], 0.5f);

    Reset();
    // With a maximum of 0 the bend range has no width to map onto 0 to 1, so the stored value is
    // fixed by rule: 0, not the 0.5 that means straight in a bendable editor.
    ListEnvelopeEditor& rigid = Build("max-points=\"8\" max-tension=\"0\"");
    // Dragged, double-clicked or left alone: no bend, and what a handle stores reads 0.
    DragHandle(rigid, 1, 300);
    EnvelopeEditor::BendableSegment& last = *rigid.mSegments[2];
    const juce::Point<float> middle = last.getLocalBounds().getCentre().toFloat();
    last.mouseDoubleClick(EventOn(last, middle, middle, {}, 2));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rigid.mSegments[i]->mBend, 0.0f) << i;
        rigid.StoreSegmentTension(static_cast<int>(i));
        EXPECT_EQ(rigid.mTensions[i], 0.0f) << i;
    }
    // Segments 1 and 2 had a gesture, which must replace the model's 0.5. Segment 0 had none, so
    // its model entry is not checked.
    EXPECT_EQ(rigid.mModelTension[1], 0.0f);
    EXPECT_EQ(rigid.mModelTension[2], 0.0f);
}

TEST_F(MultiPointEnvelopeEditorTest, TheSameMovementBendsOppositelyByWhichPointIsHigher)
{
    // Segment 0 rises (its left point is the lower one), segment 1 falls.
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    DragHandle(editor, 0, 50);
    DragHandle(editor, 1, 50);
    // 50 pixels make one unit in the exponent, giving a bend of e^1 - 1, about 1.718. In fine mode
    // the same travel gives e^0.1 - 1, about 0.105.
    EXPECT_NEAR(editor.mSegments[0]->mBend, std::expm1(1.0f), 1e-4f);
    // Falling, the bend crosses 0 on its first step and changes branch there.
    EXPECT_LT(editor.mSegments[1]->mBend, -1.0f);
    // Fine mode: a tenth of the change for the same travel.
    DragHandle(editor, 2, 50, juce::ModifierKeys::rightButtonModifier);
    EXPECT_NEAR(std::fabs(editor.mSegments[2]->mBend), std::expm1(0.1f), 1e-4f);
    // The handle sits on the curve half-way between its points.
    const EnvelopeEditor::BendableSegment& handle = *editor.mSegments[0];
    // Points at 0 and 100 put the middle at 50; less half the 6-pixel width, the handle begins at
    // 47.
    EXPECT_EQ(handle.getX(), static_cast<int>(50.0f - 3.0f));
}

TEST_F(MultiPointEnvelopeEditorTest, AHandleOutsideTheSegmentsIsNotMoved)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    const juce::Rectangle<int> before = editor.mSegments[2]->getBounds();
    // Four points have segments 0 to 2. Index 3 is within what max-points allows but has no
    // segment now, and 7 is past even that.
    for (const int segment : {-1, 3, 7})
    {
        ::testing::internal::CaptureStdout();
        editor.PlaceSegmentHandle(segment);
        // The output is compared whole, so the call must print this line once and nothing else.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "out of bounds dragging\n");
    }
    EXPECT_EQ(editor.mSegments[2]->getBounds(), before);
}

TEST_F(MultiPointEnvelopeEditorTest, HandlesPaintTwoArrowsBrighterWhenHovered)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\" widgets-scale=\"1\"");
    EnvelopeEditor::BendableSegment& handle = *editor.mSegments[0];
    // The pixel positions below hold for this size only, so another width ends the test here.
    ASSERT_EQ(handle.getWidth(), 26);
    const juce::Image image = handle.createComponentSnapshot(handle.getLocalBounds(), true, 1.0f);
    SavePicture(image, "handle");
    // Between the arrows nothing; inside each arrow the segment colour brightened, at alpha 128.
    EXPECT_EQ(image.getPixelAt(13, 19).getAlpha(), 0);
    for (const int y : {6, 32})
    {
        const juce::Colour pixel = image.getPixelAt(13, y);
        EXPECT_NEAR(pixel.getAlpha(), 128, 1) << y;
        // The segment colour itself has red 0; brightening it by 0.4 in juce's way gives 255 - 255
        // / 1.4, about 72. The margin takes up rounding at half alpha.
        EXPECT_NEAR(pixel.getRed(), 72, 2) << y;
        EXPECT_NEAR(pixel.getGreen(), 255, 2) << y;
    }
}

// ---------------------------------------------------------------------------------------------
// The path and its painting

TEST_F(MultiPointEnvelopeEditorTest, ThePathIsRebuiltButRepaintedOnlyWhenItChanges)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    // Building has already changed the path, and only changes from here on matter.
    editor.mPathChanges = 0;
    DraggablePoint& point = *editor.mPoints[1];
    const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
    point.mouseDown(EventOn(point, centre, centre));
    point.mouseDrag(EventOn(point, centre + juce::Point<float>(10.0f, 0.0f), centre));
    point.mouseDrag(EventOn(point, centre, centre));
    // One change for the 10 pixels to the right and one for the way back; the press itself adds
    // none.
    EXPECT_EQ(editor.mPathChanges, 2);
    // This call and the next three leave the points where they are, so any path they build must
    // equal the last one.
    point.mouseDrag(EventOn(point, centre, centre));
    editor.LayoutChildren();
    editor.RebuildEnvelopePath();
    point.mouseUp(EventOn(point, centre, centre));
    EXPECT_EQ(editor.mPathChanges, 2);
}

TEST_F(MultiPointEnvelopeEditorTest, CurvedSegmentsAreSampledPerPixel)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    const auto elements = [&editor]
    {
        int n = 0;
        juce::Path::Iterator it(editor.GetEnvelopePath());
        while (it.next())
        {
            ++n;
        }
        return n;
    };
    // Sub-path, 2 lines to the first point, 3 straight segments, 2 lines down.
    EXPECT_EQ(elements(), 8);
    DragHandle(editor, 0, 30);
    // Segment 0 is 100 pixels wide, so bending it adds 100 elements on balance, while the straight
    // segments keep one line each.
    EXPECT_EQ(elements(), 8 + 100);
}

TEST_F(MultiPointEnvelopeEditorTest, BipolarFillsToTheMiddleLine)
{
    ListEnvelopeEditor& editor =
        Build("max-points=\"8\" bipolar=\"true\" draw-glow=\"false\" segment-thickness=\"1\" "
              "bipolar-line-color=\"#FF0000FF\"");
    // Puts the curve level at y 8, so the fill has to span from there down to the middle line at
    // 100.
    editor.mModelY = {1.0f, 1.0f, 1.0f, 1.0f};
    editor.RebuildPoints(false);
    const juce::Image image = PaintedEnvelope(editor);
    SavePicture(image, "bipolar");
    EXPECT_EQ(image.getPixelAt(200, 100).getARGB(), kEnvelopeBlue) << "the 1-pixel middle line";
    // The line must fill its own row exactly and not smear into the one above.
    EXPECT_EQ(image.getPixelAt(200, 99).getBlue(), 0);
    EXPECT_NEAR(image.getPixelAt(200, 60).getAlpha(), 77, 1) << "filled above the line";
    EXPECT_EQ(image.getPixelAt(200, 140).getAlpha(), 0) << "nothing below";
}

TEST_F(MultiPointEnvelopeEditorTest, UnipolarFillReachesTheBottomOrHalfAPointAboveIt)
{
    for (const bool bottom : {true, false})
    {
        Reset();
        ListEnvelopeEditor& editor =
            Build(std::string("max-points=\"8\" draw-glow=\"false\" fill-bottom=\"") +
                  (bottom ? "true" : "false") + "\"");
        const juce::Image image = PaintedEnvelope(editor);
        SavePicture(image, bottom ? "fill-bottom" : "fill-above-bottom");
        EXPECT_NEAR(image.getPixelAt(300, 180).getAlpha(), 77, 1);
        // Half a 16-pixel point above the bottom is row 192, so row 196 is covered only when the
        // fill goes to the edge. Row 180 is filled in both cases, as the curve at x 300 is near y
        // 127.
        EXPECT_NEAR(image.getPixelAt(300, 196).getAlpha(), bottom ? 77 : 0, 1) << bottom;
    }
}

TEST_F(MultiPointEnvelopeEditorTest, StrokeWidthFollowsTheHeightSinceLoad)
{
    ListEnvelopeEditor& editor =
        Build("max-points=\"8\" draw-glow=\"false\" draw-alpha=\"false\"", 400, 100);
    // A level line, because a vertical cut through a sloping stroke is longer than its width. With
    // fill and glow off, the column's coverage is the stroke alone.
    editor.mModelY = {0.5f, 0.5f, 0.5f, 0.5f};
    editor.RebuildPoints(false);
    EXPECT_NEAR(ColumnCoverage(PaintedEnvelope(editor), 200), 3.0f, 0.1f);
    // The editor was loaded at height 100, so 200 doubles the stroke from 3 to 6 pixels.
    editor.setSize(400, 200);
    editor.LayoutChildren();
    const juce::Image tall = PaintedEnvelope(editor);
    SavePicture(tall, "stroke-at-twice-height");
    EXPECT_NEAR(ColumnCoverage(tall, 200), 6.0f, 0.1f);
}

TEST_F(MultiPointEnvelopeEditorTest, FillAlphaFromTheAttributes)
{
    struct FillCase
    {
        std::string mAttributes;
        int mAlpha;
    };

    // The product is held within the alpha range: 4 x 77 is 308 and ends at 255, and a negative
    // multiplier ends at 0.
    for (const FillCase& c :
         {FillCase{"", 77}, FillCase{"draw-alpha=\"false\"", 0},
          FillCase{"alpha-multiplier=\"4\"", 255}, FillCase{"alpha-multiplier=\"-1\"", 0}})
    {
        Reset();
        ListEnvelopeEditor& editor = Build("max-points=\"8\" draw-glow=\"false\" " + c.mAttributes);
        EXPECT_NEAR(PaintedEnvelope(editor).getPixelAt(300, 180).getAlpha(), c.mAlpha, 1)
            << c.mAttributes;
    }
}

TEST_F(MultiPointEnvelopeEditorTest, AWideEditorPaintsTheSameThroughTheClippedPath)
{
    for (const bool glow : {false, true})
    {
        Reset();
        ListEnvelopeEditor& editor =
            Build(std::string("max-points=\"8\" draw-glow=\"") + (glow ? "true" : "false") + "\"",
                  4000, 200);
        // At 4000 pixels segment 1 runs from 1000 to 2000, so the window from 1100 to 1500 lies
        // wholly on the bent part.
        DragHandle(editor, 1, 40);
        juce::Image whole(juce::Image::ARGB, 4000, 200, true);
        {
            juce::Graphics g(whole);
            editor.PaintEnvelope(g);
        }
        for (const int left : {0, 1100, 3600})
        {
            juce::Image part(juce::Image::ARGB, 400, 200, true);
            {
                juce::Graphics g(part);
                // Moves the editor's column left onto column 0 of the part, so that the clip
                // covers just 400 of the 4000 columns.
                g.setOrigin(-left, 0);
                editor.PaintEnvelope(g);
            }
            if (left == 1100 && glow)
            {
                SavePicture(part, "clipped");
            }
            // The rasteriser's rounding at the image edge and over far offsets leaves a few
            // edge pixels some steps apart; everything else matches within one step.
            int worst = 0;
            int apart = 0;
            for (int y = 0; y < 200; ++y)
            {
                for (int x = 0; x < 400; ++x)
                {
                    // Premultiplied values are compared, since in nearly transparent pixels the
                    // plain colour channels would magnify a rounding step of one.
                    const juce::PixelARGB a = part.getPixelAt(x, y).getPixelARGB();
                    const juce::PixelARGB b = whole.getPixelAt(left + x, y).getPixelARGB();
                    const int difference = std::max({std::abs(a.getAlpha() - b.getAlpha()),
                                                     std::abs(a.getRed() - b.getRed()),
                                                     std::abs(a.getGreen() - b.getGreen()),
                                                     std::abs(a.getBlue() - b.getBlue())});
                    worst = std::max(worst, difference);
                    apart += difference > 1 ? 1 : 0;
                }
            }
            EXPECT_LE(worst, 4) << "left " << left << " glow " << glow;
            // 40 of the 80000 pixels compared, or 0.05 percent.
            EXPECT_LE(apart, 40) << "left " << left << " glow " << glow;
        }
    }
}

TEST_F(MultiPointEnvelopeEditorTest, TheWholeEditorAsTheUserSeesIt)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\" widgets-scale=\"0.5\"");
    // Bends segment 1 so that segment 0 stays straight for the sample below.
    DragHandle(editor, 1, 40);
    const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    SavePicture(image, "editor");
    // The stroke crosses the middle of the straight first segment.
    const int p = editor.PointSize();
    // With P 32 the two points are at y 100 and 49, so the sample is taken at x 50, y 74. The
    // handle of segment 0 sits there too but paints nothing between its arrows.
    const int y = (editor.PointYToPixel(0) + editor.PointYToPixel(1)) / 2;
    EXPECT_GT(image.getPixelAt(50, y).getGreen(), 200);
    EXPECT_EQ(p, 32);
}

// ---------------------------------------------------------------------------------------------
// Construction and bad input

TEST_F(MultiPointEnvelopeEditorTest, RequiredAttributesAndSizeChecks)
{
    struct BadCase
    {
        std::string mAttributes;
        std::string mColour;
        std::string mMessage;
    };

    const std::string green = "segment-color=\"#FF00FF00\"";
    // Each row breaks a single rule, so a refusal can be put down to that one.
    for (const BadCase& c :
         {BadCase{"max-points=\"8\"", "", "Attribute (segment-color) required not defined"},
          BadCase{"", green, "Attribute (max-points) required not defined"},
          BadCase{"max-points=\"5000\"", green, "attribute max-points too big: "},
          BadCase{"max-points=\"0\"", green, "E: max-points below 1"}})
    {
        Reset();
        try
        {
            Build(c.mAttributes, 400, 200, c.mColour);
            ADD_FAILURE() << "built with " << c.mAttributes;
        }
        catch (const CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.mMessage), std::string::npos) << e.what();
        }
        catch (const std::runtime_error&)
        {
            // The builder reported the exception and built nothing.
        }
        // Whichever way the failure arrived, no editor may be left under the root.
        EXPECT_EQ(mBuilder->Find("E"), nullptr);
    }
    Reset();
    ListEnvelopeEditor& lowered = Build("max-points=\"3\" min-points=\"9\"");
    // A minimum above the maximum is lowered to it, here from 9 to 3. The tensions are sized for
    // the maximum, and three points have two segments.
    EXPECT_EQ(lowered.mMinPoints, 3);
    EXPECT_EQ(lowered.mTensions.size(), 2u);
}

TEST_F(MultiPointEnvelopeEditorTest, AModelBeyondMaxPointsOrOutOfRangeIsBounded)
{
    // Created before the editor so that messages logged during its construction are counted as
    // well.
    TestSupport::LogCapture capture;
    ListEnvelopeEditor& editor = Build("max-points=\"6\" min-points=\"3\"");
    editor.mModelCount = 2000;
    // NaN compares false with both ends of a range, and casting it to int, as PointXToPixel does,
    // is undefined, so it has to be caught before that. 7 and -2 also break the rising order.
    editor.mModelX = {0.0f, std::nanf(""), 0.4f, 7.0f, -2.0f, 0.9f};
    editor.mModelY = {std::nanf(""), 4.0f, -1.0f, 0.5f, 0.5f, 0.5f};
    editor.mModelTension = {std::nanf(""), 3.0f, 0.5f, 0.5f, 0.5f};
    editor.RebuildPoints(false);
    EXPECT_EQ(editor.mPointCount, 6);
    editor.SetPointCount(3000);
    EXPECT_EQ(editor.mPointCount, 6);
    // Two requests went over the limit, 2000 from the model and 3000 directly, yet the warning is
    // written once.
    EXPECT_EQ(capture.Count("above max points"), 1u);
    for (int i = 0; i < editor.mPointCount; ++i)
    {
        const juce::Rectangle<int> bounds = editor.mPoints[static_cast<size_t>(i)]->getBounds();
        EXPECT_GE(bounds.getCentreY(), 0);
        EXPECT_LE(bounds.getCentreY(), 200);
        EXPECT_GE(bounds.getCentreX(), 0);
        EXPECT_LE(bounds.getCentreX(), 400);
    }
    editor.mModelCount = 1;
    editor.SetPointCount(1);
    EXPECT_EQ(editor.mPointCount, 3) << "never below min points";
}

TEST_F(MultiPointEnvelopeEditorTest, DeletedWhileAPointIsHoveredOrAHandleDragged)
{
    ListEnvelopeEditor& editor = Build("max-points=\"8\"");
    DraggablePoint& point = *editor.mPoints[1];
    const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
    point.mouseEnter(EventOn(point, centre, centre, {}));
    EXPECT_TRUE(point.isTimerRunning());
    // No mouseUp follows, so the editor is deleted with a handle still held and a point's timer
    // running.
    DragHandle(editor, 0, 20);
    mRoot.DeleteAllSmartChildren();
    // Gives timers and queued messages 60 ms to fire; one still aimed at a deleted component would
    // touch freed memory here. The references editor and point are already dangling.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
    EXPECT_EQ(mBuilder->Find("E"), nullptr);
}
} // namespace
} // namespace Kestavo
