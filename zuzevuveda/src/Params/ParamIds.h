#pragma once

#include <cstdint>

namespace Kestavo
{
// A parameter id is 32 bits. Host-exposed: slot * 1000000 + index in the instrument's host-exposed
// list. Internal: 0x80000000 | (slot * 1000000 + index in the internal list). Within one
// instrument a parameter is addressed by its local id: the host-exposed index, or
// 0x80000000 | internal index.
using ParamId = uint32_t;

inline constexpr uint32_t kInternalParamBit = 0x80000000u;
inline constexpr uint32_t kParamSlotStride = 1000000u;
inline constexpr uint32_t kUnsetIndex = ~0u;

constexpr ParamId MakeVstParamId(uint32_t slot, uint32_t index)
{
    return slot * kParamSlotStride + index;
}

constexpr ParamId MakeInternalParamId(uint32_t slot, uint32_t index)
{
    return kInternalParamBit | (slot * kParamSlotStride + index);
}

constexpr bool IsInternalParamId(ParamId id)
{
    return (id & kInternalParamBit) != 0;
}

// The processor slot an id belongs to (not range-checked).
constexpr uint32_t GetSlotOfParamId(ParamId id)
{
    return (id & ~kInternalParamBit) / kParamSlotStride;
}

// The local id within the slot's instrument; the internal bit survives.
constexpr uint32_t GetLocalParamId(ParamId id)
{
    return id - GetSlotOfParamId(id) * kParamSlotStride;
}

// The position within its list (host-exposed or internal).
constexpr uint32_t GetParamListIndex(uint32_t localId)
{
    return localId & ~kInternalParamBit;
}
} // namespace Kestavo
