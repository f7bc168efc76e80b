/*
 * Checks how a 1024-note piano roll keeps its note table, the model's parameters, attached
 * listeners and its painted picture in step. The tests build a roll from XML, put notes straight
 * into its table, then act through model updates, connected slots, listeners or direct calls, and
 * compare the table, the stored image and the calls the model recorded. FreePianoRollTest builds
 * the widget through the keyboards fixture, while FreePianoRollDocumentTest loads a whole GUI
 * document so that signal and slot connections take part. Since recorded calls pile up in the
 * model, tests empty them just before the action they measure.
 */
#include "widgets/keyboards/FreePianoRoll.h"

#include "ActionsTestBuilder.h"
#include "FreePianoRollFixture.h"
#include "KeyboardsFixture.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "widgets/keyboards/FreePianoRollListener.h"
#include "widgets/pianoroll/colour/VelocityColour.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::FreePianoRollColours;
using Strings = std::vector<std::string>;

// With the default 32 steps and 24 rows over 320 by 240 pixels a cell is 10 by 10 pixels, and row
// 0 is note 83 because the lowest row is 60. The pixel positions in the painting tests rest on
// these numbers, so changing the size or row count here moves what they sample.
std::string FreeRollXml(const std::string& attributes = {}, int steps = 32)
{
    return R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="240" rows-count="24" )"
           R"(min-midi-note="60" track-max-length=")" +
           std::to_string(steps) + "\" " + attributes + ">" + kRollParams + "</freepianoroll>";
}

class FreePianoRollTest : public KeyboardsFixture
{
protected:
    // The parameters must be in the model before a roll is built, so they are added as soon as the
    // fixture exists.
    FreePianoRollTest() { AddRollParameters(mModel); }

    FreePianoRoll1024& BuildRoll(const std::string& attributes = {}, int steps = 32)
    {
        Build(FreeRollXml(attributes, steps));
        auto* roll = dynamic_cast<FreePianoRoll1024*>(mBuilder.Find("Roll"));
        if (roll == nullptr)
        {
            // A gtest ASSERT needs a function returning void, and a reference has no null to
            // return, so a failed build ends the test by throwing.
            throw std::runtime_error("no roll");
        }
        return *roll;
    }

    /** The current table becomes these notes, without writing them. */
    static void Hold(FreePianoRoll1024& roll, const std::vector<PianoRollNote>& notes)
    {
        // Copies without a bounds check, so the caller may pass at most the 1024 notes the table
        // holds. Entries past the new count keep their old contents, and neither the model nor the
        // listeners are told.
        FreePianoRollNoteTable& table = roll.GetCurrentNotes();
        table.count = static_cast<uint32_t>(notes.size());
        for (std::size_t index = 0; index < notes.size(); ++index)
        {
            table.notes[index] = notes[index];
        }
    }

    /** Sets a parameter of the model as the host would and tells the roll. */
    void Change(FreePianoRoll1024& roll, int32_t id, float value)
    {
        // The value goes in first, because the update call carries just the id and the roll has to
        // find the new value in the model.
        mModel.Parameter(id).mValue = value;
        roll.UpdateViewFromModel(id);
    }

    /** An item of a discrete parameter of `count` items. */
    void ChangeItem(FreePianoRoll1024& roll, int32_t id, int item, int count)
    {
        // Spreads the items evenly over 0 to 1: item 1 of 18 becomes 1/17, and item 23 of 32
        // becomes 23/31. The count must be above 1 or the division is by zero.
        Change(roll, id, static_cast<float>(item) / static_cast<float>(count - 1));
    }

    // This is a reference to the model's own bytes, so a later write shows through it; a test that
    // needs the earlier bytes has to take a copy.
    const std::vector<uint8_t>& Image() { return mModel.Parameter(kNotesId).mData; }

    /** How many writes of the note image the model saw since the last TakeCalls. */
    int ImageWrites()
    {
        // Taking the calls also empties the record, so a second count starts from zero and calls
        // of other kinds are gone as well. A call is counted when its text begins with the write's
        // name and the id of the notes parameter.
        int writes = 0;
        for (const std::string& call : TakeCalls())
        {
            writes += call.rfind("SetValueFromData " + std::to_string(kNotesId), 0) == 0 ? 1 : 0;
        }
        return writes;
    }

    // The picture starts fully transparent, so a pixel the roll leaves alone reads as alpha 0. The
    // graphics context lives in an inner scope so that drawing is finished before the pixels are
    // read or saved.
    juce::Image Paint(FreePianoRoll1024& roll)
    {
        juce::Image image(juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g(image);
            roll.PaintSmartComponent(g);
        }
        // Saving is optional: with the environment variable set, each painted picture goes to that
        // folder under the name of the running test. A test that paints more than once overwrites
        // its file, so its last picture remains.
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const std::string name =
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
            juce::File(folder)
                .getChildFile(name + ".png")
                .replaceWithData(PngBytes(image).data(), PngBytes(image).size());
        }
        return image;
    }
};

// The expected bytes are the count 2 in four bytes, 1.5 as 00 00 c0 3f, 2.0 as 00 00 00 40, then
// pitch 3c (60), velocity 64 (100), channel 03 and flags 01 for the selection. A record is
// therefore 12 bytes, and the second one starts at byte 16.
TEST_F(FreePianoRollTest, TheNotesAreWrittenAsTheLittleEndianImageWithoutNotification)
{
    FreePianoRoll1024& roll = BuildRoll();
    Hold(roll, {Note(1.5f, 2.0f, 60, 100, 3, PianoRollNote::kSelected), Note(4.0f, 1.0f, 64, 80)});
    TakeCalls();
    roll.SetNotes(roll.GetCurrentNotes());

    const Strings calls = TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(
        calls[0].rfind("SetValueFromData 302 [02 00 00 00 00 00 c0 3f 00 00 00 40 3c 64 03 01", 0),
        0u);
    // The recorded text has to end at the bracket that closes the bytes; anything after it would
    // mean the write was made with a notification.
    EXPECT_EQ(calls[0].back(), ']') << "not notified";
    const std::vector<uint8_t>& image = Image();
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(At<uint32_t>(image, 0), 2u);
    EXPECT_EQ(At<float>(image, 4), 1.5f);
    EXPECT_EQ(At<float>(image, 8), 2.0f);
    EXPECT_EQ((std::vector<uint8_t>(image.begin() + 12, image.begin() + 16)),
              (std::vector<uint8_t>{60, 100, 3, 1}));
    EXPECT_EQ(At<float>(image, 16), 4.0f);
    EXPECT_EQ(At<float>(image, 20), 1.0f);
    EXPECT_EQ((std::vector<uint8_t>(image.begin() + 24, image.begin() + 28)),
              (std::vector<uint8_t>{64, 80, 0, 0}));
    EXPECT_EQ(FreePianoRollTestAccess::GetImage(roll).size(), kImageSize);
}

