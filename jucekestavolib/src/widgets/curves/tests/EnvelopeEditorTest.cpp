/*
 * Drives the envelope editor widget through its mouse handlers and getters and checks what reaches
 * the bound parameters. A test fills the eleven entries with SetEnvelope, builds the editor from
 * an XML element, then runs Press, DragTo and Release at pixel positions derived from the editor's
 * own mapping. The fixture records the parameter calls as text such as "SetValue 13 ...", where
 * entry i has the id 10 + i. Values are set before Build, or announced afterwards with
 * UpdateViewFromModel, so that the editor shows them. Two parameterised suites vary the pointer
 * precision and the disabled state.
 */
#include "widgets/curves/EnvelopeEditor.h"

#include "BoundCurvesFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::EnvelopeEditor;

namespace
{
// 430 x 107: 100 pixels are about one envelope unit across, 101 pixels one level unit up.
constexpr int kEditorWidth = 430;
constexpr int kEditorHeight = 107;
const juce::Colour kEditorLine(0xFF40C0FFu);

// The title "C" is the name that build errors start with. The number of entries sets how many
// parameters are bound, so 10 makes a list that is one too short. The unresolved indexes are
// entries bound to no parameter, which get the id -1.
std::string EnvelopeEditorXml(const std::string& attributes = "", size_t entries = 11,
                              const std::vector<size_t>& unresolved = {})
{
    return R"(<envelopeeditor title="C" x="0" y="0" w=")" + std::to_string(kEditorWidth) +
           R"(" h=")" + std::to_string(kEditorHeight) + R"(" line-color="#FF40C0FF" )" +
           attributes + ">" + Entries(entries, unresolved) + "</envelopeeditor>";
}

// The helpers call the mouse handlers directly, so a gesture needs no real pointer. Their order
// matters: the press picks the point and the precision, the drag moves what was picked, and the
// release ends the edit.
class EnvelopeEditorTest : public BoundCurvesFixture
{
protected:
    /** Level 1 at the start, stages of 0.5 to levels 0.8, 0.6 and 0.4, release 0.5 to 0. */
    void SetEnvelope()
    {
        // Entry 0 is the start level, then entries 1 to 8 are pairs of time and level for points 1
        // to 4. Times add up: point 3 lies at 0.5 + 0.5 + 0.5 = 1.5. Entry 9 is the other time of
        // point 4, shown when the switch in entry 10 is 1; its 0.9 differs from entry 7's 0.5, so
        // a mix-up shows in the position.
        const float values[] = {1.0f, 0.5f, 0.8f, 0.5f, 0.6f, 0.5f, 0.4f, 0.5f, 0.0f, 0.9f, 0.0f};
        for (size_t i = 0; i < 11; ++i)
        {
            Value(i) = values[i];
        }
    }

    /** The pixel of point k as the editor draws it. */
    static juce::Point<float> PixelOf(const EnvelopeEditor& editor, size_t k)
    {
        const juce::Point<float> point = editor.GetPoint(k);
        // ToPixel yields whole pixels, so this can lie a fraction of a pixel off the point. A
        // press here is still within reach of it.
        return editor.ToPixel(point.x, point.y).toFloat();
    }

    static void Press(EnvelopeEditor& editor, juce::Point<float> at,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor.mouseDown(MouseAt(editor, at.x, at.y, mods));
    }

    // The event carries the place of the press as well as the current position, hence both
    // arguments.
    static void DragTo(EnvelopeEditor& editor, juce::Point<float> from, juce::Point<float> to,
                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor.mouseDrag(MouseAt(editor, to.x, to.y, mods, from));
    }

    static void Release(EnvelopeEditor& editor, juce::Point<float> from, juce::Point<float> to)
    {
        // The empty modifiers say that no button is held any more.
        editor.mouseUp(MouseAt(editor, to.x, to.y, {}, from));
    }
};

