/*
 * Drives a NoteCurveEditor built from markup against a test parameter controller and checks what
 * it writes back, logs and paints. Build() makes a fresh editor from the attributes and from the
 * bytes stored by SetRecord(), so a record has to be stored before the build that is to read it. A
 * test then drags points, sets note values or calls SendCurve(), and reads the outcome from the
 * parameters' mData, from the controller's call log or from a rendered image. The expected numbers
 * rest on the fixed 508 x 300 size, so changing that size means reworking the pixel arithmetic in
 * the tests.
 */
#include "widgets/curves/NoteCurveEditor.h"

#include "CException.h"
#include "CurveTestSupport.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestPictures.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/curves/CurveWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using NoteEditor = NoteCurveEditor;
using Bytes = std::vector<uint8_t>;

// Notes 0 .. 127 at ids 1000 .. 1127, the record at 2000, the table at 2001.
constexpr int32_t kFirstNote = 1000;
constexpr int32_t kCurve = 2000;
constexpr int32_t kTable = 2001;
// 508 wide: note i is at x = 4 i. 300 high with points of 16 and a margin of 16: a point of y
// sits at trunc(8 + 284 y).
constexpr int kNoteWidth = 508;
constexpr int kNoteHeight = 300;
// Both colours repeat the attributes in Element() and must change with them. The segment colour
// has full blue and the text colour has none, so the blue channel of a picture shows lines and
// glow without the labels.
const juce::Colour kSegmentColour(0xFF40C0FFu);
const juce::Colour kText(0xFFFFFF00u);

// The cast truncates, as the editor's own placement does: 0.2 gives 64.8 and so 64, 0.5 gives 150,
// 0.8 gives 235.2 and so 235. Pixel y grows downwards, so a larger value sits lower.
int NoteCentreY(float y)
{
    return static_cast<int>(8.0f + 284.0f * y);
}

// A curve record before encoding. The count is kept apart from the vectors' sizes, so a test can
// claim 33 or -7 points without supplying them.
struct NoteRecord
{
    int32_t mCount;
    std::vector<float> mX;
    std::vector<float> mY;
    // One entry per gap between neighbouring points, so three points have two. 0 is a straight
    // segment.
    std::vector<float> mCurves;
};

// Lays the record out as the count at byte 0, 32 x values from 4, 32 y values from 132 and 31
// curves from 260. Slots without a value stay zero. The writes are not bounds-checked against
// their section: a 33rd x would land on the first y, so the vectors must stay within 32, 32 and 31
// entries.
Bytes Encode(const NoteRecord& record)
{
    Bytes bytes(NoteEditor::kRecordSize, 0);
    const auto put = [&bytes](size_t offset, uint32_t word)
    {
        for (size_t b = 0; b < 4; ++b)
        {
            // Shifting puts the lowest byte first whatever the byte order of the machine running
            // the test.
            bytes[offset + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    };
    const auto putFloat = [&put](size_t offset, float value)
    {
        uint32_t word = 0;
        // Copying the bits keeps a NaN as it is, which the corrupt record cases need, and avoids
        // reading a float through an integer pointer.
        std::memcpy(&word, &value, 4);
        put(offset, word);
    };
    // A negative count wraps to its two's complement pattern, so -7 is stored as 0xFFFFFFF9.
    put(0, static_cast<uint32_t>(record.mCount));
    for (size_t i = 0; i < record.mX.size(); ++i)
    {
        putFloat(4 + 4 * i, record.mX[i]);
    }
    for (size_t i = 0; i < record.mY.size(); ++i)
    {
        putFloat(132 + 4 * i, record.mY[i]);
    }
    for (size_t i = 0; i < record.mCurves.size(); ++i)
    {
        putFloat(260 + 4 * i, record.mCurves[i]);
    }
    return bytes;
}

// The inverse of the word writer in Encode(), lowest byte first. at() throws when the data is
// shorter than offset + 4, so a record that is too short fails the test instead of being read past
// its end.
uint32_t WordAt(const Bytes& bytes, size_t offset)
{
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b)
    {
        word |= static_cast<uint32_t>(bytes.at(offset + b)) << (8 * b);
    }
    return word;
}

float FloatAt(const Bytes& bytes, size_t offset)
{
    const uint32_t word = WordAt(bytes, offset);
    float value = 0.0f;
    std::memcpy(&value, &word, 4);
    return value;
}

// Supplies what the markup in Element() refers to: the parameter model, the curve widgets'
// creators and the named constants. It is set up in the constructor, so the names are known before
// Build() parses anything.
class CurveBuilder : public TestSupport::TestUiBuilder
{
public:
    CurveBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        SetParameterModel(model);
        RegisterCurveWidgets(GetCreatorCatalogue());
        // This name is the variable part of multi-param in Element(). With indices 0 to 127 it has
        // to lead to the parameters Note0 to Note127 that the fixture registers.
        GetShared().AddStringConstant("PARAM_IDX", "0", false);
        // Read by the binding cases that write send-to-processor as ${SEND_ON} or ${SEND_OFF}.
        GetShared().SetDoubleConstant("SEND_ON", 1.0);
        GetShared().SetDoubleConstant("SEND_OFF", 0.0);
    }
};