TEST_F(FreePianoRollTest, ReadingTheImageBackGivesTheNotesUnselectedAndWritesNothing)
{
    FreePianoRoll1024& roll = BuildRoll();
    Hold(roll, {Note(1.5f, 2.0f, 60, 100, 3, PianoRollNote::kSelected), Note(4.0f, 1.0f, 64, 80)});
    roll.SetNotes(roll.GetCurrentNotes());
    // A copy, since the vector behind Image() is the one put back into the model below.
    const std::vector<uint8_t> written = Image();
    // The table is emptied and a range set so that old state can't pass for a result: the two
    // notes must come from the image, and the range must really go back to 0.
    roll.GetCurrentNotes() = FreePianoRollNoteTable{};
    roll.SetRange(2.0f, 5.0f);

    Strings log;
    RecordingListener listener("L", log);
    roll.AddListener(listener);
    TakeCalls();
    mModel.Parameter(kNotesId).mData = written;
    roll.UpdateViewFromModel(kNotesId);

    // Loading resets the range both before and after the notes are announced, and a listener sees
    // that exact sequence.
    EXPECT_EQ(log, (Strings{"L range 0 0", "L notes 2", "L range 0 0"}));
    EXPECT_EQ(ImageWrites(), 0);
    const FreePianoRollNoteTable& notes = roll.GetCurrentNotes();
    ASSERT_EQ(notes.count, 2u);
    for (const auto& [index, expected] :
         {std::pair{0, Note(1.5f, 2.0f, 60, 100, 3)}, {1, Note(4.0f, 1.0f, 64, 80)}})
    {
        const PianoRollNote& note = notes.notes[static_cast<std::size_t>(index)];
        EXPECT_EQ(note.start, expected.start);
        EXPECT_EQ(note.length, expected.length);
        EXPECT_EQ(note.pitch, expected.pitch);
        // The image has one pitch byte per note, so after a load the drawn pitch can only start
        // out equal to the sounding one.
        EXPECT_EQ(note.drawnPitch, expected.pitch);
        EXPECT_EQ(note.velocity, expected.velocity);
        EXPECT_EQ(note.channel, expected.channel);
        // The first record holds flags 01 in the image, yet the note comes back with 0: the
        // selection is written but not restored.
        EXPECT_EQ(note.flags, 0) << "no selection";
    }
    EXPECT_EQ(roll.GetRangeStart(), 0.0f);
    EXPECT_EQ(roll.GetRangeEnd(), 0.0f);
    EXPECT_FALSE(FreePianoRollTestAccess::IsPreviewOn(roll));
}

// One damaged image and what should survive. mCount is the number claimed in the header and may
// exceed what mBytes has room for. mStartsAndLengths alternates start and length, one pair per
// record from the first on; records beyond the list get harmless defaults. mKept is the count
// expected in the table afterwards.
struct BadImageCase
{
    const char* mName;
    uint32_t mCount;
    std::vector<float> mStartsAndLengths;
    std::size_t mBytes;
    uint32_t mKept;
};

class FreePianoRollBadImageTest : public FreePianoRollTest,
                                  public ::testing::WithParamInterface<BadImageCase>
{
};

// Besides the count, each image must load without being written back, and the roll is painted at
// the end so that drawing whatever was kept is exercised too.
TEST_P(FreePianoRollBadImageTest, PresetImagesAreBoundedAndNotesThatMeanNothingAreDropped)
{
    const BadImageCase& row = GetParam();
    FreePianoRoll1024& roll = BuildRoll();
    std::vector<uint8_t> image(row.mBytes, 0);
    // An image under four bytes can't hold the count, so it stays all zeros.
    if (image.size() >= 4)
    {
        std::memcpy(image.data(), &row.mCount, 4);
    }
    // Every record is a 1-step note at step k of pitch 60 + k % 24 unless the row says more.
    for (std::size_t k = 0; 4 + 12 * (k + 1) <= image.size(); ++k)
    {
        float start = static_cast<float>(k % 32);
        float length = 1.0f;
        // Both halves of the pair must exist, so the odd index is the one tested. With eight
        // numbers, records 0 to 3 are overridden and record 4 uses the defaults.
        if (2 * k + 1 < row.mStartsAndLengths.size())
        {
            start = row.mStartsAndLengths[2 * k];
            length = row.mStartsAndLengths[2 * k + 1];
        }
        // Record k begins at 4 + 12k: start at +0, length at +4, pitch at +8 and velocity at +9.
        // Channel and flags keep the zeros the vector was filled with.
        std::memcpy(image.data() + 4 + 12 * k, &start, 4);
        std::memcpy(image.data() + 8 + 12 * k, &length, 4);
        image[12 + 12 * k] = static_cast<uint8_t>(60 + k % 24);
        image[13 + 12 * k] = 100;
    }
    mModel.Parameter(kNotesId).mData = image;
    TakeCalls();
    roll.UpdateViewFromModel(kNotesId);
    EXPECT_EQ(roll.GetCurrentNotes().count, row.mKept);
    EXPECT_EQ(ImageWrites(), 0);
    (void)Paint(roll);
}

