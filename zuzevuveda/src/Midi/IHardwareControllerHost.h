#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * What the output MIDI manager asks of the plug-in controller that owns it, so that the MIDI
 * library does not depend on the plug-in's. @thread message
 */
class IHardwareControllerHost
{
public:
    virtual ~IHardwareControllerHost() = default;

    /** The text saved under `key` in the preferences of a processor slot; false when absent. */
    virtual bool GetPreferenceString(const std::string& key, std::string& value,
                                     uint32_t slot) const = 0;
};
} // namespace Kestavo::ZuzevuvEda
