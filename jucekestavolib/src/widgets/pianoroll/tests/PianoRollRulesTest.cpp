/*
 * Checks the scale snapping and overlap rules on small tables built by hand. Row tables drive the
 * plain cases, one expected result per row, while separate tests cover what rows cannot show:
 * repeated snapping, several notes in one pass, and indices or counts beyond the notes. Where
 * nothing may change, the whole table is compared byte by byte.
 */
#include "widgets/pianoroll/PianoRollOverlaps.h"
#include "widgets/pianoroll/PianoRollScale.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
struct SnapCase
{
    int32_t scale;
    uint8_t drawn;
    // The position in the array is the snap mode, so one row checks all four modes for the same
    // pitch.
    std::array<uint8_t, 4> byMode; // snap modes 0 to 3
};

const SnapCase kSnapCases[] = {
    {13, 64, {60, 67, 67, 67}}, // 0 and 7 only: 60 is 4 away, 67 is 3
    {10, 66, {64, 67, 67, 67}}, // 0 2 4 7 9
    {11, 61, {60, 60, 60, 63}}, // 0 3 5 7 10: 60 is 1 away, 63 is 2
    {10, 61, {60, 60, 62, 62}}, // a tie: mode 1 goes down, mode 2 up
    {0, 61, {61, 61, 61, 61}},  // chromatic keeps every pitch
    {0, 0, {0, 0, 0, 0}},
    {1, 127, {127, 127, 127, 127}}, // pitch class 7 is in every scale
    {1, 0, {0, 0, 0, 0}},
    {13, 126, {120, 127, 127, 127}}, // the upward search ends at 127
    {13, 2, {0, 0, 0, 7}},
    {-1, 61, {61, 61, 61, 61}}, // indices outside the table act as chromatic
    {18, 61, {61, 61, 61, 61}},
    {0, 200, {127, 127, 127, 127}}, // a stored pitch past the MIDI range
};

TEST(PianoRollRulesTest, SnapPitchFollowsScaleAndMode)
{
    for (const SnapCase& row : kSnapCases)
    {
        for (int32_t mode = 0; mode < 4; ++mode)
        {
            EXPECT_EQ(SnapPitch(row.drawn, row.scale, mode), row.byMode[mode])
                << "scale " << row.scale << ", drawn " << int(row.drawn) << ", mode " << mode;
        }
    }
}

TEST(PianoRollRulesTest, ModesOutsideTheRangeChooseTheNearerPitchTiesDown)
{
    // SnapPitch tests for modes 0 and 3 by value and sends the rest to the nearer-pitch choice,
    // where a tie goes up for mode 2 alone. So 64 gives 67 by distance and the tie at 61 gives 60.
    for (const int32_t mode : {-2, 4, 99})
    {
        EXPECT_EQ(SnapPitch(64, 13, mode), 67) << mode;
        EXPECT_EQ(SnapPitch(61, 10, mode), 60) << mode;
    }
}

TEST(PianoRollRulesTest, SnapPitchToScaleSetsThePitchAndKeepsTheDrawnOne)
{
    FreePianoRollNoteTable table;
    table.count = 2;
    table.notes[1].drawnPitch = 64;
    table.notes[1].pitch = 64;
    SnapPitchToScale(1, table, 13, e_snap_down);
    EXPECT_EQ(table.notes[1].pitch, 60);
    EXPECT_EQ(table.notes[1].drawnPitch, 64);

    // Back in the chromatic scale the note returns to 64, which shows that snapping starts from
    // the drawn pitch and not from the 60 stored before.
    SnapPitchToScale(1, table, 0, e_snap_down);
    EXPECT_EQ(table.notes[1].pitch, 64);

    const FreePianoRollNoteTable before = table;
    // The capacity is the first index outside the array.
    SnapPitchToScale(FreePianoRollNoteTable::kCapacity, table, 13, e_snap_down);
    // A byte comparison is meaningful here because the table has no padding: 4 bytes of count,
    // then 16-byte notes whose spare bytes are a zeroed member.
    EXPECT_EQ(std::memcmp(&before, &table, sizeof(table)), 0);
}

struct Span
{
    float start;
    float length;
};

// One placed note at pitch 60 against one other note, with the spans expected for both afterwards.
// Each row states both results, so a change to the wrong note fails as well.
struct OverlapCase
{
    const char* what;
    Span placed;
    Span other;
    uint8_t otherPitch;
    bool otherSelected;
    Span placedAfter;
    Span otherAfter;
};

constexpr int32_t kSteps = 16;
// With 16 steps a removed note starts at 17; its length is left as it was, which is why removed
// rows keep their length.
constexpr float kRemoved = kSteps + 1.0f;

