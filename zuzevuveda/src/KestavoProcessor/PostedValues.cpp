/*
 * Passes named values through a ring as self-contained records, so no pointer to the poster's text
 * has to outlive Post.
 */
#include "KestavoProcessor/PostedValues.h"

#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
void CopyCut(char* destination, std::size_t size, const char* text) noexcept
{
    // Leaves one byte for the terminator: a 100-byte name in the 96-byte field keeps 95 bytes,
    // with the zero at index 95. A null text becomes an empty one.
    const std::size_t length = text != nullptr ? strnlen(text, size - 1) : 0;
    if (length > 0)
    {
        std::memcpy(destination, text, length);
    }
    destination[length] = '\0';
}
} // namespace

bool PostedValues::Post(const char* name, const char* unit, float value) noexcept
{
    Record record;
    CopyCut(record.mName, kNameSize, name);
    CopyCut(record.mUnit, kUnitSize, unit);
    record.mValue = value;
    return mRing.Push(record);
}

std::size_t PostedValues::DeliverTo(IPerformanceManager& target)
{
    std::size_t delivered = 0;
    Record record;
    while (mRing.Pop(record))
    {
        target.ReportValue(record.mName, record.mUnit, record.mValue);
        ++delivered;
    }
    return delivered;
}
} // namespace Kestavo::ZuzevuvEda