TEST_F(EnvelopeEditorTest, PointZeroAtLevelOneSitsAtFiveThreeWithAHandleFiveWide)
{
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());
    EXPECT_EQ(editor.ToPixel(0.0f, 1.0f), juce::Point<int>(5, 3));
    EXPECT_EQ(editor.GetHandleSize(), 5);
    EXPECT_TRUE(editor.GetPressClick());
    // x4 = x3 + 0.2 + t4.
    EXPECT_FLOAT_EQ(editor.GetPoint(4).x, 1.5f + 0.2f + 0.5f);

    const juce::Image picture = Snapshot(editor);
    KeepShot(picture, "envelopeeditor.png");
    // The handle of point 0: outlined in the line colour, its inside at alpha 128 over the glow.
    const juce::Colour centre = picture.getPixelAt(5, 3);
    EXPECT_GT(centre.getAlpha(), 128);
    EXPECT_NEAR(centre.getBlue(), kEditorLine.getBlue(), 40);
    // Above the line nothing is drawn; below it the fill fades from alpha 33 to 0.
    EXPECT_EQ(picture.getPixelAt(300, 2).getAlpha(), 0);
    // Column 100 is about 0.95 units in, between point 1 at level 0.8 and point 2 at 0.6. The line
    // there lies between rows 23 and 43 (3 + 0.2 * 101 and 3 + 0.4 * 101), so rows 60 and 104 are
    // both in the fill, the second at level 0.
    const juce::Colour high = picture.getPixelAt(100, 60);
    const juce::Colour low = picture.getPixelAt(100, 104);
    EXPECT_GT(high.getAlpha(), 0);
    EXPECT_LE(high.getAlpha(), 33);
    EXPECT_LT(low.getAlpha(), high.getAlpha());

    // A new size takes a new handle size at the layout.
    editor.setSize(kEditorWidth, 200);
    EXPECT_EQ(editor.GetHandleSize(), 10);
}

TEST_F(EnvelopeEditorTest, APressOutOfReachGrabsNothingAndOnlyTheBaseHandlersRun)
{
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());
    MouseCounter counter;
    editor.AddListener(&counter);
    // 0.11 envelope units right of point 1 (squared distance 0.0121).
    const juce::Point<float> point = editor.GetPoint(1);
    // Inverts the pointer mapping by hand: a pointer at x stands for kLeft + x / width * kSpanX,
    // and the level falls from kTop as y grows. Going through ToPixel instead would round to whole
    // pixels and blur the distance of 0.11.
    const float x =
        (point.x + 0.11f - EnvelopeEditor::kLeft) / EnvelopeEditor::kSpanX * kEditorWidth;
    const float y = (EnvelopeEditor::kTop - point.y) / EnvelopeEditor::kSpanY * kEditorHeight;
    const juce::Point<float> at(x, y);
    Press(editor, at);
    EXPECT_EQ(editor.GetGrabbedPoint(), -1);
    DragTo(editor, at, at + juce::Point<float>(30.0f, 30.0f));
    Release(editor, at, at + juce::Point<float>(30.0f, 30.0f));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(counter.mDowns, 1);
    EXPECT_EQ(counter.mDrags, 1);
    EXPECT_EQ(counter.mUps, 1);
    // The counter is a local that dies with this body, while the editor is held by reference and
    // lives on, so the counter has to come off the listener list first.
    editor.RemoveListener(&counter);
}

TEST_F(EnvelopeEditorTest, CoincidingPointsGiveTheLowerOne)
{
    SetEnvelope();
    Value(1) = 0.0f; // point 1 on point 0
    Value(2) = 1.0f;
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());
    const juce::Point<float> at = PixelOf(editor, 0);
    // Guards the setup: if the two pixels differed, grabbing point 0 would prove nothing about the
    // tie.
    ASSERT_EQ(at, PixelOf(editor, 1));
    Press(editor, at);
    EXPECT_EQ(editor.GetGrabbedPoint(), 0);
    // Point 0 has a level but no time of its own, so its press opens one edit, not two.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"BeginEdit 10"});
}

