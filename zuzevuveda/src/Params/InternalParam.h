#pragma once

#include "Params/BaseParameter.h"
#include "Params/ParameterDescriptors.h"

namespace Kestavo
{
// A parameter that only the plug-in sees; its value starts as a copy of the descriptor's default
// (float or data). @thread message
class InternalParam : public BaseParameter
{
public:
    InternalParam(const ParameterDescriptors& descriptor, ParamId id, ParameterNotifier* notifier);

    void ApplyValue(const ParamValue& value, int32_t source) override;
};
} // namespace Kestavo
