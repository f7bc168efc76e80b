#pragma once

#include "Utils/SharedTexts.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * What every on-screen keyboard of the editor offers (the bitmap keyboard, and the soft and
 * eight-position keyboards to come): a key press turned into a MIDI velocity.
 * @thread message
 */
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;

    /**
     * The MIDI velocity (1 .. 127) of a press at height y (pixels from the top) of a key of the
     * given height: soft at the top edge, loudest at the bottom edge of a white key and at half
     * the height of a black one. plainRatio asks for the white keys' rule on a black key too.
     */
    virtual int ComputeVelocity(bool blackKey, bool plainRatio, const int y, const int height) = 0;
};

/** A black key: pitch class (note modulo 12, 0 = C) 1, 3, 6, 8 or 10. */
constexpr bool IsBlackKeyNote(int32_t note)
{
    const int32_t pitchClass = ((note % 12) + 12) % 12;
    return ((0x54Au >> pitchClass) & 1u) != 0;
}

/** The name of a MIDI note 0 .. 127: its pitch class's name (sharps only) and the octave
    note div 12 - 2 ("C-2" for 0, middle C "C3" for 60, "G8" for 127); empty for any other. */
inline std::string MidiNoteName(int32_t note)
{
    if (note < 0 || note > 127)
    {
        return {};
    }
    return std::string(SharedTexts::kNoteNames[static_cast<size_t>(note % 12)]) +
           std::to_string(note / 12 - 2);
}

/** A press position as a share of the key's height, limited to 1/127 .. 1 (what the velocity
    rules use); a share that is no number counts as the top edge. */
constexpr float ClampVelocityRatio(float ratio)
{
    constexpr float kLowest = 1.0f / 127.0f;
    if (!(ratio >= kLowest))
    {
        return kLowest;
    }
    return ratio < 1.0f ? ratio : 1.0f;
}

/** trunc(127 x ClampVelocityRatio(ratio)): 1 .. 127. */
constexpr int VelocityOfRatio(float ratio)
{
    return static_cast<int>(127.0f * ClampVelocityRatio(ratio));
}
} // namespace Kestavo::JuceKestavoLib
