#pragma once

#include "DeclarativeUI/IParameterController.h"

#include <cstdint>
#include <memory>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// Makes parameter controllers for the objects a declarative build creates. @thread message
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;

    // A controller for a parameter id; throws CException when it cannot make one.
    virtual std::unique_ptr<IParameterController>
    CreateParameterController(uint32_t parameterId) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
