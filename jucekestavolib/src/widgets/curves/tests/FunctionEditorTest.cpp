// The function editor built from inline GUI XML through the builder on the test parameter model:
// its attributes and refusals, the "function-data" bytes read and written, the default
// functions, the envelope modes with their loop indexes, the slots, the grid and front layer in
// component snapshots, and the OpenGL frame on the suite's display with the tracer's uniforms
// read back.

#include "CException.h"
#include "FunctionEditorFixture.h"
#include "TracerUniforms.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include <boost/any.hpp>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::FunctionEditorTest
{
namespace
{
// Compares in point order. The size assertion guards the indexing below, but it leaves only this
// helper and the calling test goes on.
void ExpectPositions(const std::vector<std::pair<float, float>>& actual,
                     const std::vector<std::pair<float, float>>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-5f) << "x of " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-5f) << "y of " << i;
    }
}

// No role is bound, so the values come from the attribute defaults and the construction alone.
// BuildEditor still sends its ids, which the editor has to tolerate without a bound parameter.
TEST_F(FunctionEditorTest, AttributesTakeTheirDefaultsAndTheStateItsConstructionValues)
{
    ParamDataFunctionEditor& editor = BuildEditor({}, {});
    EXPECT_TRUE(editor.mEdgeContinuity);
    EXPECT_EQ(editor.mPointsLimit, 32);
    EXPECT_EQ(editor.mMaxTension, 1000.0f);
    EXPECT_EQ(editor.GetMaxCurve(), 1000.0f);
    EXPECT_EQ(editor.mSelectedFillPointColour, editor.mPointColour);
    EXPECT_EQ(editor.mPointSpecificColour, juce::Colour(0xFF7FFF00u));
    EXPECT_EQ(editor.mFeedbackTypeValue, FunctionEditor::kSmoothScanner);
    EXPECT_EQ(editor.mFeedbackPointSize, 35);
    EXPECT_FLOAT_EQ(editor.mPinSize, 0.07f);
    EXPECT_EQ(FunctionEditorTestAccess::GetShownGridX(editor), 16);
    EXPECT_EQ(FunctionEditorTestAccess::GetShownGridY(editor), 1);
    EXPECT_FALSE(FunctionEditorTestAccess::IsBipolarDisplay(editor));
    EXPECT_EQ(FunctionEditorTestAccess::GetGridXChoices(editor),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32}));
    EXPECT_EQ(FunctionEditorTestAccess::GetGridYChoices(editor).size(), 24u);
    EXPECT_EQ(FunctionEditorTestAccess::GetStartPin(editor).getName(), "FStartPin");
    EXPECT_EQ(FunctionEditorTestAccess::GetEndPin(editor).getName(), "FEndPin");
    EXPECT_EQ(FunctionEditorTestAccess::GetPointContainer(editor).getName(), "FPtsContainer");
    EXPECT_EQ(FunctionEditorTestAccess::GetPointContainer(editor).getBounds(),
              editor.getLocalBounds());
    // The pin width is a fraction of the working height: 220 less two margins of 10 is 200, and
    // 200 * 0.07 gives 14 pixels.
    EXPECT_EQ(FunctionEditorTestAccess::GetStartPin(editor).getWidth(),
              static_cast<int>(200 * 0.07f));
    EXPECT_FALSE(FunctionEditorTestAccess::GetStartPin(editor).isVisible());
    EXPECT_EQ(editor.mMargin, 10.0f);
    EXPECT_EQ(editor.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    // The drawing cursor: the pencil in opaque black.
    const juce::Image& cursor = FunctionEditorTestAccess::GetDrawingCursorImage(editor);
    ASSERT_EQ(cursor.getWidth(), 30);
    int black = 0;
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 30; ++x)
        {
            // Counts nearly opaque, nearly black pixels, so that softened edges of the drawing do
            // not matter.
            const juce::Colour c = cursor.getPixelAt(x, y);
            black += c.getAlpha() > 200 && c.getRed() < 30 ? 1 : 0;
        }
    }
    EXPECT_GT(black, 20);
    // Without parameters the default function, one point at the middle x, and nothing to write.
    EXPECT_TRUE(FunctionEditorTestAccess::GetPoints(editor).empty());
    // A reset value of 0.5 makes the display bipolar even though no bipolar parameter is bound.
    // This build replaces the editor above, so the next check looks the new one up by its title.
    EXPECT_TRUE(FunctionEditorTestAccess::IsBipolarDisplay(
        BuildEditor(R"(reset-value="0.5" selected-fill-point-color="#FF102030")", {})));
    EXPECT_EQ(dynamic_cast<ParamDataFunctionEditor*>(mBuilder->Find("F"))->mSelectedFillPointColour,
              juce::Colour(0xFF102030u));
}

// Each refusal is a failed build whose message is compared as BuildError returns it. Builds share
// one model, so a bad item list stays in place until it is replaced.
TEST_F(FunctionEditorTest, RefusesWhatItCannotShow)
{
    EXPECT_EQ(BuildError(R"(feedback-type="zigzag")"),
              "[FunctionEditor] Unknown feedback type zigzag");
    // Stereo feedback needs the second phase role, which is left out here. BuildError trims no
    // spaces, so the expected text ends with one.
    EXPECT_EQ(BuildError(R"(stereo-feedback="1")",
                         {{"function-data", "FunctionData"}, {"feedback-phase", "Phase"}}),
              "Mandatory param feedback-phase-additional not found ");
    mModel.Parameter(kHorizontalGrid).mItems = {"4", "x8"};
    EXPECT_EQ(BuildError({}), "[FunctionEditor] Invalid grid size x8");
    mModel.Parameter(kHorizontalGrid).mItems = {"0"};
    EXPECT_EQ(BuildError({}), "[FunctionEditor] Invalid grid size 0");
    // The grid choices are held as uint8_t, in which 256 would turn into 0. Both 0 and 256 are
    // therefore tried, and the message has to show the number as it was given.
    mModel.Parameter(kHorizontalGrid).mItems = {"256"};
    EXPECT_EQ(BuildError({}), "[FunctionEditor] Invalid grid size 256");
    // Valid items again, or the next two builds would throw.
    mModel.Parameter(kHorizontalGrid).mItems = {"4", "8", "16"};
    // The limit is brought into 2 to 72 rather than refused: 500 becomes 72, the number of records
    // that fit into 868 bytes, and 1 becomes 2.
    EXPECT_EQ(BuildEditor(R"(points-limit="500")").mPointsLimit, 72);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning, "points-limit"));
    EXPECT_EQ(BuildEditor(R"(points-limit="1")").mPointsLimit, 2);
}

// Only the loop start is bound here, so mode 1 lacks its sustain parameter and mode 2 lacks one of
// its two. The refusal has to come before the mode or the handle colours are touched.
TEST_F(FunctionEditorTest, ARefusedModeChangesNothing)
{
    ParamDataFunctionEditor& editor =
        BuildEditor({}, {{"function-data", "FunctionData"}, {"loopstart-point", "LoopStart"}});
    try
    {
        // The exception passes through CallSlot to this test. Reaching the next line means the
        // mode was accepted, and ADD_FAILURE records that without leaving the test.
        CallSlot<void(int)>(editor, "SetFunctionMode", 1);
        ADD_FAILURE() << "mode 1 accepted";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("[FunctionEditor] Must declare parameter sustain-point to use the "
                            "envelope mode"),
                  std::string::npos);
    }
    EXPECT_EQ(FunctionEditorTestAccess::GetMode(editor), 0);
    EXPECT_THROW(editor.SetEnvelopeMode(2), CException);
    EXPECT_EQ(FunctionEditorTestAccess::GetMode(editor), 0);
    // Point 0 exists although no data was sent, because BuildEditor loaded the default function
    // for the empty data.
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[0].mPoint->GetStyle().mColour,
              0xFFFFFFFFu)
        << "colours as before";
    // The same refusal once more, this time to read its text. The message names both parameters
    // although the loop start is declared.
    Strings messages;
    try
    {
        editor.SetEnvelopeMode(2);
    }
    catch (const CException& error)
    {
        messages.push_back(error.what());
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("[FunctionEditor] Must declare parameters sustain-point and "
                               "loopstart-point to use the loopable envelope mode"),
              std::string::npos);
}

