/*
 * Checks how the free piano roll imports MIDI files, from ordinary notes to damaged input. A test
 * describes notes as Events, turns them into file bytes with MidiBytes, or with Header and Track
 * where the bytes must be exact, and writes them to a temporary folder. BuildRoll must come first,
 * because Load calls the roll it found and returns how many times the note image was written. The
 * results are then read from the roll's table, the model's image and the popup. HoldTwoNotes puts
 * known notes in place beforehand, so a refused file can be told from one that was read.
 */
#include "DeclarativeUI/components/SmartComponent.h"
#include "FreePianoRollFixture.h"
#include "KeyboardsFixture.h"
#include "TempFolder.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/keyboards/FreePianoRoll.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <string>
#include <vector>

// "loadfile": Standard MIDI Files written by JUCE (or byte by byte for what JUCE would not write)
// into a temporary folder, read into a roll of 32 steps over the rows 36 .. 83.

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::MessagePopup;

// Ticks per quarter note. The import makes one quarter note one step, so tick 960 is step 2.
constexpr int kTicks = 480;

struct Event
{
    int mTick;
    juce::MidiMessage mMessage;
};

Event On(int tick, int pitch, int velocity = 100, int channel = 1)
{
    // The cast picks JUCE's overload with a 0 to 127 velocity; the other one takes a float from 0
    // to 1. Channels count from 1 here.
    return {tick, juce::MidiMessage::noteOn(channel, pitch, static_cast<juce::uint8>(velocity))};
}

Event Off(int tick, int pitch, int channel = 1)
{
    return {tick, juce::MidiMessage::noteOff(channel, pitch)};
}

/** A whole note of `pitch` from `start` to `end` quarter notes. */
std::vector<Event> Whole(double start, double end, int pitch, int velocity = 100)
{
    return {On(static_cast<int>(start * kTicks), pitch, velocity),
            Off(static_cast<int>(end * kTicks), pitch)};
}

// Each inner vector becomes one track. Its events may come in any order, since addEvent inserts by
// time stamp, which is why the stamp is set before the event is added.
std::string MidiBytes(const std::vector<std::vector<Event>>& tracks, int ticks = kTicks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticks);
    for (const std::vector<Event>& events : tracks)
    {
        juce::MidiMessageSequence sequence;
        for (const Event& event : events)
        {
            juce::MidiMessage message = event.mMessage;
            message.setTimeStamp(event.mTick);
            sequence.addEvent(message);
        }
        file.addTrack(sequence);
    }
    juce::MemoryOutputStream out;
    EXPECT_TRUE(file.writeTo(out));
    // Built from pointer and size, as MIDI data holds zero bytes that would end a C string.
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

/** "MThd" with its six bytes, then the tracks' bytes as they stand. */
std::string Header(int format, int tracks, int division)
{
    // The explicit length keeps the zero bytes of the chunk size in the string.
    std::string bytes = std::string("MThd\0\0\0\6", 8);
    for (int value : {format, tracks, division})
    {
        // MIDI files are big-endian: a division of 480, 0x01e0, is written as 01 e0.
        bytes += static_cast<char>((value >> 8) & 0xff);
        bytes += static_cast<char>(value & 0xff);
    }
    return bytes;
}

// The length is separate from the events so that a chunk can claim more bytes than it holds.
std::string Track(const std::string& events, uint32_t length)
{
    std::string bytes = "MTrk";
    for (int shift : {24, 16, 8, 0})
    {
        bytes += static_cast<char>((length >> shift) & 0xff);
    }
    return bytes + events;
}

std::string Track(const std::string& events)
{
    return Track(events, static_cast<uint32_t>(events.size()));
}

// A delta time of zero followed by the end-of-track meta event. The length is needed because the
// first byte is zero.
const std::string kEndOfTrack = std::string("\x00\xff\x2f\x00", 4);

std::string PopupXml()
{
    return R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
           R"(<smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>)"
           R"(<smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>)"
           R"(</message-popup>)";
}

class FreePianoRollMidiImportTest : public KeyboardsFixture
{
public:
    FreePianoRollMidiImportTest()
    {
        // Parameters and widget creators are put in place here, ahead of the Build call in
        // BuildRoll, which needs both.
        AddRollParameters(mModel);
        JuceKestavoLib::RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
    }

