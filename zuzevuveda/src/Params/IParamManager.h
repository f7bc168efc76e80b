#pragma once

#include "Params/ParamIds.h"

namespace Kestavo
{
class IParamListener;

// The controller's parameter manager, as the parameter model uses it. @thread message
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    // Registers listener for the parameter of id (throws std::out_of_range for an unknown id).
    virtual void AddParamListener(ParamId id, IParamListener* listener) = 0;

    // Removes listener from the parameter of id; id -1 does nothing.
    virtual void UnregisterController(ParamId id, IParamListener* listener) = 0;
};
} // namespace Kestavo