TEST_F(FunctionEditorTest, AnEmptyFunctionLoadsTheDefaultAndWritesItBackAtOnce)
{
    // This build has already replaced the empty function by the default, and its write was cleared
    // from the calls. The empty blob sent below therefore accounts for the single write that is
    // counted.
    ParamDataFunctionEditor& editor = BuildEditor(R"(reset-value="0.25")");
    ExpectPositions(Positions(editor), {{0.5f, 0.25f}});
    HostSendsData(editor, Blob(0, {}));
    const Strings writes = DataWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].find("notify"), std::string::npos);
    const std::vector<uint8_t>& bytes = mModel.Parameter(kData).mData;
    ASSERT_EQ(bytes.size(), 868u);
    EXPECT_EQ(CountOf(bytes), 1u);
    EXPECT_FLOAT_EQ(RecordOf(bytes, 0).mX, 0.5f);
    EXPECT_FLOAT_EQ(RecordOf(bytes, 0).mY, 0.25f);
    EXPECT_FLOAT_EQ(RecordOf(bytes, 0).mCurve, 0.5f);
    // Count and first record take bytes 0 to 15; whatever follows must be zero, so no remains of
    // older data are saved.
    for (size_t i = 16; i < bytes.size(); ++i)
    {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

// Follows three records into the editor and out again: loading must not write, while one edit
// makes exactly one write of the whole function.
TEST_F(FunctionEditorTest, RecordsMakeHandlesAndEveryCommitWritesThemInPointOrder)
{
    ParamDataFunctionEditor& editor = BuildEditor();
    HostSendsData(editor, Blob(3, {{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.2f}, {1.0f, 0.0f, 0.5f}}));
    EXPECT_TRUE(DataWrites().empty()) << "a model change writes nothing back";
    ExpectPositions(Positions(editor), {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    const FunctionPoints& points = FunctionEditorTestAccess::GetPoints(editor);
    // x is 10 + 0.5 * 400 = 210. The y axis is turned over, so the value 1 lies on the top margin
    // at pixel 10.
    EXPECT_EQ(points[1].mPoint->getBounds().getCentre(), juce::Point<int>(210, 10));
    EXPECT_EQ(points[1].mPoint->getParentComponent(),
              &FunctionEditorTestAccess::GetPointContainer(editor));
    EXPECT_EQ(points[1].mSegment->getParentComponent(),
              &FunctionEditorTestAccess::GetPointContainer(editor));
    EXPECT_EQ(points[1].mSegment->mColour, 0xFFFF0000u);
    // A stored curve of 0.5 is straight, and 0 to 1 spans minus to plus the maximum of 1000: (0.2
    // - 0.5) * 2 * 1000 = -600.
    EXPECT_FLOAT_EQ(points[1].GetBend(), -600.0f);
    // Each of the three points brings a handle and a segment, the last point included.
    EXPECT_EQ(FunctionEditorTestAccess::GetPointContainer(editor).getNumChildComponents(), 6);
    // The mirror replaces y by 1 - y and leaves x alone, so the middle point goes from 1 to 0 and
    // the outer ones from 0 to 1.
    editor.MirrorVertical();
    const Strings writes = DataWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].find("notify"), std::string::npos);
    const std::vector<uint8_t>& bytes = mModel.Parameter(kData).mData;
    EXPECT_EQ(CountOf(bytes), 3u);
    const Record middle = RecordOf(bytes, 1);
    EXPECT_FLOAT_EQ(middle.mX, 0.5f);
    EXPECT_FLOAT_EQ(middle.mY, 0.0f);
    EXPECT_FLOAT_EQ(middle.mCurve, 0.2f) << "a vertical mirror keeps each bend";
    EXPECT_FLOAT_EQ(RecordOf(bytes, 2).mY, 1.0f);
    for (size_t i = 4 + 3 * 12; i < bytes.size(); ++i)
    {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

// One set of attributes with the points its default function must have. mBipolar is the value of
// the bipolar parameter, set before the editor is built.
struct DefaultCase
{
    const char* mName;
    std::string mAttributes;
    float mBipolar;
    std::vector<std::pair<float, float>> mExpected;
};

// Lets gtest print the case's name in place of its raw bytes. It has to stay in the type's
// namespace to be found.
std::ostream& operator<<(std::ostream& out, const DefaultCase& c)
{
    return out << c.mName;
}

// A periodic function gets one point at x 0.5, a non-periodic one a point at each end. With the
// bipolar display a reset value of 0 means the middle, y 0.5, and without it the bottom. A MIDI
// curve ignores the reset value: 0.7 appears in neither of its results, which are the diagonal
// from 0 to 1 or, when periodic, a single point at y 0.
const DefaultCase kDefaultCases[] = {
    {"PeriodicAtTheResetValue", R"(reset-value="0.25")", 0.0f, {{0.5f, 0.25f}}},
    {"NonPeriodicAtTheResetValue",
     R"(reset-value="0.25" edge-continuity="0")",
     0.0f,
     {{0.0f, 0.25f}, {1.0f, 0.25f}}},
    {"BipolarZeroSitsInTheMiddle", R"(reset-value="0")", 1.0f, {{0.5f, 0.5f}}},
    {"UnipolarZeroOnTheBottom", R"(reset-value="0")", 0.0f, {{0.5f, 0.0f}}},
    {"MidiCurveDiagonal",
     R"(midi-curve="1" edge-continuity="0" reset-value="0.7")",
     1.0f,
     {{0.0f, 0.0f}, {1.0f, 1.0f}}},
    {"MidiCurvePeriodic", R"(midi-curve="1" reset-value="0.7")", 0.0f, {{0.5f, 0.0f}}},
};

class DefaultFunctions : public FunctionEditorTest,
                         public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(DefaultFunctions, SitWhereTheirAttributesSay)
{
    const DefaultCase& c = GetParam();
    // Has to precede the build, which sends the bipolar setting ahead of the data and so ahead of
    // the default function.
    mModel.Parameter(kBipolar).mValue = c.mBipolar;
    ParamDataFunctionEditor& editor = BuildEditor(c.mAttributes);
    ExpectPositions(Positions(editor), c.mExpected);
    // An explicit reset must end in the same points as the first load, and the bytes in the model
    // must agree in their count.
    editor.ResetFunction(true);
    ExpectPositions(Positions(editor), c.mExpected);
    const std::vector<uint8_t>& bytes = mModel.Parameter(kData).mData;
    EXPECT_EQ(CountOf(bytes), c.mExpected.size());
}

INSTANTIATE_TEST_SUITE_P(Attributes, DefaultFunctions, ::testing::ValuesIn(kDefaultCases));

class ModesTest : public FunctionEditorTest
{
protected:
    // Six points at x 0, 0.2 .. 1, the loop from 1 to 3, in mode 2.
    ParamDataFunctionEditor& Loopable(const std::string& attributes = {})
    {
        ParamDataFunctionEditor& editor = BuildEditor(attributes);
        std::vector<Record> records;
        for (int i = 0; i < 6; ++i)
        {
            records.push_back({0.2f * static_cast<float>(i), 0.5f, 0.5f});
        }
        HostSendsData(editor, Blob(6, records));
        editor.SetEnvelopeMode(2);
        // The end is set before the start. With the end still at 0, a start of 1 would lie past it
        // and the two would change places, giving a loop from 0 to 1; moving the end to 3
        // afterwards would leave the start at 0.
        editor.SetSustainIndex(3);
        editor.SetLoopStartIndex(1);
        mModel.mCalls.clear();
        return editor;
    }

    // The normalised value in the model, which is what the editor wrote last. The id must exist,
    // since the result is not checked.
    float Written(int32_t id) const { return mModel.FindParameter(id)->mValue; }
};

// Drives the two indexes through the setters in sequence, so each step starts from the loop the
// previous one left. The rule under test is that the start never ends up past the end.
TEST_F(ModesTest, TheLoopStaysOrderedAndTheIndexesAreWrittenAsFractions)
{
    ParamDataFunctionEditor& editor = Loopable();
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 1u);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 3u);
    // The parameter has 32 items, so the divisor is 31 and not 32.
    EXPECT_FLOAT_EQ(Written(kSustain), 3.0f / 31.0f);
    EXPECT_FLOAT_EQ(Written(kLoopStart), 1.0f / 31.0f);
    EXPECT_TRUE(FunctionEditorTestAccess::GetStartPin(editor).isVisible());
    EXPECT_TRUE(FunctionEditorTestAccess::GetEndPin(editor).isVisible());
    // The pins at their points: the start pin's left edge, the end pin's right edge.
    EXPECT_EQ(FunctionEditorTestAccess::GetStartPin(editor).getX(),
              static_cast<int>(FunctionEditorTestAccess::GetPoints(editor)[1].mPixelX));
    EXPECT_EQ(FunctionEditorTestAccess::GetEndPin(editor).getRight(),
              static_cast<int>(FunctionEditorTestAccess::GetPoints(editor)[3].mPixelX));
    // Both pins begin at the top of the working area, which is the margin of 10.
    EXPECT_EQ(FunctionEditorTestAccess::GetStartPin(editor).getY(), 10);
    // The specific colour on the loop points.
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[1].mPoint->GetStyle().mColour,
              0xFF7FFF00u);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[3].mPoint->GetStyle().mColour,
              0xFF7FFF00u);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[2].mPoint->GetStyle().mColour,
              0xFFFFFFFFu);

    // The loop start past the loop end: the end moves to it, the start to the old end.
    editor.SetLoopStartIndex(4);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 4u);
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 3u);
    // The sustain index onto the loop start: the start one point left.
    editor.SetSustainIndex(3);
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 2u);
    // The start was at 2 and has to give way, but there is no point left of index 0. Both indexes
    // end at 0, an empty loop.
    editor.SetSustainIndex(0);
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 0u);
    // At or beyond "points-limit": ignored.
    editor.SetSustainIndex(32);
    editor.SetLoopStartIndex(40);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 0u);
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 0u);
    // Mode 1 has a sustain point but no loop, so the start pin disappears. Mode 0 then takes the
    // special colour off the handles too.
    editor.SetEnvelopeMode(1);
    EXPECT_FALSE(FunctionEditorTestAccess::GetStartPin(editor).isVisible());
    editor.SetEnvelopeMode(0);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[0].mPoint->GetStyle().mColour,
              0xFFFFFFFFu);
}