// Holds the model, the root component and the builder for one test. The constructor registers 128
// note values and two data parameters, but builds no editor, so a test can still change the record
// or the data lengths first.
class NoteCurveEditorTest : public ::testing::Test
{
protected:
    NoteCurveEditorTest()
    {
        mRoot.setBounds(0, 0, kNoteWidth, kNoteHeight);
        mRoot.setVisible(true);
        for (int i = 0; i < NoteEditor::kNoteCount; ++i)
        {
            // The names must match the multi-param pattern in Element(), and the ids run on from
            // kFirstNote so that a note's id is kFirstNote plus its index.
            mModel.AddParameter(kFirstNote + i, "Note" + std::to_string(i));
        }
        TestSupport::TestParameter& curve = mModel.AddParameter(kCurve, "Note Curve");
        curve.mIsData = true;
        // The declared length bounds what a write leaves in mData. One test lowers it to 10 to
        // check that the record is cut to fit.
        curve.mDataLength = static_cast<int32_t>(NoteEditor::kRecordSize);
        TestSupport::TestParameter& table = mModel.AddParameter(kTable, "Note Table");
        table.mIsData = true;
        table.mDataLength = static_cast<int32_t>(NoteEditor::kTableSize);
        // The default curve: three points from (0, 0.2) through (0.5, 0.5) to (1, 0.8), joined by
        // straight segments. Several tests rely on its pixel heights 64, 150 and 235.
        SetRecord({3, {0.0f, 0.5f, 1.0f}, {0.2f, 0.5f, 0.8f}, {0.0f, 0.0f}});
    }

