/*
 * Splits, replaces, compares and parses text without keeping state between calls. The splitters
 * share SplitStringView for character sets, and SubstituteValues and ReplaceAll both run on
 * ReplaceAllInPlace. Number parsing rests on std::from_chars or on streams set to the classic
 * locale, so a host's decimal comma does not change a result. The parsers differ in how they fail:
 * ParseIntAsStoi throws, while ParseLeadingInt and ParseLeadingDouble return 0 or a limit value.
 */
#include "StringTools.h"

#include "AsciiDigit.h"
#include "CLog.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Kestavo
{
void SplitString(std::string_view text, std::vector<std::string>& out, std::string_view separator,
                 bool wholeSeparator)
{
    if (!wholeSeparator)
    {
        std::vector<std::string_view> views;
        SplitStringView(text, views, separator);
        for (const auto view : views)
        {
            out.emplace_back(view);
        }
        return;
    }
    // An empty separator is found at every position without moving start, so the loop below would
    // never end; the whole text is the only piece instead.
    if (separator.empty())
    {
        out.emplace_back(text);
        return;
    }
    size_t start = 0;
    // Only one leading separator is skipped: with ",", the text ",a,,b" gives "a", "" and "b",
    // while ",,a" gives "" and "a".
    if (text.substr(0, separator.size()) == separator)
    {
        start = separator.size();
    }
    while (true)
    {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos)
        {
            out.emplace_back(text.substr(start));
            return;
        }
        out.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::vector<std::string> SplitString(std::string_view text, std::string_view separator)
{
    std::vector<std::string> out;
    SplitString(text, out, separator, false);
    return out;
}

void SplitStringView(std::string_view text, std::vector<std::string_view>& out,
                     std::string_view delimiters)
{
    size_t position = 0;
    while (position < text.size())
    {
        const size_t begin = text.find_first_not_of(delimiters, position);
        if (begin == std::string_view::npos)
        {
            return;
        }
        size_t end = text.find_first_of(delimiters, begin);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        out.push_back(text.substr(begin, end - begin));
        // end is a delimiter or the end of the text, so the next search skips the whole run of
        // delimiters and no empty piece arises.
        position = end;
    }
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement)
{
    std::string result(text);
    ReplaceAllInPlace(result, search, replacement);
    return result;
}

bool ReplaceAllInPlace(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search would match at the same place forever in the loop below.
    if (search.empty())
    {
        return false;
    }
    size_t position = text.find(search);
    if (position == std::string::npos)
    {
        return false;
    }
    // Built in one pass: replacing in place would move the rest of the text at every match.
    std::string result;
    size_t start = 0;
    while (position != std::string::npos)
    {
        result.append(text, start, position - start);
        result.append(replacement);
        start = position + search.size();
        position = text.find(search, start);
    }
    result.append(text, start, std::string::npos);
    // text stays untouched until this swap, so search and replacement may be views into it while
    // the loop runs.
    text.swap(result);
    return true;
}

bool StringIsFloat(std::string_view text)
{
    return IsNumber(std::string(text));
}

bool IsNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    float value = 0.0f;
    stream >> std::noskipws >> value;
    // Reaching the end proves that no character was left over, and the fail test rejects an empty
    // text, which also ends at once, as well as a number too large for a float.
    return stream.eof() && !stream.fail() && !stream.bad();
}

std::string HexStringToBytes(std::string_view text)
{
    std::string bytes;
    if (text.size() % 2 != 0)
    {
        return bytes;
    }
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const auto digit = [](char c) -> int
        {
            if (c >= '0' && c <= '9')
            {
                return c - '0';
            }
            if (c >= 'a' && c <= 'f')
            {
                return c - 'a' + 10;
            }
            if (c >= 'A' && c <= 'F')
            {
                return c - 'A' + 10;
            }
            return -1;
        };
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        int value = 0;
        if (high >= 0)
        {
            // "4A" gives 4 * 16 + 10 = 74. A bad second digit leaves the first one alone ("4G"
            // gives 4) and a bad first digit gives 0, so each pair still yields exactly one byte.
            value = low >= 0 ? high * 16 + low : high;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

namespace
{
char Lower(char c)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
    // may be, hence the cast to unsigned char.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Expects a digit at position; the run ends at the first other character. A run too long for 64
// bits counts as the largest value, so two such runs compare as equal numbers.
int64_t ReadDigitRun(std::string_view text, size_t position)
{
    size_t end = position;
    while (end < text.size() && IsDigit(text[end]))
    {
        ++end;
    }
    int64_t value = 0;
    const auto result = std::from_chars(text.data() + position, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        CLog::Log("common", LogLevel::Error,
                  "Conversion from string to Long Long Int reached out of range.");
        return std::numeric_limits<int64_t>::max();
    }
    return value;
}
} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    return NaturalLessNoCase(a, b);
}

bool NaturalLessNoCase(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
    {
        return a.size() < b.size();
    }
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const char ca = Lower(a[i]);
        const char cb = Lower(b[i]);
        if (ca == cb)
        {
            continue;
        }
        if (IsDigit(ca) && IsDigit(cb))
        {
            // The run starts at the first difference, as the numbers' common prefix is equal.
            const int64_t na = ReadDigitRun(a, i);
            const int64_t nb = ReadDigitRun(b, i);
            if (na != nb)
            {
                return na < nb;
            }
            // Equal values can still differ in leading zeros: "01" and "1" both read as 1, and the
            // characters '0' and '1' then put "01" first. Without this step the two would count as
            // equivalent.
            return static_cast<signed char>(ca) < static_cast<signed char>(cb);
        }
        return ca < cb;
    }
    return a.size() < b.size();
}

std::string SubstituteValues(std::string text, const std::map<std::string, double>& values,
                             const std::set<std::string>& skip)
{
    // Names are taken in the map's sorted order, and each pass searches the text as the earlier
    // passes left it, values already written included.
    for (const auto& [name, value] : values)
    {
        if (name.empty() || skip.count(name) != 0)
        {
            continue;
        }
        std::ostringstream written;
        // The classic locale keeps a point as decimal mark and adds no digit grouping, whatever
        // the global locale is.
        written.imbue(std::locale::classic());
        written << value;
        ReplaceAllInPlace(text, name, written.str());
    }
    return text;
}

std::string FillRandomHex(std::string_view templateText)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    std::string result(templateText);
    for (char& c : result)
    {
        if (c == '%')
        {
            // The generator yields 32-bit values, and 2^32 is a multiple of 16, so the remainder
            // favours no digit.
            c = kDigits[generator() % 16];
        }
    }
    return result;
}

