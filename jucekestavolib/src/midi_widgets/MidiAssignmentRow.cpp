#include "midi_widgets/MidiAssignmentRow.h"

#include "CException.h"

namespace Kestavo::JuceKestavoLib
{
std::string MidiAssignmentRow::GetCellText(int32_t column) const
{
    switch (column)
    {
        case 0:
            return mChannel == -1 ? std::string("-") : std::to_string(mChannel + 1);
        case 1:
            // The controller field shows the number.
            return mCC == -1 ? std::string("-") : std::string();
        case 2:
            // The parameter as the user knows it: its parameter object's name ("Resonance"),
            // not its name in the description ("VcfRes").
            return mParamController != nullptr ? mParamController->GetModelName() : std::string();
        case 3:
        case 4:
            // The sliders show the range.
            return {};
        default:
            throw CException("Out of bound column index in MidiAssignmentResultList",
                             "jucekestavolib/src/Midi/MidiAssignmentResultList", __LINE__);
    }
}
} // namespace Kestavo::JuceKestavoLib
