#pragma once
// Sets flush-to-zero and denormals-are-zero for the current scope and restores the caller's mode.
// Every audio entry point starts with one: decaying filter states must not turn into denormals.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Kestavo::Processor
{

class DenormalGuard
{
public:
    DenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        mSaved = _mm_getcsr();
        _mm_setcsr(mSaved | 0x8040u); // FTZ | DAZ
#endif
    }

    ~DenormalGuard()
    {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(mSaved);
#endif
    }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned int mSaved = 0;
};

} // namespace Kestavo::Processor
