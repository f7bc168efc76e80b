// ContentLoader: item lists and discrete values.

#include "CLog.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "KestavoProcessor/description/ContentXmlText.h"
#include "Params/InstrumentParamDesc.h"
#include "Version.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Counted in bytes of the std::string, not in visible characters; an item text of exactly 256
// bytes still passes.
constexpr size_t kMaxItemTextSize = 256;

[[noreturn]] void ThrowItemListAttributeRequired(std::string_view name)
{
    KESTAVO_THROW("Attribute (" + std::string(name) + ") required not defined");
}

// The list is created inside the target descriptor set and handed back as a plain pointer that
// nothing in these functions deletes. Without a target set there is nowhere to put it, so reading
// stops here.
ParamItemList* CreateList(ContentParsingContext& context)
{
    if (context.mTargetDescriptors == nullptr)
    {
        KESTAVO_THROW("Item lists need the instrument's descriptors.");
    }
    return context.mTargetDescriptors->CreateItemList();
}

// Returns the pointer held in the context's table, not a copy, so several parameters can share one
// list. Treat the result as read-only: a change would show in each parameter that uses it.
// Generated ranges are stored in the same table under keys that begin with their text prefix or
// with "__From".
ParamItemList* FindNamedList(const ContentParsingContext& context, const XmlNode* reference)
{
    const XmlAttribute* name = FindAttribute(reference, "name");
    if (name == nullptr)
    {
        ThrowItemListAttributeRequired("name");
    }
    const auto found = context.mItemLists.find(AttributeText(name));
    if (found == context.mItemLists.end())
    {
        KESTAVO_THROW("Item List " + AttributeText(name) + " not existing");
    }
    return found->second;
}

// Continues from the last value in the list, not from the largest or from the item count: values
// 0, 1, 2 give 3, and an empty list gives 0.
int32_t NextValueAfter(const ParamItemList& list)
{
    return list.mProcessorValues.empty() ? 0 : list.mProcessorValues.back() + 1;
}

// Appends other's items; both lists must have automatic values.
void AppendItemList(ParamItemList& list, const ParamItemList& other)
{
    if (!list.mAutoValues || !other.mAutoValues)
    {
        KESTAVO_THROW("Can't use item_list with processor_value attributes when it's not the only "
                      "node.");
    }
    // The size is taken before anything is added, so the appended values carry on after the
    // existing ones: a list with 0, 1, 2 joined by one with 0, 1 ends as 0, 1, 2, 3, 4.
    const int32_t offset = static_cast<int32_t>(list.mProcessorValues.size());
    list.mTexts.insert(list.mTexts.end(), other.mTexts.begin(), other.mTexts.end());
    for (const int32_t value : other.mProcessorValues)
    {
        list.mProcessorValues.push_back(value + offset);
    }
}

// A count of range items: refused when negative, no number or beyond what a list may hold.
uint64_t CheckedItemCount(double value, const std::string& contextName)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. The test has to come before the cast, because converting an out-of-range double
    // to an integer is undefined. Zero is accepted and gives an empty range.
    if (!(value >= 0.0 && value <= static_cast<double>(kMaxItemCount)))
    {
        KESTAVO_THROW(contextName + ": the range must give between 0 and " +
                      std::to_string(kMaxItemCount) + " items.");
    }
    return static_cast<uint64_t>(value);
}

int32_t CheckedInt32(double value, const std::string& contextName, std::string_view what)
{
    // Both 32-bit limits are exact as doubles, so the bounds are compared without rounding, and
    // NaN fails the negated test. A fraction is not refused here; the cast below cuts it off
    // towards zero.
    if (!(value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX)))
    {
        KESTAVO_THROW(contextName + ": '" + std::string(what) + "' is not a 32-bit integer.");
    }
    return static_cast<int32_t>(value);
}

