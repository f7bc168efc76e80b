#pragma once

#include "widgets/pianoroll/PianoRollNote.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The whole-roll edits of a piano roll that its named slots run. The roll implements them; all
 * run on the message thread.
 */
class IPianoRollEdits
{
public:
    virtual ~IPianoRollEdits() = default;

    /** Commits a pending edit: the working copy becomes the current table. */
    virtual void ApplyPendingNotes() = 0;

    /** Clears the drag and pending-edit state and notes the first selected note for nudging. */
    virtual void ResetEditState() = 0;

    /** Writes a table to the roll's data parameter and tells the roll's note listeners. */
    virtual void SetNotes(const FreePianoRollNoteTable& notes) = 0;

    /** Moves every note by `semitones` when all of them stay within the roll's keys. */
    virtual void TransposeNotes(int semitones) = 0;

    /** Replaces the notes with those of a MIDI file (UTF-8 path). */
    virtual void LoadMidiFile(const std::string& path) = 0;

    /** Stretches the selected notes (all when none is) up to the next note. */
    virtual void MakeLegato() = 0;

    /** Copies the selected notes (all when none is) right after the selection. */
    virtual void DuplicateNotes() = 0;

    virtual void Repaint() = 0;

    /** The committed notes. */
    virtual FreePianoRollNoteTable& GetCurrentNotes() = 0;

    /** The copy that holds the notes while an edit is pending. */
    virtual FreePianoRollNoteTable& GetWorkingNotes() = 0;
};
} // namespace Kestavo::JuceKestavoLib