TEST_F(ModesTest, TheIndexesFromTheModelAreReadWithoutWritingBack)
{
    ParamDataFunctionEditor& editor = Loopable();
    // The end moves to 5 before the start moves to 4. The other way round, 4 would lie past the
    // old end at 3 and bring the reordering into play.
    HostSets(editor, kSustain, 5.0f / 31.0f);
    HostSets(editor, kLoopStart, 4.0f / 31.0f);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 5u);
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 4u);
    // gtest evaluates the streamed part only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(mModel.mCalls.empty()) << mModel.mCalls.front();
    EXPECT_EQ(FunctionEditorTestAccess::GetStartPin(editor).getX(),
              static_cast<int>(FunctionEditorTestAccess::GetPoints(editor)[4].mPixelX));
}

// Calls the slots by name, as the GUI does, one after the other on one editor. The expected
// positions therefore build on the previous step.
TEST_F(ModesTest, SlotsDoubleShiftMirrorRecolourAndClear)
{
    ParamDataFunctionEditor& editor = Loopable(R"(points-limit="10")");
    // Six of ten points: more than half in use.
    CallSlot<void()>(editor, "DoubleCurve");
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 6u);
    // Two points are within half of the limit. Doubling squeezes the function into the left half
    // and repeats it in the right one: x 0 and 0.5 become 0 and 0.25, then 0.5 and 0.75 for the
    // copy, with the levels repeated.
    HostSendsData(editor, Blob(2, {{0.0f, 0.2f, 0.7f}, {0.5f, 0.8f, 0.5f}}));
    CallSlot<void()>(editor, "DoubleCurve");
    ExpectPositions(Positions(editor), {{0.0f, 0.2f}, {0.25f, 0.8f}, {0.5f, 0.2f}, {0.75f, 0.8f}});
    EXPECT_EQ(FunctionEditorTestAccess::GetPointContainer(editor).getNumChildComponents(), 8);
    EXPECT_EQ(CountOf(mModel.Parameter(kData).mData), 4u);

    // Shift by one grid step of 16 (the third item) with the indexes following.
    HostSets(editor, kHorizontalGrid, 1.0f);
    ASSERT_EQ(FunctionEditorTestAccess::GetShownGridX(editor), 16);
    // Mode 1, so that just the sustain index has to follow its point.
    editor.SetEnvelopeMode(1);
    editor.SetSustainIndex(3);
    // One step is 1 / 16 = 0.0625. The last point goes from 0.75 to 0.8125, nothing passes the
    // right edge, and the sustain index stays at 3.
    CallSlot<void(int)>(editor, "Shift", 1);
    ExpectPositions(Positions(editor),
                    {{0.0625f, 0.2f}, {0.3125f, 0.8f}, {0.5625f, 0.2f}, {0.8125f, 0.8f}});
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 3u);
    // The first step back restores the old positions. The second takes the point at 0 to -0.0625,
    // which wraps to 0.9375 and makes it the last; the others move down one place, so index 3
    // becomes 2.
    CallSlot<void(int)>(editor, "Shift", -1);
    CallSlot<void(int)>(editor, "Shift", -1);
    // The first point wrapped to the end: the sustain point is now at index 2.
    EXPECT_NEAR(FunctionEditorTestAccess::GetPoints(editor).back().mValueX, 0.9375f, 1e-6f);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 2u);

    // The colour comes as eight hexadecimal digits, alpha first and without a number sign.
    CallSlot<void(const std::string&)>(editor, "SetCurveColor", std::string("FF00FF80"));
    for (const FunctionPoint& element : FunctionEditorTestAccess::GetPoints(editor))
    {
        EXPECT_EQ(element.mSegment->mColour, 0xFF00FF80u);
    }
    // Clearing leaves the default function, not an empty one: one point with its handle and
    // segment, hence two children.
    CallSlot<void()>(editor, "Clear");
    ExpectPositions(Positions(editor), {{0.5f, 0.0f}});
    EXPECT_EQ(FunctionEditorTestAccess::GetPointContainer(editor).getNumChildComponents(), 2);

    // Without "edge-continuity" there is no "Shift".
    ParamDataFunctionEditor& plain = BuildEditor(R"(edge-continuity="0")");
    EXPECT_FALSE(plain.CreateSlotOnDemand("Shift"));
    EXPECT_TRUE(plain.CreateSlotOnDemand("MirrorVertical"));
    EXPECT_TRUE(plain.CreateSignalOnDemand("FunctionReset"));
}

// The slot takes a path relative to the preset root, and the full path must arrive in the
// parameter.
TEST_F(FunctionEditorTest, ThePresetPathJoinsTheRootFolderAndIsOnlyWrittenToItsParameter)
{
    ParamDataFunctionEditor& editor = BuildEditor();
    CallSlot<void(const std::string&)>(editor, "SetCurrentPresetRelativeToPresetRootFolder",
                                       std::string("lfo/Saw.fnc"));
    const std::vector<uint8_t>& bytes = mModel.Parameter(kPresetPath).mData;
    // Reads up to the first zero byte. The parameter has 256 bytes that start as zeros, so a
    // shorter path is terminated.
    const std::string written(reinterpret_cast<const char*>(bytes.data()));
    const std::string expected =
        (std::filesystem::path(FunctionEditorTestAccess::GetPresetRootFolder(editor)) /
         "lfo/Saw.fnc")
            .string();
    EXPECT_EQ(written, expected);
}

TEST_F(FunctionEditorTest, TheSamplesFolderIsThePresetRootWithIsSamplePath)
{
    // Set before the build, so that the folder is known when the attribute is evaluated. The
    // second editor lacks the attribute and must use some other root.
    mModel.mSamplesFolder = "/samples/here";
    EXPECT_EQ(FunctionEditorTestAccess::GetPresetRootFolder(BuildEditor(R"(is-sample-path="1")")),
              "/samples/here");
    EXPECT_NE(FunctionEditorTestAccess::GetPresetRootFolder(BuildEditor()), "/samples/here");
}

// One damaged blob with what the editor shows for it and a part of the error it logs. An empty
// mShown stands for 72 points, too many to list.
struct BadData
{
    const char* mName;
    std::vector<uint8_t> mBytes;
    std::vector<std::pair<float, float>> mShown;
    const char* mLogged;
};

