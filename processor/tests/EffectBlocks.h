#pragma once
// Runs an effect unit over whole buffers in sub-blocks, the way the engine runs it between
// events.

#include "effects/IEffect.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Kestavo::Processor::Testing
{

// Processes left and right in place, block frames per call (the last call takes the rest).
inline void RunInBlocks(IEffect& unit, std::vector<float>& left, std::vector<float>& right,
                        int block = 32)
{
    const auto step = static_cast<std::size_t>(block);
    for (std::size_t i = 0; i < left.size(); i += step)
    {
        const int n = static_cast<int>(std::min(step, left.size() - i));
        unit.Process(left.data() + i, right.data() + i, n);
    }
}

} // namespace Kestavo::Processor::Testing
