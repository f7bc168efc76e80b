#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo
{
/**
 * Splits `text` and appends the pieces to `out`.
 * wholeSeparator false: `separator` is a set of characters; pieces are the maximal runs of other
 * characters (no empty piece). wholeSeparator true: `separator` is one string; a leading
 * occurrence is skipped, then every piece between occurrences is kept, empty ones included.
 */
void SplitString(std::string_view text, std::vector<std::string>& out, std::string_view separator,
                 bool wholeSeparator = false);

/** SplitString with a character set, returning the pieces. */
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

/** SplitString with a character set, giving views into `text` (which must outlive them). */
void SplitStringView(std::string_view text, std::vector<std::string_view>& out,
                     std::string_view delimiters);

/** Every occurrence replaced, left to right; inserted text is never searched again. */
std::string ReplaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement);

/** ReplaceAll in place; true when something was replaced. An empty search replaces nothing. */
bool ReplaceAllInPlace(std::string& text, std::string_view search, std::string_view replacement);

/** Whether the whole text is one float (no leading or trailing blank; C locale). */
bool StringIsFloat(std::string_view text);

/** The text read as one float by a stream that keeps leading white space, in the classic
    locale: true exactly when the read succeeded and used the whole text ("0.5", ".5", "5.",
    "1e-3"; not "", " 0.5", "0.5 " or "abc"). */
bool IsNumber(const std::string& text);

/** "4A6B" gives the bytes 0x4A 0x6B; an odd length gives nothing. */
std::string HexStringToBytes(std::string_view text);

/**
 * Case-insensitive natural order: file9 before file10. An empty text, or a case-insensitive
 * prefix of the other, comes first. At the first differing (lower-cased) character, two digits
 * start runs read as 64-bit numbers (a run out of range counts as the largest value and logs
 * "Conversion from string to Long Long Int reached out of range." on "common" at error level);
 * equal numbers fall back to the two characters, as do all other differences.
 */
bool NaturalLessNoCase(std::string_view a, std::string_view b);

/** NaturalLessNoCase. */
bool NaturalLess(std::string_view a, std::string_view b);

/**
 * Writes each value (general format, 6 significant digits, C locale) in place of its name, for
 * every name of `values` not in `skip`, in the table's order.
 */
std::string SubstituteValues(std::string text, const std::map<std::string, double>& values,
                             const std::set<std::string>& skip = {});

/** The template with every "%" replaced by a random lower-case hexadecimal digit. */
std::string FillRandomHex(std::string_view templateText);

/** Logs the message at Error under the category. @thread any */
void LogCategoryMessage(std::string_view category, std::string_view message);

/** The leading decimal integer as C's atoi reads it (blanks, sign, digits), clamped to int32. */
int ParseLeadingInt(std::string_view text);

/**
 * The leading decimal integer as std::stoi reads it (blanks skipped, an optional sign, then the
 * digits; the rest of the text ignored), with the standard library's texts in the errors: no
 * digits throw std::invalid_argument "invalid stoi argument", a value beyond int32
 * std::out_of_range "stoi argument out of range". @thread any
 */
int32_t ParseIntAsStoi(std::string_view text);

/**
 * The leading decimal number as C's atof reads it in the C locale (blanks, sign, digits, point,
 * exponent, "inf", "nan"), whatever LC_NUMERIC the host set; 0 when there is none. Overflow gives
 * an infinite value, underflow zero.
 */
double ParseLeadingDouble(std::string_view text);
} // namespace Kestavo
