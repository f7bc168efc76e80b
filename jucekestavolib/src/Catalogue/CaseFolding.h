#pragma once

#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The lower-case form of UTF-8 text over the whole of Unicode ("Émotion" gives "émotion", "ΩMEGA"
 * "ωmega"), as the catalogue compares names when it searches. Code points without a lower-case
 * form (CJK, digits, punctuation, "%" and "_") and bytes that are no valid UTF-8 stay as they
 * are. Uses the C.UTF-8 locale's character classes (never the process's global locale); where
 * that locale is missing, ASCII letters only.
 * @thread any
 */
std::string FoldCase(std::string_view utf8);

/** The name of the SQL function every catalogue connection offers: fold_case(text) is FoldCase
    of the text, NULL for NULL. */
inline constexpr const char* kFoldCaseFunction = "fold_case";
} // namespace Kestavo::JuceKestavoLib
