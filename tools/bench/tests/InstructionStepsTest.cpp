// The step counter over routines of a known instruction count, written in assembly so that the
// compiler adds nothing: the count is exact, loops and AVX-512 instructions included.

#include "InstructionSteps.h"

#include <gtest/gtest.h>

using Veltrane::Bench::InstructionSteps;

extern "C" void VeltraneStepsTestTenInstructions(void*);
extern "C" void VeltraneStepsTestLoop(void*);
extern "C" void VeltraneStepsTestAvx512(void*);

// Nine no-ops and the return.
asm(".text\n"
    ".globl VeltraneStepsTestTenInstructions\n"
    "VeltraneStepsTestTenInstructions:\n"
    "    nop\n    nop\n    nop\n    nop\n    nop\n    nop\n    nop\n    nop\n    nop\n"
    "    ret\n");

// One move, 1,000 turns of two instructions, the return: 2,002.
asm(".text\n"
    ".globl VeltraneStepsTestLoop\n"
    "VeltraneStepsTestLoop:\n"
    "    movl $1000, %ecx\n"
    "1:  decl %ecx\n"
    "    jnz 1b\n"
    "    ret\n");

// Three AVX-512 instructions, the vzeroupper and the return: 5.
asm(".text\n"
    ".globl VeltraneStepsTestAvx512\n"
    "VeltraneStepsTestAvx512:\n"
    "    vpxorq %zmm16, %zmm16, %zmm16\n"
    "    vaddpd %zmm16, %zmm16, %zmm17\n"
    "    vmulpd %zmm17, %zmm16, %zmm16\n"
    "    vzeroupper\n"
    "    ret\n");

namespace
{

struct StepCase
{
    const char* name;
    void (*function)(void*);
    long long instructions;
    bool needsAvx512;
};

class InstructionStepsCount : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(InstructionStepsCount, GivesTheRoutinesExactCountEveryTime)
{
    const StepCase& c = GetParam();
    if (c.needsAvx512 && __builtin_cpu_supports("avx512f") == 0)
    {
        GTEST_SKIP() << "this processor has no AVX-512";
    }
    ASSERT_TRUE(InstructionSteps::Install());
    EXPECT_EQ(InstructionSteps::Count(c.function, nullptr), c.instructions);
    // Stepping leaves nothing behind: a second count is the same, and the thread runs on
    // unstepped (a step left on would count into the next call).
    EXPECT_EQ(InstructionSteps::Count(c.function, nullptr), c.instructions);
    EXPECT_EQ(InstructionSteps::Count(&VeltraneStepsTestTenInstructions, nullptr), 10);
}

const StepCase kCases[] = {
    {"straight", &VeltraneStepsTestTenInstructions, 10, false},
    {"loop", &VeltraneStepsTestLoop, 2002, false},
    {"avx512", &VeltraneStepsTestAvx512, 5, true},
};

INSTANTIATE_TEST_SUITE_P(Routines, InstructionStepsCount, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
