#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kestavo
{
class ParamInterface;
}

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

    /** The descriptor of a parameter (its value names); a default descriptor when unknown. */
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId /*id*/) const
    {
        static const ParameterDescriptors kDefault;
        return kDefault;
    }

    /** The parameter being edited by a gesture now; 0xFFFFFFFF (-1) when none. */
    virtual ParamId GetParamIdAutomation() const { return static_cast<ParamId>(-1); }

    /** The live parameter; std::out_of_range "ParamInterface <id> not found" when none. */
    virtual const ParamInterface& GetParamInterface(ParamId id) const
    {
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }
};
} // namespace Kestavo::ZuzevuvEda
