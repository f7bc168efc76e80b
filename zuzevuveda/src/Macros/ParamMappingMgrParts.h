#pragma once
// Small pieces the sources of the mapping manager (ParamMappingMgr*.cpp) and the undo recording of
// parameter edits share. Not for callers outside this library.

#include "Macros/SlotMapping.h"

#include <cstddef>
#include <string>

namespace Kestavo::ZuzevuvEda
{
// The error thrown when an edit needs the preset browser's controller before it exists.
inline constexpr const char* kNoBrowser = "The preset Browser Controller hasn't been created yet";

// The id at position i of a list of parameter ids; kNoTarget past its end.
template <typename List> ParamId At(const List& list, size_t i)
{
    return i < list.size() ? list[i] : kNoTarget;
}

// A mapping parameter's family: its name without the trailing digits.
inline std::string CutTrailingDigits(const std::string& text)
{
    const size_t last = text.find_last_not_of("0123456789");
    return last == std::string::npos ? text : text.substr(0, last + 1);
}
} // namespace Kestavo::ZuzevuvEda
