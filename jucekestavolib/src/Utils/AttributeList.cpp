/*
 * Keeps named attributes, each with a type, a default, flags and functions that read and write it
 * on a holder. The list stores no values of holders: callers find an entry and run its getter or
 * setter on the holder they mean. Entries of a member can be offered under a prefix, and fixed
 * values can be added as read-only attributes.
 */
#include "Utils/AttributeList.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
// Adding a name that is already there replaces its entry, so the last one set wins.
void AttributeList::SetEntry(std::string_view name, AttributeEntry entry)
{
    if (const auto found = mEntries.find(name); found != mEntries.end())
    {
        found->second = std::move(entry);
        return;
    }
    mEntries.emplace(std::string(name), std::move(entry));
}

// The pointer leads into the list itself, so it must not be used after the list is gone; null
// means that the name is unknown.
const AttributeEntry* AttributeList::Find(std::string_view name) const
{
    const auto found = mEntries.find(name);
    return found != mEntries.end() ? &found->second : nullptr;
}

const AttributeEntry& AttributeList::At(std::string_view name) const
{
    if (const AttributeEntry* entry = Find(name))
    {
        return *entry;
    }
    throw std::out_of_range("attribute " + std::string(name) + " not found.");
}

std::vector<std::string> AttributeList::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const auto& [name, entry] : mEntries)
    {
        names.push_back(name);
    }
    return names;
}

// With the prefix "filter." a member attribute "cutoff" is added here as "filter.cutoff", while
// the member is still asked for "cutoff".
void AttributeList::AddPrefixedAttributes(std::string_view prefix, MemberLocator locator,
                                          const AttributeList& memberTable)
{
    for (const auto& [name, memberEntry] : memberTable.mEntries)
    {
        // A named copy: lambdas cannot capture a structured binding before clang 16, which the
        // fuzz build uses.
        const std::string memberName = name;
        AttributeEntry entry;
        entry.mType = memberEntry.mType;
        entry.mDefault = memberEntry.mDefault;
        entry.mParser = memberEntry.mParser;
        entry.mFlags = memberEntry.mFlags;
        // The entry is looked up on the member at each call, so `memberTable` is not needed once
        // this function returns.
        entry.mGetter = [locator, memberName](const AttributesHolder& holder)
        {
            // The getter does not change the holder; the locator is shared with the setter.
            const AttributesHolder& member = locator(const_cast<AttributesHolder&>(holder));
            return member.GetAttributeEntry(memberName).mGetter(member);
        };
        entry.mSetter = [locator, memberName](AttributesHolder& holder, const AttributeValue& value)
        {
            AttributesHolder& member = locator(holder);
            member.GetAttributeEntry(memberName).mSetter(member, value);
        };
        SetEntry(std::string(prefix) + memberName, std::move(entry));
    }
}

// The value is captured in the getter, so every holder reads the same one; writing is silently
// ignored.
void AttributeList::AddAttribute(std::string_view name, AttributeValue defaultValue)
{
    AttributeEntry entry;
    entry.mType = defaultValue.GetType();
    entry.mDefault = defaultValue;
    entry.mGetter = [defaultValue](const AttributesHolder&) { return defaultValue; };
    entry.mSetter = [](AttributesHolder&, const AttributeValue&) {};
    entry.mFlags = kAttributeReadOnly | kAttributeNoCopy;
    SetEntry(name, std::move(entry));
}
} // namespace Kestavo::JuceKestavoLib
