/*
 * Turns the rows SQLite passes as arrays of C strings into C++ values, one call per row. The
 * untyped data pointer must point to exactly the type the callback casts it to, because nothing
 * here can check it.
 */
#include "Catalogue/SqlRowCallbacks.h"

#include <algorithm>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
int SqlStringCallback(void* text, int columnCount, char** texts, char** /*names*/)
{
    if (text != nullptr && columnCount == 1)
        *static_cast<std::string*>(text) = texts[0] != nullptr ? texts[0] : "";
    return 0;
}

int SqlFirstColumnListCallback(void* list, int columnCount, char** texts, char** /*names*/)
{
    if (list != nullptr && columnCount >= 1)
        static_cast<std::vector<std::string>*>(list)->emplace_back(texts[0] != nullptr ? texts[0]
                                                                                       : "");
    return 0;
}

int SqlStringListCallback(void* list, int columnCount, char** texts, char** /*names*/)
{
    if (list == nullptr)
        return 0;
    auto& target = *static_cast<SqlStringList*>(list);
    if (target.columnCount < 0)
        target.columnCount = columnCount;
    // A later row can be narrower than the fixed width: with columnCount 3, a row of 2 columns
    // gives 2.
    const int taken = std::min(target.columnCount, columnCount);
    for (int column = 0; column < taken; ++column)
    {
        if (texts[column] != nullptr)
            target.texts.emplace_back(texts[column]);
    }
    return 0;
}

int SqlUnsignedCallback(void* number, int columnCount, char** texts, char** /*names*/)
{
    if (number == nullptr || columnCount != 1 || texts[0] == nullptr)
        return 0;
    constexpr std::uint64_t kLargest = 4294967295u;
    const char* digit = texts[0];
    if (*digit < '0' || *digit > '9')
        throw std::invalid_argument(std::string("not an unsigned number: ") + texts[0]);
    std::uint64_t value = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit)
    {
        // The limit is checked after every digit, so `value` is at most 4294967295 before the
        // multiplication and 64 bits cannot overflow. "12ab" gives 12, and "4294967296" throws on
        // its last digit.
        value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
        if (value > kLargest)
            throw std::out_of_range(std::string("unsigned number out of range: ") + texts[0]);
    }
    *static_cast<std::uint64_t*>(number) = value;
    return 0;
}
} // namespace Kestavo::JuceKestavoLib
