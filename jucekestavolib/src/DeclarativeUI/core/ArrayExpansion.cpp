/*
 * Turns an array element into a flat list of repetitions, each a map of alias values plus the
 * element whose children it covers, and plays that list to a node handler.
 * ReplaceNodeGetListOfAliasMap first collects the sources, meaning the element itself and then its
 * groups, reads all their ranges and checks the total, and only then lets AppendRepetitions build
 * the maps. ExpandArrayNode writes each map into the shared constants just before it hands over
 * the children. The list points into the XML tree, so the tree must stay alive and unchanged while
 * the list is used.
 */
#include "DeclarativeUI/core/ArrayExpansion.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "DeclarativeUI/core/XmlNodeNames.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// How an alias value is written.
enum class AliasMode
{
    Number,
    LowerLetter,
    UpperLetter,
};

// An alias that runs alongside the main one at a fixed distance. With from="1" and from2="5" the
// offset is 4, so position 3 gives 7.
struct AdditionalAlias
{
    int64_t mOffset = 0; // added to the position
    AliasMode mMode = AliasMode::Number;
};

// One "replace" element, read before any map is built.
struct ReplaceRange
{
    const XmlNode* mNode = nullptr;
    std::string mName; // the main alias; may be empty
    int64_t mFirst = 0;
    int64_t mLast = 0;
    AliasMode mMode = AliasMode::Number;
    std::map<std::string, AdditionalAlias> mAdditional; // ascending name order
};

struct Source
{
    const XmlNode* mNode = nullptr;
    std::vector<ReplaceRange> mRanges; // empty: one repetition without aliases
};

constexpr const char* kLetterError = "Can't use letters in array node because it would go after Z.";

[[noreturn]] void ThrowRangeTooLarge(const XmlNode* array)
{
    KESTAVO_THROW("[XML] Array range too large in " + std::string(NodeName(array)));
}

// Accepts null and returns false for it. The cast to unsigned char is needed because std::isalpha
// is undefined for negative char values.
bool IsSingleLetter(const XmlAttribute* attribute)
{
    return attribute != nullptr && attribute->value_size() == 1 &&
           std::isalpha(static_cast<unsigned char>(attribute->value()[0]));
}

// Zero-based and blind to case: both "c" and "C" give 2. Call it only after IsSingleLetter has
// returned true, since it reads the attribute unchecked.
int64_t LetterIndex(const XmlAttribute* attribute)
{
    return std::tolower(static_cast<unsigned char>(attribute->value()[0])) - 'a';
}

AliasMode LetterMode(const XmlAttribute* attribute)
{
    return std::islower(static_cast<unsigned char>(attribute->value()[0])) ? AliasMode::LowerLetter
                                                                           : AliasMode::UpperLetter;
}

// The expression truncated toward zero; 0 for a missing attribute.
int64_t EvaluateBound(const XmlAttribute* attribute, const SShared& shared, const XmlNode* array)
{
    if (attribute == nullptr)
    {
        return 0;
    }
    const double value = std::trunc(
        ArithmeticExpression::Evaluate(AttributeText(attribute), shared.GetDoubleConstants()));
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    // Keeping bounds within 32 bits also means the 64-bit sums and differences formed from them
    // later cannot overflow.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
    {
        ThrowRangeTooLarge(array);
    }
    return static_cast<int64_t>(value);
}

// In the letter modes the value must lie in 0 to 25. ReadReplace ensures this for main and
// additional aliases alike.
std::string FormatAlias(int64_t value, AliasMode mode)
{
    switch (mode)
    {
        case AliasMode::LowerLetter:
            return std::string(1, static_cast<char>('a' + value));
        case AliasMode::UpperLetter:
            return std::string(1, static_cast<char>('A' + value));
        case AliasMode::Number:
            break;
    }
    return std::to_string(value);
}

