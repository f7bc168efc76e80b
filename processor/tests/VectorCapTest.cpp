// VELTRANE_VECTOR_CAP (VectorTargets.h) caps the engine's forms for its own checks and for the
// compiler's clones alike. CTest runs this program again under each cap (see CMakeLists.txt), so
// that the form tests and the golden renders hold every form the processor runs to the same bits;
// this test proves in each run that the forms chosen are the cap's.

#include "VectorTargets.h"
#include "tone/ToneBatchKernel.h"

#include <algorithm>
#include <cpuid.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#if defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VELTRANE_TEST_HAS_CLONES 1

// A routine on the engine's three clone forms, which tells from its own instruction pointer which
// of its forms the loader chose.
extern "C" VELTRANE_AVX512_CLONES __attribute__((noinline)) const void* VectorCapTestWhere()
{
    const void* here = nullptr;
    asm volatile("lea 0(%%rip), %0" : "=r"(here));
    return here;
}
#endif

namespace
{

using namespace Kestavo::Processor;

enum Form
{
    kBaseline = 0,
    kAvx2 = 1,
    kAvx512 = 2,
};

// The widest form the processor and the kernel run, asked of the processor itself (the compiler's
// model is what the cap narrows): AVX2 with the kernel saving the AVX state, AVX-512 F, DQ, BW
// and VL with the kernel saving the mask and upper registers.
Form WidestFormOfProcessor()
{
    unsigned int a = 0;
    unsigned int b = 0;
    unsigned int c = 0;
    unsigned int d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & (1u << 27)) == 0 || (c & (1u << 28)) == 0)
    {
        return kBaseline;
    }
    unsigned int saved = 0;
    unsigned int savedHigh = 0;
    asm volatile("xgetbv" : "=a"(saved), "=d"(savedHigh) : "c"(0));
    if ((saved & 0x6u) != 0x6u || __get_cpuid_count(7, 0, &a, &b, &c, &d) == 0 ||
        (b & (1u << 5)) == 0)
    {
        return kBaseline;
    }
    const unsigned int avx512 = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
    return (b & avx512) == avx512 && (saved & 0xe0u) == 0xe0u ? kAvx512 : kAvx2;
}

Form CapOfEnvironment()
{
    const char* cap = std::getenv("VELTRANE_VECTOR_CAP");
    if (cap != nullptr && std::strcmp(cap, "baseline") == 0)
    {
        return kBaseline;
    }
    if (cap != nullptr && std::strcmp(cap, "avx2") == 0)
    {
        return kAvx2;
    }
    return kAvx512;
}

#if defined(VELTRANE_TEST_HAS_CLONES)
// The form whose code holds the address: the clone starting closest below it.
Form FormOfClone(const void* where)
{
    const char* starts[3] = {};
    asm("lea VectorCapTestWhere.default(%%rip), %0" : "=r"(starts[kBaseline]));
    asm("lea VectorCapTestWhere.avx2(%%rip), %0" : "=r"(starts[kAvx2]));
    asm("lea VectorCapTestWhere.arch_x86_64_v4(%%rip), %0" : "=r"(starts[kAvx512]));
    const char* at = static_cast<const char*>(where);
    int best = -1;
    for (int form = kBaseline; form <= kAvx512; ++form)
    {
        if (starts[form] <= at && (best < 0 || starts[form] > starts[best]))
        {
            best = form;
        }
    }
    return static_cast<Form>(std::max(best, 0));
}
#endif

TEST(VectorCap, TheEnginesChecksAndTheClonesTakeTheCappedForm)
{
#if !defined(VELTRANE_TEST_CAPS_CPU_MODEL)
    // The engine narrows libgcc's processor model in GCC builds without a sanitizer only
    // (processor/CMakeLists.txt).
    if (CapOfEnvironment() != kAvx512)
    {
        GTEST_SKIP() << "this build does not cap the engine's forms";
    }
#endif
    const Form expected = std::min(WidestFormOfProcessor(), CapOfEnvironment());
    const char* const toneForms[] = {"sse2", "avx2", "avx512"};
    SCOPED_TRACE(std::string("forms up to ") + toneForms[expected]);
    EXPECT_EQ(HasAvx2(), expected >= kAvx2);
    EXPECT_EQ(HasAvx512(), expected >= kAvx512);
    EXPECT_STREQ(ToneBatchKernel::SelectedForm(), toneForms[expected]);
#if defined(VELTRANE_TEST_HAS_CLONES)
    EXPECT_EQ(FormOfClone(VectorCapTestWhere()), expected);
#else
    GTEST_SKIP() << "this build compiles the baseline form alone (no clones)";
#endif
}

} // namespace
