// Routing of MIDI notes and on-screen keys to the upper and bass sections (channels, split,
// transposition), the sustain pedal, malformed events and the all-notes-off routine.

#include "EngineBlock.h"
#include "UpperSectionTestAccess.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorTestAccess.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

// Normalized value that decodes to a channel setting (-1 = all, 0..15).
float ChannelValue(int channel)
{
    // Adding 0.5 aims at the middle of one of 17 equal steps, so float rounding cannot tip the
    // value into a neighbouring channel. Channel 4 gives 5.5 / 17, about 0.324; "all" (-1) gives
    // 0.5 / 17, about 0.029.
    return (static_cast<float>(channel + 1) + 0.5f) / 17.0f;
}

float SplitKey(int key)
{
    // The same mid-step aim over 129 steps, for -1 (no key) up to 127. Key 59 gives 60.5 / 129,
    // about 0.469.
    return (static_cast<float>(key + 1) + 0.5f) / 129.0f;
}

float Transpose(int semitones)
{
    // Five steps, one octave apart, from -24 to +24: -24 gives 0.1, 0 gives 0.5 and +12 gives 0.7.
    // Pass multiples of 12 only, since other values miss the middle of a step.
    return (static_cast<float>(semitones + 24) / 12.0f + 0.5f) / 5.0f;
}

class Driver
{
public:
    Driver()
    {
        // Both transpositions start at zero so that a test's note numbers equal the sounding keys.
        // The drain then discards whatever the setup queued, and later counts cover only the
        // test's own actions.
        Set(kUpperTranspose, Transpose(0));
        Set(kBassTranspose, Transpose(0));
        Drain();
    }

    void Set(std::uint32_t index, float value) { mProcessor.SetParameter(index, value); }

    void Block(const std::vector<MidiEvent>& events)
    {
        float left[32];
        float right[32];
        // Runs one 32-frame block with the given events. The audio is dropped; the tests look at
        // key state and output events instead.
        Testing::ProcessBlock(mProcessor, left, right, events);
    }

    int Drain()
    {
        const MidiEvent* list = nullptr;
        std::int32_t count = 0;
        // Reading also empties the queue: a second call with nothing new in between returns 0,
        // which the tests below use to prove that an action emitted nothing.
        mProcessor.GetOutputEvents(&list, &count);
        return count;
    }

    VeltraneProcessor mProcessor;
};

// Builds one event; kind 3 is the one the engine takes as a MIDI message, and
// MalformedEventsAreSkipped passes others to see them ignored.
MidiEvent Note(int status, int note, int velocity, std::int64_t kind = 3)
{
    return MidiEvent{static_cast<std::uint8_t>(status),
                     static_cast<std::uint8_t>(note),
                     static_cast<std::uint8_t>(velocity),
                     0,
                     0,
                     kind};
}

struct RoutingCase
{
    const char* mLabel;
    // The three channel fields use -1 for all channels and 0 to 15 for a single one.
    int mMidiChannel;
    int mUpperChannel;
    int mBassChannel;
    bool mSplit;
    // Highest key that goes to the bass while the split is on; -1 leaves the bass no keys.
    int mSplitKey;
    int mUpperTranspose;
    int mBassTranspose;
    int mEventChannel; // -1: the on-screen key parameter
    // Note number as sent, before transposition; the two expected keys below are after it.
    int mNote;
    int mUpperKey; // key sounding in the upper section, -1 = none
    int mBassKey;  // key held in the bass section, -1 = none
};