    FreePianoRoll1024& BuildRoll(bool withPopup = true, int rows = 48, int lowest = 36)
    {
        Build(R"(<freepianoroll title="Roll" x="0" y="0" w="320" h="240" rows-count=")" +
              std::to_string(rows) + R"(" min-midi-note=")" + std::to_string(lowest) +
              R"(" track-max-length="32">)" + kRollParams + "</freepianoroll>" +
              (withPopup ? PopupXml() : std::string()));
        mRoll = dynamic_cast<FreePianoRoll1024*>(mBuilder.Find("Roll"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder.Find("MessagePopup"));
        if (mRoll == nullptr || (withPopup && mPopup == nullptr))
        {
            // Throws because ASSERT macros need a function returning void; GoogleTest reports the
            // exception as a failure.
            throw std::runtime_error("no roll or no popup");
        }
        if (mPopup != nullptr)
        {
            // Shown takes a visible popup for a reported error, so it has to start hidden.
            mPopup->setVisible(false);
        }
        return *mRoll;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        return mFiles.Write(name, bytes);
    }

    /** Loads the file; the number of note-image writes it made. */
    int Load(const std::string& path)
    {
        // Drops calls logged before the import, such as the write made by HoldTwoNotes, so that
        // only the import's own are counted.
        TakeCalls();
        mRoll->LoadMidiFile(path);
        int writes = 0;
        for (const std::string& call : TakeCalls())
        {
            // rfind with position 0 tests for a prefix, so whatever follows the parameter id in
            // the logged call is ignored.
            writes += call.rfind("SetValueFromData " + std::to_string(kNotesId), 0) == 0 ? 1 : 0;
        }
        return writes;
    }

    const FreePianoRollNoteTable& Notes() { return mRoll->GetCurrentNotes(); }

    /** The popup's message when it is open, else "". */
    std::string Shown() const
    {
        if (mPopup == nullptr || !mPopup->isVisible())
        {
            return {};
        }
        EXPECT_EQ(mPopup->GetTitle()->GetText(), "Error");
        return mPopup->GetMessage()->GetText();
    }

    /** Two notes held and written: what a failed import must leave. */
    void HoldTwoNotes()
    {
        FreePianoRollNoteTable& table = mRoll->GetCurrentNotes();
        table.count = 2;
        table.notes[0] = Note(1.0f, 1.0f, 60);
        table.notes[1] = Note(3.0f, 2.0f, 64);
        mRoll->SetNotes(table);
    }

    TestSupport::TempFolder mFiles;
    FreePianoRoll1024* mRoll = nullptr;
    MessagePopup* mPopup = nullptr;
};

TEST_F(FreePianoRollMidiImportTest, ATickTimedNoteBecomesAStepNoteWithItsChannelAndVelocity)
{
    BuildRoll();
    const std::string path =
        WriteFile("one.mid", MidiBytes({{On(960, 60, 90, 3), Off(1440, 60, 3)}}));
    EXPECT_EQ(Load(path), 1) << "one write";
    ASSERT_EQ(Notes().count, 1u);
    const PianoRollNote& note = Notes().notes[0];
    EXPECT_FLOAT_EQ(note.start, 2.0f);
    EXPECT_FLOAT_EQ(note.length, 1.0f);
    EXPECT_EQ(note.pitch, 60);
    EXPECT_EQ(note.drawnPitch, 60);
    EXPECT_EQ(note.velocity, 90);
    EXPECT_EQ(note.channel, 3) << "the file's channel + 1";
    EXPECT_EQ(note.flags, 0);
    EXPECT_FALSE(FreePianoRollTestAccess::IsPreviewOn(*mRoll));
    const std::vector<uint8_t>& image = mModel.Parameter(kNotesId).mData;
    // Asserted before At reads the image, since At does no range check.
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(At<uint32_t>(image, 0), 1u);
    EXPECT_FLOAT_EQ(At<float>(image, 4), 2.0f);
    EXPECT_EQ(Shown(), "");
}

