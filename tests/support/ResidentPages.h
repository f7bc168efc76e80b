#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::TestSupport
{
/** Pages of [data, data + bytes) that are not in memory (all of them when the query fails). */
inline std::size_t MissingPages(const void* data, std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = begin / page * page;
    const std::size_t length = begin + bytes - start;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, resident.data()) != 0)
    {
        return resident.size();
    }
    std::size_t missing = 0;
    for (const unsigned char flag : resident)
    {
        missing += (flag & 1u) == 0 ? 1 : 0;
    }
    return missing;
}
} // namespace Kestavo::TestSupport