std::ostream& operator<<(std::ostream& out, const BadData& c)
{
    return out << c.mName;
}

// Cuts the end off but leaves the count in the first four bytes alone, so the count claims more
// than is there.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// In the first case 33 bytes remain: the count, two whole records and 5 bytes of the third, so two
// points are read although the count says 5. A count of 1000 is cut to 72; records not supplied
// are zeros. Values below 0 become 0 and those above 1 become 1, and NaN becomes 0 as well.
// Sorting by x keeps the order of equal values: of the two points at 0.25, the one at y 0.2 stays
// ahead of the one at 0.3.
const BadData kBadData[] = {
    {"ShorterThanItsCount",
     Truncated(Blob(5, {{0.0f, 0.1f, 0.5f}, {0.5f, 0.2f, 0.5f}, {0.7f, 0.3f, 0.5f}}),
               4 + 2 * 12 + 5),
     {{0.0f, 0.1f}, {0.5f, 0.2f}},
     "5 points, 2 read"},
    {"CountAbove72", Blob(1000, {{0.25f, 0.5f, 0.5f}}), {}, "1000 points, 72 read"},
    {"ValuesOutsideTheUnitOrNoNumber",
     Blob(3, {{-1.0f, 2.0f, 0.5f}, {NAN, 0.5f, INFINITY}, {0.5f, -INFINITY, 0.5f}}),
     {{0.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}},
     "limited"},
    {"OutOfXOrder",
     Blob(3, {{0.75f, 0.1f, 0.5f}, {0.25f, 0.2f, 0.5f}, {0.25f, 0.3f, 0.5f}}),
     {{0.25f, 0.2f}, {0.25f, 0.3f}, {0.75f, 0.1f}},
     "sorted"},
};

class BadFunctionData : public FunctionEditorTest, public ::testing::WithParamInterface<BadData>
{
};

// Bad data is repaired and shown, not refused, so each case expects both an error in the log and
// usable points.
TEST_P(BadFunctionData, IsReadWithinBothBuffersAndLimitedToTheUnit)
{
    const BadData& c = GetParam();
    ParamDataFunctionEditor& editor = BuildEditor();
    HostSendsData(editor, c.mBytes);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, c.mLogged));
    if (c.mShown.empty())
    {
        EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 72u);
    }
    else
    {
        ExpectPositions(Positions(editor), c.mShown);
    }
}

INSTANTIATE_TEST_SUITE_P(Data, BadFunctionData, ::testing::ValuesIn(kBadData));