// Item texts must not depend on the user's locale, so the classic one forces a point as decimal
// separator. The stream's default precision of six significant digits applies: 0.25 gives "0.25",
// while 1234567 gives "1.23457e+06".
std::string FormatFloat(float value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::string FormatFixed(double value)
{
    // "%f" in the C locale: six decimals.
    char text[400];
    // The largest finite double has 309 digits before the point; with a sign, the point and six
    // decimals that is 317 characters, so the buffer holds any finite value and the error code
    // needs no check.
    const auto result =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// A range "item" or a one-child list ("from" with "to", or with "nb" and "step").
ParamItemList* GetPrecomputedFromToList(ParamItemList* list, const XmlNode* element,
                                        const std::string& contextName,
                                        ContentParsingContext& context, int32_t& counter)
{
    const XmlAttribute* from = FindAttribute(element, "from");
    const XmlAttribute* to = FindAttribute(element, "to");
    const XmlAttribute* text = FindAttribute(element, "text");
    const XmlAttribute* nb = FindAttribute(element, "nb");
    const XmlAttribute* step = FindAttribute(element, "step");
    const XmlAttribute* firstValue = FindAttribute(element, "first-processor-value");
    // Both callers look for "from" before they call, so this guards the precondition and does not
    // report a mistake in the description.
    if (from == nullptr)
    {
        KESTAVO_THROW("Internal error in GetPrecomputedFromToList.");
    }
    if (to != nullptr && nb != nullptr)
    {
        KESTAVO_THROW(contextName + ": 'to' and 'nb' are mutually exclusive.");
    }
    if (to != nullptr && step != nullptr)
    {
        KESTAVO_THROW(contextName +
                      ": 'to' and 'step' can't be used together. Use 'step' and 'nb' instead.");
    }
    if (to == nullptr && nb == nullptr)
    {
        KESTAVO_THROW(contextName + ": 'from' requires 'to' or 'nb'.");
    }

    // Two forms share the code below: "to" fills first and last, while "nb" fills start, increment
    // and integerMode. Both set count and key.
    int32_t first = 0;
    int32_t last = 0;
    float start = 0.0f;
    double increment = 1.0;
    uint64_t count = 0;
    bool integerMode = false;
    std::string key;
    if (to != nullptr)
    {
        // Bounds are cut towards zero before the range check, so 2.9 becomes 2 and -2.9 becomes
        // -2.
        first = CheckedInt32(std::trunc(EvaluateExpression(AttributeText(from), context)),
                             contextName, "from");
        last = CheckedInt32(std::trunc(EvaluateExpression(AttributeText(to), context)), contextName,
                            "to");
        // Both ends are included and the direction does not matter: from 5 to 2 gives |2 - 5| + 1
        // = 4 items. The subtraction is done in double because the distance between two 32-bit
        // integers can overflow 32 bits.
        count = CheckedItemCount(std::abs(static_cast<double>(last) - first) + 1.0, contextName);
        key = "__From" + std::to_string(first) + "_To" + std::to_string(last);
    }
    else
    {
        start = static_cast<float>(EvaluateExpression(AttributeText(from), context));
        increment = step != nullptr ? EvaluateExpression(AttributeText(step), context) : 1.0;
        // A fractional count is cut down, so "nb" 3.7 gives 3 items.
        count = CheckedItemCount(std::trunc(EvaluateExpression(AttributeText(nb), context)),
                                 contextName);
        // This must precede the whole-number test below, since an infinity equals its own floor
        // and would pass as an integer.
        if (!std::isfinite(start) || !std::isfinite(increment))
        {
            KESTAVO_THROW(contextName + ": 'from' and 'step' must be numbers.");
        }
        // Integer mode needs both the start and the step to be whole; from 1 with step 0.5 uses
        // the decimal form for its key and texts.
        integerMode = increment == std::floor(increment) && start == std::floor(start);
        if (integerMode)
        {
            key = "__From" + std::to_string(CheckedInt32(start, contextName, "from")) + "_Step" +
                  std::to_string(CheckedInt32(increment, contextName, "step")) + "_Nb" +
                  std::to_string(count);
        }
        else
        {
            key = "__From" + FormatFixed(start) + "_Step" + FormatFixed(increment) + "_Nb" +
                  std::to_string(count);
        }
    }
    const std::string prefix = AttributeText(text);
    // The text prefix is part of the key because it is part of each stored text. The text "Ch"
    // with from 1 to 4 is stored under "Ch___From1_To4".
    const std::string cacheKey = prefix.empty() ? key : prefix + "_" + key;

    const auto cached = context.mItemLists.find(cacheKey);
    if (cached != context.mItemLists.end())
    {
        // With no list to extend, the stored list itself is returned and shared. Otherwise its
        // items are copied into the caller's list, which requires that both still have automatic
        // values. The counter is set again in both cases so that numbering goes on after the
        // range.
        if (list == nullptr)
        {
            counter = NextValueAfter(*cached->second);
            return cached->second;
        }
        AppendItemList(*list, *cached->second);
        counter = NextValueAfter(*list);
        return list;
    }
    ParamItemList* target = list;
    // Only a list made for this range alone enters the table. A range added to the caller's list
    // is not stored, because that list may also hold other items and would be wrong under the
    // range's key.
    if (target == nullptr)
    {
        target = CreateList(context);
        context.mItemLists.emplace(cacheKey, target);
    }
    // Checked before the reserves below, so an oversized description is refused without a large
    // allocation. The count alone is already limited, but several ranges in one list can add up.
    if (target->mTexts.size() + count > static_cast<uint64_t>(kMaxItemCount))
    {
        KESTAVO_THROW(contextName + ": the list would hold more than " +
                      std::to_string(kMaxItemCount) + " items.");
    }
    // "first-processor-value" replaces the running counter as the start of this range: with 10, a
    // range from 1 to 3 gets the values 10, 11 and 12, and the next item continues at 13. Text
    // without a leading number reads as 0 through atoi.
    int32_t value = firstValue != nullptr ? std::atoi(AttributeText(firstValue).c_str()) : counter;
    target->mTexts.reserve(target->mTexts.size() + count);
    target->mProcessorValues.reserve(target->mProcessorValues.size() + count);
    if (to != nullptr)
    {
        const int64_t direction = last >= first ? 1 : -1;
        // The loop leaves after adding the last item, so both ends appear and one item results
        // when they are equal. A descending range keeps ascending processor values: from 3 to 1
        // gives "3", "2", "1" with 0, 1, 2 when the counter starts at 0.
        for (int64_t i = first;; i += direction)
        {
            target->mTexts.push_back(prefix + std::to_string(i));
            target->mProcessorValues.push_back(value++);
            if (i == last)
            {
                break;
            }
        }
    }
    else
    {
        // The sum is kept in double and narrowed to float only for the text. From 0 with step 0.5
        // and "nb" 3 gives "0", "0.5" and "1".
        double x = start;
        for (uint64_t k = 0; k < count; ++k)
        {
            const double shown = integerMode ? std::trunc(x) : x;
            target->mTexts.push_back(prefix + FormatFloat(static_cast<float>(shown)));
            target->mProcessorValues.push_back(value++);
            x += increment;
        }
    }
    counter = value;
    return target;
}

// The list and the counter are passed by reference through the recursion, so items inside an "if"
// are numbered as if they stood directly in the parent.
void ReadListChildren(const XmlNode* element, ParamItemList& list, ContentParsingContext& context,
                      const std::string& contextName, bool needValues, int32_t& counter,
                      int depth = 0)
{
    // The limit keeps deeply nested conditions from exhausting the stack.
    if (depth > kMaxBlockDepth)
    {
        KESTAVO_THROW(contextName + ": conditions nested more than " +
                      std::to_string(kMaxBlockDepth) + " levels deep.");
    }
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        // Comments and text between the elements are nodes too and must not count as items.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string_view name = NodeName(child);
        if (name == "if")
        {
            ReadIfElement(child, context,
                          [&](const XmlNode* body) {
                              ReadListChildren(body, list, context, contextName, needValues,
                                               counter, depth + 1);
                          });
        }
        else if (name == "item_list")
        {
            // Versions are resolved by ReadParamItems among the direct children of a "param"; a
            // merged list has no place to keep one.
            if (FindAttribute(child, "version") != nullptr)
            {
                KESTAVO_THROW(contextName +
                              ": can't have versionned item_list inside another item_list.");
            }
            AppendItemList(list, *FindNamedList(context, child));
            counter = NextValueAfter(list);
        }
        else if (name == "item" && FindAttribute(child, "from") != nullptr)
        {
            GetPrecomputedFromToList(&list, child, contextName, context, counter);
        }
        else if (name == "item")
        {
            const XmlAttribute* text = FindAttribute(child, "text");
            if (text == nullptr)
            {
                ThrowItemListAttributeRequired("text");
            }
            const std::string itemText = AttributeText(text);
            if (itemText.size() > kMaxItemTextSize)
            {
                KESTAVO_THROW("Item too long " + itemText);
            }
            if (list.mTexts.size() >= static_cast<size_t>(kMaxItemCount))
            {
                KESTAVO_THROW(contextName + ": the list would hold more than " +
                              std::to_string(kMaxItemCount) + " items.");
            }
            list.mTexts.push_back(itemText);
            const XmlAttribute* processorValue = FindAttribute(child, "processorvalue");
            int32_t value = counter;
            if (processorValue != nullptr)
            {
                // One explicit value switches the whole list to manual numbering for good. From
                // then on AppendItemList refuses to merge it with another list.
                list.mAutoValues = false;
                const double number = ReadLeadingNumber(AttributeText(processorValue));
                // The range is tested before the cast, which would be undefined for a value
                // outside 32 bits; NaN also fails the test.
                const bool fits = number >= static_cast<double>(INT32_MIN) &&
                                  number <= static_cast<double>(INT32_MAX);
                value = fits ? static_cast<int32_t>(number) : 0;
                // The value must be whole and must survive a conversion to float: 2.5 becomes 2
                // and is refused, 16777216 passes, and 16777217 is refused because float rounds it
                // to 16777216.
                if (!fits || static_cast<double>(static_cast<float>(value)) != number)
                {
                    const std::string message =
                        " uses a non int discrete value, the items should be mapped to int values "
                        "for the processor";
                    CLog::Log("description", LogLevel::Error, "Node item in ", contextName,
                              message);
                    KESTAVO_THROW(contextName + message);
                }
            }
            else if (!list.mAutoValues)
            {
                CLog::Log("description", LogLevel::Error, "Node item in ", contextName,
                          " uses item without specifying the value for the processor\nIf you "
                          "prefer to have automatic values use just never set the processor value "
                          "for any of the items and values will be starting at zero like an "
                          "enumeration ");
            }
            list.mProcessorValues.push_back(value);
            // An item without a value in a manually numbered list is an error only when the caller
            // needs values; otherwise it is just logged and keeps the counter's value.
            if (needValues && !list.mAutoValues && processorValue == nullptr)
            {
                ThrowItemListAttributeRequired("processorvalue");
            }
            ++counter;
        }
    }
}
} // namespace

