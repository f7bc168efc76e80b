#pragma once

#include "DeclarativeUI/core/IParameterController.h"
#include "midi_widgets/MidiAssignementCC.h"
#include "midi_widgets/MidiAssignementChannel.h"
#include "midi_widgets/MidiMinMaxSlider.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * One row of the MIDI assignment list (move-only): the assigned parameter's controller, the
 * controller slot and range it has, and the four cells. A default row has nothing (-1 slot, range
 * 0); a placeholder row has a parameter but no slot (-1, range -1); a detached row lost its slot
 * while it stays on screen. mSerial tells rows apart across rebuilds (0: never made by the list).
 */
struct MidiAssignmentRow
{
    MidiAssignmentRow() = default;
    MidiAssignmentRow(MidiAssignmentRow&&) noexcept = default;
    MidiAssignmentRow& operator=(MidiAssignmentRow&&) noexcept = default;
    MidiAssignmentRow(const MidiAssignmentRow&) = delete;
    MidiAssignmentRow& operator=(const MidiAssignmentRow&) = delete;

    ~MidiAssignmentRow()
    {
        // The cells point at the controller: they go first.
        mMinSlider.reset();
        mMaxSlider.reset();
        mChannelSelector.reset();
        mCCField.reset();
        mParamController.reset();
    }

    /** "-" for a lost channel or controller, the channel from 1, the parameter's name; a column
        outside 0 .. 4 throws. */
    std::string GetCellText(int32_t column) const;

    std::unique_ptr<DeclarativeUI::IParameterController> mParamController;
    int32_t mParamId = -1;
    int32_t mChannel = -1;
    int32_t mCC = -1;
    float mMin = 0.0f;
    float mMax = 0.0f;
    bool mDetached = false;
    std::unique_ptr<MidiMinMaxSlider> mMinSlider;
    std::unique_ptr<MidiMinMaxSlider> mMaxSlider;
    std::unique_ptr<MidiAssignementChannel> mChannelSelector;
    std::unique_ptr<MidiAssignementCC> mCCField;
    uint64_t mSerial = 0;
};
} // namespace Kestavo::JuceKestavoLib