    ~NoteCurveEditorTest() override
    {
        // The builder and then the widgets go here, in the same order as in Build(), while the
        // model and the JUCE initialiser are still alive.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Changes the stored bytes only. An editor that already exists learns of it through
    // UpdateViewFromModel(kCurve), otherwise the next Build() picks it up.
    void SetRecord(const NoteRecord& record) { mModel.Parameter(kCurve).mData = Encode(record); }

    static std::string Element(const std::string& attributes, bool withTable)
    {
        // max-points is added only when the caller gives none, since XML does not allow the same
        // attribute twice on an element.
        const std::string points =
            attributes.find("max-points") == std::string::npos ? "max-points=\"32\" " : "";
        return "<notecurveeditor title=\"N\" x=\"0\" y=\"0\" w=\"508\" h=\"300\" "
               "segment-color=\"#FF40C0FF\" text-color=\"#FFFFFF00\" widgets-scale=\"0.25\" "
               "multi-param=\"NotePARAM_IDX\" param-idx-min=\"0\" param-idx-max=\"127\" " +
               points + attributes + "><multiple_params param=\"Note Curve\"/>" +
               (withTable ? "<multiple_params param=\"Note Table\"/>" : "") + "</notecurveeditor>";
    }

    // Deletes the editor of any earlier call before making the new one, so a reference returned by
    // a previous Build() must not be used after the next.
    NoteEditor& Build(const std::string& attributes = {}, bool withTable = true)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<CurveBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + Element(attributes, withTable) + "</gui>");
        auto* editor = dynamic_cast<NoteEditor*>(mBuilder->Find("N"));
        if (editor == nullptr)
        {
            // Thrown because a function that returns a value cannot use ASSERT_ macros.
            // BuildError() catches CException alone, so this is not mistaken for a refusal by the
            // editor.
            throw std::runtime_error("no editor");
        }
        return *editor;
    }

    // Gives the message of a refused build, or "built" when nothing was thrown, so that a
    // comparison with the expected message fails in that case too.
    std::string BuildError(const std::string& attributes, bool withTable)
    {
        try
        {
            Build(attributes, withTable);
        }
        catch (const CException& error)
        {
            return error.what();
        }
        return "built";
    }

    // Searches the calls logged since mark, which is the size of mCalls taken before the action
    // under test. The space that ends the prefix keeps an id from matching a longer one, such as
    // 200 against 2000.
    bool Wrote(int32_t id, size_t mark) const
    {
        const std::string prefix = "SetValueFromData " + std::to_string(id) + " ";
        return std::any_of(mModel.mCalls.begin() + static_cast<std::ptrdiff_t>(mark),
                           mModel.mCalls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    Bytes Data(int32_t id) { return mModel.Parameter(id).mData; }

    // The value goes into the model first, because the notification carries just the id and the
    // editor has to fetch the value itself.
    void HostSets(NoteEditor& editor, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        editor.UpdateViewFromModel(id);
    }

    // Plays one press, one move and one release on the point, grabbed at its centre. The positions
    // are in the point's own coordinates, with positive dy downwards. The point may end a pixel
    // off the requested place, because the editor places it back from values with truncation.
    static void DragPoint(DraggablePoint& point, int dx, int dy)
    {
        const juce::Point<float> centre = point.getLocalBounds().getCentre().toFloat();
        const juce::Point<float> to = centre + juce::Point<float>(float(dx), float(dy));
        point.mouseDown(EventOn(point, centre, centre));
        point.mouseDrag(EventOn(point, to, centre));
        point.mouseUp(EventOn(point, to, centre));
    }

    // Paints over opaque black, so a translucent colour comes out scaled by its alpha: blue 255 at
    // half alpha reads about 128. The picture is also written to a PNG for looking at, and the
    // checks use the returned image.
    static juce::Image Snapshot(juce::Component& component, const std::string& name)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        {
            // The graphics context has its own block so that it is gone, and its drawing finished,
            // before the image is read or encoded.
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            component.paintEntireComponent(g, false);
        }
        juce::File file = juce::File(
            Kestavo::TestSupport::TestPicture("veltrane-notecurve-" + name + ".png").string());
        // A juce::FileOutputStream continues at the end of an existing file, so without this a
        // second run would append its picture to the first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    // Splits the bytes into floats and drops an incomplete one at the end. The full table of 512
    // bytes gives 128 values.
    static std::vector<float> Table(const Bytes& bytes)
    {
        std::vector<float> table;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            table.push_back(FloatAt(bytes, i));
        }
        return table;
    }

    // Declared first so that it is constructed before the components and destroyed after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<CurveBuilder> mBuilder;
};

// ---------------------------------------------------------------------------------------------
// Bindings

struct BindingCase
{
    const char* mSend; // the attribute's text; null: absent
    bool mWithTable;
    // When false, the build must fail with the parameter count message, and mSending is not looked
    // at.
    bool mBuilt;
    bool mSending;
};