TEST_F(EnvelopeEditorTest, DraggingPointTwoIsOneGestureOnItsTwoEntriesWithoutNotification)
{
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());
    const juce::Point<float> from = PixelOf(editor, 2);
    // 0.2 envelope units right and 0.2 down (pointer units: width and height span the window).
    const juce::Point<float> to =
        from + juce::Point<float>(0.2f / EnvelopeEditor::kSpanX * kEditorWidth,
                                  0.2f / EnvelopeEditor::kSpanY * kEditorHeight);
    Press(editor, from);
    ASSERT_EQ(editor.GetGrabbedPoint(), 2);
    DragTo(editor, from, to);
    Release(editor, from, to);
    // 0.5 + 0.2 and 0.6 - 0.2: moving right lengthens the stage, moving down lowers the level.
    EXPECT_NEAR(Value(3), 0.7f, 0.01f);
    EXPECT_NEAR(Value(4), 0.4f, 0.01f);
    const std::vector<std::string> calls = TakeCalls();
    // Six calls mean that the release closes both edits without writing the values again. The size
    // is asserted first because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "BeginEdit 13");
    EXPECT_EQ(calls[1], "BeginEdit 14");
    // With start position 0, rfind can match at the front alone, so this is a starts-with test
    // that leaves the written number open.
    EXPECT_EQ(calls[2].rfind("SetValue 13 ", 0), 0u);
    EXPECT_EQ(calls[3].rfind("SetValue 14 ", 0), 0u);
    EXPECT_EQ(calls[4], "EndEdit 13");
    EXPECT_EQ(calls[5], "EndEdit 14");
    for (const std::string& call : calls)
    {
        EXPECT_EQ(call.find("notify"), std::string::npos) << call;
    }
    EXPECT_EQ(editor.GetGrabbedPoint(), -1);
    // The point is drawn where the values put it.
    EXPECT_NEAR(editor.GetPoint(2).x, 0.5f + 0.7f, 0.01f);
}

TEST_F(EnvelopeEditorTest, ALockedLastLevelLeavesEntryEightAtItsPressValue)
{
    SetEnvelope();
    Value(8) = 0.3f;
    // The attribute counts points from one: y5 is the level of point 4, which is entry 8.
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml(R"(y5-locked="true")"));
    const juce::Point<float> from = PixelOf(editor, 4);
    const juce::Point<float> to = from + juce::Point<float>(-20.0f, -40.0f);
    Press(editor, from);
    ASSERT_EQ(editor.GetGrabbedPoint(), 4);
    DragTo(editor, from, to);
    Release(editor, from, to);
    // The time is still free: 20 pixels to the left take about 0.2 off the 0.5.
    EXPECT_NEAR(Value(7), 0.5f - 20.0f / kEditorWidth * EnvelopeEditor::kSpanX, 1e-4f);
    EXPECT_FLOAT_EQ(Value(8), 0.3f);
    const std::vector<std::string> calls = TakeCalls();
    // The locked level is still sent as part of the gesture, with the value it had at the press.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetValue 18 0.300000"), calls.end());
}

TEST_F(EnvelopeEditorTest, TheSwitchShowsEntryNineAndTheDragWritesEntrySevenFromIt)
{
    SetEnvelope();
    // Entries 7 and 9 differ so that the result shows where the drag started from: 10 pixels give
    // about 0.4 from entry 9's 0.3, but would give about 0.2 from entry 7's 0.1.
    Value(7) = 0.1f;
    Value(9) = 0.3f;
    Value(10) = 1.0f;
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());
    EXPECT_EQ(editor.GetSwitch(), 1);
    EXPECT_FLOAT_EQ(editor.GetPoint(4).x, 1.5f + 0.2f + 0.3f);
    const juce::Point<float> from = PixelOf(editor, 4);
    const juce::Point<float> to = from + juce::Point<float>(10.0f, 0.0f);
    Press(editor, from);
    DragTo(editor, from, to);
    Release(editor, from, to);
    EXPECT_NEAR(Value(7), 0.3f + 10.0f / kEditorWidth * EnvelopeEditor::kSpanX, 1e-4f);
    EXPECT_FLOAT_EQ(Value(9), 0.3f);
    // Still drawn at entry 9's time.
    EXPECT_FLOAT_EQ(editor.GetPoint(4).x, 1.5f + 0.2f + 0.3f);
}

struct PrecisionCase
{
    // Becomes the gtest name of the case, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* mName;
    const char* mAttributes;
    // Press and drag have their own modifiers so that a row can change Ctrl in the middle of a
    // gesture.
    juce::ModifierKeys mPressMods;
    juce::ModifierKeys mDragMods;
    float mDivisor; // of the pointer's movement
    // Whether the build must log the precision warning; a row with false also asserts that the
    // warning is absent.
    bool mWarned;
};

class EnvelopePrecisionTest : public EnvelopeEditorTest,
                              public ::testing::WithParamInterface<PrecisionCase>
{
};

