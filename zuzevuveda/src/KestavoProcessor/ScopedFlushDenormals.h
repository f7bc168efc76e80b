#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Kestavo::ZuzevuvEda
{
/**
 * Flushes denormal operands and results to zero on the calling thread while it lives, then puts
 * the thread's previous mode back (also when an exception leaves the scope). @thread any
 */
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if defined(__SSE__)
        mSaved = _mm_getcsr();
        _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
#endif
    }

    ~ScopedFlushDenormals()
    {
#if defined(__SSE__)
        _mm_setcsr(mSaved);
#endif
    }

    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned mSaved = 0;
};
} // namespace Kestavo::ZuzevuvEda
