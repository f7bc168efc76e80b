#include "InstructionSteps.h"

#include <atomic>
#include <csignal>

namespace Veltrane::Bench
{

namespace
{

// Lock-free, so the handler may touch it.
std::atomic<long long> gSteps{0};
static_assert(std::atomic<long long>::is_always_lock_free);

// The steps of a call that are the counter's own (the call, setting and clearing the flag).
long long gOverhead = -1;

void CountStep(int, siginfo_t*, void*)
{
    gSteps.fetch_add(1, std::memory_order_relaxed);
}

// One instruction: its return.
extern "C" void VeltraneStepsNothing(void*);
asm(".text\n"
    ".globl VeltraneStepsNothing\n"
    ".type VeltraneStepsNothing, @function\n"
    "VeltraneStepsNothing:\n"
    "    ret\n"
    ".size VeltraneStepsNothing, .-VeltraneStepsNothing\n");

// Every call goes through these same instructions, so the counter's share is the same for each.
[[gnu::noinline]] long long StepsOf(void (*function)(void*), void* context)
{
    const long long before = gSteps.load(std::memory_order_relaxed);
    // The flag is bit 8 of RFLAGS; the step after popfq is the first counted.
    asm volatile("pushfq\n\torq $0x100, (%%rsp)\n\tpopfq" ::: "memory", "cc");
    function(context);
    asm volatile("pushfq\n\tandq $-257, (%%rsp)\n\tpopfq" ::: "memory", "cc");
    return gSteps.load(std::memory_order_relaxed) - before;
}

} // namespace

bool InstructionSteps::Install()
{
    struct sigaction action
    {
    };

    action.sa_sigaction = &CountStep;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGTRAP, &action, nullptr) != 0)
    {
        return false;
    }
    // At least the call, the return and the flag's clearing: fewer where the traps never come
    // (under valgrind, which does not step).
    const long long steps = StepsOf(&VeltraneStepsNothing, nullptr);
    if (steps < 3)
    {
        return false;
    }
    gOverhead = steps - 1;
    return true;
}

long long InstructionSteps::Count(void (*function)(void*), void* context)
{
    if (gOverhead < 0)
    {
        return -1;
    }
    return StepsOf(function, context) - gOverhead;
}

} // namespace Veltrane::Bench
