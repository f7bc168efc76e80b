/*
 * Turns slot names into callbacks that run whole-roll edits through IPianoRollEdits. Apart from
 * loading a file, which is forwarded directly, each edit first commits the pending working copy,
 * then changes the current notes. The remaining steps publish the table, reset the edit state or
 * repaint, as each edit needs.
 */
#include "widgets/pianoroll/PianoRollSlots.h"

#include "DeclarativeUI/Signals/Slots.h"

#include <functional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
void Clear(IPianoRollEdits& roll)
{
    // Committing after the count is zeroed would bring the notes of a pending working copy back.
    roll.ApplyPendingNotes();
    roll.GetCurrentNotes().count = 0;
    roll.ResetEditState();
    roll.SetNotes(roll.GetCurrentNotes());
    roll.Repaint();
}

// A pending edit (keyboard nudges) is committed first, or applying it later would undo the move.
void Transpose(IPianoRollEdits& roll, int semitones)
{
    roll.ApplyPendingNotes();
    roll.TransposeNotes(semitones);
    roll.SetNotes(roll.GetCurrentNotes());
}

// Makes the snapped pitches the drawn ones, so a later scale change starts from them.
void ApplyScale(IPianoRollEdits& roll)
{
    roll.ApplyPendingNotes();
    FreePianoRollNoteTable& working = roll.GetWorkingNotes();
    working = roll.GetCurrentNotes();
    for (std::size_t index = 0; index < working.GetUsedCount(); ++index)
    {
        // A note drawn at 64 and sounding at 60 is now drawn at 60, so returning to the chromatic
        // scale leaves it at 60 instead of restoring 64.
        working.notes[index].drawnPitch = working.notes[index].pitch;
    }
    roll.GetCurrentNotes() = working;
    roll.SetNotes(roll.GetCurrentNotes());
    roll.Repaint();
    roll.ResetEditState();
}

void Legato(IPianoRollEdits& roll)
{
    roll.ApplyPendingNotes();
    // Unlike Transpose, this does not call SetNotes itself; the same holds for Duplicate.
    roll.MakeLegato();
    roll.ResetEditState();
}

void Duplicate(IPianoRollEdits& roll)
{
    roll.ApplyPendingNotes();
    roll.DuplicateNotes();
    roll.ResetEditState();
}
} // namespace

bool PianoRollSlots::CreateSlot(DeclarativeUI::Slots& owner, IPianoRollEdits& roll,
                                const std::string& name)
{
    // The callbacks capture this pointer by value, so they act on the roll itself long after this
    // call returns.
    IPianoRollEdits* const target = &roll;
    if (name == "clear")
    {
        owner.RegisterSlot<void()>(name, [target] { Clear(*target); });
    }
    else if (name == "transpose")
    {
        owner.RegisterSlot<void(int)>(name,
                                      [target](int semitones) { Transpose(*target, semitones); });
    }
    else if (name == "loadfile")
    {
        owner.RegisterSlot<void(const std::string&)>(name, [target](const std::string& path)
                                                     { target->LoadMidiFile(path); });
    }
    else if (name == "applyscale")
    {
        owner.RegisterSlot<void()>(name, [target] { ApplyScale(*target); });
    }
    else if (name == "legato")
    {
        owner.RegisterSlot<void()>(name, [target] { Legato(*target); });
    }
    else if (name == "duplicate")
    {
        owner.RegisterSlot<void()>(name, [target] { Duplicate(*target); });
    }
    else
    {
        // Reached before anything is registered, so the owner's table is unchanged for an unknown
        // name.
        return false;
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
