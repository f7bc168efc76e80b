#pragma once

#include "CSingleton.h"
#include "Midi/IMidiAssignmentManager.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * The MIDI configurations without a plug-in controller: the controller-only operations answer
 * their defaults (no learn mode, no selection, no parameter names). The plug-in controller
 * derives from it and overrides them.
 * @thread message
 */
class BasicMidiAssignmentManager : public IMidiAssignmentManager,
                                   public CSingleton<BasicMidiAssignmentManager>
{
public:
    ~BasicMidiAssignmentManager() override = default;

    bool IsAftertouchController(int32_t /*cc*/) const override { return false; }

    bool IsPitchBendController(int32_t /*cc*/) const override { return false; }

    bool HasStandardControllerTable(int32_t /*channels*/, int32_t /*controllers*/) const override
    {
        return true;
    }

    bool IsMidiLearnModeActive() const override { return false; }

    void SetMidiLearnModeActive(bool /*active*/) override {}

    int32_t GetSelectedParameterId() const override { return -1; }

    void SetSelectedParameterId(int32_t /*paramId*/, bool /*fallbackSet*/) override {}

    int32_t GetMidiLearnModeParameterId() const override { return -1; }

    int32_t GetMidiAssignmentParameterId() const override { return -1; }

    std::string GetParameterName(int32_t /*paramId*/) const override { return {}; }

protected:
    friend class CSingleton<BasicMidiAssignmentManager>;
    BasicMidiAssignmentManager() = default;
};
} // namespace Kestavo::JuceKestavoLib
