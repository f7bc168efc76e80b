#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Kestavo
{
/**
 * Writes each value (default stream format: six significant digits, C locale) in place of every
 * occurrence of its name, for every name of `values` not in `skip`. The text is read once from
 * the start: at each place the longest name that occurs there wins (a skipped name is kept as it
 * stands), and what was written is not searched again, so "KNOB_W" is never read as "K" followed
 * by "NOB_W". @thread any
 */
std::string ReplaceNumericConstants(std::string_view text,
                                    const std::map<std::string, double>& values,
                                    const std::set<std::string>& skip = {});
} // namespace Kestavo
