/*
 * Folds UTF-8 text to lower case one code point at a time. FoldCase walks the bytes: Decode reads
 * a sequence, Lower maps it through the wide character table of a UTF-8 locale, and Encode writes
 * the result back. Bytes that do not decode are copied unchanged, so the function accepts any
 * input. The locale is looked up once and shared by later calls.
 */
#include "Catalogue/CaseFolding.h"

#include "CLog.h"

#include <cstdint>
#include <exception>
#include <locale>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The wide character classes of the C.UTF-8 locale, or none where the system lacks it. */
const std::ctype<wchar_t>* UnicodeClasses()
{
    // The static keeps the first locale found alive for the rest of the process. The lookup and
    // its warning therefore happen once, even when several threads arrive together.
    static const std::optional<std::locale> locale = []() -> std::optional<std::locale>
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        {
            try
            {
                return std::locale(name);
            }
            catch (const std::exception&)
            {
            }
        }
        CLog::Log("database", LogLevel::Warning,
                  "[FoldCase] No UTF-8 locale: searches fold the case of ASCII letters only");
        return std::nullopt;
    }();
    // The facet belongs to the locale, so this pointer stays usable only because the static above
    // is never reassigned.
    return locale ? &std::use_facet<std::ctype<wchar_t>>(*locale) : nullptr;
}

/** Decodes one code point at `text[index]`; false for a byte that starts no valid sequence. */
bool Decode(std::string_view text, std::size_t index, char32_t& codePoint, std::size_t& length)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80)
    {
        codePoint = lead;
        length = 1;
        return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return false;
    if (index + length > text.size())
        return false;
    // The mask strips the length marker from the lead byte. For "É" (C3 89) the length is 2, so
    // 0xC3 & 0x1F gives 3, and the loop makes (3 << 6) | 9 = 0xC9.
    codePoint = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
    {
        if ((byte(index + k) & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (byte(index + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no valid UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
           (codePoint < 0xD800 || codePoint > 0xDFFF);
}

void Encode(char32_t codePoint, std::string& out)
{
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

/** A lower-case form that is a valid code point of its own; else the code point itself. */
char32_t Lower(const std::ctype<wchar_t>* classes, char32_t codePoint)
{
    // ASCII is mapped by arithmetic before the locale is consulted, so it folds even when classes
    // is null.
    if (codePoint < 0x80)
        return codePoint >= 'A' && codePoint <= 'Z' ? codePoint + ('a' - 'A') : codePoint;
    if (classes == nullptr)
        return codePoint;
    const auto lower = static_cast<char32_t>(classes->tolower(static_cast<wchar_t>(codePoint)));
    const bool valid = lower <= 0x10FFFF && (lower < 0xD800 || lower > 0xDFFF);
    return valid ? lower : codePoint;
}
} // namespace

std::string FoldCase(std::string_view utf8)
{
    const std::ctype<wchar_t>* classes = UnicodeClasses();
    std::string folded;
    // Only an estimate: a lower-case form may take more or fewer bytes than its capital.
    folded.reserve(utf8.size());
    for (std::size_t index = 0; index < utf8.size();)
    {
        char32_t codePoint = 0;
        std::size_t length = 1;
        if (!Decode(utf8, index, codePoint, length))
        {
            // Advancing by a single byte lets decoding resume at the very next one, so a broken
            // sequence cannot swallow the valid character after it.
            folded += utf8[index];
            ++index;
            continue;
        }
        Encode(Lower(classes, codePoint), folded);
        index += length;
    }
    return folded;
}
} // namespace Kestavo::JuceKestavoLib
