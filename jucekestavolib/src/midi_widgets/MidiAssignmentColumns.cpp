/*
 * Defines the column table as a function-local static, so the returned reference stays valid for
 * callers.
 */
#include "midi_widgets/MidiAssignmentColumns.h"

#include <juce_graphics/juce_graphics.h>

namespace Kestavo::JuceKestavoLib
{
const std::array<MidiAssignmentColumn, kMidiAssignmentColumnCount>& MidiAssignmentColumns()
{
    constexpr int32_t centred = juce::Justification::centred;
    constexpr int32_t left = juce::Justification::centredLeft;
    // The ratios add up to 1 (0.1 + 0.15 + 0.35 + 0.2 + 0.2). The list addresses columns 0, 1, 3
    // and 4 by index, so the order matters.
    static const std::array<MidiAssignmentColumn, kMidiAssignmentColumnCount> columns{{
        {"Ch", 0.1f, centred, centred},
        {"CC", 0.15f, centred, centred},
        {"Control", 0.35f, left, left},
        // The range titles stand left of their sliders' centred values.
        {"Min", 0.2f, centred, left},
        {"Max", 0.2f, centred, left},
    }};
    return columns;
}
} // namespace Kestavo::JuceKestavoLib
