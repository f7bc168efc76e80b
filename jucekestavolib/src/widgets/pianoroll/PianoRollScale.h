#pragma once

#include "widgets/pianoroll/PianoRollNote.h"

#include <array>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * The eighteen scales of the piano roll as masks of pitch classes (bit n: pitch class n, that is
 * MIDI note mod 12, belongs to the scale). Index 0 holds every class; every mask holds 0 and 7.
 */
inline constexpr std::array<uint16_t, 18> kPianoRollScaleMasks = {
    4095, 2741, 1453, 2477, 2733, 2773, 1717, 1709, 1451,
    1387, 661,  1193, 1257, 129,  397,  2509, 2483, 1459};

/** How a pitch outside the scale is moved onto it. */
enum PianoRollSnapMode : int32_t
{
    e_snap_down = 0,
    e_snap_nearest_down = 1, ///< nearer pitch; on a tie the lower one
    e_snap_nearest_up = 2,   ///< nearer pitch; on a tie the upper one
    e_snap_up = 3,
};

/**
 * The mask of a scale index; an index outside 0 to 17 (the bound parameter was out of range)
 * gives the chromatic scale. @thread any
 */
uint16_t GetPianoRollScaleMask(int32_t scaleIndex);

/**
 * The pitch a drawn pitch sounds at in a scale: itself when its pitch class is in the scale, else
 * the nearest scale pitch below (0 at worst) or above (127 at worst) as the mode says. Modes other
 * than 0 and 3 choose the nearer pitch, the upper one on a tie only in mode 2. A drawn pitch above
 * 127 is taken as 127. @thread any
 */
uint8_t SnapPitch(uint8_t drawnPitch, int32_t scaleIndex, int32_t snapMode);

/**
 * Sets the pitch of note `index` of `table` from its drawn pitch with SnapPitch. An index outside
 * the table's room does nothing. @thread message
 */
void SnapPitchToScale(std::size_t index, FreePianoRollNoteTable& table, int32_t scaleIndex,
                      int32_t snapMode);
} // namespace Kestavo::JuceKestavoLib
