#pragma once

#include <array>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/** One column of the MIDI assignment list and of its header. */
struct MidiAssignmentColumn
{
    const char* mTitle;
    /** Of the width the list's horizontal inset leaves. */
    float mWidthRatio;
    /** JUCE justification flags: 33 left and vertically centred, 36 centred. */
    int32_t mListJustification;
    int32_t mHeaderJustification;
};

inline constexpr int32_t kMidiAssignmentColumnCount = 5;

/** The five columns in order: "Ch", "CC", "Control", "Min", "Max". Built once for the process;
    the list and its header both lay out from it. @thread any */
const std::array<MidiAssignmentColumn, kMidiAssignmentColumnCount>& MidiAssignmentColumns();
} // namespace Kestavo::JuceKestavoLib
