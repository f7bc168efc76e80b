/*
 * Maps drawn pitches onto a scale by searching the scale's 12-bit mask outwards in both
 * directions, then letting the snap mode pick a result. The table version stores that as the
 * sounding pitch and leaves the drawn one alone, so it can be run again for another scale.
 */
#include "widgets/pianoroll/PianoRollScale.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int kHighestPitch = 127;

bool IsInScale(int pitch, uint16_t mask)
{
    return (mask & (1u << (pitch % 12))) != 0;
}
} // namespace

uint16_t GetPianoRollScaleMask(int32_t scaleIndex)
{
    if (scaleIndex < 0 || scaleIndex >= static_cast<int32_t>(kPianoRollScaleMasks.size()))
    {
        return kPianoRollScaleMasks[0];
    }
    return kPianoRollScaleMasks[static_cast<std::size_t>(scaleIndex)];
}

uint8_t SnapPitch(uint8_t drawnPitch, int32_t scaleIndex, int32_t snapMode)
{
    const uint16_t mask = GetPianoRollScaleMask(scaleIndex);
    const int pitch = drawnPitch > kHighestPitch ? kHighestPitch : drawnPitch;

    int below = pitch;
    // Every mask holds classes 0 and 7, so the searches end on a scale pitch, at worst 0 (class 0)
    // or 127 (class 7).
    while (!IsInScale(below, mask) && below > 0)
    {
        --below;
    }
    int above = pitch;
    while (!IsInScale(above, mask) && above < kHighestPitch)
    {
        ++above;
    }

    int snapped = below;
    if (snapMode == e_snap_up)
    {
        snapped = above;
    }
    else if (snapMode != e_snap_down)
    {
        // With classes 0 and 7, pitch 64 lies 4 above 60 and 3 below 67, so 67 wins.
        const int downDistance = pitch - below;
        const int upDistance = above - pitch;
        const bool takeUpper = upDistance < downDistance ||
                               (upDistance == downDistance && snapMode == e_snap_nearest_up);
        snapped = takeUpper ? above : below;
    }
    return static_cast<uint8_t>(snapped);
}

void SnapPitchToScale(std::size_t index, FreePianoRollNoteTable& table, int32_t scaleIndex,
                      int32_t snapMode)
{
    // Bounded by the table's room, not by its count.
    if (index >= table.notes.size())
    {
        return;
    }
    PianoRollNote& note = table.notes[index];
    note.pitch = SnapPitch(note.drawnPitch, scaleIndex, snapMode);
}
} // namespace Kestavo::JuceKestavoLib
