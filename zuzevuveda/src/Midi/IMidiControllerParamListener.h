#pragma once

#include "Midi/IHardwareControllerHost.h"
#include "Params/IParamListener.h"
#include "Params/ParamValueText.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * A parameter listener of the hardware side that shows the values it hears as the keyboards do:
 * a list parameter's item name, otherwise the value in the parameter's range and precision, with
 * the unit after a blank when asked and the parameter has one. @thread message
 */
class IMidiControllerParamListener : public IParamListener
{
public:
    ~IMidiControllerParamListener() override = default;

    /** The text of a normalized value of the parameter, as the controller describes it. */
    static std::string FormatValue(const IHardwareControllerHost& host, ParamId id, float value,
                                   bool withUnit)
    {
        return FormatParamValueText(host.GetParamDescriptor(id), value, withUnit);
    }
};
} // namespace Kestavo::ZuzevuvEda