// Sending needs the table as a second binding, which is why an absent attribute or "1" without it
// is refused. Not sending accepts one binding or two. The texts also pin down how the value is
// read: "0.9" is off, "1.5" is on, and "2 - 3" is evaluated to -1 and so off.
const BindingCase kBindingCases[] = {
    {nullptr, true, true, true},         {nullptr, false, false, true},
    {"0", false, true, false},           {"0", true, true, false},
    {"1", false, false, true},           {"0.9", false, true, false},
    {"2 - 3", false, true, false},       {"1.5", true, true, true},
    {"${SEND_OFF}", false, true, false}, {"${SEND_ON}", true, true, true},
};

TEST_F(NoteCurveEditorTest, TheBindingCountFollowsSendToProcessor)
{
    for (const BindingCase& row : kBindingCases)
    {
        SCOPED_TRACE(std::string(row.mSend != nullptr ? row.mSend : "absent") +
                     (row.mWithTable ? " with table" : " without table"));
        const std::string attributes =
            row.mSend != nullptr ? "send-to-processor=\"" + std::string(row.mSend) + "\"" : "";
        if (!row.mBuilt)
        {
            EXPECT_THAT(BuildError(attributes, row.mWithTable),
                        ::testing::HasSubstr("Note curve editor - Wrong number of parameters"));
            continue;
        }
        NoteEditor& editor = Build(attributes, row.mWithTable);
        EXPECT_EQ(editor.IsSendingToProcessor(), row.mSending);
        // Taken after the build, so that anything written while building does not count as a
        // result of the drag.
        const size_t mark = mModel.mCalls.size();
        DragPoint(*editor.mPoints[1], 20, 10);
        EXPECT_TRUE(Wrote(kCurve, mark));
        // The record is written in both modes. The table follows only when the editor sends to the
        // processor, even if a table is bound.
        EXPECT_EQ(Wrote(kTable, mark), row.mSending);
    }
}

// ---------------------------------------------------------------------------------------------
// The record

TEST_F(NoteCurveEditorTest, ADraggedPointWritesTheRecordInItsByteLayout)
{
    SetRecord({3, {0.0f, 0.5f, 1.0f}, {0.2f, 0.5f, 0.8f}, {4.0f, -2.5f}});
    NoteEditor& editor = Build();
    ASSERT_EQ(editor.mPointCount, 3);
    EXPECT_FLOAT_EQ(editor.mSegments[0]->mBend, 4.0f) << "(c + L) / 2L given to the base";
    EXPECT_FLOAT_EQ(editor.mSegments[1]->mBend, -2.5f);
    // 0.5 x 508 = 254 across and trunc(8 + 284 x 0.5) = 150 down.
    EXPECT_EQ(editor.mPoints[1]->getBounds().getCentre(), juce::Point<int>(254, NoteCentreY(0.5f)));
    // The centre goes from (254, 150) to (294, 170), so the new values are 294 / 508 and (170 - 8)
    // / 284 = 162 / 284.
    DragPoint(*editor.mPoints[1], 40, 20);
    // Placed back from the values: trunc(W x) and trunc(m / 2 + (H - m) y).
    EXPECT_EQ(editor.mPoints[1]->getBounds().getCentre(),
              juce::Point<int>(static_cast<int>(508.0f * (294.0f / 508.0f)),
                               static_cast<int>(8.0f + 284.0f * (162.0f / 284.0f))));
    const Bytes bytes = Data(kCurve);
    ASSERT_EQ(bytes.size(), NoteEditor::kRecordSize);
    EXPECT_EQ(WordAt(bytes, 0), 3u);
    // Covers all 32 slots: those past the three points in use must be written as zero, not left
    // with old content.
    for (size_t i = 0; i < 32; ++i)
    {
        const float x = i < 3 ? editor.mXValues[i] : 0.0f;
        const float y = i < 3 ? editor.mYValues[i] : 0.0f;
        EXPECT_FLOAT_EQ(FloatAt(bytes, 4 + 4 * i), x) << i;
        EXPECT_FLOAT_EQ(FloatAt(bytes, 132 + 4 * i), y) << i;
    }
    EXPECT_FLOAT_EQ(FloatAt(bytes, 4 + 4), 294.0f / 508.0f);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 132 + 4),
                    static_cast<float>(NoteCentreY(0.5f) + 20 - 8) / 284.0f);
    for (size_t i = 0; i < 31; ++i)
    {
        // Tensions run from 0 to 1 and the record's curves from -10 to 10: a tension of 0.7 is
        // stored as 4 and one of 0.375 as -2.5.
        const float curve = i < 2 ? 20.0f * editor.mTensions[i] - 10.0f : 0.0f;
        EXPECT_NEAR(FloatAt(bytes, 260 + 4 * i), curve, 1e-5f) << i;
    }
    EXPECT_NEAR(FloatAt(bytes, 260), 4.0f, 1e-5f);
    // The bounds scrolling follows the dragged point: its pixel x and index.
    EXPECT_EQ(editor.mDraggedIndex, 1);
    // Read after the release, so the state of the last drag has to outlive mouse-up.
    EXPECT_EQ(editor.mLastDragX, editor.PointXToPixel(1));
    ASSERT_NE(editor.mLastDragEvent, nullptr);
    // The handles follow the moved point.
    const juce::Rectangle<int> handle = editor.mSegments[0]->getBounds();
    // Point 0 sits at x = 0, so the middle between it and point 1 is half of point 1's x.
    EXPECT_EQ(handle.getX() + handle.getWidth() / 2,
              editor.mPoints[1]->getBounds().getCentreX() / 2);
}