// Ordered comparisons with a NaN are false, so a range check that merely rejects values too small
// or too large would let it through. The rows with this value guard against that.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The short image has 4 + 36 + 5 = 45 bytes: three whole records fit, the five left over are
// ignored, and the claimed count of 10 is cut to 3. Of the five odd lengths NaN, infinity, 0, -1
// and 0.5 just the last is kept, which shows that fractions of a step are valid.
const BadImageCase kBadImages[] = {
    {"CountAboveTheRoomReadsTheRoom", 5000, {}, kImageSize, 1024},
    {"CountOfAllOnesReadsTheRoom", 0xFFFFFFFFu, {}, kImageSize, 1024},
    {"NaNAndInfiniteStartsAreDropped", 4, {kNaN, 1, 1, 1, kInf, 1, -kInf, 1}, kImageSize, 1},
    {"NaNInfiniteZeroAndNegativeLengthsAreDropped",
     5,
     {0, kNaN, 1, kInf, 2, 0, 3, -1, 4, 0.5f},
     kImageSize,
     1},
    {"AShortImageReadsOnlyItsWholeRecords", 10, {}, 4 + 12 * 3 + 5, 3},
    {"AnImageTooShortForTheCountIsEmpty", 7, {}, 3, 0},
    {"AnEmptyImageIsEmpty", 0, {}, 0, 0},
    {"ALongerImageReadsNoFurtherThanItsSize", 2, {}, kImageSize + 64, 2},
};

INSTANTIATE_TEST_SUITE_P(Images, FreePianoRollBadImageTest, ::testing::ValuesIn(kBadImages),
                         NameOfRow());

// The rows cover 60 to 83, so 10 and 200 lie below and above them. The sampled pixel is in the
// bottom row at step 0, just where the note of pitch 10 would appear if it were clamped to the
// lowest row instead of clipped.
TEST_F(FreePianoRollTest, PitchesOutsideTheRowsAreKeptAndDrawnClipped)
{
    FreePianoRoll1024& roll = BuildRoll();
    std::vector<uint8_t> image(kImageSize, 0);
    const uint32_t count = 2;
    std::memcpy(image.data(), &count, 4);
    for (std::size_t k = 0; k < 2; ++k)
    {
        const float start = static_cast<float>(k);
        const float length = 1.0f;
        std::memcpy(image.data() + 4 + 12 * k, &start, 4);
        std::memcpy(image.data() + 8 + 12 * k, &length, 4);
        image[12 + 12 * k] = k == 0 ? 10 : 200;
        image[13 + 12 * k] = 100;
    }
    mModel.Parameter(kNotesId).mData = image;
    roll.UpdateViewFromModel(kNotesId);
    ASSERT_EQ(roll.GetCurrentNotes().count, 2u);
    EXPECT_EQ(roll.GetCurrentNotes().notes[1].pitch, 200);
    const juce::Image picture = Paint(roll);
    EXPECT_EQ(picture.getPixelAt(5, 235), FreePianoRollTestAccess::GetColours(roll).mBgDark)
        << "no note in the rows";
}

TEST_F(FreePianoRollTest, AnotherDataSizeOrABadRowCountRefusesTheRoll)
{
    // 12288 is 1024 records of 12 bytes without the four bytes of the count, so the size is wrong
    // by exactly the header.
    mModel.Parameter(kNotesId).mDataLength = 12288;
    EXPECT_EQ(
        BuildError(FreeRollXml())
            .rfind("data param must be size of 12292 because you have specified 1024 notes, you "
                   "can change it with the attribute 'nb-notes'.",
                   0),
        0u)
        << BuildError(FreeRollXml());
    // The right size is put back first, leaving the row count as the one thing wrong with the
    // second document.
    mModel.Parameter(kNotesId).mDataLength = static_cast<int32_t>(kImageSize);
    EXPECT_EQ(BuildError(R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="240" )"
                         R"(rows-count="0">)" +
                         kRollParams + "</freepianoroll>")
                  .rfind("Number of rows should be between 1 and 128 to be a valid piano roll", 0),
              0u);
    EXPECT_EQ(mBuilder.Find("Roll"), nullptr);
}

struct ScaleStep
{
    int mScale;
    int mMode;
    uint8_t mSounding;
};

// Both notes are a semitone from a major-scale note on either side, so the two nearest modes
// always meet a tie. Each pitch must be worked out from the drawn one: after 61 has sounded as 60,
// rounding up has to give 62, whereas starting from the sounding 60 would leave it at 60.
TEST_F(FreePianoRollTest, ScalesMoveTheSoundingPitchAndKeepTheDrawnOne)
{
    FreePianoRoll1024& roll = BuildRoll();
    Hold(roll, {Note(0, 1, 61), Note(2, 1, 66)});

    struct Step
    {
        int mScale;
        int mMode;
        uint8_t mFirst;
        uint8_t mSecond;
    };

    const Step steps[] = {
        {1, 0, 60, 65}, // major, round down
        {1, 3, 62, 67}, // round up
        {1, 1, 60, 65}, // nearest, the tie of 66 goes down
        {1, 2, 62, 67}, // nearest, the tie goes up
        {0, 2, 61, 66}, // chromatic again: the drawn pitches
    };
    for (const Step& step : steps)
    {
        ChangeItem(roll, kScaleId, step.mScale, 18);
        ChangeItem(roll, kModeId, step.mMode, 4);
        SCOPED_TRACE(std::to_string(step.mScale) + "/" + std::to_string(step.mMode));
        EXPECT_EQ(FreePianoRollTestAccess::GetScaleIndex(roll), step.mScale);
        EXPECT_EQ(FreePianoRollTestAccess::GetScaleMode(roll), step.mMode);
        EXPECT_EQ(roll.GetCurrentNotes().notes[0].pitch, step.mFirst);
        EXPECT_EQ(roll.GetCurrentNotes().notes[1].pitch, step.mSecond);
        EXPECT_EQ(roll.GetCurrentNotes().notes[0].drawnPitch, 61);
        // Byte 12 is the pitch of the first record, after the count and two floats. The image thus
        // carries the sounding pitch, and a change of scale rewrites it.
        EXPECT_EQ(Image()[12], step.mFirst) << "written";
    }
}

