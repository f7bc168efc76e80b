#pragma once
// Runs an effect unit over whole buffers in sub-blocks, the way the engine runs it between
// events.

#include "effects/IEffect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// 64-bit FNV-1a over the bits of both channels: any change of the arithmetic changes it.
inline std::uint64_t Digest(const std::vector<float>& left, const std::vector<float>& right)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto* channel : {&left, &right})
    {
        for (float value : *channel)
        {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            for (int byte = 0; byte < 4; ++byte)
            {
                hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
            }
        }
    }
    return hash;
}

// Runs a stereo signal through `unit` in uneven sub-blocks (1 to 512 frames, crossing every
// boundary of the units' own pieces), calls `change` once at the signal's middle, and gives the
// output's digest.
template <typename Change>
std::uint64_t DigestOfRender(IEffect& unit, std::vector<float> left, std::vector<float> right,
                             Change change)
{
    constexpr int sizes[] = {32, 1, 31, 33, 100, 7, 512, 64, 5};
    const std::size_t middle = left.size() / 2;
    bool changed = false;
    std::size_t at = 0;
    for (std::size_t k = 0; at < left.size(); ++k)
    {
        if (!changed && at >= middle)
        {
            change();
            changed = true;
        }
        const auto n = std::min<std::size_t>(sizes[k % std::size(sizes)], left.size() - at);
        unit.Process(left.data() + at, right.data() + at, static_cast<int>(n));
        at += n;
    }
    return Digest(left, right);
}

} // namespace Kestavo::Processor::Testing