// One block of bytes handed to the editor, and what it must make of it.
struct RecordCase
{
    const char* mWhat;
    Bytes mBytes;
    // The expected return value of ConsumeGuiData(). False goes with exactly one logged error.
    bool mSound;
    // The count after repair, which may differ from the one in the bytes.
    int mPoints;
    std::vector<float> mX; // the first points' x as taken
};

// Feeds the records one after another to the same editor, so each must fully replace the one
// before. With max-points at 32, a count below 2 becomes 2 and 33 becomes 32. An x that is NaN
// becomes 0 and an x of 1.5 becomes 1, while the neighbouring values are kept.
TEST_F(NoteCurveEditorTest, CorruptRecordsAreLoggedAndTakenSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The short data case takes the first ten bytes of this: the count 2, the first x and half of
    // the second. It must pass as sound with two points.
    Bytes twoPoints = Encode({2, {0.0f, 1.0f}, {0.5f, 0.5f}, {}});
    const RecordCase cases[] = {
        {"sound",
         Encode({3, {0.0f, 0.4f, 1.0f}, {0.1f, 0.2f, 0.3f}, {}}),
         true,
         3,
         {0.0f, 0.4f, 1.0f}},
        {"no point", Encode({0, {}, {}, {}}), false, 2, {0.0f}},
        {"one point", Encode({1, {0.0f}, {0.5f}, {}}), false, 2, {0.0f}},
        {"negative count", Encode({-7, {}, {}, {}}), false, 2, {0.0f}},
        {"more than 32", Encode({33, {}, {}, {}}), false, 32, {0.0f}},
        {"x not finite",
         Encode({3, {0.0f, nan, 1.0f}, {0.1f, 0.2f, 0.3f}, {}}),
         false,
         3,
         {0.0f, 0.0f, 1.0f}},
        {"x beyond 1",
         Encode({3, {0.0f, 1.5f, 1.0f}, {0.1f, 0.2f, 0.3f}, {}}),
         false,
         3,
         {0.0f, 1.0f, 1.0f}},
        {"curve not finite",
         Encode({3, {0.0f, 0.4f, 1.0f}, {0.1f, 0.2f, 0.3f}, {nan}}),
         false,
         3,
         {0.0f, 0.4f}},
        {"short data", Bytes(twoPoints.begin(), twoPoints.begin() + 10), true, 2, {0.0f}},
        {"empty data", Bytes(), false, 2, {0.0f}},
    };
    NoteEditor& editor = Build();
    for (const RecordCase& row : cases)
    {
        SCOPED_TRACE(row.mWhat);
        TestSupport::LogCapture capture;
        // A copy of exactly the bytes, so that a read past them is caught by AddressSanitizer.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(row.mBytes.size(), 1)]);
        std::copy(row.mBytes.begin(), row.mBytes.end(), exact.get());
        // The empty case passes a null pointer with size 0, which must count as corrupt and still
        // leave a usable curve of two points.
        EXPECT_EQ(
            editor.ConsumeGuiData(row.mBytes.empty() ? nullptr : exact.get(), row.mBytes.size()),
            row.mSound);
        // The capture is made anew in every pass of the loop, so an error logged for one row is
        // not counted in the next.
        EXPECT_EQ(capture.Count("Note curve editor : corrupted preset data"), row.mSound ? 0u : 1u)
            << "once per record";
        if (!row.mSound)
        {
            EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                         "Note curve editor : corrupted preset data"));
        }
        EXPECT_EQ(editor.GetStoredCurve().mPointCount, row.mPoints);
        // The stored curve and the points on screen are checked separately, because a repair has
        // to reach both.
        EXPECT_EQ(editor.mPointCount, row.mPoints);
        for (size_t i = 0; i < row.mX.size(); ++i)
        {
            EXPECT_FLOAT_EQ(editor.GetStoredCurve().mX[i], row.mX[i]) << i;
        }
        for (const float curve : editor.GetStoredCurve().mCurves)
        {
            EXPECT_TRUE(std::isfinite(curve));
        }
    }
    // The model's change of the record goes the same way.
    mModel.Parameter(kCurve).mData = Encode({1, {0.0f}, {0.5f}, {}});
    // This second route starts from the model's bytes instead of a direct call. Its count of 1 is
    // raised to 2 in the same way.
    TestSupport::LogCapture capture;
    editor.UpdateViewFromModel(kCurve);
    EXPECT_EQ(editor.mPointCount, 2);
    EXPECT_TRUE(capture.Contains("Note curve editor : corrupted preset data"));
}

