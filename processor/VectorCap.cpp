// The cap on the engine's vector forms (VectorTargets.h). Every choice of a form reads the
// compiler's processor model, one copy of libgcc's in each module or program that links the engine:
// the resolvers of the clones, which the loader runs while it relocates the module, and the
// engine's own checks (HasAvx2, HasAvx512), which run as its constructors do. The link wraps the
// model's initialisation (-Wl,--wrap=__cpu_indicator_init, which this library asks of whatever
// links it), so the model is narrowed to the cap before anything reads it.
//
// The wrapper runs while the loader relocates the program or the module, before the program's
// environment is published and before a sanitizer's runtime is set up, where a call through the
// procedure linkage table may not be bound yet: it reads the environment itself, by system calls
// of its own, and is built without instrumentation.

#if defined(VELTRANE_WRAPS_CPU_MODEL)

#include <atomic>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C"
{
    // libgcc's processor model (this layout since GCC 4.8; __cpu_features2 holds three words in
    // GCC 12, the feature bits past the first 32).
    struct __processor_model
    {
        unsigned int __cpu_vendor;
        unsigned int __cpu_type;
        unsigned int __cpu_subtype;
        unsigned int __cpu_features[1];
    };

    extern struct __processor_model __cpu_model;
    extern unsigned int __cpu_features2[3];
    int __real___cpu_indicator_init();
    int __wrap___cpu_indicator_init();
}

namespace
{

#define VELTRANE_UNINSTRUMENTED                                                                    \
    __attribute__((no_sanitize_address, no_sanitize_undefined, no_sanitize_thread, noinline))

enum class Cap
{
    kNone,
    kBaseline,
    kAvx2,
};

constexpr char kVariable[] = "VELTRANE_VECTOR_CAP=";
constexpr int kVariableLength = sizeof(kVariable) - 1;
constexpr int kValueCapacity = 16;

VELTRANE_UNINSTRUMENTED bool SameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

// "avx512" and anything the engine does not know leave the model as the processor fills it.
VELTRANE_UNINSTRUMENTED Cap CapOf(const char* value)
{
    if (SameText(value, "baseline"))
    {
        return Cap::kBaseline;
    }
    if (SameText(value, "avx2"))
    {
        return Cap::kAvx2;
    }
    return Cap::kNone;
}

// Matches one environment entry against the variable as its characters come, and keeps the value.
struct EntryMatcher
{
    int mPosition = 0; // characters of the entry so far; -1 once it is another variable
    int mValueLength = 0;
    char mValue[kValueCapacity] = {};

    VELTRANE_UNINSTRUMENTED bool Take(char c) // true once a whole entry of the variable is read
    {
        if (c == '\0')
        {
            const bool found = mPosition >= kVariableLength;
            mPosition = 0;
            if (!found)
            {
                mValueLength = 0;
            }
            return found;
        }
        if (mPosition < 0)
        {
            return false;
        }
        if (mPosition < kVariableLength)
        {
            mPosition = c == kVariable[mPosition] ? mPosition + 1 : -1;
            return false;
        }
        if (mValueLength < kValueCapacity - 1)
        {
            mValue[mValueLength++] = c;
        }
        mValue[mValueLength] = '\0';
        return false;
    }
};

VELTRANE_UNINSTRUMENTED Cap CapFromPublishedEnvironment(char** environment)
{
    for (; *environment != nullptr; ++environment)
    {
        EntryMatcher matcher;
        for (const char* c = *environment;; ++c)
        {
            if (matcher.Take(*c))
            {
                return CapOf(matcher.mValue);
            }
            if (*c == '\0')
            {
                break;
            }
        }
    }
    return Cap::kNone;
}

VELTRANE_UNINSTRUMENTED long SystemCall(long number, long a, long b, long c)
{
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c)
                 : "rcx", "r11", "memory");
    return result;
}