TEST_F(FreePianoRollMidiImportTest, NotesEndingAtTheLastStepAndVelocityZeroNoteOnsAreNotTaken)
{
    BuildRoll();
    // Pitch 60 ends exactly on step 32 and is dropped, while pitch 62 ends one tick earlier, at
    // 15359, and stays. The end of the track is therefore exclusive for an imported note's end.
    std::vector<Event> events = Whole(0.0, 32.0, 60);
    const std::vector<Event> before = Whole(1.0, 32.0 - 1.0 / kTicks, 62);
    events.insert(events.end(), before.begin(), before.end());
    // A velocity-0 note-on is a note-off, and the note it would start never sounds.
    events.push_back(On(480, 65, 0));
    events.push_back(On(960, 65, 0));
    const std::string path = WriteFile("ends.mid", MidiBytes({events}));
    Load(path);
    ASSERT_EQ(Notes().count, 1u);
    EXPECT_EQ(Notes().notes[0].pitch, 62);
    EXPECT_FLOAT_EQ(Notes().notes[0].start, 1.0f);
}

TEST_F(FreePianoRollMidiImportTest, NotesBelowTheRowsAreMovedUpByOctavesAndWiderFilesCut)
{
    struct Case
    {
        const char* mName;
        std::vector<int> mPitches;
        std::vector<int> mExpected;
    };

    // All notes move by the same whole number of octaves, chosen so that they fit: 24, 30, 35 go
    // up 12, and 90, 95 go down 12 so that 95 lands on the top row, 83. The last case spans 61
    // keys, 30 to 90, more than the 48 rows, so nothing moves and only 50 is inside.
    const Case cases[] = {
        {"one octave below", {24, 30, 35}, {36, 42, 47}}, {"two octaves below", {12, 20}, {36, 44}},
        {"above the rows", {90, 95}, {78, 83}},           {"already inside", {40, 80}, {40, 80}},
        {"wider than the rows", {30, 50, 90}, {50}},
    };
    BuildRoll();
    for (const Case& row : cases)
    {
        std::vector<Event> events;
        for (std::size_t index = 0; index < row.mPitches.size(); ++index)
        {
            // One note per step in list order, so the imported table, sorted by start, lines up
            // with mExpected.
            const std::vector<Event> note = Whole(
                static_cast<double>(index), static_cast<double>(index) + 1.0, row.mPitches[index]);
            events.insert(events.end(), note.begin(), note.end());
        }
        Load(WriteFile(std::string(row.mName) + ".mid", MidiBytes({events})));
        std::vector<int> pitches;
        for (std::size_t index = 0; index < Notes().GetUsedCount(); ++index)
        {
            pitches.push_back(Notes().notes[index].drawnPitch);
            // The move changes the stored pitch too, not just the row where the note is drawn.
            EXPECT_EQ(Notes().notes[index].pitch, Notes().notes[index].drawnPitch);
        }
        EXPECT_EQ(pitches, row.mExpected) << row.mName;
    }
}

TEST_F(FreePianoRollMidiImportTest, TwoThousandNotesGiveTheFirst1024ThatFitSortedByStart)
{
    BuildRoll();
    // Notes in file order at ever later ticks, every fifth one too late to fit; the file's
    // times are in order, so the first that fit are the earliest.
    std::vector<Event> events;
    // Integer division: 15360 / 1500 gives 10 ticks, so note 1023 starts at tick 10230, well
    // inside the 32 steps.
    const int ticksPerNote = 32 * kTicks / 1500;
    for (int index = 0; index < 2000; ++index)
    {
        // Pitches run from 40 to 79, inside the rows, so no octave move affects this test.
        const int pitch = 40 + index % 40;
        // Notes from index 1800 on start at tick 19200, which is step 40 and past the end of the
        // track.
        const int start = index < 1800 ? index * ticksPerNote : 40 * kTicks;
        events.push_back(On(start, pitch));
        events.push_back(Off(start + ticksPerNote / 2, pitch));
    }
    // Two tracks: the second's notes come after the first's in file order, earlier in time.
    const std::vector<Event> early = {On(0, 70, 100, 5), Off(120, 70, 5)};
    Load(WriteFile("many.mid", MidiBytes({events, early})));
    ASSERT_EQ(Notes().count, 1024u);
    for (std::size_t index = 1; index < 1024; ++index)
    {
        EXPECT_LE(Notes().notes[index - 1].start, Notes().notes[index].start) << index;
    }
    // The last note kept is number 1023 of the first track: 10230 / 480 = 21.3125 steps.
    EXPECT_FLOAT_EQ(Notes().notes[1023].start, static_cast<float>(1023 * ticksPerNote) / kTicks);
    for (std::size_t index = 0; index < 1024; ++index)
    {
        // The table is filled in file order and only then sorted. Sorting first would let in the
        // channel 5 note, which starts at tick 0.
        ASSERT_NE(Notes().notes[index].channel, 5) << "the second track came too late";
    }
}

