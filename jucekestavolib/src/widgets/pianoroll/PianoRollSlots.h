#pragma once

#include "widgets/pianoroll/IPianoRollEdits.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class Slots;
}

/**
 * The named slots a piano roll offers the GUI XML, created when a name is first asked for:
 * "clear", "transpose" (int semitones), "loadfile" (string path), "applyscale", "legato" and
 * "duplicate". Each slot holds the roll's address and runs its edits in a fixed order.
 */
class PianoRollSlots
{
public:
    /**
     * For one of the six names, registers its slot on `owner` (the roll's own slot table) over
     * `roll` and answers true; any other name answers false, so the roll hands it to its base.
     * `roll` must outlive `owner`'s slot table. @thread message
     */
    static bool CreateSlot(DeclarativeUI::Slots& owner, IPianoRollEdits& roll,
                           const std::string& name);
};
} // namespace Kestavo::JuceKestavoLib
