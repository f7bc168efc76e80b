/*
 * Hands out ring records while checking that arena blocks come back in push order, because ring
 * and arena have to advance together.
 */
#include "KestavoProcessor/OutputMessageQueue.h"

#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
bool OutputMessageQueue::Pop(Processor::ParameterDataRecord& record)
{
    if (!mRing.Pop(record))
    {
        return false;
    }
    if (record.mInArena != 0 &&
        static_cast<const std::byte*>(record.mData) != mArena.GetExpectedStart())
    {
        throw std::logic_error("forgot to free");
    }
    return true;
}

void OutputMessageQueue::Clear()
{
    Processor::ParameterDataRecord record{};
    while (mRing.Pop(record))
    {
        // Free throws for a record without data, so such records are just dropped.
        if (record.mData != nullptr)
        {
            mArena.Free(record);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