TEST_F(FunctionEditorTest, AParameterLargerThanTheBlobIsReadAndWrittenWithinIt)
{
    // Length and bytes are changed together and before the build, which loads them.
    mModel.Parameter(kData).mDataLength = 1000;
    mModel.Parameter(kData).mData = Blob(2, {{0.0f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}}, 1000);
    ParamDataFunctionEditor& editor = BuildEditor();
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 2u);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "more than 868"));
    // Any edit would do; the mirror forces a write of the whole function into the larger
    // parameter.
    editor.MirrorVertical();
    const std::vector<uint8_t>& bytes = mModel.Parameter(kData).mData;
    ASSERT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(CountOf(bytes), 2u);
    // Two records end at byte 28. From there to byte 999 zeros are expected, also in the part
    // beyond 868 bytes.
    for (size_t i = 4 + 2 * 12; i < bytes.size(); ++i)
    {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

// ----------------------------------------------------------------------------------------------
// Drawing

class GridLines : public FunctionEditorTest, public ::testing::WithParamInterface<int>
{
};

// The alpha factor of vertical line i for each grid: full, 67.5 % or 35 %.
float ExpectedFactor(int grid, int i)
{
    // Grids of fewer than 12 columns have no faint lines.
    if (grid < 12)
    {
        return 1.0f;
    }
    const int full = grid == 12 ? 3 : (grid == 16 ? 4 : 8);
    if (i % full == 0)
    {
        return 1.0f;
    }
    return grid == 32 && i % 4 == 0 ? 0.675f : 0.35f;
}

// Checks each line twice: the colour the editor computes for it exactly, and the painted pixel
// with a wide tolerance for the softened edges.
TEST_P(GridLines, TakeTheirAlphaFromTheirPlaceInTheGrid)
{
    const int grid = GetParam();
    // A single item, so the parameter's value cannot select anything else.
    mModel.Parameter(kHorizontalGrid).mItems = {std::to_string(grid)};
    ParamDataFunctionEditor& editor = BuildEditor(R"(grid-color="#C8D3D3D3" reset-value="0")",
                                                  {{"horizontal-grid", "HGrid"},
                                                   {"vertical-grid", "VGrid"},
                                                   {"function-data", "FunctionData"}});
    ASSERT_EQ(FunctionEditorTestAccess::GetShownGridX(editor), grid);
    const juce::Image image = Snapshot(editor);
    Keep(image, "grid" + std::to_string(grid));
    const float step = 400.0f / static_cast<float>(grid);
    for (int i = 0; i <= grid; ++i)
    {
        SCOPED_TRACE(i);
        // The grid colour has an alpha of 0xC8, which is 200. The three factors give 200, 135 and
        // 70.
        const auto alpha = static_cast<int>(std::nearbyint(200.0f * ExpectedFactor(grid, i)));
        EXPECT_EQ(editor.GridLineColour(i).getAlpha(), alpha);
        // The outline of a 2-pixel-wide rectangle: its left column, clear of the points.
        // The column after the line's left edge is covered whole whatever its fraction.
        const int x = static_cast<int>(std::floor(static_cast<float>(i) * step + 10.0f)) + 1;
        EXPECT_NEAR(image.getPixelAt(x, 85).getAlpha(), alpha, 40) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, GridLines, ::testing::Values(4, 8, 12, 16, 24, 32));

// The grid colour is opaque, so a faint line has 0.35 * 255, about 89, and a full one 255.
TEST_F(FunctionEditorTest, HorizontalLinesAreFaintAndTheMiddleLineShowsOnlyWhenBipolar)
{
    // Vertical grid items 4, 8, 16: the first, 4 divisions, lines at y 60, 110, 160.
    ParamDataFunctionEditor& editor = BuildEditor(
        R"(grid-color="#FFD3D3D3" reset-value="0")",
        {{"vertical-grid", "VGrid"}, {"bipolar", "Bipolar"}, {"function-data", "FunctionData"}});
    ASSERT_EQ(FunctionEditorTestAccess::GetShownGridY(editor), 4);
    juce::Image image = Snapshot(editor);
    Keep(image, "unipolar");
    // Column 150 lies between the vertical lines at 135 and 160 of the default grid of 16 and away
    // from the point at x 210.
    EXPECT_NEAR(image.getPixelAt(150, 60).getAlpha(), 89, 10);
    EXPECT_NEAR(image.getPixelAt(150, 110).getAlpha(), 89, 10) << "a faint line, no middle one";
    EXPECT_NEAR(image.getPixelAt(150, 10).getAlpha(), 255, 10) << "the top line";
    // The same pixel as before goes from faint to full, as the middle line covers the grid line at
    // y 110.
    HostSets(editor, kBipolar, 1.0f);
    ASSERT_TRUE(FunctionEditorTestAccess::IsBipolarDisplay(editor));
    image = Snapshot(editor);
    Keep(image, "bipolar");
    EXPECT_NEAR(image.getPixelAt(150, 110).getAlpha(), 255, 10) << "the middle line";
}

// The grid is fully transparent and the curve itself is not part of a snapshot. The pixels read
// here thus come from the sustain line and the loop band, or are empty.
TEST_F(FunctionEditorTest, TheFrontLayerDrawsTheSustainLineAndTheLoopBand)
{
    ParamDataFunctionEditor& editor =
        BuildEditor(R"(pin-color="#FF00FF00" loop-color="#800000FF" grid-color="#00000000")");
    HostSendsData(
        editor,
        Blob(4,
             {{0.0f, 0.2f, 0.5f}, {0.25f, 0.8f, 0.5f}, {0.5f, 0.2f, 0.5f}, {0.75f, 0.8f, 0.5f}}));
    editor.SetEnvelopeMode(1);
    editor.SetSustainIndex(2);
    juce::Image image = Snapshot(editor);
    Keep(image, "sustain");
    // x = the end pin's left edge + margin - max(1.77 / 2, 1).
    const int lineX = FunctionEditorTestAccess::GetEndPin(editor).getX() + 10 - 1;
    // The line has the pin colour, pure green. The pixel 40 columns to the right shows that mode 1
    // draws no band.
    EXPECT_EQ(image.getPixelAt(lineX, 150).getGreen(), 255);
    EXPECT_EQ(image.getPixelAt(lineX, 150).getRed(), 0);
    EXPECT_EQ(image.getPixelAt(lineX + 40, 150).getAlpha(), 0);

    editor.SetEnvelopeMode(2);
    // The end is still at index 2 from mode 1, so the loop runs from point 1 to point 2.
    editor.SetLoopStartIndex(1);
    image = Snapshot(editor);
    Keep(image, "loop");
    // Inside the band between the loop start (x 110) and the loop end (x 210).
    const juce::Colour inside = image.getPixelAt(170, 180);
    EXPECT_GT(inside.getBlue(), 100);
    EXPECT_LT(inside.getRed(), 40);
    EXPECT_EQ(image.getPixelAt(300, 180).getAlpha(), 0) << "nothing past the loop end";
    editor.SetEnvelopeMode(0);
    EXPECT_EQ(Snapshot(editor).getPixelAt(170, 180).getAlpha(), 0);
}

// ----------------------------------------------------------------------------------------------
// The OpenGL frame

int64_t gClockNs = 7000000000;

// The clock source is a plain function without state of its own, so the time is kept in the
// variable above. It moves only when a test advances it, and it is not reset between tests.
int64_t TestClock()
{
    return gClockNs;
}

// Adds a window with an OpenGL context to the fixture. Render draws one frame and keeps the
// pixels, together with the uniforms the shader had in that frame.
class FunctionEditorGLTest : public FunctionEditorTest
{
protected:
    // Set before any editor exists; the base class's destructor removes it again.
    FunctionEditorGLTest() { AnimationClock::SetSource(&TestClock); }

    // The first call opens the window and attaches the editor, and later calls reuse both. An
    // editor built after the first call would not be attached, so a test renders one editor only.
    // On failure the image is invalid, which callers check before reading pixels.
    juce::Image Render(FunctionEditor& editor, const std::string& picture)
    {
        if (!mWindow)
        {
            // Attached before the window is created, so the editor is ready when the context
            // appears.
            editor.AttachToGLContext();
            mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, 500, 300, &mRoot);
            mRoot.Bind(mWindow->GetContext());
            if (!mWindow->WaitForContext())
            {
                ADD_FAILURE() << mWindow->GetProblem();
                return {};
            }
        }
        juce::Image pixels;
        mProgramFound = false;
        // Pixels and uniforms are read inside the callback because OpenGL calls need the context
        // to be current.
        EXPECT_TRUE(mWindow->RenderFrame(
            [&]
            {
                pixels = mWindow->ReadPixels();
                ReadBack();
            }));
        Keep(pixels, picture);
        return pixels;
    }

    // Notes whether the program was found, and tests assert that first: without it the uniforms
    // say nothing about the frame.
    void ReadBack()
    {
        juce::OpenGLShaderProgram* program =
            mRoot.mRenderContext.GetShaderProgram("common/FunctionTracer");
        mProgramFound = program != nullptr;
        TestSupport::ReadTracerUniforms(program, mUniforms);
    }

    TestSupport::TracerUniforms mUniforms;
    bool mProgramFound = false;
};

// Renders twice: first the bare curve, where uniforms and pixels are checked, then 16 ms later
// with feedback on the first segment.
TEST_F(FunctionEditorGLTest, AFrameSetsTheTracersUniformsAndDrawsTheCurve)
{
    ParamDataFunctionEditor& editor =
        BuildEditor(R"(curve-color="#FF20E040" feedback-color="#80FF0000" grid-color="#00000000")");
    HostSendsData(editor, Blob(2, {{0.0f, 0.25f, 0.5f}, {0.5f, 0.75f, 0.5f}}));
    const juce::Image pixels = Render(editor, "curve");
    ASSERT_TRUE(pixels.isValid());
    ASSERT_TRUE(mProgramFound) << "the tracer program compiled";
    const TestSupport::TracerUniforms& u = mUniforms;
    EXPECT_EQ(u.mLooped, 1);
    EXPECT_FLOAT_EQ(u.mThickness, std::max(3.0f * 0.8f, 1.0f));
    EXPECT_FLOAT_EQ(u.mGlowSize, 6.0f);
    EXPECT_EQ(u.mFillUnderCurve, 1);
    EXPECT_EQ(u.mAlphaFill, 1);
    EXPECT_EQ(u.mBipolar, 0);
    // Uniform colours are fractions of 255, in the order red, green, blue, alpha. The attribute
    // puts alpha first.
    EXPECT_NEAR(u.mColour[0], 0x20 / 255.0f, 1e-6f);
    EXPECT_NEAR(u.mColour[1], 0xE0 / 255.0f, 1e-6f);
    EXPECT_NEAR(u.mFeedbackColour[3], 0x80 / 255.0f, 1e-6f);
    EXPECT_EQ(u.mCurveFeedback, 0) << "feedback segment 0: none";
    EXPECT_EQ(u.mFillFeedback, 0);
    EXPECT_FLOAT_EQ(u.mFeedbackWidth, 42.0f) << "a tenth of the width";
    EXPECT_EQ(u.mFeedbackType, 0);
    EXPECT_EQ(u.mStereo, 0);
    // The point size of 20 times 0.43 gives 8.6.
    EXPECT_FLOAT_EQ(u.mMarginBottom, 20.0f * 0.43f);
    EXPECT_FLOAT_EQ(FunctionEditorTestAccess::GetRenderTime(editor), 0.0f)
        << "the first frame starts the clock";
    EXPECT_FALSE(FunctionEditorTestAccess::IsCurveDirty(editor));
    EXPECT_EQ(FunctionEditorTestAccess::GetCurveVertices(editor).size(),
              2 * static_cast<size_t>(FunctionEditorTestAccess::GetVertexCount(editor)) + 128);
    // The straight rise from (10, 160) to (210, 60) (top-down pixels): at x 110 the curve runs
    // at y 110 in the curve colour.
    // The line is the brightest run of the column (green by coverage), its glow and the fill
    // under it dimmer.
    const auto weight = [](juce::Colour c) { return c.getGreen() * c.getAlpha(); };
    // First pass: the strongest value in column 110, midway between the handles at x 10 and x 210.
    int best = 0;
    for (int y = 0; y < 220; ++y)
    {
        best = std::max(best, weight(pixels.getPixelAt(110, y)));
    }
    float sum = 0.0f;
    int count = 0;
    for (int y = 0; y < 220; ++y)
    {
        const juce::Colour c = pixels.getPixelAt(110, y);
        // Second pass: rows within 90 % of the strongest value. The limit on red keeps out white,
        // as the curve's own red is only 0x20. The mean of these rows is the middle of the line,
        // whatever its thickness.
        if (weight(c) * 10 >= best * 9 && c.getRed() < 0x80)
        {
            sum += static_cast<float>(y);
            ++count;
        }
    }
    // Equals a green of more than 150 at full alpha, so a faint glow alone cannot pass for the
    // line.
    EXPECT_GT(best, 150 * 255);
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sum / static_cast<float>(count), 110.0f, 4.0f);

    // 16 ms in nanoseconds. The render time counts from the first frame, so it reads 0.016
    // whatever the clock started at.
    gClockNs += 16'000'000;
    // Index 1 is the first segment, from x 10 to x 210. Half of it is 10 + 0.5 * 200 = 110.
    HostSets(editor, kSegment, 1.0f / 32.0f);
    HostSets(editor, kPhase, 0.5f);
    Render(editor, "feedback");
    EXPECT_NEAR(FunctionEditorTestAccess::GetRenderTime(editor), 0.016f, 1e-6f);
    EXPECT_EQ(mUniforms.mCurveFeedback, 1);
    EXPECT_EQ(mUniforms.mFillFeedback, 1);
    EXPECT_FLOAT_EQ(mUniforms.mFeedbackX0, 110.0f);
}

TEST_F(FunctionEditorGLTest, TheWrapSegmentsFeedbackPassesTheRightEdgeToTheLeft)
{
    ParamDataFunctionEditor& editor =
        BuildEditor(R"(feedback-width="7" feedback-type="point" stereo-feedback="1")");
    HostSendsData(editor, Blob(2, {{0.25f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}}));
    // The wrap segment from x 310 to 510 (110 one period later).
    HostSets(editor, kSegment, 2.0f / 32.0f);
    HostSets(editor, kPhase, 0.25f);
    HostSets(editor, kSegment2, 2.0f / 32.0f);
    HostSets(editor, kPhase2, 0.75f);
    juce::Point<float> centre;
    // True asks for the first channel, false for the additional one. A phase of 0.25 gives 310 +
    // 0.25 * 200 = 360. A phase of 0.75 gives 460, past the right edge at 410, and one period of
    // 400 less is 60.
    ASSERT_TRUE(editor.FeedbackSquareCentre(true, centre));
    EXPECT_FLOAT_EQ(centre.x, 360.0f);
    ASSERT_TRUE(editor.FeedbackSquareCentre(false, centre));
    EXPECT_FLOAT_EQ(centre.x, 60.0f) << "460 wrapped to the left";
    Render(editor, "wrap");
    ASSERT_TRUE(mProgramFound);
    // The attribute replaces the default of a tenth of the editor's width.
    EXPECT_FLOAT_EQ(mUniforms.mFeedbackWidth, 7.0f);
    EXPECT_FLOAT_EQ(mUniforms.mFeedbackX0, 360.0f);
    EXPECT_FLOAT_EQ(mUniforms.mFeedbackX1, 60.0f);
    EXPECT_EQ(mUniforms.mStereo, 1);
    EXPECT_EQ(mUniforms.mFeedbackType, 0) << "a point is no scanner";
    // No feedback point without a feedback segment.
    HostSets(editor, kSegment, 0.0f);
    EXPECT_FALSE(editor.FeedbackSquareCentre(true, centre));
}

// ----------------------------------------------------------------------------------------------
// Gestures

TEST_F(GesturesTest, AClickAddsAPointAndDragsItWhileTheButtonIsHeld)
{
    ParamDataFunctionEditor& editor = Four();
    // Between the points at x 110 and x 210, so the new point takes index 2 and the later ones
    // move up.
    const juce::Point<float> down(160.0f, 60.0f);
    Press(editor, down);
    ASSERT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 5u);
    ASSERT_NE(editor.GetDraggedPoint(), nullptr);
    EXPECT_EQ(editor.GetDraggedPoint()->mIndex, 2);
    // The press on the background made the new point the dragged one, so further drags sent to the
    // editor move it.
    DragTo(editor, down, {180.0f, 80.0f});
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[2].mPixelX, 180.0f);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[2].mPixelY, 80.0f);
    Release(editor, down, {180.0f, 80.0f});
    const std::vector<uint8_t>& bytes = mModel.Parameter(kData).mData;
    EXPECT_EQ(CountOf(bytes), 5u);
    // Margins come off first: (180 - 10) / 400 = 0.425 and 1 - (80 - 10) / 200 = 0.65.
    EXPECT_FLOAT_EQ(RecordOf(bytes, 2).mX, 170.0f / 400.0f);
    EXPECT_FLOAT_EQ(RecordOf(bytes, 2).mY, 1.0f - 70.0f / 200.0f);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[2].mPoint->GetStyle().mFillColour,
              editor.mUnselectedFillPointColour.getARGB());

    // This build deletes the first editor. Four points already fill a limit of 4, so the press
    // neither adds a point nor starts a drag.
    ParamDataFunctionEditor& full = Four(R"(points-limit="4")");
    Press(full, down);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(full).size(), 4u)
        << "at the points limit nothing is added";
    EXPECT_EQ(full.GetDraggedPoint(), nullptr);
}

