#pragma once

#include <cstddef>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
// The records one reading of the mapping files may make in all: `block` repetitions, family
// definitions, their pages, destinations and conditional targets, and the entries that `for`
// elements expand. Each `block` and `for` is capped on its own, but nesting multiplies them (two
// blocks of 4096 around one `param` make 16.7 million families), so the readers take from one
// budget as they go.
// @thread message
class MappingRecordBudget
{
public:
    static constexpr size_t kMaxRecords = 32768;

    explicit MappingRecordBudget(size_t limit = kMaxRecords)
        : mLimit(limit)
    {
    }

    // Takes count records for `what` (the element or family being read); throws CException
    // "[XML] Mapping : " + what + " takes the configuration past " + limit + " records" when
    // fewer are left, before the caller allocates them.
    void Take(size_t count, std::string_view what);

    size_t GetUsed() const { return mUsed; }

private:
    size_t mLimit;
    size_t mUsed = 0;
};
} // namespace Kestavo::ZuzevuvEda