TEST_F(FreePianoRollMidiImportTest, FilesThatCannotBeReadShowOneErrorAndLeaveTheNotes)
{
    const std::string missing = "An error occured when trying to open the file ";

    struct Case
    {
        const char* mName;
        // Takes the fixture so that a case can create its file when its turn comes, in this test's
        // own folder.
        std::function<std::string(FreePianoRollMidiImportTest&)> mPath;
        const char* mReason;
    };

    const Case cases[] = {
        {"empty path", [](FreePianoRollMidiImportTest&) { return std::string(); },
         ". The file may be missing."},
        {"directory", [](FreePianoRollMidiImportTest& test) { return test.mFiles.Path().string(); },
         ". The file may be missing."},
        {"missing file",
         [](FreePianoRollMidiImportTest& test) { return test.mFiles.File("nothing.mid"); },
         ". The file may be missing."},
        {"relative path", [](FreePianoRollMidiImportTest&) { return std::string("song.mid"); },
         ". The file may be missing."},
        {"text file",
         [](FreePianoRollMidiImportTest& test)
         { return test.WriteFile("notes.txt", "these are not notes"); },
         ". The file is not a valid MIDI file."},
        {"unreadable file",
         [](FreePianoRollMidiImportTest& test)
         {
             const std::string path = test.WriteFile("locked.mid", MidiBytes({Whole(0, 1, 60)}));
             std::filesystem::permissions(path, std::filesystem::perms::none);
             return path;
         },
         ". The file may be corrupted."},
    };
    BuildRoll();
    for (const Case& row : cases)
    {
        // Held anew for each case, and before `before` is taken, so that the image compared is the
        // one with two notes.
        HoldTwoNotes();
        // Hidden again, or the message of the previous case could pass for this one's.
        mPopup->setVisible(false);
        const std::vector<uint8_t> before = mModel.Parameter(kNotesId).mData;
        const std::string path = row.mPath(*this);
        // Root reads any file: the unreadable case means nothing then.
        if (std::string(row.mName) == "unreadable file" && juce::File(path).hasReadAccess())
        {
            continue;
        }
        EXPECT_EQ(Load(path), 0) << row.mName;
        EXPECT_EQ(Shown(), missing + path + row.mReason) << row.mName;
        EXPECT_EQ(mModel.Parameter(kNotesId).mData, before) << row.mName;
        EXPECT_EQ(Notes().count, 2u) << row.mName;
    }
}

TEST_F(FreePianoRollMidiImportTest, WithoutAMessagePopupAFailureShowsNothing)
{
    BuildRoll(false);
    HoldTwoNotes();
    EXPECT_EQ(Load(mFiles.File("nothing.mid")), 0);
    EXPECT_EQ(Notes().count, 2u);
    // A popup added later is found at the next failure.
    Build(PopupXml());
    // BuildRoll(false) left mPopup null, for which Shown returns "", so the new popup has to be
    // looked up before the last check. The roll built earlier stays in use through mRoll.
    mPopup = dynamic_cast<MessagePopup*>(mBuilder.Find("MessagePopup"));
    ASSERT_NE(mPopup, nullptr);
    mPopup->setVisible(false);
    Load(mFiles.File("nothing.mid"));
    EXPECT_NE(Shown(), "");
}

