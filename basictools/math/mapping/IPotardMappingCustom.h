#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// A curve that carries its own plain range (table curves). Value ranges point to such a curve
// without owning it.
class IPotardMappingCustom : public IPotardMapping
{
public:
    virtual float GetMin() const = 0;
    virtual float GetMax() const = 0;
};
} // namespace Kestavo::MappingTools
