#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * One note of a piano roll, 16 bytes. The first twelve bytes are what the roll's data parameter
 * stores per note; `drawnPitch` is the pitch as drawn or imported, before scale snapping.
 */
struct PianoRollNote
{
    /** Selected by the user. */
    static constexpr uint8_t kSelected = 0x01;
    /** Lit by the rolls for the note under the mouse. */
    static constexpr uint8_t kHighlighted = 0x02;
    static constexpr uint8_t kHovered = 0x04;

    float start = 0.0f;  ///< in steps from the left edge
    float length = 0.0f; ///< in steps
    uint8_t pitch = 0;   ///< sounding MIDI note after scale snapping, 0 to 127
    uint8_t velocity = 0;
    uint8_t channel = 0; ///< MIDI channel + 1 as imported, 0 for none; carried, never read
    uint8_t flags = 0;   ///< bit 0 selected; bits 1 and 2 highlight and hover marks
    uint8_t drawnPitch = 0;
    uint8_t reserved[3] = {};

    bool IsSelected() const { return (flags & kSelected) != 0; }
};

static_assert(sizeof(PianoRollNote) == 16);
static_assert(offsetof(PianoRollNote, start) == 0);
static_assert(offsetof(PianoRollNote, length) == 4);
static_assert(offsetof(PianoRollNote, pitch) == 8);
static_assert(offsetof(PianoRollNote, velocity) == 9);
static_assert(offsetof(PianoRollNote, channel) == 10);
static_assert(offsetof(PianoRollNote, flags) == 11);
static_assert(offsetof(PianoRollNote, drawnPitch) == 12);

/**
 * A note count followed by room for N notes. Only the first `count` notes are significant; a
 * count read from a preset may exceed N, so readers bound every loop with GetUsedCount().
 */
template <std::size_t N> struct PianoRollNoteTable
{
    static constexpr std::size_t kCapacity = N;

    uint32_t count = 0;
    std::array<PianoRollNote, N> notes{};

    /** The count, limited to the room there is. */
    std::size_t GetUsedCount() const { return count < N ? count : N; }
};

/** The note table of the free piano roll, the only size the system uses. */
using FreePianoRollNoteTable = PianoRollNoteTable<1024>;

static_assert(offsetof(FreePianoRollNoteTable, count) == 0);
static_assert(offsetof(FreePianoRollNoteTable, notes) == 4);
static_assert(sizeof(FreePianoRollNoteTable) == 4 + 16 * 1024);
} // namespace Kestavo::JuceKestavoLib
