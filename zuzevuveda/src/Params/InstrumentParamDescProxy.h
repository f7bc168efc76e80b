#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>

namespace Kestavo
{
// Turns a global parameter id, which carries its processor slot, into a descriptor. The
// controller owns one with mSlotNb 3 (slots 0 to 2). @thread any
class InstrumentParamDescProxy
{
public:
    explicit InstrumentParamDescProxy(uint32_t slotNb = 3);

    // slot = (id without the top bit) / 1000000, always written; false (logged) when
    // slot >= mSlotNb.
    bool GetSlotIdFromParamId(ParamId id, uint32_t& slot) const;

    // The descriptor of a global id in the instrument that its slot holds; the proxy's default
    // descriptor (logged) for a slot out of range.
    const ParameterDescriptors& GetDescriptor(ParamId id, int32_t instrumentId) const;

    uint32_t GetSlotNb() const { return mSlotNb; }

    const ParameterDescriptors& GetDefaultDescriptor() const { return mDefaultDescriptor; }

private:
    uint32_t mSlotNb;
    ParameterDescriptors mDefaultDescriptor;
};
} // namespace Kestavo
