#pragma once

#include "KestavoProcessor/IPerformanceManager.h"
#include "KestavoProcessor/SpscRing.h"

#include <cstddef>

namespace Kestavo::ZuzevuvEda
{
/**
 * Named values measured on the audio thread (how long an engine loaded its content, ...) on their
 * way to the message thread, which reports them: a bounded lock-free ring of fixed-size records.
 * Names longer than kNameSize - 1 bytes and units longer than kUnitSize - 1 are cut; a full ring
 * refuses the value. One thread posts (the thread that processes), one delivers.
 */
class PostedValues
{
public:
    static constexpr std::size_t kNameSize = 96;
    static constexpr std::size_t kUnitSize = 8;
    static constexpr std::size_t kCapacity = 32;

    /** @thread audio */
    bool Post(const char* name, const char* unit, float value) noexcept;

    /** Reports every posted value to `target`, oldest first; gives how many. @thread message */
    std::size_t DeliverTo(IPerformanceManager& target);

private:
    struct Record
    {
        char mName[kNameSize] = {};
        char mUnit[kUnitSize] = {};
        float mValue = 0.0f;
    };

    SpscRing<Record, kCapacity> mRing;
};
} // namespace Kestavo::ZuzevuvEda
