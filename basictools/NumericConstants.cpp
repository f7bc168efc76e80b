/*
 * Groups the names by first character, then walks the text once, trying at each position only the
 * names that can start there.
 */
#include "NumericConstants.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <vector>

namespace Kestavo
{
std::string ReplaceNumericConstants(std::string_view text,
                                    const std::map<std::string, double>& values,
                                    const std::set<std::string>& skip)
{
    using Entry = std::pair<const std::string, double>;
    // The names by their first character, longest first.
    std::map<char, std::vector<const Entry*>> byFirst;
    for (const Entry& entry : values)
    {
        // An empty name would match everywhere and advance the position by zero, so the loop below
        // would not end.
        if (!entry.first.empty())
        {
            byFirst[entry.first.front()].push_back(&entry);
        }
    }
    for (auto& [first, entries] : byFirst)
    {
        // The first match ends the search, so "KNOB_W" has to be tried before "K".
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry* a, const Entry* b)
                         { return a->first.size() > b->first.size(); });
    }
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const Entry* match = nullptr;
        if (const auto candidates = byFirst.find(text[i]); candidates != byFirst.end())
        {
            for (const Entry* entry : candidates->second)
            {
                if (text.compare(i, entry->first.size(), entry->first) == 0)
                {
                    match = entry;
                    break;
                }
            }
        }
        if (match == nullptr)
        {
            result += text[i++];
            continue;
        }
        if (skip.count(match->first) != 0)
        {
            // A skipped name is still consumed whole: with K = 2 and "KNOB_W" skipped, "KNOB_W+K"
            // becomes "KNOB_W+2".
            result += match->first;
        }
        else
        {
            std::ostringstream written;
            // Keeps the decimal point a '.' whatever the global locale is; 0.1234567 is written as
            // 0.123457.
            written.imbue(std::locale::classic());
            written << match->second;
            result += written.str();
        }
        i += match->first.size();
    }
    return result;
}
} // namespace Kestavo
