#include "Midi/MidiNoteNames.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr std::array<const char*, 12> kPitchClasses = {"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};

std::array<std::string, MidiNoteNames::kNbNotes> BuildTable()
{
    std::array<std::string, MidiNoteNames::kNbNotes> table;
    for (int note = 0; note < MidiNoteNames::kNbNotes; ++note)
    {
        table[static_cast<size_t>(note)] =
            std::string(kPitchClasses[static_cast<size_t>(note % 12)]) +
            std::to_string(note / 12 - 2);
    }
    return table;
}
} // namespace

const std::array<std::string, MidiNoteNames::kNbNotes>& MidiNoteNames::GetTable()
{
    static const std::array<std::string, kNbNotes> table = BuildTable();
    return table;
}

const std::string& MidiNoteNames::GetName(int note)
{
    static const std::string empty;
    if (note < 0 || note >= kNbNotes)
    {
        return empty;
    }
    return GetTable()[static_cast<size_t>(note)];
}

std::optional<int> MidiNoteNames::FindNote(std::string_view name)
{
    const auto& table = GetTable();
    for (int note = 0; note < kNbNotes; ++note)
    {
        if (table[static_cast<size_t>(note)] == name)
        {
            return note;
        }
    }
    return std::nullopt;
}
} // namespace Kestavo::ZuzevuvEda