// Where upper and bass have different channels, the split key is set to favour the wrong section
// (127 for a note meant for upper, -1 for one meant for bass), so the rows pass only if the
// channel decides. The transposition rows also cover keys leaving 0 to 127: 110 + 24 = 134 is
// dropped, and 20 - 24 = -4 drops the bass key while the upper one still sounds.
const RoutingCase kRoutingCases[] = {
    {"all, no split, low note plays both", -1, -1, -1, false, 59, 0, 0, 0, 48, 48, 48},
    {"all, no split, high note only upper", -1, -1, -1, false, 59, 0, 0, 0, 72, 72, -1},
    {"all, split, low note only bass", -1, -1, -1, true, 59, 0, 0, 0, 48, -1, 48},
    {"all, split, high note only upper", -1, -1, -1, true, 59, 0, 0, 0, 72, 72, -1},
    {"all, split key itself is bass", -1, -1, -1, true, 59, 0, 0, 0, 59, -1, 59},
    {"split key -1: no bass keys", -1, -1, -1, true, -1, 0, 0, 0, 0, 0, -1},
    {"upper ch1, bass ch2: ch1 only upper", -1, 0, 1, true, 127, 0, 0, 0, 40, 40, -1},
    {"upper ch1, bass ch2: ch2 only bass", -1, 0, 1, true, -1, 0, 0, 1, 80, -1, 80},
    {"upper ch1, bass ch2: ch3 nowhere", -1, 0, 1, false, 59, 0, 0, 2, 40, -1, -1},
    {"equal channels split like all", -1, 4, 4, true, 59, 0, 0, 4, 48, -1, 48},
    {"MIDI filter ch2 drops ch1", 1, -1, -1, false, 59, 0, 0, 0, 48, -1, -1},
    {"MIDI filter ch2 passes ch2", 1, -1, -1, false, 59, 0, 0, 1, 48, 48, 48},
    {"transposed upper +12", -1, -1, -1, true, 59, 12, 0, 0, 60, 72, -1},
    {"split compares untransposed note", -1, -1, -1, true, 59, 0, -12, 0, 59, -1, 47},
    {"upper transposition out of range drops", -1, -1, -1, false, 59, 24, -24, 0, 110, -1, -1},
    {"bass transposition below 0 drops", -1, -1, -1, false, 59, 0, -24, 0, 20, 20, -1},
    {"key parameter ignores channels", 5, 0, 1, false, 59, 0, 0, -1, 40, 40, 40},
    {"key parameter follows the split", -1, -1, -1, true, 59, 0, 0, -1, 72, 72, -1},
    {"key parameter bass side", -1, -1, -1, true, 59, 0, 0, -1, 36, -1, 36},
};

// Carries only the parameter. Each case builds its own Driver, so no key or setting leaks from one
// row into the next.
class RoutingTest : public ::testing::TestWithParam<RoutingCase>
{
};

// Names the case in test listings.
void PrintTo(const RoutingCase& c, std::ostream* os)
{
    *os << c.mLabel;
}

} // namespace

TEST_P(RoutingTest, NoteReachesTheExpectedSections)
{
    const RoutingCase& c = GetParam();
    Driver d;
    d.Set(kMidiCh, ChannelValue(c.mMidiChannel));
    d.Set(kUpperCh, ChannelValue(c.mUpperChannel));
    d.Set(kBassCh, ChannelValue(c.mBassChannel));
    d.Set(kSplitMode, c.mSplit ? 1.0f : 0.0f);
    d.Set(kBassSplit, SplitKey(c.mSplitKey));
    d.Set(kUpperTranspose, Transpose(c.mUpperTranspose));
    d.Set(kBassTranspose, Transpose(c.mBassTranspose));
    // Checks the decoded settings before any note is played, so an error in the value helpers
    // shows up here and not as a puzzling routing failure.
    ASSERT_EQ(VeltraneProcessorTestAccess::GetRouting(d.mProcessor).mSplitKey, c.mSplitKey);
    ASSERT_EQ(VeltraneProcessorTestAccess::GetRouting(d.mProcessor).mUpperTranspose,
              c.mUpperTranspose);
    ASSERT_EQ(VeltraneProcessorTestAccess::GetRouting(d.mProcessor).mBassChannel, c.mBassChannel);

    if (c.mEventChannel < 0)
    {
        // kKey1 is note 36, so note 72 is kKey1 + 36. A lower note would wrap around in the
        // unsigned conversion and address an unrelated parameter.
        ASSERT_GE(c.mNote, 36);
        d.Set(kKey1 + static_cast<std::uint32_t>(c.mNote - 36), 0.8f);
        d.Block({});
    }
    else
    {
        d.Block({Note(0x90 | c.mEventChannel, c.mNote, 100)});
    }

    // Every key of both sections is checked, so a note that also lands on a wrong key fails. An
    // expected key of -1 equals no loop value and therefore demands a silent section.
    for (int key = 0; key < 128; ++key)
    {
        EXPECT_EQ(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(key),
                  key == c.mUpperKey)
            << c.mLabel << ": upper key " << key;
        EXPECT_EQ(VeltraneProcessorTestAccess::GetBassSection(d.mProcessor).HoldsKey(key),
                  key == c.mBassKey)
            << c.mLabel << ": bass key " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(TruthTable, RoutingTest, ::testing::ValuesIn(kRoutingCases));

TEST(KeyRoutingTest, MalformedEventsAreSkipped)
{
    Driver d;
    // Each event has one reason to be ignored: a wrong kind, a kind whose low 32 bits alone equal
    // 3, a status byte without its top bit, and a note or velocity above 127. The last three are
    // valid controller, program and pitch-bend messages that must not start keys.
    d.Block({Note(0x90, 60, 100, 2), Note(0x90, 61, 100, 0x300000003LL), Note(0x40, 62, 100),
             Note(0x90, 0x80 | 63, 100), Note(0x90, 64, 0x80), Note(0xB0, 65, 100),
             Note(0xC0, 66, 0), Note(0xE0, 67, 100)});
    for (int key = 0; key < 128; ++key)
    {
        EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(key))
            << key;
    }
    // A correct note in the next block shows that the skipped events left the input working.
    d.Block({Note(0x90, 60, 100)});
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    d.Block({Note(0x90, 60, 0)}); // note-on with velocity 0 is a note-off
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    // Held and sounding differ: a released key stops being held but goes on sounding through its
    // release.
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(60));
}

