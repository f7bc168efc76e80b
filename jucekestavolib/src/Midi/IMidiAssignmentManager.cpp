/*
 * Applies MIDI learn by chaining the manager's queries and edits; each early check returns false
 * before any assignment is touched.
 */
#include "Midi/IMidiAssignmentManager.h"

namespace Kestavo::JuceKestavoLib
{
bool IMidiAssignmentManager::LearnMovedController(int32_t cc, int32_t channel)
{
    if (!IsMidiLearnModeActive())
    {
        return false;
    }
    const int32_t selected = GetSelectedParameterId();
    if (selected == -1)
    {
        return false;
    }
    const std::vector<MidiControllerChannel> current =
        GetControllersForParameter(selected, false, false);
    if (current.size() == 1 && current.front() == MidiControllerChannel{cc, channel})
    {
        return false;
    }
    const int32_t previous = GetCurrentConfig(false).GetParamIdForCC(cc, channel);
    // When the selected parameter already has this controller among several others, previous
    // equals selected and nothing is released.
    if (previous != -1 && previous != selected)
    {
        SetMIDICCAssigned(previous, -1, -1, false, false);
    }
    return SetMIDICCAssigned(selected, cc, channel, false, true);
}
} // namespace Kestavo::JuceKestavoLib
