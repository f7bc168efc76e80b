#pragma once

#include "Midi/MidiConfigManager.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * How the controller, the processor host and the editor reach the MIDI configurations: the
 * manager's operations plus what only the plug-in controller knows (learn mode, the selected
 * parameter, parameter names, its internal parameters).
 * @thread message unless marked otherwise
 */
class IMidiAssignmentManager : public MidiConfigManager
{
public:
    virtual bool IsAftertouchController(int32_t cc) const = 0;
    virtual bool IsPitchBendController(int32_t cc) const = 0;
    virtual bool HasStandardControllerTable(int32_t channels, int32_t controllers) const = 0;
    /** Read by the audio-thread road too: an override must not lock or allocate. @thread any */
    virtual bool IsMidiLearnModeActive() const = 0;
    virtual void SetMidiLearnModeActive(bool active) = 0;
    virtual int32_t GetSelectedParameterId() const = 0;
    virtual void SetSelectedParameterId(int32_t paramId, bool fallbackSet) = 0;
    virtual int32_t GetMidiLearnModeParameterId() const = 0;
    virtual int32_t GetMidiAssignmentParameterId() const = 0;
    virtual std::string GetParameterName(int32_t paramId) const = 0;

    /**
     * MIDI learn of a moved controller: while learn mode is on and a parameter is selected, the
     * controller (cc, channel) is assigned to it in the main configuration. Nothing happens when
     * the parameter already has exactly that one controller; a parameter the controller moved
     * before is released first. Gives whether an assignment was made.
     */
    bool LearnMovedController(int32_t cc, int32_t channel);

    /** The controller knows which host runs it (set once its start-up detected the host).
        @thread any */
    void SetHostKnown(bool known) { mHostKnown.store(known); }

    bool IsHostKnown() const { return mHostKnown.load(); }

    /** Marked when the controller's start-up has set the manager up. @thread any */
    void MarkReady() { mReady.store(true); }

    bool IsReady() const { return mReady.load(); }

private:
    std::atomic<bool> mHostKnown{false};
    std::atomic<bool> mReady{false};
};
} // namespace Kestavo::JuceKestavoLib
