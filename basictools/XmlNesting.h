#pragma once

#include <cstddef>

namespace Kestavo
{
/**
 * rapidxml parses nested elements by recursion, so a file nested deep enough overflows the stack
 * before any error can be reported. This scan walks the markup the way rapidxml's parser does
 * (same element, attribute, comment, CDATA, DOCTYPE and declaration rules, stopping at the first
 * NUL) and gives the "<" of the first element that opens more than maxDepth levels deep, or null.
 * Where the text is malformed the scan stops and gives null: rapidxml reports that error at the
 * same place, before it goes any deeper. fullFlags selects the parse_full reading of declarations.
 * One linear pass, no allocation. @thread any
 */
const char* FindElementNestedDeeperThan(const char* text, size_t maxDepth, bool fullFlags);
} // namespace Kestavo