int32_t ParseIntAsStoi(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
    {
        ++start;
    }
    text.remove_prefix(start);
    // from_chars takes a minus sign only.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        // With the plus sign gone, from_chars would read "+-5" as -5; two signs count as no number
        // here.
        if (!text.empty() && text.front() == '-')
        {
            throw std::invalid_argument("invalid stoi argument");
        }
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    // Parsing in 64 bits tells the cases apart: 3000000000 parses well but fails the int32 test,
    // while a number too long even for 64 bits arrives as result_out_of_range.
    if (error == std::errc::result_out_of_range || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
    {
        throw std::out_of_range("stoi argument out of range");
    }
    return static_cast<int32_t>(value);
}

void LogCategoryMessage(std::string_view category, std::string_view message)
{
    CLog::Log(category, LogLevel::Error, message);
}

int ParseLeadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
    {
        value = value * 10 + (text[i] - '0');
        // The cap is one above the largest int, 2147483648, because the most negative int has that
        // magnitude. Capping at every digit also keeps the next multiplication by ten far inside
        // 64 bits, however long the run is.
        if (value > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1)
        {
            value = static_cast<int64_t>(std::numeric_limits<int>::max()) + 1;
        }
    }
    // The sign is applied before the final limits: a capped 2147483648 becomes the smallest int
    // when negative and is cut to 2147483647 when positive. Without digits the value is still 0.
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
    {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min())
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

double ParseLeadingDouble(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
    {
        ++start;
    }
    // from_chars takes a minus sign but no plus sign.
    if (start + 1 < text.size() && text[start] == '+' && text[start + 1] != '-')
    {
        ++start;
    }
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error == std::errc::invalid_argument || stop == first)
    {
        return 0.0;
    }
    // from_chars leaves value unwritten in this case, so the result is derived from the characters
    // it matched: "1e400" gives infinity and "-1e-400" gives negative zero.
    if (error == std::errc::result_out_of_range)
    {
        const std::string_view number(first, static_cast<size_t>(stop - first));
        const bool tiny = number.find("e-") != std::string_view::npos ||
                          number.find("E-") != std::string_view::npos;
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return *first == '-' ? -magnitude : magnitude;
    }
    return value;
}
} // namespace Kestavo
