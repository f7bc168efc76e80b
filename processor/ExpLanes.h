#pragma once

// exp and exp2 of many values at once, each with the bits the C library's exp and exp2 give it on
// this machine, so that the engine's renders keep their bits whichever form runs.
//
// Both follow the C library's method step for step (x = k/128 + r, a table of 2^(k/128) and a
// polynomial of r, the same operations in the same order): exp2 with plain products and sums,
// which every form computes alike; exp as the library's form for processors with fused
// multiply-add computes it, vectorised only where the library uses that form (AVX2 with FMA;
// eight lanes at a time where the processor also has AVX-512),
// and through the library itself elsewhere. Values outside the common range (|x| below 2^-54 or
// from 512 up, and non-finite ones) go through the library one by one. At load, each vector form
// is checked against the library on a table of values and left unused if any differs.

namespace Kestavo::Processor
{

class ExpLanes
{
public:
    // y[i] = std::exp(x[i]) for i < count. @thread audio
    static void Exp(const double* x, double* y, int count);

    // y[i] = std::exp2(x[i]) for i < count. @thread audio
    static void Exp2(const double* x, double* y, int count);

    // The forms in use: "avx512-fma", "avx2-fma" or "library" for exp, "avx512", "avx2", "sse2"
    // or "library" for exp2.
    static const char* ExpForm();
    static const char* Exp2Form();

    // A form of exp or exp2 by the names above, for tests that hold each form to the library;
    // null where the processor cannot run it.
    using Function = void (*)(const double* x, double* y, int count);
    static Function ExpOfForm(const char* form);
    static Function Exp2OfForm(const char* form);
};

} // namespace Kestavo::Processor