TEST_P(EnvelopePrecisionTest, TheDragFollowsThePointerByThePrecisionChosenAtThePress)
{
    const PrecisionCase& row = GetParam();
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml(row.mAttributes));
    EXPECT_EQ(mLog.Contains("gui", LogLevel::Warning, "is no precision"), row.mWarned);
    const juce::Point<float> from = PixelOf(editor, 2);
    // 40 pixels are about 0.4 units, so at divisor 1 the time reaches about 0.9. A much longer
    // drag would meet the upper limit of 1 and hide the divisor.
    const juce::Point<float> to = from + juce::Point<float>(40.0f, 20.0f);
    Press(editor, from, row.mPressMods);
    DragTo(editor, from, to, row.mDragMods);
    Release(editor, from, to);
    // The expectation uses the pointer's movement, not its position, so the pixel rounding of the
    // start cancels out. A move downwards gives a negative y here.
    const juce::Point<float> moved = editor.FromPointer(to) - editor.FromPointer(from);
    EXPECT_NEAR(Value(3), 0.5f + moved.x / row.mDivisor, 1e-4f);
    EXPECT_NEAR(Value(4), 0.6f + moved.y / row.mDivisor, 1e-4f);
}

const juce::ModifierKeys kLeftButton = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys kCtrlButton(juce::ModifierKeys::leftButtonModifier |
                                     juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys kRightButton = juce::ModifierKeys::rightButtonModifier;

// Negative precisions slow the drag by their magnitude: -10 divides the movement by 10. Zero, or a
// text that is no number, falls back to the default and logs a warning. The defaults are 1 for a
// plain press and 5 for Ctrl or the right button.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopePrecisionTest,
    ::testing::Values(
        PrecisionCase{"Default", "", kLeftButton, kLeftButton, 1.0f, false},
        PrecisionCase{"CtrlAtThePress", "", kCtrlButton, kLeftButton, 5.0f, false},
        PrecisionCase{"RightButton", "", kRightButton, kRightButton, 5.0f, false},
        PrecisionCase{"CtrlOnlyDuringTheDrag", "", kLeftButton, kCtrlButton, 1.0f, false},
        PrecisionCase{"OwnPrecisions", R"(mouse-precision="-2" mouse-precision-finetune="-10")",
                      kCtrlButton, kCtrlButton, 10.0f, false},
        PrecisionCase{"ZeroIsTheDefault", R"(mouse-precision="0")", kLeftButton, kLeftButton, 1.0f,
                      true},
        PrecisionCase{"NoNumberIsTheDefault", R"(mouse-precision-finetune="fine")", kCtrlButton,
                      kLeftButton, 5.0f, true}),
    [](const ::testing::TestParamInfo<PrecisionCase>& row) { return row.param.mName; });

TEST_F(EnvelopeEditorTest, DragsOutOfTheWindowClampAndPointZeroNeverMovesInTime)
{
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());

    struct Case
    {
        size_t mPoint;
        juce::Point<float> mBy;
        size_t mTimeEntry;
        float mTime;
        size_t mLevelEntry;
        float mLevel;
    };

    // 900 pixels are roughly 9 units, so both values run far past their range and stop at 0 or 1.
    // The rows share one editor: the second starts from the envelope the first has left, which is
    // why the pixel is read anew in the loop.
    const Case cases[] = {{1, {900.0f, -900.0f}, 1, 1.0f, 2, 1.0f},
                          {3, {-900.0f, 900.0f}, 5, 0.0f, 6, 0.0f}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mPoint);
        const juce::Point<float> from = PixelOf(editor, row.mPoint);
        Press(editor, from);
        ASSERT_EQ(editor.GetGrabbedPoint(), static_cast<int32_t>(row.mPoint));
        DragTo(editor, from, from + row.mBy);
        Release(editor, from, from + row.mBy);
        EXPECT_FLOAT_EQ(Value(row.mTimeEntry), row.mTime);
        EXPECT_FLOAT_EQ(Value(row.mLevelEntry), row.mLevel);
    }
    // Empties the record of the rows above, so the loop at the end sees the calls for point 0
    // alone.
    TakeCalls();
    const juce::Point<float> from = PixelOf(editor, 0);
    const juce::Point<float> to = from + juce::Point<float>(60.0f, 30.0f);
    Press(editor, from);
    DragTo(editor, from, to);
    Release(editor, from, to);
    EXPECT_FLOAT_EQ(editor.GetPoint(0).x, 0.0f);
    // The level did drop, by about 0.3 for 30 pixels, so the unchanged time is not due to a missed
    // grab.
    EXPECT_LT(Value(0), 1.0f);
    for (const std::string& call : TakeCalls())
    {
        EXPECT_NE(call.find(" 10"), std::string::npos) << "only entry 0: " << call;
    }
}

