/*
 * Reaches attributes by name through the class's table, whose entries carry the getter and setter
 * to run on this holder. Copying walks this holder's own table and moves values from one object's
 * getter to the other's setter.
 */
#include "Utils/AttributesHolder.h"

#include "Utils/AttributeList.h"

namespace Kestavo::JuceKestavoLib
{
const AttributeEntry& AttributesHolder::GetAttributeEntry(std::string_view name) const
{
    return GetAttributeList().At(name);
}

AttributeValue AttributesHolder::GetAttribute(std::string_view name) const
{
    return GetAttributeEntry(name).mGetter(*this);
}

void AttributesHolder::SetAttribute(std::string_view name, const AttributeValue& value)
{
    GetAttributeEntry(name).mSetter(*this, value);
}

void AttributesHolder::CopyAttributesFrom(const AttributesHolder& other)
{
    const AttributeList& mine = GetAttributeList();
    const AttributeList& theirs = other.GetAttributeList();
    const bool sameTable = &mine == &theirs;
    // If a getter or setter throws, the walk stops and attributes already set stay changed; the
    // table has no fixed order.
    mine.ForEach(
        [&](std::string_view name, const AttributeEntry& entry)
        {
            if ((entry.mFlags & kAttributeNoCopy) != 0)
            {
                return;
            }
            const AttributeEntry* source = sameTable ? &entry : theirs.Find(name);
            if (source == nullptr || source->mType != entry.mType)
            {
                return;
            }
            const AttributeValue value = source->mGetter(other);
            const AttributeValue current = entry.mGetter(*this);
            // SameKind comes first so that the comparison never has to convert between kinds,
            // which could throw.
            if (current.SameKind(value) && current == value)
            {
                return;
            }
            entry.mSetter(*this, value);
        });
}
} // namespace Kestavo::JuceKestavoLib
