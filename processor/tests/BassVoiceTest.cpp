// The bass voice (lowest-note priority, cycle-synchronous note changes) and the arpeggiator's
// sequences and timing, measured on the rendered audio and the engine's output events.

#include "BassSectionTestAccess.h"
#include "EngineTestHost.h"
#include "SignalAnalysis.h"
#include "VeltraneProcessor.h"
#include "VeltraneProcessorTestAccess.h"
#include "tone/OscillatorBanks.h"

#include <gtest/gtest.h>
#include <set>

using namespace Kestavo::Processor;
using namespace Kestavo::Processor::Testing;

namespace
{

// Bass section only, notes up to 59 go to the bass.
void SetBassOnly(EngineTestHost& host)
{
    host.Set("SplitMode", 1.0f);
    // 60.5 / 129 aims at the middle of step 60 of 129, so float rounding cannot tip it into a
    // neighbouring step.
    host.Set("BassSplit", 60.5f / 129.0f);
    host.Set("Cello", 1.0f);
    host.Set("BassVol", 1.0f);
    host.Set("BassSus", 0.0f);
    host.Set("VcfCutoff", 1.0f);
    host.Set("MasterVol", 0.45f);
}

double KeyHz(int key)
{
    // A key sounds twelve tones above its own number: key 36 reads tone 48, about 65.4 Hz, while
    // tone 36 is the 32.7 Hz an octave below.
    return OscillatorBanks::ToneFrequency(key + 12);
}

// Level of the partial at `hz` in [from, to) seconds, relative to full scale.
double PartialDb(const EngineTestHost& host, double from, double to, double hz)
{
    const double sr = host.SampleRate();
    const auto begin = static_cast<std::size_t>(from * sr);
    const auto length = static_cast<std::size_t>((to - from) * sr);
    // The factor 2 makes up for the half of a real sine's amplitude that lies at negative
    // frequency. Dividing by the length makes windows of different duration comparable.
    return ToDb(2.0 * Magnitude(host.Left(), begin, length, hz, sr) / (0.35875 * length));
}

std::vector<int> StepNotes(const EngineTestHost& host)
{
    std::vector<int> notes;
    for (const RecordedEvent& e : host.Events())
    {
        // Arpeggiator steps are reported with velocity 127 and their ends with velocity 0, so this
        // keeps the starts only.
        if (e.mVelocity == 127)
        {
            notes.push_back(e.mNote);
        }
    }
    return notes;
}

void SetArp(EngineTestHost& host, int mode, int playMode)
{
    host.Set("ArpMode", EngineTestHost::Step(playMode, 4));
    host.Set("ArpRate", 1.0f); // 50 steps per second
    // Switched on last, so the play mode and rate are already set when the arpeggiator begins.
    // Mode 0 is off, 1 runs while keys are held and 2 is latched.
    host.Set("Arp", EngineTestHost::Step(mode, 3));
}

} // namespace

TEST(BassVoiceTest, LowestNoteHasPriority)
{
    EngineTestHost host;
    SetBassOnly(host);
    host.NoteOn(36);
    host.RenderSeconds(0.3);
    host.NoteOn(43); // higher: 36 keeps sounding
    host.RenderSeconds(0.7);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetBassSection(Engine(host)).GetNote(), 36);
    host.NoteOff(36); // the voice moves to the held 43
    host.RenderSeconds(0.8);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetBassSection(Engine(host)).GetNote(), 43);

    const double low = KeyHz(36);
    const double high = KeyHz(43);
    // Key 43 goes down at 0.3 s and 36 comes up at 1.0 s, so both windows keep clear of the
    // changes. 40 dB means the sounding note is a hundred times stronger in amplitude.
    EXPECT_GT(PartialDb(host, 0.4, 0.95, low) - PartialDb(host, 0.4, 0.95, high), 40.0);
    EXPECT_GT(PartialDb(host, 1.2, 1.75, high) - PartialDb(host, 1.2, 1.75, low), 40.0);
}

