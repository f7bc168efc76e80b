#pragma once

#include "Utils/AttributeValue.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib
{
class AttributeList;
struct AttributeEntry;

// Base of every object whose attributes GUI XML can name: each concrete class answers one static
// table (AttributeList) through which code that knows only an attribute's name reads and writes
// it. The holder itself has no data. @thread message (getters and setters touch live UI objects)
class AttributesHolder
{
public:
    AttributesHolder() = default;
    AttributesHolder(const AttributesHolder&) = default;
    AttributesHolder& operator=(const AttributesHolder&) = default;
    virtual ~AttributesHolder() = default;

    // The class's table: one object per class for the life of the process.
    virtual const AttributeList& GetAttributeList() const = 0;

    // Throws std::out_of_range "attribute " + name + " not found." for a name the table lacks.
    const AttributeEntry& GetAttributeEntry(std::string_view name) const;

    // The entry's getter applied to this holder.
    AttributeValue GetAttribute(std::string_view name) const;

    // The entry's setter applied to this holder; ReadOnly is the caller's to check.
    void SetAttribute(std::string_view name, const AttributeValue& value);

    // Copies every copyable attribute of other into this holder through this holder's setters.
    // With the same table: every entry without NoCopy. With different tables: every own entry
    // without NoCopy whose name other's table holds with the same declared type. A value of the
    // same kind that compares equal is not set again (so it requests no repaint).
    void CopyAttributesFrom(const AttributesHolder& other);
};
} // namespace Kestavo::JuceKestavoLib