TEST_F(GesturesTest, ACtrlDragSelectsByCentresAndAPlainClickOnlyClearsTheSelection)
{
    ParamDataFunctionEditor& editor = Four();
    const juce::Point<float> down(90.0f, 50.0f);
    // No press is sent: the band is taken from the press position that the drag event itself
    // carries.
    DragTo(editor, down, {230.0f, 170.0f}, kCtrl);
    EXPECT_EQ(FunctionEditorTestAccess::GetRubberBand(editor),
              juce::Rectangle<int>(90, 50, 140, 120));
    // The band covers x 90 to 230 and so holds the centres at 110 and 210, but not those at 10 and
    // 310. Of the segments, just the one from point 1 to point 2 has both ends selected.
    EXPECT_EQ(editor.GetSelectedPoints(),
              (std::vector<DraggablePoint*>{&PointAt(editor, 1), &PointAt(editor, 2)}));
    EXPECT_EQ(editor.GetSelectedSegments(),
              (std::vector<BendableSegment*>{
                  FunctionEditorTestAccess::GetPoints(editor)[1].mSegment.get()}));
    EXPECT_TRUE(PointAt(editor, 1).GetStyle().mRing);
    EXPECT_FALSE(PointAt(editor, 0).GetStyle().mRing);
    EXPECT_FALSE(FunctionEditorTestAccess::GetPoints(editor)[1].mSegment->mArrowsOnHoverOnly);
    // The release removes the band and keeps the selection, which the next press needs.
    Release(editor, down, {230.0f, 170.0f}, kCtrl);
    EXPECT_TRUE(FunctionEditorTestAccess::GetRubberBand(editor).isEmpty());

    const juce::Point<float> click(260.0f, 40.0f);
    // With a selection present, this press is used up by clearing it. The rest of the same gesture
    // must not add a point either, hence the drag below.
    Press(editor, click);
    EXPECT_TRUE(editor.GetSelectedPoints().empty());
    EXPECT_TRUE(editor.GetSelectedSegments().empty());
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 4u)
        << "the click only cleared the selection";
    DragTo(editor, click, {300.0f, 30.0f});
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 4u);
    // With nothing selected the key is not consumed, and the points stay even while the button is
    // down.
    EXPECT_FALSE(editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 4u);
    Release(editor, click, {300.0f, 30.0f});
}

TEST_F(GesturesTest, DeleteAndBackspaceDeleteTheSelectionAndAreConsumed)
{
    // Each key gets a new editor, as the first one uses up the selection.
    for (const int key : {juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey})
    {
        ParamDataFunctionEditor& editor = Four();
        DragTo(editor, {90.0f, 50.0f}, {230.0f, 170.0f}, kCtrl);
        EXPECT_TRUE(editor.keyPressed(juce::KeyPress(key)));
        // Points 1 and 2 were in the band; the outer two remain where they were.
        ExpectPositions(Positions(editor), {{0.0f, 0.5f}, {0.75f, 0.5f}});
        EXPECT_TRUE(editor.GetSelectedPoints().empty());
        EXPECT_FALSE(editor.keyPressed(juce::KeyPress(key))) << "no selection: to the parent";
        EXPECT_FALSE(editor.keyPressed(juce::KeyPress('a')));
    }
}

