#pragma once

#include "Midi/IMidiOutputPort.h"

#include <cstdint>
#include <juce_core/juce_core.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * Opens the MIDI output port of a hardware controller. The caller owns the ports; each keeps a
 * non-owning pointer to its factory, so every port goes before its factory. Opening never throws:
 * a port that cannot be opened is logged on "midi" and none is returned.
 * @thread message (the output manager's operations)
 */
class IMidiOutputPortFactory
{
public:
    /** The device whose JUCE identifier this is; none when it cannot be opened. */
    virtual std::unique_ptr<IMidiOutputPort>
    OpenPortByIdentifier(const juce::String& identifier) = 0;

    /** The device at this position of the system's list of MIDI outputs; none on failure. */
    virtual std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t portIndex) = 0;

    /** The text shown to the user when the controller's port called `portName` cannot be opened. */
    virtual std::string GetOpenFailureMessage(const std::string& portName) const = 0;

    virtual ~IMidiOutputPortFactory() = default;
};
} // namespace Kestavo::ZuzevuvEda
