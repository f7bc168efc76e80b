/*
 * Drives a CurveEditor with synthetic mouse events and checks the curve it writes, the calls that
 * reach the parameter controller, its undo history and the pixels it paints. A test stores a curve
 * with SetData, builds the editor from XML, picks a tool through a slot and then presses, drags
 * and releases. Expected curves come from formulas and literal values kept here, so they do not
 * lean on the editor's own arithmetic. The recorded calls pile up in one list that TakeCalls
 * empties, so a test clears it just before the step whose calls it counts.
 */
#include "CurveTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace Kestavo;
using namespace Kestavo::CurveTest;
using Kestavo::FrameTest::MouseAt;

namespace
{
// A 9-point curve in an editor of 80 x 100: x = mx / 40 - 1 and y = 1 - my / 50, so the mouse's
// x / 10 is the curve index and the mouse at y 50 is the middle line.
constexpr int kWidth = 80;
constexpr int kCurveEditorHeight = 100;
constexpr float kInitial = 0.5f;

// The attributes are pasted inside the opening tag, so they must be complete XML attributes such
// as alpha-value="1". The title "C" is the name a test can later pass to the builder's Find.
std::string Editor(const std::string& attributes = "")
{
    return R"(<curve-editor title="C" x="0" y="0" w="80" h="100" color="0xFF3080C0" )" +
           attributes + R"(><multiple_params title="Curve" param="1"/></curve-editor>)";
}

void Press(CurveEditor& editor, juce::Point<float> at)
{
    editor.mouseDown(MouseAt(editor, at.x, at.y));
}

// The event carries the press position as well as the current one, so `from` must be the same
// point that was given to Press.
void DragTo(CurveEditor& editor, juce::Point<float> from, juce::Point<float> to)
{
    editor.mouseDrag(MouseAt(editor, to.x, to.y, {}, from));
}

void Release(CurveEditor& editor, juce::Point<float> from, juce::Point<float> to)
{
    editor.mouseUp(MouseAt(editor, to.x, to.y, {}, from));
}

// Press, drag and release must come in this order. A test that inspects the state in the middle of
// a gesture calls the three steps itself instead.
void Stroke(CurveEditor& editor, juce::Point<float> from, juce::Point<float> to)
{
    Press(editor, from);
    DragTo(editor, from, to);
    Release(editor, from, to);
}

// The cast needs the exact type the slot was registered with: any other signature makes any_cast
// throw. The ASSERT leaves only this helper, not the test that called it.
void CallSlot(CurveEditor& editor, const std::string& name)
{
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(editor.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void()>>(entry.value)();
}

// Goes through the "SetActive" slot as the user interface would, then reads the tool back, so that
// a number the editor did not accept shows up here and not as a puzzling curve later.
void SetTool(CurveEditor& editor, int32_t tool)
{
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(editor.GetSlot("SetActive", entry));
    boost::any_cast<std::function<void(int32_t)>>(entry.value)(tool);
    ASSERT_EQ(editor.GetTool(), tool);
}

// The noise the tool adds at each index of a stroke over the whole 9-point curve, from seed 0.
std::vector<float> NoiseOver(float y)
{
    // Index 0 uses the seed 0 and therefore stays at 0.5. Index 1 uses 907633515, which adds
    // 0.0908 for y = 1 and gives about 0.5908.
    std::vector<float> values;
    uint32_t seed = 0;
    for (int i = 0; i <= 8; ++i)
    {
        // The seed is read as a signed number, so the noise goes both ways: at most about 0.215 up
        // or down for y = 1.
        values.push_back(static_cast<float>(kInitial + static_cast<int32_t>(seed) * 1e-10 *
                                                           static_cast<double>(y)));
        // Unsigned arithmetic wraps modulo 2^32 by definition; the same product in int32_t would
        // overflow, which is undefined.
        seed = seed * 196314165u + 907633515u;
    }
    return values;
}

// One stroke of one tool over a curve holding 0.5 everywhere, from the left edge on the middle
// line to `to`.
struct ToolCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* mName;
    int32_t mTool;
    // In editor pixels: {80, 0} is index 8 at y = 1, {80, 25} is index 8 at y = 0.5 and {40, 0} is
    // index 4 at y = 1.
    juce::Point<float> mTo;
    // The work buffer at indices 0 .. 8 while dragging (empty: the tool does not preview).
    std::function<std::vector<float>()> mPreview;
    // The curve after the release.
    std::function<std::vector<float>()> mAfter;
    // Differs from mTool only for the exponential, which moves on to its reshaping state at the
    // release.
    int32_t mToolAfter;
};

// A straight line from 0 at index 0 to 1 at index 8, so index 4 is 0.5. Index 0 is a parameter
// because the pencil writes it while the line tool leaves the old value there.
std::vector<float> Ramp(float first)
{
    std::vector<float> values;
    for (int i = 0; i <= 8; ++i)
    {
        values.push_back(i == 0 ? first : 0.125f * static_cast<float>(i));
    }
    return values;
}

// The previewing tools draw index 0 in the work buffer but do not write it to the curve, so the
// expected result keeps the old 0.5 there.
std::vector<float> Keep0(std::vector<float> values)
{
    values[0] = kInitial;
    return values;
}

// Runs from 0 at index 0 to exactly y at index 8, whatever k is; a larger k rises earlier. With k
// = 1 and y = 1, index 4 is 0.3935 / 0.6321 = 0.6225. k must not be 0, because both differences
// would then be 0.
std::vector<float> Exponential(float k, float y)
{
    std::vector<float> values;
    for (int i = 0; i <= 8; ++i)
    {
        values.push_back(
            static_cast<float>((1.0 - std::exp(k * (0.0 - i) / 8.0)) / (1.0 - std::exp(-k)) * y));
    }
    return values;
}

// One full turn over 8 indices: index 2 holds y, index 4 holds 0 and index 6 holds -y.
std::vector<float> Sine(float y)
{
    std::vector<float> values;
    for (int i = 0; i <= 8; ++i)
    {
        values.push_back(
            static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * i / 8) * y));
    }
    return values;
}

