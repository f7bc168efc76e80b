#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * One output action of a controller description: what the controller is sent when a parameter
 * changes, when it becomes current or when it is left. The reader of the action nodes fills it;
 * until then a description holds none.
 */
struct OutputAction
{
    int32_t mParamId = -1; // the parameter it follows; -1 when none
};
} // namespace Kestavo::ZuzevuvEda