/**
 * Rolls built by the GUI builder of whole documents, with a recorder whose signals GUI XML
 * connects to the roll's slots.
 */
class FreePianoRollDocumentTest : public ::testing::Test
{
protected:
    FreePianoRollDocumentTest()
    {
        AddRollParameters(mModel);
        mRoot.setBounds(0, 0, 400, 300);
        // The roll's element has to be in the builder's catalogue before a document using it is
        // loaded.
        JuceKestavoLib::RegisterKeyboardWidgets(mBuilder.GetCreatorCatalogue());
    }

    /** The roll, the recorder "R" and its "SendVoid" connected to `slot` of the roll. */
    FreePianoRoll1024* Build(const std::string& slot, const std::string& roll = FreeRollXml(),
                             const std::string& styles = {})
    {
        // The connection is part of the written document, so a slot with its argument, such as
        // transpose(12), is parsed from XML just as in a real GUI.
        const std::string path = TestSupport::WriteGuiDocument(
            mFolder, roll,
            R"(<recorder title="R"/><connect src="R" signal="SendVoid" slot=")" + slot +
                R"(" dest="Roll"/>)",
            {}, styles);
        // A failed load is recorded together with the builder's message and gives null, so callers
        // must check the pointer before using it. mRecorder is then still null as well.
        if (!mBuilder.BuildUI(path, std::string(), std::string(), false, nullptr))
        {
            ADD_FAILURE() << mBuilder.GetErrorText();
            return nullptr;
        }
        mRecorder = dynamic_cast<TestSupport::Recorder*>(mBuilder.FindRegisteredAction("R"));
        return dynamic_cast<FreePianoRoll1024*>(mBuilder.FindRegisteredComponent("Roll"));
    }

    const FreePianoRollNoteTable& Notes(FreePianoRoll1024& roll) { return roll.GetCurrentNotes(); }

    // The order of these members matters: JUCE is started before the components exist and shut
    // down after they are gone, and the builder, which is given the root and the model, is created
    // after both and destroyed before them.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::ActionsTestBuilder mBuilder{&mRoot, mModel};
    TestSupport::Recorder* mRecorder = nullptr;
};

/** note: start, length, pitch, selected. */
struct SlotNote
{
    float mStart;
    float mLength;
    uint8_t mPitch;
    bool mSelected;
};

// One slot call with the table before and after it. mTrackLength must lie between 1 and 32, since
// it is turned into a parameter value over that range.
struct SlotCase
{
    const char* mName;
    const char* mSlot;
    int mTrackLength;
    std::vector<SlotNote> mBefore;
    // Compared index by index, so the order counts. Duplicating the selected notes at 0 and 1
    // shifts the copies by the selection's length of 2, and they are expected at 2 and 3, ahead of
    // the unselected note at 4. The originals lose their selection and the copies take it.
    std::vector<SlotNote> mAfter;
    /** The track length written, 0 for none. */
    int mWrittenLength;
};

class FreePianoRollSlotTest : public FreePianoRollDocumentTest,
                              public ::testing::WithParamInterface<SlotCase>
{
};

TEST_P(FreePianoRollSlotTest, ASlotConnectedInGuiXmlEditsTheNotesAndWritesThem)
{
    const SlotCase& row = GetParam();
    FreePianoRoll1024* roll = Build(row.mSlot);
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(mRecorder, nullptr);
    // The inverse of how the roll reads the parameter: 1 to 32 steps map to 0 to 1, so 8 steps are
    // 7/31. The assertion below confirms the way back before the notes go in.
    mModel.Parameter(kLengthId).mValue = static_cast<float>(row.mTrackLength - 1) / 31.0f;
    roll->UpdateViewFromModel(kLengthId);
    ASSERT_EQ(FreePianoRollTestAccess::GetTrackLength(*roll), row.mTrackLength);
    FreePianoRollNoteTable& table = roll->GetCurrentNotes();
    table.count = static_cast<uint32_t>(row.mBefore.size());
    for (std::size_t index = 0; index < row.mBefore.size(); ++index)
    {
        const SlotNote& note = row.mBefore[index];
        table.notes[index] = Note(note.mStart, note.mLength, note.mPitch, 100, 0,
                                  note.mSelected ? PianoRollNote::kSelected : 0);
    }
    // Cleared here so that calls made while building and setting the length don't count as the
    // slot's own.
    mModel.mCalls.clear();

    mRecorder->mSendVoid();

    const FreePianoRollNoteTable& after = roll->GetCurrentNotes();
    ASSERT_EQ(after.count, row.mAfter.size());
    for (std::size_t index = 0; index < row.mAfter.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_FLOAT_EQ(after.notes[index].start, row.mAfter[index].mStart);
        EXPECT_FLOAT_EQ(after.notes[index].length, row.mAfter[index].mLength);
        EXPECT_EQ(after.notes[index].pitch, row.mAfter[index].mPitch);
        EXPECT_EQ(after.notes[index].drawnPitch, row.mAfter[index].mPitch);
        EXPECT_EQ(after.notes[index].IsSelected(), row.mAfter[index].mSelected);
    }
    const std::vector<uint8_t>& image = mModel.Parameter(kNotesId).mData;
    ASSERT_EQ(image.size(), kImageSize);
    // The notes were set without a write, so finding them in the image shows that the slot wrote
    // it. This holds even for a transpose that moves nothing.
    EXPECT_EQ(At<uint32_t>(image, 0), row.mAfter.size()) << "the notes are written";
    for (std::size_t index = 0; index < row.mAfter.size(); ++index)
    {
        EXPECT_EQ(image[12 + 12 * index], row.mAfter[index].mPitch);
    }
    bool lengthWritten = false;
    for (const std::string& call : mModel.mCalls)
    {
        // The space after the name and the one after the id keep this from matching a data write
        // or a longer id.
        lengthWritten = lengthWritten || call.rfind("SetValue 303 ", 0) == 0;
    }
    // Zero means the length must not be written at all. A row may also expect the length it
    // started with, as when a selection is duplicated within 8 steps: the write still has to
    // happen.
    EXPECT_EQ(lengthWritten, row.mWrittenLength != 0);
    if (row.mWrittenLength != 0)
    {
        // Duplicating a 20-step track would give 40 steps, but the maximum is 32, so the value
        // written is 31/31 = 1.
        EXPECT_FLOAT_EQ(mModel.Parameter(kLengthId).mValue,
                        static_cast<float>(row.mWrittenLength - 1) / 31.0f);
        EXPECT_EQ(FreePianoRollTestAccess::GetTrackLength(*roll), row.mWrittenLength);
    }
}

