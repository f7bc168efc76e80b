#pragma once
// The engine's hottest per-sample routines are compiled twice, for AVX2 and for the x86-64
// baseline, and the loader picks the form the processor runs. The wider form only encodes the
// same operations differently (fused multiply-add stays disabled), so both give the same bits.
// The routines that gain from AVX-512's 32 vector registers and mask registers have a third form
// for x86-64-v4 (AVX-512 F, BW, CD, DQ and VL), which the loader prefers where the processor has
// it; -ffp-contract=off keeps its products and sums apart as well. A clone calls the clone of its
// own target directly where the callee's clones are defined in the same file, so a routine on
// three forms runs its widest one only under callers on three forms (the voice stretch and the
// sections' stretches above the upper section's sample, the modulation's passes and the filter's
// stretch).

#if defined(__clang__) && __clang_major__ < 16
// clang before 16 (the fuzz build's compiler) refuses clones of a function called above its
// definition in the same file: it compiles the baseline form alone, which gives the same bits.
#define VELTRANE_AVX2_CLONES
#define VELTRANE_AVX512_CLONES
#elif defined(__SANITIZE_THREAD__)
// The loader runs the clones' resolvers while it relocates the program, before ThreadSanitizer's
// runtime is set up, and the instrumented resolvers crash there: the baseline form alone.
#define VELTRANE_AVX2_CLONES
#define VELTRANE_AVX512_CLONES
#else
#define VELTRANE_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#define VELTRANE_AVX512_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

// The target of the hand-written AVX-512 forms (the AVX-512 sets of x86-64-v4; VL gives the 128-
// and 256-bit operations the registers 16 to 31) and whether the processor runs them.
#define VELTRANE_AVX512_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))

// The environment variable VELTRANE_VECTOR_CAP ("baseline", "avx2" or "avx512"), read as the
// module or program loads, caps the forms at that instruction set, so that one machine measures
// and tests what a processor with fewer sets runs: the clones take their "default" or "avx2" form
// and the checks below answer as on such a processor. Both read the compiler's processor model,
// which VectorCap.cpp narrows to the cap before its first reader (GCC builds; the C library's own
// forms, memcpy or exp, are the library's to choose). A cap above the processor changes nothing.

namespace Kestavo::Processor
{
inline bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

inline bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
           __builtin_cpu_supports("avx512dq") != 0 && __builtin_cpu_supports("avx512bw") != 0;
}

// The answers as the engine loads (after the cap), for the forms chosen once.
inline const bool kHasAvx2 = HasAvx2();
inline const bool kHasAvx512 = HasAvx512();
} // namespace Kestavo::Processor
