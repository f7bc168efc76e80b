/*
 * Answers questions about the shared vocabulary: whether a text uses allowed characters, what a
 * raw attribute holds, and which number, name or record belongs to a key. The tables are
 * function-local statics, filled once on first call and returned by const reference, with
 * initialisation that is thread-safe in C++. Tutorial and scale tables are derived from the
 * header's arrays, so an edit there reaches them; the switch action tables are written out by
 * hand.
 */
#include "Utils/SharedTexts.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::SharedTexts
{
bool HasOnlyNameCharacters(std::string_view text, bool withFurtherCharacters)
{
    // An empty text passes, since all_of holds for no elements. The comparison is per byte, so a
    // non-ASCII letter in UTF-8 fails. "A+B" passes only with the further characters.
    return std::all_of(text.begin(), text.end(),
                       [withFurtherCharacters](char c)
                       {
                           return kNameCharacters.find(c) != std::string_view::npos ||
                                  (withFurtherCharacters &&
                                   kFurtherNameCharacters.find(c) != std::string_view::npos);
                       });
}

std::optional<std::string_view> FindRawAttributeValue(std::string_view text, std::string_view name)
{
    // The order of forms outranks the position in the text: for the name a, the text a = "1" a="2"
    // yields 2, because the form without spaces is tried first.
    for (const std::string_view form : kAttributeAssignments)
    {
        std::string pattern(name);
        pattern.append(form);
        const size_t position = text.find(pattern);
        if (position == std::string_view::npos)
        {
            continue;
        }
        // Each form ends with the delimiter, so this search finds the opening quote inside the
        // match. In id="x1" open is 3 and close is 6, giving two characters from index 4.
        const size_t open = text.find(kAttributeValueDelimiter, position);
        const size_t close = text.find(kAttributeValueDelimiter, open + 1);
        if (close == std::string_view::npos)
        {
            // A value without a closing quote ends the search; the remaining forms are not tried.
            return std::nullopt;
        }
        // The view points into the caller's text and is valid only as long as that text. An empty
        // value gives an empty view, not nullopt.
        return text.substr(open + 1, close - open - 1);
    }
    return std::nullopt;
}

const std::unordered_map<int32_t, std::string_view>& TutorialFieldKindToName()
{
    static const std::unordered_map<int32_t, std::string_view> table = []
    {
        std::unordered_map<int32_t, std::string_view> built;
        for (size_t kind = 0; kind < kTutorialFieldNames.size(); ++kind)
        {
            // The array index is the number, so "tips" is 7; reordering the names would renumber
            // the kinds.
            built.emplace(static_cast<int32_t>(kind), kTutorialFieldNames[kind]);
        }
        return built;
    }();
    return table;
}

const std::unordered_map<std::string_view, int32_t>& TutorialFieldNameToKind()
{
    static const std::unordered_map<std::string_view, int32_t> table = []
    {
        std::unordered_map<std::string_view, int32_t> built;
        for (size_t kind = 0; kind < kTutorialFieldNames.size(); ++kind)
        {
            built.emplace(kTutorialFieldNames[kind], static_cast<int32_t>(kind));
        }
        return built;
    }();
    return table;
}

const std::unordered_map<int32_t, int32_t>& TutorialFieldKindToKind()
{
    static const std::unordered_map<int32_t, int32_t> table = []
    {
        std::unordered_map<int32_t, int32_t> built;
        for (size_t kind = 0; kind < kTutorialFieldNames.size(); ++kind)
        {
            // Maps each valid kind, 0 to 10, to itself, so a lookup also tells whether a number is
            // a kind.
            built.emplace(static_cast<int32_t>(kind), static_cast<int32_t>(kind));
        }
        return built;
    }();
    return table;
}

int32_t GetEasingFunction(std::string_view name)
{
    return static_cast<int32_t>(ParseEasingFunction(name));
}

const std::unordered_map<int32_t, std::string_view>& SwitchActionNumberToName()
{
    // Numbers start at 1, so 0 is no action. This table and its reverse below must be changed
    // together.
    static const std::unordered_map<int32_t, std::string_view> table = {{1, "SwitchOn"},
                                                                        {2, "SwitchOff"}};
    return table;
}

const std::unordered_map<std::string_view, int32_t>& SwitchActionNameToNumber()
{
    static const std::unordered_map<std::string_view, int32_t> table = {{"SwitchOn", 1},
                                                                        {"SwitchOff", 2}};
    return table;
}

const std::unordered_map<std::string_view, ScaleRecord>& ScalesByName()
{
    static const std::unordered_map<std::string_view, ScaleRecord> table = []
    {
        std::unordered_map<std::string_view, ScaleRecord> built;
        for (const NamedScale& scale : kScales)
        {
            // The hash table loses the order of definition; code that lists scales in order needs
            // kScales.
            built.emplace(scale.mName, scale.mRecord);
        }
        return built;
    }();
    return table;
}

const std::unordered_set<std::string_view>& ReservedDeviceNames()
{
    static const std::unordered_set<std::string_view> names = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return names;
}

bool IsReservedDeviceName(std::string_view name)
{
    std::string upper(name);
    // Converts ASCII letters only, independent of the locale: 'c' (99) becomes 'C' (67), while
    // digits stay, so "com1" matches "COM1".
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    return ReservedDeviceNames().contains(upper);
}

const std::string& PlaylistFileFilter()
{
    static const std::string filter = "*" + std::string(kPlaylistExtension);
    return filter;
}
} // namespace Kestavo::JuceKestavoLib::SharedTexts
