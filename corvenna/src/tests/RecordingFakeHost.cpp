/*
 * Stands in for a hosted plug-in: Process throws as told or fills a block with one value, and
 * GetState answers a size query before it fills a buffer.
 */
#include "RecordingFakeHost.h"

#include "CException.h"

#include <cstring>

namespace Kestavo::Corvenna
{
void RecordingFakeHost::Process(Corvenna_AlgorithmContext* context)
{
    // Counted before any throw, so failed renders count too.
    ++mProcessCalls;
    switch (mThrow)
    {
        case Throw::kCException:
            KESTAVO_THROW("hosted render failed");
        case Throw::kStdException:
            throw std::runtime_error("hosted render overran");
        case Throw::kUnknown:
            throw 42;
        case Throw::kNothing:
            break;
    }
    const int32_t frames = *context->mBufferLength;
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        context->mOutputs[0][frame] = mRenderValue;
    }
}

void RecordingFakeHost::GetState(int32_t& size, void* data)
{
    const int32_t needed = static_cast<int32_t>(mState.size()) + 60;
    if (data == nullptr)
    {
        size = needed;
        // Growing after the answer makes a buffer of the reported size too small for the next
        // call.
        mState.append(mStateGrowth, 'g');
        return;
    }
    if (size < needed)
    {
        size = needed;
        return;
    }
    auto* bytes = static_cast<unsigned char*>(data);
    const auto length = static_cast<uint32_t>(mState.size());
    // Low byte first: 300 is written as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<unsigned char>((length >> (8 * i)) & 0xFF);
    }
    std::memcpy(bytes + 4, mState.data(), mState.size());
    size = needed;
}
} // namespace Kestavo::Corvenna