ReplaceRange ReadReplace(const XmlNode* replace, const SShared& shared, const XmlNode* array)
{
    ReplaceRange range;
    range.mNode = replace;
    range.mName = AttributeText(FindAttribute(replace, "src"));
    const XmlAttribute* from = FindAttribute(replace, "from");
    const XmlAttribute* to = FindAttribute(replace, "to");
    // Letters count only if both ends are single letters; otherwise both are evaluated as
    // expressions. The case of "from" decides the output, so from="a" to="D" runs a, b, c, d.
    if (IsSingleLetter(from) && IsSingleLetter(to))
    {
        range.mMode = LetterMode(from);
        range.mFirst = LetterIndex(from);
        range.mLast = LetterIndex(to);
    }
    else
    {
        range.mFirst = EvaluateBound(from, shared, array);
        range.mLast = EvaluateBound(to, shared, array);
    }
    const int64_t low = std::min(range.mFirst, range.mLast);
    const int64_t high = std::max(range.mFirst, range.mLast);
    // Further aliases are numbered from 2 without gaps: the search ends at the first missing
    // number, so a "src4" without a "src3" is not read.
    for (int k = 2;; ++k)
    {
        const std::string suffix = std::to_string(k);
        const XmlAttribute* src = FindAttribute(replace, "src" + suffix);
        if (src == nullptr)
        {
            break;
        }
        const XmlAttribute* start = FindAttribute(replace, "from" + suffix);
        AdditionalAlias alias;
        int64_t startValue = 0;
        if (IsSingleLetter(start))
        {
            alias.mMode = LetterMode(start);
            startValue = LetterIndex(start);
        }
        else
        {
            startValue = EvaluateBound(start, shared, array);
        }
        // The offset is relative to the main start. For a main range 1 to 3 and from2="c" it is 2
        // - 1 = 1, which gives the indexes 2 to 4, or c, d, e. With from2="x" the highest index is
        // 3 + 22 = 25, which still fits; "y" would reach 26 and throw.
        alias.mOffset = startValue - range.mFirst;
        // Every value the alias takes must be a letter, also under a descending main range.
        if (alias.mMode != AliasMode::Number &&
            (low + alias.mOffset < 0 || high + alias.mOffset > 25))
        {
            KESTAVO_THROW(kLetterError);
        }
        // If a name is given twice, the later entry wins.
        range.mAdditional.insert_or_assign(AttributeText(src), alias);
    }
    return range;
}

std::string SubstituteItem(std::string_view text, const AliasMap& aliases, bool braced)
{
    return braced ? ResolveBracedConstants(text, aliases) : ResolvePlainConstants(text, aliases);
}

// Appends one entry per "item" child for each position, or a single entry per position if there
// are no items. The position always counts upwards; a descending range is mirrored when the main
// alias is formatted.
void AppendRepetitions(const ReplaceRange& range, const XmlNode* source, bool braced,
                       std::vector<AliasExpansion>& out)
{
    const bool logging = CLog::IsEnabled("gui", LogLevel::Notice);
    const bool descending = range.mLast < range.mFirst;
    const int64_t low = std::min(range.mFirst, range.mLast);
    const int64_t high = std::max(range.mFirst, range.mLast);
    for (int64_t p = low; p <= high; ++p)
    {
        AliasMap aliases;
        // A range without a main name still repeats; it just sets no main alias.
        if (!range.mName.empty())
        {
            // For from="3" to="1" the position p runs 1, 2, 3 and the value is 1 + 3 - p, so the
            // alias takes 3, 2, 1.
            aliases[range.mName] =
                FormatAlias(descending ? range.mLast + range.mFirst - p : p, range.mMode);
        }
        // These follow p itself and so rise even while the main alias falls. A main range 3 to 1
        // with from2="5" has the offset 2 and yields 3, 4, 5.
        for (const auto& [name, alias] : range.mAdditional)
        {
            aliases[name] = FormatAlias(p + alias.mOffset, alias.mMode);
        }
        bool hasItem = false;
        for (const XmlNode* item = range.mNode->first_node(); item != nullptr;
             item = item->next_sibling())
        {
            if (!IsElement(item) || NodeName(item) != "item")
            {
                continue;
            }
            hasItem = true;
            const std::string src = ReadRequiredAttribute("src", item, nullptr, "");
            const std::string dest = ReadRequiredAttribute("dest", item, nullptr, "");
            // The destination is resolved against the aliases gathered so far, so it can use the
            // main alias, the additional ones and earlier pairs. The map is not reset between
            // items of one position, which makes their order matter.
            aliases[src] = SubstituteItem(dest, aliases, braced);
            for (int k = 2;; ++k)
            {
                const std::string suffix = std::to_string(k);
                const XmlAttribute* srcK = FindAttribute(item, "src" + suffix);
                if (srcK == nullptr)
                {
                    break;
                }
                const std::string destK = ReadRequiredAttribute("dest" + suffix, item, nullptr, "");
                aliases[AttributeText(srcK)] = SubstituteItem(destK, aliases, braced);
            }
            // Stores a copy of the map, so later items can go on changing it without altering this
            // repetition.
            out.emplace_back(aliases, source);
            if (logging)
            {
                CLog::GetInstance().WriteText(
                    "gui", LogLevel::Notice,
                    "[XML] Array - Duplicate node - Item - Add one duplicate. Src = " + src +
                        " Dest = " + dest);
            }
        }
        if (!hasItem)
        {
            out.emplace_back(aliases, source);
            if (logging)
            {
                CLog::GetInstance().WriteText(
                    "gui", LogLevel::Notice,
                    "[XML] Array - Duplicate node - No item - Add one duplicate. Src = " +
                        range.mName + " Dest = " + std::to_string(p));
            }
        }
    }
}

