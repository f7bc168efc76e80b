/*
 * Charges requested records to a running total and refuses those that would pass the limit.
 */
#include "Macros/MappingRecordBudget.h"

#include "CException.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
void MappingRecordBudget::Take(size_t count, std::string_view what)
{
    // Comparing with the remainder cannot overflow as mUsed + count could; mUsed never exceeds
    // mLimit.
    if (count > mLimit - mUsed)
    {
        KESTAVO_THROW(
            "[XML] Mapping : " + std::string(what) + " takes the configuration past " +
            std::to_string(mLimit) +
            " records (block repetitions, families, pages, destinations, targets and loop "
            "entries)");
    }
    mUsed += count;
}
} // namespace Kestavo::ZuzevuvEda
