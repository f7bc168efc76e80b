/*
 * Converts the tag and playlist structs to and from JSON objects through the to_json and from_json
 * overloads that nlohmann finds by argument type. Reading goes through small typed readers that
 * throw on a missing key, a wrong type or a number out of range. Each from_json fills a local and
 * moves it out last, so a throw leaves the caller's value as it was. Entry counts are held to
 * kMaxJsonFileEntries, and CountFileEntries must count by the same rule as the readers, because
 * the writer uses it to refuse what they would refuse.
 */
#include "Json/JsonData.h"

#include "Json/JsonFileText.h"
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Kestavo::JuceKestavoLib::JsonData
{
namespace
{
using nlohmann::json;

// The result refers into `object`, which must outlive it. A non-object is reported apart from a
// missing key, so the logged reason tells the two apart.
const json& Field(const json& object, const char* key)
{
    if (!object.is_object())
        throw std::invalid_argument(std::string("expected an object holding \"") + key +
                                    "\", found " + object.type_name());
    const auto found = object.find(key);
    if (found == object.end())
        throw std::out_of_range(std::string("missing key \"") + key + "\"");
    return *found;
}

// A null is refused like any other non-string; an empty string is accepted.
std::string ReadString(const json& object, const char* key)
{
    const json& value = Field(object, key);
    if (!value.is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a string");
    return value.get<std::string>();
}

// The numbers 0 and 1 do not count as booleans.
bool ReadBool(const json& object, const char* key)
{
    const json& value = Field(object, key);
    if (!value.is_boolean())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a boolean");
    return value.get<bool>();
}

// Gives a reference into `object`, so that a long array is not copied just to be walked.
const json& ReadArray(const json& object, const char* key)
{
    const json& value = Field(object, key);
    if (!value.is_array())
        throw std::invalid_argument(std::string("\"") + key + "\" is not an array");
    return value;
}

/** Any JSON number, its fraction cut, within Integer's range; anything else throws. */
template <typename Integer> Integer ReadInteger(const json& object, const char* key)
{
    static_assert(std::is_integral_v<Integer>);
    using Limits = std::numeric_limits<Integer>;
    const json& value = Field(object, key);
    const auto outOfRange = [key]
    { return std::out_of_range(std::string("\"") + key + "\" is out of range"); };
    // Must come before the is_number_integer test, which is true for unsigned values too: a number
    // above the int64 maximum would be misread there.
    if (value.is_number_unsigned())
    {
        const auto number = value.get<std::uint64_t>();
        // For an int32 field, 2147483647 passes and 2147483648 throws.
        if (number > static_cast<std::uint64_t>(Limits::max()))
            throw outOfRange();
        return static_cast<Integer>(number);
    }
    if (value.is_number_integer())
    {
        const auto number = value.get<std::int64_t>();
        // Without this, -1 for an unsigned field would become 18446744073709551615 in the cast
        // below and pass as a valid uint64.
        if (number < 0 && !Limits::is_signed)
            throw outOfRange();
        if constexpr (Limits::is_signed)
        {
            if (number < static_cast<std::int64_t>(Limits::min()) ||
                number > static_cast<std::int64_t>(Limits::max()))
                throw outOfRange();
        }
        else if (static_cast<std::uint64_t>(number) > Limits::max())
            throw outOfRange();
        return static_cast<Integer>(number);
    }
    // The fraction is cut before the bounds are compared, so 2147483647.9 still fits an int32, and
    // -0.5 reads as 0 even for an unsigned field.
    if (value.is_number_float())
    {
        // long double holds every 64-bit integer exactly, so both bounds compare exactly.
        const long double cut = std::trunc(static_cast<long double>(value.get<double>()));
        // NaN compares false with both bounds, so it needs the isfinite test to be refused.
        if (!std::isfinite(cut) || cut < static_cast<long double>(Limits::min()) ||
            cut > static_cast<long double>(Limits::max()))
            throw outOfRange();
        return static_cast<Integer>(cut);
    }
    // Reached by null, booleans, containers and strings, a quoted "12" included.
    throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
}

/** Counts `count` entries against what the file may still hold; throws past the cap. */
void TakeEntries(std::size_t count, std::size_t& budget)
{
    // Compared before subtracting, because an unsigned budget would wrap around. A count equal to
    // the budget is allowed and leaves 0.
    if (count > budget)
        throw std::length_error(MoreEntriesThanTheCap());
    budget -= count;
}

// The cap is checked before memory is reserved. The budget is new on each call, so it limits this
// one list; a single bad element throws and drops the whole list.
template <typename Element> std::vector<Element> ReadList(const json& object, const char* key)
{
    const json& array = ReadArray(object, key);
    std::size_t budget = kMaxJsonFileEntries;
    TakeEntries(array.size(), budget);
    std::vector<Element> elements;
    elements.reserve(array.size());
    for (const json& element : array)
        elements.push_back(element.get<Element>());
    return elements;
}
} // namespace

void to_json(json& object, const TagPreset& value)
{
    object = nlohmann::json{
        {"date_added", value.date_added}, {"name", value.name}, {"path", value.path}};
}

// A date of 12.7 reads as 12, while -1 throws.
void from_json(const json& object, TagPreset& value)
{
    TagPreset read;
    read.date_added = ReadInteger<std::uint64_t>(object, "date_added");
    read.name = ReadString(object, "name");
    read.path = ReadString(object, "path");
    value = std::move(read);
}

// The held version is not written: a tag read with version 3 goes out as 1.
void to_json(json& object, const Tag& value)
{
    object = nlohmann::json{{"color", value.color},
                            {"display_name", value.display_name},
                            {"idx", value.idx},
                            {"name", value.name},
                            {"presets", value.presets},
                            {"show_in_menu", value.show_in_menu},
                            {"version", 1}};
}

// One invalid preset fails the whole tag, as ReadList lets the throw through.
void from_json(const json& object, Tag& value)
{
    Tag read;
    read.color = ReadString(object, "color");
    read.display_name = ReadString(object, "display_name");
    read.idx = ReadInteger<std::int32_t>(object, "idx");
    read.name = ReadString(object, "name");
    read.presets = ReadList<TagPreset>(object, "presets");
    read.show_in_menu = ReadBool(object, "show_in_menu");
    read.version = ReadInteger<std::int32_t>(object, "version");
    value = std::move(read);
}

void to_json(json& object, const PlaylistPreset& value)
{
    object = nlohmann::json{
        {"idx", value.idx}, {"name", value.name}, {"path", value.path}, {"uuid", value.uuid}};
}

void from_json(const json& object, PlaylistPreset& value)
{
    PlaylistPreset read;
    read.idx = ReadInteger<std::int32_t>(object, "idx");
    read.name = ReadString(object, "name");
    read.path = ReadString(object, "path");
    read.uuid = ReadString(object, "uuid");
    value = std::move(read);
}

void to_json(json& object, const Song& value)
{
    object = nlohmann::json{{"idx", value.idx}, {"name", value.name}, {"presets", value.presets}};
}

// The cap applied here covers one song's presets; the total over a playlist is kept by the
// Playlist reader.
void from_json(const json& object, Song& value)
{
    Song read;
    read.idx = ReadInteger<std::int32_t>(object, "idx");
    read.name = ReadString(object, "name");
    read.presets = ReadList<PlaylistPreset>(object, "presets");
    value = std::move(read);
}

// Unlike a tag's, the version is written as held.
void to_json(json& object, const Playlist& value)
{
    object = nlohmann::json{{"idx", value.idx},
                            {"instrument", value.instrument},
                            {"name", value.name},
                            {"songs", value.songs},
                            {"version", value.version}};
}

std::size_t CountFileEntries(const Tag& value)
{
    return value.presets.size();
}

// Songs count as well as their presets: two songs with 3 and 4 presets make 2 + 3 + 4 = 9.
std::size_t CountFileEntries(const Playlist& value)
{
    std::size_t count = value.songs.size();
    for (const Song& song : value.songs)
        count += song.presets.size();
    return count;
}

void from_json(const json& object, Playlist& value)
{
    Playlist read;
    // Read first because it decides whether "idx" is needed: above 1 a missing "idx" throws,
    // otherwise the key is ignored and 0 is used.
    read.version = ReadInteger<std::int32_t>(object, "version");
    read.idx = read.version > 1 ? ReadInteger<std::int32_t>(object, "idx") : 0;
    read.instrument = ReadString(object, "instrument");
    read.name = ReadString(object, "name");
    // The songs and all their presets together count against the file's cap.
    const json& songs = ReadArray(object, "songs");
    // One budget shared by all songs, unlike the one in ReadList, so many songs that are each
    // under the cap cannot exceed it together.
    std::size_t budget = kMaxJsonFileEntries;
    TakeEntries(songs.size(), budget);
    read.songs.reserve(songs.size());
    for (const json& song : songs)
    {
        // Only counts, and does so before the song is converted. A song of the wrong shape is
        // passed over here, since get<Song> below throws with the exact reason.
        if (song.is_object())
        {
            const auto presets = song.find("presets");
            if (presets != song.end() && presets->is_array())
                TakeEntries(presets->size(), budget);
        }
        read.songs.push_back(song.get<Song>());
    }
    value = std::move(read);
}
} // namespace Kestavo::JuceKestavoLib::JsonData
