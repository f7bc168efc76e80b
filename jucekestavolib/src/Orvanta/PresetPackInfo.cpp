/*
 * Turns the text columns of a pack's catalogue record into typed values and back again. The
 * ReadCatalogue functions take C strings that may be null, while parent lists and issue dates have
 * a writer and a reader that agree on one text form. Input that can't be read ends in a default
 * value or, for dates, in a false result, so a bad column doesn't stop the reading of a record.
 */
#include "Orvanta/PresetPackInfo.h"

#include "CLog.h"

#include <algorithm>
#include <boost/date_time/gregorian/formatters.hpp>
#include <boost/date_time/gregorian/parsers.hpp>
#include <charconv>
#include <cstring>
#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Takes the text if it is a number from first to last character. std::from_chars skips no blanks
// and accepts no plus sign, so "12" gives 12, while "12a", " 12", "+12", an empty text and a value
// beyond Integer's range give 0.
template <typename Integer> Integer ReadInteger(std::string_view text)
{
    Integer value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

std::vector<std::string_view> SplitSkippingEmpty(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size())
    {
        // std::min turns npos into the text's end, so the last piece needs no separator after it;
        // start then becomes size + 1 and ends the loop. "7,,Keys" gives "7" and "Keys". The
        // pieces point into text, which has to outlive them.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
} // namespace

std::size_t PackNameHash::operator()(std::string_view name) const noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : name)
    {
        // Without the cast a negative char would be sign-extended and change the upper hash bits
        // too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

std::string ToText(const PackParent& parent)
{
    return std::to_string(parent.mProductId) + "," + parent.mName;
}

std::string ParentsToText(const std::vector<PackParent>& parents)
{
    std::string text;
    for (const PackParent& parent : parents)
    {
        if (!text.empty())
            text += ";";
        text += ToText(parent);
    }
    return text;
}

std::vector<PackParent> ParseParents(std::string_view text)
{
    std::vector<PackParent> parents;
    for (std::string_view part : SplitSkippingEmpty(text, ';'))
    {
        const std::vector<std::string_view> fields = SplitSkippingEmpty(part, ',');
        if (fields.empty())
            continue;
        PackParent parent;
        parent.mProductId = ReadInteger<std::int32_t>(fields[0]);
        if (fields.size() >= 2)
            parent.mName = std::string(fields[1]);
        parents.push_back(std::move(parent));
    }
    std::stable_sort(parents.begin(), parents.end(),
                     [](const PackParent& a, const PackParent& b) { return a.mName < b.mName; });
    return parents;
}

std::string IssuedOnToText(const boost::gregorian::date& date)
{
    if (date.is_not_a_date())
        return "not-a-date-time";
    if (date.is_neg_infinity())
        return "-infinity";
    if (date.is_pos_infinity())
        return "+infinity";
    return boost::gregorian::to_iso_extended_string(date);
}

bool ReadIssuedOn(std::string_view text, std::int32_t productId, boost::gregorian::date& date)
{
    // IssuedOnToText writes these special texts, so they are matched before the date parser sees
    // them.
    if (text == "not-a-date-time")
    {
        date = boost::gregorian::date(boost::date_time::not_a_date_time);
        return true;
    }
    if (text == "-infinity" || text == "+infinity")
    {
        date = boost::gregorian::date(text[0] == '-' ? boost::date_time::neg_infin
                                                     : boost::date_time::pos_infin);
        return true;
    }
    try
    {
        // The result goes into a local first, so date keeps its value when the parser throws, as
        // it does for 2023-02-30.
        const boost::gregorian::date parsed =
            boost::gregorian::from_simple_string(std::string(text));
        // Throws into the catch below, so a special value in another spelling is logged and
        // refused like a bad date.
        if (parsed.is_special())
            throw std::out_of_range("special value");
        date = parsed;
        return true;
    }
    catch (const std::exception&)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error,
                  "Invalid value for the field 'issued_on' of the pack ", productId, ": ",
                  std::string(text), " is not a date.");
        return false;
    }
}

std::int32_t ReadCatalogueInt(const char* text)
{
    return text == nullptr ? 0 : ReadInteger<std::int32_t>(text);
}

std::string ReadCatalogueText(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

std::int64_t ReadCatalogueInt64(const char* text)
{
    return text == nullptr ? 0 : ReadInteger<std::int64_t>(text);
}

bool ReadCatalogueFlag(const char* text)
{
    return text != nullptr && std::strcmp(text, "1") == 0;
}
} // namespace Kestavo::JuceKestavoLib