// Each row starts at {0, 50}, which is index 0 at y = 0. The eraser ends at y = 1 and still
// expects zeros, which shows that the mouse height does not matter to it. The square splits at
// index 4, which already belongs to the upper half.
const ToolCase kToolCases[] = {
    {"line",
     CurveEditor::kLine,
     {80, 0},
     [] { return Ramp(0.0f); },
     [] { return Ramp(kInitial); },
     CurveEditor::kLine},
    {"pencil",
     CurveEditor::kPencil,
     {80, 0},
     nullptr,
     [] { return Ramp(0.0f); },
     CurveEditor::kPencil},
    {"eraser",
     CurveEditor::kEraser,
     {40, 0},
     nullptr,
     [] { return std::vector<float>{0, 0, 0, 0, 0, kInitial, kInitial, kInitial, kInitial}; },
     CurveEditor::kEraser},
    {"square",
     CurveEditor::kSquare,
     {80, 25},
     [] { return std::vector<float>{-0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; },
     [] { return std::vector<float>{kInitial, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; },
     CurveEditor::kSquare},
    {"exponential",
     CurveEditor::kExponential,
     {80, 0},
     [] { return Exponential(1.0f, 1.0f); },
     [] { return Keep0(Exponential(1.0f, 1.0f)); },
     CurveEditor::kExponentialReshape},
    {"sine",
     CurveEditor::kSine,
     {80, 0},
     [] { return Sine(1.0f); },
     [] { return Keep0(Sine(1.0f)); },
     CurveEditor::kSine},
    {"noise",
     CurveEditor::kNoise,
     {80, 0},
     [] { return NoiseOver(1.0f); },
     [] { return Keep0(NoiseOver(1.0f)); },
     CurveEditor::kNoise},
};

class ToolTest : public CurveWidgetTest, public ::testing::WithParamInterface<ToolCase>
{
};

class CurveEditorTest : public CurveWidgetTest
{
protected:
    // The curve has to be stored before the build, since the editor takes its number of points
    // from it. The calls recorded up to here are thrown away, so a test sees only those of its own
    // gestures.
    CurveEditor& BuildEditor(const std::string& attributes = "", float initial = kInitial)
    {
        SetData(kCurve, std::vector<float>(9, initial));
        CurveEditor& editor = Build<CurveEditor>(Editor(attributes));
        TakeCalls();
        return editor;
    }
};

// Counts exact matches only, so pixels blended at an edge or painted with a lower alpha do not
// count.
int CountColour(const juce::Image& image, juce::Rectangle<int> area, uint32_t argb)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            count += image.getPixelAt(x, y).getARGB() == argb ? 1 : 0;
        }
    }
    return count;
}

void ExpectCurve(const std::vector<float>& got, const std::vector<float>& expected,
                 const char* what)
{
    // A different size ends the comparison here, before the loop could read past the shorter
    // vector.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i], expected[i], 1e-6f) << what << " at index " << i;
    }
}
} // namespace