// Transposing is all or nothing over rows 60 to 83: by 12 the note 71 lands on 83 and fits, by 24
// the note 60 would become 84, so no note moves. Legato without a selection treats every note as
// chosen and leaves them selected; the last, at 5, gets length 3 to reach step 8. With a selection
// it measures to the next selected note: the one at 0 grows to 4, passing over the unselected note
// at 2.
const SlotCase kSlotCases[] = {
    {"TransposeMovesEveryNoteWhenAllStayInTheRows",
     "transpose(12)",
     8,
     {{0, 1, 60, false}, {2, 1, 71, true}},
     {{0, 1, 72, false}, {2, 1, 83, true}},
     0},
    {"TransposeMovesNothingWhenOneNoteWouldLeaveTheRows",
     "transpose(24)",
     8,
     {{0, 1, 60, false}, {2, 1, 64, false}},
     {{0, 1, 60, false}, {2, 1, 64, false}},
     0},
    {"TransposeDownBelowTheLowestRowMovesNothing",
     "transpose(-1)",
     8,
     {{0, 1, 60, false}, {2, 1, 64, false}},
     {{0, 1, 60, false}, {2, 1, 64, false}},
     0},
    {"ClearEmptiesTheTable", "clear", 8, {{0, 1, 60, true}, {2, 1, 64, false}}, {}, 0},
    {"DuplicateWithoutSelectionDoublesThePatternAndTheTrack",
     "duplicate",
     4,
     {{0, 1, 60, false}, {2, 1, 64, false}},
     {{0, 1, 60, false}, {2, 1, 64, false}, {4, 1, 60, false}, {6, 1, 64, false}},
     8},
    {"DuplicateDoublesTheTrackNoFurtherThanItsMaximum",
     "duplicate",
     20,
     {{0, 1, 60, false}, {10, 1, 64, false}},
     {{0, 1, 60, false}, {10, 1, 64, false}, {20, 1, 60, false}, {30, 1, 64, false}},
     32},
    {"DuplicateWithASelectionPlacesASelectedCopyRightAfterIt",
     "duplicate",
     8,
     {{0, 1, 60, true}, {1, 1, 62, true}, {4, 1, 64, false}},
     {{0, 1, 60, false}, {1, 1, 62, false}, {2, 1, 60, true}, {3, 1, 62, true}, {4, 1, 64, false}},
     8},
    {"LegatoStretchesEveryNoteToTheNextAndTheLastToTheTrackLength",
     "legato",
     8,
     {{0, 1, 60, false}, {2, 1, 62, false}, {5, 0.5f, 64, false}},
     {{0, 2, 60, true}, {2, 3, 62, true}, {5, 3, 64, true}},
     8},
    {"LegatoStretchesOnlyTheSelectedNotes",
     "legato",
     8,
     {{0, 1, 60, true}, {2, 1, 62, false}, {4, 1, 64, true}},
     {{0, 4, 60, true}, {2, 1, 62, false}, {4, 4, 64, true}},
     0},
};

INSTANTIATE_TEST_SUITE_P(Slots, FreePianoRollSlotTest, ::testing::ValuesIn(kSlotCases),
                         NameOfRow());

TEST_F(FreePianoRollDocumentTest, ApplyScaleMakesTheSoundingPitchTheDrawnOne)
{
    FreePianoRoll1024* roll = Build("applyscale");
    ASSERT_NE(roll, nullptr);
    roll->GetCurrentNotes().count = 1;
    roll->GetCurrentNotes().notes[0] = Note(0, 1, 61);
    // Item 1 of the 18 scales, major, under which the drawn 61 sounds as 60.
    mModel.Parameter(kScaleId).mValue = 1.0f / 17.0f;
    roll->UpdateViewFromModel(kScaleId);
    ASSERT_EQ(roll->GetCurrentNotes().notes[0].pitch, 60);

    mRecorder->mSendVoid();
    EXPECT_EQ(roll->GetCurrentNotes().notes[0].drawnPitch, 60);
    // Back to chromatic, where the drawn pitch sounds as it is. Had the slot not replaced the
    // drawn 61 by 60, the note would return to 61 here.
    mModel.Parameter(kScaleId).mValue = 0.0f;
    roll->UpdateViewFromModel(kScaleId);
    EXPECT_EQ(roll->GetCurrentNotes().notes[0].pitch, 60) << "chromatic keeps the baked pitch";
}

TEST_F(FreePianoRollDocumentTest, TransposeCommitsANudgeInProgressBeforeMoving)
{
    FreePianoRoll1024* roll = Build("transpose(2)");
    ASSERT_NE(roll, nullptr);
    roll->GetCurrentNotes().count = 1;
    roll->GetCurrentNotes().notes[0] = Note(0, 1, 60);
    Strings log;
    RecordingListener companion("C", log);
    roll->AddListener(companion);
    // Edits a copy, so the roll's own table still has the note at 0 and the move exists just in
    // the preview.
    FreePianoRollNoteTable nudged = roll->GetCurrentNotes();
    nudged.notes[0].start = 3.0f;
    companion.SendNotesToRoll(nudged);
    ASSERT_TRUE(FreePianoRollTestAccess::IsPreviewOn(*roll));

    // The slot has to apply the preview before it transposes. Moving the committed table alone
    // would lose the new start of 3, and the note would end at step 0 with pitch 62.
    mRecorder->mSendVoid();
    EXPECT_FALSE(FreePianoRollTestAccess::IsPreviewOn(*roll));
    EXPECT_EQ(roll->GetCurrentNotes().notes[0].start, 3.0f) << "the pending move is kept";
    EXPECT_EQ(roll->GetCurrentNotes().notes[0].pitch, 62);
}

