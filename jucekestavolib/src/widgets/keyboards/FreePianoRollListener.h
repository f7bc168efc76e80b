#pragma once

#include "widgets/pianoroll/PianoRollNote.h"

#include <cstddef>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

template <std::size_t N> class FreePianoRoll;

/**
 * A companion of a free piano roll (its velocity lane, its range display): told of the notes the
 * roll shows and of its selected range, and able to push edits of its own back to the roll. The
 * roll keeps the listener's address from FreePianoRoll::AddListener on and never owns it; either
 * side going away detaches the pair. @thread message
 */
template <std::size_t N> class FreePianoRollListener
{
public:
    using NoteTable = PianoRollNoteTable<N>;

    FreePianoRollListener() = default;
    FreePianoRollListener(const FreePianoRollListener&) = delete;
    FreePianoRollListener& operator=(const FreePianoRollListener&) = delete;
    virtual ~FreePianoRollListener();

    /** The table the roll now shows (its committed notes or the edit in progress). */
    virtual void NotesChanged(const NoteTable& notes) = 0;

    /** The roll's selected range, in steps; start = end is the insertion cursor. */
    virtual void RangeChanged(float start, float end) = 0;

    /**
     * Shows `notes` in the roll as an edit in progress (its preview) and tells the roll's other
     * listeners; nothing when not attached.
     */
    void SendNotesToRoll(const NoteTable& notes);

    /** Sets the roll's range and tells its other listeners; nothing when not attached. */
    void SendRangeToRoll(float start, float end);

    /**
     * Makes `notes` the roll's committed table: the roll's preview goes off, the notes are
     * written to its data parameter (every listener is told), its edit state is reset and every
     * other listener is told again; nothing when not attached.
     */
    void CommitNotesToRoll(const NoteTable& notes);

    /** Listens to the free piano roll of that name in the built GUI (none: nothing) and takes the
        notes and the range it opened with, which it told before anyone listened. */
    void AttachToRoll(DeclarativeUI::SShared& shared, const std::string& rollName);

    /** The roll this listens to; null before it is attached and after the roll went. */
    FreePianoRoll<N>* GetRoll() const { return mRoll; }

private:
    friend class FreePianoRoll<N>;

    FreePianoRoll<N>* mRoll = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