TEST_F(FreePianoRollMidiImportTest, APathOfAnyBytesIsOnlyAFileName)
{
    BuildRoll();
    HoldTwoNotes();
    // A broken sequence, a NUL and a shell's favourite characters: no such file.
    const std::string path =
        mFiles.Path().string() + "/\xff\xfe" + std::string(1, '\0') + "$(touch x);*.mid";
    EXPECT_EQ(Load(path), 0);
    const std::string shown = Shown();
    EXPECT_NE(shown.find(". The file may be missing."), std::string::npos) << shown;
    EXPECT_EQ(Notes().count, 2u);
    EXPECT_FALSE(std::filesystem::exists(mFiles.Path() / "x"));
}

/** A file that is not what it says: refused with the invalid-file reason or read within the
    limits, in bounded time. */
struct BadFile
{
    std::string mName;
    // A function, so that the bytes are built only when the case runs; some files are large.
    std::function<std::string()> mBytes;
    /** -1: refused as invalid; else the notes it gives. */
    int mNotes;
};

// The base is a plain fixture, so the parameter interface is added here for TEST_P to work.
class FreePianoRollBadMidiTest : public FreePianoRollMidiImportTest,
                                 public ::testing::WithParamInterface<BadFile>
{
};

std::string Valid()
{
    return MidiBytes({Whole(0.0, 1.0, 60), Whole(1.0, 2.0, 62)});
}

// The refused files break the structure, the timing or the size limit. The others are well enough
// formed to be read, and mNotes says how much of them survives.
const BadFile kBadFiles[] = {
    {"CutShort", [] { return Valid().substr(0, Valid().size() - 5); }, -1},
    {"CutInTheHeader", [] { return Valid().substr(0, 10); }, -1},
    {"ChunkLengthPastTheEnd",
     [] { return Header(0, 1, kTicks) + Track(std::string("\x00\x90\x3c\x64", 4), 0x7fffffffu); },
     -1},
    {"TrailingBytes", [] { return Valid() + "more"; }, -1},
    {"SmpteTiming",
     []
     {
         // The set top bit of the division selects SMPTE timing, which has no quarter notes to
         // turn into steps. ZeroTiming uses the same track, so only the division differs.
         return Header(0, 1, 0xe728) +
                Track(std::string("\x00\x90\x3c\x64\x60\x80\x3c\x00", 8) + kEndOfTrack);
     },
     -1},
    {"ZeroTiming",
     []
     {
         return Header(0, 1, 0) +
                Track(std::string("\x00\x90\x3c\x64\x60\x80\x3c\x00", 8) + kEndOfTrack);
     },
     -1},
    {"ThousandsOfTracks",
     []
     {
         std::string bytes = Header(1, 5000, kTicks);
         for (int track = 0; track < 5000; ++track)
         {
             // The delta 83 60 is a variable-length number, 3 * 128 + 96 = 480 ticks. Each track
             // holds one note of one step, ended by a velocity-0 note-on under running status, so
             // 5000 notes are offered and the table's 1024 are taken.
             bytes += Track(std::string("\x00\x90\x3c\x64\x83\x60\x3c\x00", 8) + kEndOfTrack);
         }
         return bytes;
     },
     1024},
    {"RunningStatus",
     []
     {
         // Note-on 60, 64 and 67 under one status byte; the velocity-0 ones end them.
         const std::string events("\x00\x90\x3c\x64\x00\x40\x64\x00\x43\x64"
                                  "\x83\x60\x3c\x00\x00\x40\x00\x00\x43\x00",
                                  20);
         return Header(0, 1, kTicks) + Track(events + kEndOfTrack);
     },
     3},
    {"NoteOffsWithoutNoteOns",
     [] {
         return MidiBytes({{Off(0, 60), Off(480, 62), Off(960, 64)}});
     },
     0},
    {"NoteOnsWithoutNoteOffs",
     [] {
         // A note that never ends has no length and is not taken.
         return MidiBytes({{On(0, 60), On(480, 62), On(960, 64)}});
     },
     0},
    {"OverlappingSamePitch",
     [] {
         // Two note-ons on one key give two notes. The count does not settle which event ends
         // which note.
         return MidiBytes({{On(0, 60), On(240, 60), Off(480, 60), Off(960, 60)}});
     },
     2},
    {"DataBytesAboveTheirRange",
     []
     {
         // Note 0xe8 on channel 1 and 0xff on channel 16, then note 60 at velocity 0xe8: data
         // bytes the reader keeps as they stand. Only the note with proper bytes stays.
         const std::string events("\x00\x90\xe8\x64\x83\x60\x80\xe8\x00"
                                  "\x00\x9f\xff\x40\x83\x60\x8f\xff\x00"
                                  "\x00\x90\x3c\xe8\x83\x60\x80\x3c\x00"
                                  "\x00\x90\x3e\x50\x83\x60\x80\x3e\x00",
                                  36);
         return Header(0, 1, kTicks) + Track(events + kEndOfTrack);
     },
     1},
    {"HugeDeltaTimes",
     []
     {
         // The delta 8f ff ff 7f is 33554431 ticks. At one tick per quarter note the note ends
         // that many steps in, far past step 32, so it is dropped while the file still counts as
         // readable.
         const std::string events("\x00\x90\x3c\x64\x8f\xff\xff\x7f\x80\x3c\x00", 11);
         return Header(0, 1, 1) + Track(events + kEndOfTrack);
     },
     0},
    {"AboveTheCap",
     []
     {
         std::string bytes = Valid();
         // One byte above the cap, after an intact beginning.
         bytes.resize(JuceKestavoLib::FreePianoRoll1024::kMaxMidiFileBytes + 1, '\0');
         return bytes;
     },
     -1},
    {"ManyNotesWithoutEnds",
     []
     {
         // Half a mebibyte of note-ons a tick apart in running status, cycling through the keys:
         // each ends only at the next note-on of its key, the last of each never.
         std::string events("\x00\x90\x00\x01", 4);
         for (int index = 1; index < 170000; ++index)
         {
             events += '\x01';
             events += static_cast<char>(index % 128);
             // The velocity runs from 1 to 127 and never reaches 0, which would turn the event
             // into a note-off.
             events += static_cast<char>(1 + index % 127);
         }
         // At 32767 ticks per step, 170000 ticks are a little over five steps, so time cuts
         // nothing. The keys span more than the rows, so nothing moves either. The expected 384
         // comes from the first 1024 notes: eight rounds of 128 keys, with the 48 keys from 36 to
         // 83 kept in each, 8 * 48 = 384.
         return Header(0, 1, 0x7fff) + Track(events + kEndOfTrack);
     },
     384},
};

