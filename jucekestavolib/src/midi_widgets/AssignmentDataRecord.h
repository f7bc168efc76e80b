#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
/**
 * One MIDI assignment as the toolbar publishes it on the controller's MIDI assignment data
 * parameter: 24 bytes, little-endian, the two last bytes zero. paramId -1 is the closing record
 * of a clearing pass; cc and channel -1 clear the parameter's controller.
 */
#pragma pack(push, 1)

struct AssignmentDataRecord
{
    int32_t paramId = -1;
    int32_t cc = -1;
    int32_t channel = -1;
    float min = 0.0f;
    float max = 1.0f;
    uint8_t relative = 0;
    uint8_t reserved = 0;
    uint8_t unused[2] = {0, 0};

    static constexpr size_t kSize = 24;

    /** The record's bytes as the parameter stores them. */
    std::array<uint8_t, kSize> ToBytes() const
    {
        std::array<uint8_t, kSize> bytes{};
        std::memcpy(bytes.data(), this, kSize);
        return bytes;
    }
};

#pragma pack(pop)

static_assert(std::endian::native == std::endian::little,
              "the record's fields are written in the machine's order");
static_assert(sizeof(AssignmentDataRecord) == AssignmentDataRecord::kSize);
static_assert(offsetof(AssignmentDataRecord, paramId) == 0);
static_assert(offsetof(AssignmentDataRecord, cc) == 4);
static_assert(offsetof(AssignmentDataRecord, channel) == 8);
static_assert(offsetof(AssignmentDataRecord, min) == 12);
static_assert(offsetof(AssignmentDataRecord, max) == 16);
static_assert(offsetof(AssignmentDataRecord, relative) == 20);
static_assert(offsetof(AssignmentDataRecord, reserved) == 21);
static_assert(offsetof(AssignmentDataRecord, unused) == 22);
} // namespace Kestavo::JuceKestavoLib
