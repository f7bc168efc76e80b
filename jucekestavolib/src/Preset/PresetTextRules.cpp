/*
 * Text helpers for checking preset names, packs and comments: trimming, cutting, splitting into
 * words, and tests on capitals. They work on single bytes and know only ASCII letters, so the
 * bytes of other UTF-8 characters count as neither upper nor lower case. The two title-case tests
 * build on each other, the one for names adding exceptions to the one for packs.
 */
#include "Preset/PresetTextRules.h"

#include <algorithm>
#include <array>

namespace Kestavo::JuceKestavoLib::PresetTextRules
{

namespace
{

// 32 entries, "of" twice, as the sound-design guidelines list them.
constexpr std::array<std::string_view, 32> kSmallWords = {
    "and", "to", "in",  "of", "is", "as",  "at",   "a",  "an",   "it", "of",
    "or",  "on", "the", "&",  "n",  "for", "into", "w",  "with", "m7", "m9",
    "bpm", "la", "du",  "le", "un", "les", "des",  "ne", "de",   "it)"};

bool IsLowerAscii(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsUpperAscii(char c)
{
    return c >= 'A' && c <= 'Z';
}

} // namespace

// A fixed list instead of std::isspace, which depends on the locale and is undefined for negative
// char values.
bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void Trim(std::string& text)
{
    while (!text.empty() && IsWhiteSpace(text.back()))
    {
        text.pop_back();
    }
    size_t start = 0;
    // The front is counted first and erased in one go, so the text shifts only once. A text of
    // blanks is already empty here.
    while (start < text.size() && IsWhiteSpace(text[start]))
    {
        ++start;
    }
    text.erase(0, start);
}

std::string CutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
    {
        return text;
    }
    // text[end] exists because the text is longer than maxBytes. "Café" takes five bytes; cut at
    // 4, end lands on the second byte of "é", steps back to 3 and leaves "Caf".
    size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that the cut
    // would split; that character is left out whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    return text.substr(0, end);
}

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    size_t start = 0;
    // start may equal the size after a closing blank; the search then finds nothing and the loop
    // ends without adding an empty word.
    while (start <= text.size())
    {
        const size_t blank = text.find(' ', start);
        const size_t end = blank == std::string_view::npos ? text.size() : blank;
        if (end > start)
        {
            words.emplace_back(text.substr(start, end - start));
        }
        if (blank == std::string_view::npos)
        {
            break;
        }
        start = blank + 1;
    }
    return words;
}

bool IsSmallWord(std::string_view word)
{
    return std::find(kSmallWords.begin(), kSmallWords.end(), word) != kSmallWords.end();
}

bool BreaksPackTitleCase(std::string_view word)
{
    // The empty test must come first, as word[0] is read next. Digits and signs at the start pass.
    return !word.empty() && IsLowerAscii(word[0]) && !IsSmallWord(word);
}

bool BreaksNameTitleCase(std::string_view word)
{
    if (!BreaksPackTitleCase(word))
    {
        return false;
    }
    // Names may also hold words such as "wStrings", "d'Amour" and "dB", which a pack title may
    // not.
    const bool wAndCapital = word.size() >= 2 && word[0] == 'w' && IsUpperAscii(word[1]);
    const bool elided = word.rfind("d'", 0) == 0;
    const bool decibel = word.rfind("dB", 0) == 0;
    return !(wAndCapital || elided || decibel);
}

bool IsAllowedCommentStart(char c)
{
    return IsUpperAscii(c) || (c >= '0' && c <= '9') || c == '\'' || c == '"';
}

// Returns one or two tokens: "(Kick/Snare)," loses its comma, then its brackets, and gives "Kick"
// and "Snare". The order matters, since the closing bracket is only last once the comma is gone.
std::vector<std::string> SplitSpellCheckTokens(std::string_view word)
{
    std::string rest(word);
    constexpr std::string_view kTrailing = "?,;:!+&-.";
    if (!rest.empty() && kTrailing.find(rest.back()) != std::string_view::npos)
    {
        // Only one mark is dropped: "Wow!!" gives "Wow!".
        rest.pop_back();
    }
    if (rest.size() >= 2)
    {
        const char first = rest.front();
        const char last = rest.back();
        if ((first == '(' && last == ')') || (first == '[' && last == ']') ||
            (first == '"' && last == '"') || (first == '\'' && last == '\''))
        {
            rest = rest.substr(1, rest.size() - 2);
        }
    }
    if (rest.size() >= 2)
    {
        const size_t slash = rest.find('/');
        // A slash at either end doesn't split, so neither half is empty. Only the first slash
        // counts: "a/b/c" gives "a" and "b/c".
        if (slash != std::string::npos && slash != 0 && slash != rest.size() - 1)
        {
            return {rest.substr(0, slash), rest.substr(slash + 1)};
        }
    }
    return {rest};
}

// Unlike SplitWords, which cuts at spaces only, this also cuts at tabs and line breaks.
std::vector<std::string> SplitAtWhiteSpace(std::string_view text)
{
    std::vector<std::string> words;
    std::string current;
    for (const char c : text)
    {
        if (IsWhiteSpace(c))
        {
            if (!current.empty())
            {
                words.push_back(std::move(current));
                // A moved-from string has unspecified content, so it is cleared before the next
                // word.
                current.clear();
            }
        }
        else
        {
            current += c;
        }
    }
    // The last word has no white space after it to close it.
    if (!current.empty())
    {
        words.push_back(std::move(current));
    }
    return words;
}

std::string ToLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (IsUpperAscii(c))
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

} // namespace Kestavo::JuceKestavoLib::PresetTextRules