TEST_P(ToolTest, OneStrokePreviewsThenWritesAtTheRelease)
{
    const ToolCase& row = GetParam();
    SetData(kCurve, std::vector<float>(9, kInitial));
    auto& editor = Build<CurveEditor>(Editor());
    ASSERT_EQ(editor.getWidth(), kWidth);
    ASSERT_EQ(editor.getHeight(), kCurveEditorHeight);
    SetTool(editor, row.mTool);
    // Whatever building and choosing the tool recorded is dropped, so that BeginEdit can be
    // expected as the very first call.
    TakeCalls();

    const juce::Point<float> from{0, 50};
    Press(editor, from);
    DragTo(editor, from, row.mTo);
    if (row.mPreview)
    {
        // While previewing, the stroke exists only in the work buffer and the model still holds
        // the old curve. A tool without a preview must already have written its final values at
        // this point.
        EXPECT_TRUE(editor.IsPreviewActive());
        ExpectCurve(editor.GetWorkBuffer(), row.mPreview(), "preview");
        ExpectCurve(Curve(), std::vector<float>(9, kInitial), "the curve while previewing");
        EXPECT_FALSE(editor.GetPreviewPath().isEmpty());
    }
    else
    {
        EXPECT_FALSE(editor.IsPreviewActive());
        ExpectCurve(Curve(), row.mAfter(), "written while dragging");
    }
    Release(editor, from, row.mTo);
    ExpectCurve(Curve(), row.mAfter(), "after the release");
    EXPECT_FALSE(editor.IsPreviewActive());
    EXPECT_EQ(editor.GetTool(), row.mToolAfter);

    // One gesture at the controller; the curve goes without notification, while dragging only
    // from the tools that write straight into it.
    const std::vector<std::string> calls = TakeCalls();
    // The smallest gesture is BeginEdit, one send and EndEdit. The check also guards front() and
    // back(), which must not be called on an empty vector.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "BeginEdit 1");
    EXPECT_EQ(calls.back(), "EndEdit 1");
    const size_t sends = static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(),
        [](const std::string& call) { return call.rfind("SetValueFromData 1 [", 0) == 0; }));
    // A previewing tool sends once, at the release. A tool that writes directly sends twice, once
    // for the single drag and once at the release.
    EXPECT_EQ(sends, row.mPreview ? 1u : 2u);
    // Together with the first and last call this leaves no room for anything else inside the
    // gesture.
    EXPECT_EQ(calls.size(), sends + 2);
    for (const std::string& call : calls)
    {
        EXPECT_EQ(call.find("notify"), std::string::npos) << call;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolTest, ::testing::ValuesIn(kToolCases),
                         [](const auto& tested) { return std::string(tested.param.mName); });

// Both ends of the stroke lie on index 4, so a shape computed by dividing by the stroke's width
// would divide by zero. The curve must stay as it was and hold no infinity or NaN.
TEST_F(CurveEditorTest, StrokesWithoutHorizontalMovementWriteNothing)
{
    auto& editor = BuildEditor();
    for (const int32_t tool : {CurveEditor::kPencil, CurveEditor::kEraser, CurveEditor::kLine,
                               CurveEditor::kExponential, CurveEditor::kSine})
    {
        SetTool(editor, tool);
        Stroke(editor, {40, 50}, {40, 0});
        ExpectCurve(Curve(), std::vector<float>(9, kInitial), "vertical stroke");
    }
    for (const float value : Curve())
    {
        EXPECT_TRUE(std::isfinite(value));
    }
}

