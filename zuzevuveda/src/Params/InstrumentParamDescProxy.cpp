/*
 * Splits a global parameter id into slot and local id, checks the slot against mSlotNb and leaves
 * the descriptor lookup to the free function over the set array.
 */
#include "Params/InstrumentParamDescProxy.h"

#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamLog.h"

namespace Kestavo
{
InstrumentParamDescProxy::InstrumentParamDescProxy(uint32_t slotNb)
    : mSlotNb(slotNb)
{
}

bool InstrumentParamDescProxy::GetSlotIdFromParamId(ParamId id, uint32_t& slot) const
{
    slot = GetSlotOfParamId(id);
    if (slot < mSlotNb)
    {
        return true;
    }
    KESTAVO_PARAM_LOG("internal", LogLevel::Error, "out of range slot id ",
                      DumpLine("outSlotId", slot), DumpLine("mSlotNb", mSlotNb));
    return false;
}

const ParameterDescriptors& InstrumentParamDescProxy::GetDescriptor(ParamId id,
                                                                    int32_t instrumentId) const
{
    const uint32_t slot = GetSlotOfParamId(id);
    if (slot < mSlotNb)
    {
        // The slot is removed but the internal bit stays: 2000007 becomes 7, and 0x80000000 |
        // 2000007 becomes 0x80000007. The caller must pass the instrument held by that slot.
        return GetInstrumentParamDescriptor(*this, instrumentId, GetLocalParamId(id));
    }
    KESTAVO_PARAM_LOG("internal", LogLevel::Error, "out of range param id ", id,
                      ". Deduced slot id :", slot);
    return mDefaultDescriptor;
}
} // namespace Kestavo
