#pragma once
// Byte sequences that are not UTF-8, as they reach the readers from files, archives and the
// catalogue, with the text each must become: every broken sequence one or more U+FFFD.

#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
struct InvalidUtf8Case
{
    const char* mName;
    std::string mBytes;
    /** The bytes made valid UTF-8; a NUL kept (it is a character). */
    std::string mValid;
    /** As a juce::String gives it back: a NUL too becomes U+FFFD (JUCE strings end at NUL). */
    std::string mJuce;
};

/** U+FFFD in UTF-8. */
inline const std::string kReplacementUtf8 = "\xEF\xBF\xBD";

inline const std::vector<InvalidUtf8Case>& InvalidUtf8Cases()
{
    const std::string r = kReplacementUtf8;
    static const std::vector<InvalidUtf8Case> cases = {
        {"LoneContinuationByte", "Pad\x80One", "Pad" + r + "One", "Pad" + r + "One"},
        // A four-byte lead followed by a byte no UTF-8 holds: JUCE alone writes past its buffer.
        {"FourByteLeadThenFF", "Pack\xF0\xFF", "Pack" + r + r, "Pack" + r + r},
        {"FourByteLeadThenFFInside", "Str\xF0\xFFings", "Str" + r + r + "ings",
         "Str" + r + r + "ings"},
        {"OverlongSlash",
         "a\xC0\xAF"
         "b",
         "a" + r + "b", "a" + r + "b"},
        {"OverlongNul",
         "a\xE0\x80\x80"
         "b",
         "a" + r + "b", "a" + r + "b"},
        {"Surrogate", "x\xED\xA0\x80y", "x" + r + "y", "x" + r + "y"},
        {"BeyondU10FFFF", "x\xF4\x90\x80\x80y", "x" + r + "y", "x" + r + "y"},
        {"CutAtTheEnd", "Warm\xE2\x82", "Warm" + r + r, "Warm" + r + r},
        {"CutFourByteAtTheEnd", "Warm\xF0\x9F\x8E", "Warm" + r + r + r, "Warm" + r + r + r},
        {"NulInside", std::string("Cold\0Warm", 9), std::string("Cold\0Warm", 9),
         "Cold" + r + "Warm"},
        {"ValidTextUnchanged", "Caf\xC3\xA9 \xF0\x9F\x8E\xBB", "Caf\xC3\xA9 \xF0\x9F\x8E\xBB",
         "Caf\xC3\xA9 \xF0\x9F\x8E\xBB"},
    };
    return cases;
}
} // namespace Kestavo::TestSupport