// The exponential takes two gestures: the drag sets range and amplitude, then moving the mouse
// without a button changes the curvature until a click writes the result.
TEST_F(CurveEditorTest, TheExponentialIsReshapedBetweenDragsAndCommittedByAClick)
{
    auto& editor = BuildEditor();
    SetTool(editor, CurveEditor::kExponential);
    Stroke(editor, {0, 50}, {80, 0});
    ASSERT_EQ(editor.GetTool(), CurveEditor::kExponentialReshape);
    // Its stroke stays drawn as the preview.
    EXPECT_FALSE(editor.GetPreviewPath().isEmpty());
    // Kept for comparison, because the mouse moves below may change the work buffer but not the
    // model.
    const std::vector<float> drawn = Curve();

    // The mouse at y = 0.6 (my = 20): curvature (0.6 + 1) x 12.5 = 20, amplitude kept.
    editor.mouseMove(MouseAt(editor, 30, 20));
    EXPECT_FLOAT_EQ(editor.GetExponent(), 20.0f);
    ExpectCurve(editor.GetWorkBuffer(), Exponential(20.0f, 1.0f), "reshaped");
    ExpectCurve(Curve(), drawn, "not yet committed");
    // At the bottom the curvature would be 0: the smallest one instead.
    editor.mouseMove(MouseAt(editor, 30, 100));
    EXPECT_FLOAT_EQ(editor.GetExponent(), 0.001f);
    // Returns to curvature 20, so that the click commits that shape and not the almost straight
    // one of 0.001.
    editor.mouseMove(MouseAt(editor, 30, 20));

    // The click lands where the mouse already is, so only the commit changes the curve and not
    // another reshaping.
    Press(editor, {30, 20});
    EXPECT_EQ(editor.GetTool(), CurveEditor::kExponential) << "2 again at the next press";
    Release(editor, {30, 20}, {30, 20});
    ExpectCurve(Curve(), Keep0(Exponential(20.0f, 1.0f)), "committed by the click");
    EXPECT_EQ(editor.GetTool(), CurveEditor::kExponentialReshape);
    // One entry from the first drag and one from the commit; the mouse moves in between added
    // none.
    EXPECT_EQ(editor.GetUndoHistory().size(), 2u);
}

// The undo history holds the curves that resulted from edits, with the current one last. Undo
// therefore needs a second entry to return to, and the curve from before the first edit is not
// among them.
TEST_F(CurveEditorTest, UndoNeedsTwoCurvesAndRedoIsEmptiedByANewEdit)
{
    auto& editor = BuildEditor();
    SetTool(editor, CurveEditor::kLine);
    Stroke(editor, {0, 50}, {80, 0});
    const std::vector<float> first = Curve();
    ASSERT_EQ(editor.GetUndoHistory().size(), 1u);

    // A first edit alone: nothing to go back to.
    CallSlot(editor, "Undo");
    ExpectCurve(Curve(), first, "after the first undo");
    EXPECT_TRUE(editor.GetRedoHistory().empty());

    SetTool(editor, CurveEditor::kSquare);
    Stroke(editor, {0, 50}, {80, 25});
    const std::vector<float> second = Curve();
    ASSERT_EQ(editor.GetUndoHistory().size(), 2u);
    // Empties the record so that the undo's own call can be counted alone.
    TakeCalls();

    CallSlot(editor, "Undo");
    ExpectCurve(Curve(), first, "undone");
    EXPECT_EQ(editor.GetUndoHistory().size(), 1u) << "the notified change is not pushed again";
    EXPECT_EQ(editor.GetRedoHistory().size(), 1u);
    std::vector<std::string> calls = TakeCalls();
    // Undo sends the curve in a single call without BeginEdit and EndEdit around it, and unlike a
    // stroke it asks for notification.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("SetValueFromData 1 [", 0), 0u);
    EXPECT_NE(calls[0].find("] notify"), std::string::npos) << "undo notifies";

    CallSlot(editor, "Redo");
    ExpectCurve(Curve(), second, "redone");
    EXPECT_EQ(editor.GetUndoHistory().size(), 2u);
    EXPECT_TRUE(editor.GetRedoHistory().empty());
    CallSlot(editor, "Redo");
    ExpectCurve(Curve(), second, "nothing more to redo");

    // Puts one curve back into the redo history, so that the next stroke has something to clear.
    CallSlot(editor, "Undo");
    ASSERT_EQ(editor.GetRedoHistory().size(), 1u);
    SetTool(editor, CurveEditor::kEraser);
    // Erases indices 0 to 2. The undo history grows from 1 to 2 again, with the erased curve in
    // place of the undone one.
    Stroke(editor, {0, 50}, {20, 50});
    EXPECT_TRUE(editor.GetRedoHistory().empty()) << "a new edit empties the redo history";
    EXPECT_EQ(editor.GetUndoHistory().size(), 2u);

    // A change from outside the editor is recorded too; the same curve again is not.
    SetData(kCurve, std::vector<float>(9, -0.25f));
    editor.UpdateViewFromModel(kCurve);
    editor.UpdateViewFromModel(kCurve);
    // Two curves from edits plus the one from outside; the second, identical update added nothing.
    EXPECT_EQ(editor.GetUndoHistory().size(), 3u);
    CallSlot(editor, "Undo");
    // Index 0 tells the three curves apart: 0.5 after the line, 0 after the eraser and -0.25 from
    // outside.
    EXPECT_FLOAT_EQ(Curve()[0], 0.0f) << "back to the erased curve";
}

