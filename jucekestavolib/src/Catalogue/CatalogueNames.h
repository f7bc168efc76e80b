#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** How GetNormalizedPathKey resolves a path before it becomes a key. */
enum class PathKeyForm
{
    /** Made absolute against the current folder; "." and ".." stay as written. */
    Absolute,
    /** Weakly canonical: symbolic links, "." and ".." resolved as far as the path exists. */
    Canonical,
};

/**
 * The text under which the catalogue stores and compares a file path: every backslash read as
 * "/" first (stored paths may come from Windows), then resolved in the given form, as UTF-8 with
 * "/" separators. A text that the file system cannot resolve keeps its "/" form. A text that
 * begins with a drive letter ("c:/...") is already absolute on its own system: it is not resolved
 * here, and its drive letter is upper-cased; no other byte changes case.
 * @thread any
 */
std::string GetNormalizedPathKey(std::string_view path, PathKeyForm form);

/**
 * The number of a key that travels between catalogue operations as decimal text: an optional
 * "-" and decimal digits only, within 64 bits. Anything else (blanks, SQL text, the empty text)
 * is no key: a statement that needs it does not run. @thread any
 */
std::optional<std::int64_t> ParseKeyText(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