TEST_F(GesturesTest, ShiftInvertsSnappingCtrlSlowsAndSelectedPointsMoveTogether)
{
    // Snap and grid are set before the build, which passes them to the editor.
    mModel.Parameter(kSnap).mValue = 1.0f;
    mModel.Parameter(kHorizontalGrid).mValue = 1.0f; // 16 columns of 25 pixels
    ParamDataFunctionEditor& editor = Four();
    ASSERT_EQ(FunctionEditorTestAccess::GetShownGridX(editor), 16);
    DraggablePoint& point = PointAt(editor, 1);
    const juce::Point<float> c = Centre(point);
    // To x 114: 4 pixels from the line at 110, within the threshold of 6.25.
    Press(point, c);
    DragTo(point, c, c.translated(4.0f, -15.0f));
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[1].mPixelX, 110.0f) << "snapped";
    // The same offset from the press again. Movement is measured from the start of the gesture, so
    // the result is 114 and not 118.
    DragTo(point, c, c.translated(4.0f, -15.0f), kShift);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[1].mPixelX, 114.0f)
        << "Shift inverts snapping";
    Release(point, c, c.translated(4.0f, -15.0f), kShift);
    // The inversion by Shift lasts no longer than the gesture.
    EXPECT_TRUE(FunctionEditorTestAccess::GetPoints(editor).mSnapToGrid)
        << "the parameter's setting again";

    // Ctrl: no snapping and a quarter of the movement.
    // From 114, 12 pixels left with Ctrl: 3 pixels, and 111 stays unsnapped.
    const juce::Point<float> c2 = Centre(point);
    Press(point, c2);
    DragTo(point, c2, c2.translated(-12.0f, 0.0f), kCtrl);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[1].mPixelX, 111.0f);
    Release(point, c2, c2.translated(-12.0f, 0.0f), kCtrl);

    // Three points selected with Ctrl follow the one dragged by the same offset.
    mModel.Parameter(kSnap).mValue = 0.0f;
    // A change in the model alone does not reach the editor after the build.
    editor.UpdateViewFromModel(kSnap);
    for (size_t i = 1; i <= 3; ++i)
    {
        const juce::Point<float> at = Centre(PointAt(editor, i));
        // Press and release in the same place: a Ctrl click, which adds the point to the selection
        // without moving it.
        Press(PointAt(editor, i), at, kCtrl);
        Release(PointAt(editor, i), at, at, kCtrl);
    }
    ASSERT_EQ(editor.GetSelectedPoints().size(), 3u);
    // The heights are noted first because they differ: point 1 was dragged up by 15 pixels before,
    // to 95, while the others are still at 110.
    std::vector<float> ys;
    for (size_t i = 1; i <= 3; ++i)
    {
        ys.push_back(FunctionEditorTestAccess::GetPoints(editor)[i].mPixelY);
    }
    DraggablePoint& dragged = PointAt(editor, 2);
    const juce::Point<float> at = Centre(dragged);
    Press(dragged, at);
    DragTo(dragged, at, at.translated(0.0f, 30.0f));
    for (size_t i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[i].mPixelY, ys[i - 1] + 30.0f) << i;
    }
    // Point 0 is not selected and must stay.
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor)[0].mPixelY, 110.0f);
}

// Fills the menu without showing it and compares the ids and texts, since ApplyPointMenuResult
// goes by the ids.
TEST_F(GesturesTest, ThePointMenuOffersWhatThePointAllows)
{
    ParamDataFunctionEditor& plain = BuildEditor(R"(edge-continuity="0")");
    HostSendsData(plain, Blob(3, {{0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}}));
    juce::PopupMenu last;
    plain.FillPointMenu(last, 2);
    EXPECT_TRUE(Items(last).empty()) << "no deletion of a non-periodic end";
    juce::PopupMenu middle;
    plain.FillPointMenu(middle, 1);
    EXPECT_EQ(Items(middle), (Strings{"1 Delete point"}));
    plain.SetEnvelopeMode(1);
    juce::PopupMenu sustain;
    plain.FillPointMenu(sustain, 2);
    // The end still cannot be deleted, but in mode 1 it may become the sustain point. Id 4 is the
    // loop end in mode 2.
    EXPECT_EQ(Items(sustain), (Strings{"4 Set sustain"}));
    // Passes the chosen id directly, as a menu on screen would need a user.
    plain.ApplyPointMenuResult(4, 2);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(plain), 2u);

    ParamDataFunctionEditor& editor = Four();
    editor.SetEnvelopeMode(2);
    editor.SetSustainIndex(2);
    editor.SetLoopStartIndex(1);
    // Builds a new menu per call, as filling adds to what is there.
    const auto items = [&editor](int i)
    {
        juce::PopupMenu menu;
        editor.FillPointMenu(menu, i);
        return Items(menu);
    };
    // With the loop from 1 to 2, point 0 can only be a start and point 3 only an end. Point 1 is
    // offered as both.
    EXPECT_EQ(items(0), (Strings{"1 Delete point", "3 Set loop start"}));
    EXPECT_EQ(items(1), (Strings{"1 Delete point", "3 Set loop start", "4 Set loop end"}));
    EXPECT_EQ(items(3), (Strings{"1 Delete point", "4 Set loop end"}));
    // The band holds point 1 alone. For a selected point the single entry is the deletion of the
    // selection.
    DragTo(editor, {90.0f, 50.0f}, {130.0f, 170.0f}, kCtrl);
    EXPECT_EQ(items(1), (Strings{"2 Delete selected points"}));
}

TEST_F(GesturesTest, TheBackgroundMenuItemsAndTheirResults)
{
    ParamDataFunctionEditor& editor = Four();
    juce::PopupMenu menu;
    editor.FillBackgroundMenu(menu);
    EXPECT_EQ(Items(menu),
              (Strings{"1 Reset", "2 Duplicate", "3 Horizontal Flip", "4 Vertical Flip"}));
    int resets = 0;
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(editor.GetSignal("FunctionReset", entry));
    // The signal is held as a pointer, and the type given to any_cast must match it exactly. The
    // connection is scoped because the editor outlives this test body, while the lambda refers to
    // the local counter.
    const boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
            ->connect([&resets] { ++resets; });
    // The horizontal flip replaces x by 1 - x: 0 becomes 1 and 0.75 becomes 0.25. The points are
    // then in ascending order again.
    editor.ApplyBackgroundMenuResult(3);
    ExpectPositions(Positions(editor), {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}, {1.0f, 0.5f}});
    editor.ApplyBackgroundMenuResult(1);
    EXPECT_EQ(resets, 1);
    ExpectPositions(Positions(editor), {{0.5f, 0.0f}});
    // A band over the whole editor selects the one default point, and the menu then has a
    // different content.
    DragTo(editor, {0.0f, 0.0f}, {420.0f, 220.0f}, kCtrl);
    juce::PopupMenu selected;
    editor.FillBackgroundMenu(selected);
    EXPECT_EQ(Items(selected), (Strings{"5 Delete selected points"}));
    editor.ApplyBackgroundMenuResult(5);
    // The last point left resets the function.
    ExpectPositions(Positions(editor), {{0.5f, 0.0f}});
}

// Pin 0 is the loop start and pin 1 the loop end. The pins are driven through the editor's
// methods, with positions taken from the points.
TEST_F(GesturesTest, PinsKeepTheLoopInItsLimitsAndAreOneGestureEach)
{
    ParamDataFunctionEditor& editor = BuildEditor();
    std::vector<Record> records;
    for (int i = 0; i < 6; ++i)
    {
        records.push_back({0.2f * static_cast<float>(i), 0.5f, 0.5f});
    }
    HostSendsData(editor, Blob(6, records));
    editor.SetEnvelopeMode(2);
    editor.SetSustainIndex(3);
    editor.SetLoopStartIndex(1);
    mModel.mCalls.clear();
    // The points' pixel x, the same in both editors built here.
    const auto pixel = [](int i)
    { return static_cast<int>(10.0f + 400.0f * 0.2f * static_cast<float>(i)); };
    editor.PinPressed(1);
    // Ignored, because pin 1 is already held.
    editor.PinPressed(0);
    EXPECT_EQ(editor.GetDraggedPin(), 1) << "one pin at a time";
    // Dragged to point 0, the end stops at 2, one past the start at 1.
    editor.PinDragged(1, {pixel(0), 10});
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 2u)
        << "not before nor onto the loop start";
    editor.PinDragged(1, {pixel(5), 10});
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 4u) << "not onto the last point";
    editor.PinDragged(0, {pixel(3), 10});
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 1u)
        << "only the dragged pin moves";
    editor.PinReleased(1);
    // Picks the begin and end calls out of the record, as value writes lie between them. A single
    // pair must remain although two pins were pressed and several drags followed.
    const Strings sustainGesture = [this]
    {
        Strings g;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind("BeginEdit", 0) == 0 || call.rfind("EndEdit", 0) == 0)
            {
                g.push_back(call);
            }
        }
        return g;
    }();
    EXPECT_EQ(sustainGesture, (Strings{"BeginEdit " + std::to_string(kSustain),
                                       "EndEdit " + std::to_string(kSustain)}));
    editor.PinPressed(0);
    // The end was left at 4, so a start dragged to the last point stops at 3.
    editor.PinDragged(0, {pixel(5), 10});
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 3u)
        << "the start pin stops before the loop end";
    editor.PinReleased(0);
    EXPECT_EQ(editor.GetDraggedPin(), -1);

    // The two attributes lift one limit each: the end may meet the start at 1, and it may reach
    // the last point at 5.
    ParamDataFunctionEditor& open = BuildEditor(R"(support-empty-loop="1" loop-on-last-point="1")");
    HostSendsData(open, Blob(6, records));
    open.SetEnvelopeMode(2);
    open.SetSustainIndex(3);
    open.SetLoopStartIndex(1);
    open.PinPressed(1);
    open.PinDragged(1, {pixel(1), 10});
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(open), 1u) << "an empty loop";
    open.PinDragged(1, {pixel(5), 10});
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(open), 5u)
        << "the loop end on the last point";
    open.PinReleased(1);
}