// ---------------------------------------------------------------------------------------------
// The note table

TEST_F(NoteCurveEditorTest, TheNoteTableFollowsTheCurveBetweenThePointCentres)
{
    // Covers a straight segment and bends of either sign. Each pass stores its record and builds a
    // new editor from it.
    for (const float bend : {0.0f, 3.0f, -6.5f})
    {
        SCOPED_TRACE(bend);
        SetRecord({2, {0.0f, 1.0f}, {0.2f, 0.8f}, {bend}});
        NoteEditor& editor = Build();
        // Writes the record and the table without any drag, so the points keep the heights 64 and
        // 235 used below.
        editor.SendCurve();
        const std::vector<float> table = Table(Data(kTable));
        ASSERT_EQ(table.size(), 128u);
        const float ay = static_cast<float>(NoteCentreY(0.2f));
        const float by = static_cast<float>(NoteCentreY(0.8f));
        for (int i = 0; i < 128; ++i)
        {
            // Equals i / 127, the note's share of the way between the two centres at x = 0 and x =
            // 508.
            const float t = static_cast<float>(4 * i) / 508.0f;
            float e = by; // from the last centre on: the last point's height
            if (i < 127)
            {
                // A bend of 0 needs its own branch, since expm1(0) / expm1(0) is 0 / 0. Otherwise
                // the quotient runs from 0 at t = 0 to 1 at t = 1, so the bend shapes the way but
                // not the ends.
                e = bend == 0.0f ? ay + (by - ay) * t
                                 : ay + (by - ay) * std::expm1(bend * t) / std::expm1(bend);
            }
            // The table counts height from the bottom of the component: note 0 gives 1 - 64 / 300
            // = 0.787 and note 127 gives 1 - 235 / 300 = 0.217.
            EXPECT_NEAR(table[static_cast<size_t>(i)], 1.0f - e / 300.0f, 1e-5f) << i;
        }
    }
}