TEST_P(FreePianoRollBadMidiTest, IsRefusedOrReadWithinTheLimits)
{
    const BadFile& file = GetParam();
    BuildRoll();
    // With two notes held, a refusal must leave a count of 2. OverlappingSamePitch also ends with
    // 2, and there the number of writes tells the outcomes apart.
    HoldTwoNotes();
    const std::string path = WriteFile(file.mName + ".mid", file.mBytes());
    const int writes = Load(path);
    if (file.mNotes < 0)
    {
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(Shown(), "An error occured when trying to open the file " + path +
                               ". The file is not a valid MIDI file.");
        EXPECT_EQ(Notes().count, 2u);
        return;
    }
    // A readable file replaces the held notes even when none of its own are kept: the cases
    // expecting 0 still write once, with an empty table.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(static_cast<int>(Notes().count), file.mNotes);
    // Whatever the file held, each kept note must lie within the 32 steps and the rows 36 to 83,
    // with a positive length and a velocity that sounds.
    for (std::size_t index = 0; index < Notes().GetUsedCount(); ++index)
    {
        const PianoRollNote& note = Notes().notes[index];
        EXPECT_GE(note.start, 0.0f);
        EXPECT_GT(note.length, 0.0f);
        EXPECT_LE(note.start + note.length, 32.0f);
        EXPECT_GE(note.drawnPitch, 36);
        EXPECT_LT(note.drawnPitch, 84);
        EXPECT_GE(note.velocity, 1);
        EXPECT_LE(note.velocity, 127);
    }
}

// Each row runs as a test of its own with a fresh fixture, so a new entry in kBadFiles needs no
// other change here.
INSTANTIATE_TEST_SUITE_P(Files, FreePianoRollBadMidiTest, ::testing::ValuesIn(kBadFiles),
                         NameOfRow());
} // namespace
} // namespace Kestavo::KeyboardsTest