TEST_F(GesturesTest, DeletingTheLoopEndRightAfterTheLoopStartKeepsItsIndex)
{
    ParamDataFunctionEditor& editor = Four();
    editor.SetEnvelopeMode(2);
    editor.SetSustainIndex(2);
    editor.SetLoopStartIndex(1);
    // The loop is 1 to 2, and its end is deleted. Moving the end down by one would put it onto the
    // start; keeping index 2 makes the old point 3 at x 0.75 the new end.
    editor.DeletePoint(2);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 2u)
        << "the next point is the loop end";
    EXPECT_EQ(FunctionEditorTestAccess::GetLoopStartIndex(editor), 1u);
    ExpectPositions(Positions(editor), {{0.0f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}});
    // In mode 1 the sustain index follows its point down.
    editor.SetEnvelopeMode(1);
    // Point 1 lies before the sustain point, so index 2 becomes 1 and still means the point at x
    // 0.75.
    editor.DeletePoint(1);
    EXPECT_EQ(FunctionEditorTestAccess::GetSustainIndex(editor), 1u);

    ParamDataFunctionEditor& single = BuildEditor(R"(reset-value="0.25")");
    HostSendsData(single, Blob(1, {{0.3f, 0.9f, 0.5f}}));
    DraggablePoint& only = PointAt(single, 0);
    const juce::Point<float> at = Centre(only);
    // A double click deletes a point. As this is the only one, the default function takes its
    // place, at x 0.5 and the reset value rather than at the old position.
    only.mouseDoubleClick(EventOn(only, at, at, kLeft, 2));
    // The function never becomes empty.
    ExpectPositions(Positions(single), {{0.5f, 0.25f}});
}

TEST_F(GesturesTest, ASegmentDragBendsItAndADoubleClickStraightensIt)
{
    ParamDataFunctionEditor& editor = Four();
    BendableSegment& segment = *FunctionEditorTestAccess::GetPoints(editor)[1].mSegment;
    const juce::Point<float> at = Centre(segment);
    Press(segment, at);
    DragTo(segment, at, at.translated(0.0f, -5.0f));
    // Five pixels upwards give an exponent of -0.1 and a bend of about -0.095, small against the
    // maximum of 1000.
    const float bend = std::expm1(-0.1f);
    EXPECT_NEAR(segment.GetCurve(), bend, 1e-5f);
    // The bend range of -1000 to 1000 maps onto 0 to 1 for storage, so this one is stored just
    // below 0.5.
    const float curve = (bend + 1000.0f) * 0.5f / 1000.0f;
    EXPECT_FLOAT_EQ(FunctionEditorTestAccess::GetPoints(editor)[1].mCurve, curve);
    // Checked before the release: the drag itself already writes to the parameter.
    EXPECT_FLOAT_EQ(RecordOf(mModel.Parameter(kData).mData, 1).mCurve, curve);
    Release(segment, at, at.translated(0.0f, -5.0f));
    // The double click returns the stored curve to 0.5, which is a straight segment.
    segment.mouseDoubleClick(EventOn(segment, at, at, kLeft, 2));
    EXPECT_FLOAT_EQ(RecordOf(mModel.Parameter(kData).mData, 1).mCurve, 0.5f);
}

// What a drawn column looks like in a mode: flat in mode 1, rising from 0 to the level in mode 2,
// falling from the level to 0 in mode 3.
struct DrawCase
{
    int mMode;
    // The levels at a column's left and right edge for a drawn level.
    bool mRising;
    bool mFalling;
};

class DrawingModes : public GesturesTest, public ::testing::WithParamInterface<DrawCase>
{
};

TEST_P(DrawingModes, ASweepFillsEveryColumnCrossedAndStayingChangesOnlyTheLevel)
{
    const DrawCase& c = GetParam();
    mModel.Parameter(kHorizontalGrid).mValue = 1.0f; // 16 columns of 25 pixels
    mModel.Parameter(kDrawMode).mValue = static_cast<float>(c.mMode) / 3.0f;
    // The highest limit, so that the points of the drawn columns do not run into it.
    ParamDataFunctionEditor& editor = BuildEditor(R"(points-limit="72")");
    // BuildEditor does not send the draw mode.
    editor.UpdateViewFromModel(kDrawMode);
    ASSERT_EQ(FunctionEditorTestAccess::GetDrawMode(editor), c.mMode);
    ASSERT_EQ(FunctionEditorTestAccess::GetShownGridX(editor), 16);
    // Column 2 at level 0.8 (y 50), then one event sweeping to column 5.
    const juce::Point<float> down(72.0f, 50.0f);
    // (72 - 10) / 25 is 2.48, so column 2. The drag target gives (147 - 10) / 25 = 5.48, column 5,
    // and the columns between have to be filled although no event falls on them.
    Press(editor, down);
    // Drops the write of the press, so that the count below belongs to the drag alone.
    mModel.mCalls.clear();
    DragTo(editor, down, {147.0f, 50.0f});
    EXPECT_EQ(DataWrites().size(), 1u) << "one commit per event";
    // Two points can share the x of a column border: the end of the left column comes first, the
    // start of the right one last. The result is -1 when there is none, which no level can equal.
    const auto levelAt = [&editor](float x, bool last)
    {
        // The first or the last point at x.
        float y = -1.0f;
        for (const FunctionPoint& element : FunctionEditorTestAccess::GetPoints(editor))
        {
            if (std::abs(element.mValueX - x) < 1e-6f && (y < 0.0f || last))
            {
                y = element.mValueY;
            }
        }
        return y;
    };
    for (int k = 2; k <= 5; ++k)
    {
        SCOPED_TRACE(k);
        const float x0 = static_cast<float>(k) / 16.0f;
        const float x1 = static_cast<float>(k + 1) / 16.0f;
        // Inside the column: the rising edge starts from 0, the falling one ends at 0.
        const float start = levelAt(x0, true);
        const float end = levelAt(x1, false);
        EXPECT_NEAR(start, c.mRising ? 0.0f : 0.8f, 1e-5f);
        EXPECT_NEAR(end, c.mFalling ? 0.0f : 0.8f, 1e-5f);
    }
    const size_t count = FunctionEditorTestAccess::GetPoints(editor).size();
    // x 140 is still in column 5, and y 100 is the level 1 - 90 / 200 = 0.55. The number of points
    // must not change.
    DragTo(editor, down, {140.0f, 100.0f});
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), count)
        << "the same column: its level only";
    const float x0 = 5.0f / 16.0f;
    const float x1 = 6.0f / 16.0f;
    // In a rising column the left edge stays at 0, so the new level shows at the right edge only;
    // a falling column is the reverse.
    if (!c.mRising)
    {
        EXPECT_NEAR(levelAt(x0, true), 0.55f, 1e-5f);
    }
    if (!c.mFalling)
    {
        EXPECT_NEAR(levelAt(x1, false), 0.55f, 1e-5f);
    }
    Release(editor, down, {140.0f, 100.0f});
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawingModes,
                         ::testing::Values(DrawCase{1, false, false}, DrawCase{2, true, false},
                                           DrawCase{3, false, true}));

TEST_F(GesturesTest, EventsWhileAMenuShowsARightDragAndAStrayReleaseChangeNothing)
{
    // Neither event below follows a press: first a drag with the right button, then a release on
    // its own. The stored bytes are compared as a whole, so even a write with changed values would
    // show.
    ParamDataFunctionEditor& editor = Four();
    const std::vector<uint8_t> before = mModel.Parameter(kData).mData;
    DragTo(editor, {100.0f, 100.0f}, {200.0f, 150.0f},
           juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    Release(editor, {100.0f, 100.0f}, {200.0f, 150.0f});
    EXPECT_EQ(mModel.Parameter(kData).mData, before);
    EXPECT_EQ(FunctionEditorTestAccess::GetPoints(editor).size(), 4u);
}
} // namespace
} // namespace Kestavo::FunctionEditorTest
