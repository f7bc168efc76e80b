/*
 * Grows a statement's text and its value list together: each bound value gets one `?` and one list
 * entry in the same step, so the n-th placeholder belongs to the n-th value. Callers chain the
 * calls in the order the SQL reads. The two free functions double quote characters, for SQL that
 * carries the text itself.
 */
#include "Catalogue/SqlQuery.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
SqlQuery::SqlQuery(std::string_view fixedText)
    : mText(fixedText)
{
}

SqlQuery& SqlQuery::Append(std::string_view fixedText)
{
    mText.append(fixedText);
    return *this;
}

SqlQuery& SqlQuery::AppendInteger(std::int64_t value)
{
    mText += std::to_string(value);
    return *this;
}

SqlQuery& SqlQuery::InsertFixedText(std::size_t position, std::string_view fixedText)
{
    // `insert` throws std::out_of_range for a position past the end; the clamp turns such a
    // position into an append.
    mText.insert(std::min(position, mText.size()), fixedText);
    return *this;
}

SqlQuery& SqlQuery::Append(const SqlQuery& fragment)
{
    mText += fragment.mText;
    mValues.insert(mValues.end(), fragment.mValues.begin(), fragment.mValues.end());
    return *this;
}

SqlQuery& SqlQuery::BindValue(const SqlValue& value)
{
    mText += '?';
    mValues.push_back(value);
    return *this;
}

SqlQuery& SqlQuery::Bind(std::string_view text)
{
    return BindValue(SqlValue(std::string(text)));
}

SqlQuery& SqlQuery::Bind(double value)
{
    return BindValue(SqlValue(value));
}

SqlQuery& SqlQuery::BindNull()
{
    return BindValue(SqlValue());
}

std::string EscapeSqlQuotes(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // O'Neil's comes out as O''Neil''s.
        escaped += c;
        if (c == '\'')
            escaped += '\'';
    }
    return escaped;
}

std::string QuoteSqlIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name)
    {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}
} // namespace Kestavo::JuceKestavoLib