TEST_F(NoteCurveEditorTest, NotesOutsideTheCentresHoldTheEndHeights)
{
    SetRecord({3, {0.0f, 0.5f, 1.0f}, {0.2f, 0.5f, 0.8f}, {0.0f, 0.0f}});
    // The drag below has to move the last point sideways, so the editor is built with this
    // constraint off.
    NoteEditor& editor = Build("constrained-last-point=\"false\"");
    // Point 2 pulled in from the right edge: notes from its centre on take its height.
    DragPoint(*editor.mPoints[2], -108, 0);
    const int last = editor.mPoints[2]->getBounds().getCentreX();
    // 508 - 108 = 400, with one pixel allowed for the truncation when the point is placed back.
    ASSERT_NEAR(last, 400, 1);
    const std::vector<float> table = Table(Data(kTable));
    // Rounds up to the first note at or right of the centre: a centre of 399 or 400 gives note
    // 100, which is at x = 400.
    for (int i = (last + 3) / 4; i < 128; ++i)
    {
        EXPECT_NEAR(table[static_cast<size_t>(i)],
                    1.0f - static_cast<float>(NoteCentreY(0.8f)) / 300.0f, 1e-5f)
            << i;
    }
}

TEST_F(NoteCurveEditorTest, AOnePointCurveSendsNoTableAndShortParametersGetTheirBytes)
{
    // The stored record has three points, but the limit leaves one. A single point has no segment
    // to sample, so the record is written and the table is not.
    NoteEditor& single = Build("max-points=\"1\"");
    ASSERT_EQ(single.mPointCount, 1);
    size_t mark = mModel.mCalls.size();
    single.SendCurve();
    EXPECT_TRUE(Wrote(kCurve, mark));
    EXPECT_FALSE(Wrote(kTable, mark));

    // Both lengths are now below the full sizes. The writes must be cut to 100 and 10 bytes, not
    // skipped or made longer.
    mModel.Parameter(kTable).mDataLength = 100;
    mModel.Parameter(kCurve).mDataLength = 10;
    mark = mModel.mCalls.size();
    NoteEditor& editor = Build();
    editor.SendCurve();
    EXPECT_EQ(Data(kTable).size(), 100u);
    EXPECT_EQ(Data(kCurve).size(), 10u);
}

// ---------------------------------------------------------------------------------------------
// Played notes and painting

TEST_F(NoteCurveEditorTest, APlayedNoteGlowsAndFadesOverTwentyTicks)
{
    NoteEditor& editor = Build();
    constexpr int kNote = 62;
    const int x0 = 4 * kNote;
    HostSets(editor, kFirstNote + kNote, 0.0f);
    // A value of 0 must neither light the note nor start the timer.
    EXPECT_FALSE(editor.isTimerRunning()) << "a value of 0 changes nothing";
    EXPECT_EQ(editor.GetGlowCounters()[kNote], 0);

    HostSets(editor, kFirstNote + kNote, 1.0f);
    // The level is a height in pixels. A value of 1 lights the full 300, while the 0.5 further
    // down leaves it at 0 and still sets the counter.
    EXPECT_EQ(editor.GetGlowLevels()[kNote], kNoteHeight);
    EXPECT_EQ(editor.GetGlowCounters()[kNote], 20);
    EXPECT_TRUE(editor.isTimerRunning());
    // 20 ticks of 60 ms make a glow last 1.2 seconds.
    EXPECT_EQ(editor.getTimerInterval(), 60);
    // The test drives the ticks: the real timer is pushed out of the way.
    editor.startTimer(3600 * 1000);
    juce::Image picture = Snapshot(editor, "glow-full");
    // Full height: the middle column at full alpha from top to bottom, the outer ones at
    // ((5 - 4) x 20)^2 x 0.0001 = 0.04 of the colour, nothing beyond.
    for (const int y : {20, 292})
    {
        // Row 20 is above the curve, whose points lie between 64 and 235, and row 292 is below the
        // label boxes, which end at 284. Nothing but the glow can colour these pixels.
        EXPECT_EQ(picture.getPixelAt(x0, y), kSegmentColour) << y;
        const juce::Colour outer = picture.getPixelAt(x0 + 4, y);
        // 0.04 x 255 is about 10, with 2 allowed for rounding in the blend.
        EXPECT_NEAR(outer.getBlue(), 255 * 10 / 255, 2) << y;
        EXPECT_EQ(picture.getPixelAt(x0 + 5, y), juce::Colours::black) << y;
        EXPECT_EQ(picture.getPixelAt(x0 - 5, y), juce::Colours::black) << y;
    }
    for (int tick = 1; tick <= 20; ++tick)
    {
        editor.timerCallback();
        EXPECT_EQ(editor.GetGlowCounters()[kNote], 20 - tick);
        // The timer must stop itself on the tick that brings the last counter to 0, here the
        // twentieth, and not before.
        EXPECT_EQ(editor.isTimerRunning(), tick < 20) << tick;
    }
    picture = Snapshot(editor, "glow-over");
    EXPECT_EQ(picture.getPixelAt(x0, 20), juce::Colours::black);

    // Between 0 and 1: only the gradient rising from the bottom.
    HostSets(editor, kFirstNote + kNote, 0.5f);
    EXPECT_EQ(editor.GetGlowLevels()[kNote], 0);
    EXPECT_EQ(editor.GetGlowCounters()[kNote], 20);
    picture = Snapshot(editor, "glow-gradient");
    const int bottom = picture.getPixelAt(x0, 292).getBlue();
    const int high = picture.getPixelAt(x0, 20).getBlue();
    // The same column is nearly at full colour near the bottom and faint, but not black, near the
    // top.
    EXPECT_GT(bottom, 200);
    EXPECT_LT(high, 40);
    EXPECT_GT(high, 0);
}

