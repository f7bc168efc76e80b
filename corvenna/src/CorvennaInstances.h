#pragma once

#include <cstdint>

namespace Kestavo::Corvenna
{
/**
 * The module's objects alive now (parameters and editor objects): the module may be unloaded only
 * while there are none. @thread any
 */
void AddLiveInstance();
void RemoveLiveInstance();
int32_t GetLiveInstanceCount();
} // namespace Kestavo::Corvenna
