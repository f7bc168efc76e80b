#include "RecordingFakeHost.h"

#include "CException.h"

namespace Kestavo::Corvenna
{
void RecordingFakeHost::Process(Corvenna_AlgorithmContext* context)
{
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
} // namespace Kestavo::Corvenna