class EnvelopeDisabledTest : public EnvelopeEditorTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EnvelopeDisabledTest, ADisabledEditorIgnoresTheMouseUnlessItReactsWhenDisabled)
{
    const bool reacts = GetParam();
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(
        EnvelopeEditorXml(reacts ? R"(react-to-mouse-when-disabled="1")" : ""));
    MouseCounter counter;
    editor.AddListener(&counter);
    // Disabling the parent is enough: a JUCE component counts as enabled only while its parents
    // are enabled too.
    mRoot.setEnabled(false);
    const juce::Point<float> from = PixelOf(editor, 2);
    Press(editor, from);
    DragTo(editor, from, from + juce::Point<float>(20.0f, 0.0f));
    Release(editor, from, from + juce::Point<float>(20.0f, 0.0f));
    mRoot.setEnabled(true);
    EXPECT_EQ(TakeCalls().empty(), !reacts);
    // The exact comparison works because an ignored drag leaves the 0.5 untouched, while a
    // followed one adds about 0.2.
    EXPECT_EQ(Value(3) != 0.5f, reacts);
    // Not even the base handlers run while the editor ignores the mouse.
    if (!reacts)
    {
        EXPECT_EQ(counter.mDowns + counter.mDrags + counter.mUps, 0);
    }
    editor.RemoveListener(&counter);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeDisabledTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row)
                         { return row.param ? "Reacting" : "Ignoring"; });

TEST_F(EnvelopeEditorTest, UnresolvedEntriesKeepTheirStartValueAndAreNeverWritten)
{
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml("", 11, {3}));
    // Entry 3 (stage 2's time) is -1: it reads 0, so point 2 sits above point 1.
    EXPECT_FLOAT_EQ(editor.GetPoint(2).x, editor.GetPoint(1).x);
    // A change to entry 0 must not reach the unresolved entry 3. If the id -1 were taken for the
    // first entry, point 2 would move 0.7 to the right.
    Value(0) = 0.7f;
    editor.UpdateViewFromModel(IdOf(0));
    EXPECT_FLOAT_EQ(editor.GetPoint(2).x, editor.GetPoint(1).x);
    const juce::Point<float> from = PixelOf(editor, 2);
    const juce::Point<float> to = from + juce::Point<float>(30.0f, 10.0f);
    Press(editor, from);
    ASSERT_EQ(editor.GetGrabbedPoint(), 2);
    DragTo(editor, from, to);
    Release(editor, from, to);
    const std::vector<std::string> calls = TakeCalls();
    // Three calls rather than six: the unresolved time takes no part in the begin, the write or
    // the end.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "BeginEdit 14");
    EXPECT_EQ(calls[1].rfind("SetValue 14 ", 0), 0u);
    EXPECT_EQ(calls[2], "EndEdit 14");
    EXPECT_FLOAT_EQ(Value(0), 0.7f) << "the first entry is not written in its place";
}

TEST_F(EnvelopeEditorTest, AShortListIsRefusedAndAZeroSizeEditorIgnoresPresses)
{
    // Ten entries lack just the last one, the switch in entry 10.
    EXPECT_EQ(BuildError(EnvelopeEditorXml("", 10)), "C: 10 parameters bound, 11 needed");
    EXPECT_FALSE(BuildError(EnvelopeEditorXml("", 0)).empty());
    SetEnvelope();
    auto& editor = Build<EnvelopeEditor>(EnvelopeEditorXml());
    // The pointer mapping divides by width and height, so at size 0 it could give infinities or
    // NaN. The press has to be ignored and must leave no edit open.
    editor.setSize(0, 0);
    Press(editor, {0.0f, 0.0f});
    DragTo(editor, {0.0f, 0.0f}, {5.0f, 5.0f});
    Release(editor, {0.0f, 0.0f}, {5.0f, 5.0f});
    EXPECT_EQ(editor.GetGrabbedPoint(), -1);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(mLog.Contains("failed"));
}
} // namespace
