#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

/// Pure text helpers of the preset text rules, the spell check and bundle import.
namespace PresetTextRules
{

/// Blank, tab, line feed, vertical tab, form feed and carriage return.
bool IsWhiteSpace(char c);

/// Removes white space from the end, then from the start.
void Trim(std::string& text);

/// The first `maxBytes` bytes of `text`, shortened further so that no UTF-8 character is split.
std::string CutUtf8(const std::string& text, size_t maxBytes);

/// The words of a name: the pieces between blanks, empty pieces left out.
std::vector<std::string> SplitWords(std::string_view text);

/// Words that may stay in lower case in a title ("of", "and", "the", ...).
bool IsSmallWord(std::string_view word);

/// A pack-name word that breaks title case: it starts with a lower-case ASCII letter and is no
/// small word.
bool BreaksPackTitleCase(std::string_view word);

/// A preset-name word that breaks title case: as for packs, but "w" + capital ("wX"), "d'..." and
/// "dB..." are allowed too.
bool BreaksNameTitleCase(std::string_view word);

/// Whether a comment may begin with this byte: an upper-case ASCII letter, a digit or a quote.
bool IsAllowedCommentStart(char c);

/// The spell-check tokens of one comment word: one trailing punctuation byte removed, then one
/// pair of enclosing brackets or quotes, then a split at an inner "/". The token may be empty.
std::vector<std::string> SplitSpellCheckTokens(std::string_view word);

/// The comment split at white space, empty pieces left out.
std::vector<std::string> SplitAtWhiteSpace(std::string_view text);

/// ASCII lower case, byte by byte.
std::string ToLowerAscii(std::string_view text);

} // namespace PresetTextRules

} // namespace Kestavo::JuceKestavoLib
