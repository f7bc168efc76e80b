#pragma once

#include "widgets/pianoroll/PianoRollNote.h"

#include <cstddef>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * Makes room for note `index` among the notes of its pitch in `table` (the table the roll shows):
 * a selected note in its way cuts it short or pushes its start back; a note that is not selected
 * is cut to end where this one starts, or marked for removal when it starts less than 0.1 step
 * after it. Marking a note sets its start to `stepCount` + 1, past the roll, so the roll's next
 * removal pass drops it. A note that a selected note covers to its end is itself marked for
 * removal. Notes of other pitches and notes of length 0 or less stay as they are. An index at or
 * past the note count or the table's room does nothing. @thread message
 */
void ResolveOverlaps(std::size_t index, FreePianoRollNoteTable& table, int32_t stepCount);
} // namespace Kestavo::JuceKestavoLib