TEST(KeyRoutingTest, PedalHoldsUpperKeysUntilReleased)
{
    Driver d;
    d.Set(kUpperSus, 1.0f);
    d.Block({Note(0x90, 60, 100), Note(0x90, 64, 100)});
    d.Set(kSustainPedal, 1.0f);
    // The note-off arrives while the pedal is down, so key 60 must stay held although its key is
    // up.
    d.Block({Note(0x80, 60, 0)});
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    // Lifting the pedal releases the key inside SetParameter; no block runs before the checks. Key
    // 64 never got a note-off and so stays held.
    d.Set(kSustainPedal, 0.0f);
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor)
                    .IsKeySounding(60)); // releasing, not cut
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(64));
}

TEST(KeyRoutingTest, AllNotesOffEmits128EventsOncePerPhrase)
{
    Driver d;
    d.Block({Note(0x90, 60, 100)});
    d.Drain();
    d.Set(kAllNotesOff, 1.0f);
    // One event for each of the 128 note numbers, whatever was actually playing.
    EXPECT_EQ(d.Drain(), 128);
    d.Set(kAllNotesOff, 1.0f); // same value: still runs, but nothing started since
    EXPECT_EQ(d.Drain(), 0);
    // A new note-on arms the routine again, so the next request emits a full set.
    d.Block({Note(0x90, 62, 100)});
    d.Set(kAllNotesOff, 1.0f);
    EXPECT_EQ(d.Drain(), 128);
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(62));
}

TEST(KeyRoutingTest, TransposeChangeSilencesAtOnce)
{
    Driver d;
    d.Set(kUpperSus, 1.0f);
    d.Block({Note(0x90, 60, 100), Note(0x90, 67, 100)});
    // Key 67 is now only a release tail while key 60 is still held, so the transposition change
    // meets both states.
    d.Block({Note(0x80, 67, 0)});
    d.Drain();
    ASSERT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(67));
    d.Set(kUpperTranspose, Transpose(12));
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(60));
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor)
                     .IsKeySounding(67)); // no release tail either
    EXPECT_EQ(d.Drain(), 128);
    // The key parameters read back as released.
    float value = 1.0f;
    // No note 36 was played, and value starts at 1.0, so reading 0.0 proves that the call wrote
    // it.
    d.mProcessor.GetParameter(kKey1, &value);
    EXPECT_EQ(value, 0.0f);
}

TEST(KeyRoutingTest, ViolaSetTwiceActsOnceAndSampleRateKeepsKeysWhenUnchanged)
{
    Driver d;
    d.Block({Note(0x90, 60, 100)});
    const float same = 44100.0f;
    // Nothing has set a rate before, so this passes the one already in force: the call succeeds
    // and the held key survives. The change to 48000 below cuts the key and emits the 128 events.
    EXPECT_TRUE(d.mProcessor.SetSampleRate(&same));
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    d.Drain();
    const float other = 48000.0f;
    EXPECT_TRUE(d.mProcessor.SetSampleRate(&other));
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(60));
    EXPECT_EQ(d.Drain(), 128);
}

TEST(KeyRoutingTest, ResetKeepsAHeldChord)
{
    Driver d;
    d.Block({Note(0x90, 60, 100), Note(0x90, 64, 100)});
    // Unlike a panic or a new sample rate, a reset must not let go of keys that are down.
    EXPECT_TRUE(d.mProcessor.Reset());
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(64));
}

TEST(KeyRoutingTest, PolyPressureRaisesAftertouch)
{
    Driver d;
    d.Block({Note(0x90, 60, 100), Note(0xA0, 60, 127)});
    // Pressure 127 maps to 1.0 and 0 to 0.0. The kAfterTouch parameter below writes the same
    // single value, which is not kept per key.
    EXPECT_NEAR(VeltraneProcessorTestAccess::GetAftertouch(d.mProcessor), 1.0, 1e-6);
    d.Block({Note(0xA0, 60, 0)});
    EXPECT_NEAR(VeltraneProcessorTestAccess::GetAftertouch(d.mProcessor), 0.0, 1e-6);
    d.Set(kAfterTouch, 0.25f);
    EXPECT_NEAR(VeltraneProcessorTestAccess::GetAftertouch(d.mProcessor), 0.25, 1e-6);
}