// Whole text as a finite number.
bool ReadsAsNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12px" fails, and "inf" parses but is not finite. The
    // output may have been written even when the result is false, so use it only after true.
    return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}
} // namespace

std::vector<AliasExpansion> ReplaceNodeGetListOfAliasMap(const XmlNode* element,
                                                         const SShared& shared)
{
    std::vector<Source> sources;
    // The element itself is always the first source, even when groups follow.
    sources.push_back({element, {}});
    bool seenGroup = false;
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (!IsElement(child))
        {
            continue;
        }
        if (NodeName(child) == "group")
        {
            // Other elements may stand before the first group, but after it anything except a
            // further group throws.
            seenGroup = true;
            sources.push_back({child, {}});
        }
        else if (seenGroup)
        {
            KESTAVO_THROW("Group failed in " + std::string(NodeName(element)) +
                          ": as soon as there is a group, we cant have different children - move "
                          "it to a group wihtout replace");
        }
    }

    // Every range is read and counted before any map is built.
    int64_t positions = 0;
    for (Source& source : sources)
    {
        for (const XmlNode* child = source.mNode->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (IsElement(child) && NodeName(child) == "replace")
            {
                source.mRanges.push_back(ReadReplace(child, shared, element));
                const ReplaceRange& range = source.mRanges.back();
                int64_t items = 0;
                for (const XmlNode* item = child->first_node("item"); item != nullptr;
                     item = item->next_sibling("item"))
                {
                    ++items;
                }
                // A descending range counts like an ascending one, and no items count as one. From
                // 3 to 1 with two items makes (2 + 1) * 2 = 6 positions.
                positions +=
                    (std::abs(range.mLast - range.mFirst) + 1) * std::max<int64_t>(items, 1);
            }
        }
        if (source.mRanges.empty())
        {
            // Matches the single repetition without aliases that such a source contributes below.
            ++positions;
        }
        if (positions > kMaxArrayPositions)
        {
            ThrowRangeTooLarge(element);
        }
    }

    std::vector<AliasExpansion> expansions;
    for (const Source& source : sources)
    {
        if (source.mRanges.empty())
        {
            expansions.emplace_back(AliasMap(), source.mNode);
            continue;
        }
        // Several ranges of one source follow one another and are not nested: ranges of 3 and 2
        // positions without items give 5 repetitions, not 6.
        for (const ReplaceRange& range : source.mRanges)
        {
            AppendRepetitions(range, source.mNode, shared.UsesBracedConstants(), expansions);
        }
    }
    CLog::Log("gui", LogLevel::Notice, "[XML] Array - Duplicate node ", expansions.size(),
              " times.");
    return expansions;
}

void ExpandArrayNode(const XmlNode* element, SShared& shared, std::string_view nameFilter,
                     const NodeHandler& handler, bool numericAsDouble)
{
    // All repetitions are worked out before any constant is overridden, so the range expressions
    // cannot see values set by a repetition or by the handler.
    const std::vector<AliasExpansion> expansions = ReplaceNodeGetListOfAliasMap(element, shared);
    for (const auto& [aliases, source] : expansions)
    {
        shared.CountExpansion(element);
        shared.OverrideStringConstants(aliases, shared.UsesBracedConstants());
        if (numericAsDouble)
        {
            for (const auto& [name, value] : aliases)
            {
                double number = 0.0;
                // A value that is not a number, such as a letter, leaves the numeric constant of
                // that name as it was, including one set by an earlier repetition.
                if (ReadsAsNumber(value, number))
                {
                    shared.SetDoubleConstant(name, number);
                }
            }
        }
        for (const XmlNode* child = source->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (!IsElement(child) || NodeName(child) == "replace")
            {
                continue;
            }
            if (nameFilter.empty() || NodeName(child) == nameFilter)
            {
                shared.CountExpansion(child);
                // The aliases hold this repetition's values only while the handler runs here. A
                // handler that puts off reading them would find those of a later repetition.
                handler(child);
            }
        }
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
