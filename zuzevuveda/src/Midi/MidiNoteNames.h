#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
/**
 * The names of the 128 MIDI notes, as every text that shows a note uses them: sharps only, the
 * octave right after the letters, from "C-2" (note 0) to "G8" (note 127); middle C (60) is "C3".
 * Built once per process, never changed.
 * @thread any
 */
class MidiNoteNames
{
public:
    static constexpr int kNbNotes = 128;

    /** The name of a note 0 to 127; the empty text for any other number. */
    static const std::string& GetName(int note);

    /** The whole table, indexed by note number. */
    static const std::array<std::string, kNbNotes>& GetTable();

    /** The note of an exact name ("C#3"), or nothing. */
    static std::optional<int> FindNote(std::string_view name);
};
} // namespace Kestavo::ZuzevuvEda