TEST(BassVoiceTest, LowerNoteTakesOverAtItsCycleBoundary)
{
    EngineTestHost host;
    SetBassOnly(host);
    host.NoteOn(43);
    host.RenderSeconds(0.2);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetBassSection(Engine(host)).GetNote(), 43);
    host.NoteOn(36);
    // One block of 32 frames lasts about 0.7 ms, far less than the 30.6 ms period of the tone, so
    // the change should still be pending.
    host.RenderBlock();
    // It waits for a wrap of its own 16' tone (32.7 Hz): at most three periods.
    EXPECT_EQ(BassSectionTestAccess::GetPendingNote(
                  VeltraneProcessorTestAccess::GetBassSection(Engine(host))),
              36);
    // Three periods are about 92 ms. After that the note has changed and the pending slot is back
    // at -1.
    host.RenderSeconds(3.0 / OscillatorBanks::ToneFrequency(36));
    EXPECT_EQ(VeltraneProcessorTestAccess::GetBassSection(Engine(host)).GetNote(), 36);
    EXPECT_EQ(BassSectionTestAccess::GetPendingNote(
                  VeltraneProcessorTestAccess::GetBassSection(Engine(host))),
              -1);
}

TEST(BassVoiceTest, PedalLatchesTheLastBassNote)
{
    EngineTestHost host;
    SetBassOnly(host);
    host.NoteOn(40);
    host.RenderSeconds(0.2);
    // The pedal goes down before the key comes up; in the other order the key would be released
    // with nothing to hold it.
    host.Set("SustainPedal", 1.0f);
    host.NoteOff(40);
    host.RenderSeconds(0.5);
    // The window opens 0.1 s after the key came up, so the level measured comes from the pedal's
    // hold. -60 dB is a thousandth of full scale.
    const double held = PartialDb(host, 0.3, 0.7, KeyHz(40));
    EXPECT_GT(held, -60.0);
    host.NoteOn(45); // releases the latched note and schedules the new one
    host.RenderSeconds(0.5);
    EXPECT_EQ(VeltraneProcessorTestAccess::GetBassSection(Engine(host)).GetNote(), 45);
}

TEST(BassVoiceTest, ArpeggiatorPlayModes)
{
    struct Case
    {
        int mPlayMode;
        std::vector<int> mExpected;
    };

    // Mode 0 climbs, mode 1 descends, and mode 2 goes up and down without playing the top or
    // bottom note twice at the turn.
    const Case cases[] = {
        {0, {36, 40, 43, 36, 40, 43, 36}},
        {1, {43, 40, 36, 43, 40, 36, 43}},
        {2, {36, 40, 43, 40, 36, 40, 43}},
    };
    for (const Case& c : cases)
    {
        EngineTestHost host;
        SetBassOnly(host);
        SetArp(host, 1, c.mPlayMode);
        host.NoteOn(36);
        host.NoteOn(40);
        host.NoteOn(43);
        // At 50 steps per second the seventh step falls at 0.12 s. Rendering 0.13 s leaves half a
        // step of margin on either side.
        host.RenderSeconds(6.5 / 50.0);
        std::vector<int> notes = StepNotes(host);
        ASSERT_GE(notes.size(), c.mExpected.size()) << c.mPlayMode;
        notes.resize(c.mExpected.size());
        EXPECT_EQ(notes, c.mExpected) << "play mode " << c.mPlayMode;
        // Every step's note ends before the next begins.
        int offs = 0;
        for (const RecordedEvent& e : host.Events())
        {
            offs += e.mVelocity == 0 ? 1 : 0;
        }
        // The last step may still be sounding when the render stops, so seven notes need only six
        // ends.
        EXPECT_GE(offs, static_cast<int>(notes.size()) - 1);
    }
}

TEST(BassVoiceTest, RandomModeNeverRepeatsANote)
{
    EngineTestHost host;
    SetBassOnly(host);
    SetArp(host, 1, 3);
    for (int note : {36, 40, 43, 47})
    {
        host.NoteOn(note);
    }
    host.RenderSeconds(4.0);
    const std::vector<int> notes = StepNotes(host);
    // Four seconds at 50 steps per second give about 200 steps, enough for a repeat to show and
    // for all four keys to turn up.
    ASSERT_GT(notes.size(), 150u);
    for (std::size_t i = 1; i < notes.size(); ++i)
    {
        ASSERT_NE(notes[i], notes[i - 1]) << i;
    }
    EXPECT_EQ(std::set<int>(notes.begin(), notes.end()), (std::set<int>{36, 40, 43, 47}));
}