const OverlapCase kOverlapCases[] = {
    {"selected later note cuts the placed one", {2, 4}, {4, 2}, 60, true, {2, 2}, {4, 2}},
    {"selected earlier note pushes its start", {2, 4}, {1, 3}, 60, true, {4, 2}, {1, 3}},
    {"selected note covering it to its end", {2, 2}, {1, 4}, 60, true, {kRemoved, 2}, {1, 4}},
    {"selected note of the same span", {2, 2}, {2, 2}, 60, true, {kRemoved, 2}, {2, 2}},
    {"unselected note starting later", {2, 4}, {3, 1}, 60, false, {2, 4}, {kRemoved, 1}},
    {"unselected note starting together", {2, 4}, {2, 1}, 60, false, {2, 4}, {kRemoved, 1}},
    {"unselected note starting 0.05 before", {2, 4}, {1.95f, 1}, 60, false, {2, 4}, {kRemoved, 1}},
    {"unselected note starting earlier", {2, 4}, {1, 3}, 60, false, {2, 4}, {1, 1}},
    {"other pitch", {2, 4}, {3, 1}, 61, false, {2, 4}, {3, 1}},
    {"placed note of length 0", {2, 0}, {2, 1}, 60, false, {2, 0}, {2, 1}},
    {"other note of length 0", {2, 4}, {3, 0}, 60, true, {2, 4}, {3, 0}},
    {"notes that only touch", {2, 4}, {6, 1}, 60, false, {2, 4}, {6, 1}},
};

TEST(PianoRollRulesTest, ResolveOverlapsAgainstOneNote)
{
    for (const OverlapCase& row : kOverlapCases)
    {
        FreePianoRollNoteTable table;
        table.count = 2;
        // The members not listed take their defaults, so flags is 0 and the placed note is
        // unselected.
        table.notes[0] = {row.placed.start, row.placed.length, 60};
        table.notes[1] = {row.other.start, row.other.length, row.otherPitch};
        table.notes[1].flags = row.otherSelected ? PianoRollNote::kSelected : 0;

        ResolveOverlaps(0, table, kSteps);

        EXPECT_FLOAT_EQ(table.notes[0].start, row.placedAfter.start) << row.what;
        EXPECT_FLOAT_EQ(table.notes[0].length, row.placedAfter.length) << row.what;
        EXPECT_FLOAT_EQ(table.notes[1].start, row.otherAfter.start) << row.what;
        EXPECT_FLOAT_EQ(table.notes[1].length, row.otherAfter.length) << row.what;
    }
}

// The placed note spans 2 to 6. The selected note ending at 3 pushes it to 3 to 6, and the last
// note, 2.5 to 2.9, then lies clear of it. Measured against the old start of 2, that note would
// have been marked for removal.
TEST(PianoRollRulesTest, LaterComparisonsSeeThePlacedNotesNewSpan)
{
    FreePianoRollNoteTable table;
    table.count = 3;
    table.notes[0] = {1, 2, 60};
    table.notes[0].flags = PianoRollNote::kSelected;
    table.notes[1] = {2, 4, 60};
    table.notes[2] = {2.5f, 0.4f, 60}; // under the old span only

    ResolveOverlaps(1, table, kSteps);

    EXPECT_FLOAT_EQ(table.notes[1].start, 3);
    EXPECT_FLOAT_EQ(table.notes[1].length, 3);
    EXPECT_FLOAT_EQ(table.notes[2].start, 2.5f);
}

TEST(PianoRollRulesTest, ResolveOverlapsIgnoresIndicesPastTheNotes)
{
    FreePianoRollNoteTable table;
    table.count = 2;
    table.notes[0] = {2, 4, 60};
    table.notes[1] = {3, 1, 60};
    // If index 2 were accepted, this record would cut note 0 to length 1, so the byte comparison
    // would notice.
    table.notes[2] = {3, 1, 60}; // stale record past the count
    const FreePianoRollNoteTable before = table;

    for (const std::size_t index :
         {std::size_t{2}, FreePianoRollNoteTable::kCapacity, FreePianoRollNoteTable::kCapacity + 7})
    {
        ResolveOverlaps(index, table, kSteps);
        EXPECT_EQ(std::memcmp(&before, &table, sizeof(table)), 0) << index;
    }
}

TEST(PianoRollRulesTest, CountAboveTheRoomReadsOnlyTheRecords)
{
    FreePianoRollNoteTable table;
    table.count = 5000; // as a corrupt preset may carry
    // The last record, index 1023, is reached because a count of 5000 is limited to 1024. The
    // blank records in between have length 0 and are skipped.
    table.notes.back() = {3, 1, 60};
    table.notes[0] = {2, 4, 60};

    ResolveOverlaps(0, table, kSteps);
    EXPECT_FLOAT_EQ(table.notes.back().start, kRemoved);

    // Index 1023 is accepted as a placed note too. It now starts at 17 after its removal mark, so
    // it no longer meets note 0, whose length stays 4.
    ResolveOverlaps(FreePianoRollNoteTable::kCapacity - 1, table, kSteps);
    EXPECT_FLOAT_EQ(table.notes[0].length, 4);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
