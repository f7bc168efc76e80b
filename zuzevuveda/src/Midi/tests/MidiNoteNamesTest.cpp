/*
 * Checks note names in both directions, from number to name and back, with an empty name outside 0
 * to 127.
 */
#include "Midi/MidiNoteNames.h"

#include <gtest/gtest.h>
#include <set>

using Kestavo::ZuzevuvEda::MidiNoteNames;

namespace
{
struct NoteCase
{
    int note;
    const char* name;
};

// The octave is note / 12 - 2: 60 gives 5 - 2, so C3.
const NoteCase kNoteCases[] = {
    {0, "C-2"},   {1, "C#-2"}, {11, "B-2"}, {12, "C-1"}, {23, "B-1"},
    {24, "C0"},   {59, "B2"},  {60, "C3"},  {69, "A3"},  {120, "C8"},
    {126, "F#8"}, {127, "G8"}, {-1, ""},    {128, ""},   {255, ""},
};

TEST(MidiNoteNamesTest, NamesOfTellingNotes)
{
    for (const NoteCase& row : kNoteCases)
    {
        EXPECT_EQ(MidiNoteNames::GetName(row.note), row.name) << row.note;
    }
}

TEST(MidiNoteNamesTest, NamesAreDistinctSharpOnlyAndFoundBack)
{
    std::set<std::string> names;
    for (int note = 0; note < MidiNoteNames::kNbNotes; ++note)
    {
        const std::string& name = MidiNoteNames::GetName(note);
        // The search is case-sensitive: it refuses a flat's "b" but lets the note B pass.
        EXPECT_EQ(name.find_first_of("b "), std::string::npos) << name;
        EXPECT_EQ(MidiNoteNames::FindNote(name), note);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 128u);
    EXPECT_FALSE(MidiNoteNames::FindNote("Db3").has_value());
}
} // namespace
