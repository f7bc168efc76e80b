/*
 * Turns file paths into comparable catalogue keys and reads numeric keys back from text. Both
 * functions report trouble through their result: a path that cannot be resolved keeps its slash
 * form, and a text that is no number gives an empty optional.
 */
#include "Catalogue/CatalogueNames.h"

#include "PathTools.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool HasDriveLetter(std::string_view path)
{
    return path.size() >= 3 && path[1] == ':' && path[2] == '/' &&
           ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}
} // namespace

std::string GetNormalizedPathKey(std::string_view path, PathKeyForm form)
{
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (!HasDriveLetter(text))
    {
        // The error_code overloads report a failed resolution here instead of throwing.
        std::error_code error;
        const std::filesystem::path given(text);
        const std::filesystem::path resolved =
            form == PathKeyForm::Absolute ? std::filesystem::absolute(given, error)
                                          : std::filesystem::weakly_canonical(given, error);
        if (!error)
            text = resolved.generic_string();
    }
    UppercaseDriveLetter(text);
    return text;
}

std::optional<std::int64_t> ParseKeyText(std::string_view text)
{
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a value beyond 64 bits as an error, so "9223372036854775808" is refused
    // and not clamped. "-0" passes and gives 0.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace Kestavo::JuceKestavoLib
