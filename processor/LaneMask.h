#pragma once

#include "VectorLanes.h"

#include <immintrin.h>

namespace Kestavo::Processor
{

// The test for any set lane of a mask in one instruction, only inlined into the AVX2 functions
// of the lane kernels (KeyLaneKernel, ToneBatchKernel) that call it.
__attribute__((target("avx2"))) inline bool AnyAvx2(const Mask4& mask)
{
    return _mm256_movemask_pd(reinterpret_cast<__m256d>(mask)) != 0;
}

} // namespace Kestavo::Processor