// The environment the program was started with, as the kernel keeps it.
VELTRANE_UNINSTRUMENTED Cap CapFromStartingEnvironment()
{
    static const char kPath[] = "/proc/self/environ";
    const long fd = SystemCall(SYS_open, reinterpret_cast<long>(kPath), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
    {
        return Cap::kNone;
    }
    EntryMatcher matcher;
    Cap cap = Cap::kNone;
    char buffer[4096];
    for (bool found = false; !found;)
    {
        const long count = SystemCall(SYS_read, fd, reinterpret_cast<long>(buffer),
                                      static_cast<long>(sizeof(buffer)));
        if (count <= 0)
        {
            break;
        }
        for (long i = 0; i < count && !found; ++i)
        {
            found = matcher.Take(buffer[i]);
        }
        if (found)
        {
            cap = CapOf(matcher.mValue);
        }
    }
    SystemCall(SYS_close, fd, 0, 0);
    return cap;
}

// How many of the sets above x86-64-v3 the model shows (the set x86-64-v4 itself included).
VELTRANE_UNINSTRUMENTED int VisibleAboveAvx2()
{
    return (__builtin_cpu_supports("x86-64-v4") != 0) + (__builtin_cpu_supports("avx512f") != 0) +
           (__builtin_cpu_supports("avx512vl") != 0) + (__builtin_cpu_supports("avx512bw") != 0) +
           (__builtin_cpu_supports("avx512dq") != 0) + (__builtin_cpu_supports("avx512cd") != 0) +
           (__builtin_cpu_supports("avx512er") != 0) + (__builtin_cpu_supports("avx512pf") != 0) +
           (__builtin_cpu_supports("avx512vbmi") != 0) +
           (__builtin_cpu_supports("avx512ifma") != 0) +
           (__builtin_cpu_supports("avx5124vnniw") != 0) +
           (__builtin_cpu_supports("avx5124fmaps") != 0) +
           (__builtin_cpu_supports("avx512vpopcntdq") != 0) +
           (__builtin_cpu_supports("avx512vbmi2") != 0) +
           (__builtin_cpu_supports("avx512vnni") != 0) +
           (__builtin_cpu_supports("avx512bitalg") != 0) +
           (__builtin_cpu_supports("avx512bf16") != 0) +
           (__builtin_cpu_supports("avx512vp2intersect") != 0) +
           (__builtin_cpu_supports("avx512fp16") != 0);
}

// How many of the sets above the x86-64 baseline (SSE2) the model shows.
VELTRANE_UNINSTRUMENTED int VisibleAboveBaseline()
{
    return VisibleAboveAvx2() + (__builtin_cpu_supports("x86-64-v2") != 0) +
           (__builtin_cpu_supports("x86-64-v3") != 0) + (__builtin_cpu_supports("sse3") != 0) +
           (__builtin_cpu_supports("ssse3") != 0) + (__builtin_cpu_supports("sse4.1") != 0) +
           (__builtin_cpu_supports("sse4.2") != 0) + (__builtin_cpu_supports("sse4a") != 0) +
           (__builtin_cpu_supports("popcnt") != 0) + (__builtin_cpu_supports("avx") != 0) +
           (__builtin_cpu_supports("avx2") != 0) + (__builtin_cpu_supports("fma") != 0) +
           (__builtin_cpu_supports("fma4") != 0) + (__builtin_cpu_supports("xop") != 0) +
           (__builtin_cpu_supports("f16c") != 0) + (__builtin_cpu_supports("bmi") != 0) +
           (__builtin_cpu_supports("bmi2") != 0) + (__builtin_cpu_supports("vaes") != 0) +
           (__builtin_cpu_supports("vpclmulqdq") != 0) + (__builtin_cpu_supports("avxvnni") != 0);
}

// Clears exactly the model's bits that show one of the sets above the cap: the compiler's
// numbering of the bits is its own, so each set bit is cleared in turn and kept clear only where
// that hides a set.
VELTRANE_UNINSTRUMENTED void Narrow(int (*visible)())
{
    unsigned int* const words[] = {&__cpu_model.__cpu_features[0], &__cpu_features2[0],
                                   &__cpu_features2[1], &__cpu_features2[2]};
    int shown = visible();
    for (unsigned int* word : words)
    {
        for (int bit = 0; bit < 32 && shown > 0; ++bit)
        {
            const unsigned int mask = 1u << bit;
            if ((*word & mask) == 0)
            {
                continue;
            }
            *word &= ~mask;
            const int now = visible();
            if (now < shown)
            {
                shown = now;
            }
            else
            {
                *word |= mask;
            }
        }
    }
}

std::atomic<bool> gNarrowed{false};

} // namespace

// Called instead of libgcc's __cpu_indicator_init by every reader of the model in the engine.
extern "C" VELTRANE_UNINSTRUMENTED __attribute__((visibility("hidden"))) int
__wrap___cpu_indicator_init()
{
    const int result = __real___cpu_indicator_init();
    // The loader runs the resolvers and the constructors one at a time, and the model is narrowed
    // before its first reader returns; later calls find it done.
    if (!gNarrowed.load(std::memory_order_acquire))
    {
        // A module loaded later reads the environment as the program has it then (a variable set
        // before the module is loaded counts); the program itself, the one it started with.
        const Cap cap = environ != nullptr ? CapFromPublishedEnvironment(environ)
                                           : CapFromStartingEnvironment();
        if (cap == Cap::kBaseline)
        {
            Narrow(&VisibleAboveBaseline);
        }
        else if (cap == Cap::kAvx2)
        {
            Narrow(&VisibleAboveAvx2);
        }
        gNarrowed.store(true, std::memory_order_release);
    }
    return result;
}

#undef VELTRANE_UNINSTRUMENTED

#endif