// The turn is fitted to the stroke and not to the whole curve. Here it spans 4 indices, so the
// values at 3, 4, 5 and 6 are 0.8, 0, -0.8 and 0.
TEST_F(CurveEditorTest, TheSineOverEightIndicesRunsOneTurnAndItsFirstIndexIsKept)
{
    auto& editor = BuildEditor();
    SetTool(editor, CurveEditor::kSine);
    // Indices 2 to 6 and y = 0.8 (my = 10).
    Stroke(editor, {20, 50}, {60, 10});
    std::vector<float> expected(9, kInitial);
    // Starts one past the stroke's first index, which keeps its 0.5.
    for (int i = 3; i <= 6; ++i)
    {
        expected[static_cast<size_t>(i)] =
            static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * (i - 2) / 4) * 0.8);
    }
    ExpectCurve(Curve(), expected, "sine from index 2");
}

TEST_F(CurveEditorTest, TheNoiseSeedWrapsAsAnUnsignedProduct)
{
    EXPECT_EQ(CurveEditor::NextNoiseSeed(0), 907633515);
    // 907633515 * 196314165 + 907633515 wraps past 2^32 many times.
    const uint32_t expected = 907633515u * 196314165u + 907633515u;
    EXPECT_EQ(CurveEditor::NextNoiseSeed(907633515), static_cast<int32_t>(expected));
    EXPECT_EQ(CurveEditor::NextNoiseSeed(std::numeric_limits<int32_t>::max()),
              static_cast<int32_t>(0x7FFFFFFFu * 196314165u + 907633515u));
    // As an unsigned number -1 is 2^32 - 1, so the product is minus the multiplier and the result
    // is 907633515 - 196314165 = 711319350.
    EXPECT_EQ(CurveEditor::NextNoiseSeed(-1), static_cast<int32_t>(907633515u - 196314165u));
}

TEST_F(CurveEditorTest, ANotEditableEditorOrOneWithoutValidDataIgnoresTheMouse)
{
    auto& editor = BuildEditor();
    editor.SetEditable(false);
    Stroke(editor, {0, 50}, {80, 0});
    EXPECT_TRUE(TakeCalls().empty());
    ExpectCurve(Curve(), std::vector<float>(9, kInitial), "not editable");

    editor.SetEditable(true);
    // The editor was built for 9 points and now finds 5 in the model, so a stroke computed for 9
    // indices must not be written.
    SetData(kCurve, std::vector<float>(5, kInitial));
    Stroke(editor, {0, 50}, {80, 0});
    for (const std::string& call : TakeCalls())
    {
        // Other calls are allowed here; "Edit" matches both BeginEdit and EndEdit.
        EXPECT_EQ(call.find("Edit"), std::string::npos) << call;
        EXPECT_EQ(call.find("SetValueFromData"), std::string::npos) << call;
    }
    ExpectCurve(Curve(), std::vector<float>(5, kInitial), "data of another size");
}

