#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One value bound to a `?` of a statement: SQL NULL, a 64-bit integer, a double or a text
    (bytes as given, any encoding). */
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

/**
 * A catalogue statement: its text with a `?` for each value, and the values in order. Only fixed
 * program texts, identifiers from a fixed list and integers held in integer variables are written
 * into the text; every text and every number that comes from outside the program (names, paths,
 * comments, keys read back as text) is bound, so no value can change what the statement does:
 *
 *     SqlQuery query("SELECT key_id FROM Packs WHERE name = ");
 *     query.Bind(packName).Append(" AND factory = ").AppendInteger(factory ? 1 : 0);
 *
 * Fragments compose with Append(SqlQuery), which keeps text and values in order.
 * @thread any (one object per thread)
 */
class SqlQuery
{
public:
    SqlQuery() = default;
    explicit SqlQuery(std::string_view fixedText);

    /** Appends program text (never a value from outside). */
    SqlQuery& Append(std::string_view fixedText);

    /** Appends the decimal text of an integer. */
    SqlQuery& AppendInteger(std::int64_t value);

    /** Inserts program text at a position of the text (clamped to its end). The values keep
        their order: the inserted text holds no `?`. */
    SqlQuery& InsertFixedText(std::size_t position, std::string_view fixedText);

    /** Appends another fragment's text and values, after this one's. */
    SqlQuery& Append(const SqlQuery& fragment);

    /** Writes `?` and keeps the value. */
    SqlQuery& BindValue(const SqlValue& value);
    SqlQuery& Bind(std::string_view text);
    SqlQuery& Bind(double value);
    SqlQuery& BindNull();

    template <std::integral Integer> SqlQuery& Bind(Integer value)
    {
        return BindValue(SqlValue(static_cast<std::int64_t>(value)));
    }

    /** Binds every value of the range, written "?, ?, ?" (nothing for an empty range): the inside
        of an IN list or a tuple. */
    template <typename Range> SqlQuery& BindList(const Range& values)
    {
        bool first = true;
        for (const auto& value : values)
        {
            if (!first)
                Append(", ");
            first = false;
            Bind(value);
        }
        return *this;
    }

    const std::string& GetText() const { return mText; }

    const std::vector<SqlValue>& GetValues() const { return mValues; }

    bool IsEmpty() const { return mText.empty(); }

private:
    std::string mText;
    std::vector<SqlValue> mValues;
};

/** A copy of the text with every single quote (0x27) written twice; nothing else changes and no
    quotes are added around it. */
std::string EscapeSqlQuotes(std::string_view text);

/** The text as a double-quoted SQL identifier (inner double quotes doubled), for names read from
    the file's own schema. */
std::string QuoteSqlIdentifier(std::string_view name);

/** Every text of the range through EscapeSqlQuotes, joined with the separator; the caller adds the
    outer quotes. An empty range gives the empty text. Statements bind their values instead; this
    stays for the tools that write SQL text for people to read. */
template <typename Range> std::string JoinSqlEscaped(std::string_view separator, const Range& texts)
{
    std::string joined;
    bool first = true;
    for (const auto& text : texts)
    {
        if (!first)
            joined.append(separator);
        first = false;
        joined += EscapeSqlQuotes(text);
    }
    return joined;
}
} // namespace Kestavo::JuceKestavoLib
