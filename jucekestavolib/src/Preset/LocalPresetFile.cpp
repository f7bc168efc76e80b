/*
 * Reads local preset files in steps that share one parsed document: Open loads and parses it, and
 * the other readers walk the node it returns. That node points into the document, so the caller
 * must keep the document alive while using it. Failures come back as a null pointer, a status or
 * false.
 */
#include "Preset/LocalPresetFile.h"

#include "RegularFile.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace Kestavo::JuceKestavoLib::LocalPresetFile
{
namespace
{
// The whole text must be the number: "12" passes, while "12a", "+3", " 3" and an empty text fail.
bool ParseInteger(const char* first, const char* last, std::int64_t& value)
{
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

std::size_t CountParams(const XmlNode* root)
{
    std::size_t count = 0;
    for (const XmlNode* param = root->first_node("param"); param != nullptr;
         param = param->next_sibling("param"))
    {
        ++count;
    }
    return count;
}
} // namespace

const XmlNode* Open(const std::string& path, std::unique_ptr<XmlDocument>& document)
{
    document.reset();
    std::string text;
    if (ReadRegularFile(path, text, kMaxFileBytes) != RegularFileStatus::Ok)
    {
        return nullptr;
    }
    try
    {
        document = ParseXmlString(std::move(text));
    }
    catch (const std::exception&)
    {
        document.reset();
        return nullptr;
    }
    return document->mDocument.first_node("rootnode");
}

Protection ReadProtection(const XmlNode* root)
{
    const XmlNode* protection = root != nullptr ? root->first_node("protection") : nullptr;
    const XmlAttribute* flag =
        protection != nullptr ? protection->first_attribute("flag") : nullptr;
    if (flag == nullptr)
    {
        return Protection::User;
    }
    // Built with the stored length, so the comparison does not depend on a terminating NUL.
    const std::string_view text(flag->value(), flag->value_size());
    if (text == "Factory")
    {
        return Protection::Factory;
    }
    return text == "User" ? Protection::User : Protection::Unknown;
}

SizeStatus ReadSize(const XmlNode* root, std::int64_t& count)
{
    const XmlNode* size = root->first_node("size");
    if (size == nullptr)
    {
        return SizeStatus::NoSizeNode;
    }
    const XmlAttribute* declared = size->first_attribute("nb-params");
    std::int64_t value = 0;
    if (declared == nullptr ||
        !ParseInteger(declared->value(), declared->value() + declared->value_size(), value))
    {
        return SizeStatus::NoCount;
    }
    // The cap is checked before the elements are counted, so a huge declaration costs nothing.
    if (value < 0 || value > kMaxParams || static_cast<std::size_t>(value) != CountParams(root))
    {
        return SizeStatus::Inconsistent;
    }
    // Written only on success; with any other status the caller's count keeps its old value.
    count = value;
    return SizeStatus::Ok;
}

RecordsStatus ReadRecords(const XmlNode* root, std::size_t limit, std::vector<Record>& records)
{
    records.clear();
    std::int64_t ordinal = 0;
    // The ordinal advances for every element, with or without an id. Three elements with id "7",
    // no id and id "x" get the positions 7, 1 and -1.
    for (const XmlNode* param = root->first_node("param"); param != nullptr;
         param = param->next_sibling("param"), ++ordinal)
    {
        const XmlAttribute* value = param->first_attribute("value");
        if (value == nullptr)
        {
            // Records gathered so far are dropped, so a failed read does not hand back part of a
            // file.
            records.clear();
            return RecordsStatus::MissingValue;
        }
        if (records.size() >= limit)
        {
            records.clear();
            return RecordsStatus::TooMany;
        }
        Record record;
        record.mPosition = ordinal;
        if (const XmlAttribute* id = param->first_attribute("id"))
        {
            if (!ParseInteger(id->value(), id->value() + id->value_size(), record.mPosition))
            {
                // Set explicitly because a failed parse may already have stored a number: "12a"
                // leaves 12 behind.
                record.mPosition = -1;
            }
        }
        record.mValue.assign(value->value(), value->value_size());
        records.push_back(std::move(record));
    }
    return RecordsStatus::Ok;
}

bool ParseNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped here; " +0.5"
    // reads as 0.5.
    while (first != last && (*first == ' ' || *first == '\t'))
    {
        ++first;
    }
    if (first != last && *first == '+')
    {
        ++first;
    }
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed);
    // from_chars also accepts "inf" and "nan", which the finite test turns away. Text after the
    // number is not examined, so "0.5 dB" gives 0.5.
    if (result.ec != std::errc() || !std::isfinite(parsed))
    {
        return false;
    }
    value = parsed;
    return true;
}
} // namespace Kestavo::JuceKestavoLib::LocalPresetFile