// A value is looked up on the node, then in the style, then among the defaults. bg-dark is given
// in both places and the node wins, the row count, lowest note and steps come from the style
// alone, and bg-light is in neither.
TEST_F(FreePianoRollDocumentTest, TheNumbersAndColoursComeFromThePredefinedStyleToo)
{
    FreePianoRoll1024* roll =
        Build("clear",
              R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="240" predefined-style="Roll" )"
              R"(bg-dark="#FF010203">)" +
                  kRollParams + "</freepianoroll>",
              R"(<predefined-style title="Roll" rows-count="24" min-midi-note="36" )"
              R"(track-max-length="16" bg-dark="#FF0000FF" notes-color="#FF204080"/>)");
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(FreePianoRollTestAccess::GetRows(*roll), 24);
    EXPECT_EQ(FreePianoRollTestAccess::GetLowestNote(*roll), 36);
    EXPECT_EQ(FreePianoRollTestAccess::GetSteps(*roll), 16);
    EXPECT_EQ(FreePianoRollTestAccess::GetColours(*roll).mBgDark.getARGB(), 0xFF010203u)
        << "the node's own first";
    EXPECT_EQ(FreePianoRollTestAccess::GetColours(*roll).mNotes.getARGB(), 0xFF204080u);
    EXPECT_EQ(FreePianoRollTestAccess::GetColours(*roll).mBgLight.getARGB(), 0xff545454u)
        << "the default";
    EXPECT_TRUE(roll->getWantsKeyboardFocus());
}

TEST_F(FreePianoRollDocumentTest, TheHoveredNoteSignalIsMadeWhenSomethingConnectsToIt)
{
    const std::string path = TestSupport::WriteGuiDocument(
        mFolder, FreeRollXml(),
        R"(<recorder title="R"/><connect src="Roll" signal="HoveredNote" slot="Int" dest="R"/>)");
    ASSERT_TRUE(mBuilder.BuildUI(path, std::string(), std::string(), false, nullptr))
        << mBuilder.GetErrorText();
    auto* roll = dynamic_cast<FreePianoRoll1024*>(mBuilder.FindRegisteredComponent("Roll"));
    auto* recorder = dynamic_cast<TestSupport::Recorder*>(mBuilder.FindRegisteredAction("R"));
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(recorder, nullptr);
    // Here the roll is the sender and the recorder the receiver; a negative value must reach the
    // slot unchanged like any other.
    roll->EmitHoveredNote(64);
    roll->EmitHoveredNote(-1);
    EXPECT_EQ(recorder->Take(), (Strings{"64", "-1"}));
}

// The table is deliberately out of order: starts 0, 2, 4 and 1. Pasted at 29 they become 29, 31,
// 33 and 30, and the paste ends at 33 because it is not below 32, so 30 is left out although it
// would fit.
TEST_F(FreePianoRollTest, PasteNearTheRightEdgeStopsAtTheFirstNoteBeyondTheTrack)
{
    FreePianoRoll1024& roll = BuildRoll();
    Hold(roll, {Note(0, 1, 60, 100, 0, PianoRollNote::kSelected),
                Note(2, 1, 62, 100, 0, PianoRollNote::kSelected),
                Note(4, 1, 64, 100, 0, PianoRollNote::kSelected),
                Note(1, 1, 66, 100, 0, PianoRollNote::kSelected)});
    // The range gives the clipboard its length of 5, counted from 0 to the end of the range and
    // not from the notes.
    roll.SetRange(0.0f, 5.0f);
    roll.Copy();
    EXPECT_EQ(FreePianoRollTestAccess::GetClipboard(roll).count, 4u);
    EXPECT_EQ(FreePianoRollTestAccess::GetClipboardLength(roll), 5.0f);

    roll.Paste(29.0f, true);
    const FreePianoRollNoteTable& notes = roll.GetCurrentNotes();
    ASSERT_EQ(notes.count, 6u) << "29 and 31 pasted; 33 stops the paste before 30";
    EXPECT_EQ(notes.notes[4].start, 29.0f);
    EXPECT_EQ(notes.notes[5].start, 31.0f);
    for (std::size_t index = 0; index < notes.count; ++index)
    {
        EXPECT_LT(notes.notes[index].start, 32.0f);
        // Pasting moves the selection: the four originals at indices 0 to 3 lose it and the two
        // new notes have it.
        EXPECT_EQ(notes.notes[index].IsSelected(), index >= 4);
    }
    EXPECT_EQ(roll.GetRangeStart(), 29.0f);
    // The range is the paste position plus the clipboard's length, 29 + 5 = 34, and is not cut at
    // the track's 32 steps.
    EXPECT_EQ(roll.GetRangeEnd(), 34.0f);
}

TEST_F(FreePianoRollTest, AFullTableTakesNoMoreNotes)
{
    FreePianoRoll1024& roll = BuildRoll();
    std::vector<PianoRollNote> notes;
    for (int k = 0; k < 1024; ++k)
    {
        // Fills a row of 32 steps, then the next pitch. After 24 rows the pitches start again, so
        // note 768 lies on note 0; a table may hold notes in the same place. One note is selected
        // so that the copy has something to paste.
        notes.push_back(Note(static_cast<float>(k % 32), 1, static_cast<uint8_t>(60 + k / 32 % 24),
                             100, 0, k == 0 ? PianoRollNote::kSelected : 0));
    }
    Hold(roll, notes);
    roll.SetRange(0.0f, 1.0f);
    roll.Copy();
    roll.Paste(0.5f, true);
    EXPECT_EQ(roll.GetCurrentNotes().count, 1024u);
    roll.DuplicateNotes();
    EXPECT_EQ(roll.GetCurrentNotes().count, 1024u);
}