// The result may be a list shared through the context's table, so callers must not modify it. A
// new list is built only when the element is neither a single named reference nor a single range;
// an element without children gives an empty list.
ParamItemList* ContentLoader::ReadUnversionnedItemList(const XmlNode* element,
                                                       ContentParsingContext& context,
                                                       const std::string& contextName,
                                                       bool needValues) const
{
    size_t childCount = 0;
    const XmlNode* onlyChild = nullptr;
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            ++childCount;
            onlyChild = child;
        }
    }
    // A single reference bypasses AppendItemList, and this is what lets a list with explicit
    // processor values be used by name.
    if (childCount == 1 && NodeName(onlyChild) == "item_list")
    {
        return FindNamedList(context, onlyChild);
    }
    int32_t counter = 0;
    // The count is tested first because onlyChild is null without children and merely the last
    // child when there are several.
    if (childCount == 1 && FindAttribute(onlyChild, "from") != nullptr)
    {
        return GetPrecomputedFromToList(nullptr, onlyChild, contextName, context, counter);
    }
    ParamItemList* list = CreateList(context);
    list->mTexts.reserve(childCount);
    list->mProcessorValues.reserve(childCount);
    ReadListChildren(element, *list, context, contextName, needValues, counter);
    return list;
}

void ContentLoader::ReadParamItems(const XmlNode* element, ContentParsingContext& context,
                                   ParameterDescriptors& descriptor) const
{
    descriptor.mIsList = true;
    descriptor.mItemList = nullptr;
    descriptor.mVersionedEntries.clear();

    // A first pass over the direct children settles which form is used. A versioned list inside an
    // "if" is not seen here: the "if" counts as other content, and ReadListChildren then refuses
    // the version.
    bool hasVersioned = false;
    bool hasOther = false;
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        if (NodeName(child) == "item_list" && FindAttribute(child, "version") != nullptr)
        {
            hasVersioned = true;
        }
        else
        {
            hasOther = true;
        }
    }
    if (hasVersioned && hasOther)
    {
        KESTAVO_THROW(descriptor.name +
                      ": can't have versionned item_list and normal items in the same param.");
    }
    if (hasVersioned)
    {
        descriptor.mVersionedEntries.reserve(3);
        for (const XmlNode* child = element->first_node("item_list"); child != nullptr;
             child = child->next_sibling("item_list"))
        {
            ParamItemList* named = FindNamedList(context, child);
            const XmlAttribute* version = FindAttribute(child, "version");
            // The first pass has already ruled out a mix with unversioned lists, so this check
            // only protects the dereference below.
            if (version == nullptr)
            {
                ThrowItemListAttributeRequired("version");
            }
            // String constants are replaced before parsing, so a version can be given through a
            // constant.
            const Version parsed = ParseVersion(
                SubstituteStringConstants(AttributeText(version), context.mStringConstants));
            VersionedEntry entry;
            entry.mVersion = {parsed.mMajor, parsed.mMinor, parsed.mPatch};
            // Comparing with the previous entry is enough to keep the whole sequence ascending.
            // Equal versions are accepted, as only a smaller one is refused.
            if (!descriptor.mVersionedEntries.empty() &&
                entry.mVersion < descriptor.mVersionedEntries.back().mVersion)
            {
                KESTAVO_THROW("Versionned item lists must be ordered by version number");
            }
            entry.mItemList = named;
            descriptor.mVersionedEntries.push_back(std::move(entry));
            // Overwritten on each pass, so the list of the last entry, which has the highest
            // version, stays as the parameter's plain item list.
            descriptor.mItemList = named;
        }
    }
    else
    {
        // Explicit processor values are demanded only from parameters that are transmitted.
        descriptor.mItemList =
            ReadUnversionnedItemList(element, context, descriptor.name,
                                     descriptor.mTransmission != ParamTransmission::NotTransmitted);
    }

    const size_t count = descriptor.GetItemList().GetCount();
    const XmlAttribute* defaultItem = FindAttribute(element, "default_item");
    // An empty list has no item to select, so "default_item" is then not even evaluated. This
    // early return leaves resetvalnorm as it was.
    if (defaultItem == nullptr || count == 0)
    {
        descriptor.mDefaultValue.SetFloat(0.0f);
        return;
    }
    const double value = std::trunc(EvaluateExpression(AttributeText(defaultItem), context));
    // The index starts at zero and must be below the count: with 5 items, 0 to 4 are valid. The
    // negated form also refuses NaN.
    if (!(value >= 0.0 && value < static_cast<double>(count)))
    {
        std::ostringstream shown;
        shown.imbue(std::locale::classic());
        // Standard libraries differ in how they print NaN, so the message spells it out itself.
        if (std::isnan(value))
        {
            shown << "nan";
        }
        else
        {
            shown << value;
        }
        KESTAVO_THROW(descriptor.name + ": default_item " + shown.str() +
                      " invalid. Parameter has " + std::to_string(count) + " discrete values.");
    }
    // Maps the index to the range 0 to 1: with 5 items, index 2 gives 2 / 4 = 0.5 and index 4
    // gives 1. A single item is handled apart because it would divide zero by zero.
    const float normalized =
        count == 1 ? 0.0f : static_cast<float>(value / static_cast<double>(count - 1));
    descriptor.mDefaultValue.SetFloat(normalized);
    descriptor.resetvalnorm = normalized;
}
} // namespace Kestavo::ZuzevuvEda
