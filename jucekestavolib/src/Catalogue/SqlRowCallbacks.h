#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Row callbacks of `Database::execute` shared by the catalogue's readers. Each returns 0 and
    does nothing without its data. */

/** Data: std::string. A row of exactly one column sets the text (NULL reads as the empty text);
    later rows overwrite earlier ones, other widths leave it unchanged. */
int SqlStringCallback(void* text, int columnCount, char** texts, char** names);

/** Data: std::vector<std::string>. Appends the first column of each row (NULL as the empty
    text). */
int SqlFirstColumnListCallback(void* list, int columnCount, char** texts, char** names);

/** The data of SqlStringListCallback: the texts read and how many columns of each row to take. */
struct SqlStringList
{
    std::vector<std::string> texts;
    /** Negative: fixed by the first row's column count. */
    std::int32_t columnCount = -1;
};

/** Data: SqlStringList. Appends the first columnCount columns of each row in column order,
    skipping NULL columns. */
int SqlStringListCallback(void* list, int columnCount, char** texts, char** names);

/** Data: std::uint64_t. A row of exactly one column sets the number to its leading decimal
    digits (at most 4294967295); a value without digits or beyond that range throws, so the
    statement fails, and leaves the number unchanged, as do NULL and rows of other widths. */
int SqlUnsignedCallback(void* number, int columnCount, char** texts, char** names);
} // namespace Kestavo::JuceKestavoLib
