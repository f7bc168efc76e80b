/*
 * Fits one note in among the others of its pitch in a single pass over the table. The pass edits
 * notes in place, so each comparison uses the span that earlier ones left, and table order can
 * affect the result. Removal just moves a start past the roll; count and order stay as they are.
 */
#include "widgets/pianoroll/PianoRollOverlaps.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kRemovalMargin = 0.1f;

float RemovedStart(int32_t stepCount)
{
    return static_cast<float>(stepCount) + 1.0f;
}
} // namespace

void ResolveOverlaps(std::size_t index, FreePianoRollNoteTable& table, int32_t stepCount)
{
    if (index >= table.GetUsedCount())
    {
        return;
    }
    PianoRollNote& placed = table.notes[index];
    for (std::size_t other = 0; other < table.GetUsedCount(); ++other)
    {
        if (other == index)
        {
            continue;
        }
        PianoRollNote& note = table.notes[other];
        // Written as negated comparisons so that a NaN length is skipped too.
        if (!(placed.length > 0.0f) || !(note.length > 0.0f) || placed.pitch != note.pitch)
        {
            continue;
        }
        const float placedEnd = placed.start + placed.length;
        const float noteEnd = note.start + note.length;
        // Ends are exclusive: with the placed note on 2 to 6, a note starting at 6 does not
        // overlap.
        if (!(note.start < placedEnd && noteEnd > placed.start))
        {
            continue;
        }

        if (note.IsSelected())
        {
            // Placed 2 to 6 against a selected 3 to 4 becomes 2 to 3; the part after 4 is dropped.
            if (note.start > placed.start)
            {
                placed.length = note.start - placed.start;
            }
            else if (placedEnd - noteEnd > 0.0f)
            {
                placed.start = noteEnd;
                placed.length = placedEnd - noteEnd;
            }
            else
            {
                // Covered to its end: nothing of it is left to keep.
                placed.start = RemovedStart(stepCount);
                return;
            }
        }
        else if (placed.start < note.start + kRemovalMargin)
        {
            note.start = RemovedStart(stepCount);
        }
        else
        {
            note.length = placed.start - note.start;
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
