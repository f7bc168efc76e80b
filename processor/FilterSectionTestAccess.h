#pragma once

#include "FilterSection.h"

namespace Kestavo::Processor
{
// The tests' peer of FilterSection: the settings its tests check.
class FilterSectionTestAccess
{
public:
    static double GetFeedback(const FilterSection& filter) { return filter.mFeedback; }
};
} // namespace Kestavo::Processor