TEST_F(CurveEditorTest, TheFillTakesTheAlphaValueAndTheDisabledEditorIsFaint)
{
    // The curve at the top: the fill runs from row 0 to the middle, far from the outline's glow
    // (glow size 0.1: 5 px).
    auto& editor = BuildEditor(R"(glow-size="0.1" alpha-value="1")", 1.0f);
    EXPECT_FLOAT_EQ(editor.GetGlowSize(), 0.1f);
    juce::Colour pixel = ScaledSnapshot(editor, 1).getPixelAt(40, 30);
    // 77 of 255 is about 30 percent, the strength of the fill when "alpha-value" is 1.
    EXPECT_EQ(pixel.getAlpha(), 77);
    // The image stores colours multiplied by alpha. At alpha 77 one stored level stands for about
    // 3.3 levels of the real colour, hence the tolerance of 3.
    EXPECT_NEAR(pixel.getRed(), 0x30, 3);
    EXPECT_NEAR(pixel.getGreen(), 0x80, 3);
    EXPECT_NEAR(pixel.getBlue(), 0xC0, 3);
    // Below the middle line nothing is filled.
    EXPECT_EQ(ScaledSnapshot(editor, 1).getPixelAt(40, 80).getAlpha(), 0);

    editor.setEnabled(false);
    pixel = ScaledSnapshot(editor, 1).getPixelAt(40, 30);
    // About 5 percent instead of 30, at the same pixel and with the same curve.
    EXPECT_EQ(pixel.getAlpha(), 13);

    // "alpha-value" 0 leaves the fill out.
    SmartComponent root{"Other"};
    root.setBounds(0, 0, 200, 200);
    TestSupport::TestUiBuilder builder{root};
    JuceKestavoLib::RegisterFrameWidgets(builder.GetCreatorCatalogue());
    builder.SetParameterControllerGenerator(&mParameters);
    // The parameters are shared with the first editor, so this one shows the same curve at the top
    // and only the attribute differs.
    builder.Build("<gui>" + Editor(R"(glow-size="0.1" alpha-value="0")") + "</gui>");
    auto* clear = dynamic_cast<CurveEditor*>(builder.Find("C"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(ScaledSnapshot(*clear, 1).getPixelAt(40, 30).getAlpha(), 0);
}

TEST_F(CurveEditorTest, ThePreviewIsDrawnInMagentaWhileDragging)
{
    // The curve at the bottom; a line dragged from the middle line to the top right.
    auto& editor = BuildEditor(R"(glow-size="0.1")", -1.0f);
    SetTool(editor, CurveEditor::kLine);
    // Press and drag without a release, since the preview is drawn only during the gesture.
    Press(editor, {0, 50});
    DragTo(editor, {0, 50}, {80, 0});
    // Index 4 of the preview is 0.5: around row 25 at x = 40 the 3 px stroke is opaque magenta.
    EXPECT_GT(CountColour(ScaledSnapshot(editor, 1), {36, 21, 9, 9}, 0xFFFF00FFu), 0);
    // The curve at the bottom kept its own outline out of the sampled square. After the release
    // the whole picture is searched, so no trace of the preview may remain anywhere.
    Release(editor, {0, 50}, {80, 0});
    EXPECT_EQ(
        CountColour(ScaledSnapshot(editor, 1), {0, 0, kWidth, kCurveEditorHeight}, 0xFFFF00FFu), 0)
        << "no preview after the release";
}

TEST_F(CurveEditorTest, TheEditorsTrailsLieOnItsPointsSixPixelsWideAndFading)
{
    // A flat curve at the middle line; one voice moving down from point 8 to 6 to 4.
    std::vector<float> remanence(32 * 3, 0.0f);
    // Voice 0 fills the first 3 of the 32 x 3 values, newest position first. The other voices stay
    // at 0, which means no position.
    remanence[0] = 8;
    remanence[1] = 6;
    remanence[2] = 4;
    mParameters.Parameter(kRemanence).mData = Bytes(remanence);
    SetData(kCurve, std::vector<float>(9, 0.0f));
    auto& editor = Build<CurveEditor>(
        R"(<curve-editor title="C" x="0" y="0" w="80" h="100" color="0xFF204060" glow-size="0.02">
             <multiple_params title="Curve" param="1"/>
             <multiple_params title="Remanence" param="3"/></curve-editor>)");
    const juce::Image picture = ScaledSnapshot(editor, 1);
    // Trail 1 (points 8 to 6, x 60 to 80) then trail 2 (points 6 to 4, x 40 to 60), rows 47 to
    // 52; row 47 is clear of the 3 px outline.
    for (const auto& [x, alpha] : {std::pair{63, 204}, std::pair{50, 163}})
    {
        // The alphas are 0.8 and 0.64 of 255, so each older trail has 0.8 times the strength of
        // the one before. Row 47 is the first of the 6 px and row 46 must be empty.
        const juce::Colour pixel = picture.getPixelAt(x, 47);
        EXPECT_EQ(pixel.getAlpha(), alpha) << x;
        EXPECT_NEAR(pixel.getRed(), 0x5F, 2) << x;
        EXPECT_NEAR(pixel.getBlue(), 0x8D, 2) << x;
        EXPECT_EQ(picture.getPixelAt(x, 46).getAlpha(), 0) << x;
    }
    EXPECT_EQ(picture.getPixelAt(30, 47).getAlpha(), 0) << "no trail left of point 4";
    // The dot of the newest position, on point 8 (x = 80).
    const juce::Colour dot = picture.getPixelAt(78, 50);
    // Point 8 lies on the right edge of the picture, so the dot is read 2 px to the left of its
    // centre.
    EXPECT_EQ(dot.getAlpha(), 255);
    EXPECT_NEAR(dot.getRed(), 0x5F, 2);
    EXPECT_NEAR(dot.getBlue(), 0x8D, 2);
}
