#pragma once

// Counts the instructions a call executes, whatever instruction set they belong to. The calling
// thread is stepped through the call: with the processor's trap flag set, every instruction ends
// in a debug trap, the kernel sends the thread SIGTRAP and the handler counts one. valgrind, the
// other counter here, runs none of AVX-512 (and hides it from the code, which then takes its
// AVX2 forms), and this virtual machine has no performance counters. A step costs microseconds
// (about 13 us in the virtual machines the project is built on), so it suits stretches of a few
// million instructions. Only the stepped thread is counted; the others run as usual.

namespace Veltrane::Bench
{

class InstructionSteps
{
public:
    // Installs the SIGTRAP handler and measures the counter's own instructions around a call.
    // False when the handler cannot be installed or the steps are not trapped (under valgrind).
    static bool Install();

    // Runs function(context) stepped and gives the instructions it executed, from its first to
    // its return, both included. -1 before Install.
    static long long Count(void (*function)(void*), void* context);
};

} // namespace Veltrane::Bench