// A change made on the roll reaches every listener in the order they were added, while one sent by
// a listener reaches the others but not the sender, which would otherwise hear its own edit
// echoed. Attaching alone logs nothing.
TEST_F(FreePianoRollTest, CompanionsHearChangesInAttachOrderAndPushEditsToTheOthers)
{
    FreePianoRoll1024& roll = BuildRoll();
    Strings log;
    RecordingListener first("A", log);
    RecordingListener second("B", log);
    roll.AddListener(first);
    roll.AddListener(second);
    EXPECT_EQ(first.GetRoll(), &roll);
    Hold(roll, {Note(0, 1, 60), Note(2, 1, 62)});
    roll.SetNotes(roll.GetCurrentNotes());
    EXPECT_EQ(log, (Strings{"A notes 2", "B notes 2"}));

    log.clear();
    FreePianoRollNoteTable edited = roll.GetCurrentNotes();
    edited.count = 1;
    TakeCalls();
    first.SendNotesToRoll(edited);
    EXPECT_TRUE(FreePianoRollTestAccess::IsPreviewOn(roll));
    // Two tables exist during a preview: the shown one already has the edit, and the current one
    // keeps both notes until it is applied. The model is not written meanwhile.
    EXPECT_EQ(roll.GetShownNotes().count, 1u);
    EXPECT_EQ(roll.GetCurrentNotes().count, 2u) << "committed only when the preview is applied";
    EXPECT_EQ(log, (Strings{"B notes 1"}));
    EXPECT_EQ(ImageWrites(), 0);

    log.clear();
    // Unlike notes, a range sent by a listener takes effect at once, without a preview.
    second.SendRangeToRoll(1.0f, 3.0f);
    EXPECT_EQ(roll.GetRangeStart(), 1.0f);
    EXPECT_EQ(roll.GetRangeEnd(), 3.0f);
    EXPECT_EQ(log, (Strings{"A range 1 3"}));

    log.clear();
    {
        // This listener is destroyed before the next change. If its destructor did not detach it,
        // the roll would call an object that no longer exists.
        RecordingListener passing("P", log);
        roll.AddListener(passing);
    }
    roll.SetRange(0.0f, 0.0f);
    EXPECT_EQ(log, (Strings{"A range 0 0", "B range 0 0"})) << "a gone listener is detached";
}