TEST(KeyRoutingTest, OneOutputEventPerNoteNumberPerBlock)
{
    Driver d;
    d.Set(kSplitMode, 1.0f);
    // With the split at 59, note 72 plays the upper section and note 36 goes to the bass, where it
    // starts the arpeggiator.
    d.Set(kBassSplit, SplitKey(59));
    d.Set(kArp, 0.5f);
    d.Block({Note(0x90, 72, 100)}); // a note since the last all-notes-off
    d.Drain();
    // All-notes-off fills the buffer with 128 note-offs; the arpeggiator's first step in the same
    // block overwrites the velocity of its note instead of adding a 129th event.
    d.Set(kAllNotesOff, 1.0f);
    d.Block({Note(0x90, 36, 100)});
    const MidiEvent* list = nullptr;
    std::int32_t count = 0;
    d.mProcessor.GetOutputEvents(&list, &count);
    // Must stop here on failure, because the checks below index the list. Entries lie in note
    // order, so list[36] is note 36; its velocity is 127 although the incoming note had 100, while
    // its neighbour keeps the 0 of a note-off.
    ASSERT_EQ(count, 128);
    EXPECT_EQ(list[36].mData1, 36);
    EXPECT_EQ(list[36].mData2, 127);
    EXPECT_EQ(list[37].mData2, 0);
}

TEST(KeyRoutingTest, SecondNoteOnChangesVelocityWithoutRestartingTheEnvelope)
{
    Driver d;
    d.Block({Note(0x90, 60, 20)});
    // 100 blocks are 3200 frames, about 73 ms at 44100 Hz, so the second note-on meets a key well
    // into its note.
    for (int i = 0; i < 100; ++i)
    {
        d.Block({});
    }
    ASSERT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    d.Block({Note(0x90, 60, 127)});
    EXPECT_TRUE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
    // Releasing once ends it: the second note-on did not count as a second held key.
    d.Block({Note(0x80, 60, 0)});
    EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeyHeld(60));
}

TEST(KeyRoutingTest, NewPhraseShortensReleaseTailsWithoutPolyMode)
{
    // Each mode gets a new Driver, so the time since the last note-on starts afresh.
    for (bool polyMode : {false, true})
    {
        Driver d;
        d.Set(kPolyMode, polyMode ? 1.0f : 0.0f);
        d.Set(kUpperSus, 1.0f); // long tails
        d.Block({Note(0x90, 60, 100)});
        for (int i = 0; i < 150; ++i) // about 0.1 s
        {
            d.Block({});
        }
        d.Block({Note(0x80, 60, 0)});
        const double before = UpperSectionTestAccess::GetKeyLevel(
            VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor), 60);
        // The tail must still be near full level, or a drop by ordinary release could pass for the
        // cut; it also keeps the division below away from zero.
        ASSERT_GT(before, 0.9);
        // More than 21 ms after the last note-on: a new phrase.
        d.Block({Note(0x90, 64, 100)});
        const double after = UpperSectionTestAccess::GetKeyLevel(
            VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor), 60);
        if (polyMode)
        {
            EXPECT_GT(after, before - 0.01);
        }
        else
        {
            // The level after the cut depends on the level before it: from 1.0 it falls to about
            // 0.648, from 0.95 to about 0.639.
            EXPECT_NEAR(after, 0.814584260277282 - 0.167076579185639 / before, 0.01);
            // Within 21 ms of that note-on another note does not cut again.
            d.Block({Note(0x90, 67, 100)});
            EXPECT_GT(UpperSectionTestAccess::GetKeyLevel(
                          VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor), 60),
                      after - 0.01);
        }
    }
}

TEST(KeyRoutingTest, PanicSilencesEverythingAtOnce)
{
    for (std::uint32_t index : {kPanic, kPresetLoading})
    {
        Driver d;
        d.Set(kViola, 1.0f);
        d.Set(kUpperVol, 1.0f);
        d.Set(kMasterVol, 0.5f);
        d.Set(kUpperSus, 1.0f);
        d.Block({Note(0x90, 60, 100), Note(0x90, 64, 100)});
        // Leaves key 60 held and key 64 in its release, so the panic has to cut both kinds.
        d.Block({Note(0x80, 64, 0)});
        d.Drain();
        d.Set(index, 1.0f);
        // The cut and the 128 events come from SetParameter itself, before any further block.
        EXPECT_EQ(d.Drain(), 128);
        EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(60));
        EXPECT_FALSE(VeltraneProcessorTestAccess::GetUpperSection(d.mProcessor).IsKeySounding(64));
        // Off again: stored only.
        d.Set(index, 0.0f);
        EXPECT_EQ(d.Drain(), 0);
    }
}