TEST(BassVoiceTest, SyncedStepsFollowTheTempo)
{
    EngineTestHost host;
    SetBassOnly(host);
    // 11.5 / 20 aims at the middle of step 11 of 20, as with the split above.
    host.Set("ArpRatio", 11.5f / 20.0f); // sixteenth notes
    host.Set("ArpSync", 1.0f);
    host.Set("Arp", EngineTestHost::Step(1, 3));
    host.NoteOn(36);
    host.NoteOn(43);
    host.RenderSeconds(2.0);
    std::vector<long long> stepBlocks;
    for (const RecordedEvent& e : host.Events())
    {
        if (e.mVelocity == 127)
        {
            stepBlocks.push_back(e.mBlock);
        }
    }
    ASSERT_GE(stepBlocks.size(), 15u);
    // 120 beats per minute, four sixteenths per beat: 8 steps per second, 6000 frames at 48 kHz.
    for (std::size_t i = 1; i < stepBlocks.size(); ++i)
    {
        // Events carry only their block, so times are known to 32 frames. 6000 frames are 187.5
        // blocks, so single gaps come out as 5984 or 6016.
        const long long frames = (stepBlocks[i] - stepBlocks[i - 1]) * 32;
        EXPECT_NEAR(static_cast<double>(frames), 6000.0, 32.0) << i;
    }
    // Only the first and last block round the average, so the error shrinks with the number of
    // gaps: 32 / 14 is about 2.3 frames for 15 steps, within the limit of 3.
    const double average = static_cast<double>(stepBlocks.back() - stepBlocks.front()) * 32.0 /
                           static_cast<double>(stepBlocks.size() - 1);
    EXPECT_NEAR(average, 6000.0, 3.0);
}

TEST(BassVoiceTest, ModeOnStopsWhenKeysAreReleasedLatchedKeepsCycling)
{
    for (int mode : {1, 2})
    {
        EngineTestHost host;
        SetBassOnly(host);
        SetArp(host, mode, 0);
        host.NoteOn(36);
        host.NoteOn(40);
        host.RenderSeconds(0.2);
        host.NoteOff(36);
        host.NoteOff(40);
        // Lets a step already under way at the release finish before the count is taken.
        host.RenderSeconds(0.05);
        const std::size_t before = StepNotes(host).size();
        host.RenderSeconds(0.3);
        const std::vector<int> after = StepNotes(host);
        if (mode == 1)
        {
            EXPECT_EQ(after.size(), before);
        }
        else
        {
            // 0.3 s holds about 15 steps, so more than 10 new ones show that the latched sequence
            // goes on.
            EXPECT_GT(after.size(), before + 10);
            // A new key after all were released replaces the sequence.
            host.NoteOn(45);
            host.RenderSeconds(0.3);
            const std::vector<int> replaced = StepNotes(host);
            // Skips the first step after the new key, which may still belong to the old sequence.
            for (std::size_t i = after.size() + 1; i < replaced.size(); ++i)
            {
                EXPECT_EQ(replaced[i], 45);
            }
        }
    }
}

TEST(BassVoiceTest, ArpeggiatorOffReportsOnlyHeldUpperKeys)
{
    EngineTestHost host;
    SetBassOnly(host);
    SetArp(host, 1, 0);
    host.Set("UpperSus", 1.0f);
    host.NoteOn(72);
    host.NoteOn(76);
    host.RenderSeconds(0.05);
    host.NoteOff(76); // released, still sounding its tail
    host.RenderSeconds(0.05);
    // Counted just before the switch, so only events from the block that turns the arpeggiator off
    // are examined.
    const std::size_t before = host.Events().size();
    host.Set("Arp", 0.0f);
    host.RenderBlock();
    std::vector<RecordedEvent> reported(host.Events().begin() + static_cast<long>(before),
                                        host.Events().end());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].mNote, 72);
    EXPECT_EQ(reported[0].mVelocity, 127);
}

TEST(BassVoiceTest, TransportStartRestartsTheStep)
{
    EngineTestHost host;
    SetBassOnly(host);
    SetArp(host, 1, 0);
    host.NoteOn(36);
    host.NoteOn(40);
    // 0.03 s lies between the steps at 0.02 s and 0.04 s, so an extra step in the next 0.7 ms
    // block can only come from the transport start.
    host.RenderSeconds(0.03);
    const std::size_t before = StepNotes(host).size();
    host.mPlaying = true;
    host.RenderBlock();
    const std::vector<int> notes = StepNotes(host);
    ASSERT_EQ(notes.size(), before + 1);
    EXPECT_EQ(notes.back(), 36); // the step starts over from the first note
}
