#pragma once

#include "Preset/PresetIssue.h"
#include "sounddesign/SoundDesignerModeController.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
/** The tests' and benches' peer of the sound-design controller: the state a finished task or
    a same-instrument check leaves, set directly. @thread message, while no task runs */
class SoundDesignerModeControllerTestAccess
{
public:
    /** The lists the tabs show, as a validation would have handed them over. */
    static PresetIssueList& ShownErrors(SoundDesignerModeController& controller)
    {
        return controller.mIssues.mErrors;
    }

    static PresetIssueList& ShownWarnings(SoundDesignerModeController& controller)
    {
        return controller.mIssues.mWarnings;
    }

    /** What CheckSameInstrument would have found. */
    static void SetSameInstrument(SoundDesignerModeController& controller, bool same, bool calvenor)
    {
        controller.mAllSameInstrument = same;
        controller.mAllCalvenorPresets = calvenor;
    }
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
