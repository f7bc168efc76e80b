#pragma once
// The engine's pseudo-random generator: initial oscillator phases, random LFO steps and random
// arpeggiator steps draw from one shared stream.

#include <cstdint>

namespace Kestavo::Processor
{

class EngineRandom
{
public:
    void Seed(std::uint32_t seed) { mState = seed; }

    // 0..32767.
    int Next()
    {
        mState = mState * 214013u + 2531011u;
        return static_cast<int>((mState >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t mState = 0;
};

} // namespace Kestavo::Processor