TEST_F(NoteCurveEditorTest, TheOctaveGridHasTenDashedLinesAndElevenLabels)
{
    NoteEditor& editor = Build();
    const juce::Image picture = Snapshot(editor, "grid");
    // The labels have no blue, so they do not count as lit.
    const auto lit = [&picture](int x, int y) { return picture.getPixelAt(x, y).getBlue() > 20; };
    for (int o = 0; o <= 120; o += 12)
    {
        SCOPED_TRACE(o);
        // 508 / 127 is 4, so the octave at note 12 is at x = 48 and the last, at note 120, at x =
        // 480.
        const int x = static_cast<int>(std::floor(508.0f * static_cast<float>(o) / 127.0f));
        int on = 0;
        int off = 0;
        // The top 40 rows lie above the curve, so just the grid is seen there. A thin line drawn
        // on a whole x can fall on the columns at either side of it, so both are tested.
        for (int y = 0; y < 40; ++y)
        {
            (lit(x, y) || lit(x - 1, y) ? on : off) += 1;
        }
        if (o == 0)
        {
            EXPECT_EQ(on, 0) << "no line at the left edge";
        }
        else
        {
            EXPECT_GE(on, 10) << "dashes";
            EXPECT_GE(off, 5) << "gaps";
            // Row 0 belongs to the first dash. The brighter of the two columns may reach about
            // 128, half of 255.
            const juce::Colour line = picture.getPixelAt(x, 0);
            EXPECT_LE(std::max(line.getBlue(), picture.getPixelAt(x - 1, 0).getBlue()), 128 + 2)
                << "half the segment colour's alpha";
        }
        // The label in its box, bottom-left, in the text colour.
        const int left = static_cast<int>(508.0f * 0.01f + static_cast<float>(x));
        int yellow = 0;
        for (int y = 261; y < 261 + 24; ++y)
        {
            // The last label starts at 480 + 5 = 485, so its box is cut at the right edge after 23
            // columns.
            for (int dx = 0; dx < 24 && left + dx < 508; ++dx)
            {
                const juce::Colour c = picture.getPixelAt(left + dx, y);
                // High red and green with low blue picks the text colour and rejects the segment
                // colour, which has full blue.
                yellow += c.getRed() > 128 && c.getGreen() > 128 && c.getBlue() < 64 ? 1 : 0;
            }
        }
        EXPECT_GT(yellow, 5);
    }
}
} // namespace
} // namespace Kestavo
