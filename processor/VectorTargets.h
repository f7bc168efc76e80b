#pragma once
// The engine's hottest per-sample routines are compiled twice, for AVX2 and for the x86-64
// baseline, and the loader picks the form the processor runs. The wider form only encodes the
// same operations differently (fused multiply-add stays disabled), so both give the same bits.

#define VELTRANE_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