TEST_F(FreePianoRollTest, ACompanionOutlivingItsRollIsDetached)
{
    Strings log;
    RecordingListener companion("A", log);
    {
        // Declared before the builder that refers to it, so it is destroyed after the builder. The
        // roll goes away with this scope while the companion lives on.
        SmartComponent root("Other");
        TestSupport::TestUiBuilder builder(root);
        JuceKestavoLib::RegisterKeyboardWidgets(builder.GetCreatorCatalogue());
        builder.SetParameterModel(mModel);
        builder.Build("<gui>" + FreeRollXml() + "</gui>");
        auto* roll = dynamic_cast<FreePianoRoll1024*>(builder.Find("Roll"));
        ASSERT_NE(roll, nullptr);
        roll->AddListener(companion);
    }
    EXPECT_EQ(companion.GetRoll(), nullptr);
    // With no roll attached, sending must do nothing rather than follow a stale pointer.
    companion.SendRangeToRoll(1.0f, 2.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(FreePianoRollTest, TheGridShadesGroupsScaleRowsAndBlackKeys)
{
    FreePianoRoll1024& roll = BuildRoll(R"(notes-color="#FF2080C0" lines-color="#FF000000")");
    const FreePianoRollColours colours = FreePianoRollTestAccess::GetColours(roll);
    // Black-key rows have each colour channel multiplied by about 5/6 and cut to a whole number,
    // not rounded: 200 becomes 166. Alpha is left alone. The comparisons are exact, so the
    // rounding has to match the painting.
    const auto darker = [](juce::Colour colour)
    {
        return juce::Colour(static_cast<juce::uint8>(colour.getRed() * 0.8333333f),
                            static_cast<juce::uint8>(colour.getGreen() * 0.8333333f),
                            static_cast<juce::uint8>(colour.getBlue() * 0.8333333f),
                            colour.getAlpha());
    };
    // Row 0 is note 83 (B), row 1 82 (A#), row 2 81 (A), row 11 72 (C), row 6 77 (F).
    juce::Image picture = Paint(roll);
    // Samples are taken at cell centres, since lines run along the multiples of 10. Steps 1, 5 and
    // 9 of row 0 come out dark, light and dark.
    EXPECT_EQ(picture.getPixelAt(15, 5), colours.mBgDark);
    EXPECT_EQ(picture.getPixelAt(55, 5), colours.mBgLight);
    EXPECT_EQ(picture.getPixelAt(95, 5), colours.mBgDark);
    EXPECT_EQ(picture.getPixelAt(15, 15), darker(colours.mBgDark));
    EXPECT_EQ(picture.getPixelAt(55, 15), darker(colours.mBgLight));
    EXPECT_EQ(picture.getPixelAt(10, 5), juce::Colour(0xFF000000u)) << "a step line";
    EXPECT_EQ(picture.getPixelAt(15, 10), juce::Colour(0xFF000000u)) << "a row line";

    ChangeItem(roll, kScaleId, 10, 18); // major pentatonic: C D E G A
    picture = Paint(roll);
    EXPECT_EQ(picture.getPixelAt(15, 5), colours.mBgDark) << "B is not in the scale";
    // A row in the scale is tinted a quarter of the way from its background to the note colour;
    // this holds for the dark group here and the light one below.
    EXPECT_EQ(picture.getPixelAt(15, 25), colours.mBgDark.interpolatedWith(colours.mNotes, 0.25f));
    EXPECT_EQ(picture.getPixelAt(55, 115),
              colours.mBgLight.interpolatedWith(colours.mNotes, 0.25f));
    EXPECT_EQ(picture.getPixelAt(15, 15), darker(colours.mBgDark)) << "A# is not in it";

    ChangeItem(roll, kScaleId, 8, 18); // Phrygian: C C# D# F G G# A#
    picture = Paint(roll);
    // A# is both in this scale and a black key. The tint comes first and the darkening is applied
    // to the result; the other order could differ by rounding.
    EXPECT_EQ(picture.getPixelAt(15, 15),
              darker(colours.mBgDark.interpolatedWith(colours.mNotes, 0.25f)));
}

TEST_F(FreePianoRollTest, BelowFourStepsNoCellIsDrawn)
{
    FreePianoRoll1024& roll = BuildRoll({}, 3);
    const juce::Image picture = Paint(roll);
    // Alpha 0 is the transparent start of the picture, so not even the background was painted
    // there.
    EXPECT_EQ(picture.getPixelAt(50, 5).getAlpha(), 0);
    EXPECT_EQ(picture.getPixelAt(150, 55).getAlpha(), 0);
}

TEST_F(FreePianoRollTest, NotesCursorPlaybackLineAndTrackEndArePainted)
{
    FreePianoRoll1024& roll = BuildRoll(
        R"(notes-color="#FF2080C0" edited-note-color="#FFFFFF00" cursor-color="#FFFF00FF" )"
        R"(playback-line-color="#FF00FFFF" track-length-color="#FF00FF00" )"
        R"(col-inactive-color="#FF102030")");
    const FreePianoRollColours colours = FreePianoRollTestAccess::GetColours(roll);
    // At 10 pixels a step these notes begin at x = 20, 60, 100 and 120, in rows 0 and 2. The later
    // samples at y = 105 lie in row 10, clear of the notes and of the row lines.
    Hold(roll, {Note(2, 2, 83, 100, 0, PianoRollNote::kSelected), Note(6, 2, 83, 127),
                Note(10, 2, 81, 127, 0, 0x02), Note(12, 0.01f, 81, 127)});
    // An empty range, with start and end equal, is what shows as a cursor.
    roll.SetRange(5.0f, 5.0f);
    ChangeItem(roll, kLengthId, 23, 32); // 24 steps
    // The position is a fraction of the 32 steps and not of the 24-step track: 0.25 gives step 8,
    // at x = 80, where 24 steps would give 6.
    Change(roll, kPositionId, 0.25f);    // step 8
    Change(roll, kRunningId, 1.0f);
    ASSERT_TRUE(FreePianoRollTestAccess::IsPlaying(roll));
    juce::Image picture = Paint(roll);

    const juce::Colour loud = JuceKestavoLib::VelocityColour::ForPianoRoll(colours.mNotes, 1.0f);
    EXPECT_EQ(picture.getPixelAt(25, 5),
              JuceKestavoLib::VelocityColour::ForPianoRoll(colours.mNotes, 100.0f / 127.0f));
    EXPECT_EQ(picture.getPixelAt(20, 5), colours.mEditedNote) << "a selected note's outline";
    EXPECT_EQ(picture.getPixelAt(39, 5), colours.mEditedNote);
    EXPECT_EQ(picture.getPixelAt(65, 5), loud);
    EXPECT_EQ(picture.getPixelAt(60, 5), juce::Colour(0xFF000000u)) << "another's outline";
    EXPECT_EQ(picture.getPixelAt(105, 25), loud.withRotatedHue(0.5f)) << "highlighted";
    // A length of 0.01 step would be a tenth of a pixel and vanish; the minimum of 0.1 step gives
    // one pixel, which is all outline.
    EXPECT_EQ(picture.getPixelAt(120, 25), juce::Colour(0xFF000000u)) << "0.1 step at least";

    // The cursor: 3 pixels wide on step 5; the playback line on step 8; the track's end on 24.
    EXPECT_EQ(picture.getPixelAt(50, 105), colours.mCursor);
    EXPECT_EQ(picture.getPixelAt(49, 105), colours.mCursor);
    EXPECT_EQ(picture.getPixelAt(80, 105), colours.mPlaybackLine);
    EXPECT_EQ(picture.getPixelAt(240, 105), colours.mTrackLength);
    // The line takes the column where step 24 begins, and everything right of it to the last pixel
    // is covered by the inactive colour.
    EXPECT_EQ(picture.getPixelAt(241, 105), colours.mInactive);
    EXPECT_EQ(picture.getPixelAt(319, 235), colours.mInactive);

    // Stopping and selecting a real range should take away the playback line and the cursor in the
    // same repaint.
    Change(roll, kRunningId, 0.0f);
    roll.SetRange(5.0f, 7.0f);
    picture = Paint(roll);
    EXPECT_NE(picture.getPixelAt(80, 105), colours.mPlaybackLine);
    EXPECT_NE(picture.getPixelAt(50, 105), colours.mCursor) << "no cursor on a range";
}

TEST_F(FreePianoRollTest, TheFullTrackLineStaysInsideTheRoll)
{
    FreePianoRoll1024& roll = BuildRoll(R"(track-length-color="#FF00FF00")");
    ASSERT_EQ(FreePianoRollTestAccess::GetTrackLength(roll), 32);
    const juce::Image picture = Paint(roll);
    // The end of step 32 falls at x = 320, one past the last column, so the line has to be drawn
    // further left to be seen at all.
    EXPECT_EQ(picture.getPixelAt(318, 105), FreePianoRollTestAccess::GetColours(roll).mTrackLength);
}

TEST_F(FreePianoRollTest, TheCursorTimerRunsEveryFortyMilliseconds)
{
    FreePianoRoll1024& roll = BuildRoll();
    EXPECT_TRUE(roll.isTimerRunning());
    EXPECT_EQ(roll.getTimerInterval(), 40);
    roll.SetRange(5.0f, 5.0f);
    // The strip covers x = 48 to 57 over the full height, enough to hold the cursor's columns 49
    // to 51 around step 5.
    EXPECT_EQ(FreePianoRollTestAccess::StripAt(roll, 5.0f), juce::Rectangle<int>(48, 0, 10, 240));
    // Called directly instead of waiting for the timer; the test asks no more than that it returns
    // normally with a cursor set.
    roll.timerCallback();
}
} // namespace
} // namespace Kestavo::KeyboardsTest
